// Picking placed pieces on the board: holes, the smaller of two hits, the middle half a
// band must meet, one side of the nesting window, fixed groups.
#include "laymor/canvas/BoardSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "laymor/canvas/BoardHitIndex.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerClearing.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/placement/OutlineGeometry.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;

namespace {

// 10 pixels a centimetre, as the board hooks of the editing fixture.
class BoardSelectionTest : public laymortest::EditingMarkerTest {
protected:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        laymortest::ShowWorld(2000, 1500, 200, 150);
    }
    // Returns the index in the item table, which is what the hit test answers with. The board
    // rectangle is renewed here because picking compares pixels with it.
    static int Place(std::vector<InterfacePoint> outline, double x, double y)
    {
        const int index = laymortest::PlacePiece(laymortest::MakePiece(outline), x, y);
        UpdateItemBounds(index, 0);
        UpdateItemScreenRect(index);
        return index;
    }
    static platform::Point Px(double x, double y) { return {WorldToScreenX(x), WorldToScreenY(y)}; }
    static bool Selected(int i)
    {
        return (Marker().Items.items[static_cast<std::size_t>(i)].flags & ItemSelected) != 0;
    }
};

// The big piece covers 10 to 50 both ways and its hole 20 to 40, so (30, 30) lies in the hole and
// (15, 15) on the material.
TEST_F(BoardSelectionTest, AHoleMissesItsPieceAndTheSmallerOfTwoHitsWins)
{
    const int big = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 40, 40)), 10, 10);
    PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(big)];
    // The hole is attached after placing, so this piece does not go through Place and its bounds
    // and rectangle are updated by hand below. The count must be set together with the pointer.
    item.piece->holes = new HoleBlock{laymortest::MakePiece(laymortest::Rect(10, 10, 30, 30))};
    item.piece->holeCount = 1;
    UpdateItemBounds(big, 0);
    UpdateItemScreenRect(big);
    const platform::Point inHole = Px(30, 30), onPiece = Px(15, 15);
    EXPECT_EQ(HitTestPlacedItem(onPiece.x, onPiece.y), big);
    EXPECT_EQ(HitTestPlacedItem(inHole.x, inHole.y), -1);
    // Covers 28 to 33, wholly inside the hole: a piece nested there can be picked although the big
    // one around it is missed.
    const int small = Place(laymortest::Rect(0, 0, 5, 5), 28, 28);
    EXPECT_EQ(HitTestPlacedItem(inHole.x, inHole.y), small);
    // Over one another, outside the hole: the smaller one.
    const int other = Place(laymortest::Rect(0, 0, 8, 8), 12, 12);
    EXPECT_EQ(HitTestPlacedItem(onPiece.x, onPiece.y), other);
    EXPECT_EQ(HitTestPlacedItem(Px(190, 140).x, Px(190, 140).y), -1);
}

// The nesting window starts at x 50. One piece is parked left of it and two lie inside; the one
// placed first is inside and decides the side.
TEST_F(BoardSelectionTest, ABandSelectsWhatItsMiddleHalfMeetsOnTheFirstItemsSide)
{
    Marker().NestingWindow = {50, 200, 0, 150, 1};
    const int inside1 = Place(laymortest::Rect(0, 0, 20, 20), 60, 10);
    const int parked = Place(laymortest::Rect(0, 0, 20, 20), 10, 10);
    const int inside2 = Place(laymortest::Rect(0, 0, 20, 20), 100, 10);
    // A band over the rim of the second inside piece only (its left tenth).
    BeginRubberBand(Px(5, 40).x, Px(5, 40).y);
    // The corner is written directly, in place of mouse moves. The band spans x 5 to 101 and y 5
    // to 40, while the middle half of the second inside piece begins at x 105.
    BoardSelection().RubberBandRect.right = Px(101, 5).x;
    BoardSelection().RubberBandRect.bottom = Px(101, 5).y;
    SelectInRubberBand();
    EXPECT_TRUE(Selected(inside1));
    // The band covers this piece completely, so only the side rule can keep it out.
    EXPECT_FALSE(Selected(parked)) << "parked left of the window: another side";
    EXPECT_FALSE(Selected(inside2)) << "only the rim of its rectangle";
}

// Two items share the fold code -3 and only the first is selected. The third has no such code and
// lies further right, so taking it in by mistake would show in the count and in the right edge.
TEST_F(BoardSelectionTest, AFixedGroupIsSelectedWholeAndExtentsCoverIt)
{
    const int a = Place(laymortest::Rect(0, 0, 10, 10), 10, 10);
    const int b = Place(laymortest::Rect(0, 0, 10, 10), 40, 30);
    Place(laymortest::Rect(0, 0, 10, 10), 80, 10);
    Marker().Items.items[static_cast<std::size_t>(a)].foldCode = -3;
    Marker().Items.items[static_cast<std::size_t>(b)].foldCode = -3;
    Marker().Items.items[static_cast<std::size_t>(a)].flags |= ItemSelected;
    EXPECT_EQ(SelectWholeGroups(), -1);
    EXPECT_TRUE(Selected(b));
    double l, bt, r, t;
    // The two members cover 10 to 20 both ways and 40 to 50 by 30 to 40, which gives the joint
    // rectangle checked below.
    EXPECT_EQ(GetSelectionExtents(&l, &bt, &r, &t), 2);
    EXPECT_DOUBLE_EQ(l, 10);
    EXPECT_DOUBLE_EQ(bt, 10);
    EXPECT_DOUBLE_EQ(r, 50);
    EXPECT_DOUBLE_EQ(t, 40);
}

// The piece lies left of the nesting window, so it counts as parked. With one ordered and one
// placed the selection is refused with 1; raising the quantity to 2 leaves one to place and gives
// 0.
TEST_F(BoardSelectionTest, AParkedSelectionThatWouldPlaceTooManyIsRefused)
{
    Marker().NestingWindow = {50, 200, 0, 150, 1};
    const int a = Place(laymortest::Rect(0, 0, 10, 10), 10, 10);
    PieceRecord* piece = Marker().Items.items[static_cast<std::size_t>(a)].piece;
    piece->quantity = 1;
    piece->placedCount = 1;  // nothing left to place
    Marker().Items.items[static_cast<std::size_t>(a)].flags |= ItemSelected;
    EXPECT_EQ(SelectWholeGroups(), 1);
    piece->quantity = 2;
    EXPECT_EQ(SelectWholeGroups(), 0);
    double l, bt, r, t;
    Marker().Items.items[static_cast<std::size_t>(a)].flags = 0;
    // With nothing selected the count is 0 and the four results are still written; they had no
    // value before the call.
    EXPECT_EQ(GetSelectionExtents(&l, &bt, &r, &t), 0);
    EXPECT_EQ(l + bt + r + t, 0.0);
}

// The hit test as a walk over every item: the smallest piece whose outline holds the
// point (holes missing), of equal ones the first. The board's grid must agree with it.
int HitTestByWalk(int x, int y)
{
    const MarkerState& m = Marker();
    const double wx = ScreenToWorldX(x), wy = ScreenToWorldY(y);
    PieceRecord* scratch = AllocScratchPiece();
    int best = -1;
    double bestArea = 0.0;
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        const BoardRect& r = item.boardRect;
        // The right and bottom edges are exclusive, so a point on them belongs to no item here.
        // The grid has to treat edges the same way to agree.
        if (item.piece == nullptr || x < r.left || x >= r.right || y < r.top || y >= r.bottom)
            continue;
        const double area = std::fabs(item.piece->area);
        // On equal areas the earlier item stays. The test for a first hit is needed because
        // bestArea starts at 0, and the area is compared first to spare the layout of pieces that
        // cannot win.
        if ((best >= 0 && area >= bestArea) || !GetPlacedOutline(scratch, i, 0))
            continue;
        // Blocks are tested by their outline alone, so a hole in them does not let the point
        // through. Either the item or its piece can mark a block.
        const bool block = (item.flags & ItemIsBlock) || item.piece->isBlock;
        if (block ? PointInPieceOutline(scratch, wx, wy) : PointInPieceWithHoles(scratch, wx, wy, i)) {
            best = i;
            bestArea = area;
        }
    }
    ReleaseScratchPiece();
    return best;
}

// Changes the table in one way after another and compares the grid with the plain walk after each.
// The generator has a fixed seed, so a failure can be repeated.
TEST_F(BoardSelectionTest, TheGridAnswersAsAWalkOverEveryItemAfterEveryKindOfChange)
{
    laymortest::Classic rng{7};
    // Stars and squares of a few sizes, many over one another; some equal pieces shared.
    std::vector<PieceRecord*> shared;
    for (int k = 0; k < 3; ++k) {
        shared.push_back(laymortest::MakePiece(laymortest::Rect(0, 0, 6, 6)));
        AppendPiece(shared.back());
    }
    // Several items point to the same piece record here, so they have equal areas and the rule for
    // ties is put to the test.
    const auto placeShared = [&](int k, double x, double y) {
        PlacedItem item;
        item.piece = shared[static_cast<std::size_t>(k)];
        item.transform.dx = x;
        item.transform.dy = y;
        const int index = AppendPlacedItem(item);
        UpdateItemBounds(index, 0);
        return index;
    };
    for (int i = 0; i < 160; ++i) {
        const double x = rng.Uniform(5, 195), y = rng.Uniform(5, 145);
        int index;
        // Every fourth item, 40 of the 160, is a shared square; the others are stars of their own,
        // turned by a random angle.
        if (i % 4 == 0) {
            index = placeShared(i % 3, x, y);
        } else {
            index =
                laymortest::PlacePiece(laymortest::MakePiece(laymortest::SeededStar(rng, rng.Uniform(2, 12))),
                                       x, y, rng.Uniform(0, 6.28));
        }
        UpdateItemBounds(index, 0);
    }
    // The least number of hits keeps the comparison from passing merely because both sides miss
    // everywhere. A failed ASSERT leaves this lambda only, so the later steps still run.
    const auto agree = [&](const char* step, int leastHits = 100) {
        const MarkerState& m = Marker();
        int hits = 0;
        for (int k = 0; k < 600; ++k) {
            int x, y;
            // Every third point, 200 of 600, is aimed at an item. The count is tested first
            // because the remainder by zero is undefined once the marker is cleared.
            if (k % 3 == 0 && m.Items.count > 0) {  // the middle of an item
                const PlacedItem& item = m.Items.items[static_cast<std::size_t>(rng.Next() % m.Items.count)];
                x = WorldToScreenX(item.transform.dx);
                y = WorldToScreenY(item.transform.dy);
            } else {
                // Runs from -50 to 2049, and y from -50 to 1549, so points just outside the board
                // of 2000 by 1500 pixels are tried too.
                x = rng.Next() % 2100 - 50;
                y = rng.Next() % 1600 - 50;
            }
            const int expected = HitTestByWalk(x, y);
            hits += expected >= 0;
            ASSERT_EQ(HitTestPlacedItem(x, y), expected) << step << " at " << x << "," << y;
        }
        EXPECT_GE(hits, leastHits) << step;
    };
    agree("placed");
    // Read after a first round of hit tests, when the grid has already been built for the present
    // table.
    const int builds = BoardHitIndex().rebuilds;
    agree("unchanged");
    EXPECT_EQ(BoardHitIndex().rebuilds, builds) << "nothing changed: the grid stays";

    for (int i = 0; i < 40; ++i)
        MoveItem(rng.Next() % Marker().Items.count, rng.Uniform(-30, 30), rng.Uniform(-30, 30));
    agree("moved");
    PlacedItem& turned = Marker().Items.items[5];
    // The angle is written straight into the table, so the bounds have to be updated by hand
    // before the comparison.
    turned.transform.angle += 1.0;
    UpdateItemBounds(5, 0);
    agree("turned");
    // Taken before the removals, so that the undo step further down has a table to return to.
    PushUndoSnapshot(0);
    for (int i = 0; i < 30; ++i)
        RemovePlacedItem(rng.Next() % Marker().Items.count, 0);
    agree("removed");
    // As many as were removed, so the number of items is the same as before and cannot by itself
    // show that the table changed.
    for (int i = 0; i < 30; ++i)
        placeShared(0, rng.Uniform(5, 195), rng.Uniform(5, 145));
    agree("added as many as removed");
    RestoreUndoSnapshot(1, 0, 0, 1);
    agree("undone");
    // Put elsewhere in the table without the table telling (a reordering for cutting).
    std::vector<PlacedItem>& items = Marker().Items.items;
    // Reversed up to the count rather than to the end of the vector, which may hold more entries
    // than are in use.
    std::reverse(items.begin(), items.begin() + Marker().Items.count);
    agree("reordered");
    // Two entries change places while the count and the set of items stay the same.
    std::swap(items[3], items[70]);
    agree("swapped");
    // The board zoomed in: every rectangle anew, many far outside the window.
    MarkerDisplayHooks& hooks = DisplayHooks();
    // The hooks now follow the current world window, so the rectangles computed below belong to
    // the zoomed view.
    hooks.WorldToScreenX = [](double x) { return WorldToScreenX(x); };
    hooks.WorldToScreenY = [](double y) { return WorldToScreenY(y); };
    SetWorldWindow(40, 30, 90, 70, 0);
    // Setting the window changes the transform but not the stored rectangles, and both hit tests
    // depend on these.
    for (int i = 0; i < Marker().Items.count; ++i)
        UpdateItemScreenRect(i);
    agree("zoomed");
    ClearMarker(0);
    // No items are left, so no hits are asked for; both sides must answer -1 everywhere.
    agree("cleared", 0);
}

}  // namespace
