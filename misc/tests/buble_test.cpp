// The bubble window: placement against the parent's edges, its shape and
// pointer, the joined text, the delayed show, and what it paints.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "misc/Buble.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/QtApplication.h"
#include "platform/testing/TestEnv.h"

namespace {

using Lines = std::vector<std::string>;

struct Parent : platform::Window {
    Parent(int w, int h)
    {
        platform::DialogTemplate t;
        t.rect = {0, 0, w, h};
        CreateWindowFrom(t, nullptr);
    }
    void OnMouse(const platform::MouseEvent& e) override { heard.push_back(e); }
    std::vector<platform::MouseEvent> heard;
};

class BubleTest : public ::testing::Test {
protected:
    platform::testing::TestEnv m_env{"buble"};
    Parent m_parent{400, 300};
};

// Headless text is 8 pixels a character and, in the menu font, 12 high: "Hello"
// makes a body of 40 x 12 and a window of 50 x 52.
TEST_F(BubleTest, PlacesItselfInsideTheParent)
{
    struct Case {
        const char* what;
        platform::Point at;
        int code;
        platform::Rect window;  // in the parent's client area
    };
    const Case cases[] = {
        {"room above", {200, 150}, BUBLE_ABOVE, {170, 93, 220, 145}},
        {"near the top", {200, 10}, BUBLE_BELOW, {170, 15, 220, 67}},
        {"near the right", {395, 150}, BUBLE_PUSHED_LEFT, {350, 93, 400, 145}},
        {"near the left", {3, 150}, BUBLE_PUSHED_RIGHT, {0, 93, 50, 145}},
        {"top right", {395, 10}, BUBLE_BELOW_PUSHED_LEFT, {350, 15, 400, 67}},
        {"top left", {3, 10}, BUBLE_BELOW_PUSHED_RIGHT, {0, 15, 50, 67}},
        {"near the bottom", {200, 299}, BUBLE_ABOVE, {170, 242, 220, 294}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBuble b(c.at, Lines{"Hello"}, &m_parent);
        ASSERT_TRUE(b.IsCreated());
        EXPECT_EQ(b.GetParent(), &m_parent);
        EXPECT_EQ(b.GetWindowText(), "Buble Window");
        EXPECT_EQ(b.PlacementCode(), c.code);
        EXPECT_EQ(b.GetWindowRect(), c.window);
        EXPECT_EQ(b.Body(), (platform::Rect{5, 20, 45, 32}));
        // The point is kept in the bubble's own coordinates.
        EXPECT_EQ(b.PointAt(), (platform::Point{c.at.x - c.window.left, c.at.y - c.window.top}));
        // The pointer reaches from the body's edge towards the point.
        const auto& tri = b.Region().triangle;
        ASSERT_EQ(tri.size(), 3u);
        EXPECT_EQ(tri[1].x, b.PointAt().x);
        const bool below = c.code == BUBLE_BELOW || c.code >= BUBLE_BELOW_PUSHED_LEFT;
        if (below)
            EXPECT_LT(tri[1].y, b.Body().top);
        else
            EXPECT_GT(tri[1].y, b.Body().bottom);
        EXPECT_EQ(std::abs(tri[2].x - tri[0].x), 16);  // a third of the 48-pixel rounded rectangle
        EXPECT_EQ(b.PointerBase(), 16);
    }
}

TEST_F(BubleTest, PointerCornersFollowThePlacement)
{
    // Body 40 x 12 at 5,20: the rounded rectangle is 1,18 - 49,34, centre 25,26.
    struct Case {
        platform::Point at;
        platform::Point first, second;
        int tipY;
    };
    const Case cases[] = {
        {{200, 150}, {37, 33}, {21, 33}, 53},  // above
        {{200, 10}, {13, 19}, {29, 19}, -1},   // below
        {{3, 150}, {9, 33}, {25, 33}, 53},     // pushed right
        {{395, 150}, {41, 33}, {25, 33}, 53},  // pushed left
        {{395, 10}, {41, 19}, {25, 19}, -1},   // below, pushed left
        {{3, 10}, {9, 19}, {25, 19}, 0},       // below, pushed right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        CBuble b(c.at, Lines{"Hello"}, &m_parent);
        EXPECT_EQ(b.Region().rounded, (platform::Rect{1, 18, 49, 34}));
        const auto& tri = b.Region().triangle;
        ASSERT_EQ(tri.size(), 3u);
        EXPECT_EQ(tri[0], c.first);
        EXPECT_EQ(tri[2], c.second);
        EXPECT_EQ(tri[1].y, c.tipY);
        // The shape holds the body and the pointer's tip, not the far corners.
        EXPECT_TRUE(b.Region().Contains({25, 26}));
        EXPECT_TRUE(b.Region().Contains(
            {(tri[0].x + tri[1].x + tri[2].x) / 3, (tri[0].y + tri[1].y + tri[2].y) / 3}));
        EXPECT_FALSE(b.Region().Contains({1, 18}));
        EXPECT_FALSE(b.Region().Contains({0, 0}));
    }
}

TEST_F(BubleTest, WideTextKeepsAFullPointerAndAPointInsideGetsNone)
{
    const Lines wide{"A line that is long enough to be wrapped at the bubble's width"};
    CBuble b({200, 200}, wide, &m_parent);
    // Wrapped at 250 pixels between words.
    EXPECT_LE(b.Body().Width(), 250);
    EXPECT_EQ(b.Body().Height(), 3 * 12);
    EXPECT_EQ(b.PointerBase(), 25);
    ASSERT_EQ(b.Region().triangle.size(), 3u);
    EXPECT_EQ(b.Region().triangle[0].x - b.Region().triangle[2].x, 25);

    // A parent so small that the bubble covers its point: no pointer.
    Parent tiny(30, 30);
    CBuble inside({15, 5}, Lines{"Hello"}, &tiny);
    EXPECT_EQ(inside.PlacementCode(), BUBLE_BELOW_PUSHED_LEFT);
    EXPECT_TRUE(inside.Region().rounded.Contains(inside.PointAt()));
    EXPECT_TRUE(inside.Region().triangle.empty());
}

TEST_F(BubleTest, PushedFromTwoSidesHasNoPointer)
{
    Parent tiny(30, 300);
    CBuble b({15, 150}, Lines{"Hello"}, &tiny);
    EXPECT_EQ(b.PlacementCode(), BUBLE_PUSHED_RIGHT | BUBLE_PUSHED_LEFT);
    EXPECT_TRUE(b.Region().triangle.empty());
}

TEST_F(BubleTest, JoinsNonEmptyLines)
{
    struct Case {
        Lines lines;
        const char* joined;
    };
    const Case cases[] = {
        {{"a", "", "b"}, "a\nb"}, {{"a", "b", ""}, "a\nb\n"}, {{"", "a"}, "a"}, {{}, ""}, {{"one"}, "one"},
    };
    for (const Case& c : cases) {
        CBuble b({100, 100}, c.lines, &m_parent);
        std::string out = "x";
        b.GetLongString(out);
        EXPECT_EQ(out, std::string("x") + c.joined);
    }
    platform::Font f;
    CBuble::GetFontMenu(f);
    EXPECT_EQ(f.height, -12);
}

TEST_F(BubleTest, ShowsHalfASecondLaterAndGoesWhenDeleted)
{
    auto b = std::make_unique<CBuble>(platform::Point{100, 100}, Lines{"Hello"}, &m_parent);
    EXPECT_FALSE(b->IsWindowVisible());
    EXPECT_EQ(platform::headless::RunningTimers(), 1);
    b->OnTimer(7);
    EXPECT_FALSE(b->IsWindowVisible());
    platform::headless::FireTimers();
    EXPECT_TRUE(b->IsWindowVisible());
    EXPECT_EQ(platform::headless::RunningTimers(), 0);
    auto again = std::make_unique<CBuble>(platform::Point{100, 100}, Lines{"x"}, &m_parent);
    again.reset();  // before its timer: the timer goes with it
    EXPECT_EQ(platform::headless::RunningTimers(), 0);
    b.reset();
    platform::headless::FireTimers();

    // Without a parent there is nothing to show in.
    CBuble orphan({1, 1}, Lines{"x"}, nullptr);
    EXPECT_FALSE(orphan.IsCreated());
    EXPECT_FALSE(orphan.IsWindow());
    EXPECT_EQ(orphan.MyCreate(), 0);
}

// The bubble only shows: a mouse move over it reaches the parent at the parent's point, so
// the parent keeps following the mouse under it.
TEST_F(BubleTest, TheMouseOverTheBubbleIsTheParents)
{
    CBuble b({200, 150}, Lines{"Hello"}, &m_parent);
    const platform::Rect r = b.GetWindowRect();
    b.OnMouse({platform::MouseEvent::Move, {5, 6}, platform::MK_SHIFT, 0});
    ASSERT_EQ(m_parent.heard.size(), 1u);
    EXPECT_EQ(m_parent.heard[0].kind, platform::MouseEvent::Move);
    EXPECT_EQ(m_parent.heard[0].pt.x, r.left + 5);
    EXPECT_EQ(m_parent.heard[0].pt.y, r.top + 6);
    EXPECT_EQ(m_parent.heard[0].flags, unsigned(platform::MK_SHIFT));
}

TEST_F(BubleTest, PaintsTheShapeInTooltipColoursWithCentredText)
{
    CBuble b({200, 150}, Lines{"Hi", "Hello"}, &m_parent);
    platform::RecordingDC rec(50, 64);
    b.OnPaint(rec);
    ASSERT_FALSE(rec.Records().empty());
    const auto& shape = rec.Records().front();
    EXPECT_EQ(shape.op, platform::RecordingDC::Op::Polygon);
    EXPECT_EQ(shape.brush.color, platform::GetSysColor(24));
    EXPECT_EQ(shape.pen.color, platform::GetSysColor(23));
    std::vector<platform::RecordingDC::Record> texts;
    for (const auto& r : rec.Records())
        if (r.op == platform::RecordingDC::Op::TextOut)
            texts.push_back(r);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Hi");
    EXPECT_EQ(texts[0].pts[0], (platform::Point{5 + 12, 20}));  // centred in the 40-pixel body
    EXPECT_EQ(texts[1].pts[0], (platform::Point{5, 32}));
    EXPECT_EQ(rec.GetPen(), platform::Pen{}) << "the previous objects are back";
    EXPECT_EQ(rec.GetFont(), platform::Font{});

    // On a real surface: the tooltip colour inside, the frame's ink on the edge,
    // the parent's background outside the rounded corner.
    platform::testing::EnsureQtApplication();
    const platform::Rect w = b.GetWindowRect();
    platform::qt::RasterDC dc(w.Width(), w.Height(), platform::RGB(0, 128, 0));
    b.OnPaint(dc);
    const platform::Bitmap px = dc.ToBitmap();
    auto at = [&](int x, int y) {
        const uint32_t v = px.pixels[size_t(y) * size_t(px.width) + size_t(x)];
        return platform::RGB(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
    };
    EXPECT_EQ(at(3, 30), platform::GetSysColor(24));
    EXPECT_EQ(at(25, 18), platform::GetSysColor(23));
    EXPECT_EQ(at(1, 18), platform::RGB(0, 128, 0));
    EXPECT_EQ(at(b.Region().triangle[1].x, b.Region().triangle[1].y - 10), platform::GetSysColor(24))
        << "the pointer is filled too";
}

}  // namespace
