// The board's mouse-move step: cursor locks, the readout of the coordinate window and
// the rubber band of a polyline step.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolCursors.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/cursor.h"

namespace {

using platform::MouseEvent;

// Drives a parentless 240 by 240 board by calling its mouse and key handlers directly, with no
// event loop. Each handler has finished when the helper returns, so a test can check the shared
// state accessors on the next line.
class BoardMouseTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        board = std::make_unique<CBoard>();
        // A failed assertion here ends SetUp, and the test body is not run; TearDown still runs.
        ASSERT_TRUE(board->Create({0, 0, 240, 240}, nullptr));
        // Fixes the view so that device and world coordinates convert the same way in each test;
        // the pixel distances and notch positions below rest on it.
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
    }
    void TearDown() override
    {
        // The capture is held per process, not per fixture, so it is given up while the board that
        // may hold it still exists.
        platform::Window::ReleaseCapture();
        board.reset();
        PatronaTest::TearDown();
    }
    // The default flags mean no button and no modifier key; a test that needs Shift or a held
    // button passes it.
    void Mouse(MouseEvent::Kind kind, int x, int y, unsigned flags = 0)
    {
        MouseEvent e;
        e.kind = kind;
        e.pt = {x, y};
        e.flags = flags;
        board->OnMouse(e);
    }
    void Key(int vk, unsigned flags)
    {
        platform::KeyEvent e;
        e.vk = vk;
        e.flags = flags;
        board->OnKey(e);
    }
    // Reads through the window pointer unchecked, so the coordinate window must exist, though it
    // may be hidden. Compare pointers, not fields, once it has been closed.
    std::string Field(int id) const { return BoardMouseState().CoordinateWindow->GetDlgItemText(id); }
    std::unique_ptr<CBoard> board;
};

TEST_F(BoardMouseTest, ALockedCursorStaysOnItsLine)
{
    // A polyline step under way: its floating point follows the locked cursor.
    ToolModeState().ToolSubState = 9;
    StartToolPathAt(60, 60);
    // One point is fixed, the start at index 0; index 1 is then the floating point that follows
    // the cursor.
    ToolDispatchState().ToolPathPointCount = 1;
    Mouse(MouseEvent::Move, 100, 70);
    Key('V', platform::MK_SHIFT);  // at the last fixed point's x
    EXPECT_EQ(BoardState().CursorLock.vertical, 1);
    // The lock takes x 60 from the path's start, not 100 from the last cursor position.
    EXPECT_EQ(BoardState().CursorLock.deviceX, 60);
    // Moving the lock to 100 sets it apart from both the fixed point's 60 and the coming mouse x
    // of 130, so the result can have only one source.
    BoardState().CursorLock.deviceX = 100;
    Mouse(MouseEvent::Move, 130, 40);
    // The vertical lock replaces x alone: the mouse at (130, 40) gives (100, 40).
    EXPECT_EQ(ToolDispatchState().BoardCursorPoint, (platform::Point{100, 40}));
    int x = 0, y = 0;
    ToolDispatchState().ToolPath->GetDevicePoint(x, y, 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 40);
    // Shift+U drops the lock, but the path's point changes only with the next move, hence the
    // repeated move to the same place.
    Key('U', platform::MK_SHIFT);
    Mouse(MouseEvent::Move, 130, 40);
    ToolDispatchState().ToolPath->GetDevicePoint(x, y, 1);
    EXPECT_EQ(x, 130);
    ToolModeState().ToolSubState = 0;
}

TEST_F(BoardMouseTest, TheReadoutMeasuresFromTheLastClickWhileTheBoardHoldsTheMouse)
{
    ToggleCoordinateWindow(nullptr);
    ASSERT_NE(BoardMouseState().CoordinateWindow, nullptr);
    // Origin of the relative fields. Device y grows downwards, so a cursor at (100, 140) lies
    // below it and reads 270 degrees, while (100, 60) lies above and reads 90.
    ToolDispatchState().LastClickPoint = {100, 100};
    // Angle and distance are measured only under capture; the press after the release further down
    // shows them emptied.
    board->SetCapture();
    struct Case {
        int x, y;
        const char* angle;
    };
    for (const Case& c : {Case{100, 140, "  270.00"}, Case{150, 100, "  0.00"}, Case{100, 60, "  90.00"}}) {
        Mouse(MouseEvent::Move, c.x, c.y);
        EXPECT_EQ(Field(CCoordinateDlg::IdAngle), c.angle);
    }
    // The loop's last case is still shown: from (100, 100) to (100, 60) is 40 pixels, thus 20 cm.
    EXPECT_EQ(Field(CCoordinateDlg::IdDistance), FormatLength(20.0));  // 40 pixels at 2 a cm
    EXPECT_EQ(Field(CCoordinateDlg::IdX), FormatLength(BoardViewState().ViewTransform.DeviceToWorldX(100)));
    // A tool's own values stay for two moves.
    BoardMouseState().CoordinateSkipCount = 2;
    const std::string x = Field(CCoordinateDlg::IdX);
    // Each of these two moves uses up one skip, 2 to 1 to 0, and leaves the fields alone; the
    // third move is written again.
    Mouse(MouseEvent::Move, 30, 30);
    Mouse(MouseEvent::Move, 40, 30);
    EXPECT_EQ(Field(CCoordinateDlg::IdX), x);
    Mouse(MouseEvent::Move, 50, 30);
    EXPECT_EQ(Field(CCoordinateDlg::IdX), FormatLength(BoardViewState().ViewTransform.DeviceToWorldX(50)));
    // A press without the capture on the board clears the relative fields.
    platform::Window::ReleaseCapture();
    SetToolMode(ToolModeDraft);
    Mouse(MouseEvent::LDown, 50, 30, platform::MK_LBUTTON);
    EXPECT_EQ(Field(CCoordinateDlg::IdAngle), "");
    EXPECT_EQ(Field(CCoordinateDlg::IdDistance), "");
    ToggleCoordinateWindow(nullptr);
    EXPECT_EQ(BoardMouseState().CoordinateWindow, nullptr);
}

TEST_F(BoardMouseTest, ReleasesGoToTheStepsOwnHandlerAndMoveTheLastClick)
{
    int releases = 0;
    // The handler is looked up by the step number, here 2. Adding up x instead of counting calls
    // checks two things at once: 33 means one call with the right coordinate.
    BoardMouseHooks().release[2] = [&](unsigned, int x, int) { releases += x; };
    ToolModeState().ToolSubState = 2;
    Mouse(MouseEvent::LUp, 33, 44);
    EXPECT_EQ(releases, 33);
    EXPECT_EQ(ToolDispatchState().LastClickPoint, (platform::Point{33, 44}));
    ToolModeState().ToolSubState = 0;
}

}  // namespace

namespace {

TEST_F(BoardMouseTest, ScrollBarsShowOnlyWhenTheExtentsReachBeyondTheView)
{
    auto bar = [&](bool vertical) {
        const platform::Window::ScrollBar b = board->GetScrollBar(vertical);
        return std::pair{b.maxPos, b.pos};
    };
    // Gives the bar a stale range and position first, so that the zeros below prove a reset and
    // not just an untouched bar.
    board->SetScrollBar(false, 100, 10);
    board->UpdateScrollBars();  // no current piece: both hidden
    EXPECT_EQ(bar(false), (std::pair{0, 0}));
    EXPECT_EQ(bar(true), (std::pair{0, 0}));
    auto* piece = new Celement();
    SetCurrentPieceIndex(Design().PieceArray->AddPiece(piece));
    BoardViewState().ViewTransform.GetWorldWindow(
        BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
        BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
    // Wider than the view, as high as it.
    BoardState().DocumentExtents[0] = BoardViewState().BoardWorldWindow[0] - 100;
    BoardState().DocumentExtents[2] = BoardViewState().BoardWorldWindow[2] + 100;
    // Vertically the extents end one unit inside the view on both sides, so there is nothing to
    // scroll to.
    BoardState().DocumentExtents[1] = BoardViewState().BoardWorldWindow[1] + 1;
    BoardState().DocumentExtents[3] = BoardViewState().BoardWorldWindow[3] - 1;
    board->UpdateScrollBars();
    // The extents reach 100 units past the view on the left and on the right, so the thumb stands
    // in the middle of its range: 100 / 200 of 100 is 50.
    EXPECT_EQ(bar(false), (std::pair{100, 50}));
    EXPECT_EQ(bar(true), (std::pair{0, 0}));
    // The user drags the thumb to the left end: the view moves there and the bar follows.
    board->OnScroll(false, SB_THUMBPOSITION, 0);
    EXPECT_NEAR(BoardViewState().BoardWorldWindow[0], BoardState().DocumentExtents[0], 1e-6);
    EXPECT_EQ(bar(false), (std::pair{100, 0}));
}

TEST_F(BoardMouseTest, APointRequestTakesTheNextPressAndNothingElse)
{
    int presses = 0;
    SetToolMode(ToolModeDraft);
    ToolHandlers().click[ToolModeDraft] = [&](unsigned, int, int, int) { ++presses; };
    std::vector<int> commands;
    // The request reports through a command to the board's parent, so this test needs a child
    // board of its own instead of the fixture's parentless one.
    platform::Window parent;
    ASSERT_TRUE(
        parent.CreateWindowFrom(platform::DialogTemplate{"Main", {0, 0, 400, 400}, {}, false}, nullptr));
    parent.OnCommandId(244, [&] { commands.push_back(244); });
    CBoard child;
    ASSERT_TRUE(child.Create({10, 10, 250, 250}, &parent));
    BoardState().BoardPointRequest.active = 1;
    BoardState().BoardPointRequest.commandId = 244;
    MouseEvent e;
    e.kind = MouseEvent::LDown;
    e.pt = {70, 80};
    child.OnMouse(e);
    EXPECT_EQ(commands, (std::vector<int>{244}));
    // The press uses up the request. The tool's click handler is not called for it, and the same
    // press sent again reaches the tool.
    EXPECT_EQ(BoardState().BoardPointRequest.active, 0);
    EXPECT_EQ(BoardState().BoardPointRequest.picked, 1);
    EXPECT_EQ(BoardState().BoardPointRequest.x, 70);
    EXPECT_EQ(presses, 0);
    child.OnMouse(e);
    EXPECT_EQ(presses, 1);
    // A key cancels a request: picked stays clear.
    BoardState().BoardPointRequest.active = 1;
    platform::KeyEvent key;
    key.vk = 'A';
    child.OnKey(key);
    EXPECT_EQ(BoardState().BoardPointRequest.picked, 0);
    // Cancelling sends the command too, making two in all; the receiver must read picked to tell a
    // chosen point from a cancelled request.
    EXPECT_EQ(commands.size(), 2u);
}

TEST_F(BoardMouseTest, TheCursorTellsTheToolAndItsStep)
{
    using platform::Cursor;
    struct Case {
        int mode, state;
        unsigned flags;
        Cursor shape;
    };
    // In mode 35 the step and Shift decide together: at step 33 Shift turns DragMove into
    // DragCopy, and at step 0 with Shift the shape is SizeAll.
    const Case cases[] = {
        {ToolModeSelect, 0, 0, Cursor::Arrow},          {ToolModeDraft, 0, 0, Cursor::Cross},
        {ToolModeMovePoint, 0, 0, Cursor::OpenHand},    {ToolModeMovePoint, 3, 0, Cursor::ClosedHand},
        {ToolModeMovePiece, 0, 0, Cursor::SizeAll},     {35, 0, platform::MK_SHIFT, Cursor::SizeAll},
        {35, 33, platform::MK_SHIFT, Cursor::DragCopy}, {35, 33, 0, Cursor::DragMove},
        {ToolModeDragGuide, 0, 0, Cursor::Arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ToolModeState().ToolMode = c.mode;
        ToolModeState().ToolSubState = c.state;
        // The shape is chosen during the move, so mode and step have to be set before it.
        Mouse(MouseEvent::Move, 50, 60, c.flags);
        EXPECT_EQ(platform::GetWindowCursor(*board), c.shape);
    }
    ToolModeState().ToolSubState = 0;
    // A tool command shows its cursor at once; a middle click brings the arrow back.
    RunToolCommand(195);
    // No mouse move comes in between: the command itself sets the shape.
    EXPECT_EQ(platform::GetWindowCursor(*board), Cursor::SizeHorizontal);
    Mouse(MouseEvent::MDown, 50, 60);
    EXPECT_EQ(platform::GetWindowCursor(*board), Cursor::Arrow);
    EXPECT_EQ(ToolCursor(ToolModeAddPoint, 0, 0), Cursor::Cross);
}

// A notch picked in a size shows its end there in the coordinate window, which then
// leaves the next two cursor moves unshown.
TEST_F(BoardMouseTest, APickedNotchShowsItsEndInTheCoordinateWindow)
{
    Design().SizeCount = 3;
    // The base size is 1, so the picks of sizes 2 and 0 below cannot pass by falling back to the
    // base size.
    Design().BaseSizeIndex = 1;
    Celement* piece = PieceBuilder().Box(10, 10, 90, 90).SizeCount(3).FreshPaths().Current().Add();
    // The notch's end lies 20 cm further right in each size.
    Cnotch* notch = CreateNotch(piece->GetPointAt(0), NotchKindT, NotchModeDefault, 40.0, 50.0, 3);
    for (int s = 0; s < 3; ++s) {
        // Ends at x 20, 40 and 60 for sizes 0, 1 and 2, all at y 50, so the x of a pick alone
        // tells the size. The pick at 60 must report size 2.
        notch->FirstSetShape.EndX.SetAt(s, 20.0 + 20.0 * s);
        notch->FirstSetShape.EndY.SetAt(s, 50.0);
    }
    const int x = BoardViewState().ViewTransform.WorldToDeviceX(60.0),
              y = BoardViewState().ViewTransform.WorldToDeviceY(50.0);

    // Without the window a pick shows nothing and skips nothing.
    ASSERT_TRUE(PickNotch(nullptr, x, y, false, nullptr, false, nullptr, nullptr, nullptr));
    EXPECT_EQ(BoardMouseState().CoordinateSkipCount, 0);

    ToggleCoordinateWindow(nullptr);
    ASSERT_NE(BoardMouseState().CoordinateWindow, nullptr);
    Mouse(MouseEvent::Move, 5, 5);
    // The text for device x 5, kept to recognise fields that a pick left alone and, later, the
    // first move shown again.
    const std::string far = Field(CCoordinateDlg::IdX);
    // Asking only changes nothing.
    ASSERT_TRUE(PickNotch(nullptr, x, y, false, nullptr, true, nullptr, nullptr, nullptr));
    EXPECT_EQ(Field(CCoordinateDlg::IdX), far);

    int size = -1;
    ASSERT_TRUE(PickNotch(nullptr, x, y, false, &size, false, nullptr, nullptr, nullptr));
    EXPECT_EQ(size, 2);
    EXPECT_EQ(Field(CCoordinateDlg::IdX), FormatLength(60.0));
    EXPECT_EQ(Field(CCoordinateDlg::IdY), FormatLength(50.0));
    EXPECT_EQ(BoardMouseState().CoordinateSkipCount, 2);
    // The pick's two skips are spent on these moves, so the notch's end stays readable; the third
    // move overwrites it.
    Mouse(MouseEvent::Move, 5, 5);
    Mouse(MouseEvent::Move, 6, 5);
    EXPECT_EQ(Field(CCoordinateDlg::IdX), FormatLength(60.0));
    Mouse(MouseEvent::Move, 5, 5);
    EXPECT_EQ(Field(CCoordinateDlg::IdX), far);

    // A hidden window keeps its fields but still skips.
    BoardMouseState().CoordinateWindow->ShowWindow(platform::SW_HIDE);
    ASSERT_TRUE(PickNotch(nullptr, BoardViewState().ViewTransform.WorldToDeviceX(20.0), y, false, &size,
                          false, nullptr, nullptr, nullptr));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Field(CCoordinateDlg::IdX), far);
    // The earlier skips were used up, so this 2 was set by the pick made while the window was
    // hidden.
    EXPECT_EQ(BoardMouseState().CoordinateSkipCount, 2);
    ToggleCoordinateWindow(nullptr);
}

// Command 8248 is checked exactly while the window exists, also after the window closed
// itself (Escape or its close box).
TEST_F(BoardMouseTest, TheCoordinateWindowsCheckMarkFollowsTheWindow)
{
    InstallCommandTable();
    // Asks with a fresh CommandUI each time, so the mark comes from this update and not from an
    // earlier one.
    auto checked = [] {
        platform::CommandUI ui;
        EXPECT_TRUE(CommandTable().UpdateState(8248, ui));
        return ui.checked;
    };
    EXPECT_EQ(checked(), 0);
    EXPECT_TRUE(CommandTable().Run(8248));
    ASSERT_NE(BoardMouseState().CoordinateWindow, nullptr);
    EXPECT_TRUE(BoardMouseState().CoordinateWindow->IsWindowVisible());
    EXPECT_EQ(checked(), 1);
    // Closing from inside must also clear the shared pointer, since the check mark, the mouse step
    // and the next toggle go by it.
    BoardMouseState().CoordinateWindow->OnCancel();
    EXPECT_EQ(BoardMouseState().CoordinateWindow, nullptr);
    EXPECT_EQ(checked(), 0);
    Mouse(MouseEvent::Move, 20, 20);  // no window to write to
    // The command toggles by the window's existence: after the self-close this run makes a new
    // window, and the next one removes it.
    EXPECT_TRUE(CommandTable().Run(8248));
    EXPECT_EQ(checked(), 1);
    EXPECT_TRUE(CommandTable().Run(8248));
    EXPECT_EQ(BoardMouseState().CoordinateWindow, nullptr);
    EXPECT_EQ(checked(), 0);
}

}  // namespace
