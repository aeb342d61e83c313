// Stripe matching, cutting at a line and shared cut lines on marker-sized inputs: all
// items' stripe offsets (what a matched fabric picture asks on every paint) at 200 and
// 2,000 items, one item's 25 offsets among 2,000, a garment outline of 250 to 1,000 points
// split at a line beside GEOS clipping the same outline to the same half (counter vs_geos:
// our time over GEOS's), and the shared cut lines of the last of 200 touching pieces.
// Building the inputs is not timed.
//
// First figures (2026-12-30, shared machine): all offsets 0.19-0.29 ms at 200 items and
// 1.8-3.1 ms at 2,000 (linear; group and piece members looked up, not searched); one item's 25
// offsets among 2,000 about 10-15 us; a split 0.4-0.7 ms at 250 points to 2.4-4.6 ms at 1,000
// (vs_geos 6-22, N log N: the copy, the simplification of the new outline and its label fitting
// that GEOS's clip does not do); shared cut lines of one of 200 pieces about 18 us.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <array>
#include <vector>

#include "LaymorPieceRecord.h"
#include "PeerRatio.h"
#include "compact/tests/CompactTestUtil.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/placement/PieceCutting.h"
#include "laymor/placement/SharedCutLines.h"
#include "laymor/placement/StripeMatching.h"
#include "platform/StateReset.h"

namespace {

using compacttest::Outline;
using laymor::PieceRecord;

int Place(PieceRecord* piece, double dx, double dy)
{
    laymor::PlacedItem item;
    item.piece = piece;
    item.transform.dx = dx;
    item.transform.dy = dy;
    item.cutChain = laymor::CutSegment{0, piece->pointCount, 1, nullptr};
    const int index = laymor::AppendPlacedItem(item);
    laymor::UpdateItemBounds(index, 0);
    return index;
}

// n items of 40-point pieces in rows on a 7 x 9 grid: every tenth related to it, the rest
// in stripe groups of five.
void StripedMarker(int n)
{
    platform::ResetRegisteredState();
    laymor::MarkerState& m = laymor::Marker();
    m.MarkerLength = 100.0 * (n / 10 + 1);
    m.MarkerWidth = 150;
    m.FabricLayers = 1;
    m.NestingWindow = {0, m.MarkerLength, 0, m.MarkerWidth, 0};
    m.Stripes = laymor::StripeValues{7, 1.5, 0, 9, 2.5, 0};
    for (int i = 0; i < n; ++i) {
        PieceRecord* piece =
            benchpieces::OutlineRecord(compacttest::GarmentPiece(40, 8, static_cast<unsigned>(i + 1)));
        if (i % 10 == 0) {
            piece->stripeMatchMode = 100;
            piece->stripeOffsetX = 3;
            piece->stripeOffsetY = 4;
        } else {
            piece->matchGroup = 1 + i / 5;
            piece->matchOffsetX = 1;
            piece->matchOffsetY = 1;
        }
        laymor::AppendPiece(piece);
        Place(piece, 10 + 10.3 * (i / 10), 10 + 13.1 * (i % 10));
    }
}

void BM_ComputeAllStripeOffsets(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    StripedMarker(n);
    std::vector<std::array<double, 2>> offsets(static_cast<std::size_t>(n));
    for (auto _ : state) {
        laymor::ComputeAllStripeOffsets(reinterpret_cast<double(*)[2]>(offsets.data()));
        benchmark::DoNotOptimize(offsets.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ComputeAllStripeOffsets)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ComputeItemStripeMatch(benchmark::State& state)
{
    StripedMarker(2000);
    double offsets[laymor::kStripeCandidates][2];
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(laymor::ComputeItemStripeMatch(offsets, 1 + (k++ % 1999), 0, 0));
}
BENCHMARK(BM_ComputeItemStripeMatch)->Unit(benchmark::kMicrosecond);

void BM_SplitPieceAtLine(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    platform::ResetRegisteredState();
    laymor::Marker().FabricLayers = 1;
    const Outline outline = compacttest::GarmentPiece(n, 60, 3);
    PieceRecord* piece = benchpieces::OutlineRecord(outline);
    laymor::AppendPiece(piece);
    double x0, y0, x1, y1;
    laymor::GetPieceBounds(piece, &x0, &y0, &x1, &y1);
    const double a = (y0 + y1) / 2;
    auto ours = [&] {
        PieceRecord* part = laymor::SplitPieceAtLine(piece, a, 0, laymor::DirUp);
        benchmark::DoNotOptimize(part);
        // The new piece leaves the table again.
        laymor::Marker().Pieces.count -= 1;
        laymor::FreePieceRecord(part, 1);
    };
    for (auto _ : state)
        ours();
    compacttest::Geos g;
    GEOSGeometry* polygon = g.Polygon(outline);
    GEOSGeometry* half = g.Polygon({{x0 - 9, a}, {x1 + 9, a}, {x1 + 9, y1 + 5}, {x0 - 9, y1 + 5}});
    state.counters["vs_geos"] = benchpeer::RatioToPeer(
        [&] {
            for (int rep = 0; rep < 10; ++rep)
                ours();
        },
        [&] {
            for (int rep = 0; rep < 10; ++rep) {
                GEOSGeometry* cut = GEOSIntersection_r(g.h, polygon, half);
                benchmark::DoNotOptimize(cut);
                g.Free(cut);
            }
        });
    g.Free(polygon);
    g.Free(half);
    state.SetComplexityN(n);
}
// (A 2,000-point outline has no room for the crossings: its split is refused.)
BENCHMARK(BM_SplitPieceAtLine)
    ->RangeMultiplier(2)
    ->Range(250, 1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

void BM_DetectSharedCutLines(benchmark::State& state)
{
    platform::ResetRegisteredState();
    laymor::MarkerState& m = laymor::Marker();
    m.MarkerLength = 400;
    m.MarkerWidth = 200;
    // 200 rectangles of 20 x 10 side by side in ten rows, each with points every 2 cm.
    Outline rect;
    for (int i = 0; i < 10; ++i)
        rect.push_back({2.0 * i, 0});
    for (int i = 0; i < 5; ++i)
        rect.push_back({20, 2.0 * i});
    for (int i = 10; i > 0; --i)
        rect.push_back({2.0 * i, 10});
    for (int i = 5; i > 0; --i)
        rect.push_back({0, 2.0 * i});
    int last = 0;
    for (int i = 0; i < 200; ++i) {
        PieceRecord* piece = benchpieces::OutlineRecord(rect);
        laymor::AppendPiece(piece);
        last = Place(piece, 20.0 * (i % 20), 10.0 * (i / 20));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(laymor::DetectSharedCutLines(last, 0, 0.1, 0.1, 1, 0));
}
BENCHMARK(BM_DetectSharedCutLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
