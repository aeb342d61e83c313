// Turning and scaling pieces through the rotate window and the scale dialog: geometry,
// the cut line coming along, the proposed angles and the fields kept in step, one undo
// step each.

#include <cmath>

#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/commands/RotatePiece.h"
#include "patrona/commands/ScalePieces.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/dialogs/ScalePartDlg.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/Walking.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/keys.h"
#include "platform/profile.h"

namespace {

using platform::Dialog;

// Two ways of driving windows meet here. The rotate window stays open after RotateCommand, so Turn
// and ChooseKind operate it from outside and need that command to have run first. The scale dialog
// and the scope question are modal, so their handlers must be queued before the call that opens
// them.
class RotateScaleTest : public PieceCommandTest {
protected:
    static void ExpectAt(const CContourPoint* p, double x, double y)
    {
        // Turned coordinates come out of sines and cosines, so they are compared with a small
        // tolerance.
        EXPECT_NEAR(p->GetX(), x, 1e-9);
        EXPECT_NEAR(p->GetY(), y, 1e-9);
    }
    static CspBaseLine* AddBaseLine(Celement* piece, double x1, double y1, double x2, double y2)
    {
        CSpecialData data;
        data.x = x1;
        data.y = y1;
        // value3 and value4 hold the second end, x and y the first.
        data.value3 = x2;
        data.value4 = y2;
        CspBaseLine line(data);
        // The line handed over is a local that dies here, so tests go on with the pointer
        // AddSpecial returns. It is null when the added element is no base line.
        return dynamic_cast<CspBaseLine*>(piece->AddSpecial(&line, 0, 0, 0, 0));
    }
    static void Turn(int button, const std::string& degrees)
    {
        ToolWindows().RotateDialog->SetDlgItemText(CRotateDlg::AngleEdit, degrees);
        ToolWindows().RotateDialog->SendCommand(button);
    }
    static void ChooseKind(int kind)
    {
        for (int k : {RotateWholePiece, RotateSelectedInternals, RotateAgainstBaseLine})
            ToolWindows().RotateDialog->CheckDlgButton(k, k == kind);
    }
    // Answers the next piece scope question with one choice; asked counts the questions.
    void AnswerScope(int choice)
    {
        // The handler runs later, when the question opens, so choice is captured by value.
        platform::headless::PushDialogHandler([this, choice](Dialog& d) {
            ++asked;
            for (int id : {1512, 1513, 1514, 1517})
                d.CheckDlgButton(id, id == choice);
            d.SendCommand(platform::IDOK);
        });
    }
    // Starts at 0 in each test, because the framework makes a new fixture object for every one.
    int asked = 0;
};

TEST_F(RotateScaleTest, TheButtonsTurnTheCurrentPieceAndItsCutLineAboutItsCentre)
{
    Celement* piece = Box(0, 0, 20, 10, 1.0);
    Celement* cut = piece->GetLinkedPiece();
    ASSERT_NE(cut, nullptr);
    // Saved as plain numbers, because the turn moves the cut line's own points.
    const double cx = cut->GetPointAt(0)->GetX(), cy = cut->GetPointAt(0)->GetY();
    CommandTable().Run(RotateCommand);
    ASSERT_NE(ToolWindows().RotateDialog, nullptr);
    EXPECT_EQ(ToolWindows().RotateDialog->GetDlgItemText(CRotateDlg::AngleEdit), "90");  // nothing selected
    Turn(CRotateDlg::TurnLeftButton, "90");
    EXPECT_EQ(Steps(), 1);
    // (0, 0) turns a quarter about (10, 5) to (15, -5); the cut line about the same centre.
    ExpectAt(piece->GetPointAt(0), 15, -5);
    // A quarter turn to the left about (10, 5) takes (x, y) to (10 - (y - 5), 5 + (x - 10)). For
    // (0, 0) that gives (15, -5), and the cut line must obey the same formula with its own first
    // point.
    ExpectAt(cut->GetPointAt(0), 10 - (cy - 5), 5 + (cx - 10));
    Turn(CRotateDlg::TurnRightButton, "90");
    ExpectAt(piece->GetPointAt(0), 0, 0);
    Turn(CRotateDlg::TurnLeftButton, "x");  // unreadable: nothing turns, no step
    // Two steps, one for each readable press; the unreadable angle added none, so two undos reach
    // the start.
    EXPECT_EQ(Steps(), 2);
    Undo();
    Undo();
    ExpectAt(At(0)->GetPointAt(0), 0, 0);
}

TEST_F(RotateScaleTest, AgainstTheBaseLineTheContourTurnsAndTheBaseLineStays)
{
    Celement* piece = Box(0, 0, 20, 10);
    Box(30, 0, 40, 10);
    SetCurrentPieceIndex(0);
    CspBaseLine* base = AddBaseLine(piece, 2, 5, 18, 5);
    ASSERT_NE(base, nullptr);
    piece->SetGrainLine({2, 2, 12, 2});
    CommandTable().Run(RotateCommand);
    ToolWindows().RotateDialog->CheckDlgButton(RotateWholePiece, 0);
    ToolWindows().RotateDialog->CheckDlgButton(RotateAgainstBaseLine, 1);
    // This local flag hides the fixture's counter of the same name, which stays 0 in this test.
    bool asked = false;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        asked = true;
        for (int id : {1512, 1513, 1514, 1517})
            d.CheckDlgButton(id, id == 1513);
        d.SendCommand(platform::IDOK);
    });
    // Turning against the base line asks for the scope without Shift being held.
    Turn(CRotateDlg::TurnLeftButton, "90");
    EXPECT_TRUE(asked);
    ExpectAt(piece->GetPointAt(0), 15, -5);
    // Turned along with the contour, the end (2, 5) would have come to (10, -3).
    const Cpoint_type a = base->EndAt(1, 0), b = base->EndAt(2, 0);
    EXPECT_NEAR(a.x, 2, 1e-9);
    EXPECT_NEAR(a.y, 5, 1e-9);
    EXPECT_NEAR(b.x, 18, 1e-9);
    // The grain line keeps its place with the base line; turned, its second end would have x = 13.
    EXPECT_NEAR(piece->GetGrainLine().x2, 12, 1e-9);
    EXPECT_EQ(At(1)->GetPointAt(0)->GetX(), 30);  // out of scope
}

TEST_F(RotateScaleTest, TheProposedAngleFollowsTheSelectedRange)
{
    Celement* piece = Box(0, 0, 10, 10);  // points (0,0) (0,10) (10,10) (10,0)
    const struct {
        int a, b;
        // The angle is the direction from A to B, so the order of the marks counts: from (0, 0) up
        // to (0, 10) is 90, from (10, 10) back to (0, 10) is 180, and from (0, 10) down to (10, 0)
        // is -45.
        const char* shown;
    } cases[] = {{0, 1, "90"}, {2, 1, "180"}, {1, 3, "-45"}, {1, 2, "90"}};  // 0 degrees proposes 90
    for (const auto& c : cases) {
        piece->SetMarkedPointA(piece->GetPointAt(c.a));
        piece->SetMarkedPointB(piece->GetPointAt(c.b));
        // Running the command again while the window is open refreshes the proposed angle.
        CommandTable().Run(RotateCommand);
        EXPECT_EQ(ToolWindows().RotateDialog->GetDlgItemText(CRotateDlg::AngleEdit), c.shown) << c.a << c.b;
    }
}

// Only the selected internal elements turn, base lines never; the choice is offered only
// while the current piece has such an element selected.
TEST_F(RotateScaleTest, TheSelectedInternalsKindTurnsSelectedElementsButNotBaseLines)
{
    Celement* piece = Box(0, 0, 20, 10);
    CSpecialData data;
    data.x = 5, data.y = 5, data.value3 = 15, data.value4 = 5;
    CspLine line(data);
    Cspecial_list* added = piece->AddSpecial(&line, 0, 0, 0, 0);
    CspBaseLine* base = AddBaseLine(piece, 2, 2, 18, 2);
    ASSERT_TRUE(added && base);
    // A base line is selected first and alone, to show that it does not make the choice available.
    base->SetSelection(1);
    CommandTable().Run(RotateCommand);
    EXPECT_FALSE(ToolWindows().RotateDialog->GetDlgItem(RotateSelectedInternals)->IsWindowEnabled());
    added->SetSelection(1);
    // The button's state is worked out when the command runs, so it has to run again after the
    // selection changed.
    CommandTable().Run(RotateCommand);
    EXPECT_TRUE(ToolWindows().RotateDialog->GetDlgItem(RotateSelectedInternals)->IsWindowEnabled());
    ChooseKind(RotateSelectedInternals);
    Turn(CRotateDlg::TurnLeftButton, "90");
    auto* turned = dynamic_cast<CspLine*>(added);
    ASSERT_NE(turned, nullptr);
    // About the middle of the piece (10, 5): (5, 5) goes to (10, 0).
    EXPECT_NEAR(turned->EndAt(1, 0).x, 10, 1e-9);
    EXPECT_NEAR(turned->EndAt(1, 0).y, 0, 1e-9);
    // The base line is still selected during the turn and must be skipped all the same.
    EXPECT_NEAR(base->EndAt(1, 0).x, 2, 1e-12);
    // In this kind the contour itself stays where it was.
    ExpectAt(piece->GetPointAt(0), 0, 0);
    EXPECT_EQ(Steps(), 1);
}

// Below a thousandth of a radian the outline does not turn, so in no kind does anything
// else turn without it, and no undo step is recorded.
TEST_F(RotateScaleTest, AnAngleTooSmallToTurnTheOutlineTurnsNothingAndRecordsNoStep)
{
    Celement* piece = Box(0, 0, 20, 10);
    CspBaseLine* base = AddBaseLine(piece, 2, 5, 18, 5);
    ASSERT_NE(base, nullptr);
    piece->SetGrainLine({2, 2, 12, 2});
    // The last value starts at 0, so a turn added to it would show in the check below.
    const double label[4] = {1.0, 10.0, 5.0, 0.0};
    piece->SetExtraValues(label);
    CommandTable().Run(RotateCommand);
    // The first pass must leave the piece as it was, so the second can use the same one.
    for (int kind : {RotateWholePiece, RotateAgainstBaseLine}) {
        ChooseKind(kind);
        if (kind == RotateAgainstBaseLine)
            AnswerScope(1513);  // 0.05 still asks: the question's limit is in degrees
        // 0.05 degrees is about 0.00087 radians, just under the limit of 0.001.
        Turn(CRotateDlg::TurnLeftButton, "0.05");
        EXPECT_EQ(Steps(), 0) << kind;
        ExpectAt(piece->GetPointAt(0), 0, 0);
        EXPECT_EQ(base->EndAt(1, 0).y, 5.0) << kind;
        // Compared exactly, because even this small angle would lift the end (18, 5), which is 8
        // away from the centre, by about 0.007.
        EXPECT_EQ(base->EndAt(2, 0).y, 5.0) << kind;
        EXPECT_EQ(piece->GetGrainLine().y2, 2.0) << kind;
        EXPECT_EQ(piece->GetExtraValues()[3], 0.0) << kind;
    }
}

// Shift widens the whole-piece turn to the pieces the scope question names.
TEST_F(RotateScaleTest, ShiftAsksForTheScopeOfAWholePieceTurn)
{
    Box(0, 0, 20, 10);
    Box(30, 0, 40, 10);
    SetCurrentPieceIndex(0);
    CommandTable().Run(RotateCommand);
    // Without Shift there is no question, and only the current piece turns.
    Turn(CRotateDlg::TurnLeftButton, "90");
    EXPECT_EQ(asked, 0);
    ExpectAt(At(0)->GetPointAt(0), 15, -5);
    ExpectAt(At(1)->GetPointAt(0), 30, 0);

    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_SHIFT); });
    // The answer must be queued before the press, since the question opens inside SendCommand.
    AnswerScope(1512);
    Turn(CRotateDlg::TurnRightButton, "90");
    // This fixture has no TearDown of its own to reset the source, so Shift is released here.
    platform::SetHeldKeyModifiersSource({});
    EXPECT_EQ(asked, 1);
    ExpectAt(At(0)->GetPointAt(0), 0, 0);
    // Each piece in the scope turns about its own centre, not about that of the current piece.
    ExpectAt(At(1)->GetPointAt(0), 30, 10);  // (30, 0) a quarter clockwise about (35, 5)
    // One step per press, although the second press turned two pieces.
    EXPECT_EQ(Steps(), 2);
}

// Either piece of a walk pairing, once turned, no longer lies along the other: the pairing
// ends, and the walk tool with it.
TEST_F(RotateScaleTest, TurningAPieceOfTheWalkPairingEndsThePairingAndTheWalkTool)
{
    constexpr int WalkTool = 32;
    Celement* partner = Box(0, 0, 20, 10);
    // The boxes touch along x = 20: point 0 of this one and point 3 of the partner both lie at
    // (20, 0), and those are the points paired below.
    Celement* walking = Box(20, 0, 40, 10);
    CommandTable().Run(RotateCommand);
    for (int turned : {1, 0}) {
        SCOPED_TRACE(turned);
        // The turn of the previous pass ended the pairing, so it is set up again before each turn.
        SetWalkPartners(1, walking->GetPointAt(0), nullptr, 0, partner->GetPointAt(3), nullptr);
        ASSERT_EQ(WalkState().partnerPiece, 0);
        // The tool is chosen after the rotate window was opened, so only the turn itself can bring
        // back the select mode.
        SetToolMode(WalkTool);
        SetCurrentPieceIndex(turned);
        Turn(CRotateDlg::TurnLeftButton, "90");
        EXPECT_EQ(WalkState().walkingPiece, -1);
        EXPECT_EQ(WalkState().partnerPiece, -1);
        // Both pieces lose their role, whichever of them was turned.
        EXPECT_EQ(WalkFieldsOf(*partner).role, 0);
        EXPECT_EQ(WalkFieldsOf(*walking).role, 0);
        EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);
    }
}

// On the skewed snap grid a turned piece lands on the grid, and the members of its
// placement group that are off the board move by what its first point moved.
TEST_F(RotateScaleTest, ATurnedPieceSnapsToTheGridAndItsHiddenGroupFollows)
{
    Celement* piece = Box(0, 0, 20, 10);
    Celement* hidden = Box(50, 0, 60, 10);
    Celement* shown = Box(70, 0, 80, 10);
    hidden->SetOnBoard(0);
    piece->GetPlacement() = {0.0, 0.0, 7, 3};
    hidden->GetPlacement().groupId = 7;
    // Both other boxes share group 7 with the turned piece; they differ only in that one is off
    // the board.
    shown->GetPlacement().groupId = 7;
    *GetGridSettings() = {3.0, 3.0, 0.0, 0.0, GridXOn | GridYOn};
    SetCurrentPieceIndex(0);
    CommandTable().Run(RotateCommand);
    Turn(CRotateDlg::TurnLeftButton, "90");
    // (0, 0) turns about (10, 5) to (15, -5), the nearest grid line below is y = -6.
    ExpectAt(piece->GetPointAt(0), 15, -6);
    // The first point went from (0, 0) to (15, -6), so the hidden box moves by 15 and -6. It is
    // shifted, not turned: a turn about its own centre would have put this corner elsewhere.
    ExpectAt(hidden->GetPointAt(0), 65, -6);
    ExpectAt(shown->GetPointAt(0), 70, 0);  // on the board: it keeps its place
    EXPECT_EQ(Steps(), 1);
    Undo();
    ExpectAt(At(0)->GetPointAt(0), 0, 0);
    // The hidden piece returns with the same undo, since its move belongs to the one step.
    ExpectAt(At(1)->GetPointAt(0), 50, 0);
}

TEST_F(RotateScaleTest, ScalingTheCurrentPieceKeepsItsFirstPointAndShowsTheNewSizes)
{
    Celement* piece = Box(0, 0, 20, 10);
    // Moves the box away from the origin, so that scaling about the first point can be told from
    // scaling about (0, 0), which would take that point to x = 7.5.
    piece->Move(5, 5, 1);
    std::string shownWidth, shownChange, percentAfterWidth;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        d.SetDlgItemText(CScalePartDlg::PercentX, "10");
        // The change notice is sent by hand after the text is set, and the dialog answers it by
        // recomputing the other fields: 20 plus 10 percent shows 22 and a change of 2.
        d.SendCommand(CScalePartDlg::PercentX, platform::EN_CHANGE);
        shownWidth = d.GetDlgItemText(CScalePartDlg::NewWidth);
        shownChange = d.GetDlgItemText(CScalePartDlg::ChangeWidth);
        d.SetDlgItemText(CScalePartDlg::NewWidth, "30");
        d.SendCommand(CScalePartDlg::NewWidth, platform::EN_CHANGE);
        // The percentage refers to the original width: 30 against 20 is 50. Measured against the
        // 22 shown before, it would be about 36.
        percentAfterWidth = d.GetDlgItemText(CScalePartDlg::PercentX);
        d.SendCommand(platform::IDOK);
    });
    CommandTable().Run(ScaleCommand);
    EXPECT_EQ(shownWidth, "22");
    EXPECT_EQ(shownChange, "2");
    EXPECT_EQ(percentAfterWidth, "50");
    EXPECT_EQ(Steps(), 1);
    ExpectAt(piece->GetPointAt(0), 5, 5);
    // The width grows from 20 to 30, so the far corner goes from x = 25 to 35. The height has no
    // percentage and y stays 15.
    ExpectAt(piece->GetPointAt(2), 35, 15);
    // The default is empty, so a missing key could not pass for a saved "0".
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "ScaleWithSeam", "", 8), "0");
}

TEST_F(RotateScaleTest, RefusedPercentagesKeepTheDialogAndSmallOnesChangeNothing)
{
    Box(0, 0, 20, 10);
    bool stayed = false;
    platform::headless::PushDialogHandler([&](Dialog& d) {
        // Minus 100 percent would leave a width of 0, so OK is refused and the same handler can go
        // on with another value.
        d.SetDlgItemText(CScalePartDlg::PercentX, "-100");
        d.SendCommand(platform::IDOK);
        stayed = !d.ModalEnded();
        // This would widen the box by only 0.0002. OK is accepted, but the piece keeps its exact
        // size and no step is recorded.
        d.SetDlgItemText(CScalePartDlg::PercentX, "0.001");
        d.SendCommand(platform::IDOK);
    });
    CommandTable().Run(ScaleCommand);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(At(0)->GetPointAt(2)->GetX(), 20);
}

TEST_F(RotateScaleTest, ScalingAllPiecesScalesTheViewAlong)
{
    Box(0, 0, 20, 10);
    Box(30, 0, 40, 10);
    SetCurrentPieceIndex(-1);
    BoardViewState().BoardWorldWindow[0] = 0, BoardViewState().BoardWorldWindow[1] = 0,
    BoardViewState().BoardWorldWindow[2] = 60, BoardViewState().BoardWorldWindow[3] = 60;
    ApplyViewWindow();
    // Read back after ApplyViewWindow instead of taken as 60, so the check holds even if the call
    // adjusts the window.
    const double width = BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0];
    ScaleAllPieces(50, 50, 1, 0);
    // All pieces scale about the origin, 30 * 1.5 = 45, so the gaps between them grow in
    // proportion.
    EXPECT_EQ(At(1)->GetPointAt(0)->GetX(), 45);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[2] - BoardViewState().BoardWorldWindow[0], 1.5 * width,
                1e-6);
}

TEST_F(RotateScaleTest, AScaledStretchKeepsItsEndsAndChord)
{
    Celement* piece =
        PieceBuilder({{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}}).AsNewPiece().Current().Add();
    piece->SetMarkedPointA(piece->GetPointAt(1));
    piece->SetMarkedPointB(piece->GetPointAt(3));
    // Only the direction across the chord gets 100 percent. The middle point lies 2 above the line
    // y = 10, which doubles to 4 and gives y = 14.
    EXPECT_EQ(ScaleSelectedStretch(0, 100, 0), 1);
    ExpectAt(piece->GetPointAt(1), 0, 10);
    ExpectAt(piece->GetPointAt(2), 5, 14);
    ExpectAt(piece->GetPointAt(3), 10, 10);
    double x = 0, y = 0;
    // Start and end are both (1, 1), so there is no chord to give a direction. The point is scaled
    // from there by 2 in both directions: 1 + (3 - 1) * 2 = 5.
    ScaleSegmentPoint(3, 3, 1, 1, 1, 1, 2, 2, x, y);  // a point-like stretch scales about it
    EXPECT_EQ(x, 5);
}

}  // namespace
