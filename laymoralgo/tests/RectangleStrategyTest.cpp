/*
 * Checks that rectangle laying gives blocks that stay in the marker, do not overlap and add up to
 * the wanted piece counts. One group of tests works on plain rectangle lists, from a single fill
 * step up to a whole layout. The other goes through the flat entry: NInit, NAddComp, NSetTime,
 * NDoNest, then a look at the world that LaymorWorld() gives. That world is shared state, so each
 * round reads it first and calls ResetLaymorAlgoState last. GEOS judges containment and overlap,
 * so the geometry is not checked by the code that produced it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "EngineTestUtil.h"
#include "GarmentFixtures.h"
#include "GeosOracle.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/core/NMatchPoly.h"
#include "laymoralgo/strategy/NMatchSet.h"
#include "laymoralgo/strategy/NRectangleStrategy.h"

using laymortest::Geos;

namespace {

// Kind 3 marks a piece still to be laid. The grid counts nx and ny start at 0, since they belong
// to laid blocks.
NRectangle Item(int id, double w, double h, int quantity)
{
    NRectangle r;
    r.kind = 3;
    r.compId = id;
    r.w = w;
    r.h = h;
    r.quantity = quantity;
    r.nx = r.ny = 0;
    return r;
}

// Kind 5 is used below for an ordinary free rectangle and kind 6 for the main one, which spans the
// marker's full height.
NRectangle FreeRect(double x, double y, double w, double h, int kind)
{
    NRectangle r = NRectangle::Free(x, y, w, h);
    r.kind = kind;
    return r;
}

// Rectangle pieces tile exactly, edge on edge: each is shrunk by a hair before GEOS
// judges them, so that only a real overlap counts.
NShape Shrunk(const NBox& b)
{
    // Two pieces meeting at x = 20 end up at 20 - 1e-7 and 20 + 1e-7, so they no longer touch. In
    // return, an overlap thinner than 2e-7 goes unnoticed.
    const double e = 1e-7;
    return NShape(NPolygon(NBox(b.minx + e, b.miny + e, b.maxx - e, b.maxy - e)));
}

// Works on whole blocks, not on the pieces in them: the division of a block into pieces has to be
// checked separately through nx and ny. An empty list passes, so callers also need a check on
// counts.
void ExpectBlocksSound(const NRectangleList& placed, double W, double H, const std::string& what)
{
    Geos geos;
    // The marker is not shrunk, only the blocks are, so a block may stand out by up to 1e-7
    // although the tolerance passed to GEOS is 0.
    const NPolygon marker(NBox(0, 0, W, H));
    for (int i = 0; i < placed.Count(); ++i) {
        const NRectangle& a = placed.items[i];
        const NBox ba(a.x0, a.y0, a.x0 + a.w, a.y0 + a.h);
        EXPECT_TRUE(geos.Within(Shrunk(ba), marker, 0)) << what << ": block " << i << " leaves the marker";
        // Starting at i + 1 takes each pair once and never compares a block with itself.
        for (int j = i + 1; j < placed.Count(); ++j) {
            const NRectangle& b = placed.items[j];
            EXPECT_FALSE(geos.InteriorsMeet(Shrunk(ba), Shrunk(NBox(b.x0, b.y0, b.x0 + b.w, b.y0 + b.h))))
                << what << ": blocks " << i << " and " << j << " overlap";
        }
    }
}

// A block is a grid, so it counts nx * ny pieces: 2 by 2 gives 4. Blocks of the same id are
// summed, and an id that was never laid gives 0.
int PiecesIn(const NRectangleList& placed, int id)
{
    int n = 0;
    for (const NRectangle& b : placed.items)
        if (b.compId == id)
            n += static_cast<int>(b.nx * b.ny);
    return n;
}

}  // namespace

TEST(RectangleStrategy, LaysEveryPieceThatFitsInBlocksInsideTheMarker)
{
    // The expected counts stand in the order of the items. In "more than fit" the marker has an
    // area of 800 and a piece 200, so 4 of the 7 is the most that can be laid.
    struct Case {
        const char* name;
        double W, H;
        std::vector<NRectangle> items;
        std::vector<int> expected;  // pieces laid per item
    } cases[] = {
        {"one size, room to spare", 100, 50, {Item(1, 20, 10, 10)}, {10}},
        {"two sizes", 120, 60, {Item(1, 30, 20, 6), Item(2, 15, 10, 12)}, {6, 12}},
        {"narrow pieces stand across", 200, 40, {Item(1, 50, 8, 9)}, {9}},
        {"more than fit", 40, 20, {Item(1, 20, 10, 7)}, {4}},
        {"none wanted", 100, 50, {Item(1, 20, 10, 0), Item(2, 10, 10, 3)}, {0, 3}},
        {"too large", 50, 50, {Item(1, 60, 60, 2)}, {0}},
        // Six 10-high rows would fit, four pieces are wanted: two low rows and one
        // turned 40-high row fill the 60 exactly.
        {"rows capped by the quantity", 300, 60, {Item(1, 40, 10, 4)}, {4}},
    };
    for (const Case& c : cases) {
        NRectangleList comps;
        for (const NRectangle& r : c.items)
            comps.Add(r);
        const NRectangleLayout lay = LayRectangles(comps, c.W, c.H);
        ExpectBlocksSound(lay.placed, c.W, c.H, c.name);
        for (size_t k = 0; k < c.items.size(); ++k)
            EXPECT_EQ(PiecesIn(lay.placed, c.items[k].compId), c.expected[k]) << c.name << " item " << k;
        for (const NRectangle& b : lay.placed.items) {
            // Finds the item by its id, which works only because the ids in each case run 1, 2,
            // ... in table order. A new case must keep to that.
            const NRectangle& item = c.items[static_cast<size_t>(b.compId - 1)];
            // A block is whole pieces: unturned blocks nx pieces of the item's width
            // along x, turned ones the item's height.
            const double along = b.kind == 4 ? item.h : item.w;
            EXPECT_NEAR(b.w, b.nx * along, 1e-9) << c.name;
        }
    }
}

TEST(RectangleStrategy, FreeRectanglesAndCutsCoverWhatTheBlocksLeave)
{
    // The blocks and the free rectangles still open (the filled ones stay in the list,
    // marked) never overlap and together fill the marker.
    NRectangleList comps;
    comps.Add(Item(1, 30, 20, 5));
    comps.Add(Item(2, 12, 7, 9));
    // The pieces take 5 * 600 + 9 * 84 = 3756 of the marker's 4500, so at least 744 must turn up
    // as free space.
    const double W = 100, H = 45;
    const NRectangleLayout lay = LayRectangles(comps, W, H);
    NRectangleList all = lay.placed;
    double area = 0;
    for (const NRectangle& b : lay.placed.items)
        area += b.w * b.h;
    for (const NRectangle& f : lay.free.items) {
        // A rectangle tried and found too small for every piece is marked as well:
        // it stays free space.
        bool holdsBlock = false;
        // The mark alone does not tell a filled rectangle from one that was too small; a block
        // lying inside it does.
        for (const NRectangle& b : lay.placed.items)
            holdsBlock = holdsBlock || b.Inside(f);
        // A filled rectangle is already represented by its blocks and the smaller free rectangles
        // cut from it. Counting it too would add its area twice and report overlaps.
        if (f.skip == 1 && holdsBlock)
            continue;
        area += f.w * f.h;
        NRectangle copy = f;
        // A rectangle without thickness adds no area, and shrinking it would put its minimum
        // beyond its maximum, so it stays out of the overlap check.
        if (f.w > 1e-9 && f.h > 1e-9)
            all.Add(copy);
    }
    ExpectBlocksSound(all, W, H, "blocks and free rectangles");
    // This completes the proof of cover: parts that lie inside the marker, do not overlap and add
    // up to its area leave no gap.
    EXPECT_NEAR(area, W * H, 1e-6);
    for (const NRectangle& cut : lay.cuts.items) {
        EXPECT_EQ(cut.kind, 7);
        EXPECT_TRUE(std::fabs(cut.w) < 1e-9 || std::fabs(cut.h) < 1e-9) << "a cut line has no thickness";
    }
}

TEST(RectangleStrategy, AFilledRectangleIsNotFilledAgain)
{
    NRectangleList comps;
    comps.Add(Item(1, 10, 10, 6));
    // Tests that call FillRect or FillStep directly set the order first; those that go through a
    // whole layout function do not.
    comps.ResetOrder();
    NRectangle a = FreeRect(0, 0, 20, 20, 5);
    // FillRect changes both arguments. A 20 by 20 rectangle holds four 10 by 10 pieces, so the
    // wanted quantity falls from 6 to 2 and the rectangle gets its skip mark.
    const NFillResult out = FillRect(a, comps);
    ASSERT_FALSE(out.IsEmpty());
    ASSERT_GE(out.lists[0].Count(), 1);
    EXPECT_EQ(out.lists[0].items[0].nx * out.lists[0].items[0].ny, 4);
    EXPECT_EQ(a.skip, 1);
    EXPECT_EQ(comps.items[0].quantity, 2);
    // Two pieces are still wanted here, so the empty result comes from the skip mark and not from
    // a lack of pieces.
    EXPECT_TRUE(FillRect(a, comps).IsEmpty());
    EXPECT_EQ(comps.items[0].quantity, 2);
}

TEST(RectangleStrategy, TheMainRectangleTakesTheFirstBlockAndLeavesTheRestFree)
{
    // Every piece fits in one row: one block in the main rectangle, the rest free to
    // its right.
    NRectangleList comps;
    comps.Add(Item(1, 10, 40, 5));
    comps.ResetOrder();
    NRectangleList free;
    free.Add(FreeRect(0, 0, 200, 40, 6));
    // The lists in the result go by position: list 0 has the laid blocks, list 1 the free
    // rectangles that remain.
    const NFillResult step = FillStep(comps, free);
    ASSERT_FALSE(step.IsEmpty());
    ASSERT_EQ(step.lists[0].Count(), 1);
    const NRectangle& b = step.lists[0].items[0];
    EXPECT_EQ(b.nx * b.ny, 5);
    EXPECT_EQ(b.x0, 0);
    EXPECT_EQ(b.y0, 0);
    ASSERT_GE(step.lists[1].Count(), 1);
    // Five pieces 10 wide side by side make a block 50 wide, so the free part begins at x = 50.
    EXPECT_NEAR(step.lists[1].items[0].x0, b.w, 1e-9);
    EXPECT_EQ(step.lists[1].items[0].kind, 6) << "as tall as the main rectangle: main in turn";
}

TEST(RectangleStrategy, StrategyCodesLaySoundRectangles)
{
    // Code 2 takes the pieces by area, code 4 by the ordering rule; both lay every
    // rectangle of a marker with room for all.
    const struct {
        int code, strategy;
    } codes[] = {{740580, 2}, {740700, 4}};
    for (const auto& code : codes) {
        NInit(300, 60, 1, 2);
        const struct {
            int id;
            double w, h;
            int quantity;
        } pieces[] = {{1, 30, 20, 6}, {2, 15, 12, 10}, {3, 40, 10, 4}};
        for (const auto& p : pieces) {
            NPoint ring[4] = {{0, 0}, {0, p.h}, {p.w, p.h}, {p.w, 0}};
            NPoint* contours[1] = {ring};
            int counts[1] = {4};
            ASSERT_GE(NAddComp(p.id, contours, counts, 1, p.quantity, -1, 1, 4, 0, 0, 0, 0, 0), 0);
        }
        NPoint c{100, 30};
        // This instance is one of the six wanted of component 1, not an extra one, which is why
        // the total below is 20 and not 21.
        ASSERT_EQ(NAddInst(1, &c, 0, 0, 0), 0);  // laid again by the strategy
        // The strategy is chosen by the code in the first argument; GetStrategy() below shows what
        // it was turned into.
        NSetTime(code.code, 0.0);
        ASSERT_EQ(NDoNest(), 1);
        const NWorld& w = *LaymorWorld();
        EXPECT_EQ(w.GetStrategy(), code.strategy);
        // 6 + 10 + 4 pieces. They cover 3600 + 1800 + 1600 = 7000 of the marker's 18000, so room
        // is no reason to leave one out.
        EXPECT_EQ(w.GetNofInsts(), 20) << code.strategy << ": every rectangle laid";
        Geos geos;
        const NPolygon marker(NBox(0, 0, 300, 60));
        for (int i = 0; i < w.GetNofInsts(); ++i) {
            const NBox a = w.GetInst(i)->GetPlacedBox();
            EXPECT_TRUE(geos.Within(Shrunk(a), marker, 0)) << code.strategy << " " << i;
            for (int j = i + 1; j < w.GetNofInsts(); ++j)
                EXPECT_FALSE(geos.InteriorsMeet(Shrunk(a), Shrunk(w.GetInst(j)->GetPlacedBox())))
                    << code.strategy << " " << i << " " << j;
        }
        // Must come after the last use of w, which refers to the engine's own world. The next code
        // then starts from a fresh NInit.
        ResetLaymorAlgoState();
    }
}

TEST(RectangleStrategy, OrderingRuleStopsWhenAStepLaysNothing)
{
    NRectangleList comps;
    comps.Add(Item(1, 30, 20, 3));
    comps.Add(Item(2, 10, 10, 5));
    // Starts false, so a true value afterwards can only come from the call.
    bool ok = false;
    const NRectangleLayout lay = LayByOrderingRule(comps, 100, 40, ok);
    EXPECT_TRUE(ok);
    ExpectBlocksSound(lay.placed, 100, 40, "ordering rule");
    EXPECT_EQ(PiecesIn(lay.placed, 1), 3);
    EXPECT_EQ(PiecesIn(lay.placed, 2), 5);
}

TEST(RectangleStrategy, ItemAndListHelpers)
{
    struct Case {
        NRectangle a, b;
        // The area covered by both together: 100 + 100 less the shared 5 by 5 gives 175. The
        // result is -1 when they are apart or one contains the other.
        double covered;
    } cases[] = {
        {FreeRect(0, 0, 10, 10, 5), FreeRect(5, 5, 10, 10, 5), 175},  // corner to corner
        {FreeRect(5, 5, 10, 10, 5), FreeRect(0, 0, 10, 10, 5), 175},  // the other way round
        {FreeRect(0, 0, 10, 10, 5), FreeRect(20, 0, 5, 5, 5), -1},    // apart
        {FreeRect(0, 0, 10, 10, 5), FreeRect(2, 2, 3, 3, 5), -1},     // one inside the other
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NRectangle::CoveredArea(c.a, c.b), c.covered) << c.a.x0 << " " << c.b.x0;

    // One side of 0 is enough, whatever the other side measures.
    EXPECT_TRUE(FreeRect(0, 0, 0, 5, 5).IsZeroSize());
    EXPECT_FALSE(FreeRect(0, 0, 1, 5, 5).IsZeroSize());
    EXPECT_EQ(Item(1, 2, 3, 4).WithQuantity(9).quantity, 9);

    NRectangleList a, b;
    a.Add(Item(1, 1, 1, 1));
    b.Add(Item(2, 1, 1, 1));
    const NRectangleList ab = a.Concat(b).CopyPlus(Item(3, 1, 1, 1));
    ASSERT_EQ(ab.Count(), 3);
    // ResetOrder is not called here, so Concat and CopyPlus must themselves return a list whose
    // order is usable, with entries in the sequence they were joined.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ab.InOrder(i).compId, i + 1);
    EXPECT_EQ(a.Count(), 1) << "the sources stay as they were";

    const NMatchPoly p = NMatchPoly::Rectangle(NVec2(5, 6), NVec2(20, 10), 7);
    EXPECT_TRUE(p.IsRectangle());
    EXPECT_EQ(p.Id(), 7);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(p.Vertex(i).angle, 90, 1e-9) << i;
}

namespace {

struct MixedCase {
    const char* name;
    double length, width;
    std::vector<int> kinds;  // garment outlines; 5 is the plain rectangle (cuff)
    // The quantity holds for each kind, not for the case. Rotations 1 means no turning, 2 half
    // turns and 4 quarter turns as well.
    int quantity, rotations, flips;
    bool all;  // the marker holds every piece
};

// Lays the marker with strategy 4 through the flat entry; the pieces laid per component.
std::vector<int> NestMixed(const MixedCase& c)
{
    // The world stays in place after the return, because callers go on to examine it; resetting it
    // is their task.
    NInit(c.length, c.width, 1, 2);
    for (int k : c.kinds) {
        std::vector<NPoint> ring;
        for (const laymortest::Pt& p : laymortest::GarmentOutline(k, 1.0))
            ring.push_back({p.x, p.y});
        // Taken only once the ring is complete, since a later push_back could move its storage.
        NPoint* contours[1] = {ring.data()};
        int counts[1] = {static_cast<int>(ring.size())};
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not
        // compile in a function that returns a vector.
        EXPECT_GE(NAddComp(100 + k, contours, counts, 1, c.quantity, -1, 1, c.rotations, c.flips, 0, 0, 0, 0),
                  0);
    }
    NSetTime(kNestByRectIrregular, 0.0);
    EXPECT_EQ(NDoNest(), 1) << c.name;
    std::vector<int> laid(c.kinds.size(), 0);
    const NWorld& w = *LaymorWorld();
    // Component ids are 100 + kind, and the counts follow the order of the kinds: with kinds {0,
    // 2, 4, 5}, id 104 adds to laid[2]. A kind listed twice would be counted twice, so the kinds
    // in a case must differ.
    for (int i = 0; i < w.GetNofInsts(); ++i)
        for (size_t k = 0; k < c.kinds.size(); ++k)
            if (w.GetInst(i)->GetComponent()->itsID == 100 + c.kinds[k])
                ++laid[k];
    return laid;
}

// Unlike the block check, this one takes the real placed outlines and the world's own bounds, and
// also checks that each piece lies in an orientation its component allows.
void ExpectSoundWorld(const NWorld& w, const std::string& what)
{
    Geos geos;
    const NPolygon marker(w.GetBoundsInst()->GetPlacedBox());
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        const NInst& a = *w.GetInst(i);
        EXPECT_TRUE(geos.Within(a.GetPlacedOutline(), marker, 1e-6))
            << what << ": " << i << " leaves the marker";
        EXPECT_TRUE(a.GetComponent()->IsOrientAllowed(a.GetOrient()))
            << what << ": " << i << " lies in orientation " << a.GetOrient();
        // Lattice pieces are learnt touching: edge on edge is not an overlap.
        for (int j = i + 1; j < w.GetNofInsts(); ++j)
            EXPECT_LT(geos.OverlapArea(a.GetPlacedOutline(), w.GetInst(j)->GetPlacedOutline()), 1e-6)
                << what << ": " << i << " and " << j << " overlap";
    }
}

}  // namespace

TEST(RectangleStrategy, MixedIrregularPiecesGoInAsLatticeBlocks)
{
    const MixedCase cases[] = {
        {"one pocket", 2000, 150, {4}, 6, 2, 0, true},
        {"five garments", 2000, 150, {0, 1, 2, 3, 4}, 6, 2, 0, true},
        {"garments and a rectangle", 2000, 150, {0, 2, 4, 5}, 8, 2, 0, true},
        {"no turning at all", 2000, 150, {0, 1, 2, 3, 4}, 4, 1, 0, true},
        {"quarter turns allowed", 2000, 150, {0, 1, 2, 3, 4, 5}, 6, 4, 0, true},
        {"flips allowed", 2000, 150, {0, 1, 3, 4}, 5, 2, 1, true},
        {"more pieces than the marker holds", 200, 150, {0, 1, 2, 4}, 20, 2, 0, false},
        {"a narrow marker", 3000, 65, {0, 1, 2, 3}, 4, 4, 0, false},
    };
    for (const MixedCase& c : cases) {
        // Clears the count first, so that faults found at the end of the round belong to this case
        // alone.
        ResetEngineFaults();
        const std::vector<int> laid = NestMixed(c);
        const NWorld& w = *LaymorWorld();
        ExpectSoundWorld(w, c.name);
        int total = 0;
        for (size_t k = 0; k < laid.size(); ++k) {
            EXPECT_LE(laid[k], c.quantity) << c.name << ": kind " << c.kinds[k];
            // A marker that is too small or too narrow may leave pieces out; there only the upper
            // limit on each kind applies.
            if (c.all) {
                EXPECT_EQ(laid[k], c.quantity) << c.name << ": kind " << c.kinds[k];
            }
            total += laid[k];
        }
        // An instance whose id matches none of the kinds is missing from the sum, so this also
        // catches stray pieces.
        EXPECT_EQ(total, w.GetNofInsts()) << c.name;
        EXPECT_GT(total, 0) << c.name;
        EXPECT_EQ(EngineFaultCount(), 0) << c.name;
        ResetLaymorAlgoState();
    }
}

TEST(RectangleStrategy, OneIrregularPieceMakesEveryComponentALatticeItem)
{
    // Rectangles alone go in as rectangle components; one irregular piece among them
    // turns every component into a lattice item of the first orientation.
    const MixedCase rectangles{"rectangles", 2000, 150, {5}, 6, 2, 0, true};
    // Differs from the first case only by the added kind 4, so a change in how the rectangle is
    // treated comes from that piece.
    const MixedCase mixed{"rectangles and a pocket", 2000, 150, {5, 4}, 6, 2, 0, true};
    // Walks over pointers so that the checks below can tell the cases apart by address.
    for (const MixedCase* c : {&rectangles, &mixed}) {
        const std::vector<int> laid = NestMixed(*c);
        for (int n : laid)
            EXPECT_EQ(n, c->quantity) << c->name;
        ExpectSoundWorld(*LaymorWorld(), c->name);

        NWorld& w = *LaymorWorld();
        // The run has laid every piece. Taking the instances out leaves the components, and the
        // items are then expected with their full quantity again.
        w.RemoveAllInsts();
        const NRectangleList items = RectIrrItems(w, NMatchSet(w));
        ASSERT_EQ(items.Count(), static_cast<int>(c->kinds.size())) << c->name;
        for (const NRectangle& r : items.items) {
            EXPECT_EQ(r.kind, c == &mixed ? 9 : 3) << c->name << " " << r.compId;
            EXPECT_EQ(r.pattern != nullptr, c == &mixed) << c->name << " " << r.compId;
            EXPECT_EQ(r.quantity, c->quantity) << c->name << " " << r.compId;
            // Tests the rectangle case only; for the mixed case nothing is asserted about quarter
            // turns.
            EXPECT_FALSE(r.quarterTurns && c == &rectangles) << "rotations 2 allow half turns only";
        }
        ResetLaymorAlgoState();
    }
}
