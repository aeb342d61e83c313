// What the two thinning passes remove, as a table of small outlines: the outline
// each pass leaves, from which the count of removed points follows.

#include <gtest/gtest.h>

#include "CompactTestUtil.h"
#include "compact/outline/OutlineSimplify.h"

using namespace compacttest;

namespace {

// Runs a table of named outlines through one thinning pass or both and compares the outline left
// in the array point by point with the expected one. Each row goes from Cases through the
// parameterized fixture into a single test body, where the row's Pass value picks the function
// called. The passes work in place on a point array and a count, so the test hands them a copy. A
// separate plain test covers the helpers that remove and insert points and measure a triangle.
enum class Pass { Collapse, Shallow, Both };

struct SimplifyCase {
    const char* name;
    Pass pass;
    float tolerance;  // the collapse tolerance, or the kink limit s of the shallow pass
    Outline in, out;
};

// A chamfer between y = 0 and y = 2 (x - 10): its lines meet at (10, 0), 0.035 beside it.
const Outline kChamfer = {{0, 0}, {9.95, 0}, {10.05, 0.1}, {15, 10}, {5, 12}, {-3, 8}, {-5, 3}};
// The two chamfer points (9.95, 0) and (10.05, 0.1) give way to the one corner (10, 0), so seven
// points become six.
const Outline kCornered = {{0, 0}, {10, 0}, {15, 10}, {5, 12}, {-3, 8}, {-5, 3}};
// A bottom edge with a small inward (clockwise) kink at (6, 0.01).
const Outline kKinked = {{0, 0}, {5, 0}, {6, 0.01}, {7, 0}, {10, 0}, {10, 10}, {0, 10}};
// Without the kink, (5, 0) and (7, 0) still lie on the straight bottom edge. That makes this
// outline double as the input of the row showing that collinear points are kept.
const Outline kUnkinked = {{0, 0}, {5, 0}, {7, 0}, {10, 0}, {10, 10}, {0, 10}};

// Same closed outline with point k as its first, for passes whose result depends on where the
// array starts. With k = 4 the seven-point chamfer starts at (5, 12) and its short edge runs from
// index 4 to index 5.
Outline Rotated(const Outline& p, int k)
{
    Outline q;
    for (std::size_t i = 0; i < p.size(); ++i)
        q.push_back(p[(i + k) % p.size()]);
    return q;
}

// Rows whose in and out are equal expect the pass to refuse. In meeting_point_beyond_the_edge the
// neighbours' lines meet at (9.85, 0), only about 0.13 from the short edge's line and so within
// the 0.2 tolerance, but before its start at (10, 0); nearness alone does not allow a collapse.
std::vector<SimplifyCase> Cases()
{
    // Holds the same shallow clockwise kink at (6, 0.01) that goes from the seven-point outline;
    // here it must stay because the outline has only five points.
    const Outline fivePoints = {{0, 0}, {5, 0}, {6, 0.01}, {7, 0}, {5, 5}};
    return {
        {"chamfer_becomes_corner", Pass::Collapse, 0.1f, kChamfer, kCornered},
        {"chamfer_corner_too_far", Pass::Collapse, 0.01f, kChamfer, kChamfer},
        {"collapse_tolerance_zero", Pass::Collapse, 0.0f, kChamfer, kChamfer},
        {"parallel_neighbours",
         Pass::Collapse,
         0.5f,
         {{0, 0}, {9.95, 0}, {10.05, 0.1}, {20, 0.1}, {20, 10}, {0, 10}},
         {{0, 0}, {9.95, 0}, {10.05, 0.1}, {20, 0.1}, {20, 10}, {0, 10}}},
        {"vertical_neighbour",
         Pass::Collapse,
         0.5f,
         {{0, 0}, {9.95, 0}, {10.05, 0.1}, {10.05, 10}, {5, 12}, {0, 10}},
         {{0, 0}, {9.95, 0}, {10.05, 0.1}, {10.05, 10}, {5, 12}, {0, 10}}},
        {"meeting_point_beyond_the_edge",
         Pass::Collapse,
         0.2f,
         {{0, 0}, {10, 0}, {10.05, 0.1}, {12.05, 1.1}, {5, 12}, {-1, 6}},
         {{0, 0}, {10, 0}, {10.05, 0.1}, {12.05, 1.1}, {5, 12}, {-1, 6}}},
        {"last_two_points_never_collapse", Pass::Collapse, 0.1f, Rotated(kChamfer, 4), Rotated(kChamfer, 4)},
        {"five_points_collapse", Pass::Collapse, 10.0f, Outline(kChamfer.begin(), kChamfer.begin() + 5),
         Outline(kChamfer.begin(), kChamfer.begin() + 5)},
        {"clockwise_kink_goes", Pass::Shallow, 0.1f, kKinked, kUnkinked},
        // Every turn slightly counter-clockwise, however small.
        {"counter_clockwise_kink_stays",
         Pass::Shallow,
         0.1f,
         {{0, 0}, {5, 0}, {6, 0.001}, {7, 0.003}, {10, 0.01}, {10, 10}, {0, 10}},
         {{0, 0}, {5, 0}, {6, 0.001}, {7, 0.003}, {10, 0.01}, {10, 10}, {0, 10}}},
        {"collinear_point_stays", Pass::Shallow, 0.1f, kUnkinked, kUnkinked},
        {"deep_kink_stays",
         Pass::Shallow,
         0.1f,
         {{0, 0}, {5, 0}, {6, 1}, {7, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {5, 0}, {6, 1}, {7, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"shallow_limit_zero", Pass::Shallow, 0.0f, kKinked, kKinked},
        // After a removal the next point is not tested as a middle point.
        {"kink_after_a_removal_stays",
         Pass::Shallow,
         0.1f,
         {{0, 0}, {5, 0}, {6, 0.01}, {7, 0}, {8, 0.01}, {9, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {5, 0}, {7, 0}, {8, 0.01}, {9, 0}, {10, 10}, {0, 10}}},
        // The last point is a kink between its neighbours across the join: it stays.
        {"join_is_never_looked_across",
         Pass::Shallow,
         0.1f,
         {{0.01, 5}, {0, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}},
         {{0.01, 5}, {0, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}},
        {"five_points_shallow", Pass::Shallow, 0.1f, fivePoints, fivePoints},
        {"both_passes", Pass::Both, 0.1f, kChamfer, kCornered},
        {"both_tolerance_zero", Pass::Both, 0.0f, kKinked, kKinked},
    };
}

class OutlineSimplify : public testing::TestWithParam<SimplifyCase> {};

}  // namespace

TEST_P(OutlineSimplify, RemovesExactlyWhatItShould)
{
    const SimplifyCase& c = GetParam();
    // The pass overwrites its array, and the parameter is const and still needed for the size
    // comparison below.
    Outline p = c.in;
    int32_t count = static_cast<int32_t>(p.size());
    int removed = 0;
    switch (c.pass) {
    case Pass::Collapse: removed = CollapseShortEdges(p.data(), &count, c.tolerance); break;
    case Pass::Shallow: removed = RemoveShallowPoints(p.data(), &count, c.tolerance); break;
    case Pass::Both: removed = SimplifyOutline(p.data(), &count, c.tolerance); break;
    }
    // The return value is checked apart from the count, since a pass could shorten the outline and
    // still report a wrong number.
    EXPECT_EQ(removed, static_cast<int>(c.in.size() - c.out.size()));
    // Must be fatal: the loop below indexes c.out up to count and would run past its end if the
    // pass left too many points.
    ASSERT_EQ(count, static_cast<int32_t>(c.out.size()));
    for (int32_t i = 0; i < count; ++i) {
        // A collapsed corner is computed as an intersection of lines, so it is compared with a
        // small tolerance, not exactly.
        EXPECT_NEAR(p[i].x, c.out[i].x, 1e-9) << i;
        EXPECT_NEAR(p[i].y, c.out[i].y, 1e-9) << i;
    }
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, OutlineSimplify, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SimplifyCase>& info) { return info.param.name; });

TEST(OutlinePoints, RemovalWrapsPastTheEndAndInsertionChecksItsIndex)
{
    Outline p;
    // Each x equals the point's original index, so the values left over tell which points went.
    for (int i = 0; i < 7; ++i)
        p.push_back({static_cast<double>(i), 0});
    int32_t count = 7;
    RemoveOutlinePoints(p.data(), &count, 5, 3);  // 5, 6 and then 0
    ASSERT_EQ(count, 4);
    // Points 1 to 4 survive and have moved to the front of the array, because the removed run
    // wrapped round to index 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p[i].x, i + 1);
    RemoveOutlinePoints(p.data(), &count, 0, 4);  // not below the count: nothing
    RemoveOutlinePoints(p.data(), &count, 0, 0);
    EXPECT_EQ(count, 4);
    InsertOutlinePoint(p.data(), &count, -1, {9, 9});
    InsertOutlinePoint(p.data(), &count, 4, {9, 9});
    EXPECT_EQ(count, 4);
    // The new point goes in after the given index: 1, 2, 3, 4 becomes 1, 2, 9, 3, 4. The vector
    // still has its seven elements, so there is room for the fifth point.
    InsertOutlinePoint(p.data(), &count, 1, {9, 9});
    ASSERT_EQ(count, 5);
    EXPECT_EQ(p[2].x, 9);
    EXPECT_EQ(p[3].x, 3);
    // The value is twice the area, 1.0 for a triangle of area 0.5, and positive for
    // counter-clockwise corners.
    EXPECT_DOUBLE_EQ(TwiceTriangleArea({0, 0}, {1, 0}, {0, 1}), 1.0);
}
