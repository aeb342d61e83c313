// The marker program's main window: the frame with menu 128 and the program's keys, the
// seven tool bars, the status bar (message, cursor X and Y, the indicator), and the view
// that fills the client area. Closing it keeps the bars' layout and closes the classic
// layer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/CommandTable.h"
#include "platform/frame.h"

namespace laymor {

class CLaymorView;
class CMarkerTabDockWnd;
class CPieceListDock;

// Status-bar panes, in order.
enum StatusPane : int { PaneMessage = 0, PaneCursorX = 1, PaneCursorY = 2, PaneIndicator = 3 };

// Commands the frame answers itself.
enum FrameCommand : int {
    CmdContextHelp = 57669,
    CmdHelpContents = 57666,
    CmdCustomize = 5310,
    CmdToolBars = 5432,
    CmdStatusBar = 5433,
    CmdZoomViewWindow = 5325,
    CmdPiecesList = 5330,
    CmdExit = 57665,
};

// The section and key of the saved bar layout, and of the window's placement.
inline constexpr const char* kLayoutName = "Custom80";
inline constexpr const char* kSettingsSection = "Settings";

class CMainFrame : public platform::FrameWindow {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Places and creates the frame with its bars, panes, menus and keys, then the view; false
    // when the frame or its status bar cannot be made.
    bool CreateMainFrame();
    CLaymorView* View() const { return m_view.get(); }
    CMarkerTabDockWnd* TabBar() const { return m_tabBar.get(); }
    CPieceListDock* PieceListBar() const { return m_pieceList.get(); }
    // The pieces list brought up to date while it shows (1: only the selection).
    void RefreshPieceListDock(int countsOnly);

    // The X and Y panes show the marker point under the cursor (cm) in the working units;
    // kNoCursorPosition for both blanks them.
    static constexpr double kNoCursorPosition = -9999.0;
    void ShowCursorPosition(double x, double y);

    void OnClientSize(int cx, int cy) override;
    bool OnCommand(int id, int code) override;
    void OnUpdateCommand(int id, platform::CommandUI& ui) override;
    bool OnClose() override;
    // Ctrl+Alt+X: the frame closes from the event loop, as a posted close would.
    void PostClose();
    void OnTimer(int id) override;
    bool DestroyWindow() override;

    // The commands the frame answers itself (its bars and their list and customise sheet,
    // panes, help and exit).
    const platform::CommandTable& Commands() const { return m_commands; }

private:
    void AddCommandRows();
    void DefineToolBars();
    void SaveLayout();
    std::unique_ptr<CLaymorView> m_view;
    std::unique_ptr<CMarkerTabDockWnd> m_tabBar;
    std::unique_ptr<CPieceListDock> m_pieceList;
    platform::CommandTable m_commands;
};

// The program's main frame while there is one.
CMainFrame* MainFrame();
// Called once the main frame has been destroyed (the program's event loop ends there).
std::function<void()>& MainFrameDestroyed();

// Menu clean-up at start-up: doubled separators and empty pop-ups go, and the About item
// takes the application's name.
void CleanMenu(std::vector<platform::MenuItem>& menu, const std::string& appName);

// The help file beside the program; string 61402 when it cannot be shown. 1 when a help
// window opened.
int ShowLaymorHelp(int contextId);

}  // namespace laymor
