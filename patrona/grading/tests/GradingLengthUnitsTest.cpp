// Lengths shown and read in the current unit: decimals, inches as binary fractions,
// decimal commas, and what counts as unreadable.

#include "patrona/grading/InchFractions.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/ui.h"

namespace {

class LengthUnitsTest : public PatronaTest {};

TEST_F(LengthUnitsTest, FormatsInTheCurrentUnit)
{
    struct Case {
        int unit, decimals, decimalInch;
        double cm;
        const char* text;
    } cases[] = {
        // Trailing zeros go, and the point with them.
        {2, 2, 1, 1.5, "1.5"},
        {2, 2, 1, -0.001, "0"},
        {1, 1, 1, 1.25, "12.5"},
        {1, 2, 1, 12.5, "125"},
        {2, 0, 1, 10, "10"},
        {2, 2, 1, -0.333, "-0.33"},
        {2, 2, 1, 0.005, "0.01"},
        {2, 2, 1, -0.005, "-0.01"},
        {2, 4, 1, 1.23456, "1.2346"},
        {3, 3, 1, 2.54, "1"},
        {3, 3, 1, 2.54 * 1.125, "1.125"},
        // Inches as binary fractions, leading blanks dropped.
        {3, 2, 0, 8.255, "3.1/4"},
        {3, 2, 0, 5.08, "2 "},
        {3, 2, 0, -0.635, "-1/4"},
        {3, 2, 0, 2.54 * 2.25, "2.1/4"},
        {3, 2, 0, -2.54 * 2.25, "-2.1/4"},
        // Past 32 bits of hundredths the digits stay exact.
        {1, 2, 1, 5e8, "5000000000"},
        {2, 2, 1, -4294967296.25, "-4294967296.25"},
        {2, 2, 1, 98765432109876.54, "98765432109876.54"},
        // What no longer fits twenty characters is written with ten significant digits.
        {2, 2, 1, 1e300, "1e+300"},
    };
    for (const Case& c : cases) {
        LengthUnits() = {c.unit, c.decimals, c.decimalInch};
        LengthUnits().BinaryDigits = 6;
        EXPECT_EQ(FormatLength(c.cm), c.text) << c.cm << " in unit " << c.unit;
    }
}

// The unit argument wins over the current unit; an area converts twice.
TEST_F(LengthUnitsTest, AChosenDecimalFormForOneCall)
{
    LengthUnits() = {3, 3, 1};
    LengthUnits().BinaryDigits = 6;
    EXPECT_EQ(FormatLengthAs(8.255, 0, 1), "3.1/4");
    EXPECT_EQ(FormatLengthAs(2.54 * 3.3, 1, 1), "3.3");
    EXPECT_EQ(FormatLength(8.255), "3.25");
    EXPECT_EQ(LengthUnits().decimalInch, 1);
    EXPECT_EQ(LengthUnits().decimals, 3);
}

TEST_F(LengthUnitsTest, UnitArgumentAndAreas)
{
    LengthUnits() = {3, 2, 1};
    struct Case {
        int unit, area;
        double value;
        const char* text;
    } cases[] = {
        {1, 0, 1, "10"}, {1, 1, 1, "100"}, {2, 1, 1.5, "1.5"}, {3, 1, 2.54 * 2.54, "1"},
        {0, 0, 1, "1"},  {7, 0, 1, "1"},   {-1, 0, 2.54, "1"},
    };
    for (const Case& c : cases) {
        char buffer[FormatLengthChars];
        FormatLength(buffer, c.value, c.unit, c.area);
        EXPECT_STREQ(buffer, c.text) << c.unit << " " << c.area;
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
        {2, "1.5", 1, 1.5},
        {2, " 1,5 ", 1, 1.5},
        {1, "15", 1, 1.5},
        {3, "2.1/4", 1, 2.25 * 2.54},
        {3, "2 1/4", 1, 2.25 * 2.54},
        {3, "-1/4", 1, -0.25 * 2.54},
        {3, "-2.1/4", 1, -2.25 * 2.54},
        {2, "abc", 0, 0.0},
        {2, "1.5x", 0, 0.0},
        {2, "1/0", 0, 0.0},
        {2, "nan", 0, 0.0},
        {2, "12abc", 0, 0.0},
        {3, "3.1/4", 1, 8.255},
        {2, "1/-2", 1, -0.5},
        {3, "2.1/-4", 0, 0.0},
        {3, "2.-1/4", 0, 0.0},
        {2, "1.5/2", 1, 3.5},
        {1, "\t-2,5", 1, -0.25},
        {3, "1/2x", 0, 0.0},
        {2, "1e400", 0, 0.0},
        // Past what a drawing holds: in inches it would be no finite length.
        {3, "1e308", 0, 0.0},
        {2, "-1e31", 0, 0.0},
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
    LengthUnits().BinaryDigits = 3;
    EXPECT_NEAR(LengthDisplayStep(), 2.54 / 8, 1e-15);
}

// The spin edits write fractions with a blank and cut decimals instead of rounding.
TEST_F(LengthUnitsTest, SpinTextsInEveryUnit)
{
    struct Case {
        int unit, decimals, decimalInch, binaryDigits;
        double cm;
        const char* text;
    } cases[] = {
        {3, 2, 0, 6, 8.255, "3 1/4"},
        {3, 2, 0, 6, 0.762, "0 19/64"},
        {3, 2, 0, 6, 5.08, "2"},
        {3, 2, 0, 2, 0.762, "0 1/4"},
        {3, 2, 0, 6, 2.54 * 1.9999999999, "2"},
        {2, 2, 1, 6, 1.23456, "1.23"},
        {2, 0, 1, 6, 1.99, "1"},
        {1, 1, 1, 6, 1.23456, "12.3"},
        {3, 3, 1, 6, 2.54 * 1.5, "1.500"},
    };
    for (const Case& c : cases) {
        LengthUnits() = {c.unit, c.decimals, c.decimalInch};
        LengthUnits().BinaryDigits = c.binaryDigits;
        EXPECT_EQ(FormatSpinLength(c.cm), c.text) << c.cm << " in unit " << c.unit;
    }
}

TEST_F(LengthUnitsTest, SpinTextsRead)
{
    struct Case {
        int unit, decimalInch;
        const char* text;
        int ok;
        double cm;
    } cases[] = {
        {3, 0, "1.5", 1, 2.54},   {3, 0, "3 1/4", 1, 8.255}, {3, 0, "-3 1/4", 1, -8.255},
        {3, 0, "3/8", 1, 0.9525}, {3, 0, "3 1/0", 0, 0},     {3, 0, "x", 0, 0},
        {3, 1, "1.5", 1, 3.81},   {1, 1, "15", 1, 1.5},      {2, 1, "2.5", 1, 2.5},
        {2, 1, " \t", 0, 0},
    };
    for (const Case& c : cases) {
        LengthUnits() = {c.unit, 2, c.decimalInch};
        double cm = 0;
        EXPECT_EQ(ParseSpinLength(c.text, cm), c.ok) << c.text;
        EXPECT_NEAR(cm, c.cm, 1e-12) << c.text;
    }
}

TEST_F(LengthUnitsTest, SpinStepFromTheSettingsInTheUnitFirstUsed)
{
    LengthUnits() = {1, 2, 1};
    EXPECT_NEAR(GetSpinStep(), 0.1, 1e-12);
    // Kept as a number in the unit: in cm the same step is 1 cm.
    LengthUnits() = {2, 2, 1};
    EXPECT_NEAR(GetSpinStep(), 1.0, 1e-12);
    ResetLengthUnits();
    env.Write("velmora.ini", "[Patrona]\nSpinStep=2\n");
    LengthUnits() = {1, 2, 1};
    EXPECT_NEAR(GetSpinStep(), 0.2, 1e-12);
    SetSpinStep(5);
    EXPECT_NEAR(GetSpinStep(), 0.5, 1e-12);
    ResetLengthUnits();
    env.Write("velmora.ini", "[Patrona]\nSpinStep=none\n");
    EXPECT_NEAR(GetSpinStep(), 1.0, 1e-12);
}

TEST_F(LengthUnitsTest, TrimmedCopiesAndReplacedCharacters)
{
    const struct {
        const char* text;
        int size;
        const char* out;
    } cases[] = {
        {"  ab c \r\n", 20, "ab c"}, {"  abcdef", 5, "ab"}, {" \t ", 10, ""}, {"abc", 1, ""},
        {"abc", 0, "keep"},
    };
    for (const auto& c : cases) {
        char buffer[32] = "keep";
        CopyTrimmedText(c.text, buffer, c.size);
        EXPECT_STREQ(buffer, c.out) << c.text << " " << c.size;
    }
    std::string text = "1,5,5";
    ReplaceChar(text, ',', '.', 2);
    EXPECT_EQ(text, "1.5,5");
    ReplaceChar(text, ',', '.');
    EXPECT_EQ(text, "1.5.5");
}

TEST_F(LengthUnitsTest, DialogItemsReadTheirFirst29Characters)
{
    platform::Window dialog;
    platform::ControlTemplate edit;
    edit.id = 7;
    dialog.AddControl(edit);
    LengthUnits() = {1, 2, 1};
    const struct {
        std::string text;
        int ok;
        double cm;
    } cases[] = {
        {"12,5", 1, 1.25},
        {"15" + std::string(27, ' ') + "x", 1, 1.5},  // the x lies past the 29 characters read
        {"15" + std::string(26, ' ') + "x", 0, 0.0},
    };
    for (const auto& c : cases) {
        dialog.SetDlgItemText(7, c.text);
        double cm = -1;
        EXPECT_EQ(GetDlgItemLength(dialog, 7, cm), c.ok) << c.text;
        EXPECT_NEAR(cm, c.cm, 1e-12);
    }
}

}  // namespace
