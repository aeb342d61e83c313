// Mouse cursors: the shape shown while the pointer is over a window. The suite names
// the shape; the backend shows its own picture of it.
#pragma once
#include <functional>

namespace platform {

class Window;

enum class Cursor : int {
    Arrow,
    Cross,
    IBeam,
    Wait,
    PointingHand,
    SizeAll,
    SizeHorizontal,
    SizeVertical,
    SizeDiagonal,
    Forbidden,
    UpArrow,
    OpenHand,
    ClosedHand,
    WhatsThis,
    DragCopy,  // a dragged object will be copied where it is dropped
    DragMove,  // a dragged object will be moved
};

// Shows the shape over the window from now on.
void SetWindowCursor(Window& w, Cursor shape);
// The shape last set for the window (Arrow when none was).
Cursor GetWindowCursor(const Window& w);
// The backend's way of showing a shape; an empty function shows nothing.
void SetCursorSink(std::function<void(Window&, Cursor)> sink);

}  // namespace platform
