// The parametric rules: a formula over a table of 50 measures evaluated 1,000 times, and
// the rules of a 400-point piece (20 fixed dimensions of every kind, 2 blocks) solved in
// analysis mode as a dimension edit does, and in apply mode as the size command does; and
// the size command itself (generate sizes from measures) making 20 sizes for 50 pieces.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "patrona/commands/DimensionCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/Dimensions.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/Formula.h"
#include "patrona/rules/ParamRules.h"
#include "patrona/rules/RuleSolver.h"
#include "patrona/shell/PatronaState.h"

namespace {

constexpr int Points = 400;
constexpr int Evaluations = 1000;

void EvaluateFormulas(benchmark::State& state)
{
    CMeasureTable table;
    for (int i = 0; i < 50; ++i)
        AddMeasure(table, "m" + std::to_string(i), std::to_string(80 + i) + ".5");
    const std::string formula = "m10/4+m49*2-sqrt(square(3))+(m0-m1)/(m2+1)";
    double sum = 0;
    for (auto _ : state)
        for (int k = 0; k < Evaluations; ++k)
            sum += EvaluateFormula(formula, &table, 0, 1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * Evaluations);
}
BENCHMARK(EvaluateFormulas)->Unit(benchmark::kMicrosecond);

int BuildRuledPiece()
{
    auto* piece = new Celement();
    const int index = Design().PieceArray->AddPiece(piece);
    for (int i = 0; i < Points; ++i) {
        const double a = -2.0 * std::numbers::pi * i / Points;
        const double r = 40.0 + 2.0 * std::sin(6.0 * a);
        piece->AppendNewPoint(r * std::cos(a), r * std::sin(a))->SetGradePoint(i % 4 == 0);
    }
    piece->InvalidatePaths();
    // Rules that chain from one point to the next around the outline.
    for (int k = 0; k < 20; ++k) {
        const int a = k * 20, b = a + 10;
        const int kind = k % 4 == 3 ? 4 : 1 + k % 3;
        AddFixedDimension(piece, kind, "m" + std::to_string(k) + "/10+2", piece->GetPointAt(a),
                          piece->GetPointAt(b), 1.0, false, false);
    }
    for (int start : {12, 212}) {
        for (int i = start; i < start + 5; ++i)
            piece->GetPointAt(i)->SetSelected(1);
        CreateBlockDimension(piece, 3);
        for (int i = start; i < start + 5; ++i)
            piece->GetPointAt(i)->SetSelected(0);
    }
    return index;
}

void Solve(benchmark::State& state, int mode)
{
    ResetPatronaState();
    {
        const int index = BuildRuledPiece();
        CMeasureTable values;
        CollectRuleVariables(values, Design().BaseSizeIndex);
        for (CMeasureRecord& r : values)
            r.SetValue(-1, "60");  // 8 cm: reachable by every rule
        const int previous = SetRuleApplyMode(mode);
        int failed = 0;
        for (auto _ : state)
            failed += 1 - ApplyPieceRules(index, Design().BaseSizeIndex, values, 0);
        SetRuleApplyMode(previous);
        if (failed)
            state.SkipWithError("a solve failed");
    }
    ResetPatronaState();
}

void SolveForMarks(benchmark::State& state) { Solve(state, 0); }
BENCHMARK(SolveForMarks)->Unit(benchmark::kMillisecond);

void SolveAndApply(benchmark::State& state) { Solve(state, 1); }
BENCHMARK(SolveAndApply)->Unit(benchmark::kMillisecond);

constexpr int GeneratedSizes = 20;
constexpr int GeneratedPieces = 50;
constexpr int PiecePoints = 60;

// Round pieces of 20 cm across, each with a width and a height rule on two measures.
void BuildSizedDesign()
{
    ResetPatronaState();
    CDesignContext& d = Design();
    d.SizeCount = GeneratedSizes;
    d.BaseSizeIndex = GeneratedSizes / 2;
    for (int p = 0; p < GeneratedPieces; ++p) {
        auto* piece = new Celement();
        d.PieceArray->AddPiece(piece);
        for (int j = 0; j < PiecePoints; ++j) {
            const double a = -2.0 * std::numbers::pi * j / PiecePoints;
            CContourPoint* point = piece->AppendNewPoint(30.0 * p + 10.0 * std::cos(a), 10.0 * std::sin(a));
            point->SetSizeCount(GeneratedSizes);
            point->SetGradePoint(j % 5 == 0);
        }
        piece->InvalidatePaths();
        AddFixedDimension(piece, 1, "width/2", piece->GetPointAt(0), piece->GetPointAt(30), 1.0, false,
                          false);
        AddFixedDimension(piece, 2, "height/2 - 1", piece->GetPointAt(15), piece->GetPointAt(45), 1.0, false,
                          false);
    }
    // The measure values a person would give every size: a centimetre more per size.
    ParamRuleHooks().EditMeasureValues = [](CMeasureTable& values, std::vector<int>&) {
        for (CMeasureRecord& r : values)
            for (int s = 0; s < GeneratedSizes; ++s)
                r.SetValue(s, std::to_string(36 + s));
        return true;
    };
}

void GenerateSizesFromMeasures(benchmark::State& state)
{
    BuildSizedDesign();
    int failed = 0;
    for (auto _ : state) {
        failed += 1 - RunGenerateSizesCommand();
        state.PauseTiming();
        GetUndoManager()->Undo();  // the next run starts from the same pieces
        state.ResumeTiming();
    }
    if (failed)
        state.SkipWithError("the sizes could not be generated");
    state.counters["pieces"] = GeneratedPieces;
    state.counters["sizes"] = GeneratedSizes;
    ResetPatronaState();
}
BENCHMARK(GenerateSizesFromMeasures)->Unit(benchmark::kMillisecond);

}  // namespace
