#pragma once
// Synthetic mouse events on the board, straight to its mouse procedure (tests that host the
// windows off-screen): one event, a press-move-release drag, a right click; and the board
// pixel of a marker point.

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/shell/BoardMouse.h"
#include "platform/ui.h"

namespace laymortest {

inline platform::Point BoardPixel(double x, double y)
{
    laymor::UpdateBoardTransform(nullptr);
    return {laymor::WorldToScreenX(x), laymor::WorldToScreenY(y)};
}

inline void SendBoardMouse(platform::Window* board, platform::MouseEvent::Kind kind, platform::Point p,
                           unsigned flags = 0)
{
    platform::MouseEvent e;
    e.kind = kind;
    e.pt = p;
    e.flags = flags;
    laymor::BoardWindowProc(board, e);
}

// A left click: press and release at one point.
inline void ClickOnBoard(platform::Window* board, platform::Point p, unsigned keys = 0)
{
    SendBoardMouse(board, platform::MouseEvent::LDown, p, platform::MK_LBUTTON | keys);
    SendBoardMouse(board, platform::MouseEvent::LUp, p, keys);
}

// Left press, a move half way, a move to the end and the release (keys: MK_SHIFT, MK_CONTROL).
inline void DragOnBoard(platform::Window* board, platform::Point from, platform::Point to, unsigned keys = 0)
{
    using K = platform::MouseEvent;
    SendBoardMouse(board, K::LDown, from, platform::MK_LBUTTON | keys);
    SendBoardMouse(board, K::Move, {(from.x + to.x) / 2, (from.y + to.y) / 2}, platform::MK_LBUTTON | keys);
    SendBoardMouse(board, K::Move, to, platform::MK_LBUTTON | keys);
    SendBoardMouse(board, K::LUp, to, keys);
}

inline void RightClickOnBoard(platform::Window* board, platform::Point p, unsigned keys = 0)
{
    SendBoardMouse(board, platform::MouseEvent::RDown, p, platform::MK_RBUTTON | keys);
    SendBoardMouse(board, platform::MouseEvent::RUp, p, keys);
}

}  // namespace laymortest
