#include "laymoralgo/cli/NestDriver.h"
#include "laymoralgo/cli/StripTrade.h"
#include "laymoralgo/cli/NestOutput.h"

#include "compact/compaction/Compaction.h"

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NInstList.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/run/NFinishing.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/run/NStripShrink.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The best length `bests` (seconds, length; each shorter than the one before) held `t`
// seconds in; -1 before the first.
double BestBy(const std::vector<std::pair<double, double>>& bests, double t)
{
    double earlier = -1;
    for (const auto& [at, length] : bests)
        if (at <= t)
            earlier = length;
    return earlier;
}

}  // namespace

bool StalledAtWall(const std::vector<std::pair<double, double>>& bests, double t, double unit)
{
    if (bests.empty() || !(unit > 0))
        return false;
    const double earlier = BestBy(bests, t / 2);
    const double whole = std::floor(bests.back().second / unit + 1e-9) * unit;
    // At the wall since half the run (the best then no longer than it may be now): what the
    // shrinking still gains there are hundredths of a per cent, and no search on this strip
    // turns them into a row less.
    return earlier > 0 && whole > 0 && earlier <= whole * (1 + kWallShare);
}

namespace {

using Clock = std::chrono::steady_clock;

// What the engine's update callback needs while a method runs.
struct Watch {
    Clock::time_point start;
    Clock::time_point deadline;
    Clock::time_point global;
    bool timed = false;
    // A complete marker ends the search (the one that goes on after the methods).
    bool stopWhenComplete = false;
    bool show = false;
    const char* method = "";
    double height = 0;
    double area = 0;
    double best = -1;
    int pieces = 0;
    // How long a search goes on once it has laid the whole order (seconds; 0: to its
    // deadline). Spent once: the deadline it sets stays.
    double afterComplete = 0;
};
Watch g_watch;

std::function<Clock::time_point()>& DriverClock()
{
    static std::function<Clock::time_point()> clock;
    return clock;
}

Clock::time_point Now() { return DriverClock() ? DriverClock()() : Clock::now(); }

// The longest a search runs from one seed when its share of the time is longer.
constexpr double kRestartSeconds = 10.0;

// Where a run may give the rest of its time to the strip turned, its shrinking ends once it
// stalls at a wall of whole units: from `from` seconds into the run on, StalledAtWall. The
// shrinking's sound markers are noted as they come (by any of its threads).
struct StallWatch {
    std::mutex lock;
    // Read without the lock first: the shrinking asks between its moves, in every run.
    std::atomic<bool> armedHint{false};
    bool armed = false;
    bool stalled = false;
    Clock::time_point start;
    double from = 0;
    double unit = 0;
    double lastAsked = -1;
    std::vector<std::pair<double, double>> bests;  // (seconds into the run, length)

    void Arm(Clock::time_point runStart, double fromSeconds, double gridUnit)
    {
        std::lock_guard<std::mutex> hold(lock);
        armed = true;
        armedHint = true;
        stalled = false;
        start = runStart;
        from = fromSeconds;
        unit = gridUnit;
        lastAsked = -1;
        bests.clear();
    }
    void Disarm()
    {
        std::lock_guard<std::mutex> hold(lock);
        armed = false;
        armedHint = false;
    }
    void Note(double length)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (armed && (bests.empty() || length < bests.back().second))
            bests.emplace_back(std::chrono::duration<double>(Now() - start).count(), length);
    }
    // Whether a stall has ended the shrinking.
    bool HasStalled()
    {
        std::lock_guard<std::mutex> hold(lock);
        return armed && stalled;
    }
    // Asked between the search's moves: the answer changes at most twice a second.
    bool Stalled()
    {
        if (!armedHint.load(std::memory_order_relaxed))
            return false;
        std::lock_guard<std::mutex> hold(lock);
        if (!armed || stalled)
            return armed && stalled;
        const double t = std::chrono::duration<double>(Now() - start).count();
        if (t < from || t - lastAsked < 0.5 || bests.empty())
            return false;
        lastAsked = t;
        stalled = StalledAtWall(bests, t, unit);
        return stalled;
    }
};
StallWatch g_stall;

// The strip turned has done its work once a marker of it turns back into one of the strip's
// own shorter than the best there: as long as the turned strip is high where it lies within
// the strip's height, or pressed into it (TradeAcrossForLength) where it lies a little past.
// Its shrinking stops at that marker, and the rest of the time goes to the strip's own
// shrinking from it (a marker of another family than the stalled one).
struct TurnedAim {
    std::mutex lock;
    std::atomic<bool> armedHint{false};
    std::atomic<bool> reached{false};
    double across = 0;  // the strip's own height
    double beat = 0;    // the strip's best length
    Clock::time_point lastPress{};
    // The current search of the turned strip: when it began, its sound markers as they came
    // (seconds into it, length; each shorter than the one before), whether it has stalled.
    Clock::time_point attemptStart{};
    std::vector<std::pair<double, double>> bests;
    double lastAsked = -1;
    bool stalled = false;

    void Arm(double height, double bestLength)
    {
        std::lock_guard<std::mutex> hold(lock);
        across = height;
        beat = bestLength;
        lastPress = Clock::time_point{};
        reached = false;
        armedHint = true;
        BeginLocked();
    }
    void Disarm() { armedHint = false; }
    bool Reached() const { return armedHint.load(std::memory_order_relaxed) && reached.load(); }
    void Begin()
    {
        std::lock_guard<std::mutex> hold(lock);
        BeginLocked();
    }
    void BeginLocked()
    {
        attemptStart = Now();
        bests.clear();
        lastAsked = -1;
        stalled = false;
    }
    bool HasStalled()
    {
        std::lock_guard<std::mutex> hold(lock);
        return stalled;
    }
    // Asked between the search's moves (the answer changes at most twice a second): the
    // search has gained less than kTurnedStallGain over the last kTurnedStallSeconds.
    bool Stalled()
    {
        if (!armedHint.load(std::memory_order_relaxed))
            return false;
        std::lock_guard<std::mutex> hold(lock);
        if (stalled || reached || bests.empty())
            return stalled;
        const double t = std::chrono::duration<double>(Now() - attemptStart).count();
        if (t < kTurnedStallSeconds || t - lastAsked < 0.5)
            return false;
        lastAsked = t;
        const double earlier = BestBy(bests, t - kTurnedStallSeconds);
        stalled = earlier > 0 && earlier <= bests.back().second * (1 + kTurnedStallGain);
        return stalled;
    }
    // Asked with every sound marker the turned strip's shrinking keeps.
    void Note(const NWorld& w);
};
TurnedAim g_turned;

void TurnedAim::Note(const NWorld& w)
{
    if (!armedHint.load(std::memory_order_relaxed) || reached.load())
        return;
    std::lock_guard<std::mutex> hold(lock);
    const double length = w.GetLength(-1);
    if (bests.empty() || length < bests.back().second)
        bests.emplace_back(std::chrono::duration<double>(Now() - attemptStart).count(), length);
    if (length > across) {
        // A pressing takes a tenth of a second or less; the compressing keeps markers many
        // times a second.
        const Clock::time_point now = Now();
        if (length > across * (1 + kPressReach) || now - lastPress < std::chrono::milliseconds(500))
            return;
        lastPress = now;
    }
    reached = TurnedMarkerBeats(PlacedOutlines(w), across, beat);
}

struct TurnedAimArmed {
    TurnedAimArmed(double height, double bestLength) { g_turned.Arm(height, bestLength); }
    ~TurnedAimArmed() { g_turned.Disarm(); }
    TurnedAimArmed(const TurnedAimArmed&) = delete;
    TurnedAimArmed& operator=(const TurnedAimArmed&) = delete;
};

// Disarms the watch however the run it watches ends.
struct StallWatchArmed {
    StallWatchArmed(Clock::time_point runStart, double fromSeconds, double gridUnit)
    {
        g_stall.Arm(runStart, fromSeconds, gridUnit);
    }
    ~StallWatchArmed() { g_stall.Disarm(); }
    StallWatchArmed(const StallWatchArmed&) = delete;
    StallWatchArmed& operator=(const StallWatchArmed&) = delete;
};

// The least of the coordinates, or a whole part of it (up to a twelfth), that every coordinate
// is a whole number of; 0 where there is none.
double CommonUnit(const std::vector<double>& coordinates)
{
    double least = 0;
    for (double c : coordinates)
        if (c > 0 && (least == 0 || c < least))
            least = c;
    if (!(least > 0))
        return 0;
    for (int parts = 1; parts <= 12; ++parts) {
        const double unit = least / parts;
        bool whole = true;
        for (double c : coordinates)
            whole = whole && std::fabs(c / unit - std::round(c / unit)) <= 1e-6;
        if (whole)
            return unit;
    }
    return 0;
}

}  // namespace

double WholeUnitGrid(const NestInstance& inst)
{
    // Every piece's corners, and those of the pieces of axis-parallel edges, counted from
    // each piece's box's lower left.
    long long all = 0, straight = 0;
    std::vector<double> every, straightOnes;
    for (const NestItem& item : inst.items) {
        if (item.demand <= 0 || item.ring.size() < 3)
            continue;
        all += item.demand;
        const std::size_t n = item.ring.size();
        bool axes = true;
        double x0 = item.ring[0].x, y0 = item.ring[0].y;
        for (std::size_t k = 0; k < n; ++k) {
            const NPoint& a = item.ring[k];
            const NPoint& b = item.ring[(k + 1) % n];
            axes = axes && (a.x == b.x || a.y == b.y);
            x0 = std::min(x0, a.x);
            y0 = std::min(y0, a.y);
        }
        for (const NPoint& p : item.ring) {
            every.push_back(p.x - x0);
            every.push_back(p.y - y0);
            if (axes) {
                straightOnes.push_back(p.x - x0);
                straightOnes.push_back(p.y - y0);
            }
        }
        if (axes)
            straight += item.demand;
    }
    if (all == 0)
        return 0;
    if (2 * straight >= all)
        return CommonUnit(straightOnes);
    // Fewer straight-edged pieces: every corner on one grid of few units a piece, where
    // pieces resting on each other's corners and slopes meet at whole units too.
    const double unit = CommonUnit(every);
    for (double c : every)
        if (c > kGridMostUnits * unit * (1 + 1e-9))
            return 0;
    return unit;
}

namespace {

int OnUpdate(int*, NPoint*, double*, int*, int*, int count, double length)
{
    const Clock::time_point now = Now();
    // A complete marker shorter than any before it.
    if (g_watch.show && count == g_watch.pieces && length > 0 &&
        (g_watch.best < 0 || length < g_watch.best)) {
        g_watch.best = length;
        std::fprintf(stderr, "\r%7.1f s  %-26s length %10.3f  density %6.2f %%",
                     std::chrono::duration<double>(now - g_watch.start).count(), g_watch.method, length,
                     100 * g_watch.area / (length * g_watch.height));
    }
    if (g_watch.stopWhenComplete && count == g_watch.pieces)
        return 0;
    if (g_watch.afterComplete > 0 && count == g_watch.pieces && length > 0) {
        g_watch.deadline =
            std::min(g_watch.deadline, now + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(g_watch.afterComplete)));
        g_watch.afterComplete = 0;
    }
    // The time limit stops the run; nothing else here depends on the clock.
    return g_watch.timed && now >= g_watch.deadline ? 0 : 1;
}

bool IsStrategy(NestMethod m)
{
    return m == NestMethod::Matching || m == NestMethod::Rectangles || m == NestMethod::Irregular ||
           m == NestMethod::RectIrregular;
}

int StrategyCode(NestMethod m)
{
    switch (m) {
    case NestMethod::Matching: return kNestByMatching;
    case NestMethod::Rectangles: return kNestByRectangles;
    case NestMethod::Irregular: return kNestByIrregular;
    default: return kNestByRectIrregular;
    }
}

NSearch SearchOf(NestMethod m)
{
    return m == NestMethod::Staged       ? NSearch::Staged
           : m == NestMethod::ThreeSlots ? NSearch::ThreeSlots
                                         : NSearch::ByTime;
}

// The world's marker as it is written out: every instance, in the world's order.
std::vector<NestPlacement> WrittenPlacements(const NWorld& w, const NestInstance& inst)
{
    const int n = w.GetNofInsts();
    std::vector<int> ids(n), flips(n);
    std::vector<NPoint> centres(n);
    std::vector<double> angles(n);
    for (int i = 0; i < n; ++i) {
        const NInst& p = *w.GetInst(i);
        ids[i] = p.GetComponent() ? p.GetComponent()->itsID : -1;
        GetInstPlacement(p, centres[i], angles[i], flips[i]);
    }
    return WorldPlacements(w, inst, n, ids, centres, angles);
}

// Whether the world's marker, written out and laid again from the items' own polygons, is
// one an outside checker takes: the engine's outlines hold the polygons, but a search that
// fits pieces within its tolerance can still press them together, and the written
// placements round apart from the engine's own sums.
bool CheckerTakes(const NestInstance& inst, const NWorld& w)
{
    return PlacementFault(inst, WrittenPlacements(w, inst)).empty();
}

bool CheckerTakes(const NestInstance& inst)
{
    const NWorld* w = LaymorWorld();
    return w && CheckerTakes(inst, *w);
}

// A hair: a billionth of the strip's height or length, whichever is longer; a piece moves
// at most this many hairs in all (doubling from one).
constexpr double kSeparatingHair = 1e-9;
constexpr double kMostHairs = 1024;

// Whether the checker finds placement i on the strip and clear of every other placement.
bool MeetsNone(const NestInstance& inst, const std::vector<NestPlacement>& laid, int i, const NWorld& w)
{
    if (!FindPlacementFault(inst, {laid[i]}).text.empty())
        return false;
    // The engine's boxes hold the items' polygons: only pieces whose boxes come near can meet.
    const NBox& a = w.GetInst(i)->GetPlacedBox();
    for (int m = 0; m < static_cast<int>(laid.size()); ++m) {
        const NBox& b = w.GetInst(m)->GetPlacedBox();
        if (m != i && b.minx <= a.maxx && a.minx <= b.maxx && b.miny <= a.maxy && a.miny <= b.maxy &&
            !FindPlacementFault(inst, {laid[i], laid[m]}).text.empty())
            return false;
    }
    return true;
}

}  // namespace

bool SeparateTouching(const NestInstance& inst, NWorld& world)
{
    NWorld* w = &world;
    const int n = w->GetNofInsts();
    const NInst* bounds = w->GetBoundsInst();
    if (n == 0 || !bounds)
        return false;
    const auto written = [&] { return WrittenPlacements(*w, inst); };
    std::vector<NestPlacement> laid = written();
    PlacementFaultAt f = FindPlacementFault(inst, laid);
    if (f.text.empty())
        return true;
    const NBox strip = bounds->GetPlacedBox();
    const double hair = kSeparatingHair * std::max(strip.Height(), w->GetLength(-1));
    std::map<int, std::unique_ptr<NInst>> was;
    bool stuck = false;
    for (int k = 0; k < 4 * n && !f.text.empty() && !stuck; ++k) {
        int i = f.first, j = f.second;
        if (i < 0 || i >= n || j >= n || static_cast<int>(laid.size()) != n) {
            stuck = true;
            break;
        }
        if (j >= 0) {
            const NBox& a = w->GetInst(i)->GetPlacedBox();
            const NBox& b = w->GetInst(j)->GetPlacedBox();
            if (b.minx > a.minx || (b.minx == a.minx && j > i))
                std::swap(i, j);
        }
        NInst* p = w->GetInst(i);
        if (!was.count(i))
            was[i] = std::make_unique<NInst>(*p);
        const NBox from = p->GetPlacedBox();
        // On along the strip, then across it away from the other piece (onto the strip),
        // then the other way across: the first small move that leaves the piece clear of
        // every other. A piece fitted exactly between two does not come clear by itself.
        const double centre = j >= 0 ? w->GetInst(j)->GetPlacedBox().miny + w->GetInst(j)->GetPlacedBox().maxy
                                     : strip.miny + strip.maxy;
        const double up = from.miny + from.maxy >= centre ? 1 : -1;
        const NVec2 ways[] = {{1, 0}, {0, up}, {0, -up}};
        // A piece past the strip moves back by just as much (one as high as the strip has no
        // room for a hair); what it then meets is met as any pair.
        bool freed = false;
        NVec2 back = f.back;
        for (int t = 0; j < 0 && t < 4 && !freed; ++t) {
            const NPos at(p->GetPlacedBox().minx + back.x, p->GetPlacedBox().miny + back.y);
            p->PlaceAt(at, p->GetOrient(), p->GetFold());
            laid = written();
            const PlacementFaultAt left = FindPlacementFault(inst, {laid[i]});
            freed = left.text.empty();
            back = left.back;
        }
        for (double step = hair; step <= kMostHairs * hair && !freed; step *= 2)
            for (const NVec2& d : ways) {
                p->PlaceAt(NPos(from.minx + d.x * step, from.miny + d.y * step), p->GetOrient(),
                           p->GetFold());
                laid = written();
                if (MeetsNone(inst, laid, i, *w)) {
                    freed = true;
                    break;
                }
            }
        if (!freed) {
            stuck = true;
            break;
        }
        f = FindPlacementFault(inst, laid);
    }
    bool sound = !stuck && f.text.empty();
    for (const auto& [i, before] : was)
        sound = sound && IsPlaceFree(*w, *w->GetInst(i));
    if (!sound)
        for (const auto& [i, before] : was)
            w->GetInst(i)->Assign(*before);
    return sound;
}

bool SeparateTouching(const NestInstance& inst)
{
    NWorld* w = LaymorWorld();
    return w && SeparateTouching(inst, *w);
}

namespace {

// The compaction library's run on a marker of the shrinking. Its tolerances are absolute (the
// sums' grid a thousandth of a unit, the pieces kept two of those apart), made for markers
// some thousands of units across: the marker goes in scaled to kCompactHeight across and the
// moves come back in its own units.
constexpr double kCompactHeight = 10000;
constexpr int kCompactLoops = 20;
constexpr double kCompactGap = 0.01;        // a loop's step, a share of the strip's height
constexpr double kCompactClearance = 1e-6;  // a share of the height
constexpr double kCompactDepth = 0.01;      // the deepest overlap pushed out, a share of the height
constexpr int kCompactStill = 3;            // loops in which the marker's end stays that end the run

// The run's reports (one a region made, one a pivot of a loop's first phase) are its only
// clock: a run that takes longer than a marker of the shrinking should (the library ends
// degenerate programs by the smallest-variable rule, but a large one may still pivot long)
// is stopped after so many, as the run stops on its time limit, so that the same marker
// always gets the same answer.
constexpr int64_t kCompactReportsAPiece = 150;
constexpr int64_t kCompactReportsMore = 5000;
thread_local int64_t g_compactReports = 0;
thread_local int64_t g_compactMostReports = 0;
// A timed run's compaction also ends at the run's end: it comes after the shrinking has
// stopped, and on a marker of some hundreds of pieces its loops take seconds (a scaled
// shirts of 198 pieces ran 2 s past a 20 s limit). The loop it is in hands back the best
// positions it reached. Time since the clock's epoch; 0 for a run by rounds.
std::atomic<Clock::rep> g_compactUntil{0};

int32_t CountCompactionReport(CompactionProgress* block)
{
    const Clock::rep until = g_compactUntil.load(std::memory_order_relaxed);
    if (++g_compactReports > g_compactMostReports ||
        (until != 0 && Now().time_since_epoch().count() >= until))
        block->stopCode = CompactionTimeLimit;
    return 0;
}

}  // namespace

bool CompactStripMarker(const NShrinkMarker& m, std::vector<NVec2>& moves)
{
    if (!(m.height > 0) || m.fixed.size() != m.outlines.size())
        return false;
    const double s = kCompactHeight / m.height;
    // The run keeps every piece its clearance above the strip's lower edge but lets it reach
    // the upper one: the pieces go in that much higher on a strip that much wider, so that a
    // piece on the lower edge (or one as high as the strip) may stay where it is.
    const double lift = kCompactClearance * kCompactHeight;
    std::vector<std::vector<InterfacePoint>> outlines;
    for (const std::vector<NPos>& o : m.outlines) {
        std::vector<InterfacePoint> q;
        q.reserve(o.size());
        for (const NPos& v : o)
            q.push_back({v.x * s, v.y * s + lift});
        if (TwiceSignedArea(q) < 0)
            std::reverse(q.begin(), q.end());
        outlines.push_back(std::move(q));
    }
    std::vector<int32_t> fixed(m.fixed.begin(), m.fixed.end());
    const int32_t n = static_cast<int32_t>(outlines.size());
    fixed.push_back(0);
    std::vector<InterfacePoint*> heads;
    std::vector<int32_t> counts;
    for (std::vector<InterfacePoint>& o : outlines) {
        heads.push_back(o.data());
        counts.push_back(static_cast<int32_t>(o.size()));
    }
    std::vector<InterfacePoint> results(static_cast<std::size_t>(n) + 1);
    g_compactReports = 0;
    g_compactMostReports = kCompactReportsAPiece * n + kCompactReportsMore;
    // The library keeps one callback for the process (nothing else in it compacts), set once
    // before any search thread may read it.
    [[maybe_unused]] static const CompactionCallback counted =
        CompactionSetCallbackFunction(CountCompactionReport);
    const int32_t r =
        Compaction(results.data(), n, heads.data(), counts.data(), kCompactHeight + lift,
                   kCompactGap * kCompactHeight, kCompactLoops, kCompactClearance * kCompactHeight,
                   kCompactDepth * kCompactHeight, 0, kCompactStill, fixed.data(), 0, nullptr, 0);
    if (r == CompactionFailure || r == CompactionNoMemory || r == CompactionOverlaps)
        return false;
    moves.assign(m.outlines.size(), NVec2(0, 0));
    for (std::size_t k = 0; k < moves.size(); ++k)
        moves[k] = NVec2(results[k].x / s, results[k].y / s);
    return true;
}

namespace {

// Strip shrinking on the best complete marker, in the process-wide world, until the end
// of the run (with a round limit: as many cuts as rounds); reported as one more run. With
// several threads each shrinks a copy of its own from a seed of its own, and the shortest
// marker goes into the process-wide world. False when the shrinking cannot work on the
// marker (reported as not applying).
bool ShrinkBest(const NestInstance& inst, const NWorld& from, NestRun& best, const NestBudget& budget,
                Clock::time_point end, const NestWatch& watch)
{
    NWorld* w = LaymorWorld();
    if (!w || !LaymorRunner())
        return true;
    const Clock::time_point t0 = Now();
    // Room at the end for writing the files.
    const Clock::time_point stopAt = end - std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(0.01 * budget.seconds));
    if (g_watch.timed && t0 >= stopAt)
        return true;
    w->CopyFrom(from);
    g_stall.Note(w->GetLength(-1));
    g_turned.Note(*w);
    NShrinkLimits limits;
    if (g_watch.timed) {
        limits.stop = [stopAt] {
            return Now() >= stopAt || g_stall.Stalled() || g_turned.Reached() || g_turned.Stalled();
        };
        const double span = std::chrono::duration<double>(stopAt - t0).count();
        limits.progress = [t0, span] { return std::chrono::duration<double>(Now() - t0).count() / span; };
    }
    limits.maxAttempts = budget.rounds > 0 ? budget.rounds : 0;
    // Only markers the checker takes (mended where a rounding is all that keeps it from
    // them) are kept: a shorter one that only the engine's sums find sound would be lost
    // at the end, and with it everything the search gained.
    limits.accept = [&inst](NWorld& w) {
        const bool sound = CheckerTakes(inst, w) || SeparateTouching(inst, w);
        if (sound) {
            g_stall.Note(w.GetLength(-1));
            g_turned.Note(w);
        }
        return sound;
    };
    limits.compact = CompactStripMarker;
    limits.judgedHeight = budget.turnedFrom;
    // The compaction after the shrinking stops by the run's end, less a little for the files.
    g_compactUntil = g_watch.timed ? (end - std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(0.0025 * budget.seconds)))
                                         .time_since_epoch()
                                         .count()
                                   : 0;
    EngineSeed(static_cast<uint32_t>(budget.seed) * 2654435761u + 17u);
    g_watch.method = MethodName(NestMethod::StripShrinking);
    const int threads = std::clamp(budget.threads, 1, kMaxNestThreads);
    std::vector<NShrinkLimits> each(threads, limits);
    for (NShrinkLimits& l : each)
        l.seed = ShrinkSeed();
    std::vector<std::unique_ptr<NWorld>> copies;
    std::vector<NWorld*> worlds{w};
    for (int k = 1; k < threads; ++k) {
        copies.push_back(std::make_unique<NWorld>());
        copies.back()->CopyFrom(from);
        worlds.push_back(copies.back().get());
    }
    std::vector<NShrinkResult> results(threads);
    {
        std::vector<std::thread> running;
        for (int k = 1; k < threads; ++k)
            running.emplace_back([&, k] { results[k] = ShrinkStrip(*worlds[k], each[k]); });
        results[0] = ShrinkStrip(*w, each[0]);
        for (std::thread& t : running)
            t.join();
    }
    int shortest = 0;
    for (int k = 1; k < threads; ++k)
        if (results[k].ran && worlds[k]->GetLength(-1) < worlds[shortest]->GetLength(-1) - 1e-9)
            shortest = k;
    if (shortest != 0)
        w->CopyFrom(*worlds[shortest]);
    const NShrinkResult& r = results[shortest];
    NestRun run;
    run.method = NestMethod::StripShrinking;
    run.pieces = best.pieces;
    run.ran = r.ran;
    run.applies = r.ran;
    run.placed = w->GetNofInsts();
    run.length = w->GetLength(-1);
    run.density = run.length > 0 ? w->GetPlacedArea() / (run.length * g_watch.height) : 0;
    run.sound = CheckerTakes(inst) || SeparateTouching(inst);
    if (run.sound)
        run.length = w->GetLength(-1);
    run.seconds = std::chrono::duration<double>(Now() - t0).count();
    const bool better = run.Beats(best);
    if (better)
        best = run;
    if (watch)
        watch(run, better);
    return r.ran;
}

}  // namespace

void SetNestDriverClock(std::function<std::chrono::steady_clock::time_point()> clock)
{
    DriverClock() = std::move(clock);
}

const char* MethodName(NestMethod method)
{
    switch (method) {
    case NestMethod::Matching: return "matching";
    case NestMethod::Rectangles: return "rectangles";
    case NestMethod::Irregular: return "irregular";
    case NestMethod::RectIrregular: return "rectangles with irregular";
    case NestMethod::ByTime: return "run by time";
    case NestMethod::Staged: return "staged search";
    case NestMethod::ThreeSlots: return "three-slot search";
    case NestMethod::StripShrinking: return "strip shrinking";
    case NestMethod::TurnedStrip: return "the strip turned";
    }
    return "";
}

bool NestRun::Beats(const NestRun& other) const
{
    if (!ran || !other.ran)
        return ran;
    if (sound != other.sound)
        return sound;
    if (Complete() != other.Complete())
        return Complete();
    if (Complete())
        return length < other.length - 1e-9;
    return placed > other.placed || (placed == other.placed && length < other.length - 1e-9);
}

double CompactMarker()
{
    NWorld* w = LaymorWorld();
    NLaymorRun* run = LaymorRunner();
    if (!w || !run)
        return 0;
    // The run's time limit ends the passes too.
    return PackMarker(*w, *run, [] { return g_watch.timed && Now() >= g_watch.global; });
}

// The strip shrinking starts from the methods' best marker. From 40 pieces the staged
// search runs, whose marker still improves through the methods' seconds (swim at 60 s,
// seed 0: 69.8 % after 18 s, 68.4 % after 9 s) and which the large markers' first
// complete marker comes from. Below, only quick methods run, whose markers stop improving
// within seconds, and the shrinking gains from the time (jakobs2 at 60 s past its wall at
// 24 from thirteen seeds of sixteen, against eleven).
double MethodsSeconds(double seconds, const NestInstance& inst)
{
    return RunShareOfTime(seconds, inst.Pieces());
}

bool ModestOrder(const NestInstance& inst)
{
    const int pieces = inst.Pieces();
    if (pieces < kSearchingOrderPieces || pieces > 100)
        return false;
    long long points = 0;
    for (const NestItem& item : inst.items)
        points += static_cast<long long>(item.demand) * static_cast<long long>(item.ring.size());
    return points <= 12LL * pieces;
}

double ShareOnceComplete(const NestInstance& inst, const NestBudget& budget)
{
    if (budget.seconds <= 0 || budget.rounds > 0 || !ModestOrder(inst))
        return 0;
    return 0.02 * budget.seconds;
}

bool MethodApplies(NestMethod method, const NestInstance& inst)
{
    return method != NestMethod::Staged || inst.Pieces() >= kSearchingOrderPieces;
}

double MethodShare(NestMethod method, double secondsLeft, int methodsLeft)
{
    (void)method;
    return secondsLeft / std::max(methodsLeft, 1);
}

bool CutShortOfTheOrder(const NestRun& once)
{
    return once.ran && once.placed > 0 && once.placed < once.pieces;
}

namespace {

// The engine's arrays for one NAutoNest call.
struct NestArrays {
    std::vector<int> ids, flips, folds;
    std::vector<NPoint> centres;
    std::vector<double> angles;
    NestArrays()
        : ids(NWorld::kMaxInsts + 1), flips(NWorld::kMaxInsts + 1), folds(NWorld::kMaxInsts + 1),
          centres(NWorld::kMaxInsts + 1), angles(NWorld::kMaxInsts + 1)
    {}
};

// One run of a method from one seed on a fresh world, its marker packed; ran false when the
// instance would not load.
NestRun RunMethodOnce(const NestInstance& inst, NestMethod m, int limit, uint32_t seed, int rounds,
                      NestArrays& a)
{
    NestRun once;
    once.method = m;
    once.pieces = inst.Pieces();
    if (!LoadNestInstance(inst).empty())
        return once;
    g_watch.method = MethodName(m);
    const Clock::time_point t0 = Now();
    double length = 0;
    int count = 0;
    // The searches seed the engine with their time value plus the offset: the offset
    // makes up for the time, so that every method draws the same numbers whatever
    // time it was given.
    const int time = IsStrategy(m) ? StrategyCode(m) : limit;
    EngineSeed(seed);
    NSetSeed(static_cast<int>(seed - static_cast<uint32_t>(time)));
    NSetSearch(SearchOf(m), rounds);
    const int ok = NAutoNest(0, time, 100.0, 1, &length, a.ids.data(), a.centres.data(), a.angles.data(),
                             a.flips.data(), a.folds.data(), &count);
    NSetSearch(NSearch::ByTime, 0);
    const NWorld* w = LaymorWorld();
    once.ran = true;
    if (ok && w && w->GetNofInsts() > 0) {
        once.compacted = CompactMarker();
        once.placed = w->GetNofInsts();
        once.length = w->GetLength(-1);
        once.density = once.length > 0 ? w->GetPlacedArea() / (once.length * inst.height) : 0;
        once.sound = CheckerTakes(inst) || SeparateTouching(inst);
        if (once.sound) {
            once.length = w->GetLength(-1);
            once.density = once.length > 0 ? w->GetPlacedArea() / (once.length * inst.height) : 0;
        }
    }
    once.seconds = std::chrono::duration<double>(Now() - t0).count();
    return once;
}

}  // namespace

namespace {

// A run's watch set for the instance and the engine's callbacks and switches as a run of
// the driver wants them; EndDriving puts the engine's back.
void BeginDriving(const NestInstance& inst, const NestBudget& budget)
{
    g_watch = Watch{};
    g_watch.start = Now();
    g_watch.timed = budget.seconds > 0;
    g_watch.show = budget.showProgress;
    g_watch.height = inst.height;
    g_watch.area = inst.PieceArea();
    g_watch.pieces = inst.Pieces();
    NSetUpdateCB(OnUpdate);
    // Each method's marker is finished here, and the best one shrunk: not inside the run.
    NSetFinishing(false);
    // The strip is as high as the instance says.
    NSetWholeAcross(false);
}

void EndDriving()
{
    NSetUpdateCB(nullptr);
    NSetFinishing(true);
    NSetWholeAcross(true);
    g_watch.timed = false;
}

// Every method in turn, then the shrinking of the best (DriveEngine's run on one strip).
NestRun DriveMethods(const NestInstance& inst, const NestBudget& budget, const NestWatch& watch)
{
    BeginDriving(inst, budget);
    const Clock::time_point end = g_watch.start + std::chrono::seconds(std::max(budget.seconds, 0));
    const Clock::time_point global =
        g_watch.start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(MethodsSeconds(std::max(budget.seconds, 0), inst)));
    g_watch.global = global;
    // The packer runs after each method: the methods stop this much before the limit.
    const Clock::duration reserve = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(0.01 * std::max(budget.seconds, 0)));
    NestArrays arrays;

    int methodsLeft = 0;
    for (NestMethod m : kNestMethods)
        methodsLeft += MethodApplies(m, inst);
    // In a modest order, once a complete marker is held, the methods left take little time
    // and the shrinking the rest.
    const double quick = ShareOnceComplete(inst, budget);

    NestRun best;
    // A copy of the best complete marker's world, for the shrinking.
    std::unique_ptr<NWorld> bestWorld;
    const auto judge = [&](const NestRun& once) {
        const bool better = once.Beats(best);
        if (better) {
            best = once;
            if (once.Complete()) {
                bestWorld = std::make_unique<NWorld>();
                bestWorld->CopyFrom(*LaymorWorld());
            }
        }
        if (watch)
            watch(once, better);
    };
    bool loaded = true;
    // A search its share cut short of the whole order: the searches after it would be cut
    // the same way, and the time goes to completing the marker at once. One that laid every
    // piece was not cut short, though its marker be refused as written: the searches after
    // it still run.
    bool cutShort = false;
    for (NestMethod m : kNestMethods) {
        NestRun run;
        run.method = m;
        run.pieces = inst.Pieces();
        run.applies = MethodApplies(m, inst);
        const bool strategy = IsStrategy(m);
        if (!run.applies || cutShort) {
            if (watch)
                watch(run, false);
            continue;
        }
        // Every method gets an equal share of the time left, so that a strategy which
        // builds slowly on a large order leaves the searches their time; what a quick one
        // leaves goes to the ones after it. A round limit decides how long a search goes
        // on, and the time only stops it.
        int limit = budget.rounds > 0 ? 59999 : 1;
        int restarts = 1;
        double share = 0;
        g_watch.deadline = global;
        if (g_watch.timed) {
            const double left = std::chrono::duration<double>(global - reserve - Now()).count();
            if (left < 0.05) {
                --methodsLeft;
                if (watch)
                    watch(run, false);
                continue;
            }
            share = budget.rounds > 0 ? left : MethodShare(m, left, methodsLeft);
            if (quick > 0 && best.Complete())
                share = std::min(share, quick);
            // A search learns its way into one family of markers and stops finding shorter
            // ones after some seconds: a long share is spent on fresh runs from other seeds.
            if (!strategy && budget.rounds <= 0)
                restarts = std::max(1, static_cast<int>(share / kRestartSeconds));
            limit = std::clamp(static_cast<int>(std::ceil(share / restarts)), 1, 59999);
        }
        --methodsLeft;
        const Clock::time_point begin = Now();
        for (int r = 0; r < restarts && loaded; ++r) {
            if (g_watch.timed)
                g_watch.deadline = std::min(
                    global - reserve, begin + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(share * (r + 1) / restarts)));
            const uint32_t seed = static_cast<uint32_t>(budget.seed) + static_cast<uint32_t>(r) * 1000003u;
            // The first complete marker of a modest order: the search goes on only a little.
            g_watch.afterComplete = !strategy && quick > 0 && !best.Complete() ? quick : 0;
            const NestRun once = RunMethodOnce(inst, m, limit, seed, budget.rounds, arrays);
            g_watch.afterComplete = 0;
            loaded = once.ran;
            if (loaded)
                judge(once);
            cutShort = !strategy && g_watch.timed && budget.rounds <= 0 && CutShortOfTheOrder(once);
            if (cutShort || (quick > 0 && best.Complete()))
                break;
        }
        if (!loaded)
            break;
    }
    // No method completed the marker in its share: the search that came closest goes on,
    // from fresh seeds, with the rest of the time, until the marker is complete; the
    // shrinking then gets what is left.
    if (loaded && g_watch.timed && budget.rounds <= 0 && !best.Complete()) {
        const NestMethod m = best.ran && !IsStrategy(best.method) ? best.method : NestMethod::ByTime;
        g_watch.stopWhenComplete = true;
        g_watch.deadline = end - reserve;
        for (uint32_t r = 1; loaded && !best.Complete(); ++r) {
            const double left = std::chrono::duration<double>(g_watch.deadline - Now()).count();
            if (left < 0.05)
                break;
            const int limit = std::clamp(static_cast<int>(std::ceil(left)), 1, 59999);
            const uint32_t seed = static_cast<uint32_t>(budget.seed) + r * 7919u;
            NestRun once = RunMethodOnce(inst, m, limit, seed, 0, arrays);
            loaded = once.ran;
            if (loaded)
                judge(once);
            // A marker the engine refuses, or where it lays nothing, no other seed mends.
            if (once.placed == 0)
                break;
        }
        g_watch.stopWhenComplete = false;
    }
    if (g_watch.timed && !best.Complete() && best.ran)
        best.timeUp = Now() >= end - reserve - std::chrono::milliseconds(50);
    // Where the shrinking cannot work on the marker (too many pieces), the search goes on
    // from fresh seeds with the rest of the time, the shorter complete marker kept.
    if (bestWorld && best.Complete() && !ShrinkBest(inst, *bestWorld, best, budget, end, watch) && loaded &&
        g_watch.timed && budget.rounds <= 0) {
        const NestMethod m = IsStrategy(best.method) ? NestMethod::ByTime : best.method;
        g_watch.deadline = end - reserve;
        for (uint32_t r = 1; loaded; ++r) {
            const double left = std::chrono::duration<double>(g_watch.deadline - Now()).count();
            if (left < 0.05)
                break;
            const int limit = std::clamp(static_cast<int>(std::ceil(left)), 1, 59999);
            const NestRun once =
                RunMethodOnce(inst, m, limit, static_cast<uint32_t>(budget.seed) + r * 104729u, 0, arrays);
            loaded = once.ran;
            if (loaded)
                judge(once);
        }
    }
    if (g_watch.show)
        std::fprintf(stderr, "\n");
    EndDriving();
    return best;
}

}  // namespace

namespace {

// The strip's own shrinking again, from a marker of it, for the budget's seconds: the last
// of a run whose shrinking stalled (after the strip turned, or where too little time is left
// to turn it).
void ShrinkAgain(const NestInstance& inst, const NWorld& from, NestRun& best, const NestBudget& budget,
                 const NestWatch& watch)
{
    // The engine holds the turned strip: its own strip goes back in first.
    if (!LoadNestInstance(inst).empty())
        return;
    NReadyRunner();
    NestBudget quiet = budget;
    quiet.seconds = std::max(budget.seconds, 1);
    quiet.showProgress = false;
    BeginDriving(inst, quiet);
    const Clock::time_point end = g_watch.start + std::chrono::seconds(quiet.seconds);
    g_watch.global = end;
    g_watch.deadline = end;
    ShrinkBest(inst, from, best, quiet, end, watch);
    EndDriving();
}

}  // namespace

bool TurnsClosed(const NestInstance& inst)
{
    bool any = false;
    for (const NestItem& item : inst.items) {
        if (item.demand <= 0)
            continue;
        any = true;
        if (item.turns != 0xF)
            return false;
    }
    return any;
}

NestInstance TurnedInstance(const NestInstance& inst, double height)
{
    NestInstance turned = inst;
    turned.height = height;
    return turned;
}

bool TurnBack(const NWorld& turned, NWorld& world, const std::vector<NVec2>* moves, double across)
{
    NWorld* w = &world;
    w->DeleteInstsFrom(0);
    // A piece turned by q quarter turns on the turned strip, its box from (x0, y0) to (x1, y1),
    // lies turned by q - 1 on the strip, (x, y) going to (y, Lt - x): its box from
    // (y0, Lt - x1). The turned strip's length Lt (or `across`) becomes the strip's height.
    const double lt = across > 0 ? across : turned.GetLength(-1);
    if (moves && static_cast<int>(moves->size()) != turned.GetNofInsts())
        return false;
    for (int i = 0; i < turned.GetNofInsts(); ++i) {
        const NInst& p = *turned.GetInst(i);
        const NComp* comp = p.GetComponent();
        if (!comp)
            return false;
        NComp* here = nullptr;
        for (int c = 0; c < w->GetNofComps() && !here; ++c)
            if (w->GetComp(c)->itsID == comp->itsID)
                here = w->GetComp(c);
        const NBox& b = p.GetPlacedBox();
        const NVec2 m = moves ? (*moves)[static_cast<std::size_t>(i)] : NVec2(0, 0);
        if (!here || !w->PlaceNewInst(here, NPos(b.miny + m.y, lt - (b.maxx + m.x)), (p.GetOrient() + 3) % 4))
            return false;
    }
    return w->GetNofInsts() == turned.GetNofInsts();
}

std::vector<std::vector<NPos>> PlacedOutlines(const NWorld& w)
{
    std::vector<std::vector<NPos>> outlines;
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NPolygon& o = w.GetInst(i)->GetPlacedOutline().Outer();
        outlines.emplace_back();
        for (int k = 0; k < o.Count(); ++k)
            outlines.back().push_back(o[k]);
    }
    return outlines;
}

bool TurnedMarkerBeats(const std::vector<std::vector<NPos>>& outlines, double across, double beat)
{
    // Along the turned strip (x) the marker reaches across the strip; across it (y), along.
    double length = 0, along = 0;
    for (const std::vector<NPos>& o : outlines)
        for (const NPos& v : o) {
            length = std::max(length, v.x);
            along = std::max(along, v.y);
        }
    if (length <= across)
        return along < beat * (1 - kTurnedGain);
    if (length > across * (1 + kPressReach))
        return false;
    const NTradeResult traded = TradeAcrossForLength(outlines, across);
    return traded.done && traded.length < beat * (1 - kTurnedGain);
}

NestRun DriveEngine(const NestInstance& inst, const NestBudget& budget, const NestWatch& watch)
{
    const double unit = TurnsClosed(inst) ? WholeUnitGrid(inst) : 0;
    if (!(unit > 0) || budget.rounds > 0 || budget.seconds < kTurnedFromSeconds)
        return DriveMethods(inst, budget, watch);
    // The run on the strip itself, to its end unless its shrinking stalls; its best marker
    // kept as the world held it.
    std::unique_ptr<NWorld> bestWorld;
    const Clock::time_point runStart = Now();
    bool stalled = false;
    NestRun best;
    {
        const StallWatchArmed armed(runStart, kStallFromShare * budget.seconds, unit);
        best = DriveMethods(inst, budget, [&](const NestRun& run, bool better) {
            if (better && run.Complete()) {
                bestWorld = std::make_unique<NWorld>();
                bestWorld->CopyFrom(*LaymorWorld());
            }
            if (watch)
                watch(run, better);
        });
        stalled = g_stall.HasStalled();
    }
    const auto secondsLeft = [&] {
        return budget.seconds -
               static_cast<int>(std::ceil(std::chrono::duration<double>(Now() - runStart).count()));
    };
    const int left = secondsLeft();
    if (!stalled || left < 1 || !best.Complete() || !bestWorld)
        return best;
    // The last of the time goes back to the strip's own shrinking, from the turned marker
    // where that is shorter (it lies in another family of markers than the stalled one), or
    // from the stalled marker (which ended before it was packed tight); all of it where too
    // little is left to turn the strip.
    const int again =
        std::max(kShrinkAgainSeconds, static_cast<int>(std::lround(kShrinkAgainShare * budget.seconds)));
    if (left < 2 * again) {
        NestBudget last = budget;
        last.seconds = left;
        ShrinkAgain(inst, *bestWorld, best, last, watch);
        return best;
    }
    // The rest of the time to the same pieces on the strip turned: as high as the marker is
    // long, less a cut. Its best complete marker goes back pressed into the strip's height,
    // trading some of its height across for length where it is longer (TradeAcrossForLength)
    // or using the room it leaves; as it lies where it fits and no pressing helps.
    const NestInstance turned = TurnedInstance(inst, best.length * (1 - kTurnedCut));
    std::unique_ptr<NWorld> turnedBest;
    NestBudget second = budget;
    second.seconds = left - again;
    second.showProgress = false;
    second.turnedFrom = inst.height;
    const Clock::time_point t0 = Now();
    {
        const TurnedAimArmed aimed(inst.height, best.length);
        // The methods' best marker on the turned strip, before its shrinking: where a
        // shrinking stalls short of the aim, another starts from it with a seed of its own.
        // The marker that reaches the aim is taken even where an earlier search's best was
        // shorter along the turned strip (it reached a little past the height unpressed).
        std::unique_ptr<NWorld> turnedStart;
        NestRun turnedRun;
        const auto keep = [&](const NestRun& run, bool better) {
            if (!run.Complete() || !(better || g_turned.Reached()))
                return;
            turnedRun = run;
            turnedBest = std::make_unique<NWorld>();
            turnedBest->CopyFrom(*LaymorWorld());
            if (run.method != NestMethod::StripShrinking) {
                turnedStart = std::make_unique<NWorld>();
                turnedStart->CopyFrom(*LaymorWorld());
            }
        };
        DriveMethods(turned, second, keep);
        const Clock::time_point turnedEnd = t0 + std::chrono::seconds(second.seconds);
        for (int attempt = 1; turnedStart && g_turned.HasStalled() && !g_turned.Reached(); ++attempt) {
            const int seconds =
                static_cast<int>(std::floor(std::chrono::duration<double>(turnedEnd - Now()).count()));
            if (seconds < 2 * kTurnedStallSeconds)
                break;
            g_turned.Begin();
            NestBudget again = second;
            again.seconds = seconds;
            again.seed = budget.seed + 7919 * attempt;
            ShrinkAgain(turned, *turnedStart, turnedRun, again, keep);
        }
    }
    NestRun run;
    run.method = NestMethod::TurnedStrip;
    run.pieces = inst.Pieces();
    NWorld* w = LaymorWorld();
    bool laid = false;
    if (turnedBest && w) {
        const NTradeResult traded = TradeAcrossForLength(PlacedOutlines(*turnedBest), inst.height);
        w->CopyFrom(*bestWorld);
        if (traded.done && traded.length < best.length)
            laid = TurnBack(*turnedBest, *w, &traded.moves, inst.height);
        else if (turnedBest->GetLength(-1) <= inst.height)
            laid = TurnBack(*turnedBest, *w);
    }
    run.applies = laid;
    if (laid) {
        run.ran = true;
        run.placed = w->GetNofInsts();
        run.sound = CheckerTakes(inst) || SeparateTouching(inst);
        run.length = w->GetLength(-1);
        run.density = run.length > 0 ? w->GetPlacedArea() / (run.length * inst.height) : 0;
    }
    run.seconds = std::chrono::duration<double>(Now() - t0).count();
    const bool better = run.Beats(best);
    if (better) {
        best = run;
        bestWorld->CopyFrom(*w);
    } else if (w) {
        w->CopyFrom(*bestWorld);
    }
    if (watch)
        watch(run, better);
    NestBudget last = budget;
    last.seconds = std::max(1, secondsLeft());
    ShrinkAgain(inst, *bestWorld, best, last, watch);
    return best;
}
