// The line types a device offers in the tool setup grid, the cell that shows them as
// pictures, and the dash lengths that only the customised pattern lets the user edit.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/grid.h"
#include "platform/testing/TestEnv.h"
#include "plotter/dialogs/LineTypeCell.h"
#include "plotter/dialogs/PlotDialogUtils.h"

namespace {

using platform::CellGrid;

// CLineTypeCombo is built from the position of a device in this list and not from its code, so the
// tests look the position up. A code that is not in the list gives -1.
int PositionOf(int device)
{
    const auto codes = PlotterDeviceCodes(1);
    for (size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == device)
            return int(i);
    return -1;
}

TEST(LineTypeCell, EachFamilyOffersItsRowsInOrder)
{
    CLineTypeList hpgl(30);
    ASSERT_EQ(hpgl.Build(), 7);
    // Each entry pairs a row of the picture table with the device's own line type code. Rows and
    // codes need not rise together: row 7 has code 5 and row 8 has code 4.
    const std::vector<LineTypeEntry> expected = {{0, 0}, {4, 2}, {6, 3}, {7, 5}, {8, 4}, {10, 1}, {11, 6}};
    EXPECT_EQ(hpgl.Entries(), expected);
    struct Case {
        int device, count;
    };
    for (const Case c : {Case{10, 11}, Case{13, 11}, Case{72, 7}, Case{40, 10}, Case{42, 10}, Case{51, 0},
                         Case{85, 0}, Case{0, 0}}) {
        CLineTypeList list(c.device);
        EXPECT_EQ(list.Build(), c.count) << c.device;
    }
    CLineTypeList hp2(40);
    hp2.Build();
    // Row 14 is the customised pattern, the last entry of this device, with -1 as its code.
    EXPECT_EQ(hp2.Entries().back(), (LineTypeEntry{14, -1}));
    EXPECT_EQ(hp2.CodeOfRow(1), CLineTypeList::NotOffered);
    EXPECT_EQ(hp2.CodeOfRow(15), CLineTypeList::NotOffered);
    // A device without line types refuses even row 0.
    EXPECT_EQ(CLineTypeList(51).CodeOfRow(0), CLineTypeList::NotOffered);
}

TEST(LineTypeCell, TheCustomisedPatternAloneUnlocksTheDashLengths)
{
    platform::testing::TestEnv env{"velmora-linetype"};
    CellGrid grid;
    grid.SetRowCount(3);
    grid.SetColCount(4);
    CLineTypeCombo cell(&grid, PositionOf(40));
    ASSERT_EQ(cell.Device(), 40);
    ASSERT_EQ(cell.Entries().size(), 10u);
    platform::Window list;
    auto box = cell.CreateListBox(&list);
    ASSERT_EQ(list.GetCount(), 10);
    EXPECT_EQ(list.GetItemText(9), "9");
    EXPECT_EQ(box->MeasureItem(0), CLineTypeListBox::ItemHeight);

    // The choice is an index into the device's entries, not a picture row: 9 is the last of ten
    // entries, the customised one. The grid stores that index as text.
    cell.OnListChoice(2, 9);
    EXPECT_EQ(grid.GetValueRowCol(2, CLineTypeCombo::LineTypeCol), "9");
    EXPECT_EQ(grid.GetStyle(2, 3).kind, CellGrid::CellKind::Edit);
    EXPECT_TRUE(grid.GetStyle(2, 4).enabled);
    // Fills both dash lengths, so that the next choice has something to clear.
    grid.SetValueRange(2, 3, "0.5");
    grid.SetValueRange(2, 4, "0.2");
    // Leaving the customised pattern locks the two cells and empties them, so no old lengths stay
    // behind in a row that cannot be edited.
    cell.OnListChoice(2, 3);
    EXPECT_EQ(grid.GetValueRowCol(2, CLineTypeCombo::LineTypeCol), "3");
    EXPECT_EQ(grid.GetStyle(2, 3).kind, CellGrid::CellKind::Static);
    EXPECT_FALSE(grid.GetStyle(2, 4).enabled);
    EXPECT_EQ(grid.GetValueRowCol(2, 3), "");
    EXPECT_EQ(grid.GetValueRowCol(2, 4), "");

    // The customised entry is drawn as its name, the others as their pictures.
    platform::RecordingDC dc;
    cell.DrawCell(dc, {0, 0, 60, 17}, "9");
    bool text = false;
    for (const auto& op : dc.Records())
        text = text || op.text == "Customized";
    EXPECT_TRUE(text);
}

// Device 30 has seven entries, so 0 to 6 are valid; 25 and -1 both fall back to entry 0.
TEST(LineTypeCell, AValueOutsideTheEntriesShowsTheFirst)
{
    platform::testing::TestEnv env{"velmora-linetype"};
    CellGrid grid;
    CLineTypeCombo cell(&grid, PositionOf(30));
    EXPECT_EQ(cell.EntryOfValue("25"), 0);
    EXPECT_EQ(cell.EntryOfValue("-1"), 0);
    EXPECT_EQ(cell.EntryOfValue("6"), 6);
    platform::RecordingDC first, outside;
    cell.DrawCell(first, {0, 0, 60, 17}, "0");
    cell.DrawCell(outside, {0, 0, 60, 17}, "25");
    // Without this check, two drawings that recorded nothing would count as equal.
    ASSERT_FALSE(first.Records().empty());
    EXPECT_EQ(first.Records().size(), outside.Records().size());
    // SetDevice takes the device code, unlike the constructor. With no entries there is no first
    // one to fall back to, so the result is -1.
    cell.SetDevice(51);
    EXPECT_EQ(cell.EntryOfValue("0"), -1) << "no line types: the grid shows the tool column only";
    // The pictures cover the whole table, including the rows that a given device does not offer.
    for (int row = 0; row < CLineTypeList::RowCount; ++row)
        EXPECT_NE(CLineTypeBitmaps().Picture(row), nullptr) << row;
}

}  // namespace
