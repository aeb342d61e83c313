// The sample printed as a pattern maker prints it to cut from: the front on the board,
// File > Print at scale 1 on A4 at 254 pixels per inch, to a folder of PDF files. One
// centimetre of the design is one centimetre of paper, judged by the PDF's coordinates
// (the ruler labels' positions in points) and by the pages rendered with pdftoppm (the
// ruler's ticks and the front's straight edge); the pages follow the columns bottom up.
// Then View > Real size on the offscreen screen, whose size Qt reports.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "misc/DoubleRect.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/PrintSetupDlg.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/PrintedPages.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/gdi.h"
#include "platform/testing/Oracle.h"

namespace {

constexpr double PointsPerCm = 72.0 / 2.54;

class ProgramScenarioTrueScale : public ProgramScreenTest {
protected:
    bool HavePoppler()
    {
        return platform::RunAndWait({"sh", "-c", "command -v pdftoppm && command -v pdftotext"}) == 0;
    }
};

TEST_F(ProgramScenarioTrueScale, TheSampleAtScaleOnePrintsOneCentimetreOnOneCentimetreOfPaper)
{
    if (!HavePoppler())
        ORACLE_MISSING("pdftoppm and pdftotext (poppler-utils) are not installed");
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    Start(SamplePath());
    ClickCell(0);
    Celement* front = GetCurrentPiece();
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(front->IsOnBoard());
    // The front's straight left edge: its lowest point at the smallest x.
    Cpoint_type corner{1e9, 1e9};
    for (int i = 0; i < front->GetPointCount(); ++i) {
        const Cpoint_type p = PositionAt(*front->GetPointAt(i), Design().BaseSizeIndex);
        if (p.x < corner.x - 1e-9 || (std::fabs(p.x - corner.x) < 1e-9 && p.y < corner.y))
            corner = p;
    }

    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CPrinterDlg::FolderEdit, folder);
        d.SetDlgItemText(CPrinterDlg::PaperWidthEdit, "210");
        d.SetDlgItemText(CPrinterDlg::PaperHeightEdit, "297");
        d.SetDlgItemText(CPrinterDlg::ResolutionEdit, "254");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(Choose({"File", "Printer setup..."}));
    std::vector<CDoubleRect> pages;
    PrinterState().PrintPageObserver = [&](int) {
        CDoubleRect w{};
        GetOutputWorldWindow(w.xmin, w.ymin, w.xmax, w.ymax);
        pages.push_back(w);
    };
    int across = 0, down = 0;
    AnswerDialog([&](platform::Dialog& d) {
        d.SendCommand(CPrintSetupDlg::ScaleRadio);
        d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, "1.000");
        d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
        across = std::atoi(d.GetDlgItemText(CPrintSetupDlg::PagesAcrossText).c_str());
        down = std::atoi(d.GetDlgItemText(CPrintSetupDlg::PagesDownText).c_str());
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    PrinterState().PrintPageObserver = nullptr;
    const std::string pdf = (std::filesystem::path(folder) / "print-0001.pdf").string();
    ASSERT_TRUE(std::filesystem::exists(pdf));

    // The pages: column by column, each column from the bottom row up.
    ASSERT_GT(across * down, 1);
    ASSERT_EQ(int(pages.size()), across * down);
    for (int k = 1; k < int(pages.size()); ++k) {
        const CDoubleRect &a = pages[k - 1], &b = pages[k];
        if (k % down) {
            EXPECT_NEAR(b.xmin, a.xmin, 1e-9) << "page " << k + 1 << " in the same column";
            EXPECT_GT(b.ymin, a.ymin) << "page " << k + 1 << " above the one before";
        } else {
            EXPECT_GT(b.xmin, a.xmin) << "page " << k + 1 << " starts the next column";
            EXPECT_NEAR(b.ymin, pages[0].ymin, 1e-9) << "at the bottom row";
        }
    }

    // The PDF's coordinates: the labels of the top ruler stand a centimetre of paper
    // apart for every centimetre they name.
    const std::vector<printed::Word> words = printed::Words(pdf, 1, env.Path("words.html"));
    double firstX = 0, lastX = 0;
    int firstV = 0, lastV = 0, labels = 0;
    for (const printed::Word& w : words) {
        if (w.yMax > PointsPerCm || w.xMin < PointsPerCm || w.text.empty() ||
            w.text.find_first_not_of("-0123456789") != std::string::npos)
            continue;
        const int v = std::atoi(w.text.c_str());
        if (labels == 0)
            firstX = w.xMin, firstV = v;
        lastX = w.xMin, lastV = v;
        ++labels;
    }
    ASSERT_GE(labels, 10) << "labels along the top ruler";
    ASSERT_NE(lastV, firstV);
    EXPECT_NEAR((lastX - firstX) / (lastV - firstV), PointsPerCm, 0.001 * PointsPerCm);

    // The first page rendered at 10 pixels per millimetre.
    const printed::GreyPage page = printed::RenderGrey(pdf, 1, 254, env.Path("page"));
    ASSERT_FALSE(page.Empty());
    const int margin = 100;  // the ruler strips' centimetre
    // The ruler's centimetre ticks reach 50 pixels up from the strip's edge.
    const std::vector<double> ticks = printed::RunCentres(page, margin - 30, true, margin + 2);
    ASSERT_GE(ticks.size(), 15u);
    EXPECT_NEAR((ticks.back() - ticks.front()) / double(ticks.size() - 1), 100.0, 0.1);
    // The front's straight edge: where the page's window puts it, and as long.
    const CDoubleRect& w = pages[0];
    ASSERT_TRUE(corner.x > w.xmin && corner.x < w.xmax && corner.y > w.ymin && corner.y < w.ymax)
        << "the front's corner on the first page";
    const double edgeX = margin + (corner.x - w.xmin) * 100.0;
    int column = -1, run = 0;
    for (int x = int(edgeX) - 3; x <= int(edgeX) + 3; ++x) {
        int n = 0;
        for (int y = margin + 1; y < page.height && page.Dark(x, y); ++y)
            ++n;
        if (n > run)
            run = n, column = x;
    }
    // A column's middle lies half a pixel right of its index; within a pixel and a half:
    // the device's whole pixels and the renderer's.
    EXPECT_NEAR(column + 0.5, edgeX, 1.5) << "the edge " << (corner.x - w.xmin) << " cm right of the ruler";
    const double edgeLength = (w.ymax - corner.y) * 100.0;  // from the page's top down to the corner
    EXPECT_NEAR(run, edgeLength, 0.001 * edgeLength + 1.0);
}

TEST_F(ProgramScenarioTrueScale, RealSizeShowsACentimetreAsACentimetreOfTheScreen)
{
    Start(SamplePath());
    ClickCell(0);
    // The screen as Qt reports it, through the board's device: a screen DC.
    std::unique_ptr<platform::DC> dc = main->Board()->GetDC();
    ASSERT_TRUE(dc);
    const int mm = dc->GetDeviceCaps(platform::HORZSIZE), px = dc->GetDeviceCaps(platform::HORZRES);
    ASSERT_GT(mm, 0);
    ASSERT_GT(px, 0);
    EXPECT_NE(px, main->Board()->GetClientRect().Width()) << "the screen's width, not the board's";
    const double perCm = px * 10.0 / mm;
    // View > Real size, then a click on the board.
    ASSERT_TRUE(Choose({"View", "Real size"}));
    const platform::Rect c = main->Board()->GetClientRect();
    const platform::Point middle{c.Width() / 2, c.Height() / 2};
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::Move, middle, 0, 0});
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::LDown, middle, platform::MK_LBUTTON, 0});
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::LUp, middle, 0, 0});
    Pump();
    const double x = BoardViewState().ViewTransform.DeviceToWorldX(middle.x);
    EXPECT_NEAR(BoardViewState().ViewTransform.WorldToDeviceX(x + 5.0) -
                    BoardViewState().ViewTransform.WorldToDeviceX(x),
                5.0 * perCm, 1.0);
    EXPECT_NEAR(BoardViewState().ViewTransform.WorldToDeviceY(0.0) -
                    BoardViewState().ViewTransform.WorldToDeviceY(5.0),
                5.0 * perCm, 1.0);
}

}  // namespace
