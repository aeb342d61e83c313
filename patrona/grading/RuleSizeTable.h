#pragma once
// The current grade-rule size table: pairs each first-set size of the design with a
// size of the current rule library (by name, or through the size-name lists in use),
// so that rules made for the library's sizes can be applied to the design's. There is
// at most one table, and only while the pairing is usable; it is rebuilt whenever the
// design's sizes or the rule library change.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGradeRuleSource;

// Message ids of the rebuild.
constexpr int RuleTableUnusableStringId = 351;
constexpr int RuleTableAdaptStringId = 353;
constexpr int RuleTableAdaptOrKeepStringId = 354;

// The rule library as the size table sees it (the rule library bar installs it). With
// no library loaded there is nothing to pair with.
struct CRuleSizeTableHooks {
    std::function<bool()> LibraryLoaded;
    // The library's size names in its order, and its base size index (0 or less: none).
    std::function<std::vector<std::string>()> LibrarySizeNames;
    std::function<int()> LibraryBaseSize;
    // The library's rules (the library keeps them).
    std::function<std::vector<const CGradeRuleSource*>()> LibraryRules;
    // The rule library bar holds a library; its reset (rule-points grid cleared, first
    // rule selected); a CAD import is running (no questions then).
    std::function<bool()> BarHoldsLibrary;
    std::function<void()> ResetRuleBar;
    std::function<bool()> ImportInProgress;
};
CRuleSizeTableHooks& RuleSizeTableHooks();
void ResetRuleSizeTableHooks();

class CRuleSizeTable {
public:
    // The paired design size of a library size, and the reverse; -1 when unpaired or
    // outside the table.
    int GetDesignSize(int ruleSize) const;
    int GetRuleSize(int designSize) const;
    // Pairs the sizes; 1 when the pairing is usable (the design's base size paired, with
    // the library's base size when it has one, and some other size paired too).
    int Build();
    // The design's base size when the table was built; -1 before.
    int GetBaseIndex() const { return baseIndex; }

    const std::vector<int>& RuleToDesign() const { return ruleToDesign; }
    const std::vector<int>& DesignToRule() const { return designToRule; }

private:
    std::vector<int> ruleToDesign;
    std::vector<int> designToRule;
    int spare = -1;
    int baseIndex = -1;
};

// The table in use, or null.
CRuleSizeTable* GetCurrentRuleTable();
// Rebuilds the current table. answer (when given) gets the user's choice when the
// sizes do not pair: 1 adapt the rules (Yes), 2 keep them (No), 0 cancel; 1 without a
// question for a design of one size. keepBar leaves the rule library bar as it is.
void ReloadRuleTable(CRuleSizeTable* table, int* answer, int keepBar);
// Drops the current table.
void ResetCurrentRuleTable();
// Pairs the sizes as they now stand, asking and telling nothing: an undo or redo that puts
// a size table back. Without a usable pairing there is no current table.
void RepairRuleTable();

// Every row of the rule steps alike in every size but the base size (the signed deltas
// below the base read negated; x and y within the tolerance); a rule with no row is not
// uniform.
bool RuleHasUniformSteps(const CGradeRuleSource& rule, int sizeCount, int baseSize);
