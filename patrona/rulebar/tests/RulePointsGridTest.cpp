// The rule points grid as a person uses it: a rule's values per size in the current unit,
// cumulative offsets, typed values and row names, the block commands, the cell clipboard,
// rule rows inserted and deleted, a row through the grading clipboard, kept column widths.
#include <cmath>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/rulebar/tests/RuleBarFixture.h"
#include "platform/clipboard.h"
#include "platform/profile.h"

namespace {

using platform::CellGrid;

class RulePointsGridTest : public RuleBarFixture {
protected:
    // One rule "A" of one row over five sizes, base 2: x deltas as given, y = 10 x.
    CGradeRule& FiveSizeRule(const std::vector<double>& xs)
    {
        RuleDataSizes().RuleBaseIndex = 2;
        std::vector<std::unique_ptr<CGradeRule>> rules;
        rules.push_back(MakeRule("A", Row(xs)));
        Load(FiveSizes(), 2, std::move(rules));
        return *bar->CurrentRule();
    }
    std::vector<double> XDeltas(const CGradeRule& rule) const
    {
        std::vector<double> xs;
        for (int k = 0; k < 5; ++k)
            xs.push_back(Delta(rule, 0, k).first);
        return xs;
    }
    void Type(int row, int col, const std::string& text)
    {
        Grid().UserTypeInCell(row, col, text);
        Grid().UserKey(13);
    }
};

TEST_F(RulePointsGridTest, ARuleShowsItsValuesPerSizeInTheCurrentUnit)
{
    FiveSizeRule({-1.5, -1, 0, 1, 2.25});
    CellGrid& g = Grid();
    // Rows 2 to 6 hold the sizes, columns 1 and 2 the row's x and y.
    EXPECT_EQ(g.GetRowCount(), 6);
    EXPECT_EQ(g.GetColCount(), 2);
    EXPECT_EQ(g.GetValueRowCol(0, 1), "[1]");
    EXPECT_EQ(g.GetValueRowCol(1, 1), "dx");
    EXPECT_EQ(g.GetValueRowCol(1, 2), "dy");
    const std::vector<double> xs{-1.5, -1, 0, 1, 2.25};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(g.GetValueRowCol(k + 2, 0), FiveSizes()[size_t(k)]);
        EXPECT_EQ(g.GetValueRowCol(k + 2, 1), FormatLength(xs[size_t(k)])) << k;
        EXPECT_EQ(g.GetValueRowCol(k + 2, 2), FormatLength(10 * xs[size_t(k)])) << k;
    }
    // The base size (row 4) is grey, fixed and bold, at 0.
    const CellGrid::CellStyle base = g.GetStyle(4, 1);
    EXPECT_EQ(base.interior, platform::RGB(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(base.enabled);
    EXPECT_TRUE(base.bold);
    EXPECT_TRUE(g.GetStyle(4, 0).bold);
    EXPECT_FALSE(g.IsCellEditable(4, 2));
    EXPECT_TRUE(g.IsCellEditable(5, 2));
    EXPECT_EQ(g.GetValueRowCol(4, 1), FormatLength(0));
    // Another unit: the rule list's handler shows the values again.
    LengthUnits().linear = 3;
    bar->OnCommand(rulebar::RuleList, platform::CBN_SELCHANGE);
    EXPECT_EQ(g.GetValueRowCol(6, 1), FormatLength(2.25));
    EXPECT_NE(g.GetValueRowCol(6, 1), FormatLength(2.25, 2));
}

TEST_F(RulePointsGridTest, CumulativeValuesAreOffsetsFromTheBase)
{
    CGradeRule& rule = FiveSizeRule({-2, -1, 0, 1, 1});
    // The bar's toolbar switches the grading bar's cumulative display.
    ASSERT_FALSE(CRulLibPointsGrid::CumulativeShown());
    EXPECT_TRUE(bar->RunCommand(rulebar::Cumulative));
    ASSERT_TRUE(CRulLibPointsGrid::CumulativeShown());
    EXPECT_EQ(Grid().GetValueRowCol(2, 1), FormatLength(-3));
    EXPECT_EQ(Grid().GetValueRowCol(3, 1), FormatLength(-1));
    EXPECT_EQ(Grid().GetValueRowCol(5, 1), FormatLength(1));
    EXPECT_EQ(Grid().GetValueRowCol(6, 1), FormatLength(2));
    // 5 typed as the offset of the last size stores the delta 4 (5 less the 1 between).
    RuleLibraryBarState().RuleLibraryModified = 0;
    Type(6, 1, "5");
    EXPECT_DOUBLE_EQ(Delta(rule, 0, 4).first, 4.0);
    EXPECT_EQ(Grid().GetValueRowCol(6, 1), FormatLength(5));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    // Below the base: -4 typed at the first size stores -3 (less the -1 between).
    Type(2, 1, "-4");
    EXPECT_DOUBLE_EQ(Delta(rule, 0, 0).first, -3.0);
    // Text that is no length is shown as the value it gave and stored so.
    bar->RunCommand(rulebar::Cumulative);
    Type(5, 2, "abc");
    EXPECT_EQ(Grid().GetValueRowCol(5, 2), FormatLength(0));
    EXPECT_DOUBLE_EQ(Delta(rule, 0, 3).second, 0.0);
}

TEST_F(RulePointsGridTest, BlockCommandsZeroNegateAndEqualTheSteps)
{
    struct Case {
        int command, top, bottom;
        std::vector<double> after;
    };
    const std::vector<double> before{-2, -3, 0, 4, 5};
    const Case cases[] = {
        {rulegrid::EqualStepsCommand, 2, 6, {-2, -2, 0, 2, 2}},  // first step before the base, -2
        {rulegrid::EqualStepsCommand, 4, 6, {-2, -3, 0, 4, 4}},  // starts on the base: the next step
        {rulegrid::ZeroCommand, 3, 5, {-2, 0, 0, 0, 5}},
        {rulegrid::NegateCommand, 2, 6, {2, 3, 0, -4, -5}},
        {rulegrid::NegateCommand, 0, 3, {2, 3, 0, 4, 5}},  // a block from the header row is clamped
    };
    for (const Case& c : cases) {
        CGradeRule& rule = FiveSizeRule(before);
        RuleLibraryBarState().RuleLibraryModified = 0;
        Grid().SelectRange({c.top, 1, c.bottom, 1});
        EXPECT_TRUE(Grid().RunCommand(c.command));
        EXPECT_EQ(XDeltas(*bar->CurrentRule()), c.after) << c.command << " rows " << c.top;
        EXPECT_EQ(bar->CurrentRule(), &rule);
        EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Grid().GetValueRowCol(k + 2, 1), FormatLength(c.after[size_t(k)]));
        // The y column was not in the block.
        EXPECT_DOUBLE_EQ(Delta(rule, 0, 0).second, -20.0);
    }
}

TEST_F(RulePointsGridTest, RowNamesAreTypedIntoTheTitleRow)
{
    CGradeRule& rule = FiveSizeRule({-1, -1, 0, 1, 1});
    Type(0, 1, "Side seam");
    EXPECT_EQ(rule.GetStoredRowName(0), "Side seam");
    EXPECT_EQ(Grid().GetValueRowCol(0, 1), "Side seam");
    Type(0, 1, "[x");
    EXPECT_EQ(rule.GetStoredRowName(0), "");
    EXPECT_EQ(Grid().GetValueRowCol(0, 1), "[1]");
    EXPECT_FALSE(Grid().IsCellEditable(0, 2));
}

TEST_F(RulePointsGridTest, CopyLeavesTheHeadersOutAndPasteStoresTheValues)
{
    CGradeRule& rule = FiveSizeRule({-1, -2, 0, 3, 4});
    Grid().SelectRange({0, 0, 3, 2});
    bar->RunCommand(rulebar::CopyCells);
    EXPECT_EQ(platform::GetClipboardText(), FormatLength(-1) + "\t" + FormatLength(-10) + "\n" +
                                                FormatLength(-2) + "\t" + FormatLength(-20) + "\n");
    // Pasted at the sizes after the base; a block wider than the rule is cut back.
    platform::SetClipboardText("1.5\t7\t9\n2.5\t8\t9\n");
    Grid().SelectRange({5, 1, 5, 1});
    RuleLibraryBarState().RuleLibraryModified = 0;
    EXPECT_TRUE(bar->RunCommand(rulebar::PasteCells));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    EXPECT_EQ(Grid().GetColCount(), 2);
    EXPECT_EQ(Delta(rule, 0, 3), std::make_pair(1.5, 7.0));
    EXPECT_EQ(Delta(rule, 0, 4), std::make_pair(2.5, 8.0));
    EXPECT_EQ(Delta(rule, 0, 1), std::make_pair(-2.0, -20.0));
}

TEST_F(RulePointsGridTest, RuleRowsAreInsertedAndDeleted)
{
    CGradeRule& rule = FiveSizeRule({-1, -1, 0, 1, 1});
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(CPromptDlg::ValueEdit, "2");
        d.SendCommand(platform::IDOK);
    });
    Grid().SetCurrentCell(3, 1);
    Grid().RunCommand(rulegrid::InsertRowsCommand);
    ASSERT_EQ(rule.GetRowCount(), 3);
    EXPECT_EQ(Grid().GetColCount(), 6);
    // The old row moved behind the two new ones.
    EXPECT_DOUBLE_EQ(Delta(rule, 2, 4).first, 1.0);
    EXPECT_EQ(Grid().GetValueRowCol(6, 5), FormatLength(1));
    // Cancelling the count inserts nothing.
    Grid().RunCommand(rulegrid::InsertRowsCommand);
    EXPECT_EQ(rule.GetRowCount(), 3);
    // The grid's menu offers deletion only while some row is left over.
    Grid().SelectRange({2, 1, 6, 6});
    platform::headless::PushPopupMenuAnswer(0);
    Grid().OnRightButtonDown({10, 10});
    ASSERT_FALSE(platform::headless::PopupMenus().empty());
    for (const platform::MenuItem& item : platform::headless::PopupMenus().back())
        if (item.id == rulegrid::DeleteRowsCommand) {
            EXPECT_TRUE(item.disabled);
        }
    EXPECT_FALSE(Grid().IsMenuItemEnabled(rulegrid::DeleteRowsCommand));
    Grid().SelectRange({2, 1, 6, 4});
    EXPECT_TRUE(Grid().IsMenuItemEnabled(rulegrid::DeleteRowsCommand));
    platform::headless::PushPopupMenuAnswer(rulegrid::DeleteRowsCommand);
    Grid().OnRightButtonDown({10, 10});
    ASSERT_EQ(rule.GetRowCount(), 1);
    EXPECT_DOUBLE_EQ(Delta(rule, 0, 4).first, 1.0);
    EXPECT_EQ(Grid().GetColCount(), 2);
}

TEST_F(RulePointsGridTest, ARowGoesThroughTheGradingClipboard)
{
    const int n = Design().SizeCount, base = Design().BaseSizeIndex;
    ASSERT_GE(n, 3);
    std::vector<std::pair<double, double>> row(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        row[size_t(k)] = {k == base ? 0.0 : 0.5 * (k - base), k == base ? 0.0 : -0.25 * (k - base)};
    RuleDataSizes().RuleBaseIndex = base;
    std::vector<std::unique_ptr<CGradeRule>> rules;
    rules.push_back(MakeRule("Hip", {row, row}));
    LoadOnDesignSizes(std::move(rules));
    ASSERT_NE(GetCurrentRuleTable(), nullptr);
    ClickCell(0);
    ASSERT_NE(GetCurrentPiece(), nullptr);
    CGradeRule& rule = *bar->CurrentRule();
    // Under a step sort key the entry shows a label; the link still names the rule.
    bar->OnSortRules(rulebar::SortByX);
    ASSERT_NE(Selected(), "Hip");
    // The second row's columns selected: the clipboard takes row 1, linked to the rule.
    Grid().SelectRange({2, 3, 2, 3});
    ASSERT_TRUE(bar->IsCommandEnabled(rulebar::CopyRowToGrading));
    EXPECT_TRUE(bar->RunCommand(rulebar::CopyRowToGrading));
    EXPECT_EQ(GradeClipboardValid(), 1);
    for (int k = 0; k < n; ++k) {
        EXPECT_DOUBLE_EQ(GradeClipboard().GetDX(k), row[size_t(k)].first) << k;
        EXPECT_DOUBLE_EQ(GradeClipboard().GetDY(k), row[size_t(k)].second) << k;
    }
    EXPECT_EQ(GradeClipboard().RuleLink().ruleName, "Hip");
    EXPECT_EQ(GradeClipboard().RuleLink().rowNumber, 1);
    // Changed on the clipboard and pasted into the first row.
    const int other = base == 0 ? n - 1 : 0;
    GradeClipboard().SetDX(other, 3.0);
    Grid().SelectRange({2, 1, 2, 1});
    EXPECT_TRUE(bar->RunCommand(rulebar::PasteGradingToRow));
    EXPECT_DOUBLE_EQ(Delta(rule, 0, other).first, 3.0);
    EXPECT_EQ(Grid().GetValueRowCol(other + 2, 1), FormatLength(3.0));
    EXPECT_DOUBLE_EQ(Delta(rule, 1, other).first, row[size_t(other)].first);
}

// What the user does in the grid control reaches the grid through the bar: a cell typed
// into, a row named, a right click on a cell.
TEST_F(RulePointsGridTest, TheControlsEditsAndClicksReachTheGrid)
{
    CGradeRule& rule = FiveSizeRule({-1, -1, 0, 1, 1});
    platform::Window* control = bar->GetDlgItem(rulebar::GridId);
    ASSERT_NE(control, nullptr);
    RuleLibraryBarState().RuleLibraryModified = 0;
    control->UserEditCell(5, 1, "2.5");
    EXPECT_DOUBLE_EQ(Delta(rule, 0, 3).first, 2.5);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    control->UserEditCell(0, 1, "Hem");
    EXPECT_EQ(rule.GetStoredRowName(0), "Hem");
    // A value still being typed is stored before the menu opens.
    Grid().UserTypeInCell(6, 1, "3");
    platform::headless::PushPopupMenuAnswer(rulegrid::NegateCommand);
    Grid().SelectRange({5, 1, 6, 1});
    control->UserContextCell(5, 1, {20, 20});
    EXPECT_DOUBLE_EQ(Delta(rule, 0, 3).first, -2.5);
    EXPECT_DOUBLE_EQ(Delta(rule, 0, 4).first, -3.0);

    // The spin buttons step a value cell by the spin step, from what is typed; the base
    // size's row has none.
    RuleLibraryBarState().RuleLibraryModified = 0;
    control->UserSpinCell(5, 1, 0, "-2.5");
    EXPECT_NEAR(Delta(rule, 0, 3).first, -2.5 + GetSpinStep(), 1e-9);
    control->UserSpinCell(6, 2, 1, "4");
    EXPECT_NEAR(Delta(rule, 0, 4).second, 4 - GetSpinStep(), 1e-9);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    control->UserSpinCell(4, 1, 0, "1");
    EXPECT_DOUBLE_EQ(Delta(rule, 0, 2).first, 0.0);
}

TEST_F(RulePointsGridTest, ColumnWidthsSetByTheUserAreKept)
{
    FiveSizeRule({-1, -1, 0, 1, 1});
    EXPECT_EQ(Grid().GetColWidth(1), rulegrid::DefaultColumnWidth);
    Grid().SetColWidth(2, 2, 83);
    bar->RedisplayValues();
    EXPECT_EQ(Grid().GetColWidth(2), 83);
    EXPECT_EQ(platform::GetProfileInt(platform::kVelmoraIni, "CRulLibPointsGrid", "ColWidth_2", 0), 83);
}

}  // namespace
