/*
 * Runs the main window from start-up to shutdown and owns the document windows and docking bars.
 * ActivateChild is the hub: it sets the active window, then brings bars, menu, title and button
 * states into line with it. A command is offered to the frame's own table, then to the
 * application, then to the active view, and its state is asked for in the same order. On closing,
 * bars and drape control let go of a document before it is destroyed, since they work on it
 * through plain pointers. The layout is saved after the last document closes, while the bars still
 * exist.
 */
#include "tailora/shell/MainFrame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "lumdialogs/ToolBarSheet.h"
#include "platform/framelayout.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/ui/FontChoice.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/bars/StitchList.h"
#include "tailora/bars/DockBars.h"
#include "tailora/bars/PropertiesBar.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/drape/DrapeBar.h"
#include "tailora/shell/DrapeCommands.h"
#include "tailora/shell/PrintCommands.h"
#include "tailora/shell/SplashWindow.h"
#include "tailora/shell/TailoraApp.h"
#include "tailora/shell/TailoraState.h"
#include "tailora/tools/ToolView.h"
#include "tailora/view/TailoraView.h"

namespace tailora {

namespace {

constexpr const char* kHelpFileName = "tailora.chm";

// The docking bars: template, bar id, the command that shows it, shown at the first start.
struct BarDef {
    int templateId, barId, command;
    bool shown;
};
// The command number is the key throughout: CreateBars picks the class by it, Bar() searches by it
// and the saved layout stores it. The shown flag holds only until a saved entry for that bar
// overrides it.
constexpr BarDef kBars[] = {
    {IddStitchBar, 59420, CmdStitchBar, false},
    {IddDrapeBar, 59421, CmdDrapeBar, true},
    {IddPropertiesBar, 59422, CmdPropertiesBar, true},
    {IddDimensionBar, 59423, CmdDimensionBar, true},
};

// The customise sheet: the three tool bars, their buttons in groups named as the sheet
// names them.
static_assert(IdcToolBarBoxFirst == kSheetBarBoxFirst && IdcCommandCategories == kSheetCategories &&
              IdcCommandButtons == kSheetButtons && IdcCommandDescription == kSheetDescription);

int CustomizeToolBars(platform::FrameWindow& frame)
{
    ToolBarSheetSetup setup{platform::ResText(IdsCustomizeCaption),
                            {},
                            std::string("TOOLBARS_PAGE"),
                            "Toolbars",
                            {},
                            IddCommandsPage,
                            platform::ResText(IdsCommandsPage)};
    const char* const groupNames[] = {"Main", "Dimensions", "3D"};
    const std::vector<TailoraToolBarDef>& bars = TailoraToolBars();
    for (size_t i = 0; i < bars.size(); ++i) {
        setup.bars.push_back({bars[i].id, bars[i].title});
        // The names go by position in TailoraToolBars(), so reordering the bars there moves them
        // to other names. A bar beyond the third uses its own title.
        setup.groups.push_back({i < std::size(groupNames) ? groupNames[i] : bars[i].title, bars[i].buttons});
    }
    return RunToolBarSheet(&frame, std::move(setup));
}

}  // namespace

CMainFrame* GetMainFrame() { return ProgramState().mainFrame; }

// The numbers repeat those of DrapeCommand and, for Properties, CmdSimulationParameters. Changing
// an enumerator there means changing it here too, or the item sends a command with no matching
// row.
platform::MenuItem Menu3D()
{
    using namespace platform::menu;
    return Popup("3D", {
                           Item(32875, "Load Avatar"),
                           Item(32878, "Clear Cloth"),
                           Item(32881, "Export VRML"),
                           Item(2222, "Zoom All"),
                           Item(32856, "Wire Frame"),
                           Item(32857, "Smooth"),
                           Item(32858, "Springs"),
                           Item(32868, "Properties"),
                       });
}

bool ParseWindowPlacement(const std::string& text, WindowPlacement& p)
{
    // Read into a local first, so the caller's placement is untouched when the text is refused.
    WindowPlacement r;
    int n = std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &r.flags, &r.showCmd, &r.minX, &r.minY,
                        &r.maxX, &r.maxY, &r.normal.left, &r.normal.top, &r.normal.right, &r.normal.bottom);
    // An empty text or a short one does not give ten numbers, and a rectangle without area would
    // make an invisible window. "2,1,-1,-1,-1,-1,40,40,840,640" passes with a window of 800 by
    // 600.
    if (n != 10 || r.normal.Width() <= 0 || r.normal.Height() <= 0)
        return false;
    p = r;
    return true;
}

std::string FormatWindowPlacement(const WindowPlacement& p)
{
    // Large enough for the extremes: two unsigned numbers of 10 digits, eight signed ones of 11
    // characters, nine commas and the terminator make 118 bytes.
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX, p.minY,
                  p.maxX, p.maxY, p.normal.left, p.normal.top, p.normal.right, p.normal.bottom);
    return text;
}

// ---- the document window ----

CChildFrame::CChildFrame(std::unique_ptr<CTailoraDoc> doc) : m_doc(std::move(doc)) {}

CChildFrame::~CChildFrame()
{
    // The view lets go of the data before the document goes.
    m_view.reset();
}

// The window is created with no size; ActivateChild gives it the client area later. On false the
// caller drops the whole object, and the document with it.
bool CChildFrame::CreateChild(platform::Window* frame)
{
    if (!CreateWindowFrom(platform::DialogTemplate{m_doc->Title(), {0, 0, 0, 0}, {}, false}, frame))
        return false;
    // The callback captures this window, which owns the view and so outlives it. It looks the
    // frame and bar up at each call, since either may be absent.
    auto view = std::make_unique<CToolView>();
    // The properties bar shows the current object after each press and release, and the
    // title whether the press or the drag changed the style.
    view->currentObjectShown = [this] {
        if (CMainFrame* main = GetMainFrame()) {
            if (CTailoraBar* properties = main->Bar(CmdPropertiesBar);
                properties && properties->IsWindowVisible())
                properties->SetDocument(m_doc.get());
            main->UpdateTitle();
        }
    };
    m_view = std::move(view);
    if (!m_view->CreateView(this, m_doc.get()))
        return false;
    // Each document is handed the address of the frame's one drawing font, the same one that the
    // font command changes.
    if (CMainFrame* main = GetMainFrame())
        m_doc->m_data.SetFont(&main->DrawingFont());
    ShowWindow(platform::SW_SHOW);
    return true;
}

void CChildFrame::OnSize(int cx, int cy)
{
    platform::Window::OnSize(cx, cy);
    // A size can arrive before CreateChild has made the view, or after DestroyWindow has dropped
    // it.
    if (m_view && m_view->IsWindow())
        m_view->MoveWindow({0, 0, cx, cy}, true);
}

// The view's window goes before its parent's. From then on View() returns null while the document
// is still there, so callers test it; a second call skips this part.
bool CChildFrame::DestroyWindow()
{
    if (m_view) {
        m_view->DestroyWindow();
        m_view.reset();
    }
    return platform::Window::DestroyWindow();
}

// ---- the main frame ----

CMainFrame::CMainFrame()
{
    SetDefaultFont(m_logFont);
    AddCommandRows();
}

CMainFrame::~CMainFrame()
{
    // DestroyWindow has normally cleared the pointer already. This covers a frame whose creation
    // failed, and leaves the pointer alone if another frame has registered since.
    if (ProgramState().mainFrame == this)
        ProgramState().mainFrame = nullptr;
}

bool CMainFrame::CreateMainFrame()
{
    // Registered before any window exists, because code that runs during creation finds the frame
    // through GetMainFrame().
    ProgramState().mainFrame = this;
    const platform::Size screen = platform::ScreenSize();
    // Three quarters of the screen, but at least 800 by 600. A screen of 1920 by 1080 gives 1440
    // by 810, so the frame runs from (40, 40) to (1480, 850).
    const int w = std::max(800, screen.cx * 3 / 4), h = std::max(600, screen.cy * 3 / 4);
    if (!CreateFrame(platform::ResText(IdsAppName), {40, 40, 40 + w, 40 + h}))
        return false;
    ShowWindow(platform::SW_HIDE);
    // The first pane takes what the other two leave, including an odd pixel: a width of 1441 gives
    // 646, 645 and 150.
    SetStatusPanes(
        {w - kValuePaneWidth - (w - kValuePaneWidth) / 2, (w - kValuePaneWidth) / 2, kValuePaneWidth});
    SetMessagePane(PaneMessage);
    DefineToolBars();
    ShowSplash(this);
    UpdateMenu();
    if (const platform::ResModule res = LoadTailoraRes())
        if (const auto* keys = res->FindAccelerators(IdrTailoraKeys))
            SetAccelerators(*keys);
    // The docking bars must exist before the saved layouts are applied below, as
    // RestoreDockingBars can only show or hide bars that Bar() finds.
    CreateBars();
    LayOutStatusPanes(GetWindowRect().Width());
    // The bars where the user left them; a damaged layout is ignored.
    const std::string saved = platform::GetProfileString(kTailoraIni, kBarStateKey, "Frame", "");
    if (!saved.empty())
        platform::RestoreFrameLayout(*this, saved);
    RestoreDockingBars(platform::GetProfileString(kTailoraIni, kBarStateKey, "DockingBars", ""));
    return true;
}

void CMainFrame::DefineToolBars()
{
    for (const TailoraToolBarDef& def : TailoraToolBars()) {
        ToolBar bar;
        bar.id = def.id;
        bar.title = def.title;
        bar.buttons = def.buttons;
        bar.side = platform::DockingBar::Side::Top;
        AddToolBar(std::move(bar));
    }
}

void CMainFrame::CreateBars()
{
    const platform::ResModule res = LoadTailoraRes();
    for (const BarDef& def : kBars) {
        std::unique_ptr<CTailoraBar> bar;
        if (def.command == CmdDimensionBar) {
            auto dimensions = std::make_unique<CDimensionBar>(def.templateId, def.barId, def.command);
            // The callbacks set here capture the frame. That holds because the frame owns the bars
            // and destroys them in its own DestroyWindow.
            dimensions->SetChanged([this] { UpdateTitle(); });
            bar = std::move(dimensions);
        } else if (def.command == CmdPropertiesBar) {
            auto properties = std::make_unique<CPropertiesBar>(def.templateId, def.barId, def.command);
            properties->SetChanged([this] {
                if (CTailoraView* view = ActiveView())
                    view->Invalidate();
                UpdateTitle();
            });
            bar = std::move(properties);
        } else if (def.command == CmdStitchBar) {
            auto stitches = std::make_unique<CStitchBar>(def.templateId, def.barId, def.command);
            stitches->List().changed = [this] {
                // The flag is set before the title is refreshed, since UpdateTitle reads it to
                // decide on the star. The callbacks of the other bars above set no flag here.
                if (CTailoraDoc* doc = GetActiveDoc())
                    doc->SetModifiedFlag(true);
                UpdateTitle();
            };
            bar = std::move(stitches);
        } else if (def.command == CmdDrapeBar) {
            bar = std::make_unique<CDrapeBar>(def.templateId, def.barId, def.command);
        } else {
            bar = std::make_unique<CTailoraBar>(def.templateId, def.barId, def.command);
        }
        // A bar that cannot be created is left out and start-up goes on. Bar() then returns null
        // for its command, which greys the menu item.
        if (!bar->CreateTailoraBar(this, res))
            continue;
        bar->ShowWindow(def.shown ? platform::SW_SHOW : platform::SW_HIDE);
        m_bars.push_back(std::move(bar));
    }
}

void CMainFrame::RestoreDockingBars(const std::string& text)
{
    // "command:shown,..."; an entry that does not read is passed over.
    size_t at = 0;
    while (at < text.size()) {
        // The last entry has no comma after it, so find gives npos and min turns that into the end
        // of the text. "32845:1,32854:0" is cut at 7 and then at 15, showing the stitch bar and
        // hiding the drape bar; the position then passes the end and the loop stops.
        const size_t end = std::min(text.find(',', at), text.size());
        int command = 0, shown = 0;
        if (std::sscanf(text.substr(at, end - at).c_str(), "%d:%d", &command, &shown) == 2 &&
            (shown == 0 || shown == 1))
            if (CTailoraBar* bar = Bar(command))
                bar->ShowWindow(shown ? platform::SW_SHOW : platform::SW_HIDE);
        at = end + 1;
    }
}

// Two of the bars answer to a second command number, which is mapped to the first before the
// search: 32870 finds the bar stored under 32793. Null means the bar was not created, and callers
// must test for it.
CTailoraBar* CMainFrame::Bar(int command) const
{
    if (command == CmdDimensionBarToo)
        command = CmdDimensionBar;
    if (command == CmdPropertiesBarToo)
        command = CmdPropertiesBar;
    for (const auto& b : m_bars)
        if (b->Command() == command)
            return b.get();
    return nullptr;
}

void CMainFrame::LayOutStatusPanes(int width)
{
    // With no room beside the value pane the widths stay as they were, which avoids zero or
    // negative ones. A width of 1000 gives 425, 425 and 150.
    if (width <= kValuePaneWidth)
        return;
    const int half = (width - kValuePaneWidth) / 2;
    SetPaneWidth(PaneMessage, half);
    SetPaneWidth(PanePosition, half);
    SetPaneWidth(PaneValue, kValuePaneWidth);
}

void CMainFrame::SetStatusPaneText(int pane, const std::string& text)
{
    SetPaneText(pane, text);
    // Repaints at once, so that the text can be seen while the caller is still busy.
    UpdateWindow();
}

void CMainFrame::OnSize(int cx, int cy)
{
    platform::FrameWindow::OnSize(cx, cy);
    LayOutStatusPanes(cx);
}

void CMainFrame::OnClientSize(int cx, int cy)
{
    for (const auto& c : m_children)
        if (c->IsWindow())
            c->MoveWindow({0, 0, cx, cy}, true);
}

void CMainFrame::OnMdiActivate(platform::Window* child)
{
    for (const auto& c : m_children)
        if (c.get() == child) {
            ActivateChild(c.get());
            return;
        }
    // Null, or a window that is not one of ours, counts as no active document.
    ActivateChild(nullptr);
}

bool CMainFrame::OnMdiChildClose(platform::Window* child)
{
    for (const auto& c : m_children)
        if (c.get() == child)
            return CloseChild(c.get());
    return false;
}

void CMainFrame::SetStitchMode(bool on)
{
    for (const auto& c : m_children)
        if (c->View() != nullptr)
            c->View()->SetStitchMode(on);
}

void CMainFrame::UpdateMenu()
{
    const bool documentMenu = m_active != nullptr;
    // The menu is rebuilt only when its kind changes. m_menuSet lets the very first call through,
    // when both flags are still false.
    if (m_menuSet && documentMenu == m_documentMenu)
        return;
    const platform::ResModule res = LoadTailoraRes();
    const auto* menu = res ? res->FindMenu(documentMenu ? IdrTailoraDocMenu : IdrTailoraMainMenu) : nullptr;
    // The flags are left alone here, so a menu that could not be found is looked for again at the
    // next call.
    if (menu == nullptr)
        return;
    // Works on a copy, as the menu in the resource module is const. The min keeps the insertion
    // within a short menu: with five entries "3D" goes in at index 3, with two it goes at the end.
    std::vector<platform::MenuItem> items = *menu;
    if (documentMenu)
        items.insert(items.begin() + std::min<size_t>(3, items.size()), Menu3D());
    SetMenu(std::move(items));
    m_documentMenu = documentMenu;
    m_menuSet = true;
}

// Only the frame's caption carries the star of a modified document; the document window gets the
// bare title. Whatever sets or clears the modified flag has to be followed by this call.
void CMainFrame::UpdateTitle()
{
    std::string title = platform::ResText(IdsAppName);
    if (CTailoraDoc* doc = GetActiveDoc())
        title += " - " + doc->Title() + (doc->IsModified() ? " *" : "");
    SetWindowText(title);
    if (m_active)
        m_active->SetWindowText(m_active->Document().Title());
}

// Takes over the document. If the window cannot be made, the document is destroyed with it and
// null is returned.
CChildFrame* CMainFrame::AddChild(std::unique_ptr<CTailoraDoc> doc)
{
    auto child = std::make_unique<CChildFrame>(std::move(doc));
    if (!child->CreateChild(this))
        return nullptr;
    // The plain pointer is taken before the move. It stays valid when the vector grows, because
    // only the owning pointers move, not the windows.
    CChildFrame* c = child.get();
    m_children.push_back(std::move(child));
    AddMdiChild(c);
    // A stitch bar shown by the saved layout, or before this window was opened, has not put this
    // view into stitch mode, so it is done here.
    if (CTailoraBar* stitches = Bar(CmdStitchBar);
        stitches != nullptr && stitches->IsWindowVisible() && c->View())
        c->View()->SetStitchMode(true);
    ActivateChild(c);
    return c;
}

CChildFrame* CMainFrame::ActiveChild() const { return m_active; }

CTailoraDoc* CMainFrame::GetActiveDoc() const { return m_active ? &m_active->Document() : nullptr; }

CTailoraView* CMainFrame::ActiveView() const { return m_active ? m_active->View() : nullptr; }

// Null is allowed and means that no document is left. Calling it again for the window already
// active is fine too, and refits it to the client area.
void CMainFrame::ActivateChild(CChildFrame* child)
{
    m_active = child;
    if (child) {
        // A document window opens maximised in the client area.
        const platform::Size client = ClientSize();
        child->MoveWindow({0, 0, client.cx, client.cy}, true);
        child->ShowWindow(platform::SW_SHOW);
    }
    MdiActivate(child);
    for (const auto& b : m_bars) {
        // The stitch bar gets its view even while hidden. The document goes to visible bars only;
        // a hidden one receives it when its command shows it.
        if (auto* stitches = dynamic_cast<CStitchBar*>(b.get()))
            stitches->SetView(child ? dynamic_cast<CToolView*>(child->View()) : nullptr);
        if (b->IsWindowVisible())
            b->SetDocument(child ? &child->Document() : nullptr);
    }
    // No document window left active: the drape stops placing cloth.
    if (child == nullptr)
        if (CMyDrapix* drape = GetDrape())
            drape->LocateCloth(nullptr);
    // These three come last because they read m_active and the document behind it.
    UpdateMenu();
    UpdateTitle();
    UpdateCommandUI();
}

int CMainFrame::NextCopyNumber(const std::string& path) const
{
    int n = 1;
    std::error_code ec;
    for (const auto& c : m_children) {
        const std::string& other = c->Document().PathName();
        // Compares the files themselves, so two spellings of one path match. An untitled document
        // is skipped, and an error counts as no match. The result is one above the highest number
        // in use, not a count: with copies 1 and 3 open the next is 4.
        if (!other.empty() && std::filesystem::equivalent(other, path, ec))
            n = std::max(n, c->Document().CopyNumber() + 1);
    }
    return n;
}

void CMainFrame::ApplyTypingIn(const CTailoraDoc& doc)
{
    // The document is matched by address, so another document opened from the same file is not
    // touched.
    for (const auto& c : m_children)
        if (&c->Document() == &doc && c->View() != nullptr && c->View()->EditingDimension())
            c->View()->EndDimEditing();
}

bool CMainFrame::CloseChild(CChildFrame* child)
{
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
    // A window no longer in the list counts as closed already.
    if (it == m_children.end())
        return true;
    CTailoraDoc& doc = child->Document();
    // Must come before the modified test: applying a typed value can itself change the document,
    // and the change would otherwise be lost without a question.
    ApplyTypingIn(doc);
    if (doc.IsModified()) {
        char text[1024];
        std::snprintf(text, sizeof text, platform::ResText(IdsSaveChanges).c_str(), doc.Title().c_str());
        const int answer = platform::ShowMessage(text, platform::ResText(IdsAppName),
                                                 platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        if (answer == platform::IDCANCEL)
            return false;
        // A save that fails, or that has no application to do it, keeps the window open so the
        // changes are not lost.
        if (answer == platform::IDYES && (TailoraApp() == nullptr || !TailoraApp()->SaveDocument(doc, false)))
            return false;
    }
    for (const auto& b : m_bars)
        if (b->Document() == &doc)
            b->SetDocument(nullptr);
    // The drape lets go of the document before its data goes.
    if (CMyDrapix* drape = GetDrape())
        drape->Disconnect(&doc.m_data);
    // Taken out of the list but kept alive until the function returns: calls made while the window
    // is being destroyed no longer find it in m_children, and the comparison with m_active below
    // still has a valid pointer.
    std::unique_ptr<CChildFrame> closing = std::move(*it);
    m_children.erase(it);
    RemoveMdiChild(closing.get());
    closing->DestroyWindow();
    if (m_active == closing.get())
        m_active = nullptr;
    // The window added last takes over, whichever was active before. With none left, null brings
    // back the main menu and empties the visible bars.
    ActivateChild(m_children.empty() ? nullptr : m_children.back().get());
    return true;
}

void CMainFrame::ShowInitialWindow()
{
    WindowPlacement p;
    const std::string saved = platform::GetProfileString(kTailoraIni, kSettingsSection, "WindowPos", "");
    if (ParseWindowPlacement(saved, p)) {
        MoveWindow(p.normal, true);
        // Anything but maximised, a minimised state included, opens as a normal window.
        ShowWindow(p.showCmd == platform::SW_MAXIMIZE ? platform::SW_MAXIMIZE : platform::SW_SHOW);
    } else {
        ShowWindow(platform::SW_SHOW);
    }
    // The frame may just have changed size, so the active document window is fitted to it again.
    if (m_active)
        ActivateChild(m_active);
    UpdateCommandUI();
}

void CMainFrame::AddCommandRows()
{
    platform::CommandTable& t = m_commands;
    // A tool bar's id doubles as the command that shows or hides it, so it must not clash with
    // another command number.
    for (const TailoraToolBarDef& bar : TailoraToolBars())
        t.AddRow(
            bar.id,
            [this](int id) {
                ShowToolBar(id, !IsToolBarVisible(id));
                return true;
            },
            [this](int id, platform::CommandUI& ui) { ui.checked = IsToolBarVisible(id); });
    AddPrintCommands(t, *this);
    t.AddRow(
        CmdStatusBar,
        [this](int) {
            ShowStatusBar(!IsStatusBarVisible());
            return true;
        },
        [this](int, platform::CommandUI& ui) { ui.checked = IsStatusBarVisible(); });
    for (int id : {CmdDimensionBar, CmdDimensionBarToo, CmdPropertiesBar, CmdPropertiesBarToo, CmdStitchBar,
                   CmdDrapeBar})
        t.AddRow(
            id,
            [this](int command) {
                CTailoraBar* bar = Bar(command);
                if (bar == nullptr)
                    return true;
                const bool show = !bar->IsWindowVisible();
                bar->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
                // A hidden bar is given no document, so it holds no pointer to one that may be
                // closed meanwhile.
                bar->SetDocument(show ? GetActiveDoc() : nullptr);
                // The stitch bar switches every view into stitch mode while it shows.
                if (Bar(command)->Command() == CmdStitchBar)
                    SetStitchMode(show);
                return true;
            },
            [this](int command, platform::CommandUI& ui) {
                CTailoraBar* bar = Bar(command);
                ui.enabled = bar != nullptr;
                ui.checked = bar != nullptr && bar->IsWindowVisible();
            });
    AddDrapeCommands(t);
    t.AddRow(
        CmdFont,
        [this](int) {
            if (ChangeFont(m_logFont) != 0 && m_active != nullptr && m_active->View() != nullptr)
                m_active->View()->Invalidate();
            return true;
        },
        nullptr);
    t.AddRow(
        CmdCustomize,
        [this](int) {
            CustomizeToolBars(*this);
            return true;
        },
        nullptr);
    t.AddRow(
        CmdHelpTopics,
        [](int) {
            const std::string file =
                (std::filesystem::path(platform::ProgramDirectory()) / kHelpFileName).string();
            std::error_code ec;
            // The same message serves for a missing help file and for one that the system could
            // not open.
            if (!std::filesystem::is_regular_file(file, ec) || !platform::ShellOpen(file))
                platform::ShowMessage(platform::ResText(IdsHelpMissing), platform::ResText(IdsAppName),
                                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return true;
        },
        nullptr);
    t.AddRow(
        CmdExit,
        [this](int) {
            // OnClose asks about modified documents first; when it returns false the program goes
            // on. The window is tested again before it is destroyed, as closing may already have
            // done so.
            if (OnClose() && IsWindow())
                DestroyWindow();
            return true;
        },
        nullptr);
}

bool CMainFrame::OnCommand(int id, int code)
{
    (void)code;
    // Done before the command is looked up, so it applies to the frame's and the application's
    // commands as well as the view's.
    if (CTailoraView* view = ActiveView())
        view->EndPendingPicks();
    // A command that takes the current object away (a cut, a removal) lets the properties
    // bar's page go of it too.
    CTailoraDoc* doc = GetActiveDoc();
    const CQRObject* current = doc != nullptr ? doc->m_data.GetCurrentObject() : nullptr;
    const auto currentGone = [this, doc, current] {
        // The command may have destroyed the old object or closed the document. So current is only
        // tested for null and never followed, and doc is compared with the active document before
        // it is used.
        if (doc == nullptr || current == nullptr || !IsWindow() || GetActiveDoc() != doc ||
            doc->m_data.GetCurrentObject() != nullptr)
            return;
        if (CTailoraBar* properties = Bar(CmdPropertiesBar); properties && properties->IsWindowVisible())
            properties->SetDocument(doc);
    };
    // A failed solve told in the status bar stays told only while the active style still
    // leaves a length unheld: the command may have taken the dimension away, or closed the
    // style.
    const auto failureStillTrue = [this] {
        if (!IsWindow() || GetPaneText(PaneMessage).find(CDCMEvaluate::kFailedText) == std::string::npos)
            return;
        if (CTailoraDoc* active = GetActiveDoc())
            active->TellHeldStatus();
        else
            SetStatusPaneText(PaneMessage, "");
    };
    // The first to answer ends the search, so a number in this table hides the same number in the
    // application or the view.
    if (m_commands.Run(id)) {
        currentGone();
        failureStillTrue();
        return true;
    }
    bool done = false;
    if (CTailoraApp* app = TailoraApp(); app != nullptr && app->OnAppCommand(id))
        done = true;
    else if (CTailoraView* view = ActiveView(); view != nullptr && view->OnViewCommand(id))
        done = true;
    // The title tells whether the active document is modified.
    if (done && IsWindow()) {
        UpdateTitle();
        currentGone();
        failureStillTrue();
    }
    return done;
}

void CMainFrame::OnUpdateCommand(int id, platform::CommandUI& ui)
{
    // Asks in the same order as OnCommand, so that a button's state comes from the one that would
    // carry out its command.
    if (m_commands.UpdateState(id, ui))
        return;
    if (CTailoraApp* app = TailoraApp(); app != nullptr && app->UpdateAppCommand(id, ui))
        return;
    if (CTailoraView* view = ActiveView(); view != nullptr && view->UpdateViewCommand(id, ui))
        return;
    // A command nobody answers yet stays greyed.
    ui.enabled = false;
}

// Must run while the bars and the frame's window still exist, hence from OnClose and not from
// DestroyWindow.
void CMainFrame::SaveLayout()
{
    platform::WriteProfileString(kTailoraIni, kBarStateKey, "Frame", platform::SaveFrameLayout(*this));
    std::string shown;
    // With the bars as at the first start this gives "32845:0,32854:1,32843:1,32793:1", the form
    // RestoreDockingBars reads. A bar that was not created has no entry and falls back to its
    // default next time.
    for (const auto& b : m_bars)
        shown +=
            (shown.empty() ? "" : ",") + std::to_string(b->Command()) + (b->IsWindowVisible() ? ":1" : ":0");
    platform::WriteProfileString(kTailoraIni, kBarStateKey, "DockingBars", shown);
    WindowPlacement p;
    p.flags = 2;  // restore maximised
    p.showCmd = IsZoomed() ? platform::SW_MAXIMIZE : 1;
    p.normal = GetWindowRect();
    platform::WriteProfileString(kTailoraIni, kSettingsSection, "WindowPos", FormatWindowPlacement(p));
}

bool CMainFrame::OnClose()
{
    // Each modified document is asked about; Cancel keeps the program.
    while (!m_children.empty())
        if (!CloseChild(m_children.back().get()))
            return false;
    // Reached only when each document window has closed. After a Cancel part of the way through,
    // the windows closed so far stay closed and the layout is not written.
    SaveLayout();
    return FrameWindow::OnClose();
}

// Asks nothing about modified documents; that belongs to OnClose, which has to come first.
bool CMainFrame::DestroyWindow()
{
    HideSplash();
    for (auto& b : m_bars)
        b->SetDocument(nullptr);
    for (auto& c : m_children) {
        // As in CloseChild, the drape control lets go before the document's data is destroyed,
        // here by the clear below.
        if (CMyDrapix* drape = GetDrape())
            drape->Disconnect(&c->Document().m_data);
        RemoveMdiChild(c.get());
        c->DestroyWindow();
    }
    m_children.clear();
    m_active = nullptr;
    for (auto& b : m_bars)
        if (b->IsWindow())
            b->DestroyWindow();
    m_bars.clear();
    const bool done = FrameWindow::DestroyWindow();
    // The pointer is cleared before the callback, so GetMainFrame() already returns null inside
    // it. The test also keeps a second call from running the callback again.
    if (ProgramState().mainFrame == this) {
        ProgramState().mainFrame = nullptr;
        if (ProgramState().mainFrameDestroyed)
            ProgramState().mainFrameDestroyed();
    }
    return done;
}

}  // namespace tailora
