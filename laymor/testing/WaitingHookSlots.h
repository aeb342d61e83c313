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
        {"MarkerDisplay.UpdateItemBundleNumbers", "bundles"},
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
        {"StyleReading.RebuildArcOutline", "marker display and interaction"},
        {"StyleReading.SimplifyPieceOutline", "marker geometry and placement"},
        {"StyleReading.SnapNotchesToOutline", "marker display and interaction"},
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
        {"MarkerDisplay.FlashRect", "board (flashing)"},
        {"MarkerDisplay.ShowWaitCursor", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.ScreenToWorldX", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.ScreenToWorldY", "Laymor's start-up (InstallBoardHooks)"},
        {"MarkerDisplay.RelatePieceToStripesDialog", "marker piece dialogs"},
        {"ModelStandIns.ComputeItemStripeMatch", "marker geometry and placement (stripe matching)"},
        {"ModelStandIns.NudgeSelectedFree", "marker geometry and placement (fit raster)"},
        {"ModelStandIns.SlideSelectionAlong", "marker geometry and placement (shooting)"},
        {"ModelStandIns.RebuildCompositeOutline", "marker geometry and placement (composites)"},
        {"ModelStandIns.DeriveCompositeAttributes", "marker geometry and placement (composites)"},
        {"ModelStandIns.CompositeToContourPiece", "marker geometry and placement (composites)"},
        {"ModelStandIns.SubstituteSize", "bundles, selection and size substitution"},
        {"ModelStandIns.ShootSelectedItems", "marker geometry and placement (shooting)"},
        {"ModelStandIns.ShootSelectedItemsRotating", "marker geometry and placement (shooting)"},
        {"ModelStandIns.BundleNumberOfItem", "bundles, selection and size substitution"},
        {"ModelStandIns.LastBumpLineBefore", "bump and cut lines"},
        {"MarkerDisplay.JumpSelectionToFreePlace", "board tools"},
        {"MarkerDisplay.ShowPieceInBar", "piece bar"},
        {"MarkerDisplay.PieceBarAddPiece", "piece bar"},
        {"MarkerDisplay.SetNestingWorldStale", "nesting drivers"},
    };
    return waiting;
}

}  // namespace laymortest
