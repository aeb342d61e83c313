// The grid of free primitives that recognition asks for what lies near an outline: every free
// primitive whose box meets the query comes back, in reading order, once; taken ones never.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "import/pipeline/Recognition.h"
#include "import/tests/ImportTesting.h"
#include "misc/DoubleRect.h"

namespace {

using namespace importtest;

class FreePrimitivesNearTest : public StoreTest {
protected:
    // A fixed seed gives the same sequence in every run, so a query that fails can be repeated.
    std::mt19937 random{20261220};
    // Runs parallel to store.primitives: entry k is the box of primitive k. Add keeps the two in
    // step and Check indexes one with the other, so a test that stores a primitive by itself must
    // not call Check afterwards.
    std::vector<CDoubleRect> boxes;  // by reading order

    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }
    void Add(int count)
    {
        for (int k = 0; k < count; ++k) {
            const double x = Uniform(0, 1000), y = Uniform(0, 500);
            // Mostly short lines, some points, a few lines across half the drawing.
            const int kind = k % 10 == 0 ? PrimPoint : PrimLine;
            const double reach = k % 97 == 0 ? 500 : 8;
            const double x2 = kind == PrimPoint ? x : x + Uniform(-reach, reach);
            const double y2 = kind == PrimPoint ? y : y + Uniform(-reach, reach);
            ASSERT_EQ(AddPrimitive(ctx, kind, x, y, x2, y2, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0, 1), 1);
            boxes.push_back({std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2)});
        }
    }
    // Compares the grid with a plain scan over the boxes. The result may hold more than the scan
    // finds, but nothing taken, nothing twice, and nothing that meets the query may be left out.
    // Sorted order is asserted first because adjacent_find and binary_search rely on it.
    void Check(int queries)
    {
        for (int q = 0; q < queries; ++q) {
            // Queries start up to 50 outside the drawing, so some lie partly or wholly beyond its
            // edge.
            const double x = Uniform(-50, 1050), y = Uniform(-50, 550), w = Uniform(0, 60),
                         h = Uniform(0, 60);
            const double query[4] = {x, y, x + w, y + h};
            const std::vector<uint32_t> found = FreePrimitivesNear(ctx, query);
            ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
            ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "each one once";
            for (uint32_t place : found)
                EXPECT_FALSE(store.primitives[place]->used);
            for (size_t k = 0; k < store.primitives.size(); ++k) {
                const CDoubleRect& b = boxes[k];
                // Touching counts as meeting, so a point, whose box has no width, can be found
                // too.
                const bool meets = !store.primitives[k]->used && b.xmin <= query[2] && b.xmax >= query[0] &&
                                   b.ymin <= query[3] && b.ymax >= query[1];
                if (meets) {
                    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), static_cast<uint32_t>(k)))
                        << "primitive " << k << " missed by query " << q;
                }
            }
        }
    }
};

TEST_F(FreePrimitivesNearTest, EveryFreePrimitiveNearTheBoxComesBackInReadingOrder)
{
    Add(3000);
    for (size_t k = 0; k < store.primitives.size(); k += 3)
        store.primitives[k]->used = 1;
    Check(150);
    // Taken after the grid was made, added after it, and everything freed again.
    for (size_t k = 1; k < store.primitives.size(); k += 7)
        store.primitives[k]->used = 1;
    Add(500);
    Check(100);
    ResetUsedMarks(ctx, 0);
    Check(100);
}

TEST_F(FreePrimitivesNearTest, APrimitiveWithoutANumberIsAlwaysLookedAt)
{
    Add(50);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(AddPrimitive(ctx, PrimLine, nan, 1, 2, 3, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0, 1), 1);
    // Line ends stay within 500 of a drawing that is 1000 by 500, so no ordinary box comes near
    // 5000. Index 50 is the line with the NaN, stored after the 50 of Add.
    const double far[4] = {5000, 5000, 5001, 5001};
    const std::vector<uint32_t> found = FreePrimitivesNear(ctx, far);
    EXPECT_NE(std::find(found.begin(), found.end(), 50u), found.end());
    // A query that holds a NaN cannot be compared with a box, so everything free is handed back.
    const double everywhere[4] = {nan, 0, 1, 1};
    EXPECT_EQ(FreePrimitivesNear(ctx, everywhere).size(), store.primitives.size());
}

}  // namespace
