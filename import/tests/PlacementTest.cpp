// Where primitives lie against a piece outline, and the features and items made from them.
#include <gtest/gtest.h>

#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"

namespace {

// Holds the outline under test and builds primitives to place against it. Flatten writes the work
// polygon into the store, so the outline flattened last has to be the one that outline points to.
struct Placement : importtest::StoreTest {
    ImportContour* outline = nullptr;
    // The number of work polygon points from the last Flatten; it must be renewed whenever outline
    // changes.
    int n = 0;

    // The square outline (x0, y0) .. (x1, y1), counter-clockwise unless said otherwise.
    ImportContour* Square(double x0, double y0, double x1, double y1, bool clockwise = false)
    {
        ImportContour* c = NewImportContour(ctx);
        const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        for (int k = 0; k < 4; ++k) {
            // Clockwise order visits corners 0, 3, 2, 1. It starts at the same corner, but the
            // lower side becomes the last edge instead of the first.
            const int i = clockwise ? (4 - k) % 4 : k;
            ImportContourPoint p;
            p.x = xs[i];
            p.y = ys[i];
            c->points.push_back(p);
        }
        c->pointCount = 4;
        c->UpdateExtents(ctx);
        return c;
    }
    void Outline(double x0, double y0, double x1, double y1, bool clockwise = false)
    {
        outline = Square(x0, y0, x1, y1, clockwise);
        outline->used = 1;
        n = outline->Flatten(ctx);
    }
    ImportPrimitive& Prim(int kind, double x1, double y1, double x2 = 0, double y2 = 0, double arcValue = 0,
                          int code = -1)
    {
        ImportPrimitive& p = Put(kind, x1, y1);
        p.x2 = x2;
        p.y2 = y2;
        p.arcValue = arcValue;
        p.code = code;
        return p;
    }
    int Classify(ImportPrimitive& p, int strict = 0, CandidateTexts* list = nullptr)
    {
        return ClassifyPrimitive(ctx, *outline, p, n, strict, list);
    }
};

TEST_F(Placement, LinesCirclesAndPointsAgainstASquare)
{
    Outline(0, 0, 20, 20);
    // With the square's four points this is 17, well clear of the codes for single edges, such as
    // the 5 for a point next to edge 3.
    const int crossing = 4 * n + 1;
    struct Case {
        const char* what;
        int kind;
        double x1, y1, x2, y2, arcValue;
        // A nonzero taken marks the primitive as already part of a contour. The strict flag turns
        // each crossing result into 0, so a line that only partly fits is refused.
        int taken, strict, code;
    } cases[] = {
        {"a free line inside touching the outline", PrimLine, 0, 10, 5, 10, 0, 0, 0, 1},
        {"the same line as an edge of a contour", PrimLine, 0, 10, 5, 10, 0, 1, 0, crossing},
        {"the same line as an edge, strict", PrimLine, 0, 10, 5, 10, 0, 1, 1, 0},
        {"a line outside", PrimLine, 30, 0, 40, 0, 0, 0, 0, 0},
        {"a line crossing the outline", PrimLine, -5, 10, 5, 10, 0, 0, 0, crossing},
        {"a line crossing the outline, strict", PrimLine, -5, 10, 5, 10, 0, 0, 1, 0},
        {"a circle that fits", PrimCircle, 6, 10, 0, 0, 5, 0, 0, 1},
        {"a circle that overlaps the edge", PrimCircle, 4.9, 10, 0, 0, 5, 0, 0, crossing},
        {"a circle that overlaps the edge, strict", PrimCircle, 4.9, 10, 0, 0, 5, 0, 1, 0},
        {"a point inside", PrimPoint, 10, 10, 0, 0, 20, 0, 0, 1},
        {"a point next to edge 3", PrimPoint, 0.01, 10, 0, 0, 20, 0, 0, 5},
        {"a point outside", PrimPoint, 30, 10, 0, 0, 20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ImportPrimitive& p = Prim(c.kind, c.x1, c.y1, c.x2, c.y2, c.arcValue);
        // The same line touching the outline gives 1 while free, but counts as crossing once it
        // belongs to a contour.
        p.contourIndex = c.taken;
        EXPECT_EQ(Classify(p, c.strict), c.code) << c.what;
    }
}

TEST_F(Placement, APointOnAVertexIsDroppedWhenVertexPointsAreAskedFor)
{
    Outline(0, 0, 20, 20);
    ctx.vertexPoints = 1;
    ImportPrimitive& p = Prim(PrimPoint, 20, 20, 0, 0, 20);
    EXPECT_EQ(Classify(p), 0);
    // Classification itself uses the point up: the result 0 alone would leave it free for a later
    // outline.
    EXPECT_EQ(p.used, 1);
}

TEST_F(Placement, NotchMarksTakeTheSideOfTheInside)
{
    // The size of the code is the edge number plus one, so edge 0 gives 1 and edge 3 gives 4. Only
    // the mark without a size on the clockwise square comes out negative.
    struct Case {
        bool clockwise;
        double size;
        int code;
    } cases[] = {{false, 0, 1}, {true, 0, -4}, {false, 2.5, 1}, {true, 2.5, 4}};
    for (const Case& c : cases) {
        Outline(0, 0, 20, 20, c.clockwise);
        // The mark lies on y = 0: edge 0 of the counter-clockwise square, edge 3 of the other.
        ImportPrimitive& p = Prim(PrimNotchMark, 10, 0, 0, 0, c.size);
        EXPECT_EQ(Classify(p), c.code) << c.clockwise << " " << c.size;
    }
}

// The result tells which end touches the outline: 1 for the first, 2 for the second, and 0 when
// both lie inside. AttachContourFeature needs it to know where the notch starts.
TEST_F(Placement, NotchSegmentsNeedAnEndOnTheOutline)
{
    Outline(0, 0, 20, 20);
    EXPECT_EQ(Classify(Prim(PrimNotchSegment, 5, 5, 6, 6)), 0);
    EXPECT_EQ(Classify(Prim(PrimNotchSegment, 5, 1, 5, 0)), 2);
    EXPECT_EQ(Classify(Prim(PrimNotchSegment, 5, 0, 5, 1)), 1);
}

TEST_F(Placement, CallerFlagsAndUnitDetectionSwitchTestsOff)
{
    Outline(0, 0, 20, 20);
    // This switch refuses points and both notch primitives even where they would fit, while plain
    // lines are still placed.
    ctx.callerFlags = 1;
    EXPECT_EQ(Classify(Prim(PrimPoint, 10, 10, 0, 0, 20)), 0);
    EXPECT_EQ(Classify(Prim(PrimNotchMark, 10, 0)), 0);
    EXPECT_EQ(Classify(Prim(PrimNotchSegment, 5, 0, 5, 1)), 0);
    EXPECT_EQ(Classify(Prim(PrimLine, 5, 5, 6, 6)), 1);
    // Cleared first, so that the results below come from the run flag alone.
    ctx.callerFlags = 0;
    ctx.runFlags = 4;
    EXPECT_EQ(Classify(Prim(PrimNotchMark, 10, 0)), 0);
    EXPECT_EQ(Classify(Prim(PrimNotchSegment, 5, 0, 5, 1)), 0);
    // The line and the text lie far outside the square and are still accepted, so in this run
    // their place is not tested.
    EXPECT_EQ(Classify(Prim(PrimLine, 50, 50, 60, 60)), 1);
    EXPECT_EQ(Classify(Prim(PrimText, 50, 50)), 1);
}

TEST_F(Placement, DictionaryTextsNearTheOutlineWaitInTheCandidateList)
{
    Outline(0, 0, 20, 20);
    // An outline with a piece name refuses a second one.
    outline->textFlags = TextPieceName;
    ImportPrimitive& named = Prim(PrimText, 10, 10);
    named.attribute = TextPieceName;
    EXPECT_EQ(Classify(named), 0);
    outline->textFlags = 0;
    // A concave outline: its box holds the text, the outline does not.
    ImportContour* l = NewImportContour(ctx);
    // An L shape: its box spans 30 to 50 by 0 to 20, but the corner above (40, 10) is cut away. A
    // text at (45, 15) is therefore in the box and outside the outline.
    const double xs[6] = {30, 50, 50, 40, 40, 30}, ys[6] = {0, 0, 10, 10, 20, 20};
    for (int k = 0; k < 6; ++k) {
        ImportContourPoint p;
        p.x = xs[k];
        p.y = ys[k];
        l->points.push_back(p);
    }
    l->pointCount = 6;
    l->UpdateExtents(ctx);
    outline = l;
    n = l->Flatten(ctx);
    CandidateTexts list;
    list.capacity = CandidateTextRoom;
    // One text more than the list has room for: the last is dropped and the list does not grow.
    // Each call returns 0, because a waiting text is not yet placed.
    for (int k = 0; k < CandidateTextRoom + 1; ++k) {
        ImportPrimitive& t = Prim(PrimText, 45, 15);
        t.attribute = TextPieceName;
        EXPECT_EQ(Classify(t, 0, &list), 0);
    }
    EXPECT_EQ(list.texts.size(), static_cast<size_t>(CandidateTextRoom));
}

TEST_F(Placement, FeaturesOfAnOutline)
{
    Outline(0, 0, 20, 20);
    ctx.notchSize = 1;
    ctx.notchWidth = 0.6;
    ImportPrimitive& none = Prim(PrimPoint, 10, 10, 0, 0, 20);
    EXPECT_EQ(AttachContourFeature(ctx, *outline, none, n, 0), nullptr);
    // Code 0 means the primitive does not belong to this outline, so it stays unused and adds
    // nothing to the feature count.
    EXPECT_EQ(none.used, 0);

    // A point inside: a point feature with the button radius.
    ctx.buttonRadius = 0.5;
    store.readerScale = 2;
    ImportPrimitive& inside = Prim(PrimPoint, 10, 10, 0, 0, 20);
    const ImportFeature* f = AttachContourFeature(ctx, *outline, inside, n, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, ItemPoint);
    // The button radius 0.5 times the reader scale 2. The notch depth further down stays 1 and is
    // not scaled.
    EXPECT_DOUBLE_EQ(f->x2, 1.0);
    EXPECT_EQ(inside.used, 1);

    // A point on edge 0 becomes a notch point whose tip lies 1 inside.
    ctx.noCreateNotchesFromPoints = 0;
    ImportPrimitive& onEdge = Prim(PrimPoint, 10, 0, 0, 0, 20);
    // The code has to come from the point test, because it names the edge whose inward side the
    // tip is laid on.
    f = AttachContourFeature(ctx, *outline, onEdge, n, TestPoint(ctx, *outline, onEdge, n, 0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, ItemNotchPoint);
    EXPECT_NEAR(f->x2, 10, 1e-9);
    EXPECT_NEAR(f->y2, 1, 1e-9);

    // A notch segment with its end on the outline starts there; its size is capped at W.
    ImportPrimitive& seg = Prim(PrimNotchSegment, 5, 2, 5, 0);
    // Code 2 says that the second end is on the outline, so the ends are swapped: the notch runs
    // from (5, 0) to (5, 2). Its length 2 exceeds the notch width, which caps the size at 0.6.
    f = AttachContourFeature(ctx, *outline, seg, n, 2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, ItemTNotch);
    EXPECT_DOUBLE_EQ(f->y1, 0);
    EXPECT_DOUBLE_EQ(f->y2, 2);
    EXPECT_DOUBLE_EQ(f->size, 0.6);
    EXPECT_EQ(ctx.featureCount, 3);
    EXPECT_EQ(outline->features.size(), 3u);
}

TEST_F(Placement, AamaNotchMarksAndTheirLayers)
{
    store.format = ImportFormatAama;
    Outline(0, 0, 30, 30);
    ctx.notchSize = 1;
    ctx.notchWidth = 0.6;
    struct Case {
        // Which of cx and cy are set decides the kind: both give a box as wide as cy, cx alone a V
        // as wide as cx, and neither a slit, or a notch point when the size is 0 too.
        double cx, cy, size;
        int kind;
        double depth, width;
        int layer;
    } cases[] = {
        {0.4, 0.8, 2, ItemBoxNotch, 2, 0.8, 10},  // both dimensions: a box notch
        {0.4, 0, -3.5, ItemVNotch, 2.5, 0.4, 0},  // depth 2.5 along the inward normal
        {0, 0, 0, ItemNotchPoint, 1, 0, 10},      // no size: a notch point of depth N
        {0, 0, 2, ItemSlitNotch, 2, 0, 40},
    };
    for (const Case& c : cases) {
        ImportPrimitive& p = Prim(PrimNotchMark, 10, 0, 0, 0, c.size, 4);
        p.cx = c.cx;
        p.cy = c.cy;
        // Points the mark along +y, which is inward from the lower edge it lies on.
        p.startAngle = 90;
        const int code = TestNotchPoint(ctx, *outline, p, n, 0);
        // Code 0 would produce no feature to compare, so the test stops here.
        ASSERT_NE(code, 0);
        const ImportFeature* f = AttachContourFeature(ctx, *outline, p, n, code);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, c.kind) << c.size;
        EXPECT_NEAR(std::hypot(f->x2 - 10, f->y2), c.depth, 1e-9) << c.size;
        // The height equals the whole distance from (10, 0), so the tip lies straight above the
        // mark and not to the side.
        EXPECT_NEAR(f->y2, c.depth, 1e-9) << "inward, " << c.size;
        EXPECT_DOUBLE_EQ(f->size, c.width);
        EXPECT_EQ(f->layer, c.layer);
    }
}

TEST_F(Placement, ItemsFromPrimitives)
{
    Outline(0, 0, 20, 20);
    ctx.buttonRadius = 0.5;
    int best = -1, score = -1;
    // Returns a copy of the newest item, so it stays valid when the table grows with the next
    // call.
    auto add = [&](ImportPrimitive& p) {
        AddRecognitionItem(ctx, *outline, p, n, 1, &best, &score);
        return store.items.back();
    };
    // A line of no length is a point of the button radius.
    RecognitionItem item = add(Prim(PrimLine, 5, 5, 5, 5));
    EXPECT_EQ(item.kind, ItemPoint);
    EXPECT_DOUBLE_EQ(item.x2, 0.5);
    EXPECT_EQ(add(Prim(PrimLine, 5, 5, 8, 5, 0, 7)).kind, ItemBaseLine);
    // The radius is negative here. The item takes its magnitude 2 and swaps the angles, so 30 to
    // 120 is stored as 120 and 30.
    ImportPrimitive& arc = Prim(PrimArc, 5, 5, 6, 6, -2);
    arc.cx = 4;
    arc.cy = 6;
    arc.startAngle = 30;
    arc.endAngle = 120;
    item = add(arc);
    EXPECT_EQ(item.kind, ItemArc);
    EXPECT_EQ(item.x2, 120);
    EXPECT_EQ(item.y2, 30);
    EXPECT_EQ(item.size, 2);
    // A closed polyline of two half circles is a circle; one straight segment makes it a
    // reference of the polyline.
    for (bool straight : {false, true}) {
        // Start and end coincide at (8, 10). The two segments run 8 to 12 and back round (10, 10),
        // so with radius 2 on both they make one full circle.
        ImportPrimitive& poly = Prim(PrimJoined, 8, 10, 8, 10);
        poly.segmentCount = -2;
        for (int k = 0; k < 2; ++k) {
            auto seg = std::make_unique<ImportPrimitive>();
            seg->kind = straight && k == 1 ? PrimLine : PrimArc;
            seg->arcValue = straight && k == 1 ? 0 : 2;
            seg->x1 = k ? 12 : 8;
            seg->x2 = k ? 8 : 12;
            seg->y1 = seg->y2 = 10;
            seg->cx = 10;
            seg->cy = 10;
            poly.segments.push_back(std::move(seg));
        }
        item = add(poly);
        EXPECT_EQ(item.kind, straight ? ItemPolylineRef : ItemCircle);
        if (!straight) {
            EXPECT_EQ(item.size, 2);
        }
    }
    // AAMA layers come from the primitive's layer code.
    store.format = ImportFormatAama;
    EXPECT_EQ(add(Prim(PrimLine, 5, 5, 8, 5, 0, 15)).layer, 80);
    EXPECT_EQ(add(Prim(PrimPoint, 5, 5, 0, 0, 20, 13)).layer, 20);
    // Three lines, an arc, two polylines and a point: each call made exactly one item and raised
    // the feature count with it.
    EXPECT_EQ(store.itemCount, 7);
    EXPECT_EQ(ctx.featureCount, 7);
}

TEST_F(Placement, TheTableTakesAThousandItemsAndMarksTheNextUsed)
{
    Outline(0, 0, 20, 20);
    int best = -1, score = -1;
    store.items.reserve(RecognitionTableRoom);
    for (int k = 0; k < MaxRecognitionItems + 1; ++k)
        AddRecognitionItem(ctx, *outline, Prim(PrimLine, 1, 1, 2, 2), n, 1, &best, &score);
    // The call past the limit adds nothing.
    EXPECT_EQ(store.itemCount, MaxRecognitionItems);
    // The primitive that found no room is still marked used, so it counts as dealt with although
    // no item stands for it.
    EXPECT_EQ(store.primitives.back()->used, 1);
}

}  // namespace
