/*
 * Checks how ClassifyPointInWork places a point against the work polygon: 0 is outside, 1 on the
 * boundary and 2 inside. The fixture supplies the polygon, whose box runs from (0, 0) to (40, 20),
 * and the tests pass its point count along with each point.
 */
#include <gtest/gtest.h>

#include "import/tests/RecognitionTesting.h"

namespace {

class PointClassification : public importtest::PieceTest {};

TEST_F(PointClassification, OutsideOnTheBoundaryOrInside)
{
    // The cases are multiples of the context's own settings, so they follow when those change.
    const double T = ctx.tolerance, D = ctx.tolerance + ctx.bulge;
    struct Case {
        const char* name;
        double x, y;
        int expected;
        double distance;  // negative: not checked
    };
    const Case cases[] = {
        {"on a vertex", 40, 20, 1, 0},
        {"1.2 T off the middle of an edge, outside", 20, -1.2 * T, 1, 1.2 * T},
        {"1.5 T outside the box is outside", 20, -1.5 * T, 0, 1.5 * T},
        {"1.5 T off the middle of an edge, inside", 20, 1.5 * T, 1, 1.5 * T},
        {"2.5 T inside", 20, 2.5 * T, 2, 2.5 * T},
        {"deep inside", 20, 10, 2, 10},
        {"beyond the box by more than T + B", 45, 10, 0, 5},
        {"just outside an edge, within the box slack", 40 + 0.9 * D, 10, 1, 0.9 * D},
        {"outside the box on two sides reports the x excess", -3, 25, 0, 3},
    };
    const int n = importtest::WorkCount(store);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double d = -1;
        EXPECT_EQ(ClassifyPointInWork(ctx, c.x, c.y, n, &d), c.expected);
        if (c.distance >= 0) {
            EXPECT_NEAR(d, c.distance, 1e-9);
        }
        // The distance is optional; leaving it out must not change the class.
        EXPECT_EQ(ClassifyPointInWork(ctx, c.x, c.y, n, nullptr), c.expected);
    }
}

TEST_F(PointClassification, AnOpenPolygonHasNoInside)
{
    store.workOpen = 1;
    const int n = importtest::WorkCount(store);
    // The same point is deep inside, class 2, while the polygon is closed.
    EXPECT_EQ(ClassifyPointInWork(ctx, 20, 10, n, nullptr), 0);
    EXPECT_EQ(ClassifyPointInWork(ctx, 20, 0, n, nullptr), 1);
    // The closing edge (from the last point back to the first) is not there.
    EXPECT_EQ(ClassifyPointInWork(ctx, 0, 10, n, nullptr), 0);
}

}  // namespace
