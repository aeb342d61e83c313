#pragma once
// File > Plot current piece: the plot library's plot output dialog fills the plot request,
// the current piece alone (its shown sizes nested) is plotted through the plot job into
// the plot file, and the file goes on to the output manager's queue when the dialog asked
// for it.

namespace platform {
class Window;
}

constexpr int PlotCurrentPieceCommand = 8686;

// Runs the plot; false when there was nothing to plot, the dialog was cancelled or the plot
// failed.
bool RunPlotPieces(platform::Window* parent);
void RegisterPlotCommands();
