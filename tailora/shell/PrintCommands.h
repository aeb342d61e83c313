// The printing commands of the frame: Print (57607) asks for the printer and the copies,
// Print Direct (57608) prints on the default printer without asking, Print Preview
// (57609) shows the page the print makes (its Print button runs Print), Print Setup
// (57606) chooses the default printer. Plotter Setup (32860) shows the plot library's
// set-up dialog, the library bound by name from the program's folder.
#pragma once

#include <string>

#include "platform/CommandTable.h"

namespace tailora {

class CMainFrame;

enum PrintCommand : int {
    CmdPrintSetup = 57606,
    CmdPrint = 57607,
    CmdPrintDirect = 57608,
    CmdPrintPreview = 57609,
    CmdPlotterSetup = 32860
};

// The plot library Plotter Setup binds: libplotter.so beside the program unless a test
// named another (an empty path goes back to that).
void SetPlotterLibrary(std::string path);

void AddPrintCommands(platform::CommandTable& table, CMainFrame& frame);

}  // namespace tailora
