// Re-placing by contour (push apart, pull together, the limits), duplicating the marker
// and the selection, arrays and copies in another size: every copy inside the nesting
// window, allowed, and in groups of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "laymor/marker/ContourRefit.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerDuplication.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/types.h"

using namespace laymor;
using laymortest::AddStyle;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

// Fixture for refitting and duplicating. Results are measured with GEOS on the placed outlines, so
// the checks do not lean on the marker's own overlap and distance code.
class RefitDuplicationTest : public laymortest::EditingMarkerTest, protected laymortest::QuestionSink {
protected:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        ListenForQuestions();
        // The default No ends a duplication that asks whether to go on; tests that want more
        // passes change it.
        answer = platform::IDNO;
        style = AddStyle("Shirt", 2, 1);
    }
    // Makes a new piece for each call, so two items placed here never share a record or its
    // quantity. The quantity of 100 is high enough not to matter unless a test sets it. Returns
    // the item's index.
    int Place(std::vector<InterfacePoint> outline, double dx, double dy, bool selected = true,
              int quantity = 100, int size = 0)
    {
        PieceRecord* piece = MakePiece(outline);
        piece->styleIndex = style;
        piece->sizeIndex = size;
        piece->pieceNumber = Marker().Pieces.count;
        piece->quantity = quantity;
        const int item = laymortest::PlacePiece(piece, dx, dy);
        UpdateItemBounds(item, 0);
        if (selected)
            ItemAt(item)->flags |= ItemSelected;
        return item;
    }
    // Distance between two placed outlines. It is 0 both when they touch and when they overlap, so
    // a small gap proves nothing without a check of Overlap beside it. The polygons belong to the
    // caller and are destroyed here.
    double Gap(int a, int b)
    {
        GEOSGeometry* pa = geos.Polygon(laymortest::PlacedOutlinePoints(a));
        GEOSGeometry* pb = geos.Polygon(laymortest::PlacedOutlinePoints(b));
        const double d = geos.Distance(pa, pb);
        geos.Destroy(pa);
        geos.Destroy(pb);
        return d;
    }
    // Shared area of two placed outlines. Outlines that merely touch give 0, which is why tests
    // compare it with a tiny limit and use Gap for the spacing.
    double Overlap(int a, int b)
    {
        GEOSGeometry* pa = geos.Polygon(laymortest::PlacedOutlinePoints(a));
        GEOSGeometry* pb = geos.Polygon(laymortest::PlacedOutlinePoints(b));
        const double area = geos.IntersectionArea(pa, pb);
        geos.Destroy(pa);
        geos.Destroy(pb);
        return area;
    }
    // Every item from `first` on lies in the nesting window and passes the allowance test,
    // and no copy shares a group number with an item before `first`.
    void ExpectCopiesSound(int first, bool allowanceChecked = true)
    {
        const MarkerState& m = Marker();
        // Group numbers are the negative fold codes. Zero and the positive codes, such as
        // DirRight, say nothing about groups and are passed over.
        std::set<int> sourceGroups;
        for (int i = 0; i < first; ++i)
            if (ItemAt(i)->foldCode < 0)
                sourceGroups.insert(ItemAt(i)->foldCode);
        for (int i = first; i < m.Items.count; ++i) {
            const PlacedItem& c = *ItemAt(i);
            EXPECT_GE(c.minX, m.NestingWindow.x0 - 0.001) << i;
            EXPECT_LE(c.maxX, m.NestingWindow.x1 + 0.001) << i;
            EXPECT_GE(c.minY, m.NestingWindow.y0 - 0.001) << i;
            EXPECT_LE(c.maxY, m.NestingWindow.y1 + 0.001) << i;
            if (c.foldCode < 0) {
                EXPECT_EQ(sourceGroups.count(c.foldCode), 0u)
                    << "copy " << i << " shares group " << c.foldCode;
            }
        }
        // No piece placed more often than ordered.
        for (int k = 0; allowanceChecked && k < m.Pieces.count; ++k) {
            // Instances are counted by piece record, so sources and copies both count against the
            // quantity ordered. Callers that exceed it on purpose pass false for allowanceChecked.
            int placed = 0;
            for (int i = 0; i < m.Items.count; ++i)
                placed += ItemAt(i)->piece == PieceAt(k);
            EXPECT_LE(placed, PieceAt(k)->quantity) << "piece " << k;
        }
    }
    laymortest::MarkerGeos geos;
    int style = 0;
};

TEST_F(RefitDuplicationTest, OverlappingPiecesArePushedApartAndPulledToTheGap)
{
    // Two squares overlapping by 2 cm across a straight chord.
    const int a = Place(Rect(0, 0, 10, 10), 20, 20);
    // The second outline spans y 21 to 29, inside the first one's 20 to 30, so no horizontal edges
    // coincide. Its edges cross x = 30 twice, and that upright chord makes the push purely
    // horizontal. The depth is 30 - 28 = 2.
    const int b = Place({{0, 1}, {10, 1}, {10, 9}, {0, 9}}, 28, 20);
    PieceRecord* outlines[2];
    for (int k = 0; k < 2; ++k) {
        outlines[k] = AllocScratchPiece();
        GetPlacedOutline(outlines[k], k, 0);
    }
    double ax, ay, bx, by;
    // The two pieces may share the movement in any proportion, so the test checks the difference
    // of the two vectors: 2 + 0.01 = 2.01.
    ASSERT_TRUE(PushApartPair(outlines[0], outlines[1], &ax, &ay, &bx, &by));
    EXPECT_NEAR(std::hypot(bx - ax, by - ay), 2.01, 1e-9) << "the depth plus 0.01 in all";
    EXPECT_NEAR(ay, 0.0, 1e-9);
    EXPECT_NEAR(by, 0.0, 1e-9) << "along the perpendicular of the chord";
    // One release for each AllocScratchPiece above. The call names no record, so the number of
    // releases has to match.
    ReleaseScratchPiece();
    ReleaseScratchPiece();
    // Set by hand to show that a successful refit clears the flag.
    ItemAt(a)->flags |= ItemOverlaps;
    EXPECT_EQ(RefitSelectionByContour(), 0);
    EXPECT_LT(Overlap(a, b), 1e-9);
    // The push alone would leave 0.01 between the pieces. Reaching 0.001 shows that the pull
    // together ran after it.
    EXPECT_NEAR(Gap(a, b), 0.001, 0.0005);
    EXPECT_FALSE(ItemAt(a)->flags & ItemOverlaps);
}

TEST_F(RefitDuplicationTest, OutlinesTouchingAtAVertexDoNotOverlap)
{
    Place(Rect(0, 0, 10, 10), 20, 20);
    // The second square starts at (30, 30), exactly the first one's far corner, so they share a
    // point and no area. This must not count as an overlap, or touching pieces would be pushed
    // apart.
    Place(Rect(0, 0, 10, 10), 30, 30);
    PieceRecord* a = AllocScratchPiece();
    GetPlacedOutline(a, 0, 0);
    PieceRecord* b = AllocScratchPiece();
    GetPlacedOutline(b, 1, 0);
    double ax, ay, bx, by;
    EXPECT_FALSE(PushApartPair(a, b, &ax, &ay, &bx, &by));
    ReleaseScratchPiece();
    ReleaseScratchPiece();
}

TEST_F(RefitDuplicationTest, APieceStandingApartMovesAloneToItsNeighbours)
{
    const int a = Place(Rect(0, 0, 10, 10), 20, 20);
    const int b = Place(Rect(0, 0, 10, 10), 30, 20);
    // The piece lies 5 above the other two, which touch each other at x = 30. It moves down by 5 -
    // 0.001 to 30.001, and because it spans both evenly its sideways parts cancel.
    const int c = Place(Rect(0, 0, 20, 10), 20, 35);
    const double ax = ItemAt(a)->minX, bx = ItemAt(b)->minX;
    EXPECT_EQ(RefitSelectionByContour(), 0);
    EXPECT_NEAR(ItemAt(a)->minX, ax, 1e-9);
    EXPECT_NEAR(ItemAt(b)->minX, bx, 1e-9);
    EXPECT_NEAR(ItemAt(c)->minY, 30.001, 0.0005) << "moved by its distance less 0.001";
    EXPECT_NEAR(ItemAt(c)->minX, 20, 1e-6) << "along the sum of its vectors";
}

TEST_F(RefitDuplicationTest, AClusterMovesAsAWholeToTheOther)
{
    const int a = Place(Rect(0, 0, 10, 10), 20, 20);
    const int b = Place(Rect(0, 0, 10, 10), 30, 20);
    // The first pair ends at 40 and this one starts at 43. The first pair moves by 3 - 0.001 =
    // 2.999 with its inner spacing kept, and the second stays exactly where it is.
    const int c = Place(Rect(0, 0, 10, 10), 43, 20);
    const int d = Place(Rect(0, 0, 10, 10), 53, 20);
    EXPECT_EQ(RefitSelectionByContour(), 0);
    EXPECT_NEAR(ItemAt(a)->minX, 22.999, 0.0005);
    EXPECT_NEAR(ItemAt(b)->minX, 32.999, 0.0005);
    EXPECT_NEAR(ItemAt(c)->minX, 43, 1e-9);
    EXPECT_NEAR(ItemAt(d)->minX, 53, 1e-9);
}

TEST_F(RefitDuplicationTest, ManyPiecesEndFreeAndEachNearANeighbour)
{
    // Eight pentagons, 15 wide and 11 high, in two rows of four. Steps of 11 and 9.5 are smaller
    // than the pieces, so neighbours overlap along and across the rows.
    std::vector<int> items;
    // A ring of pieces grown into each other (no two edges on one line).
    for (int k = 0; k < 8; ++k)
        items.push_back(Place({{0, 0}, {12, 0}, {14, 6}, {6, 11}, {-1, 7}}, 20 + 11.0 * (k % 4),
                              20 + 9.5 * (k / 4) + 0.7 * (k % 4)));
    EXPECT_EQ(RefitSelectionByContour(), 0);
    for (int i : items) {
        // Freedom from overlap must hold for every pair, but closeness is asked of the nearest
        // neighbour alone, since a piece cannot be close to all the others.
        double nearest = 1e9;
        for (int j : items)
            if (j != i) {
                EXPECT_LT(Overlap(i, j), 1e-6) << i << " " << j;
                nearest = std::min(nearest, Gap(i, j));
            }
        EXPECT_LE(nearest, 0.002) << i;
    }
}

TEST_F(RefitDuplicationTest, TheLimitsOfTheSelection)
{
    // With nothing selected the result is -2. A single piece gives 0 and does not move.
    EXPECT_EQ(RefitSelectionByContour(), -2);
    Place(Rect(0, 0, 5, 5), 10, 10);
    EXPECT_EQ(RefitSelectionByContour(), 0);
    EXPECT_NEAR(ItemAt(0)->minX, 10, 1e-12);
    // Twenty more pieces make 21 selected, which is over the limit. The result is -1 and the
    // positions must be untouched, hence the exact comparison below.
    for (int k = 1; k < 21; ++k)
        Place(Rect(0, 0, 5, 5), 10 + 3.0 * k, 10);
    std::vector<double> before;
    for (int i = 0; i < 21; ++i)
        before.push_back(ItemAt(i)->minX);
    EXPECT_EQ(RefitSelectionByContour(), -1);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(ItemAt(i)->minX, before[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Marker().Scratch.inUse, 0) << "every scratch record given back";
}

TEST_F(RefitDuplicationTest, DuplicateMarkerRenumbersGroupsPassByPass)
{
    const int a = Place(Rect(0, 0, 10, 10), 0, 0, false);
    const int b = Place(Rect(0, 0, 10, 10), 12, 0, false);
    ItemAt(a)->foldCode = -1;
    ItemAt(b)->foldCode = -2;
    answer = platform::IDYES;
    int asked = 0;
    // This sink takes over from the fixture's: the first question gets Yes and later ones No, so
    // the duplication ends by itself, and the texts still go into `questions`.
    platform::SetMessageSink([&](const std::string& text, const std::string&, unsigned) {
        questions.push_back(text);
        return ++asked == 1 ? platform::IDYES : platform::IDNO;
    });
    DuplicateMarker();
    // Two originals and two passes of two copies make at least 6 items, enough for the indexes
    // read below.
    ASSERT_GE(Marker().Items.count, 6);
    EXPECT_EQ(questions.front(), "Continue duplication ?");
    // Each pass lowers the numbers by 3: -1 becomes -4 and then -7, -2 becomes -5 and then -8. No
    // group of one pass meets a group of another.
    EXPECT_EQ(ItemAt(2)->foldCode, -4);
    EXPECT_EQ(ItemAt(3)->foldCode, -5);
    EXPECT_EQ(ItemAt(4)->foldCode, -7);
    EXPECT_EQ(ItemAt(5)->foldCode, -8);
    ExpectCopiesSound(2);
    for (int i = 0; i < Marker().Items.count; ++i)
        for (int j = i + 1; j < Marker().Items.count; ++j)
            EXPECT_LT(Overlap(i, j), 1e-6);
}

TEST_F(RefitDuplicationTest, DuplicateMarkerThatReachesTheWindowsEndAddsNothing)
{
    // The piece runs from 40 to 190, so a second 150 long one cannot fit before the window's end
    // at 200. The selection is cleared even though nothing was added.
    Place(Rect(0, 0, 150, 10), 40, 0, true);
    EXPECT_EQ(DuplicateMarker(), 0);
    EXPECT_EQ(Marker().Items.count, 1);
    // No question, only the reason nothing was copied.
    EXPECT_EQ(questions, std::vector<std::string>{kDuplicationNoRoom});
    EXPECT_FALSE(ItemAt(0)->flags & ItemSelected);
}

TEST_F(RefitDuplicationTest, DuplicateMarkerStopsWhereQuantityEnds)
{
    // The first piece has one instance left and the second none. With Yes as the answer it is the
    // quantity that stops the pass, after a single copy, and the result is still 0.
    Place(Rect(0, 0, 10, 10), 0, 0, false, 2);
    Place(Rect(0, 0, 10, 10), 12, 0, false, 1);
    answer = platform::IDYES;
    EXPECT_EQ(DuplicateMarker(), 0);
    ASSERT_EQ(Marker().Items.count, 3);
    EXPECT_EQ(ItemAt(2)->piece, ItemAt(0)->piece);
    ExpectCopiesSound(2);
}

TEST_F(RefitDuplicationTest, DuplicateStandsOnTheColumnOrAtTheUsedEnd)
{
    Place(Rect(0, 0, 20, 10), 10, 0);
    // Gives the source a group, so that ExpectCopiesSound can tell whether the copy received a
    // number of its own.
    ItemAt(0)->foldCode = -3;
    // This piece spans x 25 to 45 and the selected one 10 to 30. They share 25 to 30, which is
    // enough for the copy to stand on its top at 80.
    Place(Rect(0, 0, 20, 80), 25, 0, false);
    DuplicateSelection(true);
    ASSERT_EQ(Marker().Items.count, 3);
    EXPECT_NEAR(ItemAt(2)->minY, 80, 1e-9) << "on the highest piece over its x range";
    EXPECT_NEAR(ItemAt(2)->minX, 10, 1e-9);
    // A tall selection has no room above: the copy starts at the used end.
    SelectOnlyItem(1);
    DuplicateSelection(true);
    ASSERT_EQ(Marker().Items.count, 4);
    EXPECT_NEAR(ItemAt(3)->minX, 45, 1e-9);
    EXPECT_NEAR(ItemAt(3)->minY, 0, 1e-9);
    ExpectCopiesSound(2);
}

TEST_F(RefitDuplicationTest, DuplicateChecksTheQuantityUnlessShiftIsHeld)
{
    Place(Rect(0, 0, 20, 100), 10, 0, true, 1);
    // The one instance ordered is already placed, so the checked call adds nothing. False stands
    // for Shift held and lets the copy through, which is why the quantity is left out of the last
    // check.
    DuplicateSelection(true);
    EXPECT_EQ(Marker().Items.count, 1);
    DuplicateSelection(false);
    EXPECT_EQ(Marker().Items.count, 2);
    ExpectCopiesSound(1, false);
}

TEST_F(RefitDuplicationTest, ArrayOfThreeColumnsTightensItsStep)
{
    // A parallelogram 30 wide whose copies nest 20 apart.
    Place({{0, 0}, {20, 0}, {30, 10}, {10, 10}}, 10, 10);
    // The steps are given as 0, so the array works out its own. The bounds are 30 wide, but the
    // slanted sides fit into each other at a step of 20; less than that would overlap.
    MakeMarkerArray(3, 1, 0.0, 0.0, true, false, true, false);
    ASSERT_EQ(Marker().Items.count, 3);
    const double step = ItemAt(1)->minX - ItemAt(0)->minX;
    EXPECT_LT(step, 20.1) << "slid left until it touched";
    EXPECT_GE(step, 20.0);
    EXPECT_NEAR(ItemAt(2)->minX - ItemAt(1)->minX, step, 1e-6) << "the third column uses the tightened step";
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_LT(Overlap(i, j), 1e-6);
    ExpectCopiesSound(1);
}

TEST_F(RefitDuplicationTest, ArrayWithGivenStepsAndItsLimits)
{
    const int a = Place(Rect(0, 0, 20, 10), 10, 10);
    ItemAt(a)->foldCode = -1;
    // Four columns by three rows make 12 items with the source included. The source is in group
    // -1, so the copies must come out in other groups.
    MakeMarkerArray(4, 3, 30, 20, false, false, true, false);
    EXPECT_EQ(Marker().Items.count, 12);
    ExpectCopiesSound(1);
    // More columns than the window holds: limited to it.
    laymortest::ResetLaymorState();
    // The reset also drops the style, so SetUp has to run again before Place uses its index.
    SetUp();
    Place(Rect(0, 0, 20, 10), 10, 10);
    // The source ends at 30, and (200 - 30) / 30 = 5.67 leaves 5 whole steps, so 6 columns stand
    // instead of the 100 asked for.
    MakeMarkerArray(100, 1, 30, 0, true, false, true, false);
    EXPECT_EQ(Marker().Items.count, 6) << "(200 - 30) / 30 more columns";
    ExpectCopiesSound(1);
    // Columns 0 and rows 1: nothing.
    MakeMarkerArray(0, 1, 0, 0, true, false, true, false);
    EXPECT_EQ(Marker().Items.count, 6);
}

TEST_F(RefitDuplicationTest, ArrayOfAPieceFoldedRightKeepsOneColumn)
{
    const int a = Place(Rect(0, 0, 20, 10), 180, 10);
    ItemAt(a)->foldCode = DirRight;
    // Place worked out the bounds before the fold was set, so they are taken again here.
    UpdateItemBounds(a, 0);
    // The piece is folded on the right edge, so further columns make no sense for it: of 3 columns
    // and 2 rows just the 2 rows are made.
    MakeMarkerArray(3, 2, 0, 0, true, false, true, false);
    EXPECT_EQ(Marker().Items.count, 2);
    EXPECT_NEAR(ItemAt(1)->minX, ItemAt(0)->minX, 1e-9);
}

TEST_F(RefitDuplicationTest, ArrayStopsWhenTheQuantityIsPlacedUnlessOverflowIsAllowed)
{
    Place(Rect(0, 0, 20, 10), 10, 10, true, 3);
    // Five columns are asked for but the quantity is 3, so the array stops after two copies.
    MakeMarkerArray(5, 1, 25, 0, true, false, true, false);
    EXPECT_EQ(Marker().Items.count, 3);
    ExpectCopiesSound(1);
    // Overflow is allowed here, so the missing selection is the one thing that can keep this call
    // from adding copies. Selecting the source again lets the next call add two rows beyond the
    // quantity.
    MakeMarkerArray(2, 1, 0, 20, true, true, true, false);
    EXPECT_EQ(Marker().Items.count, 3) << "nothing selected";
    SelectOnlyItem(0);
    MakeMarkerArray(1, 3, 0, 20, true, true, true, false);
    EXPECT_EQ(Marker().Items.count, 5) << "overflow allowed";
}

TEST_F(RefitDuplicationTest, CopyInAnotherSizeAfterTheUsedLength)
{
    PieceRecord* other = MakePiece(Rect(0, 0, 24, 12));
    other->styleIndex = style;
    other->sizeIndex = 1;
    Place(Rect(0, 0, 20, 10), 10, 10);
    // Style and piece number are shared and the size differs, which marks the two records as one
    // pattern piece in two sizes.
    other->pieceNumber = ItemAt(0)->piece->pieceNumber;
    AppendPiece(other);
    // Left unselected, this item is not copied; it extends the used length to 60.
    Place(Rect(0, 0, 20, 10), 40, 50, false);
    int s = -1, z = -1;
    EXPECT_TRUE(GetSelectionStyleAndSize(&s, &z));
    EXPECT_EQ(s, style);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(CopySelectionInSize(1, -1), 1);
    ASSERT_EQ(Marker().Items.count, 3);
    EXPECT_EQ(ItemAt(2)->piece, other);
    // The centre moves by the used length less the selection's left edge: 20 + 60 - 10 = 70.
    // Centres are matched, not left edges, so the 24 wide copy spans 58 to 82.
    EXPECT_NEAR((ItemAt(2)->minX + ItemAt(2)->maxX) / 2, 20 + 60 - 10, 1e-9);
    EXPECT_TRUE(ItemAt(2)->flags & ItemSelected);
    EXPECT_FALSE(ItemAt(0)->flags & ItemSelected);
    // The piece has no record in size -1 or size 5, so nothing is copied.
    EXPECT_EQ(CopySelectionInSize(-1, -1), 0);
    EXPECT_EQ(CopySelectionInSize(5, -1), 0);
}

}  // namespace
