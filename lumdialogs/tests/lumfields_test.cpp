/*
 * Exercises the number fields of a CLumDialog: writing values as decimals or inch fractions,
 * reading typed text back, reading integers, and putting unit names into captions. Stored lengths
 * are in centimetres and stored areas in square centimetres. A kind argument of 1 converts by the
 * linear unit, 0 by the area unit and -1 not at all. Most tests call setWorkingUnits first,
 * because the dialog keeps the units and display mode that the later calls use. The fixture builds
 * a new dialog for each test, so no unit setting leaks from one test to the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "lumdialogs/LumDialog.h"
#include "lumdialogs/tests/LumTestEnv.h"

namespace {

constexpr int kEdit = 1001;
constexpr int kCaption = 1002;
constexpr int kMissing = 4711;

class LumFieldsTest : public ::testing::Test {
protected:
    // Builds the dialog from a template in memory with an edit field and a static caption, both
    // empty. kMissing is left out on purpose, so tests can address a control that does not exist.
    // The ASSERT makes a failed creation end the test before its body runs.
    void SetUp() override
    {
        platform::DialogTemplate t;
        t.rect = {0, 0, 300, 200};
        t.controls.push_back({kEdit, platform::ControlKind::Edit, "", {5, 5, 100, 25}, platform::kStyleNone});
        t.controls.push_back(
            {kCaption, platform::ControlKind::Static, "", {5, 35, 200, 55}, platform::kStyleNone});
        m_dlg = std::make_unique<CLumDialog>();
        ASSERT_TRUE(m_dlg->CreateIndirect(t, nullptr));
    }
    void TearDown() override { m_dlg.reset(); }

    // Fills the buffer with X first, so a terminator found by strlen must have been written by
    // lumSetTextReal. The limit of 31 characters means that a caller's buffer of 32 bytes is
    // enough for the text and its zero.
    std::string Write(double value, int kind)
    {
        char buf[64];
        std::memset(buf, 'X', sizeof buf);
        m_dlg->lumSetTextReal(buf, value, kind);
        EXPECT_LE(std::strlen(buf), 31u);
        return buf;
    }

    LumTestEnv m_env;
    std::unique_ptr<CLumDialog> m_dlg;
};

TEST_F(LumFieldsTest, WorkingUnits)
{
    struct Case {
        int linear, area;
        int wantLinear, wantArea;
    };
    // A negative linear unit becomes 2, and a negative area unit takes over the resulting linear
    // unit: (-1, -1) gives 2 and 2, (3, -5) gives 3 and 3. Other numbers are stored unchecked, so
    // even 9 comes back as 9.
    const Case cases[] = {{-1, -1, 2, 2}, {3, -5, 3, 3}, {1, 6, 1, 6}, {9, 0, 9, 0}};
    for (const Case& c : cases) {
        m_dlg->setWorkingUnits(c.linear, c.area, 0, 3, 2);
        EXPECT_EQ(m_dlg->LinearUnit(), c.wantLinear);
        EXPECT_EQ(m_dlg->AreaUnit(), c.wantArea);
        EXPECT_EQ(m_dlg->DecimalMode(), 0);
        EXPECT_EQ(m_dlg->Decimals(), 3);
        EXPECT_EQ(m_dlg->FractionExponent(), 2);
    }
}

TEST_F(LumFieldsTest, DefaultDisplayIsDecimalWithPerUnitDecimals)
{
    // These are the values before any call of setWorkingUnits. Decimals of -1 means that the unit
    // picks its own precision, and an area of 12345 is divided by 10000 to give 1.2345.
    EXPECT_EQ(m_dlg->DecimalMode(), 1);
    EXPECT_EQ(m_dlg->Decimals(), -1);
    EXPECT_EQ(m_dlg->FractionExponent(), 4);
    EXPECT_EQ(Write(12.5, 1), "12.5");
    EXPECT_EQ(Write(12345.0, 0), "1.2345");  // square metres, five decimals at most
}

TEST_F(LumFieldsTest, WritingFractions)
{
    struct Case {
        int exponent;
        double cm;
        const char* text;
    };
    // An exponent e gives a denominator of 2 to the power e. 5.87375 / 2.54 is 2.3125, that is 2
    // whole inches and 5/16, written "2.5/16": the dot parts whole and fraction and is no decimal
    // point. The blanks are part of the expected text. At exponent 2, 0.99 inch is 3.96 quarters,
    // which round to 4 and so become one whole inch.
    const Case cases[] = {
        {4, 5.87375, "2.5/16"},                                                  // 2.3125 inches
        {4, -5.87375, "-2.5/16"}, {4, 2.54, "  1 "},      {4, 0.9525, "  3/8"},  // six sixteenths reduced
        {4, -0.9525, " -3/8"},    {2, 2.5146, "  1 "},     // 0.99 inch: the quarters carry into the inch
        {2, -2.5146, "  -1 "},    {7, 5.87375, "2.5/16"},  // outside 0..4: sixteenths
        {-1, 5.87375, "2.5/16"},  {0, 5.87375, "  2 "},   {1, 3.81, "1.1/2"},
        {4, 0.0, "  0 "},         {3, 0.3175, "  1/8"},
    };
    for (const Case& c : cases) {
        // Decimal mode 0 switches to fractions and unit 3 is inches, so the decimals argument of 0
        // has no effect on these texts.
        m_dlg->setWorkingUnits(3, 3, 0, 0, c.exponent);
        EXPECT_EQ(Write(c.cm, 1), c.text) << c.cm << " exponent " << c.exponent;
    }
}

TEST_F(LumFieldsTest, WritingDecimals)
{
    struct Case {
        int linear, area, decimals;
        double value;
        int kind;
        const char* text;
    };
    // Trailing zeros and a bare point are dropped, so 12.0 at two decimals reads "12". Decimals
    // from 0 to 6 are honoured here, while 9 and -1 fall back to the unit's own precision: one for
    // millimetres, four for inches. Kind -1 gives two decimals whatever is set, so 1.234 stays
    // "1.23" even with 5.
    const Case cases[] = {
        {2, 6, 2, 12.5, 1, "12.5"},
        {2, 6, 2, 12.0, 1, "12"},
        {2, 6, 2, -12.5, 1, "-12.5"},
        {2, 6, 2, 0.004, 1, "0"},
        {2, 6, 0, 12.4, 1, "12"},
        {2, 6, 0, 12.6, 1, "13"},
        {2, 6, 0, -12.6, 1, "-13"},
        {1, 6, 9, 1.234, 1, "12.3"},  // millimetres, one decimal
        {3, 6, -1, 2.54 * 1.23456, 1, "1.2346"},
        {2, 6, -1, 1.234, -1, "1.23"},  // no conversion: two decimals
        {3, 6, 5, 1.234, -1, "1.23"},
        {2, 6, 6, 1.0 / 3.0, 1, "0.333333"},
        {2, 1, -1, 0.123, 0, "12"},  // square millimetres: whole numbers
        {2, 2, -1, 1.25, 0, "1.25"},
        {2, 6, 3, 12345.0, 0, "1.235"},
        {2, 5, -1, 8361.2736 * 1.5, 0, "1.5"},
    };
    for (const Case& c : cases) {
        m_dlg->setWorkingUnits(c.linear, c.area, 1, c.decimals, 4);
        EXPECT_EQ(Write(c.value, c.kind), c.text) << c.value << " decimals " << c.decimals;
    }
}

TEST_F(LumFieldsTest, ValuesBeyondTheCountRangeStayReadable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both modes must cope, as a value such as 3e9 no longer fits a 32-bit count of inches or
    // fractions. Write also holds the text to 31 characters, so 1e300 cannot be spelled out digit
    // by digit. Values that are not finite give an empty text.
    for (int decimalMode : {1, 0}) {
        m_dlg->setWorkingUnits(2, 6, decimalMode, 6, 4);
        for (double big : {1e12, -1e12, 3e9, 1e300, -1.7e308}) {
            std::string text = Write(big, 1);
            double back = 0;
            ASSERT_EQ(m_dlg->lumGetStrReal(text, &back, 1), 1);
            EXPECT_NEAR(back, big, std::abs(big) * 1e-9) << text;
        }
        EXPECT_EQ(Write(nan, 1), "");
        EXPECT_EQ(Write(inf, 1), "");
        EXPECT_EQ(Write(-inf, -1), "");
    }
}

TEST_F(LumFieldsTest, ReadingReals)
{
    struct Case {
        const char* text;
        int linear;
        int kind;
        int result;
        double value;
    };
    // A sentinel that tells two outcomes apart: blank text returns 0 and leaves the value at 99,
    // while unreadable text returns 1 and stores 0.
    const double untouched = 99.0;
    // A comma counts as a dot, so "2,5/16" is 2 + 5/16 = 2.3125 inches, or 5.87375 cm. The sign of
    // the whole part covers the fraction too: "-2.5/16" is -2.3125. If the numerator is missing or
    // too large the whole part survives alone, but a zero denominator gives 0. A plain number
    // allows only blanks after it, so "12abc" is 0.
    const Case cases[] = {
        {"1,5", 2, 1, 1, 1.5},
        {"3/4", 3, 1, 1, 0.75 * 2.54},
        {"2.5/16", 3, 1, 1, 2.3125 * 2.54},
        {"2,5/16", 3, 1, 1, 2.3125 * 2.54},
        {"1/0", 2, 1, 1, 0.0},
        {"   ", 2, 1, 0, untouched},
        {"", 2, 1, 0, untouched},
        {" \t ", 2, 1, 0, untouched},
        {"12abc", 2, 1, 1, 0.0},
        {"12 ", 2, 1, 1, 12.0},
        {"  -3.5  ", 2, 1, 1, -3.5},
        {"+5", 2, 1, 1, 5.0},
        {"1e3", 2, 1, 1, 1000.0},
        {"-2.5/16", 2, -1, 1, -2.3125},
        {"-0.5/16", 2, -1, 1, 0.3125},  // minus zero is not negative
        {"2.5/0", 2, -1, 1, 0.0},
        {"2.-5/16", 2, -1, 1, 0.0},
        {"2./16", 2, -1, 1, 2.0},  // only the whole number was read
        {"2.5", 1, 1, 1, 0.25},    // millimetres to centimetres
        {"7/2x", 2, -1, 1, 3.5},   // a fraction ignores what follows
        {"3/-4", 2, -1, 1, -0.75},
        {"x/2", 2, -1, 1, 0.0},
        {"99999999999/2", 2, -1, 1, 0.0},
        {"1.99999999999/2", 2, -1, 1, 1.0},
        {"nan", 2, 1, 1, 0.0},
        {"inf", 2, 1, 1, 0.0},
        {"1e999", 2, 1, 1, 0.0},
        {"0x10", 2, 1, 1, 0.0},
        {"-", 2, 1, 1, 0.0},
        {".", 2, 1, 1, 0.0},
        {"2", 9, 1, 1, 2.0},  // unknown unit: factor 1
    };
    for (const Case& c : cases) {
        m_dlg->setWorkingUnits(c.linear, 6, 1, 2, 4);
        // The reader may change the buffer it is given, so each case works on a writable copy
        // instead of the string literal.
        std::string text = c.text;
        double value = untouched;
        EXPECT_EQ(m_dlg->lumGetTextReal(text.data(), &value, c.kind), c.result) << "'" << c.text << "'";
        EXPECT_DOUBLE_EQ(value, c.value) << "'" << c.text << "'";
    }
}

TEST_F(LumFieldsTest, ReadingAnAreaUsesTheAreaUnit)
{
    // The two units differ so that a mix-up shows: 2 times the area factor 10000 is 20000, whereas
    // inches would give 5.08.
    m_dlg->setWorkingUnits(3, 6, 1, 2, 4);
    char text[] = "2";
    double value = 0;
    EXPECT_EQ(m_dlg->lumGetTextReal(text, &value, 0), 1);
    EXPECT_DOUBLE_EQ(value, 20000.0);
}

TEST_F(LumFieldsTest, TextIsReadInPlaceButStringsAreCopied)
{
    char text[] = "1,5";
    double value = 0;
    m_dlg->lumGetTextReal(text, &value, 1);
    // lumGetTextReal leaves the comma replaced in the caller's buffer. Callers that still need the
    // typed text should use lumGetStrReal, which leaves its string as it was.
    EXPECT_STREQ(text, "1.5");
    std::string s = "2,5";
    EXPECT_EQ(m_dlg->lumGetStrReal(s, &value, 1), 1);
    EXPECT_EQ(s, "2,5");
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_EQ(m_dlg->lumGetTextReal(nullptr, &value, 1), 0);
}

TEST_F(LumFieldsTest, FieldsRoundTrip)
{
    struct Case {
        int decimalMode, decimals, exponent;
        double value;
    };
    // Each value is exact at the precision it is shown with, such as 12.7 cm = 5 inches or -0.9525
    // cm = -3/8 inch, so the tolerance of 1e-9 holds. A value that had to be rounded for display
    // would not come back.
    const Case cases[] = {{1, 2, 4, 12.7},    {1, -1, 4, 7.62},   {1, 2, 4, -0.254},
                          {0, 0, 4, 5.87375}, {0, 0, 3, -0.9525}, {0, 0, 4, 2.54}};
    for (const Case& c : cases) {
        m_dlg->setWorkingUnits(3, 6, c.decimalMode, c.decimals, c.exponent);
        m_dlg->lumSetItemReal(kEdit, c.value, 1);
        double back = 0;
        EXPECT_EQ(m_dlg->lumGetItemReal(kEdit, &back, 1), 1) << m_dlg->GetDlgItemText(kEdit);
        EXPECT_NEAR(back, c.value, 1e-9) << m_dlg->GetDlgItemText(kEdit);
    }
}

// Unlike the text reader, lumGetItemReal sets the value to 0 when the field is empty, blank or
// missing. The value is put back to 5 before the missing control is read, so that its zero is not
// left over from the earlier call.
TEST_F(LumFieldsTest, ReadingItems)
{
    double value = 5;
    m_dlg->SetDlgItemText(kEdit, "");
    EXPECT_EQ(m_dlg->lumGetItemReal(kEdit, &value, 1), 0);
    EXPECT_EQ(value, 0.0);
    value = 5;
    EXPECT_EQ(m_dlg->lumGetItemReal(kMissing, &value, 1), 0);
    EXPECT_EQ(value, 0.0);
    // Only the first 31 characters of a field are read.
    m_dlg->SetDlgItemText(kEdit, "1" + std::string(40, '0'));
    // The field holds a 1 and forty zeros. Its first 31 characters are the 1 and thirty zeros,
    // hence 1e30 and not 1e40.
    EXPECT_EQ(m_dlg->lumGetItemReal(kEdit, &value, -1), 1);
    EXPECT_DOUBLE_EQ(value, 1e30);
    m_dlg->SetDlgItemText(kEdit, "   ");
    EXPECT_EQ(m_dlg->lumGetItemReal(kEdit, &value, 1), 0);
    EXPECT_EQ(value, 0.0);
}

TEST_F(LumFieldsTest, ReadingIntegers)
{
    struct Case {
        const char* text;
        int allowNegative;
        int value;
        int ok;
    };
    // The value and the ok flag are separate answers: "7x" still yields 7 but is not ok, and a
    // forbidden minus yields the magnitude with ok 0. Numbers out of range are clamped and remain
    // ok. The magnitude of -2147483648 does not fit an int, so without negatives it becomes
    // INT_MAX.
    const Case cases[] = {
        {"-5", 0, 5, 0},
        {"-5", 1, -5, 1},
        {"7 ", 0, 7, 1},
        {"7x", 0, 7, 0},
        {"", 1, 0, 0},
        {"  42", 0, 42, 1},
        {"abc", 1, 0, 0},
        {"+3", 0, 3, 1},
        {"99999999999", 1, INT_MAX, 1},
        {"-99999999999", 1, INT_MIN, 1},
        {"-2147483648", 0, INT_MAX, 0},
        {"1 2", 1, 1, 0},
        {"7\t", 1, 7, 1},
        {"12345678901234567890123456789012", 1, INT_MAX, 1},
    };
    for (const Case& c : cases) {
        m_dlg->SetDlgItemText(kEdit, c.text);
        int ok = -1;
        EXPECT_EQ(m_dlg->lumGetDlgItemInt(kEdit, &ok, c.allowNegative), c.value) << "'" << c.text << "'";
        EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
        EXPECT_EQ(m_dlg->lumGetDlgItemInt(kEdit, nullptr, c.allowNegative), c.value);
    }
    // Only 29 characters are read: the thirtieth cannot spoil the answer.
    m_dlg->SetDlgItemText(kEdit, "5" + std::string(28, ' ') + "x");
    int ok = 0;
    EXPECT_EQ(m_dlg->lumGetDlgItemInt(kEdit, &ok, 1), 5);
    EXPECT_EQ(ok, 1);
}

TEST_F(LumFieldsTest, UnitNamesInCaptions)
{
    struct Case {
        int linear;
        const char* present;
        const char* format;
        const char* text;
    };
    // A null format takes the control's present text as the pattern, while an empty one writes the
    // unit name alone. Only the first %s is replaced and %% shrinks to %; other percent signs stay
    // as they are.
    const Case cases[] = {
        {1, "Length (%s)", nullptr, "Length (Inches)"},
        {0, "", "Area in %s", "Area in sq.m"},
        {1, "ignored", "", "Inches"},
        {1, "", nullptr, "Inches"},
        {1, "", "%d %n %s %s %%", "%d %n Inches %s %"},  // never handed to printf
        {0, "", "no placeholder", "no placeholder"},
        {1, "", "%", "%"},
    };
    m_dlg->setWorkingUnits(3, 6, 1, 2, 4);
    for (const Case& c : cases) {
        m_dlg->SetDlgItemText(kCaption, c.present);
        m_dlg->units_to_item(kCaption, c.linear, c.format);
        EXPECT_EQ(m_dlg->GetDlgItemText(kCaption), c.text);
    }
    m_dlg->units_to_item(kMissing, 1, "x %s");  // no such control: nothing happens
    EXPECT_EQ(m_dlg->GetDlgItem(kMissing), nullptr);
}

}  // namespace
