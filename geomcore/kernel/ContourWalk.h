#pragma once
// Moving along a loaded contour (segments in path order): stepping with optional
// wrap-round, the nearest position to a point, and walking a signed length.

#include <deque>

#include "geomcore/kernel/GeomSegment.h"

struct ContourPosition {
    int32_t index = 0;     // segment in the contour, 0 for the first
    double ratio = 0.0;    // ratio on that segment
    InterfacePoint point;  // the contour's point there
};

using ContourIterator = std::deque<GeomSegment*>::iterator;

// True when the iterator designates a segment afterwards (cyclic wraps to the front).
bool StepForward(ContourIterator& it, std::deque<GeomSegment*>& contour, short cyclic);
// True when the iterator was moved (cyclic wraps to the back).
bool StepBackward(ContourIterator& it, std::deque<GeomSegment*>& contour, short cyclic);

// Distance from pos.point to the contour; pos receives the nearest segment, ratio
// and point. Stops at the first segment within tol; 1e10 for an empty contour.
double NearestOnContour(std::deque<GeomSegment*>& contour, ContourPosition& pos, double tol);

// Walks |distance| forwards (distance > 0) or backwards; 0 done, -1 ran off an end
// of a non-cyclic contour (pos keeps its entry ratio and point). The ratio is taken
// as a fraction of each segment's length, exact for lines and arcs.
int WalkContour(std::deque<GeomSegment*>& contour, bool cyclic, ContourPosition& pos, double distance);
