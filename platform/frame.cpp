/*
 * Keeps a frame's menu, tool bars, status panes and document windows as plain state, and tells the
 * window's backend through Changed which part to show again. Calls from the program change the
 * state and then notify; calls that report what the window system has already done
 * (NoteToolBarPlaced, UserMdiActivate) take the state without echoing it back. Commands chosen by
 * the user pass through UserCommand, which asks for the command's state before running it. The
 * client size follows the window until a backend reports one of its own.
 */
#include "platform/frame.h"

#include <algorithm>

#include "platform/resources.h"

namespace platform {

namespace {

void CollectIds(const std::vector<MenuItem>& items, std::vector<int>& out)
{
    for (const MenuItem& m : items) {
        // An item with a pop-up contributes the ids below it and not its own; id 0 marks an item
        // without a command. An id that occurs twice in the tree is listed twice.
        if (!m.popup.empty())
            CollectIds(m.popup, out);
        else if (m.id != 0)
            out.push_back(m.id);
    }
}

}  // namespace

std::vector<int> MenuCommandIds(const std::vector<MenuItem>& menu)
{
    std::vector<int> ids;
    CollectIds(menu, ids);
    return ids;
}

bool FrameWindow::CreateFrame(const std::string& title, const Rect& rect)
{
    DialogTemplate t;
    t.caption = title;
    t.rect = rect;
    if (!CreateWindowFrom(t, nullptr))
        return false;
    // A backend may already have reported the client size while the window was being created; that
    // measurement must not be overwritten with the size of the whole window.
    if (!m_clientFromBackend)
        m_clientSize = {rect.Width(), rect.Height()};
    return true;
}

void FrameWindow::InsertMenuPopup(int position, MenuItem popup)
{
    // Out-of-range positions are pulled in at both ends: in a menu of three pop-ups, -1 inserts at
    // the front and 99 at index 3, the end.
    position = std::clamp(position, 0, int(m_menu.size()));
    m_menu.insert(m_menu.begin() + position, std::move(popup));
    Changed(WindowPeer::Change::Menu);
}

void FrameWindow::SetAccelerators(std::vector<AcceleratorKey> keys)
{
    m_accelerators = std::move(keys);
    Changed(WindowPeer::Change::Menu);
}

std::string FrameWindow::FindMenuItemText(int id) const
{
    const MenuItem* m = FindMenuItem(id);
    return m ? m->text : std::string();
}

void FrameWindow::AddToolBar(ToolBar bar)
{
    m_toolBars.push_back(std::move(bar));
    Changed(WindowPeer::Change::Bars);
}

void FrameWindow::ShowToolBar(int id, bool show)
{
    for (ToolBar& b : m_toolBars)
        if (b.id == id)
            b.visible = show;
    Changed(WindowPeer::Change::Bars);
}

bool FrameWindow::IsToolBarVisible(int id) const
{
    for (const ToolBar& b : m_toolBars)
        if (b.id == id)
            return b.visible;
    return false;
}

// The pointer refers into m_toolBars, so it must not be kept across AddToolBar, which may move the
// elements.
const FrameWindow::ToolBar* FrameWindow::FindToolBar(int id) const
{
    for (const ToolBar& b : m_toolBars)
        if (b.id == id)
            return &b;
    return nullptr;
}

void FrameWindow::PlaceToolBar(int id, DockingBar::Side side, bool floating, const Rect& floatRect)
{
    NoteToolBarPlaced(id, side, floating, floatRect);
    Changed(WindowPeer::Change::Bars);
}

void FrameWindow::NoteToolBarPlaced(int id, DockingBar::Side side, bool floating, const Rect& floatRect)
{
    for (ToolBar& b : m_toolBars)
        if (b.id == id) {
            b.side = side;
            b.floating = floating;
            b.floatRect = floatRect;
        }
}

void FrameWindow::SetStatusPanes(std::vector<int> widths)
{
    // The panes are rebuilt, so their texts are lost and have to be set again; SetPaneWidth
    // changes a width and keeps the text.
    m_panes.clear();
    for (int w : widths)
        m_panes.push_back({w, {}});
    Changed(WindowPeer::Change::Status);
}

void FrameWindow::SetPaneWidth(int pane, int width)
{
    if (pane < 0 || pane >= PaneCount())
        return;
    m_panes[size_t(pane)].width = width;
    Changed(WindowPeer::Change::Status);
}

void FrameWindow::SetPaneText(int pane, const std::string& text)
{
    // Setting the text a pane already has does nothing at all, so it does not end a prompt shown
    // over the message pane either.
    if (pane < 0 || pane >= PaneCount() || m_panes[size_t(pane)].text == text)
        return;
    m_panes[size_t(pane)].text = text;
    if (pane == m_messagePane)
        m_prompt.clear();
    Changed(WindowPeer::Change::Status);
}

void FrameWindow::ShowCommandPrompt(int id)
{
    if (m_messagePane < 0 || m_messagePane >= PaneCount())
        return;
    const std::string prompt = id ? CommandPrompt(id) : std::string();
    // The pointer may report the same command repeatedly; only a changed prompt reaches the
    // backend. A command without a prompt text clears the one shown before.
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    Changed(WindowPeer::Change::Status);
}

std::string FrameWindow::ShownPaneText(int pane) const
{
    return pane == m_messagePane && !m_prompt.empty() ? m_prompt : GetPaneText(pane);
}

void FrameWindow::SetStatusProgress(int percent)
{
    // All negative values become -1, so that the comparison below sees -1 and -5 as the same
    // hidden state; 150 is stored as 100.
    const int shown = percent < 0 ? -1 : std::min(percent, 100);
    if (shown == m_progress)
        return;
    m_progress = shown;
    Changed(WindowPeer::Change::Status);
}

void FrameWindow::ShowStatusBar(bool show)
{
    if (show == m_statusVisible)
        return;
    m_statusVisible = show;
    Changed(WindowPeer::Change::Status);
}

std::string CommandPrompt(int id)
{
    const std::string s = ResText(id);
    return s.substr(0, s.find('\n'));
}

std::string CommandName(int id)
{
    const std::string s = ResText(id);
    const size_t nl = s.find('\n');
    if (nl == std::string::npos)
        return {};
    // Takes the text between the first and second line break: "Open a file\nOpen" gives "Open".
    // Without a second break the count comes out far larger than the string, and substr stops at
    // its end.
    return s.substr(nl + 1, s.find('\n', nl + 1) - nl - 1);
}

std::string FrameWindow::GetPaneText(int pane) const
{
    return pane >= 0 && pane < PaneCount() ? m_panes[size_t(pane)].text : std::string();
}

int FrameWindow::GetPaneWidth(int pane) const
{
    return pane >= 0 && pane < PaneCount() ? m_panes[size_t(pane)].width : 0;
}

void FrameWindow::SetClientSize(Size s)
{
    // Set before the comparison, because even a report of an unchanged size means that a backend
    // measures the client area, and OnSize must then leave it alone.
    m_clientFromBackend = true;
    if (s.cx == m_clientSize.cx && s.cy == m_clientSize.cy)
        return;
    m_clientSize = s;
    if (IsWindow())
        OnClientSize(s.cx, s.cy);
}

void FrameWindow::OnSize(int cx, int cy)
{
    // Without a backend that measures the bars, the client area is the whole window.
    if (!m_clientFromBackend) {
        m_clientSize = {cx, cy};
        OnClientSize(cx, cy);
    }
}

// For a tool bar's id the answer comes from the bar itself and OnUpdateCommand is not asked, so a
// program's handler does not see these ids.
CommandUI FrameWindow::QueryCommand(int id)
{
    CommandUI ui;
    // A tool bar's id is the command that shows or hides it.
    if (std::any_of(m_toolBars.begin(), m_toolBars.end(), [id](const ToolBar& b) { return b.id == id; })) {
        ui.checked = IsToolBarVisible(id);
        return ui;
    }
    OnUpdateCommand(id, ui);
    return ui;
}

bool FrameWindow::UserCommand(int id)
{
    if (!QueryCommand(id).enabled)
        return false;
    // A tool bar's id is handled here and is not sent on as a command. In both branches the states
    // are asked for again afterwards, since the command may have changed them.
    if (std::any_of(m_toolBars.begin(), m_toolBars.end(), [id](const ToolBar& b) { return b.id == id; })) {
        ShowToolBar(id, !IsToolBarVisible(id));
        UpdateCommandUI();
        return true;
    }
    SendCommand(id);
    UpdateCommandUI();
    return true;
}

void FrameWindow::UpdateCommandUI() { Changed(WindowPeer::Change::Check); }

bool FrameWindow::OnClose()
{
    DestroyWindow();
    return true;
}

void FrameWindow::AddMdiChild(Window* child)
{
    if (!child || std::find(m_mdiChildren.begin(), m_mdiChildren.end(), child) != m_mdiChildren.end())
        return;
    m_mdiChildren.push_back(child);
    Changed(WindowPeer::Change::Mdi);
}

void FrameWindow::RemoveMdiChild(Window* child)
{
    auto it = std::find(m_mdiChildren.begin(), m_mdiChildren.end(), child);
    if (it == m_mdiChildren.end())
        return;
    m_mdiChildren.erase(it);
    // The child added last among those left becomes active, not the one used before. The program
    // is not told here; OnMdiChildClose does that with OnMdiActivate.
    if (m_mdiActive == child)
        m_mdiActive = m_mdiChildren.empty() ? nullptr : m_mdiChildren.back();
    Changed(WindowPeer::Change::Mdi);
}

// A child that is not on the list is ignored, while null is accepted and leaves no child active.
// OnMdiActivate is not called, as the program itself made the change.
void FrameWindow::MdiActivate(Window* child)
{
    if (child && std::find(m_mdiChildren.begin(), m_mdiChildren.end(), child) == m_mdiChildren.end())
        return;
    m_mdiActive = child;
    Changed(WindowPeer::Change::Mdi);
}

bool FrameWindow::OnMdiChildClose(Window* child)
{
    // The child leaves the list before it is destroyed, so neither the list nor m_mdiActive still
    // points to it when OnMdiActivate runs.
    RemoveMdiChild(child);
    if (child)
        child->DestroyWindow();
    OnMdiActivate(m_mdiActive);
    return true;
}

void FrameWindow::UserMdiActivate(Window* child)
{
    if (child == m_mdiActive ||
        (child && std::find(m_mdiChildren.begin(), m_mdiChildren.end(), child) == m_mdiChildren.end()))
        return;
    // The new child is stored first, so that MdiGetActive already returns it inside OnMdiActivate.
    m_mdiActive = child;
    OnMdiActivate(child);
}

bool FrameWindow::UserMdiClose(Window* child)
{
    if (std::find(m_mdiChildren.begin(), m_mdiChildren.end(), child) == m_mdiChildren.end())
        return false;
    return OnMdiChildClose(child);
}

}  // namespace platform
