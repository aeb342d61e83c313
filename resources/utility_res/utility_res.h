// utility_res: texts, dialog templates and pictures of the shared utility and
// dialog libraries (units, file dialog child template, Misc's dialogs).
#pragma once
#include "platform/resources.h"

// Registers utility_res (idempotent) and returns it. Registration alone does not
// make it current: the libraries do that when they need it.
platform::ResModule LoadUtilityRes();

// The parts of the module, each kept in its own source file.
void AddUtilityUnitStrings(platform::ResourceModule& m);          // unit names
void AddUtilityFileDialogTemplates(platform::ResourceModule& m);  // file dialog child template
void AddUtilityMiscStartStrings(platform::ResourceModule& m);     // about text, web addresses, locate dialog
void AddUtilityMiscDataStrings(platform::ResourceModule& m);      // text report labels
void AddUtilityMiscDialogs(platform::ResourceModule& m);          // versions, cut contour, materials
void AddUtilityMiscMailStrings(platform::ResourceModule& m);      // e-mail compose dialog
void AddUtilityMiscListStrings(platform::ResourceModule& m);      // name list editor
