/*
 * Rounds a corner by loading the chain as geometry segments, locating the pick on it, choosing the
 * sharpest corner within reach and building a tangent arc there. A corner is named by the index of
 * the segment that starts at it, and -1 stands for no neighbour. Fillet offsets one segment on
 * each side of the corner and takes the crossing of the offsets as the centre, moving outwards
 * along the chain when there is none. New records gather in a local list, so out is touched only
 * in the last step.
 */
#include "geomcore/fitting/Fillet.h"

#include <memory>
#include <new>
#include "geomcore/fitting/FittingRecords.h"
#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

constexpr double kFilletLengthPrecision = 0.0001;

// Neighbour indices along the chain; -1 past an end of an open chain.
int NextOf(int i, int n, short closed) { return i + 1 < n ? i + 1 : (closed != 0 ? 0 : -1); }
int PrevOf(int i, int n, short closed) { return i > 0 ? i - 1 : (closed != 0 ? n - 1 : -1); }

double LengthOf(std::deque<GeomSegment*>& s, int i)
{
    return s[static_cast<size_t>(i)]->CalculateLength(kFilletLengthPrecision);
}

// Sharpness of the corner at the start of segment j: the smaller, the sharper.
double Sharpness(std::deque<GeomSegment*>& s, int j, short closed)
{
    const int n = static_cast<int>(s.size());
    // Segment j must have one before it: at the start of an open chain PrevOf gives -1, which the
    // cast below would turn into a huge index.
    const int i = PrevOf(j, n, closed);
    // For unit tangents this is 1 where the chain runs straight on, 0 at a right angle and -1
    // where it doubles back.
    return Dot(s[static_cast<size_t>(i)]->EndTangent(), s[static_cast<size_t>(j)]->StartTangent());
}

void AppendRecordOf(GeomSegment* segment, std::deque<InterfaceSegment>& records)
{
    std::unique_ptr<InterfaceSegment> r(CreateInterfaceSegment(segment));
    records.push_back(*r);
}

}  // namespace

// Starts from a corner at an end of the picked segment and walks both ways from it, keeping the
// sharpest corner met. The walks are measured from the pick, not from that first corner.
bool FindFilletCorner(ContourPosition& position, std::deque<GeomSegment*>& segments, short closed,
                      double radius)
{
    const int n = static_cast<int>(segments.size());
    const int p = position.index;
    const double t = position.ratio;
    bool atEnd = t > 0.5;
    // The end nearer to the pick is tried first, then the other one. With t = 0.2 on segment 0 of
    // an open chain of several segments there is no corner at the start, so the candidate becomes
    // segment 1.
    int candidate = atEnd ? NextOf(p, n, closed) : (PrevOf(p, n, closed) >= 0 ? p : -1);
    if (candidate < 0) {
        atEnd = !atEnd;
        candidate = atEnd ? NextOf(p, n, closed) : (PrevOf(p, n, closed) >= 0 ? p : -1);
    }
    if (candidate < 0)
        return false;
    double best = Sharpness(segments, candidate, closed);
    int chosen = candidate;
    const double d0 = atEnd ? LengthOf(segments, p) * (1.0 - t) : LengthOf(segments, p) * t;
    auto examine = [&](int corner) {
        const double s = Sharpness(segments, corner, closed);
        // Strictly smaller, so among equally sharp corners the one examined first stays chosen,
        // beginning with the candidate.
        if (s < best) {
            best = s;
            chosen = corner;
        }
    };
    // Backwards: the corner's first segment lies between it and the one before.
    double s = atEnd ? -d0 : d0;
    // s is the distance along the chain from the pick to the current corner, negative while that
    // corner lies on the pick's other side. With radius 5 and a pick at ratio 0.8 of a segment of
    // length 10, d0 is 2 and s goes from -2 to 8. That is within 10, so the corner at the
    // segment's start is examined if it has one, and 8 >= 5 ends the walk.
    for (int current = candidate; s < radius;) {
        const int first = PrevOf(current, n, closed);
        s += LengthOf(segments, first);
        if (s > 2.0 * radius || PrevOf(first, n, closed) < 0)
            break;
        current = first;
        examine(current);
    }
    s = atEnd ? d0 : -d0;
    for (int current = candidate; s < radius;) {
        s += LengthOf(segments, current);
        const int next = NextOf(current, n, closed);
        if (s > 2.0 * radius || next < 0)
            break;
        current = next;
        examine(current);
    }
    position.index = chosen;
    position.ratio = 0.0;
    position.point = *segments[static_cast<size_t>(chosen)]->start;
    return true;
}

// A point at distance |d| from both segments lies on both offsets, so a crossing of the offsets is
// a centre. The sign of d selects the side, and the ratios in the crossing are positions along the
// offsets of a and b.
bool FindFilletCentre(int a, int b, std::deque<GeomSegment*>& segments, double d, double tolerance,
                      IntersectionRecord crossings[])
{
    (void)tolerance;
    std::unique_ptr<GeomSegment> offsetA(segments[static_cast<size_t>(a)]->Offset(d, 0.0, nullptr));
    std::unique_ptr<GeomSegment> offsetB(segments[static_cast<size_t>(b)]->Offset(d, 0.0, nullptr));
    short n = 0;
    if (offsetA && offsetB)
        n = IntersectSegments(crossings, offsetA.get(), offsetB.get(), 0.0001);
    // The crossing nearer the end of a wins.
    if (n == 2 && crossings[1].ratio1 > crossings[0].ratio1)
        crossings[0] = crossings[1];
    // Segments that join without a corner there.
    if (n > 0 && crossings[0].ratio1 == 1.0 && crossings[0].ratio2 == 0.0 && b == a + 1)
        n = 0;
    return n > 0;
}

bool FindFilletCentreBothSides(int a, int b, std::deque<GeomSegment*>& segments, double radius,
                               double tolerance, IntersectionRecord crossings[])
{
    // The negative side is tried only when the positive one gives no centre, so on success
    // crossings[0] belongs to the side that worked.
    return FindFilletCentre(a, b, segments, radius, tolerance, crossings) ||
           FindFilletCentre(a, b, segments, -radius, tolerance, crossings);
}

short Fillet(std::deque<InterfaceSegment*>& chain, short closed, InterfacePoint& pick, double radius,
             double tolerance, std::deque<InterfaceSegment*>& out)
{
    for (const InterfaceSegment* r : chain) {
        if (r == nullptr)
            ThrowAlgoException(AlgoInvalidInput);
        if (r->kind == 3)
            return 0;
    }
    PointDeque points;
    GeomSegmentStore store;
    std::deque<GeomSegment*> segments;
    BuildGeomContour(chain, closed, segments, &points, &store, -1.0, 1);
    const int n = static_cast<int>(segments.size());
    ContourPosition position;
    position.point = pick;
    // Must come before FindFilletCorner, which reads the index and ratio of the position, while
    // only its point has been filled in so far.
    if (2.0 * tolerance < NearestOnContour(segments, position, tolerance))
        return 0;
    if (!FindFilletCorner(position, segments, closed, radius))
        return 0;
    int b = position.index;
    int a = PrevOf(b, n, closed);
    if (a < 0)
        return 0;
    double La = LengthOf(segments, a);
    double Lb = LengthOf(segments, b);
    IntersectionRecord crossings[IntersectionCapacity];
    for (;;) {
        if (FindFilletCentreBothSides(a, b, segments, radius, tolerance, crossings))
            break;
        // Without a centre the shorter side grows by one segment, and equal lengths extend b. With
        // radius 5, La = 3 and Lb = 8, a steps back; if that segment has length 4, La becomes 7
        // and a is still the side to grow. A side already longer than twice the radius ends the
        // search.
        if (La < Lb) {
            if (La > 2.0 * radius || PrevOf(a, n, closed) < 0)
                return 0;
            a = PrevOf(a, n, closed);
            La += LengthOf(segments, a);
        } else {
            if (Lb > 2.0 * radius || NextOf(b, n, closed) < 0)
                return 0;
            b = NextOf(b, n, closed);
            Lb += LengthOf(segments, b);
        }
        // On a closed chain the two sides can meet, and one segment cannot carry both tangent
        // points.
        if (a == b)
            return 0;
    }
    double ta = crossings[0].ratio1;
    double tb = crossings[0].ratio2;
    const InterfacePoint centre = crossings[0].point;
    GeomSegment* A = segments[static_cast<size_t>(a)];
    GeomSegment* B = segments[static_cast<size_t>(b)];
    // The ratios were found on the offsets and are applied to the segments themselves, which turns
    // the centre's position into the two tangent points.
    InterfacePoint Pa = A->EvaluateAtRatio(ta);
    InterfacePoint Pb = B->EvaluateAtRatio(tb);
    if (PointsEqual(Pa, *A->start, tolerance)) {
        ta = 0.0;
        Pa = *A->start;
    } else if (PointsEqual(Pa, *A->end, tolerance)) {
        ta = 1.0;
        Pa = *A->end;
        // A tangent point at the end of a is treated as the start of the next segment. The old
        // segment is then copied whole further down, and ta = 0 means no head is cut.
        if (NextOf(a, n, closed) >= 0) {
            a = NextOf(a, n, closed);
            ta = 0.0;
        }
    }
    if (PointsEqual(Pb, *B->start, tolerance)) {
        tb = 0.0;
        Pb = *B->start;
    } else if (PointsEqual(Pb, *B->end, tolerance)) {
        tb = 1.0;
        Pb = *B->end;
        if (NextOf(b, n, closed) >= 0) {
            b = NextOf(b, n, closed);
            tb = 0.0;
        }
    }
    if (std::fabs(Pa.x - Pb.x) < tolerance && std::fabs(Pa.y - Pb.y) < tolerance)
        return 0;
    // Fetched again because a and b may have moved on to the next segment, and ta and tb now refer
    // to that one.
    A = segments[static_cast<size_t>(a)];
    B = segments[static_cast<size_t>(b)];
    // The records are made first and handed over only when all of them exist.
    std::deque<InterfaceSegment> records;
    if (closed == 0)
        for (int i = 0; i < a; ++i)
            AppendRecordOf(segments[static_cast<size_t>(i)], records);
    if (ta > 0.0) {
        std::unique_ptr<GeomSegment> head(A->HeadToRatio(ta, 0.0001, &points));
        if (head)
            AppendRecordOf(head.get(), records);
    }
    // The arc takes pointers to its ends, so both points are stored in points rather than passed
    // as locals.
    InterfacePoint* from = &points.emplace_back(Pa);
    InterfacePoint* to = &points.emplace_back(Pb);
    GeomArc arc(from, to, centre);
    AppendRecordOf(&arc, records);
    if (tb < 1.0) {
        std::unique_ptr<GeomSegment> tail(B->TailFromRatio(tb, 0.0001, &points));
        if (tail)
            AppendRecordOf(tail.get(), records);
    }
    if (closed == 0) {
        for (int i = b + 1; i < n; ++i)
            AppendRecordOf(segments[static_cast<size_t>(i)], records);
    } else {
        // A closed result begins at the fillet instead of at segment 0. With four segments, a = 0
        // and b = 1, the order is head of 0, arc, tail of 1, then 2 and 3.
        for (int i = NextOf(b, n, closed); i != a; i = NextOf(i, n, closed))
            AppendRecordOf(segments[static_cast<size_t>(i)], records);
    }
    // AppendResultRecords has already restored out when bad_alloc arrives here, so only the kind
    // of exception changes.
    try {
        AppendResultRecords(records, out);
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
    return 1;
}
