/*
 * Changes the visible marker window and remembers earlier views so that the user can go back. A
 * rubber band pushes the present view before replacing it, ZoomAll starts the history anew, and
 * BoardZoomBack takes the last view off or resets to the whole marker. Each writes the edges into
 * the board's shared state and then calls UpdateBoardView, which may adjust them to the board's
 * shape.
 */
#include "laymor/canvas/BoardZoom.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "laymor/canvas/BoardSelection.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/MarkerState.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace laymor {

BoardZoomState& BoardZoom()
{
    static BoardZoomState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, BoardZoom);

void CZoomArray::Push(const CZoom& view)
{
    // The depth lives in the shared zoom state, not in this class, and is the index of the next
    // free entry.
    int& depth = BoardZoom().ZoomHistoryDepth;
    if (depth < kZoomHistorySize) {
        m_views[static_cast<std::size_t>(depth)] = view;
        return;
    }
    // With ten views stored, entry 1 goes, entries 2 to 9 move down and the new view becomes entry
    // 9. The depth drops to 9 here and the caller's increment makes it 10 again; entry 0 survives.
    m_views.erase(m_views.begin() + 1);
    --depth;
    m_views.push_back(view);
}

// A step back with an empty history keeps the present view, but still refreshes it and returns 1.
int BoardZoomBack(int reset, int now)
{
    BoardWindowState& b = Board();
    BoardZoomState& z = BoardZoom();
    const MarkerState& m = Marker();
    if (reset) {
        b.viewX0 = b.viewY0 = 0.0;
        b.viewX1 = m.MarkerLength;
        b.viewY1 = m.MarkerWidth;
        z.ZoomHistoryDepth = 0;
        if (!IsMarkerDefined())
            return 0;
    } else {
        --z.ZoomHistoryDepth;
        if (z.ZoomHistoryDepth >= 0) {
            const CZoom& v = z.ZoomHistory.At(z.ZoomHistoryDepth);
            b.viewX0 = v.x0;
            b.viewY0 = v.y0;
            b.viewX1 = v.x1;
            b.viewY1 = v.y1;
        } else {
            // Put back to zero, since a negative depth would be used as an index by the next Push.
            z.ZoomHistoryDepth = 0;
        }
    }
    UpdateBoardView();
    if (reset)
        ScrollBoardHorizontally(platform::SB_LEFT, 0);
    UpdateUsedLengthLine(0.0);
    if (now && b.board != nullptr) {
        b.board->Invalidate(true);
        b.board->UpdateWindow();
    }
    return 1;
}

namespace {

void ShowNow(platform::Window* window)
{
    UpdateBoardView();
    UpdateUsedLengthLine(0.0);
    if (window != nullptr) {
        window->Invalidate(true);
        window->UpdateWindow();
    }
}

}  // namespace

void ZoomAll(platform::Window* window)
{
    const MarkerState& m = Marker();
    if (m.Items.count <= 0)
        return;
    BoardWindowState& b = Board();
    BoardZoomState& z = BoardZoom();
    // Has to be set before ShowNow, because UpdateBoardView reads it when it fits the proportions.
    b.fitAll = 1;
    z.ZoomHistory.At(0) = CZoom(0, 0, m.MarkerLength, m.MarkerWidth);
    // Depth 1 makes the next step back show the whole marker.
    z.ZoomHistoryDepth = 1;
    double right = 0.0;
    for (int i = 0; i < m.Items.count; ++i)
        if (m.Items.items[static_cast<std::size_t>(i)].piece != nullptr && GetItemOutsideSide(i) == 0)
            right = std::max(right, GetItemRight(i));
    b.viewX0 = 0.0;
    // A rightmost edge at 240 gives a view to 241; UpdateBoardView cuts this at the marker's end.
    b.viewX1 = right + 1.0;
    b.viewY0 = 0.0;
    b.viewY1 = m.MarkerWidth;
    ShowNow(window);
}

void ZoomToRubberBand(platform::Window* window, int x, int y)
{
    BoardSelectionState& s = BoardSelection();
    s.RubberBandRect.right = x;
    s.RubberBandRect.bottom = y;
    if (s.bandShown && window != nullptr)
        if (std::unique_ptr<platform::DC> dc = window->GetDC())
            DrawDottedXorRect(*dc, s.RubberBandRect);
    s.bandShown = false;
    platform::Rect r = s.RubberBandRect;
    // The size is tested by absolute value because the band may be drawn in any direction: 3 by
    // 200 pixels is refused, 4 by 4 accepted.
    if (std::abs(r.right - r.left) <= 3 || std::abs(r.bottom - r.top) <= 3)
        return;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    BoardWindowState& b = Board();
    BoardZoomState& z = BoardZoom();
    // Brings the stored edges and the transform up to date, as the first are pushed and the second
    // converts the band's pixels.
    UpdateBoardTransform(nullptr);
    z.ZoomHistory.Push(CZoom(b.viewX0, b.viewY0, b.viewX1, b.viewY1));
    ++z.ZoomHistoryDepth;
    b.viewX0 = ScreenToWorldX(r.left);
    // Screen y grows downwards, so the lower pixel edge gives the smaller marker y.
    b.viewY0 = ScreenToWorldY(r.bottom);
    b.viewX1 = ScreenToWorldX(r.right);
    b.viewY1 = ScreenToWorldY(r.top);
    ShowNow(window);
}

}  // namespace laymor
