#pragma once
// The program started on the sample with a rule library of chosen sizes and rules put
// into its rule library bar, as a library file would put it there.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/rulebar/RulLibPointsGrid.h"
#include "patrona/testing/ProgramTest.h"

class RuleBarFixture : public ProgramTest {
protected:
    using Deltas = std::vector<std::vector<std::pair<double, double>>>;  // [row][size] (x, y)

    void SetUp() override
    {
        ProgramTest::SetUp();
        Start(SamplePath());
        ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
        bar = RuleLibraryBarState().RuleLibraryBar;
    }

    // A rule of the given signed deltas around the library base (RuleBaseIndex).
    static std::unique_ptr<CGradeRule> MakeRule(const std::string& name, const Deltas& deltas)
    {
        auto rule = std::make_unique<CGradeRule>();
        const int rows = static_cast<int>(deltas.size());
        const int sizes = rows ? static_cast<int>(deltas[0].size()) : 0;
        rule->SetSteps(sizes, rows);
        rule->SetName(name);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < sizes; ++k)
                rule->SetDelta(r, k, deltas[size_t(r)][size_t(k)].first, deltas[size_t(r)][size_t(k)].second,
                               true, RuleDataSizes().RuleBaseIndex);
        return rule;
    }
    // One row of x deltas with y = 10 x.
    static Deltas Row(const std::vector<double>& xs)
    {
        std::vector<std::pair<double, double>> row;
        for (double x : xs)
            row.push_back({x, 10 * x});
        return {row};
    }
    // The library into the bar: the list refilled, its first rule shown.
    CRuleLibrary& Load(std::vector<std::string> sizes, int base,
                       std::vector<std::unique_ptr<CGradeRule>> rules)
    {
        RuleDataSizes().RuleBaseIndex = base;
        RuleDataSizes().RuleSizeCount = static_cast<int>(sizes.size());
        auto library = std::make_unique<CRuleLibrary>();
        library->SizeNames() = std::move(sizes);
        for (auto& rule : rules)
            library->AddRule(std::move(rule));
        bar->SetLibrary(std::move(library));
        ReloadRuleTable(nullptr, nullptr, 0);
        bar->RefillRuleList();
        return *bar->Library();
    }
    // A library on the design's own sizes, so that a rule table pairs them.
    CRuleLibrary& LoadOnDesignSizes(std::vector<std::unique_ptr<CGradeRule>> rules)
    {
        std::vector<std::string> names;
        for (int i = 0; i < Design().SizeCount; ++i)
            names.push_back(Design().SizeTable[i].GetName());
        return Load(names, Design().BaseSizeIndex, std::move(rules));
    }
    static std::vector<std::string> FiveSizes() { return {"XS", "S", "M", "L", "XL"}; }
    CRulLibPointsGrid& Grid() { return *bar->PointsGrid(); }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < bar->RuleListControl()->GetCount(); ++i)
            texts.push_back(bar->RuleListControl()->GetItemText(i));
        return texts;
    }
    std::string Selected() const
    {
        const platform::Window* list = bar->RuleListControl();
        return list->GetCurSel() < 0 ? std::string("(none)") : list->GetItemText(list->GetCurSel());
    }
    // The x and y delta of a rule row at a library size.
    static std::pair<double, double> Delta(const CGradeRule& rule, int row, int size)
    {
        double x = 0, y = 0;
        rule.GetDelta(row, size, x, y);
        return {x, y};
    }

    CRulLibDlg* bar = nullptr;
};
