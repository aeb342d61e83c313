// Column fill through the engine: when the engine is asked at all (a gap too low, short pieces
// much larger than the long ones), what is refused (a single instance, more than the order),
// and real fills of a first and a later column: no overlap (GEOS), inside the window, the
// order kept.
#include <gtest/gtest.h>

#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/nesting/ColumnFill.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using namespace laymor;

int g_calls = 0;
int g_count = 0;
// A stand-in engine: `g_count` instances of piece 0 as cut, side by side from the column's start.
int StandIn(double x, double y, double, double height, double, double, int, int, int* ids, NPoint* centres,
            double* angles, int* flips, int* folds, int* count, int*)
{
    ++g_calls;
    for (int k = 0; k < g_count; ++k) {
        ids[k] = 0;
        centres[k] = {x + 10.5 + 21 * k, y + height / 2};
        angles[k] = 0;
        flips[k] = 0;
        folds[k] = 0;
    }
    *count = g_count;
    return 1;
}

class ColumnFillTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        MarkerState& m = Marker();
        m.MarkerLength = 200;
        m.MarkerWidth = 60;
        m.FabricLayers = 1;
        m.PieceGap = 0.1;
        m.NestingWindow = {0, 200, 0, 60, 1};
        OwnNestingState& o = OwnNesting();
        o.StripX0 = 0;
        o.StripX1 = 0;
        o.GapY0 = 0;
        o.GapY1 = 60;
        o.NestingPhase = 1;
        style = laymortest::AddStyle("S", 1, 1, 0);
        g_calls = 0;
        g_count = 0;
    }
    PieceRecord* AddPiece(const std::vector<InterfacePoint>& outline, int quantity, int nestClass)
    {
        PieceRecord* p = laymortest::MakePiece(outline);
        p->quantity = quantity;
        p->rotationAllowance = 2;
        p->styleIndex = style;
        p->sizeIndex = 0;
        p->nestClass = nestClass;
        AppendPiece(p);
        return p;
    }
    void ExpectSound()
    {
        const MarkerState& m = Marker();
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
            EXPECT_GE(it.minX, -0.001) << i;
            EXPECT_GE(it.minY, -0.001) << i;
            EXPECT_LE(it.maxX, 200.001) << i;
            EXPECT_LE(it.maxY, 60.001) << i;
        }
        laymortest::MarkerGeos geos;
        EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 0.01);
        CountAllPlacedInstances(0);
        int total = 0, over = 0, placed = 0;
        GetMarkerCompletion(&total, &over, &placed);
        EXPECT_EQ(over, 0);
    }
    int style = 0;
};

TEST_F(ColumnFillTest, NoEngineForALowGapOrWhenShortPiecesOutweighTheLongOnes)
{
    AddPiece(laymortest::Rect(0, 0, 20, 10), 6, 0);
    FillColumnEngine() = StandIn;
    g_count = 3;
    OwnNesting().GapY1 = OwnNesting().GapY0 + 0.05;  // lower than the piece gap
    EXPECT_EQ(FillColumnByEngine(0.0), 0);
    EXPECT_EQ(g_calls, 0);

    // Outside the first phase: a long piece of 100 cm² beside a short one of 400 cm².
    laymortest::ResetLaymorState();
    SetUp();
    FillColumnEngine() = StandIn;
    g_count = 3;
    OwnNesting().NestingPhase = 2;
    OwnNesting().StripX1 = 60;  // a column of 50 (the longest piece)
    AddPiece(laymortest::Rect(0, 0, 50, 2), 2, 0);
    AddPiece(laymortest::Rect(0, 0, 20, 20), 2, 0);
    EXPECT_EQ(FillColumnByEngine(0.0), 0);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(Marker().Items.count, 0);
}

TEST_F(ColumnFillTest, ASingleInstanceIsRefusedAndAFailingEngineAddsNothing)
{
    AddPiece(laymortest::Rect(0, 0, 20, 10), 6, 0);
    FillColumnEngine() = StandIn;
    g_count = 1;
    EXPECT_EQ(FillColumnByEngine(0.0), 0);
    EXPECT_GT(g_calls, 0);
    EXPECT_EQ(Marker().Items.count, 0);
    FillColumnEngine() = [](double, double, double, double, double, double, int, int, int*, NPoint*, double*,
                            int*, int*, int* count, int*) {
        *count = 0;
        return 0;
    };
    EXPECT_EQ(FillColumnByEngine(0.0), 0);
    EXPECT_EQ(Marker().Items.count, 0);
}

TEST_F(ColumnFillTest, AColumnOfMoreThanTheOrderIsRefused)
{
    AddPiece(laymortest::Rect(0, 0, 20, 10), 2, 0);
    FillColumnEngine() = StandIn;
    g_count = 3;  // three of a piece ordered twice
    EXPECT_EQ(FillColumnByEngine(0.0), 0);
    EXPECT_EQ(Marker().Items.count, 0);
}

TEST_F(ColumnFillTest, TheEngineFillsTheFirstAndALaterColumn)
{
    AddPiece(laymortest::Rect(0, 0, 40, 25), 4, 0);
    AddPiece({{0, 0}, {30, 0}, {0, 28}}, 4, 0);
    AddPiece(laymortest::Rect(0, 0, 12, 8), 6, 1);
    const int first = FillColumnByEngine(0.0);
    EXPECT_GE(first, 2);
    ExpectSound();
    EXPECT_GT(ColumnFill().ColumnLength, 0);
    EXPECT_GE(ColumnFill().LastSplit, 0);

    // A later column from the used length on, the world reused.
    EXPECT_EQ(ColumnFill().ColumnWorldStale, 0);
    const int before = Marker().Items.count;
    OwnNesting().NestingPhase = 2;
    OwnNesting().StripX0 = ClampedUsedLength(0);
    OwnNesting().StripX1 = OwnNesting().StripX0;
    FillColumnByEngine(0.2);
    for (int i = before; i < Marker().Items.count; ++i)
        EXPECT_GE(Marker().Items.items[static_cast<std::size_t>(i)].maxX, OwnNesting().StripX0 - 40) << i;
    ExpectSound();
}

}  // namespace

namespace {

// Pieces that may touch (no gap between pieces): the column still holds the longest piece
// with the engine's own spacing off its sides, so the engine fills it.
TEST_F(ColumnFillTest, TheEngineFillsAColumnOfPiecesThatMayTouch)
{
    Marker().PieceGap = 0;
    AddPiece(laymortest::Rect(0, 0, 40, 25), 4, 0);
    AddPiece({{0, 0}, {30, 0}, {0, 28}}, 4, 0);
    AddPiece(laymortest::Rect(0, 0, 12, 8), 6, 1);
    EXPECT_GE(FillColumnByEngine(0.0), 2);
    ExpectSound();
}

}  // namespace

namespace {

// The column strategies offer the engine's column filling to a fresh run on one marker whose
// items lie on no ply of their own, and not in the first phase while a large piece may go
// on the fold.
TEST_F(ColumnFillTest, TheEngineIsOfferedToFreshColumnRunsOnly)
{
    PieceRecord* large = AddPiece(laymortest::Rect(0, 0, 40, 25), 4, 0);
    struct Case {
        const char* what;
        int multiple, fromScratch, strategy, layers, phase, foldable;
        bool offered;
    };
    const Case cases[] = {
        {"a fresh column run", 0, 1, 1, 0, 3, 0, true},
        {"the quick strategy", 0, 1, 0, 0, 3, 0, false},
        {"a multiple-marker run", 1, 1, 1, 0, 3, 0, false},
        {"a run that goes on", 0, 0, 1, 0, 3, 0, false},
        {"an item on a ply of its own", 0, 1, 1, 2, 3, 0, false},
        {"a foldable large piece in the first phase", 0, 1, 1, 0, 1, 1, false},
        {"a foldable large piece later", 0, 1, 1, 0, 3, 1, true},
    };
    MarkerState& m = Marker();
    m.FabricLayers = 2;
    m.FoldConfiguration = 3;  // tubular: folded up and down
    PlacedItem placed;
    placed.piece = large;
    placed.transform.dx = 150;
    placed.transform.dy = 30;
    ASSERT_GE(AppendPlacedItem(placed), 0);
    for (const Case& c : cases) {
        m.Items.items[0].layers = c.layers;
        large->foldAllowance = c.foldable ? 2 : 0;  // may fold up and down
        OwnNestingState& o = OwnNesting();
        o.MultipleMarkerRun = c.multiple;
        o.FromScratch = c.fromScratch;
        o.ColumnStrategy = c.strategy;
        o.NestingPhase = c.phase;
        EXPECT_EQ(GetColumnFillMode() < 0, c.offered) << c.what;
    }
}

// An accepted column closes the gap of the strip from the side its items were shot to:
// the part toward the bottom raises the gap's floor, the part toward the top lowers its
// ceiling.
TEST_F(ColumnFillTest, AFinishedColumnClosesTheGapFromItsSide)
{
    struct Case {
        const char* what;
        int towardTop;
        double y0, y1;  // the column's item
        double gap0, gap1;
    };
    const Case cases[] = {
        {"shot toward the bottom", 0, 0, 25, 25, 60},
        {"shot toward the top", 1, 31.8, 60, 0, 31.8},
    };
    for (const Case& c : cases) {
        RemoveItemsFrom(0, true);
        PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 40, c.y1 - c.y0));
        piece->quantity = 1;
        const int item = laymortest::PlacePiece(piece, 0, c.y0);
        ASSERT_GE(item, 0);
        UpdateItemBounds(item, 0);
        OwnNestingState& o = OwnNesting();
        o.NestingPhase = 2;
        o.StripX0 = 0, o.StripX1 = 40, o.GapY0 = 0, o.GapY1 = 60;
        FinishColumnFill(0, 0, c.towardTop);
        EXPECT_NEAR(o.GapY0, c.gap0, 1e-9) << c.what;
        EXPECT_NEAR(o.GapY1, c.gap1, 1e-9) << c.what;
    }
}

}  // namespace
