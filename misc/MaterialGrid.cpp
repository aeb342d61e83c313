// The table kit behind the material table: cells, styles, the current cell with
// its edit in progress, selected rows, undo, and the grid control that shows it.
#include <algorithm>

#include "misc/MaterialTable.h"

namespace {

constexpr int kDefaultRowHeight = 18;
constexpr int kDefaultColWidth = 64;
// Steps kept for undo.
constexpr std::size_t kUndoLimit = 100;

}  // namespace

// Row 0 and column 0 hold the titles and exist from the start, but the counts leave them out.
// Cells, row heights and selection marks therefore have row count + 1 entries each, and every
// change of the rows must resize all three alike.
CCellGrid::CCellGrid()
    : m_cells(1, std::vector<Cell>(1)), m_rowHeights(1, kDefaultRowHeight), m_colWidths(1, kDefaultColWidth),
      m_selected(1, 0)
{}

CCellGrid::~CCellGrid() = default;

void CCellGrid::Attach(platform::Window* control)
{
    // With a null control the grid still works as a plain table; Show and OnControlNotify then do
    // nothing.
    m_pControl = control;
    Show();
}

void CCellGrid::LockUpdate(bool lock)
{
    // Locks nest, and a surplus unlock is ignored. Only the unlock that brings the count back to 0
    // redraws, and only if something asked for it meanwhile.
    m_lock += lock ? 1 : -1;
    if (m_lock < 0)
        m_lock = 0;
    if (m_lock == 0 && m_showPending)
        Show();
}

bool CCellGrid::ValidCell(int row, int col) const
{
    // Hidden columns lie behind the visible ones. With 5 columns and 4 hidden ones, 0 to 9 are
    // valid and 6 to 9 are never shown.
    return row >= 0 && row <= GetRowCount() && col >= 0 && col <= m_colCount + m_hiddenCols;
}

// Must run before a change, as it stores the table as it is now: cells with their styles, and row
// heights. Inside a transaction it does nothing, because BeginTrans has already taken the one
// snapshot.
void CCellGrid::Record()
{
    if (!m_recording || m_transDepth > 0)
        return;
    // At the limit the oldest step makes room for the new one.
    if (m_undo.size() >= kUndoLimit)
        m_undo.erase(m_undo.begin());
    m_undo.push_back({std::string(), m_cells, m_rowHeights});
}

void CCellGrid::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    // Leaving early on an unchanged count avoids an undo step that would undo nothing.
    if (rows == GetRowCount())
        return;
    Record();
    const std::size_t width = static_cast<std::size_t>(1 + m_colCount + m_hiddenCols);
    m_cells.resize(static_cast<std::size_t>(rows) + 1, std::vector<Cell>(width));
    m_rowHeights.resize(m_cells.size(), kDefaultRowHeight);
    m_selected.resize(m_cells.size(), 0);
    // If the current row is cut off, there is no current cell any more and its unfinished edit is
    // dropped.
    if (m_curRow > rows)
        m_curRow = m_curCol = -1, m_editing = false;
    Show();
}

void CCellGrid::SetColCount(int cols)
{
    m_colCount = std::max(cols, 0);
    const std::size_t width = static_cast<std::size_t>(1 + m_colCount + m_hiddenCols);
    // Cells keep their index when the count changes: going from 5 to 6 columns with hidden ones
    // behind them turns column 6 from hidden into visible, contents included.
    for (auto& row : m_cells)
        row.resize(width);
    m_colWidths.resize(static_cast<std::size_t>(1 + m_colCount), kDefaultColWidth);
    if (m_curCol > m_colCount)
        m_curRow = m_curCol = -1, m_editing = false;
    Show();
}

void CCellGrid::SetHiddenColCount(int cols)
{
    m_hiddenCols = std::max(cols, 0);
    // Called with the unchanged count just to resize the rows to the new total width.
    SetColCount(m_colCount);
}

void CCellGrid::InsertRows(int row, int count)
{
    // New rows go in front of row; row count + 1 appends them at the end.
    if (count < 1 || row < 1 || row > GetRowCount() + 1)
        return;
    Record();
    const std::size_t width = static_cast<std::size_t>(1 + m_colCount + m_hiddenCols);
    m_cells.insert(m_cells.begin() + row, static_cast<std::size_t>(count), std::vector<Cell>(width));
    m_rowHeights.insert(m_rowHeights.begin() + row, static_cast<std::size_t>(count), kDefaultRowHeight);
    m_selected.insert(m_selected.begin() + row, static_cast<std::size_t>(count), 0);
    // The current cell moves along with its contents: current row 4 becomes 6 when two rows are
    // inserted at 3.
    if (m_curRow >= row)
        m_curRow += count;
    Show();
}

void CCellGrid::RemoveRows(int from, int to)
{
    // Both ends are included and are clipped to the table, so the title row can't be removed.
    from = std::max(from, 1);
    to = std::min(to, GetRowCount());
    if (from > to)
        return;
    Record();
    m_cells.erase(m_cells.begin() + from, m_cells.begin() + to + 1);
    m_rowHeights.erase(m_rowHeights.begin() + from, m_rowHeights.begin() + to + 1);
    m_selected.erase(m_selected.begin() + from, m_selected.begin() + to + 1);
    // If the current row goes, the row that moved up into its place becomes current, or the last
    // row if none did.
    if (m_curRow >= from && m_curRow <= to) {
        m_editing = false;
        m_curRow = std::min(from, GetRowCount());
        if (m_curRow < 1)
            m_curRow = m_curCol = -1;
    } else if (m_curRow > to) {
        // Removing rows 2 to 3 moves current row 5 to 5 - (3 - 2 + 1) = 3.
        m_curRow -= to - from + 1;
    }
    Show();
}

std::string CCellGrid::GetValueRowCol(int row, int col) const
{
    if (!ValidCell(row, col))
        return std::string();
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].value;
}

void CCellGrid::SetValueRange(int row, int col, const std::string& value)
{
    if (!ValidCell(row, col))
        return;
    // Outside a transaction each call copies the whole table, even for an unchanged value. Bulk
    // filling should therefore switch recording off, as LoadMaterialTable does, or run in a
    // transaction.
    Record();
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].value = value;
    // The cell's editor shows the new value: an older edit must not come back over it.
    if (row == m_curRow && col == m_curCol)
        m_editing = false;
    Show();
}

CCellGrid::CellStyle CCellGrid::GetStyle(int row, int col) const
{
    if (!ValidCell(row, col))
        return CellStyle{};
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].style;
}

void CCellGrid::SetStyleRange(int row1, int col1, int row2, int col2, const CellStyle& style)
{
    // Clipped to the existing cells, so rows must be created before they are styled. Styles alone
    // cause neither an undo step nor a redraw.
    for (int r = std::max(row1, 0); r <= std::min(row2, GetRowCount()); ++r)
        for (int c = std::max(col1, 0); c <= std::min(col2, m_colCount + m_hiddenCols); ++c)
            m_cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].style = style;
}

int CCellGrid::GetRowHeight(int row) const
{
    return row >= 0 && row <= GetRowCount() ? m_rowHeights[static_cast<std::size_t>(row)] : 0;
}

void CCellGrid::SetRowHeight(int row1, int row2, int height)
{
    for (int r = std::max(row1, 0); r <= std::min(row2, GetRowCount()); ++r)
        m_rowHeights[static_cast<std::size_t>(r)] = height;
}

int CCellGrid::GetColWidth(int col) const
{
    return col >= 0 && col <= m_colCount ? m_colWidths[static_cast<std::size_t>(col)] : 0;
}

void CCellGrid::SetColWidth(int col1, int col2, int width)
{
    for (int c = std::max(col1, 0); c <= std::min(col2, m_colCount); ++c)
        m_colWidths[static_cast<std::size_t>(c)] = width;
}

bool CCellGrid::SetCurrentCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 0 || col > m_colCount)
        return false;
    if (row == m_curRow && col == m_curCol)
        return true;
    // OnLeftCell may refuse the move, in which case cell and edit stay as they are. It is not
    // asked while there is no current cell.
    if (m_curRow >= 0 && !OnLeftCell(m_curRow, m_curCol, row, col))
        return false;
    // Stores the edit in the cell at m_curRow and m_curCol, so it has to run before these change.
    TransferCurrentCell();
    m_curRow = row;
    m_curCol = col;
    Show();
    return true;
}

bool CCellGrid::GetCurrentCell(int& row, int& col) const
{
    row = m_curRow;
    col = m_curCol;
    return m_curRow >= 0;
}

void CCellGrid::SetEditText(const std::string& text)
{
    // Only cells of kind Edit accept text. It stays apart from the cell's value until
    // TransferCurrentCell stores it.
    if (m_curRow < 1 || GetStyle(m_curRow, m_curCol).kind != CellKind::Edit)
        return;
    m_editing = true;
    m_editText = text;
    Show();
}

bool CCellGrid::TransferCurrentCell()
{
    if (!m_editing)
        return true;
    m_editing = false;
    // An accepted edit is an ordinary value change and gets its own undo step while recording is
    // on.
    SetValueRange(m_curRow, m_curCol, m_editText);
    return true;
}

void CCellGrid::SelectRows(int first, int last)
{
    // Replaces the earlier selection without a notification; the User methods send that.
    std::fill(m_selected.begin(), m_selected.end(), 0);
    for (int r = std::max(first, 1); r <= std::min(last, GetRowCount()); ++r)
        m_selected[static_cast<std::size_t>(r)] = 1;
}

void CCellGrid::ClearSelection() { std::fill(m_selected.begin(), m_selected.end(), 0); }

std::vector<int> CCellGrid::GetSelectedRows() const
{
    std::vector<int> rows;
    for (std::size_t r = 1; r < m_selected.size(); ++r)
        if (m_selected[r])
            rows.push_back(static_cast<int>(r));
    return rows;
}

void CCellGrid::BeginTrans(const std::string& name)
{
    // The snapshot is taken before the depth rises, since Record does nothing inside a
    // transaction. Nested calls only count, so everything up to the outermost CommitTrans is
    // undone as one step.
    if (m_recording && m_transDepth == 0) {
        Record();
        m_undo.back().name = name;
    }
    ++m_transDepth;
}

void CCellGrid::CommitTrans()
{
    if (m_transDepth > 0)
        --m_transDepth;
}

std::string CCellGrid::GetUndoName(int index) const
{
    if (index < 0 || index >= GetUndoCount())
        return std::string();
    return m_undo[static_cast<std::size_t>(index)].name;
}

bool CCellGrid::Undo()
{
    if (m_undo.empty())
        return false;
    Snapshot last = std::move(m_undo.back());
    m_undo.pop_back();
    m_cells = std::move(last.cells);
    m_rowHeights = std::move(last.heights);
    // The restored table may have another number of rows, so the marks are rebuilt empty.
    m_selected.assign(m_cells.size(), 0);
    m_editing = false;
    // A current row beyond the restored table moves to the last row, or to none if only the titles
    // are left.
    if (m_curRow > GetRowCount())
        m_curRow = GetRowCount() >= 1 ? GetRowCount() : -1;
    if (m_curRow < 0)
        m_curCol = -1;
    Show();
    return true;
}

void CCellGrid::UserClickCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 0 || col > m_colCount)
        return;
    // The outcome is not checked: the selection and the click notifications follow even if
    // OnLeftCell refuses the move.
    SetCurrentCell(row, col);
    // A click on a row's title cell selects the whole row.
    const bool wasSelected = !GetSelectedRows().empty();
    if (col == 0)
        SelectRows(row, row);
    else
        ClearSelection();
    // Also reported when a plain click has just removed an earlier selection, but not when there
    // was none.
    if (col == 0 || wasSelected)
        OnChangedSelection();
    OnLButtonClickedRowCol(row, col);
    if (GetStyle(row, col).kind == CellKind::PushButton)
        OnClickedButtonRowCol(row, col);
}

void CCellGrid::UserDblClickCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 0 || col > m_colCount)
        return;
    OnLButtonDblClkRowCol(row, col);
}

void CCellGrid::UserTypeInCell(int row, int col, const std::string& text)
{
    SetCurrentCell(row, col);
    // If the move was refused, the text would otherwise land in the cell that is still current.
    if (m_curRow == row && m_curCol == col)
        SetEditText(text);
}

void CCellGrid::UserSelectRows(int first, int last)
{
    SelectRows(first, last);
    OnChangedSelection();
}

void CCellGrid::OnControlNotify(int code)
{
    if (!m_pControl)
        return;
    // Show adds one line per row starting with the titles, so the list index is the row number and
    // 0 is the title line.
    const int row = m_pControl->GetCurSel();
    if (row < 1)
        return;
    // The list knows no columns: a click counts as one on the row's title cell, a double click as
    // one on column 1.
    if (code == platform::LBN_SELCHANGE)
        UserClickCell(row, 0);
    else if (code == platform::LBN_DBLCLK)
        UserDblClickCell(row, 1);
}

bool CCellGrid::OnLeftCell(int, int, int, int) { return true; }

bool CCellGrid::OnLButtonClickedRowCol(int, int) { return true; }

bool CCellGrid::OnLButtonDblClkRowCol(int, int) { return true; }

void CCellGrid::OnClickedButtonRowCol(int, int) {}

void CCellGrid::OnChangedSelection() {}

// One line per row, cells separated by tabs; the cell being edited shows its edit.
void CCellGrid::Show()
{
    if (!m_pControl)
        return;
    // While locked, only the wish to redraw is noted, and LockUpdate fulfils it.
    if (m_lock > 0) {
        m_showPending = true;
        return;
    }
    m_showPending = false;
    m_pControl->ResetContent();
    for (int r = 0; r <= GetRowCount(); ++r) {
        std::string line;
        for (int c = 0; c <= m_colCount; ++c) {
            if (c)
                line += '\t';
            std::string cell = m_editing && r == m_curRow && c == m_curCol
                                   ? m_editText
                                   : m_cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].value;
            // A tab inside a cell would look like the start of the next one.
            std::replace(cell.begin(), cell.end(), '\t', ' ');
            line += cell;
        }
        m_pControl->AddString(line);
    }
    // ResetContent has dropped the list's selection, so it is set again from the current row.
    m_pControl->SetCurSel(m_curRow >= 1 ? m_curRow : -1);
}
