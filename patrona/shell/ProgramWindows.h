#pragma once
// The program's application object and its own windows while they live (null otherwise):
// each sets its pointer when it is made and clears it when it goes. The program's reset
// makes the struct fresh, so that nothing of an earlier run is reached through it.

class CMainWindow;
class CPat_list;
class CPatternApp;
class CSplashWnd;

struct CProgramWindows {
    CPatternApp* PatternApp = nullptr;
    CMainWindow* MainWindow = nullptr;
    // The main window's piece list bar.
    CPat_list* PieceListBar = nullptr;
    // The splash window of start-up while it stands.
    CSplashWnd* Splash = nullptr;
};
CProgramWindows& ProgramWindows();
