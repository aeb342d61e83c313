/*
 * Pins down the arithmetic, sign conventions and stored form of CVectorT, CMatrixT and
 * CTransformT. Vectors are columns with the matrix on their left, translation sits in column 3,
 * and w tells a position (1) from a direction (0), which a move leaves alone. The helpers compare
 * element by element within a tolerance, and General() supplies an unsymmetric matrix, so that
 * mixing up rows and columns shows. The record tests build the expected bytes by hand and pass
 * them through CGenFileMem. Each test makes its own objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeomTestUtil.h"
#include "datrix/GenFile.h"
#include "datrix/VectorT.h"

namespace {

constexpr double kPi = std::numbers::pi;

// EXPECT_NEAR does not stop the test, so one call reports every component that is off.
void ExpectVec(const CVectorT& v, double x, double y, double z, double w, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
    EXPECT_NEAR(v.w, w, tol);
}

// A tolerance of 0.0 asks for exact equality.
void ExpectMatrix(const CMatrixT& a, const CMatrixT& b, double tol = 1e-12)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tol) << "element " << r << "," << c;
}

CMatrixT Identity()
{
    CMatrixT m;
    m.Reset();
    return m;
}

// A general matrix: last row not (0, 0, 0, 1); expanding along column 2,
// det = -4·(-5.5) + 2·2 = 26.
CMatrixT General()
{
    const double v[4][4] = {{2, 1, 0, 3}, {0, 1, 4, -1}, {1, 0, 2, 5}, {0.5, 1, 0, 1}};
    CMatrixT m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = v[r][c];
    return m;
}

}  // namespace

TEST(VectorT, ComponentOperations)
{
    const CVectorT a(1, 2, 3, 1), b(4, -5, 6, 2);
    ExpectVec(-a, -1, -2, -3, 0);  // a negated position is a direction
    ExpectVec(a + b, 5, -3, 9, 3);
    ExpectVec(a - b, -3, 7, -3, -1);
    ExpectVec(b / 2, 2, -2.5, 3, 1);
    // The product counts w as a fourth term: 4 - 10 + 18 + 2 = 14.
    EXPECT_DOUBLE_EQ(a * b, 4 - 10 + 18 + 2);
    EXPECT_DOUBLE_EQ(CVectorT(3, 4, 0, 0).GetSize(), 5.0);
    // Length counts w too, 9 + 16 + 1 = 26, so a position is longer than the direction with the
    // same x, y and z.
    EXPECT_DOUBLE_EQ(CVectorT(3, 4, 0, 1).GetSize(), std::sqrt(26.0));
    ExpectVec(CVectorT(0, 3, 0, 4).GetNormal(), 0, 0.6, 0, 0.8);

    CVectorT c(a);
    c += b;
    c -= a;
    ExpectVec(c, 4, -5, 6, 2);
    c *= 0.5;
    ExpectVec(c, 2, -2.5, 3, 1);
    // The comparison has no tolerance: a difference of 1e-7 in w alone makes the vectors unequal.
    EXPECT_EQ(c != CVectorT(2, -2.5, 3, 1), 0);
    EXPECT_EQ(c != CVectorT(2, -2.5, 3, 1.0000001), 1);

    CVectorT x(1, 0, 0, 7);
    x.Cross(CVectorT(0, 1, 0, 0));
    ExpectVec(x, 0, 0, 1, 7);  // right-handed, w kept
    CVectorT p(&a);
    p.FillZeros();
    ExpectVec(p, 0, 0, 0, 0);
}

TEST(MatrixT, DefaultsAndBuilders)
{
    ExpectMatrix(CMatrixT(), CMatrixT() * 0.0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(CMatrixT()(r, c), 0.0);
    ExpectMatrix(CTransformT(), Identity());

    CMatrixT s;
    // A zero component leaves its axis unscaled, so y and w get factor 1 instead of collapsing to
    // 0.
    s.ScaleM(CVectorT(2, 0, 3, 0));
    CMatrixT expect;
    expect(0, 0) = 2;
    expect(1, 1) = 1;
    expect(2, 2) = 3;
    expect(3, 3) = 1;
    ExpectMatrix(s, expect);

    // FillUnitMatrix writes the diagonal only.
    CMatrixT g = General();
    g.FillUnitMatrix();
    EXPECT_EQ(g(0, 1), 1.0);
    EXPECT_EQ(g(0, 0), 1.0);
    EXPECT_EQ(g(3, 3), 1.0);

    // Perspective keeps the rest of an identity and puts 1/d under the diagonal.
    CTransformT p;
    p.Perspective(4);
    EXPECT_EQ(p(2, 2), 0.0);
    EXPECT_EQ(p(3, 2), 0.25);
    EXPECT_EQ(p(0, 0), 1.0);
}

TEST(MatrixT, RotationsAreRightHanded)
{
    struct Case {
        const char* name;
        CMatrixT m;
        CVectorT in, out;
    };
    CMatrixT rx, ry, rz, axis;
    rx.RotateX(kPi / 2);
    ry.RotateY(kPi / 2);
    rz.RotateZ(kPi / 2);
    // A default matrix is all zeros, so the identity has to be set before RotateAxis, which turns
    // what the matrix already holds.
    axis.Reset();
    // x, y and z give the axis and w the angle in radians. The axis need not have unit length.
    axis.RotateAxis(CVectorT(1, 1, 1, 2 * kPi / 3));  // turns x to y, y to z
    const Case cases[] = {
        {"x turns y to z", rx, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"y turns z to x", ry, {0, 0, 1, 0}, {1, 0, 0, 0}},
        {"z turns x to y", rz, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"axis (1,1,1) turns x to y", axis, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {"axis (1,1,1) turns y to z", axis, {0, 1, 0, 0}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVectorT v = c.m * c.in;
        ExpectVec(v, c.out.x, c.out.y, c.out.z, c.out.w);
    }
    // RotateAxis about z equals RotateZ.
    CMatrixT about;
    about.Reset();
    // An axis of length 2 must give the same turn as RotateZ(0.7), so the length does not scale
    // the angle.
    about.RotateAxis(CVectorT(0, 0, 2, 0.7));
    CMatrixT z;
    z.RotateZ(0.7);
    ExpectMatrix(about, z);
}

TEST(TransformT, StepsApplyInOrder)
{
    struct Case {
        const char* name;
        CTransformT t;
        CVectorT in, out;
    };
    CTransformT moved;
    moved.Translate(CVectorT(1, 2, 3, 0));
    CTransformT movedTurned(moved);
    movedTurned.Rotate(CVectorT(0, 0, kPi / 2, 0));  // after the move
    CTransformT turnedMoved;
    turnedMoved.Rotate(CVectorT(0, 0, kPi / 2, 0));
    turnedMoved.Translate(CVectorT(1, 2, 3, 0));
    CTransformT scaled;
    scaled.Translate(CVectorT(1, 0, 0, 0)).Scale(CVectorT(2, 3, 0, 0));
    CTransformT tiny(moved);
    // A real turn by 1e-6 would shift (1, 2) by about 2e-6 in x, far above the 1e-12 tolerance, so
    // the case passes only if the step is skipped.
    tiny.RotateAxis(CVectorT(0, 0, 1, 0.000001));
    // Turning by 90 degrees about z maps (x, y) to (-y, x). Move then turn takes the origin to (1,
    // 2, 3) and then (-2, 1, 3); turn then move takes (1, 0, 0) to (0, 1, 0) and then (1, 3, 3).
    const Case cases[] = {
        {"translate a position", moved, {0, 0, 0, 1}, {1, 2, 3, 1}},
        {"translate a direction", moved, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"translate then rotate", movedTurned, {0, 0, 0, 1}, {-2, 1, 3, 1}},
        {"rotate then translate", turnedMoved, {1, 0, 0, 1}, {1, 3, 3, 1}},
        {"translate then scale", scaled, {1, 1, 1, 1}, {4, 3, 1, 1}},
        {"tiny axis angle does nothing", tiny, {0, 0, 0, 1}, {1, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TransformVec works in place, so it gets a copy and the table entry stays as it was.
        CVectorT v = c.in;
        c.t.TransformVec(v);
        ExpectVec(v, c.out.x, c.out.y, c.out.z, c.out.w);
    }

    // A * B applies A first: (A * B)·v = B·(A·v).
    const CMatrixT a = General();
    CMatrixT b;
    b.RotateY(0.3);
    // The offset makes b more than a rotation. a·v is (3, 6, 9.5, 0.25), so b adds 5·0.25 = 1.25
    // to x; the reversed order would give another result.
    b(0, 3) = 5;
    const CVectorT v(0.5, -1, 2, 1);
    CVectorT stepwise = v;
    stepwise *= a;
    stepwise *= b;
    CMatrixT ab = a;
    ab *= b;
    ExpectVec(ab * v, stepwise.x, stepwise.y, stepwise.z, stepwise.w, 1e-12);
    ExpectVec(v, 0.5, -1, 2, 1);  // operator* leaves v alone
    // A zero axis turns nothing.
    CTransformT none(moved);
    // The angle of 1 is far from tiny, so only the zero axis can be why nothing turns.
    none.RotateAxis(CVectorT(0, 0, 0, 1));
    ExpectMatrix(none, moved);
}

TEST(MatrixT, InverseAndDeterminant)
{
    const CMatrixT a = General();
    EXPECT_NEAR(a.Determinant(), 26.0, 1e-12);
    ExpectMatrix(a * a.Reverse(), Identity(), 1e-12);
    ExpectMatrix(a.Reverse() * a, Identity(), 1e-12);
    ExpectMatrix(a, General());  // unchanged

    CTransformT t;
    t.Translate(CVectorT(1, 2, 3, 0)).Rotate(CVectorT(0.1, 0.2, 0.3, 0)).Scale(CVectorT(2, 2, 2, 0));
    ExpectMatrix(t * t.Reverse(), Identity(), 1e-12);

    // Row 2 becomes twice row 0, (4, 2, 0, 6), which makes the determinant zero. Reverse then
    // returns the all-zero matrix and raises no error.
    CMatrixT singular = General();
    for (int c = 0; c < 4; ++c)
        singular(2, c) = 2 * singular(0, c);
    EXPECT_EQ(singular.Determinant(), 0.0);
    ExpectMatrix(singular.Reverse(), CMatrixT(), 0.0);
    // Striking row 3 and column 3 leaves (2, 1, 0), (0, 1, 4), (1, 0, 2), whose determinant is 4 +
    // 4 = 8.
    EXPECT_NEAR(General().GetMinor(3, 3), 2 * (2 - 0) - 1 * (0 - 4) + 0, 1e-12);
}

TEST(MatrixT, ColumnsVectorsAndTranslation)
{
    const CMatrixT a = General();
    double cols[16];
    a.ColumnData(cols);
    // The array runs column by column: element (r, c) is at 4c + r, so (0, 3) is at 12 and (3, 0)
    // at 3.
    EXPECT_EQ(cols[4 * 3 + 0], 3.0);  // element (0, 3)
    EXPECT_EQ(cols[0 * 4 + 3], 0.5);  // element (3, 0)
    ExpectMatrix(CTransformT(cols), a, 0.0);

    CVectorT t = a.GetTrnsV();
    ExpectVec(t, 3, -1, 5, 1);

    CVectorT out(9, 9, 9, 9);
    // The numbers fit start row, start column, end row, end column. Values land at their own index
    // in out, so x keeps its 9 here.
    a.GetVec(out, 1, 2, 3, 0);  // rows 1..3 of column 2
    ExpectVec(out, 9, 4, 2, 0);
    out.Set(9, 9, 9, 9);
    a.GetVec(out, 2, 1, 2, 2);  // columns 1..2 of row 2
    ExpectVec(out, 9, 0, 2, 9);
    out.Set(9, 9, 9, 9);
    // The end row equals the start row and the end column lies before the start column, so there
    // is no run to copy and out stays untouched.
    a.GetVec(out, 2, 3, 2, 1);  // neither
    ExpectVec(out, 9, 9, 9, 9);
    ExpectVec(CMatrixT::GetVec(&a, 0, 0, 0, 3), 2, 1, 0, 3);

    CTransformT fromMatrix;
    fromMatrix = a;
    ExpectMatrix(fromMatrix, a, 0.0);
    ExpectMatrix(a * 2.0 * 0.5, a, 0.0);
}

TEST(MatrixT, RecordBytesInBothFormats)
{
    const CMatrixT a = General();
    for (int compact = 0; compact < 2; ++compact) {
        SCOPED_TRACE(compact ? "compact" : "full");
        Bytes expect = I32(418);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Elements go into the record row by row, unlike the column order of ColumnData.
                Bytes e = Dbl(compact, a(r, c));
                expect.insert(expect.end(), e.begin(), e.end());
            }
        expect = Cat({compact ? kHeadCompact : kHeadFull, expect, I32(999)});

        CGenFileMem out;
        // The format is chosen before Open, and the comparison below covers the file head as well
        // as the record.
        if (compact)
            out.SetFrmt(CGenFile::kMagicCompact);
        ASSERT_EQ(out.Open(nullptr, 2), 1);
        a.Store(out);
        EXPECT_EQ(Contents(out), expect);

        CGenFileMem in;
        Fill(in, expect);
        ASSERT_EQ(in.Open(nullptr, 1), 1);
        ObjectType tag;
        in >> tag;  // the caller dispatches on the tag
        EXPECT_EQ(tag, OBJ_MATRIX);
        CMatrixT b;
        b.Load(in);
        ExpectMatrix(b, a, 0.0);  // every element of General() is exact in a float
        EXPECT_FALSE(in.Failed());
    }
}

TEST(MatrixT, DamagedRecordsFail)
{
    // The tag 418 is left out because Load starts after it; the sixteen elements are 0 to 15 in
    // order.
    Bytes body;
    for (int i = 0; i < 16; ++i) {
        Bytes e = F64(i);
        body.insert(body.end(), e.begin(), e.end());
    }
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The cut at 37 bytes leaves four whole 8-byte elements and 5 bytes of the fifth.
    const Case cases[] = {
        {"end tag not 999", Cat({kHeadFull, body, I32(998)})},
        {"end tag missing", Cat({kHeadFull, body})},
        {"cut inside the elements", Cat({kHeadFull, Bytes(body.begin(), body.begin() + 37)})},
        {"empty", kHeadFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGenFileMem in;
        Fill(in, c.bytes);
        ASSERT_EQ(in.Open(nullptr, 1), 1);
        CMatrixT m;
        // A try block rather than EXPECT_THROW, because the message is checked too: each kind of
        // damage must give the same text.
        try {
            m.Load(in);
            ADD_FAILURE() << "no error raised";
        } catch (const CDatrixError& e) {
            EXPECT_STREQ(e.what(), "Matrix Read Error");
        }
    }
    // The elements read before the bad tag stay.
    CGenFileMem in;
    Fill(in, Cat({kHeadFull, body, I32(5)}));
    ASSERT_EQ(in.Open(nullptr, 1), 1);
    CMatrixT m;
    EXPECT_THROW(m.Load(in), CDatrixError);
    // 15 is the last element, so it was stored before the end tag was rejected. After a failed
    // Load the matrix may hold new values.
    EXPECT_EQ(m(3, 3), 15.0);
}
