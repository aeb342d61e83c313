#pragma once
// Small pieces that the drawing of pieces and the editing tools share: a growing device
// rectangle, snapping to the drawing grid, the cross mark of the match-point tool and the
// pen rules of pictures and paper. (A contour point's repaint is the model's
// InvalidatePoint, grading/PointSelection.h.)

#include <cstdint>

#include "platform/gdi.h"
#include "platform/types.h"

// A device rectangle that grows by points; empty while all four are -1.
struct DeviceBounds {
    int left = -1, top = -1, right = -1, bottom = -1;
    DeviceBounds() = default;
    bool IsEmpty() const { return left == -1 && top == -1 && right == -1 && bottom == -1; }
    void AddPoint(int x, int y);
    void AddPoint(platform::Point p) { AddPoint(p.x, p.y); }
    platform::Rect ToRect() const { return {left, top, right, bottom}; }
};

// The node of the drawing grid nearest to (x, y); half a spacing goes towards zero. An axis
// whose spacing is not above zero stays.
void SnapToGridNode(double& x, double& y);
// An X of 15 by 15 pixels about a device point in colour-table entry 13.
void DrawCrossMark(platform::Point p, platform::DC& dc);
// Inverts a device rectangle (its pixels in their complement colours).
void InvertDeviceRect(platform::DC& dc, const platform::Rect& r);

// Pens of piece drawing: 2 pixels wide in bitmap pictures (not metafiles), else 1.
int PiecePenWidth();
// Pure white does not show on paper: it draws black there.
inline uint32_t PaperColour(uint32_t colour, bool printing)
{
    return printing && colour == 0xFFFFFFu ? 0u : colour;
}
