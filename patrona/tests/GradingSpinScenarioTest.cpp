// A grader nudges a size's grading with the spin buttons of the grading bar: the point's
// grade step moves by the program's spin step, from what is typed into the cell, and the
// design saved afterwards keeps it. The bar's grade angle takes whole degrees typed key by
// key, and refuses a key that makes the text no number.
#include <cmath>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeGrid.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioGradingSpin : public ProgramScreenTest {};

TEST_F(ProgramScenarioGradingSpin, TheGradeCellsStepWithTheirSpinButtons)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Grading bar"}));
    ASSERT_TRUE(Choose({"Grading", "Gra&de point", "&Next grade point"}));
    CgradeDialog* bar = GradeDialogBar();
    ASSERT_TRUE(bar && bar->IsWindowVisible());
    CContourPoint* point = SelectedPoint();
    ASSERT_NE(point, nullptr);
    const int base = Design().BaseSizeIndex;
    const int size = base == 0 ? 1 : 0, row = size + 1;
    platform::Window* grid = bar->GetDlgItem(gradebar::GridId);
    ASSERT_NE(grid, nullptr);
    // The grid does not show its title column: the value columns stand one to the left.
    const int xShown = gradegrid::XCol - 1, yShown = gradegrid::YCol - 1;
    const double step = GetSpinStep();
    ASSERT_GT(step, 0.0);

    // Two steps up from what the cell shows, then one down from a typed value.
    const double before = point->GetDX(size);
    ASSERT_TRUE(platform::qt::SpinInCell(*grid, row, xShown, "", 2));
    Pump();
    bar->ApplyGridEdits();
    EXPECT_NEAR(point->GetDX(size), before + 2 * step, 1e-9);
    ASSERT_TRUE(platform::qt::SpinInCell(*grid, row, yShown, "1.5", -1));
    Pump();
    bar->ApplyGridEdits();
    EXPECT_NEAR(point->GetDY(size), 1.5 - step, 1e-9);
    // The base size's row has no spin buttons.
    EXPECT_FALSE(platform::qt::SpinInCell(*grid, base + 1, xShown, "", 1));
    Shot("grading-spin");

    const std::string saved = env.Path("spun.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    ClickCell(0);
    ASSERT_TRUE(Choose({"Grading", "Gra&de point", "&Next grade point"}));
    CContourPoint* reopened = SelectedPoint();
    ASSERT_NE(reopened, nullptr);
    EXPECT_NEAR(reopened->GetDX(size), before + 2 * step, 1e-9);
    EXPECT_NEAR(reopened->GetDY(size), 1.5 - step, 1e-9);
}

// "12" typed into the angle edit turns the point's grade angle to 12 degrees; an "x" after
// it is refused with a message and the field shows 12 again; a minus typed first is a
// number still being typed.
TEST_F(ProgramScenarioGradingSpin, TheGradeAngleTakesWholeDegreesTypedKeyByKey)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Grading bar"}));
    ASSERT_TRUE(Choose({"Grading", "Gra&de point", "&Next grade point"}));
    CgradeDialog* bar = GradeDialogBar();
    ASSERT_TRUE(bar && bar->IsWindowVisible());
    if (!bar->ShowGradeAngle)
        bar->SendCommand(gradebar::AngleDisplay);
    ASSERT_TRUE(bar->ShowGradeAngle);
    platform::Window* edit = bar->GetDlgItem(gradebar::AngleEdit);
    ASSERT_TRUE(edit && edit->IsWindowVisible() && edit->IsWindowEnabled());
    CContourPoint* point = SelectedPoint();
    ASSERT_NE(point, nullptr);
    auto degrees = [&] { return point->GetGradeAngle() * 180.0 / M_PI; };
    auto type = [&](std::initializer_list<int> keys) {
        for (int key : keys)
            ASSERT_TRUE(platform::qt::PressKey(*edit, key));
        Pump();
    };
    bar->SetDlgItemText(gradebar::AngleEdit, "");
    type({'1', '2'});
    EXPECT_NEAR(degrees(), 12.0, 1e-9);
    AnswerMessageBox(platform::IDOK);
    type({'X'});
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The angle is not a whole number of degrees.");
    EXPECT_EQ(bar->GetDlgItemText(gradebar::AngleEdit), "12");
    EXPECT_NEAR(degrees(), 12.0, 1e-9);
    bar->SetDlgItemText(gradebar::AngleEdit, "");
    type({0xBD, '3', '0'});  // the minus key
    EXPECT_NEAR(degrees(), -30.0, 1e-9);
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
}

}  // namespace
