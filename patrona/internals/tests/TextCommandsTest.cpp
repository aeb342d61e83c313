/*
 * Checks how texts on a piece are created, found, edited, dragged and deleted, along with the
 * frame and angle arithmetic behind them. Each test starts from one square piece in three sizes
 * that is made current, since CreateText returns null when no piece is. Hooks stand in for the
 * dialogs and for snapping, so a test decides what the user enters and whether it is confirmed.
 * Results are read back from the piece's chain of specials, the undo manager and the shared design
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/TextCommands.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/ui.h"

namespace {

// Goes in the last argument of TextToolPress; the other presses pass 0.
constexpr unsigned ShiftFlag = 4;

class TextCommands : public ThreeSizeTest {
protected:
    void SetUp() override
    {
        ThreeSizeTest::SetUp();
        piece = PieceBuilder({{0, 0}, {20, 0}, {20, 20}, {0, 20}}).SizeCount(3).Current().Add();
    }
    Celement* piece = nullptr;
};

TEST_F(TextCommands, CreatingChangingAndDeletingAreUndoSteps)
{
    // The negative height is not stored: the text takes the default, 1.0.
    CspText* text = CreateText(5, 5, "Front", -2.0, 0.0, 10001, -1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetHeight(), 1.0);
    EXPECT_EQ(text->GetSizeCount(), 3);
    EXPECT_EQ(text->GetSelection(), 1);
    EXPECT_EQ(piece->GetFirstSpecial(), text);
    EXPECT_TRUE(GetUndoManager()->CanUndo());
    // Found within the pick distance on the board.
    const ScopedBoard board;
    EXPECT_EQ(FindTextAt(5.2, 5), text);
    EXPECT_EQ(FindTextAt(9, 9), nullptr);

    UpdateText(*text, "Back", 2.0, 0.5, 10008, 3);
    EXPECT_EQ(text->GetText(), "Back");
    EXPECT_EQ(text->GetCode(), 10008);
    EXPECT_EQ(text->GetLayer(), 3);
    // Counted after UpdateText, so the final steps + 1 shows that the cancelled dialog adds no
    // step and the deletion exactly one.
    const int steps = GetUndoManager()->GetStepCount();

    // Cancel leaves it, an emptied text goes.
    TextCommandHooks().TextDialog = [](CTextDialogValues&) { return false; };
    EXPECT_FALSE(EditTextDialog(*text));
    EXPECT_EQ(piece->GetFirstSpecial(), text);
    TextCommandHooks().TextDialog = [](CTextDialogValues& v) {
        EXPECT_EQ(v.text, "Back");
        v.text.clear();
        return true;
    };
    EXPECT_TRUE(EditTextDialog(*text));
    EXPECT_EQ(piece->GetFirstSpecial(), nullptr);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
}

TEST_F(TextCommands, ANewTextSwitchesOnTheDisplayOfItsType)
{
    // Cleared first, so a bit found set below can only come from CreateText.
    Design().ShowModeInternal &= ~(0x80u | 0x1000u | 0x2000u);
    CreateText(5, 5, "A", 1.0, 0.0, 10001, -1);
    EXPECT_TRUE(Design().ShowModeInternal & 0x80);
    EXPECT_TRUE(Design().ShowModeInternal & 0x1000);
    CreateText(6, 6, "B", 1.0, 0.0, 10000, -1);  // type 0 gets no bit of its own
    EXPECT_FALSE(Design().ShowModeInternal & 0x2000);
    // An empty string still creates a text here, whereas emptying an existing one in the dialog
    // deletes it.
    EXPECT_EQ(CreateText(0, 0, "", 1, 0, 1, -1) != nullptr, true);
    SetCurrentPieceIndex(-1);
    EXPECT_EQ(CreateText(0, 0, "x", 1, 0, 1, -1), nullptr);
    EXPECT_EQ(FindTextAt(5, 5), nullptr);
}

TEST_F(TextCommands, TheTextToolPlacesDragsAndCancels)
{
    const ScopedBoard board;
    // The dialog hook captures ok and entered by reference, so changing them later changes the
    // next answer.
    bool ok = true;
    std::string entered = "Front";
    TextCommandHooks().TextDialog = [&](CTextDialogValues& v) {
        v.text = entered;
        v.code = 10008;
        return ok;
    };
    TextCommandHooks().SnapToPiece = [](double& x, double& y) {
        x = 10.0, y = 10.0;  // onto a point of the piece
        return true;
    };
    TextCommandHooks().CoordinateDialog = [](double& dx, double& dy, bool) {
        dx = 1.0, dy = 0.0;
        return true;
    };
    // A press on empty ground: a new text at the snapped point moved by the offset.
    EXPECT_FALSE(TextToolPress(9.5, 9.7, 0));
    auto* text = dynamic_cast<CspText*>(piece->GetFirstSpecial());
    ASSERT_NE(text, nullptr);
    // Snapping turns (9.5, 9.7) into (10, 10), and the offset (1, 0) then gives x = 11.
    EXPECT_DOUBLE_EQ(text->PositionAt(1).x, 11.0);
    EXPECT_EQ(InternalTextMode(), 10008);
    // A press on the text drags it; Cancel in the dialog leaves it where it was.
    EXPECT_TRUE(TextToolPress(11.0, 10.0, 0));
    EXPECT_TRUE(TextToolState().dragging);
    ok = false;
    TextToolRelease(14.0, 12.0, 0);
    EXPECT_FALSE(TextToolState().dragging);
    EXPECT_DOUBLE_EQ(text->PositionAt(1).x, 11.0);
    // Confirmed, it moves by the drag in every size.
    ok = true;
    entered = "Back";
    EXPECT_TRUE(TextToolPress(11.0, 10.0, 0));
    // The drag from (11, 10) to (14, 12) adds (3, 2). The snap and offset hooks are still set but
    // do not alter the result.
    TextToolRelease(14.0, 12.0, 0);
    EXPECT_EQ(text->GetText(), "Back");
    EXPECT_DOUBLE_EQ(text->PositionAt(0).x, 14.0);
    EXPECT_DOUBLE_EQ(text->PositionAt(2).y, 12.0);
}

TEST_F(TextCommands, TheTemplatePieceTakesNoNewTextButItsTextsStayEditable)
{
    const ScopedBoard board;
    CspText* text = CreateText(5, 5, "T", 1.0, 0.0, 10001, -1);
    piece->SetTemplate(1);
    int asked = 0;
    TextCommandHooks().TextDialog = [&](CTextDialogValues& v) {
        ++asked;
        v.text = "U";
        return true;
    };
    EXPECT_FALSE(TextToolPress(15, 15, 0));
    // The press is refused before the dialog opens, not after it.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(piece->GetFirstSpecial()->GetNextSpecial(), nullptr);
    // False only means that no drag began, so the counter has to show that the dialog ran.
    EXPECT_FALSE(TextToolPress(5.2, 5, ShiftFlag));  // Shift: the dialog on the text at once
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text->GetText(), "U");
}

TEST_F(TextCommands, FramesAndAngles)
{
    const auto frame = TextFrame(Cpoint_type(1, 1), 0.0, 1.0, 4);  // 3 long, 1.1 high
    EXPECT_NEAR(frame[1].x, 4.0, 1e-12);
    EXPECT_NEAR(frame[2].y, -0.1, 1e-12);
    const auto label = LabelFrame(Cpoint_type(0, 0), std::numbers::pi / 2, 3.0, 1.0);
    EXPECT_NEAR(label[0].x, 1.0, 1e-12);  // the first corner: back along the angle, right of it
    // At a quarter turn the text runs along +y: 3 back gives y = -3, and 1 to the right gives x =
    // 1.
    EXPECT_NEAR(label[0].y, -3.0, 1e-12);
    double p = 0, q = 0;
    LabelBlockHalfSizes(3, 7, 1.0, p, q);
    EXPECT_DOUBLE_EQ(p, 3.0);
    EXPECT_DOUBLE_EQ(q, 1.6);
    // 4 radians times 180 / pi is about 229.18 degrees.
    EXPECT_NEAR(LabelAngleShown(4.0), 229.18, 0.01);
    // Negative degrees wrap into one turn before conversion, so -30 is stored as 330 degrees in
    // radians.
    EXPECT_NEAR(LabelAngleStored(-30.0), 330.0 * std::numbers::pi / 180.0, 1e-12);
    // Relies on the mode being back at its starting value, because the tool test leaves it at
    // 10008.
    EXPECT_EQ(InternalTextMode(), 10001);
    SetInternalTextMode(10008);
    EXPECT_EQ(InternalTextMode(), 10008);
}

}  // namespace
