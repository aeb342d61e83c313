// Deleting pieces and styles: sizes asked about once, composites that lose components,
// undo levels dropped, removed pieces kept, and the style index renumbered everywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/marker/UndoSnapshots.h"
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

// The tests build a small table, delete from it and compare the counts of pieces, items and
// removed pieces. The base fixture's answer is what a question gets, and questions collects the
// texts that were asked.
class DeletionTest : public TablePieceTest {
protected:
    // A piece of the table, placed once.
    static PieceRecord* Piece(int style, int size, int number, int block = 0)
    {
        // Each piece made here adds one to the table and one to the placed items, so both counts
        // start out equal.
        PieceRecord* piece = TablePiece(style, size, number, block);
        PlaceWithCut(piece);
        return piece;
    }
    PieceRecord* Composite(std::vector<PieceRecord*> parts, int style = 0)
    {
        // A composite goes into the table but is not placed, so it raises the piece count and
        // leaves the item count alone. The parts are pointed at, not copied, and must be in the
        // table already if a deletion is to find them there.
        PieceRecord* composite = MakePiece(Rect(0, 0, 20, 5));
        composite->styleIndex = style;
        composite->components = new ComponentBlock(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            (*composite->components)[i].piece = parts[i];
        // Has to match the length of the component block, as the two are stored separately.
        composite->componentCount = static_cast<int>(parts.size());
        AppendPiece(composite);
        return composite;
    }
    int Pieces() { return Marker().Pieces.count; }
    // Compares handles only: a deleted record is not read.
    bool InTable(const PieceRecord* piece)
    {
        for (int i = 0; i < Pieces(); ++i)
            if (PieceAt(i) == piece)
                return true;
        return false;
    }
    int Items() { return Marker().Items.count; }
};

}  // namespace

TEST_F(DeletionTest, OneSizeOrAllSizesOfAStylePiece)
{
    // Piece 1 exists in three sizes and piece 2 in one. No deletes the one size asked for (4 - 1 =
    // 3), Yes all sizes of piece 1 (4 - 3 = 1), and Cancel leaves all four and the modified mark
    // unset.
    struct Case {
        int answer, piecesLeft, itemsLeft;
    } cases[] = {{platform::IDNO, 3, 3}, {platform::IDYES, 1, 1}, {platform::IDCANCEL, 4, 4}};
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        int style = AddStyle("Shirt", 3);
        Piece(style, 0, 1);
        Piece(style, 1, 1);
        Piece(style, 2, 1);
        Piece(style, 1, 2);
        // Emptied for each case, so that the comparison below proves exactly one question was
        // asked, even when three sizes are deleted.
        questions.clear();
        answer = c.answer;
        EXPECT_EQ(DeletePieceRecord(1, 1, -1, 1), c.answer);
        EXPECT_EQ(questions, std::vector<std::string>{"All other sizes too ?"});
        EXPECT_EQ(Pieces(), c.piecesLeft);
        EXPECT_EQ(Items(), c.itemsLeft);
        // Deleted pieces are set aside in the removed list, so what the table loses the list
        // gains.
        EXPECT_EQ(Marker().RemovedPieces.count, 4 - c.piecesLeft);
        EXPECT_EQ(Marker().MarkerModified, c.answer != platform::IDCANCEL);
    }
}

TEST_F(DeletionTest, NoQuestionWithoutStyleOrForABlock)
{
    int style = AddStyle("###", 3);
    Piece(-1, 0, 1);
    Piece(-1, 1, 1);
    PieceRecord* block = Piece(style, 0, 1, 1);
    Piece(style, 1, 1, 1);
    // Without a question the result is that of No: only the one record goes, although another size
    // of it exists.
    EXPECT_EQ(DeletePieceRecord(0, 0, -1, 1), platform::IDNO);
    // The deletion before may have moved the block in the table, so its index is looked up again.
    EXPECT_EQ(DeletePieceRecord(FindPieceIndex(block), 0, -1, 1), platform::IDNO);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Pieces(), 2);
    EXPECT_EQ(Marker().RemovedPieces.count, 1);  // a block is freed, never set aside
    // An index outside the table deletes nothing and hands back the third argument, here 5.
    EXPECT_EQ(DeletePieceRecord(-1, 0, 5, 0), 5);
}

TEST_F(DeletionTest, CompositesLoseTheirComponents)
{
    PieceRecord* a = Piece(-1, 0, 1);
    PieceRecord* b = Piece(-1, 0, 2);
    PieceRecord* c = Piece(-1, 0, 3);
    PieceRecord* block = Piece(-1, 0, 4, 1);
    PieceRecord* pair = Composite({a, b});
    PieceRecord* triple = Composite({a, b, c});
    Composite({c, block});
    DeletePieceRecord(FindPieceIndex(a), 0, 0, 0);
    // Losing a leaves the pair with b alone, and a composite of one component is deleted. The
    // triple still has b and c and stays.
    EXPECT_FALSE(InTable(pair));
    ASSERT_TRUE(InTable(triple));
    EXPECT_EQ(triple->componentCount, 2);
    // The remaining components close up, so b moves from entry 1 to entry 0.
    EXPECT_EQ((*triple->components)[0].piece, b);
    DeletePieceRecord(FindPieceIndex(block), 0, 0, 0);
    // Seven records at the start: deleting a takes the pair along, deleting the block takes the
    // composite of c and the block along, and 7 - 2 - 2 = 3.
    EXPECT_EQ(Pieces(), 3);  // b, c and the triple
    EXPECT_EQ(Items(), 2);   // the items of b and c stay
}

TEST_F(DeletionTest, DeletingAPieceDropsEveryUndoLevel)
{
    Piece(-1, 0, 1);
    Piece(-1, 0, 2);
    PushUndoSnapshot(1);
    // Makes the two undo levels differ, so there are two real states to go back to before the
    // deletion.
    ItemAt(0)->transform.dx = 5;
    PushUndoSnapshot(1);
    DeletePieceRecord(0, 1, 0, 0);
    EXPECT_EQ(Undo().size, 0);
    // An item refers to its piece by pointer, so an older level could bring back an item whose
    // piece has left the table. With no level left, undo reports 0 and changes nothing.
    EXPECT_EQ(UndoMarkerAction(), 0);
    EXPECT_EQ(Items(), 1);
}

TEST_F(DeletionTest, DeletingAStyleRenumbersTheLaterOnes)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
        AddStyle(name, 1);
    PieceRecord* first = Piece(1, 0, 1);
    Piece(2, 0, 1);
    PieceRecord* last = Piece(4, 0, 1);
    PieceRecord* removed = MakePiece(Rect(0, 0, 1, 1));
    removed->styleIndex = 3;
    Marker().RemovedPieces.handles[0] = removed;
    Marker().RemovedPieces.count = 1;
    // Empties the list of pending changes, so that the check at the end sees only what the
    // deletion reports.
    platform::Changes().Deliver();
    DeleteStyleEntry(2, 1);
    EXPECT_EQ(Marker().Styles.count, 4);
    EXPECT_STREQ(Marker().Styles.styles[2].name, "D");
    EXPECT_EQ(Pieces(), 2);
    EXPECT_EQ(first->styleIndex, 1);
    // Style indexes above the deleted 2 drop by one, here 4 to 3 and, in the removed list, 3 to 2.
    // Index 1 lies below and stays. A record left out would point at the wrong style.
    EXPECT_EQ(last->styleIndex, 3);
    EXPECT_EQ(removed->styleIndex, 2);
    // The piece bar's rows follow.
    EXPECT_TRUE(platform::Told(platform::Changes().PendingChanges(), kMarkerPieceBarChanged, 0));
}

TEST_F(DeletionTest, UnusedStylesGo)
{
    int block = AddStyle("###", 1);
    int byComposite = AddStyle("Composite only", 1);
    int byRemoved = AddStyle("Removed only", 1);
    int used = AddStyle("Used", 1);
    PieceRecord* a = Piece(used, 0, 1);
    PieceRecord* b = Piece(used, 0, 2);
    Composite({a, b}, byComposite);
    PieceRecord* removed = MakePiece(Rect(0, 0, 1, 1));
    removed->styleIndex = byRemoved;
    Marker().RemovedPieces.handles[0] = removed;
    Marker().RemovedPieces.count = 1;
    // A composite alone does not keep a style in use. A removed piece does so only when the second
    // argument is 1.
    EXPECT_EQ(IsStyleUsed(byComposite, 1), 0);
    EXPECT_EQ(IsStyleUsed(byRemoved, 1), 1);
    EXPECT_EQ(IsStyleUsed(byRemoved, 0), 0);

    RemoveUnusedStyles(1);
    ASSERT_EQ(Marker().Styles.count, 3);
    EXPECT_STREQ(Marker().Styles.styles[static_cast<std::size_t>(block)].name, "###");
    EXPECT_EQ(Pieces(), 2);  // the composite went with its style
    // Only style 1 went, so the used style moves from 3 to 2 and the removed piece's style from 2
    // to 1. The "###" style stays although no piece belongs to it.
    EXPECT_EQ(a->styleIndex, 2);
    EXPECT_EQ(removed->styleIndex, 1);

    RemoveUnusedStyles(0);
    ASSERT_EQ(Marker().Styles.count, 2);
    // With removed pieces not counted, their style goes and takes them along, so the pointer
    // removed must not be read from here on.
    EXPECT_EQ(Marker().RemovedPieces.count, 0);
    EXPECT_EQ(a->styleIndex, 1);
}

// A style put back in at its place moves the later styles one up, with the records of them in
// the piece table and the removed-piece list: what deleting it moved down.
TEST_F(DeletionTest, AStyleInsertedMovesTheLaterStylesUp)
{
    const int first = AddStyle("First", 1);
    const int gone = AddStyle("###", 1);
    const int last = AddStyle("Last", 1);
    PieceRecord* early = Piece(first, 0, 1);
    PieceRecord* late = Piece(last, 0, 2);
    PieceRecord* removed = MakePiece(Rect(0, 0, 1, 1));
    removed->styleIndex = last;
    Marker().RemovedPieces.handles[0] = removed;
    Marker().RemovedPieces.count = 1;
    // Has to be a copy taken before the deletion: afterwards the entry at this index is the one
    // that moved down, "Last".
    const StyleEntry saved = Marker().Styles.styles[static_cast<std::size_t>(gone)];
    DeleteStyleEntry(gone, 0);
    ASSERT_EQ(Marker().Styles.count, 2);
    ASSERT_EQ(late->styleIndex, 1);

    ASSERT_TRUE(InsertStyleEntry(gone, saved));
    ASSERT_EQ(Marker().Styles.count, 3);
    EXPECT_STREQ(Marker().Styles.styles[static_cast<std::size_t>(gone)].name, "###");
    EXPECT_STREQ(Marker().Styles.styles[static_cast<std::size_t>(last)].name, "Last");
    EXPECT_EQ(early->styleIndex, first);
    EXPECT_EQ(late->styleIndex, last);
    EXPECT_EQ(removed->styleIndex, last);
    // Inserting at the count itself would append; one further would leave a gap, so it is refused
    // and the table stays at 3.
    EXPECT_FALSE(InsertStyleEntry(Marker().Styles.count + 1, saved)) << "beyond the table's end";
    EXPECT_EQ(Marker().Styles.count, 3);
}

TEST_F(DeletionTest, UngroupingTheLastCompositeOfABlockDeletesTheBlock)
{
    int blocks = AddStyle("###", 1);
    PieceRecord* a = Piece(-1, 0, 1);
    PieceRecord* block = Piece(blocks, 0, 1, 1);
    PieceRecord* kept = Piece(blocks, 0, 2, 1);
    // This second composite still uses kept, which is why kept survives below while block, used
    // only by the composite being removed, does not. Piece a stays as well, as it is no block.
    Composite({a, kept});
    PieceRecord* composite = Composite({a, block});
    RemoveCompositePiece(FindPieceIndex(composite), 1);
    EXPECT_FALSE(InTable(composite));
    EXPECT_FALSE(InTable(block));
    EXPECT_TRUE(InTable(kept));
    EXPECT_TRUE(InTable(a));
    EXPECT_EQ(Marker().Styles.count, 1);  // the block style stays
}
