// The sweep's order and relation pieces on their own: which edge is above near an
// event, the status kept in that order, the relation codes of edges that cross or
// run together, the joining of coincident ending slots and the loop guard.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/sweep/SweepOrder.h"

namespace {

constexpr double T = 1e-4;

// Lines loaded into an edge list, and an event box around x0.
struct Edges {
    Edges()
    {
        frame.edges = &edges;
        frame.tolerance = T;
    }
    int Line(InterfacePoint a, InterfacePoint b)
    {
        points.push_back(a);
        InterfacePoint* pa = &points.back();
        points.push_back(b);
        InterfacePoint* pb = &points.back();
        edges.push_back(store.Add(GeomLine(pa, pb)));
        return static_cast<int>(edges.size()) - 1;
    }
    void Event(double x0, double y0, double x1 = NAN, double y1 = NAN)
    {
        frame.eventMinX = x0;
        frame.eventMaxX = std::isnan(x1) ? x0 : x1;
        frame.groupMaxX = frame.eventMaxX;
        frame.groupMinY = y0;
        frame.groupMaxY = std::isnan(y1) ? y0 : y1;
    }

    PointDeque points;
    GeomSegmentStore store;
    std::vector<GeomSegment*> edges;
    SweepFrame frame;
};

}  // namespace

TEST(SweepEdgeOrder, EdgesFarApartAreOrderedWithoutIntersecting)
{
    Edges e;
    const int low = e.Line({0, 0}, {10, 0});
    const int high = e.Line({0, 40 * T}, {10, 40 * T});
    const int near = e.Line({0, 20 * T}, {10, 20 * T});
    e.Event(5, 0, 5, 40 * T);
    SweepEdgeComparator c(&e.frame);
    IntersectionRecord r[2];
    EXPECT_EQ(c.Compare(high, low), 1);
    EXPECT_EQ(c.Compare(low, high), -1);
    EXPECT_EQ(c.Compare(low, low), 0);
    EXPECT_EQ(e.frame.cache.Find(low, high, r), -1);
    // Within 30 tolerances the crossings decide, and the pair is then cached.
    EXPECT_EQ(c.Compare(near, low), 1);
    EXPECT_EQ(e.frame.cache.Find(low, near, r), 0);
}

TEST(SweepEdgeOrder, CrossingInsideTheEventFlipsWithThePhase)
{
    Edges e;
    const int up = e.Line({0, 0}, {2, 2});
    const int down = e.Line({0, 2}, {2, 0});
    e.Event(1, 1);
    SweepEdgeComparator c(&e.frame);
    struct Case {
        int phase;
        int upAgainstDown;
    } cases[] = {{0, -1}, {1, 1}};  // left of the crossing the falling edge is on top
    for (const Case& k : cases) {
        e.frame.phase = k.phase;
        EXPECT_EQ(c.Compare(up, down), k.upAgainstDown) << "phase " << k.phase;
        EXPECT_EQ(c.Compare(down, up), -k.upAgainstDown) << "phase " << k.phase;
    }
}

TEST(SweepEdgeOrder, VerticalEdges)
{
    Edges e;
    const int v1 = e.Line({5, 0}, {5, 1});
    const int v2 = e.Line({5, 2}, {5, 3});
    const int floor = e.Line({0, -1}, {10, -1});
    const int roof = e.Line({0, 4}, {10, 4});
    e.Event(5, 0, 5, 3);
    SweepEdgeComparator c(&e.frame);
    // Two vertical edges: the larger id is above, whatever their y.
    EXPECT_EQ(c.Compare(v2, v1), 1);
    EXPECT_EQ(c.Compare(v1, v2), -1);
    e.Event(5, 0, 5, 1);
    c.Invalidate();
    EXPECT_EQ(c.Compare(v1, floor), 1);
    EXPECT_EQ(c.Compare(floor, v1), -1);
    EXPECT_EQ(c.Compare(v1, roof), -1);
    EXPECT_EQ(c.Compare(roof, v1), 1);
}

TEST(SweepEdgeOrder, EdgesOfOneVertexAreOrderedAwayFromIt)
{
    Edges e;
    // Both edges end at (5, 1); left of it the steeper one is lower.
    const int shallow = e.Line({0, 0.5}, {5, 1});
    const int steep = e.Line({4, 0}, {5, 1});
    e.Event(5, 1);
    SweepEdgePair pairs[2];
    pairs[0].vertex = 0;
    pairs[0].edge[0] = shallow;
    pairs[0].edge[1] = steep;
    pairs[0].side[0] = pairs[0].side[1] = 1;
    for (int i = 0; i < 2; ++i) {
        GeomSegment* s = e.edges[static_cast<std::size_t>(pairs[0].edge[i])];
        pairs[0].segment[i] = s;
        pairs[0].end[i][0] = *s->start;
        pairs[0].end[i][1] = *s->end;
        pairs[0].slope[i] = e.frame.SecantSlopeBySide(1, s, *s->start, *s->end);
    }
    e.frame.pairs = pairs;
    e.frame.currentPair = pairs;
    SweepEdgeComparator c(&e.frame);
    EXPECT_EQ(c.Compare(shallow, steep), 1);
    EXPECT_EQ(c.Compare(steep, shallow), -1);
    EXPECT_NEAR(pairs[0].slope[1], 1.0, 1e-9);
}

TEST(SweepStatus, KeepsEdgesInOrderAndReportsNeighbours)
{
    Edges e;
    std::vector<int> ids;
    for (int y : {3, 0, 4, 1, 2})
        ids.push_back(e.Line({0, double(y)}, {10, double(y)}));
    e.Event(5, 0, 5, 0);
    SweepStatus s(&e.frame);
    for (int id : ids)
        EXPECT_TRUE(s.Insert(id));
    // Sorted by y: ids of y 0, 1, 2, 3, 4.
    EXPECT_EQ(s.Keys(), (std::vector<int>{ids[1], ids[3], ids[4], ids[0], ids[2]}));
    EXPECT_FALSE(s.Insert(ids[4]));
    const int middle = e.Line({0, 2.5}, {10, 2.5});
    EXPECT_TRUE(s.Insert(middle));
    EXPECT_EQ(s.LowerNeighbour(), ids[4]);
    EXPECT_EQ(s.UpperNeighbour(), ids[0]);
    EXPECT_TRUE(s.Remove(middle));
    EXPECT_EQ(s.LowerNeighbour(), ids[4]);
    EXPECT_EQ(s.UpperNeighbour(), ids[0]);
    EXPECT_FALSE(s.Remove(middle));
    EXPECT_FALSE(s.RemoveByList(middle));
    EXPECT_TRUE(s.RemoveByList(ids[1]));
    EXPECT_EQ(s.LowerNeighbour(), -1);
    EXPECT_EQ(s.UpperNeighbour(), ids[3]);
    EXPECT_TRUE(s.Remove(ids[2]));
    EXPECT_EQ(s.UpperNeighbour(), -1);
    EXPECT_EQ(s.Keys(), (std::vector<int>{ids[3], ids[4], ids[0]}));
}

// A removal followed by an insertion anywhere (the removed edge's place, either
// side of it, either end) or by further removals and insertions leaves the keys in
// order with the neighbours of the last change.
TEST(SweepStatus, InsertionAfterRemovalLandsInOrder)
{
    struct Case {
        double removedY, insertedY;
        int lower, upper;  // y of the neighbours after the insertion, -1 for none
    };
    const Case cases[] = {{2, 2.1, 1, 3}, {2, 0.5, 0, 1},  {2, 3.5, 3, 4}, {2, -1, -1, 0},
                          {2, 9, 4, -1},  {0, 0.2, -1, 1}, {4, 3.8, 3, -1}};
    // Five lines at y 0 to 4 in the status; their ids by y.
    const auto fill = [](Edges& e, SweepStatus& s) {
        std::vector<int> byY;
        for (int y = 0; y < 5; ++y)
            byY.push_back(e.Line({0, double(y)}, {10, double(y)}));
        e.Event(5, 0, 5, 0);
        for (int id : byY)
            EXPECT_TRUE(s.Insert(id));
        return byY;
    };
    for (const Case& c : cases) {
        Edges e;
        SweepStatus s(&e.frame);
        const std::vector<int> byY = fill(e, s);
        const int removed = byY[static_cast<std::size_t>(c.removedY)];
        ASSERT_TRUE(s.Remove(removed));
        EXPECT_EQ(s.Size(), 4);
        const int inserted = e.Line({0, c.insertedY}, {10, c.insertedY});
        ASSERT_TRUE(s.Insert(inserted));
        EXPECT_EQ(s.LowerNeighbour(), c.lower < 0 ? -1 : byY[static_cast<std::size_t>(c.lower)]);
        EXPECT_EQ(s.UpperNeighbour(), c.upper < 0 ? -1 : byY[static_cast<std::size_t>(c.upper)]);
        std::vector<int> expected;
        std::vector<std::pair<double, int>> ys;
        for (int y = 0; y < 5; ++y)
            if (y != static_cast<int>(c.removedY))
                ys.emplace_back(y, byY[static_cast<std::size_t>(y)]);
        ys.emplace_back(c.insertedY, inserted);
        std::sort(ys.begin(), ys.end());
        for (const auto& [y, id] : ys)
            expected.push_back(id);
        EXPECT_EQ(s.Keys(), expected) << "removed y " << c.removedY << ", inserted y " << c.insertedY;
    }
    // Two removals in a row, an equal key refused over an open place, then the
    // place filled.
    Edges e;
    SweepStatus s(&e.frame);
    const std::vector<int> byY = fill(e, s);
    ASSERT_TRUE(s.Remove(byY[1]));
    ASSERT_TRUE(s.Remove(byY[3]));
    EXPECT_EQ(s.LowerNeighbour(), byY[2]);
    EXPECT_EQ(s.UpperNeighbour(), byY[4]);
    EXPECT_FALSE(s.Insert(byY[2]));
    EXPECT_EQ(s.Keys(), (std::vector<int>{byY[0], byY[2], byY[4]}));
    ASSERT_TRUE(s.Insert(byY[3]));
    EXPECT_EQ(s.Keys(), (std::vector<int>{byY[0], byY[2], byY[3], byY[4]}));
    EXPECT_FALSE(s.Remove(byY[1]));
}

// At a lone contour vertex the starting edge is inserted where its ending edge
// came out: the open place answers for the search when the edge lies far from
// the keys around it. Whether or not it does, the status, its neighbours and the
// crossings the comparisons cached are those of the full search.
TEST(SweepStatus, AStartingEdgeAtTheOpenPlaceLandsAsTheSearchWould)
{
    struct Case {
        const char* what;
        double endY;                // the starting edge runs from (5, 6) to (10, endY)
        double aboveFrom, aboveTo;  // the key above the open place, from (0, aboveFrom) to (10, aboveTo)
        bool steepKey;              // the key at y 4, which the search asks first, is steep
        bool shownApart;            // the neighbours shown apart by their y ranges
        bool passesNear;            // PassApart answers, handed the walk's pairs found apart
        bool tested;                // and the crossing test with the key above intersects the two
        bool passesSteep;           // PassApart answers, also handed a place for the pairs it tries
    };
    const Case cases[] = {
        {"far from both", 6.2, 7, 7, false, true, true, false, true},
        {"its y range reaches the key above", 7.2, 7, 8, false, false, true, true, true},
        {"within thirty tolerances of the key above at the vertex", 6.2, 6 + 20 * T, 6 + 20 * T, false, false,
         false, false, false},
        {"a steep key on the search's path", 6.2, 7, 7, true, false, false, false, true},
        {"its y range within thirty tolerances, the boxes apart", 6.2, 6.2 + 10 * T, 7.2 + 10 * T, false,
         false, true, false, true},
        {"it crosses the key above right of the event", 7.5, 7, 7, false, false, false, false, false},
    };
    struct Run {
        std::vector<int> keys;
        int lower = -1, upper = -1;
        bool shownApart = false;
        std::vector<int> cached;  // Find's count for the new edge and each other edge
        bool passed = false;      // PassApart answered
        bool tested = false;      // the key above near, the crossing test to intersect
    };
    // 0 the full search, 1 the open place, 2 PassApart first (then the open place
    // where it refuses), 3 the same handed the walk's pairs found apart (none),
    // 4 that and a place for the intersection cache's pairs it tries, which
    // the cache then takes where it answers through them, 5 the same through
    // PassApartUnchecked (the frame here holds what it takes as shown).
    const auto run = [](const Case& c, int way) {
        Edges e;
        std::vector<int> ids;
        for (int y = 0; y < 9; ++y) {
            if (y == 6)
                ids.push_back(e.Line({0, 6}, {5, 6}));  // the ending edge
            else if (y == 7)
                ids.push_back(e.Line({0, c.aboveFrom}, {10, c.aboveTo}));
            else if (y == 4 && c.steepKey)
                ids.push_back(e.Line({4.98, 3.5}, {5.02, 4.5}));  // slope 25
            else
                ids.push_back(e.Line({0, double(y)}, {10, double(y)}));
        }
        const int started = e.Line({5, 6}, {10, c.endY});
        e.frame.SetFarEdges();
        e.Event(5, 6);
        SweepStatus s(&e.frame);
        for (int id : ids)
            EXPECT_TRUE(s.Insert(id));
        // The group starts with nothing loaded, takes the ending edge out and
        // puts the starting edge in.
        s.Comparator().Invalidate();
        Run r;
        if (way >= 2) {
            const std::vector<int> before = s.Keys();
            const std::pair<int, int> kept[2] = {{-1, -1}, {-1, -1}};
            SweepIntersectionCache::Pairs tried;
            if (way >= 4)
                s.TryPairsIn(&tried);
            const int passed =
                way == 5 ? s.PassApartUnchecked(ids[6], started, {5, 6}, {10, c.endY}, T, kept)
                         : s.PassApart(ids[6], started, {5, 6}, {10, c.endY}, T, way >= 3 ? kept : nullptr);
            r.passed = passed != 0;
            if (passed == 2)
                e.frame.cache.SetPairs(tried);
            if (!r.passed) {
                EXPECT_EQ(s.Keys(), before) << c.what;
            }
            r.tested = r.passed && s.PassedNear() && s.Near(1).tested;
        }
        if (!r.passed) {
            EXPECT_TRUE(s.Remove(ids[6]));
            e.frame.phase = 1;
            EXPECT_TRUE(s.Insert(started, way != 0));
        }
        r.keys = s.Keys();
        r.lower = s.LowerNeighbour();
        r.upper = s.UpperNeighbour();
        r.shownApart = s.LowerShownApart() && s.UpperShownApart();
        IntersectionRecord records[2];
        for (int id = 0; id < started; ++id)
            r.cached.push_back(e.frame.cache.Find(started, id, records));
        return r;
    };
    for (const Case& c : cases) {
        const Run full = run(c, 0);
        const Run shortcut = run(c, 1);
        const Run passed = run(c, 2);
        const Run near = run(c, 3);
        const Run steep = run(c, 4);
        const Run unchecked = run(c, 5);
        // PassApart answers exactly where the open place shows both neighbours
        // apart, handed the walk's pairs also where a neighbour its range does not
        // show apart is far at the probes without a crossing, and leaves what the
        // insertion would.
        EXPECT_EQ(passed.passed, c.shownApart) << c.what;
        EXPECT_EQ(near.passed, c.passesNear) << c.what;
        EXPECT_EQ(near.tested, c.tested) << c.what;
        EXPECT_EQ(steep.passed, c.passesSteep) << c.what;
        EXPECT_EQ(unchecked.passed, c.passesSteep) << c.what;
        EXPECT_EQ(unchecked.tested, steep.tested) << c.what;
        for (const Run* r : {&passed, &near, &steep, &unchecked}) {
            EXPECT_EQ(r->keys, full.keys) << c.what;
            EXPECT_EQ(r->lower, full.lower) << c.what;
            EXPECT_EQ(r->upper, full.upper) << c.what;
            EXPECT_EQ(r->cached, full.cached) << c.what;
            EXPECT_EQ(r->shownApart, c.shownApart) << c.what;
        }
        EXPECT_EQ(shortcut.keys, full.keys) << c.what;
        EXPECT_EQ(shortcut.lower, full.lower) << c.what;
        EXPECT_EQ(shortcut.upper, full.upper) << c.what;
        EXPECT_EQ(shortcut.cached, full.cached) << c.what;
        EXPECT_EQ(shortcut.shownApart, c.shownApart) << c.what;
        EXPECT_FALSE(full.shownApart) << c.what;
        // The edge went in where the ending edge was, between the keys at y 5 and 7.
        ASSERT_EQ(full.keys.size(), 9u) << c.what;
        EXPECT_EQ(full.keys[6], 9) << c.what;
    }
}

// Two edges side by side taken out at once leave what the two removals leave:
// the keys, the neighbours, and the open place a following insertion takes.
TEST(SweepStatus, APairSideBySideComesOutAsTwoRemovals)
{
    struct Case {
        int first, second;  // y of the two edges, first taken out first
        int keys;           // lines in the status, at y 0, 1, ...
        bool found;         // side by side among at least three keys
    };
    const Case cases[] = {{2, 3, 5, true},  {3, 2, 5, true},  {0, 1, 5, true}, {4, 3, 5, true},
                          {1, 3, 5, false}, {0, 1, 2, false}, {2, 2, 5, false}};
    for (const Case& c : cases) {
        struct Run {
            std::vector<int> keys, afterInsert;
            int lower = -1, upper = -1, insertLower = -1, insertUpper = -1;
        };
        const auto run = [&c](bool pair, bool* found) {
            Edges e;
            std::vector<int> byY;
            for (int y = 0; y < c.keys; ++y)
                byY.push_back(e.Line({0, double(y)}, {10, double(y)}));
            const int inserted = e.Line({0, c.first + 0.1}, {10, c.first + 0.1});
            e.frame.SetFarEdges();
            e.Event(5, 0, 5, 0);
            SweepStatus s(&e.frame);
            for (int id : byY)
                EXPECT_TRUE(s.Insert(id));
            const int first = byY[static_cast<std::size_t>(c.first)];
            const int second = byY[static_cast<std::size_t>(c.second)];
            int place = -1, lower = -1, upper = -1;
            *found = pair && s.FindEndingPair(first, second, &place, &lower, &upper);
            Run r;
            if (*found) {
                s.RemoveEndingPair(first, second, place);
                EXPECT_EQ(s.LowerNeighbour(), lower);
                EXPECT_EQ(s.UpperNeighbour(), upper);
            } else if (!pair) {
                EXPECT_TRUE(s.Remove(first));
                EXPECT_EQ(s.Remove(second), c.first != c.second);
            }
            r.lower = s.LowerNeighbour();
            r.upper = s.UpperNeighbour();
            EXPECT_TRUE(s.Insert(inserted));
            r.insertLower = s.LowerNeighbour();
            r.insertUpper = s.UpperNeighbour();
            r.afterInsert = s.Keys();
            return r;
        };
        bool found = false, unused = false;
        const Run pair = run(true, &found);
        EXPECT_EQ(found, c.found) << c.first << " " << c.second << " of " << c.keys;
        if (!found)
            continue;
        const Run two = run(false, &unused);
        EXPECT_EQ(pair.lower, two.lower) << c.first << " " << c.second;
        EXPECT_EQ(pair.upper, two.upper) << c.first << " " << c.second;
        EXPECT_EQ(pair.insertLower, two.insertLower) << c.first << " " << c.second;
        EXPECT_EQ(pair.insertUpper, two.insertUpper) << c.first << " " << c.second;
        EXPECT_EQ(pair.afterInsert, two.afterInsert) << c.first << " " << c.second;
        EXPECT_EQ(pair.afterInsert.size(), static_cast<std::size_t>(c.keys - 1));
    }
}

TEST(SweepStatus, RemovalByListHasALimit)
{
    Edges e;
    e.Event(5, 0);
    SweepStatus s(&e.frame);
    for (int i = 0; i <= SweepStatus::ListLimit; ++i)
        s.Insert(e.Line({0, double(i)}, {10, double(i)}));
    ASSERT_EQ(s.Size(), SweepStatus::ListLimit + 1);
    EXPECT_FALSE(s.RemoveByList(7));
    EXPECT_TRUE(s.Remove(7));
    EXPECT_TRUE(s.RemoveByList(8));
}

// A removal finds its edge where the place it remembers has gone stale: keys put
// in or taken out below it (one, two or three) or above it, the edge first, last
// or in the middle.
TEST(SweepStatus, RemovalFindsAnEdgeMovedSinceItWentIn)
{
    struct Case {
        int below;    // lines put in (> 0) or taken out (< 0) below the eight, before the removal
        int removed;  // which of the eight by y
    };
    const Case cases[] = {{1, 0},  {1, 7},  {2, 0},  {2, 4},  {2, 7}, {3, 5},
                          {-1, 3}, {-2, 2}, {-2, 7}, {-3, 7}, {0, 0}, {0, 7}};
    for (const Case& c : cases) {
        Edges e;
        std::vector<int> eight, under;
        for (int y = 0; y < 8; ++y)
            eight.push_back(e.Line({0, 10.0 + y}, {10, 10.0 + y}));
        for (int y = 0; y < 3; ++y)
            under.push_back(e.Line({0, double(y)}, {10, double(y)}));
        const int top = e.Line({0, 30}, {10, 30});
        e.Event(5, 0);
        ASSERT_TRUE(e.frame.SetFarEdges());
        SweepStatus s(&e.frame);
        for (int id : eight)
            ASSERT_TRUE(s.Insert(id));
        std::vector<int> expected = eight;
        for (int i = 0; i < c.below; ++i) {
            ASSERT_TRUE(s.Insert(under[static_cast<std::size_t>(i)]));
            expected.insert(expected.begin() + i, under[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < -c.below; ++i) {
            ASSERT_TRUE(s.Remove(eight[static_cast<std::size_t>(i)]));
            expected.erase(expected.begin());
        }
        // An insertion above the removed edge moves nothing it remembers.
        ASSERT_TRUE(s.Insert(top));
        expected.push_back(top);
        const int removed = eight[static_cast<std::size_t>(c.removed)];
        ASSERT_TRUE(s.Remove(removed)) << c.below << " " << c.removed;
        expected.erase(std::find(expected.begin(), expected.end(), removed));
        EXPECT_EQ(s.Keys(), expected) << c.below << " " << c.removed;
        EXPECT_FALSE(s.Remove(removed));
    }
}

TEST(SweepIntersectionCache, TenPairsInARing)
{
    Edges e;
    e.Line({0, 0}, {10, 1});
    e.Line({0, 1}, {10, 0});
    SweepIntersectionCache cache;
    IntersectionRecord r[IntersectionCapacity];
    bool cached = true;
    EXPECT_EQ(cache.Intersect(0, 1, e.edges[0], e.edges[1], T, r, &cached), 1);
    EXPECT_FALSE(cached);
    EXPECT_EQ(cache.Intersect(1, 0, e.edges[1], e.edges[0], T, r, &cached), 1);
    EXPECT_TRUE(cached);
    for (int i = 1; i <= 9; ++i)
        cache.Store(100 + i, 200 + i, 0, r);
    EXPECT_EQ(cache.Find(0, 1, r), 1);
    cache.Store(300, 301, 0, r);  // the eleventh store takes the first slot
    EXPECT_EQ(cache.Find(0, 1, r), -1);
    EXPECT_EQ(cache.Find(201, 101, r), 0);
}

// A pair is found only among the slots searched: after a store of edge -1 cuts
// them short, the pairs still held further on are not found, nor those stored
// after it, until the stores come round to its slot again.
TEST(SweepIntersectionCache, PairsAreFoundOnlyInTheSlotsSearched)
{
    SweepIntersectionCache::Pairs pairs = SweepIntersectionCache().StoredPairs();
    EXPECT_EQ(pairs.Find(1, 2), -1);
    for (int i = 0; i < SweepIntersectionCache::Size; ++i)
        pairs.Store(10 + i, 20 + i, 0);
    EXPECT_EQ(pairs.Find(29, 19), 9);
    pairs.Store(-1, 7, 0);  // the eleventh store takes the first slot
    pairs.Store(40, 41, 0);
    struct Case {
        int a, b, slot;
    };
    const Case cut[] = {{20, 10, -1}, {12, 22, -1}, {19, 29, -1}, {7, -1, -1}, {41, 40, -1}, {1, 2, -1}};
    for (const Case& c : cut)
        EXPECT_EQ(pairs.Find(c.a, c.b), c.slot) << c.a << " " << c.b;
    for (int i = 2; i <= SweepIntersectionCache::Size; ++i)
        pairs.Store(50 + i, 60 + i, 0);  // slots 2 to 9, then the first again
    const Case round[] = {{41, 40, 1}, {52, 62, 2}, {60, 70, 0}, {7, -1, -1}, {20, 10, -1}};
    for (const Case& c : round)
        EXPECT_EQ(pairs.Find(c.a, c.b), c.slot) << c.a << " " << c.b;
}

TEST(SweepPairMap, KeepsEveryPairThroughGrowthAndClearing)
{
    // Enough pairs to grow the table several times, ids far apart and close, an
    // edge id of -1 among them; each round after a clear must find only its own.
    SweepPairMap<int8_t> map;
    const auto id = [](int round, int i) { return round * 7919 + i * 37 - 1; };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i)
            map[{id(round, i), id(round, i) + 1 + i % 5}] = static_cast<int8_t>(1 + (i + round) % 3);
        map[{id(round, 4), id(round, 4) + 1 + 4 % 5}] = 3;  // assigned again
        for (int i = 0; i < 300; ++i) {
            const int a = id(round, i), b = a + 1 + i % 5;
            const int8_t want = i == 4 ? 3 : static_cast<int8_t>(1 + (i + round) % 3);
            ASSERT_NE(map.find(b, a), nullptr) << round << " " << i;  // either order
            EXPECT_EQ(*map.find(a, b), want) << round << " " << i;
            EXPECT_EQ(map.find(a, b + 5), nullptr) << round << " " << i;
        }
        if (round > 0) {
            EXPECT_EQ(map.find(id(round - 1, 7), id(round - 1, 7) + 3), nullptr);
        }
        map.clear();
        EXPECT_EQ(map.find(id(round, 0), id(round, 0) + 1), nullptr);
    }
    const int8_t fresh = map[{-1, 5}];
    EXPECT_EQ(fresh, 0);  // a new pair starts at its value's default
}

TEST(SweepPlacedCrossings, APairTakesEachPlaceOnce)
{
    SweepPlacedCrossings placed;
    struct Case {
        int a, b;
        InterfacePoint p;
        bool taken;
    };
    const Case cases[] = {
        {1, 2, {0, 0}, true},     {2, 1, {0.5 * T, 0}, false},      // the same place, the pair either way
        {1, 2, {3 * T, 0}, true}, {1, 2, {3 * T, 0.5 * T}, false},  // a second place of the pair
        {1, 3, {0, 0}, true},     {2, 1, {0, 0}, false},            // another pair at the first place
    };
    for (const Case& c : cases)
        EXPECT_EQ(placed.Place(c.a, c.b, c.p, T), c.taken) << c.a << " " << c.b << " " << c.p.x;
    placed.clear();
    EXPECT_TRUE(placed.Place(1, 2, {0, 0}, T));
}

// Two lines sharing one point record, either end of either line: where each far end
// lies well off the other's line they meet there once, and the short answer is
// IntersectSegments', its records included; nearly along each other, too short,
// too far out for the tolerance, sharing both ends or none, it is left to
// IntersectSegments.
TEST(SweepIntersectionCache, LinesSharingAnEndMeetThereOnce)
{
    struct Case {
        InterfacePoint shared, farA, farB;
        bool answered;
    } cases[] = {
        {{0, 0}, {10, 1}, {10, -1}, true},                 // a narrow turn
        {{5, 5}, {5, 9}, {2, 5}, true},                    // a right angle
        {{0, 0}, {10, 0}, {-10, 1}, true},                 // nearly straight on, far ends well off
        {{0, 0}, {10, 0}, {10, 3 * T}, true},              // the far ends three tolerances apart
        {{0, 0}, {10, 0}, {10, 1.5 * T}, false},           // and one and a half
        {{0, 0}, {10, 0}, {-10, T}, false},                // nearly straight on
        {{0, 0}, {1.5 * T, 0}, {0, 10}, false},            // a line shorter than twice the tolerance
        {{1e9, 0}, {1e9 + 10, 1}, {1e9 + 10, -1}, false},  // too far out for the tolerance
    };
    for (const Case& c : cases) {
        for (int which = 0; which < 6; ++which) {
            // Bit 0: the shared point is the first line's end (else its start);
            // bit 1 the same for the second; 4 and 5 share both records or none.
            Edges e;
            const auto point = [&e](InterfacePoint p) {
                e.points.push_back(p);
                return &e.points.back();
            };
            InterfacePoint* const s = point(c.shared);
            InterfacePoint* const pa = point(c.farA);
            InterfacePoint* const pb = which == 4 ? pa : point(c.farB);
            InterfacePoint* const sb = which == 5 ? point(c.shared) : s;
            GeomSegment* const a = e.store.Add(which & 1 ? GeomLine(pa, s) : GeomLine(s, pa));
            GeomSegment* const b = e.store.Add(which & 2 ? GeomLine(pb, sb) : GeomLine(sb, pb));
            IntersectionRecord quick[IntersectionCapacity], full[IntersectionCapacity];
            const int count = SweepIntersectionCache::IntersectAtSharedEnd(a, b, T, quick);
            const bool answered = c.answered && which < 4;
            EXPECT_EQ(count >= 0, answered) << c.farB.x << " " << which;
            if (count < 0)
                continue;
            ASSERT_EQ(count, IntersectSegments(full, a, b, T)) << c.farB.x << " " << which;
            EXPECT_TRUE(quick[0].point == full[0].point && quick[0].ratio1 == full[0].ratio1 &&
                        quick[0].ratio2 == full[0].ratio2 && quick[0].contact == full[0].contact &&
                        quick[1].contact == full[1].contact)
                << c.farB.x << " " << which;
        }
    }
}

// Two lines whose boxes meet and whose ends all lie well off the other's line:
// the short answer (a crossing or none) is IntersectSegments', its records
// included; an end within a few tolerances of the other line, a line too short,
// or coordinates too far out for the tolerance are left to IntersectSegments.
TEST(SweepIntersectionCache, LinesClearOfEachOthersEndsCrossAsIntersected)
{
    struct Case {
        InterfacePoint a0, a1, b0, b1;
        bool answered;
    } cases[] = {
        {{0, 0}, {10, 1}, {0, 1}, {10, 0}, true},                   // a crossing
        {{0, 0}, {10, 1}, {2, 5}, {3, -7}, true},                   // a steep one across
        {{0, 0.1}, {10, 3.3}, {0, 1.7}, {10, -7.1}, true},          // as wide as each other
        {{0, 0}, {10, 0}, {1, 1}, {9, 3}, true},                    // both ends above
        {{0, 0}, {10, 10}, {5, 5.1}, {6, 9}, true},                 // one side, close in the box
        {{0, 0}, {10, 0}, {5, 3 * T}, {6, 9}, true},                // an end three tolerances off
        {{0, 0}, {10, 0}, {5, 1.5 * T}, {6, 9}, false},             // and one and a half
        {{0, 0}, {10, 0}, {5, 0}, {6, 9}, false},                   // an end on the other line
        {{0, 0}, {10, 0}, {10, 0}, {12, 3}, false},                 // ends meeting
        {{0, 0}, {10, 0}, {2, 0}, {8, 0}, false},                   // along each other
        {{0, 0}, {1.5 * T, 0}, {0, -1}, {T, 1}, false},             // a line too short
        {{1e9, 0}, {1e9 + 10, 1}, {1e9, 1}, {1e9 + 10, 0}, false},  // too far out
    };
    for (const Case& c : cases) {
        for (int swapped = 0; swapped < 2; ++swapped) {
            Edges e;
            const int a = e.Line(c.a0, c.a1), b = e.Line(swapped ? c.b1 : c.b0, swapped ? c.b0 : c.b1);
            GeomSegment* const sa = e.edges[static_cast<std::size_t>(a)];
            GeomSegment* const sb = e.edges[static_cast<std::size_t>(b)];
            IntersectionRecord quick[IntersectionCapacity], full[IntersectionCapacity];
            const int count = SweepIntersectionCache::IntersectLinesClearOfEnds(sa, sb, T, quick);
            EXPECT_EQ(count >= 0, c.answered) << c.b0.x << " " << c.b0.y << " " << swapped;
            if (count < 0)
                continue;
            ASSERT_EQ(count, IntersectSegments(full, sa, sb, T)) << c.b0.x << " " << c.b0.y << " " << swapped;
            if (count == 1) {
                EXPECT_TRUE(quick[0].point == full[0].point && quick[0].ratio1 == full[0].ratio1 &&
                            quick[0].ratio2 == full[0].ratio2)
                    << c.b0.x << " " << c.b0.y << " " << swapped;
            }
        }
    }
}

TEST(SweepIntersectionCache, AnswersAsTheIntersectionOfTheSegments)
{
    // Lines whose boxes lie apart, meet within the tolerance or cross: the cache
    // gives what IntersectSegments gives, the records it writes included, and
    // the same from its slot the second time.
    struct Case {
        InterfacePoint a0, a1, b0, b1;
    } cases[] = {
        {{0, 0}, {1, 1}, {3, 0}, {4, 1}},          // apart in x
        {{1, 1}, {0, 0}, {0, 3}, {1, 4}},          // apart in y, ends reversed
        {{0, 0}, {1, 0}, {1 + T, 0}, {2, 0}},      // a gap of the tolerance
        {{0, 0}, {1, 0}, {1 + T / 2, 0}, {2, 1}},  // a gap within it
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}},          // crossing
    };
    for (const Case& k : cases) {
        Edges e;
        const int a = e.Line(k.a0, k.a1), b = e.Line(k.b0, k.b1);
        IntersectionRecord expected[IntersectionCapacity], got[IntersectionCapacity];
        const int n = IntersectSegments(expected, e.edges[0], e.edges[1], T);
        SweepIntersectionCache cache;
        bool cached = true;
        ASSERT_EQ(cache.Intersect(a, b, e.edges[0], e.edges[1], T, got, &cached), n) << k.b0.x;
        EXPECT_FALSE(cached);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(got[i].point.x, expected[i].point.x);
            EXPECT_EQ(got[i].point.y, expected[i].point.y);
            EXPECT_EQ(got[i].contact, expected[i].contact);
        }
        EXPECT_EQ(cache.Intersect(b, a, e.edges[1], e.edges[0], T, got, &cached), n);
        EXPECT_TRUE(cached);
    }
}

namespace {

// A pair record holding one line at index i (ends ordered by x, slope of the line).
void Describe(SweepEdgePair& p, int i, InterfacePoint a, InterfacePoint b)
{
    if (b.x < a.x)
        std::swap(a, b);
    p.end[i][0] = a;
    p.end[i][1] = b;
    p.vertical[i] = std::fabs(b.x - a.x) < 0.9 * T;
    p.slope[i] = p.vertical[i] ? 0.0 : (b.y - a.y) / (b.x - a.x);
}

}  // namespace

TEST(SweepRelation, CollinearStretchAgainstTheVertex)
{
    Edges e;
    const int a = e.Line({0, 0}, {4, 0});
    const int b = e.Line({2, 0}, {6, 0});
    SweepEdgePair pa, pb;
    Describe(pa, 0, {0, 0}, {4, 0});
    Describe(pb, 0, {2, 0}, {6, 0});
    struct Case {
        InterfacePoint cv;
        int code, mark;
        bool moved;
    } cases[] = {
        {{2, 0}, 12, 0, false},  // the stretch starts at the vertex
        {{4, 0}, 22, 1, false},  // it ends there
        {{3, 0}, 32, -1, true},  // the vertex lies inside it
        {{9, 0}, 0, -1, false},  // elsewhere
    };
    for (const Case& k : cases) {
        IntersectionRecord r[IntersectionCapacity];
        SweepIntersectionCache cache;
        ASSERT_EQ(cache.Intersect(a, b, e.edges[0], e.edges[1], T, r), 2);
        ASSERT_NE(r[0].contact, 0);
        const SweepOverlap o = ClassifyOverlap(r, pa, 0, pb, 0, k.cv, T);
        EXPECT_EQ(o.code, k.code) << k.cv.x;
        EXPECT_EQ(o.mark, k.mark) << k.cv.x;
        EXPECT_EQ(o.count, 2);
        EXPECT_EQ(o.movedToVertex, k.moved);
        EXPECT_EQ(r[1].contact, 22);
        if (k.moved) {
            EXPECT_EQ(r[0].contact, 32);
            EXPECT_EQ(r[0].point.x, k.cv.x);
        } else {
            EXPECT_EQ(r[0].contact, 12);
            EXPECT_NEAR(r[0].point.x, 2.0, 1e-12);
        }
    }
}

TEST(SweepRelation, TwoSeparateCrossingsAndOneTouch)
{
    SweepEdgePair pa, pb;
    // Two crossings given right to left: they are put in x order first.
    IntersectionRecord r[2];
    r[0].point = {3, 1};
    r[1].point = {1, 0};
    Describe(pa, 0, {0, 0}, {4, 2});
    Describe(pb, 0, {0, 1}, {4, 0});
    SweepOverlap o = ClassifyOverlap(r, pa, 0, pb, 0, {3, 1}, T);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.mark, 1);
    EXPECT_EQ(r[0].point.x, 1.0);
    EXPECT_EQ(r[0].contact, 112);
    EXPECT_EQ(r[1].contact, 122);

    // Two records one above the other within the tolerance, where a rising and a
    // falling edge meet: one touching point.
    r[0] = IntersectionRecord();
    r[1] = IntersectionRecord();
    r[0].point = {2, 0};
    r[1].point = {2, 0.5 * T};
    Describe(pa, 0, {0, -1}, {2, 0});
    Describe(pb, 0, {0, 1}, {2, 0});
    EXPECT_TRUE(OneTouch(r, pa, 0, pb, 0, T));
    o = ClassifyOverlap(r, pa, 0, pb, 0, {2, 0.5 * T}, T);
    EXPECT_EQ(o.count, 1);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(r[0].contact, 0);
    EXPECT_EQ(r[0].point.y, 0.5 * T);  // the record at the vertex comes first

    // Two rising edges never touch once.
    Describe(pb, 0, {0, -2}, {2, 0});
    EXPECT_FALSE(OneTouch(r, pa, 0, pb, 0, T));
}

TEST(SweepCoincidentPairs, MergeSlotsTable)
{
    const int ids[] = {10, 11, 12, 13};
    struct Case {
        int a, b;
        std::vector<int> slots, merged;
    } cases[] = {
        {11, 12, {0, 1, 2, 3}, {0, 1, 1, 2}}, {12, 11, {0, 1, 2, 3}, {0, 1, 1, 2}},
        {10, 12, {0, 1, 2, 3}, {0, 0, 0, 1}},  // one slot for the whole stretch
        {10, 11, {0, 1, 1, 2}, {0, 0, 0, 1}},  // the later slot's run goes with it
        {12, 13, {0, 1, 2, 3}, {0, 1, 2, 2}}, {11, 12, {0, 1, 1, 2}, {0, 1, 1, 2}},  // already one slot
        {11, 99, {0, 1, 2, 3}, {0, 1, 2, 3}},  // one edge does not end here
    };
    for (const Case& k : cases) {
        SweepCoincidentPairs list;
        list.Add(k.a, k.b);
        std::vector<int> slots = k.slots;
        list.MergeSlots(4, ids, slots.data());
        EXPECT_EQ(slots, k.merged) << k.a << "," << k.b;
        EXPECT_TRUE(list.Empty());
    }
}

TEST(SweepCoincidentPairs, ListAndStartingEdges)
{
    SweepCoincidentPairs list;
    list.Add(1, 2);
    list.Add(2, 1);
    EXPECT_EQ(list.Count(), 1);
    for (int i = 0; i < 200; ++i)
        list.Add(10 + i, 500 + i);
    EXPECT_EQ(list.Count(), SweepCoincidentPairs::Capacity);

    const int ids[] = {10, 11, 12};
    std::vector<int> slots{0, 1, 2};
    SweepCoincidentPairs starting;
    starting.JoinStarting(11, 12, 3, ids, slots.data());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 1}));
    EXPECT_TRUE(starting.Empty());
    slots = {0, 1, 2};
    starting.JoinStarting(12, 10, 3, ids, slots.data());
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(starting.Count(), 1);
    starting.MergeSlots(3, ids, slots.data());
    EXPECT_EQ(slots, (std::vector<int>{0, 0, 0}));
}

TEST(SweepVisitedConfigurations, MatchesTheSameEdgesNearTheSamePlace)
{
    PointDeque points{{0, 0}, {1, 1}, {1, 1 + 5 * T}, {3, 3}};
    SweepEventDeque vertices;
    for (InterfacePoint& p : points) {
        SweepEvent v;
        v.point = &p;
        vertices.push_back(v);
    }
    auto group = [](std::vector<std::pair<int, int>> edges) {
        std::vector<SweepEdgePair> g(edges.size() + 1);
        for (std::size_t i = 0; i < edges.size(); ++i) {
            g[i].vertex = 1 + static_cast<int>(i);
            g[i].edge[0] = edges[i].first;
            g[i].edge[1] = edges[i].second;
        }
        return g;
    };
    SweepVisitedConfigurations guard;
    // The entry's leading vertex id (1) is no edge id of the group: the edges
    // alone are compared.
    const auto seen = group({{4, 7}, {7, 9}});
    guard.Record(seen.data(), 2);
    struct Case {
        std::vector<std::pair<int, int>> edges;
        bool visited;
    } cases[] = {
        {{{4, 7}, {7, 9}}, true},
        {{{9, 7}, {4, 7}}, true},            // order does not matter
        {{{4, 7}}, false},                   // the entry names 9 as well
        {{{4, 7}, {7, 9}, {9, 11}}, false},  // the group holds more
    };
    for (const Case& k : cases) {
        const auto g = group(k.edges);
        EXPECT_EQ(guard.IsVisited(g.data(), int(k.edges.size()), points[2], vertices, T), k.visited);
    }
    // Away from the place the entry is dropped for good.
    EXPECT_FALSE(guard.IsVisited(seen.data(), 2, points[3], vertices, T));
    EXPECT_FALSE(guard.IsVisited(seen.data(), 2, points[1], vertices, T));
    EXPECT_EQ(guard.Count(), 1);
}

// Edges crossing the event a few tolerances apart, gentle ones and ones past the
// steep limit, drawn either way: what one comparator answers for a pair does not
// depend on the pairs it compared before (its per-edge data are reloaded or kept
// as the ids change), in both phases.
TEST(SweepEdgeOrder, AnswersDoNotDependOnEarlierComparisons)
{
    Edges e;
    const double slopes[] = {-40.0, -20.5, -19.5, -3.0, 0.0, 3.0, 19.5, 20.5, 40.0};
    std::vector<int> ids;
    for (int i = 0; i < 9; ++i) {
        const double y = 5.0 + 4 * T * (i - 4), k = slopes[(i * 4) % 9];
        const InterfacePoint a{5.0 - 0.01, y - 0.01 * k}, b{5.0 + 0.01, y + 0.01 * k};
        ids.push_back(i % 2 == 0 ? e.Line(a, b) : e.Line(b, a));
    }
    // A short edge starting inside the window, and one too narrow to have a slope.
    ids.push_back(e.Line({5.0 + 0.5 * T, 5.0}, {5.003, 5.0 + 0.02}));
    ids.push_back(e.Line({5.0 - 0.5 * T, 4.999}, {5.0 + 0.2 * T, 5.001}));
    e.Event(5.0, 5.0);
    auto answer = [](SweepEdgeComparator& c, int a, int b) {
        try {
            return static_cast<int>(c.Compare(a, b));
        } catch (AlgoException code) {
            return 100 + static_cast<int>(code);
        }
    };
    for (int phase : {0, 1}) {
        SCOPED_TRACE(phase);
        e.frame.phase = phase;
        SweepEdgeComparator running(&e.frame);
        for (int a : ids)
            for (int b : ids) {
                SweepEdgeComparator fresh(&e.frame);
                EXPECT_EQ(answer(running, a, b), answer(fresh, a, b)) << a << " " << b;
                EXPECT_EQ(answer(running, b, a), answer(fresh, b, a)) << b << " " << a;
            }
    }
}

// A slope asked for late, from the box it was wanted in, is the slope it had then;
// only lines at least the tolerance wide are sure to have one.
TEST(SweepFrameSlope, LateSlopesUseTheirOwnBox)
{
    Edges e;
    const int wide = e.Line({4.0, 1.0}, {6.0, 2.0});
    const int endsInside = e.Line({5.0 + 0.5 * T, 1.0}, {7.0, 3.0});
    const int narrow = e.Line({5.0 - 0.6 * T, 0.0}, {5.0 + 0.3 * T, 1.0});
    const struct {
        int edge;
        bool sure;
    } rows[] = {{wide, true}, {endsInside, true}, {narrow, false}};
    for (const auto& row : rows) {
        GeomSegment* s = e.edges[static_cast<std::size_t>(row.edge)];
        EXPECT_EQ(e.frame.SlopeNeverFails(s), row.sure) << row.edge;
        if (!row.sure)
            continue;
        e.Event(5.0, 1.5);
        const SweepFrame::Box then = e.frame.CurrentBox();
        const double slopeThen = e.frame.SecantSlope(s, *s->start, *s->end);
        e.Event(5.0 + 3 * T, 1.5, 5.0 + 8 * T);
        EXPECT_EQ(e.frame.SecantSlopeIn(then, s, *s->start, *s->end), slopeThen) << row.edge;
    }
}

// Past its ends a line keeps its end's y, however close: a steep line carried on
// by a probe a few tolerances beyond its end would run far off in y.
TEST(SweepYAtX, LinesKeepTheirEndsYBeyondTheirEnds)
{
    Edges e;
    const int steep = e.Line({0, 0}, {1.5 * T, 1.0});
    GeomSegment* s = e.edges[static_cast<std::size_t>(steep)];
    const struct {
        double x, y;
    } rows[] = {{-0.5 * T, 0.0}, {-5 * T, 0.0}, {2 * T, 1.0}, {10 * T, 1.0}, {0.75 * T, 0.5}};
    for (const auto& r : rows)
        EXPECT_NEAR(SweepYAtX(s, r.x, T), r.y, 1e-12) << r.x;
}

// Two edges starting at one group that cross a little way off: with nothing known
// of that crossing it goes with the group (the order after it); a crossing vertex
// still ahead keeps the order before it, and one a group has passed leaves the
// ending edges in the order after it.
TEST(SweepEdgeOrder, EdgesOfAGroupFollowTheirCrossingVertex)
{
    Edges e;
    const int rising = e.Line({0, 0}, {1, 1});
    const int falling = e.Line({0, 3 * T}, {1, 3 * T - 1});  // crosses at x = 1.5 T
    e.Event(0, 0, 0, 3 * T);
    SweepEdgePair pairs[3];
    for (int i = 0; i < 2; ++i) {
        SweepEdgePair& p = pairs[i];
        const int id = i == 0 ? rising : falling;
        GeomSegment* s = e.edges[static_cast<std::size_t>(id)];
        p.vertex = i;
        p.edge[0] = id;
        p.side[0] = 2;
        p.segment[0] = s;
        p.end[0][0] = *s->start;
        p.end[0][1] = *s->end;
        p.slope[0] = i == 0 ? 1.0 : -1.0;
    }
    e.frame.pairs = pairs;
    SweepEdgeComparator c(&e.frame);
    const struct {
        int phase;
        int8_t state;
        int risingAgainstFalling;
    } rows[] = {
        {1, 0, 1}, {1, SweepFrame::CrossingAhead, -1}, {0, 0, -1}, {0, SweepFrame::CrossingPassed, 1}};
    for (const auto& r : rows) {
        e.frame.crossings.clear();
        if (r.state != 0)
            e.frame.crossings[{std::min(rising, falling), std::max(rising, falling)}] = r.state;
        e.frame.phase = r.phase;
        c.Invalidate();
        EXPECT_EQ(c.Compare(rising, falling), r.risingAgainstFalling) << r.phase << " " << int(r.state);
        EXPECT_EQ(c.Compare(falling, rising), -r.risingAgainstFalling) << r.phase << " " << int(r.state);
    }
}

// Crossings of unrelated edge pairs merged into one group: while starting edges go
// in, edges of separate crossings keep the order they had before the group; a
// group whose crossings share an edge, or whose crossings' edges interleave, or
// that holds a contour vertex, is left to the geometry.
TEST(SweepFrameGroups, SeparateCrossingsKeepTheirOrderBefore)
{
    auto crossing = [](int vertex, int a, int b) {
        SweepEdgePair p;
        p.vertex = vertex;
        p.edge[0] = a;
        p.edge[1] = b;
        p.side[0] = p.side[1] = 4;
        return p;
    };
    const struct {
        const char* name;
        std::vector<SweepEdgePair> records;
        std::vector<int> ended;
        int phase, a, b, expected;
    } rows[] = {
        {"apart, above", {crossing(1, 82, 94), crossing(2, 86, 90)}, {86, 90, 94, 82}, 1, 90, 82, 1},
        {"apart, below", {crossing(1, 82, 94), crossing(2, 86, 90)}, {86, 90, 94, 82}, 1, 94, 86, -1},
        {"one crossing", {crossing(1, 82, 94), crossing(2, 86, 90)}, {86, 90, 94, 82}, 1, 86, 90, 0},
        {"ending edges go out", {crossing(1, 82, 94), crossing(2, 86, 90)}, {86, 90, 94, 82}, 0, 90, 82, 0},
        {"sharing an edge", {crossing(1, 82, 94), crossing(2, 94, 90)}, {90, 94, 82}, 1, 90, 82, 0},
        {"interleaved", {crossing(1, 82, 94), crossing(2, 86, 90)}, {86, 94, 90, 82}, 1, 86, 82, 0},
        {"not ended here", {crossing(1, 82, 94), crossing(2, 86, 90)}, {86, 90, 94}, 1, 90, 82, 0},
        {"single record", {crossing(1, 82, 94)}, {94, 82}, 1, 94, 82, 0},
    };
    for (const auto& row : rows) {
        std::vector<SweepEdgePair> records = row.records;
        records.push_back(SweepEdgePair());
        SweepFrame frame;
        frame.pairs = records.data();
        frame.endedOrder = &row.ended;
        frame.phase = row.phase;
        EXPECT_EQ(frame.SeparateCrossingsOrder(row.a, row.b), row.expected) << row.name;
        EXPECT_EQ(frame.SeparateCrossingsOrder(row.b, row.a), -row.expected) << row.name;
    }
    std::vector<SweepEdgePair> withVertex = {crossing(1, 82, 94), crossing(2, 86, 90), SweepEdgePair()};
    withVertex[1].side[1] = 2;
    const std::vector<int> ended = {86, 90, 94, 82};
    SweepFrame frame;
    frame.pairs = withVertex.data();
    frame.endedOrder = &ended;
    frame.phase = 1;
    EXPECT_EQ(frame.SeparateCrossingsOrder(90, 82), 0);
}

// Far-test records appended as the edges load are the ones SetFarEdges makes, and
// taken only when there is one for every edge, all of numbers.
TEST(SweepFrameFarEdges, AppendedRecordsAreTheOnesTheFrameMakes)
{
    Edges e;
    e.Line({0, 0}, {5, 1});
    e.Line({5, 1}, {5.00001, 3});   // narrower than the tolerance
    e.Line({5.00001, 3}, {6, 30});  // steep
    e.Line({6, 30}, {0, 0});
    for (const GeomSegment* s : e.edges)
        e.frame.AppendFarEdge(*s->start, *s->end, s->kind);
    const auto appended = e.frame.farEdges;
    EXPECT_FALSE(e.frame.TakeAppendedFarEdges(e.edges.size() + 1));
    ASSERT_TRUE(e.frame.SetFarEdges());
    ASSERT_EQ(appended.size(), e.frame.farEdges.size());
    for (std::size_t i = 0; i < appended.size(); ++i) {
        const SweepFarEdge& a = appended[i];
        const SweepFarEdge& b = e.frame.farEdges[i];
        EXPECT_TRUE(a.start == b.start && a.end == b.end && a.candidate == b.candidate && a.place == b.place)
            << i;
    }
    struct Case {
        const char* what;
        InterfacePoint end;
        bool taken;
    } cases[] = {
        {"numbers", {1, 2}, true}, {"a NaN", {NAN, 2}, false}, {"an infinity", {1, INFINITY}, false}};
    for (const Case& c : cases) {
        e.frame.farEdges.clear();
        for (const GeomSegment* s : e.edges)
            e.frame.AppendFarEdge(*s->start, *s->end, s->kind);
        e.frame.AppendFarEdge({0, 0}, c.end, GeomKindLine);
        EXPECT_EQ(e.frame.TakeAppendedFarEdges(e.edges.size() + 1), c.taken) << c.what;
        EXPECT_FALSE(e.frame.TakeAppendedFarEdges(e.edges.size() + 1)) << c.what;  // taken once
    }
}
