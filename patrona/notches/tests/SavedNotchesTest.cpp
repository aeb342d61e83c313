/*
 * Checks that notches saved from a point can be put back, size by size, after the point has lost
 * them. The fixture builds a square in three sizes, and the test saves one notch twice, deletes it
 * and restores both copies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/SavedNotches.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"

namespace {

class SavedNotches : public ThreeSizeTest {
protected:
    // A 10 x 10 square of grade points; point 0 lies 1 cm lower in size 2.
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}}) {
            CContourPoint* p = piece.AppendNewPoint(x, y);
            p->SetSizeCount(3);
            p->SetGradePoint(1);
        }
        piece.GetPointAt(0)->SetYAtSize(2, -1.0);
        piece.InvalidatePaths();
    }
    Celement piece;
};

TEST_F(SavedNotches, ANotchAtAGradePointComesBackOnTheGradePointBefore)
{
    Cnotch* notch = CreateNotch(piece.GetPointAt(3), NotchKindV, NotchModeDefault, 0.0, 0.0, 3);
    // The side from point 3 (10, 0) to point 0 (0, 0) is 10 long, so this distance lands exactly
    // on point 0.
    for (int s = 0; s < 3; ++s)
        notch->FirstSetShape.PointDistance.SetAt(s, 10.0);
    notch->Angle = 12.5;
    std::unique_ptr<SavedNotch> list = MakeSavedNotch(*notch, *piece.GetPointAt(3), nullptr);
    // The first record moves in as the tail, hence two restored notches below.
    list = MakeSavedNotch(*notch, *piece.GetPointAt(3), std::move(list));
    ASSERT_NE(list->next, nullptr);
    piece.GetPointAt(3)->DeleteNotches();

    EXPECT_EQ(RestoreSavedNotches(piece, list.get()), 2);
    ASSERT_EQ(piece.GetPointAt(3)->GetNotches().GetSize(), 2);
    const Cnotch* back = piece.GetPointAt(3)->GetNotches().GetAt(0);
    EXPECT_EQ(back->Kind, NotchKindV);
    EXPECT_EQ(back->Angle, 12.5);
    EXPECT_NEAR(back->FirstSetShape.PointDistance.GetAt(1), 10.0, 1e-9);
    // In size 2 point 0 is (0, -1), so staying on it means sqrt(101), about 10.05, and not the
    // saved 10.
    EXPECT_NEAR(back->FirstSetShape.PointDistance.GetAt(2), std::hypot(10.0, 1.0), 1e-9);
    DeleteSavedNotchList(list);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
