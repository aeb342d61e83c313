/*
 * Checks what plotting a contour sends out, by recording it as short text lines and comparing
 * whole sequences. Moves and lines reach RecordingTarget, notch cuts reach the CutNotch hook that
 * the fixture installs, and both append to the same list, so their relative order is tested too.
 * Tool, notch and smoothing requests go through a CPlotSession to RecordingParms. Tests that plot
 * several times clear the list in between unless they count on the earlier entries.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PieceTestEnv.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/PlotOutput.h"
#include "platform/profile.h"

namespace {

// Records world moves and lines; the pen follows them as on a real target.
class RecordingTarget : public CDrawTarget {
public:
    RecordingTarget() : CDrawTarget(view) {}
    void LineToWorld(double x, double y, int) override
    {
        // The pen position is shared state outside the target, so an override that only recorded
        // the call would leave it at the old place.
        PathDrawState().OutputPenX = x;
        PathDrawState().OutputPenY = y;
        calls.push_back("L " + Fmt(x) + " " + Fmt(y));
    }
    void MoveToWorld(double x, double y) override
    {
        PathDrawState().OutputPenX = x;
        PathDrawState().OutputPenY = y;
        calls.push_back("M " + Fmt(x) + " " + Fmt(y));
    }
    static std::string Fmt(double v)
    {
        char b[32];
        // Rounding residue such as 1e-17 or a negative zero prints as 0, which keeps the expected
        // strings exact; %g shortens the rest to six significant digits.
        std::snprintf(b, sizeof b, "%g", std::fabs(v) < 1e-12 ? 0.0 : v);
        return b;
    }
    CDeviceMapping view;
    std::vector<std::string> calls;
};

// The plot library's job parameters as a recording stand-in.
class RecordingParms : public CPlotParms {
public:
    int SelectTool(int layer, int number) override
    {
        // Layer and number are packed into one integer: layer 2 with number 7 is stored as 2007.
        tools.push_back(layer * 1000 + number);
        return 1;
    }
    void Notch(double, double, double, double, double, int kind, int, int) override
    {
        notches.push_back(kind);
    }
    void SetSmooth(int state) override { smooth.push_back(state); }
    int FileFormat() const override { return format; }
    // With the denominator below, this gives the smoothing tolerance 0.2 / 2.0 = 0.1 that the
    // session is expected to report.
    double SmoothNumerator() const override { return 0.2; }
    double SmoothDenominator() const override { return 2.0; }
    int format = 0;
    std::vector<int> tools, notches, smooth;
};

class PathPlotTest : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        // A cut is recorded as C, direction, mode, start, end and the m flag: "C10 1 4 1.5 4 m0"
        // is direction 1, mode 0, from (1,4) to (1.5,4).
        PlotOutputHooks().CutNotch = [this](platform::DC*, int direction, int mode, const Cpoint_type& s,
                                            const Cpoint_type& e, int m19) {
            target.calls.push_back("C" + std::to_string(direction) + std::to_string(mode) + " " +
                                   RecordingTarget::Fmt(s.x) + " " + RecordingTarget::Fmt(s.y) + " " +
                                   RecordingTarget::Fmt(e.x) + " " + RecordingTarget::Fmt(e.y) + " m" +
                                   std::to_string(m19));
        };
    }
    static std::unique_ptr<CContourPath> Square()
    {
        // The order is up the left side, along the top, down the right side and back, so segment 1
        // is the top edge and segment 2 the right one.
        const double x[] = {0, 0, 4, 4}, y[] = {0, 4, 4, 0};
        return CContourPath::FromWorld(x, y, 1);
    }
    RecordingTarget target;
};

}  // namespace

TEST_F(PathPlotTest, TheFilterEmitsOnlyWhereSamplesLeaveTheBand)
{
    // The pen is placed before smoothing begins, so the first straight run starts at the origin.
    target.MoveToWorld(0, 0);
    BeginPlotSmoothing(50, 0.01);
    for (int k = 1; k <= 10; ++k)
        PlotSmoothPoint(target, k, 0);
    PlotSmoothPoint(target, 10, 5);  // a turn: the straight run is emitted whole
    EndPlotSmoothing(target);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"M 0 0", "L 10 0", "L 10 5"}));

    // Capacity 3: every second sample is emitted, the one between dropped untested.
    target.calls.clear();
    // The samples are (11,6), (12,9), (13,14) and (14,21). The line from (10,5) to (12,9) passes x
    // = 11 at y = 7, well outside the 0.01 band round (11,6), yet that sample is dropped.
    BeginPlotSmoothing(3, 0.01);
    for (int k = 1; k <= 4; ++k)
        PlotSmoothPoint(target, 10 + k, 5 + k * k);
    EndPlotSmoothing(target);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"L 12 9", "L 14 21"}));
    // A capacity outside 3 to 50 means 50.
    BeginPlotSmoothing(2, 0.01);
    for (int k = 1; k <= 60; ++k)
        PlotSmoothPoint(target, 14, 21 + k);
    EndPlotSmoothing(target);
    EXPECT_EQ(target.calls.back(), "L 14 81");
    // The list was not cleared, so two of the four entries are from the run before. The 60
    // collinear samples exceed the capacity of 50 and therefore take two lines instead of one.
    EXPECT_EQ(target.calls.size(), 4u);
}

TEST_F(PathPlotTest, SessionForwardersAndTheOvercutFlag)
{
    RecordingParms parms;
    CPlotSession session(&parms);
    EXPECT_EQ(session.SelectTool(2, 7), 1);
    session.Notch(0, 0, 1, 1, 0.1, 3, 0, 0);
    EXPECT_EQ(parms.tools, std::vector<int>{2007});
    EXPECT_EQ(parms.notches, std::vector<int>{3});
    EXPECT_DOUBLE_EQ(session.GetSmoothTolerance(), 0.1);
    EXPECT_EQ(ToPlotCoordinate(3.25), 3.25);

    struct Case {
        // The first case has all three conditions and expects 1; each other case changes exactly
        // one of them and expects 0.
        int plotting, format, m19must, flag;
    } cases[] = {{1, 51, 1, 1}, {1, 50, 1, 0}, {0, 51, 1, 0}, {1, 51, 0, 0}};
    for (const Case& c : cases) {
        PathDrawState().PlottingInProgress = c.plotting;
        parms.format = c.format;
        CurrentPlotSession() = &session;
        platform::WriteProfileInt(platform::kVelmoraIni, "Plotter", "M19must", c.m19must);
        EXPECT_EQ(NotchOvercutFlag(), c.flag) << c.plotting << c.format << c.m19must;
    }
}

TEST_F(PathPlotTest, NotchCutsAtTheirPlacesForwardAndBackward)
{
    auto square = Square();
    // A cut on the top edge and one spanning the corner at (4, 4).
    const std::vector<CPlotNotchCut> cuts{{1, 1.0, 1, 1.5}, {1, 3.5, 2, 0.5}};
    square->PlotWithNotches(&cuts, 1, 0, 0, &target);
    // The cut within one edge is a single call of mode 0. The one over the corner takes two: mode
    // 1 from its start to its end, then mode 2 from the corner to the same end.
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"M 0 0", "L 0 4", "L 1 4", "C10 1 4 1.5 4 m0", "L 3.5 4",
                                        "C11 3.5 4 4 3.5 m0", "C12 4 4 4 3.5 m0", "L 4 0", "L 0 0"}));

    // Backward: the same cuts at the same places, in the reversed order.
    target.calls.clear();
    square->PlotWithNotches(&cuts, 0, 0, 0, &target);
    std::vector<std::string> cutsOnly;
    for (const std::string& c : target.calls)
        if (c[0] == 'C')
            cutsOnly.push_back(c);
    // Each cut has its ends swapped and the corner cut now comes first; its mode 2 call still
    // starts at the corner (4,4) but ends at (3.5,4).
    EXPECT_EQ(cutsOnly,
              (std::vector<std::string>{"C01 4 3.5 3.5 4 m0", "C02 4 4 3.5 4 m0", "C00 1.5 4 1 4 m0"}));

    // Without notches the span is drawn as on screen, in world coordinates.
    target.calls.clear();
    square->SetOutputMode(1);
    square->PlotWithNotches(nullptr, 1, 0, 0, &target);
    EXPECT_EQ(target.calls.front(), "M 0 0");
    EXPECT_EQ(target.calls.back(), "L 0 0");
    // Degenerate paths give nothing.
    target.calls.clear();
    const double x[] = {0, 0.001}, y[] = {0, 0};
    // The two points are only 0.001 apart, and the cuts name segments this path does not have; not
    // even the opening move may be recorded.
    CContourPath::FromWorld(x, y, 0)->PlotWithNotches(&cuts, 1, 0, 1, &target);
    EXPECT_TRUE(target.calls.empty());
}

TEST_F(PathPlotTest, CurveRunsAreSampledEvenlyWhilePlotting)
{
    // Four curve points lie on a circle of radius 5 round (5,0), with no corner among them.
    const double x[] = {0, 5, 10, 5}, y[] = {0, 5, 0, -5};
    const int curves[] = {1, 1, 1, 1};
    auto circle = CContourPath::FromWorld(x, y, 1, curves);
    circle->SetOutputMode(1);
    PathDrawState().PlottingInProgress = 1;
    PathDrawState().PlotCurveStep = 0.5;
    RecordingParms parms;
    CPlotSession session(&parms);
    // The session must be current before plotting, since the smoothing states checked below arrive
    // through it.
    CurrentPlotSession() = &session;
    circle->PlotWithNotches(nullptr, 1, 0, 0, &target);
    // Many samples, merged into fewer lines by the filter; the smoothing state runs 1 .. 0.
    EXPECT_GT(target.calls.size(), 8u);
    ASSERT_FALSE(parms.smooth.empty());
    EXPECT_EQ(parms.smooth.front(), 1);
    EXPECT_EQ(parms.smooth.back(), 0);
    for (const std::string& c : target.calls) {
        double px = 0, py = 0;
        // The offset of 2 skips the letter and the space. Just the end points of the moves and
        // lines are tested, with 0.6 allowed either side of the radius.
        if (std::sscanf(c.c_str() + 2, "%lf %lf", &px, &py) == 2) {
            EXPECT_NEAR(std::hypot(px - 5, py), 5, 0.6) << c;
        }
    }
}
