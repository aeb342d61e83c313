// The cubic Bezier class and its simple operations; the curve mathematics lives in
// BezierOps.cpp and the numerical length in ArcLength.cpp.
#include "geomcore/kernel/GeomBezier3.h"

#include "geomcore/kernel/TempSegments.h"

GeomBezier3::GeomBezier3() : GeomSegment(nullptr, nullptr, GeomKindBezier3) {}

// The control points are held by pointer like the ends, so they must stay alive as long as the
// curve is used.
GeomBezier3::GeomBezier3(InterfacePoint* startPoint, InterfacePoint* firstControl,
                         InterfacePoint* secondControl, InterfacePoint* endPoint)
    : GeomSegment(startPoint, endPoint, GeomKindBezier3), control1(firstControl), control2(secondControl)
{
    start = startPoint;
    end = endPoint;
    kind = GeomKindBezier3;
}

// The copy refers to the same control points as the source and takes over the cached length
// together with its flag.
GeomBezier3::GeomBezier3(const GeomBezier3& other)
    : GeomSegment(other), control1(other.control1), control2(other.control2), length(other.length),
      flags(other.flags)
{}

GeomBezier3& GeomBezier3::operator=(const GeomBezier3& other)
{
    GeomSegment::operator=(other);
    control1 = other.control1;
    control2 = other.control2;
    length = other.length;
    flags = other.flags;
    return *this;
}

GeomBezier3::~GeomBezier3() = default;

void GeomBezier3::SetStartPoint(const InterfacePoint& p)
{
    *start = p;
    // The control points stay where they are, so the curve changes shape and its length must be
    // measured again.
    flags &= static_cast<unsigned char>(~lengthValid);
}

void GeomBezier3::SetEndPoint(const InterfacePoint& p)
{
    *end = p;
    flags &= static_cast<unsigned char>(~lengthValid);
}

void GeomBezier3::AttachStartPoint(InterfacePoint* p)
{
    start = p;
    flags &= static_cast<unsigned char>(~lengthValid);
}

void GeomBezier3::AttachEndPoint(InterfacePoint* p)
{
    end = p;
    flags &= static_cast<unsigned char>(~lengthValid);
}

// Kept with the tolerance of the first request until an end point changes.
double GeomBezier3::CalculateLength(double tol)
{
    if (!(flags & lengthValid)) {
        length = BezierLength(*this, 0.0, 1.0, tol);
        flags |= lengthValid;
    }
    return length;
}

// The operations in this group throw for a cubic whatever the arguments, so code that handles
// mixed segments has to look at the kind before calling them.
int GeomBezier3::ClassifyPoint(const InterfacePoint&, double, short*) { ThrowAlgoException(AlgoDegenerate); }
double GeomBezier3::YAtX(double, double) { ThrowAlgoException(AlgoDegenerate); }
double GeomBezier3::YAtXOrEnd(double, double) { ThrowAlgoException(AlgoDegenerate); }
void GeomBezier3::PointAtX(double, InterfacePoint*, double*, double) { ThrowAlgoException(AlgoDegenerate); }
double GeomBezier3::RatioAtPoint(const InterfacePoint&, double) { ThrowAlgoException(AlgoDegenerate); }
InterfacePoint GeomBezier3::TangentAtPoint(const InterfacePoint&) { ThrowAlgoException(AlgoDegenerate); }
GeomSegment* GeomBezier3::HeadToPoint(InterfacePoint*, double, int) { ThrowAlgoException(AlgoDegenerate); }
GeomSegment* GeomBezier3::TailFromPoint(InterfacePoint*, double, int) { ThrowAlgoException(AlgoDegenerate); }
GeomSegment* GeomBezier3::Offset(double, double, PointDeque*) { ThrowAlgoException(AlgoDegenerate); }
InterfacePoint GeomBezier3::GetCentre() { ThrowAlgoException(AlgoDegenerate); }

// Zero is an answer here, not an error: a caller may ask for the bulge or radius without knowing
// the kind, and zero bulge means no arc.
double GeomBezier3::GetBulge() { return 0.0; }
double GeomBezier3::GetRadius() { return 0.0; }

// The derivative at the start is three times this difference, so its direction is the tangent. It
// is defined only while control1 differs from start.
InterfacePoint GeomBezier3::StartTangent() { return UnitVector(*control1 - *start); }

InterfacePoint GeomBezier3::EndTangent() { return UnitVector(*end - *control2); }

InterfacePoint GeomBezier3::Midpoint()
{
    // The cubic's weights at t = 0.5 are 1, 3, 3 and 1 over 8. This is the middle of the parameter
    // range, in general not of the length.
    return {(start->x + 3.0 * control1->x + 3.0 * control2->x + end->x) / 8.0,
            (start->y + 3.0 * control1->y + 3.0 * control2->y + end->y) / 8.0};
}

InterfacePoint GeomBezier3::EvaluateAtRatio(double t)
{
    // The negated test also refuses a ratio that is not a number.
    if (!(t >= 0.0 && t <= 1.0))
        ThrowAlgoException(AlgoDegenerate);
    const double u = 1.0 - t;
    const double a = u * u * u;
    const double b = 3.0 * t * u * u;
    const double c = 3.0 * t * t * u;
    const double d = t * t * t;
    // The four weights add up to 1: at t = 0.25 they are 0.421875, 0.421875, 0.140625 and
    // 0.015625.
    return {((a * start->x + b * control1->x) + c * control2->x) + d * end->x,
            ((a * start->y + b * control1->y) + c * control2->y) + d * end->y};
}

// Ends and controls exchanged: the same curve run the other way.
GeomSegment* GeomBezier3::Reversed(int share)
{
    // The shared form points at this curve's own four points, so moving one of them later changes
    // both curves.
    if (share)
        return new GeomBezier3(end, control2, control1, start);
    return new TempBezier3(*end, *control2, *control1, *start);
}

GeomBoundBox GeomBezier3::GetBoundBox()
{
    GeomBoundBox box;
    CalculateBoundBox(box);
    return box;
}

// Exact box: the ends plus the points where x' or y' vanishes inside (0, 1).
void GeomBezier3::CalculateBoundBox(GeomBoundBox& box)
{
    // The controls are left out because the curve need not reach them: with ends (0,0), (4,0) and
    // controls (0,4), (4,4) it peaks at y = 3.
    box.SetFromPoints(*start, *end);
    double first = 0.0;
    double second = 0.0;
    short n = ExtremaX(&first, &second);
    if (n == 2)
        box.Extend(EvaluateAtRatio(second));
    if (n == 1 || n == 2)
        box.Extend(EvaluateAtRatio(first));
    // Both variables still hold the x results, so they may be read only as far as the new count
    // allows.
    n = ExtremaY(&first, &second);
    if (n == 2)
        box.Extend(EvaluateAtRatio(second));
    if (n == 1 || n == 2)
        box.Extend(EvaluateAtRatio(first));
}

// Fills in copies in path order, so the caller can alter the array without touching the curve.
void GeomBezier3::GetControlPolygon(InterfacePoint polygon[4]) const
{
    polygon[0] = *start;
    polygon[1] = *control1;
    polygon[2] = *control2;
    polygon[3] = *end;
}
