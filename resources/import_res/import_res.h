// import_res: the texts of the CAD import.
#pragma once
#include "platform/resources.h"

// Registers import_res (idempotent) and returns it. The import makes it current for the
// duration of one run.
platform::ResModule LoadImportRes();

// The templates and texts of the settings dialogs (ImportSettingsDialogs.cpp).
void AddImportSettingsDialogs(platform::ResourceModule& m);
// The import dialog's template (ImportDialogTemplate.cpp).
void AddImportDialogTemplate(platform::ResourceModule& m);
