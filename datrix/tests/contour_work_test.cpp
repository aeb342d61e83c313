#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ContourTestUtil.h"
#include "datrix/Contour.h"
#include "datrix/VectorT.h"

TEST(ContourWork, MeasuresAsTheContourDoes)
{
    auto c = MakeContour({{0, 0}, {3, 4}, {7, 1}});
    CContourCurveCopy copy(c.get());
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_DOUBLE_EQ(c->Length(0, 2), 10.0);
    EXPECT_DOUBLE_EQ(copy.Length(0, 2), 10.0);
    copy.AlignChain(0, 2);
    EXPECT_NEAR(copy.y[0], copy.y[2], 1e-12);
    EXPECT_NEAR(copy.Length(0, 2), 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(c->GetP(2)->y, 1.0);  // the contour is untouched

    // Curved: the same handles and the same lengths once both are refreshed.
    auto curved = MakeContour({{0, 0}, {2, 3, 1}, {5, 3.5, 1}, {7, 0}, {3, -2, 1}}, 1);
    CContourCurveCopy work(curved.get());
    work.Refresh();
    curved->Refresh(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(work.Vpx[i], curved->GetP(i)->GetVpx(), 1e-12) << i;
        EXPECT_NEAR(work.Vmy[i], curved->GetP(i)->GetVmy(), 1e-12) << i;
        EXPECT_NEAR(work.SegmentLength(i), curved->Length(i), 1e-12) << i;
    }
    EXPECT_NEAR(work.Length(2, 2), curved->Length(2, 2), 1e-9);
    EXPECT_NEAR(work.Length(1, 3), work.SegmentLength(1) + work.SegmentLength(2), 1e-12);

    // Only curve points: one periodic stretch here too.
    auto round = MakeContour({{1, 0, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}}, 1);
    CContourCurveCopy ring(round.get());
    ring.Refresh();
    round->Refresh(0);
    EXPECT_NEAR(ring.Vpy[0], round->GetP(0)->GetVpy(), 1e-12);
    EXPECT_NEAR(ring.Vmx[2], round->GetP(2)->GetVmx(), 1e-12);
}

TEST(ContourWork, OpenCopyKeepsItsEndFlags)
{
    auto c = MakeContour({{0, 0, 1}, {2, 2, 1}, {4, 0, 1}});
    CContourCurveCopy copy(c.get());
    copy.Refresh();  // ends without a corner after them still end the walk
    EXPECT_EQ(copy.curve[0], 1);
    EXPECT_EQ(copy.curve[2], 1);
    EXPECT_GT(copy.SegmentLength(0), std::hypot(2.0, 2.0) - 1e-9);

    auto two = MakeContour({{0, 0, 1}, {3, 4, 1}});
    CContourCurveCopy pair(two.get());
    pair.Refresh();
    EXPECT_EQ(pair.curve[0], 0);
    EXPECT_DOUBLE_EQ(pair.Vmx[0], 0.0);
    EXPECT_NEAR(pair.Vpx[0], 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(pair.SegmentLength(0), 5.0);
}

TEST(ContourWork, SavedPositionsComeBack)
{
    auto c = MakeContour({{0, 0}, {1, 2}, {4, 0}});
    CContourCurveCopy copy(c.get());
    copy.RestorePositions();  // nothing saved yet: nothing happens
    EXPECT_DOUBLE_EQ(copy.x[1], 1.0);
    copy.SavePositions();
    copy.Extend(0, 2, 1);
    EXPECT_DOUBLE_EQ(copy.x[2], 5.0);
    EXPECT_DOUBLE_EQ(copy.x[1], 1.25);
    EXPECT_DOUBLE_EQ(copy.y[1], 2.5);
    copy.RestorePositions();
    const double want[3][2] = {{0, 0}, {1, 2}, {4, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(copy.x[i], want[i][0]) << i;
        EXPECT_DOUBLE_EQ(copy.y[i], want[i][1]) << i;
    }
    auto upright = MakeContour({{0, 0}, {1, 2}, {0, 4}});
    CContourCurveCopy u(upright.get());
    u.Extend(0, 2, 1);
    EXPECT_DOUBLE_EQ(u.x[2], 0.0);
}

TEST(ContourWork, TransformsByTheLinearPartOnly)
{
    auto c = MakeContour({{1, 0}, {0, 2}});
    CContourCurveCopy copy(c.get());
    CTransformT shift;
    shift.Translate(CVectorT(5, 5, 0, 0));
    copy.Transform(shift);
    EXPECT_DOUBLE_EQ(copy.x[0], 1.0);
    CTransformT turn;
    turn.Rotate(CVectorT(0, 0, std::numbers::pi / 2, 0));
    copy.Transform(turn);
    EXPECT_NEAR(copy.x[0], 0.0, 1e-12);
    EXPECT_NEAR(copy.y[0], 1.0, 1e-12);
    EXPECT_NEAR(copy.x[1], -2.0, 1e-12);
}

TEST(ContourWork, AnEmptyContourGivesAnEmptyCopy)
{
    CContour empty(OBJ_CONTOUR_INTERNAL);
    CContourCurveCopy copy(&empty);
    EXPECT_EQ(copy.GetCount(), 0);
    copy.Refresh();
    copy.RefreshChain(0, 0);
    copy.AlignChain(0, 1);
    copy.Extend(0, 1, 2);
    copy.SavePositions();
    copy.RestorePositions();
    EXPECT_DOUBLE_EQ(copy.Length(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(copy.SegmentLength(0), 0.0);
    CContourCurveCopy none(nullptr);
    EXPECT_EQ(none.GetCount(), 0);
}
