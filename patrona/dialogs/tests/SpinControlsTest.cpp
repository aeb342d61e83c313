// The unit-aware edits: a spin value stepped by the program's spin step in every unit, the
// characters a spin edit takes, a grid cell stepped with its spin buttons (inch fractions
// too), and the plain length edit.
#include <gtest/gtest.h>

#include "patrona/dialogs/SpinControls.h"
#include "patrona/grading/InchFractions.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/focus.h"
#include "platform/grid.h"
#include "platform/headless.h"
#include "platform/ui.h"

namespace {

class SpinControlsTest : public PatronaTest {
protected:
    // Unit 1 mm, 2 cm, 3 inch; decimal inches or fractions; the spin step in that unit.
    static void Units(int linear, int decimalInch, double step)
    {
        LengthUnits().linear = linear;
        LengthUnits().decimalInch = decimalInch;
        LengthUnits().decimals = 2;
        SetSpinStep(step);
    }
    // A grid of one row and one column holding a text, its cell current.
    struct OneCellGrid {
        explicit OneCellGrid(const std::string& text)
        {
            grid.SetRowCount(1);
            grid.SetColCount(1);
            grid.SetValueRange(1, 1, text);
            grid.SetCurrentCell(1, 1);
        }
        platform::CellGrid grid;
    };
};

TEST_F(SpinControlsTest, AValueStepsByTheSpinStepAndShowsItsUnit)
{
    const struct {
        int linear, decimalInch;
        double step;
        const char* typed;
        int direction;
        const char* shown;
        double stepInUnits;
    } cases[] = {
        {2, 0, 0.5, "3", 0, "3.50 cm", 0.5},
        {1, 0, 5, "20", 1, "15.00 mm", 5},
        {3, 1, 0.25, "1.5", 0, "1.75 \"", 0.25},
        {3, 0, 0.125, "1 1/2", 0, "1 5/8 \"", 0.125},
        {3, 0, 0.125, "3/8", 1, "0 1/4 \"", 0.125},
        {2, 0, 1, "2", 7, "2.00 cm", 1},  // no direction: only shown again
    };
    for (const auto& c : cases) {
        Units(c.linear, c.decimalInch, c.step);
        platform::Window edit;
        CSpinValue v;
        v.Reset();
        v.Owner = &edit;
        EXPECT_DOUBLE_EQ(v.StepInUnits, c.stepInUnits) << c.typed;
        edit.SetWindowText(c.typed);
        v.Dirty = 1;
        v.Step(c.direction);
        EXPECT_EQ(v.Dirty, 0);
        if (c.direction == 7)
            v.Show(edit);
        EXPECT_EQ(edit.GetWindowText(), c.shown) << c.typed;
    }
}

TEST_F(SpinControlsTest, TheRangeBoundsParsingAndStepping)
{
    Units(2, 0, 1);
    platform::Window edit;
    CSpinValue v;
    v.Reset();
    v.Owner = &edit;
    v.Minimum = 0;
    v.Maximum = 5;
    edit.SetWindowText("6");
    EXPECT_EQ(v.Parse(edit), 0) << "out of range";
    edit.SetWindowText("4.5");
    EXPECT_EQ(v.Parse(edit), 1);
    EXPECT_DOUBLE_EQ(v.Value, 4.5);
    v.Step(0);  // 5.5 is out of range: nothing changes
    EXPECT_DOUBLE_EQ(v.Value, 4.5);
    EXPECT_EQ(edit.GetWindowText(), "4.5");
    v.Step(1);
    EXPECT_DOUBLE_EQ(v.Value, 3.5);
    // Typed text that does not read: stepping does nothing, validating refuses it.
    edit.SetWindowText("abc");
    v.Dirty = 1;
    v.Step(0);
    EXPECT_DOUBLE_EQ(v.Value, 3.5);
    EXPECT_EQ(v.Validate(), 0);
    EXPECT_EQ(v.Dirty, 1);
    edit.SetWindowText("2");
    EXPECT_EQ(v.Validate(), 1);
    EXPECT_EQ(v.Dirty, 0);
    EXPECT_DOUBLE_EQ(v.Value, 2.0);
    EXPECT_EQ(v.Validate(), 0) << "nothing typed";
}

TEST_F(SpinControlsTest, TheCharactersASpinEditTakesFollowTheUnit)
{
    const struct {
        int linear, decimalInch;
        const char* allowed;
        const char* refused;
    } cases[] = {
        {2, 0, "0123456789\t-.", "/ \bx,"},
        {1, 0, "09-.", "/ \b"},
        {3, 1, "09-.", "/ \b"},
        {3, 0, "09\t- /", ".\bx"},
    };
    for (const auto& c : cases) {
        Units(c.linear, c.decimalInch, 1);
        for (const char* p = c.allowed; *p; ++p)
            EXPECT_EQ(SpinCharAllowed(*p), 1) << c.linear << c.decimalInch << " '" << *p << "'";
        const int before = platform::headless::Beeps();
        for (const char* p = c.refused; *p; ++p)
            EXPECT_EQ(SpinCharAllowed(*p), 0) << c.linear << c.decimalInch << " '" << *p << "'";
        EXPECT_EQ(platform::headless::Beeps() - before, int(std::string(c.refused).size()));
    }
}

TEST_F(SpinControlsTest, AGridCellTakesFractionsAndStepsWithItsSpinButtons)
{
    Units(3, 0, 0.125);
    OneCellGrid g("0");
    CSpinGridControl control(g.grid, 77);
    EXPECT_EQ(control.SpinValue().ShowUnit, 0);
    for (char ch : std::string("1 1/2"))
        control.OnChar(ch);
    const int before = platform::headless::Beeps();
    control.OnChar('.');  // refused in fractions
    control.OnChar('\b');
    EXPECT_EQ(platform::headless::Beeps() - before, 2);
    EXPECT_EQ(control.Edit().GetWindowText(), "1 1/2");
    control.OnGridSpin(CSpinGridControl::SpinUp);
    EXPECT_EQ(control.Edit().GetWindowText(), "1 5/8");
    // The grids that take the stepped text read it as a length.
    double read = 0.0;
    EXPECT_TRUE(ParseLength(control.Edit().GetWindowText(), &read));
    EXPECT_NEAR(read, 1.625 * 2.54, 1e-9);
    EXPECT_TRUE(g.grid.IsEditing());
    ASSERT_TRUE(g.grid.TransferCurrentCell());
    EXPECT_EQ(g.grid.GetValueRowCol(1, 1), "1 5/8");
    control.OnGridSpin(CSpinGridControl::SpinDown);
    control.OnGridSpin(CSpinGridControl::SpinDown);
    EXPECT_EQ(control.Edit().GetWindowText(), "1 3/8");
    EXPECT_TRUE(control.OnKillFocus());

    // In cm a text that does not read keeps the keyboard in the cell; stepping leaves it.
    Units(2, 0, 1);
    OneCellGrid cm("2");
    CSpinGridControl cell(cm.grid, 78);
    for (char ch : std::string("--"))
        cell.OnChar(ch);
    cell.OnGridSpin(CSpinGridControl::SpinUp);
    EXPECT_EQ(cell.Edit().GetWindowText(), "--");
    EXPECT_FALSE(cell.OnKillFocus());
    cell.OnChar('4');
    EXPECT_FALSE(cell.OnKillFocus()) << "--4 is no number either";
}

TEST_F(SpinControlsTest, ALengthEditShowsAndReadsTheCurrentUnit)
{
    platform::Window window;
    CLengthEdit edit(&window);
    const struct {
        int linear, decimalInch;
        double cm;
        const char* shown;
    } cases[] = {{2, 0, 2.54, "2.54"}, {1, 0, 2.54, "25.4"}, {3, 1, 2.54, "1"}, {3, 0, 3.81, "1.1/2"}};
    for (const auto& c : cases) {
        Units(c.linear, c.decimalInch, 1);
        edit.SetLength(c.cm);
        EXPECT_EQ(window.GetWindowText(), c.shown);
        EXPECT_EQ(edit.IsValid(), 1);
        EXPECT_NEAR(edit.GetLength(), c.cm, 1e-9) << c.shown;
    }
    Units(3, 0, 1);
    window.SetWindowText("2 1/4");
    EXPECT_NEAR(edit.GetLength(), 2.25 * 2.54, 1e-9);
    for (const char* text : {"", "abc"}) {
        window.SetWindowText(text);
        EXPECT_EQ(edit.GetLength(), 0.0) << text;
        EXPECT_EQ(edit.IsValid(), 0) << text;
    }
}

}  // namespace
