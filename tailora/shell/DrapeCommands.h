// The main frame's drape commands: each passes to the drape host (GetDrape()) and is greyed
// while there is no drape control; the drape and reset need an active style with pieces.
#pragma once

#include "platform/CommandTable.h"

namespace tailora {

enum DrapeCommand : int {
    CmdDrape = 32775,
    CmdDrapeReset = 32773,
    CmdDrapeSingleStep = 32781,
    CmdDrapeRefresh = 32784,
    CmdDrapeZoomAll = 2222,
    CmdDrapeWireFrame = 32856,
    CmdDrapeSmooth = 32857,
    CmdDrapeSprings = 32858,
    CmdLoadAvatar = 32875,
    CmdAutoRotate = 32877,
    CmdClearCloth = 32878,
    CmdExportVrml = 32881,
};

void AddDrapeCommands(platform::CommandTable& table);

// The path of the style with ".cus" replaced by ".wrl" (empty for an untitled style).
std::string VrmlNameFor(const std::string& stylePath);

}  // namespace tailora
