// The rulers beside the board: tick layout per unit and scale, label texts, and on
// screen (offscreen Qt) ticks at the world positions they name, following zoom and
// scroll, the pointer mark and a press handed to the drag hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/Rulers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

using platform::Bitmap;

int Every(const CRulerLevel* levels, int n, int i)
{
    return i < n && levels[i].enabled ? levels[i].every : 0;
}

class RulerTicks : public PatronaTest {};

TEST_F(RulerTicks, StepsLevelsAndDivisorFollowUnitAndScale)
{
    struct Case {
        const char* name;
        int unit;
        double lo, hi, ppm;
        int length;
        double majorStep, minorStep;
        int label;        // labels every
        int ticks[3][2];  // (every, length) of the tick levels
    };
    const Case cases[] = {
        // 10 mm would give 40 px, below the 54 px spacing: doubled.
        {"mm at 4 px/mm", 1, 0, 100, 4.0, 400, 20, 2, 10, {{10, 11}, {5, 6}, {1, 3}}},
        // 10 mm would give 120 px: halved.
        {"mm at 12 px/mm", 1, 0, 30, 12.0, 360, 5, 0.5, 10, {{10, 11}, {2, 6}, {1, 3}}},
        {"mm at 250 px/mm", 1, 10, 12, 250.0, 500, 0.2, 0.02, 10, {{10, 11}, {5, 6}, {1, 3}}},
        // 10 inches over 900 px: 1/4 inch gives 22.5 px, below 30: 1/2 inch.
        {"inch", 3, 0, 254, 900.0 / 254.0, 900, 12.7, 3.175, 4, {{4, 11}, {2, 6}, {1, 3}}},
        {"cm at 1 px/mm", 2, 0, 400, 1.0, 400, 100, 10, 10, {{10, 11}, {5, 6}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRulerTicks t;
        ComputeRulerTicks(t, c.lo, c.hi, c.ppm, c.length, c.unit, [](const std::string&) { return 20; });
        EXPECT_NEAR(t.majorStep, c.majorStep, 1e-9);
        EXPECT_NEAR(t.minorStep, c.minorStep, 1e-9);
        EXPECT_EQ(Every(t.labelLevels, 5, 0), c.label);
        EXPECT_EQ(Every(t.labelLevels, 5, 1), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Every(t.tickLevels, 4, i), c.ticks[i][0]) << i;
            EXPECT_EQ(t.tickLevels[i].length, c.ticks[i][1]) << i;
        }
        // Tick 0 lies a whole major step below the start of the range.
        EXPECT_LT(t.origin, c.lo);
        EXPECT_GE(t.origin, c.lo - 2 * t.majorStep - 1e-9);
    }
}

TEST_F(RulerTicks, WideLabelsWidenTheSpacing)
{
    CRulerTicks narrow, wide;
    ComputeRulerTicks(narrow, 0, 100, 4.0, 400, 1, [](const std::string&) { return 20; });
    ComputeRulerTicks(wide, 0, 100, 4.0, 400, 1, [](const std::string&) { return 100; });
    EXPECT_EQ(narrow.majorStep, 20);
    EXPECT_EQ(wide.majorStep, 50);  // 200 px of spacing: 50 mm rounds to 100 mm (400 px), halved
}

TEST_F(RulerTicks, LabelsShowWholeValuesAndFractionsByUnit)
{
    struct Case {
        double v;
        int decimals, unitMode;
        const char* text;
        int height;
    };
    const Case cases[] = {
        {15, 0, 0, "15", 15},     {-30, 0, 0, "-30", 15},    {2.5, 0, 0, "2.5", 15},
        {1000, 2, 0, "1000", 12}, {12.2, 2, 0, ".2", 12},    {0.5, 3, 0, ".50", 12},
        {3.5, 2, 1, "1/2", 12},   {3.0, 2, 1, "3", 15},      {2.375, 2, 1, "3/8", 12},
        {-0.25, 2, 2, ".25", 12}, {-0.00001, 0, 0, "0", 15},
    };
    for (const Case& c : cases) {
        int height = 0;
        EXPECT_EQ(FormatRulerLabel(c.v, c.decimals, c.unitMode, height), c.text) << c.v;
        EXPECT_EQ(height, c.height) << c.v;
    }
}

TEST_F(RulerTicks, TheWalkMarksLongTicksLabelsAndDecimals)
{
    CRulerTicks t;
    ComputeRulerTicks(t, 11.5, 13.5, 250.0, 500, 1, [](const std::string&) { return 20; });
    const auto marks = RulerMarks(t, 13.0);
    ASSERT_FALSE(marks.empty());
    EXPECT_LE(marks.back().position, 13.0);
    // Whole millimetres read whole; the labels between them show only their decimals.
    struct Expect {
        double value;
        int label;
        const char* text;
    };
    for (const Expect& e : {Expect{12.0, 1, "12"}, Expect{12.2, 1, ".2"}, Expect{12.02, 0, ""}}) {
        SCOPED_TRACE(e.value);
        const auto it = std::find_if(marks.begin(), marks.end(),
                                     [&](const CRulerMark& m) { return std::abs(m.value - e.value) < 1e-9; });
        ASSERT_NE(it, marks.end());
        EXPECT_EQ(it->label, e.label);
        int h = 0;
        if (e.label) {
            EXPECT_EQ(FormatRulerLabel(it->value, it->decimals, t.unitMode, h), e.text);
        }
    }

    // The tick at zero is 16 pixels long whatever its level.
    ComputeRulerTicks(t, -50, 50, 4.0, 400, 1, [](const std::string&) { return 20; });
    for (const CRulerMark& m : RulerMarks(t, 50))
        if (std::abs(m.value) < 1e-9) {
            EXPECT_EQ(m.tickLength, 16);
        }
}

uint32_t PixelAt(const Bitmap& shot, int x, int y)
{
    return shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] & 0xFFFFFF;
}

uint32_t Rgb(platform::Color c)
{
    return uint32_t(platform::GetRValue(c) << 16 | platform::GetGValue(c) << 8 | platform::GetBValue(c));
}

// A window holding the board at (20, 20) with the rulers along its top and left side.
class RulersOnScreen : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::testing::InstallQtOffscreen();
        InstallBoardHooks();
        LengthUnits().linear = 2;
        frame = std::make_unique<Frame>();
        ASSERT_TRUE(frame->CreateWindowFrom(platform::DialogTemplate{"Rulers", {40, 40, 500, 420}, {}, false},
                                            nullptr));
        board = std::make_unique<CBoard>();
        ASSERT_TRUE(board->Create({20, 20, 460, 380}, frame.get()));
        horizontal = std::make_unique<CHorzRulerView>(frame.get());
        vertical = std::make_unique<CVertRulerView>(frame.get());
        corner = std::make_unique<CRulerCornerView>(frame.get());
        ASSERT_TRUE(horizontal->Create() && vertical->Create() && corner->Create());
        horizontal->MoveWindow({20, 0, 460, 20});
        vertical->MoveWindow({0, 20, 20, 380});
        corner->MoveWindow({0, 0, 20, 20});
        RulerWindows().HorizontalRuler = horizontal.get();
        RulerWindows().VerticalRuler = vertical.get();
        RulerWindows().RulerCorner = corner.get();
        frame->ShowWindow(platform::SW_SHOW);
        View(-5, -5, 35, 27);  // 10 pixels per centimetre
    }
    void TearDown() override
    {
        horizontal.reset();
        vertical.reset();
        corner.reset();
        board.reset();
        frame.reset();
        platform::PumpMessages();
        platform::headless::Install();
        PatronaTest::TearDown();
    }
    void View(double x0, double y0, double x1, double y1)
    {
        BoardViewState().ViewTransform.SetWorldWindow(x0, y0, x1, y1, 1);
        BoardViewState().ViewTransform.GetWorldWindow(
            BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
            BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
        InvalidateRulers();
    }
    std::optional<Bitmap> Shot()
    {
        for (int i = 0; i < 5; ++i)
            platform::PumpMessages();
        return platform::qt::GrabWindow(*frame);
    }
    // Frame pixels of the horizontal ruler's column at world x and the vertical one's row at world y.
    static int ColumnOf(double x) { return 20 + BoardViewState().ViewTransform.WorldToDeviceX(x); }
    static int RowOf(double y) { return 20 + BoardViewState().ViewTransform.WorldToDeviceY(y); }
    // How many of the rows from..to of a frame column are not the background.
    static int InkInColumn(const Bitmap& shot, int x, int from, int to)
    {
        int n = 0;
        for (int y = from; y <= to; ++y)
            n += PixelAt(shot, x, y) != Rgb(RulerBackgroundColor());
        return n;
    }
    static int InkInRow(const Bitmap& shot, int y, int from, int to)
    {
        int n = 0;
        for (int x = from; x <= to; ++x)
            n += PixelAt(shot, x, y) != Rgb(RulerBackgroundColor());
        return n;
    }

    struct Frame : platform::Window {};
    std::unique_ptr<Frame> frame;
    std::unique_ptr<CBoard> board;
    std::unique_ptr<CRulerView> horizontal, vertical, corner;
};

TEST_F(RulersOnScreen, TicksStandAtTheirWorldPlacesAndFollowZoomAndScroll)
{
    // 10 pixels per centimetre: a tick every centimetre, 16 pixels long at 0.
    auto check = [&](double step) {
        const std::optional<Bitmap> shot = Shot();
        ASSERT_TRUE(shot);
        // Clear of the labels, which stand right of (above) their ticks.
        const int x0 = ColumnOf(0), x3 = ColumnOf(3 * step), xMid = (ColumnOf(2 * step) + x3) / 2;
        EXPECT_GE(InkInColumn(*shot, x0, 5, 19), 14) << "long tick at x = 0";
        // A 3-pixel tick starts on the edge the board touches, one pixel outside the ruler.
        EXPECT_EQ(InkInColumn(*shot, x3, 18, 19), 2) << "short tick three steps on";
        EXPECT_EQ(InkInColumn(*shot, x3, 5, 15), 0);
        EXPECT_EQ(InkInColumn(*shot, xMid, 17, 19), 0) << "nothing between ticks";
        const int y0 = RowOf(0), y3 = RowOf(3 * step), yMid = (RowOf(2 * step) + y3) / 2;
        EXPECT_GE(InkInRow(*shot, y0, 5, 19), 14) << "long tick at y = 0";
        EXPECT_EQ(InkInRow(*shot, y3, 18, 19), 2);
        EXPECT_EQ(InkInRow(*shot, yMid, 17, 19), 0);
    };
    check(1.0);
    // Scrolled by 7 cm: the ticks move with the world.
    View(-12, -5, 28, 27);
    EXPECT_EQ(ColumnOf(0), 20 + 20 + 120);
    check(1.0);
    // Zoomed in to 40 pixels per centimetre: ticks every 2 mm.
    View(-2, -2, 8, 6);
    check(0.2);
}

TEST_F(RulersOnScreen, PointerMarkFollowsTheMouseAndGoesOnAPress)
{
    std::optional<Bitmap> before = Shot();
    ASSERT_TRUE(before);
    const int x = 157, y = 103;  // board pixels
    const int inkBefore = InkInColumn(*before, 20 + x, 0, 19);
    board->OnMouse({platform::MouseEvent::Move, {x, y}, 0, 0});
    std::optional<Bitmap> shown = Shot();
    ASSERT_TRUE(shown);
    EXPECT_GT(InkInColumn(*shown, 20 + x, 0, 19), inkBefore + 4);
    EXPECT_GT(InkInRow(*shown, 20 + y, 0, 19), InkInRow(*before, 20 + y, 0, 19) + 4);
    EXPECT_FALSE(horizontal->IsMarkerHidden());

    // The next move erases the old mark.
    board->OnMouse({platform::MouseEvent::Move, {x + 40, y}, 0, 0});
    std::optional<Bitmap> moved = Shot();
    ASSERT_TRUE(moved);
    EXPECT_EQ(InkInColumn(*moved, 20 + x, 0, 19), inkBefore);

    // A press takes both marks away.
    board->OnMouse({platform::MouseEvent::RDown, {x + 40, y}, platform::MK_RBUTTON, 0});
    std::optional<Bitmap> pressed = Shot();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(InkInColumn(*pressed, 20 + x + 40, 0, 19), InkInColumn(*before, 20 + x + 40, 0, 19));
    EXPECT_TRUE(horizontal->IsMarkerHidden());
    EXPECT_TRUE(vertical->IsMarkerHidden());

    // A mark whose place has gone far off the ruler is not drawn.
    horizontal->TrackCursor({5, 5});
    BoardViewState().ViewTransform.SetWorldWindow(1e7, 1e7, 1e7 + 40, 1e7 + 32, 1);
    horizontal->HideCursorMark();
    EXPECT_TRUE(horizontal->IsMarkerHidden());
}

TEST_F(RulersOnScreen, APressOnARulerOrTheCornerStartsAGuideDrag)
{
    struct Case {
        CRulerView* ruler;
        platform::Point at;
        int kind;
    } cases[] = {{horizontal.get(), {30, 8}, GuideHorizontal},
                 {vertical.get(), {8, 30}, GuideVertical},
                 {corner.get(), {5, 5}, GuideOrigin}};
    for (const Case& c : cases) {
        SetToolMode(ToolModeSelect);
        c.ruler->OnMouse({platform::MouseEvent::RDown, c.at, platform::MK_RBUTTON, 0});
        EXPECT_NE(ToolModeState().ToolMode, ToolModeDragGuide);
        c.ruler->OnMouse({platform::MouseEvent::LDown, c.at, platform::MK_LBUTTON, 0});
        EXPECT_EQ(ToolModeState().ToolMode, ToolModeDragGuide);
        EXPECT_EQ(BoardGuides().dragGuide.kind, c.kind);
    }
}

}  // namespace
