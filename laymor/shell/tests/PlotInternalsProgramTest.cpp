// A marker maker plots a marker whose piece carries internals from the running program
// (File > Plot...): the plot file, read by hp2xx at true scale, shows the drawn line, the
// V notch cut into the outline where the outline passes it, and the drilled button, each
// where it lies on the piece; the arc section of the outline is plotted as an arc. The cutter
// cuts each outline as its cut path says: from the start and the way set in Selected Piece Cut
// Order, leaving out what the path leaves out, and a line shared with a piece cut before it
// (found by Optimize Marker Cut/Plot Order) once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "laymor/dialogs/CutOrderDialogs.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlotPages.h"
#include "misc/CutContourDlg.h"
#include "platform/profile.h"
#include "platform/testing/Oracle.h"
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

bool HaveHp2xx() { return std::system("command -v hp2xx >/dev/null 2>&1") == 0; }

// The length of the strokes that lie along the line from (x1, y1) to (x2, y2).
double LengthAlong(const std::vector<Segment>& strokes, double x1, double y1, double x2, double y2,
                   double tol)
{
    const double dx = x2 - x1, dy = y2 - y1, d = std::hypot(dx, dy);
    auto off = [&](double x, double y) { return std::fabs((x - x1) * dy - (y - y1) * dx) / d; };
    double length = 0;
    for (const Segment& s : strokes)
        if (off(s.x1, s.y1) < tol && off(s.x2, s.y2) < tol)
            length += std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    return length;
}

class PlotInternalsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // File > Plot... into plots/NAME.HPG with no frames; the strokes hp2xx draws of it.
    std::vector<Segment> PlotStrokes(const std::string& name)
    {
        const std::string plot = PlotFromMenu(name, {{CPlotOutputDlg::FramesCheck, false}});
        EXPECT_TRUE(std::filesystem::exists(plot)) << plot;
        return Hp2xxStrokes(plot, env.Path(name + ".svg"));
    }

    // Pieces of 25 x 30 laid at y = 10 and the xs given, on the plotter's first page.
    std::string Rectangles(const std::vector<double>& xs)
    {
        MarkerLayout layout = laymortest::ShirtLayout("rectangles", 200, 60);
        layout.pieces = {{"Yoke", {{0, 0}, {25, 0}, {25, 30}, {0, 30}}, 1}};
        for (const double x : xs)
            layout.placements.push_back({0, x, 10, 0, false});
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        return SavedMarkerFile("rectangles");
    }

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
    if (!HaveHp2xx())
        ORACLE_MISSING("hp2xx is not available");
    const std::string path = Fixture();
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    ASSERT_EQ(Marker().Items.count, 1);
    ASSERT_GE(Marker().Pieces.handles[0]->internalCount, 3) << "the internals are read back";

    // As placed, then cut the other way round (Selected Piece Cut Order, the direction turned):
    // the same strokes, the bay still an arc and the notch still cut into the edge.
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned round" : "as placed");
        if (turned) {
            laymor::SelectOnlyItem(0);
            main->UpdateCommandUI();
            AnswerDialog([](platform::Dialog& d) {
                d.SendCommand(IDC_CUT_DIRECTION);
                d.SendCommand(platform::IDOK);
            });
            ASSERT_TRUE(Choose({"Marker", "Selected Piece Cut Order..."}));
            ASSERT_EQ(ItemAt(0)->cutChain.start, ~0);
        }
        const std::vector<Segment> strokes = PlotStrokes(turned ? "turned" : "plotted");
        ASSERT_FALSE(strokes.empty());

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
}

// Selected Piece Cut Order: the whole outline turned round, then shortened by one edge. The
// cutter starts at the piece's first point, runs the other way round and leaves the last
// edge (the bottom) uncut; before, every outline was cut whole from its first point forwards.
TEST_F(PlotInternalsProgramTest, TheCutterFollowsTheStartDirectionAndStretchOfTheCutPath)
{
    if (!HaveHp2xx())
        ORACLE_MISSING("hp2xx is not available");
    const std::string path = Rectangles({10});
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    ASSERT_EQ(Marker().Items.count, 1);
    laymor::SelectOnlyItem(0);
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        ASSERT_EQ(d.GetWindowText(), "Select Cuts");
        d.SendCommand(IDC_CUT_DIRECTION);
        d.SendCommand(IDC_CUT_SHORTEN);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Selected Piece Cut Order..."}));
    const CutSegment& cut = ItemAt(0)->cutChain;
    ASSERT_EQ(cut.start, ~0) << "backwards from the first point";
    ASSERT_EQ(cut.count, 3);
    ASSERT_EQ(cut.next, nullptr);

    const std::vector<Segment> strokes = PlotStrokes("turned");
    // Piece (x, y) is drawn at (x, 30 - y). The first stroke of the outline (the label's are
    // short) leaves the first point upwards.
    const auto first = std::find_if(strokes.begin(), strokes.end(), [](const Segment& s) {
        return std::hypot(s.x2 - s.x1, s.y2 - s.y1) > 5;
    });
    ASSERT_NE(first, strokes.end());
    EXPECT_NEAR(first->x1, 0, 0.05);
    EXPECT_NEAR(first->y1, 30, 0.05);
    EXPECT_NEAR(first->x2, 0, 0.05);
    EXPECT_NEAR(first->y2, 0, 0.05);
    EXPECT_NEAR(LengthAlong(strokes, 0, 0, 0, 30, 0.05), 30, 0.1) << "the left edge";
    EXPECT_NEAR(LengthAlong(strokes, 0, 0, 25, 0, 0.05), 25, 0.1) << "the top edge";
    EXPECT_NEAR(LengthAlong(strokes, 25, 0, 25, 30, 0.05), 30, 0.1) << "the right edge";
    EXPECT_NEAR(LengthAlong(strokes, 0, 30, 25, 30, 0.05), 0, 0.1) << "the bottom edge is left uncut";
}

// Two pieces laid edge to edge: Optimize Marker Cut/Plot Order with shared lines found takes
// the common edge out of the second piece's cut path, and the cutter cuts it once (it was cut
// twice, once with each piece).
TEST_F(PlotInternalsProgramTest, ALineSharedWithAPieceCutBeforeIsCutOnce)
{
    if (!HaveHp2xx())
        ORACLE_MISSING("hp2xx is not available");
    const std::string path = Rectangles({10, 35});
    laymortest::InstallOnePlotter(env.Home());
    Start(path);
    ASSERT_EQ(Marker().Items.count, 2);
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        ASSERT_EQ(d.GetWindowText(), "Cut/Plot Order Optimization");
        d.CheckDlgButton(laymor::IdcCutSharedLines, platform::BST_CHECKED);
        d.SendCommand(laymor::IdcCutSharedLines);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Optimize Marker Cut/Plot Order..."}));

    const std::vector<Segment> strokes = PlotStrokes("shared");
    // The drawing's corner is the first piece's top left: the common edge runs at x = 25.
    EXPECT_NEAR(LengthAlong(strokes, 25, 0, 25, 30, 0.05), 30, 0.1) << "the common edge, once";
    EXPECT_NEAR(LengthAlong(strokes, 0, 0, 50, 0, 0.05), 50, 0.1) << "the top edges";
    EXPECT_NEAR(LengthAlong(strokes, 0, 30, 50, 30, 0.05), 50, 0.1) << "the bottom edges";
    EXPECT_NEAR(LengthAlong(strokes, 50, 0, 50, 30, 0.05), 30, 0.1) << "the far edge";
    EXPECT_NEAR(LengthAlong(strokes, 0, 0, 0, 30, 0.05), 30, 0.1) << "the near edge";
}

// Optimize Marker Cut/Plot Order confirmed as it was filled keeps the shared lines' limits:
// shown to four places of a yard and two of a degree and read back, the distance of 0.1 cm
// was stored 0.1006, the least length of 5 cm 5.0018 and the angle of 6.125 degrees 6.12.
TEST_F(PlotInternalsProgramTest, CutOrderLimitsLeftAsShownAreKept)
{
    const std::string path = Rectangles({10, 35});
    const struct {
        const char *key, *value;
    } kept[] = {{"MaxDist", "0.1000"}, {"MinLength", "5.0000"}, {"MaxAngle", "6.1250"}};
    platform::WriteProfileString(platform::kVelmoraIni, "CommonLines", "Use", "1");
    for (const auto& k : kept)
        platform::WriteProfileString(platform::kVelmoraIni, "CommonLines", k.key, k.value);
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", "yard");
    Start(path);
    main->UpdateCommandUI();
    AnswerDialog([](platform::Dialog& d) {
        ASSERT_EQ(d.GetWindowText(), "Cut/Plot Order Optimization");
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcCutMaxDistance), "0.0011");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Marker", "Optimize Marker Cut/Plot Order..."}));
    for (const auto& k : kept)
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "CommonLines", k.key, ""), k.value)
            << k.key;
}

}  // namespace
