/*
 * Draws measuring rulers onto a recording device context and reads back the ticks and labels they
 * leave. Ticks and Labels turn the log into plain lists, which the tests compare with positions
 * worked out from the strip's size and the range it covers. The unit settings are shared state
 * that decides the steps and the label style, so a test sets them before it draws or formats. The
 * last test calls the label formatter directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "patrona/grading/LengthUnits.h"
#include "patrona/output/RulerStrips.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/gdi.h"

namespace {

using platform::Point;
using platform::RecordingDC;
using platform::Rect;
using Op = platform::RecordingDC::Op;

struct Tick {
    Point from, to;
    int pen;
};

std::vector<Tick> Ticks(const RecordingDC& dc)
{
    std::vector<Tick> out;
    for (const RecordingDC::Record& r : dc.Records())
        if (r.op == Op::Line)
            out.push_back({r.pts[0], r.pts[1], r.pen.width});
    return out;
}

// Ticks counted by their length (pixels) and pen width.
std::map<std::pair<int, int>, int> TickKinds(const std::vector<Tick>& ticks, bool horizontal)
{
    std::map<std::pair<int, int>, int> kinds;
    // A tick runs from its inner end to the strip's bottom or right edge, so this difference is
    // positive. The length is part of the key, so ticks of different steps at one place are
    // counted apart.
    for (const Tick& t : ticks)
        ++kinds[{horizontal ? t.to.y - t.from.y : t.to.x - t.from.x, t.pen}];
    return kinds;
}

struct Label {
    std::string text;
    Point at;
    int height;
    int escapement;
    // Lets whole lists of labels be compared in one check.
    bool operator==(const Label&) const = default;
};

std::vector<Label> Labels(const RecordingDC& dc)
{
    std::vector<Label> out;
    for (const RecordingDC::Record& r : dc.Records())
        if (r.op == Op::TextOut) {
            // Checked here so that each label read by any of the tests has its typeface and weight
            // verified too.
            EXPECT_EQ(r.font.face, "Helvetica");
            EXPECT_EQ(r.font.weight, 400);
            out.push_back({r.text, r.pts[0], r.font.height, r.font.escapement});
        }
    return out;
}

class RulerStrips : public PatronaTest {};

TEST_F(RulerStrips, MillimetresAlongAHorizontalStrip)
{
    LengthUnits().linear = 1;
    RecordingDC dc;
    const platform::Font font = dc.GetFont();
    const platform::Pen pen = dc.GetPen();
    DrawHorzRulerStrip(dc, {0, 0, 600, 30}, 0, 100);

    // 1 mm spans 6 pixels: every mm 3 pixels, every 2 mm 7, every 10 mm 15 with a label,
    // every 20 mm 15 more with the thick pen; the ends of the strip carry none.
    const std::vector<Tick> ticks = Ticks(dc);
    // Each step is drawn over its full range, even where a coarser one falls: 20 mm carries all
    // four kinds. With both ends left out, 100 mm gives 99 ticks of 1 mm, 49 of 2 mm, 9 of 10 mm
    // and 4 of 20 mm.
    EXPECT_EQ(TickKinds(ticks, true),
              (std::map<std::pair<int, int>, int>{{{3, 1}, 99}, {{7, 1}, 49}, {{15, 1}, 9}, {{15, 3}, 4}}));
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().from, (Point{6, 27}));
    EXPECT_EQ(ticks.front().to, (Point{6, 30}));
    // The steps go from finest to coarsest, so the last tick is the thick one at 80 mm: 80 * 6 =
    // 480.
    EXPECT_EQ(ticks.back().from, (Point{480, 15}));

    std::vector<Label> expected;
    // A label starts 2 pixels right of its tick and 2 below the top: 10 mm gives x = 62.
    for (int v = 10; v <= 90; v += 10)
        expected.push_back({std::to_string(v), {v * 6 + 2, 2}, 10, 0});
    EXPECT_EQ(Labels(dc), expected);
    // The strip must hand the device context back with the font and pen it came with.
    EXPECT_EQ(dc.GetFont(), font);
    EXPECT_EQ(dc.GetPen(), pen);
}

TEST_F(RulerStrips, InchFractionsHalveDownToThirtySeconds)
{
    LengthUnits().linear = 3;
    LengthUnits().decimalInch = 0;
    RecordingDC dc;
    DrawHorzRulerStrip(dc, {0, 0, 400, 24}, 0, 2);
    // 1/32 inch spans 6.25 pixels; labels every eighth (25 pixels).
    EXPECT_EQ(TickKinds(Ticks(dc), true),
              (std::map<std::pair<int, int>, int>{{{3, 1}, 63}, {{6, 1}, 31}, {{12, 1}, 15}, {{12, 3}, 7}}));
    // The whole part is dropped from fractions, so the second inch repeats the texts of the first.
    // The eighth label, at 8 * 25 + 2 = 202, is the whole inch.
    const std::vector<std::string> texts{"1/8", "1/4", "3/8", "1/2", "5/8", "3/4", "7/8", "1",
                                         "1/8", "1/4", "3/8", "1/2", "5/8", "3/4", "7/8"};
    const std::vector<Label> labels = Labels(dc);
    ASSERT_EQ(labels.size(), texts.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].text, texts[i]);
        EXPECT_EQ(labels[i].at, (Point{25 * int(i + 1) + 2, 2}));
        // Whole inches are set larger than the fractions between them.
        EXPECT_EQ(labels[i].height, texts[i] == "1" ? 8 : 5) << texts[i];
    }
}

TEST_F(RulerStrips, VerticalStripsRunUpwardsWithTurnedLabels)
{
    LengthUnits().linear = 1;
    RecordingDC dc;
    DrawVertRulerStrip(dc, {10, 0, 40, 600}, 0, 100);
    const std::vector<Tick> ticks = Ticks(dc);
    EXPECT_EQ(TickKinds(ticks, false),
              (std::map<std::pair<int, int>, int>{{{3, 1}, 99}, {{7, 1}, 49}, {{15, 1}, 9}, {{15, 3}, 4}}));
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().from, (Point{37, 594}));  // 1 mm above the bottom edge
    EXPECT_EQ(ticks.front().to, (Point{40, 594}));
    const std::vector<Label> labels = Labels(dc);
    ASSERT_EQ(labels.size(), 9u);
    // 10 mm lies 60 pixels above the bottom, at y = 540, and the text starts 2 further up.
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    EXPECT_EQ(labels[0], (Label{"10", {12, 538}, 10, 900}));
    EXPECT_EQ(labels[8], (Label{"90", {12, 58}, 10, 900}));
}

TEST_F(RulerStrips, StripsTooSmallOrEmptyRangesDrawNothing)
{
    struct Case {
        Rect strip;
        int horizontal;
        double a, b;
        bool draws;
    };
    // A strip needs at least 100 pixels along and 20 across, whichever way it runs. A range that
    // is empty or reversed draws nothing, while a huge one must still finish and draw.
    const Case cases[] = {
        {{0, 0, 100, 20}, 1, 0, 10, true},
        {{0, 0, 100, 19}, 1, 0, 10, false},
        {{0, 0, 99, 20}, 1, 0, 10, false},
        {{0, 0, 20, 100}, 0, 0, 10, true},
        {{0, 0, 19, 100}, 0, 0, 10, false},
        {{0, 0, 20, 99}, 0, 0, 10, false},
        {{0, 0, 100, 20}, 1, 5, 5, false},
        {{0, 0, 100, 20}, 1, 6, 5, false},
        {{0, 0, 100, 20}, 1, 0, 1e308, true},
        // Far from zero the finest steps are lost to the numbers' precision: the coarse
        // ones are still drawn.
        {{0, 0, 100, 20}, 1, 1e22, 1e22 + 1e7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.strip.right << " x " << c.strip.bottom << " from " << c.a << " to " << c.b);
        RecordingDC dc;
        DrawRulerStrip(dc, c.strip, c.a, c.b, c.horizontal);
        EXPECT_EQ(!dc.Records().empty(), c.draws);
    }
}

TEST_F(RulerStrips, LabelsShowWholeNumbersOrTheFractionAfterThem)
{
    struct Case {
        int inchFractions;
        double v;
        const char* text;
        int whole;
    };
    // Values within about a thousandth of a whole number count as whole, and -0.0009 gives "0"
    // without a sign. Others show just the part after the whole number, with the sign kept: -2.5
    // gives "-.5".
    const Case cases[] = {
        {0, 0.0, "0", 1},        {0, 0.0005, "0", 1},  {0, -0.0009, "0", 1}, {0, 12, "12", 1},
        {0, 2.9996, "3", 1},     {0, -7, "-7", 1},     {0, 12.25, ".25", 0}, {0, -2.5, "-.5", 0},
        {0, 0.6, ".6", 0},       {1, 12.25, "1/4", 0}, {1, 0.375, "3/8", 0}, {1, -0.5, "-1/2", 0},
        {1, 1.03125, "1/32", 0}, {1, 0.3, ".3", 0},  // no power of two holds it: shown as a decimal
    };
    for (const Case& c : cases) {
        // Fractions need both settings: linear 3 and decimalInch 0.
        LengthUnits().linear = c.inchFractions ? 3 : 2;
        LengthUnits().decimalInch = c.inchFractions ? 0 : 1;
        // Old contents show that the text is replaced, not added to.
        std::string text = "old";
        EXPECT_EQ(FormatRulerStripLabel(c.v, text), c.whole) << c.v;
        EXPECT_EQ(text, c.text) << c.v;
    }
    // Decimal inches label as decimals.
    LengthUnits().linear = 3;
    LengthUnits().decimalInch = 1;
    std::string text;
    FormatRulerStripLabel(0.375, text);
    EXPECT_EQ(text, ".375");
}

}  // namespace
