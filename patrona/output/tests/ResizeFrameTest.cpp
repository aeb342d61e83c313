/*
 * Pins down a rectangle with eight grab handles: where the handles lie, which one a point hits,
 * and how dragging one changes the rectangle. Drawing is checked first on a recording device
 * context, whose log shows the lines, pens and raster modes used, and then on real pixels, where a
 * second drawing must undo the first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "patrona/output/ResizeFrame.h"
#include "platform/gdi.h"
#include "platform/qt/RasterDC.h"

namespace {

using platform::Point;
using platform::Rect;

TEST(ResizeFrame, HandlesHitsAndMoves)
{
    CResizeFrame frame(Rect{10, 20, 30, 60});
    EXPECT_EQ(CResizeFrame::GetHandleCount(), 8);
    // Numbers run clockwise from 1 at the top left, so odd handles are corners and even ones side
    // middles: (10 + 30) / 2 = 20 and (20 + 60) / 2 = 40.
    const Point expected[] = {{10, 20}, {20, 20}, {30, 20}, {30, 40}, {30, 60}, {20, 60}, {10, 60}, {10, 40}};
    for (int h = 1; h <= 8; ++h)
        EXPECT_EQ(frame.GetHandlePoint(h), expected[h - 1]) << h;
    EXPECT_EQ(frame.GetHandlePoint(9), (Point{10, 20}));
    EXPECT_EQ(frame.GetHandleRect(4), (Rect{27, 37, 33, 43}));
    // Handle 4 sits at (30, 40) and reaches 3 each way. Its far edges still count as a hit, so
    // (33, 43) is in and x = 34 is out; 0 means no handle.
    EXPECT_EQ(frame.HitTestHandle(33, 43), 4);
    EXPECT_EQ(frame.HitTestHandle(34, 40), 0);
    EXPECT_EQ(frame.HitTestHandle(7, 17), 1);

    const struct {
        int handle;
        ResizeCursor cursor;
    } cursors[] = {{1, ResizeCursor::NorthWestSouthEast}, {2, ResizeCursor::NorthSouth},
                   {3, ResizeCursor::NorthEastSouthWest}, {4, ResizeCursor::WestEast},
                   {5, ResizeCursor::NorthWestSouthEast}, {6, ResizeCursor::NorthSouth},
                   {7, ResizeCursor::NorthEastSouthWest}, {8, ResizeCursor::WestEast},
                   {0, ResizeCursor::NorthWestSouthEast}};
    for (const auto& c : cursors)
        EXPECT_EQ(CResizeFrame::GetHandleCursor(c.handle), c.cursor) << c.handle;

    frame.MoveHandleTo(5, 50, 70);
    EXPECT_EQ(frame.GetRect(), (Rect{10, 20, 50, 70}));
    // A side handle moves its own side alone: 8 takes the x and ignores the y of 99.
    frame.MoveHandleTo(8, 0, 99);
    EXPECT_EQ(frame.GetRect(), (Rect{0, 20, 50, 70}));
    // An unknown number acts as handle 1, here as in the point and cursor lookups above.
    frame.MoveHandleTo(42, 1, 2);
    EXPECT_EQ(frame.GetRect(), (Rect{1, 2, 50, 70}));
}

std::vector<std::vector<Point>> Lines(const platform::RecordingDC& dc)
{
    std::vector<std::vector<Point>> lines;
    for (const auto& r : dc.Records())
        if (r.op == platform::RecordingDC::Op::Line)
            lines.push_back(r.pts);
    return lines;
}

TEST(ResizeFrame, ClippedOutlinesStayInTheDeviceRange)
{
    struct Case {
        const char* what;
        Rect rect;
        std::vector<std::vector<Point>> lines;
    };
    // A side lying outside 0 to 32767 is left out, and the sides that meet it are cut at the
    // limit: a bottom of 40000 gives no bottom line, and the right side ends at 32767.
    const Case cases[] = {
        {"inside",
         {10, 20, 30, 60},
         {{{10, 20}, {30, 20}}, {{30, 20}, {30, 60}}, {{30, 60}, {10, 60}}, {{10, 60}, {10, 20}}}},
        {"top above the range",
         {10, -5, 30, 60},
         {{{30, 0}, {30, 60}}, {{30, 60}, {10, 60}}, {{10, 60}, {10, 0}}}},
        {"left and bottom beyond", {-8, 20, 30, 40000}, {{{0, 20}, {30, 20}}, {{30, 20}, {30, 32767}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::RecordingDC dc;
        DrawClippedRect(dc, c.rect);
        EXPECT_EQ(Lines(dc), c.lines);
    }
}

TEST(ResizeFrame, DrawsInXorAndRestoresTheDeviceContext)
{
    platform::RecordingDC dc;
    const platform::Pen pen{platform::PS_SOLID, 2, platform::RGB(1, 2, 3)};
    dc.SelectPen(pen);
    dc.SetROP2(platform::R2_COPYPEN);
    CResizeFrame(Rect{10, 20, 30, 60}).Draw(dc);
    int handles = 0;
    for (const auto& r : dc.Records()) {
        if (r.op == platform::RecordingDC::Op::Line) {
            EXPECT_EQ(r.rop2, platform::R2_XORPEN);
            EXPECT_EQ(r.pen.style, platform::PS_DOT);
        } else if (r.op == platform::RecordingDC::Op::Rectangle) {
            EXPECT_EQ(r.rop2, platform::R2_NOT);
            EXPECT_EQ(r.rect.Width(), 5);
            ++handles;
        }
    }
    EXPECT_EQ(handles, 8);
    EXPECT_EQ(dc.GetPen(), pen);
    // SetROP2 returns the mode it replaces, so this call reads what Draw left behind.
    EXPECT_EQ(dc.SetROP2(platform::R2_COPYPEN), platform::R2_COPYPEN);
}

TEST(ResizeFrame, DrawingTwiceLeavesThePictureAsItWas)
{
    platform::qt::RasterDC dc(80, 90, platform::RGB(200, 180, 40));
    dc.FillRect({0, 0, 40, 90}, platform::RGB(10, 90, 250));  // two colours under the frame
    const platform::Bitmap before = dc.ToBitmap();
    const CResizeFrame frame(Rect{10, 20, 60, 70});
    frame.Draw(dc);
    const platform::Bitmap once = dc.ToBitmap();
    // Without this check a frame that drew nothing would pass the last one.
    EXPECT_NE(once.pixels, before.pixels);
    frame.Draw(dc);
    EXPECT_EQ(dc.ToBitmap().pixels, before.pixels);
}

}  // namespace
