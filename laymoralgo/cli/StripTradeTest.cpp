// The trade of a marker's height for its length: pieces pressed within a height across slide
// along the slopes they rest on, and the marker grows by what the slopes ask, no more; cases
// that cannot be traded are refused, never laid overlapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "laymoralgo/cli/StripTrade.h"

namespace {

double Area(const std::vector<NPos>& p)
{
    double a = 0;
    for (std::size_t k = 0; k < p.size(); ++k)
        a += p[k].x * p[(k + 1) % p.size()].y - p[(k + 1) % p.size()].x * p[k].y;
    return a / 2;
}

double TurnOf(const NPos& a, const NPos& b, const NPos& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

// Outlines either way round, with corners that make no turn, cut into counter-clockwise
// triangles that cover them exactly; an outline that crosses itself has no cut.
TEST(StripTrade, OutlinesAreCutIntoTrianglesThatCoverThem)
{
    const struct {
        const char* what;
        std::vector<NPos> outline;
        double area;  // 0: refused
    } cases[] = {
        {"an L, clockwise", {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {4, 1}, {4, 0}}, 6},
        {"a cross",
         {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {1, 1}},
         5},
        {"a square with a corner on its side", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
        {"a bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0},
        {"two points", {{0, 0}, {1, 1}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<NPos> t = CutIntoTriangles(c.outline);
        if (c.area == 0) {
            EXPECT_TRUE(t.empty());
            continue;
        }
        ASSERT_EQ(t.size() % 3, 0u);
        double sum = 0;
        for (std::size_t k = 0; k < t.size(); k += 3) {
            EXPECT_GT(TurnOf(t[k], t[k + 1], t[k + 2]), 0);
            sum += Area({t[k], t[k + 1], t[k + 2]});
        }
        EXPECT_NEAR(sum, c.area, 1e-12);
        EXPECT_NEAR(std::fabs(Area(c.outline)), c.area, 1e-12);
    }
}

// A unit square resting by its corner on a slope of one in two (a triangle 2 across and 1
// along), 2.6 across: pressed within 2.4 it slides 0.2 in and climbs 0.1, so the marker
// reaches 1.3 along where it reached 1.2; within 2.6 it stays; with room to 3 it slides down
// the slope to the foot of it (1 along). A piece wider than the strip, or an outline that
// crosses itself, is refused.
TEST(StripTrade, APressedPieceClimbsTheSlopeItRestsOn)
{
    const std::vector<NPos> slope = {{0, 0}, {2, 0}, {0, 1}};
    const std::vector<NPos> square = {{1.6, 0.2}, {2.6, 0.2}, {2.6, 1.2}, {1.6, 1.2}};
    const struct {
        double across;
        double length;
    } cases[] = {{2.4, 1.3}, {2.2, 1.4}, {2.6, 1.2}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.across);
        const NTradeResult r = TradeAcrossForLength({slope, square}, c.across);
        ASSERT_TRUE(r.done);
        EXPECT_NEAR(r.length, c.length, 1e-6);
        ASSERT_EQ(r.moves.size(), 2u);
        // Every piece within the strip across and above 0 along, the square on the slope.
        EXPECT_LE(2 + r.moves[0].x, c.across + 1e-9);
        EXPECT_GE(r.moves[0].x, -1e-9);
        EXPECT_GE(r.moves[0].y, -1e-9);
        EXPECT_LE(2.6 + r.moves[1].x, c.across + 1e-9);
        const NPos corner{1.6 + r.moves[1].x - r.moves[0].x, 0.2 + r.moves[1].y - r.moves[0].y};
        EXPECT_GE(corner.x + 2 * corner.y, 2 - 1e-9);
        EXPECT_NEAR(std::max(1 + r.moves[0].y, 1.2 + r.moves[1].y), r.length, 1e-12);
    }
    EXPECT_FALSE(TradeAcrossForLength({slope, square}, 1.5).done);
    EXPECT_FALSE(TradeAcrossForLength({slope, {{0, 0}, {1, 1}, {1, 0}, {0, 1}}}, 3).done);
    EXPECT_FALSE(TradeAcrossForLength({}, 3).done);
}
