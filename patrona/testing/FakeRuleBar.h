#pragma once
// The rule library tests' bar: a stand-in holding the two size sets' libraries and
// recording what the file commands asked of its controls, and a design of named sizes.

#include <memory>
#include <string>
#include <vector>

#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/DialogInput.h"
#include "platform/ui.h"

class FakeRuleBar : public CRuleLibraryHost {
public:
    std::unique_ptr<CRuleLibrary>& ActiveSlot() override { return active; }
    std::unique_ptr<CRuleLibrary>& OtherSlot() override { return other; }
    std::string GetLibraryLabel() const override { return label; }
    void SetLibraryLabel(const std::string& text) override { label = text; }
    void RefillRuleList() override
    {
        rules.clear();
        for (int i = 0; active && i < active->GetRuleCount(); ++i)
            rules.push_back(active->GetRule(i)->GetName());
    }
    void ClearRuleList() override { rules.clear(); }
    void SelectFirstRule() override { selected = rules.empty() ? -1 : 0; }
    void OnSelectRule() override { ++selections; }
    void CommitGridEdit() override { ++commits; }
    void ShowBar() override { shown = true; }

    std::unique_ptr<CRuleLibrary> active;
    std::unique_ptr<CRuleLibrary> other;
    std::string label;
    std::vector<std::string> rules;
    int selected = -1;
    int selections = 0;
    int commits = 0;
    bool shown = false;
};

class RuleLibraryTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallRuleLibraryHooks();
        RuleLibraryHost() = &bar;
    }
    void TearDown() override
    {
        RuleLibraryHost() = nullptr;
        PatronaTest::TearDown();
    }
    static void DesignSizes(const std::vector<std::string>& names, int base)
    {
        Design().SizeCount = static_cast<int>(names.size());
        Design().BaseSizeIndex = base;
        for (size_t i = 0; i < names.size(); ++i)
            Design().SizeTable[i].SetName(names[i].c_str());
    }
    // The bar's library with these sizes, base and rules; the rule table rebuilt.
    CRuleLibrary& Library(const std::vector<std::string>& sizes, int base)
    {
        bar.active = std::make_unique<CRuleLibrary>();
        bar.active->SizeNames() = sizes;
        RuleDataSizes().RuleBaseIndex = base;
        RuleDataSizes().RuleSizeCount = static_cast<int>(sizes.size());
        ReloadRuleTable(GetCurrentRuleTable(), nullptr, 1);
        return *bar.active;
    }
    // A rule whose row r has the x steps xs[k] + 10 r and y steps -xs[k].
    static std::unique_ptr<CGradeRule> Rule(const std::string& name, const std::vector<double>& xs, int rows)
    {
        auto rule = std::make_unique<CGradeRule>();
        rule->SetName(name);
        rule->SetSteps(static_cast<int>(xs.size()) + 1, rows);
        for (int r = 0; r < rows; ++r)
            for (size_t k = 0; k < xs.size(); ++k)
                *rule->GetStep(r, static_cast<int>(k)) = {xs[k] + 10.0 * r, -xs[k]};
        return rule;
    }

    FakeRuleBar bar;
};

// The library file commands' tests: messages go to the program's message box, and the
// design has the sizes S M L (base M).
class RuleLibraryFileTest : public RuleLibraryTest {
protected:
    void SetUp() override
    {
        RuleLibraryTest::SetUp();
        ShowModelMessages();
        DesignSizes({"S", "M", "L"}, 1);
    }
};
