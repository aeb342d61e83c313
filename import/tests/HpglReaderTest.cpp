/*
 * Feeds HP-GL to hpgl_read_file and checks the primitives it stores: lines, arcs, notches, texts
 * and points, in centimetres. At 400 plotter units to the centimetre, PD400,0 from the origin ends
 * at x = 1. Several cases append a relative pen-down move, because the line it draws starts at the
 * pen position P that the tested command left behind. Settings and flags have to be in place
 * before the read. The last test has hp2xx rewrite a plot and compares both readings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "import/formats/HpglReader.h"
#include "import/tests/ReaderTesting.h"
#include "platform/testing/Oracle.h"

namespace {

using namespace importtest;

constexpr double Pi = 3.141592653589793;

class HpglReader : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        store.format = ImportFormatHpgl;
        ctx.runFlags = 0;  // line ends read as ";"
    }
    void Hpgl(const std::string& bytes) { Read(hpgl_read_file, bytes); }
};

struct Seg {
    int kind;
    double x1, y1, x2, y2;
};

// Compares kind and end points only; centres, angles and radii of arcs need checks of their own. A
// wrong count ends this helper before it indexes past the shorter list, but the calling test goes
// on.
void ExpectSegments(const std::vector<const ImportPrimitive*>& got, const std::vector<Seg>& want,
                    const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i]->kind, want[i].kind) << what << " #" << i;
        EXPECT_NEAR(got[i]->x1, want[i].x1, 1e-9) << what << " #" << i;
        EXPECT_NEAR(got[i]->y1, want[i].y1, 1e-9) << what << " #" << i;
        EXPECT_NEAR(got[i]->x2, want[i].x2, 1e-9) << what << " #" << i;
        EXPECT_NEAR(got[i]->y2, want[i].y2, 1e-9) << what << " #" << i;
    }
}

TEST_F(HpglReader, PlotCommandsGiveLinesInCentimetres)
{
    // With the divider set, 1- and 00 join to 100 units, which is 0.25 cm. A page of 4000 units
    // puts the second page at 10; without a page size the drawing's right edge at 3 is doubled, as
    // it also reached below 0, and the page starts at 6. Scaling maps 100,100 to the corner at
    // 29.7 by 21.
    const struct {
        const char* name;
        const char* settings;
        bool lineEndFlag;
        std::string hpgl;
        // Kind 1 is a line. In the rectangle case the fifth line starts at (1, 1) again, which
        // shows that EA leaves P in place, and it is drawn although the program holds a PU and no
        // PD.
        std::vector<Seg> lines;
    } cases[] = {
        {"pen up and down", "", false, "IN;PU0,0;PD400,0,400,400;", {{1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}}},
        {"blanks inside numbers", "", false, "IN;PD4 0 0,0;", {{1, 0, 0, 1, 0}}},
        {"relative pairs", "", false, "IN;PU400,0;PR;PD400,0,0,400;", {{1, 1, 0, 2, 0}, {1, 2, 0, 2, 1}}},
        {"line feeds end commands", "", false, "IN\nPD400,0\n", {{1, 0, 0, 1, 0}}},
        {"escape header before the first command",
         "",
         false,
         "\x1b%-12345X@PJL\x1b.(IN;PD400,0;",
         {{1, 0, 0, 1, 0}}},
        {"a first chunk with a signed number is dropped", "", false, "PA-10,20;PD400,0;", {{1, 0, 0, 1, 0}}},
        {"syllable divider at a line end",
         "[Import]\nDivSyllabSymb=45\n",
         true,
         "IN;PD;PA1-\n00,0;",
         {{1, 0, 0, 0.25, 0}}},
        {"no divider: the pair breaks", "", true, "IN;PD;PA1-\n00,0;", {}},
        {"escape sequences skipped to their break",
         "[Import]\nEscSeqBreak=58\n",
         false,
         "IN;PD400,0;\x1b.I81;;17:PD400,400;",
         {{1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}}},
        {"@ comments", "", false, "IN;@PD800,0;@PD400,0;", {{1, 0, 0, 1, 0}}},
        {"an unknown ES ends the reading", "", false, "IN;PD400,0;ES;PD400,400;", {{1, 0, 0, 1, 0}}},
        {"an unknown AF ends the reading", "", false, "IN;PD400,0;AF;PD400,400;", {{1, 0, 0, 1, 0}}},
        {"an unknown XY is skipped",
         "",
         false,
         "IN;PD400,0;XY1,2;PD400,400;",
         {{1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}}},
        {"lower-case mnemonics", "", false, "in;pd400,0;", {{1, 0, 0, 1, 0}}},
        {"a window of no width leaves scaling off", "", false, "IN;SC0,0,0,100;PD400,0;", {{1, 0, 0, 1, 0}}},
        {"user scaling maps the window on the plot area",
         "",
         false,
         "IN;SC0,100,0,100;PD100,100;",
         {{1, 0, 0, 29.7, 21}}},
        {"SC without parameters ends scaling", "", false, "IN;SC0,100,0,100;SC;PD400,0;", {{1, 0, 0, 1, 0}}},
        {"a rotated plot", "", false, "IN;RO90;PD400,0;", {{1, 0, 0, 0, 1}}},
        {"x offset", "", false, "IN;!A400;PD400,0;", {{1, 1, 0, 2, 0}}},
        {"page advance by the page size",
         "",
         false,
         "IN;PS4000,2000;PD400,0;PG;PU0,0;PD400,0;",
         {{1, 0, 0, 1, 0}, {1, 10, 0, 11, 0}}},
        {"page advance by the drawn extent, doubled below 0",
         "",
         false,
         "IN;PU-400,0;PD1200,0;PG;PU0,0;PD400,0;",
         {{1, -1, 0, 3, 0}, {1, 6, 0, 7, 0}}},
        {"a rectangle outline leaves P",
         "",
         false,
         "IN;PU400,400;EA800,1200;PR400,0;",
         {{1, 1, 1, 1, 3}, {1, 1, 3, 2, 3}, {1, 2, 3, 2, 1}, {1, 2, 1, 1, 1}, {1, 1, 1, 2, 1}}},
        {"a three-point arc closer than the tolerance",
         "",
         false,
         "IN;PD;AT400,400,1,0;PD400,0;",
         {{1, 0, 0, 1, 0}}},
    };
    for (const auto& c : cases) {
        Settings(c.settings);
        // Flag 1 makes the reader ignore line ends, 0 makes it take them as command ends, so a
        // number can run over a line end only under 1.
        ctx.runFlags = c.lineEndFlag ? 1u : 0u;
        Clear();
        Hpgl(c.hpgl);
        ExpectSegments(Segments(), c.lines, c.name);
    }
}

TEST_F(HpglReader, ArcsAboutACentreFoldTheirSweep)
{
    const struct {
        const char* hpgl;
        // Start and end angle, the end below the start when the arc runs clockwise. A sweep of 270
        // is folded to 270 - 360 = -90, which reaches the same point (0, -1) the short way round.
        // 180 has no shorter way and is split into two quarters that keep its sign.
        std::vector<std::pair<double, double>> angles;  // per arc
        // The sign carries the direction: minus for clockwise.
        double radius;
        double endX, endY;  // P afterwards
    } cases[] = {
        {"IN;PU400,0;PD;AA0,0,90;", {{0, 90}}, 1, 0, 1},
        {"IN;PU400,0;PD;AA0,0,270;", {{0, -90}}, -1, 0, -1},
        {"IN;PU400,0;PD;AA0,0,180;", {{0, 90}, {90, 180}}, 1, -1, 0},
        {"IN;PU400,0;PD;AA0,0,-180;", {{0, -90}, {-90, -180}}, -1, -1, 0},
        {"IN;PU400,0;PD;AR-400,0,90;", {{0, 90}}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        Clear();
        // The tail draws one line from wherever the arc left P and accounts for the extra segment
        // in the count.
        Hpgl(std::string(c.hpgl) + "PU;PR;PD400,0;");
        const auto segs = Segments();
        ASSERT_EQ(segs.size(), c.angles.size() + 1) << c.hpgl;
        for (size_t i = 0; i < c.angles.size(); ++i) {
            EXPECT_EQ(segs[i]->kind, PrimArc) << c.hpgl;
            EXPECT_DOUBLE_EQ(segs[i]->startAngle, c.angles[i].first) << c.hpgl;
            EXPECT_DOUBLE_EQ(segs[i]->endAngle, c.angles[i].second) << c.hpgl;
            EXPECT_NEAR(segs[i]->arcValue, c.radius, 1e-9) << c.hpgl;
            EXPECT_NEAR(segs[i]->cx, 0, 1e-9) << c.hpgl;
        }
        // The line after the arc starts where the arc ended.
        EXPECT_NEAR(segs.back()->x1, c.endX, 1e-9) << c.hpgl;
        EXPECT_NEAR(segs.back()->y1, c.endY, 1e-9) << c.hpgl;
    }
}

TEST_F(HpglReader, ThreePointArcsRunThroughTheirMiddlePoint)
{
    // From (1, 0) through the point at 135 degrees to the one at 45: clockwise the long way,
    // split in two halves; and a short counter-clockwise one through 45 degrees.
    const struct {
        const char* hpgl;
        // The middle point decides the direction: from 0 to 45 degrees by way of 135 the arc must
        // go clockwise, 45 - 360 = -315. In the table 90 stays one arc, while 180, 270 and 315
        // come as two.
        double sweep;  // degrees, signed
        size_t arcs;
    } cases[] = {
        {"IN;PU400,0;PD;AT-282.842712,282.842712,282.842712,282.842712;", -315, 2},
        {"IN;PU400,0;PD;AT282.842712,282.842712,0,400;", 90, 1},
        {"IN;PU400,0;PD;AT0,400,-400,0;", 180, 2},
        {"IN;PU400,0;PD;AT-282.842712,-282.842712,0,400;", -270, 2},
    };
    for (const auto& c : cases) {
        Clear();
        Hpgl(c.hpgl);
        const auto segs = Segments();
        ASSERT_EQ(segs.size(), c.arcs) << c.hpgl;
        double sweep = 0;
        for (const ImportPrimitive* a : segs) {
            EXPECT_EQ(a->kind, PrimArc);
            // The tolerance is wider than for straight lines because the plotter coordinates are
            // written with six decimals, so the circle through them is not exactly of radius 1.
            EXPECT_NEAR(std::fabs(a->arcValue), 1, 1e-6);
            EXPECT_EQ(a->arcValue < 0, c.sweep < 0) << c.hpgl;
            EXPECT_NEAR(a->cx, 0, 1e-6);
            EXPECT_NEAR(a->cy, 0, 1e-6);
            EXPECT_LE(std::max(std::fabs(a->startAngle), std::fabs(a->endAngle)), 360.0);
            // Each end point lies at its angle.
            EXPECT_NEAR(a->x1, std::cos(a->startAngle * Pi / 180), 1e-6) << c.hpgl;
            EXPECT_NEAR(a->y2, std::sin(a->endAngle * Pi / 180), 1e-6) << c.hpgl;
            // Adding up the signed pieces checks the whole sweep, whatever the angle at which it
            // was split.
            sweep += a->endAngle - a->startAngle;
        }
        EXPECT_NEAR(sweep, c.sweep, 1e-6) << c.hpgl;
    }
}

TEST_F(HpglReader, CirclesWedgesAndNotches)
{
    // The circle has radius 400 about P at 800, so its centre is at 2 and it comes as four
    // quarters; the relative move adds the fifth segment.
    Hpgl("IN;SP3;PU800,0;CI400;PR400,0;");
    auto segs = Segments();
    ASSERT_EQ(segs.size(), 5u);
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(segs[q]->kind, PrimArc);
        EXPECT_DOUBLE_EQ(segs[q]->startAngle, q * 90.0);
        EXPECT_NEAR(segs[q]->cx, 2, 1e-12);
    }
    // CI leaves the pen down and P on the circle at 0 degrees.
    EXPECT_EQ(segs[4]->kind, PrimLine);
    EXPECT_NEAR(segs[4]->x1, 3, 1e-12);
    EXPECT_NEAR(segs[4]->x2, 4, 1e-12);
    EXPECT_EQ(Prim(0).layer, 3);  // the pen is the colour

    // Under an x offset every arc of a chain keeps its centre.
    Clear();
    // The offset of 400 is 1 cm, so the centre goes from 2 to 3. The distance from start to centre
    // stays 1 only if both are shifted alike.
    Hpgl("IN;!A400;PU800,0;CI400;");
    segs = Segments();
    ASSERT_EQ(segs.size(), 4u);
    for (const ImportPrimitive* a : segs) {
        EXPECT_NEAR(a->cx, 3, 1e-12);
        EXPECT_NEAR(std::hypot(a->x1 - a->cx, a->y1 - a->cy), 1, 1e-12);
    }

    Clear();
    // P is the tip: the outline goes out to (2, 1), a quarter turn round to (1, 2) and back to (1,
    // 1).
    Hpgl("IN;PU400,400;WG400,0,90;");
    segs = Segments();
    ASSERT_EQ(segs.size(), 3u);
    ExpectSegments({segs[0]}, {{PrimLine, 1, 1, 2, 1}}, "wedge side");
    EXPECT_EQ(segs[1]->kind, PrimArc);
    EXPECT_NEAR(segs[1]->x2, 1, 1e-12);
    EXPECT_NEAR(segs[1]->y2, 2, 1e-12);
    ExpectSegments({segs[2]}, {{PrimLine, 1, 2, 1, 1}}, "wedge side back");

    Clear();
    // PV takes x, y, width, length and angle. A width of 20 is 0.05, and a length of 400 at 90
    // degrees leads from (0, 1) to (0, 2). The second one, after PR, adds 400 to P at 1 and so
    // runs from 2 to 2 + 2 = 4.
    Hpgl("IN;SP2;PU400,0;PV0,400,20,400,90;PR;PV400,0,40,800,0;");
    ASSERT_EQ(store.primitives.size(), 2u);
    const ImportPrimitive& n = Prim(0);
    EXPECT_EQ(n.kind, PrimNotchSegment);
    EXPECT_NEAR(n.x1, 0, 1e-12);
    EXPECT_NEAR(n.y1, 1, 1e-12);
    EXPECT_NEAR(n.x2, 0, 1e-12);
    EXPECT_NEAR(n.y2, 2, 1e-12);
    EXPECT_NEAR(n.arcValue, 0.05, 1e-12);
    EXPECT_EQ(n.attribute, 14);
    EXPECT_EQ(n.code, -1);
    EXPECT_EQ(n.layer, 2);
    // A relative notch starts from P, which notches do not move.
    EXPECT_NEAR(Prim(1).x1, 2, 1e-12);
    EXPECT_NEAR(Prim(1).x2, 4, 1e-12);
}

TEST_F(HpglReader, LabelsTakeTheirOriginAndMoveThePen)
{
    // A label that is one of these characters becomes a point under the centred origins 5 and 15
    // in the table; with LO1 the same o stays a text.
    Settings("[Import]\nHPGLDrillSymbols=o+\n");
    const struct {
        // SI0.2,0.4 makes a character 0.2 wide and 0.4 high, so AB moves the pen by 0.4. LO5
        // centres the text on P: 1 - 0.2 both ways. LO19 shifts it by its whole width and height
        // plus a quarter of a character: 0.4 + 0.05 and 0.4 + 0.1. A line feed lowers the pen by
        // 0.4 and keeps x. DT35 makes the character with code 35, #, end the label.
        std::string hpgl;
        int kind;
        double cx, cy;  // the reference point of a text, the place of a point
        double nextX, nextY;
    } cases[] = {
        {"IN;PU400,400;SI0.2,0.4;LBAB\x03;", PrimText, 1, 1, 1.4, 1},
        {"IN;PU400,400;SI0.2,0.4;LO5;LBAB\x03;", PrimText, 0.8, 0.8, 1.4, 1},
        {"IN;PU400,400;SI0.2,0.4;LO19;LBAB\x03;", PrimText, 1 - 0.45, 1 - 0.5, 1.4, 1},
        {"IN;PU400,400;SI0.2,0.4;LBA\nB\x03;", PrimText, 1, 1, 1.4, 0.6},
        {"IN;PU400,400;SI0.2,0.4;DI0,1;LBAB\x03;", PrimText, 1, 1, 1, 1.4},
        {"IN;PU400,400;SI0.2,0.4;DT*;LBAB*;", PrimText, 1, 1, 1.4, 1},
        {"IN;PU400,400;SI0.2,0.4;DT35;LBAB#;", PrimText, 1, 1, 1.4, 1},
        {"IN;PU400,400;LO5;LBo\x03;", PrimPoint, 1, 1, 1, 1},
        {"IN;PU400,400;LO15;LB+\x03;", PrimPoint, 1, 1, 1, 1},
        {"IN;PU400,400;LO1;LBo\x03;", PrimText, 1, 1, 1.25, 1},
        {"IN;PU400,400;LO5;LBx\x03;", PrimText, 1 - 0.125, 1 - 0.25, 1.25, 1},
    };
    for (const auto& c : cases) {
        Clear();
        // The last of these moves draws a line from P, which shows how far the label moved the
        // pen: by its width for a text, not at all for a point.
        Hpgl(c.hpgl + "PD;PR0,0,400,0;");
        ASSERT_GE(store.primitives.size(), 2u) << c.hpgl;
        const ImportPrimitive& t = Prim(0);
        EXPECT_EQ(t.kind, c.kind) << c.hpgl;
        EXPECT_NEAR(t.cx, c.cx, 1e-9) << c.hpgl;
        EXPECT_NEAR(t.cy, c.cy, 1e-9) << c.hpgl;
        if (c.kind == PrimText) {
            EXPECT_EQ(t.text.find_first_of("\x03*#"), std::string::npos) << c.hpgl;
            EXPECT_DOUBLE_EQ(t.arcValue, c.hpgl.find("SI") != std::string::npos ? 0.4 : ctx.textSize);
        } else {
            EXPECT_EQ(t.code, 13);
            EXPECT_DOUBLE_EQ(t.arcValue, ctx.textSize);
        }
        const auto segs = Segments();
        EXPECT_NEAR(segs.back()->x1, c.nextX, 1e-9) << c.hpgl;
        EXPECT_NEAR(segs.back()->y1, c.nextY, 1e-9) << c.hpgl;
    }
}

TEST_F(HpglReader, CharacterSizesSlantAndSpacing)
{
    const struct {
        // SR takes percent of the plot area, here 2 % of a height of 21; without parameters it is
        // 1.5 %. Negative sizes give a positive height. SL takes the tangent of the slant, so SL1
        // is 45 degrees. CP-1 moves back one character of 0.2, to x = 0.8.
        std::string hpgl;
        double height, slant, x, y;  // of the text at origin 1
    } cases[] = {
        {"IN;PU400,400;SR1,2;LBA\x03;", 0.02 * 21, 0, 1, 1},
        {"IN;PU400,400;SR;LBA\x03;", 0.015 * 21, 0, 1, 1},
        {"IN;PU400,400;SI0.2,0.4;SI;LBA\x03;", 0.5, 0, 1, 1},
        {"IN;PU400,400;SI-0.2,-0.4;LBA\x03;", 0.4, 0, 1, 1},
        {"IN;PU400,400;SL1;LBA\x03;", 0.5, 45, 1, 1},
        {"IN;PU400,400;SL1;SL;LBA\x03;", 0.5, 0, 1, 1},
        {"IN;PU400,400;SI0.2,0.4;CP2,1;LBA\x03;", 0.4, 0, 1.4, 0.6},
        {"IN;PU400,400;SI0.2,0.4;CP-1;LBA\x03;", 0.4, 0, 0.8, 1},
        {"IN;PU400,400;SI0.2,0.4;DR0,1;LBA\x03;", 0.4, 0, 1, 1},
    };
    for (const auto& c : cases) {
        Clear();
        Hpgl(c.hpgl);
        ASSERT_EQ(store.primitives.size(), 1u) << c.hpgl;
        const ImportPrimitive& t = Prim(0);
        EXPECT_EQ(t.text, "A");
        EXPECT_NEAR(t.arcValue, c.height, 1e-12) << c.hpgl;
        // For a text, startAngle holds the direction and endAngle the slant.
        EXPECT_NEAR(t.endAngle, c.slant, 1e-12) << c.hpgl;
        EXPECT_NEAR(t.cx, c.x, 1e-12) << c.hpgl;
        EXPECT_NEAR(t.cy, c.y, 1e-12) << c.hpgl;
    }
    // DR scales the rise by the plot area's height over its width.
    Clear();
    Hpgl("IN;PU400,400;DR1,1;LBA\x03;");
    ASSERT_EQ(store.primitives.size(), 1u);
    EXPECT_NEAR(Prim(0).startAngle, std::atan2(21.0, 29.7) * 180 / Pi, 1e-9);
}

TEST_F(HpglReader, LabelLengthsAndLabelsCutShort)
{
    const struct {
        // 254 characters are kept; with 255 the label is dropped as a whole and the next command
        // is still carried out. A label the file ends in is kept, an empty one stores nothing, and
        // of CR LF only the line feed stays.
        std::string hpgl;
        std::vector<std::string> texts;
        size_t lines;
    } cases[] = {
        {"IN;LB" + std::string(254, 'A') + "\x03;PD400,0;", {std::string(254, 'A')}, 1},
        {"IN;LB" + std::string(255, 'A') + ";PD400,0;", {}, 1},
        {"IN;LB\x03;PD400,0;", {}, 1},
        {"IN;LBabc", {"abc"}, 0},
        {"IN;LBab\r\nc\x03", {"ab\nc"}, 0},
    };
    for (const auto& c : cases) {
        Clear();
        Hpgl(c.hpgl);
        std::vector<std::string> texts;
        size_t lines = 0;
        for (const auto& p : store.primitives) {
            if (p->kind == PrimText)
                texts.push_back(p->text);
            else if (p->kind == PrimLine)
                ++lines;
        }
        EXPECT_EQ(texts, c.texts) << c.hpgl.substr(0, 20);
        EXPECT_EQ(lines, c.lines) << c.hpgl.substr(0, 20);
    }
}

TEST_F(HpglReader, MalformedAndTruncatedInputEndsCleanly)
{
    const struct {
        // The case with zero bytes passes its length, 14, since a string made from the bare
        // literal would end at the first zero. A sweep of 999999999 is accepted, and two more
        // digits refuse the file, as does a 1 with 400 zeros, which no double can hold. Lines
        // stored before the refusal stay, so that case expects 1.
        std::string hpgl;
        size_t segments;
    } cases[] = {
        {"", 0},
        {"IN", 0},
        {"IN;PD400", 0},
        {"IN;PD400,", 0},
        {"IN;PD400,0", 1},
        {"IN;AA", 0},
        {"IN;PD;AA0,0", 0},
        {"IN;SC1,2,3", 0},
        {"IN;DT", 0},
        {";;;;;;", 0},
        {"@@@@", 0},
        {std::string("IN;\0\0\0PD400,0;", 14), 1},
        {"IN;PD99999999999999999999999,0;", 1},
        {"IN;PD400,0;,,,..--!!;PD400,400;", 2},
        {"IN;!", 0},
        {"IN;PD;AT0,0,0,0;", 0},
        {"IN;PU400,0;PD;AA0,0,999999999;WG400,999999999,-999999999;", 4},
        // Numbers no plot holds refuse the file, with the command that held them.
        {"IN;PD400,0;PD1" + std::string(400, '0') + ",0;", 1},
        {"IN;PU400,0;PD;AA0,0,99999999999;", 0},
    };
    for (const auto& c : cases) {
        Clear();
        Hpgl(c.hpgl);
        EXPECT_EQ(Segments().size(), c.segments) << c.hpgl;
        // Picks the two refused cases: one by its eleven nines, which the accepted sweep of nine
        // nines does not match, the other by its length. The flag is compared both ways, so
        // refusing odd but readable input fails as well.
        const bool refused = c.hpgl.find("AA0,0,99999999999") != std::string::npos || c.hpgl.size() > 400;
        EXPECT_EQ((ctx.status & ImportFailed) != 0, refused) << c.hpgl;
        if (refused) {
            EXPECT_NE(ctx.failure.find("cannot be read"), std::string::npos) << ctx.failure;
        }
    }
    ReadsGarbageAndPrefixes(hpgl_read_file,
                            "IN;SP1;PU0,0;PD400,0;AA0,0,90;AT1,2,3,4;CI10;EA5,5;WG1,2,3;LO5;LBx\x03;"
                            "PV1,2,3,4,5;SC0,1,0,1;PG;!A4;DI1,0;SI1,1;");
}

// hp2xx reads the fixture as HP-GL without a complaint and draws what we read, up to its
// own fit of the drawing on its page.
TEST_F(HpglReader, APeerReadsTheSameLines)
{
    if (std::system("command -v hp2xx >/dev/null 2>&1") != 0)
        ORACLE_MISSING("hp2xx is not installed");
    // Straight strokes only, because each peer segment is expected to be a line. Absolute,
    // relative and rectangle commands are mixed, so P has to be followed through all three.
    const std::string fixture = "IN;SP1;PU100,200;PD500,200;PR0,300;PA;EA900,900;PU50,50;PD60,70,300,20;";
    env.Write("in.hpg", fixture);
    const std::string in = env.Path("in.hpg"), out = env.Path("peer.hpg"), log = env.Path("peer.log");
    // This first run is only for its report; the second one writes the drawing out again as HP-GL.
    ASSERT_EQ(std::system(("hp2xx -m pre " + in + " >" + log + " 2>&1").c_str()), 0);
    const std::string report = env.Read("peer.log");
    EXPECT_NE(report.find("ignored: 0"), std::string::npos) << report;
    EXPECT_NE(report.find("Unexpected event(s):  0"), std::string::npos) << report;
    ASSERT_EQ(std::system(("hp2xx -q -m hpgl -f " + out + " " + in).c_str()), 0);

    // Copies the coordinates, since Segments returns pointers to primitives and the store is
    // cleared before the second reading.
    auto lines = [this] {
        std::vector<Seg> out;
        for (const ImportPrimitive* p : Segments())
            out.push_back({p->kind, p->x1, p->y1, p->x2, p->y2});
        return out;
    };
    Hpgl(fixture);
    const std::vector<Seg> ours = lines();
    Clear();
    Hpgl(env.Read("peer.hpg"));
    const std::vector<Seg> peer = lines();
    ASSERT_EQ(peer.size(), ours.size());
    // hp2xx moves the drawing's lower left corner to 0 and scales it uniformly.
    auto box = [](const std::vector<Seg>& s) {
        // Left, bottom, right, top, starting inside out so that the first segment replaces all
        // four.
        std::vector<double> b = {1e9, 1e9, -1e9, -1e9};
        for (const Seg& p : s) {
            b[0] = std::min({b[0], p.x1, p.x2});
            b[1] = std::min({b[1], p.y1, p.y2});
            b[2] = std::max({b[2], p.x1, p.x2});
            b[3] = std::max({b[3], p.y1, p.y2});
        }
        return b;
    };
    const auto a = box(ours), b = box(peer);
    // Taken from the widths alone and used for y as well, so a drawing stretched in one direction
    // would fail. Each side is measured from its own corner, which cancels the move.
    const double k = (b[2] - b[0]) / (a[2] - a[0]);
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(peer[i].kind, PrimLine);
        EXPECT_NEAR((ours[i].x1 - a[0]) * k, peer[i].x1 - b[0], 1e-3) << i;
        EXPECT_NEAR((ours[i].y1 - a[1]) * k, peer[i].y1 - b[1], 1e-3) << i;
        EXPECT_NEAR((ours[i].x2 - a[0]) * k, peer[i].x2 - b[0], 1e-3) << i;
        EXPECT_NEAR((ours[i].y2 - a[1]) * k, peer[i].y2 - b[1], 1e-3) << i;
    }
}

}  // namespace
