// The Move Internal tool by scripted presses (move, copy with Shift, the Alt join of two
// open internal contours) and the join itself: the point orders of the four join types,
// ends that meet twice closing the contour, and the rules of the join dialog's boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "patrona/canvas/ToolCursors.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/JoinContours.h"
#include "patrona/edittools/MoveInternalTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/keys.h"
#include "patrona/testing/BoardEvents.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/DialogInput.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// Drives the tool through whole press sequences on a test board and reads the result back from the
// piece, the undo manager and the tool's state. The fixture puts one box piece in slot 0, routes
// edit commands to RunEditCommand and selects the tool. A test then adds contours, presses once to
// grab and once to drop, and checks points and step count. A nonzero ToolSubState means that an
// element is held, so the order of presses matters. The join and its dialog are also called
// directly where only their own rules are in question.
class MoveInternalToolTest : public BoardEventTest {
protected:
    void SetUp() override
    {
        BoardEventTest::SetUp();
        AddBoxPiece(10, 10, 40, 40)->RecalcBounds(0);
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        SetToolMode(ToolModeMoveInternal);
    }
    // Looked up on each call instead of being kept, because an undo puts a rebuilt piece into the
    // slot and an older pointer would no longer be the design's piece.
    static Celement* Piece() { return Design().PieceArray->GetAt(0); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }
    static void AddContour(const Points& points, int closed = 0)
    {
        // The contour stays owned here after AddSpecial and is freed below, so later checks must
        // go through Contours() and never through this pointer. With closed at 0 it has two free
        // ends, which the join tests need.
        CspContour* contour = PieceBuilder(points).Grade(1).InternalContour(closed);
        Piece()->AddSpecial(contour, 0, 0, 0, 1);
        delete contour;
    }
    static std::vector<CspContour*> Contours() { return InternalContoursOf(*Piece()); }
    static Points PointsOf(const CspContour& c)
    {
        Points out;
        for (int i = 0; i < c.GetPointCount(); ++i)
            out.emplace_back(c.GetPointAt(i)->GetX(), c.GetPointAt(i)->GetY());
        return out;
    }
};

TEST_F(MoveInternalToolTest, TwoPressesMoveTheElementAndShiftCopiesIt)
{
    AddContour({{20, 20}, {25, 28}, {30, 20}});
    Click(20, 20);
    EXPECT_EQ(ToolModeState().ToolSubState, 33);
    ASSERT_NE(MoveInternalToolState().PickedElement, nullptr);
    Click(17, 15);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(Contours().size(), 1u);
    const Points moved = PointsOf(*Contours()[0]);
    // The real displacement is measured first because a press lands on a whole pixel, so (-3, -5)
    // is met only roughly. The other points are then held to this dx and dy within 1e-9, which
    // proves that the contour moved rigidly.
    const double dx = moved[0].first - 20, dy = moved[0].second - 20;
    EXPECT_NEAR(dx, -3, 0.35);
    EXPECT_NEAR(dy, -5, 0.35);
    EXPECT_NEAR(moved[1].first, 25 + dx, 1e-9);
    EXPECT_NEAR(moved[2].second, 20 + dy, 1e-9);
    EXPECT_EQ(Steps(), 1);

    // Shift at the drop leaves the element and adds a moved copy.
    Click(moved[1].first, moved[1].second);
    // Shift counts at this second press; the grab before it was a plain one. The original keeps
    // index 0 and the copy follows at index 1, six units higher.
    Click(moved[1].first, moved[1].second + 6, platform::MK_SHIFT);
    ASSERT_EQ(Contours().size(), 2u);
    EXPECT_NEAR(Contours()[0]->GetPointAt(1)->GetY(), moved[1].second, 1e-9);
    EXPECT_NEAR(Contours()[1]->GetPointAt(1)->GetY(), moved[1].second + 6, 0.35);
    EXPECT_EQ(Steps(), 2);

    RunEditCommand(EditCmdUndo);
    EXPECT_EQ(Contours().size(), 1u);
}

TEST_F(MoveInternalToolTest, CtrlAtTheGrabMovesTheOtherSelectedElementsAlong)
{
    AddContour({{15, 15}, {20, 20}});
    AddContour({{25, 30}, {30, 30}});
    AddContour({{15, 35}, {20, 35}});
    // Selects the second contour as a whole (-2) and leaves the third unselected, so the test can
    // tell a group move from one that takes everything along.
    Contours()[1]->SetSelection(-2, false);
    Click(15, 15, platform::MK_CONTROL);
    EXPECT_EQ(MoveInternalToolState().MoveGroupActive, 1);
    Click(17, 12);
    const double dx = Contours()[0]->GetPointAt(0)->GetX() - 15,
                 dy = Contours()[0]->GetPointAt(0)->GetY() - 15;
    // Guards the checks below: if nothing had moved, dx and dy would be 0 and the follower would
    // match without having followed. The expected distance is about 3.6, from (2, -3).
    EXPECT_GT(std::hypot(dx, dy), 2.0);
    EXPECT_NEAR(Contours()[1]->GetPointAt(0)->GetX(), 25 + dx, 1e-9);
    EXPECT_NEAR(Contours()[1]->GetPointAt(0)->GetY(), 30 + dy, 1e-9);
    EXPECT_NEAR(Contours()[2]->GetPointAt(0)->GetX(), 15, 1e-12);  // not selected: stays
    EXPECT_EQ(Steps(), 1);
}

TEST_F(MoveInternalToolTest, AltAtAnEndJoinsTheContourToTheEndItIsDroppedOn)
{
    AddContour({{15, 15}, {20, 20}});
    AddContour({{25, 30}, {30, 30}});
    // Alt is supplied as a held key, not as a flag of the press. The source stays in force, so the
    // later grab at (14, 35) is an Alt grab too.
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
    const auto shown = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(20, 20);
    EXPECT_EQ(MoveInternalToolState().JoinMode, 1);
    // The drop is slightly off the target's end (25, 30), yet the join lands exactly on it. The
    // grabbed end goes from (20, 20) to (25, 30), a shift of (5, 10), which takes (15, 15) to (20,
    // 25). The shared point is kept once, so 2 + 2 points give 3.
    Click(25.2, 29.9);
    EXPECT_TRUE(*shown);
    ASSERT_EQ(Contours().size(), 1u);
    // The moved contour went onto the target's first point and came in front of it.
    EXPECT_EQ(PointsOf(*Contours()[0]), (Points{{20, 25}, {25, 30}, {30, 30}}));
    EXPECT_EQ(Steps(), 1);

    // Cancelling the dialog changes nothing.
    AddContour({{12, 35}, {14, 35}});
    // Replaces the answer given above, so this second join gets as far as the dialog and is
    // refused there. The new contour was added directly to the piece without an undo step, hence
    // the count still at 1.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Click(14, 35);
    Click(20.2, 25.1);
    EXPECT_EQ(Contours().size(), 2u);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(MoveInternalToolTest, TheJoinTypesOrderThePointsAndMeetingEndsCloseTheContour)
{
    // In each case the two ends named by the type already coincide, so the expected result shows
    // pure point order. Where two first or two last points meet, the other contour has to be
    // reversed: {5, 5}, {1, 0} is appended to {0, 0}, {1, 0} as {5, 5} alone, after the shared
    // point.
    struct Case {
        int type;
        Points kept, other, joined;
    };
    const Case cases[] = {
        {JoinKeptLastOtherFirst, {{0, 0}, {1, 0}}, {{1, 0}, {2, 1}}, {{0, 0}, {1, 0}, {2, 1}}},
        {JoinKeptFirstOtherLast, {{0, 0}, {1, 0}}, {{3, 3}, {0, 0}}, {{3, 3}, {0, 0}, {1, 0}}},
        {JoinKeptLastOtherLast, {{0, 0}, {1, 0}}, {{5, 5}, {1, 0}}, {{0, 0}, {1, 0}, {5, 5}}},
        {JoinKeptFirstOtherFirst, {{0, 0}, {1, 0}}, {{0, 0}, {7, 7}}, {{7, 7}, {0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        // Contours() returns a separate vector, so deleting from the piece does not disturb the
        // loop. The piece must be empty here, or indexes 0 and 1 below would not be the kept and
        // the other contour.
        for (CspContour* old : Contours())
            Piece()->DeleteSpecial(old, 0);
        AddContour(c.kept);
        AddContour(c.other);
        JoinInternalContours(Contours()[0], Contours()[1], Piece(), c.type);
        ASSERT_EQ(Contours().size(), 1u);
        EXPECT_EQ(PointsOf(*Contours()[0]), c.joined) << "type " << c.type;
        EXPECT_FALSE(Contours()[0]->IsClosed());
    }
    // The free ends meet as well: one closed contour, no doubled point.
    for (CspContour* old : Contours())
        Piece()->DeleteSpecial(old, 0);
    AddContour({{20, 20}, {20, 30}, {30, 30}});
    AddContour({{30, 30}, {30, 20}, {20, 20}});
    // Six points go in. The joint (30, 30) and the free ends at (20, 20) each merge into one
    // point, which leaves the four corners.
    JoinInternalContours(Contours()[0], Contours()[1], Piece(), JoinKeptLastOtherFirst);
    ASSERT_EQ(Contours().size(), 1u);
    EXPECT_TRUE(Contours()[0]->IsClosed());
    EXPECT_EQ(Contours()[0]->GetPointCount(), 4);
}

TEST(JoinContoursDlgTest, TheExtraPointsBoxCountsOnlyWithTheSmoothJoint)
{
    CJoinContoursDlg dlg;
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.Enabled(CJoinContoursDlg::ExtraPointsBox));
    // A toggle on a disabled box has to be ignored, so the box stays unchecked until the smooth
    // box enables it.
    dlg.Toggle(CJoinContoursDlg::ExtraPointsBox);
    EXPECT_FALSE(dlg.Checked(CJoinContoursDlg::ExtraPointsBox));
    dlg.Toggle(CJoinContoursDlg::SmoothBox);
    dlg.Toggle(CJoinContoursDlg::ExtraPointsBox);
    dlg.Toggle(CJoinContoursDlg::SmoothBox);  // a check left behind on the extra box
    dlg.Toggle(CJoinContoursDlg::AlignBox);
    // The fields are read only after OnOK. The extra box was checked while smooth was on, but with
    // smooth off again its value must come out as 0.
    dlg.OnOK();
    EXPECT_EQ(dlg.align, 1);
    EXPECT_EQ(dlg.smooth, 0);
    EXPECT_EQ(dlg.extraPoints, 0);
}

TEST_F(MoveInternalToolTest, TheDragCursorShowsWhetherTheDropCopies)
{
    using platform::Cursor;
    AddContour({{20, 20}, {25, 28}, {30, 20}});
    {
        CSpecialData data;
        data.x = 15;
        data.y = 35;
        data.value3 = 35;
        data.value4 = 35;
        // As with the contours, the piece is handed a raw pointer while this block keeps ownership
        // and frees the object at its end.
        std::unique_ptr<Cspecial_list> base(new CspBaseLine(data));
        Piece()->AddSpecial(base.get(), 0, 0, 0, 1);
    }
    // Sends only a Shift key event, with no mouse move, and returns the cursor afterwards. The
    // cursor must therefore change on the key itself, in both directions.
    auto shift = [this](bool down) {
        platform::KeyEvent e;
        e.vk = 0x10;
        e.down = down;
        e.flags = down ? unsigned(platform::MK_SHIFT) : 0u;
        m_board->OnKey(e);
        return platform::GetWindowCursor(*m_board);
    };
    Click(20, 20);
    ASSERT_NE(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(platform::GetWindowCursor(*m_board), Cursor::DragMove);
    EXPECT_EQ(shift(true), Cursor::DragCopy);
    EXPECT_EQ(shift(false), Cursor::DragMove);
    // Ends the first drag; without this drop the press at (25, 35) would be taken as the drop and
    // not as a new grab.
    Click(22, 15);
    ASSERT_EQ(ToolModeState().ToolSubState, 0);

    // A base line is only ever moved by a drop on its own piece: no copy cursor.
    Click(25, 35);
    ASSERT_NE(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(MoveInternalToolState().PickedElement->GetSpecialKind(), SpecialKindBaseLine);
    EXPECT_EQ(shift(true), Cursor::DragMove);
    // Abandons the held base line without a drop. DragMovesOnly must then read 0, so the
    // restriction does not carry over to the next drag.
    ResetMoveInternalTool();
    EXPECT_EQ(DragMovesOnly(), 0);
}

}  // namespace
