// The passes a nesting time code asks for, the section cut line between two passes, the
// Vorel dialog's values, the engine's stored results and their dialog rows.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/RowPlacing.h"

namespace laymor {

namespace {

// A composite of two or more components, each in the piece table with copies still to
// place, one of them a block: what the composite passes need.
bool HasPassComposite()
{
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* c = PieceAt(i);
        if (c == nullptr || c->componentCount < 2 || c->components == nullptr)
            continue;
        // An empty component list leaves `all` true, but `block` is then still false, so such a
        // composite does not count.
        bool all = true, block = false;
        for (const ComponentEntry& e : *c->components) {
            all = all && e.piece != nullptr && FindPieceIndex(e.piece) >= 0 && GetRemainingCount(e.piece) > 0;
            block = block || (e.piece != nullptr && e.piece->isBlock);
        }
        if (all && block)
            return true;
    }
    return false;
}

void Run(int byBundles, int time, double efficiency) { RunEngineNesting(byBundles, time, efficiency, true); }

}  // namespace

// Whether a line is needed depends on the first vertical line right of the used length. With an
// unlimited length it must lie at the window's end. Otherwise it must lie within 49.9 of that end
// and more than 49.9 past the used length. With x1 = 3000 and used = 1200, a next line at 3000
// lets the cut line be added, while one at 2000 is already a limit and nothing is added.
void AddSectionCutLine(int unlimitedLength)
{
    const NestingWindowValues& w = Marker().NestingWindow;
    const double used = GetMarkerUsedLength(1);
    const double next = BumpLines().NearestVerticalRight(used, true);
    const bool needed = unlimitedLength ? w.x1 - next < 0.001 : w.x1 - next < 49.9 && next - used > 49.9;
    if (needed)
        BumpLines().AddLine(used + EngineNesting().PieceGap + 0.001, true, 0);
}

// The code picks the passes: 3333 and 4444 place rows, 501 to 699 nest the composites first, 301
// to 499 nest them last, 101 to 299 make one pass, and other codes, negative ones included, go to
// the engine unchanged. The last two digits are the time of the main pass, so 530 is a composite
// pass with -10 and then a pass with 30.
void RunNestingPasses(int byBundles, int code, double stopEfficiency)
{
    EngineNestingState& s = EngineNesting();
    MarkerState& m = Marker();
    // The earlier lock state is kept so that each way out unlocks only what was locked here; a
    // caller's own lock stays in force.
    const int wasLocked = LockAllPieces();
    if (code == 3333 || code == 4444) {
        if (code == 4444)
            BumpLines().ShowAllLines(false);
        PlaceAllPiecesInRows(code == 4444);
        NoteBoardChanged();
        if (!wasLocked)
            UnlockAllPieces();
        return;
    }
    // Without a suitable composite the pass digits mean nothing and only the time remains: 530
    // becomes 30 and runs as one plain pass.
    if (code >= 101 && code <= 699 && !HasPassComposite())
        code %= 100;
    const int r = code % 100;
    const int unlimited = MarkerFile().UnlimitedLength;
    if (code >= 501 && code <= 699) {
        // CompositePass changes what the next run nests, so the engine's world is marked stale
        // together with it before each run of these branches.
        s.CompositePass = 1, s.NestingWorldStale = 1;
        Run(byBundles, -10, 100.0);
        // The snapshot stands between the two passes, so the marker as the first pass left it is
        // an undo step of its own. It is taken before the cut line is added.
        PushUndoSnapshot(1);
        if (code < 600)
            AddSectionCutLine(unlimited);
        s.CompositePass = 0, s.NestingWorldStale = 1;
        Run(byBundles, r, stopEfficiency);
        // Left stale on the way out, so HasStoredNestResults answers no and the results of the
        // last pass alone are not offered for the whole marker.
        s.NestingWorldStale = 1;
    } else if (code >= 301 && code <= 499) {
        s.CompositePass = -1, s.NestingWorldStale = 1;
        Run(byBundles, r, stopEfficiency);
        PushUndoSnapshot(1);
        if (code < 400)
            AddSectionCutLine(unlimited);
        s.CompositePass = 1, s.NestingWorldStale = 1;
        Run(byBundles, -10, 100.0);
        s.CompositePass = 0, s.NestingWorldStale = 1;
    } else if (code >= 101 && code <= 299) {
        s.CompositePass = code < 200 ? 1 : -1;
        s.NestingWorldStale = 1;
        Run(byBundles, r, stopEfficiency);
        s.CompositePass = 0, s.NestingWorldStale = 1;
    } else {
        if (m.Items.count == 0)
            BumpLines().ShowAllLines(false);
        Run(byBundles, code, stopEfficiency);
    }
    NoteBoardChanged();
    if (!wasLocked)
        UnlockAllPieces();
}

// The stale flag is tested first: once the world is out of date the engine is not asked, whatever
// results it still holds.
bool HasStoredNestResults()
{
    double length = 0.0, efficiency = 0.0;
    return EngineNesting().NestingWorldStale == 0 && NestingEngine().GetStats(0, &length, &efficiency) != 0;
}

// Replaces the whole marker by result n. The engine is asked before anything is removed, so a
// result it cannot give leaves the marker as it was.
void ApplyStoredNestResult(int n)
{
    std::vector<int> ids(kMaxEngineResults), flips(kMaxEngineResults), folds(kMaxEngineResults);
    std::vector<NPoint> centres(kMaxEngineResults);
    std::vector<double> angles(kMaxEngineResults);
    int count = 0;
    double length = 0.0;
    if (!NestingEngine().GetNest(n, &length, ids.data(), centres.data(), angles.data(), flips.data(),
                                 folds.data(), &count))
        return;
    // The count is held between 0 and the size of the arrays, because ApplyEngineResult is told to
    // read that many entries.
    count = count < 0 ? 0 : count > kMaxEngineResults ? kMaxEngineResults : count;
    length = RoundNestedLength(length);
    RemoveItemsFrom(0, false);
    ApplyEngineResult(ids.data(), centres.data(), angles.data(), flips.data(), folds.data(), count, length,
                      false, true);
    NoteMarkerChanged(kMarkerUsedLengthChanged);
}

void FreeNestingWorld()
{
    EngineNesting().NestingWorldStale = 1;
    NestingEngine().Init(0, 0, 1, 0);
}

// False means only that there was no text or just blanks, and then the value is untouched. Text
// that is not one finite number still returns true with 0: " 7.5 " gives 7.5, while "12x" and
// "1e999" give 0.
bool ReadDialogReal(const char* text, double* value)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '\0')
        return false;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    while (end != nullptr && *end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (end == p || (end != nullptr && *end != '\0') || !std::isfinite(v))
        v = 0.0;
    *value = v;
    return true;
}

// The efficiency is cut to a whole number, not rounded, so 87.9 is shown as 87.
void VorelDialogTexts(std::string* time, std::string* efficiency)
{
    const EngineNestingState& s = EngineNesting();
    *time = std::to_string(s.VorelTime);
    *efficiency = std::to_string(static_cast<int>(s.VorelEfficiency));
}

// Both fields are read before either is stored, so a blank field returns false with the settings
// unchanged and nothing nested. True says only that the fields were read, not that the nesting
// placed anything.
bool VorelDialogOk(const char* timeText, const char* efficiencyText)
{
    EngineNestingState& s = EngineNesting();
    double t = 0.0, e = 0.0;
    if (!ReadDialogReal(timeText, &t) || !ReadDialogReal(efficiencyText, &e))
        return false;
    s.VorelEfficiency = e;
    const double minutes = std::round(t);
    s.VorelTime = minutes > 1 ? (minutes > 1e6 ? 1000000 : static_cast<int>(minutes)) : 1;
    RemoveItemsOutsideWindow();
    // Times under ten go on as negative seconds, which keeps the fraction the stored whole minutes
    // lose: 2.5 stores 3 but runs with -150. The lower limit of 0.01 keeps the code from rounding
    // to 0, since more than 0.6 seconds rounds to at least 1. From ten up, the stored minutes are
    // the code.
    const int code = t > 0.01 && t < 10 ? -static_cast<int>(std::round(t * 60)) : s.VorelTime;
    RunNestingPasses(0, code, s.VorelEfficiency);
    return true;
}

void VorelDialogCancel() { Marker().NestingBusyState = 0; }

std::vector<NestResultRow> CollectNestResults(double linearUnitFactor)
{
    std::vector<NestResultRow> rows;
    // A defined length is nested as a strip: the results longer than it (the longest come
    // last) are not the marker's to choose.
    const NestingWindowValues& w = Marker().NestingWindow;
    const double span = w.x1 - w.x0;
    // Without a defined length 1e300 stands for no limit. Otherwise 0.001 is allowed on top, so a
    // result that fills the window exactly is kept.
    const double longest = MarkerFile().UnlimitedLength || span < 0.001 ? 1e300 : span + 0.001;
    for (int n = 0; n <= 4; ++n) {
        NestResultRow row;
        if (!NestingEngine().GetStats(n, &row.length, &row.efficiency) || row.length > longest)
            break;
        char text[64];
        // Lengths are divided by the unit factor, and a factor of zero or less counts as 1. A
        // length of 1524 with a factor of 25.4 reads "60.00", and an efficiency of 0.853 reads
        // "85.30".
        std::snprintf(text, sizeof text, "%.2f",
                      row.length / (linearUnitFactor > 0 ? linearUnitFactor : 1.0));
        row.lengthText = text;
        std::snprintf(text, sizeof text, "%.2f", row.efficiency * 100.0);
        row.efficiencyText = text;
        rows.push_back(row);
    }
    return rows;
}

// Rows count from 1 here: row 1 applies result 0, and row 0 or a negative row leaves the marker
// alone.
void ChooseNestResultRow(int row)
{
    if (row > 0)
        ApplyStoredNestResult(row - 1);
}

}  // namespace laymor
