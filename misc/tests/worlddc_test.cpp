// The world drawing context: the undistorted mapping, conversions both ways, the
// plotter calls as recorded, and a known drawing rendered to pixels.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "misc/WorldDC.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/QtApplication.h"
#include "platform/testing/TestEnv.h"

using platform::RecordingDC;
using Op = platform::RecordingDC::Op;

namespace {

// A device whose pixels are not square.
class AspectDC : public RecordingDC {
public:
    AspectDC(int dpiX, int dpiY) : m_dpiX(dpiX), m_dpiY(dpiY) {}
    int GetDeviceCaps(int cap) const override
    {
        if (cap == platform::LOGPIXELSX)
            return m_dpiX;
        if (cap == platform::LOGPIXELSY)
            return m_dpiY;
        return RecordingDC::GetDeviceCaps(cap);
    }

private:
    int m_dpiX, m_dpiY;
};

std::vector<RecordingDC::Record> OfKind(const RecordingDC& dc, Op op)
{
    std::vector<RecordingDC::Record> out;
    for (const auto& r : dc.Records())
        if (r.op == op)
            out.push_back(r);
    return out;
}

// A window of a given client size, made headless.
struct TestWindow : platform::Window {
    TestWindow(int w, int h)
    {
        platform::DialogTemplate t;
        t.rect = {0, 0, w, h};
        CreateWindowFrom(t, nullptr);
    }
};

class WorldDCTest : public ::testing::Test {
protected:
    platform::testing::TestEnv m_env{"worlddc"};
};

TEST_F(WorldDCTest, WindowWithInsetsFitsTheWorldWithoutDistortion)
{
    TestWindow win(200, 100);
    cWorldDC w(&win, 0, 0, 10, 10, 3, 3, -3, -3);
    ASSERT_NE(w.getWorldDC(), nullptr);
    EXPECT_EQ(w.Viewport(), (platform::Rect{3, 3, 197, 97}));
    EXPECT_DOUBLE_EQ(w.Aspect(), 1.0);
    EXPECT_NEAR(w.WorldXMin(), -5.3191, 1e-3);
    EXPECT_NEAR(w.WorldXMax(), 15.3191, 1e-3);
    EXPECT_DOUBLE_EQ(w.WorldYMin(), 0.0);
    EXPECT_DOUBLE_EQ(w.WorldYMax(), 10.0);
    EXPECT_NEAR(w.XScale(), 9.4, 1e-9);
    EXPECT_NEAR(w.YScale(), 9.4, 1e-9);
    EXPECT_NEAR(w.GetX1(), 1 / 9.4, 1e-9);
    EXPECT_NEAR(w.GetY1(), 1 / 9.4, 1e-9);
    // The current point starts at the world's minimum corner.
    EXPECT_DOUBLE_EQ(w.CurrentPoint().x, w.WorldXMin());
    EXPECT_DOUBLE_EQ(w.CurrentPoint().y, 0.0);
    // y grows upwards: the world minimum is the viewport's bottom, and back.
    EXPECT_EQ(w.conv_y(0.0), 97);
    EXPECT_EQ(w.conv_y(10.0), 3);
    EXPECT_DOUBLE_EQ(w.wconv_y(97), 0.0);
    EXPECT_EQ(w.conv_x(5.0), 100);  // the world's centre is the viewport's
}

TEST_F(WorldDCTest, EveryViewportKeepsUnitsEqualAndTheWorldCentred)
{
    struct Case {
        int l, t, r, b;
        double x1, y1, x2, y2;
        int dpiX, dpiY;
        double aspect;
    };
    const Case cases[] = {
        {0, 0, 400, 100, 0, 0, 10, 10, 96, 96, 1.0},  // wide: x widened
        {0, 0, 100, 400, 0, 0, 10, 10, 96, 96, 1.0},  // tall: y widened
        {10, 20, 310, 220, -4, 2, 8, 3, 96, 96, 1.0},
        {0, 0, 300, 300, 0, 0, 10, 10, 96, 192, 2.0},  // pixels twice as wide as high
        {0, 0, 300, 300, 0, 0, 10, 10, 192, 96, 1.0},  // below 1 counts as 1
        {0, 0, 100, 100, 5, 5, 5, 5, 96, 96, 1.0},     // a point still gets a world
        {0, 0, 0, 0, 0, 0, 1, 1, 96, 96, 1.0},         // empty viewport: one pixel
        {50, 50, 10, 10, 0, 0, 1, 1, 96, 96, 1.0},     // inverted viewport
        {0, 0, 200, 100, 10, 10, 0, 0, 96, 96, 1.0},   // maxima first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b << " world " << c.x1
                                        << "," << c.y1 << "," << c.x2 << "," << c.y2);
        AspectDC dc(c.dpiX, c.dpiY);
        cWorldDC w(dc, c.x1, c.y1, c.x2, c.y2, c.l, c.t, c.r, c.b);
        const platform::Rect v = w.Viewport();
        EXPECT_GT(v.Width(), 0);
        EXPECT_GT(v.Height(), 0);
        EXPECT_DOUBLE_EQ(w.Aspect(), c.aspect);
        EXPECT_NEAR(w.XScale() * w.Aspect(), w.YScale(), 1e-9 * w.YScale());
        // The requested rectangle is inside the world and centred in it.
        const double xlo = std::min(c.x1, c.x2), xhi = std::max(c.x1, c.x2);
        const double ylo = std::min(c.y1, c.y2), yhi = std::max(c.y1, c.y2);
        EXPECT_LE(w.WorldXMin(), xlo + 1e-9);
        EXPECT_GE(w.WorldXMax(), xhi - 1e-9);
        EXPECT_LE(w.WorldYMin(), ylo + 1e-9);
        EXPECT_GE(w.WorldYMax(), yhi - 1e-9);
        EXPECT_NEAR(w.WorldXMin() + w.WorldXMax(), xlo + xhi, 1e-9);
        EXPECT_NEAR(w.WorldYMin() + w.WorldYMax(), ylo + yhi, 1e-9);
        // The viewport spans the world exactly, and conversions invert each other.
        EXPECT_NEAR(w.wconv_x(v.left), w.WorldXMin(), 1e-9);
        EXPECT_NEAR(w.wconv_x(v.right), w.WorldXMax(), 1e-6);
        EXPECT_NEAR(w.wconv_y(v.bottom), w.WorldYMin(), 1e-9);
        EXPECT_NEAR(w.wconv_y(v.top), w.WorldYMax(), 1e-6);
        for (int px : {v.left, (v.left + v.right) / 2, v.right})
            EXPECT_EQ(w.conv_x(w.wconv_x(px)), px);
        for (int py : {v.top, (v.top + v.bottom) / 2, v.bottom})
            EXPECT_EQ(w.conv_y(w.wconv_y(py)), py);
    }
}

TEST_F(WorldDCTest, ANarrowWorldIsWidenedBeforeTheAspectCorrection)
{
    RecordingDC dc;
    // Tall enough that y, not x, is widened afterwards.
    cWorldDC w(dc, 5, 0, 5, 10, 0, 0, 100, 10000);
    EXPECT_NEAR(w.WorldXMin(), 4.9, 1e-12);
    EXPECT_NEAR(w.WorldXMax(), 5.1, 1e-12);
    cWorldDC contour(dc, 0, 0, 1, 1, 0, 0, 100, 100);
    const std::vector<InterfacePoint> pts{{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    myContour c(pts.data(), 4, 1, nullptr, 0);
    contour.set_world(c, 0.05);
    // 5 % on every side, then y widened to the square viewport.
    EXPECT_NEAR(contour.WorldXMin(), -1.0, 1e-12);
    EXPECT_NEAR(contour.WorldXMax(), 21.0, 1e-12);
    EXPECT_NEAR(contour.WorldYMin() + contour.WorldYMax(), 10.0, 1e-12);
}

TEST_F(WorldDCTest, ArcsCirclesAndArrowsAsRecorded)
{
    RecordingDC dc(200, 200);
    cWorldDC w(dc, 0, 0, 100, 100, 0, 0, 200, 200);  // 2 pixels per unit
    dc.Clear();

    // Shorter radius than half the chord: a straight line.
    w.w_move(10, 10);
    w.w_pol_arc(50, 10, 5);
    auto lines = OfKind(dc, Op::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pts[0], (platform::Point{20, 180}));
    EXPECT_EQ(lines[0].pts[1], (platform::Point{100, 180}));
    EXPECT_DOUBLE_EQ(w.CurrentPoint().x, 50);

    // Radius = half the chord: a half circle about the midpoint, bulging left of
    // the travel (up) for r > 0: counter-clockwise from Q round to P.
    dc.Clear();
    w.w_move(10, 10);
    w.w_pol_arc(50, 10, 20);
    auto arcs = OfKind(dc, Op::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].rect, (platform::Rect{20, 140, 101, 221}));
    EXPECT_EQ(arcs[0].pts[0], (platform::Point{100, 180}));
    EXPECT_EQ(arcs[0].pts[1], (platform::Point{20, 180}));
    EXPECT_EQ(w.CurrentPoint().x, 50);
    EXPECT_EQ(w.CurrentPoint().y, 10);
    EXPECT_EQ(dc.GetCurrentPosition(), (platform::Point{100, 180}));
    // r < 0: the other way round, the centre left of the travel.
    dc.Clear();
    w.w_move(10, 10);
    w.w_pol_arc(50, 10, -30);
    arcs = OfKind(dc, Op::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].pts[0], (platform::Point{20, 180}));
    EXPECT_EQ(arcs[0].pts[1], (platform::Point{100, 180}));
    EXPECT_LT(arcs[0].rect.top + arcs[0].rect.bottom, 2 * 180) << "the centre lies above the chord";

    // An arc smaller than two pixels is its chord.
    dc.Clear();
    w.w_move(50, 50);
    w.w_arc(50.2, 50, 50, 50.2);
    EXPECT_TRUE(OfKind(dc, Op::Arc).empty());
    EXPECT_EQ(OfKind(dc, Op::Line).size(), 1u);
    EXPECT_DOUBLE_EQ(w.CurrentPoint().y, 50.2);

    // A circle: no fill, the previous brush back afterwards.
    dc.Clear();
    w.w_circle(50, 50, 10);
    auto ellipses = OfKind(dc, Op::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].rect, (platform::Rect{80, 80, 120, 120}));
    EXPECT_EQ(ellipses[0].brush.style, platform::BS_NULL);
    EXPECT_EQ(dc.GetBrush().style, platform::BS_SOLID);
    w.w_ellipse(10, 30, 30, 10);
    EXPECT_EQ(OfKind(dc, Op::Ellipse).back().rect, (platform::Rect{20, 140, 61, 181}));
    EXPECT_DOUBLE_EQ(w.CurrentPoint().x, 20);

    // An arrow needs a direction; tip = tail draws nothing and keeps the point.
    dc.Clear();
    w.w_move(7, 8);
    EXPECT_EQ(w.w_arrow({30, 30}, {30, 30}), 0);
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_DOUBLE_EQ(w.CurrentPoint().x, 7);
    EXPECT_EQ(w.w_arrow({50, 50}, {0, 50}), 1);
    lines = OfKind(dc, Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    // Barbs 12 pixels long behind the tip, opening about 14 degrees each way.
    EXPECT_EQ(lines[0].pts[1], (platform::Point{100, 100}));
    EXPECT_EQ(lines[0].pts[0], (platform::Point{88, 103}));
    EXPECT_EQ(lines[1].pts[1], (platform::Point{88, 97}));
    EXPECT_DOUBLE_EQ(w.CurrentPoint().x, 50);
}

TEST_F(WorldDCTest, CutsAreDrawnWithTheirNumbersAndArrows)
{
    const std::vector<InterfacePoint> pts{{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    struct Case {
        int closed;
        tagCutNode cut;
        const char* label;
        size_t edges;        // lines of the cut itself
        InterfacePoint end;  // where the arrow points
    };
    const Case cases[] = {
        {1, {0, 0, 0}, "(1)", 4, {10, 10}},                                    // a full loop
        {1, {1, 2, 0}, "1", 2, {10, 90}},   {0, {0, 0, 0}, "1", 3, {10, 90}},  // open: to the last point
        {0, {~2, 0, 0}, "1", 2, {10, 10}},  // backwards from point 2 to the first
        {1, {~0, 1, 0}, "1", 1, {10, 90}},  // backwards round the closing edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        myContour contour(pts.data(), 4, c.closed, &c.cut, 1);
        RecordingDC dc(200, 200);
        cWorldDC w(dc, 0, 0, 100, 100, 0, 0, 200, 200);
        const platform::Pen red{platform::PS_SOLID, 2, platform::RGB(255, 0, 0)};
        w.drawNode(contour, 0, &red);
        auto rects = OfKind(dc, Op::Rectangle);
        ASSERT_EQ(rects.size(), 1u);
        const InterfacePoint s = pts[size_t(c.cut.start >= 0 ? c.cut.start : ~c.cut.start)];
        EXPECT_EQ(rects[0].rect, (platform::Rect{w.conv_x(s.x) - 3, w.conv_y(s.y) - 3, w.conv_x(s.x) + 3,
                                                 w.conv_y(s.y) + 3}));
        auto texts = OfKind(dc, Op::TextOut);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.label);
        EXPECT_EQ(texts[0].pen, red);
        auto lines = OfKind(dc, Op::Line);
        ASSERT_EQ(lines.size(), c.edges + 2);  // the cut, then the arrow's two barbs
        EXPECT_EQ(lines[c.edges].pts[1], (platform::Point{w.conv_x(c.end.x), w.conv_y(c.end.y)}));
        EXPECT_DOUBLE_EQ(w.CurrentPoint().x, c.end.x);
        EXPECT_DOUBLE_EQ(w.CurrentPoint().y, c.end.y);
        EXPECT_EQ(dc.GetPen(), platform::Pen{}) << "the previous pen is back";
    }
}

TEST_F(WorldDCTest, LabelsStayInsideAndBadCutsDrawNothing)
{
    const std::vector<InterfacePoint> pts{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // A cut along the right edge: its label is pulled back inside the viewport.
    const tagCutNode cut{1, 1, 0};
    myContour contour(pts.data(), 4, 1, &cut, 1);
    RecordingDC dc(200, 200);
    cWorldDC w(dc, 0, 0, 100, 100, 0, 0, 200, 200);
    w.drawNode(contour, 4, nullptr);  // the index wraps round the cuts
    auto texts = OfKind(dc, Op::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "1");
    EXPECT_EQ(texts[0].pts[0].x, 200 - 8);
    EXPECT_EQ(dc.GetBkMode(), platform::OPAQUE);

    dc.Clear();
    myContour noCuts(pts.data(), 4, 1, nullptr, 0);
    w.drawNode(noCuts, 0, nullptr);
    w.drawNode(contour, -1, nullptr);
    w.drawArrorFrom(contour, 7, 0);
    w.drawArrorTo(contour, -2, 1);
    EXPECT_TRUE(dc.Records().empty());

    // Arrows skip neighbours that coincide with the point.
    const std::vector<InterfacePoint> dup{{0, 0}, {0, 0}, {50, 0}};
    myContour d(dup.data(), 3, 0, nullptr, 0);
    w.drawArrorFrom(d, 0, 0);
    EXPECT_DOUBLE_EQ(w.CurrentPoint().x, 50);
    w.drawArrorTo(d, 1, 0);
    EXPECT_DOUBLE_EQ(w.CurrentPoint().x, 0);
}

TEST_F(WorldDCTest, CopiesShareTheDeviceContextAndClipToTheWorld)
{
    TestWindow win(120, 80);
    auto a = std::make_unique<cWorldDC>(&win, 0, 0, 12, 8, 0, 0, 0, 0);
    platform::DC* dc = a->getWorldDC();
    cWorldDC b(*a);
    cWorldDC c(nullptr, 0, 0, 1, 1, 0, 0, 10, 10);
    EXPECT_EQ(c.getWorldDC(), nullptr);
    c.w_line(1, 1);  // nothing to draw on: no crash
    c = b;
    a.reset();
    EXPECT_EQ(b.getWorldDC(), dc);
    EXPECT_EQ(c.getWorldDC(), dc);
    c.clipRect(1, 1, 11, 7);
    ASSERT_NE(dc->GetClipRect(), nullptr);
    EXPECT_EQ(*dc->GetClipRect(), (platform::Rect{10, 10, 110, 70}));
    b.SetPDC(nullptr);
    EXPECT_EQ(b.getWorldDC(), nullptr);
    EXPECT_EQ(c.getWorldDC(), dc);
}

TEST_F(WorldDCTest, AKnownDrawingLandsOnTheRightPixels)
{
    platform::testing::EnsureQtApplication();
    platform::qt::RasterDC dc(300, 200);
    // World 0..100 x 0..100 on 300 x 200: 2 pixels per unit, x widened to -25..125.
    cWorldDC w(dc, 0, 0, 100, 100, 0, 0, 300, 200);
    ASSERT_NEAR(w.XScale(), 2.0, 1e-12);
    ASSERT_NEAR(w.WorldXMin(), -25.0, 1e-12);

    const platform::Color red = platform::RGB(255, 0, 0), blue = platform::RGB(0, 0, 255);
    const std::vector<InterfacePoint> square{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    myContour contour(square.data(), 4, 1, nullptr, 0);
    const platform::Pen redPen{platform::PS_SOLID, 1, red};
    w.drawContour(contour, &redPen);
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, blue});
    w.w_circle(70, 70, 20);
    w.w_move(60, 20);
    w.w_line(90, 20);

    const platform::Bitmap b = dc.ToBitmap();
    auto rgb = [&](double x, double y) {
        const int px = w.conv_x(x), py = w.conv_y(y);
        const uint32_t v = b.pixels[size_t(py) * size_t(b.width) + size_t(px)];
        return platform::RGB(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
    };
    // A curve may fall a pixel or two beside the exact spot.
    auto near = [&](double x, double y, platform::Color c) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (rgb(x + dx / w.XScale(), y + dy / w.YScale()) == c)
                    return true;
        return false;
    };
    // Where the world says the lines are, and nowhere else.
    EXPECT_EQ(rgb(25, 10), red);  // bottom edge of the square
    EXPECT_EQ(rgb(10, 25), red);  // left edge
    EXPECT_EQ(rgb(25, 40), red);  // top edge
    EXPECT_EQ(rgb(25, 25), platform::RGB(255, 255, 255));
    EXPECT_TRUE(near(70, 90, blue)) << "top of the circle";
    EXPECT_TRUE(near(50, 70, blue)) << "its left";
    EXPECT_TRUE(near(90, 70, blue)) << "its right";
    EXPECT_EQ(rgb(70, 70), platform::RGB(255, 255, 255)) << "a circle is not filled";
    EXPECT_EQ(rgb(75, 20), blue);
    EXPECT_EQ(rgb(75, 21), platform::RGB(255, 255, 255));
    EXPECT_EQ(rgb(-20, 90), platform::RGB(255, 255, 255));
}

}  // namespace
