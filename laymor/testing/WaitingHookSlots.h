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
        {"StyleReading.RecordMaterialNames", "user name lists"},
        {"MarkerDisplay.HideItemInfo", "item information bubble"},
        {"MarkerDisplay.SelectBoardTool", "board tools"},
        {"MarkerDisplay.CutPlotOrderView", "board view modes"},
        {"MarkerDisplay.FlashRect", "board (flashing)"},
        {"MarkerDisplay.RelatePieceToStripesDialog", "marker piece dialogs"},
        {"ModelStandIns.ComputeItemStripeMatch", "marker geometry and placement (stripe matching)"},
        {"ModelStandIns.SlideSelectionAlong", "marker geometry and placement (shooting)"},
        {"ModelStandIns.ShootSelectedItemsRotating", "marker geometry and placement (shooting)"},
        {"MarkerDisplay.JumpSelectionToFreePlace", "board tools"},
        {"ClassicLayer.DispatchMarkerCommand", "command dispatcher"},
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
        {"EngineNestingSlots.MoveSelectionToFreePlace", "free areas"},
        {"EngineNestingSlots.CountCompositeSets", "composite piece geometry"},
        {"EngineNestingSlots.PumpMessages", "command dispatcher"},
        {"EngineNestingSlots.LinearUnit", "application shell (working units)"},
        {"RowPlacing.PlaceAllCopiesOfPiece", "placing all copies of a piece in rows"},
        {"Squeeze.ShowMessage", "application shell (message boxes)"},
    };
    return waiting;
}

}  // namespace laymortest
