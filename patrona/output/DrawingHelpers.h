#pragma once
// Small pieces that the drawing of pieces and the editing tools share: a growing device
// rectangle, the repaint area of one contour point, snapping to the drawing grid and the
// cross mark of the match-point tool.

#include "platform/types.h"

class CContourPoint;
class Celement;
namespace platform {
class DC;
}

// A device rectangle that grows by points; empty while all four are -1.
struct DeviceBounds {
    int left = -1, top = -1, right = -1, bottom = -1;
    DeviceBounds() = default;
    bool IsEmpty() const { return left == -1 && top == -1 && right == -1 && bottom == -1; }
    void AddPoint(int x, int y);
    void AddPoint(platform::Point p) { AddPoint(p.x, p.y); }
    platform::Rect ToRect() const { return {left, top, right, bottom}; }
};

// Repaints (without erasing) the board area of a contour point at a size (negative: every
// shown size): its marker, at the base size its notches, grade cross and label, placed by
// the next point.
void InvalidatePoint(CContourPoint& point, const CContourPoint* next, int size);
// The node of the drawing grid nearest to (x, y); half a spacing goes towards zero.
void SnapToGridNode(double& x, double& y);
// An X of 15 by 15 pixels about a device point in colour-table entry 13.
void DrawCrossMark(platform::Point p, platform::DC& dc);
