// Contact slide and the slide operations.
#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/NWorld.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using laymortest::Rect;

// Instances of their own components, placed with their box corner at a point.
struct Pieces {
    std::vector<std::unique_ptr<NComp>> comps;
    std::vector<std::unique_ptr<NInst>> insts;
    NInst* Add(const NShape& s, NPos at)
    {
        comps.push_back(std::make_unique<NComp>(s));
        insts.push_back(std::make_unique<NInst>(comps.back().get()));
        insts.back()->PlaceAt(at, 0, 0);
        return insts.back().get();
    }
};

const double kPi = std::acos(-1.0);

}  // namespace

TEST(Slide, FreeDistanceCases)
{
    Pieces p;
    NInst* mover = p.Add(Rect(0, 0, 2, 2), NPos(0, 10));
    NInst* below = p.Add(Rect(0, 0, 4, 1), NPos(-1, 0));
    NInst* beside = p.Add(Rect(0, 0, 2, 20), NPos(5, 0));
    NInst* far = p.Add(Rect(0, 0, 2, 2), NPos(0, -50));
    struct Case {
        const char* name;
        NInstPtrs obstacles;
        double theta, maxDist, expect;
    } cases[] = {
        {"nothing in the way", {far}, -kPi / 2, 5, 5 - 0.01},
        {"beside the path", {beside}, -kPi / 2, 30, 30 - 0.01},
        {"onto the piece below", {below, beside}, -kPi / 2, 30, 9 - 0.01},
        {"sideways onto the tall one", {below, beside}, 0, 30, 3 - 0.01},
        {"away from everything", {below, beside}, kPi / 2, 7, 7 - 0.01},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FreeDistance(c.obstacles, {mover}, c.theta, c.maxDist, nullptr, 0.01), c.expect, 1e-9)
            << c.name;

    NInst* touching = p.Add(Rect(0, 0, 2, 2), NPos(0, 1));
    EXPECT_EQ(FreeDistance({below}, {touching}, -kPi / 2, 10, nullptr, 0.01), 0.0);
    NSegment edge;
    FreeDistance({below}, {mover}, -kPi / 2, 30, &edge, 0.01);
    EXPECT_NEAR(edge.start.y, 1, 1e-9);  // the top edge of the piece below
    EXPECT_NEAR(edge.end.y, 1, 1e-9);
}

TEST(Slide, StopsExactlyAtTheSpacing)
{
    for (double spacing : {0.01, 0.000001, 0.5}) {
        Pieces p;
        NInst* mover = p.Add(Rect(0, 0, 2, 2), NPos(0.3, 10));
        NInst* below = p.Add(Rect(0, 0, 4, 1), NPos(-1, 0));
        NTransform t;
        SlideGroup({below}, {mover}, NSegment(NPos(1.3, 11), NPos(1.3, -20)), t, 2, nullptr, spacing);
        EXPECT_NEAR(mover->GetPlacedBox().miny - 1, spacing, 1e-12) << spacing;
        EXPECT_NEAR(t.f, 1 + spacing - 10, 1e-12);
    }
}

TEST(Slide, EdgeAcrossTheMotionEndsTheSlide)
{
    Pieces p;
    NInst* mover = p.Add(Rect(0, 0, 2, 2), NPos(0, 10));
    NInst* floor = p.Add(Rect(0, 0, 10, 1), NPos(-5, 0));
    NTransform t;
    // Aimed down and to the right, it meets the flat floor and creeps along it towards
    // the foot of the target.
    SlideGroup({floor}, {mover}, NSegment(NPos(1, 11), NPos(3, -9)), t, 0, nullptr, 0.01);
    // The spacing is kept along the first motion, so the gap is its vertical part.
    const double down = std::fabs(std::sin(std::atan2(-20.0, 2.0)));
    EXPECT_NEAR(mover->GetPlacedBox().miny, 1 + 0.01 * down, 1e-9);
    // Along the floor towards the target's foot (centre x 3), less the spacing.
    EXPECT_NEAR(mover->GetPlacedBox().minx + 1, 3 - 0.01, 1e-6);
    // Straight down onto the floor: the edge stands across the motion, one move only.
    NInst* m2 = p.Add(Rect(0, 0, 2, 2), NPos(0, 10));
    NTransform t2;
    SlideGroup({floor}, {m2}, NSegment(NPos(1, 11), NPos(1, -9)), t2, 0, nullptr, 0.01);
    EXPECT_NEAR(m2->GetPlacedBox().miny, 1.01, 1e-9);
    EXPECT_NEAR(m2->GetPlacedBox().minx, 0, 1e-9);
}

TEST(Slide, KindOneStopsAtSteepTurns)
{
    // A shallow slope, 3 degrees off the horizontal: falling onto it turns the motion by
    // 87 degrees. Kind 0 slides on down the slope, kind 1 stops there.
    const double slope = std::tan(3 * kPi / 180);
    const NPos ramp[] = {{-20, 0}, {-20, 1 + 40 * slope}, {20, 1}, {20, 0}};
    double reached[2];
    for (int kind = 0; kind < 2; ++kind) {
        Pieces p;
        NInst* mover = p.Add(Rect(0, 0, 2, 2), NPos(-1, 10));
        NInst* hill = p.Add(NShape(NPolygon(ramp, 4)), NPos(-20, 0));
        NTransform t;
        SlideGroup({hill}, {mover}, NSegment(NPos(0, 11), NPos(0, -30)), t, kind, nullptr, 0.01);
        reached[kind] = mover->GetPlacedBox().minx;
    }
    EXPECT_NEAR(reached[1], -1, 1e-9);
    EXPECT_GT(reached[0], -1 + 0.5);
}

TEST(Slide, ClampToRegion)
{
    NPos v(10, 0);
    EXPECT_FALSE(ClampToRegion(NPos(0, 0), v, NBox(0, 0, 20, 5)));
    EXPECT_TRUE(ClampToRegion(NPos(0, 0), v, NBox(0, 0, 4, 5)));
    EXPECT_DOUBLE_EQ(v.x, 4);
    Pieces p;
    NInst* mover = p.Add(Rect(0, 0, 2, 2), NPos(0, 10));
    NTransform t;
    const NBox region(-5, 4, 5, 20);
    SlideGroup({}, {mover}, NSegment(NPos(0, 10), NPos(0, 0)), t, 0, &region, 0.01);
    EXPECT_NEAR(mover->GetPlacedBox().miny, 4, 1e-12);
}

TEST(SlideOps, LonePieceSlidesUntilItTouchesTheBounds)
{
    laymortest::TestWorld s(100, 50);
    NComp* c = s.Comp(10, 4);
    NInst i(c);
    i.PlaceAt(NPos(40, 20), 0, 0);
    NTransform t;
    SlideInst(s.w, i, 0, t, 0.01);
    // Down and left until it touches the bounds' bottom, then left along it to the foot
    // of the target (centre 45 - 16), less the spacing.
    EXPECT_GT(i.GetPlacedBox().miny, 0);
    EXPECT_LE(i.GetPlacedBox().miny, 0.01);
    EXPECT_NEAR(i.GetPlacedBox().minx, 24.01, 1e-6);

    NInst f(c);
    f.PlaceAt(NPos(40, 20), 0, 2);
    NTransform tf;
    SlideInst(s.w, f, 1, tf, 0.01);  // folded: straight left only, 4 heights less the spacing
    EXPECT_NEAR(f.GetPlacedBox().minx, 40 - 16 + 0.01, 1e-6);
    EXPECT_NEAR(f.GetPlacedBox().miny, 20, 1e-12);

    NInst d(c);
    d.PlaceAt(NPos(40, 20), 0, 0);
    NTransform td;
    SlideInst(s.w, d, 3, td, 0.01);  // straight up
    EXPECT_NEAR(d.GetPlacedBox().maxy, 49.99, 1e-6);
    EXPECT_NEAR(d.GetPlacedBox().minx, 40, 1e-12);
}

TEST(SlideOps, AttachColumnPressesAgainstTheLeftEdge)
{
    laymortest::TestWorld target(100, 50);
    laymortest::TestWorld column(100, 50);
    NComp* c = column.Comp(5, 5);
    for (int k = 0; k < 3; ++k) {
        NInst* i = new NInst(c);
        i->PlaceAt(NPos(0, 6 * k), 0, 0);
        i->owned = 1;
        column.w.AddInst(i, true);
    }
    column.w.patStep = 3;
    AttachColumn(target.w, column.w);
    ASSERT_EQ(column.w.GetNofInsts(), 3);
    EXPECT_EQ(column.w.GetNofStays(), 0);
    // The path ends at x 0.001, short of the contact at 0: the pieces stop the spacing
    // before the end of the path.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(column.w.GetInst(k)->GetPlacedBox().minx, 0.011, 1e-9) << k;
        EXPECT_NEAR(column.w.GetInst(k)->GetPlacedBox().miny, 6 * k, 1e-12) << k;
    }
    // Pushing a column that already lies at the left edge keeps it there.
    PushColumnLeft(column.w);
    EXPECT_NEAR(column.w.GetInst(0)->GetPlacedBox().minx, 0.011, 1e-9);
    NPos q(2, 3);
    ScalePoint(q, 1.5);
    EXPECT_TRUE(q.IsSame(NPos(3, 4.5)));
}
