// Drawing and plotting the bump and cut lines of the marker (the lines themselves are the
// model's: laymor/internals/BumpLines.h).
#pragma once

#include "laymor/internals/BumpLines.h"
#include "platform/gdi.h"

struct PlotParms;

namespace laymor {

// Plot tools of the lines: cut lines and bump lines.
inline constexpr int kCutLineTool = 250;
inline constexpr int kBumpLineTool = 299;

// One line inside the world window x0..x1, y0..y1 on the board transform, with the DC's pen.
void DrawLine(platform::DC& dc, cBumpLine& line, double x0, double y0, double x1, double y1);
// Every line; the number of lines.
int DrawLines(platform::DC& dc, double x0, double y0, double x1, double y1);
// Every line straight onto the board window, 3 pixels wide in the marker-border colour.
void DrawLinesOnBoard(double x0, double y0, double x1, double y1);
// The line nearest to a board pixel; pixelDistance gets its distance in pixels along the
// line's normal. The board takes a line as hit at 3 pixels or less.
int HitTestLine(int px, int py, int* pixelDistance);

// pass: above 0 cut lines, below 0 the others, 0 both. True when something was plotted.
bool PlotLine(PlotParms* job, cBumpLine& line, double x0, double y0, double x1, double y1, bool forward,
              int pass);
// passes above 0: the cut lines; below 0: the others; 0: the others, then the cut lines.
// Consecutive plotted lines run in alternating directions.
void PlotLines(PlotParms* job, double x0, double y0, double x1, double y1, int passes);

}  // namespace laymor
