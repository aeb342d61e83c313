/*
 * Checks how touching primitives become polylines, how contours take those polylines whole or in
 * parts, and how a partly taken one is cut up afterwards. ChainInFileOrder joins neighbours in the
 * list and sets splitPolyline, which BuildNextContour obeys when it looks for a closed contour.
 * That call marks the segments it took as used, and SplitPartlyUsedPolylines then cuts the
 * polyline wherever those marks change, so it has to run after the chaining. The fixture's helpers
 * build polylines by hand, so each step can be tested without the one before it.
 */
#include <gtest/gtest.h>

#include <array>

#include "import/pipeline/Joining.h"
#include "import/tests/ImportTesting.h"
#include "import/pipeline/ImportContour.h"

namespace {

using namespace importtest;

class PolylineRuns : public StoreTest {
protected:
    // The list holds pointers, so the returned reference stays good while further primitives are
    // added. Once the list has been joined, split or freed, go through Prim(i) again.
    ImportPrimitive& Add(int kind, double x1, double y1, double x2, double y2, int layer = 0, int pen = 0)
    {
        EXPECT_EQ(AddPrimitive(ctx, kind, x1, y1, x2, y2, 0, 0, 0, 0, 0, layer,
                               kind == PrimText ? "T" : nullptr, -1, 0, pen, 1),
                  1);
        return *store.primitives.back();
    }
    ImportPrimitive& Prim(size_t i) { return *store.primitives[i]; }
    // A polyline of the given kind through the points, its segments of segmentKind.
    ImportPrimitive& Through(int kind, const std::vector<std::array<double, 2>>& pts,
                             int segmentKind = PrimLine, double arcValue = 0)
    {
        // Added as a plain line from the first point to the last and then given its real kind and
        // segments. pts must not be empty; n points give n - 1 segments.
        ImportPrimitive& p = Add(PrimLine, pts.front()[0], pts.front()[1], pts.back()[0], pts.back()[1]);
        p.kind = kind;
        for (size_t k = 0; k + 1 < pts.size(); ++k) {
            auto s = std::make_unique<ImportPrimitive>();
            s->kind = segmentKind;
            s->arcValue = arcValue;
            s->code = -1;
            s->x1 = pts[k][0];
            s->y1 = pts[k][1];
            s->x2 = pts[k + 1][0];
            s->y2 = pts[k + 1][1];
            p.segments.push_back(std::move(s));
        }
        // The count is a field of its own and has to be kept equal to the size of segments.
        p.segmentCount = static_cast<int>(p.segments.size());
        return p;
    }
    // A joined polyline along the x axis, one unit a segment, with the used marks given.
    ImportPrimitive& Polyline(const std::vector<int>& used)
    {
        ImportPrimitive& p = Add(PrimLine, 0, 0, static_cast<double>(used.size()), 0);
        p.kind = PrimJoined;
        for (size_t k = 0; k < used.size(); ++k) {
            auto s = std::make_unique<ImportPrimitive>();
            s->kind = PrimLine;
            s->x1 = static_cast<double>(k);
            s->x2 = static_cast<double>(k + 1);
            // The marks go on the segments alone; the polyline's own mark is left for
            // SplitPartlyUsedPolylines to set.
            s->used = used[k];
            p.segments.push_back(std::move(s));
        }
        p.segmentCount = static_cast<int>(used.size());
        return p;
    }
};

TEST_F(PolylineRuns, TouchingElementsJoinInFileOrder)
{
    struct Case {
        const char* what;
        std::vector<std::array<double, 4>> lines;
        std::vector<int> segmentCounts;       // per primitive left in the list (0: not a polyline)
        std::vector<double> firstPolylineXs;  // the first polyline's points along x
    };
    const Case cases[] = {
        {"end to start", {{0, 0, 1, 0}, {1, 0, 2, 0}}, {2}, {0, 1, 2}},
        {"given end first: reversed", {{0, 0, 1, 0}, {2, 0, 1, 0}}, {2}, {0, 1, 2}},
        {"growing at the start keeps the chain order", {{1, 0, 2, 0}, {0, 0, 1, 0}}, {2}, {0, 1, 2}},
        {"prepended end first", {{1, 0, 2, 0}, {1, 0, 0, 0}}, {2}, {0, 1, 2}},
        {"coincident lines do not join", {{0, 0, 1, 0}, {1, 0, 0, 0}}, {0, 0}, {}},
        {"apart", {{0, 0, 1, 0}, {1.01, 0, 2, 0}}, {0, 0}, {}},
        {"three", {{0, 0, 1, 0}, {1, 0, 2, 0}, {3, 0, 2, 0}}, {3}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives through the whole loop, so each case has to empty the store itself.
        FreePrimitives(ctx);
        for (const auto& l : c.lines)
            Add(PrimLine, l[0], l[1], l[2], l[3]);
        ChainInFileOrder(ctx);
        // A chain replaces its elements in the list: the three lines of the last case leave one
        // primitive.
        ASSERT_EQ(store.primitives.size(), c.segmentCounts.size());
        for (size_t i = 0; i < c.segmentCounts.size(); ++i) {
            EXPECT_EQ(Prim(i).kind, c.segmentCounts[i] ? PrimJoined : PrimLine);
            EXPECT_EQ(static_cast<int>(Prim(i).segments.size()), c.segmentCounts[i]);
        }
        if (c.firstPolylineXs.empty())
            continue;
        const ImportPrimitive& p = Prim(0);
        // Walks the chain from its start. Every segment must begin exactly where the one before
        // ended, so an element drawn from 2 to 1 has to be stored turned round, from 1 to 2.
        std::vector<double> xs{p.x1};
        for (const auto& s : p.segments) {
            EXPECT_EQ(s->x1, xs.back());
            xs.push_back(s->x2);
        }
        EXPECT_EQ(xs, c.firstPolylineXs);
        EXPECT_EQ(p.x2, xs.back());
        EXPECT_EQ(p.segmentCount, static_cast<int>(p.segments.size()));
        EXPECT_EQ(p.splitPolyline, 1);
        EXPECT_EQ(p.joinMarks[0], 1);
        EXPECT_EQ(p.joinMarks[1], 1);
        EXPECT_EQ(p.used, 0);
    }
}

TEST_F(PolylineRuns, OtherKindsEndAChainAndARunMarkerKeepsItWhole)
{
    Add(PrimLine, 0, 0, 1, 0, 0, 3);
    // Touches both neighbours at (1, 0), yet standing between them in the list is enough to keep
    // the first line out of the chain.
    Add(PrimText, 1, 0, 1, 0);
    Add(PrimLine, 1, 0, 2, 0, 0, 3);
    Add(PrimLine, 2, 0, 3, 0, 0, 4);
    Add(PrimLine, 3, 0, 4, 0, 1);  // another layer
    ImportPrimitive& marker = Add(PrimLine, 9, 9, 9, 9);
    marker.kind = 11;
    ChainInFileOrder(ctx);
    // Six were added; the two lines after the text became one, and the marker is still in the
    // list.
    ASSERT_EQ(store.primitives.size(), 5u);
    EXPECT_EQ(Prim(0).kind, PrimLine);
    EXPECT_EQ(Prim(1).kind, PrimText);
    EXPECT_EQ(Prim(2).kind, PrimJoined);
    EXPECT_EQ(Prim(2).pen, -1);  // its elements' pens differ
    // The line on the other layer stands between this chain and the marker, and the chain stays
    // splittable. In the second half the marker follows the chain directly and splitPolyline comes
    // out 0.
    EXPECT_EQ(Prim(2).splitPolyline, 1);
    EXPECT_EQ(Prim(3).kind, PrimLine);
    // The marker itself is kept, but counts as used.
    EXPECT_EQ(Prim(4).used, 1);

    FreePrimitives(ctx);
    Add(PrimLine, 0, 0, 1, 0, 0, 3);
    Add(PrimLine, 1, 0, 2, 0, 0, 3);
    Add(PrimLine, 9, 9, 9, 9).kind = 11;
    ChainInFileOrder(ctx);
    ASSERT_EQ(store.primitives.size(), 2u);
    EXPECT_EQ(Prim(0).pen, 3);
    EXPECT_EQ(Prim(0).splitPolyline, 0);
}

TEST_F(PolylineRuns, PartlyUsedPolylinesAreCutIntoTheirRuns)
{
    struct Case {
        std::vector<int> used;
        std::vector<std::pair<int, int>> pieces;  // (segments, used mark) in list order
    };
    // A new piece begins wherever the mark changes: 0 0 1 1 0 1 gives runs of 2, 2, 1 and 1
    // segments. A polyline with equal marks stays whole, but still takes over its segments' mark.
    const Case cases[] = {
        {{0, 0, 1, 1, 0, 1}, {{2, 0}, {2, 1}, {1, 0}, {1, 1}}},
        {{1, 1, 0, 0}, {{2, 1}, {2, 0}}},
        {{0, 1}, {{1, 0}, {1, 1}}},
        {{1, 1, 1}, {{3, 1}}},
        {{0, 0, 0}, {{3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.used));
        FreePrimitives(ctx);
        Polyline(c.used);
        // Stands behind the polyline to show that the pieces are put in the polyline's place and
        // not at the end of the list.
        Add(PrimLine, 50, 50, 60, 50);
        SplitPartlyUsedPolylines(ctx);
        ASSERT_EQ(store.primitives.size(), c.pieces.size() + 1);
        // Where the next piece must start: for the first case 0, 2, 4 and 5, with the last piece
        // ending at 6.
        double x = 0;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const ImportPrimitive& p = Prim(i);
            EXPECT_EQ(static_cast<int>(p.segments.size()), c.pieces[i].first) << i;
            EXPECT_EQ(p.segmentCount, c.pieces[i].first) << i;
            EXPECT_EQ(p.used, c.pieces[i].second) << i;
            EXPECT_EQ(p.kind, PrimJoined);
            // The pieces follow each other along the polyline.
            EXPECT_EQ(p.x1, x) << i;
            x += p.segments.size();
            EXPECT_EQ(p.x2, x) << i;
            for (const auto& s : p.segments)
                EXPECT_EQ(s->used, p.used);
        }
        EXPECT_EQ(Prim(c.pieces.size()).x1, 50);
    }
}

}  // namespace

namespace {

TEST_F(PolylineRuns, TheChainingTakesASplittablePolylineInPartsAndTheRemnantIsCutOff)
{
    for (const int split : {1, 0}) {
        SCOPED_TRACE(split);
        FreeContours(ctx);
        FreePrimitives(ctx);
        // A polyline that runs in from (-10, 0) and makes two sides of the square; the
        // other two sides are lines.
        ImportPrimitive& p = Through(PrimJoined, {{-10, 0}, {0, 0}, {10, 0}, {10, 10}});
        p.splitPolyline = split;
        Add(PrimLine, 10, 10, 0, 10);
        Add(PrimLine, 0, 10, 0, 0);
        ImportContour* c = NewImportContour(ctx);
        int layer = 0;
        const int closed = BuildNextContour(ctx, c, &layer);
        if (!split) {
            // Taken whole, the polyline's lead-in cannot be cut off: nothing closes.
            EXPECT_EQ(closed, 0);
            // The failed attempt must leave no marks behind, or the primitives would be lost to
            // later contours.
            EXPECT_EQ(p.used, 0);
            for (const auto& seg : p.segments)
                EXPECT_EQ(seg->used, 0);
            for (const auto& q : store.primitives)
                EXPECT_EQ(q->contourIndex, 0);
            continue;
        }
        ASSERT_EQ(closed, 1);
        // The square's four corners and the first one again at the end.
        ASSERT_EQ(c->pointCount, 5);
        EXPECT_EQ(c->points[0].x, 0);
        EXPECT_EQ(c->points[0].y, 0);
        EXPECT_EQ(c->points[4].x, 0);
        // The polyline as a whole stays unused while one segment is free; partlyTaken tells that
        // some are gone, and the segments' own marks tell which.
        EXPECT_EQ(p.used, 0);
        EXPECT_EQ(p.partlyTaken, 1);
        EXPECT_EQ(p.segments[0]->used, 0);
        EXPECT_EQ(p.segments[1]->used, 1);
        EXPECT_EQ(p.segments[2]->used, 1);
        EXPECT_EQ(p.segments[1]->owner, c);
        // After the chaining the free lead-in becomes a primitive of its own.
        SplitPartlyUsedPolylines(ctx);
        // Three primitives become four: the lead-in, the two taken sides as one polyline, and the
        // two lines.
        ASSERT_EQ(store.primitives.size(), 4u);
        EXPECT_EQ(Prim(0).used, 0);
        EXPECT_EQ(Prim(0).segments.size(), 1u);
        EXPECT_EQ(Prim(0).x2, 0);
        EXPECT_EQ(Prim(1).used, 1);
        EXPECT_EQ(Prim(1).segments.size(), 2u);
        EXPECT_EQ(Prim(1).x1, 0);
    }
}

}  // namespace

namespace {

TEST_F(PolylineRuns, ACurvesFirstAndLastSegmentsAreMarkedInTheChain)
{
    struct Case {
        bool curveFirst;
        std::vector<double> radii;
    };
    // Forwards the marks are negative, backwards positive; a middle segment keeps its value.
    for (const Case& c :
         {Case{true, {-0.0015, -0.002, -0.0025, 0}}, Case{false, {0, 0.0015, 0.002, 0.0025}}}) {
        SCOPED_TRACE(c.curveFirst);
        FreeContours(ctx);
        FreePrimitives(ctx);
        if (!c.curveFirst)
            Add(PrimLine, 0, 0, 15, 0);
        Through(PrimCurve, {{0, 0}, {5, 2}, {10, 2}, {15, 0}}, PrimPointMarker, 0.002);
        if (c.curveFirst)
            Add(PrimLine, 15, 0, 0, 0);
        ImportContour* contour = NewImportContour(ctx);
        int layer = 0;
        ASSERT_EQ(BuildNextContour(ctx, contour, &layer), 1);
        std::vector<double> radii;
        // A point's radius belongs to the edge that starts there, so the repeated closing point is
        // left out: five points give four radii.
        for (int k = 0; k + 1 < contour->pointCount; ++k)
            radii.push_back(contour->points[k].radius);
        EXPECT_EQ(radii, c.radii);
    }
}

}  // namespace

namespace {

TEST_F(PolylineRuns, APolylineThatReturnsToItsOwnVertexClosesWhenItStartsTheChain)
{
    // A loop with a tail: (-5, 0) to (0, 0), round the square and back to (0, 0).
    ImportPrimitive& p = Through(PrimJoined, {{-5, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // Needed here, as the contour may take four of the five segments only if the polyline can be
    // split.
    p.splitPolyline = 1;
    ImportContour* c = NewImportContour(ctx);
    int layer = 0;
    ASSERT_EQ(BuildNextContour(ctx, c, &layer), 1);
    // No other primitive is in the store: the contour closes within the polyline, at its second
    // vertex, and that point is listed at both ends.
    ASSERT_EQ(c->pointCount, 5);
    EXPECT_EQ(c->points[0].x, 0);
    EXPECT_EQ(c->points[2].x, 10);
    EXPECT_EQ(c->points[2].y, 10);
    // The tail is free, the loop's segments are the contour's.
    EXPECT_EQ(p.segments[0]->used, 0);
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(p.segments[k]->used, 1) << k;
    EXPECT_EQ(p.partlyTaken, 1);
}

}  // namespace
