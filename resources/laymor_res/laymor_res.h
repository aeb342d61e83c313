// laymor_res: texts, menus, keys and pictures of the marker program.
#pragma once
#include "platform/resources.h"

// Registers "laymor_res.dll" (idempotent) and returns it.
platform::ResModule LoadLaymorRes();

// The parts of the module, each kept in its own source file.
void AddLaymorStrings(platform::ResourceModule& m);  // titles, panes, bar titles, questions, messages
void AddLaymorMenus(platform::ResourceModule& m);    // main menu 128, popups 322, keys 128

// Ids of the menus and the document template.
enum : int {
    IdrLaymorMainMenu = 128,
    IdrLaymorKeys = 128,
    IdrLaymorDocTemplate = 128,
    IdrLaymorPopups = 322,
};
