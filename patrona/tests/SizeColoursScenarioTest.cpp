// Every size of an opened design in a colour of its own: on the board, in the curve bar's
// colour column and in the settings, after a start with a design, after File > Open of
// another one (whose sizes took over the slots of the first design's sizes) and after
// a save and a new start. Judged by the board's pixels, the bar's cells and velmora.ini.
#include <set>
#include <string>
#include <vector>

#include "patrona/dialogs/CurveBar.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/testing/GradedJacket.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

namespace {

class ProgramScenarioSizeColours : public ProgramScreenTest {
protected:
    static std::vector<uint32_t> SizeColours()
    {
        std::vector<uint32_t> colours;
        for (int i = 0; i < Design().SizeCount; ++i)
            colours.push_back(Design().SizeTable[i].colour);
        return colours;
    }
    // The colour column of the curve bar as its control shows it.
    static std::vector<uint32_t> BarColours()
    {
        std::vector<uint32_t> colours;
        const auto& backgrounds = ToolWindows().CurveBar->Grid().Control()->GridBackgrounds();
        for (size_t row = 1; row < backgrounds.size(); ++row)
            colours.push_back(backgrounds[row].size() > 1 ? backgrounds[row][1] : 0u);
        return colours;
    }
    static int PixelsOf(const platform::Bitmap& b, uint32_t colour)
    {
        const uint32_t rgb = ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
        int n = 0;
        for (uint32_t p : b.pixels)
            n += (p & 0xFFFFFFu) == rgb;
        return n;
    }
    // Pairwise different colours, none the board's background; each shows on the board
    // and in the curve bar.
    void ExpectSizesApart(const std::string& when)
    {
        SCOPED_TRACE(when);
        const std::vector<uint32_t> colours = SizeColours();
        ASSERT_GT(colours.size(), 1u);
        EXPECT_EQ(std::set<uint32_t>(colours.begin(), colours.end()).size(), colours.size());
        EXPECT_EQ(BarColours(), colours);
        ClickCell(0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        const platform::Bitmap board = GrabBoard();
        for (int i = 0; i < Design().SizeCount; ++i) {
            EXPECT_NE(colours[size_t(i)], CColorTable::GetColor(0)) << Design().SizeTable[i].GetName();
            EXPECT_GT(PixelsOf(board, colours[size_t(i)]), 20) << Design().SizeTable[i].GetName();
        }
    }
};

TEST_F(ProgramScenarioSizeColours, EverySizeKeepsAColourOfItsOwnThroughOpenAndSave)
{
    const std::string jacket = env.Path("jacket.dsn");
    ASSERT_TRUE(gradedjacket::Write(jacket));
    const std::string sample = SamplePath();
    // The jacket's first two sizes were given one blue by the user: they keep it.
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "36", "0 0 255 0");
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "38", "0 0 255 0");
    Start(jacket);
    ASSERT_EQ(Design().SizeCount, 4);
    EXPECT_EQ(Design().SizeTable[0].colour, platform::RGB(0, 0, 255));
    EXPECT_EQ(Design().SizeTable[1].colour, platform::RGB(0, 0, 255));
    for (int i = 2; i < 4; ++i)
        EXPECT_NE(Design().SizeTable[i].colour, platform::RGB(0, 0, 255)) << Design().SizeTable[i].GetName();
    EXPECT_NE(Design().SizeTable[2].colour, Design().SizeTable[3].colour);

    ASSERT_TRUE(Open(sample));
    ASSERT_EQ(Design().SizeCount, 3);
    ExpectSizesApart("after File > Open");
    const std::vector<uint32_t> opened = SizeColours();
    for (int i = 0; i < Design().SizeCount; ++i) {
        const std::string name = Design().SizeTable[i].GetName();
        uint32_t colour = 0;
        int style = -1;
        ReadSizeColor(colour, style, name);
        EXPECT_EQ(colour, opened[size_t(i)]) << name << " is kept in the settings";
    }

    const std::string saved = env.Path("saved.dsn");
    ASSERT_TRUE(SaveAs(saved));
    app->ExitInstance();
    app.reset();
    Pump();
    Start(saved);
    EXPECT_EQ(SizeColours(), opened) << "a new start shows the sizes as before";
    ExpectSizesApart("after a new start");
}

}  // namespace
