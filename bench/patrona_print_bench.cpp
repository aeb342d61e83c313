// Printing the pattern of 50 pieces on the board over more and more pages: the same
// board cut into 4 to 256 pages (one row of columns), each page's content (grid, pieces)
// drawn into a recorded printer page of A4 at 300 pixels per inch. The pages only show
// what lies in their window, so the time grows with the pages and no faster (the fitted
// complexity, and `per_page`, the time of one page).
//
// Figures (2026-12, shared cores, one thread, medians of 3): 4 pages 89 ms, 16 pages
// 419 ms, 64 pages 2.0 s, 256 pages 6.7 s; per_page 22 to 32 ms (the machine was busy);
// instructions (callgrind, PrintPattern alone): 4 pages 254 M, 16 pages 930 M, 64 M and
// 58 M a page. Filled with fabric (display mode 2, a picture every 20 cm, each page a
// document of its own): 4 pages 59 ms, 16 pages 229 ms, 64 pages 838 ms, 256 pages 3.6 s;
// per_page 13 to 15 ms, fitted O(N).
// 2026-12-31 (machine at a load of 50 to 53, CPU time): the recorded page emptied at each
// new page, as a printer takes the page away (before, the records of all the pages piled
// up, and their growth took most of the time): 64 pages from 1.52-1.56 s to 196 ms, 256
// pages from 6.05-6.07 s to 753-774 ms; per_page from 24-31 ms to 3.0-4.0 ms (most of what
// is left is the point marks' lines going through the recording one by one).
// Piece tables of the 50 pieces at true scale: 25 pages 14 ms, 100 pages 51 ms, 300 pages
// 314 ms, 1,000 pages 1.02 s; fitted O(N) with 8 % RMS (per_page 0.5 to 1 ms: on small
// paper a cell is tiled over several pages, and each tile draws the whole piece clipped).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PeerRatio.h"
#include "qt/PlainPdfPeer.h"

#include "misc/Material.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/output/PiecePolygon.h"
#include "patrona/output/PieceTables.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/image.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/TempFolder.h"

namespace {

// The pattern of 50 pieces of 400 points on the board.
std::unique_ptr<CBoard> SetUpPattern()
{
    ResetPatronaState();
    InstallBoardHooks();
    BuildSyntheticDesign(50, 400, 1);
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; i < array->GetSize(); ++i) {
        array->GetAt(i)->SetOnBoard(1);
        array->GetAt(i)->Recalc(-1, 1, 0);
    }
    auto board = std::make_unique<CBoard>();
    board->Create({0, 0, 1200, 800}, nullptr);
    return board;
}

// The board cut into one row of pages.
PrintLayout RowOfPages(int pages)
{
    PrintLayout layout;
    layout.xMin = -40, layout.yMin = -40, layout.columns = pages, layout.rows = 1;
    layout.pageWidth = 1220.0 / pages, layout.pageHeight = 620.0;
    layout.xMax = layout.xMin + 1220.0, layout.yMax = layout.yMin + 620.0;
    return layout;
}

// The printed pages in the outline mode, or filled with a fabric picture (display mode 2).
void PrintPatternPages(benchmark::State& state, bool filled)
{
    auto board = SetUpPattern();
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", "/tmp");
    platform::SetPdfSurfaceFactory([](const std::string&, platform::Size px, int dpi, const std::string&) {
        platform::PdfSurface s;
        auto dc = std::make_unique<platform::RecordingDC>(px.cx, px.cy, dpi);
        // A printer takes each page away: the recording holds the page being printed.
        platform::RecordingDC* page = dc.get();
        s.dc = std::move(dc);
        s.newPage = [page] {
            page->Clear();
            return true;
        };
        s.finish = [] { return true; };
        s.discard = [] {};
        return s;
    });
    if (filled) {
        platform::Bitmap fabric;
        fabric.width = fabric.height = 16;
        fabric.pixels.assign(256, 0xFFCC3300u);
        const std::string picture =
            (std::filesystem::temp_directory_path() / "velmora_bench_fabric.png").string();
        platform::SaveImageFile(fabric, picture);
        CMaterialBlock& material = Design().Materials[0];
        material.m_pictureFile = picture;
        material.SetPicture(OpenMaterialPicture(picture));
        material.m_sizeX = material.m_sizeY = 20.0;
        SetDisplayMode(2);
        // Each page of a fill mode is a document; the question between them is answered.
        ModelHooks().AppMessageBox = [](const std::string&, int) { return int(platform::IDOK); };
    }
    const int pages = int(state.range(0));
    const PrintLayout layout = RowOfPages(pages);
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PrintPattern(layout));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetComplexityN(pages);
    state.counters["per_page"] = benchmark::Counter(total / double(state.iterations()) / pages);
    board.reset();
    platform::SetPdfSurfaceFactory({});
    ResetPatronaState();
}
void BM_PrintPattern(benchmark::State& state) { PrintPatternPages(state, false); }
BENCHMARK(BM_PrintPattern)->RangeMultiplier(4)->Range(4, 256)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PrintPatternFilled(benchmark::State& state) { PrintPatternPages(state, true); }
BENCHMARK(BM_PrintPatternFilled)
    ->RangeMultiplier(4)
    ->Range(4, 256)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The 64 pages of the pattern printed as the program prints them, into a real PDF
// document (Qt's PDF writer behind the printer's device context), against the plain peer:
// the same pages written by Qt's PDF writer alone, each holding the 50 outlines as its
// window maps them. Counters: pages a second, the document's megabytes, our time and size
// over the peer's (rounds of both alternated, medians).
//
// Figures (2026-12, shared cores, 15 rounds): with each line its own path, pen and state
// 3.6 pages a second, 12.0 MB, 19 times the peer's time and 4.4 times its size; with the
// lines of one pen in one path and point marks as rectangles 78 pages a second, 2.07 MB,
// 0.84 times the peer's time and 0.77 times its size (the peer: 66 pages a second, 2.70 MB).
// 2026-12-31, the lines and point marks that lie wholly beyond a page and its clip left out
// of the document (the pages render the same to the pixel at 30 to 600 dpi): at a load of
// 35 to 38, from 86 to 383 pages a second; at a load of 50 to 57 (the process getting a
// third of a core) from 26.4-26.8 to 102-104 pages a second, 0.19-0.20 times the peer's time
// (from 0.79-0.93), 0.24 MB and 0.09 times its size (from 2.07 MB, 0.77). Left in a run:
// drawing the point marks (two thirds) and writing the pages (a third, mostly compressing).
// 2027-01-02: the peer leaves out the lines wholly beyond its page as the printing does (it
// wrote all 50 outlines on every page, so the ratio compared unlike work); its pages render
// the same to the pixel as before at 100 dpi (pdftoppm, 64 of 64 pages). One run (load 16):
// 642 pages a second, 0.59 times the peer's time (0.17 beside the peer of every outline),
// 0.24 MB, 0.26 times its size (the peer 0.92 MB, was 2.69 MB).
void BM_PrintPatternPdf(benchmark::State& state)
{
    static int argc = 1;
    static char arg0[] = "patrona_print_bench";
    static char* argv[] = {arg0, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static const platform::testing::TempFolder home("velmora-print-bench");
    ::setenv("VELMORA_HOME", home.Path().c_str(), 1);
    platform::qt::Install(argc, argv);
    auto board = SetUpPattern();
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", home.Path().string());
    // The backend's own PDF surfaces; the run keeps only its last document.
    const platform::PdfSurfaceFactory qtPdf = platform::CurrentPdfSurfaceFactory();
    std::string written;
    platform::SetPdfSurfaceFactory(
        [&](const std::string& path, platform::Size px, int dpi, const std::string& title) {
            if (!written.empty())
                std::filesystem::remove(written);
            written = path;
            return qtPdf(path, px, dpi, title);
        });
    const int pages = int(state.range(0));
    const PrintLayout layout = RowOfPages(pages);
    const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
    const platform::Size pixels{printer->WidthPixels(), printer->HeightPixels()};
    // The peer's pages: each holds the 50 outlines, mapped as the printing maps its window,
    // less the lines wholly beyond the page (the printing leaves those out too).
    std::vector<benchpeer::PageOutlines> outlines;
    for (int i = 0; i < pages; ++i) {
        CViewTransform t;
        t.SetDeviceRect(0, 0, pixels.cx, pixels.cy);
        const double x0 = layout.xMin + i * layout.pageWidth;
        t.SetWorldWindow(x0, layout.yMin, x0 + layout.pageWidth, layout.yMin + layout.pageHeight, 1);
        benchpeer::PageOutlines page;
        CPiecePolygon polygon;
        for (int k = 0; k < Design().PieceArray->GetSize(); ++k) {
            if (polygon.BuildFromFirstTo(t, k))
                benchpeer::AddLinesOnPage(page, polygon.Points(), pixels);
        }
        outlines.push_back(std::move(page));
    }
    const std::string plain = (home.Path() / "plain.pdf").string();
    double ours = 0.0, ratio = 0.0;
    int runs = 0;
    for (auto _ : state) {
        ratio = benchpeer::RatioToPeer(
            [&] {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(PrintPattern(layout));
                ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ++runs;
            },
            [&] {
                benchmark::DoNotOptimize(benchpeer::WritePlainPdf(plain, pixels, printer->dpi, outlines));
            });
    }
    const double bytes = written.empty() ? 0.0 : double(std::filesystem::file_size(written));
    const double plainBytes = double(std::filesystem::file_size(plain));
    state.counters["pages_per_s"] = runs > 0 ? pages * runs / ours : 0.0;
    state.counters["MB"] = bytes / 1e6;
    state.counters["plain_MB"] = plainBytes / 1e6;
    state.counters["vs_plain"] = ratio;
    state.counters["size_vs_plain"] = plainBytes > 0 ? bytes / plainBytes : 0.0;
    board.reset();
    platform::SetPdfSurfaceFactory({});
    ResetPatronaState();
}
BENCHMARK(BM_PrintPatternPdf)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond);

// The piece table of the 50 pieces at true scale, the paper shrunk so that the cells
// spread over more pages: the argument is the paper's width in millimetres.
void BM_PrintPieceTables(benchmark::State& state)
{
    ResetPatronaState();
    InstallBoardHooks();
    BuildSyntheticDesign(50, 400, 1);
    for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
        Design().PieceArray->GetAt(i)->Recalc(-1, 1, 0);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", "/tmp");
    const int mm = int(state.range(0));
    platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "PaperWidth", mm);
    platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "PaperHeight", mm * 297 / 210);
    platform::SetPdfSurfaceFactory([](const std::string&, platform::Size px, int dpi, const std::string&) {
        platform::PdfSurface s;
        s.dc = std::make_unique<platform::RecordingDC>(px.cx, px.cy, dpi);
        s.newPage = [] { return true; };
        s.finish = [] { return true; };
        s.discard = [] {};
        return s;
    });
    SetCurrentPieceIndex(0);
    int pages = 0;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pages = PrintPieceTables(TableTrueScale, 1.0, TableBaseSizeDrawn, 22694);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetComplexityN(pages);
    state.counters["pages"] = pages;
    state.counters["per_page"] = benchmark::Counter(total / double(state.iterations()) / std::max(1, pages));
    platform::SetPdfSurfaceFactory({});
    ResetPatronaState();
}
BENCHMARK(BM_PrintPieceTables)
    ->Arg(840)
    ->Arg(420)
    ->Arg(210)
    ->Arg(105)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
