// The grid kit: cells, styles, the current cell with its edit in progress,
// selections, the clipboard, undo, and the grid control that shows it.
#include "platform/grid.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/clipboard.h"

namespace platform {

namespace {

// Both sizes seed title row 0 and title column 0. Later rows take their height from
// m_defaultRowHeight, which can be changed, while later columns start at kDefaultColWidth.
constexpr int kDefaultRowHeight = 18;
constexpr int kDefaultColWidth = 64;
// Steps kept for undo.
constexpr std::size_t kUndoLimit = 100;

}  // namespace

// The title row and title column exist from the start, so m_cells holds at least one row and
// GetRowCount, its size less one, starts at 0 and cannot go negative.
CellGrid::CellGrid()
    : m_cells(1, std::vector<Cell>(1)), m_rowHeights(1, kDefaultRowHeight), m_colWidths(1, kDefaultColWidth),
      m_defaultRowHeight(kDefaultRowHeight), m_selected(1, 0)
{}

namespace {
// Which table each grid control shows.
std::map<const Window*, const CellGrid*>& ShownTables()
{
    // The map holds plain pointers and owns neither side, so an entry has to be taken out before
    // its table dies; the destructor and Attach do that through Forget.
    static std::map<const Window*, const CellGrid*> tables;
    return tables;
}
// A table that leaves its control forgets it, unless a later table shows there now.
void Forget(const Window* control, const CellGrid* table)
{
    const auto at = ShownTables().find(control);
    // If table A and then table B were attached to one control, the entry names B; destroying A
    // finds B there and leaves the entry alone.
    if (at != ShownTables().end() && at->second == table)
        ShownTables().erase(at);
}
}  // namespace

CellGrid::~CellGrid() { Forget(m_pControl, this); }

// Moves the table to another control, or detaches it when control is null. The old entry goes
// first, so the table is listed under one control at most.
void CellGrid::Attach(Window* control)
{
    Forget(m_pControl, this);
    m_pControl = control;
    if (m_pControl) {
        ShownTables()[m_pControl] = this;
        // The two drag settings may have been made while there was no control to tell, so a new
        // control is told both here.
        m_pControl->SetGridRowsMovable(m_rowsMovable);
        m_pControl->SetGridRowsDraggable(m_rowsDraggable);
    }
    Show();
}

const CellGrid* CellGrid::ShownIn(const Window& control)
{
    const auto at = ShownTables().find(&control);
    return at == ShownTables().end() ? nullptr : at->second;
}

// The second index counts columns as shown, not table columns. With widths 64, 0, 64 m_shownCols
// is {0, 2}, so shown column 1 is table column 2. Show alone refills m_shownCols, so while updates
// are locked it still matches what the control was last given.
std::shared_ptr<const CellGrid::Choices> CellGrid::ShownChoices(int row, int shownCol) const
{
    if (shownCol < 0 || shownCol >= static_cast<int>(m_shownCols.size()))
        return nullptr;
    const CellStyle style = GetStyle(row, m_shownCols[static_cast<std::size_t>(shownCol)]);
    const bool list = style.kind == CellKind::DropList || style.kind == CellKind::ColourList;
    return list ? style.choices : nullptr;
}

// The row needs no check of its own: GetStyle answers a row outside the table with a default
// style, whose spin is false.
bool CellGrid::ShownSpin(int row, int shownCol) const
{
    if (shownCol < 0 || shownCol >= static_cast<int>(m_shownCols.size()))
        return false;
    const CellStyle style = GetStyle(row, m_shownCols[static_cast<std::size_t>(shownCol)]);
    return style.kind == CellKind::Edit && style.spin;
}

// Row 0 is ruled out even when the title row is editable, because UserClickCell ignores clicks
// there. The answer thus agrees with what a click will do.
bool CellGrid::ShownClickSets(int row, int shownCol) const
{
    if (row < 1 || row > GetRowCount() || shownCol < 0 || shownCol >= static_cast<int>(m_shownCols.size()))
        return false;
    const int col = m_shownCols[static_cast<std::size_t>(shownCol)];
    const CellKind kind = GetStyle(row, col).kind;
    return (kind == CellKind::CheckBox || kind == CellKind::Radio) && IsCellEditable(row, col);
}

bool CellGrid::ShownEditable(int row, int shownCol) const
{
    if (shownCol < 0 || shownCol >= static_cast<int>(m_shownCols.size()))
        return false;
    return IsCellEditable(row, m_shownCols[static_cast<std::size_t>(shownCol)]);
}

bool CellGrid::ShownCentred(int row, int shownCol) const
{
    if (shownCol < 0 || shownCol >= static_cast<int>(m_shownCols.size()))
        return false;
    return GetStyle(row, m_shownCols[static_cast<std::size_t>(shownCol)]).centred;
}

// Locks nest: after two locks and one release the count is 1 and showing stays deferred. Only the
// release that reaches 0 shows the table, once, and only if a Show was asked for meanwhile.
void CellGrid::LockUpdate(bool lock)
{
    m_lock += lock ? 1 : -1;
    // A release too many is dropped; a count left at -1 would make the next lock bring it to 0 and
    // defer nothing.
    if (m_lock < 0)
        m_lock = 0;
    if (m_lock == 0 && m_showPending)
        Show();
}

// Hidden data columns count as valid here, unlike in SetCurrentCell. With 3 columns and 2 hidden
// ones, columns 0 to 5 are accepted, which is the full width of a row in m_cells.
bool CellGrid::ValidCell(int row, int col) const
{
    return row >= 0 && row <= GetRowCount() && col >= 0 && col <= m_colCount + m_hiddenCols;
}

// Saves a full copy of cells and row heights, so it has to run before the change it is to undo.
// Inside a transaction it does nothing, because BeginTrans has already saved the state for the
// whole step.
void CellGrid::Record()
{
    if (!m_recording || m_transDepth > 0)
        return;
    // At the limit the oldest step makes room, which moves the index of the remaining ones down by
    // one.
    if (m_undo.size() >= kUndoLimit)
        m_undo.erase(m_undo.begin());
    m_undo.push_back({std::string(), m_cells, m_rowHeights});
}

void CellGrid::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    // Leaving early keeps a call that changes nothing from using up an undo step.
    if (rows == GetRowCount())
        return;
    Record();
    ResizeRows(rows);
    Show();
}

// Keeps m_cells, m_rowHeights and m_selected at one length, since they are indexed by the same row
// number. It neither records nor shows; SetRowCount does both around it.
void CellGrid::ResizeRows(int rows)
{
    const std::size_t width = static_cast<std::size_t>(1 + m_colCount + m_hiddenCols);
    m_cells.resize(static_cast<std::size_t>(rows) + 1, std::vector<Cell>(width));
    m_rowHeights.resize(m_cells.size(), m_defaultRowHeight);
    m_selected.resize(m_cells.size(), 0);
    // When the current row is cut off, the current cell goes and its edit is dropped without being
    // committed.
    if (m_curRow > rows)
        m_curRow = m_curCol = -1, m_editing = false;
    // A block that loses all its rows becomes empty by itself: rows 5 to 7 cut to a table of 3
    // rows give bottom 3 above top 5, which IsEmpty reports.
    if (!m_range.IsEmpty())
        m_range.bottom = std::min(m_range.bottom, rows);
}

// Rows still at the old default follow the new one. The test is by value, so a row set by hand to
// exactly the old default follows too.
void CellGrid::SetDefaultRowHeight(int height)
{
    const int old = m_defaultRowHeight;
    m_defaultRowHeight = std::max(height, 1);
    for (int& h : m_rowHeights)
        if (h == old)
            h = m_defaultRowHeight;
}

// Check boxes, radio buttons and both list kinds count as editable, not just typed cells. Callers
// that want typing test for CellKind::Edit as well.
bool CellGrid::IsCellEditable(int row, int col) const
{
    if (!ValidCell(row, col) || row < (m_titleRowEditable ? 0 : 1))
        return false;
    const CellStyle& st = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].style;
    return st.enabled && st.kind != CellKind::Header && st.kind != CellKind::PushButton &&
           st.kind != CellKind::Static;
}

// Resizes each row to title, visible and hidden columns together; existing cells keep their column
// numbers.
void CellGrid::SetColCount(int cols)
{
    m_colCount = std::max(cols, 0);
    const std::size_t width = static_cast<std::size_t>(1 + m_colCount + m_hiddenCols);
    for (auto& row : m_cells)
        row.resize(width);
    // Widths are kept for the title and visible columns only, which is why the width methods stop
    // at m_colCount while values and styles reach into the hidden columns.
    m_colWidths.resize(static_cast<std::size_t>(1 + m_colCount), kDefaultColWidth);
    if (m_curCol > m_colCount)
        m_curRow = m_curCol = -1, m_editing = false;
    Show();
}

// Setting the visible count to itself makes SetColCount resize the rows to the new total width.
void CellGrid::SetHiddenColCount(int cols)
{
    m_hiddenCols = std::max(cols, 0);
    SetColCount(m_colCount);
}

// Row 1 is the lowest place allowed, so the title row stays first; row count + 1 inserts at the
// end.
void CellGrid::InsertRows(int row, int count)
{
    if (count < 1 || row < 1 || row > GetRowCount() + 1)
        return;
    Record();
    const std::size_t width = static_cast<std::size_t>(1 + m_colCount + m_hiddenCols);
    m_cells.insert(m_cells.begin() + row, static_cast<std::size_t>(count), std::vector<Cell>(width));
    m_rowHeights.insert(m_rowHeights.begin() + row, static_cast<std::size_t>(count), m_defaultRowHeight);
    m_selected.insert(m_selected.begin() + row, static_cast<std::size_t>(count), 0);
    // The current cell stays with its data: with row 5 current, two rows inserted at row 3 make it
    // row 7.
    if (m_curRow >= row)
        m_curRow += count;
    Show();
}

// The row `to` is where the first row stands after the move. The block's ends are clipped to the
// table, but a target that would push the block past the last row is refused.
void CellGrid::MoveRows(int first, int last, int to)
{
    const int n = GetRowCount();
    first = std::max(first, 1);
    last = std::min(last, n);
    const int count = last - first + 1;
    if (count < 1 || to < 1 || to + count - 1 > n || to == first)
        return;
    Record();
    // The block and the rows it passes swap places: one rotation of the range both span.
    const int lo = std::min(first, to), hi = std::max(last, to + count - 1);
    // This is the row that comes first after the rotation. Moving rows 2 to 3 to row 5 gives lo 2,
    // hi 6, middle 4, so old rows 4, 5, 6, 2, 3 fill places 2 to 6 and the block starts at 5.
    const int middle = to < first ? first : last + 1;
    const auto rotate = [&](auto& v) { std::rotate(v.begin() + lo, v.begin() + middle, v.begin() + hi + 1); };
    rotate(m_cells);
    rotate(m_rowHeights);
    rotate(m_selected);
    // A current row in the block travels with it; one that is passed shifts by the block's size
    // the other way. In a move of rows 2 to 3 to row 5, current row 3 becomes 6 and current row 5
    // becomes 3.
    if (m_curRow >= first && m_curRow <= last)
        m_curRow += to - first;
    else if (m_curRow >= lo && m_curRow <= hi)
        m_curRow += to < first ? count : -count;
    Show();
}

// The setting is kept even without a control, and Attach passes it on later.
void CellGrid::SetRowsMovable(bool on)
{
    m_rowsMovable = on;
    if (m_pControl)
        m_pControl->SetGridRowsMovable(on);
    Show();
}

// The drop place is a gap in the numbering before the move, whereas OnMoveRows and MoveRows take
// the row where the block ends up.
void CellGrid::UserDragRows(int first, int last, int before)
{
    const int n = GetRowCount();
    if (!m_rowsMovable || first < 1 || last < first || last > n || before < 1 || before > n + 1)
        return;
    // Dropped within the block, or right after it: the rows stay where they are.
    if (before >= first && before <= last + 1)
        return;
    // Moving down, the rows lifted out no longer count: rows 2 to 3 dropped before row 6 go to 6 -
    // 2 = 4. Moving up, the two numbers are the same.
    const int to = before < first ? before : before - (last - first + 1);
    // The edit is committed while m_curRow still names its row and before OnMoveRows, so an
    // override sees the typed text in the table. A refused edit does not stop the move.
    if (m_editing)
        TransferCurrentCell();
    if (!OnMoveRows(first, last, to))
        MoveRows(first, last, to);
}

void CellGrid::SetRowsDraggable(bool on)
{
    m_rowsDraggable = on;
    if (m_pControl)
        m_pControl->SetGridRowsDraggable(on);
    Show();
}

void CellGrid::UserDragRowOut(int row)
{
    if (!m_rowsDraggable || row < 1 || row > GetRowCount())
        return;
    // Typed text is committed first, so that OnDragRowOut can read it from the row's cells.
    if (m_editing)
        TransferCurrentCell();
    OnDragRowOut(row);
}

void CellGrid::OnDragRowOut(int) {}

bool CellGrid::OnMoveRows(int first, int last, int to)
{
    (void)first;
    (void)last;
    (void)to;
    return false;
}

// Both ends are clipped to the rows below the title row, so row 0 stays; a span with nothing left
// in it changes nothing and records nothing.
void CellGrid::RemoveRows(int from, int to)
{
    from = std::max(from, 1);
    to = std::min(to, GetRowCount());
    if (from > to)
        return;
    Record();
    m_cells.erase(m_cells.begin() + from, m_cells.begin() + to + 1);
    m_rowHeights.erase(m_rowHeights.begin() + from, m_rowHeights.begin() + to + 1);
    m_selected.erase(m_selected.begin() + from, m_selected.begin() + to + 1);
    // A removed current row gives way to the row that moved up into its place, or to the last row,
    // in the same column. Removing rows 4 to 6 of 10 turns current row 5 into 4 and current row 8
    // into 5.
    if (m_curRow >= from && m_curRow <= to) {
        m_editing = false;
        m_curRow = std::min(from, GetRowCount());
        if (m_curRow < 1)
            m_curRow = m_curCol = -1;
    } else if (m_curRow > to) {
        m_curRow -= to - from + 1;
    }
    Show();
}

// A cell outside the table reads as an empty string, the same as an empty cell inside it.
std::string CellGrid::GetValueRowCol(int row, int col) const
{
    if (!ValidCell(row, col))
        return std::string();
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].value;
}

// Writes a single cell and calls none of the notifications; callers that act for the user validate
// and report themselves. While recording outside a transaction, each call is a step, even with an
// equal value.
void CellGrid::SetValueRange(int row, int col, const std::string& value)
{
    if (!ValidCell(row, col))
        return;
    Record();
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].value = value;
    // The cell's editor shows the new value: an older edit must not come back over it.
    if (row == m_curRow && col == m_curCol)
        m_editing = false;
    Show();
}

// Returns a copy. Outside the table it is the default style, an enabled Edit cell, so the kind
// alone does not prove that a cell exists.
CellGrid::CellStyle CellGrid::GetStyle(int row, int col) const
{
    if (!ValidCell(row, col))
        return CellStyle{};
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].style;
}

// The block is clipped to the table, hidden columns included. Nothing is recorded or shown here;
// the control gets the new look with the next Show.
void CellGrid::SetStyleRange(int row1, int col1, int row2, int col2, const CellStyle& style)
{
    for (int r = std::max(row1, 0); r <= std::min(row2, GetRowCount()); ++r)
        for (int c = std::max(col1, 0); c <= std::min(col2, m_colCount + m_hiddenCols); ++c)
            m_cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].style = style;
}

int CellGrid::GetRowHeight(int row) const
{
    return row >= 0 && row <= GetRowCount() ? m_rowHeights[static_cast<std::size_t>(row)] : 0;
}

void CellGrid::SetRowHeight(int row1, int row2, int height)
{
    for (int r = std::max(row1, 0); r <= std::min(row2, GetRowCount()); ++r)
        m_rowHeights[static_cast<std::size_t>(r)] = height;
}

int CellGrid::GetColWidth(int col) const
{
    return col >= 0 && col <= m_colCount ? m_colWidths[static_cast<std::size_t>(col)] : 0;
}

void CellGrid::SetColWidth(int col1, int col2, int width)
{
    bool changed = false;
    for (int c = std::max(col1, 0); c <= std::min(col2, m_colCount); ++c) {
        changed = changed || m_colWidths[static_cast<std::size_t>(c)] != width;
        m_colWidths[static_cast<std::size_t>(c)] = width;
    }
    // A column hidden or shown again changes what the control shows.
    if (changed)
        Show();
}

// Moves the current cell if OnLeftCell allows it. Naming the cell that is already current succeeds
// at once and leaves its edit in progress. Hidden columns cannot be made current.
bool CellGrid::SetCurrentCell(int row, int col)
{
    if (row < (m_titleRowEditable ? 0 : 1) || row > GetRowCount() || col < 0 || col > m_colCount)
        return false;
    if (row == m_curRow && col == m_curCol)
        return true;
    if (m_curRow >= 0 && !OnLeftCell(m_curRow, m_curCol, row, col))
        return false;
    // This has to come before the new position is stored, since the commit writes to m_curRow and
    // m_curCol. Its result is not used: a refused edit is dropped and the move goes on.
    TransferCurrentCell();
    m_curRow = row;
    m_curCol = col;
    Show();
    return true;
}

bool CellGrid::GetCurrentCell(int& row, int& col) const
{
    row = m_curRow;
    col = m_curCol;
    return m_curRow >= 0;
}

void CellGrid::SetEditText(const std::string& text)
{
    // The row test also catches -1, no current cell. Only enabled Edit cells take text; other
    // kinds are changed by clicking or choosing.
    if (m_curRow < (m_titleRowEditable ? 0 : 1) || GetStyle(m_curRow, m_curCol).kind != CellKind::Edit ||
        !IsCellEditable(m_curRow, m_curCol))
        return;
    m_editing = true;
    m_editText = text;
    Show();
}

// An edit equal to the stored value ends quietly, without an undo step or notifications. Otherwise
// the order is validate, store, OnModifyCell, OnEndEditing, so the last two find the new value in
// the table.
bool CellGrid::TransferCurrentCell()
{
    if (!m_editing)
        return true;
    // Cleared before the overrides run, so one that leads back here finds no edit to commit again,
    // and the Show after a refusal displays the stored value.
    m_editing = false;
    // Kept in locals because an override may move the current cell, and the reports must still
    // name the edited one.
    const int row = m_curRow, col = m_curCol;
    if (GetValueRowCol(row, col) == m_editText)
        return true;
    if (!OnValidateCell(row, col, m_editText)) {
        Show();
        return false;
    }
    SetValueRange(row, col, m_editText);
    OnModifyCell(row, col);
    OnEndEditing(row, col);
    return true;
}

// Replaces the earlier row selection rather than adding to it; a last row before the first selects
// none. The selected block of cells is left as it is.
void CellGrid::SelectRows(int first, int last)
{
    std::fill(m_selected.begin(), m_selected.end(), 0);
    for (int r = std::max(first, 1); r <= std::min(last, GetRowCount()); ++r)
        m_selected[static_cast<std::size_t>(r)] = 1;
}

void CellGrid::ClearSelection()
{
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_range = Range{};
}

void CellGrid::SelectRange(const Range& range)
{
    // Corners may come in either order: (5, 3) to (2, 1) becomes rows 2 to 5, columns 1 to 3. In a
    // table of 5 rows, a block of rows 8 to 9 clips to top 8, bottom 5, and is then stored as the
    // default empty range.
    m_range =
        Range{std::max(std::min(range.top, range.bottom), 0), std::max(std::min(range.left, range.right), 0),
              std::min(std::max(range.top, range.bottom), GetRowCount()),
              std::min(std::max(range.left, range.right), m_colCount)};
    if (m_range.IsEmpty())
        m_range = Range{};
}

// SelectRange alone is silent; a selection made by the user is also reported.
void CellGrid::UserSelectRange(const Range& range)
{
    SelectRange(range);
    OnChangedSelection();
}

bool CellGrid::Copy()
{
    Range r = m_range;
    if (r.IsEmpty()) {
        if (m_curRow < 0)
            return false;
        r = Range{m_curRow, m_curCol, m_curRow, m_curCol};
    }
    // An edit in progress is committed first, so the copy holds the text the user sees.
    TransferCurrentCell();
    std::string text;
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col) {
            if (col > r.left)
                text += '\t';
            text += GetValueRowCol(row, col);
        }
        // The last line gets its newline too, as in "a\tb\nc\td\n" for a block of two by two.
        // Paste reads that as two rows, not three.
        text += '\n';
    }
    SetClipboardText(text);
    return true;
}

bool CellGrid::Cut()
{
    // Copy has to succeed before anything is cleared, and it has also committed the edit in
    // progress.
    if (!Copy())
        return false;
    Range r = m_range.IsEmpty() ? Range{m_curRow, m_curCol, m_curRow, m_curCol} : m_range;
    // The lock turns the many SetValueRange calls into one showing. Only editable Edit cells are
    // emptied; other kinds in the block are copied but keep their values.
    LockUpdate(true);
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col)
            if (IsCellEditable(row, col) && GetStyle(row, col).kind == CellKind::Edit)
                SetValueRange(row, col, std::string());
    LockUpdate(false);
    return true;
}

bool CellGrid::Paste()
{
    if (!ClipboardHasText())
        return false;
    int top = m_range.IsEmpty() ? m_curRow : m_range.top;
    int left = m_range.IsEmpty() ? m_curCol : m_range.left;
    // Catches both a missing current cell, which gives -1, and a start in the title row.
    if (top < 1 || left < 0)
        return false;
    std::vector<std::vector<std::string>> block;
    std::istringstream lines(GetClipboardText());
    for (std::string line; std::getline(lines, line);) {
        // Lines that end in carriage return and newline would otherwise leave the return in their
        // last cell.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            cells.push_back(line.substr(from, tab - from));
        // The rest after the last tab is a cell as well, so "a\t\tb" gives "a", an empty text and
        // "b", and an empty line gives one empty cell.
        cells.push_back(line.substr(from));
        block.push_back(std::move(cells));
    }
    if (block.empty())
        return false;
    // Done before the table grows or cells are written, while the edit's own cell still holds its
    // old value for comparison.
    TransferCurrentCell();
    LockUpdate(true);
    // A block that reaches past the table grows it, as the grid kit does.
    const int lastRow = top + static_cast<int>(block.size()) - 1;
    if (lastRow > GetRowCount())
        SetRowCount(lastRow);
    // Lines may differ in length, so the longest decides how many columns are needed; shorter
    // lines leave the cells to their right untouched.
    std::size_t widest = 0;
    for (const auto& cells : block)
        widest = std::max(widest, cells.size());
    const int lastCol = left + static_cast<int>(widest) - 1;
    if (lastCol > m_colCount)
        SetColCount(lastCol);
    for (std::size_t i = 0; i < block.size(); ++i)
        for (std::size_t j = 0; j < block[i].size(); ++j) {
            const int row = top + static_cast<int>(i), col = left + static_cast<int>(j);
            // Static cells take pasted text although the user cannot type into them. Cells of
            // other kinds are skipped, and their part of the block is lost without shifting its
            // neighbours.
            const CellKind kind = GetStyle(row, col).kind;
            if (kind == CellKind::Edit || kind == CellKind::Static)
                SetValueRange(row, col, block[i][j]);
        }
    LockUpdate(false);
    return true;
}

// Handing back the old value lets nested holders restore what they found: keep the result of
// SetLockFlag(true) and pass it to SetLockFlag later.
bool CellGrid::SetLockFlag(bool value)
{
    const bool old = m_lockFlag;
    m_lockFlag = value;
    return old;
}

// Rows come in ascending order, and the scan starts at 1, so the title row is not reported.
std::vector<int> CellGrid::GetSelectedRows() const
{
    std::vector<int> rows;
    for (std::size_t r = 1; r < m_selected.size(); ++r)
        if (m_selected[r])
            rows.push_back(static_cast<int>(r));
    return rows;
}

void CellGrid::BeginTrans(const std::string& name)
{
    // Only the outermost call opens a step. Record must run before the depth goes up, or it would
    // do nothing and back() would name an older step.
    if (m_recording && m_transDepth == 0) {
        Record();
        m_undo.back().name = name;
    }
    ++m_transDepth;
}

// The step was saved at BeginTrans, so ending it only lowers the depth; a commit without a begin
// is ignored.
void CellGrid::CommitTrans()
{
    if (m_transDepth > 0)
        --m_transDepth;
}

// Index 0 is the oldest step, and GetUndoCount() - 1 is the one Undo takes next. Unnamed steps
// give an empty string, as does an index out of range.
std::string CellGrid::GetUndoName(int index) const
{
    if (index < 0 || index >= GetUndoCount())
        return std::string();
    return m_undo[static_cast<std::size_t>(index)].name;
}

// Takes back the newest step. The state it replaces is not saved, so an undo cannot itself be
// undone.
bool CellGrid::Undo()
{
    if (m_undo.empty())
        return false;
    Snapshot last = std::move(m_undo.back());
    m_undo.pop_back();
    m_cells = std::move(last.cells);
    m_rowHeights = std::move(last.heights);
    // The restored table may have another number of rows, so the row selection is cleared and
    // sized to match it.
    m_selected.assign(m_cells.size(), 0);
    m_editing = false;
    // A current row past the restored end moves to the last row, or to none when only the title
    // row is left.
    if (m_curRow > GetRowCount())
        m_curRow = GetRowCount() >= 1 ? GetRowCount() : -1;
    if (m_curRow < 0)
        m_curCol = -1;
    Show();
    return true;
}

// Runs a click in a fixed order: current cell, selection, click notifications, then the change of
// a box or button. The result of SetCurrentCell is not used, so the rest follows even if
// OnLeftCell keeps the old cell current.
void CellGrid::UserClickCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 0 || col > m_colCount)
        return;
    SetCurrentCell(row, col);
    // A click on a row's title cell selects the whole row.
    const bool wasSelected = !GetSelectedRows().empty();
    if (col == 0)
        SelectRows(row, row);
    else
        ClearSelection();
    // Reported when a row is selected now or when some were before the click; a click on an
    // ordinary cell with no rows selected stays silent.
    if (col == 0 || wasSelected)
        OnChangedSelection();
    OnLButtonClickedRowCol(row, col);
    if (GetStyle(row, col).kind == CellKind::PushButton)
        OnClickedButtonRowCol(row, col);
    // The style is read anew, since the handlers just called may have changed the cell. Any value
    // but "1" counts as unticked and becomes "1".
    if (GetStyle(row, col).kind == CellKind::CheckBox && IsCellEditable(row, col)) {
        SetValueRange(row, col, GetValueRowCol(row, col) == "1" ? "0" : "1");
        OnModifyCell(row, col);
    }
    // A radio button is set by a click and never cleared by one.
    if (GetStyle(row, col).kind == CellKind::Radio && IsCellEditable(row, col) &&
        GetValueRowCol(row, col) != "0") {
        // Only the clicked cell is set; other radio cells keep their values here.
        SetValueRange(row, col, "0");
        OnModifyCell(row, col);
    }
}

// An item of -1, which the caller passes for text matching no item, is refused here along with
// other indexes out of range. OnValidateCell is not asked, as the value comes from the cell's own
// list.
void CellGrid::UserChooseInCell(int row, int col, int item)
{
    const CellStyle style = GetStyle(row, col);
    if ((style.kind != CellKind::DropList && style.kind != CellKind::ColourList) || !style.choices ||
        item < 0 || item >= static_cast<int>(style.choices->items.size()) || !IsCellEditable(row, col))
        return;
    if (!SetCurrentCell(row, col))
        return;
    const std::string value = style.kind == CellKind::DropList
                                  ? style.choices->items[static_cast<std::size_t>(item)]
                                  : std::to_string(item);
    // Choosing the item already held makes the cell current but records and reports nothing.
    if (GetValueRowCol(row, col) == value)
        return;
    SetValueRange(row, col, value);
    OnModifyCell(row, col);
    OnEndEditing(row, col);
}

void CellGrid::UserDblClickCell(int row, int col)
{
    if (row < 1 || row > GetRowCount() || col < 0 || col > m_colCount)
        return;
    OnLButtonDblClkRowCol(row, col);
}

void CellGrid::UserTypeInCell(int row, int col, const std::string& text)
{
    SetCurrentCell(row, col);
    // Checked because OnLeftCell may refuse the move, or an override may go elsewhere; the text
    // must not land in another cell.
    if (m_curRow == row && m_curCol == col)
        SetEditText(text);
}

void CellGrid::UserSpinCell(int row, int col, int direction, const std::string& typed)
{
    if (!ValidCell(row, col) || !GetStyle(row, col).spin || !IsCellEditable(row, col))
        return;
    // The typed text becomes the edit first, so that OnSpinCell steps from what the editor holds
    // and not from the older stored value.
    UserTypeInCell(row, col, typed);
    if (m_curRow != row || m_curCol != col)
        return;
    OnSpinCell(row, col, direction);
    // Each step counts at once: the control may close its editor whenever the table
    // shows itself anew, and a stepped value must not be lost with it.
    if (m_editing)
        TransferCurrentCell();
}

void CellGrid::UserKey(int vk, unsigned flags) { ProcessKeys(vk, flags); }

void CellGrid::UserSelectRows(int first, int last)
{
    SelectRows(first, last);
    OnChangedSelection();
}

// Turns what the control reports into the matching User call. Columns arrive as shown and go
// through m_shownCols; one out of range is ignored.
void CellGrid::OnControlNotify(int code)
{
    if (!m_pControl)
        return;
    if (code == GN_CELLEDIT) {
        const Window::CellEdit& e = m_pControl->LastCellEdit();
        if (e.col >= 0 && e.col < static_cast<int>(m_shownCols.size())) {
            const int col = m_shownCols[static_cast<std::size_t>(e.col)];
            const CellStyle style = GetStyle(e.row, col);
            if (style.kind == CellKind::CheckBox || style.kind == CellKind::Radio) {
                // For these kinds an edit from the control is simply a click, and its text is not
                // used.
                UserClickCell(e.row, col);
            } else if (style.kind == CellKind::DropList || style.kind == CellKind::ColourList) {
                // The control's list commits the item's text (a colour list its index).
                const auto& items = style.choices ? style.choices->items : std::vector<std::string>{};
                int item = -1;
                if (style.kind == CellKind::DropList) {
                    // The first match wins when an item occurs twice; no match gives -1.
                    const auto at = std::find(items.begin(), items.end(), e.text);
                    item = at == items.end() ? -1 : static_cast<int>(at - items.begin());
                } else if (!e.text.empty() && e.text.size() < 6 &&
                           std::all_of(e.text.begin(), e.text.end(),
                                       [](char c) { return c >= '0' && c <= '9'; })) {
                    // At most five digits reach this point, so the largest value is 99999 and stoi
                    // cannot throw. Anything else, such as "12a", leaves item at -1.
                    item = std::stoi(e.text);
                }
                UserChooseInCell(e.row, col, item);
            } else {
                UserTypeInCell(e.row, col, e.text);
                TransferCurrentCell();
            }
        }
        // The control shows the table again, refused edits included.
        Show();
        return;
    }
    if (code == GN_CELLSPIN) {
        const Window::CellSpin& e = m_pControl->LastCellSpin();
        if (e.col >= 0 && e.col < static_cast<int>(m_shownCols.size()))
            UserSpinCell(e.row, m_shownCols[static_cast<std::size_t>(e.col)], e.direction, e.text);
        // The control's editor shows the stepped text (GetEditText); the table stays.
        return;
    }
    if (code == GN_ROWDRAGOUT) {
        UserDragRowOut(m_pControl->LastRowDrag().first);
        return;
    }
    if (code == GN_ROWSMOVED) {
        const Window::RowDrag& d = m_pControl->LastRowDrag();
        UserDragRows(d.first, d.last, d.before);
        // The control shows the table again, a refused move included.
        Show();
        return;
    }
    const int row = m_pControl->GetCurSel();
    if (row < 1)
        return;
    if (code == LBN_SELCHANGE) {
        const Window::CellClick& cell = m_pControl->LastCellClick();
        // The clicked cell counts only if the table chooses cells one by one and the record is for
        // the selected row. Otherwise the click is taken as one on title column 0, which selects
        // the whole row.
        const bool named = m_cellsChosen && cell.row == row && cell.col >= 0 &&
                           cell.col < static_cast<int>(m_shownCols.size());
        UserClickCell(row, named ? m_shownCols[static_cast<std::size_t>(cell.col)] : 0);
    } else if (code == LBN_DBLCLK) {
        // The column the user double-clicked (as the control shows them); a control that
        // names no cell of the row gives the first column.
        const Window::CellClick& cell = m_pControl->LastCellClick();
        const bool named =
            cell.row == row && cell.col >= 0 && cell.col < static_cast<int>(m_shownCols.size());
        UserDblClickCell(row, named ? m_shownCols[static_cast<std::size_t>(cell.col)] : 1);
    }
}

bool CellGrid::OnLeftCell(int, int, int, int) { return true; }

void CellGrid::OnSpinCell(int, int, int) {}

bool CellGrid::OnLButtonClickedRowCol(int, int) { return true; }

bool CellGrid::OnLButtonDblClkRowCol(int, int) { return true; }

void CellGrid::OnClickedButtonRowCol(int, int) {}

void CellGrid::OnChangedSelection() {}

bool CellGrid::OnValidateCell(int, int, const std::string&) { return true; }

void CellGrid::OnModifyCell(int, int) {}

void CellGrid::OnEndEditing(int, int) {}

bool CellGrid::ProcessKeys(int vk, unsigned)
{
    constexpr int kEnter = 13;
    if (vk != kEnter)
        return false;
    // Enter counts as handled even when the edit is refused or there is none.
    TransferCurrentCell();
    return true;
}

// One line per row, cells separated by tabs; the cell being edited shows its edit.
void CellGrid::Show()
{
    if (!m_pControl)
        return;
    // Only the wish is noted; LockUpdate calls again at the last release. m_shownCols is left
    // alone too, so it keeps matching the control.
    if (m_lock > 0) {
        m_showPending = true;
        return;
    }
    m_showPending = false;
    m_shownCols.clear();
    for (int c = 0; c <= m_colCount; ++c)
        if (m_colWidths[static_cast<std::size_t>(c)] != 0)
            m_shownCols.push_back(c);
    std::vector<int> widths;
    for (int c : m_shownCols)
        widths.push_back(m_colWidths[static_cast<std::size_t>(c)]);
    // One list per row, title row included, with colours in the same order as widths and
    // m_shownCols.
    std::vector<std::vector<Color>> backgrounds(m_cells.size());
    for (std::size_t r = 0; r < m_cells.size(); ++r)
        for (int c : m_shownCols) {
            const Cell& cell = m_cells[r][static_cast<std::size_t>(c)];
            Color interior = cell.style.interior;
            if (cell.style.kind == CellKind::ColourList && cell.style.choices) {
                // Empty or non-numeric text reads as 0, the first swatch. A negative number turns
                // into a huge unsigned one, fails the range test and keeps the style's own
                // interior.
                const std::size_t item = static_cast<std::size_t>(std::atoi(cell.value.c_str()));
                if (item < cell.style.choices->swatches.size())
                    interior = cell.style.choices->swatches[item];
            }
            backgrounds[r].push_back(interior);
        }
    m_pControl->SetGridLook(std::move(widths), std::move(backgrounds));
    std::vector<std::string> lines;
    lines.reserve(m_cells.size());
    for (int r = 0; r <= GetRowCount(); ++r) {
        std::string line;
        bool first = true;
        for (int c = 0; c <= m_colCount; ++c) {
            // Columns of width 0 are hidden.
            if (m_colWidths[static_cast<std::size_t>(c)] == 0)
                continue;
            // The flag is needed because column 0 may itself be hidden; testing the column number
            // would then start the line with a stray tab.
            if (!first)
                line += '\t';
            first = false;
            const Cell& cell = m_cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            std::string text = m_editing && r == m_curRow && c == m_curCol ? m_editText : cell.value;
            if (cell.style.kind == CellKind::CheckBox)
                text = (text == "1" ? "[x] " : "[ ] ") + cell.style.label;
            else if (cell.style.kind == CellKind::Radio)
                text = (text == "0" ? "(o) " : "( ) ") + cell.style.label;
            else if (cell.style.kind == CellKind::ColourList)
                text.clear();  // the swatch is the cell's background
            // A tab inside a cell would be taken for a separator and push later cells one column
            // over. Only the shown text changes, not the stored value.
            std::replace(text.begin(), text.end(), '\t', ' ');
            line += text;
        }
        lines.push_back(std::move(line));
    }
    m_pControl->SetItems(std::move(lines));
    m_pControl->SetCurSel(m_curRow >= 1 ? m_curRow : -1);
}

}  // namespace platform
