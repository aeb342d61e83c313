#include "plotter/entry/PlotterEntry.h"

#include <cstdio>

#include "platform/ui.h"
#include "plotter/dialogs/PlotOutputDlg.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "resources/plotter_res/plotter_res.h"

void InitPlotDLL() { LoadPlotterRes(); }

void PlotGridsRegister() {}

void PlotGridsUnregister() {}

int Plot(const char* defaultFile, int deviceSet, int mode, int unitCode, double maxPageWidth,
         DoPrintParms* request, platform::Window* parent)
{
    if (!request)
        return 0;
    CPlotOutputDlg dialog(defaultFile, deviceSet, mode, unitCode, maxPageWidth, request, parent);
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}

int LoadQmxDll() { return LoadQmxDll(platform::ProgramDirectory() + "/Devisor.so"); }

int LoadQmxDll(const std::string& libraryPath)
{
    platform::Module wizard(libraryPath);
    if (!wizard.IsLoaded())
        return 0;
    using Entry = int (*)(const char*, int);
    const Entry entry = wizard.Function<Entry>("CallWizardDevisor");
    if (!entry) {
        std::fprintf(stderr, "plotter: %s\n", wizard.Error().c_str());
        return 0;
    }
    entry("Plot", 0);
    return 1;
}
