/*
 * Loads the resource module import_res and makes it current.
 */
#include "import/dialogs/ImportDll.h"

#include "platform/resources.h"
#include "resources/import_res/import_res.h"

extern "C" void InitImportDLL() { platform::SetCurrentResourceModule(LoadImportRes()); }
