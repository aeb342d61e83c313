// The marker's plot: the tool of each internal, readable labels, where pages break so that
// no piece is split, which items a block plot takes, the frame rule, and a paged HP-GL plot
// that hp2xx renders page by page with every piece whole on one page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/output/MarkerPlot.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PlotPages.h"
#include "plotter/output/DoPrintParms.h"

using namespace laymor;

namespace {

// Radians per degree. ReadableLabelAngle takes and returns radians, so the tests write degrees
// times this factor.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Pages and frames depend on where pieces start and end along the marker's length, so most tests
// describe a marker by those spans alone.
class MarkerPlotTest : public laymortest::MarkerTest {
protected:
    // Each pair is the start and end of one piece along the length, in centimetres. The method has
    // to return void, because ASSERT_EQ leaves it with a plain return.
    void Spans(const std::vector<std::pair<double, double>>& spans)
    {
        ASSERT_EQ(laymortest::BuildSpanMarker(spans), 1);
        Marker().DefaultButtonRadius = 0.5;
        Marker().DefaultNotchDepth = 0.5;
    }
};

// The kind alone does not settle the tool. A button goes to the drill, second drill, punch or drag
// knife for the mode codes 20, 30, 40 and 0, while a dart point changes from pen to drag knife
// through a setting of the job.
TEST_F(MarkerPlotTest, AnInternalAsksForTheToolOfItsKindAndOperation)
{
    struct Case {
        int kind, mode;
        int cutDarts;
        int code;
    } cases[] = {
        {InternalButton, 20, 0, ToolDrill}, {InternalButton, 30, 0, ToolSecondDrill},
        {InternalButton, 40, 0, ToolPunch}, {InternalButton, 0, 0, ToolDragKnife},
        {InternalContour, 60, 0, ToolSew},  {InternalLine, 80, 0, ToolPen},
        {InternalLine, 10, 0, ToolPen},     {InternalText, 0, 0, ToolPen},
        {InternalDartPoint, 0, 0, ToolPen}, {InternalDartPoint, 0, 1, ToolDragKnife},
        {InternalBaseLine, 0, 0, ToolPen},  {NotchT, 0, 0, ToolDragKnife},
    };
    for (const Case& c : cases) {
        // Written for each case, so the one dart point that is cut does not affect the cases after
        // it.
        PlotJob().CutDartPoints = c.cutDarts;
        InternalObject o;
        o.kind = c.kind;
        o.modeCode = c.mode;
        EXPECT_EQ(InternalToolCode(o), c.code) << "kind " << c.kind << " mode " << c.mode;
    }
}

// An angle outside the readable half turn is turned by 180 degrees: 90 becomes -90, -100 becomes
// 80 and 180 becomes 0. The range leans past the vertical on one side, since -99 stays while 90 is
// turned.
TEST_F(MarkerPlotTest, LabelsAreNeverWrittenUpsideDown)
{
    EXPECT_NEAR(ReadableLabelAngle(90 * kDeg), -90 * kDeg, 1e-9);
    EXPECT_NEAR(ReadableLabelAngle(81 * kDeg), 81 * kDeg, 1e-9);
    EXPECT_NEAR(ReadableLabelAngle(-99 * kDeg), -99 * kDeg, 1e-9);
    EXPECT_NEAR(ReadableLabelAngle(-100 * kDeg), 80 * kDeg, 1e-9);
    EXPECT_NEAR(ReadableLabelAngle(180 * kDeg), 0.0, 1e-9);
}

TEST_F(MarkerPlotTest, APageEndsAtTheLastWholePieceAndTheNextStartsAtTheCrossingOne)
{
    Spans({{0, 10}, {8, 20}});
    // The limit goes in as the furthest end the page can have and comes back as the end chosen.
    // Here 8..20 crosses 15, so the page shrinks to 10, the end of the last whole piece. The next
    // page starts at 8, before this one ends, so that it holds the crossing piece whole.
    double limit = 15, next = 0;
    FindPageBreak(1, 0, &limit, &next, -1);
    EXPECT_DOUBLE_EQ(limit, 10);
    EXPECT_DOUBLE_EQ(next, 8);
}

TEST_F(MarkerPlotTest, APageWithoutAWholePieceGoesToTheNearestStartBeyondTheGap)
{
    // Both pieces cross 30, so no piece's end can close the page. The start at 0.5 is passed over
    // and the one at 12 serves as both end and next start, which still moves the plot forward.
    Spans({{0.5, 40}, {12, 60}});
    double limit = 30, next = 0;
    FindPageBreak(1, 0, &limit, &next, -1);
    EXPECT_DOUBLE_EQ(limit, 12);
    EXPECT_DOUBLE_EQ(next, 12);
}

TEST_F(MarkerPlotTest, TheFilterTakesBlocksTheirContentsAndNeverAnUncutPiece)
{
    MarkerLayout layout;
    layout.name = "blocks";
    layout.length = 200;
    layout.width = 50;
    layout.pieces = {{"Block", laymortest::Rect(0, 0, 60, 40), 1},
                     {"Inside", laymortest::Rect(0, 0, 10, 10), 1},
                     {"Apart", laymortest::Rect(0, 0, 20, 10), 1}};
    layout.placements = {{0, 0, 5, 0, false}, {1, 5, 10, 0, false}, {2, 100, 5, 0, false}};
    ASSERT_EQ(BuildMarkerFromLayout(layout), 1);
    // Nothing else ties item 1 to the block: it merely lies inside it, 5..15 by 10..20 within
    // 0..60 by 5..45. Item 2 starts at 100, well clear of it.
    ItemAt(0)->flags |= ItemIsBlock;
    struct Row {
        int filter;
        int out[3];
    } rows[] = {
        {-1, {0, 0, 0}}, {0, {1, 0, 0}}, {-2, {0, 1, 0}}, {1, {0, 0, 1}}, {kPlotAllBlockContents, {0, 0, 1}}};
    // A 1 means the item is left out. Filter -1 keeps all three items, 0 drops only the block
    // itself, -2 drops only what lies in it, and 1 keeps the block with its contents.
    for (const Row& r : rows)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(IsItemOutOfPlot(i, r.filter), r.out[i]) << "filter " << r.filter << " item " << i;
    // Item 2 passed filter -1 in the first row, so this flag alone is what now leaves it out.
    ItemAt(2)->flags |= ItemDoNotCut;
    EXPECT_EQ(IsItemOutOfPlot(2, -1), 1) << "\"Don't Cut the Piece\" is never plotted";
}

TEST_F(MarkerPlotTest, TheFrameIsDrawnOnShortPagesOfAPlotterAndOnEveryPageOfACutter)
{
    Spans({{0, 10}});
    for (const auto& [device, length, drawn] :
         {std::tuple{30, 130.0, false}, {30, 100.0, true}, {53, 130.0, true}}) {
        PlotJob().MarkerPlotDevice = device;
        // The callee clears this through page.frame once it has drawn the frame, so 0 afterwards
        // means drawn. The content callback has to run in either case.
        int frame = 1;
        PlotPageArgs page;
        page.window = CDoubleRect(0, 0, length, 50);
        page.lx = 200;
        page.ly = 50;
        page.usedLength = 10;
        page.frame = &frame;
        bool content = false;
        PlotPageFrame(page, [&](const PlotPageContent&) { content = true; });
        EXPECT_TRUE(content);
        EXPECT_EQ(frame == 0, drawn) << "device " << device << " page " << length;
    }
}

TEST_F(MarkerPlotTest, AMarkerLongerThanThePageIsPlottedInPagesThatSplitNoPiece)
{
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    // 0..30, 25..55 and 50..80 overlap the 40 cm pages in ways that would split them.
    Spans({{0, 30}, {25, 55}, {50, 80}, {82, 100}});
    DoPrintParms request;
    request.fileName = env.Path("marker.hpg");
    request.deviceType = 30;
    request.pageLength = 40;
    request.pageWidth = 60;
    // This option makes the pages end at whole pieces. Each page is measured from its own start:
    // the second runs from 25 to at most 65, where 50..80 crosses, so it ends at 55.
    request.options = kPlotWholePieces;
    const int pages = PlotMarkerToRequest(request, -1);
    ASSERT_GT(pages, 0);
    EXPECT_EQ(PlotJob().MarkerPlotJob, nullptr) << "the job is closed";
    const std::string text = laymortest::ReadWholeFile(request.fileName);
    EXPECT_NE(text.find("LB"), std::string::npos) << "labels are written";
    const std::vector<double> widths = laymortest::Hp2xxPageWidths(request.fileName, env.Path(""));
    // The rendered pages must match the returned count before the loop below indexes them by page.
    ASSERT_EQ(static_cast<int>(widths.size()), pages);
    // Pages: [0,30] alone (25..55 crosses 40), [25,55] (50..80 crosses), [50,80] and [82,100].
    ASSERT_EQ(pages, 4);
    const double expected[] = {30, 30, 30, 18};
    for (int p = 0; p < pages; ++p)
        EXPECT_NEAR(widths[static_cast<std::size_t>(p)], expected[p], 0.3) << "page " << p;
}

TEST_F(MarkerPlotTest, ThePlainPlotCutsAtThePageAndTakesEveryPieceOnEveryPageItMeets)
{
    // Without the whole-pieces option the pages follow each other every 40 cm. 0..40 and 40..55
    // make two, and the piece at 25..55 is met by both.
    Spans({{0, 30}, {25, 55}});
    DoPrintParms request;
    request.fileName = env.Path("plain.hpg");
    request.deviceType = 30;
    request.pageLength = 40;
    request.pageWidth = 60;
    EXPECT_EQ(PlotMarkerToRequest(request, -1), 2);
}

}  // namespace
