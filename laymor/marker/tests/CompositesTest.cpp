// Composite pieces from the selection: Keep for one size and all sizes, the full piece
// table, folded items left out, Ungroup taking unused blocks along, fixed groups.
#include <gtest/gtest.h>
#include <algorithm>

#include <string>
#include <vector>

#include "laymor/marker/Composites.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/tests/TablePieceFixture.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/messagebox.h"
#include "platform/types.h"

using namespace laymor;
using laymortest::AddStyle;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;

namespace {

// A piece that is not placed still enters the piece table, which lets a test offer sizes that have
// no item on the marker.
class CompositeTest : public TablePieceTest {
protected:
    // Placed, the item is selected and stands 12 cm right of the one placed before it.
    static PieceRecord* Piece(int style, int size, int number, bool place, int block = 0)
    {
        PieceRecord* piece = TablePiece(style, size, number, block);
        if (place)
            PlaceWithCut(piece, ItemSelected, 12.0 * Marker().Items.count);
        return piece;
    }
};

// The selection is tried with one item, then with one plain and one folded, and last with two
// plain items round a folded one. Refusals return -1 and leave the piece table as it was.
TEST_F(CompositeTest, KeepNeedsTwoUnfoldedItems)
{
    int style = AddStyle("Shirt", 1);
    Piece(style, 0, 1, true);
    EXPECT_EQ(MakeCompositeFromSelection(-1, 0), -1);
    Piece(style, 0, 2, true);
    ItemAt(1)->foldCode = DirUp;
    EXPECT_EQ(MakeCompositeFromSelection(-1, 0), -1);
    EXPECT_FALSE(ItemAt(1)->flags & ItemSelected);  // the folded item is left out
    EXPECT_EQ(Marker().Pieces.count, 2);
    Piece(style, 0, 3, true);
    // The refused call took the folded item out of the selection, so it is selected again to show
    // that KeepGroup leaves it out as well.
    ItemAt(1)->flags |= ItemSelected;
    KeepGroup(0);
    EXPECT_TRUE(questions.empty());  // one size: no question
    ASSERT_EQ(Marker().Pieces.count, 4);
    const PieceRecord* composite = PieceAt(3);
    ASSERT_EQ(composite->componentCount, 2);
    EXPECT_EQ((*composite->components)[0].piece, PieceAt(0));
    EXPECT_EQ((*composite->components)[1].piece, PieceAt(2));
    EXPECT_EQ(composite->pieceNumber, 4);
    EXPECT_EQ(composite->selected, 1);
    EXPECT_LT(ItemAt(0)->foldCode, 0);  // the group is fixed on the marker
    EXPECT_EQ(ItemAt(0)->foldCode, ItemAt(2)->foldCode);
    EXPECT_EQ(ItemAt(1)->foldCode, DirUp);
}

// The pieces enter the table as sizes 0, 2, 1, so composites that come out as 0, 1, 2 follow the
// size and not the table.
TEST_F(CompositeTest, KeepOnTheMiddleSizeForAllSizes)
{
    int style = AddStyle("Shirt", 3);
    for (int size : {0, 2})
        for (int number : {1, 2})
            Piece(style, size, number, false);
    Piece(style, 1, 1, true);
    Piece(style, 1, 2, true);
    std::vector<PieceRecord*> placedBefore{ItemAt(0)->piece, ItemAt(1)->piece};
    // Yes makes a composite for each of the three sizes, No only the one for the placed size, and
    // Cancel none.
    struct Case {
        int answer, added;
    } cases[] = {{platform::IDYES, 3}, {platform::IDNO, 1}, {platform::IDCANCEL, 0}};
    for (const Case& c : cases) {
        const int before = Marker().Pieces.count;
        answer = c.answer;
        // Emptied in each pass, so that the comparison below proves exactly one question per
        // KeepGroup call.
        questions.clear();
        KeepGroup(0);
        EXPECT_EQ(questions, std::vector<std::string>{"All other sizes too ?"});
        ASSERT_EQ(Marker().Pieces.count, before + c.added) << c.answer;
        for (int k = 0; k < c.added; ++k) {
            const PieceRecord* made = PieceAt(before + k);
            EXPECT_TRUE(IsComposite(made));
            // The composites of the different sizes share one piece number, that of the first one
            // made.
            EXPECT_EQ(made->pieceNumber, PieceAt(before)->pieceNumber);
            if (c.added == 3) {
                EXPECT_EQ(made->sizeIndex, k) << "in size order";
            }
        }
        // The marker's items are as they were.
        EXPECT_EQ(ItemAt(0)->piece, placedBefore[0]);
        EXPECT_EQ(ItemAt(1)->piece, placedBefore[1]);
        ASSERT_NE(ItemAt(0)->cutChain.next, nullptr);
        EXPECT_EQ(ItemAt(0)->cutChain.next->count, 2);
        // The composites are freed through their handles before the count shrinks past them. Each
        // answer then starts from the same six pieces.
        for (int p = before; p < Marker().Pieces.count; ++p)
            FreePieceRecord(Marker().Pieces.handles[static_cast<std::size_t>(p)], 1);
        Marker().Pieces.count = before;
    }
}

TEST_F(CompositeTest, KeepOnAFullPieceTableAppendsNothing)
{
    int style = AddStyle("Shirt", 1);
    Piece(style, 0, 1, true);
    Piece(style, 0, 2, true);
    PieceRecord* refused = nullptr;
    // AppendPiece returns false once the table is full. The piece it turned down still belongs to
    // the caller, and refused holds it so that it can be freed.
    while (AppendPiece(refused = MakePiece(Rect(0, 0, 1, 1)))) {}
    FreePieceRecord(refused, 1);
    const int full = Marker().Pieces.count;
    // Two plain selected items would be enough for a composite, so it is the full table that makes
    // this call fail.
    EXPECT_EQ(MakeCompositeFromSelection(-1, 0), -1);
    KeepGroup(1);
    EXPECT_EQ(Marker().Pieces.count, full);
}

// The second piece is made with block set to 1 and the first with 0. Ungrouping removes the
// composite and the block, 3 - 2 = 1, and leaves the ordinary piece in the table.
TEST_F(CompositeTest, UngroupTakesTheBlockOnlyThatCompositeUsed)
{
    int style = AddStyle("Shirt", 1);
    PieceRecord* part = Piece(style, 0, 1, true);
    PieceRecord* block = Piece(style, 0, 2, true, 1);
    ASSERT_GE(MakeCompositeFromSelection(-1, 0), 0);
    ASSERT_EQ(Marker().Pieces.count, 3);
    EXPECT_EQ(PieceAt(2)->selected, 1);
    UngroupSelectedPieces(1);
    EXPECT_EQ(Marker().Pieces.count, 1);
    EXPECT_EQ(PieceAt(0), part);
    // The block is freed with its composite: look for its address, never through it.
    const PieceTable& table = Marker().Pieces;
    EXPECT_EQ(std::count(table.handles.begin(), table.handles.begin() + table.count, block), 0);
}

// The fold code holds a fold direction, a negative group number, or 0 for an item that is neither
// folded nor fixed. FixItemsOnMarker with -1 fixes the selected items as a group, with 1 it frees
// selected ones, and with 0 it frees unselected ones too.
TEST_F(CompositeTest, FixedGroups)
{
    int style = AddStyle("Shirt", 1);
    for (int k = 0; k < 4; ++k)
        Piece(style, 0, k, true);
    ItemAt(3)->flags &= ~ItemSelected;
    ItemAt(2)->foldCode = DirLeft;
    FixItemsOnMarker(-1);
    EXPECT_EQ(ItemAt(0)->foldCode, -1);
    EXPECT_EQ(ItemAt(1)->foldCode, -1);
    EXPECT_EQ(ItemAt(2)->foldCode, DirLeft);  // folded items keep their fold
    EXPECT_EQ(ItemAt(3)->foldCode, 0);
    // A new group gets a number below the smallest; joining a group takes its number.
    for (int k : {0, 1})
        ItemAt(k)->flags &= ~ItemSelected;
    // Item 2 is still selected here, but its fold keeps it out, so item 3 forms group -2 alone,
    // below the existing -1.
    ItemAt(3)->flags |= ItemSelected;
    FixItemsOnMarker(-1);
    EXPECT_EQ(ItemAt(3)->foldCode, -2);
    // The selection now holds group -1 through item 0 and group -2 through item 3. Item 3 changes
    // over to -1, where the unselected item 1 also belongs.
    ItemAt(0)->flags |= ItemSelected;
    FixItemsOnMarker(-1);
    EXPECT_EQ(ItemAt(3)->foldCode, -1);
    // Item 1 is not selected and stays fixed in group -1, although item 0 of the same group is
    // freed.
    FixItemsOnMarker(1);
    EXPECT_EQ(ItemAt(0)->foldCode, 0);
    EXPECT_EQ(ItemAt(1)->foldCode, -1);
    FixItemsOnMarker(0);
    EXPECT_EQ(ItemAt(1)->foldCode, 0);
    EXPECT_EQ(ItemAt(2)->foldCode, DirLeft);
}

}  // namespace
