// The dimension solver on a generated style: pieces of 8 points on a circle, 7 straight
// distances along each outline with point 4 fixed, and x distances between the first points of
// neighbouring pieces (40 pieces / 300 dimensions, 80 / 600). Build: the rebuild after
// Invalidate (nodes, constraints, a full solve). Drag: one MoveGeometry step of piece 0's first
// point by 0.1 cm; counters: the geometries of the set solved, and vs_slvs, our step over
// libslvs alone solving the same style as one system (the peer, in the same run).
// Chain: every piece linked, so that the set solved grows with the pieces (linear growth is
// the goal).
//
// Goal: a drag step at most 10 ms at 40 / 300 on one core; no worse than linear in the set
// solved.
//
// First figures (2027-01-02, taskset -c 4, machine at a load of about 13): Build 8.3 ms at
// 40 / 300, 22.4 ms at 80 / 600. Drag step 6.3 ms at 40 / 300 (84 geometries solved of 320),
// 26.9 ms at 80 / 600 (164 of 640); the peer solving the whole style 18.7 and 83.7 ms a step,
// vs_slvs 0.22 and 0.14. Chain of 10 / 20 / 40 / 80 pieces (40 / 80 / 160 / 320 geometries
// solved): 4.2 / 5.6 / 26.1 / 554 ms: the growth within one set is libslvs's own (the same
// chain written straight into libslvs and solved whole: 33 ms at 40 pieces, 190 ms at 80),
// not linear; the goal holds only by solving no more than the dragged geometry's set.
//
// A value change (2027-01-02, taskset -c 5, load about 5): 6.08 ms at 40 / 300 and 15.7 ms at
// 80 / 600 while every set was solved again; 3.21 and 9.18 ms now that only the sets whose
// dimensions or geometry changed are (84 and 164 geometries). Same run: Build 6.79 / 18.1 ms,
// drag step 5.29 / 28.8 ms, chain 3.67 / 7.16 / 27.6 / 370 ms. At 80 the chain's pinned solve
// does not converge (about 280 ms) before the plain one solves (55 to 220 ms): the growth
// within one set is still libslvs's own.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "parametrix/DCMEvaluate.h"
#include "parametrix/solver/peer/SlvsPeer.h"

namespace {

struct Style {
    CAllData doc;
    std::vector<CPointType*> points;
    Style(int pieces, int cross)
    {
        doc.CreateObjects();
        CDimensionArray* dims = doc.GetDimensionArray();
        for (int p = 0; p < pieces; ++p) {
            CElement* piece = doc.GetElementArray()->AddNewElem();
            auto* c = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
            for (int i = 0; i < 8; ++i) {
                const double a = i * 2 * M_PI / 8;
                CPointInfo q(p * 30 + 10 * std::cos(a), 10 * std::sin(a));
                CPointType* added = c->AddPoint(&q);
                added->SetFixed(i == 4);
                points.push_back(added);
            }
        }
        auto add = [&](ObjectType t, CPointType* a, CPointType* b, double v) {
            CDimension* d = dims->AddNewDimension(t);
            d->set_ends(a, b);
            d->GetExpression().SetNewVal(v);
        };
        const double side = 10 * 2 * std::sin(M_PI / 8) * 1.05;
        for (int p = 0; p < pieces; ++p)
            for (int i = 0; i < 7; ++i)
                add(OBJ_DIMXY, points[p * 8 + i], points[p * 8 + i + 1], side);
        for (int k = 0; k < cross && k + 1 < pieces; ++k)
            add(OBJ_DIMX, points[k * 8], points[(k + 1) * 8], 30.2);
    }
};

int Cross(int pieces, int dims) { return dims - 7 * pieces; }

void BM_Build(benchmark::State& state)
{
    const int pieces = int(state.range(0)), dims = int(state.range(1));
    Style s(pieces, Cross(pieces, dims));
    CDCMEvaluate e(&s.doc);
    for (auto _ : state) {
        e.Invalidate();
        e.Build();
    }
    state.counters["geometries"] = double(s.points.size());
}

void Drag(benchmark::State& state, int pieces, int cross)
{
    Style s(pieces, cross);
    CDCMEvaluate e(&s.doc);
    e.Build();
    CPointType step(0.1, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.MoveGeometry(s.points[0], step));
    state.counters["solved_geometries"] = e.GetSolveCounts().lastGeometries;
}

// Our mean step over the same steps outside the benchmark's loop, for the peer ratio.
double OursMeanMs(int pieces, int cross, int steps)
{
    Style s(pieces, cross);
    CDCMEvaluate e(&s.doc);
    e.Build();
    CPointType step(0.1, 0, 0);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        e.MoveGeometry(s.points[0], step);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / steps;
}

void BM_Drag(benchmark::State& state)
{
    const int pieces = int(state.range(0)), cross = Cross(pieces, int(state.range(1)));
    Drag(state, pieces, cross);
    // The peer solves the whole style at every step.
    const slvspeer::DragFigures peer = slvspeer::DragWholeSystem(pieces, cross, 20);
    state.counters["peer_ms"] = peer.meanMs;
    state.counters["peer_not_okay"] = peer.notOkay;
    state.counters["vs_slvs"] = OursMeanMs(pieces, cross, 20) / peer.meanMs;
}

// A value typed on piece 0's first distance, to and fro: only its set is solved again.
void BM_ValueChange(benchmark::State& state)
{
    const int pieces = int(state.range(0));
    Style s(pieces, Cross(pieces, int(state.range(1))));
    CDCMEvaluate e(&s.doc);
    e.Re_Eval();
    CDimension* d = s.doc.GetDimensionArray()->GetDimension(0);
    const double side = d->GetValueDCM();
    int step = 0;
    for (auto _ : state) {
        const double v = side + (step++ % 2 == 0 ? 0.1 : 0.0);
        d->SetValue(v);
        e.DimValueChanged(d, v);
    }
    state.counters["solved_geometries"] = e.GetSolveCounts().lastGeometries;
}

void BM_DragChain(benchmark::State& state)
{
    const int pieces = int(state.range(0));
    Drag(state, pieces, pieces - 1);
}

}  // namespace

BENCHMARK(BM_Build)->Args({40, 300})->Args({80, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drag)->Args({40, 300})->Args({80, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueChange)->Args({40, 300})->Args({80, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragChain)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);
