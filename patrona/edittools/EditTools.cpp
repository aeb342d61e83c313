/*
 * Connects the editing tools to the board's dispatcher in one pass and puts a group of them back
 * to their starting state in another. Tools with an install function of their own are called in a
 * fixed order, while the two notch modes are wired here as small handlers that pass the press on
 * to the notch code. The reset side is tied to the program's Shell reset, so it runs without a
 * call from the tools themselves.
 */
#include "patrona/edittools/TemplatePlacementTool.h"
#include "patrona/edittools/EditTools.h"

#include "patrona/edittools/AddPointTool.h"
#include "patrona/edittools/CutTool.h"
#include "patrona/edittools/PlaceSegmentTool.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/edittools/SwapContoursTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/MoveProportionalTool.h"
#include "patrona/edittools/MoveParallelTool.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/edittools/Walking.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/edittools/FullnessFold.h"
#include "patrona/edittools/JoinContours.h"
#include "patrona/edittools/MoveInternalTool.h"
#include "patrona/edittools/MovePieceTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PleatDialog.h"
#include "patrona/edittools/PointRangeTool.h"
#include "patrona/edittools/RotateSegmentTool.h"
#include "patrona/edittools/TraceSegmentsTool.h"
#include "patrona/edittools/ConstructionTools.h"
#include "patrona/dialogs/NotchDlg.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/edittools/DeleteTool.h"
#include "patrona/edittools/InternalLineTool.h"
#include "patrona/edittools/JoinTool.h"
#include "patrona/edittools/MeasurementTool.h"
#include "patrona/edittools/TextTool.h"
#include "patrona/edittools/ButtonTool.h"
#include "patrona/edittools/CircleTool.h"
#include "patrona/edittools/AddButtonsTool.h"
#include "patrona/edittools/DimensionTool.h"
#include "platform/StateReset.h"

namespace {

// Used as the index into the click table, so it has to equal the mode number that is active while
// notches are added; with another value the press would not reach AddNotchCommand.
constexpr int ToolModeAddNotch = 5;

}  // namespace

void InstallEditTools()
{
    InstallDraftTool();
    InstallAddPointTool();
    InstallSwapContoursTool();
    InstallSelectTool();
    InstallTemplatePlacementTool();
    InstallMovePointTool();
    InstallMoveProportionalTool();
    InstallMoveParallelTool();
    InstallZoomTools();
    InstallGradedNestTool();
    InstallMovePieceTool();
    InstallRotateSegmentTool();
    InstallMoveInternalTool();
    InstallPointRangeTool();
    InstallTraceSegmentsTool();
    InstallPleatCommand();
    InstallFullnessFold();
    InstallConstructionTools();
    // The notch dialog's angle pick: a press turns the notch, Escape gives up.
    ToolHandlers().click[ToolModeNotchPick] = [](unsigned flags, int x, int y, int finish) {
        // The handler is also called for the finish gesture, with a nonzero last argument;
        // ignoring that call keeps one gesture from setting the angle twice.
        if (!finish)
            FinishNotchAnglePick(int(flags), x, y);
    };
    // Giving up needs no mouse position, so flags and coordinates are zero and only the last
    // argument, 1, tells the tracker to end the pick.
    ToolHandlers().cancelNotchPick = [] { TrackNotchAnglePick(0, 0, 0, 1); };
    ToolHandlers().click[ToolModeAddNotch] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            AddNotchCommand(flags, x, y);
    };
    InstallWalking();
    InstallDartTool();
    InstallJoinTool();
    InstallTextTool();
    InstallDeleteTool();
    InstallInternalLineTool();
    InstallCircleTool();
    InstallButtonTool();
    InstallAddButtonsTool();
    InstallDimensionTool();
    InstallMeasurementTools();
    InstallCutTool();
    InstallPlaceSegmentTool();
}

void ResetPieceTools()
{
    ResetMoveInternalTool();
    ResetTraceSegmentsTool();
    ResetPieceToolSupport();
    ResetMeasurementTools();
}
VELMORA_STATE_RESET(Shell, ResetPieceTools);
