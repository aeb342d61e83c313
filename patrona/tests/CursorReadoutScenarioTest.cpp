// A grader follows the cursor's position while working: the coordinate window (View >
// Coordinates) names the world point under the mouse, and while a press holds the mouse,
// its distance from where the press began.
#include <string>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using ProgramScenarioCursorReadout = ProgramScreenTest;

TEST_F(ProgramScenarioCursorReadout, TheCoordinateWindowFollowsTheCursor)
{
    Start(SamplePath());
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    if (!BoardMouseState().CoordinateWindow) {
        ASSERT_TRUE(Choose({"View", "Coordinates"}));
    }
    ASSERT_NE(BoardMouseState().CoordinateWindow, nullptr);
    ASSERT_TRUE(BoardMouseState().CoordinateWindow->IsWindowVisible());
    for (const WorldPoint at : {OnBoard(0.3, 0.4), OnBoard(0.7, 0.6)}) {
        Mouse(platform::MouseEvent::Move, at.x, at.y);
        Pump();
        const platform::Point device = At(at.x, at.y);
        EXPECT_EQ(BoardMouseState().CoordinateWindow->GetDlgItemText(CCoordinateDlg::IdX),
                  FormatLength(BoardViewState().ViewTransform.DeviceToWorldX(device.x)));
        EXPECT_EQ(BoardMouseState().CoordinateWindow->GetDlgItemText(CCoordinateDlg::IdY),
                  FormatLength(BoardViewState().ViewTransform.DeviceToWorldY(device.y)));
    }
}

}  // namespace
