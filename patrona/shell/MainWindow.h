#pragma once
// The pattern program's main window: the frame with its menus, tool bars and status
// panes, the drawing board, the pieces bar with the last-piece frame, and the piece list
// bar docked at its side. It keeps the window title in step with the open design and
// routes every menu and tool-bar command through the shell's command dispatch.

#include <functional>
#include <memory>
#include <string>

#include "patrona/shell/ProgramWindows.h"
#include "platform/frame.h"

class CBoard;
class CMainToolBarManager;
class CTemplatePlacementTool;
class Cparts;
class CLastPieceFrame;
class CPat_list;
class CRulerView;

// The settings commands the main window handles itself.
constexpr int ColoursCommand = 8246;           // the colours dialog
constexpr int AutoReseamCommand = 271;         // seams rebuilt after each edit
constexpr int AutoUpdateNotchesCommand = 784;  // notches brought along with the seams
constexpr int CoordinateDialogCommand = 140;   // the drawing tools' coordinate dialog
constexpr int NewObjectDialogCommand = 181;    // a new object's dialog opened at once
constexpr int BubbleInfoCommand = 690;         // the bubble information dialog
constexpr int NotchDefaultsCommand = 8245;     // the notch defaults dialog
constexpr int MoveGradingCommand = 111;        // the moving tools change the grading
constexpr int SmoothCurvesCommand = 8244;      // curve points drawn as smooth curves
constexpr int CustomiseToolBarsCommand = 639;  // the tool bars' customise sheet

class CMainWindow : public platform::FrameWindow {
public:
    CMainWindow();
    ~CMainWindow() override;

    // The window that owns the program's message boxes while it is open (null: the main
    // window again); the previous owner.
    static platform::Window* SetMessageBoxOwner(platform::Window* owner);

    // The frame, its status bar and tool bars, and the settings read at creation. False
    // when the window could not be made.
    bool CreateMainWindow();
    // The board, the pieces bar, the last-piece frame and the piece list bar; 0 at the
    // first failure.
    int CreateSubWindows();
    // The saved layout of the bars; 0 when it could not be applied.
    int LoadLayout();
    // Keeps the bars' layout for the next start (done when the window goes).
    void SaveLayout();
    // Lays the pieces bar, the last-piece frame, the rulers and the board out in the
    // client area.
    void LayoutClientArea();
    // DesignPath and the title for a design at that path (empty: untitled).
    void UpdateMainTitle(const std::string& path);

    CBoard* Board() const { return m_board.get(); }
    // The template bars' manager (with the registry) and the placement tool; null when the
    // template registry could not be loaded.
    CMainToolBarManager* TemplateBars() const { return m_templateBars.get(); }
    CTemplatePlacementTool* PlacementTool() const { return m_placementTool.get(); }
    // Command 567: all three rulers shown or hidden, the choice kept in RulersWindow.
    void ToggleRulers();

    void OnClientSize(int cx, int cy) override;
    bool OnCommand(int id, int code) override;
    void OnUpdateCommand(int id, platform::CommandUI& ui) override;
    // Asks about unsaved changes first; Cancel keeps the window open.
    bool OnClose() override;
    bool DestroyWindow() override;
    void OnPaint(platform::DC& dc) override;

private:
    void RegisterWindowCommands();
    void RegisterSettingsCommands();
    void DefineToolBars();
    void ReadWindowSettings();
    void InstallWindowHooks();
    // The template registry from the folder of the settings, its bars and the tool.
    void LoadTemplateBars();

    std::unique_ptr<CBoard> m_board;
    std::unique_ptr<Cparts> m_pieces;
    std::unique_ptr<CLastPieceFrame> m_lastPiece;
    std::unique_ptr<CPat_list> m_pieceList;
    std::unique_ptr<CRulerView> m_rulers[3];  // horizontal, vertical, corner
    std::unique_ptr<CMainToolBarManager> m_templateBars;
    std::unique_ptr<CTemplatePlacementTool> m_placementTool;
};

// The application's name (string 28719) and the title of a design without a file.
std::string AppTitle();
std::string UntitledName();

// The path of the open design file (empty for a new design), and whether the design was
// opened read-only.
std::string& DesignPath();
int& ReadOnlyDesign();

// The title that UpdateMainTitle gives a path: "AppTitle - name" with the read-only mark.
std::string MainTitleFor(const std::string& path);

// The message boxes of the program, captioned with AppTitle, owned by the window that
// CMainWindow::SetMessageBoxOwner set (a window over the main window), else the main window.
int AppMessageBox(const std::string& text, unsigned type);

// Status bar panes and settings switches of the main window.
constexpr int MainWindowUserData = 3192;
struct CMainWindowSettings {
    int AutoSaveInterval = 5;
    int SnapPixelsValue = 5;
    int RulersShown = 1;
};
CMainWindowSettings& MainWindowSettings();
// The backup design file (setting PathBackup).
std::string& BackupPath();

// Called once the main window has been destroyed (the program's event loop ends there).
std::function<void()>& MainWindowDestroyed();

void ResetMainWindowState();
