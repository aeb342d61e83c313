#pragma once
// The Trace Segments tool (mode 11): a press on a point (or segment) of a piece outline or
// internal contour starts a new piece as a copy of that outline; each further press
// re-routes the new outline along the contour pressed on up to the pressed point; a press
// on empty board adds the traced piece to the design, off the board. One undo step.

#include <utility>
#include <vector>

class CContourPoint;
class Celement;
class CspContour;
class Cspecial_list;

constexpr int ToolModeTraceSegments = 11;

// A point the tool put into a source contour to trace from; it is taken out again.
struct CTemporaryPoint {
    Celement* piece = nullptr;
    CspContour* internal = nullptr;
    CContourPoint* point = nullptr;
};
// The Trace Segments tool's state; ResetTraceSegmentsTool() deletes the traced piece and
// makes it fresh.
struct CTraceSegmentsState {
    // The piece being traced (owned by the tool until it joins the design).
    Celement* TracedPiece = nullptr;
    std::vector<CTemporaryPoint> TemporaryPoints;
    // The internal elements of source pieces that the traced piece holds a copy of, each
    // with its copy: a source element is copied in once while its copy is kept.
    std::vector<std::pair<const Cspecial_list*, const Cspecial_list*>> CopiedInternals;
};
CTraceSegmentsState& TraceSegmentsState();

void TraceSegmentsTool(unsigned flags, int x, int y, int kind);

void InstallTraceSegmentsTool();
void ResetTraceSegmentsTool();
