// Placing notches in every size after a contour change: 200 notches on a 200-point
// outline (every fifth point a grade point, every other one on a curve), 100 sizes.
// Store once, then place from the stored values: warm paths (the notch re-place of a
// flag change) and paths rebuilt first (the cost after an edit of the points).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "patrona/grading/NotchGrading.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Sizes = 100;
constexpr int Points = 200;

void BuildContour(Ccont& contour)
{
    Design().SizeCount = Sizes;
    Design().BaseSizeIndex = Sizes / 2;
    for (int i = 0; i < Points; ++i) {
        const double a = -2.0 * std::numbers::pi * i / Points;
        const double r = 40.0 + 2.0 * std::sin(8.0 * a);
        CContourPoint* p = contour.AppendNewPoint(r * std::cos(a), r * std::sin(a));
        p->SetCurve(i % 2);
        p->SetGradePoint(i % 5 == 0 ? 1 : 0);
        if (i % 5 == 0)
            for (int k = 0; k < Sizes; ++k)
                if (k != Design().BaseSizeIndex) {
                    p->SetDX(k, 0.1 * std::cos(a));
                    p->SetDY(k, 0.1 * std::sin(a));
                }
    }
    for (int i = 0; i < Points; ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        Cnotch* notch = CreateNotch(p, NotchKindT, NotchModeDefault, p->GetX(), p->GetY(), Sizes);
        for (int k = 0; k < Sizes; ++k) {
            notch->FirstSetShape.SetAt(k, 1 + i % 3);
            notch->FirstSetShape.PointDistance.SetAt(k, 0.3);
        }
    }
    StoreNotchParameters(contour, nullptr, nullptr);
}

// Places every notch from its stored value, each round after prepare.
template <class Prepare>
void Place(benchmark::State& state, Prepare&& prepare)
{
    ResetPatronaState();
    {
        Ccont contour;
        BuildContour(contour);
        for (auto _ : state) {
            prepare(contour);
            PlaceNotchesPerSize(contour, nullptr, nullptr);
            benchmark::DoNotOptimize(contour.GetPointAt(7)->GetNotches()[0]->FirstSetShape.BaseX.GetAt(3));
        }
        state.SetItemsProcessed(state.iterations() * Points * Sizes);
        contour.InvalidatePaths();
        contour.DeleteAll();
    }
    ResetPatronaState();
}

void PlaceNotchesWarmPaths(benchmark::State& state)
{
    Place(state, [](Ccont&) {});
}
BENCHMARK(PlaceNotchesWarmPaths)->Unit(benchmark::kMillisecond);

void PlaceNotchesAfterAnEdit(benchmark::State& state)
{
    Place(state, [](Ccont& contour) { contour.InvalidatePaths(); });
}
BENCHMARK(PlaceNotchesAfterAnEdit)->Unit(benchmark::kMillisecond);

}  // namespace
