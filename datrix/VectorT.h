#pragma once
// Vectors, 4x4 matrices and transforms of the data model.
// Column vectors: M applied to v is M·v, a translation sits in the last column.
// A * B means first A, then B (the product B·A in ordinary notation).

class CGenFile;

// A point of three doubles.
struct PointXYZ {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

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

class CMatrixT {
public:
    CMatrixT() { FillZeros(); }

    void FillZeros();
    void FillUnitMatrix();  // writes the diagonal only
    void Reset();           // identity

    double& operator()(int r, int c) { return m[r][c]; }
    double operator()(int r, int c) const { return m[r][c]; }

    // A piece of column c1 (rows r1..r2) when r1 < r2, else a piece of row r1
    // (columns c1..c2) when c1 <= c2; other components of out are left alone.
    void GetVec(CVectorT& out, int r1, int c1, int r2, int c2) const;
    static CVectorT GetVec(const CMatrixT* source, int r1, int c1, int r2, int c2);

    void Mult(CVectorT& v) const;  // v becomes M·v
    CVectorT operator*(const CVectorT& v) const;
    CMatrixT operator*(const CMatrixT& b) const;  // this, then b
    CMatrixT& operator*=(const CMatrixT& b);
    CMatrixT operator*(double f) const;
    CVectorT GetTrnsV() const;

    // Builders: each overwrites this matrix and returns a copy of it.
    CMatrixT ScaleM(CVectorT s);  // a zero scale component counts as 1
    CMatrixT TranslateM(CVectorT t);
    CMatrixT RotateX(double a);
    CMatrixT RotateY(double a);
    CMatrixT RotateZ(double a);
    CMatrixT PerspectiveM(double d);  // diagonal (1, 1, 0, 1) and (3,2) = 1/d only

    // Follows this matrix by the rotation about (x, y, z) by angle w.
    CMatrixT& RotateAxis(const CVectorT& axis);

    double GetMinor(int row, int col) const;
    double Determinant() const;
    CMatrixT Reverse() const;  // inverse; zero matrix when singular
    double* ColumnData(double* out) const;

    // Matrix record: the caller has read the leading tag 418.
    CGenFile& Store(CGenFile& f) const;
    CGenFile& Load(CGenFile& f);

protected:
    double m[4][4];
};

class CTransformT : public CMatrixT {
public:
    CTransformT() { Reset(); }
    explicit CTransformT(const double* columns);  // 16 doubles column by column
    CTransformT(const CTransformT&) = default;
    CTransformT& operator=(const CTransformT&) = default;
    CTransformT& operator=(const CMatrixT& o);

    CTransformT& Translate(CVectorT t);
    CTransformT& Scale(CVectorT s);
    CTransformT& Perspective(double d);
    CTransformT& Rotate(CVectorT angles);  // about x, then y, then z
    CTransformT& RotateAxis(CVectorT axisAndAngle);
    void TransformVec(CVectorT& v) const { Mult(v); }
};
