// Refinement of the traced ring: vertices are dropped or moved so that the ring
// gets fewer corners and lies closer to the input, while the input segments act
// as obstacles that no shortcut may cross.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/PolygonGeneraliser.h"

namespace {

// Twice the signed area of the triangle p q r.
double Area2(const InterfacePoint& p, const InterfacePoint& q, const InterfacePoint& r)
{
    // Positive when p, q, r turn counter-clockwise: (0,0), (1,0), (0,1) gives 1.
    return Cross(p, q) - Cross(p, r) + Cross(q, r);
}

// Convex hull of up to four points, counter-clockwise, collinear points left out.
int HullOf(std::array<InterfacePoint, 4>& pts, double tol)
{
    std::array<InterfacePoint, 4> s = pts;
    std::sort(s.begin(), s.end(), [](const InterfacePoint& a, const InterfacePoint& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    const double tol2 = tol * tol;
    // The lower chain leaves at most four points and the upper one adds at most three, so eight
    // slots cannot overflow.
    std::array<InterfacePoint, 8> h{};
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        // A middle point goes when it makes a right turn or a left turn whose doubled area is at
        // most tol squared, so near-straight corners vanish as well.
        while (k >= 2 && Area2(h[k - 2], h[k - 1], s[i]) <= tol2)
            --k;
        h[k++] = s[i];
    }
    // The upper chain runs back from the second-last point. The bound t stops it from popping the
    // end of the lower chain.
    for (int i = 2, t = k + 1; i >= 0; --i) {
        while (k >= t && Area2(h[k - 2], h[k - 1], s[i]) <= tol2)
            --k;
        h[k++] = s[i];
    }
    // The backward pass ends on the starting point again, so the last entry is a repeat and is not
    // counted.
    k = std::max(k - 1, 1);
    if (k == 1) {
        // All within tol of one line: its two extreme points.
        h[1] = s[3];
        k = 2;
    }
    for (int i = 0; i < k && i < 4; ++i)
        pts[i] = h[i];
    return std::min(k, 4);
}

}  // namespace

// Measures the gap along one axis at the parameter t of p, not at right angles to the segment. For
// a=(0,0), b=(10,5), p=(4,2.05), t is 0.4 and the gap 0.05, which passes with tol 0.1. The ends
// have no slack: t just outside 0..1 fails.
bool GeneralPolygon::PointOnSegment(const InterfacePoint& a, const InterfacePoint& p, const InterfacePoint& b,
                                    double tol)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double px = p.x - a.x, py = p.y - a.y;
    // With a and b this close, p is accepted wherever it lies. RefineRing thereby drops the tip of
    // a spike that returns to its start.
    if (std::fabs(dx) < tol && std::fabs(dy) < tol)
        return true;
    // For a near-vertical segment t comes from y, since dividing by a tiny dx would make it
    // meaningless.
    if (std::fabs(dx) < tol) {
        double t = py / dy;
        if (t < 0 || t > 1)
            return false;
        return std::fabs(px - t * dx) < tol;
    }
    double t = px / dx;
    if (t < 0 || t > 1)
        return false;
    return std::fabs(py - t * dy) < tol;
}

// Here cross is positive for a clockwise turn, the opposite sign to Area2. With a=(0,0), b=(1,0),
// c=(1,-1) it gives cross 1 and dot 0, hence true. Both outputs are set whatever the result, and
// RefineRing reads them after a false one too.
bool GeneralPolygon::TurnTest(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& c,
                              double& cross, double& dot)
{
    dot = (c.x - b.x) * (b.x - a.x) + (c.y - b.y) * (b.y - a.y);
    cross = (c.x - b.x) * (b.y - a.y) - (b.x - a.x) * (c.y - b.y);
    return dot >= 0 && cross >= 0;
}

// Entry k of boxes must bound segment k, because a segment whose box misses the edge is skipped
// without the exact test. Segments beyond the shorter of the two lists are not tested.
bool GeneralPolygon::EdgeCrossesInput(const InterfacePoint& a, const InterfacePoint& p,
                                      const GeneralSegments& segments, const std::vector<GeomBoundBox>& boxes,
                                      double tol)
{
    GeomBoundBox edge;
    edge.SetFromPoints(a, p);
    std::size_t n = std::min(segments.size(), boxes.size());
    for (std::size_t k = 0; k < n; ++k)
        if (Overlaps(edge, boxes[k], tol) && EdgeCrossesSegment(a, p, *segments[k], tol))
            return true;
    return false;
}

bool GeneralPolygon::EdgeCrossesSegment(const InterfacePoint& a, const InterfacePoint& p,
                                        const InterfaceSegment& segment, double tol)
{
    switch (segment.kind) {
    case InterfaceKindLine: return EdgeCrossesLine(a, p, segment.start, segment.end, tol);
    case InterfaceKindArc: return EdgeCrossesArc(a, p, segment, tol);
    case InterfaceKindQuadBezier:
    case InterfaceKindBezier3: return EdgeCrossesBezier(a, p, segment, tol);
    // A kind not listed here does not block a shortcut.
    default: return false;
    }
}

bool GeneralPolygon::EdgeCrossesLine(const InterfacePoint& a, const InterfacePoint& b,
                                     const InterfacePoint& c, const InterfacePoint& d, double tol)
{
    // The cross product of the two directions is the divisor for t below, so near-zero values have
    // to leave first.
    double cross = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
    if (std::fabs(cross) < tol * tol)
        return false;  // parallel segments never cross
    // t is the position along c-d where it meets the infinite line through a and b. For a=(0,0),
    // b=(4,0), c=(1,-1), d=(1,3), cross is 16 and t is 4/16 = 0.25, giving the point (1,0). Merely
    // touching an end counts as a crossing.
    double t = -((a.x * b.y - b.x * a.y) + (b.x - a.x) * c.y - (b.y - a.y) * c.x) / cross;
    if (t < 0 || t > 1)
        return false;
    InterfacePoint x{c.x + t * (d.x - c.x), c.y + t * (d.y - c.y)};
    return PointOnSegment(a, x, b, tol);
}

bool GeneralPolygon::EdgeCrossesArc(const InterfacePoint& a, const InterfacePoint& b,
                                    const InterfaceSegment& rec, double tol)
{
    // A bulge that amounts to a chord is handled as a line, before any centre or radius is needed.
    if (GeneralArc::IsChord(rec.bulge))
        return EdgeCrossesLine(a, b, rec.start, rec.end, tol);
    GeneralArc arc(rec.start, rec.end, rec.bulge);
    const InterfacePoint& m = arc.centre;
    InterfacePoint d = b - a;
    // Putting a + t*d into the circle equation gives f*t*t + l*t + q = 0. A negative discriminant
    // means that the line misses the whole circle.
    double f = d.x * d.x + d.y * d.y;
    if (f < GeomZeroLength * GeomZeroLength)
        return false;
    InterfacePoint am = a - m;
    double l = 2.0 * (d.x * am.x + d.y * am.y);
    double q = am.x * am.x + am.y * am.y - arc.radius * arc.radius;
    double disc = l * l - 4.0 * f * q;
    if (disc < 0)
        return false;
    // Only the points of the circle on the edge itself count, and of those only the
    // ones within the arc's sweep (with tol of slack at both ends).
    double root = std::sqrt(disc);
    double len = std::sqrt(f);
    // tol is a length, so it is turned into a fraction of the edge here, and below into an angle
    // and then a fraction of the sweep.
    double slackT = tol / len;
    double slackA = arc.radius > 0 ? tol / arc.radius : 0.0;
    double sweepSlack = slackA / std::max(std::fabs(arc.sweep), GeomZeroLength);
    for (double t : {(root - l) / (2.0 * f), -(root + l) / (2.0 * f)}) {
        if (t < -slackT || t > 1.0 + slackT)
            continue;
        InterfacePoint x = a + t * d;
        double angle = std::atan2(x.y - m.y, x.x - m.x);
        // fmod leaves s within one full turn with either sign, so a single shift is enough to give
        // it the direction of the sweep. With sweep -pi/2, s = -pi/4 stays and frac is 0.5, inside
        // the arc.
        double s = std::fmod(angle - arc.startAngle, GeomTwoPi);
        if (arc.sweep > 0) {
            if (s < 0)
                s += GeomTwoPi;
        } else if (s > 0) {
            s -= GeomTwoPi;
        }
        double frac = s / arc.sweep;
        // A point just before the start reads as nearly a full turn on: count it too.
        double back = (std::fabs(arc.sweep) > 0) ? (GeomTwoPi - std::fabs(s)) / std::fabs(arc.sweep) : 0.0;
        if ((frac >= -sweepSlack && frac <= 1.0 + sweepSlack) || back <= sweepSlack)
            return true;
    }
    return false;
}

namespace {

// The edge against a cubic: pieces whose control box misses the edge are skipped,
// the others are halved until their control polygon is flat within tol, and only
// then tested by their hull. A hull test on the whole curve would miss shortcuts
// whose ends both lie inside the hull.
bool EdgeCrossesCubic(const InterfacePoint& a, const InterfacePoint& b, const GeomBoundBox& edge,
                      const std::array<InterfacePoint, 4>& p, double tol, int depth)
{
    // A Bezier piece lies within the hull of its control points, so a box around all four cannot
    // miss part of the curve.
    GeomBoundBox box;
    box.SetFromPoints(p[0], p[3]);
    for (const InterfacePoint& q : {p[1], p[2]}) {
        box.xmin = std::min(box.xmin, q.x);
        box.xmax = std::max(box.xmax, q.x);
        box.ymin = std::min(box.ymin, q.y);
        box.ymax = std::max(box.ymax, q.y);
    }
    if (!Overlaps(edge, box, tol))
        return false;
    InterfacePoint chord = p[3] - p[0];
    double len = std::hypot(chord.x, chord.y);
    bool flat;
    // With the ends nearly together the chord has no usable direction, so flatness is judged by
    // how far each control point is from its own end.
    if (len < tol)
        flat = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y) < tol &&
               std::hypot(p[2].x - p[3].x, p[2].y - p[3].y) < tol;
    else
        flat = std::fabs(Cross(p[1] - p[0], chord)) < tol * len / 2 &&
               std::fabs(Cross(p[2] - p[0], chord)) < tol * len / 2;
    // The depth limit ends the halving even if rounding keeps a piece from testing flat.
    if (flat || depth >= 24) {
        InterfacePoint s0 = p[0], s1 = p[1], s2 = p[2], s3 = p[3];
        int k = GeneralPolygon::ControlHull(s0, s1, s2, s3, tol);
        const InterfacePoint slot[4] = {s0, s1, s2, s3};
        // A two-point hull is one segment; the loop below would test it twice.
        if (k == 2)
            return GeneralPolygon::EdgeCrossesLine(a, b, slot[0], slot[1], tol);
        for (int i = 0; i < k; ++i)
            if (GeneralPolygon::EdgeCrossesLine(a, b, slot[i], slot[(i + 1) % k], tol))
                return true;
        return false;
    }
    // Halving by repeated midpoints: (0,0), (0,4), (4,4), (4,0) give l2 (1,3), r1 (3,3) and mid
    // (2,3). Both halves share mid, so no gap opens between them.
    InterfacePoint m01 = 0.5 * (p[0] + p[1]), m12 = 0.5 * (p[1] + p[2]), m23 = 0.5 * (p[2] + p[3]);
    InterfacePoint l2 = 0.5 * (m01 + m12), r1 = 0.5 * (m12 + m23);
    InterfacePoint mid = 0.5 * (l2 + r1);
    return EdgeCrossesCubic(a, b, edge, {p[0], m01, l2, mid}, tol, depth + 1) ||
           EdgeCrossesCubic(a, b, edge, {mid, r1, m23, p[3]}, tol, depth + 1);
}

}  // namespace

bool GeneralPolygon::EdgeCrossesBezier(const InterfacePoint& a, const InterfacePoint& b,
                                       const InterfaceSegment& rec, double tol)
{
    InterfacePoint s1, s2;
    // Raises the quadratic to a cubic tracing the same curve, so one routine serves both kinds.
    // Start (0,0), control (3,3), end (6,0) give s1 (2,2) and s2 (4,2).
    if (rec.kind == InterfaceKindQuadBezier) {
        s1 = (2.0 / 3.0) * rec.control1 + (1.0 / 3.0) * rec.start;
        s2 = (2.0 / 3.0) * rec.control1 + (1.0 / 3.0) * rec.end;
    } else {
        s1 = rec.control1;
        s2 = rec.control2;
    }
    GeomBoundBox edge;
    edge.SetFromPoints(a, b);
    return EdgeCrossesCubic(a, b, edge, {rec.start, s1, s2, rec.end}, tol, 0);
}

// Reorders the four points in place so that the first k, the returned count, run round their hull
// in order, in either direction. Slots from k on carry no meaning for the caller.
int GeneralPolygon::ControlHull(InterfacePoint& s0, InterfacePoint& s1, InterfacePoint& s2,
                                InterfacePoint& s3, double tol)
{
    const double tol2 = tol * tol;
    double a = Area2(s0, s1, s2);
    if (std::fabs(a) >= tol2) {
        // l0, l1, l2 are the weights of s3 relative to the triangle s0 s1 s2. They add up to 1, so
        // at most two are negative. One negative weight puts s3 beyond the opposite edge, two put
        // it beyond a corner. For (0,0), (4,0), (0,4), (4,4) they are -1, 1, 1: s3 lies across
        // edge s1 s2 and goes between them.
        double l0 = Area2(s1, s2, s3) / a;
        double l1 = Area2(s0, s3, s2) / a;
        double l2 = Area2(s0, s1, s3) / a;
        bool n0 = l0 < 0, n1 = l1 < 0, n2 = l2 < 0;
        // s3 is inside the triangle or on its border and adds no corner.
        if (!n0 && !n1 && !n2)
            return 3;
        if (n0 && !n1 && !n2) {
            std::swap(s2, s3);
            return 4;
        }
        if (!n0 && n1 && !n2)
            return 4;
        if (!n0 && !n1 && n2) {
            InterfacePoint p1 = s1, p2 = s2;
            s1 = s3;
            s2 = p1;
            s3 = p2;
            return 4;
        }
        // s3 lies beyond corner s2, which is then inside the triangle of the others, so s3 takes
        // its slot. The next two cases do the same for s1 and s0.
        if (n0 && n1) {
            s2 = s3;
            return 3;
        }
        if (n0 && n2) {
            s1 = s3;
            return 3;
        }
        s0 = s3;
        return 3;
    }
    // s0, s1, s2 on one line (or coincident): the general hull keeps every case sound.
    std::array<InterfacePoint, 4> pts{s0, s1, s2, s3};
    int k = HullOf(pts, tol);
    s0 = pts[0];
    s1 = pts[1];
    s2 = pts[2];
    s3 = pts[3];
    return k;
}

// Moves b toward c by the largest tried fraction for which the edge from a is free, and leaves b
// alone if none is. The rest of b-c stays on its old line, so only the edge from a needs testing.
// With tol 0.01 the fractions are 0.5, 0.25 and 0.125.
void GeneralPolygon::SlideVertex(const InterfacePoint& a, InterfacePoint& b, const InterfacePoint& c,
                                 const GeneralSegments& segments, const std::vector<GeomBoundBox>& boxes,
                                 double tol)
{
    for (double t = 0.5; t > 10.0 * tol; t /= 2.0) {
        InterfacePoint p{b.x + t * (c.x - b.x), b.y + t * (c.y - b.y)};
        if (!EdgeCrossesInput(a, p, segments, boxes, tol)) {
            b = p;
            return;
        }
    }
}

// Walks the ring with three points: a and b are the last two corners, still open to change, and c
// is the next traced point. Corners collect in fresh, and points is not touched until the new ring
// is complete, so the early returns leave it as it was.
int GeneralPolygon::RefineRing(GeneralPoints& points, std::size_t first, const GeneralSegments& segments,
                               const std::vector<GeomBoundBox>& boxes, double cell)
{
    // Checked first because the unsigned subtraction below would wrap round.
    if (first > points.size())
        return 1;
    const std::size_t n = points.size() - first;
    if (n <= 4)
        return 1;
    const double tol = cell / 10.0;
    auto ring = [&](std::size_t i) { return *points[first + i]; };

    std::vector<InterfacePoint> fresh;
    InterfacePoint a = ring(0), b = ring(1), c = ring(2);
    std::size_t pos = 2;
    auto advance = [&]() {
        ++pos;
        if (pos < n)
            c = ring(pos);
    };
    // Only a is final here; b may still be dropped or moved on the next step, so it becomes the
    // new a.
    auto keep = [&]() {
        fresh.push_back(a);
        a = b;
        b = c;
        advance();
    };
    while (pos < n) {
        if (PointOnSegment(a, b, c, tol)) {
            b = c;
            advance();
            continue;
        }
        double cross, dot;
        bool turn = TurnTest(a, b, c, cross, dot);
        if (turn) {
            // A clockwise or straight step may be cut short. If a-c is free, b is dropped and a
            // stays to try a longer shortcut.
            if (!EdgeCrossesInput(a, c, segments, boxes, tol)) {
                b = c;
                advance();
                continue;
            }
            SlideVertex(a, b, c, segments, boxes, tol);
            // b may have moved, so cross and dot are out of date; the result itself is not needed.
            TurnTest(a, b, c, cross, dot);
            double len = std::hypot(a.x - b.x, a.y - b.y);
            if (len < GeomZeroLength) {
                b = c;
                advance();
            } else if (2.0 * cross / len < cell) {
                // C lies within half a cell of the line AB: B goes to the foot of C on it.
                double s = dot / (len * len);
                // One point replaces both b and c. With a=(0,0), b=(4,0), c=(6,-0.4) and cell 1,
                // cross is 1.6, 2*1.6/4 = 0.8 is below 1, s is 8/16 = 0.5 and b becomes (6,0).
                b = b + s * (b - a);
                advance();
            } else {
                keep();
            }
            continue;
        }
        double len = std::hypot(a.x - b.x, a.y - b.y);
        // A counter-clockwise turn that doubles back close to the line a-b pulls b back to the
        // foot of c. With a=(0,0), b=(4,0), c=(2,0.3) and cell 1, s is 0.5 and b becomes (2,0).
        if (cross < 0 && dot < 0 && len >= GeomZeroLength && -2.0 * cross / len < cell) {
            double s = -dot / (len * len);
            b = b + s * (a - b);
            advance();
            continue;
        }
        keep();
    }

    // A walk that kept fewer than two corners leaves the traced ring as it is.
    if (fresh.size() < 2)
        return 1;
    // The seam gets the same treatment: b stands for the same corner as fresh[0], so the point
    // after it is fresh[1]. Code 0 keeps b, 1 means it was tried for sliding, 2 drops it.
    c = fresh[1];
    int code = 0;
    if (PointOnSegment(a, b, c, tol)) {
        code = 2;
    } else {
        double cross, dot;
        if (TurnTest(a, b, c, cross, dot)) {
            if (!EdgeCrossesInput(a, c, segments, boxes, tol)) {
                code = 2;
            } else {
                SlideVertex(a, b, c, segments, boxes, tol);
                code = 1;
            }
        }
    }
    fresh.push_back(a);
    if (code == 0) {
        fresh.push_back(b);
        // If b already lies within tol of the first corner it closes the ring itself; otherwise
        // the first corner is repeated.
        if (std::fabs(fresh.front().x - b.x) > tol || std::fabs(fresh.front().y - b.y) > tol)
            fresh.push_back(fresh.front());
    } else if (code == 1) {
        // The corner may have moved, so both copies of it, first and last, take the new position.
        fresh.front() = b;
        fresh.push_back(b);
    } else {
        // Dropping the seam corner makes the next one the start, and it is repeated at the end to
        // close the ring.
        fresh.erase(fresh.begin());
        fresh.push_back(fresh.front());
    }

    // The new points are all allocated before the old ones are deleted, so a failed allocation
    // leaves the ring intact. Points from first on must come from new.
    std::vector<std::unique_ptr<InterfacePoint>> made;
    made.reserve(fresh.size());
    for (const InterfacePoint& p : fresh)
        made.push_back(std::make_unique<InterfacePoint>(p));
    // Only the traced points, made by this call, are deleted; earlier points stay the caller's.
    for (std::size_t i = first; i < points.size(); ++i)
        delete points[i];
    points.resize(first);
    for (auto& p : made) {
        points.push_back(p.get());
        // Released only after the list holds the pointer, so made still owns the point if
        // push_back throws.
        p.release();
    }
    return 1;
}
