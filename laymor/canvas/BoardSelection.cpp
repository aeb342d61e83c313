/*
 * Picks placed items on the board by pixel, by whole group or by rubber band. The selection itself
 * is the ItemSelected bit in each item's flags, and changes to it go through SetSelected, which
 * has the item repainted when the bit flips. The shared state holds only the band and a reusable
 * list for the hit test. A band runs from BeginRubberBand through TrackRubberBand to
 * SelectInRubberBand; bandShown tells whether its outline is on the screen, where drawing the same
 * outline again removes it.
 */
#include "laymor/canvas/BoardSelection.h"

#include <algorithm>
#include <cmath>

#include "laymor/canvas/BoardHitIndex.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/OutlineGeometry.h"
#include "platform/StateReset.h"
#include "platform/ui.h"

namespace laymor {

BoardSelectionState& BoardSelection()
{
    static BoardSelectionState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, BoardSelection);

namespace {

void Repaint(int index)
{
    if (const PlacedItem* item = ItemAt(index))
        NoteBoardChanged(item->boardRect);
}

// Does nothing for an index without an item or when the bit already stands as asked, so loops may
// call it for every item without needless repainting.
void SetSelected(int index, bool on)
{
    PlacedItem* item = ItemAt(index);
    if (item == nullptr || ((item->flags & ItemSelected) != 0) == on)
        return;
    item->flags = on ? (item->flags | ItemSelected) : (item->flags & ~ItemSelected);
    Repaint(index);
}

template <class Edges>
int Extents(double* left, double* bottom, double* right, double* top, Edges edges)
{
    *left = *bottom = *right = *top = 0.0;
    int n = 0;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece == nullptr || !(item.flags & ItemSelected))
            continue;
        double l, b, r, t;
        edges(i, &l, &b, &r, &t);
        // The first selected item sets all four values. Starting the minimum from the zeros above
        // would give a selection lying from 5 to 9 a left edge of 0.
        if (n++ == 0) {
            *left = l;
            *bottom = b;
            *right = r;
            *top = t;
        } else {
            *left = std::min(*left, l);
            *bottom = std::min(*bottom, b);
            *right = std::max(*right, r);
            *top = std::max(*top, t);
        }
    }
    return n;
}

}  // namespace

// A band dragged leftwards or upwards has its second corner before its first; the comparisons and
// drawing here need them in order.
platform::Rect NormalisedRect(platform::Rect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

namespace {

// Removes the outline by drawing it once more, so RubberBandRect must still be the rectangle last
// drawn.
void EraseBand()
{
    BoardSelectionState& s = BoardSelection();
    if (!s.bandShown || Board().board == nullptr)
        return;
    if (std::unique_ptr<platform::DC> dc = Board().board->GetDC())
        DrawDottedXorRect(*dc, s.RubberBandRect);
    s.bandShown = false;
}

}  // namespace

int HitTestPlacedItem(int x, int y)
{
    const MarkerState& m = Marker();
    if (m.Items.count <= 0)
        return -1;
    const double wx = ScreenToWorldX(x), wy = ScreenToWorldY(y);
    // Holds the outline of one candidate at a time. Past the null check the loop must not return
    // early, since the piece is released only after it.
    PieceRecord* scratch = AllocScratchPiece();
    if (scratch == nullptr)
        return -1;
    int best = -1;
    double bestArea = 0.0;
    // Only the items whose rectangle holds the pixel, in table order, as a scan would meet them.
    std::vector<int>& found = BoardSelection().found;
    ItemsWithRectAt(x, y, found);
    for (const int i : found) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece == nullptr)
            continue;
        const double area = std::fabs(item.piece->area);
        // Compared before the outline is fetched, so a candidate that cannot win costs little.
        // With hits of area 40, 12 and 12, the first 12 replaces the 40 and the second is skipped.
        if (best >= 0 && area >= bestArea)
            continue;  // of equal areas the first
        if (!GetPlacedOutline(scratch, i, 0))
            continue;
        // Either mark, on the item or on its piece, makes it a block, which is tested by its
        // outline without regard to holes.
        const bool block = (item.flags & ItemIsBlock) || item.piece->isBlock;
        const int in =
            block ? PointInPieceOutline(scratch, wx, wy) : PointInPieceWithHoles(scratch, wx, wy, i);
        if (in) {
            best = i;
            bestArea = area;
        }
    }
    ReleaseScratchPiece();
    return best;
}

int GetSelectionExtents(double* left, double* bottom, double* right, double* top)
{
    return Extents(left, bottom, right, top, [](int i, double* l, double* b, double* r, double* t) {
        *l = GetItemLeft(i);
        *b = GetItemBottom(i);
        *r = GetItemRight(i);
        *t = GetItemTop(i);
    });
}

// Works in three steps: complete the groups of selected items, else reduce the selection to one
// side, else compare the pieces brought in with the number still to place.
int SelectWholeGroups()
{
    MarkerState& m = Marker();
    bool grouped = false;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        // Negative fold codes name groups, and items with the same code belong together; zero and
        // above are ungrouped.
        if (item.piece == nullptr || !(item.flags & ItemSelected) || item.foldCode >= 0)
            continue;
        grouped = true;
        for (int k = 0; k < m.Items.count; ++k)
            if (m.Items.items[static_cast<std::size_t>(k)].foldCode == item.foldCode)
                SetSelected(k, true);
    }
    // One selected group member is enough to end here, even if its group was already whole, and
    // the side and count checks are then skipped.
    if (grouped)
        return -1;
    int side = -1;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!(m.Items.items[static_cast<std::size_t>(i)].flags & ItemSelected))
            continue;
        const int s = GetItemOutsideSide(i);
        // The first selected item settles the side; later ones on another side are dropped.
        if (side < 0)
            side = s;
        else if (s != side)
            SetSelected(i, false);
    }
    if (side <= 0)
        return 0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece == nullptr || !(item.flags & ItemSelected))
            continue;
        // Each piece is checked once, at its first selected item.
        bool first = true;
        for (int k = 0; k < i && first; ++k) {
            const PlacedItem& other = m.Items.items[static_cast<std::size_t>(k)];
            first = !(other.piece == item.piece && (other.flags & ItemSelected));
        }
        if (!first)
            continue;
        int outside = 0;
        for (int k = 0; k < m.Items.count; ++k) {
            const PlacedItem& other = m.Items.items[static_cast<std::size_t>(k)];
            if (other.piece == item.piece && (other.flags & ItemSelected) && GetItemOutsideSide(k) != 0)
                ++outside;
        }
        // Each item counts once per fabric layer: 2 items outside on 3 layers need 6, so a
        // remaining count of 5 returns 1.
        if (GetRemainingCount(item.piece) < outside * m.FabricLayers)
            return 1;
    }
    return 0;
}

void DrawDottedXorRect(platform::DC& dc, const platform::Rect& r)
{
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_DOT, 1, platform::RGB(0, 0, 0)});
    // R2_NOT inverts whatever is on the screen and ignores the pen's colour, which is why a second
    // identical drawing restores it.
    penScope.SetROP2(platform::R2_NOT);
    const platform::Rect n = NormalisedRect(r);
    dc.Polyline(
        {{n.left, n.top}, {n.right, n.top}, {n.right, n.bottom}, {n.left, n.bottom}, {n.left, n.top}});
}

// Nothing is drawn yet, so the first tracking call has no old outline to remove.
void BeginRubberBand(int x, int y)
{
    BoardSelectionState& s = BoardSelection();
    s.RubberBandRect = {x, y, x, y};
    s.bandShown = false;
}

void TrackRubberBand(platform::Window* window, int x, int y)
{
    BoardSelectionState& s = BoardSelection();
    std::unique_ptr<platform::DC> dc = window != nullptr ? window->GetDC() : nullptr;
    // The old outline has to go before the corner moves, as only the same rectangle inverts back.
    if (dc && s.bandShown)
        DrawDottedXorRect(*dc, s.RubberBandRect);
    s.RubberBandRect.right = x;
    s.RubberBandRect.bottom = y;
    if (dc) {
        DrawDottedXorRect(*dc, s.RubberBandRect);
        s.bandShown = true;
    }
}

// Replaces the selection: items the band misses are deselected.
void SelectInRubberBand()
{
    EraseBand();
    const platform::Rect band = NormalisedRect(BoardSelection().RubberBandRect);
    const MarkerState& m = Marker();
    int side = -1;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        const int w = item.boardRect.right - item.boardRect.left,
                  h = item.boardRect.bottom - item.boardRect.top;
        // A quarter is cut from each edge: an item from 100 to 180 has its middle from 120 to 160,
        // so a band ending at 110 misses it.
        const platform::Rect middle{item.boardRect.left + w / 4, item.boardRect.top + h / 4,
                                    item.boardRect.right - w / 4, item.boardRect.bottom - h / 4};
        const bool meets = item.piece != nullptr && middle.left <= band.right && band.left <= middle.right &&
                           middle.top <= band.bottom && band.top <= middle.bottom;
        bool on = false;
        if (meets) {
            const int s = GetItemOutsideSide(i);
            // The first item met, in table order, fixes the side, and items met on other sides
            // stay unselected.
            if (side < 0)
                side = s;
            on = s == side;
        }
        SetSelected(i, on);
    }
}

}  // namespace laymor
