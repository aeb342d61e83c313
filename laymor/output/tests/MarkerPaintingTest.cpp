// Painting the marker into a recording: what is filled and with which brush, which pen an
// item's outline takes by its state, fold copies, the contrast rule, the fabric mode that
// cannot match turned stripes, and an undefined marker that paints nothing.
#include "laymor/output/MarkerPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using Op = platform::RecordingDC::Op;

namespace {

// The sheet of 100 by 50 units fills a recording of 1000 by 500 pixels, 10 pixels to the unit, and
// pixel y runs downwards. A piece of 10 by 10 placed at (10, 10) therefore covers x 100 to 200 and
// y 300 to 400.
class MarkerPaintingTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        InstallBoardHooks();  // the items' pixel rectangles
        MarkerState& m = Marker();
        laymortest::SetSheet(100, 50);
        // No label texts: the flags' label bits off keep the records to shapes.
        m.MarkerDisplayFlags =
            static_cast<std::int32_t>(ShowOriginalContour | ShowBufferedContour | kShowFillWithColor);
        laymortest::AddStyle("S", 1);
        Board().viewX1 = 100;
        Board().viewY1 = 50;
        // The hold must be off while ShowWorld sets the transform and on again before anything is
        // painted.
        Board().holdTransform = false;
        laymortest::ShowWorld(1000, 500, 100, 50);
        Board().holdTransform = true;  // the board has no window here: keep this transform
    }
    // The flags are written straight into the item, after which its bounds and then its pixel
    // rectangle are brought up to date by hand. Returns the item's index, which is 0 for the first
    // piece of a test.
    int Place(double x, double y, int flags = 0)
    {
        PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
        piece->styleIndex = 0;
        const int index = laymortest::PlacePiece(piece, x, y);
        Marker().Items.items[static_cast<std::size_t>(index)].flags = flags;
        UpdateItemBounds(index, 0);
        UpdateItemScreenRect(index);
        return index;
    }
    // The fills: polygons without a pen.
    std::vector<platform::RecordingDC::Record> Polygons() const
    {
        std::vector<platform::RecordingDC::Record> out;
        for (const auto& r : dc.Records())
            if (r.op == Op::Polygon && r.pen.style == platform::PS_NULL)
                out.push_back(r);
        return out;
    }
    // The pens of the lines drawn inside a pixel box.
    std::vector<platform::Pen> PensIn(platform::Rect box) const
    {
        // A stroke is judged by its first point alone. The border's lines start at the sheet's
        // edges, outside the boxes used here, and so stay out of the result.
        std::vector<platform::Pen> out;
        for (const auto& r : dc.Records())
            if ((r.op == Op::Line || r.op == Op::Polyline) && !r.pts.empty() && r.pts[0].x >= box.left &&
                r.pts[0].x <= box.right && r.pts[0].y >= box.top && r.pts[0].y <= box.bottom)
                out.push_back(r.pen);
        return out;
    }
    void Paint() { PaintMarkerBoard(dc, PaintRequest{{0, 0, 1000, 500}, 0}, 0, nullptr); }
    // Records pile up until Clear is called, so a test that paints more than once must clear in
    // between or its counts add up.
    platform::RecordingDC dc{1000, 500};
};

TEST_F(MarkerPaintingTest, AnUndefinedMarkerPaintsNothingNotEvenTheBackground)
{
    // A width just above zero counts as undefined too. The piece is placed all the same, to show
    // that it is the marker's width that stops the painting.
    Marker().MarkerWidth = 0.001;
    Place(10, 10);
    Paint();
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(MarkerPaintingTest, TheBackgroundThenTheFillsInThePieceColourThenTheBorder)
{
    Place(10, 10);
    Paint();
    ASSERT_FALSE(dc.Records().empty());
    EXPECT_EQ(dc.Records()[0].op, Op::FillRect);
    EXPECT_EQ(dc.Records()[0].color, GetDrawColor(ColorMarkerBackground));
    // The fill has no pen of its own; the outline is drawn by separate lines, which is how the
    // helpers tell the two apart.
    const auto polygons = Polygons();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].brush.style, platform::BS_SOLID);
    EXPECT_EQ(polygons[0].brush.color, GetPlacedPieceColor(0));
    EXPECT_EQ(polygons[0].pen.style, platform::PS_NULL);
    // The border: 3 pixels in the border colour.
    const auto border = std::count_if(dc.Records().begin(), dc.Records().end(), [](const auto& r) {
        return r.op == Op::Line && r.pen.width == 3 && r.pen.color == GetDrawColor(ColorMarkerBorders);
    });
    // At least one line for each side of the sheet.
    EXPECT_GE(border, 4);
}

// The hatch is compared just for hatched brushes; in the solid cases its 0 is a filler.
struct BrushCase {
    int flags;
    int brushStyle;
    int hatch;
};

// An overlap marked as legal is filled like an ordinary piece. The same overlap without that mark
// gets no fill at all, as the next test shows.
TEST_F(MarkerPaintingTest, FillBrushesFollowTheItemsState)
{
    const BrushCase cases[] = {
        {0, platform::BS_SOLID, 0},
        {ItemSelected, platform::BS_HATCHED, platform::HS_FDIAGONAL},
        {ItemStopBeforeMarked, platform::BS_HATCHED, platform::HS_CROSS},
        {ItemOverlaps | ItemLegalIntersection, platform::BS_SOLID, 0},
    };
    for (const BrushCase& c : cases) {
        // Every case starts over with one item at index 0. Without the reset the pieces of earlier
        // cases would be painted as well, and without the Clear their polygons would still be
        // counted.
        laymortest::ResetLaymorState();
        SetUp();
        dc.Clear();
        Place(10, 10, c.flags);
        Paint();
        const auto polygons = Polygons();
        ASSERT_EQ(polygons.size(), 1u) << c.flags;
        EXPECT_EQ(polygons[0].brush.style, c.brushStyle) << c.flags;
        if (c.brushStyle == platform::BS_HATCHED) {
            EXPECT_EQ(polygons[0].brush.hatch, c.hatch) << c.flags;
        }
    }
}

TEST_F(MarkerPaintingTest, AnOverlappingItemIsNotFilledAndTakesTheIntersectedPen)
{
    Place(10, 10, ItemOverlaps);
    Paint();
    EXPECT_TRUE(Polygons().empty());
    // The box is the piece's 100 to 200 by 300 to 400 pixels, with 10 pixels to spare on three
    // sides.
    const auto pens = PensIn({90, 300, 210, 410});
    ASSERT_FALSE(pens.empty());
    for (const platform::Pen& p : pens)
        EXPECT_EQ(p.color, GetDrawColor(ColorIntersectedPieces));
    EXPECT_EQ(pens[0].style, platform::PS_DASH);
}

TEST_F(MarkerPaintingTest, APieceColourEqualToTheBackgroundIsDrawnInItsInverse)
{
    // Filling is off here, so the outline's pen alone carries the piece colour.
    Marker().MarkerDisplayFlags = static_cast<std::int32_t>(ShowOriginalContour | ShowBufferedContour);
    DrawColors().named[ColorPiecesDefault].color = GetDrawColor(ColorMarkerBackground);
    // The size colours are emptied and the style index is set to -1, so that the colour can come
    // from nowhere but the named default, which was just made equal to the background.
    DrawColors().sizes.clear();
    Place(10, 10);
    Marker().Items.items[0].piece->styleIndex = -1;  // the default piece colour
    Paint();
    const auto pens = PensIn({90, 300, 210, 410});
    ASSERT_FALSE(pens.empty());
    // The inverse flips the three colour bytes; the mask clears the top byte, which the flip would
    // otherwise set. A background of RGB(192, 255, 192) gives RGB(63, 0, 63).
    EXPECT_EQ(pens[0].color, ~GetDrawColor(ColorMarkerBackground) & 0xFFFFFFu);
}

// A piece folded at a corner is mirrored across both edges: the piece itself, one copy over each
// edge and one over both, so the factor is 4.
TEST_F(MarkerPaintingTest, ACornerFoldIsDrawnFourTimesAndTheItemRestored)
{
    const int index = Place(0, 0);
    PlacedItem& item = Marker().Items.items[static_cast<std::size_t>(index)];
    item.foldCode = DirLeftDown;
    ASSERT_EQ(GetFoldFactor(index), 4);
    // The state is copied before drawing, because the copies are drawn by way of the item and it
    // must come out unchanged.
    const PlacedItem before = item;
    dc.Clear();
    DrawPlacedItems(dc, nullptr, 0, 0);
    // Four outlines of four lines each, beside the border's lines.
    const auto outlines = std::count_if(dc.Records().begin(), dc.Records().end(),
                                        [](const auto& r) { return r.op == Op::Line && r.pen.width != 3; });
    // 4 copies of a rectangle's 4 sides; the border's lines are told apart by their width of 3.
    EXPECT_EQ(outlines, 16);
    // The transform is compared byte by byte, so even a rounding difference from mirroring there
    // and back would fail.
    EXPECT_EQ(std::memcmp(&item.transform, &before.transform, sizeof before.transform), 0);
    EXPECT_EQ(item.minX, before.minX);
    EXPECT_EQ(item.maxY, before.maxY);
    EXPECT_EQ(item.cutChain.next, before.cutChain.next);
}

// Upright stripes leave the matched mode in force. Once they are turned, here by 5 degrees given
// in radians, painting changes the stored mode itself, not just the way this one picture is drawn.
TEST_F(MarkerPaintingTest, MatchedFabricBecomesAllPiecesWhileTheStripesAreTurned)
{
    MarkerPaint().FabricViewMode = FabricViewMatched;
    EXPECT_EQ(EffectiveFabricViewMode(), FabricViewMatched);
    Marker().Stripes.angleFromVertical = 5.0 * 3.14159265358979 / 180.0;
    Place(10, 10);
    Paint();
    EXPECT_EQ(MarkerPaint().FabricViewMode, FabricViewAllPieces);
}

TEST_F(MarkerPaintingTest, TheNestingWindowFrameLeavesOutEdgesOnTheBorder)
{
    // The values are left, right, lower and upper edge. On a sheet of 100 by 50 the right edge at
    // 100 and the lower edge at 0 coincide with the border.
    Marker().NestingWindow = {10, 100, 0, 40, 1};
    DrawNestingWindowFrame(dc);
    // The left edge at x 10 and the upper edge at y 40; the right and lower edges lie on
    // the border.
    ASSERT_EQ(dc.Records().size(), 2u);
    EXPECT_EQ(dc.Records()[0].pts[0].x, WorldToScreenX(10));
    EXPECT_EQ(dc.Records()[1].pts[0].y, WorldToScreenY(40));
    EXPECT_EQ(dc.Records()[0].pen.style, platform::PS_DASH);
}

TEST_F(MarkerPaintingTest, TheUsedLengthLineOnlyOnTheBoardAndInTheFullEdition)
{
    Place(10, 10);
    // Counts what is in the recording at the time of the call, hence the Clear before each new
    // drawing.
    auto rightLimit = [this] {
        return std::count_if(dc.Records().begin(), dc.Records().end(), [](const auto& r) {
            return r.op == Op::Line && r.pen.color == GetDrawColor(ColorRightLimit) && r.pen.width == 1;
        });
    };
    const platform::Rect clip{0, 0, 1000, 500};
    DrawPlacedItems(dc, &clip, 0, 0);
    EXPECT_EQ(rightLimit(), 1);
    dc.Clear();
    DrawPlacedItems(dc, &clip, 1, 0);  // a picture
    EXPECT_EQ(rightLimit(), 0);
    dc.Clear();
    // The same call that drew the line at first must now leave it out, with nothing but the
    // edition changed.
    Marker().GarmentEdition = 0;
    DrawPlacedItems(dc, &clip, 0, 0);
    EXPECT_EQ(rightLimit(), 0);
}

}  // namespace
