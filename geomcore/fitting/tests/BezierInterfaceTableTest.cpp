// The Bezier fitting handle's refusals as one table, the noise allowance, and the
// short end derivative of the results.
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "FittingTestUtil.h"
#include "geomcore/fitting/Bezier3Fitting.h"

namespace {

using namespace fittest;

// Unit chords along the x axis from 0 to n, with the given heights at some vertices.
void Straight(Path& p, int n, const std::vector<std::pair<int, double>>& bumps)
{
    std::vector<InterfacePoint> pts;
    for (int i = 0; i <= n; ++i)
        pts.push_back({static_cast<double>(i), 0.0});
    for (const auto& [k, h] : bumps)
        pts[static_cast<size_t>(k)].y = h;
    AppendChords(p, pts);
}

TEST(Bezier3FittingInterface, EdgeCases)
{
    const InputBreakPoint first = BreakPoint(FixedCorner, 0, 0.0), last = BreakPoint(FixedCorner, 2, 20.0);
    const InputBreakPoint lineFirst = BreakPoint(FixedCorner, 0, 0.0, 0, 1),
                          lineLast = BreakPoint(FixedCorner, 2, 20.0, 1, 0);
    const InputBreakPoint smooth5 = BreakPoint(FreeSmooth, 1, 5.0), smooth6 = BreakPoint(FreeSmooth, 1, 6.0);
    // Inner points with a line span before them.
    const InputBreakPoint freeLine = BreakPoint(FreeCorner, 1, 10.0, 1, 0);
    const InputBreakPoint fixedLine = BreakPoint(FixedCorner, 1, 10.0, 1, 0);
    const InputBreakPoint freeFirst = BreakPoint(FreeCorner, 0, 0.0, 0, 1),
                          freeLast = BreakPoint(FreeCorner, 2, 20.0, 1, 0);
    struct Case {
        const char* name;
        std::vector<InputBreakPoint> points;
        double from, to;
        short discrete;
        int provideCode, fitCode;  // -1: none
        double gap = 0.0;          // the length of the chord from 5 to 6
    } cases[] = {
        {"one break point", {first}, 0.0, 0.0, 0, -1, 4},
        {"open source, equal positions", {first, last}, 0.0, 0.0, 0, -1, 6},
        {"position of no break point", {first, last}, 0.0, 10.0, 0, -1, 6},
        {"range backwards", {first, last}, 20.0, 0.0, 0, -1, 6},
        {"position beyond the source", {first, BreakPoint(FixedCorner, 2, 21.5)}, 0.0, 21.5, 0, 6, -1},
        {"unknown type", {BreakPoint(5, 1, 3.0)}, 0.0, 0.0, 0, 6, -1},
        {"line flag on a smooth point", {BreakPoint(FreeSmooth, 1, 3.0, 1, 0)}, 0.0, 0.0, 0, 6, -1},
        {"corner placement 3", {BreakPoint(FreeCorner, 3, 3.0)}, 0.0, 0.0, 0, 4, -1},
        {"line after the last point", {BreakPoint(FreeCorner, 2, 20.0, 1, 1)}, 0.0, 0.0, 0, 4, -1},
        {"line flag on one end only", {first, freeLine, last}, 0.0, 20.0, 0, -1, 4},
        {"line between fixed corners", {lineFirst, fixedLine, last}, 0.0, 20.0, 0, -1, 4},
        {"discrete data term", {first, last}, 0.0, 20.0, 1, -1, 4},
        {"span of no length", {first, smooth5, smooth6, last}, 0.0, 20.0, 0, -1, 4},
        {"span shorter than 1e-12", {first, smooth5, smooth6, last}, 0.0, 20.0, 0, -1, 3, 5e-13},
        // Nothing is free: the line between the two given points.
        {"line between two given points", {lineFirst, lineLast}, 0.0, 20.0, 0, -1, -1},
        {"line span of free ends", {freeFirst, freeLast}, 0.0, 20.0, 0, -1, -1},
    };
    for (Case& c : cases) {
        // Twenty chords along the x axis, of length 1 but the one from 5 to 6.
        std::vector<InterfacePoint> pts;
        for (int i = 0; i <= 20; ++i)
            pts.push_back({i <= 5 ? i : i - 1.0 + c.gap, 0.0});
        Path source;
        AppendChords(source, pts);
        Bezier3FittingInterface fit(0.05, 0, c.discrete, 0, 0);
        fit.ProvideSourceToFit(source.records);
        std::list<InputBreakPoint*> list;
        for (InputBreakPoint& b : c.points) {
            b.point = pts[static_cast<size_t>(b.position)];
            list.push_back(&b);
        }
        ASSERT_EQ(CodeOf([&] { fit.ProvideBreakPoints(list); }), c.provideCode) << c.name;
        if (c.provideCode != -1)
            continue;
        EXPECT_EQ(CodeOf([&] { fit.PerformFitting(c.from, c.to, 0); }), c.fitCode) << c.name;
        if (c.fitCode != -1)
            continue;
        Path out;
        fit.GetResults(out.records);
        ASSERT_EQ(out.records.size(), 1u) << c.name;
        EXPECT_EQ(out.records[0]->kind, 0) << c.name;
        EXPECT_NEAR(VectorLength(out.records[0]->start - pts.front()), 0.0, 1e-9) << c.name;
        EXPECT_NEAR(VectorLength(out.records[0]->end - pts.back()), 0.0, 1e-9) << c.name;
    }
}

// The number of cubics fitted to a straight run with bumps, with the given allowance.
size_t CubicsWithNoise(const std::vector<std::pair<int, double>>& bumps, double noise)
{
    Path source;
    Straight(source, 100, bumps);
    Bezier3FittingInterface fit(0.05, 0, 0, 0, 0);
    fit.SetNoiseSuppression(noise);
    fit.ProvideSourceToFit(source.records);
    InputBreakPoint a = BreakPoint(FixedCorner, 0, 0.0), b = BreakPoint(FixedCorner, 2, 100.0);
    b.point = {100.0, 0.0};
    std::list<InputBreakPoint*> list{&a, &b};
    fit.ProvideBreakPoints(list);
    fit.PerformFitting(0.0, 100.0, 0);
    Path out;
    fit.GetResults(out.records);
    return out.records.size();
}

TEST(Bezier3FittingInterface, NoiseAllowance)
{
    const std::vector<std::pair<int, double>> one = {{50, 0.08}}, two = {{50, 0.08}, {51, 0.08}};
    // One segment that misses the tolerance by less than the allowance is kept.
    EXPECT_EQ(CubicsWithNoise(one, 0.2), 1u);
    // Two in a row are not; and an allowance not above the tolerance is no allowance.
    EXPECT_GT(CubicsWithNoise(two, 0.2), 1u);
    EXPECT_GT(CubicsWithNoise(one, 0.05), 1u);
    EXPECT_EQ(CubicsWithNoise(one, 0.05), CubicsWithNoise(one, -1.0));
}

// A given outgoing derivative shorter than 0.2 at an open source's start puts the
// first control point that far from the start, towards the second control point.
TEST(Bezier3FittingInterface, ShortStartDerivative)
{
    Path source;
    AppendChords(source, SampleCurve(Wave, 10, false));
    const InterfacePoint start = source.records.front()->start;
    Bezier3FittingInterface fit(0.05, 0, 0, 0, 0);
    fit.ProvideSourceToFit(source.records);
    InputBreakPoint a = BreakPoint(AllGiven, 0, 0.0), b = BreakPoint(FixedCorner, 2, 10.0);
    a.point = start;
    a.derivativeOut = {0.06, 0.08};
    b.point = source.records.back()->end;
    std::list<InputBreakPoint*> list{&a, &b};
    fit.ProvideBreakPoints(list);
    fit.PerformFitting(0.0, 10.0, 0);
    Path out;
    fit.GetResults(out.records);
    ASSERT_FALSE(out.records.empty());
    const InterfaceSegment& first = *out.records.front();
    ASSERT_EQ(first.kind, 3);
    EXPECT_NEAR(VectorLength(first.control1 - start), 0.1, 1e-12);
    EXPECT_NEAR(Cross(first.control1 - start, first.control2 - start), 0.0, 1e-9);
    EXPECT_GT(Dot(first.control1 - start, first.control2 - start), 0.0);
}

}  // namespace
