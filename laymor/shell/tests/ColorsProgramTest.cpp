// The COLORS dialog of the running program (Options > Colors): the general colours, the
// colour keys of the loaded styles and the bundle colours, kept in velmora.ini.
#include <set>

#include "laymor/dialogs/ColorsDialog.h"
#include "laymor/output/ColorKeys.h"
#include "laymor/output/DrawColors.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/profile.h"

namespace {

using laymor::CColorsDialog;

// A missing key and one stored empty both come back as "", so a test that expects "" accepts
// either. The value comes from velmora.ini and not from the colours held in memory, which makes it
// proof of what was stored.
std::string Setting(const char* section, const std::string& key)
{
    return platform::GetProfileString(platform::kVelmoraIni, section, key, "");
}

// The user picks a row of a list box.
void Pick(platform::Dialog& d, int list, int row) { d.GetDlgItem(list)->UserSelectRows({row}, row); }

// Checking a button only sets its state, and the command is what tells the dialog. All three
// buttons are set first, so a handler that looks at them finds exactly one checked, the new
// page's.
void Page(platform::Dialog& d, int radio)
{
    for (int id : {laymor::IdcColorsGeneral, laymor::IdcColorsSizes, laymor::IdcColorsBundles})
        d.CheckDlgButton(id, id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    d.SendCommand(radio);
}

// The answer has to be queued before the menu command, because the dialog runs and is answered
// inside Choose. The cast is to a reference: if another dialog came up it would throw instead of
// handing over a null pointer.
class ColorsProgramTest : public laymortest::StartedProgramTest {
protected:
    bool OpenColors(std::function<void(CColorsDialog&)> answer)
    {
        AnswerDialog([answer](platform::Dialog& d) { answer(dynamic_cast<CColorsDialog&>(d)); });
        return Choose({"Options", "Colors..."});
    }
};

// The expected entries fix the order as 25 * green + 5 * red + blue, each a level from 0 to 4.
// Entry 5 is red level 1 (64), entry 25 green level 1, and 25 * 4 + 5 * 4 + 4 = 124 is white. The
// window colour follows as entry 125. Tests here pick colours by these indexes.
TEST(ColorPalette, HasFiveLevelsOfEachComponentAndTheWindowColour)
{
    const auto& p = laymor::ColorPalette();
    EXPECT_EQ(p[0], platform::RGB(0, 0, 0));
    EXPECT_EQ(p[4], platform::RGB(0, 0, 255));
    EXPECT_EQ(p[5], platform::RGB(64, 0, 0));
    EXPECT_EQ(p[25], platform::RGB(0, 64, 0));
    EXPECT_EQ(p[124], platform::RGB(255, 255, 255));
    EXPECT_EQ(p[125], platform::GetSysColor(platform::COLOR_WINDOW));
}

TEST_F(ColorsProgramTest, TheMarkerBackgroundTakesThePickedColourAndKeepsIt)
{
    // Entry 7 is 5 * 1 + 2: no green, red level 1, blue level 2.
    const platform::Color picked = laymor::ColorPalette()[7];
    ASSERT_TRUE(OpenColors([](CColorsDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Color selection");
        EXPECT_EQ(d.CurrentPage(), CColorsDialog::PageGeneral);
        ASSERT_EQ(d.Items().size(), 10u);
        EXPECT_EQ(d.Items()[6].name, "Marker Background");
        // 5 * 5 * 5 = 125 mixed colours and the window colour.
        EXPECT_EQ(d.GetDlgItem(laymor::IdcColorsPalette)->GetCount(), 126);
        EXPECT_FALSE(d.GetDlgItem(laymor::IdcColorsAdd)->IsWindowEnabled());
        // The row comes first: a palette pick applies to the row selected in the list.
        Pick(d, laymor::IdcColorsList, 6);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcColorsName), "Marker Background");
        Pick(d, laymor::IdcColorsPalette, 7);
        d.SendCommand(platform::IDOK);
    }));
    EXPECT_EQ(laymor::GetDrawColor(laymor::ColorMarkerBackground), picked);
    EXPECT_EQ(Setting("Colors", "Marker Background"), laymor::FormatColorValue(picked));
    // Read again as at the next start.
    laymor::DrawColors().named = laymor::DrawColorState::DefaultDrawColors();
    // The named colours are back at their defaults at this point, so the picked one can only
    // return from velmora.ini.
    laymor::LoadColorSettings();
    EXPECT_EQ(laymor::GetDrawColor(laymor::ColorMarkerBackground), picked);
}

// More sizes than the palette has colours to give: the keys share colours, but none is
// given the colour the board draws overlapping, selected or stop pieces in (a size drawn in
// the overlap colour showed its pieces overlapping where they lay free), nor one pieces lie
// on (a size in the grey of the band of pieces still to place was drawn there unseen).
TEST_F(ColorsProgramTest, NoSizeIsGivenAColourThatMarksPiecesOrThatTheyLieOn)
{
    // With twice as many sizes as palette entries, sharing cannot be avoided, whichever colours
    // are held back.
    constexpr int kSizes = 2 * laymor::kColorPaletteSize;
    const int style = laymortest::AddStyle("Shirt", kSizes, 1);
    for (int z = 0; z < kSizes; ++z)
        laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(style)].sizes[z].name,
                         ("S" + std::to_string(z)).c_str());
    // A single piece refers to the style, yet a key is expected for each of its sizes: keys go by
    // size, not by piece.
    laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    piece->styleIndex = style;
    laymor::AppendPiece(piece);
    const std::vector<laymor::ColorKey> keys = laymor::BuildColorKeyList(false);
    ASSERT_EQ(keys.size(), static_cast<size_t>(kSizes));
    std::set<platform::Color> given;
    for (const laymor::ColorKey& k : keys) {
        given.insert(k.color);
        for (int role : {laymor::ColorIntersectedPieces, laymor::ColorSelectedPieces, laymor::ColorStopPieces,
                         laymor::ColorMarkerBackground, laymor::ColorSpreadBackground})
            EXPECT_NE(k.color, laymor::GetDrawColor(role)) << k.name << " in the colour of role " << role;
    }
    // Without this, giving one permitted colour to all the sizes would pass the checks above.
    EXPECT_GT(given.size(), 50u) << "the keys spread over the palette";
}

TEST_F(ColorsProgramTest, ANewStylesSizesGetPaletteColoursWrittenAtOnce)
{
    const int style = laymortest::AddStyle("Shirt", 3, 1);
    const char* names[] = {"S", "M", "L"};
    for (int z = 0; z < 3; ++z)
        laymor::SetField(laymor::Marker().Styles.styles[static_cast<size_t>(style)].sizes[z].name, names[z]);
    laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    piece->styleIndex = style;
    laymor::AppendPiece(piece);
    const std::vector<laymor::ColorKey> keys = laymor::BuildColorKeyList(false);
    ASSERT_EQ(keys.size(), 3u);
    const std::set<platform::Color> palette(laymor::ColorPalette().begin(), laymor::ColorPalette().end());
    for (const laymor::ColorKey& k : keys) {
        EXPECT_TRUE(palette.count(k.color)) << k.name;
        // No dialog has been opened yet, so building the list is itself what writes the keys.
        EXPECT_EQ(Setting("ColorsSizes", k.name), laymor::FormatColorValue(k.color));
    }
    // They keep their colours.
    const std::vector<laymor::ColorKey> again = laymor::BuildColorKeyList(false);
    ASSERT_EQ(again.size(), 3u);
    // Compared by index, so the order of the keys has to hold as well as their colours.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(again[i].color, keys[i].color);
    // The Sizes page lists them, the Bundles page edits the bundles of the size picked.
    ASSERT_TRUE(OpenColors([](CColorsDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcColorsSizes)->IsWindowEnabled());
        // Bundles belong to a size, so their page stays closed until a size is picked on the Sizes
        // page.
        EXPECT_FALSE(d.GetDlgItem(laymor::IdcColorsBundles)->IsWindowEnabled());
        Page(d, laymor::IdcColorsSizes);
        ASSERT_EQ(d.Items().size(), 3u);
        EXPECT_FALSE(d.GetDlgItem(laymor::IdcColorsDelete)->IsWindowEnabled()) << "pieces are loaded";
        Pick(d, laymor::IdcColorsList, 1);
        EXPECT_EQ(d.GetDlgItemText(laymor::IdcColorsBundleSize), "M");
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcColorsBundles)->IsWindowEnabled());
        Page(d, laymor::IdcColorsBundles);
        EXPECT_TRUE(d.Items().empty());
        // The first Add makes bundle 1 and the second bundle 2. The name typed next goes to the
        // one added last, as the stored values show.
        d.SendCommand(laymor::IdcColorsAdd);
        d.SendCommand(laymor::IdcColorsAdd);
        ASSERT_EQ(d.Items().size(), 2u);
        d.SetDlgItemText(laymor::IdcColorsName, "Front");
        // The change notice is sent by hand, as typing in the field would raise it.
        d.SendCommand(laymor::IdcColorsName, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    }));
    // The name follows the colour's numbers after a space, hence the space in the text looked for.
    const std::string second = Setting("Bundle_M", "2");
    EXPECT_NE(second.find(" Front"), std::string::npos) << second;
    // Bundle 1 was never named but is stored all the same, with its colour alone.
    EXPECT_FALSE(Setting("Bundle_M", "1").empty());
}

TEST_F(ColorsProgramTest, BundlesListUnderTheirNamesOrNumbers)
{
    // No piece is loaded here, so the size on the page comes from the stored key alone.
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "M", "1 2 3");
    platform::WriteProfileString(platform::kVelmoraIni, "Bundle_M", "1", "12 200 30 Front");
    platform::WriteProfileString(platform::kVelmoraIni, "Bundle_M", "2", "12 200 30");
    platform::WriteProfileString(platform::kVelmoraIni, "Bundle_M", "3", "12 200");
    // This bundle is well formed but lies behind number 3, which lacks a component. It must stay
    // out of the list, which shows that reading ends at a gap and does not skip it.
    platform::WriteProfileString(platform::kVelmoraIni, "Bundle_M", "4", "1 1 1 Never");
    ASSERT_TRUE(OpenColors([](CColorsDialog& d) {
        Page(d, laymor::IdcColorsSizes);
        ASSERT_EQ(d.Items().size(), 1u);
        Pick(d, laymor::IdcColorsList, 0);
        Page(d, laymor::IdcColorsBundles);
        // The list stops at the first bundle that does not read.
        ASSERT_EQ(d.Items().size(), 2u);
        EXPECT_EQ(d.Items()[0].name, "Front");
        // Bundle 2 has no name after its colour, so its number stands in.
        EXPECT_EQ(d.Items()[1].name, "2");
        EXPECT_EQ(d.Items()[0].color, platform::RGB(12, 200, 30));
        EXPECT_EQ(d.Items()[1].color, platform::RGB(12, 200, 30));
        d.SendCommand(platform::IDCANCEL);
    }));
}

TEST_F(ColorsProgramTest, WithoutPiecesADeletedKeyLeavesTheFileAndCancelKeepsStoredPages)
{
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "XL", "1 2 3");
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "XS", "4 5 6");
    laymor::LoadColorSettings();
    const platform::Color picked = laymor::ColorPalette()[3];
    ASSERT_TRUE(OpenColors([](CColorsDialog& d) {
        Pick(d, laymor::IdcColorsList, 0);
        Pick(d, laymor::IdcColorsPalette, 3);
        // Leaving General Objects stores it.
        Page(d, laymor::IdcColorsSizes);
        ASSERT_EQ(d.Items().size(), 2u);
        // Enabled because no pieces are loaded; with pieces the same button is disabled.
        EXPECT_TRUE(d.GetDlgItem(laymor::IdcColorsDelete)->IsWindowEnabled());
        Pick(d, laymor::IdcColorsList, 0);
        d.SendCommand(laymor::IdcColorsDelete);
        ASSERT_EQ(d.Items().size(), 1u);
        d.SendCommand(platform::IDCANCEL);
    }));
    // The page change had already stored this colour, so the later Cancel does not take it back.
    EXPECT_EQ(Setting("Colors", "Marker borders"), laymor::FormatColorValue(picked));
    EXPECT_EQ(Setting("ColorsSizes", "XL"), "1 2 3") << "the cancelled page is not stored";

    // The same deletion again, this time closed with OK: only now does the key leave the file, and
    // its neighbour XS stays as it was.
    ASSERT_TRUE(OpenColors([](CColorsDialog& d) {
        Page(d, laymor::IdcColorsSizes);
        Pick(d, laymor::IdcColorsList, 0);
        d.SendCommand(laymor::IdcColorsDelete);
        d.SendCommand(platform::IDOK);
    }));
    EXPECT_EQ(Setting("ColorsSizes", "XL"), "");
    EXPECT_EQ(Setting("ColorsSizes", "XS"), "4 5 6");
}

}  // namespace
