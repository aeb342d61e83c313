// What the CAD import does to the pieces it brought in: copies joined (mirrored, turned,
// texts), cut circles made holes, and the all-or-none placing of a nest file's inserts.
#include "laymor/marker/ImportedPieces.h"

#include <cmath>

#include "laymor/marker/Internals.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using laymor::Marker;
using laymortest::MakePiece;

// An L-shaped piece (no symmetry), mirrored about x = 0 and moved by dx when asked.
std::vector<InterfacePoint> LShape(double dx, bool mirrored)
{
    std::vector<InterfacePoint> p = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 40}, {0, 40}};
    for (InterfacePoint& q : p)
        q.x = (mirrored ? -q.x : q.x) + dx;
    // Negating x turns the sense of travel round; reversing the list restores it, so both copies
    // wind alike. The first corner changes too: LShape(100, true) starts at (100, 40) and spans x
    // from 70 to 100.
    if (mirrored)
        std::reverse(p.begin(), p.end());
    return p;
}

class ImportedPiecesTest : public laymortest::MarkerTest {
protected:
    // Name, style, size and quantity are the same for each piece, so two of them can differ only
    // in outline and text. Each call adds one record and one item, and items are numbered in the
    // order of the calls.
    laymor::PieceRecord* Piece(const std::vector<InterfacePoint>& outline, const char* text = nullptr)
    {
        laymor::PieceRecord* p = MakePiece(outline);
        laymor::SetField(p->name, "FRONT");
        p->styleIndex = 0;
        p->sizeIndex = 0;
        p->quantity = p->quantityPerGarment = 1;
        if (text != nullptr) {
            laymor::InternalObject& o =
                laymortest::AddInternal(p, 3, outline[0].x + 2, outline[0].y + 2, 0, 0);
            o.text = new std::string(text);
        }
        const int item = laymortest::PlacePiece(p, 0, 0);
        laymor::UpdateItemBounds(item, 0);
        return p;
    }
    void SetUp() override
    {
        MarkerTest::SetUp();
        laymortest::AddStyle("S", 1, 1);
    }
};

TEST_F(ImportedPiecesTest, MirrorCopiesJoinIntoOnePieceWithTwoItems)
{
    const struct {
        bool join;
        int pieces;
    } cases[] = {{true, 1}, {false, 2}};
    for (const auto& c : cases) {
        // SetUp runs once, before the loop, so each row clears the pieces of the row before and
        // adds the style again.
        laymortest::ResetLaymorState();
        laymortest::AddStyle("S", 1, 1);
        Marker().GarmentEdition = 1;
        Piece(LShape(0, false));
        Piece(LShape(100, true));
        // Taken before the join, which points item 1 at the other record and changes its
        // transform.
        const std::vector<InterfacePoint> second = laymortest::PlacedOutlinePoints(1);
        EXPECT_EQ(laymor::JoinEqualPieces(0, 0.05, c.join, false, false), c.join ? 1 : 0);
        ASSERT_EQ(Marker().Pieces.count, c.pieces);
        if (!c.join)
            continue;
        laymor::PieceRecord* joined = laymor::PieceAt(0);
        EXPECT_EQ(joined->quantity, 2);
        EXPECT_NE(joined->flags & 0xC, 0) << "a side flag of the mirrored pair";
        ASSERT_EQ(Marker().Items.count, 2);
        EXPECT_EQ(laymor::ItemAt(1)->piece, joined);
        EXPECT_TRUE(laymor::ItemAt(1)->transform.flipped);
        // The moved item lies where the copy lay.
        const std::vector<InterfacePoint> now = laymortest::PlacedOutlinePoints(1);
        const laymor::PlacedItem* item = laymor::ItemAt(1);
        double x0 = 1e9, x1 = -1e9;
        for (const InterfacePoint& p : second) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
        }
        EXPECT_NEAR(item->minX, x0, 0.01);
        EXPECT_NEAR(item->maxX, x1, 0.01);
        EXPECT_EQ(now.size(), 6u);
    }
}

TEST_F(ImportedPiecesTest, DifferentTextsKeepCopiesApartUnlessIgnored)
{
    Piece(laymortest::Rect(0, 0, 20, 30), "A1");
    Piece(laymortest::Rect(50, 0, 70, 30), "B2");
    // This call joins nothing, so the next one meets the same pair. Only the last argument
    // differs, and with it set the two texts no longer count.
    EXPECT_EQ(laymor::JoinEqualPieces(0, 0.05, true, true, false), 0);
    EXPECT_EQ(laymor::JoinEqualPieces(0, 0.05, true, true, true), 1);
    EXPECT_EQ(Marker().Pieces.count, 1);
}

TEST_F(ImportedPiecesTest, QuarterTurnedCopyJoinsOnlyAcrossOrientations)
{
    Piece(LShape(0, false));
    std::vector<InterfacePoint> turned;
    // (x, y) goes to (200 - y, x), a quarter turn counter-clockwise: (30, 0) becomes (200, 30). A
    // turn keeps the sense of travel, so it needs no reversal as a mirror does.
    for (const InterfacePoint& p : LShape(0, false))
        turned.push_back({200 - p.y, p.x});
    Piece(turned);
    EXPECT_EQ(laymor::JoinEqualPieces(0, 0.05, false, false, false), 0);
    EXPECT_EQ(laymor::JoinEqualPieces(0, 0.05, true, false, false), 1);
    EXPECT_EQ(laymor::PieceAt(0)->rotationAllowance, 3);
}

TEST_F(ImportedPiecesTest, CutCircleTouchingNothingBecomesAHole)
{
    Marker().FlatteningTolerance = 0.02;
    laymor::PieceRecord* p = Piece(laymortest::Rect(0, 0, 40, 40));
    laymortest::AddInternal(p, 4, 20, 20, 0, 0, 1.0);  // a cut circle of 1 cm
    // Same kind and radius as the first circle, so the mode alone keeps it an internal. It is set
    // before the next internal is added, so nothing relies on the reference outliving a growing
    // list.
    laymor::InternalObject& drawn = laymortest::AddInternal(p, 4, 8, 8, 0, 0, 1.0);
    drawn.modeCode = laymor::MakeInternalModeCode(0, 0, laymor::OpDraw, 0, 0);
    laymortest::AddInternal(p, 1, 30, 30, 0, 0, 0.2);  // a point elsewhere
    laymor::InternalsToHoles(p, 1.0, 0.05);
    ASSERT_EQ(p->holeCount, 1);
    const laymor::PieceRecord* hole = (*p->holes)[0];
    // sqrt(0.02 / 2) is 0.1, its arcsine 0.1002, and pi over that 31.4; a quarter is 7.8, floored
    // to 7, so the hole has 28 points. Its chords stray 1 - cos(pi / 28), about 0.006, from the
    // circle, within the tolerance of 0.02.
    const int b = static_cast<int>(std::floor(M_PI / std::asin(std::sqrt(0.02 / 2 / 1.0)) / 4));
    EXPECT_EQ(hole->pointCount, 4 * b);
    for (int i = 0; i < hole->pointCount; ++i)
        EXPECT_NEAR(std::hypot(hole->Points()[i].x - 20, hole->Points()[i].y - 20), 1.0, 1e-9);
    ASSERT_EQ(p->internalCount, 2) << "the drawn circle and the point stay";
    EXPECT_EQ((*p->internals)[0].kind, 4);
    EXPECT_EQ((*p->internals)[1].kind, 1);
}

TEST_F(ImportedPiecesTest, CircleTouchedOrTooSmallStaysAnInternal)
{
    laymor::PieceRecord* p = Piece(laymortest::Rect(0, 0, 40, 40));
    laymortest::AddInternal(p, 4, 20, 20, 0, 0, 1.0);
    laymortest::AddInternal(p, 2, 20.5, 10, 20.5, 30);  // a line through it
    // The area, pi x 0.09 or about 0.28, is under the 1.0 passed below, while the first circle's
    // 3.14 is over it. This circle touches nothing, so size alone holds it back.
    laymortest::AddInternal(p, 4, 5, 5, 0, 0, 0.3);     // area below the minimum
    laymor::InternalsToHoles(p, 1.0, 0.05);
    EXPECT_EQ(p->holeCount, 0);
    EXPECT_EQ(p->internalCount, 3);
}

TEST_F(ImportedPiecesTest, InsertListPlacesAllOrNone)
{
    Piece(laymortest::Rect(0, 0, 20, 10));
    Piece(laymortest::Rect(0, 0, 10, 10));
    // Piece placed an item for each record; this drops the items but keeps both records for the
    // list to name.
    Marker().Items.count = 0;
    std::string failure;
    // A piece number past the pieces: nothing is placed.
    EXPECT_EQ(laymor::PlaceInsertList({{0, 5, 5, 0, 0}, {7, 20, 5, 0, 0}}, &failure), 0);
    EXPECT_EQ(failure, "Piece ID not found");
    EXPECT_EQ(Marker().Items.count, 0);
    EXPECT_EQ(laymor::PlaceInsertList({{-1, 0, 0, 0, 0}}, &failure), 0);
    EXPECT_EQ(Marker().Items.count, 0);
    ASSERT_EQ(laymor::PlaceInsertList({{0, 5, 5, 0, 0}, {1, 40, 25, M_PI / 2, 1}}, &failure), 1);
    ASSERT_EQ(Marker().Items.count, 2);
    // Moved to the origin: the smallest corner at (0, 0), the marker holding both.
    EXPECT_NEAR(laymor::ItemAt(0)->minX, 0.0, 1e-9);
    EXPECT_NEAR(laymor::ItemAt(0)->minY, 0.0, 1e-9);
    // Both items shift by (-5, -5), which takes the first one's lowest corner to the origin. The
    // second box, (40, 25) to (50, 35), becomes (35, 20) to (45, 30), which gives the least length
    // 45 and width 30 below.
    EXPECT_NEAR(laymor::ItemAt(1)->minX, 35.0, 1e-9);
    EXPECT_NEAR(laymor::ItemAt(1)->minY, 20.0, 1e-9);
    EXPECT_GE(Marker().MarkerLength, 45.0 - 1e-9);
    EXPECT_GE(Marker().MarkerWidth, 30.0 - 1e-9);
}

}  // namespace

namespace {

// The sizes of one imported piece end with one orientation freedom, one mirror mode and,
// without mirroring, the group's side flag; other pieces and one-size styles keep theirs.
TEST_F(ImportedPiecesTest, SizesOfOnePieceShareTheirNestingSettings)
{
    // In side, 4 is X and 8 is Y. Without mirroring, a record with a side keeps it; one without
    // takes X if the other has it, else Y. When sizes is 1 the want columns go unread and the
    // inputs must come back unchanged.
    const struct {
        const char* what;
        int sizes;
        int rotation[2], mirror[2], side[2];
        int wantRotation, wantMirror, wantSide[2];
    } cases[] = {
        {"largest freedom wins", 2, {1, 15}, {0, 0}, {0, 0}, 15, 0, {0, 0}},
        {"mirror mode 1 wins over 2", 2, {1, 1}, {2, 1}, {0, 0}, 1, 1, {0, 0}},
        {"mirror mode 2 when any has it", 2, {2, 3}, {0, 2}, {0, 0}, 3, 2, {0, 0}},
        {"side X to those without", 2, {1, 1}, {0, 0}, {0, 4}, 1, 0, {4, 4}},
        {"side X before Y", 2, {1, 1}, {0, 0}, {8, 4}, 1, 0, {8, 4}},
        {"side Y when no X", 2, {1, 1}, {0, 0}, {0, 8}, 1, 0, {8, 8}},
        {"sides kept with mirroring", 2, {1, 1}, {1, 0}, {0, 4}, 1, 1, {0, 4}},
        {"one size is left alone", 1, {1, 15}, {2, 0}, {0, 4}, 0, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        laymortest::ResetLaymorState();
        laymortest::AddStyle("S", c.sizes, 1);
        // This record comes first in the table but has another piece number; taken into the group
        // it would end with 15 in the first row.
        laymor::PieceRecord* other = MakePiece(LShape(300, false));
        other->styleIndex = 0;
        other->pieceNumber = 2;
        other->rotationAllowance = 2;
        laymor::AppendPiece(other);
        laymor::PieceRecord* p[2];
        for (int k = 0; k < 2; ++k) {
            p[k] = MakePiece(LShape(100.0 * k, false));
            p[k]->styleIndex = 0;
            p[k]->sizeIndex = c.sizes > 1 ? k : 0;
            p[k]->pieceNumber = 1;
            p[k]->rotationAllowance = c.rotation[k];
            p[k]->flipAllowance = c.mirror[k];
            p[k]->flags = c.side[k];
            laymor::AppendPiece(p[k]);
        }
        laymor::ShareSizeSettings(0);
        const bool shared = c.sizes > 1;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(p[k]->rotationAllowance, shared ? c.wantRotation : c.rotation[k]) << c.what;
            EXPECT_EQ(p[k]->flipAllowance, shared ? c.wantMirror : c.mirror[k]) << c.what;
            EXPECT_EQ(p[k]->flags & 0xC, shared ? c.wantSide[k] : c.side[k]) << c.what;
        }
        EXPECT_EQ(other->rotationAllowance, 2) << c.what << ": a piece of another number";
    }
}

}  // namespace
