/*
 * Keeps a dialog's combo box and the stored list of names of one type in step. CLumCombo hands its
 * work to the CNameListCombo it owns, which looks the control up by id at each use; without a
 * control, calls change nothing and answer zero or an empty text. Names come from the stored list
 * through Reload and go back through StoreEntries, which replaces the list with what the combo
 * shows. An entry added or deleted in the combo alone therefore reaches the list only with the
 * next store.
 */
#include "misc/LumCombo.h"

#include <algorithm>
#include <cstring>

namespace {

std::string Trimmed(const std::string& s)
{
    const char* ws = " \t\r\n";
    const std::size_t a = s.find_first_not_of(ws);
    // Text of nothing but blanks becomes empty, which AddAtTop then ignores.
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

}  // namespace

// --- CNameListCombo ---

bool CNameListCombo::Initialize(int controlId, platform::Window* parent, int listType)
{
    if (m_initialized)
        return false;
    if (!parent || !parent->GetDlgItem(controlId))
        return false;
    m_controlId = controlId;
    m_parent = parent;
    m_listType = listType;
    m_listName = ComboListName(listType);
    // Must be set before Reload: until then Control() answers null and no name would be added.
    m_initialized = true;
    Reload();
    return true;
}

platform::Window* CNameListCombo::Control() const
{
    if (!m_initialized || !m_parent || !m_parent->IsWindow())
        return nullptr;
    return m_parent->GetDlgItem(m_controlId);
}

void CNameListCombo::AddAtTop(const std::string& text)
{
    platform::Window* c = Control();
    if (!c || text.empty())
        return;
    if (c->FindStringExact(-1, text) != platform::CB_ERR)
        return;
    c->InsertString(0, text);
}

void CNameListCombo::Reload()
{
    CComboItemList list;
    list.Load(m_listType);
    // Each new name goes in as entry 0, so A, B, C loaded into an empty combo stand as C, B, A.
    // Names already there keep their place.
    for (int i = 0; i < list.GetSize(); ++i)
        AddAtTop(list.GetComboItem(i)->m_name);
}

void CNameListCombo::StoreEntries(int limit)
{
    platform::Window* c = Control();
    if (!c)
        return;
    int count = c->GetCount();
    // A negative limit means no limit. Empty entries count towards it although they are not
    // stored: with limit 50 and one empty entry among the first 50, 49 names are stored.
    if (limit >= 0)
        count = std::min(count, limit);
    CComboItemList list;
    for (int i = 0; i < count; ++i) {
        std::string text = c->GetItemText(i);
        if (!text.empty())
            list.AddComboItem(new CComboItem(std::move(text), m_listName));
    }
    list.Store(m_listType);
}

void CNameListCombo::OnRButtonDown(const platform::Point& pt)
{
    (void)pt;
    if (!Control())
        return;
    CNameListDlg dlg(this, m_listType);
    // By now the editor's OnOK has stored the new list and emptied the combo, so Reload fills it
    // afresh.
    if (dlg.DoModal() == platform::IDOK)
        Reload();
}

// --- CLumCombo ---

CLumCombo::CLumCombo() : m_combo(std::make_unique<CNameListCombo>()) {}

CLumCombo::~CLumCombo() = default;

void CLumCombo::Initialize(int controlId, platform::Window* parent, int listType)
{
    m_combo->Initialize(controlId, parent, listType);
}

void CLumCombo::CloseAndAddString()
{
    platform::Window* c = m_combo->Control();
    if (!c)
        return;
    m_combo->AddAtTop(Trimmed(c->GetWindowText()));
    m_combo->StoreEntries(-1);
}

void CLumCombo::CloseAndAddString(const std::string& text)
{
    if (!m_combo->Control())
        return;
    m_combo->AddAtTop(text);
    // A new name on top of 50 others makes 51 entries: the last one drops out of the stored list
    // but stays in the combo.
    m_combo->StoreEntries(kMaxStoredNames);
}

int CLumCombo::DeleteString(const std::string& text)
{
    platform::Window* c = m_combo->Control();
    if (!c)
        return 0;
    const int i = c->FindStringExact(-1, text);
    if (i == platform::CB_ERR)
        return 0;
    c->DeleteString(i);
    return 1;
}

void CLumCombo::DeleteAll()
{
    platform::Window* c = m_combo->Control();
    if (!c)
        return;
    // Runs from the end so that a deletion does not shift the entries still to be deleted.
    for (int i = c->GetCount() - 1; i >= 0; --i)
        c->DeleteString(i);
    CComboItemList empty;
    empty.Store(m_combo->ListType());
}

void CLumCombo::Enable(int enable, int ignored)
{
    (void)ignored;
    if (platform::Window* c = m_combo->Control())
        c->EnableWindow(enable != 0);
}

void CLumCombo::AddString(int ignored, const std::string& text)
{
    (void)ignored;
    m_combo->AddAtTop(text);
}

int CLumCombo::ShowWindow(int showCommand)
{
    platform::Window* c = m_combo->Control();
    if (!c)
        return 0;
    const bool was = c->IsWindowVisible();
    c->ShowWindow(showCommand);
    return was ? 1 : 0;
}

void CLumCombo::SetWindowText(const char* text)
{
    if (platform::Window* c = m_combo->Control())
        c->SetWindowText(text ? text : "");
}

int CLumCombo::GetWindowText(char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    platform::Window* c = m_combo->Control();
    if (!c)
        return 0;
    const std::string text = c->GetWindowText();
    // One byte is kept for the zero: "abcdef" with size 4 gives "abc" and 3.
    const std::size_t n = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int(n);
}

void CLumCombo::GetWindowText(std::string& text) const
{
    platform::Window* c = m_combo->Control();
    text = c ? c->GetWindowText() : std::string();
}

int CLumCombo::EnableWindow(int enable)
{
    platform::Window* c = m_combo->Control();
    if (!c)
        return 0;
    const bool wasDisabled = !c->IsWindowEnabled();
    c->EnableWindow(enable != 0);
    return wasDisabled ? 1 : 0;
}
