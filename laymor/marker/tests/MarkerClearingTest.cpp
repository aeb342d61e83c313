// Clearing the marker and removing the selected items: the question, the undo level and
// the bundle-mates that move to the end of the table.
#include <gtest/gtest.h>

#include <string>

#include "laymor/marker/MarkerClearing.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/messagebox.h"
#include "platform/types.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;

namespace {

class ClearingTest : public MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        // Message boxes go to this sink instead: each text is recorded and the test's chosen
        // answer returned, so no dialog waits for a user. The sink holds this fixture's address,
        // so TearDown has to remove it.
        platform::SetMessageSink([this](const std::string& text, const std::string& caption, unsigned type) {
            questions.push_back(text);
            EXPECT_EQ(caption, kMarkerSettingsSection);
            EXPECT_EQ(type & platform::MB_ICONMASK, platform::MB_ICONQUESTION);
            return answer;
        });
        // The piece windows told to show the marker anew.
        platform::Changes().Subscribe([this](const std::vector<platform::Change>& changes) {
            // Returning at the first match counts a delivery once, however many of the three kinds
            // it carries.
            for (const platform::Change& c : changes)
                if (c.kind == kMarkerPieceBarChanged || c.kind == kMarkerSpreadChanged ||
                    c.kind == kMarkerPieceListChanged) {
                    ++refreshes;
                    return;
                }
        });
    }
    void TearDown() override
    {
        platform::SetMessageSink({});
        MarkerTest::TearDown();
    }

    PieceRecord* Piece(int style, int size)
    {
        PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
        piece->styleIndex = style;
        piece->sizeIndex = size;
        AppendPiece(piece);
        return piece;
    }
    int Place(PieceRecord* piece, int bundle, int selected, int nodes = 1)
    {
        PlacedItem item;
        item.piece = piece;
        item.bundle = bundle;
        item.flags = selected ? ItemSelected : 0;
        // The x offset doubles as a tag: it is the index the item gets on being placed, so DxAt
        // tells later which item has moved where.
        item.transform.dx = Marker().Items.count;
        // The first segment lies inside the item and the added ones hang from it on the heap, so
        // nodes = 2 makes a chain of three whose last start is 1.
        CutSegment* last = &item.cutChain;
        for (int i = 0; i < nodes; ++i)
            last = last->next = new CutSegment{i, 1, 0, nullptr};
        return AppendPlacedItem(item);
    }
    double DxAt(int index) { return ItemAt(index)->transform.dx; }

    std::vector<std::string> questions;
    int answer = platform::IDOK;
    int refreshes = 0;
};

}  // namespace

TEST_F(ClearingTest, ClearAsksOnlyAboutAChangedMarker)
{
    PieceRecord* piece = Piece(0, 0);
    Place(piece, 0, 0, 2);
    Place(piece, 0, 1, 3);
    struct Case {
        int modified, answer, asked, left, undoLevels;
    } cases[] = {
        {1, platform::IDCANCEL, 1, 2, 0},
        {0, platform::IDCANCEL, 0, 0, 1},
    };
    // The rows build on each other: Cancel in the first leaves both items and no undo level for
    // the second. There the marker is unmodified, so no question is put and the clearing goes
    // through with one undo level.
    for (const Case& c : cases) {
        const std::size_t before = questions.size();
        Marker().MarkerModified = c.modified;
        answer = c.answer;
        ClearMarker(1);
        EXPECT_EQ(static_cast<int>(questions.size() - before), c.asked);
        EXPECT_EQ(Marker().Items.count, c.left);
        EXPECT_EQ(Undo().size, c.undoLevels);
    }
    EXPECT_EQ(questions.front(), "OK to clear Marker ?");
    EXPECT_EQ(ClearMarker(1), 0);  // nothing left to clear
}

TEST_F(ClearingTest, OneUndoAfterClearRestoresEveryItem)
{
    PieceRecord* piece = Piece(0, 0);
    piece->quantity = 2;
    Place(piece, 0, 0, 2);
    Place(piece, 1, 0, 1);
    Marker().FabricLayers = 1;
    EXPECT_EQ(ClearMarker(0), platform::IDOK);
    EXPECT_EQ(Marker().Items.count, 0);
    EXPECT_EQ(piece->placedCount, 0);
    ASSERT_EQ(UndoMarkerAction(), 1);
    ASSERT_EQ(Marker().Items.count, 2);
    // Start 1 at the chain's third segment shows that undo brings back the whole chain, not only
    // the segment held in the item.
    EXPECT_EQ(ItemAt(0)->cutChain.next->next->start, 1);
    EXPECT_EQ(piece->placedCount, 2);
}

TEST_F(ClearingTest, RemovingMovesUnselectedBundleMatesToTheEnd)
{
    PieceRecord* a = Piece(0, 0);
    PieceRecord* b = Piece(0, 1);
    Place(a, 2, 0);  // 0: mate of the selected item
    Place(b, 2, 0);  // 1: another size
    Place(a, 3, 0);  // 2: another bundle
    Place(a, 2, 1);  // 3: selected
    Place(a, 2, 0);  // 4: mate
    // A mate has the same record and the same bundle as the selected item. Item 3 goes; its mates
    // 0 and 4 follow the rest in their old order, so the tags read 1, 2, 0, 4.
    Marker().StripeAdjust = 1;
    EXPECT_EQ(RemoveSelectedItems(), 1);
    ASSERT_EQ(Marker().Items.count, 4);
    EXPECT_EQ(DxAt(0), 1);
    EXPECT_EQ(DxAt(1), 2);
    EXPECT_EQ(DxAt(2), 0);
    EXPECT_EQ(DxAt(3), 4);
    EXPECT_EQ(Marker().MarkerModified, 1);

    // Without stripe adjust the order stays.
    ItemAt(0)->flags = ItemSelected;
    Marker().StripeAdjust = 0;
    Marker().MarkerDisplayFlags &= ~0x40000000;
    EXPECT_EQ(RemoveSelectedItems(), 1);
    EXPECT_EQ(DxAt(0), 2);
    EXPECT_EQ(DxAt(2), 4);
}

TEST_F(ClearingTest, RemovingNothingSelectedPushesAndDrawsNothing)
{
    Place(Piece(0, 0), 0, 0);
    EXPECT_EQ(RemoveSelectedItems(), 0);
    // An undo level is pushed even though nothing was selected.
    EXPECT_EQ(Undo().size, 1);
    // Changes reach subscribers on delivery, so without this call the count would be 0 whatever
    // had been notified.
    platform::Changes().Deliver();
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(Marker().MarkerModified, 0);
}
