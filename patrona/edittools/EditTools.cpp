#include "patrona/edittools/EditTools.h"

#include "patrona/edittools/AddPointTool.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/edittools/SwapContoursTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/MoveProportionalTool.h"
#include "patrona/edittools/MoveParallelTool.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/dialogs/NotchDlg.h"

void InstallEditTools()
{
    InstallDraftTool();
    InstallAddPointTool();
    InstallSwapContoursTool();
    InstallSelectTool();
    InstallMovePointTool();
    InstallMoveProportionalTool();
    InstallMoveParallelTool();
    InstallZoomTools();
    InstallGradedNestTool();
    // The notch dialog's angle pick: a press turns the notch, Escape gives up.
    ToolHandlers().click[ToolModeNotchPick] = [](unsigned flags, int x, int y, int finish) {
        if (!finish)
            FinishNotchAnglePick(int(flags), x, y);
    };
    ToolHandlers().cancelNotchPick = [] { TrackNotchAnglePick(0, 0, 0, 1); };
}
