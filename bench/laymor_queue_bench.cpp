// The nesting queue: the description check of a marker file (the head of a marker with a
// summary of 6,000 placed items and a record tail of 1 MB and 16 MB, to see the cost stay
// the same whatever the file's size), a queue of 1,000 rows saved and loaded,
// and the outside nester's control record read under its lock.
// Goals: a description under 1 ms whatever the size; a 1,000-row queue under 100 ms; a
// locked record read under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/nesting/NestQueue.h"
#include "laymor/nesting/NesterLink.h"

namespace {

std::string Folder()
{
    static const std::string folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / "velmora-queue-bench";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

// A marker file's summary block (the job-log entry with 300 piece lines and the figures of
// 6,000 placed items) followed by `tail` bytes of records.
std::string MarkerWithTail(std::size_t tail)
{
    const std::string path = Folder() + "/marker-" + std::to_string(tail) + ".dsp";
    std::ofstream out(path, std::ios::binary);
    out << "\x0b\r\n@ Begin" << '\0' << "\r\n\r\n!  /data/shirt.dsp \r\n-T  31.12.26 \r\n";
    out << "-D  1520.4400  150.0000  86.1200  91234.0000\r\n-L  1  0  Cotton\r\n";
    for (int i = 0; i < 300; ++i)
        out << "-P  \"Piece" << i << "\" \"Piece" << i << "-c\" \"\"  20\r\n";
    out << "@ End\r\n" << '\0' << "\x0b\x0b";
    std::string block(1 << 16, '\x07');
    for (std::size_t n = 0; n < tail; n += block.size())
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), tail - n)));
    return path;
}

void BM_ReadMarkerDescription(benchmark::State& state)
{
    laymor::Marker().GarmentEdition = 1;
    const std::string path = MarkerWithTail(static_cast<std::size_t>(state.range(0)) << 20);
    laymor::MarkerDescription d;
    for (auto _ : state) {
        if (laymor::ReadMarkerDescription(path, d) != laymor::DescriptionCheck::Accepted)
            state.SkipWithError("the description was not found");
        benchmark::DoNotOptimize(d);
    }
    state.counters["efficiency"] = d.efficiency;
}
BENCHMARK(BM_ReadMarkerDescription)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

laymor::QueueTable Rows(int n)
{
    laymor::QueueTable t;
    t.rowCount = n;
    t.cells.resize(static_cast<std::size_t>(n) + 1);
    for (int r = 1; r < n; ++r) {
        const std::string file = "/data/markers/style-" + std::to_string(r) + ".dsp";
        t.At(r, laymor::QcFile) = file;
        t.At(r, laymor::QcEfficiency) = "81.25";
        t.At(r, laymor::QcTableLength) = "1520.4400";
        t.At(r, laymor::QcTableWidth) = "150.0000";
        t.At(r, laymor::QcAlgorithm) = "Vorel";
        t.At(r, laymor::QcMaxTime) = "10";
        t.At(r, laymor::QcOutputFile) = laymor::MakeResultFileName(r, file);
    }
    return t;
}

void BM_SaveQueue(benchmark::State& state)
{
    const laymor::QueueTable t = Rows(static_cast<int>(state.range(0)));
    const std::string path = Folder() + "/queue.nst";
    for (auto _ : state)
        if (!laymor::SaveQueueTable(path, t))
            state.SkipWithError("the queue was not written");
}
BENCHMARK(BM_SaveQueue)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadQueue(benchmark::State& state)
{
    const std::string path = Folder() + "/queue-load.nst";
    laymor::SaveQueueTable(path, Rows(static_cast<int>(state.range(0))));
    laymor::QueueTable t;
    std::string error;
    for (auto _ : state)
        if (laymor::LoadQueueTable(path, t, error) != laymor::QueueFileRead::Loaded)
            state.SkipWithError("the queue was not read");
}
BENCHMARK(BM_LoadQueue)->Arg(1000)->Unit(benchmark::kMillisecond);

// The outside nester's control record read under its lock (as every poll does).
void BM_ReadNesterControl(benchmark::State& state)
{
    const std::string path = Folder() + "/nst_ctrl.tmp";
    laymor::NesterControlRecord r;
    r.ProcessId = 1;
    r.ReturnValue = 1;
    laymor::WriteNesterControl(path, r);
    for (auto _ : state)
        if (laymor::ReadNesterControl(path, r) != 0)
            state.SkipWithError("the record was not read");
}
BENCHMARK(BM_ReadNesterControl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
