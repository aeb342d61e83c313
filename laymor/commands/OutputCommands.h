// The commands of the marker's output and orders: plotting the marker (5159), the piece
// list (5155), the stripe definition (44) and fabric pattern (5158), and what the commands need of the program around them.
#pragma once

#include <functional>
#include <string>

#include "platform/CommandTable.h"
#include "platform/ui.h"

namespace laymor {

using CommandCall = platform::CommandCall;

// What the output commands ask of the shell.
struct OutputCommandHooks {
    // The full path of the current marker file (empty for a new marker).
    std::function<std::string()> CurrentMarkerPath;
    // The marker's statistics as the status line gives them for a page (empty when none).
    std::function<std::string()> MarkerStatus;
};
OutputCommandHooks& OutputHooks();

// Plot: the block choice of a block-fused marker, the plot dialog, then the marker in
// pages through the plot library. Nonzero when the plot ran.
int PlotMarkerCommand(platform::Window* owner);

int CmdPlotMarker(const CommandCall& call);
// Stripe Definition (44) and Fabric Pattern (5158).
int CmdStripes(const CommandCall& call);
int CmdFabric(const CommandCall& call);
// Printer Setup (72): the platform's printer set-up.
int CmdPrinterSetup(const CommandCall& call);
// Solution Reports (5147): the job log's entries.
int CmdSolutionReports(const CommandCall& call);
// Check Current Solution (84): the bundle check and the splicing table; outside the
// garment edition only the overlaps.
int CmdCheckSolution(const CommandCall& call);
// The classic piece list (ORDER) of the non-garment edition: quantities and buffers, print.
int CmdOrder(const CommandCall& call);

}  // namespace laymor
