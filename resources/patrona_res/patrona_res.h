// patrona_res: texts, menus and templates of the pattern program's shell.
#pragma once
#include "platform/resources.h"

// Registers "patrona_res.dll" (idempotent) and returns it.
platform::ResModule LoadPatronaRes();

// The parts of the module, each kept in its own source file.
void AddPatronaShellStrings(platform::ResourceModule& m);  // titles, panes, messages, undo names
void AddPatronaShellMenus(platform::ResourceModule& m);    // main menu 492, context menus 280
