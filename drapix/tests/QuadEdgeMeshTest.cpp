// The constrained Delaunay triangulation of piece outlines with their interior points:
// the small cases by their exact triangles, the piece-like ones by the properties every
// such triangulation has, and bad outlines by the defined end they come to.

#include <gtest/gtest.h>

#include <tuple>

#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "drapix/cloth/QuadEdgeMesh.h"
#include "drapix/tests/QuadEdgeMeshChecks.h"

using namespace meshtest;

namespace {

const Poly kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

std::set<std::set<std::pair<double, double>>> Corners(const Result& r)
{
    std::set<std::set<std::pair<double, double>>> out;
    for (const QuadEdgeTriangle& t : r.triangles) {
        std::set<std::pair<double, double>> c;
        for (int v : {t.i, t.j, t.k})
            c.insert({r.vertices[v].x, r.vertices[v].y});
        out.insert(c);
    }
    return out;
}

QuadEdgePoint Site(double x, double y, int id = -1)
{
    QuadEdgePoint p;
    p.x = x;
    p.y = y;
    p.id = id;
    return p;
}

}  // namespace

// Small outlines whose triangles are known.
TEST(QuadEdgeMesh, SmallOutlinesGiveTheirTriangles)
{
    using Tri = std::set<std::pair<double, double>>;
    struct Case {
        const char* name;
        Poly outline;
        Poly inside;
        std::set<Tri> triangles;
    };
    const std::vector<Case> cases = {
        {"square", kSquare, {}, {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 10}, {0, 10}}}},
        {"square with its centre",
         kSquare,
         {{5, 5}},
         {{{0, 0}, {10, 0}, {5, 5}},
          {{10, 0}, {10, 10}, {5, 5}},
          {{10, 10}, {0, 10}, {5, 5}},
          {{0, 10}, {0, 0}, {5, 5}}}},
        // One triangle, not its reversed outer face as well.
        {"three points", {{0, 0}, {4, 0}, {0, 3}}, {}, {{{0, 0}, {4, 0}, {0, 3}}}},
        {"three points with one inside",
         {{0, 0}, {4, 0}, {0, 4}},
         {{1, 1}},
         {{{0, 0}, {4, 0}, {1, 1}}, {{4, 0}, {0, 4}, {1, 1}}, {{0, 4}, {0, 0}, {1, 1}}}},
        // Four points on one circle: the first diagonal made (from the first ear) stays.
        {"co-circular square keeps its first diagonal",
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {},
         {{{10, 0}, {10, 10}, {0, 10}}, {{10, 0}, {0, 10}, {0, 0}}}},
        // A corner repeated at once counts once.
        {"a corner repeated",
         {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {},
         {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 10}, {0, 10}}}},
        // Collinear tips along the sides are no ears; the corners are, in outline order,
        // and their co-circular diagonals stay.
        {"sides with points on them",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}},
         {},
         {{{1, 0}, {2, 0}, {2, 1}},
          {{1, 0}, {2, 1}, {1, 1}},
          {{1, 0}, {1, 1}, {0, 1}},
          {{0, 0}, {1, 0}, {0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Triangulate(c.outline, c.inside);
        EXPECT_EQ(Corners(r), c.triangles);
        EXPECT_EQ(r.placed, static_cast<int>(c.inside.size()));
    }
}

// The vertex list starts with the end points of the newest edge; ids and flags travel.
TEST(QuadEdgeMesh, VerticesKeepIdsAndStartWithTheNewestEdge)
{
    const std::vector<double> t = Triples(kSquare, 7);
    CQuadEdgeMesh mesh(4, t.data());
    QuadEdgePoint p = Site(3, 4, 99);
    p.flags = 4;
    QuadEdgeRef e = mesh.InsertSite(p, 1e-6);
    ASSERT_NE(e, kNoEdge);
    EXPECT_EQ(mesh.Org(e)->id, 99);
    mesh.ExtractTriangles();
    const auto& v = mesh.GetVertexList();
    ASSERT_EQ(v.size(), 5u);
    ASSERT_EQ(mesh.GetTriangleList().size(), 4u);
    // The last edge made joins the new point to a corner, or is the last one flipped there.
    EXPECT_TRUE(v[0]->id == 99 || v[1]->id == 99);
    std::set<int> ids;
    for (const QuadEdgePoint* q : v) {
        ids.insert(q->id);
        EXPECT_EQ(q->flags, q->id == 99 ? 4 : 0);
    }
    EXPECT_EQ(ids, (std::set<int>{7, 8, 9, 10, 99}));
}

// The elementary operations on the square's two triangles: the diagonal swapped, deleted
// and connected again.
TEST(QuadEdgeMesh, ElementaryOperationsKeepTheSquareTriangulated)
{
    using C = CQuadEdgeMesh;
    const std::vector<double> t = Triples(kSquare);
    C mesh(4, t.data());
    EXPECT_EQ(mesh.GetEdgeCount(), 5);
    QuadEdgeRef a = mesh.InsertSite(Site(0, 0), 1e-6);  // from corner 0
    ASSERT_NE(a, kNoEdge);
    while (mesh.Dest(a)->x != 10.0 || mesh.Dest(a)->y != 0.0)
        a = mesh.Onext(a);
    ASSERT_TRUE(mesh.IsConstrained(a));
    auto diagonal = [&] {
        mesh.ExtractTriangles();
        std::set<int> shared;  // the corners both triangles have
        const auto& tris = mesh.GetTriangleList();
        if (tris.size() != 2)
            return std::string("triangles ") + std::to_string(tris.size());
        std::string out;
        for (int v : {tris[0].i, tris[0].j, tris[0].k})
            for (int w : {tris[1].i, tris[1].j, tris[1].k})
                if (v == w)
                    out += std::to_string(mesh.GetVertexList()[v]->id);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(diagonal(), "02");
    // The diagonal is the edge after a (0 -> 1) round its left face, backwards: 1 -> 2 -> 0.
    QuadEdgeRef d = mesh.Lprev(a);
    ASSERT_EQ(mesh.Org(d)->id, 2);
    ASSERT_FALSE(mesh.IsConstrained(d));
    mesh.Swap(d);
    EXPECT_EQ(diagonal(), "13");
    mesh.DeleteEdge(d);
    EXPECT_EQ(mesh.GetEdgeCount(), 4);
    EXPECT_EQ(diagonal(), "triangles 0");
    QuadEdgeRef e = mesh.Connect(a, mesh.Lprev(a));
    EXPECT_EQ(mesh.Org(e)->id, 1);
    EXPECT_EQ(mesh.Dest(e)->id, 3);
    EXPECT_EQ(mesh.GetEdgeCount(), 5);
    EXPECT_EQ(diagonal(), "13");
    // Splice with the same edge twice is no change: once splits a's ring, once joins it.
    QuadEdgeRef b = mesh.Onext(a);
    mesh.Splice(a, b);
    EXPECT_EQ(mesh.Onext(a), a);
    mesh.Splice(a, b);
    EXPECT_EQ(mesh.Onext(a), b);
    EXPECT_EQ(diagonal(), "13");
}

// Points at a corner (within the tolerance), on a side, or twice in one place.
TEST(QuadEdgeMesh, CornersSidesAndRepeatedPoints)
{
    const std::vector<double> t = Triples(kSquare);
    CQuadEdgeMesh mesh(4, t.data());
    QuadEdgeRef corner = mesh.InsertSite(Site(10 + 4e-7, 10 - 4e-7), 1e-6);
    ASSERT_NE(corner, kNoEdge);
    EXPECT_EQ(mesh.Org(corner)->x, 10.0);
    EXPECT_EQ(mesh.Org(corner)->y, 10.0);

    // On the bottom side: it is split; both halves stay constrained.
    QuadEdgeRef side = mesh.InsertSite(Site(4, 0), 1e-6);
    ASSERT_NE(side, kNoEdge);
    EXPECT_EQ(mesh.Org(side)->x, 4.0);
    EXPECT_EQ(mesh.Org(side)->y, 0.0);
    // Just inside the side, within its tolerance: on the side too, projected onto it.
    QuadEdgeRef near = mesh.InsertSite(Site(7, 5e-7), 1e-6);
    ASSERT_NE(near, kNoEdge);
    EXPECT_EQ(mesh.Org(near)->y, 0.0);
    // Points near the split side would flip it if it were free.
    for (const Pt& p : Poly{{5.5, 0.2}, {2, 0.3}, {8.5, 0.25}, {5, 5}})
        EXPECT_NE(mesh.InsertSite(Site(p.x, p.y), 1e-6), kNoEdge);
    // Again: nothing new.
    QuadEdgeRef again = mesh.InsertSite(Site(5, 5), 1e-6);
    ASSERT_NE(again, kNoEdge);
    EXPECT_EQ(mesh.Org(again)->x, 5.0);
    // Outside, and no number.
    EXPECT_EQ(mesh.InsertSite(Site(20, 5), 1e-6), kNoEdge);
    EXPECT_EQ(mesh.InsertSite(Site(std::nan(""), 5), 1e-6), kNoEdge);

    mesh.ExtractTriangles();
    Result r;
    for (const QuadEdgePoint* v : mesh.GetVertexList())
        r.vertices.push_back({v->x, v->y});
    r.triangles = mesh.GetTriangleList();
    EXPECT_EQ(r.vertices.size(), 4u + 2u + 4u);
    ExpectConstrainedDelaunay(kSquare, r, "split sides");
}

// Piece-like outlines with the conversion's rows of grid points, and random points in
// random order: constrained Delaunay by its properties.
TEST(QuadEdgeMesh, PieceOutlinesWithGridPointsAreConstrainedDelaunay)
{
    struct Case {
        std::string name;
        Poly outline;
        Poly inside;
    };
    const Poly rect = Subdivided({{0, 0}, {40, 0}, {40, 60}, {0, 60}}, 2.5);
    const Poly bodice = Bodice(2.5);
    const Poly u =
        Subdivided({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 8}, {10, 8}, {10, 30}, {0, 30}}, 1.0);
    const Poly ellipse = Ellipse(400, 50, 30);
    const Poly star = Star(200, 5);
    std::vector<Case> cases = {
        {"rectangle", rect, RowPoints(rect, 2.5)},
        {"bodice", bodice, RowPoints(bodice, 2.5)},
        {"u shape", u, RowPoints(u, 1.0)},
        {"ellipse", ellipse, RowPoints(ellipse, 1.0)},
        {"ellipse random order", ellipse, RandomInside(ellipse, 3000, 1e-3, 11)},
        {"star random order", star, RandomInside(star, 2000, 1e-3, 12)},
        {"three points", {{0, 0}, {40, 0}, {0, 30}}, RowPoints({{0, 0}, {40, 0}, {0, 30}}, 1.0)},
        // Grid points shuffled: the walk starts far from each.
        {"bodice shuffled", Bodice(1.0), RowPoints(Bodice(1.0), 1.0)},
    };
    std::mt19937 rng(3);
    std::shuffle(cases.back().inside.begin(), cases.back().inside.end(), rng);
    for (const Case& c : cases) {
        const Result r = Triangulate(c.outline, c.inside);
        EXPECT_EQ(r.placed, static_cast<int>(c.inside.size())) << c.name;
        EXPECT_EQ(r.vertices.size(), c.outline.size() + c.inside.size()) << c.name;
        ExpectConstrainedDelaunay(c.outline, r, c.name);
    }
}

// Points handed over together are inserted in the mesh's own order: the same points are
// placed (repeats and points outside the outline alike) and the triangulation is
// constrained Delaunay; where no four points share a circle it is the one of the points
// inserted one by one.
TEST(QuadEdgeMesh, PointsHandedOverTogetherGiveTheSameTriangulation)
{
    struct Case {
        std::string name;
        Poly outline;
        Poly inside;
        bool generalPosition;
    };
    const Poly bodice = Bodice(2.5);
    const Poly ellipse = Ellipse(400, 50, 30);
    const Poly star = Star(200, 5);
    Poly repeated = RowPoints(bodice, 2.5);
    const size_t rows = repeated.size();
    for (size_t i = 0; i < rows; i += 7)
        repeated.push_back({repeated[i].x + 4e-7, repeated[i].y - 4e-7});
    repeated.push_back({-500, -500});
    std::vector<Case> cases = {
        {"bodice rows", bodice, RowPoints(bodice, 2.5), false},
        {"bodice rows with repeats and a point outside", bodice, repeated, false},
        {"ellipse random", ellipse, RandomInside(ellipse, 3000, 1e-3, 11), true},
        {"star random", star, RandomInside(star, 2000, 1e-3, 12), true},
        {"one point", ellipse, {{1, 2}}, true},
        {"none", ellipse, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result one = Triangulate(c.outline, c.inside);
        const Result together = TriangulateTogether(c.outline, c.inside);
        EXPECT_EQ(together.placed, one.placed);
        EXPECT_EQ(together.vertices.size(), one.vertices.size());
        EXPECT_EQ(together.triangles.size(), one.triangles.size());
        ExpectConstrainedDelaunay(c.outline, together, c.name);
        auto sorted = [](std::vector<Pt> v) {
            std::sort(v.begin(), v.end(),
                      [](const Pt& a, const Pt& b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
            return v;
        };
        const std::vector<Pt> a = sorted(one.vertices), b = sorted(together.vertices);
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            EXPECT_NEAR(a[i].x, b[i].x, 1e-6);
            EXPECT_NEAR(a[i].y, b[i].y, 1e-6);
        }
        if (c.generalPosition) {
            EXPECT_TRUE(TriangleSet(together) == TriangleSet(one));
        }
    }
    // A refused outline places nothing.
    EXPECT_EQ(TriangulateTogether({{0, 0}, {10, 0}, {20, 0}}, {{5, 1}}).placed, 0);
}

// Points on the outline's sides, or within the tolerance of them on either side, split the
// sides: each lands on its side, and the halves stay edges through the insertions after.
TEST(QuadEdgeMesh, PointsOnTheSidesSplitThem)
{
    const Poly rect = Subdivided({{0, 0}, {40, 0}, {40, 60}, {0, 60}}, 2.5);
    const Poly u =
        Subdivided({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 8}, {10, 8}, {10, 30}, {0, 30}}, 1.0);
    for (const Poly& outline : {rect, u}) {
        Poly inside;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Pt& a = outline[i];
            const Pt& b = outline[(i + 1) % outline.size()];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            const double off = (i % 3 == 0 ? 0.0 : (i % 3 == 1 ? 4e-7 : -4e-7)) / len;
            inside.push_back({(a.x + b.x) * 0.5 - (b.y - a.y) * off, (a.y + b.y) * 0.5 + (b.x - a.x) * off});
        }
        const Poly grid = RowPoints(outline, 1.3);
        inside.insert(inside.end(), grid.begin(), grid.end());
        const Result r = Triangulate(outline, inside);
        EXPECT_EQ(r.placed, static_cast<int>(inside.size()));
        EXPECT_EQ(r.vertices.size(), outline.size() + inside.size());
        ExpectConstrainedDelaunay(outline, r, outline.size() == rect.size() ? "rectangle" : "u shape");
    }
}

// Random outlines with random points, some repeated within the tolerance and some on the
// sides: the repeats add nothing, everything else is placed, and the result stays a
// constrained Delaunay triangulation.
TEST(QuadEdgeMesh, RandomOutlinesWithRepeatsAndSidePoints)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const Poly outline = Star(8 + static_cast<int>(seed % 7) * 9, 100 + seed);
        Poly inside = RandomInside(outline, 200, 1e-3, 200 + seed);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<size_t> pick(0, inside.size() - 1);
        std::uniform_real_distribution<double> jitter(-3e-7, 3e-7), along(0.1, 0.9);
        const size_t distinct = inside.size();
        for (int k = 0; k < 20; ++k) {
            const Pt& p = inside[pick(rng)];
            inside.push_back({p.x + jitter(rng), p.y + jitter(rng)});
        }
        for (int k = 0; k < 10; ++k) {
            const Pt& a = outline[static_cast<size_t>(k) % outline.size()];
            const Pt& b = outline[(static_cast<size_t>(k) + 1) % outline.size()];
            const double t = along(rng);
            inside.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        const Result r = Triangulate(outline, inside);
        EXPECT_EQ(r.placed, static_cast<int>(inside.size())) << seed;
        EXPECT_EQ(r.vertices.size(), outline.size() + distinct + 10) << seed;
        ExpectConstrainedDelaunay(outline, r, "seed " + std::to_string(seed));
    }
}

namespace {

// The case's summary from a process of its own that may live 20 seconds: an endless loop
// fails the case instead of the run.
std::string SummaryWithin20Seconds(const std::function<std::string()>& run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        alarm(20);
        const std::string s = run();
        const ssize_t w = write(fds[1], s.data(), s.size());
        _exit(w == static_cast<ssize_t>(s.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return out;
}

}  // namespace

// Outlines that are no simple counter-clockwise polygon are refused with their reason and
// give no triangles; none of them runs on for ever.
TEST(QuadEdgeMesh, BadOutlinesComeToADefinedEnd)
{
    struct Case {
        const char* name;
        Poly outline;
        OutlineFault fault;
        int triangles;
    };
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        {"no point", {}, OutlineFault::TooFewPoints, 0},
        {"two points", {{0, 0}, {1, 0}}, OutlineFault::TooFewPoints, 0},
        {"three points, two alike", {{0, 0}, {1, 0}, {1, 0}}, OutlineFault::TooFewPoints, 0},
        {"three collinear points", {{0, 0}, {1, 0}, {2, 0}}, OutlineFault::NoArea, 0},
        {"all points on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1.5, 1.5}}, OutlineFault::NoArea, 0},
        {"clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, OutlineFault::Clockwise, 0},
        {"a spike folding back on itself",
         {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {2, 3}, {0, 2}},
         OutlineFault::CrossesItself,
         0},
        {"self-crossing bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, OutlineFault::CrossesItself, 0},
        {"touching itself at a corner",
         {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}},
         OutlineFault::RepeatedPoint,
         0},
        {"a corner on another side",
         {{0, 0}, {4, 0}, {4, 4}, {2, 0.0}, {0, 4}},
         OutlineFault::CrossesItself,
         0},
        {"a point without coordinates", {{0, 0}, {4, 0}, {nan, 4}, {0, 4}}, OutlineFault::BadCoordinate, 0},
        {"an infinite point", {{0, 0}, {4, 0}, {HUGE_VAL, 4}, {0, 4}}, OutlineFault::BadCoordinate, 0},
        {"a good one beside them", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, OutlineFault::None, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string summary = SummaryWithin20Seconds([&] {
            const std::vector<double> t = Triples(c.outline);
            CQuadEdgeMesh mesh(static_cast<int>(c.outline.size()), t.data());
            std::string placed;
            for (const Pt& p : Poly{{1, 1}, {1.5, 0.5}, {2, 3}})
                placed += mesh.InsertSite(Site(p.x, p.y), 1e-6) != kNoEdge ? "1" : "0";
            mesh.ExtractTriangles();
            const int before = static_cast<int>(mesh.GetTriangleList().size());
            return std::to_string(static_cast<int>(mesh.GetFault())) + " " +
                   std::to_string(before -
                                  2 * static_cast<int>(std::count(placed.begin(), placed.end(), '1'))) +
                   " " + placed;
        });
        const bool good = c.fault == OutlineFault::None;
        EXPECT_EQ(summary, std::to_string(static_cast<int>(c.fault)) + " " + std::to_string(c.triangles) +
                               " " + (good ? "111" : "000"));
        EXPECT_EQ(std::string(OutlineFaultText(c.fault)).empty(), good);
    }
    // An id beyond int is refused as well, not truncated.
    const double big[] = {0, 0, 1e12, 4, 0, 1, 4, 4, 2};
    EXPECT_EQ(CQuadEdgeMesh(3, big).GetFault(), OutlineFault::BadCoordinate);
}
