// The window model, data exchange, dialogs and the backend switch.
#include "platform/ui.h"
#include "platform/StateReset.h"
#include "platform/focus.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "platform/changes.h"
#include "platform/headless.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/uithread.h"

namespace platform {

namespace {

Window* g_capture = nullptr;

// The backend lives until the process ends: windows that are still created when
// static objects are destroyed may detach from it.
std::unique_ptr<UiBackend>& BackendSlot()
{
    static auto* slot = new std::unique_ptr<UiBackend>();
    return *slot;
}

bool LessNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

bool ShowsSelectionAsText(ControlKind k) { return k == ControlKind::ComboBox || k == ControlKind::DropList; }

}  // namespace

// --- Window ---

Window::Window() = default;

Window::~Window()
{
    Unadopt();
    if (m_created)
        Backend().Detach(*this);
    // The children are going with this window: nobody may detach them again.
    std::function<void(Window&)> forget = [&](Window& w) {
        if (g_capture == &w)
            g_capture = nullptr;
        w.m_created = false;
        for (auto& c : w.m_children)
            forget(*c);
    };
    forget(*this);
}

Window* Window::GetDlgItem(int id) const
{
    for (const auto& c : m_children) {
        if (c->m_id == id)
            return c.get();
        if (Window* w = c->GetDlgItem(id))
            return w;
    }
    for (Window* c : m_adopted) {
        if (c->m_id == id)
            return c;
        if (Window* w = c->GetDlgItem(id))
            return w;
    }
    return nullptr;
}

void Window::Unadopt()
{
    if (m_adopter)
        std::erase(m_adopter->m_adopted, this);
    m_adopter = nullptr;
    for (Window* c : m_adopted)
        c->m_adopter = nullptr;
    m_adopted.clear();
}

Window* Window::AddControl(const ControlTemplate& t)
{
    auto w = std::make_unique<Window>();
    w->m_id = t.id;
    w->m_kind = t.kind;
    w->m_style = t.style;
    w->m_text = t.text;
    w->m_tip = t.tip;
    w->m_rect = t.rect;
    w->m_visible = (t.style & kStyleHidden) == 0;
    w->m_enabled = (t.style & kStyleDisabled) == 0;
    w->m_parent = this;
    w->m_created = true;
    m_children.push_back(std::move(w));
    Changed(WindowPeer::Change::Children);
    return m_children.back().get();
}

void Window::Changed(WindowPeer::Change what)
{
    if (m_peer)
        m_peer->Changed(*this, what);
    OnStateChanged(what);
}

void Window::SetPeer(std::unique_ptr<WindowPeer> p) { m_peer = std::move(p); }

void Window::SetWindowText(const std::string& text)
{
    m_text = text;
    Changed(m_parent ? WindowPeer::Change::Text : WindowPeer::Change::Caption);
}

void Window::SetDlgItemText(int id, const std::string& text)
{
    if (Window* w = GetDlgItem(id))
        w->SetWindowText(text);
}

std::string Window::GetDlgItemText(int id) const
{
    const Window* w = GetDlgItem(id);
    return w ? w->m_text : std::string();
}

void Window::MoveWindow(const Rect& r, bool repaint)
{
    const bool resized = r.Width() != m_rect.Width() || r.Height() != m_rect.Height();
    m_rect = r;
    Changed(WindowPeer::Change::Rect);
    if (resized && m_created)
        OnSize(r.Width(), r.Height());
    if (repaint)
        Invalidate();
}

void Window::EnableWindow(bool enable)
{
    m_enabled = enable;
    Changed(WindowPeer::Change::Enabled);
}

void Window::SetReadOnly(bool readOnly)
{
    m_style = readOnly ? (m_style | kStyleReadOnly) : (m_style & ~uint32_t(kStyleReadOnly));
    Changed(WindowPeer::Change::Enabled);
}

void Window::LimitText(int chars)
{
    m_textLimit = chars > 0 ? chars : 0;
    Changed(WindowPeer::Change::TextLimit);
}

void Window::SetFont(const Font& font)
{
    m_font = font;
    Changed(WindowPeer::Change::Font);
}

void Window::ShowWindow(int cmd)
{
    const bool zoomable = m_created && !m_parent && m_maximizable;
    if (cmd == SW_MAXIMIZE && zoomable && !m_zoomed) {
        m_restoredRect = m_rect;
        m_zoomed = true;
        m_visible = true;
        Changed(WindowPeer::Change::Visible);
        MoveWindow(Backend().WorkArea());
        Changed(WindowPeer::Change::Zoom);
        return;
    }
    if (cmd == SW_RESTORE && m_zoomed) {
        m_zoomed = false;
        Changed(WindowPeer::Change::Zoom);
        MoveWindow(m_restoredRect);
        return;
    }
    m_visible = cmd != SW_HIDE;
    Changed(WindowPeer::Change::Visible);
}

void Window::SetCheck(int state)
{
    m_check = state;
    Changed(WindowPeer::Change::Check);
}

void Window::CheckDlgButton(int id, int state)
{
    if (Window* w = GetDlgItem(id))
        w->SetCheck(state);
}

int Window::IsDlgButtonChecked(int id) const
{
    const Window* w = GetDlgItem(id);
    return w ? w->m_check : BST_UNCHECKED;
}

int Window::AddString(const std::string& s)
{
    if (m_style & kStyleSort) {
        auto it = std::upper_bound(m_items.begin(), m_items.end(), s, LessNoCase);
        return InsertString(int(it - m_items.begin()), s);
    }
    return InsertString(-1, s);
}

int Window::InsertString(int index, const std::string& s)
{
    if (index < -1 || index > int(m_items.size()))
        return LB_ERR;
    if (index == -1)
        index = int(m_items.size());
    m_items.insert(m_items.begin() + index, s);
    m_itemData.insert(m_itemData.begin() + index, 0);
    m_selected.insert(m_selected.begin() + index, 0);
    Changed(WindowPeer::Change::Items);
    // The selected item stays selected when an item goes in before it.
    if (m_sel >= index) {
        ++m_sel;
        Changed(WindowPeer::Change::Selection);
    }
    return index;
}

int Window::DeleteString(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        return LB_ERR;
    m_items.erase(m_items.begin() + index);
    m_itemData.erase(m_itemData.begin() + index);
    m_selected.erase(m_selected.begin() + index);
    Changed(WindowPeer::Change::Items);
    if (m_sel == index) {
        m_sel = -1;
        Changed(WindowPeer::Change::Selection);
    } else if (m_sel > index) {
        --m_sel;
        Changed(WindowPeer::Change::Selection);
    }
    return int(m_items.size());
}

void Window::UserContextCell(int row, int col, Point pt)
{
    m_cellClick = {row, col, pt};
    NotifyParent(GN_CONTEXTMENU);
}

void Window::UserMoveGridCell(int row, int col)
{
    SetCurSel(row);
    m_cellClick = {row, col, {}};
    NotifyParent(LBN_SELCHANGE);
}

void Window::UserDblClickGridCell(int row, int col)
{
    m_cellClick = {row, col, {}};
    NotifyParent(LBN_DBLCLK);
}

void Window::SetScrollBar(bool vertical, int maxPos, int pos)
{
    ScrollBar& bar = m_scrollBars[vertical ? 1 : 0];
    maxPos = std::max(maxPos, 0);
    pos = std::clamp(pos, 0, maxPos);
    if (bar.maxPos == maxPos && bar.pos == pos)
        return;
    bar = {maxPos, pos};
    Changed(WindowPeer::Change::ScrollBars);
}

void Window::UserDragRows(int first, int last, int before)
{
    m_rowDrag = RowDrag{first, last, before};
    NotifyParent(GN_ROWSMOVED);
}

void Window::UserDragRowOut(int row)
{
    m_rowDrag = RowDrag{row, row, -1};
    NotifyParent(GN_ROWDRAGOUT);
}

void Window::UserEditCell(int row, int col, const std::string& text)
{
    m_cellEdit = CellEdit{row, col, text};
    NotifyParent(GN_CELLEDIT);
}

void Window::UserSpinCell(int row, int col, int direction, const std::string& text)
{
    m_cellSpin = CellSpin{row, col, direction, text};
    NotifyParent(GN_CELLSPIN);
}

void Window::SetGridColumns(std::vector<std::string> captions, std::vector<int> widths)
{
    m_gridColumns = std::move(captions);
    m_gridWidths = std::move(widths);
    Changed(WindowPeer::Change::Items);
}

void Window::UserClickHeader(int col)
{
    m_cellClick = {-1, col, {}};
    NotifyParent(GN_HEADERCLICK);
}

void Window::SetSel(int index, bool selected)
{
    if (index < -1 || index >= int(m_selected.size()))
        return;
    if (index == -1)
        std::fill(m_selected.begin(), m_selected.end(), char(selected));
    else
        m_selected[size_t(index)] = selected;
    Changed(WindowPeer::Change::Selection);
}

bool Window::GetSel(int index) const
{
    return index >= 0 && index < int(m_selected.size()) && m_selected[size_t(index)];
}

int Window::GetSelCount() const { return int(std::count(m_selected.begin(), m_selected.end(), char(1))); }

std::vector<int> Window::GetSelItems() const
{
    std::vector<int> rows;
    for (size_t i = 0; i < m_selected.size(); ++i)
        if (m_selected[i])
            rows.push_back(int(i));
    return rows;
}

void Window::UserSelectRows(const std::vector<int>& rows, int focus)
{
    std::fill(m_selected.begin(), m_selected.end(), char(0));
    for (int r : rows)
        if (r >= 0 && r < int(m_selected.size()))
            m_selected[size_t(r)] = 1;
    m_sel = focus >= 0 && focus < int(m_items.size()) ? focus : -1;
    Changed(WindowPeer::Change::Selection);
    NotifyParent(LBN_SELCHANGE);
}

void Window::SetGridLook(std::vector<int> widths, std::vector<std::vector<Color>> backgrounds)
{
    m_gridWidths = std::move(widths);
    m_gridBackgrounds = std::move(backgrounds);
}

int Window::SetTopIndex(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        return LB_ERR;
    if (index != m_topIndex) {
        m_topIndex = index;
        Changed(WindowPeer::Change::ScrollBars);
    }
    return 0;
}

void Window::SetItemHeight(int height)
{
    if (height == m_itemHeight)
        return;
    m_itemHeight = std::max(height, 0);
    Changed(WindowPeer::Change::Items);
}

Rect Window::GetItemRect(int index) const
{
    const int h = m_itemHeight > 0 ? m_itemHeight : 16;
    const int top = (index - m_topIndex) * h;
    return {0, top, GetClientRect().Width(), top + h};
}

void Window::UserScrollList(int top)
{
    m_topIndex = std::clamp(top, 0, std::max(int(m_items.size()) - 1, 0));
    NotifyParent(LBN_SCROLL);
}

void Window::SetItems(std::vector<std::string> items)
{
    m_items = std::move(items);
    m_itemData.assign(m_items.size(), 0);
    m_selected.assign(m_items.size(), 0);
    m_sel = -1;
    m_topIndex = 0;
    Changed(WindowPeer::Change::Items);
    Changed(WindowPeer::Change::Selection);
}

void Window::ResetContent()
{
    m_items.clear();
    m_itemData.clear();
    m_selected.clear();
    m_sel = -1;
    m_topIndex = 0;
    Changed(WindowPeer::Change::Items);
    Changed(WindowPeer::Change::Selection);
    if (ShowsSelectionAsText(m_kind)) {
        m_text.clear();
        Changed(WindowPeer::Change::Text);
    }
}

int Window::SetCurSel(int index)
{
    const bool valid = index >= 0 && index < int(m_items.size());
    m_sel = valid ? index : -1;
    Changed(WindowPeer::Change::Selection);
    if (ShowsSelectionAsText(m_kind)) {
        m_text = valid ? m_items[size_t(index)] : std::string();
        Changed(WindowPeer::Change::Text);
    }
    return valid ? index : LB_ERR;
}

std::string Window::GetItemText(int index) const
{
    if (index < 0 || index >= int(m_items.size()))
        return {};
    return m_items[size_t(index)];
}

int Window::FindStringExact(int startAfter, const std::string& s) const
{
    const int n = int(m_items.size());
    if (n == 0)
        return LB_ERR;
    // The search starts after startAfter and wraps round to it, as the original's.
    int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (strcasecmp(m_items[size_t(i)].c_str(), s.c_str()) == 0)
            return i;
    }
    return LB_ERR;
}

void Window::SetItemData(int index, intptr_t data)
{
    if (index >= 0 && index < int(m_itemData.size()))
        m_itemData[size_t(index)] = data;
}

intptr_t Window::GetItemData(int index) const
{
    if (index < 0 || index >= int(m_itemData.size()))
        return LB_ERR;
    return m_itemData[size_t(index)];
}

namespace {

MenuItem* FindCommandItem(std::vector<MenuItem>& items, int id)
{
    for (MenuItem& m : items) {
        if (m.id == id && m.popup.empty())
            return &m;
        if (MenuItem* found = FindCommandItem(m.popup, id))
            return found;
    }
    return nullptr;
}

}  // namespace

void Window::SetMenu(std::vector<MenuItem> menu)
{
    m_menu = std::move(menu);
    Changed(WindowPeer::Change::Menu);
}

const MenuItem* Window::FindMenuItem(int id) const
{
    return FindCommandItem(const_cast<std::vector<MenuItem>&>(m_menu), id);
}

bool Window::CheckMenuItem(int id, bool checked)
{
    MenuItem* m = FindCommandItem(m_menu, id);
    if (!m)
        return false;
    if (m->checked != checked) {
        m->checked = checked;
        Changed(WindowPeer::Change::Menu);
    }
    return true;
}

bool Window::EnableMenuItem(int id, bool enabled)
{
    MenuItem* m = FindCommandItem(m_menu, id);
    if (!m)
        return false;
    if (m->disabled == enabled) {
        m->disabled = !enabled;
        Changed(WindowPeer::Change::Menu);
    }
    return true;
}

void Window::UserOpenMenuPopup(int index)
{
    if (index >= 0 && index < int(m_menu.size()) && !m_menu[size_t(index)].popup.empty())
        OnInitMenuPopup(index);
}

bool Window::UserChooseMenuItem(int id)
{
    const MenuItem* m = id != 0 ? FindMenuItem(id) : nullptr;
    if (!m || m->disabled || !m_enabled)
        return false;
    SendCommand(id);
    return true;
}

void Window::SetIcon(const Bitmap* icon, bool big)
{
    (big ? m_bigIcon : m_smallIcon) = icon;
    Changed(WindowPeer::Change::Icon);
}

void Window::AppendSystemMenu(MenuItem item) { m_systemMenu.push_back(std::move(item)); }

bool Window::UserOpenSystemMenu(Point clientPt)
{
    std::vector<MenuItem> shown = m_systemMenu;
    if (RemoveSurplusSeparators(shown) == 0)
        return false;
    const int id = TrackPopupMenu(shown, *this, clientPt);
    if (id == 0)
        return false;
    OnSysCommand(id);
    return true;
}

void Window::Invalidate(bool erase) { InvalidateRect(nullptr, erase); }

void Window::InvalidateRect(const Rect* r, bool erase)
{
    (void)erase;
    if (m_peer)
        m_peer->Invalidate(r);
}

void Window::UpdateWindow()
{
    if (m_peer)
        m_peer->Update();
}

std::unique_ptr<DC> Window::GetDC() { return Backend().GetDC(*this); }

void Window::OnPaint(DC& dc) { (void)dc; }
void Window::OnDrawItem(DrawItem& item) { (void)item; }
void Window::OnMouse(const MouseEvent& e) { (void)e; }
void Window::OnKey(const KeyEvent& e) { (void)e; }

void Window::SetCapture() { g_capture = this; }
void Window::ReleaseCapture() { g_capture = nullptr; }
Window* Window::GetCapture() { return g_capture; }

bool Window::OnCommand(int id, int code)
{
    (void)code;
    auto it = m_commandHandlers.find(id);
    if (it == m_commandHandlers.end() || !it->second)
        return false;
    // Copy: the handler may rebind or remove itself.
    auto handler = it->second;
    handler();
    return true;
}

void Window::SendCommand(int id, int code) { OnCommand(id, code); }

void Window::NotifyParent(int code)
{
    if (m_parent)
        m_parent->OnCommand(m_id, code);
}

void Window::OnCommandId(int id, std::function<void()> handler)
{
    if (handler)
        m_commandHandlers[id] = std::move(handler);
    else
        m_commandHandlers.erase(id);
}

int Window::SetTimer(int id, int ms)
{
    // Like the original, a timer needs a window that exists.
    if (!m_created)
        return 0;
    Backend().StartTimer(*this, id, ms);
    return id;
}

bool Window::KillTimer(int id)
{
    if (!m_created)
        return false;
    Backend().StopTimer(*this, id);
    return true;
}

void Window::OnTimer(int id) { (void)id; }

bool Window::CreateWindowFrom(const DialogTemplate& t, Window* parent)
{
    if (m_created)
        return false;
    m_parent = parent;
    m_text = t.caption;
    m_rect = t.rect;
    m_visible = true;
    m_enabled = true;
    m_maximizable = t.maximizable;
    m_zoomed = false;
    m_children.clear();
    for (const auto& c : t.controls)
        AddControl(c);
    m_created = true;
    if (parent && t.child) {
        m_adopter = parent;
        parent->m_adopted.push_back(this);
    }
    Backend().Attach(*this);
    return true;
}

bool Window::DestroyWindow()
{
    if (!m_created)
        return false;
    Unadopt();
    Backend().Detach(*this);
    std::function<void(Window&)> forget = [&](Window& w) {
        if (g_capture == &w)
            g_capture = nullptr;
        w.m_created = false;
        for (auto& c : w.m_children)
            forget(*c);
    };
    forget(*this);
    m_children.clear();
    m_peer.reset();
    return true;
}

// --- Data exchange ---

namespace {

Window* DxControl(DataExchange& dx, int id)
{
    if (dx.failed || !dx.dlg)
        return nullptr;
    return dx.dlg->GetDlgItem(id);
}

void DxFail(DataExchange& dx, const char* message)
{
    dx.failed = true;
    MessageBox(dx.dlg, message, "", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void DDX_Text(DataExchange& dx, int id, std::string& value)
{
    Window* w = DxControl(dx, id);
    if (!w)
        return;
    if (dx.saveAndValidate)
        value = w->GetWindowText();
    else
        w->SetWindowText(value);
}

void DDX_Text(DataExchange& dx, int id, int& value)
{
    Window* w = DxControl(dx, id);
    if (!w)
        return;
    if (!dx.saveAndValidate) {
        w->SetWindowText(std::to_string(value));
        return;
    }
    std::string s = Trim(w->GetWindowText());
    char* end = nullptr;
    errno = 0;
    long v = s.empty() ? 0 : std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        DxFail(dx, "Please enter an integer.");
        return;
    }
    value = int(v);
}

void DDX_Text(DataExchange& dx, int id, double& value)
{
    Window* w = DxControl(dx, id);
    if (!w)
        return;
    if (!dx.saveAndValidate) {
        w->SetWindowText(NumberText(value));
        return;
    }
    if (!ReadDecimal(w->GetWindowText(), value))
        DxFail(dx, "Please enter a number.");
}

void DDV_MinMaxDouble(DataExchange& dx, double value, double min, double max)
{
    if (!dx.saveAndValidate || dx.failed || (value >= min && value <= max))
        return;
    const std::string text =
        "Please enter a number between " + NumberText(min) + " and " + NumberText(max) + ".";
    DxFail(dx, text.c_str());
}

void DDX_Check(DataExchange& dx, int id, int& value)
{
    Window* w = DxControl(dx, id);
    if (!w)
        return;
    if (dx.saveAndValidate)
        value = w->GetCheck();
    else
        w->SetCheck(value);
}

void DDX_CBIndex(DataExchange& dx, int id, int& index)
{
    Window* w = DxControl(dx, id);
    if (!w)
        return;
    if (dx.saveAndValidate)
        index = w->GetCurSel();
    else
        w->SetCurSel(index);
}

void DDX_LBIndex(DataExchange& dx, int id, int& index) { DDX_CBIndex(dx, id, index); }

void DDX_Radio(DataExchange& dx, int firstId, int& index)
{
    Window* first = DxControl(dx, firstId);
    if (!first || !first->GetParent())
        return;
    // The group runs from the first button up to the next control that starts a
    // group; controls that are not radio buttons do not count.
    std::vector<Window*> group;
    const auto& siblings = first->GetParent()->Children();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == first; });
    for (; it != siblings.end(); ++it) {
        Window* w = it->get();
        if (w != first && (w->Style() & kStyleGroup))
            break;
        if (w->Kind() == ControlKind::RadioButton)
            group.push_back(w);
    }
    if (dx.saveAndValidate) {
        index = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck() == BST_CHECKED) {
                index = int(i);
                break;
            }
    } else {
        for (size_t i = 0; i < group.size(); ++i)
            group[i]->SetCheck(int(i) == index ? BST_CHECKED : BST_UNCHECKED);
    }
}

// --- Dialog ---

bool Dialog::BuildFromTemplate(Window* parent)
{
    if (!m_hasTemplate || m_created)
        return false;
    const DialogTemplate* t = FindDialogTemplate(m_templ);
    if (!t)
        return false;
    if (parent && !m_owner)
        m_owner = parent;
    // Only a child template makes a child window; any other dialog is top-level,
    // owned by the window it was opened from.
    return CreateWindowFrom(*t, t->child ? parent : nullptr);
}

int Dialog::DoModal()
{
    if (!BuildFromTemplate(m_owner))
        return -1;
    m_modalRunning = true;
    m_modalEnded = false;
    m_modalResult = 0;
    OnInitDialog();
    // A dialog that ended while it initialised is never shown.
    if (!m_modalEnded) {
        const int holds = Changes().SuspendHolds();
        Backend().RunModal(*this);
        Changes().RestoreHolds(holds);
    }
    m_modalRunning = false;
    DestroyWindow();
    return m_modalResult;
}

int Dialog::RunCreatedModal()
{
    m_modalRunning = true;
    if (!m_modalEnded) {
        m_modalResult = 0;
        Backend().RunModal(*this);
    }
    m_modalRunning = false;
    DestroyWindow();
    return m_modalResult;
}

bool Dialog::Create(ResourceKey templ, Window* parent)
{
    if (m_created)
        return false;
    SetTemplate(std::move(templ));
    m_modalEnded = false;
    if (!BuildFromTemplate(parent))
        return false;
    OnInitDialog();
    return true;
}

bool Dialog::CreateIndirect(const DialogTemplate& t, Window* parent)
{
    if (m_created)
        return false;
    if (parent && !m_owner)
        m_owner = parent;
    m_modalEnded = false;
    if (!CreateWindowFrom(t, t.child ? parent : nullptr))
        return false;
    OnInitDialog();
    return true;
}

bool Dialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void Dialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::DoDataExchange(DataExchange& dx) { (void)dx; }

bool Dialog::UpdateData(bool saveAndValidate)
{
    DataExchange dx;
    dx.dlg = this;
    dx.saveAndValidate = saveAndValidate;
    DoDataExchange(dx);
    return !dx.failed;
}

void Dialog::EndDialog(int result)
{
    m_modalEnded = true;
    m_modalResult = result;
    if (m_modalRunning)
        Backend().EndModal(*this);
    else if (m_created)
        ShowWindow(SW_HIDE);  // a modeless dialog only disappears
}

bool Dialog::OnCommand(int id, int code)
{
    // A bound handler comes first, as a derived message map does.
    if (m_commandHandlers.count(id))
        return Window::OnCommand(id, code);
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return Window::OnCommand(id, code);
}

// --- Free functions and the backend ---

int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned type)
{
    return Backend().MessageBox(owner, text, caption, type);
}

Size ScreenSize() { return Backend().ScreenSize(); }
bool ScreenSizeCm(double& widthCm, double& heightCm) { return Backend().ScreenSizeCm(widthCm, heightCm); }

void PumpMessages() { Backend().PumpMessages(); }
void PostTask(std::function<void()> task) { Backend().PostTask(std::move(task)); }

namespace {
std::optional<Bitmap>& ProgramIcon()
{
    static std::optional<Bitmap> icon;
    return icon;
}
}  // namespace
VELMORA_STATE_STRUCT(Shell, ProgramIcon);

void SetProgramIcon(const Bitmap* icon)
{
    if (icon)
        ProgramIcon() = *icon;
    else
        ProgramIcon().reset();
    Backend().ProgramIconChanged();
}

const Bitmap* GetProgramIcon() { return ProgramIcon() ? &*ProgramIcon() : nullptr; }

int TrackPopupMenu(const std::vector<MenuItem>& items, Window& w, Point clientPt)
{
    return items.empty() ? 0 : Backend().TrackPopupMenu(items, w, clientPt);
}

Color GetSysColor(int index) { return Backend().SysColor(index); }

Color UiBackend::SysColor(int index)
{
    // The classic Windows scheme.
    switch (index) {
    case 0: return RGB(212, 208, 200);  // scroll bar
    case 1: return RGB(58, 110, 165);   // desktop
    case 2: return RGB(10, 36, 106);    // active caption
    case 3: return RGB(128, 128, 128);  // inactive caption
    case 4: return RGB(212, 208, 200);  // menu
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case 6: return RGB(0, 0, 0);  // window frame
    case 7: return RGB(0, 0, 0);  // menu text
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case 9: return RGB(255, 255, 255);  // caption text
    case 10:
    case 11: return RGB(212, 208, 200);  // borders
    case 12: return RGB(128, 128, 128);  // application workspace
    case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case 19: return RGB(212, 208, 200);  // inactive caption text
    case 20: return RGB(255, 255, 255);  // button highlight
    case 21: return RGB(64, 64, 64);     // 3D dark shadow
    case 22: return RGB(212, 208, 200);  // 3D light
    case 23: return RGB(0, 0, 0);        // tooltip text
    case 24: return RGB(255, 255, 225);  // tooltip background
    default: return RGB(0, 0, 0);
    }
}

UiBackend& Backend()
{
    auto& slot = BackendSlot();
    if (!slot)
        headless::Install();
    return *slot;
}

void SetBackend(std::unique_ptr<UiBackend> backend)
{
    if (!backend) {
        headless::Install();
        return;
    }
    BackendSlot() = std::move(backend);
    // Code without windows asks its message boxes through the core: this backend answers.
    SetMessageSink([](const std::string& text, const std::string& caption, unsigned type) {
        return Backend().MessageBox(nullptr, text, caption, type);
    });
    // The models' change notices reach their views once the event loop is idle.
    Changes().SetIdlePoster([](std::function<void()> pass) { PostTask(std::move(pass)); });
    // A settings file whose changes are not saved (read-only, or its write failed) is told to
    // the user once, from the event loop: the write may run on any thread, in the middle of
    // anything.
    SetSettingsRefusedSink([](const std::string&, const std::string& text) {
        PostToUiThread([text] { ShowMessage(text, "", MB_OK | MB_ICONWARNING); });
    });
}

namespace {
struct FocusState {
    const Window* dialog = nullptr;
    int id = 0;
    std::function<void(Window&)> sink;
};
FocusState& Focus()
{
    static FocusState state;
    return state;
}
}  // namespace

void FocusControl(Window& dialog, int id)
{
    Focus().dialog = &dialog;
    Focus().id = id;
    if (Window* control = dialog.GetDlgItem(id); control && Focus().sink)
        Focus().sink(*control);
}

void FocusChildWindow(Window& child)
{
    if (!child.GetParent())
        return;
    Focus().dialog = child.GetParent();
    Focus().id = child.GetDlgCtrlID();
    if (Focus().sink)
        Focus().sink(child);
}

int FocusedControl(const Window& dialog) { return Focus().dialog == &dialog ? Focus().id : 0; }

void SetFocusSink(std::function<void(Window& control)> sink)
{
    Focus() = FocusState{};
    Focus().sink = std::move(sink);
}

}  // namespace platform
