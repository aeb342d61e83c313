#include "patrona/shell/PlotterSetup.h"

#include "patrona/grading/LengthUnits.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/profile.h"
#include "plotter/dialogs/PlotterListDlg.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/entry/PlotterEntry.h"

bool RunPlotterSetup(platform::Window* parent)
{
    int index = -1;
    if (!PlttrSetup(&index, parent))
        return false;
    // The wizard keeps the settings of its devices itself.
    if (!PlttrSettings::UsesQMX())
        return true;
    const std::string tramor =
        platform::GetProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile", "", 259);
    PlttrSettings settings(parent, tramor, index < 0 ? 0 : index, "Plotter", LengthUnits().linear);
    return settings.DoModal() == platform::IDOK;
}

void RegisterPlotterSetupCommand()
{
    // The plot library's start-up, as every program that plots does it.
    InitPlotDLL();
    PlotGridsRegister();
    RegisterShellCommand(
        PlotterSetupCommand, [] { RunPlotterSetup(ProgramWindows().MainWindow); },
        [](platform::CommandUI&) {});
}
