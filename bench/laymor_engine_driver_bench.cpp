// Nesting through the engine from the marker: a driver run on the sample orders beside
// laymor-nest's whole engine on the same order in the same time (density and their ratio),
// putting 6,000 engine results into the placed-item table, reusing a 200-piece world
// against rebuilding it, the squeeze's set-up and Place All in rows.
//
// Last figures (RelWithDebInfo, shared machine at a load of 11-20, 2026-12-31), 5 s each:
// garments 0.846 against laymor-nest's 0.842 (ratio 1.004), sharp 0.772 against 0.760
// (1.016; other runs 0.955 to 1.005, laymor-nest itself swings from 0.75 to 0.81),
// interlock 0.765 against 0.760 (1.007), every order placed whole; at 30 s garments 0.870
// against 0.857 (1.015), sharp 0.813 against 0.807 (1.007), interlock 0.788 against 0.799
// (0.987; shrinking in spells of 10 s instead of a minute gave 0.962 and 0.979). Before the engine's timed
// run finished its marker (the run by time alone) the ratios were 0.999, 0.925 and 0.988:
// laymor-nest also runs the three-slot search, packs and shrinks the strip, and a timed
// NAutoNest now does the same within its time. 5,999 results into the table 1.31 ms (1,500:
// 0.28 ms, linear); reusing a 200-piece world 0.008 us against 728 us to build it again;
// the squeeze's set-up of 6,000 polygons 1.53 ms; Place All of 400 copies 13.9 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "laymoralgo/cli/NestDriver.h"
#include "laymoralgo/cli/NestInput.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/Extents.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/nesting/RowPlacing.h"
#include "laymor/nesting/Squeeze.h"
#include "laymoralgo/run/LaymorMain.h"
#include "platform/StateReset.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"

namespace {

using namespace laymor;

PieceRecord* NewPiece(const std::vector<InterfacePoint>& outline, int quantity, int rotation)
{
    PieceRecord* p = NewPieceRecord();
    InitPieceRecord(p, static_cast<int>(outline.size()));
    for (std::size_t i = 0; i < outline.size(); ++i)
        p->points[i] = outline[i];
    UpdatePieceGeometry(p);
    ShrinkPieceRecord(p);
    p->quantity = quantity;
    p->rotationAllowance = rotation;
    AppendPiece(p);
    return p;
}

void MakeMarker(double length, double width)
{
    MarkerState& m = Marker();
    m.MarkerLength = length;
    m.MarkerWidth = width;
    m.FabricLayers = 1;
    m.NestingWindow = {0, length, 0, width, 1};
}

// The order of a sample as a marker: one piece per item, its demand ordered.
double LoadOrder(const NestInstance& inst)
{
    double reach = 0;
    for (const NestItem& item : inst.items) {
        std::vector<InterfacePoint> outline;
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const NPoint& q : item.ring) {
            outline.push_back({q.x, q.y});
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        reach += std::max(x1 - x0, y1 - y0) * item.demand;
        const int r = NestRotations(item.angles);
        NewPiece(outline, item.demand, r >= 4 ? 4 : r >= 2 ? 2 : 1);
    }
    MakeMarker(reach + 10, inst.height);
    return inst.PieceArea();
}

void BM_DriverBesideLaymorNest(benchmark::State& state)
{
    static const char* const kSets[] = {"garments.json", "sharp.json", "interlock.json"};
    const char* set = kSets[state.range(0)];
    const int seconds = static_cast<int>(state.range(1));
    const NestInstance inst =
        ReadNestInstance((platform::testing::SourceFolder("samples/markers") / set).string());
    platform::testing::TestEnv env;
    double ours = 0, theirs = 0;
    int placed = 0;
    for (auto _ : state) {
        platform::ResetRegisteredState();
        const double area = LoadOrder(inst);
        RunNestingPasses(0, -seconds, 100.0);
        CountAllPlacedInstances(0);
        placed = Marker().Items.count;
        ours = area / (GetMarkerUsedLength(1) * inst.height);
        ResetLaymorAlgoState();
        NestBudget budget;
        budget.seconds = seconds;
        theirs = DriveEngine(inst, budget, nullptr).density;
    }
    platform::ResetRegisteredState();
    state.SetLabel(set);
    state.counters["density"] = ours;
    state.counters["laymor_nest"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["placed"] = placed;
    state.counters["pieces"] = inst.Pieces();
    std::printf("%s %d s: driver density %.3f, laymor-nest %.3f, ratio %.3f (%d of %d placed)\n", set,
                seconds, ours, theirs, theirs > 0 ? ours / theirs : 0.0, placed, inst.Pieces());
}
BENCHMARK(BM_DriverBesideLaymorNest)
    ->ArgsProduct({{0, 1, 2}, {5, 30}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// 6,000 results of one 2 by 2 piece on a grid, put into the table and taken out again.
void BM_ApplyEngineResult(benchmark::State& state)
{
    platform::testing::TestEnv env;
    platform::ResetRegisteredState();
    const int n = static_cast<int>(state.range(0));
    MakeMarker(1000, 400);
    NewPiece({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, n, 1);
    std::vector<int> ids(static_cast<std::size_t>(n), 0), flips(static_cast<std::size_t>(n), 0),
        folds(static_cast<std::size_t>(n), 0);
    std::vector<NPoint> centres(static_cast<std::size_t>(n));
    std::vector<double> angles(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        centres[static_cast<std::size_t>(i)] = {1.5 + 3 * (i / 100), 1.5 + 3 * (i % 100)};
    int placed = 0;
    for (auto _ : state) {
        placed = ApplyEngineResult(ids.data(), centres.data(), angles.data(), flips.data(), folds.data(),
                                   std::min(n, kMaxPlacedItems - 1), 0, false, false);
        RemoveItemsFrom(0, true);
    }
    state.counters["placed"] = placed;
    state.SetComplexityN(n);
    platform::ResetRegisteredState();
}
BENCHMARK(BM_ApplyEngineResult)->Arg(1500)->Arg(3000)->Arg(5999)->Unit(benchmark::kMillisecond)->Complexity();

// A world of 200 piece types: reused (NReinit) against built again (NInit and the components).
void BM_WorldReuse(benchmark::State& state)
{
    platform::testing::TestEnv env;
    platform::ResetRegisteredState();
    MakeMarker(3000, 150);
    for (int k = 0; k < 200; ++k) {
        std::vector<InterfacePoint> outline;
        const double w = 8 + k % 7, h = 5 + k % 5;
        for (int i = 0; i < 24; ++i) {
            const double t = 2 * 3.14159265358979323846 * i / 24;
            outline.push_back({w * (1 + std::cos(t)), h * (1 + 0.8 * std::sin(t))});
        }
        NewPiece(outline, 2, 2);
    }
    const bool rebuild = state.range(0) != 0;
    for (auto _ : state) {
        if (rebuild) {
            NestingEngine().Init(3000, 150, 1, NestingWorldMode());
            benchmark::DoNotOptimize(AddNestingComponents(false, false));
        } else {
            NestingEngine().Reinit();
        }
    }
    state.SetLabel(rebuild ? "rebuild" : "reuse");
    platform::ResetRegisteredState();
}
BENCHMARK(BM_WorldReuse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The squeeze's set-up: 6,000 placed pieces of 24 points become counter-clockwise polygons
// with their fixed flags (the compaction itself is Compact's, benchmarked there).
void BM_SqueezeSetUp(benchmark::State& state)
{
    platform::testing::TestEnv env;
    platform::ResetRegisteredState();
    const int n = static_cast<int>(state.range(0));
    MakeMarker(2000, 400);
    std::vector<InterfacePoint> outline;
    for (int i = 0; i < 24; ++i) {
        const double t = -2 * 3.14159265358979323846 * i / 24;  // clockwise: every one is turned
        outline.push_back({1 + std::cos(t), 1 + std::sin(t)});
    }
    PieceRecord* piece = NewPiece(outline, n, 1);
    MarkerState& m = Marker();
    for (int i = 0; i < n; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        item = PlacedItem{};
        item.piece = piece;
        item.transform.dx = 3.0 * (i / 100);
        item.transform.dy = 3.0 * (i % 100);
        m.Items.count = i + 1;
        UpdateItemBounds(i, 0);
    }
    SqueezeInput in;
    for (auto _ : state)
        benchmark::DoNotOptimize(CollectSqueezeInput(&in));
    state.counters["polygons"] = static_cast<double>(in.polygons.size());
    m.Items.count = 0;
    platform::ResetRegisteredState();
}
BENCHMARK(BM_SqueezeSetUp)->Arg(6000)->Unit(benchmark::kMillisecond);

// Place All: 400 copies of a 6 x 4 piece laid in rows on an empty marker (whole columns,
// then the rest).
void BM_PlaceAllInRows(benchmark::State& state)
{
    platform::testing::TestEnv env;
    int placed = 0;
    for (auto _ : state) {
        platform::ResetRegisteredState();
        MakeMarker(1000, 150);
        NewPiece({{0, 0}, {6, 0}, {6, 4}, {0, 4}}, static_cast<int>(state.range(0)), 2);
        PlaceAllCopiesOfPiece(0, false);
        placed = Marker().Items.count;
    }
    state.counters["placed"] = placed;
    platform::ResetRegisteredState();
}
BENCHMARK(BM_PlaceAllInRows)->Arg(400)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
