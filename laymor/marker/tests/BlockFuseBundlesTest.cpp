// Blocks round a group (margins, the rectangle, all sizes, the full block style), bundles
// and size substitution (the bundle rule, the next present size, Copy Size's shift), and
// the tilt keys' limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/BundleOrientation.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/SelectionRules.h"
#include "laymor/marker/SizeSubstitution.h"
#include "laymor/marker/StyleMaintenance.h"
#include "laymor/placement/OutlineUnion.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/types.h"

using namespace laymor;
using laymortest::AddStyle;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;

class MarkerToolsTest : public laymortest::EditingMarkerTest, protected laymortest::QuestionSink {
protected:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        ListenForQuestions();
        answer = platform::IDNO;
    }
    // A piece of the style and size with the outline, placed at (dx, dy) and selected.
    int Place(std::vector<InterfacePoint> outline, int style, int size, int number, double dx, double dy,
              bool selected = true)
    {
        PieceRecord* piece = MakePiece(outline);
        piece->styleIndex = style;
        piece->sizeIndex = size;
        piece->pieceNumber = number;
        piece->quantity = 100;
        const int item = laymortest::PlacePiece(piece, dx, dy);
        UpdateItemBounds(item, 0);
        if (selected)
            ItemAt(item)->flags |= ItemSelected;
        return item;
    }
    // The same piece number in another size, in the piece table only.
    PieceRecord* Piece(std::vector<InterfacePoint> outline, int style, int size, int number)
    {
        PieceRecord* piece = MakePiece(outline);
        piece->styleIndex = style;
        piece->sizeIndex = size;
        piece->pieceNumber = number;
        AppendPiece(piece);
        return piece;
    }
    int BlockItem()
    {
        for (int i = 0; i < Marker().Items.count; ++i)
            if (ItemAt(i)->flags & ItemIsBlock)
                return i;
        return -1;
    }
};

TEST_F(MarkerToolsTest, BlockMarginFollowsBufferGapAndTolerance)
{
    struct Case {
        double buffer, interval, tolerance;
        int singleOn;
        double single, margin;
    } cases[] = {
        {0.1, 0.001, 0.02, 0, 0.0, 0.1},
        {0.05, 0.2, 0.02, 0, 0.0, 0.221},
        {0.05, 0.2, 0.02, 1, 0.3, 0.521},
        {0.5, 0.2, 0.02, 0, 0.0, 0.5},
    };
    for (const Case& c : cases) {
        MarkerState& m = Marker();
        m.BlockBuffer = c.buffer;
        m.PieceGap = c.interval;
        m.FlatteningTolerance = c.tolerance;
        m.SinglePieceGapOn = c.singleOn;
        m.SinglePieceGap = c.single;
        EXPECT_NEAR(BlockFuseMargin(), c.margin, 1e-9) << c.buffer << " " << c.interval;
    }
}

TEST_F(MarkerToolsTest, RectangularBlockEnclosesTheGroupWithTheMargin)
{
    const int style = AddStyle("Shirt", 1, 1);
    Place(Rect(0, 0, 20, 10), style, 0, 0, 10, 10);
    Place(Rect(0, 0, 15, 13), style, 0, 1, 35, 12);
    ASSERT_EQ(BlockFuseSelection(BlockRectangle, 0), 1);
    EXPECT_TRUE(questions.empty()) << "a one-size style is not asked about";
    const int b = BlockItem();
    ASSERT_GE(b, 0);
    const PlacedItem& block = *ItemAt(b);
    EXPECT_NEAR(block.minX, 9.9, 1e-9);
    EXPECT_NEAR(block.minY, 9.9, 1e-9);
    EXPECT_NEAR(block.maxX, 50.1, 1e-9);
    EXPECT_NEAR(block.maxY, 25.1, 1e-9);
    EXPECT_EQ(block.flags & (ItemIsBlock | ItemSelected), ItemIsBlock | ItemSelected);
    EXPECT_EQ(block.piece->isBlock, 1);
    EXPECT_EQ(block.piece->pieceNumber, -1) << "ViewBlocks off keeps it out of the piece bar";
    EXPECT_STREQ(Marker().Styles.styles[static_cast<std::size_t>(block.piece->styleIndex)].name, "###");
    EXPECT_STREQ(Marker().Styles.styles[static_cast<std::size_t>(block.piece->styleIndex)].sizes[0].name,
                 "# 1");
    // One fixed group with the block, and one composite of the three.
    EXPECT_LT(ItemAt(0)->foldCode, 0);
    EXPECT_EQ(ItemAt(0)->foldCode, ItemAt(b)->foldCode);
    EXPECT_EQ(ItemAt(1)->foldCode, ItemAt(b)->foldCode);
    const PieceRecord* composite = PieceAt(Marker().Pieces.count - 1);
    EXPECT_EQ(composite->componentCount, 3);
    EXPECT_EQ(IsItemInsideBlock(0, b), 1);
    EXPECT_EQ(FindEnclosingBlockItem(1), b);
    EXPECT_EQ(FindEnclosingBlockItem(b), -1);
}

TEST_F(MarkerToolsTest, EveryBlockKindCoversEverySelectedItem)
{
    laymortest::MarkerGeos geos;
    for (int kind : {BlockRectangle, BlockThrifty, BlockUnion}) {
        laymortest::ResetLaymorState();
        SetUp();
        const int style = AddStyle("Shirt", 1, 1);
        Place({{0, 0}, {20, 0}, {20, 30}, {0, 10}}, style, 0, 0, 10, 10);
        Place(Rect(0, 0, 15, 8), style, 0, 1, 32, 12);
        Place({{0, 0}, {10, 5}, {0, 10}}, style, 0, 2, 50, 20);
        ASSERT_EQ(BlockFuseSelection(kind, 0), 1) << kind;
        const int b = BlockItem();
        ASSERT_GE(b, 0);
        GEOSGeometry* block = geos.Polygon(laymortest::PlacedOutlinePoints(b));
        for (int i = 0; i < 3; ++i) {
            GEOSGeometry* piece = geos.Polygon(laymortest::PlacedOutlinePoints(i));
            EXPECT_TRUE(geos.Contains(block, piece)) << "kind " << kind << " item " << i;
            EXPECT_EQ(IsItemInsideBlock(i, b), 1);
            geos.Destroy(piece);
        }
        geos.Destroy(block);
    }
}

TEST_F(MarkerToolsTest, NoBlockWithABlockItemSelectedOrNothingSelected)
{
    const int style = AddStyle("Shirt", 1, 1);
    Place(Rect(0, 0, 20, 10), style, 0, 0, 10, 10);
    Place(Rect(0, 0, 20, 10), style, 0, 1, 40, 10);
    ASSERT_EQ(BlockFuseSelection(BlockRectangle, 0), 1);
    const int items = Marker().Items.count, pieces = Marker().Pieces.count;
    EXPECT_EQ(BlockFuseSelection(BlockRectangle, 0), 0) << "the block item is still selected";
    SelectOnlyItem(-1);
    EXPECT_EQ(BlockFuseSelection(BlockThrifty, 0), 0);
    EXPECT_EQ(Marker().Items.count, items);
    EXPECT_EQ(Marker().Pieces.count, pieces);
}

TEST_F(MarkerToolsTest, MixedSizesBuildOneBlockWithoutAsking)
{
    const int style = AddStyle("Shirt", 3, 1);
    Place(Rect(0, 0, 20, 10), style, 0, 0, 10, 10);
    Place(Rect(0, 0, 20, 10), style, 1, 0, 40, 10);
    EXPECT_EQ(BlockFuseSelection(BlockRectangle, 0), 1);
    EXPECT_TRUE(questions.empty());
    EXPECT_GE(BlockItem(), 0);
}

TEST_F(MarkerToolsTest, AllSizesLeaveOneBlockAndPutTheNewPiecesInSizeOrder)
{
    const int style = AddStyle("Shirt", 3, 1);
    for (int size = 0; size < 3; ++size)
        if (size != 1)
            for (int n = 0; n < 2; ++n)
                Piece(Rect(0, 0, 20 + 2 * size, 10 + size), style, size, n);
    Place(Rect(0, 0, 22, 11), style, 1, 0, 10, 10);
    Place(Rect(0, 0, 22, 11), style, 1, 1, 40, 10);
    const int itemsBefore = Marker().Items.count;
    const int piecesBefore = Marker().Pieces.count;
    answer = platform::IDYES;
    ASSERT_EQ(BlockFuseSelection(BlockRectangle, 0), 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "All other sizes too ?");
    EXPECT_EQ(Marker().Items.count, itemsBefore + 1) << "the table as before plus the block of M";
    EXPECT_EQ(ItemAt(0)->piece->sizeIndex, 1);
    EXPECT_EQ(ItemAt(1)->piece->sizeIndex, 1);
    const int b = BlockItem();
    ASSERT_EQ(b, itemsBefore);
    EXPECT_EQ(ItemAt(0)->foldCode, ItemAt(b)->foldCode);
    EXPECT_LT(ItemAt(b)->foldCode, 0);
    // Block and composite for each size, in the order S, M, L.
    ASSERT_EQ(Marker().Pieces.count, piecesBefore + 6);
    std::vector<int> compositeSizes;
    for (int k = piecesBefore; k < Marker().Pieces.count; ++k)
        if (IsComposite(PieceAt(k)))
            compositeSizes.push_back(PieceAt(k)->sizeIndex);
    EXPECT_EQ(compositeSizes, (std::vector<int>{0, 1, 2}));
    // The block kept on the marker is the one made for M: it sits round the M items.
    EXPECT_EQ(IsItemInsideBlock(0, b), 1);
    EXPECT_EQ(IsItemInsideBlock(1, b), 1);
}

TEST_F(MarkerToolsTest, AFullBlockStyleRefusesTheBlockAndLeavesTheMarker)
{
    const int style = AddStyle("Shirt", 1, 1);
    Place(Rect(0, 0, 20, 10), style, 0, 0, 10, 10);
    Place(Rect(0, 0, 20, 10), style, 0, 1, 40, 10);
    const int blocks = AddStyle("###", kMaxSizesPerStyle);
    (void)blocks;
    const int items = Marker().Items.count, pieces = Marker().Pieces.count;
    for (int kind : {BlockRectangle, BlockThrifty, BlockUnion})
        EXPECT_EQ(BlockFuseSelection(kind, 0), 0) << kind;
    EXPECT_EQ(Marker().Items.count, items);
    EXPECT_EQ(Marker().Pieces.count, pieces);
    EXPECT_EQ(ItemAt(0)->foldCode, 0);
}

TEST_F(MarkerToolsTest, AnOutlineBeyondARecordMakesNoBlock)
{
    // A block outline (thrifty or union) of more points than a record holds is refused,
    // never cut short.
    std::vector<InterfacePoint> many;
    for (int i = 0; i <= kMaxOutlinePoints; ++i) {
        const double a = 2 * kPi * i / (kMaxOutlinePoints + 1);
        many.push_back({50 + 20 * std::cos(a), 50 + 20 * std::sin(a)});
    }
    const int pieces = Marker().Pieces.count, styles = Marker().Styles.count;
    EXPECT_EQ(AddBlockPiece(many.data(), static_cast<int>(many.size())), nullptr);
    EXPECT_EQ(Marker().Pieces.count, pieces);
    EXPECT_EQ(Marker().Styles.count, styles);
}

TEST_F(MarkerToolsTest, TheBundleRuleComparesWithThePlies)
{
    Marker().FabricLayers = 4;
    struct Case {
        int a, b;
        bool same;
    } cases[] = {{0, 3, true}, {3, 4, true}, {0, 4, false}, {4, 0, false}, {7, 4, true}};
    for (const Case& c : cases)
        EXPECT_EQ(InSameBundle(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(MarkerToolsTest, SubstituteSizeSkipsASizeWithoutPieces)
{
    const int style = AddStyle("Shirt", 4, 1);  // S, M, L, XL; L has no pieces
    Piece(Rect(0, 0, 10, 10), style, 0, 0);
    Piece(Rect(0, 0, 14, 10), style, 3, 0);
    Place(Rect(0, 0, 12, 10), style, 1, 0, 50, 20);
    EXPECT_EQ(QuerySubstituteSize(0), 3);
    const double cx = (ItemAt(0)->minX + ItemAt(0)->maxX) / 2;
    EXPECT_EQ(SubstituteSize(0, -1, 0), 1);
    EXPECT_EQ(ItemAt(0)->piece->sizeIndex, 3);
    EXPECT_NEAR((ItemAt(0)->minX + ItemAt(0)->maxX) / 2, cx, 1e-9) << "the centre stays";
    EXPECT_TRUE(ItemAt(0)->flags & ItemSelected);
    EXPECT_EQ(Marker().MarkerModified, 1);
}

TEST_F(MarkerToolsTest, AnItemWithoutCounterpartIsDeselectedOnly)
{
    const int style = AddStyle("Shirt", 2, 1);
    Piece(Rect(0, 0, 10, 10), style, 1, 0);
    Place(Rect(0, 0, 12, 10), style, 0, 0, 20, 20);
    Place(Rect(0, 0, 12, 10), style, 0, 5, 60, 20);
    EXPECT_EQ(SubstituteSize(0, -1, 0), 1);
    EXPECT_EQ(ItemAt(0)->piece->sizeIndex, 1);
    EXPECT_EQ(ItemAt(1)->piece->sizeIndex, 0);
    EXPECT_FALSE(ItemAt(1)->flags & ItemSelected);
}

TEST_F(MarkerToolsTest, CopySizeShiftsToTheMarkersEnd)
{
    struct Case {
        double windowEnd, shift;
    } cases[] = {{200, 110}, {135, 105}};
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        Marker().NestingWindow = {0, c.windowEnd, 0, 150, 0};
        const int style = AddStyle("Shirt", 2, 1);
        Piece(Rect(0, 0, 20, 10), style, 1, 0);
        Place(Rect(0, 0, 20, 10), style, 0, 0, 10, 20);
        Place(Rect(0, 0, 20, 10), style, 0, 1, 100, 60, false);  // the rightmost edge at 120
        ASSERT_EQ(SubstituteSize(-1, -1, 0), 1);
        ASSERT_EQ(Marker().Items.count, 3);
        EXPECT_NEAR(ItemAt(2)->minX, 10 + c.shift, 1e-9) << c.windowEnd;
        EXPECT_LE(ItemAt(2)->maxX, c.windowEnd + 1e-9);
        EXPECT_EQ(ItemAt(0)->piece->sizeIndex, 0) << "the source stays";
        EXPECT_EQ(ItemAt(2)->piece->sizeIndex, 1);
    }
}

TEST_F(MarkerToolsTest, CopySizeWithAnItemFoldedRightDoesNothing)
{
    const int style = AddStyle("Shirt", 2, 1);
    Piece(Rect(0, 0, 20, 10), style, 1, 0);
    const int item = Place(Rect(0, 0, 20, 10), style, 0, 0, 10, 20);
    ItemAt(item)->foldCode = DirRight;
    EXPECT_EQ(SubstituteSize(-1, -1, 0), 0);
    EXPECT_EQ(Marker().Items.count, 1);
}

TEST_F(MarkerToolsTest, CopySizeStopsAtAFullTable)
{
    const int style = AddStyle("Shirt", 2, 1);
    Piece(Rect(0, 0, 1, 1), style, 1, 0);
    Marker().MarkerLength = 30000;
    Marker().NestingWindow = {0, 30000, 0, 150, 0};
    for (int i = 0; i < kMaxPlacedItems - 3; ++i)
        Place(Rect(0, 0, 1, 1), style, 0, 0, 1.5 * (i % 2000), 2.0 * (i / 2000), i < 10);
    EXPECT_EQ(SubstituteSize(-1, -1, 0), 2);
    EXPECT_EQ(Marker().Items.count, kMaxPlacedItems - 1);
}

TEST_F(MarkerToolsTest, TwoSizesSelectedDisableSubstitution)
{
    const int style = AddStyle("Shirt", 3, 1);
    Piece(Rect(0, 0, 10, 10), style, 2, 0);
    Place(Rect(0, 0, 10, 10), style, 0, 0, 10, 10);
    Place(Rect(0, 0, 10, 10), style, 1, 0, 30, 10);
    EXPECT_EQ(QuerySubstituteSize(0), -1);
    EXPECT_EQ(QuerySubstituteSize(1), -1);
}

TEST_F(MarkerToolsTest, SelectWholeBundleTakesTheBundleMatesOfTheSize)
{
    Marker().FabricLayers = 1;
    const int style = AddStyle("Shirt", 2, 2);
    Place(Rect(0, 0, 10, 10), style, 0, 0, 10, 10);
    Place(Rect(0, 0, 10, 10), style, 0, 1, 30, 10, false);
    Place(Rect(0, 0, 10, 10), style, 1, 0, 50, 10, false);
    SelectWholeBundle();
    EXPECT_TRUE(ItemAt(1)->flags & ItemSelected);
    EXPECT_FALSE(ItemAt(2)->flags & ItemSelected) << "another size";
    // The piece bar's selection shown on the marker.
    PieceAt(2)->selected = 1;
    PieceAt(0)->selected = 0;
    SyncItemSelection();
    EXPECT_FALSE(ItemAt(0)->flags & ItemSelected);
    EXPECT_TRUE(ItemAt(2)->flags & ItemSelected);
    EXPECT_EQ(SelectSizeForPlacing(0), -2);
    EXPECT_EQ(PieceAt(1)->selected, 1);
    EXPECT_EQ(SelectSizeForPlacing(-1), -1);
}

TEST_F(MarkerToolsTest, TiltStaysWithinThePiecesTilt)
{
    struct Case {
        int allowance;
        double maxTiltDegrees, startDegrees;
        int presses;
        int turned;
        double endDegrees;
    } cases[] = {
        {1, 2.0, 0.0, 3, 2, 2.0},    // the third press is refused
        {3, 1.0, 89.5, 1, 1, 90.5},  // four-way: 0.5 degrees from 90
        {2, 1.0, 179.5, 2, 1, -179.5},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        Marker().TiltStep = 1.0;
        const int style = AddStyle("Shirt", 1, 1);
        const int item = Place(Rect(0, 0, 20, 10), style, 0, 0, 80, 60);
        ItemAt(item)->piece->rotationAllowance = c.allowance;
        ItemAt(item)->piece->maxTilt = c.maxTiltDegrees * kPi / 180;
        ItemAt(item)->transform.angle = c.startDegrees * kPi / 180;
        UpdateItemBounds(item, 0);
        const double cx = (ItemAt(item)->minX + ItemAt(item)->maxX) / 2;
        int turned = 0;
        for (int k = 0; k < c.presses; ++k)
            turned += TiltSelectedItem(0);
        EXPECT_EQ(turned, c.turned) << c.allowance;
        EXPECT_NEAR(ItemAt(item)->transform.angle, c.endDegrees * kPi / 180, 1e-9) << c.allowance;
        EXPECT_NEAR((ItemAt(item)->minX + ItemAt(item)->maxX) / 2, cx, 1e-9) << "turned about its centre";
    }
}

TEST_F(MarkerToolsTest, TiltNeedsExactlyOneSelectedItem)
{
    Marker().TiltStep = 1.0;
    const int style = AddStyle("Shirt", 1, 1);
    Place(Rect(0, 0, 20, 10), style, 0, 0, 10, 60);
    Place(Rect(0, 0, 20, 10), style, 0, 1, 50, 60);
    PieceAt(0)->maxTilt = PieceAt(1)->maxTilt = 0.5;
    EXPECT_EQ(TiltSelectedItem(0), 0);
    ItemAt(1)->flags &= ~ItemSelected;
    EXPECT_EQ(TiltSelectedItem(1), 1);
    Marker().TiltStep = 0.0;
    EXPECT_EQ(TiltSelectedItem(1), 0) << "a step of 0 disables the keys";
}

TEST_F(MarkerToolsTest, UnifyGivesTheBundleTheLeadersAngle)
{
    Marker().FabricLayers = 1;
    const int style = AddStyle("Shirt", 1, 1);
    const int a = Place(Rect(0, 0, 20, 10), style, 0, 0, 10, 60);
    const int b = Place(Rect(0, 0, 20, 10), style, 0, 1, 60, 60, false);
    const int c = Place(Rect(0, 0, 20, 10), style, 0, 2, 100, 0, false);
    ItemAt(a)->transform.angle = kPi;
    UpdateItemBounds(a, 0);
    ItemAt(c)->foldCode = DirDown;
    UpdateItemBounds(c, 0);
    const double bx = (ItemAt(b)->minX + ItemAt(b)->maxX) / 2;
    EXPECT_EQ(UnifyBundleOrientation(0, 1), 2);
    EXPECT_NEAR(ItemAt(b)->transform.angle, kPi, 1e-9);
    EXPECT_NEAR((ItemAt(b)->minX + ItemAt(b)->maxX) / 2, bx, 1e-9);
    EXPECT_NEAR((ItemAt(c)->minY + ItemAt(c)->maxY) / 2, 0.0, 1e-9) << "folded down: centred on the edge";
    // Nothing selected, selected only: nothing changes.
    SelectOnlyItem(-1);
    ItemAt(b)->transform.angle = 0;
    EXPECT_EQ(UnifyBundleOrientation(0, 1), 0);
}

}  // namespace
