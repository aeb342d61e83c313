// Piece operations on large pieces: smoothing a 5,000-point digitised contour, making a
// 1,000-point piece graded over 100 sizes clockwise and mirroring it, and cutting a
// 500-point piece in two.
//
// Last figures (2026-12, shared machine): smoothing the 5,000-point contour takes 2-3 s,
// almost all of it inside the curve fit. Smoothing a 3,000-point sampled curve as the import
// does (2027-01): 5.2 ms keeping the samples within 0.01 mm of the contour's curve, 4.1 ms
// without (7.5 and 4.5 ms while every sample missed was measured against all of an
// interval's chords).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/PatronaState.h"

namespace {

// A wavy round outline of n points, counter-clockwise when `reversed`, graded over the
// design's sizes.
std::unique_ptr<Celement> Outline(int n, bool reversed, bool curves)
{
    auto piece = std::make_unique<Celement>();
    const CDesignContext& d = Design();
    for (int i = 0; i < n; ++i) {
        const double a = (reversed ? 1 : -1) * 2.0 * std::numbers::pi * i / n;
        const double r = 50.0 + 3.0 * std::sin(12.0 * a) + 0.002 * ((i * 7919) % 13);
        CContourPoint* p = piece->AppendNewPoint(r * std::cos(a), r * std::sin(a));
        p->SetCurve(curves ? 1 : 0);
        p->SetGradePoint(i % 10 == 0 ? 1 : 0);
        for (int k = 0; k < d.SizeCount; ++k)
            if (k != d.BaseSizeIndex) {
                p->SetDX(k, 0.1 * std::cos(a));
                p->SetDY(k, 0.1 * std::sin(a));
            }
    }
    return piece;
}

void SmoothDigitisedContour(benchmark::State& state)
{
    ResetPatronaState();
    for (auto _ : state) {
        state.PauseTiming();
        auto piece = Outline(5000, false, true);
        state.ResumeTiming();
        piece->SmoothRange(0.02, 1, 0.0, nullptr, nullptr);
        benchmark::DoNotOptimize(piece->GetPointCount());
    }
    ResetPatronaState();
}
BENCHMARK(SmoothDigitisedContour)->Unit(benchmark::kMillisecond);

// A 3,000-point drawing of a design's curves as an exchange drawing gives it: the curve
// sampled exactly, a design point every 100 samples, smoothed as the import smooths it (the
// samples let go within 0.01 mm of the contour's own curve); keep 0 measures the fit's own
// tolerance alone.
void SmoothSampledCurve(benchmark::State& state)
{
    ResetPatronaState();
    const double keep = state.range(0) ? 0.001 : 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto piece = std::make_unique<Celement>();
        for (int i = 0; i < 3000; ++i) {
            const double a = -2.0 * std::numbers::pi * i / 3000;
            const double r = 50.0 + 3.0 * std::sin(6.0 * a);
            CContourPoint* p = piece->AppendNewPoint(r * std::cos(a), r * std::sin(a));
            p->SetCurve(1);
            p->SetGradePoint(i % 100 == 0 ? 1 : 0);
        }
        state.ResumeTiming();
        piece->SmoothRange(0.01, 0, 0.02, nullptr, nullptr, keep);
        benchmark::DoNotOptimize(piece->GetPointCount());
    }
    ResetPatronaState();
}
BENCHMARK(SmoothSampledCurve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void EnsureClockwiseAndMirror(benchmark::State& state)
{
    ResetPatronaState();
    Design().SizeCount = 100;
    Design().BaseSizeIndex = 50;
    auto piece = Outline(1000, true, false);
    for (auto _ : state) {
        piece->EnsureClockwise(1);
        piece->Mirror(0, 0);
        benchmark::DoNotOptimize(piece->GetPointAt(500)->GetX());
    }
    ResetPatronaState();
}
BENCHMARK(EnsureClockwiseAndMirror)->Unit(benchmark::kMillisecond);

void CutPieceInTwo(benchmark::State& state)
{
    ResetPatronaState();
    Design().SizeCount = 10;
    Design().BaseSizeIndex = 5;
    for (auto _ : state) {
        state.PauseTiming();
        auto piece = Outline(500, false, false);
        CContourPoint* a = piece->GetPointAt(0);
        CContourPoint* b = piece->GetPointAt(250);
        const std::vector<double> lx{a->GetX(), 0.0, b->GetX()}, ly{a->GetY(), 0.0, b->GetY()};
        auto line = CContourPath::FromWorld(lx, ly, 0);
        state.ResumeTiming();
        std::unique_ptr<Celement> other(piece->CutAlongLine(a, b, 2, *line, nullptr));
        benchmark::DoNotOptimize(other.get());
    }
    ResetPatronaState();
}
BENCHMARK(CutPieceInTwo)->Unit(benchmark::kMillisecond);

}  // namespace
