// The program's own nestings beside laymor-nest: the Standard strip nesting (with and
// without Quick) on the sample orders, its density beside laymor-nest's on the same order
// in the same time (whole seconds, at least one), the cost of a 100-piece Standard run of
// 200-point outlines and how it grows with the pieces placed, Pavro's passes per second
// and their growth up to 2,000 instances, Pavro on a striped order with no piece related
// beside laymor-nest, and each box of the nesting into boxes beside laymor-nest on its
// pieces at the band's height. These are the program's own greedy methods, so the ratios
// are measured, not bars.
//
// Last figures (RelWithDebInfo, shared machine at a load of about 11, 2026-12-31):
// Standard garments 0.617 against laymor-nest's 0.842 (ratio 0.73), sharp 0.579 / 0.711
// (0.81), interlock 0.666 / 0.742 (0.90); Quick 0.747 / 0.842 (0.89), 0.577 / 0.738
// (0.78), 0.673 / 0.738 (0.91), every order placed whole in 0.2-1.7 s. A 100-piece
// Standard run of 200-point outlines 24.8 s (25: 1.2 s, 50: 4.3 s; per placement 40, 73,
// 209 ms). Pavro 86 passes/s at 200 instances; a pass 14 ms, 50 ms, 126 ms, 873 ms at
// 200, 500, 1,000, 2,000 (linear to 1,000, steeper at 2,000, where new pieces scan a long
// filled raster from the window's start). Pavro with stripes and no piece related (budget
// -3): garments 0.785 / 0.842 (0.93), sharp 0.566 / 0.778 (0.73), interlock 0.643 / 0.760
// (0.85). Boxes: size 0 0.849 / 0.853 (0.99), size 1 0.575 / 0.609 (0.94).
// 2026-12-31, load 17-21, after the pass steps over the places the columns' free runs rule
// out (same markers): Pavro 161 passes/s at 200 instances; a pass 6.2 ms, 17.5 ms, 35.9 ms,
// 108 ms at 200, 500, 1,000, 2,000 (linear to 1,000; 3.0 x from 1,000 to 2,000, was 6.9 x).
// With occupied runs walked eight cells at a time (load 22-30): 208 passes/s; 4.8 ms,
// 14.1 ms, 32.1 ms, 109 ms (1,000 to 2,000: 3.4 x; what is left is the row scan of the
// places the probes let through).
// 2026-12-31, load 33-38, medians of three runs of three repetitions beside the build before
// in one session: copies that search on from a small piece's hole far behind the front (the
// twin may be a smaller piece) rescanned the filled marker, more often in bundle-ordered
// passes (4-5 x the columns of another pass at 2,000). With the places each piece and
// orientation found without room remembered for the pass, each column's second longest
// free run kept, and cells marked by memset (same markers): 5.0 ms, 14.1 ms, 29.2 ms,
// 58.0 ms at 200, 500, 1,000, 2,000, 200 passes/s at 200 (before: 7.9 ms, 19.6 ms, 46.3 ms,
// 138 ms); 1,000 to 2,000 2.0 x (before 3.2 x). The bench's passes mix the first, whole
// pass with later ones cut off where they pass the length, fewer of them at 2,000.
// 2027-01-02, load 5-13: the Standard run of 200-point outlines 0.59 s, 3.07 s, 18.6 s at 25,
// 50, 100 pieces (5.2 x and 6.1 x a doubling) before; with the crossing test listing the
// other outline's near edges once, edge midpoints tested against their band's edges, and a
// trial's shots kept for the same start while nothing changed where they looked (about one
// trial in five at 100): 0.40 s, 1.85 s, 11.0 s, 48.9 s at 25, 50, 100, 200 (4.7 x, 5.9 x,
// 4.4 x), the same markers. The goal (4.5 x a doubling, 100 pieces in 4 s) is not reached:
// every ranking still tries each remaining piece that passes the size rules, and the
// lookahead ranks again after each of its candidates, so the trials grow as about n^2.6.
// Densities unchanged: Standard 0.672 / 0.693 / 0.686, Quick 0.757 / 0.646 / 0.685.
// 2027-01-02, load 11-17, after the drivers were split into placer, selection and step
// (same markers): the Standard run 0.38 s, 1.77 s, 9.46 s, 41.3 s at 25, 50, 100, 200 before
// and 0.43 s, 1.94 s, 10.4 s, 45.1 s after in runs minutes apart; the 50-piece run taken
// in turns in one session 1.91 / 1.88 / 1.89 s before, 1.91 / 1.89 / 1.90 s after. Pavro's
// pass, medians of five in turns: 7.29 / 7.57 ms before, 7.10 / 6.97 ms after at 500; 15.2
// / 15.8 ms before, 14.8 / 14.6 ms after at 1,000. Densities unchanged.
// 2027-01-02, load 10-15, Standard and Quick at laymor-nest's five-second length of each
// sample order (BM_OwnAtLaymorNestLength): before, the columns left pieces off and the run
// stopped at once (Standard: garments 14 of 18 at 149.21 cm, 16 of 18 at the sample
// marker's 150.42 cm, sharp 21 of 26, interlock 32 of 40; Quick 16 of 18, 22 of 26, 33 of
// 40); with the pieces left handed to the engine with the strip every order is placed
// whole: Standard garments 0.858 against laymor-nest's 0.852 in 6.8 s, sharp 0.785 / 0.768
// in 7.1 s, interlock 0.827 / 0.776 in 7.1 s; Quick 0.856 / 0.853 in 6.0 s, 0.787 / 0.768
// in 6.1 s, 0.845 / 0.775 in 7.1 s. BM_OwnBesideLaymorNest unchanged (every order placed
// whole by the columns, the same markers): Standard 0.672 / 0.693 / 0.686, Quick 0.757 /
// 0.646 / 0.685.
// 2027-01-02, one core, load 15-27, medians of three runs taken in turns with the build
// before: the Standard run 0.306 s, 1.28 s, 6.35 s, 27.6 s at 25, 50, 100, 200 before and
// 0.183 s, 0.898 s, 4.47 s, 18.8 s after (5.0 x from 50 to 100 both times, 4.2 x from 100
// to 200), the same markers, after the shots kept each obstacle's placed outline with the
// boxes of its runs of edges, looked at obstacle edges in groups by their reach across the
// shot, turned down border points whose ray meets the border's line beyond its ends, the
// overlap test kept each item's edge bands and compared outlines that run along each other
// only where their boxes meet, regions grew without a copy per pixel and the free areas'
// trim cut once. Neither goal is reached: what is left is spread over the pair scans and ray
// tests of the shots (about 45 %), the overlap tests of the nudges after a shot that ended
// over another piece (about 20 %, one shot in three) and the engine's column fill (about
// 12 %). Densities unchanged: Standard 0.672 / 0.693 / 0.686, Quick 0.757 / 0.646 / 0.685.
// 2027-01-02, one core, load 1-5, two runs taken in turns with the build before: regions
// growing without a copy per pixel again (the free areas' opening grows by a third of the
// smallest piece) 0.18-0.21 s, 0.89-0.95 s, 4.47-4.77 s at 25, 50, 100 pieces, before
// 0.27-0.29 s, 1.00-1.12 s, 4.71-4.97 s. 50 to 100 is now 5.0-5.1 x (the smaller runs
// gained more); neither goal is reached, what is left being the shots and overlap tests.
// 2027-01-02, one core, load 9-12 (the core shared: CPU seconds, wall in brackets), three
// runs taken in turns with the build before, every layout the same to the bit (the run
// prints each marker's fingerprint): the Standard run 0.179-0.188 s, 0.875-0.910 s,
// 4.41-4.62 s, 18.2-18.6 s at 25, 50, 100, 200 before (wall 0.24-0.28, 1.09-1.13,
// 5.52-5.77, 22.7-23.2 s) and 0.167-0.173 s, 0.767-0.802 s, 3.85-4.05 s, 16.1-16.6 s after
// (wall 0.23-0.29, 0.96-1.01, 4.81-5.06, 20.1-20.8 s), 12-13 % less; at load 15-25 before
// 4.40-4.46 s and after 3.96-4.08 s at 100 (wall 5.49-5.60 and 4.96-5.10 s). After the nudges
// after a shot tried first the edges that crossed at the last test (three nudges in four
// are settled so), the overlap tests tried the items sharing most of the box first,
// compared many edges by cells, shrank only what outlines along each other share and
// knew the places a trial's last shot found free, the moving contours passed over runs
// of edges beyond an obstacle, and a shot's rays stopped before the division where the
// crossing lies past the shot so far. 50 to 100 stays 5.0 x: the trials of the ranking
// (each remaining piece after each candidate of the lookahead) grow 5.6 x a doubling and
// the shots and overlap tests with them, while the engine's column fill grows 3.8 x; a
// uniform speed-up of the shots cannot bring the doubling to 4.5 x, fewer trials would.
// 2027-01-02, one core, load 11-16, where the trials lie (counted in the same markers): at 50
// and 100 pieces 2,465 and 13,878 trials in 276 and 664 rankings; the step's own rankings
// 295 and 1,147, the lookahead's first level 713 and 3,504, its second level 1,457 and 9,227
// (two trials in three at 100). Of the second level's rankings only the leader counts (the
// list behind it is never read and the same-style rule never drops the leader), and 1,167
// of its 9,227 trials took the lead; of all 13,878 at 100, 3,779 fail and 5,855 place but
// enter no list. Rankings met again with every input the same (the next step's first level
// where the chosen candidate led the last second level) are 40 of 664 at 100 (955 trials);
// keeping them gave the same markers and no time (3.94 s at 100, 16.2 s at 200; before
// 3.86-3.96 s and 15.8-16.1 s): their shots were already kept. The trials that decide are
// the second level's, and what ranks one first is its place beside the leader before its
// score, so a bound on the score alone cannot pass a trial by.
// 2027-01-02, one core, load 6-8, two runs taken in turns with the build before, every
// layout the same to the bit: the Standard run 0.169-0.196 s, 0.792-0.869 s, 3.94-4.33 s,
// 16.1-17.8 s at 25, 50, 100, 200 before and 0.173-0.180 s, 0.732-0.760 s, 3.50-3.75 s,
// 15.4-15.9 s after (50 to 100 4.8-4.9 x, 100 to 200 4.2-4.4 x; peak memory at 200 65 ->
// 136 MB), once each shot of a trial was kept on its own (by where the copy starts and the
// shot's angle) instead of the trial's shots together: at 100 only 125 of the second
// level's 9,227 trials were met with their shots kept, because the item placed before them
// moves the start at one end of the gap or lies in one shot's way; now 3,914 of its 18,454
// shots are taken as kept (the step and the first level: 5,708 of 9,302, before 4,906).
// Where the second level's trials lose (5,538 of 9,227 at 100) the comparison decides by
// the scores in 3,634, by the waste in the row in 1,151, by the gaps in 485 and by the rows'
// order in 268; but the leader leaves its column's gap open in all but 505 of them, so a
// trial that closes the gap wins there whatever its score, and where it ends is known only
// from its shots: no bound rules a trial out before it is shot. Keeping the shots' swept
// places as slanted strips instead of boxes kept 2 % more shots and no time, and was left
// out. 50 to 100 stays above 4.5 x.
// 2027-01-02, one core, load 10-16, three runs taken in turns with the build before, every
// layout the same to the bit (here and in BM_OwnBesideLaymorNest): the Standard run
// 0.182-0.195 s, 0.769-0.826 s, 3.67-3.95 s, 15.2-16.0 s at 25, 50, 100, 200 before and
// 0.179-0.183 s, 0.733-0.759 s, 3.39-3.62 s, 13.7-15.6 s after (50 to 100 4.77-4.83 x before,
// 4.63-4.77 x after; 100 to 200 3.95-4.29 x and 4.04-4.31 x; peak memory at 200 141 MB both),
// once the border shots passed over runs of points whose rays the border's first tests turn
// down (the horizontal and upright borders meet 58 million point rays at 100, half of them
// in such runs) and a pair's scan left out the edges whose reach across the shot misses
// the other contour's (27 % of the obstacle edges a pair kept lie so; 42 % of the moving
// edges it visited met none). Per shot the time is flat (214 us at 50, 198 us at 100); the shots
// grow 5.3 x from 50 to 100 (3,450 to 18,134) with the trials (2,465 to 13,878) and 4.4 x
// from 100 to 200 (to 78,172), so shots made cheaper alike at every size leave the doubling
// where the trials put it. What was measured and left out: the shots' read places as bands
// along the shot (40 more kept shots of 27,756 at 100), a kept-shot room without bound (722
// more of 114,114 at 200, twice the memory), the obstacle edges sorted into slots by their
// reach across the shot (slower: a pair keeps 47 edges on average and a moving edge meets 8
// of them). What is left in a shot: the pair scans' ray tests (24.5 million at 100, one in
// five meeting, each meeting one a hypot), the border rays that shorten the shot (8.5
// million, each with its own hypot, each depending on the shot so far) and the overlap
// tests after the shot (16 %).
// 2027-01-02, one core, load 6-10, three runs taken in turns with the build before, every
// layout the same to the bit (the four fingerprints here; BM_OwnBesideLaymorNest's six
// layouts and densities, and laymor-nest's beside them, unchanged): the Standard run
// 0.165-0.179 s, 0.686-0.737 s, 3.22-3.51 s, 13.3-14.0 s at 25, 50, 100, 200 before and
// 0.157-0.167 s, 0.648-0.673 s, 2.99-3.12 s, 12.5-12.7 s after (50 to 100 4.65-4.76 x before,
// 4.58-4.70 x after, 4.58-4.72 x in six runs of the build after; 100 to 200 3.99-4.13 x and
// 4.04-4.18 x), once the engine's column improvement, whose cost grew 7.5 x from 50 to 100
// (the more pieces remain, the more swaps it tries) against 5.4 x for the shots, found its
// pair gaps in an open table instead of an ordered map and met again the changes it had
// judged against a column and span that still stand, the engine's grouping read each
// component's measures once for its nine trials, a kept shot's check passed over the items
// beyond the box round its reads, kept shots moved instead of being copied as their room
// grew, and a shot's loops over the items read the table they held. The goal is still not met, by about 2 % of the 100-piece run: the shots, two thirds
// of it, grow 5.4 x with the trials, and every part that grows faster still is a few
// milliseconds. Why the kept shots cannot take more (counted at 100 pieces): of the
// 18,134 shots taken, 12,043 start where no shot of the piece started before (3,914 differ
// from the nearest kept start only across the shot, a new gap, and 1,426 only in the shot's
// angle) and 6,091 find a kept version of their start whose items changed (1,846 the item
// placed last, 1,681 the one before it); only 287 of these would be met by the same items
// standing at other indices. A start on an old shot's free path ends where the old one did
// but scores otherwise: the score of a ranked shot is the distance it travelled.
// 2027-01-02, one core, load 6-11 (CPU seconds), two sessions of three runs taken in turns
// with the build before, every layout the same to the bit (the four fingerprints here;
// BM_OwnBesideLaymorNest's six layouts and densities unchanged): medians of six, the
// Standard run 0.170 s, 0.697 s, 3.25 s, 13.65 s at 25, 50, 100, 200 before and 0.168 s,
// 0.669 s, 3.19 s, 13.05 s after (ranges 0.165-0.181, 0.684-0.753, 3.18-3.50, 13.2-14.8 s
// before, 0.162-0.194, 0.634-0.802, 2.96-3.93, 12.2-13.7 s after, the highest with the core
// shared); the 100-piece run alone, three to five times in turns, 2.97-3.16 s before
// and 2.87-2.99 s after the first change. 50 to 100 is 4.56-4.76 x before (median 4.64)
// and 4.45-4.90 x after (4.70), 100 to 200 3.94-4.64 x (4.15) and 3.49-4.29 x (4.05): the
// doubling did not move beyond the noise, once a moving edge listed the obstacle edges its
// reach meets without a branch each, the ray test turned down a segment beside its span at
// one branch, a length along an axis was taken without hypot and the border
// shots' ray test was taken in line. The gain is alike at 50 and 100, so the share the
// shots take at each decides the doubling, and it moved less than the runs vary. What was
// measured and left out (no gain beyond the noise, or a loss): the edge box tests without
// a branch per side, the obstacle's swept box kept while the shot stands, a moving edge
// whose reach misses every obstacle edge turned down before its facing is worked out
// (slower by 3 %), the scan's tables filled in place instead of grown, and a length whose
// shorter step is a billionth of the longer taken as the longer (the hypot calls left are
// of shots off the axes). What is left per shot is flat: the pair scans' ray tests and
// their loops (about 30 % of the 100-piece run), the glibc hypot of the rays that meet
// (5 %), the placing of the moving outline for each shot and overlap test (5 %, most of it
// the extremes' tracking, not the turn), the crossing tests of the nudges (5 %) and the
// border shots (4 %).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/BoxNesting.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/testing/SampleOrders.h"
#include "laymoralgo/cli/NestDriver.h"
#include "platform/StateReset.h"
#include "platform/testing/TestEnv.h"

namespace {

using namespace laymor;
using Clock = std::chrono::steady_clock;

const char* const kSets[] = {"garments.json", "sharp.json", "interlock.json"};

int RunOwn(int method)
{
    MarkerFile().NestingMethod = method;
    Marker().NestingBusyState = 1;
    StartOwnNesting(1, 0);
    int steps = 0;
    while (OwnNestingStep() && steps < 1000000)
        ++steps;
    Marker().NestingBusyState = 0;
    BuildNestingOrder(1, 0);
    return steps;
}

// The placed items' pieces, boxes and placements to the bit: runs that place alike print
// the same value.
unsigned long long LayoutFingerprint()
{
    unsigned long long h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < size; ++k)
            h = (h ^ bytes[k]) * 1099511628211ull;
    };
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        const int piece = FindPieceIndex(it.piece);
        const double values[] = {it.minX,
                                 it.minY,
                                 it.maxX,
                                 it.maxY,
                                 it.transform.dx,
                                 it.transform.dy,
                                 it.transform.angle,
                                 it.transform.mirrorY};
        const std::int32_t codes[] = {piece, it.foldCode, it.transform.flipped};
        mix(values, sizeof values);
        mix(codes, sizeof codes);
    }
    return h;
}

double Density(double area, double width)
{
    const double used = GetMarkerUsedLength(1);
    return used > 0 ? area / (used * width) : 0.0;
}

double LaymorNest(const NestInstance& inst, int seconds)
{
    ResetLaymorAlgoState();
    NestBudget budget;
    budget.seconds = std::max(1, seconds);
    return DriveEngine(inst, budget, nullptr).density;
}

void BM_OwnBesideLaymorNest(benchmark::State& state)
{
    const char* set = kSets[state.range(0)];
    const int method = static_cast<int>(state.range(1));
    const NestInstance inst = laymortest::ReadSampleOrder(set);
    platform::testing::TestEnv env;
    double ours = 0, theirs = 0, seconds = 0;
    int placed = 0;
    unsigned long long fingerprint = 0;
    for (auto _ : state) {
        platform::ResetRegisteredState();
        const double area = laymortest::LoadSampleOrder(inst);
        const auto t0 = Clock::now();
        RunOwn(method);
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        CountAllPlacedInstances(0);
        placed = Marker().Items.count;
        fingerprint = LayoutFingerprint();
        ours = Density(area, inst.height);
        theirs = LaymorNest(inst, static_cast<int>(std::ceil(seconds)));
    }
    platform::ResetRegisteredState();
    state.SetLabel(std::string(set) + (method == NestStandardQuick ? " quick" : " standard"));
    state.counters["density"] = ours;
    state.counters["laymor_nest"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    std::printf("%s %s: own %.3f in %.2f s, laymor-nest %.3f in %d s, ratio %.3f (%d of %d placed, layout "
                "%016llx)\n",
                set, method == NestStandardQuick ? "quick" : "standard", ours, seconds, theirs,
                std::max(1, static_cast<int>(std::ceil(seconds))), theirs > 0 ? ours / theirs : 0.0, placed,
                inst.Pieces(), fingerprint);
}
BENCHMARK(BM_OwnBesideLaymorNest)
    ->ArgsProduct({{0, 1, 2}, {NestStandard, NestStandardQuick}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Standard and Quick at the defined length of a sample marker (laymor-nest's length in five seconds,
// as the suite's sample run writes it): the pieces placed of the order, the density and
// the run's seconds. Where the columns leave pieces off, the run's last pass hands them to
// the engine with the strip, so every piece is laid whenever laymor-nest lays them all.
void BM_OwnAtLaymorNestLength(benchmark::State& state)
{
    const char* set = kSets[state.range(0)];
    const int method = static_cast<int>(state.range(1));
    const NestInstance inst = laymortest::ReadSampleOrder(set);
    platform::testing::TestEnv env;
    ResetLaymorAlgoState();
    NestBudget budget;
    budget.seconds = 5;
    const NestRun theirs = DriveEngine(inst, budget, nullptr);
    double ours = 0, seconds = 0;
    int placed = 0;
    for (auto _ : state) {
        platform::ResetRegisteredState();
        const double area = laymortest::LoadSampleOrder(inst);
        Marker().MarkerLength = Marker().NestingWindow.x1 = theirs.length;
        const auto t0 = Clock::now();
        RunOwn(method);
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        CountAllPlacedInstances(0);
        placed = Marker().Items.count;
        ours = Density(area, inst.height);
    }
    platform::ResetRegisteredState();
    state.SetLabel(std::string(set) + (method == NestStandardQuick ? " quick" : " standard"));
    state.counters["placed"] = placed;
    state.counters["pieces"] = inst.Pieces();
    state.counters["density"] = ours;
    std::printf(
        "%s %s at laymor-nest's %.3f cm: %d of %d placed, density %.3f (laymor-nest %.3f) in %.2f s\n", set,
        method == NestStandardQuick ? "quick" : "standard", theirs.length, placed, inst.Pieces(), ours,
        theirs.density, seconds);
}
BENCHMARK(BM_OwnAtLaymorNestLength)
    ->ArgsProduct({{0, 1, 2}, {NestStandard, NestStandardQuick}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// n pieces of 200-point outlines (wavy ellipses of a few sizes), one copy each.
void MakeWavyOrder(int n)
{
    MarkerState& m = Marker();
    double reach = 0;
    for (int k = 0; k < n; ++k) {
        const double w = 6 + (k * 7) % 23, h = 4 + (k * 5) % 17;
        PieceRecord* p = NewPieceRecord();
        InitPieceRecord(p, 200);
        for (int i = 0; i < 200; ++i) {
            const double t = 2 * 3.14159265358979323846 * i / 200;
            const double r = 1 + 0.06 * std::sin(7 * t);
            p->points[static_cast<std::size_t>(i)] = {w * (1 + r * std::cos(t)), h * (1 + r * std::sin(t))};
        }
        UpdatePieceGeometry(p);
        ShrinkPieceRecord(p);
        p->quantity = 1;
        p->rotationAllowance = 2;
        AppendPiece(p);
        reach += 2.2 * w;
    }
    m.MarkerLength = reach;
    m.MarkerWidth = 150;
    m.FabricLayers = 1;
    m.NestingWindow = {0, reach, 0, 150, 1};
}

// Goal: twice the pieces at most 4.5 times the time (each doubling from 25 to 200), and
// 100 pieces within 4 s on one core. The run's time at each size is kept so that each
// doubling prints its ratio in the same run.
std::map<int, double>& StandardRunSeconds()
{
    static std::map<int, double> seconds;
    return seconds;
}

void BM_OwnStandardRun(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    platform::testing::TestEnv env;
    int placed = 0;
    double seconds = 0;
    unsigned long long fingerprint = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::ResetRegisteredState();
        MakeWavyOrder(n);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        RunOwn(NestStandard);
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        placed = Marker().Items.count;
        fingerprint = LayoutFingerprint();
        state.ResumeTiming();
    }
    platform::ResetRegisteredState();
    std::printf("standard run %d pieces: layout %016llx\n", n, fingerprint);
    StandardRunSeconds()[n] = seconds;
    if (const auto half = StandardRunSeconds().find(n / 2);
        half != StandardRunSeconds().end() && half->second > 0) {
        state.counters["ratio_to_half"] = seconds / half->second;
        std::printf("standard run %d pieces %.2f s, %d pieces %.2f s: ratio %.2f (goal 4.5)\n", n / 2,
                    half->second, n, seconds, seconds / half->second);
    }
    state.counters["placed"] = placed;
    state.counters["per_placement_ms"] =
        benchmark::Counter(static_cast<double>(placed),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(n);
}
BENCHMARK(BM_OwnStandardRun)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->Complexity();

// Pavro's passes on n instances of the wavy pieces (a clock that never runs out).
void BM_PavroPass(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    platform::testing::TestEnv env;
    platform::ResetRegisteredState();
    MakeWavyOrder(20);
    for (int i = 0; i < Marker().Pieces.count; ++i)
        PieceAt(i)->quantity = n / 20;
    Marker().MarkerLength = Marker().NestingWindow.x1 = 40.0 * n;
    EngineNesting().TickCount = [] { return 0u; };
    StartMatchNesting(false, 1000000, 0);
    int passes = 0;
    for (auto _ : state) {
        StepMatchNesting(false, false);
        ++passes;
    }
    FinishMatchNesting(false);
    platform::ResetRegisteredState();
    state.counters["passes_per_s"] = benchmark::Counter(passes, benchmark::Counter::kIsRate);
    state.SetComplexityN(n);
}
BENCHMARK(BM_PavroPass)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Pavro on a striped order with no piece related (every instance free), the budget of
// the placement commands (-3), beside laymor-nest in the same whole seconds.
void BM_PavroBesideLaymorNest(benchmark::State& state)
{
    const char* set = kSets[state.range(0)];
    const NestInstance inst = laymortest::ReadSampleOrder(set);
    platform::testing::TestEnv env;
    double ours = 0, theirs = 0, seconds = 0;
    for (auto _ : state) {
        platform::ResetRegisteredState();
        const double area = laymortest::LoadSampleOrder(inst);
        Marker().StripeAdjust = 1;
        Marker().Stripes.xStep = 5;
        Marker().Stripes.yStep = 4;
        const auto t0 = Clock::now();
        RunMatchNesting(false, -3, 0, false);
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        ours = Density(area, inst.height);
        theirs = LaymorNest(inst, static_cast<int>(std::ceil(seconds)));
    }
    platform::ResetRegisteredState();
    state.SetLabel(set);
    state.counters["density"] = ours;
    state.counters["laymor_nest"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    std::printf("pavro %s: %.3f in %.2f s, laymor-nest %.3f, ratio %.3f\n", set, ours, seconds, theirs,
                theirs > 0 ? ours / theirs : 0.0);
}
BENCHMARK(BM_PavroBesideLaymorNest)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

// Nesting into boxes (Pavro, one band) of a two-size order of the garments: each box's
// density at the band's height beside laymor-nest on the box's pieces at that height.
void BM_BoxesBesideLaymorNest(benchmark::State& state)
{
    const NestInstance inst = laymortest::ReadSampleOrder("garments.json");
    platform::testing::TestEnv env;
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        platform::ResetRegisteredState();
        laymortest::LoadSampleOrder(inst);
        StyleTable& styles = Marker().Styles;
        StyleEntry& entry = styles.styles[static_cast<std::size_t>(styles.count)];
        entry = StyleEntry{};
        SetField(entry.name, "Shirt");
        entry.sizeCount = 2;
        const int style = styles.count++;
        for (int i = 0; i < Marker().Pieces.count; ++i) {
            PieceAt(i)->styleIndex = style;
            PieceAt(i)->sizeIndex = i % 2;
            PieceAt(i)->pieceNumber = i / 2 + 1;
        }
        const double gap = 1.0;
        NestIntoBoxes(true, false, 1, gap);
        ours.clear();
        theirs.clear();
        for (int size = 0; size < 2; ++size) {
            double area = 0, x0 = 1e300, x1 = -1e300;
            NestInstance box;
            box.name = "box";
            box.height = Marker().MarkerWidth;
            for (int i = 0; i < Marker().Items.count; ++i) {
                const PlacedItem& it = Marker().Items.items[static_cast<std::size_t>(i)];
                if (it.piece->sizeIndex != size)
                    continue;
                area += std::fabs(it.piece->area);
                x0 = std::min<double>(x0, it.minX);
                x1 = std::max<double>(x1, it.maxX);
            }
            for (std::size_t k = 0; k < inst.items.size(); ++k)
                if (static_cast<int>(k) % 2 == size)
                    box.items.push_back(inst.items[k]);
            ours.push_back(x1 > x0 ? area / ((x1 - x0) * box.height) : 0.0);
            theirs.push_back(LaymorNest(box, 2));
        }
    }
    platform::ResetRegisteredState();
    for (int size = 0; size < 2; ++size) {
        const double a = ours[static_cast<std::size_t>(size)], b = theirs[static_cast<std::size_t>(size)];
        state.counters["box" + std::to_string(size) + "_ratio"] = b > 0 ? a / b : 0;
        std::printf("box of size %d: %.3f, laymor-nest %.3f, ratio %.3f\n", size, a, b, b > 0 ? a / b : 0.0);
    }
}
BENCHMARK(BM_BoxesBesideLaymorNest)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
