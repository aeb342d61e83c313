// The board's measure tool: a line dragged over the marker, with a cross at each end,
// drawn in the inverting raster operation so that drawing it again removes it; the status
// line shows the distances between its ends. A measurement begun or ended with the right
// button snaps its end to the nearest corner of a piece under it, else to the marker's
// nearer corner. Nothing of it is stored in the marker.
#pragma once

#include <string>

#include "platform/types.h"

namespace platform {
class Window;
struct MouseEvent;
}  // namespace platform

namespace laymor {

// The board's tool mode of measuring and the operation while a measurement is dragged.
inline constexpr int kMeasureToolMode = 54;
inline constexpr int kMeasureOperation = 15;
inline constexpr int CmdMeasureTool = 5012;

struct MeasureMarksState {
    platform::Point MeasureStart;  // board pixel of the first mark; (0, 0) after erasing
    platform::Point MeasureEnd;    // equal to the start while nothing was dragged
    bool dragging = false;         // a measurement is being dragged (the board's operation 15)
};
MeasureMarksState& MeasureMarks();

// Erases the marks, then start = end = (x, y) and the start cross drawn.
void StartMeasureMarks(int x, int y);
// Draws (or removes) the line from start to end and the end cross; nothing when they are equal.
void XorMeasureLine();
// In measure mode with no measurement dragged: the start cross and the line removed, both
// marks (0, 0), the status line refreshed.
void EraseMeasureMarks();
// Before the board is painted: the paint loses the marks, so their points are let go (the
// whole board is painted anew when marks were shown, so that none stays half drawn).
void ForgetMeasureMarks();
// The nearest piece corner to a board pixel among the pieces under it (1), else the
// marker's nearer corner (0); the out point is always set.
int SnapMeasurePoint(int x, int y, int* outX, int* outY);

// The measure tool's share of the board's mouse: true when the event was the tool's (the
// board is in measure mode with a placed piece, or a measurement is being dragged).
bool MeasureToolMouse(platform::Window& board, const platform::MouseEvent& e);
// " dX = ..   dY = ..    D = ..     " in the working unit while the marks differ in measure
// mode with no measurement dragged and no nesting running; else empty.
std::string MeasureStatusText();

}  // namespace laymor
