// The tool table of a P-code model, run headless over a model file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"
#include "plotter/dialogs/ModelToolNamesDlg.h"
#include "resources/utility_res/utility_res.h"

namespace {

using namespace platform;
using Dlg = CModelToolNamesDlg;

class ModelToolNamesDlgTest : public ::testing::Test {
protected:
    // The dialog's resources have to be loaded before a test builds the dialog.
    void SetUp() override { LoadUtilityRes(); }
    // The default "-" tells a missing key from one written empty, a difference the checks on key 5
    // depend on.
    static std::string Get(const std::string& file, const std::string& section, const std::string& key)
    {
        return GetProfileString(file, section, key, "-");
    }
    platform::testing::TestEnv env{"velmora-mtools"};
};

TEST_F(ModelToolNamesDlgTest, ToolsArePackedIntoTheFirstRowsAndWrittenBackToBothFiles)
{
    const std::string model = env.Path("router.cnf");
    env.Write("router.cnf",
              "[SmallToolNames]\n2=Knife\n5=Pen\nT_DRAW=3\nT_SEW=7\n[SmallToolLayers]\n2=CUT\n");
    // A tool from an earlier setup that the model does not have; it must be gone after OK.
    WriteProfileString(kVelmoraIni, "ToolNames-85", "9", "Old");
    Dlg dlg(nullptr, model, "Small");
    // The handler is queued first because DoModal runs it while the dialog is open.
    headless::PushDialogHandler([&](Dialog& d) {
        auto& t = dynamic_cast<Dlg&>(d);
        CellGrid& grid = t.Grid();
        ASSERT_EQ(grid.GetRowCount(), 10);
        EXPECT_EQ(grid.GetValueRowCol(0, Dlg::NameColumn), "Tool name");
        EXPECT_EQ(grid.GetValueRowCol(0, Dlg::LayerColumn), "Layer");
        // Rows follow the order of the tools and not their numbers: tools 2 and 5 take rows 1 and
        // 2.
        EXPECT_EQ(grid.GetValueRowCol(1, Dlg::NameColumn), "Knife");
        EXPECT_EQ(grid.GetValueRowCol(1, Dlg::LayerColumn), "CUT");
        EXPECT_EQ(grid.GetValueRowCol(2, Dlg::NameColumn), "Pen");
        EXPECT_EQ(grid.GetValueRowCol(2, Dlg::LayerColumn), "No Such Tool") << "a name without a layer";
        EXPECT_EQ(grid.GetValueRowCol(3, Dlg::NameColumn), "");
        EXPECT_TRUE(grid.IsCellEditable(1, Dlg::LayerColumn));
        // The template's grid is 380 wide: 374 shared, the layers at most 62.
        EXPECT_EQ(grid.GetColWidth(Dlg::LayerColumn), 62);
        EXPECT_EQ(grid.GetColWidth(Dlg::NameColumn), 312);
        // The model file has no pen count and no T_CUT, so the fields show their defaults, -1 and
        // 0.
        EXPECT_EQ(d.GetDlgItemText(Dlg::PensEdit), "-1");
        EXPECT_EQ(d.GetDlgItemText(Dlg::DrawEdit), "3");
        EXPECT_EQ(d.GetDlgItemText(Dlg::CutEdit), "0");
        grid.UserTypeInCell(3, Dlg::NameColumn, "Drill");
        grid.UserTypeInCell(3, Dlg::LayerColumn, "DRL");
        d.SetDlgItemText(Dlg::CutEdit, "12");
        d.SendCommand(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The row number becomes the new key, so Knife moves from 2 to 1 and Pen from 5 to 2. Key 5 is
    // then left over and has to be emptied.
    EXPECT_EQ(Get(model, "SmallToolNames", "1"), "Knife");
    EXPECT_EQ(Get(model, "SmallToolNames", "2"), "Pen");
    // The text shown for a missing layer is saved like a layer the user typed.
    EXPECT_EQ(Get(model, "SmallToolLayers", "2"), "No Such Tool");
    EXPECT_EQ(Get(model, "SmallToolNames", "3"), "Drill");
    EXPECT_EQ(Get(model, "SmallToolNames", "5"), "") << "written empty in the model file";
    EXPECT_EQ(Get(model, "SmallToolNames", "T_CUT"), "12");
    EXPECT_EQ(Get(model, "SmallToolNames", "T_SEW"), "7") << "the heads without a field pass through";
    EXPECT_EQ(Get(model, "SmallNumOfPens", "Tools"), "-1");
    // The ini file splits the table differently from the model file: names go to ToolNames-85,
    // while the layers and the T_ heads share Tools-85.
    EXPECT_EQ(Get(kVelmoraIni, "ToolNames-85", "1"), "Knife");
    EXPECT_EQ(Get(kVelmoraIni, "Tools-85", "3"), "DRL");
    EXPECT_EQ(Get(kVelmoraIni, "ToolNames-85", "5"), "-") << "deleted in velmora.ini";
    EXPECT_EQ(Get(kVelmoraIni, "ToolNames-85", "9"), "-");
    EXPECT_EQ(Get(kVelmoraIni, "Tools-85", "T_DRAW"), "3");
    EXPECT_EQ(Get(kVelmoraIni, "Tools-85", "T_CUT"), "12");
    // The pen count is stored in the ini file under the key Colors of the Plotter section.
    EXPECT_EQ(Get(kVelmoraIni, "Plotter", "Colors"), "-1");
}

TEST_F(ModelToolNamesDlgTest, ANumberThatIsNoNumberOrAFileThatRefusesTheWriteKeepsTheDialogOpen)
{
    // The model file's folder does not exist: its writes fail.
    const std::string model = env.Path("gone/router.cnf");
    Dlg dlg(nullptr, model, "M");
    headless::PushDialogHandler([&](Dialog& d) {
        // The fields are checked before either file is touched, so a bad number leaves both as
        // they were.
        d.SetDlgItemText(Dlg::PensEdit, "many");
        d.SendCommand(IDOK);
        EXPECT_FALSE(d.ModalEnded()) << "the pens must be a number";
        EXPECT_EQ(Get(kVelmoraIni, "Plotter", "Colors"), "-") << "nothing written";
        d.SetDlgItemText(Dlg::PensEdit, "4");
        // The answer must be queued before OK is sent, because the message box opens inside
        // SendCommand.
        headless::PushMessageBoxAnswer(IDOK);
        d.SendCommand(IDOK);
        EXPECT_FALSE(d.ModalEnded()) << "the model file refused the table";
        ASSERT_FALSE(headless::MessageBoxes().empty());
        // The message has to name the file that could not be written.
        EXPECT_NE(headless::MessageBoxes().back().text.find(model), std::string::npos);
        // Both tries at OK left the dialog open, so Cancel is what ends it and gives DoModal its
        // result.
        d.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
