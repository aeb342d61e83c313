#include "laymor/marker/MarkerHooks.h"

#include "platform/HookSlots.h"

namespace laymor {

MarkerDisplayHooks& DisplayHooks()
{
    static MarkerDisplayHooks hooks;
    return hooks;
}

}  // namespace laymor

using laymor::MarkerDisplayHooks;
namespace {
MarkerDisplayHooks& MarkerDisplay() { return laymor::DisplayHooks(); }
}  // namespace
VELMORA_HOOK_TABLE(MarkerDisplayHooks, MarkerDisplay, RepaintPieceBarEntry, InvalidateBoard,
                   InvalidateBoardRect, UpdateStatusLine, UpdateUsedLengthLine, UpdateBoardTransform,
                   WorldToScreenX, WorldToScreenY, PrintingInProgress, SetFlipToggle, RefreshItemScreenRects,
                   UpdateBoard, ScrollBoardHorizontally, ZoomMarkerBack, GetVisibleWindow, HideItemInfo,
                   SelectBoardTool, CutPlotOrderView, RefreshMarkerWindows, PieceBarOnPieceRemoved,
                   PieceBarOnStyleRemoved, PieceMatchesMaterials, FlashRect, ShowWaitCursor,
                   RelatePieceToStripesDialog, PieceBarAddPiece, PieceBarRemovePiece, ScreenToWorldX,
                   ScreenToWorldY, JumpSelectionToFreePlace, ShowPieceInBar);
