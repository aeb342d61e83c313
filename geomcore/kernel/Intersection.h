#pragma once
// Where two segments meet. IntersectSegments is the one primitive under the sweep,
// the trap weld, offsetting and the exported Segment_Segment_Intersection: every
// contact comes back as a point with its ratio on each segment, marked tangential
// when the segments touch or run together rather than cross.
//
// Capacity per call: 2 records for line/line, arc/arc and line/arc, 3 for
// line/Bezier, 6 for arc/Bezier, 9 for Bezier/Bezier (IntersectionCapacity covers all).

#include <cmath>

#include "geomcore/kernel/GeomSegment.h"
#include "geomcore/kernel/InterfaceRecords.h"

class GeomLine;
class GeomArc;

inline constexpr int IntersectionCapacity = 9;

struct IntersectionRecord {
    InterfacePoint point;
    double ratio1 = 0.0;  // on the first segment passed
    double ratio2 = 0.0;  // on the second segment passed
    int32_t contact = 0;  // 1 tangential (touching, or an end of a shared stretch), else 0
};

// Number of records written from out[0]. Boxes apart by more than tol: 0. A kind
// outside 1..3: 0. An object whose class does not match its kind: AlgoException 2.
short IntersectSegments(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol);

// The case routines (the mixed ones take their segments in the caller's order).
short IntersectLineLine(IntersectionRecord* out, GeomLine* first, GeomLine* second, double tol);
// Where the line from A along d1 crosses the one from G along d2, each end of either on
// its own side of the other: the point and both ratios into out, as IntersectLineLine
// writes them; false, with nothing written, for parallel directions.
inline bool CrossLines(const InterfacePoint& A, const InterfacePoint& d1, const InterfacePoint& G,
                       const InterfacePoint& d2, IntersectionRecord& out)
{
    const double den = d2.x * d1.y - d2.y * d1.x;
    if (den == 0.0)
        return false;
    const InterfacePoint e = G - A;
    const double t1 = (d2.x * e.y - d2.y * e.x) / den;
    const double t2 = (d1.x * e.y - d1.y * e.x) / den;
    // Each coordinate from the line that spans more in it.
    out.point.x = std::fabs(d1.x) <= std::fabs(d2.x) ? G.x + d2.x * t2 : A.x + d1.x * t1;
    out.point.y = std::fabs(d1.y) <= std::fabs(d2.y) ? G.y + d2.y * t2 : A.y + d1.y * t1;
    out.ratio1 = t1;
    out.ratio2 = t2;
    return true;
}
short IntersectArcArc(IntersectionRecord* out, GeomArc* first, GeomArc* second, double tol);
short IntersectLineArc(IntersectionRecord* out, GeomSegment* a, GeomSegment* b, double tol);

// 0 with both intersection points of two circles (equal for a tangency), -1 when none.
int IntersectCircles(InterfacePoint* p0, InterfacePoint* p1, InterfacePoint c1, InterfacePoint c2, double r1,
                     double r2, double tol);

// Helpers shared with the curve intersections.
int HasNearPoint(int n, const InterfacePoint* points, const InterfacePoint& p, double tol);
bool SwapIfOutOfOrder(int i, int j, double* keys, double* values, InterfacePoint* points);
// Stable ascending sort of three parallel arrays by keys.
void SortByParameter(int n, double* keys, double* values, InterfacePoint* points);

// The export over two records: kind 0, 1 or 3 (2 or another kind: AlgoException 6).
// The three arrays need room for IntersectionCapacity entries; only count are written.
short Segment_Segment_Intersection(const InterfaceSegment& first, const InterfaceSegment& second, double tol,
                                   double* ratios1, double* ratios2, InterfacePoint* points);
