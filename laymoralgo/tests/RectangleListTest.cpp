// Rectangle records and lists of the rectangle strategies: sorts of the order, appends
// past the old fixed size, turned and translated records, fill results.

#include "laymoralgo/core/NPattern.h"
#include "laymoralgo/strategy/NMatchSet.h"

#include <gtest/gtest.h>

namespace {

NRectangle Item(int id, double w, double h, int kind = 3, int quantity = 1)
{
    NRectangle r;
    r.compId = id;
    r.kind = kind;
    r.w = w;
    r.h = h;
    r.quantity = quantity;
    return r;
}

// Reads through InOrder, so it shows the effect of a sort, which permutes the order and leaves
// items alone.
std::vector<int> Ids(const NRectangleList& l)
{
    std::vector<int> out;
    for (int i = 0; i < l.Count(); ++i)
        out.push_back(l.InOrder(i).compId);
    return out;
}

}  // namespace

TEST(RectangleList, SortsAreStableAndTouchTheOrderOnly)
{
    NRectangleList l;
    // Areas 12, 12, 20, 12, sides (2 x 6), (3 x 4), (4 x 5), (4 x 3).
    l.Add(Item(1, 2, 6));
    l.Add(Item(2, 3, 4));
    l.Add(Item(3, 4, 5));
    l.Add(Item(4, 4, 3));
    // Taken before any sort, so that each case can check that reordering leaves the sum unchanged.
    const double weighted = l.WeightedArea(2);
    // Mode 0 puts area 20 first and leaves the three areas of 12 as they were added; mode 1 is the
    // reverse by area. In the last case mode 5 gives 2, 4, 3, 1, and the stable area sort then
    // moves only 3 to the end.
    const struct {
        std::vector<int> modes;
        std::vector<int> ids;
    } cases[] = {
        {{0}, {3, 1, 2, 4}},
        {{1}, {1, 2, 4, 3}},
        {{3}, {1, 2, 4, 3}},
        {{4}, {1, 3, 2, 4}},
        // Longer side smallest first, then area: equal areas by the smaller longer side.
        {{5, 1}, {2, 4, 1, 3}},
    };
    for (const auto& c : cases) {
        // Without the reset, a stable sort would carry the order of the previous case into its
        // ties.
        l.ResetOrder();
        for (int m : c.modes)
            l.Sort(m);
        EXPECT_EQ(Ids(l), c.ids) << c.modes.back();
        EXPECT_DOUBLE_EQ(l.WeightedArea(2), weighted);
    }
}

TEST(RectangleList, AppendKeepsEveryRecord)
{
    // The old lists held 47 records and ignored an append past that; nothing is dropped.
    NRectangleList a, b;
    for (int i = 0; i < 40; ++i)
        a.Add(Item(i, 1, 1));
    for (int i = 0; i < 10; ++i)
        b.Add(Item(100 + i, 2, 2, 5));
    b.kind = 4;
    // The appended records follow the 40 already there, so id 105 lands at 40 + 5 = 45. The list
    // also takes over the kind of b.
    a.Append(b);
    EXPECT_EQ(a.Count(), 50);
    EXPECT_EQ(a.total, 50);
    EXPECT_EQ(a.kind, 4);
    EXPECT_EQ(a.InOrder(45).compId, 105);
    // Find searches from the given start and returns a position: -1 means no such id from there
    // on, -2 that the start itself lies outside the list, as 50 does in a list of 50.
    EXPECT_EQ(a.Find(105, 0), 45);
    EXPECT_EQ(a.Find(105, 46), -1);
    EXPECT_EQ(a.Find(1, 50), -2);
    EXPECT_EQ(a.Find(1, -1), -2);
}

TEST(RectangleList, RecordsTurnMoveAndThicken)
{
    NRectangle r = Item(5, 8, 2, 9);
    r.x0 = 1;
    r.y0 = 3;
    r.nx = 4;
    r.ny = 1;
    // Turning swaps x with y throughout: the origin (1, 3) becomes (3, 1), the sides 8 x 2 become
    // 2 x 8 and the counts 4 x 1 become 1 x 4. Kind 9 becomes its turned partner 10.
    const NRectangle t = r.Turned();
    EXPECT_EQ(t.kind, 10);
    EXPECT_EQ(t.x0, 3);
    EXPECT_EQ(t.w, 2);
    EXPECT_EQ(t.ny, 4);
    EXPECT_EQ(r.Translated(2, 2).x0, 3);
    // Moved by 1 the square ends at 3, inside 4; moved by 3 it ends at 5 and sticks out.
    EXPECT_TRUE(Item(0, 2, 2).Translated(1, 1).Inside(Item(0, 4, 4)));
    EXPECT_FALSE(Item(0, 2, 2).Translated(3, 1).Inside(Item(0, 4, 4)));

    NRectangleList cuts;
    cuts.Add(Item(0, 0, 5, 7));
    // A thickness of 0.0005 counts as none, just like the exact 0 above, and is raised to 0.5.
    cuts.Add(Item(1, 6, 0.0005, 7));
    const NRectangleList thick = cuts.Thickened(0.5);
    EXPECT_EQ(thick.items[0].w, 0.5);
    EXPECT_EQ(thick.items[1].h, 0.5);
    EXPECT_EQ(cuts.items[0].w, 0) << "the source stays";

    NRectangleList free;
    free.Add(NRectangle::Free(0, 0, 5, 10));
    free.Add(NRectangle::Free(5, 0, 5, 4));
    free.Add(NRectangle::Free(10, 0, 5, 10));
    free.MarkMain(10);
    EXPECT_EQ(free.items[0].kind, 6);
    free.SetKind(6);
    EXPECT_EQ(free.items[2].kind, 6);
    EXPECT_NE(free.items[1].kind, 6);
    // Record 2 also has kind 6, yet only record 0 goes to the back; the others keep their
    // sequence, and only the order changes.
    free.MoveMainToEnd();
    EXPECT_EQ(free.order, (std::vector<int>{1, 2, 0}));
}

TEST(RectangleList, FillResultsMerge)
{
    NFillResult a, b;
    a.count = 2;
    a.lists[0].Add(Item(1, 2, 2));
    a.lists[1].Add(Item(2, 2, 2, 5));
    a.total = 1;
    b.count = 3;
    b.lists[0].Add(Item(3, 2, 2));
    b.lists[2].Add(Item(4, 0, 2, 7));
    b.total = 1;
    // Lists are joined index by index and total is summed, but count is not: 2 and 3 give 3, not
    // 5.
    a.Merge(b);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.total, 2);
    EXPECT_EQ(a.lists[0].Count(), 2);
    EXPECT_EQ(a.lists[1].Count(), 1);
    EXPECT_EQ(a.lists[2].Count(), 1);
    EXPECT_TRUE(NFillResult().IsEmpty());
}

TEST(RectangleList, ComponentItemsFromRectanglePolygons)
{
    // Reading ends at the first polygon that is no rectangle, and those before it are kept. The
    // list's kind serves as status: 0 once something was read, 2 when the very first polygon
    // fails.
    const struct {
        const char* name;
        std::vector<std::vector<NVec2>> polys;
        int count;
        int status;
    } cases[] = {
        {"two rectangles", {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}}, 2, 0},
        {"stops at a triangle",
         {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {{0, 0}, {3, 0}, {0, 3}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
         1,
         0},
        {"first is no rectangle", {{{0, 0}, {3, 0}, {0, 3}}}, 0, 2},
    };
    for (const auto& c : cases) {
        NMatchSet set;
        for (size_t i = 0; i < c.polys.size(); ++i) {
            NMatchPoly p(static_cast<int>(c.polys[i].size()), 5, 10 + static_cast<int>(i), NVec2(1, 1));
            for (size_t k = 0; k < c.polys[i].size(); ++k)
                p.Vertex(static_cast<int>(k)).point = c.polys[i][k];
            // The angles follow from the vertices, so they are computed after all points are set
            // and before the polygon is stored.
            p.ComputeAngles();
            set.Store(p, static_cast<int>(i));
        }
        const NRectangleList l = ComponentItems(set);
        ASSERT_EQ(l.Count(), c.count) << c.name;
        EXPECT_EQ(l.kind, c.status) << c.name;
        if (c.count > 0) {
            EXPECT_EQ(l.items[0].compId, 10);
            EXPECT_EQ(l.items[0].quantity, 5);
            EXPECT_EQ(l.items[0].x0, 1);
            EXPECT_EQ(l.items[0].w, 4);
            EXPECT_EQ(l.items[0].h, 2);
        }
    }
}

TEST(RectangleList, OrderingRule)
{
    NRectangleList l;
    NRectangle done = Item(1, 5, 5, 3, 0);  // nothing left to place
    NRectangle small = Item(2, 2, 2, 3, 4);
    NRectangle large = Item(3, 4, 4, 3, 4);  // four times the small one
    NRectangle fits = Item(4, 3, 2, 3, 9);   // 3 x 5 of them fill a trial square of 10
    l.Add(done);
    l.Add(small);
    l.Add(large);
    l.Add(fits);
    // The trial side is set before the sort because mode 6 judges how pieces fill that square.
    l.SetTrialSide(10);
    l.Sort(6);
    EXPECT_EQ(l.InOrder(0).compId, 3);
    EXPECT_EQ(l.InOrder(3).compId, 1) << "pieces left come first";
    // Pieces of 3 x 2 in a square of 10 give 3 across and 5 up, the remainder of 1 across being
    // dropped.
    EXPECT_EQ(fits.CountInSize(NVec2(10, 10)).y, 5);
    EXPECT_EQ(fits.CountInSize(NVec2(9.0005, 10)).x, 3) << "snapped";
    // A side of 0 allows no division, so a negative marker comes back that callers must not take
    // for a count.
    EXPECT_EQ(Item(5, 0, 2).CountInSize(NVec2(10, 10)).x, -17) << "a piece side of 0";
    EXPECT_EQ(fits.SizeOfCounts(2, 3).y, 6);
}
