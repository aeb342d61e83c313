// Start AutoNesting with the engine method in the running program (Qt's off-screen
// platform) beside laymor-nest on the same order, time and seed, in the same run.
// Each sample order (samples/markers) is written as a marker file the way the suite's
// sample run writes laymor-nest's markers, long enough for its pieces end to end; the
// program opens it, the command dispatch runs Start AutoNesting (the engine's dialog
// answered with the time), and the marker it holds is judged. Counters: the density of
// both (pieces' area over used length times width), `vs_laymor_nest` (the median over
// the seeds of our density over laymor-nest's), the pieces placed of the order, and the
// run's time over the time given. Goal: `vs_laymor_nest` at least 1.00 at 5 s and 30 s,
// every piece placed, the time given used within 5 %.
//
// Last figures (RelWithDebInfo, shared machine at a load of 5-17, 2027-01-02), the
// finishing's shrinking on four threads (the copies' instances taken back onto the world's
// components) and an order below 40 pieces giving its searches laymor-nest's share of the
// time; medians over seeds 0-2: at 5 s (one order at a time) garments 0.868 against
// laymor-nest's 0.852 (vs_laymor_nest 1.020; seeds 1.028 1.020 .990), sharp 0.793 against
// 0.790 (1.005; 1.005 1.004 1.010), interlock 0.810 against 0.812 (1.009; .993 1.016
// 1.009); with the three orders' runs at once 1.015, 0.999 and 0.995. At 30 s (one at a
// time) garments 0.880 against 0.869 (1.013; 1.000 1.014 1.013), sharp 0.817 against 0.798
// (1.024; 1.024 1.036 .995), interlock 0.838 against 0.839 (1.007; 1.008 1.007 .997); with
// the three at once 1.010, 1.019 and 1.020. Every order placed whole, each run 1.004-1.006
// times its time given at 5 s, 1.001 at 30 s. With the shrinking on one thread and the
// searches' share of a large order the 5 s medians were garments 0.996, sharp 0.980,
// interlock 1.024, the 30 s ones 0.985, 1.003, 1.008. Before the engine shortened a defined
// length as a strip and showed only a few markers a second (11,000 redraws in a 6 s run),
// the menu run left pieces off the defined length and ended at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/LaymorProgramBench.h"
#include "laymor/dsptools/NestLayout.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymoralgo/cli/NestDriver.h"
#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/run/LaymorMain.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/SourceTree.h"
#include "platform/ui.h"

namespace {

constexpr int kStartAutoNesting = 63;
constexpr int kSeeds = 3;

const std::string& Home()
{
    static const std::string home = laymorbench::UseBenchHome("laymor_menu_nesting_bench");
    return home;
}

// The order as a marker file: one piece per item with its demand and turns, as long as
// the pieces laid end to end (plus 10).
std::string OrderMarker(const NestInstance& inst, const std::string& name)
{
    double reach = 10;
    for (const NestItem& item : inst.items) {
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const NPoint& q : item.ring)
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        reach += std::max(x1 - x0, y1 - y0) * item.demand;
    }
    NestResult empty;
    empty.length = reach;
    const std::string path = Home() + "/" + name + ".dsp";
    platform::ResetRegisteredState();
    if (!laymor::SaveMarkerLayout(path.c_str(), laymor::NestLayout(inst, empty, name)))
        std::abort();
    platform::ResetRegisteredState();
    return path;
}

struct MenuRun {
    double density = 0, seconds = 0;
    int placed = 0;
};

// The program on the marker, the engine method chosen, Start AutoNesting dispatched.
MenuRun NestFromMenu(const std::string& path, double area, double width, int seconds, int seed)
{
    auto p = laymorbench::StartProgram("\"" + path + "\"");
    laymor::MarkerFile().NestingMethod = laymor::NestExtended;
    char minutes[32];
    std::snprintf(minutes, sizeof minutes, "%.6f", seconds / 60.0);
    const std::string text = minutes;
    platform::qt::PushDialogAnswer([text](platform::Dialog& d) {
        d.SetDlgItemText(4596, text);
        d.SendCommand(platform::IDOK);
    });
    NSetSeed(seed);
    MenuRun run;
    run.seconds = laymorbench::Seconds([&] {
        p->frame->OnCommand(kStartAutoNesting, 0);
        while (laymor::Marker().NestingBusyState != 0)
            platform::PumpMessages();
    });
    laymor::CountAllPlacedInstances(0);
    run.placed = laymor::Marker().Items.count;
    const double used = laymor::GetMarkerUsedLength(1);
    double placedArea = 0;
    for (int i = 0; i < laymor::Marker().Items.count; ++i)
        placedArea += std::abs(laymor::Marker().Items.items[static_cast<std::size_t>(i)].piece->area);
    run.density = used > 0 ? std::min(area, placedArea) / (used * width) : 0;
    laymorbench::StopProgram(std::move(p));
    return run;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_MenuNestingBesideLaymorNest(benchmark::State& state)
{
    static const char* const kSets[] = {"garments", "sharp", "interlock"};
    const std::string set = kSets[state.range(0)];
    const int seconds = static_cast<int>(state.range(1));
    platform::testing::InstallQtOffscreen();
    platform::qt::SetUnattended(true);
    const NestInstance inst =
        ReadNestInstance((platform::testing::SourceFolder("samples/markers") / (set + ".json")).string());
    const std::string path = OrderMarker(inst, set);
    std::vector<double> ratios, ours, theirs, times;
    int fewest = inst.Pieces();
    for (auto _ : state) {
        for (int seed = 0; seed < kSeeds; ++seed) {
            const MenuRun run = NestFromMenu(path, inst.PieceArea(), inst.height, seconds, seed);
            ResetLaymorAlgoState();
            NestBudget budget;
            budget.seconds = seconds;
            budget.seed = seed;
            const double peer = DriveEngine(inst, budget, nullptr).density;
            ResetLaymorAlgoState();
            ours.push_back(run.density);
            theirs.push_back(peer);
            ratios.push_back(peer > 0 ? run.density / peer : 0);
            times.push_back(run.seconds / seconds);
            fewest = std::min(fewest, run.placed);
            std::printf(
                "%s %d s seed %d: menu %.4f (%d of %d placed, %.2f s), laymor-nest %.4f, ratio %.4f\n",
                set.c_str(), seconds, seed, run.density, run.placed, inst.Pieces(), run.seconds, peer,
                ratios.back());
        }
    }
    state.SetLabel(set);
    state.counters["density"] = Median(ours);
    state.counters["laymor_nest"] = Median(theirs);
    state.counters["vs_laymor_nest"] = Median(ratios);
    state.counters["placed"] = fewest;
    state.counters["pieces"] = inst.Pieces();
    state.counters["time_used"] = Median(times);
}
BENCHMARK(BM_MenuNestingBesideLaymorNest)
    ->ArgsProduct({{0, 1, 2}, {5, 30}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
