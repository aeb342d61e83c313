// The placement rules: flips without allowance, tilt limits, the turned share of bundles,
// the sides of opposite pairs, composites asking their components, re-tested placements.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacementRules.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::MarkerTest;
using laymortest::Rect;

namespace {

using PlacementRulesTest = MarkerTest;

constexpr double kDegree = M_PI / 180.0;

// The piece goes into the table because the counting of placed instances works against its
// quantity there.
PieceRecord* TablePiece(int quantity)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 5));
    piece->quantity = quantity;
    AppendPiece(piece);
    return piece;
}

// Places an item without asking the rules, so tests can also go beyond the quantity. The recount
// afterwards matters: the rules compare quantities with these counts, and without it a loop that
// asks and places would see old numbers.
int Place(PieceRecord* piece, double angle, int flipped)
{
    PlacedItem item;
    item.piece = piece;
    item.transform.angle = angle;
    item.transform.flipped = flipped;
    int index = AppendPlacedItem(item);
    CountAllPlacedInstances(0);
    return index;
}

}  // namespace

// The residual is the signed rest after the nearest turn that the allowance permits. Allowance 1
// knows only the upright position, 2 adds half turns (179 - 180 = -1), 3 quarter turns (-91 + 90 =
// -1), and 4 accepts any angle.
TEST_F(PlacementRulesTest, TiltResidualByAllowance)
{
    struct Case {
        double angle;
        int allowance;
        double residual;
    } cases[] = {
        {5 * kDegree, 1, 5 * kDegree},    {181 * kDegree, 2, 1 * kDegree}, {179 * kDegree, 2, -1 * kDegree},
        {-91 * kDegree, 3, -1 * kDegree}, {33 * kDegree, 4, 0.0},          {-30 * kDegree, 1, -30 * kDegree},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetTiltResidual(c.angle, c.allowance), c.residual, 1e-9) << c.angle << " " << c.allowance;
}

TEST_F(PlacementRulesTest, FlipsTiltsAndCounts)
{
    Marker().FabricLayers = 1;
    PieceRecord* piece = TablePiece(2);
    piece->rotationAllowance = 2;
    // Compared with the residual and not with the angle itself: 181 degrees leaves 1 and passes,
    // while 5 degrees is refused.
    piece->maxTilt = 2 * kDegree;
    EXPECT_EQ(PlacementAllowed(piece, -1, 1, 0.0, 0), 0);  // no flip allowance, no opposite
    EXPECT_EQ(PlacementAllowed(piece, -1, 0, 181 * kDegree, 0), 1);
    EXPECT_EQ(PlacementAllowed(piece, -1, 0, 5 * kDegree, 0), 0);
    Place(piece, 0.0, 0);
    int second = Place(piece, 0.0, 0);
    // Both of the two allowed instances are placed, so a third is refused until extras are
    // permitted.
    EXPECT_EQ(PlacementAllowed(piece, -1, 0, 0.0, 0), 0);
    piece->extraAllowed = 1;
    EXPECT_EQ(PlacementAllowed(piece, -1, 0, 0.0, 1), 1);
    // A placement re-tested is not refused for the count alone, unless nesting is busy.
    EXPECT_EQ(ItemPlacementAllowed(second, 0), 1);
    // Three instances now stand against a quantity of 2. The re-test still passes, and only the
    // busy state makes the count decide.
    Place(piece, 0.0, 0);
    EXPECT_EQ(ItemPlacementAllowed(second, 0), 1);
    Marker().NestingBusyState = 1;
    EXPECT_EQ(ItemPlacementAllowed(second, 0), 0);
}

TEST_F(PlacementRulesTest, TurnedShareOfRotatedBundles)
{
    Marker().FabricLayers = 1;
    // One of four bundles is turned, so a quantity of 8 splits into 8 * 1 / 4 = 2 turned pieces
    // and 6 plain ones.
    laymortest::AddStyle("Shirt", 1, 4, 1);
    PieceRecord* piece = TablePiece(8);
    piece->styleIndex = 0;
    piece->sizeIndex = 0;
    piece->rotationAllowance = 1;
    int turned = 0, plain = 0;
    // The limit of 10 ends the loop should the rule never refuse.
    while (PlacementAllowed(piece, -1, 0, M_PI, 0) && turned < 10) {
        Place(piece, M_PI, 0);
        ++turned;
    }
    while (PlacementAllowed(piece, -1, 0, 0.0, 0) && plain < 10) {
        Place(piece, 0.0, 0);
        ++plain;
    }
    EXPECT_EQ(turned, 2);
    EXPECT_EQ(plain, 6);
    EXPECT_EQ(PlacementAllowedBy(piece, 0, 0, 0), 0);
}

// Opposite pairs split the quantity of 4 into two for each side. With two unflipped pieces placed,
// only flipped ones may follow, so a check that needs both sides fails.
TEST_F(PlacementRulesTest, OppositePairsFillBothSides)
{
    Marker().FabricLayers = 1;
    PieceRecord* piece = TablePiece(4);
    piece->flags = 0x4;  // opposite Up/Down
    Place(piece, 0.0, 0);
    Place(piece, 0.0, 0);
    EXPECT_EQ(PlacementAllowed(piece, -1, 0, 0.0, 0), 0);
    EXPECT_EQ(PlacementAllowed(piece, -1, 1, 0.0, 0), 1);
    EXPECT_EQ(PlacementAllowedAnyFlip(piece, -1, 0.0, 0), 1);
    EXPECT_EQ(PlacementAllowedBothSides(piece, 0), 0);
    // The Torvik edition knows no opposite pieces.
    Marker().GarmentEdition = 0;
    EXPECT_EQ(PlacementAllowed(piece, -1, 0, 0.0, 0), 1);
}

// A composite may be placed only if its components may, each with its own flip and remaining
// quantity. Only a may be flipped, so b decides the first answer.
TEST_F(PlacementRulesTest, CompositeAsksItsComponents)
{
    Marker().FabricLayers = 1;
    PieceRecord* a = TablePiece(1);
    PieceRecord* b = TablePiece(1);
    a->flipAllowance = 1;
    PieceRecord* composite = MakePiece(Rect(0, 0, 20, 5));
    composite->components = new ComponentBlock(2);
    (*composite->components)[0].piece = a;
    (*composite->components)[1].piece = b;
    (*composite->components)[1].transform.flipped = 1;
    composite->componentCount = 2;
    AppendPiece(composite);
    EXPECT_EQ(PlacementAllowed(composite, -1, 0, 0.0, 0), 0);  // b would lie flipped
    (*composite->components)[1].transform.flipped = 0;
    EXPECT_EQ(PlacementAllowed(composite, -1, 0, 0.0, 0), 1);
    // Uses up the single instance of b, which blocks the composite although a is still free.
    Place(b, 0.0, 0);
    EXPECT_EQ(PlacementAllowed(composite, -1, 0, 0.0, 0), 0);
    // A negative component count is refused outright and not taken for a piece without components.
    // The true count is put back afterwards because the record still holds two.
    composite->componentCount = -1;
    EXPECT_EQ(PlacementAllowed(composite, -1, 0, 0.0, 0), 0);
    composite->componentCount = 2;
}
