// The commands of piece editing and information: Edit Piece (24), Global Info (23) and
// Bump / Cut Lines (5251).
#pragma once

#include "laymor/commands/MarkerCommands.h"

namespace laymor {

int CmdEditPiece(const CommandCall& call);
int CmdGlobalInfo(const CommandCall& call);
int CmdBumpCutLines(const CommandCall& call);

}  // namespace laymor
