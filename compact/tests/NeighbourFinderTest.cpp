// Neighbour pairs against a test of every pair of enlarged boxes, and the lists'
// life over several searches.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <utility>

#include "compact/compaction/CompactionProblem.h"
#include "compact/compaction/NeighbourFinder.h"

namespace {

// A counter-clockwise rectangle without neighbours. The bounds are set by hand next to the points,
// so both have to be changed together.
CompactionPiece BoxPiece(double x0, double y0, double x1, double y1)
{
    CompactionPiece p;
    p.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    p.pointCount = 4;
    p.bounds.xmin = x0, p.bounds.ymin = y0, p.bounds.xmax = x1, p.bounds.ymax = y1;
    return p;
}

using Pairs = std::set<std::pair<int, int>>;

// Gathers the links of all records as (lower, higher) pairs. The order is checked on the lists
// themselves, because the set would silently swallow a link listed twice.
Pairs Listed(const std::vector<CompactionPiece>& pieces)
{
    Pairs pairs;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        int last = -1;
        for (const NeighbourLink& l : pieces[k].neighbours) {
            EXPECT_GT(l.index, static_cast<int>(k)) << "a link names a higher record";
            EXPECT_GT(l.index, last) << "ascending, each once";
            last = l.index;
            pairs.insert({static_cast<int>(k), l.index});
        }
    }
    return pairs;
}

// The reference answer: it compares all pairs directly, with no sweep whose order of events could
// hide a mistake.
Pairs BruteForce(const std::vector<CompactionPiece>& pieces, const std::vector<int32_t>& fixed, double gap)
{
    Pairs pairs;
    for (std::size_t a = 0; a < pieces.size(); ++a)
        for (std::size_t b = a + 1; b < pieces.size(); ++b) {
            const CompactionPiece &p = pieces[a], &q = pieces[b];
            const GeomBoundBox &pb = p.bounds, &qb = q.bounds;
            // Both boxes grow by the gap, so they meet up to twice the gap apart on each axis, the
            // limit included. With gap 1, sides at 1 and 3 grow to 2 and 2 and meet; 1 and 3.01
            // grow to 2 and 2.01 and don't.
            const bool meet = pb.xmin - gap <= qb.xmax + gap && qb.xmin - gap <= pb.xmax + gap &&
                              pb.ymin - gap <= qb.ymax + gap && qb.ymin - gap <= pb.ymax + gap;
            // A pair is left out only when both pieces are fixed; one movable piece is enough to
            // keep it.
            if (meet && !(fixed[a] && fixed[b]))
                pairs.insert({static_cast<int>(a), static_cast<int>(b)});
        }
    return pairs;
}

// Builds a new finder for each search, so what lasts from one search to the next lives in the
// neighbour lists of `pieces`. The result therefore holds the links of earlier searches too, while
// `newPairs` tells about this search alone.
Pairs Search(std::vector<CompactionPiece>& pieces, const std::vector<int32_t>& fixed, double gap,
             bool* newPairs = nullptr)
{
    NeighbourFinder finder(gap, static_cast<int32_t>(pieces.size()), pieces, fixed.data());
    finder.Sweep();
    if (newPairs)
        *newPairs = finder.NewPairs();
    return Listed(pieces);
}

}  // namespace

TEST(NeighbourFinder, PairsExactlyTheMeetingBoxesOfRandomMarkers)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 30; ++round) {
        // Whole and half units, so that boxes that just touch do so exactly.
        std::uniform_int_distribution<int> pos(0, 80), size(1, 24), coin(0, 4);
        // From 10 pieces in the first round to 242 in the last.
        const int n = 10 + round * 8;
        std::vector<CompactionPiece> pieces;
        std::vector<int32_t> fixed;
        for (int k = 0; k < n; ++k) {
            // The x range cycles through 40, 80 and 120 units, so the rounds differ in how crowded
            // the marker is.
            const double x = pos(rng) * 0.5 * (1 + round % 3), y = pos(rng) * 0.5;
            pieces.push_back(BoxPiece(x, y, x + size(rng) * 0.5, y + size(rng) * 0.5));
            fixed.push_back(coin(rng) == 0 ? 1 : 0);
        }
        // Runs through 0, 0.5, 1 and 1.5. Multiples of a half keep the enlarged sides exact in
        // floating point, so finder and reference agree on ties.
        const double gap = (round % 4) * 0.5;
        ASSERT_EQ(Search(pieces, fixed, gap), BruteForce(pieces, fixed, gap)) << "round " << round;
    }
}

TEST(NeighbourFinder, Cases)
{
    const struct {
        const char* what;
        std::vector<std::array<double, 4>> boxes;
        std::vector<int32_t> fixed;
        double gap;
        // Pairs are written lower index first, as Listed gives them. In the last case the gap is 0
        // and the third box starts at y = 5, where the other two end, so its pairs rest on
        // equality alone.
        Pairs expected;
    } cases[] = {
        {"more than twice the gap apart in x", {{0, 0, 1, 1}, {3.01, 0, 4, 1}}, {0, 0}, 1.0, {}},
        {"more than twice the gap apart in y", {{0, 0, 1, 1}, {0, 3.01, 1, 4}}, {0, 0}, 1.0, {}},
        {"exactly twice the gap apart", {{0, 0, 1, 1}, {3, 3, 4, 4}}, {0, 0}, 1.0, {{0, 1}}},
        {"inside a large box, no crossing", {{0, 0, 50, 50}, {20, 20, 21, 21}}, {0, 0}, 0.5, {{0, 1}}},
        {"two fixed pieces overlapping", {{0, 0, 5, 5}, {1, 1, 6, 6}}, {1, 1}, 0.5, {}},
        {"one of two fixed", {{0, 0, 5, 5}, {1, 1, 6, 6}}, {0, 1}, 0.5, {{0, 1}}},
        {"sides on top of each other",
         {{0, 0, 5, 5}, {0, 0, 5, 5}, {0, 5, 5, 9}},
         {0, 0, 0},
         0.0,
         {{0, 1}, {0, 2}, {1, 2}}},
    };
    for (const auto& c : cases) {
        std::vector<CompactionPiece> pieces;
        for (const auto& b : c.boxes)
            pieces.push_back(BoxPiece(b[0], b[1], b[2], b[3]));
        EXPECT_EQ(Search(pieces, c.fixed, c.gap), c.expected) << c.what;
    }
}

TEST(NeighbourFinder, LaterSearchesKeepTheOldPairsAndTheirRegions)
{
    std::vector<CompactionPiece> pieces;
    pieces.push_back(BoxPiece(0, 0, 2, 2));
    pieces.push_back(BoxPiece(2.5, 0, 4, 2));
    pieces.push_back(BoxPiece(10, 0, 12, 2));
    const std::vector<int32_t> fixed(3, 0);
    bool fresh = false;
    // Enlarged by 0.5, piece 0 ends at x = 2.5 and piece 1 starts at 2, so they meet; piece 2
    // starts at 9.5, out of reach of both.
    EXPECT_EQ(Search(pieces, fixed, 0.5, &fresh), (Pairs{{0, 1}}));
    EXPECT_TRUE(fresh);
    // An empty region is enough here, since only its address is compared after the later searches.
    pieces[0].neighbours[0].region = std::make_unique<ConstraintRegion>();
    const ConstraintRegion* kept = pieces[0].neighbours[0].region.get();

    EXPECT_EQ(Search(pieces, fixed, 0.5, &fresh), (Pairs{{0, 1}}));
    EXPECT_FALSE(fresh) << "the same pair again is not new";

    // Piece 0 drifts away from 1 and next to 2: the old pair stays, one more comes.
    CompactionPiece moved = BoxPiece(8, 0, 9.5, 2);
    // The links have to be taken over before the assignment below replaces piece 0, or its list
    // and the region in it would be lost.
    moved.neighbours = std::move(pieces[0].neighbours);
    pieces[0] = std::move(moved);
    // Piece 0 now spans 7.5 to 10 when enlarged: clear of piece 1, which ends at 4.5, but meeting
    // piece 2 from 9.5. Pair (0, 1) is thus expected only because old links are kept.
    EXPECT_EQ(Search(pieces, fixed, 0.5, &fresh), (Pairs{{0, 1}, {0, 2}}));
    EXPECT_TRUE(fresh);
    // The same address shows that the link still owns the region it was given, not a rebuilt one.
    EXPECT_EQ(pieces[0].neighbours[0].region.get(), kept);
}

// Between two searches each piece may move almost the step from where the search saw it,
// and the loop that sets off the next search up to the step more along each axis: two
// pieces close in by up to four steps. The run's search pairs every two pieces whose boxes
// lie within that reach, and only those.
TEST(NeighbourFinder, TheRunsSearchReachesAsFarAsPiecesCloseInBetweenSearches)
{
    // With a gap of 1 the reach expected here is 4, twice that of a bare finder given the same gap
    // in the cases above. The rows at 4.0 and 4.1 pin the limit from both sides.
    const struct {
        double apart;  // between the two boxes, in x
        bool paired;
    } cases[] = {{1.5, true}, {2.5, true}, {3.9, true}, {4.0, true}, {4.1, false}};
    const double gap = 1.0;
    for (const auto& c : cases) {
        std::vector<InterfacePoint> a = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        std::vector<InterfacePoint> b = {
            {10 + c.apart, 0}, {20 + c.apart, 0}, {20 + c.apart, 10}, {10 + c.apart, 10}};
        // Two pieces and one entry more, the same sizing as for the flags below.
        std::vector<InterfacePoint> results(3);
        std::vector<int32_t> fixed(3, 0);
        CompactionProblem problem(2, results.data(), 100.0, gap, 10, 0.01, 2.0, 5, fixed.data(), false, false,
                                  false);
        // Both pieces must be in before FindNeighbours, and they are added in index order, so the
        // left one is record 0.
        problem.AddPiece(0, a.data(), 4);
        problem.AddPiece(1, b.data(), 4);
        problem.ShiftToOrigin();
        problem.AddMarkerBoundary();
        problem.FindNeighbours();
        const auto& links = problem.Piece(0).neighbours;
        // Lists ascend and name only higher records, so a link from 0 to 1 can only stand first.
        // Links to other records don't affect the verdict.
        const bool paired = !links.empty() && links.front().index == 1;
        EXPECT_EQ(paired, c.paired) << c.apart << " apart";
    }
}
