// The display flag words in velmora.ini and the display settings sheet driven headless.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "patrona/piece/DesignContext.h"
#include "patrona/shell/DisplaySettings.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

// The tests work on the two flag words in Design() and their values in the ini file, so each one
// first sets the words it depends on.
class DisplaySettingsTest : public PatronaTest {
protected:
    static std::string Stored(const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, ProgramSettingsSection(), key);
    }
    // Runs the sheet; steps act on it, then it is closed with OK unless they ended it.
    static int Run(const std::function<void(CDisplayPieceSheet&)>& steps)
    {
        CDisplayPieceSheet sheet;
        // The handler is queued before DoModal, which hands it the running sheet; the cast inside
        // relies on that. An ASSERT that fails within steps leaves only steps, so the sheet is
        // still closed below.
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            steps(static_cast<CDisplayPieceSheet&>(d));
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        return sheet.DoModal();
    }
    // The box gets its new state first and the command follows, so the page's handler finds the
    // state the click leaves.
    static void Click(platform::Window& page, int id, bool check)
    {
        page.CheckDlgButton(id, check ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        page.SendCommand(id);
    }
    static bool Enabled(platform::Window& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled(); }
    static bool Checked(platform::Window& page, int id)
    {
        return page.IsDlgButtonChecked(id) == platform::BST_CHECKED;
    }
};

TEST_F(DisplaySettingsTest, WordsRoundTripInTheStructureForm)
{
    Design().ShowModePiece = 0x3187005F;
    Design().ShowModeInternal = 0x100FF3FF;
    WriteShowModeWords();
    // Bytes least significant first, then the byte sum modulo 256.
    EXPECT_EQ(Stored("ShowModePiece"), "5F00873117");
    // Here the sum outgrows one byte: FF + F3 + 0F + 10 is 211 in hex, and 11 is kept.
    EXPECT_EQ(Stored("ShowModeInternal"), "FFF30F1011");
    Design().ShowModePiece = 0x12345678;
    // A stored zero must come back as 0, not as the default that a missing value gives.
    Design().ShowModeInternal = 0x0;
    WriteShowModeWords();
    Design().ShowModePiece = Design().ShowModeInternal = 7;
    LoadShowModeWords();
    EXPECT_EQ(Design().ShowModePiece, 0x12345658u);  // the base-marker bit is cleared on reading
    EXPECT_EQ(Design().ShowModeInternal, 0u);
}

TEST_F(DisplaySettingsTest, MissingOrDamagedValuesGiveTheDefaults)
{
    // In turn: nothing stored, a sum one too high (5F + 00 + 87 + 31 gives 17, not 18), no sum, a
    // byte too many, and digits that are not hexadecimal.
    const char* damaged[] = {"", "5F00873118", "5F008731", "5F0087311700", "ZZ00873117"};
    for (const char* value : damaged) {
        SCOPED_TRACE(value);
        platform::WriteProfileString(platform::kVelmoraIni, ProgramSettingsSection(), "ShowModePiece", value);
        platform::WriteProfileString(platform::kVelmoraIni, ProgramSettingsSection(), "ShowModeInternal",
                                     value);
        // Cleared first, so that the defaults seen afterwards come from this load and not from the
        // round before.
        Design().ShowModePiece = Design().ShowModeInternal = 0;
        LoadShowModeWords();
        EXPECT_EQ(Design().ShowModePiece, DefaultShowModePiece);
        EXPECT_EQ(Design().ShowModeInternal, DefaultShowModeInternal);
    }
}

TEST_F(DisplaySettingsTest, OkStoresOnlyTheOpenedPagesAndWritesTheWords)
{
    // Starting from zero, a bit stored by a page that was not opened would show up in the exact
    // values below.
    Design().ShowModePiece = 0;
    Design().ShowModeInternal = 0;
    EXPECT_EQ(Run([](CDisplayPieceSheet& sheet) {
                  CExternalPage& page = sheet.External();
                  Click(page, 1510, true);
                  Click(page, 1520, true);
              }),
              platform::IDOK);
    EXPECT_EQ(Design().ShowModePiece, 0x800000u);
    EXPECT_EQ(Design().ShowModeInternal, 0x100000u);
    // 0x800000 is the bytes 00 00 80 00, and their sum 80 ends the text.
    EXPECT_EQ(Stored("ShowModePiece"), "0000800080");

    // Cancel keeps the words whatever the pages showed.
    Run([](CDisplayPieceSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        Click(sheet.Special(), 1522, true);
        sheet.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(Design().ShowModeInternal, 0x100000u);
}

TEST_F(DisplaySettingsTest, MarkerBoxesGateTheirNumbersWithoutLosingThem)
{
    // 0x400000 is the bit of box 1508; 0x1000000, checked at the end, is that of box 1509, which
    // gates it.
    Design().ShowModePiece = DefaultShowModePiece | 0x400000;
    Run([](CDisplayPieceSheet& sheet) {
        CExternalPage& page = sheet.External();
        EXPECT_TRUE(Enabled(page, 1508));
        Click(page, 1509, false);
        EXPECT_FALSE(Enabled(page, 1508));
        // Disabled but still checked: OK stores the check, so the bit survives while its gate is
        // off.
        EXPECT_TRUE(Checked(page, 1508));
        EXPECT_FALSE(page.GetDlgItem(1512)->IsWindowVisible());
    });
    EXPECT_EQ(Design().ShowModePiece & 0x400000u, 0x400000u);
    EXPECT_EQ(Design().ShowModePiece & 0x1000000u, 0u);
}

TEST_F(DisplaySettingsTest, SpecialPageRulesForNotchDigitsAndDarts)
{
    // Axes and darts off, the dart-tool bit stored on: OK clears it.
    Design().ShowModeInternal = (DefaultShowModeInternal & ~0xCu) | 0x200u;
    Run([](CDisplayPieceSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        CSpecialPage& page = sheet.Special();
        EXPECT_FALSE(Enabled(page, CSpecialPage::DrawDarts));
        // Notches off and on again checks the digit box.
        Click(page, CSpecialPage::NotchDigit, false);
        // The digit box was unchecked just before, so the check seen at the end can only come from
        // turning the notches on again.
        Click(page, CSpecialPage::Notches, false);
        EXPECT_FALSE(Enabled(page, CSpecialPage::NotchDigit));
        Click(page, CSpecialPage::Notches, true);
        EXPECT_TRUE(Enabled(page, CSpecialPage::NotchDigit));
        EXPECT_TRUE(Checked(page, CSpecialPage::NotchDigit));
    });
    EXPECT_EQ(Design().ShowModeInternal & 0x200u, 0u);
    EXPECT_EQ(Design().ShowModeInternal & 0x102u, 0x102u);

    // 0x20C is the axes 0x4, the darts 0x8 and the dart tool 0x200, all off at the start.
    Design().ShowModeInternal = DefaultShowModeInternal & ~0x20Cu;
    Run([](CDisplayPieceSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        CSpecialPage& page = sheet.Special();
        Click(page, CSpecialPage::Darts, true);  // enables and checks the dart-tool box
        EXPECT_TRUE(Enabled(page, CSpecialPage::DrawDarts));
        EXPECT_TRUE(Checked(page, CSpecialPage::DrawDarts));
        Click(page, CSpecialPage::Axes, true);
        Click(page, CSpecialPage::Axes, false);  // darts still on: nothing changes
        EXPECT_TRUE(Enabled(page, CSpecialPage::DrawDarts));
    });
    // Darts 0x8 and dart tool 0x200 make 0x208; the axes bit 0x4 went with the last click.
    EXPECT_EQ(Design().ShowModeInternal & 0x20Cu, 0x208u);
}

TEST_F(DisplaySettingsTest, PlotPageClearsTheBaseMarkerBitOnlyWhenOpened)
{
    Design().ShowModePiece = DefaultShowModePiece | ShowModeNoBaseMarkers;
    // OK without a visit to the plot page leaves the bit as it was.
    Run([](CDisplayPieceSheet&) {});
    EXPECT_EQ(Design().ShowModePiece & ShowModeNoBaseMarkers, ShowModeNoBaseMarkers);
    Run([](CDisplayPieceSheet& sheet) { ASSERT_TRUE(sheet.SetActivePage(3)); });
    EXPECT_EQ(Design().ShowModePiece & ShowModeNoBaseMarkers, 0u);
    EXPECT_EQ(Design().ShowModePiece, DefaultShowModePiece);
}

TEST_F(DisplaySettingsTest, ToggleOfLinkedPiecesIsWrittenAtOnce)
{
    Design().ShowModePiece = DefaultShowModePiece;
    ToggleLinkedPiecesShown();
    EXPECT_EQ(Design().ShowModePiece & ShowModeLinkedPieces, 0u);
    // The word in memory is wiped, so the value below can only come from what the toggle wrote to
    // the ini file.
    Design().ShowModePiece = 0;
    LoadShowModeWords();
    EXPECT_EQ(Design().ShowModePiece, DefaultShowModePiece & ~ShowModeLinkedPieces);
}

}  // namespace
