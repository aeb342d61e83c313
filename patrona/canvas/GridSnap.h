#pragma once
// Snapping a click to the dots of the drawing grid: F7 sends the tool a click at the grid
// dot nearest the cursor, and the tools take their clicks through SnapPointToGrid, which
// moves them onto the grid only for that click.

#include "misc/Point.h"

// The nearest dot of the drawing grid (spacings DesignRecords().DrawGridX and Y); the point
// itself while the grid is off.
Cpoint_type SnapPointToDrawingGrid(double x, double y);
// Onto the drawing grid while the click F7 sends is under way, else unchanged.
Cpoint_type SnapPointToGrid(double x, double y);
// F7: with the drawing grid on, the cursor goes to the grid dot nearest it and the tool gets
// a move and a press there; 1 when it did.
int ClickAtNearestGridPoint();
