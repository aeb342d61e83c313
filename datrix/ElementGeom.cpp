// A piece's geometry as a whole: moves and flips, its extent, its 3D placement and the
// searches over its geometry arrays.

#include <cmath>
#include <numbers>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/LineArray.h"

namespace {

bool IsContourType(int t)
{
    return t == OBJ_CONTOUR_OUTER || t == OBJ_CONTOUR_SEAM || t == OBJ_CONTOUR_INTERNAL ||
           t == OBJ_CONTOUR_LINE;
}

// Placement matrices, row by row, translation in the last column.
constexpr double kFront[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 30}, {0, 0, 1, 15}, {0, 0, 0, 1}};
constexpr double kBack[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 50}, {0, 0, -1, -30}, {0, 0, 0, 1}};
constexpr double kLeft[4][4] = {{0, 0, 1, 18}, {0, 1, 0, 25.5}, {-1, 0, 0, 0}, {0, 0, 0, 1}};
constexpr double kRight[4][4] = {{0, 0, -1, -18}, {0, 1, 0, 25.5}, {1, 0, 0, 0}, {0, 0, 0, 1}};
constexpr double kTop[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 65}, {0, -1, 0, 0}, {0, 0, 0, 1}};
constexpr double kBottom[4][4] = {{1, 0, 0, 0}, {0, 0, -1, -40}, {0, 1, 0, 0}, {0, 0, 0, 1}};
// The sleeve matrices are fitted constants, not exactly orthonormal.
constexpr double kRightSleeve[4][4] = {{0.51145, 0.145451, -0.85517, -16.5},
                                       {0.850317, 0.01944, 0.51777, 62.5},
                                       {-0.1236, -1.02953, 0.02281, -8.5},
                                       {0, 0, 0, 1}};
constexpr double kRightLowSleeve[4][4] = {{0.58587, 0.22847, 0.78348, -28.1},
                                          {0.81004, 0.13109, -0.57302, 26.8},
                                          {-0.02175, 1.00602, 0.24024, -3.45},
                                          {0, 0, 0, 1}};
constexpr double kLeftLowSleeve[4][4] = {{0.55717, 0.06979, -0.82742, 28.1},
                                         {-0.82844, 0.11402, -0.54824, 26.8},
                                         {0.05608, 0.99101, 0.12135, -3.45},
                                         {0, 0, 0, 1}};
constexpr double kLeftSleeve[4][4] = {{0.50238, 0.166349, 0.848439, 16.5},
                                      {-0.85704, -0.033662, 0.5140884, 64.5},
                                      {0.114075, -0.98548, 0.12566, -7.65},
                                      {0, 0, 0, 1}};

}  // namespace

// ---- moving and transforming ----

void CElement::MoveElement(CPointType& d)
{
    m_rect.Move(d);
    for (int i = 0; i < GetSize(); ++i)
        if (CGeometryArray* a = GetObj(i))
            a->Move(d);
}

void CElement::Transform(CTransformT& t)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CGeometryArray* a = GetObj(i))
            a->Transform(t);
}

void CElement::TurnAboutCentre(const CVectorT& angles)
{
    const CDblRect r = GetMinMax();
    const CVectorT c(r.CenterX(), r.CenterY(), 0.0, 0.0);
    CTransformT t;
    t.Translate(-c);
    t.Rotate(angles);
    t.Translate(c);
    Transform(t);
}

void CElement::FlipHorizontal()
{
    TurnAboutCentre(CVectorT(0.0, std::numbers::pi, 0.0, 0.0));
    ReversePoints();
    SetModified();
}

void CElement::FlipVertical()
{
    TurnAboutCentre(CVectorT(std::numbers::pi, 0.0, 0.0, 0.0));
    ReversePoints();
    SetModified();
}

void CElement::Rotate(double angle)
{
    TurnAboutCentre(CVectorT(0.0, 0.0, angle, 0.0));
    SetModified();
    GetMinMax();
}

void CElement::ReversePoints()
{
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        if (a && (a->GetType() == OBJ_CONTOUR_OUTER || a->GetType() == OBJ_CONTOUR_INTERNAL))
            static_cast<CContour*>(a)->Reverse();
    }
}

CDblRect CElement::GetMinMax()
{
    if (!m_modified || GetSize() < 1)
        return m_rect;
    CGeometryArray* first = GetObj(0);
    CDblRect r = first ? first->GetMinMax() : CDblRect();
    for (int i = 1; i < GetSize(); ++i)
        if (CGeometryArray* a = GetObj(i))
            a->InflateMinMaxRect(r);
    m_rect = r;
    m_modified = 0;
    return m_rect;
}

void CElement::InflateMinMaxRect(CDblRect& r) { r.ResizeRect(GetMinMax()); }

int CElement::PointInElRect(const CPointType& p) { return GetMinMax().PointInRect(&p); }

int CElement::PointInEl(const CPointType& p)
{
    CContour* outer = GetExtContour();
    return PointInElRect(p) && outer && outer->PointInContour(p) ? 1 : 0;
}

// ---- 3D placement ----

void CElement::FillTrns(const double m[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_trns(r, c) = m[r][c];
}

void CElement::FillFrontTrns() { FillTrns(kFront); }
void CElement::FillBackTrns() { FillTrns(kBack); }
void CElement::FillLeftTrns() { FillTrns(kLeft); }
void CElement::FillRightTrns() { FillTrns(kRight); }
void CElement::FillTopTrns() { FillTrns(kTop); }
void CElement::FillBottomTrns() { FillTrns(kBottom); }
void CElement::FillRightSlvTrns() { FillTrns(kRightSleeve); }
void CElement::FillLeftSlvTrns() { FillTrns(kLeftSleeve); }
void CElement::FillRightLowSlvTrns() { FillTrns(kRightLowSleeve); }
void CElement::FillLeftLowSlvTrns() { FillTrns(kLeftLowSleeve); }

void CElement::SetInitialTrns()
{
    m_trns.Reset();
    auto normal = [this](double x, double y, double z) { m_normal.Set(x, y, z); };
    switch (m_placement) {
    case PLACE_FRONT:
        FillFrontTrns();
        normal(0, 0, 1);
        break;
    case PLACE_BACK:
    case PLACE_BACK_2:
        FillBackTrns();
        normal(0, 0, -1);
        break;
    case PLACE_BACK_NO_NORMAL:
        FillBackTrns();
        normal(0, 0, 0);
        break;
    case PLACE_LEFT:
        FillLeftTrns();
        normal(1, 0, 0);
        break;
    case PLACE_RIGHT:
        FillRightTrns();
        normal(-1, 0, 0);
        break;
    case PLACE_TOP:
        FillTopTrns();
        normal(0, 1, 0);
        break;
    case PLACE_BOTTOM:
        FillBottomTrns();
        normal(0, -1, 0);
        break;
    case PLACE_RIGHT_SLEEVE:
        FillRightSlvTrns();
        normal(0, 1, 0);
        break;
    case PLACE_RIGHT_LOW_SLEEVE:
        FillRightLowSlvTrns();
        normal(0, -1, 0);
        break;
    case PLACE_LEFT_LOW_SLEEVE:
        FillLeftLowSlvTrns();
        normal(0, -1, 0);
        break;
    case PLACE_LEFT_SLEEVE:
        FillLeftSlvTrns();
        normal(0, 1, 0);
        break;
    default: break;
    }
    m_trns.Translate(CVectorT(0.0, 0.0, 0.0, 0.0));
}

void CElement::MoveTrns(CPointType& d, unsigned mode)
{
    const double x = d.x, y = d.y;
    const bool depth = (mode & TRNS_DEPTH) != 0;
    const bool turn = (mode & TRNS_ROTATE) != 0;
    CVectorT v(0.0, 0.0, 0.0, 0.0);
    auto pick = [&](CVectorT inDepth, CVectorT turning, CVectorT plain) {
        v = depth ? inDepth : turn ? turning : plain;
    };
    switch (m_placement) {
    case PLACE_FRONT: pick({0, 0, y, 0}, {y, x, 0, 0}, {x, y, 0, 0}); break;
    case PLACE_BACK:
    case PLACE_BACK_NO_NORMAL:
    case PLACE_BACK_2: pick({0, 0, -y, 0}, {y, -x, 0, 0}, {-x, y, 0, 0}); break;
    case PLACE_LEFT: pick({-y, 0, 0, 0}, {0, -x, y, 0}, {0, y, -x, 0}); break;
    case PLACE_RIGHT: pick({y, 0, 0, 0}, {0, x, y, 0}, {0, y, x, 0}); break;
    case PLACE_TOP:
    case PLACE_RIGHT_SLEEVE:
    case PLACE_LEFT_SLEEVE: pick({0, y, 0, 0}, {x, 0, -y, 0}, {x, 0, -y, 0}); break;
    case PLACE_BOTTOM: pick({0, y, 0, 0}, {-x, 0, -y, 0}, {-x, 0, -y, 0}); break;
    default: break;
    }
    if (turn) {
        const CVectorT c(m_trns(0, 3), m_trns(1, 3), m_trns(2, 3), 0.0);
        constexpr double kPerUnit = 0.03333333333333333;
        m_trns.Translate(-c);
        m_trns.Rotate(CVectorT(v.x * kPerUnit, v.y * kPerUnit, v.z * kPerUnit, 0.0));
        m_trns.Translate(c);
    } else {
        m_trns.Translate(v);
    }
}

void CElement::MoveTexture(CPointType& offset, double scale)
{
    if (CContour* outer = GetExtContour())
        outer->SetTextureCoords(&offset, scale);
}

void CElement::SetTextureCoords()
{
    if (CContour* outer = GetExtContour())
        outer->SetTextureCoords(nullptr, -1.0);
}

// ---- search ----

CQRObject* CElement::FindGeometryByDist(const CPointType& p, double& dist, CPointType& hit,
                                        int& onIntersection, CGeometryArray** array, CGeometry* skip,
                                        unsigned mode)
{
    CQRObject* point = nullptr;
    CQRObject* contour = nullptr;
    CQRObject* last = nullptr;
    CGeometryArray* found = nullptr;
    for (int i = 0; i < GetSize(); ++i) {
        CGeometryArray* a = GetObj(i);
        if (!a || a->GetType() == OBJ_CONTOUR_SEAM)
            continue;
        double d = dist;
        CQRObject* g = a->FindGeometryByDist(p, d, skip, mode);
        if (!g)
            continue;
        const int t = g->GetType();
        if (t == OBJ_POINTINFO || t == OBJ_BUTTN || t == OBJ_NOTCH || t == OBJ_DART) {
            dist = d;
            point = g;
            found = a;
            g->SetBag0Ptr(a);
        } else if (t == OBJ_LINE) {
            found = a;
        } else if (IsContourType(t)) {
            contour = g;
        }
        last = g;
    }
    CQRObject* result = point ? point : last;
    if (!result)
        return nullptr;
    CQRObject* examined = last;
    if (contour) {
        found = static_cast<CGeometryArray*>(contour);
        examined = contour;
    }
    if (array && found)
        *array = found;
    if ((mode & 0x20) && examined) {
        CPointType at;
        const int t = examined->GetType();
        int crossed = 0;
        if (t == OBJ_LINE)
            crossed = FindIntersection(p, dist, static_cast<CLine*>(examined), at);
        else if (IsContourType(t))
            crossed = FindIntersection(p, dist, static_cast<CContour*>(examined), at);
        if (crossed) {
            onIntersection = 1;
            hit.Set(&at);
        }
    }
    return result;
}

int CElement::FindIntersection(const CPointType& p, double& dist, CContour* c, CPointType& out)
{
    CLineArray* lines = GetLineArrayP();
    if (!lines || !c)
        return 0;
    for (int i = 0; i < lines->GetSize(); ++i) {
        CLine* line = lines->GetLine(i);
        CPointType at;
        if (line && c->IntersectLine(line, at, 0) && at.DistToPointSq(p) < dist * dist) {
            c->GetHitPoint().Set(&at);
            out.Set(&at);
            return 1;
        }
    }
    return 0;
}

int CElement::FindIntersection(const CPointType& p, double& dist, CLine* l, CPointType& out)
{
    CLineArray* lines = GetLineArrayP();
    if (!lines || !l)
        return 0;
    for (int i = 0; i < lines->GetSize(); ++i) {
        CLine* other = lines->GetLine(i);
        if (!other || i == l->GetIndex() || other == l)
            continue;
        CPointType at;
        if (l->IntersectLine(*other, at) && at.DistToPointSq(p) < dist * dist) {
            out.Set(&at);
            return 1;
        }
    }
    return 0;
}

CPointType* CElement::FindPointByDistToLine(CLine* l, double& dist)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CGeometryArray* a = GetObj(i))
            if (CPointType* p = a->FindPointByDistToLine(l, dist))
                return p;
    return nullptr;
}

CLine* CElement::IntersectLine(CLine* l)
{
    CLineArray* lines = GetLineArrayP();
    return lines ? lines->IntersectLine(l, 0) : nullptr;
}

int CElement::GetAngleByPoints(double& angle)
{
    CPointType at[2];
    int n = 0;
    for (int i = 0; i < GetSize() && n < 2; ++i) {
        CGeometryArray* a = GetObj(i);
        for (int j = 0; a && j < a->GetSize() && n < 2; ++j)
            if (CGeometry* g = a->GetGeometry(j); g && g->GetSelected())
                g->GetQRPosition(at[n++]);
    }
    if (n < 2)
        return 0;
    const double dx = at[1].x - at[0].x;
    const double dy = at[1].y - at[0].y;
    if (std::fabs(dx) < 0.00001 || std::fabs(dy) < 0.00001)
        return 0;
    const double a = std::atan2(dy, dx);
    if (std::fabs(dy) <= std::fabs(dx))
        angle = dx > 0 ? -a : std::numbers::pi - a;
    else
        angle = dy > 0 ? std::numbers::pi / 2 - a : -(a + std::numbers::pi / 2);
    return 1;
}
