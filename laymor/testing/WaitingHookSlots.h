#pragma once
// Laymor's hook slots that wait for the subsystem that fills them, with that subsystem.
// Laymor's start-up installs every other slot; the list only shrinks.

#include <map>
#include <string>

namespace laymortest {

inline const std::map<std::string, std::string>& WaitingHookSlots()
{
    static const std::map<std::string, std::string> waiting = {
        {"MarkerDisplay.RepaintPieceBarEntry", "piece bar"},
        {"MarkerDisplay.InvalidateBoard", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.InvalidateBoardRect", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.UpdateStatusLine", "status line"},
        {"MarkerDisplay.UpdateUsedLengthLine", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.RefreshSpreadWindow", "spread window"},
        {"MarkerDisplay.UpdateBoardTransform", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.WorldToScreenX", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.WorldToScreenY", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.PrintingInProgress", "printing"},
        {"MarkerDisplay.SetFlipToggle", "board tools"},
        {"StyleReading.BufferPiece", "marker geometry and placement"},
        {"StyleReading.AlignArcSections", "marker geometry and placement"},
        {"StyleReading.SimplifyPieceOutline", "marker geometry and placement"},
        {"StyleReading.AlignToBaseLine", "piece labels"},
        {"StyleReading.ClipBaseLines", "piece labels"},
        {"StyleReading.FitPieceLabel", "piece labels"},
        {"StyleReading.SequenceInternalsForCutting", "internals cutting sequence"},
        {"StyleReading.RecordMaterialNames", "user name lists"},
        {"StyleReading.PieceBarAddPiece", "piece bar"},
        {"MarkerDisplay.RefreshItemScreenRects", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.UpdateBoard", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.ScrollBoardHorizontally", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.ZoomMarkerBack", "board zoom"},
        {"MarkerDisplay.GetVisibleWindow", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.HideItemInfo", "item information bubble"},
        {"MarkerDisplay.SelectBoardTool", "board tools"},
        {"MarkerDisplay.CutPlotOrderView", "board view modes"},
        {"MarkerDisplay.RefreshMarkerWindows", "piece bar"},
        {"MarkerDisplay.PieceBarOnPieceRemoved", "piece bar"},
        {"MarkerDisplay.UpdatePieceBarScrollRange", "piece bar"},
        {"MarkerDisplay.PieceBarOnStyleRemoved", "piece bar"},
        {"MarkerDisplay.PieceMatchesMaterials", "application shell (materials)"},
        {"ClassicLayer.LoadMarkerSettings", "marker settings"},
        {"ClassicLayer.RunStartUpCommand", "application shell (the view's start-up command)"},
        {"ClassicLayer.LayoutMarkerWindows", "window layout and spread window"},
        {"ClassicLayer.UpdateSpreadScroll", "window layout and spread window"},
        {"ClassicLayer.SetMarkerFilePath", "status line and window title"},
        {"ClassicLayer.ShowSplash", "application shell"},
        {"ClassicLayer.CleanMenu", "application shell (menus)"},
        {"ClassicLayer.DispatchMarkerCommand", "command dispatcher"},
        {"ClassicLayer.SaveMarker", "marker files (the classic Save)"},
        {"ClassicLayer.RunBatchFile", "batch files"},
        {"ClassicLayer.ClearBumpLines", "bump and cut lines"},
        {"ClassicLayer.ResetStripeNesting", "nesting drivers"},
        {"ClassicLayer.HideInfoBalloon", "piece information balloon"},
        {"ClassicLayer.InvalidateZoomView", "application shell (zoom view)"},
        {"ClassicLayer.UpdateZoomView", "application shell (zoom view)"},
        {"ClassicLayer.SetStatusProgress", "application shell (status bar)"},
        {"ClassicLayer.PlotGridsRegister", "plot output"},
        {"ClassicLayer.PlotGridsUnregister", "plot output"},
    };
    return waiting;
}

}  // namespace laymortest
