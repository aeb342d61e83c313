// The dimension solver on a generated style: pieces of 8 points on a circle, 7 straight
// distances along each outline with point 4 fixed, and x distances between the first points of
// neighbouring pieces (40 pieces / 300 dimensions, 80 / 600). Build: the rebuild after
// Invalidate (nodes, constraints, a full solve). Drag: MoveGeometry steps of piece 0's first
// point by 0.1 cm, to and fro over 2 cm; counters: the geometries of the set solved, the first
// step after the rebuild (first_step_ms), and vs_slvs, our mean over 20 steps (the first one
// included) over libslvs alone solving the same style as one system (the peer, in the same
// run). Chain: every piece linked, so that the set solved grows with the pieces (linear growth
// is the goal).
//
// Goal: a drag step at most 10 ms at 40 / 300 on one core; no worse than linear in the set
// solved.
//
// First figures (2027-01-02, taskset -c 4, machine at a load of about 13): Build 8.3 ms at
// 40 / 300, 22.4 ms at 80 / 600. Drag step 6.3 ms at 40 / 300 (84 geometries solved of 320),
// 26.9 ms at 80 / 600 (164 of 640); the peer solving the whole style 18.7 and 83.7 ms a step,
// vs_slvs 0.22 and 0.14. Chain of 10 / 20 / 40 / 80 pieces: 4.2 / 5.6 / 26.1 / 554 ms, libslvs's
// own growth within one set (the same chain written straight into libslvs and solved whole:
// 33 ms at 40 pieces, 190 ms at 80). A value change: 3.21 and 9.18 ms once only the sets whose
// dimensions or geometry changed were solved.
//
// Drags solved with the dragged geometry held, by sparse steps of least change (2027-01-02,
// taskset -c 11, load about 8): drag step 0.133 ms at 40 / 300 and 0.274 ms at 80 / 600 (the
// same steps through libslvs: 3.49 and 10.4 ms; the peer 15.3 and 68.5 ms, vs_slvs 0.021 and
// 0.013); the first step after a rebuild, still libslvs's, 3.56 and 11.5 ms. Chain of 10 / 20 /
// 40 / 80 / 160 pieces (40 to 640 geometries solved): 0.065 / 0.130 / 0.256 / 0.501 / 1.18 ms
// a step, linear (through libslvs: 1.27 / 3.24 / 9.79 / 47.3 / 324 ms); first step 1.3 to
// 333 ms. Build 6.71 / 18.5 ms and value change 3.25 / 9.33 ms as before.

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
    Style(int pieces, int cross, double link = 30.2)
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
            add(OBJ_DIMX, points[k * 8], points[(k + 1) * 8], link);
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

void Drag(benchmark::State& state, int pieces, int cross, double link = 30.2)
{
    Style s(pieces, cross, link);
    CDCMEvaluate e(&s.doc);
    e.Build();
    // To and fro over 2 cm, as a hand drags: steps past what the dimensions let the point
    // reach would time failed solves, not drags.
    CPointType step(-0.1, 0, 0);
    long n = 0;
    // The first step after a rebuild solves the set through the library once (the rebuild's
    // places are not yet the data model's); the steps after it are what a drag costs.
    const auto t0 = std::chrono::steady_clock::now();
    step.x = -step.x, ++n;
    e.MoveGeometry(s.points[0], step);
    state.counters["first_step_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) {
        if (n++ % 20 == 0)
            step.x = -step.x;
        benchmark::DoNotOptimize(e.MoveGeometry(s.points[0], step));
    }
    state.counters["solved_geometries"] = e.GetSolveCounts().lastGeometries;
}

// Our mean step over the same steps outside the benchmark's loop, for the peer ratio.
double OursMeanMs(int pieces, int cross, int steps)
{
    Style s(pieces, cross);
    CDCMEvaluate e(&s.doc);
    e.Build();
    CPointType step(-0.1, 0, 0);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        if (i % 20 == 0)
            step.x = -step.x;
        e.MoveGeometry(s.points[0], step);
    }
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
    // Links a little longer than the pieces' spacing: at 30.2 the stretch adds up along 80
    // pieces until the last ones are pulled to the full reach of their outlines, and no drag
    // of the first is possible any more.
    Drag(state, pieces, pieces - 1, 30.05);
}

}  // namespace

BENCHMARK(BM_Build)->Args({40, 300})->Args({80, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drag)->Args({40, 300})->Args({80, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueChange)->Args({40, 300})->Args({80, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragChain)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);
