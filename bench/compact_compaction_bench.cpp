// Compaction of synthetic garment markers of 50 to 800 pieces (48-point wavy
// outlines in columns across a marker 120 wide, step 1.0, clearance 0.05, at most 5
// loops): time, loops per second and the number of pair regions made. And one loop's
// linear program of 100 to 800 pieces solved by our tableau simplex beside GLPK's
// glp_simplex (Debian libglpk-dev) in the same run: counter vs_glpk, our time over
// GLPK's, alternate rounds; both build their problem from the same rows each round
// (GLPK's read out of ours once, before the rounds). Building the markers is not timed.
//
// Goal: twice the pieces take at most 2.5 times as long from 100 to 800 pieces;
// vs_glpk below 1 at every size, with the same optimum (objective_diff 0).
//
// First figures (2026-12-29, shared machine at a load of about 40): Compaction of 50
// pieces 36 ms (5 loops, 55 regions), 200 pieces 178 ms (212 regions), 500 pieces
// 3.1 s (526 regions, 1.6 loops/s); one loop's program of 200 pieces (1396 rows, 1190
// pivots) vs_glpk 0.32, of 500 pieces (3533 rows, 3058 pivots) vs_glpk 1.84; both
// optima agree within 1e-12.
// The region set-up alone (2026-12-30, load about 20 on 15 cores), 50 / 100 / 200 /
// 500 / 1,000 pieces: 47 / 94 / 189 / 462 / 931 pairs; the neighbour search 0.17 /
// 0.16 / 0.15 / 0.14 / 0.14 us a pair, the regions 146 / 151 / 232 / 212 / 178 us a
// pair (wall clock): linear in the pairs, the Minkowski sums taking nearly all of it.
// Before the programs were cut down (2027-01-02, load about 15): 50 / 100 / 200 / 400 /
// 800 pieces 27.6 / 69.9 / 285 / 1973 / 12228 ms, the program of 800 pieces 6457 rows,
// 6039 pivots, vs_glpk 1.68, the dense pivot 78 % of the run.
// With the rows that cannot bind left out, the lower bounds taken as the variables'
// origin and sparse rows (2027-01-02, load about 10, median of 3): 7.5 / 14.7 / 29.7 /
// 69.1 / 159 ms (x 2.02, 2.33, 2.30 a doubling from 100 pieces); the program of 800
// pieces 2955 rows, 35 pivots, vs_glpk 0.75 (100 / 200 / 400 pieces: 0.62 / 0.49 /
// 0.54); every optimum as before (-417.234 / -891.164 / -1772.8 / -3443.62).

#include <benchmark/benchmark.h>

#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "PeerRatio.h"
#include "compact/compaction/CompactionProblem.h"
#include "compact/simplex/LinearProgrammingSimplexMethod.h"
#include "compact/tests/SyntheticMarkers.h"

namespace {

constexpr double kWidth = 120.0, kGap = 1.0, kClearance = 0.05, kMaxOverlap = 0.5;

compacttest::SyntheticMarker Marker(int pieces)
{
    return compacttest::MakeMarker(pieces, true, kWidth, 1.0, 4.0, 17 + unsigned(pieces));
}

struct Run {
    std::vector<InterfacePoint> results;
    std::vector<int32_t> fixed;
    std::unique_ptr<CompactionProblem> problem;
};

Run NewProblem(const compacttest::SyntheticMarker& m, int32_t loops)
{
    const int32_t n = int32_t(m.outlines.size());
    Run r;
    r.results.assign(std::size_t(n) + 1, {0, 0});
    r.fixed.assign(std::size_t(n) + 1, 0);
    r.problem = std::make_unique<CompactionProblem>(n, r.results.data(), m.width, kGap, loops, kClearance,
                                                    kMaxOverlap, 5, r.fixed.data(), false, false, false);
    for (int32_t i = 0; i < n; ++i)
        r.problem->AddPiece(i, m.outlines[std::size_t(i)].data(), int32_t(m.outlines[std::size_t(i)].size()));
    return r;
}

int Regions(const CompactionProblem& p)
{
    int regions = 0;
    for (int32_t k = 0; k < p.RecordCount(); ++k)
        for (const NeighbourLink& l : p.Piece(k).neighbours)
            regions += l.region ? 1 : 0;
    return regions;
}

void BM_Compaction(benchmark::State& state)
{
    const compacttest::SyntheticMarker m = Marker(int(state.range(0)));
    int loops = 0, regions = 0;
    for (auto _ : state) {
        Run r = NewProblem(m, 5);
        benchmark::DoNotOptimize(r.problem->Run());
        loops += r.problem->LoopCount();
        regions = Regions(*r.problem);
    }
    state.counters["loops_per_s"] = benchmark::Counter(loops, benchmark::Counter::kIsRate);
    state.counters["regions"] = regions;
}
// Sizes from `first` doubling up to 800 pieces.
void Doubling(benchmark::internal::Benchmark* b, int first)
{
    for (int n = first; n <= 800; n *= 2)
        b->Arg(n);
}
BENCHMARK(BM_Compaction)
    ->Apply([](benchmark::internal::Benchmark* b) { Doubling(b, 50); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The region set-up on its own: the neighbour search and the regions of every pair
// it finds, on markers of 50 to 1,000 pieces. Counters: the pairs, the search's and
// the regions' time per pair (us): linear in the pairs where the times a pair stay.
void BM_RegionSetUp(benchmark::State& state)
{
    const compacttest::SyntheticMarker m = Marker(int(state.range(0)));
    double search = 0.0, regions = 0.0;
    int pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Run r = NewProblem(m, 5);
        r.problem->ShiftToOrigin();
        r.problem->AddMarkerBoundary();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        r.problem->FindNeighbours();
        const auto t1 = std::chrono::steady_clock::now();
        r.problem->MakeRegions();
        const auto t2 = std::chrono::steady_clock::now();
        search += std::chrono::duration<double, std::micro>(t1 - t0).count();
        regions += std::chrono::duration<double, std::micro>(t2 - t1).count();
        pairs = 0;
        for (int32_t k = 0; k < r.problem->RecordCount(); ++k)
            pairs += int(r.problem->Piece(k).neighbours.size());
        state.PauseTiming();
        r.problem.reset();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["pairs"] = pairs;
    state.counters["search_us_per_pair"] = search / runs / std::max(pairs, 1);
    state.counters["regions_us_per_pair"] = regions / runs / std::max(pairs, 1);
}
BENCHMARK(BM_RegionSetUp)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// The rows our solver holds, as GLPK takes them: read out once, before the rounds,
// so that neither side pays for writing a dense copy.
struct GlpkRows {
    int n = 0;
    std::vector<double> objective;
    std::vector<int> kinds;  // GLP_UP, GLP_LO or GLP_FX
    std::vector<double> bounds;
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
};

GlpkRows RowsForGlpk(const LinearProgrammingSimplexMethod& lp)
{
    GlpkRows g;
    g.n = lp.VariableCount();
    g.objective = lp.Objective();
    int row = 0;
    for (ConstraintKind kind : {LessOrEqual, MoreOrEqual, Equal}) {
        const std::vector<double> rows = lp.StoredRows(kind);
        for (std::size_t at = 0; at < rows.size(); at += std::size_t(g.n) + 1) {
            ++row;
            g.kinds.push_back(kind == LessOrEqual ? GLP_UP : kind == MoreOrEqual ? GLP_LO : GLP_FX);
            g.bounds.push_back(rows[at]);
            for (int k = 1; k <= g.n; ++k)
                if (rows[at + std::size_t(k)] != 0.0) {
                    g.ia.push_back(row);
                    g.ja.push_back(k);
                    g.ar.push_back(-rows[at + std::size_t(k)]);
                }
        }
    }
    return g;
}

// GLPK's problem built from those rows and solved.
double SolveWithGlpk(const GlpkRows& g)
{
    glp_prob* p = glp_create_prob();
    glp_set_obj_dir(p, GLP_MAX);
    glp_add_cols(p, g.n);
    for (int k = 1; k <= g.n; ++k) {
        glp_set_col_bnds(p, k, GLP_LO, 0.0, 0.0);
        glp_set_obj_coef(p, k, g.objective[std::size_t(k)]);
    }
    glp_add_rows(p, int(g.kinds.size()));
    for (std::size_t r = 0; r < g.kinds.size(); ++r)
        glp_set_row_bnds(p, int(r) + 1, g.kinds[r], g.bounds[r], g.bounds[r]);
    glp_load_matrix(p, int(g.ia.size()) - 1, g.ia.data(), g.ja.data(), g.ar.data());
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    const int failed = glp_simplex(p, &parm);
    const double z = failed == 0 && glp_get_status(p) == GLP_OPT ? glp_get_obj_val(p) : std::nan("");
    glp_delete_prob(p);
    return z;
}

void BM_LoopProgramBesideGlpk(benchmark::State& state)
{
    const compacttest::SyntheticMarker m = Marker(int(state.range(0)));
    Run r = NewProblem(m, 5);
    r.problem->ShiftToOrigin();
    r.problem->AddMarkerBoundary();
    r.problem->FindNeighbours();
    r.problem->MakeRegions();
    const std::unique_ptr<LinearProgrammingSimplexMethod> built = r.problem->BuildLoopProgram();
    const int n = built->VariableCount();
    double ours = 0.0, theirs = 0.0;
    std::vector<double> x(std::size_t(n), 0.0);
    int64_t pivots = 0;
    const auto solveOurs = [&] {
        LinearProgrammingSimplexMethod lp = *built;
        lp.Calculate(x.data());
        pivots = lp.PivotCount();
        ours = -x[std::size_t(n) - 2];
    };
    const GlpkRows glpkRows = RowsForGlpk(*built);
    const auto solveGlpk = [&] { theirs = SolveWithGlpk(glpkRows); };
    double ratio = 0.0;
    for (auto _ : state)
        ratio = benchpeer::RatioToPeer(solveOurs, solveGlpk);
    state.counters["vs_glpk"] = ratio;
    state.counters["pivots"] = double(pivots);
    state.counters["objective"] = ours;
    state.counters["objective_diff"] = std::fabs(ours - theirs);
    state.counters["rows"] = double(glpkRows.kinds.size());
}
BENCHMARK(BM_LoopProgramBesideGlpk)
    ->Apply([](benchmark::internal::Benchmark* b) { Doubling(b, 100); })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
