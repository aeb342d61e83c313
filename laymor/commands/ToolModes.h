// The board's tool modes (select, zoom, rotate, measure, notch and text editing, cut/plot
// order, left-button shoot), the shoot switches, the tool commands of the board's popup,
// and the check marks and enabled state of the main menu.
#pragma once

#include <vector>

#include "platform/CommandTable.h"
#include "platform/resources.h"

namespace platform {
class Window;
}

namespace laymor {

enum BoardToolModeCode : int {
    ToolSelect = 0,
    ToolZoom = 51,
    ToolRotateCentre = 52,
    ToolRotatePoint = 53,
    ToolMeasure = 54,
    ToolEditText = 55,
    ToolEditNotch = 56,
    ToolCutOrder = 57,
    ToolCutOrderZoom = 58,
    ToolLeftShoot = 59,
};

// What the menus show of the program above the tools: its windows and switches.
struct MenuFacts {
    int batchRunning = 0;
    int sizeListShown = 0;
    int pieceBarShown = 1;
    int spreadExists = 0;
    int spreadShown = 0;
    int autoSaveFullMarkers = 0;
    int singlePieceGap = 0;
    int stripeMarksOnly = 0;
    int exportNestInd = 0;
    int undoPosition = -1;
    int undoCount = 0;
    int batchPosition = 0;
    int batchMessageSet = 0;
};

// The board's tool commands: one row each (its guard the board's state), run by
// SetBoardToolMode.
const platform::CommandTable& BoardToolCommands();
// Keys held with the command (Ctrl turns each item in place). 1 when the id is a tool
// command (also when its guard refused it).
int SetBoardToolMode(int id, int* handled = nullptr, unsigned keys = 0, int batchRunning = 0);
// Sets the check marks of the menu bar of `frame` (nothing without one).
void UpdateMenuChecks(platform::Window* frame, const MenuFacts& facts);
// Enables or greys the items of popup `index` (0 File .. 7 Help) of a menu bar; popup 3
// (Grouping) keeps its state. 1 when the popup exists.
int UpdateMenuState(std::vector<platform::MenuItem>& menu, int index, const MenuFacts& facts);
// Whether the id is enabled by the menu-state rules; -1 for an id they do not cover.
int MenuItemEnabled(int id, const MenuFacts& facts);
// View > Stripe Lines applies: Stripe Adjust on (the board draws stripes only then), both
// families upright and a plaid or stripe repeat.
bool StripeLinesApply();
void ResetToolState();
// Command 5177: into the cut/plot order (the items outside the nesting window leave, the
// first item selected and shown) or back to the tool before it. 1 when in cut/plot order.
int ToggleCutPlotOrder();
// The current tool mode.
int CurrentToolMode();

}  // namespace laymor
