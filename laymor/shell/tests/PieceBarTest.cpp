// The piece bar: entries per piece with all its sizes, the size step of a right click,
// selection by click, and counts that stay exact when records go.
#include "laymor/shell/PieceBar.h"

#include <gtest/gtest.h>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/WindowLayout.h"
#include "laymor/testing/ClassicHostTest.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

class PieceBarTest : public laymortest::ClassicHostTest {
protected:
    void SetUp() override
    {
        ClassicHostTest::SetUp();
        Marker().MarkerLength = 200;
        Marker().MarkerWidth = 100;
        laymortest::AddStyle("S", 3);
    }
    // A record of piece `number` in size `size`, added to the table and the bar.
    static int Add(int number, int size, double w = 10)
    {
        PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, w, w));
        piece->styleIndex = 0;
        piece->pieceNumber = number;
        piece->sizeIndex = size;
        AppendPiece(piece);
        SyncPieceBar();
        return Marker().Pieces.count - 1;
    }
};

TEST_F(PieceBarTest, OneEntryPerPieceAndARightClickStepsThroughItsSizes)
{
    const int a1 = Add(1, 0), b1 = Add(2, 0), a2 = Add(1, 1), a3 = Add(1, 2);
    LayoutMarkerWindows(&view, 0);
    ASSERT_EQ(PieceBar().PieceBarTable.size(), 2u);
    EXPECT_EQ(PieceBar().PieceBarTable[0].count, 3);
    EXPECT_EQ(RecordOfSlot(0), a1);
    EXPECT_EQ(RecordOfSlot(1), b1);
    EXPECT_EQ(PositionInEntry(a3), 2);
    StepSlotSize(0);
    EXPECT_EQ(RecordOfSlot(0), a2);
    StepSlotSize(0);
    EXPECT_EQ(RecordOfSlot(0), a3);
    StepSlotSize(0);
    EXPECT_EQ(RecordOfSlot(0), a1);
    EXPECT_EQ(SlotOfRecord(b1), 1);
    EXPECT_EQ(RecordOfSlot(5), -1);
}

TEST_F(PieceBarTest, CountsStayExactWhenARecordThatIsNotCurrentGoes)
{
    Add(1, 0);
    Add(1, 1);
    Add(1, 2);
    // The second size leaves the table while the slot shows the first.
    PieceRecord* gone = Marker().Pieces.handles[1];
    for (int k = 1; k + 1 < Marker().Pieces.count; ++k)
        Marker().Pieces.handles[static_cast<std::size_t>(k)] =
            Marker().Pieces.handles[static_cast<std::size_t>(k + 1)];
    --Marker().Pieces.count;
    FreePieceRecord(gone, 1);
    SyncPieceBar();
    ASSERT_EQ(PieceBar().PieceBarTable.size(), 1u);
    EXPECT_EQ(PieceBar().PieceBarTable[0].count, 2);
    EXPECT_EQ(PieceBar().PieceBarTable[0].current, 0);
    // The size steps go round the two records left.
    LayoutMarkerWindows(&view, 0);
    StepSlotSize(0);
    EXPECT_EQ(RecordOfSlot(0), 1);
    StepSlotSize(0);
    EXPECT_EQ(RecordOfSlot(0), 0);
}

TEST_F(PieceBarTest, AnEntryWithoutRecordsGoesAndARemovedStyleTakesItsEntries)
{
    Add(1, 0);
    Add(2, 0);
    PieceRecord* gone = Marker().Pieces.handles[0];
    Marker().Pieces.handles[0] = Marker().Pieces.handles[1];
    --Marker().Pieces.count;
    FreePieceRecord(gone, 1);
    SyncPieceBar();
    ASSERT_EQ(PieceBar().PieceBarTable.size(), 1u);
    EXPECT_EQ(PieceBar().PieceBarTable[0].piece, 2);
    EXPECT_EQ(PieceBar().PieceBarTable[0].current, 0);
    DeleteStyleEntry(0, 0);
    SyncPieceBar();
    EXPECT_TRUE(PieceBar().PieceBarTable.empty());
}

// A later style's rows keep their place and the size they show when an earlier style goes
// and the records are renumbered; a new piece joins at the end.
TEST_F(PieceBarTest, RowsKeepTheirPlaceAndSizeWhenTheRecordsAreRenumbered)
{
    const int second = laymortest::AddStyle("T", 3);
    Add(1, 0);
    const auto addTo = [](int style, int number, int size) {
        const int record = Add(number, size);
        PieceAt(record)->styleIndex = style;
        SyncPieceBar();
        return PieceAt(record);
    };
    // The rows: S1, T5 (two sizes), T7.
    const PieceRecord* small = addTo(second, 5, 0);
    const PieceRecord* large = addTo(second, 5, 2);
    addTo(second, 7, 0);
    ASSERT_EQ(PieceBar().PieceBarTable.size(), 3u);
    EXPECT_EQ(PieceBar().PieceBarTable[1].count, 2);
    LayoutMarkerWindows(&view, 0);
    StepSlotSize(1);
    ASSERT_EQ(RecordOfSlot(1), FindPieceIndex(large));
    DeleteStyleEntry(0, 0);
    // The rows follow when next looked at: T5 showing its large size, then T7.
    ASSERT_EQ(RecordOfSlot(0), FindPieceIndex(large));
    ASSERT_EQ(PieceBar().PieceBarTable.size(), 2u);
    EXPECT_EQ(PieceBar().PieceBarTable[0].style, 0);
    EXPECT_EQ(PieceBar().PieceBarTable[0].piece, 5);
    EXPECT_EQ(PieceBar().PieceBarTable[1].piece, 7);
    EXPECT_NE(FindPieceIndex(small), -1);
    addTo(0, 3, 0);
    ASSERT_EQ(PieceBar().PieceBarTable.size(), 3u);
    EXPECT_EQ(PieceBar().PieceBarTable[2].piece, 3);
}

TEST_F(PieceBarTest, ClicksSelectOneToggleOrTakeTheWholeSize)
{
    const int a1 = Add(1, 0), b1 = Add(2, 0), a2 = Add(1, 1), b2 = Add(2, 1);
    LayoutMarkerWindows(&view, 0);
    PressSlot(0, 0);
    EXPECT_EQ(GetSelectedPieceIndex(), a1);
    PressSlot(1, platform::MK_CONTROL);
    EXPECT_EQ(GetSelectedPieceIndex(), -2);
    PieceAt(a2)->selected = 0;
    SelectOnlyPiece(-1, 0);
    // Shift: every plain record of that style and size, nothing else.
    PieceAt(b2)->selected = 0;
    PressSlot(0, platform::MK_SHIFT);
    EXPECT_EQ(PieceAt(a1)->selected, 1);
    EXPECT_EQ(PieceAt(b1)->selected, 1);
    EXPECT_EQ(PieceAt(a2)->selected, 0);
    EXPECT_EQ(PieceAt(b2)->selected, 0);
}

TEST_F(PieceBarTest, BlockOutlinesOnlyWithViewBlocks)
{
    const int block = Add(7, 0);
    PieceBar().PieceBarTable.clear();
    PieceAt(block)->isBlock = 1;
    SyncPieceBar();
    EXPECT_TRUE(PieceBar().PieceBarTable.empty());
    EXPECT_EQ(FindPieceBarEntry(block), -1);
}

}  // namespace

namespace {

// A column dragged by the mouse over the slots: dropped on the column just left of it
// nothing changes, on the one just right of it the two swap and the piece table follows.
TEST_F(PieceBarTest, AColumnDraggedOverTheBarMovesItsPieceAndThePieceTableFollows)
{
    const int a1 = Add(1, 0), b1 = Add(2, 0), c1 = Add(3, 0), a2 = Add(1, 1);
    (void)a1;
    (void)a2;
    LayoutMarkerWindows(&view, 0);
    ASSERT_GE(VisibleSlotCount(), 3);
    // Without a marker the board never takes the dragged piece over.
    Marker().MarkerLength = 0;
    const int w = ClassicLayer().PieceBarSlotSize;
    platform::Window* slot1 = PieceBar().slots[1].get();
    const PieceRecord* b = PieceAt(b1);
    const auto drag = [&](platform::Window* slot, int dx) {
        platform::MouseEvent e;
        e.kind = platform::MouseEvent::LDown;
        e.pt = {w / 2, 10};
        e.flags = platform::MK_LBUTTON;
        slot->OnMouse(e);
        e.kind = platform::MouseEvent::Move;
        e.pt = {w / 2 + dx, 10};
        slot->OnMouse(e);
        e.kind = platform::MouseEvent::LUp;
        e.flags = 0;
        slot->OnMouse(e);
    };
    drag(slot1, -w);
    EXPECT_EQ(PieceBar().PieceBarTable[1].piece, 2) << "dropped on its left neighbour: no change";
    EXPECT_EQ(PieceAt(b1), b);
    drag(slot1, w);
    ASSERT_EQ(PieceBar().PieceBarTable.size(), 3u);
    EXPECT_EQ(PieceBar().PieceBarTable[1].piece, 3);
    EXPECT_EQ(PieceBar().PieceBarTable[2].piece, 2);
    // The piece table: piece 1 (both sizes), then 3, then 2.
    EXPECT_EQ(PieceAt(0)->pieceNumber, 1);
    EXPECT_EQ(PieceAt(1)->pieceNumber, 1);
    EXPECT_EQ(PieceAt(2)->pieceNumber, 3);
    EXPECT_EQ(PieceAt(3), b);
    EXPECT_EQ(RecordOfSlot(2), 3);
    EXPECT_EQ(GetSelectedPieceIndex(), 3) << "the moved piece is the bar's selection";
    EXPECT_EQ(Marker().MarkerModified, 1);
    (void)c1;
}

}  // namespace
