// A Build Piece click finds the smallest area round it that the board's objects enclose,
// cutting pass after pass: 50 overlapping wavy pieces of 200 points, each holding 8
// internal contours (closed squares and open lines across it) and 2 circles, under 20
// guides, on a 1920x1080 board. Each run clicks 16 places spread over the pieces; the
// counter ms_per_click is the cost of one click, which must stay well below 100 ms;
// ms_per_add is the cost of a click that joins a neighbouring cell to a held region.
//
// Last figures (2026-12, loaded shared machine): 0.5-1 ms a click (BM_PickRegionAt),
// 1.1-2.2 ms a click that joins a neighbouring cell (BM_AddCell); keeping the size colours
// between new pieces (no settings file parsed per piece) took them from 0.79 to 0.52 ms
// and from 1.77 to 1.12 ms in one run.

#include <benchmark/benchmark.h>

#include <vector>

#include "WavyPieces.h"
#include "misc/Point.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/Guides.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPiecePick.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int PieceCount = 50;
constexpr int PointsPerPiece = 200;
constexpr int Clicks = 16;

void AddContour(Celement& piece, const std::vector<Cpoint_type>& points, bool closed)
{
    std::vector<CContourPoint> pts;
    for (const Cpoint_type& p : points)
        pts.emplace_back(p.x, p.y, 0, 0);
    std::vector<const CContourPoint*> refs;
    for (const CContourPoint& p : pts)
        refs.push_back(&p);
    CspContour contour(refs, closed, nullptr, 10001, -1, "");
    piece.AddSpecial(&contour, 0, 0, 0, 0);
}

struct PickDesign {
    PickDesign()
    {
        ResetPatronaState();
        InstallBoardHooks();
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, 1920, 1080);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 600, 300, 1);
        // Radius 17 in cells of 30: neighbours overlap and cut each other.
        AddWavyPieces(PieceCount, PointsPerPiece, 17.0);
        for (int k = 0; k < PieceCount; ++k) {
            Celement& piece = *Design().PieceArray->GetAt(k);
            const double cx = 15.0 + 30.0 * (k % 20), cy = 15.0 + 30.0 * (k / 20);
            for (int q = 0; q < 4; ++q) {
                const double x = cx - 9 + 9 * (q % 2), y = cy - 9 + 9 * (q / 2);
                AddContour(piece, {{x, y}, {x, y + 7}, {x + 7, y + 7}, {x + 7, y}}, true);
            }
            AddContour(piece, {{cx - 20, cy - 3}, {cx, cy + 2}, {cx + 20, cy - 3}}, false);
            AddContour(piece, {{cx - 20, cy + 6}, {cx + 20, cy + 6}}, false);
            AddContour(piece, {{cx - 5, cy - 20}, {cx - 4, cy + 20}}, false);
            AddContour(piece, {{cx + 5, cy - 20}, {cx + 12, cy + 20}}, false);
            for (int c = 0; c < 2; ++c) {
                const double xs[] = {cx - 6 + 12 * c}, ys[] = {cy + 11};
                CspCircle circle(xs, ys, 3.5, 1, nullptr, 10001, "", -1, "");
                piece.AddSpecial(&circle, 0, 0, 0, 0);
            }
            piece.Recalc();
        }
        for (int g = 0; g < 10; ++g) {
            CBoardGuide vertical(GuideVertical, 0.0, 7.0 + 60.0 * g, 0);
            vertical.SetKind(GuideVertical);
            BoardGuides().AddGuide(vertical);
            CBoardGuide horizontal(GuideHorizontal, 0.0, 0, 4.0 + 8.0 * g);
            horizontal.SetKind(GuideHorizontal);
            BoardGuides().AddGuide(horizontal);
        }
        // Clicks inside the pieces, in cells between their contours, the same every run.
        for (int i = 0; i < Clicks; ++i) {
            const int k = (i * 7) % PieceCount;
            const double cx = 15.0 + 30.0 * (k % 20), cy = 15.0 + 30.0 * (k / 20);
            const double dx = (i % 4) * 3.0 - 4.0, dy = ((i / 4) % 4) * 3.0 - 7.0;
            clicks.push_back({BoardViewState().ViewTransform.WorldToDeviceX(cx + dx),
                              BoardViewState().ViewTransform.WorldToDeviceY(cy + dy)});
        }
    }
    std::vector<platform::Point> clicks;
};

PickDesign& Shared()
{
    static PickDesign design;
    return design;
}

void BM_PickRegionAt(benchmark::State& state)
{
    PickDesign& design = Shared();
    double points = 0;
    int found = 0;
    for (auto _ : state)
        for (const platform::Point& click : design.clicks) {
            PickRegionAt(click.x, click.y);
            if (ToolDispatchState().ToolPath) {
                ++found;
                points += ToolDispatchState().ToolPath->GetCount();
            }
            delete ToolDispatchState().ToolPath;
            ToolDispatchState().ToolPath = nullptr;
        }
    state.counters["regions_per_run"] = double(found) / double(state.iterations());
    state.counters["points_per_region"] = found ? points / found : 0.0;
    state.counters["ms_per_click"] = benchmark::Counter(
        double(Clicks) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PickRegionAt)->Unit(benchmark::kMillisecond);

// A Shift-less click next to a held region: the cell there is picked and joined to it.
// Each pair is a click above and the one 3 cm to its right; ms_per_add is one such click.
void BM_AddCell(benchmark::State& state)
{
    PickDesign& design = Shared();
    const int dx =
        BoardViewState().ViewTransform.WorldToDeviceX(3) - BoardViewState().ViewTransform.WorldToDeviceX(0);
    int joined = 0;
    for (auto _ : state)
        for (const platform::Point& click : design.clicks) {
            PickRegionAt(click.x, click.y);
            CContourPath* oldPath = ToolDispatchState().ToolPath;
            CSampledOutline* oldOutline = BuildPieceState().ToolPathOutline;
            BuildPieceState().ToolSavedScratchPiece = ToolDispatchState().ToolScratchPiece;
            ToolDispatchState().ToolPath = nullptr;
            BuildPieceState().ToolPathOutline = nullptr;
            ToolDispatchState().ToolScratchPiece = nullptr;
            if (oldPath) {
                PickRegionAt(click.x + dx, click.y);
                if (ToolDispatchState().ToolPath) {
                    CContourPath* combined = CombineRegions(oldPath, ToolDispatchState().ToolPath, oldOutline,
                                                            BuildPieceState().ToolPathOutline, 0);
                    joined += combined != nullptr;
                    delete combined;
                }
            }
            delete oldPath;
            delete oldOutline;
            delete ToolDispatchState().ToolPath;
            ToolDispatchState().ToolPath = nullptr;
            ResetBuildPieceState();
            delete ToolDispatchState().ToolScratchPiece;
            ToolDispatchState().ToolScratchPiece = nullptr;
        }
    state.counters["joined_per_run"] = double(joined) / double(state.iterations());
    state.counters["ms_per_add"] = benchmark::Counter(
        double(Clicks) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddCell)->Unit(benchmark::kMillisecond);

}  // namespace
