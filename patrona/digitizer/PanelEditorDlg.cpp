/*
 * Edits a panel grid on screen, with one child window, m_edit, laid over the current cell to take
 * the typing. The grid m_grid holds the data: each keystroke goes straight into it, and Layout
 * copies the current cell's text back into the edit window whenever the position or the grid
 * changes. Commands that alter cells or the grid's shape end in Changed, which lays out, repaints
 * and sets m_modified. AskSaveChanges reads that flag before the panel is replaced or the dialog
 * is closed, and RunPanelEditor returns the file name the editor ended with.
 */
#include "patrona/digitizer/PanelEditorDlg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "lumdialogs/FileSelect.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/PanelEditorDlgs.h"
#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/PanelPrint.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/beep.h"
#include "platform/cursor.h"
#include "platform/focus.h"

using platform::ControlKind;

namespace {

constexpr int SaveQuestionStringId = 28673;
constexpr int NotWrittenStringId = 28674;
constexpr int SaveAsTitleStringId = 57620;
constexpr int TitleStringId = 57621;
constexpr int AllFilesStringId = 60451;
constexpr int VkBack = 0x08;

const platform::Color Black = platform::RGB(0, 0, 0);
const platform::Color White = platform::RGB(255, 255, 255);

// a × b / c rounded to the nearest whole number (c > 0).
int MulDiv(int a, int b, int c)
{
    const int64_t p = int64_t(a) * b;
    // Half the divisor is added away from zero before the division truncates: 2 * 100 / 3 becomes
    // (200 + 1) / 3 = 67, and -5 / 2 becomes (-5 - 1) / 2 = -3. The 64-bit product keeps large
    // factors from overflowing.
    return int((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

std::string PanelFilter()
{
    // Bars separate each description from its pattern. The second pair and the closing double bar
    // come from the resource text, so that text has to keep them.
    return "(*.pnl)|*.pnl|" + LoadResText(AllFilesStringId, "All files (*.*)|*.*||");
}

// The wait cursor over a window while a file is read or written.
class WaitCursor {
public:
    // Remembers the cursor the window had, so that the destructor can put it back on every way out
    // of the scope.
    explicit WaitCursor(platform::Window& w) : m_window(w), m_was(platform::GetWindowCursor(w))
    {
        platform::SetWindowCursor(w, platform::Cursor::Wait);
    }
    ~WaitCursor() { platform::SetWindowCursor(m_window, m_was); }

private:
    platform::Window& m_window;
    platform::Cursor m_was;
};

// A cell's frame and, for a code cell, the second frame inside it, with the text wrapped
// into what is left.
void DrawCell(platform::DC& dc, const platform::Rect& r, const CPanelCell& cell)
{
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, Black});
    // With a null brush Rectangle draws only the outline, so the caller has to clear the
    // background first.
    dc.SelectBrush(platform::Brush{platform::BS_NULL, White, 0});
    dc.Rectangle(r);
    int inset = 2;
    if (!cell.IsText()) {
        dc.Rectangle({r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
        inset = 4;
    }
    const int lineHeight = std::max(1, dc.GetTextMetrics().height);
    int y = r.top + inset;
    // Only lines that fit whole are drawn. In a text cell 50 high with lines of 16, the lines
    // start at 2 and 18; a third would end at 50, past the limit of 48, and is left out.
    for (const std::string& line : WrappedLines(dc, cell.text, r.Width() - 2 * inset)) {
        if (y + lineHeight > r.bottom - inset)
            break;
        dc.TextOut({r.left + inset, y}, line);
        y += lineHeight;
    }
}

}  // namespace

// --- the cell editor --------------------------------------------------------------------

CPanelCellEdit::CPanelCellEdit(CPanelEditorDlg& editor) : m_editor(editor)
{
    m_id = ControlId;
    m_kind = ControlKind::Canvas;
}

// Moves the current cell and wraps at the edges. A step past the last column goes to the first
// column of the next row, and past the last row to the top: in a 3 by 4 grid, Tab on (2, 3) gives
// column 4, hence 0, and row 3, hence 0. Up and Down keep their column. In a grid of one cell
// nothing moves, and the layout is skipped.
void CPanelCellEdit::MoveCell(int rowStep, int columnStep)
{
    const int rows = m_editor.Grid().Rows(), columns = m_editor.Grid().Columns();
    int row = m_row + rowStep, column = m_column + columnStep;
    if (column >= columns) {
        column = 0;
        ++row;
    } else if (column < 0) {
        column = columns - 1;
        --row;
    }
    if (row >= rows)
        row = 0;
    else if (row < 0)
        row = rows - 1;
    if (row == m_row && column == m_column)
        return;
    m_row = row;
    m_column = column;
    m_editor.Layout();
}

void CPanelCellEdit::OnKey(const platform::KeyEvent& e)
{
    if (!e.down)
        return;
    const bool shift = (e.flags & platform::MK_SHIFT) != 0;
    switch (e.vk) {
    case VkTab: MoveCell(0, shift ? -1 : 1); return;
    case VkUp: MoveCell(-1, 0); return;
    case VkDown: MoveCell(1, 0); return;
    case VkEscape: m_editor.SendCommand(platform::IDCANCEL); return;
    case VkBack:
        if (!m_text.empty()) {
            m_text.pop_back();
            TextChanged();
        }
        return;
    default: break;
    }
    // Tab, the arrows, Escape and Backspace are handled above whether or not Control is held;
    // other Control combinations must not put characters into the cell.
    if (e.flags & platform::MK_CONTROL)
        return;
    std::string typed;
    // Control characters and DEL are dropped, while bytes from 0x80 up pass because the comparison
    // is unsigned.
    for (char c : e.text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            typed += c;
    if (typed.empty())
        return;
    m_text += typed;
    TextChanged();
}

void CPanelCellEdit::TextChanged()
{
    Changed(platform::WindowPeer::Change::Text);
    Invalidate();
    // The grid gets the text at every change, so moving to another cell or saving needs no
    // separate step to take it over.
    m_editor.CurrentCell().text = m_text;
    m_editor.SetModified();
}

void CPanelCellEdit::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind == platform::MouseEvent::LDblClk)
        m_editor.SendCommand(CPanelEditorDlg::ChooseCode);
}

void CPanelCellEdit::OnPaint(platform::DC& dc)
{
    const platform::Rect r = GetClientRect();
    dc.FillRect(r, White);
    // The frame style comes from the grid's cell but the text from this window. The insets of 2
    // and 4 below have to match those in DrawCell, or the caret would stand off the text.
    CPanelCell shown = m_editor.CurrentCell();
    shown.text = m_text;
    DrawCell(dc, r, shown);
    // The caret after the text's last line.
    const int inset = shown.IsText() ? 2 : 4;
    const std::vector<std::string> lines = WrappedLines(dc, m_text, r.Width() - 2 * inset);
    const int lineHeight = std::max(1, dc.GetTextMetrics().height);
    const int line = std::max(0, int(lines.size()) - 1);
    const int x = r.left + inset + (lines.empty() ? 0 : dc.GetTextExtent(lines.back()).cx) + 1;
    const int y = r.top + inset + line * lineHeight;
    dc.Line({x, y}, {x, std::min(r.bottom - 1, y + lineHeight)});
}

// --- the new-panel dialog ---------------------------------------------------------------

CPanelSizeDlg::CPanelSizeDlg(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate CPanelSizeDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "New panel";
    t.rect = {0, 0, 260, 120};
    AddControl(t, -1, ControlKind::Static, "&Rows:", {10, 12, 90, 32});
    AddControl(t, RowsEdit, ControlKind::Edit, "", {95, 10, 250, 32}, platform::kStyleNumber);
    AddControl(t, -1, ControlKind::Static, "&Columns:", {10, 44, 90, 64});
    AddControl(t, ColumnsEdit, ControlKind::Edit, "", {95, 42, 250, 64}, platform::kStyleNumber);
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {80, 80, 160, 108});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {170, 80, 250, 108});
    return t;
}

bool CPanelSizeDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(RowsEdit, "");
    SetDlgItemText(ColumnsEdit, "");
    return true;
}

void CPanelSizeDlg::OnOK()
{
    // Whole numbers only, and no more cells than a panel file may hold.
    const auto read = [this](int id, long& value) {
        const std::string text = GetDlgItemText(id);
        char* end = nullptr;
        value = std::strtol(text.c_str(), &end, 10);
        // Blanks after the number are accepted and anything else is not: "12 " reads as 12, "12a"
        // is refused.
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        return !text.empty() && end && *end == '\0';
    };
    long r = 0, c = 0;
    if (!read(RowsEdit, r) || !read(ColumnsEdit, c) || !CPanelGrid::AcceptedSize(r, c)) {
        platform::Beep();
        // The dialog stays open and the focus goes to the field to correct. If the row count is
        // valid by itself, that is the columns field, also when only the product of the two is too
        // large.
        platform::FocusControl(*this,
                               read(RowsEdit, r) && r >= 1 && r <= PanelMaxCells ? ColumnsEdit : RowsEdit);
        return;
    }
    rows = int(r);
    columns = int(c);
    EndDialog(platform::IDOK);
}

// --- the editor -------------------------------------------------------------------------

CPanelEditorDlg::CPanelEditorDlg(platform::Window* parent, std::string fileName)
    : m_grid(std::move(fileName)), m_edit(*this)
{
    SetOwner(parent);
}

platform::DialogTemplate CPanelEditorDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Panel editor";
    t.rect = {0, 0, 640, 420};
    return t;
}

int CPanelEditorDlg::Load(const std::string& fileName)
{
    if (!m_grid.Load(fileName))
        return 0;
    m_edit.SetCell(0, 0);
    if (IsWindow())
        ShowTitle(true);
    return 1;
}

int CPanelEditorDlg::Save(const std::string& fileName)
{
    // After a failed write m_modified stays set and 0 is returned, which lets AskSaveChanges stop
    // whatever would have discarded the panel.
    if (!m_grid.Save(fileName)) {
        char text[600];
        std::snprintf(text, sizeof text,
                      LoadResText(NotWrittenStringId, "The panel file %s could not be written.").c_str(),
                      fileName.c_str());
        CallHook(ModelHooks().AppMessageBox, 0, std::string(text),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
        return 0;
    }
    m_modified = false;
    if (IsWindow())
        ShowTitle(false);
    return 1;
}

void CPanelEditorDlg::ShowTitle(bool blank)
{
    SetWindowText(LoadResText(TitleStringId, "Panel") + (blank ? " " : "") + m_grid.FileName());
}

bool CPanelEditorDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    if (const auto* menu = platform::FindMenuResource(TemplateId))
        SetMenu(*menu);
    // When the panel cannot be loaded, a new one is asked for, and cancelling that closes the
    // editor. This comes before the edit window is created, whose first rectangle depends on the
    // grid's rows and columns.
    if (!Load()) {
        if (!OnNewPanel()) {
            EndDialog(platform::IDCANCEL);
            return true;
        }
    }
    platform::DialogTemplate t;
    t.rect = CellRect(0, 0);
    m_edit.CreateWindowFrom(t, this);
    Layout();
    // OnNewPanel sets the flag through Changed, so it is cleared here: a panel just loaded or just
    // started asks no save question until it is edited.
    m_modified = false;
    return true;
}

bool CPanelEditorDlg::DestroyWindow()
{
    // The edit window is a child of this dialog and a member of it, so it is taken down before its
    // parent.
    m_edit.DestroyWindow();
    return CInMemoryDialog::DestroyWindow();
}

platform::Rect CPanelEditorDlg::CellRect(int row, int column) const
{
    const platform::Rect c = GetClientRect();
    const int w = c.Width(), h = c.Height();
    const int rows = m_grid.Rows(), columns = m_grid.Columns();
    // Edges are rounded but sizes truncated, so neighbours can lie a pixel apart. For three
    // columns in a width of 100 the cells span 0 to 33, 33 to 66 and 67 to 100, and the last one
    // does not pass the client edge.
    const int left = MulDiv(column, w, columns), top = MulDiv(row, h, rows);
    return {left, top, left + w / columns, top + h / rows};
}

void CPanelEditorDlg::Layout(platform::Point click)
{
    const platform::Rect c = GetClientRect();
    if (c.Width() > 0 && c.Height() > 0) {
        // Scales the click to a cell: in a width of 600 with 4 columns, x = 450 gives column 3.
        // The clamp catches points on or beyond the edge, where x = 600 would give 4. With an
        // empty client area the division is skipped and the cell stays.
        const int column = std::clamp(click.x * m_grid.Columns() / c.Width(), 0, m_grid.Columns() - 1);
        const int row = std::clamp(click.y * m_grid.Rows() / c.Height(), 0, m_grid.Rows() - 1);
        m_edit.SetCell(row, column);
    }
    Layout();
}

void CPanelEditorDlg::Layout()
{
    // The grid may have shrunk since the position was set, so it is clamped first. This needs at
    // least one row and one column, since otherwise the upper bound would fall below 0. Before the
    // edit window exists, only the position is corrected.
    const int row = std::clamp(m_edit.Row(), 0, m_grid.Rows() - 1);
    const int column = std::clamp(m_edit.Column(), 0, m_grid.Columns() - 1);
    m_edit.SetCell(row, column);
    if (!m_edit.IsWindow())
        return;
    m_edit.MoveWindow(CellRect(row, column));
    m_edit.SetWindowText(m_grid.Cell(row, column).text);
    m_edit.Invalidate();
    platform::FocusChildWindow(m_edit);
}

void CPanelEditorDlg::Changed()
{
    Layout();
    Invalidate();
    m_modified = true;
}

void CPanelEditorDlg::OnPaint(platform::DC& dc)
{
    // The whole area is cleared because DrawCell draws frames without filling them.
    dc.FillRect(GetClientRect(), White);
    dc.SetBkMode(platform::TRANSPARENT);
    dc.SetTextColor(Black);
    for (int r = 0; r < m_grid.Rows(); ++r)
        for (int c = 0; c < m_grid.Columns(); ++c)
            DrawCell(dc, CellRect(r, c), m_grid.Cell(r, c));
}

void CPanelEditorDlg::OnMouse(const platform::MouseEvent& e)
{
    if (e.kind == platform::MouseEvent::LDown)
        Layout(e.pt);
}

void CPanelEditorDlg::OnSize(int cx, int cy)
{
    CInMemoryDialog::OnSize(cx, cy);
    // The cell rectangles derive from the client size, so the edit window has to be moved along
    // with them.
    Layout();
    Invalidate();
}

void CPanelEditorDlg::OnInitMenuPopup(int index)
{
    if (index != CellMenu)
        return;
    // A text cell shows its entry checked and disabled, as there is nothing to convert. The code
    // entry stays enabled on a code cell, so that another code can be chosen.
    const bool text = CurrentCell().IsText();
    CheckMenuItem(MakeTextCell, text);
    EnableMenuItem(MakeTextCell, !text);
    CheckMenuItem(ChooseCode, !text);
}

bool CPanelEditorDlg::OnCommand(int id, int code)
{
    switch (id) {
    case NewPanel: OnNewPanel(); return true;
    case Print: OnPrint(); return true;
    case SavePanel: OnSave(); return true;
    case OpenPanel: OnOpen(); return true;
    case ClosePanel: OnClosePanel(); return true;
    case SaveAs: OnSaveAs(); return true;
    case MakeTextCell:
        // Only the code changes; the cell keeps its text.
        CurrentCell().code = PanelTextCellCode;
        Changed();
        return true;
    case ChooseCode: OnChooseCode(); return true;
    case InsertRowBefore:
    case InsertRowAfter:
    case InsertColumnBefore:
    case InsertColumnAfter:
    case DeleteRow:
    case DeleteColumn: OnRowsAndColumns(id); return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

// Returns true when the caller may go on and discard the grid: nothing was changed, the user
// declined to save, or the save succeeded. An answer of 0 counts as Cancel, so changes are not
// dropped without a choice.
bool CPanelEditorDlg::AskSaveChanges()
{
    if (!m_modified)
        return true;
    char text[600];
    std::snprintf(text, sizeof text, LoadResText(SaveQuestionStringId, "Save the changes to %s?").c_str(),
                  m_grid.FileName().c_str());
    const int answer = CallHook(
        ModelHooks().AppMessageBox, 0, std::string(text),
        static_cast<int>(platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_TASKMODAL));
    if (answer == platform::IDCANCEL || answer == 0)
        return false;
    // A panel not saved after all (no name chosen, a file that could not be written) is
    // not given up.
    if (answer == platform::IDYES)
        return OnSave();
    return true;
}

bool CPanelEditorDlg::OnNewPanel()
{
    if (!AskSaveChanges())
        return false;
    CPanelSizeDlg size(this);
    if (size.DoModal() != platform::IDOK)
        return false;
    // The grid is touched only after both dialogs have been accepted, so cancelling either keeps
    // the current panel. The unnamed file name makes the next save ask for a real one.
    m_grid.Resize(size.rows, size.columns);
    m_grid.SetFileName(UnnamedPanelFile);
    m_edit.SetCell(0, 0);
    ShowTitle(true);
    Changed();
    return true;
}

void CPanelEditorDlg::OnOpen()
{
    if (!AskSaveChanges())
        return;
    std::string path, extension;
    if (!SelectAllFile(1, "*.pnl", nullptr, PanelFilter().c_str(), "pnl", this, path, extension) ||
        path.empty())
        return;
    bool loaded = false;
    {
        // The inner block ends the wait cursor before OnNewPanel can open its dialog.
        WaitCursor wait(*this);
        loaded = Load(path) != 0;
    }
    if (!loaded && !OnNewPanel()) {
        EndDialog(platform::IDCANCEL);
        return;
    }
    // Load leaves the flag alone and OnNewPanel sets it, so it is cleared here for both outcomes.
    m_modified = false;
    Layout();
    Invalidate();
}

bool CPanelEditorDlg::OnSave()
{
    if (m_grid.FileName() == UnnamedPanelFile)
        return OnSaveAs();
    return Save(m_grid.FileName()) != 0;
}

bool CPanelEditorDlg::OnSaveAs()
{
    std::string path, extension;
    if (!SelectAllFile(0, m_grid.FileName().c_str(),
                       LoadResText(SaveAsTitleStringId, "Save panel as").c_str(), PanelFilter().c_str(),
                       "pnl", this, path, extension) ||
        path.empty())
        return false;
    // Only the part after the last slash is searched for a dot, so one in a folder name does not
    // count: "/old.d/front" becomes "/old.d/front.pnl", while "front.txt" is kept as typed.
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('.') == std::string::npos)
        path += ".pnl";
    WaitCursor wait(*this);
    return Save(path) != 0;
}

void CPanelEditorDlg::OnPrint()
{
    // The values are two corners in centimetres, so these defaults stand for a panel 5 wide and 10
    // high. The size dialog can change both before printing, and nothing is printed if it is not
    // accepted.
    double area[4] = {0, 0, 5, 10};
    ReadPanelArea(area);
    double width = area[2] - area[0], height = area[3] - area[1];
    if (EditPanelSize(width, height, this))
        PrintPanel(width, height);
}

int CPanelEditorDlg::PrintPanel(double widthCm, double heightCm)
{
    return PrintPanelGrid(m_grid, widthCm, heightCm);
}

void CPanelEditorDlg::OnClosePanel()
{
    if (AskSaveChanges())
        EndDialog(platform::IDOK);
}

void CPanelEditorDlg::OnCancel()
{
    if (AskSaveChanges())
        EndDialog(platform::IDCANCEL);
}

void CPanelEditorDlg::OnChooseCode()
{
    CPanelCell& cell = CurrentCell();
    PanelCellCommandDialog codes(this);
    // Command codes are list indices below PanelTextCellCode, which itself marks a text cell; -1
    // opens the list with nothing selected.
    codes.selectionIndex = cell.IsText() ? -1 : int(cell.code);
    const int answer = codes.DoModal();
    if (answer == platform::IDOK) {
        // A list without a chosen entry gives no code to take.
        if (codes.selectionIndex < 0 || codes.selectionIndex >= int(PanelTextCellCode))
            return;
        cell.code = static_cast<uint16_t>(codes.selectionIndex);
        // Choosing a code replaces the cell's text with the list entry, whereas clearing the code
        // below leaves the text as it is.
        cell.text = codes.selectionText;
        Changed();
    } else if (answer == PanelCellCommandDialog::ClearedResult) {
        cell.code = PanelTextCellCode;
        Changed();
    }
}

void CPanelEditorDlg::OnRowsAndColumns(int command)
{
    // The current cell follows the change. Inserting before keeps the index, which now names the
    // new row or column; inserting after steps on to it. Deleting keeps the index unless it was
    // the last: with row 3 of 4 deleted, three rows remain and the position drops to 2.
    int row = m_edit.Row(), column = m_edit.Column();
    bool done = false;
    switch (command) {
    case InsertRowBefore: done = m_grid.InsertRow(row); break;
    case InsertRowAfter:
        done = m_grid.InsertRow(row + 1);
        if (done)
            ++row;
        break;
    case InsertColumnBefore: done = m_grid.InsertColumn(column); break;
    case InsertColumnAfter:
        done = m_grid.InsertColumn(column + 1);
        if (done)
            ++column;
        break;
    case DeleteRow:
        done = m_grid.DeleteRow(row);
        if (done && row >= m_grid.Rows())
            --row;
        break;
    case DeleteColumn:
        done = m_grid.DeleteColumn(column);
        if (done && column >= m_grid.Columns())
            --column;
        break;
    default: break;
    }
    // A refused command leaves grid, position and m_modified as they were. The comparison for the
    // beep relies on the insert commands having lower ids than the delete commands.
    if (!done) {
        // A panel file holds no more cells than its reader accepts.
        if (command <= InsertColumnAfter)
            platform::Beep();
        return;
    }
    m_edit.SetCell(row, column);
    Changed();
}

std::string RunPanelEditor(platform::Window* parent, const std::string& fileName)
{
    CPanelEditorDlg editor(parent, fileName);
    editor.DoModal();
    // The dialog's result is ignored: the name is returned whether the editor was closed or
    // cancelled, because a save under another name may have come before either.
    return editor.FileName();
}
