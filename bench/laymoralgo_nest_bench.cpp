// Nesting engine: placements per second of the raster component run filling a 300 by
// 150 cell marker with 500 garment-like pieces (beside the same fill testing every
// column of every row, which span skipping avoids), and the drop distance over 1,000
// pairs of 200-vertex outlines.
//
// Last figures (RelWithDebInfo, shared machine, 2026-12-17): the component run fills the
// marker in about 45 ms (some 11,000 placements a second); a first fit found by span
// skipping about 0.05 us, trying every column about 12 us; the 1,000 drops about 45 ms.
// BM_RunRounds (100-piece garment marker, fixed seed and clock) reaches a density of 0.810
// after 10 and after 40 rounds; best CPU of nine at a load of 14-18: 10 rounds 112 ms
// (89 rounds a second), 40 rounds 398 ms (100 rounds a second). What remains is spread
// out: the first fit's span walks (about 11 %), polygon drops (5 %), the column builder's
// costs and clearances (10 %), front smoothing and profile merges (7 %), and the random
// orientation draws, which must stay as they are for the markers to stay the same.
// BM_DriveEngine (2026-12-19, seed 0, load about 10, one core each): garments 0.842 at 10 s
// and at 60 s (run by time); sharp 0.734 at 10 s, 0.757 at 60 s (run by time); interlock
// 0.762 at 10 s (staged search), 0.766 at 60 s (three-slot search). The search is chaotic:
// laymor-nest's runs of the same settings land a point either way.
// BM_OverlapMeasure (2027-01-01, one pinned core, quiet machine, median of five): 100,000
// measures in 38.2 ms (2.6 million a second, 382 ns each); the same measure before its circles
// were culled by each other's reach and its shares picked without a branch, 59.6 ms.
// 2027-01-02 (core 8, the machine loaded): 27.9 ms before and 28.4 ms after neighbours parted by
// a line along one of sixteen directions ended at once; these random placements seldom lie so,
// where the search's do (a third of its measures; swim's runs 8-9 % faster, the same markers).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>
#include <random>
#include <vector>

#include "laymoralgo/cli/NestDriver.h"
#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/core/NCompRun.h"
#include "laymoralgo/core/PieceOverlap.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/tests/GarmentFixtures.h"
#include "laymoralgo/geometry/NPolygon.h"
#include "platform/testing/SourceTree.h"

namespace {

const double kPi = std::acos(-1.0);

// A clockwise outline with a waist and a wavy hem, n points.
NShape Garment(std::mt19937& gen, double w, double h, int n)
{
    std::uniform_real_distribution<double> v(0.8, 1.0);
    const int half = n / 2;
    std::vector<NPos> top, bottom;
    for (int i = 0; i < half; ++i) {
        const double t = static_cast<double>(i) / (half - 1);
        const double bulge = 1 - 0.25 * std::sin(t * kPi);
        top.emplace_back(w * t, h * (0.5 + 0.5 * bulge * v(gen)));
        bottom.emplace_back(w * t, h * (0.5 - 0.5 * bulge * v(gen)));
    }
    std::vector<NPos> ring(top.begin(), top.end());
    ring.insert(ring.end(), bottom.rbegin(), bottom.rend());
    NShape s(NPolygon(ring.data(), static_cast<int>(ring.size())));
    s.Normalise();
    return s;
}

// 50 piece types of 10 pieces each on a 300 by 150 marker.
std::unique_ptr<NWorld> MakeMarker()
{
    auto w = std::make_unique<NWorld>();
    w->SetBounds(NBox(0, 0, 300, 150));
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> len(6, 14), cross(4, 9);
    for (int k = 0; k < 50; ++k) {
        NComp* c = new NComp(Garment(gen, len(gen), cross(gen), 24));
        c->owned = 1;
        c->itsID = k;
        c->quantity = 10;
        c->rotations = 2;
        w->AddComp(c);
    }
    return w;
}

void BM_ComponentRunFill(benchmark::State& state)
{
    int placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<NWorld> w = MakeMarker();
        state.ResumeTiming();
        NCompRun run(*w, 300, 1);
        run.region.ClearRows();
        placed = run.RunWorld(0, 300, 0, -1, 0);
        benchmark::DoNotOptimize(placed);
        state.PauseTiming();
        w->FreeAll(true);
        w.reset();
        state.ResumeTiming();
        state.SetItemsProcessed(state.items_processed() + placed);
    }
    state.counters["placed"] = placed;
}
BENCHMARK(BM_ComponentRunFill)->Unit(benchmark::kMillisecond);

// The same first fits found by trying every column (what span skipping saves).
void BM_EveryColumnFit(benchmark::State& state)
{
    std::unique_ptr<NWorld> w = MakeMarker();
    NCompRun run(*w, 300, 1);
    run.region.ClearRows();
    run.RunWorld(0, 150, 0, -1, 0);  // half the marker filled, the other half free
    NComp& c = *w->GetComp(0);
    NSpanGrid& piece = GetRaster(c, *w, 0, 0);
    long fits = 0;
    for (auto _ : state) {
        for (int row = 0; row + piece.RowCount() < run.region.RowCount(); row += 8) {
            int found = -1;
            for (int col = 0; col + piece.Width() <= run.region.Width() && found < 0; ++col)
                if (run.region.Overlap(piece, row, col) == 0)
                    found = col;
            benchmark::DoNotOptimize(found);
            ++fits;
        }
    }
    state.SetItemsProcessed(fits);
    w->FreeAll(true);
}
BENCHMARK(BM_EveryColumnFit)->Unit(benchmark::kMillisecond);

void BM_SpanSkippingFit(benchmark::State& state)
{
    std::unique_ptr<NWorld> w = MakeMarker();
    NCompRun run(*w, 300, 1);
    run.region.ClearRows();
    run.RunWorld(0, 150, 0, -1, 0);
    NComp& c = *w->GetComp(0);
    NSpanGrid& piece = GetRaster(c, *w, 0, 0);
    long fits = 0;
    for (auto _ : state) {
        for (int row = 0; row + piece.RowCount() < run.region.RowCount(); row += 8) {
            benchmark::DoNotOptimize(run.region.FirstFit(piece, row, 0, -1));
            ++fits;
        }
    }
    state.SetItemsProcessed(fits);
    w->FreeAll(true);
}
BENCHMARK(BM_SpanSkippingFit)->Unit(benchmark::kMillisecond);

void BM_DropDistancePairs(benchmark::State& state)
{
    std::mt19937 gen(9);
    std::uniform_real_distribution<double> len(20, 40), shift(-10, 10);
    std::vector<std::pair<NShape, NShape>> pairs;
    for (int k = 0; k < 1000; ++k) {
        NShape a = Garment(gen, len(gen), len(gen) / 2, 200);
        NShape b = Garment(gen, len(gen), len(gen) / 2, 200);
        a.Translate(shift(gen), 40);
        pairs.emplace_back(std::move(a), std::move(b));
    }
    for (auto _ : state) {
        double sum = 0;
        for (const auto& [a, b] : pairs)
            sum += DropDistance(a, b, 1e9, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DropDistancePairs)->Unit(benchmark::kMillisecond);

// The strip shrinking's overlap measure over 100,000 placements of two garment outlines
// (24-point, 24 circles each) up to a piece's size apart either way, most of them with
// their boxes overlapping: the separation asks it for every sample, step and neighbour.
void BM_OverlapMeasure(benchmark::State& state)
{
    std::mt19937 gen(13);
    std::uniform_real_distribution<double> len(20, 40), unit(0, 1);
    std::vector<PieceShape> shapes;
    for (int k = 0; k < 20; ++k) {
        const double l = len(gen);
        shapes.push_back(MakePieceShape(Garment(gen, l, l / 2, 24), 24));
    }
    struct Query {
        int a, b;
        NPos pa, pb;
    };
    std::vector<Query> queries;
    for (int k = 0; k < 100000; ++k) {
        const int a = static_cast<int>(gen() % shapes.size()), b = static_cast<int>(gen() % shapes.size());
        const NPos pa(3000 + 100 * unit(gen), 2000 + 100 * unit(gen));
        queries.push_back({a, b, pa,
                           NPos(pa.x + (2 * unit(gen) - 1) * shapes[b].width,
                                pa.y + (2 * unit(gen) - 1) * shapes[b].height)});
    }
    for (auto _ : state) {
        double sum = 0;
        for (const Query& q : queries)
            sum += PieceOverlap(shapes[q.a], q.pa, shapes[q.b], q.pb);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_OverlapMeasure)->Unit(benchmark::kMillisecond);

// Whole runs by time on a 100-piece garment marker (20 pieces of 5 kinds, half turns,
// 150 wide), limited by rounds: the time per round and the density reached after N
// rounds, seed and clock fixed so that every repetition nests the same.
void BM_RunRounds(benchmark::State& state)
{
    const int rounds = static_cast<int>(state.range(0));
    double density = 0;
    for (auto _ : state) {
        SetEngineClock([] { return 0LL; });
        EngineSeed(1);
        NWorld w;
        w.SetBounds(NBox(0, 0, 3000, 150));
        for (int k = 0; k < 5; ++k) {
            std::vector<NPos> ring;
            for (const laymortest::Pt& p : laymortest::GarmentOutline(k, 1.0))
                ring.emplace_back(p.x, p.y);
            NShape s(NPolygon(ring.data(), static_cast<int>(ring.size())));
            s.Normalise();
            auto* c = new NComp(s);
            c->owned = 1;
            c->quantity = 20;
            c->rotations = 2;
            c->itsID = k;
            w.AddComp(c);
        }
        NLaymorRun run(&w);
        run.RunSimpleByTime(-1.0, 0.0, 100.0, 0, -1, rounds, -1, nullptr);
        density = w.GetEfficiency();
        w.FreeAll(true);
    }
    SetEngineClock(nullptr);
    state.counters["density"] = density;
    state.counters["rounds/s"] =
        benchmark::Counter(static_cast<double>(rounds) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunRounds)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

// The whole engine as laymor-nest drives it (four strategies, the run by time, the staged
// and the three-slot search, the packer after each) for 10 and 60 seconds on the bundled
// garment marker and the sharp-cornered and interlocking sets: the density of the best
// marker, and which method made it (its place in laymor-nest's table, from 0).
void BM_DriveEngine(benchmark::State& state)
{
    static const char* const kSets[] = {"garments.json", "sharp.json", "interlock.json"};
    const char* set = kSets[state.range(0)];
    const NestInstance inst =
        ReadNestInstance((platform::testing::SourceFolder("samples/markers") / set).string());
    NestBudget budget;
    budget.seconds = static_cast<int>(state.range(1));
    NestRun best;
    for (auto _ : state)
        best = DriveEngine(inst, budget, nullptr);
    ResetLaymorAlgoState();
    state.SetLabel(std::string(set) + " by " + MethodName(best.method));
    state.counters["density"] = best.density;
    state.counters["complete"] = best.Complete();
    state.counters["method"] = static_cast<double>(best.method);
}
BENCHMARK(BM_DriveEngine)->ArgsProduct({{0, 1, 2}, {10, 60}})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
