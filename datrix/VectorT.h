#pragma once
// Vectors, 4x4 matrices and transforms of the data model.
// Column vectors: M applied to v is M·v, a translation sits in the last column.
// A * B means first A, then B (the product B·A in ordinary notation).

#include "geomcore/shared/HomogeneousMatrix.h"
#include "geomcore/shared/PointXYZ.h"

class CGenFile;

class CMatrixT;

// x, y, z, w: w is 1 for positions, 0 for directions (CTransformT::RotateAxis reads it
// as an angle).
class CVectorT {
public:
    CVectorT() = default;
    explicit CVectorT(const CVectorT* source) : CVectorT(*source) {}
    CVectorT(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

    void Set(const CVectorT& v) { *this = v; }
    void Set(double x_, double y_, double z_, double w_);
    void FillZeros() { Set(0.0, 0.0, 0.0, 0.0); }
    double GetX() const { return x; }
    double GetY() const { return y; }
    double GetZ() const { return z; }
    double GetW() const { return w; }

    double operator*(const CVectorT& o) const;  // dot product over all four
    CVectorT operator+(const CVectorT& o) const;
    CVectorT operator-(const CVectorT& o) const;
    CVectorT& operator+=(const CVectorT& o);
    CVectorT& operator-=(const CVectorT& o);
    CVectorT& operator*=(double f);
    CVectorT operator/(double d) const;
    CVectorT operator-() const;  // (-x, -y, -z, 0): a negated position is a direction
    int operator!=(const CVectorT& o) const;

    double GetSize() const;  // all four components count
    CVectorT GetNormal() const;
    void Cross(const CVectorT& o);  // x, y, z only; w kept
    CVectorT& operator*=(const CMatrixT& m);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};

class CMatrixT : public HomogeneousMatrix<CMatrixT, CVectorT> {
public:
    double& operator()(int r, int c) { return m[r][c]; }
    double operator()(int r, int c) const { return m[r][c]; }

    using HomogeneousMatrix::GetVec;
    static CVectorT GetVec(const CMatrixT* source, int r1, int c1, int r2, int c2);

    void Mult(CVectorT& v) const { v = *this * v; }  // v becomes M·v
    CVectorT GetTrnsV() const;

    // Follows this matrix by the rotation about (x, y, z) by angle w.
    CMatrixT& RotateAxis(const CVectorT& axis);

    double* ColumnData(double* out) const;

    // Matrix record: the caller has read the leading tag 418.
    CGenFile& Store(CGenFile& f) const;
    CGenFile& Load(CGenFile& f);
};

class CTransformT : public CMatrixT {
public:
    CTransformT() { Reset(); }
    explicit CTransformT(const double* columns);  // 16 doubles column by column
    CTransformT(const CTransformT&) = default;
    CTransformT& operator=(const CTransformT&) = default;
    CTransformT& operator=(const CMatrixT& o);

    CTransformT& Translate(CVectorT t)
    {
        ThenTranslate(t);
        return *this;
    }
    CTransformT& Scale(CVectorT s)
    {
        ThenScale(s);
        return *this;
    }
    CTransformT& Perspective(double d)
    {
        ThenPerspective(d);
        return *this;
    }
    CTransformT& Rotate(CVectorT angles)  // about x, then y, then z
    {
        ThenRotate(angles);
        return *this;
    }
    CTransformT& RotateAxis(CVectorT axisAndAngle)
    {
        CMatrixT::RotateAxis(axisAndAngle);
        return *this;
    }
    void TransformVec(CVectorT& v) const { Mult(v); }
};
