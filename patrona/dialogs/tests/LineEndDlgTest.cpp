// The line end window: a selected line end lengthened by a typed length as one undo step,
// a zero length doing nothing, the size controls of a single-size design, and the grade
// point guard of internal contours.

#include <gtest/gtest.h>

#include <cmath>

#include "patrona/commands/tests/PieceCommandTestEnv.h"
#include "patrona/dialogs/LineEndDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

class LineEndDlgTest : public PieceCommandTest {
protected:
    void TearDown() override
    {
        CloseLineEndDialog();
        PieceCommandTest::TearDown();
    }
    // A box with a line from (2, 2) to (8, 2), its far end selected.
    static CspLine* BoxWithLine()
    {
        Celement* piece = Box(0, 0, 20, 20);
        CGradedValueArray x1, y1, x2, y2;
        for (int s = 0; s < Design().SizeCount; ++s)
            x1[s] = 2, y1[s] = 2, x2[s] = 8, y2[s] = 2;
        CspLine line(x1, y1, x2, y2, nullptr, 10001, "", -1, "L");
        auto* added = static_cast<CspLine*>(AddSpecialsToPiece(*piece, &line, false, false, false));
        added->SetSelection(2);
        return added;
    }
    static double Length(const CspLine& line)
    {
        const CDoubleLine l = line.GetLine(Design().BaseSizeIndex);
        return std::hypot(l.x2 - l.x1, l.y2 - l.y1);
    }
};

TEST_F(LineEndDlgTest, TheSelectedEndIsLengthenedAsOneStepAndZeroDoesNothing)
{
    EXPECT_FALSE(State(LineEndCommand).enabled);
    CspLine* line = BoxWithLine();
    ASSERT_TRUE(State(LineEndCommand).enabled);
    ASSERT_TRUE(CommandTable().Run(LineEndCommand));
    ASSERT_NE(ToolWindows().LineEndDialog, nullptr);
    // One size: the size list and the all-sizes box are off.
    EXPECT_FALSE(ToolWindows().LineEndDialog->GetDlgItem(CLineEndDlg::SizeCombo)->IsWindowEnabled());
    EXPECT_FALSE(ToolWindows().LineEndDialog->GetDlgItem(CLineEndDlg::AllSizesCheck)->IsWindowEnabled());

    const int steps = Steps();
    for (const char* nothing : {"0", "", "abc"}) {
        ToolWindows().LineEndDialog->SetDlgItemText(CLineEndDlg::LengthEdit, nothing);
        ToolWindows().LineEndDialog->SendCommand(CLineEndDlg::ExtendButton);
        EXPECT_DOUBLE_EQ(Length(*line), 6.0) << nothing;
        EXPECT_EQ(Steps(), steps) << nothing;
    }
    ToolWindows().LineEndDialog->SetDlgItemText(CLineEndDlg::LengthEdit, "2");
    ToolWindows().LineEndDialog->SendCommand(CLineEndDlg::ExtendButton);
    EXPECT_NEAR(Length(*line), 8.0, 1e-9);
    EXPECT_EQ(Steps(), steps + 1);
    // Onto the outline: the far end reaches the right edge.
    ToolWindows().LineEndDialog->SendCommand(CLineEndDlg::SnapButton);
    EXPECT_NEAR(line->GetLine(Design().BaseSizeIndex).x2, 20.0, 1e-6);
    Undo();
    const CspLine* restored = nullptr;
    for (Cspecial_list* s = At(0)->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() == SpecialKindLine)
            restored = static_cast<const CspLine*>(s);
    ASSERT_NE(restored, nullptr);
    EXPECT_NEAR(Length(*restored), 8.0, 1e-9);
    // Close: the window goes.
    ToolWindows().LineEndDialog->SendCommand(CLineEndDlg::CloseButton);
    EXPECT_EQ(ToolWindows().LineEndDialog, nullptr);
}

// With several sizes: a line opens with all sizes checked; a non-grade point of an
// internal contour is refused (with a message, no step) unless the base size alone is
// chosen.
TEST_F(LineEndDlgTest, ANonGradePointOfAContourChangesOnlyInTheBaseSize)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    Celement* piece =
        PieceBuilder().AsNewPiece().Box(0, 0, 20, 20).Grade(1).SizeCount(3).OnBoard().Current().Add();
    CspContour* contour = AddInternalContour(*piece, {{2, 2}, {5, 2}, {8, 2}}, false);
    contour->Contour().GetPointAt(2)->SetGradePoint(0);
    contour->SetSelection(3);
    ASSERT_TRUE(CommandTable().Run(LineEndCommand));
    ASSERT_NE(ToolWindows().LineEndDialog, nullptr);
    EXPECT_NE(ToolWindows().LineEndDialog->IsDlgButtonChecked(CLineEndDlg::AllSizesCheck),
              platform::BST_CHECKED);
    EXPECT_TRUE(ToolWindows().LineEndDialog->GetDlgItem(CLineEndDlg::SizeCombo)->IsWindowEnabled());
    const int steps = Steps();
    ToolWindows().LineEndDialog->SetDlgItemText(CLineEndDlg::LengthEdit, "1");
    ToolWindows().LineEndDialog->CheckDlgButton(CLineEndDlg::AllSizesCheck, platform::BST_CHECKED);
    EXPECT_FALSE(ToolWindows().LineEndDialog->Act(CLineEndDlg::ExtendButton));
    ToolWindows().LineEndDialog->CheckDlgButton(CLineEndDlg::AllSizesCheck, platform::BST_UNCHECKED);
    ToolWindows().LineEndDialog->GetDlgItem(CLineEndDlg::SizeCombo)->SetCurSel(0);
    EXPECT_FALSE(ToolWindows().LineEndDialog->Act(CLineEndDlg::ExtendButton));
    EXPECT_EQ(int(platform::headless::MessageBoxes().size()), 2);
    EXPECT_EQ(Steps(), steps);
    ToolWindows().LineEndDialog->GetDlgItem(CLineEndDlg::SizeCombo)->SetCurSel(1);
    EXPECT_TRUE(ToolWindows().LineEndDialog->Act(CLineEndDlg::ExtendButton));
    EXPECT_EQ(Steps(), steps + 1);
}

}  // namespace

// The program's reset closes a window still open (it deletes itself with its window); the
// command opens a fresh one afterwards.
TEST_F(LineEndDlgTest, TheResetClosesTheWindow)
{
    BoxWithLine();
    ASSERT_TRUE(CommandTable().Run(LineEndCommand));
    ASSERT_NE(ToolWindows().LineEndDialog, nullptr);
    ToolWindows().LineEndDialog->SetDlgItemText(CLineEndDlg::LengthEdit, "7");

    ResetPatronaState();

    EXPECT_EQ(ToolWindows().LineEndDialog, nullptr);
    PieceCommandTest::SetUp();
    BoxWithLine();
    ASSERT_TRUE(CommandTable().Run(LineEndCommand));
    ASSERT_NE(ToolWindows().LineEndDialog, nullptr);
    EXPECT_TRUE(ToolWindows().LineEndDialog->IsWindowVisible());
    EXPECT_NE(ToolWindows().LineEndDialog->GetDlgItemText(CLineEndDlg::LengthEdit), "7");
}
