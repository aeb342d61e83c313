#include "misc/Vector.h"

#include <cmath>

double& CVector::operator[](int i)
{
    switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return w;
    }
}

double CVector::operator[](int i) const
{
    switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return w;
    }
}

double CVector::GetSize() const { return std::sqrt(*this * *this); }

CVector CVector::GetNormal() const { return *this / GetSize(); }

void CMatrix::FillZeros()
{
    for (auto& row : m)
        for (double& e : row)
            e = 0.0;
}

void CMatrix::FillUnitMatrix()
{
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0;
}

CVector CMatrix::GetVec(const CMatrix& source, int r1, int c1, int r2, int c2) const
{
    CVector v;
    auto inRange = [](int i) { return i >= 0 && i < 4; };
    if (r2 > r1) {
        if (!inRange(c1))
            return v;
        for (int r = r1; r <= r2; ++r)
            if (inRange(r))
                v[r] = source.m[r][c1];
    } else {
        if (!inRange(r1))
            return v;
        for (int c = c1; c <= c2; ++c)
            if (inRange(c))
                v[c] = source.m[r1][c];
    }
    return v;
}

CMatrix CMatrix::operator*(const CMatrix& mat) const
{
    CMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += mat.m[i][k] * m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

CMatrix& CMatrix::operator*=(const CMatrix& mat)
{
    *this = *this * mat;
    return *this;
}

CVector CMatrix::operator*(const CVector& v) const
{
    CVector r;
    for (int i = 0; i < 4; ++i)
        r[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
    return r;
}

CMatrix CMatrix::operator*(double f) const
{
    CMatrix r(*this);
    for (auto& row : r.m)
        for (double& e : row)
            e *= f;
    return r;
}

CMatrix CMatrix::ScaleM(const CVector& s)
{
    FillZeros();
    m[0][0] = s.x == 0.0 ? 1.0 : s.x;
    m[1][1] = s.y == 0.0 ? 1.0 : s.y;
    m[2][2] = s.z == 0.0 ? 1.0 : s.z;
    m[3][3] = 1.0;
    return *this;
}

CMatrix CMatrix::TranslateM(const CVector& t)
{
    FillZeros();
    FillUnitMatrix();
    m[0][3] = t.x;
    m[1][3] = t.y;
    m[2][3] = t.z;
    m[3][3] = 1.0;
    return *this;
}

CMatrix CMatrix::RotateX(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    FillZeros();
    m[0][0] = 1.0;
    m[1][1] = c;
    m[1][2] = -s;
    m[2][1] = s;
    m[2][2] = c;
    m[3][3] = 1.0;
    return *this;
}

CMatrix CMatrix::RotateY(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    FillZeros();
    m[0][0] = c;
    m[0][2] = s;
    m[1][1] = 1.0;
    m[2][0] = -s;
    m[2][2] = c;
    m[3][3] = 1.0;
    return *this;
}

CMatrix CMatrix::RotateZ(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    FillZeros();
    m[0][0] = c;
    m[0][1] = -s;
    m[1][0] = s;
    m[1][1] = c;
    m[2][2] = 1.0;
    m[3][3] = 1.0;
    return *this;
}

CMatrix CMatrix::PerspectiveM(double d)
{
    // Only these five elements are written; the others keep their values.
    m[0][0] = 1.0;
    m[1][1] = 1.0;
    m[2][2] = 0.0;
    m[3][3] = 1.0;
    m[3][2] = 1.0 / d;
    return *this;
}

double CMatrix::GetMinor(int row, int column) const
{
    double a[3][3];
    int ri = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == row)
            continue;
        int ci = 0;
        for (int c = 0; c < 4; ++c) {
            if (c == column)
                continue;
            if (ri < 3 && ci < 3)
                a[ri][ci] = m[r][c];
            ++ci;
        }
        ++ri;
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

double CMatrix::Determinant() const
{
    double d = 0.0;
    for (int j = 0; j < 4; ++j)
        d += (j % 2 ? -1.0 : 1.0) * m[0][j] * GetMinor(0, j);
    return d;
}

CMatrix CMatrix::Reverse() const
{
    CMatrix r;
    const double det = Determinant();
    if (det == 0.0)
        return r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[j][i] = ((i + j) % 2 ? -1.0 : 1.0) * GetMinor(i, j) / det;
    return r;
}

CTransform& CTransform::Reset()
{
    FillZeros();
    FillUnitMatrix();
    return *this;
}

CTransform& CTransform::Translate(const CVector& t)
{
    CMatrix p;
    p.TranslateM(t);
    *this *= p;
    return *this;
}

CTransform& CTransform::Scale(const CVector& s)
{
    CMatrix p;
    p.ScaleM(s);
    *this *= p;
    return *this;
}

CTransform& CTransform::Rotate(const CVector& angles)
{
    CMatrix r;
    r.RotateX(angles.x);
    *this *= r;
    r.RotateY(angles.y);
    *this *= r;
    r.RotateZ(angles.z);
    *this *= r;
    return *this;
}

CTransform& CTransform::Perspective(double d)
{
    CMatrix p;
    p.FillUnitMatrix();
    p.PerspectiveM(d);
    *this *= p;
    return *this;
}

CTransform& CTransform::TransformVec(CVector& v)
{
    v = *this * v;
    return *this;
}
