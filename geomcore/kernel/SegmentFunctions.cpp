/*
 * Answers geometric questions about a segment record, mostly by turning it into a temporary
 * segment object held in a unique_ptr, so that it is freed on return and on a throw alike. Lines
 * and arcs move along their ratio at constant speed, so partial lengths and walks on them are
 * plain proportions, while cubics and elliptic images go through numeric length functions. The
 * elliptic functions work on the circular arc and apply the matrix only to measure. A zero-bulge
 * arc takes a chord branch there before an arc object is built. No state is kept between calls.
 */
#include "geomcore/kernel/SegmentFunctions.h"

#include <cmath>
#include <memory>

#include "geomcore/kernel/ArcLength.h"
#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/Polynomial.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

using SegmentPtr = std::unique_ptr<GeomSegment>;

bool InUnitRange(double t) { return t >= 0.0 && t <= 1.0; }

// The caller owns the result. A null from CreateTempSegment becomes AlgoNoMemory here, so callers
// may dereference the pointer at once.
SegmentPtr MakeTemp(const InterfaceSegment& record)
{
    GeomSegment* segment = CreateTempSegment(record);
    if (!segment)
        throw AlgoNoMemory;
    return SegmentPtr(segment);
}

// Borrows the segment as its concrete class; the reference is good only while the owning pointer
// lives. A null pointer fails the cast too, so the head and tail pieces cut below need no null
// check of their own.
template <typename T>
T& View(GeomSegment* segment)
{
    auto* typed = dynamic_cast<T*>(segment);
    if (!typed)
        throw AlgoNoMemory;
    return *typed;
}

// The comparison is exact: a bulge of 1e-15 still counts as an arc.
bool IsChordArc(const InterfaceSegment& record)
{
    return record.kind == InterfaceKindArc && record.bulge == 0.0;
}

// A difference of two points is unaffected by translation, so the linear part of the matrix is
// enough.
double ImageChordLength(const InterfaceSegment& record, const TransMatrix& m)
{
    return VectorLength(MapLinear(m, record.end - record.start));
}

// Demands a range longer than about 1e-12 inside 0..1; NaN fails the range test and throws as
// well. Equal ratios throw here, so the length functions answer 0 for them before calling this.
void CheckOrderedRatios(double from, double to)
{
    if (from > to - 1e-12 || !InUnitRange(from) || !InUnitRange(to))
        throw AlgoInvalidInput;
}

}  // namespace

InterfacePoint EvaluateAtRatio(const InterfaceSegment& segment, double t)
{
    SegmentPtr temp = MakeTemp(segment);
    if (!InUnitRange(t))
        throw AlgoDegenerate;
    return temp->EvaluateAtRatio(t);
}

// nearest and ratio are written after the distance is known, so a throw leaves the caller's values
// untouched.
double PointSegmentDistance(const InterfaceSegment& segment, const InterfacePoint& point, double tol,
                            InterfacePoint& nearest, double& ratio)
{
    SegmentPtr temp = MakeTemp(segment);
    SegmentProjection proj;
    const double d = temp->PointDistance(point, tol, &proj);
    nearest = proj.nearest;
    ratio = proj.ratio;
    return d;
}

bool IsPointOnSegment(InterfaceSegment& segment, const InterfacePoint& point, double tol)
{
    switch (segment.kind) {
    case InterfaceKindLine:
    case InterfaceKindArc: {
        SegmentPtr temp = MakeTemp(segment);
        SegmentProjection proj;
        return temp->PointDistance(point, tol, &proj) <= tol;
    }
    case InterfaceKindQuadBezier: {
        // Raises the degree without changing the curve: each cubic control lies two thirds of the
        // way from an end to the quadratic control. With x of 0 at the start, 3 at the control and
        // 6 at the end, the new controls get x 2 and 4. Both formulas need the old control, hence
        // the copy before control1 is overwritten.
        const InterfacePoint c = segment.control1;
        segment.control2 = {0.6666666667 * c.x + 0.3333333333 * segment.end.x,
                            0.6666666667 * c.y + 0.3333333333 * segment.end.y};
        segment.control1 = {0.6666666667 * c.x + 0.3333333333 * segment.start.x,
                            0.6666666667 * c.y + 0.3333333333 * segment.start.y};
        // With the kind changed too, a later call on this record goes straight to the cubic case
        // instead of raising it again.
        segment.kind = InterfaceKindBezier3;
        [[fallthrough]];
    }
    case InterfaceKindBezier3:
        return IsPointOnBezier(segment.start, segment.control1, segment.control2, segment.end, 1.0, point,
                               tol) != 0;
    default: return false;
    }
}

// Compares the stationary points of the distance that lie on the arc with its two ends, and keeps
// the closest. Distances are measured in the image, but nearest stays on the circular arc.
double PointEllArcSegmentDistance(const InterfaceSegment& segment, const InterfacePoint& point,
                                  const TransMatrix& m, double, InterfacePoint& nearest, double& ratio)
{
    if (segment.kind != InterfaceKindArc)
        throw AlgoInvalidInput;
    // Taking the translation off the point lets everything below use the linear part alone.
    const InterfacePoint q = {point.x - m.tx, point.y - m.ty};
    if (IsChordArc(segment)) {
        // The image of a chord is a segment: project onto it, report the pre-image.
        const InterfacePoint a = MapLinear(m, segment.start);
        const InterfacePoint v = MapLinear(m, segment.end - segment.start);
        const double len2 = SquaredLength(v);
        // An image shorter than 1e-12 has no usable direction and answers its start. The matrix
        // keeps ratios along a line, so the t found on the image also places the point on the
        // original chord.
        double t = len2 > 1e-24 ? Dot(q - a, v) / len2 : 0.0;
        t = std::fmin(1.0, std::fmax(0.0, t));
        ratio = t;
        nearest = segment.start + t * (segment.end - segment.start);
        return VectorLength(q - (a + t * v));
    }
    SegmentPtr temp = MakeTemp(segment);
    const InterfacePoint c = temp->GetCentre();
    const double r = temp->GetRadius();
    GeomArc& arc = View<GeomArc>(temp.get());

    const InterfacePoint uv = q - MapLinear(m, c);
    const InterfacePoint k1 = {m.a, m.c};
    const InterfacePoint k2 = {m.b, m.d};
    const double P = Dot(k2, uv);
    const double Q = -Dot(k1, uv);
    const double R = Dot(k1, k2);
    const double S = SquaredLength(k1) - SquaredLength(k2);
    const double r2 = r * r;
    double roots[4] = {0.0, 0.0, 0.0, 0.0};
    // For a circle offset (x, s) from the centre, with x² + s² = r2, the distance is stationary
    // where R(r2 - 2s²) - Qs = x(P + Ss). Squaring to remove x gives this quartic in s. For a pure
    // rotation R and S are 0, and it falls to (P² + Q²)s² = r2 P².
    const int count = SolveQuartic(4.0 * R * R + S * S, 4.0 * Q * R + 2.0 * P * S,
                                   Q * Q + P * P - (4.0 * R * R + S * S) * r2, -2.0 * r2 * (Q * R + P * S),
                                   r2 * (R * R * r2 - P * P), &roots[0], &roots[1], &roots[2], &roots[3]);
    double best = 1e30;
    for (int i = 0; i < count && i < 4; ++i) {
        const double s = roots[i];
        // Roots a rounding error beyond the radius are kept, and the fmax below stops their square
        // root from going negative. Written as a negation, the test also drops NaN.
        if (!(s > -r - 1e-12 && s <= r + 1e-12))
            continue;
        const double w = std::sqrt(std::fmax(0.0, r2 - s * s));
        // Squaring lost the sign of x, so both points at this height are tried; the false one
        // merely gives a larger distance.
        for (const double x : {w, -w}) {
            const InterfacePoint p = {c.x + x, c.y + s};
            if (arc.CheckAngleWithin(p) != 0)
                continue;
            const double d = VectorLength(q - MapLinear(m, p));
            if (d < best) {
                best = d;
                nearest = p;
                ratio = arc.RatioAtPoint(p, 1e-4);
            }
        }
    }
    // The ends cover the case where the closest stationary point lies outside the sweep, or no
    // root was found. On a tie the interior point stays, as the comparison is strict.
    const InterfacePoint ends[2] = {*arc.start, *arc.end};
    for (int i = 0; i < 2; ++i) {
        const double d = VectorLength(q - MapLinear(m, ends[i]));
        if (d < best) {
            best = d;
            nearest = ends[i];
            ratio = i;
        }
    }
    return best;
}

// A line has the same direction everywhere, so it takes ratios outside 0..1; other kinds throw.
InterfacePoint CalculateTangent(const InterfaceSegment& segment, double t)
{
    SegmentPtr temp = MakeTemp(segment);
    if (temp->kind != GeomKindLine && !InUnitRange(t))
        throw AlgoDegenerate;
    return temp->TangentAtRatio(t);
}

double CalculateLength(const InterfaceSegment& segment, double tol)
{
    SegmentPtr temp = MakeTemp(segment);
    return temp->CalculateLength(tol);
}

// Nearly equal ratios give 0 before the range check, even outside 0..1. For a line or arc of
// length 10, the range 0.25 to 0.75 gives 5; a cubic's speed varies, so its range is integrated.
double CalculateLength(const InterfaceSegment& segment, double from, double to, double tol)
{
    if (std::fabs(from - to) <= 1e-12)
        return 0.0;
    CheckOrderedRatios(from, to);
    SegmentPtr temp = MakeTemp(segment);
    if (temp->kind == GeomKindBezier3)
        return BezierLength(View<GeomBezier3>(temp.get()), from, to, tol);
    return (to - from) * temp->CalculateLength(tol);
}

double CalculateEllArcLength(const InterfaceSegment& segment, const TransMatrix& matrix, double tol)
{
    return CalculateEllArcLength(segment, matrix, 0.0, 1.0, tol);
}

double CalculateEllArcLength(const InterfaceSegment& segment, const TransMatrix& matrix, double from,
                             double to, double tol)
{
    if (std::fabs(from - to) <= 1e-12)
        return 0.0;
    CheckOrderedRatios(from, to);
    if (segment.kind != InterfaceKindArc)
        throw AlgoInvalidInput;
    if (IsChordArc(segment))
        return (to - from) * ImageChordLength(segment, matrix);
    SegmentPtr temp = MakeTemp(segment);
    return EllArcLength(View<GeomArc>(temp.get()), matrix, from, to, tol);
}

// An empty range is an error here, not an empty piece. Both the cut piece and the heap record made
// from it are owned locally and freed after the copy.
void CalculateSubSegment(const InterfaceSegment& segment, double from, double to, double minLength,
                         InterfaceSegment& out)
{
    CheckOrderedRatios(from, to);
    SegmentPtr temp = MakeTemp(segment);
    SegmentPtr piece(temp->SubSegment(from, to, minLength, nullptr));
    if (!piece)
        throw AlgoNoMemory;
    std::unique_ptr<InterfaceSegment> record(CreateInterfaceSegment(piece.get()));
    if (!record)
        throw AlgoNoMemory;
    out = *record;
}

// Deviation from the original: a cubic asked to walk past its start or end answers
// AlgoException 6 like a line or arc, rather than failing inside the bisection.
double AdvanceByLength(const InterfaceSegment& segment, double distance, double from, double tol)
{
    if (!InUnitRange(from) || !std::isfinite(distance))
        throw AlgoInvalidInput;
    // Steps shorter than 1e-4 count as no movement and return before a segment is built.
    if (std::fabs(distance) < 1e-4)
        return from;
    SegmentPtr temp = MakeTemp(segment);
    const double total = temp->CalculateLength(tol);
    // No walk can exceed the whole length, and a zero length would divide by zero below.
    if (std::fabs(distance) > total || total == 0.0)
        throw AlgoInvalidInput;
    double ratio = 0.0;
    if (temp->kind != GeomKindBezier3) {
        // From 0.2, walking 3 on a length of 10 gives 0.5. From 0.9, walking 2 gives 1.1, which
        // the final range check rejects.
        ratio = from + distance / total;
    } else if (distance < 0.0) {
        if (from == 0.0)
            throw AlgoInvalidInput;
        SegmentPtr head(temp->HeadToRatio(from, 0.0, nullptr));
        GeomBezier3& piece = View<GeomBezier3>(head.get());
        const double pieceLength = BezierLength(piece, 0.0, 1.0, tol);
        // Walking back is measured from the start of the head piece: with a head of length 6 and a
        // distance of -2, the target is 4. Overshoot up to half the tolerance is accepted, as the
        // lengths are approximate, and then clamped.
        double target = pieceLength + distance;
        if (target < -0.5 * tol)
            throw AlgoInvalidInput;
        target = std::fmax(0.0, target);
        // The piece's ratio runs over 0..from, so it is scaled back: 0.7 on a head cut at 0.5 is
        // 0.35 on the whole curve.
        ratio = from * BezierRatioAtLength(piece, std::fmin(target, pieceLength), tol);
    } else {
        if (from == 1.0)
            throw AlgoInvalidInput;
        SegmentPtr tail(temp->TailFromRatio(from, 0.0, nullptr));
        GeomBezier3& piece = View<GeomBezier3>(tail.get());
        const double pieceLength = BezierLength(piece, 0.0, 1.0, tol);
        if (distance > pieceLength + 0.5 * tol)
            throw AlgoInvalidInput;
        // The tail covers from..1, so a piece ratio of 0.5 after 0.6 becomes 0.8.
        ratio = from + (1.0 - from) * BezierRatioAtLength(piece, std::fmin(distance, pieceLength), tol);
    }
    if (!InUnitRange(ratio))
        throw AlgoInvalidInput;
    return ratio;
}

// Walks the true length of the image (the original measured the circular length,
// exact only for rotations).
double AdvanceEllArcByLength(const InterfaceSegment& segment, const TransMatrix& matrix, double distance,
                             double from, double tol)
{
    if (!InUnitRange(from) || segment.kind != InterfaceKindArc || !std::isfinite(distance))
        throw AlgoInvalidInput;
    double ratio = from;
    if (IsChordArc(segment)) {
        const double total = ImageChordLength(segment, matrix);
        if (std::fabs(distance) > total || total == 0.0)
            throw AlgoInvalidInput;
        ratio = from + distance / total;
    } else {
        SegmentPtr temp = MakeTemp(segment);
        GeomArc& arc = View<GeomArc>(temp.get());
        const double total = EllArcLength(arc, matrix, 0.0, 1.0, tol);
        if (std::fabs(distance) > total || total == 0.0)
            throw AlgoInvalidInput;
        // Tested after the length, so a zero step on an image of zero length throws.
        if (distance == 0.0)
            return from;
        const bool backwards = distance < 0.0;
        if ((backwards && from == 0.0) || (!backwards && from == 1.0))
            throw AlgoInvalidInput;
        SegmentPtr part(backwards ? temp->HeadToRatio(from, 0.0, nullptr)
                                  : temp->TailFromRatio(from, 0.0, nullptr));
        GeomArc& piece = View<GeomArc>(part.get());
        const double pieceLength = EllArcLength(piece, matrix, 0.0, 1.0, tol);
        // The target is measured from the start of the piece in both directions, since the length
        // search runs forwards.
        double target = backwards ? pieceLength + distance : distance;
        if (target < -0.5 * tol || target > pieceLength + 0.5 * tol)
            throw AlgoInvalidInput;
        target = std::fmin(pieceLength, std::fmax(0.0, target));
        const double h = EllArcRatioAtLength(piece, matrix, target, tol);
        ratio = backwards ? from * h : from + (1.0 - from) * h;
    }
    if (!InUnitRange(ratio))
        throw AlgoInvalidInput;
    return ratio;
}

// box is written last, so a failure leaves it as it was.
void CalculateBound(const InterfaceSegment& segment, InterfaceBoundBox* box)
{
    if (!box)
        throw AlgoInvalidInput;
    SegmentPtr temp = MakeTemp(segment);
    const GeomBoundBox b = temp->GetBoundBox();
    *box = {b.xmin, b.ymin, b.xmax, b.ymax};
}
