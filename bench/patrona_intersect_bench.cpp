// Intersection of two curved contour paths (every interactive cut and snap runs one),
// and of a line with such a path. The paths have 500 points, as a typical piece, and
// 5,000, to show how the time grows with the size. The previous pair search, which
// scanned the sorted boxes from the start for each first piece, runs beside the sweep
// for comparison (both give the records of trying every pair, in the same order).
//
// Peer: GEOS intersecting the same paths flattened into line strings (each segment at
// eight points, flattening not timed): GEOSIntersection of the two line strings, and of
// the line with the path's. GEOS works on the flattened polylines, the path on its
// curves, so the crossings agree in number, not to the digit. vs_geos is our time over
// GEOS's from alternate rounds of both in the same run (medians), geos_crossings what
// GEOS found, flat_points the points of one flattened path.
// Last figures (2026-12-19, shared 15-core machine at a load of 8 to 12, pinned to two
// cores with `taskset -c 0,1`): two paths of 500 points 0.12 ms, vs_geos 0.49 (GEOS on
// 4,001 polyline points each); of 5,000 points 1.6 ms, vs_geos 0.79 (40,001 points);
// the previous scan 0.27 and 12.6 ms; the line 97 us, vs_geos 1.1. Both find 8 and 2
// crossings.

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/PathGeosPeer.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PathIntersection.h"
#include "misc/Point.h"

namespace {

using benchpeer::GeosPeer;
using benchpeer::RatioToPeer;

// A closed wavy outline of n curve points round (cx, cy).
std::unique_ptr<CContourPath> WavyOutline(int n, double cx, double cy, double radius, int waves, double phase)
{
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = radius + 2.0 * std::sin(waves * a + phase);
        x.push_back(cx + r * std::cos(a));
        y.push_back(cy + r * std::sin(a));
    }
    std::vector<int> curves(static_cast<size_t>(n), 1);
    for (int i = 0; i < n; i += 50)
        curves[static_cast<size_t>(i)] = 0;  // a corner every 50 points
    return CContourPath::FromWorld(x, y, 1, curves.data());
}

// The previous pair search: the second list sorted by minimum x, and each first piece
// scanning it from the start until the minimum x passes its own maximum.
CPathIntersection* IntersectByScan(CContourPath& a, CContourPath& b)
{
    struct BoxEntry {
        double minX, maxX, minY, maxY;
        const CPathPiece* piece;
        int order;
    };
    CPathPieceNode* first = a.BuildPieceList(nullptr);
    CPathPieceNode* second = b.BuildPieceList(nullptr);
    std::vector<BoxEntry> boxes;
    int order = 0;
    for (CPathPieceNode* node = second; node; node = node->next, ++order)
        if (const CPathPiece* p = node->piece)
            boxes.push_back({p->minX, p->maxX, p->minY, p->maxY, p, order});
    std::sort(boxes.begin(), boxes.end(),
              [](const BoxEntry& p, const BoxEntry& q) { return p.minX < q.minX; });
    ResetPathSearchState();
    CPathIntersection* chain = nullptr;
    std::vector<const BoxEntry*> hits;
    constexpr double slack = 0.0005;
    for (CPathPieceNode* node = first; node; node = node->next) {
        const CPathPiece* r = node->piece;
        if (!r)
            continue;
        hits.clear();
        const double limit = r->maxX + slack;
        for (const BoxEntry& e : boxes) {
            if (e.minX > limit)
                break;
            if (e.maxX + slack >= r->minX && e.maxY + slack >= r->minY && r->maxY + slack >= e.minY)
                hits.push_back(&e);
        }
        std::sort(hits.begin(), hits.end(),
                  [](const BoxEntry* p, const BoxEntry* q) { return p->order < q->order; });
        for (const BoxEntry* e : hits) {
            int budget = 5;
            chain = IntersectPieces(*r, *e->piece, budget, chain);
        }
    }
    FreePathPieceList(first);
    FreePathPieceList(second);
    return chain;
}

size_t CountAndDelete(CPathIntersection* chain)
{
    size_t found = 0;
    for (CPathIntersection* r = chain; r; r = r->Next())
        ++found;
    if (chain)
        chain->DeleteChain();
    return found;
}

template <class Intersect>
void RunTwoCurvedPaths(benchmark::State& state, Intersect intersect, bool withPeer)
{
    const int n = static_cast<int>(state.range(0));
    auto a = WavyOutline(n, 0.0, 0.0, 40.0, 12, 0.0);
    auto b = WavyOutline(n, 5.0, 3.0, 38.0, 17, 0.7);
    size_t found = 0;
    for (auto _ : state) {
        found = CountAndDelete(intersect(*a, *b));
        benchmark::DoNotOptimize(found);
    }
    state.counters["crossings"] = static_cast<double>(found);
    if (!withPeer)
        return;
    GeosPeer peer;
    size_t points = 0;
    const GEOSGeometry* ga = peer.Flattened(*a, &points);
    const GEOSGeometry* gb = peer.Flattened(*b);
    state.counters["flat_points"] = static_cast<double>(points);
    state.counters["geos_crossings"] = peer.Crossings(ga, gb);
    state.counters["vs_geos"] =
        RatioToPeer([&] { benchmark::DoNotOptimize(CountAndDelete(intersect(*a, *b))); },
                    [&] { benchmark::DoNotOptimize(peer.Crossings(ga, gb)); });
}

void BM_IntersectTwoCurvedPaths(benchmark::State& state)
{
    RunTwoCurvedPaths(
        state, [](CContourPath& a, CContourPath& b) { return a.Intersect(b); }, true);
}
BENCHMARK(BM_IntersectTwoCurvedPaths)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_IntersectTwoCurvedPathsByScan(benchmark::State& state)
{
    RunTwoCurvedPaths(state, IntersectByScan, false);
}
BENCHMARK(BM_IntersectTwoCurvedPathsByScan)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_IntersectLineWithCurvedPath(benchmark::State& state)
{
    auto a = WavyOutline(500, 0.0, 0.0, 40.0, 12, 0.0);
    size_t found = 0;
    for (auto _ : state) {
        found = CountAndDelete(a->IntersectLine(-50.0, 1.0, 50.0, 7.0));
        benchmark::DoNotOptimize(found);
    }
    state.counters["crossings"] = static_cast<double>(found);
    GeosPeer peer;
    const GEOSGeometry* path = peer.Flattened(*a);
    const GEOSGeometry* line = peer.Line(-50.0, 1.0, 50.0, 7.0);
    state.counters["geos_crossings"] = peer.Crossings(path, line);
    state.counters["vs_geos"] = RatioToPeer(
        [&] { benchmark::DoNotOptimize(CountAndDelete(a->IntersectLine(-50.0, 1.0, 50.0, 7.0))); },
        [&] { benchmark::DoNotOptimize(peer.Crossings(path, line)); });
}
BENCHMARK(BM_IntersectLineWithCurvedPath)->Unit(benchmark::kMicrosecond);

}  // namespace
