/*
 * Measures straight segments and decides how two of them meet. Distance queries on an NSegment go
 * through Project, which finds the foot of a point on the carrier line and clamps it to the ends.
 * The crossing tests rest on Ccw: SegmentsCross asks it on which sides the end points lie, and
 * CrossingPoint computes coordinates after that test has passed, since parallel lines would make
 * its divisor zero.
 */
#include "laymoralgo/geometry/NSegment.h"

#include <cmath>

// Dist2 is virtual, so an NSegment measures to its nearest point here instead of getting the
// base's 0.
double NSegBase::Dist(const NPos& p, NPos& nearest) const { return std::sqrt(Dist2(p, nearest)); }

double NSegBase::Dist2(const NPos& p, NPos& nearest) const
{
    nearest = p;
    return 0.0;
}

NPos NSegBase::Midpoint() const { return {(start.x + end.x) / 2, (start.y + end.y) / 2}; }

NSegment::NSegment(const NPos& s, double angle, double length)
    : NSegBase(s, NPos(s.x + length * std::cos(angle), s.y + length * std::sin(angle)))
{}

double NSegment::Dist2(const NPos& p, NPos& nearest) const
{
    Project(p, true, nearest);
    return p.Dist2(nearest);
}

double NSegment::Project(const NPos& p, bool clamp, NPos& out) const
{
    const double x0 = start.x, y0 = start.y, x1 = end.x, y1 = end.y;
    double t;
    // The longer axis carries the parameter, so its divisor is zero just for a zero-length
    // segment. For (0,0) to (10,10) and p (10,0), m is 1, X is 10 / 2 = 5 and t is 0.5.
    if (std::fabs(y0 - y1) > std::fabs(x0 - x1)) {
        const double m = (x1 - x0) / (y1 - y0);
        // Dividing by a slope near zero would blow up, so such a segment is treated as parallel to
        // the axis.
        if (std::fabs(m) > 0.001) {
            const double Y = (p.y / m + p.x - x0 + m * y0) / (m + 1 / m);
            t = (Y - y0) / (y1 - y0);
        } else {
            t = (p.y - y0) / (y1 - y0);
        }
    } else {
        const double m = (y1 - y0) / (x1 - x0);
        if (std::fabs(m) > 0.001) {
            const double X = (p.x / m + p.y - y0 + m * x0) / (m + 1 / m);
            t = (X - x0) / (x1 - x0);
        } else {
            t = (p.x - x0) / (x1 - x0);
        }
    }
    if (clamp) {
        if (!(t >= 0))  // a NaN (zero-length segment) goes to the start as well
            t = 0;
        else if (t > 1)
            t = 1;
    }
    out = NPos(t * x1 + (1 - t) * x0, t * y1 + (1 - t) * y0);
    return t;
}

double NSegment::Angle() const
{
    if (start.IsSame(end))
        return 0.0;
    return std::atan2(end.y - start.y, end.x - start.x);
}

double NSegment::Dist2To(const NPos& p) const
{
    NPos scratch;
    return Dist2(p, scratch);
}

void NSegment::Reverse()
{
    NPos t = start;
    start = end;
    end = t;
}

void NSegment::OrientLeftToRight()
{
    if (start.x > end.x)
        Reverse();
}

double NSegment::YAtX(double x) const
{
    if (std::fabs(start.x - end.x) < 0.001)
        return start.y;
    return start.y + (end.y - start.y) * (x - start.x) / (end.x - start.x);
}

double NSegment::XAtY(double y) const
{
    if (std::fabs(start.y - end.y) < 0.001)
        return start.x;
    return start.x + (end.x - start.x) * (y - start.y) / (end.y - start.y);
}

double NSegment::Length() const { return start.Dist(end); }

int Ccw(const NPos& p0, const NPos& p1, const NPos& p2)
{
    const double dx1 = p1.x - p0.x, dy1 = p1.y - p0.y;
    const double dx2 = p2.x - p0.x, dy2 = p2.y - p0.y;
    const double tol = std::fabs(0.001 * dx1 * dx2 + 0.001);
    const double c = dx1 * dy2 - dy1 * dx2;
    if (c > tol)
        return 1;
    if (c < -tol)
        return -1;
    // From here p2 is within tolerance of the line. With p0 (0,0) and p1 (10,0), p2 at x = -1
    // gives -1, at x = 12 gives 1 and at x = 5 gives 0.
    if (dx1 * dx2 < -0.001 || dy1 * dy2 < -0.001)
        return -1;
    if (dx2 * dx2 + dy2 * dy2 - 0.001 >= dx1 * dx1 + dy1 * dy1)
        return 1;
    return 0;
}

bool SegmentsCross(const NSegment& s1, const NSegment& s2)
{
    NBox b1(s1.start, s1.end), b2(s2.start, s2.end);
    b1.Normalise();
    b2.Normalise();
    if (!BoxesOverlap(b1, b2))
        return false;
    if (Ccw(s1.start, s1.end, s2.start) * Ccw(s1.start, s1.end, s2.end) >= 0)
        return false;
    // Needed for collinear overlaps too: (0,0)-(10,10) against (-5,-5)-(15,15) passes the test
    // above with -1 and 1, but here both values are 0.
    return Ccw(s2.start, s2.end, s1.start) * Ccw(s2.start, s2.end, s1.end) < 0;
}

int CrossingPoint(const NSegment& s1, const NSegment& s2, NPos& out)
{
    if (!SegmentsCross(s1, s2))
        return 0;
    const NPos &P1 = s1.start, &P2 = s1.end, &Q1 = s2.start, &Q2 = s2.end;
    const double dxP = P1.x - P2.x, dxQ = Q1.x - Q2.x;
    const double d = dxP * (Q1.y - Q2.y) - dxQ * (P1.y - P2.y);
    const double x = ((P1.x * P2.y - P1.y * P2.x) * dxQ - (Q1.x * Q2.y - Q1.y * Q2.x) * dxP) / d;
    double y;
    // y comes from the segment with the larger x extent, because the other may be vertical and
    // divide by zero.
    if (std::fabs(dxQ) < std::fabs(dxP))
        y = ((x - P2.x) * P1.y - (x - P1.x) * P2.y) / dxP;
    else
        y = ((x - Q2.x) * Q1.y - (x - Q1.x) * Q2.y) / dxQ;
    out = NPos(x, y);
    return 1;
}
