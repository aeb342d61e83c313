/*
 * Builds the marker program's main window, hands commands to whoever answers them and takes the
 * window down again. CreateMainFrame makes the bars, panes, menu and keys first and the view last,
 * then sizes the view to the client area. A command goes to the frame's own table and reaches the
 * view only when no row took it; the state updates follow the same order. OnClose can refuse,
 * either for a running operation or for a modified marker the user keeps, and only a close that
 * passes both saves the layout. Other code finds the frame through ProgramWindows().mainFrame, set
 * before creation and cleared on destruction.
 */
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/ToolBarDialogs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/PieceListDock.h"
#include "laymor/shell/ProgramWindows.h"
#include "laymor/shell/ZoomView.h"
#include "lumdialogs/LumUnits.h"
#include "platform/framelayout.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "resources/laymor_res/laymor_res.h"

namespace laymor {

namespace {

constexpr const char* kHelpFileName = "Laymor80.chm";
constexpr int kHelpMissing = 61402;

std::string ToolBarTitle(const LaymorToolBarDef& bar)
{
    const std::string title = platform::ResText(bar.titleString);
    return title.empty() ? bar.defaultTitle : title;
}

// Recurses into each popup first, so the item is found at any depth. Only the first %s is
// replaced, and a text without one stays as it is.
void NameAboutItem(std::vector<platform::MenuItem>& items, const std::string& appName)
{
    for (platform::MenuItem& m : items) {
        NameAboutItem(m.popup, appName);
        if (m.id != 17)
            continue;
        const size_t at = m.text.find("%s");
        if (at != std::string::npos)
            m.text.replace(at, 2, appName);
    }
}

}  // namespace

CMainFrame* MainFrame() { return ProgramWindows().mainFrame; }
std::function<void()>& MainFrameDestroyed() { return ProgramWindows().mainFrameDestroyed; }

void CleanMenu(std::vector<platform::MenuItem>& menu, const std::string& appName)
{
    platform::RemoveSurplusSeparators(menu);
    NameAboutItem(menu, appName);
}

int ShowLaymorHelp(int contextId)
{
    (void)contextId;
    const std::string file = (std::filesystem::path(platform::ProgramDirectory()) / kHelpFileName).string();
    // With an error code the test cannot throw; a lookup that fails counts as no file and ends in
    // the message below.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec) && platform::ShellOpen(file))
        return 1;
    platform::ShowMessage(platform::ResText(kHelpMissing), ClassicLayer().AppName,
                          platform::MB_OK | platform::MB_ICONWARNING);
    return 0;
}

CMainFrame::CMainFrame() { AddCommandRows(); }

CMainFrame::~CMainFrame()
{
    // DestroyWindow normally cleared the pointer already; the comparison keeps a frame registered
    // later from being wiped out by this one.
    if (ProgramWindows().mainFrame == this)
        ProgramWindows().mainFrame = nullptr;
}

bool CMainFrame::CreateMainFrame()
{
    // Registered before anything is created, so that code running during the creation, the view's
    // included, can already reach the frame through MainFrame().
    ProgramWindows().mainFrame = this;
    // As wide as the screen, as high as it less 5 pixels, 5 pixels down.
    const platform::Size screen = platform::ScreenSize();
    // A 1920 x 1080 screen gives w = 1920 and h = 1075, so the frame runs from 5 down to 1080.
    // Small screens are held at 640 by 480.
    const int w = std::max(640, screen.cx), h = std::max(480, screen.cy - 5);
    if (!CreateFrame(ClassicLayer().AppName, {0, 5, w, 5 + h}))
        return false;
    ShowWindow(platform::SW_HIDE);
    // The status bar: the message pane, the cursor's X and Y, the indicator.
    SetStatusPanes({w - 260, 100, 100, 40});
    SetPaneText(PaneCursorX, platform::ResText(4900));
    SetPaneText(PaneCursorY, platform::ResText(4901));
    SetPaneText(PaneIndicator, platform::ResText(61211));
    SetMessagePane(PaneMessage);
    DefineToolBars();
    // The marker tab bar with the zoom view, along the bottom.
    m_tabBar = std::make_unique<CMarkerTabDockWnd>();
    // A tab bar that cannot be made does not stop the start: the pointer goes back to null, and
    // its users test for that.
    if (!m_tabBar->CreateTabBar(this))
        m_tabBar.reset();
    // The menu is copied because the resource is const and CleanMenu edits the items in place.
    if (const auto* menu = platform::FindMenuResource(IdrLaymorMainMenu)) {
        std::vector<platform::MenuItem> items = *menu;
        CleanMenu(items, ClassicLayer().AppName);
        SetMenu(std::move(items));
    }
    if (const platform::ResModule res = LoadLaymorRes())
        if (const auto* keys = res->FindAccelerators(IdrLaymorKeys))
            SetAccelerators(*keys);
    // The bars where the user left them; at the first start the layout defined above.
    const std::string saved =
        platform::GetProfileString(platform::kVelmoraIni, kSettingsSection, kLayoutName, "");
    // Needs the tool bars and the tab bar to be there already, as the saved layout is applied to
    // them.
    if (!saved.empty())
        platform::RestoreFrameLayout(*this, saved);
    m_view = std::make_unique<CLaymorView>();
    if (!m_view->CreateView(this))
        return false;
    // Size changes that came before the view had a window were ignored by OnClientSize, so the
    // view gets its first size here.
    OnClientSize(ClientSize().cx, ClientSize().cy);
    return true;
}

void CMainFrame::DefineToolBars()
{
    for (const LaymorToolBarDef& def : LaymorToolBars()) {
        ToolBar bar;
        bar.id = def.id;
        bar.title = ToolBarTitle(def);
        bar.buttons = def.buttons;
        bar.side = platform::DockingBar::Side::Top;
        bar.visible = def.visibleAtFirstStart;
        AddToolBar(std::move(bar));
    }
}

void CMainFrame::ShowCursorPosition(double x, double y)
{
    // Both values must be the marker constant; a single -9999 is still shown as a number. The
    // exact comparison holds because callers pass the constant itself.
    if (x == kNoCursorPosition && y == kNoCursorPosition) {
        SetPaneText(PaneCursorX, " ");
        SetPaneText(PaneCursorY, " ");
        return;
    }
    std::string number;
    SetPaneText(PaneCursorX, "X: " + showLinearString(x, Units().LinearUnit, number));
    SetPaneText(PaneCursorY, "Y: " + showLinearString(y, Units().LinearUnit, number));
}

void CMainFrame::OnClientSize(int cx, int cy)
{
    if (m_view && m_view->IsWindow())
        m_view->MoveWindow({0, 0, cx, cy}, true);
}

// Runs in the constructor, before any bar or the view exists. The handlers therefore look at the
// members when they run, not now, and since they keep this, the table is of use only while the
// frame lives.
void CMainFrame::AddCommandRows()
{
    platform::CommandTable& t = m_commands;
    // A tool bar's id doubles as the command that shows or hides it.
    for (const LaymorToolBarDef& bar : LaymorToolBars())
        t.AddRow(
            bar.id,
            [this](int id) {
                ShowToolBar(id, !IsToolBarVisible(id));
                return true;
            },
            [this](int id, platform::CommandUI& ui) { ui.checked = IsToolBarVisible(id); });
    t.AddAction(CmdToolBars, [this] { ToolBarListCommand(this); });
    t.AddAction(CmdCustomize, [this] { CustomizeToolBarsCommand(this); });
    t.AddAction(
        CmdStatusBar, [this] { ShowStatusBar(!IsStatusBarVisible()); },
        [this](platform::CommandUI& ui) { ui.checked = IsStatusBarVisible(); });
    t.AddAction(
        CmdZoomViewWindow,
        [this] {
            if (m_tabBar) {
                const bool show = !m_tabBar->IsWindowVisible();
                m_tabBar->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
                // The zoom view is redrawn as it comes back, so it does not show the board as it
                // was when hidden.
                if (show && m_tabBar->ZoomView() != nullptr)
                    m_tabBar->ZoomView()->InvalidateBoardArea(nullptr);
            }
        },
        [this](platform::CommandUI& ui) {
            ui.enabled = m_tabBar != nullptr;
            ui.checked = m_tabBar && m_tabBar->IsWindowVisible();
        });
    t.AddRow(
        CmdPiecesList,
        [this](int) {
            // The bar along the bottom is made when it is first asked for, so that the frame's
            // layout stays as the user left it until then.
            if (!m_pieceList) {
                m_pieceList = std::make_unique<CPieceListDock>(0);
                if (!m_pieceList->CreatePieceListBar(this)) {
                    // Still returns true: the command counts as answered and is not passed on to
                    // the view.
                    m_pieceList.reset();
                    return true;
                }
            }
            m_pieceList->ShowWindow(m_pieceList->IsWindowVisible() ? platform::SW_HIDE : platform::SW_SHOW);
            // A full refresh, because RefreshPieceListDock skips a hidden list and its contents
            // may have fallen behind.
            m_pieceList->RefreshPieceList(0);
            return true;
        },
        [this](int, platform::CommandUI& ui) { ui.checked = m_pieceList && m_pieceList->IsWindowVisible(); });
    t.AddAction(CmdHelpContents, [] { ShowLaymorHelp(2); });
    t.AddAction(CmdExit, [this] { OnClose(); });
}

bool CMainFrame::OnCommand(int id, int code)
{
    (void)code;
    if (m_commands.Run(id))
        return true;
    return m_view && m_view->OnFrameCommand(id);
}

void CMainFrame::OnUpdateCommand(int id, platform::CommandUI& ui)
{
    if (m_commands.UpdateState(id, ui))
        return;
    if (m_view)
        m_view->UpdateFrameCommand(id, ui);
    else
        ui.enabled = false;
}

void CMainFrame::RefreshPieceListDock(int countsOnly)
{
    if (m_pieceList && m_pieceList->IsWindowVisible())
        m_pieceList->RefreshPieceList(countsOnly);
}

void CMainFrame::SaveLayout()
{
    platform::WriteProfileString(platform::kVelmoraIni, kSettingsSection, kLayoutName,
                                 platform::SaveFrameLayout(*this));
    // The window's placement: flags (2 maximised), show command, minimised and maximised
    // positions, the normal rectangle.
    const platform::Rect r = GetWindowRect();
    // Ten numbers of at most 11 characters with nine commas need 119 characters, so 160 is enough.
    // A normal window from 0,5 to 1920,1080 gives "0,1,-1,-1,-1,-1,0,5,1920,1080".
    char pos[160];
    std::snprintf(pos, sizeof pos, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", IsZoomed() ? 2u : 0u,
                  IsZoomed() ? 3u : 1u, -1, -1, -1, -1, r.left, r.top, r.right, r.bottom);
    platform::WriteProfileString(platform::kVelmoraIni, kSettingsSection, "WindowPos", pos);
}

namespace {
constexpr int kPostedCloseTimer = 22224;
}  // namespace

// The timer lets the calling handler return before the window it may belong to is destroyed.
void CMainFrame::PostClose() { SetTimer(kPostedCloseTimer, 0); }

void CMainFrame::OnTimer(int id)
{
    if (id == kPostedCloseTimer) {
        // Stopped before OnClose, which may wait on a question to the user; a timer still running
        // could fire again meanwhile and start a second close.
        KillTimer(kPostedCloseTimer);
        if (OnClose())
            DestroyWindow();
        return;
    }
    FrameWindow::OnTimer(id);
}

bool CMainFrame::OnClose()
{
    // A long operation runs: it stops first, and the program closes once it has ended.
    if (m_view && m_view->InLongOperation()) {
        m_view->RequestQuit();
        return false;
    }
    // A modified marker is asked about first; Cancel keeps the program.
    if (!ConfirmDiscardMarker(this))
        return false;
    // Comes after both refusals, so a cancelled close writes nothing, and before the classic layer
    // and the bars are taken down.
    SaveLayout();
    CloseClassicLayer(this);
    return FrameWindow::OnClose();
}

bool CMainFrame::DestroyWindow()
{
    // The view and the tab bar go while their parent window still exists.
    if (m_view) {
        m_view->DestroyWindow();
        m_view.reset();
    }
    if (m_tabBar) {
        m_tabBar->DestroyWindow();
        m_tabBar.reset();
    }
    const bool done = FrameWindow::DestroyWindow();
    // The test lets the callback run once for this frame: a repeated call finds the pointer
    // already null. It is cleared first, so the callback sees no main frame.
    if (ProgramWindows().mainFrame == this) {
        ProgramWindows().mainFrame = nullptr;
        if (ProgramWindows().mainFrameDestroyed)
            ProgramWindows().mainFrameDestroyed();
    }
    return done;
}

}  // namespace laymor
