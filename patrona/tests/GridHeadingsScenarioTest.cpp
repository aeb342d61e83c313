// A grader reads the column headings of the bars' grids: each is shown whole, however
// narrow the bar laid its column out.
#include <algorithm>
#include <string>
#include <vector>

#include "patrona/dialogs/CurveBar.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using ProgramScenarioGridHeadings = ProgramScreenTest;

// The headings a grid shows, as they read.
std::vector<std::string> ShownHeadings(platform::Window& grid)
{
    std::vector<std::string> shown;
    // Columns are probed up to a fixed 64, and one without a heading is passed over, so a place in
    // the result isn't a column number.
    for (int col = 0; col < 64; ++col)
        if (std::string heading = platform::qt::ShownGridHeading(grid, col); !heading.empty())
            shown.push_back(heading);
    return shown;
}

TEST_F(ProgramScenarioGridHeadings, TheSizesSheetShowsEveryHeadingWhole)
{
    Start(SamplePath());
    std::vector<std::string> shown;
    // The answer is handed over before the menu choice that opens the dialog. If the grid isn't
    // found, the list stays empty and the search for the full names below fails.
    AnswerDialog([&shown](platform::Dialog& d) {
        // The cast to a reference throws if some other dialog opened.
        auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
        if (platform::Window* grid = sheet.SizesPage().GetDlgItem(CSizesPage::GridId))
            shown = ShownHeadings(*grid);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    // The character looked for is the ellipsis that marks a shortened text. An empty list passes
    // this loop untested, so the names are also looked up below.
    for (const std::string& heading : shown)
        EXPECT_EQ(heading.find("\u2026"), std::string::npos) << heading << " is cut";
    // Names must match as a whole: "Colo" would not count as "Colour".
    for (const std::string full : {"Colour", "Size", "Base"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), full), shown.end()) << full;
}

TEST_F(ProgramScenarioGridHeadings, TheCurveBarShowsEveryHeadingWhole)
{
    Start(SamplePath());
    ASSERT_NE(ToolWindows().CurveBar, nullptr);
    // The menu item is chosen only while the bar is hidden, so a bar already in view stays as it
    // is.
    if (!ToolWindows().CurveBar->IsWindowVisible()) {
        ASSERT_TRUE(Choose({"View", "Curve bar"}));
    }
    platform::Window* grid = ToolWindows().CurveBar->GetDlgItem(curvebar::GridId);
    ASSERT_NE(grid, nullptr);
    const std::vector<std::string> shown = ShownHeadings(*grid);
    for (const std::string& heading : shown)
        EXPECT_EQ(heading.find("\u2026"), std::string::npos) << heading << " is cut";
    // These are the headings that must be present; others may stand beside them.
    for (const std::string full : {"Sum +", "Sum -", "Difference", "Ratio"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), full), shown.end()) << full;
}

}  // namespace
