#pragma once
// Laymor's hook slots that wait for the subsystem that fills them, with that subsystem.
// Laymor's start-up installs every other slot; the list only shrinks.

#include <map>
#include <string>

namespace laymortest {

inline const std::map<std::string, std::string>& WaitingHookSlots()
{
    static const std::map<std::string, std::string> waiting = {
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
        {"MarkerDisplay.HideItemInfo", "item information bubble"},
        {"MarkerDisplay.SelectBoardTool", "board tools"},
        {"MarkerDisplay.CutPlotOrderView", "board view modes"},
        {"MarkerDisplay.PieceMatchesMaterials", "application shell (materials)"},
        {"ClassicLayer.ShowSplash", "application shell"},
        {"ClassicLayer.DispatchMarkerCommand", "command dispatcher"},
        {"ClassicLayer.SaveMarker", "marker files (the classic Save)"},
        {"ClassicLayer.RunBatchFile", "batch files"},
        {"ClassicLayer.ResetStripeNesting", "nesting drivers"},
        {"ClassicLayer.HideInfoBalloon", "piece information balloon"},
        {"ClassicLayer.InvalidateZoomView", "application shell (zoom view)"},
        {"ClassicLayer.UpdateZoomView", "application shell (zoom view)"},
        {"ClassicLayer.SetStatusProgress", "application shell (status bar)"},
        {"ClassicLayer.PlotGridsRegister", "plot output"},
        {"ClassicLayer.PlotGridsUnregister", "plot output"},
        {"MarkerFileReading.FinishCompositePiece", "marker geometry and placement"},
        {"MarkerFileReading.BuildCompositeOutline", "marker geometry and placement"},
        {"MarkerPreview.PreviewPictureBytes", "marker display (preview picture)"},
        {"JobLog.TallyLines", "piece and internal measurements"},
    };
    return waiting;
}

}  // namespace laymortest
