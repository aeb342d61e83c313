// Plot output of internals, outline notches and stripes, and the plotted ruler and position
// marks: recorded on device 99, and HP-GL read back by hp2xx.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/InternalsPlot.h"
#include "laymor/output/StripesAndFabric.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/testing/TestEnv.h"
#include "plotter/job/PlotMotion.h"
#include "plotter/job/PlotParms.h"

using namespace laymor;

namespace {

class InternalsPlotTest : public laymortest::MarkerTest {
protected:
    // Device 99 records; a coefficient of 100 gives 0.01 cm units.
    PlotParms* Open(int device = 99, const std::string& path = "")
    {
        char name[] = "None";
        return pStart(path.c_str(), device, 1, 0, 0, 0, 0, 0, 0, 0, 1, 100, 200, device == 99 ? 100.0 : 1.0,
                      device == 99 ? 100.0 : 1.0, 1, "", 0, name, nullptr, 0.01, 0, 0, 0, 1);
    }
    // Returns a copy, so the nodes stay usable while the job plots on or after it is closed.
    static std::vector<CMetaNode> Nodes(const PlotParms* job)
    {
        return {job->recording->begin(), job->recording->end()};
    }
    static std::vector<CMetaNode> Texts(const PlotParms* job)
    {
        std::vector<CMetaNode> out;
        for (const CMetaNode& n : Nodes(job))
            if (n.GetOperation() == CMetaNode::Text)
                out.push_back(n);
        return out;
    }
    // A negative result from pEnd fails the test, so tests end their jobs through here.
    void Close(PlotParms*& job) { EXPECT_GE(pEnd(job, nullptr), 0); }
    platform::testing::TestEnv env;
};

// The ruler's top is at 10 cm and its baseline 1 cm lower, at 900 units. Lines that end on the
// baseline are not ticks, and the height test in the count leaves them out.
TEST_F(InternalsPlotTest, AMetricRulerTicksEveryCentimetreAndNumbersTheMetres)
{
    Units().LinearUnit = 2;
    PlotParms* job = Open();
    ASSERT_NE(job, nullptr);
    PlotRuler(job, 0, 250, 10, 0);
    int ticks = 0;
    for (const CMetaNode& n : Nodes(job))
        ticks += n.GetOperation() == CMetaNode::Line && std::fabs(n.GetY() - 900.0) > 1.0;
    // Both ends carry a tick: 0 to 250 cm makes 251.
    EXPECT_EQ(ticks, 251);
    const std::vector<CMetaNode> texts = Texts(job);
    ASSERT_EQ(texts.size(), 3u);
    // The numbers stand at 0, 100 and 200 cm, each shifted right by 10 units (0.1 cm) from its
    // tick.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[static_cast<std::size_t>(i)].GetText(), std::to_string(i));
        EXPECT_NEAR(texts[static_cast<std::size_t>(i)].GetX(), i * 10000 + 10, 1.0);
    }
    Close(job);
}

// 100 cm are 39.37 inches, so the last whole inch is 39. Yard 1 lies at 91.44 cm, or 9144 units,
// and yard 2 would be past the end.
TEST_F(InternalsPlotTest, AnInchRulerCoversTheInchesAndNumbersTheYards)
{
    Units().LinearUnit = 3;
    PlotParms* job = Open();
    PlotRuler(job, 0, 100, 10, 0);
    int ticks = 0;
    for (const CMetaNode& n : Nodes(job))
        ticks += n.GetOperation() == CMetaNode::Line && std::fabs(n.GetY() - 900.0) > 1.0;
    EXPECT_EQ(ticks, 40) << "inches 0 to 39";
    const std::vector<CMetaNode> texts = Texts(job);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[1].GetX(), 9144 + 10, 1.0);
    EXPECT_EQ(texts[1].GetText(), "1");
    Close(job);
}

TEST_F(InternalsPlotTest, PositionMarksWrapTheLettersAndLeaveTheOpenEnds)
{
    PlotParms* job = Open();
    std::vector<double> starts(27), ends(27);
    // Apart from the two altered below, the starts run from 10 to 36 and the ends from 50 to 76,
    // strictly inside 0 to 100, so they all get their marks.
    for (int i = 0; i < 27; ++i) {
        starts[static_cast<std::size_t>(i)] = 10 + i;
        ends[static_cast<std::size_t>(i)] = 50 + i;
    }
    starts[1] = 100;  // exactly at the high end: no start mark
    ends[2] = 0;      // exactly at the low end: no end mark
    PlotPositionMarks(job, 0, 100, 10, 27, starts.data(), ends.data(), 0);
    std::string letters;
    for (const CMetaNode& n : Texts(job))
        letters += n.GetText();
    // 27 ranges have 54 ends; the two on the limits go unmarked, which leaves 52 letters.
    EXPECT_EQ(letters.size(), 52u);
    // Range A gives its start and its end, B just its end and C just its start: "AABC".
    EXPECT_EQ(letters.substr(0, 4), "AABC") << letters;
    EXPECT_EQ(letters.substr(letters.size() - 2), "AA") << "the 27th range is lettered A again";
    PlotJob().CutOnlyOutput = 1;
    const std::size_t before = job->recording->size();
    PlotRuler(job, 0, 10, 10, 0);
    EXPECT_EQ(job->recording->size(), before) << "nothing in a cut-only job";
    Close(job);
}

// A handled internal has its kind negated, which lets the test see which passes ran. The drill
// hole is plotted in both kinds of job, the text and the line just in the full one.
TEST_F(InternalsPlotTest, ACutOnlyJobStartsAtTheDrillPassAndToolsGoPerSize)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 40, 30));
    laymortest::AddInternal(piece, InternalText, 5, 5, 0, 0, 1.0).text = new std::string("TXT");
    piece->internals->back().modeCode = MakeInternalModeCode(0, 0, OpDraw, 0, 0);
    laymortest::AddInternal(piece, InternalLine, 10, 10, 20, 10).modeCode =
        MakeInternalModeCode(0, 0, OpDraw, 0, 0);
    laymortest::AddInternal(piece, InternalButton, 30, 20, 1.0, 0).modeCode =
        MakeInternalModeCode(0, 0, OpDrill, 0, 0);
    const PlacementTransform place{};
    // The full job runs first and the cut-only job second, on the same piece and the same
    // internals.
    for (int cutOnly : {0, 1}) {
        PlotJob().CutOnlyOutput = cutOnly;
        PlotParms* job = Open();
        int part = 0;
        PlotPieceInternals(job, piece, piece->internals, &place, 260, 0, 0, 0, 0, &part, -1, 0.0, 1.0,
                           PlotClip{}, 0);
        EXPECT_EQ(Texts(job).size(), 0u) << "the recording device takes no texts";
        // Handled internals are marked (the caller clears them): a cut-only job never
        // reaches the text and draw passes.
        EXPECT_LT((*piece->internals)[2].kind, 0) << cutOnly;
        EXPECT_EQ((*piece->internals)[0].kind < 0, cutOnly == 0) << cutOnly;
        EXPECT_EQ((*piece->internals)[1].kind < 0, cutOnly == 0) << cutOnly;
        // The signs must be taken off again before the next round: the internals would otherwise
        // enter it already marked as handled, and the checks for the cut-only job would see the
        // marks of the full one.
        for (InternalObject& o : *piece->internals)
            o.kind = std::abs(o.kind);
        Close(job);
    }
    // The number is 600 times the first argument plus the second plus 1, so (1, 0) gives 601. A
    // first argument of -1 counts as 0 and gives 1, not -599.
    EXPECT_EQ(PerSizeToolNumber(0, 1), 2);
    EXPECT_EQ(PerSizeToolNumber(0, 2), 3);
    EXPECT_EQ(PerSizeToolNumber(1, 0), 601);
    EXPECT_EQ(PerSizeToolNumber(-1, 0), 1);
    FreePieceRecord(piece, 1);
}

TEST_F(InternalsPlotTest, AGrainLineAndADartPlotTheirScreenStrokes)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 40, 30));
    piece->rotationAllowance = 1;
    laymortest::AddInternal(piece, InternalBaseLine, 5, 15, 35, 15).modeCode =
        MakeInternalModeCode(0, 0, OpDraw, 0, 0);
    // The legs run from the point at (20, 20) to (15, 0) and, through dartX and dartY, to (25, 0).
    InternalObject& dart = laymortest::AddInternal(piece, InternalDartPoint, 20, 20, 15, 0, 0.2);
    dart.dartX = 25;
    dart.dartY = 0;
    dart.modeCode = MakeInternalModeCode(0, 0, OpDraw, 0, 0);
    const PlacementTransform place{};
    PlotParms* job = Open();
    int part = 0;
    PlotPieceInternals(job, piece, piece->internals, &place, 260, 0, 0, 0, 0, &part, -1, 0.0, 1.0, PlotClip{},
                       0);
    // The count is checked from below: the grain line and the legs give six lines, and the cross
    // at the drill point adds more.
    int lines = 0;
    for (const CMetaNode& n : Nodes(job))
        lines += n.GetOperation() == CMetaNode::Line;
    // The grain line's half arrow and shaft (2), the dart's two long legs in two pieces each
    // (4); the drill point of a drawn dart drawn as a cross.
    EXPECT_GE(lines, 6);
    EXPECT_LT((*piece->internals)[0].kind, 0);
    EXPECT_LT((*piece->internals)[1].kind, 0);
    Close(job);
    FreePieceRecord(piece, 1);
}

// The notch opens from 9.5 to 10.5 on the edge y 0 and reaches 2 cm into the piece. Both shapes go
// down to that depth; the over-cut setting changes just the form of the bottom.
TEST_F(InternalsPlotTest, AUNotchOnTheOutlineIsRoundWithoutOvercutAndABoxWithIt)
{
    OutlineNotch n;
    n.kind = NotchU;
    n.x = 10;
    n.y = 0;
    n.tipX = 10;
    n.tipY = 2;
    n.width = 1;
    n.entryX = 9.5;
    n.entryY = 0;
    n.exitX = 10.5;
    n.exitY = 0;
    OutlineNotchList list{n};
    std::size_t counts[2] = {};
    for (int overcut : {0, 1}) {
        PlotJob().notchOverCut = overcut;
        PlotParms* job = Open();
        // The pen is brought to the notch's entry first, as it would be when the outline arrives
        // there, so that the lines recorded next are those of the notch.
        pMoveTo(job, 9.5, 0, 0);
        PlotOutlineNotch(job, 0, list, 0);
        int lines = 0;
        double deepest = 0;
        for (const CMetaNode& node : Nodes(job))
            if (node.GetOperation() == CMetaNode::Line) {
                ++lines;
                // The piece lies above the edge, so the largest y is the deepest point: 2 cm, or
                // 200 units.
                deepest = std::max(deepest, node.GetY());
            }
        counts[overcut] = static_cast<std::size_t>(lines);
        EXPECT_NEAR(deepest, 200, 1.0) << "down to the tip " << overcut;
        Close(job);
    }
    // The box goes (9.5, 0), (9.5, 2), (10.5, 2), (10.5, 0), which is three lines. The round form
    // replaces its flat bottom with a chain of short chords.
    EXPECT_EQ(counts[1], 3u) << "a box: two sides and the bottom";
    EXPECT_GT(counts[0], 4u) << "a half circle at the bottom";
}

// The walk follows the rectangle from its lower left corner, counter-clockwise, and leaves an edge
// where a notch has its mouth. A V of width 1 at x 20 is therefore entered at 19.5 and left at
// 20.5.
TEST_F(InternalsPlotTest, TheOutlineWalkCutsEachNotchWhereTheOutlinePassesIt)
{
    // A V notch cut with the outline on the bottom edge, a T notch (cut as a slit) on the
    // right edge and a drawn V notch, which the walk leaves to the internals.
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 40, 30));
    laymortest::AddInternal(piece, NotchV, 20, 0, 20, 1.5, 1.0).modeCode =
        MakeInternalModeCode(0, 0, OpCut, 0, 2);
    laymortest::AddInternal(piece, NotchT, 40, 10, 39, 10, 0.6).modeCode =
        MakeInternalModeCode(0, 0, OpCut, 0, 2);
    laymortest::AddInternal(piece, NotchV, 10, 30, 10, 29, 1.0).modeCode =
        MakeInternalModeCode(0, 0, OpDraw, 0, 2);
    PlotParms* job = Open();
    const PlacementTransform place{};
    PlotOutlineWithNotches(job, piece, piece->internals, &place, 0.0, 1.0, 1, 0, 0);
    // Just the end points of drawn lines are kept, divided by 100 to get back to centimetres.
    // Travel without drawing leaves no entry, so after the slit's tip at (39, 10) the next end is
    // the corner (40, 30).
    std::vector<std::pair<double, double>> ends;
    for (const CMetaNode& n : Nodes(job))
        if (n.GetOperation() == CMetaNode::Line)
            ends.push_back({n.GetX() / 100, n.GetY() / 100});
    const std::vector<std::pair<double, double>> expected{
        {19.5, 0}, {20, 1.5}, {20.5, 0},  // the V notch from its entry to its exit
        {40, 0},   {40, 10},  {39, 10},   // up the right edge to the slit and into it
        {40, 30},  {0, 30},   {0, 0}};    // from the slit's mouth on; the drawn notch is not cut
    // The sizes are compared first, both to guard the indexing and to catch extra stops. The drawn
    // notch at (10, 30) would show as additional ends between (40, 30) and (0, 30).
    ASSERT_EQ(ends.size(), expected.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        EXPECT_NEAR(ends[i].first, expected[i].first, 0.01) << i;
        EXPECT_NEAR(ends[i].second, expected[i].second, 0.01) << i;
    }
    Close(job);
    FreePieceRecord(piece, 1);
}

// The first half checks the stripes on the recording device. The second plots internals and a
// ruler to an HP-GL file and measures the picture hp2xx makes of it, so that the written file is
// tested and not just the calls.
TEST_F(InternalsPlotTest, StripesZigZagAndHpglOfTheInternalsRendersInHp2xx)
{
    MarkerState& m = Marker();
    m.Stripes = StripeValues{10, 0, 0, 0, 0, 0};
    m.NestingWindow = {0, 50, 0, 20, 0};
    PlotParms* job = Open();
    PlotStripes(job, 0, 0, 50, 20);
    std::vector<double> ends;
    for (const CMetaNode& n : Nodes(job))
        if (n.GetOperation() == CMetaNode::Line)
            ends.push_back(n.GetY());
    // Stripes 10 cm apart in a window 50 cm long: the positions 0 and 50 are its edges and get no
    // line.
    ASSERT_EQ(ends.size(), 4u) << "lines at 10, 20, 30 and 40";
    // The window is 20 cm high, so 1000 units is its middle. An end above it means a line plotted
    // upwards, one below it a line plotted downwards; alternating saves the pen the way back.
    for (std::size_t i = 1; i < ends.size(); ++i)
        EXPECT_NE(ends[i] > 1000, ends[i - 1] > 1000) << "directions alternate at line " << i;
    Close(job);

    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 40, 30));
    laymortest::AddInternal(piece, NotchV, 10, 0, 10, 1, 0.6).modeCode =
        MakeInternalModeCode(0, 0, OpCut, 0, 3);
    laymortest::AddInternal(piece, InternalButton, 30, 20, 1.0, 0).modeCode =
        MakeInternalModeCode(0, 0, OpDrill, 0, 3);
    laymortest::AddInternal(piece, InternalLine, 5, 25, 35, 25).modeCode =
        MakeInternalModeCode(0, 0, OpDraw, 0, 3);
    const std::string path = env.Path("internals.plt");
    // This job writes to a file with coefficients of 1, so it has no recording to read and Nodes
    // must not be used on it.
    PlotParms* hpgl = Open(30, path);
    ASSERT_NE(hpgl, nullptr);
    pSetPage(hpgl, 0, 0, 100, 50);
    const PlacementTransform place{};
    int part = 0;
    PlotPieceInternals(hpgl, piece, piece->internals, &place, 260, 0, 0, 0, 0, &part, 1, 0.0, 1.0, PlotClip{},
                       0);
    Units().LinearUnit = 2;
    PlotRuler(hpgl, 0, 40, 40, 0);
    // The job has to be closed before hp2xx reads the file, since the output is complete only
    // then.
    Close(hpgl);
    FreePieceRecord(piece, 1);
    // The test needs hp2xx on the path; without it this check fails rather than skipping the rest.
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    const std::string eps = env.Path("internals.eps");
    ASSERT_EQ(std::system(("hp2xx -q -t -N -m eps -f '" + eps + "' '" + path + "' 2>/dev/null").c_str()), 0);
    std::smatch b;
    // The text is held in a named string because the matches in b point into it and are read
    // further down.
    const std::string picture = platform::testing::TestEnv::ReadFile(eps);
    ASSERT_TRUE(
        std::regex_search(picture, b, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
    // The bounding box is in points, 72 to the inch, so the ruler's 40 cm should measure about
    // 1134.
    const double points = 72.0 / 2.54;
    // From the ruler's and the line's left end (0 and 5) to the ruler's right end at 40 cm;
    // from the notch's tip at 1 cm (the ruler's baseline is at 39) to the ruler top at 40.
    EXPECT_NEAR(std::stod(b[3]) - std::stod(b[1]), 40 * points, 4.0);
    EXPECT_NEAR(std::stod(b[4]) - std::stod(b[2]), 40 * points, 12.0);
}

}  // namespace
