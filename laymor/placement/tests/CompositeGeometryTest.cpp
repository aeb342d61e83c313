// Composite pieces: the united outline with a leading block, the order attributes from
// the components, and the single piece with its components as contours.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/marker/Counting.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/placement/CompositeGeometry.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

using CompositeGeometryTest = laymortest::MarkerTest;

ComponentEntry Component(PieceRecord* piece, double dx, double dy, int flipped = 0)
{
    ComponentEntry e;
    e.piece = piece;
    e.transform.dx = dx;
    e.transform.dy = dy;
    e.transform.flipped = flipped;
    return e;
}

// The block is copied to the heap, but the pieces are shared by pointer. componentCount repeats
// the block's size and has to be kept in step by hand.
PieceRecord* Composite(ComponentBlock components)
{
    PieceRecord* c = NewPieceRecord();
    InitPieceRecord(c, 0);
    c->components = new ComponentBlock(std::move(components));
    c->componentCount = static_cast<int>(c->components->size());
    return c;
}

// The area of the composite's own outline (its record's area sums the components).
double OutlineArea(const PieceRecord* c)
{
    // Shoelace sum: the modulo joins the last point to the first, and fabs gives the same result
    // for either direction of travel. A 30 by 20 rectangle sums to 1200 and gives 600.
    double s = 0.0;
    for (int i = 0; i < c->pointCount; ++i) {
        const InterfacePoint& a = c->points[static_cast<std::size_t>(i)];
        const InterfacePoint& b = c->points[static_cast<std::size_t>((i + 1) % c->pointCount)];
        s += a.x * b.y - a.y * b.x;
    }
    return std::fabs(s) / 2.0;
}

// Frees the pieces too, once per entry, so a piece listed twice needs all but one of its entries
// nulled beforehand. The block pointer is cleared so that FreePieceRecord does not meet a deleted
// block.
void FreeComposite(PieceRecord* c)
{
    for (ComponentEntry& e : *c->components)
        FreePieceRecord(e.piece, 1);
    delete c->components;
    c->components = nullptr;
    c->componentCount = 0;
    FreePieceRecord(c, 1);
}

}  // namespace

TEST_F(CompositeGeometryTest, BlockLeadsAndInnerPiecesAreLeftOut)
{
    for (double stick : {0.0, 3.0}) {
        PieceRecord* block = MakePiece(Rect(0, 0, 30, 20));
        block->isBlock = 1;
        PieceRecord* inner = MakePiece(Rect(0, 0, 5, 5));
        // The second inner piece reaches out of the block by one vertex when `stick` is set.
        PieceRecord* other = MakePiece({{0, 0}, {8, 0}, {8 + stick, 8 + stick}, {0, 8}});
        // The block is passed second to show that the rebuild moves it to the front. At offset
        // (20, 10) the third piece's far vertex lies at (28, 18), inside the 30 by 20 block; with
        // `stick` at 3 it lies at (31, 21), past the block's corner.
        PieceRecord* c =
            Composite({Component(inner, 2, 2), Component(block, 0, 0), Component(other, 20, 10)});
        ASSERT_TRUE(RebuildCompositeOutline(c));
        EXPECT_EQ((*c->components)[0].piece, block);
        if (stick == 0.0) {
            EXPECT_EQ(c->pointCount, 4);
            EXPECT_NEAR(OutlineArea(c), 600.0, 1e-9);
        } else {
            EXPECT_GT(c->pointCount, 4);
            EXPECT_GT(OutlineArea(c), 600.0);
        }
        FreeComposite(c);
    }
}

TEST_F(CompositeGeometryTest, AttributesFromTheComponents)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    piece->quantity = 5;
    piece->flags = 0xC;
    piece->rotationAllowance = 3;
    PieceRecord* other = MakePiece(Rect(0, 0, 4, 4));
    other->quantity = 8;
    other->rotationAllowance = 1;
    other->flags = 0xC;
    PieceRecord* c = Composite({Component(piece, 0, 0), Component(piece, 12, 0, 1)});
    DeriveCompositeAttributes(c, nullptr, true);
    // Five pieces at two per set make 2.5, expected rounded up to 3.
    EXPECT_EQ(c->quantity, 3);
    EXPECT_EQ(c->flags & 0xC, 0);  // one use mirrored, one not
    EXPECT_EQ(c->rotationAllowance, 3);
    c->components->push_back(Component(other, 0, 12));
    // push_back does not touch the count, so it is set here before the attributes are derived
    // again.
    c->componentCount = 3;
    DeriveCompositeAttributes(c, nullptr, true);
    // The newcomer's smaller allowance, 1 against 3, takes over, while its quantity of 8 leaves
    // the lower 3 in force.
    EXPECT_EQ(c->rotationAllowance, 1);
    EXPECT_EQ(c->quantity, 3);
    (*c->components)[1].piece = nullptr;
    FreeComposite(c);
}

TEST_F(CompositeGeometryTest, ContourPieceCarriesComponentsAndTheirHoles)
{
    PieceRecord* piece = MakePiece(Rect(0, 0, 10, 10));
    PieceRecord* hole = MakePiece(Rect(3, 3, 6, 6));
    hole->holeSlot = 1;
    piece->holes = new HoleBlock{hole};
    piece->holeCount = 1;
    UpdatePieceGeometry(piece);
    PieceRecord* c = Composite({Component(piece, 0, 0), Component(MakePiece(Rect(0, 0, 10, 10)), 10.5, 0)});
    ASSERT_TRUE(RebuildCompositeOutline(c));
    PieceRecord* single = CompositeToContourPiece(c);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->componentCount, 0);
    ASSERT_EQ(single->internalCount, 2);
    const InternalObject& first = (*single->internals)[0];
    EXPECT_EQ(first.kind, InternalContour);
    ASSERT_NE(first.contour, nullptr);
    EXPECT_EQ(first.contour->holeCount, 0);
    ASSERT_EQ(first.contour->internalCount, 1);  // the hole, as a contour of the copy
    EXPECT_EQ((*first.contour->internals)[0].kind, InternalContour);
    const InternalObject& second = (*single->internals)[1];
    double x0, y0, x1, y1;
    GetPieceBounds(second.contour, &x0, &y0, &x1, &y1);
    // The contour is in the composite's coordinates: the 10 wide piece shifted by 10.5 starts
    // there, and the object's x is the middle, 10.5 + 5 = 15.5.
    EXPECT_NEAR(x0, 10.5, 1e-9);
    EXPECT_NEAR(second.x, 15.5, 1e-9);
    // The contours are separate from the components, so both records are freed in full.
    FreePieceRecord(single, 1);
    FreeComposite(c);
}

// Sets are laid at the window's top right corner while the quotas allow; the set the
// quota of one component cuts short leaves nothing behind.
TEST_F(CompositeGeometryTest, CompleteSetsCountedAndTheIncompleteOneTakenBack)
{
    using laymortest::PlacePiece;
    MarkerState& m = Marker();
    m.MarkerLength = 200;
    m.MarkerWidth = 150;
    m.FabricLayers = 1;
    m.NestingWindow = {0, 200, 0, 150, 0};
    PieceRecord* a = MakePiece(Rect(0, 0, 10, 6));
    PieceRecord* b = MakePiece(Rect(0, 0, 4, 4));
    a->quantity = 5;
    b->quantity = 2;
    AppendPiece(a);
    AppendPiece(b);
    PieceRecord* stray = MakePiece(Rect(0, 0, 3, 3));  // in no table
    struct Case {
        std::vector<ComponentEntry> components;
        int sets;
        int items;
    };
    // One a and one b per set stop at 2 sets, when the 2 of b run out. Two of a per set also give
    // 2, as the fifth a cannot complete a third. With the stray piece no set is completed, and no
    // a may remain.
    const Case cases[] = {
        {{Component(a, 0, 0), Component(b, 10, 0)}, 2, 4},
        {{Component(a, 0, 0), Component(a, 0, 6)}, 2, 4},
        {{Component(a, 0, 0), Component(stray, 10, 0)}, 0, 0},
    };
    for (const Case& c : cases) {
        PieceRecord* composite = Composite(c.components);
        EXPECT_EQ(CountCompositeSets(composite, composite->components, false, 0.0), c.sets);
        EXPECT_EQ(m.Items.count, c.items);
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
            EXPECT_NEAR(item.maxX, 200.0, 1e-9);
            EXPECT_NEAR(item.maxY, 150.0, 1e-9);
        }
        EXPECT_EQ(a->placedCount, c.sets * (c.components[1].piece == a ? 2 : 1));
        // Emptying the items and recounting brings placedCount back to zero. Otherwise the first
        // case's two a would leave 3 of 5, enough for just one set in the second case.
        m.Items.count = 0;
        CountAllPlacedInstances(0);
        // FreeComposite would free the pieces as well, which later cases still need, so only the
        // block and the record go.
        delete composite->components;
        composite->components = nullptr;
        composite->componentCount = 0;
        FreePieceRecord(composite, 1);
    }
    FreePieceRecord(stray, 1);
}
