// What the settings dialogs store is what the next conversion runs with.
#include <gtest/gtest.h>

#include "import/dialogs/ImportOptionsDlg.h"
#include "import/dialogs/ImportSetupDlg.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/pipeline/ImportEntry.h"
#include "import/tests/ImportTesting.h"
#include "import/tests/SettingsDialogTesting.h"

namespace {

using namespace importtest;

class SettingsRunTest : public SettingsDialogTest {
protected:
    int Run(ImportContext& ctx)
    {
        env.Write("in.dxf", TwoPiecesInAFrame().Str());
        return switch_read(1.0, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(),
                           &ctx);
    }
};

TEST_F(SettingsRunTest, TheConversionTakesTheTolerancesAndOptionsTheDialogsStored)
{
    ImportContext before;
    before.callerKind = 2;
    ASSERT_EQ(Run(before), 1) << before.failure;
    EXPECT_DOUBLE_EQ(before.tolerance, 0.05);
    EXPECT_EQ(before.layersMerged, 0);
    // Absent, the numbered size names are off for the conversion though the dialog shows 3.
    EXPECT_EQ(before.selectNumberSizeName, 0);

    // In inches: a tolerance of 0.04 inch and a text size of half an inch.
    Answer([](platform::Dialog& d) {
        d.SetDlgItemText(CImportSetupDlg::ToleranceEdit, "0.04");
        d.SetDlgItemText(CImportSetupDlg::TextSizeEdit, "0.5");
        d.SetDlgItemText(CImportSetupDlg::SplineAngleEdit, "90");
        Answer([](platform::Dialog& options) {
            options.CheckDlgButton(CImportOptionsDlg::SeparateLayersBox, platform::BST_UNCHECKED);
            options.SendCommand(platform::IDOK);
        });
        d.SendCommand(CImportSetupDlg::OptionsButton);
        Ok(d);
    });
    ASSERT_EQ(setup_import_dialog(2, 3, nullptr, 0), 1);
    ImportContext after;
    after.callerKind = 2;
    ASSERT_EQ(Run(after), 1) << after.failure;
    EXPECT_NEAR(after.tolerance, 0.1016, 1e-9);
    EXPECT_NEAR(after.textSize, 1.27, 1e-9);
    EXPECT_NEAR(after.splineAngle, 85.9 * 3.141592653589793 / 180, 1e-9);
    EXPECT_EQ(after.layersMerged, 1);
    EXPECT_EQ(after.selectNumberSizeName, 3);
}

}  // namespace
