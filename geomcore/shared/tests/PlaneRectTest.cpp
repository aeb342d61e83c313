#include <gtest/gtest.h>

#include "geomcore/shared/PlaneRect.h"

namespace {

struct Box : PlaneRect<Box> {
    using PlaneRect::PlaneRect;
};

// A point is outside only when it lies past the margin on an axis: the border and the
// margin's own edge count as inside, a negative margin shrinks the rectangle.
TEST(PlaneRect, IsOutsideBeyondTheMarginOnly)
{
    const Box box(0, 0, 10, 5);  // x 0..10, y 0..5
    const struct {
        double x, y, margin;
        bool outside;
    } cases[] = {
        {5, 2, 0, false},  {0, 0, 0, false},    {10, 5, 0, false}, {10.5, 2, 0, true}, {10.5, 2, 1, false},
        {11, 2, 1, false}, {11.01, 2, 1, true}, {5, -1, 1, false}, {5, -1.5, 1, true}, {-0.5, 2, 0.25, true},
        {5, 2, -2, false}, {1, 2, -2, true},    {5, 6, 0.5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box.IsOutside(c.x, c.y, c.margin), c.outside) << c.x << " " << c.y << " " << c.margin;
}

// The closed rectangle holds its border; a point a hair outside is not held.
TEST(PlaneRect, HoldsPointOnTheBorder)
{
    const Box box(-1, 0, 1, 2);
    const struct {
        double x, y;
        bool held;
    } cases[] = {{0, 1, true},          {-1, 0, true},      {1, 2, true},    {-1, 2, true},
                 {1.0000001, 1, false}, {0, -1e-12, false}, {0, 2.5, false}, {-3, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(box.HoldsPoint(c.x, c.y), c.held) << c.x << " " << c.y;
}

// A move keeps the size and shifts both sides of each axis.
TEST(PlaneRect, OffsetRectMovesBothSides)
{
    Box box(1, 2, 4, 8);
    box.OffsetRect(-1.5, 3);
    EXPECT_EQ(box.xmin, -0.5);
    EXPECT_EQ(box.xmax, 2.5);
    EXPECT_EQ(box.ymin, 5);
    EXPECT_EQ(box.ymax, 11);
    EXPECT_EQ(box.Width(), 3);
    EXPECT_EQ(box.Height(), 6);
}

}  // namespace
