// The growing device rectangle, snapping to the drawing grid, the cross mark and the pen
// rules of pictures.
#include <gtest/gtest.h>

#include "patrona/designfile/DesignState.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/output/DrawingHelpers.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/gdi.h"

namespace {

using DrawingHelpers = PatronaTest;

TEST_F(DrawingHelpers, DeviceBoundsGrowFromTheFirstPoint)
{
    DeviceBounds b;
    EXPECT_TRUE(b.IsEmpty());
    b.AddPoint(7, -3);
    // The first point sets all four sides, so the rectangle does not reach back to (0, 0). The
    // second point then moves left to 2 and bottom to 10, and (5, 0) lies inside and changes
    // nothing.
    EXPECT_EQ(b.ToRect(), (platform::Rect{7, -3, 7, -3}));
    b.AddPoint({2, 10});
    b.AddPoint(5, 0);
    EXPECT_EQ(b.ToRect(), (platform::Rect{2, -3, 7, 10}));
    EXPECT_FALSE(b.IsEmpty());
}

TEST_F(DrawingHelpers, SnapToGridNodeTakesHalfASpacingTowardsZero)
{
    // The spacings differ, so mixing up the two axes would show: 4.9 is 2.45 spacings of 2 and
    // goes to 4, while 1.1 is 2.2 spacings of 0.5 and goes to 1.
    DesignRecords().DrawGridX = 2.0;
    DesignRecords().DrawGridY = 0.5;
    struct Case {
        double x, y, ex, ey;
    } cases[] = {
        {1.0, 0.25, 0.0, 0.0},      // exactly half a spacing: towards zero
        {-1.0, -0.25, 0.0, 0.0},    // from both sides
        {3.0, 0.75, 2.0, 0.5},      // half between two nodes off zero
        {-3.0, -0.75, -2.0, -0.5},  //
        {1.2, 0.3, 2.0, 0.5},       // past half: away
        {-1.2, -0.3, -2.0, -0.5},   //
        {4.9, 1.1, 4.0, 1.0},       //
        {-6.0, 0.0, -6.0, 0.0},     // on a node
    };
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        SnapToGridNode(x, y);
        EXPECT_DOUBLE_EQ(x, c.ex) << c.x;
        EXPECT_DOUBLE_EQ(y, c.ey) << c.y;
    }
    // A grid without spacing leaves the point.
    DesignRecords().DrawGridX = 0.0;
    double x = 1.3, y = 0.3;
    SnapToGridNode(x, y);
    EXPECT_EQ(x, 1.3);
    EXPECT_DOUBLE_EQ(y, 0.5);
}

TEST_F(DrawingHelpers, CrossMarkInItsColourThenThePenBack)
{
    platform::RecordingDC dc;
    const platform::Pen caller{platform::PS_DOT, 2, platform::RGB(1, 2, 3)};
    dc.SelectPen(caller);
    DrawCrossMark({20, 30}, dc);
    ASSERT_EQ(dc.Records().size(), 2u);
    // The arms reach 7 pixels from the centre: 20 - 7 = 13 and 30 - 7 = 23, up to 27 and 37.
    EXPECT_EQ(dc.Records()[0].pts, (std::vector<platform::Point>{{13, 23}, {27, 37}}));
    EXPECT_EQ(dc.Records()[1].pts, (std::vector<platform::Point>{{27, 23}, {13, 37}}));
    EXPECT_EQ(dc.Records()[0].pen, (platform::Pen{platform::PS_SOLID, 1, CColorTable::GetColor(13)}));
    EXPECT_EQ(dc.GetPen(), caller);
}

TEST_F(DrawingHelpers, PensAreWiderInBitmapPicturesOnly)
{
    EXPECT_EQ(PiecePenWidth(), 1);
    PieceDrawingState().PictureDrawingActive = 1;
    EXPECT_EQ(PiecePenWidth(), 2);
    // The picture flag is still set here, so the metafile flag takes precedence over it.
    PathDrawState().MetafileDrawing = 1;
    EXPECT_EQ(PiecePenWidth(), 1);
    // Only exact white turns to black, and only with the flag; a colour one step away is kept.
    EXPECT_EQ(PaperColour(0xFFFFFF, true), 0u);
    EXPECT_EQ(PaperColour(0xFFFFFF, false), 0xFFFFFFu);
    EXPECT_EQ(PaperColour(0xFFFFFE, true), 0xFFFFFEu);
}

}  // namespace
