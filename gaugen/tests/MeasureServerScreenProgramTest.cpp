// The Measure Server worked through its shown controls on Qt's off-screen platform, as a
// person's mouse and keys reach them: a cell of the crosstab clicked in the grid control,
// a value typed into the grid's cell, a name retyped in a lookup list.
#include "gaugen/testing/GaugenTest.h"
#include "gaugen/testing/ServerHands.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/LabelFit.h"
#include "platform/testing/ScreenDriver.h"
#include "resources/gaugen_res/gaugen_res.h"

namespace gaugen {
namespace {

class MeasureServerScreenProgramTest : public testing::GaugenScreenTest {
protected:
    std::string Stored(platform::db::SqlText sql)
    {
        auto look = Look();
        auto s = look->Prepare(sql);
        return s.Next() == platform::db::Statement::Step::Row ? s.Text(0) : std::string("(none)");
    }
    // The list of sizes and measures of Germany's women's dresses, shown in the grid.
    platform::CellGrid& ShowSizeMeasureList(platform::Dialog& d)
    {
        testing::ChooseItem(d, IDC_COUNTRY, "Germany");
        testing::ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        Pump();
        EXPECT_TRUE(ChooseIn(d, {"Edit", "Pattern's Sz-Me"}));
        return testing::Server(d).Grid();
    }
    // The row of a size's measure in that list; -1 when it has none.
    static int ListRow(platform::CellGrid& values, const std::string& size, const std::string& measure)
    {
        for (int r = 1; r <= values.GetRowCount(); ++r)
            if (values.GetValueRowCol(r, 0) == size && values.GetValueRowCol(r, 1) == measure)
                return r;
        return -1;
    }
};

TEST_F(MeasureServerScreenProgramTest, ACellClickedInTheGridIsTheChoiceAndShowsItsMeasure)
{
    struct Case {
        const char* measure;
        const char* size;
        double value;
        std::int32_t sizeId, measureId;
    };
    for (const Case& c :
         {Case{"Bust", "40", 92.0, 3, 1}, Case{"Hip", "44", 108.0, 5, 3}, Case{"Waist", "36", 66.0, 1, 2}}) {
        SCOPED_TRACE(c.measure);
        testing::Caller caller;
        std::string description;
        AnswerDialog([&](platform::Dialog& d) {
            testing::ChooseItem(d, IDC_COUNTRY, "Germany");
            testing::ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
            Pump();
            const auto [row, col] = testing::CellOf(d, c.measure, c.size);
            EXPECT_TRUE(platform::qt::ClickGridCell(*d.GetDlgItem(IDC_MEASURE_GRID), row, col));
            Pump();
            description = d.GetDlgItemText(IDC_MEASURE_DESCRIPTION);
            testing::Press(d, platform::IDOK);
        });
        EXPECT_EQ(caller.Run(), 0);
        EXPECT_EQ(caller.value, c.value);
        EXPECT_EQ(caller.name, c.measure);
        EXPECT_EQ(caller.size, c.sizeId);
        EXPECT_EQ(caller.measure, c.measureId);
        EXPECT_FALSE(description.empty());
        EXPECT_EQ(description, caller.description);
    }
}

TEST_F(MeasureServerScreenProgramTest, ValuesAndNamesTypedIntoTheGridAreWritten)
{
    testing::Caller caller;
    std::string state;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* grid = d.GetDlgItem(IDC_MEASURE_GRID);
        platform::CellGrid& values = ShowSizeMeasureList(d);
        const int bust = ListRow(values, "40", "Bust");
        ASSERT_GT(bust, 0);
        EXPECT_TRUE(platform::qt::TypeInCell(*grid, bust, 2, "93.5"));
        Pump();
        testing::Press(d, IDC_APPLY_CHANGES);
        Pump();
        state = d.GetDlgItemText(IDC_EDIT_STATE);
        EXPECT_TRUE(ChooseIn(d, {"Edit", "Countries"}));
        EXPECT_EQ(values.GetValueRowCol(1, 0), "Germany");
        EXPECT_TRUE(platform::qt::TypeInCell(*grid, 1, 0, "Deutschland"));
        Pump();
        testing::Press(d, platform::IDCANCEL);
    });
    EXPECT_EQ(caller.Run(), -1);
    EXPECT_EQ(state, "1 value applied.");
    EXPECT_EQ(
        Stored("SELECT Value FROM MeasureValues WHERE CountryId = 1 AND PatternTypeId = 1 AND SizeId = 3 "
               "AND MeasureId = 1;"),
        "93.5");
    EXPECT_EQ(Stored("SELECT CountryName FROM Countries WHERE CountryId = 1;"), "Deutschland");
}

// A click on a value and the keys typed then: the value clicked takes them, whatever the
// table shows again in between.
TEST_F(MeasureServerScreenProgramTest, KeysTypedAfterAClickGoIntoTheCellClicked)
{
    testing::Caller caller;
    std::vector<std::string> shown;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* grid = d.GetDlgItem(IDC_MEASURE_GRID);
        platform::CellGrid& values = ShowSizeMeasureList(d);
        // Bust and Hip of size 40, typed one after the other.
        for (const char* measure : {"Bust", "Hip"}) {
            const int row = ListRow(values, "40", measure);
            ASSERT_GT(row, 0);
            EXPECT_TRUE(platform::qt::ClickGridCell(*grid, row, 2));
            Pump();
            EXPECT_TRUE(platform::qt::TypeAtCurrentCell(*grid, "99"));
            Pump();
            shown.push_back(values.GetValueRowCol(row, 0) + " " + values.GetValueRowCol(row, 1) + " " +
                            values.GetValueRowCol(row, 2));
        }
        testing::Press(d, IDC_APPLY_CHANGES);
        Pump();
        testing::Press(d, platform::IDCANCEL);
    });
    EXPECT_EQ(caller.Run(), -1);
    EXPECT_EQ(shown, (std::vector<std::string>{"40 Bust 99", "40 Hip 99"}));
    EXPECT_EQ(
        Stored("SELECT group_concat(Value, ' ') FROM (SELECT Value FROM MeasureValues WHERE CountryId = 1 "
               "AND PatternTypeId = 1 AND SizeId = 3 AND MeasureId IN (1, 3) ORDER BY MeasureId);"),
        "99.0 99.0");
}

// Every value of the crosstab reads whole on the screen, in every unit.
TEST_F(MeasureServerScreenProgramTest, TheCrosstabShowsEveryValueWhole)
{
    for (const std::int32_t units : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(units);
        testing::Caller caller;
        caller.country = 1;
        caller.pattern = 1;
        caller.sizeType = 1;
        caller.units = units;
        std::vector<std::string> cut;
        int cells = 0;
        AnswerDialog([&](platform::Dialog& d) {
            Pump();
            platform::Window& grid = *d.GetDlgItem(IDC_MEASURE_GRID);
            const platform::CellGrid& table = testing::Server(d).Grid();
            for (int r = 0; r <= table.GetRowCount(); ++r)
                for (int c = 0; c <= table.GetColCount(); ++c, ++cells)
                    if (platform::qt::ShownGridCell(grid, r, c) != table.GetValueRowCol(r, c))
                        cut.push_back(table.GetValueRowCol(r, c) + " shown as " +
                                      platform::qt::ShownGridCell(grid, r, c));
            testing::Press(d, platform::IDCANCEL);
        });
        EXPECT_EQ(caller.Run(), -1);
        EXPECT_EQ(cells, 13 * 6);
        EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    }
}

// The lists drop down wide enough for their names, narrow as the boxes are.
TEST_F(MeasureServerScreenProgramTest, TheListsShowTheirNamesWholeWhenTheyDropDown)
{
    std::vector<std::vector<std::string>> shown;
    AnswerDialog([&](platform::Dialog& d) {
        for (const int list : {IDC_COUNTRY, IDC_PATTERN_TYPE, IDC_SIZE_FORMAT})
            shown.push_back(platform::qt::ShownDropDownRows(*d.GetDlgItem(list)));
        testing::Press(d, platform::IDCANCEL);
    });
    testing::Caller caller;
    EXPECT_EQ(caller.Run(), -1);
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"Germany", "United Kingdom"},
                                                            {"Men's shirts", "Women's dresses"},
                                                            {"36,38,40,42,44", "S,M,L"}}));
}

// Each measure's description reads whole under its picture.
TEST_F(MeasureServerScreenProgramTest, EveryMeasuresDescriptionShowsWhole)
{
    std::vector<std::string> cut;
    int measures = 0;
    AnswerDialog([&](platform::Dialog& d) {
        testing::ChooseItem(d, IDC_COUNTRY, "Germany");
        testing::ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        Pump();
        platform::Window& grid = *d.GetDlgItem(IDC_MEASURE_GRID);
        for (int r = 1; r <= testing::Server(d).Grid().GetRowCount(); ++r, ++measures) {
            EXPECT_TRUE(platform::qt::ClickGridCell(grid, r, 1));
            Pump();
            EXPECT_FALSE(d.GetDlgItemText(IDC_MEASURE_DESCRIPTION).empty());
            for (const std::string& c : platform::testing::CutLabelsOf(d))
                cut.push_back(c);
        }
        testing::Press(d, platform::IDCANCEL);
    });
    testing::Caller caller;
    EXPECT_EQ(caller.Run(), -1);
    EXPECT_EQ(measures, 12);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

// What the grid only shows takes no typing on the screen: the crosstab's values, the value
// list's sizes and measures, the headings; the values of the list do.
TEST_F(MeasureServerScreenProgramTest, OnlyTheValuesOfTheValueListOpenAnEditor)
{
    std::vector<std::string> typed;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window& grid = *d.GetDlgItem(IDC_MEASURE_GRID);
        testing::ChooseItem(d, IDC_COUNTRY, "Germany");
        testing::ChooseItem(d, IDC_PATTERN_TYPE, "Women's dresses");
        Pump();
        auto tryCell = [&](const char* where, int row, int col) {
            if (platform::qt::TypeInCell(grid, row, col, "77"))
                typed.push_back(where);
        };
        tryCell("crosstab heading", 0, 1);
        tryCell("crosstab measure", 1, 0);
        tryCell("crosstab value", 1, 1);
        EXPECT_TRUE(ChooseIn(d, {"Edit", "Pattern's Sz-Me"}));
        tryCell("list heading", 0, 2);
        tryCell("list size", 1, 0);
        tryCell("list measure", 1, 1);
        tryCell("list value", 1, 2);
        testing::Press(d, platform::IDCANCEL);
    });
    testing::Caller caller;
    EXPECT_EQ(caller.Run(), -1);
    EXPECT_EQ(typed, std::vector<std::string>{"list value"});
}

// The Measure Server's dialogs show their labels and buttons whole in the window system's font.
TEST_F(MeasureServerScreenProgramTest, NoDialogCutsALabel)
{
    int dialogs = 0;
    for (const std::string& cut : platform::testing::CutLabelsOfModule(LoadGaugenRes(), nullptr, dialogs))
        ADD_FAILURE() << cut;
    EXPECT_EQ(dialogs, 3);
}

}  // namespace
}  // namespace gaugen
