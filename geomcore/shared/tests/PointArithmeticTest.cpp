#include <gtest/gtest.h>

#include <cmath>

#include "geomcore/shared/InterfacePoint.h"
#include "geomcore/shared/PointXYZ.h"

namespace {

// Each plane operation against the coordinates' own arithmetic, to the bit: a product
// turns the right way, a length never overflows on the way, a distance does not care
// which way it is measured.
TEST(PointArithmetic, PlaneOperationsGiveTheCoordinatesBits)
{
    const struct {
        InterfacePoint a, b;
        double dot, cross, distance, squaredDistance;
    } cases[] = {
        {{1, 0}, {0, 1}, 0, 1, std::sqrt(2.0), 2},
        {{0, 1}, {1, 0}, 0, -1, std::sqrt(2.0), 2},
        {{3, 4}, {0, 0}, 0, 0, 5, 25},
        {{0.5, 0.25}, {0.75, -1.25}, 0.0625, -0.8125, std::hypot(0.25, 1.5), 2.3125},
        {{0.1, 0.2},
         {0.3, -0.7},
         0.1 * 0.3 + 0.2 * -0.7,
         0.1 * -0.7 - 0.2 * 0.3,
         std::hypot(0.3 - 0.1, -0.7 - 0.2),
         (0.3 - 0.1) * (0.3 - 0.1) + (-0.7 - 0.2) * (-0.7 - 0.2)},
        {{1e300, 0}, {-1e300, 0}, -INFINITY, 0, 2e300, INFINITY},
        {{1e-200, 0}, {0, 0}, 0, 0, 1e-200, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dot(c.a, c.b), c.dot) << c.a.x << " " << c.a.y;
        EXPECT_EQ(Cross(c.a, c.b), c.cross) << c.a.x << " " << c.a.y;
        EXPECT_EQ(Distance(c.a, c.b), c.distance) << c.a.x << " " << c.a.y;
        EXPECT_EQ(Distance(c.b, c.a), c.distance) << c.a.x << " " << c.a.y;
        EXPECT_EQ(SquaredDistance(c.a, c.b), c.squaredDistance) << c.a.x << " " << c.a.y;
        EXPECT_EQ(Length(c.b - c.a), c.distance) << c.a.x << " " << c.a.y;
        EXPECT_EQ(SquaredLength(c.a), c.a.x * c.a.x + c.a.y * c.a.y);
        EXPECT_TRUE((c.a - c.b == InterfacePoint{c.a.x - c.b.x, c.a.y - c.b.y}));
        EXPECT_TRUE((c.a + c.b == InterfacePoint{c.a.x + c.b.x, c.a.y + c.b.y}));
        const InterfacePoint far = c.a + c.b;
        EXPECT_EQ(Cross(c.b, c.a, far), Cross(c.a - c.b, far - c.b));
    }
    EXPECT_TRUE((2.0 * InterfacePoint{1.5, -2} == InterfacePoint{3, -4}));
    EXPECT_TRUE((InterfacePoint{1.5, -2} * 2.0 == InterfacePoint{3, -4}));
    EXPECT_TRUE((-InterfacePoint{1.5, -2} == InterfacePoint{-1.5, 2}));
    EXPECT_GT(Cross({0, 0}, {1, 0}, {1, 1}), 0.0);  // counter-clockwise
    EXPECT_LT(Cross({0, 0}, {1, 1}, {1, 0}), 0.0);
}

// The nearest point of a segment: the projection held to the segment's ends, the
// segment's start for a segment of no length, in the arithmetic a + t (b - a) (so the
// far end is a + (b - a), not b itself).
TEST(PointArithmetic, SegmentFootHeldToTheEnds)
{
    const struct {
        InterfacePoint p, a, b, foot;
    } cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, {5, 0}},
        {{-4, 2}, {0, 0}, {10, 0}, {0, 0}},
        {{14, -2}, {0, 0}, {10, 0}, {10, 0}},
        {{7, 7}, {2, 2}, {2, 2}, {2, 2}},
        {{0, 4}, {-2, 0}, {2, 4}, {1, 3}},
        {{1.5, 0.4}, {0.1, 0.1}, {0.7, 0.2}, {0.1 + (0.7 - 0.1), 0.1 + (0.2 - 0.1)}},
    };
    for (const auto& c : cases) {
        const InterfacePoint f = SegmentFoot(c.p, c.a, c.b);
        EXPECT_TRUE((f == c.foot)) << c.p.x << " " << c.p.y << ": " << f.x << " " << f.y;
        EXPECT_EQ(SegmentDistance(c.p, c.a, c.b), std::hypot(c.p.x - c.foot.x, c.p.y - c.foot.y));
    }
}

// The point of space: right-handed products, the length of its three components.
TEST(PointArithmetic, SpaceOperations)
{
    const PointXYZ x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    const struct {
        PointXYZ u, v, cross;
        double dot;
    } cases[] = {
        {x, y, z, 0},
        {y, z, x, 0},
        {z, x, y, 0},
        {y, x, -z, 0},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}, 32},
        {{2, 0, 0}, {3, 0, 0}, {0, 0, 0}, 6},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Cross(c.u, c.v) == c.cross) << c.u.x << c.u.y << c.u.z;
        EXPECT_EQ(Dot(c.u, c.v), c.dot);
        EXPECT_EQ(Dot(Cross(c.u, c.v), c.u), 0.0);
    }
    EXPECT_EQ(Length(PointXYZ{2, 3, 6}), 7.0);
    EXPECT_EQ(Distance(PointXYZ{1, 1, 1}, PointXYZ{3, 4, 7}), 7.0);
    EXPECT_EQ(SquaredLength(PointXYZ{1, 2, 2}), 9.0);
    EXPECT_TRUE(((PointXYZ{1, 2, 3} + PointXYZ{1, 1, 1}) * 2.0 == PointXYZ{4, 6, 8}));
    EXPECT_TRUE((PointXYZ{1, 2, 3} - PointXYZ{1, 2, 3} == PointXYZ{}));
}

}  // namespace
