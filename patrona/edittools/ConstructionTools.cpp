#include "patrona/edittools/ConstructionTools.h"

#include "patrona/commands/InsertAlongSegment.h"
#include "patrona/commands/PointAtDistance.h"
#include "patrona/edittools/FlipAlongTool.h"
#include "patrona/edittools/FoldOutTool.h"

void InstallConstructionTools()
{
    InstallFlipAlongTool();
    InstallFoldOutTool();
}

void ResetConstructionTools()
{
    ResetFlipAlongTool();
    ResetFoldOutTool();
    ResetInsertAlongSegment();
    ResetPointAtDistance();
}
