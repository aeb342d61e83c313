// Applying a whole rule library by point names: 100 pieces of 40 points, every fourth a
// named grade point, and a library of 10 one-row rules and 5 two-row rules whose names
// and row names are the point names, over 12 sizes. One application is one undo step
// (undone outside the timing so that every round starts from the same pieces).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSelectionApply.h"
#include "patrona/shell/PatronaState.h"

namespace {

void ApplyLibraryByNamesBench(benchmark::State& state)
{
    ResetPatronaState();
    const int sizes = 12, pieces = 100, points = 40;
    CDesignContext& d = Design();
    d.SizeCount = sizes;
    d.BaseSizeIndex = sizes / 2;
    std::vector<std::string> names;
    for (int s = 0; s < sizes; ++s) {
        names.push_back("S" + std::to_string(s));
        d.SizeTable[s].SetName(names.back().c_str());
    }
    for (int k = 0; k < pieces; ++k) {
        auto* piece = new Celement();
        d.PieceArray->AddPiece(piece);
        for (int i = 0; i < points; ++i) {
            const double a = 2.0 * std::numbers::pi * i / points;
            CContourPoint* p = piece->AppendNewPoint(40.0 * std::cos(a) + k * 100.0, 60.0 * std::sin(a));
            p->SetGradePoint(i % 4 == 0 ? 1 : 0);
            if (i % 4 == 0)
                p->SetName("P" + std::to_string(i / 4) + (k % 2 ? "/fX" : ""));
        }
    }

    CRuleLibrary library;
    library.SizeNames() = names;
    std::vector<const CGradeRule*> rules;
    auto makeRule = [&](const std::string& name, int rows) {
        auto rule = std::make_unique<CGradeRule>();
        rule->SetName(name);
        rule->SetSteps(sizes, rows);
        for (int r = 0; r < rows; ++r)
            for (int s = 0; s < sizes - 1; ++s)
                *rule->GetStep(r, s) = {0.1 * (s + 1) + r, -0.05 * (s + 1)};
        rules.push_back(rule.get());
        library.AddRule(std::move(rule));
    };
    for (int i = 0; i < 10; ++i)
        makeRule("P" + std::to_string(i), 1);
    for (int i = 0; i < 5; ++i) {
        makeRule("Pair" + std::to_string(i), 2);
        auto* rule = const_cast<CGradeRule*>(rules.back());
        rule->SetRowName("P" + std::to_string(i), 0);
        rule->SetRowName("P" + std::to_string(i + 5), 1);
    }
    CRuleSizeTableHooks& hooks = RuleSizeTableHooks();
    hooks.LibraryLoaded = [] { return true; };
    hooks.LibrarySizeNames = [names] { return names; };
    hooks.LibraryBaseSize = [] { return 0; };
    RuleDataSizes().RuleBaseIndex = sizes / 2;
    RuleDataSizes().RuleSizeCount = sizes;
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 1);
    CreateUndoManager();
    if (!GetCurrentRuleTable()) {
        state.SkipWithError("no rule table");
        return;
    }

    // The names must match, or the round would time the search alone.
    if (ApplyRulesByNames(rules, nullptr) != 1 ||
        !d.PieceArray->GetAt(0)->GetPointAt(4)->RuleLink().IsLinked()) {
        state.SkipWithError("the rules graded no point");
        return;
    }
    GetUndoManager()->Undo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ApplyRulesByNames(rules, nullptr));
        state.PauseTiming();
        GetUndoManager()->Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pieces);
    ResetPatronaState();
}
BENCHMARK(ApplyLibraryByNamesBench)->Unit(benchmark::kMillisecond);

}  // namespace
