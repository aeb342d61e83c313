// The calculator bar: the calculator's keys, a contour length put into it only while the
// bar shows and only between two points, and its value copied as a length text.
#include <gtest/gtest.h>

#include "patrona/dialogs/CalculatorBar.h"
#include "patrona/grading/LengthUnits.h"
#include "platform/clipboard.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// Feeds keys to a bare CBarCalculator and then drives the whole CCalculatorDlg, checking the
// calculator's value and the display field. The bar tests call Create first and DestroyWindow
// last, and put input in through ShowLength, button commands or key events. The length unit and
// the clipboard are shared state outside the bar, so the copy test sets both before it presses
// Ctrl+C.
class CalculatorBarTest : public PatronaTest {};

TEST_F(CalculatorBarTest, KeysCalculate)
{
    struct Case {
        const char* keys;
        const char* shown;
    };
    // Operators work strictly left to right: 2+3*4 is (2+3)*4 = 20. A second operator replaces the
    // first, so 5+-2 is 5-2. A second decimal point is dropped, '<' takes off one digit, and an
    // operator after 4+5 already shows 9.
    const Case cases[] = {
        {"12+30=", "42"}, {"7*6=", "42"}, {"1.5/0.5=", "3"}, {"9-12=", "-3"},
        {"2+3*4=", "20"}, {"5+-2=", "3"}, {"1..5", "1.5"},   {"123<<", "1"},
        {"8/0=", "E"},    {"8/0=C", "0"}, {"6*", "6"},       {"4+5+", "9"},
    };
    for (const Case& c : cases) {
        CBarCalculator calc;
        for (const char* k = c.keys; *k; ++k)
            calc.Key(*k);
        EXPECT_EQ(calc.Display(), c.shown) << c.keys;
    }
}

TEST_F(CalculatorBarTest, ALengthGoesInOnlyWhileShownAndBetweenTwoPoints)
{
    Celement* piece = AddBoxPiece(0, 0, 20, 50);
    CCalculatorDlg bar;
    ASSERT_EQ(bar.Create(), 1);
    // From corner 0 to corner 2 the outline runs along a side of 50 and a side of 20, hence 70.
    bar.ShowLength(*piece, piece->GetPointAt(0), piece->GetPointAt(2));
    EXPECT_DOUBLE_EQ(bar.Calculator().Value(), 70.0);
    EXPECT_EQ(bar.GetDlgItemText(calcbar::Display), "70");
    // The same point twice leaves it.
    bar.ShowLength(*piece, piece->GetPointAt(1), piece->GetPointAt(1));
    EXPECT_DOUBLE_EQ(bar.Calculator().Value(), 70.0);
    bar.ShowWindow(platform::SW_HIDE);
    bar.ShowLength(*piece, piece->GetPointAt(0), piece->GetPointAt(1));
    EXPECT_DOUBLE_EQ(bar.Calculator().Value(), 70.0);
    bar.DestroyWindow();
}

TEST_F(CalculatorBarTest, ButtonsKeysAndCopyInTheCurrentUnit)
{
    CCalculatorDlg bar;
    ASSERT_EQ(bar.Create(), 1);
    auto press = [&](char key) {
        // A button's command id is KeyBase plus the place of its character in calcbar::Keys.
        const std::string keys = calcbar::Keys;
        bar.SendCommand(calcbar::KeyBase + int(keys.find(key)));
    };
    press('4');
    press('*');
    press('2');
    press('.');
    press('5');
    press('=');
    EXPECT_EQ(bar.GetDlgItemText(calcbar::Display), "10");
    LengthUnits().linear = 1;
    platform::SetClipboardText("old");
    bar.OnKey({'V', true, platform::MK_CONTROL, ""});  // a paste is not taken
    EXPECT_EQ(bar.GetDlgItemText(calcbar::Display), "10");
    bar.OnKey({'C', true, platform::MK_CONTROL, ""});
    EXPECT_EQ(platform::GetClipboardText(), FormatLength(10.0, 1));
    EXPECT_EQ(FormatLength(10.0, 1).substr(0, 3), "100");
    // Typed keys reach the calculator too.
    bar.OnKey({0x1B, true, 0, ""});
    bar.OnKey({'7', true, 0, "7"});
    EXPECT_EQ(bar.GetDlgItemText(calcbar::Display), "7");
    bar.DestroyWindow();
}

}  // namespace
