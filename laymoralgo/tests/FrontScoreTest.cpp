// The front staircase, world scores, length queries, placement checks and clearances.
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NFront.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NWorld.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

namespace {

using laymortest::Rect;
using ScoreWorld = laymortest::TestWorld;

void ExpectSteps(const NFront& f, const std::vector<NFront::Step>& want)
{
    ASSERT_EQ(f.GetStepCount(), static_cast<int>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(f.GetStep(static_cast<int>(i)).x, want[i].x) << i;
        EXPECT_DOUBLE_EQ(f.GetStep(static_cast<int>(i)).y0, want[i].y0) << i;
        EXPECT_DOUBLE_EQ(f.GetStep(static_cast<int>(i)).y1, want[i].y1) << i;
    }
}

}  // namespace

TEST(Front, AddRectBuildsSteps)
{
    NFront f(NBox(0, 0, 100, 50));
    ExpectSteps(f, {{0, 0, 50}});
    EXPECT_EQ(f.AreaUpTo(-1e9), 0);
    f.AddRect(NBox(0, 10, 20, 20), 150);
    ExpectSteps(f, {{0, 0, 10}, {20, 10, 20}, {0, 20, 50}});
    EXPECT_DOUBLE_EQ(f.AreaUpTo(-1e9), 200);
    EXPECT_DOUBLE_EQ(f.GetPieceArea(), 150);
    EXPECT_DOUBLE_EQ(f.Efficiency(), 0.75);
    f.AddRect(NBox(10, 0, 300, 10), 0);  // beyond the frame: raised to its end only
    ExpectSteps(f, {{100, 0, 10}, {20, 10, 20}, {0, 20, 50}});
    EXPECT_EQ(f.GetRectCount(), 2);
    EXPECT_DOUBLE_EQ(f.GetWidthSum(), 20 + 290);

    // A sliver thinner than 0.001 between higher steps is raised and merged.
    NFront s(NBox(0, 0, 100, 50));
    s.AddRect(NBox(0, 0, 30, 20), 0);
    s.AddRect(NBox(0, 20.0005, 40, 50), 0);
    ExpectSteps(s, {{30, 0, 20.0005}, {40, 20.0005, 50}});
    // Steps whose x differ by less than 0.001 become one.
    NFront t(NBox(0, 0, 100, 50));
    t.AddRect(NBox(0, 0, 30, 20), 0);
    t.AddRect(NBox(0, 20, 30.0005, 50), 0);
    EXPECT_EQ(t.GetStepCount(), 1);
    EXPECT_EQ(NFront(NBox(0, 0, 10, 10)).Efficiency(), 0);
}

TEST(Front, StepQueries)
{
    NFront f(NBox(0, 0, 100, 50));
    EXPECT_EQ(f.NeighbourX(0), 0);  // the only step: its own x
    EXPECT_EQ(f.LevelWaste(5, 5), 0);
    f.AddRect(NBox(0, 0, 30, 10), 0);
    f.AddRect(NBox(0, 10, 10, 30), 0);
    f.AddRect(NBox(0, 30, 20, 50), 0);
    ExpectSteps(f, {{30, 0, 10}, {10, 10, 30}, {20, 30, 50}});
    EXPECT_EQ(f.NeighbourX(1), 20);
    EXPECT_EQ(f.NextStepUp(-1), 1);
    EXPECT_EQ(f.NextStepUp(1), 2);
    EXPECT_EQ(f.NextStepUp(0), -1);
    EXPECT_EQ(f.LowestStep(), 1);  // 10 + 5 below 30 + 0 and 20 + 15
    EXPECT_EQ(f.HighestStep(), 0);
    EXPECT_EQ(f.MaxX(), 30);
    EXPECT_EQ(f.MinX(), 10);
    EXPECT_EQ(f.TotalRise(true), 20);
    EXPECT_EQ(f.TotalRise(false), 10);
    EXPECT_EQ(f.EdgeLength(0), 30 + 20 + 10 + 20);
    EXPECT_DOUBLE_EQ(f.FrontArea(15), 300 + 15 * 20 + 400);
    const NBox pocket = f.PocketRect(1);
    EXPECT_EQ(pocket.minx, 10);
    EXPECT_EQ(pocket.maxx, 20);
    // Both pockets measure 200; the first pair wins: 20 deep and 10 high (400), then the
    // merged step against the top one, 10 deep and 30 high (600).
    EXPECT_DOUBLE_EQ(f.LevelWaste(100, 100), 400 + 600);
    EXPECT_DOUBLE_EQ(f.LevelWaste(5, 5), (5 * 10 + 5 * 20) + (5 * 30 + 5 * 10));
    f.ClosePocket(1);
    ExpectSteps(f, {{30, 0, 10}, {20, 10, 50}});

    // A rectangle whose top meets the step down at y 10 and whose right edge lies on
    // the front.
    bool top, bottom, right;
    f.TouchFlags(NBox(0, 0, 30, 10), top, bottom, right);
    EXPECT_TRUE(top);
    EXPECT_FALSE(bottom);
    EXPECT_TRUE(right);
    NFront up(NBox(0, 0, 100, 50));
    up.AddRect(NBox(0, 0, 10, 10), 0);
    up.AddRect(NBox(0, 10, 30, 50), 0);
    up.TouchFlags(NBox(0, 10, 30, 50), top, bottom, right);
    EXPECT_FALSE(top);
    EXPECT_TRUE(bottom);
    EXPECT_TRUE(right);
    EXPECT_TRUE(f.Collides(NBox(5, 5, 8, 8)));
    EXPECT_FALSE(f.Collides(NBox(31, 0, 40, 10)));
    EXPECT_TRUE(f.Collides(NBox(90, 0, 101, 10)));  // not within the frame
}

TEST(Front, StepCountStaysBounded)
{
    NFront f(NBox(0, 0, 1000, 1000));
    for (int i = 0; i < 400; ++i)
        f.AddRect(NBox(0, 2.5 * i, 1 + (i % 2) * 10, 2.5 * i + 1), 0);
    EXPECT_LE(f.GetStepCount(), NFront::kMaxSteps - 1);
}

TEST(Scores, RandomAndAverages)
{
    EngineSeed(1);
    EXPECT_DOUBLE_EQ(RandomFraction(), 41 / 32767.0);
    ScoreWorld s(100, 50);
    UpdatePieceAverages(s.w);
    EXPECT_EQ(GetMeanLength(), 1.0);
    EXPECT_EQ(GetMeanCross(), 1.0);
    s.Comp(10, 4, 2);
    s.Comp(5, 5, 1);
    UpdatePieceAverages(s.w);
    EXPECT_DOUBLE_EQ(GetMeanArea(), (80 + 25) / 3.0);
    EXPECT_DOUBLE_EQ(GetMeanLength(), 105 / 13.0);
    EXPECT_DOUBLE_EQ(GetMeanCross(), 105 / 25.0);
}

TEST(Scores, LengthQueries)
{
    ScoreWorld s(100, 50);
    s.Comp(10, 4, 2)->rotations = 4;
    s.Comp(6, 3, 1);
    s.Comp(30, 30, 0);  // nothing left to place
    EXPECT_EQ(LongestFitting(s.w, 0, 0), 10);
    EXPECT_EQ(LongestFitting(s.w, 8, 0), 6);
    EXPECT_EQ(LongestFitting(s.w, 0, 3.5), 6);  // 10 by 4 is too wide across both ways
    EXPECT_EQ(ShortestCrossFitting(s.w, 0, 0), 3);
    EXPECT_EQ(ShortestCrossFitting(s.w, 2, 0), 99999);
    const NComp* a = s.w.GetComp(0);
    const NComp* b = s.w.GetComp(1);
    const double wa = 10 * a->priority1, ta = 4 * a->priority1, wb = 6 * b->priority1;
    EXPECT_DOUBLE_EQ(FittingLengthSum(s.w, 0, 0, -1), wa * wa * 2 + ta * ta * 2 + wb * wb);
    EXPECT_EQ(FittingLengthSum(s.w, 0, 0, 1), 10);  // the first fitting length passes 1
    for (int k = 0; k < 50; ++k) {
        const double r = RandomFittingLength(s.w, 0, 0);
        EXPECT_TRUE(r == 10 || r == 4 || r == 6) << r;
    }
}

TEST(Scores, WorldScoreOfACompleteMarker)
{
    ScoreWorld s(200, 150);
    NComp* c = s.Comp(60, 150, 2);
    s.Place(c, 0, 0);
    s.Place(c, 60, 0);
    NFront anyFront(NBox(0, 0, 200, 150));
    EXPECT_DOUBLE_EQ(WorldScore(s.w, anyFront, true), -18000);
    EXPECT_DOUBLE_EQ(FrontScore(s.w, false), -18000);
}

TEST(Scores, PartialMarkersScoreWorseWithWaste)
{
    ScoreWorld s(200, 50);
    NComp* c = s.Comp(10, 25, 8);
    s.Place(c, 0, 0);
    s.Place(c, 0, 25);
    const double tight = FrontScore(s.w, false);
    s.Place(c, 10, 0);
    s.Place(c, 30, 25);  // a hole left behind it
    const double ragged = ScoreOfFirst(s.w, 4);
    EXPECT_EQ(s.w.GetNofInsts(), 4);
    EXPECT_LT(FrontScore(s.w, false), tight);
    EXPECT_DOUBLE_EQ(ragged, FrontScore(s.w, true));
    EXPECT_LT(ScoreOfFirst(s.w, 2) - 200 * 50, 0);
    EXPECT_EQ(MaxLeftEdge(s.w), 30);
}

TEST(Scores, Depths)
{
    NFront f(NBox(0, 0, 100, 50));
    f.AddRect(NBox(0, 0, 30, 10), 0);
    f.AddRect(NBox(0, 10, 10, 30), 0);
    f.AddRect(NBox(0, 30, 20, 50), 0);
    EXPECT_EQ(DepthBelow(f, 0), 100 - 30);
    EXPECT_EQ(DepthBelow(f, 1), 20);
    EXPECT_EQ(DepthAbove(f, 1), 10);
    EXPECT_EQ(DepthAbove(f, 2), 100 - 20);
}

TEST(Scores, PlacementChecks)
{
    ScoreWorld s(100, 50);
    NComp* c = s.Comp(10, 10, 5);
    s.Place(c, 0, 0);
    NInst probe(c);
    probe.PlaceAt(NPos(5, 5), 0, 0);
    EXPECT_FALSE(IsPlaceFree(s.w, probe));
    probe.PlaceAt(NPos(10, 0), 0, 0);
    EXPECT_TRUE(IsPlaceFree(s.w, probe));  // touching is free
    probe.PlaceAt(NPos(95, 0), 0, 0);
    EXPECT_FALSE(IsPlaceFree(s.w, probe));  // beyond the bounds
    probe.PlaceAt(NPos(20, 0), 0, 0);
    EXPECT_TRUE(CanPlaceAt(s.w, probe, probe.GetPlacedBox()));
    EXPECT_TRUE(CanPlaceBeside(s.w, NSegment(10, 0, 10, 50), true, probe.GetPlacedBox(), probe));
    probe.PlaceAt(NPos(20, 45), 0, 0);
    EXPECT_FALSE(CanPlaceBeside(s.w, NSegment(10, 0, 10, 50), true, probe.GetPlacedBox(), probe));

    // An L-shaped marker: a piece in the notch's box but outside the L is refused.
    NWorld l;
    const NPos pts[] = {{0, 0}, {0, 50}, {20, 50}, {20, 20}, {100, 20}, {100, 0}};
    l.SetBoundsOutline(NShape(NPolygon(pts, 6)));
    NInst in(c), out(c);
    in.PlaceAt(NPos(5, 30), 0, 0);
    out.PlaceAt(NPos(50, 30), 0, 0);
    EXPECT_TRUE(IsPlaceFree(l, in));
    EXPECT_FALSE(IsPlaceFree(l, out));
}

TEST(Scores, StackClearances)
{
    NComp a(Rect(0, 0, 10, 4)), b(Rect(0, 0, 10, 3));
    EXPECT_EQ(StackClearance(a, 0, b, 0), 0.0);  // touching rectangles
    // A V-notched top under a flat piece: the flat piece rests on the notch's shoulders.
    const NPos v[] = {{0, 0}, {0, 4}, {5, 2}, {10, 4}, {10, 0}};
    NComp notch{NShape(NPolygon(v, 5))};
    EXPECT_EQ(StackClearance(notch, 0, b, 0), 0.0);
    // A triangle with its apex down on a flat piece: it drops until the apex touches.
    const NPos tri[] = {{0, 3}, {10, 3}, {5, 0}};
    NShape t(NPolygon(tri, 3));
    t.Normalise();
    NComp apex(t);
    EXPECT_NEAR(StackClearance(a, 0, apex, 0), 0.0, 1e-9);
    EXPECT_NEAR(StackClearance(apex, 2, a, 0), 0.0, 1e-9);
    // Profiles measured from the far side of the box: a's top at its height, b's bottom
    // at 0, so b rests on a.
    NProfile top(10, 4.0), bottom(10, 0.0);
    a.Profile(0, 1, 0) = top;
    b.Profile(0, 3, 0) = bottom;
    EXPECT_NEAR(ProfileClearance(a, 0, b, 0, 1.0), 0.0, 1e-9);
}
