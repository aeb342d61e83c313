// Contour graphs, distortion and kerning of Geomcore's shape effects.
//
// Loops: the faces of grids of unit cells (1,000 to 100,000 half-edges), each cell side
// one contour, loaded by merged end points and run, beside GEOSPolygonize on the same
// lines (built once); counter vs_geos is our time over GEOS's, side by side in one run
// (bench/PeerRatio.h). Long contours: the same grids. DistortContourAccurate: a text
// outline of 1,000 segments through a bending envelope. Kerning: lines of 50 to 800
// glyphs along a straight path and, upright, along a half circle; ns_per_glyph should
// stay flat.
//
// Figures (RelWithDebInfo, a shared machine at a load of 20 to 30, medians of three):
// loops 0.32, 3.8 and 62 ms at 1,000, 10,000 and 100,000 half-edges, vs_geos 0.50,
// 0.43 and 0.28 (0.28 to 0.67 over the session's runs); long contours 0.30, 3.0 and
// 45 ms (300 to 450 ns a half-edge; the large grid's records no longer fit the cache);
// the 1,000-segment outline 1.9 ms with arcs, 12.5 ms with cubics (the Bezier engine's
// least-squares fits); kerning was 6.7, 10.8 and 24 us a glyph at 50, 200 and 800
// glyphs, the engine keeping 19 points a glyph at every length (points_per_glyph).
// Then (2026-12-31, load 18-22, medians of three): straight line 7.2-7.4, 8.6-9.0 and
// 11.0-11.2 us, keeping 7 points a glyph (and never more than four times the live
// envelope); upright on the arc 17.3, 18.3 and 19.6 us (it was 33, 50 and 112: every
// glyph rewrote the envelope whole). The envelope's segments are found by a tree of
// boxes and spliced in place. Now (load 31-37, nine runs each, old and new binaries
// taking turns): straight line 8.1, 8.3 and 8.5 us (medians; the old build 8.0, 9.1
// and 12.1 in the same runs), on the arc 17.2, 18.7 and 18.0 (old 17.1, 18.3 and
// 19.9). The check that the caller handed back the points written last reads the
// list's length and a dozen points (its ends and the stretch the last glyph wrote)
// instead of the whole list (a quarter of the 800-glyph line's time), and the crossed
// segments are handed on instead of looked up again. What still grows is the tree's
// depth (instructions a glyph 49.5k, 53.1k at 50 and 800 glyphs, callgrind) and the
// caller's list, which takes each glyph's points in its middle. With the kept envelope
// dropping the repeated vertex a tail's join leaves, as a reading of the list does (the
// line's list 1,610 points after 800 glyphs, the same as reading it afresh at every
// glyph gives; it was 2,408), at a load of 34-43, fourteen runs each, old and new
// binaries taking turns (medians): straight line 7.0, 8.2 and 8.8 us (old 7.5, 8.5 and
// 8.4), on the arc 16.4, 17.2 and 17.4 (old 16.8, 17.9 and 17.4): the same within the
// runs' spread (new over old 0.95 to 1.04 a run, medians).
// Graphs then (load 53-58, seven runs each, old and new binaries taking turns, medians):
// long contours 163, 183 and 239 ns a half-edge at 1,000, 10,000 and 100,000 (old 212,
// 274 and 365), loops 0.28, 3.0 and 42 ms (old 0.32, 3.9 and 55), vs_geos 0.41, 0.33
// and 0.23. Contour ends are merged through a hash table of their points instead of a
// sort of all ends (the sort was the largest part of the load at 100,000 half-edges and
// the part that grew), a vertex keeps its first four edge ids in its record (two heap
// blocks a vertex before) and the pairing sorts a vertex's few pairs in place. What
// still grows is memory traffic (perf at 1,000 and 100,000 half-edges: two thirds of
// the growth is in reading the contours, which are read twice as every vertex is
// loaded before the first edge; the rest in the graph's records): at 100,000 the
// contours (some 750 bytes each with their segment queues) and the records are far
// beyond the caches, and the allocator hands the graph's pages back after each run
// and faults them in again (162, 182 and 222 ns with the heap never trimmed; asking
// for the contours' memory ahead of use did not help). Kerning unchanged: straight
// line 6.6, 7.2 and 7.8 us, on the arc 15.8, 16.6 and 16.2 (old the same to 1%).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/PeerRatio.h"
#include "geomcore/fitting/AutoKerning.h"
#include "geomcore/fitting/ContourDetectors.h"
#include "geomcore/fitting/Distortion.h"
#include "geomcore/fitting/tests/FittingTestUtil.h"
#include "geomcore/fitting/tests/GraphTestUtil.h"

namespace {

using fittest::Contours;

// An n x n grid: 2n(n + 1) contours, 4n(n + 1) half-edges.
void AddGrid(Contours& c, int n) { fittest::AddGrid(c, n, n); }

int GridSide(int halfEdges)
{
    int n = 1;
    while (4 * (n + 1) * (n + 2) <= halfEdges)
        ++n;
    return n;
}

class GeosLines {
public:
    explicit GeosLines(const Contours& c) : m_ctx(GEOS_init_r())
    {
        std::vector<GEOSGeometry*> lines;
        for (const InterfaceContour* contour : c.list) {
            const InterfaceSegment& s = *contour->segments.front();
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, 2, 2);
            GEOSCoordSeq_setXY_r(m_ctx, seq, 0, s.start.x, s.start.y);
            GEOSCoordSeq_setXY_r(m_ctx, seq, 1, s.end.x, s.end.y);
            lines.push_back(GEOSGeom_createLineString_r(m_ctx, seq));
        }
        m_lines = lines;
    }
    ~GeosLines()
    {
        for (GEOSGeometry* g : m_lines)
            GEOSGeom_destroy_r(m_ctx, g);
        GEOS_finish_r(m_ctx);
    }
    GeosLines(const GeosLines&) = delete;
    GeosLines& operator=(const GeosLines&) = delete;
    int Polygonize()
    {
        GEOSGeometry* polys = GEOSPolygonize_r(m_ctx, m_lines.data(), static_cast<unsigned>(m_lines.size()));
        const int n = GEOSGetNumGeometries_r(m_ctx, polys);
        GEOSGeom_destroy_r(m_ctx, polys);
        return n;
    }

private:
    GEOSContextHandle_t m_ctx;
    std::vector<GEOSGeometry*> m_lines;
};

std::size_t DetectGridLoops(Contours& c)
{
    InterfaceDetectLoops detector;
    detector.LoadGraph(c.list, nullptr);
    IdLists result;
    detector.RunAlgorithm(result);
    return result.size();
}

void BM_DetectLoopsOnGrid(benchmark::State& state)
{
    Contours c;
    AddGrid(c, GridSide(static_cast<int>(state.range(0))));
    GeosLines geos(c);
    std::size_t loops = 0;
    for (auto _ : state) {
        loops = DetectGridLoops(c);
        benchmark::DoNotOptimize(loops);
    }
    state.counters["half_edges"] = static_cast<double>(4 * c.list.size() / 2);
    state.counters["loops"] = static_cast<double>(loops);
    state.counters["geos_polygons"] = geos.Polygonize();
    state.counters["vs_geos"] = benchpeer::RatioToPeer([&] { benchmark::DoNotOptimize(DetectGridLoops(c)); },
                                                       [&] { benchmark::DoNotOptimize(geos.Polygonize()); });
}
BENCHMARK(BM_DetectLoopsOnGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LongContoursOnGrid(benchmark::State& state)
{
    Contours c;
    AddGrid(c, GridSide(static_cast<int>(state.range(0))));
    std::size_t chains = 0;
    for (auto _ : state) {
        InterfaceDetectLongContours detector(2.5, 1.0);
        detector.LoadGraph(c.list, nullptr);
        IdLists result;
        detector.RunAlgorithm(result);
        chains = result.size();
        benchmark::DoNotOptimize(chains);
    }
    state.counters["chains"] = static_cast<double>(chains);
    state.counters["ns_per_half_edge"] =
        benchmark::Counter(static_cast<double>(2 * c.list.size()) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongContoursOnGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Ten glyph-like closed outlines of 100 segments each (arcs and lines, corners between).
void TextOutline(fittest::Path& path, int glyph)
{
    const double x0 = 1.0 + glyph * 1.8;
    std::vector<InterfacePoint> pts;
    for (int k = 0; k < 50; ++k) {
        const double a = 2.0 * 3.141592653589793 * k / 50.0;
        const double r = 0.7 + 0.15 * std::sin(3.0 * a);
        pts.push_back({x0 + 0.8 * r * std::cos(a), 5.0 + 3.0 * r * std::sin(a)});
    }
    for (int k = 0; k < 50; ++k) {
        const InterfacePoint a = pts[static_cast<std::size_t>(k)];
        const InterfacePoint b = pts[static_cast<std::size_t>((k + 1) % 50)];
        const InterfacePoint m = 0.5 * (a + b) + InterfacePoint{0.01 * std::cos(k), 0.01 * std::sin(k)};
        path.records.push_back(new InterfaceSegment(fittest::Line(a, m)));
        path.records.push_back(new InterfaceSegment(fittest::Arc(m, b, k % 2 == 0 ? 0.05 : -0.05)));
    }
}

void BM_DistortTextOutlineAccurate(benchmark::State& state)
{
    fittest::Path top{fittest::Arc({0, 10}, {20, 10}, 0.25)};
    fittest::Path bottom{fittest::Cubic({0, 0}, {3, 3}, {7, -3}, {10, 0}),
                         fittest::Cubic({10, 0}, {13, 3}, {17, -3}, {20, 0})};
    fittest::Path left{fittest::Line({0, 0}, {0, 10})};
    fittest::Path right{fittest::Line({20, 0}, {20, 10})};
    ShapeMapFunctionBase map(&top.records, &bottom.records, &left.records, &right.records, 1e-6);
    std::vector<std::unique_ptr<fittest::Path>> glyphs;
    for (int g = 0; g < 10; ++g) {
        glyphs.push_back(std::make_unique<fittest::Path>());
        TextOutline(*glyphs.back(), g);
    }
    const int arcs = static_cast<int>(state.range(0));
    std::size_t out = 0;
    for (auto _ : state) {
        Distortion d(0, 0, 20, 10);
        out = 0;
        for (auto& g : glyphs) {
            fittest::Path result;
            d.DistortContourAccurate(&map, &g->records, &result.records, 1, 20.0, 0.01, 1e-9, 1, arcs);
            out += result.records.size();
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["segments_out"] = static_cast<double>(out);
    state.counters["us_per_segment"] = benchmark::Counter(
        1000.0 * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DistortTextOutlineAccurate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Sets glyphs (one outline, copied) one after another from the path point at; how
// many were placed.
int KernGlyphs(Auto__Kerning& k, int glyphs, InterfacePoint at)
{
    std::deque<InterfacePoint*> envelope;
    InterfaceBoundBox previous{0, 0, 0, 0};
    int placed = 0;
    for (int i = 0; i < glyphs; ++i) {
        InterfacePoint outline[] = {{0, 0}, {0, 1}, {0.3, 1.2}, {1, 1}, {1.1, 0.4}, {1, 0}, {0, 0}};
        std::deque<InterfacePoint*> glyph;
        for (InterfacePoint& p : outline)
            glyph.push_back(&p);
        if (!k.AddCharacter(glyph, envelope, previous, {1, 0}, at, 0.2, 0.5, false))
            break;
        previous = k.GetBoundBox();
        at = k.GetShift();
        ++placed;
    }
    for (InterfacePoint* p : envelope)
        delete p;
    return placed;
}

void SetGlyphCounters(benchmark::State& state, int glyphs, int placed)
{
    state.counters["placed"] = placed;
    state.counters["ns_per_glyph"] =
        benchmark::Counter(static_cast<double>(glyphs) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_KernLine(benchmark::State& state)
{
    const int glyphs = static_cast<int>(state.range(0));
    fittest::Path path{fittest::Line({0, 0}, {2.0 * glyphs, 0})};
    int placed = 0;
    double pointsKept = 0.0;
    for (auto _ : state) {
        Auto__Kerning k(path.records, false);
        placed = KernGlyphs(k, glyphs, {0, 0});
        pointsKept = static_cast<double>(k.engine->StoredPoints());
    }
    SetGlyphCounters(state, glyphs, placed);
    // What the engine keeps per glyph placed: flat when its memory grows linearly.
    state.counters["points_per_glyph"] = pointsKept / std::max(placed, 1);
}
BENCHMARK(BM_KernLine)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// Upright glyphs along a half circle of radius 400 (the contact search's region there
// is the profile's box grown by the arc it travels).
void BM_KernArcUpright(benchmark::State& state)
{
    const int glyphs = static_cast<int>(state.range(0));
    fittest::Path path{fittest::Arc({400, 0}, {-400, 0}, -1.0)};
    int placed = 0;
    for (auto _ : state) {
        Auto__Kerning k(path.records, false);
        placed = KernGlyphs(k, glyphs, {400, 0});
    }
    SetGlyphCounters(state, glyphs, placed);
}
BENCHMARK(BM_KernArcUpright)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
