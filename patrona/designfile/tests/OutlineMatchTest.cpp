// The points of an imported size's outline answer the piece's by position and direction,
// whether the size holds the same number of points, one more, one fewer, or starts elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "patrona/designfile/ReadFixups.h"

namespace {

using Ring = std::vector<std::pair<double, double>>;

// A hexagon, and the same grown by 10 % and moved, as another size of it is drawn.
const Ring kPiece = {{0, 0}, {20, 0}, {24, 15}, {20, 30}, {0, 30}, {-4, 15}};

Ring Graded(const std::vector<int>& points, const Ring& extra = {}, size_t extraAfter = 0)
{
    Ring out;
    for (size_t k = 0; k < points.size(); ++k) {
        const auto [x, y] = kPiece[points[k]];
        out.emplace_back(50 + 1.1 * x, 40 + 1.1 * y);
        if (k + 1 == extraAfter)
            out.insert(out.end(), extra.begin(), extra.end());
    }
    return out;
}

struct Case {
    std::string name;
    Ring record;
    bool closed;
    std::vector<int> expected;
};

TEST(OutlineMatch, EachPiecePointFindsItsPlaceInTheSize)
{
    const std::vector<Case> cases = {
        {"same count", Graded({0, 1, 2, 3, 4, 5}), true, {0, 1, 2, 3, 4, 5}},
        {"the size lacks a point", Graded({0, 1, 3, 4, 5}), true, {0, 1, -1, 2, 3, 4}},
        {"the size lacks the first point", Graded({1, 2, 3, 4, 5}), true, {-1, 0, 1, 2, 3, 4}},
        {"an extra point on a side", Graded({0, 1, 2, 3, 4, 5}, {{61, 40.01}}, 1), true, {0, 2, 3, 4, 5, 6}},
        {"starting elsewhere, lacking a point", Graded({3, 4, 0, 1, 2}), true, {2, 3, 4, 0, 1, -1}},
        {"an open outline lacking its end", Graded({0, 1, 2, 3, 4}), false, {0, 1, 2, 3, 4, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchOutlinePoints(kPiece, c.record, c.closed), c.expected);
    }
}

}  // namespace
