/*
 * Checks how NotchesOnInternalItems finds notches on the items inside a piece and attaches them as
 * features. A notch comes either from the item's own chain, where a V or slit is cut out, or from
 * a separate stroke or free line that touches the item. Each case resets the shared context and
 * store, draws its items, calls Run and then compares the items, their features and the polylines
 * behind them. Tables drive the first two tests, while the later ones cover circles, the caller's
 * switches and AAMA input.
 */
#include <gtest/gtest.h>

#include <functional>

#include "import/tests/RecognitionTesting.h"

namespace {

class InternalItemNotches : public importtest::PieceTest {
protected:
    // Items are deleted before the primitives they may point at through source. Extents, isAama,
    // recognizeNotchesAama and maxNotchLength are not restored, so a test that changes one sets it
    // in each pass of its loop, after this call where the call would clear it, as with
    // callerFlags.
    void Reset()
    {
        DeleteRecognitionItems(ctx);
        FreePrimitives(ctx);
        ctx.featureCount = 0;
        ctx.callerFlags = 0;
    }
    // Sums the features over the items. A line that has taken one stroke gives 1 item + 1 feature
    // = 2, the same total as the two line items before the pass.
    int Features() const
    {
        int n = 0;
        for (const RecognitionItem& item : store.items)
            n += static_cast<int>(item.features.size());
        return n;
    }
    // Every item and every feature is counted once in the context's feature count.
    void ExpectEveryFeatureCounted() const { EXPECT_EQ(ctx.featureCount, store.itemCount + Features()); }
    // A free primitive, as no piece took it.
    ImportPrimitive& Free(int kind, double x1, double y1, double x2, double y2)
    {
        // The returned reference stays usable after more primitives are added, since the store's
        // list holds pointers to them; the circle test reads its mark after Run.
        EXPECT_EQ(AddPrimitive(ctx, kind, x1, y1, x2, y2, kind == PrimPoint ? 0.3 : 0, x1, y1, 0, 0, 0,
                               nullptr, -1, 0, 0, 1),
                  1);
        return *store.primitives.back();
    }
    void Run()
    {
        NotchesOnInternalItems(ctx, *outline, R);
        outline->Flatten(ctx);
    }
};

// What a case expects of a notch: (x1, y1) is the middle of its mouth on the item, (x2, y2) its
// tip. For a V, size is the width of the mouth. onOutline is 1 for notches cut from the chain and
// 0 for strokes that touch it.
struct Feature {
    int kind;
    double x1, y1, x2, y2, size;
    int onOutline;
};

// Cutting a V replaces its two legs by one chord, so 4 segments become 3. A slit has no mouth to
// bridge, so both legs go and 4 become 2. Two Vs take 7 segments to 5.
TEST_F(InternalItemNotches, NotchesCutOutOfAnInternalPolylineLeaveItsChord)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> chain;
        std::vector<Feature> features;
        std::vector<std::pair<double, double>> left;  // the chain's vertices afterwards
    };
    const std::vector<Case> cases = {
        {"a V",
         {{5, 10}, {10, 10}, {10.5, 11}, {11, 10}, {20, 10}},
         {{ItemVNotch, 10.5, 10, 10.5, 11, 1, 1}},
         {{5, 10}, {10, 10}, {11, 10}, {20, 10}}},
        {"a slit whose mouth closes onto the incoming segment",
         {{5, 10}, {10, 10}, {10, 11}, {10, 10}, {20, 10}},
         {{ItemSlitNotch, 10, 10, 10, 11, 0, 1}},
         {{5, 10}, {10, 10}, {20, 10}}},
        {"two Vs one after the other",
         {{5, 10}, {10, 10}, {10.5, 11}, {11, 10}, {13, 10}, {13.5, 11}, {14, 10}, {20, 10}},
         {{ItemVNotch, 10.5, 10, 10.5, 11, 1, 1}, {ItemVNotch, 13.5, 10, 13.5, 11, 1, 1}},
         {{5, 10}, {10, 10}, {11, 10}, {13, 10}, {14, 10}, {20, 10}}},
        {"three segments have no window", {{5, 10}, {10, 10}, {10.5, 11}, {11, 10}}, {}, {}},
        {"a V deeper than the item's notch length stays",
         {{5, 10}, {10, 10}, {10.5, 12}, {11, 10}, {20, 10}},
         {},
         {{5, 10}, {10, 10}, {10.5, 12}, {11, 10}, {20, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        PolylineItem(c.chain);
        Run();
        ExpectEveryFeatureCounted();
        // Notches must go onto the polyline as features and not appear as items of their own.
        ASSERT_EQ(store.itemCount, 1);
        const RecognitionItem& item = Item(0);
        ASSERT_EQ(item.features.size(), c.features.size());
        for (size_t k = 0; k < c.features.size(); ++k) {
            const ImportFeature& f = item.features[k];
            const Feature& e = c.features[k];
            EXPECT_EQ(f.kind, e.kind);
            importtest::ExpectPoint(f.x1, f.y1, e.x1, e.y1);
            importtest::ExpectPoint(f.x2, f.y2, e.x2, e.y2);
            EXPECT_NEAR(f.size, e.size, 1e-9);
            EXPECT_EQ(f.onOutline, e.onOutline);
        }
        const ImportPrimitive& p = *item.source;
        // Only the case with three segments leaves this list empty; it checks the missing features
        // and not the vertices.
        if (c.left.empty())
            continue;
        // A chain of n vertices has n - 1 segments, and the stored count must agree with the list
        // of segments after the cut.
        ASSERT_EQ(p.segmentCount, static_cast<int>(c.left.size()) - 1);
        ASSERT_EQ(p.segments.size(), c.left.size() - 1);
        for (size_t k = 0; k + 1 < c.left.size(); ++k) {
            importtest::ExpectPoint(p.segments[k]->x1, p.segments[k]->y1, c.left[k].first, c.left[k].second);
            importtest::ExpectPoint(p.segments[k]->x2, p.segments[k]->y2, c.left[k + 1].first,
                                    c.left[k + 1].second);
        }
    }
}

// The stroke is drawn from (12, 11) to (12, 10), but the feature starts at the end on the line,
// (12, 10), with its tip at (12, 11). The receiving line or circle turns into an ItemPolylineRef.
// The crossing stroke is just 1 long, so its length does not rule it out: neither of its ends lies
// on the line.
TEST_F(InternalItemNotches, StrokesAndFreeNotchPrimitivesTouchingAnItemBecomeItsSlits)
{
    struct Case {
        const char* name;
        // Kept as a function so that drawing happens after Reset, one case at a time, and not
        // while the table is built.
        std::function<void()> draw;
        std::vector<int> kinds;  // afterwards
        int features;            // on the first item
        Feature first;           // its first feature
    };
    const std::vector<Case> cases = {
        {"a stroke from an internal line",
         [&] {
             Line(5, 10, 20, 10);
             Line(12, 11, 12, 10);
         },
         {ItemPolylineRef},
         1,
         {ItemSlitNotch, 12, 10, 12, 11, 0, 0}},
        {"a free line from an internal line",
         [&] {
             Line(5, 10, 20, 10);
             Free(PrimLine, 12, 11, 12, 10);
         },
         {ItemPolylineRef},
         1,
         {ItemSlitNotch, 12, 10, 12, 11, 1, 0}},
        {"a stroke longer than the item's notch length stays",
         [&] {
             Line(5, 10, 20, 10);
             Line(12, 11.5, 12, 10);
         },
         {ItemLine, ItemLine},
         0,
         {}},
        {"a stroke crossing the line stays",
         [&] {
             Line(5, 10, 20, 10);
             Line(12, 10.5, 12, 9.5);
         },
         {ItemLine, ItemLine},
         0,
         {}},
        {"a point never becomes a notch while points make none",
         [&] {
             Line(5, 10, 20, 10);
             Free(PrimPoint, 12, 10, 0, 0);
         },
         {ItemLine},
         0,
         {}},
        {"a circle with a stroke on it",
         [&] {
             Add(ItemCircle, 10, 10, 0, 0, 3);
             Line(13.4, 10, 13, 10);
         },
         {ItemPolylineRef},
         1,
         {ItemSlitNotch, 13, 10, 13.4, 10, 0, 0}},
        {"a circle of radius 3T or less gets nothing",
         [&] {
             Add(ItemCircle, 10, 10, 0, 0, 0.15);
             Line(10.15, 10, 10.25, 10);
         },
         {ItemCircle, ItemLine},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.draw();
        Run();
        ExpectEveryFeatureCounted();
        ASSERT_EQ(Kinds(), c.kinds);
        const RecognitionItem& item = Item(0);
        ASSERT_EQ(static_cast<int>(item.features.size()), c.features);
        // Where no notch was made, line primitives must not be marked as taken.
        for (const auto& p : store.primitives) {
            if (p->kind == PrimLine && !c.features) {
                EXPECT_EQ(p->used, 0);
            }
        }
        if (!c.features)
            continue;
        const ImportFeature& f = item.features[0];
        EXPECT_EQ(f.kind, c.first.kind);
        importtest::ExpectPoint(f.x1, f.y1, c.first.x1, c.first.y1);
        importtest::ExpectPoint(f.x2, f.y2, c.first.x2, c.first.y2);
        EXPECT_NEAR(f.size, c.first.size, 1e-9);
        // What received features is a joined polyline of the store, taken by no later piece.
        ASSERT_NE(item.source, nullptr);
        EXPECT_EQ(item.source->kind, PrimJoined);
        EXPECT_EQ(item.source->used, 1);
        EXPECT_EQ(item.source->segmentCount, static_cast<int>(item.source->segments.size()));
    }
}

// The circle must become a chain of chords before it can carry a feature. The chords are few
// enough to stay within the tolerance and are capped at 64.
TEST_F(InternalItemNotches, ACircleWithANotchBecomesAClosedPolylineOfChords)
{
    for (double r : {3.0, 500.0}) {
        SCOPED_TRACE(r);
        Reset();
        // The outline is widened to a square of side 2000 so that the circle of radius 500 fits
        // inside. Its extents and flattened form come from the points, so both are refreshed after
        // the change.
        outline->points = {
            {-1000, -1000, 0, 0, 0}, {1000, -1000, 0, 0, 0}, {1000, 1000, 0, 0, 0}, {-1000, 1000, 0, 0, 0}};
        outline->UpdateExtents(ctx);
        outline->Flatten(ctx);
        Add(ItemCircle, 10, 10, 0, 0, r);
        ImportPrimitive& mark = Free(PrimLine, 10 + r, 10, 10 + r + 0.1, 10);
        ctx.maxNotchLength = 3;
        Run();
        ASSERT_EQ(Kinds(), std::vector<int>({ItemPolylineRef}));
        EXPECT_EQ(mark.used, 1);
        const ImportPrimitive& p = *Item(0).source;
        const int n = p.segmentCount;
        // The acos is half the angle of a chord that strays from the circle by the tolerance. At a
        // tolerance of 0.05, radius 3 gives 17.18 + 1, cut to 18, while radius 500 gives 223 and
        // is held at 64.
        EXPECT_EQ(n,
                  std::min(64, static_cast<int>(3.141592653589793 / std::acos(1 - ctx.tolerance / r) + 1)));
        EXPECT_LE(n, 64);
        ASSERT_EQ(static_cast<int>(p.segments.size()), n);
        // Here the closing shows in the equal end points; the segment count stays positive.
        importtest::ExpectPoint(p.x1, p.y1, p.x2, p.y2);
        for (int k = 0; k < n; ++k) {
            const ImportPrimitive& s = *p.segments[k];
            EXPECT_NEAR(std::hypot(s.x1 - 10, s.y1 - 10), r, 1e-9);
            EXPECT_DOUBLE_EQ(s.arcValue, 0.002);
            // The modulo compares the end of the last chord with the start of the first, so a gap
            // at the seam would fail too.
            const ImportPrimitive& next = *p.segments[(k + 1) % n];
            importtest::ExpectPoint(s.x2, s.y2, next.x1, next.y1, 1e-9);
        }
        ExpectEveryFeatureCounted();
    }
}

// Either flag alone must stop the whole pass. The drawing offers both sources of notches, a
// touching stroke and a V in a chain, and neither may be used.
TEST_F(InternalItemNotches, CallerSwitchesLeaveTheItems)
{
    for (unsigned flags : {1u, 4u}) {
        SCOPED_TRACE(flags);
        Reset();
        ctx.callerFlags = flags;
        Line(5, 10, 20, 10);
        Line(12, 11, 12, 10);
        PolylineItem({{5, 15}, {10, 15}, {10.5, 16}, {11, 15}, {20, 15}});
        Run();
        EXPECT_EQ(Kinds(), std::vector<int>({ItemLine, ItemLine, ItemPolylineRef}));
        EXPECT_EQ(Features(), 0);
    }
}

// The same V that is cut from a polyline in the first test stays in the chain here while
// recognizeNotchesAama is 0, leaving 4 segments; with 1 it becomes a feature and 3 remain.
TEST_F(InternalItemNotches, AamaInputCutsVNotchesOnlyWhenAskedTo)
{
    for (int asked : {0, 1}) {
        SCOPED_TRACE(asked);
        Reset();
        ctx.isAama = 1;
        store.recognizeNotchesAama = asked;
        PolylineItem({{5, 10}, {10, 10}, {10.5, 11}, {11, 10}, {20, 10}});
        Run();
        EXPECT_EQ(Item(0).features.size(), asked ? 1u : 0u);
        EXPECT_EQ(Item(0).source->segmentCount, asked ? 3 : 4);
    }
}

}  // namespace
