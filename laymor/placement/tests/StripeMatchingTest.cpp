// Stripe and plaid matching: the orientation classes and axes as tables, and the phase
// invariant (an item moved by its best offset sits on its partner's stripe phase) on seeded
// scenes with straight and tilted grids, relations, groups, notches and other copies.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/marker/Placement.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/placement/StripeMatching.h"
#include "laymor/testing/ClassicRandom.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::PlacePiece;
using laymortest::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;

using Classic = laymortest::ClassicRandom;

class StripeMatchingTest : public laymortest::EditingMarkerTest {
public:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        Grid(4, 5, 0, 0);
    }
    static void Grid(double xStep, double yStep, double xStart, double yStart, double xAngle = 0,
                     double yAngle = 0)
    {
        StripeValues& g = Marker().Stripes;
        g = StripeValues{xStep, xStart, xAngle, yStep, yStart, yAngle};
    }
    // A placed rectangle (10 x 6 from its origin), free to turn and flip; its index.
    static int Place(double dx, double dy, double angle = 0, int flipped = 0)
    {
        PieceRecord* piece = MakePiece(Rect(0, 0, 10, 6));
        piece->rotationAllowance = 15;
        piece->flipAllowance = 1;
        piece->quantity = 10;
        const int index = PlacePiece(piece, dx, dy, angle, flipped);
        UpdateItemBounds(index, 0);
        return index;
    }
    // A second item of an item's piece.
    static int PlaceCopy(int of, double dx, double dy, double angle = 0, int flipped = 0)
    {
        PlacedItem item;
        item.piece = ItemAt(of)->piece;
        item.transform.dx = dx;
        item.transform.dy = dy;
        item.transform.angle = angle;
        item.transform.flipped = flipped;
        const int index = AppendPlacedItem(item);
        UpdateItemBounds(index, 0);
        return index;
    }
    static void Move(int index, double dx, double dy)
    {
        PlacedItem& item = *ItemAt(index);
        item.transform.dx += dx;
        item.transform.dy += dy;
        UpdateItemBounds(index, 0);
    }
};

TEST_F(StripeMatchingTest, OrientationAndAxes)
{
    struct Case {
        const char* name;
        double xStep, yStep;
        double partnerAngle;
        int partnerFlipped;
        int fold;
        int rotationAllowance;  // 0: no piece
        int flipAllowance;
        int expectClass;
        double expectDx, expectDy;
    };
    // Own point at the origin, target at (11, 21), the grid starting at (1, 2).
    const Case cases[] = {
        {"same orientation", 4, 5, 0, 0, 0, 0, 0, 1, -1, 1},
        {"half turn: the target reflected through the start", 4, 5, kPi, 0, 0, 0, 0, 2, -1, -2},
        {"quarter turn on a 4 x 5 grid: no match", 4, 5, kPi / 2, 0, 0, 0, 0, 0, 0, 0},
        {"quarter turn on a square grid", 5, 5, kPi / 2, 0, 0, 0, 0, -2, 0, 2},
        {"quarter turn, piece turns only by half", 5, 5, kPi / 2, 0, 0, 2, 1, 0, 0, 0},
        {"folded at the bottom: x alone", 4, 5, 0, 0, DirDown, 0, 0, 1, -1, 0},
        {"folded at the bottom, stripes only: nothing", 0, 5, 0, 0, DirDown, 0, 0, 0, 0, 0},
        {"folded at a corner: nothing", 4, 5, 0, 0, DirLeftUp, 0, 0, 0, 0, 0},
        {"mirrored partner, piece may not flip", 4, 5, 0, 1, 0, 15, 0, 0, 0, 0},
        {"mirrored partner: class 2, reflected in y only", 4, 5, 0, 1, 0, 15, 1, 2, -1, -2},
        {"off by 2 degrees: no class", 4, 5, 2 * kPi / 180, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Grid(c.xStep, c.yStep, 1, 2);
        PlacementTransform partner, item;
        partner.angle = c.partnerAngle;
        partner.flipped = c.partnerFlipped;
        PieceRecord piece;
        piece.rotationAllowance = c.rotationAllowance;
        piece.flipAllowance = c.flipAllowance;
        double offsets[kStripeCandidates][2];
        for (auto& o : offsets)
            o[0] = o[1] = 99;
        const int result = ComputeStripeOffsets(11, 21, 0, 0, 0, offsets, &partner, &item,
                                                c.rotationAllowance ? &piece : nullptr, c.fold, 0, 0, 0);
        EXPECT_EQ(result, c.expectClass) << c.name;
        EXPECT_NEAR(offsets[0][0], c.expectDx, 1e-9) << c.name;
        EXPECT_NEAR(offsets[0][1], c.expectDy, 1e-9) << c.name;
        if (result == 0) {
            for (const auto& o : offsets)
                EXPECT_TRUE(o[0] == 0 && o[1] == 0) << c.name;
        }
    }
}

TEST_F(StripeMatchingTest, StripesOnlyGiveFiveDistinctVerticalOffsets)
{
    Grid(0, 10, 0, 3);
    double offsets[kStripeCandidates][2];
    ASSERT_EQ(ComputeStripeOffsets(0, 0, 2, 1, 0, offsets, nullptr, nullptr, nullptr, 0, 0, 0, 0), 1);
    std::set<long> distinct;
    for (const auto& o : offsets) {
        EXPECT_EQ(o[0], 0.0);
        const double steps = (o[1] - offsets[0][1]) / 10.0;
        EXPECT_NEAR(steps, std::round(steps), 1e-9);
        distinct.insert(std::lround(o[1] * 1000));
    }
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_NEAR(offsets[0][1], -1, 1e-9);
    // Sorted shortest first.
    for (int k = 1; k < kStripeCandidates; ++k)
        EXPECT_LE(CompareOffsetLength(offsets[k - 1], offsets[k]), 0);
}

TEST_F(StripeMatchingTest, OneOnlyIsTheShortestOfAll)
{
    Classic random{7};
    for (int trial = 0; trial < 50; ++trial) {
        Grid(random.Uniform(2, 9), random.Uniform(2, 9), random.Uniform(0, 5), random.Uniform(0, 5),
             trial % 2 ? random.Uniform(-0.2, 0.2) : 0, trial % 2 ? random.Uniform(-0.2, 0.2) : 0);
        const double tx = random.Uniform(0, 100), ty = random.Uniform(0, 100);
        const double ox = random.Uniform(0, 100), oy = random.Uniform(0, 100);
        double one[1][2], all[kStripeCandidates][2];
        ASSERT_EQ(ComputeStripeOffsets(tx, ty, ox, oy, 0, one, nullptr, nullptr, nullptr, 0, 0, 0, 1), 1);
        ASSERT_EQ(ComputeStripeOffsets(tx, ty, ox, oy, 0, all, nullptr, nullptr, nullptr, 0, 0, 0, 0), 1);
        EXPECT_NEAR(std::hypot(one[0][0], one[0][1]), std::hypot(all[0][0], all[0][1]), 1e-9) << trial;
    }
}

// The grid phase of a point: its coordinates in the lattice from the origin, each modulo 1.
void ExpectSamePhase(double ax, double ay, double bx, double by, const char* what)
{
    const StripeValues& g = Marker().Stripes;
    const double xa = g.angleFromVertical, ya = g.angleFromHorizontal;
    const double j = std::cos(xa - ya);
    const double sx = g.xStep * std::cos(xa) / j, sy = g.yStep * std::cos(ya) / j;
    const double ux = sx * std::cos(ya), uy = sx * std::sin(ya);
    const double wx = -sy * std::sin(xa), wy = sy * std::cos(xa);
    const double dx = ax - bx, dy = ay - by;
    const double det = ux * wy - uy * wx;
    const double i = (dx * wy - dy * wx) / det, k = (ux * dy - uy * dx) / det;
    // Back to centimetres: how far the point lies from a lattice translate of the other.
    const double ri = i - std::round(i), rk = k - std::round(k);
    EXPECT_LT(std::hypot(ri * ux + rk * wx, ri * uy + rk * wy), 0.001) << what;
}

TEST_F(StripeMatchingTest, ItemsMovedByTheirBestOffsetSitOnTheStripePhase)
{
    Classic random{1};
    for (int trial = 0; trial < 40; ++trial) {
        laymortest::ResetLaymorState();
        EditingMarkerTest::SetUp();
        const bool tilted = trial % 2 == 1;
        Grid(random.Uniform(3, 8), random.Uniform(3, 8), random.Uniform(0, 3), random.Uniform(0, 3),
             tilted ? random.Uniform(-0.15, 0.15) : 0, tilted ? random.Uniform(-0.15, 0.15) : 0);
        // A piece related to the grid at a point, an item of a group, a notch partner.
        const int related = Place(random.Uniform(10, 60), random.Uniform(10, 60));
        PieceRecord* piece = ItemAt(related)->piece;
        piece->stripeMatchMode = 100;
        piece->stripeOffsetX = random.Uniform(0, 5);
        piece->stripeOffsetY = random.Uniform(0, 5);
        piece->stripeRefX = random.Uniform(-3, 3);
        piece->stripeRefY = random.Uniform(-2, 2);
        double offsets[kStripeCandidates][2];
        ASSERT_EQ(ComputeItemStripeMatch(offsets, related, 0, 1), 1);
        Move(related, offsets[0][0], offsets[0][1]);
        const PlacedItem& r = *ItemAt(related);
        // The relation's point (its offset from the box centre taken along) meets the
        // phase the relation names.
        ExpectSamePhase((r.minX + r.maxX) / 2 + piece->stripeRefX, (r.minY + r.maxY) / 2 + piece->stripeRefY,
                        Marker().Stripes.xStart + piece->stripeOffsetX + piece->stripeRefX,
                        Marker().Stripes.yStart + piece->stripeOffsetY + piece->stripeRefY, "relation");
        // Matched again, it stays.
        ASSERT_EQ(ComputeItemStripeMatch(offsets, related, 0, 1), 1);
        EXPECT_LT(std::hypot(offsets[0][0], offsets[0][1]), 0.001);

        // Two pieces of one stripe group.
        const int a = Place(random.Uniform(80, 120), random.Uniform(10, 60));
        const int b = Place(random.Uniform(130, 180), random.Uniform(10, 60));
        for (int i : {a, b}) {
            ItemAt(i)->piece->matchGroup = 3;
            ItemAt(i)->piece->matchOffsetX = random.Uniform(0, 10);
            ItemAt(i)->piece->matchOffsetY = random.Uniform(0, 6);
        }
        ASSERT_EQ(ComputeItemStripeMatch(offsets, b, 0, 0), 1);
        Move(b, offsets[0][0], offsets[0][1]);
        double pax = ItemAt(a)->piece->matchOffsetX, pay = ItemAt(a)->piece->matchOffsetY;
        double pbx = ItemAt(b)->piece->matchOffsetX, pby = ItemAt(b)->piece->matchOffsetY;
        ApplyPlacement(&pax, &pay, 1, &ItemAt(a)->transform, 0);
        ApplyPlacement(&pbx, &pby, 1, &ItemAt(b)->transform, 0);
        ExpectSamePhase(pbx, pby, pax, pay, "group");

        // Notches of one stripe adjust number on two pieces.
        const int c = Place(random.Uniform(10, 60), random.Uniform(80, 120));
        const int d = Place(random.Uniform(80, 120), random.Uniform(80, 120));
        for (int i : {c, d}) {
            InternalObject& notch =
                laymortest::AddInternal(ItemAt(i)->piece, 10, random.Uniform(0, 10), 0, 0, 0);
            notch.modeCode = MakeInternalModeCode(4, 0, 0, 0, 2);
        }
        ASSERT_EQ(ComputeItemStripeMatch(offsets, d, 0, 0), 1);
        Move(d, offsets[0][0], offsets[0][1]);
        double ncx = (*ItemAt(c)->piece->internals)[0].x, ncy = (*ItemAt(c)->piece->internals)[0].y;
        double ndx = (*ItemAt(d)->piece->internals)[0].x, ndy = (*ItemAt(d)->piece->internals)[0].y;
        ApplyPlacement(&ncx, &ncy, 1, &ItemAt(c)->transform, 0);
        ApplyPlacement(&ndx, &ndy, 1, &ItemAt(d)->transform, 0);
        ExpectSamePhase(ndx, ndy, ncx, ncy, "notches");
    }
}

TEST_F(StripeMatchingTest, AnItemTurnedAgainstItsRelationMeetsTheReflectedPhase)
{
    // Related upright; the item lies a half turn round: its related point (the offset from
    // the centre turned along) meets the relation's phase reflected through the grid start.
    Grid(7, 9, 1.5, 2.5);
    const int a = Place(40, 30, kPi);
    PieceRecord* piece = ItemAt(a)->piece;
    piece->stripeMatchMode = 100;
    piece->stripeOffsetX = 3;
    piece->stripeOffsetY = 4;
    piece->stripeRefX = 2;
    piece->stripeRefY = 1;
    double offsets[kStripeCandidates][2];
    ASSERT_EQ(ComputeItemStripeMatch(offsets, a, 0, 1), 1);
    Move(a, offsets[0][0], offsets[0][1]);
    const PlacedItem& item = *ItemAt(a);
    const double ox = (item.minX + item.maxX) / 2 - 2, oy = (item.minY + item.maxY) / 2 - 1;
    ExpectSamePhase(ox, oy, 2 * 1.5 - (1.5 + 3 + 2), 2 * 2.5 - (2.5 + 4 + 1), "turned relation");
    // A piece that may not turn has no match that way.
    piece->rotationAllowance = 1;
    EXPECT_EQ(ComputeItemStripeMatch(offsets, a, 0, 1), 0);
}

TEST_F(StripeMatchingTest, HalfTurnedCopyMeetsTheReflectedPhase)
{
    // Another copy of the piece turned a half turn: its centre's reflection through the grid
    // start is the target.
    Grid(4, 5, 1, 2);
    const int a = Place(20, 20);
    const int b = PlaceCopy(a, 50, 40, kPi);
    double offsets[kStripeCandidates][2];
    ASSERT_EQ(ItemOffsetsFromOtherCopy(offsets, b, 1), 1);
    Move(b, offsets[0][0], offsets[0][1]);
    const PlacedItem &ia = *ItemAt(a), &ib = *ItemAt(b);
    ExpectSamePhase((ib.minX + ib.maxX) / 2, (ib.minY + ib.maxY) / 2, 2 * 1 - (ia.minX + ia.maxX) / 2,
                    2 * 2 - (ia.minY + ia.maxY) / 2, "half turn");
}

TEST_F(StripeMatchingTest, AllOffsetsSpreadFromRelatedItemsThenToEarlierOnes)
{
    MarkerState& m = Marker();
    MarkerFile().StripeAdjustByBundles = 1;
    const int loose = Place(10, 10);     // in a group with the last, related to nothing
    const int related = Place(40, 10);   // related to the grid
    const int grouped = Place(70, 10);   // in a group with the related one
    const int late = Place(100, 10);     // in the first one's group
    const int outside = Place(500, 10);  // beyond the nesting window
    ItemAt(related)->piece->stripeMatchMode = 100;
    ItemAt(related)->piece->stripeOffsetX = 1.5;
    ItemAt(related)->piece->stripeOffsetY = 0.5;
    ItemAt(related)->piece->matchGroup = 1;
    ItemAt(grouped)->piece->matchGroup = 1;
    ItemAt(loose)->piece->matchGroup = 2;
    ItemAt(late)->piece->matchGroup = 2;
    ItemAt(outside)->piece->stripeMatchMode = 100;
    Move(grouped, 0.3, 0.7);
    Move(late, 1.1, 0.2);
    m.NestingWindow = {0, 200, 0, 150, 1};
    std::vector<std::array<double, 2>> all(static_cast<std::size_t>(m.Items.count));
    ComputeAllStripeOffsets(reinterpret_cast<double(*)[2]>(all.data()));
    double one[kStripeCandidates][2];
    ASSERT_EQ(ItemOffsetsFromStripeRelation(one, related, 1), 1);
    EXPECT_NEAR(all[related][0], one[0][0], 1e-9);
    EXPECT_NEAR(all[related][1], one[0][1], 1e-9);
    ASSERT_EQ(ItemOffsetsFromStripeGroup(one, grouped, 0, 1), 1);
    EXPECT_NEAR(all[grouped][0], one[0][0], 1e-9);
    EXPECT_NEAR(all[grouped][1], one[0][1], 1e-9);
    EXPECT_GT(std::hypot(all[grouped][0], all[grouped][1]), 0.1);
    // The first item finds its partner only later in the table: nothing.
    EXPECT_EQ(all[loose][0], 0.0);
    EXPECT_EQ(all[loose][1], 0.0);
    // The late one matches the earlier item of its group.
    ASSERT_EQ(ItemOffsetsFromStripeGroup(one, late, 0, 1), 1);
    EXPECT_NEAR(all[late][0], one[0][0], 1e-9);
    EXPECT_NEAR(all[late][1], one[0][1], 1e-9);
    EXPECT_EQ(all[outside][0], 0.0);
    EXPECT_EQ(all[outside][1], 0.0);
    // The setting is back as it was.
    EXPECT_EQ(MarkerFile().StripeAdjustByBundles, 1);
}

TEST_F(StripeMatchingTest, NoPartnerNoRelationNoOffsets)
{
    const int a = Place(10, 10);
    double offsets[kStripeCandidates][2];
    for (auto& o : offsets)
        o[0] = o[1] = 5;
    EXPECT_EQ(ComputeItemStripeMatch(offsets, a, 0, 0), 0);
    for (const auto& o : offsets)
        EXPECT_TRUE(o[0] == 0 && o[1] == 0);
    EXPECT_EQ(ComputeItemStripeMatch(offsets, 7, 0, 0), 0);  // no such item
}

}  // namespace
