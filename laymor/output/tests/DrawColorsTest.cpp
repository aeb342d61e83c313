/*
 * Checks where a drawing colour comes from: a profile entry under kVelmoraIni if it parses,
 * otherwise a computed table entry or a built-in default. Bundle colours are looked up in the
 * profile when asked for, so the tests write an entry and query it at once. For named and size
 * colours they write the entry and then call LoadColorSettings before querying. Flags in
 * MarkerDisplayFlags then decide whether a placed piece shows its size colour or its bundle
 * colour. The tests share the state behind Marker(), so a value set early in a test still holds
 * further down.
 */
#include "laymor/output/DrawColors.h"

#include <gtest/gtest.h>

#include "laymor/marker/Bundles.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"

using namespace laymor;
using laymortest::AddStyle;
using laymortest::MakePiece;
using laymortest::PlacePiece;
using platform::RGB;

namespace {

class DrawColorsTest : public laymortest::MarkerTest {
protected:
    // A piece of size index `size` of a style whose sizes are named S0, S1, ...
    PieceRecord* SizedPiece(int size)
    {
        // Style 0 is added on the first call of a test; later calls find it and just make another
        // piece of it.
        if (Marker().Styles.count == 0) {
            AddStyle("Shirt", 3);
            for (int i = 0; i < 3; ++i)
                SetField(Marker().Styles.styles[0].sizes[i].name, "S" + std::to_string(i));
        }
        PieceRecord* piece = MakePiece(laymortest::Rect(0, 0, 10, 10));
        piece->styleIndex = 0;
        piece->sizeIndex = size;
        return piece;
    }
};

// The digits are those of the entry number plus one, red being the lowest, with 0, 1 and 2
// standing for 0, 128 and 255. Entry 24 gives 25 = 1 + 2*3 + 2*9, hence RGB(128, 255, 255).
TEST(DefaultBundleColors, TableEntriesAreBaseThreeDigits)
{
    struct Case {
        int entry;
        platform::Color color;
    } cases[] = {{0, RGB(128, 0, 0)},
                 {1, RGB(255, 0, 0)},
                 {2, RGB(0, 128, 0)},
                 {12, RGB(128, 128, 128)},
                 {24, RGB(128, 255, 255)}};
    for (const Case& c : cases)
        EXPECT_EQ(DefaultBundleColorEntry(c.entry), c.color) << c.entry;
    // Black would need the number 0 and white 26, so entries 0 to 24 reach neither.
    for (int i = 0; i < kDefaultBundleColorCount; ++i) {
        EXPECT_NE(DefaultBundleColorEntry(i), RGB(0, 0, 0));
        EXPECT_NE(DefaultBundleColorEntry(i), RGB(255, 255, 255));
    }
}

// The entry is (bundle * 601 + size + 1) modulo 25, with a negative remainder raised by 25. For
// bundle -7 and size 5 that is -4201, which leaves -1 and so entry 24.
TEST(DefaultBundleColors, BundleAndSizePickAnEntry)
{
    struct Case {
        int bundle, size;
        platform::Color color;
    } cases[] = {
        {0, 0, RGB(255, 0, 0)},   // entry 1
        {1, 0, RGB(0, 128, 0)},   // 602 % 25 = 2
        {0, -1, RGB(128, 0, 0)},  // no size: entry 0
        // A bundle not yet computed (-1) still lands in the table: (-601 + 1) leaves 0.
        {-1, 0, RGB(128, 0, 0)},
        {-1, -1, DefaultBundleColorEntry(24)},  // -601 leaves -1, that is 24
        {-7, 5, DefaultBundleColorEntry(((-7 * 601 + 6) % 25 + 25) % 25)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDefaultBundleColor(c.bundle, c.size), c.color) << c.bundle << "/" << c.size;
}

// The bundle index counts from 0 but its key from 1, so index 0 is stored under "1".
TEST_F(DrawColorsTest, BundleSettingsSectionAndKeys)
{
    char section[64];
    EXPECT_STREQ(MakeBundleSectionName(section, "XL 2"), "Bundle_XL 2");
    EXPECT_EQ(WriteBundleSetting(0, "M", RGB(10, 20, 30), "Blue"), 1);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Bundle_M", "1"), "10 20 30 Blue");
    char buffer[80];
    // The result is the length of the text read, 13 characters here, and 0 for a bundle without an
    // entry.
    EXPECT_EQ(ReadBundleSetting(buffer, 0, "M"), 13);
    EXPECT_STREQ(buffer, "10 20 30 Blue");
    EXPECT_EQ(ReadBundleSetting(buffer, 1, "M"), 0);
    EXPECT_STREQ(buffer, "");
    // A null name removes the entry instead of storing a colour.
    EXPECT_EQ(WriteBundleSetting(0, "M", 0, nullptr), 1);
    EXPECT_EQ(ReadBundleSetting(buffer, 0, "M"), 0);
}

TEST_F(DrawColorsTest, ItemBundleColourFromSettingsOrDefault)
{
    Marker().FabricLayers = 4;
    PieceRecord* piece = SizedPiece(1);
    const int item = PlacePiece(piece, 0, 0);
    // Bundle number 8 in plies is bundle index 2: key "3".
    ItemAt(item)->bundle = 8;
    // Bundle 2 and size 1 give 2 * 601 + 2 = 1204, which leaves entry 4: RGB(255, 128, 0).
    EXPECT_EQ(GetItemBundleColor(piece, item), GetDefaultBundleColor(2, 1));
    platform::WriteProfileString(platform::kVelmoraIni, "Bundle_S1", "3", "1 2 3");
    EXPECT_EQ(GetItemBundleColor(piece, item), RGB(1, 2, 3));
    // Three numbers colour the bundle but name nothing.
    EXPECT_EQ(GetBundleLabelName(piece, 2), "");
    platform::WriteProfileString(platform::kVelmoraIni, "Bundle_S1", "9", "1 2 3 Red");
    EXPECT_EQ(GetBundleLabelName(piece, 8), "Red");
    // A malformed entry falls back to the table.
    platform::WriteProfileString(platform::kVelmoraIni, "Bundle_S1", "3", "1 x");
    EXPECT_EQ(GetItemBundleColor(piece, item), GetDefaultBundleColor(2, 1));
    // The -1 of a bundle not yet computed takes a table colour.
    Marker().FabricLayers = 1;
    // With one layer the index stays -1: -601 + 2 = -599 leaves -24, raised to entry 1.
    ItemAt(item)->bundle = -1;
    EXPECT_EQ(GetItemBundleColor(piece, item), GetDefaultBundleColor(-1, 1));
}

TEST_F(DrawColorsTest, PieceColourRule)
{
    LoadColorSettings();
    PieceRecord* loose = MakePiece(laymortest::Rect(0, 0, 5, 5));
    const int looseItem = PlacePiece(loose, 0, 0);
    PieceRecord* sized = SizedPiece(0);
    const int sizedItem = PlacePiece(sized, 20, 0);
    // The first three numbers make the colour; the fourth does not alter it.
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "S0", "9 8 7 1");
    LoadColorSettings();

    // Without the bundle flag the size colour is used. With it the sized piece changes to its
    // bundle colour, while the piece without a size keeps the same colour in both modes.
    Marker().MarkerDisplayFlags = 0;
    EXPECT_EQ(GetPlacedPieceColor(looseItem), RGB(0, 127, 0));
    EXPECT_EQ(GetPlacedPieceColor(sizedItem), RGB(9, 8, 7));
    Marker().MarkerDisplayFlags = static_cast<std::int32_t>(kShowBundleColors);
    EXPECT_EQ(GetPlacedPieceColor(looseItem), RGB(0, 127, 0));
    EXPECT_EQ(GetPlacedPieceColor(sizedItem), GetItemBundleColor(sized, sizedItem));
}

TEST_F(DrawColorsTest, NamedColoursLoadAndKeepDefaultsOnBadValues)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Colors", "Selected Pieces", "1 2 3");
    // Two numbers are no colour, so the default background must survive the load.
    platform::WriteProfileString(platform::kVelmoraIni, "Colors", "Marker Background", "12 13");
    LoadColorSettings();
    EXPECT_EQ(GetDrawColor(ColorSelectedPieces), RGB(1, 2, 3));
    EXPECT_EQ(GetDrawColor(ColorMarkerBackground), RGB(192, 255, 192));
    EXPECT_EQ(GetDrawColor(ColorBlockFuse), RGB(255, 255, 255));
    EXPECT_STREQ(DrawColorKey(ColorMarkerBorders), "Marker borders");
    EXPECT_STREQ(DrawColorKey(ColorBlockFuse), "Block Fuse");
    EXPECT_EQ(GetSizeColor("unknown"), GetDrawColor(ColorPiecesDefault));
}

}  // namespace
