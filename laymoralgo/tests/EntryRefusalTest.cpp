// The flat entry refuses what the engine cannot hold with its error result and a
// reason, and what it takes nests soundly. Each refused case once crashed a nest or ran
// it to its time limit without a word.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NLaymorCol.h"
#include "laymoralgo/core/OutlineSimplify.h"
#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/tests/EngineTestUtil.h"
#include "laymoralgo/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

int AddRing(int id, std::vector<NPoint> ring, int quantity = 1, int rotations = 1, int foldMask = 0)
{
    NPoint* contours[1] = {ring.data()};
    int counts[1] = {static_cast<int>(ring.size())};
    return NAddComp(id, contours, counts, 1, quantity, -1, 1, rotations, 0, foldMask, 0, 0, 0);
}

std::vector<NPoint> Box(double w, double h) { return {{0, 0}, {0, h}, {w, h}, {w, 0}}; }

// NAutoNest growing the marker, with room for the instances of a small world; the count
// of instances it reports, or -1 when it answers 0.
int AutoNest(int seconds)
{
    std::vector<int> ids(64), flips(64), folds(64);
    std::vector<NPoint> centres(64);
    std::vector<double> angles(64);
    double length = 0;
    int count = 0;
    return NAutoNest(0, seconds, 100, 1, &length, ids.data(), centres.data(), angles.data(), flips.data(),
                     folds.data(), &count) == 1
               ? count
               : -1;
}

void ExpectRefusal(const char* pattern, const std::string& what)
{
    EXPECT_TRUE(std::regex_search(NRefusal(), std::regex(pattern)))
        << what << ": \"" << NRefusal() << "\" does not match " << pattern;
}

class EntryRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One second a read: a run by time ends after a fixed number of reads.
        auto now = std::make_shared<long long>(0);
        SetEngineClock([now] { return (*now)++; });
    }
    void TearDown() override { ResetLaymorAlgoState(); }
};

}  // namespace

TEST_F(EntryRefusalTest, DegenerateOutlinesAreRefused)
{
    const struct {
        const char* name;
        std::vector<NPoint> ring;
        const char* reason;
    } cases[] = {
        {"coincident points", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, "no area"},
        {"1e-9 square", Box(1e-9, 1e-9), "too thin or too small"},
        {"points on a line", {{0, 0}, {5, 0}, {10, 0}}, "no area"},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, "no area"},
        {"sliver", Box(100, 0.001), "too thin"},
        {"two points", {{0, 0}, {10, 10}}, "fewer than 3 points"},
        {"not a number", {{0, 0}, {0, kNaN}, {10, 10}, {10, 0}}, "not a finite number"},
        {"infinite", {{0, 0}, {0, 10}, {kInf, 10}, {10, 0}}, "not a finite number"},
        {"absurd coordinate", {{0, 0}, {0, 5}, {1e200, 5}, {5, 0}}, "beyond the engine's limit of 1e\\+06"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NInit(1.0, 150, 1, 2), 1);
        EXPECT_EQ(AddRing(1, c.ring), -1) << c.name;
        ExpectRefusal(c.reason, c.name);
        EXPECT_EQ(LaymorWorld()->GetNofComps(), 0) << c.name;
    }
    NPoint* none[1] = {nullptr};
    int counts[1] = {4};
    EXPECT_EQ(NAddComp(1, none, counts, 1, 1, -1, 1, 1, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(NAddComp(1, nullptr, nullptr, 1, 1, -1, 1, 1, 0, 0, 0, 0, 0), -1);
    // A sound piece clears the reason.
    EXPECT_EQ(AddRing(1, Box(10, 10)), 0);
    EXPECT_STREQ(NRefusal(), "");
}

TEST_F(EntryRefusalTest, AbsurdMarkerSizesAreRefused)
{
    const struct {
        double length, width;
        int layers;
        const char* reason;
    } cases[] = {{1, 1e300, 1, "past the engine's limit of 1e\\+06"},
                 {kNaN, 10, 1, "not a finite number"},
                 {1, kInf, 1, "not a finite number"},
                 {-5, 10, 1, "negative"},
                 {10, 10, 0, "layers 0 outside"},
                 {10, 10, 100000, "layers 100000 outside"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NInit(c.length, c.width, c.layers, 2), 0) << c.reason;
        ExpectRefusal(c.reason, "marker size");
        EXPECT_EQ(LaymorWorld(), nullptr);
    }
    EXPECT_EQ(AutoNest(2), -1);
}

TEST_F(EntryRefusalTest, PieceWiderThanTheMarkerInEveryAllowedTurnIsRefused)
{
    const struct {
        double w, h;
        int rotations, foldMask;
        bool taken;
    } cases[] = {
        {60, 30, 1, 0, true},   // 30 across
        {30, 60, 1, 0, false},  // 60 across and no turn
        {30, 60, 4, 0, true},   // a quarter turn lays it 30 across
        {60, 50, 4, 0, false},  // 50 or 60 across
        {30, 60, 2, 0, false},  // a half turn keeps it 60 across
        {30, 60, 1, 4, true},   // folded up it is 30 across
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NInit(1.0, 40, 1, 2), 1);
        const int r = AddRing(7, Box(c.w, c.h), 2, c.rotations, c.foldMask);
        EXPECT_EQ(r >= 0, c.taken) << c.w << " x " << c.h << " rotations " << c.rotations;
        if (!c.taken)
            ExpectRefusal("wider than the marker in every allowed turn", "wide piece");
    }
}

TEST_F(EntryRefusalTest, CountsPastTheWorldLimitsAreRefused)
{
    ASSERT_EQ(NInit(1.0, 40, 1, 2), 1);
    EXPECT_EQ(AddRing(1, Box(1, 1), NWorld::kMaxInsts + 1), -1);
    ExpectRefusal("at most 4096 instances", "quantity");
    EXPECT_EQ(AddRing(1, Box(1, 1), -1), -1);
    EXPECT_EQ(AddRing(1, Box(1, 1), 1, 5), -1);
    for (int i = 0; i < NWorld::kMaxComps; ++i)
        ASSERT_EQ(AddRing(i, Box(1, 1)), i);
    EXPECT_EQ(AddRing(NWorld::kMaxComps, Box(1, 1)), -1);
    ExpectRefusal("at most 2048 components", "components");
}

// Rounds take time in proportion to the marker's length over its width: a marker grown
// past 10,000 widths once ran a round of a minute on a two-second limit.
TEST_F(EntryRefusalTest, NestOnAMarkerPastTenThousandWidthsIsRefused)
{
    ASSERT_EQ(NInit(1.0, 10, 1, 2), 1);
    ASSERT_EQ(AddRing(0, Box(10000, 2), 50), 0);
    EXPECT_EQ(AutoNest(2), -1);
    ExpectRefusal("past the engine's limit of 10000 widths", "long marker");
    EXPECT_NEAR(LaymorWorld()->GetBoundsInst()->GetPlacedBox().Width(), 1.0, 1e-12);
    NInit(5e5, 10, 1, 2);
    ASSERT_EQ(AddRing(0, Box(10, 2), 5), 0);
    NSetTime(2, 100);
    EXPECT_EQ(NDoNest(), 0);
    ExpectRefusal("past the engine's limit of 10000 widths", "long marker");
}

// The grown marker is whole units across, but not at the cost of a piece that fits only
// in the fraction: such a piece once stayed out for the whole time limit.
TEST_F(EntryRefusalTest, GrownMarkerKeepsTheWidthAPieceNeeds)
{
    for (const double piece : {40.2, 39.5}) {
        ASSERT_EQ(NInit(1.0, 40.5, 1, 2), 1);
        ASSERT_EQ(AddRing(1, Box(10, piece), 2), 0);
        EXPECT_EQ(AutoNest(2), 2) << piece;
        EXPECT_TRUE(LaymorWorld()->IsAllPlaced()) << piece;
        laymortest::ExpectSoundMarker(*LaymorWorld(), "piece in the fraction");
    }
}

TEST_F(EntryRefusalTest, FixedInstancesNeedFiniteCentresAndKnownFolds)
{
    ASSERT_EQ(NInit(100, 40, 1, 2), 1);
    ASSERT_EQ(AddRing(3, Box(4, 2)), 0);
    NPoint bad{kNaN, 5}, far{1e300, 5}, good{10, 5};
    EXPECT_EQ(NAddInst(3, &bad, 0, 0, 0), -1);
    EXPECT_EQ(NAddInst(3, &far, 0, 0, 0), -1);
    EXPECT_EQ(NAddInst(3, &good, kInf, 0, 0), -1);
    EXPECT_EQ(NAddInst(3, &good, 0, 0, 3), -1);
    ExpectRefusal("fold code 3", "fold");
    EXPECT_EQ(NAddInst(4, &good, 0, 0, 0), -1);
    ExpectRefusal("no component has id 4", "unknown id");
    EXPECT_EQ(LaymorWorld()->GetNofInsts(), 0);
    EXPECT_EQ(NAddInst(3, &good, 0, 0, 0), 0);
}

// The smallest instance that crashed the nest, beside sound pieces: the degenerate one is
// refused and the rest lie inside the strip without overlapping.
TEST_F(EntryRefusalTest, RefusedPieceLeavesASoundMarker)
{
    ASSERT_EQ(NInit(1.0, 150, 1, 2), 1);
    EXPECT_EQ(AddRing(0, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}), -1);
    ASSERT_EQ(AddRing(1, Box(40, 30), 4, 4), 0);
    ASSERT_EQ(AddRing(2, {{0, 0}, {10, 50}, {30, 50}, {40, 0}}, 3, 2), 1);
    ASSERT_EQ(AutoNest(3), 7);
    const NWorld& w = *LaymorWorld();
    EXPECT_TRUE(w.IsAllPlaced());
    laymortest::ExpectSoundMarker(w, "refused piece beside sound ones");
}

// A component of no height (made directly, past the entry's checks) gives the column
// builder no width to divide by: it builds nothing rather than counting past an int.
TEST(ColumnBuilder, FlatComponentBuildsNoColumn)
{
    laymortest::TestWorld t(200, 100);
    auto* flat = new NComp(NShape(NPolygon(NBox(0, 0, 20, 0))));
    flat->owned = 1;
    flat->quantity = 6;
    t.w.AddComp(flat);
    NLaymorCol builder(&t.w, NBox(0, 0, 200, 100), 128);
    builder.SetColumn(false, 20, 40, 1.0);
    NCol col;
    builder.GetComps(col, -1, 15, 25, 100);
    ASSERT_GT(col.nofComps, 0);
    builder.Choose(col);
    EXPECT_LE(col.nofInsts, col.nofComps);
}

// Repeated points and spikes (out and back along one line) enclose nothing: the entry
// drops them, wherever they sit in the ring. A spike once made a run of two pieces spend
// many times its time limit in the fit search.
TEST(OutlineSimplify, RemoveSpikesKeepsTheBody)
{
    const struct {
        const char* name;
        std::vector<NPos> ring;
        size_t kept;
    } cases[] = {
        {"spike closing the ring", {{5, 0}, {5, 8}, {10, 0}, {0, 0}}, 3},
        {"spike first", {{0, 0}, {5, 0}, {5, 8}, {10, 0}}, 3},
        {"spike inside", {{0, 0}, {0, 10}, {5, 10}, {5, 20}, {5, 10.0005}, {10, 10}, {10, 0}}, 5},
        {"repeated points", {{0, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}, {0, 0}}, 4},
        {"zigzag on a line", {{0, 0}, {10, 0}, {2, 0}, {8, 0}, {4, 0}}, 0},
        {"square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 4},
    };
    for (const auto& c : cases) {
        std::vector<NPos> ring = c.ring;
        RemoveSpikes(ring, kTol);
        EXPECT_EQ(ring.size() < 3 ? 0 : ring.size(), c.kept) << c.name;
    }
}

TEST_F(EntryRefusalTest, SpikedPieceEntersAsItsBody)
{
    ASSERT_EQ(NInit(1.0, 51, 1, 2), 1);
    ASSERT_EQ(AddRing(0, {{5, 0}, {5, 8}, {10, 0}, {0, 0}}, 2, 4), 0);
    const NComp& c = *LaymorWorld()->GetComp(0);
    EXPECT_EQ(c.GetOutline().Outer().Count(), 3);
    EXPECT_NEAR(c.GetRect().Width(), 5, 1e-12);
}
