/*
 * Lays out the marker's windows, with the piece bar on top, the spread of pieces below it and the
 * board at the bottom, and runs the spread and board windows. LayoutMarkerWindows splits the
 * height by SpreadShare, which ComputeSpreadShare finds by trial and a drag can change.
 * ArrangeSpreadPieces gives the spread pieces their offsets; painting, hit testing and scrolling
 * combine these with the scroll and leave the pieces' own coordinates alone. This work runs under
 * a temporary board transform set by SetSpreadView, so the board needs its final size before the
 * spread is arranged.
 */
#include "laymor/shell/MainFrame.h"
#include "laymor/tools/MeasureMarks.h"
#include "laymor/shell/WindowLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/canvas/BoardZoom.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placement.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/shell/BoardMouse.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/shell/ZoomView.h"
#include "platform/windowclass.h"
#include "platform/StateReset.h"

namespace laymor {

WindowLayoutState& WindowLayout()
{
    static WindowLayoutState state;
    return state;
}
VELMORA_STATE_STRUCT(Shell, WindowLayout);

namespace {

constexpr double kTol = 0.001;
// The spread draws outlines, internals and notches whatever the board shows.
constexpr std::int32_t kSpreadShowMode = 0xB4E007;

bool SpreadExists() { return ClassicLayer().SpreadWindow != nullptr; }
bool SpreadVisible() { return SpreadExists() && ClassicLayer().SpreadShown; }

// Offsets are kept by piece index and the list grows to the piece count on demand. A returned
// reference is good only until a later call makes the list grow.
WorldSize& OffsetOf(int index)
{
    std::vector<WorldSize>& offsets = WindowLayout().SpreadOffsets;
    if (offsets.size() < static_cast<std::size_t>(Marker().Pieces.count))
        offsets.resize(static_cast<std::size_t>(Marker().Pieces.count));
    return offsets[static_cast<std::size_t>(index)];
}

void Bounds(const PieceRecord* piece, double* x0, double* y0, double* x1, double* y1)
{
    GetPieceBounds(piece, x0, y0, x1, y1);
}

// The world rectangle of a pixel rectangle under the current transform.
void WorldRect(const platform::Rect& r, double* x0, double* y0, double* x1, double* y1)
{
    *x0 = ScreenToWorldX(r.left);
    *x1 = ScreenToWorldX(r.right);
    *y0 = ScreenToWorldY(r.bottom);
    *y1 = ScreenToWorldY(r.top);
}

// The world size of n pixels along x and along y.
WorldSize PixelsInWorld(int n)
{
    return {std::fabs(ScreenToWorldX(n) - ScreenToWorldX(0)),
            std::fabs(ScreenToWorldY(0) - ScreenToWorldY(n))};
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The piece's pixel rectangle where the spread shows it (in the spread view).
platform::Rect ShownRect(int index)
{
    const PieceRecord* piece = PieceAt(index);
    double x0, y0, x1, y1;
    Bounds(piece, &x0, &y0, &x1, &y1);
    const WorldSize off = OffsetOf(index);
    const WorldSize scroll = WindowLayout().SpreadScroll;
    // Scrolling right moves the pieces left, so x loses the scroll; scrolling down moves them up,
    // and as world y grows upwards, y gains it. The rectangle's top comes from y1 for the same
    // reason.
    return {WorldToScreenX(x0 + off.x - scroll.x), WorldToScreenY(y1 + off.y + scroll.y),
            WorldToScreenX(x1 + off.x - scroll.x), WorldToScreenY(y0 + off.y + scroll.y)};
}

// Holds the spread view for a block and gives the board its view back on every way out, such as
// the break in ComputeSpreadShare. Scopes must not be nested: there is one set of saved values,
// and an inner scope would save the spread view over the board's.
class SpreadViewScope {
public:
    explicit SpreadViewScope(const platform::Rect* viewport = nullptr) { SetSpreadView(1, viewport); }
    ~SpreadViewScope() { SetSpreadView(0, nullptr); }
    SpreadViewScope(const SpreadViewScope&) = delete;
    SpreadViewScope& operator=(const SpreadViewScope&) = delete;
};

platform::Rect SpreadClient()
{
    return SpreadExists() ? ClassicLayer().SpreadWindow->GetClientRect() : platform::Rect{};
}

// The board as the spread view scales it: below the spread in the view.
platform::Rect BoardRectInView()
{
    platform::Window* board = ClassicLayer().BoardWindow;
    return board != nullptr ? board->GetClientRect() : platform::Rect{};
}

// The bar runs from 0 to 100 whatever the range, so the position is a percentage: scroll 50 of
// range 200 gives 25. A range of about zero sets the maximum to 0 as well.
void SetScrollBarFor(bool vertical, double scroll, double range)
{
    if (!SpreadExists())
        return;
    if (range < kTol)
        ClassicLayer().SpreadWindow->SetScrollBar(vertical, 0, 0);
    else
        ClassicLayer().SpreadWindow->SetScrollBar(vertical, 100, Round(scroll * 100.0 / range));
}

void PaintSpread(platform::DC& dc, const platform::Rect& paint)
{
    WindowLayoutState& l = WindowLayout();
    SpreadViewScope view(nullptr);
    const platform::Rect client = SpreadClient();
    const platform::Color background = GetDrawColor(ColorSpreadBackground);
    double wx0, wy0, wx1, wy1;
    WorldRect(client, &wx0, &wy0, &wx1, &wy1);
    const double visibleWidth = wx1 - wx0;
    // When the pieces take less than 80% of the visible width and nothing scrolls vertically, the
    // rest on the right gets the button face colour. With 100 visible, an extent of 60 leaves the
    // part beyond 60 in that colour; an extent of 85 does not.
    if (l.SpreadExtent.x >= kTol && l.SpreadExtent.x < 0.8 * visibleWidth && l.SpreadScrollRange.y < kTol) {
        const int right = WorldToScreenX(wx0 + l.SpreadExtent.x);
        const platform::Color workspace = platform::GetSysColor(platform::COLOR_BTNFACE);
        dc.FillRect({paint.left, paint.top, std::min(right, paint.right), paint.bottom}, background);
        if (right < paint.right)
            dc.FillRect({std::max(right, paint.left), paint.top, paint.right, paint.bottom},
                        workspace != background ? workspace : background);
    } else {
        dc.FillRect(paint, background);
    }
    MarkerState& m = Marker();
    // The flags are shared with the board, so they are swapped for the loop and put back after it.
    // A return from inside the loop would leave the board with the spread's flags.
    const std::int32_t oldShow = std::exchange(m.MarkerDisplayFlags, kSpreadShowMode);
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* piece = PieceAt(i);
        if (!IsSpreadPiece(piece))
            continue;
        const platform::Rect r = ShownRect(i);
        if (r.right < paint.left || r.left > paint.right || r.bottom < paint.top || r.top > paint.bottom)
            continue;
        // The piece is moved in a scratch copy, so the marker's own record keeps its place. Once
        // obtained, the copy has to reach ReleaseScratchPiece at the end of the pass, so nothing
        // in between may skip ahead.
        PieceRecord* copy = AllocScratchPiece();
        if (copy == nullptr)
            continue;
        CopyPieceRecord(copy, piece);
        const WorldSize off = OffsetOf(i);
        PlacementTransform move;
        move.dx = off.x - l.SpreadScroll.x;
        move.dy = off.y + l.SpreadScroll.y;
        TransformPieceRecord(copy, &move, 1);
        platform::Color outline = GetSizeColor(GetPieceSizeName(piece).c_str());
        const int remaining = GetRemainingCount(piece);
        if (remaining > 0) {
            std::vector<platform::Point> pts;
            for (int k = 0; k < copy->pointCount; ++k)
                pts.push_back({WorldToScreenX(copy->Points()[k].x), WorldToScreenY(copy->Points()[k].y)});
            platform::PenScope penScope(&dc, platform::Pen{platform::PS_NULL, 0, 0});
            penScope.SelectBrush(piece->selected
                                     ? platform::Brush{platform::BS_HATCHED, outline, platform::HS_FDIAGONAL}
                                     : platform::Brush{platform::BS_SOLID, outline, 0});
            if (pts.size() >= 3)
                dc.Polygon(pts);
            outline = GetDrawColor(ColorFilledContours);
        }
        // An outline in the background colour would not show, so it takes the inverted colour: on
        // white, 0xFFFFFF, it becomes 0x000000. The label uses the same colour.
        if (outline == background)
            outline =
                (~background & 0xFFFFFFu) != background ? (~background & 0xFFFFFFu) : platform::RGB(0, 0, 0);
        {
            // Without a filling there is no hatching to show the selection, so a dashed outline
            // does it.
            platform::PenScope penScope(
                &dc, platform::Pen{piece->selected && remaining <= 0 ? platform::PS_DASH : platform::PS_SOLID,
                                   1, outline});
            DrawPieceContours(dc, copy, nullptr, 1, outline, 0);
        }
        // With a single size in the style the size name would tell nothing, so the piece name is
        // used. Size M with 3 remaining reads "M 3". IsSpreadPiece has already checked the style
        // index.
        std::string label = Marker().Styles.styles[static_cast<std::size_t>(piece->styleIndex)].sizeCount > 1
                                ? GetPieceSizeName(piece)
                                : GetPieceName(piece);
        if (remaining > 0)
            label += " " + std::to_string(remaining);
        const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
        const platform::Color oldText = dc.SetTextColor(outline);
        const int oldAlign = dc.SetTextAlign(platform::TA_CENTER | platform::TA_BASELINE);
        dc.TextOut({WorldToScreenX(copy->labelX + move.dx), WorldToScreenY(copy->labelY + move.dy)}, label);
        dc.SetTextAlign(oldAlign);
        dc.SetTextColor(oldText);
        dc.SetBkMode(oldMode);
        ReleaseScratchPiece();
    }
    m.MarkerDisplayFlags = oldShow;
}

// One line step is 2% of the range but at least 1 world unit: range 200 gives 4, range 20 gives 1.
double StepOf(double range) { return std::max(range * 0.02, 1.0); }

class SpreadWindowImpl : public ClassicWindow {
public:
    SpreadWindowImpl() : ClassicWindow("spread_menu") {}
    bool TakesRightDoubleClicks() const override { return true; }
    void OnPaint(platform::DC& dc) override
    {
        const platform::Rect* clip = dc.GetClipRect();
        PaintSpread(dc, clip != nullptr ? *clip : GetClientRect());
    }
    void OnScroll(bool vertical, int code, int pos) override
    {
        WindowLayoutState& l = WindowLayout();
        const double range = vertical ? l.SpreadScrollRange.y : l.SpreadScrollRange.x;
        if (range < kTol)
            return;
        double& scroll = vertical ? l.SpreadScroll.y : l.SpreadScroll.x;
        const double step = StepOf(range);
        double next = scroll;
        switch (code) {
        case platform::SB_LINEUP: next -= step; break;
        case platform::SB_LINEDOWN: next += step; break;
        case platform::SB_PAGEUP: next -= 10 * step; break;
        case platform::SB_PAGEDOWN: next += 10 * step; break;
        case platform::SB_THUMBPOSITION: next = pos * range / 100.0; break;
        case platform::SB_TOP: next = 0; break;
        case platform::SB_BOTTOM: next = range; break;
        default: return;  // the thumb's tracking is not followed
        }
        next = std::clamp(next, 0.0, range);
        if (std::fabs(next - scroll) < kTol)
            return;
        scroll = next;
        Invalidate(true);
        SetScrollBar(vertical, 100, Round(scroll * 100.0 / range));
    }
    void OnMouse(const platform::MouseEvent& e) override
    {
        if (Marker().NestingBusyState != 0)
            return;
        if (e.kind == platform::MouseEvent::LDown) {
            int hit;
            {
                // The pixel becomes a world point with the scroll taken off, the reverse of
                // ShownRect. The view is left before the selection changes, so that code runs with
                // the board's own transform.
                SpreadViewScope view(nullptr);
                const WindowLayoutState& l = WindowLayout();
                hit = HitTestSpreadPiece(ScreenToWorldX(e.pt.x) + l.SpreadScroll.x,
                                         ScreenToWorldY(e.pt.y) - l.SpreadScroll.y);
            }
            // A click beside the pieces stores -1 here and leaves the selection as it was.
            WindowLayout().SpreadPieceUnderMouse = hit;
            if (hit < 0)
                return;
            if (e.flags & (platform::MK_CONTROL | platform::MK_SHIFT)) {
                PieceRecord* piece = PieceAt(hit);
                piece->selected = piece->selected > 0 ? 0 : 1;
                NoteMarkerChanged(kMarkerPieceEntryChanged, hit);
            } else {
                SelectOnlyPiece(hit, 1);
            }
            Invalidate(true);
        } else if (e.kind == platform::MouseEvent::LDblClk) {
            // Places the pieces selected in the piece bar: the Place command.
            if (CMainFrame* frame = MainFrame())
                frame->UserCommand(5231);
        } else if (e.kind == platform::MouseEvent::RDblClk) {
            // The windows laid out again, the spread's share worked out afresh.
            LayoutMarkerWindows(ClassicLayer().ClassicMainWindow, 1);
        }
    }
};

class BoardWindowImpl : public ClassicWindow {
public:
    BoardWindowImpl() : ClassicWindow("board") {}
    bool TakesRightDoubleClicks() const override { return true; }
    void OnPaint(platform::DC& dc) override
    {
        // A paint loses the measuring marks: their points go first.
        ForgetMeasureMarks();
        const platform::Rect* clip = dc.GetClipRect();
        PaintRequest request{clip != nullptr ? *clip : GetClientRect(), BatchHandOver().BatchRunning};
        PaintMarkerBoard(dc, request, 0, nullptr);
        // The zoom view's rectangle follows the area just painted.
        if (CMarkerTabDockWnd* bar = MarkerTabBar())
            if (CZoomView* zoom = bar->ZoomView())
                zoom->ShowBoardArea();
    }
    void OnScroll(bool vertical, int code, int pos) override
    {
        if (vertical)
            ScrollBoardVertically(code, pos);
        else
            ScrollBoardHorizontally(code, pos);
    }
    // In measure mode the measure tool takes the mouse; else the board's own procedure.
    void OnMouse(const platform::MouseEvent& e) override
    {
        if (!MeasureToolMouse(*this, e))
            BoardWindowProc(this, e);
    }
};

}  // namespace

// Composites, blocks and pieces with fewer than two points stay out of the spread. The style index
// is checked against the style count because PaintSpread indexes the styles with it unchecked.
// Null is allowed and gives false.
bool IsSpreadPiece(const PieceRecord* piece)
{
    return piece != nullptr && !IsComposite(piece) && !piece->isBlock && piece->styleIndex >= 0 &&
           piece->styleIndex < Marker().Styles.count && piece->pointCount >= 2;
}

// Returns the indexes of the whole piece table, including pieces the spread leaves out, so callers
// filter with IsSpreadPiece. Widest first suits ArrangeSpreadPieces, which puts narrower pieces
// side by side under wider ones.
std::vector<int> SpreadPieceOrder()
{
    const MarkerState& m = Marker();
    std::vector<int> order;
    std::vector<double> key(static_cast<std::size_t>(m.Pieces.count), 0.0);
    for (int i = 0; i < m.Pieces.count; ++i) {
        double x0, y0, x1, y1;
        Bounds(PieceAt(i), &x0, &y0, &x1, &y1);
        // Width decides and height breaks near ties: 40 by 30 gives 40.03 and comes before 40 by
        // 20 with 40.02. Equal keys keep the table's order through the stable sort.
        key[static_cast<std::size_t>(i)] = (x1 - x0) + 0.001 * (y1 - y0);
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return key[static_cast<std::size_t>(a)] > key[static_cast<std::size_t>(b)];
    });
    // Every other size of the same pattern piece right behind the first one.
    std::vector<int> grouped;
    // Marks positions in order, not piece indexes. With sizes L and S of pieces A and B, the order
    // A-L, B-L, A-S, B-S becomes A-L, A-S, B-L, B-S.
    std::vector<char> taken(order.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (taken[i])
            continue;
        taken[i] = 1;
        grouped.push_back(order[i]);
        const PieceRecord* a = PieceAt(order[i]);
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            const PieceRecord* b = PieceAt(order[j]);
            if (!taken[j] && a != nullptr && b != nullptr && a->styleIndex == b->styleIndex &&
                a->pieceNumber == b->pieceNumber) {
                taken[j] = 1;
                grouped.push_back(order[j]);
            }
        }
    }
    return grouped;
}

// Switches the shared board transform between the board's own view and one set to the marker's
// full length and width, for the given viewport or else the board window. Enter and leave must
// come in pairs, which SpreadViewScope sees to; leaving without having entered does nothing.
void SetSpreadView(int enter, const platform::Rect* viewport)
{
    WindowLayoutState& l = WindowLayout();
    BoardWindowState& b = Board();
    if (enter) {
        l.savedView[0] = b.viewX0;
        l.savedView[1] = b.viewY0;
        l.savedView[2] = b.viewX1;
        l.savedView[3] = b.viewY1;
        l.savedFitAll = b.fitAll;
        l.spreadViewEntered = 1;
        b.viewX0 = 0;
        b.viewY0 = 0;
        b.viewX1 = Marker().MarkerLength;
        b.viewY1 = Marker().MarkerWidth;
        const platform::Rect board = viewport != nullptr ? *viewport : BoardRectInView();
        UpdateBoardTransform(&board);
        return;
    }
    if (!l.spreadViewEntered)
        return;
    l.spreadViewEntered = 0;
    b.viewX0 = l.savedView[0];
    b.viewY0 = l.savedView[1];
    b.viewX1 = l.savedView[2];
    b.viewY1 = l.savedView[3];
    b.fitAll = l.savedFitAll;
    UpdateBoardTransform(nullptr);
}

// Fills columns from the top left: cx is the column's left edge, cw its width and cy the next free
// height. A piece under half the column's width starts a split at height st: narrow pieces stack
// on the left, then the rest of the column, from sa on, is used. The spread view must be set, as
// the gap of 3 pixels is measured with it. The area only guides the wrapping; pieces that do not
// fit still get a place and enlarge SpreadExtent.
void ArrangeSpreadPieces(double x0, double bottom, double top)
{
    WindowLayoutState& l = WindowLayout();
    const WorldSize gap = PixelsInWorld(3);
    double cx = x0, cy = top, cw = 0.0, st = top, sa = 0.0, lowest = top;
    l.SpreadMinPieceSize = {};
    for (int i = 0; i < Marker().Pieces.count; ++i)
        OffsetOf(i) = {};
    bool any = false;
    for (int index : SpreadPieceOrder()) {
        const PieceRecord* piece = PieceAt(index);
        if (!IsSpreadPiece(piece))
            continue;
        any = true;
        double px0, py0, px1, py1;
        Bounds(piece, &px0, &py0, &px1, &py1);
        const double w = px1 - px0, h = py1 - py0;
        // The first test is false at the head of a column, so a piece taller than the whole area
        // is placed there instead of leaving an empty column behind.
        if (top - cy > gap.y && cy - bottom < h) {
            if (top - st <= kTol) {
                cx += cw + gap.x;
                cy = top;
                cw = 0.0;
            } else {
                // The left part of a split is full, so filling goes on beside it from the height
                // where the split began. With cw 100, a first narrow piece of 30 and a gap of 2,
                // sa is 32: cx moves by 32 and cw drops to 68.
                cx += sa;
                cy = st;
                cw -= sa;
                st = top;
            }
        }
        if (w <= cw && top - st < kTol && w < cw / 2) {
            sa = w + gap.x;
            st = cy;
        }
        cw = std::max(cw, w);
        OffsetOf(index) = {cx - px0, cy - py1};
        cy -= h;
        lowest = std::min(lowest, cy);
        cy -= gap.y;
        WorldSize& least = l.SpreadMinPieceSize;
        if (least.x < kTol || w < least.x)
            least.x = w;
        if (least.y < kTol || h < least.y)
            least.y = h;
    }
    l.SpreadExtent = any ? WorldSize{cx + cw - x0, top - lowest} : WorldSize{};
}

// Shifts the offsets by one common amount so that the leftmost edge meets left and the highest
// edge meets top. The pieces keep their places relative to each other, so UpdateSpreadScroll uses
// this when it is not to rearrange.
void AlignSpreadOffsets(double left, double top)
{
    const MarkerState& m = Marker();
    bool any = false;
    double minLeft = 0.0, maxTop = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        if (!IsSpreadPiece(piece))
            continue;
        double x0, y0, x1, y1;
        Bounds(piece, &x0, &y0, &x1, &y1);
        const WorldSize off = OffsetOf(i);
        if (!any || x0 + off.x < minLeft)
            minLeft = x0 + off.x;
        if (!any || y1 + off.y > maxTop)
            maxTop = y1 + off.y;
        any = true;
    }
    if (!any)
        return;
    for (int i = 0; i < m.Pieces.count; ++i)
        if (IsSpreadPiece(PieceAt(i))) {
            OffsetOf(i).x += left - minLeft;
            OffsetOf(i).y += top - maxTop;
        }
}

// Searches by halving for the smallest spread height that holds the pieces, with the board taking
// the rest. The scale depends on the board's remaining size, so each try sets the view and
// arranges afresh. This overwrites the offsets and the extent, and the caller has to rearrange at
// the final size.
double ComputeSpreadShare(int x, int y, int w, int h)
{
    // lo counts as too small and hi as large enough without either being tried. At h 100 the first
    // try is 50; if that fits, the next is 26. A completed search ends with s equal to hi.
    int lo = 1, hi = h - 1, s = (h + 1) / 2;
    while (hi - lo > 1) {
        bool fits;
        {
            const platform::Rect board{x, y + s, x + w, y + h};
            SpreadViewScope view(&board);
            double wx0, wy0, wx1, wy1;
            WorldRect({x, y, x + w, y + s}, &wx0, &wy0, &wx1, &wy1);
            const WorldSize three = PixelsInWorld(3);
            ArrangeSpreadPieces(wx0, wy0, wy1);
            const WorldSize e = WindowLayout().SpreadExtent;
            // No spread piece was placed, so no height can be judged and s keeps its starting
            // value, about half.
            if (e.x < kTol)
                break;
            fits = (wx1 - wx0) + three.x >= e.x && (wy1 - wy0) + three.y >= e.y;
        }
        if (fits)
            hi = s;
        else
            lo = s;
        s = (lo + hi + 1) / 2;
    }
    // The share is held between 0.1 and 0.8: of 100 pixels, heights up to 10 give 0.1 and from 80
    // up give 0.8. A drag may go on to 0.9.
    if (s * 10 <= h)
        return 0.1;
    if (s * 5 >= 4 * h)
        return 0.8;
    return static_cast<double>(s) / h;
}

// Takes y as a part of the marker width and scales the board's share of the height by it. With
// SpreadShare 0.4, width 150 and y 75, the board's 0.6 is halved to 0.3 and the spread gets 0.7.
// Returns 1 only when the windows were laid out again; changes under 0.005 are dropped.
int SetSpreadShareFromDrag(double y)
{
    WindowLayoutState& l = WindowLayout();
    const double width = Marker().MarkerWidth;
    if (width < kTol)
        return 0;
    const double b = y / width;
    if (b < 0.01)
        return 0;
    const double share = std::clamp(1.0 - b * (1.0 - l.SpreadShare), 0.1, 0.9);
    if (std::fabs(share - l.SpreadShare) < 0.005)
        return 0;
    l.SpreadShare = share;
    LayoutMarkerWindows(ClassicLayer().ClassicMainWindow, 0);
    return 1;
}

// Sets the scroll ranges and positions from the extent and the visible area. With rearrange the
// pieces are placed anew and scrolling starts at 0; without it they are only aligned to the view's
// corner and the scroll is kept within the range. Nothing happens while the spread is hidden.
void UpdateSpreadScroll(int rearrange)
{
    WindowLayoutState& l = WindowLayout();
    if (!SpreadVisible())
        return;
    double wx0, wy0, wx1, wy1;
    {
        SpreadViewScope view(nullptr);
        WorldRect(SpreadClient(), &wx0, &wy0, &wx1, &wy1);
        if (rearrange)
            ArrangeSpreadPieces(wx0, wy0, wy1);
        else
            AlignSpreadOffsets(wx0, wy1);
    }
    const double visible[2] = {wx1 - wx0, wy1 - wy0};
    const double extent[2] = {l.SpreadExtent.x, l.SpreadExtent.y};
    const double least[2] = {l.SpreadMinPieceSize.x, l.SpreadMinPieceSize.y};
    double* range[2] = {&l.SpreadScrollRange.x, &l.SpreadScrollRange.y};
    double* scroll[2] = {&l.SpreadScroll.x, &l.SpreadScroll.y};
    for (int d = 0; d < 2; ++d) {
        // Overflow of up to a third of the smallest piece gets no scrolling: extent 110 in 100
        // visible, with a smallest width of 36, is 10 over against 12 allowed.
        if (l.SpreadExtent.x < kTol || extent[d] - visible[d] <= least[d] / 3 + kTol) {
            *range[d] = 0;
            *scroll[d] = 0;
        } else {
            *range[d] = extent[d] - visible[d];
            if (rearrange || *scroll[d] < 0)
                *scroll[d] = 0;
            *scroll[d] = std::min(*scroll[d], *range[d]);
        }
        SetScrollBarFor(d == 1, *scroll[d], *range[d]);
    }
    ClassicLayer().SpreadWindow->Invalidate(true);
}

// Scrolls only when the piece lies wholly outside the view; a partly visible piece stays where it
// is. With scroll 0, or while nesting is busy, it is only repainted at its present place.
void EnsureSpreadPieceVisible(int index, int scroll)
{
    WindowLayoutState& l = WindowLayout();
    if (!SpreadVisible() || index < 0 || index >= Marker().Pieces.count || !IsSpreadPiece(PieceAt(index)))
        return;
    bool scrolled = false;
    platform::Rect shown;
    {
        SpreadViewScope view(nullptr);
        if (scroll && Marker().NestingBusyState == 0) {
            double vx0, vy0, vx1, vy1;
            WorldRect(SpreadClient(), &vx0, &vy0, &vx1, &vy1);
            double x0, y0, x1, y1;
            Bounds(PieceAt(index), &x0, &y0, &x1, &y1);
            const WorldSize off = OffsetOf(index);
            if (l.SpreadScrollRange.y > kTol) {
                // Shown at y + scroll.
                const double top = y1 + off.y + l.SpreadScroll.y, bottom = y0 + off.y + l.SpreadScroll.y;
                double next = l.SpreadScroll.y;
                // A piece below the view is brought up until its bottom edge meets the lower edge:
                // with vy0 0 and an unscrolled piece from -40 to -10, the scroll becomes 40. A
                // piece above the view gets its top edge to the upper edge.
                if (top < vy0)
                    next = vy0 - (y0 + off.y);
                else if (bottom > vy1)
                    next = vy1 - (y1 + off.y);
                next = std::clamp(next, 0.0, l.SpreadScrollRange.y);
                if (std::fabs(next - l.SpreadScroll.y) >= kTol) {
                    l.SpreadScroll.y = next;
                    scrolled = true;
                }
                SetScrollBarFor(true, l.SpreadScroll.y, l.SpreadScrollRange.y);
            }
            if (l.SpreadScrollRange.x > kTol) {
                const double left = x0 + off.x - l.SpreadScroll.x, right = x1 + off.x - l.SpreadScroll.x;
                double next = l.SpreadScroll.x;
                if (right < vx0)
                    next = x0 + off.x - vx0;
                else if (left > vx1)
                    next = x1 + off.x - vx1;
                next = std::clamp(next, 0.0, l.SpreadScrollRange.x);
                if (std::fabs(next - l.SpreadScroll.x) >= kTol) {
                    l.SpreadScroll.x = next;
                    scrolled = true;
                }
                SetScrollBarFor(false, l.SpreadScroll.x, l.SpreadScrollRange.x);
            }
        }
        // Taken after the scroll was updated and before the view is left, since ShownRect depends
        // on both.
        shown = ShownRect(index);
    }
    platform::Window* spread = ClassicLayer().SpreadWindow;
    if (scrolled) {
        spread->Invalidate(true);
    } else {
        platform::Rect r{shown.left - 2, shown.top - 2, shown.right + 2, shown.bottom + 2};
        spread->InvalidateRect(&r, true);
    }
}

// Returns the index of the smallest piece under the point, or -1, so that a small piece lying over
// a large one can be picked. Among equal areas the later index wins. x and y are world coordinates
// with the scroll already removed, as OnMouse passes them.
int HitTestSpreadPiece(double x, double y)
{
    const MarkerState& m = Marker();
    int best = -1;
    double bestArea = 0.0;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        if (!IsSpreadPiece(piece))
            continue;
        double area = std::fabs(piece->area);
        if (area < kTol) {
            double x0, y0, x1, y1;
            Bounds(piece, &x0, &y0, &x1, &y1);
            area = (x1 - x0) * (y1 - y0);
        }
        if (best >= 0 && area > bestArea)
            continue;
        const WorldSize off = OffsetOf(i);
        if (PointInPieceOutline(piece, x - off.x, y - off.y)) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

// Divides the client area from the top into piece bar, spread and board. The board is moved before
// the spread because the spread view takes its scale from the board's client area, which
// UpdateSpreadScroll relies on.
void LayoutMarkerWindows(platform::Window* mainWindow, int recomputeShare)
{
    WindowLayoutState& l = WindowLayout();
    ClassicLayerState& s = ClassicLayer();
    // Set before the null check, so the request is kept when there is no main window. It also
    // waits while there are no pieces or the spread is hidden, until a later layout can compute
    // the share.
    if (recomputeShare)
        l.SpreadShareStale = 1;
    if (mainWindow == nullptr)
        return;
    const platform::Rect client = mainWindow->GetClientRect();
    const int height = client.Height();
    int bar = l.PieceBarShown ? s.PieceBarHeight : 0;
    int sizeStrip = 0;
    // The bar gets at most half the height, and then the size strip is dropped: height 100 with a
    // bar of 60 gives 50 and no strip.
    if (height / 2 < bar)
        bar = height / 2;
    else if (l.PieceBarShown && l.SizeListShown)
        sizeStrip = s.PieceBarSlotHeight;
    const int available = height - bar - sizeStrip;
    const int below = client.top + bar + sizeStrip;
    if (l.SpreadShareStale && available > 0 && Marker().Pieces.count > 0 && IsMarkerDefined() &&
        SpreadVisible()) {
        l.SpreadShare = ComputeSpreadShare(client.left, below, client.Width(), available);
        l.SpreadShareStale = 0;
    }
    l.SpreadShare = std::clamp(l.SpreadShare, 0.1, 0.9);
    const int spreadHeight = SpreadVisible() ? Round(available * l.SpreadShare) : 0;

    if (s.PartsWindow != nullptr) {
        int width = client.Width();
        // Cut to whole slots: width 1000 with slots of 64 gives 15 slots, 960.
        if (s.PieceBarSlotSize > 0 && width > s.PieceBarSlotSize)
            width = width / s.PieceBarSlotSize * s.PieceBarSlotSize;
        s.PartsWindow->MoveWindow(client.left, client.top, width, bar);
        s.PartsWindow->ShowWindow(l.PieceBarShown ? platform::SW_SHOW : platform::SW_HIDE);
        CreatePieceBarSlots();
    }
    if (s.BoardWindow != nullptr) {
        s.BoardWindow->MoveWindow(client.left, below + spreadHeight, client.Width(),
                                  available - spreadHeight);
        if (std::unique_ptr<platform::DC> dc = s.BoardWindow->GetDC())
            SetPixelAspectFromDC(*dc);
        UpdateBoardView();
    }
    if (s.SpreadWindow != nullptr) {
        s.SpreadWindow->MoveWindow(client.left, below, client.Width(), spreadHeight);
        s.SpreadWindow->ShowWindow(s.SpreadShown ? platform::SW_SHOW : platform::SW_HIDE);
        UpdateSpreadScroll(1);
    }
    NoteMarkerChanged(kMarkerStatusChanged);
    UpdateUsedLengthLine(0.0);
}

// The class names must match the ones the window constructors pass to ClassicWindow.
void RegisterMarkerWindowClasses()
{
    platform::WindowClass board;
    board.name = "board";
    board.make = [] { return std::make_unique<BoardWindowImpl>(); };
    platform::RegisterWindowClass(std::move(board));
    platform::WindowClass spread;
    spread.name = "spread_menu";
    spread.cursor = platform::Cursor::Arrow;
    spread.make = [] { return std::make_unique<SpreadWindowImpl>(); };
    platform::RegisterWindowClass(std::move(spread));
}

// Flips one view setting and lays the windows out again where it affects them; other ids do
// nothing. An id added here needs its case in ViewPartShown too, which reports the same settings.
void SwitchViewPart(int id)
{
    ClassicLayerState& s = ClassicLayer();
    WindowLayoutState& layout = WindowLayout();
    platform::Window* main = s.ClassicMainWindow;
    switch (id) {
    case 57:
        MarkerFile().MarkerFullLength = !MarkerFile().MarkerFullLength;
        LayoutMarkerWindows(main, 1);
        BoardZoomBack(1, 0);
        break;
    case 5204:
        layout.PieceBarShown = !layout.PieceBarShown;
        LayoutMarkerWindows(main, 1);
        if (layout.PieceBarShown && s.PartsWindow != nullptr)
            s.PartsWindow->InvalidateRect(nullptr, true);
        break;
    case 91:
        layout.SizeListShown = !layout.SizeListShown;
        // The size strip takes room only while the piece bar is shown, so with the bar hidden the
        // new setting is just stored.
        if (layout.PieceBarShown) {
            LayoutMarkerWindows(main, 1);
            if (layout.SizeListShown && s.PartsWindow != nullptr)
                s.PartsWindow->InvalidateRect(nullptr, true);
        }
        break;
    case 5205:
        s.SpreadShown = !s.SpreadShown;
        // Passes 0, so the spread comes back with its former share unless a recomputation is still
        // waiting.
        LayoutMarkerWindows(main, 0);
        break;
    default: break;
    }
}

int ViewPartShown(int id)
{
    switch (id) {
    case 57: return MarkerFile().MarkerFullLength != 0;
    case 5204: return WindowLayout().PieceBarShown;
    case 91: return WindowLayout().SizeListShown;
    case 5205: return ClassicLayer().SpreadShown;
    default: return 0;
    }
}

}  // namespace laymor
