// The board's view commands and the select tool in the running program: display modes from
// the command table, and the coordinate window showing a picked point.
#include <gtest/gtest.h>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

TEST_F(ProgramTest, DisplayModeCommandsSwitchTheBoard)
{
    Start(SamplePath());
    ASSERT_NE(main, nullptr);
    ClickCell(0);
    EXPECT_EQ(GetDisplayModeFlags(), FullPieceDrawingBit);
    EXPECT_TRUE(main->QueryCommand(268).enabled);
    EXPECT_TRUE(main->UserCommand(268));
    EXPECT_EQ(GetDisplayModeFlags() & 3, 2u);
    EXPECT_TRUE(main->QueryCommand(268).checked);
    EXPECT_FALSE(main->QueryCommand(266).checked);
    EXPECT_FALSE(main->QueryCommand(269).enabled);  // the graded nest is entered by its tool
    EXPECT_TRUE(main->QueryCommand(270).checked);
    EXPECT_TRUE(main->UserCommand(270));
    EXPECT_FALSE(main->QueryCommand(270).checked);
    EXPECT_TRUE(main->UserCommand(266));
    EXPECT_EQ(GetDisplayModeFlags(), 0u);
}

TEST_F(ProgramTest, ThePointTheSelectToolPicksShowsInTheCoordinateWindow)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* piece = Design().PieceArray->GetAt(0);
    ASSERT_TRUE(piece->IsOnBoard());
    ASSERT_TRUE(main->UserCommand(8248));
    ASSERT_NE(BoardMouseState().CoordinateWindow, nullptr);
    ASSERT_TRUE(main->UserCommand(178));
    const CContourPoint* p = piece->GetPointAt(0);
    // Two pixels beside the point: the tool snaps onto it and shows the point itself.
    const platform::Point at{BoardViewState().ViewTransform.WorldToDeviceX(p->GetX()) + 2,
                             BoardViewState().ViewTransform.WorldToDeviceY(p->GetY()) + 2};
    ASSERT_NE(FormatLength(BoardViewState().ViewTransform.DeviceToWorldX(at.x)), FormatLength(p->GetX()));
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::Move, at, 0, 0});
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::LDown, at, platform::MK_LBUTTON, 0});
    EXPECT_TRUE(p->IsSelected());
    EXPECT_EQ(BoardMouseState().CoordinateWindow->GetDlgItemText(CCoordinateDlg::IdX),
              FormatLength(p->GetX()));
    EXPECT_EQ(BoardMouseState().CoordinateWindow->GetDlgItemText(CCoordinateDlg::IdY),
              FormatLength(p->GetY()));
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::LUp, at, 0, 0});
}

}  // namespace
