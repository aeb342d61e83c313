// The marker report of a full marker (6,000 placed items of 3,000 records, pieces and order
// tables with the drawing) written and saved as a workbook, beside the same at 1,000 items
// (target: under 5 s at 6,000, and at most 1.3 x 6 times the time at 1,000); and the
// finder's summary reader over 1,000 marker files (each read only to "@ End").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "laymor/dialogs/MarkerReport.h"
#include "laymor/dialogs/OrderExchange.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/FinderLaymor.h"
#include "platform/StateReset.h"
#include "platform/grid.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"
#include "tablix/ExcelSupp.h"

namespace {

using namespace laymor;

// The lambda runs on the first call only, so the directory is created once and later calls return
// the same path. The process id in the name keeps two benchmark processes running at once out of
// each other's files. `main` deletes the directory at the end.
std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto f =
            std::filesystem::temp_directory_path() / ("laymor_report_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// Builds a marker of one style in ten sizes, with one record for every two items: 6,000 items give
// 3,000 records of quantity 2, each placed twice. Both the report and the finder benchmarks start
// from it.
void BuildMarker(int items)
{
    // Clears what an earlier benchmark or iteration left in the global marker. The loop below only
    // appends, so it relies on starting from a fresh state.
    platform::ResetRegisteredState();
    MarkerState& m = Marker();
    m.MarkerWidth = 150;
    m.MarkerLength = 20000;
    m.FabricLayers = 1;
    m.NestingWindow = {0, 20000, 0, 150, 0};
    StyleEntry& style = m.Styles.styles[0];
    style = StyleEntry{};
    SetField(style.name, "Shirt");
    SetField(style.path, "/styles/shirt.dsn");
    style.sizeCount = 10;
    for (int s = 0; s < 10; ++s)
        style.sizes[s].bundles = 1;
    m.Styles.count = 1;
    for (int i = 0; i < items; ++i) {
        // Even items append a new record. The odd item after it finds that record again through
        // `Pieces.count - 1`, so the append has to come before the lookup.
        if (i % 2 == 0) {
            PieceRecord* r = NewPieceRecord();
            InitPieceRecord(r, 6);
            const InterfacePoint pts[6] = {{0, 0}, {9, 0}, {9, 5}, {7, 9}, {2, 9}, {0, 5}};
            for (int k = 0; k < 6; ++k)
                r->points[static_cast<std::size_t>(k)] = pts[k];
            r->styleIndex = 0;
            // Deals the records over the ten sizes in turn, staying below `sizeCount`: item 26
            // belongs to record 13, which gets size index 3.
            r->sizeIndex = (i / 2) % 10;
            r->quantity = 2;
            SetField(r->name, "Piece " + std::to_string(i / 2));
            SetField(r->material, "Cotton, Lining");
            UpdatePieceGeometry(r);
            ShrinkPieceRecord(r);
            AppendPiece(r);
        }
        PlacedItem item;
        item.piece = m.Pieces.handles[static_cast<std::size_t>(m.Pieces.count - 1)];
        // The integer division fills columns of 15 items. The outline is 9 by 9, so a pitch of 10
        // keeps neighbours 1 apart, and the top row reaches 14 * 10 + 9 = 149, inside the width of
        // 150. Item 5,999 lands in column 399 at x 3,990, well within the length.
        item.transform.dx = (i / 15) * 10.0;
        item.transform.dy = (i % 15) * 10.0;
        AppendPlacedItem(item);
        UpdateItemBounds(m.Items.count - 1, 0);
    }
    // Runs once after the loop, when every item is already placed.
    CountAllPlacedInstances(0);
}

// Returns the seconds for opening, writing and saving one workbook. Every call builds its own
// marker and writes to the same path.
double ReportSeconds(int items, bool materials)
{
    BuildMarker(items);
    CMarkReport report;
    report.m_choices.marker = report.m_choices.pieces = report.m_choices.internals = 1;
    report.m_choices.detailed = 1;
    report.m_choices.materialSort = materials ? 1 : 0;
    // The clock starts after the marker is built and the choices are set, so only the workbook's
    // work is measured.
    const auto start = std::chrono::steady_clock::now();
    CExcelSupp sheet;
    sheet.SetExcellPath((Folder() / "report.xlsx").string());
    sheet.OpenExcel();
    report.WriteSheet(sheet, "bench.dsp");
    sheet.SaveFile();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MarkerReport(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        seconds = ReportSeconds(items, false);
        // Reports the measured time in place of the loop's own, which would include building the
        // marker. It goes with `UseManualTime` in the registration.
        state.SetIterationTime(seconds);
    }
    state.counters["items"] = items;
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_MarkerReport)
    ->Arg(1000)
    ->Arg(6000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The time at 6,000 items against six times the time at 1,000 (target: at most 1.3).
void BM_MarkerReportGrowth(benchmark::State& state)
{
    double ratio = 0;
    for (auto _ : state) {
        // The small report runs first, as declarators in one declaration are evaluated in order.
        // Both sort by material, unlike `BM_MarkerReport`.
        const double small = ReportSeconds(1000, true), large = ReportSeconds(6000, true);
        // Linear growth gives 1.0: with 0.5 s at 1,000 items, 3.9 s at 6,000 gives 3.9 / 3.0 =
        // 1.3.
        ratio = large / (6.0 * small);
    }
    state.counters["ratio_6000_to_6x1000"] = ratio;
}
BENCHMARK(BM_MarkerReportGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FinderSummaries(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    BuildMarker(40);
    const std::filesystem::path folder = Folder() / ("markers" + std::to_string(files));
    std::filesystem::create_directories(folder);
    // Every file holds the same 40-item marker; writing them comes before the timed loop.
    for (int i = 0; i < files; ++i)
        SaveMarkerFile((folder / ("m" + std::to_string(i) + ".DSP")).string().c_str());
    MarkerSummaryCriteria c;
    c.name = "piece_1";
    std::vector<MarkerSummaryRow> rows;
    std::size_t found = 0;
    for (auto _ : state)
        for (int i = 0; i < files; ++i)
            found += ReadMarkerSummary((folder / ("m" + std::to_string(i) + ".DSP")).string(), c, rows) > 0
                         ? 1
                         : 0;
    state.counters["files"] = files;
    // The sum runs over all iterations, so it can exceed the number of files.
    state.counters["qualified"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_FinderSummaries)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The order dialog's "Import from Excel" of an order of 3,000 piece rows in 10 sizes, from a
// workbook the export wrote (target: under 1 s), beside 300 rows.
void BM_OrderSheetImport(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    InitTablixDLL();
    platform::ResourceScope scope(LoadLaymorRes());
    // Answers every message box with OK so that none waits for a user; the sink is taken off again
    // after the loop.
    platform::SetMessageSink([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
    platform::CellGrid sizes, pieces;
    sizes.SetRowCount(10);
    sizes.SetColCount(3);
    const char* sizeHeads[] = {"Size", "Bundles", "Turned"};
    for (int c = 1; c <= 3; ++c)
        sizes.SetValueRange(0, c, sizeHeads[c - 1]);
    // Row 0 holds the headings and column 0 the row numbers, so data starts at 1, 1. The sizes run
    // from 36 to 54.
    for (int r = 1; r <= 10; ++r) {
        sizes.SetValueRange(r, 0, std::to_string(r));
        sizes.SetValueRange(r, 1, std::to_string(34 + 2 * r));
        sizes.SetValueRange(r, 2, "2");
    }
    pieces.SetRowCount(rows);
    pieces.SetColCount(8);
    const char* pieceHeads[] = {"Name", "Code", "Desc", "Qty", "Material", "Side", "Opposite", "Rotation"};
    for (int c = 1; c <= 8; ++c)
        pieces.SetValueRange(0, c, pieceHeads[c - 1]);
    for (int r = 1; r <= rows; ++r) {
        pieces.SetValueRange(r, 0, std::to_string(r));
        pieces.SetValueRange(r, 1, "Piece " + std::to_string(r));
        pieces.SetValueRange(r, 2, "P" + std::to_string(r));
        pieces.SetValueRange(r, 4, std::to_string(1 + r % 3));
        pieces.SetValueRange(r, 5, "Cotton");
        pieces.SetValueRange(r, 8, "2-Way");
    }
    const std::string path = (Folder() / ("order" + std::to_string(rows) + ".xlsx")).string();
    {
        // The enclosing block destroys the writer before the import opens the same path.
        CExcelSupp writer(&sizes);
        writer.SetExcellPath(path);
        writer.OpenExcel();
        OrderExport order;
        order.styleName = "Shirt";
        ExportOrder(writer, sizes, pieces, order, 0);
        writer.SaveFile();
    }
    int taken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Blanks all but the row numbers and names, outside the timing, so that each import has to
        // fill the cells anew.
        for (int r = 1; r <= rows; ++r)
            for (int c = 2; c <= 8; ++c)
                pieces.SetValueRange(r, c, "");
        state.ResumeTiming();
        taken = ImportOrderFromWorkbook(path, 1, sizes, pieces, nullptr);
    }
    platform::SetMessageSink(nullptr);
    state.counters["rows"] = rows;
    state.counters["taken"] = taken;
    // The leading "0" lets an empty cell parse as 0, where `std::stod` would throw. Row 3,000 was
    // exported with 1 + 3000 % 3 = 1, so the counter reads 1 when its quantity came back. With 300
    // rows there is no such row, and it stays 0.
    state.counters["qty_row_3000"] = rows >= 3000 ? std::stod("0" + pieces.GetValueRowCol(3000, 4)) : 0;
}
BENCHMARK(BM_OrderSheetImport)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of `BENCHMARK_MAIN` so that the temporary directory can be removed after
// the last benchmark.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code, a failed removal does not throw, and the run still ends with 0.
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    return 0;
}
