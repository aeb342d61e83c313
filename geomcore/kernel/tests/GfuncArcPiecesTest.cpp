// Cutting arcs into pieces monotone in x, and re-centring them.
#include <gtest/gtest.h>

#include <memory>

#include "geomcore/kernel/ArcPieces.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

using namespace gfunctest;

namespace {

void ExpectNear(const InterfacePoint& a, const InterfacePoint& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Frees whatever the split left in the array.
struct Pieces {
    GeomSegment* p[3] = {nullptr, nullptr, nullptr};
    short count = 0;
    ~Pieces()
    {
        for (GeomSegment* s : p)
            delete s;
    }
};

bool IsMonotoneInX(GeomSegment* s)
{
    int sign = 0;
    InterfacePoint prev = s->EvaluateAtRatio(0);
    for (int i = 1; i <= 400; ++i) {
        const InterfacePoint p = s->EvaluateAtRatio(i / 400.0);
        const double dx = p.x - prev.x;
        if (std::fabs(dx) > 1e-9) {
            const int now = dx > 0 ? 1 : -1;
            if (sign != 0 && now != sign)
                return false;
            sign = now;
        }
        prev = p;
    }
    return true;
}

InterfacePoint PointOnCircle(double angle) { return {std::cos(angle), std::sin(angle)}; }

// Arc on the unit circle from angle a to angle a + sweep.
InterfaceSegment UnitArc(double a, double sweep)
{
    return Arc(PointOnCircle(a), PointOnCircle(a + sweep), -std::tan(sweep / 4));
}

}  // namespace

TEST(GfuncArcPieces, CountsAndSplitPoints)
{
    struct Case {
        InterfaceSegment r;
        short count;
        InterfacePoint firstCut;
    } cases[] = {
        {Arc({1, 0}, {0, 1}, -std::tan(GeomPi / 8)), 1, {}},            // quarter above the centre
        {Arc({0, -1}, {0, 1}, 1.0), 2, {-1, 0}},                        // through the leftmost point
        {Arc({1, 0}, {0, -1}, -std::tan(3 * GeomPi / 8)), 2, {-1, 0}},  // three quarters
        {UnitArc(0.3, 2 * GeomPi - 0.6), 2, {-1, 0}},                   // ends on both sides
        {UnitArc(0.3, 2 * GeomPi - 0.2), 3, {-1, 0}},                   // both extremes
        {UnitArc(-0.3, -(2 * GeomPi - 0.2)), 3, {-1, 0}},               // the same clockwise
        {UnitArc(-0.3, 2 * GeomPi - 0.2), 3, {1, 0}},                   // below, right first
        {UnitArc(0.2, 1.5), 1, {}},
        {UnitArc(-0.2, 2.0), 2, {0, 0}},  // crosses at the right
    };
    for (const Case& k : cases) {
        PointDeque points;
        points.push_back(k.r.start);
        points.push_back(k.r.end);
        Pieces pieces;
        pieces.p[0] = new GeomArc(&points[0], &points[1], k.r.bulge);
        pieces.count = SplitArcMonotone(pieces.p, 1e-3, &points);
        ASSERT_EQ(pieces.count, k.count);
        EXPECT_EQ(points.size(), static_cast<std::size_t>(2 + k.count - 1));
        EXPECT_EQ(pieces.p[0]->start, &points[0]);
        EXPECT_EQ(pieces.p[k.count - 1]->end, &points[1]);
        for (short i = 0; i < k.count; ++i) {
            EXPECT_TRUE(IsMonotoneInX(pieces.p[i]));
            if (i > 0) {
                EXPECT_EQ(pieces.p[i]->start, pieces.p[i - 1]->end);
            }
        }
        if (k.count > 1 && (k.firstCut.x != 0 || k.firstCut.y != 0)) {
            ExpectNear(*pieces.p[0]->end, k.firstCut, 1e-12);
        }
        if (k.count == 2 && k.firstCut.x == 0) {
            ExpectNear(*pieces.p[0]->end, {1, 0}, 1e-12);
        }
        // The pieces trace the same circle.
        for (short i = 0; i < k.count; ++i)
            EXPECT_NEAR(VectorLength(pieces.p[i]->Midpoint()), 1.0, 1e-9);
    }
}

TEST(GfuncArcPieces, HalfCircleWithinToleranceAndCutsAtEnds)
{
    // A big arc whose ends lie within tol of the centre's horizontal, same side.
    {
        TempArc arc({1, 0.0005}, {-1, 0.0004}, -1.0 / 0.9995);
        Pieces pieces;
        pieces.p[0] = &arc;
        EXPECT_EQ(SplitArcMonotone(pieces.p, 1e-3, nullptr), 1);
        EXPECT_EQ(pieces.p[0], &arc);
        EXPECT_EQ(arc.GetBulge(), -1.0);
        pieces.p[0] = nullptr;
    }
    // The cut would fall within tol of an end: the arc stays whole, nothing appended.
    {
        PointDeque points{{0, -1}, {-1, 0.0005}};
        const double sweep = -(GeomPi / 2 + 0.0005);
        GeomArc arc(&points[0], &points[1], -std::tan(sweep / 4));
        Pieces pieces;
        pieces.p[0] = &arc;
        EXPECT_EQ(SplitArcMonotone(pieces.p, 1e-3, &points), 1);
        EXPECT_EQ(points.size(), 2u);
        pieces.p[0] = nullptr;
    }
    // Without a deque the pieces own their points; a line stays as it is.
    {
        Pieces pieces;
        pieces.p[0] = new TempArc({0, -1}, {0, 1}, 1.0);
        ASSERT_EQ(SplitArcMonotone(pieces.p, 1e-3, nullptr), 2);
        EXPECT_NE(dynamic_cast<TempSegment*>(pieces.p[0]), nullptr);
        EXPECT_NE(pieces.p[0]->end, pieces.p[1]->start);
        ExpectNear(*pieces.p[0]->end, *pieces.p[1]->start, 0);
    }
    {
        TempLine line({0, 0}, {1, 1});
        GeomSegment* p[3] = {&line, nullptr, nullptr};
        EXPECT_EQ(SplitArcMonotone(p, 1e-3, nullptr), 1);
    }
}

TEST(GfuncArcPieces, FlatEndPiecesBecomeLinesOrMerge)
{
    // Both extremes crossed, the ends just past them: tiny end pieces.
    const InterfaceSegment r = UnitArc(GeomPi - 0.01, GeomPi + 0.02);
    {
        Pieces pieces;
        pieces.p[0] = new TempArc(r.start, r.end, r.bulge);
        ASSERT_EQ(SplitArcMonotone(pieces.p, 1e-3, nullptr), 3);
        EXPECT_EQ(pieces.p[0]->kind, GeomKindLine);
        EXPECT_EQ(pieces.p[1]->kind, GeomKindArc);
        EXPECT_EQ(pieces.p[2]->kind, GeomKindLine);
        EXPECT_NEAR(std::fabs(pieces.p[1]->GetBulge()), 1.0, 0);
    }
    {
        PointDeque points;
        Pieces pieces;
        pieces.p[0] = new TempArc(r.start, r.end, r.bulge);
        ASSERT_EQ(SplitArcMonotoneForOffset(pieces.p, 1e-3, nullptr), 1);  // merged into one half circle
        EXPECT_EQ(pieces.p[0]->kind, GeomKindArc);
        EXPECT_NEAR(std::fabs(pieces.p[0]->GetBulge()), 1.0, 0);
    }
    {
        // Too flat to need cutting for the offset builder.
        TempArc shallow({0, -0.5}, {0.0001, 0.5}, 0.0005);
        Pieces pieces;
        pieces.p[0] = &shallow;
        EXPECT_EQ(SplitArcMonotoneForOffset(pieces.p, 1e-3, nullptr), 1);
        EXPECT_EQ(pieces.p[0], &shallow);
        pieces.p[0] = nullptr;
    }
    {
        const InterfaceSegment wide = UnitArc(0.3, 2 * GeomPi - 0.2);
        PointDeque points{wide.start, wide.end};
        Pieces pieces;
        pieces.p[0] = new GeomArc(&points[0], &points[1], wide.bulge);
        EXPECT_EQ(SplitArcMonotoneForOffset(pieces.p, 1e-3, &points), 3);
        EXPECT_EQ(points.size(), 4u);
    }
}

TEST(GfuncArcPieces, Recentre)
{
    // Symmetric about the centre's horizontal: unchanged.
    {
        GeomSegment* s = new TempArc({0, -1}, {0, 1}, 1.0);
        GeomSegment* before = s;
        RecentreArcMonotone(s, 1e-3, 0);
        EXPECT_EQ(s, before);
        delete s;
    }
    // Crosses the horizontal: replaced by a flatter arc through the same ends.
    {
        const InterfaceSegment r = UnitArc(-0.3, 1.2);  // from below to above the centre
        PointDeque points{r.start, r.end};
        GeomSegment* s = new GeomArc(&points[0], &points[1], r.bulge);
        RecentreArcMonotone(s, 1e-3, 1);
        ASSERT_EQ(s->kind, GeomKindArc);
        EXPECT_EQ(s->start, &points[0]);
        EXPECT_EQ(s->end, &points[1]);
        const InterfacePoint c = s->GetCentre();
        EXPECT_NEAR(VectorLength(points[0] - c), VectorLength(points[1] - c), 1e-9);
        EXPECT_TRUE(IsMonotoneInX(s));
        EXPECT_GE((points[0].y - c.y) * (points[1].y - c.y), -1e-9);
        delete s;
    }
    // An end within tol of the horizontal: unchanged.
    {
        GeomSegment* s = new TempArc(PointOnCircle(-0.0001), PointOnCircle(1.0), -std::tan(1.0001 / 4));
        GeomSegment* before = s;
        RecentreArcMonotone(s, 1e-3, 0);
        EXPECT_EQ(s, before);
        delete s;
    }
    GeomSegment* none = nullptr;
    RecentreArcMonotone(none, 1e-3, 0);
    EXPECT_EQ(none, nullptr);
}
