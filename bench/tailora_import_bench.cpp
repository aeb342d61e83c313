// Import CAD File of a plain DXF drawing of 200 pieces into a style, beside the marker
// program's import of the same file through the same import library: Tailora binds the
// library by name, converts the drawing into a document of its own through the model
// target and pastes it into the style as one undo step; Laymor converts it into a design
// stream, reads that as a style and places its pieces in the marker.
//
// BM_TailoraImport, BM_LaymorImport: each import alone, from a fresh style or marker.
// BM_TailoraOverLaymor: x_laymor, Tailora's time over Laymor's in alternate rounds (goal: at
// most 1.2).
//
// Figures (2027-01-02, load about 4, two runs): Tailora 16-21 ms, Laymor 32 ms, x_laymor
// 0.67-0.84.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/LaymorProgramBench.h"
#include "datrix/ElementArray.h"
#include "bench/ManyPiecesDrawing.h"
#include "import/pipeline/ImportContext.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/shell/CadImport.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "renderix/document/AppData.h"
#include "tailora/exchange/ImportBridge.h"

namespace {

constexpr int kPieces = 200;

const std::string& DrawingPath()
{
    static const std::string path = [] {
        platform::testing::InstallQtOffscreen();
        platform::qt::SetUnattended(true);
        const std::string home = laymorbench::UseBenchHome("velmora-tailora-import-bench");
        const std::string file = home + "/pieces200.dxf";
        std::ofstream(file) << ManyPiecesDrawing(kPieces);
        // The library the bench is linked with: the one both programs use.
        tailora::SetImportLibrary(VELMORA_IMPORT_LIBRARY);
        return file;
    }();
    return path;
}

double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// One import into a fresh style; the pieces it pasted (0 when it failed).
struct TailoraRun {
    std::unique_ptr<CAppData> style = std::make_unique<CAppData>();
    TailoraRun() { style->CreateObjects(); }
    int Import()
    {
        tailora::CImportBridge bridge;
        if (!bridge.BindLibrary() || !bridge.Convert(DrawingPath(), 0, ImportFormatDxf))
            return 0;
        bridge.Merge(style.get());
        return bridge.PastedPieces();
    }
};

// One import into the running marker program's empty marker; the pieces it placed.
int LaymorImport()
{
    const int before = laymor::Marker().Pieces.count;
    if (!laymor::ImportCadFile(DrawingPath(), ImportFormatDxf, 1.0, nullptr, 0, "", 1, 0, 0, 0, 1.0))
        return 0;
    return laymor::Marker().Pieces.count - before;
}

void BM_TailoraImport(benchmark::State& state)
{
    DrawingPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<TailoraRun>();
        state.ResumeTiming();
        if (run->Import() != kPieces) {
            state.SkipWithError("the drawing did not come in whole");
            break;
        }
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["pieces"] = kPieces;
}
BENCHMARK(BM_TailoraImport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LaymorImport(benchmark::State& state)
{
    DrawingPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto program = laymorbench::StartProgram("");
        state.ResumeTiming();
        const int placed = LaymorImport();
        state.PauseTiming();
        laymorbench::StopProgram(std::move(program));
        state.ResumeTiming();
        if (placed != kPieces) {
            state.SkipWithError("the drawing did not come in whole");
            break;
        }
    }
    state.counters["pieces"] = kPieces;
}
BENCHMARK(BM_LaymorImport)->Unit(benchmark::kMillisecond)->Iterations(5);

// Alternate rounds, each import timed alone from a fresh style and a freshly started marker
// program, the medians compared.
void BM_TailoraOverLaymor(benchmark::State& state)
{
    DrawingPath();
    bool whole = true;
    double ratio = 0;
    for (auto _ : state) {
        std::vector<double> ours, theirs;
        for (int round = 0; round < 9 && whole; ++round) {
            TailoraRun run;
            double seconds = laymorbench::Seconds([&] { whole = run.Import() == kPieces && whole; });
            ours.push_back(seconds);
            auto program = laymorbench::StartProgram("");
            seconds = laymorbench::Seconds([&] { whole = LaymorImport() == kPieces && whole; });
            theirs.push_back(seconds);
            laymorbench::StopProgram(std::move(program));
        }
        ratio = Median(ours) / Median(theirs);
    }
    if (!whole) {
        state.SkipWithError("the drawing did not come in whole");
        return;
    }
    state.counters["x_laymor"] = ratio;
}
BENCHMARK(BM_TailoraOverLaymor)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
