// A pattern maker prints the pattern as a person does: File > Printer setup sends the
// documents to a folder on A4 paper, File > Print at scale 1 tiles a 30 by 10 cm piece on
// two pages framed by ruler strips, and a second print is cancelled from the abort dialog
// after its first page; the piece report goes into a text file and on paper from the
// piece's properties; the piece table tiles the piece's cell; with the drawing grid set in
// Settings > Grid and View > Display > Filled with fabric the pattern prints each page as
// a document of its own, the fabric inside the piece only and the grid's dots beside it. Judged by the PDF files written: their pages, the ruler labels
// in them, the length of the piece's 10 cm edge on paper and where the fabric lies.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "patrona/dialogs/BasicShapeDlgs.h"
#include "patrona/dialogs/PieceDlg.h"
#include "patrona/dialogs/PrintSetupDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "misc/Material.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/image.h"
#include "patrona/testing/PrintedPages.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/process.h"
#include "platform/testing/FakeSpooler.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/TestEnv.h"

namespace {

class ProgramScenarioPrint : public ProgramScreenTest {
protected:
    // The output of a poppler tool run on a file.
    std::string Run(const std::vector<std::string>& argv, const std::string& out)
    {
        std::vector<std::string> a = argv;
        if (platform::RunAndWait(a) != 0)
            return {};
        std::ifstream in(out, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Pages(const std::string& pdf)
    {
        const std::string info = env.Path("info.txt");
        const std::string text = Run({"sh", "-c", "pdfinfo '" + pdf + "' > '" + info + "'"}, info);
        const size_t at = text.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6);
    }
    std::string Text(const std::string& pdf, int page)
    {
        const std::string out = env.Path("page.txt");
        return Run({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf, out}, out);
    }
    // The longest vertical run of dark pixels right of the ruler margin, in pixels of a
    // page rendered at 254 pixels per inch (10 pixels per millimetre).
    int LongestVerticalRun(const std::string& pdf, int page, int fromX)
    {
        const std::string stem = env.Path("page");
        if (platform::RunAndWait({"pdftoppm", "-gray", "-r", "254", "-f", std::to_string(page), "-l",
                                  std::to_string(page), "-singlefile", pdf, stem}) != 0)
            return -1;
        std::ifstream in(stem + ".pgm", std::ios::binary);
        std::string magic;
        int w = 0, h = 0, max = 0;
        in >> magic >> w >> h >> max;
        in.get();
        std::vector<unsigned char> px(size_t(w) * h);
        in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
        if (magic != "P5" || !in)
            return -1;
        int best = 0;
        for (int x = fromX; x < w; ++x) {
            int run = 0;
            for (int y = 0; y < h; ++y) {
                run = px[size_t(y) * w + x] < 160 ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    }
    // The box of the red pixels of a page rendered in colour at 254 pixels per inch,
    // and whether every pixel a little outside it is white or grey ink of the outline.
    struct RedBox {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        long count = 0;
        bool clearAround = true;
    };
    RedBox FindRed(const std::string& pdf, int page)
    {
        RedBox box;
        int w = 0;
        const std::vector<unsigned char> px = ColourPage(pdf, page, w);
        if (px.empty())
            return box;
        const int h = int(px.size() / 3 / size_t(w));
        const auto red = [&](int x, int y) {
            const unsigned char* p = &px[(size_t(y) * w + x) * 3];
            return p[0] > 200 && p[1] < 80 && p[2] < 80;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (red(x, y)) {
                    box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                    ++box.count;
                }
        // Four pixels outside the box all round: no fabric there.
        for (int x = std::max(0, box.left - 4); x <= std::min(w - 1, box.right + 4); ++x)
            for (int y : {box.top - 4, box.bottom + 4})
                if (y >= 0 && y < h && red(x, y))
                    box.clearAround = false;
        for (int y = std::max(0, box.top - 4); y <= std::min(h - 1, box.bottom + 4); ++y)
            for (int x : {box.left - 4, box.right + 4})
                if (x >= 0 && x < w && red(x, y))
                    box.clearAround = false;
        return box;
    }
    // The colour page as rows of RGB, and its width; empty when it cannot be rendered.
    std::vector<unsigned char> ColourPage(const std::string& pdf, int page, int& w)
    {
        const std::string stem = env.Path("colour");
        w = 0;
        if (platform::RunAndWait({"pdftoppm", "-r", "254", "-f", std::to_string(page), "-l",
                                  std::to_string(page), "-singlefile", pdf, stem}) != 0)
            return {};
        std::ifstream in(stem + ".ppm", std::ios::binary);
        std::string magic;
        int h = 0, max = 0;
        in >> magic >> w >> h >> max;
        in.get();
        std::vector<unsigned char> px(size_t(w) * h * 3);
        in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
        return magic == "P6" && in ? px : std::vector<unsigned char>{};
    }
    std::string Folder() const { return env.Path("printed"); }
    // The design's fabric a red picture repeating every 5 cm, and the board filled with it.
    void FillWithRedFabric()
    {
        platform::Bitmap fabric;
        fabric.width = fabric.height = 4;
        fabric.pixels.assign(16, 0xFFFF0000u);
        const std::string picture = env.Path("fabric.png");
        ASSERT_TRUE(platform::SaveImageFile(fabric, picture));
        CMaterialBlock& material = Design().Materials[0];
        material.m_pictureFile = picture;
        material.SetPicture(OpenMaterialPicture(picture));
        material.m_sizeX = material.m_sizeY = 5.0;
        ASSERT_TRUE(Choose({"View", "Display", "Filled with fabric"}));
    }
    // File > Printer setup: A4 at the resolution, to the folder or else to the queue.
    void SetUpPrinter(const std::string& folder, const std::string& queue, const std::string& resolution)
    {
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CPrinterDlg::FolderEdit, folder);
            d.SetDlgItemText(CPrinterDlg::QueueEdit, queue);
            d.SetDlgItemText(CPrinterDlg::PaperWidthEdit, "210");
            d.SetDlgItemText(CPrinterDlg::PaperHeightEdit, "297");
            d.SetDlgItemText(CPrinterDlg::ResolutionEdit, resolution);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "Printer setup..."}));
    }
    std::string Printed(int n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "print-%04d.pdf", n);
        return (std::filesystem::path(Folder()) / name).string();
    }
    // File New: a rectangle of 30 by 10 cm, wider than an A4 page, on the board.
    void NewWideRectangle()
    {
        AnswerDialog([](platform::Dialog& d) {
            d.SetDlgItemText(CRectangleDlg::WidthEdit, FormatLength(30));
            d.SetDlgItemText(CRectangleDlg::HeightEdit, FormatLength(10));
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "New..."}));
        ClickCell(0);
        ASSERT_NE(GetCurrentPiece(), nullptr);
    }
    // A print of two documents whose second is not printed: the folder printer's folder goes
    // once page 1 lies in it, or the spooler (FakeSpooler) takes page 1 and refuses page 2.
    struct SecondPageLost {
        const char* printer;
        const char* why;
        std::string firstPage;
        bool Folder() const { return std::string(printer) == "folder"; }
    };
    std::vector<SecondPageLost> SecondPageLosses(const std::string& taken) const
    {
        return {{"folder", "page 2 could not be started", env.Path("moved") + "/print-0001.pdf"},
                {"queue", "the printer did not take page 2", taken + "/one.pdf"}};
    }
    // Printer setup for the case; while it lives, the folder goes at the question whether to
    // print the next page, once page 1 is in it. Counts the questions.
    class LosingSecondPage {
    public:
        LosingSecondPage(ProgramScenarioPrint& test, const SecondPageLost& c, const std::string& resolution)
            : m_asks(ModelHooks().AppMessageBox)
        {
            const std::string folder = test.Folder(), moved = test.env.Path("moved");
            test.SetUpPrinter(c.Folder() ? folder : "", c.Folder() ? "" : "studio", resolution);
            ModelHooks().AppMessageBox = [this, folder, moved, c](const std::string& text, int flags) {
                ++questions;
                if (c.Folder() && std::filesystem::exists(folder + "/print-0001.pdf"))
                    std::filesystem::rename(folder, moved);
                return m_asks(text, flags);
            };
            AnswerMessageBox(platform::IDOK);  // Print the next page?
            AnswerMessageBox(platform::IDOK);
        }
        ~LosingSecondPage() { ModelHooks().AppMessageBox = m_asks; }
        int questions = 0;

    private:
        std::remove_reference_t<decltype(ModelHooks().AppMessageBox)> m_asks;
    };
    // What the program said of a print whose page 2 was lost, and page 1 as printed.
    void ExpectSecondPageLost(const SecondPageLost& c)
    {
        const std::string told = platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(told.find("Page 1 of 2 was printed, page 2 was not"), std::string::npos) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
        EXPECT_EQ(Pages(c.firstPage), 1) << "page 1 went to the printer";
    }
    // File > Print at scale 1.
    bool PrintAtScaleOne()
    {
        AnswerDialog([](platform::Dialog& d) {
            d.SendCommand(CPrintSetupDlg::ScaleRadio);
            d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, "1.000");
            d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
            EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesAcrossText), "2");
            EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesDownText), "1");
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
        });
        return Choose({"File", "Print..."});
    }
};

// Before any printer is set up, File > Print opens with no page to fit the pattern to: Print
// says that no printer is set up (it asked for a scale above 0, which no scale given would
// have helped), and the Printer... button sets one up, after which the fitted pattern prints.
TEST_F(ProgramScenarioPrint, WithoutAPrinterPrintSaysSoAndThePrinterButtonSetsOneUp)
{
    std::filesystem::create_directories(Folder());
    Start("");
    NewWideRectangle();
    ASSERT_FALSE(HasFatalFailure());

    std::string said;
    AnswerDialog([this, &said](platform::Dialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(CPrintSetupDlg::FitRadio));
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        said = platform::qt::AnsweredMessageBoxText();
        EXPECT_FALSE(d.ModalEnded()) << "nothing to print on yet";
        AnswerDialog([this](platform::Dialog& printer) {
            printer.SetDlgItemText(CPrinterDlg::FolderEdit, Folder());
            printer.SetDlgItemText(CPrinterDlg::PaperWidthEdit, "210");
            printer.SetDlgItemText(CPrinterDlg::PaperHeightEdit, "297");
            printer.SetDlgItemText(CPrinterDlg::ResolutionEdit, "300");
            printer.SendCommand(platform::IDOK);
        });
        d.SendCommand(CPrintSetupDlg::PrinterButton);
        d.SendCommand(CPrintSetupDlg::FitRadio);
        EXPECT_GT(std::atof(d.GetDlgItemText(CPrintSetupDlg::ScaleEdit).c_str()), 0.5)
            << "the 30 cm piece fits the page at a scale";
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesAcrossText), "1");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    EXPECT_NE(said.find("No printer is set up"), std::string::npos) << said;
    EXPECT_NE(said.find("Printer..."), std::string::npos) << said;
    ASSERT_TRUE(std::filesystem::exists(Printed(1)));
    EXPECT_EQ(Pages(Printed(1)), 1);
}

TEST_F(ProgramScenarioPrint, ThePatternPrintsAtTrueScaleOnTiledPagesAndACancelStopsAtTheNextPage)
{
    std::filesystem::create_directories(Folder());
    DrawSizesInBlack({"1"});
    Start("");
    NewWideRectangle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(GetCurrentPiece()->IsOnBoard());

    // The printer: a folder of PDF files, A4 at 300 pixels per inch. A resolution out of
    // range is refused and the dialog stays open.
    AnswerDialog([this](platform::Dialog& d) {
        d.SetDlgItemText(CPrinterDlg::FolderEdit, Folder());
        d.SetDlgItemText(CPrinterDlg::PaperWidthEdit, "210");
        d.SetDlgItemText(CPrinterDlg::PaperHeightEdit, "297");
        d.SetDlgItemText(CPrinterDlg::ResolutionEdit, "5000");
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded()) << "5000 pixels per inch refused";
        d.SetDlgItemText(CPrinterDlg::ResolutionEdit, "300");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(Choose({"File", "Printer setup..."}));

    ASSERT_TRUE(PrintAtScaleOne());
    const std::string first = Printed(1);
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(Pages(first), 2) << "30.2 cm of pattern on pages 20 cm wide";
    // The ruler strips: whole centimetres along the top and the left edge.
    const std::string labels = Text(first, 1);
    for (const char* label : {"2", "4", "6"})
        EXPECT_NE(labels.find(label), std::string::npos) << label << " in\n" << labels;
    // The piece's 10 cm edge is 1000 pixels at 10 pixels per millimetre (half a
    // millimetre either way for the pen).
    const int edge = LongestVerticalRun(first, 1, 130);

    EXPECT_NEAR(edge, 1000, 5);

    // A second print, cancelled in the abort dialog while the first page prints: the
    // job ends at the next page with that one page printed.
    PrinterState().PrintPageObserver = [](int page) {
        if (page == 1 && PrinterState().AbortDialog)
            PrinterState().AbortDialog->SendCommand(platform::IDCANCEL);
    };
    ASSERT_TRUE(PrintAtScaleOne());
    PrinterState().PrintPageObserver = nullptr;
    ASSERT_TRUE(std::filesystem::exists(Printed(2)));
    EXPECT_EQ(Pages(Printed(2)), 1);
    EXPECT_FALSE(std::filesystem::exists(Printed(3)));
    EXPECT_EQ(PrinterState().AbortDialog, nullptr) << "the abort dialog closes with the job";

    // The piece report from the piece's properties: into a text file, then on paper.
    ASSERT_TRUE(Choose({"Pieces", "Piece properties..."}));
    ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
    PieceDialogState().PieceDialog->CheckDlgButton(CPieceDlg::ReportToFileCheck, platform::BST_CHECKED);
    const std::string report = env.Path("report.txt");
    AnswerFileDialog(report);
    PieceDialogState().PieceDialog->SendCommand(CPieceDlg::PrintButton);
    Pump();
    std::ifstream in(report, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Piece report\t"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Sizes: "), std::string::npos);
    PieceDialogState().PieceDialog->CheckDlgButton(CPieceDlg::ReportToFileCheck, platform::BST_UNCHECKED);
    PieceDialogState().PieceDialog->SendCommand(CPieceDlg::PrintButton);
    Pump();
    ASSERT_TRUE(std::filesystem::exists(Printed(3)));
    EXPECT_NE(Text(Printed(3), 1).find("Piece report"), std::string::npos);

    // The piece table at true scale: the 30 cm piece's cell is tiled over two pages.
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(22682, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(Choose({"File", "Print piece tables..."}));
    ASSERT_TRUE(std::filesystem::exists(Printed(4)));
    EXPECT_EQ(Pages(Printed(4)), 2);
    EXPECT_NEAR(LongestVerticalRun(Printed(4), 1, 20), 1000, 8) << "the 10 cm edge at true scale";

    // The drawing grid, a dot every 5 cm, from Settings > Grid.
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(601, platform::BST_CHECKED);
        d.SendCommand(601);
        d.SetDlgItemText(602, FormatLength(5));
        d.SetDlgItemText(603, FormatLength(5));
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(Choose({"Settings", "Grid..."}));
    // Where the first page puts a grid point above the piece and one between the dots,
    // in pixels of the printer (300 per inch).
    platform::Point dot{-1, -1}, between{-1, -1};
    PrinterState().PrintPageObserver = [&](int page) {
        if (page != 1)
            return;
        double x0, y0, x1, y1, px0, py0, px1, py1;
        GetOutputWorldWindow(x0, y0, x1, y1);
        GetCurrentPiece()->GetWorldBounds(px0, py0, px1, py1);
        const double gx = std::ceil((x0 + 2) / 5) * 5, gy = std::ceil((py1 + 2) / 5) * 5;
        if (gx < x1 - 2 && gy < y1 - 2) {
            dot = {OutputWorldToDeviceX(gx), OutputWorldToDeviceY(gy)};
            between = {OutputWorldToDeviceX(gx + 2.5), OutputWorldToDeviceY(gy + 2.5)};
        }
    };

    // Filled with fabric, each page is a document of its own, and between the two the user
    // is asked to go on.
    FillWithRedFabric();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(GetDisplayModeFlags() & 3, 2u);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(PrintAtScaleOne());
    ASSERT_TRUE(std::filesystem::exists(Printed(6))) << "a document per page";
    EXPECT_EQ(Pages(Printed(5)), 1);
    EXPECT_EQ(Pages(Printed(6)), 1);
    // The fabric fills the piece and nothing beside it: 10 cm high, the outline's 1000
    // pixels, within the pen's width.
    const RedBox red = FindRed(Printed(5), 1);
    EXPECT_GT(red.count, 100000);
    EXPECT_NEAR(red.bottom - red.top, 1000, 6);
    EXPECT_TRUE(red.clearAround);
    EXPECT_GT(red.left, 130) << "right of the ruler margin";
    // The grid's dot of 6 by 6 printer pixels (5 at 254 per inch) beside the piece.
    PrinterState().PrintPageObserver = nullptr;
    ASSERT_GE(dot.x, 0) << "a grid point above the piece on the first page";
    int w = 0;
    const std::vector<unsigned char> page = ColourPage(Printed(5), 1, w);
    ASSERT_FALSE(page.empty());
    const auto ink = [&](platform::Point p) {
        const size_t at = (size_t(p.y * 254 / 300) * size_t(w) + size_t(p.x * 254 / 300)) * 3;
        return page[at] + page[at + 1] + page[at + 2] < 600;
    };
    EXPECT_TRUE(ink(dot));
    EXPECT_TRUE(ink({dot.x + 2, dot.y - 2}));
    EXPECT_FALSE(ink({dot.x + 6, dot.y}));
    EXPECT_FALSE(ink(between));
}

// The printer is a queue whose spooler refuses the document (an lp first in PATH that fails,
// as CUPS does for a queue it does not have): the piece report sent to it from the piece's
// properties is said not to be printed, as the pattern's print says it (nothing was said).
TEST_F(ProgramScenarioPrint, APieceReportThePrinterRefusesIsSaidNotToBePrinted)
{
    const platform::testing::FakeSpooler spooler(env.Path("bin"));
    Start("");
    NewWideRectangle();
    ASSERT_FALSE(HasFatalFailure());
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CPrinterDlg::FolderEdit, "");
        d.SetDlgItemText(CPrinterDlg::QueueEdit, "studio");
        d.SetDlgItemText(CPrinterDlg::PaperWidthEdit, "210");
        d.SetDlgItemText(CPrinterDlg::PaperHeightEdit, "297");
        d.SetDlgItemText(CPrinterDlg::ResolutionEdit, "300");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Printer setup..."}));

    ASSERT_TRUE(Choose({"Pieces", "Piece properties..."}));
    ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
    PieceDialogState().PieceDialog->CheckDlgButton(CPieceDlg::ReportToFileCheck, platform::BST_UNCHECKED);
    AnswerMessageBox(platform::IDOK);
    PieceDialogState().PieceDialog->SendCommand(CPieceDlg::PrintButton);
    Pump();
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("report was not printed"), std::string::npos) << told;
}

// At a scale of 1 to 10 a rectangle 200.4 cm long takes 20.2 cm of paper with what is drawn
// round it, more than the 20 cm an A4 page keeps beside its rulers: Print tiles it on two
// pages and both its ends are printed (one page was counted, the print's window cut to it,
// and the two ends of the outline were left off the paper).
TEST_F(ProgramScenarioPrint, AtASmallScaleThePagesCountedHoldTheWholePattern)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    std::filesystem::create_directories(Folder());
    DrawSizesInBlack({"1"});
    Start("");
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CRectangleDlg::WidthEdit, FormatLength(200.4));
        d.SetDlgItemText(CRectangleDlg::HeightEdit, FormatLength(10));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "New..."}));
    ClickCell(0);
    ASSERT_NE(GetCurrentPiece(), nullptr);
    SetUpPrinter(Folder(), "", "254");
    ASSERT_FALSE(HasFatalFailure());
    AnswerDialog([](platform::Dialog& d) {
        d.SendCommand(CPrintSetupDlg::ScaleRadio);
        d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, "0.100");
        d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesAcrossText), "2");
        EXPECT_EQ(d.GetDlgItemText(CPrintSetupDlg::PagesDownText), "1");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    ASSERT_TRUE(std::filesystem::exists(Printed(1)));
    const int pages = Pages(Printed(1));
    EXPECT_EQ(pages, 2);
    // The rectangle's two ends, each 1 cm on paper: 100 pixels at 254 per inch and the pen,
    // right of the ruler strip (whose ticks are shorter).
    int ends = 0;
    for (int page = 1; page <= pages; ++page) {
        const printed::GreyPage g = printed::RenderGrey(Printed(1), page, 254, env.Path("page"));
        ASSERT_FALSE(g.Empty());
        bool inEdge = false;
        for (int x = 110; x < g.width; ++x) {
            int run = 0, longest = 0;
            for (int y = 110; y < g.height; ++y) {
                run = g.Dark(x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            const bool edge = std::abs(longest - 100) <= 8;
            ends += edge && !inEdge;
            inEdge = edge;
        }
    }
    EXPECT_EQ(ends, 2) << "the rectangle's two ends";
}

// The sample just opened has the front current and no piece on the board: File > Print says
// that no piece to print is on the board and prints nothing; with the front put on the board
// it prints (an empty page with the rulers alone was printed and passed for done).
TEST_F(ProgramScenarioPrint, NoPieceOnTheBoardPrintsNothingAndSaysSo)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    std::filesystem::create_directories(Folder());
    DrawSizesInBlack({"S", "M", "L"});
    Start(SamplePath());
    ASSERT_NE(GetCurrentPiece(), nullptr);
    ASSERT_FALSE(GetCurrentPiece()->IsOnBoard());
    SetUpPrinter(Folder(), "", "72");
    ASSERT_FALSE(HasFatalFailure());
    std::string said;
    AnswerDialog([&said](platform::Dialog& d) {
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        said = platform::qt::AnsweredMessageBoxText();
        EXPECT_FALSE(d.ModalEnded()) << "nothing to print";
        if (!d.ModalEnded())
            d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    EXPECT_NE(said.find("on the board"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(Printed(1)));

    ClickCell(0);
    ASSERT_TRUE(GetCurrentPiece()->IsOnBoard());
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    ASSERT_TRUE(std::filesystem::exists(Printed(1)));
    // The front fitted to the page: its outline's ink right of the ruler strip (10 pixels at
    // 50 pixels per inch).
    const printed::GreyPage page = printed::RenderGrey(Printed(1), 1, 50, env.Path("page"));
    ASSERT_FALSE(page.Empty());
    int dark = 0;
    for (int y = 12; y < page.height; ++y)
        for (int x = 12; x < page.width; ++x)
            dark += page.Dark(x, y) ? 1 : 0;
    EXPECT_GT(dark, 500) << "the front is printed";
}

// A scale that would tile the print over more pages than a print takes (1000 on the 30 by 10
// cm rectangle: some 550000 A4 sheets) is refused before anything is printed, naming the
// pages, in File > Print and in Print piece tables; the print dialog stays for another scale
// (the print ran on, page after page, for hours).
TEST_F(ProgramScenarioPrint, AScaleThatTakesTooManyPagesIsRefused)
{
    std::filesystem::create_directories(Folder());
    Start("");
    NewWideRectangle();
    ASSERT_FALSE(HasFatalFailure());
    SetUpPrinter(Folder(), "", "72");
    ASSERT_FALSE(HasFatalFailure());

    std::string said;
    AnswerDialog([&said](platform::Dialog& d) {
        d.SendCommand(CPrintSetupDlg::ScaleRadio);
        d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, "1000");
        d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        said = platform::qt::AnsweredMessageBoxText();
        EXPECT_FALSE(d.ModalEnded()) << "the dialog stays for another scale";
        if (!d.ModalEnded())
            d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    EXPECT_NE(said.find("pages"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(Printed(1)));

    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(22682, platform::BST_CHECKED);
        d.SetDlgItemText(CPieceTablePrintDlg::ScaleEdit, "1000");
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Print piece tables..."}));
    said = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(said.find("pages"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(Printed(1)));
}

}  // namespace

// Filled with fabric a print of two pages is two documents. When the second cannot be
// started (the folder printer's folder gone after the first document) or the printer's spooler
// refuses it (an lp that takes the first document and refuses the next), the message says
// that page 1 was printed and page 2 was not, and why (the first ended the print without a
// word; the second said that nothing was printed, though page 1 was).
TEST_F(ProgramScenarioPrint, AFabricPrintSaysWhichPagesWereNotPrinted)
{
    const std::string bin = env.Path("bin"), taken = env.Path("taken");
    const platform::testing::FakeSpooler spooler(bin, taken);
    std::filesystem::create_directories(Folder());
    Start("");
    NewWideRectangle();
    ASSERT_FALSE(HasFatalFailure());
    FillWithRedFabric();
    ASSERT_FALSE(HasFatalFailure());

    for (const SecondPageLost& c : SecondPageLosses(taken)) {
        SCOPED_TRACE(c.printer);
        bool printed = false;
        {
            const LosingSecondPage losing(*this, c, "100");
            ASSERT_FALSE(HasFatalFailure());
            printed = PrintAtScaleOne();
        }
        ASSERT_TRUE(printed);
        ExpectSecondPageLost(c);
    }
}

// The front of the sample, its report two pages long, is printed from its properties filled
// with fabric, each page a document of its own: both are printed, the second with the
// piece's internal elements (the second page was drawn on the first document's device, gone
// with it, and the program crashed). When the second page's document cannot be started (the folder printer's
// folder gone after the first) or the spooler refuses it, the report says, as the pattern's
// print does, that page 1 was printed and page 2 was not, and why; page 1 is the report's
// head.
TEST_F(ProgramScenarioPrint, AFabricPieceReportSaysWhichPagesWereNotPrinted)
{
    const std::string bin = env.Path("bin"), taken = env.Path("taken");
    const platform::testing::FakeSpooler spooler(bin, taken);
    DrawSizesInBlack({"S", "M", "L"});
    Start(SamplePath());
    ASSERT_NE(GetCurrentPiece(), nullptr);
    FillWithRedFabric();
    ASSERT_FALSE(HasFatalFailure());
    const auto printReport = [this] {
        ASSERT_TRUE(Choose({"Pieces", "Piece properties..."}));
        ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
        PieceDialogState().PieceDialog->CheckDlgButton(CPieceDlg::ReportToFileCheck, platform::BST_UNCHECKED);
        PieceDialogState().PieceDialog->SendCommand(CPieceDlg::PrintButton);
        Pump();
        PieceDialogState().PieceDialog->SendCommand(platform::IDCANCEL);
        Pump();
    };

    std::filesystem::create_directories(Folder());
    SetUpPrinter(Folder(), "", "300");
    ASSERT_FALSE(HasFatalFailure());
    AnswerMessageBox(platform::IDOK);  // Print the next page?
    printReport();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_NE(Text(Printed(1), 1).find("Piece report"), std::string::npos);
    EXPECT_NE(Text(Printed(2), 1).find("Internal elements"), std::string::npos) << Text(Printed(2), 1);
    EXPECT_FALSE(std::filesystem::exists(Printed(3)));
    std::filesystem::remove_all(Folder());

    for (const SecondPageLost& c : SecondPageLosses(taken)) {
        SCOPED_TRACE(c.printer);
        std::filesystem::create_directories(Folder());
        {
            LosingSecondPage losing(*this, c, "300");
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(Choose({"Pieces", "Piece properties..."}));
            ASSERT_NE(PieceDialogState().PieceDialog, nullptr);
            PieceDialogState().PieceDialog->CheckDlgButton(CPieceDlg::ReportToFileCheck,
                                                           platform::BST_UNCHECKED);
            PieceDialogState().PieceDialog->SendCommand(CPieceDlg::PrintButton);
            Pump();
            EXPECT_EQ(losing.questions, 2);
        }
        ExpectSecondPageLost(c);
        EXPECT_NE(Text(c.firstPage, 1).find("Piece report"), std::string::npos);
        PieceDialogState().PieceDialog->SendCommand(platform::IDCANCEL);
        Pump();
    }
}
