// The step that drives an own strip nesting run one placement at a time: the phase
// machine over opening, filling, the free areas and the tail, the engine's tail, and what
// the display shows after each placement.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/ItemReads.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/nesting/ColumnFill.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/placement/FreeAreaFitting.h"
#include "laymor/placement/Shooting.h"
#include "misc/Point.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "laymor/nesting/OwnNestingParts.h"

namespace laymor {

using namespace own_nesting;

// ---------------------------------------------------------------- the step

namespace {

// The engine's time for the pieces a run left, with the second half of the strip and with
// the whole strip (laymor-nest's own sample markers take five seconds).
constexpr int kHalfStripSeconds = 2, kWholeStripSeconds = 5;

bool LeftoverPhase(int phase) { return phase == 4 || phase == 5 || phase == 12 || phase == 13; }

// The window-full test of the step with the used length from item k.
void WindowFullTest(int k)
{
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    if (s.WindowFull || (w.x1 - s.StripX1 < Gap() && !s.RestFitsStrip))
        s.WindowFull = 1;
    s.StripX1 = s.WindowFull ? w.x1 : ClampedUsedLength(k);
}

void AdjustStripStart()
{
    OwnNestingState& s = S();
    if (s.StripX1 - s.StripX0 < s.ColumnLength)
        s.StripX0 = std::max(Win().x0, s.StripX1 - s.ColumnLength);
}

bool AnyNestableOfClass(int maxClass, int skip)
{
    const MarkerState& m = M();
    for (int i = 0; i < m.Pieces.count; ++i)
        if (i != skip && IsSingle(PieceAt(i)) && ClassOf(i) <= maxClass && IsPieceNestable(i))
            return true;
    return false;
}

void ShowChosenPiece(int piece)
{
    MarkerDisplayHooks& d = DisplayHooks();
    if (S().SelectionLevel == 0)
        CallDisplay(d.ShowPieceInBar, piece);
    else
        NoteMarkerChanged(kMarkerPieceEntryChanged, piece);
}

}  // namespace

namespace {

// What a phase of the step decided: place the piece it chose, or end the step.
constexpr int kPlaceChosen = -1;

// In a run by bundles the open bundle is parked while a column opens and taken up again
// afterwards; 1 when it was just parked (the step ends there).
int ParkOrResumeBundle(OwnNestingState& s)
{
    const MarkerState& m = M();
    if (!ByBundles())
        return 0;
    if (s.ParkedBundleNumber < 0 && s.BundleNumber >= 0) {
        s.ParkedBundleNumber = s.BundleNumber;
        s.ParkedBundleSize = s.BundleSize;
        s.ParkedBundleStyle = s.BundleStyle;
        s.BundleNumber = s.BundleSize = s.BundleStyle = -1;
        s.NestingPhase = 3;
        FindStripGap();
        return 1;
    }
    if (s.ParkedBundleNumber >= 0) {
        s.BundleNumber = s.BundleSize = s.BundleStyle = -1;
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* p = PieceAt(i);
            if (p == nullptr || IsPieceExcludedFromNesting(p, s.SelectionLevel, 1, 1, 1) ||
                p->sizeIndex != s.ParkedBundleSize || p->styleIndex != s.ParkedBundleStyle)
                continue;
            const int number = GetNextBundleNumber(i);
            if (number >= 0 && number <= s.ParkedBundleNumber &&
                PlacementAllowedBy(p, s.FlipPreference, s.TurnPreference, 0)) {
                s.BundleNumber = s.ParkedBundleNumber;
                s.BundleSize = s.ParkedBundleSize;
                s.BundleStyle = s.ParkedBundleStyle;
                break;
            }
        }
        s.ParkedBundleNumber = s.ParkedBundleSize = s.ParkedBundleStyle = -1;
    }
    return 0;
}

int StepOpenColumn(OwnNestingState& s, int* out)
{
    const MarkerState& m = M();
    const NestingWindowValues& w = Win();
    PushUndoSnapshot(1);
    s.SkipFitRequested = 0;
    s.ColumnPiece = -1;
    if (ParkOrResumeBundle(s))
        return 1;
    ClassifyNestingPieces(0, 0, s.SelectionLevel);
    const int before = m.Items.count;
    const int placed = OpenNextColumn(out);
    const int cls = ClassOf(*out);
    if (!placed)
        s.NestingPhase = 8;
    else if (!s.RestFitsStrip && *out >= 0 && IsEdgeColumnStart(m.Items.count - 1))
        s.NestingPhase = 1;
    else if (s.ColumnStrategy == 0 && *out >= 0 && cls >= 1)
        s.NestingPhase = cls == 1 ? 9 : 11;
    else
        s.NestingPhase = *out >= 0 && cls == 0 ? 3 : 6;
    s.WindowFull = !placed || (w.x1 - s.StripX1 < Gap() && !s.RestFitsStrip) ? 1 : 0;
    if (s.WindowFull)
        s.StripX1 = w.x1;
    if (placed && *out >= 0)
        return kPlaceChosen;
    if (m.Items.count > before)
        s.ColumnPiece = FindPieceIndex(m.Items.items[static_cast<std::size_t>(m.Items.count - 1)].piece);
    return 1;
}

// Phases 8 to 11: the column ends; the quick strategy fills on while anything fits.
int StepEndColumn(OwnNestingState& s, int* out)
{
    if (s.ColumnStrategy == 0 && ChooseNextPieceInColumn(out))
        return kPlaceChosen;
    s.ColumnPiece = -1;
    if (s.NestingPhase == 8 || s.NestingPhase == 9) {
        // The quick strategy moves on as a column strategy does once nothing fits.
        ++s.NestingPhase;
        WindowFullTest(s.ColumnFirstItem);
        return 1;
    }
    WindowFullTest(0);
    if (s.NestingPhase == 10)
        s.NestingPhase = AnyNestableOfClass(1, -1) ? 12 : 11;
    else
        s.NestingPhase = 12;
    if (s.NestingPhase == 12)
        AdjustStripStart();
    s.FitRestart = 1;
    return 1;
}

// Phases 4, 5, 12 and 13: the free areas filled.
int StepFreeAreas(OwnNestingState& s, int* out)
{
    const NestingWindowValues& w = Win();
    s.ColumnPiece = -1;
    const int phase = s.NestingPhase;
    const int mode = phase == 13 ? 1 : phase == 4 ? -1 : phase == 5 ? -2 : 0;
    int cursor = 0;
    const int ok = FillFreeAreas(s.FitRestart, &cursor, mode, s.SelectionLevel);
    if (ok) {
        s.FitRestart = 0;
        if (cursor >= 0) {
            const PlacedItem* it = ItemAt(cursor);
            *out = it != nullptr ? FindPieceIndex(it->piece) : -1;
            return kPlaceChosen;
        }
        if (!s.SkipFitRequested)
            return 1;
    }
    if (phase == 13 && !IsBundleNestingActive() && (s.WindowFull || w.x1 - s.StripX1 < Gap()))
        return 0;
    if (phase == 4 || phase == 5)
        s.FitRestart = 1;
    s.NestingPhase = phase == 12   ? (s.SkipFitRequested ? 1 : 13)
                     : phase == 13 ? 1
                     : phase == 4  ? (s.SkipFitRequested ? 6 : 5)
                                   : 6;
    if (phase == 12 || phase == 13)
        s.SkipFitRequested = 0;
    return 1;
}

// The phase's choice of the next piece.
int StepPhase(OwnNestingState& s, int* out)
{
    const NestingWindowValues& w = Win();
    switch (s.NestingPhase) {
    case 1: return StepOpenColumn(s, out);
    case 2:
        PushUndoSnapshot(1);
        ClassifyNestingPieces(0, 0, s.SelectionLevel);
        if (!ChooseNextPieceInColumn(out)) {
            s.ColumnPiece = -1;
            s.NestingPhase = 8;
            s.WindowFull = w.x1 - s.StripX1 < Gap() ? 1 : 0;
            s.StripX1 = s.WindowFull ? w.x1 : ClampedUsedLength(0);
            return 1;
        }
        s.NestingPhase = ClassOf(*out) == 0 ? 3 : 6;
        return kPlaceChosen;
    case 3:
        if (s.ColumnStrategy == 0 || s.GapY1 - s.GapY0 < s.SmallestPieceHeight) {
            s.NestingPhase = 6;
            return 1;
        }
        if (!ChooseNextPieceInColumn(out)) {
            ClassifyNestingPieces(0, 0, s.SelectionLevel);
            s.NestingPhase = s.ColumnStrategy != 0 && s.GapY1 - s.GapY0 > Gap() ? 4 : 6;
            WindowFullTest(s.ColumnFirstItem);
            s.FitRestart = 1;
            return 1;
        }
        return kPlaceChosen;
    case 6:
    case 7:
        if (!ChooseNextPieceInColumn(out)) {
            s.ColumnPiece = -1;
            s.NestingPhase = s.NestingPhase == 6 ? 7 : 8;
            WindowFullTest(s.ColumnFirstItem);
            return 1;
        }
        return kPlaceChosen;
    case 8:
    case 9:
    case 10:
    case 11: return StepEndColumn(s, out);
    case 4:
    case 5:
    case 12:
    case 13: return StepFreeAreas(s, out);
    case 14:
        s.ColumnPiece = -1;
        if (ByBundles() && s.BundleNumber >= 0) {
            s.NestingPhase = 1;
            return 1;
        }
        if (s.ColumnStrategy != 0 || !FillTail(out))
            return 0;
        return kPlaceChosen;
    default: return kPlaceChosen;
    }
}

// "TalEnd" 2: once the rest fits the strip, the engine nests it (never with folds or
// reserved plies); the piece just chosen is taken back first. 1 when the engine took over.
int HandRestToEngine(OwnNestingState& s, int out)
{
    MarkerState& m = M();
    if (s.TalEnd != 2 || LeftoverPhase(s.NestingPhase) || s.EngineTailDone || s.ColumnStrategy == 0 ||
        !s.RestFitsStrip)
        return 0;
    s.EngineTailDone = 1;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        if (it.foldCode > 0 || it.layers > 0)
            return 0;
    }
    if (out >= 0 && m.Items.count > 0) {
        --m.Items.count;
        CountPlacedInstances(out);
        NoteMarkerChanged(kMarkerPieceEntryChanged, out);
    }
    RunEngineNesting(MarkerFile().NestByBundles, -30, 100.0, false);
    m.NestingBusyState = 1;
    NoteBoardChanged();
    NoteMarkerChanged(kMarkerStatusChanged);
    s.ColumnEndItem = m.Items.count;
    WindowFullTest(0);
    FindStripGap();
    s.NestingPhase = 12;
    return 1;
}

// A run from scratch that ends with pieces left while the window's free area could still
// hold them has stopped short: a column method that leaves room and pieces off has not done
// its job. As the engine's tail does, the engine takes back the second half of the strip
// and nests it with the pieces left around the rest; while pieces are still left, the whole
// strip. The marker that places the most pieces stays (the strip as it was on a tie).
void NestLeftoversByEngine(const OwnNestingState& s)
{
    MarkerState& m = M();
    const NestingWindowValues& w = Win();
    if (!s.FromScratch || s.SelectionLevel != 0 || s.KeepSelection || s.MultipleMarkerRun)
        return;
    CountAllPlacedInstances(0);
    const int plies = std::max(1, m.FabricLayers);
    double leftArea = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (IsSingle(p) && !IsPieceExcludedFromNesting(p, 0, 1, 1, 1) && GetRemainingCount(p) > 0)
            leftArea += static_cast<double>((GetRemainingCount(p) + plies - 1) / plies) * PieceOuterArea(p);
    }
    const double freeArea = (w.x1 - w.x0) * (w.y1 - w.y0) - GetItemsAreaInBox(0, w.x0, w.y0, w.x1, w.y1);
    if (leftArea <= 0.0 || leftArea >= freeArea)
        return;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        if (it.foldCode > 0 || it.layers > 0)
            return;
    }
    int total = 0, over = 0, placed = 0;
    GetMarkerCompletion(&total, &over, &placed);
    const std::vector<PlacedItem> strip = KeepItemsAside(0);
    std::vector<PlacedItem> best = strip;
    const double used = GetItemsMaxRight(0);
    for (const double kept : {0.5, 0.0}) {
        std::vector<PlacedItem> left;
        for (const PlacedItem& it : strip)
            if (it.minX < w.x0 + kept * (used - w.x0))
                left.push_back(it);
        PutItemsBack(left, 0);
        CountAllPlacedInstances(0);
        SetNestingWorldStale(1);
        RunEngineNesting(MarkerFile().NestByBundles, kept > 0.0 ? -kHalfStripSeconds : -kWholeStripSeconds,
                         100.0, false);
        if (!EngineNesting().StopRequested)
            m.NestingBusyState = 1;  // Stop ends the run here too
        CountAllPlacedInstances(0);
        int total2 = 0, over2 = 0, placed2 = 0;
        GetMarkerCompletion(&total2, &over2, &placed2);
        if (placed2 > placed && over2 <= over) {
            placed = placed2;
            best = KeepItemsAside(0);
        }
        if (placed >= total || EngineNesting().StopRequested)
            break;
    }
    PutItemsBack(best, 0);
    CountAllPlacedInstances(0);
    NoteBoardChanged();
}

// The chosen piece counted, shown and given its bundle; the column, the status line and
// the bundle follow.
void FinishStep(OwnNestingState& s, int out)
{
    MarkerState& m = M();
    s.ColumnPiece = out;
    if (out < 0 && s.ColumnStrategy != 0 && (s.NestingPhase == 1 || s.NestingPhase == 3)) {
        s.NestingPhase = 6;
        ClassifyNestingPieces(0, 0, s.SelectionLevel);
    }
    if (out >= 0) {
        s.LastPlacedPiece = out;
        CountPlacedInstances(out);
        ShowChosenPiece(out);
        const PieceRecord* p = PieceAt(out);
        if (IsSingle(p) && p->nestClass == 0 && GetRemainingCount(p) < 1 && s.ColumnStrategy != 0 &&
            s.NestingPhase != 3 && !AnyNestableOfClass(0, out))
            ClassifyNestingPieces(0, 0, s.SelectionLevel);
        if (m.Items.count > 0) {
            PlacedItem& last = m.Items.items[static_cast<std::size_t>(m.Items.count - 1)];
            last.bundle = 0;
            last.bundle = ComputeItemBundleNumber(last.piece, m.Items.count - 1);
        }
    }
    if (!LeftoverPhase(s.NestingPhase))
        s.ColumnEndItem = m.Items.count;
    NoteMarkerChanged(kMarkerStatusChanged);
    if (s.ParkedBundleNumber < 0) {
        if (AdvanceBundle(s.ColumnPiece))
            s.NestingPhase = 1;
    } else {
        s.BundleNumber = s.BundleSize = s.BundleStyle = -1;
    }
}

}  // namespace

int OwnNestingStep()
{
    MarkerState& m = M();
    OwnNestingState& s = S();
    const NestingWindowValues& w = Win();
    if (m.Items.count >= kMaxPlacedItems - 1)
        return 0;
    LockAllPieces();
    // Trials may have counted copies that were taken back.
    CountAllPlacedInstances(0);
    s.TalEnd = platform::GetProfileInt(platform::kVelmoraIni, kMarkerSettingsSection, "TalEnd", 0);
    if (m.Items.count == 0)
        s.StepScrollX = w.x0;
    else if (!s.WindowFull)
        s.StepScrollX = s.StripX1;
    else
        s.StepScrollX =
            std::max<double>(s.StepScrollX, m.Items.items[static_cast<std::size_t>(m.Items.count - 1)].maxX);
    ScrollMarkerToShowX(s.StepScrollX);
    CallDisplay(DisplayHooks().UpdateBoardTransform);

    int out = -1;
    if (const int ended = StepPhase(s, &out); ended != kPlaceChosen) {
        if (ended == 0)
            NestLeftoversByEngine(s);
        return ended;
    }
    EstimateRemainingArea();
    if (HandRestToEngine(s, out))
        return 0;
    FinishStep(s, out);
    return 1;
}

}  // namespace laymor
