// The size command's measure values, headless: the grid's layout, the values shown in the
// working unit and kept in centimetres, the size headers choosing the sizes, and a value
// that is no length keeping the dialog open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/dialogs/MeasureValuesDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rules/ParamRules.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"

namespace {

// Checks the grid that sets measures against sizes, first on its own and then inside the dialog
// that edits a command's measure values. The design is given three sizes, S, M and L, with M as
// the base, and the dialog is reached through the hook that InstallMeasureValuesDialog sets up.
// What the user types is in the working unit, while the table passed in keeps centimetres, so the
// same value is checked in both forms.
class MeasureValuesDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        const char* names[] = {"S", "M", "L"};
        for (int j = 0; j < 3; ++j)
            Design().SizeTable[j].SetName(names[j]);
    }
    void TearDown() override
    {
        platform::headless::Reset();
        PatronaTest::TearDown();
    }
};

TEST_F(MeasureValuesDlgTest, TheGridLaysOutTheMeasuresAgainstTheSizes)
{
    CMeasureTable table;
    AddMeasure(table, "waist", "70");
    CPdGrid grid;
    grid.SetSizeNames({"S", "M", "a size name far too long"});
    // Size names are cut to 15 characters.
    EXPECT_EQ(grid.GetSizes()[2].name, "a size name far");
    grid.SetMeasures(table);
    grid.FillGrid(600);
    // The description column depends on the width given to FillGrid, but not in proportion: 600
    // gives 270 and 300 still gives 170.
    EXPECT_EQ(grid.GetColWidth(1), 270);
    EXPECT_EQ(grid.GetRowHeight(0), 25);
    // Row 0 holds the size names and row 1 the size boxes, so the first measure is in row 2.
    EXPECT_EQ(grid.GetValueRowCol(2, 0), "waist");
    EXPECT_EQ(grid.GetValueRowCol(0, CPdGrid::FirstSizeColumn + 1), "M");
    grid.FillGrid(300);
    EXPECT_EQ(grid.GetColWidth(1), 170);

    EXPECT_EQ(grid.GetCurrentMeasure(), -1);
    EXPECT_EQ(grid.GetCurrentSizeColumn(), -1) << "no current cell";
    grid.UserClickCell(2, 1);
    EXPECT_EQ(grid.GetCurrentMeasure(), 0);
    EXPECT_EQ(grid.GetCurrentSizeColumn(), -1) << "the description column";
    grid.UserClickCell(2, CPdGrid::FirstSizeColumn + 2);
    EXPECT_EQ(grid.GetCurrentSizeColumn(), 2);
    grid.UserClickCell(1, CPdGrid::FirstSizeColumn);
    EXPECT_EQ(grid.GetCurrentMeasure(), -1) << "the row of size boxes is no measure";

    CPdGrid empty;
    empty.SetMeasures(table);
    empty.FillGrid(600);
    EXPECT_EQ(empty.GetRowHeight(0), 0) << "no sizes: no header row";
    EXPECT_EQ(empty.GetRowHeight(1), 0);
    // The count is the index of the last column: 0 for the name, 1 for the description and 2 for
    // the empty size column.
    EXPECT_EQ(empty.GetColCount(), 2) << "one empty size column";
}

TEST_F(MeasureValuesDlgTest, ValuesAreShownInTheWorkingUnitAndKeptInCentimetres)
{
    // With this unit the grid shows millimetres: the 8 cm of the waist appear as 80.
    LengthUnits().linear = 1;
    CMeasureTable values;
    AddMeasure(values, "waist", "8");
    AddMeasure(values, "neck", "-");
    std::vector<int> enabled(3, 1);
    std::vector<std::string> told;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        told.push_back(text);
        return platform::IDOK;
    };
    InstallMeasureValuesDialog();
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        CPdGrid& grid = *static_cast<CMeasureValuesDlg&>(d).Grid();
        // GetCellText counts measures and sizes from 0, without headers, whereas UserTypeInCell
        // below takes grid rows and columns.
        EXPECT_EQ(grid.GetCellText(0, 2), "80");
        EXPECT_EQ(grid.GetCellText(1, 0), "-");
        grid.UserTypeInCell(2, CPdGrid::FirstSizeColumn + 2, "45");
        grid.UserTypeInCell(3, CPdGrid::FirstSizeColumn + 1, "wide");
        d.SendCommand(platform::IDOK);
        // The text "wide" is no length, so OK is refused with one message naming the measure and
        // the size, and the dialog stays open for correction.
        EXPECT_FALSE(d.ModalEnded());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("neck, M"), std::string::npos) << told[0];
        // Size S leaves the command: its column no longer counts.
        grid.UserClickCell(1, CPdGrid::FirstSizeColumn);
        EXPECT_FALSE(grid.GetStyle(2, CPdGrid::FirstSizeColumn).enabled);
        EXPECT_TRUE(grid.GetStyle(2, CPdGrid::FirstSizeColumn + 1).enabled);
        grid.UserTypeInCell(3, CPdGrid::FirstSizeColumn + 1, "120");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    ASSERT_TRUE(ParamRuleHooks().EditMeasureValues(values, enabled));
    // The typed 45 mm come back as 4.5 cm and the typed 120 mm as 12 cm; the waist's size M was
    // not touched and keeps its 8.
    EXPECT_EQ(values[0].GetValue(2), "4.5");
    EXPECT_EQ(values[0].GetValue(1), "8");
    EXPECT_EQ(values[1].GetValue(1), "12");
    // Clicking the box of size S switched off its entry in the caller's vector, while the other
    // two stay on.
    EXPECT_EQ(enabled, (std::vector<int>{0, 1, 1}));

    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        static_cast<CMeasureValuesDlg&>(d).Grid()->UserTypeInCell(2, CPdGrid::FirstSizeColumn, "1");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_FALSE(ParamRuleHooks().EditMeasureValues(values, enabled));
    // Cancel discards the typed value, so the table keeps what the first run left in it.
    EXPECT_EQ(values[0].GetValue(0), "8");
    // The unit is shared by all code that formats lengths, so it is not left at 1 for the tests
    // that follow.
    LengthUnits().linear = 2;
}

}  // namespace
