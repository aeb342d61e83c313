// Tailora's Open from Database (32802) on Qt's off-screen platform with the style database's
// stand-in (it hands back the files named in VELMORA_TEST_SIZE_SET): 1, 5, 10 and 20 picked
// copies of a generated style of 6 pieces and 40 dimensions (bench/RenderixStyle.h), from the
// command to the painted main window, each opened as its own document window. Counters: the
// median of the whole command and the milliseconds per file; the last benchmark gives the
// ratio of 20 files to 10 (2.0 when the cost of a file does not grow with the files before it).
//
// Goal: linear in the files picked, the ratio of 20 files to 10 at most 2.2.
//
// Run: build/bench/tailora_open_bench --benchmark_repetitions=1
//
// Figures (2027-01-02, shared machine, load about 10, medians of five): 1 file 6.9 ms, 5 files
// 10.4 ms, 10 files 15.1 ms, 20 files 25.0 ms (1.25 ms a file); ratio 20/10 1.65 (goal 2.2:
// met). Before, each picked file was listed among the recent files and taken off again, two
// rewrites of the four entries of tailora.ini, each written and flushed to the disk: 20 files
// 82 to 120 ms, 10 files 44 to 56 ms (4 to 6 ms a file, most of it waiting for the disk),
// ratio 1.86 to 2.15 as the disk's load varied.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/TailoraProgramBench.h"

namespace {

using namespace tailorabench;

// The median of the whole command by the number of files picked.
std::map<int, double>& Medians()
{
    static std::map<int, double> medians;
    return medians;
}

void OpenFromDatabase(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const std::string style = StyleFile(6, 40);
    if (style.empty()) {
        state.SkipWithError("the style does not solve");
        return;
    }
#ifdef TAILORA_TEST_FITORA_PLUGIN
    Program p("", TAILORA_TEST_FITORA_PLUGIN);
#else
    state.SkipWithError("built without the style database's stand-in");
    return;
#endif
    if (p.app->MultiDimSet() == nullptr) {
        state.SkipWithError("the stand-in did not bind");
        return;
    }
    const std::filesystem::path picks = std::filesystem::path(Home()) / "picks";
    std::vector<double> ms;
    for (auto _ : state) {
        // The stand-in's files, made afresh: each that opens is deleted.
        std::filesystem::create_directories(picks);
        std::string set;
        for (int i = 0; i < files; ++i) {
            const std::filesystem::path copy = picks / ("pick-" + std::to_string(i) + ".cus");
            std::filesystem::copy_file(style, copy, std::filesystem::copy_options::overwrite_existing);
            set += (i ? ";" : "") + copy.string();
        }
        setenv("VELMORA_TEST_SIZE_SET", set.c_str(), 1);
        const Clock::time_point t0 = Clock::now();
        p.main->UserCommand(tailora::CmdOpenFromDatabase);
        platform::PumpMessages();
        p.Painted();
        ms.push_back(Ms(Clock::now() - t0));
        if (static_cast<int>(p.main->Children().size()) != files) {
            state.SkipWithError("not every picked file opened");
            break;
        }
        // Closed unasked: each is an untitled modified document.
        state.PauseTiming();
        while (!p.main->Children().empty()) {
            tailora::CChildFrame* c = p.main->Children().back().get();
            c->Document().SetModifiedFlag(false);
            p.main->CloseChild(c);
        }
        platform::PumpMessages();
        state.ResumeTiming();
    }
    unsetenv("VELMORA_TEST_SIZE_SET");
    if (ms.empty())
        return;
    Percentiles(state, ms, "open");
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    Medians()[files] = median;
    state.counters["ms_per_file"] = median / files;
}
BENCHMARK(OpenFromDatabase)->Arg(1)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(5);

// Twenty files over ten, from the medians above.
void TwentyOverTen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Medians().size());
    if (Medians().count(10) && Medians().count(20) && Medians()[10] > 0)
        state.counters["ratio_20_10"] = Medians()[20] / Medians()[10];
    else
        state.SkipWithError("run OpenFromDatabase with 10 and 20 files first");
}
BENCHMARK(TwentyOverTen)->Iterations(1);

}  // namespace
