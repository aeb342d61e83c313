// The size-names dialog: the set in use comes up in the grid, names are refused where
// another list holds them, and OK saves the set to Sulmar.ini and makes it the set in
// use; driven headless and once under the offscreen Qt backend.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "patrona/dialogs/SizeNamesDlg.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

using Names = std::vector<std::string>;

// Starts each test with two sets in Sulmar.ini, Letters with two lists and Numbers with one, and
// with Letters as the set in use. Message boxes are collected instead of shown.
class SizeNamesDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        // The base class is set up first, since the lines below already write through env and the
        // profile.
        PatronaTest::SetUp();
        // Num gives the number of lists and each SizesNames_n line holds one list, every name
        // ended by a semicolon. Grid row n + 1 shows list n.
        env.Write(SulmarIniFile, "[Letters]\nNum=2\nSizesNames_0=36;S;\nSizesNames_1=38;M;\n"
                                 "[Numbers]\nNum=1\nSizesNames_0=1;2;3;\n");
        platform::WriteProfileString(PatronaProfileFile, PreferenceSection, SizesNameListKey, "Letters");
        // Boxes raised through this hook land in messages and not in
        // platform::headless::MessageBoxes(), so a test can tell the dialog's own boxes from those
        // of the platform layer.
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
    }
    // Reads a whole row from column 1 on. The result is as long as the grid is wide, so expected
    // rows include the empty cells at the end.
    static Names Row(CSizesNamesGrid& grid, int row)
    {
        Names names;
        for (int c = 1; c <= grid.GetColCount(); ++c)
            names.push_back(grid.GetValueRowCol(row, c));
        return names;
    }
    // Types a name and commits it. The transfer is what makes the grid check the name, so the
    // results can be read right after this call.
    static void Type(CSizesNamesGrid& grid, int row, int col, const std::string& text)
    {
        grid.UserTypeInCell(row, col, text);
        grid.TransferCurrentCell();
    }

    Names messages;
};

TEST_F(SizeNamesDlgTest, TheSetInUseFillsTheGridWithRoomForMore)
{
    CSizeNameListsDlg dlg;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // The cast holds because the handler is given the very dialog that DoModal runs below.
        auto& self = static_cast<CSizeNameListsDlg&>(d);
        const platform::Window* combo = d.GetDlgItem(CSizeNameListsDlg::SetCombo);
        EXPECT_EQ(combo->GetCount(), 2);
        EXPECT_EQ(d.GetDlgItemText(CSizeNameListsDlg::SetCombo), "Letters");
        CSizesNamesGrid& grid = self.Grid();
        // Two lists of two names come up as three rows and three columns: one spare row for a new
        // list and one spare column for a longer one.
        EXPECT_EQ(grid.GetRowCount(), 3);
        EXPECT_EQ(grid.GetColCount(), 3);
        EXPECT_EQ(Row(grid, 1), (Names{"36", "S", ""}));
        EXPECT_EQ(Row(grid, 3), (Names{"", "", ""}));
        EXPECT_TRUE(combo->IsWindowEnabled());

        // Another set chosen in the combo box is loaded.
        d.GetDlgItem(CSizeNameListsDlg::SetCombo)->SetCurSel(1);
        // The test selects the row and then sends the change notice itself, which is what makes
        // the dialog load the set. Numbers has three names, so its row reads four cells wide.
        d.SendCommand(CSizeNameListsDlg::SetCombo, platform::CBN_SELCHANGE);
        EXPECT_EQ(Row(grid, 1), (Names{"1", "2", "3", ""}));
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDCANCEL);
}

TEST_F(SizeNamesDlgTest, ANameAnotherCellHoldsIsRefusedAndNewNamesGrowTheGrid)
{
    // The text of the file is kept so that Cancel can be shown to leave it exactly as it was.
    const std::string before = env.Read(SulmarIniFile);
    CSizeNameListsDlg dlg;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        CSizesNamesGrid& grid = static_cast<CSizeNameListsDlg&>(d).Grid();
        // Row 2 is the list 38;M. S already stands in the list of row 1, so the cell goes back to
        // empty, one box is shown and the grid still counts as unmodified.
        Type(grid, 2, 3, "S");  // list 0 holds S
        EXPECT_EQ(grid.GetValueRowCol(2, 3), "");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_FALSE(grid.IsModified());

        // Row 3 was the spare row; once it holds a name, a fourth row is added so that one is
        // always free.
        Type(grid, 3, 1, "40");  // a new list in the empty row
        EXPECT_EQ(grid.GetValueRowCol(3, 1), "40");
        EXPECT_EQ(grid.GetRowCount(), 4);
        EXPECT_TRUE(grid.IsModified());
        // With unsaved names in the grid the combo box is disabled, so another set cannot be
        // loaded over them.
        EXPECT_FALSE(d.GetDlgItem(CSizeNameListsDlg::SetCombo)->IsWindowEnabled());
        Type(grid, 3, 3, "L");  // in the last column: one more column
        EXPECT_EQ(grid.GetColCount(), 4);
        d.SendCommand(platform::IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(env.Read(SulmarIniFile), before);  // Cancel saves nothing
}

TEST_F(SizeNamesDlgTest, OkSavesTheSetAndMakesItTheSetInUse)
{
    // The rule table pairs design sizes with the sizes of the library. The two hooks supply a
    // loaded library with S and M, so that the rebuild after OK has something to pair.
    RuleSizeTableHooks().LibraryLoaded = [] { return true; };
    RuleSizeTableHooks().LibrarySizeNames = [] { return Names{"S", "M"}; };
    Design().SizeCount = 2;
    Design().SizeTable[0].SetName("36");
    Design().SizeTable[1].SetName("38");
    CSizeNameListsDlg dlg;
    // OK is sent three times: first with no set name, then with a name held twice, and last with
    // both put right. Only the third may end the dialog.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        CSizesNamesGrid& grid = static_cast<CSizeNameListsDlg&>(d).Grid();
        Type(grid, 3, 1, "40");
        Type(grid, 3, 2, "L");
        d.SetDlgItemText(CSizeNameListsDlg::SetCombo, "");
        d.SendCommand(platform::IDOK);  // refused: no set name
        EXPECT_FALSE(d.ModalEnded());
        ASSERT_EQ(messages.size(), 1u);
        // Two cells holding one name are refused too.
        grid.SetValueRange(3, 2, "36");
        // SetValueRange put 36 into row 3 without the refusal that typing meets, so the duplicate
        // reaches OK. The set name is valid by now, which leaves the duplicate as the only ground
        // for refusing.
        d.SetDlgItemText(CSizeNameListsDlg::SetCombo, "Shop");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(messages.size(), 2u);
        grid.SetValueRange(3, 2, "L");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    // The third list goes to index 2 of the new section Shop. Letters keeps its own section, so
    // saving under another name adds a set and does not rename the old one.
    EXPECT_EQ(platform::GetProfileString(SulmarIniFile, "Shop", "SizesNames_2"), "40;L;");
    EXPECT_EQ(platform::GetProfileString(SulmarIniFile, "Letters", "SizesNames_1"), "38;M;");  // untouched
    EXPECT_EQ(platform::GetProfileString(PatronaProfileFile, PreferenceSection, SizesNameListKey), "Shop");
    // The lists in memory have changed too: L is found in list 2, counted from 0, which is the row
    // 40;L just added.
    EXPECT_EQ(GetCurrentSizeNameLists().FindList("L"), 2);
    // The rule table was rebuilt with the new lists: 36 pairs with S.
    ASSERT_NE(GetCurrentRuleTable(), nullptr);
    // Design size 0 is 36, list 0 holds 36 and S, and S is library size 0, so the pair gives 0.
    EXPECT_EQ(GetCurrentRuleTable()->GetRuleSize(0), 0);
}

// A Sulmar.ini marked read-only refuses the set: one box names the file and why (the settings
// layer tells it no second time), and the dialog stays open with the set in use unchanged.
TEST_F(SizeNamesDlgTest, ASettingsFileThatRefusesTheSetIsToldInOneBoxWithWhy)
{
    const std::string sulmar = env.Path(SulmarIniFile);
    // Mode 0444 takes the write permission from everyone, while the file can still be read to fill
    // the dialog.
    ASSERT_EQ(::chmod(sulmar.c_str(), 0444), 0);
    CSizeNameListsDlg dlg;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // The name itself is acceptable, so the refusal can come only from the file.
        d.SetDlgItemText(CSizeNameListsDlg::SetCombo, "Shop");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        // Pumping gives a box that the settings layer might have queued the chance to appear
        // before the counts below are checked.
        platform::PumpMessages();
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDCANCEL);
    // Comparing the whole vector checks the number of boxes along with the text: exactly one,
    // ending with the reason in the settings layer's own words.
    EXPECT_EQ(messages,
              Names{"The size name lists were not saved.\n" + platform::SettingsRefusedText(sulmar)});
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    // The set in use is stored in another file, which is still writable, so this shows that a
    // failed save also stops that second write.
    EXPECT_EQ(platform::GetProfileString(PatronaProfileFile, PreferenceSection, SizesNameListKey), "Letters");
}

// A set name Sulmar.ini cannot hold as a section is refused in the dialog, saying what is
// wrong with it; nothing is written and the dialog stays open for another name.
TEST_F(SizeNamesDlgTest, ASetNameTheSettingsCannotHoldIsRefusedSayingWhy)
{
    const std::string before = env.Read(SulmarIniFile);
    CSizeNameListsDlg dlg;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // This edit stays in the grid through both refusals and is saved under the accepted name
        // at the end.
        Type(static_cast<CSizeNameListsDlg&>(d).Grid(), 3, 1, "40");
        const struct {
            const char *name, *shown;
        } refused[] = {
            {"Shop]1",
             "The set name \"Shop]1\" cannot be used: it holds \"]\", which ends a section name in the "
             "file. Choose another name."},
            {" ", "The set name \" \" cannot be used: it is empty or blank. Choose another name."},
        };
        for (const auto& r : refused) {
            // Cleared in each round, so that the comparison below sees only the box for this name.
            messages.clear();
            d.SetDlgItemText(CSizeNameListsDlg::SetCombo, r.name);
            d.SendCommand(platform::IDOK);
            EXPECT_FALSE(d.ModalEnded());
            platform::PumpMessages();
            EXPECT_EQ(messages, Names{r.shown});
            EXPECT_EQ(env.Read(SulmarIniFile), before);
        }
        // A space inside a name is allowed; only a name that is blank throughout is refused.
        d.SetDlgItemText(CSizeNameListsDlg::SetCombo, "Shop 1");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_EQ(platform::GetProfileString(SulmarIniFile, "Shop 1", "SizesNames_2"), "40;");
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

TEST_F(SizeNamesDlgTest, DeleteEmptiesTheCellAndRebuildsTheLists)
{
    CSizeNameListsDlg dlg;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        CSizesNamesGrid& grid = static_cast<CSizeNameListsDlg&>(d).Grid();
        grid.SetCurrentCell(1, 1);
        // 0x2E is the virtual-key code of Delete. The row 36;S loses its first name and S moves
        // left to column 1, so deleting leaves no gap, and FindList gives -1 for the name that is
        // gone.
        grid.UserKey(0x2E);
        EXPECT_EQ(Row(grid, 1), (Names{"S", "", ""}));
        EXPECT_EQ(grid.Lists().FindList("36"), -1);
        EXPECT_TRUE(grid.IsModified());
        d.SendCommand(platform::IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(SizeNamesDlgTest, OnScreenTheGridShowsTheListsAndOkValidates)
{
    // From here the dialog has Qt controls, so the grid text and the check made by OK are tried on
    // a window that is really drawn.
    platform::testing::InstallQtOffscreen();
    CSizeNameListsDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    for (int i = 0; i < 10; ++i)
        platform::PumpMessages();
    const std::optional<platform::Bitmap> shot = platform::qt::GrabWindow(dlg);
    ASSERT_TRUE(shot.has_value());
    EXPECT_GT(shot->width, 100);
    EXPECT_EQ(dlg.Grid().GetValueRowCol(2, 2), "M");
    dlg.SetDlgItemText(CSizeNameListsDlg::SetCombo, "");
    // OK is refused for the empty set name and leaves the window open, which is why the test
    // destroys it itself.
    dlg.SendCommand(platform::IDOK);
    EXPECT_EQ(messages.size(), 1u);
    dlg.DestroyWindow();
    platform::PumpMessages();
    // Puts the headless backend back for later tests, after the window has gone.
    platform::headless::Install();
}

}  // namespace
