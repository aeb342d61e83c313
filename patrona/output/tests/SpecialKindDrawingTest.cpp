/*
 * Checks what the real kinds of special put on a device, by counting and measuring the operations
 * in a recording device context. Arcs, block dimensions and straight lines are drawn both straight
 * to a device and through a view transform; the texts go to a view or to the plot hook, and the
 * fixed dimensions to a device. The show bits, the label font and the board's view are shared
 * state, so a test sets the bits it depends on before it draws. A view borrows its device context
 * and is given a null one when the drawing is done.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/output/MeasureLabelFont.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/GradedArray.h"
#include "patrona/rules/ParamRules.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"

namespace {

class SpecialKindDrawing : public PatronaTest {};

int Arcs(const platform::RecordingDC& dc)
{
    int arcs = 0;
    for (const auto& r : dc.Records())
        arcs += r.op == platform::RecordingDC::Op::Arc;
    return arcs;
}

// An arc is one system arc on a device and on a view, at every size.
TEST_F(SpecialKindDrawing, AnArcIsOneSystemArcOnADeviceAndOnAView)
{
    // Two sizes with different centres and angles but one radius, so both sizes can be drawn from
    // the same special.
    const double cx[] = {1, 2}, cy[] = {1, 3}, a0[] = {0, 0.5}, a1[] = {1, 1.5};
    CspArc arc(cx, cy, 2.0, a0, a1, 2, nullptr, 10001, "", -1, "");
    ScopedBoard board;
    for (int size : {0, 1}) {
        // New device contexts for each size, so that every count belongs to one drawing.
        platform::RecordingDC dc{200, 200};
        DrawSpecialKindOutput(arc, nullptr, dc, size, 0, 0);
        EXPECT_EQ(Arcs(dc), 1) << size;
        platform::RecordingDC screen{200, 200};
        CViewTransform view;
        view.SetDC(&screen, 1);
        DrawSpecialKind(arc, nullptr, view, size, 0, 0);
        EXPECT_EQ(Arcs(screen), 1) << size;
        view.SetDC(nullptr, 1);
    }
}

// A block dimension: a line and a bar for every link of its chain, the bar upright for kind
// 1 and lying for kind 2; at the base size only and while dimensions are shown; on the
// screen in the dimension colour, on a printed view black and six times as large.
TEST_F(SpecialKindDrawing, ABlockDimensionIsItsChainWithABarOnEveryLink)
{
    ScopedBoard board;
    // Four points, of which the block dimension uses the first three.
    Celement* piece = PieceBuilder({{2.0, 2.0}, {12.0, 7.0}, {12.0, 2.0}, {4.0, 1.0}}).Add();
    const int base = Design().BaseSizeIndex;
    // One row for each drawing: what is asked for, then what is expected. The number in lines also
    // serves as the number of bars, since every link has one of each.
    struct Case {
        int kind;
        int size;
        bool shown;
        int screen;  // 1 the board, 0 a printed view, -1 a device through the board's mapping
        // An upright bar is 4 by 10 pixels and a lying one 10 by 4; six times as large they are 24
        // by 60 and 60 by 24. In rows with no lines the width and height are never compared,
        // because no rectangle is recorded.
        int lines, width, height;
    } cases[] = {
        {1, base, true, -1, 2, 4, 10},   {2, base, true, -1, 2, 10, 4}, {1, base, true, 1, 2, 4, 10},
        {1, base, true, 0, 2, 24, 60},   {2, base, true, 0, 2, 60, 24}, {1, base + 1, true, -1, 0, 0, 0},
        {1, base + 1, true, 1, 0, 0, 0}, {1, base, false, -1, 0, 0, 0}, {1, base, false, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Three points make a chain of two links, hence two lines and two bars.
        std::vector<CPdElemPoint> elements{{piece, 0, 0}, {piece, 0, 1}, {piece, 0, 2}};
        CspBlockDim made(CPdBlockRule(c.kind, elements), piece, nullptr, "", "");
        // The dimension drawn is the one that the piece received, not the local made. Every round
        // adds another to the same piece, but they do not disturb each other because just this one
        // is passed to the drawing call.
        auto* block = static_cast<CspBlockDim*>(AddSpecialsToPiece(*piece, &made, false, false, false));
        ASSERT_NE(block, nullptr);
        // The bit is set or cleared in every round, since the rounds before may have left it
        // either way.
        if (c.shown)
            Design().ShowModePiece |= DimensionShowBit;
        else
            Design().ShowModePiece &= ~DimensionShowBit;
        platform::RecordingDC dc{200, 200};
        // A negative value skips the view altogether; 0 and 1 are handed on to SetDC, where 0
        // makes the view a printed one.
        if (c.screen < 0) {
            DrawSpecialKindOutput(*block, piece, dc, c.size, 0, 0);
        } else {
            CViewTransform view;
            view.SetDC(&dc, c.screen);
            DrawSpecialKind(*block, piece, view, c.size, 0, 0);
            view.SetDC(nullptr, 1);
        }
        int lines = 0, bars = 0;
        for (const auto& r : dc.Records()) {
            lines += r.op == platform::RecordingDC::Op::Line;
            // The bars are the rectangles of the record, and the size and colour checks below
            // concern them alone.
            if (r.op != platform::RecordingDC::Op::Rectangle)
                continue;
            ++bars;
            EXPECT_EQ(r.rect.right - r.rect.left, c.width) << c.kind << " " << c.screen;
            EXPECT_EQ(r.rect.bottom - r.rect.top, c.height) << c.kind << " " << c.screen;
            if (c.screen == 0) {
                EXPECT_EQ(r.pen.color, platform::RGB(0, 0, 0));
            }
        }
        EXPECT_EQ(lines, c.lines) << c.kind << " size " << c.size << " screen " << c.screen;
        EXPECT_EQ(bars, c.lines) << c.kind << " size " << c.size << " screen " << c.screen;
    }
}

// A straight internal line is one device line from end to end, on a device and on a view
// (there without its ends' labels when the flag asks for the line alone).
TEST_F(SpecialKindDrawing, AStraightLineIsOneLineFromEndToEnd)
{
    ScopedBoard board;
    // Sets just the entry for size 0, which is the size drawn in this test.
    auto at = [](double v) {
        CGradedValueArray a;
        a[0] = v;
        return a;
    };
    CspLine line(at(1.0), at(2.0), at(6.0), at(4.0), nullptr, 10001, "", -1, "");
    const CDeviceMapping& mapping = BoardMapping();
    // The ends are worked out with the board's own mapping instead of fixed pixels, so the test
    // does not depend on the board's scale.
    const std::vector<platform::Point> ends{{mapping.WorldToDeviceX(1.0), mapping.WorldToDeviceY(2.0)},
                                            {mapping.WorldToDeviceX(6.0), mapping.WorldToDeviceY(4.0)}};
    platform::RecordingDC dc{200, 200};
    DrawSpecialKindOutput(line, nullptr, dc, 0, 0, 0);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].op, platform::RecordingDC::Op::Line);
    EXPECT_EQ(dc.Records()[0].pts, ends);
    platform::RecordingDC screen{200, 200};
    // Uses the board's view transform, so the drawing goes through the same mapping as the
    // expected ends.
    BoardViewState().ViewTransform.SetDC(&screen, 1);
    // The final 1 is the flag for the line alone; with the labels of its ends there would be more
    // than one record.
    DrawSpecialKind(line, nullptr, BoardViewState().ViewTransform, 0, 0, 1);
    // Detached before the checks, because a failed ASSERT returns at once and would leave the
    // global view holding a local device context.
    BoardViewState().ViewTransform.SetDC(nullptr, 1);
    ASSERT_EQ(screen.Records().size(), 1u);
    EXPECT_EQ(screen.Records()[0].pts, ends);
}

using TextDrawing = ThreeSizeTest;

TEST_F(TextDrawing, SmallTextsAreDrawnAtTheMinimumScreenSize)
{
    platform::RecordingDC dc(200, 200);
    CViewTransform view;
    // 10 pixels per cm
    ShowWorldSquare(view, 200, 20, &dc);
    InstallBoardHooks();
    auto text = MakeTestText("Hi", 2, 5, 0.5, 0.3);  // 3 pixels high
    // With 0x40 cleared the 3 pixels of the text are raised to the minimum of 10; with it set
    // below, the true 3 are used. A negative font height is the GDI form for the height of the
    // characters without the leading.
    Design().ShowModePiece &= ~0x40u;
    DrawSpecialKind(*text, nullptr, view, 0, 0, 1);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].text, "Hi");
    EXPECT_EQ(dc.Records()[0].font.height, -10);
    // 0.5 rad is 28.65 degrees or 286.48 tenths, and the font takes the whole number 286.
    EXPECT_EQ(dc.Records()[0].font.escapement, 286);  // 0.5 rad in tenths of a degree
    EXPECT_EQ(dc.GetBkMode(), platform::OPAQUE);
    Design().ShowModePiece |= 0x40;
    DrawSpecialKind(*text, nullptr, view, 0, 0, 1);
    EXPECT_EQ(dc.Records().back().font.height, -3);
}

TEST_F(TextDrawing, PlottedTextsStartOnTheirBaseLineAndBlankOnesAreLeftOut)
{
    std::vector<std::string> plotted;
    // The third number is not noted; the position, height and text are enough for the check.
    SpecialPlotHooks().Text = [&](double x, double y, double, double h, const std::string& t) {
        plotted.push_back(t + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(h));
    };
    platform::RecordingDC dc;
    PathDrawState().PlottingInProgress = 1;
    // The spaces at both ends are dropped while x stays at 1. The text is placed by its top, y 4,
    // and is 2 high, so the base line handed to the plotter is 4 - 2 = 2.
    DrawSpecialKindOutput(*MakeTestText("  AB ", 1, 4, 0.0, 2.0), nullptr, dc, 0, 0, 0);
    // Nothing is left of this text without its spaces, so the hook is not called and plotted keeps
    // one entry.
    DrawSpecialKindOutput(*MakeTestText("   ", 1, 4, 0.0, 2.0), nullptr, dc, 0, 0, 0);
    PathDrawState().PlottingInProgress = 0;
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_EQ(plotted, (std::vector<std::string>{"AB 1.000000 2.000000 2.000000"}));
}

class FixedDimensionDrawing : public PatronaTest {
protected:
    // Adds a dimension between two contour points of the piece, given by index, with the fixed
    // label 12.5. The cast relies on AddFixedDimension making this kind.
    static CspFixedDim* Fixed(Celement* piece, int a, int b, int kind = 3, double offset = 2.0)
    {
        return static_cast<CspFixedDim*>(AddFixedDimension(piece, kind, "12.5", piece->GetPointAt(a),
                                                           piece->GetPointAt(b), offset, false, false));
    }
};

TEST_F(FixedDimensionDrawing, AFixedDimensionDrawsItsLinesArrowsAndLabelAtTheBaseSizeOnly)
{
    ScopedBoard board;
    Celement* piece = PieceBuilder({{2.0, 2.0}, {12.0, 7.0}, {12.0, 2.0}}).Add();
    CspFixedDim* dim = Fixed(piece, 0, 1, 1, 2.0);
    platform::RecordingDC dc{200, 200};
    auto count = [&](platform::RecordingDC::Op op) {
        int n = 0;
        for (const auto& r : dc.Records())
            n += r.op == op;
        return n;
    };
    // One size off the base. The record is not cleared afterwards, so the single text counted
    // below also shows that this call wrote no label.
    DrawSpecialKindOutput(*dim, piece, dc, Design().BaseSizeIndex + 1, 0, 0);
    EXPECT_EQ(count(platform::RecordingDC::Op::Line), 0);
    DrawSpecialKindOutput(*dim, piece, dc, Design().BaseSizeIndex, 0, 0);
    // Two extension lines, the dimension line and two strokes for each of two arrowheads.
    EXPECT_EQ(count(platform::RecordingDC::Op::Line), 7);
    EXPECT_EQ(count(platform::RecordingDC::Op::TextOut), 1);
    dc.Clear();
    Design().ShowModePiece &= ~DimensionShowBit;
    DrawSpecialKindOutput(*dim, piece, dc, Design().BaseSizeIndex, 0, 0);
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(FixedDimensionDrawing, TheLabelIsMeasuredAndDrawnInTheMeasurementFont)
{
    Celement* piece = PieceBuilder({{2.0, 2.0}, {3.0, 2.0}, {3.0, 0.0}}).Add();
    // The label stands over the middle of the first side, x 2.5, moved out by the offset: 2 + 2 =
    // 4.
    CspFixedDim* dim = Fixed(piece, 0, 1, 1, 2.0);  // "12.5" at (2.5, 4)
    ScopedBoard board;                              // 10 pixels a unit
    MeasureLabelFont().font.face = "Courier";
    // The height asked for and the height expected. Without the exact flag 0.3 is raised to 1.0,
    // which is 10 pixels; with it 0.3 stays, but 0.05 still becomes 0.1, one pixel.
    const struct {
        double height;
        bool exact;
        double boxHeight;
    } cases[] = {{2.0, false, 2.0}, {0.3, false, 1.0}, {0.3, true, 0.3}, {0.05, true, 0.1}};
    for (const auto& c : cases) {
        MeasureLabelFont().height = c.height;
        // Bit 0x40 is set or cleared for every case, so no case depends on the one before.
        Design().ShowModePiece =
            c.exact ? (Design().ShowModePiece | 0x40) : (Design().ShowModePiece & ~0x40u);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The box is measured without a device context, and the same height is then expected of
        // the font really drawn with. If the two differed, the box would not fit the label on the
        // board.
        ASSERT_TRUE(dim->LabelBox(x0, y0, x1, y1));
        EXPECT_NEAR(y1 - y0, c.boxHeight, 1e-9) << c.height;
        platform::RecordingDC dc{200, 200};
        DrawSpecialKindOutput(*dim, piece, dc, Design().BaseSizeIndex, 0, 0);
        int texts = 0;
        for (const auto& r : dc.Records())
            if (r.op == platform::RecordingDC::Op::TextOut) {
                ++texts;
                EXPECT_EQ(r.font.face, "Courier");
                // The font height is in pixels and may be negative; its absolute value over 10
                // pixels a unit can be compared with the box.
                EXPECT_NEAR(std::abs(r.font.height) / 10.0, c.boxHeight, 1e-9) << c.height;
            }
        EXPECT_EQ(texts, 1);
        EXPECT_EQ(dc.GetFont().face, "Sans");  // put back afterwards
    }
}

TEST_F(FixedDimensionDrawing, AlongTheContourTheLineFollowsItsCurves)
{
    ScopedBoard board;
    Celement* piece = PieceBuilder({{2.0, 2.0}, {6.0, 5.0}, {10.0, 2.0}, {10.0, 0.0}, {2.0, 0.0}}).Add();
    piece->GetPointAt(1)->SetCurve(1);
    // The point was changed directly, so the piece is told that its paths no longer hold before
    // the dimension is made.
    piece->InvalidatePaths();
    // Kind 4 runs along the contour from point 0 to point 2, through the curve point between them.
    CspFixedDim* dim = Fixed(piece, 0, 2, 4, 1.0);
    platform::RecordingDC dc{200, 200};
    DrawSpecialKindOutput(*dim, piece, dc, Design().BaseSizeIndex, 0, 0);
    // Takes the longest polyline, so that a short one drawn for another part cannot hide the
    // sampled curve.
    size_t points = 0;
    for (const auto& r : dc.Records())
        if (r.op == platform::RecordingDC::Op::Polyline)
            points = std::max(points, r.pts.size());
    EXPECT_GT(points, 3u);  // more than the three contour points: the curve is sampled
    Cpoint_type at;
    ASSERT_TRUE(dim->LabelPosition(at));
    EXPECT_GT(at.y, 3.0);  // on the bulge of the curve moved out (y 4), not on its chord (y 1)
}

}  // namespace
