// The grid kit: blocks of cells, the cell clipboard, check boxes, edit notifications
// and what the grid control shows.
#include <gtest/gtest.h>

#include <array>

#include "platform/clipboard.h"
#include "platform/grid.h"
#include "platform/testing/TestEnv.h"

using namespace platform;

namespace {

// Counts the notifications a table hears.
class NotedGrid : public CellGrid {
public:
    std::vector<std::pair<int, int>> modified, ended;

protected:
    void OnModifyCell(int row, int col) override { modified.emplace_back(row, col); }
    void OnEndEditing(int row, int col) override { ended.emplace_back(row, col); }
};

struct GridTest : ::testing::Test {
    platform::testing::TestEnv env;
    NotedGrid grid;
    void SetUp() override
    {
        EmptyClipboard();
        grid.SetUndoRecording(false);
        grid.SetColCount(3);
        grid.SetRowCount(3);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                grid.SetValueRange(r, c, std::to_string(r * 10 + c));
    }
    void TearDown() override { EmptyClipboard(); }
};

TEST_F(GridTest, SelectedBlockIsClippedAndCopiedAsTabbedLines)
{
    grid.SelectRange({2, 2, 9, 1});  // corners in any order, clipped to the table
    EXPECT_EQ(grid.GetSelectedRange(), (CellGrid::Range{2, 1, 3, 2}));
    ASSERT_TRUE(grid.Copy());
    EXPECT_EQ(GetClipboardText(), "21\t22\n31\t32\n");
}

TEST_F(GridTest, CutEmptiesOnlyEditableEditCells)
{
    CellGrid::CellStyle locked;
    locked.enabled = false;
    grid.SetStyleRange(1, 2, 1, 2, locked);
    grid.SelectRange({1, 1, 1, 3});
    ASSERT_TRUE(grid.Cut());
    EXPECT_EQ(GetClipboardText(), "11\t12\t13\n");
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "");
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "12");
    EXPECT_EQ(grid.GetValueRowCol(1, 3), "");
}

TEST_F(GridTest, PasteGrowsTheTableAndSkipsCheckBoxes)
{
    grid.SetStyleRange(3, 3, 3, 3, CellGrid::CellStyle(CellGrid::CellKind::CheckBox));
    grid.SetValueRange(3, 3, "1");
    SetClipboardText("a\tb\tc\r\nd\te\tf\ng\th\ti\n");
    grid.SelectRange({2, 2, 2, 2});
    ASSERT_TRUE(grid.Paste());
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetColCount(), 4);
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "a");
    EXPECT_EQ(grid.GetValueRowCol(2, 4), "c");
    EXPECT_EQ(grid.GetValueRowCol(3, 3), "1");  // the check box keeps its value
    EXPECT_EQ(grid.GetValueRowCol(4, 4), "i");
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "11");
}

TEST_F(GridTest, PasteWithEmptyClipboardChangesNothing)
{
    grid.SetCurrentCell(1, 1);
    EXPECT_FALSE(grid.Paste());
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "11");
}

TEST_F(GridTest, CommittedEditNotifiesOnlyWhenTheValueChanged)
{
    grid.UserTypeInCell(1, 1, "11");
    grid.UserKey(13);
    EXPECT_TRUE(grid.modified.empty());
    grid.UserTypeInCell(1, 2, "5");
    grid.UserKey(13);
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "5");
    EXPECT_EQ(grid.modified, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(grid.ended, grid.modified);
}

TEST_F(GridTest, DisabledCellsTakeNoTypingAndCheckBoxesToggleOnClick)
{
    CellGrid::CellStyle off;
    off.enabled = false;
    grid.SetStyleRange(2, 2, 2, 2, off);
    grid.UserTypeInCell(2, 2, "x");
    grid.UserKey(13);
    EXPECT_EQ(grid.GetValueRowCol(2, 2), "22");

    grid.SetStyleRange(1, 1, 1, 1, CellGrid::CellStyle(CellGrid::CellKind::CheckBox));
    grid.SetValueRange(1, 1, "0");
    grid.UserClickCell(1, 1);
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "1");
    EXPECT_EQ(grid.modified.back(), (std::pair<int, int>{1, 1}));
}

TEST_F(GridTest, ControlShowsVisibleColumnsAndCheckBoxLabels)
{
    auto control = std::make_unique<Window>();
    grid.SetColWidth(0, 0, 0);
    grid.SetColWidth(2, 2, 0);
    CellGrid::CellStyle box(CellGrid::CellKind::CheckBox);
    box.label = "M";
    grid.SetStyleRange(1, 1, 1, 1, box);
    grid.SetValueRange(1, 1, "1");
    grid.Attach(control.get());
    ASSERT_EQ(control->GetCount(), 4);
    EXPECT_EQ(control->GetItemText(1), "[x] M\t13");
    EXPECT_EQ(control->GetItemText(2), "21\t23");
    // Widths and backgrounds of the shown columns go with the items.
    EXPECT_EQ(control->GridColumnWidths(), (std::vector<int>{64, 64}));
    ASSERT_EQ(control->GridBackgrounds().size(), 4u);
    EXPECT_EQ(control->GridBackgrounds()[1], (std::vector<Color>{RGB(255, 255, 255), RGB(255, 255, 255)}));
    // A column shown again, or hidden, after the table was attached shows at once.
    grid.SetColWidth(2, 2, 40);
    EXPECT_EQ(control->GetItemText(2), "21\t22\t23");
    EXPECT_EQ(control->GridColumnWidths(), (std::vector<int>{64, 40, 64}));
    grid.SetColWidth(3, 3, 0);
    EXPECT_EQ(control->GetItemText(2), "21\t22");
}

TEST_F(GridTest, CellEditedInTheControlLandsInItsColumnAndRefusalsShowAgain)
{
    auto control = std::make_unique<Window>();
    grid.SetColWidth(1, 1, 0);  // the control shows columns 0, 2, 3
    CellGrid::CellStyle off;
    off.enabled = false;
    grid.SetStyleRange(2, 3, 2, 3, off);
    grid.Attach(control.get());
    struct Case {
        int row, shownCol;
        const char* text;
        int modelCol;
        const char* want;
    } cases[] = {{1, 1, "x", 2, "x"}, {2, 2, "y", 3, "23"}, {3, 2, "z", 3, "z"}};
    for (const Case& c : cases) {
        control->UserEditCell(c.row, c.shownCol, c.text);
        grid.OnControlNotify(GN_CELLEDIT);
        EXPECT_EQ(grid.GetValueRowCol(c.row, c.modelCol), c.want) << c.text;
        EXPECT_EQ(control->GetItemText(c.row).find(c.text) != std::string::npos,
                  std::string(c.want) == c.text)
            << c.text;
    }
}

TEST_F(GridTest, ListAndRadioCellsTakeTheUsersChoiceFromTheControl)
{
    auto control = std::make_unique<Window>();
    auto styles = std::make_shared<CellGrid::Choices>(CellGrid::Choices{{"Solid", "Dashed"}, {}});
    auto colours =
        std::make_shared<CellGrid::Choices>(CellGrid::Choices{{"0", "1"}, {RGB(255, 0, 0), RGB(0, 255, 0)}});
    CellGrid::CellStyle list(CellGrid::CellKind::DropList), swatch(CellGrid::CellKind::ColourList);
    list.choices = styles;
    swatch.choices = colours;
    grid.SetStyleRange(1, 1, 3, 1, list);
    grid.SetStyleRange(1, 2, 3, 2, swatch);
    grid.SetStyleRange(1, 3, 3, 3, CellGrid::CellStyle(CellGrid::CellKind::Radio));
    for (int r = 1; r <= 3; ++r) {
        grid.SetValueRange(r, 1, "Solid");
        grid.SetValueRange(r, 2, "0");
        grid.SetValueRange(r, 3, r == 1 ? "0" : "-1");
    }
    grid.Attach(control.get());
    EXPECT_EQ(CellGrid::ShownIn(*control), &grid);
    {
        // A table destroyed after another took its control over leaves the later one
        // shown there.
        auto earlier = std::make_unique<CellGrid>();
        auto other = std::make_unique<Window>();
        earlier->Attach(other.get());
        CellGrid later;
        later.Attach(other.get());
        earlier.reset();
        EXPECT_EQ(CellGrid::ShownIn(*other), &later);
    }
    EXPECT_EQ(grid.ShownChoices(1, 1), styles);
    EXPECT_EQ(grid.ShownChoices(1, 3), nullptr);
    // The radio shows which row is set; a colour cell shows its swatch, not its index.
    EXPECT_EQ(control->GetItemText(1), "\tSolid\t\t(o) ");
    EXPECT_EQ(control->GetItemText(2), "\tSolid\t\t( ) ");
    EXPECT_EQ(control->GridBackgrounds()[1][2], RGB(255, 0, 0));
    struct Case {
        int row, col;
        const char* text;
        const char* want;
        bool heard;
    } cases[] = {
        {2, 1, "Dashed", "Dashed", true}, {2, 1, "Wavy", "Dashed", false}, {2, 2, "1", "1", true},
        {2, 2, "7", "1", false},          {2, 2, "x", "1", false},         {2, 3, "", "0", true},
        {2, 3, "", "0", false},  // a set radio stays set
    };
    for (const Case& c : cases) {
        grid.modified.clear();
        control->UserEditCell(c.row, c.col, c.text);
        grid.OnControlNotify(GN_CELLEDIT);
        EXPECT_EQ(grid.GetValueRowCol(c.row, c.col), c.want) << c.col << " " << c.text;
        EXPECT_EQ(!grid.modified.empty(), c.heard) << c.col << " " << c.text;
    }
    EXPECT_EQ(control->GetItemText(2), "\tDashed\t\t(o) ");
    EXPECT_EQ(control->GridBackgrounds()[2][2], RGB(0, 255, 0));
    // Typing does not reach a list cell.
    grid.UserTypeInCell(3, 1, "Dashed");
    grid.UserKey(13);
    EXPECT_EQ(grid.GetValueRowCol(3, 1), "Solid");
}

}  // namespace

namespace {

// The first column of every row, top to bottom.
std::string FirstColumn(const CellGrid& g)
{
    std::string v;
    for (int r = 1; r <= g.GetRowCount(); ++r)
        v += g.GetValueRowCol(r, 1) + " ";
    return v;
}

// A table that takes the moves itself.
class MovingGrid : public CellGrid {
public:
    std::vector<std::array<int, 3>> moves;

protected:
    bool OnMoveRows(int first, int last, int to) override
    {
        moves.push_back({first, last, to});
        return true;
    }
};

}  // namespace

TEST_F(GridTest, RowsDraggedInTheControlMoveWithTheirHeightsAndTheCurrentCell)
{
    grid.SetRowCount(5);
    for (int r = 4; r <= 5; ++r)
        grid.SetValueRange(r, 1, std::to_string(r * 10 + 1));
    auto control = std::make_unique<Window>();
    grid.Attach(control.get());
    control->UserDragRows(1, 1, 4);
    grid.OnControlNotify(GN_ROWSMOVED);
    EXPECT_EQ(FirstColumn(grid), "11 21 31 41 51 ");  // rows are not movable yet
    grid.SetRowsMovable(true);
    EXPECT_TRUE(control->GridRowsMovable());

    struct Case {
        int first, last, before;
        const char* rows;
        int current;  // where the current cell (on the row first 21) ends up
    } cases[] = {
        {2, 2, 5, "11 31 41 21 51 ", 4},  // down, in front of a row
        {3, 4, 1, "41 21 11 31 51 ", 2},  // a block up to the top
        {1, 2, 6, "11 31 51 41 21 ", 5},  // a block past the last row
        {2, 3, 3, "11 31 51 41 21 ", 5},  // dropped within the block: stays
        {2, 3, 4, "11 31 51 41 21 ", 5},  // right after itself: stays
        {0, 1, 3, "11 31 51 41 21 ", 5},  // the title row does not move
    };
    grid.SetRowHeight(2, 2, 33);
    grid.SetCurrentCell(2, 1);
    for (const Case& c : cases) {
        control->UserDragRows(c.first, c.last, c.before);
        grid.OnControlNotify(GN_ROWSMOVED);
        EXPECT_EQ(FirstColumn(grid), c.rows) << c.first << ".." << c.last << " before " << c.before;
        int row = 0, col = 0;
        ASSERT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, c.current) << c.first << ".." << c.last << " before " << c.before;
        EXPECT_EQ(grid.GetRowHeight(row), 33);  // the height goes with its row
        EXPECT_NE(control->GetItemText(row).find("21\t22"), std::string::npos);  // the control shows the move
    }

    // A table that moves the rows itself hears where they were to go; the kit leaves them.
    MovingGrid own;
    own.SetColCount(1);
    own.SetRowCount(3);
    own.SetRowsMovable(true);
    own.UserDragRows(3, 3, 1);
    own.UserDragRows(1, 2, 4);
    EXPECT_EQ(own.moves, (std::vector<std::array<int, 3>>{{3, 3, 1}, {1, 2, 2}}));
}

namespace {

// A table that starts the drag of a row dragged out of it.
class DraggingGrid : public CellGrid {
public:
    std::vector<int> dragged;
    std::vector<std::string> seen;  // the dragged row's text as the drag starts

protected:
    void OnDragRowOut(int row) override
    {
        dragged.push_back(row);
        seen.push_back(GetValueRowCol(row, 1));
    }
};

}  // namespace

TEST_F(GridTest, ARowDraggedOutOfTheControlReachesTheTableOnlyWhileRowsMayLeave)
{
    DraggingGrid g;
    g.SetColCount(1);
    g.SetRowCount(3);
    auto control = std::make_unique<Window>();
    g.Attach(control.get());
    control->UserDragRowOut(2);
    g.OnControlNotify(GN_ROWDRAGOUT);
    EXPECT_TRUE(g.dragged.empty()) << "rows may not leave yet";
    g.SetRowsDraggable(true);
    EXPECT_TRUE(control->GridRowsDraggable());
    // The edit in progress is the table's before the drag starts; the title row and rows
    // past the last never leave.
    g.UserTypeInCell(2, 1, "typed");
    for (int row : {2, 0, 4, 3}) {
        control->UserDragRowOut(row);
        g.OnControlNotify(GN_ROWDRAGOUT);
    }
    EXPECT_EQ(g.dragged, (std::vector<int>{2, 3}));
    EXPECT_EQ(g.seen, (std::vector<std::string>{"typed", ""}));
    g.SetRowsDraggable(false);
    EXPECT_FALSE(control->GridRowsDraggable());
}

namespace {

// A table whose spin cells count up or down by one.
class CountingGrid : public NotedGrid {
public:
    std::vector<std::string> stepped;  // the text each step started from

protected:
    void OnSpinCell(int row, int col, int direction) override
    {
        stepped.push_back(GetEditText());
        const int value = std::atoi(GetEditText().c_str()) + (direction == 0 ? 1 : -1);
        (void)row, (void)col;
        SetEditText(std::to_string(value));
    }
};

}  // namespace

TEST(GridSpinTest, TheControlsSpinButtonsStepWhatIsTypedAndCommitIt)
{
    platform::testing::TestEnv env;
    CountingGrid grid;
    grid.SetUndoRecording(false);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    CellGrid::CellStyle spin;
    spin.spin = true;
    grid.SetStyleRange(1, 1, 2, 1, spin);
    grid.SetValueRange(1, 1, "5");
    grid.SetValueRange(1, 2, "7");
    auto control = std::make_unique<Window>();
    grid.Attach(control.get());
    EXPECT_TRUE(grid.ShownSpin(1, 1));
    EXPECT_FALSE(grid.ShownSpin(1, 2));

    // Shown columns count from the title column (width 0 hides it).
    const int shown = grid.GetColWidth(0) == 0 ? 0 : 1;
    control->UserSpinCell(1, shown, 0, "5");
    grid.OnControlNotify(GN_CELLSPIN);
    control->UserSpinCell(1, shown, 1, "12");  // typed over, then down
    grid.OnControlNotify(GN_CELLSPIN);
    EXPECT_EQ(grid.stepped, (std::vector<std::string>{"5", "12"}));
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "11");
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.modified.size(), 2u);

    // A plain cell, a title cell and a disabled spin cell have no spin buttons.
    control->UserSpinCell(1, shown + 1, 0, "7");
    grid.OnControlNotify(GN_CELLSPIN);
    spin.enabled = false;
    grid.SetStyleRange(2, 1, 2, 1, spin);
    control->UserSpinCell(2, shown, 0, "1");
    grid.OnControlNotify(GN_CELLSPIN);
    control->UserSpinCell(0, shown, 0, "1");
    grid.OnControlNotify(GN_CELLSPIN);
    EXPECT_EQ(grid.stepped.size(), 2u);
    EXPECT_EQ(grid.GetValueRowCol(1, 2), "7");
}

namespace {

// Records the cells a double click reaches.
class DblClickGrid : public CellGrid {
public:
    std::vector<std::pair<int, int>> clicked;

protected:
    bool OnLButtonDblClkRowCol(int row, int col) override
    {
        clicked.emplace_back(row, col);
        return true;
    }
};

TEST(GridDblClick, ADoubleClickReachesTheColumnTheControlNames)
{
    DblClickGrid grid;
    grid.SetUndoRecording(false);
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetColWidth(1, 1, 0);  // the control shows columns 0, 2, 3
    auto control = std::make_unique<Window>();
    grid.Attach(control.get());
    control->SetCurSel(2);
    control->UserDblClickGridCell(2, 2);
    grid.OnControlNotify(LBN_DBLCLK);
    // A double click the control names no cell for: the first column, as before.
    control->SetCurSel(3);
    grid.OnControlNotify(LBN_DBLCLK);
    EXPECT_EQ(grid.clicked, (std::vector<std::pair<int, int>>{{2, 3}, {3, 1}}));
}

}  // namespace
