// Exact bounds of contour paths, which every visibility test of a repaint reads: GetBounds
// over 100,000 curve segments (100 closed wavy outlines of 1,000 points, every 25th point
// a corner and the others curve points, so that every segment is a curve segment).
//
// ExactBounds: the bounds worked out again on every path with its curve pieces cached (a
// repaint after the view changed). ExactBoundsAfterEdit: the curve pieces dropped too, as
// after a change of the points, so the spline is solved again before its boxes.
// Peers in the same run, on the same warm paths:
// - ControlPolygonBox: the box of each Hermite segment's Bezier control points (what the
//   nearest-point search uses); vs_control is our time over its time, and control_excess
//   how much larger its box is than the exact one (sum of the four side distances, cm).
// - SampledBounds: every segment sampled at 16 points; vs_sampled is our time over its
//   time, and sampled_shortfall how much of the exact box the samples miss (cm).
//
// Last figures (2026-12-19, shared machine at a load of about 20): ExactBounds 6.7 ms for
// the 100,000 segments (about 67 ns a segment), ExactBoundsAfterEdit 11.3 ms; the control
// polygon box 10.5 ms and the samples 17.9 ms; vs_control 0.58 and vs_sampled 0.38. The
// control boxes stand 0.47 cm beyond the exact ones (all sides of all 100 outlines
// together); the samples fall 0.001 cm short of them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/PeerRatio.h"
#include "patrona/piece/ContourPath.h"

namespace {

constexpr int Paths = 100;
constexpr int PointsPerPath = 1000;
constexpr int CornerEvery = 25;
constexpr int SamplesPerSegment = 16;

std::vector<std::unique_ptr<CContourPath>> WavyOutlines()
{
    std::vector<std::unique_ptr<CContourPath>> paths;
    for (int p = 0; p < Paths; ++p) {
        std::vector<double> x, y;
        std::vector<int> flags;
        const double cx = 120.0 * (p % 10), cy = 120.0 * (p / 10);
        for (int i = 0; i < PointsPerPath; ++i) {
            const double a = -2.0 * std::numbers::pi * i / PointsPerPath;
            const double r = 50.0 + 3.0 * std::sin((12.0 + p % 5) * a);
            x.push_back(cx + r * std::cos(a));
            y.push_back(cy + r * std::sin(a));
            flags.push_back(i % CornerEvery != 0);
        }
        paths.push_back(CContourPath::FromWorld(x, y, 1, flags.data()));
    }
    return paths;
}

void Warm(std::vector<std::unique_ptr<CContourPath>>& paths)
{
    for (auto& path : paths)
        for (int i = 0; i < path->GetCount(); ++i) {
            path->GetCurveSegment(i);
            path->SegmentBounds(i);
        }
}

CBoundsBox Exact(CContourPath& path)
{
    path.BoundsValid = 0;
    CBoundsBox b;
    path.GetBounds(b.xmin, b.ymin, b.xmax, b.ymax);
    return b;
}

CBoundsBox ControlPolygon(CContourPath& path)
{
    CBoundsBox all = path.SegmentBounds(0);
    for (int i = 1; i < path.GetCount(); ++i)
        all.ResizeRect(path.SegmentBounds(i));
    return all;
}

CBoundsBox Sampled(CContourPath& path)
{
    CBoundsBox all = CBoundsBox::FromPoints(path.GetX(0), path.GetY(0), path.GetX(0), path.GetY(0));
    for (int i = 0; i < path.GetCount(); ++i) {
        const CCurveSegment* segment = path.GetCurveSegment(i);
        for (int k = 1; k <= SamplesPerSegment; ++k) {
            double x, y;
            segment->PointAtFraction(double(k) / SamplesPerSegment, &x, &y);
            all.ResizeRect(CBoundsBox::FromPoints(x, y, x, y));
        }
    }
    return all;
}

double Sides(const CBoundsBox& outer, const CBoundsBox& inner)
{
    return (inner.xmin - outer.xmin) + (outer.xmax - inner.xmax) + (inner.ymin - outer.ymin) +
           (outer.ymax - inner.ymax);
}

template <class Bounds>
void RunAll(std::vector<std::unique_ptr<CContourPath>>& paths, Bounds bounds)
{
    for (auto& path : paths)
        benchmark::DoNotOptimize(bounds(*path));
}

// One way of bounding timed over all paths (their caches warm unless `cold`).
template <class Bounds>
void Time(benchmark::State& state, Bounds bounds, bool cold = false)
{
    auto paths = WavyOutlines();
    if (!cold)
        Warm(paths);
    for (auto _ : state)
        RunAll(paths, bounds);
    state.SetItemsProcessed(state.iterations() * Paths * PointsPerPath);
}

void ExactBounds(benchmark::State& state) { Time(state, Exact); }
BENCHMARK(ExactBounds)->Unit(benchmark::kMillisecond);

void ExactBoundsAfterEdit(benchmark::State& state)
{
    Time(
        state,
        [](CContourPath& path) {
            path.DropCurvePieces();
            return Exact(path);
        },
        true);
}
BENCHMARK(ExactBoundsAfterEdit)->Unit(benchmark::kMillisecond);

void ControlPolygonBox(benchmark::State& state) { Time(state, ControlPolygon); }
BENCHMARK(ControlPolygonBox)->Unit(benchmark::kMillisecond);

void SampledBounds(benchmark::State& state) { Time(state, Sampled); }
BENCHMARK(SampledBounds)->Unit(benchmark::kMillisecond);

// Alternate rounds of the exact bounds and a peer over all paths, for the ratio.
template <class Peer>
void Beside(benchmark::State& state, Peer peer, const char* ratioName, const char* gapName, bool peerOutside)
{
    auto paths = WavyOutlines();
    Warm(paths);
    double gap = 0.0;
    for (auto& path : paths)
        gap += peerOutside ? Sides(peer(*path), Exact(*path)) : Sides(Exact(*path), peer(*path));
    double ratio = 0.0;
    for (auto _ : state)
        ratio = benchpeer::RatioToPeer([&] { RunAll(paths, Exact); }, [&] { RunAll(paths, peer); });
    state.counters[ratioName] = ratio;
    state.counters[gapName] = gap;
}

void ExactBoundsBesideControlPolygon(benchmark::State& state)
{
    Beside(state, ControlPolygon, "vs_control", "control_excess", true);
}
BENCHMARK(ExactBoundsBesideControlPolygon)->Unit(benchmark::kMillisecond);

void ExactBoundsBesideSampling(benchmark::State& state)
{
    Beside(state, Sampled, "vs_sampled", "sampled_shortfall", false);
}
BENCHMARK(ExactBoundsBesideSampling)->Unit(benchmark::kMillisecond);

}  // namespace
