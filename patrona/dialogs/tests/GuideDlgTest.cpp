// The guide dialog: the kind and angle rules of OK, the starting texts, and its offset
// placing a guide dropped on a parallel one.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "patrona/canvas/Guides.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/dialogs/GuideDlg.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/ui.h"

namespace {

constexpr double Pi = std::numbers::pi;

class GuideDlgTest : public PatronaTest {};

// Runs the dialog without a window: the kind is chosen, the angle text set and OnOK called, then
// the guide itself is read back.
TEST_F(GuideDlgTest, AnglesNearTheAxesMakeStraightGuides)
{
    // index goes to ChooseKind and angle is the typed text; kind and radians are what the guide
    // must hold after OK.
    struct Case {
        int index;
        const char* angle;
        int kind;
        double radians;
    };
    // With kind 2 the typed degrees decide the result. 90 and 270 both give a vertical guide at Pi
    // / 2, while 0, 180 and 360 give a horizontal one at 0. Other angles are brought into one
    // turn: -30 becomes 330 degrees, 11 * Pi / 6, and 400 becomes 40. Unreadable text counts as 0.
    // Kinds 0 and 1 ignore the text, so "30" changes nothing there.
    for (const Case& c : {Case{2, "90", GuideVertical, Pi / 2}, Case{2, "270", GuideVertical, Pi / 2},
                          Case{2, "0", GuideHorizontal, 0}, Case{2, "180", GuideHorizontal, 0},
                          Case{2, "360", GuideHorizontal, 0}, Case{2, "30", GuideAngled, Pi / 6},
                          Case{2, "-30", GuideAngled, 11 * Pi / 6},
                          Case{2, "400", GuideAngled, 40 * Pi / 180}, Case{2, "x", GuideHorizontal, 0},
                          Case{0, "30", GuideHorizontal, 0}, Case{1, "30", GuideVertical, Pi / 2}}) {
        // The starting angle of 1.0 radian matches no expected value, so a row passes only if OnOK
        // has written to the guide.
        CBoardGuide g(GuideAngled, 1.0, 0, 0);
        CGuideDlg dlg(g);
        dlg.OnInitDialog();
        dlg.ChooseKind(c.index);
        dlg.angleText = c.angle;
        dlg.OnOK();
        EXPECT_EQ(g.kind, c.kind) << c.angle;
        EXPECT_NEAR(g.angle, c.radians, 1e-9) << c.angle;
    }
}

TEST_F(GuideDlgTest, OpeningShowsTheKindAndTheRoundedAngle)
{
    CBoardGuide angled(GuideAngled, 0.5236, 0, 0);  // 30.0004 degrees
    CGuideDlg dlg(angled);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.kindIndex, 2);
    EXPECT_TRUE(dlg.IsAngleEnabled());
    EXPECT_EQ(dlg.angleText, "30");
    EXPECT_EQ(dlg.focus, CGuideDlg::AngleEdit);
    CBoardGuide vertical(GuideVertical, Pi / 2, 0, 0);
    CGuideDlg second(vertical);
    second.OnInitDialog();
    EXPECT_EQ(second.kindIndex, 1);
    EXPECT_FALSE(second.IsAngleEnabled());
    second.offsetText = "-2.5";
    second.OnOK();
    EXPECT_DOUBLE_EQ(second.offset, -2.5);
    second.offsetText = "??";
    second.OnOK();
    EXPECT_DOUBLE_EQ(second.offset, 0.0);
}

TEST_F(GuideDlgTest, TheGuidesOpenItAndCancelLeavesTheGuide)
{
    InstallGuideDialog();
    CBoardGuide g(GuideHorizontal, 0, 3, 4);
    double offset = 0;
    EXPECT_FALSE(GuideHooks().EditGuide(g, offset));  // no window: cancelled
    // This callback plays the user. It has to call OnOK itself, after the text is set, because the
    // return value only reports that the dialog was accepted.
    GuideDlgHooks().RunDialog = [](CGuideDlg& dlg) {
        dlg.offsetText = "2";
        dlg.ChooseKind(1);
        dlg.OnOK();
        return true;
    };
    ASSERT_TRUE(GuideHooks().EditGuide(g, offset));
    EXPECT_DOUBLE_EQ(offset, 2.0);
    EXPECT_EQ(g.kind, GuideVertical);
    // Without OnOK the choices stay in the dialog, so the guide remains vertical from the run
    // before.
    GuideDlgHooks().RunDialog = [](CGuideDlg& dlg) {
        dlg.ChooseKind(2);
        dlg.angleText = "45";
        return false;
    };
    EXPECT_FALSE(GuideHooks().EditGuide(g, offset));
    EXPECT_EQ(g.kind, GuideVertical);
}

TEST_F(GuideDlgTest, TheWindowEnablesTheAngleOnlyForAnAngledGuide)
{
    CBoardGuide g(GuideHorizontal, 0, 3, 4);
    CGuideDlg dlg(g);
    dlg.OnInitDialog();
    // The handler is queued first because RunGuideDialogWindow runs it while the window is open.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CGuideDlg::KindHorizontal), platform::BST_CHECKED);
        EXPECT_FALSE(d.GetDlgItem(CGuideDlg::AngleEdit)->IsWindowEnabled());
        d.SendCommand(CGuideDlg::KindAngled);
        EXPECT_TRUE(d.GetDlgItem(CGuideDlg::AngleEdit)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(CGuideDlg::KindHorizontal), platform::BST_UNCHECKED);
        d.SetDlgItemText(CGuideDlg::AngleEdit, "60");
        d.SetDlgItemText(CGuideDlg::OffsetEdit, "1.5");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(RunGuideDialogWindow(dlg));
    EXPECT_EQ(g.kind, GuideAngled);
    EXPECT_NEAR(g.angle, Pi / 3, 1e-9);
    EXPECT_DOUBLE_EQ(dlg.offset, 1.5);
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(RunGuideDialogWindow(dlg));
}

}  // namespace
