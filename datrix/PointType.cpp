/*
 * Copies, streams, moves and measures points, and ties an optional grade array to its owner.
 * StoreGeometry and LoadGeometry handle the fixed flag and grade groups, then call the virtual
 * Store and Load for the class body, so both directions must change together. A solver move takes
 * two steps: DCMTransform records a pending displacement and SetDCMTrans adds it to the position.
 * Lookups by size end in SizeVal, and GradedAbs falls back to the point's own fields.
 */
#include "datrix/PointType.h"

#include <cmath>

#include "datrix/GradeVal.h"

const char* const kGeometryReadError = "Geometry read error";

namespace {
constexpr double kTiny = 1e-5;
}  // namespace

// ---- CGeometry ----

CGeometry::CGeometry(const CGeometry& s)
    : CQRObject(s), m_pGNode(s.m_pGNode), m_solverStatus(s.m_solverStatus), m_fixed(s.m_fixed),
      m_selected(s.m_selected), m_propertyMask(s.m_propertyMask), m_name(s.m_name)
{
    // The solver node above is copied as a plain pointer, but the grade array is cloned, and the
    // clone must name this object as its owner instead of s.
    if (s.m_pGrade) {
        m_pGrade = std::make_unique<CGradeArray>(*s.m_pGrade);
        m_pGrade->SetOwner(this);
    }
}

CGeometry::~CGeometry() = default;

CGeometry& CGeometry::operator=(const CGeometry& source)
{
    if (this == &source)
        return *this;
    CQRObject::operator=(source);
    m_fixed = source.m_fixed;
    m_pGNode = nullptr;
    if (source.m_pGrade) {
        if (m_pGrade)
            *m_pGrade = *source.m_pGrade;
        else
            m_pGrade = std::make_unique<CGradeArray>(*source.m_pGrade);
        m_pGrade->SetOwner(this);
    }
    return *this;
}

void CGeometry::Transform(CTransformT& t)
{
    if (m_pGrade)
        m_pGrade->Transform(t);
}

int CGeometry::SetSizeList(CSizeList* list)
{
    if (!m_pGrade)
        return 0;
    m_pGrade->SetSizeList(list);
    return 1;
}

void CGeometry::SetGrading(CGradeArray& g)
{
    // An array already held is assigned into, so its address stays the same. Passing the object's
    // own array only renews the owner.
    if (m_pGrade) {
        if (m_pGrade.get() != &g)
            *m_pGrade = g;
    } else {
        m_pGrade = std::make_unique<CGradeArray>(g);
    }
    m_pGrade->SetOwner(this);
}

void CGeometry::SetAbsVals()
{
    if (m_pGrade)
        m_pGrade->SetAbsVals(nullptr);
}

CGradeVal* CGeometry::SizeVal(CSizeT* size) const
{
    if (!m_pGrade || !size)
        return nullptr;
    const int i = size->GetIndex();
    if (i < 0 || i >= m_pGrade->GetSize())
        return nullptr;
    return m_pGrade->Val(i);
}

void CGeometry::StoreGeometry(CGenFile& f)
{
    f << m_fixed;
    // Older streams have neither groups nor end tag, so the body follows the flag directly.
    // IsGrade is virtual: a contour point that is switched off writes only the end tag, even while
    // it holds a grade array.
    if (f.GetVersion() >= kGradeGroupVersion) {
        // Compact streams carry no grading.
        if (IsGrade() == 1 && m_pGrade && !f.CompactFrmt()) {
            f << OBJ_GRADEARRAY;
            f << *m_pGrade;
        }
        f << OBJ_END;
    }
    Store(f);
}

void CGeometry::LoadGeometry(CGenFile& f)
{
    const bool groups = f.GetVersion() >= kGradeGroupVersion;
    // Most objects carry no grade group: the fixed flag and the end tag in one step.
    const unsigned char* b = groups ? f.Peek(8) : nullptr;
    // The first tag lies at offset 4, after the flag. Peek consumes nothing, so when the tag is
    // another one the code below reads the same bytes again, starting with the flag.
    if (b && genfile::GetLE<uint32_t>(b + 4) == OBJ_END) {
        m_fixed = static_cast<int>(genfile::GetLE<uint32_t>(b));
        f.Pass(8);
        Load(f);
        if (f.Failed())
            ThrowStreamError(kGeometryReadError);
        return;
    }
    f >> m_fixed;
    if (groups) {
        for (int tag; ReadBlockTag(f, tag, kGeometryReadError);) {
            if (tag != OBJ_GRADEARRAY)
                ThrowStreamError(kGeometryReadError);
            // The object owns the new array before reading starts, so a throw does not leak it. A
            // second group replaces the first.
            SetGradeArray(new CGradeArray());
            f >> *m_pGrade;
        }
    }
    Load(f);
    if (f.Failed())
        ThrowStreamError(kGeometryReadError);
}

// ---- CPointType ----

CPointType::CPointType(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

CPointType::CPointType(const PointXYZ& p) : x(p.x), y(p.y) {}

CPointType& CPointType::operator=(const CPointType& s)
{
    if (this == &s)
        return *this;
    CGeometry::operator=(s);
    x = s.x;
    y = s.y;
    z = s.z;
    dx = s.dx;
    dy = s.dy;
    transformed = s.transformed;
    Vpx = s.Vpx;
    Vpy = s.Vpy;
    Vmx = s.Vmx;
    Vmy = s.Vmy;
    u = s.u;
    v = s.v;
    contourIndex = s.contourIndex;
    return *this;
}

int CPointType::GetQRPosition(PointXYZ& p)
{
    p.x = x;
    p.y = y;
    return 1;
}

// A full assignment, unlike SetQRPosition: out also receives the handles, texture coordinates,
// pending displacement and a copy of any grading.
int CPointType::GetQRPosition(CPointType& out)
{
    out = *this;
    return 1;
}

void CPointType::SetQRPosition(const PointXYZ& p)
{
    x = p.x;
    y = p.y;
}

void CPointType::SetQRPosition(const CPointType& p)
{
    x = p.x;
    y = p.y;
}

void CPointType::Store(CGenFile& f)
{
    f << x << y;
    if (!f.CompactFrmt())
        f << z;
}

void CPointType::Load(CGenFile& f)
{
    f >> x >> y;
    if (!f.CompactFrmt())
        f >> z;
}

// Applies the first two rows of m to (x, y, 1) and keeps only the difference. With x = 10 and a
// first row of 1, 0, 3, nx is 13 and dx becomes 3 while x stays 10. A second call before
// SetDCMTrans overwrites the displacement instead of adding to it.
void CPointType::DCMTransform(double m[3][3])
{
    const double nx = m[0][0] * x + m[0][1] * y + m[0][2];
    const double ny = m[1][0] * x + m[1][1] * y + m[1][2];
    dx = nx - x;
    dy = ny - y;
    transformed = 1;
}

void CPointType::SetDCMTrans()
{
    x += dx;
    y += dy;
    dx = dy = 0.0;
    transformed = 0;
}

void CPointType::Transform(CTransformT& t)
{
    CVectorT p(x, y, z, 1.0);
    t.TransformVec(p);
    x = p.x;
    y = p.y;
    z = p.z;
    CGeometry::Transform(t);
    CVectorT tex(u, v, 0.0, 0.0);
    t.TransformVec(tex);
    u = tex.x;
    v = tex.y;
}

void CPointType::Set(double x_, double y_, double z_)
{
    x = x_;
    y = y_;
    z = z_;
}

void CPointType::Set(const CPointType* p) { Set(p->x, p->y, p->z); }

CPointType& CPointType::operator+=(const CPointType& o)
{
    x += o.x;
    y += o.y;
    z += o.z;
    u += o.u;
    v += o.v;
    return *this;
}

CPointType& CPointType::operator-=(const CPointType& o)
{
    x -= o.x;
    y -= o.y;
    z -= o.z;
    u -= o.u;
    v -= o.v;
    return *this;
}

// The result starts as a copy of this point, so its handles and any grading come from the left
// operand.
CPointType CPointType::operator+(const CPointType& o) const
{
    CPointType r(*this);
    return r += o;
}

CPointType CPointType::operator-(const CPointType& o) const
{
    CPointType r(*this);
    return r -= o;
}

CPointType& CPointType::operator*=(double f)
{
    x *= f;
    y *= f;
    z *= f;
    u *= f;
    v *= f;
    return *this;
}

CPointType CPointType::operator*(double f) const
{
    CPointType r(*this);
    return r *= f;
}

CPointType& CPointType::operator/=(double d) { return *this *= 1.0 / d; }

CPointType CPointType::operator/(double d) const
{
    CPointType r(*this);
    return r /= d;
}

CPointType CPointType::operator-() const
{
    CPointType r(*this);
    r.x = -x;
    r.y = -y;
    r.z = -z;
    r.Vpx = -Vpx;
    r.Vpy = -Vpy;
    r.Vmx = -Vmx;
    r.Vmy = -Vmy;
    r.u = -u;
    r.v = -v;
    return r;
}

double CPointType::DistToPoint(const CPointType& p) const { return std::hypot(p.x - x, p.y - y); }

double CPointType::DistToPointSq(const CPointType& p) const
{
    return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
}

double CPointType::Norm() const { return std::sqrt(x * x + y * y + z * z); }

void CPointType::Normalize()
{
    const double n = Norm();
    if (n > kTiny) {
        x /= n;
        y /= n;
    }
}

void CPointType::RotateHalfPI(int clockwise)
{
    // The old x is still needed once x is overwritten: (1, 0) becomes (0, -1) clockwise and (0, 1)
    // the other way.
    const double ox = x;
    if (clockwise) {
        x = y;
        y = -ox;
    } else {
        x = -y;
        y = ox;
    }
}

int CPointType::GetContourPoint()
{
    const ObjectType t = GetType();
    return (t == OBJ_POINTINFO || t == OBJ_NOTCH) ? 1 : 0;
}

// Needs a grade array, which Abs and AbsVal check before calling. The base size gives null because
// its place is held in the point's own fields.
CGradeVal* CPointType::GradedVal(CSizeT* size)
{
    CSizeList* list = m_pGrade->GetSizeList();
    if (list && list->GetBaseSize() == size)
        return nullptr;
    return SizeVal(size);
}

CSizePoint CPointType::GradedAbs(CSizeT* size)
{
    CGradeVal* v = GradedVal(size);
    return v ? v->Place() : Place();
}

void CPointType::SetSize(CSizeT* size, CPointType& out)
{
    out.x = x;
    out.y = y;
    out.z = z;
    // The offset is added with operator+=, so it also reaches u and v of out, which otherwise keep
    // their values.
    if (size && m_pGrade) {
        CPointType delta;
        if (m_pGrade->GetDeltaBySize(size, delta))
            out += delta;
    }
}
