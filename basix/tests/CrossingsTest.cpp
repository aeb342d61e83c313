/*
 * Runs the crossing search at three levels, single pieces, chains against lines and chains against
 * chains, and compares the links it returns with known answers. Simple shapes are checked against
 * points worked out by hand; the harder chain pairs are flattened to polylines and intersected by
 * GEOS. Results come back as a linked list that the caller has to release, so helpers copy the
 * coordinates into vectors and free the links. Checks that read indices or parameters from links
 * therefore have to run before the list goes to the helper that empties it. The boxes of chains,
 * contours and axis pieces are tested too.
 */
#include <gtest/gtest.h>

#include <geos_c.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "basix/base/Contour.h"
#include "basix/base/Implements.h"
#include "basix/curves/Chain.h"
#include "basix/curves/Crossings.h"
#include "basix/curves/Spline.h"

namespace {

struct Xy {
    double x, y;
};

// Copies the coordinates in list order and leaves the list alone, so the caller still has to free
// it. A null head, which is how a search without crossings answers, gives an empty vector.
std::vector<Xy> Links(CBaseChainLinks* l)
{
    std::vector<Xy> out;
    for (; l; l = l->next_link())
        out.push_back({l->get_x(), l->get_y()});
    return out;
}

void Free(CBaseChainLinks* l)
{
    // The guard lets callers pass a search result straight in, since a search that finds nothing
    // returns null and there is then no object to call the member on.
    if (l)
        l->remove_list();
}

// Crossings without repeats, the links freed.
std::vector<Xy> Distinct(CBaseChainLinks* l)
{
    // Duplicates go before the copy is taken. The same head pointer is used afterwards, which
    // relies on remove_duplicate() keeping the first link and dropping later ones.
    if (l)
        l->remove_duplicate();
    std::vector<Xy> out = Links(l);
    Free(l);
    return out;
}

// The chain walked finely: chords of straight segments, 256 steps of each curved one.
std::vector<Xy> Flatten(CBaseChain& c)
{
    std::vector<Xy> out;
    const int n = c.get_vertexs_num();
    // A closed chain has one more segment, from its last vertex back to the first: 4 vertices give
    // 4 segments closed but 3 open.
    const int segments = c.get_closed() ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        double x, y;
        c.get_point(&x, &y, i);
        out.push_back({x, y});
        if (!c.is_curved_segment(i))
            continue;
        CBaseSpline* s = c.GetSingleSec(i);
        // Starts at 1 and stops at 255 because the segment's start is already in the list and its
        // end is added as the start of the next segment, or by the final push after the loop. This
        // keeps repeated points out of the polyline.
        for (int k = 1; k < 256; ++k)
            out.push_back({s->si_x(k / 256.0), s->si_y(k / 256.0)});
    }
    // The loop adds segment starts, so the end of the last segment is still missing. For a closed
    // chain that is vertex 0 again, which closes the polyline. The chain needs at least one vertex
    // here.
    double x, y;
    c.get_point(&x, &y, c.get_closed() ? 0 : n - 1);
    out.push_back({x, y});
    return out;
}

// GEOS's crossing points of two polylines.
std::vector<Xy> GeosCrossings(const std::vector<Xy>& a, const std::vector<Xy>& b)
{
    GEOSContextHandle_t h = GEOS_init_r();
    auto line = [h](const std::vector<Xy>& p) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.size()), 2);
        for (size_t i = 0; i < p.size(); ++i)
            GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p[i].x, p[i].y);
        // The line string takes over the coordinate sequence, so the sequence must not be
        // destroyed separately; destroying the geometry releases both.
        return GEOSGeom_createLineString_r(h, seq);
    };
    GEOSGeometry* ga = line(a);
    GEOSGeometry* gb = line(b);
    GEOSGeometry* cut = GEOSIntersection_r(h, ga, gb);
    std::vector<Xy> out;
    // GEOS counts a lone point as one part, a multipoint or collection by its members and an empty
    // result as none, so one loop serves every outcome.
    const int parts = GEOSGetNumGeometries_r(h, cut);
    for (int i = 0; i < parts; ++i) {
        const GEOSGeometry* g = GEOSGetGeometryN_r(h, cut, i);
        double x, y;
        // Where the polylines share a stretch, the intersection contains line parts; these are
        // skipped and just the isolated points are kept. The part belongs to the whole result, so
        // it is not destroyed on its own.
        if (GEOSGeomTypeId_r(h, g) == GEOS_POINT && GEOSGeomGetX_r(h, g, &x) && GEOSGeomGetY_r(h, g, &y))
            out.push_back({x, y});
    }
    // The geometries go before the context they were created in, which has to outlive them.
    GEOSGeom_destroy_r(h, cut);
    GEOSGeom_destroy_r(h, ga);
    GEOSGeom_destroy_r(h, gb);
    GEOS_finish_r(h);
    return out;
}

// How far each point lies from a polyline, by GEOS.
std::vector<double> GeosDistances(const std::vector<Xy>& points, const std::vector<Xy>& polyline)
{
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(polyline.size()), 2);
    for (size_t i = 0; i < polyline.size(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), polyline[i].x, polyline[i].y);
    // The polyline is built once and reused for every point, while each point geometry lives for
    // one pass of the loop.
    GEOSGeometry* line = GEOSGeom_createLineString_r(h, seq);
    std::vector<double> out;
    for (const Xy& p : points) {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(h, p.x, p.y);
        double d = -1;
        GEOSDistance_r(h, pt, line, &d);
        out.push_back(d);
        GEOSGeom_destroy_r(h, pt);
    }
    GEOSGeom_destroy_r(h, line);
    GEOS_finish_r(h);
    return out;
}

// Every point of a has one of b within tol, and the other way round.
void ExpectSamePoints(const std::vector<Xy>& a, const std::vector<Xy>& b, double tol, const char* what)
{
    // The counts are compared as well because coverage alone would accept two points of one set
    // that both match a single point of the other.
    EXPECT_EQ(a.size(), b.size()) << what;
    auto covered = [tol](const std::vector<Xy>& from, const std::vector<Xy>& in) {
        for (const Xy& p : from) {
            // With nothing to compare against, best stays huge and the point fails at any sensible
            // tolerance. Two empty sets pass, which is what the case of the missing line expects.
            double best = 1e300;
            for (const Xy& q : in)
                best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
            if (best > tol) {
                ADD_FAILURE() << p.x << " " << p.y << " off by " << best;
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(covered(a, b)) << what;
    EXPECT_TRUE(covered(b, a)) << what;
}

// A closed chain of curve points on an ellipse, with an optional wave on its radius.
CBaseChain CurvedLoop(int n, double rx, double ry, double cx, double cy, double wave = 0, int lobes = 0)
{
    std::vector<double> x(n), y(n);
    std::vector<int> marks(n, 1);
    for (int i = 0; i < n; ++i) {
        // The angle stops one step short of a full turn, so the first point is not repeated; the
        // closed flag joins the ends. With n = 4, radii 10 and no wave, the points are (10, 0),
        // (0, 10), (-10, 0) and (0, -10) about the centre.
        const double t = 2 * M_PI * i / n, r = 1 + wave * std::sin(lobes * t);
        x[i] = cx + rx * r * std::cos(t);
        y[i] = cy + ry * r * std::sin(t);
    }
    return CBaseChain(x.data(), y.data(), n, 1, marks.data(), nullptr);
}

// An open chain of curve points along y = amp sin(x - phase) over [0, length].
CBaseChain Sine(double phase, double amp, double length, int n)
{
    std::vector<double> x(n), y(n);
    std::vector<int> marks(n, 1);
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point exactly on length, so n must be at least 2.
        x[i] = length * i / (n - 1);
        y[i] = amp * std::sin(x[i] - phase);
    }
    // The two ends of the open chain are marked as corners; the points between them stay curve
    // points.
    marks[0] = marks[n - 1] = 0;
    return CBaseChain(x.data(), y.data(), n, 0, marks.data(), nullptr);
}

// Crosses one straight piece with another and checks every value a link carries. The expected s1
// and s2 are distances from the start of each piece, not fractions: on the piece from (0, 0) to
// (2, 0), the point (2, 0) has s1 = 2. A distance may fall slightly outside the piece, as in the
// second case, where b starts 0.0003 above a and meets it at s2 = -0.0003.
TEST(Crossings, StraightPiecesCrossExactly)
{
    struct Case {
        const char* what;
        std::array<double, 4> a, b;
        std::vector<std::array<double, 4>> links;  // x, y, s1, s2
    };
    const std::vector<Case> cases = {
        {"a plain crossing", {0, 0, 2, 0}, {1, -1, 1, 1}, {{1, 0, 1, 1}}},
        {"b's start just past a: b's range is widened",
         {0, 0, 2, 0},
         {1, 0.0003, 1, 2},
         {{1, 0, 1, -0.0003}}},
        {"collinear overlap: b's start on a, a's end on b",
         {0, 0, 2, 0},
         {1, 0, 3, 0},
         {{1, 0, 1, 0}, {2, 0, 2, 1}}},
        {"apart by more than the box slack", {0, 0, 2, 0}, {0, 0.001, 2, 0.001}, {}},
        {"a missing line", {0, 0, 2, 0}, {3, -1, 3, 1}, {}},
        {"a point piece on b", {1, 0, 1, 0}, {0, 0, 2, 0}, {{1, 0, 0, 0}}},
    };
    for (const Case& k : cases) {
        // The pieces get the unequal indices 3 and 7, so a link that swapped its two sides would
        // show up in the checks below.
        CBaseSplineRect a(3, k.a[0], k.a[1], k.a[2], k.a[3], 0.0), b(7, k.b[0], k.b[1], k.b[2], k.b[3], 0.0);
        int budget = 5, lastIndex = -1;
        double lastParam = 0, tolerance = 0.02;
        CBaseChainLinks* links = a.intersection_list(&b, &budget, lastIndex, lastParam, tolerance, nullptr);
        // Stops the test on a wrong count, because the loop below indexes the expected links by
        // position.
        ASSERT_EQ(links ? links->get_num_elements() : 0, static_cast<int>(k.links.size())) << k.what;
        int i = 0;
        for (CBaseChainLinks* l = links; l; l = l->next_link(), ++i) {
            EXPECT_NEAR(l->get_x(), k.links[i][0], 1e-12) << k.what;
            EXPECT_NEAR(l->get_y(), k.links[i][1], 1e-12) << k.what;
            EXPECT_NEAR(l->get_s1(), k.links[i][2], 1e-12) << k.what;
            EXPECT_NEAR(l->get_s2(), k.links[i][3], 1e-12) << k.what;
            EXPECT_EQ(l->get_idx1(), 3);
            EXPECT_EQ(l->get_idx2(), 7);
            EXPECT_EQ(l->get_pp1(), nullptr);
        }
        // Every link found takes one from the budget: the collinear overlap yields two and leaves
        // 3 of 5.
        EXPECT_EQ(budget, 5 - static_cast<int>(k.links.size())) << k.what;
        Free(links);
    }
}

// Builds link lists by hand to check sorting, lookup and duplicate removal without a search, then
// checks the constructors of a box and an arc piece.
TEST(Crossings, LinksOrderDeduplicateAndFind)
{
    CBaseChainLinks* list = nullptr;
    for (const std::array<double, 2>& k : std::vector<std::array<double, 2>>{{2, 0.5}, {1, 0.7}, {2, 0.1}}) {
        auto* l = new CBaseChainLinks(k[0] * 10, k[1], static_cast<int>(k[0]), 0, k[1], 0, nullptr);
        // Inserting can change the head, so the returned pointer replaces it. Links are ordered by
        // first index and then by s1, whatever the order of insertion.
        list = l->insert_by_first_order(list);
    }
    std::vector<std::array<double, 2>> order;
    for (CBaseChainLinks* l = list; l; l = l->next_link())
        order.push_back({static_cast<double>(l->get_idx1()), l->get_s1()});
    EXPECT_EQ(order, (std::vector<std::array<double, 2>>{{1, 0.7}, {2, 0.1}, {2, 0.5}}));
    EXPECT_EQ(list->get_link_by_idx1(2)->get_s1(), 0.1);
    EXPECT_EQ(list->get_link_by_idx2(5), nullptr);
    // Both links with index 2 lie at x = 20, at y = 0.1 and y = 0.5. They are 0.35 and 0.05 from
    // this point, so the second one is nearest.
    CBasePointType p(20, 0.45);
    EXPECT_EQ(list->get_nearest_link_by_idx1(2, p)->get_s1(), 0.5);
    Free(list);

    // Each new link goes in front of the previous one, so the list reads 0.0, 0.02, 0.05. The
    // middle link is dropped as a repeat of the first, while 0.05 stays although it is just 0.03
    // from the dropped one.
    CBaseChainLinks* d = nullptr;
    for (double x : {0.05, 0.02, 0.0})
        d = new CBaseChainLinks(x, 0, 0, 0, 0, 0, d);
    d->remove_duplicate();
    EXPECT_EQ(d->get_num_elements(), 2);
    EXPECT_EQ(d->get_x(), 0.0);
    EXPECT_EQ(d->next_link()->get_x(), 0.05);
    Free(d);

    // The x values are given high to low, and the box has to sort them.
    const CBaseMinmaxRect box(3, 1, 1, 4);
    EXPECT_EQ(std::vector<double>({box.xmin, box.xmax, box.ymin, box.ymax}),
              std::vector<double>({1, 3, 1, 4}));
    // The 0.0005 passed in comes back as 1.0, and the end point is that of a quarter turn on a
    // unit circle, (0, 1).
    const CBaseSplineRect arc(0, 0.0005, 0, 0, 0, M_PI / 2, 0);
    EXPECT_EQ(arc.a2, 1.0);
    EXPECT_NEAR(arc.xe, 0.0, 1e-12);
    EXPECT_NEAR(arc.ye, 1.0, 1e-12);
    EXPECT_EQ(arc.kind, 2);
}

// Lines across curved chains against the analytic answers; the tangent line touches once.
TEST(Crossings, LinesAcrossCurves)
{
    CBaseChain circle = CurvedLoop(32, 10, 10, 0, 0);
    struct Case {
        const char* what;
        std::array<double, 4> line;
        std::vector<Xy> expected;
        double tol;
    };
    // Half the chord that y = 3 cuts from a circle of radius 10: sqrt(91), about 9.539. The
    // diagonal meets the same circle at 10 / sqrt(2), about 7.0711.
    const double h = std::sqrt(100 - 9.0);
    const std::vector<Case> cases = {
        {"a chord at y = 3", {-20, 3, 20, 3}, {{-h, 3}, {h, 3}}, 0.01},
        {"a diagonal through the centre", {-20, -20, 20, 20}, {{-7.0711, -7.0711}, {7.0711, 7.0711}}, 0.01},
        {"a line that misses", {-20, 10.01, 20, 10.01}, {}, 0},
    };
    for (const Case& k : cases) {
        CBaseChainLinks* links =
            circle.build_all_chain_line_intersections(k.line[0], k.line[1], k.line[2], k.line[3]);
        // The line takes the first side of each link as a single piece with index 0, and the
        // chain's segment is on the second side. This has to be read before Distinct() frees the
        // links.
        for (CBaseChainLinks* l = links; l; l = l->next_link())
            EXPECT_EQ(l->get_idx1(), 0);
        ExpectSamePoints(Distinct(links), k.expected, k.tol, k.what);
        EXPECT_EQ(circle.LastSearchTruncated(), 0) << k.what;
    }

    // A tangent touches where the curve stays within the boxes' slack of the line: a run
    // of links about the touching point, the nearest within the library's tolerance.
    std::vector<Xy> touch = Distinct(circle.build_all_chain_line_intersections(-20, 10, 20, 10));
    ASSERT_FALSE(touch.empty());
    double nearest = 1e300;
    for (const Xy& p : touch) {
        // A point x away from the top of this circle lies about x * x / 20 below it. At x = 0.11
        // that is 0.0006, so the two bounds describe the same short run of curve.
        EXPECT_NEAR(p.y, 10, 0.0006);
        EXPECT_LT(std::fabs(p.x), 0.11);
        nearest = std::min(nearest, std::hypot(p.x, p.y - 10));
    }
    EXPECT_LT(nearest, 0.033333);

    CBaseChain a = Sine(0, 1, 4 * M_PI, 64), b = Sine(1, 1, 4 * M_PI, 64);
    std::vector<Xy> expected;
    for (int k = 0; k < 4; ++k) {
        // sin(x) equals sin(x - 1) where the two angles mirror each other about a quarter turn: x
        // = (pi + 1) / 2, about 2.071, and then every pi. Four of these fall below 4 pi, the last
        // near 11.496.
        const double x = (M_PI + 1) / 2 + k * M_PI;
        if (x < 4 * M_PI)
            expected.push_back({x, std::sin(x)});
    }
    ExpectSamePoints(Distinct(a.chains_intersection_list(&b)), expected, 0.005, "two offset sines");
}

// The segment a link names, made logical from the chain's first point.
TEST(Crossings, LineLinksNameLogicalSegments)
{
    std::vector<std::array<double, 3>> rows = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    CBaseCont contour;
    for (const auto& r : rows) {
        CBasePoint p(1, 0, 1, 0);
        p.set_xy(r[0], r[1]);
        contour.append_point(&p, 0, 0);
    }
    CBasePoint* start = contour.get_point_by_num(2);
    // Starting and ending at the same point takes the chain once round the whole contour, from
    // point 2. Its logical segment is the raw one counted from there, modulo 4: raw 0 becomes (0 -
    // 2 + 4) % 4 = 2.
    CBaseChain chain(&contour, start, start, 0, 0);
    ASSERT_EQ(chain.get_first_index(), 2);
    CBaseChainLinks* links = chain.build_all_chain_line_intersections(5, -5, 5, 15);
    std::vector<int> segments;
    for (CBaseChainLinks* l = links; l; l = l->next_link())
        segments.push_back(l->get_idx2());
    // Sorted because the test is about which segments are named, not about the order in which
    // links come back.
    std::sort(segments.begin(), segments.end());
    EXPECT_EQ(segments, (std::vector<int>{0, 2}));  // raw 2 (top) is logical 0, raw 0 (bottom) logical 2
    Free(links);
}

// Crossings of two chains against GEOS on the same chains flattened finely.
TEST(Crossings, ChainsAgainstGeos)
{
    struct Case {
        const char* what;
        CBaseChain a, b;
        double tol;
    };
    auto zigzag = [](double phase, int n, int curved) {
        std::vector<double> x(n), y(n);
        std::vector<int> marks(n, curved);
        for (int i = 0; i < n; ++i) {
            // The phase changes the pitch as well as the height. Phase 0 steps by 1.5 between -4
            // and 4, phase 1.5 steps by 1.65 between -2.5 and 5.5, so the two zigzags drift apart
            // and cross at varying places.
            x[i] = i * (1.5 + phase / 10);
            y[i] = ((i % 2) ? 4.0 : -4.0) + phase;
        }
        marks[0] = marks[n - 1] = 0;
        return CBaseChain(x.data(), y.data(), n, 0, marks.data(), nullptr);
    };
    const double px[5] = {0, 20, 25, 5, -3}, py[5] = {0, -2, 15, 18, 7};
    std::vector<Case> cases;
    // Straight pieces cross exactly; curved ones are halved until their boxes are below
    // 0.001, so a link lies that near both curves, and at a shallow crossing up to the
    // library's tolerance along them from the crossing.
    cases.push_back({"two polylines", zigzag(0, 40, 0), zigzag(1.5, 30, 0), 1e-9});
    cases.push_back({"a polygon and a wavy loop", CBaseChain(px, py, 5, 1, nullptr, nullptr),
                     CurvedLoop(60, 11, 9, 10, 8, 0.15, 7), 0.033333});
    cases.push_back(
        {"two curved loops", CurvedLoop(200, 30, 20, 0, 0, 0.1, 9), CurvedLoop(150, 22, 28, 3, 1), 0.033333});
    cases.push_back({"a curved and a straight zig-zag", zigzag(0, 40, 1), zigzag(1.5, 30, 0), 0.033333});
    for (Case& k : cases) {
        CBaseChainLinks* links = k.a.chains_intersection_list(&k.b);
        // The flag is kept by the chain the search was called on, here a, and shows that the list
        // was not cut short before it is compared with GEOS.
        EXPECT_EQ(k.a.LastSearchTruncated(), 0) << k.what;
        for (CBaseChainLinks* l = links; l; l = l->next_link()) {
            EXPECT_GE(l->get_idx1(), 0);
            EXPECT_LT(l->get_idx1(), k.a.get_vertexs_num());
            EXPECT_LT(l->get_idx2(), k.b.get_vertexs_num());
        }
        const std::vector<Xy> fa = Flatten(k.a), fb = Flatten(k.b);
        const std::vector<Xy> geos = GeosCrossings(fa, fb);
        // Without any reference crossings the comparison below could pass on two empty sets and
        // prove nothing.
        ASSERT_FALSE(geos.empty()) << k.what;
        const std::vector<Xy> found = Distinct(links);
        // Tighter than the match against GEOS below: at a shallow crossing a link may slide along
        // the curves by the case's tolerance, but it must still lie almost on both of them.
        for (const std::vector<Xy>* curve : {&fa, &fb})
            for (double d : GeosDistances(found, *curve))
                EXPECT_LT(d, 0.0015) << k.what;
        ExpectSamePoints(found, geos, k.tol, k.what);
    }
}

// A search that stops on its bounds says so, and the unbounded search finds what it lost.
TEST(Crossings, CutShortSearchesSayTheyWere)
{
    CBaseChain loop = CurvedLoop(60, 10, 8, 0, 0);
    // A loop and its copy coincide along their whole length, so there is no finite set of
    // crossings to finish with and the search runs into its bounds.
    CBaseChain same = loop;
    Free(loop.chains_intersection_list(&same));
    EXPECT_EQ(loop.LastSearchTruncated(), 1);

    CBaseChain wavy = CurvedLoop(200, 30, 20, 0, 0, 0.1, 9), other = CurvedLoop(150, 22, 28, 3, 1);
    Free(wavy.chains_intersection_list(&other));
    EXPECT_EQ(wavy.LastSearchTruncated(), 0);
    // The same pair again with an explicit 0 in place of the default second argument; the search
    // must still end without being cut short.
    Free(wavy.chains_intersection_list(&other, 0));
    EXPECT_EQ(wavy.LastSearchTruncated(), 0);
}

// A curved segment can bulge past its vertices, so a box taken from the vertices alone would be
// too small. The flattened chain supplies the reference extent; its samples can miss the true
// extreme slightly, hence the 1e-4.
TEST(Crossings, BoxesCountCurvesWithTheirTrueExtent)
{
    struct Case {
        const char* what;
        CBaseChain chain;
    };
    const double px[4] = {0, 4, 4, 0}, py[4] = {0, 0, 3, 3};
    int marks[4] = {0, 1, 0, 0};
    std::vector<Case> cases;
    cases.push_back({"a curved loop", CurvedLoop(7, 10, 6, 2, -1, 0.2, 3)});
    cases.push_back({"a bulge on one side", CBaseChain(px, py, 4, 1, marks, nullptr)});
    cases.push_back({"an open sine", Sine(0.3, 2, 7, 9)});
    cases.push_back({"corners only", CBaseChain(px, py, 4, 0, nullptr, nullptr)});
    for (Case& k : cases) {
        double x0, y0, x1, y1;
        k.chain.get_chain_min_max(&x0, &y0, &x1, &y1);
        // The box starts inside out, so the first point sets all four sides.
        double fx0 = 1e300, fy0 = 1e300, fx1 = -1e300, fy1 = -1e300;
        for (const Xy& p : Flatten(k.chain)) {
            fx0 = std::min(fx0, p.x);
            fy0 = std::min(fy0, p.y);
            fx1 = std::max(fx1, p.x);
            fy1 = std::max(fy1, p.y);
        }
        EXPECT_NEAR(x0, fx0, 1e-4) << k.what;
        EXPECT_NEAR(y0, fy0, 1e-4) << k.what;
        EXPECT_NEAR(x1, fx1, 1e-4) << k.what;
        EXPECT_NEAR(y1, fy1, 1e-4) << k.what;
    }
    CBaseChain empty(nullptr, nullptr, 0, 0, nullptr, nullptr);
    // Filled with ones so that zeros can come from nowhere but the call, which must write a zero
    // box for an empty chain.
    double e[4] = {1, 1, 1, 1};
    empty.get_chain_min_max(&e[0], &e[1], &e[2], &e[3]);
    EXPECT_EQ(std::vector<double>(e, e + 4), std::vector<double>(4, 0.0));
    EXPECT_EQ(empty.chains_intersection_list(&empty), nullptr);
}

// A contour's box over its sizes, and an axis as a piece to cross.
TEST(Crossings, ContourBoxesAndAxisPieces)
{
    auto contour = std::make_unique<CBaseCont>();
    const double base[4][2] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
    for (int i = 0; i < 4; ++i) {
        CBasePoint p(3, 1, 2, 0);
        p.set_xy(base[i][0], base[i][1]);
        contour->append_point(&p, 0, 0);
    }
    // Size 2 and Par size 1 reach further out at the third point.
    contour->get_point_by_num(2)->set_one_point(2, 14, 8);
    contour->get_point_by_num(2)->Set_y(1, 11, 1);
    // The points were edited through their own pointers, so the contour is told of the change
    // before its box is asked for.
    contour->SetChanged();
    struct Case {
        int all, par;
        std::array<double, 4> box;
    };
    // The base size alone gives 10 by 8. Taking in all sizes adds x = 14 from size 2, and taking
    // in Par as well adds y = 11.
    for (const Case& k :
         std::vector<Case>{{0, 0, {0, 0, 10, 8}}, {1, 0, {0, 0, 14, 8}}, {1, 1, {0, 0, 14, 11}}}) {
        double b[4];
        contour->find_minmax(k.all, &b[0], &b[1], &b[2], &b[3], k.par);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(b[i], k.box[i]) << k.all << k.par << i;
    }
    CBaseCont none;
    double z[4] = {1, 1, 1, 1};
    none.find_minmax(1, &z[0], &z[1], &z[2], &z[3], 1);
    EXPECT_EQ(std::vector<double>(z, z + 4), std::vector<double>(4, 0.0));

    CBaseAxe axis(2, nullptr, 0);
    CBasePoint* owner = contour->get_point_by_num(0);
    // In size 2 the piece runs from the owner at (0, 0) to the third point at (14, 8), so its
    // length is sqrt(260), about 16.12.
    CBaseSplineRectList* list = axis.create_rect_list(2, contour.get(), owner, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->next, nullptr);
    const CBaseSplineRect& r = *list->item;
    EXPECT_EQ(r.kind, 0);
    EXPECT_DOUBLE_EQ(r.t1, std::hypot(14, 8));
    EXPECT_DOUBLE_EQ(r.x(r.t1), 14);
    EXPECT_EQ(std::vector<double>({r.xmin, r.ymin, r.xmax, r.ymax}), std::vector<double>({0, 0, 14, 8}));
    list->delete_list();
    // An axis made with 0 yields no piece at all, so callers must expect a null list.
    CBaseAxe none0(0, nullptr, 0);
    EXPECT_EQ(none0.create_rect_list(0, contour.get(), owner, 0), nullptr);
}

}  // namespace
