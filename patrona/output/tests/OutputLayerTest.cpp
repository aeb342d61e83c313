/*
 * Checks how drawing calls in world units reach either a device context, as pixels, or a running
 * plot job, as world-unit commands. A test first sets the device rectangle and then the world
 * window, from which the layer derives its scales. It then draws and compares the recorded
 * operations and the current point kept in the shared OutputState(). World y grows upward and
 * device y downward, so expected y values are mirrored. The plotter tests add a current session
 * and the plotting flag, which send the same calls to the job instead of the device. Later tests
 * cover the text height setting, the pixel aspect, the fit to the board window and the program
 * reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/RecordingPlotParms.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace {

using platform::Point;
using platform::RecordingDC;
using platform::Rect;
using Op = platform::RecordingDC::Op;

// One device pixel per world unit on a 100 x 100 device: world (x, y) lands on (x, 100 - y).
void OneToOne()
{
    // The rectangle goes first because the window call divides it by the world extent: 100 pixels
    // over 100 units give a scale of 1 on both axes.
    SetOutputDeviceRect(0, 0, 100, 100);
    SetOutputWorldWindowExact(0, 0, 100, 100);
}

// Keeps the drawn lines in order as start and end device points. Other operations are dropped, and
// moves leave no record, so a gap shows only as a jump between two pairs.
std::vector<std::pair<Point, Point>> Lines(const RecordingDC& dc)
{
    std::vector<std::pair<Point, Point>> out;
    for (const RecordingDC::Record& r : dc.Records())
        if (r.op == Op::Line)
            out.emplace_back(r.pts[0], r.pts[1]);
    return out;
}

using Segments = std::vector<std::pair<Point, Point>>;

class OutputLayerTest : public PatronaTest {};

TEST_F(OutputLayerTest, WorldWindowKeepsOnePhysicalScale)
{
    // Device rectangle, aspect and widening flag go in; the effective window and the two scales
    // are expected back. The rule behind the rows is scaleX * aspect == scaleY. In the first row
    // the asked window gives 100/10 = 10 in x and 50/10 = 5 in y, the smaller scale wins, and x
    // then needs 100/5 = 20 units, centred on 5: -5 to 15.
    struct Case {
        int l, t, r, b;
        double aspect;
        int widenY;
        double ex0, ey0, ex1, ey1, sx, sy;
    };
    const Case cases[] = {
        // Wide device: x widened about its centre.
        {0, 0, 100, 50, 1.0, 1, -5, 0, 15, 10, 5, 5},
        // Tall device: y widened.
        {0, 0, 50, 100, 1.0, 1, 0, -5, 10, 15, 5, 5},
        // Tall device without widening y: x runs on from x0 to the y scale.
        {0, 0, 50, 100, 1.0, 0, 0, 0, 5, 10, 10, 10},
        // Pixels twice as wide as high: half the x scale gives one physical scale.
        {0, 0, 100, 100, 2.0, 1, -5, 0, 15, 10, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b << " aspect "
                                        << c.aspect << " widenY " << c.widenY);
        // The window flag, aspect and scales live in one shared state, so a row must not start
        // from what the row before left there.
        ResetOutputState();
        OutputState().aspect = c.aspect;
        SetOutputDeviceRect(c.l, c.t, c.r, c.b);
        SetOutputWorldWindow(0, 0, 10, 10, c.widenY);
        double x0, y0, x1, y1;
        GetOutputWorldWindow(x0, y0, x1, y1);
        EXPECT_DOUBLE_EQ(x0, c.ex0);
        EXPECT_DOUBLE_EQ(y0, c.ey0);
        EXPECT_DOUBLE_EQ(x1, c.ex1);
        EXPECT_DOUBLE_EQ(y1, c.ey1);
        EXPECT_DOUBLE_EQ(OutputState().scaleX, c.sx);
        EXPECT_DOUBLE_EQ(OutputState().scaleY, c.sy);
        EXPECT_EQ(IsOutputWindowSet(), 1);
        // Accepting a window also puts the current point on its lower left corner as widened, so x
        // is -5 in the first row, not the 0 asked for.
        EXPECT_EQ(OutputState().currentX, x0);
        EXPECT_EQ(OutputState().currentY, y0);
    }
    // The corners of the widened window are the device's.
    ResetOutputState();
    // The reset just above matters: with the aspect of 2 from the last row the x scale would be
    // 2.5 and world -5 would land on pixel 25 instead of 0.
    SetOutputDeviceRect(0, 0, 100, 50);
    SetOutputWorldWindow(0, 0, 10, 10, 1);
    EXPECT_EQ(OutputWorldToDeviceX(-5), 0);
    EXPECT_EQ(OutputWorldToDeviceY(0), 50);
    EXPECT_EQ(OutputWorldToDeviceX(15), 100);
    EXPECT_EQ(OutputWorldToDeviceY(10), 0);
    // The way back undoes the same mapping: 50 / 5 - 5 = 5 in x, and (50 - 25) / 5 = 5 in y,
    // measured up from the bottom edge.
    EXPECT_DOUBLE_EQ(OutputDeviceToWorldX(50), 5.0);
    EXPECT_DOUBLE_EQ(OutputDeviceToWorldY(25), 5.0);

    // The exact window keeps both axes as asked.
    SetOutputWorldWindowExact(0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(OutputState().scaleX, 10.0);
    EXPECT_DOUBLE_EQ(OutputState().scaleY, 5.0);
}

TEST_F(OutputLayerTest, NarrowWindowIsRefusedAndTheMappingStays)
{
    SetOutputDeviceRect(0, 0, 100, 100);
    // An extent of 0.0005 is too small to divide by, so the call is ignored and, with no window
    // accepted before, the layer still reports none.
    SetOutputWorldWindow(0, 0, 0.0005, 10, 1);
    EXPECT_EQ(IsOutputWindowSet(), 0);
    SetOutputWorldWindow(0, 0, 10, 10, 1);
    // A copy by value, not a reference; a reference would follow later changes and the comparisons
    // below could not fail.
    const COutputState before = OutputState();
    // The null device is enough here, as only the world point matters. Moving it off the window
    // corner lets the loop tell a refused window from an accepted one, which would reset the
    // point.
    OutputMoveTo(nullptr, 3, 4);
    // The refused extents are 0.0009 in x, -0.0005 in y and 0 in y, so reversed windows are turned
    // away as well as narrow ones. The unary plus turns each lambda into a plain function pointer,
    // giving the list a single element type.
    for (auto refuse : {+[] { SetOutputWorldWindow(2, 2, 2.0009, 50, 1); },
                        +[] { SetOutputWorldWindow(2, 2, 50, 1.9995, 1); },
                        +[] { SetOutputWorldWindowExact(2, 2, 50, 2); }}) {
        refuse();
        double x0, y0, x1, y1;
        GetOutputWorldWindow(x0, y0, x1, y1);
        EXPECT_EQ(x0, before.x0);
        EXPECT_EQ(x1, before.x1);
        EXPECT_EQ(y1, before.y1);
        EXPECT_EQ(OutputState().scaleX, before.scaleX);
        EXPECT_EQ(OutputState().currentX, 3.0);  // a refused window leaves the current point
    }
    // A device of no width keeps its window unwidened rather than dividing by zero.
    SetOutputDeviceRect(0, 0, 0, 100);
    SetOutputWorldWindow(0, 0, 10, 10, 1);
    double x0, y0, x1, y1;
    GetOutputWorldWindow(x0, y0, x1, y1);
    EXPECT_EQ(x1, 10.0);
    EXPECT_EQ(y1, 10.0);
}

TEST_F(OutputLayerTest, RoundingOfDeviceValuesAndLengths)
{
    OneToOne();
    // Positions round halves away from zero, so 2.5 and -2.5 land symmetrically on 3 and -3. The y
    // checks meet the same halves after mirroring: 100 - 97.5 = 2.5.
    EXPECT_EQ(OutputWorldToDeviceX(2.5), 3);
    EXPECT_EQ(OutputWorldToDeviceX(-2.5), -3);
    EXPECT_EQ(OutputWorldToDeviceX(2.49), 2);
    EXPECT_EQ(OutputWorldToDeviceY(97.5), 3);    // device 2.5
    EXPECT_EQ(OutputWorldToDeviceY(102.5), -3);  // device -2.5
    // Positions out of range are clamped to 1 << 30; converting 1e300 straight to an int would be
    // undefined.
    EXPECT_EQ(OutputWorldToDeviceX(1e300), 1 << 30);

    struct Case {
        double v;
        long long nearest;
    };
    // This helper sends halves upward instead: -2.5 gives -2 here, where the position mapping
    // above gives -3. The two are not interchangeable for negative values.
    for (Case c : {Case{2.5, 3}, Case{-2.5, -2}, Case{2.4, 2}, Case{-2.6, -3}, Case{0.0, 0}, Case{7.0, 7}})
        EXPECT_EQ(RoundToNearest(c.v), c.nearest) << c.v;

    struct Length {
        double v;
        int device;
    };
    // Lengths are cut towards zero, not rounded, and one whose size reaches 32767 becomes 0 rather
    // than being clamped: 32766.9 still gives 32766, while 32767 gives 0.
    for (Length c : {Length{2.7, 2}, Length{-2.7, -2}, Length{32766.9, 32766}, Length{32767, 0},
                     Length{-32767, 0}, Length{1e300, 0}})
        EXPECT_EQ(OutputLengthToDeviceX(c.v), c.device) << c.v;
    SetOutputWorldWindowExact(0, 0, 100, 50);  // two device units per world unit in y
    // The limit applies after scaling: 3.3 * 2 = 6.6 is cut to 6, and 16383.5 * 2 = 32767 is
    // already too long.
    EXPECT_EQ(OutputLengthToDeviceY(3.3), 6);
    EXPECT_EQ(OutputLengthToDeviceY(16383.5), 0);
}

TEST_F(OutputLayerTest, DashedLinesAlternateFromADrawnDash)
{
    OneToOne();
    // The ends of the line are world points, while dash, lines and end are in device pixels. The
    // 3-4-5 row is 50 pixels long, so a dash of 10 advances by (6, 8), and the first, third and
    // fifth stretches are drawn.
    struct Case {
        double x0, y0, x1, y1;
        int dash;
        Segments lines;
        Point end;
    };
    const Case cases[] = {
        // 35 pixels in dashes of 10: 0-10 drawn, 20-30 drawn, the end reached by a move.
        {0, 50, 35, 50, 10, {{{0, 50}, {10, 50}}, {{20, 50}, {30, 50}}}, {35, 50}},
        // 40 pixels: n = 4 is even, so the last stretch is drawn up to the target.
        {0, 50, 40, 50, 10, {{{0, 50}, {10, 50}}, {{20, 50}, {30, 50}}}, {40, 50}},
        {0, 50, 30, 50, 10, {{{0, 50}, {10, 50}}, {{20, 50}, {30, 50}}}, {30, 50}},
        // A 3-4-5 line: dash points cut towards zero on each axis.
        {0, 100, 30, 60, 10, {{{0, 0}, {6, 8}}, {{12, 16}, {18, 24}}, {{24, 32}, {30, 40}}}, {30, 40}},
        // No dash (0 or negative): one solid line.
        {0, 50, 35, 50, 0, {{{0, 50}, {35, 50}}}, {35, 50}},
        {0, 50, 35, 50, -4, {{{0, 50}, {35, 50}}}, {35, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.x1 << "," << c.y1 << " dash " << c.dash);
        RecordingDC dc;
        OutputMoveTo(&dc, c.x0, c.y0);
        OutputLineTo(&dc, c.x1, c.y1, c.dash);
        EXPECT_EQ(Lines(dc), c.lines);
        // The recorded lines cannot show a final move, so the device position is checked by
        // itself: in the first row the last dash stops at 30 but the pen must end at 35, or a
        // following line would start in the wrong place.
        EXPECT_EQ(dc.GetCurrentPosition(), c.end);
        EXPECT_EQ(OutputState().currentX, c.x1);
        EXPECT_EQ(OutputState().currentY, c.y1);
    }
    // Each call starts its pattern afresh from the device's own position.
    RecordingDC dc;
    OutputMoveTo(&dc, 0, 50);
    OutputLineTo(&dc, 15, 50, 10);
    // The first call ends five pixels into a gap. A pattern carried over would start the next dash
    // at 20; the fresh one draws 15 to 25.
    OutputLineTo(&dc, 30, 50, 10);
    EXPECT_EQ(Lines(dc), (Segments{{{0, 50}, {10, 50}}, {{15, 50}, {25, 50}}}));
}

TEST_F(OutputLayerTest, DeviceMovesAndLinesSetTheWorldPoint)
{
    SetOutputDeviceRect(0, 0, 100, 100);
    SetOutputWorldWindowExact(0, 0, 10, 10);
    RecordingDC dc;
    // With 10 pixels per unit, pixel (20, 30) is world x 20 / 10 = 2 and y (100 - 30) / 10 = 7.
    OutputMoveToDevice(&dc, 20, 30);
    EXPECT_DOUBLE_EQ(OutputState().currentX, 2.0);
    EXPECT_DOUBLE_EQ(OutputState().currentY, 7.0);
    OutputLineToDevice(&dc, 40, 50);
    EXPECT_EQ(Lines(dc), (Segments{{{20, 30}, {40, 50}}}));
    EXPECT_DOUBLE_EQ(OutputState().currentX, 4.0);
    EXPECT_DOUBLE_EQ(OutputState().currentY, 5.0);
}

TEST_F(OutputLayerTest, BoundsExtendOneSideAtATime)
{
    // The reset collapses the box to a single point, so (5, 20) lowers min x and raises max y
    // while the other two sides stay at 10.
    ResetOutputBounds(10, 10);
    ExtendOutputBounds(5, 20);
    EXPECT_EQ(OutputState().boundsMinX, 5);
    EXPECT_EQ(OutputState().boundsMaxX, 10);
    EXPECT_EQ(OutputState().boundsMinY, 10);
    EXPECT_EQ(OutputState().boundsMaxY, 20);
    ExtendOutputBounds(30, 0);
    EXPECT_EQ(OutputState().boundsMaxX, 30);
    EXPECT_EQ(OutputState().boundsMinY, 0);
    EXPECT_EQ(OutputState().boundsMaxY, 20);
    // A point below min x is never compared with max x in the same call.
    ResetOutputBounds(10, 10);
    // An impossible maximum makes the skipped comparison visible: 5 is above -100 yet does not
    // replace it, because it has already lowered the minimum. The box must therefore start on a
    // real point; with inverted starting limits a first point could set the minimum and leave the
    // maximum untouched.
    OutputState().boundsMaxX = -100;
    ExtendOutputBounds(5, 10);
    EXPECT_EQ(OutputState().boundsMinX, 5);
    EXPECT_EQ(OutputState().boundsMaxX, -100);
}

TEST_F(OutputLayerTest, PieceBoundsFromTheDrawnBoxAndTheBasePoints)
{
    OneToOne();
    std::unique_ptr<Celement> piece = PieceBuilder().Box(0, 0, 10, 5).Loose();
    // The drawn box is held in device pixels, x 20 to 40 and y 30 to 90. Mirrored into world units
    // its y runs from 10 to 70, and joining it with the piece's own 0 to 10 by 0 to 5 gives 0 to
    // 40 by 0 to 70.
    ResetOutputBounds(20, 30);
    ExtendOutputBounds(40, 90);
    ApplyOutputBoundsToPiece(*piece);
    double x0, y0, x1, y1;
    piece->GetWorldBounds(x0, y0, x1, y1);
    EXPECT_DOUBLE_EQ(x0, 0.0);   // the piece's left
    EXPECT_DOUBLE_EQ(y0, 0.0);   // the piece's bottom
    EXPECT_DOUBLE_EQ(x1, 40.0);  // the drawn box's right
    EXPECT_DOUBLE_EQ(y1, 70.0);  // the drawn box's top (device 30)

    // A piece with no contour built has no base points to start a box from, so it keeps the bounds
    // it had.
    Celement empty;
    empty.SetWorldBounds(1, 2, 3, 4);
    ApplyOutputBoundsToPiece(empty);
    empty.GetWorldBounds(x0, y0, x1, y1);
    EXPECT_EQ((std::vector<double>{x0, y0, x1, y1}), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(OutputLayerTest, ArcsAboutTheCurrentPoint)
{
    OneToOne();
    RecordingDC dc;
    OutputMoveTo(&dc, 50, 50);
    // The current point is the centre and the distance to the start, 10, is the radius. The box
    // reaches 61 rather than 60 because GDI leaves out the right and bottom edges of an arc's
    // rectangle. World (50, 60) becomes device (50, 40).
    OutputArc(&dc, 60, 50, 50, 60);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].op, Op::Arc);
    EXPECT_EQ(dc.Records()[0].rect, (Rect{40, 40, 61, 61}));
    EXPECT_EQ(dc.Records()[0].pts, (std::vector<Point>{{60, 50}, {50, 40}}));
    EXPECT_EQ(OutputState().currentX, 50.0);
    EXPECT_EQ(OutputState().currentY, 50.0);

    struct Case {
        double radius;
        Rect box;
        Point start, end;
    };
    // A chord of 12 from (44, 50) to (56, 50): radius 10 puts the centre 8 below it,
    // a negative radius 8 above it and swaps the ends.
    const Case cases[] = {
        {10, {40, 48, 61, 69}, {56, 50}, {44, 50}},
        {-10, {40, 32, 61, 53}, {44, 50}, {56, 50}},
        {6, {44, 44, 57, 57}, {56, 50}, {44, 50}},  // the half circle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        RecordingDC arc;
        OutputMoveTo(&arc, 44, 50);
        OutputArcTo(&arc, 56, 50, c.radius);
        ASSERT_EQ(arc.Records().size(), 1u);
        EXPECT_EQ(arc.Records()[0].rect, c.box);
        EXPECT_EQ(arc.Records()[0].pts, (std::vector<Point>{c.start, c.end}));
        // Unlike OutputArc, which leaves the current point on the centre, this call ends on the
        // target, so a contour can go on from there.
        EXPECT_EQ(arc.GetCurrentPosition(), (Point{56, 50}));
        EXPECT_EQ(OutputState().currentX, 56.0);
    }
    // Shorter than half the chord: nothing, and the current point stays.
    RecordingDC none;
    OutputMoveTo(&none, 44, 50);
    // A circle through both ends needs a radius of at least 6; with 5.9 the centre distance would
    // be the root of a negative number.
    OutputArcTo(&none, 56, 50, 5.9);
    EXPECT_TRUE(none.Records().empty());
    EXPECT_EQ(OutputState().currentX, 44.0);
}

TEST_F(OutputLayerTest, CirclesAreHollowAndEllipsesKeepWithinTheDeviceRange)
{
    OneToOne();
    RecordingDC dc;
    platform::Brush red;
    red.color = platform::RGB(255, 0, 0);
    // A filled brush is selected on purpose: the circle must be recorded with a null brush, and
    // the ellipse after it must find the red one selected again.
    dc.SelectBrush(red);
    OutputCircle(&dc, 50, 50, 10);
    OutputEllipse(&dc, 10, 20, 30, 10);
    ASSERT_EQ(dc.Records().size(), 2u);
    EXPECT_EQ(dc.Records()[0].rect, (Rect{40, 40, 60, 60}));
    EXPECT_EQ(dc.Records()[0].brush.style, platform::BS_NULL);
    EXPECT_EQ(dc.Records()[1].rect, (Rect{10, 80, 31, 91}));
    EXPECT_EQ(dc.Records()[1].brush, red);
    EXPECT_EQ(dc.GetBrush(), red);

    // |X(0)| + |X(x1) + 1| + |Y(0)| + |Y(y1) + 1| = 2 x1 here: 32766 is drawn, 32767 not.
    RecordingDC far;
    OutputEllipse(&far, 0, 0, 16383, 16383);
    EXPECT_EQ(far.Records().size(), 1u);
    // One unit more in y tips the sum: 0 + 16384 + 100 + 16282 = 32766 was drawn above, and here
    // the last term is 16283.
    OutputEllipse(&far, 0, 0, 16383, 16384);
    EXPECT_EQ(far.Records().size(), 1u);
    OutputEllipse(&far, 0, 0, 1e300, 1e300);
    EXPECT_EQ(far.Records().size(), 1u);
}

TEST_F(OutputLayerTest, TextsOnADeviceUseTheSelectedFont)
{
    OneToOne();
    RecordingDC dc;
    OutputText(&dc, 10, 20, "Hem", 1.0, 5.0);
    OutputTextAtDevice(&dc, 30, 40, "Yoke", 0.0, -1.0);
    ASSERT_EQ(dc.Records().size(), 2u);
    EXPECT_EQ(dc.Records()[0].text, "Hem");
    EXPECT_EQ(dc.Records()[0].pts[0], (Point{10, 80}));
    EXPECT_EQ(dc.Records()[1].text, "Yoke");
    EXPECT_EQ(dc.Records()[1].pts[0], (Point{30, 40}));
    // On a device, text placed by pixel also moves the world point, here to y 100 - 40 = 60. A
    // plot job leaves the point alone, as the plotter test checks.
    EXPECT_EQ(OutputState().currentX, 30.0);
    EXPECT_EQ(OutputState().currentY, 60.0);
}

// Turns the same calls into plot job commands: a current session and the plotting flag are both
// set. The scale of 10 pixels per unit makes a pixel value passed through unconverted stand out.
class OutputPlotTest : public OutputLayerTest {
protected:
    void SetUp() override
    {
        OutputLayerTest::SetUp();
        SetOutputDeviceRect(0, 0, 100, 100);
        SetOutputWorldWindowExact(0, 0, 10, 10);
        CurrentPlotSession() = &session;
        PathDrawState().PlottingInProgress = 1;
    }
    // The job is declared before the session that holds its address, so it is built first and
    // destroyed last.
    testing_output::RecordingPlotParms parms;
    CPlotSession session{&parms};
    RecordingDC dc;
};

TEST_F(OutputPlotTest, EveryCallReachesThePlotJobInWorldUnits)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "DefaultFontSize", "1.25");
    // The setting is read into the shared state by this call, so it must follow the write. Texts
    // with a negative height then use 1.25, while "Back" keeps its own 2.
    LoadPlotTextHeight();
    OutputMoveTo(&dc, 1.5, 2);
    OutputLineTo(&dc, 3, 4, 10);  // the dash length means nothing to a plotter
    OutputLineTo(&dc, 5, 6, 0, 1);
    OutputMoveToDevice(&dc, 20, 30);
    OutputLineToDevice(&dc, 40, 50);
    OutputCircle(&dc, 1, 1, 2);
    // The job receives an ellipse as a circle centred in its box, here at (2, 1) with radius 2,
    // half the width; the height of 2 is not kept.
    OutputEllipse(&dc, 0, 0, 4, 2);
    OutputMoveTo(&dc, 0, 0);
    OutputArc(&dc, 3, 0, 0, 3);
    // A chord from 0 to 2 with radius 1 has its centre at (1, 0). The job draws arcs about its
    // current point, so the pen is moved to the centre first and to the target afterwards, which
    // accounts for the two moves around pDrawArc.
    OutputArcTo(&dc, 2, 0, -1);
    OutputText(&dc, 1, 2, "Front", 0.5, -1);
    OutputText(&dc, 1, 2, "Back", 0, 2);
    OutputTextAtDevice(&dc, 50, 50, "Cuff", 0.25, -1);
    EXPECT_EQ(parms.calls, (std::vector<std::string>{
                               "pMoveTo(1.5, 2, 0)",
                               "pLineTo(3, 4)",
                               "pLineToOvercut(5, 6, 1)",
                               "pMoveTo(2, 7, 0)",
                               "pLineTo(4, 5)",
                               "pDrawCircle(1, 1, 2)",
                               "pDrawCircle(2, 1, 2)",
                               "pMoveTo(0, 0, 0)",
                               "pDrawArc(3, 0, 0, 3, 3)",
                               "pMoveTo(1, 0, 0)",
                               "pDrawArc(0, 0, 2, 0, 1)",
                               "pMoveTo(2, 0, 0)",
                               "pDrawText(1, 2, \"Front\", 0, 1.25, 0.5, 0)",
                               "pDrawText(1, 2, \"Back\", 0, 2, 0, 0)",
                               "pDrawText(5, 5, \"Cuff\", 0, 1.25, 0.25, 0)",
                           }));
    EXPECT_TRUE(dc.Records().empty());
    // Texts leave the plot's current point where the last move put it.
    EXPECT_EQ(OutputState().currentX, 2.0);
    EXPECT_EQ(OutputState().currentY, 0.0);
}

TEST_F(OutputPlotTest, FarEllipsesAreSkippedOnThePlotterToo)
{
    // At one pixel per unit this ellipse again sums to 32767, so the pixel limit holds even though
    // the job would take world units.
    SetOutputWorldWindowExact(0, 0, 100, 100);
    OutputEllipse(&dc, 0, 0, 16383, 16384);
    EXPECT_TRUE(parms.calls.empty());
    // Without a session nothing is drawn anywhere, and the point still moves.
    CurrentPlotSession() = nullptr;
    // The plotting flag is still set, so a missing session does not make the layer fall back to
    // drawing on the device.
    OutputLineTo(&dc, 7, 8);
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_EQ(OutputState().currentX, 7.0);
}

TEST_F(OutputLayerTest, PlotTextHeightFromTheSettings)
{
    struct Case {
        const char* value;  // null: no setting
        double height;
    };
    // A missing setting and an unusable one differ: no key gives 0.8, while a value below 0.1 or
    // one that is not a number gives 0.5. Leading blanks are accepted, and 0.1 itself is still
    // valid.
    for (Case c : {Case{nullptr, 0.8}, Case{"1.25", 1.25}, Case{"  2", 2.0}, Case{"0.1", 0.1},
                   Case{"0.05", 0.5}, Case{"-3", 0.5}, Case{"abc", 0.5}}) {
        if (c.value)
            platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "DefaultFontSize", c.value);
        else
            platform::DeleteProfileKey(platform::kVelmoraIni, "Plotter", "DefaultFontSize");
        // No row expects -7, so a load that left the height untouched would be noticed.
        OutputState().PlotTextHeight = -7;
        LoadPlotTextHeight();
        EXPECT_DOUBLE_EQ(OutputState().PlotTextHeight, c.height) << (c.value ? c.value : "(none)");
    }
}

TEST_F(OutputLayerTest, AspectFromTheDevice)
{
    class Device : public RecordingDC {
    public:
        std::vector<std::pair<int, int>> caps;
        int GetDeviceCaps(int cap) const override
        {
            // A capability that a row leaves out reads as 0, which is how the last rows produce
            // their zero divisors.
            for (auto [c, v] : caps)
                if (c == cap)
                    return v;
            return 0;
        }
    };
    using namespace platform;
    struct Case {
        std::vector<std::pair<int, int>> caps;
        double fromAspect, fromPixelSize;
    };
    // The second result is the width of a pixel over its height: 200/1000 over 50/500 is 0.2 / 0.1
    // = 2. In the third row the pixel height is only 1/2000 = 0.0005, which counts as too small to
    // divide by and gives 1 instead of 200.
    const Case cases[] = {
        {{{ASPECTX, 36}, {ASPECTY, 36}, {HORZSIZE, 200}, {HORZRES, 1000}, {VERTSIZE, 50}, {VERTRES, 500}},
         1.0,
         2.0},
        {{{ASPECTX, 48}, {ASPECTY, 36}, {HORZSIZE, 100}, {HORZRES, 1000}, {VERTSIZE, 100}, {VERTRES, 500}},
         48.0 / 36.0,
         0.5},
        // Degenerate divisors: one.
        {{{ASPECTX, 48}, {HORZSIZE, 100}, {HORZRES, 1000}, {VERTSIZE, 1}, {VERTRES, 2000}}, 1.0, 1.0},
        {{{ASPECTX, 48}, {HORZSIZE, 100}}, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        Device dc;
        dc.caps = c.caps;
        SetOutputAspectFromDevice(dc);
        EXPECT_DOUBLE_EQ(GetOutputAspect(), c.fromAspect);
        SetOutputAspectFromPixelSize(dc);
        EXPECT_DOUBLE_EQ(GetOutputAspect(), c.fromPixelSize);
    }
    RecordingDC square;
    SetOutputAspectFromDevice(square);
    EXPECT_DOUBLE_EQ(GetOutputAspect(), 1.0);
}

TEST_F(OutputLayerTest, FitToTheBoardWritesTheEffectiveWindowBack)
{
    platform::Window board;
    // Margins of 20 on each side leave 200 by 100 pixels. Ten units would scale to 20 in x and 10
    // in y, so 10 is used and x widens to 20 units, -5 to 15, which is what the board's own window
    // must then hold.
    board.MoveWindow(0, 0, 240, 140, false);
    BoardViewState().BoardWindow = &board;
    const double window[4] = {0, 0, 10, 10};
    std::copy(std::begin(window), std::end(window), BoardViewState().BoardWorldWindow);
    FitOutputToBoard();
    EXPECT_EQ(
        (std::vector<int>{OutputState().left, OutputState().top, OutputState().right, OutputState().bottom}),
        (std::vector<int>{20, 20, 220, 120}));
    EXPECT_EQ((std::vector<double>(std::begin(BoardViewState().BoardWorldWindow),
                                   std::end(BoardViewState().BoardWorldWindow))),
              (std::vector<double>{-5, 0, 15, 10}));
    EXPECT_EQ(OutputWorldToDeviceX(-5), 20);
    EXPECT_EQ(OutputWorldToDeviceY(0), 120);

    // A board smaller than its margins still gives an ordered rectangle.
    board.MoveWindow(0, 0, 30, 30, false);
    // Here the margins cross: the left edge would be 20 and the right 30 - 20 = 10, so the two are
    // swapped into 10 to 20.
    FitOutputToBoard();
    EXPECT_EQ(
        (std::vector<int>{OutputState().left, OutputState().top, OutputState().right, OutputState().bottom}),
        (std::vector<int>{10, 10, 20, 20}));
    // The shared state points at a local window, so the pointer must be cleared before the window
    // goes out of scope.
    BoardViewState().BoardWindow = nullptr;
}

TEST_F(OutputLayerTest, TheProgramResetRestoresTheStartState)
{
    // The values checked below are first moved off their start values, so a reset that skipped the
    // output layer would show up.
    SetOutputDeviceRect(5, 5, 50, 50);
    SetOutputWorldWindow(0, 0, 10, 10, 1);
    ResetOutputBounds(3, 4);
    OutputState().PlotTextHeight = 3.0;
    ResetPatronaState();
    EXPECT_EQ(IsOutputWindowSet(), 0);
    EXPECT_EQ(OutputState().right, 1);
    EXPECT_EQ(OutputState().x1, 1.0);
    EXPECT_EQ(OutputState().boundsMinX, 0);
    EXPECT_EQ(OutputState().PlotTextHeight, 0.8);
}

}  // namespace
