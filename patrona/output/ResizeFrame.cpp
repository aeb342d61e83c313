/*
 * Keeps one rectangle and derives from it the points, hit boxes and cursors of its eight handles,
 * numbered clockwise from the top left. The number HitTestHandle finds is the one MoveHandleTo
 * takes to shift the edges. Draw inverts pixels instead of painting them, so the old frame has to
 * be drawn a second time before the rectangle changes, or its outline stays behind.
 */
#include "patrona/output/ResizeFrame.h"

#include <algorithm>

namespace {
constexpr int DeviceMax = 32767;  // the largest coordinate a 16-bit device takes

int Clamped(int v) { return std::clamp(v, 0, DeviceMax); }
bool Inside(int v) { return v > 0 && v < DeviceMax; }

// Where an edge starts when the one before it could not be drawn up to it: at the range's
// border for a corner coordinate outside the range, else where the pen stands.
void StartAt(platform::DC& dc, int corner, bool horizontal, int fixed)
{
    if (corner >= 1 && corner <= DeviceMax - 1)
        return;
    const int at = corner < 1 ? 0 : DeviceMax;
    dc.MoveTo(horizontal ? platform::Point{at, fixed} : platform::Point{fixed, at});
}
}  // namespace

// The middles are halved in whole pixels: a frame from 10 to 15 has its middle handles at 12.
platform::Point CResizeFrame::GetHandlePoint(int handle) const
{
    const platform::Rect& r = m_rect;
    const int cx = r.left + r.Width() / 2;
    const int cy = r.top + r.Height() / 2;
    switch (handle) {
    case 2: return {cx, r.top};
    case 3: return {r.right, r.top};
    case 4: return {r.right, cy};
    case 5: return {r.right, r.bottom};
    case 6: return {cx, r.bottom};
    case 7: return {r.left, r.bottom};
    case 8: return {r.left, cy};
    default: return {r.left, r.top};
    }
}

platform::Rect CResizeFrame::GetHandleRect(int handle) const
{
    const platform::Point p = GetHandlePoint(handle);
    // The right and bottom values count as part of the box in HitTestHandle, which makes it 7
    // pixels wide although they differ by 6.
    return {p.x - 3, p.y - 3, p.x + 3, p.y + 3};
}

int CResizeFrame::HitTestHandle(int x, int y) const
{
    // On a small frame the boxes overlap and the lowest number wins: with left 0 and right 4, the
    // point x = 2 on the top edge lies in boxes 1, 2 and 3 and gives 1.
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        const platform::Rect box = GetHandleRect(handle);
        if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)
            return handle;
    }
    return 0;
}

ResizeCursor CResizeFrame::GetHandleCursor(int handle)
{
    switch (handle) {
    case 2:
    case 6: return ResizeCursor::NorthSouth;
    case 3:
    case 7: return ResizeCursor::NorthEastSouthWest;
    case 4:
    case 8: return ResizeCursor::WestEast;
    default: return ResizeCursor::NorthWestSouthEast;
    }
}

// The edges are not put back in order: a left edge dragged past the right one leaves left greater
// than right.
void CResizeFrame::MoveHandleTo(int handle, int x, int y)
{
    platform::Rect& r = m_rect;
    switch (handle) {
    case 2: r.top = y; break;
    case 3:
        r.right = x;
        r.top = y;
        break;
    case 4: r.right = x; break;
    case 5:
        r.right = x;
        r.bottom = y;
        break;
    case 6: r.bottom = y; break;
    case 7:
        r.left = x;
        r.bottom = y;
        break;
    case 8: r.left = x; break;
    default:
        r.left = x;
        r.top = y;
        break;
    }
}

void CResizeFrame::Draw(platform::DC& dc) const
{
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_DOT, 1, platform::RGB(255, 255, 255)},
                                platform::Brush{platform::BS_NULL});
    penScope.SetROP2(platform::R2_XORPEN);
    // Transparent mode leaves the gaps of the dotted pen alone; in opaque mode they would be
    // combined with the picture too.
    const int oldBkMode = dc.SetBkMode(platform::TRANSPARENT);
    DrawClippedRect(dc, m_rect);
    InvertHandles(dc);
    dc.SetBkMode(oldBkMode);
}

void CResizeFrame::InvertHandles(platform::DC& dc) const
{
    // 5 by 5 squares inverted.
    platform::PenScope penScope(&dc, platform::Pen{platform::PS_NULL});
    penScope.SetROP2(platform::R2_NOT);
    penScope.SelectBrush(platform::Brush{platform::BS_SOLID, platform::RGB(0, 0, 0)});
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        const platform::Point p = GetHandlePoint(handle);
        dc.Rectangle({p.x - 2, p.y - 2, p.x + 3, p.y + 3});
    }
}

void DrawClippedRect(platform::DC& dc, const platform::Rect& r)
{
    // Each edge goes on from where the last one ended, so the order top, right, bottom, left
    // matters. For left -50, top 10, right 100, bottom 80 the lines run from (0, 10) to (100, 10),
    // (100, 80) and (0, 80), and the left edge is left out.
    dc.MoveTo({r.left, r.top});
    if (Inside(r.top)) {
        StartAt(dc, r.left, true, r.top);
        dc.LineTo({Clamped(r.right), r.top});
    }
    if (Inside(r.right)) {
        StartAt(dc, r.top, false, r.right);
        dc.LineTo({r.right, Clamped(r.bottom)});
    }
    if (Inside(r.bottom)) {
        StartAt(dc, r.right, true, r.bottom);
        dc.LineTo({Clamped(r.left), r.bottom});
    }
    if (Inside(r.left)) {
        StartAt(dc, r.bottom, false, r.left);
        dc.LineTo({r.left, Clamped(r.top)});
    }
}
