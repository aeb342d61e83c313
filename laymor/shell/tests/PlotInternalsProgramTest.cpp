// A marker maker plots a marker whose piece carries internals from the running program
// (File > Plot...): the plot file, read by hp2xx at true scale, shows the drawn line, the
// V notch cut into the outline where the outline passes it, and the drilled button, each
// where it lies on the piece; the arc section of the outline is plotted as an arc.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlotPages.h"
#include "plotter/dialogs/PlotOutputDlg.h"

using namespace laymor;

namespace {

struct Segment {
    double x1, y1, x2, y2;
};

// The strokes hp2xx draws, in cm from the top left corner of the drawing (y down).
std::vector<Segment> Hp2xxStrokes(const std::string& plot, const std::string& svg)
{
    std::vector<Segment> strokes;
    const std::string command = "hp2xx -q -t -N -m svg -f '" + svg + "' '" + plot + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return strokes;
    const std::string text = laymortest::ReadWholeFile(svg);
    const std::regex vertex(R"(([ML])\s*(-?[\d.]+),\s*(-?[\d.]+))");
    const double cm = 2.54 / 72.0;
    double x = 0, y = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), vertex); it != std::sregex_iterator();
         ++it) {
        const double nx = std::stod((*it)[2]) * cm, ny = std::stod((*it)[3]) * cm;
        if ((*it)[1] == "L")
            strokes.push_back({x, y, nx, ny});
        x = nx;
        y = ny;
    }
    // hp2xx keeps the plot's own y origin: measure from the drawing's top left corner.
    double left = 1e9, top = 1e9;
    for (const Segment& s : strokes) {
        left = std::min({left, s.x1, s.x2});
        top = std::min({top, s.y1, s.y2});
    }
    for (Segment& s : strokes) {
        s.x1 -= left;
        s.x2 -= left;
        s.y1 -= top;
        s.y2 -= top;
    }
    return strokes;
}

bool HasStroke(const std::vector<Segment>& strokes, double x1, double y1, double x2, double y2, double tol)
{
    for (const Segment& s : strokes)
        if ((std::hypot(s.x1 - x1, s.y1 - y1) < tol && std::hypot(s.x2 - x2, s.y2 - y2) < tol) ||
            (std::hypot(s.x1 - x2, s.y1 - y2) < tol && std::hypot(s.x2 - x1, s.y2 - y1) < tol))
            return true;
    return false;
}

int StrokesEndingNear(const std::vector<Segment>& strokes, double x, double y, double radius)
{
    int n = 0;
    for (const Segment& s : strokes)
        n += std::hypot(s.x2 - x, s.y2 - y) < radius ? 1 : 0;
    return n;
}

class PlotInternalsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // One piece of 40 x 30 with a half-circle bay of radius 5 in its top edge, a V notch cut
    // with the outline at x = 20 of its bottom edge, a drawn line and a drilled button.
    std::string Fixture()
    {
        std::vector<InterfacePoint> outline{{0, 0}, {40, 0}, {40, 30}, {25, 30}};
        // The bay from (25, 30) round to (15, 30), dipping to y = 25.
        for (int k = 1; k < 8; ++k) {
            const double a = 3.14159265358979323846 * k / 8;
            outline.push_back({20 + 5 * std::cos(a), 30 - 5 * std::sin(a)});
        }
        outline.push_back({15, 30});
        outline.push_back({0, 30});
        MarkerLayout layout = laymortest::ShirtLayout("plotted", 200, 60);
        layout.pieces = {{"Front", outline, 1}};
        layout.placements = {{0, 10, 10, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        PieceRecord* front = Marker().Pieces.handles[0];
        front->arcs = new ArcBlock{{3, 11, 5.0}};  // clockwise about (20, 30)
        front->arcCount = 1;
        laymortest::AddInternal(front, NotchV, 20, 0, 20, 1.5, 1.0).modeCode =
            MakeInternalModeCode(0, 0, OpCut, 0, 2);
        laymortest::AddInternal(front, InternalLine, 5, 10, 35, 10).modeCode =
            MakeInternalModeCode(0, 0, OpDraw, 0, 0);
        laymortest::AddInternal(front, InternalButton, 30, 20, 1.0, 0).modeCode =
            MakeInternalModeCode(0, 0, OpDrill, 0, 3);
        return SavedMarkerFile("plotted");
    }
};

TEST_F(PlotInternalsProgramTest, ThePlotOfAMarkerShowsThePiecesInternalsWhereTheyLie)
{
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    std::filesystem::create_directories(env.Path("plots"));
    Start(path);
    ASSERT_EQ(Marker().Items.count, 1);
    ASSERT_GE(Marker().Pieces.handles[0]->internalCount, 3) << "the internals are read back";

    AnswerDialog([this](platform::Dialog& d) {
        ASSERT_NE(dynamic_cast<CPlotOutputDlg*>(&d), nullptr) << d.GetWindowText();
        d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(env.Path("plots") + "/plotted");
        d.CheckDlgButton(CPlotOutputDlg::ManagerCheck, platform::BST_UNCHECKED);
        d.SendCommand(CPlotOutputDlg::ManagerCheck);
        d.CheckDlgButton(CPlotOutputDlg::FramesCheck, platform::BST_UNCHECKED);
        d.SendCommand(CPlotOutputDlg::FramesCheck);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Plot..."}));
    const std::string plot = env.Path("plots") + "/PLOTTED.HPG";
    ASSERT_TRUE(std::filesystem::exists(plot));
    const std::string hpgl = laymortest::ReadWholeFile(plot);

    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    const std::vector<Segment> strokes = Hp2xxStrokes(plot, env.Path("plotted.svg"));
    ASSERT_FALSE(strokes.empty()) << hpgl.substr(0, 300);

    // The drawing's top left corner is the piece's (0, 30): piece (x, y) is at (x, 30 - y).
    EXPECT_TRUE(HasStroke(strokes, 5, 20, 35, 20, 0.05)) << "the drawn line";
    EXPECT_TRUE(HasStroke(strokes, 0, 30, 19.5, 30, 0.05)) << "the bottom edge up to the notch";
    EXPECT_TRUE(HasStroke(strokes, 19.5, 30, 20, 28.5, 0.05)) << "the notch's first side down to its tip";
    EXPECT_TRUE(HasStroke(strokes, 20, 28.5, 20.5, 30, 0.05)) << "and back up to the outline";
    EXPECT_TRUE(HasStroke(strokes, 20.5, 30, 40, 30, 0.05)) << "the bottom edge on from the notch";
    EXPECT_GE(StrokesEndingNear(strokes, 30, 10, 0.6), 4) << "the button is drilled (circle and cross)";
    // The bay is plotted as an arc: finer than the eight chords of its outline points, every
    // stroke ending on its circle, down to its deepest point 5 below the top edge.
    int onBay = 0;
    double deepest = 0;
    for (const Segment& s : strokes)
        if (std::fabs(std::hypot(s.x2 - 20, s.y2) - 5) < 0.05 && s.y2 > 0.1) {
            ++onBay;
            deepest = std::max(deepest, s.y2);
        }
    EXPECT_GT(onBay, 8);
    EXPECT_NEAR(deepest, 5, 0.05);
}

}  // namespace
