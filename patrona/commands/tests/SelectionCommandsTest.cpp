// Move, Delete and the contour point command act on the selection by precedence; the
// board keys as commands; the take-off and placement-group commands.

#include <functional>
#include <string>
#include <vector>

#include "patrona/commands/CanvasKeyCommands.h"
#include "patrona/commands/DelegatedCommands.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/SelectionCommands.h"
#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/edittools/PieceLabelBox.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/keys.h"

namespace {

using platform::Dialog;

// Each test starts with a 10 by 10 box as the piece at index 0. Dialogs and message boxes are
// answered from handlers queued before the command runs.
class SelectionCommands : public PieceCommandTest {
protected:
    void SetUp() override
    {
        PieceCommandTest::SetUp();
        piece = Box(0, 0, 10, 10);
    }
    // The next offset dialog answered with (dx, dy).
    static void AnswerOffset(const std::string& dx, const std::string& dy, bool ok = true)
    {
        // The texts are captured by value, because the handler runs only when a later command
        // opens the dialog, after this function has returned.
        platform::headless::PushDialogHandler([dx, dy, ok](Dialog& d) {
            d.SetDlgItemText(CCoordinateEntryDlg::XField, dx);
            // Each text is followed by its change notice, as typing would send it, so that the
            // dialog takes up the value before OK or Cancel.
            d.SendCommand(CCoordinateEntryDlg::XField, platform::EN_CHANGE);
            d.SetDlgItemText(CCoordinateEntryDlg::YField, dy);
            d.SendCommand(CCoordinateEntryDlg::YField, platform::EN_CHANGE);
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
    // The index here counts from zero, while contour selections count from one: SetSelection(3)
    // means PointOf(c, 2).
    static Cpoint_type PointOf(CspContour& c, int i) { return c.GetPointAtSize(i, Design().BaseSizeIndex); }
    Celement* piece = nullptr;
};

TEST_F(SelectionCommands, MoveAndDeleteNameWhatTheyActOn)
{
    struct Case {
        std::string name;
        std::function<void(Celement&)> select;
        std::string move, del;
        bool moveEnabled;
    };
    // Each entry builds its own selection on a fresh box. A selected base line can be moved, but
    // Delete still means the piece; a selected axis is the reverse, with its own Delete and no
    // Move.
    const std::vector<Case> cases = {
        {"nothing", [](Celement&) {}, "Move...", "Delete piece \tDel", false},
        {"a point", [](Celement& p) { p.GetPointAt(2)->SetSelected(1); }, "Move points...",
         "Delete points ...\tDel", true},
        {"the base line",
         [](Celement& p) {
             RebuildBaseLine(p);
             p.GetFirstSpecial()->SetSelection(1);
         },
         "Move...", "Delete piece \tDel", true},
        {"one point of an internal contour",
         [](Celement& p) {
             // A positive number selects one point of the contour, counted from one; -2 in the
             // next case selects the contour as a whole.
             AddInternalContour(p, {{2, 2}, {4, 2}, {4, 4}}, false)->SetSelection(2);
         },
         "Move points...", "Delete points ...\tDel", true},
        {"a whole internal contour",
         [](Celement& p) {
             AddInternalContour(p, {{2, 2}, {4, 2}, {4, 4}}, false)->SetSelection(-2);
         },
         "Move element...", "Delete element ...\tDel", true},
        {"an axis",
         [](Celement& p) {
             CreateAxisBetween(p.GetPointAt(0), p.GetPointAt(2), p)->SetSelected(p.GetPointAt(0), &p, 1, 1);
         },
         "Move...", "Delete axes ...\tDel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the fixture's box out as well, so each case works on the new box handed to its
        // select function and not on the piece member.
        Design().PieceArray->DeleteAll();
        c.select(*Box(0, 0, 10, 10));
        EXPECT_EQ(State(MoveSelectionCommandId).text, c.move);
        EXPECT_EQ(State(MoveSelectionCommandId).enabled != 0, c.moveEnabled);
        EXPECT_EQ(State(DeleteSelectionCommandId).text, c.del);
        // Delete is enabled even with nothing selected, because it then falls back to the piece.
        EXPECT_TRUE(State(DeleteSelectionCommandId).enabled);
    }
    // The template piece: neither acts.
    Design().PieceArray->DeleteAll();
    Box(0, 0, 10, 10)->SetTemplate(1);
    EXPECT_FALSE(State(MoveSelectionCommandId).enabled);
    EXPECT_FALSE(State(DeleteSelectionCommandId).enabled);
}

TEST_F(SelectionCommands, MovingTheBaseLineAloneTakesTheLabelAlong)
{
    RebuildBaseLine(*piece);
    Cspecial_list* base = piece->GetFirstSpecial();
    ASSERT_NE(base, nullptr);
    // Entries 1 and 2 are the label's position, (5, 5); they are the ones that must follow the
    // move.
    const double label[4] = {1.0, 5.0, 5.0, 0.0};
    piece->SetExtraValues(label);
    // Asked before the move, which could change the answer. The label is expected to follow only
    // if the base line crossed it at the start.
    const bool crosses = BaseLineCrossesLabel(*piece, *base) != 0;
    Cpoint_type before;
    base->GetAnchor(before, Design().BaseSizeIndex, 0);
    AnswerOffset("2", "3");
    CommandTable().Run(MoveSelectionCommandId);
    Cpoint_type after;
    base->GetAnchor(after, Design().BaseSizeIndex, 0);
    EXPECT_NEAR(after.x - before.x, 2.0, 1e-9);
    EXPECT_NEAR(after.y - before.y, 3.0, 1e-9);
    if (crosses) {
        // 5 + 2 = 7 in x and, below, 5 + 3 = 8 in y: the label shifts by the same offset as the
        // line.
        EXPECT_NEAR(piece->GetExtraValues()[1], 7.0, 1e-9);
        EXPECT_NEAR(piece->GetExtraValues()[2], 8.0, 1e-9);
    }
    // Line and label move together in a single undo step.
    EXPECT_EQ(Steps(), 1);
    Undo();
    // Undo puts a new piece object in place, so the old base line pointer must not be used; the
    // line is looked up again through At(0).
    base = At(0)->GetFirstSpecial();
    ASSERT_NE(base, nullptr);
    base->GetAnchor(after, Design().BaseSizeIndex, 0);
    EXPECT_NEAR(after.x, before.x, 1e-9);
}

TEST_F(SelectionCommands, AOnePointRangeMovesTheWholeContourALongerOneOnlyItsPointsWrapping)
{
    CspContour* c = AddInternalContour(*piece, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}, true);
    // start == end: the whole loop.
    c->SetSelection(3);
    // Turns the single selected point 3 into a range that starts and ends there.
    c->SetSelection(-1, false);
    AnswerOffset("1", "0");
    CommandTable().Run(MoveSelectionCommandId);
    // The x values 2, 6, 6, 2 become 3, 7, 7, 3: the points outside the one-point range move as
    // well.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(PointOf(*c, i).x, (i == 0 || i == 3 ? 2 : 6) + 1.0, 1e-9) << i;

    // Points 4 .. 1 wrap past the last point; 2 and 3 stay.
    c->SetSelection(4);
    // Extends the selection from point 4 to point 1, across the closing edge of the loop; the -1
    // checked next confirms that the contour now holds a range.
    c->SetSelection(1, true);
    ASSERT_EQ(c->GetSelection(), -1);
    AnswerOffset("0", "1");
    CommandTable().Run(MoveSelectionCommandId);
    // Points 1 and 4, at indices 0 and 3, rise from 2 to 3 and from 6 to 7, while indices 1 and 2
    // keep 2 and 6.
    EXPECT_NEAR(PointOf(*c, 0).y, 3.0, 1e-9);
    EXPECT_NEAR(PointOf(*c, 3).y, 7.0, 1e-9);
    EXPECT_NEAR(PointOf(*c, 1).y, 2.0, 1e-9);
    EXPECT_NEAR(PointOf(*c, 2).y, 6.0, 1e-9);
}

TEST_F(SelectionCommands, ACancelledOrZeroOffsetChangesNothing)
{
    CspContour* c = AddInternalContour(*piece, {{2, 2}, {6, 2}, {6, 6}}, false);
    c->SetSelection(-2);
    Design().DocumentModified = 0;
    // The first pass cancels the dialog, the second confirms an offset of (0, 0); neither may move
    // a point or mark the document as changed.
    for (bool ok : {false, true}) {
        AnswerOffset("0", "0", ok);
        CommandTable().Run(MoveSelectionCommandId);
        EXPECT_NEAR(PointOf(*c, 0).x, 2.0, 1e-9);
    }
    EXPECT_FALSE(Design().DocumentModified);
}

TEST_F(SelectionCommands, DeleteTakesTheSelectionElseThePiece)
{
    int piecesDeleted = 0;
    // The hook only counts, so the box stays in the design and the test can tell whether the
    // command went for the piece or for the selection.
    EditCommandHooks().DeletePiece = [&] { ++piecesDeleted; };
    CspContour* c = AddInternalContour(*piece, {{2, 2}, {6, 2}, {6, 6}}, false);
    c->SetSelection(-2);
    CommandTable().Run(DeleteSelectionCommandId);
    EXPECT_EQ(piece->GetFirstSpecial(), nullptr);
    EXPECT_EQ(piecesDeleted, 0);
    EXPECT_EQ(Steps(), 1);

    // A tool step under way other than the polyline ones: ignored.
    ToolModeState().ToolSubState = 5;
    // Without the tool step this call would delete the piece, since the contour is already gone
    // and nothing else is selected.
    CommandTable().Run(DeleteSelectionCommandId);
    EXPECT_EQ(piecesDeleted, 0);
    ToolModeState().ToolSubState = 0;

    // Nothing selected: the piece's group goes, and no empty step stays behind.
    CommandTable().Run(DeleteSelectionCommandId);
    EXPECT_EQ(piecesDeleted, 1);
    // Still the one step from deleting the contour.
    EXPECT_EQ(Steps(), 1);
}

TEST_F(SelectionCommands, DeleteWithCtrlHeldMergesTheSelectedRange)
{
    piece = PieceBuilder({{0, 0}, {1, 1}, {2, 0}, {2, 5}, {1, 6}, {0, 5}}).FreshPaths().Current().Add();
    for (int i = 0; i < 3; ++i)
        piece->GetPointAt(i)->SetSelected(1);
    // The marks give the two ends of the range, the selected flags its three points; both are set,
    // as for a range chosen on the board.
    piece->SetMarkedPointA(piece->GetPointAt(0));
    piece->SetMarkedPointB(piece->GetPointAt(2));
    const int before = piece->GetPointCount();
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_CONTROL); });
    CommandTable().Run(DeleteSelectionCommandId);
    // Resets the source at once, so that no later command or test still sees Ctrl held.
    platform::SetHeldKeyModifiersSource({});
    // The three points became one, not three fewer.
    EXPECT_EQ(piece->GetPointCount(), before - 2);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(SelectionCommands, TheContourPointCommandOpensClosedContoursAndDropsPointsOfOpenOnes)
{
    CspContour* closed = AddInternalContour(*piece, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}, true);
    closed->SetSelection(3);
    EXPECT_TRUE(State(ContourPointCommandId).enabled);
    ASSERT_EQ(RunContourPointCommand(), 1);
    // Opening a closed contour drops no point; it moves the start to the selected one.
    EXPECT_FALSE(closed->IsClosed());
    ASSERT_EQ(closed->GetPointCount(), 4);
    EXPECT_NEAR(PointOf(*closed, 0).x, 6.0, 1e-9);  // the old point 3 comes first
    EXPECT_NEAR(PointOf(*closed, 0).y, 6.0, 1e-9);
    // The selected number stays 3 although the start has moved, so it now names another point than
    // before, and the next run drops that one.
    EXPECT_EQ(closed->GetSelection(), 3);

    // An open contour loses the point; the one before it is selected.
    ASSERT_EQ(RunContourPointCommand(), 1);
    EXPECT_EQ(closed->GetPointCount(), 3);
    EXPECT_EQ(closed->GetSelection(), 2);
    // The first point: the new last point is selected.
    closed->SetSelection(1);
    // Three points lose the first and two are left; with none before it to select, the selection
    // goes round to point 2, the new last one.
    ASSERT_EQ(RunContourPointCommand(), 1);
    EXPECT_EQ(closed->GetPointCount(), 2);
    EXPECT_EQ(closed->GetSelection(), 2);
    // Two points: the contour goes.
    ASSERT_EQ(RunContourPointCommand(), 1);
    // Taking one of two points would leave a single point, so the whole contour is removed
    // instead.
    EXPECT_EQ(piece->GetFirstSpecial(), nullptr);
    // One undo step for each of the four runs: opening, two points dropped, contour removed.
    EXPECT_EQ(Steps(), 4);
    // A whole-contour selection gives no point.
    AddInternalContour(*piece, {{2, 2}, {6, 2}, {6, 6}}, false)->SetSelection(-2);
    // The result 0 says that nothing was done, and the step count stays as it was.
    EXPECT_EQ(RunContourPointCommand(), 0);
    EXPECT_EQ(Steps(), 4);
}

TEST_F(SelectionCommands, BoardKeyCommands)
{
    // An id that is no board key command is answered with 0, a handled one with 1.
    EXPECT_EQ(OnCanvasKeyCommand(12345), 0);
    EXPECT_FALSE(CommandTable().Run(CanvasCmdDelete));  // no tool step takes the key

    const uint32_t mode = Design().ShowModePiece;
    EXPECT_EQ(OnCanvasKeyCommand(CanvasCmdSegmentLengths), 1);
    // The command flips just its own bit and leaves the other display modes alone.
    EXPECT_EQ(Design().ShowModePiece, mode ^ SegmentLengthsBit);
    // The check mark follows the new state: it is on exactly when the bit was clear before the
    // run.
    EXPECT_TRUE(State(CanvasCmdSegmentLengths).checked == ((mode & SegmentLengthsBit) == 0));
    OnCanvasKeyCommand(CanvasCmdSegmentLengths);
    EXPECT_EQ(Design().ShowModePiece, mode);

    // The lock follows the current piece: without one it always goes off.
    OnCanvasKeyCommand(CanvasCmdPieceLock);
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 1);
    Design().CurrentPieceIndex = -1;
    OnCanvasKeyCommand(CanvasCmdPieceLock);
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 0);
    OnCanvasKeyCommand(CanvasCmdPieceLock);
    // A plain toggle would have switched the lock on again here; with no current piece it stays
    // off.
    EXPECT_EQ(ToolDispatchState().CurrentPieceOnly, 0);
}

TEST_F(SelectionCommands, CommandsWithoutTheirServiceSaySo)
{
    for (int id : {MaterialPicturesCommand}) {
        int shown = 0;
        // Takes the place of the message box, checks its text and counts the calls, so that a
        // command that stays silent fails as surely as one that reports twice.
        ModelHooks().AppMessageBox = [&](const std::string& text, int) {
            EXPECT_NE(text.find("not available"), std::string::npos) << text;
            ++shown;
            return platform::IDOK;
        };
        CommandTable().Run(id);
        EXPECT_EQ(shown, 1) << id;
    }
}

TEST_F(SelectionCommands, TakingOffWithTheSeamPieceInPlaceAsksWhenPiecesDifferFromTheirs)
{
    ASSERT_TRUE(piece->IsOnBoard());
    // No: nothing changes and no step is made.
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    CommandTable().Run(OffBoardCutLineReplacesCommand);
    EXPECT_TRUE(At(0)->IsOnBoard());
    EXPECT_EQ(Steps(), 0);
    // Yes: the piece leaves the board in one step.
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    CommandTable().Run(OffBoardCutLineReplacesCommand);
    EXPECT_FALSE(At(0)->IsOnBoard());
    EXPECT_EQ(Steps(), 1);
    Undo();
    EXPECT_TRUE(At(0)->IsOnBoard());
    // Dropping the seam piece asks nothing.
    CommandTable().Run(OffBoardDropCutLineCommand);
    EXPECT_FALSE(At(0)->IsOnBoard());
}

TEST_F(SelectionCommands, NoPlacementGroupIsLeftAfterAllAreTaken)
{
    Box(20, 0, 30, 10);
    GetGridSettings()->xSpacing = 5.0;
    // Only the grid in x is switched on, with a spacing of 5.
    GetGridSettings()->flags = GridXOn;
    // These pieces use up the group ids from 1 to MaxPlacementGroup, so the command finds no free
    // one for the boxes.
    for (int i = 0; i < MaxPlacementGroup; ++i) {
        Celement* p = PieceBuilder().AsNewPiece().Box(0, 0, 1, 1).Add();
        p->GetPlacement().groupId = i + 1;
    }
    CommandTable().Run(GroupOnSnapGridCommand);
    // Id 0 means that the piece is in no group. The refused command must also leave no undo step
    // behind.
    EXPECT_EQ(piece->GetPlacement().groupId, 0);
    EXPECT_EQ(Steps(), 0);
}

}  // namespace
