// Pairs of pieces (the rules, the threshold, the placement in every flip case, composed
// transforms) and replacing pieces on the marker.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Pairing.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceReplacing.h"
#include "laymor/marker/Placement.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::AddStyle;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Everything here hangs on one style and a marker of two fabric layers. Tests that reset the state
// halfway call SetUp again by hand, so it has to work on a second run too, and piece pointers
// taken before the reset must not be used after it.
class PairingTest : public laymortest::EditingMarkerTest {
protected:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        Marker().FabricLayers = 2;
        style = AddStyle("Shirt", 2, 1);
    }
    PieceRecord* Add(std::vector<InterfacePoint> outline, int quantity = 12, int rotation = 1, int flip = 0)
    {
        PieceRecord* p = MakePiece(outline);
        p->styleIndex = style;
        p->sizeIndex = 0;
        // Read before the append, so the number equals the index the piece is about to get: 0 for
        // the first piece, 1 for the second.
        p->pieceNumber = Marker().Pieces.count;
        p->quantity = quantity;
        p->rotationAllowance = rotation;
        p->flipAllowance = flip;
        AppendPiece(p);
        return p;
    }
    static std::vector<InterfacePoint> Placed(const PieceRecord* p, PlacementTransform t)
    {
        // Only the first pointCount entries belong to the outline, as a record's points can have
        // spare room. The transform acts on this copy, so the record keeps its own coordinates.
        std::vector<InterfacePoint> pts(p->points.begin(), p->points.begin() + p->pointCount);
        ApplyPlacementToPoints(pts.data(), static_cast<int>(pts.size()), &t, 0);
        return pts;
    }
    laymortest::MarkerGeos geos;
    int style = 0;
};

// A right triangle: it fills half its box.
const std::vector<InterfacePoint> kTriangle = {{0, 0}, {20, 0}, {0, 10}};

TEST_F(PairingTest, ThePairThreshold)
{
    // The mean of 0.6 and 0.5 is 0.55, and the expected value lies 0.001 above it whichever fill
    // comes first. With the last argument true it is 0.63, which is 1.05 times the larger fill.
    EXPECT_NEAR(PairThreshold(0.6, 0.5, false), 0.551, 1e-12);
    EXPECT_NEAR(PairThreshold(0.5, 0.6, false), 0.551, 1e-12);
    EXPECT_NEAR(PairThreshold(0.6, 0.5, true), 0.63, 1e-12);
    EXPECT_NEAR(FillRatio(Add(kTriangle)), 0.5, 1e-12);
}

TEST_F(PairingTest, QuantityPerPlyDecidesWhetherAPieceIsPaired)
{
    // A piece paired with itself uses up two per ply, so the number per ply has to be even: 12 / 2
    // = 6 passes, while 10 / 2 = 5 would leave one over.
    Add(kTriangle, 12, 2);
    Add(kTriangle, 10, 2);
    PieceRecord* pair = MakePairPiece(0, 0, true);
    ASSERT_NE(pair, nullptr) << "12 on 2 plies: 6 a ply";
    EXPECT_EQ(pair->componentCount, 2);
    EXPECT_EQ((*pair->components)[0].piece, PieceAt(0));
    EXPECT_EQ((*pair->components)[1].piece, PieceAt(0)) << "a piece paired with itself";
    EXPECT_GE(FillRatio(pair), 0.475);
    // This pair was not put in the table, so the test has to free it. Its components only point at
    // piece 0, whose record stays with the table.
    FreePieceRecord(pair, 1);
    EXPECT_EQ(MakePairPiece(1, 1, true), nullptr) << "10 on 2 plies: 5 a ply";
}

TEST_F(PairingTest, PiecesThatFillTheirBoxesAreNeverPaired)
{
    // The cut corner is a triangle of 1 by 1, so 0.5 is missing from a box of 200: 199.5 / 200 =
    // 0.9975. Quantity 12 gives an even 6 a ply, so the refusal does not come from the count.
    Add({{0, 0}, {20, 0}, {20, 10}, {1, 10}, {0, 9}}, 12, 3);  // 0.9975
    Add({{0, 0}, {20, 0}, {20, 10}, {4, 10}, {0, 6}}, 12, 3);  // 0.94
    EXPECT_EQ(MakePairPiece(0, 1, true), nullptr);
}

TEST_F(PairingTest, APairLiesWhereThePlacementPutItInEveryFlipCase)
{
    struct Case {
        int rotation, flip;
    } cases[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {15, 1}};
    // The slanted corner leaves a shape that neither a mirror nor a half turn maps onto itself, so
    // a wrong flip or angle shows in where the second copy lies.
    const std::vector<InterfacePoint> shape = {{0, 0}, {24, 0}, {24, 4}, {8, 12}, {0, 12}};
    for (const Case& c : cases) {
        // MakePairPiece(0, 0, true) below addresses the piece by index, so each case needs an
        // emptied table in which its own piece is number 0.
        laymortest::ResetLaymorState();
        SetUp();
        PieceRecord* a = Add(shape, 12, c.rotation, c.flip);
        PlacementTransform t;
        ASSERT_TRUE(FindPairPlacement(a, a, &t)) << c.rotation << " " << c.flip;
        if (c.rotation == 1) {
            EXPECT_NEAR(t.angle, 0.0, 1e-12) << "one-way: only unturned";
        }
        if (c.flip == 0) {
            EXPECT_EQ(t.flipped, 0);
        }
        GEOSGeometry* ga = geos.Polygon(Placed(a, PlacementTransform{}));
        GEOSGeometry* gb = geos.Polygon(Placed(a, t));
        // Neither check is enough alone: copies far apart have no common area, and overlapping
        // copies have distance 0. Together they mean touching without overlap.
        EXPECT_LT(geos.IntersectionArea(ga, gb), 1e-6) << c.rotation << " " << c.flip;
        EXPECT_LT(geos.Distance(ga, gb), 0.01) << "in contact";
        geos.Destroy(ga);
        geos.Destroy(gb);
        // A placement does not promise a pair: MakePairPiece may still return null, and then there
        // is nothing to compare. Entry 1 is the copy that was moved, so it must carry t unchanged.
        if (PieceRecord* pair = MakePairPiece(0, 0, true)) {
            const PlacementTransform& ct = (*pair->components)[1].transform;
            EXPECT_NEAR(ct.dx, t.dx, 1e-12);
            EXPECT_NEAR(ct.dy, t.dy, 1e-12);
            EXPECT_NEAR(ct.angle, t.angle, 1e-12);
            EXPECT_EQ(ct.flipped, t.flipped);
            FreePieceRecord(pair, 1);
        }
    }
}

TEST_F(PairingTest, ComposedTransformsPutEachComponentWhereThePairPutIt)
{
    // Three points that are not on one line fix a transform of the plane, so agreement on these
    // means agreement for whole outlines.
    const std::vector<InterfacePoint> probe = {{1, 2}, {7, -3}, {-4, 5}};
    for (int fc = 0; fc < 2; ++fc)
        for (int fp = 0; fp < 2; ++fp) {
            PlacementTransform c{3, -2, 1.5, 0.7, fc};
            PlacementTransform p{-5, 4, 6.25, -1.2, fp};
            std::vector<InterfacePoint> twice = probe;
            ApplyPlacementToPoints(twice.data(), 3, &c, 0);
            ApplyPlacementToPoints(twice.data(), 3, &p, 0);
            // The component's own transform comes first and the pair's second. Swapping them gives
            // another result, since turns and moves do not commute, and a mirror reverses the
            // sense of a turn, hence the four flip combinations.
            PlacementTransform composed = ComposeTransforms(&c, &p);
            std::vector<InterfacePoint> once = probe;
            ApplyPlacementToPoints(once.data(), 3, &composed, 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(once[static_cast<std::size_t>(k)].x, twice[static_cast<std::size_t>(k)].x, 1e-9)
                    << fc << fp;
                EXPECT_NEAR(once[static_cast<std::size_t>(k)].y, twice[static_cast<std::size_t>(k)].y, 1e-9)
                    << fc << fp;
            }
        }
}

TEST_F(PairingTest, PairAllPiecesSortsByFillAndStopsAtTheTableLimit)
{
    Add(kTriangle, 12, 2);
    Add({{0, 0}, {16, 0}, {16, 3}, {0, 9}}, 12, 2);
    const int added = PairAllPieces(true, false);
    ASSERT_GT(added, 0);
    // Indexes 0 and 1 hold the single pieces, so the pairs start at 2 and the first comparison is
    // between 2 and 3.
    for (int k = 3; k < Marker().Pieces.count; ++k)
        EXPECT_GE(FillRatio(PieceAt(k - 1)), FillRatio(PieceAt(k)));
    // A nearly full table takes no more pairs.
    laymortest::ResetLaymorState();
    SetUp();
    Add(kTriangle, 12, 2);
    while (Marker().Pieces.count < kMaxPieces - 1)
        Add(Rect(0, 0, 1, 1), 1);
    // One slot is still free, yet no pair goes in. The same triangle does pair with itself in the
    // quantity test, so the zero is due to the table.
    EXPECT_EQ(PairAllPieces(true, false), 0);
    EXPECT_EQ(Marker().Pieces.count, kMaxPieces - 1);
}

TEST_F(PairingTest, ReplacingByItselfWithMirrorFlipsInPlace)
{
    PieceRecord* p = Add(kTriangle);
    PlacedItem item;
    item.piece = p;
    item.transform.dx = 50;
    item.transform.dy = 40;
    item.transform.angle = 0.3;
    const int i = AppendPlacedItem(item);
    // The centre is worked out from the bounds stored in the item, so they have to be refreshed
    // after the transform is set.
    UpdateItemBounds(i, 0);
    const double cx = (ItemAt(i)->minX + ItemAt(i)->maxX) / 2, cy = (ItemAt(i)->minY + ItemAt(i)->maxY) / 2;
    EXPECT_EQ(ReplacePieceOnMarker(0, 0, 0.0, false, false, false), 0) << "nothing to change";
    EXPECT_EQ(ReplacePieceOnMarker(0, 0, 0.1, true, false, false), 1);
    EXPECT_EQ(ItemAt(i)->transform.flipped, 1);
    // On the mirrored item the turn counts backwards: 0.3 - 0.1 = 0.2.
    EXPECT_NEAR(ItemAt(i)->transform.angle, 0.2, 1e-12);
    EXPECT_NEAR((ItemAt(i)->minX + ItemAt(i)->maxX) / 2, cx, 1e-9);
    EXPECT_NEAR((ItemAt(i)->minY + ItemAt(i)->maxY) / 2, cy, 1e-9);
}

TEST_F(PairingTest, ALongerPieceGrowsOnBothSides)
{
    Add(Rect(0, 0, 30, 10));
    Add(Rect(0, 0, 32, 10));
    PlacedItem item;
    item.piece = PieceAt(0);
    item.transform.dx = 50;
    item.transform.dy = 40;
    const int i = AppendPlacedItem(item);
    UpdateItemBounds(i, 0);
    EXPECT_EQ(ReplacePieceOnMarker(0, 1, 0.0, false, false, false), 1);
    // The centre is kept, not the left edge: 50 to 80 has its centre at 65, and a length of 32
    // around it runs from 49 to 81.
    EXPECT_NEAR(ItemAt(i)->minX, 49, 1e-9);
    EXPECT_NEAR(ItemAt(i)->maxX, 81, 1e-9);
    EXPECT_EQ(ItemAt(i)->piece, PieceAt(1));
    // The item now belongs to piece 1, so removing piece 0 finds nothing and returns 0.
    EXPECT_EQ(RemovePieceFromMarker(0, false), 0);
    EXPECT_EQ(Marker().MarkerModified, 1);
    EXPECT_EQ(RemovePieceFromMarker(1, false), 1);
    EXPECT_EQ(Marker().Items.count, 0);
}

TEST_F(PairingTest, ComponentsOfTheOldPieceKeepTheirCentres)
{
    Add(Rect(0, 0, 30, 10));
    Add(Rect(0, 0, 32, 12));
    PieceRecord* composite = MakePiece(Rect(0, 0, 80, 10));
    composite->components = new ComponentBlock;
    composite->components->push_back({PlacementTransform{0, 0, 0, 0, 0}, PieceAt(0)});
    composite->components->push_back({PlacementTransform{40, 0, 0, 0, 0}, PieceAt(0)});
    composite->componentCount = 2;
    composite->styleIndex = style;
    composite->pieceNumber = 5;
    AppendPiece(composite);
    PlacedItem item;
    item.piece = PieceAt(0);
    AppendPlacedItem(item);
    EXPECT_EQ(ReplacePieceOnMarker(0, 1, 0.0, false, true, true), 2) << "one placement, one composite";
    for (const ComponentEntry& e : *composite->components) {
        EXPECT_EQ(e.piece, PieceAt(1));
    }
    // The centre of the old 30 by 10 piece is (15, 5), that of the new 32 by 12 piece (16, 6), so
    // each component shifts by (-1, -1): 0 becomes -1 and 40 becomes 39.
    EXPECT_NEAR((*composite->components)[0].transform.dx, -1, 1e-9);
    EXPECT_NEAR((*composite->components)[1].transform.dx, 39, 1e-9);
    EXPECT_NEAR((*composite->components)[1].transform.dy, -1, 1e-9);
    // Composites moved into another style.
    const int other = AddStyle("Other", 1, 1);
    PieceAt(1)->styleIndex = other;
    // Both components point at piece 1 by now, so its change of style is what the composite has to
    // follow.
    MoveCompositesToStyle(style, other);
    EXPECT_EQ(composite->styleIndex, other);
    EXPECT_EQ(PieceAt(0)->styleIndex, style) << "another piece number stays";
}

}  // namespace
