// The zero-trap weld and the shadows beside GEOS, on 200 seeded garment outlines
// of 200 points stacked so that each overlaps its neighbours (top first).
// BM_ZeroTrapWeld: ZeroTrapWeld (one sweep with Weld_Topmost) beside GEOS's chain
// of differences (each shape less the union of those above it, that union grown
// shape by shape); with links, the driver's weld and LinkSharedEdges. BM_Shadows:
// the accurate drop and block shadows of the 200 outlines laid apart (the builder
// loaded once, untimed) beside GEOS's union of the outlines' moved copies (with
// the outlines for the block). BM_ColorTraps: BuildColorTraps of the stack in
// four groups (shape k in group k % 4), widths 0 and 0.3, beside GEOS's chain of
// differences, per-group unions and, with a width, each group grown and cut to
// the lower groups. vs_geos is our time over GEOS's, measured side by side in
// the run.
//
// Figures (2026-12-30, shared machine): the weld 23 ms, vs_geos 0.03 (GEOS's chain
// about 800 ms); with LinkSharedEdges 141 ms, vs_geos 0.13 (every item pair of two
// records whose boxes meet went to IntersectSegments); with the items' boxes laid
// side by side and tested first, 41 ms, vs_geos 0.05. Drop
// shadows 14 ms, vs_geos 0.25; block shadows 129 ms, vs_geos 1.00 (the previews'
// bands, two per outline, united with the outlines).
//
// Figures (2026-12-31, shared machine at load 15-48): the weld 15-17 ms, vs_geos
// 0.02 (linked 0.035-0.04); drop shadows 14-20 ms, vs_geos 0.24; block shadows
// 80-120 ms, vs_geos 0.80-0.85. BuildColorTraps of the 200 outlines: width 0
// 13-27 ms, vs_geos 0.02; width 0.3 61-81 ms, vs_geos 0.07 (GEOS's chain of
// differences dominates its side); the trap stage alone (ours less the width-0
// call, GEOS's grow, cut and unite on its group unions) 0.58-0.88 of GEOS's.
// Per unit of shared boundary 15.6-17.6 us at 50, 100 and 200 outlines (one
// loaded run 29): linear in the shared length.

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

#include "PeerRatio.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/boolean/ZeroTrap.h"
#include "geomcore/shapelist/ColorTraps.h"
#include "geomcore/shapelist/Shadows.h"
#include "geomcore/shapelist/tests/GarmentOutlines.h"

namespace {
constexpr int kShapes = 200;
constexpr int kPoints = 200;

// spacing 60: outlines of 30 to 80 cm overlap the next ones; 120: apart.
std::vector<std::vector<InterfacePoint>> Outlines(double spacing)
{
    std::vector<std::vector<InterfacePoint>> all;
    for (int k = 0; k < kShapes; ++k)
        all.push_back(garmentoutline::Outline(900u + static_cast<unsigned>(k), kPoints, spacing * (k % 20),
                                              spacing * (k / 20)));
    return all;
}

struct OurShapes {
    std::deque<InterfaceShape*> list;
    explicit OurShapes(const std::vector<std::vector<InterfacePoint>>& outlines)
    {
        int tag = 1;
        for (const auto& pts : outlines) {
            auto* c = new InterfaceContour;
            c->closed = 1;
            c->outer = 1;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                auto* s = new InterfaceSegment;
                s->start = pts[i];
                s->end = pts[(i + 1) % pts.size()];
                c->segments.push_back(s);
            }
            auto* shape = new InterfaceShape;
            shape->contours.push_back(c);
            shape->tag = reinterpret_cast<void*>(static_cast<intptr_t>(tag++));
            shape->simple = 1;
            list.push_back(shape);
        }
    }
    ~OurShapes() { AlgoShapesDelete(list); }
};

struct GeosShapes {
    GEOSContextHandle_t ctx = GEOS_init_r();
    std::vector<GEOSGeometry*> polys;
    GeosShapes(const std::vector<std::vector<InterfacePoint>>& outlines, double dx = 0.0, double dy = 0.0)
    {
        for (const auto& pts : outlines)
            polys.push_back(Polygon(pts, dx, dy));
    }
    GEOSGeometry* Polygon(const std::vector<InterfacePoint>& pts, double dx, double dy) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size() + 1), 2);
        for (std::size_t i = 0; i <= pts.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), pts[i % pts.size()].x + dx,
                                 pts[i % pts.size()].y + dy);
        return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
    }
    ~GeosShapes()
    {
        for (GEOSGeometry* g : polys)
            GEOSGeom_destroy_r(ctx, g);
        GEOS_finish_r(ctx);
    }
    // Each shape less the union of those above it.
    void ChainOfDifferences() const
    {
        GEOSGeometry* above = nullptr;
        for (GEOSGeometry* g : polys) {
            if (!above) {
                above = GEOSGeom_clone_r(ctx, g);
                continue;
            }
            GEOSGeom_destroy_r(ctx, GEOSDifference_r(ctx, g, above));
            GEOSGeometry* grown = GEOSUnion_r(ctx, above, g);
            GEOSGeom_destroy_r(ctx, above);
            above = grown;
        }
        GEOSGeom_destroy_r(ctx, above);
    }
    // The union of these shapes with those of other (may be null).
    void UnionWith(const GeosShapes* other) const
    {
        std::vector<GEOSGeometry*> parts;
        for (GEOSGeometry* g : polys)
            parts.push_back(GEOSGeom_clone_r(ctx, g));
        if (other)
            for (GEOSGeometry* g : other->polys)
                parts.push_back(GEOSGeom_clone_r(ctx, g));
        GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                        static_cast<unsigned>(parts.size()));
        GEOSGeom_destroy_r(ctx, GEOSUnaryUnion_r(ctx, all));
        GEOSGeom_destroy_r(ctx, all);
    }
};

void WeldOurs(std::deque<InterfaceShape*>& in, bool linked)
{
    if (!linked) {
        std::deque<InterfaceShape*> out;
        ZeroTrapWeld(in, out, 0.001);
        AlgoShapesDelete(out);
        return;
    }
    PointDeque points;
    GeomSegmentStore store;
    ZeroTrapDriver driver(0.001, &in, &points, &store);
    driver.CombinePieces();
    driver.WeldPieces();
    driver.LinkSharedEdges();
}

void BM_ZeroTrapWeld(benchmark::State& state)
{
    const bool linked = state.range(0) != 0;
    const auto outlines = Outlines(60.0);
    OurShapes ours(outlines);
    const GeosShapes geos(outlines);
    for (auto _ : state)
        WeldOurs(ours.list, linked);
    state.counters["vs_geos"] =
        benchpeer::RatioToPeer([&] { WeldOurs(ours.list, linked); }, [&] { geos.ChainOfDifferences(); });
}
BENCHMARK(BM_ZeroTrapWeld)->ArgNames({"linked"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Shadows(benchmark::State& state)
{
    const ShadowType kind = static_cast<ShadowType>(state.range(0));
    const auto outlines = Outlines(120.0);
    OurShapes ours(outlines);
    InterfaceShadows shadows;
    shadows.LoadShapeList(ours.list, 0.001);
    const double dx = 3.0, dy = -2.0;
    shadows.SetParameters(kind, std::atan2(dy, dx), std::hypot(dx, dy), 0, 0, 0, 0);
    const GeosShapes moved(outlines, dx, dy);
    const GeosShapes still(outlines);
    const auto ourRun = [&] {
        benchmark::DoNotOptimize(shadows.GetAccurateShadows(false, nullptr, {}).size());
    };
    const auto peer = [&] { moved.UnionWith(kind == BlockShadow ? &still : nullptr); };
    for (auto _ : state)
        ourRun();
    state.counters["vs_geos"] = benchpeer::RatioToPeer(ourRun, peer);
}
BENCHMARK(BM_Shadows)->ArgNames({"kind"})->Arg(DropShadow)->Arg(BlockShadow)->Unit(benchmark::kMillisecond);

// The colour traps' peer on GEOS: the visible parts by the chain of
// differences, then per group the union of its parts; with a width, each group's
// union grown by it (mitred, as our limited corners), cut to the union of the
// lower groups' parts, and united with the group.
struct GeosTraps {
    const GeosShapes& shapes;
    int groups;
    // The visible parts by the chain of differences, united per group.
    std::vector<GEOSGeometry*> GroupUnions() const
    {
        GEOSContextHandle_t ctx = shapes.ctx;
        std::vector<std::vector<GEOSGeometry*>> parts(static_cast<std::size_t>(groups));
        GEOSGeometry* above = nullptr;
        for (std::size_t k = 0; k < shapes.polys.size(); ++k) {
            GEOSGeometry* g = shapes.polys[k];
            auto& mine = parts[k % static_cast<std::size_t>(groups)];
            if (!above) {
                mine.push_back(GEOSGeom_clone_r(ctx, g));
                above = GEOSGeom_clone_r(ctx, g);
                continue;
            }
            mine.push_back(GEOSDifference_r(ctx, g, above));
            GEOSGeometry* grown = GEOSUnion_r(ctx, above, g);
            GEOSGeom_destroy_r(ctx, above);
            above = grown;
        }
        GEOSGeom_destroy_r(ctx, above);
        std::vector<GEOSGeometry*> unions;
        for (auto& list : parts) {
            GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_GEOMETRYCOLLECTION, list.data(),
                                                            static_cast<unsigned>(list.size()));
            unions.push_back(GEOSUnaryUnion_r(ctx, all));
            GEOSGeom_destroy_r(ctx, all);
        }
        return unions;
    }
    // The traps on the group unions: each grown by the width, cut to the lower
    // groups' union and united with its group.
    void Traps(const std::vector<GEOSGeometry*>& unions, double width) const
    {
        GEOSContextHandle_t ctx = shapes.ctx;
        GEOSGeometry* lower = nullptr;
        for (GEOSGeometry* u : unions) {
            if (lower) {
                GEOSGeometry* grown =
                    GEOSBufferWithStyle_r(ctx, u, width, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 3.0);
                GEOSGeometry* band = GEOSIntersection_r(ctx, grown, lower);
                GEOSGeom_destroy_r(ctx, GEOSUnion_r(ctx, u, band));
                GEOSGeom_destroy_r(ctx, grown);
                GEOSGeom_destroy_r(ctx, band);
            }
            GEOSGeometry* more = lower ? GEOSUnion_r(ctx, lower, u) : GEOSGeom_clone_r(ctx, u);
            if (lower)
                GEOSGeom_destroy_r(ctx, lower);
            lower = more;
        }
        if (lower)
            GEOSGeom_destroy_r(ctx, lower);
    }
    void Release(std::vector<GEOSGeometry*>& unions) const
    {
        for (GEOSGeometry* u : unions)
            GEOSGeom_destroy_r(shapes.ctx, u);
        unions.clear();
    }
    void Run(double width) const
    {
        std::vector<GEOSGeometry*> unions = GroupUnions();
        if (width > 0.0)
            Traps(unions, width);
        Release(unions);
    }
};

constexpr int kGroups = 4;

// Four groups, shape k in group k % 4 (its tag k + 1).
struct TrapGroupSets {
    std::vector<TrapGroup> sets = std::vector<TrapGroup>(kGroups);
    TrapGroups groups;
    explicit TrapGroupSets(const OurShapes& shapes)
    {
        for (std::size_t k = 0; k < shapes.list.size(); ++k)
            sets[k % kGroups].insert(shapes.list[k]->tag);
        for (TrapGroup& s : sets)
            groups.push_back(&s);
    }
};

// The length of boundary that the visible parts share: half of what their
// perimeters have beyond the union's.
double SharedLength(const std::deque<InterfaceShape*>& visible, const GeosShapes& geos)
{
    double parts = 0.0;
    for (const InterfaceShape* s : visible)
        for (const InterfaceContour* c : s->contours)
            for (const InterfaceSegment* seg : c->segments)
                parts += std::hypot(seg->end.x - seg->start.x, seg->end.y - seg->start.y);
    std::vector<GEOSGeometry*> all;
    for (GEOSGeometry* g : geos.polys)
        all.push_back(GEOSGeom_clone_r(geos.ctx, g));
    GEOSGeometry* collection = GEOSGeom_createCollection_r(geos.ctx, GEOS_GEOMETRYCOLLECTION, all.data(),
                                                           static_cast<unsigned>(all.size()));
    GEOSGeometry* u = GEOSUnaryUnion_r(geos.ctx, collection);
    double outline = 0.0;
    GEOSLength_r(geos.ctx, u, &outline);
    GEOSGeom_destroy_r(geos.ctx, u);
    GEOSGeom_destroy_r(geos.ctx, collection);
    return 0.5 * (parts - outline);
}

// The median of seven timed runs, in seconds.
template <class F>
double MedianSeconds(F f)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> t;
    for (int r = 0; r < 7; ++r) {
        const auto t0 = Clock::now();
        f();
        t.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    std::nth_element(t.begin(), t.begin() + 3, t.end());
    return t[3];
}

// BuildColorTraps of the first n outlines (range 1) at the width (range 0, in
// tenths), beside GEOS; us_per_shared is the time per unit of shared boundary,
// which stays flat when the traps grow linearly with it.
void BM_ColorTraps(benchmark::State& state)
{
    const double width = static_cast<double>(state.range(0)) / 10.0;
    auto outlines = Outlines(60.0);
    outlines.resize(static_cast<std::size_t>(state.range(1)));
    OurShapes ours(outlines);
    const GeosShapes geos(outlines);
    const TrapGroupSets sets(ours);
    const auto ourRun = [&] {
        std::deque<InterfaceShape*> out;
        BuildColorTraps(ours.list, sets.groups, out, width, 0.0, TrapTypeFollow, TrapBorderJoined,
                        TrapCornerLimited, 0.001, nullptr, {});
        benchmark::DoNotOptimize(out.size());
        AlgoShapesDelete(out);
    };
    const GeosTraps peer{geos, kGroups};
    for (auto _ : state)
        ourRun();
    std::deque<InterfaceShape*> visible;
    ZeroTrapWeld(ours.list, visible, 0.001);
    const double shared = SharedLength(visible, geos);
    AlgoShapesDelete(visible);
    state.counters["shared"] = shared;
    state.counters["us_per_shared"] = benchmark::Counter(
        shared * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["vs_geos"] = benchpeer::RatioToPeer(ourRun, [&] { peer.Run(width); });
    if (width > 0.0) {
        // The trap stage alone: ours over the same call at width 0, GEOS's on the
        // group unions made beforehand.
        std::vector<GEOSGeometry*> unions = peer.GroupUnions();
        const double mine = MedianSeconds(ourRun) - MedianSeconds([&] {
                                std::deque<InterfaceShape*> out;
                                BuildColorTraps(ours.list, sets.groups, out, 0.0, 0.0, TrapTypeFollow,
                                                TrapBorderJoined, TrapCornerLimited, 0.001, nullptr, {});
                                AlgoShapesDelete(out);
                            });
        const double theirs = MedianSeconds([&] { peer.Traps(unions, width); });
        peer.Release(unions);
        state.counters["stage_vs_geos"] = theirs > 0.0 ? mine / theirs : 0.0;
    }
}
BENCHMARK(BM_ColorTraps)
    ->ArgNames({"width_tenths", "shapes"})
    ->Args({0, 200})
    ->Args({3, 50})
    ->Args({3, 100})
    ->Args({3, 200})
    ->Unit(benchmark::kMillisecond);

}  // namespace
