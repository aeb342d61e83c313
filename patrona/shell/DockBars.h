#pragma once
// The main window's dialog bars beside the piece list: the curve bar, the grading bar and
// the calculator bar, docked at the frame's left side, with the commands that show, hide
// and dock them, the grading commands they answer, and the commands of subsystems that
// this program does not have yet (each says so when chosen).

#include <string>

class CMainWindow;
namespace platform {
class DockingBar;
struct CommandUI;
}  // namespace platform

// Creates the bars (curve and grading bar hidden, the calculator shown), titles them and
// docks them at the left; false at the first failure.
bool CreateDockBars(CMainWindow& frame);
// Binds the bars' commands and the commands that report themselves unavailable.
void RegisterDockBarCommands();
// After a command: the grading bar follows the current piece, the bars' buttons their rules.
void UpdateDockBars();
void DestroyDockBars();

// F4: every size shown, or only the base size (whichever is not shown now); with the
// grading bar showing, the bar's own command does it.
void ToggleShownSizes();

// A bar shown when hidden, else hidden (the grading and curve bars refresh as they show);
// a command's state for a bar: enabled while it exists, checked while it shows.
void ToggleDockBar(platform::DockingBar* bar);
void CheckDockBarVisible(const platform::DockingBar* bar, platform::CommandUI& ui);

// A bar title from a menu text: without '&', cut at a tab, backspace or bell.
std::string BarTitleFromMenuText(const std::string& text);

// The message of a command whose subsystem this program does not have.
void ReportCommandUnavailable(int id);
