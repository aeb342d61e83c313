// The walking settings dialog: the ratio as a fraction ties the two distances, the step
// falls back below the smallest step, OK stores the settings and walks.
#include <gtest/gtest.h>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/WalkSettingsDlg.h"
#include "patrona/edittools/Walking.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace {

// SetUp leaves the walk state with two partners, each given by the first point of its box. A test
// that wants the distances off has to undo that itself.
class WalkSettingsDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Celement* partner = AddBoxPiece(10, 10, 40, 40);
        Celement* walking = AddBoxPiece(45, 10, 55, 20);
        SetWalkPartners(1, walking->GetPointAt(0), nullptr, 0, partner->GetPointAt(0), nullptr);
    }
};

TEST_F(WalkSettingsDlgTest, TheRatioTiesTheDistancesAndOkWalks)
{
    CWalkSettingsDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.IsEnabled(CWalkSettingsDlg::WalkingDistance), 1);
    dlg.SetText(CWalkSettingsDlg::RatioNumerator, "21");
    dlg.SetText(CWalkSettingsDlg::RatioDenominator, "20");
    dlg.SetText(CWalkSettingsDlg::PartnerDistance, "10");
    // The ratio is 21 / 20 = 1.05, so a partner distance of 10 gives 10.5. The tie also runs the
    // other way: typing 21 as the walking distance gives 21 / 1.05 = 20.
    EXPECT_NEAR(dlg.walkingDistance, 10.5, 1e-9);
    EXPECT_EQ(dlg.Text(CWalkSettingsDlg::WalkingDistance), "10.5");
    dlg.SetText(CWalkSettingsDlg::WalkingDistance, "21");
    EXPECT_NEAR(dlg.partnerDistance, 20.0, 1e-9);
    dlg.SetText(CWalkSettingsDlg::Step, "0.1");  // below 4 tolerances: the default step
    dlg.OnOK();
    EXPECT_NEAR(WalkState().ratio, 1.05, 1e-12);
    EXPECT_EQ(WalkState().stepCoef, 16.0);
    EXPECT_NEAR(WalkState().partnerDistance, 20.0, 1e-9);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
    // The profile holds another form of the ratio than WalkState: 1.05 is expected as 5.000000,
    // which is (1.05 - 1) * 100.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "WalkingRatio", "", 32),
              "5.000000");
}

TEST_F(WalkSettingsDlgTest, WithoutPartnersTheDistancesAreOff)
{
    // Cleared before OnInitDialog, because the distances are expected to be off as soon as the
    // dialog opens.
    WalkState().walkingPiece = -1;
    CWalkSettingsDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.IsEnabled(CWalkSettingsDlg::PartnerDistance), 0);
    dlg.SetText(CWalkSettingsDlg::PartnerDistance, "10");
    EXPECT_EQ(dlg.walkingDistance, 0.0);
    dlg.SetText(CWalkSettingsDlg::Step, "0.5");
    dlg.SetText(CWalkSettingsDlg::RatioNumerator, "x");
    dlg.OnOK();
    // The numerator x is no number, so the ratio is expected to be 1.
    EXPECT_EQ(WalkState().ratio, 1.0);
    // A step of 0.5 giving 15 fits a tolerance of 1/30. At that tolerance the 0.1 of the test
    // above is 3 tolerances, which is under the limit of 4.
    EXPECT_NEAR(WalkState().stepCoef, 15.0, 1e-9);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
}

TEST_F(WalkSettingsDlgTest, TheWindowTiesTheDistancesAndStoresOnOk)
{
    // Pushed before RunWalkCommand, since the dialog runs inside that call and the handler plays
    // the user in it. It sends EN_CHANGE itself after setting a text, so that the dialog works out
    // the other distance: 3 * 2 / 1 = 6.
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        using D = CWalkSettingsDlg;
        EXPECT_EQ(d.IsDlgButtonChecked(D::Same), platform::BST_CHECKED);
        EXPECT_TRUE(d.GetDlgItem(D::PartnerDistance)->IsWindowEnabled());
        d.SetDlgItemText(D::RatioNumerator, "2");
        d.SendCommand(D::RatioNumerator, platform::EN_CHANGE);
        d.SetDlgItemText(D::PartnerDistance, "3");
        d.SendCommand(D::PartnerDistance, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(D::WalkingDistance), "6");
        d.SendCommand(D::Opposite);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(RunWalkCommand(246));
    EXPECT_EQ(WalkState().ratio, 2.0);
    EXPECT_EQ(WalkState().sameDirection, 0);
    EXPECT_NEAR(WalkState().walkingDistance, 6.0, 1e-9);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
}

}  // namespace
