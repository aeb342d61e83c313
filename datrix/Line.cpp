/*
 * Keeps a 2D line as a base point plus a direction and works out slope, angle, distances,
 * intersections and extensions from those two. The stored line type picks the formula in most
 * methods, so a line must be classified before the const measures are used: they read the type as
 * it stands, while GetLineType fills in an undetermined one. Constructing from points, Set and
 * Transform classify afresh; the other edits of the direction keep or impose a type and only
 * refresh the slope field. Since the end point is derived, moving the base carries the whole line
 * along.
 */
#include "datrix/Line.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kTiny = CLine::kTolerance;
// Reported for a line whose type is still undetermined; HitTest then finds a hit only if the
// caller's distance is above 1000.
constexpr double kUndeterminedDistance = 1000.0;
// Marks the auxiliary value that follows the fixed fields of the record.
constexpr ObjectType kAuxTag = static_cast<ObjectType>(111);
}  // namespace

// ---- construction ----

CLine::CLine(CLine* source)
{
    // Goes through the assignment, so the index is taken over too, unlike in the copy constructor.
    // With null the line stays unbounded and undetermined.
    if (source)
        *this = *source;
}

CLine::CLine(const CPointType& a, const CPointType& b, int infinite, int fixed)
    : CGeometry(fixed), m_infinite(infinite)
{
    m_base = a;
    m_direction.Set(b.x - a.x, b.y - a.y, b.z - a.z);
    DetermineType();
}

CLine::CLine(const CLine& s)
    : CGeometry(s.m_fixed), m_slope(s.m_slope), m_type(s.m_type), m_infinite(s.m_infinite), m_aux(s.m_aux),
      m_base(s.m_base), m_direction(s.m_direction)
{
    m_name = s.m_name;
}

CLine& CLine::operator=(const CLine& s)
{
    if (this == &s)
        return *this;
    CGeometry::operator=(s);
    m_direction = s.m_direction;
    m_index = s.m_index;
    m_infinite = s.m_infinite;
    m_name = s.m_name;
    m_base = s.m_base;
    m_type = s.m_type;
    m_slope = s.m_slope;
    m_aux = s.m_aux;
    return *this;
}

// ---- positions ----

int CLine::GetQRPosition(PointXYZ& p)
{
    // z of the caller's point is left as it was; the overload below hands out the whole base
    // point.
    p.x = m_base.x;
    p.y = m_base.y;
    return 1;
}

int CLine::GetQRPosition(CPointType& out)
{
    out = m_base;
    return 1;
}

void CLine::SetQRPosition(const PointXYZ& p)
{
    m_base.x = p.x;
    m_base.y = p.y;
}

void CLine::SetQRPosition(const CPointType& p) { m_base = p; }

int CLine::PropertieChange(CGeometry* source)
{
    if (!source)
        return 0;
    // Only the name is taken over; the geometry stays.
    m_name = source->GetName();
    return 1;
}

// Applies the upper two rows of a homogeneous matrix. The third column, the translation, goes to
// the base only, because the direction is a difference of two points and must not shift.
void CLine::DCMTransform(double m[3][3])
{
    const double bx = m_base.x, by = m_base.y;
    const double ddx = m_direction.x, ddy = m_direction.y;
    m_base.x = m[0][0] * bx + m[0][1] * by + m[0][2];
    m_base.y = m[1][0] * bx + m[1][1] * by + m[1][2];
    m_direction.x = m[0][0] * ddx + m[0][1] * ddy;
    m_direction.y = m[1][0] * ddx + m[1][1] * ddy;
    UpdateSlope();
}

void CLine::Transform(CTransformT& t)
{
    // The end point has to be taken before the base moves, since it is computed from the base.
    CPointType end = GetEndPoint();
    m_base.Transform(t);
    end.Transform(t);
    m_direction.Set(end.x - m_base.x, end.y - m_base.y, end.z - m_base.z);
    DetermineType();
}

void CLine::Set(const CPointType& a, const CPointType& b, int infinite)
{
    Set(PointXYZ{a.x, a.y, a.z}, PointXYZ{b.x, b.y, b.z}, infinite);
}

// Works in the plane: z of the base and of the direction keep their former values, also when
// called through the overload above.
void CLine::Set(const PointXYZ& a, const PointXYZ& b, int infinite)
{
    m_direction.x = b.x - a.x;
    m_direction.y = b.y - a.y;
    m_base.x = a.x;
    m_base.y = a.y;
    m_infinite = infinite;
    DetermineType();
}

void CLine::SetBasePoint(const CPointType& p) { m_base.Set(&p); }

void CLine::SetDirection(const CPointType& d)
{
    m_direction.Set(&d);
    UpdateSlope();
}

void CLine::Move(const CPointType& delta) { m_base += delta; }

CPointType CLine::GetEndPoint() const { return m_base + m_direction; }

CPointType CLine::GetMidPoint() const { return (m_base + GetEndPoint()) / 2.0; }

// ---- line type ----

void CLine::DetermineType()
{
    // Without this reset GetLineType would return the earlier type instead of looking at the new
    // direction.
    m_type = LINE_UNDEFINED;
    UpdateSlope();
    GetLineType();
}

LINE_TYPE CLine::GetLineType()
{
    if (m_type == LINE_UNDEFINED) {
        // x is tested first, so a direction of zero length counts as vertical.
        if (std::fabs(m_direction.x) < kTiny)
            m_type = LINE_VERTICAL;
        else if (std::fabs(m_direction.y) < kTiny)
            m_type = LINE_HORIZONTAL;
        else
            m_type = LINE_OBLIQUE;
    }
    return m_type;
}

// Replaces the direction by a unit one along the axis, so the former length is lost; oblique keeps
// the direction, and an undetermined type gets (1, 1).
void CLine::SetType(LINE_TYPE t)
{
    m_type = t;
    switch (t) {
    case LINE_HORIZONTAL:
        m_direction.x = 1.0;
        m_direction.y = 0.0;
        break;
    case LINE_VERTICAL:
        m_direction.x = 0.0;
        m_direction.y = 1.0;
        break;
    case LINE_OBLIQUE: break;
    default:
        m_direction.x = 1.0;
        m_direction.y = 1.0;
        break;
    }
    UpdateSlope();
}

// The axis types drop the other coordinate of b: horizontal from (0, 0) to (4, 3) gives the
// direction (4, 0). An undetermined type leaves base and direction alone.
void CLine::SetType(LINE_TYPE t, const CPointType& a, const CPointType& b)
{
    m_type = t;
    switch (t) {
    case LINE_HORIZONTAL:
        m_base = a;
        m_direction.x = b.x - a.x;
        m_direction.y = 0.0;
        break;
    case LINE_VERTICAL:
        m_base = a;
        m_direction.x = 0.0;
        m_direction.y = b.y - a.y;
        break;
    case LINE_OBLIQUE:
        m_base = a;
        m_direction.Set(b.x - a.x, b.y - a.y, b.z - a.z);
        break;
    default: break;
    }
    UpdateSlope();
}

void CLine::SetHorizontal()
{
    m_type = LINE_HORIZONTAL;
    m_direction.y = 0.0;
    UpdateSlope();
}

void CLine::SetVertical()
{
    m_type = LINE_VERTICAL;
    m_direction.x = 0.0;
    UpdateSlope();
}

// ---- measures ----

double CLine::GetDerivative() const
{
    if (std::fabs(m_direction.x) < kTiny)
        return kVerticalSlope;
    return m_direction.y / m_direction.x;
}

// Intercept of y = m * x + c. A caller that already has the slope passes it in, so both values
// rest on the same m.
double CLine::GetConst(const double* slope) const
{
    const double m = slope ? *slope : GetDerivative();
    return m_base.y - m * m_base.x;
}

double CLine::GetY(double x) const { return GetConst(nullptr) + GetDerivative() * x; }

double CLine::GetLength() const { return std::hypot(m_direction.x, m_direction.y); }

double CLine::GetAngle() const
{
    switch (m_type) {
    case LINE_HORIZONTAL: return m_direction.x > 0.0 ? 0.0 : std::numbers::pi;
    case LINE_VERTICAL: return m_direction.y > 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
    case LINE_OBLIQUE: return std::atan2(m_direction.y, m_direction.x);
    default: return 0.0;
    }
}

// Measures to the unbounded line, so the foot may lie beyond the segment. In the axis cases the
// sign follows the coordinate difference, whichever way the line points.
double CLine::DistPointToLine(const CPointType& p, CPointType* foot, int absolute) const
{
    double d;
    switch (m_type) {
    case LINE_HORIZONTAL:
        d = p.y - m_base.y;
        if (foot) {
            foot->x = p.x;
            foot->y = m_base.y;
        }
        break;
    case LINE_VERTICAL:
        d = p.x - m_base.x;
        if (foot) {
            foot->x = m_base.x;
            foot->y = p.y;
        }
        break;
    case LINE_OBLIQUE: {
        const double ex = m_direction.x, ey = m_direction.y;
        const double px = p.x - m_base.x, py = p.y - m_base.y;
        const double len = std::hypot(ex, ey);
        // Cross product over length: with base (0, 0), direction (3, 4) and p (5, 0) it gives 20 /
        // 5 = 4. The foot has t = 15 / 25 = 0.6, which is (1.8, 2.4).
        d = len >= kTiny ? -(ex * py - ey * px) / len : len;
        if (foot) {
            // Projection onto the direction: the foot of the perpendicular, also where
            // the slope is 0 or the direction vanishes.
            const double len2 = ex * ex + ey * ey;
            const double t = len2 > 0.0 ? (px * ex + py * ey) / len2 : 0.0;
            *foot = CPointType(m_base.x + t * ex, m_base.y + t * ey, 0.0);
        }
        break;
    }
    default: d = kUndeterminedDistance; break;
    }
    return absolute ? std::fabs(d) : d;
}

// Tests just one coordinate, so p need not lie on the line. An oblique line uses the axis along
// which it runs further.
int CLine::PointInLineLim(const CPointType& p) const
{
    if (m_infinite)
        return 1;
    const double ex = m_base.x + m_direction.x, ey = m_base.y + m_direction.y;
    const double x1 = std::fmin(m_base.x, ex), x2 = std::fmax(m_base.x, ex);
    const double y1 = std::fmin(m_base.y, ey), y2 = std::fmax(m_base.y, ey);
    auto within = [](double c, double low, double high) {
        // Half-open within the tolerance: for 0 to 10, 0 itself fails and 10 passes.
        return (c - low > kTiny && c - high < kTiny) ? 1 : 0;
    };
    switch (m_type) {
    case LINE_HORIZONTAL: return within(p.x, x1, x2);
    case LINE_VERTICAL: return within(p.y, y1, y2);
    case LINE_OBLIQUE: return std::fabs(GetDerivative()) <= 1.0 ? within(p.x, x1, x2) : within(p.y, y1, y2);
    default: return 0;
    }
}

// distance is both input and output: the best value so far goes in and is replaced only by a
// smaller one, so one variable can be carried through a series of lines. foot is written even when
// the line is not nearer.
int CLine::HitTest(const CPointType& p, CPointType& foot, double& distance)
{
    if (!PointInLineLim(p))
        return 0;
    const double d = DistPointToLine(p, &foot, 1);
    if (d < distance) {
        distance = d;
        return 1;
    }
    return 0;
}

int CLine::HitTest(const CPointType& p, double& distance)
{
    CPointType foot;
    return HitTest(p, foot, distance);
}

int CLine::IntersectLine(CLine& other, CPointType& out)
{
    const LINE_TYPE t1 = GetLineType();
    const LINE_TYPE t2 = other.GetLineType();
    // Two horizontals or two verticals give no intersection, even when they coincide.
    if (t1 != LINE_OBLIQUE && t1 == t2)
        return 0;
    // From the direction itself: GetDirection hands out a reference that callers may
    // change behind the slope field.
    const double m1 = GetDerivative(), m2 = other.GetDerivative();
    if (t1 == t2 && std::fabs(m1 - m2) < kTiny)
        return 0;
    const double c1 = GetConst(&m1), c2 = other.GetConst(&m2);
    double x, y;
    // A vertical line supplies x directly and the other line's equation gives y, which keeps the
    // 1e11 slope out of the arithmetic.
    if (t1 == LINE_VERTICAL) {
        x = m_base.x;
        y = m2 * x + c2;
    } else if (t2 == LINE_VERTICAL) {
        x = other.m_base.x;
        y = m1 * x + c1;
    } else {
        // For y = x and y = -x + 4 this is (0 - 4) / (-1 - 1) = 2, and y is 2.
        x = (c1 - c2) / (m2 - m1);
        y = m1 * x + c1;
    }
    // Lines of different types whose slopes still agree meet nowhere.
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0;
    // Set before the limits are tested, so out also changes when the segments miss each other and
    // the result is 0.
    out.x = x;
    out.y = y;
    if (m_infinite && other.m_infinite)
        return 1;
    if (m_infinite)
        return other.PointInLineLim(out);
    if (other.m_infinite)
        return PointInLineLim(out);
    return (PointInLineLim(out) && other.PointInLineLim(out)) ? 1 : 0;
}

// ---- extent and position ----

void CLine::ExtendLine(int atStart, const CPointType& delta)
{
    double ddx, ddy;
    switch (GetLineType()) {
    case LINE_HORIZONTAL:
        ddx = delta.x;
        ddy = 0.0;
        break;
    case LINE_VERTICAL:
        ddx = 0.0;
        ddy = delta.y;
        break;
    default: {
        // The part of delta along the line, as the two axis cases take delta.x or delta.y.
        const double len2 = m_direction.x * m_direction.x + m_direction.y * m_direction.y;
        // The length is squared here, hence the squared tolerance; without a direction there is
        // nothing to project on.
        if (len2 < kTiny * kTiny)
            return;
        const double t = (delta.x * m_direction.x + delta.y * m_direction.y) / len2;
        ddx = t * m_direction.x;
        ddy = t * m_direction.y;
        break;
    }
    }
    // Moving the start takes the same amount off the direction, which keeps the end point in
    // place.
    if (atStart) {
        m_base.x += ddx;
        m_base.y += ddy;
        m_direction.x -= ddx;
        m_direction.y -= ddy;
    } else {
        m_direction.x += ddx;
        m_direction.y += ddy;
    }
    UpdateSlope();
}

void CLine::ExtendLine(int atStart, double length)
{
    const double len = GetLength();
    if (len < kTiny)
        return;
    // With base (0, 0), direction (10, 0) and length 5, f is 0.5: at the start the base goes to
    // (-5, 0) and the direction becomes (15, 0), so the end stays at (10, 0). A negative length
    // shortens.
    const double f = length / len;
    if (atStart) {
        m_base.x -= m_direction.x * f;
        m_base.y -= m_direction.y * f;
    }
    m_direction.x *= 1.0 + f;
    m_direction.y *= 1.0 + f;
    UpdateSlope();
}

// length is the total gain, half at each end. From (0, 0) to (10, 0) with 4, s is 1.2, the base
// moves to (-2, 0), the direction becomes (14, 0) and the end is (12, 0).
void CLine::ExtendLineSymetric(double length)
{
    const double len = GetLength();
    if (len < kTiny)
        return;
    const double ex = m_base.x + m_direction.x, ey = m_base.y + m_direction.y;
    const double s = 1.0 + length / (2.0 * len);
    m_base.x = ex + (m_base.x - ex) * s;
    m_base.y = ey + (m_base.y - ey) * s;
    m_direction.x *= 1.0 + length / len;
    m_direction.y *= 1.0 + length / len;
    UpdateSlope();
}

// Shifts the line parallel to itself until it passes through p, which must not be null. The base
// does not land on p: an oblique one moves in y by the difference of the intercepts, so y = x with
// base (0, 0) and p (2, 5) gets the base (0, 3).
void CLine::RePosition(const CPointType* p)
{
    switch (GetLineType()) {
    case LINE_HORIZONTAL: m_base.y = p->y; break;
    case LINE_VERTICAL: m_base.x = p->x; break;
    default: {
        const double m = GetDerivative();
        m_base.y += (p->y - m * p->x) - GetConst(&m);
        break;
    }
    }
}

// ---- line body ----

void CLine::Store(CGenFile& f)
{
    m_base.StoreGeometry(f);
    m_direction.StoreGeometry(f);
    f << m_infinite << static_cast<int>(m_type) << m_name << m_id << kAuxTag << m_aux << OBJ_END;
}

// Reads in the order Store writes. The slope is not in the record and is derived again from the
// direction, while the type is taken as stored. A record without the auxiliary tag leaves that
// value unchanged.
void CLine::Load(CGenFile& f)
{
    m_base.LoadGeometry(f);
    m_direction.LoadGeometry(f);
    int type;
    f >> m_infinite >> type >> m_name >> m_id;
    m_type = static_cast<LINE_TYPE>(type);
    UpdateSlope();
    for (;;) {
        ObjectType tag;
        f >> tag;
        if (tag == OBJ_END)
            break;
        if (tag != kAuxTag)  // a dry stream reads 0 and ends here
            ThrowStreamError("Line Read Error");
        f >> m_aux;
    }
}
