/*
 * Installs the board's construction tools in one call by running their four separate install
 * functions, so a caller needs only this entry.
 */
#include "patrona/edittools/ConstructionTools.h"

#include "patrona/commands/InsertAlongSegment.h"
#include "patrona/commands/PointAtDistance.h"
#include "patrona/edittools/BuildPieceTool.h"
#include "patrona/edittools/FlipAlongTool.h"
#include "patrona/edittools/FoldOutTool.h"
#include "patrona/edittools/TracePiecesTool.h"

void InstallConstructionTools()
{
    InstallFlipAlongTool();
    InstallFoldOutTool();
    InstallTracePiecesTool();
    InstallBuildPieceTool();
}
