#include "patrona/edittools/EditTools.h"

#include "patrona/edittools/AddPointTool.h"
#include "patrona/edittools/DraftTool.h"

void InstallEditTools()
{
    InstallDraftTool();
    InstallAddPointTool();
}
