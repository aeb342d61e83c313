#pragma once
// The one 4 x 4 homogeneous matrix arithmetic behind both matrix families (Misc's
// CMatrix and CTransform, Datrix's CMatrixT and CTransformT). Elements are
// [row][column]; vectors are columns, so M maps v to M·v and a translation sits in the
// last column. A product A * B means first A, then B (the ordinary B·A). Each family
// keeps its own vector (with its own default w) and gets its own matrix type back.
//
// Matrix is the family's matrix class, derived from this one; Vector has the public
// doubles x, y, z and w.

#include <cmath>

template <class Matrix, class Vector>
class HomogeneousMatrix {
public:
    double m[4][4] = {};

    void FillZeros()
    {
        for (auto& row : m)
            for (double& e : row)
                e = 0.0;
    }
    // Sets the diagonal to 1 and leaves every other element as it was.
    void FillUnitMatrix()
    {
        for (int i = 0; i < 4; ++i)
            m[i][i] = 1.0;
    }
    // The identity.
    void Reset()
    {
        FillZeros();
        FillUnitMatrix();
    }

    // A piece of column c1 (rows r1..r2) when r1 < r2, else a piece of row r1 (columns
    // c1..c2); each element goes to the component of its index, the others of out stay.
    void GetVec(Vector& out, int r1, int c1, int r2, int c2) const
    {
        auto valid = [](int i) { return i >= 0 && i < 4; };
        if (r1 < r2) {
            if (!valid(c1))
                return;
            for (int i = r1; i <= r2; ++i)
                if (valid(i))
                    Component(out, i) = m[i][c1];
        } else {
            if (!valid(r1))
                return;
            for (int j = c1; j <= c2; ++j)
                if (valid(j))
                    Component(out, j) = m[r1][j];
        }
    }

    Vector operator*(const Vector& v) const
    {
        Vector r;
        for (int i = 0; i < 4; ++i)
            Component(r, i) = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w;
        return r;
    }
    // First this, then b: the product b·this.
    Matrix operator*(const Matrix& b) const
    {
        Matrix r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0.0;
                for (int k = 0; k < 4; ++k)
                    s += b.m[i][k] * m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    Matrix& operator*=(const Matrix& b) { return Self() = Self() * b; }
    Matrix operator*(double f) const
    {
        Matrix r(Self());
        for (auto& row : r.m)
            for (double& e : row)
                e *= f;
        return r;
    }

    // Builders: each overwrites this matrix and returns a copy of it.
    // A zero scale component counts as 1.
    Matrix ScaleM(const Vector& s)
    {
        auto factor = [](double f) { return f == 0.0 ? 1.0 : f; };
        FillZeros();
        m[0][0] = factor(s.x);
        m[1][1] = factor(s.y);
        m[2][2] = factor(s.z);
        m[3][3] = 1.0;
        return Self();
    }
    Matrix TranslateM(const Vector& t)
    {
        Reset();
        m[0][3] = t.x;
        m[1][3] = t.y;
        m[2][3] = t.z;
        return Self();
    }
    Matrix RotateX(double a)
    {
        const double c = std::cos(a), s = std::sin(a);
        Reset();
        m[1][1] = c;
        m[1][2] = -s;
        m[2][1] = s;
        m[2][2] = c;
        return Self();
    }
    Matrix RotateY(double a)
    {
        const double c = std::cos(a), s = std::sin(a);
        Reset();
        m[0][0] = c;
        m[0][2] = s;
        m[2][0] = -s;
        m[2][2] = c;
        return Self();
    }
    Matrix RotateZ(double a)
    {
        const double c = std::cos(a), s = std::sin(a);
        Reset();
        m[0][0] = c;
        m[0][1] = -s;
        m[1][0] = s;
        m[1][1] = c;
        return Self();
    }
    // Only these five elements are written; the others keep their values.
    Matrix PerspectiveM(double d)
    {
        m[0][0] = 1.0;
        m[1][1] = 1.0;
        m[2][2] = 0.0;
        m[3][3] = 1.0;
        m[3][2] = 1.0 / d;
        return Self();
    }

    // The determinant of what is left without row and column (one outside 0..3 leaves
    // none out: the first three of the other index count).
    double GetMinor(int row, int col) const
    {
        double a[3][3] = {};
        int ri = 0;
        for (int i = 0; i < 4 && ri < 3; ++i) {
            if (i == row)
                continue;
            int cj = 0;
            for (int j = 0; j < 4 && cj < 3; ++j) {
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
    double Determinant() const
    {
        double d = 0.0;
        for (int j = 0; j < 4; ++j)
            d += ((j % 2) ? -1.0 : 1.0) * m[0][j] * GetMinor(0, j);
        return d;
    }
    // The inverse; a determinant of exactly 0 gives the zero matrix.
    Matrix Reverse() const
    {
        Matrix r;
        const double det = Determinant();
        if (det == 0.0)
            return r;
        const double inv = 1.0 / det;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[j][i] = (((i + j) % 2) ? -1.0 : 1.0) * GetMinor(i, j) * inv;
        return r;
    }

protected:
    // The transforms' steps: each acts after what is already there.
    Matrix& ThenTranslate(const Vector& t)
    {
        Matrix step;
        step.TranslateM(t);
        return *this *= step;
    }
    Matrix& ThenScale(const Vector& s)
    {
        Matrix step;
        step.ScaleM(s);
        return *this *= step;
    }
    // About x, then y, then z.
    Matrix& ThenRotate(const Vector& angles)
    {
        Matrix step;
        *this *= step.RotateX(angles.x);
        *this *= step.RotateY(angles.y);
        *this *= step.RotateZ(angles.z);
        return Self();
    }
    Matrix& ThenPerspective(double d)
    {
        Matrix step;
        step.Reset();
        step.PerspectiveM(d);
        return *this *= step;
    }

private:
    Matrix& Self() { return static_cast<Matrix&>(*this); }
    const Matrix& Self() const { return static_cast<const Matrix&>(*this); }
    static double& Component(Vector& v, int i)
    {
        switch (i) {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        default: return v.w;
        }
    }
};
