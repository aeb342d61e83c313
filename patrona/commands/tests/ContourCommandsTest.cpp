// Rounding corners, aligning on a line, offsetting a section and squaring pieces by their
// base line or grain line, run through the command table.

#include <cmath>
#include <numbers>

#include "patrona/commands/ContourCommands.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/AlignDlg.h"
#include "patrona/dialogs/CornerRadiusDlg.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/geomops/RoundCorners.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "platform/keys.h"
#include "patrona/internals/SpecialTransfer.h"

using platform::Dialog;

namespace {

// Tests corner rounding, alignment, section offset and turning on small shapes whose results can
// be worked out by hand. Most tests build a piece, select a range with Select(), queue the dialog
// input with Answer() and run the command, in that order, because the dialog is answered while the
// command is running. Coordinates are then compared point by point, and Steps() shows whether an
// undo step was kept. In the boxes used here, point 0 is the lower left corner and the numbering
// goes up the left side first, so point 1 is the upper left corner.
class ContourCommandsTest : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        // The command stores the last radius outside the piece, so it is cleared to keep one test
        // from affecting the next.
        CornerRadius() = 0.0;
    }
    // Selects every point from a to b inclusive and marks the two ends. It expects a <= b and does
    // not wrap past the last point.
    static void Select(Celement* piece, int a, int b)
    {
        for (int i = a; i <= b; ++i)
            piece->GetPointAt(i)->SetSelected(1);
        piece->SetMarkedPointA(piece->GetPointAt(a));
        piece->SetMarkedPointB(piece->GetPointAt(b));
    }
    static void Answer(int edit, const char* text, int button = platform::IDOK)
    {
        // The handler copies the pointer, not the text, and runs later, so callers must pass text
        // that lives that long, such as a literal.
        platform::headless::PushDialogHandler([=](Dialog& d) {
            d.SetDlgItemText(edit, text);
            d.SendCommand(button);
        });
    }
    static void ExpectAt(const Celement* piece, int i, double x, double y)
    {
        EXPECT_NEAR(piece->GetPointAt(i)->GetX(), x, 1e-6) << "point " << i;
        EXPECT_NEAR(piece->GetPointAt(i)->GetY(), y, 1e-6) << "point " << i;
    }
};

// For a right angle the tangent length equals the radius. The corner (0,10) with radius 1 gives
// tangent points (0,9) and (1,10) and the centre (1,9), which is sqrt(2) from the corner; the
// middle of the arc is one radius closer.
TEST(RoundCornerGeometry, ARightAngleFilletLiesOnTheBisector)
{
    Cpoint_type m, t1, t2, o;
    ASSERT_TRUE(ComputeFillet({0, 0}, {0, 10}, {10, 10}, 1.0, m, t1, t2, o));
    EXPECT_NEAR(t1.x, 0, 1e-12);
    EXPECT_NEAR(t1.y, 9, 1e-12);
    EXPECT_NEAR(t2.x, 1, 1e-12);
    EXPECT_NEAR(t2.y, 10, 1e-12);
    EXPECT_NEAR(Distance(o, {0, 10}), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(Distance(m, {0, 10}), std::sqrt(2.0) - 1.0, 1e-12);
    EXPECT_TRUE(ArcFitsBetween(o, t1, m, t2, {0, 0}, {10, 10}));
    // Legs shorter than the tangent length: the arc would pass its neighbours.
    ASSERT_TRUE(ComputeFillet({0, 9.5}, {0, 10}, {0.5, 10}, 1.0, m, t1, t2, o));
    // ComputeFillet still succeeds here, as it does not look at leg lengths. The tangent point
    // (0,9) would lie beyond the leg's end at (0,9.5), and finding that out is the task of
    // ArcFitsBetween.
    EXPECT_FALSE(ArcFitsBetween(o, t1, m, t2, {0, 9.5}, {0.5, 10}));
    // Legs in one line, a leg of no length, no radius.
    EXPECT_FALSE(ComputeFillet({0, 0}, {0, 5}, {0, 10}, 1.0, m, t1, t2, o));
    EXPECT_FALSE(ComputeFillet({0, 10}, {0, 10}, {10, 10}, 1.0, m, t1, t2, o));
    EXPECT_FALSE(ComputeFillet({0, 0}, {0, 10}, {10, 10}, 0.0, m, t1, t2, o));
}

TEST_F(ContourCommandsTest, ACornerBecomesAQuarterArcOfFivePoints)
{
    Celement* piece = Box(0, 0, 10, 10);
    Select(piece, 1, 1);
    ASSERT_TRUE(State(RoundCornersCommand).enabled);
    Answer(CCornerRadiusDlg::RadiusEdit, "1");
    CommandTable().Run(RoundCornersCommand);
    // One corner is replaced by five points: 4 - 1 + 5 = 8.
    ASSERT_EQ(piece->GetPointCount(), 8);
    const double d = std::numbers::pi / 180.0;
    // The arc's centre is (1,9) and its points lie at 180, 165, 135, 105 and 90 degrees. The outer
    // two are the tangent points and stay corners; those between are curve points.
    ExpectAt(piece, 1, 0, 9);
    ExpectAt(piece, 2, 1 + std::cos(165 * d), 9 + std::sin(165 * d));
    ExpectAt(piece, 3, 1 - std::sqrt(0.5), 9 + std::sqrt(0.5));
    ExpectAt(piece, 4, 1 + std::cos(105 * d), 9 + std::sin(105 * d));
    ExpectAt(piece, 5, 1, 10);
    EXPECT_FALSE(piece->GetPointAt(1)->IsCurvePoint());
    EXPECT_TRUE(piece->GetPointAt(2)->IsCurvePoint());
    EXPECT_TRUE(piece->GetPointAt(3)->IsCurvePoint());
    EXPECT_FALSE(piece->GetPointAt(5)->IsCurvePoint());
    // The radius is remembered for the next use of the command.
    EXPECT_EQ(CornerRadius(), 1.0);
    EXPECT_EQ(Steps(), 1);
    Undo();
    // The piece is fetched from the array again after the undo instead of through the earlier
    // pointer.
    EXPECT_EQ(At(0)->GetPointCount(), 4);
}

TEST_F(ContourCommandsTest, EverySizeGetsItsOwnArc)
{
    // The design's size count is set before the piece is built with two sizes.
    Design().SizeCount = 2;
    Design().BaseSizeIndex = 0;
    // In the second size the corner sits 2 higher and the box is wider.
    Celement* piece = PieceBuilder()
                          .AsNewPiece()
                          .Box(0, 0, 10, 10)
                          .Grade(1)
                          .SizeCount(2)
                          .At(1, 1, 0, 12)
                          .At(2, 1, 14, 12)
                          .At(3, 1, 14, 0)
                          .OnBoard()
                          .Current()
                          .Add();
    Select(piece, 1, 1);
    Answer(CCornerRadiusDlg::RadiusEdit, "1");
    CommandTable().Run(RoundCornersCommand);
    ASSERT_EQ(piece->GetPointCount(), 8);
    // In size 1 the corner is (0,12), so the same radius gives (0,11) and (1,12) with the centre
    // at (1,11). Arc points copied from the base size would be 2 too low.
    const Cpoint_type t1 = PositionAt(*piece->GetPointAt(1), 1), m = PositionAt(*piece->GetPointAt(3), 1);
    const Cpoint_type t2 = PositionAt(*piece->GetPointAt(5), 1);
    EXPECT_NEAR(t1.x, 0, 1e-9);
    EXPECT_NEAR(t1.y, 11, 1e-9);
    EXPECT_NEAR(t2.x, 1, 1e-9);
    EXPECT_NEAR(t2.y, 12, 1e-9);
    EXPECT_NEAR(m.x, 1 - std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(m.y, 11 + std::sqrt(0.5), 1e-9);
    // The base size keeps its own arc, starting at (0,9).
    ExpectAt(piece, 1, 0, 9);
}

// The contour turns by 45 degrees at (0,9.5), so radius 2 needs a tangent length of 2 x tan(22.5)
// = 0.83. The leg to (0.5,10) is only 0.71 long.
TEST_F(ContourCommandsTest, ShortLegsAreSkippedUnlessShiftAbsorbsTheNeighbours)
{
    Celement* piece = PieceThrough({{0, 0}, {0, 9.5}, {0.5, 10}, {10, 10}, {10, 0}});
    Select(piece, 1, 1);
    Answer(CCornerRadiusDlg::RadiusEdit, "2");
    CommandTable().Run(RoundCornersCommand);
    // The 45 degree corner's legs are shorter than the tangent: nothing changes.
    EXPECT_EQ(piece->GetPointCount(), 5);
}

TEST_F(ContourCommandsTest, WithShiftTheShortLegsAreAbsorbedUntilTheArcFits)
{
    Celement* piece = PieceThrough({{0, 0}, {0, 9.5}, {0.5, 10}, {10, 10}, {10, 0}});
    Select(piece, 1, 1);
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_SHIFT); });
    Answer(CCornerRadiusDlg::RadiusEdit, "2");
    CommandTable().Run(RoundCornersCommand);
    platform::SetHeldKeyModifiersSource(nullptr);
    // The two short legs go: the corner moves to where the long legs cross, (0, 10), and
    // is rounded there; the point after it is absorbed.
    ASSERT_EQ(piece->GetPointCount(), 8);
    // Radius 2 at the corner (0,10) gives the tangent points (0,8) and (2,10) and the centre
    // (2,8). Two old points became five, 5 - 2 + 5 = 8, and the old point 3 is now point 6.
    ExpectAt(piece, 1, 0, 8);
    ExpectAt(piece, 3, 2 - std::sqrt(2.0), 8 + std::sqrt(2.0));
    ExpectAt(piece, 5, 2, 10);
    ExpectAt(piece, 6, 10, 10);
}

TEST_F(ContourCommandsTest, ANotchOnTheCornerKeepsItSharp)
{
    Celement* piece = Box(0, 0, 10, 10);
    CreateNotchAt(*piece, piece->GetPointAt(1), 0, 10);
    Select(piece, 1, 1);
    EXPECT_FALSE(CanRoundCorner(piece, piece->GetPointAt(1), 1.0, 0, 0));
    // Setting the fourth argument does not lift the refusal. The same radius is accepted at point
    // 2, so the notch is what decides.
    EXPECT_FALSE(CanRoundCorner(piece, piece->GetPointAt(1), 1.0, 1, 0));
    EXPECT_TRUE(CanRoundCorner(piece, piece->GetPointAt(2), 1.0, 0, 0));
}

// The buttons spread 20 in x and 2 in y. Aligning horizontally brings them to y = 0 and leaves x
// alone, as the middle one shows by staying at x = 10.
TEST_F(ContourCommandsTest, ThreeButtonsAlignOnTheLineOfTheirWiderSpread)
{
    Celement* piece = Box(-5, -5, 25, 5);
    CspButton* buttons[3] = {new CspButton(0, 0, 10000, nullptr, "", 0.2, -1, ""),
                             new CspButton(10, 1, 10000, nullptr, "", 0.2, -1, ""),
                             new CspButton(20, -1, 10000, nullptr, "", 0.2, -1, "")};
    for (CspButton* b : buttons) {
        AppendSpecialToPiece(*piece, b);
        b->SetSelection(1);
    }
    ASSERT_TRUE(State(AlignOnLineCommand).enabled);
    platform::headless::PushDialogHandler([](Dialog& d) { d.SendCommand(CAlignDlg::HorizontalButton); });
    CommandTable().Run(AlignOnLineCommand);
    EXPECT_NEAR(buttons[0]->Position().GetY(), 0, 1e-9);
    EXPECT_NEAR(buttons[1]->Position().GetX(), 10, 1e-9);
    EXPECT_NEAR(buttons[1]->Position().GetY(), 0, 1e-9);
    EXPECT_NEAR(buttons[2]->Position().GetY(), 0, 1e-9);
}

// The two ends of an open contour have only one leg each, so of four points just two are corners.
TEST_F(ContourCommandsTest, AnOpenInternalContourOffersItsInnerCornersOnly)
{
    Celement* piece = Box(-10, -10, 30, 30);
    CspContour* inner = PieceBuilder().Through({{0, 0}, {0, 10}, {10, 10}, {10, 0}}).InternalContour(0);
    AppendSpecialToPiece(*piece, inner);
    inner->SetSelection(-2, false);
    // With null for both outputs the call only counts.
    EXPECT_EQ(CollectCornerPoints(piece, nullptr, nullptr), 2);
    Answer(CCornerRadiusDlg::RadiusEdit, "1");
    CommandTable().Run(RoundCornersCommand);
    // Both inner corners become five points: 4 - 2 + 10 = 12. The piece's own contour keeps its
    // four.
    EXPECT_EQ(inner->Contour().GetPointCount(), 12);
    EXPECT_EQ(piece->GetPointCount(), 4);
    // A closed one: every corner, its curve points skipped.
    CspContour* closed = PieceBuilder().Through({{0, 0}, {0, 5}, {5, 5}, {5, 0}}).InternalContour(1);
    AppendSpecialToPiece(*piece, closed);
    // The first contour is deselected so that the count covers the closed one alone: four corners
    // less the one curve point.
    inner->SetSelection(0, false);
    closed->SetSelection(-2, false);
    closed->Contour().GetPointAt(3)->SetCurve(1);
    EXPECT_EQ(CollectCornerPoints(piece, nullptr, nullptr), 3);
}

TEST_F(ContourCommandsTest, CancelOrATooSmallRadiusLeavesNoStep)
{
    Celement* piece = Box(0, 0, 10, 10);
    Select(piece, 1, 1);
    Answer(CCornerRadiusDlg::RadiusEdit, "1", platform::IDCANCEL);
    CommandTable().Run(RoundCornersCommand);
    // A radius within the tolerance keeps the dialog open; it ends cancelled here.
    Answer(CCornerRadiusDlg::RadiusEdit, "0.01");
    CommandTable().Run(RoundCornersCommand);
    EXPECT_EQ(piece->GetPointCount(), 4);
    EXPECT_EQ(Steps(), 0);
    // Point 1 is still selected, so the curve flag alone is what disables the command.
    piece->GetPointAt(1)->SetCurve(1);
    EXPECT_FALSE(State(RoundCornersCommand).enabled);  // curve points are no corners
}

// The line goes through the first selected point at y = 10. The others keep their x and drop from
// 12 and 11 to 10.
TEST_F(ContourCommandsTest, HorizontalAlignmentProjectsTheSelectedPointsThroughTheFirst)
{
    Celement* piece = PieceThrough({{0, 0}, {0, 10}, {5, 12}, {10, 11}, {10, 0}});
    Select(piece, 1, 3);
    ASSERT_TRUE(State(AlignOnLineCommand).enabled);
    bool straightenEnabled = false;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        straightenEnabled = d.GetDlgItem(CAlignDlg::StraightenButton)->IsWindowEnabled();
        d.SendCommand(CAlignDlg::HorizontalButton);
    });
    CommandTable().Run(AlignOnLineCommand);
    EXPECT_TRUE(straightenEnabled);
    ExpectAt(piece, 1, 0, 10);
    ExpectAt(piece, 2, 5, 10);
    ExpectAt(piece, 3, 10, 10);
    EXPECT_EQ(Steps(), 1);
}

// The line now goes through the last selected point, (10,11), which stays put, while the first
// rises from (0,10) to (0,11). Radio button and angle are set before the angle button is pressed,
// since that button applies them.
TEST_F(ContourCommandsTest, AligningThroughTheLastMovesTheFirstAtATypedAngle)
{
    Celement* piece = PieceThrough({{0, 0}, {0, 10}, {10, 11}, {10, 0}});
    Select(piece, 1, 2);
    platform::headless::PushDialogHandler([&](Dialog& d) {
        d.SendCommand(CAlignDlg::FromLastRadio);
        d.SetDlgItemText(CAlignDlg::AngleEdit, "0");
        d.SendCommand(CAlignDlg::AngleButton);
    });
    CommandTable().Run(AlignOnLineCommand);
    ExpectAt(piece, 1, 0, 11);
    ExpectAt(piece, 2, 10, 11);
}

// The top edge moves out to y = 11. Its new ends lie where it meets the extended left and right
// sides, so no points are added and the box stays a box.
TEST_F(ContourCommandsTest, AnOffsetSectionMeetsTheNeighboursLines)
{
    Celement* piece = Box(0, 0, 10, 10);
    Select(piece, 1, 2);
    ASSERT_TRUE(State(OffsetSectionCommand).enabled);
    Answer(CPromptDlg::ValueEdit, "1");
    CommandTable().Run(OffsetSectionCommand);
    ASSERT_EQ(piece->GetPointCount(), 4);
    ExpectAt(piece, 1, 0, 11);
    ExpectAt(piece, 2, 10, 11);
    EXPECT_EQ(Steps(), 1);
    // A negative distance goes to the other side.
    Answer(CPromptDlg::ValueEdit, "-3");
    // The selection survives the first run, and the distance counts from the moved edge: 11 - 3 =
    // 8.
    CommandTable().Run(OffsetSectionCommand);
    ExpectAt(piece, 1, 0, 8);
    ExpectAt(piece, 2, 10, 8);
}

TEST_F(ContourCommandsTest, AnInwardOffsetDropsPointsBehindTheNeighbourLine)
{
    // A section down the left side then across the top; offset inwards by 2 the first
    // offset point would fall below the bottom edge's line.
    Celement* piece = PieceThrough({{0, 0}, {0, 1}, {0, 10}, {10, 10}, {10, 0}});
    Select(piece, 1, 3);
    Answer(CPromptDlg::ValueEdit, "-2");
    CommandTable().Run(OffsetSectionCommand);
    for (int i = 0; i < piece->GetPointCount(); ++i)
        EXPECT_GE(piece->GetPointAt(i)->GetX(), -1e-9);
    // The top edge has moved inwards from y = 10 to y = 8, and the loop above shows that no point
    // ended up left of x = 0.
    EXPECT_NEAR(piece->GetPointAt(3)->GetY(), 8, 1e-9);
}

// Covers two ways of having nothing to do: a distance too small to count, which leaves no undo
// step, and a section whose ends share one place.
TEST_F(ContourCommandsTest, SmallDistancesAndCoincidingEndsDoNothing)
{
    Celement* piece = Box(0, 0, 10, 10);
    Select(piece, 1, 2);
    Answer(CPromptDlg::ValueEdit, "0.001");
    CommandTable().Run(OffsetSectionCommand);
    ExpectAt(piece, 1, 0, 10);
    EXPECT_EQ(Steps(), 0);
    // Puts point 2 exactly on point 1, so the section has no direction to be offset from.
    piece->GetPointAt(2)->SetX(0.0);
    piece->GetPointAt(2)->SetY(10.0);
    EXPECT_FALSE(State(OffsetSectionCommand).enabled);
}

// The grain line starts out level but points towards negative x, so the piece has to turn by half
// a circle. A check of y alone would pass without any turn; the difference in x proves the
// direction.
TEST_F(ContourCommandsTest, APieceTurnsSoThatItsGrainLineRunsAlongX)
{
    Celement* piece = Box(0, 0, 10, 20);
    piece->SetGrainLine({0, 0, -10, 0});
    // A standing handler is used because the command runs twice and any dialog it opens needs an
    // answer both times.
    platform::headless::SetStandingDialogHandler([](Dialog& d) {
        d.SendCommand(platform::IDOK);
        return true;
    });
    CommandTable().Run(AlignPiecesCommand);
    const CDoubleLine g = At(0)->GetGrainLine();
    EXPECT_NEAR(g.y2 - g.y1, 0.0, 1e-9);
    EXPECT_GT(g.x2 - g.x1, 9.99);
    EXPECT_EQ(Steps(), 1);
    // Already aligned: the step is cancelled.
    CommandTable().Run(AlignPiecesCommand);
    EXPECT_EQ(Steps(), 1);
}

// The base line from (2,5) to (8,5) has its middle at (5,5) and is 6 long. The selected left side
// is vertical, so the line turns to run from (5,2) to (5,8), keeping middle and length.
TEST_F(ContourCommandsTest, TheBaseLineTurnsAboutItsMiddleAlongTheSelectedRange)
{
    Celement* piece = Box(0, 0, 10, 10);
    EXPECT_FALSE(State(AlignBaseLineCommand).enabled);
    piece->SetGrainLine({2, 5, 8, 5});
    // The base line is made from the grain line, so the grain line has to be set first.
    AppendSpecialToPiece(*piece, MakeGrainBaseLine(*piece).release());
    Select(piece, 0, 1);
    ASSERT_TRUE(State(AlignBaseLineCommand).enabled);
    CommandTable().Run(AlignBaseLineCommand);
    auto* base = static_cast<CspLine*>(piece->FindBaseLine());
    ASSERT_NE(base, nullptr);
    EXPECT_NEAR(base->End(1).GetX(), 5, 1e-9);
    EXPECT_NEAR(base->End(1).GetY(), 2, 1e-9);
    EXPECT_NEAR(base->End(2).GetX(), 5, 1e-9);
    EXPECT_NEAR(base->End(2).GetY(), 8, 1e-9);
    // The grain line follows the base line, in the same undo step.
    const CDoubleLine g = piece->GetGrainLine();
    EXPECT_NEAR(g.x1, 5, 1e-9);
    EXPECT_NEAR(g.y2, 8, 1e-9);
    EXPECT_EQ(Steps(), 1);
}

}  // namespace
