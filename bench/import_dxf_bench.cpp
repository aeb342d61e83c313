// Importing a DXF drawing of many primitives: squares of four lines each, in a grid, every
// square one piece. The cost per primitive should stay flat as the drawing grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"

namespace {

std::string Drawing(int squares)
{
    std::ostringstream e;
    e << "0\nSECTION\n2\nENTITIES\n";
    const int row = 100;
    for (int i = 0; i < squares; ++i) {
        const double x = (i % row) * 20, y = (i / row) * 20;
        const double px[] = {x, x + 10, x + 10, x, x}, py[] = {y, y, y + 10, y + 10, y};
        for (int k = 0; k < 4; ++k)
            e << "0\nLINE\n8\n0\n10\n"
              << px[k] << "\n20\n"
              << py[k] << "\n11\n"
              << px[k + 1] << "\n21\n"
              << py[k + 1] << "\n";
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
BENCHMARK(BM_ImportDxfLines)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
