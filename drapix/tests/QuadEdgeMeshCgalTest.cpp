// On outlines and points in general position (no four on a circle, none on a side) the
// constrained Delaunay triangulation is unique: ours has CGAL's triangles.
// Skipped where CGAL (Debian libcgal-dev) is not installed; under CI=true that fails.

#include <gtest/gtest.h>

#include <set>

#include "drapix/tests/QuadEdgeMeshChecks.h"
#include "platform/testing/Oracle.h"

#if VELMORA_HAVE_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#endif

using namespace meshtest;

namespace {

#if VELMORA_HAVE_CGAL
using Corner = std::pair<double, double>;
using Triangle = std::array<Corner, 3>;

// Sorting by x, then y, gives a triangle one form whatever corner it starts at and whichever way
// it turns: (10,0), (10,10), (0,0) becomes (0,0), (10,0), (10,10). Corners compare exactly, with
// no tolerance, so both triangulations must hand back identical coordinates.
Triangle Sorted(Corner a, Corner b, Corner c)
{
    Triangle t{a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, CGAL::Triangulation_face_base_with_info_2<int, K>>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, CGAL::Triangulation_data_structure_2<Vb, Fb>,
                                                       CGAL::No_constraint_intersection_tag>;

// CGAL's triangles inside the outline: the faces not reached from the infinite one
// without crossing a constraint.
std::set<Triangle> CgalTriangles(const Poly& outline, const Poly& inside)
{
    Cdt cdt;
    std::vector<K::Point_2> ring;
    for (const Pt& p : outline)
        ring.emplace_back(p.x, p.y);
    // The modulo closes the ring with a side from the last point to the first. Sides may share end
    // points but must not cross, as the intersection tag rules crossings out.
    for (size_t i = 0; i < ring.size(); ++i)
        cdt.insert_constraint(ring[i], ring[(i + 1) % ring.size()]);
    std::vector<K::Point_2> points;
    for (const Pt& p : inside)
        points.emplace_back(p.x, p.y);
    cdt.insert(points.begin(), points.end());
    // Done after the last insertion, since insertions make new faces and their info starts with no
    // set value. 0 means not reached, 1 outside.
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info() = 0;
    std::vector<Cdt::Face_handle> stack{cdt.infinite_face()};
    cdt.infinite_face()->info() = 1;
    while (!stack.empty()) {
        const Cdt::Face_handle f = stack.back();
        stack.pop_back();
        for (int i = 0; i < 3; ++i) {
            const Cdt::Face_handle n = f->neighbor(i);
            // Edge (f, i) lies opposite corner i and is the one shared with neighbor(i). Marking a
            // face when it is pushed, not when popped, keeps it from being pushed twice.
            if (n->info() == 0 && !cdt.is_constrained({f, i})) {
                n->info() = 1;
                stack.push_back(n);
            }
        }
    }
    std::set<Triangle> out;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        // Finite faces can still be outside: CGAL fills the convex hull, so the pockets of a
        // concave outline are triangulated too.
        if (f->info() != 0)
            continue;
        Corner c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = {f->vertex(i)->point().x(), f->vertex(i)->point().y()};
        out.insert(Sorted(c[0], c[1], c[2]));
    }
    return out;
}
#endif

}  // namespace

TEST(QuadEdgeMeshCgal, GeneralPositionInputsGiveCgalsTriangles)
{
#if VELMORA_HAVE_CGAL
    struct Case {
        std::string name;
        Poly outline;
        Poly inside;
    };
    const Poly star = Star(400, 1);
    const Poly spiky = Star(60, 2);
    // The fixed seed repeats the same outline on each run; the shifts keep symmetric points of the
    // ellipse off common circles.
    const Poly wobbly = [] {
        Poly p = Ellipse(300, 50, 30);
        std::mt19937 rng(4);
        std::uniform_real_distribution<double> d(-0.2, 0.2);
        for (Pt& q : p)
            q = {q.x + d(rng), q.y + d(rng)};
        return p;
    }();
    // Rows of grid points moved off the rows a little, as no two rows then share a circle.
    Poly rows = RowPoints(wobbly, 1.0);
    {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> d(-0.05, 0.05);
        for (Pt& q : rows)
            q = {q.x + d(rng), q.y + d(rng)};
    }
    const std::vector<Case> cases = {
        {"star, no point inside", star, {}},
        {"star, random points", star, RandomInside(star, 5000, 1e-3, 21)},
        {"spiky star, random points", spiky, RandomInside(spiky, 800, 1e-3, 22)},
        {"wobbly ellipse, jittered rows", wobbly, rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Triangulate(c.outline, c.inside);
        // Stops the test here, as the counts below assume that no point was refused, for example
        // one jittered out of the outline.
        ASSERT_EQ(r.placed, static_cast<int>(c.inside.size()));
        std::set<Triangle> ours;
        for (const QuadEdgeTriangle& t : r.triangles)
            ours.insert(Sorted({r.vertices[t.i].x, r.vertices[t.i].y}, {r.vertices[t.j].x, r.vertices[t.j].y},
                               {r.vertices[t.k].x, r.vertices[t.k].y}));
        const std::set<Triangle> theirs = CgalTriangles(c.outline, c.inside);
        // The set drops repeats, so a triangle listed twice, even turned the other way, makes the
        // sizes differ.
        EXPECT_EQ(ours.size(), r.triangles.size());
        // Euler's formula for n outline points and m inside: n + 2m - 2 triangles. A square with
        // its centre has 4 + 2 - 2 = 4.
        EXPECT_EQ(ours.size(), c.outline.size() + 2 * c.inside.size() - 2);
        EXPECT_EQ(ours.size(), theirs.size());
        // Differences both ways tell a missing triangle from an extra one; equal sizes alone would
        // let a differently flipped diagonal pass.
        std::vector<Triangle> onlyOurs, onlyTheirs;
        std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                            std::back_inserter(onlyOurs));
        std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(),
                            std::back_inserter(onlyTheirs));
        EXPECT_TRUE(onlyOurs.empty() && onlyTheirs.empty())
            << onlyOurs.size() << " triangles only ours, " << onlyTheirs.size() << " only CGAL's";
        // Also checks the turning of the triangles, which Sorted discards.
        ExpectConstrainedDelaunay(c.outline, r, c.name);
    }
#else
    // The test exists without CGAL too, so the missing comparison is reported instead of going
    // unnoticed.
    ORACLE_MISSING("CGAL is not installed (Debian package libcgal-dev): no oracle for the triangulation");
#endif
}
