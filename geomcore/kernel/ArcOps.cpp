// GeomArc operations that measure, classify, query at an abscissa, cut, reverse,
// offset and bound an arc. They read the arc through GetCentre, GetRadius and
// GetBulge, so each may derive those first (AlgoException 4 when it cannot).

#include <cmath>

#include "geomcore/kernel/TempSegments.h"

namespace {

// False for NaN as well, so callers that negate the test refuse a NaN ratio along with one out of
// range.
bool InUnitRange(double t) { return t >= 0.0 && t <= 1.0; }

// Angle turned from u to v in the arc's direction (bulge b), as a ratio of the sweep.
// cosine is u.v already normalised.
double TurnedRatio(const InterfacePoint& u, const InterfacePoint& v, double cosine, double b)
{
    // Rounding can push the cosine of two nearly parallel directions just past 1, where acos would
    // return NaN.
    if (std::fabs(cosine) > 1.0)
        cosine = cosine > 0.0 ? 1.0 : -1.0;
    // acos gives only the size of the turn. With y pointing up, the cross product below makes
    // clockwise turns positive, matching a positive bulge.
    double a = std::acos(cosine);
    if (!(u.y * v.x - u.x * v.y >= 0.0))
        a = -a;
    // A turn against the arc's direction is replaced by the long way round, so the ratio is not
    // negative: a point just before the start of a half circle gives nearly 2.
    if (b > 0.0 && a < 0.0)
        a += GeomTwoPi;
    if (b < 0.0 && a > 0.0)
        a -= GeomTwoPi;
    // The bulge is the tangent of a quarter of the sweep, so this is a / (4 atan b). With b = 1
    // and a quarter turn clockwise, (pi/8) / (pi/4) = 0.5.
    return (a / 4.0) / std::atan(b);
}

// Quadrants 0 to 3 run counterclockwise from the upper right, the order CalculateBoundBox walks
// them in. Points level with the centre count as upper, and points straight above or below it
// count as right.
int Quadrant(const InterfacePoint& p, const InterfacePoint& c)
{
    if (p.y >= c.y)
        return p.x >= c.x ? 0 : 1;
    return p.x < c.x ? 2 : 3;
}

}  // namespace

// The unnamed tolerance is ignored because the length has a closed form: radius c(1 + b^2) / (4b)
// times sweep 4 atan(b). For chord 2 and b = 1 that is 2 * 2 * pi/4 = pi, half a unit circle. The
// sign of b cancels out.
double GeomArc::CalculateLength(double)
{
    const double b = GetBulge();
    const double c = VectorLength(*end - *start);
    if (b == 0.0)
        return c;  // a zero bulge is its chord
    return c * (b + 1.0 / b) * std::atan(b);
}

// The circle ordinate at x, on the half of the circle that holds the arc's midpoint.
static double CircleOrdinate(GeomArc& arc, double x)
{
    const InterfacePoint c = arc.GetCentre();
    const double r = arc.GetRadius();
    const double b = arc.GetBulge();
    const InterfacePoint& s = *arc.start;
    const InterfacePoint& e = *arc.end;
    const double radicand = r * r - (x - c.x) * (x - c.x);
    // An x slightly beyond the circle, which the callers' tolerance can let through, gives the
    // centre's ordinate instead of the root of a negative number.
    const double h = radicand > 0.0 ? std::sqrt(radicand) : 0.0;
    // The sum is twice the height of the arc's midpoint over the centre: the chord's midpoint plus
    // the bulge times half the chord, taken at right angles to it.
    const bool above = (s.y - c.y) + (e.y - c.y) + ((e.x - c.x) - (s.x - c.x)) * b > 0.0;
    return above ? c.y + h : c.y - h;
}

// Accepts x only between the abscissas of the two ends, widened by tol, even where the arc itself
// swings out further.
double GeomArc::YAtX(double x, double tol)
{
    if ((x - start->x > tol && x - end->x > tol) || (x - start->x < -tol && x - end->x < -tol))
        throw AlgoDegenerate;
    return CircleOrdinate(*this, x);
}

// Outside the span of the ends this returns an end's ordinate instead of throwing. With ends at x
// = 0 and 10, x = 12 gives the product 24 and the right end's y, while x = 4 gives -24 and goes to
// the circle.
double GeomArc::YAtXOrEnd(double x, double tol)
{
    if ((x - start->x) * (x - end->x) >= 0.0) {
        // With both ends at nearly the same x there is no telling which of them lies nearer, so
        // the query is refused.
        if (std::fabs(start->x - end->x) < tol)
            throw AlgoDegenerate;
        const InterfacePoint& lo = start->x <= end->x ? *start : *end;
        const InterfacePoint& hi = start->x <= end->x ? *end : *start;
        return x < lo.x + tol ? lo.y : hi.y;
    }
    return CircleOrdinate(*this, x);
}

void GeomArc::PointAtX(double x, InterfacePoint* point, double* ratio, double tol)
{
    // The ends are matched first, so they yield their exact point and a ratio of exactly 0 or 1.
    // The start wins if both match.
    if (std::fabs(start->x - x) < tol) {
        *point = *start;
        *ratio = 0.0;
        return;
    }
    if (std::fabs(end->x - x) < tol) {
        *point = *end;
        *ratio = 1.0;
        return;
    }
    if ((x - start->x > 0.0 && x - end->x > 0.0) || (x - start->x < 0.0 && x - end->x < 0.0))
        throw AlgoDegenerate;
    const InterfacePoint c = GetCentre();
    const double r = GetRadius();
    const double b = GetBulge();
    const InterfacePoint p = {x, CircleOrdinate(*this, x)};
    const InterfacePoint u = *start - c;
    const InterfacePoint v = p - c;
    *point = p;
    *ratio = TurnedRatio(u, v, Dot(u, v) / (r * r), b);
}

// Projects p radially onto the circle and returns that foot's ratio, which exceeds 1 when the foot
// lies off the arc: a quarter turn past the end of a half circle gives 1.5.
double GeomArc::RatioAtPoint(const InterfacePoint& p, double tol)
{
    const InterfacePoint c = GetCentre();
    // The centre has no radial direction, so it is given the start's ratio.
    if (PointsEqual(p, c, tol))
        return 0.0;
    const double r = GetRadius();
    const InterfacePoint onCircle = c + r * UnitVector(p - c);
    // Snapping to the ends keeps a foot that rounding puts just before the start from being
    // reported as almost a full turn away.
    if (PointsEqual(onCircle, *start, tol))
        return 0.0;
    if (PointsEqual(onCircle, *end, tol))
        return 1.0;
    const InterfacePoint u = UnitVector(*start - c);
    const InterfacePoint v = UnitVector(onCircle - c);
    return TurnedRatio(u, v, Dot(u, v), GetBulge());
}

// Deviation from the original: the proj-less form used to test the radial foot only
// against the chord, which misses the part of an arc larger than a half circle that
// lies across the chord; both forms now test the foot's ratio.
double GeomArc::PointDistance(const InterfacePoint& p, double tol, SegmentProjection* proj)
{
    if (PointsEqual(p, *start, tol)) {
        if (proj) {
            proj->nearest = *start;
            proj->ratio = 0.0;
        }
        return 0.0;
    }
    if (PointsEqual(p, *end, tol)) {
        if (proj) {
            proj->nearest = *end;
            proj->ratio = 1.0;
        }
        return 0.0;
    }
    const InterfacePoint c = GetCentre();
    const double r = GetRadius();
    const double dp = VectorLength(p - c);
    // The radial foot is used only if arc, radius and distance from the centre are all large
    // enough to give a reliable direction. Otherwise the nearer end decides; for p at the centre
    // that is still right, as all points of the arc are equally far.
    if (CalculateLength(1e-4) > tol && r >= tol && dp >= tol) {
        const InterfacePoint foot = c + (r / dp) * (p - c);
        const double ratio = RatioAtPoint(p, tol);
        // The caller sets extend before the call to accept a foot on the rest of the circle; a
        // ratio above 1 then marks it.
        if ((proj && proj->extend) || InUnitRange(ratio)) {
            if (proj) {
                proj->nearest = foot;
                proj->ratio = ratio;
            }
            return std::fabs(dp - r);
        }
    }
    const double d1 = VectorLength(p - *start);
    const double d2 = VectorLength(p - *end);
    if (d1 > d2) {
        if (proj) {
            proj->nearest = *end;
            proj->ratio = 1.0;
        }
        return d2;
    }
    if (proj) {
        proj->nearest = *start;
        proj->ratio = 0.0;
    }
    return d1;
}

// Returns 0 on the arc, 1 to the left of its direction of travel and -1 to the right (y up). The
// optional where receives 1 at the start, 2 at the end, -2 on the circle past the arc, and 0
// elsewhere.
int GeomArc::ClassifyPoint(const InterfacePoint& p, double tol, short* where)
{
    const InterfacePoint c = GetCentre();
    const double r = GetRadius();
    const double b = GetBulge();
    short at = 0;
    int side = 0;
    if (PointsEqual(p, *start, tol)) {
        at = 1;
    } else if (PointsEqual(p, *end, tol)) {
        at = 2;
    } else {
        SegmentProjection proj;
        // Measures against the whole circle, so that points on its continuation can be told from
        // points off it.
        proj.extend = 1;
        const double d = PointDistance(p, tol, &proj);
        if (d > tol) {
            // Outside the circle is the left of a clockwise arc but the right of a
            // counterclockwise one, hence the factor b.
            side = (VectorLength(p - c) - r) * b > 0.0 ? 1 : -1;
        } else if (proj.ratio > 1.0) {
            at = -2;
            side = 1;
        }
    }
    if (where)
        *where = at;
    return side;
}

// Returns a new segment for the caller to own, or null for an empty piece or one whose chord is
// below minLength. A minLength of zero or less turns off that test and the reduction of flat arcs
// to lines.
GeomSegment* GeomArc::HeadToRatio(double t, double minLength, PointDeque* points)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    if (t == 0.0)
        return nullptr;
    const InterfacePoint p = EvaluateAtRatio(t);
    if (minLength > 0.0 && SquaredLength(*start - p) < minLength * minLength)
        return nullptr;
    const InterfacePoint c = GetCentre();
    const int w = IsClockwise();
    const bool arc = !(minLength > 0.0) || IsArcBySagitta(*start, p, c, minLength);
    // With a deque the new end is stored there and the segment is built on its address, sharing
    // this arc's start; the deque must therefore outlive the segment.
    if (points) {
        points->push_back(p);
        InterfacePoint* stored = &points->back();
        if (arc)
            return new GeomArc(start, stored, c, w);
        return new GeomLine(start, stored);
    }
    if (arc)
        return new TempArc(*start, p, c, w);
    return new TempLine(*start, p);
}

GeomSegment* GeomArc::TailFromRatio(double t, double minLength, PointDeque* points)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    if (t == 1.0)
        return nullptr;
    const InterfacePoint p = EvaluateAtRatio(t);
    if (minLength > 0.0 && SquaredLength(*end - p) < minLength * minLength)
        return nullptr;
    const InterfacePoint c = GetCentre();
    const int w = IsClockwise();
    const bool arc = !(minLength > 0.0) || IsArcBySagitta(p, *end, c, minLength);
    if (points) {
        points->push_back(p);
        InterfacePoint* stored = &points->back();
        if (arc)
            return new GeomArc(stored, end, c, w);
        return new GeomLine(stored, end);
    }
    if (arc)
        return new TempArc(p, *end, c, w);
    return new TempLine(p, *end);
}

GeomSegment* GeomArc::SubSegment(double t1, double t2, double minLength, PointDeque* points)
{
    if (!InUnitRange(t1) || !InUnitRange(t2))
        throw AlgoDegenerate;
    if (t1 == t2)
        return nullptr;
    // The complete arc backwards needs no evaluated points: swapping the ends and negating the
    // bulge is exact. Nothing is added to points here, and minLength is not applied.
    if (t1 == 1.0 && t2 == 0.0) {
        const double b = GetBulge();
        if (points)
            return new GeomArc(end, start, -b);
        return new TempArc(*end, *start, -b);
    }
    const InterfacePoint p1 = EvaluateAtRatio(t1);
    const InterfacePoint p2 = EvaluateAtRatio(t2);
    if (minLength > 0.0 && SquaredLength(p1 - p2) < minLength * minLength)
        return nullptr;
    const InterfacePoint c = GetCentre();
    int w = IsClockwise();
    // Descending ratios run against the arc, so 0.75 to 0.25 gives the middle half with its
    // direction flipped.
    if (t1 > t2)
        w = w ? 0 : 1;
    const bool arc = !(minLength > 0.0) || IsArcBySagitta(p1, p2, c, minLength);
    if (points) {
        points->push_back(p1);
        InterfacePoint* s1 = &points->back();
        // The address s1 is still used after this second push, so the container must not move
        // stored points when it grows.
        points->push_back(p2);
        InterfacePoint* s2 = &points->back();
        if (arc)
            return new GeomArc(s1, s2, c, w);
        return new GeomLine(s1, s2);
    }
    if (arc)
        return new TempArc(p1, p2, c, w);
    return new TempLine(p1, p2);
}

// Cuts at a given point, taken as it is without checking that it lies on the arc. If share is set,
// the result is built on the caller's p, which must then stay alive as long as the segment.
GeomSegment* GeomArc::HeadToPoint(InterfacePoint* p, double minLength, int share)
{
    if (minLength > 0.0 && VectorLength(*start - *p) < minLength)
        return nullptr;
    const double r = GetRadius();
    const int w = IsClockwise();
    const bool arc = !(minLength > 0.0) || IsArcByChord(*start, *p, r, minLength);
    if (share) {
        if (arc)
            return new GeomArc(start, p, r, w);
        return new GeomLine(start, p);
    }
    if (arc)
        return new TempArc(*start, *p, r, w);
    return new TempLine(*start, *p);
}

GeomSegment* GeomArc::TailFromPoint(InterfacePoint* p, double minLength, int share)
{
    if (minLength > 0.0 && VectorLength(*end - *p) < minLength)
        return nullptr;
    const double r = GetRadius();
    const int w = IsClockwise();
    const bool arc = !(minLength > 0.0) || IsArcByChord(*p, *end, r, minLength);
    if (share) {
        if (arc)
            return new GeomArc(p, end, r, w);
        return new GeomLine(p, end);
    }
    if (arc)
        return new TempArc(*p, *end, r, w);
    return new TempLine(*p, *end);
}

GeomSegment* GeomArc::Reversed(int share)
{
    const double b = GetBulge();
    if (share)
        return new GeomArc(end, start, -b);
    return new TempArc(*end, *start, -b);
}

// Positive d moves the arc to the left of its travel. Both ends move radially, so the sweep and
// hence the bulge stay the same; an offset below tol leaves the ends in place.
GeomSegment* GeomArc::Offset(double d, double tol, PointDeque* points)
{
    const double b = GetBulge();
    InterfacePoint s = *start;
    InterfacePoint e = *end;
    if (std::fabs(d) >= tol) {
        const InterfacePoint c = GetCentre();
        const double r = GetRadius();
        // Left is outward for a clockwise arc and inward for a counterclockwise one: with radius
        // 10 and d = 4 the radii become 14 and 6.
        const double moved = b > 0.0 ? d : -d;
        // The arc has shrunk to its centre or past it, so nothing is left to return.
        if (r + moved < tol)
            return nullptr;
        s = s + moved * UnitVector(*start - c);
        e = e + moved * UnitVector(*end - c);
        if (VectorLength(s - e) < tol)
            return nullptr;
    }
    const bool arc = IsArcByBulge(s, e, b, tol);
    if (points) {
        points->push_back(s);
        InterfacePoint* ps = &points->back();
        points->push_back(e);
        InterfacePoint* pe = &points->back();
        if (arc)
            return new GeomArc(ps, pe, b);
        return new GeomLine(ps, pe);
    }
    if (arc)
        return new TempArc(s, e, b);
    return new TempLine(s, e);
}

void GeomArc::CalculateBoundBox(GeomBoundBox& box)
{
    box.SetFromPoints(*start, *end);
    const InterfacePoint c = GetCentre();
    const double r = GetRadius();
    const double b = GetBulge();
    const int qs = Quadrant(*start, c);
    const int qe = Quadrant(*end, c);
    // The walk is always counterclockwise, so a clockwise arc is taken from its end to its start.
    const int first = b <= 0.0 ? qs : qe;
    int last = b <= 0.0 ? qe : qs;
    // Unwraps a walk that passes angle 0. Ends in one quadrant mean either no axis crossed or,
    // from a half circle up, all four.
    if (last < first || (last == first && std::fabs(b) >= 1.0))
        last += 4;
    // Leaving a quadrant crosses one axis, where the circle has an extreme. From quadrant 3 to 1,
    // last becomes 5 and q = 3, 4 add the rightmost and the top point.
    for (int q = first; q < last; ++q) {
        switch (q % 4) {
        case 0: box.Extend(c.x, c.y + r); break;
        case 1: box.Extend(c.x - r, c.y); break;
        case 2: box.Extend(c.x, c.y - r); break;
        default: box.Extend(c.x + r, c.y); break;
        }
    }
}

GeomBoundBox GeomArc::GetBoundBox()
{
    GeomBoundBox box;
    CalculateBoundBox(box);
    return box;
}
