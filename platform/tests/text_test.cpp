#include <gtest/gtest.h>

#include "platform/text.h"

using platform::AnsiToUtf8;
using platform::Utf8ToAnsi;

TEST(TextTest, AnsiAndUtf8RoundTrip)
{
    struct Case {
        std::string ansi, utf8;
    };
    const Case cases[] = {
        {"Denim", "Denim"},
        {"Gr\xF6\xDF"
         "e",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},                           // Größe
        {"\x80 10", "\xE2\x82\xAC 10"},  // euro sign
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
    }
}

TEST(TextTest, UnmappableAndBrokenUtf8BecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD"
                         "b"),
              "a?b");                      // a CJK character
    EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");  // cut short
    EXPECT_EQ(Utf8ToAnsi("\xFF\xFE"), "??");
    // The code page's holes pass through as their own code points and back.
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8("\x81")), "\x81");
}

TEST(TextTest, TrimAndPlaceholders)
{
    EXPECT_EQ(platform::Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(platform::Trim(" \t"), "");
    struct Case {
        const char* format;
        const char* arg;
        const char* out;
    };
    const Case cases[] = {
        {"File %s is invalid", "x.fpf", "File x.fpf is invalid"},
        {"%s and %s", "a", "a and %s"},  // only the first is filled
        {"100%% of %s", "b", "100% of b"},
        {"%d %n %s", "c", "%d %n c"},  // other conversions stay text
        {"no placeholder", "d", "no placeholder"},
        {"ends with %", "e", "ends with %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FillPlaceholder(c.format, c.arg), c.out) << c.format;
}

TEST(TextTest, TrimOwnBlanksAndEqualNoCase)
{
    // Only the given characters go, and the view stays inside the text.
    const std::string text = "\r\n a\tb \t";
    const std::string_view line = platform::TrimView(text, platform::kLineBlanks);
    EXPECT_EQ(line, "\r\n a\tb");
    EXPECT_EQ(line.data(), text.data());
    EXPECT_EQ(platform::TrimView(text), "a\tb");
    EXPECT_EQ(platform::TrimView("\v\f", platform::kLineBlanks), "\v\f");
    EXPECT_EQ(platform::Trim("--x--", "-"), "x");

    EXPECT_TRUE(platform::EqualNoCase("Material", "mATERIAL"));
    EXPECT_TRUE(platform::EqualNoCase("", ""));
    EXPECT_FALSE(platform::EqualNoCase("Material", "Materia"));
    EXPECT_FALSE(platform::EqualNoCase("End", "Eod"));
    EXPECT_TRUE(platform::EqualNoCase("Gr\xF6\xDF"
                                      "e",
                                      "GR\xF6\xDF"
                                      "E"));
}

// Numbers typed into fields and kept in settings files: what reads, and what is refused
// rather than taken as a number (infinities and NaN reach geometry and files otherwise).
TEST(TextTest, ReadDecimalTakesWholeDecimalNumbersOnly)
{
    struct Case {
        const char* text;
        bool comma;
        bool reads;
        double value;
    };
    const Case cases[] = {
        {"1.5", false, true, 1.5},     {" 2 ", false, true, 2.0},    {"\t-0.25\t", false, true, -0.25},
        {"+3", false, true, 3.0},      {"100", false, true, 100.0},  {"0.", false, true, 0.0},
        {".5", false, true, 0.5},      {"1e3", false, true, 1000.0}, {"-1.5E-2", false, true, -0.015},
        {"1,5", true, true, 1.5},      {"1,5", false, false, 0},     {"nan", false, false, 0},
        {"NaN", true, false, 0},       {"inf", false, false, 0},     {"-inf", false, false, 0},
        {"infinity", false, false, 0}, {"1.5x", false, false, 0},    {"1.5 x", false, false, 0},
        {"", false, false, 0},         {"   ", false, false, 0},     {"1e400", false, false, 0},
        {"-1e400", false, false, 0},   {"0x10", false, false, 0},    {"1e", false, false, 0},
        {".", false, false, 0},        {"-", false, false, 0},       {"+-1", false, false, 0},
        {"--1", false, false, 0},      {"1 2", false, false, 0},     {"1.2.3", false, false, 0},
        {"12cm", false, false, 0},     {"1,5", true, true, 1.5},     {"1,2,3", true, false, 0},
    };
    for (const Case& c : cases) {
        double value = -99;
        EXPECT_EQ(platform::ReadDecimal(c.text, value, c.comma), c.reads) << '"' << c.text << '"';
        EXPECT_EQ(value, c.reads ? c.value : -99) << '"' << c.text << "\" leaves the value as it was";
    }
}

// Counts, angles and numbers of whole things typed into fields: a text that merely starts
// with a number is none.
TEST(TextTest, ReadWholeNumberTakesWholeNumbersOnly)
{
    struct Case {
        const char* text;
        bool reads;
        int value;
    };
    const Case cases[] = {
        {"12", true, 12},
        {" 7\t", true, 7},
        {"-45", true, -45},
        {"+3", true, 3},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"12x", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"1.5", false, 0},
        {"2,5", false, 0},
        {"1e3", false, 0},
        {"+-1", false, 0},
        {"-+1", false, 0},
        {"++1", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"1 2", false, 0},
        {"0x10", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
    };
    for (const Case& c : cases) {
        int value = -99;
        EXPECT_EQ(platform::ReadWholeNumber(c.text, value), c.reads) << '"' << c.text << '"';
        EXPECT_EQ(value, c.reads ? c.value : -99) << '"' << c.text << "\" leaves the value as it was";
    }
}

// A reader of outside numbers takes the number at the start of its text and learns where it
// ends; a value it must not take (not a number, infinite, beyond the range) is refused whole.
TEST(TextTest, ScanDecimalTakesTheLeadingNumberAndRefusesValuesWithoutMeaning)
{
    struct Case {
        const char* text;
        size_t used;
        bool refused;
        double value;
    };
    const Case cases[] = {
        {"12.5,3", 4, false, 12.5}, {"  -7 0 1", 4, false, -7}, {"+.5x", 3, false, 0.5},
        {"1e3;", 3, false, 1000},   {"2e", 1, false, 2},        {"3E+", 1, false, 3},
        {"abc", 0, false, 0},       {"", 0, false, 0},          {"-", 0, false, 0},
        {"nan 0 1", 3, true, 0},    {"-NaN(1),2", 7, true, 0},  {"inf,0", 3, true, 0},
        {"-Infinity;", 9, true, 0}, {"0x1p3", 5, true, 0},      {"1e999 0", 5, true, 0},
        {"-1e400", 6, true, 0},     {"1e-400", 6, true, 0},     {"1e300", 5, false, 1e300},
    };
    for (const Case& c : cases) {
        double value = -99;
        const platform::DecimalScan scan = platform::ScanDecimal(c.text, value);
        EXPECT_EQ(scan.used, c.used) << '"' << c.text << '"';
        EXPECT_EQ(scan.refused, c.refused) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    // A reader's own range: the magnitude beyond it is refused as well.
    double value = -99;
    EXPECT_TRUE(platform::ScanDecimal("1e300", value, platform::kReaderNumberLimit).refused);
    EXPECT_FALSE(platform::ScanDecimal("-1e9", value, platform::kReaderNumberLimit).refused);
    EXPECT_EQ(value, -1e9);
}
