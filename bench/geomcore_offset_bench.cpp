// ShapeListOffset beside GEOS's buffer on 200 seeded garment outlines of 200 and of
// 2,000 points, laid out apart: grown by 0.5 (round joins; GEOS 64 segments a
// quadrant), shrunk by 0.5, and the closing pair of the compaction (+0.2 then -0.2,
// mitres limited to three times the distance). Building the inputs is not timed.
// The counter vs_geos is our time over GEOS's, measured side by side in the run;
// vs_labels the time with the offset sweeps and the union through the counting
// handlers over the time through the region labels. BM_UnionHandlers: ShapeOr of 200 outlines that meet
// their neighbours, the handlers' time over the labels'.
//
// Figures (2026-12-29, shared machine): 200 points, vs_geos 2.60 grown, 1.85 shrunk,
// 1.82 the closing pair (57, 24 and 41 ms); 2,000 points 2.10, 1.72 and 1.93 (272, 196
// and 525 ms): linear in the points and the outlines, above the 1.5 aimed at. Each
// contour is swept alone, and what meets is swept once more for the union. Later
// (the machine busier, results written in one block a contour): vs_geos 2.58, 1.75,
// 1.87 at 200 points, 1.72, 1.84, 1.83 at 2,000; vs_labels 0.97 to 1.07 (the union
// takes a small share). BM_UnionHandlers vs_labels 0.90 to 0.92 at 200 points, 1.04
// to 1.06 at 2,000.
// 2026-12-30 (load average about 20 on 15 cores): chains that meet nowhere read off
// without the sweep, a lone clean contour not combined, joins by half angles: vs_geos
// 1.46 grown, 1.10 shrunk, 1.04 the closing pair at 200 points (36, 14, 25 ms); 1.36,
// 1.08, 1.18 at 2,000 (197, 116, 210 ms). In instructions (callgrind, 200 points grown)
// 160 million a run against GEOS's 137 (1.17), from 353. vs_labels now about 1: the per
// contour sweeps the union's path would change are no longer run. With the join arcs
// that need no cut made in the store: 1.42, 0.93, 0.94 at 200 points, 1.35, 1.12, 1.18
// at 2,000 (load about 18).
// BM_CombineHandlers: ShapeCombine of the same 200 outlines through the combination's
// handlers, checked first to give the labels' code and shape count. 2026-12-30 (load
// about 17): vs_labels 1.18 to 1.28 at 200 points (36-38 ms), 0.37 at 2,000 (285 ms);
// BM_UnionHandlers in the same runs 0.93 and 1.02.
// 2027-01-02 (load about 15), the offset sweeps on either walk: vs_geos 1.56 grown, 1.06
// shrunk, 1.09 the closing pair at 200 points (20, 9, 16 ms); 1.50, 1.30, 1.39 at 2,000
// (100, 78, 147 ms); vs_labels 0.99 to 1.04. In instructions (callgrind, 200 points
// grown) the test that chains meet nowhere is near half of ours (the raw chain's and,
// for a shape not marked clean, the input's), the chain builder a fifth, the sweeps
// under a tenth.
// Later that day (load 15 to 30; the ratios of three runs, each against the build
// before in turn): the test that chains meet nowhere tries only neighbours within a
// run of pieces heading one way and halves the runs whose boxes meet, the records'
// boxes come from that test, vector helpers inline, no division in the chain's wrap:
// vs_geos 1.09 to 1.16 grown, 0.71 to 0.80 shrunk, 0.76 to 0.81 the closing pair at
// 200 points (13, 5.5, 10.5 ms; before 1.45 to 1.52, 1.10 to 1.11, 1.03 to 1.13);
// 1.00 to 1.04, 0.81 to 0.84, 0.88 to 0.91 at 2,000 (60, 46, 89 ms; before 1.48 to
// 1.52, 1.29 to 1.31, 1.37 to 1.39); vs_labels 0.99 to 1.04. In instructions
// (callgrind, 200 points grown) 124 million a run from 159. The rest of the time
// grown at 200 points: the chain builder, the join arcs' tangents (a square root
// and two divisions each, on the path of the turn test), and the pages the output
// records are written to, fresh each run once the caller has freed the last.
// Later still (load 5 to 20; two runs of the whole offset set, each beside the build
// before in turn): the blocks of records a thread's contours freed kept for the next
// ones, the chain's pieces kept as they come, an arc's direction in the test that
// neighbours fold back without a unit vector: vs_geos 0.93 to 0.94 grown, 0.71 to
// 0.77 shrunk, 0.74 to 0.78 the closing pair at 200 points (before 1.13, 0.77 to
// 0.78, 0.74); 0.76 to 0.78, 0.84 to 0.85, 0.92 to 0.94 at 2,000 (before 1.03 to
// 1.04, 0.83 to 0.85, 0.93). Grown at 200 points a tenth of the page faults (55
// thousand in a 2-second run from 563) and the time in the kernel 0.13 s from 0.94.
// Other runs grown, with each change alone: the kept blocks 0.86 to 0.94 at 200
// points and 0.77 to 0.80 at 2,000; the other two within the noise of a run.

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "PeerRatio.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/shapelist/ShapeListOffset.h"
#include "geomcore/shapelist/tests/GarmentOutlines.h"

namespace {
constexpr int kOutlines = 200;

enum Mode { Outward = 0, Inward = 1, Closing = 2 };

std::vector<std::vector<InterfacePoint>> Outlines(int points)
{
    std::vector<std::vector<InterfacePoint>> all;
    for (int k = 0; k < kOutlines; ++k)
        all.push_back(garmentoutline::Outline(500u + static_cast<unsigned>(k), points, 120.0 * (k % 20),
                                              120.0 * (k / 20)));
    return all;
}

struct OurShapes {
    std::deque<InterfaceShape*> list;
    explicit OurShapes(const std::vector<std::vector<InterfacePoint>>& outlines)
    {
        for (const auto& pts : outlines) {
            auto* c = new InterfaceContour;
            c->closed = 1;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                auto* s = new InterfaceSegment;
                s->start = pts[i];
                s->end = pts[(i + 1) % pts.size()];
                c->segments.push_back(s);
            }
            auto* shape = new InterfaceShape;
            shape->contours.push_back(c);
            list.push_back(shape);
        }
    }
    ~OurShapes() { AlgoShapesDelete(list); }
};

void RunOurs(std::deque<InterfaceShape*>& in, Mode mode)
{
    std::deque<InterfaceShape*> out;
    if (mode == Closing) {
        std::deque<InterfaceShape*> grown;
        ShapeListOffset(in, grown, 0.2, 3.0, 0.01, true, nullptr, {});
        ShapeListOffset(grown, out, -0.2, 3.0, 0.01, true, nullptr, {});
        AlgoShapesDelete(grown);
    } else {
        ShapeListOffset(in, out, mode == Outward ? 0.5 : -0.5, -1.0, 0.01, true, nullptr, {});
    }
    benchmark::DoNotOptimize(out.size());
    AlgoShapesDelete(out);
}

struct GeosShapes {
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* all = nullptr;
    explicit GeosShapes(const std::vector<std::vector<InterfacePoint>>& outlines)
    {
        std::vector<GEOSGeometry*> polys;
        for (const auto& pts : outlines) {
            GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size() + 1), 2);
            for (unsigned i = 0; i <= pts.size(); ++i)
                GEOSCoordSeq_setXY_r(ctx, seq, i, pts[i % pts.size()].x, pts[i % pts.size()].y);
            polys.push_back(GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0));
        }
        all = GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                          static_cast<unsigned>(polys.size()));
    }
    ~GeosShapes()
    {
        GEOSGeom_destroy_r(ctx, all);
        GEOS_finish_r(ctx);
    }
    GEOSGeometry* Buffer(const GEOSGeometry* g, double d, bool mitre)
    {
        GEOSBufferParams* p = GEOSBufferParams_create_r(ctx);
        GEOSBufferParams_setQuadrantSegments_r(ctx, p, 64);
        GEOSBufferParams_setJoinStyle_r(ctx, p, mitre ? GEOSBUF_JOIN_MITRE : GEOSBUF_JOIN_ROUND);
        if (mitre)
            GEOSBufferParams_setMitreLimit_r(ctx, p, std::sqrt(10.0));
        GEOSGeometry* r = GEOSBufferWithParams_r(ctx, g, p, d);
        GEOSBufferParams_destroy_r(ctx, p);
        return r;
    }
    void Run(Mode mode)
    {
        GEOSGeometry* r = nullptr;
        if (mode == Closing) {
            GEOSGeometry* grown = Buffer(all, 0.2, true);
            r = Buffer(grown, -0.2, true);
            GEOSGeom_destroy_r(ctx, grown);
        } else {
            r = Buffer(all, mode == Outward ? 0.5 : -0.5, false);
        }
        benchmark::DoNotOptimize(r);
        GEOSGeom_destroy_r(ctx, r);
    }
};

void BM_ShapeListOffset(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const Mode mode = static_cast<Mode>(state.range(1));
    const auto outlines = Outlines(points);
    OurShapes ours(outlines);
    for (auto _ : state)
        RunOurs(ours.list, mode);
    GeosShapes geos(outlines);
    state.counters["vs_geos"] =
        benchpeer::RatioToPeer([&] { RunOurs(ours.list, mode); }, [&] { geos.Run(mode); });
    // The offset sweeps and the union of the offsets that meet, through the
    // counting handlers.
    state.counters["vs_labels"] = benchpeer::RatioToPeer(
        [&] {
            const BooleanPathScope scope(BooleanPath::Handlers);
            RunOurs(ours.list, mode);
        },
        [&] { RunOurs(ours.list, mode); });
}
BENCHMARK(BM_ShapeListOffset)
    ->ArgNames({"points", "mode"})
    ->ArgsProduct({{200, 2000}, {Outward, Inward, Closing}})
    ->Unit(benchmark::kMillisecond);

// The union (or the combination) of 200 outlines laid out so that each meets its
// neighbours, through the counting handlers; vs_labels is their time over the
// region labels'.
// The code and the number of shapes of the result.
std::pair<int, std::size_t> RunUnion(std::deque<InterfaceShape*>& in, BooleanPath path, bool combine = false)
{
    const BooleanPathScope scope(path);
    std::deque<InterfaceShape*> out;
    const int code = combine ? ShapeCombine(in, out, 0.01, nullptr, {}) : ShapeOr(in, out, 0.01, nullptr, {});
    const std::pair<int, std::size_t> result{code, out.size()};
    benchmark::DoNotOptimize(out.size());
    AlgoShapesDelete(out);
    return result;
}

void RunHandlersBeside(benchmark::State& state, bool combine)
{
    const int points = static_cast<int>(state.range(0));
    std::vector<std::vector<InterfacePoint>> outlines;
    for (int k = 0; k < kOutlines; ++k)
        outlines.push_back(garmentoutline::Outline(500u + static_cast<unsigned>(k), points, 25.0 * (k % 20),
                                                   25.0 * (k / 20)));
    OurShapes ours(outlines);
    if (RunUnion(ours.list, BooleanPath::Handlers, combine) !=
        RunUnion(ours.list, BooleanPath::Labels, combine)) {
        state.SkipWithError("the handlers and the labels give different results");
        return;
    }
    for (auto _ : state)
        RunUnion(ours.list, BooleanPath::Handlers, combine);
    state.counters["vs_labels"] =
        benchpeer::RatioToPeer([&] { RunUnion(ours.list, BooleanPath::Handlers, combine); },
                               [&] { RunUnion(ours.list, BooleanPath::Labels, combine); });
}

void BM_UnionHandlers(benchmark::State& state) { RunHandlersBeside(state, false); }
BENCHMARK(BM_UnionHandlers)->ArgNames({"points"})->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CombineHandlers(benchmark::State& state) { RunHandlersBeside(state, true); }
BENCHMARK(BM_CombineHandlers)->ArgNames({"points"})->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_GeosBuffer(benchmark::State& state)
{
    const auto outlines = Outlines(static_cast<int>(state.range(0)));
    GeosShapes geos(outlines);
    for (auto _ : state)
        geos.Run(static_cast<Mode>(state.range(1)));
}
BENCHMARK(BM_GeosBuffer)
    ->ArgNames({"points", "mode"})
    ->ArgsProduct({{200, 2000}, {Outward, Inward, Closing}})
    ->Unit(benchmark::kMillisecond);
}  // namespace
