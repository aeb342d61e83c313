// What a search leaves at its end: the shortest complete marker it showed the host, every
// piece on the fabric to far below the tolerance, and the matching stopped by the host.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/strategy/NMatchSet.h"
#include "laymoralgo/tests/EngineTestUtil.h"
#include "laymoralgo/tests/GarmentFixtures.h"
#include "laymoralgo/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace laymortest;

namespace {

struct Shown {
    double shortest = 0;  // the shortest complete marker shown; 0: none
    int pieces = 0;
    int asks = 0;
    int stopAtAsk = -1;  // answer 0 from this ask on
};
Shown g_shown;

int Host(int*, NPoint*, double*, int*, int*, int count, double length)
{
    if (count < 0)
        return g_shown.stopAtAsk >= 0 && ++g_shown.asks > g_shown.stopAtAsk ? 0 : 1;
    if (count == g_shown.pieces && (g_shown.shortest == 0 || length < g_shown.shortest))
        g_shown.shortest = length;
    return 1;
}

void TickingClock()
{
    auto now = std::make_shared<long long>(0);
    SetEngineClock([now] { return (*now)++; });
}

// Six garment kinds, `each` of every kind, scaled by `scale`, on a strip 150 * scale
// high that the nest grows as it needs.
void SetUpGarments(int each, double scale, int rotations)
{
    NInit(1.0, 150 * scale, 1, 2);
    for (int k = 0; k < 6; ++k) {
        std::vector<NPoint> ring;
        for (const Pt& p : GarmentOutline(k, scale))
            ring.push_back({p.x, p.y});
        NPoint* contours[1] = {ring.data()};
        int counts[1] = {static_cast<int>(ring.size())};
        ASSERT_GE(NAddComp(100 + k, contours, counts, 1, each, -1, 1, rotations, 0, 0, 0, 0, 0), 0);
    }
    g_shown = Shown();
    g_shown.pieces = 6 * each;
    NSetUpdateCB(Host);
}

int Nest(int time)
{
    std::vector<int> ids(NWorld::kMaxInsts), flips(NWorld::kMaxInsts), folds(NWorld::kMaxInsts);
    std::vector<NPoint> centres(NWorld::kMaxInsts);
    std::vector<double> angles(NWorld::kMaxInsts);
    double length = 0;
    int count = 0;
    return NAutoNest(0, time, 100.0, 1, &length, ids.data(), centres.data(), angles.data(), flips.data(),
                     folds.data(), &count);
}

// Every piece within the strip's height to 1e-9 of it.
void ExpectOnStrip(const NWorld& w, const char* what)
{
    const NBox m = w.GetBoundsInst()->GetPlacedBox();
    const double tol = 1e-9 * m.Height();
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NBox& b = w.GetInst(i)->GetPlacedBox();
        EXPECT_GE(b.miny, m.miny - tol) << what << " piece " << i;
        EXPECT_LE(b.maxy, m.maxy + tol) << what << " piece " << i;
        EXPECT_GE(b.minx, m.minx - tol) << what << " piece " << i;
    }
}

class SearchEndTest : public ::testing::Test {
protected:
    void SetUp() override { TickingClock(); }
    void TearDown() override { ResetLaymorAlgoState(); }
};

}  // namespace

TEST_F(SearchEndTest, TheShortestCompleteMarkerShownIsTheOneLeft)
{
    struct Case {
        const char* name;
        NSearch search;
        int each;
        double scale;
    } cases[] = {
        {"run by time", NSearch::ByTime, 8, 1.0},
        {"staged search", NSearch::Staged, 10, 1.0},
        {"three-slot search", NSearch::ThreeSlots, 8, 1.0},
        {"staged search, large coordinates", NSearch::Staged, 12, 300.0},
        {"three-slot search, large coordinates", NSearch::ThreeSlots, 12, 300.0},
    };
    for (const Case& c : cases) {
        SetUpGarments(c.each, c.scale, 4);
        NSetSearch(c.search, 12);
        ASSERT_EQ(Nest(40), 1) << c.name;
        const NWorld& w = *LaymorWorld();
        ASSERT_GT(g_shown.shortest, 0) << c.name << ": no complete marker was shown";
        EXPECT_TRUE(w.IsAllPlaced()) << c.name;
        EXPECT_LE(w.GetLength(-1), g_shown.shortest + 1e-9) << c.name;
        ExpectSoundMarker(w, c.name);
        ExpectOnStrip(w, c.name);
        ResetLaymorAlgoState();
        TickingClock();
    }
}

// Scores are areas: on a marker tens of thousands of units across every round once
// scored below the search's "no marker yet" and none was ever kept.
TEST_F(SearchEndTest, LargeCoordinateMarkersNestCompletely)
{
    const struct {
        int each;
        double scale;
    } cases[] = {{10, 400.0}, {20, 400.0}, {30, 300.0}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(6 * c.each) + " pieces at scale " + std::to_string(c.scale);
        SetUpGarments(c.each, c.scale, 4);
        ASSERT_EQ(Nest(20), 1) << name;
        const NWorld& w = *LaymorWorld();
        EXPECT_TRUE(w.IsAllPlaced()) << name;
        EXPECT_EQ(w.GetNofInsts(), 6 * c.each) << name;
        ExpectSoundMarker(w, name.c_str());
        ExpectOnStrip(w, name.c_str());
        ResetLaymorAlgoState();
        TickingClock();
    }
}

TEST(SettleOnFabric, PiecesJustOffTheStripGoBackWhereFree)
{
    // A strip 1524 high: a piece 2.7e-6 below its lower edge, one just over its upper edge
    // (both moved), and one off by more than the tolerance (left: that is no rounding).
    TestWorld t(5000, 1524);
    NComp* c = t.Comp(100, 50);
    NInst* low = t.Place(c, 0, -2.7e-6);
    NInst* high = t.Place(c, 200, 1524 - 50 + 4e-4);
    NInst* far = t.Place(c, 400, -0.01);
    const NBox before = far->GetPlacedBox();
    EXPECT_EQ(SettleOnFabric(t.w), 2);
    const double tol = 1e-9 * 1524;
    EXPECT_GE(low->GetPlacedBox().miny, -tol);
    EXPECT_NEAR(low->GetPlacedBox().minx, 0, 1e-12);
    EXPECT_LE(high->GetPlacedBox().maxy, 1524 + tol);
    EXPECT_EQ(far->GetPlacedBox().miny, before.miny);
}

TEST(SettleOnFabric, APieceStackedOnAnotherIsNotPressedIntoItByARounding)
{
    // The upper piece stands on the lower one and is over the strip's edge by a rounding
    // of the edge's size, more than one of its own lower edge: taken back, it would share
    // a sliver of the lower one's interior that GEOS finds. Left where it is, it is
    // inside the strip as far as any check can tell.
    TestWorld t(5000, 2100);
    t.Place(t.Comp(100, 100), 0, 1900);
    NInst* upper = t.Place(t.Comp(100, 100 + 4.6e-13), 0, 2000);
    ASSERT_GT(upper->GetPlacedBox().maxy, 2100.0);
    ASSERT_EQ(upper->GetPlacedBox().miny, 2000.0);
    SettleOnFabric(t.w);
    ExpectSoundMarker(t.w, "stacked");
    EXPECT_LE(upper->GetPlacedBox().maxy, 2100 + 1e-9 * 2100);
}

TEST(MatchSet, TheStopEndsTheMatchWithWhatItLaid)
{
    TestWorld t(1000, 100);
    t.Comp(10, 10, 40, 1);
    const NMatchSet pieces(t.w);
    NMatchPoly region(4, 1, 17, NVec2(0, 0));
    region.Vertex(0).point = NVec2(0, 0);
    region.Vertex(1).point = NVec2(1000, 0);
    region.Vertex(2).point = NVec2(1000, 100);
    region.Vertex(3).point = NVec2(0, 100);
    region.SetStart(0);
    region.ComputeAngles();
    const int all = pieces.Match(region).Count();
    ASSERT_GT(all, 5);
    int asked = 0;
    const NMatchSet cut = pieces.Match(region, [&asked] { return ++asked > 3; });
    EXPECT_EQ(cut.Count(), 3);
    EXPECT_EQ(asked, 4);
}
