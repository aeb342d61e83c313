// Drawing pieces: golden primitive lists of outlines (buffered pieces, arcs with notches,
// holes, composites, open outlines) and of each kind of internal object. The board maps
// 1 cm to 10 pixels, so every world point below is a whole pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Internals.h"
#include "laymor/output/PieceInternalsDrawing.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/testing/InternalsTest.h"

using namespace laymor;
using Op = platform::RecordingDC::Op;

namespace {

// Each test draws into a recording device and compares the records, in drawing order, with a list
// written in centimetres. The device keeps adding records until Clear is called, so a test that
// draws several times clears it in between, unless the earlier drawing left nothing.
class PieceDrawingTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        laymortest::ShowWorld(1000, 1000, 100, 100);
    }
    platform::RecordingDC dc{1000, 1000};
};

// Records hold whole pixels, so a world position comes back to the nearest 0.1 cm: 27.07 falls on
// pixel 271 and reads 27.1. Rounding to two decimals removes floating-point residue that would
// otherwise show up in the compared text.
double WX(int px) { return std::round(ScreenToWorldX(px) * 100) / 100; }
double WY(int py) { return std::round(ScreenToWorldY(py) * 100) / 100; }

// The records in world terms: "L x0,y0 x1,y1" for lines, "A cx,cy r" for arcs, "E cx,cy r"
// for circles, "T text" for texts.
std::vector<std::string> Primitives(const platform::RecordingDC& dc)
{
    // One string is built per record, in the order drawn, so a comparison checks the order and
    // direction of the strokes as well as their positions.
    std::vector<std::string> out;
    for (const auto& r : dc.Records()) {
        std::ostringstream s;
        auto pt = [&](platform::Point p) { s << WX(p.x) << ',' << WY(p.y); };
        switch (r.op) {
        case Op::Line:
            s << "L ";
            pt(r.pts[0]);
            s << ' ';
            pt(r.pts[1]);
            break;
        case Op::Arc:
        case Op::Ellipse: {
            s << (r.op == Op::Arc ? "A " : "E ");
            const int grow = r.op == Op::Arc ? 1 : 0;  // an arc's box reaches one pixel further
            const double x0 = WX(r.rect.left), x1 = WX(r.rect.right - grow);
            const double cx = (x0 + x1) / 2, cy = (WY(r.rect.top) + WY(r.rect.bottom - grow)) / 2;
            // The radius is half the box's width, to one decimal: a width of 20 gives round(100) /
            // 10 = 10. The height is used only for the centre.
            s << std::round(cx * 10) / 10 << ',' << std::round(cy * 10) / 10 << ' '
              << std::round((x1 - x0) * 5) / 10;
            if (r.op == Op::Arc) {
                s << " from ";
                pt(r.pts[0]);
                s << " to ";
                pt(r.pts[1]);
            }
            break;
        }
        case Op::TextOut: s << "T " << r.text; break;
        // An unexpected operation still leaves an entry, so it breaks the comparison instead of
        // going unnoticed.
        default: s << "?"; break;
        }
        out.push_back(s.str());
    }
    return out;
}

using Lines = std::vector<std::string>;

// The first point is the middle of the notch's mouth on the outline and the second is its tip.
// Width 2 at (20, 11) opens the outline from 19 to 21.
InternalObject Notch(int kind, double x, double y, double tipX, double tipY, double width)
{
    return laymortest::MakeInternal(kind, x, y, tipX, tipY, width);
}

// The record is released with FreePieceRecord at the end of a test. Nets and holes hung on a piece
// are not freed separately by the tests.
PieceRecord* Piece(const std::vector<InterfacePoint>& outline, std::vector<InternalObject> internals = {})
{
    return laymortest::MakePieceWithInternals(outline, std::move(internals));
}

}  // namespace

TEST_F(PieceDrawingTest, BufferedPieceShowsTheNetOutlineWithNotchesAndTheBufferPlainly)
{
    PieceRecord* piece = Piece(laymortest::Rect(10, 10, 30, 30));
    piece->bufferCode = DirAround;
    piece->bufferSize = 1;
    piece->netOutline = Piece(laymortest::Rect(11, 11, 29, 29), {Notch(NotchV, 20, 11, 20, 12, 2)});
    piece->internals = piece->netOutline->internals;  // a net outline shares its piece's internals
    piece->internalCount = 1;
    DrawPieceContours(dc, piece, nullptr, 1, 0, 0);
    // The net outline comes first, broken by the V from 19 over the tip (20, 12) to 21. The outer
    // rectangle follows as four plain lines, although the piece holds the same internals.
    EXPECT_EQ(Primitives(dc), (Lines{"L 11,11 19,11", "L 19,11 20,12", "L 20,12 21,11", "L 21,11 29,11",
                                     "L 29,11 29,29", "L 29,29 11,29", "L 11,29 11,11", "L 10,10 30,10",
                                     "L 30,10 30,30", "L 30,30 10,30", "L 10,30 10,10"}));
    // The piece and its net outline point at one internals block. Detaching it here keeps the
    // freeing from reaching that block through both records.
    piece->internals = nullptr;
    piece->internalCount = 0;
    FreePieceRecord(piece, 1);
}

TEST_F(PieceDrawingTest, ContourBitsChooseTheOutlines)
{
    PieceRecord* piece = Piece(laymortest::Rect(10, 10, 20, 20));
    // Clears the two contour bits and leaves the other display flags alone.
    Marker().MarkerDisplayFlags &= ~0x3;
    DrawPieceContours(dc, piece, nullptr, 1, 0, 0);
    EXPECT_TRUE(dc.Records().empty());  // neither contour bit: nothing
    piece->isBlock = 1;
    DrawPieceContours(dc, piece, nullptr, 1, 0, 0);
    // The first drawing recorded nothing, so these four lines all come from the second and no
    // Clear is needed between them.
    EXPECT_EQ(dc.Records().size(), 4u);  // a block always
    FreePieceRecord(piece, 1);
}

TEST_F(PieceDrawingTest, OpenOutlineOmitsTheClosingSegment)
{
    PieceRecord* piece = Piece({{10, 10}, {20, 10}, {20, 20}});
    piece->isOpen = 1;
    DrawPieceOutline(dc, piece, nullptr, 1, 0);
    EXPECT_EQ(Primitives(dc), (Lines{"L 10,10 20,10", "L 20,10 20,20"}));
    dc.Clear();
    // This function closes the ring whatever isOpen says: three points give three lines, against
    // two above.
    DrawOutlinePolyline(dc, piece, 1);
    EXPECT_EQ(Primitives(dc).size(), 3u);
    FreePieceRecord(piece, 1);
}

TEST_F(PieceDrawingTest, ArcSectionWithANotchAndOneTooTightForItsChord)
{
    // From 45 to 135 degrees over the top of a circle about (20, 20), radius 10
    // (counter-clockwise: radius below 0), then straight back.
    std::vector<InterfacePoint> outline;
    // The five points stand at 45, 67.5, 90, 112.5 and 135 degrees. The middle one is (20, 30),
    // exactly where the notch sits.
    for (int i = 0; i <= 4; ++i) {
        const double a = M_PI / 4 + M_PI * i / 8;
        outline.push_back({20 + 10 * std::cos(a), 20 + 10 * std::sin(a)});
    }
    PieceRecord* piece = Piece(outline, {Notch(NotchV, 20, 30, 20, 29, 2)});
    // The section runs from point 0 to point 4 with radius 10. The arc count is kept beside the
    // list and has to be set with it.
    piece->arcs = new ArcBlock{{0, 4, -10.0}};
    piece->arcCount = 1;
    // The outline runs from right to left over the top, so the notch is entered at x 21 and left
    // at x 19. It splits the section into two arcs about the same centre.
    DrawPieceOutline(dc, piece, nullptr, 1, 0);
    // Along the circle to the notch's entry, the notch, on along the circle, the chord back.
    EXPECT_EQ(Primitives(dc), (Lines{"A 20,20 10 from 27.1,27.1 to 21,30", "L 21,30 20,29", "L 20,29 19,30",
                                     "A 20,20 10 from 19,30 to 12.9,27.1", "L 12.9,27.1 27.1,27.1"}));

    // A radius below half the chord: the points as straight lines.
    dc.Clear();
    (*piece->arcs)[0].radius = -5.0;
    piece->internals->clear();
    piece->internalCount = 0;
    DrawPieceOutline(dc, piece, nullptr, 1, 0);
    EXPECT_EQ(Primitives(dc).size(), 5u);
    for (const std::string& line : Primitives(dc))
        EXPECT_EQ(line[0], 'L');
    FreePieceRecord(piece, 1);
}

TEST_F(PieceDrawingTest, NotchOverTheClosingVertexIsDrawnFirst)
{
    PieceRecord* piece = Piece(laymortest::Rect(10, 10, 20, 20), {Notch(NotchBox, 10, 15, 11, 15, 2)});
    // Make vertex 0 lie inside the notch: start the outline at (10, 15).
    piece->points = {{10, 15}, {10, 10}, {20, 10}, {20, 20}, {10, 20}};
    // The count does not follow the vector. The rectangle had four points and the new outline has
    // five.
    piece->pointCount = 5;
    DrawPieceOutline(dc, piece, nullptr, 1, 0);
    // The mouth covers y 14 to 16 and the outline starts in its middle, at 15. Drawing therefore
    // begins at the notch's exit, (10, 14), and the last side stops at its entry, (10, 16).
    // Starting at vertex 0 would draw a line across the open mouth.
    EXPECT_EQ(Primitives(dc), (Lines{"L 10,14 10,10", "L 10,10 20,10", "L 20,10 20,20", "L 20,20 10,20",
                                     "L 10,20 10,16", "L 10,16 11,16", "L 11,16 11,14", "L 11,14 10,14"}));
    FreePieceRecord(piece, 1);
}

TEST_F(PieceDrawingTest, HolesAreDrawnPlacedWithTheirInternals)
{
    PieceRecord* piece = Piece(laymortest::Rect(0, 0, 10, 10));
    PieceRecord* hole = Piece(laymortest::Rect(4, 4, 6, 6));
    InternalObject line;
    line.kind = InternalLine;
    line.x = 4;
    line.y = 4;
    line.x2 = 6;
    line.y2 = 6;
    hole->internals = new InternalBlock{line};
    hole->internalCount = 1;
    // From here the hole hangs on the piece, so the single FreePieceRecord at the end is given the
    // piece only.
    piece->holes = new HoleBlock{hole};
    piece->holeCount = 1;
    // The piece's outline is already on the marker; the hole moves with the placement.
    for (InterfacePoint& p : piece->points)
        p.x += 50;
    PlacementTransform t;
    t.dx = 50;
    // The transform is applied to the hole and its internals, not to the outline, which was
    // shifted by hand. The hole's 4 becomes 54, while the outline stays at 50..60 and is not moved
    // on to 100.
    DrawPieceOutline(dc, piece, &t, 1, 0);
    EXPECT_EQ(Primitives(dc),
              (Lines{"L 50,0 60,0", "L 60,0 60,10", "L 60,10 50,10", "L 50,10 50,0", "L 54,4 56,4",
                     "L 56,4 56,6", "L 56,6 54,6", "L 54,6 54,4", "L 54,4 56,6"}));
    FreePieceRecord(piece, 1);
}

TEST_F(PieceDrawingTest, CompositeDrawsEachComponentPlaced)
{
    PieceRecord* a = Piece(laymortest::Rect(0, 0, 2, 2));
    PieceRecord* b = Piece(laymortest::Rect(0, 0, 3, 1));
    ComponentBlock components(2);
    components[0].piece = a;
    components[0].transform.dx = 10;
    components[0].transform.dy = 10;
    components[1].piece = b;
    components[1].transform.dx = 20;
    components[1].transform.dy = 10;
    // The turn is made about the component's own origin and the shift comes after it. Corner (3,
    // 1) turns to (-1, 3) and lands on (19, 13).
    components[1].transform.angle = M_PI / 2;
    DrawCompositePiece(dc, &components, 2);
    EXPECT_EQ(Primitives(dc), (Lines{"L 10,10 12,10", "L 12,10 12,12", "L 12,12 10,12", "L 10,12 10,10",
                                     "L 20,10 20,13", "L 20,13 19,13", "L 19,13 19,10", "L 19,10 20,10"}));
    // The component list is a local that only points at the two pieces, so each is freed here.
    FreePieceRecord(a, 1);
    FreePieceRecord(b, 1);
}

TEST_F(PieceDrawingTest, EachInternalKindDrawsItsShape)
{
    Marker().DefaultNotchDepth = 1;
    Marker().DefTextSize = 1;
    Marker().MarkerDisplayFlags |= 0x1000;  // base lines shown
    const auto object = [](auto... args) { return laymortest::MakeInternal(args...); };
    // The two legs run from (50, 50) to (46, 60) and to (54, 50.5). Each is drawn as a stub 1 long
    // at either end, with a gap between. The cross sits on the line halving the angle, 2 from the
    // point as in size2: (50, 50) plus 2 times (0.51, 0.86) is about (51, 51.7). Its arms reach
    // 0.5 each way.
    InternalObject dart = object(InternalDartPoint, 50, 50, 46, 60, 0.5, OpDraw);
    dart.dartX = 54;
    dart.dartY = 50.5;
    dart.size2 = 2;
    struct Case {
        const char* name;
        InternalObject object;
        Lines want;
    };
    // The same fields mean different things by kind. For the arc, the second pair is its start and
    // end angle, so 0 and a quarter turn at radius 4 run from (54, 50) to (50, 54). A notch width
    // of 0.002 is far below a pixel, so both sides of the V fall on one column. The U drawn only
    // goes half its width past the tip, to 47, and like the box it leaves its mouth open.
    const Case cases[] = {
        {"button, drilled",
         object(InternalButton, 50, 50, 2, 0, 0, OpDrill),
         {"L 49,50 51,50", "L 50,49 50,51", "E 50,50 1"}},
        {"line", object(InternalLine, 40, 40, 60, 50, 0), {"L 40,40 60,50"}},
        {"circle", object(InternalCircle, 50, 50, 0, 0, 3), {"E 50,50 3"}},
        {"arc", object(InternalArc, 50, 50, 0, M_PI / 2, 4), {"A 50,50 4 from 54,50 to 50,54"}},
        {"grain line, one way",
         object(InternalBaseLine, 50, 40, 50, 60, 0),
         {"L 49.2,58 50,60", "L 50,60 50,40"}},
        {"T notch of width 0: cross-bar twice its depth",
         object(NotchT, 50, 50, 50, 48, 0),
         {"L 50,50 50,48", "L 52,48 48,48"}},
        {"V notch", object(NotchV, 50, 50, 50, 48, 0.002), {"L 50,50 50,48", "L 50,48 50,50"}},
        {"I notch", object(NotchI, 50, 50, 50, 48, 1), {"L 50,50 50,48"}},
        {"L notch", object(NotchL, 50, 50, 50, 48, 0.002), {"L 50,50 50,48", "L 50,48 50,50"}},
        {"U notch, drawn only",
         object(NotchU, 50, 50, 50, 48, 2, OpDraw),
         {"L 51,50 51,48", "L 51,48 50,47", "L 50,47 49,48", "L 49,48 49,50"}},
        {"Box notch, drawn only",
         object(NotchBox, 50, 50, 50, 48, 2, OpDraw),
         {"L 51,50 51,48", "L 51,48 49,48", "L 49,48 49,50"}},
        {"pleat", object(InternalPleat, 40, 50, 60, 50, 0), {"L 40,50 60,50"}},
        {"dart point with a gap in long legs",
         dart,
         {"L 46,60 46.4,59.1", "L 49.6,50.9 50,50", "L 54,50.5 53,50.4", "L 51,50.1 50,50",
          "L 50.5,51.7 51.5,51.7", "L 51,51.2 51,52.2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc.Clear();
        // A fresh piece per case, holding one internal, keeps the shapes apart. Only the internals
        // are drawn, so the piece's rectangle never appears in the lists.
        PieceRecord* piece = Piece(laymortest::Rect(0, 0, 100, 100), {c.object});
        DrawPieceInternals(dc, piece, nullptr, 0);
        EXPECT_EQ(Primitives(dc), c.want);
        FreePieceRecord(piece, 1);
    }
}

TEST_F(PieceDrawingTest, TextsAndPleatsTakeTheTextColour)
{
    InternalObject text;
    text.kind = InternalText;
    text.x = 50;
    text.y = 50;
    text.size = 0;  // the default text height
    text.text = new std::string("FRONT");
    InternalObject pleat;
    pleat.kind = InternalPleat;
    pleat.x2 = 10;
    // The order of the internals is the order of the records, so the text is record 0 and the
    // pleat record 1 below.
    PieceRecord* piece = Piece(laymortest::Rect(0, 0, 100, 100), {text, pleat});
    DrawPieceInternals(dc, piece, nullptr, platform::RGB(1, 2, 3));
    // Stops the test here if a record is missing, since the lines below index both.
    ASSERT_EQ(dc.Records().size(), 2u);
    EXPECT_EQ(dc.Records()[0].text, "FRONT");
    EXPECT_EQ(dc.Records()[0].color, platform::RGB(1, 2, 3));
    EXPECT_EQ(dc.Records()[0].font.height, -(10 + 1));  // 1 cm is 10 pixels, plus one
    EXPECT_EQ(dc.Records()[1].pen.style, platform::PS_DASH);
    EXPECT_EQ(dc.Records()[1].pen.color, platform::RGB(1, 2, 3));
    FreePieceRecord(piece, 1);
}

TEST_F(PieceDrawingTest, OutlineNotchShapesAndStopMarks)
{
    // The mouth lies level at y 50 with its middle at x 50, and the tip is 4 below it. The outline
    // enters on the left and leaves on the right. A stop of 8 adds a mark from the tip at 46 down
    // to 44, and a stop of 0 adds none.
    auto notch = [](int kind, double width, int stop) {
        OutlineNotch n;
        n.kind = kind;
        n.modeCode = MakeInternalModeCode(0, 0, OpCut, stop, 0);
        n.x = 50;
        n.y = 50;
        n.tipX = 50;
        n.tipY = 46;
        n.width = width;
        n.entryX = 50 - width / 2;
        n.exitX = 50 + width / 2;
        n.entryY = n.exitY = 50;
        return n;
    };
    struct Case {
        const char* name;
        OutlineNotch notch;
        Lines want;
    };
    // In the U the sides end at 47, half the width short of the tip, so that the half circle of
    // radius 1 just reaches 46.
    const Case cases[] = {
        {"V with a stop: on past the tip",
         notch(NotchV, 2, 8),
         {"L 49,50 50,46", "L 50,46 50,44", "L 50,46 51,50"}},
        {"Box with a stop mark below its mouth",
         notch(NotchBox, 2, 8),
         {"L 49,50 49,46", "L 49,46 51,46", "L 51,46 51,50", "L 50,46 50,44"}},
        {"U deeper than half its width: sides and a half circle",
         notch(NotchU, 2, 0),
         {"L 49,50 49,47", "A 50,47 1 from 49,47 to 51,47", "L 51,47 51,50"}},
        {"T: to the tip, a cross-bar of its width", notch(NotchT, 2, 0), {"L 50,50 50,46", "L 51,46 49,46"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc.Clear();
        OutlineNotch n = c.notch;
        // The stem of a T is a single line from the middle of the mouth, so its entry and exit are
        // the same point.
        if (n.kind == NotchT)
            n.entryX = n.exitX = 50;
        // The notch is drawn on from the current position, as it would be in the middle of an
        // outline, so the pen has to stand at the entry first.
        WorldMoveTo(dc, n.entryX, n.entryY);
        DrawOutlineNotch(dc, n, 0);
        EXPECT_EQ(Primitives(dc), c.want);
        // The pen must end at the exit so that the outline can go on from there. The last stroke
        // does not ensure this: the T ends with its cross-bar at (49, 46) and the box with its
        // stop mark at (50, 44).
        EXPECT_EQ(dc.GetCurrentPosition(), platform::Point(WorldToScreenX(n.exitX), WorldToScreenY(n.exitY)));
    }
}

TEST_F(PieceDrawingTest, PreviewPaintDrawsArcSectionsStraight)
{
    std::vector<InterfacePoint> outline;
    for (int i = 0; i <= 4; ++i) {
        const double a = M_PI / 4 + M_PI * i / 8;
        outline.push_back({20 + 10 * std::cos(a), 20 + 10 * std::sin(a)});
    }
    PieceRecord* piece = Piece(outline);
    // The same section as in the arc test, with a radius that suits its chord. The straight lines
    // can therefore only come from the preview flag.
    piece->arcs = new ArcBlock{{0, 4, -10.0}};
    piece->arcCount = 1;
    // The flag sits in the shared board state, not in the piece, so it is put back right after the
    // drawing.
    BoardTransform().previewPaintActive = true;
    DrawPieceOutline(dc, piece, nullptr, 1, 0);
    BoardTransform().previewPaintActive = false;
    // Four lines between the five points and one to close the outline.
    EXPECT_EQ(Primitives(dc).size(), 5u);
    for (const std::string& line : Primitives(dc))
        EXPECT_EQ(line[0], 'L');
    EXPECT_EQ(piece->arcs->size(), 1u);  // the piece's own list is back
    FreePieceRecord(piece, 1);
}
