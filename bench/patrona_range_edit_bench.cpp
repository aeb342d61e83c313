// Range edits of a large internal contour: smoothing and thinning the whole of a
// 2,000-point closed internal contour graded over 20 sizes (a wavy loop, every tenth point
// a grade point, 50 notches), as the smoothing dialog does for "all internal contours".
// Each run starts from a fresh copy (not timed).
//
// Last figures (2026-12, shared machine): about 220 ms, most of it the notch placement's
// corner search along the all-curve loop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Sizes = 20;
constexpr int Points = 2000;

std::unique_ptr<CspContour> WavyLoop()
{
    std::vector<std::unique_ptr<CContourPoint>> owned;
    std::vector<const CContourPoint*> raw;
    for (int i = 0; i < Points; ++i) {
        const double a = -2.0 * std::numbers::pi * i / Points;
        const double r = 50.0 + 0.3 * std::sin(40.0 * a);
        auto p = std::make_unique<CContourPoint>(r * std::cos(a), r * std::sin(a), 0, 0);
        p->SetSizeCount(Sizes);
        p->SetCurve(1);
        p->SetGradePoint(i % 10 == 0);
        for (int s = 0; s < Sizes; ++s) {
            p->SetDX(s, 0.2 * (s - Sizes / 2) * std::cos(a));
            p->SetDY(s, 0.2 * (s - Sizes / 2) * std::sin(a));
        }
        raw.push_back(p.get());
        owned.push_back(std::move(p));
    }
    auto contour = std::make_unique<CspContour>(raw, true, nullptr, 10001, -1, "");
    for (int k = 0; k < 50; ++k) {
        CContourPoint* p = contour->GetPointAt(k * 40 + 5);
        Cnotch* notch = CreateNotch(p, NotchKindT, NotchModeDefault, p->GetX(), p->GetY(), Sizes);
        for (int s = 0; s < Sizes; ++s)
            notch->FirstSetShape.PointDistance.SetAt(s, 0.1);
    }
    return contour;
}

void BM_SmoothWholeInternalContour(benchmark::State& state)
{
    ResetPatronaState();
    Design().SizeCount = Sizes;
    Design().BaseSizeIndex = Sizes / 2;
    const std::unique_ptr<CspContour> model = WavyLoop();
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto contour = std::make_unique<CspContour>(*model);
        state.ResumeTiming();
        contour->SmoothRange(0.05, false, 1.0, -1, -1);
        left = contour->GetPointCount();
        state.PauseTiming();
        contour.reset();
        state.ResumeTiming();
    }
    state.counters["points_left"] = left;
    ResetPatronaState();
}
BENCHMARK(BM_SmoothWholeInternalContour)->Unit(benchmark::kMillisecond);

}  // namespace
