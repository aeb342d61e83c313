// File > Print as a person prints a style: the print dialog offers the printer of the
// settings (here a folder of PDF files) and the copies, the page is read back by pdftoppm
// at the page's own size: the view's visible world fills the page in the view's
// proportions; a printer that cannot take the page says so and leaves no file. Print
// Preview shows that page where the print puts it, and its Print button prints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/printdialog.h"
#include "platform/printpreview.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/SaveFaults.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using PrintScenarioTest = tailoratest::TailoraProgramTest;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    double Width() const { return right - left + 1; }
    double Height() const { return bottom - top + 1; }
};

std::string PrintedPdf(const std::string& folder)
{
    std::string pdf;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".pdf")
            pdf = e.path().string();
    return pdf;
}

TEST_F(PrintScenarioTest, ThePrintedPageIsTheViewsWorldAtThePagesSize)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm is not installed");
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Resolution", 300);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(main->QueryCommand(57607).enabled);

    // The construction lines off (they run on to every edge), and the dimensions (their
    // labels keep a size of their own on paper and on the screen, not the world's); then
    // what the view shows: the bounds of what is drawn on its white.
    ASSERT_TRUE(Choose({"View", "Construction Lines"}));
    ASSERT_TRUE(Choose({"View", "Dimensions"}));
    Pump();
    const platform::Bitmap view = GrabView();
    Box shown;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            if ((view.pixels[size_t(y) * size_t(view.width) + size_t(x)] & 0xFFFFFFu) != 0xFFFFFFu)
                shown.Add(x, y);
    ASSERT_GT(shown.right, 0);

    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(platform::PrintDialog::FolderEdit), folder);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    const std::string pdf = PrintedPdf(folder);
    ASSERT_FALSE(pdf.empty()) << "nothing printed";
    constexpr int kDpi = 72;
    const platform::testing::GreyPage page = platform::testing::RenderGrey(pdf, 1, kDpi, env.Path("page"));
    ASSERT_FALSE(page.Empty());
    // The A4 page at its size: 210 x 297 mm.
    EXPECT_NEAR(page.width, 210 / 25.4 * kDpi, 1.5);
    EXPECT_NEAR(page.height, 297 / 25.4 * kDpi, 1.5);
    Box printed;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.Dark(x, y, 250))
                printed.Add(x, y);
    ASSERT_GT(printed.right, 0) << "an empty page";
    // The view's world fills the page: the drawing takes the same share of the width as on
    // the screen (the page is taller than the view, so the width is what fits), and keeps
    // its proportions.
    EXPECT_NEAR(printed.Width() / page.width, shown.Width() / view.width, 0.03);
    EXPECT_NEAR(printed.Width() / printed.Height(), shown.Width() / shown.Height(), 0.05);
    // The view draws as before.
    EXPECT_EQ(ChangedPixels(GrabView(), view), 0);
}

TEST_F(PrintScenarioTest, APrinterThatCannotTakeThePageSaysSoAndLeavesNoFile)
{
    const std::string folder = env.Path("no such folder");
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    // Print Direct asks nothing: the printer of the settings takes the page or says why not.
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(main->OnCommand(57608, 0));
    Pump();
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
              "The style could not be printed.\nthe print folder " + folder + " does not exist");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// A print folder on a full disk: the print says which file could not be written and why,
// and leaves nothing in the folder.
TEST_F(PrintScenarioTest, APrintOnAFullDiskSaysWhyAndLeavesNoFile)
{
    const std::string folder = env.Path("prints");
    std::filesystem::create_directory(folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    AnswerMessageBox(platform::IDOK);
    {
        const platform::testing::FileSizeLimit full(300);
        ASSERT_TRUE(main->OnCommand(57608, 0));
        Pump();
    }
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(told.rfind("The style could not be printed.\nthe file " + folder + "/print-", 0), 0u) << told;
    EXPECT_NE(told.find("the file would be larger than the file-size limit"), std::string::npos) << told;
    EXPECT_TRUE(platform::testing::FolderEntries(folder).empty())
        << ::testing::PrintToString(platform::testing::FolderEntries(folder));
}

// The bounds of what is drawn in an area of a grabbed picture (not the white paper), as
// shares of the area's width and height.
struct Shares {
    double left = 0, top = 0, right = 0, bottom = 0;
};

Shares DrawnShares(const platform::Bitmap& b, const platform::Rect& area)
{
    Box box;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 250)
                box.Add(x - area.left, y - area.top);
        }
    const double w = area.Width(), h = area.Height();
    return {box.left / w, box.top / h, (box.right + 1) / w, (box.bottom + 1) / h};
}

Shares DrawnShares(const platform::testing::GreyPage& page)
{
    Box box;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.Dark(x, y, 250))
                box.Add(x, y);
    const double w = page.width, h = page.height;
    return {box.left / w, box.top / h, (box.right + 1) / w, (box.bottom + 1) / h};
}

// A folder of PDF files as the printer of the settings, the sample open, its construction
// lines off (they run on to every edge of the page).
class PrintPreviewScenarioTest : public PrintScenarioTest {
protected:
    void StartWithFolderPrinter()
    {
        folder = env.Path("printed");
        std::filesystem::create_directories(folder);
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
        platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Resolution", 300);
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        ASSERT_TRUE(Choose({"View", "Construction Lines"}));
        Pump();
    }
    int PdfCount() const
    {
        int n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            n += e.path().extension() == ".pdf";
        return n;
    }
    std::string folder;
};

TEST_F(PrintPreviewScenarioTest, ThePreviewShowsThePageWherePrintPutsItAndItsPrintButtonPrintsIt)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm is not installed");
    StartWithFolderPrinter();
    ASSERT_TRUE(main->QueryCommand(57609).enabled);
    const platform::Bitmap view = GrabView();

    Shares previewed;
    bool shown = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto* preview = dynamic_cast<platform::PrintPreviewWindow*>(&d);
        ASSERT_NE(preview, nullptr);
        // One page: no next, previous or second page; zoom in and back out.
        EXPECT_EQ(d.GetDlgItemText(platform::PrintPreviewWindow::IdPageText), "Page 1");
        for (int id : {platform::PrintPreviewWindow::IdNext, platform::PrintPreviewWindow::IdPrev,
                       platform::PrintPreviewWindow::IdNumPages, platform::PrintPreviewWindow::IdZoomOut})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        d.SendCommand(platform::PrintPreviewWindow::IdNext);
        EXPECT_EQ(preview->Preview().CurrentPage(), 1);
        const platform::Rect page = preview->PageRect(0);
        const platform::Bitmap fitted = GrabWidgetOf(*preview->PagesWindow());
        previewed = DrawnShares(fitted, page);
        ShotOf(d, "print-preview");
        // The paper's proportions: A4.
        EXPECT_NEAR(page.Height() / double(page.Width()), 297.0 / 210.0, 0.01);
        d.SendCommand(platform::PrintPreviewWindow::IdZoomIn);
        EXPECT_TRUE(d.GetDlgItem(platform::PrintPreviewWindow::IdZoomOut)->IsWindowEnabled());
        EXPECT_EQ(preview->PageRect(0).Width(), 2 * page.Width());
        ShotOf(d, "print-preview-zoomed");
        d.SendCommand(platform::PrintPreviewWindow::IdZoomOut);
        EXPECT_EQ(ChangedPixels(GrabWidgetOf(*preview->PagesWindow()), fitted), 0);
        shown = true;
        d.SendCommand(platform::PrintPreviewWindow::IdPrint);
    });
    // Print from the preview runs Print: the print dialog, answered.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ASSERT_TRUE(Choose({"File", "Print Preview"}));
    ASSERT_TRUE(shown);

    const std::string pdf = PrintedPdf(folder);
    ASSERT_FALSE(pdf.empty()) << "nothing printed";
    constexpr int kDpi = 72;
    const platform::testing::GreyPage paper = platform::testing::RenderGrey(pdf, 1, kDpi, env.Path("page"));
    ASSERT_FALSE(paper.Empty());
    EXPECT_NEAR(paper.width, 210 / 25.4 * kDpi, 1.5);
    EXPECT_NEAR(paper.height, 297 / 25.4 * kDpi, 1.5);
    // The skirt where the preview showed it: the same shares of the page, within a pixel or
    // two of the smaller picture.
    const Shares printed = DrawnShares(paper);
    ASSERT_GT(printed.right, printed.left) << "an empty page";
    EXPECT_NEAR(printed.left, previewed.left, 0.012);
    EXPECT_NEAR(printed.right, previewed.right, 0.012);
    EXPECT_NEAR(printed.top, previewed.top, 0.012);
    EXPECT_NEAR(printed.bottom, previewed.bottom, 0.012);
    // The view draws as before.
    EXPECT_EQ(ChangedPixels(GrabView(), view), 0);
}

TEST_F(PrintPreviewScenarioTest, ClosingThePreviewOrCancellingThePrintDialogPrintsNothing)
{
    StartWithFolderPrinter();
    const platform::Bitmap view = GrabView();
    const struct {
        const char* how;
        std::vector<std::string> menu;
        int previewButton;  // 0: no preview
    } cases[] = {
        {"Print, Cancel", {"File", "Print..."}, 0},
        {"Print Preview, Print, Cancel", {"File", "Print Preview"}, platform::PrintPreviewWindow::IdPrint},
        {"Print Preview, Close", {"File", "Print Preview"}, platform::PrintPreviewWindow::IdClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.previewButton != 0) {
            const int button = c.previewButton;
            AnswerDialog([button](platform::Dialog& d) { d.SendCommand(button); });
        }
        if (c.previewButton != platform::PrintPreviewWindow::IdClose)
            AnswerDialog([](platform::Dialog& d) {
                EXPECT_NE(dynamic_cast<platform::PrintDialog*>(&d), nullptr);
                d.SendCommand(platform::IDCANCEL);
            });
        ASSERT_TRUE(Choose(c.menu));
        EXPECT_EQ(PdfCount(), 0);
        EXPECT_EQ(ChangedPixels(GrabView(), view), 0);
    }
}

TEST_F(PrintPreviewScenarioTest, ThePrintDialogsCopiesAreThePagesOfTheFileAndPrintDirectAsksNothing)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm is not installed");
    StartWithFolderPrinter();
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(platform::PrintDialog::CopiesEdit, "2");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    const std::string copies = PrintedPdf(folder);
    ASSERT_FALSE(copies.empty());
    const platform::testing::GreyPage first = platform::testing::RenderGrey(copies, 1, 36, env.Path("first"));
    const platform::testing::GreyPage second =
        platform::testing::RenderGrey(copies, 2, 36, env.Path("second"));
    ASSERT_FALSE(second.Empty()) << "a second copy";
    EXPECT_EQ(platform::testing::ComparePages(first, second, 8).pixels, 0);
    EXPECT_TRUE(platform::testing::RenderGrey(copies, 3, 36, env.Path("third")).Empty());

    // Print Direct: no dialog (one would be cancelled and fail the test), one more file of one page.
    ASSERT_TRUE(main->OnCommand(57608, 0));
    Pump();
    EXPECT_EQ(PdfCount(), 2);
}

TEST_F(PrintPreviewScenarioTest, AStyleWithoutPiecesCannotBePrintedOrPreviewed)
{
    StartWithFolderPrinter();
    for (int id : {57607, 57608, 57609})
        EXPECT_TRUE(main->QueryCommand(id).enabled) << id;
    ASSERT_TRUE(Choose({"File", "New"}));
    for (int id : {57607, 57608, 57609})
        EXPECT_FALSE(main->QueryCommand(id).enabled) << id;
    // The menu item greyed: choosing it does nothing.
    EXPECT_FALSE(Choose({"File", "Print Preview"}));
    EXPECT_EQ(PdfCount(), 0);
}

}  // namespace
