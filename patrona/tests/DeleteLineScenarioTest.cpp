// Internal lines and the delete tool as a pattern maker uses them on the sample design:
// Internals > Add line, a start snapped to a corner and moved by a typed offset, a free
// end, the line's dialog answered with a kind and two more copies; then Tools > Points >
// Erase drags a range of outline points away and takes one of the lines, each asked
// first and each taken back by one Undo. Judged by the saved design read back and by the
// board's pixels.
#include <string>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/LineEditDlg.h"
#include "patrona/internals/InternalContourProperties.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

namespace {

class ProgramScenarioDeleteAndLines : public ProgramScreenTest {
protected:
    // The internal lines of the first piece (the base line is none).
    static std::vector<const CspLine*> Lines()
    {
        std::vector<const CspLine*> lines;
        for (const Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindLine)
                lines.push_back(static_cast<const CspLine*>(s));
        return lines;
    }
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
};

TEST_F(ProgramScenarioDeleteAndLines, LinesAreDrawnWithTheirDialogAndTheDeleteToolTakesRangesAndElements)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(GetCurrentPieceIndex(), 0);
    // The front runs from (0, 0) to (25, 60) with one internal line across it at y 30.
    ASSERT_EQ(Front().GetPointCount(), 7);
    ASSERT_EQ(Lines().size(), 1u);
    const platform::Bitmap plain = GrabBoard();

    const std::string untouched = UndoItem();
    ASSERT_TRUE(Choose({"Internals", "Add line"}));
    EXPECT_EQ(ToolModeState().ToolMode, 15);
    // A start left alone: the right double click gives it up without a trace.
    Click(12.0, 50.0);
    EXPECT_EQ(ToolModeState().ToolSubState, 11);
    RightDoubleClick(18.0, 52.0);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(UndoItem(), untouched);

    // The start snaps to the corner at (0, 0) and moves by (4, 8); the end is free.
    AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CCoordinateEntryDlg::XField, "4");
        DlgType(d, CCoordinateEntryDlg::YField, "8");
        d.SendCommand(platform::IDOK);
    });
    Click(0.1, 0.1);
    EXPECT_EQ(ToolModeState().ToolSubState, 11);
    // A cut line, with two copies 1 cm apart across.
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CLineEditDlg::DrawRadio), platform::BST_CHECKED);
        EXPECT_FALSE(d.GetDlgItemText(CLineEditDlg::EndXEdit).empty());
        d.CheckDlgButton(CLineEditDlg::DrawRadio, platform::BST_UNCHECKED);
        d.CheckDlgButton(CLineEditDlg::CutRadio, platform::BST_CHECKED);
        d.SendCommand(CLineEditDlg::CutRadio);
        AnswerDialog([](platform::Dialog& copies) {
            DlgType(copies, CCoordinateEntryDlg::XField, "1");
            DlgType(copies, CCoordinateEntryDlg::YField, "0");
            DlgType(copies, CPointEntryDlg::CountField, "3");
            copies.SendCommand(platform::IDOK);
        });
        d.SendCommand(CLineEditDlg::CopiesButton);
        d.SendCommand(platform::IDOK);
    });
    Click(14.0, 18.0);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(Lines().size(), 4u);
    for (int i = 1; i <= 3; ++i) {
        const CDoubleLine l = Lines()[size_t(i)]->GetLine(Design().BaseSizeIndex);
        EXPECT_NEAR(l.x1, 3.0 + i, 1e-9) << i;
        EXPECT_NEAR(l.y1, 8.0, 1e-9) << i;
        EXPECT_NEAR(l.x2 - l.x1, 10.0, 0.2) << i;
        EXPECT_NEAR(l.y2 - l.y1, 10.0, 0.2) << i;
        EXPECT_EQ(Lines()[size_t(i)]->GetCode(), 10000) << i;
    }
    EXPECT_EQ(InternalModes().InternalLineMode, 10000);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "InternalLineMode", "-"), "10000");
    const platform::Bitmap drawn = GrabBoard();
    Shot("lines-drawn");
    EXPECT_GT(ChangedPixels(plain, drawn), 60) << "three lines show inside the front";

    // The line and its dialog are one step.
    EXPECT_EQ(UndoItem(), "&Undo Add line");
    ASSERT_TRUE(Choose({"Edit", "&Undo Add line"}));
    EXPECT_EQ(Lines().size(), 1u);
    ASSERT_TRUE(Press(8249));
    ASSERT_EQ(Lines().size(), 4u);
    SaveAndReopenSample("lines.dsn");
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[3]->GetCode(), 10000);

    // Erase: a drag from the top-left corner to the top-right one, Yes, and both go.
    ASSERT_TRUE(Choose({"Tools", "Points", "Erase"}));
    EXPECT_EQ(ToolModeState().ToolMode, 8);
    const platform::Bitmap before = GrabBoard();
    AnswerMessageBox(platform::IDYES);
    Drag(0.0, 60.0, 24.0, 60.0);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Front().GetPointCount(), 5);
    EXPECT_EQ(UndoItem(), "&Undo Delete");
    EXPECT_GT(ChangedPixels(before, GrabBoard()), 100) << "the top of the front is gone";
    // No to the question keeps the points.
    AnswerMessageBox(platform::IDNO);
    Drag(7.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(Front().GetPointCount(), 5);

    // A press on the first copy: OK deletes that line alone.
    const platform::Bitmap fewer = GrabBoard();
    AnswerMessageBox(platform::IDOK);
    Click(9.0, 13.0);
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(UndoItem(), "&Undo Delete");
    EXPECT_GT(ChangedPixels(fewer, GrabBoard()), 10) << "the line is gone from the board";
    // Cancel deletes nothing and makes no step.
    AnswerMessageBox(platform::IDCANCEL);
    Click(10.0, 13.0);
    EXPECT_EQ(Lines().size(), 3u);
    SaveAndReopenSample("erased.dsn");
    EXPECT_EQ(Front().GetPointCount(), 5);
    EXPECT_EQ(Lines().size(), 3u);

    // Each deletion comes back with one Undo.
    ASSERT_TRUE(Choose({"Tools", "Points", "Erase"}));
    AnswerMessageBox(platform::IDOK);
    Click(10.0, 13.0);
    EXPECT_EQ(Lines().size(), 2u);
    AnswerMessageBox(platform::IDYES);
    Drag(7.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(Front().GetPointCount(), 3);
    ASSERT_TRUE(Choose({"Edit", "&Undo Delete"}));
    EXPECT_EQ(Front().GetPointCount(), 5);
    EXPECT_EQ(Lines().size(), 2u);
    ASSERT_TRUE(Choose({"Edit", "&Undo Delete"}));
    EXPECT_EQ(Lines().size(), 3u);
    SaveAndReopenSample("undone.dsn");
    EXPECT_EQ(Front().GetPointCount(), 5);
    EXPECT_EQ(Lines().size(), 3u);
}

// The coordinate box of a snapped end cancelled at the line's second click gives up that
// click alone: the start stays held, the board has the mouse again as soon as it moves over
// it, and the next click ends the line at its start; Escape then gives a held start up
// without a trace.
TEST_F(ProgramScenarioDeleteAndLines, ACancelledEndKeepsTheStartForTheNextClick)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_TRUE(Choose({"Internals", "Add line"}));
    const std::string untouched = UndoItem();
    Click(12.0, 50.0);
    ASSERT_EQ(ToolModeState().ToolSubState, 11);
    // The end snaps to the corner at (0, 0); its box cancelled.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Mouse(platform::MouseEvent::Move, 0.1, 0.1);
    Mouse(platform::MouseEvent::LDown, 0.1, 0.1, platform::MK_LBUTTON);
    Mouse(platform::MouseEvent::LUp, 0.1, 0.1);
    Pump();
    EXPECT_EQ(ToolModeState().ToolSubState, 11);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(UndoItem(), untouched);
    Mouse(platform::MouseEvent::Move, 20.0, 40.0);
    EXPECT_EQ(platform::Window::GetCapture(), BoardViewState().BoardWindow);
    // The free end: the line from the held start, its dialog confirmed.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(20.0, 40.0);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(Lines().size(), 2u);
    const CDoubleLine l = Lines()[1]->GetLine(Design().BaseSizeIndex);
    EXPECT_NEAR(l.x1, 12.0, 0.2);
    EXPECT_NEAR(l.y1, 50.0, 0.2);
    EXPECT_NEAR(l.x2, 20.0, 0.2);
    EXPECT_NEAR(l.y2, 40.0, 0.2);
    EXPECT_EQ(UndoItem(), "&Undo Add line");
    // A start given up with Escape leaves nothing.
    Click(5.0, 45.0);
    ASSERT_EQ(ToolModeState().ToolSubState, 11);
    ASSERT_TRUE(Key(VkEscape));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(UndoItem(), "&Undo Add line");
}

}  // namespace
