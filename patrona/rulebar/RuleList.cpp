// The rule list of the rule library bar and the commands on whole rules: selecting,
// refilling in the library's sort order, new, delete, rename, sort, and the grid's
// commands that the bar passes on.

#include <algorithm>
#include <cctype>

#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/rulebar/RulLibPointsGrid.h"

using namespace rulebar;

namespace {

// The longest rule name a rename keeps.
constexpr std::size_t RenameMaxLength = 99;

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The rule an entry carries, when it is still one of the library's rules.
CGradeRule* RuleOfEntry(const CRuleLibrary* library, const platform::Window* list, int index)
{
    if (!library || !list || index < 0 || index >= list->GetCount())
        return nullptr;
    auto* rule = reinterpret_cast<CGradeRule*>(list->GetItemData(index));
    for (int i = 0; i < library->GetRuleCount(); ++i)
        if (library->GetRule(i) == rule)
            return rule;
    return nullptr;
}

int EntryOfRule(const platform::Window* list, const CGradeRule* rule)
{
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (reinterpret_cast<const CGradeRule*>(list->GetItemData(i)) == rule)
            return i;
    return -1;
}

}  // namespace

void CRulLibDlg::OnSelectRule()
{
    m_currentRule = nullptr;
    if (m_library && m_library->GetRuleCount() > 0 && m_ruleList)
        m_currentRule = RuleOfEntry(m_library.get(), m_ruleList, m_ruleList->GetCurSel());
    if (m_grid)
        m_grid->ShowRule(m_currentRule);
}

CGradeRule* CRulLibDlg::SelectRuleNamed(const std::string& name)
{
    CGradeRule* rule = m_library && GetCurrentRuleTable() ? m_library->FindRule(name) : nullptr;
    if (!rule)
        return nullptr;
    if (m_ruleList && rule != m_currentRule) {
        m_ruleList->SetCurSel(EntryOfRule(m_ruleList, rule));
        OnSelectRule();
    }
    return rule;
}

std::string CRulLibDlg::NeighbourRuleName(int step) const
{
    if (!m_library || m_library->GetRuleCount() == 0)
        return {};
    int at = -1;
    for (int i = 0; i < m_library->GetRuleCount(); ++i)
        if (m_library->GetRule(i) == m_currentRule)
            at = i;
    const int next = at < 0 ? 0 : at + (step > 0 ? 1 : -1);
    return next >= 0 && next < m_library->GetRuleCount() ? m_library->GetRule(next)->GetName()
                                                         : std::string();
}

void CRulLibDlg::RefillRuleList()
{
    if (!m_library || !m_ruleList)
        return;
    // The list never keeps entries of rules that may be gone.
    m_ruleList->ResetContent();
    if (m_library->GetRuleCount() == 0) {
        OnSelectRule();
        return;
    }
    const CGradeRule* first = m_library->GetRule(0);
    m_library->SortRules();
    std::vector<std::string> labels;
    for (int i = 0; i < m_library->GetRuleCount(); ++i)
        labels.push_back(m_library->GetRule(i)->GetLabel(m_library->GetSortMode()));
    m_ruleList->SetItems(std::move(labels));
    for (int i = 0; i < m_library->GetRuleCount(); ++i)
        m_ruleList->SetItemData(i, reinterpret_cast<intptr_t>(m_library->GetRule(i)));
    m_ruleList->SetCurSel(EntryOfRule(m_ruleList, first));
    OnSelectRule();
}

void CRulLibDlg::OnNewRuleFromPoints()
{
    const auto& dialog = RuleBarHooks().NewRuleDialog;
    if (!dialog) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 std::string("Making a rule from points is not available in this version of Patrona."), 0);
        return;
    }
    if (!m_library) {
        // A library made for the new rule lists the design's sizes, so that the grid can
        // show the rule and the rule table can pair the sizes.
        SetLibrary(std::make_unique<CRuleLibrary>());
        m_library->SetSizeNamesFromDocument();
        RuleDataSizes().RuleSizeCount = Design().SizeCount;
        RuleDataSizes().RuleBaseIndex = Design().BaseSizeIndex;
    }
    std::unique_ptr<CGradeRule> rule = dialog(*this);
    if (!rule)
        return;
    // The dialog asked before giving a rule the name of one in the library: that rule
    // goes now that its successor is stored, and not before.
    if (CGradeRule* replaced = m_library->FindRule(rule->GetName())) {
        if (m_currentRule == replaced)
            m_currentRule = nullptr;
        m_library->RemoveRule(replaced).reset();
    }
    RuleLibraryBarState().RuleLibraryModified = 1;
    CGradeRule* made = rule.get();
    m_library->AddRule(std::move(rule));
    RefillRuleList();
    m_ruleList->SetCurSel(EntryOfRule(m_ruleList, made));
    OnSelectRule();
}

void CRulLibDlg::OnDeleteRule()
{
    if (!m_library || !m_ruleList)
        return;
    RuleLibraryBarState().RuleLibraryModified = 1;
    const int sel = m_ruleList->GetCurSel();
    CGradeRule* rule = RuleOfEntry(m_library.get(), m_ruleList, sel);
    if (!rule)
        return;
    if (m_currentRule == rule)
        m_currentRule = nullptr;
    std::unique_ptr<CGradeRule> taken = m_library->RemoveRule(rule);
    m_ruleList->DeleteString(sel);
    m_ruleList->Invalidate();
    taken.reset();
    // The rule that followed, else the one before, else none.
    const int left = m_ruleList->GetCount();
    m_ruleList->SetCurSel(left == 0 ? -1 : std::min(sel, left - 1));
    OnSelectRule();
}

void CRulLibDlg::OnRenameRule()
{
    if (!m_ruleList)
        return;
    int sel = m_ruleList->GetCurSel();
    CGradeRule* rule = RuleOfEntry(m_library.get(), m_ruleList, sel);
    std::string text = rule ? rule->GetName() : std::string();
    CPromptDlg prompt(this);
    if (!prompt.AskText(RenamePromptStringId, text))
        return;
    if (text.empty() || sel < 0 || !m_library || !rule)
        return;
    if (SameIgnoringCase(text, rule->GetName()))
        return;
    if (CGradeRule* other = m_library->FindRule(text); other && other != rule) {
        const std::string question =
            LoadResText(ReplaceRuleStringId, "A rule of this name exists already. Replace it?");
        if (platform::MessageBox(this, question, GetWindowText(),
                                 platform::MB_YESNO | platform::MB_ICONSTOP) != platform::IDYES)
            return;
        const int entry = EntryOfRule(m_ruleList, other);
        if (entry < 0)
            return;
        if (m_currentRule == other)
            m_currentRule = nullptr;
        m_library->RemoveRule(other).reset();
        m_ruleList->DeleteString(entry);
        if (entry < sel)
            --sel;
    }
    RuleLibraryBarState().RuleLibraryModified = 1;
    rule->SetName(text.substr(0, RenameMaxLength));
    // The entry shows the plain name until the next refill shows the sort label again.
    m_ruleList->DeleteString(sel);
    m_ruleList->InsertString(sel, rule->GetName());
    m_ruleList->SetItemData(sel, reinterpret_cast<intptr_t>(rule));
    m_ruleList->SetCurSel(sel);
    m_ruleList->Invalidate();
}

void CRulLibDlg::OnSortRules(int id)
{
    if (!m_library)
        return;
    m_library->SetSortMode(id - SortByName);
    RefillRuleList();
}

void CRulLibDlg::OnCopyRowToGrading()
{
    if (m_grid)
        m_grid->OnCopyRowToGrading();
}

void CRulLibDlg::OnPasteGradingToRow()
{
    if (m_grid)
        m_grid->OnPasteGradingToRow();
}

void CRulLibDlg::OnCopyCells()
{
    if (m_grid)
        m_grid->OnCopyCells();
}

void CRulLibDlg::OnPasteCells()
{
    if (!m_grid)
        return;
    m_grid->OnPasteCells();
    RuleLibraryBarState().RuleLibraryModified = 1;
}
