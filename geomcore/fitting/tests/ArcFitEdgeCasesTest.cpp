// Edge cases of the arc fitting: the numerics, the engine and the two exports.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "FittingTestUtil.h"
#include "geomcore/fitting/ArcFitNumerics.h"
#include "geomcore/fitting/ArcFitting.h"
#include "geomcore/fitting/FittingRecords.h"
#include "geomcore/fitting/PolyArcFitter.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

using namespace fittest;

// The unique_ptr owns the segment, so raw pointers taken with get() are good only while it is in
// scope.
std::unique_ptr<GeomSegment> Seg(const InterfaceSegment& r)
{
    return std::unique_ptr<GeomSegment>(CreateTempSegment(r));
}

// The last two cases share one right angle and differ only in minLength: at 0.5 the corner counts,
// at 1.0 both lines of length 1 are short and the weight is 0. A length equal to the minimum is
// therefore already short.
TEST(ArcFitNumerics, JunctionWeights)
{
    struct Case {
        const char* name;
        InterfaceSegment a, b;
        // The right angle's value: half of the 90 degree turn is 45 degrees, whose squared sine is
        // 0.5, so the root gives 0.7071 and the added 2 makes 2.7071.
        double minLength, expected;
    } cases[] = {
        {"collinear lines", Line({0, 0}, {1, 0}), Line({1, 0}, {2, 0}), 0.5, 0.0},
        {"right angle", Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}), 0.5, std::sqrt(0.5 + 1e-12) + 2.0},
        {"both short", Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}), 1.0, 0.0},
    };
    for (const Case& c : cases) {
        auto a = Seg(c.a);
        auto b = Seg(c.b);
        const double w = JunctionBreakWeight(a.get(), b.get(), c.minLength, 0.05, 0.02);
        EXPECT_NEAR(w, c.expected, 1e-12) << c.name;
    }
    // The temporaries live until the end of the full expression, so the pointers from get()
    // outlast the call.
    EXPECT_NEAR(JunctionBreakWeight(Seg(Line({0, 0}, {1, 0})).get(), Seg(Line({1, 0}, {1, 1})).get(), 0.5,
                                    0.05, 0.02),
                2.7071, 1e-4);
    EXPECT_EQ(CodeOf([&] { JunctionBreakWeight(nullptr, nullptr, 0, 0.05, 0.02); }), 4);
}

TEST(ArcFitNumerics, CurvatureJumpOfTangentArcsOfRadiusOneAndTwo)
{
    // Radius 1 then radius 2 about centres on one line: curvatures 1 and 0.5, g = 1/3.
    const double b = -std::tan(gfunctest::kPi / 8.0);
    // A bulge is the tangent of a quarter of the swept angle, negative for counter-clockwise: 90
    // degrees gives -tan(22.5 degrees), about -0.4142. Both arcs have the tangent (-1, 0) at (0,
    // 1), so there is no corner and only the curvature differs.
    auto a1 = Seg(Arc({1, 0}, {0, 1}, b));    // centre (0, 0), counter-clockwise
    auto a2 = Seg(Arc({0, 1}, {-2, -1}, b));  // centre (0, -1), radius 2
    ASSERT_NEAR(a2->GetRadius(), 2.0, 1e-12);
    const double L1 = a1->CalculateLength(1e-4), L2 = a2->CalculateLength(1e-4);
    // L1 is pi/2 and L2 is pi, so x is about 1.645 and the weight 1 + 1.645 / 2.645, about 1.622.
    // As x / (1 + x) stays below 1, this weight stays below 2 and so under the right angle's
    // 2.7071.
    const double x = L1 * L2 / 3.0;
    EXPECT_NEAR(JunctionBreakWeight(a1.get(), a2.get(), 0.1, 0.05, 0.02), 1.0 + x / (1.0 + x), 1e-9);
}

TEST(ArcFitNumerics, CirclesAndPeaks)
{
    // Two arcs of the circle of radius 5 about (1, 2).
    const double q = -std::tan(gfunctest::kPi / 12.0);
    auto a1 = Seg(Arc({6, 2}, {1, 7}, q * 0 - std::tan(gfunctest::kPi / 8.0)));
    auto a2 = Seg(Arc({1, 7}, {-4, 2}, -std::tan(gfunctest::kPi / 8.0)));
    GeomSegment* arcs[] = {a1.get(), a2.get()};
    InterfacePoint c;
    double r = 0.0;
    ASSERT_EQ(FitCircleToPieces(arcs, 2, c, r), 0);
    EXPECT_NEAR(c.x, 1.0, 1e-9);
    EXPECT_NEAR(c.y, 2.0, 1e-9);
    EXPECT_NEAR(r, 5.0, 1e-9);
    auto l1 = Seg(Line({0, 0}, {1, 1}));
    auto l2 = Seg(Line({1, 1}, {3, 3}));
    GeomSegment* lines[] = {l1.get(), l2.get()};
    // Pieces on one straight line have no circle; that is an ordinary answer of -1, not an
    // exception.
    EXPECT_EQ(FitCircleToPieces(lines, 2, c, r), -1);
    auto back = Seg(Line({3, 3}, {0, 0}));
    GeomSegment* loop[] = {l1.get(), l2.get(), back.get()};
    // Out and back along one line is answered with 0 but a radius of 0, so the return value alone
    // does not promise a usable circle; a caller has to look at the radius too.
    ASSERT_EQ(FitCircleToPieces(loop, 3, c, r), 0);
    EXPECT_EQ(c.x, 0.0);
    EXPECT_EQ(r, 0.0);
    const InterfacePoint collinear[] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(FitCircleToPoints(collinear, 3, c, r), -1);
    // Too few points is an error of the call and throws, unlike three collinear points, which only
    // give -1.
    EXPECT_EQ(CodeOf([&] { FitCircleToPoints(collinear, 2, c, r); }), 4);
    const InterfacePoint square[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    ASSERT_EQ(FitCircleToPoints(square, 4, c, r), 0);
    EXPECT_NEAR(r, 1.0, 1e-12);
    (void)q;

    const InterfacePoint straight[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    double t[19], rate[19];
    EXPECT_EQ(BezierCurvatureRate(straight).FindPeaks(t, rate), 0);
    // With all four control points equal the curve has no direction at any t, so At answers the
    // fixed value 1e30 instead of a quotient.
    const InterfacePoint still[] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    EXPECT_EQ(BezierCurvatureRate(still).At(0.3), 1e30);

    const CubicBernsteinIntegrals& T = SharedBernsteinIntegrals();
    // The integral over 0..1 of three cubic Bernstein polynomials i, j, k is C(3,i) C(3,j) C(3,k)
    // / (10 C(9,i+j+k)). For 2, 1, 3 that is 3 * 3 * 1 / (10 * 84) = 3/280, and swapping indices
    // must not change it.
    EXPECT_NEAR(T.tripleProducts[2][1][3], 3.0 / 280.0, 1e-15);
    EXPECT_NEAR(T.tripleProducts[1][2][3], 3.0 / 280.0, 1e-15);
    EXPECT_NEAR(T.tripleProducts[0][0][0], 0.1, 1e-15);
    EXPECT_NEAR(T.tripleProducts[1][1][1], 9.0 / 280.0, 1e-15);
    // For pairs the divisor is 7 C(6,i+j): 0, 1 gives 3 / (7 * 6) = 1/14, and 1, 2 gives 9 / (7 *
    // 20) = 9/140.
    EXPECT_NEAR(T.pairProducts[0][1], 1.0 / 14.0, 1e-15);
    EXPECT_NEAR(T.pairProducts[1][2], 9.0 / 140.0, 1e-15);
}

// When code names an exception, kinds stays empty and is not looked at. Kind 0 is a line and kind
// 1 an arc.
struct ChainCase {
    const char* name;
    std::vector<InterfaceSegment> records;
    short closed;
    int code;                // expected AlgoException, -1 for none
    std::vector<int> kinds;  // result kinds when it fits
};

TEST(PolySegmentToPolyArc, EdgeCases)
{
    const double b = -std::tan(gfunctest::kPi / 8.0);
    // The start is 1e-11 off the end before it. Joints must agree more closely than that, however
    // large the fitting tolerance, and the closure of a closed chain is held to the same rule.
    InterfaceSegment gapped = Line({1, 1e-11}, {2, 0});
    const ChainCase cases[] = {
        {"one line", {Line({0, 0}, {5, 1})}, 0, -1, {0}},
        {"one arc", {Arc({1, 0}, {0, 1}, b)}, 0, -1, {1}},
        {"collinear lines", {Line({0, 0}, {1, 1}), Line({1, 1}, {2, 2}), Line({2, 2}, {4, 4})}, 0, -1, {0}},
        {"empty", {}, 0, 4, {}},
        {"gap", {Line({0, 0}, {1, 0}), gapped}, 0, 6, {}},
        {"closure missed", {Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}), Line({1, 1}, {0, 1e-11})}, 1, 6, {}},
        {"closed line alone", {Line({0, 0}, {0, 0})}, 1, 4, {}},
    };
    for (const ChainCase& c : cases) {
        Path in;
        for (const InterfaceSegment& r : c.records)
            in.records.push_back(new InterfaceSegment(r));
        Path out;
        short result = -1;
        EXPECT_EQ(
            CodeOf([&] { result = PolySegmentToPolyArc(in.records, c.closed, out.records, 0.01, 5.0); }),
            c.code)
            << c.name;
        // After an exception nothing was assigned to result, so it still holds -1; what counts is
        // that the output list was left empty.
        if (c.code != -1) {
            EXPECT_TRUE(out.records.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(result, 1);
        ASSERT_EQ(out.records.size(), c.kinds.size()) << c.name;
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(out.records[i]->kind, c.kinds[i]) << c.name;
        // The outer ends must equal the input's under ==; lying within the fitting tolerance of
        // 0.01 is not enough.
        EXPECT_TRUE(out.records.front()->start == c.records.front().start);
        EXPECT_TRUE(out.records.back()->end == c.records.back().end);
        // A lone arc has to come back with its bulge unchanged to the last bit, hence the
        // comparison without a tolerance.
        if (c.kinds == std::vector<int>{1}) {
            EXPECT_EQ(out.records[0]->bulge, b);
        }
    }
}

TEST(PolySegmentToPolyArc, QuadraticInputStaysQuadratic)
{
    InterfaceSegment q;
    q.kind = 2;
    q.start = {0, 0};
    q.control1 = {5, 5};
    q.end = {10, 0};
    Path in{q};
    Path out;
    ASSERT_EQ(PolySegmentToPolyArc(in.records, 0, out.records, 0.001, 5.0), 1);
    // The caller's record keeps its kind, although AddSegment rewrites a quadratic record handed
    // to it directly, as the second half shows.
    EXPECT_EQ(in.records[0]->kind, 2);
    EXPECT_TRUE(Connected(out.records));
    EXPECT_TRUE(out.records.back()->end == q.end);

    // The engine itself rewrites the record it is given, with the ten-digit factors.
    PolyArcFitter engine(0.01, 0);
    InterfaceSegment r = q;
    engine.AddSegment(r, 1, 1);
    EXPECT_EQ(r.kind, 3);
    // The expected values repeat the rounded factors because the comparison is exact: control1.x
    // is 3.3333333335, and writing 2.0 / 3.0 here would miss it.
    EXPECT_EQ(r.control1.x, 0.6666666667 * 5 + 0.3333333333 * 0);
    EXPECT_EQ(r.control2.x, 0.6666666667 * 5 + 0.3333333333 * 10);
}

TEST(PolyArcFitter, MarkingOfRecords)
{
    PolyArcFitter engine(0.01, 0);
    InterfaceSegment a = Line({0, 0}, {1, 0});
    EXPECT_EQ(CodeOf([&] { engine.AddSegment(a, 2, 0); }), 6);  // 2 is not set
    engine.AddSegment(a, 1, 0);
    InterfaceSegment b = Line({1, 0}, {2, 0});
    EXPECT_EQ(CodeOf([&] { engine.AddSegment(b, 1, 0); }), 6);
    InterfaceSegment bad = Line({1, 0}, {2, 0});
    bad.kind = 5;
    EXPECT_EQ(CodeOf([&] { engine.AddSegment(bad, 0, 0); }), 6);
    // The refused records left no trace: b still joins the end of a, and the chain goes on as if
    // they had not been offered.
    engine.AddSegment(b, 0, 1);
    engine.Fit();
    InterfaceSegment out;
    // The preset 7 shows that NextResult writes the bulge for a line as well, so nothing is left
    // over from an earlier use of the record.
    out.bulge = 7.0;
    ASSERT_EQ(engine.NextResult(out), 1);
    EXPECT_EQ(out.kind, 0);
    EXPECT_EQ(out.bulge, 0.0);
    EXPECT_EQ(engine.NextResult(out), 0);
}

TEST(PolyArcFitter, ClosedChainWithoutBreaksRunsHalfAndHalf)
{
    Path in;
    AppendChords(in, SampleCurve([](double u) { return Circle(u); }, 200, true));
    PolyArcFitter engine(0.5, 1);
    for (size_t i = 0; i < in.records.size(); ++i)
        engine.AddSegment(*in.records[i], i == 0 ? 1 : 0, i + 1 == in.records.size() ? 1 : 0);
    engine.Fit();
    ASSERT_EQ(engine.resultCount, 2);
    // Results are appended to chain behind the 200 input segments, so 200 and 201 are the two
    // results. With no break to start from, the loop is cut at segment 0 and at segment 100,
    // halfway round.
    EXPECT_EQ(engine.chain[200]->start, engine.chain[0]->start);
    EXPECT_EQ(engine.chain[200]->end, engine.chain[100]->start);
    EXPECT_EQ(engine.chain[201]->end, engine.chain[0]->start);
}

// A loop of one cubic used to split its span into the same place for ever.
TEST(PolyArcFitter, ClosedChainOfOneSegmentIsFitted)
{
    Path in{Cubic({0, 0}, {10, 10}, {-10, 10}, {0, 0})};
    Path out;
    ASSERT_EQ(PolySegmentToPolyArc(in.records, 1, out.records, 0.01, 5.0), 1);
    // A single line or arc from a point back to itself has a chord of no length and cannot
    // describe the loop, so at least two pieces are needed.
    ASSERT_GT(out.records.size(), 1u);
    EXPECT_TRUE(Connected(out.records));
    EXPECT_TRUE(out.records.front()->start == out.records.back()->end);
    double chordError = 0.0;
    const std::vector<InterfacePoint> dense = DenseResult(out.records, 32, chordError);
    // The bound is the fitting tolerance, plus the error of sampling the result by chords, which
    // DenseResult reports, plus a small margin for sampling the cubic.
    EXPECT_LE(Hausdorff(gfunctest::Sample(*in.records[0], 2000), dense), 0.01 + chordError + 1e-3);
}

TEST(PolySegmentToSingleArc, RecoversTheCircleOrALine)
{
    const double b = -std::tan(gfunctest::kPi / 8.0);
    // Two quarter turns of the circle about (1, 2) with radius 5. Angles add up, bulges do not:
    // each is about -0.414, while the half turn has -tan(45 degrees) = -1.
    Path arcs{Arc({6, 2}, {1, 7}, b), Arc({1, 7}, {-4, 2}, b)};
    InterfaceSegment out;
    PolySegmentToSingleArc(arcs.records, &out);
    EXPECT_EQ(out.kind, 1);
    EXPECT_NEAR(out.bulge, -1.0, 1e-9);  // half a turn, counter-clockwise
    EXPECT_TRUE(out.start == arcs.records.front()->start);
    EXPECT_TRUE(out.end == arcs.records.back()->end);

    Path straight{Line({0, 0}, {1, 2}), Line({1, 2}, {2, 4})};
    InterfaceSegment line;
    // The preset value survives: for a line only the kind tells, and a caller must not read the
    // bulge. NextResult differs here, as it sets the bulge to 0.
    line.bulge = 3.0;
    PolySegmentToSingleArc(straight.records, &line);
    EXPECT_EQ(line.kind, 0);
    EXPECT_EQ(line.bulge, 3.0);

    // No end points to fit through, or ends that coincide: refused, no bulge invented.
    Path empty;
    EXPECT_EQ(CodeOf([&] { PolySegmentToSingleArc(empty.records, &out); }), 6);
    // Two half circles close on (1, 0). A bulge is measured against the chord, which has no length
    // here.
    Path loop{Arc({1, 0}, {-1, 0}, -1.0), Arc({-1, 0}, {1, 0}, -1.0)};
    EXPECT_EQ(CodeOf([&] { PolySegmentToSingleArc(loop.records, &out); }), 4);
    PolyArcFitter engine(0.01, 0);
    InterfaceSegment l = Line({0, 0}, {1, 0});
    engine.AddSegment(l, 1, 1);
    // A last index before the first is an empty range and is refused with the same code as an
    // empty list.
    EXPECT_EQ(CodeOf([&] { engine.FitSingleArc(0, -1, &out); }), 6);
}

// Engines no longer share a table that each destructor deletes.
TEST(PolyArcFitter, TwoEnginesAtOnce)
{
    Path wave;
    for (int i = 0; i < 6; ++i)
        wave.records.push_back(new InterfaceSegment(
            Cubic({i * 10.0, 0}, {i * 10.0 + 3, 6}, {i * 10.0 + 7, -6}, {i * 10.0 + 10, 0})));
    auto load = [&](PolyArcFitter& e) {
        for (size_t i = 0; i < wave.records.size(); ++i) {
            // AddSegment may rewrite the record it gets, so each engine is given a copy and all of
            // them start from the same wave.
            InterfaceSegment r = *wave.records[i];
            e.AddSegment(r, i == 0 ? 1 : 0, 0);
        }
    };
    PolyArcFitter alone(0.01, 0);
    load(alone);
    alone.Fit();
    auto first = std::make_unique<PolyArcFitter>(0.01, 0);
    auto second = std::make_unique<PolyArcFitter>(0.01, 0);
    load(*first);
    load(*second);
    // The order matters: one engine has to be gone before the other fits, so that anything its
    // destructor released would be missed in Fit.
    second.reset();
    EXPECT_EQ(CodeOf([&] { first->Fit(); }), -1);
    ASSERT_EQ(first->resultCount, alone.resultCount);
    for (int i = 0; i < alone.resultCount; ++i) {
        InterfaceSegment a, b;
        alone.NextResult(a);
        first->NextResult(b);
        EXPECT_TRUE(a.end == b.end);
        EXPECT_EQ(a.bulge, b.bulge);
    }
}

InterfaceSegment* FailAfterOne(const InterfaceSegment& r)
{
    // The counter lives on between calls: odd calls allocate, even ones throw. The test needs an
    // even count at its start, so that the first record is made and the second fails.
    static int calls = 0;
    if (++calls % 2 == 0)
        throw std::bad_alloc();
    return new InterfaceSegment(r);
}

// A failed allocation takes back only what this call appended.
TEST(PolySegmentToPolyArc, FailedAllocationKeepsTheCallersRecords)
{
    // The right angle keeps the two lines apart, so two result records are needed and the failure
    // comes with one already appended.
    Path in{Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1})};
    Path out{Line({5, 5}, {6, 6})};
    InterfaceSegment* mine = out.records.front();
    SetResultRecordAllocator(FailAfterOne);
    const short result = PolySegmentToPolyArc(in.records, 0, out.records, 0.01, 5.0);
    // Taken off before the checks, because a failing ASSERT leaves the test at once and the
    // failing allocator would stay set for later tests.
    SetResultRecordAllocator(nullptr);
    // A failed allocation is reported by the return value 0, not by an exception as for a bad
    // chain.
    EXPECT_EQ(result, 0);
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.records.front(), mine);
}

}  // namespace
