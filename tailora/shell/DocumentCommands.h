// The document's commands (units, selection, axis and automatic lines, the dimensions of the
// selected pieces, curves, sizes, textures): each acts on the active document window and
// marks its document modified when it changed it; those that need a piece are enabled only
// while the document holds one.
#pragma once

#include "platform/CommandTable.h"

namespace tailora {

enum DocumentCommand : int {
    CmdRemoveAxisLines = 32792,
    CmdAddHorizontalAxis = 32837,
    CmdAddVerticalAxis = 32838,
    CmdUnits = 32795,
    CmdCurves = 32797,
    CmdSelectAll = 32841,
    CmdAutomaticLines = 32846,
    CmdAllSizes = 32863,
    CmdTextures = 32866,
    CmdRemoveAllDimensions = 32788,
    CmdSaveAndSend = 32847,
    CmdImportCad = 32842,
    CmdRuleLibrary = 32853,
    CmdPieceProperties = 32862,
    CmdSimulationParameters = 32868,
    CmdAlignByPoints = 32872,
};

void AddDocumentCommands(platform::CommandTable& table);

}  // namespace tailora
