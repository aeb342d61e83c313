// The DC state machine and what the recording DC keeps.
#include <gtest/gtest.h>

#include "platform/gdi.h"

using namespace platform;

namespace {

// A recorded point is the logical point minus the window origin plus the viewport origin, so (100,
// 50) becomes 100 - 100 + 10 = 10 and 50 - 50 + 20 = 20.
TEST(GdiTest, RecordsDeviceCoordinatesWithTheSettingsInForce)
{
    RecordingDC dc(200, 100, 96);
    dc.SetWindowOrg({100, 50});
    dc.SetViewportOrg({10, 20});
    Pen red{PS_DASH, 2, RGB(255, 0, 0)};
    dc.SelectPen(red);
    dc.SelectBrush(Brush{BS_NULL, 0, HS_CROSS});
    dc.SetROP2(R2_XORPEN);
    // MoveTo only sets the current position and adds no record, which is why the drawing below
    // gives five records and the line starts here.
    dc.MoveTo({100, 50});
    dc.LineTo({110, 60});
    dc.Rectangle(Rect{100, 50, 120, 70});
    dc.Arc(Rect{100, 50, 120, 70}, {120, 60}, {100, 60});
    dc.SetTextColor(RGB(0, 0, 255));
    dc.TextOut({101, 51}, "Back");
    // The fill lies left of and above the window origin: 0 - 100 + 10 = -90 and 0 - 50 + 20 = -30.
    // The record keeps these negative coordinates unclamped.
    dc.FillRect(Rect{0, 0, 1, 1}, RGB(1, 2, 3));

    const auto& r = dc.Records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].op, RecordingDC::Op::Line);
    EXPECT_EQ(r[0].pts, (std::vector<Point>{{10, 20}, {20, 30}}));
    EXPECT_EQ(r[0].pen, red);
    EXPECT_EQ(r[0].rop2, R2_XORPEN);
    EXPECT_EQ(r[0].brush.style, BS_NULL);
    EXPECT_FALSE(r[0].clipped);
    // The current position is reported in logical units, unlike the recorded end point (20, 30).
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{110, 60}));
    EXPECT_EQ(r[1].rect, (Rect{10, 20, 30, 40}));
    // The arc's start and end points go through the same origins as its box: (120, 60) becomes
    // (30, 30) and (100, 60) becomes (10, 30).
    EXPECT_EQ(r[2].pts, (std::vector<Point>{{30, 30}, {10, 30}}));
    EXPECT_EQ(r[3].text, "Back");
    EXPECT_EQ(r[3].pts[0], (Point{11, 21}));
    EXPECT_EQ(r[3].color, RGB(0, 0, 255));
    EXPECT_EQ(r[4].rect, (Rect{-90, -30, -89, -29}));
    EXPECT_EQ(r[4].color, RGB(1, 2, 3));
    dc.Clear();
    EXPECT_TRUE(dc.Records().empty());
}

// SaveDC returns the new depth of the stack, counted from 1. RestoreDC takes such a level, or a
// negative count back from the top, and drops the restored level with those above it.
TEST(GdiTest, SaveAndRestoreNest)
{
    RecordingDC dc;
    Pen blue{PS_SOLID, 1, RGB(0, 0, 255)};
    EXPECT_EQ(dc.SaveDC(), 1);  // defaults
    dc.SelectPen(blue);
    dc.SetWindowOrg({5, 5});
    const Rect clip{0, 0, 10, 10};
    dc.SelectClipRect(&clip);
    EXPECT_EQ(dc.SaveDC(), 2);  // blue, origin, clip
    dc.SelectPen(Pen{});
    dc.SelectClipRect(nullptr);
    dc.SetROP2(R2_NOT);
    EXPECT_EQ(dc.SaveDC(), 3);

    // Nothing changed since the third save, so the settings stay as they are; what matters is that
    // level 3 is used up and level 2 is on top.
    EXPECT_TRUE(dc.RestoreDC(-1));  // back to level 3's state
    EXPECT_EQ(dc.GetROP2(), R2_NOT);
    EXPECT_TRUE(dc.RestoreDC(2));  // back to level 2, dropping it
    EXPECT_EQ(dc.GetPen(), blue);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    ASSERT_NE(dc.GetClipRect(), nullptr);
    EXPECT_EQ(*dc.GetClipRect(), clip);
    EXPECT_EQ(dc.GetWindowOrg(), (Point{5, 5}));
    EXPECT_FALSE(dc.RestoreDC(2));  // no longer saved
    // Only the first save is left, so this brings the defaults back and empties the stack.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetPen(), Pen{});
    EXPECT_EQ(dc.GetClipRect(), nullptr);
    EXPECT_EQ(dc.GetWindowOrg(), (Point{0, 0}));
    // With nothing saved, absolute and relative levels alike are refused, and so is 0.
    for (int level : {-1, 0, 1, -2})
        EXPECT_FALSE(dc.RestoreDC(level)) << level;

    // A relative level counts back from the last save.
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SaveDC();
    dc.SetTextAlign(TA_CENTER);
    dc.SaveDC();
    // Three saves are held, so -2 means level 2: the background mode was already set then, the
    // alignment not yet. Levels 2 and 3 go, hence the next save is number 2 again.
    EXPECT_TRUE(dc.RestoreDC(-2));
    EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.SaveDC(), 2);
}

// Whatever a pen scope changed, and only that, is as before once it ends, however many
// times it changed it; drawing inside sees the scope's settings.
TEST(GdiTest, PenScopeGivesBackWhatItChanged)
{
    RecordingDC dc;
    const Pen before{PS_DOT, 3, RGB(1, 2, 3)};
    const Brush brushBefore{BS_NULL, 0, HS_CROSS};
    dc.SelectPen(before);
    dc.SelectBrush(brushBefore);
    dc.SetTextColor(RGB(4, 5, 6));
    {
        PenScope scope(&dc, Pen{PS_SOLID, 1, RGB(255, 0, 0)});
        scope.SetROP2(R2_XORPEN);
        // The second change must not replace the remembered value: the scope has to end at
        // R2_COPYPEN, not at the R2_XORPEN of the line before.
        scope.SetROP2(R2_NOT);
        scope.SelectPen(Pen{PS_DASH, 1, RGB(0, 255, 0)});
        scope.SetTextColor(RGB(7, 8, 9));
        dc.MoveTo({0, 0});
        dc.LineTo({5, 5});
        ASSERT_EQ(dc.Records().size(), 1u);
        EXPECT_EQ(dc.Records()[0].pen, (Pen{PS_DASH, 1, RGB(0, 255, 0)}));
        EXPECT_EQ(dc.Records()[0].rop2, R2_NOT);
        EXPECT_EQ(dc.GetTextColor(), RGB(7, 8, 9));
    }
    EXPECT_EQ(dc.GetPen(), before);
    EXPECT_EQ(dc.GetBrush(), brushBefore);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetTextColor(), RGB(4, 5, 6));
    {
        PenScope scope(&dc, Pen{}, Brush{BS_SOLID, RGB(9, 9, 9), HS_HORIZONTAL});
        // The brush given to the constructor counts as the first change, so the end of the scope
        // returns to the brush from before it.
        scope.SelectBrush(Brush{});
    }
    EXPECT_EQ(dc.GetBrush(), brushBefore);
    {
        // A scope that selects no pen leaves the pen alone, even one selected by hand.
        PenScope scope(&dc);
        scope.SetROP2(R2_NOT);
        dc.SelectPen(Pen{PS_DASH, 2, RGB(0, 0, 9)});
    }
    EXPECT_EQ(dc.GetPen(), (Pen{PS_DASH, 2, RGB(0, 0, 9)}));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    // A scope over a null DC accepts the same calls and has nothing to change or give back.
    PenScope none(nullptr, Pen{});
    none.SetROP2(R2_XORPEN);
    none.SetTextColor(0);
    none.SelectPen(Pen{});
}

TEST(GdiTest, ClipIntersectsAndIsRecordedInDeviceUnits)
{
    RecordingDC dc;
    // With no clip set, the first intersection simply becomes the clip.
    dc.IntersectClipRect(Rect{0, 0, 100, 100});
    // The overlap takes the larger left and top and the smaller right and bottom: 50, 0, 100, 60.
    dc.IntersectClipRect(Rect{50, -10, 150, 60});
    ASSERT_NE(dc.GetClipRect(), nullptr);
    EXPECT_EQ(*dc.GetClipRect(), (Rect{50, 0, 100, 60}));
    // The origin moves after the clip was set, and the record converts the clip with the origin in
    // force when drawing: 50 + 5 = 55 and 0 + 7 = 7.
    dc.SetViewportOrg({5, 7});
    dc.SetPixel({1, 1}, RGB(9, 9, 9));
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_TRUE(dc.Records()[0].clipped);
    EXPECT_EQ(dc.Records()[0].clip, (Rect{55, 7, 105, 67}));
    EXPECT_EQ(dc.Records()[0].pts[0], (Point{6, 8}));

    dc.IntersectClipRect(Rect{200, 200, 300, 300});  // disjoint: nothing left, still clipped
    ASSERT_NE(dc.GetClipRect(), nullptr);
    EXPECT_TRUE(dc.GetClipRect()->IsEmpty());
    dc.SelectClipRect(nullptr);
    EXPECT_EQ(dc.GetClipRect(), nullptr);
}

TEST(GdiTest, PolylineToRecordsTheLinesOfLineToOneByOne)
{
    const std::vector<Point> run = {{30, 10}, {30, 40}, {5, 40}, {5, 10}};
    RecordingDC one, many;
    // Both DCs start from the same settings and position, so a difference in the records can only
    // come from the call used.
    for (RecordingDC* dc : {&one, &many}) {
        dc->SetWindowOrg({2, 3});
        dc->SelectPen(Pen{PS_DOT, 0, RGB(9, 8, 7)});
        dc->SetROP2(R2_NOTXORPEN);
        dc->MoveTo({5, 10});
    }
    for (Point p : run)
        one.LineTo(p);
    many.PolylineTo(run);
    // The first line runs from the current position to the first point, so four points give four
    // lines, the first from (3, 7) to (28, 7) in device units.
    ASSERT_EQ(many.Records().size(), run.size());
    for (size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(many.Records()[i].op, RecordingDC::Op::Line) << i;
        EXPECT_EQ(many.Records()[i].pts, one.Records()[i].pts) << i;
        EXPECT_EQ(many.Records()[i].pen, one.Records()[i].pen) << i;
        EXPECT_EQ(many.Records()[i].rop2, R2_NOTXORPEN) << i;
    }
    EXPECT_EQ(many.GetCurrentPosition(), (Point{5, 10}));
    many.PolylineTo({});  // nothing to draw, the pen stays
    EXPECT_EQ(many.Records().size(), run.size());
    EXPECT_EQ(many.GetCurrentPosition(), (Point{5, 10}));
}

TEST(GdiTest, DeviceCapsAndTextMeasures)
{
    RecordingDC dc(1000, 500, 254);
    struct Cap {
        int cap, value;
    };
    // The sizes in millimetres follow from pixels and resolution: 1000 * 25.4 / 254 = 100. An
    // unknown index gives 0.
    for (Cap c : {Cap{HORZRES, 1000}, Cap{VERTRES, 500}, Cap{LOGPIXELSX, 254}, Cap{LOGPIXELSY, 254},
                  Cap{HORZSIZE, 100}, Cap{VERTSIZE, 50}, Cap{ASPECTX, 36}, Cap{ASPECTY, 36}, Cap{12345, 0}})
        EXPECT_EQ(dc.GetDeviceCaps(c.cap), c.value) << c.cap;
    Font f;
    // A negative height asks for a character height of 20, which the extent and the metrics both
    // report; three characters measure 24, or 8 each.
    f.height = -20;
    dc.SelectFont(f);
    EXPECT_EQ(dc.GetTextExtent("abc"), (Size{24, 20}));
    TextMetrics tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.height, 20);
    EXPECT_EQ(tm.ascent + tm.descent, tm.height);
}

TEST(GdiTest, BlockTransfersAreRecordedWithTheirRasterOperation)
{
    RecordingDC dc(200, 100, 96);
    std::unique_ptr<DC> memory = dc.CreateCompatibleDC(30, 12);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetDeviceCaps(HORZRES), 30);
    EXPECT_EQ(memory->GetDeviceCaps(VERTRES), 12);
    // A surface without width is refused with a null pointer.
    EXPECT_EQ(dc.CreateCompatibleDC(0, 12), nullptr);
    memory->TextOut({0, 0}, "12.5");
    EXPECT_TRUE(dc.Records().empty());  // the memory surface keeps its own drawing

    dc.SetViewportOrg({5, 5});
    // The destination is a corner and a size: (10, 20) moves by the viewport origin to (15, 25),
    // and adding 30 by 12 gives (45, 37).
    dc.BitBlt({10, 20}, {30, 12}, *memory, {0, 0}, SRCINVERT);
    dc.BitBlt({10, 20}, {30, 12}, *memory, {0, 0}, SRCCOPY);
    const auto& r = dc.Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].op, RecordingDC::Op::BitBlt);
    EXPECT_EQ(r[0].rect, (Rect{15, 25, 45, 37}));
    EXPECT_EQ(r[0].bltRop, unsigned(SRCINVERT));
    // The point kept is the source corner, which this DC's viewport origin does not shift.
    EXPECT_EQ(r[0].pts, (std::vector<Point>{{0, 0}}));
    EXPECT_EQ(r[1].bltRop, unsigned(SRCCOPY));
}

}  // namespace
