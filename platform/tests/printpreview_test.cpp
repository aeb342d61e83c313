// Print preview: the pages a print makes, shown through the print's own page drawing; the
// preview bar's limits, the page pictures at the paper's scale, the window and its bar on
// Qt off-screen, and the print dialog's choice of printer and copies.
#include "platform/printpreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/printdialog.h"
#include "platform/profile.h"
#include "platform/testing/LabelFit.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/TestEnv.h"

namespace {

using platform::Bitmap;
using platform::PrintPreview;
using platform::PrintPreviewWindow;

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

// The bounds of the dark pixels of a picture, within an area of it.
InkBox InkBoxOf(const Bitmap& b, platform::Rect area)
{
    InkBox box;
    for (int y = std::max(0, area.top); y < std::min(b.height, area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(b.width, area.right); ++x) {
            const uint32_t p = b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 150) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

platform::PrinterDevice PreviewA4()
{
    platform::PrinterDevice p;
    p.folder = "/nowhere";
    return p;
}

int PreviewMm(double mm, double dpi) { return int(std::lround(mm / 25.4 * dpi)); }

// Pages with a black square of 50 mm, 20 mm in from the left and 30 mm from the top, plus
// 10 mm lower for each page after the first: where it lies tells the page and its scale.
struct SquarePages {
    std::vector<int> drawn;  // page numbers, in the order they were drawn
    std::vector<double> dpis;
    bool fail = false;
    platform::PrintPages Pages(int count)
    {
        platform::PrintPages pages;
        pages.title = "Squares";
        pages.count = count;
        pages.draw = [this](platform::DC& dc, const platform::PrintedPage& page) {
            drawn.push_back(page.number);
            dpis.push_back(page.dpi);
            const double top = 30 + 10 * (page.number - 1);
            dc.FillRect({PreviewMm(20, page.dpi), PreviewMm(top, page.dpi), PreviewMm(70, page.dpi),
                         PreviewMm(top + 50, page.dpi)},
                        platform::RGB(0, 0, 0));
            return !fail;
        };
        return pages;
    }
};

TEST(PrintPreviewStateTest, TheBarOffersWhatThePagesAllow)
{
    struct Case {
        int pages;
        const char* steps;  // n next, p prev, t two pages / one page, i zoom in, o zoom out
        int current, shown, refused;
        bool next, prev, two, zoomIn, zoomOut;
    } cases[] = {
        {1, "", 1, 1, 0, false, false, false, true, false},
        {1, "npto", 1, 1, 4, false, false, false, true, false},
        {3, "nn", 3, 1, 0, false, true, true, true, false},
        {3, "nnnp", 2, 1, 1, true, true, true, true, false},
        {3, "t", 1, 2, 0, true, false, true, true, false},
        {3, "tn", 2, 2, 0, false, true, true, true, false},
        // Two pages from the last page begin one page earlier.
        {3, "nnt", 2, 2, 0, false, true, true, true, false},
        // Zoomed in: one page, two pages not offered; zoomed out again from the last page.
        {4, "ti", 1, 1, 0, true, false, false, true, true},
        {3, "tnino", 2, 2, 0, false, true, true, true, false},
        {2, "iiio", 1, 1, 1, true, false, false, true, true},
        {2, "pp", 1, 1, 2, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, steps \"" + c.steps + "\"");
        SquarePages squares;
        PrintPreview preview(PreviewA4(), squares.Pages(c.pages));
        int refused = 0;
        for (const char* s = c.steps; *s; ++s) {
            const bool done = *s == 'n'   ? preview.Next()
                              : *s == 'p' ? preview.Prev()
                              : *s == 't' ? preview.ToggleTwoPages()
                              : *s == 'i' ? preview.ZoomIn()
                                          : preview.ZoomOut();
            refused += done ? 0 : 1;
        }
        EXPECT_EQ(preview.CurrentPage(), c.current);
        EXPECT_EQ(preview.PagesShown(), c.shown);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(preview.CanNext(), c.next);
        EXPECT_EQ(preview.CanPrev(), c.prev);
        EXPECT_EQ(preview.CanToggleTwoPages(), c.two);
        EXPECT_EQ(preview.CanZoomIn(), c.zoomIn);
        EXPECT_EQ(preview.CanZoomOut(), c.zoomOut);
        EXPECT_TRUE(squares.drawn.empty()) << "no page is drawn until it is shown";
    }
}

class PrintPreviewScreenTest : public ::testing::Test, protected platform::testing::ScreenDriver {
protected:
    void SetUp() override { SetUpScreen(); }
    void TearDown() override
    {
        CheckScreenAnswers();
        TearDownScreen();
    }
    platform::testing::TestEnv env{"velmora-printpreview"};
};

TEST_F(PrintPreviewScreenTest, APagePictureIsThePrintedPageAtThePicturesScale)
{
    SquarePages squares;
    PrintPreview preview(PreviewA4(), squares.Pages(2));
    // A4 at 300 pixels per inch is 2480 pixels wide: a picture 496 wide is a fifth of it.
    const platform::Size size{496, 702};
    for (int number : {1, 2}) {
        SCOPED_TRACE("page " + std::to_string(number));
        const Bitmap* picture = preview.PagePicture(number, size);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width, size.cx);
        ASSERT_EQ(picture->height, size.cy);
        // Drawn as on paper: the printer's page and resolution.
        EXPECT_EQ(squares.dpis.back(), 300.0);
        const double dpi = 300.0 / 5;
        const InkBox box = InkBoxOf(*picture, {0, 0, size.cx, size.cy});
        ASSERT_FALSE(box.Empty());
        // The square of 50 mm where the page puts it, its millimetres at the page's scale.
        const double top = 30 + 10 * (number - 1);
        EXPECT_NEAR(box.left, 20 / 25.4 * dpi, 1.5);
        EXPECT_NEAR(box.right + 1, 70 / 25.4 * dpi, 1.5);
        EXPECT_NEAR(box.top, top / 25.4 * dpi, 1.5);
        EXPECT_NEAR(box.bottom + 1, (top + 50) / 25.4 * dpi, 1.5);
        // The rest is white paper.
        EXPECT_EQ(picture->pixels[0] & 0xFFFFFFu, 0xFFFFFFu);
    }
    // Kept: asked again, nothing is drawn again.
    preview.PagePicture(1, size);
    EXPECT_EQ(squares.drawn, (std::vector<int>{1, 2}));
    // No such page; a page that could not be drawn.
    EXPECT_EQ(preview.PagePicture(0, size), nullptr);
    EXPECT_EQ(preview.PagePicture(3, size), nullptr);
    SquarePages failing;
    failing.fail = true;
    PrintPreview broken(PreviewA4(), failing.Pages(1));
    EXPECT_EQ(broken.PagePicture(1, size), nullptr);
}

// What a page draws at printer sizes keeps its share of the page in the picture: a text
// 80 printer pixels high comes out a fifth as high at a fifth of the page, and a line one
// printer pixel wide stays one picture pixel wide instead of vanishing.
TEST_F(PrintPreviewScreenTest, PrinterSizedTextsAndHairlinesKeepTheirShareOfThePage)
{
    platform::PrintPages pages;
    pages.count = 1;
    pages.draw = [](platform::DC& dc, const platform::PrintedPage&) {
        platform::Font font;
        font.height = -80;
        dc.SelectFont(font);
        dc.SetTextColor(platform::RGB(0, 0, 0));
        dc.TextOut({500, 500}, "HHHH");
        dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)});
        dc.Line({100, 2000}, {2300, 2000});
        return true;
    };
    PrintPreview preview(PreviewA4(), pages);
    const Bitmap* picture = preview.PagePicture(1, {496, 702});
    ASSERT_NE(picture, nullptr);
    const InkBox text = InkBoxOf(*picture, {0, 0, 496, 300});
    ASSERT_FALSE(text.Empty());
    EXPECT_NEAR(text.left, 100, 2);
    EXPECT_NEAR(text.top, 100, 6);
    EXPECT_LE(text.bottom - text.top + 1, 80 / 5 + 2) << "the text at the page's scale";
    const InkBox line = InkBoxOf(*picture, {0, 350, 496, 450});
    ASSERT_FALSE(line.Empty()) << "the hairline is drawn";
    EXPECT_EQ(line.top, line.bottom);
    EXPECT_NEAR(line.top, 400, 1);
    EXPECT_NEAR(line.left, 20, 1);
    EXPECT_NEAR(line.right + 1, 460, 1);
}

TEST_F(PrintPreviewScreenTest, TheWindowShowsThePagesAndItsBarFollowsThem)
{
    SquarePages squares;
    // What each press leaves: the page text, the two-page button's text and which buttons
    // are enabled (next, prev, two pages, zoom in, zoom out).
    struct Step {
        int press;
        const char* pageText;
        const char* twoText;
        bool next, prev, two, zoomIn, zoomOut;
    } steps[] = {
        {0, "Page 1", "Two Page", true, false, true, true, false},
        {PrintPreviewWindow::IdNext, "Page 2", "Two Page", true, true, true, true, false},
        {PrintPreviewWindow::IdNext, "Page 3", "Two Page", false, true, true, true, false},
        {PrintPreviewWindow::IdNumPages, "Pages 2-3", "One Page", false, true, true, true, false},
        {PrintPreviewWindow::IdPrev, "Pages 1-2", "One Page", true, false, true, true, false},
        {PrintPreviewWindow::IdZoomIn, "Page 1", "One Page", true, false, false, true, true},
        {PrintPreviewWindow::IdZoomOut, "Pages 1-2", "One Page", true, false, true, true, false},
        {PrintPreviewWindow::IdNumPages, "Page 1", "Two Page", true, false, true, true, false},
    };
    bool answered = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto* window = dynamic_cast<PrintPreviewWindow*>(&d);
        ASSERT_NE(window, nullptr);
        for (const std::string& cut : platform::testing::CutLabelsOf(d))
            ADD_FAILURE() << cut;
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string("after ") + std::to_string(s.press) + ": " + s.pageText);
            if (s.press != 0)
                d.SendCommand(s.press);
            EXPECT_EQ(d.GetDlgItemText(PrintPreviewWindow::IdPageText), s.pageText);
            EXPECT_EQ(d.GetDlgItemText(PrintPreviewWindow::IdNumPages), s.twoText);
            const struct {
                int id;
                bool on;
            } enabled[] = {{PrintPreviewWindow::IdNext, s.next},
                           {PrintPreviewWindow::IdPrev, s.prev},
                           {PrintPreviewWindow::IdNumPages, s.two},
                           {PrintPreviewWindow::IdZoomIn, s.zoomIn},
                           {PrintPreviewWindow::IdZoomOut, s.zoomOut}};
            for (const auto& e : enabled)
                EXPECT_EQ(d.GetDlgItem(e.id)->IsWindowEnabled(), e.on) << "button " << e.id;
        }
        platform::Window* pages = window->PagesWindow();
        ASSERT_NE(pages, nullptr);
        // Zoomed in, the page is taller than the window: it scrolls, and zoomed out it fits again.
        EXPECT_EQ(pages->GetScrollBar(true).maxPos, 0);
        d.SendCommand(PrintPreviewWindow::IdZoomIn);
        const int overhang = pages->GetScrollBar(true).maxPos;
        EXPECT_GT(overhang, 0);
        pages->OnScroll(true, platform::SB_PAGEDOWN, 0);
        EXPECT_EQ(pages->GetScrollBar(true).pos, std::min(overhang, pages->GetClientRect().Height()));
        pages->OnScroll(true, platform::SB_BOTTOM, 0);
        EXPECT_EQ(pages->GetScrollBar(true).pos, overhang);
        d.SendCommand(PrintPreviewWindow::IdZoomOut);
        EXPECT_EQ(pages->GetScrollBar(true).maxPos, 0);
        EXPECT_EQ(pages->GetScrollBar(true).pos, 0);
        // The page shown is the printed page where the window puts it: its square at the
        // page's scale inside the page's rectangle, on the grey ground.
        d.SendCommand(PrintPreviewWindow::IdNext);
        const Bitmap shown = GrabWidgetOf(*pages);
        const platform::Rect page = window->PageRect(0);
        ASSERT_GT(page.Width(), 100);
        const double dpi = 300.0 * page.Width() / 2480.0;
        const InkBox box = InkBoxOf(shown, page);
        ASSERT_FALSE(box.Empty());
        EXPECT_NEAR(box.left - page.left, 20 / 25.4 * dpi, 2);
        EXPECT_NEAR(box.right + 1 - page.left, 70 / 25.4 * dpi, 2);
        EXPECT_NEAR(box.top - page.top, 40 / 25.4 * dpi, 2) << "page 2's square";
        EXPECT_NEAR(page.Height() / double(page.Width()), 297.0 / 210.0, 0.01);
        const uint32_t ground = shown.pixels[2];
        EXPECT_EQ(ground & 0xFFFFFFu, PrintPreviewWindow::kGroundColor & 0xFFFFFFu);
        const uint32_t paper =
            shown.pixels[size_t(page.top + 3) * size_t(shown.width) + size_t(page.left + 3)];
        EXPECT_EQ(paper & 0xFFFFFFu, 0xFFFFFFu);
        answered = true;
        d.SendCommand(PrintPreviewWindow::IdClose);
    });
    EXPECT_EQ(platform::RunPrintPreview(nullptr, PreviewA4(), squares.Pages(3)),
              PrintPreviewWindow::EndClosed);
    EXPECT_TRUE(answered);
}

TEST_F(PrintPreviewScreenTest, ThePreviewEndsAsItsButtonsSay)
{
    const struct {
        int press, end;
    } cases[] = {{PrintPreviewWindow::IdPrint, PrintPreviewWindow::EndPrint},
                 {PrintPreviewWindow::IdClose, PrintPreviewWindow::EndClosed},
                 {platform::IDCANCEL, PrintPreviewWindow::EndClosed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        SquarePages squares;
        AnswerDialog([&](platform::Dialog& d) { d.SendCommand(c.press); });
        EXPECT_EQ(platform::RunPrintPreview(nullptr, PreviewA4(), squares.Pages(1)), c.end);
    }
}

TEST_F(PrintPreviewScreenTest, ThePrintDialogChoosesThePrinterAndTheCopiesOfOnePrint)
{
    const std::string folder = env.Path("pdf");
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(env.Path("other"));
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "PaperWidth", 297);
    const struct {
        const char* folder;  // null: as the dialog shows it
        const char* copies;
        bool chosen;
        const char* warning;  // the message a refused OK shows (then Cancel)
    } cases[] = {
        {nullptr, "3", true, nullptr},
        {"other", "1", true, nullptr},
        {nullptr, "0", false, "The number of copies must lie between 1 and 999."},
        {nullptr, "two", false, "The number of copies must lie between 1 and 999."},
        {"missing", "1", false, "does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder ? c.folder : "-") + " " + c.copies);
        std::string shownFolder, shownCopies;
        AnswerDialog([&](platform::Dialog& d) {
            for (const std::string& cut : platform::testing::CutLabelsOf(d))
                ADD_FAILURE() << cut;
            shownFolder = d.GetDlgItemText(platform::PrintDialog::FolderEdit);
            shownCopies = d.GetDlgItemText(platform::PrintDialog::CopiesEdit);
            if (c.folder)
                d.SetDlgItemText(platform::PrintDialog::FolderEdit, env.Path(c.folder));
            d.SetDlgItemText(platform::PrintDialog::CopiesEdit, c.copies);
            if (c.warning)
                AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            if (c.warning) {
                EXPECT_FALSE(d.ModalEnded()) << "a refused OK keeps the dialog";
                EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.warning), std::string::npos)
                    << platform::qt::AnsweredMessageBoxText();
                d.SendCommand(platform::IDCANCEL);
            }
        });
        const std::optional<platform::PrinterDevice> p = platform::ChoosePrinter(nullptr);
        EXPECT_EQ(shownFolder, folder);
        EXPECT_EQ(shownCopies, "1");
        ASSERT_EQ(p.has_value(), c.chosen);
        if (p) {
            EXPECT_EQ(p->folder, c.folder ? env.Path(c.folder) : folder);
            EXPECT_EQ(p->copies, std::atoi(c.copies));
            EXPECT_EQ(p->widthMm, 297) << "the paper of the default printer";
        }
    }
    // The choice was for one print: the default printer is as it was.
    EXPECT_EQ(platform::DefaultPrinter()->folder, folder);
}

}  // namespace
