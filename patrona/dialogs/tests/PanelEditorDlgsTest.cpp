// The panel editor's dialogs driven headless through the entry points the editor calls:
// what they show, when they stay open, and what they leave in the cell or the panel size.

#include <gtest/gtest.h>

#include <string>

#include "patrona/dialogs/PanelEditorDlgs.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

// Runs the panel editor's two modal dialogs without a screen. A test first pushes a handler, then
// calls the entry point; the handler runs while the dialog is open, checks the presets, types
// values and sends the closing command. The result and the caller's variables are checked after
// the call returns. The entry points wrap the dialog classes and add their own rules, which is why
// some tests open a dialog class directly.
class PanelEditorDlgsTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::SetCurrentResourceModule(LoadPatronaRes());
    }
};

TEST_F(PanelEditorDlgsTest, CellCommandDialogPresetsTheCellsCommandAndOkTakesTheChosenOne)
{
    PanelCell cell{"Zoom in", 1};
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        platform::Window* combo = d.GetDlgItem(PanelCellCommandDialog::CommandCombo);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCount(), int(PanelCommandNames().size()));
        // A command number is also its index in PanelCommandNames, so command 1 presets entry 1.
        EXPECT_EQ(combo->GetCurSel(), 1);
        combo->SetCurSel(4);
        // The text is set along with the selection, so both name entry 4 whichever of them OK
        // reads.
        d.SetDlgItemText(PanelCellCommandDialog::CommandCombo, combo->GetItemText(4));
        d.SendCommand(platform::IDOK);
    });
    EXPECT_TRUE(EditPanelCellCommand(cell));
    EXPECT_EQ(cell.command, 4);
    EXPECT_EQ(cell.name, PanelCommandNames()[4]);
}

TEST_F(PanelEditorDlgsTest, ClearCommandEndsWithMinusOneAndClearsTheCellsCommand)
{
    PanelCell cell{"Notch", 10};
    platform::headless::PushDialogHandler(
        [](platform::Dialog& d) { d.SendCommand(PanelCellCommandDialog::ClearButton); });
    // Clearing counts as a change and returns true like OK; only the command of -1 tells the two
    // apart.
    EXPECT_TRUE(EditPanelCellCommand(cell));
    EXPECT_EQ(cell.command, -1);

    // Cancel changes nothing.
    cell = {"Notch", 10};
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_FALSE(EditPanelCellCommand(cell));
    EXPECT_EQ(cell.command, 10);
    EXPECT_EQ(cell.name, "Notch");

    // The dialog itself answers -1 for the clear button.
    PanelCellCommandDialog dialog;
    platform::headless::PushDialogHandler(
        [](platform::Dialog& d) { d.SendCommand(PanelCellCommandDialog::ClearButton); });
    // This answer differs from both IDOK and IDCANCEL, which lets EditPanelCellCommand tell
    // clearing from cancelling.
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(PanelEditorDlgsTest, ANewCellShowsNoCommandChosen)
{
    PanelCell cell;
    EXPECT_EQ(cell.command, -1);
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        // The same -1 means no command in the cell and no selected entry in the combo, so a new
        // cell needs no special case here.
        EXPECT_EQ(d.GetDlgItem(PanelCellCommandDialog::CommandCombo)->GetCurSel(), -1);
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_FALSE(EditPanelCellCommand(cell));
}

// The size dialog: the texts typed into width and height, and whether OK closed it.
struct SizeCase {
    const char* width;
    const char* height;
    // Closing and changing are separate results: the dialog may accept a size that EditPanelSize
    // then does not take.
    bool closes;
    bool changes;
    double newWidth, newHeight;
};

TEST_F(PanelEditorDlgsTest, SizeDialogStaysOpenForNegativeOrZeroSizesAndTakesOnlyRealOnes)
{
    LengthUnits().linear = 2;  // cm
    // 0 by 5 closes the dialog, but EditPanelSize returns false and 30 by 20 stays. 0.01 by 0.01
    // is refused just like 0 by 0, while 40.5 by 0.02 closes without being taken. A negative side
    // or unreadable text keeps the dialog open even when the other side is good.
    const SizeCase cases[] = {
        {"0", "0", false, false, 30, 20},    {"0", "5", true, false, 30, 20},
        {"-1", "5", false, false, 30, 20},   {"5", "-1", false, false, 30, 20},
        {"12", "8", true, true, 12, 8},      {"0.01", "0.01", false, false, 30, 20},
        {"wide", "8", false, false, 30, 20}, {"40.5", "0.02", true, false, 30, 20},
    };
    for (const SizeCase& c : cases) {
        double width = 30.0, height = 20.0;
        bool closed = false;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Size of the menu panel");
            EXPECT_EQ(d.GetDlgItemText(PanelSizeDialog::WidthEdit), FormatLength(30.0));
            EXPECT_EQ(d.GetDlgItemText(PanelSizeDialog::HeightEdit), FormatLength(20.0));
            d.SetDlgItemText(PanelSizeDialog::WidthEdit, c.width);
            d.SetDlgItemText(PanelSizeDialog::HeightEdit, c.height);
            d.SendCommand(platform::IDOK);
            // Has to be read inside the handler, while the dialog exists. The return value cannot
            // replace it, since 0 by 0 and 0 by 5 both return false.
            closed = d.ModalEnded();
        });
        EXPECT_EQ(EditPanelSize(width, height), c.changes) << c.width << " by " << c.height;
        EXPECT_EQ(closed, c.closes) << c.width << " by " << c.height;
        EXPECT_DOUBLE_EQ(width, c.newWidth) << c.width << " by " << c.height;
        EXPECT_DOUBLE_EQ(height, c.newHeight) << c.width << " by " << c.height;
    }
}

TEST_F(PanelEditorDlgsTest, SizeDialogWithoutTheCheckTakesAnySize)
{
    // Used directly, the dialog accepts the 0 by 0 that it refuses when opened through
    // EditPanelSize. It starts at 3 by 4, so the zeros at the end show that OK wrote both members.
    PanelSizeDialog dialog;
    dialog.width = 3.0;
    dialog.height = 4.0;
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(PanelSizeDialog::WidthEdit, "0");
        d.SetDlgItemText(PanelSizeDialog::HeightEdit, "0");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_DOUBLE_EQ(dialog.width, 0.0);
    EXPECT_DOUBLE_EQ(dialog.height, 0.0);
}

}  // namespace
