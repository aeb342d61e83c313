// Grading the intermediate points of a piece: the re-grade that runs after every edit
// of grade points. A 1,000-point outline with every tenth point a grade point, graded
// over 100 sizes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "patrona/grading/GradeBetween.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PatronaState.h"

namespace {

void GradeIntermediatePointsBench(benchmark::State& state)
{
    ResetPatronaState();
    const int sizes = 100, points = 1000;
    Design().SizeCount = sizes;
    Design().BaseSizeIndex = sizes / 2;
    auto* piece = new Celement();
    Design().PieceArray->AddPiece(piece);
    for (int i = 0; i < points; ++i) {
        const double a = 2.0 * std::numbers::pi * i / points;
        const double r = 50.0 + 3.0 * std::sin(12.0 * a);
        CContourPoint* p = piece->AppendNewPoint(r * std::cos(a), r * std::sin(a));
        p->SetGradePoint(i % 10 == 0 ? 1 : 0);
        if (i % 10 != 0)
            continue;
        for (int k = 0; k < sizes; ++k) {
            if (k == Design().BaseSizeIndex)
                continue;
            p->SetDX(k, 0.1 * std::cos(a) + 0.01 * (i % 7));
            p->SetDY(k, 0.1 * std::sin(a) - 0.01 * (i % 5));
        }
    }
    for (auto _ : state) {
        GradeIntermediatePoints(*piece, 1);
        benchmark::DoNotOptimize(piece->GetPointAt(points / 2)->GetDX(sizes - 1));
    }
    state.SetItemsProcessed(state.iterations() * points * (sizes - 1));
    ResetPatronaState();
}
BENCHMARK(GradeIntermediatePointsBench)->Unit(benchmark::kMillisecond);

}  // namespace
