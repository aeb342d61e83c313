// A plain timed NAutoNest on the system clock finishes its marker within its time: the host
// is shown complete markers that only get shorter, the marker read back is sound and whole
// and no longer than the first one shown, and a Stop from the host ends the run: no marker
// is shown after it.

#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/run/NFinishing.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/tests/GarmentFixtures.h"
#include "laymoralgo/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace laymortest;

namespace {

struct Shown {
    std::vector<double> completeLengths;
    int pieces = 0;
    int markersAfterStop = 0;
    bool stopped = false;
    bool stopOnFirstAsk = false;
};
Shown g_shown;

int Host(int*, NPoint*, double*, int*, int*, int count, double length)
{
    if (g_shown.stopped) {
        if (count >= 0)
            ++g_shown.markersAfterStop;
        return 0;
    }
    if (count < 0) {
        // A keep-alive. Stop pressed once a whole marker was shown, when asked for.
        if (g_shown.stopOnFirstAsk && !g_shown.completeLengths.empty()) {
            g_shown.stopped = true;
            return 0;
        }
        return 1;
    }
    if (count == g_shown.pieces)
        g_shown.completeLengths.push_back(length);
    return 1;
}

void SetUpGarments(int kinds, int quantity)
{
    NInit(1000, 150, 1, 2);
    for (int k = 0; k < kinds; ++k) {
        std::vector<NPoint> ring;
        for (const Pt& p : GarmentOutline(k, 1.0))
            ring.push_back({p.x, p.y});
        NPoint* contours[1] = {ring.data()};
        int counts[1] = {static_cast<int>(ring.size())};
        ASSERT_GE(NAddComp(100 + k, contours, counts, 1, quantity, -1, 1, 2, 0, 0, 0, 0, 0), 0);
    }
    g_shown = Shown{};
    g_shown.pieces = kinds * quantity;
    NSetUpdateCB(Host);
}

int Nest(int seconds, double* length)
{
    std::vector<int> ids(6000), flips(6000), folds(6000);
    std::vector<NPoint> centres(6000);
    std::vector<double> angles(6000);
    int count = 0;
    NAutoNest(0, seconds, 100.0, 1, length, ids.data(), centres.data(), angles.data(), flips.data(),
              folds.data(), &count);
    return count;
}

class TimedFinishingTest : public ::testing::Test {
protected:
    void TearDown() override { ResetLaymorAlgoState(); }
};

}  // namespace

// The shrinking alone and beside three copies on threads of their own.
TEST_F(TimedFinishingTest, TheHostSeesOnlyShorterMarkersAndGetsASoundWholeOne)
{
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        SetUpGarments(5, 4);
        NSetShrinkThreads(threads);
        double length = 0;
        ASSERT_EQ(Nest(3, &length), 20);
        ASSERT_FALSE(g_shown.completeLengths.empty());
        for (std::size_t i = 1; i < g_shown.completeLengths.size(); ++i)
            EXPECT_LE(g_shown.completeLengths[i], g_shown.completeLengths[i - 1] + 1e-9) << i;
        const NWorld& w = *LaymorWorld();
        EXPECT_TRUE(w.IsAllPlaced());
        EXPECT_LE(w.GetLength(-1), g_shown.completeLengths.front() + 1e-9);
        ExpectSoundMarker(w, "finished");
        // The run's kept markers still read back whole, each piece its own component's.
        ASSERT_NE(LaymorRunner(), nullptr);
        const int kept = LaymorRunner()->BestMarkers().Count();
        for (int k = 0; k < kept; ++k) {
            for (int i = 0; i < LaymorRunner()->BestMarkers().Snapshot(k).Count(); ++i) {
                const NComp* c = LaymorRunner()->BestMarkers().Snapshot(k).Get(i)->GetComponent();
                bool ours = false;
                for (int j = 0; j < w.GetNofComps(); ++j)
                    ours = ours || w.GetComp(j) == c;
                EXPECT_TRUE(ours) << "kept marker " << k << ", piece " << i;
            }
            std::vector<int> ids(6000), flips(6000), folds(6000);
            std::vector<NPoint> centres(6000);
            std::vector<double> angles(6000);
            int count = 0;
            double keptLength = 0;
            ASSERT_EQ(NGetNest(k, &keptLength, ids.data(), centres.data(), angles.data(), flips.data(),
                               folds.data(), &count),
                      1)
                << k;
            std::vector<int> each(5, 0);
            for (int i = 0; i < count; ++i)
                if (ids[i] >= 100 && ids[i] < 105)
                    ++each[ids[i] - 100];
            EXPECT_EQ(each, std::vector<int>(5, 4)) << "kept marker " << k;
        }
    }
}

TEST_F(TimedFinishingTest, AStopFromTheHostEndsTheFinishing)
{
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        SetUpGarments(5, 4);
        NSetShrinkThreads(threads);
        g_shown.stopOnFirstAsk = true;
        double length = 0;
        EXPECT_EQ(Nest(4, &length), 20);
        EXPECT_TRUE(g_shown.stopped);
        EXPECT_EQ(g_shown.markersAfterStop, 0);
        ExpectSoundMarker(*LaymorWorld(), "stopped");
    }
}

// A small order's quick searches take half the run's share (at least 2 s), leaving the
// shrinking the rest; from 40 pieces the searches keep theirs.
TEST(RunShareOfTime, ASmallOrderLeavesTheShrinkingMore)
{
    struct Case {
        double seconds;
        int pieces;
        double share;
    };
    for (const Case& c : {Case{5, 18, 2}, Case{30, 26, 4.5}, Case{300, 39, 15}, Case{1, 18, 1},
                          Case{5, 40, 3}, Case{30, 40, 9}, Case{300, 120, 30}, Case{2, 40, 2}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s, " + std::to_string(c.pieces) + " pieces");
        EXPECT_DOUBLE_EQ(RunShareOfTime(c.seconds, c.pieces), c.share);
        EXPECT_DOUBLE_EQ(RunShareOfTime(c.seconds, c.pieces),
                         c.pieces >= kSearchingOrderPieces ? RunShareOfTime(c.seconds) : c.share);
    }
}
