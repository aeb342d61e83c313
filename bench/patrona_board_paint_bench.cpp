// The board as the pattern maker sees it: 200 graded pieces of 1,000 points in 10 sizes,
// every size shown, each piece with its notch, internal line, label block and point
// marks, painted by the board's own paint into a 1920x1080 Qt picture over a tiled
// fabric picture (display mode 1).
//
// - Cached: the paths of every size kept from the last paint, as on every repaint that
//   follows a scroll, a zoom back or an uncovered window.
// - Plain: the same outlines of every size as plain polylines converted to device points
//   beforehand, through the same device context: `/0` through the paths' own points (the
//   floor any drawing of them has; `vs_plain` of Cached is its time over this one), `/1`
//   through the curves' samples between the corners, one a device pixel, the outline as a
//   plain drawing of it would go (`vs_samples`).
// - Cached100x20: the repaint of 100 pieces of 50 points in 20 sizes through the same
//   paint, without the fabric (the redraw of that design as the program draws it).
// - Dropped: every path of that design dropped first, as after an edit of every piece.
// The counter vs_frame is one paint over one frame (16 ms).
//
// Figures (2026-12, 15 shared cores under load, one thread). Until the headless peer went
// in before the memory canvas, these runs painted straight onto the window, not through
// the canvas as the program does. Through the canvas: Plain/0 12 to 15 ms, Plain/1 about
// 3,200 ms; Cached 205 to 245 ms with the points' markers (vs_plain 14 to 16), 130 to
// 150 ms without them (vs_plain 8 to 10), Dropped 50 to 60 ms. Since the canvas is kept
// between paints and copied as a block, the markers of a walk go out as the rows of
// pixels they cover and outline points that need no clipping skip LineTo's: Cached 105 to
// 110 ms with markers (vs_plain about 8; 180 to 185 ms in the same run with the markers
// and outline points drawn line by line), 90 to 95 ms without (vs_plain about 7).
// Still over its frame: of a paint without markers about a third is the outline points'
// mapping (15 ns a point, 2 million points), 17 % the fabric picture (its window buffer
// made anew and the 16-pixel tile copied about 8,000 times), 12 % the pixels themselves.
//
// 2026-12-29 (load 7 before, 17 to 50 after; one core): each outline keeps the device
// calls of its last paint on the board with what they came from (the mapping, the clip,
// the outline's change count), and a repaint at the same view hands them over again; a
// picture's curves keep their chords. Cached with markers 129 ms before (vs_plain 10.2),
// 62 to 78 ms after (vs_plain 5.0 to 6.3); without markers 166 ms (a loaded moment) before,
// 46 to 66 ms after; Dropped 79 ms before, 82 to 94 ms after under the heavier load (the
// new paths record their calls). Still four frames: of a paint with markers about a third
// is now the markers' walk (every point's place at its size and its marker), a sixth the
// fabric picture, an eighth the outlines' kept calls and their pixels, the notches 6 %.
//
// 2026-12-30 (one core, load 17 to 26; callgrind of one cached paint with markers, the
// first paint left out): 417 M -> 265 M instructions. The fabric's 9,500 tile copies go
// row by row into the picture without a painter each (69 M -> 10 M), a size's outline is
// compared with the next only up to its first difference (33 M -> 0.1 M), a piece's
// notches are gathered once for all its sizes, point labels without a text stop before
// working one out, the design context is read inline (28 M), and a marker batch's rows go
// to the device in one call. Medians of five, the same minutes: Cached with markers 59.8
// -> 43.3 ms (vs_plain 3.3), without 48.9 -> 32.0 ms; Dropped 49 to 53 -> 54 to 57 ms
// (noise of the load: its instructions fall too). Still over the frame: the markers' walk
// (every point's place at its size, the repeat test, the batch's cells) and the pixels of
// the outlines' kept calls are most of what is left.
//
// 2026-12-31 (one core, load 12 to 44): each size's point-mark walk is kept on its size path
// as the rows of pixels its gathered markers covered (or as nothing, where the size repeats
// the next one) and handed over while the view, both size paths' change stamps and each
// point's state (kind, selection, seam, attached objects, rule links shown) are the same.
// Cached with markers 35 to 36 ms (load 24) -> 21.7 ms (load 12), 23.7 ms (load 43); the
// markers now cost no more than the paint without them (22 ms). Still over the frame:
// reading every point's state (a fifth: 200,000 points of 608 bytes, four cache lines each),
// the window copies (a sixth), the outlines' pixels and kept calls, the fabric tiles.
//
// 2027-01-02: the samples peer kept every sample of every size's curves, 8.8 GB at its peak
// (the board's own paint 383 MB); it now keeps one sample a device pixel: the whole run
// (Plain/0, Plain/1, Cached/1, Cached/0) peaks at 646 MB. One run at a load of 16: Plain/0
// 2.5 ms, Plain/1 11.0 ms, Cached with markers 9.2 ms (vs_plain 3.7, vs_samples 0.83),
// without 8.2 ms (vs_samples 0.74).
//
// 2026-12-31, later (one core, load 22 to 57; main's build and this one alternating in the
// same minutes, main's Cached100x20 this file built on main's libraries): each piece keeps
// its points' state and notches between paints behind the points' mark-state stamp, its
// points compared with the kept ones once a paint; the tiled fabric window is kept; the
// view's settings in a kept outline's or walk's key are one number, the keys held in
// place; a size told from the next by a point's place stays told while both size paths
// and that point stay; a polyline from the pen goes to the pixels without a copy. Medians
// of five: Cached with markers 19.2 to 21.1 ms -> 10.6 to 13.2 ms (mostly 11.2 to 11.8),
// without 17.1 to 22.8 -> 10.0 to 11.1 ms; Cached100x20 5.9 to 6.1 -> 5.2 to 5.8 ms;
// Dropped 42 to 50 -> 41 to 48 ms (the same work). Both goals (16 ms, 8 ms) met with over a
// quarter to spare. Left, with markers: the outlines' pixels (a third: along an outline
// nearly every pixel is a cache line of the picture of its own), the two window copies
// (the fabric into the canvas, the canvas to the window: an eighth), the markers' pixels
// (a tenth), the notches and internal lines drawn anew (a tenth; in Cached100x20 a
// quarter), and reaching each size path's kept state (a path, its kept calls and walk).
//
// 2027-01-02 (one core, load 14; the earlier build's bench and this one alternating, three
// runs of five, the best of each): Dropped 23.4 to 24.8 ms -> 12.5 to 14.6 ms. A path whose
// points meet the view is drawn without its curves' bounds solved first (the points lie
// within them), and the size paths an edit drops are kept with the room of their arrays,
// curve pieces and kept calls and built into again. The picture is the same.
//
// - FarReachingCurrentPiece: the repaint of that design (no fabric) with its first piece
//   current and framed, /1 with a corner of it 1e29 cm out. 2027-01-03 (one core): the
//   frame's dashes were walked from end to end, 700 million of them: /1 31,245 ms (/0
//   2.6 ms); drawn only where they meet the window, /1 4.85 ms, /0 2.55 ms (medians of 3).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "BoardBench.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/DisplayMode.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/CurrentMaterial.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"
#include "platform/image.h"
#include "platform/picture.h"
#include "platform/qt/RasterDC.h"

namespace {

constexpr int Width = 1920, Height = 1080;

double PlainSeconds = 0.0;
double SampledSeconds = 0.0;

struct PaintDesign {
    PaintDesign(int pieces, int points, int sizes, bool fabric)
    {
        ResetPatronaState();
        InstallBoardHooks();
        BuildSyntheticDesign(pieces, points, sizes);
        ShowEveryPieceInEverySize();
        if (fabric)
            UseFabricPicture();
        InstallQtMemoryCanvas();
        board = std::make_unique<CBoard>();
        board->Create({0, 0, Width, Height}, nullptr);
        BoardViewState().ViewTransform.SetWorldWindow(-40, -40, 1180, 580, 1);
        BoardViewState().ViewTransform.GetWorldWindow(
            BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
            BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
        platform::qt::RasterDC warm(Width, Height);
        board->OnPaint(warm);
    }
    ~PaintDesign()
    {
        board.reset();
        ResetPatronaState();
        std::filesystem::remove(picture);
    }
    // A 64 x 64 check of two colours, repeated every 10 cm.
    void UseFabricPicture()
    {
        platform::Bitmap check;
        check.width = check.height = 64;
        check.pixels.resize(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                check.pixels[size_t(y) * 64 + size_t(x)] =
                    ((x / 16 + y / 16) % 2) ? 0xFFE0C8A0u : 0xFFA0B8E0u;
        picture = (std::filesystem::temp_directory_path() / "velmora-bench-fabric.png").string();
        platform::SaveImageFile(check, picture);
        CCurrentMaterial* m = GetCurrentMaterial();
        std::snprintf(m->pictureFile, sizeof m->pictureFile, "%s", picture.c_str());
        m->placement[0] = m->placement[1] = 10.0;
        LoadCurrentMaterialImage();
        StoreCurrentMaterial();
        LoadCurrentMaterial();
        SetDisplayMode(1);
    }
    std::unique_ptr<CBoard> board;
    std::string picture;
};

void BM_PaintCached(benchmark::State& state)
{
    PaintDesign design(200, 1000, 10, true);
    // Argument 0: without the markers of the points (the display switches' bits).
    if (state.range(0) == 0)
        Design().ShowModePiece &= ~(0x800000u | 0x1000000u);
    platform::qt::RasterDC window(Width, Height);
    const double total = TimePaints(state, *design.board, window);
    const double each = total / double(state.iterations());
    if (PlainSeconds > 0.0)
        state.counters["vs_plain"] = benchmark::Counter(each / PlainSeconds);
    if (SampledSeconds > 0.0)
        state.counters["vs_samples"] = benchmark::Counter(each / SampledSeconds);
}

void BM_PaintPlainPolylines(benchmark::State& state)
{
    PaintDesign design(200, 1000, 10, false);
    platform::qt::RasterDC window(Width, Height);
    // Every size's points as device polylines, converted once: only the drawing is timed.
    std::vector<std::vector<platform::Point>> lines;
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; i < array->GetSize(); ++i)
        for (int s = 0; s < Design().SizeCount; ++s)
            if (CContourPath* path = array->GetAt(i)->GetSizePath(s)) {
                // Argument 0: the path's own points; 1: the outline as drawn, the curves'
                // samples between the corners.
                std::vector<Cpoint_type> world;
                if (state.range(0) == 1)
                    path->Flatten(world);
                else
                    for (int k = 0; k < path->GetCount(); ++k)
                        world.emplace_back(path->GetX(k), path->GetY(k));
                // A sample on the device point of the one before draws nothing more: a plain
                // drawing keeps one point a pixel (and the peer stays within the memory of
                // the board's own paint, where every sample kept took gigabytes).
                const CViewTransform& view = BoardViewState().ViewTransform;
                std::vector<platform::Point> pts;
                for (const Cpoint_type& p : world) {
                    const platform::Point d{view.WorldToDeviceX(p.x), view.WorldToDeviceY(p.y)};
                    if (pts.empty() || d.x != pts.back().x || d.y != pts.back().y)
                        pts.push_back(d);
                }
                pts.shrink_to_fit();
                lines.push_back(std::move(pts));
            }
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.FillRect({0, 0, Width, Height}, 0xFFFFFF);
        for (const auto& pts : lines)
            window.Polyline(pts);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    (state.range(0) == 1 ? SampledSeconds : PlainSeconds) = total / double(state.iterations());
    ReportFrame(state, total);
}

void BM_PaintCached100x20(benchmark::State& state)
{
    PaintDesign design(100, 50, 20, false);
    platform::qt::RasterDC window(Width, Height);
    TimePaints(state, *design.board, window);
}

void BM_PaintAfterPathsDropped(benchmark::State& state)
{
    PaintDesign design(100, 50, 20, false);
    platform::qt::RasterDC window(Width, Height);
    CPieceArray* array = Design().PieceArray.get();
    TimePaints(state, *design.board, window, [array] {
        for (int i = 0; i < array->GetSize(); ++i)
            array->GetAt(i)->InvalidatePaths();
    });
}

// The repaint of the 100 pieces of 50 points in 20 sizes with the first one current, its
// frame drawn round it: `/0` as it is, `/1` with a corner of it 1e29 cm up and to the right
// (a frame a billion pixels long, whose dashes are drawn only where they meet the window).
void BM_PaintFarReachingCurrentPiece(benchmark::State& state)
{
    PaintDesign design(100, 50, 20, false);
    SetCurrentPieceIndex(0);
    Celement* piece = Design().PieceArray->GetAt(0);
    if (state.range(0) == 1) {
        CContourPoint* corner = piece->GetPointAt(0);
        corner->SetX(corner->GetX() + 1e29);
        corner->SetY(corner->GetY() + 1e29);
        piece->InvalidatePaths();
        piece->Recalc(-1, 1, 1);
    }
    platform::qt::RasterDC window(Width, Height);
    design.board->OnPaint(window);
    TimePaints(state, *design.board, window);
}

// The plain drawing runs first, so that the cached paint can print its ratio.
BENCHMARK(BM_PaintPlainPolylines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintCached)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintCached100x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAfterPathsDropped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFarReachingCurrentPiece)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
