/*
 * Checks how notches follow their piece: taken off contour points into a list, hung on again by
 * position, and copied, mirrored, scaled, moved or turned. The tests place loose notches at chosen
 * world points, mostly on or near the sides of a 10 x 10 square, call the carrying functions and
 * read back the values stored for each size. A notch's position is held twice, as base and end
 * coordinates and as a distance along the contour from the point it hangs on, and both have to
 * stay in step. The number of sizes comes from the shared design settings, which are therefore set
 * before each test body runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchCarry.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

class NotchCarry : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // Has to agree with the SizeCount(3) of the pieces and with the loops over three sizes
        // below.
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
    }
    // A 10 x 10 square (0,0) (0,10) (10,10) (10,0), grade flags as given.
    static std::unique_ptr<Celement> Square(std::initializer_list<int> grade = {1, 1, 1, 1})
    {
        PieceBuilder square;
        square.Box(0, 0, 10, 10).SizeCount(3);
        int i = 0;
        for (int g : grade)
            square.GradeAt(i++, g);
        // The piece belongs to the returned pointer alone, and its notches are reached through its
        // points, so it must outlive any notch pointer a test reads.
        return square.Loose();
    }
    // A loose notch with its base point at (x, y) in every size.
    static Cnotch* Loose(double x, double y)
    {
        // The caller has to delete this notch or hand it to a list; hanging or copying it makes a
        // second one.
        auto* notch = new Cnotch();
        for (int s = 0; s < 3; ++s) {
            // Mode 2 in every size; the mirroring test changes sizes 0 and 2 and relies on size 1
            // keeping this value.
            notch->FirstSetShape.SetAt(s, 2);
            notch->FirstSetShape.BaseX.SetAt(s, x);
            notch->FirstSetShape.BaseY.SetAt(s, y);
            // The end lies 0.5 to the right of the base, so a test can tell whether both points
            // were carried along together.
            notch->FirstSetShape.EndX.SetAt(s, x + 0.5);
            notch->FirstSetShape.EndY.SetAt(s, y);
            notch->FirstSetShape.PointDistance.SetAt(s, 0.0);
        }
        return notch;
    }
    static int NotchCount(const Ccont& c)
    {
        int n = 0;
        for (int i = 0; i < c.GetPointCount(); ++i)
            n += c.GetPointAt(i)->GetNotches().GetSize();
        return n;
    }
};

TEST_F(NotchCarry, ReattachKeepsNearNotchesAndSelectedOnesFartherOut)
{
    // The cases only bracket the two limits: between 0.02 and 0.1 for an ordinary notch, between
    // 0.2 and 0.5 for a selected one.
    struct Case {
        const char* name;
        double offset;  // off the left side (x = 0) at y = 4
        bool selected;
        int kept;
    } cases[] = {
        {"0.02 away is kept", 0.02, false, 1},
        {"0.1 away is dropped", 0.1, false, 0},
        {"a selected one 0.2 away is kept", 0.2, true, 1},
        {"a selected one 0.5 away is dropped", 0.5, true, 0},
    };
    for (const Case& c : cases) {
        auto piece = Square();
        CNotchArray list;
        Cnotch* notch = Loose(-c.offset, 4.0);
        notch->Selected = c.selected;
        list.Add(notch);
        ReattachNotches(piece.get(), &list, -1, false, true, false);
        // The list is emptied in the dropped cases too, so a notch too far away does not stay
        // behind in it.
        EXPECT_EQ(list.GetSize(), 0) << c.name;
        EXPECT_EQ(NotchCount(*piece), c.kept) << c.name;
        if (c.kept) {
            const Cnotch* hung = piece->GetPointAt(0)->GetNotches().GetAt(0);
            ASSERT_NE(hung, nullptr) << c.name;
            // Hanging a notch clears its selection, also where the selection is what let it be
            // kept.
            EXPECT_EQ(hung->Selected, 0);
            // Projected onto the side, 4 along from the first point in every size.
            for (int s = 0; s < 3; ++s) {
                EXPECT_NEAR(hung->FirstSetShape.PointDistance.GetAt(s), 4.0, 1e-9) << c.name;
                EXPECT_NEAR(hung->FirstSetShape.BaseX.GetAt(s), 0.0, 1e-9) << c.name;
                // The end shifts by the same amount as the base: at offset 0.2 the base goes from
                // -0.2 to 0 and the end from 0.3 to 0.5.
                EXPECT_NEAR(hung->FirstSetShape.EndX.GetAt(s), 0.5, 1e-9) << c.name;
            }
        }
    }
}

TEST_F(NotchCarry, HangingOnAPointItCoversTakesTheGradePointBefore)
{
    // Point 2 (10,10) is not a grade point: the walk back from it ends at point 1.
    auto piece = Square({1, 1, 0, 1});
    Cnotch* notch = Loose(10.0, 0.0);  // on point 3
    // A stale distance that must be replaced: the expected 20 can only come from measuring again.
    for (int s = 0; s < 3; ++s)
        notch->FirstSetShape.PointDistance.SetAt(s, 3.0);
    Cnotch* hung = HangNotchCopy(piece.get(), piece->GetPointAt(3), notch, false, true, nullptr);
    ASSERT_NE(hung, nullptr);
    // Point 3 was passed in, but the notch sits exactly on it, so the copy goes to an earlier
    // grade point.
    EXPECT_EQ(piece->GetPointAt(1)->GetNotches().GetSize(), 1);
    EXPECT_EQ(piece->GetPointAt(3)->GetNotches().GetSize(), 0);
    // From point 1 (0,10) forward to (10,0): 10 + 10.
    EXPECT_NEAR(hung->FirstSetShape.PointDistance.GetAt(1), 20.0, 1e-9);
    // Only a copy was hung; the original still belongs to the test.
    delete notch;
}

TEST_F(NotchCarry, HangingMeasuresBackwardWhenFewerGradePointsLieBehind)
{
    auto piece = Square({1, 1, 1, 1});
    Cnotch* notch = Loose(4.0, 0.0);  // on the closing side (10,0) -> (0,0), 6 along it
    // The notch lies directly behind point 0, while the way forward to it passes points 1, 2 and
    // 3. The distance is therefore negative: -4, four units back from (0, 0).
    Cnotch* hung = HangNotchCopy(piece.get(), piece->GetPointAt(0), notch, true, false, nullptr);
    ASSERT_NE(hung, nullptr);
    // Backward from point 0: to the segment start (10,0) is one side back, then 6 forward.
    EXPECT_NEAR(hung->FirstSetShape.PointDistance.GetAt(1), -10.0 + 6.0, 1e-9);
    // The code loses its units and thousands digits.
    delete notch;
    Cnotch* coded = Loose(0.0, 4.0);
    // Five different nonzero digits show which ones are cleared: 21357 loses the 1 and the 7,
    // while 2, 3 and 5 keep their places.
    coded->ModeCode = 21357;
    Cnotch* reset = HangNotchCopy(piece.get(), piece->GetPointAt(0), coded, true, true, nullptr);
    EXPECT_EQ(reset->ModeCode, 20350);
    delete coded;
}

TEST_F(NotchCarry, MirroringAListSwapsModesTwoAndThree)
{
    CNotchArray list;
    Cnotch* notch = Loose(1.0, 2.0);
    notch->Angle = 30.0;
    // Together with the 2 that size 1 already has, the modes are 1, 2, 3 and must come out as 1,
    // 3, 2.
    notch->FirstSetShape.SetAt(0, 1);
    notch->FirstSetShape.SetAt(2, 3);
    list.Add(notch);
    const double x1[] = {0, 0, 0}, y1[] = {0, 0, 0}, x2[] = {0, 0, 0}, y2[] = {1, 1, 1};  // the y axis
    EXPECT_EQ(MirrorNotchList(&list, x1, y1, x2, y2), 1);
    // Read through the original pointer: the list's notches are mirrored in place, and the angle
    // changes sign with them.
    EXPECT_EQ(notch->Angle, -30.0);
    EXPECT_EQ(notch->FirstSetShape.GetAt(0), 1);
    EXPECT_EQ(notch->FirstSetShape.GetAt(1), 3);
    EXPECT_EQ(notch->FirstSetShape.GetAt(2), 2);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseX.GetAt(1), -1.0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.EndX.GetAt(1), -1.5);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseY.GetAt(1), 2.0);
}

TEST_F(NotchCarry, ScalingTouchesTheSecondSetOnlyForEqualFactors)
{
    // The second set has its own size count, two here against three in the first, so its loop
    // below runs to 2.
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 2;
    struct Case {
        const char* name;
        double fx, fy;
        double wantSecond;
    } cases[] = {
        {"equal factors", 2.0, 2.0, 6.0},
        {"unequal factors", 2.0, 1.0, 3.0},
    };
    for (const Case& c : cases) {
        auto piece = Square();
        CContourPoint* p = piece->GetPointAt(0);
        // The temporary loose notch lives until the end of this statement, long enough to be
        // copied; the returned pointer is the copy hanging on the point.
        Cnotch* notch = CopyNotchToPoint(p, std::unique_ptr<Cnotch>(Loose(0.0, 3.0)).get(), false);
        // A loose notch has distance 0, which no factor would change, so a nonzero value is needed
        // here.
        for (int s = 0; s < 3; ++s)
            notch->FirstSetShape.PointDistance.SetAt(s, 3.0);
        for (int s = 0; s < 2; ++s) {
            notch->SecondSetShape.PointDistance.SetAt(s, 3.0);
            notch->SecondSetShape.BaseY.SetAt(s, 3.0);
        }
        ScaleNotchesXY(p, c.fx, c.fy, piece.get());
        // The first set goes from 3 to 6 in both cases; the second does so for factors 2 and 2 but
        // keeps its 3 for 2 and 1.
        EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 6.0) << c.name;
        EXPECT_DOUBLE_EQ(notch->SecondSetShape.PointDistance.GetAt(1), c.wantSecond) << c.name;
        EXPECT_DOUBLE_EQ(notch->SecondSetShape.BaseY.GetAt(1), c.wantSecond) << c.name;
    }
}

TEST_F(NotchCarry, MovesTurnsAndSizeCopies)
{
    auto piece = Square();
    CContourPoint* p = piece->GetPointAt(0);
    Cnotch* notch = CopyNotchToPoint(p, std::unique_ptr<Cnotch>(Loose(1.0, 0.0)).get(), false);
    // Only size 2 moves, from base (1, 0) to (2, 2). The steps that follow work on this same
    // notch, so their order matters.
    TranslateNotchesAtSize(p, 1.0, 2.0, 2, false);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseX.GetAt(2), 2.0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseX.GetAt(0), 1.0);
    // A quarter turn counterclockwise about the origin takes the base (1, 0) to (0, 1) and the end
    // (1.5, 0) to (0, 1.5).
    RotateNotches(p, std::numbers::pi / 2, 0.0, 0.0);
    EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(0), 0.0, 1e-12);
    EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(0), 1.0, 1e-12);
    EXPECT_NEAR(notch->FirstSetShape.EndY.GetAt(0), 1.5, 1e-12);
    MirrorNotchAxis(p, true, false);
    EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(0), -1.0, 1e-12);
    notch->FirstSetShape.PointDistance.SetAt(0, 7.0);
    // Size 0 is the source, not the base size 1: the 7 set at size 0 alone turns up in size 2, and
    // the move that set size 2 apart is gone.
    FlattenNotchSizes(p);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(2), 7.0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseX.GetAt(2), notch->FirstSetShape.BaseX.GetAt(0));
}

TEST_F(NotchCarry, DetachingAndDistributingBetweenTwoPieces)
{
    auto left = Square();
    auto right = PieceBuilder().Box(20, 0, 30, 10).SizeCount(3).Grade(1).Loose();
    CopyNotchToPoint(left->GetPointAt(0), std::unique_ptr<Cnotch>(Loose(0.0, 3.0)).get(), false);
    // Hung on the left piece although its base (21, 10) lies on the top edge of the right one, so
    // only its position can send it there.
    CopyNotchToPoint(left->GetPointAt(1), std::unique_ptr<Cnotch>(Loose(21.0, 10.0)).get(), false);
    CNotchArray list;
    // The 4 is not the number of notches, of which there are two; it matches the square's four
    // points.
    EXPECT_EQ(DetachAllNotches(left.get(), &list, false), 4);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(NotchCount(*left), 0);
    DistributeNotches(left.get(), right.get(), &list);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(NotchCount(*left), 1);
    EXPECT_EQ(NotchCount(*right), 1);
}

}  // namespace
