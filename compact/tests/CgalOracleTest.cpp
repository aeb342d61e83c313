// The Minkowski difference against CGAL's Minkowski sum of A and the reflected B,
// both snapped to the adder's grid first: the two boundaries lie within 0.005 of
// each other (Hausdorff distance, GEOS) and their areas agree within the
// perimeter times 0.0025. Skipped where CGAL (Debian libcgal-dev) is not installed.

#include <gtest/gtest.h>

#include "CompactTestUtil.h"
#include "compact/minkowski/MinkAdder.h"

#if VELMORA_HAVE_CGAL
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/minkowski_sum_2.h>
#endif
#include "platform/testing/Oracle.h"

using namespace compacttest;

namespace {

class CgalOracle : public testing::TestWithParam<SumCase> {};

#if VELMORA_HAVE_CGAL
// Exact constructions: with inexact ones CGAL's search for a point inside each face
// of the sum's arrangement does not end on some of these outlines.
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using CgalPolygon = CGAL::Polygon_2<Kernel>;

CgalPolygon Snapped(const Outline& p, double sign)
{
    constexpr double grid = 1.1 * 0.001;
    CgalPolygon q;
    for (const InterfacePoint& v : p) {
        const Kernel::Point_2 s(MinkAdder::Snap(sign * v.x, grid), MinkAdder::Snap(sign * v.y, grid));
        if (q.is_empty() || *(q.vertices_end() - 1) != s)
            q.push_back(s);
    }
    return q;
}
#endif

}  // namespace

TEST_P(CgalOracle, BoundaryMatchesCgalsMinkowskiSum)
{
#if VELMORA_HAVE_CGAL
    const SumCase& c = GetParam();
    std::deque<InterfacePoint> result;
    PointDeque points;
    GeomSegmentStore store;
    MinkAdder adder(result, c.a.data(), static_cast<int>(c.a.size()), c.b.data(),
                    static_cast<int>(c.b.size()), 0.001, &points, &store);
    adder.Run();
    const Outline ours(result.begin(), result.end());

    const auto sum = CGAL::minkowski_sum_2(Snapped(c.a, 1.0), Snapped(c.b, -1.0));
    Outline theirs;
    for (auto v = sum.outer_boundary().vertices_begin(); v != sum.outer_boundary().vertices_end(); ++v)
        theirs.push_back({CGAL::to_double(v->x()), CGAL::to_double(v->y())});
    ASSERT_GE(theirs.size(), 3u);

    Geos g;
    EXPECT_LT(g.Hausdorff(ours, theirs), 0.005) << c.name;
    EXPECT_NEAR(SignedArea(ours), std::fabs(SignedArea(theirs)), Perimeter(theirs) * 0.0025) << c.name;
#else
    ORACLE_MISSING("CGAL is not installed (Debian package libcgal-dev): no oracle for the Minkowski sum");
#endif
}

INSTANTIATE_TEST_SUITE_P(Outlines, CgalOracle, testing::ValuesIn(SumCases()),
                         [](const testing::TestParamInfo<SumCase>& info) { return info.param.name; });
