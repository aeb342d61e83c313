// Combining the two size sets into one size table over the whole design.

#include "patrona/grading/CombineSizeSets.h"

#include <cstdlib>
#include <strings.h>

#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/EqualSegments.h"

namespace {
constexpr int MessageBoxExclamation = 8240;  // exclamation, OK, task-modal

// What the combined sizes number at most (one slot of the table stays spare).
constexpr int MaxCombinedSizes = MaxSizeCount - 1;
}  // namespace

void CUndoSizeVarOp::Undo()
{
    GetUndoManager()->AddOp(std::make_unique<CUndoSizeVarOp>());
    int& enabled = Design().SecondSizeSetEnabled;
    enabled = enabled ? 0 : 1;
}

bool CanCombineSizeSets()
{
    const CDesignContext& d = Design();
    return d.SizeCount >= 2 && d.SecondSetSizeCount > 0 && d.SecondSizeSetEnabled &&
           d.SizeCount * d.SecondSetSizeCount <= MaxCombinedSizes;
}

std::vector<CSizeRecord> CombinedSizeRecords(int n, int m)
{
    const CDesignContext& d = Design();
    std::vector<CSizeRecord> records(static_cast<size_t>(n) * static_cast<size_t>(m));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const CSizeRecord& first = d.SizeTable[j];
            const CSizeRecord& second = d.SecondSizeTable[i];
            CSizeRecord& r = records[static_cast<size_t>(n * i + j)];
            r.SetName((std::string(first.name) + "-" + second.name).c_str());
            r.enabled = 1;
            r.colour = first.colour;
            r.lineStyle = second.lineStyle;
        }
    // Names must stay unique ignoring case: a repeat takes its index.
    for (size_t f = 1; f < records.size(); ++f)
        for (size_t k = 0; k < f; ++k)
            if (strcasecmp(records[k].name, records[f].name) == 0) {
                records[f].SetName(("s" + std::to_string(f)).c_str());
                break;
            }
    return records;
}

void CombinePositionSizeSets(CPointPosition& position, int n)
{
    const CDesignContext& d = Design();
    const int q = d.SecondSetBaseIndex;
    const int m = d.SecondSetSizeCount;
    position.ResizeBoth(d.SizeCount);
    for (bool xAxis : {true, false}) {
        CGradedValueArray first;
        CGradedValueArray second;
        position.GetArray(first, xAxis, true);
        position.GetArraySecondSet(second, xAxis, true);
        for (int i = 0; i < m; ++i) {
            if (i == q)
                continue;
            const double offset = second.GetAt(i) - second.GetAt(q);
            for (int j = 0; j < n; ++j)
                first[j + n * i] = first.GetAt(j + n * q) + offset;
        }
        position.SetArray(first, xAxis, true, true);
    }
}

void CombineNotchSizeSets(Cnotch& notch, int n)
{
    const CDesignContext& d = Design();
    const int p = d.BaseSizeIndex % n;
    const int q = d.SecondSetBaseIndex;
    CNotchShape& first = notch.FirstSetShape;
    const CNotchShape& second = notch.SecondSetShape;
    for (int i = 0; i < d.SecondSetSizeCount; ++i) {
        if (i == q)
            continue;
        for (int j = 0; j < n; ++j) {
            // The size farther from its own base decides; the first set on a tie.
            const bool fromSecond = std::abs(j - p) < std::abs(i - q);
            const int f = j + n * i;
            const int from = j + n * q;
            first.ElementAt(f) = fromSecond ? second.GetAt(i) : first.GetAt(from);
            first.GradeParam.ElementAt(f) =
                fromSecond ? second.GradeParam.GetAt(i) : first.GradeParam.GetAt(from);
        }
    }
}

void CombineContourSizeSets(Celement& piece, int n)
{
    const std::vector<Ccont*> contours = piece.NotchContours();
    for (Ccont* contour : contours) {
        StoreNotchParameters(*contour, nullptr, nullptr);
        contour->InvalidatePaths();
    }
    std::vector<CPointPosition*> positions;
    piece.CollectAllPositions(positions);
    for (CPointPosition* position : positions)
        CombinePositionSizeSets(*position, n);
    for (Ccont* contour : contours) {
        for (int k = 0; k < contour->GetPointCount(); ++k)
            for (Cnotch* notch : contour->GetPointAt(k)->GetNotches())
                if (notch)
                    CombineNotchSizeSets(*notch, n);
        PlaceNotchesPerSize(*contour, nullptr, nullptr);
    }
    ReplaceNotchesAfterEdit(piece);
}

void CombineSizeSets()
{
    CDesignContext& d = Design();
    const int n = d.SizeCount;
    const int m = d.SecondSetSizeCount;
    const int p = d.BaseSizeIndex;
    const int q = d.SecondSetBaseIndex;
    if (n < 1 || m < 1)
        return;
    if (n * m > MaxCombinedSizes) {
        // Nothing changes; the user learns why.
        const std::string text = "The size sets cannot be combined: " + std::to_string(n) + " x " +
                                 std::to_string(m) + " = " + std::to_string(n * m) +
                                 " sizes, but a size table holds fewer than " + std::to_string(MaxSizeCount) +
                                 " combined sizes.";
        CallHook(ModelHooks().AppMessageBox, 0, text, MessageBoxExclamation);
        return;
    }

    CUndoManager* manager = GetUndoManager();
    manager->BeginStep(static_cast<unsigned>(CombineSizeSetsStringId), 1);
    const std::vector<CSizeRecord> records = CombinedSizeRecords(n, m);
    const int newBase = n * q + p;
    // Recorded before the temporary base change below, so that undo brings back the
    // pieces with the base they had.
    RecordSizeChange(newBase, records);
    SetBaseSize(0, 1, 1);

    const std::vector<Celement*> pieces = ArrayPieces();
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const int f = n * i + j;
            CSizeRecord& r = d.SizeTable[f];
            r.CopyFrom(records[static_cast<size_t>(f)]);
            WriteSizeColor(r.colour, r.lineStyle, r.name);
            if (i == q)
                continue;  // the first set's own sizes already stand here
            d.SizeCount += 1;
            // A zero step keeps every existing size where it is whichever side of the
            // base it lands on (the work point is not rebased with the pieces).
            GradeWorkPoint().InsertSizes(f, 1, true);
            for (Celement* piece : pieces)
                for (Celement* member : PieceFamily(*piece))
                    member->InsertSizes(f, r.name, 1, 1);
        }
    SetBaseSize(newBase, 1, 1);

    CombinePositionSizeSets(GradeWorkPoint(), n);
    for (Celement* piece : pieces)
        for (Celement* member : PieceFamily(*piece))
            CombineContourSizeSets(*member, n);

    manager->AddOp(std::make_unique<CUndoSizeVarOp>());
    d.SecondSizeSetEnabled = 0;
    UpdateEqualSegments(1);
    manager->EndStep();

    const CSizeTableHooks& hooks = SizeTableHooks();
    GradeClipboardValid() = 0;
    d.DocumentModified = 1;
    NoteDesignChanged(kDesignGradingChanged);
    CallHook(hooks.CloseNotchWindow);
    NoteDesignChanged(kDesignBoardChanged);
    for (Celement* piece : pieces) {
        ReseamAfterEdit(*piece);
        piece->Recalc(-1, 1, 0);
    }
    RememberedToolSize() = d.SizeCount;
    // The combined sizes are new names: the rule library's sizes pair with them afresh (or
    // not at all, which the user is told).
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 1);
}
