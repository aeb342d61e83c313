#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "datrix/Units.h"

namespace {

struct Settings {
    int unit, decimals, fractionExp, decimalInches;
};

CUnitInputOutput Make(const Settings& s)
{
    CUnitInputOutput u;
    u.SetUnit(s.unit);
    u.SetDecimals(s.decimals);
    u.SetFractionExp(s.fractionExp);
    u.SetDecimalInches(s.decimalInches);
    return u;
}

constexpr Settings kCm{1, 2, 2, 0};
constexpr Settings kMm{0, 2, 2, 0};
constexpr Settings kMm0{0, 0, 2, 0};
constexpr Settings kCm0{1, 0, 2, 0};
constexpr Settings kInch{2, 2, 2, 0};
constexpr Settings kInch8{2, 2, 3, 0};
constexpr Settings kInchWhole{2, 2, 0, 0};
constexpr Settings kInchDec{2, 2, 2, 1};

struct FormatCase {
    Settings s;
    double cm;
    const char* text;
};

const FormatCase kFormat[] = {
    {kCm, 0.0, "  0"},
    {kCm, 12.5, " 12.5"},
    {kCm, 3.0, "  3"},
    {kCm, -0.001, "  0"},  // rounds to zero without a minus
    {kCm, 1234.5678, "1234.57"},
    {kCm, -7.25, " -7.25"},
    {kCm0, 2.5, "     3"},  // halves round away from zero
    {kCm0, -2.5, "    -3"},
    {kMm, 1.0, " 10"},
    {kMm0, 1.0, "    10"},  // zeros before the point stay
    {kMm, 0.05, "  0.5"},
    {kInchDec, 2.54, "  1"},
    {kInchDec, 3.81, "  1.5"},
    {kInch, 2.54, "  1 "},
    {kInch, 3.25 * 2.54, "3,1/4"},
    {kInch, -3.25 * 2.54, "-3,1/4"},
    {kInch, 2.5 * 2.54, "2,1/2"},  // halves reduce
    {kInch, 0.25 * 2.54, "  1/4"},
    {kInch, -0.25 * 2.54, " -1/4"},
    {kInch, 0.99 * 2.54, "  1 "},  // rounds up into the whole inch
    {kInch, -0.99 * 2.54, "  -1 "},
    {kInch, 0.1 * 2.54, "  0 "},
    {kInch8, 0.375 * 2.54, "  3/8"},
    {kInch8, 1.75 * 2.54, "1,3/4"},
    {kInchWhole, 1.3 * 2.54, "  1 "},
    {{7, 2, 2, 0}, 4.5, "  4.5"},  // an unknown unit converts nothing
    {kCm, 1e12, "1000000000000"},  // beyond a 32-bit count: printed without the rounding
};

struct ParseCase {
    Settings s;
    const char* text;
    double cm;
};

const ParseCase kParse[] = {
    {kCm, "1,5", 1.5},
    {kCm, "1.5", 1.5},
    {kCm, "  12.5abc", 12.5},
    {kCm, "abc", 0.0},
    {kCm, "", 0.0},
    {kCm, "+5", 5.0},
    {kCm, "-5", -5.0},
    {kCm, "+-5", 0.0},
    {kCm, ".5", 0.5},
    {kCm, "1e2", 100.0},
    {kCm, "inf", 0.0},
    {kCm, "nan", 0.0},
    {kCm, "1e999", 0.0},
    {kCm, "1/4", 0.25},
    {kCm, "1/0", 0.0},
    {kCm, "1/", 0.0},
    {kCm, "/4", 0.0},
    {kCm, "99999999999/2", 0.0},
    {kCm, "3./4", 3.0},    // only the whole number is read
    {kCm, "3.5/", 0.0},    // two fields
    {kCm, "3.-1/4", 0.0},  // negative numerator
    {kCm, "3.1/0", 0.0},
    {kMm, "25", 2.5},
    {kMm, "2,5", 0.25},
    {kInch, "3,1/4", 3.25 * 2.54},
    {kInch, "-3,1/4", -3.25 * 2.54},
    {kInch, "-1/4", -0.25 * 2.54},
    {kInch, "-0,1/4", -0.25 * 2.54},  // the minus of a zero whole still counts
    {kInch, "  1 ", 2.54},
};

void CheckTables()
{
    for (const FormatCase& c : kFormat) {
        CUnitInputOutput u = Make(c.s);
        EXPECT_STREQ(static_cast<char*>(u.DoubleToString(c.cm)), c.text) << c.cm << " unit " << c.s.unit;
    }
    for (const ParseCase& c : kParse) {
        CUnitInputOutput u = Make(c.s);
        EXPECT_NEAR(u.StringToDouble(CGenString(c.text)), c.cm, 1e-12) << c.text << " unit " << c.s.unit;
        // Every text of the table that gives a length reads; those giving 0 here read nothing.
        double read = -1.0;
        EXPECT_EQ(u.ReadString(CGenString(c.text), read), c.cm != 0.0 ? 1 : 0) << c.text;
        EXPECT_NEAR(read, c.cm != 0.0 ? c.cm : -1.0, 1e-12) << c.text;
    }
}

// The value the text of DoubleToString stands for, in centimetres.
double Rounded(const Settings& s, double cm)
{
    CUnitInputOutput u = Make(s);
    double v = u.RealToUnits(cm);
    double step =
        (s.unit == 2 && !s.decimalInches) ? 1.0 / (1 << s.fractionExp) : std::pow(10.0, -s.decimals);
    return u.UnitsToReal(std::round(v / step) * step);
}

}  // namespace

TEST(Units, DefaultsNamesAndFactors)
{
    CUnitBlock b;
    EXPECT_EQ(b.m_unit, 1);
    EXPECT_EQ(b.m_decimals, 2);
    EXPECT_EQ(b.m_fractionExp, 2);
    EXPECT_EQ(b.m_decimalInches, 0);

    CUnitInputOutput u(nullptr);
    EXPECT_EQ(u.GetUnit(), 1);
    EXPECT_STREQ(static_cast<char*>(u.GetUnitName()), "CM");
    const std::pair<int, const char*> names[] = {
        {0, "MM"}, {1, "CM"}, {2, "Inch"}, {3, "Unknown"}, {-1, "Unknown"}};
    for (auto [unit, name] : names) {
        u.SetUnit(unit);
        EXPECT_STREQ(static_cast<char*>(u.GetUnitName()), name);
    }

    u.SetUnit(0);
    EXPECT_EQ(u.RealToUnits(1.5), 15.0);
    EXPECT_EQ(u.UnitsToReal(15.0), 1.5);
    u.SetUnit(2);
    EXPECT_EQ(u.RealToUnits(1.0), 0.39370078740157477);
    EXPECT_EQ(u.UnitsToReal(1.0), 2.54);
    u.SetUnit(5);
    EXPECT_EQ(u.RealToUnits(3.0), 3.0);
    EXPECT_EQ(u.UnitsToReal(3.0), 3.0);

    CUnitInputOutput src = Make(kInch8);
    CUnitInputOutput copy(&src);
    EXPECT_EQ(copy.GetUnit(), 2);
    EXPECT_EQ(copy.GetFractionExp(), 3);
    CUnitBlock blk = copy.GetBlock();
    CUnitInputOutput other;
    other.SetBlock(blk);
    EXPECT_EQ(other.GetFractionExp(), 3);
    EXPECT_EQ(other.GetUnit(), 2);
}

TEST(Units, FormatAndParseTables) { CheckTables(); }

// A zero written as a number reads, unlike a text with none.
TEST(Units, ZeroWrittenAsANumberReads)
{
    for (const char* zero : {"0", " 0.0", "-0", "0/4", "0.0/4", "0,"}) {
        double read = -1.0;
        EXPECT_EQ(Make(kInch).ReadString(CGenString(zero), read), 1) << zero;
        EXPECT_EQ(read, 0.0) << zero;
    }
}

// Number texts stay in the C format when the process runs under a decimal-comma locale.
TEST(Units, FormatAndParseTablesUnderCommaLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 locale not available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale really has a decimal comma
    CheckTables();
    std::setlocale(LC_ALL, "C");
}

TEST(Units, TextReadsBackToTheRoundedValue)
{
    const Settings settings[] = {kCm, kMm, kMm0, kCm0, kInch, kInch8, kInchDec, {1, 4, 2, 0}, {2, 2, 5, 0}};
    const double values[] = {0.0,  0.3,   -0.3,  1.0,     2.54,  7.777, -7.777,
                             12.5, -12.5, 99.99, 150.123, -0.62, 1000.0};
    for (const Settings& s : settings) {
        CUnitInputOutput u = Make(s);
        for (double cm : values) {
            CGenString text = u.DoubleToString(cm);
            EXPECT_NEAR(u.StringToDouble(text), Rounded(s, cm), 1e-9)
                << "text '" << static_cast<char*>(text) << "' unit " << s.unit << " value " << cm;
        }
    }
}

TEST(Units, AbsurdSettingsAndValuesGiveText)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Settings odd[] = {{1, -3, 2, 0}, {1, 400, 2, 0}, {2, 2, 63, 0}, {2, 2, -4, 0}, {2, 2, 1000, 0}};
    for (const Settings& s : odd) {
        CUnitInputOutput u = Make(s);
        for (double v : {0.0, 1.234, -5.5, 1e300, -1e300, nan, inf, -inf}) {
            CGenString t = u.DoubleToString(v);
            ASSERT_NE(static_cast<char*>(t), nullptr);
            EXPECT_GT(std::string(t).size(), 0u);
        }
    }
    // Negative decimals behave as none.
    EXPECT_STREQ(static_cast<char*>(Make({1, -3, 2, 0}).DoubleToString(2.4)), "     2");
    // Inch values too large for a fraction are shown as decimals.
    EXPECT_STREQ(static_cast<char*>(Make(kInch).DoubleToString(2.54e20)),
                 static_cast<char*>(Make(kInchDec).DoubleToString(2.54e20)));
    // A null text reads as nothing.
    EXPECT_EQ(Make(kCm).StringToDouble(CGenString()), 0.0);
}
