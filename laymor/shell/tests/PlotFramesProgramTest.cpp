// A marker maker plots a marker longer than the plotter's page from the running program
// (File > Plot..., Frames and Rulers ticked): every page of the HP-GL file, rendered alone
// by hp2xx, shows the marker's near and far sides over the page's stretch, and the pages
// together carry the ruler's centimetre ticks over the used length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "laymor/dialogs/BumpLinesDialog.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlotPages.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "plotter/dialogs/PlotOutputDlg.h"

using namespace laymor;

namespace {

struct Stroke {
    double x1, y1, x2, y2;
};

// The strokes of each page of an HP-GL plot in cm, as hp2xx draws the page alone.
std::vector<std::vector<Stroke>> PageStrokes(const std::string& plot, const std::string& folder)
{
    std::vector<std::vector<Stroke>> pages;
    const std::regex vertex(R"(([ML])\s*(-?[\d.]+),\s*(-?[\d.]+))");
    const double cm = 2.54 / 72.0;
    for (const std::string& picture : laymortest::Hp2xxPages(plot, folder, "svg")) {
        std::vector<Stroke> strokes;
        double x = 0, y = 0;
        for (auto it = std::sregex_iterator(picture.begin(), picture.end(), vertex);
             it != std::sregex_iterator(); ++it) {
            const double nx = std::stod((*it)[2]) * cm, ny = std::stod((*it)[3]) * cm;
            if ((*it)[1] == "L")
                strokes.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        }
        pages.push_back(strokes);
    }
    return pages;
}

// Horizontal strokes at least `length` long, by their heights.
std::vector<double> LongHorizontals(const std::vector<Stroke>& strokes, double length)
{
    std::vector<double> heights;
    for (const Stroke& s : strokes)
        if (std::fabs(s.y1 - s.y2) < 0.01 && std::fabs(s.x1 - s.x2) > length)
            heights.push_back(s.y1);
    return heights;
}

// The ruler's plain centimetre ticks below the far side at height far (y down): vertical
// strokes from 0.8 to 1 cm under it.
int RulerTicks(const std::vector<Stroke>& strokes, double far)
{
    int n = 0;
    for (const Stroke& s : strokes)
        n += std::fabs(s.x1 - s.x2) < 0.01 && std::fabs(std::fabs(s.y1 - s.y2) - 0.2) < 0.02 &&
                     std::fabs(std::min(s.y1, s.y2) - far - 0.8) < 0.02
                 ? 1
                 : 0;
    return n;
}

class PlotFramesProgramTest : public laymortest::LaymorProgramTest {
protected:
    // Three pieces over 0 to 130 cm of a marker 200 x 50.
    std::string Fixture()
    {
        EXPECT_EQ(laymortest::BuildSpanMarker({{0, 40}, {45, 90}, {95, 130}}), 1);
        const std::string path = env.Path("spans.dsp");
        EXPECT_EQ(SaveMarkerFile(path.c_str()), 1);
        laymortest::ResetLaymorState();
        return path;
    }
    // Plots into the plots folder with pages of 60 cm (or the length and width given); the
    // plot file.
    std::string PlotInPages(bool frames, bool rulers, const std::string& length = "60",
                            const std::string& width = "")
    {
        return PlotFromMenu("spans",
                            {{CPlotOutputDlg::OnePageCheck, false},
                             {CPlotOutputDlg::WholePiecesCheck, false},
                             {CPlotOutputDlg::FramesCheck, frames},
                             {CPlotOutputDlg::RulersCheck, rulers}},
                            [length, width](platform::Dialog& d) {
                                d.GetDlgItem(CPlotOutputDlg::PageLengthEdit)->SetWindowText(length);
                                if (!width.empty())
                                    d.GetDlgItem(CPlotOutputDlg::PageWidthEdit)->SetWindowText(width);
                            });
    }
};

TEST_F(PlotFramesProgramTest, EveryPageOfAPagedPlotHasItsFrameAndThePagesTheRuler)
{
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    ASSERT_EQ(Marker().Items.count, 3);
    const std::string plot = PlotInPages(true, true);
    ASSERT_TRUE(std::filesystem::exists(plot));
    std::filesystem::create_directories(env.Path("pages"));
    const std::vector<std::vector<Stroke>> pages = PageStrokes(plot, env.Path("pages"));
    // 0 to 60, 60 to 120, 120 to 130.
    ASSERT_EQ(pages.size(), 3u);
    const double stretch[] = {60, 60, 10};
    int ticks = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The near and far sides, the marker's width apart, over the whole page.
        const std::vector<double> sides = LongHorizontals(pages[p], stretch[p] - 0.1);
        bool framed = false;
        double far = 0;
        for (double a : sides)
            for (double b : sides)
                if (std::fabs(b - a - 50) < 0.05)
                    framed = true, far = a;
        EXPECT_TRUE(framed) << "page " << p + 1 << " has " << sides.size() << " long horizontal strokes";
        ticks += RulerTicks(pages[p], far);
    }
    // Every centimetre from 0 to 130 but the ones at 5 and 10 cm steps: 104, the page ends
    // counted on both pages they join.
    EXPECT_GE(ticks, 104);
    EXPECT_LE(ticks, 106);
}

// Pages too small for the marker are refused with their cause and no file (half-centimetre
// pages plotted the 130 cm of pieces of the 50 cm wide marker in 26000 pages; a
// millimetre's would have run for hours).
TEST_F(PlotFramesProgramTest, PagesTooSmallForTheMarkerAreRefused)
{
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    AnswerMessageBox(platform::IDOK);
    const std::string plot = PlotInPages(true, false, "0.5", "0.5");
    EXPECT_EQ(
        platform::qt::AnsweredMessageBoxText(),
        "Pages of 0.5 x 0.5 cm are too small for the marker: its plot would take 26000 pages, more than "
        "10000. Nothing is plotted.");
    EXPECT_FALSE(std::filesystem::exists(plot));
}

TEST_F(PlotFramesProgramTest, WithoutRulersNoTicksArePlotted)
{
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    const std::string plot = PlotInPages(true, false);
    std::filesystem::create_directories(env.Path("pages"));
    int ticks = 0;
    for (const std::vector<Stroke>& page : PageStrokes(plot, env.Path("pages")))
        for (const double far : LongHorizontals(page, 9.9))
            ticks += RulerTicks(page, far);
    EXPECT_EQ(ticks, 0);
}

// A line of Marker > Bump / Cut Lines... at 70 cm goes into File > Plot's file: a cut line
// only where no piece lies (the piece over 45 to 90 cm lies from 17 to 27 cm across), a
// bump line over the whole width; each the vertical strokes that the plot without it lacks,
// on the page of 60 to 120 cm (they were left out of the plot).
TEST_F(PlotFramesProgramTest, BumpAndCutLinesArePlotted)
{
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    std::filesystem::create_directories(env.Path("plain"));
    const std::vector<std::vector<Stroke>> plain = PageStrokes(PlotInPages(true, false), env.Path("plain"));
    ASSERT_EQ(plain.size(), 3u);
    const struct {
        bool cut;
        int strokes;
        double length;
    } cases[] = {{true, 2, 40}, {false, 1, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut ? "cut line" : "bump line");
        BumpLines().RemoveAllLines();
        AnswerDialog([&](platform::Dialog& dialog) {
            auto& d = dynamic_cast<cBumpLinesDialog&>(dialog);
            d.SendCommand(IdcBumpLinesAdd);
            d.Grid().UserTypeInCell(1, cBumpLinesGrid::ColCoordinate, "70");
            if (c.cut)
                d.Grid().UserClickCell(1, cBumpLinesGrid::ColCut);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Marker", "Bump / Cut Lines..."}));
        ASSERT_EQ(BumpLines().GetSize(), 1);
        AnswerMessageBox(platform::IDYES);  // the plot file of before is replaced
        const std::string folder = env.Path(c.cut ? "cut" : "bump");
        std::filesystem::create_directories(folder);
        const std::vector<std::vector<Stroke>> lined = PageStrokes(PlotInPages(true, false), folder);
        ASSERT_EQ(lined.size(), 3u);
        std::vector<Stroke> added;
        for (const Stroke& s : lined[1]) {
            bool known = false;
            for (const Stroke& t : plain[1])
                known = known || (std::fabs(s.x1 - t.x1) + std::fabs(s.y1 - t.y1) + std::fabs(s.x2 - t.x2) +
                                      std::fabs(s.y2 - t.y2) <
                                  0.01);
            if (!known)
                added.push_back(s);
        }
        ASSERT_EQ(static_cast<int>(added.size()), c.strokes);
        double length = 0;
        for (const Stroke& s : added) {
            EXPECT_NEAR(s.x1, s.x2, 0.01) << "a vertical stroke";
            EXPECT_NEAR(s.x1, added[0].x1, 0.01) << "on one line";
            length += std::fabs(s.y2 - s.y1);
        }
        EXPECT_NEAR(length, c.length, 0.05);
    }
}

// Bump / Cut Lines confirmed as it was filled leaves the lines where they lie: the grid shows
// a line's place to two places of the unit, in metres 73.45 cm as 0.73, and OK moved the line
// to 73 cm and marked the marker changed.
TEST_F(PlotFramesProgramTest, BumpLinesLeftAsShownStayWhereTheyLie)
{
    const std::string path = Fixture();
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", "meter");
    Start(path);
    AnswerDialog([](platform::Dialog& dialog) {
        auto& d = dynamic_cast<cBumpLinesDialog&>(dialog);
        d.SendCommand(IdcBumpLinesAdd);
        d.Grid().UserTypeInCell(1, cBumpLinesGrid::ColCoordinate, "0.7345");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Bump / Cut Lines..."}));
    ASSERT_EQ(BumpLines().GetSize(), 1);
    ASSERT_NEAR(BumpLines()[0].GetPosition(), 73.45, 1e-9);
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("lined.dsp")));
    const double position = BumpLines()[0].GetPosition();
    ASSERT_EQ(Marker().MarkerModified, 0);
    std::string shown;
    AnswerDialog([&shown](platform::Dialog& dialog) {
        auto& d = dynamic_cast<cBumpLinesDialog&>(dialog);
        shown = d.Grid().GetValueRowCol(1, cBumpLinesGrid::ColCoordinate);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Bump / Cut Lines..."}));
    EXPECT_EQ(shown, "0.73");
    ASSERT_EQ(BumpLines().GetSize(), 1);
    EXPECT_EQ(BumpLines()[0].GetPosition(), position);
    EXPECT_EQ(Marker().MarkerModified, 0);
}

// Status Line ticked in File > Plot writes the marker's statistics, as the status line gives
// them, into the plot as text; without it the plot carries none (the tick was passed on and
// nothing plotted it).
TEST_F(PlotFramesProgramTest, StatusLineWritesTheMarkersStatisticsIntoThePlot)
{
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    std::filesystem::create_directories(env.Path("plots"));
    for (const bool status : {false, true}) {
        SCOPED_TRACE(status ? "status line" : "no status line");
        const std::string name = status ? "status" : "plain";
        const std::string plot = laymortest::ReadWholeFile(PlotFromMenu(
            name, {{CPlotOutputDlg::Option4335Check, false}, {CPlotOutputDlg::StatusLineCheck, status}}));
        ASSERT_FALSE(plot.empty());
        std::string text;
        MarkerStatusText(text, 0, nullptr);
        ASSERT_NE(text.find("Length"), std::string::npos) << text;
        text = text.substr(text.find_first_not_of(' '));
        EXPECT_EQ(plot.find(text) != std::string::npos, status) << text;
    }
}

// Optimise Cut Order ticked in File > Plot plots the pieces in the optimised cut order, from
// the marker's start along its length, whatever order they were placed in; without it in
// the order of placing (the tick was passed to the plot and the order never changed).
TEST_F(PlotFramesProgramTest, OptimiseCutOrderPlotsThePiecesAlongTheMarker)
{
    ASSERT_EQ(laymortest::BuildSpanMarker({{95, 130}, {0, 40}, {45, 90}}), 1);
    const std::string path = env.Path("unordered.dsp");
    ASSERT_EQ(SaveMarkerFile(path.c_str()), 1);
    laymortest::ResetLaymorState();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    std::filesystem::create_directories(env.Path("plots"));
    const struct {
        bool optimise;
        const char* name;
        const char* order;
    } cases[] = {{false, "placed", "123"}, {true, "cut", "231"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plot = laymortest::ReadWholeFile(PlotFromMenu(
            c.name, {{CPlotOutputDlg::OnePageCheck, true}, {CPlotOutputDlg::CutOrderCheck, c.optimise}}));
        // The pieces' names by where their labels come in the file.
        std::vector<std::pair<std::size_t, char>> labels;
        for (const char n : {'1', '2', '3'}) {
            const std::size_t at = plot.find(std::string("LBP") + n);
            ASSERT_NE(at, std::string::npos) << "P" << n;
            labels.push_back({at, n});
        }
        std::sort(labels.begin(), labels.end());
        std::string order;
        for (const auto& l : labels)
            order += l.second;
        EXPECT_EQ(order, c.order);
    }
}

// The plot handed to the output control QMX, whose queue lies on the computer PLOTPC: that
// computer's QMX settings cannot be read, so no queue folder is known. No job is made, the
// marker maker is told, and the plot file stays (File > Plot said nothing).
TEST_F(PlotFramesProgramTest, APlotTheOutputControlTakesNoJobOfIsSaidAndKept)
{
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    std::filesystem::create_directories(env.Path("qmxq"));
    env.Write("qmx.ini", "[Default]\nQueue=CUT\nComputer=PLOTPC\n[\\\\PLOTPC\\CUT]\nDBFolder=" +
                             env.Path("qmxq") + "\nTypeFile=HP-GL\nPageX=100\nPageY=80\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "QmxIniFile", env.Path("qmx.ini"));
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "NO");
    Start(path);
    std::filesystem::create_directories(env.Path("plots"));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });  // the plotter settings
    AnswerDialog([this](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CPlotOutputDlg*>(&d), nullptr) << d.GetWindowText();
        d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(env.Path("plots") + "/qmx");
        d.CheckDlgButton(CPlotOutputDlg::ManagerCheck, platform::BST_CHECKED);
        d.SendCommand(CPlotOutputDlg::ManagerCheck);
        d.SendCommand(platform::IDOK);
    });
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plot..."}));
    const std::string plot = env.Path("plots") + "/QMX.HPG";
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("not handed to the output control QMX"), std::string::npos) << told;
    EXPECT_NE(told.find(plot), std::string::npos) << told;
    EXPECT_TRUE(std::filesystem::exists(plot)) << "the plot file is kept";
    EXPECT_TRUE(std::filesystem::is_empty(env.Path("qmxq")));
}

// A router's P-code plot of the marker handed to the output manager: the job writes its
// P-code file, from which Sendor makes the file for the output manager, and Sendor cannot be
// loaded (the plot is cancelled at its question). The file for the output manager was never
// made, so it is not queued and the marker maker is told; the queue named the missing file.
TEST_F(PlotFramesProgramTest, APlotFileThatWasNeverMadeIsNotQueued)
{
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    const std::string list = env.Home() + "/tramor.ini";
    platform::WriteProfileString(list, "Pltr1", "TypeFile", "P-code");
    platform::WriteProfileString(list, "Pltr1", "qname", "q1");
    Start(path);
    std::filesystem::create_directories(env.Path("plots"));
    AnswerDialog([this](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CPlotOutputDlg*>(&d), nullptr) << d.GetWindowText();
        d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(env.Path("plots") + "/router");
        d.CheckDlgButton(CPlotOutputDlg::ManagerCheck, platform::BST_CHECKED);
        d.SendCommand(CPlotOutputDlg::ManagerCheck);
        d.SendCommand(platform::IDOK);
    });
    AnswerMessageBox(platform::IDOK);      // no driver section set up: the job goes on without one
    AnswerMessageBox(platform::IDCANCEL);  // Sendor cannot be loaded: retry or cancel
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plot..."}));
    EXPECT_TRUE(std::filesystem::exists(env.Path("plots") + "/ROUTER.pcd")) << "the P-code file is kept";
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("ROUTER.OUT was not made"), std::string::npos) << told;
    const std::string queue = laymortest::ReadWholeFile(env.Home() + "/q1");
    EXPECT_EQ(queue.find("ROUTER"), std::string::npos) << queue;
}

}  // namespace
