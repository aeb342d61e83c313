// Segment sweep (raster fill and outline relation) and outline thinning.
#include "GeosOracle.h"

#include "laymoralgo/core/OutlineSimplify.h"
#include "laymoralgo/core/SegmentSweep.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using laymortest::Geos;

namespace {

using laymortest::Rect;

// A star-shaped clockwise polygon around c.
NShape Blob(std::mt19937& gen, NPos c, double radius, int n)
{
    std::uniform_real_distribution<double> r(0.4 * radius, radius);
    std::vector<NPos> pts;
    const double step = 2 * std::acos(-1.0) / n;
    for (int i = 0; i < n; ++i) {
        const double a = -i * step + 0.123;
        const double len = r(gen);
        pts.emplace_back(c.x + len * std::cos(a), c.y + len * std::sin(a));
    }
    return NShape(NPolygon(pts.data(), n));
}

}  // namespace

TEST(Sweep, RasterOfARectangle)
{
    NSpanGrid g;
    NPos origin;
    RasterOutline(Rect(0.2, 0.2, 1.8, 0.8), g, origin, true);
    EXPECT_TRUE(origin.IsSame(NPos(0, 0)));
    ASSERT_EQ(g.RowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(g.Row(r).Count(), 2) << r;
        EXPECT_EQ(g.Row(r).Value(0), 0u);
        EXPECT_EQ(g.Row(r).Value(1), 1u);
    }
}

TEST(Sweep, RasterCoversTheOutlineAndLeavesHolesOut)
{
    // Every cell whose centre lies inside the outline is marked; a cell whose centre lies
    // in the hole, away from its edges, is not.
    NShape frame = Rect(0, 0, 12, 9);
    const NPos hole[] = {{3, 3}, {9, 3}, {9, 6}, {3, 6}};
    frame.AddHole(NPolygon(hole, 4));
    NSpanGrid g;
    NPos origin;
    RasterOutline(frame, g, origin, false);
    ASSERT_EQ(g.RowCount(), 12);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 9; ++y) {
            const bool inHole = x >= 4 && x <= 7 && y >= 4 && y <= 4;
            const bool inside = !(x >= 3 && x < 9 && y >= 3 && y < 6);
            if (inside) {
                EXPECT_TRUE(g.Row(x).IsSet(y)) << x << "," << y;
            }
            if (inHole) {
                EXPECT_FALSE(g.Row(x).IsSet(y)) << x << "," << y;
            }
        }

    std::mt19937 gen(3);
    Geos geos;
    for (int trial = 0; trial < 20; ++trial) {
        const NShape b = Blob(gen, NPos(10.3, 8.7), 7, 7 + trial % 5);
        RasterOutline(b, g, origin, true);
        int marked = 0;
        for (int r = 0; r < g.RowCount(); ++r)
            marked += g.Row(r).OccupiedCells();
        // Cells cover the outline: at least its area, not far beyond it.
        EXPECT_GE(marked, geos.Area(b) - 1e-9) << trial;
        EXPECT_LT(marked, geos.Area(b) * 1.6 + 20) << trial;
    }
}

TEST(Sweep, RasterMarksEveryCellTheOutlineReaches)
{
    // Vertices on grid lines: a slanted edge that ends where a column ends still widens
    // that column (the raster must hold the whole piece, or rastered pieces overlap).
    const NPos quad[] = {{0, 0}, {0, 1}, {2, 3}, {2, 0}};
    const NPos kite[] = {{0, 2}, {3, 4.5}, {5, 2}, {3, 0}};
    const NPos slant[] = {{1, 0}, {0, 3}, {4, 6}, {6, 6}, {6, 1}};
    std::mt19937 gen(11);
    std::vector<NShape> shapes = {NShape(NPolygon(quad, 4)), NShape(NPolygon(kite, 4)),
                                  NShape(NPolygon(slant, 5))};
    for (int i = 0; i < 6; ++i) {
        // Blobs snapped to whole coordinates.
        NShape b = Blob(gen, NPos(9, 9), 8, 5 + i);
        std::vector<NPos> pts;
        for (int k = 0; k < b.Outer().Count(); ++k)
            pts.emplace_back(std::round(b.Outer()[k].x), std::round(b.Outer()[k].y));
        shapes.emplace_back(NPolygon(pts.data(), static_cast<int>(pts.size())));
    }
    Geos geos;
    for (size_t n = 0; n < shapes.size(); ++n) {
        NShape s = shapes[n];
        s.Normalise();
        NSpanGrid g;
        NPos origin;
        RasterOutline(s, g, origin, true);
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.Width() + 1; ++c) {
                const NShape cell = Rect(origin.x + r, origin.y + c, origin.x + r + 1, origin.y + c + 1);
                if (geos.InteriorsMeet(cell, s)) {
                    EXPECT_TRUE(g.Row(r).IsSet(c)) << "shape " << n << " cell " << r << "," << c;
                }
            }
    }
}

TEST(Sweep, RasterOfSeveralOutlinesIntoOneRegion)
{
    const NShape pieces[] = {Rect(1, 1, 3, 2), Rect(5, 0, 6, 4)};
    NSpanGrid g;
    RasterOutlines(pieces, 2, NBox(0, 0, 10, 5), g, false);
    ASSERT_EQ(g.RowCount(), 10);
    EXPECT_EQ(g.Width(), 5);
    int cells = 0;
    for (int r = 0; r < g.RowCount(); ++r)
        cells += g.Row(r).OccupiedCells();
    // A right edge on a cell boundary also marks the column it starts (the extents are
    // taken at both ends of every slab): 3 columns of 1 cell and 2 columns of 4.
    EXPECT_EQ(cells, 3 * 1 + 2 * 4);
    EXPECT_TRUE(g.Row(3).IsSet(1));
    EXPECT_FALSE(g.Row(4).IsSet(1));
    EXPECT_TRUE(g.Row(1).IsSet(1));
    EXPECT_TRUE(g.Row(5).IsSet(3));
    // keep adds to what is there; without it the grid starts empty.
    const NShape more[] = {Rect(8, 0, 9, 1)};
    RasterOutlines(more, 1, NBox(0, 0, 10, 5), g, true);
    EXPECT_TRUE(g.Row(5).IsSet(3));
    EXPECT_TRUE(g.Row(8).IsSet(0));
    RasterOutlines(more, 1, NBox(0, 0, 10, 5), g, false);
    EXPECT_FALSE(g.Row(5).IsSet(3));
    EXPECT_TRUE(g.Row(8).IsSet(0));
}

TEST(Sweep, RelationCases)
{
    struct Case {
        const char* name;
        NShape a, b;
        int relation;
    } cases[] = {
        {"apart", Rect(0, 0, 1, 1), Rect(3, 0.2, 4, 1.2), kApart},
        {"apart in y", Rect(0, 0, 1, 1), Rect(0.3, 3, 1.4, 4), kApart},
        {"inside", Rect(0, 0, 10, 10), Rect(2, 2.5, 4, 4), kBInsideA},
        {"around", Rect(2, 2.5, 4, 4), Rect(0, 0, 10, 10), kAInsideB},
        {"overlap", Rect(0, 0, 2, 2), Rect(1, 1.5, 3, 3), kOverlap},
        {"cross", Rect(0, 1, 10, 2), Rect(4, -3, 5, 6), kOverlap},
        {"touching", Rect(0, 0, 1, 1), Rect(1, 0.3, 2, 1.3), kApart},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutlineRelation(c.a, c.b), c.relation) << c.name;
    EXPECT_TRUE(ShapesInteract(cases[4].a, cases[4].b));
    EXPECT_FALSE(ShapesInteract(cases[0].a, cases[0].b));
    EXPECT_TRUE(ShapeContains(cases[2].a, cases[2].b));
    EXPECT_FALSE(ShapeContains(cases[3].a, cases[3].b));

    // A piece lying in a frame's hole is apart from the frame.
    NShape frame = Rect(0, 0, 10, 10);
    const NPos hole[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    frame.AddHole(NPolygon(hole, 4));
    EXPECT_EQ(OutlineRelation(frame, Rect(3, 3.5, 5, 5)), kApart);
    EXPECT_EQ(OutlineRelation(frame, Rect(1, 3.5, 5, 5)), kOverlap);
    // No segments: the sweep ends at once.
    EXPECT_EQ(OutlineRelation(NShape(), NShape()), kApart);
}

TEST(Sweep, RelationAgreesWithGeos)
{
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> pos(0, 20), rad(1, 8);
    Geos geos;
    int seen[4] = {0, 0, 0, 0};
    for (int trial = 0; trial < 400; ++trial) {
        const NShape a = Blob(gen, NPos(pos(gen), pos(gen)), rad(gen), 5 + trial % 6);
        const NShape b = Blob(gen, NPos(pos(gen), pos(gen)), trial % 3 == 0 ? 1.0 : rad(gen), 5 + trial % 4);
        int expect = kOverlap;
        if (!geos.InteriorsMeet(a, b))
            expect = kApart;
        else if (geos.Contains(a, b))
            expect = kBInsideA;
        else if (geos.Contains(b, a))
            expect = kAInsideB;
        EXPECT_EQ(OutlineRelation(a, b), expect) << "trial " << trial;
        ++seen[expect];
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[k], 0) << k;
}

TEST(Sweep, SharpCornerRunningOnPastATouchOverlaps)
{
    // Found in a nest: the sliver's corner ends 0.004 above the band's top edge, then its
    // lower edge runs down through the band. The crossing lies 0.02 from the edge's end, so
    // near that the crossing test calls it a touch.
    const NPos band[] = {{35.23606674584623, 29.503096590043413},
                         {59.933724295708465, 29.503096590043413},
                         {34.259975526816199, 19.871692045857444},
                         {9.5623179769539579, 19.871692045857444}};
    const NPos sliver[] = {{31.367168631957714, 30.253865491948343},
                           {52.830528548764434, 33.924489087729285},
                           {52.830528548764434, 26.108761672890733}};
    NShape a{NPolygon(band, 4)}, b{NPolygon(sliver, 3)};
    a.Normalise();
    b.Normalise();
    EXPECT_EQ(OutlineRelation(a, b), kOverlap);
    EXPECT_EQ(OutlineRelation(b, a), kOverlap);

    // Slivers of 15-25 degrees with a corner set on, just off or just into a long edge of a
    // block, pointing every way: wherever GEOS finds them sharing more than a film of the
    // tolerance's width the sweep must say they interact, and apart where GEOS says apart.
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> unit(0, 1);
    Geos geos;
    int overlapping = 0, apart = 0;
    const double pi = std::acos(-1.0);
    for (int trial = 0; trial < 600; ++trial) {
        const double w = 10 + 40 * unit(gen), h = 3 + 10 * unit(gen);
        const NShape block = Rect(0, 0, w, h);
        const double corner = (15 + 10 * unit(gen)) * pi / 180, len = 8 + 30 * unit(gen);
        const double dir = 2 * pi * unit(gen);
        const double off = (trial % 3 - 1) * 0.004 * unit(gen) + (trial % 5 == 0 ? 0.5 * unit(gen) : 0);
        const NPos tip(w * unit(gen), trial % 2 ? h + off : -off);
        std::vector<NPos> pts = {
            tip,
            {tip.x + len * std::cos(dir + corner / 2), tip.y + len * std::sin(dir + corner / 2)},
            {tip.x + len * std::cos(dir - corner / 2), tip.y + len * std::sin(dir - corner / 2)}};
        NShape s{NPolygon(pts.data(), 3)};
        s.Normalise();
        const bool deep = geos.OverlapBeyond(block, s, 0.002) > 0;
        if (deep) {
            ++overlapping;
            EXPECT_TRUE(ShapesInteract(block, s)) << "trial " << trial;
            EXPECT_TRUE(ShapesInteract(s, block)) << "trial " << trial;
        } else if (!geos.InteriorsMeet(block, s)) {
            ++apart;
            EXPECT_FALSE(ShapesInteract(block, s)) << "trial " << trial;
        }
    }
    EXPECT_GT(overlapping, 100);
    EXPECT_GT(apart, 100);
}

TEST(Simplify, ThinningCases)
{
    // A 10 by 10 square whose bottom side is sampled at 101 points (clockwise order:
    // the bottom runs right to left).
    std::vector<NPos> pts = {{0, 10}, {10, 10}};
    for (int i = 0; i <= 100; ++i)
        pts.emplace_back(10 - i * 0.1, 0);
    NPolygon ring(pts.data(), static_cast<int>(pts.size()));
    NPolygon thin = ring;
    SimplifyRing(thin, kOutlineThinning);
    // Corners and the middle sample of the bottom remain: no chord may be longer than
    // half the square's side.
    ASSERT_EQ(thin.Count(), 5);
    EXPECT_TRUE(thin[3].IsSame(pts[52]));
    EXPECT_TRUE(thin[4].IsSame(NPos(0, 0)));

    // A dent into a clockwise ring 0.02 off its chord goes, 0.03 off stays. A bump out
    // of it stays whatever its size: a clockwise corner is never skipped.
    struct Off {
        double off;
        int count;
    } offs[] = {{0.02, 5}, {0.03, 6}, {-0.02, 6}};
    for (const Off& o : offs) {
        const NPos p[] = {{0, 10}, {10, 10}, {10, 0}, {7.5, o.off}, {5, 0}, {0, 0}};
        NPolygon r(p, 6);
        ThinRing(r, kOutlineThinning);
        EXPECT_EQ(r.Count(), o.count) << o.off;
    }
    const NPos tri[] = {{0, 0}, {1, 3}, {2, 0}};
    NPolygon t(tri, 3);
    ThinRing(t, kOutlineThinning);
    EXPECT_EQ(t.Count(), 3);
}

TEST(Simplify, KeptPointsNeverMove)
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    std::vector<NPos> pts;
    for (int i = 0; i < 400; ++i) {
        const double a = -i * 2 * std::acos(-1.0) / 400;
        pts.emplace_back(1234.567 + 50 * std::cos(a) + jitter(gen), 987.654 + 30 * std::sin(a) + jitter(gen));
    }
    NShape s(NPolygon(pts.data(), 400));
    SimplifyOutline(s, kOutlineThinning);
    EXPECT_LT(s.Outer().Count(), 400);
    EXPECT_GT(s.Outer().Count(), 8);
    for (int i = 0; i < s.Outer().Count(); ++i) {
        bool exact = false;
        for (const NPos& p : pts)
            exact = exact || p.IsSame(s.Outer()[i]);
        EXPECT_TRUE(exact) << i;
    }
    EXPECT_TRUE(s.Outer()[0].IsSame(pts[0]));
    EXPECT_TRUE(s.Outer()[s.Outer().Count() - 1].IsSame(pts.back()));
}

TEST(Simplify, HolesReplacedOnlyWhenItPays)
{
    // Counter-clockwise 12 by 12 holes with samples every 3 along some sides; thinning
    // keeps corners and side middles.
    auto hole = [](double x0, int sampledSides) {
        std::vector<NPos> p;
        const NPos corners[] = {{x0, 0}, {x0 + 12, 0}, {x0 + 12, 12}, {x0, 12}};
        for (int side = 0; side < 4; ++side) {
            const NPos a = corners[side], b = corners[(side + 1) % 4];
            const int steps = side < sampledSides ? 4 : 1;
            for (int k = 0; k < steps; ++k)
                p.emplace_back(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps);
        }
        return NPolygon(p.data(), static_cast<int>(p.size()));
    };
    NShape small = Rect(-10, -10, 50, 30);
    small.AddHole(hole(0, 2));  // 10 points thin to 6: saving 4 is not more than 5
    ASSERT_EQ(RingPointCount(small), 10);
    SimplifyOutline(small, kOutlineThinning);
    EXPECT_EQ(RingPointCount(small), 10);

    NShape big = Rect(-10, -10, 50, 30);
    big.AddHole(hole(0, 4));  // 16 points thin to 9 (the last point always stays)
    ASSERT_EQ(RingPointCount(big), 16);
    SimplifyOutline(big, kOutlineThinning);
    EXPECT_EQ(RingPointCount(big), 9);
    EXPECT_EQ(big.Outer().Count(), 4);
}
