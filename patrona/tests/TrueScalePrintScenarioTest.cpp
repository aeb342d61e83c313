// The sample printed as a pattern maker prints it to cut from: the front on the board,
// File > Print at scale 1 on A4 at 254 pixels per inch, to a folder of PDF files. One
// centimetre of the design is one centimetre of paper, judged by the PDF's coordinates
// (the ruler labels' positions in points) and by the pages rendered with pdftoppm (the
// ruler's ticks and the front's straight edge); the pages follow the columns bottom up.
// Then View > Real size on the offscreen screen, whose size Qt reports. The Collar, 6 cm
// high, printed at scale 1 on A4 and A3 both ways up, and the Sleeve over 2 x 2 sheets of
// A3, measure true in the PDF's points, in pdftoppm's pixels and by the printed rulers.
#include <algorithm>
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
#include "platform/testing/PdfPoints.h"

namespace {

constexpr double PointsPerCm = 72.0 / 2.54;

class ProgramScenarioTrueScale : public ProgramScreenTest {
protected:
    bool HavePoppler()
    {
        return platform::RunAndWait({"sh", "-c", "command -v pdftoppm && command -v pdftotext"}) == 0;
    }

    struct Paper {
        const char* name;
        int widthMm, heightMm, dpi;
        int Width() const { return int(std::lround(widthMm / 25.4 * dpi)); }
        int Height() const { return int(std::lround(heightMm / 25.4 * dpi)); }
        int Margin() const { return Width() * 10 / widthMm; }  // the ruler strips, in pixels
        double Pixel() const { return 72.0 / dpi; }            // in points
    };

    // File > Printer setup... onto the paper, into a folder of its own; then File > Print...
    // at scale 1, of the current piece only. The PDF written, or empty; the pages' world
    // windows in pages.
    std::string PrintAtScaleOne(const Paper& paper, bool currentOnly, std::vector<CDoubleRect>& pages,
                                int& across, int& down)
    {
        const std::string folder = env.Path(std::string("printed ") + paper.name);
        std::filesystem::create_directories(folder);
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CPrinterDlg::FolderEdit, folder);
            d.SetDlgItemText(CPrinterDlg::PaperWidthEdit, std::to_string(paper.widthMm));
            d.SetDlgItemText(CPrinterDlg::PaperHeightEdit, std::to_string(paper.heightMm));
            d.SetDlgItemText(CPrinterDlg::ResolutionEdit, std::to_string(paper.dpi));
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
        });
        if (!Choose({"File", "Printer setup..."}))
            return {};
        pages.clear();
        PrinterState().PrintPageObserver = [&](int) {
            CDoubleRect w{};
            GetOutputWorldWindow(w.xmin, w.ymin, w.xmax, w.ymax);
            pages.push_back(w);
        };
        AnswerDialog([&](platform::Dialog& d) {
            d.CheckDlgButton(CPrintSetupDlg::CurrentPieceCheck,
                             currentOnly ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(CPrintSetupDlg::CurrentPieceCheck);
            d.SendCommand(CPrintSetupDlg::ScaleRadio);
            d.SetDlgItemText(CPrintSetupDlg::ScaleEdit, "1.000");
            d.SendCommand(CPrintSetupDlg::ScaleEdit, platform::EN_CHANGE);
            across = std::atoi(d.GetDlgItemText(CPrintSetupDlg::PagesAcrossText).c_str());
            down = std::atoi(d.GetDlgItemText(CPrintSetupDlg::PagesDownText).c_str());
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
        });
        const bool printed = Choose({"File", "Print..."});
        PrinterState().PrintPageObserver = nullptr;
        const std::string pdf = (std::filesystem::path(folder) / "print-0001.pdf").string();
        return printed && std::filesystem::exists(pdf) ? pdf : std::string();
    }

    // Points of paper per unit named by the printed ruler labels of one page: along the top
    // strip (by the labels' left edges) or up the left one (by their lower edges).
    double RulerPointsPerUnit(const std::string& pdf, int page, bool top, int& labels)
    {
        const std::vector<printed::Word> words =
            printed::Words(pdf, page, env.Path("words" + std::to_string(page) + ".html"));
        double first = 0, last = 0;
        int firstV = 0, lastV = 0;
        labels = 0;
        for (const printed::Word& w : words) {
            if (w.text.empty() || w.text.find_first_not_of("-0123456789") != std::string::npos)
                continue;
            if (top ? (w.yMax > PointsPerCm || w.xMin < PointsPerCm)
                    : (w.xMax > PointsPerCm || w.yMin < PointsPerCm))
                continue;
            const int v = std::atoi(w.text.c_str());
            const double at = top ? w.xMin : w.yMax;
            if (labels == 0)
                first = at, firstV = v;
            last = at, lastV = v;
            ++labels;
        }
        // Down the left strip the values grow upwards, the page's coordinates downwards.
        return lastV != firstV ? (top ? last - first : first - last) / (lastV - firstV) : 0.0;
    }

    // The contour points' box of a piece in the base size.
    static CDoubleRect ContourBox(Celement& piece)
    {
        CDoubleRect b{1e9, 1e9, -1e9, -1e9};
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            const Cpoint_type p = PositionAt(*piece.GetPointAt(i), Design().BaseSizeIndex);
            b.xmin = std::min(b.xmin, p.x), b.ymin = std::min(b.ymin, p.y);
            b.xmax = std::max(b.xmax, p.x), b.ymax = std::max(b.ymax, p.y);
        }
        return b;
    }

    // The drawn points of each page in world centimetres, through the page's window laid
    // from the ruler strips' corner at one centimetre of paper for one of the world; the
    // strips and the frame left out.
    std::vector<std::pair<double, double>> DrawnInWorld(const std::string& pdf, const Paper& paper,
                                                        const std::vector<CDoubleRect>& pages)
    {
        std::vector<double> heights;
        for (int k = 1; k <= int(pages.size()); ++k)
            heights.push_back(platform::testing::PdfPageSize(pdf, k, env.Path("")).height);
        std::vector<std::pair<double, double>> world;
        const double m = paper.Margin() * paper.Pixel();
        for (const platform::testing::PagePoint& p : platform::testing::PdfPoints(pdf, env.Path(""))) {
            if (p.page >= int(pages.size()) || p.x < m + 1.0 || heights[p.page] - p.y < m + 1.0)
                continue;
            const double fromLeft = p.x - m, fromTop = heights[p.page] - p.y - m;
            world.push_back(
                {pages[p.page].xmin + fromLeft / PointsPerCm, pages[p.page].ymax - fromTop / PointsPerCm});
        }
        return world;
    }

    // Where a set of coordinates begins and ends: the mean of those within two points of
    // paper of the least and of the greatest (a wide line is drawn as strokes side by side).
    static std::pair<double, double> Edges(std::vector<double> v)
    {
        if (v.empty())
            return {0, 0};
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        const double low = *lo, high = *hi, near = 2.0 / PointsPerCm;
        double sums[2] = {0, 0};
        int counts[2] = {0, 0};
        for (double x : v) {
            if (x - low < near)
                sums[0] += x, ++counts[0];
            if (high - x < near)
                sums[1] += x, ++counts[1];
        }
        return {sums[0] / counts[0], sums[1] / counts[1]};
    }
};

TEST_F(ProgramScenarioTrueScale, TheSampleAtScaleOnePrintsOneCentimetreOnOneCentimetreOfPaper)
{
    if (!HavePoppler())
        ORACLE_MISSING("pdftoppm and pdftotext (poppler-utils) are not installed");
    DrawSizesInBlack({"S", "M", "L"});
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

    std::vector<CDoubleRect> pages;
    int across = 0, down = 0;
    const std::string pdf = PrintAtScaleOne({"A4", 210, 297, 254}, false, pages, across, down);
    ASSERT_FALSE(pdf.empty());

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
    int labels = 0;
    const double perCm = RulerPointsPerUnit(pdf, 1, true, labels);
    ASSERT_GE(labels, 10) << "labels along the top ruler";
    EXPECT_NEAR(perCm, PointsPerCm, 0.001 * PointsPerCm);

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

TEST_F(ProgramScenarioTrueScale, TheCollarAtScaleOneMeasuresTrueOnA4AndA3BothWaysUp)
{
    if (!HavePoppler())
        ORACLE_MISSING("pdftoppm and pdftotext (poppler-utils) are not installed");
    // At 254 pixels per inch a centimetre is a whole 100 pixels: nothing is rounded away.
    const Paper papers[] = {{"A4 portrait", 210, 297, 254},
                            {"A4 landscape", 297, 210, 254},
                            {"A3 portrait", 297, 420, 254},
                            {"A3 landscape", 420, 297, 254}};
    DrawSizesInBlack({"S", "M", "L"});
    Start(SamplePath());
    ClickCell(3);
    Celement* collar = GetCurrentPiece();
    ASSERT_NE(collar, nullptr);
    ASSERT_EQ(collar->GetName(), "Collar");
    const CDoubleRect box = ContourBox(*collar);
    ASSERT_NEAR(box.ymax - box.ymin, 6.0, 1e-9);
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        std::vector<CDoubleRect> pages;
        int across = 0, down = 0;
        const std::string pdf = PrintAtScaleOne(paper, true, pages, across, down);
        ASSERT_FALSE(pdf.empty());
        // 23 cm wide: two sheets across on A4 upright, one elsewhere.
        EXPECT_EQ(across, paper.widthMm < 250 ? 2 : 1);
        EXPECT_EQ(down, 1);
        ASSERT_EQ(int(pages.size()), across * down);

        // The PDF's coordinates: the outline's top and bottom edges are 6 cm of paper apart
        // (within a thousandth), where the page's window puts them (within a pixel).
        std::vector<double> ys;
        for (auto [x, y] : DrawnInWorld(pdf, paper, pages))
            if (x > box.xmin - 0.5 && x < box.xmax + 0.5)
                ys.push_back(y);
        const auto [bottom, top] = Edges(ys);
        const double pixelCm = paper.Pixel() / PointsPerCm;
        EXPECT_NEAR(top - bottom, 6.0, 0.006);
        EXPECT_NEAR(bottom, box.ymin, pixelCm);

        // Each page's rulers: a centimetre named is a centimetre of paper, both ways.
        for (int k = 1; k <= int(pages.size()); ++k) {
            for (bool alongTop : {true, false}) {
                int labels = 0;
                const double perCm = RulerPointsPerUnit(pdf, k, alongTop, labels);
                ASSERT_GE(labels, 5) << "page " << k << (alongTop ? " top" : " left") << " ruler";
                EXPECT_NEAR(perCm, PointsPerCm, 0.001 * PointsPerCm)
                    << "page " << k << (alongTop ? " top" : " left") << " ruler";
            }
        }

        // The first page rendered at 10 pixels per millimetre: down the Collar's middle the
        // outline's edges are 600 pixels apart.
        const printed::GreyPage page = printed::RenderGrey(pdf, 1, 254, env.Path("page"));
        ASSERT_FALSE(page.Empty());
        const CDoubleRect& w = pages[0];
        const double cx = std::min((box.xmin + box.xmax) / 2, w.xmax - 1.0);
        const int column = int(std::lround(paper.Margin() * 254.0 / paper.dpi + (cx - w.xmin) * 100.0));
        const double middle =
            paper.Margin() * 254.0 / paper.dpi + (w.ymax - (box.ymin + box.ymax) / 2) * 100.0;
        std::vector<double> runs;
        for (double r : printed::RunCentres(page, column, false))
            if (std::fabs(r - middle) < 400)
                runs.push_back(r);
        ASSERT_GE(runs.size(), 2u);
        EXPECT_NEAR(runs.back() - runs.front(), 600.0, 0.6);
    }
}

TEST_F(ProgramScenarioTrueScale, TheSleeveTiledOverFourSheetsAtScaleOneIsTheSleeveOnOneSheet)
{
    if (!HavePoppler())
        ORACLE_MISSING("pdftoppm and pdftotext (poppler-utils) are not installed");
    const Paper a3 = {"A3 portrait", 297, 420, 254}, large = {"one sheet", 600, 900, 254};
    Start(SamplePath());
    ClickCell(2);
    Celement* sleeve = GetCurrentPiece();
    ASSERT_NE(sleeve, nullptr);
    ASSERT_EQ(sleeve->GetName(), "Sleeve");
    const CDoubleRect box = ContourBox(*sleeve);
    // What is drawn of the Sleeve (its outline and what lies round it), in world cm.
    struct Drawn {
        double left, right, bottom, top;
    };
    const auto print = [&](const Paper& paper, int sheets) {
        std::vector<CDoubleRect> pages;
        int across = 0, down = 0;
        const std::string pdf = PrintAtScaleOne(paper, true, pages, across, down);
        EXPECT_FALSE(pdf.empty());
        EXPECT_EQ(across * down, sheets);
        EXPECT_EQ(int(pages.size()), sheets);
        EXPECT_EQ(platform::testing::PdfPageCount(pdf, env.Path("")), sheets);
        // The sheets join: the window of each begins where the one below or to the left of
        // it ends, no strip of the pattern on two sheets.
        for (int k = 1; k < int(pages.size()); ++k) {
            if (k % down)
                EXPECT_NEAR(pages[k].ymin, pages[k - 1].ymax, 1e-6) << paper.name << " sheet " << k + 1;
            else
                EXPECT_NEAR(pages[k].xmin, pages[k - down].xmax, 1e-6) << paper.name << " sheet " << k + 1;
        }
        // Each sheet's rulers are true.
        for (int k = 1; k <= int(pages.size()); ++k) {
            for (bool alongTop : {true, false}) {
                int labels = 0;
                EXPECT_NEAR(RulerPointsPerUnit(pdf, k, alongTop, labels), PointsPerCm, 0.001 * PointsPerCm)
                    << paper.name << " sheet " << k << (alongTop ? " top" : " left") << " ruler";
                EXPECT_GE(labels, 10);
            }
        }
        std::vector<double> xs, ys;
        for (auto [x, y] : DrawnInWorld(pdf, paper, pages))
            if (x > box.xmin - 2 && x < box.xmax + 2 && y > box.ymin - 2 && y < box.ymax + 2)
                xs.push_back(x), ys.push_back(y);
        const auto [left, right] = Edges(xs);
        const auto [bottom, top] = Edges(ys);
        return Drawn{left, right, bottom, top};
    };
    const Drawn tiled = print(a3, 4), whole = print(large, 1);
    // Put together from two by two sheets the Sleeve is where and as large as on one sheet:
    // within a thousandth of its size and the printer's pixel.
    const double w = box.xmax - box.xmin, h = box.ymax - box.ymin, pixelCm = a3.Pixel() / PointsPerCm;
    EXPECT_GT(whole.right - whole.left, w);
    EXPECT_GT(whole.top - whole.bottom, h);
    EXPECT_NEAR(tiled.right - tiled.left, whole.right - whole.left, 0.001 * w + pixelCm);
    EXPECT_NEAR(tiled.top - tiled.bottom, whole.top - whole.bottom, 0.001 * h + pixelCm);
    EXPECT_NEAR(tiled.left, whole.left, 0.001 * w + pixelCm);
    EXPECT_NEAR(tiled.bottom, whole.bottom, 0.001 * h + pixelCm);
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
