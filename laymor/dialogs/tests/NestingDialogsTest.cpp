// The engine nesting's dialogs on the headless backend: Vorel keeps its dialog open for an
// empty field and runs the passes once it has closed; the squeeze dialog's code buttons,
// Restore, the compact and full views and its settings string; the results grid lists the
// stored results in the working unit and applies the row chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NestingDialogs.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

class NestingDialogsTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        platform::headless::Install();
        res = LoadLaymorRes();
    }
    platform::ResModule res;
};

TEST_F(NestingDialogsTest, VorelStaysOpenForAnEmptyFieldAndKeepsTheTypedLimits)
{
    Marker().NestingBusyState = 1;
    std::vector<std::string> shown;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        shown = {d.GetDlgItemText(IdcVorelTime), d.GetDlgItemText(IdcVorelEfficiency)};
        d.SetDlgItemText(IdcVorelTime, " ");
        d.SendCommand(platform::IDOK);  // stays open
        d.SetDlgItemText(IdcVorelTime, "2.5");
        d.SetDlgItemText(IdcVorelEfficiency, "90");
        d.SendCommand(platform::IDOK);
    });
    platform::ResourceScope scope(res);
    CVorelDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "100"}));
    // Nothing ran yet: the passes wait for the dialog to close.
    EXPECT_EQ(EngineNesting().VorelTime, 5);
    RunVorelPasses();
    EXPECT_EQ(EngineNesting().VorelTime, 3);  // 2.5 min ran 150 s and keeps 3 minutes
    EXPECT_DOUBLE_EQ(EngineNesting().VorelEfficiency, 90.0);

    Marker().NestingBusyState = 1;
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    CVorelDlg cancelled(nullptr);
    EXPECT_EQ(cancelled.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(Marker().NestingBusyState, 0);
}

TEST_F(NestingDialogsTest, TheSqueezeDialogsCodesRestoreViewsAndSettings)
{
    platform::ResourceScope scope(res);
    int listed = -1;
    bool compactHidesFields = false, fullShowsThem = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        // No settings yet: the defaults and the compact view.
        EXPECT_EQ(d.GetDlgItemText(IdcSqueezeLoops), "25");
        EXPECT_EQ(d.GetDlgItemText(IdcSqueezeTimeLimit), "30");
        compactHidesFields = !d.GetDlgItem(IdcSqueezeLoops)->IsWindowVisible();
        platform::MouseEvent dbl;
        dbl.kind = platform::MouseEvent::LDblClk;
        d.OnMouse(dbl);
        fullShowsThem = d.GetDlgItem(IdcSqueezeLoops)->IsWindowVisible();
        for (int id : {4572, 4573, 4574, 4575, 4576})  // a fifth code with four listed adds nothing
            d.SendCommand(id);
        listed = d.GetDlgItem(IdcSqueezeCodes)->GetCount();
        d.SetDlgItemText(IdcSqueezeLoops, "40");
        d.SendCommand(IdcSqueezeRestore);
        EXPECT_EQ(d.GetDlgItemText(IdcSqueezeLoops), "25");
        EXPECT_EQ(d.GetDlgItem(IdcSqueezeCodes)->GetCount(), 0);
        d.SendCommand(4573);
        d.SetDlgItemText(IdcSqueezeLoops, "12");
        d.SetDlgItemText(IdcSqueezeTimeLimit, "99999");  // beyond its range: the most it takes
        d.SendCommand(platform::IDOK);
    });
    cSqueezeDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_TRUE(compactHidesFields);
    EXPECT_TRUE(fullShowsThem);
    EXPECT_EQ(listed, 4);
    EXPECT_EQ(dialog.Parameters().m_Loops, 12);
    EXPECT_EQ(dialog.Parameters().m_TimeLimit, 30000);
    EXPECT_EQ(dialog.Parameters().m_ConvertorCodes[0], 2);
    // Nothing placed: OK runs nothing and writes nothing.
    EXPECT_EQ(dialog.RunAfterOk(), -1);
}

// A stand-in engine holding three results.
int Stats(int n, double* length, double* efficiency)
{
    if (n < 0 || n > 2)
        return 0;
    *length = 254.0 * (n + 1);
    *efficiency = 0.8123 - 0.1 * n;
    return 1;
}
int g_applied = -1;
int Nest(int n, double*, int*, NPoint*, double*, int*, int*, int* count)
{
    g_applied = n;
    *count = 0;
    return 1;
}

TEST_F(NestingDialogsTest, TheResultsGridListsInTheWorkingUnitAndAppliesTheRowChosen)
{
    NestingEngine().GetStats = Stats;
    NestingEngine().GetNest = Nest;
    Units().LinearUnit = 3;  // inches
    platform::ResourceScope scope(res);
    std::vector<std::string> cells;
    int rows = 0;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& dialog = dynamic_cast<CGetNestDialog&>(d);
        CGetNestGrid& grid = dialog.Grid();
        rows = grid.GetRowCount();
        cells = {grid.GetValueRowCol(0, 1), grid.GetValueRowCol(0, 2), grid.GetValueRowCol(1, 1),
                 grid.GetValueRowCol(1, 2)};
        grid.UserClickCell(2, 1);
        d.SendCommand(platform::IDCANCEL);
    });
    CGetNestDialog dialog(nullptr);
    dialog.DoModal();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cells, (std::vector<std::string>{"Length", "Efficiency", "100.00", "81.23"}));
    EXPECT_EQ(g_applied, 1);  // row 2 is the engine's result 1
}

// The results are set in the dialog's font made bold, unless the resource language keeps
// grids without bold.
TEST_F(NestingDialogsTest, TheResultsGridIsBoldUnlessTheLanguageKeepsItPlain)
{
    NestingEngine().GetStats = Stats;
    platform::ResourceScope scope(res);
    for (bool withoutBold : {false, true}) {
        GridLook().withoutBold = withoutBold;
        bool bold = !withoutBold;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            bold = dynamic_cast<CGetNestDialog&>(d).Grid().GetStyle(1, 1).bold;
            d.SendCommand(platform::IDCANCEL);
        });
        CGetNestDialog dialog(nullptr);
        dialog.DoModal();
        EXPECT_EQ(bold, !withoutBold) << withoutBold;
    }
}

}  // namespace
