// The size-table operations over the whole design, with their undo records.

#include "patrona/grading/SizeTableOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/piece/EqualSegments.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {
constexpr int MessageBoxExclamation = 8240;  // exclamation, OK, task-modal
constexpr int MessageBoxYesNoCancel = 8227;  // question, Yes/No/Cancel, task-modal
constexpr int ButtonCancel = 2;
constexpr int ButtonNo = 7;
constexpr int MoreSizesCommand = 143;  // closes the size-dependent window

CSizeTableHooks& HookStore()
{
    static CSizeTableHooks hooks;
    return hooks;
}

// Returns a copy, so the operations can edit the list while the table still holds the state that
// the undo record needs.
std::vector<CSizeRecord> CurrentRecords()
{
    const CDesignContext& d = Design();
    return {d.SizeTable, d.SizeTable + d.SizeCount};
}

// Copies records into the table and reloads their colours and line styles.
void StoreRecords(const std::vector<CSizeRecord>& records, bool reloadColours)
{
    // SizeCount and BaseSizeIndex stay as they are: the caller sets them when its per-piece edits
    // allow it. Slots beyond the list keep their old contents.
    CDesignContext& d = Design();
    for (size_t i = 0; i < records.size() && i < static_cast<size_t>(SizeTableSlots); ++i) {
        d.SizeTable[i].CopyFrom(records[i]);
        if (reloadColours)
            LoadSizeRecordColour(d.SizeTable[i]);
    }
}

}  // namespace

// Null entries are left out, so a position in this list can differ from the piece's index in the
// array. Code that needs the array index has to ask for it or loop over the array itself.
std::vector<Celement*> ArrayPieces()
{
    std::vector<Celement*> pieces;
    if (CPieceArray* array = Design().PieceArray.get())
        for (int i = 0; i < array->GetSize(); ++i)
            if (Celement* piece = array->GetAt(i))
                pieces.push_back(piece);
    return pieces;
}

namespace {
// Each size change is one undo step unless the caller has opened one around it.
class CSizeUndoStep {
public:
    explicit CSizeUndoStep(const char* name) : manager(*GetUndoManager())
    {
        if (!manager.IsStepOpen()) {
            manager.BeginStep(std::string(name), 1);
            owned = true;
        }
    }
    ~CSizeUndoStep()
    {
        // Only the object that opened the step closes it. Inside a step opened by the caller,
        // owned stays false and the records join that step.
        if (owned)
            manager.EndStep();
    }
    CSizeUndoStep(const CSizeUndoStep&) = delete;
    CSizeUndoStep& operator=(const CSizeUndoStep&) = delete;

private:
    CUndoManager& manager;
    bool owned = false;
};

}  // namespace

// Frame steps 2 and 3: the old table, the pieces, the new table, so that undo
// restores the table around the piece snapshots whichever way it runs.
void RecordSizeChange(int newBase, const std::vector<CSizeRecord>& newRecords)
{
    // Has to run before the table, the count or the base changes, because it takes the current
    // design as the old state.
    CUndoManager* manager = GetUndoManager();
    const int oldBase = Design().BaseSizeIndex;
    const std::vector<CSizeRecord> oldRecords = CurrentRecords();
    manager->AddOp(std::make_unique<CUndoSizeOp>(oldBase, oldRecords, newBase, newRecords));
    if (CPieceArray* array = Design().PieceArray.get())
        for (int i = 0; i < array->GetSize(); ++i)
            manager->SavePiece(i, 0);
    manager->AddOp(std::make_unique<CUndoSizeOp>(oldBase, oldRecords, newBase, newRecords));
}

namespace {
// Frame step 5: what every insert, delete and move ends with.
void FinishSizeChange(bool refreshGradeDialog)
{
    // Expects the table, the count, the base and the pieces to be in their new state already,
    // since the windows and the equal segments are brought up to date from them.
    const CSizeTableHooks& hooks = SizeTableHooks();
    // What holds per-size data between commands follows the old table: a paste of it
    // would put each size's grading on another size.
    GradeClipboardValid() = 0;
    ClearContourSegment();
    CallHook(hooks.DiscardCopiedInternals);
    Design().DocumentModified = 1;
    CallHook(hooks.CloseNotchWindow);
    NoteDesignChanged(kDesignCurvesChanged);
    if (refreshGradeDialog)
        NoteDesignChanged(kDesignGradingChanged);
    if (CallHook(hooks.SizeWindowOpen, false))
        CallHook(hooks.SendMainWindowCommand, MoreSizesCommand);
    UpdateEqualSegments(1);
}

std::string DeleteQuestion(const char* sizeName)
{
    std::string text = LoadResText(DeleteSizeQuestionStringId,
                                   "Delete size %s.\nShould the other sizes keep their positions?\n"
                                   "(No: the sizes beyond it move one step towards the base size.)");
    // The name is put in by replacement, not by formatting, so a percent sign in a size name stays
    // plain text. A text without the placeholder is returned unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, sizeName);
    return text;
}

// Applies f to the piece and its companions first and recalculates the array piece only when all
// of them have been edited.
template <class F>
void ForPieceAndFamily(F&& f)
{
    for (Celement* piece : ArrayPieces()) {
        for (Celement* member : PieceFamily(*piece))
            f(*member);
        piece->Recalc(-1, 1, 0);
    }
}
}  // namespace

CSizeTableHooks& SizeTableHooks() { return HookStore(); }
VELMORA_HOOK_TABLE(CSizeTableHooks, SizeTableHooks, CloseNotchWindow, DiscardCopiedInternals, SizeWindowOpen,
                   SendMainWindowCommand, ComputeLargestPieceSize, RuleLibrarySizeCount, SetRuleLibraryBase,
                   LoadSizeColour);

void LoadSizeRecordColour(CSizeRecord& record)
{
    if (SizeTableHooks().LoadSizeColour)
        SizeTableHooks().LoadSizeColour(record);
    else
        ReadSizeColor(record.colour, record.lineStyle, record.GetName());
}

int& RememberedToolSize()
{
    static int size = 0;
    return size;
}
VELMORA_STATE_STRUCT(Hooks, RememberedToolSize);

void ResetSizeTableHooks() { HookStore() = CSizeTableHooks{}; }
VELMORA_STATE_RESET(Hooks, ResetSizeTableHooks);

// ---- undo records ----

CUndoSizeOp::CUndoSizeOp(int oldBase, std::vector<CSizeRecord> oldRecords, int newBase,
                         std::vector<CSizeRecord> newRecords)
    : oldBase(oldBase), oldRecords(std::move(oldRecords)), newBase(newBase), newRecords(std::move(newRecords))
{}

void CUndoSizeOp::Undo()
{
    CUndoManager* manager = GetUndoManager();
    // The reverse record swaps the two states. It gets copies, because both lists are read again
    // below.
    manager->AddOp(std::make_unique<CUndoSizeOp>(newBase, newRecords, oldBase, oldRecords));
    CDesignContext& d = Design();
    // The second table record of a step: the pieces are back, and a move that keeps
    // base and count must not restore and record everything twice.
    const int closing = PiecesRecordedBySizeUndo();
    // Of the two records in a step, the first to run finds the flag at 0, restores the table and
    // sets it to 1. The second finds 1, clears it and leaves. The base and count test stops a
    // record whose resulting table is no longer in place, for example one that left 5 sizes when
    // the design now has 6.
    if (closing || d.BaseSizeIndex != newBase || d.SizeCount != static_cast<int>(newRecords.size())) {
        PiecesRecordedBySizeUndo() = 0;
        return;  // the table has changed since (or the pieces are back): leave it
    }
    // Saved while the design still has the newer sizes, and between the two table records, so that
    // the reverse step has the same layout of table, pieces, table.
    if (CPieceArray* array = d.PieceArray.get())
        for (int i = 0; i < array->GetSize(); ++i)
            manager->SavePiece(i, 0);
    d.BaseSizeIndex = oldBase;
    d.SizeCount = static_cast<int>(oldRecords.size());
    StoreRecords(oldRecords, true);
    // The rule library's sizes pair with the sizes as they are again.
    RepairRuleTable();
    // The pieces are recorded above: their own records must not record them again.
    PiecesRecordedBySizeUndo() = 1;
}

void CUndoSizeChOp::Undo()
{
    // The limit is the number of slots, not SizeCount, so a record for a slot beyond the sizes in
    // use is still restored.
    if (index < 0 || index >= SizeTableSlots)
        return;
    CSizeRecord& record = Design().SizeTable[index];
    // record refers to the table slot itself, so its present contents must be captured before
    // CopyFrom overwrites them.
    GetUndoManager()->AddOp(std::make_unique<CUndoSizeChOp>(index, record));
    record.CopyFrom(saved);
    RepairRuleTable();  // the sizes pair by their names
}

void CUndoSetBase::Undo()
{
    // The reverse is recorded here with the base still in force, which is why SetBaseSize is then
    // called with noUndo set.
    GetUndoManager()->AddOp(std::make_unique<CUndoSetBase>(Design().BaseSizeIndex));
    SetBaseSize(previousBase, 1, 1);
    RepairRuleTable();
}

// ---- companions ----

std::vector<Celement*> PieceFamily(Celement& piece)
{
    // The links can lead to the same piece by two routes, such as the linked piece's seam partner
    // and the seam partner's linked piece. Listing it once keeps a size edit from being applied to
    // it twice within one family.
    std::vector<Celement*> family{&piece};
    auto add = [&](Celement* p) {
        if (p && std::find(family.begin(), family.end(), p) == family.end())
            family.push_back(p);
    };
    Celement* linked = piece.GetLinkedPiece();
    Celement* partner = piece.GetSeamPartner();
    add(linked);
    add(linked ? linked->GetSeamPartner() : nullptr);
    add(partner);
    add(partner ? partner->GetLinkedPiece() : nullptr);
    return family;
}

// ---- the operations ----

void InsertSizes(int index, const char* name, int count)
{
    CDesignContext& d = Design();
    if (count < 1)
        count = 1;
    if (index < 0 || index > d.SizeCount)
        return;
    // The new total has to stay below SizeTableSlots. With count at least 1, subtracting it from
    // the slots cannot overflow, whereas adding a huge count to SizeCount could.
    if (d.SizeCount >= SizeTableSlots - count) {
        // Nothing changes; the user learns why.
        const std::string text = "No more than " + std::to_string(MaxSizeCount) +
                                 " sizes fit in the size table: " + std::to_string(count) +
                                 (count == 1 ? " size" : " sizes") + " cannot be added to " +
                                 std::to_string(d.SizeCount) + ".";
        CallHook(ModelHooks().AppMessageBox, 0, text, MessageBoxExclamation);
        return;
    }

    std::vector<CSizeRecord> records = CurrentRecords();
    CSizeRecord fresh;
    fresh.SetName(name ? name : "");
    fresh.enabled = 1;
    records.insert(records.begin() + index, static_cast<size_t>(count), fresh);
    // The base moves along when the new sizes go in before it or at its own index: with base 2,
    // inserting 2 sizes at index 2 gives base 4, while inserting at index 3 leaves it at 2.
    const int newBase = d.BaseSizeIndex >= index ? d.BaseSizeIndex + count : d.BaseSizeIndex;

    CSizeUndoStep step("Insert sizes");
    RecordSizeChange(newBase, records);
    // The existing sizes bring their colours along in their records, so only the inserted slots
    // have colours loaded, in the loop below.
    StoreRecords(records, false);
    d.BaseSizeIndex = newBase;
    d.SizeCount += count;
    for (int k = index; k < index + count; ++k)
        LoadSizeRecordColour(d.SizeTable[k]);

    // Here the count and base are already the new ones when the grading is edited, unlike in
    // DeleteSizeFromTable, where the edits run first. Keep each order as it is.
    GradeWorkPoint().InsertSizes(index, count, false);
    ForPieceAndFamily([&](Celement& p) { p.InsertSizes(index, name, count, 0); });
    FinishSizeChange(false);
}

void DeleteSizeFromTable(int index)
{
    CDesignContext& d = Design();
    if (index == d.BaseSizeIndex || index < 0 || index >= d.SizeCount)
        return;
    int keep = 0;
    // The first and last sizes have no size beyond them that could move, so they go without a
    // question and with keep at 0. Asking before the undo step opens means that Cancel leaves no
    // trace.
    if (index > 0 && index < d.SizeCount - 1) {
        const int answer = CallHook(ModelHooks().AppMessageBox, 0, DeleteQuestion(d.SizeTable[index].name),
                                    MessageBoxYesNoCancel);
        if (answer == ButtonCancel)
            return;
        // Without a main window to ask, the other sizes keep their places.
        keep = answer == ButtonNo ? 0 : 1;
    }

    std::vector<CSizeRecord> records = CurrentRecords();
    records.erase(records.begin() + index);
    // Deleting size 1 with base 3 gives base 2; deleting size 5 leaves it at 3. The base itself
    // was ruled out above.
    const int newBase = index < d.BaseSizeIndex ? d.BaseSizeIndex - 1 : d.BaseSizeIndex;

    CSizeUndoStep step("Delete size");
    RecordSizeChange(newBase, records);
    StoreRecords(records, false);

    // The per-piece edits still see the old count and base.
    GradeWorkPoint().DeleteSize(index, keep != 0);
    const std::vector<Celement*> pieces = ArrayPieces();
    for (Celement* piece : pieces)
        for (Celement* member : PieceFamily(*piece))
            member->DeleteSize(index, keep);
    // Only now may the count and base change: the edits above work with the old ones, and the
    // recalculation below needs the new ones.
    d.SizeCount -= 1;
    d.BaseSizeIndex = newBase;
    for (Celement* piece : pieces) {
        piece->Recalc(-1, 0, 0);
        piece->Recalc(-1, 1, 0);
    }
    FinishSizeChange(false);
}

void MoveSizeInTable(int from, int to)
{
    CDesignContext& d = Design();
    const int n = d.SizeCount;
    if (from == to || from < 0 || from >= n || to < 0 || to >= n)
        return;
    const int base = d.BaseSizeIndex;
    // The base index has to keep pointing at the same size. With base 2, moving size 0 to 3 closes
    // the gap before the base and gives 1; moving size 3 to 0 pushes the base up to 3. A move
    // wholly on one side of the base changes nothing.
    int newBase = base;
    if (from == base)
        newBase = to;
    else if (to < from && to <= base && base < from)
        newBase = base + 1;
    else if (from < to && from < base && base <= to)
        newBase = base - 1;

    std::vector<CSizeRecord> records = CurrentRecords();
    const CSizeRecord moved = records[static_cast<size_t>(from)];
    records.erase(records.begin() + from);
    // After the removal, inserting at `to` gives the final index in both directions: A B C D with
    // 0 moved to 2 becomes B C D and then B C A D.
    records.insert(records.begin() + to, moved);

    CSizeUndoStep step("Move size");
    RecordSizeChange(newBase, records);
    StoreRecords(records, false);

    GradeWorkPoint().MoveSize(from, to, newBase);
    for (Celement* piece : ArrayPieces())
        for (Celement* member : PieceFamily(*piece))
            member->MoveSize(from, to, newBase);
    // Set after the pieces have moved their grading, so MoveSize receives the new base as an
    // argument while the design still shows the old one.
    d.BaseSizeIndex = newBase;
    FinishSizeChange(true);
}

void SetBaseSize(int index, int noUndo, int show)
{
    CDesignContext& d = Design();
    if (index == d.BaseSizeIndex || index < 0 || index >= d.SizeCount)
        return;
    const std::vector<Celement*> pieces = ArrayPieces();
    // Held by pointer because the step exists only when undo is wanted. It stays open to the end
    // of the function, so later changes fall into the same step.
    std::unique_ptr<CSizeUndoStep> step;
    if (!noUndo) {
        step = std::make_unique<CSizeUndoStep>("Base size");
        // Rebasing clears base-line grading, which only a snapshot brings back.
        CUndoManager* manager = GetUndoManager();
        // The other pieces need no snapshot: rebasing back to the previous base restores their
        // grading. The snapshots have to be taken before the rebasing loop.
        if (CPieceArray* array = d.PieceArray.get())
            for (int i = 0; i < array->GetSize(); ++i)
                if (Celement* piece = array->GetAt(i); piece && PieceFamilyHasBaseLineGrading(*piece))
                    manager->SavePiece(i, 0);
        manager->AddOp(std::make_unique<CUndoSetBase>(d.BaseSizeIndex));
    }

    const int keptRules = d.ApplyingRules;
    d.ApplyingRules = 1;  // the rebased deltas keep their rule links
    for (Celement* piece : pieces) {
        // The design's base index must still be the old one throughout this loop, because
        // RebasePieceGrading reads it as the starting point.
        if (piece->IsOnBoard())
            piece->Recalc(-1, 0, 0);
        for (Celement* member : PieceFamily(*piece))
            RebasePieceGrading(*member, index);
    }
    d.ApplyingRules = keptRules;

    const CSizeTableHooks& hooks = SizeTableHooks();
    d.BaseSizeIndex = index;
    // The snap takes an index into the piece array, which the position in the filtered list does
    // not give.
    if (IsSnapGridActive())
        for (Celement* piece : pieces)
            SnapPieceToGrid(d.PieceArray->IndexOf(piece));
    if (!noUndo)
        UpdateEqualSegments(1);

    if (show) {
        CSizeRecord& record = d.SizeTable[index];
        // A hidden size is switched on first, and the pieces are recalculated only in that case.
        if (!record.IsEnabled()) {
            record.SetEnabled(1);
            NoteDesignChanged(kDesignBoardChanged);
            for (Celement* piece : pieces)
                piece->Recalc(-1, 1, 0);
        }
        GradeClipboardValid() = 0;
        d.DocumentModified = 1;
        record.SetEnabled(1);
        CallHook(hooks.ComputeLargestPieceSize, 0);
    }

    // The rule library's base follows: to the library size paired with the new base (a
    // library over other sizes than the design's keeps its pairing so), else to the same
    // index when the library has as many sizes as the design.
    const int librarySizes = CallHook(hooks.RuleLibrarySizeCount, -1);
    const CRuleSizeTable* table = GetCurrentRuleTable();
    const int paired = table ? table->GetRuleSize(index) : -1;
    // If base 2 is paired with library size 4 of 6, the library moves to 4. Without a usable pair
    // it moves to 2 only if the design also has 6 sizes; otherwise its base stays. An unset hook
    // counts as -1 sizes and matches neither case.
    if (librarySizes >= 0 && paired >= 0 && paired < librarySizes)
        CallHook(hooks.SetRuleLibraryBase, paired);
    else if (librarySizes == d.SizeCount)
        CallHook(hooks.SetRuleLibraryBase, index);
}

// ---- commands ----

void InsertSizesCommand(int index, int count)
{
    if (index == -1)
        return;
    InsertSizes(index, "", count);
    // InsertSizes ends without the grading notice, so the command sends it here.
    NoteDesignChanged(kDesignGradingChanged);
}

void DeleteSizeCommand(int index)
{
    if (index == -1)
        return;
    DeleteSizeFromTable(index);
    NoteDesignChanged(kDesignGradingChanged);
}

void SetBaseSizeCommand(int index, int show)
{
    // Choosing the present base again ends here, before any refresh of the grade dialog.
    if (index == -1 || index == Design().BaseSizeIndex)
        return;
    SetBaseSize(index, 0, show);
    if (show)
        NoteDesignChanged(kDesignGradingChanged);
}

// ---- rebasing ----

namespace {
std::vector<CPointPosition*> BaseLinePositions(Celement& piece)
{
    // The list holds pointers to the positions themselves, so a caller that sets a delta through
    // them changes the piece.
    std::vector<CPointPosition*> positions;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() == SpecialKindBaseLine)
            s->CollectPositions(positions, 0);
    return positions;
}
}  // namespace

void RebasePieceGrading(Celement& piece, int newBase)
{
    const CDesignContext& d = Design();
    const int oldBase = d.BaseSizeIndex;
    // Cleared before the general pass, so the base lines add up to a shift of 0 there and stay
    // where they are in the base size.
    for (CPointPosition* p : BaseLinePositions(piece))
        for (int k = 0; k < d.SizeCount; ++k) {
            p->SetDX(k, 0.0);
            p->SetDY(k, 0.0);
        }

    std::vector<CPointPosition*> positions;
    piece.CollectAllPositions(positions);
    // A delta is the step from the neighbouring size on the side of the base. With X 10, deltas 0,
    // 2, 3 and base 0, the sizes lie at 10, 12 and 15. Rebasing to 2 gives X 15 and deltas -2, -3,
    // 0, which again yields 15, 12 and 10.
    for (CPointPosition* p : positions) {
        double sumX = 0.0;
        double sumY = 0.0;
        if (newBase > oldBase) {
            // The walk must lead away from the old base: each pass reads the delta of the next
            // size before the following pass overwrites it. Sizes outside the span between the two
            // bases keep their deltas, as their neighbour towards the base is the same.
            for (int k = oldBase; k < newBase; ++k) {
                const double dx = p->GetDX(k + 1);
                const double dy = p->GetDY(k + 1);
                p->SetDX(k, -dx);
                p->SetDY(k, -dy);
                sumX += dx;
                sumY += dy;
            }
        } else if (newBase < oldBase) {
            for (int k = oldBase; k > newBase; --k) {
                const double dx = p->GetDX(k - 1);
                const double dy = p->GetDY(k - 1);
                p->SetDX(k, -dx);
                p->SetDY(k, -dy);
                sumX += dx;
                sumY += dy;
            }
        }
        p->SetX(p->GetX() + sumX);
        p->SetY(p->GetY() + sumY);
        p->SetDX(newBase, 0.0);
        p->SetDY(newBase, 0.0);
    }
    // The positions were changed directly, so paths built from the old values must not be used any
    // longer.
    piece.InvalidatePaths();

    SetFixedDimensionsBase(piece, newBase);
}

void SetFixedDimensionsBase(Celement& piece, int newBase)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* fixed = dynamic_cast<CspFixedDim*>(s))
            fixed->GetRule().SetSize(&piece, newBase);
}

bool BaseLinesHaveGrading(Celement& piece)
{
    const CDesignContext& d = Design();
    // X and Y are tested separately against the tolerance, so smaller remainders do not count as
    // grading.
    for (CPointPosition* p : BaseLinePositions(piece))
        for (int k = 0; k < d.SizeCount; ++k)
            if (std::fabs(p->GetDX(k)) > d.Tolerance || std::fabs(p->GetDY(k)) > d.Tolerance)
                return true;
    return false;
}

bool PieceFamilyHasBaseLineGrading(Celement& piece)
{
    for (Celement* member : PieceFamily(piece))
        if (BaseLinesHaveGrading(*member))
            return true;
    return false;
}
