#pragma once
// The eight-handle frame with which a rectangular object on the board is resized, and the
// outline drawer it shares with the internal elements' focus frame.

#include "platform/gdi.h"
#include "platform/types.h"

// The sizing cursors of the handles; the program's window glue maps them to the system's.
enum class ResizeCursor { NorthWestSouthEast, NorthSouth, NorthEastSouthWest, WestEast };

class CResizeFrame {
public:
    CResizeFrame() = default;
    explicit CResizeFrame(const platform::Rect& rect) : m_rect(rect) {}
    virtual ~CResizeFrame() = default;

    void SetRect(const platform::Rect& rect) { m_rect = rect; }
    const platform::Rect& GetRect() const { return m_rect; }

    static int GetHandleCount() { return 8; }
    // Handles 1 to 8 clockwise from the top left corner; any other number is handle 1.
    platform::Point GetHandlePoint(int handle) const;
    // The handle point and 3 pixels round it.
    platform::Rect GetHandleRect(int handle) const;
    // The first handle whose 7 by 7 box holds the point, edges included; 0 when none.
    int HitTestHandle(int x, int y) const;
    static ResizeCursor GetHandleCursor(int handle);
    // The edges the handle stands for move to the point; the others stay.
    void MoveHandleTo(int handle, int x, int y);
    // In XOR: a second call erases what the first drew.
    void Draw(platform::DC& dc) const;
    // The eight handle squares alone, inverted (a second call restores them).
    void InvertHandles(platform::DC& dc) const;
    // The handle across the frame from the given one (5 for 1, 8 for 4, ...).
    static int OppositeHandle(int handle) { return (handle + 3) % 8 + 1; }

private:
    platform::Rect m_rect;
};

// The outline of the rectangle, edge by edge within the device range 0..32767: an edge
// outside the range is left out and the next one starts at the range's border.
void DrawClippedRect(platform::DC& dc, const platform::Rect& rect);
