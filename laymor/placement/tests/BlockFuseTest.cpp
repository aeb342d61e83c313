// Thrifty block outlines: the staircases of the selected pieces' extents, grown by the
// gap; rectilinear, covering every grown rectangle, at most 4 + 8n points; and no block
// from an outline that a record cannot hold.
#include <gtest/gtest.h>

#include <random>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/placement/BlockFuse.h"
#include "laymor/testing/MarkerTest.h"
#include "misc/Point.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

using BlockFuseTest = laymortest::MarkerTest;

// A selected placed rectangle of the given extent.
void Select(double x0, double y0, double x1, double y1)
{
    const int item = laymortest::PlacePiece(MakePiece(Rect(0, 0, x1 - x0, y1 - y0)), x0, y0);
    UpdateItemBounds(item, 0);
    Marker().Items.items[static_cast<std::size_t>(item)].flags |= 1;
}

std::vector<InterfacePoint> Outline(double gap)
{
    CGroupSolution s;
    s.BuildTopContour();
    s.BuildBottomContour();
    s.BuildHull();
    if (gap > 0.001)
        s.SetGap(gap);
    s.BuildOutline();
    const CPoly poly = s.GetOutline();
    std::vector<InterfacePoint> points;
    for (int i = 0; i < s.GetOutlinePointCount(); ++i)
        points.push_back(poly.GetAt(i));
    return points;
}

void ExpectPoints(const std::vector<InterfacePoint>& got, const std::vector<InterfacePoint>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << i;
    }
}

}  // namespace

TEST_F(BlockFuseTest, OnePieceIsItsBoxGrownByTheGap)
{
    Select(10, 5, 30, 15);
    ExpectPoints(Outline(1.0), {{9, 16}, {31, 16}, {31, 4}, {9, 4}});
    ExpectPoints(Outline(0.001), {{10, 15}, {30, 15}, {30, 5}, {10, 5}});  // no gap set
}

TEST_F(BlockFuseTest, RowsAndSteps)
{
    Select(0, 0, 10, 10);
    Select(10, 0, 20, 10.0005);  // tops within 0.001 are one row
    EXPECT_EQ(Outline(0).size(), 4u);
    laymortest::ResetLaymorState();
    // A tall narrow piece beside a long low one: the outline steps down.
    Select(0, 0, 5, 30);
    Select(5, 0, 40, 10);
    ExpectPoints(Outline(0), {{0, 30}, {5, 30}, {5, 10}, {40, 10}, {40, 0}, {0, 0}});
    laymortest::ResetLaymorState();
    // A piece within the x range of the rows above and below adds no point.
    Select(0, 20, 30, 30);
    Select(0, 0, 30, 10);
    Select(10, 10, 20, 20);
    EXPECT_EQ(Outline(0).size(), 4u);
}

TEST_F(BlockFuseTest, ScatteredPiecesGiveARectilinearCover)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 100), s(2, 15);
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const double x = u(rng), y = u(rng);
        Select(x, y, x + s(rng), y + s(rng));
    }
    const double gap = 0.8;
    const std::vector<InterfacePoint> outline = Outline(gap);
    EXPECT_LE(outline.size(), static_cast<std::size_t>(4 + 8 * n));
    EXPECT_TRUE(tfPolClockwise(static_cast<int>(outline.size()), outline.data()));
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const InterfacePoint& a = outline[i];
        const InterfacePoint& b = outline[(i + 1) % outline.size()];
        EXPECT_TRUE(std::fabs(a.x - b.x) < 1e-9 || std::fabs(a.y - b.y) < 1e-9) << i;
    }
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        for (const InterfacePoint& c : {InterfacePoint{item.minX - gap, item.minY - gap},
                                        InterfacePoint{item.maxX + gap, item.maxY + gap},
                                        InterfacePoint{item.minX - gap, item.maxY + gap},
                                        InterfacePoint{item.maxX + gap, item.minY - gap}})
            EXPECT_NE(tfPolIntPoint(static_cast<int>(outline.size()), outline.data(), c.x, c.y), 0) << i;
    }
}

TEST_F(BlockFuseTest, ThriftyBlockPieceAndItsRefusalBeyondTheCapacity)
{
    Select(0, 0, 10, 10);
    PieceRecord* block = MakeThriftyBlock(0.5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->isBlock, 1);
    EXPECT_EQ(block->pointCount, 4);
    EXPECT_NEAR(block->area, 121.0, 1e-9);
    laymortest::ResetLaymorState();
    // 300 crossing pieces, each lower and wider than the one before: each adds four points
    // to both staircases.
    for (int i = 0; i < 300; ++i)
        Select(500.0 - 1 - i, i, 500.0 + 1 + i, 1000.0 - i);
    EXPECT_GT(Outline(0).size(), static_cast<std::size_t>(kMaxOutlinePoints));
    const int pieces = Marker().Pieces.count;
    EXPECT_EQ(MakeThriftyBlock(0.5), nullptr);
    EXPECT_EQ(Marker().Pieces.count, pieces);
}
