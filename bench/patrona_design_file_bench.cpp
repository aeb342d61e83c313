// Saving and opening a large design file: 200 pieces of 500 graded points over 40 sizes,
// each piece with a notch and an internal line (both must stay well under a second).
// The save includes writing both piece sections, the summary and the flush to disk.
//
// The file is 204 MB, most of it the first section's record per size and point.
// Last figures (2026-12, shared 8-core machine, wall clock): pinned to two cores, the save
// with the text summary 0.60 s and the stream alone with it 0.49 s (CPU of every thread
// 0.80 s); on six cores the save takes 0.38-0.48 s with the summary and about 0.31 s
// without it, of which about 0.15 s is the disk (the final fsync of 200 MB takes
// 0.12-0.19 s whatever came before it); opening takes 0.3-0.4 s. With the summary the save
// waits for its measuring (on threads, beside the records): what is left of that is
// mostly the Hermite tangents of every curve run at every size (about a quarter), the arc
// lengths' Simpson sums (a tenth), hypot for every chord and the building of the curve
// pieces. On a machine loaded well over its cores the summary's threads wait for cores,
// and the save with it takes over a second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/testing/TempFolder.h"

namespace {

// In a folder of the run's own, removed when the run ends.
std::string BenchPath()
{
    static const platform::testing::TempFolder folder("velmora-design-file-bench");
    return folder.File("large.dsn");
}

// Argument 1: with the text summary (the area and length of every piece at every size),
// 0: the records alone.
void BM_SaveLargeDesign(benchmark::State& state)
{
    ResetPatronaState();
    BuildSyntheticDesign(200, 500, 40);
    const std::string path = BenchPath();
    const int noSummary = state.range(0) ? 0 : 1;
    for (auto _ : state)
        if (!SaveDesignFile(path, SaveScopeDesign, noSummary, 0))
            state.SkipWithError("save failed");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    ResetPatronaState();
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveLargeDesign)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same design written as a stream to a sink that keeps nothing: the work of the
// save without the disk (what the disk adds depends on the machine). CPU time counts
// every thread (the summary measures its pieces on several).
void BM_WriteLargeDesignStream(benchmark::State& state)
{
    ResetPatronaState();
    BuildSyntheticDesign(200, 500, 40);
    FILE* sink = std::fopen("/dev/null", "wb");
    if (!sink) {
        state.SkipWithError("no /dev/null");
        return;
    }
    std::setvbuf(sink, nullptr, _IOFBF, 1 << 20);
    const int noSummary = state.range(0) ? 0 : 1;
    for (auto _ : state) {
        std::rewind(sink);
        WriteDesignStream(sink, SaveScopeDesign, noSummary, 1, 1, 1);
        std::fflush(sink);
    }
    std::fclose(sink);
    ResetPatronaState();
}
BENCHMARK(BM_WriteLargeDesignStream)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_OpenLargeDesign(benchmark::State& state)
{
    ResetPatronaState();
    BuildSyntheticDesign(200, 500, 40);
    const std::string path = BenchPath();
    SaveDesignFile(path, SaveScopeDesign, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        ClearDesign(0, 0, 0);
        state.ResumeTiming();
        if (OpenDesignFile(path) != DesignReadOk || Design().PieceArray->GetCount(1) != 200)
            state.SkipWithError("open failed");
    }
    ResetPatronaState();
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenLargeDesign)->Unit(benchmark::kMillisecond);

}  // namespace
