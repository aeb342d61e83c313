// laymor-nest's use of the whole engine: every method's marker holds every piece clear of
// the others and on the fabric, the packer never makes a marker longer or unsound, the best
// marker is the one reported, and a round limit makes the marker depend on the seed and
// the rounds alone, whatever the engine's clock does.

#include "laymoralgo/cli/NestDriver.h"
#include "laymoralgo/cli/StripTrade.h"
#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/cli/NestOutput.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A bundled instance: under VELMORA_SOURCE_DIR (CTest sets it), else found from this
// file's path.
std::string Sample(const char* name)
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::filesystem::path base =
        root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path() / ".." / "..";
    return (base / "samples" / "markers" / name).string();
}

// The placements of the best marker, as laymor-nest writes them.
struct Outcome {
    NestRun best;
    std::string json;
    std::vector<NestRun> runs;
};

Outcome Drive(const NestInstance& inst, const NestBudget& budget, bool checkEach = false)
{
    Outcome out;
    const auto watch = [&](const NestRun& run, bool best) {
        out.runs.push_back(run);
        const NWorld* w = LaymorWorld();
        if (!run.ran || !w || run.placed == 0)
            return;
        if (checkEach) {
            // The fabric is the strip over the marker's whole length.
            laymortest::ExpectSoundMarker(*w, MethodName(run.method), 1e-6);
            EXPECT_GE(run.compacted, 0) << MethodName(run.method);
        }
        if (!best)
            return;
        std::vector<int> ids(NWorld::kMaxInsts), flips(NWorld::kMaxInsts), folds(NWorld::kMaxInsts);
        std::vector<NPoint> centres(NWorld::kMaxInsts);
        std::vector<double> angles(NWorld::kMaxInsts);
        double length = 0;
        int count = 0;
        ASSERT_EQ(NGetNest(0, &length, ids.data(), centres.data(), angles.data(), flips.data(), folds.data(),
                           &count),
                  1);
        out.json = PlacementsJson(*w, inst, run.length, run.density, count, ids, centres, angles);
    };
    out.best = DriveEngine(inst, budget, watch);
    ResetLaymorAlgoState();
    return out;
}

// A method's run as the driver judges it.
NestRun MethodRun(bool ran, int pieces, int placed, double length, bool sound = true)
{
    NestRun r;
    r.ran = ran;
    r.pieces = pieces;
    r.placed = placed;
    r.length = length;
    r.sound = sound;
    return r;
}

NestBudget Rounds(int rounds, int seed)
{
    NestBudget b;
    b.seconds = 0;
    b.rounds = rounds;
    b.seed = seed;
    return b;
}

}  // namespace

TEST(NestDriver, EveryMethodsMarkerIsSoundAndTheBestIsReported)
{
    for (const char* file : {"sharp.json", "interlock.json", "garments.json"}) {
        SCOPED_TRACE(file);
        const NestInstance inst = ReadNestInstance(Sample(file));
        const Outcome o = Drive(inst, Rounds(6, 1), true);
        // Every method, then the strip shrinking of the best complete marker.
        ASSERT_EQ(o.runs.size(), std::size(kNestMethods) + 1);
        EXPECT_EQ(o.runs.back().method, NestMethod::StripShrinking);
        EXPECT_TRUE(o.runs.back().Complete());
        ASSERT_TRUE(o.best.Complete());
        EXPECT_EQ(o.best.placed, inst.Pieces());
        for (const NestRun& run : o.runs) {
            EXPECT_FALSE(run.Beats(o.best)) << MethodName(run.method);
            // Below 40 pieces the staged search would be the run by time over again.
            EXPECT_EQ(run.applies, run.method != NestMethod::Staged || inst.Pieces() >= 40);
        }
        EXPECT_NE(o.json.find("\"placements\""), std::string::npos);
    }
}

TEST(NestDriver, ARoundLimitGivesTheSameMarkerWhateverTheClockSays)
{
    const NestInstance inst = ReadNestInstance(Sample("sharp.json"));
    const Outcome first = Drive(inst, Rounds(8, 3));
    // A clock that stands still, and one that races a minute a reading.
    SetEngineClock([] { return 0LL; });
    const Outcome still = Drive(inst, Rounds(8, 3));
    long long t = 0;
    SetEngineClock([&t] { return t += 60; });
    const Outcome racing = Drive(inst, Rounds(8, 3));
    SetEngineClock(nullptr);
    ASSERT_FALSE(first.json.empty());
    EXPECT_EQ(still.json, first.json);
    EXPECT_EQ(racing.json, first.json);
    EXPECT_EQ(racing.best.method, first.best.method);
    // A time limit long enough to let the rounds finish changes nothing either.
    NestBudget timed = Rounds(8, 3);
    timed.seconds = 600;
    EXPECT_EQ(Drive(inst, timed).json, first.json);
    // Another seed draws other numbers.
    EXPECT_NE(Drive(inst, Rounds(8, 4)).json, first.json);
}

TEST(NestDriver, CompletenessComesBeforeLength)
{
    const auto run = [](bool ran, int placed, double length) { return MethodRun(ran, 10, placed, length); };
    struct Case {
        NestRun a, b;
        bool aBeats;
    } cases[] = {
        {run(true, 10, 120), run(true, 9, 80), true},     // complete before shorter
        {run(true, 10, 100), run(true, 10, 120), true},   // then shorter
        {run(true, 10, 120), run(true, 10, 120), false},  // a tie keeps the first
        {run(true, 9, 120), run(true, 8, 80), true},      // incomplete: more pieces first
        {run(false, 0, 0), run(true, 1, 500), false},     // a method that did not run loses
        {run(true, 1, 500), run(false, 0, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Beats(c.b), c.aBeats) << c.a.placed << " " << c.a.length << " / " << c.b.placed;
}

TEST(NestDriver, TheTimeIsSharedAmongTheSearches)
{
    // An equal share of the time left for each method still to run, strategies too: a
    // strategy that builds slowly on a large order leaves the searches their time.
    struct Case {
        NestMethod method;
        double left;
        int methods;
        double share;
    } const cases[] = {{NestMethod::ByTime, 30, 3, 10},
                       {NestMethod::ThreeSlots, 7, 1, 7},
                       {NestMethod::Matching, 14, 7, 2},
                       {NestMethod::RectIrregular, 12, 4, 3}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MethodShare(c.method, c.left, c.methods), c.share) << MethodName(c.method);
}

// A search cut short of the order stops the searches after it (they would be cut the same
// way); one that laid every piece did not run out of time, even where its marker is refused
// as written, and the searches after it still run (before, a refused marker of the run by
// time left shirts' staged and three-slot searches with "no time left").
TEST(NestDriver, OnlyASearchThatLeftPiecesOutStopsTheSearchesAfterIt)
{
    const auto run = [](bool ran, int placed, bool sound) { return MethodRun(ran, 99, placed, 0, sound); };
    const struct {
        const char* what;
        NestRun once;
        bool cutShort;
    } cases[] = {{"every piece, sound", run(true, 99, true), false},
                 {"every piece, refused as written", run(true, 99, false), false},
                 {"part of the order", run(true, 60, true), true},
                 {"part of the order, refused", run(true, 60, false), true},
                 {"nothing laid", run(true, 0, true), false},
                 {"did not run", run(false, 0, true), false}};
    for (const auto& c : cases)
        EXPECT_EQ(CutShortOfTheOrder(c.once), c.cutShort) << c.what;
}

// Where the staged search runs (from 40 pieces) the methods get the marker program's share
// of the time; below, half of it (2 s at least), the rest going to the strip shrinking.
TEST(NestDriver, TheMethodsShareOfTheTimeFollowsThePieces)
{
    NestInstance small, large;
    small.items.push_back({1, 39, {0}, {}, 0});
    large.items.push_back({1, 40, {0}, {}, 0});
    ASSERT_EQ(small.Pieces(), 39);
    struct Case {
        double seconds, small, large;
    } const cases[] = {{1, 1, 1},  {3, 2, 3},   {5, 2, 3},     {8, 2, 3},
                       {20, 3, 6}, {60, 9, 18}, {150, 15, 30}, {300, 15, 30}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(MethodsSeconds(c.seconds, small), c.small) << c.seconds;
        EXPECT_DOUBLE_EQ(MethodsSeconds(c.seconds, large), c.large) << c.seconds;
    }
}

TEST(NestDriver, SeveralThreadsShrinkIndependentlyAndKeepTheShortest)
{
    const NestInstance inst = ReadNestInstance(Sample("garments.json"));
    const Outcome one = Drive(inst, Rounds(6, 2));
    NestBudget four = Rounds(6, 2);
    four.threads = 4;
    const Outcome many = Drive(inst, four);
    ASSERT_TRUE(one.best.Complete());
    ASSERT_TRUE(many.best.Complete());
    // The first thread's search is the one-thread search: the others can only add.
    EXPECT_LE(many.best.length, one.best.length + 1e-9);
    // The same seed and rounds give the same marker again, every marker shown sound.
    EXPECT_EQ(Drive(inst, four, true).json, many.json);
}

namespace {

// sharp.json six times over (too many pieces for the strategies to lay all at once) in a
// run of 60 s on a driver clock that moves `step` at every reading: every step of a
// search reads it, so the steps a share allows are counted, whatever the machine.
Outcome DriveOnSteppingClock(std::chrono::milliseconds step)
{
    NestInstance inst = ReadNestInstance(Sample("sharp.json"));
    for (auto& item : inst.items)
        item.demand *= 6;
    auto t = std::chrono::steady_clock::now();
    SetNestDriverClock([&t, step] { return t += step; });
    NestBudget budget;
    budget.seconds = 60;
    Outcome o = Drive(inst, budget, true);
    SetNestDriverClock(nullptr);
    return o;
}

}  // namespace

// A quarter second a reading: no method's share lets a search lay the whole order. The
// search that came closest goes on with the rest of the time and completes the marker,
// and the shrinking works on it.
TEST(NestDriver, WhenNoMethodCompletesTheSearchGoesOnWithTheRestOfTheTime)
{
    const Outcome o = DriveOnSteppingClock(std::chrono::milliseconds(250));
    ASSERT_GT(o.runs.size(), std::size(kNestMethods));
    for (std::size_t k = 0; k < std::size(kNestMethods); ++k)
        EXPECT_FALSE(o.runs[k].Complete())
            << MethodName(o.runs[k].method) << ": every method is to be cut short";
    const NestRun& after = o.runs[std::size(kNestMethods)];
    EXPECT_NE(after.method, NestMethod::StripShrinking);
    EXPECT_TRUE(after.Complete());
    ASSERT_TRUE(o.best.Complete());
    EXPECT_FALSE(o.best.timeUp);
    EXPECT_EQ(o.runs.back().method, NestMethod::StripShrinking);
}

// Two seconds a reading: the time ends before any search lays the whole order, and the
// run says it was the time limit that ended it incomplete.
TEST(NestDriver, ARunTheTimeEndsIncompleteSaysSo)
{
    const Outcome o = DriveOnSteppingClock(std::chrono::seconds(2));
    ASSERT_TRUE(o.best.ran);
    EXPECT_FALSE(o.best.Complete());
    EXPECT_TRUE(o.best.timeUp);
    EXPECT_NE(o.runs.back().method, NestMethod::StripShrinking);
}

namespace {

// The placements of the world's marker, as laymor-nest writes them.
std::vector<NestPlacement> Written(const NestInstance& inst)
{
    const NWorld& w = *LaymorWorld();
    const int n = w.GetNofInsts();
    std::vector<int> ids(n + 1), flips(n + 1), folds(n + 1);
    std::vector<NPoint> centres(n + 1);
    std::vector<double> angles(n + 1);
    double length = 0;
    int count = 0;
    EXPECT_EQ(
        NGetNest(0, &length, ids.data(), centres.data(), angles.data(), flips.data(), folds.data(), &count),
        1);
    return WorldPlacements(w, inst, count, ids, centres, angles);
}

}  // namespace

// Two squares side by side, the second laid a rounding into the first or a rounding below
// the strip: the marker is mended by moving that square a few billionths of the strip on,
// and an outside checker (GEOS, as the bench's shapely) finds no shared area and nothing
// off the strip. Laid truly into the first, the square stays where it was and the marker
// stays refused.
TEST(NestDriver, PiecesARoundingIntoEachOtherAreSeparatedARealOverlapIsNot)
{
    const NestInstance inst = ParseNestInstance(
        R"({"name": "squares", "strip_height": 12, "items": [{"id": 0, "demand": 2, "allowed_orientations": [0],)"
        R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [10, 0], [10, 10], [0, 10]]}}]})");
    const struct {
        const char* what;
        double into;   // how far the second square reaches into the first
        double below;  // how far below the strip the second square lies
        bool mended;
    } cases[] = {{"a rounding into the first", 1e-7, 0, true},
                 {"a rounding below the strip", -1e-3, 1e-7, true},
                 {"half into the first", 5, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine's marker of the two, its second square then laid as the case says.
        ASSERT_TRUE(DriveEngine(inst, Rounds(1, 0), nullptr).Complete());
        NWorld& w = *LaymorWorld();
        ASSERT_EQ(w.GetNofInsts(), 2);
        ASSERT_NE(w.GetBoundsInst(), nullptr);
        const NBox strip = w.GetBoundsInst()->GetPlacedBox();
        NInst* first = w.GetInst(0);
        NInst* second = w.GetInst(1);
        first->PlaceAt(strip.MinCorner(), first->GetOrient(), 0);
        const NPos at(first->GetPlacedBox().maxx - c.into, strip.miny - c.below);
        second->PlaceAt(at, second->GetOrient(), 0);
        ASSERT_NE(PlacementFault(inst, Written(inst)), "");
        EXPECT_EQ(SeparateTouching(inst), c.mended);
        const std::vector<NestPlacement> written = Written(inst);
        ASSERT_EQ(written.size(), 2u);
        const NPos now = w.GetInst(1)->GetPlacedBox().MinCorner();
        if (!c.mended) {
            EXPECT_NE(PlacementFault(inst, written), "");
            EXPECT_EQ(now.x, at.x);
            EXPECT_EQ(now.y, at.y);
            continue;
        }
        EXPECT_EQ(PlacementFault(inst, written), "");
        EXPECT_LT(std::hypot(now.x - at.x, now.y - at.y), 1e-6);
        // Every square as the checker lays it (no turn here): the item's ring moved by the
        // translation written.
        std::vector<NShape> laid;
        for (const NestPlacement& p : written) {
            std::vector<NPos> pts;
            for (const NPoint& q : inst.items[0].ring) {
                pts.emplace_back(q.x + p.x, q.y + p.y);
                EXPECT_GE(q.y + p.y, 0.0);
                EXPECT_LE(q.y + p.y, inst.height);
            }
            laid.emplace_back(NPolygon(pts.data(), static_cast<int>(pts.size())));
        }
        EXPECT_FALSE(laymortest::Geos().InteriorsMeet(laid[0], laid[1]));
    }
    ResetLaymorAlgoState();
}

// Pieces exactly as high as the strip: the engine lays each a hair past an edge, which an
// outside checker refuses. They are laid back onto the strip, and the run gives the whole
// marker (before, every complete marker was refused and the run ended incomplete), which
// GEOS finds on the strip with no shared area.
TEST(NestDriver, PiecesAsHighAsTheStripAreLaidOnIt)
{
    const NestInstance inst = ParseNestInstance(
        R"({"name": "as high", "strip_height": 40, "items": [{"id": 0, "demand": 3, "allowed_orientations": [0],)"
        R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [54, 0], [54, 40], [0, 40]]}},)"
        R"( {"id": 1, "demand": 2, "allowed_orientations": [0],)"
        R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [30, 0], [30, 15], [0, 15]]}}]})");
    const Outcome o = Drive(inst, Rounds(2, 0));
    ASSERT_TRUE(o.best.Complete()) << o.best.placed << " of " << o.best.pieces;
    const NestResult r = ParseNestResult(o.json);
    ASSERT_EQ(r.placements.size(), 5u);
    EXPECT_EQ(PlacementFault(inst, r.placements), "");
    std::vector<NShape> laid;
    for (const NestPlacement& p : r.placements) {
        EXPECT_EQ(p.rotation, 0.0);
        std::vector<NPos> pts;
        for (const NPoint& q : inst.items[static_cast<std::size_t>(p.itemId)].ring) {
            pts.emplace_back(q.x + p.x, q.y + p.y);
            EXPECT_GE(pts.back().y, 0.0);
            EXPECT_LE(pts.back().y, inst.height);
        }
        laid.emplace_back(NPolygon(pts.data(), static_cast<int>(pts.size())));
    }
    const laymortest::Geos geos;
    for (std::size_t a = 0; a < laid.size(); ++a)
        for (std::size_t b = a + 1; b < laid.size(); ++b)
            EXPECT_FALSE(geos.InteriorsMeet(laid[a], laid[b])) << a << " " << b;
}

// A strip whose height is no whole number is nested to its full height: pieces that stack
// only above the whole part of it are stacked, on the strip (before, the strip was cut to
// its whole part, 10.9 to 10, and the pieces laid side by side: length 2).
TEST(NestDriver, AStripOfNoWholeHeightIsNestedToItsFullHeight)
{
    const struct {
        const char* height;
        const char* side;
        int demand;
    } cases[] = {{"10.9", "5.2", 2}, {"7.5", "2.45", 3}, {"40.004", "13.3334", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const std::string side = c.side;
        const NestInstance inst =
            ParseNestInstance(std::string(R"({"name": "stack", "strip_height": )") + c.height +
                              R"(, "items": [{"id": 0, "demand": )" + std::to_string(c.demand) +
                              R"(, "allowed_orientations": [0], "shape": {"type": "simple_polygon", )" +
                              R"("data": [[0, 0], [1, 0], [1, )" + side + "], [0, " + side + "]]}}]}");
        const Outcome o = Drive(inst, Rounds(2, 0));
        ASSERT_TRUE(o.best.Complete()) << o.best.placed << " of " << o.best.pieces;
        EXPECT_LT(o.best.length, 1.001);
        const NestResult r = ParseNestResult(o.json);
        ASSERT_EQ(r.placements.size(), static_cast<std::size_t>(c.demand));
        EXPECT_EQ(PlacementFault(inst, r.placements), "");
    }
    ResetLaymorAlgoState();
}

// Straight-edged pieces that fit exactly: a piece in a notch of just its width, two
// triangles making a square. Laid edge on edge they share no interior, so the marker is
// as short as the pieces allow, and the written placements, laid by the checker's own
// arithmetic and by GEOS, share no area (before, a hair around every piece kept each
// fit open: lengths 16 and 20).
TEST(NestDriver, PiecesThatFitExactlyAreLaidEdgeOnEdge)
{
    const struct {
        const char* json;
        int rounds;
        double length;
    } cases[] = {
        {R"({"name": "notch", "strip_height": 10, "items": [{"id": 0, "demand": 1, "allowed_orientations": [0],)"
         R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [10, 0], [10, 10], [8, 10], [8, 2], [2, 2],)"
         R"( [2, 10], [0, 10]]}}, {"id": 1, "demand": 1, "allowed_orientations": [0],)"
         R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [6, 0], [6, 8], [0, 8]]}}]})",
         100, 10},
        {R"({"name": "triangles", "strip_height": 10, "items": [{"id": 0, "demand": 2,)"
         R"( "allowed_orientations": [0, 180],)"
         R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [10, 0], [0, 10]]}}]})",
         20, 10},
    };
    const laymortest::Geos geos;
    for (const auto& c : cases) {
        const NestInstance inst = ParseNestInstance(c.json);
        SCOPED_TRACE(inst.name);
        const Outcome o = Drive(inst, Rounds(c.rounds, 0));
        ASSERT_TRUE(o.best.Complete());
        EXPECT_NEAR(o.best.length, c.length, 1e-9 * c.length);
        const NestResult r = ParseNestResult(o.json);
        ASSERT_EQ(r.placements.size(), static_cast<std::size_t>(inst.Pieces()));
        EXPECT_EQ(PlacementFault(inst, r.placements), "");
        std::vector<NShape> laid;
        for (const NestPlacement& p : r.placements) {
            const int turn = static_cast<int>(std::lround(p.rotation / 90) % 4);
            std::vector<NPos> pts;
            for (const NPoint& q : inst.items[static_cast<std::size_t>(p.itemId)].ring) {
                const NPoint t = QuarterTurn(q, turn);
                pts.emplace_back(t.x + p.x, t.y + p.y);
            }
            laid.emplace_back(NPolygon(pts.data(), static_cast<int>(pts.size())));
        }
        for (std::size_t a = 0; a < laid.size(); ++a)
            for (std::size_t b = a + 1; b < laid.size(); ++b)
                EXPECT_FALSE(geos.InteriorsMeet(laid[a], laid[b])) << a << " " << b;
    }
}

// From 40 to 100 pieces of 12 outline points at most on the mean, a timed run bounds the
// methods once a complete marker is held at 2 % of its time; other orders, and runs by a
// round limit, are not bounded.
TEST(NestDriver, OnlyAModestOrdersMethodsAreBoundOnceAMarkerIsComplete)
{
    const auto order = [](int pieces, int points) {
        NestInstance inst;
        inst.items.push_back({1, pieces, {0}, std::vector<NPoint>(static_cast<std::size_t>(points)), 0});
        return inst;
    };
    const auto timed = [](int seconds, int rounds) {
        NestBudget b;
        b.seconds = seconds;
        b.rounds = rounds;
        return b;
    };
    const struct {
        const char* what;
        NestInstance inst;
        NestBudget budget;
        bool modest;
        double bound;
    } cases[] = {{"39 pieces: no staged search", order(39, 8), timed(60, 0), false, 0},
                 {"40 pieces", order(40, 8), timed(60, 0), true, 1.2},
                 {"100 pieces of 12 points at 20 s", order(100, 12), timed(20, 0), true, 0.4},
                 {"101 pieces", order(101, 8), timed(60, 0), false, 0},
                 {"48 pieces of 13 points", order(48, 13), timed(60, 0), false, 0},
                 {"80 pieces of 400 points", order(80, 400), timed(60, 0), false, 0},
                 {"a round limit", order(48, 8), timed(60, 20), true, 0},
                 {"no time limit", order(48, 8), timed(0, 20), true, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ModestOrder(c.inst), c.modest) << c.what;
        EXPECT_DOUBLE_EQ(ShareOnceComplete(c.inst, c.budget), c.bound) << c.what;
    }
}

// The same pieces in three orders, a run of 60 s on a driver clock that moves 20 ms at
// every reading (rectangles with irregular lays sharp.json once and twice over whole at
// once, four times over 101 of its 104 pieces). In the modest order
// every search after the first complete marker stops at its bound (1.2 s) and the shrinking
// takes the rest of the methods' share; in the order of too many pieces and in the one
// below 40 the searches take their equal share of the methods' time, as before.
TEST(NestDriver, WhichSearchesAreCutShortOnceAMarkerIsComplete)
{
    const struct {
        int copies;
        bool bounded;
    } cases[] = {{2, true}, {4, false}, {1, false}};
    for (const auto& c : cases) {
        NestInstance inst = ReadNestInstance(Sample("sharp.json"));
        for (auto& item : inst.items)
            item.demand *= c.copies;
        SCOPED_TRACE(inst.Pieces());
        ASSERT_EQ(ModestOrder(inst), c.bounded);
        auto t = std::chrono::steady_clock::now();
        SetNestDriverClock([&t] { return t += std::chrono::milliseconds(20); });
        NestBudget budget;
        budget.seconds = 60;
        const Outcome o = Drive(inst, budget, true);
        SetNestDriverClock(nullptr);
        ASSERT_TRUE(o.best.Complete());
        ASSERT_EQ(o.runs.back().method, NestMethod::StripShrinking);
        const double methods = MethodsSeconds(60, inst);
        bool held = false;
        double spent = 0;
        for (const NestRun& run : o.runs) {
            if (run.method == NestMethod::StripShrinking)
                break;
            spent += run.seconds;
            const bool search = run.method == NestMethod::ByTime || run.method == NestMethod::Staged ||
                                run.method == NestMethod::ThreeSlots;
            if (search && run.applies) {
                EXPECT_TRUE(run.ran) << MethodName(run.method);
                if (held && c.bounded) {
                    EXPECT_LE(run.seconds, 1.2 + 0.1) << MethodName(run.method);
                } else if (held) {
                    EXPECT_GT(run.seconds, 2.0) << MethodName(run.method);
                }
            }
            held = held || run.Complete();
        }
        if (c.bounded)
            EXPECT_LT(spent, methods / 2);
        else
            EXPECT_GT(spent, methods * 0.75);
    }
}

TEST(NestDriver, TheWholeMarkerMovedAtOnceEndsApartOnTheStripAndNeverLonger)
{
    const auto box = [](double x, double y, double w, double h) {
        return std::vector<NPos>{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    };
    const auto triangle = [](double x, double y, double s) {
        return std::vector<NPos>{{x, y}, {x + s, y}, {x, y + s}};
    };
    const struct {
        const char* what;
        double height;
        std::vector<std::vector<NPos>> outlines;
        double longest;  // the moved marker is at most this long
    } cases[] = {
        // (A loop moves a piece a hundredth of the strip's height at most: twenty loops, a fifth.)
        {"a row with gaps closes up", 10, {box(0, 0, 4, 4), box(4.5, 0, 4, 4), box(9.4, 0, 4, 4)}, 12.01},
        {"two rows, the upper one the longer",
         10,
         {box(0, 0, 4, 4), box(4.3, 0, 4, 4), box(0, 5, 4, 5), box(4.5, 5, 4, 5), box(8.8, 5, 4, 5)},
         12.01},
        {"triangles slide along their slopes",
         8,
         {triangle(0, 0, 8), triangle(8.5, 0, 6), box(15, 0, 2, 2)},
         16.6},
        {"a tight row stays", 4, {box(0, 0, 4, 4), box(4, 0, 4, 4), box(8, 0, 4, 4)}, 12},
        // Scaled far apart: its tolerances are the library's own, taken at the strip's scale.
        {"the same in thousands", 10000, {box(0, 0, 4000, 4000), box(6000, 0, 4000, 4000)}, 8010},
    };
    laymortest::Geos geos;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NShrinkMarker m;
        m.height = c.height;
        m.outlines = c.outlines;
        m.fixed.assign(c.outlines.size(), 0);
        std::vector<NVec2> moves;
        ASSERT_TRUE(CompactStripMarker(m, moves));
        ASSERT_EQ(moves.size(), c.outlines.size());
        std::vector<NShape> laid;
        double length = 0;
        for (std::size_t k = 0; k < c.outlines.size(); ++k) {
            std::vector<NPos> o = c.outlines[k];
            for (NPos& v : o) {
                v = NPos(v.x + moves[k].x, v.y + moves[k].y);
                EXPECT_GE(v.x, -1e-9 * c.height);
                EXPECT_GE(v.y, -1e-9 * c.height);
                EXPECT_LE(v.y, c.height * (1 + 1e-9));
                length = std::max(length, v.x);
            }
            laid.emplace_back(NPolygon(o.data(), static_cast<int>(o.size())));
        }
        EXPECT_LE(length, c.longest);
        for (std::size_t a = 0; a < laid.size(); ++a)
            for (std::size_t b = a + 1; b < laid.size(); ++b)
                EXPECT_LT(geos.OverlapArea(laid[a], laid[b]), 1e-9) << a << " and " << b;
    }
    // A block laid in a chamber whose neck it cannot pass lies inside the outer outline of
    // their sum: the run refuses, and nothing moves.
    NShrinkMarker mouth;
    mouth.height = 10;
    mouth.outlines = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {2, 6}, {2, 8}, {8, 8}, {8, 2}, {2, 2}, {2, 4}, {0, 4}},
        box(3, 3, 4, 4)};
    mouth.fixed = {0, 0};
    std::vector<NVec2> moves;
    EXPECT_FALSE(CompactStripMarker(mouth, moves));
}

namespace {

// Pieces that may lie in every quarter turn, none of them the same turned a quarter turn.
NestInstance TurningPieces(const char* height, const char* turns)
{
    const std::string allowed = std::string(R"(, "allowed_orientations": )") + turns + ",";
    return ParseNestInstance(
        std::string(R"({"name": "turning", "strip_height": )") + height +
        R"(, "items": [{"id": 0, "demand": 3)" + allowed +
        R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [4, 0], [4, 1], [1, 1], [1, 3], [0, 3]]}},)"
        R"( {"id": 1, "demand": 3)" +
        allowed +
        R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [3, 0], [0, 2]]}},)"
        R"( {"id": 2, "demand": 2)" +
        allowed + R"( "shape": {"type": "simple_polygon", "data": [[0, 0], [5, 0], [5, 2], [0, 2]]}}]})");
}

}  // namespace

// A marker of the pieces on the strip turned (7 high), turned back a quarter turn onto the
// strip (10 high): every piece turned one quarter turn less, its box exactly where the turn
// takes it, the length the turned strip's height at most, and the checker (and GEOS) find
// every piece on the strip and clear of the others.
TEST(NestDriver, AMarkerOnTheStripTurnedTurnsBackExactlyAndSound)
{
    const NestInstance inst = TurningPieces("10", "[0, 90, 180, 270]");
    ASSERT_TRUE(TurnsClosed(inst));
    ASSERT_TRUE(DriveEngine(inst, Rounds(1, 0), nullptr).Complete());
    NWorld strip;
    strip.CopyFrom(*LaymorWorld());
    const NestInstance turned = TurnedInstance(inst, 7);
    ASSERT_TRUE(DriveEngine(turned, Rounds(2, 0), nullptr).Complete());
    NWorld marker;
    marker.CopyFrom(*LaymorWorld());
    const double lt = marker.GetLength(-1);
    ASSERT_LE(lt, 10);
    NWorld& w = *LaymorWorld();
    w.CopyFrom(strip);
    ASSERT_TRUE(TurnBack(marker, w));
    ASSERT_EQ(w.GetNofInsts(), marker.GetNofInsts());
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        SCOPED_TRACE(i);
        const NBox& was = marker.GetInst(i)->GetPlacedBox();
        const NBox& is = w.GetInst(i)->GetPlacedBox();
        EXPECT_EQ(w.GetInst(i)->GetOrient(), (marker.GetInst(i)->GetOrient() + 3) % 4);
        EXPECT_EQ(w.GetInst(i)->GetComponent()->itsID, marker.GetInst(i)->GetComponent()->itsID);
        EXPECT_NEAR(is.minx, was.miny, 1e-12);
        EXPECT_NEAR(is.miny, lt - was.maxx, 1e-12);
        EXPECT_NEAR(is.Width(), was.Height(), 1e-12);
        EXPECT_NEAR(is.Height(), was.Width(), 1e-12);
    }
    EXPECT_LE(w.GetLength(-1), 7 + 1e-9);
    EXPECT_EQ(PlacementFault(inst, Written(inst)), "");
    laymortest::ExpectSoundMarker(w, "turned back");
    ResetLaymorAlgoState();
}

// The turned marker pressed into the strip's own height (10, where the turned strip is 7
// high): turned back with the trade's moves, every piece lies where its own move takes it,
// the marker as long as the trade says and no longer than the turned strip is high, and the
// checker and GEOS take it.
TEST(NestDriver, ATurnedMarkerPressedIntoTheStripTurnsBackSound)
{
    const NestInstance inst = TurningPieces("10", "[0, 90, 180, 270]");
    ASSERT_TRUE(DriveEngine(inst, Rounds(1, 0), nullptr).Complete());
    NWorld strip;
    strip.CopyFrom(*LaymorWorld());
    ASSERT_TRUE(DriveEngine(TurnedInstance(inst, 7), Rounds(2, 0), nullptr).Complete());
    NWorld marker;
    marker.CopyFrom(*LaymorWorld());
    const NTradeResult traded = TradeAcrossForLength(PlacedOutlines(marker), inst.height);
    ASSERT_TRUE(traded.done);
    EXPECT_LE(traded.length, 7 + 1e-6);
    NWorld& w = *LaymorWorld();
    w.CopyFrom(strip);
    ASSERT_TRUE(TurnBack(marker, w, &traded.moves, inst.height));
    ASSERT_EQ(w.GetNofInsts(), marker.GetNofInsts());
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        SCOPED_TRACE(i);
        const NBox& was = marker.GetInst(i)->GetPlacedBox();
        const NBox& is = w.GetInst(i)->GetPlacedBox();
        const NVec2& m = traded.moves[static_cast<std::size_t>(i)];
        EXPECT_NEAR(is.minx, was.miny + m.y, 1e-12);
        EXPECT_NEAR(is.maxy, inst.height - (was.minx + m.x), 1e-12);
    }
    EXPECT_NEAR(w.GetLength(-1), traded.length, 1e-9);
    EXPECT_EQ(PlacementFault(inst, Written(inst)), "");
    laymortest::ExpectSoundMarker(w, "pressed and turned back");
    ResetLaymorAlgoState();
}

// When the strip turned has done its work: a unit square resting by its corner on a slope of
// one in two, the turned marker 2.6 long and 1.2 across. Within the strip's height as it lies,
// it beats a best longer than 1.2; a little past the height, pressed in (1.2 to 1.2006 across
// for 2.6 to 2.5988 long); not past the reach of a pressing, nor where it is no shorter.
TEST(NestDriver, ATurnedMarkerBeatsTheStripWhereItTurnsBackShorter)
{
    const std::vector<std::vector<NPos>> marker = {{{0, 0}, {2, 0}, {0, 1}},
                                                   {{1.6, 0.2}, {2.6, 0.2}, {2.6, 1.2}, {1.6, 1.2}}};
    const struct {
        double across, beat;
        bool beats;
    } cases[] = {
        {2.6, 1.21, true},        // as it lies
        {2.6, 1.2, false},        // as long as the best
        {3, 1.2001, true},        // room to spare
        {2.5988, 1.21, true},     // pressed
        {2.5988, 1.2004, false},  // pressed, no shorter
        {2.55, 2, false},         // past a pressing's reach
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.across << " " << c.beat);
        EXPECT_EQ(TurnedMarkerBeats(marker, c.across, c.beat), c.beats);
    }
}

// Which instances have the strip turned at a wall: every piece in every quarter turn, and at
// least half the pieces straight-edged on one grid (its unit the least coordinate or a whole
// part of it), or fewer but every corner on one grid, no piece more than 16 units across.
TEST(NestDriver, TheGridOfStraightEdgedPiecesIsFound)
{
    const auto instance = [](const std::string& items) {
        return ParseNestInstance(R"({"name": "grid", "strip_height": 20, "items": [)" + items + "]}");
    };
    const auto item = [](int id, int demand, const char* points) {
        return std::string(R"({"id": )") + std::to_string(id) + R"(, "demand": )" + std::to_string(demand) +
               R"(, "allowed_orientations": [0, 90, 180, 270], "shape": {"type": "simple_polygon", "data": )" +
               points + "}}";
    };
    const char* square = "[[1, 1], [4, 1], [4, 4], [1, 4]]";
    const char* ell = "[[0, 0], [4, 0], [4, 1], [1, 1], [1, 3], [0, 3]]";
    const char* thirds = "[[0, 0], [2.5, 0], [2.5, 1.5], [0, 1.5]]";
    const char* slope = "[[0, 0], [3, 0], [0, 2]]";
    const struct {
        const char* what;
        std::string items;
        double unit;
    } cases[] = {
        {"squares and Ls", item(0, 2, square) + "," + item(1, 1, ell), 1},
        {"half the pieces straight (3 by 3)", item(0, 1, square) + "," + item(1, 1, slope), 3},
        {"fewer than half, every corner on the grid", item(0, 1, square) + "," + item(1, 2, slope), 1},
        {"halves", item(0, 1, thirds) + "," + item(1, 1, ell), 0.5},
        {"slopes only", item(0, 3, slope), 1},
        {"fewer than half, a slope off the grid",
         item(0, 1, square) + "," + item(1, 2, "[[0, 0], [3, 0], [0, 1.41421356]]"), 0},
        {"fewer than half, 16 units across",
         item(0, 1, square) + "," + item(1, 2, "[[0, 0], [16, 0], [0, 2]]"), 1},
        {"fewer than half, 17 units across",
         item(0, 1, square) + "," + item(1, 2, "[[0, 0], [17, 0], [0, 2]]"), 0},
        {"no common grid",
         item(0, 1, "[[0, 0], [1.41421356, 0], [1.41421356, 1], [0, 1]]") + "," + item(1, 1, ell), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(WholeUnitGrid(instance(c.items)), c.unit, 1e-12);
    }
}

// The shrinking is called stalled at a wall of whole units once its best has lain within the
// wall's share past a whole number of units since half the run, gaining or not; a best that
// came to the wall later, or lies off any wall, never stalls it.
TEST(NestDriver, AShrinkingStallsOnlyAtAWallOfWholeUnits)
{
    using Bests = std::vector<std::pair<double, double>>;
    const struct {
        const char* what;
        Bests bests;
        double t;
        bool stalled;
    } cases[] = {
        {"at the wall since half the run, no gain", {{5, 12.4}, {10, 11.004}}, 30, true},
        {"still gaining, at the wall since half the run", {{5, 12.4}, {10, 11.009}, {25, 11.002}}, 30, true},
        {"still gaining, came to the wall after half the run",
         {{5, 12.4}, {10, 11.3}, {25, 11.002}},
         30,
         false},
        {"no gain since half the run, off any wall", {{5, 12.4}, {10, 11.3}}, 30, false},
        {"just past the wall's share", {{5, 12.4}, {10, 11.0121}}, 30, false},
        {"nothing from before half the run", {{20, 11.001}}, 30, false},
        {"no marker yet", {}, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StalledAtWall(c.bests, c.t, 1.0), c.stalled);
    }
}

// A long run on pieces whose turns are closed, once its shrinking stalls at a wall of whole
// units, turns the strip, and the marker reported (the best) is one the checker takes on the
// strip itself; pieces that may only lie in a half turn, or a marker off any wall, never have
// the strip turned. Six 3 by 5 blocks on a strip 9.5 high stand three across, two along: the
// shrinking stalls at 10.
TEST(NestDriver, TheStripIsTurnedOnlyWhereEveryPieceTakesEveryQuarterTurn)
{
    const std::string blocks =
        R"({"name": "blocks", "strip_height": 9.5, "items": [{"id": 0, "demand": 6, "allowed_orientations": )"
        R"([0, 90, 180, 270], "shape": {"type": "simple_polygon", "data": [[0, 0], [3, 0], [3, 5], [0, 5]]}}]})";
    const struct {
        const char* what;
        NestInstance inst;
        bool turned;
    } cases[] = {{"every quarter turn, off any wall", TurningPieces("10", "[0, 90, 180, 270]"), false},
                 {"half turns", TurningPieces("10", "[0, 180]"), false},
                 {"blocks", ParseNestInstance(blocks), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::chrono::steady_clock::now();
        SetNestDriverClock([&t] { return t += std::chrono::milliseconds(20); });
        NestBudget budget;
        budget.seconds = kTurnedFromSeconds;
        const Outcome o = Drive(c.inst, budget);
        SetNestDriverClock(nullptr);
        ASSERT_TRUE(o.best.Complete());
        ASSERT_FALSE(o.runs.empty());
        bool turned = false;
        for (const NestRun& r : o.runs)
            turned = turned || r.method == NestMethod::TurnedStrip;
        EXPECT_EQ(turned, c.turned);
        // After the strip turned, the strip's own shrinking has the last of the time.
        if (c.turned) {
            EXPECT_EQ(o.runs.back().method, NestMethod::StripShrinking);
            EXPECT_TRUE(o.runs.back().ran);
            EXPECT_GT(o.runs.back().seconds, 0.5 * kShrinkAgainSeconds);
        }
        const NestResult written = ParseNestResult(o.json);
        EXPECT_EQ(static_cast<int>(written.placements.size()), c.inst.Pieces());
        EXPECT_EQ(PlacementFault(c.inst, written.placements), "");
        EXPECT_NEAR(written.length, o.best.length, 1e-9);
        EXPECT_NEAR(written.height, c.inst.height, 1e-9);
    }
}
