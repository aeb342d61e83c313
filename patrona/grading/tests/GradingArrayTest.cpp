/*
 * Checks how the growing value arrays of the graded data handle their count and storage. ElementAt
 * past the count grows the array with zeros, GetAt reads without growing, and indices outside the
 * allowed range reach a scratch slot instead of the array. Insert and remove are compared through
 * SameAs, which looks at the count as well as the values.
 */
#include <gtest/gtest.h>

#include "patrona/piece/GradedArray.h"

TEST(GradingArray, AccessPastCountGrowsInStepsWithZeros)
{
    CGradedValueArray a;
    EXPECT_EQ(a.ElementAt(5), 0.0);
    EXPECT_EQ(a.GetCount(), 6);
    // Storage grows to the needed count plus 16: 6 + 16 here, 1 + 16 below.
    EXPECT_EQ(a.GetStorageSize(), 22);

    CGradedIntArray b;
    b.ElementAt(0) = 7;
    EXPECT_EQ(b.GetCount(), 1);
    EXPECT_EQ(b.GetStorageSize(), 17);
    b.SetCount(17);  // within the storage: no regrowth
    EXPECT_EQ(b.GetStorageSize(), 17);
    EXPECT_EQ(b[0], 7);
}

TEST(GradingArray, ShrinkThenGrowHandsOutFreshZeros)
{
    CGradedValueArray a;
    for (int i = 0; i < 10; ++i)
        a[i] = i + 1.0;
    a.SetCount(3);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetAt(7), 0.0);  // a read outside the count does not grow
    EXPECT_EQ(a.GetCount(), 3);
    // Slot 7 held 8.0 before the shrink; growing again must clear it.
    EXPECT_EQ(a.ElementAt(7), 0.0);
    EXPECT_EQ(a.GetCount(), 8);
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(a.GetAt(i), 0.0) << i;
    EXPECT_EQ(a.GetAt(2), 3.0);
    a.SetCount(8);  // unchanged count changes nothing
    EXPECT_EQ(a.GetAt(2), 3.0);
}

TEST(GradingArray, BadIndicesNeverTouchTheSizes)
{
    CGradedValueArray a;
    a[1] = 4.0;
    a.ElementAt(-1) = 99.0;
    // MaxIndex itself is already out of range.
    a.ElementAt(CGradedValueArray::MaxIndex) = 99.0;
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.ElementAt(-1), 0.0);  // the scratch slot is zero on every access
    // A negative count empties the array.
    a.SetCount(-5);
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(GradingArray, InsertRemoveAndCompare)
{
    struct Case {
        const char* what;
        std::vector<double> start;
        int op;  // 0 insert, 1 remove
        int at, n;
        std::vector<double> want;
    };
    // An insert puts in n copies of 9.0; past the end it first fills the gap with zeros. A removal
    // reaching past the end takes only what is there.
    const Case cases[] = {
        {"insert middle", {1, 2, 3}, 0, 1, 2, {1, 9, 9, 2, 3}},
        {"insert at end", {1, 2}, 0, 2, 1, {1, 2, 9}},
        {"insert past end pads", {1}, 0, 3, 1, {1, 0, 0, 9}},
        {"remove middle", {1, 2, 3, 4}, 1, 1, 2, {1, 4}},
        {"remove clipped", {1, 2, 3}, 1, 2, 5, {1, 2}},
        {"remove outside", {1, 2}, 1, 2, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        CGradedValueArray a, want;
        for (size_t i = 0; i < c.start.size(); ++i)
            a[static_cast<int>(i)] = c.start[i];
        for (size_t i = 0; i < c.want.size(); ++i)
            want[static_cast<int>(i)] = c.want[i];
        if (c.op == 0)
            a.InsertAt(c.at, 9.0, c.n);
        else
            a.RemoveAt(c.at, c.n);
        EXPECT_TRUE(a.SameAs(want)) << c.what;
    }
    CGradedValueArray x, y;
    x[2] = 1.0;
    y[2] = 1.0;
    EXPECT_TRUE(x.SameAs(y));
    y.SetCount(4);
    EXPECT_FALSE(x.SameAs(y));  // a different count is a difference
}
