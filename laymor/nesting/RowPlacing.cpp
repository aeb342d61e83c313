#include "laymor/nesting/RowPlacing.h"

#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/NestingNeeds.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/nesting/EngineNesting.h"
#include "platform/HookSlots.h"

namespace laymor {

RowPlacingHooks& RowPlacingSlots()
{
    static RowPlacingHooks hooks;
    return hooks;
}

namespace {
bool PlaceAll(int piece, bool firstPassOnly)
{
    return RowPlacingSlots().PlaceAllCopiesOfPiece &&
           RowPlacingSlots().PlaceAllCopiesOfPiece(piece, firstPassOnly);
}
}  // namespace

void PlaceAllPiecesInRows(bool withEngine)
{
    MarkerState& m = Marker();
    EngineNestingState& s = EngineNesting();
    const int wasLocked = LockAllPieces();
    PushUndoSnapshot(1);
    RemoveItemsOutsideWindow();
    m.NestingBusyState = 9;
    CountAllPlacedInstances(0);
    for (int i = 0; i < m.Pieces.count && m.NestingBusyState != 0; ++i) {
        const PieceRecord* piece = PieceAt(i);
        if (IsPieceExcludedFromNesting(piece, s.SelectedPiecesRequested, 1, 1, 1))
            continue;
        bool placed = PlaceAll(i, true);
        if (!withEngine)
            placed = PlaceAll(i, false);
        if (placed) {
            UpdateItemBundleNumbers();
            CallDisplay(DisplayHooks().RefreshMarkerWindows, 1, 1, 1);
            s.NestingProgress = i * 50 / m.Pieces.count;
            CallDisplay(DisplayHooks().UpdateStatusLine);
        }
    }
    if (withEngine) {
        SetNestingWorldStale(1);
        RunNestingPasses(0, -30, 100.0);
    }
    m.NestingBusyState = 0;
    s.NestingProgress = -1;
    CallDisplay(DisplayHooks().RefreshMarkerWindows, 1, 1, 1);
    CallDisplay(DisplayHooks().UpdateUsedLengthLine, 0.0);
    if (!wasLocked)
        UnlockAllPieces();
    m.MarkerModified = 1;
}

}  // namespace laymor

using laymor::RowPlacingHooks;
namespace {
RowPlacingHooks& RowPlacing() { return laymor::RowPlacingSlots(); }
}  // namespace
VELMORA_HOOK_TABLE(RowPlacingHooks, RowPlacing, PlaceAllCopiesOfPiece);
