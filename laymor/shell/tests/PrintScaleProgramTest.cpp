// A marker maker prints from the running program (File > Print...) onto A4 at 300 pixels
// per inch, written as PDF files: the Print box names the printer and shows the scale the
// print comes out at; at Fixed scale 1 a 40 x 30 cm piece tiled over six sheets measures
// 40 x 30 cm both in the PDF's vector coordinates and in pdftoppm's pixels; Cancel in the
// abort dialog stops the job after the page it is on; with pieces and nothing placed the
// pieces print; colour follows the printer's colours; Check Intersections asks first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/dialogs/PrintDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/PrintPage.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlotPages.h"
#include "platform/process.h"
#include "platform/qt/QtBackend.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/PdfPoints.h"
#include "platform/testing/Oracle.h"

using namespace laymor;

namespace {

using platform::testing::Box;
using platform::testing::PagePoint;
using platform::testing::PdfPageCount;
using platform::testing::PdfPoints;

class PrintScaleProgramTest : public laymortest::LaymorProgramTest {
protected:
    // A 40 x 30 cm piece at (5, 5) of a marker 60 x 50; placed: false leaves it in the bar.
    std::string Fixture(bool placed = true)
    {
        MarkerLayout layout = laymortest::ShirtLayout("rectangle", 60, 50);
        layout.pieces = {{"Back", laymortest::Rect(0, 0, 40, 30), 1}};
        if (placed)
            layout.placements = {{0, 5, 5, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        return SavedMarkerFile("rectangle");
    }
    void PrintToFolder()
    {
        folder = env.Path("printed");
        std::filesystem::create_directories(folder);
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Resolution", 300);
    }
    std::string Printed() const
    {
        std::string pdf;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".pdf")
                pdf = e.path().string();
        return pdf;
    }
    // File > Print... answered, then OK pressed: the PDF printed, empty when none was.
    std::string PrintThrough(const std::function<void(platform::Dialog&)>& answer)
    {
        AnswerDialog([answer](platform::Dialog& d) {
            answer(d);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(laymortest::LaymorProgramTest::Choose({"File", "Print..."}));
        return Printed();
    }
    static void Tick(platform::Dialog& d, int id, bool on)
    {
        d.CheckDlgButton(id, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(id);
    }
    // The format chosen, the fields typed, header and boundary off.
    static void Choose(platform::Dialog& d, int format, const char* scale = nullptr)
    {
        for (int id : {IdcPrintSinglePage, IdcPrintMultiplePages, IdcPrintFixedScale})
            d.CheckDlgButton(id, id == format ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(format);
        if (scale != nullptr) {
            d.SetDlgItemText(IdcPrintScaleX, scale);
            d.SetDlgItemText(IdcPrintScaleY, scale);
        }
        Tick(d, IdcPrintHeader, false);
        Tick(d, IdcPrintBoundary, false);
    }
    // The dark pixels' box of the piece on the six sheets (three along, two across) of
    // 20.997 x 29.70 cm, in marker cm; each edge where its line's middle is.
    Box PixelBox(const std::string& pdf, int pages)
    {
        const int dpi = 300;
        const double tw = 2480 / (dpi / 2.54), th = 3508 / (dpi / 2.54), px = 2.54 / dpi;
        std::vector<std::pair<double, double>> dark;
        for (int k = 0; k < pages; ++k) {
            const platform::testing::GreyPage page =
                platform::testing::RenderGrey(pdf, k + 1, dpi, env.Path("sheet" + std::to_string(k)));
            EXPECT_FALSE(page.Empty());
            for (int y = 0; y < page.height; ++y)
                for (int x = 0; x < page.width; ++x)
                    if (page.Dark(x, y, 128))
                        dark.push_back(
                            {(k % 3) * tw + (x + 0.5) * px, (k / 3) * th + (page.height - y - 0.5) * px});
        }
        Box outer;
        for (auto [x, y] : dark)
            outer.Add(x, y);
        // The middle of each edge's line: the mean of the dark pixels within 1 mm of it.
        double sums[4] = {0, 0, 0, 0};
        int counts[4] = {0, 0, 0, 0};
        for (auto [x, y] : dark) {
            const double d[4] = {x - outer.x0, outer.x1 - x, y - outer.y0, outer.y1 - y};
            const double v[4] = {x, x, y, y};
            for (int e = 0; e < 4; ++e)
                if (d[e] < 0.1)
                    sums[e] += v[e], ++counts[e];
        }
        Box mid;
        mid.x0 = counts[0] ? sums[0] / counts[0] : 0;
        mid.x1 = counts[1] ? sums[1] / counts[1] : 0;
        mid.y0 = counts[2] ? sums[2] / counts[2] : 0;
        mid.y1 = counts[3] ? sums[3] / counts[3] : 0;
        return mid;
    }
    std::string folder;
};

TEST_F(PrintScaleProgramTest, ThePrintBoxNamesThePrinterAndTheScaleTheFitPrintsAt)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    std::string printer, shown;
    bool fixedOffered = false, fieldsOpen = false, xDirection = false, intersections = false;
    AnswerDialog([&](platform::Dialog& d) {
        printer = d.GetDlgItemText(IdcPrintPrinter);
        fixedOffered = d.GetDlgItem(IdcPrintFixedScale)->IsWindowEnabled();
        intersections = d.GetDlgItem(IdcPrintIntersections)->IsWindowEnabled();
        Choose(d, IdcPrintFixedScale);
        fieldsOpen = d.GetDlgItem(IdcPrintScaleX)->IsWindowEnabled() &&
                     d.GetDlgItem(IdcPrintScaleY)->IsWindowEnabled();
        xDirection = d.GetDlgItem(IdcPrintXDirection)->IsWindowEnabled() &&
                     d.IsDlgButtonChecked(IdcPrintXDirection) == platform::BST_CHECKED;
        Choose(d, IdcPrintSinglePage);
        shown = d.GetDlgItemText(IdcPrintScaleX);
        EXPECT_FALSE(d.GetDlgItem(IdcPrintScaleX)->IsWindowEnabled());
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(laymortest::LaymorProgramTest::Choose({"File", "Print..."}));
    EXPECT_EQ(printer, "PDF on " + folder);
    EXPECT_TRUE(fixedOffered);
    EXPECT_TRUE(intersections);
    EXPECT_TRUE(fieldsOpen);
    EXPECT_TRUE(xDirection);
    ASSERT_FALSE(shown.empty());
    const double factor = std::stod(shown);
    EXPECT_GT(factor, 0.05);
    EXPECT_LT(factor, 1.0);
    // The piece on the page measures 40 cm times the scale shown.
    const std::string pdf = Printed();
    ASSERT_FALSE(pdf.empty());
    Box box;
    for (const PagePoint& p : PdfPoints(pdf, env.Path("")))
        box.Add(p.x * 2.54 / 72, p.y * 2.54 / 72);
    // Without boundary lines the piece is the widest thing drawn.
    EXPECT_NEAR(box.x1 - box.x0, 40 * factor, 40 * factor * 0.002);
    EXPECT_NEAR(box.y1 - box.y0, 30 * factor, 30 * factor * 0.002);
}

// A fixed scale that would tile the marker over more sheets than a print takes is refused,
// naming them, before any page is printed; the Print box stays for another scale.
TEST_F(PrintScaleProgramTest, AFixedScaleBeyondThePagesAPrintTakesIsRefused)
{
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    AnswerDialog([](platform::Dialog& d) {
        Choose(d, IdcPrintFixedScale, "60");
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("At a scale of 60 x 60 the print would take "),
                  std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("more than 10000"), std::string::npos);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(laymortest::LaymorProgramTest::Choose({"File", "Print..."}));
    EXPECT_EQ(Printed(), "");
}

TEST_F(PrintScaleProgramTest, AtFixedScaleOneAPieceTiledOverSixSheetsMeasuresTrue)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    AnswerDialog([](platform::Dialog& d) {
        Choose(d, IdcPrintFixedScale, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(laymortest::LaymorProgramTest::Choose({"File", "Print..."}));
    const std::string pdf = Printed();
    ASSERT_FALSE(pdf.empty());
    // 60 cm along three sheets of 21 cm, 50 cm across two of 29.7 cm.
    ASSERT_EQ(PdfPageCount(pdf, env.Path("")), 6);
    // Each sheet draws the piece where it lies on the marker, from the sheet's own corner.
    const double tw = 2480 * 2.54 / 300, th = 3508 * 2.54 / 300;
    std::vector<Box> sheets(6);
    for (const PagePoint& p : PdfPoints(pdf, env.Path("")))
        if (p.page < 6)
            sheets[p.page].Add((p.page % 3) * tw + p.x * 2.54 / 72, (p.page / 3) * th + p.y * 2.54 / 72);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(sheets[k].x1 - sheets[k].x0, 40, 0.04) << "sheet " << k + 1;
        EXPECT_NEAR(sheets[k].y1 - sheets[k].y0, 30, 0.03) << "sheet " << k + 1;
        EXPECT_NEAR(sheets[k].x0, 5, 0.02) << "sheet " << k + 1;
        EXPECT_NEAR(sheets[k].y0, 5, 0.02) << "sheet " << k + 1;
    }
    const Box pixels = PixelBox(pdf, 6);
    EXPECT_NEAR(pixels.x1 - pixels.x0, 40, 0.04);
    EXPECT_NEAR(pixels.y1 - pixels.y0, 30, 0.03);
}

// Print Continuous at fixed scale 1: the 45 cm the marker uses of its length are one page of
// the roll (to the next millimetre, and one more), its 50 cm width two of them; pdftoppm's
// pixels show the piece true on both together.
TEST_F(PrintScaleProgramTest, PrintContinuousPrintsTheMarkersLengthOnOnePage)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    bool offered = false;
    const std::string pdf = PrintThrough([&](platform::Dialog& d) {
        Choose(d, IdcPrintFixedScale, "1");
        offered = d.GetDlgItem(IdcPrintContinuous)->IsWindowEnabled();
        Tick(d, IdcPrintContinuous, true);
    });
    EXPECT_TRUE(offered);
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(PdfPageCount(pdf, env.Path("")), 2);
    const double th = 3508 * 2.54 / 300;
    for (int k = 1; k <= 2; ++k) {
        const platform::testing::PageSize size = platform::testing::PdfPageSize(pdf, k, env.Path(""));
        EXPECT_NEAR(size.width * 2.54 / 72, 45.15, 0.1) << "page " << k;
        EXPECT_NEAR(size.height * 2.54 / 72, 29.7, 0.05) << "page " << k;
    }
    // The dark pixels of both pages, the second page's below the first's.
    const int dpi = 100;
    Box box;
    for (int k = 0; k < 2; ++k) {
        const platform::testing::GreyPage page =
            platform::testing::RenderGrey(pdf, k + 1, dpi, env.Path("roll" + std::to_string(k)));
        ASSERT_FALSE(page.Empty());
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                if (page.Dark(x, y, 128))
                    box.Add((x + 0.5) * 2.54 / dpi, k * th + (page.height - y - 0.5) * 2.54 / dpi);
    }
    EXPECT_NEAR(box.x1 - box.x0, 40, 0.1);
    EXPECT_NEAR(box.y1 - box.y0, 30, 0.1);
    EXPECT_NEAR(box.x0, 5, 0.1);
}

// With the fabric shown and no marker defined, Marker prints a hardcopy of the board: one
// page, the board's picture stretched over it in black and white. A full-colour printer
// keeps only the white as white; one of two colours whitens the light colours first.
TEST_F(PrintScaleProgramTest, MarkerWithoutADefinedMarkerPrintsTheBoardAsItShows)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    const std::string path = Fixture(false);
    PrintToFolder();
    Start(path);
    ASSERT_EQ(Marker().Items.count, 0);
    MarkerPaint().FabricViewMode = FabricViewBackground;
    platform::Window& board = *ClassicLayer().BoardWindow;
    board.InvalidateRect(nullptr, true);
    const platform::Bitmap shown = GrabWidgetOf(board);
    ASSERT_FALSE(shown.IsNull());
    double black[2] = {0, 0};
    for (int colors : {-1, 2}) {
        SCOPED_TRACE(colors);
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Colors", colors);
        for (const auto& e : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(e.path());
        bool offered = false;
        const std::string pdf = PrintThrough([&](platform::Dialog& d) {
            offered = d.GetDlgItem(IdcPrintMarker)->IsWindowEnabled();
            Tick(d, IdcPrintPieces, false);
            Tick(d, IdcPrintMarker, true);
        });
        EXPECT_TRUE(offered);
        ASSERT_FALSE(pdf.empty());
        ASSERT_EQ(PdfPageCount(pdf, env.Path("")), 1);
        const platform::testing::GreyPage page = platform::testing::RenderGrey(pdf, 1, 30, env.Path("copy"));
        ASSERT_FALSE(page.Empty());
        // Each page pixel against the board pixel it stretches: black where that one is not
        // white (after whitening the light colours on the two-colour printer).
        long long differ = 0, dark = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const std::uint32_t px = shown.pixels[static_cast<std::size_t>(
                    (y * shown.height / page.height) * shown.width + x * shown.width / page.width)];
                bool white = true;
                for (int shift = 0; shift < 24; shift += 8) {
                    const unsigned c = (px >> shift) & 0xFFu;
                    white = white && (c == 255 || (colors == 2 && c >= 128));
                }
                dark += page.Dark(x, y, 128);
                differ += page.Dark(x, y, 128) == white;
            }
        const long long all = static_cast<long long>(page.width) * page.height;
        EXPECT_LT(differ, all / 50) << differ << " of " << all;
        black[colors == 2] = static_cast<double>(dark) / static_cast<double>(all);
    }
    EXPECT_GT(black[0], black[1]) << "the light colours print white on the two-colour printer";
    EXPECT_GT(black[0], 0.01);
}

TEST_F(PrintScaleProgramTest, CancelInTheAbortDialogStopsTheJobAfterItsPage)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    const std::string path = Fixture();
    PrintToFolder();
    Start(path);
    std::string field;
    int active = 0, sheets = 0;
    bool ownerDisabled = false;
    PrintJob().pageObserver = [&](int page) {
        ++sheets;
        active = PrintJob().PrintJobActive;
        platform::Dialog* abort = PrintJob().AbortDialogWindow;
        ASSERT_NE(abort, nullptr);
        field = abort->GetDlgItemText(2300);
        ownerDisabled = !ClassicLayer().BoardWindow->IsWindowEnabled();
        if (page == 2)
            abort->SendCommand(platform::IDCANCEL);
    };
    AnswerDialog([](platform::Dialog& d) {
        Choose(d, IdcPrintFixedScale, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(laymortest::LaymorProgramTest::Choose({"File", "Print..."}));
    PrintJob().pageObserver = nullptr;
    EXPECT_EQ(sheets, 2);
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_NE(field.find("rectangle.dsp"), std::string::npos) << field;
    EXPECT_LE(field.size(), 32u);
    EXPECT_EQ(PrintJob().PrintJobActive, 0);
    EXPECT_EQ(PrintJob().AbortDialogWindow, nullptr);
    EXPECT_TRUE(ClassicLayer().BoardWindow->IsWindowEnabled());
    const std::string pdf = Printed();
    ASSERT_FALSE(pdf.empty()) << "the pages done are printed";
    EXPECT_EQ(PdfPageCount(pdf, env.Path("")), 2);
}

TEST_F(PrintScaleProgramTest, WithPiecesAndNothingPlacedThePiecesPrint)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    const std::string path = Fixture(false);
    PrintToFolder();
    Start(path);
    ASSERT_EQ(Marker().Items.count, 0);
    ASSERT_EQ(Marker().Pieces.count, 1);
    bool marker = true, pieces = false, report = true, ok = false;
    AnswerDialog([&](platform::Dialog& d) {
        marker = d.IsDlgButtonChecked(IdcPrintMarker) == platform::BST_CHECKED;
        pieces = d.IsDlgButtonChecked(IdcPrintPieces) == platform::BST_CHECKED;
        report = d.GetDlgItem(IdcPrintReport)->IsWindowEnabled();
        ok = d.GetDlgItem(platform::IDOK)->IsWindowEnabled();
        Choose(d, IdcPrintFixedScale, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(laymortest::LaymorProgramTest::Choose({"File", "Print..."}));
    EXPECT_FALSE(marker);
    EXPECT_TRUE(pieces);
    EXPECT_FALSE(report);
    EXPECT_TRUE(ok);
    const std::string pdf = Printed();
    ASSERT_FALSE(pdf.empty());
    // The piece with a centimetre round it, 42 x 32 cm, at true scale: three sheets by two.
    EXPECT_EQ(PdfPageCount(pdf, env.Path("")), 6);
    // In cm from the first sheet's corner, the register marks where four sheets meet left out.
    const double tw = 2480 * 2.54 / 300, th = 3508 * 2.54 / 300;
    Box piece;
    for (const PagePoint& p : PdfPoints(pdf, env.Path(""))) {
        const double x = (p.page % 3) * tw + p.x * 2.54 / 72, y = (p.page / 3) * th + p.y * 2.54 / 72;
        if (std::hypot(x - tw, y - th) > 0.75 && std::hypot(x - 2 * tw, y - th) > 0.75)
            piece.Add(x, y);
    }
    EXPECT_NEAR(piece.x1 - piece.x0, 40, 0.04);
    EXPECT_NEAR(piece.y1 - piece.y0, 30, 0.03);
    EXPECT_NEAR(piece.x0, 1, 0.02) << "a centimetre from the sheet's edge";
    EXPECT_NEAR(piece.y0, 1, 0.02);
}

// Pixels of a page rendered in colour whose channels differ by more than 60.
int ColouredPixels(const std::string& pdf, const std::string& stem)
{
    if (platform::RunAndWait({"pdftoppm", "-r", "30", "-f", "1", "-l", "1", "-singlefile", pdf, stem}) != 0)
        return -1;
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
    int n = 0;
    for (std::size_t i = 0; i + 2 < px.size(); i += 3)
        n += std::max({px[i], px[i + 1], px[i + 2]}) - std::min({px[i], px[i + 1], px[i + 2]}) > 60 ? 1 : 0;
    return magic == "P6" && in ? n : -1;
}

TEST_F(PrintScaleProgramTest, ColourPrintsOnlyOnAPrinterOfMoreThanSevenColours)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    const std::string path = Fixture();
    PrintToFolder();
    // The size's colour a plain red: a new key's colour is drawn from the palette, greys too.
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "M", "255 0 0");
    Start(path);
    const struct {
        int colors;
        bool coloured;
    } printers[] = {{2, false}, {-1, true}, {256, true}};
    for (const auto& printer : printers) {
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Colors", printer.colors);
        for (const auto& e : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(e.path());
        AnswerDialog([](platform::Dialog& d) {
            // The program's section is named by its title.
            platform::WriteProfileInt(platform::kVelmoraIni,
                                      platform::LoadResString(10051).value_or("Laymor"), "PrintColor", 1);
            Choose(d, IdcPrintSinglePage);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(laymortest::LaymorProgramTest::Choose({"File", "Print..."}));
        const std::string pdf = Printed();
        ASSERT_FALSE(pdf.empty());
        const int coloured = ColouredPixels(pdf, env.Path("colour" + std::to_string(printer.colors)));
        ASSERT_GE(coloured, 0);
        EXPECT_EQ(coloured > 0, printer.coloured) << printer.colors << " colours: " << coloured;
    }
}

TEST_F(PrintScaleProgramTest, CheckIntersectionsAsksBeforePiecesOnEachOtherPrint)
{
    MarkerLayout layout = laymortest::ShirtLayout("overlap", 60, 50);
    layout.pieces = {{"Back", laymortest::Rect(0, 0, 20, 20), 1},
                     {"Front", laymortest::Rect(0, 0, 20, 20), 1}};
    layout.placements = {{0, 5, 5, 0, false}, {1, 15, 15, 0, false}};
    ASSERT_EQ(BuildMarkerFromLayout(layout), 1);
    const std::string path = env.Path("overlap.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    PrintToFolder();
    Start(path);
    for (const int answer : {int(platform::IDCANCEL), int(platform::IDOK)}) {
        AnswerDialog([](platform::Dialog& d) {
            Choose(d, IdcPrintSinglePage);
            Tick(d, IdcPrintIntersections, true);
            d.SendCommand(platform::IDOK);
            // Cancelled, the box stays open.
            if (d.IsWindow())
                d.SendCommand(platform::IDCANCEL);
        });
        AnswerMessageBox(answer);
        ASSERT_TRUE(laymortest::LaymorProgramTest::Choose({"File", "Print..."}));
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
                  "There are Pieces Intersections on the Marker.\nDo you want to Print Marker anyway ?");
        EXPECT_EQ(Printed().empty(), answer == platform::IDCANCEL);
    }
}

}  // namespace
