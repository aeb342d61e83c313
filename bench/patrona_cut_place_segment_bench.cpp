// Click to result of the cut tool and the Place Segment tool on a 300-point piece graded
// over 30 sizes (a wavy circle of radius 50 cm with a 1 cm seam), on a 1920x1080 board:
// - BM_CutToolClick: one click on an internal contour across the piece (three points,
//   from outline point 0 through the centre to outline point 150), the grading question
//   answered Yes, so both ends are graded along the line in every size; the piece is cut
//   in two inside one undo step.
// - BM_PlaceSegmentTwoClicks: the buffer holds the graded stretch of 101 outline points
//   from point 0 to point 100, pasted with its grading; the two clicks (with their snap
//   tries) lay it as an internal contour across the piece in every size.
// Each must stay under one frame (16 ms).
//
// Last figures (2026-12, shared machine, CPU time): the cut click 14.6 ms at a load of 8 and
// 17.6 ms at a load of 26 (about half of it grading both ends along the line in 29 sizes,
// each size a crossing search over the whole curved outline; a quarter the recalculation
// of both parts); the two Place Segment clicks 3.4 ms. Since paths reuse the curve pieces
// of the paths they replace and graded positions are read without repeated look-ups
// (2026-12, load 19-23): the cut click 7.0-9.4 ms, the Place Segment clicks 1.4-1.9 ms
// (79 M -> 60 M and 20 M -> 16 M instructions, callgrind).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "WavyPieces.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/edittools/CutTool.h"
#include "patrona/edittools/PlaceSegmentTool.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Points = 300;
constexpr int Sizes = 30;

// The design: one graded piece on the board, current, the board's view round it.
Celement& MakeDesign()
{
    ResetPatronaState();
    CDesignContext& d = Design();
    d.SizeCount = Sizes;
    d.BaseSizeIndex = Sizes / 2;
    BoardViewState().ViewTransform.SetDeviceRect(0, 0, 1920, 1080);
    BoardViewState().ViewTransform.SetWorldWindow(-100, -60, 100, 60, 1);
    auto* piece = new Celement();
    AppendWavySeamedPoints(*piece, Points, 0.0, 0.0, [&](CContourPoint& p) {
        const double a = std::atan2(p.GetY(), p.GetX());
        for (int s = 0; s < d.SizeCount; ++s)
            if (s != d.BaseSizeIndex) {
                p.SetDX(s, 0.4 * (s - d.BaseSizeIndex) * std::cos(a));
                p.SetDY(s, 0.4 * (s - d.BaseSizeIndex) * std::sin(a));
            }
    });
    piece->SetOnBoard(1);
    d.PieceArray->AddPiece(piece);
    SetCurrentPieceIndex(0);
    piece->Recalc(-1, 1);
    return *piece;
}

void AddCuttingLine(Celement& piece)
{
    const CContourPoint* a = piece.GetPointAt(0);
    const CContourPoint* b = piece.GetPointAt(Points / 2);
    std::vector<CContourPoint> made;
    made.reserve(3);
    made.emplace_back(a->GetX(), a->GetY(), 0, 0);
    made.emplace_back(0.0, 3.0, 0, 0);
    made.emplace_back(b->GetX(), b->GetY(), 0, 0);
    std::vector<const CContourPoint*> refs;
    for (const CContourPoint& p : made)
        refs.push_back(&p);
    CspContour line(refs, false, nullptr, 10001, -1, "");
    line.SetSizeCount(Design().SizeCount);
    piece.AddSpecial(&line, 0, 0, 0, 0);
}

void BM_CutToolClick(benchmark::State& state)
{
    int cut = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Celement& piece = MakeDesign();
        AddCuttingLine(piece);
        ToolHandlers().question = [](int) { return 6; };
        const int x = BoardViewState().ViewTransform.WorldToDeviceX(-25.0),
                  y = BoardViewState().ViewTransform.WorldToDeviceY(1.5);
        state.ResumeTiming();
        CutTool(0, x, y);
        state.PauseTiming();
        cut += Design().PieceArray->GetCount(1) == 2;
        state.ResumeTiming();
    }
    if (cut != static_cast<int>(state.iterations()))
        state.SkipWithError("the click did not cut the piece");
    ResetPatronaState();
}
BENCHMARK(BM_CutToolClick)->Unit(benchmark::kMillisecond);

void BM_PlaceSegmentTwoClicks(benchmark::State& state)
{
    int placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Celement& piece = MakeDesign();
        CopyContourSegment(piece, piece.GetPointAt(0), piece.GetPointAt(100));
        ContourSegmentBuffer().useGrading = 1;
        SetToolMode(ToolModePlaceSegment);
        const int x1 = BoardViewState().ViewTransform.WorldToDeviceX(-20.0),
                  y1 = BoardViewState().ViewTransform.WorldToDeviceY(-10.0);
        const int x2 = BoardViewState().ViewTransform.WorldToDeviceX(20.0),
                  y2 = BoardViewState().ViewTransform.WorldToDeviceY(10.0);
        state.ResumeTiming();
        PlaceSegmentToolClick(0, x1, y1);
        PlaceSegmentToolClick(0, x2, y2);
        state.PauseTiming();
        placed += Cspecial_list::FindKindOf<CspContour>(piece.GetFirstSpecial()) != nullptr;
        state.ResumeTiming();
    }
    if (placed != static_cast<int>(state.iterations()))
        state.SkipWithError("the clicks placed no contour");
    ClearContourSegment();
    ResetPatronaState();
}
BENCHMARK(BM_PlaceSegmentTwoClicks)->Unit(benchmark::kMillisecond);

}  // namespace
