#include <gtest/gtest.h>

#include <cmath>

#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/tests/GradingTestEnv.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Contour.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/StatusPanes.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/profile.h"

namespace {

// A closed contour of straight segments along the x axis and back:
// P0 (0,0) grade, P1 (4,0) not grade, P2 (10,0) grade, P3 (10,10) grade, P4 (0,10) grade.
// Three sizes, base 1; every size starts at the base positions.
class NotchGrading : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        Sizes(3, 1);
        Build();
    }
    void TearDown() override
    {
        Clear();
        GradingTestBase::TearDown();
    }
    void Clear()
    {
        contour.InvalidatePaths();
        contour.DeleteAll();
    }
    void Build()
    {
        Clear();
        const double xs[] = {0, 4, 10, 10, 0};
        const double ys[] = {0, 0, 0, 10, 10};
        for (int i = 0; i < 5; ++i)
            contour.AppendNewPoint(xs[i], ys[i]);
        contour.GetPointAt(1)->SetGradePoint(0);
    }
    // P2 and P3 move in x to 8, 10, 12 in sizes 0, 1, 2.
    void GradeRightSide()
    {
        for (int i : {2, 3}) {
            const double y = contour.GetPointAt(i)->GetY();
            SetAbs(*contour.GetPointAt(i), {8, 10, 12}, {y, y, y});
        }
        contour.InvalidatePaths();
    }
    Cnotch* NotchOn(int point, double distance, int mode)
    {
        CContourPoint* p = contour.GetPointAt(point);
        Cnotch* notch = CreateNotch(p, NotchKindT, NotchModeDefault, p->GetX() + distance, p->GetY(), 3);
        for (int s = 0; s < 3; ++s) {
            notch->FirstSetShape.SetAt(s, mode);
            notch->FirstSetShape.PointDistance.SetAt(s, distance);
        }
        return notch;
    }
    Ccont contour;
};

// A notch 2 after P1 (x = 6 at the base). Before = 4, segment = 6, after = 0; the right
// side then moves to x = 8 and 12 in sizes 0 and 2.
TEST_F(NotchGrading, EachModeFollowsTheGradingLikeTheHandTable)
{
    struct Case {
        int mode;
        double x[3];
    } cases[] = {
        {1, {4.8, 6.0, 7.2}},  // 0.6 of the span 4 + 4 (size 0) and 4 + 8 (size 2)
        {2, {6.0, 6.0, 6.0}},  // 6 from P0
        {3, {4.0, 6.0, 8.0}},  // 4 before P2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Build();
        Cnotch* notch = NotchOn(1, 2.0, c.mode);
        StoreNotchParameters(contour, nullptr, nullptr);
        GradeRightSide();
        PlaceNotchesPerSize(contour, nullptr, nullptr);
        for (int s = 0; s < 3; ++s) {
            EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(s), c.x[s], 1e-9) << s;
            EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(s), 0.0, 1e-9) << s;
            EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(s), c.x[s] - 4.0, 1e-9) << s;
        }
    }
}

// The second size set is placed like the first; segmentOnly measures the notch's own
// segment only (no span to the grade points around it).
TEST_F(NotchGrading, TheSecondSetAndSegmentOnlyPlacement)
{
    SecondSizes(2, 0);
    for (int i = 0; i < 5; ++i)
        contour.GetPointAt(i)->SetSizeCount(3);
    Cnotch* notch = NotchOn(1, 2.0, 1);
    for (int s = 0; s < 2; ++s) {
        notch->SecondSetShape.SetAt(s, 1);
        notch->SecondSetShape.PointDistance.SetAt(s, 2.0);
    }
    StoreNotchParameters(contour, nullptr, nullptr, true);
    EXPECT_NEAR(notch->FirstSetShape.GradeParam.GetAt(1), 2.0 / 6.0, 1e-12);  // own segment only
    // P2 moves to x = 16 in the second set's size 1: the segment grows from 6 to 12.
    CPointPositionData& block = contour.GetPointAt(2)->GetSecondSetData();
    block.DX().SetCount(2);
    block.DY().SetCount(2);
    block.DX()[1] = 6.0;
    contour.InvalidatePaths();
    PlaceNotchesPerSize(contour, nullptr, nullptr, true);
    EXPECT_NEAR(notch->SecondSetShape.BaseX.GetAt(1), 4.0 + 12.0 / 3.0, 1e-9);
    EXPECT_NEAR(notch->SecondSetShape.BaseX.GetAt(0), 6.0, 1e-9);
    EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(1), 6.0, 1e-9);
}

TEST_F(NotchGrading, StoringAndPlacingWithoutAChangeKeepsEveryNotch)
{
    Cnotch* a = NotchOn(1, 2.5, 1);
    Cnotch* b = NotchOn(3, -3.0, 2);  // backwards along P2..P3
    Cnotch* c = NotchOn(4, 0.0, 3);
    (void)c;
    StoreNotchParameters(contour, nullptr, nullptr);
    PlaceNotchesPerSize(contour, nullptr, nullptr);
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(a->FirstSetShape.BaseX.GetAt(s), 6.5, 1e-9);
        EXPECT_NEAR(b->FirstSetShape.BaseX.GetAt(s), 10.0, 1e-9);
        EXPECT_NEAR(b->FirstSetShape.BaseY.GetAt(s), 7.0, 1e-9);
        EXPECT_NEAR(b->FirstSetShape.PointDistance.GetAt(s), -3.0, 1e-9);
    }
}

TEST_F(NotchGrading, APlaceWithinToleranceOfTheSegmentEndGoesOntoTheEnd)
{
    Cnotch* notch = NotchOn(1, 5.98, 2);  // 0.02 before P2 (tolerance 1/30)
    StoreNotchParameters(contour, nullptr, nullptr);
    PlaceNotchesPerSize(contour, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.BaseX.GetAt(1), 10.0);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 6.0);
}

TEST_F(NotchGrading, WithoutGradePointsTheNotchKeepsToItsOwnSegment)
{
    for (int i = 0; i < 5; ++i)
        contour.GetPointAt(i)->SetGradePoint(0);
    Cnotch* notch = NotchOn(1, 3.0, 1);
    StoreNotchParameters(contour, nullptr, nullptr);
    EXPECT_NEAR(notch->FirstSetShape.GradeParam.GetAt(1), 0.5, 1e-12);  // 3 of the segment's 6
    CContourPath* path = contour.GetSizePath(1);
    double before = -1, after = -1;
    GradeSpanLengths(contour, *contour.GetPointAt(1), *path, before, after);
    EXPECT_EQ(before, 0.0);
    EXPECT_EQ(after, 0.0);
}

TEST_F(NotchGrading, GradeSpanLengthsRoundAPoint)
{
    CContourPath* path = contour.GetSizePath(1);
    path->StoreSegmentLengths();
    struct Case {
        int point;
        double before, after;
    } cases[] = {
        {1, 4.0, 0.0},  // from P0; P2 is a grade point
        {0, 0.0, 6.0},  // a grade point; P1 .. P2
        {4, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        double before = -1, after = -1;
        GradeSpanLengths(contour, *contour.GetPointAt(c.point), *path, before, after);
        EXPECT_DOUBLE_EQ(before, c.before) << c.point;
        EXPECT_DOUBLE_EQ(after, c.after) << c.point;
    }
}

TEST_F(NotchGrading, ANotchReachingIntoTheRangeIsTouched)
{
    CContourPath* path = contour.GetSizePath(1);
    // Range P2..P3. A notch on P1 reaches P2 only with a distance of at least 6.
    struct Case {
        int point;
        double distance;
        bool touched;
    } cases[] = {
        {1, 5.0, false},  {1, 6.0, true}, {1, -20.0, false},
        {4, -10.0, true},  // backwards from P4 reaches P3
        {4, -9.0, false}, {2, 0.0, true}, {3, 0.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNotchInRange(contour, *path, c.point, c.distance, 2, 3), c.touched)
            << c.point << " " << c.distance;
    EXPECT_TRUE(IsNotchInRange(contour, *path, 1, 0.0, 3, 3));  // equal ends: everything
}

TEST_F(NotchGrading, PlacingARangeLeavesNotchesOutsideIt)
{
    Cnotch* inside = NotchOn(1, 2.0, 1);
    Cnotch* outside = NotchOn(3, 2.0, 1);  // on P3 .. P4, away from P0..P2
    StoreNotchParameters(contour, contour.GetPointAt(0), contour.GetPointAt(2));
    GradeRightSide();
    outside->FirstSetShape.BaseX.SetAt(0, -99.0);  // a marker that a place would overwrite
    PlaceNotchesPerSize(contour, contour.GetPointAt(0), contour.GetPointAt(2));
    EXPECT_NEAR(inside->FirstSetShape.BaseX.GetAt(0), 4.8, 1e-9);
    EXPECT_EQ(outside->FirstSetShape.BaseX.GetAt(0), -99.0);
}

TEST_F(NotchGrading, FindNotchRangeWidensToTheGradePoints)
{
    CContourPoint* from = nullptr;
    CContourPoint* to = nullptr;
    // Nothing hangs anywhere yet.
    EXPECT_FALSE(FindNotchRange(contour, contour.GetPointAt(1), contour.GetPointAt(1), from, to));
    EXPECT_EQ(from, contour.GetPointAt(0));
    EXPECT_EQ(to, contour.GetPointAt(2));
    NotchOn(4, 3.0, 1);  // P4 towards P0, short of the range
    EXPECT_FALSE(FindNotchRange(contour, contour.GetPointAt(1), contour.GetPointAt(1), from, to));
    NotchOn(4, 10.0, 1);  // reaches P0
    EXPECT_TRUE(FindNotchRange(contour, contour.GetPointAt(1), contour.GetPointAt(1), from, to));
    NotchOn(1, 1.0, 1);
    EXPECT_TRUE(FindNotchRange(contour, contour.GetPointAt(1), contour.GetPointAt(1), from, to));
}

TEST_F(NotchGrading, MissingModesAreFilledFromTheFirstSizeWithOne)
{
    Cnotch* some = NotchOn(1, 2.0, 0);
    some->FirstSetShape.SetAt(1, 3);
    some->FirstSetShape.PointDistance.SetAt(1, 1.5);
    Cnotch* none = NotchOn(3, 2.0, 0);
    EXPECT_TRUE(FillNotchModes(contour));
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(some->FirstSetShape.GetModeAt(s), 3);
        EXPECT_EQ(some->FirstSetShape.PointDistance.GetAt(s), 1.5);
        EXPECT_EQ(none->FirstSetShape.GetModeAt(s), 1);
        EXPECT_EQ(none->FirstSetShape.PointDistance.GetAt(s), 0.0);
    }
    EXPECT_FALSE(FillNotchModes(contour));
}

TEST_F(NotchGrading, ANotchCanCountFromTheFarEndOfItsSegment)
{
    Cnotch* notch = NotchOn(1, 2.0, 1);  // segment P1 .. P2 is 6 long
    ReReferenceNotchesToSegmentEnd(contour, *contour.GetPointAt(1));
    for (int s = 0; s < 3; ++s)
        EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(s), 4.0, 1e-9);
}

TEST_F(NotchGrading, ShiftNotchDistancesIgnoresShiftsWithinTolerance)
{
    Cnotch* notch = NotchOn(1, 2.0, 1);
    ShiftNotchDistances(*contour.GetPointAt(1), 0.01, 0, false);
    EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(0), 2.0);
    ShiftNotchDistances(*contour.GetPointAt(1), 1.0, 0, false);
    EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(0), 3.0);
    EXPECT_EQ(notch->FirstSetShape.PointDistance.GetAt(1), 2.0);
}

TEST_F(NotchGrading, ANewNotchTakesItsKindsSettingsAndItsPlaceInEverySize)
{
    GradeRightSide();
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "NotchModeV", "4");
    NotchDefaults().CurrentNotchType = 'V';
    Cnotch* notch = CreateNotchWithSettings(contour, contour.GetPointAt(1), 6.0, 0.0);
    ASSERT_NE(notch, nullptr);
    EXPECT_EQ(notch->Kind, NotchKindV);
    EXPECT_EQ(notch->ModeCode, 20040);
    // Proportional (the default grading): 0.6 of the span in every size.
    const double expect[] = {4.8, 6.0, 7.2};
    for (int s = 0; s < 3; ++s)
        EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(s), expect[s], 1e-9) << s;
    EXPECT_EQ(CreateNotchWithSettings(contour, nullptr, 0, 0), nullptr);
}

// A click on the current piece: a square of 10 with an inner open contour.
class NotchAtClick : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        Sizes(3, 1);
        piece = PieceBuilder({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).SizeCount(3).Current().Add();
    }
    Celement* piece = nullptr;
};

TEST_F(NotchAtClick, TheNotchHangsOnTheNearestSegmentAndIsShown)
{
    Design().ShowModeInternal &= ~(0x2u | 0x2000u);
    ASSERT_TRUE(AddNotchAtCursor(4.0, 0.3));
    CContourPoint* p0 = piece->GetPointAt(0);
    ASSERT_EQ(p0->GetNotches().GetSize(), 1);
    Cnotch* notch = p0->GetNotches()[0];
    EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(1), 4.0, 1e-9);
    EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(1), 0.0, 1e-9);
    EXPECT_TRUE(notch->Selected);
    EXPECT_TRUE(Design().ShowModeInternal & 0x2);
    EXPECT_TRUE(Design().ShowModeInternal & 0x2000);  // operation digit 0
}

TEST_F(NotchAtClick, PiecesGetTheirMissingModesAndPlacesBack)
{
    Cnotch* notch = CreateNotch(piece->GetPointAt(0), NotchKindT, NotchModeDefault, 3.0, 0.0, 0);
    notch->FirstSetShape.SetCount(0);
    notch->FirstSetShape.PointDistance.SetCount(0);
    FillNotchModesOfPieces(0, 1);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(notch->FirstSetShape.GetModeAt(s), 1);
        EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(s), 0.0, 1e-9);  // distance 0: on its point
    }
}

TEST_F(NotchAtClick, TheNotchToolsClick)
{
    // The tool's prompt in the status bar by its string's number.
    ModelHooks().LoadResString = [](int id) { return std::to_string(id); };
    NotchPlacementHooks().SnapDevicePoint = [](int, int, double& wx, double& wy) {
        wx = 6.0;
        wy = 10.0;  // on the top edge
    };
    ASSERT_TRUE(AddNotchCommand(0, 0, 0));
    EXPECT_EQ(piece->GetPointAt(2)->GetNotches().GetSize(), 1);
    EXPECT_EQ(GetStatusPaneText(1), "60217");
    EXPECT_TRUE(GetUndoManager()->CanUndo());
    // Bit 4 picks a notch for the dialog and adds none.
    int dialogs = 0;
    NotchPlacementHooks().OpenNotchDialog = [&] { ++dialogs; };
    EXPECT_FALSE(AddNotchCommand(4, 0, 0));  // no notch there
    EXPECT_EQ(dialogs, 0);
    Cnotch* added = piece->GetPointAt(2)->GetNotches()[0];
    const CDeviceMapping& view = BoardMapping();
    EXPECT_FALSE(AddNotchCommand(4, view.WorldToDeviceX(added->FirstSetShape.EndX.GetAt(1)),
                                 view.WorldToDeviceY(added->FirstSetShape.EndY.GetAt(1))));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(added->Selected);
    // No piece at all: a status text and nothing else.
    SetCurrentPieceIndex(-1);
    SetStatusPaneText(1, "");
    EXPECT_FALSE(AddNotchCommand(0, 0, 0));
    EXPECT_EQ(GetStatusPaneText(1), "60216");
}

TEST_F(NotchAtClick, AClickOnAPointGradedFromTheNextHangsOnThePreviousPoint)
{
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "NotchDefaultGrading", "3");
    ASSERT_TRUE(AddNotchAtCursor(10.0, 0.0));
    EXPECT_EQ(piece->GetPointAt(0)->GetNotches().GetSize(), 1);
    EXPECT_EQ(piece->GetPointAt(1)->GetNotches().GetSize(), 0);
    SetCurrentPieceIndex(-1);
    EXPECT_FALSE(AddNotchAtCursor(1, 1));
}

TEST_F(NotchGrading, NotchAngleDirectionReadsAYesOrNo)
{
    const struct {
        const char* text;
        bool on;
    } cases[] = {{"yes", true}, {"Y", true}, {"NO", false}, {"", false}};
    for (const auto& c : cases) {
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection", c.text);
        EXPECT_EQ(NotchAngleDirectionOn(), c.on) << c.text;
    }
}

TEST_F(NotchGrading, NotchAngleDirectionIsOnUntilTheSettingSaysOtherwise)
{
    EXPECT_TRUE(NotchAngleDirectionOn());
}

}  // namespace
