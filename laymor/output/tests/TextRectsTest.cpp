// Texts of the internal text dialog: angles and escapements, font heights at the
// preview's scale, and what DrawAll records.
#include <gtest/gtest.h>

#include <cmath>

#include "laymor/output/DrawColors.h"
#include "laymor/output/TextRects.h"
#include "laymor/testing/InternalsTest.h"
#include "misc/WorldDC.h"

using namespace laymor;

namespace {

class TextRectsTest : public laymortest::MarkerTest {};

CGlobalRect Box(double x0, double y0, double x1, double y1)
{
    return laymortest::MakeTextBox(x0, y0, x1, y1);
}

}  // namespace

TEST_F(TextRectsTest, DefaultFontAndAngleFromEscapement)
{
    CTextRect empty;
    EXPECT_EQ(empty.GetFont().height, 0);
    EXPECT_EQ(empty.GetFont().charSet, 1);
    EXPECT_EQ(empty.GetFont().quality, 1);
    EXPECT_EQ(empty.GetFont().pitchAndFamily, 1);
    EXPECT_EQ(empty.GetWorld(), nullptr);

    CTextRect text(Box(0, 0, 4, 1), "A", 1.0, MarkerLogFont{}, nullptr, 3, TextOrdinary);
    text.SetAngle(12.5);
    // The font holds angles in tenths of a degree, so 12.5 degrees become 125.
    EXPECT_EQ(text.GetFont().escapement, 125);
    EXPECT_EQ(text.GetFont().orientation, 125);
    CTextRect copy(text.Rect(), "A", 1.0, text.GetFont(), nullptr, 3, TextOrdinary);
    // A text built from a font takes its angle from the escapement in whole degrees: 125 gives 12,
    // and the half degree is lost.
    EXPECT_EQ(copy.GetAngle(), 12);
    // Turning back to 0 turns back by the whole degrees stored: half a degree stays.
    copy.SetAngle(0);
    // The second corner lies 4 units along the baseline from the first, so the half degree left
    // over lifts it by 4 * sin(0.5 degrees), about 0.035.
    EXPECT_NEAR(copy.Rect().Corners()[1].y, text.Rect().Corners()[0].y + 4 * std::sin(0.5 * M_PI / 180),
                1e-9);
}

TEST_F(TextRectsTest, HeightFollowsTheWorldContextOnlyWhenItChanges)
{
    platform::RecordingDC dc(200, 200);
    // Twenty units on 200 pixels, ten pixels a unit.
    cWorldDC world(dc, 0, 0, 20, 20, 0, 0, 200, 200);
    MarkerLogFont font;
    font.height = -7;
    CTextRect none(Box(0, 0, 4, 1), "A", 1.0, font, nullptr, 0, TextOrdinary);
    // Without a world context there is no scale to work out pixels from, so both the height and
    // the font stay as they were.
    none.SetHeight(2.0);
    EXPECT_EQ(none.GetHeight(), 1.0);
    EXPECT_EQ(none.GetFont().height, -7);

    CTextRect text(Box(0, 0, 4, 1), "A", 1.0, font, &world, 0, TextOrdinary);
    // Setting the height the text already has must leave the font alone: -7 would not survive a
    // new calculation.
    text.SetHeight(1.0);
    EXPECT_EQ(text.GetFont().height, -7);
    text.SetHeight(2.0);
    const int pixels = std::abs(world.conv_y(2.0) - world.conv_y(0.0));
    // A height of 2 units spans about 20 pixels, and the font gets one more with a minus sign, so
    // about -21.
    EXPECT_EQ(text.GetFont().height, -(pixels + 1));
}

TEST_F(TextRectsTest, DrawAllWritesTextsThenOutlinesTheCurrentInRed)
{
    platform::RecordingDC dc(200, 200);
    cWorldDC world(dc, 0, 0, 20, 20, 0, 0, 200, 200);
    CTextRects texts;
    texts.Add(CTextRect(Box(1, 1, 5, 2), "label", 1.0, MarkerLogFont{}, &world, 0, TextPieceLabel));
    texts.Add(CTextRect(Box(1, 5, 5, 6), "other", 1.0, MarkerLogFont{}, &world, 1, TextOrdinary));
    // The upper bound is the last index and not the count.
    EXPECT_EQ(texts.GetUpperBound(), 1);
    texts.DrawAll(&dc, world, 1);
    const auto& r = dc.Records();
    // Two texts, then four outline edges for each of the two boxes.
    ASSERT_EQ(r.size(), 2u + 8u);
    EXPECT_EQ(r[0].op, platform::RecordingDC::Op::TextOut);
    EXPECT_EQ(r[0].text, "label");
    EXPECT_EQ(r[0].color, GetDrawColor(ColorFilledContours));
    // The text is anchored at the upper left corner of its box, here (1, 2) in world units.
    EXPECT_EQ(r[0].pts[0], platform::Point(world.conv_x(1), world.conv_y(2)));
    EXPECT_EQ(r[1].color, GetDrawColor(ColorIntersectedPieces));
    EXPECT_NE(r[2].pen.color, platform::RGB(255, 0, 0));
    // The last edge belongs to text 1, the one passed as current; the first edge, at index 2,
    // belongs to the other text and keeps its own colour.
    EXPECT_EQ(r[9].pen.color, platform::RGB(255, 0, 0));
    texts.RemoveAt(0);
    // Removing a text moves the later ones down, so indices held from before no longer fit.
    EXPECT_EQ(texts[0].GetText(), "other");
}
