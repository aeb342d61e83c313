/*
 * Runs the output and order commands; most open one modal dialog and return -1 however it was
 * closed. Plotting is the long path: the block choice, the plot dialog, the writing of the pages
 * and then the hand-over to the output queue, each step able to end it with 0. One DoPrintParms
 * request travels through these steps and carries the page size, file name and queue choice from
 * one to the next. The shell supplies the marker's path and status text through OutputHooks.
 */
#include "laymor/commands/OutputCommands.h"

#include <cstdio>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/CheckSolutionDialog.h"
#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/RectangularPieces.h"
#include "laymor/dialogs/OrderQuantities.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/dialogs/SolutionReportsDialog.h"
#include "laymor/dialogs/StripesDialog.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/output/MarkerPlot.h"
#include "platform/CallHook.h"
#include "platform/HookSlots.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/printdialog.h"
#include "platform/resources.h"
#include "plotter/entry/PlotterEntry.h"
#include "plotter/output/DoPrintParms.h"
#include "plotter/output/TramorQueue.h"

namespace laymor {

namespace {

constexpr int kAppNameString = 10051;

// Falls back to a fixed caption when the string resource cannot be loaded, so a message box is
// never left without a title.
std::string Caption() { return platform::LoadResString(kAppNameString).value_or("Laymor"); }

}  // namespace

OutputCommandHooks& OutputHooks()
{
    // A single table is built on first use and handed out by reference, so hooks set by the shell
    // are the ones the commands call.
    static OutputCommandHooks hooks;
    return hooks;
}

int PlotMarkerCommand(platform::Window* owner)
{
    DoPrintParms request;
    // The description is cut to 255 characters: one of 300 keeps its first 255, a shorter one
    // stays whole.
    request.jobText = std::string(MarkerFile().MarkerDescription).substr(0, 255);
    CBlockFusePlotDlg blocks(owner);
    const int choice = blocks.DoModal();
    // Choice 0 ends the command before the plot dialog opens; other values later select the piece
    // filter for the pages.
    if (choice == 0)
        return 0;
    const std::string title = platform::CallHook(OutputHooks().CurrentMarkerPath, std::string());
    const int mode = Marker().GarmentEdition ? 2 : 1;
    // The request is passed by address, and the page size, file name and queue choice used below
    // are read from it afterwards, so this call must come before PlotMarkerToRequest.
    if (!Plot(title.c_str(), 1, mode, Units().LinearUnit, 0.0, &request, owner))
        return 0;
    const std::string status = platform::CallHook(OutputHooks().MarkerStatus, std::string());
    const int pages = PlotMarkerToRequest(request, PlotFilterForBlockChoice(choice), status);
    // This result is tested ahead of the general negative test because it has its own message;
    // other negative results are reported as a file that cannot be written.
    if (pages == kPlotTooManyPages) {
        char text[300];
        std::snprintf(text, sizeof text,
                      "Pages of %g x %g cm are too small for the marker: its plot would take %.0f pages, "
                      "more than %d. Nothing is plotted.",
                      request.pageLength, request.pageWidth, PlotPageCount(request), kMaxPlotPages);
        platform::ShowMessage(text, Caption(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    if (pages < 0) {
        platform::ShowMessage("The plot file " + request.fileName + " cannot be written.", Caption(),
                              platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    // The file is looked up only when it is to be queued, and through MapPath, since the name in
    // the request need not be the path on this platform.
    if (request.toOutputManager && !platform::FileExists(platform::MapPath(request.fileName))) {
        // The job wrote another file than the one handed on (a P-code plot, whose file for the
        // output is made from it by Sendor): no file to queue.
        platform::ShowMessage("The plot file " + request.fileName + " was not made: it is not queued.",
                              Caption(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    // The output manager's queue says what went wrong itself; a plot the output control QMX
    // took no job of (its queue folder not set up or out of reach) is said here, and its
    // file stays.
    if (request.toOutputManager && om_append_plot_file(&request, owner) == 0 && PlotsGoToQmx()) {
        platform::ShowMessage("The plot was not handed to the output control QMX: its queue folder is not "
                              "set up or cannot be reached. The plot file is kept: " +
                                  request.fileName,
                              Caption(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int CmdOrder(const CommandCall& call)
{
    CPieceListDlg dialog(call.window);
    dialog.DoModal();
    return -1;
}

int CmdStripes(const CommandCall& call)
{
    CStripesDlg dialog(call.window);
    dialog.DoModal();
    return -1;
}

int CmdFabric(const CommandCall& call)
{
    CFabricDlg dialog(call.window);
    dialog.DoModal();
    return -1;
}

int CmdPrinterSetup(const CommandCall& call)
{
    // Returns 0 where the neighbouring commands return -1.
    platform::RunPrinterSetupDialog(call.window);
    return 0;
}

int CmdSolutionReports(const CommandCall& call)
{
    CSolutionReportsDlg dialog(call.window);
    dialog.DoModal();
    return -1;
}

int CmdCheckSolution(const CommandCall& call)
{
    if (!Marker().GarmentEdition) {
        DetectIntersections(0, 1, 1);
        return -1;
    }
    CCheckSolutionDlg dialog(call.window);
    dialog.DoModal();
    return -1;
}

int CmdPlotMarker(const CommandCall& call)
{
    // The 0 or 1 of the plot is dropped here; code that must know whether it ran calls
    // PlotMarkerCommand directly.
    PlotMarkerCommand(call.window);
    return -1;
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::OutputCommandHooks, OutputCommandSlots, laymor::OutputHooks, CurrentMarkerPath,
                      MarkerStatus);
