// The hover information runs on every mouse move over the board: 1,000 moves over 100
// pieces of 200 points each on a 1920x1080 board, half of them resting on a point (the
// highlight moves and a new bubble opens), half on open board between the pieces. The
// counter us_per_update is one move's cost: the search of the nearest object over every
// piece, the highlight taken off and drawn, and the bubble made or closed.
//
// Beside it the plain peer: a brute-force scan of the nearest point over every point of
// every piece, in one flat array, for the same cursor positions; ratio_vs_scan is the
// hover update's time over the scan's in one run.
//
// Last figures (2026-12, RelWithDebInfo, CPU per move on a loaded machine): a hover update
// about 21 us (the search alone about 18.5 us), the plain scan about 23-28 us, ratio_vs_scan
// about 0.83: far below a frame (16 ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "WavyPieces.h"
#include "misc/Point.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/Hover.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/headless.h"

namespace {

constexpr int PieceCount = 100;
constexpr int PointsPerPiece = 200;
constexpr int Updates = 1000;

struct HoverDesign {
    HoverDesign()
    {
        ResetPatronaState();
        InstallBoardHooks();
        board = std::make_unique<CBoard>();
        board->Create({0, 0, 1920, 1080}, nullptr);
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, 1920, 1080);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 600, 300, 1);
        AddWavyPieces(PieceCount, PointsPerPiece, 12.0);
        for (int k = 0; k < PieceCount; ++k)
            Design().PieceArray->GetAt(k)->RecalcBounds(0);
        SetCurrentPieceIndex(0);
        // Point number, name, kind and angle of a point.
        BubbleSettings().BubbleInfoFlags = 0x17;
        unsigned seed = 4711;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) / double(1u << 24);
        };
        for (int i = 0; i < Updates; ++i) {
            if (i % 2 == 0) {
                const Celement* piece = Design().PieceArray->GetAt((i / 2) % PieceCount);
                const Cpoint_type p = BasePosition(*piece->GetPointAt((i * 37) % PointsPerPiece));
                cursor.push_back({BoardViewState().ViewTransform.WorldToDeviceX(p.x + 0.2),
                                  BoardViewState().ViewTransform.WorldToDeviceY(p.y + 0.1)});
            } else {
                cursor.push_back({int(1920 * next()), int(1080 * next())});
            }
        }
        for (int k = 0; k < PieceCount; ++k) {
            const Celement* piece = Design().PieceArray->GetAt(k);
            for (int i = 0; i < piece->GetPointCount(); ++i)
                points.push_back(BasePosition(*piece->GetPointAt(i)));
        }
    }
    ~HoverDesign()
    {
        ResetHover();
        board.reset();
    }
    std::unique_ptr<CBoard> board;
    std::vector<platform::Point> cursor;
    std::vector<Cpoint_type> points;
};

HoverDesign& Shared()
{
    static HoverDesign design;
    return design;
}

int HoverRun(HoverDesign& design)
{
    int hovered = 0;
    for (const platform::Point& p : design.cursor) {
        TrackHover(p.x, p.y, 0, nullptr);
        hovered += HoverTarget().piece != nullptr;
    }
    // The headless board keeps what was drawn on it: a run starts on an empty record.
    platform::headless::WindowRecording(*design.board).Clear();
    return hovered;
}

// The peer: the nearest point within the pick distance, by looking at every point.
int ScanRun(const HoverDesign& design)
{
    const double r = std::fabs(BoardViewState().ViewTransform.DeviceToWorldX(0) -
                               BoardViewState().ViewTransform.DeviceToWorldX(5));
    int hits = 0;
    for (const platform::Point& p : design.cursor) {
        const double x = BoardViewState().ViewTransform.DeviceToWorldX(p.x),
                     y = BoardViewState().ViewTransform.DeviceToWorldY(p.y);
        // Squared distances: the scan at its cheapest.
        double best = r * r;
        int found = -1;
        for (size_t i = 0; i < design.points.size(); ++i) {
            const double dx = design.points[i].x - x, dy = design.points[i].y - y;
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                found = int(i);
            }
        }
        hits += found >= 0;
    }
    return hits;
}

void PerUpdate(benchmark::State& state)
{
    state.counters["us_per_update"] = benchmark::Counter(
        double(Updates) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HoverUpdates(benchmark::State& state)
{
    HoverDesign& design = Shared();
    int hovered = 0;
    for (auto _ : state)
        hovered = HoverRun(design);
    state.counters["hovered_per_run"] = hovered;
    PerUpdate(state);
}
BENCHMARK(BM_HoverUpdates)->Unit(benchmark::kMillisecond);

void BM_HoverSearchOnly(benchmark::State& state)
{
    HoverDesign& design = Shared();
    const double r = std::fabs(BoardViewState().ViewTransform.DeviceToWorldX(0) -
                               BoardViewState().ViewTransform.DeviceToWorldX(5));
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const platform::Point& p : design.cursor) {
            HoverState record;
            FindHoverTarget(record, r, BoardViewState().ViewTransform.DeviceToWorldX(p.x),
                            BoardViewState().ViewTransform.DeviceToWorldY(p.y));
            found += record.piece != nullptr;
        }
    }
    state.counters["found_per_run"] = found;
    PerUpdate(state);
}
BENCHMARK(BM_HoverSearchOnly)->Unit(benchmark::kMillisecond);

void BM_PeerNearestPointScan(benchmark::State& state)
{
    HoverDesign& design = Shared();
    int hits = 0;
    for (auto _ : state) {
        hits = ScanRun(design);
        benchmark::DoNotOptimize(hits);
        benchmark::ClobberMemory();
    }
    state.counters["hits_per_run"] = hits;
    PerUpdate(state);
}
BENCHMARK(BM_PeerNearestPointScan)->Unit(benchmark::kMillisecond);

// Both in one run, timed side by side: the hover update against the plain scan.
void BM_HoverVsScan(benchmark::State& state)
{
    HoverDesign& design = Shared();
    using Clock = std::chrono::steady_clock;
    double hover = 0.0, scan = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(HoverRun(design));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ScanRun(design));
        const auto t2 = Clock::now();
        hover += std::chrono::duration<double>(t1 - t0).count();
        scan += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations()) * Updates;
    state.counters["hover_us"] = hover / n * 1e6;
    state.counters["scan_us"] = scan / n * 1e6;
    state.counters["ratio_vs_scan"] = scan > 0.0 ? hover / scan : 0.0;
}
BENCHMARK(BM_HoverVsScan)->Unit(benchmark::kMillisecond);

}  // namespace
