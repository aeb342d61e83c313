/*
 * Checks rounding, unit names and the texts that present lengths and areas, all of which start
 * from centimetres or square centimetres. Unit codes 1 to 6 select the unit, and the other codes
 * tried fall back to centimetres. The formatting functions come in two forms, one filling a
 * std::string and one filling a caller's buffer with a maximum length. Unit names come from
 * resources, so the last fixture tests check that a lookup leaves the current module alone and
 * works with none registered.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "lumdialogs/tests/LumTestEnv.h"
#include "lumdialogs/LumUnits.h"

namespace {

class LumUnitsTest : public ::testing::Test {
protected:
    LumTestEnv m_env;
};

TEST(LumRoundReal, HalvesAwayFromZeroAndClampsOutsideInt)
{
    struct Case {
        double in;
        int out;
    };
    // 2147483646.6 still rounds to exactly INT_MAX, whereas 1e12 and infinity have to be clamped.
    // Converting such values or a NaN to int with a plain cast is undefined in C++, so these rows
    // fix the answers given instead.
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {0.49, 0},
        {-0.49, 0},
        {0.5, 1},
        {-0.5, -1},
        {0.0, 0},
        {1.4999, 1},
        {-7.6, -8},
        {2147483646.6, INT_MAX},
        {1e12, INT_MAX},
        {-1e12, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundReal(c.in), c.out) << c.in;
}

TEST_F(LumUnitsTest, UnitNamesFollowTheCodeTable)
{
    struct Case {
        int unit;
        const char* caption;
        const char* suffix;
        const char* area;
    };
    const Case cases[] = {
        {1, "Millimeters", "mm", "sq.mm"},  {2, "Centimeters", "cm", "sq.cm"},
        {3, "Inches", "in", "sq.in"},       {4, "Feet", "ft", "sq.ft"},
        {5, "Yards", "yd", "sq.yd"},        {6, "Meters", "m", "sq.m"},
        {0, "Centimeters", "cm", "sq.cm"},  {9, "Centimeters", "cm", "sq.cm"},
        {-3, "Centimeters", "cm", "sq.cm"},
    };
    for (const Case& c : cases) {
        // The same string is passed to all three calls, so each must replace the earlier text
        // rather than add to it.
        std::string s;
        EXPECT_EQ(getLinearUnitString(c.unit, s, false), c.caption) << c.unit;
        EXPECT_EQ(getLinearUnitString(c.unit, s, true), c.suffix) << c.unit;
        EXPECT_EQ(getSquareUnitString(c.unit, s), c.area) << c.unit;
    }
}

TEST_F(LumUnitsTest, LinearTexts)
{
    struct Case {
        double cm;
        int unit;
        const char* text;
    };
    // Values are rounded to four decimals and lose trailing zeros: 1 / 2.54 = 0.39370 gives
    // "0.3937in". A length as small as 0.004 cm reads as zero. Written out in full, 1e300 takes
    // 301 digits, which a small fixed buffer could not hold.
    const Case cases[] = {
        {100.0, 6, "1m"},      {0.0, 2, "0cm"},
        {-2.5, 2, "-2.5cm"},   {2.54, 3, "1in"},
        {1.0, 3, "0.3937in"},  {1.23456, 9, "1.2346cm"},
        {12.34, 1, "123.4mm"}, {30.48, 4, "1ft"},
        {91.44, 5, "1yd"},     {150.0, 2, "150cm"},
        {0.004, 2, "0cm"},     {1e300, 2, nullptr},  // must not fail, whatever its length
    };
    for (const Case& c : cases) {
        std::string s;
        showLinearString(c.cm, c.unit, s);
        if (c.text)
            EXPECT_EQ(s, c.text) << c.cm << " unit " << c.unit;
        else
            EXPECT_GT(s.size(), 300u);
    }
}

TEST_F(LumUnitsTest, AreaTextsKeepTheZerosOfWholeNumbers)
{
    struct Case {
        double sqcm;
        int unit;
        const char* text;
    };
    // Zeros are dropped only after a decimal point: 10 sq.cm is 10 * 100 = 1000 sq.mm and must not
    // shrink to "1". 12345 / 10000 gives "1.2345sq.m".
    const Case cases[] = {
        {10.0, 1, "1000sq.mm"},     {1.0, 2, "1sq.cm"},     {6.4516, 3, "1sq.in"},
        {12345.0, 6, "1.2345sq.m"}, {0.5, 9, "0.5sq.cm"},   {929.0304 * 2.5, 4, "2.5sq.ft"},
        {8361.2736, 5, "1sq.yd"},   {100.0, 2, "100sq.cm"},
    };
    for (const Case& c : cases) {
        std::string s;
        EXPECT_EQ(showAreaString(c.sqcm, c.unit, s), c.text) << c.sqcm << " unit " << c.unit;
    }
}

TEST_F(LumUnitsTest, MultiUnitTexts)
{
    struct Case {
        double cm;
        int unit;
        const char* text;
    };
    // Codes 1, 2 and 6 give metres and centimetres; 3 and 5 give yards and inches. 93.98 is 91.44
    // + 2.54, hence "1yd 1in". A zero count is left out, so -50 keeps its sign apart as "- 50cm",
    // and a length near zero is a bare "0". The 1e15 row needs a count of 1e13 metres, beyond a
    // 32-bit int.
    const Case cases[] = {
        {250.0, 2, "2m 50cm"}, {100.0, 2, "1m"},      {0.0005, 2, "0"},      {-0.0005, 3, "0"},
        {-50.0, 2, "- 50cm"},  {93.98, 3, "1yd 1in"}, {50.0, 6, "50cm"},     {-250.0, 1, "-2m 50cm"},
        {2.54, 3, "1in"},      {182.88, 5, "2yd"},    {12.25, 2, "12.25cm"}, {1e15, 2, "10000000000000m"},
    };
    for (const Case& c : cases) {
        std::string s;
        EXPECT_EQ(showMultiUnitsString(c.cm, c.unit, s), c.text) << c.cm << " unit " << c.unit;
    }
}

// A remainder that rounds up to a whole metre or yard is carried into the count, and one
// that rounds to nothing is left out: the status bar's length never reads "1m 100cm".
TEST_F(LumUnitsTest, MultiUnitTextsCarryARemainderRoundedToAWholeStep)
{
    struct Case {
        double cm;
        int unit;
        const char* text;
    };
    // The remainder is rounded to two decimals before the carry is decided. 199.999 leaves 99.999,
    // which becomes 100.00 and makes "2m", but 199.994 leaves 99.99 and stays. In yards, 182.87
    // leaves 91.43 / 2.54 = 35.996 inches, which rounds to 36 and carries.
    const Case cases[] = {
        {199.999, 2, "2m"},
        {99.996, 6, "1m"},
        {-199.996, 2, "-2m"},
        {100.002, 2, "1m"},
        {0.003, 2, "0"},
        {199.994, 1, "1m 99.99cm"},
        {182.87, 5, "2yd"},
        {91.44 * 7, 4, "7yd"},
        {91.44 + 0.0001, 3, "1yd"},
        {91.44 * 2 - 0.02, 3, "1yd 35.99in"},
    };
    for (const Case& c : cases) {
        std::string s;
        EXPECT_EQ(showMultiUnitsString(c.cm, c.unit, s), c.text) << c.cm << " unit " << c.unit;
    }
}

TEST_F(LumUnitsTest, BufferFormsTruncateAndNeverWriteWithoutRoom)
{
    struct Case {
        int max;
        const char* text;
    };
    // The maximum includes the terminator: 3 leaves room for "2m", and 8 just fits the seven
    // characters of "2m 50cm".
    const Case cases[] = {{1, ""}, {3, "2m"}, {8, "2m 50cm"}, {64, "2m 50cm"}};
    for (const Case& c : cases) {
        char buf[64];
        std::memset(buf, 'X', sizeof buf);
        EXPECT_EQ(showMultiUnitsString(250.0, 2, buf, c.max), buf);
        EXPECT_STREQ(buf, c.text) << c.max;
        // buf[c.max] is the first byte the call may not touch. With 64 that index would lie
        // outside the array, so the check is skipped.
        if (c.max < 64) {
            EXPECT_EQ(buf[c.max], 'X') << "wrote past the maximum length " << c.max;
        }
    }
    // Without room even for a terminator, the buffer must stay as it was. INT_MIN is included
    // because computing max - 1 from it would overflow.
    for (int max : {0, -1, INT_MIN}) {
        char buf[4] = {'X', 'X', 'X', 'X'};
        showLinearString(100.0, 6, buf, max);
        getLinearUnitString(3, buf, max, true);
        getSquareUnitString(3, buf, max);
        showAreaString(1.0, 2, buf, max);
        // The length is given explicitly because the untouched buffer has no terminator.
        EXPECT_EQ(std::string(buf, 4), "XXXX") << max;
    }
    char buf[32];
    EXPECT_STREQ(getLinearUnitString(3, buf, 32, false), "Inches");
    EXPECT_STREQ(getLinearUnitString(3, buf, 4, false), "Inc");
    EXPECT_STREQ(getSquareUnitString(6, buf, 32), "sq.m");
    EXPECT_STREQ(showLinearString(2.54, 3, buf, 32), "1in");
    EXPECT_STREQ(showAreaString(10.0, 1, buf, 32), "1000sq.mm");
    EXPECT_EQ(showLinearString(1.0, 2, nullptr, 10), nullptr);
}

TEST_F(LumUnitsTest, NameLookupRestoresTheCurrentModule)
{
    // This module holds no strings, so "mm" has to be looked up elsewhere and the current module
    // put back afterwards.
    platform::ResModule mine =
        platform::RegisterResourceModule(std::make_unique<platform::ResourceModule>("lumunits_probe.dll"));
    platform::SetCurrentResourceModule(mine);
    std::string s;
    EXPECT_EQ(getLinearUnitString(1, s, true), "mm");
    EXPECT_EQ(platform::CurrentResourceModule(), mine);
    platform::SetCurrentResourceModule(nullptr);
}

// With no resource module registered (a program that started neither Misc nor the dialog
// library), the numbers come with their unit names: the names' module is registered when a
// name is first asked for.
TEST_F(LumUnitsTest, WithNoModuleRegisteredTheNumbersComeWithTheirNames)
{
    // The reset must come before the first name is asked for, since that request is what brings
    // the names' module back.
    platform::ResetResourcesForTests();
    std::string s;
    EXPECT_EQ(showLinearString(100.0, 6, s), "1m");
    EXPECT_EQ(showMultiUnitsString(250.0, 2, s), "2m 50cm");
    EXPECT_EQ(getSquareUnitString(2, s), "sq.cm");
    EXPECT_EQ(getLinearUnitString(2, s, false), "Centimeters");
}

TEST(LumSystemChecks, AnswerAsAModernNtFamily)
{
    EXPECT_EQ(IsWin32sExist(), 0);
    EXPECT_EQ(IsWin95(), 0);
    EXPECT_EQ(IsWinNT(), 0);
}

}  // namespace
