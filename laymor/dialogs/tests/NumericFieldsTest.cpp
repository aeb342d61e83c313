// How the classic dialogs read whole and real numbers from their fields and show lengths
// and areas in the working units.
#include <gtest/gtest.h>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using laymortest::MarkerTest;

// A window with a single edit field: each test puts a text into it and reads it through the
// functions under test, or lets them write it and reads the text back.
class NumericFieldsTest : public MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        platform::DialogTemplate t{"Fields",
                                   {0, 0, 300, 100},
                                   {{kField, platform::ControlKind::Edit, "", {10, 10, 200, 30}}},
                                   false};
        // A fatal failure in SetUp keeps the test body from running on a window that was not made.
        ASSERT_TRUE(window.CreateWindowFrom(t, nullptr));
    }
    void TearDown() override
    {
        window.DestroyWindow();
        MarkerTest::TearDown();
    }
    static constexpr int kField = 1001;
    platform::Window window;
};

TEST_F(NumericFieldsTest, ReadIntFieldTakesANumberBetweenBlanksAndFlagsAnythingElse)
{
    // The value comes back even when the flag is 0, so a caller has to look at both: "12a" gives
    // 12, "-5" without negatives gives 5, and a number too large is held at 2147483647, each with
    // flag 0.
    const struct {
        const char* text;
        bool negatives;
        int value, ok;
    } cases[] = {
        {" 12 ", false, 12, 1}, {"12a", false, 12, 0},
        {"-5", false, 5, 0},    {"-5", true, -5, 1},
        {"", false, 0, 0},      {"abc", false, 0, 0},
        {"007", false, 7, 1},   {"99999999999", true, 2147483647, 0},
    };
    for (const auto& c : cases) {
        window.SetDlgItemText(kField, c.text);
        // Starts at neither result, so a call that leaves the flag untouched fails.
        int ok = -1;
        EXPECT_EQ(laymor::ReadIntField(window, kField, &ok, c.negatives), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    }
}

TEST_F(NumericFieldsTest, ReadRealFieldReadsOnlyAWholeNumberText)
{
    // -1e308 is refused although a double can hold it, while 1e30 is taken: the accepted range
    // ends somewhere between these magnitudes.
    const struct {
        const char* text;
        int read;
        double value;
    } cases[] = {
        {"1.5", 1, 1.5},
        {" 2.25  ", 1, 2.25},
        {"   ", 0, 0.0},
        {"\t", 0, 0.0},
        {"", 0, 0.0},
        // A number with something after it is not read: it used to count as read with 0.
        {"1.5x", 0, 0.0},
        {"x", 0, 0.0},
        {"-3e2", 1, -300.0},
        {"1e30", 1, 1e30},
        // No value: what a field takes as a length or an angle must stay finite.
        {"nan", 0, 0.0},
        {"-inf", 0, 0.0},
        {"infinity", 0, 0.0},
        {"1e999", 0, 0.0},
        {"-1e308", 0, 0.0},
    };
    for (const auto& c : cases) {
        window.SetDlgItemText(kField, c.text);
        // A text that is not read must set the value to 0; the 99 would show one left as it was.
        double value = 99.0;
        EXPECT_EQ(laymor::ReadRealField(window, kField, &value), c.read) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST_F(NumericFieldsTest, ShowMeasureInFieldWritesTheUnitsDecimalsWithoutTrailingZeros)
{
    // Lengths with unit 1 are multiplied by 10 (12.345 shows 123.45), with unit 3 divided by 2.54.
    // Areas with unit 1 are multiplied by 100 and shown whole (0.126 gives 12.6, shown as 13),
    // with unit 6 divided by 10000. A length that rounds to zero leaves the field empty.
    const struct {
        int linear, area;
        double value;
        int kind;
        const char* text;
    } cases[] = {
        {2, 6, 2.5, laymor::MeasureLength, "2.5"},       {2, 6, 3.0, laymor::MeasureLength, "3"},
        {2, 6, 0.0004, laymor::MeasureLength, ""},       {3, 6, 2.54, laymor::MeasureLength, "1"},
        {2, 6, -2.5, laymor::MeasureLength, "-2.5"},     {1, 1, 1.234, laymor::MeasureArea, "123"},
        {1, 1, 0.126, laymor::MeasureArea, "13"},        {2, 6, 15000.0, laymor::MeasureArea, "1.5"},
        {2, 6, 1.256, laymor::MeasurePlain, "1.26"},     {3, 3, 2.54, laymor::MeasureLength, "1"},
        {1, 6, 12.345, laymor::MeasureLength, "123.45"},
    };
    for (const auto& c : cases) {
        laymor::Units().LinearUnit = c.linear;
        laymor::Units().AreaUnit = c.area;
        laymor::ShowMeasureInField(window, c.value, kField, c.kind);
        EXPECT_EQ(window.GetDlgItemText(kField), c.text)
            << c.value << " kind " << c.kind << " unit " << c.linear;
    }
}

TEST(HexTextToInt, ShiftsADigitPerCharacter)
{
    // Each character multiplies the result by 16 and adds its digit: 1 * 16 + 15 = 31. One that is
    // no hex digit still shifts but adds 0, so "1z" gives 16.
    EXPECT_EQ(laymor::HexTextToInt("1F"), 31);
    EXPECT_EQ(laymor::HexTextToInt("ff"), 255);
    EXPECT_EQ(laymor::HexTextToInt("1z"), 16);
    EXPECT_EQ(laymor::HexTextToInt(""), 0);
}

}  // namespace
