// The arc class: constructors, derivations of its cached quantities and the simple
// operations. The measuring and cutting operations live in ArcOps.cpp.
#include "geomcore/kernel/GeomArc.h"

#include <cmath>

namespace {

// What becomes stale when an end moves. Bulge and direction are relative to the chord and survive,
// so these three can be derived again from them.
constexpr unsigned char kShapeCaches = GeomArc::radiusValid | GeomArc::anglesValid | GeomArc::centreValid;

// Compares each axis separately, so the tolerance zone is a square. CalculateAngles and
// CheckAngleWithin use it to refuse a point on the centre, which has no polar angle.
bool NearPoint(const InterfacePoint& a, const InterfacePoint& b)
{
    return std::fabs(a.x - b.x) < GeomZeroLength && std::fabs(a.y - b.y) < GeomZeroLength;
}

}  // namespace

GeomArc::GeomArc() : GeomSegment(nullptr, nullptr, GeomKindArc) {}

GeomArc::GeomArc(InterfacePoint* startPoint, InterfacePoint* endPoint, double bulgeValue)
    : GeomSegment(startPoint, endPoint, GeomKindArc), bulge(bulgeValue), clockwise(bulgeValue > 0.0 ? 1 : 0),
      flags(bulgeValid | endPointSet | clockwiseValid)
{
    // GeomSegment is a virtual base: when a more derived class is built, that class initialises it
    // and the initialiser above is skipped. These assignments set the ends and the kind in either
    // case.
    start = startPoint;
    end = endPoint;
    kind = GeomKindArc;
}

GeomArc::GeomArc(InterfacePoint* startPoint, InterfacePoint* endPoint, const InterfacePoint& centrePoint,
                 int turnsClockwise)
    : GeomSegment(startPoint, endPoint, GeomKindArc), centre(centrePoint), clockwise(turnsClockwise),
      flags(centreValid | endPointSet | clockwiseValid)
{
    start = startPoint;
    end = endPoint;
    kind = GeomKindArc;
}

GeomArc::GeomArc(InterfacePoint* startPoint, InterfacePoint* endPoint, double radiusValue, int turnsClockwise)
    : GeomSegment(startPoint, endPoint, GeomKindArc), radius(radiusValue), clockwise(turnsClockwise),
      flags(radiusValid | endPointSet | clockwiseValid)
{
    start = startPoint;
    end = endPoint;
    kind = GeomKindArc;
}

// The -1 stands for an unknown direction and clockwiseValid stays clear, so the direction is
// worked out on first use.
GeomArc::GeomArc(InterfacePoint* startPoint, InterfacePoint* endPoint, const InterfacePoint& centrePoint)
    : GeomSegment(startPoint, endPoint, GeomKindArc), centre(centrePoint), clockwise(-1),
      flags(centreValid | endPointSet)
{
    start = startPoint;
    end = endPoint;
    kind = GeomKindArc;
}

GeomArc::GeomArc(const GeomArc& other)
    : GeomSegment(other), bulge(other.bulge), radius(other.radius), startAngle(other.startAngle),
      sweep(other.sweep), centre(other.centre), clockwise(other.clockwise), flags(other.flags)
{}

GeomArc& GeomArc::operator=(const GeomArc& other)
{
    GeomSegment::operator=(other);
    bulge = other.bulge;
    radius = other.radius;
    startAngle = other.startAngle;
    sweep = other.sweep;
    centre = other.centre;
    clockwise = other.clockwise;
    flags = other.flags;
    return *this;
}

GeomArc::~GeomArc() = default;

// Moving an end keeps bulge and direction; derive them before anything moves so
// that a failure leaves the arc as it was.
void GeomArc::SetStartPoint(const InterfacePoint& p)
{
    if (!Has(clockwiseValid))
        CalculateClockwise();
    if (!Has(bulgeValid))
        CalculateBulge();
    // Cleared only after the bulge is known, because CalculateBulge may need the centre, radius or
    // angles that are dropped here.
    flags &= static_cast<unsigned char>(~kShapeCaches);
    *start = p;
}

void GeomArc::SetEndPoint(const InterfacePoint& p)
{
    if (!Has(clockwiseValid))
        CalculateClockwise();
    if (!Has(bulgeValid))
        CalculateBulge();
    flags &= static_cast<unsigned char>(~kShapeCaches);
    *end = p;
    // The derivations test this flag before they read the end point for a chord or a polar angle.
    flags |= endPointSet;
}

// Swaps the pointer and leaves the old point untouched, whereas SetStartPoint writes through the
// pointer and so changes the point for everyone who holds it.
void GeomArc::AttachStartPoint(InterfacePoint* p)
{
    if (!Has(clockwiseValid))
        CalculateClockwise();
    if (!Has(bulgeValid))
        CalculateBulge();
    flags &= static_cast<unsigned char>(~kShapeCaches);
    start = p;
}

void GeomArc::AttachEndPoint(InterfacePoint* p)
{
    if (!Has(clockwiseValid))
        CalculateClockwise();
    if (!Has(bulgeValid))
        CalculateBulge();
    flags &= static_cast<unsigned char>(~kShapeCaches);
    end = p;
    flags |= endPointSet;
}

void GeomArc::CalculateClockwise()
{
    if (Has(bulgeValid)) {
        clockwise = bulge > 0.0 ? 1 : 0;
    } else {
        if (!Has(centreValid) || !Has(endPointSet))
            ThrowAlgoException(AlgoDegenerate);
        // The centre alone fits two arcs, and this picks the one of less than half a turn. An
        // exact half circle has a cross product of 0 and counts as clockwise.
        clockwise = Cross(*start - centre, *end - centre) <= 0.0 ? 1 : 0;
    }
    flags |= clockwiseValid;
}

// Tries the known quantities in a fixed order: angles, then centre, then radius with direction.
// The first two also set the direction if it was missing; the radius form cannot, so it demands
// one.
void GeomArc::CalculateBulge()
{
    double b;
    if (Has(anglesValid)) {
        // A counter-clockwise quarter turn has sweep pi/2 and gives -tan(pi/8), about -0.414.
        b = -std::tan(sweep / 4.0);
        clockwise = b > 0.0 ? 1 : 0;
        flags |= clockwiseValid;
    } else if (Has(centreValid) && Has(endPointSet)) {
        const InterfacePoint& S = *start;
        const InterfacePoint& E = *end;
        const double dx = E.x - S.x;
        const double dy = E.y - S.y;
        if (std::fabs(dx) < GeomZeroLength && std::fabs(dy) < GeomZeroLength)
            ThrowAlgoException(AlgoDegenerate);
        // k is, up to its sign, the distance from centre to chord divided by half the chord. Both
        // forms give the same value; dividing by the larger chord component avoids a divisor near
        // zero.
        const double k = std::fabs(dx) > std::fabs(dy) ? (S.y + E.y - 2.0 * centre.y) / dx
                                                       : (2.0 * centre.x - S.x - E.x) / dy;
        // This is the tangent of a quarter of the smaller arc's angle, so it lies in (0, 1]. For S
        // (1,0), E (0,1) and centre (0,0), k is -1 and b is 0.414; the cross product then makes it
        // -0.414.
        b = std::sqrt(k * k + 1.0) - std::fabs(k);
        if (b != 1.0) {
            if (Cross(S - centre, E - centre) > 0.0)
                b = -b;
        } else {
            // A half circle: the centre cannot tell the turning direction.
            if (!Has(clockwiseValid))
                ThrowAlgoException(AlgoDegenerate);
            if (clockwise == 0)
                b = -b;
        }
        if (Has(clockwiseValid)) {
            // The known direction disagrees with the smaller arc, so the complementary one is
            // meant: -0.414 becomes 2.414, the clockwise arc of 270 degrees over the same chord.
            if ((clockwise == 0 && b > 0.0) || (clockwise == 1 && b < 0.0))
                b = -1.0 / b;
        } else {
            clockwise = b > 0.0 ? 1 : 0;
            flags |= clockwiseValid;
        }
    } else if (Has(radiusValid) && Has(endPointSet) && Has(clockwiseValid)) {
        const double c = VectorLength(*start - *end);
        if (c < GeomZeroLength)
            ThrowAlgoException(AlgoDegenerate);
        double k = 2.0 * radius / c;
        // A radius below half the chord cannot reach both ends. It is treated as a half circle,
        // which also keeps the square root below from a negative argument.
        if (k < 1.0)
            k = 1.0;
        // Gives the arc of at most half a turn: radius 1 over a chord of 1.414 has k = 1.414 and b
        // = 0.414.
        b = k - std::sqrt(k * k - 1.0);
        if (clockwise == 0)
            b = -b;
    } else {
        ThrowAlgoException(AlgoDegenerate);
    }
    bulge = b;
    flags |= bulgeValid;
}

void GeomArc::CalculateRadius()
{
    if (Has(centreValid) && Has(endPointSet)) {
        radius = VectorLength(centre - *start);
    } else {
        if (!Has(bulgeValid) || !Has(endPointSet))
            ThrowAlgoException(AlgoDegenerate);
        if (bulge == 0.0)
            ThrowAlgoException(AlgoDegenerate);  // a chord has no radius
        // A half circle over a chord of 2 has bulge 1 and gives (1 + 1) * 2 / 4 = 1.
        radius = std::fabs((bulge + 1.0 / bulge) * VectorLength(*start - *end) / 4.0);
    }
    flags |= radiusValid;
}

void GeomArc::CalculateCentre()
{
    if (!Has(endPointSet))
        ThrowAlgoException(AlgoDegenerate);
    // The chain of derivations ends here: CalculateBulge works from the flags that are set and
    // does not ask for the centre in turn.
    if (!Has(bulgeValid))
        CalculateBulge();
    if (bulge == 0.0)
        ThrowAlgoException(AlgoDegenerate);  // centre at infinity
    const InterfacePoint& S = *start;
    const InterfacePoint& E = *end;
    // Signed ratio of the centre's distance from the chord to half the chord. It is 0 for a half
    // circle, which puts the centre on the middle of the chord.
    const double x = (1.0 / bulge - bulge) / 2.0;
    centre = {(S.x + E.x + (E.y - S.y) * x) / 2.0, (S.y + E.y - x * (E.x - S.x)) / 2.0};
    flags |= centreValid;
}

// Results go into locals and are stored together at the end, so a throw on the way leaves
// startAngle, sweep and their flag unchanged.
void GeomArc::CalculateAngles()
{
    if (!Has(endPointSet))
        ThrowAlgoException(AlgoDegenerate);
    const InterfacePoint C = GetCentre();
    const InterfacePoint& S = *start;
    const InterfacePoint& E = *end;
    if (NearPoint(S, C))
        ThrowAlgoException(AlgoDegenerate);
    double a0 = std::atan2(S.y - C.y, S.x - C.x);
    if (a0 < 0.0)
        a0 += GeomTwoPi;
    double sw;
    if (Has(bulgeValid)) {
        // The bulge fixes size and sign of the turn at once, so neither the end's polar angle nor
        // the direction is needed.
        sw = -4.0 * std::atan(bulge);
    } else {
        if (NearPoint(E, C))
            ThrowAlgoException(AlgoDegenerate);
        double a = std::atan2(E.y - C.y, E.x - C.x) - a0;
        if (!Has(clockwiseValid))
            CalculateClockwise();
        // Brings the difference into [-2pi, 0], or [0, 2pi] in the other branch. From angle 0 to
        // pi/2 clockwise, pi/2 becomes -3pi/2, the long way round.
        if (clockwise == 1) {
            while (a > 0.0)
                a -= GeomTwoPi;
            while (a < -GeomTwoPi)
                a += GeomTwoPi;
        } else if (clockwise == 0) {
            while (a < 0.0)
                a += GeomTwoPi;
            while (a > GeomTwoPi)
                a -= GeomTwoPi;
        } else {
            // Reached when the direction is neither 0 nor 1; the constructors store the caller's
            // value as given.
            ThrowAlgoException(AlgoDegenerate);
        }
        sw = a;
    }
    startAngle = a0;
    sweep = sw;
    flags |= anglesValid;
}

// Looks at the angle alone, not at the distance from the centre. The angle is measured from the
// start in turning direction: for a clockwise quarter with sweep -pi/2, a point pi/4 past the
// start gives -pi/4 and is inside, one pi/4 before it gives -7pi/4 and is outside.
int GeomArc::CheckAngleWithin(const InterfacePoint& p)
{
    if (!Has(anglesValid))
        CalculateAngles();
    const InterfacePoint C = GetCentre();
    if (NearPoint(p, C))
        ThrowAlgoException(AlgoDegenerate);
    double a = std::atan2(p.y - C.y, p.x - C.x) - startAngle;
    if (!Has(clockwiseValid))
        CalculateClockwise();
    if (clockwise == 1) {
        while (a > 0.0)
            a -= GeomTwoPi;
        while (a < -GeomTwoPi)
            a += GeomTwoPi;
        return a >= sweep ? 0 : -1;
    }
    if (clockwise == 0) {
        while (a < 0.0)
            a += GeomTwoPi;
        while (a > GeomTwoPi)
            a -= GeomTwoPi;
        return a > sweep ? -1 : 0;
    }
    ThrowAlgoException(AlgoDegenerate);
}

double GeomArc::GetSweep()
{
    if (!Has(anglesValid))
        CalculateAngles();
    return sweep;
}

double GeomArc::GetStartAngle()
{
    if (!Has(anglesValid))
        CalculateAngles();
    return startAngle;
}

int GeomArc::IsClockwise()
{
    if (!Has(clockwiseValid))
        CalculateClockwise();
    return clockwise;
}

double GeomArc::GetBulge()
{
    if (!Has(bulgeValid))
        CalculateBulge();
    return bulge;
}

double GeomArc::GetRadius()
{
    if (!Has(radiusValid))
        CalculateRadius();
    return radius;
}

InterfacePoint GeomArc::GetCentre()
{
    if (!Has(centreValid))
        CalculateCentre();
    return centre;
}

// The tangent is the radius through p turned by a right angle, to the right for a clockwise arc. A
// zero bulge has no centre, so the chord direction is answered before GetCentre can throw.
InterfacePoint GeomArc::TangentAtPoint(const InterfacePoint& p)
{
    const double b = GetBulge();
    if (b == 0.0)
        return UnitVector(*end - *start);
    const InterfacePoint C = GetCentre();
    return b >= 0.0 ? UnitVector(PerpendicularRight(p - C)) : UnitVector(PerpendicularLeft(p - C));
}

InterfacePoint GeomArc::TangentAtRatio(double ratio) { return TangentAtPoint(EvaluateAtRatio(ratio)); }

InterfacePoint GeomArc::StartTangent() { return TangentAtPoint(*start); }

InterfacePoint GeomArc::EndTangent() { return TangentAtPoint(*end); }

double GeomArc::StartCurvature()
{
    // Tested first because CalculateRadius throws for a zero bulge when no centre is known.
    if (Has(bulgeValid) && bulge == 0.0)
        return 0.0;
    const double r = GetRadius();
    // Written as a negation so that a radius that is not a number is refused too.
    if (!(r > 0.0))
        ThrowAlgoException(AlgoDegenerate);
    return IsClockwise() == 1 ? -1.0 / r : 1.0 / r;
}

double GeomArc::EndCurvature() { return StartCurvature(); }

InterfacePoint GeomArc::Midpoint()
{
    const double b = GetBulge();
    const InterfacePoint& S = *start;
    const InterfacePoint& E = *end;
    // Middle of the chord moved sideways by b times half the chord. From (0,0) to (2,0) with bulge
    // 1 this is (1, 1). No centre is needed, so a zero bulge works as well.
    return {(S.x + E.x - b * (E.y - S.y)) / 2.0, (S.y + E.y + b * (E.x - S.x)) / 2.0};
}

InterfacePoint GeomArc::EvaluateAtRatio(double t)
{
    // The ends are returned as stored, free of rounding from the rotation, so neighbouring pieces
    // meet exactly.
    if (t == 0.0)
        return *start;
    if (t == 1.0)
        return *end;
    if (!(t >= 0.0 && t <= 1.0))
        ThrowAlgoException(AlgoDegenerate);
    const double b = GetBulge();
    const InterfacePoint& S = *start;
    if (b == 0.0)
        return {S.x + t * (end->x - S.x), S.y + t * (end->y - S.y)};
    const InterfacePoint C = GetCentre();
    // Equal steps of t turn by equal angles, so the ratio is also a fraction of the arc's length.
    // Bulge 1 at t = 0.5 turns the start by -pi/2 about the centre.
    const double a = t * (-4.0 * std::atan(b));
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    return {C.x + ca * (S.x - C.x) - sa * (S.y - C.y), C.y + sa * (S.x - C.x) + ca * (S.y - C.y)};
}

bool IsArcByBulge(const InterfacePoint& a, const InterfacePoint& b, double bulgeValue, double tol)
{
    return VectorLength(a - b) * std::fabs(bulgeValue) / 2.0 > tol;
}

bool IsArcByChord(const InterfacePoint& a, const InterfacePoint& b, double radiusValue, double tol)
{
    // For a flat arc the sagitta is close to chord squared over 8R: chord 2 and radius 10 give
    // 4/80 = 0.05. The product form needs no square root or division.
    return SquaredLength(a - b) > 8.0 * radiusValue * tol;
}

bool IsArcBySagitta(const InterfacePoint& a, const InterfacePoint& b, const InterfacePoint& centrePoint,
                    double tol)
{
    // Radius minus the centre's distance from the chord: radius 5 and chord 6 give 5 - 4 = 1. This
    // measures the smaller of the two arcs over the chord.
    return VectorLength(a - centrePoint) - VectorLength(0.5 * (a + b) - centrePoint) > tol;
}
