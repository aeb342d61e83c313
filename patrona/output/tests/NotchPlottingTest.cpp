// Notches on the plotter and the cutter: the phases, the order along the contour, notches
// on top of each other sent once, the kinds never sent, cut-only output, the tools and the
// device notch command, the symbols on a plotter and with M19must.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/output/NotchPlotting.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlotDrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/RecordingPlotParms.h"
#include "platform/gdi.h"
#include "platform/profile.h"

namespace {

class NotchPlottingTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().ShowModeInternal |= 0x2 | 0x2000 | 0x4000 | 0x8000 | 0x10000;
        // A 20 by 10 box: point 0 (0,0), 1 (0,10), 2 (20,10), 3 (20,0) in contour order.
        piece = PieceBuilder().Box(0, 0, 20, 10).Current().OnBoard().Add();
        session = std::make_unique<CPlotSession>(&job);
    }
    void TearDown() override
    {
        PathDrawState().PlottingInProgress = 0;
        CurrentPlotSession() = nullptr;
        PatronaTest::TearDown();
    }
    // A notch on point `at`, `offset` along the contour, with its code; named by the
    // x of its base point (written into its width) so that the order shows.
    Cnotch* Notch(int at, double offset, int code, double baseX, double baseY = 0, int kind = NotchKindT)
    {
        Cnotch* n = CreateNotch(piece->GetPointAt(at), kind, code, baseX, baseY, 1);
        n->ModeCode = code;
        n->FirstSetShape.PointDistance.SetAt(0, offset);
        n->FirstSetShape.BaseX.SetAt(0, baseX);
        n->FirstSetShape.BaseY.SetAt(0, baseY);
        n->FirstSetShape.EndX.SetAt(0, baseX + 0.5);
        n->FirstSetShape.EndY.SetAt(0, baseY + 0.5);
        n->Width = baseX;
        n->Length = 0.7;
        return n;
    }
    std::vector<double> Order(int phase)
    {
        std::vector<double> xs;
        for (const NotchPlotEntry& e : CollectNotchPlotList(*piece, phase, 0, 1))
            xs.push_back(e.notch->Width);
        return xs;
    }
    void Start(int device)
    {
        job.fileFormat = device;
        CurrentPlotSession() = session.get();
        PathDrawState().PlottingInProgress = 1;
    }

    Celement* piece = nullptr;
    testing_output::RecordingPlotParms job;
    std::unique_ptr<CPlotSession> session;
};

TEST_F(NotchPlottingTest, PhaseNotchesGoInContourOrderEachPlaceOnce)
{
    Notch(2, 3, 10010, 23);  // phase 1, on the third point: 10 + 20 + 3 along
    Notch(0, 2, 10010, 2);   // phase 1, first point
    Notch(0, -1, 10010, 1);  // a negative offset on the first point sorts before it
    Notch(1, 0, 10010, 10);  // second point
    Notch(1, 0, 10010, 10);  // the same place again: sent once
    Notch(0, 5, 30010, 5);   // phase 3
    Notch(0, 6, 10090, 6);   // tens digit 9: never
    Notch(0, 7, 20000, 7);   // cut within the contour: not here
    Notch(3, 1, 30040, 31);  // phase 3, a punch
    EXPECT_EQ(Order(1), (std::vector<double>{1, 2, 10, 23}));
    EXPECT_EQ(Order(2), (std::vector<double>{}));
    EXPECT_EQ(Order(3), (std::vector<double>{5, 31}));
    PieceDrawingState().CutOnlyOutput = 1;
    EXPECT_EQ(Order(1), (std::vector<double>{})) << "drag notches are no cuts";
    EXPECT_EQ(Order(3), (std::vector<double>{31}));
    PieceDrawingState().CutOnlyOutput = 0;
}

TEST_F(NotchPlottingTest, ToolsFollowTheNotchKind)
{
    const struct {
        int code, phase, seam, tool;
    } cases[] = {{20000, 2, 0, 250}, {20000, 2, 1, 290}, {20040, 2, 0, 250}, {10010, 1, 0, 299},
                 {10080, 1, 0, 299}, {30060, 3, 0, 290}, {30040, 3, 0, 270}, {10020, 1, 0, 260}};
    for (const auto& c : cases) {
        Cnotch n;
        n.ModeCode = c.code;
        EXPECT_EQ(NotchPlotToolNumber(n, c.phase, c.seam), c.tool) << c.code << " phase " << c.phase;
    }
}

// On a cutter every notch is one device notch command with its tool; a T notch that is
// cut with the contour goes as a slit, a punch with its kind negated; with M19must a
// Gerber cutter draws the symbols with the pen. On a piece with a positive seam side the
// cut notches carry the second flag.
TEST_F(NotchPlottingTest, CutterGetsNotchCommandsAndM19mustTheSymbols)
{
    Notch(0, 2, 30040, 2, 0, NotchKindV);
    Notch(0, 3, 30000, 3);
    Start(51);
    platform::RecordingDC dc;
    CPlotDrawTarget target(&dc, BoardViewState().ViewTransform);
    PlotPieceNotches(*piece, 3, *piece, 0, target, 1, 1);
    EXPECT_EQ(
        job.Named("pNotch"),
        (std::vector<std::string>{"pNotch(2, 0, 2.5, 0.5, 2, " + std::to_string(-NotchKindV) + ", 1, 0)",
                                  "pNotch(3, 0, 3.5, 0.5, 3, " + std::to_string(NotchKindT) + ", 1, 1)"}));
    EXPECT_EQ(job.Named("pSelectTool"),
              (std::vector<std::string>{"pSelectTool(0, 270)", "pSelectTool(0, 260)"}));

    job.calls.clear();
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "M19must", "1");
    PlotPieceNotches(*piece, 3, *piece, 0, target, 1, 0);
    EXPECT_TRUE(job.Named("pNotch").empty());
    EXPECT_EQ(job.Named("pSelectTool"),
              (std::vector<std::string>{"pSelectTool(0, 299)", "pSelectTool(0, 299)"}));
    EXPECT_FALSE(job.Named("pLineTo").empty()) << "the symbols are drawn";
}

// A plotted piece: notches of phase 1 before the outline, phase 3 after it.
TEST_F(NotchPlottingTest, PiecePlotSendsPhasesAroundTheOutline)
{
    Notch(1, 0, 10010, 10);
    Notch(2, 0, 30040, 20);
    Start(51);
    platform::RecordingDC dc;
    CPlotDrawTarget target(&dc, BoardViewState().ViewTransform);
    CPieceDrawFlags f;
    f.drawLabels = 0;
    f.cull = 0;
    DrawPieceOnDevice(target, *piece, f);
    std::vector<std::string> kinds;
    for (const std::string& c : job.calls)
        if (c.rfind("pNotch", 0) == 0 || c.rfind("pLineTo", 0) == 0)
            if (kinds.empty() || kinds.back() != c.substr(0, c.find('(')))
                kinds.push_back(c.substr(0, c.find('(')));
    EXPECT_EQ(kinds, (std::vector<std::string>{"pNotch", "pLineTo", "pNotch"}));
}

}  // namespace
