// The printing commands of the frame: Print (57607) and Print Direct (57608) put the
// active view's page on the default printer, Print Setup (57606) chooses that printer.
#pragma once

#include "platform/CommandTable.h"

namespace tailora {

class CMainFrame;

enum PrintCommand : int { CmdPrintSetup = 57606, CmdPrint = 57607, CmdPrintDirect = 57608 };

void AddPrintCommands(platform::CommandTable& table, CMainFrame& frame);

}  // namespace tailora
