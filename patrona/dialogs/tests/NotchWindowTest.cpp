// The notch dialog's window beside the board: opened when the select tool picks a notch,
// its controls following the dialog's rules, Apply writing the notch and keeping the
// window, Close hiding it, and no window without a selected notch.

#include <gtest/gtest.h>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/dialogs/NotchWindow.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

using N = CNotchDlg;

class NotchWindowTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        CreateUndoManager();
        InstallNotchWindow();
        Sizes(2, 0);
        piece = PieceBuilder({{0, 0}, {0, 10}, {10, 10}, {10, 0}}).AsNewPiece().Grade(1).Current().Add();
        notch = AddNotch(*piece->GetPointAt(1), {2.0, 2.0});
        notch->Kind = NotchKindV;
        notch->Length = 0.5;
        notch->Width = 0.3;
    }
    Celement* piece = nullptr;
    Cnotch* notch = nullptr;
};

TEST_F(NotchWindowTest, PickingANotchShowsItsWindowWhoseApplyWritesTheNotch)
{
    notch->Selected = 1;
    ShowNotchWindow();
    ASSERT_NE(NotchWindow(), nullptr);
    platform::Dialog& d = *NotchWindow()->Window();
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(d.GetDlgItem(N::KindCombo)->GetCount(), 6);
    EXPECT_EQ(d.GetDlgItem(N::KindCombo)->GetCurSel(), NotchKindIndex(NotchKindV));
    EXPECT_EQ(d.GetDlgItem(N::SizeCombo)->GetCount(), 2);
    EXPECT_EQ(d.GetDlgItemText(N::LengthEdit), FormatLength(0.5));
    // The grading mode decides which value field takes typing.
    d.SendCommand(N::ModeToNext);
    EXPECT_TRUE(DlgChecked(d, N::ModeToNext));
    EXPECT_TRUE(DlgEnabled(d, N::ToNextEdit));
    EXPECT_FALSE(DlgEnabled(d, N::ProportionEdit));
    d.SendCommand(N::ModeProportional);
    EXPECT_TRUE(DlgEnabled(d, N::ProportionEdit));
    EXPECT_FALSE(DlgEnabled(d, N::ToNextEdit));

    DlgType(d, N::LengthEdit, FormatLength(0.8));
    DlgSelect(d, N::KindCombo, NotchKindIndex(NotchKindI));
    d.SendCommand(platform::IDOK);
    EXPECT_TRUE(d.IsWindowVisible());  // Apply keeps the window
    EXPECT_DOUBLE_EQ(notch->Length, 0.8);
    EXPECT_EQ(notch->Kind, NotchKindI);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);

    d.SendCommand(platform::IDCANCEL);
    EXPECT_FALSE(d.IsWindowVisible());
    EXPECT_FALSE(NotchDialog()->Visible());
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
}

TEST_F(NotchWindowTest, WithoutASelectedNotchTheWindowHides)
{
    notch->Selected = 1;
    // The notch tool's pick opens the same window.
    NotchPlacementHooks().OpenNotchDialog();
    platform::Dialog& d = *NotchWindow()->Window();
    ASSERT_TRUE(d.IsWindowVisible());
    notch->Selected = 0;
    RefreshNotchWindow();
    EXPECT_FALSE(d.IsWindowVisible());
    ShowNotchWindow();
    EXPECT_FALSE(d.IsWindowVisible());
    // The program state reset takes the window with the dialog.
    ResetPatronaState();
    EXPECT_EQ(NotchWindow(), nullptr);
}

TEST_F(NotchWindowTest, TheMoveButtonServesANotchOnItsPointOnly)
{
    notch->Selected = 1;
    ShowNotchWindow();
    platform::Dialog& d = *NotchWindow()->Window();
    EXPECT_TRUE(DlgEnabled(d, N::AttributesButton));
    EXPECT_FALSE(DlgEnabled(d, N::MoveToAdjacent)) << "the notch lies inside its segment";

    // On its point: the button hands it to the segment before, and the window follows it.
    notch->FirstSetShape.PointDistance.SetAt(0, 0.0);
    notch->FirstSetShape.PointDistance.SetAt(1, 0.0);
    RefreshNotchWindow();
    ASSERT_TRUE(DlgEnabled(d, N::MoveToAdjacent));
    d.SendCommand(N::MoveToAdjacent);
    ASSERT_EQ(piece->GetPointAt(0)->GetNotches().GetCount(), 1);
    EXPECT_EQ(piece->GetPointAt(0)->GetNotches().GetAt(0), notch);
    EXPECT_DOUBLE_EQ(notch->FirstSetShape.PointDistance.GetAt(0), 10.0);
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(NotchDialog()->point, piece->GetPointAt(0));
}

}  // namespace
