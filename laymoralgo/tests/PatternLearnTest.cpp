// Pattern learning on trial worlds: columns of slid copies, the orientation search and
// the 3 x 3 arrangement, judged with GEOS.

#include "laymoralgo/core/NWorld.h"

#include "EngineTestUtil.h"
#include "GarmentFixtures.h"
#include "GeosOracle.h"

#include <gtest/gtest.h>

#include <memory>

using namespace laymortest;

namespace {

// Builds a component outside any world, owned by the test. The quantity of 9 is enough for a full
// 3 x 3 arrangement.
std::unique_ptr<NComp> RectComp(double w, double h, int rotations, int flips)
{
    auto c = std::make_unique<NComp>(Rect(0, 0, w, h));
    c->rotations = rotations;
    c->flipAllowance = flips;
    c->quantity = 9;
    return c;
}

// The garment counterpart of RectComp, with the shape normalised before the component is made from
// it. The flip allowance is left at its default.
std::unique_ptr<NComp> GarmentComp(int kind, int rotations)
{
    std::vector<NPos> ring;
    for (const Pt& p : GarmentOutline(kind, 1.0))
        ring.emplace_back(p.x, p.y);
    NShape s(NPolygon(ring.data(), static_cast<int>(ring.size())));
    s.Normalise();
    auto c = std::make_unique<NComp>(s);
    c->rotations = rotations;
    c->quantity = 9;
    return c;
}

// Checks every instance against the world's bounds with a tolerance of 0.01, and every pair once
// for overlap, since j starts after i.
void ExpectApartAndInside(const NWorld& w, const char* name)
{
    Geos geos;
    const NPolygon area(w.GetBoundsInst()->GetPlacedBox());
    for (int i = 0; i < w.GetNofInsts(); ++i) {
        EXPECT_TRUE(geos.Within(w.GetInst(i)->GetPlacedOutline(), area, 0.01)) << name << " " << i;
        for (int j = i + 1; j < w.GetNofInsts(); ++j)
            EXPECT_FALSE(
                geos.InteriorsMeet(w.GetInst(i)->GetPlacedOutline(), w.GetInst(j)->GetPlacedOutline()))
                << name << " " << i << " " << j;
    }
}

}  // namespace

TEST(PatternLearn, ColumnStacksCopiesOfTheBaseHeight)
{
    // A 10 x 4 rectangle, every orientation allowed: the quarter turns (height 10) are
    // skipped, each copy comes to rest on the one below (or the bounds), 0.01 apart.
    auto comp = RectComp(10, 4, 4, 1);
    comp->direction = 1;
    const int offsets[3] = {0, 0, 0};
    NWorld w;
    // The step and grid size are set by hand because LearnStackOrients is called directly here;
    // LearnPattern is expected to arrive at its own values.
    w.patStep = 3;
    w.patRows = 3;
    w.patCols = 1;
    w.LearnStackOrients(comp.get(), offsets);
    ASSERT_EQ(w.GetNofInsts(), 3);
    for (int r = 0; r < 3; ++r) {
        const NInst* i = w.GetInst(r);
        EXPECT_NEAR(i->GetPlacedBox().Height(), 4, 1e-9) << r;
        // Each row adds the height of 4 and a gap of 0.01, so the bottoms lie at 0.01, 4.02 and
        // 8.03.
        EXPECT_NEAR(i->GetPlacedBox().miny, 0.01 + r * 4.01, 1e-6) << r;
        EXPECT_EQ(i->gridTag.y, r);
    }
    ExpectApartAndInside(w, "column");
}

TEST(PatternLearn, FirstOrientationWhenNotSearchingAll)
{
    // Offsets start the search at index 1 (code 6) and 2 (code 4): with all-orientations
    // off the first allowed code from there is taken.
    const struct {
        int offset;
        int flips;
        // The cases show the codes in the order 0, 6, 4, 2. With flips allowed, offset 1 takes 6.
        // Without them, the search from offset 1 passes over 6 and 4 and ends at 2.
        int expect;
    } cases[] = {{0, 1, 0}, {1, 1, 6}, {2, 1, 4}, {1, 0, 2}, {3, 1, 2}};
    for (const auto& c : cases) {
        auto comp = RectComp(10, 4, 4, c.flips);
        comp->direction = 1;
        NWorld w;
        w.patStep = 3;
        w.patRows = 1;
        w.patCols = 1;
        const int offsets[1] = {c.offset};
        w.LearnStackOrients(comp.get(), offsets);
        ASSERT_EQ(w.GetNofInsts(), 1) << c.offset;
        EXPECT_EQ(w.GetInst(0)->GetOrient(), c.expect) << "offset " << c.offset << " flips " << c.flips;
    }
}

TEST(PatternLearn, EqualDirectionsKeepTheFirst)
{
    // A square gives both directions the same result, so the tie must leave direction at 1. The
    // world must end with the two pieces of one trial, not the four of both.
    auto comp = RectComp(6, 6, 4, 0);
    NWorld w;
    w.patStep = 3;
    w.patRows = 2;
    w.patCols = 1;
    w.TryBothDirections(comp.get());
    EXPECT_EQ(comp->direction, 1);
    EXPECT_EQ(w.GetNofInsts(), 2);
}

TEST(PatternLearn, LearnsAThreeByThreeArrangement)
{
    for (int kind : {0, 1, 3, 4}) {
        // The component and the world are new for each kind, so nothing learned from one outline
        // carries over to the next.
        auto comp = GarmentComp(kind, 2);
        NWorld w;
        w.LearnPattern(comp.get());
        EXPECT_EQ(w.patRows, 3);
        EXPECT_EQ(w.patCols, 3);
        EXPECT_EQ(w.patStep, 4);
        ASSERT_EQ(w.GetNofInsts(), 9) << kind;
        // Tags are given as column, then row. A negative index means that no instance has the tag,
        // so nine hits among nine instances show that each cell is filled exactly once.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                EXPECT_GE(w.FindInstByTag(NPos(c, r)), 0) << kind << " " << c << "," << r;
        ExpectApartAndInside(w, "pattern");
        // Columns lie left to right.
        EXPECT_LT(w.GetInst(w.FindInstByTag(NPos(0, 0)))->GetPlacedBox().minx,
                  w.GetInst(w.FindInstByTag(NPos(2, 0)))->GetPlacedBox().minx)
            << kind;
    }
}

TEST(PatternLearn, GridPatternColumnByColumn)
{
    auto comp = GarmentComp(4, 2);
    NWorld w;
    w.LearnGridPattern(comp.get());
    EXPECT_EQ(w.patStep, 4);
    ASSERT_EQ(w.GetNofInsts(), 9);
    ExpectApartAndInside(w, "grid");
    const NPos m = w.GetMaxTags();
    // Column tags count from 0, so a highest value of 2 means three columns.
    EXPECT_EQ(m.x, 2);
}
