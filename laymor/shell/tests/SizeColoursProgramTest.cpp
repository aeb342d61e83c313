// The sizes of a style loaded with File > Open Style files each in a colour of their own,
// kept in velmora.ini's "ColorsSizes" and drawn so on the board; a size the settings
// already know keeps its colour, and the new ones keep clear of it.
#include <set>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/DrawColors.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"

namespace {

class SizeColoursProgramTest : public laymortest::LaymorProgramTest {
protected:
    static int PixelsOf(const platform::Bitmap& b, platform::Color c)
    {
        const uint32_t rgb = (uint32_t(platform::GetRValue(c)) << 16) |
                             (uint32_t(platform::GetGValue(c)) << 8) | platform::GetBValue(c);
        int n = 0;
        for (uint32_t p : b.pixels)
            n += (p & 0xFFFFFFu) == rgb;
        return n;
    }
};

TEST_F(SizeColoursProgramTest, EverySizeOfALoadedStyleHasAColourOfItsOwn)
{
    // M was given a blue before; S and L are new to the settings.
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "M", "0 0 255");
    Start();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "shirt.DSN");
    ASSERT_TRUE(OpenStyleFile(design));
    std::set<std::string> sizes;
    const laymor::MarkerState& m = laymor::Marker();
    for (int i = 0; i < m.Pieces.count; ++i)
        sizes.insert(laymor::GetPieceSizeName(m.Pieces.handles[static_cast<size_t>(i)]));
    ASSERT_EQ(sizes, (std::set<std::string>{"S", "M", "L"}));

    // What the board draws the pieces of each size in: the loaded colours.
    std::set<platform::Color> colours;
    for (const std::string& size : sizes) {
        const platform::Color c = laymor::GetSizeColor(size.c_str());
        colours.insert(c);
        EXPECT_NE(c, laymor::GetDrawColor(laymor::ColorPiecesDefault)) << size;
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "ColorsSizes", size),
                  laymor::FormatColorValue(c))
            << size << " is kept for the next run";
    }
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_EQ(laymor::GetSizeColor("M"), platform::RGB(0, 0, 255));
    // The pieces still to place show filled in their size's colour.
    const platform::Bitmap shown = Grab();
    for (const std::string& size : sizes)
        EXPECT_GT(PixelsOf(shown, laymor::GetSizeColor(size.c_str())), 500) << size;
    Shot("style-sizes");
}

}  // namespace
