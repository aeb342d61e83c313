// Component gap areas and side profiles; GEOS measures each cell strip independently.
#include "GeosOracle.h"

#include "laymoralgo/core/ComponentProfiles.h"
#include "laymoralgo/core/NWorld.h"

#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using laymortest::Geos;

namespace {

using laymortest::Rect;

// The four side profiles of one outline, measured from its bounding box: bottom and top per
// column, left and right per row. Bottom and left start at the full extent and top and right at 0,
// the opposite extremes, so what RasteriseProfiles finds can only tighten them.
struct Profiles {
    NProfile bottom, top, left, right;
    Profiles(const NPolygon& p, double cell)
    {
        const NBox r = p.BoundingBox();
        // Rounded up so that a partly covered last cell gets an entry: height 3 with cell 0.7
        // gives 5 rows.
        const int nx = static_cast<int>(std::ceil(r.Width() / cell)),
                  ny = static_cast<int>(std::ceil(r.Height() / cell));
        bottom = NProfile(nx, r.Height());
        top = NProfile(nx, 0.0);
        left = NProfile(ny, r.Width());
        right = NProfile(ny, 0.0);
        RasteriseProfiles(p, bottom, top, left, right, cell);
    }
};

// The y range of the polygon within the strip x0 + [a, b), by GEOS.
bool StripExtent(const Geos& geos, const NShape& s, const NBox& strip, double& lo, double& hi)
{
    // This context is separate from the one inside geos. The outline is therefore given back
    // through geos, while the clipped piece belongs to h and must be destroyed before h is
    // finished.
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry* g = geos.Polygon(s);
    GEOSGeometry* cut = GEOSClipByRect_r(h, g, strip.minx, strip.miny, strip.maxx, strip.maxy);
    // The clip can fail with null or come out empty. In both cases lo and hi stay unset, so
    // callers may read them only when this returns true.
    bool any = cut && !GEOSisEmpty_r(h, cut);
    if (any) {
        double x0, y0, x1, y1;
        GEOSGeom_getXMin_r(h, cut, &x0);
        GEOSGeom_getYMin_r(h, cut, &y0);
        GEOSGeom_getXMax_r(h, cut, &x1);
        GEOSGeom_getYMax_r(h, cut, &y1);
        // The height tells the two uses apart: column strips run from -1e7 to 1e7 and yield the y
        // range, while row strips are one cell high and yield the x range.
        lo = strip.Height() > 1e6 ? y0 : x0;
        hi = strip.Height() > 1e6 ? y1 : x1;
    }
    if (cut)
        GEOSGeom_destroy_r(h, cut);
    geos.Destroy(g);
    GEOS_finish_r(h);
    return any;
}

}  // namespace

TEST(Profiles, RectangleAndWholeCellEdges)
{
    // With cell 1.0 the edges lie exactly on cell borders, and the right side at 7 must not spill
    // into a further column. With 0.7 the fifth row is only partly covered.
    for (double cell : {1.0, 0.7}) {
        const Profiles p(NPolygon(NBox(0, 0, 7, 3)), cell);
        for (int i = 0; i < p.top.Count(); ++i) {
            EXPECT_DOUBLE_EQ(p.bottom[i], 0) << cell << " column " << i;
            EXPECT_DOUBLE_EQ(p.top[i], 3) << cell << " column " << i;
        }
        for (int i = 0; i < p.left.Count(); ++i) {
            EXPECT_DOUBLE_EQ(p.left[i], 0) << cell << " row " << i;
            EXPECT_DOUBLE_EQ(p.right[i], 7) << cell << " row " << i;
        }
    }
}

TEST(Profiles, TriangleAndCornerCrossings)
{
    // Clockwise triangle (0,0) (4,4) (8,0): the top rises then falls through cell
    // corners.
    const NPos tri[] = {{0, 0}, {4, 4}, {8, 0}};
    const Profiles p(NPolygon(tri, 3), 1.0);
    ASSERT_EQ(p.top.Count(), 8);
    // A column keeps the highest point over its whole width. The apex at x = 4 lies on the border
    // of columns 3 and 4, so both read 4.
    const double tops[] = {1, 2, 3, 4, 4, 3, 2, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(p.top[i], tops[i]) << i;
        EXPECT_DOUBLE_EQ(p.bottom[i], 0) << i;
    }
    // Row r spans y from r to r + 1 and the triangle is widest at its lower edge, so the sides
    // there are x = r and x = 8 - r.
    for (int r = 0; r < 4; ++r) {
        EXPECT_DOUBLE_EQ(p.left[r], r) << r;
        EXPECT_DOUBLE_EQ(p.right[r], 8 - r) << r;
    }
}

TEST(Profiles, AgreeWithStripsOfRandomOutlines)
{
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> r(3, 9);
    Geos geos;
    for (int trial = 0; trial < 30; ++trial) {
        std::vector<NPos> pts;
        const int n = 5 + trial % 6;
        for (int i = 0; i < n; ++i) {
            // The negative angle step makes the outline clockwise, and growing it round one centre
            // keeps it free of self-crossings.
            const double a = -2 * std::acos(-1.0) * i / n;
            const double len = r(gen);
            pts.emplace_back(20 + len * std::cos(a), 30 + len * std::sin(a));
        }
        const NPolygon poly(pts.data(), n);
        const NShape shape(poly);
        const double cell = 0.5 + 0.25 * (trial % 3);
        const Profiles p(poly, cell);
        const NBox box = poly.BoundingBox();
        for (int c = 0; c < p.top.Count(); ++c) {
            double lo, hi;
            // The last cell may stick out past the outline, so its strip ends at the box. GEOS
            // answers in world coordinates and the profiles count from the box corner, hence the
            // subtraction of box.miny below.
            const NBox strip(box.minx + c * cell, -1e7, MinD(box.minx + (c + 1) * cell, box.maxx), 1e7);
            if (!StripExtent(geos, shape, strip, lo, hi))
                continue;
            EXPECT_NEAR(p.bottom[c], lo - box.miny, 1e-9) << trial << " column " << c;
            EXPECT_NEAR(p.top[c], hi - box.miny, 1e-9) << trial << " column " << c;
        }
        for (int rr = 0; rr < p.left.Count(); ++rr) {
            double lo, hi;
            const NBox strip(-1e7, box.miny + rr * cell, 1e7, MinD(box.miny + (rr + 1) * cell, box.maxy));
            if (!StripExtent(geos, shape, strip, lo, hi))
                continue;
            EXPECT_NEAR(p.left[rr], lo - box.minx, 1e-9) << trial << " row " << rr;
            EXPECT_NEAR(p.right[rr], hi - box.minx, 1e-9) << trial << " row " << rr;
        }
    }
}

TEST(Profiles, ComponentTablesAndGapAreas)
{
    NWorld w;
    w.SetBounds(NBox(0, 0, 100, 50));
    NComp* rect = new NComp(Rect(0, 0, 4, 2));
    const NPos tri[] = {{0, 0}, {2, 3}, {4, 0}};
    NComp* peak = new NComp(NShape(NPolygon(tri, 3)));
    for (NComp* c : {rect, peak}) {
        c->owned = 1;
        c->quantity = 2;
        w.AddComp(c);
    }
    // Allows fold 4 for the peak only. It has to be set before PrepareProfiles, which leaves the
    // profile of a fold that is not allowed empty.
    peak->foldMask = 4;
    EXPECT_EQ(MaxGapArea(w), 0);  // nothing placed
    PrepareGapAreas(w);
    for (int s = 0; s < 4; ++s)
        EXPECT_NEAR(rect->edgeGaps[s], 0, 1e-12) << s;
    // The sides are numbered 0 right, 1 top, 2 left, 3 bottom. The box is 4 x 3 = 12 and the
    // triangle covers 6, so 6 lies above the slopes and 3 beside each one.
    EXPECT_NEAR(peak->edgeGaps[1], 6, 1e-9);  // above the slopes
    EXPECT_NEAR(peak->edgeGaps[3], 0, 1e-9);
    EXPECT_NEAR(peak->edgeGaps[0], 3, 1e-9);  // right of the right slope
    EXPECT_NEAR(peak->edgeGaps[2], 3, 1e-9);

    // The argument here is cells per unit, not the cell size that RasteriseProfiles takes: width 4
    // gives 4 x 2 = 8 columns, and the folded height 1.5 gives 3 rows.
    PrepareProfiles(w, 2.0);
    EXPECT_EQ(rect->Profile(0, 1, 0).Count(), 8);
    EXPECT_EQ(rect->Profile(0, 0, 0).Count(), 4);
    EXPECT_EQ(rect->Profile(0, 1, 4).Count(), 0);  // fold 4 not allowed for it
    ASSERT_EQ(peak->Profile(0, 1, 4).Count(), 8);  // folded in half: 1.5 high
    EXPECT_EQ(peak->Profile(0, 0, 4).Count(), 3);
    // Mirrored in x, the left profile becomes the right one read from the other side.
    const NProfile& l0 = peak->Profile(0, 2, 0);
    const NProfile& r1 = peak->Profile(1, 0, 0);
    for (int i = 0; i < l0.Count(); ++i)
        EXPECT_NEAR(l0[i], 4 - r1[i], 1e-9) << i;

    NInst* i = new NInst(peak);
    i->owned = 1;
    w.AddInst(i, false);
    EXPECT_EQ(MaxGapArea(w), 12);
    // Components and instance came from new and are marked as owned, so they are released through
    // the world.
    w.FreeAll(true);
}
