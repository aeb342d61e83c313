#include <gtest/gtest.h>

#include "patrona/rules/MeasureTable.h"

TEST(MeasureTable, UnknownValuesAndColumnOperations)
{
    CMeasureTable t;
    EXPECT_EQ(AddMeasure(t, "waist", "70"), 1);
    EXPECT_EQ(AddMeasure(t, "waist", "80"), 0);
    EXPECT_EQ(AddMeasure(t, "hip", "-"), 1);
    EXPECT_EQ(FindMeasure(t, "Hip"), -1);
    EXPECT_EQ(SetMeasureValue(t, 2, "hip", "99"), 1);
    EXPECT_EQ(SetMeasureValue(t, 2, "none", "1"), 0);

    EXPECT_EQ(CountUnknownMeasures(t, 0), 1);
    EXPECT_EQ(CountUnknownMeasures(t, 2), 0);
    EXPECT_EQ(FormulaHasUnknown(t, 0, "waist/2+hip"), 1);
    EXPECT_EQ(FormulaHasUnknown(t, 0, "waist/2+other"), 0);
    EXPECT_EQ(FormulaHasUnknown(t, 2, "hip"), 0);

    SwapMeasureColumns(t, 0, 2);
    EXPECT_EQ(t[1].GetValue(0), "99");
    EXPECT_EQ(t[1].GetValue(2), "-");
    SwapMeasureColumns(t, 0, MeasureColumnCount);  // out of range: nothing
    EXPECT_EQ(t[1].GetValue(0), "99");

    CopyMeasureTable(t, t);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3].GetValue(2), "-");
    ResetMeasureTable(t);
    EXPECT_EQ(CountUnknownMeasures(t, 2), 0);
    EXPECT_EQ(t[3].GetValue(MeasureColumnCount - 1), "0.0");
    EXPECT_EQ(t[0].GetValue(-1), "");
}
