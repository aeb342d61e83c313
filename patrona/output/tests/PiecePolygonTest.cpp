// Outline polygons of pieces: where the path starts, how long it may grow, and the bounds
// the board takes from it while full drawing is off.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/notches/Dart.h"
#include "patrona/output/PiecePolygon.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

namespace {

using platform::Point;
using platform::RecordingDC;

// Builds device-pixel outlines of pieces on a 1000-pixel view of 100 cm and checks their points,
// bounds and drawing. A test adds a piece to the board, looks up its index with IndexOf, has
// CPiecePolygon build from that index, and compares the result with world points converted by
// Device. Pieces, view, display flags and colours are shared state, so a test that runs several
// cases resets it and repeats SetUp before each.
class PiecePolygonTest : public PatronaTest {
protected:
    // 10 pixels a centimetre, world y up from the device's bottom.
    void SetUp() override
    {
        PatronaTest::SetUp();
        // World y 20 becomes device y 1000 - 200 = 800, so a higher world point has a smaller
        // device y.
        FitWorldSquare(BoardViewState().ViewTransform, 1000, 100);
    }
    // Searches by pointer identity, because the polygon is built from an index and the builders
    // return pointers; -1 means the piece is not on the board.
    static int IndexOf(const Celement* piece)
    {
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            if (Design().PieceArray->GetAt(i) == piece)
                return i;
        return -1;
    }
    // Uses the same transform as the polygon under test, so a comparison with it checks which
    // point was chosen, not the scale.
    static Point Device(double x, double y)
    {
        return {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
    }
};

TEST_F(PiecePolygonTest, StartsAtTheFirstPointOffCurvesAndDarts)
{
    const std::vector<PieceBuilder::XY> ring = {{10, 10}, {10, 30}, {20, 35}, {30, 30}, {30, 10}, {20, 5}};
    struct Case {
        std::vector<int> curves;
        int dartAt;  // the dart hangs here and spans two points on; -1 none
        int start;
    };
    // Curve indices, dart and expected start all count along the ring. With a dart at 0, points 0
    // to 2 are skipped and 3 is the start; if 3 is a curve point as well, the start moves on to 4.
    const std::vector<Case> cases = {
        {{}, -1, 0},
        {{0, 1}, -1, 2},
        {{}, 0, 3},                   // points 0..2 belong to the dart, its ends included
        {{3}, 0, 4},                  // and the next one is a curve point
        {{5}, 4, 1},                  // a dart over the wrap: 4, 5, 0
        {{0, 1, 2, 3, 4, 5}, -1, 0},  // nothing qualifies: the first point
    };
    for (const Case& c : cases) {
        // The reset also discards the view, so SetUp has to run again before the piece is added
        // and converted.
        ResetPatronaState();
        SetUp();
        Celement* piece = PieceBuilder(ring).CurveAt(c.curves).OnBoard().Add();
        if (c.dartAt >= 0) {
            CDartRecord r;
            r.x.SetAt(0, 20);
            r.y.SetAt(0, 20);
            r.pointOffset = 2;
            piece->GetPointAt(c.dartAt)->SetFirstAttached(new Cmatper(r));
        }
        CPiecePolygon polygon;
        ASSERT_TRUE(polygon.BuildTo(BoardViewState().ViewTransform, IndexOf(piece)));
        // Flattened curves may add points, so the ring's size is only a lower limit.
        ASSERT_GE(polygon.Points().size(), ring.size());
        const auto& [x, y] = ring[size_t(c.start)];
        // A ring of curve points flattens from its first sample, four pixels along.
        const int slack = c.curves.size() == ring.size() ? 5 : 0;
        EXPECT_LE(std::abs(polygon.Points()[0].x - Device(x, y).x), slack) << c.start;
        EXPECT_LE(std::abs(polygon.Points()[0].y - Device(x, y).y), slack) << c.start;
    }
}

TEST_F(PiecePolygonTest, LongOutlinesStopAtTheCapAndAnOriginShiftsThePoints)
{
    std::vector<PieceBuilder::XY> circle;
    // The circle is about 2513 pixels round, so 5000 points lie roughly half a pixel apart and
    // some share a pixel. The build still succeeds, with exactly MaxPoints points.
    for (int i = 0; i < 5000; ++i) {
        const double a = 2 * std::numbers::pi * i / 5000;
        circle.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
    }
    Celement* piece = PieceBuilder(circle).OnBoard().Add();
    CPiecePolygon polygon;
    ASSERT_TRUE(polygon.BuildTo(BoardViewState().ViewTransform, IndexOf(piece)));
    EXPECT_EQ(polygon.Points().size(), size_t(CPiecePolygon::MaxPoints));

    Celement* box = AddBoxPiece(10, 20, 30, 5);
    const Point origin{100, 200};
    // Reusing the polygon shows that a new build replaces the capped circle instead of adding to
    // it.
    ASSERT_TRUE(polygon.BuildTo(BoardViewState().ViewTransform, IndexOf(box), &origin));
    const Point first = Device(10, 20);
    EXPECT_EQ(polygon.Points()[0], (Point{first.x - 100, first.y - 200}));
    // The box spans device x 100 to 300 and y 800 to 950; subtracting the origin (100, 200) gives
    // 0 to 200 and 600 to 750.
    EXPECT_EQ(polygon.GetBounds(), (platform::Rect{0, 600, 200, 750}));

    // Only two pieces are on the board, so index 99 fails, and the box's points must not survive
    // the failed build.
    EXPECT_FALSE(polygon.BuildTo(BoardViewState().ViewTransform, 99));
    EXPECT_TRUE(polygon.Points().empty());
}

TEST_F(PiecePolygonTest, WithoutFullDrawingTheBoardsPolygonGivesThePieceItsBounds)
{
    Celement* piece = AddBoxPiece(10, 20, 30, 5);
    // Deliberately wrong bounds serve as a marker: an x1 still at 1 afterwards proves that the
    // build did not write them.
    piece->SetWorldBounds(0, 0, 1, 1);
    CPiecePolygon polygon;
    ASSERT_TRUE(polygon.Build(IndexOf(piece)));
    double x0, y0, x1, y1;
    piece->GetWorldBounds(x0, y0, x1, y1);
    EXPECT_EQ(x1, 1.0);  // full drawing sets them itself

    ToggleFullPieceDrawing();
    ASSERT_EQ(GetDisplayModeFlags() & FullPieceDrawingBit, 0u);
    const Point origin{5, 5};
    // The origin shifts only the device points; the bounds stored in the piece stay in unshifted
    // world centimetres, ordered low to high although the box was given with y 20 before 5.
    ASSERT_TRUE(polygon.Build(IndexOf(piece), &origin));
    piece->GetWorldBounds(x0, y0, x1, y1);
    EXPECT_DOUBLE_EQ(x0, 10.0);
    EXPECT_DOUBLE_EQ(y0, 5.0);
    EXPECT_DOUBLE_EQ(x1, 30.0);
    EXPECT_DOUBLE_EQ(y1, 20.0);
    // A transform of its own leaves them.
    piece->SetWorldBounds(0, 0, 1, 1);
    // Full drawing is still off and the transform is the board's own, so the use of BuildTo
    // instead of Build is what keeps the marker.
    ASSERT_TRUE(polygon.BuildTo(BoardViewState().ViewTransform, IndexOf(piece)));
    piece->GetWorldBounds(x0, y0, x1, y1);
    EXPECT_EQ(x1, 1.0);
}

TEST_F(PiecePolygonTest, DrawsFilledBlackOrHollowInThePiecesPen)
{
    Celement* piece = AddBoxPiece(10, 20, 30, 5);
    CPiecePolygon polygon;
    ASSERT_TRUE(polygon.BuildTo(BoardViewState().ViewTransform, IndexOf(piece)));
    uint32_t colour = 0;
    int style = 0;
    // The expected pen colour is read before the colour mode changes below, since the first
    // drawing uses the piece's normal colour.
    GetPieceDrawColor(Design().BaseSizeIndex, colour, style, piece);
    RecordingDC dc;
    const platform::Brush before = dc.GetBrush();
    polygon.Draw(dc, 1, *piece);
    // Set between the two drawings so that only the hollow one takes its pen from the colour
    // table.
    ColourMode().display = 1;
    ColourMode().colours[0] = platform::RGB(1, 2, 3);
    polygon.Draw(dc, 0, *piece);
    ASSERT_EQ(dc.Records().size(), 2u);
    const auto& filled = dc.Records()[0];
    EXPECT_EQ(filled.op, RecordingDC::Op::Polygon);
    EXPECT_EQ(filled.pts, polygon.Points());
    EXPECT_EQ(filled.brush.style, platform::BS_SOLID);
    EXPECT_EQ(filled.brush.color, platform::RGB(0, 0, 0));
    EXPECT_EQ(filled.pen, (platform::Pen{platform::PS_SOLID, 1, colour}));
    const auto& hollow = dc.Records()[1];
    EXPECT_EQ(hollow.brush.style, platform::BS_NULL);
    EXPECT_EQ(hollow.pen.color, platform::RGB(1, 2, 3));
    // Both drawings select a brush of their own, and the context must get its earlier one back.
    EXPECT_EQ(dc.GetBrush(), before);
}

}  // namespace
