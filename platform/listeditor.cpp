#include "platform/listeditor.h"

#include <algorithm>
#include <vector>

#include "platform/focus.h"
#include "platform/keys.h"

namespace platform {

namespace {

constexpr int kEditorId = 1;
constexpr int kTextIndent = 4;

enum : int {
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkPrior = 0x21,
    kVkNext = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkUp = 0x26,
    kVkDown = 0x28,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
};

// A dotted outline, as a focus rectangle shows.
void DottedBox(DC& dc, const Rect& r, Color color)
{
    const Pen old = dc.SelectPen(Pen{PS_DOT, 0, color});
    const Point corners[] = {{r.left, r.top},
                             {r.right - 1, r.top},
                             {r.right - 1, r.bottom - 1},
                             {r.left, r.bottom - 1},
                             {r.left, r.top}};
    dc.MoveTo(corners[0]);
    dc.PolylineTo(std::span<const Point>(corners + 1, 4));
    dc.SelectPen(old);
}

}  // namespace

ListEditor::~ListEditor() = default;

bool ListEditor::Create(const Rect& rect, Window* parent, int id, uint32_t style)
{
    DialogTemplate t;
    t.child = true;
    t.rect = rect;
    m_id = id;
    SetKindAndStyle(ControlKind::Canvas, style & (kStyleSort | kStyleMultiSelect));
    if (!CreateWindowFrom(t, parent))
        return false;
    m_editor = AddControl(ControlTemplate{kEditorId, ControlKind::Edit, "",
                                          Rect{0, 0, rect.Width(), kRowHeight}, kStyleHidden});
    SyncScrollBar();
    return true;
}

int ListEditor::VisibleRows() const { return std::max(1, GetClientRect().Height() / kRowHeight); }

int ListEditor::RowAt(Point pt) const
{
    if (pt.y < 0)
        return -1;
    return std::min(m_topIndex + pt.y / kRowHeight, NewRow());
}

void ListEditor::SyncScrollBar()
{
    // The new row counts as a row: it can always be scrolled into view.
    const int rows = GetCount() + 1;
    const int maxTop = std::max(0, rows - VisibleRows());
    m_topIndex = std::clamp(m_topIndex, 0, maxTop);
    const ScrollBar now = GetScrollBar(true);
    if (now.maxPos != maxTop || now.pos != m_topIndex)
        SetScrollBar(true, maxTop, m_topIndex);
}

void ListEditor::ShowRow(int row)
{
    if (row < m_topIndex)
        m_topIndex = row;
    else if (row >= m_topIndex + VisibleRows())
        m_topIndex = row - VisibleRows() + 1;
    SyncScrollBar();
    Invalidate();
}

void ListEditor::OnStateChanged(WindowPeer::Change what)
{
    if (what != WindowPeer::Change::Items && what != WindowPeer::Change::Selection &&
        what != WindowPeer::Change::Rect)
        return;
    if (!IsWindow())
        return;
    SyncScrollBar();
    Invalidate();
}

bool ListEditor::BeginEdit(int row)
{
    if (row < 0 || row > NewRow() || !m_editor)
        return false;
    if (IsEditing() && !CommitEdit())
        return false;
    m_editRow = row;
    ShowRow(row);
    const int top = (row - m_topIndex) * kRowHeight;
    m_editor->MoveWindow(Rect{0, top, GetClientRect().Width(), top + kRowHeight});
    m_editor->SetWindowText(row < GetCount() ? GetItemText(row) : std::string());
    m_editor->ShowWindow(SW_SHOW);
    FocusChildWindow(*m_editor);
    return true;
}

bool ListEditor::CommitEdit()
{
    if (!IsEditing() || m_ending)
        return !IsEditing();
    const int row = m_editRow;
    const std::string text = m_editor->GetWindowText();
    if (!text.empty()) {
        m_ending = true;
        const bool taken = OnEndEdit(row, text);
        m_ending = false;
        if (!taken) {
            if (IsEditing())
                FocusChildWindow(*m_editor);
            return false;
        }
    }
    m_editRow = -1;
    m_editor->ShowWindow(SW_HIDE);
    if (!text.empty()) {
        if (row < GetCount())
            DeleteString(row);
        const int at = (m_style & kStyleSort) ? AddString(text) : InsertString(row, text);
        m_anchor = at;
        UserSelectRows({at}, at);
        ShowRow(at);
    }
    FocusChildWindow(*this);
    return true;
}

void ListEditor::CancelEdit()
{
    if (!IsEditing())
        return;
    m_editRow = -1;
    m_editor->ShowWindow(SW_HIDE);
    FocusChildWindow(*this);
    Invalidate();
}

bool ListEditor::DeleteSelected()
{
    if (IsEditing())
        CancelEdit();
    const std::vector<int> rows = GetSelItems();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        DeleteString(*it);
    return !rows.empty();
}

bool ListEditor::MoveSelected(int step)
{
    if (IsEditing() && !CommitEdit())
        return false;
    const std::vector<int> rows = GetSelItems();
    if (rows.size() != 1)
        return false;
    const int from = rows[0], to = from + step;
    if (to < 0 || to >= GetCount())
        return false;
    const std::string text = GetItemText(from);
    DeleteString(from);
    InsertString(to, text);
    SetSel(to, true);
    m_sel = to;
    m_anchor = to;
    ShowRow(to);
    return true;
}

void ListEditor::ChooseRow(int row, unsigned flags)
{
    if (row < 0 || row >= GetCount())
        return;
    const bool several = (m_style & kStyleMultiSelect) != 0;
    std::vector<int> rows;
    if (several && (flags & MK_SHIFT) && m_anchor >= 0 && m_anchor < GetCount()) {
        for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
            rows.push_back(r);
    } else if (several && (flags & MK_CONTROL)) {
        rows = GetSelItems();
        const auto it = std::find(rows.begin(), rows.end(), row);
        if (it != rows.end())
            rows.erase(it);
        else
            rows.push_back(row);
        m_anchor = row;
    } else {
        rows = {row};
        m_anchor = row;
    }
    UserSelectRows(rows, row);
    ShowRow(row);
}

void ListEditor::OnMouse(const MouseEvent& e)
{
    const int row = RowAt(e.pt);
    if (e.kind == MouseEvent::LDown) {
        if (IsEditing() && !CommitEdit())
            return;
        FocusChildWindow(*this);
        ChooseRow(row, e.flags);
    } else if (e.kind == MouseEvent::LDblClk) {
        if (row >= 0)
            BeginEdit(row);
    } else if (e.kind == MouseEvent::Wheel) {
        OnScroll(true, e.wheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
}

void ListEditor::PassToDialog(int vk)
{
    Window* dialog = GetParent();
    if (!dialog)
        return;
    if (vk == kVkEscape) {
        dialog->SendCommand(IDCANCEL);
        return;
    }
    for (const auto& c : dialog->Children())
        if (c->Kind() == ControlKind::DefButton && c->IsWindowVisible() && c->IsWindowEnabled()) {
            c->NotifyParent(BN_CLICKED);
            return;
        }
    dialog->SendCommand(IDOK);
}

void ListEditor::OnKey(const KeyEvent& e)
{
    if (!e.down)
        return;
    if (IsEditing()) {
        // The field takes the typing; the keys that end it come here.
        if (e.vk == kVkReturn)
            CommitEdit();
        else if (e.vk == kVkEscape)
            CancelEdit();
        return;
    }
    const bool alt = (e.flags & MK_ALT) != 0;
    const int current = GetCurSel();
    switch (e.vk) {
    case kVkInsert: NewEntry(); break;
    case kVkDelete: DeleteSelected(); break;
    case kVkUp:
    case kVkDown:
        if (alt)
            MoveSelected(e.vk == kVkUp ? -1 : 1);
        else if (GetCount() > 0)
            ChooseRow(std::clamp(current < 0 ? 0 : current + (e.vk == kVkUp ? -1 : 1), 0, GetCount() - 1),
                      e.flags & MK_SHIFT);
        break;
    case kVkHome:
    case kVkEnd:
        if (GetCount() > 0)
            ChooseRow(e.vk == kVkHome ? 0 : GetCount() - 1, e.flags & MK_SHIFT);
        break;
    case kVkPrior:
    case kVkNext:
        if (GetCount() > 0) {
            const int page = std::max(1, VisibleRows() - 1) * (e.vk == kVkPrior ? -1 : 1);
            ChooseRow(std::clamp((current < 0 ? 0 : current) + page, 0, GetCount() - 1), e.flags & MK_SHIFT);
        }
        break;
    case kVkReturn:
    case kVkEscape: PassToDialog(e.vk); break;
    default: break;
    }
}

bool ListEditor::OnCommand(int id, int code)
{
    if (id == kEditorId && code == EN_KILLFOCUS) {
        // The focus went elsewhere: the text is taken, or, refused, dropped.
        if (IsEditing() && !m_ending && !CommitEdit())
            CancelEdit();
        return true;
    }
    return Window::OnCommand(id, code);
}

void ListEditor::OnScroll(bool vertical, int code, int pos)
{
    if (!vertical)
        return;
    const int page = std::max(1, VisibleRows() - 1);
    int top = m_topIndex;
    switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = pos; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = NewRow(); break;
    default: return;
    }
    if (IsEditing() && !CommitEdit())
        return;
    m_topIndex = top;
    SyncScrollBar();
    Invalidate();
    NotifyParent(LBN_SCROLL);
}

void ListEditor::OnPaint(DC& dc)
{
    const Rect client = GetClientRect();
    dc.FillRect(client, GetSysColor(COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    for (int row = m_topIndex; row <= NewRow(); ++row) {
        const int top = (row - m_topIndex) * kRowHeight;
        if (top >= client.bottom)
            break;
        const Rect r{client.left, top, client.right, top + kRowHeight};
        if (row == NewRow()) {
            // The new row: an empty box to type into.
            DottedBox(dc, Rect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2},
                      GetSysColor(COLOR_GRAYTEXT));
            break;
        }
        const std::string text = GetItemText(row);
        if (GetSel(row) || (!(m_style & kStyleMultiSelect) && row == GetCurSel())) {
            dc.FillRect(r, GetSysColor(COLOR_HIGHLIGHT));
            dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        }
        const Size extent = dc.GetTextExtent(text);
        dc.TextOut(Point{r.left + kTextIndent, r.top + (kRowHeight - extent.cy) / 2}, text);
        if (row == GetCurSel())
            DottedBox(dc, r, GetSysColor(COLOR_WINDOWTEXT));
    }
}

}  // namespace platform
