// A block on a tubular spread, in the running program: a front and a sleeve laid on the
// lower fold are selected and Ctrl+B draws a rectangular block. The folded sleeve keeps its
// fold and stays out of the group, so the block is drawn round the front alone: it covers no
// piece outside its group beyond its margin (GEOS), and the sleeve lies in no block.
#include <gtest/gtest.h>

#include <string>

#include "laymor/marker/BlockFusing.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Placing.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"

using namespace laymor;

namespace {

class FoldedBlockProgramTest : public laymortest::LaymorProgramTest {};

TEST_F(FoldedBlockProgramTest, ABlockIsDrawnRoundItsGroupAndCoversNoFoldedPieceLeftOutOfIt)
{
    MarkerLayout layout = laymortest::ShirtLayout("tubular", 300, 100);
    layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 20), 2},
                     {"Sleeve", laymortest::Rect(0, 0, 40, 30), 2}};
    layout.placements = {{0, 10, 10, 0, false}};
    ASSERT_EQ(BuildMarkerFromLayout(layout), 1);
    Marker().FabricLayers = 2;
    Marker().FoldConfiguration = 3;
    Marker().Pieces.handles[1]->foldAllowance = 2;
    Start(SavedMarkerFile("tubular"));
    MarkerState& m = Marker();
    // The sleeve laid on the lower fold beside the front.
    ASSERT_NE(PlacePieceOnMarker(1, 0, 1, DirDown, 1, 1), 0);
    ASSERT_EQ(m.Items.count, 2);
    ASSERT_EQ(ItemAt(1)->foldCode, DirDown);
    SelectOnlyItem(-1);
    ItemAt(0)->flags |= ItemSelected;
    ItemAt(1)->flags |= ItemSelected;
    main->UpdateCommandUI();
    Pump();

    ASSERT_TRUE(Key('B', platform::MK_CONTROL));
    ASSERT_EQ(m.Items.count, 3);
    ASSERT_TRUE(ItemAt(2)->flags & ItemIsBlock);
    EXPECT_EQ(ItemAt(1)->foldCode, DirDown);
    EXPECT_FALSE(ItemAt(1)->flags & ItemSelected) << "the folded sleeve is left out of the group";
    EXPECT_EQ(FindEnclosingBlockItem(0), 2);
    EXPECT_EQ(FindEnclosingBlockItem(1), -1) << "the sleeve lies in the block of a group it is not in";
    // The block runs the margin round the front, and reaches the sleeve (shot up to the
    // front) by no more than the margin's strip.
    const double margin = BlockFuseMargin();
    EXPECT_NEAR(ItemAt(2)->minX, ItemAt(0)->minX - margin, 1e-6);
    EXPECT_NEAR(ItemAt(2)->maxX, ItemAt(0)->maxX + margin, 1e-6);
    EXPECT_NEAR(ItemAt(2)->minY, ItemAt(0)->minY - margin, 1e-6);
    EXPECT_NEAR(ItemAt(2)->maxY, ItemAt(0)->maxY + margin, 1e-6);
    laymortest::MarkerGeos geos;
    EXPECT_LT(geos.OverlapArea({laymortest::PlacedOutline(1), laymortest::PlacedOutline(2)}), margin * 30)
        << "the block covers the folded sleeve";
}

}  // namespace
