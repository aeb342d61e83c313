// Stepping along a loaded contour, the nearest position to a point, walking lengths.
#include <gtest/gtest.h>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/ContourWalk.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

using namespace gfunctest;

namespace {

struct Contour {
    PointDeque points;
    GeomContour contour{1};
    explicit Contour(const Path& path, short closed)
    {
        BuildGeomContour(path.records, closed, contour.segments, &points, nullptr, -1, 1);
    }
    std::deque<GeomSegment*>& Segs() { return contour.segments; }
};

}  // namespace

TEST(GfuncContourWalk, WalkTable)
{
    Path twoLines{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})};
    Contour c(twoLines, 0);
    struct Case {
        bool cyclic;
        double distance;
        int result;
        int index;
        double ratio;
    } cases[] = {
        {false, 7, 0, 1, 0.2},  {false, -7, -1, 0, 0.5},  // ran off the start: entry ratio kept
        {true, -7, 0, 1, 0.8},  {false, 0, 0, 0, 0.5},    // zero counts as backwards and stays
        {false, 5, 0, 0, 1.0},  {false, 15.5, -1, 1, 0.5}, {true, 35, 0, 1, 1.0},  // more than a lap
        {false, -5, 0, 0, 0.0},
    };
    for (const Case& k : cases) {
        ContourPosition pos;
        pos.index = 0;
        pos.ratio = 0.5;
        pos.point = {5, 0};
        EXPECT_EQ(WalkContour(c.Segs(), k.cyclic, pos, k.distance), k.result) << k.distance;
        EXPECT_EQ(pos.index, k.index) << k.distance;
        EXPECT_NEAR(pos.ratio, k.ratio, 1e-12) << k.distance;
        if (k.result == 0) {
            const InterfacePoint p = c.Segs()[pos.index]->EvaluateAtRatio(pos.ratio);
            EXPECT_NEAR(pos.point.x, p.x, 1e-12);
            EXPECT_NEAR(pos.point.y, p.y, 1e-12);
        }
    }
    ContourPosition bad;
    bad.index = 2;
    EXPECT_EQ(CodeOf([&] { WalkContour(c.Segs(), false, bad, 1); }), 6);
    // A cyclic walk over a contour without length gives up instead of circling forever.
    Path dots{Line({1, 1}, {1, 1}), Line({1, 1}, {1, 1})};
    Contour zero(dots, 1);
    ContourPosition pos;
    EXPECT_EQ(WalkContour(zero.Segs(), true, pos, 1.0), -1);
    EXPECT_EQ(CodeOf([&] { WalkContour(c.Segs(), true, pos, std::nan("")); }), 6);
    // Many laps end where the remainder ends.
    ContourPosition far;
    far.ratio = 0.5;
    EXPECT_EQ(WalkContour(c.Segs(), true, far, 1e15 + 7), 0);
    EXPECT_EQ(far.index, 1);
    EXPECT_NEAR(far.ratio, 0.2, 1e-3);
}

TEST(GfuncContourWalk, WalkAroundArcs)
{
    // A full circle of two half circles: a quarter of the way is a quarter turn.
    Path circle{Arc({1, 0}, {-1, 0}, -1.0), Arc({-1, 0}, {1, 0}, -1.0)};
    Contour c(circle, 1);
    ContourPosition pos;
    pos.point = {1, 0};
    EXPECT_EQ(WalkContour(c.Segs(), true, pos, GeomPi / 2 + 2 * GeomPi), 0);
    EXPECT_EQ(pos.index, 0);
    EXPECT_NEAR(pos.point.x, 0.0, 1e-12);
    EXPECT_NEAR(pos.point.y, 1.0, 1e-12);
    EXPECT_EQ(WalkContour(c.Segs(), true, pos, -GeomPi), 0);
    EXPECT_EQ(pos.index, 1);
    EXPECT_NEAR(pos.point.y, -1.0, 1e-12);
}

TEST(GfuncContourWalk, NearestAndStepping)
{
    Path square{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}),
                Line({0, 10}, {0, 0})};
    Contour c(square, 1);
    ContourPosition pos;
    pos.point = {12, 4};
    EXPECT_NEAR(NearestOnContour(c.Segs(), pos, 0.001), 2.0, 1e-12);
    EXPECT_EQ(pos.index, 1);
    EXPECT_NEAR(pos.ratio, 0.4, 1e-12);
    pos.point = {3, 0};  // on the first segment: found there
    pos.index = 3;
    EXPECT_EQ(NearestOnContour(c.Segs(), pos, 0.001), 0.0);
    EXPECT_EQ(pos.index, 0);
    pos.point = {0, 0};  // a tie between the first and the last: the earlier wins
    NearestOnContour(c.Segs(), pos, 0.0);
    EXPECT_EQ(pos.index, 0);
    std::deque<GeomSegment*> none;
    ContourPosition untouched;
    untouched.index = 7;
    EXPECT_EQ(NearestOnContour(none, untouched, 0.1), 1e10);
    EXPECT_EQ(untouched.index, 7);

    auto it = c.Segs().begin();
    EXPECT_FALSE(StepBackward(it, c.Segs(), 0));
    EXPECT_EQ(it, c.Segs().begin());
    EXPECT_TRUE(StepBackward(it, c.Segs(), 1));
    EXPECT_EQ(*it, c.Segs().back());
    EXPECT_FALSE(StepForward(it, c.Segs(), 0));
    EXPECT_EQ(it, c.Segs().end());
    it = c.Segs().end() - 1;
    EXPECT_TRUE(StepForward(it, c.Segs(), 1));
    EXPECT_EQ(it, c.Segs().begin());
    EXPECT_TRUE(StepForward(it, c.Segs(), 0));
    EXPECT_EQ(*it, c.Segs()[1]);
    auto e = none.begin();
    EXPECT_FALSE(StepForward(e, none, 1));
    EXPECT_FALSE(StepBackward(e, none, 1));
}
