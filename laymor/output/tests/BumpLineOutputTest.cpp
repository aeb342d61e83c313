// Drawing and plotting bump and cut lines: the stretches on the board, and the plot file
// (tools, alternating directions, no page clip while an over-cut line is plotted) as
// hp2xx renders it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/internals/BumpLines.h"
#include "laymor/output/BumpLineOutput.h"
#include "laymor/testing/MarkerTest.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotToolSelect.h"

using namespace laymor;

namespace {

class BumpLineOutputTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        laymortest::SetSheet(100, 50);
        laymortest::ShowWorld(1000, 500, 100, 50);
    }
};

std::string Plot(const std::string& path, int passes)
{
    char name[] = "None";
    PlotParms* job = pStart(path.c_str(), 30, 1, 1, 1, 0, 0, 0, 0, 0, 1, 100, 200, 1, 1, 1, "", 0, name,
                            nullptr, 0.01, 0, 0, 0, 1);
    EXPECT_NE(job, nullptr);
    if (job == nullptr)
        return {};
    pSetPage(job, 0, 0, 100, 50);
    PlotLines(job, 0, 0, 100, 50, passes);
    EXPECT_GE(pEnd(job, nullptr), 0);
    return platform::testing::TestEnv::ReadFile(path);
}

}  // namespace

TEST_F(BumpLineOutputTest, DrawsStretchesOnTheBoardTransform)
{
    BumpLines().AddLine(50, true, cBumpLine::Cut);
    BumpLines().AddLine(20, false, 0);
    BumpLines().AddLine(70, true, cBumpLine::Hide);
    int item = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(45, 10, 55, 30)), 0, 0);
    ItemAt(item)->minX = 45;
    ItemAt(item)->minY = 10;
    ItemAt(item)->maxX = 55;
    ItemAt(item)->maxY = 30;
    platform::RecordingDC dc(1000, 500);
    EXPECT_EQ(DrawLines(dc, 0, 0, 100, 50), 3);
    std::vector<std::vector<platform::Point>> lines;
    for (const auto& r : dc.Records())
        if (r.op == platform::RecordingDC::Op::Line)
            lines.push_back(r.pts);
    // The cut line in its two free stretches, the bump line whole; the hidden one not at all.
    const std::vector<std::vector<platform::Point>> want = {
        {{WorldToScreenX(50), WorldToScreenY(0)}, {WorldToScreenX(50), WorldToScreenY(10)}},
        {{WorldToScreenX(50), WorldToScreenY(30)}, {WorldToScreenX(50), WorldToScreenY(50)}},
        {{WorldToScreenX(0), WorldToScreenY(20)}, {WorldToScreenX(100), WorldToScreenY(20)}},
    };
    EXPECT_EQ(lines, want);
}

TEST_F(BumpLineOutputTest, HitTestInPixels)
{
    BumpLines().AddLine(50, true, 0);
    int distance = -1;
    EXPECT_EQ(HitTestLine(WorldToScreenX(50) + 3, 100, &distance), 0);
    EXPECT_EQ(distance, 3);
}

TEST_F(BumpLineOutputTest, PlotFileAlternatesAndLiftsThePageClipOnOverCut)
{
    SetBumpLineSettings(0, 1.5, 0.001);
    BumpLines().AddLine(30, true, 0);
    BumpLines().AddLine(60, true, 0);
    BumpLines().AddLine(80, true, cBumpLine::Cut);
    const std::string hpgl = Plot(env.Path("lines.plt"), 0);
    // Bump lines first (tool 299), then the cut line (tool 250), directions alternating:
    // up, down, up; the cut line reaches 1.5 cm below the marker although the page starts at 0.
    std::string moves;
    for (char c : hpgl)
        if (c != '\n' && c != '\r')
            moves += c;
    // 400 plotter units per cm.
    EXPECT_NE(moves.find("PU12000,0;PD12000,20000;PU24000,20000;PD24000,0;PU32000,-600;PD32000,20000;"),
              std::string::npos)
        << hpgl;
    std::smatch m;
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    const std::string eps = env.Path("lines.eps");
    const std::string command =
        "hp2xx -q -t -N -m eps -f '" + eps + "' '" + env.Path("lines.plt") + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string picture = platform::testing::TestEnv::ReadFile(eps);
    ASSERT_TRUE(
        std::regex_search(picture, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
    const double points = 72.0 / 2.54;
    // From the first line at x = 30 to the cut line at 80, and 50 + 1.5 cm high.
    EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), 50 * points, 3.0);
    EXPECT_NEAR(std::stod(m[4]) - std::stod(m[2]), 51.5 * points, 3.0);
}

TEST_F(BumpLineOutputTest, PassesChooseTheLines)
{
    BumpLines().AddLine(30, true, 0);
    BumpLines().AddLine(80, true, cBumpLine::Cut);
    const std::string cutOnly = Plot(env.Path("cut.plt"), 1);
    const std::string bumpOnly = Plot(env.Path("bump.plt"), -1);
    EXPECT_NE(cutOnly, bumpOnly);
    EXPECT_NE(cutOnly.size(), 0u);
}

TEST_F(BumpLineOutputTest, CutLinesTakeTool250AndBumpLines299)
{
    BumpLines().AddLine(30, true, 0);
    BumpLines().AddLine(80, true, cBumpLine::Cut);
    for (int passes : {1, -1}) {
        char name[] = "None";
        PlotParms* job = pStart(env.Path("tool.plt").c_str(), 30, 1, 1, 1, 0, 0, 0, 0, 0, 1, 100, 200, 1, 1,
                                1, "", 0, name, nullptr, 0.01, 0, 0, 0, 1);
        ASSERT_NE(job, nullptr);
        PlotLines(job, 0, 0, 100, 50, passes);
        ASSERT_NE(pGetTool(job), nullptr);
        EXPECT_EQ(pGetTool(job)->GetToolNumber(), passes > 0 ? kCutLineTool : kBumpLineTool);
        pEnd(job, nullptr);
    }
}
