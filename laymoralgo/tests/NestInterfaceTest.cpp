// The flat entry driven as the marker program drives it, on garment-like pieces, with
// GEOS as the judge of overlaps and containment.

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/strategy/NIrregular.h"
#include "laymoralgo/strategy/NMatchSet.h"
#include "laymoralgo/strategy/NRectangleStrategy.h"
#include "laymoralgo/tests/GarmentFixtures.h"
#include "laymoralgo/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace laymortest;

namespace {

// The callbacks write here and the tests read it back. It has to be global because the callbacks
// are plain functions with no argument for caller data. SetUp replaces it with a fresh one before
// each fixture test, and tests that loop over jobs replace it again for each job.
struct HostLog {
    int markers = 0;
    int asks = 0;
    int stopAfter = -1;  // answer 0 after this many markers
    int lastCount = 0;
    std::vector<int> progress;
};
HostLog g_log;

// The host's side of the update callback, which is called in two ways: with a marker when count is
// zero or more, and as a mere question when count is negative. Answering 0 tells the engine to
// stop, 1 to go on.
int HostUpdate(int* ids, NPoint* centres, double* angles, int* flips, int* folds, int count, double length)
{
    (void)centres;
    (void)angles;
    (void)flips;
    (void)folds;
    (void)length;
    // A question carries no marker, so ids must be null. It is counted in asks, which keeps
    // markers equal to the number of markers really delivered.
    if (count < 0) {
        EXPECT_EQ(ids, nullptr);
        ++g_log.asks;
        return 1;
    }
    ++g_log.markers;
    g_log.lastCount = count;
    // The marker just received is already counted. With stopAfter = 1 the first marker therefore
    // gets the answer 0, while with -1 the first test fails and the answer stays 1.
    return g_log.stopAfter >= 0 && g_log.markers >= g_log.stopAfter ? 0 : 1;
}

int HostProgress(int percent)
{
    g_log.progress.push_back(percent);
    return 0;
}

// A clock that moves one second every time it is read: runs by time end after a
// fixed number of reads, the same on every machine.
void TickingClock()
{
    // The counter is held by a shared pointer because it must outlive this function, and so that
    // copies of the callable still advance one common count. The first read gives 0.
    auto now = std::make_shared<long long>(0);
    SetEngineClock([now] { return (*now)++; });
}

// One nesting task, which asks for kinds * quantity pieces in all: 6 kinds of 10 make 60.
struct Job {
    const char* name;
    int kinds;     // outline kinds used
    int quantity;  // pieces of each kind
    double scale;
    int rotations;
    // SetUpJob does not look at this. A test that wants the fixed piece has to add it itself,
    // after SetUpJob and before the run.
    bool fixedPiece;
};

// Hands one garment outline to the engine as a component and passes on NAddComp's answer, which
// callers take as a failure when negative. The contour pointers refer to local vectors, so they
// are valid only during the call.
int AddGarment(int id, int kind, double scale, int quantity, int rotations)
{
    std::vector<Pt> pts = GarmentOutline(kind, scale);
    std::vector<NPoint> ring;
    for (const Pt& p : pts)
        ring.push_back({p.x, p.y});
    NPoint* contours[1] = {ring.data()};
    int counts[1] = {static_cast<int>(ring.size())};
    return NAddComp(id, contours, counts, 1, quantity, -1, 1, rotations, 0, 0, 0, 0, 0);
}

// Component ids start at 100, so id 100 + k stands for outline kind k; tests that add instances by
// id rely on this. The function returns void because ASSERT_GE needs to return from it.
void SetUpJob(const Job& j, double length, double width)
{
    NInit(length, width, 1, 2);
    for (int k = 0; k < j.kinds; ++k)
        ASSERT_GE(AddGarment(100 + k, k, j.scale, j.quantity, j.rotations), 0);
    NSetUpdateCB(HostUpdate);
    NSetProgressCB(HostProgress);
    // Clears the trace callback, so a test that wants the trace must set its own after calling
    // SetUpJob, not before.
    NSetTraceCB(nullptr);
}

// Caller-owned buffers for one marker in the parallel-array form of the flat entry: index i is the
// same piece in every array. NGetNest is told no capacity, so n must be at least the number of
// pieces it can return.
struct Marker {
    int count = 0;
    double length = 0;
    std::vector<int> ids, flips, folds;
    std::vector<NPoint> centres;
    std::vector<double> angles;
    explicit Marker(int n = 6000) : ids(n), flips(n), folds(n), centres(n), angles(n) {}
    // Copies stored marker m into the buffers, where 0 is the best one. False means there is no
    // such marker, for example when m equals the number stored.
    bool Read(int m)
    {
        return NGetNest(m, &length, ids.data(), centres.data(), angles.data(), flips.data(), folds.data(),
                        &count) == 1;
    }
};

class NestInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = HostLog();
        TickingClock();
    }
    // World, runner, seed and clock are process-wide, so without this reset one test's settings
    // would reach the next.
    void TearDown() override { ResetLaymorAlgoState(); }
};

}  // namespace

TEST(LaymorAlgoState, ResetPutsEveryProcessWideSettingBack)
{
    // The expected first draw comes from a newly built generator instead of a written constant, so
    // the check does not depend on what the default seed is.
    NRandom fresh;
    const int firstDraw = fresh.Next();
    NInit(500, 150, 1, 0);
    NSetSeed(7);
    EngineSeed(99);
    SetEngineClock([] { return 12345LL; });
    SetSpacing(0.5);
    int observed = 0;
    // The observer must be called for the first fault and be gone after the reset. The fault
    // raised later may not move observed from 1 to 2.
    SetEngineFaultObserver([&](int, const char*) { ++observed; });
    EngineFault(1);
    NLaymorRun::itter = 3;

    ResetLaymorAlgoState();

    EXPECT_EQ(LaymorWorld(), nullptr);
    EXPECT_EQ(LaymorRunner(), nullptr);
    EXPECT_EQ(EngineRand(), firstDraw);
    EXPECT_NE(EngineTime(), 12345LL);
    EXPECT_EQ(GetSpacing(), kFixedSpacing);
    EXPECT_EQ(EngineFaultCount(), 0);
    EngineFault(1);
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(NLaymorRun::itter, 0);
    // Clears the fault raised just above, which would otherwise still be counted when the next
    // test starts.
    ResetLaymorAlgoState();
}

TEST_F(NestInterfaceTest, NestsGarmentMarkersSoundly)
{
    const Job jobs[] = {
        {"20 pieces, no turning", 5, 4, 1.0, 1, false},
        {"60 pieces, half turns", 6, 10, 1.0, 2, false},
        {"100 pieces, quarter turns, a fixed piece", 5, 20, 0.8, 4, true},
    };
    for (const Job& j : jobs) {
        g_log = HostLog();
        SetUpJob(j, 2000, 150);
        NPoint fixedCentre{50, 75};
        NBox fixedBox;
        if (j.fixedPiece) {
            ASSERT_EQ(NAddInst(100, &fixedCentre, 0.0, 0, 0), 0);
            // Taken before the run, so that comparing with instance 0 afterwards shows whether
            // nesting moved the fixed piece.
            fixedBox = LaymorWorld()->GetInst(0)->GetPlacedBox();
        }
        Marker m;
        ASSERT_EQ(NAutoNest(0, 20, 0.0, 0, &m.length, m.ids.data(), m.centres.data(), m.angles.data(),
                            m.flips.data(), m.folds.data(), &m.count),
                  1)
            << j.name;
        const NWorld& w = *LaymorWorld();
        EXPECT_TRUE(w.IsAllPlaced()) << j.name;
        EXPECT_EQ(m.count, j.kinds * j.quantity) << j.name << ": the fixed piece is one of its kind";
        EXPECT_EQ(m.length, 2000) << j.name << ": without extend the marker's own length is reported";
        EXPECT_GT(g_log.markers, 0) << j.name;
        if (j.fixedPiece) {
            const NBox b = w.GetInst(0)->GetPlacedBox();
            EXPECT_NEAR(b.minx, fixedBox.minx, 1e-9) << j.name;
            EXPECT_NEAR(b.miny, fixedBox.miny, 1e-9) << j.name;
            // A piece added before the run is instance 0 and also comes first in the returned
            // arrays.
            EXPECT_NEAR(m.centres[0].x, 50, 1e-9);
            EXPECT_NEAR(m.centres[0].y, 75, 1e-9);
        }
        ExpectSoundMarker(w, j.name);
        for (int p : g_log.progress) {
            EXPECT_GE(p, 1);
            EXPECT_LE(p, 99);
        }
    }
}

// Two complete runs from NInit onwards are compared with exact equality, not a tolerance: a run
// must be repeatable to the last bit.
TEST_F(NestInterfaceTest, SameSeedAndLimitGiveTheSameMarker)
{
    const Job j{"60 pieces", 6, 10, 1.0, 2, false};
    Marker first, second;
    for (Marker* m : {&first, &second}) {
        // The clock restarts at 0 for each pass, so both runs see the same sequence of times and
        // end after the same number of reads.
        TickingClock();
        SetUpJob(j, 2000, 150);
        NSetTime(12, 0.0);
        ASSERT_EQ(NDoNest(), 1);
        ASSERT_TRUE(m->Read(0));
    }
    ASSERT_EQ(first.count, second.count);
    EXPECT_EQ(first.length, second.length);
    for (int i = 0; i < first.count; ++i) {
        EXPECT_EQ(first.ids[i], second.ids[i]) << i;
        EXPECT_EQ(first.centres[i].x, second.centres[i].x) << i;
        EXPECT_EQ(first.centres[i].y, second.centres[i].y) << i;
        EXPECT_EQ(first.angles[i], second.angles[i]) << i;
    }
}

TEST_F(NestInterfaceTest, HostStopsAfterTheRound)
{
    const Job j{"60 pieces", 6, 10, 1.0, 2, false};
    SetUpJob(j, 2000, 150);
    g_log.stopAfter = 1;
    Marker m;
    // The limit of 1000 is there to leave plenty of time, so that the host's answer of 0 is what
    // ends the run after its first marker.
    ASSERT_EQ(NAutoNest(0, 1000, 0.0, 0, &m.length, m.ids.data(), m.centres.data(), m.angles.data(),
                        m.flips.data(), m.folds.data(), &m.count),
              1);
    EXPECT_EQ(g_log.markers, 1);
    EXPECT_EQ(m.count, g_log.lastCount) << "the marker the host was shown is the one read back";
    double len = 0, eff = 0;
    // Index 1 would be the second stored marker, and 0 is the answer for an index with nothing
    // behind it.
    EXPECT_EQ(NGetStats(1, &len, &eff), 0) << "one round, one stored marker";
}

TEST_F(NestInterfaceTest, StatsAnswerBestFirstAndNothingPastTheList)
{
    const Job j{"40 pieces", 4, 10, 1.0, 2, false};
    double len = 0, eff = 0;
    SetUpJob(j, 2000, 150);
    EXPECT_EQ(NGetStats(0, &len, &eff), 0) << "no runner before a run";
    NSetTime(30, 100.0);
    ASSERT_EQ(NDoNest(), 1);
    const NLaymorRun& run = *LaymorRunner();
    const int stored = run.BestMarkers().Count();
    ASSERT_GE(stored, 1);
    for (int i = 1; i < stored; ++i)
        EXPECT_GE(run.BestMarkers().Score(i - 1), run.BestMarkers().Score(i));
    ASSERT_EQ(NGetStats(0, &len, &eff), 1);
    // The length reported for index 0 must match the world as the run left it, so the world ends
    // up holding the best marker and not the last one tried.
    EXPECT_NEAR(len, LaymorWorld()->GetLength(-1), 1e-9);
    for (int m = 1; m < stored; ++m) {
        double l = 0, e = 0;
        ASSERT_EQ(NGetStats(m, &l, &e), 1) << m;
        EXPECT_GT(e, 0) << m;
        EXPECT_LE(e, 1.0) << m;
        Marker mk;
        ASSERT_TRUE(mk.Read(m));
        EXPECT_EQ(mk.count, 40);
    }
    // Valid indices are 0 to stored - 1, so stored is the first one refused. Index 5 must be
    // refused however long the run was, which also limits the list to five markers.
    EXPECT_EQ(NGetStats(stored, &len, &eff), 0);
    EXPECT_EQ(NGetStats(5, &len, &eff), 0);
    Marker past;
    EXPECT_FALSE(past.Read(stored));
}

namespace {

int g_strategyCalled = 0;
double g_strategyScore = 0;
// Starts at -1, a value the test does not accept, so the first 0 it sees must have been written by
// RunOne.
int g_stopFlag = -1;

// Stands in for a real strategy: it notes which one was called, runs a single round and returns
// the score through result. The mode is a template parameter because each table entry needs a
// function of its own, with no argument to tell them apart.
template <int Mode>
void FakeStrategy(int, NWorld* w, NLaymorRun* run, double* result)
{
    g_strategyCalled = Mode;
    EXPECT_EQ(w, LaymorWorld());
    g_strategyScore = run->RunOne(&g_stopFlag, -1.0, true, false);
    *result = g_strategyScore;
}

}  // namespace

TEST_F(NestInterfaceTest, StrategyCodesDispatchToTheirStrategies)
{
    // The strategy table is static and shared by the whole process, so the real entries are put
    // back at the end of the test.
    NLaymorRun::SetStrategyEntry(1, FakeStrategy<1>);
    NLaymorRun::SetStrategyEntry(2, FakeStrategy<2>);
    NLaymorRun::SetStrategyEntry(3, FakeStrategy<3>);
    NLaymorRun::SetStrategyEntry(4, FakeStrategy<4>);
    const struct {
        // The first argument of NSetTime is either a time or one of four exact codes. 740521 lies
        // just one above the first code and must still be taken as a time, so no strategy is
        // called for it.
        int code, strategy;
    } cases[] = {{740520, 1}, {740580, 2}, {740640, 3}, {740700, 4}, {740521, 0}};
    for (const auto& c : cases) {
        g_log = HostLog();
        g_strategyCalled = 0;
        const Job j{"20 pieces", 5, 4, 1.0, 2, false};
        SetUpJob(j, 2000, 150);
        // The counter is static and is not expected to start at zero for each case, so only its
        // growth during this run is checked.
        const int itterBefore = NLaymorRun::itter;
        NSetTime(c.code, 50.0);
        ASSERT_EQ(NDoNest(), 1) << c.code;
        if (c.strategy == 0) {
            EXPECT_EQ(g_strategyCalled, 0) << "a time value runs by time";
            continue;
        }
        EXPECT_EQ(g_strategyCalled, c.strategy) << c.code;
        EXPECT_EQ(LaymorWorld()->GetStrategy(), c.strategy) << c.code;
        EXPECT_EQ(g_stopFlag, 0) << c.code;
        EXPECT_GT(NLaymorRun::itter, itterBefore) << c.code;
        EXPECT_TRUE(LaymorWorld()->IsAllPlaced()) << c.code;
        EXPECT_EQ(g_log.markers, 1) << c.code << ": the host receives the strategy's marker once";
        double len = 0, eff = 0;
        EXPECT_EQ(NGetStats(1, &len, &eff), 0) << "the best list is not touched";
        ExpectSoundMarker(*LaymorWorld(), "strategy");
        // The second build tags the first round 2.
        int minTag = 1 << 30;
        // Finds the smallest positive round tag, starting from a value far above any expected one.
        // Instances with round 0 or less are left out: tags 0, 2 and 3 would give 2.
        for (int i = 0; i < LaymorWorld()->GetNofInsts(); ++i)
            if (LaymorWorld()->GetInst(i)->GetRound() > 0)
                minTag = std::min(minTag, LaymorWorld()->GetInst(i)->GetRound());
        EXPECT_EQ(minTag, 2) << c.code;
    }
    NLaymorRun::SetStrategyEntry(1, laymorDmatchInterface);
    NLaymorRun::SetStrategyEntry(2, laymorDRectangleInterface);
    NLaymorRun::SetStrategyEntry(3, laymorDIrregularInterface);
    NLaymorRun::SetStrategyEntry(4, laymorDRectIrrInterface);
}

TEST_F(NestInterfaceTest, StrategyRunsDumpToTheTrace)
{
    // Static so that the trace lambda can reach it without a capture; only a captureless lambda
    // converts to a plain function pointer. Being static it also survives a repeated run of the
    // test, hence the clear.
    static std::vector<std::string> lines;
    lines.clear();
    NLaymorRun::SetStrategyEntry(2, FakeStrategy<2>);
    const Job j{"20 pieces", 5, 4, 1.0, 2, false};
    SetUpJob(j, 2000, 150);
    NSetTraceCB([](const char* line) { lines.emplace_back(line); });
    NSetTime(740580, 0.0);
    ASSERT_EQ(NDoNest(), 1);
    NLaymorRun::SetStrategyEntry(2, laymorDRectangleInterface);
    auto has = [](const std::string& start) {
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // that does not search the rest.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("NLaymorRun::Run itter: "));
    EXPECT_TRUE(has("---------------------- Run: After AddCol -----"));
    EXPECT_TRUE(has("---------------------- Run: After FillHoles -----"));
    EXPECT_TRUE(has("id=0, Area:"));
    // The column step shows its candidates.
    EXPECT_TRUE(has("---------------------- AddCol: After laymorCol -----"));
    EXPECT_TRUE(has("- Column --------------------- AddCol: After FillCol -----"));
    EXPECT_TRUE(has("- Column --------------------- AddCol: After FillSeg -----"));
    EXPECT_TRUE(has("nofComps="));
    for (const std::string& l : lines)
        EXPECT_LT(l.size(), 1000u);
}

// Uses the strategy entry as registered, not a fake. The 20 instances are 5 kinds of 4, so every
// piece asked for must be laid, and the host must be shown exactly one marker.
TEST_F(NestInterfaceTest, RectIrregularCodeLaysGarmentsAsLatticeBlocks)
{
    const Job j{"20 pieces", 5, 4, 1.0, 2, false};
    SetUpJob(j, 2000, 150);
    NSetTime(kNestByRectIrregular, 0.0);
    ASSERT_EQ(NDoNest(), 1);
    EXPECT_EQ(LaymorWorld()->GetNofInsts(), 20);
    EXPECT_EQ(g_log.markers, 1);
    ExpectSoundMarker(*LaymorWorld(), "lattice blocks", 1e-6);
}

TEST_F(NestInterfaceTest, UnknownComponentIsRefused)
{
    NInit(100, 50, 1, 2);
    ASSERT_EQ(AddGarment(7, 5, 1.0, 2, 1), 0);
    NPoint c{10, 10};
    EXPECT_EQ(NAddInst(8, &c, 0, 0, 0), -1);
    EXPECT_EQ(LaymorWorld()->GetNofInsts(), 0);
    // The same call with the known id succeeds, which shows that the refusal above was due to the
    // id and not to the position.
    EXPECT_EQ(NAddInst(7, &c, 0, 0, 0), 0);
}

TEST_F(NestInterfaceTest, FixedPieceLandsOnItsCentre)
{
    NInit(100, 50, 1, 2);
    // A 4 x 2 rectangle with its centre at (2, 1). After a quarter turn it is 2 wide and 4 high,
    // so about the centre (10, 5) it must span x from 9 to 11 and y from 3 to 7.
    NPoint rect[4] = {{0, 0}, {0, 2}, {4, 2}, {4, 0}};
    NPoint* contours[1] = {rect};
    int counts[1] = {4};
    ASSERT_EQ(NAddComp(3, contours, counts, 1, 1, -1, 0, 1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(LaymorWorld()->GetComp(0)->piecesPerBundle, 1);
    NPoint centre{10, 5};
    ASSERT_EQ(NAddInst(3, &centre, 3.14159265358979323846 / 2, 0, 0), 0);
    const NBox b = LaymorWorld()->GetInst(0)->GetPlacedBox();
    EXPECT_NEAR(b.minx, 9, 1e-9);
    EXPECT_NEAR(b.miny, 3, 1e-9);
    EXPECT_NEAR(b.maxx, 11, 1e-9);
    EXPECT_NEAR(b.maxy, 7, 1e-9);
}

TEST_F(NestInterfaceTest, InitWithNoSizeFreesTheWorld)
{
    // One usable dimension is enough to get a world: the length of 0.002 counts although the width
    // is 0. In the second call both values are small enough to count as no size, and the existing
    // world is freed.
    NInit(0.002, 0, 1, 0);
    ASSERT_NE(LaymorWorld(), nullptr);
    EXPECT_NEAR(LaymorWorld()->GetBoundsInst()->GetPlacedBox().maxx, 0.002, 1e-12);
    NInit(0.0005, 0.0009, 1, 0);
    EXPECT_EQ(LaymorWorld(), nullptr);
    double len = 0;
    int count = 0;
    // Without a world both calls must answer 0, and NGetNest must do so even with null arrays.
    EXPECT_EQ(NDoNest(), 0);
    EXPECT_EQ(NGetNest(0, &len, nullptr, nullptr, nullptr, nullptr, nullptr, &count), 0);
}

TEST_F(NestInterfaceTest, ExtendGrowsTheMarkerForTheRun)
{
    const Job j{"20 pieces", 5, 4, 1.0, 2, false};
    SetUpJob(j, 100, 150);
    Marker m;
    // The fourth argument, 1, turns extend on. The length reported is then the length the pieces
    // really take up, not the 100 given to NInit.
    ASSERT_EQ(NAutoNest(0, 5, 0.0, 1, &m.length, m.ids.data(), m.centres.data(), m.angles.data(),
                        m.flips.data(), m.folds.data(), &m.count),
              1);
    EXPECT_TRUE(LaymorWorld()->IsAllPlaced());
    EXPECT_GE(m.length, 100);
    EXPECT_NEAR(m.length, LaymorWorld()->GetLength(-1), 1e-9);
}

// The squares have areas 10, 5 and 1, and 3000 + 2000 + 500 = 5500 pieces are asked for. Together
// they cover 40500 of the world's 100000, so it is the number of pieces that is limited. The
// largest are kept first: all 3000, then 1096 of the second size, which makes 4096, and the third
// component disappears.
TEST_F(NestInterfaceTest, CapKeepsTheLargestPiecesWithinTheWorld)
{
    NInit(1000, 100, 1, 2);
    const struct {
        int id, quantity;
        double side;
    } comps[] = {{1, 3000, std::sqrt(10.0)}, {2, 2000, std::sqrt(5.0)}, {3, 500, 1.0}};
    for (const auto& c : comps) {
        NPoint sq[4] = {{0, 0}, {0, c.side}, {c.side, c.side}, {c.side, 0}};
        NPoint* contours[1] = {sq};
        int counts[1] = {4};
        ASSERT_GE(NAddComp(c.id, contours, counts, 1, c.quantity, -1, 1, 1, 0, 0, 0, 0, 0), 0);
    }
    // No callback is needed: the host's first answer ends the run.
    NSetUpdateCB([](int*, NPoint*, double*, int*, int*, int, double) { return 0; });
    Marker m(8192);
    NAutoNest(0, 1, 0.0, 0, &m.length, m.ids.data(), m.centres.data(), m.angles.data(), m.flips.data(),
              m.folds.data(), &m.count);
    const NWorld& w = *LaymorWorld();
    ASSERT_EQ(w.GetNofComps(), 2);
    EXPECT_EQ(w.GetCompById(3), nullptr);
    EXPECT_EQ(w.GetCompById(1)->quantity, 3000);
    EXPECT_EQ(w.GetCompById(2)->quantity, 1096);
}

// Filling a column only reports positions through the buffers. The instance count and the placed
// count of a component are read before and after to show that nothing is added to the world.
TEST_F(NestInterfaceTest, FillColumnLeavesTheWorldAlone)
{
    const Job j{"20 pieces", 5, 4, 1.0, 2, false};
    SetUpJob(j, 2000, 150);
    NPoint c{50, 75};
    ASSERT_EQ(NAddInst(100, &c, 0, 0, 0), 0);
    const int before = LaymorWorld()->GetNofInsts();
    const int placedBefore = LaymorWorld()->GetComp(1)->placedPieces;
    Marker m;
    ASSERT_EQ(NFillCol(100, 0, 120, 150, 0, 1.0, 0, 10, m.ids.data(), m.centres.data(), m.angles.data(),
                       m.flips.data(), m.folds.data(), &m.count, nullptr),
              1);
    EXPECT_GT(m.count, 1);
    EXPECT_EQ(LaymorWorld()->GetNofInsts(), before);
    EXPECT_EQ(LaymorWorld()->GetComp(1)->placedPieces, placedBefore);
    // The region starts at x = 100 and is 120 wide, so the centres must lie between 100 and 220.
    for (int i = 0; i < m.count; ++i) {
        EXPECT_GE(m.centres[i].x, 100) << i;
        EXPECT_LE(m.centres[i].x, 220) << i;
    }
}

TEST_F(NestInterfaceTest, ReinitKeepsComponentsForTheNextNest)
{
    // The marker program's second nest on an unchanged marker: the instances go, the
    // components stay, the runner is reused.
    const Job j{"40 pieces", 4, 10, 1.0, 2, false};
    SetUpJob(j, 2000, 150);
    Marker first;
    ASSERT_EQ(NAutoNest(0, 5, 0.0, 0, &first.length, first.ids.data(), first.centres.data(),
                        first.angles.data(), first.flips.data(), first.folds.data(), &first.count),
              1);
    // Only the address is kept, to be compared after the second nest: the same runner object must
    // still be in use.
    const NLaymorRun* runner = LaymorRunner();
    NReinit();
    EXPECT_EQ(LaymorWorld()->GetNofInsts(), 0);
    EXPECT_EQ(LaymorWorld()->GetNofComps(), 4);
    NPoint c{30, 40};
    // Id 101 is outline kind 1, here fixed with a half turn. It counts towards the 40 pieces of
    // the second nest instead of being added to them.
    ASSERT_EQ(NAddInst(101, &c, 3.14159265358979323846, 0, 0), 0);
    Marker second;
    ASSERT_EQ(NAutoNest(0, 5, 0.0, 0, &second.length, second.ids.data(), second.centres.data(),
                        second.angles.data(), second.flips.data(), second.folds.data(), &second.count),
              1);
    EXPECT_EQ(LaymorRunner(), runner);
    EXPECT_EQ(second.count, 40);
    EXPECT_EQ(second.ids[0], 101);
    EXPECT_NEAR(second.centres[0].x, 30, 1e-9);
    EXPECT_NEAR(second.centres[0].y, 40, 1e-9);
    // Half a turn may come back as plus or minus pi, which is the same placement, so the sign is
    // dropped before comparing.
    EXPECT_NEAR(std::fabs(second.angles[0]), 3.14159265358979323846, 1e-9);
    EXPECT_TRUE(LaymorWorld()->IsAllPlaced());
    ExpectSoundMarker(*LaymorWorld(), "second nest");
}

TEST_F(NestInterfaceTest, MatchingCodeLaysSoundPieces)
{
    // Rectangles of three sizes: the matching lays some of them corner to corner.
    NInit(60, 20, 1, 2);
    const struct {
        int id;
        double w, h;
    } comps[] = {{1, 10, 5}, {2, 6, 4}, {3, 4, 4}};
    for (const auto& c : comps) {
        NPoint r[4] = {{0, 0}, {0, c.h}, {c.w, c.h}, {c.w, 0}};
        NPoint* contours[1] = {r};
        int counts[1] = {4};
        ASSERT_GE(NAddComp(c.id, contours, counts, 1, 4, -1, 1, 1, 0, 0, 0, 0, 0), 0);
    }
    NSetUpdateCB(HostUpdate);
    NSetTime(kNestByMatching, 0.0);
    ASSERT_EQ(NDoNest(), 1);
    EXPECT_EQ(LaymorWorld()->GetStrategy(), 1);
    EXPECT_GT(LaymorWorld()->GetNofInsts(), 0);
    // Twelve pieces are asked for, but with three components at most three of each may be laid.
    // That is why this test does not expect everything to be placed.
    EXPECT_LE(LaymorWorld()->GetNofInsts(), 3 * 3) << "at most as many of a component as components to place";
    ExpectSoundMarker(*LaymorWorld(), "matching");
}

TEST_F(NestInterfaceTest, IrregularCodePavesTheLatticeOfTheFirstPiece)
{
    // Each kind gets a world of its own holding a single component. Of the 40 pieces asked for,
    // between 2 and 15 must be laid, each at least 10 from the left and bottom edges apart from
    // rounding.
    for (int kind : {0, 1, 4}) {
        NInit(300, 150, 1, 2);
        ASSERT_GE(AddGarment(100 + kind, kind, 0.5, 40, 2), 0);
        NSetUpdateCB(HostUpdate);
        NSetTime(kNestByIrregular, 0.0);
        ASSERT_EQ(NDoNest(), 1);
        const NWorld& w = *LaymorWorld();
        EXPECT_EQ(w.GetStrategy(), 3);
        ASSERT_GT(w.GetNofInsts(), 1) << kind;
        EXPECT_LE(w.GetNofInsts(), 15) << kind;
        for (int i = 0; i < w.GetNofInsts(); ++i) {
            EXPECT_GE(w.GetInst(i)->GetPlacedBox().minx, 10 - 1e-6) << kind;
            EXPECT_GE(w.GetInst(i)->GetPlacedBox().miny, 10 - 1e-6) << kind;
        }
        ExpectSoundMarker(w, "irregular");
    }
}

TEST_F(NestInterfaceTest, FillColumnFromTheTopEdge)
{
    // The same column laid from the bottom and stacked against the top edge.
    double lowest[2] = {0, 0};
    // The loop value does two jobs: it is the flag that selects the top edge and the index into
    // lowest, so the two results can be compared after the loop.
    for (int top : {0, 1}) {
        const Job j{"20 pieces", 5, 4, 1.0, 2, false};
        SetUpJob(j, 2000, 150);
        Marker m;
        ASSERT_EQ(NFillCol(100, 0, 120, 150, 0, 1.0, top, 10, m.ids.data(), m.centres.data(), m.angles.data(),
                           m.flips.data(), m.folds.data(), &m.count, nullptr),
                  1);
        double low = 1e9;
        for (int i = 0; i < m.count; ++i)
            low = std::min(low, m.centres[i].y);
        lowest[top] = low;
        // The column itself: inside the region, no two pieces overlapping.
        NCol col;
        // The flat entry returns only centres, so the column is built a second time straight from
        // the runner to get outlines that can be judged. The box is the same region, with its
        // right edge at 100 + 120 = 220.
        ASSERT_TRUE(LaymorRunner()->FillColumn(col, NBox(100, 0, 220, 150), top > 0, 0, 1.0, -1, nullptr));
        col.MakeInstances();
        Geos geos;
        const NPolygon region(NBox(100, 0, 220, 150));
        for (int a = 0; a < col.nofInsts; ++a) {
            EXPECT_TRUE(geos.Within(col.inst[a]->GetPlacedOutline(), region, 0.01)) << top << " " << a;
            for (int b = a + 1; b < col.nofInsts; ++b)
                EXPECT_FALSE(
                    geos.InteriorsMeet(col.inst[a]->GetPlacedOutline(), col.inst[b]->GetPlacedOutline()));
        }
        // The test frees the instances made by MakeInstances itself, and only after all pairs have
        // been compared, since the inner loop still reads the later ones.
        for (int a = 0; a < col.nofInsts; ++a)
            delete col.inst[a];
    }
    EXPECT_GT(lowest[1], lowest[0] + 1) << "stacked from the top, the column's lowest piece sits higher";
}
