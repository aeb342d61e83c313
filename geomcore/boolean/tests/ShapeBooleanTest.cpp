/*
 * Unions and intersects two 2 by 2 squares that share the unit square from (1, 1) to (2, 2); each
 * result must be one shape, of area 4 + 4 - 1 = 7 and 1.
 */
#include <gtest/gtest.h>

#include "BooleanTestUtil.h"

using namespace booltest;

TEST(ShapeBoolean, TwoOverlappingSquares)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 11);
    in.Add({Polygon(Rect(1, 1, 3, 3))}, 22);
    Shapes out;
    EXPECT_EQ(ShapeOr(in.list, out.list, 0.01, nullptr, {}), ShapeDone);
    ASSERT_EQ(out.list.size(), 1u);
    EXPECT_NEAR(TotalArea(out.list), 7.0, 1e-9);
    Shapes both;
    EXPECT_EQ(ShapeAnd(in.list, both.list, 0.01, -1, false, nullptr, {}), ShapeDone);
    ASSERT_EQ(both.list.size(), 1u);
    EXPECT_NEAR(TotalArea(both.list), 1.0, 1e-9);
}
