// The rule library bar in the running program: made hidden and docked with the other
// bars, hidden and its docking switched from the main window, gone with the window.
#include "patrona/dialogs/CalculatorBar.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using Side = platform::DockingBar::Side;

class RuleLibraryBarTest : public ProgramTest {};

TEST_F(RuleLibraryBarTest, TheMainWindowMakesTheBarHiddenAndDocksItWithTheOthers)
{
    Start(SamplePath());
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    EXPECT_FALSE(RuleLibraryBarState().RuleLibraryBar->IsWindowVisible());
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->BarId(), rulebar::BarId);
    for (platform::DockingBar* bar :
         {static_cast<platform::DockingBar*>(ToolWindows().CurveBar),
          static_cast<platform::DockingBar*>(RuleLibraryBarState().RuleLibraryBar),
          static_cast<platform::DockingBar*>(GradeDialogBar()),
          static_cast<platform::DockingBar*>(ToolWindows().CalculatorBar)}) {
        EXPECT_FALSE(bar->IsFloating()) << bar->BarId();
        EXPECT_EQ(bar->DockSide(), Side::Left) << bar->BarId();
    }
    // Shown (as its file commands show it), hidden from the main window.
    RuleLibraryBarState().RuleLibraryBar->ShowWindow(platform::SW_SHOW);
    EXPECT_TRUE(main->UserCommand(rulebar::HideBarCommand));
    EXPECT_FALSE(RuleLibraryBarState().RuleLibraryBar->IsWindowVisible());
    // Docking switched twice comes back to where it was.
    EXPECT_TRUE(main->QueryCommand(rulebar::ToggleDockingCommand).checked);
    EXPECT_TRUE(main->UserCommand(rulebar::ToggleDockingCommand));
    EXPECT_TRUE(RuleLibraryBarState().RuleLibraryBar->IsFloating());
    EXPECT_FALSE(RuleLibraryBarState().RuleLibraryBar->IsDockingAllowed());
    EXPECT_FALSE(main->QueryCommand(rulebar::ToggleDockingCommand).checked);
    EXPECT_TRUE(main->UserCommand(rulebar::ToggleDockingCommand));
    EXPECT_FALSE(RuleLibraryBarState().RuleLibraryBar->IsFloating());
    EXPECT_TRUE(RuleLibraryBarState().RuleLibraryBar->IsDockingAllowed());
    main->DestroyWindow();
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar, nullptr);
}

// The main window's rule commands ask the bar: sorting needs a library, deleting and
// renaming a selected rule; commands the bar does not answer yet say so.
TEST_F(RuleLibraryBarTest, TheMainWindowsRuleCommandsFollowTheBar)
{
    Start(SamplePath());
    for (int id : {rulebar::SortByName, rulebar::SortByX, rulebar::DeleteRule, rulebar::RenameRule})
        EXPECT_FALSE(main->QueryCommand(id).enabled) << id;
    auto library = std::make_unique<CRuleLibrary>();
    library->SetSizeNamesFromDocument();
    auto rule = std::make_unique<CGradeRule>();
    rule->SetSteps(Design().SizeCount, 1);
    rule->SetName("A");
    library->AddRule(std::move(rule));
    RuleLibraryBarState().RuleLibraryBar->SetLibrary(std::move(library));
    RuleLibraryBarState().RuleLibraryBar->RefillRuleList();
    for (int id : {rulebar::SortByName, rulebar::SortByX, rulebar::DeleteRule, rulebar::RenameRule})
        EXPECT_TRUE(main->QueryCommand(id).enabled) << id;
    EXPECT_TRUE(GradingCommandUpdate(rulebar::DeleteRule).enabled);
    EXPECT_TRUE(GradingCommandHooks().RuleLibraryLoaded());
    // The grading-table import asks for its file; cancelled, the library stays.
    const size_t shown = platform::headless::MessageBoxes().size();
    bool asked = false;
    platform::headless::PushDialogHandler([&asked](platform::Dialog& d) {
        asked = dynamic_cast<platform::FileDialog*>(&d) != nullptr;
        d.EndDialog(platform::IDCANCEL);
    });
    EXPECT_TRUE(main->UserCommand(rulebar::ImportGradingTable));
    EXPECT_TRUE(asked);
    EXPECT_EQ(platform::headless::MessageBoxes().size(), shown);
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    EXPECT_TRUE(main->UserCommand(rulebar::DeleteRule));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->Library()->GetRuleCount(), 0);
}

}  // namespace
