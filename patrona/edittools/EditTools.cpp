#include "patrona/edittools/EditTools.h"

#include "patrona/edittools/AddPointTool.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/edittools/SwapContoursTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/MoveProportionalTool.h"
#include "patrona/edittools/MoveParallelTool.h"
#include "patrona/edittools/SelectTool.h"
#include "patrona/canvas/Zoom.h"
#include "patrona/edittools/DartTool.h"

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
    InstallDartTool();
}
