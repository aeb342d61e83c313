// Strategy 1: the matching set and its loop, and the entry on a small world.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/strategy/NMatchSet.h"

#include "EngineTestUtil.h"
#include "GeosOracle.h"

#include <gtest/gtest.h>

using namespace laymortest;

namespace {

// Runs the matching strategy from its container up to its entry function. RegionPoly makes the
// free region, a counter-clockwise rectangle starting at its lower left corner. A set built from a
// world's components is matched against that region and gives back a set of placed pieces, whose
// positions are then checked with GEOS for staying inside and apart. The last test goes through
// the entry instead and looks at the instances left in the world.
NMatchPoly RegionPoly(double w, double h)
{
    NMatchPoly r(4, 1, 17, NVec2(0, 0));
    r.Vertex(0).point = NVec2(0, 0);
    r.Vertex(1).point = NVec2(w, 0);
    r.Vertex(2).point = NVec2(w, h);
    r.Vertex(3).point = NVec2(0, h);
    r.SetStart(0);
    r.ComputeAngles();
    return r;
}

}  // namespace

TEST(MatchSet, StoreFindAndTotals)
{
    NMatchSet s(3);
    EXPECT_EQ(s.Count(), 3);
    // The first argument is where the search begins. A start outside 0..Count() - 1 gives -2, an
    // id that is not found gives -1.
    EXPECT_EQ(s.FindId(0, 2), 2);
    EXPECT_EQ(s.FindId(3, 2), -2);
    EXPECT_EQ(s.FindId(-1, 2), -2);
    EXPECT_EQ(s.FindId(0, 9), -1);
    NMatchPoly p(4, 5, 9, NVec2(0, 0));
    // Storing past the end grows the set to index + 1, here 6. The skipped slots 3 and 4 add
    // nothing to the total below.
    s.Store(p, 5);
    EXPECT_EQ(s.Count(), 6);
    EXPECT_EQ(s.FindId(0, 9), 5);
    EXPECT_EQ(s.UpdateTotal(), 3 + 5);
}

TEST(MatchSet, FillsTheMarkerCornerByCorner)
{
    const struct {
        const char* name;
        double length, width;  // the marker
        double w, h;           // the piece
        int quantity;
        int placed;
    } cases[] = {
        // The second 5 x 3 is refused at (0, 3), where it would reach above the marker;
        // the search moves on and lays it at (5, 0).
        {"10 x 5 marker, two 5 x 3", 10, 5, 5, 3, 2, 2},
        {"10 x 6 marker, four 5 x 3", 10, 6, 5, 3, 4, 4},
        {"quantity caps the placements", 10, 5, 2, 2, 3, 3},
        {"nothing fits", 4, 4, 5, 3, 2, 0},
    };
    for (const auto& c : cases) {
        TestWorld t(c.length, c.width);
        NComp* comp = t.Comp(c.w, c.h, c.quantity, 4);
        // The set is built from the world, so the component has to be added first.
        NMatchSet pieces(t.w);
        const NBox box = t.w.GetBoundsInst()->GetPlacedBox();
        const NMatchSet placed = pieces.Match(RegionPoly(box.Width(), box.Height()));
        // A wrong count must stop here, since the lines below index into the placed set.
        ASSERT_EQ(placed.Count(), c.placed) << c.name;
        if (c.placed > 0) {
            EXPECT_EQ(placed.Get(0).Position().x, 0) << c.name;
            EXPECT_EQ(placed.Get(0).Position().y, 0) << c.name;
        }
        Geos geos;
        for (int i = 0; i < placed.Count(); ++i) {
            EXPECT_EQ(placed.Get(i).Id(), 4);
            const NVec2 a = placed.Get(i).Position();
            // A position is the piece's lower left corner, because the piece itself has its corner
            // at the origin and is laid unturned.
            const NShape si = Rect(a.x, a.y, a.x + c.w, a.y + c.h);
            EXPECT_TRUE(geos.Within(si, NPolygon(box), 1e-6)) << c.name << " " << i;
            for (int j = i + 1; j < placed.Count(); ++j) {
                const NVec2 b = placed.Get(j).Position();
                // Only shared interior counts, so pieces laid edge on edge pass: four 5 x 3 fill
                // the 10 x 6 marker exactly.
                EXPECT_FALSE(geos.InteriorsMeet(si, Rect(b.x, b.y, b.x + c.w, b.y + c.h))) << c.name;
            }
        }
        (void)comp;
    }
}

TEST(MatchSet, EntryLeavesTheMatchedPiecesInTheWorld)
{
    TestWorld t(10, 5);
    NComp* comp = t.Comp(5, 3, 2, 4);
    NLaymorRun run(&t.w);
    // A clock that stands still keeps the run independent of real time. It is taken out again
    // before the ASSERT below, which would leave the test early.
    SetEngineClock([] { return 0LL; });
    double score = 0;
    laymorDmatchInterface(0, &t.w, &run, &score);
    SetEngineClock(nullptr);
    EXPECT_LT(score, 0) << "the ordinary run's score";
    // Two matched, but one component to place gives each component one instance at most.
    ASSERT_EQ(t.w.GetNofInsts(), 1);
    EXPECT_EQ(t.w.GetInst(0)->GetComponent(), comp);
    EXPECT_NEAR(t.w.GetInst(0)->GetPlacedBox().minx, 0, 1e-9);
    EXPECT_NEAR(t.w.GetInst(0)->GetPlacedBox().miny, 0, 1e-9);
}
