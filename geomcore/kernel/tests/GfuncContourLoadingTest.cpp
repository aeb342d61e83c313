// Loading paths into shared-point segments: closure, merging of collapsed records,
// monotone arc pieces, reversal, and whole shapes.
#include <gtest/gtest.h>

#include <typeinfo>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

using namespace gfunctest;

namespace {

// Loads a path; the segments are deleted with the fixture.
struct Loaded {
    // Declared before the contour so that it is destroyed after it: the segments refer to points
    // held here. The deque also keeps those addresses valid while more points are appended, which
    // a vector would not.
    PointDeque points;
    GeomContour contour{1};
    // Stays at -1 when loading raises nothing, so the tests read -1 as success.
    int code = -1;

    // Loading happens in the constructor, and an error is kept in code rather than reported, so a
    // test can expect a failure. The null store means the segments are allocated one by one and
    // the contour deletes them. Passing 0 for atBack loads the path reversed.
    Loaded(const Path& path, short closed, double tol, short atBack = 1)
    {
        code = CodeOf(
            [&] { BuildGeomContour(path.records, closed, contour.segments, &points, nullptr, tol, atBack); });
    }
    std::deque<GeomSegment*>& Segs() { return contour.segments; }
};

Path Square(double side)
{
    return Path{Line({0, 0}, {side, 0}), Line({side, 0}, {side, side}), Line({side, side}, {0, side}),
                Line({0, side}, {0, 0})};
}

void ExpectNear(const InterfacePoint& a, const InterfacePoint& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Compares addresses, not coordinates: neighbours must share one point object, so that moving a
// joint moves both segments. Two equal points stored separately would fail.
void ExpectChained(std::deque<GeomSegment*>& segs, bool closed)
{
    for (std::size_t i = 1; i < segs.size(); ++i)
        EXPECT_EQ(segs[i]->start, segs[i - 1]->end);
    if (closed && !segs.empty()) {
        EXPECT_EQ(segs.front()->start, segs.back()->end);
    }
}

}  // namespace

TEST(GfuncContourLoading, SquareSharesItsPoints)
{
    Path square = Square(10);
    Loaded l(square, 1, 0.01);
    ASSERT_EQ(l.code, -1);
    ASSERT_EQ(l.Segs().size(), 4u);
    // Four sides need only four points, because the last side ends at the first point instead of
    // appending a copy of it.
    EXPECT_EQ(l.points.size(), 4u);
    ExpectChained(l.Segs(), true);
    for (GeomSegment* s : l.Segs())
        EXPECT_EQ(s->kind, GeomKindLine);
}

TEST(GfuncContourLoading, CollapsedRecordsAreAbsorbed)
{
    // A short line between two sides: the next side is stretched back.
    Path inserted{Line({0, 0}, {10, 0}), Line({10, 0}, {10.001, 0}), Line({10.001, 0}, {10, 10}),
                  Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})};
    Loaded a(inserted, 1, 0.01);
    ASSERT_EQ(a.Segs().size(), 4u);
    // The joint keeps the coordinates from before the short line, (10, 0) and not (10.001, 0), so
    // the side already loaded does not move.
    ExpectNear(*a.Segs()[1]->start, {10, 0}, 0);
    EXPECT_EQ(a.Segs()[1]->start, a.Segs()[0]->end);
    ExpectChained(a.Segs(), true);

    // A short last line: the previous side ends at the first point instead.
    Path shortLast{Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}),
                   Line({0, 10}, {0, 0.005}), Line({0, 0.005}, {0, 0})};
    Loaded b(shortLast, 1, 0.01);
    ASSERT_EQ(b.Segs().size(), 4u);
    // Here there is no following side to stretch, so the side before the short line takes over the
    // contour's first point, and its end moves from (0, 0.005) to (0, 0).
    EXPECT_EQ(b.Segs().back()->end, b.Segs().front()->start);
    ExpectChained(b.Segs(), true);
    // Reversed, the contour still closes exactly.
    Loaded c(shortLast, 1, 0.01, 0);
    // Reversed, the short line is met first rather than last, so the merge has to work at the
    // other end of the path.
    ASSERT_EQ(c.Segs().size(), 4u);
    ExpectChained(c.Segs(), true);
    ExpectNear(*c.Segs().front()->start, {0, 0}, 0);

    // With a negative tolerance nothing is merged.
    Loaded d(shortLast, 1, -1);
    EXPECT_EQ(d.Segs().size(), 5u);
}

TEST(GfuncContourLoading, SingleCollapsedRecord)
{
    // A path that collapses entirely is not an error: it loads as no segments with the code still
    // -1. A negative tolerance keeps even a line of zero length. Of the two tiny arcs, the bulge
    // of 50 reaches 50 * 0.0005 = 0.025 from its chord, more than 0.01, and stays; the bulge of
    // 0.5 reaches 0.00025 and goes.
    struct Case {
        InterfaceSegment r;
        short closed;
        double tol;
        std::size_t segments;
        int code;
    } cases[] = {
        {Line({0, 0}, {0.005, 0}), 0, 0.01, 0, -1},      {Line({0, 0}, {0, 0}), 1, 0.01, 0, -1},
        {Line({0, 0}, {0.005, 0}), 0, -1, 1, -1},        {Line({0, 0}, {0, 0}), 1, -1, 1, -1},
        {Arc({0, 0}, {0.001, 0}, 50.0), 0, 0.01, 3, -1},  // tiny chord, big loop: kept and cut twice
        {Arc({0, 0}, {0.001, 0}, 0.5), 0, 0.01, 0, -1},
    };
    for (const Case& k : cases) {
        Path p{k.r};
        Loaded l(p, k.closed, k.tol);
        EXPECT_EQ(l.code, k.code);
        EXPECT_EQ(l.Segs().size(), k.segments);
    }
    // Records that all collapse but a last line.
    Path p{Line({0, 0}, {0.001, 0}), Line({0.001, 0}, {5, 0})};
    // Unlike a path that collapses entirely, this one raises code 6, although it is open and its
    // last line is long enough to keep.
    EXPECT_EQ(Loaded(p, 0, 0.01).code, 6);
}

TEST(GfuncContourLoading, ArcsAndCubicsByTolerance)
{
    // A half circle from (0, -1) to (0, 1) through (-1, 0) crosses the centre's horizontal once.
    Path half{Arc({0, -1}, {0, 1}, 1.0), Line({0, 1}, {0, -1})};
    Loaded cut(half, 1, 0.01);
    ASSERT_EQ(cut.code, -1);
    EXPECT_EQ(cut.Segs().size(), 3u);
    // The two ends plus the one cut point, each stored once and shared by its neighbours.
    EXPECT_EQ(cut.points.size(), 3u);
    ExpectNear(*cut.Segs()[0]->end, {-1, 0}, 1e-12);
    ExpectChained(cut.Segs(), true);
    Loaded whole(half, 1, -1);
    // A negative tolerance switches off the cutting of arcs as well as the merging, so the records
    // load one to one.
    EXPECT_EQ(whole.Segs().size(), 2u);
    EXPECT_EQ(whole.points.size(), 2u);

    Path cubic{Cubic({0, 0}, {1, 2}, {3, 2}, {4, 0}), Line({4, 0}, {0, 0})};
    // Cubics load only with a negative tolerance; zero already counts as a request for the
    // processing that refuses them.
    EXPECT_EQ(Loaded(cubic, 1, 0.0).code, 6);
    EXPECT_EQ(Loaded(cubic, 1, 0.5).code, 6);
    Loaded curve(cubic, 1, -1);
    ASSERT_EQ(curve.code, -1);
    // The closing line adds no point, so the four are the cubic's own. Code that indexes the deque
    // must allow for the order checked below, which is not the order along the curve.
    ASSERT_EQ(curve.points.size(), 4u);
    ExpectNear(curve.points[1], {4, 0}, 0);  // the end first, then the controls
    ExpectNear(curve.points[2], {1, 2}, 0);
    ExpectNear(curve.points[3], {3, 2}, 0);
    ExpectChained(curve.Segs(), true);

    // A zero bulge loads as its chord.
    Path flat{Arc({0, 0}, {4, 0}, 0.0), Line({4, 0}, {0, 0})};
    Loaded chord(flat, 1, 0.01);
    EXPECT_EQ(chord.Segs()[0]->kind, GeomKindLine);
}

TEST(GfuncContourLoading, ReversedLoading)
{
    Path path{Line({0, 0}, {10, 0}), Arc({10, 0}, {10, 10}, -0.4), Line({10, 10}, {0, 0})};
    Loaded l(path, 1, -1, 0);
    ASSERT_EQ(l.Segs().size(), 3u);
    ExpectNear(*l.Segs()[0]->start, {0, 0}, 0);  // the last record reversed
    ExpectNear(*l.Segs()[0]->end, {10, 10}, 0);
    // Running the arc the other way flips the sign of its bulge, while the curve it traces stays
    // the same.
    EXPECT_NEAR(l.Segs()[1]->GetBulge(), 0.4, 0);
    ExpectChained(l.Segs(), true);
}

TEST(GfuncContourLoading, InvalidInput)
{
    Path square = Square(10);
    Path empty;
    PointDeque points;
    std::deque<GeomSegment*> out;
    EXPECT_EQ(CodeOf([&] { BuildGeomContour(empty.records, 1, out, &points, nullptr, 0.01, 1); }), 6);
    EXPECT_EQ(CodeOf([&] { BuildGeomContour(square.records, 1, out, nullptr, nullptr, 0.01, 1); }), 6);
    TempLine stray({0, 0}, {1, 1});
    out.push_back(&stray);
    EXPECT_EQ(CodeOf([&] { BuildGeomContour(square.records, 1, out, &points, nullptr, 0.01, 1); }), 6);
    // The refused calls must leave the deque as it was, so the arguments are checked before a
    // point is appended.
    EXPECT_TRUE(points.empty());

    // Closure has its own fixed limit, separate from the tolerance, which is -1 here: a gap of
    // 0.001 is refused and one of 0.00005 accepted.
    Path gap{Line({0, 0}, {10, 0}), Line({10, 0}, {0, 0.001})};
    EXPECT_EQ(Loaded(gap, 1, -1).code, 6);
    Path almost{Line({0, 0}, {10, 0}), Line({10, 0}, {0, 0.00005})};
    EXPECT_EQ(Loaded(almost, 1, -1).code, -1);
    EXPECT_EQ(Loaded(gap, 0, -1).code, -1);  // open paths need not close
    InterfaceSegment quad = Line({10, 0}, {0, 0});
    quad.kind = InterfaceKindQuadBezier;
    Path withQuad{Line({0, 0}, {10, 0}), quad};
    EXPECT_EQ(Loaded(withQuad, 1, -1).code, 6);
}

TEST(GfuncContourLoading, ShapesIntoRecords)
{
    InterfaceShape shape;
    auto addContour = [&](std::initializer_list<InterfaceSegment> list, int closed) {
        auto* c = new InterfaceContour;
        for (const InterfaceSegment& r : list)
            c->segments.push_back(new InterfaceSegment(r));
        c->closed = closed;
        shape.contours.push_back(c);
    };
    addContour({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 0})}, 1);
    addContour({Line({5, 5}, {5.001, 5}), Line({5.001, 5}, {5, 5})}, 1);  // collapses: dropped
    addContour({Arc({2, 1}, {2, 3}, 1.0), Line({2, 3}, {2, 1})}, 1);

    {
        PointDeque points;
        GeomShapeRecord record;
        LoadShapeContours(&shape, &record, &points, nullptr, 0.01, 1);
        // Three contours go in and two come out, so positions in the record do not match those in
        // the shape: contours[1] is the third one added.
        ASSERT_EQ(record.contours.size(), 2u);
        EXPECT_EQ(record.contours[0]->ownsSegments, 1);
        EXPECT_EQ(record.contours[0]->storeLines, 0);        // heap lines: no store
        EXPECT_EQ(record.contours[1]->segments.size(), 3u);  // arc cut at its leftmost point
        // The box is filled in by this call, which also sets flag. The arc has centre (2, 2) and
        // radius 1, so x runs from 1 to 2.
        record.contours[1]->CalculateBox();
        EXPECT_EQ(record.contours[1]->flag, 1);
        EXPECT_NEAR(record.contours[1]->box.xmin, 1.0, 1e-12);
        EXPECT_NEAR(record.contours[1]->box.xmax, 2.0, 1e-12);
        // The record must be empty beforehand. A second load raises code 6 instead of adding to
        // the contours or replacing them.
        EXPECT_EQ(CodeOf([&] { LoadShapeContours(&shape, &record, &points, nullptr, 0.01, 1); }), 6);
    }
    {
        PointDeque points;
        // Declared before the record so that it outlives the contours, whose segments belong to
        // the store and not to them.
        GeomSegmentStore store;
        GeomShapeRecord record;
        LoadShapeContours(&shape, &record, &points, &store, 0.01, -1);
        ASSERT_EQ(record.contours.size(), 2u);
        EXPECT_EQ(record.contours[0]->ownsSegments, 0);
        // Three sides of the triangle and the one closing line make four, and the cut arc makes
        // two. The collapsed contour leaves nothing behind in the store.
        EXPECT_EQ(store.LineCount(), 4u);
        EXPECT_EQ(store.ArcCount(), 2u);
        ExpectChained(record.contours[1]->segments, true);
        // Only a contour of lines the store made says so.
        EXPECT_EQ(record.contours[0]->storeLines, 1);
        EXPECT_EQ(record.contours[1]->storeLines, 0);
        // Comparing typeid demands exactly GeomLine; a class derived from it would pass a
        // dynamic_cast but fails here.
        for (const GeomSegment* segment : record.contours[0]->segments)
            EXPECT_EQ(typeid(*segment), typeid(GeomLine));
    }
    addContour({Line({0, 0}, {1, 1})}, 0);
    {
        PointDeque points;
        GeomShapeRecord record;
        EXPECT_EQ(CodeOf([&] { LoadShapeContours(&shape, &record, &points, nullptr, 0.01, 1); }), 6);
        // Loading is not undone on failure: the open contour comes last, after the other two have
        // been added, and they remain for the caller to deal with.
        EXPECT_EQ(record.contours.size(), 2u);  // those loaded before stay
    }
}

TEST(GfuncContourLoading, DegenerateRecords)
{
    struct Case {
        InterfaceSegment r;
        bool degenerate;
    } cases[] = {
        {Line({0, 0}, {0.01, 0.01}), true},  // box test, not a distance
        {Line({0, 0}, {0.011, 0}), false},
        {Arc({0, 0}, {0.005, 0}, 0.9), true},
        {Arc({0, 0}, {0.005, 0}, 3.0), true},                           // sagitta 0.0075
        {Arc({0, 0}, {0.005, 0}, 5.0), false},                          // sagitta 0.0125
        {Cubic({0, 0}, {0.003, 0}, {0.003, 0.003}, {0.004, 0}), true},  // polygon 0.0092
        {Cubic({0, 0}, {0.004, 0}, {0.004, 0.004}, {0, 0}), false},     // polygon 0.0137, ends equal
    };
    // For arcs the chord and the height both count: bulge * chord / 2 gives 3 * 0.0025 = 0.0075,
    // within 0.01, but 5 * 0.0025 = 0.0125 is not. Cubics are measured by the length of the
    // control polygon, so one whose ends coincide can still be kept. The limit is inclusive, as
    // the first line shows: both its extents are exactly 0.01.
    for (const Case& k : cases)
        EXPECT_EQ(IsDegenerateSegment(k.r.start, k.r.end, k.r, 0.01), k.degenerate);
    InterfaceSegment other = Line({0, 0}, {0, 0});
    other.kind = InterfaceKindQuadBezier;
    // A kind the function does not handle is never called degenerate, even with coinciding ends.
    EXPECT_FALSE(IsDegenerateSegment(other.start, other.end, other, 0.01));
}

// Loading into a store takes a run of plain lines on its own path (the records fetched
// ahead, the last few without): polygons of several sizes, with one collapsed line or
// one arc placed before, inside and after the stretch, load as they do without a store.
TEST(GfuncContourLoading, StoreRunsMatchTheGeneralLoading)
{
    for (const int n : {3, 8, 9, 10, 17, 40}) {
        for (const int odd : {-1, 0, 1, n / 2, n - 10, n - 9, n - 8, n - 2, n - 1}) {
            for (const bool arc : {false, true}) {
                // The list of positions is written for the larger sizes, so small polygons produce
                // values out of range: n = 3 gives n - 10 = -7, which is skipped. The value -1 is
                // kept and means a polygon with no odd record.
                if (odd < -1 || odd >= n)
                    continue;
                Path path;
                std::vector<InterfacePoint> corners;
                for (int k = 0; k < n; ++k) {
                    const double a = 6.283185307179586 * k / n;
                    corners.push_back({100.0 * std::cos(a), 100.0 * std::sin(a) + 0.25 * k});
                }
                for (int k = 0; k < n; ++k) {
                    const InterfacePoint s = corners[static_cast<std::size_t>(k)];
                    const InterfacePoint e = corners[static_cast<std::size_t>((k + 1) % n)];
                    if (k == odd && arc) {
                        path.records.push_back(new InterfaceSegment(Arc(s, e, 0.2)));
                    } else if (k == odd) {
                        // A line shorter than the tolerance ahead of the corner.
                        const InterfacePoint near{s.x + 0.001, s.y};
                        // The short line is 0.001 long against a tolerance of 0.01, so it is
                        // absorbed: these n + 1 records should load as n segments.
                        path.records.push_back(new InterfaceSegment(Line(s, near)));
                        path.records.push_back(new InterfaceSegment(Line(near, e)));
                    } else {
                        path.records.push_back(new InterfaceSegment(Line(s, e)));
                    }
                }
                // Loaded without a store, this is the reference. Counts are compared with it and
                // not with n, because an arc may be cut into several pieces.
                Loaded general(path, 1, 0.01);
                PointDeque points;
                GeomSegmentStore store;
                GeomContour stored(0);
                const int code = CodeOf(
                    [&] { BuildGeomContour(path.records, 1, stored.segments, &points, &store, 0.01, 1); });
                // Names the combination in any failure message below, which the loops would
                // otherwise hide.
                SCOPED_TRACE(testing::Message() << "n " << n << " odd " << odd << " arc " << arc);
                ASSERT_EQ(code, general.code);
                ASSERT_EQ(stored.segments.size(), general.Segs().size());
                ExpectChained(stored.segments, true);
                for (std::size_t k = 0; k < stored.segments.size(); ++k) {
                    const GeomSegment* a = stored.segments[k];
                    const GeomSegment* b = general.Segs()[k];
                    EXPECT_EQ(a->kind, b->kind);
                    // Coordinates are compared exactly, with no tolerance: both ways of loading
                    // must pick the same corner when a line is absorbed. The addresses differ,
                    // since each load fills its own deque.
                    EXPECT_EQ(a->start->x, b->start->x);
                    EXPECT_EQ(a->start->y, b->start->y);
                    EXPECT_EQ(a->end->x, b->end->x);
                    EXPECT_EQ(a->end->y, b->end->y);
                }
            }
        }
    }
}
