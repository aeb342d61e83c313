// Notch symbols, pens, frames and labels on the view and through the output layer, the
// notches a repeated size leaves out, the kind symbol between two points and a notch's
// place along its contour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarksFixture.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/output/NotchDrawing.h"
#include "patrona/output/OutputLayer.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/piece/PlotOutput.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/RecordingPlotParms.h"
#include "platform/profile.h"

namespace {

using platform::RecordingDC;

// World points to device text on the 1:1 view (y flipped).
platform::Point Dev(double x, double y) { return {static_cast<int>(x), static_cast<int>(100 - y)}; }
// Gives an expected line in the text form that Lines() returns. L(15, 10, 15, 30) becomes device
// 15,90 and 15,70 and, with its ends put in order, "15,70-15,90".
std::string L(double x1, double y1, double x2, double y2) { return MarksTest::Seg(Dev(x1, y1), Dev(x2, y2)); }

// Gives the output layer the same mapping as the marks fixture's view, so that one expectation
// serves for a symbol drawn either way.
class NotchMarks : public MarksTest {
protected:
    void SetUp() override
    {
        MarksTest::SetUp();
        // Device rectangle and world window are both 100 by 100, one pixel to a unit as on the
        // view. Changing one of them alone would part the output layer's coordinates from the
        // expected ones.
        SetOutputDeviceRect(0, 0, 100, 100);
        SetOutputWorldWindowExact(0, 0, 100, 100);
    }
    // Lines, and arcs as "arc box from>to", sorted.
    static std::vector<std::string> Strokes(const RecordingDC& dc)
    {
        std::vector<std::string> out = Lines(dc);
        // Unlike a line, an arc keeps the order of its ends: swapping them would describe the rest
        // of the ellipse.
        for (const auto& r : dc.Records())
            if (r.op == RecordingDC::Op::Arc)
                out.push_back("arc " + std::to_string(r.rect.left) + "," + std::to_string(r.rect.top) + "," +
                              std::to_string(r.rect.right) + "," + std::to_string(r.rect.bottom) + " " +
                              Pt(r.pts[0]) + ">" + Pt(r.pts[1]));
        // Lines() has sorted only the lines, and the arcs were appended behind them.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A notch of 10 by 4 at (50, 50) pointing down, at the base size.
void DownNotch(Cnotch& n, int kind, int code)
{
    n.Kind = kind;
    n.ModeCode = code;
    n.Length = 10;
    n.Width = 4;
    // Only the base size's slots are filled, so callers have to draw at that size. The end lies 10
    // below the base point, in step with Length.
    const int base = Design().BaseSizeIndex;
    n.FirstSetShape.BaseX.SetAt(base, 50);
    n.FirstSetShape.BaseY.SetAt(base, 50);
    n.FirstSetShape.EndX.SetAt(base, 50);
    n.FirstSetShape.EndY.SetAt(base, 40);
}

// Draws each case through the view and then through the output layer and expects the same strokes
// from both.
TEST_F(NotchMarks, SymbolStrokesOfEachKind)
{
    using Q = std::vector<Cpoint_type>;
    // Corners as a notch makes them: mouth A, B at y = 10, inner end D, C; crossed, the
    // mouth corners turned half round about the base point.
    const Q deep{{20, 10}, {10, 10}, {10, 30}, {20, 30}};
    // Only the mouth corners change places. The sides of a box must still run straight, from (10,
    // 10) to (10, 30), and not cross over.
    const Q deepCrossed{{10, 10}, {20, 10}, {10, 30}, {20, 30}};
    // Half the opening is 15 and the depth only 9, so there is no room for legs. The radius is 17:
    // 17 up from (25, 2) reaches y 19, and 15 across and 8 up reaches a mouth corner. The arc's
    // box is thus x 8 to 42, given as 43 because its right and bottom edges lie one pixel beyond.
    const Q shallow{{40, 10}, {10, 10}, {10, 19}, {40, 19}};
    struct Case {
        const char* what;
        int kind;
        Q quad;
        std::vector<std::string> strokes;
    } cases[] = {
        {"T", NotchKindT, deep, {L(15, 10, 15, 30), L(10, 30, 20, 30)}},
        {"no kind draws as T", 14, deep, {L(15, 10, 15, 30), L(10, 30, 20, 30)}},
        {"V", NotchKindV, deep, {L(20, 10, 15, 30), L(15, 30, 10, 10)}},
        {"I", NotchKindI, deep, {L(15, 10, 15, 30)}},
        {"L", NotchKindL, deep, {L(20, 10, 10, 30), L(10, 30, 10, 10)}},
        {"box", NotchKindBox, deep, {L(20, 10, 20, 30), L(20, 30, 10, 30), L(10, 30, 10, 10)}},
        {"box crossed", NotchKindBox, deepCrossed, {L(10, 10, 10, 30), L(10, 30, 20, 30), L(20, 30, 20, 10)}},
        // Legs longer than half the opening: legs up to 5 short of the end, a half circle
        // through the end's middle (device 15, 70).
        {"U deep", NotchKindU, deep, {L(20, 10, 20, 25), L(10, 25, 10, 10), "arc 10,70,21,81 20,75>10,75"}},
        {"U crossed",
         NotchKindU,
         deepCrossed,
         {L(10, 10, 10, 25), L(20, 25, 20, 10), "arc 10,70,21,81 20,75>10,75"}},
        // Legs shorter than half the opening: the circle through A, E and B about (25, 2).
        {"U shallow", NotchKindU, shallow, {"arc 8,81,43,116 40,90>25,81", "arc 8,81,43,116 25,81>10,90"}},
        {"U without legs", NotchKindU, Q{{20, 10}, {10, 10}, {10, 10}, {20, 10}}, {}},
    };
    // The last case has its inner end on the mouth, a depth of zero, and must leave no stroke at
    // all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cnotch notch;
        // The corners are handed over separately, so the notch needs a kind but no position.
        notch.Kind = c.kind;
        const Cpoint_type quad[4] = {c.quad[0], c.quad[1], c.quad[2], c.quad[3]};
        dc.Clear();
        DrawNotchSymbolOnView(view, notch, quad);
        EXPECT_EQ(Strokes(dc), Sorted(c.strokes));
        // The output layer strokes the same.
        CDCDrawTarget target(&dc, view);
        // Without this the view's strokes would still be in the record and count a second time.
        dc.Clear();
        DrawNotchOutput(target, notch, quad, 0);
        EXPECT_EQ(Strokes(dc), Sorted(c.strokes));
    }
}

TEST_F(NotchMarks, PensOfSelectedAndColourModeNotches)
{
    Cnotch notch;
    DownNotch(notch, NotchKindT, 20040);  // element kind 4: colour-mode entry 7
    Cpoint_type quad[4];
    notch.GetSymbolCorners(Design().BaseSizeIndex, quad);
    // A dashed pen of an unusual colour, so that a pen left behind by the drawing shows up in the
    // comparison.
    const platform::Pen caller{platform::PS_DASH, 0, platform::RGB(9, 9, 9)};
    dc.SelectPen(caller);
    // Returns the pen of the first stroke and checks on every call that the caller's pen is back
    // in the DC. at(0) throws if nothing was drawn.
    auto pen = [&](int selected) {
        dc.Clear();
        DrawNotchOnView(view, notch, quad, selected);
        EXPECT_EQ(dc.GetPen(), caller);
        return dc.Records().at(0).pen;
    };
    // Outside colour mode an unselected notch takes whatever pen the caller has selected;
    // selection replaces it with a solid one.
    EXPECT_EQ(pen(0), caller);
    EXPECT_EQ(pen(1), (platform::Pen{platform::PS_SOLID, 1, CColorTable::GetColor(10)}));
    ColourMode().display = 1;
    ColourMode().colours[7] = 0xFFFFFF;
    ColourMode().styles[7] = platform::PS_DOT;
    EXPECT_EQ(pen(0), (platform::Pen{platform::PS_DOT, 1, 0xFFFFFFu}));
    // White does not show on paper.
    view.SetPrinting(1);
    // The entry is still white, yet the stroke comes out as 0, black.
    EXPECT_EQ(pen(0).color, 0u);
}

TEST_F(NotchMarks, ShownByTheTensDigitAndNeverPlottedWithNine)
{
    // The tens digit picks the bit a notch needs: 20040 has the digit 4 and shows with 0x4000, but
    // not with 0x40000, which belongs to 9. The digit 2 needs no bit besides 0x2.
    struct Case {
        int code;
        uint32_t bits;  // besides 0x2
        bool shown, plotted;
    } cases[] = {
        {20000, 0x2000, true, true}, {20000, 0x1000, false, false},  {20010, 0x1000, true, true},
        {20040, 0x4000, true, true}, {20040, 0x40000, false, false}, {20090, 0x40000, true, false},
        {20020, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Cnotch notch;
        notch.ModeCode = c.code;
        Design().ShowModeInternal = 0x2 | c.bits;
        EXPECT_EQ(NotchIsShown(notch), c.shown);
        EXPECT_EQ(NotchIsShownForOutput(notch), c.shown);
        // Plotting makes a difference only for 20090, which is shown on the board but left out of
        // the plot.
        PathDrawState().PlottingInProgress = 1;
        EXPECT_EQ(NotchIsShownForOutput(notch), c.plotted);
        PathDrawState().PlottingInProgress = 0;
        // Without 0x2 nothing shows, even when the digit's own bit is set.
        Design().ShowModeInternal = c.bits;
        EXPECT_FALSE(NotchIsShown(notch));
    }
    // The entries do not follow the order of the digits: 0 gives 3, 1 gives 2, and 4 gives 7, the
    // entry the pen test fills.
    const int indices[][2] = {{20000, 3}, {20010, 2}, {20040, 7}, {20090, 8}, {20050, 0}};
    for (const auto& [code, entry] : indices) {
        Cnotch notch;
        notch.ModeCode = code;
        EXPECT_EQ(NotchColourIndex(notch), entry) << code;
    }
}

TEST_F(NotchMarks, ACutPhaseTwoSlitNotchPlotsAsOneLine)
{
    testing_output::RecordingPlotParms parms;
    CPlotSession session{&parms};
    // The global now points at a local object, so it has to be set back to null before the test
    // returns.
    CurrentPlotSession() = &session;
    PathDrawState().PlottingInProgress = 1;
    CDCDrawTarget target(nullptr, view);
    // The middle of the mouth is (15, 10) and that of the inner end (15, 30); the single slit line
    // runs between these two.
    const Cpoint_type quad[4] = {{10, 10}, {20, 10}, {20, 30}, {10, 30}};
    auto plotted = [&](int code) {
        parms.calls.clear();
        Cnotch notch;
        notch.ModeCode = code;
        DrawNotchOutput(target, notch, quad, 0);
        return parms.calls;
    };
    EXPECT_EQ(plotted(20000), (std::vector<std::string>{"pMoveTo(15, 10, 0)", "pLineTo(15, 30)"}));
    // Another cut phase or element kind keeps the T.
    EXPECT_EQ(plotted(10000).size(), 4u);
    // Four calls are the two strokes of a T, a move and a line for each.
    EXPECT_EQ(plotted(20010).size(), 4u);
    PathDrawState().PlottingInProgress = 0;
    CurrentPlotSession() = nullptr;
}

TEST_F(NotchMarks, LabelsQuoteTheNameAndAddTheNumberDigit)
{
    Celement* piece = PieceBuilder().Box(10, 10, 40, 30).Current().Add();
    // 0x400000 admits the quoted name and 0x100 the units digit of the code. Both together give
    // 'A',3 for 20003; an empty name or a digit of 0 drops out along with the comma.
    struct Case {
        const char* name;
        int code;
        uint32_t bits;
        const char* text;  // null: no label
    } cases[] = {
        {"A", 20003, 0x400000 | 0x100, "'A',3"}, {"", 20003, 0x400000 | 0x100, "3"},
        {"A", 20000, 0x400000 | 0x100, "'A'"},   {"A", 20003, 0x100, "3"},
        {"A", 20003, 0x400000, "'A'"},           {"", 20000, 0x400000 | 0x100, nullptr},
    };
    uint32_t colour = 0;
    int style = 0;
    // The expected colour is asked of the piece, so the test does not depend on a particular
    // colour table.
    GetPieceDrawColor(Design().BaseSizeIndex, colour, style, piece);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        Cnotch notch;
        DownNotch(notch, NotchKindT, c.code);
        notch.Name = c.name;
        Design().ShowModeInternal = c.bits;
        dc.Clear();
        // Starts the bounds at a known point, so that their growth by the label can be measured
        // below.
        view.ResetDeviceBounds(55, 65);
        DrawNotchLabelOnView(view, notch, Design().BaseSizeIndex, *piece);
        if (!c.text) {
            EXPECT_TRUE(dc.Records().empty());
            continue;
        }
        // Stops here unless there is exactly one record, since the next line indexes it.
        ASSERT_EQ(dc.Records().size(), 1u);
        const auto& r = dc.Records()[0];
        EXPECT_EQ(r.text, c.text);
        // The symbol's device corners span 48..52 by 50..60; the frame is 3 pixels wider.
        EXPECT_EQ(r.pts[0], (platform::Point{55, 64}));
        EXPECT_EQ(r.color, colour);
        int minX, maxX, minY, maxY;
        view.GetDeviceBounds(minX, maxX, minY, maxY);
        // A character counts 8 pixels: the five of 'A',3 take the right bound from 55 to 95.
        EXPECT_EQ(maxX, 55 + 8 * static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(maxY, 63 + dc.GetTextExtent(c.text).cy + 1);
        // The same label through the output layer.
        dc.Clear();
        DrawNotchLabelOutput(dc, notch, Design().BaseSizeIndex, *piece);
        ASSERT_EQ(Texts(dc), std::vector<std::string>{c.text});
        EXPECT_EQ(dc.Records()[0].pts[0], (platform::Point{55, 64}));
    }
    // Not off the screen, not at another size, not while marks are hidden.
    Cnotch notch;
    DownNotch(notch, NotchKindT, 20003);
    // The digit's bit is on, so the label would appear but for the one condition that each of the
    // three draws below breaks.
    Design().ShowModeInternal = 0x100;
    Design().SizeCount = 2;
    dc.Clear();
    DrawNotchLabelOnView(view, notch, 1, *piece);
    Design().ShowModePiece |= 0x20;
    DrawNotchLabelOnView(view, notch, 0, *piece);
    // Marks are made visible again, which leaves the off-screen view as the only reason for the
    // last draw to stay empty.
    Design().ShowModePiece &= ~0x20u;
    DrawNotchLabelOnView(paper, notch, 0, *piece);
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(NotchMarks, SelectedNotchGetsItsFocusFrame)
{
    Celement* piece = PieceBuilder().Box(10, 10, 40, 30).Current().Add();
    Cnotch* notch = CreateNotch(piece->GetPointAt(0), NotchKindT, 20000, 50, 50, 1);
    DownNotch(*notch, NotchKindT, 20000);
    Design().ShowModeInternal = 0x2 | 0x2000;
    // Redraws the notch and keeps only dotted exclusive-or rectangles, so that the symbol and
    // other frames do not count.
    auto frames = [&] {
        dc.Clear();
        DrawNotchOnViewWithLabel(*piece->GetPointAt(0), *notch, *piece, Design().BaseSizeIndex, view);
        std::vector<platform::Rect> out;
        for (const auto& r : dc.Records())
            if (r.op == RecordingDC::Op::Rectangle && r.pen.style == platform::PS_DOT &&
                r.rop2 == platform::R2_XORPEN)
                out.push_back(r.rect);
        return out;
    };
    EXPECT_TRUE(frames().empty());
    notch->Selected = 1;
    // The symbol covers 48 to 52 by 50 to 60 on the device, and the frame stands 5 pixels outside
    // it on each side.
    EXPECT_EQ(frames(), (std::vector<platform::Rect>{{43, 45, 57, 65}}));
    piece->SetSeamPiece(1);
    EXPECT_TRUE(frames().empty());
    // Taken back so that the picture drawing flag alone has to suppress the frame.
    piece->SetSeamPiece(0);
    PieceDrawingState().PictureDrawingActive = 1;
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(Lines(dc).size(), 2u);  // the symbol still draws
}

TEST_F(NotchMarks, ARepeatedSizeDrawsOnlyTheNotchesThatMove)
{
    Design().SizeCount = 2;
    Design().BaseSizeIndex = 1;
    Design().ShowModeInternal = 0x2 | 0x2000;
    Celement* piece = PieceBuilder().Box(10, 10, 40, 30).SyncSizes().Current().Add();
    const double tolerance = Design().Tolerance;
    // Distances at size 0 and size 1. Only the second pair differs by more than the tolerance, 1.5
    // times against 0 and 0.9 times, so only that notch counts as moved.
    const double offsets[][2] = {{1.0, 1.0}, {2.0, 2.0 + tolerance * 1.5}, {3.0, 3.0 + tolerance * 0.9}};
    std::vector<Cnotch*> notches;
    for (const auto& [o0, o1] : offsets) {
        Cnotch* n = CreateNotch(piece->GetPointAt(0), NotchKindI, 20000, 10, 10 + o0, 2);
        n->Length = 5;
        for (int s = 0; s < 2; ++s) {
            n->FirstSetShape.PointDistance.SetAt(s, s ? o1 : o0);
            // The coordinates are the same for both sizes, which leaves the distance along the
            // contour as the only difference to be found.
            n->FirstSetShape.BaseX.SetAt(s, 10);
            n->FirstSetShape.BaseY.SetAt(s, 10 + o0);
            n->FirstSetShape.EndX.SetAt(s, 15);
            n->FirstSetShape.EndY.SetAt(s, 10 + o0);
        }
    }
    // Names size 1 as the one to compare with while size 0 is drawn. The notch left over sits at y
    // 10 + 2 = 12.
    NextDrawnSize() = 1;
    DrawPieceNotchesOnView(*piece, 0, view, 0);
    EXPECT_EQ(Lines(dc), (std::vector<std::string>{L(10, 12, 15, 12)}));
    dc.Clear();
    // With 1 as the last argument the unmoved notches are drawn as well.
    DrawPieceNotchesOnView(*piece, 0, view, 1);
    EXPECT_EQ(Lines(dc).size(), 3u);
}

TEST_F(NotchMarks, KindSymbolBetweenTwoPoints)
{
    NotchKindDefaults(NotchKindV) = {2.0, 5.0, 0.0};
    NotchKindDefaults(NotchKindT) = {1.0, 4.0, 0.0};
    // Taken before the first symbol, so that the check at the end covers all three draws.
    const int ids = GetObjectIdCounter();
    // A V of length 5 from (50, 50) towards (50, 0): its tip at (50, 45), its mouth 2 wide.
    DrawKindSymbolOnView(view, {50, 50}, {50, 0}, NotchKindV);
    // The second point gives only the direction: it lies 50 away, but the V ends after its default
    // length of 5.
    EXPECT_EQ(Lines(dc), Sorted({L(49, 50, 50, 45), L(50, 45, 51, 50)}));
    // I takes T's length; a zero distance draws along nothing but does not fail.
    dc.Clear();
    DrawKindSymbolOnView(view, {50, 50}, {60, 50}, NotchKindI);
    EXPECT_EQ(Lines(dc), (std::vector<std::string>{L(50, 50, 54, 50)}));
    dc.Clear();
    DrawKindSymbolOnView(view, {50, 50}, {50, 50}, NotchKindT);
    EXPECT_EQ(GetObjectIdCounter(), ids);  // a drawing aid takes no object id
}

TEST_F(NotchMarks, PlaceAlongTheContourFromTheOffset)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "NotchAngleDirection", "NO");
    // Clockwise from (10, 10): up to (10, 30), across to (40, 30), down to (40, 10).
    Celement* piece = PieceBuilder().Box(10, 10, 40, 30).Current().Add();
    CContourPoint& p0 = *piece->GetPointAt(0);
    const double tolerance = Design().Tolerance;
    // The end lies 2 from the base, towards the inside of the box. An offset of 25 uses up the 20
    // of the left side and goes 5 along the top, to (15, 30); -2 goes back from the first point
    // onto the bottom side, to (12, 10).
    struct Case {
        double offset;
        Cpoint_type base, end;
    } cases[] = {
        {5.0, {10, 15}, {12, 15}},
        // Exactly minus the tolerance stays on the point's own segment.
        {-tolerance, {10, 10}, {12, 10}},
        {-2.0, {12, 10}, {12, 12}},
        {25.0, {15, 30}, {15, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Cnotch notch;
        notch.Length = 2;
        notch.FirstSetShape.PointDistance.SetAt(0, c.offset);
        PlaceNotchAlongContour(p0, notch, *piece, 0);
        const CNotchShape& s = notch.FirstSetShape;
        EXPECT_NEAR(s.BaseX.GetAt(0), c.base.x, 1e-9);
        EXPECT_NEAR(s.BaseY.GetAt(0), c.base.y, 1e-9);
        EXPECT_NEAR(s.EndX.GetAt(0), c.end.x, 1e-9);
        EXPECT_NEAR(s.EndY.GetAt(0), c.end.y, 1e-9);
    }
}

TEST_F(NotchMarks, FrameCornersOfTheSymbol)
{
    // The inner corners differ in height, 20 and 24, so their middle (5, 22) cannot be mistaken
    // for either of them.
    const platform::Point in[4] = {{0, 0}, {10, 0}, {10, 20}, {0, 24}};
    struct Case {
        int kind;
        platform::Point third, fourth;
    } cases[] = {{NotchKindV, {5, 22}, {5, 22}},
                 {NotchKindI, {5, 22}, {5, 22}},
                 {NotchKindL, {10, 20}, {10, 20}},
                 {NotchKindT, {10, 20}, {0, 24}}};
    for (const Case& c : cases) {
        Cnotch notch;
        notch.Kind = c.kind;
        platform::Point out[4];
        GetNotchSymbolQuad(notch, in, out);
        EXPECT_EQ(out[0], in[0]);
        EXPECT_EQ(out[1], in[1]);
        EXPECT_EQ(out[2], c.third) << c.kind;
        EXPECT_EQ(out[3], c.fourth) << c.kind;
    }
}

}  // namespace
