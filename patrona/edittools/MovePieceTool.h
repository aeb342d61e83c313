#pragma once
// The Move Piece tool (mode 12, also the Space bar's temporary tool): the first press
// grabs a piece by a handle (one of its points, a notch end, or a snapped point near the
// press), its outline follows the mouse, the second press drops it with the handle
// snapped onto the other pieces. A grabbed point dropped on a point of another piece
// pairs the two for the walking tools. Each move is one undo step; the tool always goes
// back to the remembered tool.

class CContourPoint;

// The grab snapped the handle (a point, a notch end, a piece point, an intersection or a
// line): the drop then places the handle, not the mouse position.
extern int ToolSnapped;
// From the handle to the reference point: device pixels and world units.
struct CDragOffset {
    int dx = 0, dy = 0;
    double wx = 0.0, wy = 0.0;
};
extern CDragOffset DragOffset;

void MovePieceTool(unsigned flags, int x, int y, int kind);

void InstallMovePieceTool();
void ResetMovePieceTool();
