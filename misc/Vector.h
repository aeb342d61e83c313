// Homogeneous 3D value types of Misc: column vectors, translation in the last
// column. Distinct from Datrix's CVectorT/CMatrixT/CTransformT, though both matrix
// families share one arithmetic (HomogeneousMatrix).
#pragma once

#include "geomcore/shared/HomogeneousMatrix.h"

class CVector {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    CVector() = default;
    explicit CVector(const CVector* v) : x(v->x), y(v->y), z(v->z), w(v->w) {}
    CVector(double vx, double vy, double vz, double vw = 1.0) : x(vx), y(vy), z(vz), w(vw) {}
    CVector(const CVector&) = default;
    CVector& operator=(const CVector&) = default;

    double operator*(const CVector& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    CVector operator*(double f) const { return CVector(x * f, y * f, z * f, w * f); }
    CVector operator/(double f) const { return CVector(x / f, y / f, z / f, w / f); }
    CVector operator+(const CVector& v) const { return CVector(x + v.x, y + v.y, z + v.z, w + v.w); }
    CVector operator-(const CVector& v) const { return CVector(x - v.x, y - v.y, z - v.z, w - v.w); }
    // w is reset to 1, not negated: the result is still a point.
    CVector operator-() const { return CVector(-x, -y, -z, 1.0); }

    double GetSize() const;
    CVector GetNormal() const;
    void FillZeros()
    {
        x = y = z = 0.0;
        w = 1.0;
    }
    double GetX() const { return x; }
    double GetY() const { return y; }
    double GetZ() const { return z; }

    // Component by index 0..3 (x, y, z, w).
    double& operator[](int i);
    double operator[](int i) const;
};

class CMatrix : public HomogeneousMatrix<CMatrix, CVector> {
public:
    using HomogeneousMatrix::GetVec;
    // A column (r2 > r1) or a row of source, each element at the component of its index.
    CVector GetVec(const CMatrix& source, int r1, int c1, int r2, int c2) const
    {
        CVector v;
        source.GetVec(v, r1, c1, r2, c2);
        return v;
    }
};

class CTransform : public CMatrix {
public:
    CTransform() { Reset(); }
    CTransform(const CTransform&) = default;
    CTransform& operator=(const CTransform&) = default;
    CTransform& operator=(const CMatrix& mat)
    {
        CMatrix::operator=(mat);
        return *this;
    }

    // Every operation multiplies from the left: it acts after what is already there.
    CTransform& Reset()
    {
        CMatrix::Reset();
        return *this;
    }
    CTransform& Translate(const CVector& t)
    {
        ThenTranslate(t);
        return *this;
    }
    CTransform& Scale(const CVector& s)
    {
        ThenScale(s);
        return *this;
    }
    CTransform& Rotate(const CVector& angles)
    {
        ThenRotate(angles);
        return *this;
    }
    CTransform& Perspective(double d)
    {
        ThenPerspective(d);
        return *this;
    }
    CTransform& TransformVec(CVector& v)
    {
        v = *this * v;
        return *this;
    }
};
