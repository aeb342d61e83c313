#include "laymor/tools/BoardMoves.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "laymor/canvas/BoardSelection.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Flipping.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Placing.h"
#include "laymor/marker/StripeAdjust.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/placement/FitRaster.h"
#include "laymor/placement/Shooting.h"
#include "laymor/tools/BoardRotation.h"
#include "laymor/tools/BoardTools.h"
#include "platform/StateReset.h"
#include "platform/cursor.h"
#include "platform/ui.h"

namespace laymor {

DragGhostState& DragGhost()
{
    static DragGhostState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, DragGhost);

LeverState& Lever()
{
    static LeverState state;
    return state;
}
VELMORA_STATE_STRUCT(Tools, Lever);

namespace {

constexpr double kTol = 0.001;
constexpr double kPi = 3.14159265358979323846;

bool Selected(const PlacedItem& item) { return item.piece != nullptr && (item.flags & ItemSelected); }

template <class F>
void ForSelected(F f)
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        if (Selected(m.Items.items[static_cast<std::size_t>(i)]))
            f(i, m.Items.items[static_cast<std::size_t>(i)]);
}

void RepaintSelected()
{
    ForSelected([](int i, PlacedItem&) { RepaintItem(i); });
}

void ClearLegalIntersection()
{
    ForSelected([](int, PlacedItem& item) { item.flags &= ~ItemLegalIntersection; });
}

void TestSelectedOverlaps(int report)
{
    ForSelected([report](int i, PlacedItem&) { TestItemOverlap(i, report); });
}

int SelectionOverlaps()
{
    int any = 0;
    ForSelected([&any](int, PlacedItem& item) { any |= (item.flags & ItemOverlaps) ? 1 : 0; });
    return any;
}

bool FoldsCompatible(int a, int b)
{
    const auto vertical = [](int f) { return f == DirUp || f == DirDown; };
    const auto horizontal = [](int f) { return f == DirLeft || f == DirRight; };
    return (vertical(a) && vertical(b)) || (horizontal(a) && horizontal(b));
}

bool IsFoldCode(int code) { return code > 0; }

void DrawGhostPolylines(platform::DC& dc, const std::vector<platform::Point>& ghost)
{
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
    penScope.SetROP2(platform::R2_NOT);
    std::vector<platform::Point> run;
    for (const platform::Point& p : ghost) {
        if (p.x == kGhostSeparator && p.y == kGhostSeparator) {
            if (run.size() >= 2)
                dc.Polyline(run);
            run.clear();
        } else {
            run.push_back(p);
        }
    }
}

void DrawGhostOn(platform::Window* window)
{
    DragGhostState& g = DragGhost();
    if (window == nullptr || g.ghost.empty())
        return;
    if (std::unique_ptr<platform::DC> dc = window->GetDC()) {
        DrawGhostPolylines(*dc, g.ghost);
        g.shown = !g.shown;
    }
}

void ShiftGhost(int dx, int dy)
{
    DragGhostState& g = DragGhost();
    for (platform::Point& p : g.ghost)
        if (!(p.x == kGhostSeparator && p.y == kGhostSeparator)) {
            p.x += dx;
            p.y += dy;
        }
    g.box.left += dx;
    g.box.right += dx;
    g.box.top += dy;
    g.box.bottom += dy;
}

// The world limits of the selection's box as pixels the ghost box may not leave.
void SetDragLimits()
{
    const MarkerState& m = Marker();
    DragGhostState& g = DragGhost();
    double xl = 0.0, xr = m.MarkerLength, yb = 0.0, yt = m.MarkerWidth;
    if (g.confined) {
        double l, b, r, t;
        GetSelectionExtents(&l, &b, &r, &t);
        const NestingWindowValues& w = m.NestingWindow;
        if (b >= w.y1)
            yb = w.y1 + kTol;
        else if (t <= w.y0)
            yt = w.y0 - kTol;
        else if (l >= w.x1)
            xl = w.x1 + kTol;
        else if (r <= w.x0)
            xr = w.x0 - kTol;
    }
    platform::Rect& lim = g.limits;
    lim.left = WorldToScreenX(xl);
    if (ScreenToWorldX(lim.left) < xl)
        ++lim.left;
    lim.right = WorldToScreenX(xr);
    if (ScreenToWorldX(lim.right) > xr)
        --lim.right;
    lim.top = WorldToScreenY(yt);
    if (ScreenToWorldY(lim.top) > yt)
        ++lim.top;
    lim.bottom = WorldToScreenY(yb);
    if (ScreenToWorldY(lim.bottom) < yb)
        --lim.bottom;
}

// Hides the selected items from a repaint while `f` runs.
template <class F>
void WithSelectionHidden(F f)
{
    MarkerState& m = Marker();
    std::vector<std::pair<int, PieceRecord*>> hidden;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (Selected(item)) {
            hidden.emplace_back(i, item.piece);
            item.piece = nullptr;
        }
    }
    f();
    for (const auto& [i, piece] : hidden)
        m.Items.items[static_cast<std::size_t>(i)].piece = piece;
}

void AutoScrollDrag(platform::Window* window)
{
    DragGhostState& g = DragGhost();
    const MarkerState& m = Marker();
    const BoardWindowState& b = Board();
    if (!BoardTools().AutoScroll || window == nullptr ||
        !(b.viewY0 < kTol && b.viewY1 > m.MarkerWidth - kTol))
        return;
    const platform::Rect client = window->GetClientRect();
    const int mx = (g.box.right - g.box.left) / 8 + 2;
    const int my = (g.box.bottom - g.box.top) / 8 + 2;
    int shiftX = 0, shiftY = 0;
    const auto scroll = [&](bool vertical, int code, int overshoot, bool several) {
        int total = 0;
        WithSelectionHidden([&] {
            for (;;) {
                const int s = vertical ? ScrollBoardVertically(code, 0) : ScrollBoardHorizontally(code, 0);
                total += s;
                if (!several || s <= 0 || std::abs(total) >= overshoot)
                    break;
            }
            window->UpdateWindow();
        });
        return total;
    };
    if (g.box.left < client.left - mx && g.box.right > client.left + mx)
        shiftX = scroll(false, platform::SB_LINELEFT, client.left - g.box.left, true);
    else if (g.box.right > client.right + mx && g.box.left < client.right - mx)
        shiftX = -scroll(false, platform::SB_LINERIGHT, g.box.right - client.right, false);
    if (g.box.top < client.top - my && g.box.bottom > client.top + my)
        shiftY = scroll(true, platform::SB_LINEUP, client.top - g.box.top, true);
    else if (g.box.bottom > client.bottom + my && g.box.top < client.bottom - my)
        shiftY = -scroll(true, platform::SB_LINEDOWN, g.box.bottom - client.bottom, false);
    if (shiftX == 0 && shiftY == 0)
        return;
    // The content moved by the scrolled pixels: so do the ghost and everything tied to it.
    UpdateBoardTransform(nullptr);
    platform::SetCursorPosition(*window, {g.lastX + shiftX, g.lastY + shiftY});
    ShiftGhost(shiftX, shiftY);
    g.lastX += shiftX;
    g.lastY += shiftY;
    g.pressX += shiftX;
    g.pressY += shiftY;
    SetDragLimits();
}

// The shift that puts a folded item's centre on its fold edge (each axis it is folded on;
// the other axis keeps the given shift).
void FoldEdgeShift(int index, const PlacedItem& item, double* dx, double* dy)
{
    const MarkerState& m = Marker();
    const double cx = (item.minX + item.maxX) / 2.0, cy = (item.minY + item.maxY) / 2.0;
    if (IsFoldedLeft(index))
        *dx = -cx;
    else if (IsFoldedRight(index))
        *dx = m.MarkerLength - cx;
    if (IsFoldedDown(index))
        *dy = -cy;
    else if (IsFoldedUp(index))
        *dy = m.MarkerWidth - cy;
}

void MoveSelectionBy(double dx, double dy)
{
    ForSelected([dx, dy](int i, PlacedItem&) { MoveItem(i, dx, dy); });
}

// The selection shot along an angle from a point, by the plain or the turning shot.
double ShootAlong(double angle, double fromX, double fromY, bool rotating)
{
    if (rotating)
        return ShootSelectedItemsRotating(angle, 0, 0, 0, StripeAdjustOn() ? 4 : 0, 1, nullptr, 1, 1);
    return ShootSelectedItems(WindowShotRequest(angle, fromX, fromY, 1, 0));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Drag

int BeginDragGhost(platform::Window* window)
{
    MarkerState& m = Marker();
    DragGhostState& g = DragGhost();
    g.ghost.clear();
    g.dragFold = 0;
    for (int i = 0; i < m.Items.count; ++i)
        if (Selected(m.Items.items[static_cast<std::size_t>(i)]) && IsCornerFolded(i))
            return 0;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (!Selected(item) || !IsFoldCode(item.foldCode))
            continue;
        if (g.dragFold == 0)
            g.dragFold = item.foldCode;
        else if (item.foldCode != g.dragFold && !FoldsCompatible(item.foldCode, g.dragFold))
            SetItemSelected(i, false);
    }
    UpdateBoardTransform(nullptr);
    bool first = true;
    ScratchPiece scratch;
    for (int i = 0; i < m.Items.count; ++i) {
        if (!Selected(m.Items.items[static_cast<std::size_t>(i)]) || scratch.get() == nullptr ||
            !GetPlacedOutline(scratch.get(), i, 0))
            continue;
        const PieceRecord* outline = scratch.get();
        for (int k = 0; k <= outline->pointCount; ++k) {
            const InterfacePoint& p = outline->points[static_cast<std::size_t>(k % outline->pointCount)];
            const platform::Point px{WorldToScreenX(p.x), WorldToScreenY(p.y)};
            g.ghost.push_back(px);
            if (first) {
                g.box = {px.x, px.y, px.x, px.y};
                first = false;
            }
            g.box.left = std::min(g.box.left, px.x);
            g.box.right = std::max(g.box.right, px.x);
            g.box.top = std::min(g.box.top, px.y);
            g.box.bottom = std::max(g.box.bottom, px.y);
        }
        g.ghost.push_back({kGhostSeparator, kGhostSeparator});
    }
    if (g.ghost.empty())
        return 0;
    // The board shows the marker without the dragged pieces under their ghost.
    if (window != nullptr) {
        const int grow = MarkerPaint().FabricViewMode != 0 ? 2 : 0;
        std::vector<BoardRect> rects;
        ForSelected([&](int i, PlacedItem& item) {
            UpdateItemScreenRect(i);
            BoardRect r = item.boardRect;
            r.left -= grow;
            r.top -= grow;
            r.right += grow;
            r.bottom += grow;
            rects.push_back(r);
        });
        WithSelectionHidden([&] {
            for (const BoardRect& r : rects)
                NoteBoardChanged(r);
            window->UpdateWindow();
        });
    }
    return 1;
}

void DragSelection(platform::Window* window, int x, int y)
{
    DragGhostState& g = DragGhost();
    if (g.ghost.empty()) {
        g.confined = SelectWholeGroups() == 1;
        if (!BeginDragGhost(window))
            return;
        UpdateBoardTransform(nullptr);
        g.startX = ScreenToWorldX(x);
        g.startY = ScreenToWorldY(y);
        g.lastX = g.pressX = x;
        g.lastY = g.pressY = y;
        g.shown = false;
        SetDragLimits();
        DrawGhostOn(window);
        return;
    }
    if (g.shown)
        DrawGhostOn(window);
    int dx = (g.dragFold == DirLeft || g.dragFold == DirRight) ? 0 : x - g.lastX;
    int dy = (g.dragFold == DirUp || g.dragFold == DirDown) ? 0 : y - g.lastY;
    if (g.box.right + dx > g.limits.right)
        dx = g.limits.right - g.box.right;
    if (g.box.left + dx < g.limits.left)
        dx = g.limits.left - g.box.left;
    if (g.box.bottom + dy > g.limits.bottom)
        dy = g.limits.bottom - g.box.bottom;
    if (g.box.top + dy < g.limits.top)
        dy = g.limits.top - g.box.top;
    ShiftGhost(dx, dy);
    g.lastX += dx;
    g.lastY += dy;
    AutoScrollDrag(window);
    DrawGhostOn(window);
}

void EraseDragGhost(platform::Window* window, int freeGhost)
{
    DragGhostState& g = DragGhost();
    if (g.shown)
        DrawGhostOn(window);
    if (freeGhost)
        FreeDragGhost();
}

void FreeDragGhost()
{
    DragGhostState& g = DragGhost();
    g.ghost.clear();
    g.shown = false;
    g.dragFold = 0;
}

void DrawDragGhost(platform::DC& dc) { DrawGhostPolylines(dc, DragGhost().ghost); }

int EndDrag(platform::Window* window, unsigned keys)
{
    MarkerState& m = Marker();
    DragGhostState& g = DragGhost();
    const bool undoTaken = std::exchange(g.placedByDrag, false);
    if (g.ghost.empty()) {
        if (keys & kKeyCtrl) {
            if (!undoTaken)
                PushUndoSnapshot(1);
            SlideUntilFree(WidestSelectedWidth(), 1, (keys & kKeyShift) ? 1 : 0);
            NoteMarkerChanged(kMarkerStatusChanged);
            m.MarkerModified = 1;
        }
        return 0;
    }
    int pastView = 0;
    EraseDragGhost(window, 0);
    if (std::abs(g.lastX - g.pressX) > 2 || std::abs(g.lastY - g.pressY) > 2) {
        UpdateBoardTransform(nullptr);
        const double dx = ScreenToWorldX(g.lastX) - g.startX;
        const double dy = ScreenToWorldY(g.lastY) - g.startY;
        if (!undoTaken)
            PushUndoSnapshot(1);
        std::vector<BoardRect> old;
        ForSelected([&old](int, PlacedItem& item) { old.push_back(item.boardRect); });
        MoveSelectedItems(dx, dy);
        ClearLegalIntersection();
        for (const BoardRect& r : old)
            NoteBoardChanged(r);
        RepaintSelected();
        const BoardWindowState& b = Board();
        // The full-length view (the used length shown) with no zoom behind it.
        if (m.GarmentEdition && b.fitAll && BoardZoom().ZoomHistoryDepth == 0) {
            ForSelected([&](int i, PlacedItem&) {
                if (GetItemRight(i) > b.viewX1 + 1.0)
                    pastView = 1;
            });
        }
    } else {
        RepaintSelected();
    }
    AfterSelectionMoved(pastView, keys);
    if (MarkerPaint().FabricViewMode == FabricViewMatched) {
        // The fabric matched into the moved pieces shows in their other copies too.
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            if (item.piece == nullptr || (item.flags & ItemSelected))
                continue;
            bool moved = false;
            ForSelected([&](int, PlacedItem& s) { moved = moved || s.piece == item.piece; });
            if (moved)
                RepaintItem(i);
        }
    }
    FreeDragGhost();
    m.MarkerModified = 1;
    return 1;
}

void AfterSelectionMoved(int draggedPastView, unsigned keys)
{
    MarkerState& m = Marker();
    BringSelectionIntoMarker(draggedPastView ? 0 : ((keys & (kKeyShift | kKeyCtrl)) ? -1 : 1));
    if (draggedPastView)
        BoardZoomBack(1, 1);
    else
        UpdateItemBundleNumbers();
    bool adjusted = false;
    if (StripeAdjustOn() && m.NestingBusyState == 0 && (m.Stripes.xStep > kTol || m.Stripes.yStep > kTol)) {
        adjusted = AdjustSelectionToStripes() != 0;
        if (adjusted)
            SnapFoldedItems(1);
    }
    if (keys & kKeyCtrl) {
        SlideUntilFree(WidestSelectedWidth(), 1, (keys & kKeyShift) ? 1 : 0);
    } else if (adjusted) {
        TestSelectedOverlaps(0);
    } else if ((m.AutoJump || (keys & kKeyShift)) && SelectedCount() <= 2 && SelectedCount() > 0) {
        RefreshItemScreenRects();
        const double pixel =
            std::max(std::fabs(ScreenToWorldX(1) - ScreenToWorldX(0)), 2.0 * m.FlatteningTolerance);
        if (!ResolveSelectedOverlap(-1, 4, pixel, pixel))
            PlaceSelectionIntoFreeArea();
    }
    if (m.NestingWindow.active) {
        for (int i = 0; i < m.Pieces.count; ++i) {
            PieceRecord* piece = PieceAt(i);
            const int before = piece != nullptr ? piece->placedCount : 0;
            CountPlacedInstances(i);
            if (piece != nullptr && piece->placedCount != before)
                NoteMarkerChanged(kMarkerPieceEntryChanged, i);
        }
    }
    RefreshStatusAndLength();
}

void RestartDrag(platform::Window* window, int x, int y)
{
    FreeDragGhost();
    DragSelection(window, x, y);
}

void ApplyDragWithoutChecks(platform::Window* window, int erase)
{
    DragGhostState& g = DragGhost();
    if (g.ghost.empty())
        return;
    if (erase)
        EraseDragGhost(window, 0);
    UpdateBoardTransform(nullptr);
    const double dx = ScreenToWorldX(g.lastX) - g.startX;
    const double dy = ScreenToWorldY(g.lastY) - g.startY;
    std::vector<BoardRect> old;
    ForSelected([&old](int, PlacedItem& item) { old.push_back(item.boardRect); });
    MoveSelectedItems(dx, dy);
    ClearLegalIntersection();
    for (const BoardRect& r : old)
        NoteBoardChanged(r);
    RepaintSelected();
    g.startX += dx;
    g.startY += dy;
    Marker().MarkerModified = 1;
}

// ---------------------------------------------------------------------------------------
// Clean-up

void BringSelectionIntoMarker(int mode)
{
    const MarkerState& m = Marker();
    double l, b, r, t;
    if (GetSelectionExtents(&l, &b, &r, &t) == 0)
        return;
    double dx = 0.0, dy = 0.0;
    if (l < 0.0)
        dx = -l;
    else if (r >= m.MarkerLength)
        dx = std::max(m.MarkerLength - r, -l);
    if (b < 0.0)
        dy = -b;
    else if (t >= m.MarkerWidth)
        dy = std::max(m.MarkerWidth - t, -b);
    ForSelected([&](int i, PlacedItem& item) {
        double ix = dx, iy = dy;
        FoldEdgeShift(i, item, &ix, &iy);
        if (std::fabs(ix) < 1e-12 && std::fabs(iy) < 1e-12)
            return;
        if (mode != 0)
            NoteBoardChanged(item.boardRect);
        MoveItem(i, ix, iy);
        if (mode != 0)
            RepaintItem(i);
    });
    if (mode != 0)
        TestSelectedOverlaps(mode > 0 ? 1 : 0);
}

void SnapFoldedItems(int repaint)
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        if (item.piece == nullptr || !IsFoldCode(item.foldCode))
            continue;
        double dx = 0.0, dy = 0.0;
        FoldEdgeShift(i, item, &dx, &dy);
        const bool moved = std::fabs(dx) > kTol || std::fabs(dy) > kTol;
        if (repaint && (moved || (item.flags & ItemSelected)))
            NoteBoardChanged(item.boardRect);
        MoveItem(i, dx, dy);
        if (repaint && (moved || (item.flags & ItemSelected))) {
            RepaintItem(i);
            if (item.flags & ItemSelected)
                TestItemOverlap(i, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Scrolling into view

void ScrollToShowExtents(double left, double bottom, double right, double top)
{
    BoardWindowState& b = Board();
    const auto shiftFor = [](double w0, double w1, double e0, double e1) {
        const bool out = e0 < w0 - kTol || e1 > w1 + kTol;
        const bool covers = e0 <= w0 - kTol && e1 >= w1 + kTol;
        if (!out || covers)
            return 0.0;
        const double centre = (e0 + e1) / 2.0;
        const double target = w0 <= e0 ? w0 + 0.75 * (w1 - w0) : w0 + 0.25 * (w1 - w0);
        return centre - target;
    };
    const double sx = shiftFor(b.viewX0, b.viewX1, left, right);
    const double sy = shiftFor(b.viewY0, b.viewY1, bottom, top);
    if (std::fabs(sx) < kTol && std::fabs(sy) < kTol)
        return;
    b.viewX0 += sx;
    b.viewX1 += sx;
    b.viewY0 += sy;
    b.viewY1 += sy;
    UpdateBoardView();
    NoteBoardChanged();
}

void ScrollToShowSelection()
{
    double l, b, r, t;
    if (GetSelectionExtents(&l, &b, &r, &t) > 0)
        ScrollToShowExtents(l, b, r, t);
}

void ScrollToShowItem(int index)
{
    if (index < 0 || ItemAt(index) == nullptr)
        return;
    ScrollToShowExtents(GetItemLeft(index), GetItemBottom(index), GetItemRight(index), GetItemTop(index));
}

// ---------------------------------------------------------------------------------------
// Keyboard placing

int AlignToNeighbour(int* anchor, int direction)
{
    MarkerState& m = Marker();
    if (*anchor >= m.Items.count)
        *anchor = -1;
    if (*anchor >= 0 && (m.Items.items[static_cast<std::size_t>(*anchor)].flags & ItemSelected))
        return 0;
    double l, b, r, t;
    if (GetSelectionExtents(&l, &b, &r, &t) == 0)
        return 0;
    bool haveTarget = false;
    double target = 0.0;
    if (*anchor == -3) {
        const LeverState& lever = Lever();
        UpdateBoardTransform(nullptr);
        target = direction <= 2 ? ScreenToWorldY(lever.endY) : ScreenToWorldX(lever.endX);
        haveTarget = true;
        *anchor = -1;
    } else if (*anchor == -1) {
        double best = 0.0;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            if (item.piece == nullptr || (item.flags & ItemSelected))
                continue;
            const double il = GetItemLeft(i), ib = GetItemBottom(i), ir = GetItemRight(i), it = GetItemTop(i);
            // The gap between the facing edges, and whether the item lies across the
            // selection's range in that direction.
            const bool sideways = direction <= 2;
            const double gap = direction == 1   ? l - ir
                               : direction == 2 ? il - r
                               : direction == 3 ? ib - t
                                                : b - it;
            if (gap < 0.0)
                continue;
            const bool across = sideways ? (ib < t && it > b) : (il < r && ir > l);
            const double distance = across ? gap : gap + m.MarkerLength + m.MarkerWidth;
            if (*anchor < 0 || distance < best) {
                best = distance;
                *anchor = i;
            }
        }
    }
    if (!haveTarget) {
        if (*anchor >= 0) {
            double cx, cy;
            ItemCentre(*anchor, &cx, &cy);
            target = direction <= 2 ? cy : cx;
        } else {
            target = direction <= 2 ? m.MarkerWidth / 2.0 : m.MarkerLength / 2.0;
        }
    }
    double shift = direction <= 2 ? target - (b + t) / 2.0 : target - (l + r) / 2.0;
    const bool fits = direction <= 2 ? (b + shift >= -kTol && t + shift <= m.MarkerWidth + kTol)
                                     : (l + shift >= -kTol && r + shift <= m.MarkerLength + kTol);
    if (!fits)
        return 0;
    if (std::fabs(shift) > kTol) {
        PushUndoSnapshot(1);
        ForSelected([&](int i, PlacedItem& item) {
            if (IsCornerFolded(i))
                return;
            const bool leftRight = item.foldCode == DirLeft || item.foldCode == DirRight;
            const bool upDown = item.foldCode == DirUp || item.foldCode == DirDown;
            if (direction <= 2 && !upDown) {
                NoteBoardChanged(item.boardRect);
                MoveItem(i, 0.0, shift);
                RepaintItem(i);
            } else if (direction > 2 && !leftRight) {
                NoteBoardChanged(item.boardRect);
                MoveItem(i, shift, 0.0);
                RepaintItem(i);
            }
        });
        TestSelectedOverlaps(0);
        UpdateUsedLengthLine(0.0);
    }
    return 1;
}

double WidestSelectedWidth()
{
    double w = 0.0;
    ForSelected([&w](int, PlacedItem& item) { w = std::max(w, item.maxX - item.minX); });
    return 2.0 * w;
}

int SlideUntilFree(double distance, int direction, int markerCentre)
{
    int anchor = markerCentre ? -2 : -1;
    const double step = std::max(distance / 66.0, 0.1);
    AlignToNeighbour(&anchor, direction);
    TestSelectedOverlaps(0);
    double remaining = distance;
    double moved = 0.0;
    const double sign = direction == 2 ? -1.0 : 1.0;
    std::vector<BoardRect> old;
    ForSelected([&old](int, PlacedItem& item) { old.push_back(item.boardRect); });
    while (SelectionOverlaps() && remaining > kTol) {
        remaining -= step;
        MoveSelectionBy(sign * step, 0.0);
        moved += step;
        TestSelectedOverlaps(0);
    }
    if (moved > 0.0)
        for (const BoardRect& r : old)
            NoteBoardChanged(r);
    if (!SelectionOverlaps()) {
        ShootSelectionToSide(direction);
        RepaintSelected();
        return 0;
    }
    MoveSelectionBy(-sign * moved, 0.0);
    RepaintSelected();
    int result = 0;
    ForSelected([&result](int i, PlacedItem&) { result |= TestItemOverlap(i, 0); });
    return result;
}

int AlignAndShootSelection(int direction)
{
    MarkerState& m = Marker();
    if (m.Items.count == 0 || MarkerPaint().BoardToolMode == kCutPlotOrderToolMode)
        return 0;
    PushUndoSnapshot(1);
    int& anchor = BoardTools().AnchorItem;
    AlignToNeighbour(&anchor, direction);
    ShootSelectionToSide(direction);
    m.MarkerModified = 1;
    RefreshStatusAndLength();
    return 1;
}

// ---------------------------------------------------------------------------------------
// Free placing

int TryPlaceInWorkRect(double dx, double dy, double halfWidth, double halfHeight, int noExpand, int* clean)
{
    *clean = 0;
    // The marker as it is before the trials, for each failed trial to start from again; the
    // caller's own step holds the change the trials make.
    const unsigned serial = NextUndoSerial();
    const bool snapshot = PushUndoSnapshot(0) != 0;
    const auto restore = [&] {
        if (snapshot)
            RestoreSnapshotPushedAt(serial);
    };
    bool stopped = false;  // Escape during a search ends the trials
    // One trial: the block placer on the work rectangle shifted into the nesting window.
    const auto place = [&](int strategy, double mx, double my) {
        if (stopped)
            return false;
        int result;
        if (strategy == 0) {
            double x0, y0, x1, y1, cx, cy;
            ClipWorkRectToNestingWindow(&x0, &y0, &x1, &y1, &cx, &cy, 1);
            result = PlaceSelectionInRect(mx, my, x0, y0, x1, y1, 0);
        } else {
            result = PlaceSelectionInRectByStrategy(strategy);
        }
        stopped = result < 0;
        return result > 0;
    };
    bool ok = place(0, dx, dy);
    if (!ok && !stopped) {
        restore();
        if (RotateSelectedItems(kPi, 1, 0, 0)) {
            ok = place(0, dx, dy);
            if (!ok && !stopped) {
                bool upDown = FlipSelectedItems(1, 1, 0, 0) != 0;
                bool leftRight = !upDown && FlipSelectedItems(0, 1, 0, 0) != 0;
                if (upDown || leftRight) {
                    ok = place(0, dx, dy);
                    if (!ok && !stopped && upDown && RotateSelectedItems(-kPi, 1, 0, 0))
                        ok = place(0, dx, dy);
                }
            }
        }
    }
    if (!ok && !stopped && !noExpand && !MarkerCommands().SqueezeDialogSwitch) {
        // The other two strategies on the selection where it stood, then a wider rectangle.
        restore();
        ok = place(-1, 0.0, 0.0) || place(1, 0.0, 0.0);
        if (!ok && halfWidth > kTol && halfHeight > kTol) {
            CZoom& w = WorldWorkRect();
            w.x0 -= halfWidth;
            w.x1 += halfWidth;
            w.y0 -= halfHeight;
            w.y1 += halfHeight;
            ok = place(0, dx, dy);
        }
    }
    if (!ok) {
        restore();
        if (snapshot)
            DropSnapshotsSince(serial);
        return 0;
    }
    if (snapshot)
        DropSnapshotsSince(serial);
    // The block placer takes a place only where the overlap test finds the selection free.
    *clean = 1;
    const CZoom& w = WorldWorkRect();
    RepaintWorldRect(w.x0, w.y0, w.x1, w.y1, 2);
    RepaintWorldRect(w.x0 - dx, w.y0 - dy, w.x1 - dx, w.y1 - dy, 2);
    RepaintSelected();
    return 1;
}

int PlaceSelectionIntoFreeArea()
{
    MarkerState& m = Marker();
    bool folded = false;
    ForSelected([&folded](int, PlacedItem& item) { folded = folded || IsFoldCode(item.foldCode); });
    double l, b, r, t;
    if (folded || GetSelectionExtents(&l, &b, &r, &t) == 0)
        return 0;
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    PushUndoSnapshot(1);
    const double hw = (r - l) / 2.0, hh = (t - b) / 2.0;
    WorldWorkRect() = {l - hw, b - hh, r + hw, t + hh};
    int clean = 0;
    const int ok = TryPlaceInWorkRect(0.0, 0.0, hw, hh, 1, &clean);
    if (ok) {
        const NestingWindowValues saved = m.NestingWindow;
        double nl, nb, nr, nt;
        GetSelectionExtents(&nl, &nb, &nr, &nt);
        m.NestingWindow = {std::min(l, nl), std::max(r, nr), std::min(b, nb), std::max(t, nt), 1};
        if (clean) {
            TestSelectedOverlaps(0);
        } else {
            const double angle = std::atan2((b + t) / 2.0 - (nb + nt) / 2.0, (l + r) / 2.0 - (nl + nr) / 2.0);
            ShootSelectedItems(WindowShotRequest(angle, (nl + nr) / 2.0, (nb + nt) / 2.0, 1, 0));
        }
        RepaintWorldRect(m.NestingWindow.x0, m.NestingWindow.y0, m.NestingWindow.x1, m.NestingWindow.y1, 2);
        m.NestingWindow = saved;
    }
    UpdateUsedLengthLine(0.0);
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    return ok;
}

// ---------------------------------------------------------------------------------------
// Lever

int BeginLever(int item, int x, int y)
{
    FreeDragGhost();
    const PlacedItem* it = ItemAt(item);
    if (it == nullptr || it->piece == nullptr || !(it->flags & ItemSelected))
        return 0;
    LeverState& lever = Lever();
    lever.pivot = item;
    UpdateBoardTransform(nullptr);
    lever.startX = ScreenToWorldX(x);
    lever.startY = ScreenToWorldY(y);
    lever.endX = x;
    lever.endY = y;
    lever.shown = false;
    lever.dropFlag = false;
    SelectWholeGroups();
    return SelectedCount();
}

void DrawLeverLine(platform::Window* window)
{
    LeverState& lever = Lever();
    if (window == nullptr)
        return;
    std::unique_ptr<platform::DC> dc = window->GetDC();
    if (!dc)
        return;
    UpdateBoardTransform(nullptr);
    platform::PenScope penScope(dc.get(), platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
    penScope.SetROP2(platform::R2_NOT);
    dc->Polyline({{WorldToScreenX(lever.startX), WorldToScreenY(lever.startY)}, {lever.endX, lever.endY}});
    lever.shown = !lever.shown;
}

void MoveLever(platform::Window* window, int x, int y)
{
    LeverState& lever = Lever();
    if (lever.shown)
        DrawLeverLine(window);
    lever.endX = x;
    lever.endY = y;
    DrawLeverLine(window);
}

int PieceLeverMode(int item)
{
    const PlacedItem* it = ItemAt(item);
    if (it == nullptr || it->piece == nullptr)
        return 0;
    const PieceRecord* piece = it->piece;
    if (piece->rotationAllowance >= 3)
        return 4;
    const bool flip =
        BoardTools().DisableManualFlip ? piece->flipAllowance != 0 : HasFlipOrOpposite(piece) != 0;
    const bool half = HasTurnedPlacements(piece) != 0;
    return (flip ? 2 : 0) + (half ? 1 : 0);
}

int CombineLeverModes(int a, int b)
{
    if (a == b)
        return a;
    const int hi = std::max(a, b), lo = std::min(a, b);
    if (hi < 3 || lo < 1)
        return 0;
    if (hi == 3)
        return lo;
    return lo % 2;
}

int LeverClickMode()
{
    int mode = -1;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count && mode != 0; ++i) {
        if (!Selected(m.Items.items[static_cast<std::size_t>(i)]))
            continue;
        const int own = PieceLeverMode(i);
        mode = mode < 0 ? own : CombineLeverModes(mode, own);
    }
    return std::max(mode, 0);
}

namespace {

int LeverClick()
{
    MarkerState& m = Marker();
    const int mode = LeverClickMode();
    ClearLegalIntersection();
    switch (mode) {
    case 4: return TurnSelection(kPi / 2.0, 1, 0);
    case 2: return FlipSelection(1, 1, 0);
    case 1: return TurnSelection(kPi, 1, 0);
    case 3: {
        BoardToolState& tools = BoardTools();
        const int limit = m.LimitRotation;
        m.LimitRotation = 1;
        int done = FlipSelectedItems(tools.FlipDirectionToggle ? 1 : 0, 1, 1, 0);
        if (!done)
            done = RotateSelectedItems(kPi, 1, 1, 0);
        if (!done)
            done = FlipSelectedItems(tools.FlipDirectionToggle ? 0 : 1, 1, 1, 0);
        tools.FlipDirectionToggle = tools.FlipDirectionToggle ? 0 : 1;
        m.LimitRotation = limit;
        if (!done && !limit)
            done = RotateSelectedItems(kPi, 0, 1, 0);
        if (!done)
            if (const int refused = RefusedFlipItem(tools.FlipDirectionToggle ? 0 : 1); refused >= 0)
                SayOrderRefused(refused, 1);
        return done;
    }
    default:
        // A piece that may neither turn nor flip is said; pieces whose ways differ are not.
        for (int i = 0; i < m.Items.count; ++i)
            if (Selected(m.Items.items[static_cast<std::size_t>(i)]) && PieceLeverMode(i) == 0) {
                SayOrderRefused(i, 0);
                break;
            }
        return 0;
    }
}

int LeverDrag(unsigned keys)
{
    MarkerState& m = Marker();
    LeverState& lever = Lever();
    if (ItemAt(lever.pivot) == nullptr)
        return 0;
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    const NestingWindowValues saved = m.NestingWindow;
    const int side = GetItemOutsideSide(lever.pivot);
    const bool inside = side == 0;
    if (side != 0) {
        NestingWindowValues strip{0.0, m.MarkerLength, 0.0, m.MarkerWidth, 1};
        switch (side) {
        case 1: strip.x1 = saved.x0 - kTol; break;
        case 3: strip.x0 = saved.x1 + kTol; break;
        case 2: strip.y1 = saved.y0 - kTol; break;
        default: strip.y0 = saved.y1 + kTol; break;
        }
        m.NestingWindow = strip;
    }
    UpdateBoardTransform(nullptr);
    double tx = ScreenToWorldX(lever.endX), ty = ScreenToWorldY(lever.endY);
    double result = 0.0;
    const int mode = BoardTools().ShootMode;
    if (mode == ShootIntoHole) {
        ClearLegalIntersection();
        int fold = 0;
        bool mixed = false;
        ForSelected([&](int, PlacedItem& item) {
            if (!IsFoldCode(item.foldCode))
                return;
            if (item.foldCode == DirLeft || item.foldCode == DirRight)
                ty = lever.startY;
            else if (item.foldCode == DirUp || item.foldCode == DirDown)
                tx = lever.startX;
            if (fold == 0)
                fold = item.foldCode;
            else if (fold != item.foldCode)
                mixed = true;
        });
        if (mixed) {
            m.NestingWindow = saved;
            CallDisplay(DisplayHooks().ShowWaitCursor, false);
            return 0;
        }
        if (fold != 0) {
            ShootSelectionToSide(fold == DirRight ? 2 : fold == DirLeft ? 1 : fold == DirUp ? 3 : 4);
            result = 1.0;
        } else {
            double l, b, r, t;
            GetSelectionExtents(&l, &b, &r, &t);
            double w = r - l, h = t - b;
            int first = -1;
            ForSelected([&first](int i, PlacedItem&) {
                if (first < 0)
                    first = i;
            });
            if (first >= 0 && ItemAt(first)->piece->rotationAllowance > 2) {
                w = h = std::max(w, h);
            } else {
                w = std::max(w, h / 2.0);
                h = std::max(h, w / 2.0);
            }
            WorldWorkRect() = {tx - w, ty - h, tx + w, ty + h};
            int clean = 0;
            const int placed =
                TryPlaceInWorkRect(tx - (l + r) / 2.0, ty - (b + t) / 2.0, w / 2.0, h / 2.0, 1, &clean);
            const double angle = std::atan2(ty - lever.startY, tx - lever.startX);
            result = ShootAlong(angle, lever.startX, lever.startY, !StripeAdjustOn());
            if (keys & kKeyCtrl) {
                const int towards = tx > lever.startX ? 2 : 1;
                if (!placed) {
                    int anchor = -3;
                    AlignToNeighbour(&anchor, towards);
                    ShootSelectionToSide(towards);
                } else {
                    SlideUntilFree(2.0 * w, towards, (keys & kKeyShift) ? 1 : 0);
                }
            }
            if (StripeAdjustOn() && inside) {
                // An adjustment onto the stripes that makes the pieces overlap is taken back.
                const unsigned serial = NextUndoSerial();
                if (PushUndoSnapshot(0)) {
                    AdjustSelectionToStripes();
                    if (SelectionOverlaps())
                        RestoreSnapshotPushedAt(serial);
                    DropSnapshotsSince(serial);
                }
            }
        }
    } else {
        const double angle = std::atan2(ty - lever.startY, tx - lever.startX);
        const bool rotating = !StripeAdjustOn() && SelectedCount() == 1 && mode == ShootWithRotation;
        result = ShootAlong(angle, lever.startX, lever.startY, rotating);
        if (StripeAdjustOn() && inside)
            AdjustSelectionToStripes();
    }
    if (inside)
        RefreshStatusAndLength();
    else
        RepaintSelected();
    m.NestingWindow = saved;
    if (result > -kTol)
        UpdateItemBundleNumbers();
    CallDisplay(DisplayHooks().ShowWaitCursor, false);
    return 1;
}

}  // namespace

int DropLever(platform::Window* window, unsigned keys, int clickAllowed)
{
    LeverState& lever = Lever();
    const int pushed = PushUndoSnapshot(1);
    RefreshItemScreenRects();
    if (lever.shown)
        DrawLeverLine(window);
    UpdateBoardTransform(nullptr);
    const int sx = WorldToScreenX(lever.startX), sy = WorldToScreenY(lever.startY);
    int done = 0;
    if (std::abs(lever.endX - sx) <= 5 && std::abs(lever.endY - sy) <= 5) {
        if (clickAllowed)
            done = LeverClick();
    } else {
        done = LeverDrag(keys);
    }
    // A lever that moved nothing (a click on a piece that may neither turn nor flip, a shot
    // that cannot go) leaves no step.
    DropStepIfUnchanged(pushed);
    if (done)
        Marker().MarkerModified = 1;
    return done;
}

}  // namespace laymor
