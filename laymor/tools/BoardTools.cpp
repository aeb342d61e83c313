/*
 * Holds the board tools' shared switches and the small helpers that select, count, centre and
 * repaint placed items, and fills the display hooks through which the marker model reaches these
 * tools. The repainting helpers do not draw: they work out the pixels concerned and report them
 * through NoteBoardChanged. FlashBoardRect differs, inverting straight on the board window's
 * device context. Items are addressed by index, and an index without an item changes nothing on
 * the board.
 */
#include "laymor/tools/BoardTools.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/commands/ToolModes.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/tools/BoardMoves.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace laymor {

BoardToolState& BoardTools()
{
    static BoardToolState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, BoardTools);

void RepaintItem(int index)
{
    PlacedItem* item = ItemAt(index);
    if (item == nullptr)
        return;
    // Both rectangles are noted because the refresh in between can move the item's pixels: the
    // first call covers where it was shown, the second where it is now.
    NoteBoardChanged(item->boardRect);
    UpdateItemScreenRect(index);
    NoteBoardChanged(item->boardRect);
}

void RepaintWorldRect(double x0, double y0, double x1, double y1, int grow)
{
    UpdateBoardTransform(nullptr);
    BoardRect r;
    // Min and max keep the rectangle upright whichever corner the caller names first and whichever
    // way an axis runs on the screen.
    r.left = std::min(WorldToScreenX(x0), WorldToScreenX(x1)) - grow;
    r.right = std::max(WorldToScreenX(x0), WorldToScreenX(x1)) + grow + 1;
    r.top = std::min(WorldToScreenY(y0), WorldToScreenY(y1)) - grow;
    r.bottom = std::max(WorldToScreenY(y0), WorldToScreenY(y1)) + grow + 1;
    NoteBoardChanged(r);
}

void SetItemSelected(int index, bool on)
{
    PlacedItem* item = ItemAt(index);
    if (item == nullptr || ((item->flags & ItemSelected) != 0) == on)
        return;
    item->flags = on ? (item->flags | ItemSelected) : (item->flags & ~ItemSelected);
    NoteBoardChanged(item->boardRect);
}

int SelectedCount()
{
    const MarkerState& m = Marker();
    int n = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        // The conditional covers the whole && expression, so an entry without a piece does not
        // count even with its selected flag set.
        n += item.piece != nullptr && (item.flags & ItemSelected) ? 1 : 0;
    }
    return n;
}

bool StripeAdjustOn() { return Marker().StripeAdjust != 0; }

void ItemCentre(int index, double* x, double* y)
{
    const PlacedItem* item = ItemAt(index);
    *x = item != nullptr ? (item->minX + item->maxX) / 2.0 : 0.0;
    *y = item != nullptr ? (item->minY + item->maxY) / 2.0 : 0.0;
}

void RefreshStatusAndLength()
{
    NoteMarkerChanged(kMarkerStatusChanged);
    UpdateUsedLengthLine(0.0);
}

namespace {

// Inverts a board rectangle `times` times (one less when odd), 100 ms apart, so that it
// ends as it began.
void FlashBoardRect(const BoardRect& r, int times)
{
    platform::Window* board = Board().board;
    if (board == nullptr || !board->IsWindowVisible())
        return;
    std::unique_ptr<platform::DC> dc = board->GetDC();
    if (!dc)
        return;
    // The sleeps block the calling thread: times 5 gives 4 inversions with 3 pauses, about 300 ms,
    // and times 1 gives none.
    const int n = times - times % 2;
    platform::PenScope inverted(dc.get());
    inverted.SetROP2(platform::R2_NOT);
    for (int i = 0; i < n; ++i) {
        dc->Rectangle(r);
        if (i + 1 < n)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace

void InstallBoardToolHooks()
{
    MarkerDisplayHooks& d = DisplayHooks();
    d.SelectBoardTool = [] { SetBoardToolMode(5000); };
    d.SetFlipToggle = [](int value) { BoardTools().FlipDirectionToggle = value; };
    d.FlashRect = [](const BoardRect& r, int times) { FlashBoardRect(r, times); };
    d.CutPlotOrderView = [] { return MarkerPaint().BoardToolMode == kCutPlotOrderToolMode; };
    d.JumpSelectionToFreePlace = [] { PlaceSelectionIntoFreeArea(); };
}

}  // namespace laymor
