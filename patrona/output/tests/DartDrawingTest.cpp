// What a dart draws at one size and what it hands the plot job.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/notches/tests/RecordingDrawTarget.h"
#include "patrona/output/AttachedDrawing.h"
#include "patrona/output/DartDrawing.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "platform/gdi.h"
#include "platform/profile.h"

namespace {

using RecordingTarget = RecordingDrawTarget;

inline std::string Fmt(double x, double y) { return FmtXY(x, y); }

// Dart() builds a fresh piece on each call and drops the one before it, so points fetched from
// m_piece belong to the latest call and have to be fetched again after the next one.
class DartDrawing : public PieceModelFixture {
protected:
    // A dart from (2, 0) over (3, 0) to (4, 0) with its tip at (3, -4).
    Cmatper* Dart(int mode, double radius = 0.5)
    {
        // Points 1 to 3 lie on the top edge and form the mouth of the dart. The tip at (3, -4) is
        // inside the 4 by 6 outline, and each leg is sqrt(1 + 16) = 4.123 long.
        m_piece = MakePiece({{0, 0}, {2, 0}, {3, 0}, {4, 0}, {4, -6}, {0, -6}});
        CDartRecord r;
        r.x.SetAt(0, 3);
        r.y.SetAt(0, -4);
        // Counted from the point that carries the dart: it hangs on point 1, so the second leg
        // ends at point 1 + 2 = 3, which is (4, 0).
        r.pointOffset = 2;
        r.drillMode = mode;
        r.drillDistance = 1.0;
        r.drillRadius = radius;
        auto* dart = new Cmatper(r);
        m_piece->GetPointAt(1)->SetFirstAttached(dart);
        return dart;
    }
    std::string Draw(Cmatper* dart, int size = 0)
    {
        RecordingTarget target;
        DrawDartSymbols(*dart, target, *m_piece, *m_piece->GetPointAt(1), size, 0.1);
        return target.Text();
    }
    std::unique_ptr<Celement> m_piece;
};

TEST_F(DartDrawing, LegsInFullOrAsNotches)
{
    // With this bit both legs come out as one line from mouth to tip to mouth; without it only
    // short marks at the leg ends and at the tip are drawn.
    Design().ShowModeInternal |= FullDartLegs;
    EXPECT_EQ(Draw(Dart(DartDrillNone)), "M2,0 L3,-4 L4,0");
    Design().ShowModeInternal &= ~FullDartLegs;
    // This default length sets how long the marks are. With k = 0.243 a step of 1 cm along the
    // first leg is (0.243, -0.970), so the first mark runs from (2, 0) to (2.243, -0.970).
    NotchKindDefaults(NotchKindT).Length = 1.0;
    // T-notches 1 cm from each leg end towards the tip, then the V 1 cm down each leg.
    const double k = 1.0 / std::sqrt(17.0);
    const std::string want = "M2,0 L" + Fmt(2 + k, -4 * k) + " M4,0 L" + Fmt(4 - k, -4 * k) + " M" +
                             Fmt(3 - k, -4 + 4 * k) + " L3,-4 L" + Fmt(3 + k, -4 + 4 * k);
    EXPECT_EQ(Draw(Dart(DartDrillNone)), want);
    // Drill mode is used here because it has a hole as well as legs: the bit has to suppress both,
    // which the empty text proves.
    Design().ShowModeInternal &= ~ShowDarts;
    EXPECT_EQ(Draw(Dart(DartDrillDrill)), "");
}

TEST_F(DartDrawing, FullLegsAreDashedInPixelsOfTheView)
{
    // The recording view maps one world unit to one pixel.
    struct Case {
        int dash;
        const char* want;
    };
    // A path with a corner, 10 + 30 = 40 long, so that a dash can be seen to run on round it.
    const double x[3] = {0, 10, 10}, y[3] = {0, 0, 30};
    // With 12, the first dash uses 10 up to the corner and 2 after it, the gap runs from 2 to 14,
    // the next dash from 14 to 26, and the last 4 pixels fall into a gap. A dash of 0 means a
    // solid line, and one of 40 covers the whole path.
    for (const Case& c : {Case{12, "M0,0 L10,0 L10,2 M10,14 L10,26"}, Case{0, "M0,0 L10,0 L10,30"},
                          Case{40, "M0,0 L10,0 L10,30"}}) {
        RecordingTarget target;
        DashedPolylineWorld(target, x, y, 3, c.dash);
        EXPECT_EQ(target.Text(), c.want) << c.dash;
    }
    // A seam partner piece's 4-pixel dashes run on round the tip.
    Design().ShowModeInternal |= FullDartLegs;
    Cmatper* dart = Dart(DartDrillNone);
    RecordingTarget target;
    DrawDartSymbols(*dart, target, *m_piece, *m_piece->GetPointAt(1), 0, 0.1, SeamPieceDartDashPixels);
    // The first dash ends 4 along the 4.123 long leg. The gap takes the remaining 0.123 and goes
    // on for 3.877 on the second leg, which leaves a last piece of 0.246 up to (4, 0).
    const double k = 1.0 / std::sqrt(17.0), gapOnSecond = 4.0 - (std::sqrt(17.0) - 4.0);
    EXPECT_EQ(target.Text(), "M2,0 L" + Fmt(2 + 4 * k, -16 * k) + " M" +
                                 Fmt(3 + gapOnSecond * k, -4 + 4 * gapOnSecond * k) + " L4,0");
}

TEST_F(DartDrawing, TheDartPointsLabelCarriesItsNameAtTheBaseSizeOnly)
{
    const ScopedBoard board;
    platform::RecordingDC dc(200, 200);
    BoardViewState().ViewTransform.SetDC(&dc, 1);
    Cmatper* dart = Dart(DartDrillNone);
    dart->SetName("D1");
    Design().ShowModePiece &= ~0x20u;
    // Returns the text drawn by one call, everything else being ignored. The record is cleared
    // first, so an empty string means that this call drew no label.
    auto texts = [&](int size, int picture) {
        dc.Clear();
        DrawDartShape(*dart, BoardViewState().ViewTransform, *m_piece->GetPointAt(1), m_piece.get(), size,
                      picture);
        std::string out;
        for (const auto& r : dc.Records())
            if (r.op == platform::RecordingDC::Op::TextOut)
                out += r.text;
        return out;
    };
    // The bit for dart names. The label puts the name between single quotes, so D1 is drawn as
    // 'D1'.
    Design().ShowModeInternal |= 0x800000;
    EXPECT_EQ(texts(0, 0), "'D1'");
    EXPECT_EQ(texts(0, 1), "");  // a picture has no label
    Design().ShowModeInternal &= ~0x800000u;
    EXPECT_EQ(texts(0, 0), "");
    // The view holds a pointer to the local dc, so it has to let go of it before dc goes out of
    // scope.
    BoardViewState().ViewTransform.SetDC(nullptr, 1);
}

struct HoleCase {
    int mode;
    bool circle;
    double cross;  // half-length of the cross, 0 for none
};

TEST_F(DartDrawing, DrillHolesByMode)
{
    Design().ShowModeInternal |= FullDartLegs;
    // The hole radius is 0.5 in each case. A cross of 0.5 therefore ends on the circle, and the
    // one of 0.75 stands out by half a radius on either side.
    for (const HoleCase& c : std::vector<HoleCase>{{DartDrillCut, true, 0.0},
                                                   {DartDrillDraw, false, 0.5},
                                                   {DartDrillDrill, true, 0.5},
                                                   {DartDrillAux, true, 0.75},
                                                   {DartDrillNone, false, 0.0}}) {
        SCOPED_TRACE(c.mode);
        Cmatper* dart = Dart(c.mode);
        const std::string text = Draw(dart);
        double hx = 0, hy = 0;
        // The centre comes from the dart itself, so the expected texts below follow the drill
        // distance and hold no fixed coordinates. The return value is zero when the mode has no
        // hole.
        const bool hole = dart->GetDrillPosition(*m_piece->GetPointAt(1), *m_piece, hx, hy, 0) != 0;
        ASSERT_EQ(hole, c.mode != DartDrillNone);
        // A circle is recorded as O with a corner of its bounding box first, hence the centre less
        // the radius of 0.5 in both directions.
        EXPECT_EQ(text.find("O" + Fmt(hx - 0.5, hy - 0.5)) != std::string::npos, c.circle);
        if (c.cross > 0) {
            // Only the horizontal stroke is looked up; it runs from hx - cross to hx + cross at
            // the height of the centre.
            EXPECT_NE(text.find("M" + Fmt(hx - c.cross, hy) + " L" + Fmt(hx + c.cross, hy)),
                      std::string::npos);
        } else {
            EXPECT_EQ(text.find(" M" + Fmt(hx, hy - 0.5)), std::string::npos);
        }
    }
}

TEST_F(DartDrawing, SelectionMarksOnlyAtTheBaseSize)
{
    Design().ShowModeInternal |= FullDartLegs;
    Sizes(2, 0);
    Cmatper* dart = Dart(DartDrillNone);
    // Selection adds its marks after the legs, so the text without marks at size 1 is the
    // beginning of the one at size 0.
    dart->SetSelected(nullptr, nullptr, 1, 1);
    // The diamond 0.3 round the tip, the tick 0.5 towards the mouth.
    EXPECT_EQ(Draw(dart, 0), "M2,0 L3,-4 L4,0 M3,-3.7 L2.7,-4 L3,-4.3 L3.3,-4 L3,-3.7 M3,-4 L3,-3.5");
    EXPECT_EQ(Draw(dart, 1), "M2,0 L3,-4 L4,0");
}

TEST_F(DartDrawing, PlottingDrillsTheHoleWithItsTool)
{
    struct PlotCase {
        int mode;
        bool noDraw;
        int wantTool;  // 0: no tool chosen
        bool drilled;
    };
    // Three modes choose a tool of their own before the hole is drilled. Draw mode drills without
    // choosing one, and it alone is tried with NoDraw set, which drops its hole.
    for (const PlotCase& c : std::vector<PlotCase>{{DartDrillDrill, false, 275, true},
                                                   {DartDrillAux, false, 278, true},
                                                   {DartDrillCut, false, 260, true},
                                                   {DartDrillDraw, false, 0, true},
                                                   {DartDrillDraw, true, 0, false},
                                                   {DartDrillNone, false, 0, false}}) {
        SCOPED_TRACE(c.mode);
        // Written in every pass, with 0 as well, because a 1 left from the previous case would
        // carry over into the next one.
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "NoDraw", c.noDraw ? "1" : "0");
        std::vector<int> tools;
        std::vector<std::string> drills;
        // The hooks refer to the vectors of this pass and are therefore set again in each one.
        SpecialDrawHooks().SelectTool = [&](int, int code) { tools.push_back(code); };
        // An entry reads "x,y tool radius,circle" with " +" for a cross. The tool is the only
        // field with a space on both sides that can be a bare 0 or 1, which the search for " 1 "
        // or " 0 " relies on.
        SpecialPlotHooks().Drill = [&](double x, double y, int tool, double radius, bool circle, bool cross) {
            drills.push_back(Fmt(x, y) + " " + std::to_string(tool) + " " + Fmt(radius, circle) +
                             (cross ? " +" : ""));
        };
        Cmatper* dart = Dart(c.mode);
        PathDrawState().PlottingInProgress = 1;
        platform::RecordingDC dc{100, 100};
        DrawAttachedOutput(*dart, dc, *m_piece->GetPointAt(1), m_piece.get(), 0, 0);
        // Reset before the checks, since a failing ASSERT leaves the test at once and would keep
        // the plotting state switched on.
        PathDrawState().PlottingInProgress = 0;
        EXPECT_EQ(tools.size(), c.wantTool ? 1u : 0u);
        if (c.wantTool) {
            EXPECT_EQ(tools[0], c.wantTool);
        }
        ASSERT_EQ(drills.size(), c.drilled ? 1u : 0u);
        if (c.drilled) {
            // The tool handed to the drill hook is separate from the code chosen above: 1 for the
            // auxiliary hole and 0 for the others.
            EXPECT_NE(drills[0].find(c.mode == DartDrillAux ? " 1 " : " 0 "), std::string::npos);
        }
    }
}

// The two entries are the numbers with which the colour hook is asked for the pen of the legs and
// of the drill hole. Entry 0 is the outline.
struct PenCase {
    int mode;
    bool cutDarts;
    int legsEntry, drillEntry;
};

TEST_F(DartDrawing, TheBoardsFormIsTheScreenShape)
{
    const ScopedBoard board;
    platform::RecordingDC dc(200, 200);
    BoardViewState().ViewTransform.SetDC(&dc, 1);
    // Held as the base type because DrawAttached has to find the dart's drawing by itself; the
    // direct call needs the cast back.
    CAttachedObject* dart = Dart(DartDrillDrill);
    DrawDartShape(*static_cast<Cmatper*>(dart), BoardViewState().ViewTransform, *m_piece->GetPointAt(1),
                  m_piece.get(), 0, 0);
    const size_t shape = dc.Records().size();
    // Without this check two empty drawings would also count as equal.
    EXPECT_GT(shape, 0u);
    dc.Clear();
    // The board's point pass hands every attached object to Draw.
    DrawAttached(*dart, BoardViewState().ViewTransform, *m_piece->GetPointAt(1), m_piece.get(), 0, 0);
    EXPECT_EQ(dc.Records().size(), shape);
    BoardViewState().ViewTransform.SetDC(nullptr, 1);
}

TEST_F(DartDrawing, TheColourModeGivesTheLegsAndTheDrillHoleTheirPens)
{
    const ScopedBoard board;
    platform::RecordingDC dc(200, 200);
    BoardViewState().ViewTransform.SetDC(&dc, 1);
    Design().ShowModeInternal |= FullDartLegs;
    // Gives each entry a colour of its own, so a recorded pen tells which entry it came from:
    // entry 2 is 0x205, entry 6 is 0x605 and entry 0 is 0x005.
    auto colourOf = [](int entry) { return static_cast<uint32_t>(0x100 * entry + 5); };
    bool colourMode = true;
    // Colour and style are filled in even when the mode is off; the return value alone says
    // whether they apply. colourMode is held by reference, so the last part of the test can switch
    // it off without a new hook.
    DartHooks().ColourModeEntry = [&](int entry, uint32_t& colour, int& style) {
        colour = colourOf(entry);
        style = entry == 0 ? platform::PS_DOT : platform::PS_DASH;
        return colourMode;
    };
    // The pens of the lines (legs and cross) and of the circle, as drawn.
    auto pens = [&] {
        std::vector<uint32_t> lines, circles;
        std::vector<int> styles;
        for (const auto& r : dc.Records()) {
            if (r.op == platform::RecordingDC::Op::Ellipse)
                circles.push_back(r.pen.color);
            else if (r.op == platform::RecordingDC::Op::Line || r.op == platform::RecordingDC::Op::Polyline)
                lines.push_back(r.pen.color);
            styles.push_back(r.pen.style);
        }
        return std::tuple{lines, circles, styles};
    };
    for (const PenCase& c : std::vector<PenCase>{{DartDrillDrill, false, 2, 6},
                                                 {DartDrillAux, false, 2, 7},
                                                 {DartDrillCut, true, 3, 3},
                                                 {DartDrillDraw, false, 2, 2}}) {
        SCOPED_TRACE(c.mode);
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "CutDarts", c.cutDarts ? "1" : "0");
        Cmatper* dart = Dart(c.mode);
        dc.Clear();
        DrawDartShape(*dart, BoardViewState().ViewTransform, *m_piece->GetPointAt(1), m_piece.get(), 0, 0);
        auto [lines, circles, styles] = pens();
        ASSERT_FALSE(lines.empty());
        // The legs are drawn before the hole, so the first line belongs to them.
        EXPECT_EQ(lines.front(), colourOf(c.legsEntry));
        if (c.mode != DartDrillDraw) {
            ASSERT_EQ(circles.size(), 1u);
            EXPECT_EQ(circles[0], colourOf(c.drillEntry));
        } else {
            // Draw mode has no circle. The last line recorded is then a stroke of the cross and
            // shows the pen of the hole.
            EXPECT_EQ(lines.back(), colourOf(c.drillEntry));
        }
        // Colour and style come from different entries: the legs in drill mode have colour 0x205
        // of entry 2 but the dots of entry 0, not the dashes that entry 2 would give.
        for (int style : styles)
            EXPECT_EQ(style, platform::PS_DOT);  // the outline entry's style
        // Printed: everything in the outline's colour.
        dc.Clear();
        DrawAttachedOutput(*dart, dc, *m_piece->GetPointAt(1), m_piece.get(), 0, 0);
        auto [outLines, outCircles, outStyles] = pens();
        for (uint32_t colour : outLines)
            EXPECT_EQ(colour, colourOf(0));
        for (uint32_t colour : outCircles)
            EXPECT_EQ(colour, colourOf(0));
    }
    // Without the colour mode the caller's pen stands.
    colourMode = false;
    dc.Clear();
    // A colour that the hook cannot produce for the entries used here, so any pen taken from the
    // hook would show up.
    const platform::Pen before = dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, 0x123456});
    Cmatper* drilled = Dart(DartDrillDrill);
    DrawDartShape(*drilled, BoardViewState().ViewTransform, *m_piece->GetPointAt(1), m_piece.get(), 0, 0);
    for (const auto& r : dc.Records())
        EXPECT_EQ(r.pen.color, 0x123456u);
    dc.SelectPen(before);
    BoardViewState().ViewTransform.SetDC(nullptr, 1);
}

}  // namespace
