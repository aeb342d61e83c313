/*
 * Checks how LoadMarkerFonts turns "face,height,weight" texts from the settings into font records
 * and handles, and what it writes back. A test stores a text, loads, and then reads the same key
 * again or looks at MarkerFonts(). The load also takes a device context, whose selected font gives
 * the general font's default and the least height. For this reason the fixture selects a known
 * font before it loads.
 */
#include "laymor/output/MarkerFonts.h"

#include <gtest/gtest.h>

#include "laymor/marker/MarkerState.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"

using namespace laymor;

namespace {

// A key without an entry reads as an empty text, so a font the load failed to write back shows up
// as a mismatch.
std::string Stored(const char* key)
{
    return platform::GetProfileString(platform::kVelmoraIni, kMarkerSettingsSection, key, "");
}
void Store(const char* key, const char* value)
{
    platform::WriteProfileString(platform::kVelmoraIni, kMarkerSettingsSection, key, value);
}

class MarkerFontsTest : public laymortest::MarkerTest {
protected:
    // The main window's DC holds a 16-pixel font: the minimum height is 10.
    void Load(int reset)
    {
        platform::RecordingDC dc;
        platform::Font font;
        font.face = "Window Sans";
        font.height = 16;
        dc.SelectFont(font);
        LoadMarkerFonts(reset, dc);
    }
};

TEST_F(MarkerFontsTest, HeightsClampedAndWeightsRoundedAreWrittenBack)
{
    // Weights go down to a whole hundred: 650 becomes 600 and 99 becomes 0. The upper height limit
    // differs by font, 600 for the printer and 100 for the part window. A negative height is kept
    // when it is large enough, as -40 is, while -8 becomes a plain 10.
    struct Case {
        const char* key;
        const char* stored;
        const char* written;
    } cases[] = {
        {kPrinterFontKey, "Courier New,96,700", "Courier New,96,700"},
        {kPrinterFontKey, "Courier New,700,700", "Courier New,600,700"},
        {kMarkerFontKey, "Arial,-8,400", "Arial,10,400"},
        {kMarkerFontKey, "Arial,-40,650", "Arial,-40,600"},
        {kPartWindowFontKey, "Arial,12,99", "Arial,12,0"},
        {kPartWindowFontKey, "Arial,500,0", "Arial,100,0"},
        {kListBoxFontKey, "Courier New,3,0", "Courier New,3,0"},  // never clamped
        {kListBoxFontKey, "Courier New,900,0", "Courier New,900,0"},
        {kGeneralFontKey, "Tahoma", "Tahoma,10,0"},  // missing numbers read as 0
    };
    for (const Case& c : cases) {
        Store(c.key, c.stored);
        Load(0);
        EXPECT_EQ(Stored(c.key), c.written) << c.key << " " << c.stored;
    }
}

// With nothing stored, the general font copies the face and height of the window's font; the
// others have fixed defaults.
TEST_F(MarkerFontsTest, DefaultsAndRecords)
{
    Load(0);
    EXPECT_EQ(Stored(kGeneralFontKey), "Window Sans,16,0");
    EXPECT_EQ(Stored(kPartWindowFontKey), "Arial,12,0");
    EXPECT_EQ(Stored(kMarkerFontKey), "Arial,12,0");
    EXPECT_EQ(Stored(kPrinterFontKey), "Courier New,96,700");
    EXPECT_EQ(Stored(kListBoxFontKey), "Courier New,15,0");
    const MarkerFontState& fonts = MarkerFonts();
    // The base text height follows the marker font, as the change from 30 to 12 in the reset test
    // also shows.
    EXPECT_EQ(fonts.BaseTextHeight, 12);
    EXPECT_STREQ(fonts.MarkerFontSpec.faceName, "Arial");
    EXPECT_EQ(fonts.MarkerFontSpec.quality, 1);
    EXPECT_EQ(fonts.MarkerFontSpec.pitchAndFamily, 1);
    EXPECT_EQ(fonts.MarkerFontSpec.charSet, 1);
    EXPECT_EQ(fonts.ListBoxFontSpec.width, 6);
    EXPECT_EQ(fonts.GeneralFontSpec.width, 0);
    ASSERT_TRUE(fonts.PrinterFontHandle.has_value());
    EXPECT_EQ(fonts.PrinterFontHandle->face, "Courier New");
    EXPECT_EQ(fonts.PrinterFontHandle->weight, 700);
    EXPECT_EQ(fonts.PrinterFontHandle->height, 96);
}

TEST_F(MarkerFontsTest, ResetWritesTheDefaultsOverTheUsersChoice)
{
    Store(kMarkerFontKey, "Times,30,700");
    Store(kListBoxFontKey, "Times,30,700");
    // A plain load comes first to show that the stored choice was in force before the reset
    // replaced it.
    Load(0);
    EXPECT_EQ(MarkerFonts().BaseTextHeight, 30);
    Load(1);
    EXPECT_EQ(Stored(kMarkerFontKey), "Arial,12,0");
    EXPECT_EQ(Stored(kListBoxFontKey), "Courier New,15,0");
    EXPECT_EQ(MarkerFonts().BaseTextHeight, 12);
}

TEST_F(MarkerFontsTest, LongFaceNameIsCut)
{
    Store(kMarkerFontKey, "An Exceedingly Long Font Face Name Beyond Room,12,0");
    Load(0);
    // 31 characters remain, which fill 32 places with the terminator.
    EXPECT_EQ(std::string(MarkerFonts().MarkerFontSpec.faceName), "An Exceedingly Long Font Face N");
    // Deleting empties the handle, so code that draws afterwards has to load the fonts again.
    DeleteMarkerFonts();
    EXPECT_FALSE(MarkerFonts().MarkerFontHandle.has_value());
}

}  // namespace
