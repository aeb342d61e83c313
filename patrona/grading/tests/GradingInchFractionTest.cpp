// Inch values written as binary fractions, the binary-digits setting, the display-unit
// hooks and the arc through three points.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "patrona/grading/InchFractions.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace {

using InchFractions = PatronaTest;

struct FractionCase {
    int digits;
    double inches;
    const char* text;
};

TEST_F(InchFractions, FormatTable)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::vector<FractionCase> cases = {
        {6, 2.25, "2.1/4"},
        {6, 0.25, "  1/4"},
        {6, -0.25, " -1/4"},
        {6, 3.0, "  3 "},
        {6, 2.999, "  3 "},
        {6, 0.0, "  0 "},
        {6, -0.0, "  0 "},
        {6, 1e-12, "  0 "},
        {6, -1e-12, "  0 "},
        {6, 0.5, "  1/2"},
        {6, 1.0 / 64, "  1/64"},
        {6, 1.0 / 128, "  1/64"},  // half a step rounds away from zero
        {6, -1.0 / 128, " -1/64"},
        {6, 1.75, "1.3/4"},
        {6, 12.5, "12.1/2"},
        {6, -2.25, "-2.1/4"},
        {6, -2.999, "  -3 "},
        {6, -0.999, "  -1 "},
        {6, 0.992, "  63/64"},
        {6, 0.993, "  1 "},
        {6, 4.0001, "  4 "},
        {6, 3.9999, "  4 "},
        {3, 0.0625, "  1/8"},
        {3, 1.5, "1.1/2"},
        {3, 0.3, "  1/4"},
        {3, 0.95, "  1 "},
        {3, -5.375, "-5.3/8"},
        {1, 0.3, "  1/2"},
        {1, 0.2, "  0 "},
        {0, 2.4, "  2 "},
        {0, 2.5, "  3 "},
        {0, 2.6, "  3 "},
        {0, -2.5, "  -3 "},
        {0, 0.4, "  0 "},
        // Digits out of range count as the nearest allowed.
        {9, 1.0 / 128, "  1/64"},
        {-3, 2.4, "  2 "},
        // Values that cannot be rounded are written as they are.
        {6, std::nan(""), "  nan "},
        {6, inf, "  inf "},
        {6, -inf, "  -inf "},
        {6, 1e20, "  1e+20 "},
    };
    for (const FractionCase& c : cases) {
        LengthUnits().BinaryDigits = c.digits;
        EXPECT_EQ(FormatInchFraction(c.inches), c.text) << c.inches << " with " << c.digits << " digits";
    }
}

TEST_F(InchFractions, PairFormatsBoth)
{
    const auto [a, b] = FormatInchFractionPair(0.25, -3.0);
    EXPECT_EQ(a, "  1/4");
    EXPECT_EQ(b, "  -3 ");
}

TEST_F(InchFractions, BinaryDigitsSetting)
{
    const std::string file = env.Path("units.ini");
    const std::vector<std::pair<const char*, int>> cases = {
        {"3", 3},
        {"0", 0},
        {"6", 6},
        {" 2 ", 2},
        {"+4", 4},
        {"7", 6},
        {"-1", 0},
        {"abc", 6},
        {"4x", 6},
        {"", 6},
        {"99999999999999999999", 6},
        {"-99999999999999999999", 0},
    };
    for (const auto& [text, digits] : cases) {
        ASSERT_TRUE(platform::WriteProfileString(file, "Units", "bin_digits", text));
        LengthUnits().BinaryDigits = 1;
        LoadBinaryDigits(file);
        EXPECT_EQ(LengthUnits().BinaryDigits, digits) << '"' << text << '"';
    }
    ASSERT_TRUE(platform::DeleteProfileKey(file, "Units", "bin_digits"));
    LengthUnits().BinaryDigits = 1;
    LoadBinaryDigits(file);
    EXPECT_EQ(LengthUnits().BinaryDigits, DefaultBinaryDigits) << "missing key";
}

TEST_F(InchFractions, DisplayHooksPassValuesThrough)
{
    for (double v : {0.0, -1.5, 2.54, 1e300, -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(ValueToDisplayUnits(v), v);
        EXPECT_EQ(ValueFromDisplayUnits(v), v);
    }
    EXPECT_TRUE(std::isnan(ValueToDisplayUnits(std::nan(""))));
    EXPECT_TRUE(std::isnan(ValueFromDisplayUnits(std::nan(""))));
}

struct ArcCase {
    const char* name;
    double px, py;
    double radius;
    int majorArc;
    double movedX, movedY;
};

TEST_F(InchFractions, ArcThroughPointTable)
{
    // Chord A = (0, 0), B = (2, 0).
    const double s2 = std::sqrt(2.0);
    const std::vector<ArcCase> cases = {
        {"right angle above", 1, 1, 1, 1, 1, 1},
        {"right angle below", 1, -1, -1, 1, 1, -1},
        {"acute above moves to the top", 0, 2, s2, 1, 1, 1 + s2},
        {"acute below moves to the bottom", 0, -2, -s2, 1, 1, -1 - s2},
        {"obtuse stays", 1, 0.5, 1.25, 0, 1, 0.5},
        {"obtuse below stays", 1.5, -0.5, -std::sqrt(1.25), 0, 1.5, -0.5},
        {"in line beyond B", 3, 0, 0, 1, 3, 0},
        {"in line between", 1, 0, 0, 0, 1, 0},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        double px = c.px, py = c.py;
        int major = -1;
        EXPECT_NEAR(ArcThroughPoint(0, 0, px, py, 2, 0, major), c.radius, 1e-9);
        EXPECT_EQ(major, c.majorArc);
        EXPECT_NEAR(px, c.movedX, 1e-9);
        EXPECT_NEAR(py, c.movedY, 1e-9);
    }
}

}  // namespace
