// Commands of the rule points grid: zero, equal steps and negate over a block, the cell
// clipboard, inserting and deleting rule rows, the grading clipboard, the context menu.

#include <algorithm>

#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/rulebar/RulLibPointsGrid.h"
#include "platform/frame.h"

using namespace rulegrid;

namespace {
// More rows at once than any grading needs: a typing slip, not a request.
constexpr int MaxInsertedRows = 1000;
constexpr int ContextMenuResourceId = 280;
}  // namespace

// A cell range wins over whole selected rows, and those win over the current cell. Clamping raises
// only the top and left edges, so a block lying wholly in the header rows ends with its bottom
// above its top, and row loops over it do nothing.
CRulLibPointsGrid::Block CRulLibPointsGrid::GetSelectionBlock(bool clamp) const
{
    Block b;
    const Range range = GetSelectedRange();
    const std::vector<int> rows = GetSelectedRows();
    if (!range.IsEmpty()) {
        b = {range.top, range.left, range.bottom, range.right};
    } else if (!rows.empty()) {
        // Whole rows cover every value column. Only the first and last entries are used, so rows
        // between them count as selected too.
        b = {rows.front(), 1, rows.back(), GetColCount()};
    } else {
        // With nothing selected the block is one cell. It starts at the first value cell, and a
        // current cell in a header is pushed into the value area even without clamping.
        int row = 2, col = 1;
        if (GetCurrentCell(row, col)) {
            row = std::max(row, 2);
            col = std::max(col, 1);
        }
        b = {row, col, row, col};
    }
    if (clamp) {
        b.top = std::max(b.top, 2);
        b.left = std::max(b.left, 1);
    }
    return b;
}

void CRulLibPointsGrid::ReselectRule()
{
    if (m_owner)
        m_owner->OnSelectRule();
}

// Zero, negate and equal steps share this loop. The block is read before the rule is reselected,
// so it is the selection as the user left it. The rule pointer is fetched only afterwards.
void CRulLibPointsGrid::ChangeSelectedDeltas(int id)
{
    RuleLibraryBarState().RuleLibraryModified = 1;
    const Block b = GetSelectionBlock(true);
    ReselectRule();
    if (!Rule())
        return;
    const int base = LibraryBaseIndex(), sizes = SizeCount();
    for (int col = b.left; col <= std::min(b.right, GetColCount()); ++col) {
        // Equal steps take the first selected step that is not the base's, with the sign
        // of its side of the base.
        const int first = b.top - 2 == base ? b.top + 1 : b.top;
        // The step is read before the loop overwrites its cell, and is turned to point outward.
        // With base size 2 and a block starting at size 0 whose delta is -0.5, v becomes 0.5:
        // sizes 3 and 4 get 0.5, sizes 0 and 1 get -0.5.
        double v = GetCellDelta(first, col);
        if (first - 2 < base)
            v = -v;
        for (int k = 0; k < sizes; ++k) {
            const int row = RuleToRow(k);
            // The base size is never written, so its row stays the fixed reference even in the
            // middle of a block.
            if (k == base || row < b.top || row > b.bottom)
                continue;
            switch (id) {
            case ZeroCommand: SetCellDelta(0.0, row, col); break;
            case NegateCommand: SetCellDelta(-GetCellDelta(row, col), row, col); break;
            case EqualStepsCommand: SetCellDelta(k > base ? v : -v, row, col); break;
            default: break;
            }
        }
        // Cumulative values depend on the neighbours.
        for (int k = 0; k < sizes; ++k)
            RefreshCell(RuleToRow(k), col);
    }
}

// Rows 0 and 1 and column 0 hold names, labels and sizes, so copy and paste must start at row 2,
// column 1 or later. The current cell moves only if the grid has such a cell.
void CRulLibPointsGrid::MoveSelectionOutOfHeaders()
{
    int row = 0, col = 0;
    if (GetCurrentCell(row, col) && (row < 2 || col < 1) && GetRowCount() >= 2 && GetColCount() >= 1)
        SetCurrentCell(std::max(row, 2), std::max(col, 1));
    const Range range = GetSelectedRange();
    if (!range.IsEmpty() && (range.top < 2 || range.left < 1))
        SelectRange({std::max(range.top, 2), std::max(range.left, 1), range.bottom, range.right});
}

void CRulLibPointsGrid::OnCopyCells()
{
    MoveSelectionOutOfHeaders();
    Copy();
}

// The paste first puts plain text into the cells. That text is then parsed and stored in the rule
// column by column, and the display is rebuilt from the stored deltas.
void CRulLibPointsGrid::OnPasteCells()
{
    MoveSelectionOutOfHeaders();
    LockUpdate(true);
    RuleLibraryBarState().RuleLibraryModified = 1;
    ReselectRule();
    CGradeRule* rule = Rule();
    if (!rule) {
        LockUpdate(false);
        return;
    }
    const bool locked = SetLockFlag(true);
    Paste();
    SetLockFlag(locked);
    // A block that reached past the rule is cut back to it.
    SetCounts();
    // Puts back the grey base row and the editable size rows, whatever the paste left in the
    // cells.
    StyleValueArea();
    const int base = LibraryBaseIndex(), sizes = SizeCount();
    // Values are compared as formatted text. A cell whose text still matches the stored delta is
    // not written, so digits beyond the shown precision survive a paste.
    auto store = [this](int k, int col) {
        const int row = RuleToRow(k);
        const double value = ParseCell(row, col);
        if (FormatLength(value) != FormatLength(GetCellDelta(row, col)))
            SetCellDelta(value, row, col);
    };
    for (int col = 1; col <= GetColCount(); ++col) {
        // Whatever was pasted over the base size is replaced by zero and not stored.
        if (base >= 0 && base < sizes)
            SetValueRange(RuleToRow(base), col, FormatLength(0.0));
        // Outward from the base, so that an offset resolves against sizes already stored.
        for (int k = base + 1; k < sizes; ++k)
            store(k, col);
        // With cumulative display, base 1 and pasted offsets 1.0 and 2.5 for sizes 2 and 3, size 2
        // stores 1.0 and size 3 then stores 2.5 - 1.0 = 1.5. The sizes below the base work the
        // same way downward.
        for (int k = base - 1; k >= 0; --k)
            store(k, col);
        for (int k = 0; k < sizes; ++k)
            RefreshCell(RuleToRow(k), col);
    }
    SetCounts();
    LockUpdate(false);
}

// The open edit is committed first, while its cell still belongs to the rule row it was typed for.
void CRulLibPointsGrid::OnInsertRows()
{
    CommitEdit();
    RuleLibraryBarState().RuleLibraryModified = 1;
    int count = 1;
    CPromptDlg prompt(Control());
    if (!prompt.AskInt(InsertPromptStringId, &count))
        count = 0;
    CGradeRule* rule = Rule();
    if (!rule)
        return;
    // A count above the limit is refused as a whole, not cut down.
    if (count > MaxInsertedRows) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 "At most " + std::to_string(MaxInsertedRows) + " rule rows can be inserted at once.", 0);
        return;
    }
    const Block b = GetSelectionBlock(true);
    // Two grid columns make one rule row, so columns 5 and 6 both give rule row 2.
    rule->InsertRows((b.left - 1) / 2, count);
    ShowRule(rule);
}

void CRulLibPointsGrid::OnDeleteRows()
{
    RuleLibraryBarState().RuleLibraryModified = 1;
    const Block b = GetSelectionBlock(true);
    ReselectRule();
    CGradeRule* rule = Rule();
    if (!rule)
        return;
    // Selecting either column of a pair deletes the whole rule row: columns 4 to 5 give rows 1 to
    // 2.
    rule->DeleteRows((b.left - 1) / 2, (b.right - 1) / 2);
    ShowRule(rule);
}

// The rule of the list's entry, by its item data: under a step sort key the entry's text
// is a label, not a rule name.
void CRulLibPointsGrid::OnCopyRowToGrading()
{
    const CGradeRule* rule = Rule();
    if (!GetCurrentPiece() || !rule)
        return;
    const int r = (GetSelectionBlock(true).left - 1) / 2;
    if (r >= rule->GetRowCount())
        return;
    CContourPoint& clipboard = GradeClipboard();
    rule->ApplyToGrading(r, clipboard, false);
    // The link carries row -1 when the rule has a single row, and the real row index otherwise.
    clipboard.RuleLink().Assign(rule->GetName().c_str(), rule->GetRowCount() == 1 ? -1 : r, 1, 1,
                                rule->GetStoredRowName(r).c_str());
    // Set last, once the grading and its link are filled in. Pasting to a row and its menu item
    // both depend on it.
    GradeClipboardValid() = 1;
}

void CRulLibPointsGrid::OnPasteGradingToRow()
{
    RuleLibraryBarState().RuleLibraryModified = 1;
    CGradeRule* rule = Rule();
    if (!GradeClipboardValid() || !GetCurrentPiece() || !rule)
        return;
    const int r = (GetSelectionBlock(true).left - 1) / 2;
    if (r >= rule->GetRowCount())
        return;
    rule->StoreFromGrading(r, GradeClipboard(), false);
    const CRuleSizeTable* table = GetCurrentRuleTable();
    for (int i = 0; table && i < Design().SizeCount; ++i) {
        // The table maps a design size to a library size. Design sizes that map to none, or to the
        // base, have no cell to redraw.
        const int k = table->GetRuleSize(i);
        if (k < 0 || k == LibraryBaseIndex() || k >= SizeCount())
            continue;
        RefreshCell(RuleToRow(k), RuleToCol(r, true));
        RefreshCell(RuleToRow(k), RuleToCol(r, false));
    }
}

// True means the id belongs to the grid, even if the command found nothing to do.
bool CRulLibPointsGrid::RunCommand(int id)
{
    switch (id) {
    case ZeroCommand: OnZeroDeltas(); return true;
    case EqualStepsCommand: OnEqualSteps(); return true;
    case NegateCommand: OnNegateDeltas(); return true;
    case CopyCommand:
    case rulebar::CopyCells: OnCopyCells(); return true;
    case PasteCommand:
    case rulebar::PasteCells: OnPasteCells(); return true;
    case InsertRowsCommand: OnInsertRows(); return true;
    case DeleteRowsCommand: OnDeleteRows(); return true;
    case rulebar::CopyRowToGrading: OnCopyRowToGrading(); return true;
    case rulebar::PasteGradingToRow: OnPasteGradingToRow(); return true;
    default: break;
    }
    // Applying and making rules are the bar's.
    return m_owner && m_owner->RunCommand(id);
}

bool CRulLibPointsGrid::IsMenuItemEnabled(int id) const
{
    const CGradeRule* rule = Rule();
    const bool table = GetCurrentRuleTable() != nullptr;
    switch (id) {
    case DeleteRowsCommand: {
        if (!rule)
            return true;
        const Block b = GetSelectionBlock(true);
        // Deleting is not offered when the block spans all rule rows. With three rows, columns 1
        // to 6 disable it and columns 1 to 4 do not; a rule with one row always disables it.
        return !((b.left - 1) / 2 <= 0 && (b.right - 1) / 2 >= rule->GetRowCount() - 1);
    }
    case rulebar::CopyRowToGrading: return table;
    case rulebar::PasteGradingToRow:
        return table && GradeClipboardValid() && m_owner && m_owner->RuleListControl() &&
               m_owner->RuleListControl()->GetCount() > 0;
    case rulebar::NewRuleFromPoints: return table && m_owner && m_owner->Library() && GetCurrentPiece();
    case rulebar::ApplyRuleToSelection:
    case rulebar::ApplyRuleByNames:
    case rulebar::ApplyLibraryByNames: return table && m_owner && m_owner->IsCommandEnabled(id);
    default: return true;
    }
}

void CRulLibPointsGrid::OnRightButtonDown(platform::Point at)
{
    CommitEdit();
    // Columns come in pairs, so fewer than two means that no rule row is shown.
    if (GetColCount() <= 1) {
        if (m_owner)
            m_owner->OnRightButtonDown(at);
        return;
    }
    const auto* menus = platform::FindMenuResource(ContextMenuResourceId);
    if (!menus || static_cast<int>(menus->size()) <= rulebar::GridContextMenuIndex || !Control())
        return;
    // The items are copied, so disabling some does not alter the menu resource.
    std::vector<platform::MenuItem> items = (*menus)[rulebar::GridContextMenuIndex].popup;
    for (platform::MenuItem& item : items)
        item.disabled = item.id != 0 && !IsMenuItemEnabled(item.id);
    if (const int chosen = platform::TrackPopupMenu(items, *Control(), at))
        RunCommand(chosen);
}
