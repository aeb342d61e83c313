// The marker program's start-up on Qt's off-screen platform: the empty start-up
// (CLaymorApp::InitInstance, the deferred start-up, the close), opening a marker of 5,999
// placed items in a running program, and the start-up with that marker on the command
// line, to its first shown frame. Goal: the start-up with the marker under 1.5 s and at
// most 1.3 × (empty start-up + opening it); the ratio is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "bench/LaymorProgramBench.h"
#include "platform/StateReset.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/ui.h"

namespace {

constexpr int kItems = laymor::kMaxPlacedItems - 1;  // as many as the item table takes
constexpr int kPieces = 600;

// A settings home of the bench's own.
const std::string& Home()
{
    static const std::string home = laymorbench::UseBenchHome("laymor_startup_bench");
    return home;
}

// 600 pieces of 40 points, each placed ten times.
const std::string& MarkerPath()
{
    static const std::string path = [] {
        platform::ResetRegisteredState();
        laymor::MarkerLayout layout;
        layout.name = "Bench";
        layout.styleName = "Bench";
        layout.sizeName = "M";
        layout.width = 150;
        layout.length = 20000;
        for (int p = 0; p < kPieces; ++p) {
            laymor::MarkerLayoutPiece piece;
            piece.name = "P" + std::to_string(p);
            piece.quantity = kItems / kPieces + 1;
            for (int i = 0; i < 40; ++i) {
                const double a = 2.0 * M_PI * i / 40;
                piece.outline.push_back({8 + 8 * std::cos(a), 6 + 6 * std::sin(a) * (i % 2 ? 0.9 : 1.0)});
            }
            layout.pieces.push_back(std::move(piece));
        }
        for (int i = 0; i < kItems; ++i)
            layout.placements.push_back({i % kPieces, 17.0 * (i / 8), 18.0 * (i % 8), 0.0, false});
        const std::string file = Home() + "/bench6000.dsp";
        if (!laymor::SaveMarkerLayout(file.c_str(), layout))
            std::abort();
        platform::ResetRegisteredState();
        return file;
    }();
    return path;
}

using laymorbench::Program;
using laymorbench::Seconds;
using laymorbench::StartProgram;
using laymorbench::StopProgram;

void SetUpQt()
{
    platform::testing::InstallQtOffscreen();
    platform::qt::SetUnattended(true);
    Home();
    MarkerPath();
}

void BM_EmptyStartUp(benchmark::State& state)
{
    SetUpQt();
    for (auto _ : state)
        StopProgram(StartProgram(""));
}
BENCHMARK(BM_EmptyStartUp)->Unit(benchmark::kMillisecond);

void BM_Open6000ItemMarker(benchmark::State& state)
{
    SetUpQt();
    auto p = StartProgram("");
    for (auto _ : state) {
        if (!p->app.OpenMarkerOrBatch(MarkerPath(), nullptr) || laymor::Marker().Items.count != kItems)
            state.SkipWithError("the marker did not open");
        laymor::Marker().MarkerModified = 0;
    }
    StopProgram(std::move(p));
}
BENCHMARK(BM_Open6000ItemMarker)->Unit(benchmark::kMillisecond);

void BM_StartUpWith6000ItemMarker(benchmark::State& state)
{
    SetUpQt();
    for (auto _ : state) {
        auto p = StartProgram("\"" + MarkerPath() + "\"");
        if (laymor::Marker().Items.count != kItems)
            state.SkipWithError("the marker did not open");
        laymor::Marker().MarkerModified = 0;
        StopProgram(std::move(p));
    }
    // The start-up with the marker against the empty start-up followed by the open.
    double with = 0, apart = 0;
    for (int r = 0; r < 5; ++r) {
        with += Seconds([] {
            auto p = StartProgram("\"" + MarkerPath() + "\"");
            laymor::Marker().MarkerModified = 0;
            StopProgram(std::move(p));
        });
        apart += Seconds([] {
            auto p = StartProgram("");
            p->app.OpenMarkerOrBatch(MarkerPath(), nullptr);
            laymor::Marker().MarkerModified = 0;
            StopProgram(std::move(p));
        });
    }
    state.counters["ratio_to_empty_plus_open"] = with / apart;
    std::printf("start-up with the 5,999-item marker: %.3f s; / (empty start-up + open): %.2f\n", with / 5,
                with / apart);
}
BENCHMARK(BM_StartUpWith6000ItemMarker)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
