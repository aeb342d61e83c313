// Line, arc and Bezier contacts with known answers: crossings, ends on segments,
// tangencies and shared stretches; the root isolation and the loop test beneath.

#include "AlgoTestUtil.h"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geomcore/kernel/BezierSelfIntersect.h"
#include "geomcore/kernel/IntersectArcBezier.h"
#include "geomcore/kernel/IntersectBezierBezier.h"
#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/RootIsolation.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

using Seg = std::unique_ptr<GeomSegment>;
Seg L(double x0, double y0, double x1, double y1)
{
    return std::make_unique<TempLine>(InterfacePoint{x0, y0}, InterfacePoint{x1, y1});
}
Seg A(double x0, double y0, double x1, double y1, double b)
{
    return std::make_unique<TempArc>(InterfacePoint{x0, y0}, InterfacePoint{x1, y1}, b);
}
Seg B(InterfacePoint p0, InterfacePoint p1, InterfacePoint p2, InterfacePoint p3)
{
    return std::make_unique<TempBezier3>(p0, p1, p2, p3);
}

// The contact point, then its ratio on the first and on the second segment, in argument order.
struct Expected {
    double x, y, r1, r2;
};

// The owned segments make a case movable but not copyable, so the table is filled through `add`
// with moves instead of from an initialiser list.
struct Case {
    const char* name;
    Seg a, b;
    double tol;
    std::vector<Expected> records;
    int contact;  // expected contact of every record
};

using algotest::CodeOf;

TEST(IsectCases, KnownContactsOfLinesArcsAndCurves)
{
    const double s2 = std::sqrt(2.0);
    // Evenly spaced control points make the straight curve x = 3t. The arc's middle has x = 1 - 1
    // / sqrt(2), about 0.293, so the curve reaches it at t = 0.0976.
    const double tArc = (1 - 1 / s2) / 3;
    std::vector<Case> cases;
    auto add = [&](const char* n, Seg a, Seg b, double tol, std::vector<Expected> r, int c) {
        cases.push_back({n, std::move(a), std::move(b), tol, std::move(r), c});
    };
    // Lines.
    add("crossing", L(0, 0, 4, 2), L(0, 2, 4, 0), 1e-6, {{2, 1, 0.5, 0.5}}, 0);
    // Only one line ends at the contact: x = 1 is a quarter of the first line and the start of the
    // second.
    add("T junction", L(0, 0, 4, 0), L(1, 0, 1, 3), 1e-6, {{1, 0, 0.25, 0}}, 0);
    // A shared stretch is reported by its two ends with contact 1, the one further along the first
    // line leading here. For the stretch 2 to 4, x = 4 is ratio 1 on the first line and (4 - 2) /
    // 4 = 0.5 on the second.
    add("collinear overlap", L(0, 0, 4, 0), L(2, 0, 6, 0), 1e-6, {{4, 0, 1, 0.5}, {2, 0, 0.5, 0}}, 1);
    // One shared end is a plain contact, not a stretch of length zero: one record with contact 0.
    add("collinear shared end", L(0, 0, 4, 0), L(4, 0, 6, 0), 1e-6, {{4, 0, 1, 0}}, 0);
    add("collinear apart", L(0, 0, 4, 0), L(5, 0, 6, 0), 1e-6, {}, 0);
    add("parallel", L(0, 0, 4, 0), L(0, 0.01, 4, 0.01), 1e-6, {}, 0);
    // The second line really crosses the first, but its length of 2e-5 is below the tolerance of
    // 1e-4, so nothing is reported.
    add("shorter than tol", L(0, 0, 4, 0), L(2, -1e-5, 2, 1e-5), 1e-4, {}, 0);
    add("boxes only touch, tol 0", L(0, 0, 1, 1), L(1, 1, 2, 3), 0.0, {}, 0);
    // Arcs: half circles of radius 1 about (0, 0) and (1, 0); bulge 1 lies left of the chord.
    add("arcs crossing", A(1, 0, -1, 0, -1), A(2, 0, 0, 0, -1), 1e-6,
        {{0.5, std::sqrt(0.75), 1.0 / 3, 2.0 / 3}}, 0);
    // The upper and the left half of one circle share the quarter from (0, 1) to (-1, 0). That is
    // ratio 0.5 to 1 on the first arc and 0 to 0.5 on the second.
    add("arcs one circle overlapping", A(1, 0, -1, 0, -1), A(0, 1, 0, -1, -1), 1e-6,
        {{-1, 0, 1, 0.5}, {0, 1, 0.5, 0}}, 1);
    // This bulge is -tan(pi / 8), a quarter turn. The two quarters lie opposite each other, so a
    // common circle alone must not count as contact.
    add("arcs one circle apart", A(1, 0, 0, 1, -s2 + 1), A(-1, 0, 0, -1, -s2 + 1), 1e-6, {}, 0);
    add("arcs touching outside", A(1, -1, 1, 1, -1), A(3, 1, 3, -1, -1), 1e-6, {{2, 0, 0.5, 0.5}}, 0);
    // Line and arc; the line cuts the upper half circle twice, forward point first.
    add("line cuts arc twice", L(-2, 0.5, 2, 0.5), A(1, 0, -1, 0, -1), 1e-6,
        {{std::sqrt(0.75), 0.5, 0.5 + std::sqrt(0.75) / 4, 1.0 / 6},
         {-std::sqrt(0.75), 0.5, 0.5 - std::sqrt(0.75) / 4, 5.0 / 6}},
        0);
    // Swapping the arguments swaps the two ratios in each record; the order of the records stays.
    // The point at 30 degrees is 30 / 180 = 1/6 of the half circle.
    add("arc first keeps its ratio first", A(1, 0, -1, 0, -1), L(-2, 0.5, 2, 0.5), 1e-6,
        {{std::sqrt(0.75), 0.5, 1.0 / 6, 0.5 + std::sqrt(0.75) / 4},
         {-std::sqrt(0.75), 0.5, 5.0 / 6, 0.5 - std::sqrt(0.75) / 4}},
        0);
    // A tangency gives one record, not two nearly equal ones.
    add("line tangent to arc", L(-2, 1, 2, 1), A(1, 0, -1, 0, -1), 1e-6, {{0, 1, 0.5, 0.5}}, 0);
    // Line and Bezier.
    add("curve crosses line", L(0, 1, 4, 1), B({0, 0}, {1, 3}, {2, 3}, {3, 0}), 1e-6, {}, 0);  // filled below
    add("straight curve on line", L(0, 0, 10, 0), B({2, 0}, {3, 0}, {5, 0}, {6, 0}), 1e-6,
        {{2, 0, 0.2, 0}, {6, 0, 0.6, 1}}, 1);
    // The curve is x = 9t, so the ends of the line, 3 and 6, lie at 1/3 and 2/3. Here the stretch
    // is bounded by the line's ends, in the case before by the curve's.
    add("line inside straight curve", L(3, 0, 6, 0), B({0, 0}, {3, 0}, {6, 0}, {9, 0}), 1e-6,
        {{3, 0, 0, 1.0 / 3}, {6, 0, 1, 2.0 / 3}}, 1);
    add("curve first", B({0, -1}, {1, -1}, {1, 1}, {2, 1}), L(1, -2, 1, 2), 1e-6, {{1, 0, 0.5, 0.5}}, 0);
    // One point yields two records because the curve passes it at ratio 0 and again at ratio 1.
    add("closed curve touching at its closing point", L(-1, 0, 1, 0), B({0, 0}, {-1, 2}, {1, 2}, {0, 0}),
        1e-6, {{0, 0, 0.5, 0}, {0, 0, 0.5, 1}}, 0);
    // Arc and Bezier: the straight curve meets the arc once, at its middle.
    add("arc and straight curve", A(1, 0, 0, 1, std::tan(std::acos(-1.0) / 8)),
        B({0, 0}, {1, 1}, {2, 2}, {3, 3}), 1e-7, {{1 - 1 / s2, 1 - 1 / s2, 0.5, tArc}}, 0);
    add("reversed straight curve", B({3, 3}, {2, 2}, {1, 1}, {0, 0}),
        A(1, 0, 0, 1, std::tan(std::acos(-1.0) / 8)), 1e-7, {{1 - 1 / s2, 1 - 1 / s2, 1 - tArc, 0.5}}, 0);
    // Two Beziers.
    add("identical curves", B({0, 0}, {1, 2}, {3, 2}, {4, 0}), B({0, 0}, {1, 2}, {3, 2}, {4, 0}), 1e-6,
        {{0, 0, 0, 0}, {4, 0, 1, 1}}, 0);
    // Curves that coincide throughout report just their common ends, with contact 0 and not 1.
    // Reversing one of them pairs ratio 0 with ratio 1.
    add("curve and its reverse", B({0, 0}, {1, 2}, {3, 2}, {4, 0}), B({4, 0}, {3, 2}, {1, 2}, {0, 0}), 1e-6,
        {{0, 0, 0, 1}, {4, 0, 1, 0}}, 0);
    add("straight against vertical straight", B({0, 0}, {1, 0}, {2, 0}, {3, 0}),
        B({1.5, -1}, {1.5, -0.5}, {1.5, 0.5}, {1.5, 1}), 1e-6, {{1.5, 0, 0.5, 0.5}}, 0);
    add("vertical straight first", B({1.5, -1}, {1.5, -0.5}, {1.5, 0.5}, {1.5, 1}),
        B({0, 0}, {1, 0}, {2, 0}, {3, 0}), 1e-6, {{1.5, 0, 0.5, 0.5}}, 0);
    // A contact of -1 switches off the comparison with the listed values. The number of records
    // still counts, and so does the check that both ratios lead to the reported point.
    add("small curves crossing", B({0, 0}, {0.01, 0.02}, {0.03, 0.02}, {0.04, 0}),
        B({0, 0.01}, {0.01, 0}, {0.03, 0}, {0.04, 0.01}), 1e-9,
        {{0.02 * (1 - 1 / s2) / 1, 0, 0, 0}, {0, 0, 0, 0}}, -1);  // checked by ratios only

    // The crossing of the curve with y = 1: 9t(1-t) = 1.
    const double tc = (1 - std::sqrt(1 - 4.0 / 9)) / 2;
    // The control abscissae 0, 1, 2, 3 reduce this to 3t, so the first crossing is at x = 0.382
    // and at ratio 0.382 / 4 = 0.095 on the line.
    auto xAt = [](double t) {
        return 3 * t * (1 - t) * (1 - t) * 1 + 3 * t * t * (1 - t) * 2 + t * t * t * 3;
    };
    // 15 is the position of "curve crosses line" in the order of the `add` calls. A case inserted
    // before it shifts the index, and these records would then overwrite those of another case.
    cases[15].records = {{xAt(tc), 1, xAt(tc) / 4, tc}, {xAt(1 - tc), 1, xAt(1 - tc) / 4, 1 - tc}};

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntersectionRecord rec[IntersectionCapacity] = {};
        const short n = IntersectSegments(rec, c.a.get(), c.b.get(), c.tol);
        // Must hold before the loop, which indexes the expected records by n. Records are compared
        // by position, so their order is part of the expectation.
        ASSERT_EQ(n, static_cast<short>(c.records.size()));
        for (int i = 0; i < n; ++i) {
            const Expected& e = c.records[static_cast<size_t>(i)];
            if (c.contact >= 0) {
                EXPECT_NEAR(rec[i].point.x, e.x, 1e-7);
                EXPECT_NEAR(rec[i].point.y, e.y, 1e-7);
                EXPECT_NEAR(rec[i].ratio1, e.r1, 1e-7);
                EXPECT_NEAR(rec[i].ratio2, e.r2, 1e-7);
                EXPECT_EQ(rec[i].contact, c.contact);
            }
            // Evaluating each ratio on its own segment checks the record against itself, without
            // the table, which is what covers the case with contact -1.
            const InterfacePoint p1 = c.a->EvaluateAtRatio(rec[i].ratio1),
                                 p2 = c.b->EvaluateAtRatio(rec[i].ratio2);
            EXPECT_LT(std::hypot(p1.x - rec[i].point.x, p1.y - rec[i].point.y), 1e-7);
            EXPECT_LT(std::hypot(p2.x - rec[i].point.x, p2.y - rec[i].point.y), 1e-7);
        }
    }
}

TEST(IsectCases, ExportOverRecordsAndItsErrors)
{
    // The kind stays at its default, and the answer expected is that of two straight diagonals
    // meeting at (1, 1).
    InterfaceSegment a, b;
    a.start = {0, 0};
    a.end = {2, 2};
    b.start = {0, 2};
    b.end = {2, 0};
    double r1[IntersectionCapacity], r2[IntersectionCapacity];
    InterfacePoint pts[IntersectionCapacity];
    ASSERT_EQ(Segment_Segment_Intersection(a, b, 1e-6, r1, r2, pts), 1);
    EXPECT_DOUBLE_EQ(pts[0].x, 1.0);
    EXPECT_DOUBLE_EQ(r1[0], 0.5);
    EXPECT_DOUBLE_EQ(r2[0], 0.5);
    b.kind = InterfaceKindQuadBezier;
    EXPECT_EQ(CodeOf([&] { Segment_Segment_Intersection(a, b, 1e-6, r1, r2, pts); }), 6);
    b.kind = 9;
    EXPECT_EQ(CodeOf([&] { Segment_Segment_Intersection(a, b, 1e-6, r1, r2, pts); }), 6);
    // A curve collapsed to one point on the circle is degenerate.
    const InterfacePoint dot[4] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
    const InterfacePoint ends[2] = {{1, 0}, {0, 1}};
    double br[6], ar[6];
    InterfacePoint p[6];
    EXPECT_EQ(CodeOf([&] { SolveArcBezier(dot, ends, -0.4142, {0, 0}, 1.0, 1e-6, br, ar, p); }), 4);
    EXPECT_EQ(CodeOf([&] { ArcRatioOfPoint({0, 0}, {1, 0}, {0, 1}, 0.5, 1.0, {0, 0}, 1e-6); }), 4);
}

TEST(IsectCases, SturmRootsTable)
{
    // A double root counts once, and a root on the interval's left end counts too. The constant
    // 1e-9 is below its tolerance and so zero everywhere, which is reported as count 99. The last
    // row carries zero leading coefficients, so its true degree is 3 and not 6; its roots are 0.1,
    // 0.2 and 0.3.
    struct Row {
        std::vector<double> coeffs;  // constant first
        double tol;
        int count;
        std::vector<double> roots;
    } rows[] = {
        {{-0.5, 1}, 1e-9, 1, {0.5}},
        {{0, 1}, 1e-6, 1, {0.0}},
        {{0.25, -1, 1}, 1e-9, 1, {0.5}},  // (t - 0.5)^2
        {{0.21, -1, 1}, 1e-9, 2, {0.3, 0.7}},
        {{3.0}, 1e-6, 0, {}},
        {{1e-9}, 1e-6, 99, {}},
        {{-0.06, 1.1, -6, 10, 0, 0, 0}, 1e-9, 3, {}},  // three simple roots, checked by value
    };
    for (const Row& r : rows) {
        SturmRootFinder f;
        f.tolerance = r.tol;
        std::vector<double> c = r.coeffs;
        f.polynomial = Base_Polynomial(static_cast<int>(c.size()) - 1, c.data());
        f.FindRoots(0.0, 1.0);
        ASSERT_EQ(f.rootCount, r.count);
        // 99 is a marker and not a number of roots, so this row has to leave before the output is
        // sized and copied.
        if (r.count == 99)
            continue;
        std::vector<double> out(static_cast<size_t>(f.rootCount));
        if (f.rootCount > 0)
            f.CopyRoots(out.data());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_LT(std::fabs(f.polynomial.Evaluate(out[i])), 1e-8);
            if (!r.roots.empty()) {
                EXPECT_NEAR(out[i], r.roots[i], 1e-6);
            }
            // Strictly rising roots also rule out that one root is returned twice.
            if (i > 0) {
                EXPECT_LT(out[i - 1], out[i]);
            }
        }
    }
    SturmRootFinder f;
    // The tolerance is wider than the whole interval from 0 to 1, and the search refuses it with
    // code 4.
    f.tolerance = 2.0;
    double c[2] = {-0.5, 1};
    f.polynomial = Base_Polynomial(1, c);
    EXPECT_EQ(CodeOf([&] { f.FindRoots(0.0, 1.0); }), 4);
    SturmRootFinder g;
    // Sign changes cannot be asked for on a finder that was given no polynomial and has not
    // searched.
    EXPECT_EQ(CodeOf([&] { (void)g.SignChanges(0.5); }), 6);
    // A zero tolerance does not step forever past a root on the interval's end.
    SturmRootFinder h;
    h.tolerance = 0.0;
    double d[2] = {0, 1};
    h.polynomial = Base_Polynomial(1, d);
    h.FindRoots(0.0, 1.0);
    EXPECT_EQ(h.rootCount, 1);
}

TEST(IsectCases, BezierLoops)
{
    // In the first loop both parameters satisfy t(1 - t) = 0.1, about 0.113 and 0.887. The curve
    // folded onto a vertical line has no single crossing pair and reports the full range 0 to 1.
    // In the cusp row the derivative vanishes at 0.5, so the curve turns there without crossing
    // itself and the result is 0.
    struct Row {
        InterfacePoint c[4];
        int result;
        double t1, t2;
    } rows[] = {
        {{{0, 0}, {2, 2}, {-1, 2}, {1, 0}}, 1, (1 - std::sqrt(0.6)) / 2, (1 + std::sqrt(0.6)) / 2},
        {{{0, 0}, {2, -2}, {-1, -2}, {1, 0}},
         1,
         (1 - std::sqrt(0.6)) / 2,
         (1 + std::sqrt(0.6)) / 2},  // mirrored loop
        {{{0, 0}, {1, 1}, {2, 1}, {3, 0}}, 0, 0, 0},
        {{{0, 0}, {1, 1}, {1.00005, 1.00005}, {3, 0}}, 0, 0, 0},
        {{{0, 0}, {0, 2}, {0, 1}, {0, 3}}, 1, 0, 1},  // folds back on one vertical line
        {{{0, 0}, {3, 3}, {0, 3}, {3, 0}}, 0, 0, 0},  // a cusp, not a loop
    };
    for (const Row& r : rows) {
        double t1 = -1, t2 = -1;
        ASSERT_EQ(BezierSelfIntersection(r.c, &t1, &t2), r.result);
        // The two parameters are compared only where a loop was found.
        if (r.result != 1)
            continue;
        EXPECT_NEAR(t1, r.t1, 1e-12);
        EXPECT_NEAR(t2, r.t2, 1e-12);
    }
    // Both parameters of the loop name one point.
    const InterfacePoint c[4] = {{0, 0}, {2, 2}, {-1, 2}, {1, 0}};
    double t1 = 0, t2 = 0;
    ASSERT_EQ(BezierSelfIntersection(c, &t1, &t2), 1);
    TempBezier3 curve(c[0], c[1], c[2], c[3]);
    // With t(1 - t) = 0.1 the height is 6 * 0.1 = 0.6, and x is 0.5 by symmetry.
    const InterfacePoint p = curve.EvaluateAtRatio(t1), q = curve.EvaluateAtRatio(t2);
    EXPECT_NEAR(p.x, 0.5, 1e-12);
    EXPECT_NEAR(p.y, 0.6, 1e-12);
    EXPECT_NEAR(q.x, 0.5, 1e-12);
    EXPECT_NEAR(q.y, 0.6, 1e-12);
}

}  // namespace
