// Undo snapshots of the placed-item table: the 23-level limit, unchanged pushes, redo
// dropping, and whole cut chains each way; an edit sequence undone leaves the table as it was;
// the nest classes of the pieces, a shift too small for the board and the block sizes a step
// registered come back each way too.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include <cstring>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceDeletion.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;

namespace {

using UndoTest = MarkerTest;

// The chain as (start, count, tool) triples.
std::vector<std::array<int, 3>> ChainOf(const CutSegment& first)
{
    std::vector<std::array<int, 3>> nodes;
    for (const CutSegment* node = &first; node != nullptr; node = node->next)
        nodes.push_back({node->start, node->count, node->tool});
    return nodes;
}

std::set<const CutSegment*> ChainNodes(const CutSegment& first)
{
    std::set<const CutSegment*> nodes;
    for (const CutSegment* node = first.next; node != nullptr; node = node->next)
        nodes.insert(node);
    return nodes;
}

// An item of the piece with a cut chain of `nodes` further nodes.
int AddItem(PieceRecord* piece, int seed, int nodes)
{
    PlacedItem item;
    item.piece = piece;
    item.transform.dx = seed * 1.5;
    item.transform.angle = seed * 0.25;
    item.boardRect = {seed, seed, seed + 10, seed + 5};
    item.bundle = seed % 3;
    item.layers = seed % 2;
    item.cutChain = {seed, 3, 1, nullptr};
    CutSegment* last = &item.cutChain;
    for (int i = 0; i < nodes; ++i) {
        last->next = new CutSegment{seed + i + 1, 2, i, nullptr};
        last = last->next;
    }
    return AppendPlacedItem(item);
}

struct ItemFields {
    PieceRecord* piece;
    double dx, dy, mirrorY, angle;
    int flipped, left, top, right, bottom, bundle, foldCode, layers, flags;
    double minX, minY, maxX, maxY;
    std::vector<std::array<int, 3>> chain;
    bool operator==(const ItemFields&) const = default;
};

std::vector<ItemFields> TableFields()
{
    std::vector<ItemFields> fields;
    for (int i = 0; i < Marker().Items.count; ++i) {
        const PlacedItem& it = *ItemAt(i);
        fields.push_back({it.piece, it.transform.dx, it.transform.dy, it.transform.mirrorY,
                          it.transform.angle, it.transform.flipped, it.boardRect.left, it.boardRect.top,
                          it.boardRect.right, it.boardRect.bottom, it.bundle, it.foldCode, it.layers,
                          it.flags, it.minX, it.minY, it.maxX, it.maxY, ChainOf(it.cutChain)});
    }
    return fields;
}

PieceRecord* TablePiece()
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
    AppendPiece(piece);
    return piece;
}

}  // namespace

TEST_F(UndoTest, TwentyFiveEditsKeepTheNewestTwentyThree)
{
    PieceRecord* piece = TablePiece();
    for (int edit = 0; edit < 25; ++edit) {
        EXPECT_EQ(PushUndoSnapshot(1), 1);
        AddItem(piece, edit, 1);
    }
    EXPECT_EQ(Undo().size, 23);
    EXPECT_EQ(Undo().current, 22);
    // The snapshots before edits 0 and 1 (empty and one item) are gone.
    EXPECT_EQ(Undo().entries[0].itemCount, 2);
}

TEST_F(UndoTest, UnchangedTableIsSavedOnce)
{
    PieceRecord* piece = TablePiece();
    int index = AddItem(piece, 4, 2);
    EXPECT_EQ(PushUndoSnapshot(1), 1);
    EXPECT_EQ(PushUndoSnapshot(1), 0);
    // A shift too small to move the board rectangle is no change.
    ItemAt(index)->transform.dx += 0.0001;
    EXPECT_EQ(PushUndoSnapshot(1), 0);
    ItemAt(index)->transform.angle += 0.01;
    EXPECT_EQ(PushUndoSnapshot(1), 1);
    EXPECT_EQ(PushUndoSnapshot(0), 1);
    EXPECT_EQ(Undo().size, 3);
}

TEST_F(UndoTest, NewEditAfterUndosDropsTheRedoSnapshots)
{
    PieceRecord* piece = TablePiece();
    for (int edit = 0; edit < 4; ++edit) {
        PushUndoSnapshot(1);
        AddItem(piece, edit, 1);
    }
    EXPECT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(Marker().Items.count, 2);
    EXPECT_EQ(Undo().size, 5);
    EXPECT_TRUE(CanRedoMarkerAction());
    // The present state is the current snapshot's: the push drops the redo levels only.
    EXPECT_EQ(PushUndoSnapshot(1), 0);
    AddItem(piece, 9, 0);
    EXPECT_EQ(Undo().size, 3);
    EXPECT_FALSE(CanRedoMarkerAction());
}

// A nesting run classifies the pieces it takes: its undo gives back the classes they had, its
// redo the run's. A record made since the snapshot keeps its class, though it may lie where
// a record freed since lay.
TEST_F(UndoTest, TheNestClassesComeBackEachWay)
{
    PieceRecord* kept = TablePiece();
    PieceRecord* freed = TablePiece();
    kept->nestClass = 0;
    freed->nestClass = 1;
    AddItem(kept, 1, 1);
    PushUndoSnapshot(1);
    kept->nestClass = 2;
    ClosePieceTableGap(FindPieceIndex(freed));
    FreePieceRecord(freed, 1);
    PieceRecord* made = TablePiece();
    made->nestClass = 2;
    AddItem(kept, 2, 0);
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(kept->nestClass, 0);
    EXPECT_EQ(made->nestClass, 2);
    ASSERT_EQ(RedoMarkerAction(), 1);
    EXPECT_EQ(kept->nestClass, 2);
    // A step that changed the classes alone is a step.
    PushUndoSnapshot(1);
    kept->nestClass = 1;
    DropStepIfUnchanged(1);
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(kept->nestClass, 2);
}

// A step that shifts a piece by less than a pixel of the board is one of its own: Undo gives
// back where the piece lay to the last digit, Redo where the step left it.
TEST_F(UndoTest, AShiftTooSmallForTheBoardIsUndoneAndRedone)
{
    PieceRecord* piece = TablePiece();
    AddItem(piece, 1, 1);
    PushUndoSnapshot(1);
    AddItem(piece, 2, 1);
    const auto before = TableFields();
    ASSERT_EQ(PushUndoSnapshot(1), 1);
    ItemAt(0)->transform.dx += 0.0001;
    ItemAt(0)->minX += 0.0001;
    DropStepIfUnchanged(1);
    const auto after = TableFields();
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(TableFields(), before);
    ASSERT_EQ(RedoMarkerAction(), 1);
    EXPECT_EQ(TableFields(), after);
    // Shifted again (the push skipped: the marker is the one the top snapshot holds), and the
    // next step right after it: each Undo takes back one of the two.
    const int pushed = PushUndoSnapshot(1);
    ItemAt(0)->transform.dx += 0.0001;
    DropStepIfUnchanged(pushed);
    const auto again = TableFields();
    PushUndoSnapshot(1);
    RemovePlacedItem(1, 0);
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(TableFields(), again);
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(TableFields(), after);
}

// The block records a step added take their sizes in the block style with them when it is
// undone, and the style when the step made it; a redo gives both back.
TEST_F(UndoTest, TheBlockSizesOfAStepComeBackEachWay)
{
    PieceRecord* piece = TablePiece();
    AddItem(piece, 1, 0);
    const int styles = Marker().Styles.count;
    const auto addBlocks = [&](int count) {
        ASSERT_EQ(PushUndoSnapshot(0), 1);
        const int firstNew = Marker().Pieces.count;
        const int sizes = BlockStyleSizes();
        for (int k = 0; k < count; ++k) {
            PieceRecord* block = MakePiece(Rect(0, 0, 4, 4));
            block->isBlock = 1;
            ASSERT_TRUE(RegisterBlockPiece(block));
            ASSERT_TRUE(AppendPiece(block));
            AddItem(block, 3 + k, 0);
        }
        NoteStepPieces(firstNew, sizes);
    };
    addBlocks(1);
    addBlocks(2);
    const int block = FindBlockStyle();
    ASSERT_EQ(block, styles);
    ASSERT_EQ(BlockStyleSizes(), 3);
    const PieceRecord* last = PieceAt(Marker().Pieces.count - 1);
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(BlockStyleSizes(), 1);
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(FindBlockStyle(), -1);
    EXPECT_EQ(Marker().Styles.count, styles);
    ASSERT_EQ(RedoMarkerAction(), 1);
    ASSERT_EQ(RedoMarkerAction(), 1);
    ASSERT_EQ(FindBlockStyle(), block);
    ASSERT_EQ(BlockStyleSizes(), 3);
    EXPECT_STREQ(Marker().Styles.styles[static_cast<std::size_t>(block)].sizes[2].name, "# 3");
    EXPECT_EQ(PieceAt(Marker().Pieces.count - 1), last);
    EXPECT_EQ(last->styleIndex, block);
    EXPECT_EQ(last->sizeIndex, 2);
}

TEST_F(UndoTest, UndoRedoUndoRestoresWholeCutChains)
{
    PieceRecord* piece = TablePiece();
    AddItem(piece, 1, 3);
    AddItem(piece, 2, 2);
    const auto before = TableFields();
    PushUndoSnapshot(1);
    RemovePlacedItem(0, 0);
    AddItem(piece, 7, 4);
    const auto after = TableFields();
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(TableFields(), before);
    ASSERT_EQ(RedoMarkerAction(), 1);
    EXPECT_EQ(TableFields(), after);
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(TableFields(), before);
    // The live chains are the table's own: no node is shared with a snapshot.
    for (int i = 0; i < Marker().Items.count; ++i)
        for (int s = 0; s < Undo().size; ++s)
            for (const PlacedItem& saved : *Undo().entries[static_cast<std::size_t>(s)].items)
                for (const CutSegment* node : ChainNodes(ItemAt(i)->cutChain))
                    EXPECT_EQ(ChainNodes(saved.cutChain).count(node), 0u);
}

TEST_F(UndoTest, UndoAfterEmptyingTheTableGoesBackOneEdit)
{
    PieceRecord* piece = TablePiece();
    PushUndoSnapshot(1);
    AddItem(piece, 1, 1);
    PushUndoSnapshot(1);
    AddItem(piece, 2, 1);
    const auto full = TableFields();
    PushUndoSnapshot(1);
    RemovePlacedItem(1, 0);
    RemovePlacedItem(0, 0);
    ASSERT_EQ(UndoMarkerAction(), 1);
    EXPECT_EQ(TableFields(), full);
    ASSERT_EQ(RedoMarkerAction(), 1);
    EXPECT_EQ(Marker().Items.count, 0);
}

TEST_F(UndoTest, FailedOperationTakesItsSnapshotBackSilently)
{
    PieceRecord* piece = TablePiece();
    AddItem(piece, 1, 2);
    const auto before = TableFields();
    PushUndoSnapshot(0);
    ItemAt(0)->transform.dx = 99;
    RestoreUndoSnapshot(1, 0, 0, 1);  // this snapshot is current: nothing below it to apply
    EXPECT_EQ(Undo().size, 1);
    PushUndoSnapshot(0);
    RestoreUndoSnapshot(1, 0, 0, 1);  // failed: the state of the first push comes back
    EXPECT_EQ(TableFields(), before);
    EXPECT_EQ(Undo().size, 1);
    EXPECT_EQ(Undo().current, -1);
}

TEST_F(UndoTest, EditSequenceUndoneLeavesTheTableAsItWas)
{
    PieceRecord* a = TablePiece();
    PieceRecord* b = TablePiece();
    std::mt19937 random(106);
    for (int seed = 0; seed < 6; ++seed)
        AddItem(seed % 2 ? a : b, seed, seed % 4);
    const auto original = TableFields();
    const int edits = 20;
    for (int edit = 0; edit < edits; ++edit) {
        PushUndoSnapshot(1);
        int count = Marker().Items.count;
        switch (random() % 3) {
        case 0: AddItem(random() % 2 ? a : b, 50 + edit, static_cast<int>(random() % 5)); break;
        case 1:
            if (count > 0)
                RemovePlacedItem(static_cast<int>(random() % count), 0);
            else
                AddItem(a, 70 + edit, 2);
            break;
        default:
            if (count > 0) {
                PlacedItem& item = *ItemAt(static_cast<int>(random() % count));
                item.transform.angle += 0.5;
                item.boardRect.left += 3;
                item.cutChain.tool = edit;
            } else {
                AddItem(b, 90 + edit, 1);
            }
        }
    }
    for (int undo = 0; undo < edits; ++undo)
        ASSERT_EQ(UndoMarkerAction(), 1) << undo;
    EXPECT_EQ(Undo().current, 0);
    EXPECT_EQ(TableFields(), original);
    // Every snapshot keeps its chains while the live ones are freed and rebuilt.
    for (int redo = 0; redo < edits; ++redo)
        ASSERT_EQ(RedoMarkerAction(), 1);
    for (int undo = 0; undo < edits; ++undo)
        UndoMarkerAction();
    EXPECT_EQ(TableFields(), original);
}

TEST_F(UndoTest, MergeFirstOverlappingRects)
{
    std::vector<BoardRect> rects = {{0, 0, 10, 10}, {20, 20, 30, 30}, {5, 5, 25, 22}, {100, 0, 110, 5}};
    int count = 4;
    EXPECT_EQ(MergeFirstOverlappingRects(rects, count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(rects[0].right, 25);
    while (MergeFirstOverlappingRects(rects, count)) {}
    EXPECT_EQ(count, 2);
    EXPECT_EQ(rects[0].bottom, 30);
}

TEST_F(UndoTest, MergingAllAtOnceMatchesMergingPairByPair)
{
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<BoardRect> rects;
        for (int i = 0; i < 40; ++i) {
            int x = static_cast<int>(random() % 300), y = static_cast<int>(random() % 300);
            rects.push_back(
                {x, y, x + 5 + static_cast<int>(random() % 30), y + 5 + static_cast<int>(random() % 30)});
        }
        std::vector<BoardRect> pairwise = rects;
        int count = 40, pairwiseCount = 40;
        while (MergeFirstOverlappingRects(pairwise, pairwiseCount)) {}
        MergeAllOverlappingRects(rects, count);
        ASSERT_EQ(count, pairwiseCount);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(rects[i].left, pairwise[i].left);
            EXPECT_EQ(rects[i].top, pairwise[i].top);
            EXPECT_EQ(rects[i].right, pairwise[i].right);
            EXPECT_EQ(rects[i].bottom, pairwise[i].bottom);
        }
    }
}
