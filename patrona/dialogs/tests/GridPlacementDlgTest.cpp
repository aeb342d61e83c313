// The grid placement dialog: offsets shown from the piece's residues, a kept offset that
// snaps the piece on OK, and its command as one undo step (none when cancelled).
#include <gtest/gtest.h>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GridPlacementDlg.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/testing/BoxPiece.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/ui.h"

namespace {

class GridPlacementDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        *GetGridSettings() = {1.0, 0.0, 0.3, 0.7, GridXOn};
        m_piece = AddBoxPiece(3.8, 0.3, 5, 2);
    }
    Celement* m_piece = nullptr;
};

TEST_F(GridPlacementDlgTest, AKeptOffsetSnapsThePiece)
{
    CGridPlacementDlg dlg(*m_piece);
    EXPECT_EQ(GetGridSettings()->yAngle, 0.0);  // the family that is off loses its angle
    GetGridSettings()->xAngle = 0.0;
    CGridPlacementDlg straight(*m_piece);
    straight.Fill();
    EXPECT_NEAR(straight.startU, 0.8, 1e-9);
    EXPECT_EQ(straight.Text(CGridPlacementDlg::OffsetU), "0.8");
    EXPECT_EQ(straight.IsEnabled(CGridPlacementDlg::KeepV), 0);
    EXPECT_EQ(straight.IsEnabled(CGridPlacementDlg::OffsetU), 0);
    straight.SetCheck(CGridPlacementDlg::KeepU, 1);
    EXPECT_EQ(straight.IsEnabled(CGridPlacementDlg::OffsetU), 1);
    straight.SetText(CGridPlacementDlg::OffsetU, "0.2");
    straight.OnOK();
    EXPECT_NEAR(m_piece->GetPointAt(0)->GetX(), 4.2, 1e-9);
    EXPECT_EQ(m_piece->GetPlacement().flags, 1);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(GridPlacementDlgTest, TheCommandIsOneUndoStep)
{
    EXPECT_EQ(IsGridPlacementEnabled(), 1);
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(CGridPlacementDlg::OffsetU)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CGridPlacementDlg::KeepV)->IsWindowEnabled());
        d.CheckDlgButton(CGridPlacementDlg::KeepU, platform::BST_CHECKED);
        d.SendCommand(CGridPlacementDlg::KeepU);
        EXPECT_TRUE(d.GetDlgItem(CGridPlacementDlg::OffsetU)->IsWindowEnabled());
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(RunGridPlacementCommand(), 0);  // cancelled: nothing changes
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
    EXPECT_EQ(m_piece->GetPlacement().flags, 0);
    GridPlacementDlgHooks().RunDialog = [](CGridPlacementDlg& dlg) {
        dlg.SetCheck(CGridPlacementDlg::KeepU, 1);
        dlg.SetText(CGridPlacementDlg::OffsetU, "0.5");
        dlg.OnOK();
        return true;
    };
    EXPECT_EQ(RunGridPlacementCommand(), 1);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
    const Cpoint_type r = GridResidue(Cpoint_type(m_piece->GetPointAt(0)->GetX(), m_piece->GetPointAt(0)->GetY()));
    EXPECT_NEAR(r.x, 0.5, 1e-9);
}

}  // namespace
