// A full board repaint: 100 graded pieces of 50 points (curve runs between a few
// corners), every one of 20 sizes drawn into a 2000x1500 board, once into a recording
// context and once into a real picture. "Cached" repaints reuse the per-size paths;
// "Rebuilt" drops them first, as after an edit of every piece; "Clipped" repaints the
// picture through a clip rectangle of a quarter of the board, as after a small window
// uncovered part of it. The counter vs_frame is the time of one repaint over one frame
// (16 ms): at most 1 keeps the board smooth. "PlainPolylines" is the peer of the cached
// picture repaint: the same outlines as the board draws them, converted to device points
// beforehand, drawn as plain polylines into the same picture; the cached repaint prints
// vs_plain, its time over the peer's from the same run.
//
// 2026-12-19 (shared machine, one thread): plain polylines 5.7 ms, the cached picture
// repaint 14.0 ms (vs_plain 2.5), clipped 6.5 ms.
//
// Last figures (2026-12): the Qt picture with cached paths about 10.2 ms of CPU, best on
// two shared cores (from about 14.3 ms), 59.5 M instructions and 107 K first-level read
// misses a repaint under callgrind (from 73.9 M and 146 K), after the curve drawing kept
// each curve piece's device Beziers for the mapping it was last drawn with. The price: a
// repaint after every path is rebuilt runs about 3 % more instructions (177.3 M against
// 172.5 M).
//
// 2026-12-29 (one core, machine at a load of 7 before and 17 to 50 after): a path drawn
// again on the board at the same mapping hands over the device calls it made then, and a
// picture's Beziers keep their chords (the flattening was a fifth of the repaint). The
// cached picture repaint 14.4 to 14.8 ms before (vs_plain 2.0 to 2.4), 10.1 to 13.0 ms
// after (vs_plain 1.67 to 1.81); what is left is the pixels of the lines and the chords
// (over half) and reaching each path's kept calls.
//
// 2026-12-31 (one core, load 44 to 50, alternating with main's build): the cached picture
// repaint the same within the noise, 6.6 to 7.9 ms before and 5.9 to 8.9 ms after (1.543 G
// -> 1.536 G instructions in DrawPathWhole over the run under callgrind: the view's
// settings in a kept key one number, a polyline from the pen drawn without a copy). The
// same design through the board's own paint, with its markers, notches and labels, is
// patrona_board_paint_bench's Cached100x20: 5.2 to 5.8 ms.
//
// 2027-01-02 (one core, load 14; the earlier build's bench and this one alternating, three
// runs of five, the best of each): Rebuilt 25.0 to 27.2 ms -> 17.6 to 18.4 ms (15 to 17 ms
// at a load of 5). Of the rebuilt repaint, solving every curve for the path's bounds only
// to find it in view was a tenth and the paths' arrays freed and made again a third: a
// path whose points meet the view needs no bounds, and the paths an edit drops are kept
// (up to 262,144 points in all) and built into again. The records are the same.
//
// 2027-01-02, later (one core, machine at a load of 12 to 20 alongside other builds, the
// previous build's bench and this one alternating, six runs): Rebuilt 12.5 to 14.8 ms ->
// 10.3 to 11.9 ms (on a busier core 14.6 to 17.5 -> 13.7 to 16.4). A path's first drawing
// of a state keeps no device calls now (the record cost a tenth of the drawing, and an
// edit's repaint is mostly the only one of its paths' state): the second drawing alike
// records, the third hands them over. An outline built without dart marks gathers no
// points for them. Under callgrind 113 M -> 109 M instructions a repaint (the first after
// the paths were made 136 M -> 125 M); the cached repaints are unchanged. What is left:
// the curve runs' tangent solves (a sixth), their device Beziers (a seventh), each size's
// positions of the outline's points (the paths' building is a third), and the recording
// device's own records.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "platform/gdi.h"
#include "platform/qt/RasterDC.h"

namespace {

constexpr int PieceCount = 100;
constexpr int SizeCount = 20;
constexpr int PointsPerPiece = 50;

struct Design100 {
    Design100()
    {
        ResetDesign();
        Design().SizeCount = SizeCount;
        Design().BaseSizeIndex = SizeCount / 2;
        for (int k = 0; k < PieceCount; ++k) {
            auto piece = std::make_unique<Celement>();
            // A 10 x 10 grid of 60 x 45 cm cells; wavy ovals of about 40 x 30 cm.
            const double cx = 30.0 + 60.0 * (k % 10), cy = 22.5 + 45.0 * (k / 10);
            for (int i = 0; i < PointsPerPiece; ++i) {
                const double a = -2.0 * std::numbers::pi * i / PointsPerPiece;
                const double r = 1.0 + 0.08 * std::sin(5.0 * a + k);
                CContourPoint* p =
                    piece->AppendNewPoint(cx + 20.0 * r * std::cos(a), cy + 15.0 * r * std::sin(a));
                p->SetCurve(i % 10 != 0 ? 1 : 0);
                p->SetGradePoint(i % 10 == 0 ? 1 : 0);
                // Sizes grow outwards from the centre, half a centimetre a size.
                for (int s = 0; s < SizeCount; ++s) {
                    p->SetDX(s, 0.5 * (s - SizeCount / 2) * std::cos(a));
                    p->SetDY(s, 0.5 * (s - SizeCount / 2) * std::sin(a));
                }
            }
            pieces.push_back(std::move(piece));
        }
    }
    ~Design100()
    {
        pieces.clear();
        ResetDesign();
    }

    // Every size of every piece through the board transform.
    int Redraw()
    {
        int drawn = 0;
        for (auto& piece : pieces)
            for (int s = 0; s < SizeCount; ++s)
                if (CContourPath* path = piece->GetSizePath(s))
                    drawn += DrawPathWhole(*path, BoardViewState().ViewTransform);
        return drawn;
    }
    void DropPaths()
    {
        for (auto& piece : pieces)
            piece->InvalidatePaths();
    }

    std::vector<std::unique_ptr<Celement>> pieces;
};

void SetBoard(platform::DC* dc)
{
    BoardViewState().ViewTransform = CViewTransform();
    BoardViewState().ViewTransform.SetDeviceRect(0, 0, 2000, 1500);
    BoardViewState().ViewTransform.SetWorldWindow(0.0, 0.0, 600.0, 450.0, 1);
    BoardViewState().ViewTransform.SetDC(dc, 1);
    InstallBoardHooks();  // the size paths lay out on the board, as in the program
}

// The wall time of the timed loop, started where the loop starts.
struct LoopClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void Finish(benchmark::State& state, int drawn, const LoopClock& clock)
{
    const double seconds = clock.Seconds();
    state.counters["paths"] = drawn;
    state.counters["paths/s"] =
        benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsIterationInvariantRate);
    constexpr double FrameSeconds = 0.016;
    if (state.iterations() > 0)
        state.counters["vs_frame"] = seconds / static_cast<double>(state.iterations()) / FrameSeconds;
    SetBoard(nullptr);
}

void BM_RedrawRecordingCached(benchmark::State& state)
{
    Design100 design;
    platform::RecordingDC dc(2000, 1500);
    SetBoard(&dc);
    int drawn = design.Redraw();
    const LoopClock clock;
    for (auto _ : state) {
        dc.Clear();
        drawn = design.Redraw();
        benchmark::DoNotOptimize(dc.Records().data());
    }
    state.counters["records"] = static_cast<double>(dc.Records().size());
    Finish(state, drawn, clock);
}
BENCHMARK(BM_RedrawRecordingCached)->Unit(benchmark::kMillisecond);

void BM_RedrawRecordingRebuilt(benchmark::State& state)
{
    Design100 design;
    platform::RecordingDC dc(2000, 1500);
    SetBoard(&dc);
    int drawn = 0;
    const LoopClock clock;
    for (auto _ : state) {
        dc.Clear();
        design.DropPaths();
        drawn = design.Redraw();
        benchmark::DoNotOptimize(dc.Records().data());
    }
    Finish(state, drawn, clock);
}
BENCHMARK(BM_RedrawRecordingRebuilt)->Unit(benchmark::kMillisecond);

// Seconds of one plain polyline drawing of the outlines (the peer of the cached repaint).
double PlainSeconds = 0.0;

// The peer: every size's outline as the board draws it (corners and the curves' samples
// four pixels apart), converted to device points beforehand and drawn as plain polylines
// into the same picture. Only the drawing is timed.
void BM_RedrawRasterPlainPolylines(benchmark::State& state)
{
    Design100 design;
    platform::qt::RasterDC dc(2000, 1500);
    SetBoard(&dc);
    std::vector<std::vector<platform::Point>> lines;
    std::vector<platform::Point> scratch(1 << 16);
    for (auto& piece : design.pieces)
        for (int s = 0; s < SizeCount; ++s)
            if (CContourPath* path = piece->GetSizePath(s)) {
                const int n = path->FlattenToDevice(BoardViewState().ViewTransform, scratch.data(),
                                                    static_cast<int>(scratch.size()));
                std::vector<platform::Point> line(scratch.begin(), scratch.begin() + n);
                if (n > 0)
                    line.push_back(line.front());
                lines.push_back(std::move(line));
            }
    const LoopClock clock;
    for (auto _ : state) {
        dc.FillRect({0, 0, 2000, 1500}, platform::RGB(255, 255, 255));
        for (const auto& line : lines)
            dc.Polyline(line);
    }
    if (state.iterations() > 0)
        PlainSeconds = clock.Seconds() / static_cast<double>(state.iterations());
    Finish(state, static_cast<int>(lines.size()), clock);
}
BENCHMARK(BM_RedrawRasterPlainPolylines)->Unit(benchmark::kMillisecond);

void BM_RedrawRasterCached(benchmark::State& state)
{
    Design100 design;
    platform::qt::RasterDC dc(2000, 1500);
    SetBoard(&dc);
    int drawn = design.Redraw();
    const LoopClock clock;
    for (auto _ : state) {
        dc.FillRect({0, 0, 2000, 1500}, platform::RGB(255, 255, 255));
        drawn = design.Redraw();
    }
    const double each =
        state.iterations() > 0 ? clock.Seconds() / static_cast<double>(state.iterations()) : 0.0;
    if (PlainSeconds > 0.0)
        state.counters["vs_plain"] = each / PlainSeconds;
    Finish(state, drawn, clock);
}
// After the plain drawing, whose time it prints its ratio to.
BENCHMARK(BM_RedrawRasterCached)->Unit(benchmark::kMillisecond);

void BM_RedrawRasterClipped(benchmark::State& state)
{
    Design100 design;
    platform::qt::RasterDC dc(2000, 1500);
    SetBoard(&dc);
    const platform::Rect quarter{500, 375, 1500, 1125};
    int drawn = design.Redraw();
    const LoopClock clock;
    for (auto _ : state) {
        dc.SelectClipRect(nullptr);
        dc.FillRect({0, 0, 2000, 1500}, platform::RGB(255, 255, 255));
        dc.SelectClipRect(&quarter);
        drawn = design.Redraw();
    }
    Finish(state, drawn, clock);
}
BENCHMARK(BM_RedrawRasterClipped)->Unit(benchmark::kMillisecond);

}  // namespace
