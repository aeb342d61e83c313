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

CCellGrid::CCellGrid() : m_Cells(1, std::vector<Cell>(1)), m_RowHeights(1, kDefaultRowHeight),
                         m_ColWidths(1, kDefaultColWidth), m_Selected(1, 0)
{
}

CCellGrid::~CCellGrid() = default;

void CCellGrid::Attach(platform::Window* control)
{
    m_pControl = control;
    Show();
}

void CCellGrid::LockUpdate(bool lock)
{
    m_Lock += lock ? 1 : -1;
    if (m_Lock < 0) m_Lock = 0;
    if (m_Lock == 0 && m_ShowPending) Show();
}

bool CCellGrid::ValidCell(int row, int col) const
{
    return row >= 0 && row <= GetRowCount() && col >= 0 && col <= m_ColCount + m_HiddenCols;
}

void CCellGrid::Record()
{
    if (!m_Recording || m_TransDepth > 0) return;
    if (m_Undo.size() >= kUndoLimit) m_Undo.erase(m_Undo.begin());
    m_Undo.push_back({std::string(), m_Cells, m_RowHeights});
}

void CCellGrid::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows == GetRowCount()) return;
    Record();
    const std::size_t width = static_cast<std::size_t>(1 + m_ColCount + m_HiddenCols);
    m_Cells.resize(static_cast<std::size_t>(rows) + 1, std::vector<Cell>(width));
    m_RowHeights.resize(m_Cells.size(), kDefaultRowHeight);
    m_Selected.resize(m_Cells.size(), 0);
    if (m_CurRow > rows) m_CurRow = m_CurCol = -1, m_Editing = false;
    Show();
}

void CCellGrid::SetColCount(int cols)
{
    m_ColCount = std::max(cols, 0);
    const std::size_t width = static_cast<std::size_t>(1 + m_ColCount + m_HiddenCols);
    for (auto& row : m_Cells) row.resize(width);
    m_ColWidths.resize(static_cast<std::size_t>(1 + m_ColCount), kDefaultColWidth);
    if (m_CurCol > m_ColCount) m_CurRow = m_CurCol = -1, m_Editing = false;
    Show();
}

void CCellGrid::SetHiddenColCount(int cols)
{
    m_HiddenCols = std::max(cols, 0);
    SetColCount(m_ColCount);
}

void CCellGrid::InsertRows(int row, int count)
{
    if (count < 1 || row < 1 || row > GetRowCount() + 1) return;
    Record();
    const std::size_t width = static_cast<std::size_t>(1 + m_ColCount + m_HiddenCols);
    m_Cells.insert(m_Cells.begin() + row, static_cast<std::size_t>(count), std::vector<Cell>(width));
    m_RowHeights.insert(m_RowHeights.begin() + row, static_cast<std::size_t>(count), kDefaultRowHeight);
    m_Selected.insert(m_Selected.begin() + row, static_cast<std::size_t>(count), 0);
    if (m_CurRow >= row) m_CurRow += count;
    Show();
}

void CCellGrid::RemoveRows(int from, int to)
{
    from = std::max(from, 1);
    to = std::min(to, GetRowCount());
    if (from > to) return;
    Record();
    m_Cells.erase(m_Cells.begin() + from, m_Cells.begin() + to + 1);
    m_RowHeights.erase(m_RowHeights.begin() + from, m_RowHeights.begin() + to + 1);
    m_Selected.erase(m_Selected.begin() + from, m_Selected.begin() + to + 1);
    if (m_CurRow >= from && m_CurRow <= to) {
        m_Editing = false;
        m_CurRow = std::min(from, GetRowCount());
        if (m_CurRow < 1) m_CurRow = m_CurCol = -1;
    } else if (m_CurRow > to) {
        m_CurRow -= to - from + 1;
    }
    Show();
}

std::string CCellGrid::GetValueRowCol(int row, int col) const
{
    if (!ValidCell(row, col)) return std::string();
    return m_Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].value;
}

void CCellGrid::SetValueRange(int row, int col, const std::string& value)
{
    if (!ValidCell(row, col)) return;
    Record();
    m_Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].value = value;
    // The cell's editor shows the new value: an older edit must not come back over it.
    if (row == m_CurRow && col == m_CurCol) m_Editing = false;
    Show();
}

CCellGrid::CellStyle CCellGrid::GetStyle(int row, int col) const
{
    if (!ValidCell(row, col)) return CellStyle{};
    return m_Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].style;
}

void CCellGrid::SetStyleRange(int row1, int col1, int row2, int col2, const CellStyle& style)
{
    for (int r = std::max(row1, 0); r <= std::min(row2, GetRowCount()); ++r)
        for (int c = std::max(col1, 0); c <= std::min(col2, m_ColCount + m_HiddenCols); ++c)
            m_Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].style = style;
}

int CCellGrid::GetRowHeight(int row) const
{
    return row >= 0 && row <= GetRowCount() ? m_RowHeights[static_cast<std::size_t>(row)] : 0;
}

void CCellGrid::SetRowHeight(int row1, int row2, int height)
{
    for (int r = std::max(row1, 0); r <= std::min(row2, GetRowCount()); ++r)
        m_RowHeights[static_cast<std::size_t>(r)] = height;
}

int CCellGrid::GetColWidth(int col) const
{
    return col >= 0 && col <= m_ColCount ? m_ColWidths[static_cast<std::size_t>(col)] : 0;
}

void CCellGrid::SetColWidth(int col1, int col2, int width)
{
    for (int c = std::max(col1, 0); c <= std::min(col2, m_ColCount); ++c)
        m_ColWidths[static_cast<std::size_t>(c)] = width;
}

bool CCellGrid::SetCurrentCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 0 || col > m_ColCount) return false;
    if (row == m_CurRow && col == m_CurCol) return true;
    if (m_CurRow >= 0 && !OnLeftCell(m_CurRow, m_CurCol, row, col)) return false;
    TransferCurrentCell();
    m_CurRow = row;
    m_CurCol = col;
    Show();
    return true;
}

bool CCellGrid::GetCurrentCell(int& row, int& col) const
{
    row = m_CurRow;
    col = m_CurCol;
    return m_CurRow >= 0;
}

void CCellGrid::SetEditText(const std::string& text)
{
    if (m_CurRow < 1 || GetStyle(m_CurRow, m_CurCol).kind != CellKind::Edit) return;
    m_Editing = true;
    m_EditText = text;
    Show();
}

bool CCellGrid::TransferCurrentCell()
{
    if (!m_Editing) return true;
    m_Editing = false;
    SetValueRange(m_CurRow, m_CurCol, m_EditText);
    return true;
}

void CCellGrid::SelectRows(int first, int last)
{
    std::fill(m_Selected.begin(), m_Selected.end(), 0);
    for (int r = std::max(first, 1); r <= std::min(last, GetRowCount()); ++r) m_Selected[static_cast<std::size_t>(r)] = 1;
}

void CCellGrid::ClearSelection()
{
    std::fill(m_Selected.begin(), m_Selected.end(), 0);
}

std::vector<int> CCellGrid::GetSelectedRows() const
{
    std::vector<int> rows;
    for (std::size_t r = 1; r < m_Selected.size(); ++r)
        if (m_Selected[r]) rows.push_back(static_cast<int>(r));
    return rows;
}

void CCellGrid::BeginTrans(const std::string& name)
{
    if (m_Recording && m_TransDepth == 0) {
        Record();
        m_Undo.back().name = name;
    }
    ++m_TransDepth;
}

void CCellGrid::CommitTrans()
{
    if (m_TransDepth > 0) --m_TransDepth;
}

std::string CCellGrid::GetUndoName(int index) const
{
    if (index < 0 || index >= GetUndoCount()) return std::string();
    return m_Undo[static_cast<std::size_t>(index)].name;
}

bool CCellGrid::Undo()
{
    if (m_Undo.empty()) return false;
    Snapshot last = std::move(m_Undo.back());
    m_Undo.pop_back();
    m_Cells = std::move(last.cells);
    m_RowHeights = std::move(last.heights);
    m_Selected.assign(m_Cells.size(), 0);
    m_Editing = false;
    if (m_CurRow > GetRowCount()) m_CurRow = GetRowCount() >= 1 ? GetRowCount() : -1;
    if (m_CurRow < 0) m_CurCol = -1;
    Show();
    return true;
}

void CCellGrid::UserClickCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 0 || col > m_ColCount) return;
    SetCurrentCell(row, col);
    // A click on a row's title cell selects the whole row.
    const bool wasSelected = !GetSelectedRows().empty();
    if (col == 0)
        SelectRows(row, row);
    else
        ClearSelection();
    if (col == 0 || wasSelected) OnChangedSelection();
    OnLButtonClickedRowCol(row, col);
    if (GetStyle(row, col).kind == CellKind::PushButton) OnClickedButtonRowCol(row, col);
}

void CCellGrid::UserDblClickCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 0 || col > m_ColCount) return;
    OnLButtonDblClkRowCol(row, col);
}

void CCellGrid::UserTypeInCell(int row, int col, const std::string& text)
{
    SetCurrentCell(row, col);
    if (m_CurRow == row && m_CurCol == col) SetEditText(text);
}

void CCellGrid::UserSelectRows(int first, int last)
{
    SelectRows(first, last);
    OnChangedSelection();
}

void CCellGrid::OnControlNotify(int code)
{
    if (!m_pControl) return;
    const int row = m_pControl->GetCurSel();
    if (row < 1) return;
    if (code == platform::LBN_SELCHANGE)
        UserClickCell(row, 0);
    else if (code == platform::LBN_DBLCLK)
        UserDblClickCell(row, 1);
}

bool CCellGrid::OnLeftCell(int, int, int, int)
{
    return true;
}

bool CCellGrid::OnLButtonClickedRowCol(int, int)
{
    return true;
}

bool CCellGrid::OnLButtonDblClkRowCol(int, int)
{
    return true;
}

void CCellGrid::OnClickedButtonRowCol(int, int) {}

void CCellGrid::OnChangedSelection() {}

// One line per row, cells separated by tabs; the cell being edited shows its edit.
void CCellGrid::Show()
{
    if (!m_pControl) return;
    if (m_Lock > 0) {
        m_ShowPending = true;
        return;
    }
    m_ShowPending = false;
    m_pControl->ResetContent();
    for (int r = 0; r <= GetRowCount(); ++r) {
        std::string line;
        for (int c = 0; c <= m_ColCount; ++c) {
            if (c) line += '\t';
            std::string cell = m_Editing && r == m_CurRow && c == m_CurCol
                                   ? m_EditText
                                   : m_Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].value;
            std::replace(cell.begin(), cell.end(), '\t', ' ');
            line += cell;
        }
        m_pControl->AddString(line);
    }
    m_pControl->SetCurSel(m_CurRow >= 1 ? m_CurRow : -1);
}
