// The operations that measure, classify, cut and offset a straight segment.
#include <cmath>
#include <memory>

#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

// A plain line on two point objects, or a temporary one over copies.
GeomSegment* MakeLine(InterfacePoint* a, InterfacePoint* b, bool plain)
{
    if (plain)
        return new GeomLine(a, b);
    return new TempLine(*a, *b);
}

InterfacePoint* Append(PointDeque& points, const InterfacePoint& p)
{
    // The returned address goes straight into a new GeomLine, and SubSegment and Offset append
    // twice before building theirs. The container must therefore keep existing elements in place
    // as it grows, or the first address would dangle.
    points.push_back(p);
    return &points.back();
}

void CheckRatio(double t)
{
    // Negating the range test also rejects NaN, for which both comparisons are false.
    if (!(t >= 0.0 && t <= 1.0))
        ThrowAlgoException(AlgoDegenerate);
}

}  // namespace

// Measured on the first call and then kept until lengthValid is cleared, so code that moves an end
// must clear that flag or later lengths, ratios and classifications use the old value. The unnamed
// argument has no effect here.
double GeomLine::CalculateLength(double)
{
    if (!(lineFlags & lengthValid)) {
        length = VectorLength(*end - *start);
        lineFlags |= lengthValid;
    }
    return length;
}

// Returns 0 on the segment, -1 right of the direction from start to end or before start, and 1
// left of it or beyond end. The where codes are 1 and 2 for the ends, 0 for the interior or off
// the line, -1 before start and -2 beyond end. From (0,0) to (10,0), the point (5,3) gives 1 with
// where 0, and (12,0) gives 1 with where -2.
int GeomLine::ClassifyPoint(const InterfacePoint& p, double tol, short* where)
{
    auto setWhere = [where](short w) {
        if (where)
            *where = w;
    };
    if (GeomLine::CalculateLength(tol) < tol) {
        setWhere(1);
        return -1;
    }
    if (PointsEqual(p, *start, tol)) {
        setWhere(1);
        return 0;
    }
    if (PointsEqual(p, *end, tol)) {
        setWhere(2);
        return 0;
    }
    SegmentProjection proj;
    // Leaves the foot unclamped, so d is measured to the infinite line and ratio can leave 0 to 1.
    // The two ratio tests below depend on that.
    proj.extend = 1;
    const double d = DistanceApartFromEnds(p, tol, &proj);
    if (d > tol) {
        setWhere(0);
        const InterfacePoint dir = GetDirection();
        return ((p.x - start->x) * dir.y - (p.y - start->y) * dir.x > 0.0) ? -1 : 1;
    }
    if (proj.ratio < 0.0) {
        setWhere(-1);
        return -1;
    }
    if (proj.ratio > 1.0) {
        setWhere(-2);
        return 1;
    }
    setWhere(0);
    return 0;
}

double GeomLine::PointDistance(const InterfacePoint& p, double tol, SegmentProjection* proj)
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
    return DistanceApartFromEnds(p, tol, proj);
}

double GeomLine::DistanceApartFromEnds(const InterfacePoint& p, double tol, SegmentProjection* proj)
{
    if (GeomLine::CalculateLength(1e-4) >= tol) {
        double t = RatioApartFromEnds(p, tol);
        // Without extend the foot is held on the segment: for (0,0) to (10,0), the point (13,4)
        // has t 1.3, cut to 1, so the foot is (10,0) and the distance 5.
        if (!(proj && proj->extend))
            t = std::fmin(1.0, std::fmax(0.0, t));
        const InterfacePoint foot = {start->x + t * (end->x - start->x), start->y + t * (end->y - start->y)};
        if (proj) {
            proj->nearest = foot;
            proj->ratio = t;
        }
        return VectorLength(p - foot);
    }
    // The line is too short to project onto, so the nearer end stands in, with start winning a
    // tie.
    const double dS = VectorLength(p - *start);
    const double dE = VectorLength(p - *end);
    if (dS > dE) {
        if (proj) {
            proj->nearest = *end;
            proj->ratio = 1.0;
        }
        return dE;
    }
    if (proj) {
        proj->nearest = *start;
        proj->ratio = 0.0;
    }
    return dS;
}

double GeomLine::RatioAtPoint(const InterfacePoint& p, double tol)
{
    if (PointsEqual(*start, p, tol))
        return 0.0;
    if (PointsEqual(*end, p, tol))
        return 1.0;
    return RatioApartFromEnds(p, tol);
}

// PointsEqual is symmetric (the differences' magnitudes), so a point apart from the
// ends for PointDistance is apart for RatioAtPoint's checks as well.
double GeomLine::RatioApartFromEnds(const InterfacePoint& p, double tol)
{
    const double len = GeomLine::CalculateLength(1e-4);
    if (len < tol || len <= 0.0)
        return 0.0;
    const double m = Dot(GetDirection(), p - *start);
    // An overshoot of up to tol past either end snaps to exactly 0 or 1. With len 10 and tol 0.01,
    // m of -0.005 gives 0, while m of 12 gives 1.2.
    if (-tol <= m && m < 0.0)
        return 0.0;
    if (len < m && m <= len + tol)
        return 1.0;
    return m / len;
}

double GeomLine::YAtX(double x, double tol)
{
    if ((x - start->x > tol && x - end->x > tol) || (x - start->x < -tol && x - end->x < -tol))
        ThrowAlgoException(AlgoDegenerate);
    const double dx = end->x - start->x;
    if (std::fabs(dx) < tol || std::fabs(dx) < GeomZeroLength)
        ThrowAlgoException(AlgoDegenerate);
    return start->y + (end->y - start->y) * (x - start->x) / dx;
}

double GeomLine::YAtXOrEnd(double x, double tol)
{
    const InterfacePoint& S = *start;
    const InterfacePoint& E = *end;
    // The product is negative only when x lies strictly between the ends. Otherwise the end on
    // that side supplies y: with S.x 0 and E.x 10, x of -3 gives 39 and takes S.y, x of 12 gives
    // 24 and takes E.y.
    if ((x - S.x) * (x - E.x) >= 0.0) {
        if (std::fabs(S.x - E.x) < tol)
            ThrowAlgoException(AlgoDegenerate);
        if (S.x >= E.x)
            return (x >= E.x + tol) ? S.y : E.y;
        return (x < S.x + tol) ? S.y : E.y;
    }
    const double dx = E.x - S.x;
    if (std::fabs(dx) < GeomZeroLength)
        ThrowAlgoException(AlgoDegenerate);
    return S.y + (E.y - S.y) * (x - S.x) / dx;
}

void GeomLine::PointAtX(double x, InterfacePoint* point, double* ratio, double tol)
{
    const InterfacePoint& S = *start;
    const InterfacePoint& E = *end;
    InterfacePoint at;
    double r;
    // The ends are matched before the width is tested, so a vertical line still answers for its
    // own x, with start winning, instead of throwing.
    if (std::fabs(S.x - x) < tol) {
        at = S;
        r = 0.0;
    } else if (std::fabs(E.x - x) < tol) {
        at = E;
        r = 1.0;
    } else {
        if ((x - S.x > 0.0 && x - E.x > 0.0) || (x - S.x < 0.0 && x - E.x < 0.0))
            ThrowAlgoException(AlgoDegenerate);
        const double dx = E.x - S.x;
        if (std::fabs(dx) < tol || std::fabs(dx) < GeomZeroLength)
            ThrowAlgoException(AlgoDegenerate);
        r = (x - S.x) / dx;
        at = {x, S.y + (E.y - S.y) * r};
    }
    if (point)
        *point = at;
    if (ratio)
        *ratio = r;
}

InterfacePoint GeomLine::Midpoint() { return {(start->x + end->x) / 2.0, (start->y + end->y) / 2.0}; }

InterfacePoint GeomLine::EvaluateAtRatio(double t)
{
    CheckRatio(t);
    return {start->x + t * (end->x - start->x), start->y + t * (end->y - start->y)};
}

// Null means there is no piece to keep, either because t is 0 or because the piece is shorter than
// minLength. Otherwise the caller owns the new segment. With points given, it refers to this
// line's own start and to the stored cut point, so both must outlive it.
GeomSegment* GeomLine::HeadToRatio(double t, double minLength, PointDeque* points)
{
    CheckRatio(t);
    if (t == 0.0)
        return nullptr;
    const InterfacePoint p = EvaluateAtRatio(t);
    if (minLength > 0.0 && SquaredLength(p - *start) < minLength * minLength)
        return nullptr;
    if (points)
        return new GeomLine(start, Append(*points, p));
    return new TempLine(*start, p);
}

GeomSegment* GeomLine::TailFromRatio(double t, double minLength, PointDeque* points)
{
    CheckRatio(t);
    if (t == 1.0)
        return nullptr;
    const InterfacePoint p = EvaluateAtRatio(t);
    if (minLength > 0.0 && SquaredLength(*end - p) < minLength * minLength)
        return nullptr;
    if (points)
        return new GeomLine(Append(*points, p), end);
    return new TempLine(p, *end);
}

// from may be greater than to, which gives a piece running against this line.
GeomSegment* GeomLine::SubSegment(double from, double to, double minLength, PointDeque* points)
{
    CheckRatio(from);
    CheckRatio(to);
    if (from == to)
        return nullptr;
    const InterfacePoint p1 = EvaluateAtRatio(from);
    const InterfacePoint p2 = EvaluateAtRatio(to);
    if (minLength > 0.0 && SquaredLength(p2 - p1) < minLength * minLength)
        return nullptr;
    if (points) {
        InterfacePoint* a = Append(*points, p1);
        InterfacePoint* b = Append(*points, p2);
        return new GeomLine(a, b);
    }
    return new TempLine(p1, p2);
}

// With share set the new line works on the caller's p itself, so p must outlive it.
GeomSegment* GeomLine::HeadToPoint(InterfacePoint* p, double minLength, int share)
{
    if (minLength > 0.0 && VectorLength(*p - *start) < minLength)
        return nullptr;
    return MakeLine(start, p, share != 0);
}

GeomSegment* GeomLine::TailFromPoint(InterfacePoint* p, double minLength, int share)
{
    if (minLength > 0.0 && VectorLength(*end - *p) < minLength)
        return nullptr;
    return MakeLine(p, end, share != 0);
}

GeomSegment* GeomLine::Reversed(int share) { return MakeLine(end, start, share != 0); }

GeomSegment* GeomLine::Offset(double distance, double tol, PointDeque* points)
{
    InterfacePoint v = {0.0, 0.0};
    // A shift smaller than tol counts as none: v stays zero and the result lies on this line.
    if (std::fabs(distance) >= tol)
        v = distance * PerpendicularLeft(GetDirection());
    if (CalculateLength(tol) < tol)
        return nullptr;
    const InterfacePoint s = *start + v;
    const InterfacePoint e = *end + v;
    if (points) {
        InterfacePoint* a = Append(*points, s);
        InterfacePoint* b = Append(*points, e);
        return new GeomLine(a, b);
    }
    return new TempLine(s, e);
}
