#include "patrona/shell/PlotCommands.h"

#include "patrona/designfile/DesignState.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/output/PlotPieces.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/ShellCommands.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "plotter/entry/PlotterEntry.h"
#include "plotter/output/DoPrintParms.h"
#include "plotter/output/TramorQueue.h"

namespace {

// The plot output dialog's caller mode of the pattern program and its device set (all
// plotters and cutters).
constexpr int PatternPlotMode = 0;
constexpr int AllDevices = 1;

}  // namespace

bool RunPlotPieces(platform::Window* parent)
{
    if (!GetCurrentPiece())
        return false;
    DoPrintParms request;
    const std::string style = DesignRecords().DesignName;
    request.jobText = style;
    const std::string defaultFile = (style.empty() ? std::string("patrona") : style) + ".plt";
    if (!Plot(defaultFile.c_str(), AllDevices, PatternPlotMode, LengthUnits().linear, 0.0, &request, parent))
        return false;
    PlotResults results;
    if (!PlotPieces(request, ShownPlotSizes(), results, PlotPieceChoice::CurrentPiece))
        return false;
    if (results.endResult < 0) {
        // The file is not whole (a full disk, a write refused): said, and not handed on.
        AppMessageBox(platform::FillPlaceholder(LoadResText(PlotFileNotWrittenStringId,
                                                            "The plot file %s could not be written whole."),
                                                request.fileName),
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    // The job's summary for the output manager's queue line: the plot's length and extents,
    // its frames, and the sizes of the file's front and closing parts.
    request.queueReal[0] = results.plotLength;
    request.queueReal[1] = results.plotWidth;
    request.queueReal[2] = results.plotHeight;
    request.queueInt[0] = results.frameCount;
    request.queueInt[1] = results.headerBytes;
    request.queueInt[2] = results.endResult;
    if (request.toOutputManager && !platform::FileExists(platform::MapPath(request.fileName))) {
        // The job wrote another file than the one handed on (a P-code plot, whose file for the
        // output is made from it by Sendor): no file to queue.
        AppMessageBox(
            platform::FillPlaceholder(
                LoadResText(PlotFileMissingStringId, "The plot file %s was not made: it is not queued."),
                request.fileName),
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    if (request.toOutputManager) {
        // The output manager's queue says what went wrong itself; the output control's
        // jobs fail without a word, the plot file then kept.
        const bool toQmx = PlotsGoToQmx();
        if (om_append_plot_file(&request, parent) == 0 && toQmx) {
            AppMessageBox(platform::FillPlaceholder(
                              LoadResText(PlotNotQueuedStringId,
                                          "The plot was not handed to QMX. The plot file is kept: %s"),
                              request.fileName),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

void RegisterPlotCommands()
{
    RegisterShellCommand(
        PlotCurrentPieceCommand, [] { RunPlotPieces(ProgramWindows().MainWindow); },
        [](platform::CommandUI& ui) { ui.enabled = GetCurrentPiece() != nullptr; });
}
