// File > Open Style files: a style file read into the marker's tables as the dialog loads it
// (`ReadStyleFile`, buffers left pending), for designs of 290 and 2,900 piece records
// (29 and 290 pieces of 200 graded points in 10 sizes, written by Patrona's own writer).
// The load must stay linear: `vs_290` of the 2,900-record run is its time over ten times
// the 290-record run's (target at most 1.3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/StyleReader.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "platform/StateReset.h"
#include "platform/testing/TempFolder.h"

namespace {

constexpr int kPoints = 200, kSizes = 10;

const std::filesystem::path& Folder()
{
    static const platform::testing::TempFolder folder("velmora-style-load-bench");
    return folder.Path();
}

// The design of `pieces` pieces, written once.
std::string Design(int pieces)
{
    static std::map<int, std::string> written;
    auto it = written.find(pieces);
    if (it != written.end())
        return it->second;
    platform::ResetRegisteredState();
    BuildSyntheticDesign(pieces, kPoints, kSizes);
    const std::string path = (Folder() / ("style" + std::to_string(pieces) + ".dsn")).string();
    if (SaveDesignFile(path, SaveScopeDesign, 0, 0) != 1)
        return {};
    CloseHeldDesignFile();
    platform::ResetRegisteredState();
    return written.emplace(pieces, path).first->second;
}

std::map<int, double>& SecondsPerLoad()
{
    static std::map<int, double> s;
    return s;
}

void BM_LoadStyle(benchmark::State& state)
{
    const int pieces = static_cast<int>(state.range(0));
    const std::string path = Design(pieces);
    if (path.empty()) {
        state.SkipWithError("the design was not written");
        return;
    }
    double total = 0.0;
    int records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::ResetRegisteredState();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!laymor::ReadStyleFile(path.c_str(), 2, 0)) {
            state.SkipWithError("the style was not read");
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        records = laymor::Marker().Pieces.count;
    }
    const double each = total / static_cast<double>(state.iterations());
    SecondsPerLoad()[pieces] = each;
    state.counters["records"] = records;
    state.counters["ms_per_load"] = each * 1e3;
    if (pieces == 290 && SecondsPerLoad().count(29))
        state.counters["vs_290"] = each / (10.0 * SecondsPerLoad()[29]);
}
BENCHMARK(BM_LoadStyle)->Arg(29)->Arg(290)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
