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
        {"MarkerDisplay.UpdateStatusLine", "status line"},
        {"MarkerDisplay.RefreshSpreadWindow", "spread window"},
        {"MarkerDisplay.PrintingInProgress", "printing"},
        {"MarkerDisplay.SetFlipToggle", "board tools"},
        {"StyleReading.SequenceInternalsForCutting", "internals cutting sequence"},
        {"StyleReading.RecordMaterialNames", "user name lists"},
        {"StyleReading.PieceBarAddPiece", "piece bar"},
        {"MarkerDisplay.ZoomMarkerBack", "board zoom"},
        {"MarkerDisplay.HideItemInfo", "item information bubble"},
        {"MarkerDisplay.SelectBoardTool", "board tools"},
        {"MarkerDisplay.CutPlotOrderView", "board view modes"},
        {"MarkerDisplay.RefreshMarkerWindows", "piece bar"},
        {"MarkerDisplay.PieceBarOnPieceRemoved", "piece bar"},
        {"MarkerDisplay.UpdatePieceBarScrollRange", "piece bar"},
        {"MarkerDisplay.PieceBarOnStyleRemoved", "piece bar"},
        {"MarkerDisplay.PieceMatchesMaterials", "application shell (materials)"},
        {"MarkerDisplay.FlashRect", "board (flashing)"},
        {"MarkerDisplay.RelatePieceToStripesDialog", "marker piece dialogs"},
        {"ModelStandIns.ComputeItemStripeMatch", "marker geometry and placement (stripe matching)"},
        {"ModelStandIns.SlideSelectionAlong", "marker geometry and placement (shooting)"},
        {"ModelStandIns.RebuildCompositeOutline", "marker geometry and placement (composites)"},
        {"ModelStandIns.DeriveCompositeAttributes", "marker geometry and placement (composites)"},
        {"ModelStandIns.CompositeToContourPiece", "marker geometry and placement (composites)"},
        {"ModelStandIns.SubstituteSize", "bundles, selection and size substitution"},
        {"ModelStandIns.ShootSelectedItemsRotating", "marker geometry and placement (shooting)"},
        {"MarkerDisplay.JumpSelectionToFreePlace", "board tools"},
        {"MarkerDisplay.ShowPieceInBar", "piece bar"},
        {"MarkerDisplay.PieceBarAddPiece", "piece bar"},
        {"MarkerDisplay.SetNestingWorldStale", "nesting drivers"},
        {"ClassicLayer.LoadMarkerSettings", "marker settings"},
        {"ClassicLayer.LayoutMarkerWindows", "window layout and spread window"},
        {"ClassicLayer.UpdateSpreadScroll", "window layout and spread window"},
        {"ClassicLayer.SetMarkerFilePath", "status line and window title"},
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
        {"MarkerPreview.PreviewPictureBytes", "marker display (preview picture)"},
        {"JobLog.TallyLines", "piece and internal measurements"},
    };
    return waiting;
}

}  // namespace laymortest
