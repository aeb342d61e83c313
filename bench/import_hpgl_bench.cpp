// Reading HP-GL plot files of some megabytes: pieces drawn as polylines with arcs, labels
// and notches, as pattern plotters write them. The time per byte should stay flat as the
// file grows (the reader is one pass): the linear fit and its deviation are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "import/formats/HpglReader.h"
#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Recognition.h"

namespace {

// A plot file of about `bytes` bytes.
std::string PlotFile(size_t bytes)
{
    std::ostringstream f;
    f << "\x1b.(\x1b.I81;;17:IN;SP1;DT\x03;SI0.2,0.3;";
    const int row = 200;
    for (int i = 0; f.tellp() < static_cast<std::streamoff>(bytes); ++i) {
        const int x = (i % row) * 2000, y = (i / row) * 2000;
        f << "PU" << x << ',' << y << ";PD" << x + 1200 << ',' << y << ',' << x + 1200 << ',' << y + 600;
        f << ";AA" << x + 1200 << ',' << y + 1000 << ",90;PD" << x << ',' << y + 1000 << ',' << x << ',' << y
          << ";PU" << x + 200 << ',' << y + 200 << ";LBPIECE " << i << "\x03;PV" << x << ',' << y + 500
          << ",20,200,180;\n";
    }
    f << "PU;SP0;";
    return f.str();
}

void BM_ReadHpgl(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    const std::string file = PlotFile(bytes);
    FILE* in = std::tmpfile();
    std::fwrite(file.data(), 1, file.size(), in);
    size_t primitives = 0;
    for (auto _ : state) {
        std::rewind(in);
        ImportContext ctx;
        auto store = std::make_unique<ImportStore>();
        ctx.store = store.get();
        hpgl_read_file(ctx, in);
        primitives = store->primitives.size();
        benchmark::DoNotOptimize(primitives);
    }
    std::fclose(in);
    if (primitives == 0)
        state.SkipWithError("nothing read");
    state.counters["primitives"] = static_cast<double>(primitives);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.SetComplexityN(static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadHpgl)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
