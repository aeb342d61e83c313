// Drawing the marker: the placement transform over the outlines of 6,000 placed 200-point
// pieces against a bare rotate-and-translate loop over the same points (target: at most
// twice the bare loop). The ratio of the two, timed alternately in one run, is printed as
// the counter "ratio_to_bare".
//
// Drawing pieces: outlines with their notches, internals and labels of 500 and 6,000 placed
// 200-point pieces into a 1920 by 1080 raster (target: 6,000 under 60 ms, and the time per
// piece at 6,000 at most 1.2 times that at 500; counter "time_per_piece"). The outline with
// its notches inserted for 200 to 800 points and 2 to 8 notches (target: linear in points
// times notches; counter "time_per_point_notch").
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "LaymorDrawingPiece.h"
#include "PeerRatio.h"
#include "laymor/canvas/BoardTransform.h"
#include "laymor/internals/OutlineNotches.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Placement.h"
#include "laymor/output/PieceInternalsDrawing.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/output/PieceOutlineDrawing.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/RasterDC.h"

namespace {

using namespace laymor;
using benchpieces::DrawingPiece;

constexpr int kPieces = 6000;
constexpr int kPoints = 200;

struct Outlines {
    std::vector<double> xs, ys;      // piece coordinates, kPoints per piece
    std::vector<double> outX, outY;  // marker coordinates
    std::vector<PlacementTransform> transforms;

    Outlines()
    {
        for (int p = 0; p < kPieces; ++p) {
            for (int i = 0; i < kPoints; ++i) {
                const double a = 2.0 * M_PI * i / kPoints;
                xs.push_back(20.0 * std::cos(a) + (i % 7) * 0.1);
                ys.push_back(12.0 * std::sin(a));
            }
            PlacementTransform t;
            t.dx = (p / 20) * 45.0;
            t.dy = (p % 20) * 30.0;
            t.angle = (p % 4) * M_PI / 2.0 + 0.01 * (p % 3);
            t.flipped = p % 5 == 0;
            transforms.push_back(t);
        }
        outX = xs;
        outY = ys;
    }

    // Both work in place on the marker arrays, as drawing does on its copy of an outline.
    void Placed()
    {
        for (int p = 0; p < kPieces; ++p) {
            PlacementTransform& t = transforms[static_cast<std::size_t>(p)];
            const std::size_t at = static_cast<std::size_t>(p) * kPoints;
            ApplyPlacementSinCos(outX.data() + at, outY.data() + at, kPoints, &t, std::sin(t.angle),
                                 std::cos(t.angle), 1);
        }
        benchmark::DoNotOptimize(outX.data());
    }

    // The same rotation and translation written out, without the mirror or its axis.
    void Bare()
    {
        for (int p = 0; p < kPieces; ++p) {
            const PlacementTransform& t = transforms[static_cast<std::size_t>(p)];
            const double s = std::sin(t.angle), c = std::cos(t.angle);
            const std::size_t at = static_cast<std::size_t>(p) * kPoints;
            for (std::size_t i = at; i < at + kPoints; ++i) {
                const double x = outX[i], y = outY[i];
                outX[i] = x * c - y * s + t.dx;
                outY[i] = x * s + y * c + t.dy;
            }
        }
        benchmark::DoNotOptimize(outX.data());
    }
};

void BM_ApplyPlacementSinCos(benchmark::State& state)
{
    Outlines o;
    for (auto _ : state)
        o.Placed();
    state.counters["ratio_to_bare"] = benchpeer::RatioToPeer([&] { o.Placed(); }, [&] { o.Bare(); });
    state.SetItemsProcessed(state.iterations() * kPieces * kPoints);
}
BENCHMARK(BM_ApplyPlacementSinCos)->Unit(benchmark::kMillisecond);

void BM_BarePlacementLoop(benchmark::State& state)
{
    Outlines o;
    for (auto _ : state)
        o.Bare();
    state.SetItemsProcessed(state.iterations() * kPieces * kPoints);
}
BENCHMARK(BM_BarePlacementLoop)->Unit(benchmark::kMillisecond);

// Texts need the GUI backend's fonts.
bool InstallBackend()
{
    static int argc = 1;
    static char name[] = "laymor_display_bench";
    static char* argv[] = {name, nullptr};
    if (!platform::qt::IsInstalled())
        platform::qt::Install(argc, argv);
    return true;
}

struct DrawingScene {
    bool installed = InstallBackend();
    std::vector<PieceRecord*> pieces;  // one record per size, shared by its placements
    std::vector<PlacementTransform> placements;
    platform::qt::RasterDC dc{1920, 1080};

    explicit DrawingScene(int count, bool withTexts = true)
    {
        ResetMarkerState();
        for (int k = 0; k < 4; ++k)
            pieces.push_back(DrawingPiece(200, 4, withTexts));
        const int columns = 100;
        for (int p = 0; p < count; ++p) {
            PlacementTransform t;
            t.dx = 25.0 + (p % columns) * 45.0;
            t.dy = 15.0 + (p / columns) * 30.0;
            t.angle = (p % 2) * M_PI;
            t.flipped = p % 5 == 0;
            t.mirrorY = t.dy;
            placements.push_back(t);
        }
        // The whole marker of 6,000 pieces fills the raster: a piece covers a few dozen pixels.
        Marker().MarkerDisplayFlags |= 0x1000;  // grain lines shown
        SetViewportRect(0, 0, 1920, 1080);
        SetWorldWindow(0, 0, columns * 45.0, 60 * 30.0, 1);
    }
    ~DrawingScene()
    {
        for (PieceRecord*& p : pieces)
            FreePieceRecord(p, 1);
        ResetMarkerState();
    }

    // What the marker painting does for each item: a placed copy of the outline, then its
    // outline with notches, its internals and its label.
    void Draw()
    {
        PieceRecord* copy = AllocScratchPiece();
        for (std::size_t i = 0; i < placements.size(); ++i) {
            PieceRecord* piece = pieces[i % pieces.size()];
            PlacementTransform t = placements[i];
            const double s = std::sin(t.angle), c = std::cos(t.angle);
            CopyPieceRecord(copy, piece);
            TransformPieceRecordSinCos(copy, &t, 0, s, c);
            DrawPieceContoursSinCos(dc, copy, &t, 1, 0, s, c, 0);
            DrawPieceInternalsSinCos(dc, copy, &t, 0, s, c);
            copy->labelX = t.dx;
            copy->labelY = t.dy;
            DrawPieceLabelSinCos(dc, copy, -1, 0, s, c);
        }
        ReleaseScratchPiece();
    }
};

// range(1) 0: the same without the text internal and the label, to show what the texts take.
void BM_DrawPlacedPieces(benchmark::State& state)
{
    DrawingScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        scene.Draw();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["time_per_piece"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawPlacedPieces)
    ->Args({500, 1})
    ->Args({6000, 1})
    ->Args({500, 0})
    ->Args({6000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_GetOutlineWithNotches(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0)), notches = static_cast<int>(state.range(1));
    PieceRecord* piece = DrawingPiece(points, notches);
    std::vector<InterfacePoint> out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetOutlineWithNotches(out, piece, nullptr, 0.0, 1.0));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["time_per_point_notch"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * points * notches,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    FreePieceRecord(piece, 1);
}
BENCHMARK(BM_GetOutlineWithNotches)
    ->Args({200, 2})
    ->Args({200, 8})
    ->Args({800, 2})
    ->Args({800, 8})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
