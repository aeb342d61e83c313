/*
 * Does the arithmetic of four-component vectors and 4 by 4 matrices, and reads and writes the
 * matrices. Elements are addressed by row, then column, with the translation in the last column.
 * Flat arrays run column by column, so the CTransformT constructor takes back what ColumnData
 * gives, while the stream form runs row by row.
 */
#include "datrix/VectorT.h"

#include <cmath>

#include "datrix/GenFile.h"

namespace {
// Angles (in radians) and axis lengths below this count as zero.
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

// w takes part, and so also in GetSize: (3, 4, 0, 0) has size 5, but with w = 1 it is the root of
// 26.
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

// w is set to 0, not negated.
CVectorT CVectorT::operator-() const { return {-x, -y, -z, 0.0}; }

int CVectorT::operator!=(const CVectorT& o) const
{
    return (x != o.x || y != o.y || z != o.z || w != o.w) ? 1 : 0;
}

double CVectorT::GetSize() const { return std::sqrt(*this * *this); }

CVectorT CVectorT::GetNormal() const
{
    CVectorT r(*this);
    // The vector must not have size zero; w is scaled along with the rest.
    r *= 1.0 / GetSize();
    return r;
}

void CVectorT::Cross(const CVectorT& o)
{
    // Each result needs the old components, so nothing is stored until all three are known. This
    // also lets o be this vector; w is kept.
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

CVectorT CMatrixT::GetVec(const CMatrixT* source, int r1, int c1, int r2, int c2)
{
    CVectorT v;
    source->GetVec(v, r1, c1, r2, c2);
    return v;
}

CVectorT CMatrixT::GetTrnsV() const { return {m[0][3], m[1][3], m[2][3], m[3][3]}; }

CMatrixT& CMatrixT::RotateAxis(const CVectorT& axis)
{
    // The axis vector carries the turning angle in w.
    const double angle = axis.w;
    if (std::fabs(angle) < kTiny)
        return *this;
    const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (len < kTiny)  // no axis to turn about
        return *this;
    // The formula below gives a pure rotation only for an axis of length 1.
    const double ux = axis.x / len, uy = axis.y / len, uz = axis.z / len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    CMatrixT r;
    // The nine assignments cover only the upper 3 by 3 part; the last row and column stay as Reset
    // leaves them.
    r.Reset();
    // For a quarter turn about z, c is 0 and s and t are 1: the first column becomes (0, 1, 0), so
    // x turns into y.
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

double* CMatrixT::ColumnData(double* out) const
{
    // out needs room for 16 values; the translation lands in 12 to 14.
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
    // The leading OBJ_MATRIX that Store writes is not read here, so it must be consumed before the
    // call.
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
