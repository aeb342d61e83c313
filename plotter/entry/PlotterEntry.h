#pragma once
// The entry points of the plot library that the programs call besides the plot job: the
// start-up, the plot dialog and the device set-up wizard.

#include <string>

struct DoPrintParms;
namespace platform {
class Window;
}

// Once per program at start-up: the library's texts and dialog templates.
void InitPlotDLL();
// The grid kit needs no start-up here; kept for the programs that call them.
void PlotGridsRegister();
void PlotGridsUnregister();

// The plot dialog for the request (device set, mode and unit code as the plot dialog
// takes them; maxPageWidth 0 for no limit): 1 after OK, the request then filled.
int Plot(const char* defaultFile, int deviceSet, int mode, int unitCode, double maxPageWidth,
         DoPrintParms* request, platform::Window* parent);

// The device set-up wizard: the library "Devisor.so" beside the program, its entry
// "CallWizardDevisor" called with "Plot" and 0. 1 when the entry was found and run, 0
// when the library or the entry is missing.
int LoadQmxDll();
// The same with the wizard library at that path.
int LoadQmxDll(const std::string& libraryPath);
