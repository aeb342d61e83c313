// A grader reads the column headings of the bars' grids: each is shown whole, however
// narrow the bar laid its column out.
#include <algorithm>
#include <string>
#include <vector>

#include "patrona/dialogs/CurveBar.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using ProgramScenarioGridHeadings = ProgramScreenTest;

TEST_F(ProgramScenarioGridHeadings, TheCurveBarShowsEveryHeadingWhole)
{
    Start(SamplePath());
    ASSERT_NE(CurveBar, nullptr);
    if (!CurveBar->IsWindowVisible())
        ASSERT_TRUE(Choose({"View", "Curve bar"}));
    platform::Window* grid = CurveBar->GetDlgItem(curvebar::GridId);
    ASSERT_NE(grid, nullptr);
    std::vector<std::string> shown;
    for (int col = 0; col < 64; ++col)
        if (std::string heading = platform::qt::ShownGridHeading(*grid, col); !heading.empty())
            shown.push_back(heading);
    for (const std::string& heading : shown)
        EXPECT_EQ(heading.find("\u2026"), std::string::npos) << heading << " is cut";
    for (const std::string full : {"Sum +", "Sum -", "Difference", "Ratio"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), full), shown.end()) << full;
}

}  // namespace
