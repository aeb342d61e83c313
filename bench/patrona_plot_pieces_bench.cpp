// Plotting a 200-piece design: every piece on the board, 60 points each in 5 sizes drawn
// together, through the plot job into an HP-GL file on a 150 by 160 cm page, frame by
// frame; and the same design cut on a Gerber cutter (device 51). PlotGrowth plots 200 and
// 800 pieces in one run and reports the time of 800 over that of 200 ("x800"): a plot
// should grow with the pieces, not with pieces times frames.
//
// Last figures (2026-12, shared machine, RelWithDebInfo): about 80 ms for the HP-GL plot
// (8 frames, 850 kB) and 100 ms on the cutter, x800 3.5 (were 375 ms, 380 ms and 15.6,
// when every frame drew the board whole and judged its emptiness piece by piece).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "PeerRatio.h"
#include "WavyPieces.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/PlotPieces.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "plotter/output/DoPrintParms.h"

namespace {

constexpr int Pieces = 200;
constexpr int Points = 60;
constexpr int Sizes = 5;

void Design200(int pieces = Pieces)
{
    ResetPatronaState();
    Design().SizeCount = Sizes;
    Design().BaseSizeIndex = 2;
    AddWavyPieces(pieces, Points, 12.0);
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        Celement* piece = Design().PieceArray->GetAt(i);
        for (int k = 0; k < piece->GetPointCount(); ++k) {
            CContourPoint* p = piece->GetPointAt(k);
            for (int s = 0; s < Sizes; ++s)
                p->SetXYAtSize(s, p->GetX() * (1.0 + 0.004 * (s - 2)), p->GetY() * (1.0 + 0.004 * (s - 2)));
        }
        piece->Recalc(-1, 1, 0);
    }
    SetCurrentPieceIndex(0);
    BoardViewState().ViewTransform.SetDeviceRect(0, 0, 1200, 800);
    BoardViewState().ViewTransform.SetWorldWindow(0, 0, 600, 300, 1);
    BoardViewState().BoardWorldWindow[0] = 0;
    BoardViewState().BoardWorldWindow[1] = 0;
    BoardViewState().BoardWorldWindow[2] = 600;
    BoardViewState().BoardWorldWindow[3] = 300;
}

DoPrintParms Request(const std::string& path, int device)
{
    DoPrintParms request;
    request.fileName = path;
    request.deviceType = device;
    request.pageLength = 150;
    request.pageWidth = 160;
    request.fontSize = 0.8;
    request.options = kPlotBuiltInFont;
    return request;
}

void PlotDesign(benchmark::State& state)
{
    Design200();
    const int device = int(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "velmora-plot-pieces.plt").string();
    const DoPrintParms request = Request(path, device);
    const PlotSizeSet sizes = PlotSizeSet{0, Sizes, 2, std::vector<int>(Sizes, 1), {}, {}};
    PlotResults results;
    for (auto _ : state) {
        results = PlotResults{};
        benchmark::DoNotOptimize(PlotPieces(request, sizes, results));
    }
    state.counters["frames"] = results.frameCount;
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    state.SetItemsProcessed(state.iterations() * Pieces);
    std::remove(path.c_str());
    ResetPatronaState();
}

}  // namespace

// 800 pieces against 200 on the HP-GL plotter, one design after the other in each round.
void PlotGrowth(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "velmora-plot-growth.plt").string();
    const DoPrintParms request = Request(path, 30);
    const PlotSizeSet sizes = PlotSizeSet{0, Sizes, 2, std::vector<int>(Sizes, 1), {}, {}};
    auto plot = [&](int pieces) {
        Design200(pieces);
        PlotResults results;
        benchmark::DoNotOptimize(PlotPieces(request, sizes, results));
    };
    double ratio = 0;
    for (auto _ : state)
        ratio = benchpeer::RatioToPeer([&] { plot(4 * Pieces); }, [&] { plot(Pieces); });
    state.counters["x800"] = ratio;
    std::remove(path.c_str());
    ResetPatronaState();
}

BENCHMARK(PlotDesign)->Arg(30)->Arg(51)->Unit(benchmark::kMillisecond);
BENCHMARK(PlotGrowth)->Iterations(1)->Unit(benchmark::kSecond);
