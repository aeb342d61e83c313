// The work behind one click of the dart functions on a 300-point piece graded in 30 sizes:
// the Dart tool's last press of a transfer (half of a dart's opening turned to another
// point: the rotation of the section, the darts rebuilt, the notches placed again and the
// piece recalculated), a slash-and-spread dart, and closing a dart. The goal is one frame
// (16.7 ms) from the click to the result.
//
// Last figures (2026-12, shared machine, RelWithDebInfo): the transfer about 2.2 ms, the
// spread about 2.4 ms, the closing about 4.8 ms, each well inside the frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartSpread.h"
#include "patrona/notches/DartTransfer.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Sizes = 30;
constexpr int Points = 300;
constexpr double Radius = 40.0;

// A round piece of 300 points (clockwise, as pieces run), each size 1 % larger than the one before, with a dart of
// depth 8 between points 10 and 12.
std::unique_ptr<Celement> MakePiece(Cmatper** dart)
{
    auto piece = std::make_unique<Celement>();
    for (int i = 0; i < Points; ++i) {
        const double a = -2.0 * std::numbers::pi * i / Points;
        CContourPoint* p = piece->AppendNewPoint(Radius * std::cos(a), Radius * std::sin(a));
        for (int s = 0; s < Sizes; ++s) {
            const double r = Radius * (1.0 + 0.01 * (s - Sizes / 2));
            p->SetXYAtSize(s, r * std::cos(a), r * std::sin(a));
        }
    }
    piece->Recalc(-1, 1, 0);
    const double a = -2.0 * std::numbers::pi * 11 / Points;
    *dart = CreateDart(piece->GetPointAt(10), piece->GetPointAt(12), 1, (Radius - 8.0) * std::cos(a),
                       (Radius - 8.0) * std::sin(a), piece.get(), DartDrillNone, 0.0, 0.25, -1, "");
    piece->Recalc(-1, 1, 0);
    return piece;
}

// Times `click` (piece, its dart; false: it made nothing) on a fresh piece each time: the
// piece is made and destroyed outside the timing.
template <class Click>
void EachClickOnAFreshPiece(benchmark::State& state, Click click)
{
    ResetPatronaState();
    Design().SizeCount = Sizes;
    Design().BaseSizeIndex = Sizes / 2;
    for (auto _ : state) {
        state.PauseTiming();
        Cmatper* dart = nullptr;
        std::unique_ptr<Celement> piece = MakePiece(&dart);
        state.ResumeTiming();
        const bool made = click(*piece, dart);
        state.PauseTiming();
        piece.reset();
        state.ResumeTiming();
        if (!made) {
            state.SkipWithError("the click made nothing");
            break;
        }
    }
    ResetPatronaState();
}

// What the transfer's last press does once the share is known: half the dart on point 10
// moved to point 160, the section holding point 90 turned.
void TransferHalf(benchmark::State& state)
{
    EachClickOnAFreshPiece(state, [](Celement& piece, Cmatper* dart) {
        piece.Recalc(-1, 0, 0);
        Cmatper* moved = TransferDart(&piece, piece.GetPointAt(10), dart, piece.GetPointAt(160), nullptr,
                                      50.0, piece.GetPointAt(90));
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
        piece.SetWorldBounds(x0, y0, x1, y1);
        ReplacePieceNotches(piece, 1, 0);
        piece.Recalc(-1, 1, 0);
        benchmark::DoNotOptimize(moved);
        return moved != nullptr;
    });
}
BENCHMARK(TransferHalf)->Unit(benchmark::kMillisecond);

// A slash-and-spread dart of width 2 at point 200, its axis along the inward normal.
void SpreadDart(benchmark::State& state)
{
    EachClickOnAFreshPiece(state, [](Celement& piece, Cmatper*) {
        Cmatper* made =
            SpreadDartAtPoint(piece, piece.GetPointAt(200), 0.0, 0.0, 6.0, 2.0, CSpreadDartValues{});
        piece.Recalc(-1, 1, 0);
        benchmark::DoNotOptimize(made);
        return made != nullptr;
    });
}
BENCHMARK(SpreadDart)->Unit(benchmark::kMillisecond);

// The dart closed: its mouth removed, both sides turned about a new pivot in every size.
void CloseOneDart(benchmark::State& state)
{
    EachClickOnAFreshPiece(state, [](Celement& piece, Cmatper* dart) {
        const int before = piece.GetPointCount();
        CloseDart(piece, piece.GetPointAt(10), dart, nullptr);
        piece.Recalc(-1, 1, 0);
        return piece.GetPointCount() == before - 1;
    });
}
BENCHMARK(CloseOneDart)->Unit(benchmark::kMillisecond);

}  // namespace
