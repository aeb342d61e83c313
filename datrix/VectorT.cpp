#include "datrix/VectorT.h"

#include <cmath>

#include "datrix/GenFile.h"

namespace {
constexpr double kTiny = 1e-5;
}

// ---- CVectorT ----

void CVectorT::Set(double x_, double y_, double z_, double w_)
{
    x = x_;
    y = y_;
    z = z_;
    w = w_;
}

double CVectorT::operator*(const CVectorT& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

CVectorT CVectorT::operator+(const CVectorT& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }

CVectorT CVectorT::operator-(const CVectorT& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }

CVectorT& CVectorT::operator+=(const CVectorT& o) { return *this = *this + o; }

CVectorT& CVectorT::operator-=(const CVectorT& o) { return *this = *this - o; }

CVectorT& CVectorT::operator*=(double f)
{
    Set(x * f, y * f, z * f, w * f);
    return *this;
}

CVectorT CVectorT::operator/(double d) const { return {x / d, y / d, z / d, w / d}; }

CVectorT CVectorT::operator-() const { return {-x, -y, -z, 0.0}; }

int CVectorT::operator!=(const CVectorT& o) const
{
    return (x != o.x || y != o.y || z != o.z || w != o.w) ? 1 : 0;
}

double CVectorT::GetSize() const { return std::sqrt(*this * *this); }

CVectorT CVectorT::GetNormal() const
{
    CVectorT r(*this);
    r *= 1.0 / GetSize();
    return r;
}

void CVectorT::Cross(const CVectorT& o)
{
    const double cx = y * o.z - z * o.y;
    const double cy = z * o.x - x * o.z;
    const double cz = x * o.y - y * o.x;
    x = cx;
    y = cy;
    z = cz;
}

CVectorT& CVectorT::operator*=(const CMatrixT& mat)
{
    mat.Mult(*this);
    return *this;
}

// ---- CMatrixT ----

void CMatrixT::FillZeros()
{
    for (auto& row : m)
        for (double& e : row)
            e = 0.0;
}

void CMatrixT::FillUnitMatrix()
{
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0;
}

void CMatrixT::Reset()
{
    FillZeros();
    FillUnitMatrix();
}

static double& Component(CVectorT& v, int i)
{
    switch (i) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    default: return v.w;
    }
}

void CMatrixT::GetVec(CVectorT& out, int r1, int c1, int r2, int c2) const
{
    auto valid = [](int i) { return i >= 0 && i < 4; };
    if (r1 < r2) {
        if (!valid(c1))
            return;
        for (int i = r1; i <= r2; ++i)
            if (valid(i))
                Component(out, i) = m[i][c1];
    } else if (c1 <= c2) {
        if (!valid(r1))
            return;
        for (int j = c1; j <= c2; ++j)
            if (valid(j))
                Component(out, j) = m[r1][j];
    }
}

CVectorT CMatrixT::GetVec(const CMatrixT* source, int r1, int c1, int r2, int c2)
{
    CVectorT v;
    source->GetVec(v, r1, c1, r2, c2);
    return v;
}

void CMatrixT::Mult(CVectorT& v) const { v = *this * v; }

CVectorT CMatrixT::operator*(const CVectorT& v) const
{
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
    return {r[0], r[1], r[2], r[3]};
}

CMatrixT CMatrixT::operator*(const CMatrixT& b) const
{
    // First this, then b: the product b·this.
    CMatrixT r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += b.m[i][k] * m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

CMatrixT& CMatrixT::operator*=(const CMatrixT& b) { return *this = *this * b; }

CMatrixT CMatrixT::operator*(double f) const
{
    CMatrixT r(*this);
    for (auto& row : r.m)
        for (double& e : row)
            e *= f;
    return r;
}

CVectorT CMatrixT::GetTrnsV() const { return {m[0][3], m[1][3], m[2][3], m[3][3]}; }

CMatrixT CMatrixT::ScaleM(CVectorT s)
{
    auto factor = [](double f) { return f == 0.0 ? 1.0 : f; };
    FillZeros();
    m[0][0] = factor(s.x);
    m[1][1] = factor(s.y);
    m[2][2] = factor(s.z);
    m[3][3] = 1.0;
    return *this;
}

CMatrixT CMatrixT::TranslateM(CVectorT t)
{
    Reset();
    m[0][3] = t.x;
    m[1][3] = t.y;
    m[2][3] = t.z;
    return *this;
}

CMatrixT CMatrixT::RotateX(double a)
{
    Reset();
    m[1][1] = std::cos(a);
    m[1][2] = -std::sin(a);
    m[2][1] = std::sin(a);
    m[2][2] = std::cos(a);
    return *this;
}

CMatrixT CMatrixT::RotateY(double a)
{
    Reset();
    m[0][0] = std::cos(a);
    m[0][2] = std::sin(a);
    m[2][0] = -std::sin(a);
    m[2][2] = std::cos(a);
    return *this;
}

CMatrixT CMatrixT::RotateZ(double a)
{
    Reset();
    m[0][0] = std::cos(a);
    m[0][1] = -std::sin(a);
    m[1][0] = std::sin(a);
    m[1][1] = std::cos(a);
    return *this;
}

CMatrixT CMatrixT::PerspectiveM(double d)
{
    m[0][0] = 1.0;
    m[1][1] = 1.0;
    m[2][2] = 0.0;
    m[3][3] = 1.0;
    m[3][2] = 1.0 / d;
    return *this;
}

CMatrixT& CMatrixT::RotateAxis(const CVectorT& axis)
{
    const double angle = axis.w;
    if (std::fabs(angle) < kTiny)
        return *this;
    const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (len < kTiny)  // no axis to turn about
        return *this;
    const double ux = axis.x / len, uy = axis.y / len, uz = axis.z / len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    CMatrixT r;
    r.Reset();
    r.m[0][0] = c + t * ux * ux;
    r.m[0][1] = t * ux * uy - s * uz;
    r.m[0][2] = t * ux * uz + s * uy;
    r.m[1][0] = t * ux * uy + s * uz;
    r.m[1][1] = c + t * uy * uy;
    r.m[1][2] = t * uy * uz - s * ux;
    r.m[2][0] = t * ux * uz - s * uy;
    r.m[2][1] = t * uy * uz + s * ux;
    r.m[2][2] = c + t * uz * uz;
    return *this *= r;
}

double CMatrixT::GetMinor(int row, int col) const
{
    double a[3][3];
    for (int i = 0, ri = 0; i < 4; ++i) {
        if (i == row)
            continue;
        for (int j = 0, cj = 0; j < 4; ++j) {
            if (j == col)
                continue;
            a[ri][cj++] = m[i][j];
        }
        ++ri;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

double CMatrixT::Determinant() const
{
    double d = 0.0;
    for (int j = 0; j < 4; ++j)
        d += ((j % 2) ? -1.0 : 1.0) * m[0][j] * GetMinor(0, j);
    return d;
}

CMatrixT CMatrixT::Reverse() const
{
    CMatrixT r;
    const double det = Determinant();
    if (det == 0.0)
        return r;
    const double inv = 1.0 / det;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[j][i] = (((i + j) % 2) ? -1.0 : 1.0) * GetMinor(i, j) * inv;
    return r;
}

double* CMatrixT::ColumnData(double* out) const
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[4 * c + r] = m[r][c];
    return out;
}

CGenFile& CMatrixT::Store(CGenFile& f) const
{
    f << OBJ_MATRIX;
    for (const auto& row : m)
        for (double e : row)
            f << e;
    return f << OBJ_END;
}

CGenFile& CMatrixT::Load(CGenFile& f)
{
    for (auto& row : m)
        for (double& e : row)
            f >> e;
    ObjectType tag;
    f >> tag;
    if (tag != OBJ_END)
        ThrowStreamError("Matrix Read Error");
    return f;
}

// ---- CTransformT ----

CTransformT::CTransformT(const double* columns)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[r][c] = columns[4 * c + r];
}

CTransformT& CTransformT::operator=(const CMatrixT& o)
{
    CMatrixT::operator=(o);
    return *this;
}

CTransformT& CTransformT::Translate(CVectorT t)
{
    CMatrixT step;
    step.TranslateM(t);
    *this *= step;
    return *this;
}

CTransformT& CTransformT::Scale(CVectorT s)
{
    CMatrixT step;
    step.ScaleM(s);
    *this *= step;
    return *this;
}

CTransformT& CTransformT::Perspective(double d)
{
    CMatrixT step;
    step.Reset();
    step.PerspectiveM(d);
    *this *= step;
    return *this;
}

CTransformT& CTransformT::Rotate(CVectorT angles)
{
    CMatrixT step;
    *this *= step.RotateX(angles.x);
    *this *= step.RotateY(angles.y);
    *this *= step.RotateZ(angles.z);
    return *this;
}

CTransformT& CTransformT::RotateAxis(CVectorT axisAndAngle)
{
    CMatrixT::RotateAxis(axisAndAngle);
    return *this;
}
