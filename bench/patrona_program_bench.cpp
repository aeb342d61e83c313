// The pattern program's start and exit as a person meets them, off-screen (Qt's offscreen
// platform), with a 200-piece design of 40 points in 5 sizes named on the command line:
//
// - StartToUsable: the program's own start (splash and all; the tip of the day switched off
//   in the settings, as a user who turned it off has it) until the main window shows the
//   loaded design and takes input, drawn once.
// - ExitNothingToSave: File > Exit of that design unchanged until the program has let go
//   of everything (its windows gone, its exit work done).
// - WholeRun: the real executable as a separate process, `patrona --screenshot`: start,
//   the design shown, its picture written, the exit (what a scripted run costs).
//
// Figures (2026-12-29, shared 15-core machine under load, RelWithDebInfo): StartToUsable
// 0.24-0.38 s (before: 3.2-3.5 s, all but 0.3 s of it the splash's fixed wait);
// ExitNothingToSave 17-47 ms; WholeRun 0.4-0.6 s. Under xvfb-run the same start took
// 3.3 s before and 0.3 s after, the exit from the close button 31 ms (before: a close
// during the splash was not done until the splash ended, and then the program stayed on
// with no window at all).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/main/PatronaProgram.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatronaState.h"
#include "patrona/shell/PatternApp.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/TempFolder.h"

#ifndef PATRONA_PROGRAM
#error "PATRONA_PROGRAM names the built program"
#endif

namespace {

// The settings and the design in a folder of the run's own, removed when the run ends.
const std::filesystem::path& BenchHome()
{
    static const platform::testing::TempFolder folder("velmora-program-bench");
    ::setenv("VELMORA_HOME", folder.Path().c_str(), 1);
    return folder.Path();
}

const std::string& DesignPath()
{
    static const std::string path = [] {
        const std::string p = (BenchHome() / "pieces200.dsn").string();
        ResetPatronaState();
        BuildSyntheticDesign(200, 40, 5);
        const bool saved = SaveDesignFile(p, SaveScopeDesign, 0, 1);
        ResetPatronaState();
        return saved ? p : std::string();
    }();
    return path;
}

void InstallOffscreen()
{
    static int argc = 1;
    static char arg0[] = "patrona_program_bench";
    static char* argv[] = {arg0, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::Install(argc, argv);
    platform::WriteProfileString(platform::kVelmoraIni, "TipOfTheDay", "ShowAtStartup", "0");
}

void StartToUsable(benchmark::State& state)
{
    if (DesignPath().empty()) {
        state.SkipWithError("the design could not be written");
        return;
    }
    InstallOffscreen();
    for (auto _ : state) {
        ResetPatronaState();
        CPatternApp app;
        if (!StartPatrona(app, DesignPath(), "patrona")) {
            state.SkipWithError("start-up failed");
            break;
        }
        auto picture = platform::qt::GrabWindow(*app.MainWnd());
        if (!picture) {
            state.SkipWithError("the main window could not be drawn");
            break;
        }
        benchmark::DoNotOptimize(picture);
        state.PauseTiming();
        app.ExitInstance();
        state.ResumeTiming();
    }
    ResetPatronaState();
}
BENCHMARK(StartToUsable)->Unit(benchmark::kMillisecond)->Iterations(5);

void ExitNothingToSave(benchmark::State& state)
{
    if (DesignPath().empty()) {
        state.SkipWithError("the design could not be written");
        return;
    }
    InstallOffscreen();
    for (auto _ : state) {
        state.PauseTiming();
        ResetPatronaState();
        auto app = std::make_unique<CPatternApp>();
        if (!StartPatrona(*app, DesignPath(), "patrona")) {
            state.SkipWithError("start-up failed");
            break;
        }
        state.ResumeTiming();
        if (!platform::qt::ChooseMenuItem(*app->MainWnd(), {"File", "Exit"}) || app->MainWnd()->IsWindow()) {
            state.SkipWithError("File > Exit did not close the program");
            break;
        }
        app->ExitInstance();
        app.reset();
    }
    ResetPatronaState();
}
BENCHMARK(ExitNothingToSave)->Unit(benchmark::kMillisecond)->Iterations(5);

void WholeRun(benchmark::State& state)
{
    if (DesignPath().empty()) {
        state.SkipWithError("the design could not be written");
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string picture = (BenchHome() / "run.png").string();
    for (auto _ : state)
        if (platform::RunAndWait({PATRONA_PROGRAM, "--screenshot", picture, DesignPath()}) != 0) {
            state.SkipWithError("the program's run failed");
            break;
        }
}
BENCHMARK(WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
