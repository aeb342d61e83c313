// Importing a DXF drawing of many primitives: squares of four lines each, in a grid, every
// square one piece. The cost per primitive should stay flat as the drawing grows.
//
// BM_ImportDxfEntities imports drawings of 25,000 to 100,000 entities of every kind the
// reader knows, on fifty named layers (so that every entity asks for its layer's number);
// BM_ImportDxfScaling imports 25,000 and 100,000 entities in one run and reports the
// ratio of their costs per entity (1 is linear); BM_ImportDxfIntoModel imports the squares
// with and without a model target (every piece built into a datrix document as well) and
// reports the ratio of their costs; BM_ImportDxfLayersKeptApart imports 100,000 entities
// with the layers kept apart and read as one layer and reports the ratio of their times.
//
// 2027-01-02 (shared machine): 100,000 mixed entities with the layers kept apart in 414 ms
// (per-entity ratio 100k to 25k 1.06; 390 ms against 379 ms as one layer, 1.03); before,
// 6.0 s (ratio 3.19), when the look for other layers' outlines round each piece walked
// every contour of the drawing.
// Last figures (2026-12-20, shared machine at a load of 8-10): 25,000 / 50,000 / 100,000
// mixed entities in 149 / 259 / 416 ms (per-entity ratio 100k to 25k 0.94); before, 2.0 s
// and 8.7 s for 25,000 and 50,000, when recognition walked every free primitive of the
// drawing for each piece and read the stop-code settings per piece.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/ElementArray.h"
#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"
#include "import/pipeline/ImportModelTarget.h"

namespace {

// A square of side 10 of four LINE entities.
void LineSquare(std::ostringstream& e, double x, double y, const std::string& layer)
{
    const double px[] = {x, x + 10, x + 10, x, x}, py[] = {y, y, y + 10, y + 10, y};
    for (int k = 0; k < 4; ++k)
        e << "0\nLINE\n8\n"
          << layer << "\n10\n"
          << px[k] << "\n20\n"
          << py[k] << "\n11\n"
          << px[k + 1] << "\n21\n"
          << py[k + 1] << "\n";
}

std::string Drawing(int squares)
{
    std::ostringstream e;
    e << "0\nSECTION\n2\nENTITIES\n";
    const int row = 100;
    for (int i = 0; i < squares; ++i) {
        const double x = (i % row) * 20, y = (i / row) * 20;
        LineSquare(e, x, y, "0");
    }
    e << "0\nENDSEC\n0\nEOF\n";
    return e.str();
}

void BM_ImportDxfLines(benchmark::State& state)
{
    const int primitives = static_cast<int>(state.range(0));
    const auto dir = std::filesystem::temp_directory_path() / "velmora-import-bench";
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.dxf").string(), out = (dir / "out.dsn").string();
    {
        FILE* f = std::fopen(in.c_str(), "wb");
        const std::string d = Drawing(primitives / 4);
        std::fwrite(d.data(), 1, d.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        ImportContext ctx;
        ctx.callerKind = 3;
        benchmark::DoNotOptimize(switch_read(1.0, ImportFormatDxf, in.c_str(), out.c_str(), &ctx));
        if (ctx.writtenPieceCount != primitives / 4)
            state.SkipWithError("pieces missing");
    }
    state.SetItemsProcessed(state.iterations() * primitives);
    state.SetComplexityN(primitives);
    std::filesystem::remove_all(dir);
}
// One cell of eight entities: a closed lightweight polyline with a bulged side holding a
// circle, a text and a point, and a square of four lines beside it.
std::string MixedDrawing(int entities)
{
    std::ostringstream e;
    e << "0\nSECTION\n2\nHEADER\n9\n$TEXTSIZE\n40\n0.8\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const int cells = entities / 8, row = 100;
    for (int i = 0; i < cells; ++i) {
        const double x = (i % row) * 40, y = (i / row) * 20;
        const std::string layer = "PIECE" + std::to_string(i % 50);
        e << "0\nLWPOLYLINE\n8\n"
          << layer << "\n90\n4\n70\n1\n10\n"
          << x << "\n20\n"
          << y << "\n10\n"
          << x + 10 << "\n20\n"
          << y << "\n42\n0.2\n10\n"
          << x + 10 << "\n20\n"
          << y + 10 << "\n10\n"
          << x << "\n20\n"
          << y + 10 << "\n";
        e << "0\nCIRCLE\n8\n" << layer << "\n10\n" << x + 5 << "\n20\n" << y + 5 << "\n40\n1\n";
        e << "0\nTEXT\n8\n" << layer << "\n10\n" << x + 1 << "\n20\n" << y + 1 << "\n1\nP" << i << "\n";
        e << "0\nPOINT\n8\n" << layer << "\n10\n" << x + 8 << "\n20\n" << y + 8 << "\n";
        const double sx = x + 20;
        LineSquare(e, sx, y, layer);
    }
    e << "0\nENDSEC\n0\nEOF\n";
    return e.str();
}

// A folder of its own for the drawing, the stream and the settings (the layer table).
struct MixedRun {
    std::filesystem::path dir;
    std::string in, out;
    // `settings`: the velmora.ini of the run's home ("" none).
    explicit MixedRun(int entities, const std::string& settings = "")
        : dir(std::filesystem::temp_directory_path() /
              ("velmora-import-mixed-" + std::to_string(entities) + (settings.empty() ? "" : "-set")))
    {
        std::filesystem::create_directories(dir);
        ::setenv("VELMORA_HOME", dir.c_str(), 1);
        in = (dir / "in.dxf").string();
        out = (dir / "out.dsn").string();
        FILE* f = std::fopen(in.c_str(), "wb");
        const std::string d = MixedDrawing(entities);
        std::fwrite(d.data(), 1, d.size(), f);
        std::fclose(f);
        if (!settings.empty()) {
            FILE* ini = std::fopen((dir / "velmora.ini").c_str(), "wb");
            std::fwrite(settings.data(), 1, settings.size(), ini);
            std::fclose(ini);
        }
    }
    ~MixedRun() { std::filesystem::remove_all(dir); }
    // One import: the number of pieces written, -1 when it failed.
    int Import() const
    {
        ::setenv("VELMORA_HOME", dir.c_str(), 1);
        ImportContext ctx;
        ctx.callerKind = 3;
        ctx.layerSection = "Bench";
        if (switch_read(1.0, ImportFormatDxf, in.c_str(), out.c_str(), &ctx) != 1)
            return -1;
        return ctx.writtenPieceCount;
    }
};

void BM_ImportDxfEntities(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    const MixedRun run(entities);
    for (auto _ : state)
        if (run.Import() != entities / 8 * 2)
            state.SkipWithError("pieces missing");
    state.SetItemsProcessed(state.iterations() * entities);
    state.SetComplexityN(entities);
}
BENCHMARK(BM_ImportDxfEntities)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The cost per entity of 100,000 entities over that of 25,000, medians of alternating runs.
void BM_ImportDxfScaling(benchmark::State& state)
{
    const MixedRun small(25000), large(100000);
    using Clock = std::chrono::steady_clock;
    double ratio = 0;
    for (auto _ : state) {
        std::vector<double> a, b;
        for (int r = 0; r < 3; ++r) {
            const auto t0 = Clock::now();
            small.Import();
            const auto t1 = Clock::now();
            large.Import();
            const auto t2 = Clock::now();
            a.push_back(std::chrono::duration<double>(t1 - t0).count() / 25000);
            b.push_back(std::chrono::duration<double>(t2 - t1).count() / 100000);
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        ratio = b[1] / a[1];
    }
    state.counters["per_entity_ratio_100k_to_25k"] = ratio;
}
BENCHMARK(BM_ImportDxfScaling)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100,000 entities with the layers kept apart (the default) over the same drawing read as
// one layer (SeparateLayersDXF=0), medians of alternating runs: keeping the layers apart
// should cost little more.
void BM_ImportDxfLayersKeptApart(benchmark::State& state)
{
    const MixedRun apart(100000), merged(100000, "[Import]\nSeparateLayersDXF=0\n");
    using Clock = std::chrono::steady_clock;
    double apartMs = 0, mergedMs = 0;
    for (auto _ : state) {
        std::vector<double> a, b;
        for (int r = 0; r < 3; ++r) {
            const auto t0 = Clock::now();
            if (apart.Import() != 100000 / 8 * 2)
                state.SkipWithError("pieces missing");
            const auto t1 = Clock::now();
            if (merged.Import() <= 0)
                state.SkipWithError("pieces missing");
            const auto t2 = Clock::now();
            a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            b.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        apartMs = a[1];
        mergedMs = b[1];
    }
    state.counters["apart_ms"] = apartMs;
    state.counters["one_layer_ms"] = mergedMs;
    state.counters["apart_over_one_layer"] = apartMs / mergedMs;
}
BENCHMARK(BM_ImportDxfLayersKeptApart)->Iterations(1)->Unit(benchmark::kMillisecond);

// 20,000 lines (5,000 square pieces) with and without a model target, medians of
// alternating runs; the document is made and destroyed outside the measured time.
void BM_ImportDxfIntoModel(benchmark::State& state)
{
    constexpr int primitives = 20000;
    const auto dir = std::filesystem::temp_directory_path() / "velmora-import-model-bench";
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.dxf").string(), out = (dir / "out.dsn").string();
    {
        FILE* f = std::fopen(in.c_str(), "wb");
        const std::string d = Drawing(primitives / 4);
        std::fwrite(d.data(), 1, d.size(), f);
        std::fclose(f);
    }
    auto import = [&](ImportModelTarget* target) {
        ImportContext ctx;
        ctx.callerKind = 7;
        ctx.modelTarget = target;
        return switch_read(1.0, ImportFormatDxf, in.c_str(), out.c_str(), &ctx) == 1 ? ctx.writtenPieceCount
                                                                                     : -1;
    };
    using Clock = std::chrono::steady_clock;
    double ratio = 0, streamMs = 0, modelMs = 0;
    for (auto _ : state) {
        std::vector<double> a, b;
        for (int r = 0; r < 7; ++r) {
            CAllData doc;
            doc.CreateObjects();
            ImportModelTarget target;
            target.data = &doc;
            const auto t0 = Clock::now();
            const int plain = import(nullptr);
            const auto t1 = Clock::now();
            const int built = import(&target);
            const auto t2 = Clock::now();
            if (plain != primitives / 4 || built != plain || doc.GetElementArray()->GetSize() != plain)
                state.SkipWithError("pieces missing");
            a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            b.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        streamMs = a[3];
        modelMs = b[3];
        ratio = modelMs / streamMs;
    }
    state.counters["stream_ms"] = streamMs;
    state.counters["with_model_ms"] = modelMs;
    state.counters["model_over_stream"] = ratio;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ImportDxfIntoModel)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ImportDxfLines)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
