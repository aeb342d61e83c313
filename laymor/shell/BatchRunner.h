// The batch runs of the marker program: the interpreter on the batch file with the
// program's own commands (settings, files, styles, CAD import, export and plot, the
// marker, its pieces, nesting, display), the message pump between statements, the ways a
// batch starts (the BATCH dialog of Start and Continue Batch, a ".btf" opened, the hand-off
// of [Brunic] Batch) and the BATCHCHECK dialog that shows the message file.
#pragma once

#include <string>

#include "platform/ui.h"

namespace laymor {

// Runs BatchFilePath from BatchResumeIndex on (the caller sets BatchRunning first).
void RunBatchFile();

// A batch file to run now (".btf" opened, hand-off): an unwritable message file is not
// used; BatchRunning set; the run.
void StartBatchFile(const std::string& path);

// Start Batch (continueMode 0) and Continue Batch (1): the BATCH dialog.
int BatchDialog(platform::Window* owner, int continueMode);
// The BATCHCHECK dialog on a file (view only: the batch file itself, no Delete).
int BatchCheckDialog(platform::Window* owner, const std::string& path, bool viewOnly);
// Batch Messages (5172): message 10224 when the message file cannot be read, else BATCHCHECK.
int BatchMessagesCommand(platform::Window* owner);

// The plot of the marker into a file for PLOTTER, as File > Plot writes it and hands it to
// the output manager when that is on. 1 when the file was written (and handed over),
// kPlotTooManyPages when its pages are too small for the marker (nothing is written),
// kPlotNotQueued when the written file could not be handed over (why in notQueued), else 0.
inline constexpr int kPlotNotQueued = -10;
struct PlotRequest;
int PlotMarkerFile(const PlotRequest& request, std::string* notQueued = nullptr);
// The CAD export of the marker's placed outlines (EXPORT); 1 when written.
int ExportMarkerOutlines(const std::string& path, int format, double xScale, double yScale);

}  // namespace laymor
