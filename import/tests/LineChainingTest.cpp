/*
 * Checks that ChainTouchingLines turns the items of touching lines into one polyline item, and
 * that it leaves lines alone where a pen or layer differs or where a flag or the format rules
 * chaining out. The fixture's Line and Point put items into a shared context and store, the pass
 * rewrites the item list, and Kinds and Item read the result back. Reset empties that shared state
 * between table rows. The last test sends the chain on through Flatten to the notch search, which
 * accepts the box only in chained form.
 */
#include <gtest/gtest.h>

#include "import/tests/RecognitionTesting.h"

namespace {

class LineChaining : public importtest::PieceTest {
protected:
    void Reset()
    {
        // Items go before primitives, because an item's source points at its primitive.
        DeleteRecognitionItems(ctx);
        FreePrimitives(ctx);
        ctx.featureCount = 0;
    }
    // The chain of a polyline item runs on from segment to segment between its ends.
    void ExpectConnected(const RecognitionItem& item)
    {
        ASSERT_EQ(item.kind, ItemPolylineRef);
        const ImportPrimitive& p = *item.source;
        ASSERT_EQ(static_cast<int>(p.segments.size()), p.segmentCount);
        EXPECT_EQ(p.used, 1);
        importtest::ExpectPoint(p.segments.front()->x1, p.segments.front()->y1, p.x1, p.y1, 0.1);
        importtest::ExpectPoint(p.segments.back()->x2, p.segments.back()->y2, p.x2, p.y2, 0.1);
        for (size_t k = 1; k < p.segments.size(); ++k)
            importtest::ExpectPoint(p.segments[k - 1]->x2, p.segments[k - 1]->y2, p.segments[k]->x1,
                                    p.segments[k]->y1, 0.1);
        importtest::ExpectPoint(item.x1, item.y1, p.x1, p.y1);
        importtest::ExpectPoint(item.x2, item.y2, p.x2, p.y2);
    }
};

TEST_F(LineChaining, StrokesOfOneLayerAndPenTouchingEndToEndBecomeOnePolyline)
{
    // A zigzag of five strokes, stored shuffled and drawn in both directions.
    const double zig[6][2] = {{5, 5}, {7, 6}, {9, 5}, {11, 6}, {13, 5}, {15, 6}};
    struct Case {
        const char* name;
        int order[5];
        bool reversed[5];
    };
    const Case cases[] = {
        {"in order", {0, 1, 2, 3, 4}, {false, false, false, false, false}},
        {"in reverse order", {4, 3, 2, 1, 0}, {false, false, false, false, false}},
        {"shuffled, every other reversed", {2, 0, 4, 1, 3}, {true, false, true, false, true}},
        {"starts meeting starts", {1, 0, 3, 2, 4}, {true, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        for (int i = 0; i < 5; ++i) {
            // The i-th stroke drawn is zigzag stroke order[i], and reversed[i] belongs to the
            // drawing turn, not to the stroke: the third row draws strokes 2, 4 and 3 backwards.
            const int k = c.order[i];
            const double* a = zig[k];
            const double* b = zig[k + 1];
            // Ends meet within the tolerance, not exactly.
            if (c.reversed[i])
                Line(b[0] + 0.01, b[1], a[0], a[1]);
            else
                Line(a[0], a[1], b[0] + 0.01, b[1]);
        }
        Point(30, 10, 0.5);
        ChainTouchingLines(ctx, *outline);
        ExpectCountsConsistent(6, 6);
        ASSERT_EQ(Kinds(), std::vector<int>({ItemPolylineRef, ItemPoint}));
        ExpectConnected(Item(0));
        EXPECT_EQ(Item(0).source->segmentCount, 5);
        // The chain's ends are the zigzag's ends, in one direction or the other.
        const double ends = std::fabs(Item(0).x1 - 5) + std::fabs(Item(0).x2 - 15);
        const double swapped = std::fabs(Item(0).x2 - 5) + std::fabs(Item(0).x1 - 15);
        // The shift of 0.01 moves only the chain's right end, from 15 to 15.01, so the matching
        // sum is about 0.01 while the other one is about 20.
        EXPECT_LT(std::min(ends, swapped), 0.05);
    }
}

TEST_F(LineChaining, OtherPensOtherLayersAndSwitchesStayApart)
{
    struct Case {
        const char* name;
        int pen2, layer2;
        unsigned callerFlags;
        int format;
        unsigned runFlags;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"same layer and pen", -1, 0, 0, ImportFormatDxf, 0, {ItemPolylineRef}},
        {"another pen", 3, 0, 0, ImportFormatDxf, 0, {ItemPolylineRef, ItemLine}},
        {"another layer", -1, 2, 0, ImportFormatDxf, 0, {ItemPolylineRef, ItemLine}},
        {"no lines asked", -1, 0, 4, ImportFormatDxf, 0, {ItemLine, ItemLine, ItemLine}},
        {"MicroJet input", -1, 0, 0, ImportFormatMicroJet, 0, {ItemLine, ItemLine, ItemLine}},
        {"unit detection", -1, 0, 0, ImportFormatDxf, 4, {ItemLine, ItemLine, ItemLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Reset leaves the flags and the format as they are, so each row sets all three again.
        ctx.callerFlags = c.callerFlags;
        ctx.runFlags = c.runFlags;
        store.format = c.format;
        Line(5, 5, 10, 5);
        Line(10, 5, 15, 5);
        // Only the third line varies, so the first two still chain when it is kept apart; that
        // gives one polyline and one line.
        RecognitionItem& third = Line(15, 5, 20, 8, c.layer2);
        third.pen = c.pen2;
        ChainTouchingLines(ctx, *outline);
        EXPECT_EQ(Kinds(), c.kinds);
    }
}

TEST_F(LineChaining, ABoxDrawnStrokeByStrokeIsANotchOnceChained)
{
    Line(10, 0, 10, 2);
    Line(11, 2, 11, 0);
    Line(10, 2, 11, 2);
    // Both notch passes run on the loose strokes first, which shows that the notch found later
    // comes from the chaining.
    NotchesFromShortPolylines(ctx, *outline, R, 0);
    NotchesFromLines(ctx, *outline, R, 0);
    EXPECT_EQ(Kinds(), std::vector<int>({ItemLine, ItemLine, ItemLine}));
    ChainTouchingLines(ctx, *outline);
    outline->Flatten(ctx);
    NotchesFromShortPolylines(ctx, *outline, R, 1);
    ASSERT_EQ(Kinds(), std::vector<int>({ItemBoxNotch}));
    // The notch runs from the middle of the open side, (10 + 11) / 2 = 10.5 at y 0, to the middle
    // of the closing stroke at y 2. Its size is the distance between the sides, 11 - 10 = 1.
    importtest::ExpectPoint(Item(0).x1, Item(0).y1, 10.5, 0);
    importtest::ExpectPoint(Item(0).x2, Item(0).y2, 10.5, 2);
    EXPECT_DOUBLE_EQ(Item(0).size, 1);
}

}  // namespace
