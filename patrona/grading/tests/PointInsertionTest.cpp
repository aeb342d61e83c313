#include <gtest/gtest.h>

#include <cmath>

#include "patrona/grading/PointInsertion.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

// A 10 x 10 square, clockwise, growing by 1 to the right per size from the base (size 1).
class PointInsertion : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        piece = new Celement();
        Design().PieceArray->AddPiece(piece);
        for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}}) {
            CContourPoint* p = piece->AppendNewPoint(x, y);
            p->SetSizeCount(3);
            p->SetGradePoint(1);
            if (x > 0) {
                p->SetXAtSize(0, x - 1);
                p->SetXAtSize(2, x + 1);
            }
        }
        piece->InvalidatePaths();
        Design().CurrentPieceIndex = Design().PieceArray->IndexOf(piece);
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

}  // namespace
