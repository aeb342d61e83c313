#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "misc/DoubleRect.h"
#include "misc/Vector.h"

namespace {

constexpr double pi = std::numbers::pi;

void ExpectVec(const CVector& v, double x, double y, double z, double w)
{
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
    EXPECT_NEAR(v.w, w, 1e-12);
}

CMatrix Filled(double start)
{
    CMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = start + i * 4 + j;
    return m;
}

CMatrix Product(const CMatrix& a, const CMatrix& b)  // the ordinary a . b
{
    CMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

void ExpectMatrix(const CMatrix& a, const CMatrix& b, double tol = 1e-12)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}

TEST(CVector, DefaultsAndArithmetic)
{
    CVector v;
    ExpectVec(v, 0, 0, 0, 1);
    EXPECT_EQ(v.GetSize(), 1.0);
    ExpectVec(-CVector(1, 2, 3, 5), -1, -2, -3, 1);  // w reset, not negated
    const CVector a(1, 2, 3, 4), b(5, 6, 7, 8);
    EXPECT_EQ(a * b, 5 + 12 + 21 + 32);  // w takes part
    ExpectVec(a + b, 6, 8, 10, 12);
    ExpectVec(b - a, 4, 4, 4, 4);
    ExpectVec(a * 2.0, 2, 4, 6, 8);
    ExpectVec(a / 2.0, 0.5, 1, 1.5, 2);
    ExpectVec(CVector(&a), 1, 2, 3, 4);
    EXPECT_EQ(a.GetX() + a.GetY() + a.GetZ(), 6);
    CVector c = a;
    c.FillZeros();
    ExpectVec(c, 0, 0, 0, 1);
}

TEST(CVector, SizeAndNormalIncludeW)
{
    ExpectVec(CVector(3, 4, 0, 0).GetNormal(), 0.6, 0.8, 0, 0);
    const double s = std::sqrt(26.0);
    ExpectVec(CVector(3, 4, 0, 1).GetNormal(), 3 / s, 4 / s, 0, 1 / s);
    EXPECT_NEAR(CVector(1, 2, 2, 1).GetSize(), std::sqrt(10.0), 1e-12);
}

TEST(CMatrix, ProductPutsTheArgumentOnTheLeft)
{
    const CMatrix A = Filled(1), B = Filled(-7);
    ExpectMatrix(A * B, Product(B, A));
    CMatrix C = A;
    C *= B;
    ExpectMatrix(C, Product(B, A));
    // Matrix times vector is the ordinary M . v.
    CMatrix t;
    t.TranslateM(CVector(1, 2, 3));
    ExpectVec(t * CVector(10, 20, 30, 1), 11, 22, 33, 1);
    ExpectVec(t * CVector(10, 20, 30, 0), 10, 20, 30, 0);  // a direction does not move
    ExpectMatrix(A * 2.0, Filled(1) * 2.0);
    EXPECT_EQ((A * 2.0).m[3][3], 32);
}

TEST(CMatrix, BuildersAndUnitDiagonal)
{
    CMatrix m;
    m.ScaleM(CVector(2, 0, 3, 1));
    EXPECT_EQ(m.m[0][0], 2);
    EXPECT_EQ(m.m[1][1], 1);  // 0 stands for "no scaling"
    EXPECT_EQ(m.m[2][2], 3);
    EXPECT_EQ(m.m[3][3], 1);
    EXPECT_EQ(m.m[0][1], 0);

    CMatrix f = Filled(1);
    f.FillUnitMatrix();
    EXPECT_EQ(f.m[0][0], 1);
    EXPECT_EQ(f.m[3][3], 1);
    EXPECT_EQ(f.m[0][1], 2);  // off-diagonal kept
    EXPECT_EQ(f.m[3][2], 15);

    CMatrix p;
    const CMatrix returned = p.PerspectiveM(2);
    CMatrix expected;
    expected.FillUnitMatrix();
    expected.m[2][2] = 0;
    expected.m[3][2] = 0.5;
    ExpectMatrix(p, expected);
    ExpectMatrix(returned, expected);
    EXPECT_EQ(p.Determinant(), 0.0);

    CMatrix q = Filled(1);
    q.PerspectiveM(4);  // writes five elements only
    EXPECT_EQ(q.m[0][1], 2);
    EXPECT_EQ(q.m[3][2], 0.25);

    CMatrix r;
    r.RotateZ(pi / 2);
    ExpectVec(r * CVector(1, 0, 0), 0, 1, 0, 1);
    r.RotateX(pi / 2);
    ExpectVec(r * CVector(0, 1, 0), 0, 0, 1, 1);
    r.RotateY(pi / 2);
    ExpectVec(r * CVector(0, 0, 1), 1, 0, 0, 1);
}

TEST(CMatrix, GetVecTakesAColumnOrARow)
{
    const CMatrix m = Filled(1);
    CMatrix any;
    ExpectVec(any.GetVec(m, 0, 2, 2, 2), 3, 7, 11, 1);  // column 2, rows 0..2
    ExpectVec(any.GetVec(m, 1, 1, 1, 3), 0, 6, 7, 8);   // row 1, columns 1..3
    ExpectVec(any.GetVec(m, 1, 2, 3, 0), 0, 7, 11, 15);
    // Indices outside the matrix are not read.
    ExpectVec(any.GetVec(m, 2, -1, 2, 6), 9, 10, 11, 12);
    ExpectVec(any.GetVec(m, 9, 0, 9, 3), 0, 0, 0, 1);
}

TEST(CMatrix, DeterminantAndInverse)
{
    CMatrix s;
    s.ScaleM(CVector(2, 3, 4, 1));
    EXPECT_NEAR(s.Determinant(), 24, 1e-12);

    CMatrix id;
    id.FillUnitMatrix();
    ExpectMatrix(id.Reverse(), id);
    ExpectMatrix(Filled(1).Reverse(), CMatrix());  // singular: the zero matrix

    CTransform t;
    t.Translate(CVector(1, -2, 5)).Rotate(CVector(0.3, -0.7, 1.1)).Scale(CVector(2, 3, 0.5));
    const CMatrix inv = t.Reverse();
    CMatrix unit;
    unit.FillUnitMatrix();
    ExpectMatrix(Product(t, inv), unit, 1e-12);
    ExpectMatrix(Product(inv, t), unit, 1e-12);
    EXPECT_NEAR(t.Determinant(), 3.0, 1e-12);

    // A minor keeps the order of the rows and columns left.
    const CMatrix f = Filled(0);
    CMatrix m = f;
    m.m[0][0] = 5;  // make it regular enough to have a non-zero minor
    m.m[1][1] = -3;
    m.m[2][2] = 7;
    // Minor (3, 3) is the upper-left 3 x 3 block.
    const double a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const double d = m.m[1][0], e = m.m[1][1], ff = m.m[1][2];
    const double g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    EXPECT_NEAR(m.GetMinor(3, 3), a * (e * i - ff * h) - b * (d * i - ff * g) + c * (d * h - e * g), 1e-9);
}

TEST(CTransform, OperationsActInTheOrderCalled)
{
    CTransform t;
    CMatrix unit;
    unit.FillUnitMatrix();
    ExpectMatrix(t, unit);

    t.Translate(CVector(1, 0, 0));
    t.Rotate(CVector(0, 0, pi / 2));
    CVector v(0, 0, 0, 1);
    t.TransformVec(v);
    ExpectVec(v, 0, 1, 0, 1);

    // Rotations: x first, then y, then z.
    CTransform r;
    r.Rotate(CVector(pi / 2, 0, pi / 2));
    CVector u(0, 1, 0);
    r.TransformVec(u);  // x turns y onto z; z leaves z alone
    ExpectVec(u, 0, 0, 1, 1);

    CTransform s;
    s.Scale(CVector(2, 2, 2)).Translate(CVector(1, 1, 1));
    CVector w(1, 1, 1);
    s.TransformVec(w);
    ExpectVec(w, 3, 3, 3, 1);

    CTransform p;
    p.Perspective(2);
    CVector q(4, 6, 2, 1);
    p.TransformVec(q);
    ExpectVec(q, 4, 6, 0, 2);  // w = 1 + z / d

    s.Reset();
    ExpectMatrix(s, unit);
}

// --- CDoubleRect ---

TEST(CDoubleRect, ConstructionAndUnion)
{
    const CDoubleRect r(0, 1, 10, 5);
    EXPECT_EQ(r.xmin, 0);
    EXPECT_EQ(r.ymin, 1);
    EXPECT_EQ(r.xmax, 10);
    EXPECT_EQ(r.ymax, 5);
    const CDoubleRect d;
    EXPECT_EQ(d.xmin + d.xmax + d.ymin + d.ymax, 0);

    CDoubleRect u = r;
    u.ResizeRect(CDoubleRect(-2, 2, 4, 9));
    EXPECT_EQ(u.xmin, -2);
    EXPECT_EQ(u.ymin, 1);
    EXPECT_EQ(u.xmax, 10);
    EXPECT_EQ(u.ymax, 9);

    u.InflateRect(1);
    EXPECT_EQ(u.xmin, -3);
    EXPECT_EQ(u.ymax, 10);
    u.InflateRect(-2);
    EXPECT_EQ(u.xmin, -1);
    EXPECT_EQ(u.ymax, 8);
}

TEST(CDoubleRect, IntersectTouchingCounts)
{
    const CDoubleRect r(0, 0, 10, 5);
    struct Case {
        CDoubleRect o;
        int expected;
    };
    const Case cases[] = {
        {CDoubleRect(10, 5, 20, 20), 1},   // touching corners
        {CDoubleRect(2, 1, 3, 2), 1},      // inside
        {CDoubleRect(-5, -5, 20, 20), 1},  // around
        {CDoubleRect(10.001, 0, 20, 5), 0}, {CDoubleRect(0, -3, 10, -0.001), 0},
        {CDoubleRect(-5, 0, -1, 5), 0},     {CDoubleRect(0, 6, 10, 8), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.IntersectRect(c.o), c.expected);
}

class Probe : public CDoubleRect {
public:
    using CDoubleRect::CDoubleRect;
    using CDoubleRect::InXRange;
    using CDoubleRect::InYRange;
};

TEST(CDoubleRect, RangesAreStrict)
{
    const Probe p(0, 0, 10, 5);
    EXPECT_EQ(p.InXRange(0), 0);
    EXPECT_EQ(p.InXRange(0.1), 1);
    EXPECT_EQ(p.InXRange(10), 0);
    EXPECT_EQ(p.InYRange(5), 0);
    EXPECT_EQ(p.InYRange(4.9), 1);
}

TEST(CDoubleRect, ClipLine)
{
    const CDoubleRect r(0, 0, 10, 5);
    struct Case {
        double px, py, angle;
        int result;
        double ax, ay, bx, by;
    };
    const Case cases[] = {
        {5, 2, 0, 1, 0, 2, 10, 2},
        {5, 2, pi, 1, 0, 2, 10, 2},
        {5, 2, pi / 2, 1, 5, 0, 5, 5},
        {5, 2, -pi / 2, 1, 5, 0, 5, 5},  // the other end of the range is vertical too
        {5, 2, 3 * pi / 2, 1, 5, 0, 5, 5},
        {5, 2.5, pi / 4, 1, 2.5, 0, 7.5, 5},       // bottom to top
        {5, 2.5, 3 * pi / 4, 1, 7.5, 0, 2.5, 5},   // brought to -pi/4 first
        {9, 1, std::atan(0.5), 1, 7, 0, 10, 1.5},  // bottom to right side
        {1, 1, std::atan(0.5), 1, 9, 5, 0, 0.5},   // top to left side
        {5, 2, 0.1, 1, 0, 2 - 0.5 * std::tan(0.1) * 10, 10, 2 + 0.5 * std::tan(0.1) * 10},
        {12, 2, pi / 2, 0, 0, 0, 0, 0},   // vertical, x outside
        {0, 2, pi / 2, 0, 0, 0, 0, 0},    // on the border: the range is strict
        {5, 7, 0, 0, 0, 0, 0, 0},         // horizontal, above
        {5, -20, pi / 4, 0, 0, 0, 0, 0},  // misses the rectangle
    };
    for (const Case& c : cases) {
        Cpoint_type a(-1, -1), b(-1, -1);
        const int res = r.IntersectLineRect(Cpoint_type(c.px, c.py), c.angle, a, b);
        EXPECT_EQ(res, c.result) << c.px << "," << c.py << " @" << c.angle;
        if (res == 0)
            continue;
        EXPECT_NEAR(a.x, c.ax, 1e-9) << c.px << "," << c.py << " @" << c.angle;
        EXPECT_NEAR(a.y, c.ay, 1e-9);
        EXPECT_NEAR(b.x, c.bx, 1e-9);
        EXPECT_NEAR(b.y, c.by, 1e-9);
    }
    // A line through a corner flags neither side of that corner, so a line that
    // only touches the corner, and one that enters there, find too few crossings.
    Cpoint_type a, b;
    EXPECT_EQ(r.IntersectLineRect(Cpoint_type(0, 0), -pi / 4, a, b), 0);
    EXPECT_EQ(r.IntersectLineRect(Cpoint_type(0, 0), pi / 4, a, b), 0);

    EXPECT_EQ(r.IntersectLineRect(Cpoint_type(5, 2), std::nan(""), a, b), 0);
    // A huge angle ends (and means the same line as its remainder).
    Cpoint_type c, d;
    EXPECT_EQ(r.IntersectLineRect(Cpoint_type(5, 2), 1e300, a, b),
              r.IntersectLineRect(Cpoint_type(5, 2), std::fmod(1e300, 2 * pi), c, d));
}

}  // namespace
