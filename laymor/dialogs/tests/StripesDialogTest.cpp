// The stripe definition: offsets to the stripes, distances and components back and forth,
// the STRIPES dialog (its validity rule, OK and Cancel, the "Pattern" setting) and the
// FABRIC dialog's choice of where the fabric shows.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/StripesDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/placement/StripeDefinition.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

class StripesTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        laymortest::SetSheet(300, 150);
    }
    int Run(platform::Dialog& dialog, std::function<void(platform::Dialog&)> drive)
    {
        platform::headless::PushDialogHandler(std::move(drive));
        platform::ResourceScope scope(LoadLaymorRes());
        return dialog.DoModal();
    }
};

TEST_F(StripesTest, AnOffsetIsTheNearerWayToTheStripe)
{
    EXPECT_NEAR(StripeOffset(10.2, 5, false), 0.2, 1e-12);
    EXPECT_NEAR(StripeOffset(13.9, 5, false), -1.1, 1e-12);
    EXPECT_EQ(StripeOffset(4.9995, 5, false), 0.0);
    EXPECT_NEAR(StripeOffset(1, 5, true), -1, 1e-12) << "the other side counts from the far stripe";
}

TEST_F(StripesTest, ComponentsAndDistancesDescribeTheSameStripes)
{
    StripeValues s{2, 0, 0, 1, 0, 0};
    const StripeComponents k = StripeComponentsOf(s);
    EXPECT_DOUBLE_EQ(StripeDistanceF(s), 2);
    EXPECT_DOUBLE_EQ(k.a, 2);
    EXPECT_DOUBLE_EQ(k.b, 0);
    ASSERT_TRUE(StripesFromComponents({2, 0, -1, 1}, s));
    EXPECT_NEAR(s.angleFromVertical, 45 * kDeg, 1e-12);
    EXPECT_NEAR(StripeDistanceE(s), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(s.yStep, 1, 1e-12);
    EXPECT_FALSE(StripesFromDistances(2, 1, 90 * kDeg, 0, s)) << "vertical stripes lying flat";
}

TEST_F(StripesTest, ARightAngleFromVerticalDisablesOkAndCancelKeepsTheDefinition)
{
    Marker().Stripes = StripeValues{4, 1, 0, 6, 2, 0};
    CStripesDlg dialog(nullptr);
    const int result = Run(dialog, [](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IdcStripeF), "4");
        EXPECT_EQ(d.GetDlgItemText(IdcStripeAngleV), "0.00");
        d.SetDlgItemText(IdcStripeAngleV, "90");
        d.SendCommand(IdcStripeAngleV, platform::EN_CHANGE);
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled());
        d.SetDlgItemText(IdcStripeF, "8");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(result, platform::IDCANCEL);
    EXPECT_DOUBLE_EQ(Marker().Stripes.xStep, 4);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Laymor", "Pattern", ""),
              "4.0000 6.0000 1.0000 2.0000 0.0000 0.0000")
        << "the opening writes the definition it found";
}

TEST_F(StripesTest, OkTakesTheDistancesAnglesAndStarts)
{
    Marker().Stripes = StripeValues{4, 1, 0, 6, 2, 0};
    CStripesDlg dialog(nullptr);
    const int result = Run(dialog, [](platform::Dialog& d) {
        d.SetDlgItemText(IdcStripeC, "-3");
        d.SendCommand(IdcStripeC, platform::EN_CHANGE);
        EXPECT_EQ(d.GetDlgItemText(IdcStripeAngleV), "26.57") << "atan(3/6)";
        d.SetDlgItemText(IdcStripeXStart, "1.5");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(result, platform::IDOK);
    const StripeValues& s = Marker().Stripes;
    EXPECT_NEAR(s.angleFromVertical, std::atan(0.5), 1e-3);
    EXPECT_NEAR(s.xStart, 1.5, 1e-9);
    EXPECT_NEAR(StripeDistanceF(s), 4, 1e-3);
    EXPECT_EQ(Marker().MarkerModified, 1);
}

TEST_F(StripesTest, FabricMatchingIsOfferedOnlyOnUprightStripes)
{
    Marker().Stripes = StripeValues{4, 1, 10 * kDeg, 6, 2, 0};
    MarkerPaint().FabricViewMode = FabricViewMatched;
    CFabricDlg dialog(nullptr);
    Run(dialog, [](platform::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IdcFabricAllPieces), platform::BST_CHECKED) << "tilted stripes";
        EXPECT_FALSE(d.GetDlgItem(IdcFabricMatching)->IsWindowEnabled());
        d.CheckDlgButton(IdcFabricAllPieces, platform::BST_UNCHECKED);
        d.CheckDlgButton(IdcFabricBackground, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(MarkerPaint().FabricViewMode, FabricViewBackground);
}

}  // namespace
