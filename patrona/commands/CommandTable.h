#pragma once
// The main window's command table: every menu, tool-bar and accelerator id the pattern
// program handles, bound to its handler and to the update entry that enables, checks and
// names its menu item. The main window routes an id through Run and asks UpdateState
// each time a menu opens or the tool bars refresh; an id the table does not know is left
// to the window's other handlers. Handlers built later add their rows with AddRow.
// The rows have no guards: each update entry reads the state it needs.

#include <functional>

#include "platform/CommandTable.h"

// The program's table, filled by InstallCommandTable.
platform::CommandTable& CommandTable();
// The rows of the commands built so far: the Edit menu, precise input, zoom steps, the
// piece lock, the coordinate window, plot's enabling and the tool commands.
void InstallCommandTable();
void ResetCommandTable();
// An update entry of the command groups that write their state as ints.
void UpdateThroughInts(platform::CommandUI& ui,
                       const std::function<void(int& enabled, int& checked)>& update);
