// A grader shows every bar that docks at the left of the main window: each keeps room to
// work in, and the board keeps the larger part of the window.
#include <string>
#include <utility>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/dialogs/CalculatorBar.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using ProgramScenarioDockedBars = ProgramScreenTest;

TEST_F(ProgramScenarioDockedBars, EveryDockedBarKeepsItsRoomAndTheBoardTheRest)
{
    Start(SamplePath());
    const std::vector<std::pair<const char*, platform::Window*>> bars = {
        {"Rule library bar", RuleLibraryBarState().RuleLibraryBar},
        {"Grading bar", GradeDialogBar()},
        {"Curve bar", ToolWindows().CurveBar},
        {"Calculator bar", ToolWindows().CalculatorBar},
        {"Piece list", ProgramWindows().PieceListBar}};
    for (const auto& [name, bar] : bars) {
        ASSERT_NE(bar, nullptr) << name;
        if (!bar->IsWindowVisible()) {
            ASSERT_TRUE(Choose({"View", name})) << name;
        }
    }
    Pump();
    Shot("docked-bars");
    const platform::Rect frame = main->GetClientRect();
    EXPECT_GT(main->Board()->GetClientRect().Width(), frame.Width() / 2)
        << "the board keeps most of the window";
    for (const auto& [name, bar] : bars) {
        // Brought to the front (hidden and shown again), the bar has the side's length and
        // no more than a share of the width.
        ASSERT_TRUE(Choose({"View", name}));
        ASSERT_TRUE(Choose({"View", name}));
        ASSERT_TRUE(bar->IsWindowVisible()) << name;
        auto shown = platform::qt::GrabWidget(*bar);
        ASSERT_TRUE(shown.has_value()) << name;
        EXPECT_LE(shown->width, frame.Width() * 2 / 5) << name;
        EXPECT_GE(shown->height, frame.Height() / 2) << name << " is cut";
    }
}

}  // namespace
