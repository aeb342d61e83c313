// The current-piece frame on the board: its dashed exclusive-or drawing.

#include "patrona/canvas/PieceFrame.h"

#include <algorithm>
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
    // 3-pixel dashes with 3-pixel gaps round the frame; drawing it again removes it.
    auto dashes = [&](int x0, int y0, int x1, int y1) {
        const int len = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        const int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
        for (int d = 0; d < len; d += 6) {
            const int e = std::min(d + 3, len);
            dc->MoveTo({x0 + sx * d, y0 + sy * d});
            dc->LineTo({x0 + sx * e, y0 + sy * e});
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
