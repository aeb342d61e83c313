// Compaction of synthetic garment markers of 50, 200 and 500 pieces (48-point
// wavy outlines in columns across a marker 120 wide, step 1.0, clearance 0.05, at
// most 5 loops): time, loops per second and the number of pair regions made. And one
// loop's linear program of the 200-piece marker solved by our tableau simplex beside
// GLPK's glp_simplex (Debian libglpk-dev) in the same run: counter vs_glpk, our time
// over GLPK's, alternate rounds; both build their problem from the same rows each
// round. Building the markers is not timed.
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
BENCHMARK(BM_Compaction)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// GLPK's problem from the rows our solver holds.
double SolveWithGlpk(const LinearProgrammingSimplexMethod& lp)
{
    const int n = lp.VariableCount();
    glp_prob* p = glp_create_prob();
    glp_set_obj_dir(p, GLP_MAX);
    glp_add_cols(p, n);
    for (int k = 1; k <= n; ++k) {
        glp_set_col_bnds(p, k, GLP_LO, 0.0, 0.0);
        glp_set_obj_coef(p, k, lp.Objective()[std::size_t(k)]);
    }
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
    int row = 0;
    for (ConstraintKind kind : {LessOrEqual, MoreOrEqual, Equal}) {
        const std::vector<double>& rows = lp.StoredRows(kind);
        for (std::size_t at = 0; at < rows.size(); at += std::size_t(n) + 1) {
            row = glp_add_rows(p, 1);
            const double b = rows[at];
            glp_set_row_bnds(p, row,
                             kind == LessOrEqual   ? GLP_UP
                             : kind == MoreOrEqual ? GLP_LO
                                                   : GLP_FX,
                             b, b);
            for (int k = 1; k <= n; ++k)
                if (rows[at + std::size_t(k)] != 0.0) {
                    ia.push_back(row);
                    ja.push_back(k);
                    ar.push_back(-rows[at + std::size_t(k)]);
                }
        }
    }
    glp_load_matrix(p, int(ia.size()) - 1, ia.data(), ja.data(), ar.data());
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
    const auto solveGlpk = [&] { theirs = SolveWithGlpk(*built); };
    double ratio = 0.0;
    for (auto _ : state)
        ratio = benchpeer::RatioToPeer(solveOurs, solveGlpk);
    state.counters["vs_glpk"] = ratio;
    state.counters["pivots"] = double(pivots);
    state.counters["objective"] = ours;
    state.counters["objective_diff"] = std::fabs(ours - theirs);
    std::size_t rows = 0;
    for (ConstraintKind kind : {LessOrEqual, MoreOrEqual, Equal})
        rows += built->StoredRows(kind).size() / (std::size_t(n) + 1);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LoopProgramBesideGlpk)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
