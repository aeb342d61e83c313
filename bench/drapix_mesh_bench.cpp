// The constrained Delaunay triangulation of a piece outline of 400 points (bodice-like,
// concave at the armhole and the neck) with 50,000 and 200,000 interior grid points in
// the conversion's row order, beside CGAL's constrained Delaunay triangulation (Epick,
// the constraints first, then the points as one range) of the same input. Building the
// input is not timed; ours includes reading the triangles out. The counter vs_cgal is our
// time over CGAL's, measured side by side in the same run; BM_Growth's growth is the
// 200,000-point time over the 50,000-point one, side by side; ours hands the grid points
// over together (InsertSites) as the conversion does, BM_TriangulateRowOrder and
// row_order_growth insert them one by one in row order. BM_RandomOrder inserts the
// same points shuffled (the walk then starts far from each point). BM_CgalRowOrder is CGAL
// with the points one by one in the conversion's order, for its growth beside ours.
//
// Figures (2027-01-02, shared 15-core machine at a load of 7 to 11): 50,000 points 29 to
// 34 ms, vs_cgal 1.2 to 1.3 (CGAL 24 ms); 200,000 points 148 to 165 ms, vs_cgal 1.4 to
// 1.5 (CGAL 102 to 106 ms, CGAL in row order 134 to 137 ms); growth 5.0 to 5.4 (CGAL 4.2
// to 4.4, in row order 4.25 to 4.4); 50,000 points shuffled 134 to 153 ms. In row order
// each point flips the edges that fan out from its row to the outline above: 10.8 swaps a
// point at 50,000 points, 13.0 at 200,000. And the mesh of 200,000 points (45 MB) no
// longer fits the processor's 32 MB cache, which reading the triangles out feels most
// (3 ms against 20 to 28 ms).
//
// With 32-byte edge records in one array and the grid points handed over together
// (2027-01-02, one pinned core, before and after in one run, three rounds): 50,000 points
// 26.4 to 28.0 ms (before 28.1 to 32.0), vs_cgal 1.06 to 1.08; 200,000 points 111 to
// 130 ms (before 157 to 160), vs_cgal 1.12 to 1.17; growth 4.40 to 4.44 (before 4.95 to
// 5.13; CGAL 4.04 to 4.08); one by one in row order 27 to 29 ms and 124 to 135 ms, growth
// 4.56 to 4.71. The row-order triangles are byte for byte those of the 64-byte records.

#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <random>
#include <vector>

#include "PeerRatio.h"
#include "drapix/cloth/QuadEdgeMesh.h"
#include "drapix/testing/PieceOutlines.h"

namespace {

using namespace meshtest;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K>;

// n points evenly spaced along the outline.
Poly Resampled(const Poly& p, int n)
{
    std::vector<double> at{0.0};
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % p.size()];
        at.push_back(at.back() + std::hypot(b.x - a.x, b.y - a.y));
    }
    Poly out;
    size_t side = 0;
    for (int k = 0; k < n; ++k) {
        const double s = at.back() * k / n;
        while (at[side + 1] < s)
            ++side;
        const Pt& a = p[side];
        const Pt& b = p[(side + 1) % p.size()];
        const double t = (s - at[side]) / (at[side + 1] - at[side]);
        out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    return out;
}

struct Input {
    Poly outline;
    Poly inside;
};

// About count grid points: the row step found from the area, then corrected once.
Input MakeInput(int count)
{
    Input in;
    in.outline = Resampled(Bodice(1.0), 400);
    double step = std::sqrt(std::fabs(Area(in.outline)) / count);
    step *= std::sqrt(static_cast<double>(RowPoints(in.outline, step).size()) / count);
    in.inside = RowPoints(in.outline, step);
    return in;
}

// As the conversion meshes a piece: the grid points handed over together.
size_t Ours(const Input& in)
{
    const std::vector<double> t = Triples(in.outline);
    CQuadEdgeMesh mesh(static_cast<int>(in.outline.size()), t.data());
    std::vector<QuadEdgePoint> points(in.inside.size());
    for (size_t i = 0; i < in.inside.size(); ++i) {
        points[i].x = in.inside[i].x;
        points[i].y = in.inside[i].y;
    }
    mesh.InsertSites(points, 1e-6);
    mesh.ExtractTriangles();
    return mesh.GetTriangleList().size();
}

// The points one by one in the order given.
size_t OursInOrder(const Input& in)
{
    const std::vector<double> t = Triples(in.outline);
    CQuadEdgeMesh mesh(static_cast<int>(in.outline.size()), t.data());
    for (const Pt& p : in.inside) {
        QuadEdgePoint q;
        q.x = p.x;
        q.y = p.y;
        mesh.InsertSite(q, 1e-6);
    }
    mesh.ExtractTriangles();
    return mesh.GetTriangleList().size();
}

size_t Cgal(const Input& in)
{
    Cdt cdt;
    std::vector<K::Point_2> ring;
    for (const Pt& p : in.outline)
        ring.emplace_back(p.x, p.y);
    cdt.insert_constraint(ring.begin(), ring.end(), true);
    std::vector<K::Point_2> points;
    points.reserve(in.inside.size());
    for (const Pt& p : in.inside)
        points.emplace_back(p.x, p.y);
    cdt.insert(points.begin(), points.end());
    return cdt.number_of_faces();
}

// CGAL's triangulation with the points one by one in row order, each located from the
// last one's face: the conversion's order, without CGAL's spatial sorting.
size_t CgalRowOrder(const Input& in)
{
    Cdt cdt;
    std::vector<K::Point_2> ring;
    for (const Pt& p : in.outline)
        ring.emplace_back(p.x, p.y);
    cdt.insert_constraint(ring.begin(), ring.end(), true);
    Cdt::Face_handle hint;
    for (const Pt& p : in.inside)
        hint = cdt.insert(K::Point_2(p.x, p.y), hint)->face();
    return cdt.number_of_faces();
}

const Input& InputOf(int count)
{
    static const Input small = MakeInput(50000), large = MakeInput(200000);
    return count == 50000 ? small : large;
}

void BM_Triangulate(benchmark::State& state)
{
    const Input& in = InputOf(static_cast<int>(state.range(0)));
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = Ours(in);
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["points"] = static_cast<double>(in.outline.size() + in.inside.size());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["vs_cgal"] = benchpeer::RatioToPeer([&] { benchmark::DoNotOptimize(Ours(in)); },
                                                       [&] { benchmark::DoNotOptimize(Cgal(in)); });
}
BENCHMARK(BM_Triangulate)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The points one by one in the conversion's row order.
void BM_TriangulateRowOrder(benchmark::State& state)
{
    const Input& in = InputOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(OursInOrder(in));
}
BENCHMARK(BM_TriangulateRowOrder)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_Cgal(benchmark::State& state)
{
    const Input& in = InputOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Cgal(in));
}
BENCHMARK(BM_Cgal)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_CgalRowOrder(benchmark::State& state)
{
    const Input& in = InputOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CgalRowOrder(in));
}
BENCHMARK(BM_CgalRowOrder)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_Growth(benchmark::State& state)
{
    const Input& small = InputOf(50000);
    const Input& large = InputOf(200000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Ours(small));
    state.counters["growth"] = benchpeer::RatioToPeer([&] { benchmark::DoNotOptimize(Ours(large)); },
                                                      [&] { benchmark::DoNotOptimize(Ours(small)); });
    state.counters["row_order_growth"] =
        benchpeer::RatioToPeer([&] { benchmark::DoNotOptimize(OursInOrder(large)); },
                               [&] { benchmark::DoNotOptimize(OursInOrder(small)); });
    state.counters["cgal_growth"] = benchpeer::RatioToPeer([&] { benchmark::DoNotOptimize(Cgal(large)); },
                                                           [&] { benchmark::DoNotOptimize(Cgal(small)); });
    state.counters["cgal_row_order_growth"] =
        benchpeer::RatioToPeer([&] { benchmark::DoNotOptimize(CgalRowOrder(large)); },
                               [&] { benchmark::DoNotOptimize(CgalRowOrder(small)); });
}
BENCHMARK(BM_Growth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RandomOrder(benchmark::State& state)
{
    Input in = InputOf(static_cast<int>(state.range(0)));
    std::mt19937 rng(1);
    std::shuffle(in.inside.begin(), in.inside.end(), rng);
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = OursInOrder(in);
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_RandomOrder)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
