// The colour keys of the loaded styles and the colours new keys are given.
#include "laymor/output/ColorKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A piece in the colour it lies on could not be seen: no new key is given the marker's
// colour, the board's, nor that of the band of pieces still to place; nor one so dark that
// the piece's black outline and texts vanish in it (black among them); nor one the board
// says something of pieces with. Each is refused even where it is the last colour free.
TEST_F(ColorKeysTest, NoNewKeyTakesAColourPiecesLieOnOrAreMarkedIn)
{
    ASSERT_TRUE(laymor::TooDarkForInk(platform::RGB(0, 0, 0)));
    ASSERT_TRUE(laymor::TooDarkForInk(platform::RGB(64, 64, 64)));
    ASSERT_FALSE(laymor::TooDarkForInk(platform::RGB(128, 0, 0)));
    const std::vector<platform::Color> barred = {
        platform::GetSysColor(platform::COLOR_WINDOW),
        laymor::GetDrawColor(laymor::ColorMarkerBackground),
        laymor::GetDrawColor(laymor::ColorSpreadBackground),
        laymor::GetDrawColor(laymor::ColorIntersectedPieces),
        laymor::GetDrawColor(laymor::ColorSelectedPieces),
        laymor::GetDrawColor(laymor::ColorStopPieces),
        platform::RGB(0, 0, 0),
        platform::RGB(64, 64, 64),
    };
    for (platform::Color left : barred) {
        std::vector<platform::Color> taken;
        for (platform::Color c : laymor::ColorPalette())
            if (c != left)
                taken.push_back(c);
        for (int run = 0; run < 20; ++run) {
            const platform::Color c = laymor::RandomPaletteColor(taken);
            ASSERT_EQ(std::count(barred.begin(), barred.end(), c), 0) << std::hex << left << " run " << run;
        }
    }
}

}  // namespace
