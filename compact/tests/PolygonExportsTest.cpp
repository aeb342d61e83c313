// The polygon exports judged by GEOS's union and intersection of the same
// polygons, with the rules of the caller's arrays: a result needs one point of
// room more than it has, too few slots give 0, and the tolerance argument changes
// nothing. No exception leaves an export.

#include <gtest/gtest.h>

#include <limits>

#include "CompactTestUtil.h"
#include "compact/polygon/PolygonExports.h"

using namespace compacttest;

namespace {

using Export = int32_t (*)(int32_t, InterfacePoint**, int32_t*, int32_t, InterfacePoint**, int32_t*, double);

// Caller-side arrays of a call.
struct Call {
    std::vector<Outline> in;
    std::vector<std::vector<InterfacePoint>> out;
    std::vector<int32_t> outCounts;
    int32_t result = -1;

    Call(std::vector<Outline> polygons, int slots, int capacity) : in(std::move(polygons))
    {
        out.assign(slots, std::vector<InterfacePoint>(std::max(capacity, 1)));
        outCounts.assign(slots, capacity);
    }
    int32_t Run(Export f, double tolerance = 0.5)
    {
        std::vector<InterfacePoint*> inPtrs;
        std::vector<int32_t> inCounts;
        for (Outline& p : in)
            inPtrs.push_back(p.data()), inCounts.push_back(static_cast<int32_t>(p.size()));
        std::vector<InterfacePoint*> outPtrs;
        for (auto& o : out)
            outPtrs.push_back(o.data());
        result = f(static_cast<int32_t>(in.size()), inPtrs.data(), inCounts.data(),
                   static_cast<int32_t>(out.size()), outPtrs.data(), outCounts.data(), tolerance);
        return result;
    }
    Outline Slot(int i) const { return Outline(out[i].begin(), out[i].begin() + outCounts[i]); }
};

// The GEOS oracle: area of the union or intersection of the polygons.
double GeosArea(const std::vector<Outline>& polygons, bool unite)
{
    Geos g;
    GEOSGeometry* acc = g.Polygon(polygons[0]);
    for (std::size_t i = 1; i < polygons.size(); ++i) {
        GEOSGeometry* p = g.Polygon(polygons[i]);
        GEOSGeometry* next = unite ? GEOSUnion_r(g.h, acc, p) : GEOSIntersection_r(g.h, acc, p);
        g.Free(acc), g.Free(p);
        acc = next;
    }
    const double area = g.Area(acc);
    g.Free(acc);
    return area;
}

}  // namespace

TEST(PolygonsOr, OverlappingSquaresGiveOneOutlineAndAnEmptySecondSlot)
{
    Call c({Square(0, 0, 10), Square(5, 5, 10)}, 2, 2000);
    ASSERT_EQ(c.Run(PolygonsOr), 1);
    EXPECT_NEAR(std::fabs(SignedArea(c.Slot(0))), GeosArea(c.in, true), 1e-6);
    EXPECT_EQ(c.outCounts[1], 0);
}

TEST(PolygonsOr, DisjointSquaresNeedTwoSlots)
{
    Call one({Square(0, 0, 1), Square(5, 0, 1)}, 1, 100);
    EXPECT_EQ(one.Run(PolygonsOr), 0);
    Call two({Square(0, 0, 1), Square(5, 0, 1)}, 2, 100);
    ASSERT_EQ(two.Run(PolygonsOr), 1);
    EXPECT_NEAR(std::fabs(SignedArea(two.Slot(0))), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(SignedArea(two.Slot(1))), 1.0, 1e-9);
}

TEST(PolygonsOr, GarmentPiecesMatchGeosUnion)
{
    const std::vector<Outline> pieces = {GarmentPiece(300, 40, 11), Moved(GarmentPiece(250, 35, 12), 18, 4),
                                         Moved(GarmentPiece(200, 30, 13), 5, 22)};
    Call c(pieces, 3, 4000);
    ASSERT_EQ(c.Run(PolygonsOr), 1);
    EXPECT_NEAR(std::fabs(SignedArea(c.Slot(0))), GeosArea(pieces, true), 1e-3 * GeosArea(pieces, true));
    EXPECT_EQ(c.outCounts[1], 0);
}

TEST(PolygonsOr, OnlyTheOuterContourOfAHoledResultComesBack)
{
    // A ring of four bars around an empty middle.
    const std::vector<Outline> bars = {{{0, 0}, {10, 0}, {10, 2}, {0, 2}},
                                       {{8, 0}, {10, 0}, {10, 10}, {8, 10}},
                                       {{0, 8}, {10, 8}, {10, 10}, {0, 10}},
                                       {{0, 0}, {2, 0}, {2, 10}, {0, 10}}};
    Call c(bars, 1, 100);
    ASSERT_EQ(c.Run(PolygonsOr), 1);
    EXPECT_NEAR(std::fabs(SignedArea(c.Slot(0))), 100.0, 1e-9);
}

TEST(PolygonsAnd, MatchesGeosIntersection)
{
    const std::vector<Outline> pieces = {Star(7, 10, 4), RegularPolygon(40, 7, 2, 1)};
    Call c(pieces, 2, 1000);
    ASSERT_EQ(c.Run(PolygonsAnd), 1);
    EXPECT_NEAR(std::fabs(SignedArea(c.Slot(0))), GeosArea(pieces, false), 1e-6);
}

// The result must leave one point of room: capacity n + 1 holds n points, n does not.
TEST(PolygonsOr, AResultNeedsCapacityOneMoreThanItsPoints)
{
    Call probe({Square(0, 0, 10), Square(5, 5, 10)}, 1, 2000);
    ASSERT_EQ(probe.Run(PolygonsOr), 1);
    const int n = probe.outCounts[0];
    Call exact({Square(0, 0, 10), Square(5, 5, 10)}, 1, n);
    EXPECT_EQ(exact.Run(PolygonsOr), 0);
    Call roomy({Square(0, 0, 10), Square(5, 5, 10)}, 1, n + 1);
    EXPECT_EQ(roomy.Run(PolygonsOr), 1);
    EXPECT_EQ(roomy.Slot(0), probe.Slot(0));
}

TEST(PolygonsOr, TheToleranceArgumentChangesNothing)
{
    for (Export f : {PolygonsOr, PolygonsAnd}) {
        Call a({Star(6, 9, 3), Moved(Star(5, 8, 3), 2, 1)}, 2, 1000);
        Call b = a;
        ASSERT_EQ(a.Run(f, 0.0001), 1);
        ASSERT_EQ(b.Run(f, 3.0), 1);
        EXPECT_EQ(a.Slot(0), b.Slot(0));
        EXPECT_EQ(a.outCounts, b.outCounts);
    }
}

TEST(PolygonsOr, BadInputGivesZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (Export f : {PolygonsOr, PolygonsAnd}) {
        Call c({Square(0, 0, 1), {{0, 0}, {nan, 1}, {1, 1}}}, 1, 100);
        EXPECT_EQ(c.Run(f), 0);
        EXPECT_EQ(f(-1, nullptr, nullptr, 0, nullptr, nullptr, 0.0), 0);
    }
}

namespace {

// A figure-eight-like outline whose small loop lies inside the covered region:
// a square whose right side makes a small inward loop crossing itself.
Outline LoopedSquare()
{
    return {{0, 0}, {10, 0}, {10, 4}, {7, 6}, {8, 7}, {8, 5}, {10, 6}, {10, 10}, {0, 10}};
}

}  // namespace

TEST(CutLoops, DropsALoopInsideTheCoveredRegion)
{
    Outline p = LoopedSquare();
    p.resize(100);
    InterfacePoint* ptr = p.data();
    int32_t count = 9;
    ASSERT_EQ(CutLoops(&ptr, &count, 100, 0.01), 1);
    EXPECT_EQ(ptr, p.data());
    const Outline cut(p.begin(), p.begin() + count);
    Geos g;
    GEOSGeometry* poly = g.Polygon(cut);
    EXPECT_EQ(GEOSisValid_r(g.h, poly), 1);
    g.Free(poly);
    // The square with the notch cut to the crossing: no point of the loop's far side.
    for (const InterfacePoint& q : cut)
        EXPECT_FALSE(q.x == 8 && q.y == 7);
    const double area = std::fabs(SignedArea(cut));
    EXPECT_GT(area, 90.0);
    EXPECT_LT(area, 100.0);

    // A capacity equal to the result's count is enough (no point of room more);
    // one less gives 0 and leaves the outline as it was.
    Outline tight = LoopedSquare();
    ptr = tight.data();
    int32_t tightCount = 9;
    EXPECT_EQ(CutLoops(&ptr, &tightCount, count, 0.01), 1);
    EXPECT_EQ(tightCount, count);
    Outline small = LoopedSquare();
    ptr = small.data();
    int32_t smallCount = 9;
    EXPECT_EQ(CutLoops(&ptr, &smallCount, count - 1, 0.01), 0);
    EXPECT_EQ(smallCount, 9);
    EXPECT_EQ(small, LoopedSquare());
}

// With capacity 0 the library allocates the result; the caller frees it with
// CompactPointsDelete.
TEST(CutLoops, CapacityZeroAllocatesAnArrayTheCallerFrees)
{
    Outline p = LoopedSquare();
    InterfacePoint* ptr = p.data();
    int32_t count = static_cast<int32_t>(p.size());
    ASSERT_EQ(CutLoops(&ptr, &count, 0, 0.01), 1);
    EXPECT_NE(ptr, p.data());
    EXPECT_GT(count, 3);
    EXPECT_GT(std::fabs(SignedArea(Outline(ptr, ptr + count))), 90.0);
    CompactPointsDelete(ptr);
}

// An outline that covers nothing has no region contour to give back.
TEST(CutLoops, AnOutlineCoveringNothingGivesZero)
{
    Outline flat = {{0, 0}, {5, 0}, {10, 0}};
    InterfacePoint* ptr = flat.data();
    int32_t count = 3;
    EXPECT_EQ(CutLoops(&ptr, &count, 0, 0.01), 0);
    EXPECT_EQ(ptr, flat.data());
    EXPECT_EQ(count, 3);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Outline bad = {{0, 0}, {nan, 0}, {1, 1}, {0, 1}};
    ptr = bad.data();
    count = 4;
    EXPECT_EQ(CutLoops(&ptr, &count, 10, 0.01), 0);
}

TEST(CompactShapesDelete, EmptiesTheShapesAndTheList)
{
    std::deque<InterfaceShape> shapes(2);
    for (InterfaceShape& s : shapes) {
        auto* c = new InterfaceContour;
        c->segments.push_back(new InterfaceSegment);
        s.contours.push_back(c);
    }
    CompactShapeDelete(shapes[0]);
    EXPECT_TRUE(shapes[0].contours.empty());
    CompactShapesDelete(shapes, 0);
    EXPECT_TRUE(shapes.empty());
}

namespace {

// PolygonBuffer on a caller's array of `capacity` points; the outline after the call.
struct Buffered {
    std::vector<InterfacePoint> array;
    int32_t count = 0;
    int32_t result = -1;

    Buffered(const Outline& outline, int capacity, double distance, double ratio, double tolerance = 0.01)
        : array(std::max<std::size_t>(outline.size(), std::max(capacity, 1)))
    {
        std::copy(outline.begin(), outline.end(), array.begin());
        count = static_cast<int32_t>(outline.size());
        InterfacePoint* p = array.data();
        result = PolygonBuffer(&p, &count, capacity, tolerance, distance, ratio);
    }
    Outline Points() const { return Outline(array.begin(), array.begin() + count); }
};

// A regular polygon of n corners about the origin, counter-clockwise.
Outline Regular(int n, double radius)
{
    Outline p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

}  // namespace

// A square grown with corner ratio 1 keeps square corners, (s + 2d)^2; shrunk, (s - 2d)^2;
// shrunk through itself, nothing.
TEST(PolygonBuffer, ASquareGrowsAndShrinksInPlace)
{
    struct Case {
        double distance, area;
    } cases[] = {{1.0, 144.0}, {-1.0, 64.0}, {2.5, 225.0}};
    for (const Case& c : cases) {
        const Buffered b(Square(0, 0, 10), 100, c.distance, 1.0);
        ASSERT_EQ(b.result, 1) << c.distance;
        EXPECT_NEAR(std::fabs(SignedArea(b.Points())), c.area, 1e-6) << c.distance;
    }
    const Buffered gone(Square(0, 0, 10), 100, -6.0, 1.0);
    EXPECT_EQ(gone.result, 1);
    EXPECT_EQ(gone.count, 0);
}

// Mitred corners within the limit: GEOS's buffer of the same outline with mitre joins.
TEST(PolygonBuffer, MitredCornersMatchGeosBuffer)
{
    Geos g;
    for (const double d : {0.5, -0.5}) {
        const Outline twelve = Regular(12, 10.0);
        const Buffered b(twelve, 200, d, 3.0);
        ASSERT_EQ(b.result, 1) << d;
        GEOSGeometry* poly = g.Polygon(twelve);
        GEOSGeometry* buffer =
            GEOSBufferWithStyle_r(g.h, poly, d, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 3.0);
        EXPECT_NEAR(std::fabs(SignedArea(b.Points())), g.Area(buffer), 1e-6) << d;
        g.Free(buffer), g.Free(poly);
    }
}

// The result needs one point of room: capacity n + 1 holds n points, n does not; the
// tolerance argument changes nothing.
TEST(PolygonBuffer, AResultNeedsCapacityOneMoreThanItsPointsAndTheToleranceIsNotUsed)
{
    const Buffered probe(Regular(12, 10.0), 200, 0.5, 3.0);
    ASSERT_EQ(probe.result, 1);
    const int n = probe.count;
    EXPECT_EQ(Buffered(Regular(12, 10.0), n, 0.5, 3.0).result, 0);
    const Buffered roomy(Regular(12, 10.0), n + 1, 0.5, 3.0);
    EXPECT_EQ(roomy.result, 1);
    EXPECT_EQ(roomy.Points(), probe.Points());
    EXPECT_EQ(Buffered(Regular(12, 10.0), 200, 0.5, 3.0, 7.0).Points(), probe.Points());
}

// A distance the offset cannot work with, or no array, gives 0 and no exception.
TEST(PolygonBuffer, BadInputGivesZero)
{
    EXPECT_EQ(Buffered(Square(0, 0, 10), 100, 1e-9, 1.0).result, 0);
    int32_t count = 4;
    EXPECT_EQ(PolygonBuffer(nullptr, &count, 10, 0.01, 1.0, 1.0), 0);
}
