// Lengths shown and read in the current unit: decimals, inches as binary fractions,
// decimal commas, and what counts as unreadable.

#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class LengthUnitsTest : public PatronaTest {};

TEST_F(LengthUnitsTest, FormatsInTheCurrentUnit)
{
    struct Case {
        int unit, decimals, decimalInch;
        double cm;
        const char* text;
    } cases[] = {
        {2, 2, 1, 1.5, "1.50"},     {2, 2, 1, -0.001, "0.00"}, {1, 1, 1, 1.25, "12.5"},
        {3, 3, 1, 2.54, "1.000"},   {3, 2, 0, 2.54 * 2.25, "2.1/4"}, {3, 2, 0, -2.54 / 4, " -1/4"},
        // Past 32 bits of hundredths the digits stay exact.
        {1, 2, 1, 5e8, "5000000000.00"}, {2, 2, 1, -4294967296.25, "-4294967296.25"},
    };
    for (const Case& c : cases) {
        LengthUnits() = {c.unit, c.decimals, c.decimalInch};
        EXPECT_EQ(FormatLength(c.cm), c.text) << c.cm << " in unit " << c.unit;
    }
}

TEST_F(LengthUnitsTest, ParsesNumbersCommasAndFractions)
{
    struct Case {
        int unit;
        const char* text;
        int ok;
        double cm;
    } cases[] = {
        {2, "1.5", 1, 1.5},       {2, " 1,5 ", 1, 1.5},     {1, "15", 1, 1.5},
        {3, "2.1/4", 1, 2.25 * 2.54}, {3, "2 1/4", 1, 2.25 * 2.54}, {3, "-1/4", 1, -0.25 * 2.54},
        {3, "-2.1/4", 1, -2.25 * 2.54}, {2, "abc", 0, 0.0},    {2, "1.5x", 0, 0.0},
        {2, "1/0", 0, 0.0},       {2, "nan", 0, 0.0},
    };
    for (const Case& c : cases) {
        LengthUnits() = {c.unit, 2, 1};
        double cm = 99;
        EXPECT_EQ(ParseLength(c.text, &cm), c.ok) << c.text;
        EXPECT_NEAR(cm, c.cm, 1e-12) << c.text;
    }
    double kept = 7;
    EXPECT_EQ(ParseLength("  ", &kept), 0);
    EXPECT_EQ(kept, 7);
}

TEST_F(LengthUnitsTest, DisplayStepFollowsTheUnit)
{
    LengthUnits() = {2, 2, 1};
    EXPECT_NEAR(LengthDisplayStep(), 0.01, 1e-15);
    LengthUnits() = {1, 1, 1};
    EXPECT_NEAR(LengthDisplayStep(), 0.01, 1e-15);
    LengthUnits() = {3, 2, 0};
    BinaryDigits = 3;
    EXPECT_NEAR(LengthDisplayStep(), 2.54 / 8, 1e-15);
}

}  // namespace
