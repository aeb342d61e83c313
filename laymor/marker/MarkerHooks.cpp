/*
 * Holds the display's hook table and gathers what the board has to repaint until its view collects
 * it. The notes add to one pending damage record and then notify the change channel;
 * TakeBoardDamage hands the record over and leaves an empty one.
 */
#include "laymor/marker/MarkerHooks.h"

#include <utility>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace laymor {

MarkerDisplayHooks& DisplayHooks()
{
    static MarkerDisplayHooks hooks;
    return hooks;
}

namespace {
BoardDamage& PendingBoardDamage()
{
    static BoardDamage damage;
    return damage;
}
}  // namespace
VELMORA_STATE_STRUCT(Document, PendingBoardDamage);

void NoteBoardChanged()
{
    // A view's own work in a transform of its own paints nothing of the board.
    if (platform::Changes().IsQuiet())
        return;
    BoardDamage& d = PendingBoardDamage();
    // Whole-board damage covers any rectangle, so the list is emptied and later rectangles are not
    // stored until the damage is taken.
    d.whole = true;
    d.rects.clear();
    NoteMarkerChanged(kMarkerBoardChanged);
}

void NoteBoardChanged(const BoardRect& rect)
{
    if (platform::Changes().IsQuiet())
        return;
    BoardDamage& d = PendingBoardDamage();
    if (!d.whole)
        d.rects.push_back(rect);
    NoteMarkerChanged(kMarkerBoardChanged);
}

// The exchange reads and resets in one step, so damage is delivered once.
BoardDamage TakeBoardDamage() { return std::exchange(PendingBoardDamage(), BoardDamage{}); }

void NoteMarkerWindowsStale(int bar, int spread, int list)
{
    if (list != 0)
        NoteMarkerChanged(kMarkerPieceListChanged);
    // The extents are the model's own; the spread strip follows them.
    if (bar < 0)
        RecomputeMaxPieceExtents();
    if (bar != 0)
        NoteMarkerChanged(kMarkerPieceBarChanged, 1);
    // A negative bar sends no spread notice from here, whatever spread says. With 1, 1, 1 the
    // list, the bar and the spread are each notified, the last two with id 1.
    if (bar >= 0 && spread != 0)
        NoteMarkerChanged(kMarkerSpreadChanged, spread < 0 ? 0 : 1);
}

void NotePieceCountsChanged(int record, int recount)
{
    // An index without a piece skips the recount, but the notice still goes out. Recounting comes
    // first so that views read the new counts.
    if (recount)
        if (PieceRecord* piece = PieceAt(record))
            CountPlacedInstancesOf({piece});
    NoteMarkerChanged(kMarkerPieceCountsChanged, record);
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::MarkerDisplayHooks, MarkerDisplay, laymor::DisplayHooks, UpdateBoardTransform,
                      WorldToScreenX, WorldToScreenY, PrintingInProgress, SetFlipToggle,
                      RefreshItemScreenRects, ScrollBoardHorizontally, ZoomMarkerBack, GetVisibleWindow,
                      HideItemInfo, SelectBoardTool, CutPlotOrderView, PieceMatchesMaterials, FlashRect,
                      ShowWaitCursor, RelatePieceToStripesDialog, ScreenToWorldX, ScreenToWorldY,
                      JumpSelectionToFreePlace, ShowPieceInBar);
