// Redrawing a piece with its internals: a 100-point outline, 50 graded internal
// contours of 8 points and 200 notches (4 on each contour), every one of 20 sizes,
// through the board into a recording context. "Cached" reuses the per-size paths;
// "Rebuilt" drops them first, as after an edit; "Regraded" also regrades the contours'
// non-grade points and re-places their notches in every size, as after a grading edit.
// "WithSegmentLabels" draws the segment-length labels of the outline and of every internal
// contour too. vs_frame is the time of one redraw over one frame (16 ms); vs_plain the
// redraw's time over that of plain polylines of as many device points into the same
// context, in the same run.
//
// Last figures (2026-12-19, shared machine at a load of about 10): cached 8.7 ms (vs_plain
// 5.2), rebuilt 12.9 ms (9.9), regraded 17.5 ms (16.6), with segment labels 6.1 ms (5.7;
// 4.3 ms on a quiet machine before).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/canvas/ContourPathView.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SegmentLabel.h"
#include "patrona/notches/Notch.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/output/InternalContourDrawing.h"
#include "patrona/output/SegmentLabelDrawing.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/PatronaState.h"
#include "bench/PlainPolylines.h"
#include "platform/gdi.h"

namespace {

constexpr int Sizes = 20;
constexpr int Contours = 50;
constexpr int ContourPoints = 8;
constexpr int NotchesPerContour = 4;

struct PieceWithInternals {
    PieceWithInternals()
    {
        ResetPatronaState();
        Design().SizeCount = Sizes;
        Design().BaseSizeIndex = Sizes / 2;
        for (int i = 0; i < 100; ++i) {
            const double a = -2.0 * std::numbers::pi * i / 100;
            CContourPoint* p = piece.AppendNewPoint(100.0 * std::cos(a), 80.0 * std::sin(a));
            p->SetCurve(i % 10 != 0);
            p->SetGradePoint(i % 10 == 0);
            for (int s = 0; s < Sizes; ++s) {
                p->SetDX(s, 0.5 * (s - Sizes / 2) * std::cos(a));
                p->SetDY(s, 0.5 * (s - Sizes / 2) * std::sin(a));
            }
        }
        CListNode* last = nullptr;
        for (int k = 0; k < Contours; ++k) {
            // Small loops on a 10 x 5 grid inside the outline, each growing with the sizes.
            const double cx = -60.0 + 13.0 * (k % 10), cy = -30.0 + 15.0 * (k / 10);
            std::vector<std::unique_ptr<CContourPoint>> owned;
            std::vector<const CContourPoint*> points;
            for (int i = 0; i < ContourPoints; ++i) {
                const double a = -2.0 * std::numbers::pi * i / ContourPoints;
                auto p =
                    std::make_unique<CContourPoint>(cx + 4.0 * std::cos(a), cy + 3.0 * std::sin(a), 0, 0);
                p->SetSizeCount(Sizes);
                p->SetCurve(i % 2);
                p->SetGradePoint(i % 2 == 0);
                for (int s = 0; s < Sizes; ++s) {
                    p->SetDX(s, 0.1 * (s - Sizes / 2) * std::cos(a));
                    p->SetDY(s, 0.1 * (s - Sizes / 2) * std::sin(a));
                }
                points.push_back(p.get());
                owned.push_back(std::move(p));
            }
            auto* contour = new CspContour(points, true, last, 10001, -1, "");
            if (!last)
                piece.SetFirstSpecial(contour);
            last = contour;
            for (int n = 0; n < NotchesPerContour; ++n) {
                CContourPoint* p = contour->GetPointAt(2 * n);
                Cnotch* notch = CreateNotch(p, NotchKindT, NotchModeDefault, p->GetX(), p->GetY(), Sizes);
                notch->Length = 0.5;
                notch->Width = 0.3;
                for (int s = 0; s < Sizes; ++s)
                    notch->FirstSetShape.PointDistance.SetAt(s, 0.5);
            }
            contour->UpdateContourNotches();
        }
    }
    ~PieceWithInternals() { ResetPatronaState(); }

    int Redraw(platform::DC& dc)
    {
        int drawn = 0;
        CDCDrawTarget target(&dc, BoardViewState().ViewTransform);
        for (int s = 0; s < Sizes; ++s) {
            if (CContourPath* path = piece.GetSizePath(s))
                drawn += DrawPathWhole(*path, BoardViewState().ViewTransform);
            for (CspContour* contour : InternalContoursOf(piece)) {
                DrawInternalContour(*contour, &piece, BoardViewState().ViewTransform, s, 0, 0);
                ++drawn;
                for (int i = 0; i < contour->GetPointCount(); ++i)
                    for (Cnotch* notch : contour->GetPointAt(i)->GetNotches()) {
                        Cpoint_type c[4];
                        notch->GetSymbolCorners(s, c);
                        target.MoveToWorld(c[3].x, c[3].y);
                        for (const Cpoint_type& p : c)
                            target.LineToWorld(p.x, p.y, 0);
                        ++drawn;
                    }
            }
        }
        return drawn;
    }
    void DropPaths()
    {
        piece.InvalidatePaths();
        for (CspContour* contour : InternalContoursOf(piece))
            contour->InvalidateCaches();
    }
    void Regrade()
    {
        for (CspContour* contour : InternalContoursOf(piece))
            contour->GradeIntermediatePoints();
    }

    Celement piece;
};

void SetBoard(platform::DC* dc)
{
    BoardViewState().ViewTransform = CViewTransform();
    BoardViewState().ViewTransform.SetDeviceRect(0, 0, 2000, 1500);
    BoardViewState().ViewTransform.SetWorldWindow(-120.0, -100.0, 120.0, 100.0, 1);
    BoardViewState().ViewTransform.SetDC(dc, 1);
    InstallBoardHooks();
}

template <class Prepare>
void Redraw(benchmark::State& state, Prepare&& prepare)
{
    PieceWithInternals design;
    platform::RecordingDC dc(2000, 1500);
    SetBoard(&dc);
    prepare(design);
    int drawn = design.Redraw(dc);
    const auto lines = PlainLinesLike(dc);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        dc.Clear();
        const auto t0 = std::chrono::steady_clock::now();
        prepare(design);
        drawn = design.Redraw(dc);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dc.Records().data());
        state.PauseTiming();
        dc.Clear();
        const auto p0 = std::chrono::steady_clock::now();
        for (const auto& line : lines)
            dc.Polyline(line);
        const auto p1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dc.Records().data());
        state.ResumeTiming();
        ours += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(p1 - p0).count();
    }
    state.counters["drawn"] = drawn;
    if (state.iterations() > 0)
        state.counters["vs_frame"] = ours / static_cast<double>(state.iterations()) / 0.016;
    state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
    SetBoard(nullptr);
}

void BM_InternalsRedrawCached(benchmark::State& state)
{
    Redraw(state, [](PieceWithInternals&) {});
}
BENCHMARK(BM_InternalsRedrawCached)->Unit(benchmark::kMillisecond);

void BM_InternalsRedrawRebuilt(benchmark::State& state)
{
    Redraw(state, [](PieceWithInternals& d) { d.DropPaths(); });
}
BENCHMARK(BM_InternalsRedrawRebuilt)->Unit(benchmark::kMillisecond);

void BM_InternalsRedrawRegraded(benchmark::State& state)
{
    Redraw(state, [](PieceWithInternals& d) { d.Regrade(); });
}
BENCHMARK(BM_InternalsRedrawRegraded)->Unit(benchmark::kMillisecond);

// Segment lengths on: every internal contour labels its grade-point runs and the outline
// its own at the base size (the labels are measured afresh on every redraw).
void BM_InternalsRedrawWithSegmentLabels(benchmark::State& state)
{
    Redraw(state, [](PieceWithInternals& d) {
        Design().ShowModePiece |= ShowContourSegmentLengths | ShowPieceSegmentLengths;
        CSegmentLabel outline(&d.piece);
        DrawSegmentLabels(outline, BoardViewState().ViewTransform);
    });
}
BENCHMARK(BM_InternalsRedrawWithSegmentLabels)->Unit(benchmark::kMillisecond);

}  // namespace
