#include <gtest/gtest.h>

#include <functional>

#include "EngineTestUtil.h"
#include "GarmentFixtures.h"
#include "GeosOracle.h"
#include "laymoralgo/core/ComponentProfiles.h"
#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NFront.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NLaymorCol.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/run/NLaymorRun.h"

using laymortest::Geos;
using laymortest::TestWorld;

namespace {

NProfile Prof(std::initializer_list<double> v)
{
    NProfile p(static_cast<int>(v.size()), 0);
    int i = 0;
    for (double d : v)
        p[i++] = d;
    return p;
}

// The world's profiles as a run prepares them: 128 cells across the width.
void PrepareAsRun(NWorld& w)
{
    PrepareGapAreas(w);
    PrepareProfiles(w, 128 / w.GetBoundsInst()->GetPlacedBox().Height());
}

NFront FrontOf(const NWorld& w)
{
    NFront f(w.GetBoundsInst()->GetPlacedBox());
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NBox& b = w.GetInst(i)->GetPlacedBox();
        f.AddRect(b, b.Width() * b.Height());
    }
    return f;
}

NComp* Garment(TestWorld& t, int kind, int quantity, int id)
{
    std::vector<NPos> pts;
    for (const laymortest::Pt& p : laymortest::GarmentOutline(kind, 1.0))
        pts.emplace_back(p.x, p.y);
    auto* c = new NComp(NShape(NPolygon(pts.data(), static_cast<int>(pts.size()))));
    c->owned = 1;
    c->quantity = quantity;
    c->itsID = id;
    c->rotations = 2;
    t.w.AddComp(c);
    return c;
}

void ExpectSound(const NWorld& w, const std::string& what)
{
    Geos geos;
    const NPolygon marker(w.GetBoundsInst()->GetPlacedBox());
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NShape& a = w.GetInst(i)->GetPlacedOutline();
        EXPECT_TRUE(geos.Within(a, marker, 1e-6)) << what << ": instance " << i << " leaves the marker";
        for (int j = i + 1; j < w.GetNofInsts(); ++j)
            EXPECT_FALSE(geos.InteriorsMeet(a, w.GetInst(j)->GetPlacedOutline()))
                << what << ": instances " << i << " and " << j << " overlap";
    }
}

}  // namespace

TEST(ColumnFill, FastBumpTouchesTheFrontWhereItStandsFurthest)
{
    const NProfile front = Prof({5, 7, 3, 0});
    struct Case {
        int k;
        NProfile side;
        double bump;
    } cases[] = {
        {1, Prof({1, 2}), 6},     // 7 - 1 at the first shared cell
        {0, Prof({6, 0, 0}), 7},  // the deepest cell of the piece is not the one that touches
        {3, Prof({1, 2, 3}), 0},  // the front ends after one shared cell, and x is never below 0
        {4, Prof({1}), 0},        // nothing shared
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NLaymorCol::FastBump(front, c.k, c.side), c.bump) << c.k;
}

TEST(ColumnFill, FastFrontAddCountsTheAreaARectangleClosesAgainstTheFront)
{
    // Steps: x = 30 over y 0..40 and x = 0 over y 40..100.
    NFront f(NBox(0, 0, 100, 100));
    f.AddRect(NBox(0, 0, 30, 40), 1200);
    ASSERT_EQ(f.GetStepCount(), 2);
    struct Case {
        NBox r;
        double area;
    } cases[] = {
        {NBox(20, 50, 40, 70), 60 * 20 + 20 * 20},                     // behind the low step, over it
        {NBox(35, 10, 45, 50), 40 * 5 + 60 * 35 + 10 * 30 + 10 * 10},  // right of both steps
        {NBox(0, 40, 10, 100), 10 * 60},                               // flush in the open step
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NLaymorCol::FastFrontAdd(f, c.r), c.area, 1e-9) << c.r.minx << " " << c.r.miny;
}

TEST(ColumnFill, ClearancesMeasureTheRoomAroundTheRegion)
{
    struct Case {
        const char* name;
        bool above, behind, below;
        double top, bottom, left;
    } cases[] = {
        {"open marker", false, false, false, 50, 20, 50},
        {"piece above", true, false, false, 20, 20, 50},
        {"piece behind", false, true, false, 50, 20, 10},
        {"piece below", false, false, true, 50, 5, 50},
    };
    for (const Case& c : cases) {
        TestWorld t(200, 100);
        NComp* piece = t.Comp(20, 10, 4, 1);
        NComp* block = t.Comp(40, 30, 1, 2);
        NComp* wall = t.Comp(40, 100, 1, 3);
        NComp* ledge = t.Comp(60, 15, 1, 4);
        if (c.above)
            t.Place(block, 60, 70);
        if (c.behind)
            t.Place(wall, 0, 0);
        if (c.below)
            t.Place(ledge, 50, 0);
        PrepareAsRun(t.w);
        NLaymorCol builder(&t.w, NBox(50, 20, 200, 50), 128);
        EXPECT_NEAR(builder.TopClearance(*piece, 0), c.top, 0.01) << c.name;
        EXPECT_NEAR(builder.BottomClearance(*piece, 0), c.bottom, 0.01) << c.name;
        EXPECT_NEAR(builder.LeftClearance(*piece, 0, 0, 25), c.left, 0.01) << c.name;
        // Outside the region's band there is nothing to measure.
        EXPECT_EQ(builder.LeftClearance(*piece, 0, 0, 60), 0.0) << c.name;
        EXPECT_EQ(builder.LeftClearance(*piece, 0, 0, 5), 0.0) << c.name;
    }
}

TEST(ColumnFill, ClearancesAreForgottenWithTheBuilder)
{
    TestWorld t(200, 100);
    NComp* piece = t.Comp(20, 10, 4, 1);
    NComp* block = t.Comp(40, 30, 1, 2);
    PrepareAsRun(t.w);
    {
        NLaymorCol open(&t.w, NBox(50, 20, 200, 50), 128);
        EXPECT_NEAR(open.TopClearance(*piece, 0), 50, 0.01);
    }
    t.Place(block, 60, 70);
    NLaymorCol covered(&t.w, NBox(50, 20, 200, 50), 128);
    EXPECT_NEAR(covered.TopClearance(*piece, 0), 20, 0.01) << "a stale clearance from the first builder";
}

TEST(ColumnFill, StackPositionsUseTheClearancesAndTheFoldEdges)
{
    TestWorld t(200, 100);
    NComp* piece = t.Comp(20, 10, 4, 1);
    piece->foldMask = 4 | 8;
    t.Place(t.Comp(60, 15, 1, 2), 50, 0);  // below the region: the column may sink to 15
    PrepareAsRun(t.w);
    NLaymorCol builder(&t.w, NBox(50, 20, 200, 40), 128);
    NCol col;
    builder.GetComps(col, 1, 15, 25, 100);
    ASSERT_EQ(col.nofComps, 4);
    col.nofInsts = 2;
    struct Case {
        bool top;
        double y0, y1;
    } cases[] = {{false, 15, 25}, {true, 80, 90}};  // top-down it rises to the marker's edge
    for (const Case& c : cases) {
        builder.SetColumn(c.top, 20, 20, 1.0);
        builder.StackPositions(col);
        EXPECT_NEAR(col.pos[0].y, c.y0, 0.01) << c.top;
        EXPECT_NEAR(col.pos[1].y, c.y1, 0.01) << c.top;
    }
    col.nofInsts = 1;
    builder.SetColumn(false, 20, 20, 1.0);
    col.fold[0] = 8;
    builder.StackPositions(col);
    EXPECT_EQ(col.pos[0].y, 0.0);
    col.fold[0] = 4;
    builder.StackPositions(col);
    EXPECT_NEAR(col.pos[0].y, 40 - piece->GetOrientHeight(0, 4), 1e-9);
}

// The three fillings of a front step on a marker that is partly filled with garment
// pieces: each leaves the world as it found it, and its record, laid again, is sound.
TEST(ColumnFill, FillingsLeaveTheWorldAloneAndLayAgainSoundly)
{
    using Filling = std::function<bool(NLaymorCol&, NCol&, const NFront&, int, double*)>;
    const struct {
        const char* name;
        Filling fill;
        int minInsts;
    } fillings[] = {
        {"column",
         [](NLaymorCol& b, NCol& c, const NFront& f, int s, double* o) { return b.FillCol(c, f, s, o); }, 2},
        {"segment",
         [](NLaymorCol& b, NCol& c, const NFront& f, int, double* o) { return b.FillSeg(c, f, o); }, 1},
        {"bound",
         [](NLaymorCol& b, NCol& c, const NFront& f, int s, double* o) { return b.FillBound(c, f, s, o); },
         1},
    };
    for (const auto& filling : fillings) {
        int found = 0;
        for (uint32_t seed = 0; seed < 6; ++seed) {
            EngineSeed(seed);
            TestWorld t(400, 150);
            for (int k = 0; k < 6; ++k)
                Garment(t, k, 4, k + 1);
            t.Place(t.w.GetComp(2), 0, 0);   // a trouser leg along the bottom
            t.Place(t.w.GetComp(0), 0, 40);  // a bodice over it
            t.Place(t.w.GetComp(5), 40, 110);
            PrepareAsRun(t.w);
            UpdatePieceAverages(t.w);
            const NFront front = FrontOf(t.w);
            const int s = front.NextStepUp(-1);
            ASSERT_GE(s, 0);
            const NFront::Step& st = front.GetStep(s);
            const int before = t.w.GetNofInsts();
            std::vector<int> placed;
            for (int i = 0; i < t.w.GetNofComps(); ++i)
                placed.push_back(t.w.GetComp(i)->placedPieces);
            const std::string what = std::string(filling.name) + " seed " + std::to_string(seed);
            NCol col;
            double score = 0;
            bool ok = false;
            {
                NLaymorCol builder(&t.w, NBox(st.x, st.y0, 400, st.y1), 128);
                ok = filling.fill(builder, col, front, s, &score);
            }
            EXPECT_EQ(t.w.GetNofInsts(), before) << what;
            for (int i = 0; i < t.w.GetNofComps(); ++i)
                EXPECT_EQ(t.w.GetComp(i)->placedPieces, placed[i]) << what;
            if (!ok) {
                EXPECT_EQ(score, kNoScore) << what;
                continue;
            }
            ++found;
            EXPECT_GT(score, kNoScore) << what;
            ASSERT_GE(col.nofInsts, filling.minInsts) << what;
            for (int i = 0; i < col.nofInsts; ++i)
                EXPECT_EQ(col.inst[i], nullptr) << what << ": the record keeps no live instance";
            EXPECT_EQ(col.Restore(t.w), col.nofInsts) << what;
            // The score was the world score with these very instances laid.
            EXPECT_NEAR(FrontScore(t.w, false), score, 1e-6) << what;
            ExpectSound(t.w, what);
        }
        EXPECT_GT(found, 0) << filling.name << " found nothing on any seed";
    }
}

TEST(ColumnFill, ColumnOfARegionStaysInsideItAndIsRepeatable)
{
    // The builder over a region of its own (the flat column request): the same seed
    // gives the same column.
    std::vector<NPos> first;
    for (int pass = 0; pass < 2; ++pass) {
        EngineSeed(7);
        TestWorld t(400, 150);
        NComp* c = t.Comp(30, 12, 12, 1);
        t.Comp(28, 20, 6, 2);
        PrepareAsRun(t.w);
        NLaymorCol builder(&t.w, NBox(0, 0, 400, 150), 128);
        NCol col;
        double score = 0;
        ASSERT_TRUE(builder.FillCol(col, false, 30, 150, 40, 1.0, 1, &score));
        EXPECT_EQ(t.w.GetNofInsts(), 0);
        std::vector<NPos> pos(col.pos, col.pos + col.nofInsts);
        if (pass == 0)
            first = pos;
        else
            EXPECT_EQ(pos.size(), first.size());
        for (size_t i = 0; pass == 1 && i < std::min(pos.size(), first.size()); ++i) {
            EXPECT_DOUBLE_EQ(pos[i].x, first[i].x) << i;
            EXPECT_DOUBLE_EQ(pos[i].y, first[i].y) << i;
        }
        col.Restore(t.w);
        ExpectSound(t.w, "region column");
        double used = 0;
        for (int i = 0; i < t.w.GetNofInsts(); ++i)
            used += t.w.GetInst(i)->GetPlacedBox().Height();
        EXPECT_GT(used, 100) << "the column crosses most of the fabric";
        (void)c;
    }
}

TEST(ColumnFill, GarmentFixturesAreClockwiseSoPiecesStackOnThem)
{
    // A counter-clockwise outline drops through its own copy: the stacking gap then
    // claims the whole height and a block column lays its pieces on one another.
    for (int k = 0; k < 6; ++k) {
        std::vector<NPos> pts;
        for (const laymortest::Pt& p : laymortest::GarmentOutline(k, 1.0))
            pts.emplace_back(p.x, p.y);
        const NComp c(NShape(NPolygon(pts.data(), static_cast<int>(pts.size()))));
        EXPECT_TRUE(c.GetOutline().Outer().IsClockwise()) << k;
        EXPECT_LT(StackClearance(c, 0, c, 0), c.GetRect().Height() - 1) << k;
    }
}

TEST(ColumnFill, CompactColLiftsTheUpperPartOfAFlatColumn)
{
    // Three 40 x 10 pieces interlocking by 2 (their boxes overlap), the middle one set
    // 1 to the right; the region is 100 high.
    struct Case {
        int maxTime;
        double length;
        std::vector<double> y;
    } cases[] = {
        {3618, 40, {0, 79.98, 89.98}},  // ranked by interlock: the gap opens above the first
        {3606, 40, {0, 8, 16}},         // rectangles have no edge gaps to rank by
        {0, 40, {0, 8, 16}},            // the blend: the interlock's cost outweighs it (-0.6)
        {3612, 40, {0, 8, 16}},         // area freed less the interlock: negative
        {3618, 19.9, {0, 8, 16}},       // not flat: left alone
    };
    for (const Case& c : cases) {
        TestWorld t(300, 100);
        NComp* piece = t.Comp(c.length, 10, 3, 1);
        NLaymorCol builder(&t.w, NBox(0, 0, 300, 100), 128);
        NCol col;
        builder.GetComps(col, 1, 0, 100, 100);
        col.nofInsts = 3;
        const double x[3] = {0, 1, 0}, y[3] = {0, 8, 16};
        for (int i = 0; i < 3; ++i)
            col.pos[i] = NPos(x[i], y[i]);
        builder.CompactCol(col, 100, 0, c.maxTime);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(col.pos[i].y, c.y[i], 1e-9) << c.maxTime << " " << c.length << " entry " << i;
        (void)piece;
    }
}

TEST(ColumnFill, SinglePiecesComeToRestAtTheSpacing)
{
    // A step under a block: a piece laid against the block's underside or the marker's
    // floor keeps the slide's spacing from both, never flush (a flush piece laid again
    // from its stored corner can overlap by a rounding error).
    for (uint32_t seed = 0; seed < 4; ++seed) {
        EngineSeed(seed);
        TestWorld t(200, 100);
        NComp* block = t.Comp(40, 50, 1, 1);
        t.Comp(20, 10, 3, 2);
        PrepareAsRun(t.w);
        t.Place(block, 0, 50);
        UpdatePieceAverages(t.w);
        const NFront front = FrontOf(t.w);
        const int s = front.NextStepUp(-1);
        ASSERT_GE(s, 0);
        const NFront::Step& st = front.GetStep(s);
        for (int which = 0; which < 2; ++which) {
            NCol col;
            double score = 0;
            bool ok;
            {
                NLaymorCol builder(&t.w, NBox(st.x, st.y0, 200, st.y1), 128);
                ok = which == 0 ? builder.FillSeg(col, front, &score)
                                : builder.FillBound(col, front, s, &score);
            }
            if (!ok)
                continue;
            NInst laid(col.comp[0]);
            laid.PlaceAt(col.pos[0], col.orient[0], col.fold[0]);
            const NBox& r = laid.GetPlacedBox();
            const NBox& b = t.w.GetInst(0)->GetPlacedBox();
            const double gap = std::max({b.miny - r.maxy, r.minx - b.maxx, r.miny - b.maxy, b.minx - r.maxx});
            EXPECT_GT(gap, 0) << "seed " << seed << (which ? " bound" : " segment");
            EXPECT_GT(r.miny, 0) << "seed " << seed << (which ? " bound" : " segment");
        }
    }
}

TEST(ColumnSteps, AShortenedRunLaysNothingPastItsEnd)
{
    // More pieces than fit in 120: the column steps must stop where the run's marker
    // ends, not where the world's does.
    for (uint32_t seed = 0; seed < 3; ++seed) {
        EngineSeed(seed);
        TestWorld t(1000, 150);
        for (int k = 0; k < 6; ++k)
            Garment(t, k, 4, k + 1);
        NLaymorRun run(&t.w);
        run.Run(0, false, false, 120, -1.0);
        ASSERT_GT(t.w.GetNofInsts(), 0);
        for (int i = 0; i < t.w.GetNofInsts(); ++i)
            EXPECT_LE(t.w.GetInst(i)->GetPlacedBox().maxx, 120.001) << "seed " << seed << " instance " << i;
        ExpectSound(t.w, "shortened run");
    }
}

TEST(RunOffered, FrontWasteGoesToTheRoundsThatTouchTheClosedStep)
{
    // A (round 1) ends at 30 under B (round 2, to 60); closing A's step leaves a pocket
    // of 30 x 50 under B: B's round touches it along its whole width, A only at an edge.
    TestWorld t(100, 100);
    NInst* a = t.Place(t.Comp(30, 50, 1, 1), 0, 0);
    NInst* b = t.Place(t.Comp(60, 50, 1, 2), 0, 50);
    NInst* hole = t.Place(t.Comp(5, 5, 1, 3), 80, 80);
    a->SetRound(1);
    b->SetRound(2);
    hole->SetRound(-2);
    NFront front(NBox(0, 0, 100, 100));
    front.AddRect(a->GetPlacedBox(), 1500);
    front.AddRect(b->GetPlacedBox(), 3000);
    NLaymorRun run(&t.w);
    run.DivideFrontWaist(front);
    EXPECT_EQ(front.GetStepCount(), 1);
    EXPECT_NEAR(b->GetWaste(), 30 * 50, 1e-9);
    EXPECT_EQ(a->GetWaste(), 0);
    EXPECT_EQ(hole->GetWaste(), 0);
}

TEST(RunOffered, StagedSearchLeavesItsBestMarkerInTheWorld)
{
    EngineSeed(3);
    TestWorld t(1000, 150);
    for (int k = 0; k < 6; ++k)
        Garment(t, k, 3, k + 1);
    NLaymorRun run(&t.w);
    const double score = run.RunStaged(4);
    EXPECT_GT(score, kNoScore);
    EXPECT_TRUE(t.w.IsAllPlaced());
    EXPECT_NEAR(score, -(t.w.GetLength(-1) * 150), 1e-6) << "the score is the marker's";
    ExpectSound(t.w, "staged search");
}

TEST(RunOffered, ThreeSlotRunEndsWithItsBestSlotInTheWorld)
{
    SetEngineClock([] { return 0LL; });
    EngineSeed(5);
    TestWorld t(1000, 150);
    for (int k = 0; k < 6; ++k)
        Garment(t, k, 3, k + 1);
    NLaymorRun run(&t.w);
    int rounds = 0;
    const double score = run.RunByTimeThree(-1.0, 0, 8, -1, -1, &rounds);
    SetEngineClock({});
    EXPECT_EQ(rounds, 8);
    EXPECT_GT(score, kNoScore);
    EXPECT_TRUE(t.w.IsAllPlaced());
    ExpectSound(t.w, "three slots");
}
