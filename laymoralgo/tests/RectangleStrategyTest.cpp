#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestUtil.h"
#include "GarmentFixtures.h"
#include "GeosOracle.h"
#include "laymoralgo/core/NInst.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/core/NMatchPoly.h"
#include "laymoralgo/strategy/NRectangleStrategy.h"

using laymortest::Geos;

namespace {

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
    const double e = 1e-7;
    return NShape(NPolygon(NBox(b.minx + e, b.miny + e, b.maxx - e, b.maxy - e)));
}

void ExpectBlocksSound(const NRectangleList& placed, double W, double H, const std::string& what)
{
    Geos geos;
    const NPolygon marker(NBox(0, 0, W, H));
    for (int i = 0; i < placed.Count(); ++i) {
        const NRectangle& a = placed.items[i];
        const NBox ba(a.x0, a.y0, a.x0 + a.w, a.y0 + a.h);
        EXPECT_TRUE(geos.Within(Shrunk(ba), marker, 0)) << what << ": block " << i << " leaves the marker";
        for (int j = i + 1; j < placed.Count(); ++j) {
            const NRectangle& b = placed.items[j];
            EXPECT_FALSE(geos.InteriorsMeet(Shrunk(ba), Shrunk(NBox(b.x0, b.y0, b.x0 + b.w, b.y0 + b.h))))
                << what << ": blocks " << i << " and " << j << " overlap";
        }
    }
}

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
        for (const NRectangle& b : lay.placed.items)
            holdsBlock = holdsBlock || b.Inside(f);
        if (f.skip == 1 && holdsBlock)
            continue;
        area += f.w * f.h;
        NRectangle copy = f;
        if (f.w > 1e-9 && f.h > 1e-9)
            all.Add(copy);
    }
    ExpectBlocksSound(all, W, H, "blocks and free rectangles");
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
    comps.ResetOrder();
    NRectangle a = FreeRect(0, 0, 20, 20, 5);
    const NFillResult out = FillRect(a, comps);
    ASSERT_FALSE(out.IsEmpty());
    ASSERT_GE(out.lists[0].Count(), 1);
    EXPECT_EQ(out.lists[0].items[0].nx * out.lists[0].items[0].ny, 4);
    EXPECT_EQ(a.skip, 1);
    EXPECT_EQ(comps.items[0].quantity, 2);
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
    const NFillResult step = FillStep(comps, free);
    ASSERT_FALSE(step.IsEmpty());
    ASSERT_EQ(step.lists[0].Count(), 1);
    const NRectangle& b = step.lists[0].items[0];
    EXPECT_EQ(b.nx * b.ny, 5);
    EXPECT_EQ(b.x0, 0);
    EXPECT_EQ(b.y0, 0);
    ASSERT_GE(step.lists[1].Count(), 1);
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
        ASSERT_EQ(NAddInst(1, &c, 0, 0, 0), 0);  // laid again by the strategy
        NSetTime(code.code, 0.0);
        ASSERT_EQ(NDoNest(), 1);
        const NWorld& w = *LaymorWorld();
        EXPECT_EQ(w.GetStrategy(), code.strategy);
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
        ResetLaymorAlgoState();
    }
}

TEST(RectangleStrategy, OrderingRuleStopsWhenAStepLaysNothing)
{
    NRectangleList comps;
    comps.Add(Item(1, 30, 20, 3));
    comps.Add(Item(2, 10, 10, 5));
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
        double covered;
    } cases[] = {
        {FreeRect(0, 0, 10, 10, 5), FreeRect(5, 5, 10, 10, 5), 175},    // corner to corner
        {FreeRect(5, 5, 10, 10, 5), FreeRect(0, 0, 10, 10, 5), 175},    // the other way round
        {FreeRect(0, 0, 10, 10, 5), FreeRect(20, 0, 5, 5, 5), -1},      // apart
        {FreeRect(0, 0, 10, 10, 5), FreeRect(2, 2, 3, 3, 5), -1},       // one inside the other
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NRectangle::CoveredArea(c.a, c.b), c.covered) << c.a.x0 << " " << c.b.x0;

    EXPECT_TRUE(FreeRect(0, 0, 0, 5, 5).IsZeroSize());
    EXPECT_FALSE(FreeRect(0, 0, 1, 5, 5).IsZeroSize());
    EXPECT_EQ(Item(1, 2, 3, 4).WithQuantity(9).quantity, 9);

    NRectangleList a, b;
    a.Add(Item(1, 1, 1, 1));
    b.Add(Item(2, 1, 1, 1));
    const NRectangleList ab = a.Concat(b).CopyPlus(Item(3, 1, 1, 1));
    ASSERT_EQ(ab.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ab.InOrder(i).compId, i + 1);
    EXPECT_EQ(a.Count(), 1) << "the sources stay as they were";

    const NMatchPoly p = NMatchPoly::Rectangle(NVec2(5, 6), NVec2(20, 10), 7);
    EXPECT_TRUE(p.IsRectangle());
    EXPECT_EQ(p.Id(), 7);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(p.Vertex(i).angle, 90, 1e-9) << i;
}

TEST(RectangleStrategy, IrregularPiecesGoInAsLatticeBlocksOrNotAtAll)
{
    // Pockets pave soundly; a marker whose lattice blocks would overlap is handed
    // nothing rather than an overlapping layout.
    const struct {
        std::vector<int> kinds;
        bool laid;
    } cases[] = {{{4}, true}, {{0, 1, 2, 3, 4}, false}};
    for (const auto& c : cases) {
        NInit(2000, 150, 1, 2);
        for (int k : c.kinds) {
            std::vector<NPoint> ring;
            for (const laymortest::Pt& p : laymortest::GarmentOutline(k, 1.0))
                ring.push_back({p.x, p.y});
            NPoint* contours[1] = {ring.data()};
            int counts[1] = {static_cast<int>(ring.size())};
            ASSERT_GE(NAddComp(100 + k, contours, counts, 1, 6, -1, 1, 2, 0, 0, 0, 0, 0), 0);
        }
        NSetTime(740700, 0.0);
        ASSERT_EQ(NDoNest(), 1);
        const NWorld& w = *LaymorWorld();
        EXPECT_EQ(w.GetNofInsts() > 0, c.laid) << c.kinds.size();
        Geos geos;
        const NPolygon marker(NBox(0, 0, 2000, 150));
        for (int i = 0; i < w.GetNofInsts(); ++i) {
            const NShape& a = w.GetInst(i)->GetPlacedOutline();
            EXPECT_TRUE(geos.Within(a, marker, 1e-6)) << i;
            for (int j = i + 1; j < w.GetNofInsts(); ++j)
                EXPECT_FALSE(geos.InteriorsMeet(a, w.GetInst(j)->GetPlacedOutline())) << i << " " << j;
        }
        ResetLaymorAlgoState();
    }
}
