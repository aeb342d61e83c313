/*
 * Keeps the part of the marker that the board shows, in centimetres, in one shared state and turns
 * it into the drawing transform. UpdateBoardView fits that window to the marker and to the shape
 * of the client area and sets the scroll bars; the two scroll functions then slide it along one
 * axis. Both paths go through RefreshItemScreenRects, which first sets the transform by
 * UpdateBoardTransform and then renews the pixel rectangles of the items. Painting is asked for by
 * invalidating the whole board, the damaged rectangles or the narrow strips of the used-length
 * line. InstallBoardHooks lends these functions to the marker code.
 */
#include "laymor/canvas/BoardWindow.h"

#include <algorithm>
#include <cmath>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/PieceLabels.h"
#include "platform/cursor.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

// In centimetres: edges closer than this count as touching, so rounding in the transform does not
// leave a last tiny scroll step.
constexpr double kTolerance = 0.001;
constexpr double kIntRange = 2147483646.0;

// Without a board the rectangle is empty, which UpdateBoardView recognises by its zero width and
// height.
platform::Rect ClientArea()
{
    platform::Window* board = Board().board;
    return board != nullptr ? board->GetClientRect() : platform::Rect{};
}

void InvalidateColumn(int column)
{
    platform::Window* board = Board().board;
    if (board == nullptr)
        return;
    platform::Rect client = board->GetClientRect();
    // Three pixels wide, since the right edge is exclusive: column 50 gives 49 to 51. The
    // neighbours are repainted along with the line itself.
    platform::Rect strip{column - 1, client.top, column + 2, client.bottom};
    board->InvalidateRect(&strip);
}

}  // namespace

BoardWindowState& Board()
{
    static BoardWindowState state;
    return state;
}

// A null rect means the board's own client area. Besides setting the transform this writes the
// clamped edges back to the shared state, so callers can read valid view edges afterwards.
void UpdateBoardTransform(const platform::Rect* rect)
{
    BoardWindowState& b = Board();
    if (b.holdTransform)
        return;
    platform::Rect r = rect != nullptr ? *rect : ClientArea();
    // One pixel stays free at the left, right and bottom. A client area too small for that margin
    // falls back to its full extent below, so the inset cannot turn the viewport inside out.
    int left = r.left + 1, right = r.right - 1, top = r.top, bottom = r.bottom - 1;
    if (right <= left) {
        left = r.left;
        right = r.right;
    }
    if (bottom <= top) {
        top = r.top;
        bottom = r.bottom;
    }
    SetViewportRect(left, top, right, bottom);
    if (!IsMarkerDefined()) {
        // Without a marker there are no sizes to clamp to, so a fixed window is set and the stored
        // view stays untouched.
        SetWorldWindow(0, 0, 100, 100, 0);
        return;
    }
    const MarkerState& m = Marker();
    if (b.viewX0 > b.viewX1)
        std::swap(b.viewX0, b.viewX1);
    if (b.viewY0 > b.viewY1)
        std::swap(b.viewY0, b.viewY1);
    b.viewX0 = std::max(b.viewX0, 0.0);
    b.viewX1 = std::min(b.viewX1, m.MarkerLength);
    b.viewY0 = std::max(b.viewY0, 0.0);
    b.viewY1 = std::min(b.viewY1, m.MarkerWidth);
    // A window narrower than this would put pixel coordinates beyond 32-bit integers.
    const double mx = (right - left) * m.MarkerLength / kIntRange;
    // At this width the whole marker length would span kIntRange pixels. A board 1000 pixels wide
    // and a marker of 1000 cm give about 0.0005 cm. The test also catches a window lying wholly
    // beyond the marker's end, whose clamped width is negative: it is put back against the end, or
    // against zero if there is no room.
    if (b.viewX1 - b.viewX0 < mx) {
        b.viewX0 = b.viewX1 - mx;
        if (b.viewX0 < 0.0) {
            b.viewX0 = 0.0;
            b.viewX1 = mx;
        }
    }
    const double my = (bottom - top) * m.MarkerWidth / kIntRange;
    if (b.viewY1 - b.viewY0 < my) {
        b.viewY0 = b.viewY1 - my;
        if (b.viewY0 < 0.0) {
            b.viewY0 = 0.0;
            b.viewY1 = my;
        }
    }
    SetWorldWindow(b.viewX0, b.viewY0, b.viewX1, b.viewY1, b.fitAll);
}

// A length within the tolerance of zero, or below it, asks for the length to be measured here. The
// column is compared with the stored one, so calls that do not move the line cost no repaint.
void UpdateUsedLengthLine(double length)
{
    BoardWindowState& b = Board();
    const MarkerState& m = Marker();
    // Minus one stands for no line. It stays so while nesting is busy or nothing is placed, and an
    // earlier line is then erased by the code below.
    int column = -1;
    if (m.NestingBusyState == 0 && m.Items.count > 0 && m.GarmentEdition) {
        UpdateBoardTransform(nullptr);
        if (length <= kTolerance)
            length = GetMarkerUsedLength(1);
        column = WorldToScreenX(length) + 1;
    }
    if (column == b.usedLengthColumn)
        return;
    platform::Rect client = ClientArea();
    // The old strip is invalidated before the column is overwritten, otherwise the line would
    // remain at its former place.
    if (b.usedLengthColumn >= client.left && b.usedLengthColumn < client.right)
        InvalidateColumn(b.usedLengthColumn);
    b.usedLengthColumn = column;
    if (column > client.left && column < client.right)
        InvalidateColumn(column);
}

void RefreshItemScreenRects()
{
    // The transform has to come first, because the rectangles are pixel positions under the
    // current view.
    UpdateBoardTransform(nullptr);
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i)
        UpdateItemScreenRect(i);
}

// The distances decide only whether anything moved; they are not used to shift pixels. The view
// must already hold its new edges when this is called.
void ScrollBoard(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    RefreshItemScreenRects();
    // The whole board is painted anew: the canvas keeps no pixels to move.
    if (platform::Window* board = Board().board)
        board->InvalidateRect(nullptr);
    UpdateUsedLengthLine(0);
}

namespace {

int NearestPercent(double value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 100); }

}  // namespace

// Moves the view along the marker and returns the shift of the contents in pixels, 0 when nothing
// moved. With a length of 200, a view from 60 and a width of 50, a line step right goes to 65 and
// a page step to 105, which keeps a tenth of the old view in sight.
int ScrollBoardHorizontally(int code, int position)
{
    BoardWindowState& b = Board();
    UpdateBoardTransform(nullptr);
    const double length = Marker().MarkerLength;
    const double x0 = b.viewX0;
    // The width is measured to the real right edge of the board by the transform just set, not
    // taken from the stored right edge, so steps and limits follow what is on screen.
    const double w = ScreenToWorldX(ClientArea().right) - x0;
    const bool atStart = x0 < kTolerance;
    const bool atEnd = length - b.viewX1 < kTolerance;
    double next;
    switch (code) {
    case platform::SB_LINELEFT:
        if (atStart)
            return 0;
        next = x0 - 0.1 * w;
        break;
    case platform::SB_LINERIGHT:
        if (atEnd)
            return 0;
        next = x0 + 0.1 * w;
        break;
    case platform::SB_PAGELEFT:
        if (atStart)
            return 0;
        next = x0 - 0.9 * w;
        break;
    case platform::SB_PAGERIGHT:
        if (atEnd)
            return 0;
        next = x0 + 0.9 * w;
        break;
    case platform::SB_THUMBPOSITION:
        // The thumb position is a rounded percentage. Taking the unchanged one as a move would
        // make the view jump to the nearest whole percent.
        if (position == b.scrollX || (position < b.scrollX && atStart) || (position > b.scrollX && atEnd))
            return 0;
        // Percent of the free travel, not of the length: position 40 with length 200 and width 50
        // gives 60.
        next = position * (length - w) / 100.0;
        break;
    case platform::SB_LEFT:
        if (atStart)
            return 0;
        next = 0.0;
        break;
    case platform::SB_RIGHT:
        if (atEnd)
            return 0;
        next = length - w;
        break;
    default: return 0;
    }
    // The inner maximum keeps the upper limit from falling below the lower one when the view is
    // wider than the marker, which std::clamp does not allow.
    next = std::clamp(next, 0.0, std::max(0.0, length - w));
    if (std::fabs(next - x0) < kTolerance)
        return 0;
    // Must be read before the refresh below replaces the transform; the same world point is
    // converted again afterwards to get the shift.
    const int oldPixel = WorldToScreenX(x0);
    b.viewX0 = next;
    b.viewX1 = next + w;
    RefreshItemScreenRects();
    b.scrollX = length - w < kTolerance ? 0 : NearestPercent(100.0 * next / (length - w));
    // The contents move the other way from the window: by where the old left edge lands now.
    const int shift = WorldToScreenX(x0) - oldPixel;
    ScrollBoard(shift, 0);
    if (b.board != nullptr)
        b.board->SetScrollBar(false, 100, b.scrollX);
    return shift;
}

// Works from the top edge of the view, because marker y grows upwards while the scroll position
// grows downwards: position 0 is the top of the marker. Otherwise it follows the horizontal
// version, with the height taken from the stored edges.
int ScrollBoardVertically(int code, int position)
{
    BoardWindowState& b = Board();
    UpdateBoardTransform(nullptr);
    const double width = Marker().MarkerWidth;
    const double y1 = b.viewY1;
    const double h = b.viewY1 - b.viewY0;
    const bool atTop = width - y1 < kTolerance;
    const bool atBottom = b.viewY0 < kTolerance;
    double next;
    switch (code) {
    case platform::SB_LINEUP:
        if (atTop)
            return 0;
        next = y1 + 0.1 * h;
        break;
    case platform::SB_LINEDOWN:
        if (atBottom)
            return 0;
        next = y1 - 0.1 * h;
        break;
    case platform::SB_PAGEUP:
        if (atTop)
            return 0;
        next = y1 + 0.9 * h;
        break;
    case platform::SB_PAGEDOWN:
        if (atBottom)
            return 0;
        next = y1 - 0.9 * h;
        break;
    case platform::SB_THUMBPOSITION:
        if (position == b.scrollY || (position < b.scrollY && atTop) || (position > b.scrollY && atBottom))
            return 0;
        // With a width of 150, a view height of 50 and position 25 the top edge goes to 125; the
        // percentage computed from it below is 25 again.
        next = width - position * (width - h) / 100.0;
        break;
    case platform::SB_TOP:
        if (atTop)
            return 0;
        next = width;
        break;
    case platform::SB_BOTTOM:
        if (atBottom)
            return 0;
        next = h;
        break;
    default: return 0;
    }
    // The top edge may not sink below the view height, so the bottom edge stays at zero or above.
    next = std::clamp(next, h, std::max(h, width));
    if (std::fabs(next - y1) < kTolerance)
        return 0;
    const double oldY0 = b.viewY0;
    const int oldPixel = WorldToScreenY(oldY0);
    b.viewY1 = next;
    b.viewY0 = next - h;
    RefreshItemScreenRects();
    b.scrollY = width - h < kTolerance ? 0 : NearestPercent(100.0 * (width - next) / (width - h));
    const int shift = WorldToScreenY(oldY0) - oldPixel;
    ScrollBoard(0, shift);
    if (b.board != nullptr)
        b.board->SetScrollBar(true, 100, b.scrollY);
    return shift;
}

// Call this after writing new view edges. It first repairs them, then changes one side so that the
// window has the proportions of the board, and last derives both scroll bars from the result.
void UpdateBoardView()
{
    BoardWindowState& b = Board();
    const MarkerState& m = Marker();
    if (!IsMarkerDefined()) {
        if (b.board != nullptr) {
            b.board->SetScrollBar(false, 0, 0);
            b.board->SetScrollBar(true, 0, 0);
        }
        return;
    }
    if (b.board != nullptr)
        if (std::unique_ptr<platform::DC> dc = b.board->GetDC())
            SetPixelAspectFromDC(*dc);
    if (b.viewX0 > b.viewX1)
        std::swap(b.viewX0, b.viewX1);
    if (b.viewY0 > b.viewY1)
        std::swap(b.viewY0, b.viewY1);
    if (b.viewX0 < 0.0 || b.viewX0 > m.MarkerLength)
        b.viewX0 = 0.0;
    if (b.viewY0 < 0.0 || b.viewY0 > m.MarkerWidth)
        b.viewY0 = 0.0;
    // At least 1 cm each way before clipping to the marker, so the proportions below are not
    // computed from an empty window.
    if (b.viewX1 - b.viewX0 < 1.0)
        b.viewX1 = b.viewX0 + 1.0;
    if (b.viewY1 - b.viewY0 < 1.0)
        b.viewY1 = b.viewY0 + 1.0;
    b.viewX1 = std::min(b.viewX1, m.MarkerLength);
    b.viewY1 = std::min(b.viewY1, m.MarkerWidth);

    platform::Rect client = ClientArea();
    const double W = client.right - client.left, H = client.bottom - client.top;
    if (W > 0 && H > 0) {
        const double a = GetPixelAspect();
        // E is the height that the present width would need to fill the board without distortion,
        // D the height it has. Their comparison decides which side is changed.
        const double E = a * (b.viewX1 - b.viewX0) * H / W;
        const double D = b.viewY1 - b.viewY0;
        if (D > E) {
            // Too tall for its width, so the window is widened, to the left first. On 1000 by 500
            // pixels with aspect 1, a view 40 to 80 wide and 50 high needs a width of 100: the
            // left edge stops at 0 and the right one goes to 100.
            const double J = D / a * W / H;
            b.viewX0 = std::max(0.0, b.viewX1 - J);
            b.viewX1 = std::min(b.viewX0 + J, m.MarkerLength);
        } else if (D < E && !b.fitAll && E > m.MarkerWidth) {
            // Filling the board would take more than the marker's width, so the window is
            // shortened instead. A marker of 400 by 150 on 1000 by 500 pixels shows 0 to 300. With
            // fitAll set, this case is passed over and the whole length stays in view.
            b.viewX1 = b.viewX0 + D / a * W / H;
            if (b.viewX1 > m.MarkerLength) {
                b.viewX0 = std::max(0.0, b.viewX0 - (b.viewX1 - m.MarkerLength));
                b.viewX1 = m.MarkerLength;
            }
        } else if (D < E) {
            // Too low for its width: the window grows downwards from its top edge, and upwards
            // when it meets the bottom. The marker's width limits it.
            b.viewY0 = std::max(0.0, b.viewY1 - E);
            b.viewY1 = std::min(b.viewY0 + E, m.MarkerWidth);
        }
    }

    const double freeX = m.MarkerLength - (b.viewX1 - b.viewX0);
    if (freeX > kTolerance) {
        // The position is the share of the free travel left of the view: a left edge at 30 with
        // 150 free gives 20. The far end is held at 99.
        b.scrollX = std::clamp(static_cast<int>(std::lround(b.viewX0 * 100.0 / freeX)), 0, 99);
        if (b.board != nullptr)
            b.board->SetScrollBar(false, 100, b.scrollX);
    } else {
        // The whole length is in view, so the edges are set exactly to the marker and the scroll
        // bar gets an empty range.
        b.scrollX = 0;
        b.viewX0 = 0.0;
        b.viewX1 = m.MarkerLength;
        if (b.board != nullptr)
            b.board->SetScrollBar(false, 0, 0);
    }
    const double freeY = m.MarkerWidth - (b.viewY1 - b.viewY0);
    if (freeY > kTolerance) {
        b.scrollY =
            std::clamp(static_cast<int>(std::lround((m.MarkerWidth - b.viewY1) * 100.0 / freeY)), 0, 99);
        if (b.board != nullptr)
            b.board->SetScrollBar(true, 100, b.scrollY);
    } else {
        b.scrollY = 0;
        b.viewY0 = 0.0;
        b.viewY1 = m.MarkerWidth;
        if (b.board != nullptr)
            b.board->SetScrollBar(true, 0, 0);
    }
    RefreshItemScreenRects();
}

// The window pointer goes back to null with the rest, so the board has to be entered again before
// anything here can repaint it.
void ResetBoardState()
{
    Board() = BoardWindowState{};
    BoardTransform() = BoardTransformState{};
    Units() = WorkingUnits{};
}

// The functions look up the shared state when they run and capture nothing, so they may be
// installed before the board window exists.
void InstallBoardHooks()
{
    MarkerDisplayHooks& hooks = DisplayHooks();
    hooks.WorldToScreenX = [](double x) { return WorldToScreenX(x); };
    hooks.WorldToScreenY = [](double y) { return WorldToScreenY(y); };
    hooks.ScreenToWorldX = [](int px) { return ScreenToWorldX(px); };
    hooks.ScreenToWorldY = [](int py) { return ScreenToWorldY(py); };
    hooks.ShowWaitCursor = [](bool busy) {
        if (platform::Window* board = Board().board)
            platform::SetWindowCursor(*board, busy ? platform::Cursor::Wait : platform::Cursor::Arrow);
    };
    hooks.UpdateBoardTransform = [] { UpdateBoardTransform(nullptr); };
    hooks.RefreshItemScreenRects = [] { RefreshItemScreenRects(); };
    hooks.ScrollBoardHorizontally = [](int code, int position) {
        return ScrollBoardHorizontally(code, position);
    };
    // Gives the stored edges, not a fresh clamping. All four pointers are written and must be
    // valid.
    hooks.GetVisibleWindow = [](double* x0, double* y0, double* x1, double* y1) {
        const BoardWindowState& b = Board();
        *x0 = b.viewX0;
        *y0 = b.viewY0;
        *x1 = b.viewX1;
        *y1 = b.viewY1;
    };
}

void ShowBoardDamage()
{
    const BoardDamage damage = TakeBoardDamage();
    platform::Window* board = Board().board;
    if (board == nullptr)
        return;
    // A request for the whole board covers the single rectangles, so they are not gone through.
    if (damage.whole) {
        board->InvalidateRect(nullptr);
        return;
    }
    // The item's label may stand out of its rectangle.
    const int g = BoardLabelReach();
    for (const BoardRect& r : damage.rects) {
        const BoardRect grown{r.left - g, r.top - g, r.right + g, r.bottom + g};
        board->InvalidateRect(&grown);
    }
}

VELMORA_STATE_RESET(Tools, ResetBoardState);

}  // namespace laymor
