// Pairing of the design's sizes with the sizes of the current rule library.

#include "patrona/grading/RuleSizeTable.h"

#include <cmath>

#include "patrona/grading/RuleNames.h"
#include "patrona/grading/SizeNameLists.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {
constexpr int MessageBoxYesNoCancelQuestion = 8227;  // task-modal, question icon
constexpr int MessageBoxYesNoQuestion = 8228;
constexpr int AnswerYes = 6;
constexpr int AnswerNo = 7;

CRuleSizeTableHooks& HookStore()
{
    static CRuleSizeTableHooks hooks;
    return hooks;
}

std::unique_ptr<CRuleSizeTable>& CurrentTable()
{
    static std::unique_ptr<CRuleSizeTable> table;
    return table;
}

int At(const std::vector<int>& v, int i)
{
    // An index outside the list gives the same -1 as a size without a partner, so callers need no
    // range check of their own.
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : -1;
}

bool LibraryQualifiesForAdapting(int sizeCount, int baseSize)
{
    const std::vector<const CGradeRuleSource*> rules =
        CallHook(RuleSizeTableHooks().LibraryRules, std::vector<const CGradeRuleSource*>{});
    if (rules.empty())
        return false;
    // With fewer than three sizes there is at most one step, so there is nothing uneven to find.
    // Otherwise one uniform rule is enough to offer adapting.
    if (sizeCount < 3)
        return true;
    for (const CGradeRuleSource* rule : rules)
        if (rule && RuleHasUniformSteps(*rule, sizeCount, baseSize))
            return true;
    return false;
}
}  // namespace

CRuleSizeTableHooks& RuleSizeTableHooks() { return HookStore(); }
VELMORA_HOOK_TABLE(CRuleSizeTableHooks, RuleSizeTableHooks, LibraryLoaded, LibrarySizeNames, LibraryBaseSize,
                   LibraryRules, BarHoldsLibrary, ResetRuleBar, ImportInProgress);
void ResetRuleSizeTableHooks() { HookStore() = CRuleSizeTableHooks{}; }

int CRuleSizeTable::GetDesignSize(int ruleSize) const { return At(ruleToDesign, ruleSize); }
int CRuleSizeTable::GetRuleSize(int designSize) const { return At(designToRule, designSize); }

// Fills both directions of the pairing and returns 1 when the table is usable: the design's base
// has a partner, and so has at least one other size. The lists may be filled even when 0 comes
// back, so callers must go by the result.
int CRuleSizeTable::Build()
{
    const CRuleSizeTableHooks& hooks = RuleSizeTableHooks();
    if (!CallHook(hooks.LibraryLoaded, false))
        return 0;
    const std::vector<std::string> library = CallHook(hooks.LibrarySizeNames, std::vector<std::string>{});
    const CDesignContext& d = Design();
    designToRule.assign(static_cast<size_t>(std::max(d.SizeCount, 0)), -1);
    ruleToDesign.assign(library.size(), -1);

    const CSizeNameLists* names = nullptr;
    for (int i = 0; i < d.SizeCount; ++i) {
        const std::string name = d.SizeTable[i].GetName();
        int paired = -1;
        for (size_t j = 0; j < library.size() && paired < 0; ++j)
            if (library[j] == name)
                paired = static_cast<int>(j);
        // An exact name wins over the size name lists, which are fetched once and not before some
        // name needs them. Two names found in the same list count as the same size; a negative
        // list number means the name is in none.
        if (paired < 0) {
            if (!names)
                names = &GetCurrentSizeNameLists();
            const int list = names->FindList(name);
            for (size_t j = 0; list >= 0 && j < library.size() && paired < 0; ++j)
                if (names->FindList(library[j]) == list)
                    paired = static_cast<int>(j);
        }
        if (paired >= 0) {
            designToRule[static_cast<size_t>(i)] = paired;
            // Two design sizes can share one library size. If sizes 1 and 3 both pair with library
            // size 2, each finds 2, but the way back from 2 leads to 3, the last one written.
            ruleToDesign[static_cast<size_t>(paired)] = i;
        }
    }

    const int base = d.BaseSizeIndex;
    baseIndex = base;
    const int pairedBase = GetRuleSize(base);
    const int libraryBase = CallHook(hooks.LibraryBaseSize, 0);
    // A library base above 0 must be the partner of the design's base, because deltas are signed
    // around the base. A base of 0 is not compared.
    if (pairedBase < 0 || (libraryBase > 0 && pairedBase != libraryBase))
        return 0;
    // A pairing of the base alone would carry no growth, as the delta at the base is zero.
    for (int i = 0; i < d.SizeCount; ++i)
        if (i != base && GetRuleSize(i) >= 0)
            return 1;
    return 0;
}

CRuleSizeTable* GetCurrentRuleTable() { return CurrentTable().get(); }

void ResetCurrentRuleTable() { CurrentTable().reset(); }
VELMORA_STATE_RESET(Drawing, ResetCurrentRuleTable);

void RepairRuleTable()
{
    auto table = std::make_unique<CRuleSizeTable>();
    // A failed build leaves no current table, and nothing is shown to the user, unlike in
    // ReloadRuleTable.
    CurrentTable() = table->Build() ? std::move(table) : nullptr;
}

// Builds the table anew and, when that fails, asks what to do with the rules. The answer is 1 to
// use or adapt them, 2 to keep them as they are, and 0 when nothing was chosen or no question was
// needed.
void ReloadRuleTable(CRuleSizeTable*, int* answer, int keepBar)
{
    const CRuleSizeTableHooks& hooks = RuleSizeTableHooks();
    if (answer)
        *answer = 0;
    if (!keepBar)
        CallHook(hooks.ResetRuleBar);

    CurrentTable().reset();
    auto table = std::make_unique<CRuleSizeTable>();
    if (table->Build())
        CurrentTable() = std::move(table);
    // A missing table matters to the user just while the bar holds a library, and a running import
    // must not be stopped by a message box.
    if (CurrentTable() || !CallHook(hooks.BarHoldsLibrary, false) || CallHook(hooks.ImportInProgress, false))
        return;

    const int sizes = Design().SizeCount;
    const std::string unusable = LoadResText(
        RuleTableUnusableStringId, "The sizes of the design do not match the sizes of the rule library.");
    if (!answer) {
        if (sizes > 1)
            CallHook(ModelHooks().AppMessageBox, 0, unusable, 0);
        return;
    }
    // A design of one size has no growth between sizes, so the rules are accepted without a
    // question.
    if (sizes == 1) {
        *answer = 1;
        return;
    }
    const std::vector<std::string> library = CallHook(hooks.LibrarySizeNames, std::vector<std::string>{});
    // Keeping the rules is offered just in the first question, so No means 2 there and 0 in the
    // second.
    if (LibraryQualifiesForAdapting(static_cast<int>(library.size()), CallHook(hooks.LibraryBaseSize, 0))) {
        const std::string text =
            unusable + "\n" +
            LoadResText(RuleTableAdaptOrKeepStringId,
                        "Adapt the rules to the sizes of the design (Yes), or keep them as they are (No)?");
        const int reply = CallHook(ModelHooks().AppMessageBox, 0, text, MessageBoxYesNoCancelQuestion);
        *answer = reply == AnswerYes ? 1 : reply == AnswerNo ? 2 : 0;
    } else {
        const std::string text =
            unusable + "\n" +
            LoadResText(RuleTableAdaptStringId, "Use the rules with the sizes of the design anyway?");
        *answer = CallHook(ModelHooks().AppMessageBox, 0, text, MessageBoxYesNoQuestion) == AnswerYes ? 1 : 0;
    }
}

bool RuleHasUniformSteps(const CGradeRuleSource& rule, int sizeCount, int baseSize)
{
    const double tol = Design().Tolerance;
    // Without this test a rule with no rows would pass the loops untouched and count as uniform.
    if (rule.GetRowCount() < 1)
        return false;
    for (int row = 0; row < rule.GetRowCount(); ++row) {
        bool first = true;
        double fx = 0.0;
        double fy = 0.0;
        for (int size = 0; size < sizeCount; ++size) {
            if (size == baseSize)
                continue;
            double x = 0.0;
            double y = 0.0;
            // A size without a value is skipped, so a row that has none at all does not spoil the
            // result.
            if (!rule.GetValues(row, size, x, y))
                continue;
            if (size < baseSize) {
                // A rule gives signed deltas: below the base the step is the negated one.
                x = -x;
                y = -y;
            }
            // Each row is measured against its own first step, so rows may differ from one
            // another. Around base 2, deltas of -1, -1, 1, 1 become four steps of 1 and pass; -1,
            // -2, 1, 1 fail if the tolerance is below 1.
            if (first) {
                fx = x;
                fy = y;
                first = false;
            } else if (std::fabs(x - fx) > tol || std::fabs(y - fy) > tol) {
                return false;
            }
        }
    }
    return true;
}
