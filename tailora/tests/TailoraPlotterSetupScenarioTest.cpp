// File > Plotter Setup as a person sets the plotter up from the made-to-measure program:
// greyed until a style with pieces is open; then the plot library beside the program shows
// its plotter list (picked from the Tramor settings file, the choice kept in velmora.ini),
// and a library that is not there is named in a message instead.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "tailora/shell/PrintCommands.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using PlotterSetupScenarioTest = tailoratest::TailoraProgramTest;

// The plot library's plotter list: its name box and its default check.
constexpr int kNameCombo = 4284, kDefaultCheck = 4283;

TEST_F(PlotterSetupScenarioTest, TheMenuShowsThePlotLibrarysListWhileAStyleIsOpen)
{
    const std::string tramor = env.Path("tramor.ini");
    env.Write("tramor.ini", "[Pltr1]\nPltrName=Office\n[Pltr2]\nPltrName=Cutter\n");
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", tramor);
    Start();
    EXPECT_FALSE(main->QueryCommand(tailora::CmdPlotterSetup).enabled) << "no style open";
    ASSERT_TRUE(OpenThroughMenu(CopyOfSource("samples/styles/skirt.cus", "skirt.cus")));
    main->UpdateCommandUI();
    ASSERT_TRUE(main->QueryCommand(tailora::CmdPlotterSetup).enabled);

    bool shown = false;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* combo = d.GetDlgItem(kNameCombo);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetItemText(0), "Office");
        combo->SetCurSel(1);
        combo->NotifyParent(platform::CBN_SELCHANGE);
        d.CheckDlgButton(kDefaultCheck, platform::BST_CHECKED);
        shown = true;
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Plotter Setup..."}));
    EXPECT_TRUE(shown) << "the plotter list was not shown";
    // The list chosen from: the library keeps the plotter list in use.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "-"), "Yes");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Plotter", "NumDefPlotter", "-"), "1");
    EXPECT_FALSE(ActiveDoc()->IsModified());
}

TEST_F(PlotterSetupScenarioTest, AMissingPlotLibraryIsNamed)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    const std::string missing = env.Path("nowhere/libplotter.so");
    tailora::SetPlotterLibrary(missing);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Plotter Setup..."}));
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(told.find("The plotter cannot be set up"), std::string::npos) << told;
    EXPECT_NE(told.find(missing), std::string::npos) << told;
}

}  // namespace
