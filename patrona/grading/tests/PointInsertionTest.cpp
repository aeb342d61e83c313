#include <gtest/gtest.h>

#include <cmath>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// A 10 x 10 square, clockwise, growing by 1 to the right per size from the base (size 1).
class PointInsertion : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        piece = PieceBuilder()
                    .Box(0, 0, 10, 10)
                    .SizeCount(3)
                    .Grade(1)
                    .XAt(2, 0, 9)
                    .XAt(2, 2, 11)
                    .XAt(3, 0, 9)
                    .XAt(3, 2, 11)
                    .FreshPaths()
                    .Current()
                    .Add();
    }
    Celement* piece = nullptr;
};

TEST_F(PointInsertion, AnExistingPointIsReusedAndNothingChanges)
{
    PointInsertOptions o;
    o.reuseExisting = true;
    EXPECT_EQ(InsertPiecePoint(piece->GetPointAt(1), 0.0, 10.01, piece, o), piece->GetPointAt(1));
    EXPECT_EQ(InsertPiecePoint(piece->GetPointAt(1), 10.0, 10.0, piece, o), piece->GetPointAt(2));
    EXPECT_EQ(piece->GetPointCount(), 4);
}

TEST_F(PointInsertion, AProjectedPointLiesOnTheSegmentAndFollowsItsNeighbours)
{
    PointInsertOptions o;
    o.project = true;
    o.fromRangeEnd = true;  // no range: the arguments decide
    o.gradePoint = false;
    CContourPoint* p = InsertPiecePoint(piece->GetPointAt(1), 5.0, 11.0, piece, o);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetIndex(), 2);
    EXPECT_NEAR(p->GetX(), 5.0, 1e-9);
    EXPECT_NEAR(p->GetY(), 10.0, 1e-9);
    EXPECT_FALSE(p->IsCurve());
    EXPECT_FALSE(p->IsGradePoint());
    EXPECT_TRUE(p->IsSelected());
    // Between a fixed and a moving corner: half the step in every size.
    double x = 0, y = 0;
    p->GetXYAtSize(2, &x, &y, nullptr, false);
    EXPECT_NEAR(x, 5.5, 1e-9);
    p->GetXYAtSize(0, &x, &y, nullptr, false);
    EXPECT_NEAR(x, 4.5, 1e-9);

    // Next to a curve point the new point is a curve point on the curve itself.
    piece->GetPointAt(4)->SetCurve(1);
    piece->InvalidatePaths();
    CContourPoint* q = InsertPiecePoint(piece->GetPointAt(3), 10.5, 5.0, piece, o);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->IsCurve());
    EXPECT_LT(piece->GetSizePath(1)->NearestPoint(q->GetX(), q->GetY()), 1e-6);
}

TEST_F(PointInsertion, PointsAtADistanceAndRunsRemoved)
{
    const Cpoint_type at = PositionAtDistance(piece, piece->GetPointAt(0), 12.0);
    EXPECT_NEAR(at.x, 2.0, 1e-9);
    EXPECT_NEAR(at.y, 10.0, 1e-9);
    EXPECT_EQ(InsertPointAtDistance(piece, piece->GetPointAt(0), 10.0), piece->GetPointAt(1));
    CContourPoint* made = InsertPointAtDistance(piece, piece->GetPointAt(0), 12.0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(piece->GetPointCount(), 5);
    RemovePointsBetween(piece->GetPointAt(1), piece->GetPointAt(3), piece);
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_NEAR(piece->GetPointAt(2)->GetX(), 10.0, 1e-9);
}

TEST_F(PointInsertion, PointsRelativeToTheSelectedPoint)
{
    piece->GetPointAt(0)->SetSelected(1);
    ASSERT_TRUE(AddPointRelativeToSelection(true, 12.0, 0.0));
    ASSERT_EQ(piece->GetPointCount(), 5);
    EXPECT_NEAR(piece->GetPointAt(2)->GetX(), 2.0, 1e-9);
    EXPECT_NEAR(piece->GetPointAt(2)->GetY(), 10.0, 1e-9);
    // Ending on a point: nothing.
    piece->GetPointAt(0)->SetSelected(1);
    EXPECT_FALSE(AddPointRelativeToSelection(true, 10.0, 0.0));
    // Nothing selected: nothing.
    for (int i = 0; i < piece->GetPointCount(); ++i)
        piece->GetPointAt(i)->SetSelected(0);
    EXPECT_FALSE(AddPointRelativeToSelection(false, 1.0, 1.0));
    EXPECT_EQ(piece->GetPointCount(), 5);
}

// Clicks on the board at two zooms and scrolls: 10 pixels a cm showing 0 .. 20 on a
// 200-pixel square, and 20 pixels a cm showing -5 .. 15 by 2 .. 12 on 400 x 200. World x =
// device x / scale + left world edge, y = (200 - device y) / scale + bottom world edge.
struct DeviceClick {
    int width;
    double x0, y0, x1, y1;
    int dx, dy;
    double wx, wy;     // the world point under the pixel, worked out by hand
    double onX, onY;   // where the cursor form puts it: projected onto the square
    int segmentStart;  // the point the new point follows
};
const DeviceClick Clicks[] = {
    {200, 0, 0, 20, 20, 50, 95, 5.0, 10.5, 5.0, 10.0, 1},
    {400, -5, 2, 15, 12, 150, 60, 2.5, 9.0, 2.5, 10.0, 1},
    {400, -5, 2, 15, 12, 310, 100, 10.5, 7.0, 10.0, 7.0, 2},
};

CViewTransform ViewOf(const DeviceClick& c)
{
    CViewTransform view;
    view.SetDeviceRect(0, 0, c.width, 200);
    view.SetWorldWindow(c.x0, c.y0, c.x1, c.y1, 1);
    return view;
}

TEST_F(PointInsertion, DeviceFormsPutTheWorldPointUnderThePixelAtTwoZooms)
{
    for (const DeviceClick& c : Clicks) {
        SCOPED_TRACE(c.dx);
        const CViewTransform view = ViewOf(c);
        // The new point follows the segment's start at (x, y); it goes again afterwards.
        auto check = [&](CContourPoint* p, double x, double y) {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetIndex(), c.segmentStart + 1);
            EXPECT_NEAR(p->GetX(), x, 1e-9);
            EXPECT_NEAR(p->GetY(), y, 1e-9);
            piece->RemovePoint(p, 0, 0, 0, 0);
            ASSERT_EQ(piece->GetPointCount(), 4);
        };
        // Inserted exactly at the pixel's world point, even with project set.
        PointInsertOptions o;
        o.project = true;
        check(InsertPiecePoint(view, piece->GetPointAt(c.segmentStart), c.dx, c.dy, piece, o), c.wx, c.wy);
        // The cursor form finds the nearest segment and projects onto it.
        check(AddPointAtCursor(view, c.dx, c.dy, true, piece, false, false, false), c.onX, c.onY);
    }
}

TEST_F(PointInsertion, DeviceFormOfTheInternalContourInsertion)
{
    auto contour = MakeGradeContour({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    for (const DeviceClick& c : Clicks) {
        SCOPED_TRACE(c.dx);
        const CViewTransform view = ViewOf(c);
        Ccont& points = contour->Contour();
        CContourPoint* p = InsertInternalContourPoint(view, points.GetPointAt(c.segmentStart), c.dx, c.dy,
                                                      &points, PointInsertOptions{.project = true});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetIndex(), c.segmentStart + 1);
        EXPECT_NEAR(p->GetX(), c.wx, 1e-9);
        EXPECT_NEAR(p->GetY(), c.wy, 1e-9);
        points.RemovePoint(p, 0, 0, 0);
    }
    EXPECT_EQ(InsertInternalContourPoint(ViewOf(Clicks[0]), nullptr, 1, 1, nullptr, {}), nullptr);
}

}  // namespace
