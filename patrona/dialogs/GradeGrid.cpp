// The grade grid's own behaviour: the value columns' states, the shown-size boxes,
// the end of an edit, and its cell commands.
#include "patrona/dialogs/GradeGrid.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/Board.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/StateReset.h"

using namespace gradegrid;
using platform::CellGrid;

namespace {

constexpr int UnreadableLengthStringId = 60412;
constexpr int Enter = 13;

int Rows() { return Design().SizeCount; }
// Row 0 is the header, so size i sits in row i + 1: with base index 2 the base row is 3.
int BaseRow() { return Design().BaseSizeIndex + 1; }

// The widths of the value columns, taken once per run.
struct CGradeGridWidths {
    // A width of 0 means none is known; the column then comes back 50 wide.
    int remembered[3] = {0, 0, 0};
    bool taken = false;
};
CGradeGridWidths& GradeGridWidths()
{
    static CGradeGridWidths widths;
    return widths;
}
VELMORA_STATE_STRUCT(Shell, GradeGridWidths);

// Editable cells are white edit cells with a spin button; the rest are static, grey and sunken, so
// they take no typing. The read-only switch and the paste both put value cells back into one of
// these two looks.
CellGrid::CellStyle ValueStyle(bool editable)
{
    CellGrid::CellStyle s(editable ? CellGrid::CellKind::Edit : CellGrid::CellKind::Static,
                          editable ? White : Grey, true);
    s.enabled = editable;
    s.frame = editable ? CellGrid::Frame::None : CellGrid::Frame::Sunken;
    s.spin = editable;
    return s;
}

}  // namespace

std::string RegisterGradeGridClass()
{
    return RegisterGridWindowClass("CGridTestControl", [] { return std::make_unique<CGridTestControl>(); });
}

void UnregisterGradeGridClass() { UnregisterGridWindowClass("CGridTestControl"); }

void ForgetGradeGridWidths() { GradeGridWidths() = CGradeGridWidths(); }

void CGridTestControl::SetValueColumnsShown(int shown)
{
    // The first call records the widths before a hide can set them to 0. The record is static, so
    // all grids of this class share it.
    if (!GradeGridWidths().taken) {
        for (int i = 0; i < 3; ++i)
            GradeGridWidths().remembered[i] = GetColWidth(XCol + i);
        GradeGridWidths().taken = true;
    }
    if ((shown != 0) == (m_valueColumnsShown != 0))
        return;
    if (!shown) {
        // A column already at width 0 keeps its earlier record; storing the 0 would lose the width
        // to return to.
        for (int i = 0; i < 3; ++i)
            if (GetColWidth(XCol + i) > 0)
                GradeGridWidths().remembered[i] = GetColWidth(XCol + i);
        SetColWidth(XCol, LengthCol, 0);
    } else {
        for (int i = 0; i < 3; ++i)
            SetColWidth(XCol + i, XCol + i,
                        GradeGridWidths().remembered[i] > 0 ? GradeGridWidths().remembered[i] : 50);
    }
    m_valueColumnsShown = shown ? 1 : 0;
    LockUpdate(true);
    LockUpdate(false);
}

void CGridTestControl::SetGridReadOnly(int readOnly)
{
    if ((readOnly != 0) == (m_readOnly != 0))
        return;
    m_readOnly = readOnly ? 1 : 0;
    LockUpdate(true);
    if (m_readOnly) {
        SetStyleRange(1, XCol, GetRowCount(), LengthCol, ValueStyle(false));
    } else {
        // The base row is skipped and the length column lies outside the range, so both keep their
        // static look.
        for (int row = 1; row <= GetRowCount(); ++row)
            if (row != BaseRow())
                SetStyleRange(row, XCol, row, YCol, ValueStyle(true));
    }
    LockUpdate(false);
}

// An existing selection comes back as it stands, even if it touches the header or the columns left
// of x, so the commands clamp the columns themselves. Without one, the current cell is raised: row
// 0, column 1 becomes row 1, column 3.
CellGrid::Range CGridTestControl::GetSelectedValueRange() const
{
    const Range sel = GetSelectedRange();
    if (!sel.IsEmpty())
        return sel;
    int row = 0, col = 0;
    GetCurrentCell(row, col);
    row = std::max(row, 1);
    col = std::max(col, XCol);
    return Range{row, col, row, col};
}

void CGridTestControl::NormaliseValueSelection()
{
    const Range sel = GetSelectedRange();
    if (sel.IsEmpty()) {
        int row = 0, col = 0;
        GetCurrentCell(row, col);
        if (row < 1 || col < XCol)
            SetCurrentCell(std::max(row, 1), std::max(col, XCol));
        return;
    }
    // Top and left are raised while bottom and right stay: rows 0 to 4 and columns 1 to 5 become
    // rows 1 to 4 and columns 3 to 5.
    if (sel.top < 1 || sel.left < XCol)
        SelectRange(Range{std::max(sel.top, 1), std::max(sel.left, XCol), sel.bottom, sel.right});
}

// Sizes count from 0, so a grid of 5 rows takes sizes 0 to 4. For others the answer is 0 and x and
// y are left untouched.
int CGridTestControl::GetRowValues(int size, double& x, double& y) const
{
    if (size < 0 || size + 1 > GetRowCount())
        return 0;
    ParseLength(GetValueRowCol(size + 1, XCol), &x);
    ParseLength(GetValueRowCol(size + 1, YCol), &y);
    return 1;
}

int CGridTestControl::SetRowValues(int size, double x, double y)
{
    if (size < 0 || size + 1 > GetRowCount())
        return 0;
    SetValueRange(size + 1, XCol, FormatLength(x));
    SetValueRange(size + 1, YCol, FormatLength(y));
    // The length is derived here because its cell cannot be typed into: steps 3 and 4 give 5.
    SetValueRange(size + 1, LengthCol, FormatLength(std::hypot(x, y)));
    return 1;
}

void CGridTestControl::OnModifyCell(int row, int col)
{
    if (col != ShownCol || row < 1 || row > Rows())
        return;
    CSizeRecord& size = Design().SizeTable[row - 1];
    const int shown = GetValueRowCol(row, col) == "1" ? 1 : 0;
    // The old state has to be read before SetEnabled overwrites it. It decides whether the board
    // and the pieces are redone.
    const bool changed = size.IsEnabled() != shown;
    size.SetEnabled(shown);
    // The remembered tool size must not stay on a size that is now hidden, so it falls back to the
    // base size.
    if (!shown && RememberedToolSize() == row - 1)
        RememberedToolSize() = Design().BaseSizeIndex;
    if (m_owner)
        m_owner->ShownSizeCount += shown ? 1 : -1;
    if (changed) {
        InvalidateBoard();
        for (Celement* piece : ArrayPieces())
            piece->Recalc(-1, 1, 0);
    }
}

// Leaving an x or y cell commits it when a piece is current and the dialog applies immediately.
// Otherwise the value waits in the grid for the dialog's apply.
void CGridTestControl::OnEndEditing(int, int col)
{
    if ((col == XCol || col == YCol) && GetCurrentPiece() && m_owner)
        m_owner->ApplyIfImmediate();
}

bool CGridTestControl::OnValidateCell(int, int col, const std::string& text)
{
    if (col != XCol && col != YCol)
        return true;
    double value = 0;
    // Blank text passes, because ReadGridRow later counts it as 0 and writes that into the cell.
    if (ParseLength(text, &value) || text.find_first_not_of(" \t") == std::string::npos)
        return true;
    // Text that is no length keeps the cell's value, and the user hears why.
    platform::MessageBox(Control(),
                         LoadResText(UnreadableLengthStringId, "This is not a length: the value is kept.") +
                             "\n" + text,
                         LoadResText(0, "Grading"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

bool CGridTestControl::ProcessKeys(int vk, unsigned flags)
{
    if (vk == Enter && m_owner && m_owner->ApplyImmediately) {
        // The transfer must come first: ApplyGridEdits reads cell values, and text still being
        // typed is not yet one of them. The key goes on to the base class either way.
        TransferCurrentCell();
        m_owner->ApplyGridEdits();
    }
    return CLumGXGridWnd::ProcessKeys(vk, flags);
}

void CGridTestControl::OnSpinCell(int row, int col, int direction)
{
    if (m_readOnly || row < 1 || (col != XCol && col != YCol))
        return;
    // The spin helper is made on the first spin and owned by the grid from then on.
    if (!m_spin)
        m_spin = std::make_unique<CSpinGridControl>(*this, Control() ? Control()->GetDlgCtrlID() : 0);
    m_spin->OnGridSpin(direction == 0 ? CSpinGridControl::SpinUp : CSpinGridControl::SpinDown);
}

bool CGridTestControl::IsGridCommandEnabled(int id) const
{
    // Paste needs a writable grid, a current piece and two sizes or more, since the base row takes
    // no steps.
    if (id == gradegrid::Paste)
        return !m_readOnly && GetCurrentPiece() && Rows() >= 2;
    if (id == PasteGradingItem)
        return GradeClipboardValid() != 0;
    return true;
}

// The selection is cut back and the open cell transferred before the menu runs, so a chosen
// command works on value cells that already hold the typed text.
void CGridTestControl::OnRButtonDown(platform::Point at)
{
    NormaliseValueSelection();
    TransferCurrentCell();
    if (!Control())
        return;
    const int id =
        CallHook(GradeDialogHooks().TrackContextMenu, 0, ContextMenu, *Control(), at,
                 std::function<bool(int)>([this](int item) { return IsGridCommandEnabled(item); }));
    // An id of 0 runs nothing. A command the grid does not know makes OnGridCommand answer false
    // and goes on to the dialog.
    if (id && !OnGridCommand(id) && m_owner)
        m_owner->RunCommand(id);
}

bool CGridTestControl::OnGridCommand(int id)
{
    switch (id) {
    case gradegrid::Cut: CellGrid::Cut(); break;
    case gradegrid::Copy: CellGrid::Copy(); break;
    case gradegrid::Paste:
        if (IsGridCommandEnabled(gradegrid::Paste))
            PasteCells();
        break;
    case gradegrid::Negate: NegateCells(); break;
    case gradegrid::EqualSteps: FillEqualSteps(); break;
    case gradegrid::Zero: ZeroCells(); break;
    default: return false;
    }
    return true;
}

// Paste, negate, fill and zero all end here. The pending mark is what lets CommitGridEdits write
// the values instead of just recalculating, and it stays set while the dialog does not apply at
// once.
void CGridTestControl::EditsDone()
{
    if (!m_owner)
        return;
    m_owner->EditsPending = 1;
    m_owner->ApplyIfImmediate();
    m_owner->Invalidate();
}

void CGridTestControl::PasteCells()
{
    // The earlier lock flag is kept and put back at the end, so a lock already set by a caller
    // survives the paste.
    const bool wasLocked = SetLockFlag(true);
    const int rows = GetRowCount(), cols = GetColCount();
    LockUpdate(true);
    CellGrid::Paste();
    // The grid must keep its rows and columns, so a paste that changed their number is cut back to
    // the old size.
    if (GetRowCount() != rows || GetColCount() != cols) {
        SetRowCount(rows);
        SetColCount(cols);
    }
    for (int row = 1; row <= rows; ++row)
        if (row != BaseRow())
            SetStyleRange(row, XCol, row, YCol, ValueStyle(!m_readOnly));
    // The base size has no step against itself: whatever the paste left in its row is replaced by
    // zeros and the static look.
    if (BaseRow() <= rows) {
        SetStyleRange(BaseRow(), XCol, BaseRow(), LengthCol, ValueStyle(false));
        for (int col = XCol; col <= LengthCol; ++col)
            SetValueRange(BaseRow(), col, FormatLength(0));
    }
    LockUpdate(false);
    SetLockFlag(wasLocked);
    EditsDone();
}

void CGridTestControl::NegateCells()
{
    const Range r = GetSelectedValueRange();
    // A selection as tall as the size table becomes mirror commands on the grading instead of cell
    // edits, so EditsDone is not called. The columns choose the axis: x alone runs MirrorX, x and
    // y together run both.
    if (r.bottom - r.top + 1 == Rows() && m_owner) {
        // The whole column: the grading itself is mirrored.
        if (r.left <= XCol && r.right >= XCol)
            m_owner->RunCommand(gradebar::MirrorX);
        if (r.left <= YCol && r.right >= YCol)
            m_owner->RunCommand(gradebar::MirrorY);
        m_owner->Invalidate();
        return;
    }
    LockUpdate(true);
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = std::max(r.left, XCol); col <= std::min(r.right, YCol); ++col) {
            double value = 0;
            // Cells that are not editable, such as the base row, and text that is no length stay
            // as they are; 2.5 becomes -2.5.
            if (IsCellEditable(row, col) && ParseLength(GetValueRowCol(row, col), &value))
                SetValueRange(row, col, FormatLength(-value));
        }
    LockUpdate(false);
    EditsDone();
}

void CGridTestControl::FillEqualSteps()
{
    const Range r = GetSelectedValueRange();
    const int base = Design().BaseSizeIndex;
    const bool cumulative = m_owner && m_owner->CumulativeDisplay;
    LockUpdate(true);
    for (int col = std::max(r.left, XCol); col <= std::min(r.right, YCol); ++col) {
        // The reference step: the first selected row, or the row after the base when the
        // selection starts at the base row. Read once, before any cell is written.
        const int refRow = r.top == BaseRow() ? BaseRow() + 1 : r.top;
        double s = 0;
        ParseLength(GetValueRowCol(refRow, col), &s);
        // The step is turned into the one that holds after the base, and sizes before the base get
        // its opposite. With base index 2 and rows 1 to 5 selected, a 4 in row 1 makes s -4: rows
        // 1 and 2 get 4, rows 4 and 5 get -4.
        if (refRow - 1 < base)
            s = -s;
        for (int row = r.top; row <= r.bottom; ++row) {
            if (row == BaseRow() || !IsCellEditable(row, col))
                continue;
            const int size = row - 1;
            double value = size > base ? s : -s;
            // A cumulative cell holds the sum of the steps from the base, so a step of 5 with base
            // index 2 gives 5 for size 3 and 10 for size 4.
            if (cumulative)
                value *= std::abs(base - size);
            SetValueRange(row, col, FormatLength(value));
        }
    }
    LockUpdate(false);
    EditsDone();
}

void CGridTestControl::ZeroCells()
{
    const Range r = GetSelectedValueRange();
    LockUpdate(true);
    // The columns may run on to the length column, since the editable test leaves static cells
    // out.
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = std::max(r.left, XCol); col <= r.right; ++col)
            if (IsCellEditable(row, col))
                SetValueRange(row, col, FormatLength(0));
    LockUpdate(false);
    EditsDone();
}
