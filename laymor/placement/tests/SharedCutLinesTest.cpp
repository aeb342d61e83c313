// Shared cut lines: pieces laid edge to edge (or on a marker border) leave the shared
// stretch out of the later item's cut path; the tolerances, notch gaps, mirrored items,
// backward paths and the 100-record limit as tables and small scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/SharedCutLines.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::AddInternal;
using laymortest::MakePiece;
using laymortest::Rect;
using Outline = std::vector<InterfacePoint>;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

class SharedCutLinesTest : public laymortest::MarkerTest {
public:
    void SetUp() override
    {
        MarkerTest::SetUp();
        Marker().MarkerLength = 200;
        Marker().MarkerWidth = 100;
        Marker().MarkerDisplayFlags = static_cast<std::int32_t>(kDefaultDisplayFlags);
    }
    // A placed item of a new piece, cut over its whole outline from vertex 0 (backwards
    // with `backward`).
    static int Place(const Outline& outline, double dx, double dy, int flipped = 0, bool backward = false)
    {
        PieceRecord* piece = MakePiece(outline);
        AppendPiece(piece);
        return PlaceCopy(piece, dx, dy, flipped, backward);
    }
    static int PlaceCopy(PieceRecord* piece, double dx, double dy, int flipped = 0, bool backward = false)
    {
        PlacedItem item;
        item.piece = piece;
        item.transform.dx = dx;
        item.transform.dy = dy;
        item.transform.flipped = flipped;
        item.cutChain = CutSegment{backward ? ~0 : 0, piece->pointCount, 1, nullptr};
        const int index = AppendPlacedItem(item);
        UpdateItemBounds(index, 0);
        return index;
    }
    static int Detect(int item, double maxAngle = 6 * kDegree, double maxDistance = 0.1, double minLength = 5,
                      double notchGap = 0, int border = 0)
    {
        return DetectSharedCutLines(item, border, maxAngle, maxDistance, minLength, notchGap);
    }
    // The nodes of an item's cut path: start, count.
    static std::vector<std::pair<int, int>> Path(int item)
    {
        std::vector<std::pair<int, int>> nodes;
        for (const CutSegment* node = &ItemAt(item)->cutChain; node != nullptr; node = node->next)
            nodes.push_back({node->start, node->count});
        return nodes;
    }
    // The placed outline edges the item's cut path runs over.
    static std::set<int> CutEdges(int item)
    {
        PieceRecord* placed = AllocScratchPiece();
        GetPlacedOutline(placed, item, 1);
        const int n = placed->pointCount;
        ReleaseScratchPiece();
        std::set<int> edges;
        for (const CutSegment* node = &ItemAt(item)->cutChain; node != nullptr; node = node->next) {
            const bool forward = node->start >= 0;
            const int c = forward ? node->start : ~node->start;
            for (int k = 0; k < node->count; ++k)
                edges.insert(forward ? (c + k) % n : ((c - k - 1) % n + n) % n);
        }
        return edges;
    }
    // The placed edge whose stretch holds a point (within 0.001).
    static int EdgeAt(int item, double x, double y)
    {
        PieceRecord* placed = AllocScratchPiece();
        GetPlacedOutline(placed, item, 1);
        int found = -1;
        const int n = placed->pointCount;
        for (int k = 0; k < n && found < 0; ++k) {
            const InterfacePoint &a = placed->points[static_cast<std::size_t>(k)],
                                 &b = placed->points[static_cast<std::size_t>((k + 1) % n)];
            const double l = std::hypot(b.x - a.x, b.y - a.y);
            if (std::fabs(std::hypot(x - a.x, y - a.y) + std::hypot(b.x - x, b.y - y) - l) < 0.001)
                found = k;
        }
        ReleaseScratchPiece();
        return found;
    }
};

TEST_F(SharedCutLinesTest, TheLaterOfTwoItemsLeavesTheCommonSideOut)
{
    const int a = Place(Rect(0, 0, 10, 20), 0, 0);
    const int b = Place(Rect(0, 0, 10, 20), 10, 0);
    EXPECT_EQ(Detect(a), 0);
    EXPECT_EQ(Path(a), (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(Detect(b), 1);
    // From vertex 0 over bottom, right and top; the left side is cut with the first item.
    EXPECT_EQ(Path(b), (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 10)), 0u);
}

TEST_F(SharedCutLinesTest, ExchangedOrderCutsTheSideWithTheFirstItem)
{
    const int b = Place(Rect(0, 0, 10, 20), 10, 0);
    const int a = Place(Rect(0, 0, 10, 20), 0, 0);
    EXPECT_EQ(Detect(b), 0);
    EXPECT_EQ(Detect(a), 1);
    EXPECT_EQ(CutEdges(a).count(EdgeAt(a, 10, 10)), 0u);
    EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 10)), 1u);
}

TEST_F(SharedCutLinesTest, DistanceAngleAndLengthLimits)
{
    struct Case {
        const char* name;
        double gap;         // between the two sides
        double tilt;        // of the second item's side, degrees
        double sideLength;  // of the second item
        double minLength;
        int expect;
        double maxDistance = 0.1;
    };
    const Case cases[] = {
        {"touching", 0, 0, 20, 5, 1},
        {"0.15 apart, max 0.1", 0.15, 0, 20, 5, 0},
        {"0.05 apart", 0.05, 0, 20, 5, 1},
        // Tilted sides touching at the bottom stay within 1 of each other over 10.
        {"5 degrees, max 6", 0, 5, 10, 0, 1, 1.0},
        {"7 degrees, max 6", 0, 7, 10, 0, 0, 1.0},
        {"4.9 long, min 5", 0, 0, 4.9, 5, 0},
        {"exactly 5, min 5", 0, 0, 5, 5, 0},
        {"5.1 long, min 5", 0, 0, 5.1, 5, 1},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        Place(Rect(0, 0, 10, 20), 0, 0);
        const double x = 10 + c.gap, h = c.sideLength, t = c.tilt * kDegree;
        const int b = Place({{x, 0}, {x + 15, 0}, {x + 15, h}, {x + h * std::sin(t), h * std::cos(t)}}, 0, 0);
        EXPECT_EQ(Detect(b, 6 * kDegree, c.maxDistance, c.minLength), c.expect) << c.name;
    }
}

TEST_F(SharedCutLinesTest, NotchesCutWithTheOutlineKeepTheirGap)
{
    struct Case {
        const char* name;
        int kind;
        double width;
        bool shown;
        double expectHalfGap;  // 0: no gap
    };
    const Case cases[] = {
        {"V notch 0.6 wide: the notch gap", NotchV, 0.6, true, 0.5},
        {"V notch 2 wide: half its width", NotchV, 2, true, 1},
        {"T slit 2 wide: the notch gap", NotchT, 2, true, 0.5},
        {"notches hidden: no gap", NotchV, 0.6, false, 0},
    };
    for (const Case& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        if (!c.shown)
            Marker().MarkerDisplayFlags &= ~0x100;
        Place(Rect(0, 0, 10, 20), 0, 0);
        const int b = Place(Rect(0, 0, 10, 20), 10, 0);
        InternalObject& notch = AddInternal(ItemAt(b)->piece, c.kind, 0, 10, -1, 10, c.width);
        notch.modeCode = MakeInternalModeCode(0, 0, OpCut, 0, 2);
        const int kept = Detect(b, 6 * kDegree, 0.1, 5, 0.5);
        PieceRecord* piece = ItemAt(b)->piece;
        if (c.expectHalfGap == 0) {
            EXPECT_EQ(kept, 1) << c.name;
            EXPECT_EQ(piece->pointCount, 4) << c.name;
            EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 10)), 0u) << c.name;
            continue;
        }
        EXPECT_EQ(kept, 2) << c.name;
        ASSERT_EQ(piece->pointCount, 6) << c.name;
        std::set<std::pair<long, long>> points;
        for (int i = 0; i < piece->pointCount; ++i)
            points.insert({std::lround(piece->points[i].x * 1000), std::lround(piece->points[i].y * 1000)});
        EXPECT_EQ(points.count({0, std::lround((10 + c.expectHalfGap) * 1000)}), 1u) << c.name;
        EXPECT_EQ(points.count({0, std::lround((10 - c.expectHalfGap) * 1000)}), 1u) << c.name;
        // The notch's stretch is cut, the rest of the side is not.
        EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 10)), 1u) << c.name;
        EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 5)), 0u) << c.name;
        EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 15)), 0u) << c.name;
    }
}

TEST_F(SharedCutLinesTest, ABorderMarkedCutLeavesTheBottomEdgeOut)
{
    const int a = Place(Rect(0, 0, 10, 20), 30, 0);
    EXPECT_EQ(Detect(a, 6 * kDegree, 0.1, 5, 0, BorderBottom), 1);
    EXPECT_EQ(CutEdges(a).count(EdgeAt(a, 35, 0)), 0u);
    EXPECT_EQ(CutEdges(a).size(), 3u);
    // The top border does not touch it.
    const int b = Place(Rect(0, 0, 10, 20), 60, 10);
    EXPECT_EQ(Detect(b, 6 * kDegree, 0.1, 5, 0, BorderTop | BorderBottom), 0);
}

TEST_F(SharedCutLinesTest, AMirroredItemGetsItsVerticesOnThePieceEdgeAndCopiesKeepTheirStretches)
{
    // The neighbour covers the middle of the item's left side: vertices at y 5 and 15.
    Place(Rect(0, 5, 10, 15), 0, 0);
    const int b = Place(Rect(0, 0, 10, 20), 10, 0, 1);
    PieceRecord* piece = ItemAt(b)->piece;
    const int copy = PlaceCopy(piece, 100, 50);
    ASSERT_EQ(Detect(b), 1);
    ASSERT_EQ(piece->pointCount, 6);
    // On the piece's left side, from (0, 20) down to (0, 0), in its own order.
    EXPECT_DOUBLE_EQ(piece->points[3].y, 20);
    EXPECT_DOUBLE_EQ(piece->points[4].x, 0);
    EXPECT_DOUBLE_EQ(piece->points[4].y, 15);
    EXPECT_DOUBLE_EQ(piece->points[5].x, 0);
    EXPECT_DOUBLE_EQ(piece->points[5].y, 5);
    // The copy still cuts its whole outline, now over six edges.
    EXPECT_EQ(Path(copy), (std::vector<std::pair<int, int>>{{0, 6}}));
    // The item leaves out only the shared middle.
    EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 10)), 0u);
    EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 2)), 1u);
    EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 18)), 1u);
    EXPECT_EQ(CutEdges(b).size(), 5u);
}

TEST_F(SharedCutLinesTest, ABackwardPathIsRewrittenBackwards)
{
    Place(Rect(0, 5, 10, 15), 0, 0);
    const int b = Place(Rect(0, 0, 10, 20), 10, 0, 0, true);
    ASSERT_EQ(Detect(b), 1);
    const auto path = Path(b);
    ASSERT_EQ(path.size(), 1u);
    EXPECT_LT(path[0].first, 0);
    EXPECT_EQ(path[0].second, 5);
    EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 10)), 0u);
}

TEST_F(SharedCutLinesTest, CollectionStopsAt100)
{
    // 150 short edges along y = 0.
    Outline comb;
    for (int i = 0; i <= 150; ++i)
        comb.push_back({i * 0.5, 0});
    comb.push_back({75, 10});
    comb.push_back({0, 10});
    PieceRecord* placed = MakePiece(comb);
    std::vector<SharedSegment> list(kMaxSharedSegments);
    int count = 0;
    CollectSharedSegments(placed, 6 * kDegree, 0.1, 0, 0, 200, 0, list.data(), &count);
    EXPECT_EQ(count, kMaxSharedSegments);
    CollectSharedSegments(placed, 6 * kDegree, 0.1, 0, 0, 200, 0, list.data(), &count);
    EXPECT_EQ(count, kMaxSharedSegments);
    FreePieceRecord(placed, 1);
}

TEST_F(SharedCutLinesTest, ASplitAtANotchInAFullListKeepsTheNotchCut)
{
    // The item's left side is 120 short edges, each a candidate: the list fills up; the
    // notch in the middle of one of them cannot split it and keeps what lies past it cut.
    Place(Rect(0, 0, 10, 30), 0, 0);
    Outline side{{0, 0}, {10, 0}, {10, 30}};
    for (int i = 0; i < 120; ++i)
        side.push_back({0, 30 - i * 0.25});
    const int b = Place(side, 10, 0);
    InternalObject& notch = AddInternal(ItemAt(b)->piece, NotchV, 0, 29.9, -1, 29.9, 0.02);
    notch.modeCode = MakeInternalModeCode(0, 0, OpCut, 0, 2);
    const int kept = Detect(b, 6 * kDegree, 0.1, 1, 0.05);
    EXPECT_GE(kept, 1);
    EXPECT_LE(kept, kMaxSharedSegments);
    EXPECT_EQ(CutEdges(b).count(EdgeAt(b, 10, 29.9)), 1u);
}

}  // namespace
