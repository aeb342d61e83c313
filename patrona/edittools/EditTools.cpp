#include "patrona/edittools/EditTools.h"

#include "patrona/edittools/AddPointTool.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/edittools/SwapContoursTool.h"

void InstallEditTools()
{
    InstallDraftTool();
    InstallAddPointTool();
    InstallSwapContoursTool();
    InstallGradedNestTool();
}
