// Intersection of two curved contour paths (every interactive cut and snap runs one),
// and of a line with such a path. The paths have 500 points, as a typical piece, and
// 5,000, to show how the time grows with the size. The previous pair search, which
// scanned the sorted boxes from the start for each first piece, runs beside the sweep
// for comparison (both give the records of trying every pair, in the same order).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PathIntersection.h"

namespace {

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

template <class Intersect>
void RunTwoCurvedPaths(benchmark::State& state, Intersect intersect)
{
    const int n = static_cast<int>(state.range(0));
    auto a = WavyOutline(n, 0.0, 0.0, 40.0, 12, 0.0);
    auto b = WavyOutline(n, 5.0, 3.0, 38.0, 17, 0.7);
    size_t found = 0;
    for (auto _ : state) {
        CPathIntersection* chain = intersect(*a, *b);
        found = 0;
        for (CPathIntersection* r = chain; r; r = r->Next())
            ++found;
        if (chain)
            chain->DeleteChain();
        benchmark::DoNotOptimize(found);
    }
    state.counters["crossings"] = static_cast<double>(found);
}

void BM_IntersectTwoCurvedPaths(benchmark::State& state)
{
    RunTwoCurvedPaths(state, [](CContourPath& a, CContourPath& b) { return a.Intersect(b); });
}
BENCHMARK(BM_IntersectTwoCurvedPaths)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_IntersectTwoCurvedPathsByScan(benchmark::State& state) { RunTwoCurvedPaths(state, IntersectByScan); }
BENCHMARK(BM_IntersectTwoCurvedPathsByScan)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_IntersectLineWithCurvedPath(benchmark::State& state)
{
    auto a = WavyOutline(500, 0.0, 0.0, 40.0, 12, 0.0);
    for (auto _ : state) {
        CPathIntersection* chain = a->IntersectLine(-50.0, 1.0, 50.0, 7.0);
        if (chain)
            chain->DeleteChain();
        benchmark::DoNotOptimize(chain);
    }
}
BENCHMARK(BM_IntersectLineWithCurvedPath)->Unit(benchmark::kMicrosecond);

}  // namespace
