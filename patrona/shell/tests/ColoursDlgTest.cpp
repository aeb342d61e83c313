// The colours dialog driven headless: lists by mode, palette and style choices, Apply.
#include <gtest/gtest.h>

#include <functional>

#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/ColoursDlg.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

// Runs the colours dialog without a screen and checks what it leaves in the design, the colour
// table and the profile. Each test sets up sizes or pieces first, because the dialog builds its
// lists from them, then passes its steps to Run. Checks inside the steps see the open dialog;
// those after Run see what was applied.
constexpr uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

class ColoursDlgTest : public PatronaTest {
protected:
    // The handler is queued before DoModal, which calls it. A dialog the steps leave open is
    // closed with OK, so pending choices are applied; a test of Apply or Cancel has to end the
    // dialog itself.
    static void Run(const std::function<void(CColoursDlg&)>& steps)
    {
        CColoursDlg dialog;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            steps(static_cast<CColoursDlg&>(d));
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        dialog.DoModal();
    }
    // Sets the selection and then sends the change notice, so the dialog reacts as it would to a
    // user's choice.
    static void Select(CColoursDlg& d, int list, int index)
    {
        d.GetDlgItem(list)->SetCurSel(index);
        d.SendCommand(list, platform::LBN_SELCHANGE);
    }
    // Refills the slots from the front and sets names and count only; colours, styles and the base
    // index stay as they were.
    static void Sizes(std::initializer_list<const char*> names)
    {
        Design().SizeCount = 0;
        for (const char* n : names)
            Design().SizeTable[Design().SizeCount++].SetName(n);
    }
};

TEST_F(ColoursDlgTest, SizeColoursAndStylesAreAppliedAndWritten)
{
    Sizes({"S", "M", "L"});
    // Makes M the base size, which the list marks with a circle, shown as "(o)" in the item text.
    Design().BaseSizeIndex = 1;
    Run([](CColoursDlg& d) {
        EXPECT_EQ(d.GetMode(), CColoursDlg::Mode::Sizes);
        ASSERT_EQ(d.Items().size(), 3u);
        EXPECT_TRUE(d.Items()[1].circle);
        Select(d, CColoursDlg::ItemList, 1);
        Select(d, CColoursDlg::PaletteList, 4);
        Select(d, CColoursDlg::StyleList, 2);
        EXPECT_EQ(d.GetDlgItem(CColoursDlg::ItemList)->GetItemText(1), "(o) M\tDot");
        // Cancel follows, so Run sends no OK and the values checked below come from Apply alone.
        d.SendCommand(CColoursDlg::ApplyButton);
        EXPECT_EQ(d.GetDlgItem(platform::IDCANCEL)->GetWindowText(), "Close");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(Design().SizeTable[1].colour, Rgb(0, 0, 255));
    EXPECT_EQ(Design().SizeTable[1].lineStyle, 2);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "ColorsSizes", "M"), "0 0 255 2");
}

TEST_F(ColoursDlgTest, SwitchingListsStoresTheShownOneAndSetsTheColourMode)
{
    Sizes({"S", "M"});
    Run([](CColoursDlg& d) {
        Select(d, CColoursDlg::ItemList, 0);
        // Never applied by hand: switching to another list has to store it. Palette index 24 is
        // 255 0 255, as checked below.
        Select(d, CColoursDlg::PaletteList, 24);
        d.CheckDlgButton(CColoursDlg::TableRadio, platform::BST_CHECKED);
        d.SendCommand(CColoursDlg::TableRadio);
        EXPECT_EQ(d.Items().size(), 16u);
        EXPECT_FALSE(d.GetDlgItem(CColoursDlg::StyleList)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CColoursDlg::SetsRadio)->IsWindowEnabled());
        Select(d, CColoursDlg::ItemList, 0);
        Select(d, CColoursDlg::PaletteList, 0);
        d.SendCommand(CColoursDlg::ModeRadio);
        EXPECT_EQ(d.Items().size(), 9u);
        // The mode changes as soon as the radio button is chosen, before OK.
        EXPECT_EQ(ColourMode().display, 1);
    });
    EXPECT_EQ(Design().SizeTable[0].colour, Rgb(255, 0, 255));
    EXPECT_EQ(CColorTable::GetColor(0), Rgb(0, 0, 0));
    // The next start shows the colour mode.
    Run([](CColoursDlg& d) {
        EXPECT_EQ(d.GetMode(), CColoursDlg::Mode::ColourMode);
        d.SendCommand(CColoursDlg::SizesRadio);
        EXPECT_EQ(ColourMode().display, 0);
    });
}

TEST_F(ColoursDlgTest, OneSizeListsEachPieceNameOnce)
{
    // Stored under "Back", while the listed piece is "back", so the colour is found only if case
    // is ignored.
    platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", "Back", "1 2 3 1");
    for (const char* name : {"Front", "back", "Back", ""})
        PieceBuilder().Name(name).Add();
    Run([](CColoursDlg& d) {
        // Four pieces give three entries: "Front" and "back" stand at 1 and 2, and the later
        // "Back" adds none.
        ASSERT_EQ(d.Items().size(), 3u);
        EXPECT_EQ(d.Items()[1].name, "Front");
        EXPECT_EQ(d.Items()[2].name, "back");
        EXPECT_EQ(d.Items()[2].colour, Rgb(1, 2, 3));  // names compare without case
        Select(d, CColoursDlg::ItemList, 1);
        Select(d, CColoursDlg::PaletteList, 4);
    });
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "ColorsSizes", "Front"), "0 0 255 0");
    // OK recolours the piece already in the design as well as writing the profile entry.
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetColor(), Rgb(0, 0, 255));
}

}  // namespace
