// The measurement table of a style, headless: a sheet's table block read into the measure
// grid (key cell, headings matched in order, block ends, replacing or appending rows), the
// refusals with their messages, and the dialog keeping records whose value is unset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/dialogs/MeasureTableDlg.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"

namespace {

using platform::SheetValue;

// Checks two ways of filling a measure grid: CSheetTableImport reading a table block out of sheet
// rows, and EditMeasureTable showing records in its dialog. The import tests share the member
// grid, which starts with three sizes and no measures, and compare its cells through Row and Rows.
// Messages are caught by a hook and collected in told, so a refusal can be checked by its text as
// well as by its return value. The dialog test uses the dialog's own grid and looks at the records
// afterwards.
class MeasureTableDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            told.push_back(text);
            return platform::IDOK;
        };
        // Without the size boxes there is one header row less above the measures. Row and Rows ask
        // the grid for its header rows and so do not depend on this setting.
        grid.SetSizeBoxes(false);
        grid.SetSizeNames({"10", "12", "14"});
        grid.SetMeasures({});
        // Filling with an empty measure table gives a grid with headers only, so Rows() starts at
        // 0.
        grid.FillGrid();
    }
    void TearDown() override
    {
        platform::headless::Reset();
        PatronaTest::TearDown();
    }
    // Grid row r (0 the first measure) as its name, comment and size cells.
    std::vector<std::string> Row(int r) const
    {
        std::vector<std::string> cells;
        // The name, the comment and the three sizes of SetUp make five cells.
        for (int c = 0; c < CPdGrid::FirstSizeColumn + 3; ++c)
            cells.push_back(grid.GetValueRowCol(r + grid.GetHeaderRows(), c));
        return cells;
    }
    // The grid's row count leaves out row 0, so only the remaining header rows are taken off.
    int Rows() const { return grid.GetRowCount() - (grid.GetHeaderRows() - 1); }

    CPdGrid grid;
    std::vector<std::string> told;
};

// T makes a text cell, N a number cell and E is an empty one, which keeps the sheets below
// readable as tables.
SheetValue T(const char* s) { return SheetValue(std::string(s)); }
SheetValue N(double d) { return SheetValue(d); }
const SheetValue E;

// A sheet with the table block in its middle, followed by an empty column and row and by
// cells beyond them that are not part of the block.
std::vector<CVariantArray> Sheet()
{
    // The first row gives the extent of the sheet, columns before rows: 6 columns and 6 rows
    // follow. The Hip row lies within that extent but after the empty row, so it must not be
    // imported.
    return {
        {N(6), N(6)},
        {E, E, E, E, E, E},
        {E, T("~B"), T("Comment"), N(12.5), T("11"), T("14")},
        {E, T("Waist"), T("at the navel"), N(70), N(71.25), E},
        {E, T("Chest girth"), E, N(90.1234567890123), T("92"), N(96)},
        {E, E, E, E, E, E},
        {E, T("Hip"), E, N(100), N(101), N(102)},
    };
}

TEST_F(MeasureTableDlgTest, TheBlockAtTheKeyCellFillsTheGridBySize)
{
    CSheetTableImport import;
    ASSERT_TRUE(import.ImportRows(&grid, Sheet(), "~B", true));
    ASSERT_EQ(Rows(), 2) << "the empty row ends the block";
    // 12.5 stored as a number is heading 12; "11" comes after it and matches no later size.
    EXPECT_EQ(Row(0), (std::vector<std::string>{
                          "Waist",
                          "at the navel",
                          "",
                          "70",
                          "",
                      }));
    // The number is written with 13 significant digits, so 90.1234567890123 becomes
    // 90.12345678901. The 92 stands under the unmatched heading 11 and is dropped, while 96 still
    // reaches size 14.
    EXPECT_EQ(Row(1), (std::vector<std::string>{"Chest girth", "", "", "90.12345678901", "96"}));
    EXPECT_EQ(import.Unmatched(), (std::vector<std::string>{"11"}));
    // Unmatched lists headings of the sheet that found no size; Missing lists sizes of the grid
    // that found no heading.
    EXPECT_EQ(import.Missing(), (std::vector<std::string>{"10"}));
    // Unmatched headings are reported but do not fail the import, which has returned true above.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("11 "), std::string::npos) << told[0];
}

TEST_F(MeasureTableDlgTest, WithoutTheNewGridOptionEachImportAppendsItsRows)
{
    CSheetTableImport import;
    for (int k = 1; k <= 2; ++k)
        ASSERT_TRUE(import.ImportRows(&grid, Sheet(), "~B", false));
    ASSERT_EQ(Rows(), 4);
    // Rows are appended even when the grid already has measures of the same names; nothing is
    // merged.
    EXPECT_EQ(Row(2), Row(0));
    EXPECT_EQ(Row(3)[0], "Chest girth");
    ASSERT_TRUE(import.ImportRows(&grid, Sheet(), "~B", true));
    EXPECT_EQ(Rows(), 2) << "the new-grid option replaces the rows";
}

TEST_F(MeasureTableDlgTest, ASheetWithoutItsTableIsRefusedWithAMessage)
{
    struct Case {
        const char* what;
        std::vector<CVariantArray> rows;
        std::string key;
        bool withGrid;
        const char* message;
    };
    // The third case has a complete heading row with nothing beneath it, which is a different
    // refusal from a missing key.
    const std::vector<Case> cases = {
        {"the key is missing", Sheet(), "~A", true, "key of the table was not found"},
        {"the key differs in case", {{N(1), N(1)}, {T("~b")}}, "~B", true, "key of the table was not found"},
        {"no row under the key", {{N(3), N(1)}, {T("~B"), T("C"), T("12")}}, "~B", true, "has no rows"},
        {"no grid", Sheet(), "~B", false, "no table to import into"},
    };
    for (const Case& c : cases) {
        // The messages are shared by all cases, so they are cleared for the count below to belong
        // to this case alone.
        told.clear();
        CSheetTableImport import;
        EXPECT_FALSE(import.ImportRows(c.withGrid ? &grid : nullptr, c.rows, c.key, true)) << c.what;
        ASSERT_EQ(told.size(), 1u) << c.what;
        EXPECT_NE(told[0].find(c.message), std::string::npos) << c.what << ": " << told[0];
        EXPECT_EQ(Rows(), 0) << c.what;
    }
}

TEST_F(MeasureTableDlgTest, UnsetRecordsStayOutOfTheDialogAndComeBackAfterTheOthers)
{
    for (const bool confirm : {true, false}) {
        CMeasureTable records;
        AddMeasure(records, "waist", "70");
        AddMeasure(records, "bust", "-");
        AddMeasure(records, "hip", "98");
        // The measure list is shared state; without clearing it, the two entries left by the
        // confirmed round would spoil the check of the cancelled one.
        MeasureList().clear();
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            CPdGrid& g = *static_cast<CMeasureTableDlg&>(d).Grid();
            // Of three records two are shown, as bust has the value "-"; with one header row the
            // last row has index 2.
            EXPECT_EQ(g.GetRowCount(), 2);
            EXPECT_EQ(g.GetValueRowCol(1, 0), "hip");
            EXPECT_EQ(g.GetValueRowCol(2, 0), "waist");
            // The record was given a single value, and that value also answers for the second
            // size.
            EXPECT_EQ(g.GetValueRowCol(1, CPdGrid::FirstSizeColumn + 1), "98");
            EXPECT_FALSE(d.GetDlgItem(CMeasureTableDlg::LoadColumnButton)->IsWindowEnabled());
            g.UserTypeInCell(2, CPdGrid::FirstSizeColumn + 1, "72");
            // The button acts on the column of the current cell, so it is enabled, and captioned
            // with the size, once a size cell is current.
            g.UserClickCell(1, CPdGrid::FirstSizeColumn + 1);
            EXPECT_TRUE(d.GetDlgItem(CMeasureTableDlg::LoadColumnButton)->IsWindowEnabled());
            EXPECT_EQ(d.GetDlgItem(CMeasureTableDlg::LoadColumnButton)->GetWindowText(), "Load size M");
            d.SendCommand(confirm ? platform::IDOK : platform::IDCANCEL);
        });
        EXPECT_EQ(EditMeasureTable(nullptr, records, {"S", "M"}), confirm ? 1 : 0);
        ASSERT_EQ(records.size(), 3u);
        // The order hip, waist, bust holds after Cancel too: the unset record is put back at the
        // end in both rounds.
        EXPECT_EQ(records[2].GetName(), "bust");
        EXPECT_EQ(records[2].GetValue(0), "-");
        EXPECT_EQ(records[1].GetName(), "waist");
        EXPECT_EQ(records[1].GetValue(1), confirm ? "72" : "70");
        // Only a confirmed dialog fills the measure list, and bust is not in it, which gives 2
        // instead of 3.
        EXPECT_EQ(MeasureList().size(), confirm ? 2u : 0u);
    }
}

}  // namespace
