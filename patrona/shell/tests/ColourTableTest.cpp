// The program's colour table in Quorra.ini, colours per size, the colour mode, the
// palette and the pen a piece is drawn with.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "patrona/designfile/DesignState.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/ColourTable.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/profile.h"

namespace {

// Checks the colour settings by writing profile text, calling the loaders and comparing both the
// values in memory and the text written back. Colours are packed with red in the low byte, then
// green, then blue, so Rgb(1, 2, 3) is 0x030201. Profile text has to be in place before the load,
// reset or piece creation that reads it. The last test then follows which of these colours a piece
// is drawn with as pieces, sizes and the colour mode change.
constexpr uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

class ColourTableTest : public PatronaTest {
protected:
    // Reads the stored text, not the size record, so a test can tell that a colour was also
    // written back.
    static std::string SizeValue(const std::string& name)
    {
        return platform::GetProfileString(platform::kVelmoraIni, "ColorsSizes", name);
    }
    // A piece whose name gives it the colour (through its "ColorsSizes" value).
    static Celement* AddPiece(uint32_t colour, bool onBoard = true)
    {
        // The name is built from the packed number: Rgb(2, 2, 2) is 131586, so the piece is
        // "P131586". Equal colours therefore share one name and one profile entry.
        const std::string name = "P" + std::to_string(colour);
        // Written before the piece is built, since the piece gets its colour through its name. The
        // shifts unpack red, green and blue in that order, and the style is 1, which tells a
        // piece's own pen from one of style 0.
        platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", name,
                                     std::to_string(colour & 0xFF) + " " +
                                         std::to_string((colour >> 8) & 0xFF) + " " +
                                         std::to_string((colour >> 16) & 0xFF) + " 1");
        return PieceBuilder({{0, 0}, {0, 10}, {10, 0}}).Name(name).OnBoard(onBoard).Add();
    }
};

TEST_F(ColourTableTest, TableReadsAndWritesQuorraIni)
{
    EXPECT_EQ(CColorTable::GetCount(), 16);
    EXPECT_EQ(CColorTable::GetColor(0), Rgb(255, 255, 255));
    EXPECT_EQ(CColorTable::GetColor(14), Rgb(192, 64, 0));
    EXPECT_STREQ(CColorTable::GetKey(6), "Digitazer Menu Color");
    EXPECT_EQ(CColorTable::GetName(15), "Rulers Color");  // no string: the key
    // Three numbers are a full colour with style 0; a fourth number, as in the next entry, is the
    // style.
    platform::WriteProfileString(QuorraIni, "Colors", "Grids Color", "1 2 3");
    platform::WriteProfileString(QuorraIni, "Colors", "Rulers Color", "4 5 6 2");
    platform::WriteProfileString(QuorraIni, "Colors", "Highlight Color", "7 8");
    CColorTable::Load();
    EXPECT_EQ(CColorTable::GetColor(4), Rgb(1, 2, 3));
    EXPECT_EQ(CColorTable::GetStyle(4), 0);
    EXPECT_EQ(CColorTable::GetColor(15), Rgb(4, 5, 6));
    EXPECT_EQ(CColorTable::GetStyle(15), 2);
    EXPECT_EQ(CColorTable::GetColor(2), Rgb(255, 0, 0));  // unreadable: unchanged
    // Save is expected to write the whole table: this changed entry and also entry 0, which the
    // test never set.
    CColorTable::SetColor(1, Rgb(9, 8, 7), 3);
    CColorTable::Save();
    EXPECT_EQ(platform::GetProfileString(QuorraIni, "Colors", "Quorra"), "9 8 7 3");
    EXPECT_EQ(platform::GetProfileString(QuorraIni, "Colors", "Board background"), "255 255 255 0");
}

TEST_F(ColourTableTest, OtherEditionTakesItsDefaultsWhereVelmoraIniHasNone)
{
    // Set before the first colour is asked for. No Load or Save follows, so asking for a colour
    // must be enough to put the edition's default into Quorra.ini.
    MariloEdition() = 1;
    // This text is not copied into the table: entry 2 still reads 255 0 0 below, while entry 0,
    // which has no key here, takes 0 0 128.
    platform::WriteProfileString(platform::kVelmoraIni, "Colors", "Highlight Color", "1 1 1");
    EXPECT_EQ(CColorTable::GetColor(0), Rgb(0, 0, 128));
    EXPECT_EQ(platform::GetProfileString(QuorraIni, "Colors", "Board background"), "0 0 128 0");
    EXPECT_EQ(CColorTable::GetColor(2), Rgb(255, 0, 0));
}

TEST_F(ColourTableTest, PaletteIsTheColourCubeThenTheWindowColour)
{
    // Five steps per channel give 5 * 5 * 5 = 125 colours, and the five slots left over share one
    // colour. Blue moves fastest, then red, then green: index 24 is 4 * 5 + 4, full red and full
    // blue without green.
    uint32_t palette[130];
    FillDefaultPalette(palette, 130);
    EXPECT_EQ(palette[0], Rgb(0, 0, 0));
    EXPECT_EQ(palette[4], Rgb(0, 0, 255));
    EXPECT_EQ(palette[24], Rgb(255, 0, 255));
    EXPECT_EQ(palette[124], Rgb(255, 255, 255));
    EXPECT_EQ(palette[125], palette[129]);
}

TEST_F(ColourTableTest, SizeColoursComeFromTheSettingsOrTheyGetOne)
{
    // Stored without a style on purpose: it loads as style 0 and the entry is completed to "10 20
    // 30 0".
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "M", "10 20 30");
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "L", "1 2 3 4");
    CSizeRecord m, l, x, unnamed;
    m.SetName("M");
    l.SetName("L");
    x.SetName("X");
    LoadSizeColour(m);
    EXPECT_EQ(m.colour, Rgb(10, 20, 30));
    EXPECT_EQ(m.lineStyle, 0);
    EXPECT_EQ(SizeValue("M"), "10 20 30 0");
    LoadSizeColour(l);
    EXPECT_EQ(l.colour, Rgb(1, 2, 3));
    EXPECT_EQ(l.lineStyle, 4);
    LoadSizeColour(x);
    // Only the 125 cube colours are asked for, so the filler colour after them would not pass as a
    // match. The test accepts any cube colour, not a particular one.
    uint32_t palette[125];
    FillDefaultPalette(palette, 125);
    EXPECT_NE(std::find(std::begin(palette), std::end(palette), x.colour), std::end(palette));
    EXPECT_EQ(x.lineStyle, 0);
    EXPECT_FALSE(SizeValue("X").empty());
    // A size without a name must add no key, which leaves the three entries M, L and X.
    LoadSizeColour(unnamed);
    EXPECT_EQ(platform::GetProfileKeys(platform::kVelmoraIni, "ColorsSizes").size(), 3u);
}

// Sizes without a colour each get one no other size has (not the board's background),
// also clear of the stored colours of the sizes read after them.
TEST_F(ColourTableTest, SizesGivenAColourGetOnesNoOtherSizeHas)
{
    CDesignContext& d = Design();
    // 60 sizes fit within the 125 palette colours, so each can get its own even with the
    // background left out.
    d.SizeCount = 60;
    // Only the last size has a stored colour. The sizes before it must avoid that blue although
    // its turn comes after theirs.
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "Z59", "0 0 255 0");
    for (int i = 0; i < d.SizeCount; ++i) {
        d.SizeTable[i].SetName(("Z" + std::to_string(i)).c_str());
        // The old slot colour equals the one stored for Z59, so a size that merely kept it would
        // show up as a duplicate.
        d.SizeTable[i].colour = Rgb(0, 0, 255);  // what the slots held before
    }
    LoadSizeColours(0);
    // A set drops duplicates, so a size of 60 proves that all the colours differ.
    std::set<uint32_t> colours;
    for (int i = 0; i < d.SizeCount; ++i) {
        colours.insert(d.SizeTable[i].colour);
        EXPECT_NE(d.SizeTable[i].colour, CColorTable::GetColor(0)) << i;
    }
    EXPECT_EQ(colours.size(), 60u);
    EXPECT_EQ(d.SizeTable[59].colour, Rgb(0, 0, 255));
    EXPECT_EQ(SizeValue("Z3"), std::to_string(d.SizeTable[3].colour & 0xFF) + " " +
                                   std::to_string((d.SizeTable[3].colour >> 8) & 0xFF) + " " +
                                   std::to_string((d.SizeTable[3].colour >> 16) & 0xFF) + " 0");
    // One more size named later keeps clear of all of them.
    d.SizeCount = 61;
    d.SizeTable[60].SetName("Z60");
    LoadSizeColour(d.SizeTable[60]);
    EXPECT_EQ(colours.count(d.SizeTable[60].colour), 0u);
}

TEST_F(ColourTableTest, DesignResetReadsSizeAndModeColours)
{
    InstallColourTable();
    // The first reset gives slot 0 its name, which is needed as the profile key; the second reset
    // reads the colours stored under it.
    ResetDesignState();
    const std::string first = Design().SizeTable[0].GetName();
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", first, "5 6 7 1");
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsMode", ColourModeKey(0), "9 9 9 2");
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsMode", ColourModeKey(1), "bad");
    ResetDesignState();
    EXPECT_EQ(Design().SizeTable[0].colour, Rgb(5, 6, 7));
    EXPECT_EQ(Design().SizeTable[0].lineStyle, 1);
    EXPECT_EQ(ColourMode().colours[0], Rgb(9, 9, 9));
    EXPECT_EQ(ColourMode().styles[0], 2);
    EXPECT_EQ(ColourMode().colours[1], 0u);  // unreadable: the default text
}

TEST_F(ColourTableTest, PieceDrawColourFollowsModeSizesAndCurrentPiece)
{
    CDesignContext& d = Design();
    d.SizeTable[0].colour = Rgb(1, 1, 1);
    d.SizeTable[0].lineStyle = 3;
    uint32_t colour = 0;
    // Starts at a value no case expects, so a call that left the style alone would be noticed.
    int style = -1;
    // One size, no piece given and none current: the base size's pen.
    GetPieceDrawColor(0, colour, style, nullptr);
    EXPECT_EQ(colour, Rgb(1, 1, 1));
    EXPECT_EQ(style, 3);
    // One piece on the board keeps its own colour, even when current.
    Celement* a = AddPiece(Rgb(2, 2, 2));
    SetCurrentPieceIndex(0);
    GetPieceDrawColor(0, colour, style, a);
    EXPECT_EQ(colour, Rgb(2, 2, 2));
    // Two on the board: the current one takes the current-piece colour.
    Celement* b = AddPiece(Rgb(3, 3, 3));
    // The same call as before gives another colour only because a second piece is now on the
    // board.
    GetPieceDrawColor(0, colour, style, a);
    EXPECT_EQ(colour, CColorTable::GetColor(CurrentPieceColourIndex));
    // Piece a was stored with style 1, so 0 shows that the style is replaced along with the
    // colour.
    EXPECT_EQ(style, 0);
    GetPieceDrawColor(0, colour, style, b);
    EXPECT_EQ(colour, Rgb(3, 3, 3));
    // The colour mode draws the others in its first entry.
    ColourMode().display = 1;
    ColourMode().colours[0] = Rgb(4, 4, 4);
    GetPieceDrawColor(0, colour, style, b);
    EXPECT_EQ(colour, Rgb(4, 4, 4));
    // Several sizes: the size's pen.
    ColourMode().display = 0;
    // The mode is switched off first, so the result comes from the number of sizes. Piece b's own
    // 3 3 3 no longer counts.
    d.SizeCount = 2;
    d.SizeTable[1].colour = Rgb(5, 5, 5);
    GetPieceDrawColor(1, colour, style, b);
    EXPECT_EQ(colour, Rgb(5, 5, 5));
}

}  // namespace
