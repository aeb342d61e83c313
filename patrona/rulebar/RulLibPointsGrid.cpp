// The rule points grid: filling it from the bar's current rule, the cell values (deltas
// or cumulative offsets), storing typed cells and the saved column widths.

#include "patrona/rulebar/RulLibPointsGrid.h"

#include <algorithm>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "platform/profile.h"

using platform::CellGrid;

namespace {

constexpr platform::Color Grey = platform::RGB(0xC0, 0xC0, 0xC0);

// Disabled raised cell for headers, size names and the base row, which the user must not edit.
CellGrid::CellStyle GreyStatic(bool bold = false, bool centred = false)
{
    CellGrid::CellStyle s(CellGrid::CellKind::Static, Grey, centred);
    s.enabled = false;
    s.frame = CellGrid::Frame::Raised;
    s.bold = bold;
    return s;
}

CellGrid::CellStyle ValueCell(bool centred = false, bool spin = false)
{
    CellGrid::CellStyle s(CellGrid::CellKind::Edit, platform::GetSysColor(platform::COLOR_WINDOW), centred);
    s.spin = spin;
    return s;
}

// Widths are keyed by column position, not by rule, so column 3 has the same width whichever rule
// is shown.
std::string WidthKey(int col) { return "ColWidth_" + std::to_string(col); }

}  // namespace

void RegisterRulLibPointsGrid()
{
    RegisterGridWindowClass(rulegrid::ClassName, [] { return std::make_unique<CRulLibPointsGrid>(); });
}

// Asked afresh on each call, and false when there is no grading bar. Showing and parsing must see
// the same mode, or typed offsets would be stored as deltas.
bool CRulLibPointsGrid::CumulativeShown() { return GradeDialogBar() && GradeDialogBar()->CumulativeDisplay; }

void CRulLibPointsGrid::Initialise()
{
    SetUndoRecording(false);
    // Row 0 holds the rule row names, which OnModifyCell stores when they are edited.
    SetTitleRowEditable(true);
    SetRowCount(0);
    SetColCount(0);
}

// The pointer is not kept between calls, because the bar's current rule can change. Callers must
// expect null.
CGradeRule* CRulLibPointsGrid::Rule() const { return m_owner ? m_owner->CurrentRule() : nullptr; }

int CRulLibPointsGrid::SizeCount() const
{
    const CRuleLibrary* library = m_owner ? m_owner->Library() : nullptr;
    return library ? static_cast<int>(library->SizeNames().size()) : 0;
}

// ---- filling --------------------------------------------------------------------------

void CRulLibPointsGrid::SetCounts()
{
    const CGradeRule* rule = Rule();
    // The title row 0 is not part of the row count. Five sizes give a count of 6: row 1 for the
    // axis labels and rows 2 to 6 for the sizes. A rule with three rows gives six columns.
    const int rows = SizeCount() + 1, cols = rule ? 2 * rule->GetRowCount() : 0;
    if (GetRowCount() != rows)
        SetRowCount(rows);
    if (GetColCount() != cols)
        SetColCount(cols);
}

void CRulLibPointsGrid::WriteSizeColumn()
{
    const CRuleLibrary* library = m_owner ? m_owner->Library() : nullptr;
    SetStyleRange(0, 0, 0, 0, GreyStatic());
    SetValueRange(0, 0, "");
    if (GetRowCount() >= 1) {
        SetStyleRange(1, 0, 1, 0, GreyStatic());
        SetValueRange(1, 0, LoadResText(rulegrid::SizeHeaderStringId, "Size"));
    }
    if (!library)
        return;
    const int base = LibraryBaseIndex();
    for (int k = 0; k < SizeCount() && RuleToRow(k) <= GetRowCount(); ++k) {
        SetStyleRange(RuleToRow(k), 0, RuleToRow(k), 0, GreyStatic(k == base));
        SetValueRange(RuleToRow(k), 0, library->SizeNames()[static_cast<size_t>(k)]);
    }
}

// Needs the counts to be set already, since each style runs to the last column.
void CRulLibPointsGrid::StyleValueArea()
{
    const CGradeRule* rule = Rule();
    if (!rule)
        return;
    const int base = LibraryBaseIndex();
    for (int k = 0; k < SizeCount(); ++k) {
        const int row = RuleToRow(k);
        SetStyleRange(row, 1, row, GetColCount(), k == base ? GreyStatic(true) : ValueCell(false, true));
    }
}

// Rebuilds the whole grid from the rule. The old widths are saved before the column count changes
// and loaded again once the new columns exist.
void CRulLibPointsGrid::ShowRule(CGradeRule* rule)
{
    if (m_owner && m_owner->ToolBar())
        if (platform::Window* button = m_owner->ToolBar()->GetDlgItem(rulebar::Cumulative))
            button->SetCheck(CumulativeShown() ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    SaveColumnWidths();
    LockUpdate(true);
    const bool locked = SetLockFlag(false);
    // A cell being typed into belongs to what was shown before.
    if (IsEditing()) {
        int row = 0, col = 0;
        GetCurrentCell(row, col);
        SetCurrentCell(row, col);
    }
    if (!rule) {
        SetColCount(0);
        // Without a rule the sizes stay listed if a library is open, but there are no value
        // columns.
        SetRowCount(m_owner && m_owner->Library() ? SizeCount() + 1 : 0);
        WriteSizeColumn();
    } else {
        SetCounts();
        WriteSizeColumn();
        for (int r = 0; r < rule->GetRowCount(); ++r) {
            const int x = RuleToCol(r, true), y = RuleToCol(r, false);
            // The row's name spans its two columns: the x column carries it.
            SetStyleRange(0, x, 0, x, ValueCell(true));
            // The y column's title is a disabled static cell, so the name can be typed only in the
            // x column.
            CellGrid::CellStyle covered = ValueCell(true);
            covered.kind = CellGrid::CellKind::Static;
            covered.enabled = false;
            SetStyleRange(0, y, 0, y, covered);
            SetValueRange(0, x, rule->GetRowName(r));
            SetValueRange(0, y, "");
            SetStyleRange(1, x, 1, y, GreyStatic(false, true));
            SetValueRange(1, x, LoadResText(rulegrid::XLabelStringId, "x"));
            SetValueRange(1, y, LoadResText(rulegrid::YLabelStringId, "y"));
        }
        StyleValueArea();
        for (int r = 0; r < rule->GetRowCount(); ++r)
            for (int k = 0; k < SizeCount(); ++k) {
                double x = 0, y = 0;
                rule->GetDelta(r, k, x, y);
                // Cumulative offsets are summed from the rule and not from neighbouring cells, so
                // the filling order does not matter.
                ShowCellValue(x, RuleToRow(k), RuleToCol(r, true));
                ShowCellValue(y, RuleToRow(k), RuleToCol(r, false));
            }
    }
    SetLockFlag(locked);
    LoadColumnWidths();
    LockUpdate(false);
}

// ---- column widths --------------------------------------------------------------------

// The widths the user set are kept in the settings whenever the grid is refilled, so
// that the next rule keeps them; only changed values are written.
void CRulLibPointsGrid::SaveColumnWidths()
{
    for (int col = 0; col <= GetColCount(); ++col) {
        const int width = GetColWidth(col);
        // A column without width is not recorded, which keeps its last saved width.
        if (width <= 0)
            continue;
        // The fallback -1 never equals a positive width, so a key not yet saved is always written.
        if (platform::GetProfileInt(platform::kVelmoraIni, rulegrid::WidthSection, WidthKey(col), -1) !=
            width)
            platform::WriteProfileInt(platform::kVelmoraIni, rulegrid::WidthSection, WidthKey(col), width);
    }
}

void CRulLibPointsGrid::LoadColumnWidths()
{
    for (int col = 0; col <= GetColCount(); ++col) {
        const int width = platform::GetProfileInt(platform::kVelmoraIni, rulegrid::WidthSection,
                                                  WidthKey(col), rulegrid::DefaultColumnWidth);
        // A saved width of zero or less falls back to the default, so no column loads invisible.
        SetColWidth(col, col, width > 0 ? width : rulegrid::DefaultColumnWidth);
    }
}

// ---- cells ----------------------------------------------------------------------------

CRulLibPointsGrid::CellPlace CRulLibPointsGrid::CellToRule(int row, int col)
{
    // Row 5, column 4 gives size 3, rule row 1, y axis. Rows 0 and 1 give a negative size, but
    // column 0 still gives rule row 0 because the division rounds toward zero, so callers must
    // test the column themselves.
    return {row - 2, (col - 1) / 2, col % 2 == 1};
}

double CRulLibPointsGrid::GetCellDelta(int row, int col) const
{
    const CGradeRule* rule = Rule();
    const CellPlace p = CellToRule(row, col);
    double x = 0, y = 0;
    if (!rule || col < 1 || !rule->GetDelta(p.row, p.size, x, y))
        return 0.0;
    return p.xAxis ? x : y;
}

// The rule stores x and y together, so the pair is read first and the other axis is written back
// unchanged. A place the rule does not have is ignored.
void CRulLibPointsGrid::SetCellDelta(double value, int row, int col)
{
    CGradeRule* rule = Rule();
    const CellPlace p = CellToRule(row, col);
    double x = 0, y = 0;
    if (!rule || col < 1 || !rule->GetDelta(p.row, p.size, x, y))
        return;
    (p.xAxis ? x : y) = value;
    rule->SetDelta(p.row, p.size, x, y, true, LibraryBaseIndex());
}

double CRulLibPointsGrid::Cumulative(int ruleRow, int size, bool xAxis) const
{
    // The deltas of the sizes between the base and this one (this one left out).
    const CGradeRule* rule = Rule();
    const int base = LibraryBaseIndex();
    double sum = 0;
    // With base 2, size 4 sums size 3 only, and size 0 sums size 1 only. A size next to the base,
    // and the base itself, give an empty range and 0.
    const int from = size > base ? base + 1 : size + 1, to = size > base ? size - 1 : base - 1;
    for (int k = from; rule && k <= to; ++k) {
        double x = 0, y = 0;
        rule->GetDelta(ruleRow, k, x, y);
        sum += xAxis ? x : y;
    }
    return sum;
}

// Changes only the cell's text. With cumulative display, a delta of -0.25 at size 0 and -0.5 at
// size 1, next to base 2, shows -0.75 for size 0.
void CRulLibPointsGrid::ShowCellValue(double delta, int row, int col)
{
    const CellPlace p = CellToRule(row, col);
    double value = delta;
    if (CumulativeShown() && p.size != LibraryBaseIndex())
        value += Cumulative(p.row, p.size, p.xAxis);
    const bool locked = SetLockFlag(false);
    SetValueRange(row, col, FormatLength(value));
    SetLockFlag(locked);
}

// The reverse of ShowCellValue; it returns the delta and leaves storing to the caller. With
// cumulative display the sizes nearer the base must already be stored, because their deltas are
// subtracted: a typed 1.5 with 0.5 before it gives 1.0.
double CRulLibPointsGrid::ParseCell(int row, int col)
{
    double value = 0;
    if (ParseLength(GetValueRowCol(row, col), &value) != 1) {
        const bool locked = SetLockFlag(false);
        SetValueRange(row, col, FormatLength(value));
        SetLockFlag(locked);
    }
    const CellPlace p = CellToRule(row, col);
    if (CumulativeShown() && p.size != LibraryBaseIndex())
        value -= Cumulative(p.row, p.size, p.xAxis);
    return value;
}

// Drops whatever text the cell had in favour of the rule's value.
void CRulLibPointsGrid::RefreshCell(int row, int col) { ShowCellValue(GetCellDelta(row, col), row, col); }

void CRulLibPointsGrid::CommitEdit()
{
    // Text in a cell being edited is always the user's.
    if (IsEditing())
        TransferCurrentCell();
}

// Accepts any text, as ParseCell deals with text that is not a length. The mark lets OnModifyCell
// tell user input from other changes.
bool CRulLibPointsGrid::OnValidateCell(int, int, const std::string&)
{
    m_userEdit = 1;
    return true;
}

void CRulLibPointsGrid::OnSpinCell(int row, int col, int direction)
{
    // Header cells and the base size do not spin.
    if (!Rule() || CellToRule(row, col).size < 0 || CellToRule(row, col).size == LibraryBaseIndex())
        return;
    // Made at the first spin and reused for later ones.
    if (!m_spin)
        m_spin = std::make_unique<CSpinGridControl>(*this, Control() ? Control()->GetDlgCtrlID() : 0);
    m_spin->OnGridSpin(direction == 0 ? CSpinGridControl::SpinUp : CSpinGridControl::SpinDown);
}

// Rows from 2 on hold deltas and row 0 holds names; a change in row 1 stores nothing.
void CRulLibPointsGrid::OnModifyCell(int row, int col)
{
    CGradeRule* rule = Rule();
    if (rule && row >= 2 && col >= 1) {
        const double delta = ParseCell(row, col);
        // A value typed for the base size is not stored, and the refresh below replaces it with
        // the rule's own value.
        if (CellToRule(row, col).size != LibraryBaseIndex())
            SetCellDelta(delta, row, col);
        // The stored value as the grid shows values; the neighbours' offsets follow it.
        for (int k = 0; k < SizeCount(); ++k)
            RefreshCell(RuleToRow(k), col);
    } else if (rule && row == 0 && col >= 1) {
        const int ruleRow = (col - 1) / 2;
        rule->SetRowName(GetValueRowCol(row, col), ruleRow);
        const bool locked = SetLockFlag(false);
        // Shows the name as the rule returns it, which need not be the typed text.
        SetValueRange(0, RuleToCol(ruleRow, true), rule->GetRowName(ruleRow));
        SetValueRange(0, RuleToCol(ruleRow, false), "");
        SetLockFlag(locked);
    }
    // Only a change that went through validation marks the library as modified. The mark is then
    // cleared so that it does not carry over to the next change.
    if (m_userEdit)
        RuleLibraryBarState().RuleLibraryModified = 1;
    m_userEdit = 0;
}
