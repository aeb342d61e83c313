#pragma once
// laymor-nest's use of the whole engine: the four strategies, the run by time, the staged
// search and the three-slot search, each on a fresh world holding the instance, each
// result pushed together by the packer; the shortest complete marker wins.
//
// Every method starts from the same seed on a fresh world, so what one makes does not
// depend on how long another ran. With a round limit the searches stop at their rounds,
// and a marker depends on the instance, the seed and the rounds alone: the time limit can
// only cut a run short.

#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/run/NStripShrink.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class NWorld;

// StripShrinking is no method of its own: it improves the best marker the others made;
// TurnedStrip nests the same pieces on the strip turned (TurnsClosed).
enum class NestMethod {
    Matching,
    Rectangles,
    Irregular,
    RectIrregular,
    ByTime,
    Staged,
    ThreeSlots,
    StripShrinking,
    TurnedStrip
};
inline constexpr NestMethod kNestMethods[] = {
    NestMethod::Matching, NestMethod::Rectangles, NestMethod::Irregular, NestMethod::RectIrregular,
    NestMethod::ByTime,   NestMethod::Staged,     NestMethod::ThreeSlots};

// "matching", "rectangles", "irregular", "rectangles with irregular", "run by time",
// "staged search", "three-slot search", "strip shrinking", "the strip turned".
const char* MethodName(NestMethod method);

// The most threads a run's strip shrinking takes.
inline constexpr int kMaxNestThreads = 64;

struct NestBudget {
    // The whole run's time; 0: none (with a round limit only).
    int seconds = 60;
    // Each search's round limit; 0: time alone ends the searches.
    int rounds = 0;
    int seed = 0;
    // Cores for the strip shrinking: so many independent searches, each on a copy of the
    // best marker with a seed of its own; the shortest wins. 1: the search on this thread.
    int threads = 1;
    // A progress line on standard error as better markers come.
    bool showProgress = false;
    // The height of the strip this run's strip was turned from (0: not turned): the shrinking
    // judges whether the pieces are small beside the strip by it.
    double turnedFrom = 0;
};

// One method's marker, as the engine's world holds it after the method (and the packer).
struct NestRun {
    NestMethod method = NestMethod::ByTime;
    bool ran = false;     // false: no time was left for it, or it does not apply
    bool applies = true;  // false: the method has nothing to add on this instance
    int placed = 0;
    int pieces = 0;
    double length = 0;
    double density = 0;
    double compacted = 0;  // the length the packer took off
    double seconds = 0;
    // Incomplete, and the time limit ended the run: no method completed the marker in time.
    bool timeUp = false;
    // false: an outside checker, laying the items' own polygons by the written placements,
    // finds two pieces sharing area or one past the strip (PlacementFault).
    bool sound = true;
    bool Complete() const { return ran && pieces > 0 && placed == pieces && sound; }
    // Sound beats unsound; complete beats incomplete; then the shorter marker; then more
    // pieces placed.
    bool Beats(const NestRun& other) const;
};

// Pushes the world's pieces towards the marker's start with the packer, pass after pass,
// until it stops shrinking; a pass that leaves two pieces meeting or a piece off the fabric
// is undone. The length taken off.
double CompactMarker();

// A marker an outside checker refuses by a rounding (PlacementFault: two pieces laid a
// rounding into each other, one a rounding past the strip), mended in the engine's world: a
// piece past the strip moves back by just as much (a piece as high as the strip has no room
// for more); of two pieces, the later along the strip moves on, or across away from the
// other, by a hair, then two, four... (at most 1,024), until it is clear of every piece. The
// engine's own relation must still find every moved piece free. An overlap the hairs do not
// undo is real, and a piece fitted exactly between two cannot come clear alone: the pieces
// go back where they were. True when the checker takes the marker.
bool SeparateTouching(const NestInstance& inst);
// The same in a world of the caller's (a copy the strip shrinking works on).
bool SeparateTouching(const NestInstance& inst, NWorld& world);

// A marker of the strip shrinking moved as one by the compaction library (linear programs
// over every piece's move, each loop keeping the pieces apart by their Minkowski sums and
// pushing the marker's end towards its start): one move per piece into moves, false when the
// run fails (a piece laid in another's mouth, a program with no solution). The shrinking
// keeps the moved marker only when it is shorter and sound.
bool CompactStripMarker(const NShrinkMarker& marker, std::vector<NVec2>& moves);

// Called while the engine holds a marker: after every method with what it made, and
// `best` true when it beats every method before it (the world then holds the best marker).
using NestWatch = std::function<void(const NestRun& run, bool best)>;

// Runs every method in turn on the instance within the methods' share of the time
// (MethodsSeconds); the time not used by one is shared among the ones after it. In a modest
// order a search that lays the whole order goes on for ShareOnceComplete only, and once the
// best marker is complete and sound each method after it takes at most as long. When none
// completed the marker, the search that placed the most goes on from fresh seeds until one
// does or the time is up (reported as more runs of it). The rest of the time (with a round
// limit: as many cuts as rounds) goes to strip shrinking on the best complete marker,
// reported as one more run. The engine's world is left holding the
// last method's marker, or the shrunk marker; the best run is returned (ran false when
// none ran).
NestRun DriveEngine(const NestInstance& inst, const NestBudget& budget, const NestWatch& watch);

// Tests replace the clock the driver shares its time by (empty: the steady clock).
void SetNestDriverClock(std::function<std::chrono::steady_clock::time_point()> clock);

// The share of a run's time the methods get before strip shrinking takes over: as the
// marker program's runs (RunShareOfTime) where the staged search runs (from 40 pieces),
// half that below (2 s at least), where only quick methods run.
double MethodsSeconds(double seconds, const NestInstance& inst);

// A modest order: from 40 pieces (where the staged search runs) to 100, of plain outlines
// (12 points a piece at most on the mean). There the searches lay the whole order within a
// second or two and the strip shrinking gains from the seconds it gets (shirts, 99 pieces
// of 7 points). Larger orders (thousands of small pieces) and intricate ones (large-80's
// 400 points a piece) keep the methods' whole share: their first complete marker, and the
// start the shrinking works from, come from the searches. Swim's pieces (21 points) gained
// nothing from the seconds, and keep the share too.
bool ModestOrder(const NestInstance& inst);

// The most a method may take in a modest order once the methods hold a complete marker the
// checker takes, and how long a search that has just laid the whole order goes on: 2 % of a
// timed run (1.2 s of 60); what that leaves of the methods' share goes to the shrinking.
// 0 (no bound) for other orders and with a round limit, where the rounds decide.
double ShareOnceComplete(const NestInstance& inst, const NestBudget& budget);

// Whether a method can add anything on the instance: the staged search is the run by
// time itself below 40 pieces, and runs only from 40 on.
bool MethodApplies(NestMethod method, const NestInstance& inst);

// Whether a search's share ended it before it laid the whole order, so that the searches
// after it would be cut the same way. A search that laid every piece was not cut short, even
// where its marker is refused as written.
bool CutShortOfTheOrder(const NestRun& once);

// The share of the time left that a method may use, of the methods still to run (itself
// among them): an equal share each, strategies and searches alike; a strategy that builds
// its marker at once leaves the rest to the methods after it.
double MethodShare(NestMethod method, double secondsLeft, int methodsLeft);

// Whether every piece may lie in all four quarter turns, so that a marker of the same pieces
// on the strip turned a quarter turn (as high as the marker is long) turns back into one of
// the strip's own.
bool TurnsClosed(const NestInstance& inst);

// Where at least half the pieces (by demand) have only axis-parallel edges and their corners,
// counted from each piece's lower left, lie on a common grid: its unit (the least coordinate,
// or a whole part of it up to a twelfth). Lines across a marker that meet only such pieces
// hold whole numbers of units: the strip's shrinking stalls at walls of them. Where fewer are
// straight-edged: the unit of a grid that every piece's corners lie on, no piece more than
// kGridMostUnits units across (pieces laid against each other's corners and along each
// other's slopes stand whole units apart, and the shrinking stalls at whole units there too).
// 0 otherwise.
inline constexpr double kGridMostUnits = 16;
double WholeUnitGrid(const NestInstance& inst);

// The instance with the strip turned: the same items on a strip `height` high.
NestInstance TurnedInstance(const NestInstance& inst, double height);

// Lays in `world` (one of the instance itself: its pieces and its strip; its marker goes) the
// marker of `turned` (a world of TurnedInstance) turned back a quarter turn clockwise: the
// turned strip's length becomes the height across, its height the length. False when a piece
// cannot be laid. With moves (one a piece, in the turned marker's frame) each piece is laid
// moved by its own; with `across` above 0, that is the height the turned marker's length
// becomes.
bool TurnBack(const NWorld& turned, NWorld& world, const std::vector<NVec2>* moves = nullptr,
              double across = 0);

// The outlines of a world's pieces as laid, in the order of its pieces.
std::vector<std::vector<NPos>> PlacedOutlines(const NWorld& w);

// Where the turns are closed and the pieces lie on a grid (WholeUnitGrid), a timed run from
// this many seconds whose shrinking stalls at a wall of whole units (from kStallFromShare of
// the time on, StalledAtWall) gives the rest of its time to the strip turned, kTurnedCut
// shorter across than the best marker on the strip is long, until a marker of it would beat
// the strip's best (TurnedMarkerBeats); a search of the turned strip that stalls short of
// that gives way to another. The turned marker is turned back (pressed into the strip's
// height first, TradeAcrossForLength) and kept when it is shorter and the checker takes it,
// and the time left goes to the strip's own shrinking from the best marker.
inline constexpr int kTurnedFromSeconds = 300;
inline constexpr double kStallFromShare = 0.1;
inline constexpr double kWallShare = 1e-3;
// Whether a shrinking whose best markers came as `bests` (seconds into the run, length; each
// shorter than the one before) has stalled at a wall of whole `unit`s `t` seconds into the
// run: its best of half as long into the run already lay at most kWallShare past the whole
// number of units its best lies at now.
bool StalledAtWall(const std::vector<std::pair<double, double>>& bests, double t, double unit);
// What a run whose strip was turned keeps back for the strip's own shrinking: this share of
// its time, at least so many seconds.
inline constexpr double kShrinkAgainShare = 0.03;
inline constexpr int kShrinkAgainSeconds = 10;
inline constexpr double kTurnedCut = 0.0005;
// The turned strip's shrinking stops at a marker that turns back into one of the strip's own
// this share shorter than its best: lying within the strip's height, or within kPressReach
// past it and pressed into it.
inline constexpr double kTurnedGain = 1e-5;
inline constexpr double kPressReach = 0.0025;
// A search of the turned strip that gains less than this share over so many seconds has
// stalled: another starts from the turned strip's first marker while the time allows.
inline constexpr double kTurnedStallGain = 1e-3;
inline constexpr double kTurnedStallSeconds = 40;

// Whether a sound marker of the strip turned (its pieces' outlines as laid: x along the
// turned strip, y across it) turns back into a marker of the strip `across` high at least
// kTurnedGain shorter than `beat`: as it lies where it reaches no further than `across`, or
// pressed into that height (TradeAcrossForLength) where it reaches at most kPressReach past.
bool TurnedMarkerBeats(const std::vector<std::vector<NPos>>& outlines, double across, double beat);
