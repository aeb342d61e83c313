#pragma once
// The Trace Segments tool (mode 11): a press on a point (or segment) of a piece outline or
// internal contour starts a new piece as a copy of that outline; each further press
// re-routes the new outline along the contour pressed on up to the pressed point; a press
// on empty board adds the traced piece to the design, off the board. One undo step.

class Celement;

constexpr int ToolModeTraceSegments = 11;

// The piece being traced (owned by the tool until it joins the design).
extern Celement* TracedPiece;

void TraceSegmentsTool(unsigned flags, int x, int y, int kind);

void InstallTraceSegmentsTool();
void ResetTraceSegmentsTool();
