/*
 * Does the arithmetic of cubic curves on control polygons held by value: polynomial coefficients,
 * points and derivatives, subdivision and a flatness test. The GeomBezier3 members copy the four
 * pointed-to points into such a polygon, or read them directly, and leave the curve unchanged.
 * Cutting runs from HeadToRatio or TailFromRatio through SplitAt to SplitBezier, and
 * MakeBezierPiece turns the chosen half into a heap object that the caller owns; SubSegment chains
 * the two cuts. Parameters out of range end in AlgoDegenerate, while an empty piece is a null
 * pointer.
 */
#include "geomcore/kernel/BezierOps.h"

#include <cmath>
#include <memory>

#include "geomcore/kernel/Polynomial.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

// A NaN fails both comparisons and so counts as outside.
bool InUnitRange(double t) { return t >= 0.0 && t <= 1.0; }

InterfacePoint Mix(const InterfacePoint& a, const InterfacePoint& b, double u, double t)
{
    return {u * a.x + t * b.x, u * a.y + t * b.y};
}

InterfacePoint Half(const InterfacePoint& a, const InterfacePoint& b)
{
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

// Shared body of the two piece operations: a new curve on the polygon, owning
// copies or on four points appended to the deque.
GeomSegment* MakeBezierPiece(const BezierControlPoints& piece, PointDeque* points)
{
    const InterfacePoint* q = piece.points;
    if (!points)
        return new TempBezier3(q[0], q[1], q[2], q[3]);
    InterfacePoint* stored[4];
    for (int i = 0; i < 4; ++i) {
        // push_back leaves references to existing deque elements valid, so the addresses taken
        // here hold while more points are added. The deque must outlive the curve built on them.
        points->push_back(q[i]);
        stored[i] = &points->back();
    }
    return new GeomBezier3(stored[0], stored[1], stored[2], stored[3]);
}

// Counts the roots of a r^2 + b r + c strictly between 0 and 1; a root at 0 or 1 is an end of the
// curve, not an inner extremum. Outputs are written only for counted roots: 0.3 and 1.4 give 1
// with *first = 0.3 and *second untouched.
short CountExtrema(double a, double b, double c, double* first, double* second)
{
    double r1 = 0.0, r2 = 0.0;
    const int n = SolveQuadratic(a, b, c, &r1, &r2);
    auto inside = [](double r) { return r > 0.0 && r < 1.0; };
    if (n == 1) {
        if (!inside(r1))
            return 0;
        *first = r1;
        return 1;
    }
    if (n != 2)
        return 0;
    const bool in1 = inside(r1);
    const bool in2 = inside(r2);
    if (in1 && in2) {
        *first = r1;
        *second = r2;
        return 2;
    }
    if (in1) {
        *first = r1;
        return 1;
    }
    // A lone second root moves into *first, so a caller that gets 1 need not ask which root
    // survived.
    if (in2) {
        *first = r2;
        return 1;
    }
    return 0;
}

}  // namespace

BezierControlPoints MakeControlPoints(const InterfacePoint& s, const InterfacePoint& p1,
                                      const InterfacePoint& p2, const InterfacePoint& e)
{
    BezierControlPoints c;
    c.points[0] = s;
    c.points[1] = p1;
    c.points[2] = p2;
    c.points[3] = e;
    return c;
}

BezierControlPoints ControlPointsOf(const GeomBezier3& curve)
{
    return MakeControlPoints(*curve.start, *curve.control1, *curve.control2, *curve.end);
}

// Expands the Bernstein form into powers of t. Control x values 0, 1, 2, 3 give a3 = 0, a2 = 0, a1
// = 3, a0 = 0, so x = 3t.
void BezierCoefficients(const BezierControlPoints& polygon, InterfacePoint* a3, InterfacePoint* a2,
                        InterfacePoint* a1, InterfacePoint* a0)
{
    const InterfacePoint* p = polygon.points;
    *a3 = {-p[0].x + 3.0 * p[1].x - 3.0 * p[2].x + p[3].x, -p[0].y + 3.0 * p[1].y - 3.0 * p[2].y + p[3].y};
    *a2 = {3.0 * p[0].x - 6.0 * p[1].x + 3.0 * p[2].x, 3.0 * p[0].y - 6.0 * p[1].y + 3.0 * p[2].y};
    *a1 = {3.0 * (p[1].x - p[0].x), 3.0 * (p[1].y - p[0].y)};
    *a0 = p[0];
}

void DerivativeCoefficients(const BezierControlPoints& polygon, InterfacePoint* q2, InterfacePoint* q1,
                            InterfacePoint* q0)
{
    InterfacePoint a3, a2, a1, a0;
    BezierCoefficients(polygon, &a3, &a2, &a1, &a0);
    *q2 = 3.0 * a3;
    *q1 = 2.0 * a2;
    *q0 = a1;
}

void BezierPowerCoefficients(const BezierControlPoints& polygon, InterfacePoint* a, InterfacePoint* b,
                             InterfacePoint* c, InterfacePoint* d)
{
    BezierCoefficients(polygon, a, b, c, d);
}

void BezierDerivativeCoefficients(const BezierControlPoints& polygon, InterfacePoint* a, InterfacePoint* b,
                                  InterfacePoint* c)
{
    DerivativeCoefficients(polygon, a, b, c);
}

InterfacePoint BezierPolyPoint(const BezierControlPoints& polygon, double t)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    InterfacePoint a3, a2, a1, a0;
    BezierCoefficients(polygon, &a3, &a2, &a1, &a0);
    // Horner's scheme. At t = 1 it sums the four coefficients, so the result can differ from the
    // end point by rounding.
    return {((a3.x * t + a2.x) * t + a1.x) * t + a0.x, ((a3.y * t + a2.y) * t + a1.y) * t + a0.y};
}

InterfacePoint BezierDerivative(const BezierControlPoints& polygon, double t)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    InterfacePoint q2, q1, q0;
    DerivativeCoefficients(polygon, &q2, &q1, &q0);
    return {(q2.x * t + q1.x) * t + q0.x, (q2.y * t + q1.y) * t + q0.y};
}

// Control x values 0, 0, 1, 1 at t = 0.25 give l1 = 0, h = 0.25, r2 = 1, then l2 = 0.0625, r1 =
// 0.4375 and the curve point m = 0.15625. Both halves receive the same m, so they join without a
// gap.
void SplitBezier(const BezierControlPoints& polygon, double t, BezierControlPoints* left,
                 BezierControlPoints* right)
{
    if (t < 0.0) {
        if (!IsZero(t))
            throw AlgoDegenerate;
        t = 0.0;
    }
    if (t > 1.0) {
        if (!IsZero(t - 1.0))
            throw AlgoDegenerate;
        t = 1.0;
    }
    const InterfacePoint* p = polygon.points;
    // Handled apart so that the full side is an exact copy without rounding; a slightly negative t
    // clamped above lands here too.
    if (t == 0.0) {
        const BezierControlPoints whole = polygon;  // polygon may alias an output
        *left = MakeControlPoints(whole.points[0], whole.points[0], whole.points[0], whole.points[0]);
        *right = whole;
        return;
    }
    if (t == 1.0) {
        // Copied first, because writing *right could overwrite the polygon before *left is taken
        // from it.
        const BezierControlPoints whole = polygon;
        *right = MakeControlPoints(whole.points[3], whole.points[3], whole.points[3], whole.points[3]);
        *left = whole;
        return;
    }
    const double u = 1.0 - t;
    const InterfacePoint l1 = Mix(p[0], p[1], u, t);
    const InterfacePoint h = Mix(p[1], p[2], u, t);
    const InterfacePoint r2 = Mix(p[2], p[3], u, t);
    const InterfacePoint l2 = Mix(l1, h, u, t);
    const InterfacePoint r1 = Mix(h, r2, u, t);
    const InterfacePoint m = Mix(l2, r1, u, t);
    // Both ends are taken before an output is written: when left is the polygon itself, the first
    // assignment replaces p[3].
    const InterfacePoint s = p[0];
    const InterfacePoint e = p[3];
    *left = MakeControlPoints(s, l1, l2, m);
    *right = MakeControlPoints(m, r1, r2, e);
}

void SplitBezierHalf(const BezierControlPoints& polygon, BezierControlPoints* left,
                     BezierControlPoints* right)
{
    const InterfacePoint* p = polygon.points;
    const InterfacePoint l1 = Half(p[0], p[1]);
    const InterfacePoint h = Half(p[1], p[2]);
    const InterfacePoint r2 = Half(p[2], p[3]);
    const InterfacePoint l2 = Half(l1, h);
    const InterfacePoint r1 = Half(h, r2);
    const InterfacePoint m = Half(l2, r1);
    const InterfacePoint s = p[0];
    const InterfacePoint e = p[3];
    *left = MakeControlPoints(s, l1, l2, m);
    *right = MakeControlPoints(m, r1, r2, e);
}

void BezierPart(const BezierControlPoints& polygon, double from, double to, BezierControlPoints* out)
{
    // Written as a negation so that a NaN bound is refused as well.
    if (!(from >= 0.0 && from < to && to <= 1.0))
        throw AlgoDegenerate;
    BezierControlPoints left, right;
    if (from == 0.0 && to == 1.0) {
        *out = polygon;
    } else if (from == 0.0) {
        SplitBezier(polygon, to, &left, &right);
        *out = left;
    } else if (to == 1.0) {
        SplitBezier(polygon, from, &left, &right);
        *out = right;
    } else {
        SplitBezier(polygon, from, &left, &right);
        BezierControlPoints tail = right;
        // The tail has its own parameter range, so the end is rescaled: from 0.2 to 0.6 cuts the
        // tail at 0.4 / 0.8 = 0.5.
        SplitBezier(tail, (to - from) / (1.0 - from), &left, &right);
        *out = left;
    }
}

bool BezierFlatWithin(const BezierControlPoints& polygon, double tol, bool inside)
{
    const InterfacePoint& s = polygon.points[0];
    const InterfacePoint& p1 = polygon.points[1];
    const InterfacePoint& p2 = polygon.points[2];
    const InterfacePoint& e = polygon.points[3];
    const InterfacePoint chord = e - s;
    const double c = VectorLength(chord);
    if (c <= 0.0)
        return false;
    const InterfacePoint u = {chord.x / c, chord.y / c};
    // With this constant, chord.y * x - chord.x * y + constant is zero at s and at e, and dividing
    // by c makes it a distance. For s (0, 0), e (10, 0) and the point (5, 0.1) it gives 1 / 10 =
    // 0.1.
    const double constant = e.x * s.y - e.y * s.x;
    auto lineDistance = [&](const InterfacePoint& x) {
        return std::fabs(chord.y * x.x - chord.x * x.y + constant) / c;
    };
    auto projects = [&](const InterfacePoint& x) {
        const double along = Dot(u, x - s);
        return along > 0.0 && along <= c;
    };
    // A control point within tol of s passes without further tests; its projection could fall just
    // behind s and fail the inside check.
    if (VectorLength(p1 - s) > tol) {
        if (inside && !projects(p1))
            return false;
        if (lineDistance(p1) > tol)
            return false;
    }
    // p2 gets the same exemption, also measured from s. p1 has passed by now, so the answer is
    // final.
    if (VectorLength(p2 - s) <= tol)
        return true;
    if (inside && !projects(p2))
        return false;
    return lineDistance(p2) <= tol;
}

int CheckBezierLegs(const BezierControlPoints& polygon)
{
    const InterfacePoint* p = polygon.points;
    // Only the first and last legs are tested; the middle leg may have zero length.
    if (IsZero(VectorLength(p[0] - p[1])) || IsZero(VectorLength(p[3] - p[2])))
        throw AlgoDegenerate;
    return 0;
}

void LineAsBezier(BezierControlPoints* out, const InterfacePoint& s, const InterfacePoint& e)
{
    out->points[0] = s;
    // Inner points at the thirds make the parameter run evenly, B(t) = s + t(e - s). The weights
    // are rounded to ten decimals but still sum to 1, so each inner point is off by about 3e-11 of
    // the segment's length, along the line.
    out->points[1] = {0.6666666667 * s.x + 0.3333333333 * e.x, 0.6666666667 * s.y + 0.3333333333 * e.y};
    out->points[2] = {0.3333333333 * s.x + 0.6666666667 * e.x, 0.3333333333 * s.y + 0.6666666667 * e.y};
    out->points[3] = e;
}

// ---- GeomBezier3 members that need the curve maths ----

double GeomBezier3::PointDistance(const InterfacePoint& p, double, SegmentProjection* proj)
{
    if (proj && proj->extend)
        throw AlgoDegenerate;
    double t = 0.0;
    const double d = NearestPointOnBezier(*start, *control1, *control2, *end, 1.0, p, &t);
    if (proj) {
        // Keeps the reported ratio in [0, 1] whatever the search returned; fmax also turns a NaN
        // into 0. The distance returned is the search's own, not recomputed from nearest.
        t = std::fmin(1.0, std::fmax(0.0, t));
        proj->ratio = t;
        proj->nearest = EvaluateAtRatio(t);
    }
    return d;
}

InterfacePoint GeomBezier3::TangentAtRatio(double t)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    const double u = 1.0 - t;
    // This is B'(t) without its factor 3, which normalising would cancel.
    const InterfacePoint d = (u * u) * (*control1 - *start) + (2.0 * t * u) * (*control2 - *control1) +
                             (t * t) * (*end - *control2);
    const double len = VectorLength(d);
    // With a zero derivative, for instance at t = 0 when control1 lies on start, the zero vector
    // comes back, so callers can't count on unit length.
    if (len == 0.0)
        return d;
    return {d.x / len, d.y / len};
}

// Curvature |B' x B''| / |B'|^3 at t = 0, positive where the curve bends to the left of its
// direction. With start (0, 0), control1 (1, 0) and control2 (2, 1), d1 = (3, 0) and d2 = (0, 6),
// so k = 18 / 27. A first leg too short to give a direction yields 0.
double GeomBezier3::StartCurvature()
{
    const InterfacePoint d1 = 3.0 * (*control1 - *start);
    const InterfacePoint d2 = 6.0 * (*control2 - 2.0 * *control1 + *start);
    const double len2 = SquaredLength(d1);
    if (len2 <= 1e-12)
        return 0.0;
    const double len = std::sqrt(len2);
    const double k = std::fabs(d1.x * d2.y - d1.y * d2.x) / (len2 * len);
    const InterfacePoint v = EvaluateAtRatio(0.01);
    // The sign comes from the side of the tangent on which a nearby curve point lies, not from d2.
    return d1.x * (v.y - start->y) - d1.y * (v.x - start->x) >= 0.0 ? k : -k;
}

double GeomBezier3::EndCurvature()
{
    const InterfacePoint d1 = 3.0 * (*end - *control2);
    const InterfacePoint d2 = 6.0 * (*end - 2.0 * *control2 + *control1);
    const double len2 = SquaredLength(d1);
    if (len2 <= 1e-12)
        return 0.0;
    const double len = std::sqrt(len2);
    const double k = std::fabs(d1.x * d2.y - d1.y * d2.x) / (len2 * len);
    const InterfacePoint v = EvaluateAtRatio(0.99);
    // The point now lies before the end, so the test is reversed compared with StartCurvature; a
    // left bend is positive in both.
    return d1.x * (end->y - v.y) - d1.y * (end->x - v.x) > 0.0 ? -k : k;
}

GeomSegment* GeomBezier3::HeadToRatio(double t, double, PointDeque* points)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    // The head is empty here, while t = 1 yields a copy of the whole curve.
    if (t == 0.0)
        return nullptr;
    InterfacePoint left[4], right[4];
    SplitAt(t, left, right);
    return MakeBezierPiece(MakeControlPoints(left[0], left[1], left[2], left[3]), points);
}

GeomSegment* GeomBezier3::TailFromRatio(double t, double, PointDeque* points)
{
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    if (t == 1.0)
        return nullptr;
    InterfacePoint left[4], right[4];
    SplitAt(t, left, right);
    return MakeBezierPiece(MakeControlPoints(right[0], right[1], right[2], right[3]), points);
}

GeomSegment* GeomBezier3::SubSegment(double from, double to, double minLength, PointDeque* points)
{
    if (!InUnitRange(from) || !InUnitRange(to) || from > to)
        throw AlgoDegenerate;
    if (from == to)
        return nullptr;
    // The tail is a temporary, deleted on return. When a deque is passed, the tail's four points
    // stay in it, followed by the four of the result.
    std::unique_ptr<GeomSegment> tail(TailFromRatio(from, minLength, points));
    if (!tail)
        return nullptr;
    // from = 0.25 and to = 0.75 cut the tail at 0.5 / 0.75, about 0.667. The cap at 1 keeps
    // rounding from tripping the range check in HeadToRatio.
    const double t = to == 1.0 ? 1.0 : std::fmin(1.0, (to - from) / (1.0 - from));
    return tail->HeadToRatio(t, minLength, points);
}

// Signed area between curve and chord, positive when the curve lies to the left of the direction
// from start to end. Points (0, 0), (0, 1), (1, 1), (1, 0) give m = 1 and 0.15 * (2 + 2) = 0.6.
double GeomBezier3::ChordArea()
{
    const double h = end->x - start->x;
    const double l = end->y - start->y;
    const double b = control1->x - start->x;
    const double e = control1->y - start->y;
    const double d = control2->x - start->x;
    const double g = control2->y - start->y;
    // With the ends almost together m is close to 0, so the chord terms are dropped and the
    // division avoided.
    if (std::fabs(h) < 1e-4 && std::fabs(l) < 1e-4)
        return 0.15 * (d * e - g * b);
    const double m = h * h + l * l;
    return 0.15 * ((d * h + l * g + m) * (h * e - l * b) + (2.0 * m - (h * b + l * e)) * (h * g - l * d)) / m;
}

// Twice the signed area swept by the ray from q to the curve, counterclockwise positive: the
// triangle's cross product, less twice ChordArea, whose sign runs the other way.
double GeomBezier3::SweptArea(const InterfacePoint& q)
{
    return (start->x - q.x) * (end->y - q.y) - (start->y - q.y) * (end->x - q.x) - 2.0 * ChordArea();
}

void GeomBezier3::SplitInHalf(InterfacePoint left[4], InterfacePoint right[4])
{
    BezierControlPoints l, r;
    SplitBezierHalf(ControlPointsOf(*this), &l, &r);
    for (int i = 0; i < 4; ++i) {
        left[i] = l.points[i];
        right[i] = r.points[i];
    }
}

void GeomBezier3::SplitAt(double t, InterfacePoint left[4], InterfacePoint right[4])
{
    BezierControlPoints l, r;
    SplitBezier(ControlPointsOf(*this), t, &l, &r);
    for (int i = 0; i < 4; ++i) {
        left[i] = l.points[i];
        right[i] = r.points[i];
    }
}

// Parameters where x'(t) = 0. Control x values 0, 2, -1, 1 give 30t^2 - 30t + 6, with roots near
// 0.28 and 0.72, so the count is 2.
short GeomBezier3::ExtremaX(double* first, double* second)
{
    InterfacePoint q2, q1, q0;
    DerivativeCoefficients(ControlPointsOf(*this), &q2, &q1, &q0);
    return CountExtrema(q2.x, q1.x, q0.x, first, second);
}

short GeomBezier3::ExtremaY(double* first, double* second)
{
    InterfacePoint q2, q1, q0;
    DerivativeCoefficients(ControlPointsOf(*this), &q2, &q1, &q0);
    return CountExtrema(q2.y, q1.y, q0.y, first, second);
}

// Distances are all measured from start, so two of the other points may be up to 2 * tol apart.
bool GeomBezier3::IsPointLike(double tol)
{
    return VectorLength(*control1 - *start) <= tol && VectorLength(*control2 - *start) <= tol &&
           VectorLength(*end - *start) <= tol;
}

// Asks for the inside test too, so a straight polygon whose control points overshoot the chord
// isn't flat.
bool GeomBezier3::IsFlatWithin(double tol) { return BezierFlatWithin(ControlPointsOf(*this), tol, true); }

// Not normalised: the length is the speed in t, unlike TangentAtRatio.
InterfacePoint GeomBezier3::DerivativeAt(double t) { return BezierDerivative(ControlPointsOf(*this), t); }
