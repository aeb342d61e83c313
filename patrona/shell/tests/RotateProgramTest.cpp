// Turning pieces in the running program: the rotate window from the Pieces menu, and the
// rotate tool's angle dialog after a right double click on a piece.
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "patrona/dialogs/RotateDlg.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/clock.h"

namespace {

using platform::MouseEvent;

constexpr int UndoCommand = 8212;

// Middle of the piece's extents, which the tests below expect to be the centre of the turn:
// extents from 2 to 10 in x give 6.
Cpoint_type ExtentsMiddle(Celement& piece)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    piece.GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    return {(x0 + x1) / 2.0, (y0 + y1) / 2.0};
}

// Looks the piece up by index at each call and returns the coordinates by value, so a position
// taken before a turn or an undo stays as it was for comparison.
Cpoint_type FirstPoint(int piece)
{
    const CContourPoint* p = Design().PieceArray->GetAt(piece)->GetPointAt(0);
    return {p->GetX(), p->GetY()};
}

TEST_F(ProgramTest, TheRotateWindowFromThePiecesMenuTurnsTheCurrentPieceAsOneStep)
{
    Start(SamplePath());
    ClickCell(0);
    const Cpoint_type c = ExtentsMiddle(*Design().PieceArray->GetAt(0)), p = FirstPoint(0);
    EXPECT_EQ(main->FindMenuItemText(RotateCommand), "&Rotate...");
    ASSERT_TRUE(main->QueryCommand(RotateCommand).enabled);
    EXPECT_TRUE(main->UserCommand(RotateCommand));
    ASSERT_NE(ToolWindows().RotateDialog, nullptr);
    // The Undo entry's text names the step it would take back, so an unchanged text shows that no
    // new step was recorded.
    const std::string undoBefore = main->QueryCommand(UndoCommand).text;

    // Too small to turn: nothing changes and Undo offers what it offered before.
    ToolWindows().RotateDialog->SetDlgItemText(CRotateDlg::AngleEdit, "0.01");
    ToolWindows().RotateDialog->SendCommand(CRotateDlg::TurnLeftButton);
    EXPECT_EQ(main->QueryCommand(UndoCommand).text, undoBefore);
    EXPECT_EQ(FirstPoint(0).x, p.x);

    ToolWindows().RotateDialog->SetDlgItemText(CRotateDlg::AngleEdit, "90");
    ToolWindows().RotateDialog->SendCommand(CRotateDlg::TurnLeftButton);
    // A quarter turn to the left takes an offset (dx, dy) from the centre to (-dy, dx): with the
    // centre at (10, 10), a point at (13, 14) lands at (6, 13).
    EXPECT_NEAR(FirstPoint(0).x, c.x - (p.y - c.y), 1e-9);
    EXPECT_NEAR(FirstPoint(0).y, c.y + (p.x - c.x), 1e-9);
    EXPECT_NE(main->QueryCommand(UndoCommand).text.find("Rotate left"), std::string::npos);
    EXPECT_TRUE(main->UserCommand(UndoCommand));
    EXPECT_NEAR(FirstPoint(0).x, p.x, 1e-9);
    EXPECT_NEAR(FirstPoint(0).y, p.y, 1e-9);
}

TEST_F(ProgramTest, ARightDoubleClickTurnsAPieceByTheAngleTypedInTheAngleDialog)
{
    Start(SamplePath());
    ClickCell(0);
    const Cpoint_type c = ExtentsMiddle(*Design().PieceArray->GetAt(0)), p = FirstPoint(0);
    int now = 0;
    // Each reading of the clock moves it on by 100 ms, so the time between the two presses does
    // not depend on how fast the test runs.
    platform::SetMillisecondsOfDaySource([&] { return now += 100; });
    const platform::Point at = BoardPoint(c.x, c.y);
    for (int i = 0; i < 2; ++i) {
        BoardViewState().BoardWindow->OnMouse({MouseEvent::RDown, at, platform::MK_RBUTTON, 0});
        BoardViewState().BoardWindow->OnMouse({MouseEvent::RUp, at, 0, 0});
    }
    ASSERT_EQ(ToolModeState().ToolMode, ToolModeRotateSegment);
    std::string caption;
    // Queued before the click, because the dialog opens and is answered while ClickBoard is still
    // running.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        caption = d.GetWindowText();
        d.SetDlgItemText(CAngleChordDlg::AngleEdit, "180");
        d.SendCommand(CAngleChordDlg::AngleEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    // The drop lies about 32 degrees off the x axis as seen from the centre, so a half turn can
    // only come from the typed 180.
    const platform::Point drop{at.x + 40, at.y + 25};
    ClickBoard(drop);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_EQ(caption, "Rotate");
    // Half a turn about the centre picked: the first point lies opposite it.
    const Cpoint_type q = FirstPoint(0);
    // The centre was picked at a whole pixel and may lie slightly off c, hence the wide tolerance.
    EXPECT_NEAR((q.x + p.x) / 2.0, c.x, 0.5);
    EXPECT_NEAR((q.y + p.y) / 2.0, c.y, 0.5);
    EXPECT_NE(ToolModeState().ToolMode, ToolModeRotateSegment);
}

}  // namespace
