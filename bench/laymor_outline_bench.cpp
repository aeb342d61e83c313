// The marker's outline geometry on garment outlines: the point test and the geometry
// update over 200 to 2,000 points (linear; the point test at 2,000 under 10 us), BufferPiece
// 200 on 500-point outlines (under 2 ms each), the union of 20 placed 500-point outlines
// (under 50 ms) and curve flattening by output points (linear). Where GEOS does the same
// work (point in polygon, buffer, union), both run on the same input in one run and the
// counter vs_geos gives our time over GEOS's. Building the inputs is not timed.
//
// First figures (2026-12-30, shared machine at a load of about 20): the point test 0.4 us
// at 250 points to 2.8-4.4 us at 2,000 (vs_geos 0.04-0.05); the geometry update 10 us at
// 2,000; BufferPiece 1.2-1.8 ms a piece on the library path (vs_geos 3.9) and 1.6 ms on
// the own method (3.7); the union of 20 outlines 38-43 ms (vs_geos 3.7); flattening about
// 0.5 us per output point, linear.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <cmath>
#include <vector>

#include "LaymorPieceRecord.h"
#include "PeerRatio.h"
#include "compact/tests/CompactTestUtil.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/placement/CurveFlattening.h"
#include "laymor/placement/OutlineUnion.h"
#include "laymor/placement/PieceBuffers.h"

namespace {

using compacttest::Outline;
using laymor::PieceRecord;

void BM_PointInPieceOutline(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Outline outline = compacttest::GarmentPiece(n, 60, 3);
    PieceRecord* r = benchpieces::OutlineRecord(outline);
    std::vector<InterfacePoint> probes;
    for (int i = 0; i < 64; ++i)
        probes.push_back({-30 + 60.0 * (i % 8) / 7, -30 + 60.0 * (i / 8) / 7});
    std::size_t k = 0;
    for (auto _ : state) {
        const InterfacePoint& p = probes[k++ % probes.size()];
        benchmark::DoNotOptimize(laymor::PointInPieceOutline(r, p.x, p.y));
    }
    compacttest::Geos g;
    GEOSGeometry* polygon = g.Polygon(outline);
    std::vector<GEOSGeometry*> points;
    for (const InterfacePoint& p : probes)
        points.push_back(g.Point(p.x, p.y));
    state.counters["vs_geos"] = benchpeer::RatioToPeer(
        [&] {
            for (int rep = 0; rep < 20; ++rep)
                for (const InterfacePoint& p : probes)
                    benchmark::DoNotOptimize(laymor::PointInPieceOutline(r, p.x, p.y));
        },
        [&] {
            for (int rep = 0; rep < 20; ++rep)
                for (GEOSGeometry* p : points)
                    benchmark::DoNotOptimize(GEOSIntersects_r(g.h, polygon, p));
        });
    for (GEOSGeometry* p : points)
        g.Free(p);
    g.Free(polygon);
    state.SetComplexityN(n);
    laymor::FreePieceRecord(r, 1);
}
BENCHMARK(BM_PointInPieceOutline)->RangeMultiplier(2)->Range(250, 2000)->Arg(2000)->Complexity(benchmark::oN);

void BM_UpdatePieceGeometry(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PieceRecord* r = benchpieces::OutlineRecord(compacttest::GarmentPiece(n, 60, 4));
    for (auto _ : state) {
        laymor::UpdatePieceGeometry(r);
        benchmark::DoNotOptimize(r->area);
    }
    state.SetComplexityN(n);
    laymor::FreePieceRecord(r, 1);
}
BENCHMARK(BM_UpdatePieceGeometry)->RangeMultiplier(2)->Range(250, 2000)->Arg(2000)->Complexity(benchmark::oN);

// A buffer of 0.5 all round on fresh copies of 20 outlines of 500 points each (the piece
// restarts from its net outline every time), beside GEOS's mitred buffer of the same.
void BM_BufferPiece(benchmark::State& state)
{
    const bool own = state.range(0) != 0;
    std::vector<Outline> outlines;
    for (int k = 0; k < 20; ++k)
        outlines.push_back(compacttest::Reversed(compacttest::GarmentPiece(500, 40.0 + k, unsigned(k))));
    std::vector<PieceRecord*> pieces;
    for (const Outline& o : outlines)
        pieces.push_back(benchpieces::OutlineRecord(o));
    const auto ours = [&] {
        for (PieceRecord* p : pieces)
            benchmark::DoNotOptimize(laymor::BufferPiece(p, 0.5, 200, -1, own ? -2 : -1, 0));
    };
    for (auto _ : state)
        ours();
    state.SetItemsProcessed(static_cast<long>(state.iterations()) * 20);
    compacttest::Geos g;
    std::vector<GEOSGeometry*> polygons;
    for (const Outline& o : outlines)
        polygons.push_back(g.Polygon(o));
    state.counters["vs_geos"] = benchpeer::RatioToPeer(ours, [&] {
        for (GEOSGeometry* p : polygons)
            g.Free(GEOSBufferWithStyle_r(g.h, p, 0.5, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 1.0));
    });
    for (GEOSGeometry* p : polygons)
        g.Free(p);
    for (PieceRecord* p : pieces)
        laymor::FreePieceRecord(p, 1);
}
// Argument 0: the compaction library's offset; 1: the program's own (a range all round).
BENCHMARK(BM_BufferPiece)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 20 garment outlines of 500 points laid 3 apart along a row, overlapping, united (their
// union fits one outline); beside GEOS uniting the same by growing and shrinking.
void BM_UniteOutlines(benchmark::State& state)
{
    std::vector<Outline> outlines;
    for (int k = 0; k < 20; ++k)
        outlines.push_back(
            compacttest::Moved(compacttest::GarmentPiece(500, 30.0, unsigned(k)), k * 3.0, (k % 2) * 1.0));
    std::vector<CDoubleRect> boxes;
    std::vector<int> counts;
    std::vector<const InterfacePoint*> points;
    for (const Outline& o : outlines) {
        counts.push_back(static_cast<int>(o.size()));
        points.push_back(o.data());
        boxes.push_back(laymor::PolygonBox(counts.back(), o.data()));
    }
    std::vector<InterfacePoint> result(laymor::kMaxOutlinePoints);
    int count = 0;
    const auto ours = [&] {
        benchmark::DoNotOptimize(laymor::UniteOutlines(&count, result.data(), 20, boxes.data(), counts.data(),
                                                       points.data(), 0.0));
    };
    for (auto _ : state)
        ours();
    state.counters["points"] = count;
    compacttest::Geos g;
    std::vector<GEOSGeometry*> polygons;
    for (const Outline& o : outlines)
        polygons.push_back(g.Polygon(o));
    GEOSGeometry* collection = GEOSGeom_createCollection_r(g.h, GEOS_MULTIPOLYGON, polygons.data(),
                                                           static_cast<unsigned>(polygons.size()));
    // GEOS unites the outlines grown by the same bridging gap, as the union does.
    const double gap = 0.5;
    state.counters["vs_geos"] = benchpeer::RatioToPeer(ours, [&] {
        GEOSGeometry* grown = GEOSBuffer_r(g.h, collection, gap, 8);
        GEOSGeometry* shrunk = GEOSBuffer_r(g.h, grown, -gap + 0.001, 8);
        g.Free(grown);
        g.Free(shrunk);
    });
    g.Free(collection);
}
BENCHMARK(BM_UniteOutlines)->Unit(benchmark::kMillisecond);

// A curve section of a few sparse vertices flattened: the output grows with the turns.
void BM_FlattenCurveSections(benchmark::State& state)
{
    const int vertices = static_cast<int>(state.range(0));
    Outline outline = {{0, -5}};
    for (int i = 0; i < vertices; ++i)
        outline.push_back({i * 2.0, 20 + 4 * std::sin(i * 0.7)});
    outline.push_back({(vertices - 1) * 2.0, -5});
    PieceRecord* source = benchpieces::OutlineRecord(outline);
    PieceRecord* work = laymor::NewPieceRecord();
    int output = 0;
    for (auto _ : state) {
        state.PauseTiming();
        laymor::CopyPieceRecord(work, source);
        laymor::GrowPieceRecord(work);
        laymor::ArcBlock sections = {{1, vertices, 0.0}};
        state.ResumeTiming();
        laymor::FlattenCurveSections(work, sections, 1, nullptr);
        output = work->pointCount;
    }
    state.counters["points"] = output;
    state.SetComplexityN(output);
    laymor::FreePieceRecord(work, 1);
    laymor::FreePieceRecord(source, 1);
}
BENCHMARK(BM_FlattenCurveSections)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Complexity(benchmark::oN);

}  // namespace
