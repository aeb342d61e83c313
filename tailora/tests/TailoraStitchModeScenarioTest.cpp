// The stitch bar shown switches every view into stitch mode (the stitches drawn, the
// dimensions and construction lines not) and hidden puts back the drawing as it was; a
// window opened while it shows starts in stitch mode.
#include <gtest/gtest.h>

#include "renderix/devices/WorldDC.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using tailoratest::TailoraProgramTest;

using StitchModeScenarioTest = TailoraProgramTest;

TEST_F(StitchModeScenarioTest, TheStitchBarSwitchesTheViewsIntoStitchModeAndBack)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"View", "Construction Lines"}));  // the user's own choice, kept
    const unsigned long bits = ActiveView()->WorldDC().GetDrawBits();
    const platform::Bitmap before = GrabView();
    EXPECT_FALSE(main->QueryCommand(32845).checked);
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    EXPECT_TRUE(main->QueryCommand(32845).checked);
    const unsigned long stitched = ActiveView()->WorldDC().GetDrawBits();
    EXPECT_EQ(stitched & kDrawStitches, kDrawStitches);
    EXPECT_EQ(stitched & (kDrawDimensions | kDrawDimensionLabels | kDrawLines), 0u);
    EXPECT_GT(ChangedPixels(GrabView(), before), 0);
    const std::string file = CopyOfSource("samples/styles/skirt.cus", "second.cus");
    ASSERT_TRUE(OpenThroughMenu(file));
    EXPECT_TRUE(ActiveView()->InStitchMode());
    ASSERT_TRUE(Choose({"View", "Bars", "Stitch Bar"}));
    EXPECT_FALSE(ActiveView()->InStitchMode());
    main->ActivateChild(main->Children()[0].get());
    Pump();
    EXPECT_EQ(ActiveView()->WorldDC().GetDrawBits(), bits & ~kDrawStitches);
    EXPECT_EQ(ChangedPixels(GrabView(), before), 0);
}

}  // namespace
