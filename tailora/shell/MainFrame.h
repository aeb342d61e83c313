// The program's main window: menu 128 without a document and 129 (with its "3D" popup)
// while a document window is active, the three tool bars, the status bar (message pane,
// panes 61447 and 61448), the four docking bars at the right, and the document windows
// (CChildFrame) in windows of their own in its client area, the active one in front. It keeps the drawing font of
// all documents, and its placement and bar layout in tailora.ini between runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/CommandTable.h"
#include "platform/frame.h"
#include "renderix/devices/LogFont.h"

namespace tailora {

class CTailoraBar;
class CTailoraDoc;
class CTailoraView;

// A document window: the document and its one view, filling the frame's client area.
class CChildFrame : public platform::Window {
public:
    explicit CChildFrame(std::unique_ptr<CTailoraDoc> doc);
    ~CChildFrame() override;
    bool CreateChild(platform::Window* frame);
    CTailoraDoc& Document() { return *m_doc; }
    CTailoraView* View() const { return m_view.get(); }
    void OnSize(int cx, int cy) override;
    bool DestroyWindow() override;

private:
    std::unique_ptr<CTailoraDoc> m_doc;
    std::unique_ptr<CTailoraView> m_view;
};

// Status-bar panes, in order.
enum StatusPane : int { PaneMessage = 0, PanePosition = 1, PaneValue = 2 };
inline constexpr int kValuePaneWidth = 150;

// The section of the window's placement and that of the bar layout (the frame's tool bars
// under "Frame", the docking bars shown under "DockingBars").
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kBarStateKey = "CustBarState";

// Commands of the frame.
enum FrameCommand : int {
    CmdDimensionBar = 32793,
    CmdDimensionBarToo = 32870,
    CmdPropertiesBar = 32843,
    CmdPropertiesBarToo = 32869,
    CmdStitchBar = 32845,
    CmdDrapeBar = 32854,
    CmdFont = 32794,
    CmdCustomize = 32804,
    CmdStatusBar = 59393,
    CmdHelpTopics = 32832,
    CmdExit = 57665,
};

class CMainFrame : public platform::FrameWindow {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Places and creates the frame with its bars, panes, menus and keys (hidden: the splash
    // or the start-up shows it); false when the frame or its status bar cannot be made.
    bool CreateMainFrame();

    // The document windows, the active one last shown.
    CChildFrame* AddChild(std::unique_ptr<CTailoraDoc> doc);
    CChildFrame* ActiveChild() const;
    CTailoraDoc* GetActiveDoc() const;
    CTailoraView* ActiveView() const;
    const std::vector<std::unique_ptr<CChildFrame>>& Children() const { return m_children; }
    void ActivateChild(CChildFrame* child);
    // Closes a document window, asking first when its document is modified (Yes saves,
    // No discards, Cancel keeps it); false when it stays.
    bool CloseChild(CChildFrame* child);
    // A value typed in place over a dimension of the document, in any of its windows, is
    // applied (as Enter would) before the document is saved or closed.
    void ApplyTypingIn(const CTailoraDoc& doc);
    // The number the next window on that file takes (2 for a second window on one file).
    int NextCopyNumber(const std::string& path) const;

    CTailoraBar* Bar(int command) const;
    // Every document window's view into stitch mode or out of it.
    void SetStitchMode(bool on);
    LOGFONT& DrawingFont() { return m_logFont; }

    void SetStatusPaneText(int pane, const std::string& text);
    // When the splash closes: the saved placement, or the default one.
    void ShowInitialWindow();

    void OnClientSize(int cx, int cy) override;
    // The user activated a document window, or closes one through its own window.
    void OnMdiActivate(platform::Window* child) override;
    bool OnMdiChildClose(platform::Window* child) override;
    void OnSize(int cx, int cy) override;
    bool OnCommand(int id, int code) override;
    void OnUpdateCommand(int id, platform::CommandUI& ui) override;
    bool OnClose() override;
    bool DestroyWindow() override;

    const platform::CommandTable& Commands() const { return m_commands; }
    // The menu the frame shows: 129 with "3D" at its fourth place while a document window
    // is active, else 128.
    void UpdateMenu();
    void UpdateTitle();

private:
    void AddCommandRows();
    void DefineToolBars();
    void CreateBars();
    void SaveLayout();
    void RestoreDockingBars(const std::string& text);
    void LayOutStatusPanes(int width);

    std::vector<std::unique_ptr<CChildFrame>> m_children;
    CChildFrame* m_active = nullptr;
    std::vector<std::unique_ptr<CTailoraBar>> m_bars;
    LOGFONT m_logFont{};
    platform::CommandTable m_commands;
    bool m_documentMenu = false;
    bool m_menuSet = false;
};

// The program's main frame while there is one.
CMainFrame* GetMainFrame();

// The "3D" popup of the document menu.
platform::MenuItem Menu3D();

// "x,y,..." of the window placement; false when fewer than the ten numbers read.
struct WindowPlacement {
    unsigned flags = 0, showCmd = 1;
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    platform::Rect normal;
};
bool ParseWindowPlacement(const std::string& text, WindowPlacement& out);
std::string FormatWindowPlacement(const WindowPlacement& p);

}  // namespace tailora
