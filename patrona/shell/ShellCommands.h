#pragma once
// One dispatch for every menu and tool-bar command of the main window: a command id
// goes to the full command table when one is installed, else to the handlers that the
// shell registered, else to the Edit and tool commands of the board. A command that
// nobody handles is disabled, so a menu item never looks as if it worked when nothing
// happened.

#include <functional>
#include <span>
#include <vector>

#include "platform/frame.h"

using CShellCommandRun = std::function<void()>;
using CShellCommandUpdate = std::function<void(platform::CommandUI& ui)>;

// Binds a command id to its handler and (optionally) its update handler.
void RegisterShellCommand(int id, CShellCommandRun run, CShellCommandUpdate update = {});

// The main window's full command table, consulted first: Run returns false and Update
// false for an id it does not bind.
struct CCommandTableHooks {
    std::function<bool(int id)> Run;
    std::function<bool(int id, platform::CommandUI& ui)> Update;
};
CCommandTableHooks& CommandTableHooks();

// Runs the command when it is bound and enabled; false otherwise.
bool DispatchShellCommand(int id);
// The command's state; disabled when nobody binds it.
platform::CommandUI QueryShellCommand(int id);
// Whether anybody binds the id.
bool IsShellCommandBound(int id);
// Every id the shell or the command table binds, ascending.
std::vector<int> ShellCommandIds();
// The menu ids whose commands are still to come: shown greyed, bound by nobody.
std::span<const platform::UnlinkedCommand> UnlinkedMenuCommands();

void ResetShellCommands();
