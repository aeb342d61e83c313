// One piece drawn through a view, onto a printed page and into a plot job: the size order
// with the base size on top, a size that repeats the next drawn one drawn once, the pens
// of seam and template pieces, culling, and one world mapping on every device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/output/PointDrawing.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/RecordingOutput.h"
#include "patrona/testing/SpecialFromData.h"
#include "platform/gdi.h"

namespace {

using Op = platform::RecordingDC::Op;

constexpr uint32_t SizeColours[3] = {0x0000FF, 0x00FF00, 0xFF0000};

class PieceDrawingTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 0;
        for (int s = 0; s < 3; ++s) {
            Design().SizeTable[s].colour = SizeColours[s];
            Design().SizeTable[s].enabled = 1;
        }
        BoardViewState().ViewTransform.SetDeviceRect(20, 20, 380, 280);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 80, 1);
        BoardViewState().ViewTransform.SetDC(&dc, 1);
    }
    // A 20 x 10 box at (10, 10), the sizes above the base `grow` cm wider each.
    Celement* Box(double grow)
    {
        Celement* piece = PieceBuilder().Box(10, 10, 30, 20).SizeCount(3).OnBoard().Current().Add();
        for (int s = 1; s < 3; ++s) {
            piece->GetPointAt(2)->SetXYAtSize(s, 30 + grow * s, 20);
            piece->GetPointAt(3)->SetXYAtSize(s, 30 + grow * s, 10);
        }
        piece->Recalc(-1, 1, 0);
        return piece;
    }
    // The outline only: no labels, points or internal objects.
    static CPieceDrawFlags OutlinesOnly()
    {
        CPieceDrawFlags f;
        f.drawLabels = f.drawPoints = f.drawInternals = 0;
        return f;
    }
    // The pen colours of what reached the device, in order, each run of one colour once.
    std::vector<uint32_t> ColourRuns() const
    {
        std::vector<uint32_t> runs;
        for (const auto& r : dc.Records())
            if ((r.op == Op::Line || r.op == Op::Polyline) && (runs.empty() || runs.back() != r.pen.color))
                runs.push_back(r.pen.color);
        return runs;
    }
    platform::RecordingDC dc{400, 300};
};

TEST_F(PieceDrawingTest, SizesGoInOrderWithTheBaseLastAndARepeatedOutlineIsDrawnOnce)
{
    struct Case {
        const char* name;
        double grow;
        std::vector<uint32_t> runs;
    };
    const Case cases[] = {
        {"graded: 1, 2, then the base", 2.0, {SizeColours[1], SizeColours[2], SizeColours[0]}},
        {"all alike: the base alone", 0.0, {SizeColours[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        SetUp();
        dc.Clear();
        Celement* piece = Box(c.grow);
        DrawPieceOnView(BoardViewState().ViewTransform, *piece, OutlinesOnly());
        EXPECT_EQ(ColourRuns(), c.runs);
        EXPECT_EQ(NextDrawnSize(), -1) << "the base size is the last one drawn";
    }
}

TEST_F(PieceDrawingTest, ASingleSizeDrawsThatSizeAloneWithNoNextSize)
{
    Celement* piece = Box(2.0);
    CPieceDrawFlags f = OutlinesOnly();
    f.allSizes = 0;
    f.size = 2;
    DrawPieceOnView(BoardViewState().ViewTransform, *piece, f);
    EXPECT_EQ(ColourRuns(), std::vector<uint32_t>{SizeColours[2]});
    EXPECT_EQ(NextDrawnSize(), -1);
}

TEST_F(PieceDrawingTest, SeamAndTemplatePiecesTakeTheirOwnPensAndPrintedWhiteTurnsBlack)
{
    Celement* piece = Box(0.0);
    piece->SetSeamPiece(1);
    DrawPieceOnView(BoardViewState().ViewTransform, *piece, OutlinesOnly());
    ASSERT_FALSE(dc.Records().empty());
    EXPECT_EQ(dc.Records().front().pen.style, platform::PS_DOT) << "a cut-line piece is dotted";

    dc.Clear();
    piece->SetSeamPiece(0);
    piece->SetTemplate(1);
    DrawPieceOnView(BoardViewState().ViewTransform, *piece, OutlinesOnly());
    ASSERT_FALSE(dc.Records().empty());
    EXPECT_EQ(dc.Records().back().pen.color, CColorTable::GetColor(3)) << "the template at the base size";

    dc.Clear();
    piece->SetTemplate(0);
    Design().SizeTable[0].colour = 0xFFFFFF;
    PathDrawState().PrintingInProgress = 1;
    DrawPieceOnView(BoardViewState().ViewTransform, *piece, OutlinesOnly());
    PathDrawState().PrintingInProgress = 0;
    ASSERT_FALSE(dc.Records().empty());
    EXPECT_EQ(dc.Records().back().pen.color, 0u) << "white on paper prints black";
}

TEST_F(PieceDrawingTest, APieceOutsideTheWindowAndAnyViewDrawingWhilePlottingDrawNothing)
{
    Celement* piece = Box(2.0);
    piece->Move(500, 0, 1);
    piece->Recalc(-1, 1, 0);
    DrawPieceOnView(BoardViewState().ViewTransform, *piece, CPieceDrawFlags{});
    EXPECT_TRUE(dc.Records().empty()) << "culled";

    piece->Move(-500, 0, 1);
    piece->Recalc(-1, 1, 0);
    PathDrawState().PlottingInProgress = 1;
    DrawPieceOnView(BoardViewState().ViewTransform, *piece, CPieceDrawFlags{});
    PathDrawState().PlottingInProgress = 0;
    EXPECT_TRUE(dc.Records().empty()) << "the plot job gets the device form";
}

// The board, a printed page and a plot job see the piece at its world places.
TEST_F(PieceDrawingTest, BoardPageAndPlotJobDrawThePieceThroughOneWorldMapping)
{
    Design().SizeCount = 1;
    Box(0.0);
    const std::set<std::pair<int, int>> corners = {{10, 10}, {10, 20}, {30, 20}, {30, 10}};
    auto worldCorners = [&](const platform::RecordingDC& rec, const CDeviceMapping& map) {
        std::set<std::pair<int, int>> seen;
        for (const auto& r : rec.Records())
            for (const platform::Point& p : r.pts) {
                const int x = int(std::lround(map.DeviceToWorldX(p.x))),
                          y = int(std::lround(map.DeviceToWorldY(p.y)));
                if (corners.count({x, y}))
                    seen.insert({x, y});
            }
        return seen;
    };

    // The board through its view.
    DrawBoardContents(BoardViewState().ViewTransform);
    EXPECT_EQ(worldCorners(dc, BoardViewState().ViewTransform), corners);

    // A page of the board printed at its own scale.
    CBoard board;
    board.m_printLeft = 0;
    board.m_printTop = 40;
    board.m_pageWidth = 50;
    board.m_pageHeight = 40;
    platform::RecordingDC page(1000, 800);
    ASSERT_TRUE(board.PrintPages(page, 1000, 800, [] { return true; }));
    CViewTransform pageView;
    pageView.SetDeviceRect(0, 0, 1000, 800);
    pageView.SetWorldWindow(0, 0, 50, 40, 1);
    EXPECT_EQ(worldCorners(page, pageView), corners);

    // The plot job gets world units.
    testing_output::RecordingPlotJob job;
    CPlotSession session(&job);
    CurrentPlotSession() = &session;
    PathDrawState().PlottingInProgress = 1;
    platform::RecordingDC unused;
    board.DrawPiecesOnDC(unused, nullptr, 1, -1, 0, 1, 0);
    PathDrawState().PlottingInProgress = 0;
    CurrentPlotSession() = nullptr;
    std::set<std::pair<int, int>> plotted;
    for (const std::string& call : job.calls) {
        double x = 0, y = 0;
        if (std::sscanf(call.c_str(), "line %lf %lf", &x, &y) == 2 ||
            std::sscanf(call.c_str(), "move %lf %lf", &x, &y) == 2)
            plotted.insert({int(std::lround(x)), int(std::lround(y))});
    }
    EXPECT_EQ(plotted, corners);
    EXPECT_TRUE(unused.Records().empty()) << "nothing of a plot reaches the device context";
}

// A plotted outline whose layer sections resolve goes section by section, each with the
// tool of its layer, a negative start running backwards; a section that lost its anchor
// lets the whole outline go with the contour's tool.
TEST_F(PieceDrawingTest, APlottedOutlineGoesByItsLayerSectionsEachWithItsTool)
{
    Design().SizeCount = 1;
    Celement* piece = Box(0.0);
    piece->AddLayerSection(0, 2, 3);   // points 0 -> 2 on layer 3
    piece->AddLayerSection(-2, 2, 5);  // backwards from point 2 to 0 on layer 5
    testing_output::RecordingPlotJob job;
    CPlotSession session(&job);
    CurrentPlotSession() = &session;
    PathDrawState().PlottingInProgress = 1;
    CPlotDrawTarget target(&dc, BoardViewState().ViewTransform);
    CPieceDrawFlags f = OutlinesOnly();
    f.cull = 0;
    DrawPieceOnDevice(target, *piece, f);
    PathDrawState().PlottingInProgress = 0;
    CurrentPlotSession() = nullptr;
    std::vector<std::string> tools;
    for (const std::string& call : job.calls)
        if (call.rfind("tool", 0) == 0)
            tools.push_back(call);
    EXPECT_EQ(tools, (std::vector<std::string>{"tool 0 103", "tool 0 105"}));
    ASSERT_FALSE(job.calls.empty());
    EXPECT_TRUE(dc.Records().empty()) << "a plot draws nothing on the device";
}

// The grain line, an internal line and a dart's legs go to the plot job with the outline;
// none of them is left on the device context.
TEST_F(PieceDrawingTest, APlottedPieceSendsItsGrainLineInternalLineAndDartLegsToTheJob)
{
    Design().SizeCount = 1;
    Celement* piece = Box(0.0);
    const std::unique_ptr<Cspecial_list> line = MakeSpecial(SpecialDataLine, 12, 12, 18, 12);
    piece->AddSpecial(line.get(), 0, 0, 0, 1);
    RebuildBaseLine(*piece);
    ASSERT_NE(piece->FindBaseLine(), nullptr);
    const CDoubleLine grain = static_cast<CspLine*>(piece->FindBaseLine())->GetLine(0);
    // The dart in the left edge, its tip at (15, 15).
    ASSERT_NE(CreateDart(piece->GetPointAt(0), piece->GetPointAt(1), 1, 15, 15, piece, DartDrillNone, 0, 0,
                         -1, "Dart"),
              nullptr);

    testing_output::RecordingPlotJob job;
    CPlotSession session(&job);
    CurrentPlotSession() = &session;
    PathDrawState().PlottingInProgress = 1;
    CBoard board;
    platform::RecordingDC unused;
    board.DrawPiecesOnDC(unused, nullptr, 1, -1, 0, 1, 0);
    PathDrawState().PlottingInProgress = 0;
    CurrentPlotSession() = nullptr;

    // The job's pen-down lines, each from the point before it.
    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> drawn;
    double px = 0, py = 0;
    for (const std::string& call : job.calls) {
        double x = 0, y = 0;
        if (std::sscanf(call.c_str(), "line %lf %lf", &x, &y) == 2)
            drawn.push_back({px, py, x, y});
        if (std::sscanf(call.c_str(), "line %lf %lf", &x, &y) == 2 ||
            std::sscanf(call.c_str(), "move %lf %lf", &x, &y) == 2)
            px = x, py = y;
    }
    // Drawn along a-b: a line with both ends on it.
    auto along = [&](double ax, double ay, double bx, double by) {
        auto on = [&](double x, double y) {
            const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            const double t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) /
                             ((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
            return std::fabs(cross) < 1e-6 && t > -1e-9 && t < 1 + 1e-9;
        };
        return std::any_of(drawn.begin(), drawn.end(), [&](const Segment& s) {
            return on(s.x0, s.y0) && on(s.x1, s.y1) && std::hypot(s.x1 - s.x0, s.y1 - s.y0) > 1e-6;
        });
    };
    EXPECT_TRUE(along(12, 12, 18, 12)) << "the internal line";
    EXPECT_TRUE(along(grain.x1, grain.y1, grain.x2, grain.y2)) << "the grain line";
    EXPECT_TRUE(along(10, 10, 15, 15)) << "the dart's first leg";
    EXPECT_TRUE(along(15, 15, 10, 20)) << "the dart's second leg";
    EXPECT_TRUE(std::none_of(unused.Records().begin(), unused.Records().end(),
                             [](const platform::RecordingDC::Record& r) { return r.op == Op::Line; }))
        << "no line of a plot reaches the device context";
}

TEST_F(PieceDrawingTest, BareOutlinesShowAsHollowPolygonsThatSetThePieceBounds)
{
    Celement* piece = Box(2.0);
    ToggleFullPieceDrawing();
    piece->SetWorldBounds(0, 0, 1, 1);
    DrawBoardContents(BoardViewState().ViewTransform);
    ToggleFullPieceDrawing();
    std::vector<Op> ops;
    for (const auto& r : dc.Records())
        ops.push_back(r.op);
    EXPECT_EQ(ops, std::vector<Op>{Op::Polygon});
    EXPECT_EQ(dc.Records().front().brush.style, platform::BS_NULL);
}

// Within one walk over a contour's points, a marker on the pixels of the one just drawn
// is left out; a selected one and any outside a walk are drawn.
TEST_F(PieceDrawingTest, AMarkerOnThePixelsOfTheLastOneIsDrawnOncePerWalk)
{
    Celement* piece = Box(0.0);
    const CContourPoint& p = *piece->GetPointAt(0);
    auto markers = [&](bool walk, int selected) {
        dc.Clear();
        std::optional<CPointMarkerWalk> scope;
        if (walk)
            scope.emplace();
        for (int i = 0; i < 3; ++i)
            DrawPointMarkerOnView(BoardViewState().ViewTransform, 0, selected, 50, 60, p, 0);
        return dc.Records().size();
    };
    const size_t one = markers(false, 0) / 3;
    ASSERT_GT(one, 0u);
    EXPECT_EQ(markers(true, 0), one);
    EXPECT_EQ(markers(true, 1), markers(false, 1));
}

TEST_F(PieceDrawingTest, TheLargestPieceSizeCoversEveryPiece)
{
    Box(2.0);
    PieceBuilder().Box(0, 0, 5, 40).SizeCount(3).OnBoard().Add();
    EXPECT_EQ(ComputeLargestPieceSize(0), 2);
    EXPECT_DOUBLE_EQ(PieceDrawingState().LargestPieceWidth, 20.0);
    EXPECT_DOUBLE_EQ(PieceDrawingState().LargestPieceHeight, 40.0);
    ComputeLargestPieceSize(1);
    EXPECT_DOUBLE_EQ(PieceDrawingState().LargestPieceWidth, 24.0) << "the widest size";
}

}  // namespace
