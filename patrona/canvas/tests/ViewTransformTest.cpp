#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

namespace {

using platform::RecordingDC;

struct WindowCase {
    int l, t, r, b;
    double x0, y0, x1, y1;
    int oneScale;
    double ex0, ey0, ex1, ey1, xScale, yScale;
};

TEST(ViewTransformMapping, WorldWindowKeepsOneScale)
{
    const WindowCase cases[] = {
        // x widened: 800 x 400 pixels for a square window.
        {0, 0, 800, 400, 0, 0, 100, 100, 1, -50, 0, 150, 100, 4, 4},
        // y widened with the one-scale flag: 400 x 800 pixels.
        {0, 0, 400, 800, 0, 0, 100, 100, 1, 0, -50, 100, 150, 4, 4},
        // Flag clear: x narrowed to the y scale (the effective x1 follows).
        {0, 0, 400, 800, 0, 0, 100, 100, 0, 0, 0, 50, 100, 8, 8},
        // A zero-width window becomes 0.2 wide about its middle, then the aspect rule.
        {0, 0, 100, 100, 5, 0, 5, 10, 1, 0, 0, 10, 10, 10, 10},
        // The board's 20-pixel inset.
        {20, 20, 220, 120, 0, 0, 20, 10, 1, 0, 0, 20, 10, 10, 10},
    };
    for (const WindowCase& c : cases) {
        CViewTransform v;
        v.SetDeviceRect(c.l, c.t, c.r, c.b);
        v.SetWorldWindow(c.x0, c.y0, c.x1, c.y1, c.oneScale);
        double x0, y0, x1, y1;
        v.GetWorldWindow(x0, y0, x1, y1);
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b << " window " << c.x0
                                        << "," << c.y0 << "," << c.x1 << "," << c.y1);
        EXPECT_NEAR(x0, c.ex0, 1e-9);
        EXPECT_NEAR(y0, c.ey0, 1e-9);
        EXPECT_NEAR(x1, c.ex1, 1e-9);
        EXPECT_NEAR(y1, c.ey1, 1e-9);
        EXPECT_NEAR(v.GetXScale(), c.xScale, 1e-9);
        EXPECT_NEAR(v.GetYScale(), c.yScale, 1e-9);
        // World corners land on the device rectangle (y down) where the axis is not widened.
        EXPECT_EQ(v.WorldToDeviceX(x0), c.l);
        EXPECT_EQ(v.WorldToDeviceY(y0), c.b);
        EXPECT_NEAR(v.DeviceToWorldX(v.WorldToDeviceX(x1)), x1, 1.0 / v.GetXScale());
    }
    CViewTransform v;
    v.SetDeviceRect(0, 0, 100, 100);
    v.SetWorldWindow(5, 0, 5, 10, 1);
    double x0, y0, x1, y1;
    v.GetRequestedWindow(x0, y0, x1, y1);
    EXPECT_NEAR(x0, 4.9, 1e-12);
    EXPECT_NEAR(x1, 5.1, 1e-12);
}

TEST(ViewTransformMapping, RoundsHalvesAwayFromZeroAndNeverOverflows)
{
    CViewTransform v;
    // one pixel per centimetre
    FitWorldSquare(v, 100, 100);
    const struct {
        double x;
        int dx;
    } rows[] = {{-2.5, -3}, {2.5, 3}, {-2.4, -2}, {2.49, 2}, {0.0, 0}, {-0.5, -1}, {0.5, 1}};
    for (const auto& r : rows) {
        EXPECT_EQ(v.WorldToDeviceX(r.x), r.dx) << r.x;
        EXPECT_EQ(v.WorldToDeviceY(100 - r.x), r.dx) << r.x;  // y grows downwards
    }
    // Far and invalid values stay within int range, keeping their sign.
    EXPECT_GT(v.WorldToDeviceX(1e300), 1000000000);
    EXPECT_LT(v.WorldToDeviceX(-1e300), -1000000000);
    EXPECT_EQ(v.WorldToDeviceX(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_DOUBLE_EQ(v.DeviceToWorldX(37), 37.0);
    EXPECT_DOUBLE_EQ(v.DeviceToWorldY(37), 63.0);
}

struct LineCase {
    const char* name;
    double fromX, fromY, toX, toY;
    int dash;
    std::vector<std::pair<platform::Point, platform::Point>> lines;
};

TEST(ViewTransformDrawing, LinesAreClippedDashedAndSubPixelMovesDropped)
{
    const LineCase cases[] = {
        {"inside", 10, 50, 90, 50, 0, {{{10, 50}, {90, 50}}}},
        {"to 1000 px right: ends at right + 20", 50, 50, 1100, 50, 0, {{{50, 50}, {120, 50}}}},
        {"wholly left of the view", -500, 10, -100, 90, 0, {}},
        {"crossing the whole view", -1000, 50, 1000, 50, 0, {{{-20, 50}, {120, 50}}}},
        {"dash 3 over 10: draw, skip, draw, move",
         0,
         50,
         10,
         50,
         3,
         {{{0, 50}, {3, 50}}, {{6, 50}, {9, 50}}}},
        {"far beyond int range", 50, 50, 1e15, 50, 0, {{{50, 50}, {120, 50}}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDC dc(100, 100);
        CViewTransform v;
        ShowWorldSquare(v, 100, 100, &dc, 0);
        v.MoveTo(c.fromX, 100 - c.fromY);
        v.LineTo(c.toX, 100 - c.toY, c.dash);
        ASSERT_EQ(dc.Records().size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(dc.Records()[i].pts.at(0), c.lines[i].first) << i;
            EXPECT_EQ(dc.Records()[i].pts.at(1), c.lines[i].second) << i;
        }
        double px, py;
        v.GetPen(px, py);
        EXPECT_DOUBLE_EQ(px, c.toX);  // the pen ends at the end point, drawn or not
    }
}

TEST(ViewTransformDrawing, SubThirdPixelMoveKeepsThePenCoordinate)
{
    RecordingDC dc(100, 100);
    CViewTransform v;
    ShowWorldSquare(v, 100, 100, &dc, 0);
    v.MoveTo(10.0, 10.0);
    v.LineTo(10.3, 40.0);
    double px, py;
    v.GetPen(px, py);
    EXPECT_DOUBLE_EQ(px, 10.0);
    int dx, dy;
    v.GetPenDevice(dx, dy);
    EXPECT_EQ(dx, 10);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].pts[1], (platform::Point{10, 60}));
    int minX, maxX, minY, maxY;
    v.GetDeviceBounds(minX, maxX, minY, maxY);
    EXPECT_EQ(maxY, 90);
    EXPECT_EQ(minY, 0);
}

TEST(ViewTransformDrawing, SegmentTouchesRectTable)
{
    const struct {
        double x0, y0, x1, y1;
        int touches;
    } rows[] = {
        {1, 1, 2, 2, 1},      // inside
        {-5, 5, 15, 5, 1},    // straight through
        {-5, -5, -1, 20, 0},  // left of it
        {-5, 6, 6, -5, 1},    // cuts the corner
        {-5, 4, 4, -5, 0},    // misses the corner
        {10, 10, 20, 20, 1},  // end on the corner
    };
    for (const auto& r : rows)
        EXPECT_EQ(SegmentTouchesRect(r.x0, r.y0, r.x1, r.y1, 0, 0, 10, 10), r.touches)
            << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
}

}  // namespace
