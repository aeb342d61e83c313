// The marker's output: plotting the 6,000-item board marker (200-point pieces with notches,
// a line, a button, a text and a grain line) to HP-GL in pages of 200 cm with whole pieces,
// against 1,000 items (linear: 6,000 within 1.2 × 6 × 1,000) and against a plain write of as
// many bytes; printing it to PDF pages; a 10 MB job log read into the Solution reports
// list; the order's piece rows of 300 and 3,000 pieces (CollectOrderPieces compares each
// piece with the rows before it).
//
// Figures (2026-12-31, shared machine, load 20-35, the old and the new build alternating in
// the same runs): the plot of 6,000 items 119-123 ms CPU (300-321 ms before), 1,000 items
// 19-21 ms (53 ms); against a plain buffered write of the same bytes in 16-byte pieces
// 0.51-0.60, best of three (0.20-0.26 before: the notches were placed on each outline by
// lists built afresh and every segment looked at, numbers went through a string a piece,
// each circle point worked out its cosine and sine, page breaks asked every item's filter and
// edges again on every page); 6,000 against 1,000 items 2.9-4.2 (4.0-5.3 before). What is
// left: the coordinate pairs themselves about a third, placing the notches a fifth, the file
// writes a tenth. 6,000 items printed to 4 PDF pages at 150 dpi 1.2 s (5.0-5.1 s before an
// earlier change, when every page drew every item and the PDF's compression of it was half
// the time); a 10 MB log of 25,390 entries read in 240-280 ms; the order's rows of 3,000
// pieces 0.6 ms (300: 0.05 ms) once rows are found by piece number, name and code in a hash
// (33 ms before, with every candidate compared with every row).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "LaymorBoardMarker.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/orders/JobLogList.h"
#include "laymor/orders/Order.h"
#include "laymor/output/MarkerPlot.h"
#include "laymor/output/PrintPage.h"
#include "platform/printer.h"
#include "plotter/output/DoPrintParms.h"

namespace {

std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("laymor_output_bench_" + name)).string();
}

DoPrintParms Request()
{
    DoPrintParms r;
    r.fileName = TempPath("plot.hpg");
    r.deviceType = 30;
    r.pageLength = 200;
    r.pageWidth = 2000;
    r.options = kPlotWholePieces;
    return r;
}

double SecondsToPlot(int items, std::uintmax_t* bytes)
{
    benchmarker::BoardMarker marker(items);
    const auto t0 = std::chrono::steady_clock::now();
    laymor::PlotMarkerToRequest(Request(), -1);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (bytes != nullptr)
        *bytes = std::filesystem::file_size(Request().fileName);
    return s;
}

void BM_PlotMarker(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    benchmarker::BoardMarker marker(items);
    for (auto _ : state)
        benchmark::DoNotOptimize(laymor::PlotMarkerToRequest(Request(), -1));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Request().fileName));
}
BENCHMARK(BM_PlotMarker)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// 6,000 items against 1,000 (target at most 1.2 × 6), and the plot's bytes a second against
// a plain write of the same bytes (target at least 0.5). Each time is the best of three runs,
// so that a loaded machine's pauses do not decide the ratios.
void BM_PlotLinearAndAgainstAPlainWrite(benchmark::State& state)
{
    double small = 1e9, large = 1e9, plain = 1e9;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            small = std::min(small, SecondsToPlot(1000, nullptr));
            large = std::min(large, SecondsToPlot(6000, &bytes));
            const std::string data(static_cast<std::size_t>(bytes), 'x');
            const auto t0 = std::chrono::steady_clock::now();
            // A plain write in the plot's own pieces: a command at a time.
            std::FILE* f = std::fopen(TempPath("plain.txt").c_str(), "wb");
            for (std::size_t at = 0; at < data.size(); at += 16)
                std::fwrite(data.data() + at, 1, std::min<std::size_t>(16, data.size() - at), f);
            std::fclose(f);
            plain =
                std::min(plain, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    state.counters["ratio_6000_to_1000"] = large / small;
    state.counters["output_vs_plain_write"] = plain / large;
}
BENCHMARK(BM_PlotLinearAndAgainstAPlainWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PrintMarkerToPdf(benchmark::State& state)
{
    benchmarker::BoardMarker marker(static_cast<int>(state.range(0)));
    platform::PrinterDevice printer;
    printer.folder = std::filesystem::temp_directory_path().string();
    printer.dpi = 150;
    laymor::MarkerPrintRequest request;
    request.multiPage = 1;
    int pages = 0;
    for (auto _ : state)
        pages = laymor::PrintMarkerDocument(printer, request, "bench");
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintMarkerToPdf)->Arg(1000)->Arg(6000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadJobLog(benchmark::State& state)
{
    const std::string path = TempPath("job.log");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const std::string entry = "\r\n\r\n!  /markers/spring collection/shirt.dsp \r\n-T  03.02.04 \r\n"
                                  "-D  1000.0000  150.0000  82.5000  1234.5000\r\n-L  40  2  cotton\r\n"
                                  "-J  Darts  12  45.0000\r\n\r\n/F  /styles/shirt.dsn\r\n-F  Shirt\r\n"
                                  "-S  M             3      0.6000  840.0000\r\n"
                                  "-P  \"Front\" \"F1\" \"front part\"\r\n-E  Front            M             "
                                  "3      0.1000  140.0000\r\n"
                                  "-P  \"Back\" \"B1\" \"back part\"\r\n-E  Back             M             3 "
                                  "     0.1000  140.0000\r\n"
                                  "@\r\n\r\n";
        for (std::size_t written = 0; written < 10u << 20; written += entry.size())
            std::fwrite(entry.data(), 1, entry.size(), f);
        std::fclose(f);
    }
    std::size_t lines = 0;
    for (auto _ : state)
        lines = laymor::ReadJobLogList(path, true, 1.0).lines.size();
    state.counters["entries"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadJobLog)->Unit(benchmark::kMillisecond);

void BM_CollectOrderPieces(benchmark::State& state)
{
    benchmarker::BoardMarker marker(0);
    laymor::MarkerState& m = laymor::Marker();
    laymor::StyleTable& styles = m.Styles;
    styles.styles[0] = laymor::StyleEntry{};
    styles.count = 1;
    for (int i = m.Pieces.count; i < state.range(0); ++i) {
        laymor::PieceRecord* p = laymor::NewPieceRecord(4);
        laymor::InitPieceRecord(p, 4);
        p->styleIndex = 0;
        p->pieceNumber = i;
        std::snprintf(p->name, sizeof p->name, "P%d", i);
        laymor::AppendPiece(p);
    }
    for (int i = 0; i < m.Pieces.count; ++i)
        m.Pieces.handles[static_cast<std::size_t>(i)]->styleIndex = 0;
    std::size_t rows = 0;
    for (auto _ : state)
        rows = laymor::CollectOrderPieces(0).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CollectOrderPieces)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
