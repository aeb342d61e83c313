/*
 * Checks the graded number arrays and the point position built on them, comparing each operation
 * with absolute places computed separately. A position holds one base place shared by a main and a
 * Par set of sizes; the other sizes are deltas, each counted from its neighbour on the base side.
 * A size's place is therefore the sum of the deltas from the base out to it, and moving one size
 * must correct the deltas beside it. Moving the shared base through the main set also carries the
 * Par sizes along, which the expected Par places have to allow for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "basix/base/PlaneGeometry.h"
#include "basix/base/PointPosition.h"

// An array never turns into a number without being asked.
static_assert(!std::is_convertible_v<CBaseGradesArray, double>);
static_assert(!std::is_convertible_v<CBaseGradesShortArray, int>);
// Asked for explicitly, the conversion still has to compile.
static_assert(std::is_constructible_v<double, CBaseGradesArray>);

namespace {

// v ends with this call, so the array must hold copies of the values. An empty v gives an array of
// size 0.
CBaseGradesArray Grades(std::vector<double> v)
{
    return CBaseGradesArray(v.data(), static_cast<int>(v.size()));
}

// A position graded over 5 main sizes (base 2) and 4 Par sizes (base 1), from absolute places.
struct Sample {
    // Both sets share one base place, so x[2] must equal xPar[1] and y[2] must equal yPar[1], here
    // (10, 0). If they differed, filling the Par set after the main one would no longer leave both
    // as listed.
    std::vector<double> x = {7.5, 9, 10, 11.25, 13}, y = {-2, -1, 0, 1.5, 2};
    std::vector<double> xPar = {9.5, 10, 10.4, 11}, yPar = {0.5, 0, -0.5, -1.25};
    CBasePointPosition Make() const
    {
        CBasePointPosition p(5, 2, 4, 1);
        CBaseGradesArray ax = Grades(x), ay = Grades(y), px = Grades(xPar), py = Grades(yPar);
        // The second argument picks x (1) or y (0); the last one says that the values are absolute
        // places, to be turned into deltas.
        p.SetArray(ax, 1, 1);
        p.SetArray(ay, 0, 1);
        p.SetArrayPar(px, 1, 1);
        p.SetArrayPar(py, 0, 1);
        return p;
    }
};

// Checks as many sizes as x holds, so y must be at least as long.
void ExpectPlaces(const CBasePointPosition& p, const std::vector<double>& x, const std::vector<double>& y,
                  int bPar)
{
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        EXPECT_NEAR(p.Get_x(i, bPar), x[i], 1e-12) << "size " << i << " par " << bPar;
        EXPECT_NEAR(p.Get_y(i, bPar), y[i], 1e-12) << "size " << i << " par " << bPar;
    }
}

TEST(GradesArray, GrowthCopyAndOutsideReads)
{
    CBaseGradesArray a;
    EXPECT_EQ(a.GetGrowBy(), 16);
    a.SetSize(40, 0);
    a[40] = 1.0;  // the growing operator keeps the step it is given: 16
    EXPECT_EQ(a.GetAllocated(), 56);
    CBaseGradesArray b;
    b.SetSize(40, 0);
    b.SetAtGrow(40, 2.0);
    // SetSize() was given a step of 0, so growth is by an eighth of the size: 40 / 8 = 5, making
    // 45.
    EXPECT_EQ(b.GetAllocated(), 45);
    EXPECT_EQ(b.GetSize(), 41);
    // Outside reads need the const operator, which returns 0; the other one would grow the array
    // instead.
    const CBaseGradesArray& cb = b;
    EXPECT_EQ(cb[-1], 0.0);
    EXPECT_EQ(cb[41], 0.0);
    EXPECT_EQ(cb[40], 2.0);
    EXPECT_EQ(static_cast<double>(b), 0.0);

    struct Case {
        std::vector<double> to, from;
        int copied;
    };
    // A difference of about 0.001 counts as no change and leaves the old 0.5 in place, while
    // 0.0011 copies. A different length also copies, even when the extra element is 0.
    for (const Case& c : std::vector<Case>{{{0.5, 2}, {0.501, 2}, 0},
                                           {{0.5, 2}, {0.5011, 2}, 1},
                                           {{0.5, 2}, {0.5, 2, 0}, 1},
                                           {{}, {}, 0}}) {
        CBaseGradesArray to = Grades(c.to), from = Grades(c.from);
        EXPECT_EQ(to.CopyIfChange(from), c.copied);
        // Read through a const reference, because indexing the empty array directly would grow it
        // and spoil the size check that follows.
        const CBaseGradesArray& cto = to;
        EXPECT_EQ(cto[0], c.copied ? c.from[0] : (c.to.empty() ? 0.0 : c.to[0]));
        EXPECT_EQ(to.GetSize(), static_cast<int>(c.copied ? c.from.size() : c.to.size()));
    }
    int iv[3] = {1, 2, 3}, jv[3] = {1, 2, 4};
    CBaseGradesShortArray si(iv, 3), sj(jv, 3);
    EXPECT_EQ(si.CopyIfChange(sj), 1);
    EXPECT_EQ(si.CopyIfChange(sj), 0);
    // The array holds 1, 2, 4 by now and still converts to 0, so the conversion is not a read of
    // the first element.
    EXPECT_EQ(static_cast<int>(si), 0);

    CBaseGradesArray g = Grades({1, 2, 3});
    // Step by step: 1, 9, 9, 2, 3, then 7, 8, 1, 9, 9, 2, 3 with h in front, and removing index 5
    // drops the 2.
    g.InsertAt(1, 9.0, 2);
    CBaseGradesArray h = Grades({7, 8});
    g.InsertAt(0, &h);
    g.RemoveAt(5, 1);
    std::vector<double> got;
    for (int i = 0; i < g.GetSize(); ++i)
        got.push_back(g[i]);
    EXPECT_EQ(got, (std::vector<double>{7, 8, 1, 9, 9, 3}));
}

TEST(PointPosition, DeltasAndOneSizeMoves)
{
    CBasePointPosition p(5, 2, 1, 0);
    p.Set_x(10.0);
    // Deltas add up outwards from base size 2: size 4 is 10 + 1 + 1 = 12 and size 0 is 10 - 1 - 1
    // = 8.
    double dx[5] = {-1, -1, 0, 1, 1};
    p.GetMainData().SetDxGradesArray(CBaseGradesArray(dx, 5));
    ExpectPlaces(p, {8, 9, 10, 11, 12}, {0, 0, 0, 0, 0}, 0);
    EXPECT_EQ(p.Get_x(7, 0), 10.0);  // outside the set: the base position
    EXPECT_EQ(p.Get_x(-3, 0), 10.0);

    // Size 4 is counted from size 3, so its delta shrinks from 1 to 0.5 as that of size 3 grows to
    // 1.5; this keeps size 4 at 12.
    p.Set_x(3, 11.5, 0);
    ExpectPlaces(p, {8, 9, 10, 11.5, 12}, {0, 0, 0, 0, 0}, 0);
    EXPECT_DOUBLE_EQ(p.GetMainData().GetDX(3), 1.5);
    EXPECT_DOUBLE_EQ(p.GetMainData().GetDX(4), 0.5);
    p.Set_x(0, 7, 0);
    ExpectPlaces(p, {7, 9, 10, 11.5, 12}, {0, 0, 0, 0, 0}, 0);
    p.Set_x(2, 10.25, 0);  // the base moves alone, the Par base with it
    ExpectPlaces(p, {7, 9, 10.25, 11.5, 12}, {0, 0, 0, 0, 0}, 0);
    // The Par set has just its base size here, so this reads the shared base place.
    EXPECT_DOUBLE_EQ(p.Get_x(0, 1), 10.25);
    p.Set_x(9, 1.0, 0);  // no such size: nothing moves
    ExpectPlaces(p, {7, 9, 10.25, 11.5, 12}, {0, 0, 0, 0, 0}, 0);

    CBasePointPosition empty(0, 0, 0, 0);
    // Asked for one set, the count is at least 1 even when no sizes were given; the call without
    // an argument reports the plain 0.
    EXPECT_EQ(empty.GetSizesNum(0), 1);
    EXPECT_EQ(empty.GetSizesNum(), 0);
}

TEST(PointPosition, AbsoluteArraysAndUniformGrading)
{
    const Sample s;
    CBasePointPosition p = s.Make();
    ExpectPlaces(p, s.x, s.y, 0);
    ExpectPlaces(p, s.xPar, s.yPar, 1);
    CBaseGradesArray back;
    p.GetArray(back, 1, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(back[i], s.x[i], 1e-12);
    p.GetArrayPar(back, 0, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back[i], s.yPar[i], 1e-12);

    // Absolute places held in the delta arrays become deltas.
    CBasePointPosition q(5, 2, 1, 0);
    // The base must be in place before the conversion, as the deltas next to it are measured from
    // it: x becomes -1.5 and -1 below the base, 1.25 and 1.75 above.
    q.Set_x(10);
    q.Set_y(0);
    q.GetMainData().SetDxGradesArray(Grades(s.x));
    q.GetMainData().SetDyGradesArray(Grades(s.y));
    q.Absulute2Relative();
    std::vector<double> yWithBase = s.y;
    yWithBase[2] = 0;
    ExpectPlaces(q, {7.5, 9, 10, 11.25, 13}, yWithBase, 0);

    struct Case {
        int n, base;
        std::vector<double> dx;
        int bZero;
        std::vector<double> expect;
    };
    // The delta next to the base on each side is spread over that side: -1 below and 1 above in
    // the first row. With the base last, 0.75 fills all the sizes below it. The bZero flag clears
    // the deltas, and a single size keeps its value.
    for (const Case& c : std::vector<Case>{{5, 2, {-0.5, -1, 0, 1, 2}, 0, {-1, -1, 0, 1, 1}},
                                           {5, 4, {-0.5, -1, 0, 0.75, 0}, 0, {0.75, 0.75, 0.75, 0.75, 0}},
                                           {5, 2, {-0.5, -1, 0, 1, 2}, 1, {0, 0, 0, 0, 0}},
                                           {1, 0, {3}, 0, {3}}}) {
        CBasePointPosition e(c.n, c.base, 1, 0);
        e.GetMainData().SetDxGradesArray(Grades(c.dx));
        e.Equel(1, c.bZero);
        for (int i = 0; i < c.n; ++i)
            EXPECT_DOUBLE_EQ(e.GetMainData().GetDX(i), c.expect[i]) << c.base << " size " << i;
    }

    CBasePointPosition one(5, 3, 1, 0);
    CBaseGradesArray single = Grades({4.5});
    // A single value given to a position of five sizes lands on the base place, although the base
    // is size 3.
    one.SetArray(single, 1, 1);
    EXPECT_EQ(one.Get_x(), 4.5);
}

TEST(PointPosition, RotateMirrorTransformAgainstDirectPlaces)
{
    const Sample s;
    const double a = 0.7, cx = 3, cy = -2;
    auto rot = [&](double px, double py) { return rotate_about(a, cx, cy, px, py); };
    struct Case {
        const char* what;
        std::function<void(CBasePointPosition&)> run;
        std::function<CBasePointType(int, int, double, double)> expect;  // (size, par, x, y)
    };
    std::vector<double> lx = {0, 0.5, 1, 1.5, 2}, ly = {0, 0, 0, 1, 1}, lx2 = {4, 4, 4, 5, 6},
                        ly2 = {4, 5, 6, 7, 7};
    const std::vector<Case> cases = {
        {"every size of both sets", [&](CBasePointPosition& p) { p.Rotate(a, cx, cy, -1, 0); },
         [&](int, int, double x, double y) { return rot(x, y); }},
        {"one main size", [&](CBasePointPosition& p) { p.Rotate(a, cx, cy, 4, 0); },
         [&](int i, int par, double x, double y) {
             return !par && i == 4 ? rot(x, y) : CBasePointType(x, y);
         }},
        {"one Par size", [&](CBasePointPosition& p) { p.Rotate(a, cx, cy, 3, 1); },
         [&](int i, int par, double x, double y) {
             return par && i == 3 ? rot(x, y) : CBasePointType(x, y);
         }},
        {"a size past the set", [&](CBasePointPosition& p) { p.Rotate(a, cx, cy, 5, 0); },
         [&](int, int, double x, double y) { return CBasePointType(x, y); }},
        {"mirror of the main set",
         [&](CBasePointPosition& p) {
             CBaseGradesArray a1 = Grades(lx), b1 = Grades(ly), a2 = Grades(lx2), b2 = Grades(ly2);
             p.Mirror(a1, b1, a2, b2);
         },
         [&](int i, int par, double x, double y) {
             if (par)
                 return CBasePointType(x, y);
             // Reflection straight from the line's direction.
             const double dx = lx2[i] - lx[i], dy = ly2[i] - ly[i],
                          t = ((x - lx[i]) * dx + (y - ly[i]) * dy) / (dx * dx + dy * dy);
             // The mirrored point is twice the foot on the line minus the point. Each size has its
             // own line: for size 2 it runs from (1, 0) to (4, 6), t is 0.6, the foot is (2.8,
             // 3.6), and (10, 0) goes to (-4.4, 7.2).
             return CBasePointType(2 * (lx[i] + t * dx) - x, 2 * (ly[i] + t * dy) - y);
         }},
        {"transform with mirror",
         [&](CBasePointPosition& p) {
             CBaseTransformCoeff k{0.3, 1, 2, -4, 5, 1};
             p.transform(5, &k);
         },
         [&](int, int par, double x, double y) {
             if (par)
                 return CBasePointType(x, y);
             // The order matters: x is negated first, then the origin (1, 2) is taken off, then
             // comes the turn and last the shift. The base (10, 0) enters the turn as (-11, -2).
             const double X = -x - 1, Y = y - 2;
             return CBasePointType(X * std::cos(0.3) - Y * std::sin(0.3) - 4,
                                   Y * std::cos(0.3) + X * std::sin(0.3) + 5);
         }},
        {"transform without mirror, three sizes",
         [&](CBasePointPosition& p) {
             CBaseTransformCoeff k{-1.1, 0, 0, 2, 0, 0};
             // The count covers sizes 0 to 2. That includes the base, so the deltas beyond it must
             // be corrected for sizes 3 and 4 to stay where they were.
             p.transform(3, &k);
         },
         [&](int i, int par, double x, double y) {
             if (par || i >= 3)
                 return CBasePointType(x, y);
             return CBasePointType(x * std::cos(-1.1) - y * std::sin(-1.1) + 2,
                                   y * std::cos(-1.1) + x * std::sin(-1.1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh position, so no operation sees the result of another.
        CBasePointPosition p = s.Make();
        c.run(p);
        std::vector<double> ex, ey, exPar, eyPar;
        for (int i = 0; i < 5; ++i) {
            const CBasePointType e = c.expect(i, 0, s.x[i], s.y[i]);
            ex.push_back(e.x);
            ey.push_back(e.y);
        }
        // The Par deltas keep what the operation made of them relative to the Par base,
        // which sits at the shared base position the main set leaves.
        const CBasePointType parBase = c.expect(1, 1, s.xPar[1], s.yPar[1]);
        for (int i = 0; i < 4; ++i) {
            const CBasePointType e = c.expect(i, 1, s.xPar[i], s.yPar[i]);
            // In the mirror case the Par deltas are untouched but their base goes from (10, 0) to
            // (-4.4, 7.2), so Par size 3 goes from (11, -1.25) to (-3.4, 5.95).
            exPar.push_back(ex[2] + e.x - parBase.x);
            eyPar.push_back(ey[2] + e.y - parBase.y);
        }
        ExpectPlaces(p, ex, ey, 0);
        ExpectPlaces(p, exPar, eyPar, 1);
    }
}

TEST(PointPosition, VectorMovesAndCopies)
{
    const Sample s;
    CBasePointPosition p = s.Make();
    p.SetCurve(1);
    p.SetIsGradePoint(0);
    // The shifts of the two base sizes agree, dx[2] and dxPar[1] both being 3, so the sets end on
    // the same base and Par size 3 moves by exactly its own (1, 2).
    CBaseGradesArray dx = Grades({1, 2, 3, 4, 5}), dy = Grades({0, 0, 0, 0, -1}),
                     dxPar = Grades({1, 3, 1, 1}), dyPar = Grades({0, 0, 0, 2});
    p.shift_vec(dx, dy, dxPar, dyPar);
    // The shared base position comes from the main set, stored last.
    ExpectPlaces(p, {8.5, 11, 13, 15.25, 18}, {-2, -1, 0, 1.5, 1}, 0);
    EXPECT_NEAR(p.Get_x(3, 1), 12, 1e-12);
    EXPECT_NEAR(p.Get_y(3, 1), 0.75, 1e-12);

    CBasePointPosition copy(p);
    // Starts without the 5 and 4 sizes, so the assignment has to bring over the size counts as
    // well as the values and flags.
    CBasePointPosition assigned;
    assigned = p;
    for (CBasePointPosition* c : {&copy, &assigned}) {
        ExpectPlaces(*c, {8.5, 11, 13, 15.25, 18}, {-2, -1, 0, 1.5, 1}, 0);
        EXPECT_EQ(c->GetCurve(), 1);
        EXPECT_EQ(c->GetIsGradePoint(), 0);
        EXPECT_EQ(c->GetParSizesNum(), 4);
    }
    p.Set_x(0, 0, 0);
    EXPECT_NEAR(copy.Get_x(0, 0), 8.5, 1e-12);  // deep

    CBasePointPosition r = s.Make();
    CBaseGradesArray ang = Grades({0, 0, M_PI, 0, 0}), angPar = Grades({0, 0, 0, M_PI / 2}),
                     zero = Grades({0, 0, 0, 0, 0}), scale = Grades({1, 1, 2, 1, 1}),
                     scalePar = Grades({1, 1, 1, 1});
    // Turn and scale are about the origin, so the base (10, 0) turned by pi and doubled lands on
    // (-20, 0).
    r.rotate_scale_vec(ang, angPar, zero, zero, zero, zero, scale, scalePar);
    EXPECT_NEAR(r.Get_x(2, 0), -20, 1e-12);
    EXPECT_NEAR(r.Get_y(2, 0), 0, 1e-12);
    // The Par size turned about the origin, then carried with the base the main set moved.
    EXPECT_NEAR(r.Get_x(3, 1), -28.75, 1e-12);
    // A quarter turn takes Par size 3 from (11, -1.25) to (1.25, 11), which is (-8.75, 11) from
    // the unturned Par base (10, 0). Added to the new base (-20, 0), that gives (-28.75, 11).
    EXPECT_NEAR(r.Get_y(3, 1), 11, 1e-12);
    EXPECT_NEAR(r.Get_x(4, 0), 13, 1e-12);
}

}  // namespace
