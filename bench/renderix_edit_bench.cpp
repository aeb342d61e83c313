// Editing a made-to-measure style of 100 pieces and 300 dimensions (bench/RenderixStyle.h)
// in a 1920x1080 view: the hit test of one mouse move, one drag step of a dimension with
// its redraw, and the undo and redo of a whole-document record, with the bytes a record
// keeps and the bytes of a full stack of 49 of them.
//
// Goals: a hit test per mouse move at most 1 ms; a drag step with its redraw at most
// 16 ms (one frame at 60 Hz); an undo and a redo of a whole-document record at most
// 20 ms; the bytes of a record about the document's stream, not a multiple of it.
//
// Figures (2027-01-02, one core by taskset, shared machine, medians of three): a hit test
// 18.2 us; an undo and a redo of a whole-document record 1.29 ms; a record keeps 598,768
// bytes, the document's stream is 598,768 bytes, a stack of 49 such records 29.3 MB. A drag
// step with its redraw was 65.3 ms (71.7 ms by taskset -c 5), the solve of every set after
// the dimension's new value; with only the sets the change reaches solved, 2.48 ms, but that
// timed a failed solve: each piece's three dimensions measured the same two points across,
// upright and straight, so every piece's set was held twice over. Now that they measure
// pairs of their own and the set-up refuses a style that does not solve (taskset -c 6, load
// about 12): a drag step with its redraw 2.07 ms, its solve 0.17 ms (the set of the two
// points the dimension holds), a hit test 19.6 us, an undo and a redo 1.34 ms. With the
// dimensions measuring the geometry after each solve: 2.22 ms, the solve 0.186 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/RenderixStyle.h"
#include "datrix/Dimension.h"
#include "renderix/document/HitTest.h"
#include "renderix/undo/UndoRecords.h"

namespace {

using benchstyle::Measured;
using benchstyle::Solved;

void BM_HitAnyObjectPerMouseMove(benchmark::State& state)
{
    benchstyle::Screen screen;
    CDrawDocument doc;
    if (!Measured(doc)) {
        state.SkipWithError("the style does not solve");
        return;
    }
    doc.Draw(*screen.world);
    CHitTest hit(&doc);
    int step = 0;
    for (auto _ : state) {
        // The mouse sweeps the view: over pieces, outlines, labels and the gaps between.
        const CPointType at((step * 7) % 300 + 0.5, (step * 13) % 300 + 0.25, 0);
        benchmark::DoNotOptimize(hit.HitAnyObject(at, nullptr, OBJ_BASE, 0));
        ++step;
    }
}
BENCHMARK(BM_HitAnyObjectPerMouseMove)->Unit(benchmark::kMicrosecond);

void BM_DragDimensionStepAndRedraw(benchmark::State& state)
{
    benchstyle::Screen screen;
    CDrawDocument doc;
    if (!Measured(doc)) {
        state.SkipWithError("the style does not solve");
        return;
    }
    doc.Draw(*screen.world);
    CDimension* d = doc.GetDimensionArray()->GetDimension(0);
    doc.GetDCM().Build();
    int step = 0;
    std::chrono::duration<double, std::milli> solving{0};
    for (auto _ : state) {
        // Out and back by half a centimetre, as a mouse drags it to and fro.
        const double dx = (step++ % 2 == 0) ? 0.5 : -0.5;
        const auto start = std::chrono::steady_clock::now();
        doc.GetDCM().DragDimension(d, CPointType(dx, 0, 0));
        solving += std::chrono::steady_clock::now() - start;
        doc.Draw(*screen.world);
        benchmark::ClobberMemory();
    }
    if (!Solved(doc))
        state.SkipWithError("a drag step did not solve");
    state.counters["solve_ms"] = step > 0 ? solving.count() / step : 0.0;
}
BENCHMARK(BM_DragDimensionStepAndRedraw)->Unit(benchmark::kMillisecond);

void BM_UndoRedoWholeDocumentRecord(benchmark::State& state)
{
    benchstyle::Screen screen;
    CDrawDocument doc;
    if (!Measured(doc)) {
        state.SkipWithError("the style does not solve");
        return;
    }
    const double streamBytes = static_cast<double>(doc.StreamBytes().size());
    CUndoMgr& undo = doc.GetUndo();
    // A full stack: 49 whole-document records, each after a change of its own.
    for (int i = 0; i < 49; ++i) {
        CUndoPrm prm(UNDO_ALL_DATA, 0);
        undo.AddUndo(prm);
        doc.GetElements()->GetEl(i)->SetSelected(1);
        CPointType shift(0.01, 0, 0);
        doc.GetElements()->MoveElements(1, shift);
        doc.GetElements()->GetEl(i)->SetSelected(0);
        undo.EndUndo(nullptr);
    }
    double held = 0;
    for (int i = 0; i < undo.GetStack().GetSize(); ++i)
        held += static_cast<double>(undo.GetStack().GetAt(i)->HeldBytes());
    for (auto _ : state) {
        undo.Undo();
        undo.Redo();
        benchmark::ClobberMemory();
    }
    state.counters["stream_bytes"] = streamBytes;
    state.counters["bytes_per_record"] = held / undo.GetStack().GetSize();
    state.counters["stack_bytes"] = held;
}
BENCHMARK(BM_UndoRedoWholeDocumentRecord)->Unit(benchmark::kMillisecond);

}  // namespace
