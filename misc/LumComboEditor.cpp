// The editable list of the name list editor.
#include <strings.h>

#include <algorithm>

#include "misc/LumCombo.h"

namespace {

constexpr int kTitleHeight = 20;
constexpr int kButtonHeight = 24;
constexpr int kRowHeight = 20;

struct EditorButton {
    int id;
    const char* text;
};

constexpr EditorButton kButtons[] = {
    {CNameListEditor::ID_EDITOR_NEW, "New"},     {CNameListEditor::ID_EDITOR_DELETE, "Del"},
    {CNameListEditor::ID_EDITOR_UP, "Up"},       {CNameListEditor::ID_EDITOR_DOWN, "Dn"},
    {CNameListEditor::ID_EDITOR_SORT_UP, "A-Z"}, {CNameListEditor::ID_EDITOR_SORT_DOWN, "Z-A"},
};

}  // namespace

bool CNameListEditor::Initialize(platform::Window* dialog, int listBoxId, unsigned flags)
{
    m_dialog = dialog;
    m_listBoxId = listBoxId;
    m_flags = flags;
    m_editIndex = -1;
    platform::Window* list = ListBox();
    if (!list) {
        m_dialog = nullptr;
        return false;
    }
    const platform::Rect area = list->GetWindowRect();
    m_dialog->AddControl({ID_EDITOR_TITLE, platform::ControlKind::Static, m_title, {}, platform::kStyleNone});
    for (const EditorButton& b : kButtons)
        m_dialog->AddControl({b.id, platform::ControlKind::Button, b.text, {}, platform::kStyleNone});
    m_dialog->AddControl({ID_EDITOR_EDIT, platform::ControlKind::Edit, "", {}, platform::kStyleHidden});
    Layout(area);
    return true;
}

void CNameListEditor::Layout(const platform::Rect& area)
{
    const int width = std::max(1, area.Width());
    int y = area.top;
    m_dialog->GetDlgItem(ID_EDITOR_TITLE)->MoveWindow(area.left, y, width, kTitleHeight);
    y += kTitleHeight;
    const int n = int(std::size(kButtons));
    for (int i = 0; i < n; ++i) {
        const int x0 = area.left + width * i / n, x1 = area.left + width * (i + 1) / n;
        m_dialog->GetDlgItem(kButtons[i].id)->MoveWindow(x0, y, std::max(1, x1 - x0), kButtonHeight);
    }
    y += kButtonHeight;
    ListBox()->MoveWindow(area.left, y, width, std::max(kRowHeight, area.bottom - y));
}

platform::Window* CNameListEditor::ListBox() const
{
    return m_dialog ? m_dialog->GetDlgItem(m_listBoxId) : nullptr;
}

platform::Window* CNameListEditor::Edit() const
{
    return m_dialog ? m_dialog->GetDlgItem(ID_EDITOR_EDIT) : nullptr;
}

void CNameListEditor::SetWindowText(const std::string& title)
{
    m_title = title;
    if (m_dialog)
        m_dialog->SetDlgItemText(ID_EDITOR_TITLE, title);
}

bool CNameListEditor::StartEdit(int index)
{
    FinishEdit();
    platform::Window* list = ListBox();
    platform::Window* edit = Edit();
    if (!list || !edit || index < 0 || index >= list->GetCount())
        return false;
    list->SetCurSel(index);
    // Over the entry's row while it can be seen, else over the first row.
    const platform::Rect lr = list->GetWindowRect();
    int top = lr.top + 2 + index * kRowHeight;
    if (top + kRowHeight > lr.bottom)
        top = lr.top + 2;
    edit->MoveWindow(lr.left + 2, top, std::max(1, lr.Width() - 4), kRowHeight);
    edit->SetWindowText(list->GetItemText(index));
    edit->ShowWindow(platform::SW_SHOW);
    m_editIndex = index;
    return true;
}

void CNameListEditor::FinishEdit()
{
    if (m_editIndex < 0)
        return;
    const int index = m_editIndex;
    m_editIndex = -1;
    platform::Window* list = ListBox();
    platform::Window* edit = Edit();
    if (edit)
        edit->ShowWindow(platform::SW_HIDE);
    if (!list || !edit || index >= list->GetCount())
        return;
    const std::string text = edit->GetWindowText();
    if (text != list->GetItemText(index)) {
        list->DeleteString(index);
        list->InsertString(index, text);
    }
    list->SetCurSel(index);
}

void CNameListEditor::CancelEdit()
{
    m_editIndex = -1;
    if (platform::Window* edit = Edit())
        edit->ShowWindow(platform::SW_HIDE);
}

void CNameListEditor::OnNew()
{
    FinishEdit();
    platform::Window* list = ListBox();
    if (!list)
        return;
    const int sel = list->GetCurSel();
    const int at = list->InsertString(sel >= 0 ? sel + 1 : -1, "");
    if (at >= 0)
        StartEdit(at);
}

void CNameListEditor::OnDelete()
{
    CancelEdit();
    platform::Window* list = ListBox();
    if (!list)
        return;
    const int sel = list->GetCurSel();
    if (sel < 0)
        return;
    list->DeleteString(sel);
    const int count = list->GetCount();
    if (count > 0)
        list->SetCurSel(std::min(sel, count - 1));
}

void CNameListEditor::Move(int delta)
{
    FinishEdit();
    platform::Window* list = ListBox();
    if (!list)
        return;
    const int from = list->GetCurSel();
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= list->GetCount())
        return;
    const std::string text = list->GetItemText(from);
    list->DeleteString(from);
    list->InsertString(to, text);
    list->SetCurSel(to);
}

void CNameListEditor::OnMoveUp() { Move(-1); }

void CNameListEditor::OnMoveDown() { Move(1); }

void CNameListEditor::Sort(bool ascending)
{
    FinishEdit();
    platform::Window* list = ListBox();
    if (!list || list->GetCount() < 2)
        return;
    std::vector<std::string> entries;
    for (int i = 0; i < list->GetCount(); ++i)
        entries.push_back(list->GetItemText(i));
    std::stable_sort(entries.begin(), entries.end(), [ascending](const std::string& a, const std::string& b) {
        const int c = strcasecmp(a.c_str(), b.c_str());
        return ascending ? c < 0 : c > 0;
    });
    list->ResetContent();
    for (const std::string& e : entries)
        list->InsertString(-1, e);
}

bool CNameListEditor::OnCommand(int id, int code)
{
    if (!m_dialog)
        return false;
    switch (id) {
    case ID_EDITOR_NEW: OnNew(); return true;
    case ID_EDITOR_DELETE: OnDelete(); return true;
    case ID_EDITOR_UP: OnMoveUp(); return true;
    case ID_EDITOR_DOWN: OnMoveDown(); return true;
    case ID_EDITOR_SORT_UP: SortAscending(); return true;
    case ID_EDITOR_SORT_DOWN: SortDescending(); return true;
    case ID_EDITOR_EDIT:
        if (code == platform::EN_KILLFOCUS)
            FinishEdit();
        return true;
    default: break;
    }
    if (id == m_listBoxId) {
        if (code == platform::LBN_DBLCLK) {
            if (platform::Window* list = ListBox())
                StartEdit(list->GetCurSel());
        } else if (code == platform::LBN_SELCHANGE && IsEditing()) {
            // Another entry chosen: the edit ends where it was.
            const int sel = ListBox()->GetCurSel();
            FinishEdit();
            ListBox()->SetCurSel(sel);
        }
        return true;
    }
    return false;
}
