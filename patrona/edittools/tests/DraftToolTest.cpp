// The draft tool driven through the board's input events as a user's clicks arrive:
// closed drafts become new pieces, open ones internal contours, each one undo step;
// Delete takes back the last point, a right double click finishes, Escape cancels
// without a trace.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/AngleChordDlg.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/clock.h"

namespace {

using platform::MouseEvent;

constexpr int VkDelete = 0x2E;
constexpr int VkEscape = 0x1B;
// These are the numbers a Windows message box returns for Yes, No and Cancel. The question handler
// set up in Start hands one of them back as the person's answer.
constexpr int IdYes = 6, IdNo = 7, IdCancel = 2;

// Tests give positions in world centimetres. Send turns them into device pixels and passes them to
// the board, so each click takes the same way through view transform, board and tool as a real
// one. Results are read back from the global tool, draft and design states.
class DraftToolTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // Start is separate from SetUp so that a test which runs several cases can call it again
        // before each one. Whatever a case changes in the program state has to be set after this
        // call, because Start resets it.
        Start();
    }
    // A fresh program state with the draft tool on a new board.
    void Start()
    {
        // In a loop the board of the previous case is still alive here; it goes before the global
        // state it worked on is reset.
        m_board.reset();
        ResetPatronaState();
        m_questions = 0;
        m_answer = IdYes;
        InstallBoardHooks();
        InstallDraftTool();
        // The clicks put their points where they fall, without the placement sheet.
        PlacementSwitches().SkipCoordinateDialog = 1;
        // The time comes from m_now instead of the real clock, so whether two presses form a
        // double click depends only on the steps the helpers add.
        platform::SetMillisecondsOfDaySource([this] { return m_now; });
        ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
            GetUndoManager()->SavePiece(index, kind, piece);
        };
        // The handler reads m_answer when the question is asked, so a test may choose the answer
        // at any time between Start and the finishing click. The count lets a test tell a finish
        // with a question from one without.
        ToolHandlers().question = [this](int) {
            ++m_questions;
            return m_answer;
        };
        // 240 x 240 pixels, a 200 x 200 device rectangle over the world 0..100 (2 px a cm).
        m_board = std::make_unique<CBoard>();
        ASSERT_TRUE(m_board->Create({0, 0, 240, 240}, nullptr));
        // With 2 pixels a centimetre one pixel is 0.5 cm. A position such as 20.5 falls on a whole
        // pixel (41 pixels from the edge), while 10.8 lies between two and gets rounded.
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
        SetToolMode(ToolModeDraft);
    }
    void TearDown() override
    {
        // The board is destroyed while the program state still stands, in the same order as in
        // Start.
        m_board.reset();
        PatronaTest::TearDown();
    }
    // Tests that check the cursor point use these same conversions for the expected value, so
    // rounding to pixels is equal on both sides.
    int Dx(double x) const { return BoardViewState().ViewTransform.WorldToDeviceX(x); }
    int Dy(double y) const { return BoardViewState().ViewTransform.WorldToDeviceY(y); }
    void Send(MouseEvent::Kind kind, double x, double y, unsigned flags = 0)
    {
        MouseEvent e;
        e.kind = kind;
        // The position is an integer pixel from here on. A drafted point comes back with its exact
        // coordinates only if it lies on a pixel or is snapped to an existing point.
        e.pt = {Dx(x), Dy(y)};
        e.flags = flags;
        m_board->OnMouse(e);
    }
    // A left press and release, a second later than the last event.
    void Click(double x, double y, unsigned flags = 0)
    {
        // A whole second keeps two clicks on one place from counting as a double click: the first
        // click of a test comes at 11000 ms, the next at 12000.
        m_now += 1000;
        Send(MouseEvent::Move, x, y, flags);
        // As in Windows mouse messages, the button flag is set while the button is down and gone
        // again at the release; Shift or Ctrl from the caller stays in all three events.
        Send(MouseEvent::LDown, x, y, flags | platform::MK_LBUTTON);
        Send(MouseEvent::LUp, x, y, flags);
    }
    void RightDoubleClick(double x, double y)
    {
        // No double-click event is sent. The second press follows the first by 150 ms on the same
        // pixel, and the double click has to be recognised from the clock alone. No move comes
        // before it either.
        m_now += 1000;
        Send(MouseEvent::RDown, x, y, platform::MK_RBUTTON);
        Send(MouseEvent::RUp, x, y);
        m_now += 150;
        Send(MouseEvent::RDown, x, y, platform::MK_RBUTTON);
        Send(MouseEvent::RUp, x, y);
    }
    void Key(int vk)
    {
        platform::KeyEvent e;
        e.vk = vk;
        m_board->OnKey(e);
    }
    // Both a piece and the contour inside an internal contour can be passed here. The tests
    // compare the result with ==, so order, start point and exact coordinates all count.
    static std::vector<std::pair<double, double>> Points(const Ccont& c)
    {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < c.GetPointCount(); ++i)
            out.emplace_back(c.GetPointAt(i)->GetX(), c.GetPointAt(i)->GetY());
        return out;
    }
    int Steps() const { return GetUndoManager()->GetStepCount(); }

    std::unique_ptr<CBoard> m_board;
    // Start leaves this value alone, so time keeps rising over the cases of one test and the first
    // click of a case is never close to the last press of the case before.
    int m_now = 10000;
    int m_answer = IdYes;
    int m_questions = 0;
};

TEST_F(DraftToolTest, ClosedDraftsBecomeANewClockwisePieceInOneUndoStep)
{
    // Each way of finishing: back on the start point (after the question) and the right
    // double click (no question); drafted either way round, the third point a curve point.
    using P = std::pair<double, double>;
    // With y up this runs right, up, left and so is counter-clockwise. The list below it is the
    // same square with the start kept and the rest reversed, which is what the finished piece must
    // show in each case.
    const std::vector<P> counterClockwise{{20, 20}, {60, 20}, {60, 50}, {20, 50}};
    const std::vector<P> clockwise{{20, 20}, {20, 50}, {60, 50}, {60, 20}};
    struct Case {
        const char* name;
        bool doubleClick;
        int questions;
        std::vector<P> clicks;
    };
    const Case cases[] = {
        {"click on the start", false, 1, counterClockwise},
        {"right double click", true, 0, counterClockwise},
        {"drafted clockwise", false, 1, clockwise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // The count is taken after Start, because the reset there also concerns the undo state.
        const int steps = Steps();
        Click(c.clicks[0].first, c.clicks[0].second);
        // Substate 9 stands for a draft under way and 0 for none; the tests below use the same two
        // values.
        EXPECT_EQ(ToolModeState().ToolSubState, 9);
        // The board holds no piece yet, so the first click decides for a new piece. Inside an
        // existing piece the same click gives 0, as the open draft test shows.
        EXPECT_EQ(DraftState().DraftNewPiece, 1);
        Click(c.clicks[1].first, c.clicks[1].second);
        // Shift makes this point a curve point. It is the third of four on purpose: reversing
        // around a fixed start turns the indices 0, 1, 2, 3 into 0, 3, 2, 1, so it stays at index
        // 2 in both directions.
        Click(c.clicks[2].first, c.clicks[2].second, platform::MK_SHIFT);
        Click(c.clicks[3].first, c.clicks[3].second);
        // The double click falls on the last drafted point and must only finish the draft; a fifth
        // point would break the comparison of the points below.
        if (c.doubleClick)
            RightDoubleClick(c.clicks[3].first, c.clicks[3].second);
        else
            Click(20.5, 20.5);  // within the snap radius of the start
        EXPECT_EQ(m_questions, c.questions);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
        EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
        ASSERT_EQ(Design().PieceArray->GetSize(), 1);
        Celement* piece = Design().PieceArray->GetAt(0);
        EXPECT_EQ(GetCurrentPieceIndex(), 0);
        EXPECT_TRUE(piece->IsClosed());
        EXPECT_TRUE(piece->IsOnBoard());
        // Clockwise with y up, the start point still first.
        EXPECT_EQ(Points(*piece), clockwise);
        EXPECT_EQ(piece->IsClockwise(), 1);
        EXPECT_TRUE(piece->GetPointAt(0)->IsGradePoint());
        EXPECT_TRUE(piece->GetPointAt(2)->IsCurve());
        EXPECT_FALSE(piece->GetPointAt(2)->IsGradePoint());
        EXPECT_EQ(Design().DocumentModified, 1);
        EXPECT_EQ(Steps(), steps + 1);
        // One undo must take the whole piece away again, which shows that the points were not
        // recorded as steps of their own.
        GetUndoManager()->Undo();
        EXPECT_EQ(Design().PieceArray->GetSize(), 0);
    }
}

TEST_F(DraftToolTest, AFinishThatMakesNothingLeavesNoTrace)
{
    // Escape, Cancel of the question, and too few points each discard the draft.
    struct Case {
        const char* name;
        int clicks;
        int answer;
        bool escape;
    };
    // The answer matters only in the cancel case. Escape asks nothing, and the one-point case
    // clicks its only point a second time, which ends the draft with too few points for a contour.
    for (const Case& c : {Case{"escape", 3, IdYes, true}, Case{"cancel", 3, IdCancel, false},
                          Case{"one point", 1, IdYes, false}}) {
        SCOPED_TRACE(c.name);
        Start();
        m_answer = c.answer;
        const int steps = Steps();
        const double xs[] = {20, 60, 60};
        const double ys[] = {20, 20, 50};
        for (int i = 0; i < c.clicks; ++i)
            Click(xs[i], ys[i]);
        if (c.escape)
            Key(VkEscape);
        else
            Click(20, 20);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
        EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
        EXPECT_EQ(Design().PieceArray->GetSize(), 0);
        EXPECT_EQ(Steps(), steps);
        // An unchanged step count is not enough: a step left open would swallow the next edit, so
        // none may remain open either.
        EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
        EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    }
}

TEST_F(DraftToolTest, AnsweringNoGoesOnDraftingWithAFloatingPointAtTheClick)
{
    m_answer = IdNo;
    Click(20, 20);
    Click(60, 20);
    Click(60, 50);
    Click(20, 20);
    EXPECT_EQ(ToolModeState().ToolSubState, 9);
    // The three clicked points stay fixed and the fourth click adds none of its own.
    EXPECT_EQ(ToolDispatchState().ToolPathPointCount, 3);
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    // The path holds one point more than the fixed ones, the floating point that follows the
    // cursor: 3 + 1 = 4.
    EXPECT_EQ(ToolDispatchState().ToolPath->GetEndIndex() + 1, 4);
    EXPECT_EQ(Design().PieceArray->GetSize(), 0);
}

TEST_F(DraftToolTest, DeleteTakesBackTheLastPointButNeverTheFirst)
{
    Click(20, 20);
    Click(60, 20);
    Click(60, 50);
    ASSERT_EQ(ToolDispatchState().ToolPathPointCount, 3);
    ASSERT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), 3);
    // The fixed path points and the scratch piece have to shrink together, here from 3 to 2 each,
    // or the drawn outline and the finished piece would differ.
    Key(VkDelete);
    EXPECT_EQ(ToolDispatchState().ToolPathPointCount, 2);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), 2);
    // The taken-back point floats with the cursor again.
    EXPECT_EQ(ToolDispatchState().BoardCursorPoint.x, Dx(60));
    EXPECT_EQ(ToolDispatchState().BoardCursorPoint.y, Dy(50));
    Key(VkDelete);
    Key(VkDelete);  // one fixed point: handled, nothing changes
    EXPECT_EQ(ToolDispatchState().ToolPathPointCount, 1);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(), 1);
    // The key still reports 1, handled, when only the start point is left, although nothing is
    // removed.
    EXPECT_EQ(PolylineToolKey(VkDelete), 1);
    // Drafting goes on from the start point.
    Click(70, 30);
    Click(70, 70);
    RightDoubleClick(70, 70);
    ASSERT_EQ(Design().PieceArray->GetSize(), 1);
    // The start point (20, 20) that Delete could not remove and the two new clicks give three
    // points, enough for a piece.
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), 3);
}

TEST_F(DraftToolTest, OpenDraftOnAPieceBecomesItsInternalContour)
{
    Celement* piece = AddBoxPiece(10, 10, 90, 90);
    const int steps = Steps();
    Click(30, 30);
    // The click lies inside the box, so the draft belongs to that piece. The right double click
    // then leaves it open, whereas it closes a draft for a new piece.
    EXPECT_EQ(DraftState().DraftNewPiece, 0);
    Click(50, 40);
    Click(70, 30, platform::MK_SHIFT);  // the last point is a curve point
    RightDoubleClick(70, 30);
    using P = std::pair<double, double>;
    const std::vector<CspContour*> contours = InternalContoursOf(*piece);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(Points(contours[0]->Contour()), (std::vector<P>{{30, 30}, {50, 40}, {70, 30}}));
    EXPECT_EQ(contours[0]->Contour().IsClosed(), 0);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
}

TEST_F(DraftToolTest, DraftsOnAPieceAddRealInternalContoursClosedOnesClockwise)
{
    using P = std::pair<double, double>;
    struct Case {
        const char* name;
        std::vector<P> clicks;
        bool closeOnStart;
        std::vector<P> expected;
    };
    // The counter-clockwise case is reversed as a whole, so its start moves from (30, 30) to (70,
    // 70). A new piece, in contrast, keeps its start point when it is turned round.
    const Case cases[] = {
        {"open", {{30, 30}, {50, 40}, {70, 30}}, false, {{30, 30}, {50, 40}, {70, 30}}},
        {"closed clockwise", {{30, 30}, {30, 70}, {70, 70}}, true, {{30, 30}, {30, 70}, {70, 70}}},
        {"closed counter-clockwise", {{30, 30}, {70, 30}, {70, 70}}, true, {{70, 70}, {70, 30}, {30, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Celement* piece = AddBoxPiece(10, 10, 90, 90);
        // All internal display bits are cleared first, so that bit 0x40 can only be set afterwards
        // if the draft set it.
        Design().ShowModeInternal = 0;
        const int steps = Steps();
        for (const P& p : c.clicks)
            Click(p.first, p.second, platform::MK_CONTROL);
        // Ctrl switches off the snap to piece points, yet a click on the draft's own start must
        // still close the contour.
        if (c.closeOnStart)
            Click(c.clicks[0].first, c.clicks[0].second, platform::MK_CONTROL);
        else
            RightDoubleClick(c.clicks.back().first, c.clicks.back().second);
        const std::vector<CspContour*> contours = InternalContoursOf(*piece);
        ASSERT_EQ(contours.size(), 1u);
        const Ccont& made = contours[0]->Contour();
        EXPECT_EQ(Points(made), c.expected);
        EXPECT_EQ(made.IsClosed(), c.closeOnStart ? 1 : 0);
        if (c.closeOnStart) {
            EXPECT_EQ(made.IsClockwise(), 1);
        }
        // The contour needs as many sizes as the design, since it is graded together with its
        // piece.
        EXPECT_EQ(contours[0]->GetSizeCount(), Design().SizeCount);
        // The new contour is left as the selected one of its piece.
        EXPECT_EQ(Cspecial_list::FindSelected(piece->GetFirstSpecial(), 2), contours[0]);
        // The new contour is shown.
        EXPECT_NE(Design().ShowModeInternal & 0x40, 0u);
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(Design().PieceArray->GetSize(), 1);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
    }
}

TEST_F(DraftToolTest, ClicksSnapToThePiecePointsUnlessCtrlIsHeld)
{
    Celement* piece = AddBoxPiece(10, 10, 90, 90);
    // Without this the click inside the box would draft an internal contour instead.
    DraftState().DraftTargetMode = 1;  // always a new piece
    Click(10.8, 10.8);                 // within the snap radius of the corner (10, 10)
    ASSERT_NE(ToolDispatchState().ToolScratchPiece, nullptr);
    // Equality is exact here: the point takes the corner's own coordinates, not the clicked pixel
    // near 10.8.
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetPointAt(0)->GetX(), 10);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetPointAt(0)->GetY(), 10);
    EXPECT_EQ(ToolDispatchState().BoardCursorPoint.x, Dx(10));
    // This lies 0.5 cm from the corner (90, 10) in each direction, nearer than the first click was
    // to its corner, so only Ctrl keeps it from snapping. The check allows one pixel, 0.5 cm, for
    // the rounding.
    Click(89.5, 10.5, platform::MK_CONTROL);
    EXPECT_NEAR(ToolDispatchState().ToolScratchPiece->GetPointAt(1)->GetX(), 89.5, 0.5);
    EXPECT_NE(ToolDispatchState().ToolScratchPiece->GetPointAt(1)->GetX(), 90);
    (void)piece;
}

TEST_F(DraftToolTest, PressesDuringARunningDraftClickAreDropped)
{
    // The guard is set by hand to stand for a click that is still being handled, for example while
    // its dialog is open. A press in that time must not start or extend a draft.
    ToolDispatchState().DraftReentryGuard = 1;
    Click(20, 20);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    ToolDispatchState().DraftReentryGuard = 0;
    Click(20, 20);
    EXPECT_EQ(ToolModeState().ToolSubState, 9);
}

TEST_F(DraftToolTest, ARightDoubleClickOutsideAStepFallsBackByWhereItLands)
{
    // On the current piece it starts Rotate Segment for this event; beside it the
    // Select tool comes back.
    AddBoxPiece(10, 10, 50, 50);
    std::vector<int> commands;
    // The handler only records the command and switches no tool, so the mode read at the end is
    // the one the tool dispatch itself put back.
    ToolHandlers().mainCommand = [&](int id) { commands.push_back(id); };
    int rotatePresses = 0;
    ToolHandlers().click[ToolModeRotateSegment] = [&](unsigned, int, int, int finish) {
        // Adding up the finish argument counts only the calls that are meant to finish; ordinary
        // presses add 0.
        rotatePresses += finish;
    };
    RightDoubleClick(30, 30);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeRotateSegment);
    EXPECT_EQ(rotatePresses, 1);
    EXPECT_EQ(ToolDispatchState().RememberedToolMode, ToolModeDraft);
    // The mode is still the borrowed one here. The draft mode has to be restored first, and only
    // then does the double click beside the piece lead to the command.
    RightDoubleClick(80, 80);
    EXPECT_EQ(commands, (std::vector<int>{178}));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);  // the remembered mode
}

}  // namespace

namespace {

TEST_F(DraftToolTest, F2AimsTheNextPointAlongATypedAngleAtTheOutline)
{
    using P = std::pair<double, double>;
    AddBoxPiece(10, 10, 50, 50);
    DraftState().DraftTargetMode = 2;  // into the current piece
    struct Case {
        const char* name;
        P start;
        double angle;
        int handled;
        std::vector<P> points;  // of the scratch piece afterwards
    };
    // The box spans 10 to 50. From (30, 30) the angle 0 meets the right side at (50, 30) and 90
    // meets the top at (30, 50); from (70, 70) the angle 45 leads away from the box and meets
    // nothing.
    const Case cases[] = {
        {"to the right side", {30, 30}, 0.0, 1, {{30, 30}, {50, 30}}},
        {"up to the top", {30, 30}, 90.0, 1, {{30, 30}, {30, 50}}},
        {"missing the piece", {70, 70}, 45.0, 0, {{70, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the draft of the previous case; the program state is not reset in this loop, so the
        // beeps add up over all cases.
        Key(VkEscape);
        Click(c.start.first, c.start.second, platform::MK_CONTROL);
        // The floating point now lies straight to the right of the start, which is why the dialog
        // must offer 0 in each case, whatever angle is typed afterwards.
        Send(MouseEvent::Move, c.start.first + 5, c.start.second);
        ASSERT_EQ(ToolModeState().ToolSubState, 9);
        // The dialog offers the direction towards the floating point; the person types theirs.
        std::string offered;
        // The answer has to be queued before the key is sent, because the dialog opens and closes
        // within the key call.
        const auto asked = AnswerDialog([&](platform::Dialog& d) {
            offered = d.GetDlgItemText(CAngleChordDlg::AngleEdit);
            DlgType(d, CAngleChordDlg::AngleEdit, std::to_string(c.angle));
            d.SendCommand(platform::IDOK);
        });
        EXPECT_EQ(PolylineToolKey(0x71), c.handled);
        EXPECT_TRUE(*asked);
        EXPECT_EQ(std::stod(offered), 0.0);
        EXPECT_EQ(Points(*ToolDispatchState().ToolScratchPiece), c.points);
        // The exact point computed for the outline must not stay pending, or it would replace the
        // position of the next ordinary click.
        EXPECT_EQ(DraftState().ExactClickPoint.pending, 0);
    }
    // Only the case that misses the piece beeps.
    EXPECT_EQ(platform::headless::Beeps(), 1);
    // Cancelled: the cursor goes back to the floating point and nothing is added.
    Key(VkEscape);
    Click(30, 30, platform::MK_CONTROL);
    Send(MouseEvent::Move, 35, 30);
    const auto cancelled = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_EQ(PolylineToolKey(0x71), 0);
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(Points(*ToolDispatchState().ToolScratchPiece), (std::vector<P>{{30, 30}}));
    // A new-piece draft ignores the key.
    Key(VkEscape);
    // No dialog answer is queued for this part: in a draft for a new piece there is no outline to
    // aim at, and the key must return 0 without asking.
    DraftState().DraftTargetMode = 1;
    Click(70, 70);
    EXPECT_EQ(PolylineToolKey(0x71), 0);
}

TEST_F(DraftToolTest, SpaceMovesThePieceUnderTheMouseAndComesBack)
{
    AddBoxPiece(10, 10, 50, 50);
    int moves = 0;
    ToolHandlers().click[ToolModeMovePiece] = [&](unsigned, int, int, int) { ++moves; };
    // Space acts on the piece under the mouse, so the board needs a mouse position before the key.
    Send(MouseEvent::Move, 30, 30);
    EXPECT_EQ(ToolKeyDown(0x20), 1);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeMovePiece);
    EXPECT_EQ(moves, 1);
    // Stands for the end of the borrowed move; the tool that was active before Space must come
    // back.
    RestoreToolMode();
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    Click(30, 30);  // a draft under way: Space does nothing
    EXPECT_EQ(ToolKeyDown(0x20), 0);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDraft);
}

}  // namespace

#include "patrona/notches/NotchKinds.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

// These tests need settings and dialogs only, so they do without the board and the draft tool
// state that DraftToolTest builds.
class DraftSettingsTest : public PatronaTest {};

TEST_F(DraftSettingsTest, TheConnectionSettingIsReadAndARememberedAnswerWritten)
{
    struct Case {
        const char* stored;  // null: no key
        int mode;
    };
    // A whole word and a small letter must read like the single capitals that are written back:
    // "Yes" gives 1, "n" gives 2. "Q" gives 0, ask each time, and a missing key counts as 2,
    // never.
    for (const Case& c : {Case{nullptr, 2}, Case{"Yes", 1}, Case{"n", 2}, Case{"Q", 0}}) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        ResetPatronaState();
        platform::DeleteProfileKey(platform::kVelmoraIni, NotchSettingsSection(), "DraftPointConnection");
        if (c.stored)
            platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(),
                                         "DraftPointConnection", c.stored);
        // The setting is read during this call, so the key must be in place before it.
        InstallDraftTool();
        EXPECT_EQ(DraftState().DraftPointConnectionMode, c.mode);
    }
    // Asking: a closed window answers cancel; each button its answer, the "always" and
    // "never" ones kept and written.
    EXPECT_EQ(AskDraftPointConnection(), 3);
    // Answer 1 joins the points, 2 leaves them apart and 3 cancels. The mode and the stored letter
    // change only in the last two rows, whose buttons keep the answer.
    const struct {
        int button;
        int answer;
        int mode;
        const char* stored;
    } buttons[] = {{4232, 2, 0, "Q"},
                   {1655, 1, 0, "Q"},
                   {platform::IDCANCEL, 3, 0, "Q"},
                   {1658, 2, 2, "N"},
                   {1656, 1, 1, "Y"}};
    // Written once before the loop. The first three rows must leave this "Q" untouched, so they
    // have to come before the two rows that overwrite it.
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DraftPointConnection", "Q");
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // A kept answer would suppress the window in the next row, so asking is switched on again
        // each time.
        DraftState().DraftPointConnectionMode = 0;
        auto ran = AnswerDialog([&](platform::Dialog& d) { d.SendCommand(b.button); });
        EXPECT_EQ(AskDraftPointConnection(), b.answer);
        EXPECT_TRUE(*ran);
        EXPECT_EQ(DraftState().DraftPointConnectionMode, b.mode);
        EXPECT_EQ(
            platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DraftPointConnection"),
            b.stored);
    }
    EXPECT_EQ(AskDraftPointConnection(), 1);  // remembered: no window
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

TEST_F(DraftSettingsTest, TheBoardReadsItsPaintingSetting)
{
    platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "OffPaint", "0");
    // The setting is read when a board is constructed, so each check builds a new one. A missing
    // key means offscreen painting is on.
    EXPECT_EQ(CBoard().IsOffscreenPainting(), 0);
    platform::DeleteProfileKey(platform::kVelmoraIni, NotchSettingsSection(), "OffPaint");
    EXPECT_EQ(CBoard().IsOffscreenPainting(), 1);
}

}  // namespace

namespace {

TEST_F(DraftToolTest, DraftPointsOnPiecePointsJoinThemAsTheSettingSays)
{
    // An open contour drafted inside a piece from its grade corner (10, 10) to its plain
    // point (10, 50).
    struct Case {
        const char* name;
        int mode;
        int button;  // of the connection window when it asks
        std::vector<std::pair<double, double>> joined;
        bool drafted;
    };
    const Case cases[] = {
        {"always", 1, 0, {{10, 10}, {10, 50}}, true},
        {"never", 2, 0, {}, true},
        {"asked, cancelled", 0, platform::IDCANCEL, {}, false},
        {"asked, connected", 0, 1655, {{10, 10}, {10, 50}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Celement* piece = AddBoxPiece(10, 10, 90, 90);
        piece->GetPointAt(0)->SetGradePoint(1);
        // The new point lies on the left side between the corners (10, 10) and (10, 90). The
        // returned pointer is used below to see what joining does to the point itself.
        CContourPoint* plain = piece->InsertPointCopyAt(0, CContourPoint(10, 50, 0, 0), 1);
        plain->SetGradePoint(0);
        // Set after Start, which installs the draft tool and with it reads the stored mode.
        DraftState().DraftPointConnectionMode = c.mode;
        // Asked at the first click and again for the ends when the draft is finished.
        for (int asked = 0; c.mode == 0 && asked < (c.drafted ? 2 : 1); ++asked)
            AnswerDialog([&](platform::Dialog& d) { d.SendCommand(c.button); });
        DraftState().DraftTargetMode = 2;
        const int steps = Steps();
        // No Ctrl here or at (10, 50), so both ends snap to the piece points; the middle point is
        // clicked with Ctrl and joins nothing.
        Click(10, 10);  // on the grade corner: the question comes at once
        if (c.drafted) {
            Click(40, 40, platform::MK_CONTROL);
            Click(10, 50);
            RightDoubleClick(10, 50);
        } else {
            // Cancelling the question at the first click must leave no draft behind, and so no
            // undo step later.
            EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
        }
        // Each joined place is one equal-point set of the piece point and the contour's.
        std::vector<std::pair<double, double>> joined;
        // The list is walked in its own order and compared as it stands, so the set for the start
        // must come before the one for the end.
        for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next) {
            EXPECT_EQ(set->PieceIndex, 0);
            EXPECT_EQ(set->MemberCount(), 2);
            if (set->Members && set->Members->Position)
                joined.emplace_back(set->Members->Position->GetX(), set->Members->Position->GetY());
        }
        EXPECT_EQ(joined, c.joined);
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
        EXPECT_EQ(Steps(), steps + (c.drafted ? 1 : 0));
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        // A joined point has to be a grade point, so the plain one is turned into one.
        if (c.mode == 1) {
            EXPECT_TRUE(plain->IsGradePoint());
        }
    }
}

TEST_F(DraftToolTest, FindsPlainPiecePointsOnly)
{
    Celement* piece = AddBoxPiece(10, 10, 90, 90);
    piece->GetPointAt(1)->SetGradePoint(0);
    piece->GetPointAt(2)->SetGradePoint(0);
    piece->GetPointAt(2)->SetMarked(1);
    // The box runs clockwise from (10, 10), so point 1 is (10, 90) and point 2 is (90, 90). An
    // offset of 0.01 still finds the point, while 0.5 is too far.
    EXPECT_EQ(FindNonGradePointAt(piece, 10.01, 90), piece->GetPointAt(1));
    EXPECT_EQ(FindNonGradePointAt(piece, 90, 90), nullptr);    // marked
    EXPECT_EQ(FindNonGradePointAt(piece, 10, 10), nullptr);    // a grade point
    EXPECT_EQ(FindNonGradePointAt(piece, 10.5, 90), nullptr);  // beyond the tolerance
    EXPECT_EQ(FindNonGradePointAt(nullptr, 0, 0), nullptr);
}

}  // namespace
