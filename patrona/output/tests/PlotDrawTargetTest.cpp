#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/RecordingOutput.h"
#include "platform/gdi.h"

namespace {

using testing_output::RecordingExportJob;
using testing_output::RecordingPlotJob;
using Strings = std::vector<std::string>;

// The default mapping: device x = world x, device y = 1 - world y.
class OutputTargets : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        CurrentPlotSession() = &session;
    }
    void TearDown() override
    {
        CurrentPlotSession() = nullptr;
        PathDrawState().PlottingInProgress = 0;
        PatronaTest::TearDown();
    }
    int Lines() const
    {
        int n = 0;
        for (const auto& r : dc.Records())
            n += r.op == platform::RecordingDC::Op::Line;
        return n;
    }
    RecordingPlotJob job;
    CPlotSession session{&job};
    platform::RecordingDC dc{100, 100};
    CDeviceMapping view;
};

TEST_F(OutputTargets, PlotTargetSendsWorldLinesToTheJobAndDrawsOnlyOutsidePlotMode)
{
    CPlotDrawTarget target(&dc, view);
    PathDrawState().PlottingInProgress = 1;
    target.MoveToWorld(2, -3);
    target.LineToWorld(5, -3, 0);
    EXPECT_EQ(job.calls, (Strings{"move 2 -3 0", "line 5 -3"}));
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(PathDrawState().OutputPenX, 5.0);
    EXPECT_EQ(PathDrawState().OutputPenY, -3.0);
    // Device lines reach both, the job in world coordinates.
    target.MoveTo(10, 21);
    target.LineTo(30, 21);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(job.calls.back(), "line 30 -20");
    EXPECT_EQ(job.calls[job.calls.size() - 2], "move 10 -20 0");

    // Outside plot mode the device context draws world lines too.
    job.calls.clear();
    PathDrawState().PlottingInProgress = 0;
    target.MoveToWorld(0, 0);
    target.LineToWorld(7, -9, 0);
    EXPECT_EQ(job.calls, (Strings{"move 0 0 0", "line 7 -9"}));
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(PathDrawState().OutputPenX, 7.0);
    EXPECT_EQ(PathDrawState().OutputPenY, -9.0);
    // Without a plot job nothing is sent and nothing breaks.
    CurrentPlotSession() = nullptr;
    target.LineToWorld(1, 1, 0);
    EXPECT_EQ(job.calls.size(), 2u);
}

// An element's output drawing goes through the plot target while a plot job is open: its
// lines and its circles reach the job, not the device context; otherwise the context alone.
TEST_F(OutputTargets, AnElementsOutputReachesThePlotJobOnlyWhilePlotting)
{
    auto draw = [&] {
        const std::unique_ptr<CDrawTarget> target = MakeOutputTarget(&dc, view);
        target->MoveToWorld(1, -2);
        target->LineToWorld(4, -2, 0);
        target->EllipseWorld(10, -10, 16, -16);
    };
    draw();
    EXPECT_TRUE(job.calls.empty());
    EXPECT_EQ(Lines(), 1);
    const size_t records = dc.Records().size();

    PathDrawState().PlottingInProgress = 1;
    draw();
    EXPECT_EQ(job.calls, (Strings{"move 1 -2 0", "line 4 -2", "circle 13 -13 3"}));
    EXPECT_EQ(dc.Records().size(), records) << "nothing more on the device context";
}

TEST_F(OutputTargets, ExportTargetNamesEveryElementAndKeepsItsNameOnNull)
{
    RecordingExportJob block;
    CExportDrawTarget target(block, view, "L1");
    target.SetName("pocket");
    target.SetName(nullptr);
    EXPECT_EQ(target.GetName(), "pocket");
    target.MoveToWorld(0, 0);
    target.LineToWorld(4, 0, 0);
    target.LineToWorld(4, 3, 1);
    EXPECT_EQ(block.calls, (Strings{"pl 0 0 L1 pocket", "pl 4 0 L1 pocket", "ps 4 3 L1 pocket"}));
    // A job without polylines gets single lines from the pen.
    block.calls.clear();
    block.NoPolyline = 1;
    target.SetName("seam");
    target.MoveToWorld(1, 1);
    target.LineToWorld(2, 1, 0);
    target.LineToWorld(2, 2, 1);
    EXPECT_EQ(block.calls, (Strings{"line 1 1 2 1 L1 seam", "line 2 1 2 2 L1 seam"}));
    // The offset moves every point written.
    block.calls.clear();
    block.NoPolyline = 0;
    target.SetOffset(10, -1);
    target.MoveToWorld(1, 1);
    target.LineToWorld(2, 1, 1);
    EXPECT_EQ(block.calls, (Strings{"pl 11 0 L1 seam", "ps 12 0 L1 seam"}));
}

TEST_F(OutputTargets, APathDrawnThroughTheExportTargetBecomesOnePolyline)
{
    RecordingExportJob block;
    CExportDrawTarget target(block, view, "cut");
    const double x[] = {0, 0, 4}, y[] = {0, 4, 4};
    auto path = CContourPath::FromWorld(x, y, 0);
    ASSERT_TRUE(path);
    path->SetDrawEnabled(1);
    path->SetOutputMode(1);
    path->DrawWhole(&target);
    EXPECT_EQ(block.calls, (Strings{"pl 0 0 cut ", "pl 0 4 cut ", "pl 4 4 cut "}));
}

}  // namespace
