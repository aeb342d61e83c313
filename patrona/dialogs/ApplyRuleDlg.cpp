// The apply-rule dialog.

#include "patrona/dialogs/ApplyRuleDlg.h"

#include <utility>

#include "patrona/grading/RuleLibrary.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSelectionApply.h"
#include "platform/messagebox.h"

using platform::ControlKind;

// The library is held by reference, so it must outlive the dialog. firstRow and lastRow count from
// 0: OnInitDialog compares them directly with positions in the row list.
CApplyRuleDlg::CApplyRuleDlg(const CRuleLibrary& library, std::string ruleName, int firstRow, int lastRow,
                             platform::Window* parent)
    : m_library(library), m_ruleName(std::move(ruleName)), m_firstRow(firstRow), m_lastRow(lastRow)
{
    SetOwner(parent);
}

platform::DialogTemplate CApplyRuleDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Apply rule";
    t.rect = {0, 0, 420, 380};
    AddControl(t, -1, ControlKind::Static, "Rule", {10, 10, 200, 28});
    AddControl(t, RuleBox, ControlKind::DropList, "", {10, 30, 200, 200});
    AddControl(t, -1, ControlKind::Static, "Rows", {10, 60, 200, 78});
    AddControl(t, RowList, ControlKind::ListBox, "", {10, 80, 200, 300}, platform::kStyleMultiSelect);
    AddControl(t, -1, ControlKind::Static, "Points", {210, 10, 410, 28});
    AddControl(t, PointList, ControlKind::ListBox, "", {210, 30, 410, 250}, platform::kStyleMultiSelect);
    // This label has an id of its own, unlike the captions with -1, because UpdateStartBox must
    // find it to show and hide it together with its box.
    AddControl(t, StartLabel, ControlKind::Static, "First row at point", {210, 256, 330, 274});
    AddControl(t, StartBox, ControlKind::DropList, "", {335, 254, 410, 400});
    AddControl(t, ResetTicksButton, ControlKind::Button, "Reset", {210, 282, 305, 306});
    AddControl(t, TickAllButton, ControlKind::Button, "All / none", {315, 282, 410, 306});
    AddControl(t, ExpandButton, ControlKind::Button, ">>", {10, 340, 60, 368});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {230, 340, 315, 368});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {325, 340, 410, 368});
    return t;
}

// Fills m_points and the list in step, so that list item i stands for the contour index
// m_points[i] and shows the number i + 1. The ticks come from the points selected in the current
// piece, and without a piece nothing is ticked. Ticks set by hand are lost, which is what the
// Reset button relies on.
void CApplyRuleDlg::FillPoints()
{
    platform::Window* list = GetDlgItem(PointList);
    if (!list)
        return;
    m_points = GradePointsOfCurrentPiece();
    std::vector<std::string> items;
    for (size_t i = 0; i < m_points.size(); ++i)
        items.push_back(std::to_string(i + 1));
    list->SetItems(std::move(items));
    const Celement* piece = GetCurrentPiece();
    for (size_t i = 0; i < m_points.size(); ++i) {
        list->SetItemData(static_cast<int>(i), static_cast<intptr_t>(i + 1));
        list->SetSel(static_cast<int>(i), piece && piece->GetPointAt(m_points[i])->IsSelected());
    }
}

// One flag per list item, so an index into the result is also an index into m_points. The result
// is empty when there is no list.
std::vector<bool> CApplyRuleDlg::PointTicks() const
{
    std::vector<bool> ticks;
    if (const platform::Window* list = GetDlgItem(PointList))
        for (int i = 0; i < list->GetCount(); ++i)
            ticks.push_back(list->GetSel(i));
    return ticks;
}

// A rule of at most one row leaves nothing to choose, so the row list is hidden, and OnOK takes a
// hidden list to mean row 0. A longer rule starts with all its rows ticked.
void CApplyRuleDlg::OnRuleChange()
{
    platform::Window* box = GetDlgItem(RuleBox);
    platform::Window* rows = GetDlgItem(RowList);
    if (!box || !rows)
        return;
    const int at = box->GetCurSel();
    const CGradeRule* rule = at >= 0 && at < m_library.GetRuleCount() ? m_library.GetRule(at) : nullptr;
    if (!rule || rule->GetRowCount() <= 1) {
        rows->ShowWindow(platform::SW_HIDE);
        return;
    }
    std::vector<std::string> names;
    for (int r = 0; r < rule->GetRowCount(); ++r)
        names.push_back(rule->GetRowName(r));
    rows->SetItems(std::move(names));
    // Index -1 addresses all items of the list at once.
    rows->SetSel(-1, true);
    rows->ShowWindow(platform::SW_SHOW);
}

// Offers the ticked points as places for the first row. With points 2, 5 and 6 ticked the box
// holds those three numbers, both as text and as item data, and it is shown only from two ticks
// on, since a single point leaves no choice.
void CApplyRuleDlg::UpdateStartBox()
{
    const std::vector<bool> ticks = PointTicks();
    std::vector<std::string> items;
    std::vector<int> numbers;
    for (size_t i = 0; i < ticks.size(); ++i)
        if (ticks[i]) {
            items.push_back(std::to_string(i + 1));
            numbers.push_back(static_cast<int>(i + 1));
        }
    const bool shown = items.size() >= 2;
    for (int id : {StartBox, StartLabel})
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(shown ? platform::SW_SHOW : platform::SW_HIDE);
    platform::Window* box = GetDlgItem(StartBox);
    if (!shown || !box)
        return;
    box->SetItems(std::move(items));
    // RuleStartPoint counts from 0 and the item data from 1, hence the + 1 in the comparison: a
    // start of 4 selects the item "5". If no item matches, the first one stays selected.
    const int start = RuleStartPoint(ticks);
    int item = 0;
    for (size_t k = 0; k < numbers.size(); ++k) {
        box->SetItemData(static_cast<int>(k), numbers[k]);
        if (numbers[k] == start + 1)
            item = static_cast<int>(k);
    }
    box->SetCurSel(item);
}

// The points are filled before UpdateStartBox runs, because that method reads their ticks.
bool CApplyRuleDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    FillPoints();
    if (platform::Window* rows = GetDlgItem(RowList))
        rows->ShowWindow(platform::SW_HIDE);
    if (platform::Window* box = GetDlgItem(RuleBox)) {
        std::vector<std::string> names;
        int chosen = -1;
        for (int i = 0; i < m_library.GetRuleCount(); ++i) {
            names.push_back(m_library.GetRule(i)->GetName());
            // The test on chosen keeps the first of several rules with the same name. An empty
            // name selects no rule.
            if (!m_ruleName.empty() && names.back() == m_ruleName && chosen < 0)
                chosen = i;
        }
        box->SetItems(std::move(names));
        if (chosen >= 0) {
            box->SetCurSel(chosen);
            // Called directly because selecting an item from code does not count as a change by
            // the user. It must come before the loop below, which needs the row list filled.
            OnRuleChange();
            const CGradeRule* rule = m_library.GetRule(chosen);
            // OnRuleChange has ticked all rows, and a range of at least two rows now narrows that:
            // 1 to 3 in a rule of five rows clears rows 0 and 4. With equal ends all rows stay
            // ticked.
            if (platform::Window* rows = GetDlgItem(RowList);
                rows && rule->GetRowCount() > 1 && m_lastRow - m_firstRow > 0)
                for (int r = 0; r < rows->GetCount(); ++r)
                    rows->SetSel(r, r >= m_firstRow && r <= m_lastRow);
        }
    }
    UpdateStartBox();
    if (!m_ruleName.empty())
        if (platform::Window* expand = GetDlgItem(ExpandButton))
            expand->ShowWindow(platform::SW_HIDE);
    return true;
}

bool CApplyRuleDlg::OnCommand(int id, int code)
{
    switch (id) {
    case RuleBox:
        if (code == platform::CBN_SELCHANGE)
            OnRuleChange();
        return true;
    case PointList:
        // Other notifications of the list are taken as handled without any action.
        if (code == platform::LBN_SELCHANGE)
            UpdateStartBox();
        return true;
    case ExpandButton:
        if (platform::Window* expand = GetDlgItem(ExpandButton))
            expand->ShowWindow(platform::SW_HIDE);
        return true;
    case ResetTicksButton:
        FillPoints();
        // Ticks set from code send no selection change, so the start box has to be brought up to
        // date here and after "All / none".
        UpdateStartBox();
        return true;
    case TickAllButton:
        if (platform::Window* list = GetDlgItem(PointList)) {
            const std::vector<bool> ticks = PointTicks();
            // One unticked point is enough to make the button tick everything. Only a fully ticked
            // list is cleared.
            bool all = !ticks.empty();
            for (bool t : ticks)
                all = all && t;
            list->SetSel(-1, !all);
            UpdateStartBox();
        }
        return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

// Gathers rule, rows, ticks and start point, then applies them to the piece before the dialog
// closes. Each refusal returns before anything is changed and leaves the dialog open.
void CApplyRuleDlg::OnOK()
{
    platform::Window* box = GetDlgItem(RuleBox);
    const int at = box ? box->GetCurSel() : -1;
    const CGradeRule* rule = at >= 0 && at < m_library.GetRuleCount() ? m_library.GetRule(at) : nullptr;
    if (!rule) {
        CallHook(ModelHooks().AppMessageBox, 0, LoadResText(NoRuleChosenStringId, "Choose a rule first."),
                 static_cast<int>(platform::MB_OK));
        return;
    }
    std::vector<int> rows;
    const platform::Window* rowList = GetDlgItem(RowList);
    // Visibility decides here, not the content: the list may still hold the names of a longer rule
    // chosen earlier.
    if (rowList && rowList->IsWindowVisible()) {
        for (int r = 0; r < rowList->GetCount(); ++r)
            if (rowList->GetSel(r))
                rows.push_back(r);
    } else {
        rows.push_back(0);
    }
    const std::vector<bool> ticks = PointTicks();
    size_t ticked = 0;
    for (bool t : ticks)
        ticked += t ? 1 : 0;
    // Equal counts go through without a question. Three rows for two points ask first, and so does
    // a rule of one row with no point ticked (1 against 0).
    if (ticked != rows.size()) {
        const std::string text = LoadResText(
            RowsAndPointsDifferStringId,
            "The number of rows chosen differs from the number of points chosen. Apply the rows anyway?");
        if (CallHook(ModelHooks().AppMessageBox, 0, text, static_cast<int>(platform::MB_OKCANCEL)) !=
            platform::IDOK)
            return;
    }
    // The item data counts from 1, so point "5" becomes position 4. The start stays 0 while the
    // box is hidden, that is with fewer than two ticks.
    int start = 0;
    if (const platform::Window* startBox = GetDlgItem(StartBox);
        startBox && startBox->IsWindowVisible() && startBox->GetCurSel() >= 0)
        start = static_cast<int>(startBox->GetItemData(startBox->GetCurSel())) - 1;
    std::vector<std::pair<int, int>> given;
    // AssignRuleRows works with list positions, which m_points turns into contour indices: with
    // m_points {0, 4, 9}, position 2 becomes contour index 9.
    for (const auto& [point, row] : AssignRuleRows(ticks, start, rows))
        given.emplace_back(m_points[static_cast<size_t>(point)], row);
    ApplyRuleRowsToPoints(*rule, given);
    EndDialog(platform::IDOK);
}
