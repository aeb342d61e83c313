#pragma once
// Laymor's hook slots that wait for the subsystem that fills them, with that subsystem.
// Laymor's start-up installs every other slot; the list only shrinks.

#include <map>
#include <string>

namespace laymortest {

inline const std::map<std::string, std::string>& WaitingHookSlots()
{
    static const std::map<std::string, std::string> waiting = {
        {"StyleReading.RecordMaterialNames", "user name lists"},
        {"MarkerDisplay.RelatePieceToStripesDialog", "marker piece dialogs"},
        {"ClassicLayer.RunBatchFile", "batch files"},
        {"ClassicLayer.ResetStripeNesting", "nesting drivers"},
        {"ClassicLayer.SetStatusProgress", "application shell (status bar)"},
        {"ClassicLayer.PlotGridsRegister", "plot output"},
        {"ClassicLayer.PlotGridsUnregister", "plot output"},
        {"MarkerPreview.PreviewPictureBytes", "marker display (preview picture)"},
        {"JobLog.TallyLines", "piece and internal measurements"},
        {"EngineNestingSlots.CountCompositeSets", "composite piece geometry"},
        {"RowPlacing.PlaceAllCopiesOfPiece", "placing all copies of a piece in rows"},
        {"ToolSlots.RefreshPieceListDock", "pieces list"},
        {"NestQueue.StartMatchNesting", "matching nesting run (Pavro)"},
    };
    return waiting;
}

}  // namespace laymortest
