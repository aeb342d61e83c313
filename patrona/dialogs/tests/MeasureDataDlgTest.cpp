// The measurement data dialog, headless: an empty Quorra.ini, renaming a measure in the
// grid, comments, a size list typed into the prompt, and the choosing mode's read-only grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/dialogs/MeasureDataDlg.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/QuorraSettings.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

// Drives the measurement data dialog against the stored Quorra settings: a test writes settings,
// runs the dialog through Run with a handler that plays the user, and then reads back what was
// stored. The settings are the state shared by the test, the grid and the dialog, so the checks
// after Run show what the dialog really wrote. Mode 1 is used for editing and mode 0 for merely
// choosing; Run returns 1 when the dialog was confirmed or closed and 0 when it was cancelled.
class MeasureDataDlgTest : public PatronaTest {
protected:
    void TearDown() override
    {
        // The headless state is reset before the base class tears down, so that a handler left in
        // the queue cannot answer a dialog of the next test.
        platform::headless::Reset();
        PatronaTest::TearDown();
    }
    static std::string Stored(const std::string& key)
    {
        // The default "?" tells a key that is absent from one that is stored with an empty value,
        // which the test of the empty file relies on.
        return platform::GetProfileString(QuorraIni, "Quorra", key, "?");
    }
    // Runs the dialog with the stored choice, answered by the handler.
    static int Run(int mode, const std::function<void(CMeasureDataDlg&)>& answer)
    {
        // The handler has to be queued before the modal call below. The cast to a reference throws
        // if a dialog of another class comes up, so a wrong dialog cannot pass unnoticed.
        platform::headless::PushDialogHandler(
            [answer](platform::Dialog& d) { answer(dynamic_cast<CMeasureDataDlg&>(d)); });
        return EditQuorraSelection(nullptr, mode);
    }
};

TEST_F(MeasureDataDlgTest, AnEmptyFileGivesEmptyListsAndAnEmptyChoice)
{
    EXPECT_EQ(Run(0,
                  [](CMeasureDataDlg& d) {
                      // The row count leaves out row 0, so a grid with nothing but its header rows
                      // reports one less than their number.
                      EXPECT_EQ(d.Grid()->GetRowCount(), d.Grid()->GetHeaderRows() - 1);
                      EXPECT_EQ(d.GetDlgItem(CMeasureDataDlg::CountryCombo)->GetCurSel(), -1);
                      d.SendCommand(platform::IDOK);
                  }),
              1);
    // The choice comes from the empty combos, not from the defaults.
    EXPECT_EQ(Stored("Country"), "");
    EXPECT_EQ(Stored("Size"), "");
    EXPECT_EQ(Stored("Group"), "");
    // Cancel stores nothing.
    SetQuorraCountry("UK");
    EXPECT_EQ(Run(0, [](CMeasureDataDlg& d) { d.SendCommand(platform::IDCANCEL); }), 0);
    EXPECT_EQ(Stored("Country"), "UK");
}

TEST_F(MeasureDataDlgTest, EditingRenamesMeasuresStoresCommentsAndTakesTypedSizeLists)
{
    SetQuorraCountries({"USA"});
    SetQuorraCountry("USA");
    SetQuorraSizes("USA", {"10", "12"});
    SetQuorraGroups({"Body", "Empty"});
    SetQuorraGroup("Body");
    // Chest is listed twice on purpose: the grid shows it as one row, and renaming that row must
    // reach both entries of the group.
    SetQuorraGroupMeasures("Body", {"Chest", "Waist", "Chest"});
    SetQuorraMeasure("USA", "10", "Chest", "88");
    SetQuorraMeasure("USA", "12", "Chest", "90");
    SetQuorraComment("Chest", "Round the chest");
    SetQuorraBitmap("Chest", "chest.bmp");

    EXPECT_EQ(Run(1,
                  [](CMeasureDataDlg& d) {
                      CPdGrid& grid = *d.Grid();
                      const int first = grid.GetHeaderRows(), col = CPdGrid::FirstSizeColumn;
                      ASSERT_EQ(grid.GetRowCount(), first + 1) << "a name listed twice is one row";
                      EXPECT_EQ(grid.GetValueRowCol(first, 1), "Round the chest");
                      // Column 0 holds the name and column 1 the comment; the sizes start at
                      // FirstSizeColumn.
                      grid.UserTypeInCell(first, 0, "Chest girth");
                      grid.UserTypeInCell(first + 1, 1, "At the navel");
                      grid.UserClickCell(first + 1, col);

                      // The prompt opens from within this handler, so its own handler is queued
                      // here, just before the command that needs it.
                      platform::headless::PushDialogHandler([](platform::Dialog& prompt) {
                          EXPECT_EQ(prompt.GetDlgItemText(CPromptDlg::ValueEdit), "10, 12");
                          prompt.SetDlgItemText(CPromptDlg::ValueEdit, "S, M, L");
                          prompt.SendCommand(platform::IDOK);
                      });
                      d.SendCommand(CMeasureDataDlg::EditSizes);
                      EXPECT_EQ(grid.GetValueRowCol(0, col), "S");
                      EXPECT_EQ(grid.GetValueRowCol(0, col + 2), "L");
                      // The column count is the index of the last column: three sizes starting at
                      // col end at col + 2.
                      EXPECT_EQ(grid.GetColCount(), col + 2);

                      // A group without measures: no row, so no picture can be chosen.
                      auto* groups = d.GetDlgItem(CMeasureDataDlg::GroupCombo);
                      groups->SetCurSel(1);
                      d.SendCommand(CMeasureDataDlg::GroupCombo, platform::CBN_SELCHANGE);
                      EXPECT_EQ(grid.GetCurrentMeasure(), -1);
                      // With no current measure this command must return without opening a dialog,
                      // as no handler is queued to answer one.
                      d.SendCommand(CMeasureDataDlg::ChoosePicture);
                      d.SendCommand(CMeasureDataDlg::CloseButton);
                  }),
              1);
    std::vector<std::string> measures;
    GetQuorraGroupMeasures("Body", measures);
    // Both Chest entries carry the new name and Waist keeps its place between them.
    EXPECT_EQ(measures, (std::vector<std::string>{"Chest girth", "Waist", "Chest girth"}));
    // The row's values go with the new name; the old name keeps its entries.
    EXPECT_EQ(Stored("Measure of USA 10 \"Chest girth\""), "88.0000 CM");
    // Values are stored with four decimals and their unit, and a name containing a space is put in
    // quotes within the key.
    EXPECT_EQ(Stored("Measure of USA 12 \"Chest girth\""), "90.0000 CM");
    EXPECT_EQ(Stored("Measure of USA 12 Chest"), "90.0000 CM");
    EXPECT_EQ(GetQuorraComment("Chest"), "Round the chest");
    // Comment and picture are stored under the measure's name and do not follow the renaming,
    // unlike the values: the new name starts without either.
    EXPECT_EQ(GetQuorraComment("Chest girth"), "");
    EXPECT_EQ(GetQuorraBitmap("Chest girth"), "");
    EXPECT_EQ(GetQuorraComment("Waist"), "At the navel");
    std::vector<std::string> sizes;
    GetQuorraSizes("USA", sizes);
    EXPECT_EQ(sizes, (std::vector<std::string>{"S", "M", "L"}));
    // The group chosen last in the dialog is stored on closing, although Body was the one being
    // edited.
    EXPECT_EQ(Stored("Group"), "Empty");
}

TEST_F(MeasureDataDlgTest, ChoosingModeOnlyShowsTheValues)
{
    SetQuorraCountries({"USA"});
    SetQuorraSizes("USA", {"10", "12"});
    SetQuorraGroups({"Body"});
    SetQuorraGroup("Body");
    SetQuorraGroupMeasures("Body", {"Chest"});
    SetQuorraMeasure("USA", "12", "Chest", "90");
    EXPECT_EQ(Run(0,
                  [](CMeasureDataDlg& d) {
                      CPdGrid& grid = *d.Grid();
                      const int first = grid.GetHeaderRows(), col = CPdGrid::FirstSizeColumn;
                      // The grid shows the bare number, while the stored text is "90.0000 CM", as
                      // the last check of this test confirms.
                      EXPECT_EQ(grid.GetValueRowCol(first, col + 1), "90");
                      for (int c : {0, 1, col, col + 1})
                          EXPECT_FALSE(grid.IsCellEditable(first, c)) << c;
                      // The menu commands do nothing here.
                      d.SendCommand(CMeasureDataDlg::EditSizes);
                      // The current cell follows the chosen size.
                      int row = -1, at = -1;
                      // The test sets no size itself, yet the current cell stands in the second
                      // size column, and confirming stores that column's size, 12.
                      ASSERT_TRUE(grid.GetCurrentCell(row, at));
                      EXPECT_EQ(at, col + 1);
                      d.SendCommand(platform::IDOK);
                  }),
              1);
    EXPECT_EQ(Stored("Size"), "12");
    EXPECT_EQ(Stored("Measure of USA 12 Chest"), "90.0000 CM");
}

}  // namespace
