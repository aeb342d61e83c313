#include "laymor/commands/NestingCommands.h"

#include "laymor/dialogs/NestingDialogs.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/RowPlacing.h"
#include "laymor/tools/PieceMoving.h"
#include "platform/CallHook.h"

namespace laymor {

int CmdPlaceAllInRows(const CommandCall& call)
{
    if (call.row >= 0) {
        const bool first = PlaceAllCopiesOfPiece(call.row, true);
        const bool second = PlaceAllCopiesOfPiece(call.row, false);
        if (first || second) {
            CallDisplay(DisplayHooks().RefreshMarkerWindows, 1, 1, 1);
            UpdateItemBundleNumbers();
            CallDisplay(DisplayHooks().UpdateStatusLine);
        }
        SetNestingWorldStale(1);
    }
    // What the rows could not take is placed one by one.
    PlaceSelectedPieces(1, 0, kPlaceBundle | kPlaceRemaining);
    return -1;
}

bool PlaceAllAvailable()
{
    int selected = 0, done = 0;
    for (int i = 0; i < Marker().Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        if (p == nullptr || !p->selected)
            continue;
        if (IsComposite(p))
            return false;
        ++selected;
        done += GetRemainingCount(p) < 1 ? 1 : 0;
    }
    return selected > 0 && done < selected;
}

bool SqueezeInsteadOfCompact(const CommandCall& call)
{
    if (!MarkerCommands().SqueezeDialogSwitch)
        return false;
    RunSqueezeDialog(call.window);
    return true;
}

}  // namespace laymor
