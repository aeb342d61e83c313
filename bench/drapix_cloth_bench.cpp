// Speed of the drape simulation: one frame (12 solver steps with collision against the
// 20,000-face generated body) for square cloths of 2,500 to 20,000 vertices, and the
// collision grid's refresh of the cloth's faces alone. Fixed scene, no randomness, one
// core. Goals: 10,000 vertices <= 100 ms a frame, 20,000 <= 2.2 x that, and the grid
// refresh <= 10 % of a frame.
//
// Last figures (2027-01-02, one core of a shared machine, medians of three): 2,500
// vertices 4.4 ms, 5,000 9.2 ms, 10,000 20.4 ms, 20,000 42.4 ms (2.08 x the 10,000
// figure; 2.3-2.4 x before the force passes read the springs' compact copy, whose
// 32-byte records hold the 20,000-vertex network's springs in 3.8 MB rather than 8.5);
// a late frame of 10,000 vertices 31.8 ms, of which the grid's refresh 4.4 ms (14 %;
// 13 % before, the late frame then 33.1 ms). With the refresh moving only the faces whose
// cells changed (the grid's lists as a fresh insertion makes them), timed on a late
// frame's own motion played back: 1.29-1.40 ms of a late frame of 30.0-31.2 ms (4.3-4.5 %),
// against 4.39-4.49 ms of 32.1-34.6 ms (13-14 %) in the same run on one pinned core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/TestBody.h"

namespace {

// A sheet of about `vertices` vertices, one metre square, dropped onto the shoulders;
// the first frames (the fall) are run before the timing starts, so the frames timed
// are ones with the cloth lying on the body.
struct Drape {
    CSceneGraph scene;
    CCloth3d* cloth = nullptr;
    explicit Drape(int vertices)
    {
        const CVector3d shift = drapix_testing::MakeBody(scene);
        const int n = int(std::lround(std::sqrt(double(vertices))));
        cloth = drapix_testing::MakeSheet(scene, shift, n, 100.0f / float(n - 1), 152.0f);
        cloth->solver->StartRun(1000);
        for (int i = 0; i < 10; ++i)
            cloth->Frame(0);
    }
};

// A frame of 12 steps of the nominal size (a frame's own step count follows the cloth's
// motion, which differs between the sizes).
void BM_ClothFrame(benchmark::State& state)
{
    Drape d(int(state.range(0)));
    CClothSolver& solver = *d.cloth->solver;
    const float dt = float(solver.params.GetReal(1));
    for (auto _ : state)
        for (int i = 0; i < solver.params.GetInt(4); ++i)
            if (!solver.Step(dt))
                state.SkipWithError(solver.GetFailure().c_str());
    state.counters["vertices"] = d.cloth->vertices.GetSize();
    state.counters["springs"] = d.cloth->solver->springs.GetSize();
}
BENCHMARK(BM_ClothFrame)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// A frame late in a run: every step enters the cloth's faces into the grid again and
// the body's vertices push the cloth.
void BM_ClothFrameLate(benchmark::State& state)
{
    Drape d(int(state.range(0)));
    CClothSolver& solver = *d.cloth->solver;
    solver.elapsed = float(solver.totalTime);
    const float dt = float(solver.params.GetReal(1));
    for (auto _ : state)
        for (int i = 0; i < solver.params.GetInt(4); ++i)
            if (!solver.Step(dt))
                state.SkipWithError(solver.GetFailure().c_str());
}
BENCHMARK(BM_ClothFrameLate)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond);

// The grid's part of a frame: the late phase refreshes the cloth's faces once per step. The
// cloth's positions after each step of a late frame are played back, forwards and then
// backwards, so that each refresh sees the motion of one step (setting them is not timed).
void BM_GridRefreshPerFrame(benchmark::State& state)
{
    Drape d(int(state.range(0)));
    CClothSolver& solver = *d.cloth->solver;
    solver.elapsed = float(solver.totalTime);
    const float dt = float(solver.params.GetReal(1));
    const int steps = solver.params.GetInt(4);
    std::vector<std::vector<CVector3d>> frame;
    for (int i = 0; i < steps; ++i) {
        if (!solver.Step(dt))
            state.SkipWithError(solver.GetFailure().c_str());
        std::vector<CVector3d>& at = frame.emplace_back();
        for (const CVertex3d* v : d.cloth->vertices)
            at.push_back(v->Position());
    }
    CCollisionGrid& grid = *solver.grid;
    bool backwards = false;
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) {
            state.PauseTiming();
            const std::vector<CVector3d>& at = frame[size_t(backwards ? steps - 1 - i : i)];
            for (int k = 0; k < d.cloth->vertices.GetSize(); ++k)
                d.cloth->vertices[k]->SetPosition(at[size_t(k)]);
            state.ResumeTiming();
            grid.UpdateDynamic(d.cloth);
        }
        backwards = !backwards;
    }
}
BENCHMARK(BM_GridRefreshPerFrame)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
