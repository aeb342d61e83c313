// Compaction's result codes, its reports and stop codes, its log lines and the
// refused input, on small markers whose outcome is known.

#include <fstream>
#include <sstream>

#include "CompactionTestUtil.h"

using namespace compacttest;

namespace {

Outline Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

SyntheticMarker Of(double width, std::vector<Outline> outlines)
{
    SyntheticMarker m;
    m.width = width;
    m.outlines = std::move(outlines);
    return m;
}

// Three loose rectangles whose leftmost point lies at x = 5.
SyntheticMarker Loose() { return Of(30.0, {Rect(5, 1, 12, 8), Rect(15, 1, 20, 12), Rect(9, 14, 16, 22)}); }

// Reports seen by the callback, and the stop code it writes at chosen ones.
struct Script {
    int calls = 0;
    std::vector<int> progress;
    std::vector<int> stopAt;  // 1-based call numbers; empty with `always`
    int code = 0;
    bool always = false;
};
Script g_script;

int32_t ScriptedCallback(CompactionProgress* block)
{
    ++g_script.calls;
    g_script.progress.push_back(block->progress);
    EXPECT_EQ(block->stopCode, 0);
    EXPECT_EQ(block->reserved, 1);
    const bool now = g_script.always || std::find(g_script.stopAt.begin(), g_script.stopAt.end(),
                                                  g_script.calls) != g_script.stopAt.end();
    if (now)
        block->stopCode = g_script.code;
    return 0;  // ignored
}

class CompactionRunTest : public testing::Test {
protected:
    void SetUp() override { g_script = Script{}; }
    void TearDown() override { CompactionSetCallbackFunction(nullptr); }
    std::string Log() const
    {
        std::ifstream in(folder.Path() / "compact.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    platform::testing::TempFolder folder{"compact-run"};
    platform::testing::ScopedEnvVar home{"VELMORA_HOME", folder.Path().string()};
};

}  // namespace

TEST_F(CompactionRunTest, EmptyCallDoesNothingAndSucceeds)
{
    InterfacePoint results[1] = {{7, 8}};
    int32_t fixed[1] = {0};
    EXPECT_EQ(Compaction(results, 0, nullptr, nullptr, 10, 1, 5, 0.05, 0.5, 0, 5, fixed, 2, nullptr, 0),
              CompactionFinished);
    EXPECT_EQ(results[0].x, 7);
    EXPECT_EQ(results[0].y, 8);
    EXPECT_EQ(Compaction(results, -3, nullptr, nullptr, 10, 1, 5, 0.05, 0.5, 0, 5, fixed, 2, nullptr, 0),
              CompactionFinished);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "compact.txt"));
}

TEST_F(CompactionRunTest, NoLoopsGivesTheShiftToTheOrigin)
{
    CompactionSettings s;
    s.loops = 0;
    const CompactionRun run = RunCompaction(Loose(), s);
    EXPECT_EQ(run.result, CompactionLoopsLimit);
    for (const InterfacePoint& r : run.results) {
        EXPECT_EQ(r.x, -5.0);
        EXPECT_EQ(r.y, 0.0);
    }
    // Leftmost at x = -2: nothing is shifted.
    const CompactionRun left = RunCompaction(Of(30.0, {Rect(-2, 1, 4, 6), Rect(6, 1, 9, 6)}), s);
    EXPECT_EQ(left.result, CompactionLoopsLimit);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(left.results[std::size_t(i)].x, 0.0);
}

TEST_F(CompactionRunTest, ResultCodes)
{
    const double t = 0.05;
    // Two rectangles fixed either side of a free one that overlaps both by 1 and
    // spans the marker's width: no room, whichever way it moves.
    const SyntheticMarker wedged =
        Of(10.0, {Rect(t, t, 10, 10 - t), Rect(9, t, 11.5, 10 - t), Rect(10.5, t, 20, 10 - t)});
    CompactionSettings wide;
    wide.maxOverlapTol = 3.0;
    const CompactionRun infeasible = RunCompaction(wedged, wide, {1, 0, 1});
    EXPECT_EQ(infeasible.result, CompactionOverlaps);

    // A stack touching the left edge: the first loop moves the leftmost piece out to
    // the clearance, the second finds nothing to move.
    const SyntheticMarker tight = Of(20.0, {Rect(0, t, 5, 9), Rect(0, 9 + t, 4, 19)});
    CompactionSettings log;
    log.options = 2;
    EXPECT_EQ(RunCompaction(tight, log).result, CompactionConverged);
    EXPECT_EQ(Count(Log(), "Loop "), 2);

    CompactionSettings impatient;
    impatient.noProgressLoopsLimit = 0;
    EXPECT_EQ(RunCompaction(Loose(), impatient).result, CompactionNoProgress);

    CompactionSettings few;
    few.loops = 2;
    EXPECT_EQ(RunCompaction(Loose(), few).result, CompactionLoopsLimit);
}

TEST_F(CompactionRunTest, GeometryFailureKeepsTheShiftWhenNothingWasCommitted)
{
    // Overlapping by 3 where the run repairs 0.5 at most.
    const SyntheticMarker deep = Of(30.0, {Rect(5, 1, 12, 8), Rect(9, 1, 16, 8)});
    const CompactionRun run = RunCompaction(deep, CompactionSettings{});
    EXPECT_EQ(run.result, CompactionFailure);
    ASSERT_EQ(run.results.size(), 3u);
    for (const InterfacePoint& r : run.results) {
        EXPECT_EQ(r.x, -5.0);
        EXPECT_EQ(r.y, 0.0);
    }
}

TEST_F(CompactionRunTest, FixedPieceKeepsItsPlaceAndTheStrictBitChangesNothing)
{
    const SyntheticMarker m = MakeMarker(30, true, 60.0, 1.0, 5.0, 3);
    double left = 1e300;
    for (const auto& o : m.outlines)
        for (const InterfacePoint& v : o)
            left = std::min(left, v.x);
    std::vector<int32_t> fixed(31, 0);
    fixed[4] = 1;
    const CompactionRun run = RunCompaction(m, CompactionSettings{}, fixed);
    ASSERT_TRUE(run.result == CompactionConverged || run.result == CompactionNoProgress ||
                run.result == CompactionLoopsLimit)
        << run.result;
    EXPECT_NEAR(run.results[4].x, -left, 1e-9);
    EXPECT_NEAR(run.results[4].y, 0.0, 1e-9);
    EXPECT_EQ(run.fixed[30], 0) << "the boundary's flag is left cleared";
    ExpectSoundMarker(Applied(run.outlines, run.results), m.width, 0.05, UsedLength(m.outlines));

    CompactionSettings strict;
    strict.options = 1;
    const CompactionRun again = RunCompaction(m, strict, fixed);
    EXPECT_EQ(again.result, run.result);
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        EXPECT_EQ(again.results[i].x, run.results[i].x);
        EXPECT_EQ(again.results[i].y, run.results[i].y);
    }
}

TEST_F(CompactionRunTest, StopCodesOfTheCallback)
{
    CompactionSetCallbackFunction(ScriptedCallback);
    for (const int code : {CompactionTimeLimit, CompactionUserStop, CompactionNoMemory}) {
        g_script = Script{};
        g_script.always = true;
        g_script.code = code;
        const CompactionRun run = RunCompaction(Loose(), CompactionSettings{});
        EXPECT_EQ(run.result, code);
        // Stopped at the first region report: no loop ran, the pieces keep the shift.
        EXPECT_EQ(g_script.calls, 3) << "reports -1, 50 and the first region";
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(run.results[i].x, -5.0);
    }
}

TEST_F(CompactionRunTest, ReportsWhoseStopCodesAreNotActedUpon)
{
    // One piece: reports -1, 50, its region with the boundary (progress 0 leaves
    // 50), the one before the first loop test, then one at the top of each loop.
    const SyntheticMarker one = Of(20.0, {Rect(3, 1, 8, 6)});
    CompactionSetCallbackFunction(ScriptedCallback);
    g_script.stopAt = {1, 2, 4};
    g_script.code = CompactionUserStop;
    const CompactionRun run = RunCompaction(one, CompactionSettings{});
    EXPECT_TRUE(run.result == CompactionConverged || run.result == CompactionNoProgress) << run.result;
    ASSERT_GE(g_script.progress.size(), 5u);
    EXPECT_EQ(g_script.progress[0], -1);
    EXPECT_EQ(g_script.progress[1], 50);
    EXPECT_EQ(g_script.progress[2], 50);

    for (const int at : {3, 5}) {
        g_script = Script{};
        g_script.stopAt = {at};
        g_script.code = CompactionUserStop;
        EXPECT_EQ(RunCompaction(one, CompactionSettings{}).result, CompactionUserStop) << "report " << at;
        EXPECT_EQ(g_script.calls, at);
    }
    EXPECT_EQ(CompactionSetCallbackFunction(ScriptedCallback), ScriptedCallback);
}

TEST_F(CompactionRunTest, LogBitsWriteTheirOwnLines)
{
    CompactionSettings loops;
    loops.loops = 3;
    loops.options = 2;
    loops.codes = {4};
    EXPECT_EQ(RunCompaction(Loose(), loops).result, CompactionLoopsLimit);
    std::string log = Log();
    EXPECT_EQ(Count(log, "Simplify "), 1);
    EXPECT_EQ(Count(log, "  -> "), 1);
    EXPECT_EQ(Count(log, "Loop 0 "), 1);
    EXPECT_EQ(Count(log, "Loop 1 "), 1);
    EXPECT_EQ(Count(log, "Loop 2 "), 1);
    EXPECT_EQ(Count(log, "Loop 3 "), 0);
    EXPECT_EQ(Count(log, "CB "), 0);
    std::filesystem::remove(folder.Path() / "compact.txt");

    CompactionSettings regions;
    regions.options = 4;
    RunCompaction(Loose(), regions);
    log = Log();
    EXPECT_EQ(Count(log, "Simplify"), 0);
    EXPECT_EQ(Count(log, "Loop"), 0);
    EXPECT_GE(Count(log, "CB "), 2);
    EXPECT_EQ(Count(log, "CB 1 2\n"), 1) << log;  // 1-based records
}

TEST_F(CompactionRunTest, OutlineOfFewerThanThreePointsRefusesTheCall)
{
    SyntheticMarker m = Loose();
    m.outlines[1] = {{15, 1}, {20, 12}};
    const CompactionRun run = RunCompaction(m, CompactionSettings{});
    EXPECT_EQ(run.result, CompactionFailure);
    for (const InterfacePoint& r : run.results) {
        EXPECT_EQ(r.x, 0.0);
        EXPECT_EQ(r.y, 0.0);
    }
}

TEST_F(CompactionRunTest, OutlineThatCombiningCannotRebuildStaysInTheRun)
{
    // A rectangle 0.005 high is below the shape operations' tolerance: combining
    // or closing it gives no shape. It keeps its outline, so its neighbour is still
    // kept off it.
    const Outline sliver = Rect(1, 5, 9, 5.005);
    for (const int32_t code : {1, 3}) {
        const SyntheticMarker m = Of(20.0, {sliver, Rect(10, 2, 16, 9)});
        CompactionSettings s;
        s.codes = {code};
        s.options = 2;
        const CompactionRun run = RunCompaction(m, s);
        EXPECT_NE(run.result, CompactionFailure) << code;
        EXPECT_EQ(run.counts[0], 4);
        EXPECT_EQ(run.outlines[0], sliver);
        EXPECT_EQ(Count(Log(), "kept"), 1) << Log();
        ExpectSoundMarker(Applied(run.outlines, run.results), m.width, s.minDistTol, UsedLength(m.outlines));
        std::filesystem::remove(folder.Path() / "compact.txt");
    }
}

TEST_F(CompactionRunTest, ConvertorCodes)
{
    // A doubled point and a tiny kink: code 4 shortens the caller's outline in place;
    // codes 0, 5 and 9 leave it alone.
    Outline wavy = GarmentPiece(80, 10, 2);
    wavy = Moved(wavy, 10, 10);
    const SyntheticMarker m = Of(30.0, {wavy, Rect(20, 2, 25, 9)});
    CompactionSettings none;
    none.codes = {0, 5, 9};
    const CompactionRun same = RunCompaction(m, none);
    EXPECT_EQ(same.counts[0], 80);
    CompactionSettings simplify;
    simplify.codes = {4};
    simplify.minDistTol = 0.2;
    const CompactionRun fewer = RunCompaction(m, simplify);
    EXPECT_LT(fewer.counts[0], 80);
    EXPECT_EQ(fewer.outlines[0][0].x, wavy[0].x) << "shortened in place: the first point stays";
    CompactionSettings chain;
    chain.codes = {1, 2, 4};
    const CompactionRun all = RunCompaction(m, chain);
    EXPECT_TRUE(all.result == CompactionConverged || all.result == CompactionNoProgress ||
                all.result == CompactionLoopsLimit)
        << all.result;
    EXPECT_LT(all.counts[0], 80);
    EXPECT_EQ(all.arrays[0], wavy) << "the caller's outline is left as it was";
}

namespace {
// Stops as the user does at the run's first own report after a linear program
// has reported: the top of the second loop.
const CompactionProgress* g_runBlock = nullptr;
bool g_programSeen = false;
int32_t StopAfterFirstLoop(CompactionProgress* block)
{
    if (g_runBlock == nullptr)
        g_runBlock = block;
    if (block != g_runBlock)
        g_programSeen = true;
    else if (g_programSeen)
        block->stopCode = CompactionUserStop;
    return 0;
}
}  // namespace

TEST_F(CompactionRunTest, StopBeforeTheSecondLoopKeepsTheFirstLoopsMoves)
{
    CompactionSettings one;
    one.loops = 1;
    const CompactionRun reference = RunCompaction(Loose(), one);
    ASSERT_EQ(reference.result, CompactionLoopsLimit);
    ASSERT_NE(reference.results[0].x, -5.0) << "the first loop moves the pieces";

    g_runBlock = nullptr;
    g_programSeen = false;
    CompactionSetCallbackFunction(StopAfterFirstLoop);
    const CompactionRun stopped = RunCompaction(Loose(), CompactionSettings{});
    EXPECT_TRUE(g_programSeen);
    EXPECT_EQ(stopped.result, CompactionUserStop);
    ASSERT_EQ(stopped.results.size(), reference.results.size());
    for (std::size_t i = 0; i < reference.results.size(); ++i) {
        EXPECT_EQ(stopped.results[i].x, reference.results[i].x) << i;
        EXPECT_EQ(stopped.results[i].y, reference.results[i].y) << i;
    }
}

// A piece taller than the marker has no room between its edges: the run ends as an
// overlap, as the program it cannot satisfy says.
TEST_F(CompactionRunTest, PieceTallerThanTheMarkerIsAnOverlap)
{
    const SyntheticMarker tall = Of(10.0, {Rect(1, 0.5, 5, 10.5), Rect(8, 1, 12, 5)});
    EXPECT_EQ(RunCompaction(tall, CompactionSettings{}).result, CompactionOverlaps);
}
