// Edge cases of the cubic Bezier fitting: engine, interface and exports.
#include <gtest/gtest.h>

#include <list>
#include <type_traits>
#include <vector>

#include "FittingTestUtil.h"
#include "geomcore/fitting/Bezier3Fitting.h"

namespace {

using namespace fittest;

TEST(Bezier3Fitting, DefaultBreakPoints)
{
    Path closed;
    AppendChords(closed, SampleCurve([](double u) { return Circle(u); }, 400, true));
    Bezier3FittingEngine engine(0.05, 1, 0, 0, -1);
    engine.LoadSource(closed.records);
    engine.Fit(0.0, 0.0, 0);
    ASSERT_GE(engine.BreakPoints().size(), 2u);
    EXPECT_EQ(engine.BreakPoints().front().position, 0.0);
    bool half = false;
    for (const BreakPointRecord& r : engine.BreakPoints())
        half = half || r.position == 200.0;
    EXPECT_TRUE(half);

    Path open;
    AppendChords(open, SampleCurve(Wave, 100, false));
    Bezier3FittingEngine openEngine(0.05, 0, 0, 0, -1);
    openEngine.LoadSource(open.records);
    EXPECT_EQ(CodeOf([&] { openEngine.Fit(0.0, 100.0, 0); }), 4);
}

TEST(Bezier3Fitting, LoadingTable)
{
    // A closed source ends on its first start point even when the record ends elsewhere.
    Path square{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}),
                Line({0, 10}, {0.5, 0.5})};
    Path out;
    ASSERT_EQ(PolySegmentToPolyBezier3(square.records, 1, out.records, 0.01, 20.0, 0), 1);
    EXPECT_TRUE(Connected(out.records));
    EXPECT_TRUE(out.records.back()->end == out.records.front()->start);

    InterfaceSegment q;
    q.kind = 2;
    q.start = {0, 0};
    q.control1 = {3, 6};
    q.end = {6, 0};
    Path quadratic{q};
    Path result;
    ASSERT_EQ(PolySegmentToPolyBezier3(quadratic.records, 0, result.records, 0.01, 20.0, 1), 1);
    EXPECT_EQ(quadratic.records[0]->kind, 3);
    EXPECT_EQ(quadratic.records[0]->control1.y, 0.6666666667 * 6 + 0.3333333333 * 0);
    EXPECT_EQ(quadratic.records[0]->control2.x, 0.6666666667 * 3 + 0.3333333333 * 6);
    EXPECT_TRUE(result.records.front()->start == q.start);
    EXPECT_TRUE(result.records.back()->end == q.end);

    struct Case {
        const char* name;
        std::vector<InterfaceSegment> records;
        int code;
    } cases[] = {
        {"empty", {}, 6},
        {"bad kind", {Line({0, 0}, {1, 0})}, 6},
    };
    cases[1].records[0].kind = 4;
    for (const Case& c : cases) {
        Path in;
        for (const InterfaceSegment& r : c.records)
            in.records.push_back(new InterfaceSegment(r));
        Path o;
        EXPECT_EQ(CodeOf([&] { PolySegmentToPolyBezier3(in.records, 0, o.records, 0.01, 20.0, 0); }), c.code)
            << c.name;
        EXPECT_TRUE(o.records.empty());
    }
}

TEST(Bezier3Fitting, InterfaceRangesAndBreakPoints)
{
    Path source;
    AppendChords(source, SampleCurve(Wave, 300, false));
    Bezier3FittingInterface fit(0.05, 0, 0, 0, 0);
    fit.ProvideSourceToFit(source.records);
    InputBreakPoint first, last;
    first.position = 0.0;
    first.placement = 0;
    first.type = FixedCorner;
    first.point = source.records.front()->start;
    last.position = 300.0;
    last.placement = 2;
    last.type = FixedCorner;
    last.point = source.records.back()->end;
    std::list<InputBreakPoint*> points{&first, &last};
    fit.ProvideBreakPoints(points);
    EXPECT_EQ(CodeOf([&] { fit.PerformFitting(0.0, 150.0, 0); }), 6);
    ASSERT_EQ(fit.PerformFitting(0.0, 300.0, 0), 0);
    Path out;
    fit.GetResults(out.records);
    ASSERT_FALSE(out.records.empty());
    EXPECT_TRUE(Connected(out.records));
    EXPECT_TRUE(out.records.front()->start == first.point);
    EXPECT_TRUE(out.records.back()->end == last.point);
    double chordError = 0.0;
    std::vector<InterfacePoint> pts = SampleCurve(Wave, 300, false);
    EXPECT_LE(Hausdorff(pts, DenseResult(out.records, 32, chordError)), 0.05 + chordError + 1e-9);
    // A type that does not exist.
    InputBreakPoint odd;
    odd.type = 5;
    odd.position = 10.0;
    std::list<InputBreakPoint*> bad{&odd};
    EXPECT_EQ(CodeOf([&] { fit.ProvideBreakPoints(bad); }), 6);
    // One owner per engine: the handle moves, it is not copied.
    static_assert(!std::is_copy_assignable_v<Bezier3FittingInterface>);
    static_assert(!std::is_copy_constructible_v<Bezier3FittingInterface>);
    static_assert(std::is_move_assignable_v<Bezier3FittingInterface>);
    Bezier3FittingInterface other(0.05, 0, 0, 0, 0);
    other = std::move(fit);
    Path again;
    other.GetResults(again.records);
    EXPECT_EQ(again.records.size(), out.records.size());
}

TEST(Bezier3Fitting, SingleCubic)
{
    Path one{Cubic({0, 0}, {2, 5}, {8, 5}, {10, 0})};
    InterfaceSegment r;
    PolySegmentToSingleBezier3(one.records, &r);
    EXPECT_EQ(r.kind, 3);
    EXPECT_TRUE(r.start == one.records[0]->start);
    EXPECT_TRUE(r.end == one.records[0]->end);
    EXPECT_NEAR(EvaluateAtRatio(r, 0.5).y, 3.75, 0.1);

    // A straight chain at constant speed is its own cubic: control points at the thirds.
    Path straight{Line({0, 0}, {3, 1}), Line({3, 1}, {6, 2}), Line({6, 2}, {9, 3})};
    InterfaceSegment line;
    PolySegmentToSingleBezier3(straight.records, &line);
    EXPECT_EQ(line.kind, 3);
    EXPECT_NEAR(VectorLength(line.control1 - InterfacePoint{3, 1}), 0.0, 1e-9);
    EXPECT_NEAR(VectorLength(line.control2 - InterfacePoint{6, 2}), 0.0, 1e-9);
}

// A span of thirteen segments shorter than six tolerances that no trial cubic holds:
// the quick check's samples (ends of segments 2, 4, 5, 7, 8 and 10) sit on repeated
// points joined by long jumps back and forth, so the cubic through the span's ends
// misses one by more than 1.5 tolerances. The span is too short to take a break
// point, so it stays one cubic instead of being split for ever.
TEST(Bezier3Fitting, ShortSpanThatFailsTheQuickCheckStaysWhole)
{
    const std::vector<InterfacePoint> pts = {{17, 25}, {17, 25}, {42, 28},   {90, 33},   {90, 33},
                                             {90, 33}, {89, 33}, {-18, -40}, {-33, -50}, {86, 56},
                                             {86, 56}, {86, 56}, {17, 59},   {17, 59}};
    Path source;
    AppendChords(source, pts);
    double length = 0.0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        length += VectorLength(pts[i + 1] - pts[i]);
    const double tolerance = length / 5.95;
    Path out;
    // No junction is a corner at 180 degrees: the one span runs from end to end.
    ASSERT_EQ(PolySegmentToPolyBezier3(source.records, 0, out.records, tolerance, 180.0, 1), 1);
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.records[0]->kind, 3);
    EXPECT_TRUE(out.records[0]->start == pts.front());
    EXPECT_TRUE(out.records[0]->end == pts.back());
}

InputBreakPoint Corner(int type, int placement, double position, InterfacePoint point)
{
    InputBreakPoint b = BreakPoint(type, placement, position);
    b.point = point;
    return b;
}

// A range may start or end at an inner corner: the corner's derivative on the side
// outside the range belongs to no span of it and keeps its value, so fitting the
// chain range by range gives the same spans as each range alone.
TEST(Bezier3Fitting, RangesFromCornerToCorner)
{
    const std::vector<InterfacePoint> pts = SampleCurve(Wave, 300, false);
    for (int middleType : {FixedCorner, FreeCorner}) {
        Path source;
        AppendChords(source, pts);
        Bezier3FittingInterface fit(0.05, 0, 0, 0, 0);
        fit.ProvideSourceToFit(source.records);
        InputBreakPoint a = Corner(FixedCorner, 0, 0.0, pts.front());
        InputBreakPoint b = Corner(middleType, 1, 100.0, pts[100]);
        InputBreakPoint c = Corner(FixedCorner, 2, 300.0, pts.back());
        std::list<InputBreakPoint*> points{&a, &b, &c};
        fit.ProvideBreakPoints(points);
        EXPECT_EQ(CodeOf([&] { fit.PerformFitting(100.0, 300.0, 0); }), -1) << middleType;
        Path second;
        fit.GetResults(second.records);
        EXPECT_EQ(CodeOf([&] { fit.PerformFitting(0.0, 100.0, 0); }), -1) << middleType;
        Path both;
        fit.GetResults(both.records);
        if (middleType != FixedCorner)
            continue;
        // The corner's point is given: the first range leaves the second's spans alone.
        ASSERT_GT(both.records.size(), second.records.size());
        const size_t skip = both.records.size() - (second.records.size() - 1);
        for (size_t k = 1; k < second.records.size(); ++k) {
            EXPECT_TRUE(second.records[k]->control1 == both.records[skip + k - 1]->control1) << k;
            EXPECT_TRUE(second.records[k]->control2 == both.records[skip + k - 1]->control2) << k;
        }
        EXPECT_TRUE(Connected(both.records));
        double chordError = 0.0;
        EXPECT_LE(Hausdorff(pts, DenseResult(both.records, 32, chordError)), 0.05 + chordError + 1e-9);
    }
}

// A corner whose values are all given starts a range with no variable of its own
// (a short source, so that no break point is added before the first solve).
TEST(Bezier3Fitting, RangeFromAGivenCorner)
{
    const std::vector<InterfacePoint> pts = SampleCurve(Wave, 10, false);
    Path source;
    AppendChords(source, pts);
    Bezier3FittingInterface fit(0.05, 0, 0, 0, 0);
    fit.ProvideSourceToFit(source.records);
    InputBreakPoint a = Corner(AllGiven, 0, 0.0, pts.front());
    a.derivativeOut = pts[1] - pts[0];
    a.derivativeOut = (1.0 / VectorLength(a.derivativeOut)) * a.derivativeOut;
    InputBreakPoint c = Corner(FixedCorner, 2, 10.0, pts.back());
    std::list<InputBreakPoint*> points{&a, &c};
    fit.ProvideBreakPoints(points);
    ASSERT_EQ(CodeOf([&] { fit.PerformFitting(0.0, 10.0, 0); }), -1);
    Path out;
    fit.GetResults(out.records);
    ASSERT_FALSE(out.records.empty());
    EXPECT_TRUE(out.records.front()->start == pts.front());
    double chordError = 0.0;
    EXPECT_LE(Hausdorff(pts, DenseResult(out.records, 32, chordError)), 0.05 + chordError + 1e-9);
}

// A corner margin that leaves a span without data gives its derivatives no equation:
// the singular system is refused, nothing is stored as a fit.
TEST(Bezier3Fitting, SingularSystemIsRefused)
{
    for (int segments : {2, 3}) {
        Path source;
        for (int k = 0; k < segments; ++k)
            source.records.push_back(new InterfaceSegment(Line({10.0 * k, 0}, {10.0 * k + 10.0, 0})));
        Bezier3FittingInterface fit(0.05, 0, 0, 0, 1);
        fit.ProvideSourceToFit(source.records);
        InputBreakPoint a = Corner(FixedCorner, 0, 0.0, {0, 0});
        InputBreakPoint c = Corner(FixedCorner, 2, segments, {10.0 * segments, 0});
        std::list<InputBreakPoint*> points{&a, &c};
        fit.ProvideBreakPoints(points);
        // One segment away from each corner leaves nothing of two, the middle one of three.
        EXPECT_EQ(CodeOf([&] { fit.PerformFitting(0.0, segments, 0); }), segments == 2 ? 4 : -1) << segments;
    }
}

}  // namespace

// The pieces inside the corner margin are left out at both corner ends, as the margin
// narrows the Gram matrix at both: a straight source then fits exactly in one span.
TEST(Bezier3Fitting, CornerMarginLeavesBothEndsOut)
{
    struct Case {
        int segments;
        short margin;
    } cases[] = {{12, 1}, {12, 3}, {7, 2}, {30, 5}, {5, 1}};
    for (const Case& c : cases) {
        const double length = 10.0 * c.segments;
        Path source;
        for (int k = 0; k < c.segments; ++k)
            source.records.push_back(new InterfaceSegment(Line({10.0 * k, 0}, {10.0 * k + 10.0, 0})));
        Bezier3FittingInterface fit(0.05, 0, 0, 0, c.margin);
        fit.ProvideSourceToFit(source.records);
        InputBreakPoint a = Corner(FixedCorner, 0, 0.0, {0, 0});
        InputBreakPoint e = Corner(FixedCorner, 2, c.segments, {length, 0});
        std::list<InputBreakPoint*> points{&a, &e};
        fit.ProvideBreakPoints(points);
        ASSERT_EQ(CodeOf([&] { fit.PerformFitting(0.0, c.segments, 0); }), -1) << c.segments;
        Path out;
        fit.GetResults(out.records);
        ASSERT_EQ(out.records.size(), 1u) << c.segments << " segments, margin " << c.margin;
        EXPECT_NEAR(out.records[0]->control1.x, length / 3.0, 1e-6) << c.segments;
        EXPECT_NEAR(out.records[0]->control2.x, 2.0 * length / 3.0, 1e-6) << c.segments;
        EXPECT_NEAR(out.records[0]->control1.y, 0.0, 1e-9);
        EXPECT_NEAR(out.records[0]->control2.y, 0.0, 1e-9);
    }
}

// The discrete data term has no right-hand side; with a corner margin its Gram refuses
// the input first.
TEST(Bezier3Fitting, DiscreteFitFails)
{
    for (short margin : {0, 1}) {
        const std::vector<InterfacePoint> pts = SampleCurve(Wave, 60, false);
        Path source;
        AppendChords(source, pts);
        Bezier3FittingInterface fit(0.05, 0, 1, 0, margin);
        fit.ProvideSourceToFit(source.records);
        InputBreakPoint a = Corner(FixedCorner, 0, 0.0, pts.front());
        InputBreakPoint e = Corner(FixedCorner, 2, 60.0, pts.back());
        std::list<InputBreakPoint*> points{&a, &e};
        fit.ProvideBreakPoints(points);
        EXPECT_EQ(CodeOf([&] { fit.PerformFitting(0.0, 60.0, 0); }), margin > 0 ? 6 : 4) << margin;
    }
}
