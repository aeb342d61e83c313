// The colour keys of the loaded styles and the colours new keys are given.
#include "laymor/output/ColorKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/DrawColors.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"

namespace {

class ColorKeysTest : public laymortest::MarkerTest {};

// Many sizes new to the settings at once: each a palette colour no other has.
TEST_F(ColorKeysTest, NewKeysTakeColoursNoOtherKeyHas)
{
    laymor::MarkerState& m = laymor::Marker();
    m.Styles.count = 1;
    laymor::StyleEntry& style = m.Styles.styles[0];
    style.sizeCount = 60;
    for (int z = 0; z < style.sizeCount; ++z)
        laymor::SetField(style.sizes[z].name, ("Z" + std::to_string(z)).c_str());
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "Z59", "0 0 255");
    const std::vector<laymor::ColorKey> keys = laymor::BuildColorKeyList(false);
    ASSERT_EQ(keys.size(), 60u);
    std::set<platform::Color> colours;
    for (const laymor::ColorKey& k : keys)
        colours.insert(k.color);
    EXPECT_EQ(colours.size(), 60u);
    EXPECT_EQ(keys[59].color, platform::RGB(0, 0, 255));
}

// A piece in the marker's own colour could not be seen on it: no new key is given it, nor
// the board's, nor one so dark that the piece's black outline and texts vanish in it (black
// among them), even with every other colour taken.
TEST_F(ColorKeysTest, NoNewKeyTakesTheMarkersOrTheBoardsColour)
{
    const platform::Color marker = laymor::GetDrawColor(laymor::ColorMarkerBackground);
    const platform::Color window = platform::GetSysColor(platform::COLOR_WINDOW);
    ASSERT_TRUE(laymor::TooDarkForInk(platform::RGB(0, 0, 0)));
    ASSERT_TRUE(laymor::TooDarkForInk(platform::RGB(64, 64, 64)));
    ASSERT_FALSE(laymor::TooDarkForInk(platform::RGB(128, 0, 0)));
    std::vector<platform::Color> allButTheTwo;
    for (platform::Color c : laymor::ColorPalette())
        if (c != marker && c != window && !laymor::TooDarkForInk(c))
            allButTheTwo.push_back(c);
    for (const std::vector<platform::Color>& taken : {std::vector<platform::Color>{}, allButTheTwo})
        for (int run = 0; run < 50; ++run) {
            const platform::Color c = laymor::RandomPaletteColor(taken);
            ASSERT_NE(c, marker) << run;
            ASSERT_NE(c, window) << run;
            ASSERT_FALSE(laymor::TooDarkForInk(c)) << run;
        }
}

}  // namespace
