/*
 * Draws notch shapes on the edges of a piece and checks which items the two recognition passes
 * turn them into. Drawing helpers put lines and polylines into the store,
 * NotchesFromShortPolylines and then NotchesFromLines convert them, and the checks read the
 * resulting items back. Reset brings the shared store and context back to a plain DXF state
 * between cases. Most tests run the passes more than once, since a finished notch has to survive a
 * later run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "import/tests/RecognitionTesting.h"

namespace {

class NotchShapes : public importtest::PieceTest {
protected:
    // The AAMA flag and the store's format are put back together because the passes' input is
    // described by both. callerFlags is not touched here, so a test that sets it has to clear it
    // itself.
    void Reset()
    {
        DeleteRecognitionItems(ctx);
        FreePrimitives(ctx);
        ctx.featureCount = 0;
        ctx.isAama = 0;
        store.format = ImportFormatDxf;
    }
    // Polylines go before lines, and both passes get the same secondPass. With 1, items that carry
    // features are left alone; with 0 they are converted as well.
    void RunBothPasses(int secondPass)
    {
        NotchesFromShortPolylines(ctx, *outline, R, secondPass);
        NotchesFromLines(ctx, *outline, R, secondPass);
    }
};

// For a notch, (x1, y1) is the middle of its mouth on the outline and (x2, y2) its inner end. The
// size is the mouth width of a V, box or U, the bar length of a T, and the stroke length of a slit
// drawn as a line. Lines and polylines that stay what they are have size 0.
struct Expected {
    int kind;
    double x1, y1, x2, y2, size;
};

// The outline's lower edge runs along y = 0; the piece lies above it.
TEST_F(NotchShapes, DrawnShapesBecomeTheirNotches)
{
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::vector<int> kinds;
        Expected first;  // the first item afterwards
        // A slit or T made from strokes keeps the stroke's layer. A V joined from two strokes, and
        // notches made from polylines, get layer -2.
        int layer = 0;
    };
    // R is 3 in this fixture: a stroke of length 3 still becomes a slit, one of 3.01 does not.
    const std::vector<Case> cases = {
        {"two strokes meeting inside are a V",
         [&] {
             // The outer ends 9.5 and 10.5 give a mouth centred on 10 and 1 wide; the shared end
             // (10, 1) is the tip.
             Line(9.5, 0, 10, 1);
             Line(10.5, 0, 10, 1);
         },
         {ItemVNotch},
         {ItemVNotch, 10, 0, 10, 1, 1},
         -2},
        {"one stroke drawn twice is one slit",
         [&] {
             // The second stroke runs the other way, so a duplicate has to be recognised whatever
             // its direction.
             Line(10, 0, 10, 1);
             Line(10, 1, 10, 0);
         },
         {ItemSlitNotch},
         {ItemSlitNotch, 10, 0, 10, 1, 1}},
        {"a stroke from the outline is a slit",
         [&] { Line(10, 1, 10, 0, 4); },
         {ItemSlitNotch},
         {ItemSlitNotch, 10, 0, 10, 1, 1},
         4},
        {"a stroke exactly R long is still a slit",
         [&] { Line(10, 0, 10, 3); },
         {ItemSlitNotch},
         {ItemSlitNotch, 10, 0, 10, 3, 3}},
        {"a stroke longer than R stays a line",
         [&] { Line(10, 0, 10, 3.01); },
         {ItemLine},
         {ItemLine, 10, 0, 10, 3.01, 0}},
        {"a slit running on into a line is the line it was",
         [&] {
             // Alone, the first stroke would be a slit. The second starts at its inner end and is
             // about 8.6 long, well over R, so the first is part of a longer drawn line and must
             // end as a line of size 0.
             Line(10, 0, 10, 1);
             Line(10, 1, 15, 8);
         },
         {ItemLine, ItemLine},
         {ItemLine, 10, 0, 10, 1, 0}},
        {"a straight one-segment polyline running on into a line is a line",
         [&] {
             // The item becomes a plain line but keeps its drawn direction, from the inner end to
             // the outline.
             PolylineItem({{10, 1}, {10, 0}});
             Line(10, 1, 15, 8);
         },
         {ItemLine, ItemLine},
         {ItemLine, 10, 1, 10, 0, 0}},
        {"a curved one-segment polyline running on into a line stays a polyline (a line has no curve)",
         [&] {
             // The 0.6 gives the only segment a curve, which turning it into a line item would
             // lose.
             PolylineItem({{10, 0}, {10, 1}}, {0.6});
             Line(10, 1, 15, 8);
         },
         {ItemPolylineRef, ItemLine},
         {ItemPolylineRef, 10, 0, 10, 1, 0}},
        {"a stem with its crossbar is a T",
         [&] {
             Line(10, 0, 10, 1);
             Line(9.5, 1, 10.5, 1);
         },
         {ItemTNotch},
         {ItemTNotch, 10, 0, 10, 1, 1}},
        {"a crossbar met first still makes the T",
         [&] {
             // The bar does not touch the outline, so the stem that comes later has to find it;
             // the result must not depend on storage order.
             Line(9.5, 1, 10.5, 1);
             Line(10, 0, 10, 1);
         },
         {ItemTNotch},
         {ItemTNotch, 10, 0, 10, 1, 1}},
        {"a stem with two half bars is a T",
         [&] {
             // The half bars reach from 9.5 to 10 and from 10 to 10.5, and together make the size
             // 1.
             Line(10, 0, 10, 1);
             Line(10, 1, 9.5, 1);
             Line(10, 1, 10.5, 1);
         },
         {ItemTNotch},
         {ItemTNotch, 10, 0, 10, 1, 1}},
        {"a cross of equal perpendicular strokes is a point",
         [&] {
             // Both strokes are 2 long and cross at their middles, (10, 10). That centre becomes
             // the point, and its x2 is 1, half a stroke.
             Line(9, 10, 11, 10);
             Line(10, 9, 10, 11);
         },
         {ItemPoint},
         {ItemPoint, 10, 10, 1, 0, 0}},
        {"a cross of unequal strokes stays",
         [&] {
             // The strokes still cross at their middles, but one is 2 long and the other 1, so
             // both stay lines.
             Line(9, 10, 11, 10);
             Line(10, 9.5, 10, 10.5);
         },
         {ItemLine, ItemLine},
         {ItemLine, 9, 10, 11, 10, 0}},
        {"a two-segment polyline is a V",
         [&] {
             PolylineItem({{9.5, 0}, {10, 1}, {10.5, 0}});
         },
         {ItemVNotch},
         {ItemVNotch, 10, 0, 10, 1, 1},
         -2},
        {"a three-segment polyline with a straight bottom is a box",
         [&] {
             // The mouth runs from 10 to 11, so its middle is 10.5 and its width 1; the inner end
             // is the middle of the bottom, at depth 2.
             PolylineItem({{10, 0}, {10, 2}, {11, 2}, {11, 0}});
         },
         {ItemBoxNotch},
         {ItemBoxNotch, 10.5, 0, 10.5, 2, 1},
         -2},
        {"with a curved bottom it is a U",
         [&] {
             // The corners are those of the box; only the curve value on the middle segment makes
             // it a U.
             PolylineItem({{10, 0}, {10, 2}, {11, 2}, {11, 0}}, {0, 0.5, 0});
         },
         {ItemUNotch},
         {ItemUNotch, 10.5, 0, 10.5, 2, 1},
         -2},
        {"a four-segment polyline with a curved bottom is a U",
         [&] {
             // The inner end lies between the bottom corners (10, 2) and (11, 2), so the depth is
             // 2 and not the 2.5 of the lowest vertex.
             PolylineItem({{10, 0}, {10, 2}, {10.5, 2.5}, {11, 2}, {11, 0}}, {0, 0.5, 0.5, 0});
         },
         {ItemUNotch},
         {ItemUNotch, 10.5, 0, 10.5, 2, 1},
         -2},
        {"with its bottom corners outside the piece it is nothing",
         [&] {
             // The piece lies above y = 0, so corners at y = -2 are outside it. The polyline
             // stays, with its first and last vertices as the item's ends.
             PolylineItem({{10, 0}, {10, -2}, {11, -2}, {11, 0}});
         },
         {ItemPolylineRef},
         {ItemPolylineRef, 10, 0, 11, 0, 0}},
        {"a closed two-segment shape touching the outline is a slit of no size",
         [&] {
             // Both ends of the shape are the same outline point, so the mouth has no width and
             // the size is 0, unlike a slit from a single stroke, whose size is its length.
             PolylineItem({{10, 0}, {10, 1}, {10, 0}}, {}, true);
         },
         {ItemSlitNotch},
         {ItemSlitNotch, 10, 0, 10, 1, 0},
         -2},
        {"a closed five-segment shape round a crossbar is a T",
         [&] {
             // The path goes up the stem, over the bar and back down the stem; the bar from 9.5 to
             // 10.5 gives the size.
             PolylineItem({{10, 0}, {10, 1}, {9.5, 1}, {10.5, 1}, {10, 1}, {10, 0}}, {}, true);
         },
         {ItemTNotch},
         {ItemTNotch, 10, 0, 10, 1, 1},
         -2},
        {"a three-segment stem and crossbar is a T",
         [&] {
             PolylineItem({{10, 0}, {10, 1}, {9.5, 1}, {10.5, 1}});
         },
         {ItemTNotch},
         {ItemTNotch, 10, 0, 10, 1, 1},
         -2},
        {"the same drawn from the crossbar is a T",
         [&] {
             // The stem is now the last segment, so the outline end has to be found at the end of
             // the polyline as well as at its start.
             PolylineItem({{9.5, 1}, {10.5, 1}, {10, 1}, {10, 0}});
         },
         {ItemTNotch},
         {ItemTNotch, 10, 0, 10, 1, 1},
         -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.draw();
        const int items = store.itemCount;
        RunBothPasses(0);
        ExpectCountsConsistent(items, items);
        ASSERT_EQ(Kinds(), c.kinds);
        const RecognitionItem& w = Item(0);
        importtest::ExpectPoint(w.x1, w.y1, c.first.x1, c.first.y1);
        importtest::ExpectPoint(w.x2, w.y2, c.first.x2, c.first.y2);
        EXPECT_NEAR(w.size, c.first.size, 1e-9);
        EXPECT_EQ(w.layer, c.layer);
        // A second run finds nothing more in what the first made.
        const std::vector<int> after = Kinds();
        // Finished notches must be stable: running the passes over their own result may not merge
        // or convert them again.
        RunBothPasses(1);
        EXPECT_EQ(Kinds(), after);
    }
}

// Random notches drawn as strokes and polylines along two edges of the piece, stored in a
// random order: each becomes one notch of its kind and place, and every stroke is used once.
TEST_F(NotchShapes, RandomDrawnNotchesAreEachFoundOnce)
{
    // ShapeCount is the modulus for the random choice, so it has to stay last.
    enum Shape { TwoStrokes, OneStroke, StemAndBar, BoxPolyline, UPolyline, VPolyline, ShapeCount };
    using Pt = std::pair<double, double>;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Reset();
        // A failing seed repeats only with the same standard library, since the distributions and
        // std::shuffle may give other values elsewhere.
        std::mt19937 random(seed);
        // The depth stays below R, and even the steepest V stroke is at most about 2.61 long (0.75
        // across, 2.5 deep), so no stroke is too long to be part of a notch.
        std::uniform_real_distribution<double> width(0.6, 1.5), depth(0.5, 2.5);
        std::vector<std::function<void()>> draw;
        std::vector<importtest::Notch> expected;
        auto line = [&](Pt a, Pt b) {
            if (random() % 2)
                std::swap(a, b);
            // The points are captured by value because the drawing runs after the shuffle, when
            // these locals are gone.
            draw.push_back([this, a, b] { Line(a.first, a.second, b.first, b.second); });
        };
        auto poly = [&](std::vector<Pt> v, std::vector<double> arcs) {
            draw.push_back([this, v, arcs] { PolylineItem(v, arcs); });
        };
        // The lower edge (y = 0, the piece above) and the upper (y = 20, the piece below).
        for (int e = 0; e < 2; ++e) {
            // The inward direction is up from the lower edge and down from the upper one, so one
            // set of formulas serves both.
            const double y0 = e ? 20 : 0, in = e ? -1 : 1;
            for (int slot = 0; slot < 7; ++slot) {
                // Slots start 5 apart and a shape reaches at most 1.5 right or 0.75 left of its
                // start, so neighbours never touch.
                const double s = 2 + 5 * slot, w = width(random), h = depth(random);
                const Pt a{s, y0}, b{s + w, y0}, mouth{s + w / 2, y0};
                const Pt a2{s, y0 + in * h}, b2{s + w, y0 + in * h}, mid2{s + w / 2, y0 + in * h};
                switch (static_cast<int>(random() % ShapeCount)) {
                case TwoStrokes:
                    line(a, mid2);
                    line(b, mid2);
                    expected.emplace_back(ItemVNotch, mouth.first, mouth.second, mid2.first, mid2.second, w);
                    break;
                case OneStroke:
                    line(a, a2);
                    expected.emplace_back(ItemSlitNotch, a.first, a.second, a2.first, a2.second, h);
                    break;
                case StemAndBar:
                    line(a, a2);
                    // The bar is centred on the stem at s, not on the slot's mouth, and its length
                    // w is the expected size.
                    line({s - w / 2, a2.second}, {s + w / 2, a2.second});
                    expected.emplace_back(ItemTNotch, a.first, a.second, a2.first, a2.second, w);
                    break;
                case BoxPolyline:
                    poly({a, a2, b2, b}, {});
                    expected.emplace_back(ItemBoxNotch, mouth.first, mouth.second, mid2.first, mid2.second,
                                          w);
                    break;
                case UPolyline:
                    poly({a, a2, b2, b}, {0, w / 2, 0});
                    expected.emplace_back(ItemUNotch, mouth.first, mouth.second, mid2.first, mid2.second, w);
                    break;
                case VPolyline:
                    poly({a, mid2, b}, {});
                    expected.emplace_back(ItemVNotch, mouth.first, mouth.second, mid2.first, mid2.second, w);
                    break;
                }
            }
        }
        // Shuffling mixes the strokes of different notches, so those of one V or T are usually not
        // neighbours in the store.
        std::shuffle(draw.begin(), draw.end(), random);
        for (const auto& d : draw)
            d();
        const int items = store.itemCount;
        RunBothPasses(0);
        RunBothPasses(1);
        ExpectCountsConsistent(items, items);
        ExpectNotches(expected);
    }
}

// A point item holds its code in the size field, which is why the check reads size. For input that
// is not AAMA, a point off the outline's layer with code 0 gets 10, while 20.7 and 30 pass through
// unchanged, fraction included.
TEST_F(NotchShapes, PointCodesAndAamaInput)
{
    struct Case {
        const char* name;
        bool aama;
        int layer;
        double code, expected;
    };
    const Case cases[] = {
        {"a point of another layer gets code 10", false, 3, 0, 10},
        {"code 20 stays", false, 3, 20.7, 20.7},
        {"code 30 stays", false, 3, 30, 30},
        {"a point of the outline's layer keeps its code", false, 0, 0, 0},
        {"AAMA codes stay", true, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ctx.isAama = c.aama;
        store.format = c.aama ? ImportFormatAama : ImportFormatDxf;
        Add(ItemPoint, 5, 5, 0.5, 0, c.code, c.layer);
        // This stroke and the V polyline below would both become notches in DXF input, so they
        // show whether the AAMA case really leaves shapes alone.
        Line(10, 0, 10, 1);
        PolylineItem({{9.5, 0}, {10, 1}, {10.5, 0}});
        RunBothPasses(0);
        EXPECT_DOUBLE_EQ(Item(0).size, c.expected);
        // AAMA input keeps its strokes and polylines as they are.
        EXPECT_EQ(Kinds(), c.aama ? std::vector<int>({ItemPoint, ItemLine, ItemPolylineRef})
                                  : std::vector<int>({ItemPoint, ItemSlitNotch, ItemVNotch}));
    }
}

TEST_F(NotchShapes, CallerSwitchesAndTheSecondRunLeaveItemsWithFeaturesAlone)
{
    Line(10, 0, 10, 1);
    // With this flag set the stroke stays a line, though the last run below turns the same stroke
    // into a slit.
    ctx.callerFlags = 1;
    RunBothPasses(0);
    EXPECT_EQ(Kinds(), std::vector<int>({ItemLine}));
    ctx.callerFlags = 0;
    // The feature alone makes the difference here: the run with secondPass 1 skips the item, the
    // run with 0 converts it.
    Item(0).features.emplace_back();
    RunBothPasses(1);
    EXPECT_EQ(Kinds(), std::vector<int>({ItemLine}));
    RunBothPasses(0);
    EXPECT_EQ(Kinds(), std::vector<int>({ItemSlitNotch}));
}

TEST_F(NotchShapes, AFreeCrossbarPrimitiveCompletesTheT)
{
    Line(10, 0, 10, 1);
    // The bar is a primitive without an item of its own. It is made as a polyline and then turned
    // into a line by hand, so its segments and their count are cleared together.
    ImportPrimitive& bar = Polyline({{9.5, 1}, {10.5, 1}});
    bar.kind = PrimLine;
    bar.segments.clear();
    bar.segmentCount = 0;
    RunBothPasses(0);
    EXPECT_EQ(Kinds(), std::vector<int>({ItemTNotch}));
    EXPECT_DOUBLE_EQ(Item(0).size, 1);
    // The bar is marked as used once the T has taken it in.
    EXPECT_EQ(bar.used, 1);
}

}  // namespace
