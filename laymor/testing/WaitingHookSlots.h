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
        {"MarkerDisplay.InvalidateBoard", "board window"},
        {"MarkerDisplay.InvalidateBoardRect", "board window"},
        {"MarkerDisplay.UpdateItemBundleNumbers", "bundles"},
        {"MarkerDisplay.UpdateStatusLine", "status line"},
        {"MarkerDisplay.UpdateUsedLengthLine", "board window"},
        {"MarkerDisplay.RefreshSpreadWindow", "spread window"},
        {"MarkerDisplay.UpdateBoardTransform", "board transform"},
        {"MarkerDisplay.WorldToScreenX", "board transform"},
        {"MarkerDisplay.WorldToScreenY", "board transform"},
        {"MarkerDisplay.PrintingInProgress", "printing"},
        {"MarkerDisplay.SetFlipToggle", "board tools"},
    };
    return waiting;
}

}  // namespace laymortest
