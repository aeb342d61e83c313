// Lattice patterns measured from trial arrangements, and paving with them.

#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/strategy/NIrregular.h"

#include "EngineTestUtil.h"
#include "GarmentFixtures.h"
#include "GeosOracle.h"

#include <gtest/gtest.h>

#include <memory>

using namespace laymortest;

namespace {

// A 3 x 3 grid pattern of component id 5 with the motif's offsets and orientation 0.
NPattern GridPattern(double x1, double x2, double y1, double y2)
{
    // Only the left offsets of the second and third columns and the bottom offsets of the second
    // and third rows are passed in; the first copy keeps what a new NPattern holds, and the paving
    // tests expect it at offset 0.
    NPattern p;
    p.rows = p.cols = 3;
    p.direction = 4;
    p.compId = 5;
    p.comp = std::make_unique<NComp>(Rect(0, 0, 8, 10));
    p.comp->direction = 1;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            p.SetAt(NPattern::kOrient, i, k, 0);
    // The third offset is also the period: with 10 and 18 the copies stand at 0, 10, 18, then 18 +
    // 10 = 28. The 8 wide piece thus leaves a gap of 2 after the first copy and none after the
    // second.
    p.SetAt(NPattern::kLeft, 0, 1, x1);
    p.SetAt(NPattern::kLeft, 0, 2, x2);
    p.SetAt(NPattern::kBottom, 1, 0, y1);
    p.SetAt(NPattern::kBottom, 2, 0, y2);
    return p;
}

NShape Garment(int kind)
{
    std::vector<NPos> ring;
    for (const Pt& p : GarmentOutline(kind, 1.0))
        ring.emplace_back(p.x, p.y);
    // Normalise leaves the outer ring clockwise whichever way the points came in.
    NShape s(NPolygon(ring.data(), static_cast<int>(ring.size())));
    s.Normalise();
    return s;
}

// The pattern a trial world learns from a garment of component id 5 allowing half turns,
// measured in both directions.
NPattern LearntPattern(int kind)
{
    // The component sits on the stack, so unlike AddComp this does not mark it as owned. It is
    // declared before the world and therefore outlives it. The returned pattern is used after both
    // are gone, so it must carry its own component; callers change p.comp afterwards.
    NComp trialComp(Garment(kind));
    trialComp.rotations = 2;
    trialComp.itsID = 5;
    NWorld trial;
    trial.MakeTrialPattern(&trialComp);
    NPattern p;
    // The order matters: Measure fills the tables from the trial world, and MeasureBoth, which is
    // given no world, works on what is already in the pattern.
    p.Measure(trial);
    p.MeasureBoth();
    return p;
}

// Adds a component of `shape` owned by the world.
void AddComp(TestWorld& t, const NShape& shape, int id, int quantity, int rotations)
{
    // Allocated here and never deleted here: owned = 1 leaves the release to the world, so callers
    // must not keep the pointer for deletion.
    auto* c = new NComp(shape);
    c->owned = 1;
    c->itsID = id;
    c->quantity = quantity;
    c->rotations = rotations;
    t.w.AddComp(c);
}

}  // namespace

TEST(Pattern, CountsAndReachesAlongOneDirection)
{
    // With period 10, an odd count n reaches (n - 1) / 2 periods plus xReach1, and an even one n /
    // 2 periods plus xReach2: 8, 10 + 4, 10 + 8, 20 + 4. CountAlong is the inverse, the largest n
    // whose reach fits, so 17 gives 2 and exactly 18 gives 3.
    NPattern p;
    p.direction = 3;
    p.xPeriod = 10;
    p.xReach2 = 4;
    p.xReach1 = 8;
    const struct {
        double length;
        int count;
    } counts[] = {{7, 0}, {9, 1}, {17, 2}, {18, 3}, {24, 4}, {28, 5}};
    for (const auto& c : counts)
        EXPECT_EQ(p.CountAlong(c.length), c.count) << c.length;
    const double reaches[] = {0, 8, 14, 18, 24};
    for (int n = 0; n < 5; ++n)
        EXPECT_DOUBLE_EQ(p.ReachOf(n), reaches[n]) << n;
    // Direction 4 has no single row to count along, so the count answers -1 and the reach 0.
    // Callers must test for -1 before they use it as a count.
    p.direction = 4;
    EXPECT_EQ(p.CountAlong(100), -1);
    EXPECT_EQ(p.ReachOf(3), 0);
    p.ChooseDirection(1);
    p.SwapDirection();
    EXPECT_EQ(p.direction, 3);
}

TEST(Pattern, CopyOutlivesItsSource)
{
    // The component hangs on a unique_ptr, so a copied pattern needs a component of its own.
    // Reading the copy after the source is deleted shows that it has one: area 8 x 10 = 80.
    auto* src = new NPattern(GridPattern(10, 18, 0, 25));
    NPattern copy(*src);
    NPattern::DeleteAndClear(&src);
    EXPECT_EQ(src, nullptr);
    EXPECT_EQ(copy.At(NPattern::kLeft, 0, 2), 18);
    ASSERT_NE(copy.GetComp(), nullptr);
    EXPECT_NEAR(copy.GetComp()->GetArea(), 80, 1e-9);
}

TEST(Paving, RectanglePlacesTheMotif)
{
    // The world is 460 wide. A rectangle whose right edge passes it by 0.0005 still counts as
    // inside and one that passes by 0.002 is refused whole, so the tolerance lies between the two.
    const struct {
        const char* name;
        double x0, w;
        int rows;
        int expect;
    } cases[] = {
        {"four along x", 100, 40, 3, 4},
        {"grid not 3 x 3", 100, 40, 2, 0},
        {"0.0005 beyond the bounds", 460.0005 - 40, 40, 3, 4},
        {"0.002 beyond the bounds", 460.002 - 40, 40, 3, 0},
        {"counts beyond the marker: the copies inside only", 420, 40, 3, 4},
    };
    for (const auto& c : cases) {
        TestWorld t(460, 50);
        t.Comp(8, 10, 100, 5);
        NPattern p = GridPattern(10, 18, 0, 25);
        p.rows = c.rows;
        NRectangle r;
        r.kind = 9;
        r.x0 = c.x0;
        r.y0 = 0;
        r.w = c.w;
        r.h = 10;
        // For x0 = 420, eight copies are asked for. The fourth spans 448 to 456; the fifth would
        // start at 420 + 36 = 456 and end at 464, beyond 460, so four remain.
        r.nx = c.x0 == 420 ? 8 : 4;
        r.ny = 1;
        r.pattern = &p;
        t.w.AddPave(r);
        // An ASSERT, because the loop below asks for c.expect instances and a short count must
        // stop the test first.
        ASSERT_EQ(t.w.GetNofInsts(), c.expect) << c.name;
        const double dx[] = {0, 10, 18, 28};
        for (int i = 0; i < c.expect; ++i) {
            EXPECT_NEAR(t.w.GetInst(i)->GetPlacedBox().minx, c.x0 + dx[i], 1e-9) << c.name << " " << i;
            EXPECT_NEAR(t.w.GetInst(i)->GetPlacedBox().miny, 0, 1e-9) << c.name << " " << i;
        }
    }
}

TEST(Paving, RepeatCodeAlternatesOrientations)
{
    TestWorld t(400, 100);
    t.Comp(8, 10, 100, 5);
    NPattern p = GridPattern(10, 20, 12, 24);
    p.SetAt(NPattern::kOrient, 0, 0, 0);
    p.SetAt(NPattern::kOrient, 0, 1, 2);
    // With repeat 3 the last two orientations are the first two, 0 and 2, mirrored. The table
    // entries (1, 0) and (1, 1), left at 0 by GridPattern, play no part.
    p.repeat = 3;
    NRectangle r;
    r.kind = 9;
    r.w = 40;
    r.h = 40;
    r.nx = 2;
    r.ny = 2;
    r.pattern = &p;
    t.w.AddPave(r);
    ASSERT_EQ(t.w.GetNofInsts(), 4);
    // Copies in the order (0, 0), (0, 1), (1, 0), (1, 1): entries 0, 2, 1, 3 of the table
    // o00, o00 mirrored 1, o01, o01 mirrored 1.
    const int expect[] = {0, 2, MirroredOrient(0, 1), MirroredOrient(2, 1)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.w.GetInst(i)->GetOrient(), expect[i]) << i;
}

TEST(Paving, LearntPatternPavesWithoutOverlaps)
{
    Geos geos;
    for (int kind : {0, 1, 4}) {
        NPattern p = LearntPattern(kind);
        ASSERT_TRUE(p.IsMeasured()) << kind;
        EXPECT_EQ(p.compId, 5);
        EXPECT_GT(p.xPeriod, 0) << kind;
        EXPECT_GT(p.yPeriod, 0) << kind;

        TestWorld t(300, 150);
        // The id must be the pattern's compId, 5, because the pattern names the component to place
        // by id.
        AddComp(t, Garment(kind), 5, 500, 2);
        t.w.MakePave(p);
        EXPECT_GT(t.w.GetNofInsts(), 4) << kind;
        const NPolygon area(NBox(0, 0, 300, 150));
        for (int i = 0; i < t.w.GetNofInsts(); ++i) {
            const NShape& a = t.w.GetInst(i)->GetPlacedOutline();
            EXPECT_TRUE(geos.Within(a, area, 0.01)) << kind << " " << i;
            for (int j = i + 1; j < t.w.GetNofInsts(); ++j)
                EXPECT_FALSE(geos.InteriorsMeet(a, t.w.GetInst(j)->GetPlacedOutline()))
                    << kind << " " << i << " " << j;
        }
    }
}

TEST(Paving, LatticeItemsForEveryComponent)
{
    TestWorld t(300, 150);
    for (int kind : {0, 4}) {
        AddComp(t, Garment(kind), 20 + kind, 7, 2);
    }
    // One item per component, in the order they were added: kinds 0 and 4 got ids 20 and 24, which
    // is 20 + 4 * i below.
    NRectangleList items;
    BuildLatticeItems(items, t.w);
    ASSERT_EQ(items.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const NRectangle& r = items.items[static_cast<size_t>(i)];
        EXPECT_EQ(r.kind, 8);
        EXPECT_EQ(r.compId, 20 + 4 * i);
        EXPECT_EQ(r.quantity, 7);
        ASSERT_NE(r.pattern, nullptr);
        EXPECT_TRUE(r.pattern->IsMeasured());
        EXPECT_GT(r.pattern->xPeriod, 0);
    }
    // A record holds its pattern as a plain pointer, so the list has to keep the lattice alive.
    // Emptying the source before reading the copy would expose a pointer that died with it.
    const NRectangleList copy = items;
    items = NRectangleList();
    EXPECT_TRUE(copy.items[0].pattern->IsMeasured()) << "a copied list keeps its lattices";
}

TEST(Paving, TurnedBlockIsTheLearntMotifTurned)
{
    // A turned block lays the learnt arrangement turned a quarter as a whole: pieces that
    // interlock head to toe keep interlocking, and the block's counted size holds them.
    Geos geos;
    for (int kind : {0, 1, 2, 3, 4}) {
        NPattern p = LearntPattern(kind);
        ASSERT_TRUE(p.IsMeasured()) << kind;
        // LearntPattern allows half turns only. PavedOrientsAllowed goes by the pattern's own
        // component, so this one is raised to 4 as well as the world's.
        p.comp->rotations = 4;

        TestWorld t(600, 600);
        AddComp(t, Garment(kind), 5, 500, 4);
        NRectangle r;
        r.kind = 10;
        r.pattern = &p;
        r.nx = 3;
        r.ny = 4;
        r.x0 = 10;
        r.y0 = 5;
        // The size comes from the record itself, so kind and pattern are set first. The Within
        // check below then tests that this size really holds all 3 x 4 = 12 pieces.
        const NVec2 size = r.SizeOfCounts(3, 4);
        r.w = size.x;
        r.h = size.y;
        ASSERT_TRUE(r.PavedOrientsAllowed()) << kind;
        t.w.AddPave(r);
        ASSERT_EQ(t.w.GetNofInsts(), 12) << kind;
        const NPolygon block(NBox(r.x0, r.y0, r.x0 + r.w, r.y0 + r.h));
        for (int i = 0; i < 12; ++i) {
            const NInst& a = *t.w.GetInst(i);
            EXPECT_EQ(a.GetOrient() % 2, 1) << kind << " " << i << ": turned a quarter";
            EXPECT_TRUE(geos.Within(a.GetPlacedOutline(), block, 0.01)) << kind << " " << i;
            for (int j = i + 1; j < 12; ++j)
                EXPECT_LT(geos.OverlapArea(a.GetPlacedOutline(), t.w.GetInst(j)->GetPlacedOutline()), 1e-6)
                    << kind << " " << i << " " << j;
        }
        // The record points at p rather than holding a copy, so lowering the rotations here
        // changes the answer of r without touching r.
        p.comp->rotations = 2;
        EXPECT_FALSE(r.PavedOrientsAllowed()) << kind << ": half turns only";
    }
}

TEST(Paving, TurnedHeadToToeMotifKeepsInterlocking)
{
    // Trapezoids laid head to toe, each slanted side on the next: turned a quarter, the
    // copies must follow in the turned order or the slants cross.
    const std::vector<NPos> ring = {{0, 0}, {0, 10}, {6, 10}, {10, 0}};
    NShape trapezoid(NPolygon(ring.data(), static_cast<int>(ring.size())));
    trapezoid.Normalise();
    NPattern p = GridPattern(6, 16, 10, 20);
    p.comp = std::make_unique<NComp>(trapezoid);
    p.comp->direction = 1;
    p.comp->rotations = 4;
    const double lefts[3] = {0, 6, 16}, bottoms[3] = {0, 10, 20};
    for (int k = 0; k < 3; ++k) {
        p.SetAt(NPattern::kOrient, 0, k, 0);
        // For orientations the first index is the step along x, whereas for kLeft it is the
        // second. Swapping them here would put two unturned pieces 6 apart, and they would
        // overlap.
        p.SetAt(NPattern::kOrient, 1, k, 2);
        // No trial world is measured here, so the right and top entries have to be filled by hand
        // before MeasureBoth: each is the offset plus the piece's extent of 10.
        p.SetAt(NPattern::kRight, 0, k, lefts[k] + 10);
        p.SetAt(NPattern::kTop, k, 0, bottoms[k] + 10);
    }
    p.MeasureBoth();
    Geos geos;
    for (int kind : {9, 10}) {
        TestWorld t(200, 200);
        AddComp(t, trapezoid, 5, 100, 4);
        NRectangle r;
        r.kind = kind;
        r.pattern = &p;
        r.nx = 4;
        r.ny = 2;
        // For kind 9 the four copies start at 0, 6, 16 and 22, so the block is 22 + 10 = 32 wide
        // and 20 high. Kind 10 lays the same motif turned a quarter.
        const NVec2 size = r.SizeOfCounts(4, 2);
        r.w = size.x;
        r.h = size.y;
        t.w.AddPave(r);
        ASSERT_EQ(t.w.GetNofInsts(), 8) << kind;
        const NPolygon block(NBox(0, 0, r.w, r.h));
        for (int i = 0; i < 8; ++i) {
            const NShape& a = t.w.GetInst(i)->GetPlacedOutline();
            EXPECT_TRUE(geos.Within(a, block, 0.001)) << kind << " " << i;
            for (int j = i + 1; j < 8; ++j)
                EXPECT_LT(geos.OverlapArea(a, t.w.GetInst(j)->GetPlacedOutline()), 1e-6)
                    << kind << " " << i << " " << j;
        }
    }
}
