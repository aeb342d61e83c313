#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/Bytes.h"
#include "platform/testing/TestEnv.h"
#include "plotter/job/PlotArcs.h"
#include "plotter/job/PlotCutting.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotText.h"

namespace {

using namespace platform::testing;

PlotParms* Open(const std::string& path, int device, double coefficient = 1.0, const std::string& font = "")
{
    char name[] = "None";
    return pStart(path.c_str(), device, 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 200, coefficient, coefficient, 1,
                  font.c_str(), 0, name, nullptr, 0.01, 0, 0, 0, 1);
}

std::vector<CMetaNode> Nodes(const PlotParms* job)
{
    return {job->recording->begin(), job->recording->end()};
}

class PlotFiguresTest : public ::testing::Test {
protected:
    TestEnv env{"velmora-plotfig"};
    std::string out = env.Path("out.plt");
};

TEST_F(PlotFiguresTest, ApproximatedArcStaysOnItsCircleWithinTheChordTolerance)
{
    // Device 99 records what it draws; a coefficient of 100 gives 0.01 cm units.
    PlotParms* job = Open("", 99, 100.0);
    const double r = 5.0;
    pDrawArc(job, 15, 10, 10, 15, r);  // a quarter circle about (10, 10), counter-clockwise
    const std::vector<CMetaNode> nodes = Nodes(job);
    ASSERT_GE(nodes.size(), 8u);
    for (size_t i = 1; i < nodes.size(); i += 2) {
        const double x = nodes[i].GetX() / 100, y = nodes[i].GetY() / 100;
        EXPECT_NEAR(std::hypot(x - 10, y - 10), r, 1e-9);
        // The chord's middle stays within the tolerance (0.01 cm) of the arc.
        const double mx = (nodes[i - 1].GetX() / 100 + x) / 2, my = (nodes[i - 1].GetY() / 100 + y) / 2;
        EXPECT_LE(r - std::hypot(mx - 10, my - 10), 0.01 + 1e-9);
        EXPECT_GE(x, 10 - 1e-9);  // counter-clockwise from (15, 10) to (10, 15): the upper right
    }
    EXPECT_DOUBLE_EQ(nodes.back().GetX(), 1000);
    EXPECT_DOUBLE_EQ(nodes.back().GetY(), 1500);
    pEnd(job, nullptr);
}

TEST_F(PlotFiguresTest, CirclesAreDevicePolygonsOrDots)
{
    PlotParms* job = Open("", 99, 100.0);
    pDrawCircle(job, 10, 10, 3);
    const size_t lines = Nodes(job).size() / 2;
    EXPECT_EQ(lines % 4, 0u);
    EXPECT_GE(lines, 8u);
    EXPECT_LE(lines, 72u);
    pEnd(job, nullptr);

    job = Open(out, 40);
    pDrawCircle(job, 2, 3, 1);
    double x, y;
    pGetPosition(job, &x, &y);
    EXPECT_EQ(x, 2.0);              // HP-GL/2 leaves the pen at the centre
    pDrawCircle(job, 5, 5, 0.001);  // below twice the shortest segment: a drill dot
    pEnd(job, nullptr);
    const std::string file = TestEnv::ReadFile(out);
    EXPECT_NE(file.find("SP1PU800,1200CI400"), std::string::npos) << file;
    EXPECT_NE(file.find("PU2000,2000PD2000,2000"), std::string::npos) << file;
}

TEST_F(PlotFiguresTest, DeviceArcsAndTheirFallbacks)
{
    PlotParms* job = Open(out, 41);
    pMoveTo(job, 1, 1, 0);
    pDrawArc(job, 1, 1, 3, 1, 0.5);     // radius below half the chord: the half circle
    pDrawArc(job, 3, 1, 3, 1.0005, 2);  // ends together: a straight line
    pEnd(job, nullptr);
    std::string file = TestEnv::ReadFile(out);
    EXPECT_NE(file.find("AA800,400,180;PD1200,400;"), std::string::npos) << file;

    // Different scales on the axes: no device arc.
    char name[] = "None";
    job = pStart(out.c_str(), 41, 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 200, 1, 2, 1, "", 0, name, nullptr, 0.01, 0,
                 0, 0, 1);
    pDrawArc(job, 1, 1, 3, 1, 1);
    pEnd(job, nullptr);
    file = TestEnv::ReadFile(out);
    EXPECT_EQ(file.find("AA"), std::string::npos) << file;
}

TEST_F(PlotFiguresTest, DeviceLabels)
{
    struct Case {
        int device;
        const char* expected;
    };
    for (const Case& c : {Case{30, "PU;SP1;LT;PU400,800;SI0.50,1.00;DI100,0;PD;LBAB\x03 \n"},
                          Case{51, "X100Y200S*X278Y200S*1121*D2*M15*"}}) {
        SCOPED_TRACE(c.device);
        PlotParms* job = Open(out, c.device);
        pDrawText(job, 1, 2, "   ", 0, 1.0, 0.0, 0);  // blanks only: nothing
        pDrawText(job, 1, 2, "AB", 0, 1.0, 0.0, 0);
        pEnd(job, nullptr);
        EXPECT_NE(TestEnv::ReadFile(out).find(c.expected), std::string::npos) << TestEnv::ReadFile(out);
    }
    PlotParms* job = Open(out, 80);
    pDrawText(job, 1, 2, "AB", 0, 1.0, 0.0, 0);
    EXPECT_EQ(job->segmentCount, 0);
    pEnd(job, nullptr);
    job = Open("", 99);
    pDrawText(job, 1, 2, " A\xE0", 0, 1.0, 0.0, 0);
    ASSERT_EQ(job->recording->size(), 1u);
    EXPECT_EQ(job->recording->front().GetText(), " A\x80");
    pEnd(job, nullptr);
}

// A stroked font of kind 1 holding 'A' (a line up) and 0x80 (a line across).
Bytes Kind1Font(int first, int count, uint16_t secondOffset = 6)
{
    Bytes b(144, 0);
    b[0] = 'P';
    b[1] = 'K';
    Patch(b, 96, U16(12));
    Patch(b, 129, U16(uint16_t(count)));
    b[132] = uint8_t(first);
    b[136] = 10;       // top of capitals
    b[138] = 256 - 2;  // bottom of descenders: -2
    for (int i = 0; i < count; ++i)
        Put(b, U16(uint16_t(i == 0 ? 0 : secondOffset)));
    for (int i = 0; i < count; ++i)
        b.push_back(6);
    // Glyph 0: move (0, 0), draw (0, 6), end; glyph 1: move (0, 0), draw (6, 0), end.
    Put(b, Bytes{0x80, 0x00, 0x80, 0x86, 0, 0, 0x80, 0x00, 0x86, 0x80, 0, 0});
    return b;
}

TEST_F(PlotFiguresTest, StrokeFontDrawsGlyphsAndBadFontsAreRefused)
{
    // Characters 'A' and 'B' map to glyphs 0 and 1; 0xE0 of the text is glyph 0x80.
    Bytes font = Kind1Font('A', 2);
    WriteAll(env.Path("good.chr"), font);
    PlotParms* job = Open("", 99, 100.0, env.Path("good.chr"));
    ASSERT_EQ(job->fontKind, 1);
    EXPECT_TRUE(job->fontError.empty());
    EXPECT_DOUBLE_EQ(job->textScale, 1.0 / 12);
    pDrawText(job, 1, 1, "AB", 0, 1.2, 0.0, 0);
    const std::vector<CMetaNode> nodes = Nodes(job);
    ASSERT_EQ(nodes.size(), 4u);
    // 'A': up by 6 font units of 1.2 / 12 cm; 'B' one advance (0.6 cm) on, across.
    EXPECT_NEAR(nodes[1].GetY() / 100, 1.6, 1e-9);
    EXPECT_NEAR(nodes[2].GetX() / 100, 1.6, 1e-9);
    EXPECT_NEAR(nodes[3].GetX() / 100, 2.2, 1e-9);
    pEnd(job, nullptr);

    struct Bad {
        const char* name;
        Bytes bytes;
    };
    Bytes shortStrokes = Kind1Font('A', 2);
    shortStrokes.resize(shortStrokes.size() - 3);
    Bytes kind2 = Cat({Text("AH01"), U16(100), Bytes{1, 4}, Bytes(8, 0)});
    Bytes kind2Offsets = Cat({Text("AH01"), U16(780), Bytes{1, 4}, Bytes(8, 0), U16(0), U16(50)});
    kind2Offsets.resize(16 + 514 + 256 + 4, 0);
    for (const Bad& bad :
         {Bad{"past 255", Kind1Font(250, 8)}, Bad{"offset past strokes", Kind1Font('A', 2, 40)},
          Bad{"short strokes", shortStrokes}, Bad{"kind 2 without words", kind2},
          Bad{"kind 2 offsets past words", kind2Offsets}, Bad{"three bytes", Text("AJ1")}}) {
        SCOPED_TRACE(bad.name);
        WriteAll(env.Path("bad.fnt"), bad.bytes);
        job = Open("", 99, 100.0, env.Path("bad.fnt"));
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->fontLoaded, 0);
        EXPECT_FALSE(job->fontError.empty());
        pDrawText(job, 1, 1, "AB", 0, 1.0, 0.0, 0);  // the device's own text instead
        ASSERT_EQ(job->recording->size(), 1u);
        EXPECT_EQ(job->recording->front().GetOperation(), CMetaNode::Text);
        pEnd(job, nullptr);
    }
}

TEST_F(PlotFiguresTest, GlyphBlockFontsDrawDownwardsAndSkipDoubleByteCodes)
{
    // Kind 3: glyph 'A' of width 10 with a move to (0, 127) and a draw to (0, 27): y runs
    // downwards, so the line goes up by 100 units.
    auto word = [](uint16_t w) { return Bytes{uint8_t(w >> 8), uint8_t(w)}; };
    const Bytes font =
        Cat({Text("AJ00"), word('A'), word(10), word(0 << 7 | 0), word(0x8000 | 0 << 7 | 100), word(0xFFFF)});
    WriteAll(env.Path("k3.fnt"), font);
    PlotParms* job = Open("", 99, 100.0, env.Path("k3.fnt"));
    ASSERT_EQ(job->fontKind, 3);
    pDrawText(job, 1, 1,
              "\x82\xA0"
              "A",
              0, 1.28, 0.0, 0);  // the double-byte character is skipped
    const std::vector<CMetaNode> nodes = Nodes(job);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_NEAR(nodes[0].GetY() / 100, 1.0 + 1.28 * 127 / 128, 1e-9);
    EXPECT_NEAR(nodes[1].GetY() / 100, 1.0 + 1.28 * 27 / 128, 1e-9);
    pEnd(job, nullptr);
}

}  // namespace

namespace {

class PlotCuttingTest : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"velmora-plotcut"};
    std::string out = env.Path("out.plt");
};

std::string Tail(const std::string& file, const std::string& after)
{
    const size_t at = file.find(after);
    return at == std::string::npos ? file : file.substr(at + after.size());
}

TEST_F(PlotCuttingTest, DrillsNotchesAndPartsOnTheGerberCutter)
{
    PlotParms* job = Open(out, 51);
    pDrill(job, 1, 1, 0, 0.2, 1, 1);
    pNotch(job, 2, 2, 2, 2.5, 0.3, -11, 1, 0);  // a punched notch
    pNotch(job, 3, 2, 3, 2.5, 0.3, 14, 1, 0);   // kind 14: nothing
    for (int i = 0; i < 1000; ++i)
        pPart(job);
    pEnd(job, nullptr);
    const std::string file = Tail(TestEnv::ReadFile(out), "None*");
    // The header leaves the pen down, so the drill lifts it first; the notch is reached
    // with a dot of the current head, then punched.
    EXPECT_EQ(file.substr(0, 37), "M15*X100Y100M43*M15*X200Y200*M14*M68*") << file;
    EXPECT_NE(file.find("N999*D2*M15*N1*D2*M15*M0*"), std::string::npos);
}

TEST_F(PlotCuttingTest, DrawnDrillsAndNotches)
{
    PlotParms* job = Open("", 99, 100.0);
    pDrill(job, 5, 5, 0, 0.5, 0, 0);  // only the cross: two lines
    EXPECT_EQ(job->recording->size(), 4u);
    job->recording->clear();
    pDrill(job, 5, 5, 0, 0.5, 1, 0);  // only the circle
    EXPECT_GE(job->recording->size(), 16u);
    job->recording->clear();
    pMoveTo(job, 0, 0, 0);
    pNotch(job, 2, 2, 2, 3, 0.4, 11, 0, 0);  // V notch: a line to its start, the cut, the line back
    const std::vector<CMetaNode> v = Nodes(job);
    ASSERT_EQ(v.size(), 6u);
    // It starts and ends width / 2 either side of the base and cuts out to the tip.
    EXPECT_NEAR((v[1].GetX() + v[5].GetX()) / 200, 2.0, 1e-9);
    EXPECT_NEAR(std::fabs(v[5].GetX() - v[1].GetX()) / 100, 0.4, 1e-9);
    EXPECT_NEAR(v[3].GetY() / 100, 3.0, 1e-9);
    pEnd(job, nullptr);
}

TEST_F(PlotCuttingTest, FeedsAndPreFeeds)
{
    PlotParms* job = Open(out, 70);
    pMoveTo(job, 1, 1, 0);
    pLineTo(job, 2, 1);
    pFormFeed(job, 0, 0.0);  // a full page width
    pFormFeed(job, 0, -5.0);
    pEnd(job, nullptr);
    std::string file = TestEnv::ReadFile(out);
    EXPECT_NE(file.find("FL100000;FF;\nPU;PA;"), std::string::npos) << file;
    EXPECT_NE(file.find("FL5000;FF;\n"), std::string::npos) << file;

    job = Open(out, 53);
    job->preFeedArmed = 0;
    pPreFormFeed(job, 10, 0);  // arms itself only
    pPreFormFeed(job, 10, 0);
    pEnd(job, nullptr);
    file = TestEnv::ReadFile(out);
    EXPECT_EQ(file.find("ZX"), file.rfind("ZX"));
    EXPECT_NE(file.find("ZX1000*"), std::string::npos) << file;
}

}  // namespace
