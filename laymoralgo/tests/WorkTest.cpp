// Work vectors and matrices, the matrix counter, plane-vector operations and the
// decomposition of a length into two pitches.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/geometry/NWork.h"

#include <gtest/gtest.h>

TEST(Work, VectorsAndMatrices)
{
    NVector v(3, 4);
    EXPECT_EQ(v.Get(2), -1.1);
    v.SetFirst(1, 2, 3);
    NVector empty;
    EXPECT_EQ(empty.Id(), 17);
    v = empty;
    EXPECT_EQ(v.Count(), 0);

    NMatrix m(2, 3, 4);
    m.Set(1, 2, 7);
    m.Set(3, 0, 9);  // outside: nothing
    m.Set(0, -1, 9);
    EXPECT_EQ(m.Get(1, 2), 7);
    EXPECT_EQ(m.Row(1).Count(), 4);
    EXPECT_EQ(m.Row(1).Get(2), 7);
    EXPECT_EQ(m.Column(2).Count(), 3);
    EXPECT_EQ(m.Column(2).Id(), 1);
    NVector r(1, 2);
    r.SetFirst(5, 6);
    m.SetRow(0, r);
    EXPECT_EQ(m.Get(0, 1), 6);
    EXPECT_EQ(m.Get(0, 2), -1.1);
    NMatrix none(1, 0, 5);
    EXPECT_EQ(none.Row(0).Count(), 0);
    EXPECT_EQ(none.Column(0).Count(), 0);
}

TEST(Work, CounterRunsThroughEveryDigitAndWraps)
{
    NMatrix m(1, 2, 4);
    m.CounterReset(1, 2, 0);
    const double expect[][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}, {0, 0, 0}};
    for (const auto& e : expect) {
        m.CounterAdvance();
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m.Get(0, c), e[c]) << c;
    }
}

TEST(Work, VectorOperations)
{
    int faults = 0;
    SetEngineFaultObserver([&](int, const char*) { ++faults; });
    const NVec2 q = Divided(NVec2(4, 6), NVec2(2, 0.0005));
    EXPECT_EQ(q.x, -17.0);
    EXPECT_EQ(q.y, -19.0);
    EXPECT_EQ(faults, 1);
    SetEngineFaultObserver(nullptr);
    EXPECT_EQ(Divided(NVec2(4, 6), NVec2(2, 3)).y, 2);
    EXPECT_EQ(Pick(NVec2(1, 2), 2), 17.0);
    EXPECT_TRUE(Between(NVec2(10, 2), 5));
    EXPECT_FALSE(Between(NVec2(10, 2), 10));
    EXPECT_TRUE(XBelow(NVec2(1, 5), NVec2(1.0005, 6)));
    EXPECT_EQ(Snapped(NVec2(2.9995, 1.5)).x, 3);
    EXPECT_EQ(Truncated(NVec2(-2.7, 2.7)).x, -2);
}

TEST(Work, LengthDecomposition)
{
    const struct {
        double length;
        NVec2 size;  // (w, h): pitches h and w
        NVec2 expect;
    } cases[] = {
        {12, {4, 3}, {0, 3}},    // both exact: the smaller count, 3 rows of 4, wins
        {10, {4, 5}, {2, 0}},    // rows of 5 exact
        {2, {4, 3}, {0, 0}},     // below both pitches
        {3.5, {3, 5}, {0, 1}},   // below one pitch only
        {11, {4, 3}, {1, 2}},    // 3 + 2 x 4 fills 11
        {10.5, {7, 5}, {2, 0}},  // best remainder is that of the single pitch
    };
    for (const auto& c : cases) {
        const NVec2 r = DecomposeLength(c.length, c.size);
        EXPECT_EQ(r.x, c.expect.x) << c.length;
        EXPECT_EQ(r.y, c.expect.y) << c.length;
    }
}
