// The current-piece frame on the board: its dashed exclusive-or drawing.

#include "patrona/canvas/PieceFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/Element.h"
#include "patrona/output/ResizeFrame.h"
#include "patrona/piece/StatusPanes.h"
#include "platform/gdi.h"
#include "platform/ui.h"

void DrawPieceSelectionFrame(Celement& piece, int mode, platform::DC* dc)
{
    std::unique_ptr<platform::DC> own;
    if (!dc && BoardViewState().BoardWindow) {
        own = BoardViewState().BoardWindow->GetDC();
        dc = own.get();
    }
    piece.UpdateDeviceRect();
    const bool screen = BoardViewState().ViewTransform.IsScreen() != 0;
    if (screen)
        ShowSeamSidePane(piece.GetSeamSide());
    piece.ShowSelectionTracker(BoardViewState().ViewTransform, screen);
    if (!dc || mode < 0 || mode > 2)
        return;
    platform::PenScope penScope(dc, platform::Pen{platform::PS_SOLID, 0, 0xFFFFFF});
    penScope.SetROP2(platform::R2_XORPEN);
    int l = 0, t = 0, r = 0, b = 0;
    piece.GetFrameRect(l, t, r, b);
    // Only the dashes that meet the board's window are drawn: the frame of a piece that
    // reaches far beyond the view is as long as the device range (a billion pixels), and
    // its dashes walked end to end took half a minute a paint. What is left out lies
    // outside the picture, so the pixels are the same and drawing it again still removes it.
    constexpr int64_t everywhere = int64_t(1) << 40;  // beyond any device coordinate
    int64_t seenL = -everywhere, seenT = -everywhere, seenR = everywhere, seenB = everywhere;
    if (BoardViewState().BoardWindow) {
        const platform::Rect area = BoardViewState().BoardWindow->ClientArea();
        const platform::Point org = dc->GetWindowOrg(), view = dc->GetViewportOrg();
        seenL = int64_t(area.left) - view.x + org.x - 1;
        seenT = int64_t(area.top) - view.y + org.y - 1;
        seenR = int64_t(area.right) - view.x + org.x + 1;
        seenB = int64_t(area.bottom) - view.y + org.y + 1;
    }
    if (const platform::Rect* clip = dc->GetClipRect()) {
        seenL = std::max(seenL, int64_t(clip->left) - 1);
        seenT = std::max(seenT, int64_t(clip->top) - 1);
        seenR = std::min(seenR, int64_t(clip->right) + 1);
        seenB = std::min(seenB, int64_t(clip->bottom) + 1);
    }
    // 3-pixel dashes with 3-pixel gaps round the frame, each side's from its first corner;
    // drawing it again removes it.
    auto dashes = [&](int x0, int y0, int x1, int y1) {
        const bool across = y0 == y1;
        const int64_t at = across ? x0 : y0, to = across ? x1 : y1, side = across ? y0 : x0;
        const int64_t lo = across ? seenL : seenT, hi = across ? seenR : seenB;
        if (side < (across ? seenT : seenL) || side > (across ? seenB : seenR))
            return;
        const int64_t len = to > at ? to - at : at - to;
        const int step = (to > at) - (to < at);
        // The stretch of the side from its start that lies within lo..hi.
        int64_t first = step > 0 ? lo - at : at - hi, last = step > 0 ? hi - at : at - lo;
        first = std::max<int64_t>(first, 0);
        last = std::min(last, len);
        if (step == 0 || first > last)
            return;
        const int sx = across ? step : 0, sy = across ? 0 : step;
        for (int64_t d = first - first % 6; d < len && d <= last; d += 6) {
            const int64_t e = std::min(d + 3, len);
            dc->MoveTo({int(x0 + sx * d), int(y0 + sy * d)});
            dc->LineTo({int(x0 + sx * e), int(y0 + sy * e)});
        }
    };
    dashes(l, t, r, t);
    dashes(r, t, r, b);
    dashes(r, b, l, b);
    dashes(l, b, l, t);
    // The handles by which the select tool resizes the piece.
    CResizeFrame(platform::Rect{l, t, r, b}).InvertHandles(*dc);
}

CResizeFrame PieceResizeFrame(Celement& piece)
{
    piece.UpdateDeviceRect();
    ShowSeamSidePane(piece.GetSeamSide());
    piece.ShowSelectionTracker(BoardViewState().ViewTransform, true);
    int l = 0, t = 0, r = 0, b = 0;
    piece.GetFrameRect(l, t, r, b);
    return CResizeFrame(platform::Rect{l, t, r, b});
}

platform::Cursor HandleCursor(int handle)
{
    switch (CResizeFrame::GetHandleCursor(handle)) {
    case ResizeCursor::NorthSouth: return platform::Cursor::SizeVertical;
    case ResizeCursor::WestEast: return platform::Cursor::SizeHorizontal;
    case ResizeCursor::NorthEastSouthWest:
    case ResizeCursor::NorthWestSouthEast: break;
    }
    return platform::Cursor::SizeDiagonal;
}

bool ShowHandleCursorAt(int x, int y)
{
    Celement* piece = GetCurrentPiece();
    if (!BoardViewState().BoardWindow || ToolModeState().ToolMode != ToolModeSelect ||
        ToolModeState().ToolSubState != 0 || !piece || !piece->IsOnBoard() || piece->GetPointCount() == 0)
        return false;
    const int handle = PieceResizeFrame(*piece).HitTestHandle(x, y);
    if (handle == 0)
        return false;
    platform::SetWindowCursor(*BoardViewState().BoardWindow, HandleCursor(handle));
    return true;
}
