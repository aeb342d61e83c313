#pragma once
// The tool commands of the menus and tool bars: each makes its tool current (active
// button, snap targets, mode, prompt, help movies), and the update handlers enable and
// check them by what the design allows.

#include <functional>
#include <string>
#include <vector>

struct CToolButtonState {
    // The button index of the active tool (0 Select); its menu item and button are checked.
    int ActiveToolButton = 0;
    // 1 while the Add Point tool works on segments (command 198), 0 for plain points (196).
    int OnSegmentFlag = 0;
};
CToolButtonState& ToolButtonState();

struct CToolCommandHooks {
    // Points the help movies at a tool's name.
    std::function<void(const std::string& toolName)> FindHelpMovies;
    // Releases a pressed button of the template tool bar.
    std::function<void()> ReleaseTemplateButton;
    // Both walking partners are set and still valid.
    std::function<bool()> WalkingPartnersValid;
};
CToolCommandHooks& ToolCommandHooks();

void SetActiveToolButton(int index);
// Runs a tool command; false when the id is none of them.
bool RunToolCommand(int command);
// The update handler of a tool command: whether it is enabled and checked; false when
// the id is none of them.
bool UpdateToolCommand(int command, int& enabled, int& checked);
void ResetEmptyView(int flag);
// The ids RunToolCommand knows (the Select command first).
std::vector<int> ToolCommandIds();
// The string id of the prompt a tool command shows in the status bar; 0 for other ids.
int ToolStatusText(int command);

void ResetToolCommands();
