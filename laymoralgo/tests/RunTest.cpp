// The run object's own operations on small worlds: packing, the choice of how much of
// the best marker stays, and the waste division.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/run/NLaymorRun.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

using laymortest::TestWorld;

TEST(Pack, MovesTowardsTheStartKeepingTheGap)
{
    const struct {
        const char* name;
        double stayX;  // < 0: no instance that stays
        double moverX;
        int from;        // first instance that may move
        double expectX;  // mover's left edge afterwards
    } cases[] = {
        {"alone: a tenth of the used length", -1, 50, 0, 50 - 6.0},
        {"alone near the start: stops at 0", -1, 0.5, 0, 0},
        {"behind a stay within a step: 0.005 short of it", 0, 12, 1, 10.005},
        {"behind a stay beyond a step: the full step", 0, 30, 1, 30 - 4.0},
        {"index at the count: nothing moves", 0, 12, 2, 12},
    };
    for (const auto& c : cases) {
        TestWorld t(200, 20);
        NComp* comp = t.Comp(10, 10, 3);
        if (c.stayX >= 0)
            t.Place(comp, c.stayX, 5, 0, 0, true);
        NInst* mover = t.Place(comp, c.moverX, 5);
        NLaymorRun run(&t.w);
        run.Pack(c.from);
        EXPECT_NEAR(mover->GetPlacedBox().minx, c.expectX, 1e-6) << c.name;
        EXPECT_NEAR(mover->GetPlacedBox().miny, 5, 1e-9) << c.name << ": across the marker nothing moves";
        EXPECT_EQ(mover->GetOrient(), 0) << c.name;
    }
}

TEST(RunByTime, KeptRoundsCutTheBestMarkerOnlyForLargerJobs)
{
    // 40 or fewer pieces to place: every round starts from the instances present at the
    // start; more: a cut within the marker, after the fixed pieces.
    const struct {
        int quantity;
        bool cut;
    } cases[] = {{30, false}, {40, false}, {100, true}};
    for (const auto& c : cases) {
        TestWorld t(2000, 30);
        NComp* comp = t.Comp(10, 10, c.quantity + 2);
        t.Place(comp, 0, 0, 0, 0, true);
        t.Place(comp, 0, 10, 0, 0, true);
        NLaymorRun run(&t.w);
        SetEngineClock([] { return 0LL; });
        EngineSeed(1);
        run.RunSimpleByTime(-1.0, 0.0, 100.0, 0, -1, 2, -1, nullptr);
        SetEngineClock(nullptr);
        ASSERT_TRUE(t.w.IsAllPlaced()) << c.quantity;
        const int stays = run.GetNofStays(2, 0);
        if (c.cut) {
            EXPECT_GT(stays, 2) << c.quantity;
            EXPECT_LT(stays, t.w.GetNofInsts()) << c.quantity;
        } else {
            EXPECT_EQ(stays, 2) << c.quantity;
        }
    }
}

TEST(RunByTime, WasteGoesToThePiecesBesideIt)
{
    // Two pieces in a 20-wide marker: the free half of each cell beside a piece is its
    // waste, shared by area.
    TestWorld t(100, 20);
    NComp* c = t.Comp(10, 10, 2);
    NInst* a = t.Place(c, 0, 0);
    NInst* b = t.Place(c, 10, 0);
    NLaymorRun run(&t.w);
    run.UpdateRegion(0);
    run.DivideMarkerWaist();
    EXPECT_NEAR(a->GetWaste(), 100, 1.0);
    EXPECT_NEAR(b->GetWaste(), 100, 1.0);
    // Over a 10 x 10 grid the upper cells are covered by no piece: their waste is lost.
    a->SetWaste(0);
    b->SetWaste(0);
    run.DivideMarkerInstsWaist();
    EXPECT_NEAR(a->GetWaste(), 0, 1.0);
    EXPECT_NEAR(b->GetWaste(), 0, 1.0);
}

TEST(ImproveEnd, StopsOnceTheRunsTimeIsUp)
{
    // Each step of the end improvement is a whole run; a run whose time is up takes none,
    // in either form, and leaves the marker as it is.
    for (const bool withStopFlag : {false, true}) {
        TestWorld t(200, 20);
        NComp* comp = t.Comp(10, 10, 4);
        t.Place(comp, 0, 0, 0, 0, true);
        for (int i = 1; i < 4; ++i)
            t.Place(comp, 20.0 * i, 5);
        const double length = t.w.GetLength(-1);
        NLaymorRun run(&t.w);
        run.maxTime = 10;
        run.startTime = 0;
        SetEngineClock([] { return 11LL; });
        int stop = 0;
        const double score = withStopFlag ? run.ImproveEnd(&stop, 0.5) : run.ImproveEnd(0.5);
        SetEngineClock(nullptr);
        EXPECT_EQ(score, 0.5) << withStopFlag;
        EXPECT_EQ(t.w.GetLength(-1), length) << withStopFlag;
        EXPECT_EQ(t.w.GetNofInsts(), 4) << withStopFlag;
    }
}
