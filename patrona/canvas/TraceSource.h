#pragma once
// The traceable run under a click: the stretch of a piece outline between the two grade
// points round the picked segment, as a new open path starting at the end nearer the
// click, with the run's bounds and notch copies in shared globals for the tracing tools.

#include <vector>

class CContourPath;
class CContourPoint;
class CPointPosition;
class CNotchArray;
class Ccont;
class Celement;

// What was traced: 1 internal line, 2 internal contour run, 3 outline run, 4 a segment
// of an axis or dart.
enum TraceKind : int { TraceKindLine = 1, TraceKindContour = 2, TraceKindOutline = 3, TraceKindAttached = 4 };

// The run the trace tools picked and where it came from, fresh again on the program's reset.
struct CTraceSourceState {
    CContourPoint* runStart = nullptr;
    CContourPoint* runEnd = nullptr;
    CPointPosition* runStartGrade = nullptr;
    CPointPosition* runEndGrade = nullptr;
    Celement* piece = nullptr;
    CContourPoint* first = nullptr;
    CContourPoint* last = nullptr;
    int forward = 0;
    Ccont* contour = nullptr;
    Celement* grainPiece = nullptr;
};
CTraceSourceState& TraceSourceState();
// Copies of the notches of the picked run (owned).
CNotchArray& TraceNotchList();

// The run under the world point as a new path (the caller's), with one grade flag per
// path point; null when nothing traceable lies within the pick distance.
CContourPath* PickTraceSource(double x, double y, std::vector<int>& gradeFlags);

// The outline segment of the piece nearest to the world point (index of its first point)
// at the base size, with its distance; -1 when the piece has no segment.
int NearestOutlineSegment(Celement& piece, double x, double y, double& distance);

void ResetTraceSource();
