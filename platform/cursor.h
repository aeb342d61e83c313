// Mouse cursors: the shape shown while the pointer is over a window. The suite names
// the shape; the backend shows its own picture of it.
#pragma once
#include <functional>

#include "platform/types.h"

namespace platform {

class Window;
struct Bitmap;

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

// Shows a picture of the program's own over the window, hotSpot its pixel that points;
// shape is what GetWindowCursor answers, and what shows where pictures cannot.
void SetWindowCursorPicture(Window& w, Cursor shape, const Bitmap& picture, Point hotSpot);
// The picture shown over the window and its hot spot; null when a plain shape was set last.
const Bitmap* GetWindowCursorPicture(const Window& w, Point* hotSpot = nullptr);
// The backend's way of showing a picture; without one the shape is shown.
void SetCursorPictureSink(std::function<void(Window&, const Bitmap&, Point)> sink);

// Moves the mouse pointer to a client point of the window (a tool that puts the pointer
// on the point it just made). The point last asked for is remembered.
void SetCursorPosition(Window& w, Point clientPt);
// The client point last passed to SetCursorPosition, and its window (null when none).
Point LastCursorPosition(const Window** w = nullptr);
// The backend's way of moving the pointer; an empty function moves nothing. Setting it
// forgets the point last asked for.
void SetCursorPositionSink(std::function<void(Window&, Point)> sink);

}  // namespace platform
