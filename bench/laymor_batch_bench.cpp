// Batch files and the CAD import's joining of copies.
// - A batch of 500 (and 1,000) statements read, echoed into its message file and run
//   through their commands' readings, the window messages dispatched after each: target
//   under 1 s for 500, growing linearly.
// - JoinEqualPieces over 2,000 (and 1,000) imported pieces of one style and name, half of
//   them copies of another: target under 2 s for 2,000 and at most 2.5 times the 1,000 run
//   (the area and box tests keep most pairs from the outline comparison).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "laymor/marker/ImportedPieces.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/orders/BatchFile.h"
#include "platform/StateReset.h"
#include "platform/fileio.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

using namespace laymor;

void BM_BatchStatements(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    static platform::ResModule resources = LoadLaymorRes();
    platform::ResourceScope scope(resources);
    platform::PrivateTempFile file("batchbench", ".btf");
    {
        std::ofstream out(file.Path());
        out << "Bench ; header\n";
        for (int i = 0; i < count; ++i)
            out << (i % 2 ? "@DISPLAY /TEXT=Y /TILT=N ; show\n"
                          : "@MARKER /LENGTH=300 /HEIGHT=150 /XORIGIN=1\n");
    }
    for (auto _ : state) {
        BatchState& b = Batch();
        b.BatchFilePath = file.Path();
        b.BatchMessagePath = file.Path() + ".msg";
        b.BatchResumeIndex = 0;
        b.BatchRunning = 1;
        int read = 0;
        RunBatchStream(
            [&read](BatchCommand command, const std::string& text) {
                ++read;
                if (command == BatchCommand::Display) {
                    ReadDisplayRequest(text);
                } else {
                    MarkerRequest r;
                    ReadMarkerRequest(text, &r);
                }
                WriteBatchMessage("", kBatchPerformed, false);
            },
            [] { platform::PumpMessages(); }, [](const std::string&) {});
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BatchStatements)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

PieceRecord* Rectangle(double w, double h, double x)
{
    PieceRecord* r = NewPieceRecord();
    InitPieceRecord(r, 5);
    r->points[0] = {x, 0};
    r->points[1] = {x + w, 0};
    r->points[2] = {x + w, h};
    r->points[3] = {x + w * 0.4, h * 1.2};
    r->points[4] = {x, h};
    UpdatePieceGeometry(r);
    ShrinkPieceRecord(r);
    SetField(r->name, "PANEL");
    r->styleIndex = 0;
    r->sizeIndex = 0;
    r->quantity = r->quantityPerGarment = 1;
    return r;
}

void BuildImport(int count)
{
    platform::ResetRegisteredState();
    MarkerState& m = Marker();
    m.Styles.count = 1;
    for (int i = 0; i < count; ++i) {
        // Pairs of copies, every pair of its own size.
        const int pair = i / 2;
        PieceRecord* r = Rectangle(10.0 + pair * 0.37, 20.0 + (pair % 7) * 1.3, i * 60.0);
        AppendPiece(r);
        PlacedItem item;
        item.piece = r;
        const int index = AppendPlacedItem(item);
        if (index >= 0)
            UpdateItemBounds(index, 0);
    }
}

void BM_JoinEqualPieces(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    int merges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildImport(count);
        state.ResumeTiming();
        merges = JoinEqualPieces(0, 0.05, true, false, false);
        benchmark::DoNotOptimize(merges);
    }
    state.counters["merges"] = merges;
    platform::ResetRegisteredState();
}
BENCHMARK(BM_JoinEqualPieces)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
