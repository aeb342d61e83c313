// The list editor dialog of a name combo.
#include <algorithm>

#include "misc/LumCombo.h"
#include "resources/utility_res/utility_res.h"

namespace {

// A combo's template height holds its dropped-down list; on screen it is one line.
constexpr int kClosedComboHeight = 26;

// A window's rectangle on the screen: child rectangles are in their parent's
// client area, a top-level window's on the screen.
platform::Rect ScreenRect(const platform::Window& w)
{
    platform::Rect r = w.GetWindowRect();
    // Adds the origin of each window further up: a child at (10, 20) in a top-level dialog at
    // (100, 200) ends at (110, 220).
    for (const platform::Window* p = w.GetParent(); p; p = p->GetParent()) {
        const platform::Rect pr = p->GetWindowRect();
        r.Offset(pr.left, pr.top);
    }
    return r;
}

}  // namespace

CNameListDlg::CNameListDlg(CNameListCombo* combo, int listType, int spare)
    : platform::Dialog(IDD_NAME_LIST, combo ? combo->Parent() : nullptr), m_combo(combo),
      m_listType(listType), m_spare(spare), m_listName(ComboListName(listType)),
      m_title(ComboListTitle(listType))
{
    // Remembered before the switch below, which lasts as long as this object; the destructor puts
    // it back.
    m_previousResource = platform::CurrentResourceModule();
    platform::ResModule res = LoadUtilityRes();
    platform::SetCurrentResourceModule(res);
    m_hIcon = platform::FindIconResource(IDI_NAME_LIST);
}

CNameListDlg::~CNameListDlg()
{
    // The window goes while m_editor, which points to this dialog, still exists and before the
    // resource module changes back.
    DestroyWindow();
    platform::SetCurrentResourceModule(m_previousResource);
}

bool CNameListDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);

    platform::Window* list = GetDlgItem(IDC_NAME_LIST);
    if (!list)
        return false;

    CComboItemList names;
    names.Load(m_listType);
    for (int i = 0; i < names.GetSize(); ++i)
        list->InsertString(-1, names.GetComboItem(i)->m_name);

    // The editor opens under the combo, as wide as it.
    if (platform::Window* combo = m_combo ? m_combo->Control() : nullptr) {
        platform::Rect r = ScreenRect(*combo);
        // Cuts off the drop-down part: a combo 120 high counts as 26.
        r.bottom = r.top + std::min(r.Height(), kClosedComboHeight);
        const int width = r.Width(), height = r.Height();
        MoveWindow(r.left, r.bottom, width, height + 135);

        const platform::Rect me = GetWindowRect();
        // From here r is relative to the dialog. With the combo's top at 100 and height 26, the
        // dialog stands at 126, r.top becomes -26 and the list starts at 0.
        r.Offset(-me.left, -me.top);
        list->MoveWindow(r.left, r.top + height, width, height + 100);

        platform::Window* ok = GetDlgItem(platform::IDOK);
        platform::Window* cancel = GetDlgItem(platform::IDCANCEL);
        if (ok && cancel) {
            int w = ok->GetWindowRect().Width();
            const int h = ok->GetWindowRect().Height();
            // Narrows the buttons so that both fit side by side. With width 120 and buttons of 75,
            // 48 is less than 75, so each becomes 44; with width 200 they keep their 75.
            if (width / 2.5 < w)
                w = int(width / 2.7);
            ok->MoveWindow(r.left + 10, height + 105, w, h);
            cancel->MoveWindow(r.right - 10 - w, height + 105, w, h);
        }
    }

    // Comes after the moves above, because the editor divides up the area the list box has at this
    // moment.
    m_editor.Initialize(this, IDC_NAME_LIST, 0xF3E);
    m_editor.SetWindowText(m_title);
    return true;
}

void CNameListDlg::OnOK()
{
    platform::Dialog::OnOK();
    // Text still in the edit field enters the list before duplicates are removed and the names
    // stored.
    m_editor.FinishEdit();

    platform::Window* list = GetDlgItem(IDC_NAME_LIST);
    if (!list)
        return;

    // Later entries equal to an earlier one (no case) go.
    for (int i = 0; i < list->GetCount(); ++i) {
        const std::string text = list->GetItemText(i);
        if (text.empty())
            continue;
        // The search begins after entry i and wraps round, so it ends by finding i itself. With
        // "Ann", "Bob", "ann" and i = 0, entry 2 is deleted, then 0 is found and the loop stops.
        for (int j = list->FindStringExact(i, text); j > i; j = list->FindStringExact(i, text))
            list->DeleteString(j);
    }

    CComboItemList names;
    for (int i = 0; i < list->GetCount(); ++i) {
        std::string text = list->GetItemText(i);
        if (!text.empty())
            names.AddComboItem(new CComboItem(std::move(text), m_title));
    }
    // Stored before the combo is looked up, so the names are kept even when its control has gone.
    names.Store(m_listType);

    platform::Window* combo = m_combo ? m_combo->Control() : nullptr;
    if (!combo)
        return;
    // Only emptied here; OnRButtonDown reloads the names after DoModal returns.
    for (int i = combo->GetCount() - 1; i >= 0; --i)
        combo->DeleteString(i);
    int sel = list->GetCurSel();
    // Without a selection the first entry supplies the combo's text.
    if (sel < 0)
        sel = 0;
    if (list->GetCount() > 0) {
        const std::string text = list->GetItemText(sel);
        if (!text.empty())
            combo->SetWindowText(text);
    }
}

bool CNameListDlg::OnCommand(int id, int code)
{
    // The editor gets the command first, and the dialog handles only what it leaves.
    if (m_editor.OnCommand(id, code))
        return true;
    return platform::Dialog::OnCommand(id, code);
}
