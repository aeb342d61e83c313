// The board's grids: the drawing grid's dots and the skewed snap grid's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/output/BoardGrids.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

namespace {

using platform::RecordingDC;

class BoardGridsTest : public PatronaTest {
protected:
    // 10 pixels a centimetre over a world of 100 x 100, drawn to the screen.
    void SetUp() override
    {
        PatronaTest::SetUp();
        ShowWorldSquare(view, 1000, 100, &dc);
    }
    std::vector<RecordingDC::Record> Of(RecordingDC::Op op) const
    {
        std::vector<RecordingDC::Record> out;
        for (const auto& r : dc.Records())
            if (r.op == op)
                out.push_back(r);
        return out;
    }
    RecordingDC dc{1000, 1000};
    CViewTransform view;
};

TEST_F(BoardGridsTest, DotsNeedFivePixelsOfSpacing)
{
    struct Case {
        double sx, sy;
        bool drawn;
    };
    for (const Case c : {Case{0.49, 1.0, false}, Case{1.0, 0.49, false}, Case{0.5, 0.5, true},
                         Case{-1.0, 1.0, false}, Case{0.0, 1.0, false}}) {
        dc.Clear();
        DesignRecords().DrawGridX = c.sx;
        DesignRecords().DrawGridY = c.sy;
        DrawGridDotsTo(view);
        EXPECT_EQ(!dc.Records().empty(), c.drawn) << c.sx << " " << c.sy;
    }
}

TEST_F(BoardGridsTest, DotsStandOnTheMultiplesOfTheSpacingOverTheWidenedWindow)
{
    DesignRecords().DrawGridX = 10;
    DesignRecords().DrawGridY = 25;
    CColorTable::SetColor(4, platform::RGB(9, 8, 7));
    DrawGridDotsTo(view);
    // x from -2 to 102 cm (20 pixels wider each side): -0, 10, .., 100; y -0, 25, .., 100.
    const auto dots = Of(RecordingDC::Op::FillRect);
    ASSERT_EQ(dots.size(), 11u * 5u);
    EXPECT_EQ(dots[0].rect, (platform::Rect{-1, 999, 1, 1001}));
    EXPECT_EQ(dots[1].rect, (platform::Rect{-1, 749, 1, 751}));
    EXPECT_EQ(dots.back().rect, (platform::Rect{999, -1, 1001, 1}));
    EXPECT_EQ(dots[0].color, platform::RGB(9, 8, 7));

    // On the update rectangle of a device context, through the board's transform; a dot
    // in the board's own colour would not show and is white.
    FitWorldSquare(BoardViewState().ViewTransform, 1000, 100);
    CColorTable::SetColor(4, CColorTable::GetColor(0));
    RecordingDC band;
    DrawGridDotsOnDC({95, 1, 305, 251}, band);
    ASSERT_EQ(band.Records().size(), 3u * 1u);  // x 10, 20, 30 cm; y 75 cm
    EXPECT_EQ(band.Records()[0].rect, (platform::Rect{99, 249, 101, 251}));
    EXPECT_EQ(band.Records()[0].color, platform::RGB(255, 255, 255));
}

// The world point where a drawn device line meets the axis y = 0 (x = 0 for `yAxis`).
double AxisCrossing(const CViewTransform& view, const RecordingDC::Record& line, bool yAxis)
{
    const double ax = view.DeviceToWorldX(line.pts[0].x), ay = view.DeviceToWorldY(line.pts[0].y);
    const double bx = view.DeviceToWorldX(line.pts[1].x), by = view.DeviceToWorldY(line.pts[1].y);
    if (yAxis)
        return ay - ax * (by - ay) / (bx - ax);
    return ax - ay * (bx - ax) / (by - ay);
}

TEST_F(BoardGridsTest, SkewedLinesMeetTheAxesAtTheMultiplesOfTheSpacing)
{
    CGridSettings& g = *GetGridSettings();
    g.xSpacing = 10;
    g.xAngle = 0.3;
    g.ySpacing = 20;
    g.yAngle = -0.2;
    g.flags = GridXOn | GridYOn;
    CColorTable::SetColor(5, platform::RGB(1, 2, 3));
    DrawSkewedGridTo(view);
    int xFamily = 0, yFamily = 0;
    for (const auto& line : Of(RecordingDC::Op::Line)) {
        EXPECT_EQ(line.pen, (platform::Pen{platform::PS_DOT, 1, platform::RGB(1, 2, 3)}));
        const int dx = line.pts[1].x - line.pts[0].x, dy = line.pts[1].y - line.pts[0].y;
        const bool steep = std::abs(dy) > std::abs(dx);
        (steep ? xFamily : yFamily)++;
        // A line over a corner is too short to aim from its rounded ends.
        if (std::hypot(dx, dy) > 200) {
            const double at = AxisCrossing(view, line, !steep);
            const double spacing = steep ? 10 : 20;
            EXPECT_NEAR(at / spacing, std::round(at / spacing), 0.02) << at;
        }
        for (const auto& p : line.pts) {  // within the widened window
            EXPECT_GE(p.x, -21);
            EXPECT_LE(p.x, 1021);
            EXPECT_GE(p.y, -21);
            EXPECT_LE(p.y, 1021);
        }
    }
    // Each family covers the widened window: 104 cm over its spacing, and a few more
    // that cross only a corner of it.
    EXPECT_GE(xFamily, 10);
    EXPECT_GE(yFamily, 5);
}

TEST_F(BoardGridsTest, SkewedLinesNeedMoreThanThreePixelsBetweenThem)
{
    CGridSettings& g = *GetGridSettings();
    g.flags = GridXOn;
    struct Case {
        double spacing, angle;
        bool drawn;
    };
    // 0.39 cm are 3.9 pixels; at 60 degrees 0.79 cm are 3.95 pixels apart.
    for (const Case c : {Case{0.39, 0.0, false}, Case{0.4, 0.0, true}, Case{0.79, std::acos(0.5), false},
                         Case{0.81, std::acos(0.5), true}}) {
        dc.Clear();
        g.xSpacing = c.spacing;
        g.xAngle = c.angle;
        DrawSkewedGridTo(view);
        EXPECT_EQ(!dc.Records().empty(), c.drawn) << c.spacing;
    }
    // Over an update rectangle: the same lines from its top edge to its bottom edge.
    FitWorldSquare(BoardViewState().ViewTransform, 1000, 100);
    g.xSpacing = 10;
    g.xAngle = 0.0;
    RecordingDC band;
    DrawSkewedGridOnDC({150, 100, 460, 300}, band);
    ASSERT_EQ(band.Records().size(), 3u);
    EXPECT_EQ(band.Records()[0].pts, (std::vector<platform::Point>{{200, 100}, {200, 300}}));
}

}  // namespace
