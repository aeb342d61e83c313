#pragma once
// The closed outline of a trap band along an open run of a face contour, all but
// the run itself: a start cap from the run's first point out to the offset side,
// the side at the trap width (to the left of the run), and an end cap back to the
// run's last point. The caller closes it with the run reversed.
//
// Caps by trap type: following the face's own boundary beyond the run, at fixed
// angles (45 degrees at the start, 135 at the end), on the bisector with the
// neighbour's boundary, or straight. A cap that cannot be made (a ray along the
// run, a ray that meets the run before the side, a failed curve fit) is tried
// again with other angles, at most kMaxCapAttempts times.

#include <deque>
#include <utility>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/GeomSegment.h"

class GeomSegmentStore;

class TrapStripBuilder {
public:
    using Position = std::deque<GeomSegment*>::const_iterator;
    static constexpr int kMaxCapAttempts = 12;
    // A cap angle of exactly -1 is a straight cap.
    static constexpr double kStraightCap = -1.0;

    // The four directions are made unit vectors (a zero vector stays zero).
    TrapStripBuilder(Position runBegin, Position runEnd, PointDeque* points, GeomSegmentStore* segments,
                     double tolerance, int type, double width, double cornerRatio,
                     const InterfacePoint& faceBefore, const InterfacePoint& faceAfter,
                     const InterfacePoint& neighbourAfterStart, const InterfacePoint& neighbourBeforeEnd);

    // Fills the empty side with start cap, offset side and end cap. False when the
    // run has no offset side, or when no cap pair could be made within the bound.
    // An empty run or a type outside 0..3: AlgoException 6.
    bool Build(GeomContour& side);
    void BuildStartCap(GeomContour& side, double angle);
    void BuildEndCap(GeomContour& side, double angle);
    // The distance along the ray to the first place it meets the run (from the
    // run's end when backwards), a value <= 0 when it meets none.
    double RayHitOnRun(GeomSegment* ray, bool backwards);
    double RayHitOnSegment(GeomSegment* ray, GeomSegment* segment);
    // The cap as fitted cubic Beziers appended to target, from the cap's first
    // point to its last (AlgoException 4 when the fit fails).
    void FitCap(const std::deque<GeomSegment*>& cap, std::deque<GeomSegment*>& target);

    bool capFailedParallel = false;
    int capAttempts = 0;  // cap pairs tried by the last Build
    int type = 0;
    int startsWithBezier = 0;
    PointDeque* points = nullptr;
    GeomSegmentStore* segments = nullptr;
    Position runBegin, runEnd;
    double width = 0.0;
    double cornerRatio = 0.0;
    double tolerance = 0.0;
    InterfacePoint startTangent, endTangent;
    InterfacePoint faceBefore, faceAfter, neighbourAfterStart, neighbourBeforeEnd;

private:
    // The stored point.
    InterfacePoint* Point(const InterfacePoint& p);
    GeomSegment* StoredLine(InterfacePoint* from, InterfacePoint* to);
    GeomSegment* StoredArc(InterfacePoint* from, InterfacePoint* to, const InterfacePoint& centre);
    // Where the ray first crosses segment s (smallest ratio on the ray): its point
    // and the ratio on s; false when they do not meet.
    bool FirstCrossing(GeomSegment* ray, GeomSegment* s, InterfacePoint* at, double* ratioOnSegment);
    GeomSegment* Ray(const InterfacePoint& from, const InterfacePoint& direction);
    // Where a cap's ray crosses the side's segment hit at ratio t: the part of hit
    // that stays in the side (after the crossing at the start, before it at the
    // end; none when nothing is left) and the cap line between the run's end point
    // and the crossing.
    std::pair<GeomSegment*, GeomSegment*> CutSideAtRay(GeomSegment* hit, double t, InterfacePoint* runPoint,
                                                       bool atStart);
};

// The direction angle of v in [0, 2 pi) (0 for the zero vector).
double TrapAngleOf(const InterfacePoint& v);
