#include <cmath>
#include <memory>
#include <vector>

#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/NotchesToPoints.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "platform/profile.h"

namespace {

// A clockwise square of side 4 at the base size (0) and side 8 at size 1, both from the
// origin: (0, 0), (0, 4), (4, 4), (4, 0).
class NotchesToPoints : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        Sizes(2, 0);
        piece = Square().Loose();
    }
    static PieceBuilder Square()
    {
        return PieceBuilder()
            .Box(0, 0, 4, 4)
            .At(0, 1, 0, 0)
            .At(1, 1, 0, 8)
            .At(2, 1, 8, 8)
            .At(3, 1, 8, 0)
            .AsNewPiece()
            .Grade(1);
    }
    // A notch on a point of a contour at the distances (one per size), placed.
    static Cnotch* Notch(Ccont& contour, int point, std::initializer_list<double> distances)
    {
        Cnotch* notch = AddNotch(*contour.GetPointAt(point), distances);
        UpdateContourNotches(contour, 0);
        return notch;
    }
    static void AngleDirection(const char* value)
    {
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection", value);
    }
    // Every notch of the contour hangs on a point that stands where the notch stands, at
    // distance 0, in every size, also when the notches are placed again from their
    // distances.
    static void ExpectNotchesOnTheirPoints(Ccont& contour)
    {
        UpdateContourNotches(contour, 0);
        for (int i = 0; i < contour.GetPointCount(); ++i) {
            const CContourPoint& p = *contour.GetPointAt(i);
            for (const Cnotch* notch : p.GetNotches())
                for (int s = 0; s < Design().SizeCount; ++s) {
                    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(s), 0.0, 1e-12) << "point " << i;
                    EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(s), At(p, s).x, 1e-9) << "point " << i;
                    EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(s), At(p, s).y, 1e-9) << "point " << i;
                }
        }
    }
    static int NotchCount(const Ccont& contour)
    {
        int n = 0;
        for (int i = 0; i < contour.GetPointCount(); ++i)
            n += contour.GetPointAt(i)->GetNotches().GetSize();
        return n;
    }

    std::unique_ptr<Celement> piece;
};

}  // namespace

TEST_F(NotchesToPoints, ANotchHalfWayAlongASegmentGetsAGradedPointOfItsOwn)
{
    Cnotch* notch = Notch(*piece, 0, {2.0, 4.0});
    piece->GetPointAt(0)->SetRuleNo1(3);
    EXPECT_EQ(NotchPointState(*piece), NotchPointsNeedNewPoint);
    EXPECT_EQ(ConvertNotchesToPoints(*piece, 1), 1);
    ASSERT_EQ(piece->GetPointCount(), 5);
    const CContourPoint& made = *piece->GetPointAt(1);
    EXPECT_EQ(made.GetNotches().GetSize(), 1);
    EXPECT_EQ(made.GetNotches()[0], notch);
    EXPECT_TRUE(made.IsGradePoint());
    EXPECT_EQ(made.GetRuleNo1(), 0);
    EXPECT_EQ(made.GetRuleNo2(), 0);
    EXPECT_NEAR(At(made, 0).y, 2.0, 1e-9);
    EXPECT_NEAR(At(made, 1).y, 4.0, 1e-9);
    EXPECT_EQ(piece->GetPointAt(0)->GetNotches().GetSize(), 0);
    ExpectNotchesOnTheirPoints(*piece);
    EXPECT_EQ(NotchPointState(*piece), NotchPointsNothingToDo);
    EXPECT_EQ(ConvertNotchesToPoints(*piece, 1), 0) << "a second run finds nothing to do";
}

TEST_F(NotchesToPoints, ANotchOnTheNextCornerInEverySizeMovesThereWithoutANewPoint)
{
    Cnotch* notch = Notch(*piece, 0, {4.0, 8.0});
    EXPECT_EQ(NotchPointState(*piece), NotchPointsOnOtherPoint);
    EXPECT_EQ(ConvertNotchesToPoints(*piece, 1), 1);
    EXPECT_EQ(piece->GetPointCount(), 4);
    ASSERT_EQ(piece->GetPointAt(1)->GetNotches().GetSize(), 1);
    EXPECT_EQ(piece->GetPointAt(1)->GetNotches()[0], notch);
    ExpectNotchesOnTheirPoints(*piece);
}

TEST_F(NotchesToPoints, TheStrictTestLeavesNotchesOnCornersAloneWhileTheAngleDirectionIsOff)
{
    struct Case {
        const char* angleDirection;
        int point;
        double base, size1;   // the notch's distances
        int expectedOnPoint;  // where the notch hangs afterwards
    };
    const std::vector<Case> cases = {
        {"NO", 0, 4.0, 8.0, 0},   // on the next corner: left where it is
        {"YES", 0, 4.0, 8.0, 1},  // moved onto the corner
        {"NO", 1, 0.0, 0.0, 1},   // on its own corner
        {"YES", 1, 0.0, 0.0, 1},  // processed, and stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.angleDirection) + " point " + std::to_string(c.point));
        AngleDirection(c.angleDirection);
        piece = Square().Loose();
        Notch(*piece, c.point, {c.base, c.size1});
        EXPECT_EQ(NotchPlacementCheck(*piece, piece->GetPointAt(c.point),
                                      *piece->GetPointAt(c.point)->GetNotches()[0], 1),
                  1);
        ConvertNotchesToPoints(*piece, 1);
        EXPECT_EQ(piece->GetPointCount(), 4);
        EXPECT_EQ(piece->GetPointAt(c.expectedOnPoint)->GetNotches().GetSize(), 1);
        EXPECT_EQ(NotchCount(*piece), 1);
    }
}

TEST_F(NotchesToPoints, ANotchInDifferentSegmentsInDifferentSizesIsLeftWhereItIs)
{
    // At the base size half-way up the first side, at size 1 beyond its corner.
    Notch(*piece, 0, {2.0, 10.0});
    const Cnotch& notch = *piece->GetPointAt(0)->GetNotches()[0];
    EXPECT_EQ(NotchPlacementCheck(*piece, piece->GetPointAt(0), notch, 0), 1);
    EXPECT_EQ(NotchPointState(*piece), NotchPointsRegrade);
    EXPECT_EQ(ConvertNotchesToPoints(*piece, 1), 0);
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_EQ(piece->GetPointAt(0)->GetNotches().GetSize(), 1);
    // Two segments on at the base size, one segment back at size 1: left alone as well.
    EXPECT_EQ(NotchPlacementCheck(*piece, piece->GetPointAt(0), *Notch(*piece, 0, {9.0, 10.0}), 0), 1);
    EXPECT_EQ(NotchPlacementCheck(*piece, piece->GetPointAt(0), *Notch(*piece, 0, {9.0, 18.0}), 0), 0)
        << "two segments on in both sizes";
    // A contour of no length places nothing.
    std::unique_ptr<Celement> dot = PieceBuilder().Point(1, 1).Point(1, 1).Point(1, 1).Grade(1).Loose();
    EXPECT_EQ(NotchPlacementCheck(*dot, dot->GetPointAt(0), notch, 0), 1);
}

TEST_F(NotchesToPoints, AnExistingPointAtTheNotchThatLiesElsewhereInAnotherSizeIsGradedByTheNotch)
{
    // The first side gets a point at (0, 2), which size 1 puts at (0, 6); the notch stands
    // 2 up at the base and 4 up at size 1.
    piece = PieceBuilder()
                .Point(0, 0)
                .Point(0, 2)
                .Point(0, 4)
                .Point(4, 4)
                .Point(4, 0)
                .At(1, 1, 0, 6)
                .At(2, 1, 0, 8)
                .At(3, 1, 8, 8)
                .At(4, 1, 8, 0)
                .AsNewPiece()
                .Grade(1)
                .Loose();
    piece->GetPointAt(1)->SetGradePoint(0);
    Notch(*piece, 0, {2.0, 4.0});
    EXPECT_EQ(NotchPointState(*piece), NotchPointsRegrade);
    EXPECT_EQ(ConvertNotchesToPoints(*piece, 1), 1);
    EXPECT_EQ(piece->GetPointCount(), 5);
    const CContourPoint& p = *piece->GetPointAt(1);
    EXPECT_TRUE(p.IsGradePoint());
    EXPECT_NEAR(At(p, 1).y, 4.0, 1e-9);
    EXPECT_EQ(p.GetNotches().GetSize(), 1);
    ExpectNotchesOnTheirPoints(*piece);
}

TEST_F(NotchesToPoints, ANotchOnItsOwnPointThatDriftsInAnotherSizeStaysOnThePointInEverySize)
{
    // At point 1 at the base size, 1 past it (towards point 2) at size 1.
    Notch(*piece, 1, {0.0, 1.0});
    EXPECT_EQ(NotchPointState(*piece), NotchPointsRegrade);
    EXPECT_EQ(ConvertNotchesToPoints(*piece, 1), 1);
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_NEAR(At(*piece->GetPointAt(1), 1).x, 1.0, 1e-9);
    ExpectNotchesOnTheirPoints(*piece);
}

TEST_F(NotchesToPoints, InternalContoursGetTheirPointsToo)
{
    Celement* owner = Square().Add();
    CspContour* inner = AddInternalContour(*owner, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, true);
    Ccont& contour = inner->Contour();
    contour.GetPointAt(1)->SetYAtSize(1, 5);
    contour.GetPointAt(2)->SetYAtSize(1, 5);
    Notch(contour, 0, {1.0, 2.0});
    EXPECT_EQ(PieceNotchPointState(*owner), NotchPointsNeedNewPoint);
    EXPECT_EQ(ConvertPieceNotchesToPoints(*owner), 1);
    EXPECT_EQ(owner->GetPointCount(), 4);
    ASSERT_EQ(contour.GetPointCount(), 5);
    EXPECT_EQ(contour.GetPointAt(1)->GetNotches().GetSize(), 1);
    EXPECT_NEAR(At(*contour.GetPointAt(1), 0).y, 2.0, 1e-9);
    EXPECT_NEAR(At(*contour.GetPointAt(1), 1).y, 3.0, 1e-9);
    ExpectNotchesOnTheirPoints(contour);
}

TEST_F(NotchesToPoints, APieceWithOutlineWorkIsNotHiddenByAnInternalContourWithoutAny)
{
    Celement* owner = Square().Add();
    Notch(*owner, 0, {4.0, 8.0});  // the outline: a notch on another point
    CspContour* inner = AddInternalContour(*owner, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, true);
    ASSERT_EQ(NotchPointState(inner->Contour()), NotchPointsNothingToDo);
    EXPECT_EQ(PieceNotchPointState(*owner), NotchPointsOnOtherPoint);
    // A contour that needs a point raises the state; one that cannot be placed tops all.
    Notch(inner->Contour(), 0, {1.0, 1.0});
    EXPECT_EQ(PieceNotchPointState(*owner), NotchPointsNeedNewPoint);
    Notch(inner->Contour(), 2, {1.0, 9.0});
    EXPECT_EQ(PieceNotchPointState(*owner), NotchPointsRegrade);
}
