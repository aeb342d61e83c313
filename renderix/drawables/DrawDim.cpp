/*
 * Turns a dimension's geometries and offset into a figure that can be drawn and hit. DrawDim has
 * the concrete kind compute the line's ends, then draws extension lines, dimension line, label and
 * arrows in that order, because the arrows depend on where the label landed. Hit-testing of the
 * line and label works from the points stored by earlier calculation and drawing, not from fresh
 * geometry. Each kind joins a data class and CDrawDim in one object, and the drawing part reaches
 * offset, geometries and device through m_pDim, which points back at that same object.
 */
#include "renderix/drawables/DrawDim.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/Line.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawPiece.h"

namespace {
// About 10.6 degrees to each side of the dimension line, so the two strokes of an arrow open by
// roughly 21 degrees.
constexpr double kArrowHalfAngle = std::numbers::pi / 17;
constexpr int kLabelMargin = 3;  // pixels around the label that hide the arrows

CPointType Mid(const CPointType& a, const CPointType& b)
{
    return CPointType((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
}
}  // namespace

CDrawDim::CDrawDim(CDimension* dim)
    : m_start(0, 0, 0), m_end(0, 0, 0), m_p2(0, 0, 0), m_p3(0, 0, 0), m_centre(0, 0, 0), m_labelAt(0, 0, 0),
      m_labelHalf(0, 0, 0), m_labelOrigin(0, 0, 0), m_pDim(dim)
{}

// Copies the computed points and the label switch only. m_pDim must stay as it is, since it points
// at this object's own data part; the label's place and size, the hidden flag and the hit part
// also keep their values.
CDrawDim& CDrawDim::operator=(const CDrawDim& other)
{
    m_start = other.m_start;
    m_end = other.m_end;
    m_p2 = other.m_p2;
    m_p3 = other.m_p3;
    m_centre = other.m_centre;
    m_labelSuppressed = other.m_labelSuppressed;
    return *this;
}

// A line is represented by its midpoint, so a dimension to a line starts halfway along it. A
// missing geometry gives the origin.
CPointType CDrawDim::GetPointFromGeomPtr(CGeometry* g)
{
    if (!g)
        return CPointType(0, 0, 0);
    if (g->GetType() == OBJ_LINE)
        return static_cast<CLine*>(g)->GetMidPoint();
    return CPointType(g->GetPosition());
}

void CDrawDim::GetDimGeomPoints()
{
    m_p2 = GetPointFromGeomPtr(m_pDim->GetFirstGeom());
    m_p3 = GetPointFromGeomPtr(m_pDim->GetSecondGeom());
}

// With P2 (0,0), P3 (10,0) and offset 2 the direction is 0, the shift points to -90 degrees, and
// the line runs from (0,-2) to (10,-2). A negative offset puts it on the other side.
void CDrawDim::ObliqueEndPoints()
{
    CLine line(m_p2, m_p3, 0, 0);
    const double a = line.GetAngle() - std::numbers::pi / 2;
    const CPointType v(m_pDim->GetOffset() * std::cos(a), m_pDim->GetOffset() * std::sin(a), 0);
    m_start = m_p2 + v;
    m_end = m_p3 + v;
}

CPointType* CDrawDim::GetCenter()
{
    m_centre = Mid(m_start, m_end);
    return &m_centre;
}

void CDrawDim::SelectPen()
{
    if (m_pDim->GetSelected())
        DC()->SelectDimensionSelPen();
    else if (m_pDim->GetTakeMeasure())
        DC()->SelectDimensionTakePen();
    else
        DC()->SelectDimensionPen();
}

void CDrawDim::DrawDimLine() { DC()->LineTo(&m_start); }

// Recomputes the ends on every call, so a moved geometry or changed offset shows at the next
// drawing. Without a device, or when hidden, it returns before touching the stored points.
void CDrawDim::DrawDim()
{
    CQRWorldDC* dc = DC();
    if (!dc || m_hidden)
        return;
    GetDimEndPoints();
    SelectPen();
    dc->MoveTo(&m_p2);
    dc->LineTo(&m_start);
    dc->MoveTo(&m_p3);
    dc->LineTo(&m_end);
    const double arrow = dc->GetArrowSize();
    CLine line(m_start, m_end, 0, 0);
    double angle = line.GetAngle();
    // Too short for arrows between the ends: IsSmallDim has lengthened the local line, and strokes
    // go from the real ends out to its new ones, leaving the gap between start and end open. The
    // label moves beyond the start, and turning the angle by half a turn makes the arrows lie
    // outside, pointing inwards.
    if (IsSmallDim(line, 2.5 * arrow)) {
        const CPointType outStart = line.GetBasePoint(), outEnd = line.GetEndPoint();
        dc->MoveTo(&m_end);
        dc->LineTo(&outEnd);
        dc->MoveTo(&m_start);
        dc->LineTo(&outStart);
        line.ExtendLine(1, arrow);
        DrawLabel(line.GetBasePoint());
        angle -= std::numbers::pi;
    } else {
        DrawDimLine();
        DrawLabel(Mid(m_start, m_end));
    }
    // Must follow DrawLabel, which sets m_labelRect. The test is in device pixels, with the right
    // and bottom edges excluded: a label spanning 100 to 140 hides arrows whose tip lies from 97
    // up to 142. One covered tip drops both arrows.
    const platform::Point s = dc->IConv(&m_start), e = dc->IConv(&m_end);
    const platform::Rect r{m_labelRect.left - kLabelMargin, m_labelRect.top - kLabelMargin,
                           m_labelRect.right + kLabelMargin, m_labelRect.bottom + kLabelMargin};
    auto inside = [&](platform::Point p) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    };
    if (!inside(s) && !inside(e)) {
        DrawArrow(m_start, angle, arrow);
        DrawArrow(m_end, angle + std::numbers::pi, arrow);
    }
    // The pen is ended first because the connection mark selects and ends a pen of its own.
    dc->EndPen();
    DrawDimLineConnection();
}

// Small means up to 1.5 times size. With an arrow of 4, DrawDim passes 10, so lengths up to 15
// count as small. Only then is the caller's line changed; on 0 it is left untouched.
int CDrawDim::IsSmallDim(CLine& line, double size)
{
    const CPointType a = line.GetBasePoint(), b = line.GetEndPoint();
    if (a.DistToPointSq(b) > 2.25 * size * size)
        return 0;
    line.ExtendLineSymetric(size);
    return 1;
}

// The strokes leave the tip in the direction of angle, so the caller passes the direction in which
// the arrow's body lies, not the one it points to.
void CDrawDim::DrawArrow(CPointType& tip, double angle, double size)
{
    for (double a : {angle + kArrowHalfAngle, angle - kArrowHalfAngle}) {
        const CPointType end(tip.x + size * std::cos(a), tip.y + size * std::sin(a), 0);
        DC()->MoveTo(&tip);
        DC()->LineTo(&end);
    }
}

// Expects a device, which DrawDim has checked. Stores the label's centre for hit-testing and its
// pixel box for the arrow test and later measuring.
void CDrawDim::DrawLabel(const CPointType& centre)
{
    CQRWorldDC* dc = DC();
    if (m_labelSuppressed || !(dc->GetDrawBits() & kDrawDimensionLabels))
        return;
    m_labelAt = CPointType(centre.x, centre.y, 0);
    std::string text = LabelText();
    const platform::Size extent = dc->GetTextExtent(text);
    dc->SetTextColor(GetColor());
    // Subtracting the converted zero point removes the device's origin and leaves a pure size. The
    // halves keep their sign: if 40 by 10 pixels convert to 20 by -5 world units, the text starts
    // 10 left of the centre and 2.5 above it.
    const CPointType far = dc->DConv(platform::Point{extent.cx, extent.cy});
    const CPointType zero = dc->DConv(platform::Point{0, 0});
    m_labelHalf = CPointType((far.x - zero.x) * 0.5, (far.y - zero.y) * 0.5, 0);
    m_labelOrigin = CPointType(centre.x - m_labelHalf.x, centre.y - m_labelHalf.y, 0);
    // The length leaves out the space that LabelText appends; that space also guarantees the count
    // never falls below zero.
    dc->TextOutA(m_labelOrigin, text.c_str(), static_cast<int>(text.size()) - 1);
    const platform::Point at = dc->IConv(&m_labelOrigin);
    m_labelRect = {at.x, at.y, at.x + extent.cx, at.y + extent.cy};
}

// A variable name takes precedence over the measured length, which the device formats only when
// the name is null or empty.
std::string CDrawDim::LabelText()
{
    CQRWorldDC* dc = DC();
    std::string text =
        static_cast<char*>(m_pDim->GetVarName()) ? static_cast<char*>(m_pDim->GetVarName()) : "";
    if (text.empty()) {
        CGenString length = dc->DoubleToString(m_pDim->GetDimLength());
        text = static_cast<char*>(length) ? static_cast<char*>(length) : "";
    }
    // Measured with a space after it, drawn without.
    return text + ' ';
}

// A stored box without width means there is nothing to update, so it stays as it is. Otherwise the
// new box is centred on m_labelAt.
void CDrawDim::MeasureLabel()
{
    CQRWorldDC* dc = DC();
    if (dc == nullptr || m_labelRect.Width() <= 0)
        return;
    std::string text = LabelText();
    const platform::Size extent = dc->GetTextExtent(text);
    const platform::Point at = dc->IConv(&m_labelAt);
    // Right and bottom are built from left and top plus the full extent, so odd sizes survive the
    // integer halving: a width of 41 gives -20 to +21 around the centre, not 40 pixels.
    m_labelRect = {at.x - extent.cx / 2, at.y - extent.cy / 2, at.x - extent.cx / 2 + extent.cx,
                   at.y - extent.cy / 2 + extent.cy};
}

// The first matching case wins, so printer grey and the plain colour override the dimension's own
// state. A null device is allowed and leaves just that state to decide.
platform::Color CDrawDim::GetColor()
{
    CQRWorldDC* dc = DC();
    if (dc && dc->GetType() == kPrinterDevice)
        return platform::RGB(100, 100, 100);
    if (dc && (dc->GetDrawBits() & kDrawPlain))
        return platform::RGB(3, 72, 252);
    if (m_pDim->GetTakeMeasure())
        return platform::RGB(0, 255, 64);
    if (m_pDim->GetSelected())
        return platform::RGB(255, 0, 0);
    return platform::RGB(0, 255, 230);
}

// Tries the label first, then the middle of the line, then the whole line. On a hit by label or
// middle, tolerance becomes the distance found. m_hitPart is meaningful only after a return of 1,
// since an ordinary miss leaves its old value.
int CDrawDim::HitTest(const CPointType& q, double& tolerance)
{
    if (m_hidden || !DC())
        return 0;
    if (m_pDim->GetType() == OBJ_DIMCOINCIDENT) {
        m_hitPart = kHitNothing;
        return 0;
    }
    const double dl = q.DistToPointSq(m_labelAt);
    // The label is caught out to 1.5 times the tolerance: with 4 it reacts up to 6 away, so the
    // returned distance can exceed the value passed in.
    if (dl < 2.25 * tolerance * tolerance) {
        tolerance = std::sqrt(dl);
        m_hitPart = kHitLabel;
        return 1;
    }
    const double dm = q.DistToPointSq(Mid(m_start, m_end));
    if (dm < tolerance * tolerance) {
        tolerance = std::sqrt(dm);
        m_hitPart = kHitLine;
        return 1;
    }
    CLine line(m_start, m_end, 0, 0);
    if (line.HitTest(q, tolerance)) {
        m_hitPart = kHitLine;
        return 1;
    }
    return 0;
}

// Shows, for a selected dimension, where the line through its two points crosses the line its
// linked dimension refers to. CreateProportionDim stores that line as the second geometry, which
// is therefore looked at first.
void CDrawDim::DrawDimLineConnection()
{
    CDimension* linked = m_pDim->GetLinked();
    if (!linked || !m_pDim->GetSelected())
        return;
    CGeometry* g = linked->GetSecondGeom();
    if (!g || g->GetType() != OBJ_LINE)
        g = linked->GetFirstGeom();
    auto* other = dynamic_cast<CLine*>(g);
    if (!other)
        return;
    CLine through(m_p2, m_p3, 1, 0);
    // Works on a copy, so making it infinite does not alter the real line; the crossing is then
    // found beyond that line's ends too.
    CLine target(*other);
    target.SetInfinite(1);
    CPointType at;
    if (!through.IntersectLine(target, at))
        return;
    DC()->SelectDimensionSelPen();
    DC()->DrawConnectMark(DC()->IConv(&at), 6);
    DC()->EndPen();
}

// ---- the kinds ----

void CDrawDimX::GetDimEndPoints()
{
    GetDimGeomPoints();
    // The end takes the start's height, which keeps the line level when the points differ in y: P2
    // (0,0), P3 (10,4) and offset 5 give (0,5) to (10,5).
    m_start = CPointType(m_p2.x, m_p2.y + GetOffset(), 0);
    m_end = CPointType(m_p3.x, m_start.y, 0);
}

// The inverse of GetDimEndPoints: the offset is counted from P2, so P2 is fetched anew first.
// Start and end follow at the next GetDimEndPoints.
void CDrawDimX::MoveLocation(CPointType& p)
{
    GetDimGeomPoints();
    SetOffset(p.y - m_p2.y);
}

// Relies on m_start from the last GetDimEndPoints.
int CDrawDimX::FixPointOnDimLine(CPointType& p)
{
    p.y = m_start.y;
    return 1;
}

void CDrawDimY::GetDimEndPoints()
{
    GetDimGeomPoints();
    m_start = CPointType(m_p2.x + GetOffset(), m_p2.y, 0);
    m_end = CPointType(m_start.x, m_p3.y, 0);
}

void CDrawDimY::MoveLocation(CPointType& p)
{
    GetDimGeomPoints();
    SetOffset(p.x - m_p2.x);
}

int CDrawDimY::FixPointOnDimLine(CPointType& p)
{
    p.x = m_start.x;
    return 1;
}

void CDrawDimXY::GetDimEndPoints()
{
    GetDimGeomPoints();
    CLine line(m_p2, m_p3, 0, 0);
    // Level and upright pairs of points use the same formulas as the X and Y kinds; other
    // directions shift both points at right angles to their connection.
    switch (line.GetLineType()) {
    case LINE_HORIZONTAL:
        m_start = CPointType(m_p2.x, m_p2.y + GetOffset(), 0);
        m_end = CPointType(m_p3.x, m_start.y, 0);
        break;
    case LINE_VERTICAL:
        m_start = CPointType(m_p2.x + GetOffset(), m_p2.y, 0);
        m_end = CPointType(m_start.x, m_p3.y, 0);
        break;
    default: ObliqueEndPoints(); break;
    }
}

void CDrawDimXY::MoveLocation(CPointType& p)
{
    GetDimGeomPoints();
    CLine line(m_p2, m_p3, 0, 0);
    SetOffset(line.DistPointToLine(p, nullptr, 0));
}

int CDrawDimXY::FixPointOnDimLine(CPointType& p)
{
    CLine line(m_start, m_end, 0, 0);
    const double m = line.GetDerivative();
    const double c = line.GetConst(&m);
    // Solves for the coordinate that changes less along the line, so the division only happens
    // with a slope of at least 1 in size. For y = 4x + 2 and a point at y 10, x becomes 2.
    if (std::fabs(m) < 1)
        p.y = m * p.x + c;
    else
        p.x = (p.y - c) / m;
    return 1;
}

void CDrawDimCurve::GetDimEndPoints()
{
    GetDimGeomPoints();
    ObliqueEndPoints();
}

void CDrawDimCurve::MoveLocation(CPointType& p)
{
    GetDimGeomPoints();
    CLine line(m_p2, m_p3, 0, 0);
    SetOffset(line.DistPointToLine(p, nullptr, 0));
}

// Needs m_start and m_p2 to be current, as their difference is the shift. The real contour is
// moved for the duration of the call, so the callback must return normally and must not keep the
// shifted coordinates. Being private and used only by the two members below, the template can live
// in this source.
template <class F>
int CDrawDimCurve::OnShiftedChain(F what)
{
    CContour* contour = GetContour();
    auto* a = dynamic_cast<CPointType*>(GetFirstGeom());
    auto* b = dynamic_cast<CPointType*>(GetSecondGeom());
    if (!contour || !a || !b)
        return 0;
    // Both points must belong to the contour; an index outside 0 to n-1 ends the call before
    // anything is moved.
    const int from = a->GetContourIndex(), to = b->GetContourIndex();
    const int n = contour->GetSize();
    if (from < 0 || to < 0 || from >= n || to >= n)
        return 0;
    // The chain's curves as its points lie now: a solve moves the points and leaves the curves
    // to the contour's next drawing, which the view may not repaint before this one.
    if (contour->GetChanged())
        contour->Refresh(1);
    // The buffers hold the whole contour, not just the chain, and are filled before the shift so
    // that the second FastCopy can restore every point.
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    contour->FastCopy(xs.data(), ys.data(), 1);
    contour->OffsetChain(from, to, m_start - m_p2);
    const int result = what(contour, from, to);
    contour->FastCopy(xs.data(), ys.data(), 0);
    return result;
}

// Replaces the straight line by the contour's own curve. DrawDim calls it only when the ends are
// far enough apart; a short curve dimension gets the straight outer strokes instead.
void CDrawDimCurve::DrawDimLine()
{
    OnShiftedChain([this](CContour* contour, int from, int to) {
        auto* drawn = dynamic_cast<CDrawContour*>(contour);
        if (!drawn)
            return 0;
        drawn->SetDC(DC());
        drawn->DrawPntToPnt(from, to, nullptr);
        return 1;
    });
}

int CDrawDimCurve::HitTest(const CPointType& p, double& t)
{
    if (CDrawDim::HitTest(p, t))
        return 1;
    // Repeated because the base test returns 0 both for a plain miss and for a hidden or
    // deviceless dimension, and the latter must not go on to the contour.
    if (m_hidden || !DC())
        return 0;
    const int hit = OnShiftedChain(
        [&](CContour* contour, int from, int to) { return contour->HitTestContour(p, t, from, to, 1); });
    if (hit)
        m_hitPart = kHitLine;
    return hit ? 1 : 0;
}

void CDrawDimCoincident::Draw()
{
    CQRWorldDC* dc = DC();
    if (!dc)
        return;
    // The first geometry is read last and so wins over the second. Lines are skipped, as the mark
    // belongs on the point that lies on them.
    CPointType at(0, 0, 0);
    if (CGeometry* g = GetSecondGeom(); g && g->GetType() != OBJ_LINE)
        at = CPointType(g->GetPosition());
    if (CGeometry* g = GetFirstGeom(); g && g->GetType() != OBJ_LINE)
        at = CPointType(g->GetPosition());
    dc->SelectDimensionSelPen();
    dc->DrawConnectMark(dc->IConv(&at), 4);
    dc->EndPen();
}

namespace {
CPointType* LegEnd(CDart* dart, int which)
{
    return dynamic_cast<CPointType*>(which ? dart->GetLeg2() : dart->GetLeg1());
}
}  // namespace

// Marks both legs of the dart with a pair of short parallel ticks, the usual sign for equal
// lengths.
void CDrawDimEqualDist::Draw()
{
    CQRWorldDC* dc = DC();
    CGeometry* g = GetSecondGeom();
    if (!dc || !g || g->GetType() != OBJ_DART)
        return;
    auto* dart = static_cast<CDart*>(g);
    CPointType* first = LegEnd(dart, 0);
    CPointType* second = LegEnd(dart, 1);
    if (!first || !second)
        return;
    if (GetSelected())
        dc->SelectDimensionSelPen();
    else
        dc->SelectDimensionPen();
    // The first leg's length places the ticks on both legs, so they sit around the middle of the
    // second only as far as the legs agree.
    const double length = dart->DistToPoint(*first);
    for (int leg = 0; leg < 2; ++leg) {
        CPointType* e = leg == 0 ? first : second;
        const double d = e->DistToPoint(*dart);
        // A leg without length has no direction, and dividing by d would fail.
        if (d < CLine::kTolerance)
            continue;
        CPointType u((dart->x - e->x) / d, (dart->y - e->y) / d, 0);
        CPointType n = u;
        n.RotateHalfPI(leg == 0 ? 1 : 0);
        n = CPointType(n.x * 0.5, n.y * 0.5, 0);
        // For a length of 100 the ticks lie about 51.3 and 48.8 from the leg's end, just either
        // side of the middle. Each is one world unit long, as n is half a unit to each side.
        for (double k : {1.95, 2.05}) {
            const CPointType t(e->x + u.x * length / k, e->y + u.y * length / k, 0);
            const CPointType a = t - n, b = t + n;
            dc->MoveTo(&a);
            dc->LineTo(&b);
        }
    }
    dc->EndPen();
}

// Reacts near the middle of either leg, where the ticks are, and leaves that point in m_centre for
// GetCenter to return. The caller's t is not narrowed.
int CDrawDimEqualDist::HitTest(const CPointType& p, double& t)
{
    CGeometry* g = GetSecondGeom();
    if (!g || g->GetType() != OBJ_DART)
        return 0;
    auto* dart = static_cast<CDart*>(g);
    for (int leg = 0; leg < 2; ++leg)
        if (CPointType* e = LegEnd(dart, leg)) {
            const CPointType m = Mid(*dart, *e);
            if (p.DistToPoint(m) < t) {
                m_centre = m;
                return 1;
            }
        }
    return 0;
}

// The result is newly allocated and handed over as its data part; a new kind needs a case here
// before the array can create it.
CDimension* CreateDrawDimension(ObjectType type, CDimension* source)
{
    switch (type) {
    case OBJ_DIMX: return new CDrawDimX(source);
    case OBJ_DIMY: return new CDrawDimY(source);
    case OBJ_DIMXY: return new CDrawDimXY(source);
    case OBJ_DIMCURVE: return new CDrawDimCurve(source);
    case OBJ_DIMCOINCIDENT: return new CDrawDimCoincident(source);
    case OBJ_DIMEQUALDIST: return new CDrawDimEqualDist(source);
    case OBJ_DIMPARALLEL: return new CDrawDimParallel(source);
    default: return nullptr;
    }
}

// Data and drawing part are sibling bases of one object, so crossing over needs a dynamic_cast; a
// null dimension gives null.
CDrawDim* DrawPartOf(CDimension* d) { return dynamic_cast<CDrawDim*>(d); }
