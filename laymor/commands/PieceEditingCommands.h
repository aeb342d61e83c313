// The commands of piece editing and information: Edit Piece (24), Global Info (23), Global
// Change Internal Parameters (5174) and Bump / Cut Lines (5251).
#pragma once

#include "laymor/commands/MarkerCommands.h"

namespace laymor {

int CmdEditPiece(const CommandCall& call);
int CmdGlobalInfo(const CommandCall& call);
int CmdBumpCutLines(const CommandCall& call);
// Global Change Internal Parameters (5174): a class of internals changed on the pieces chosen.
int CmdGlobalChangeInternals(const CommandCall& call);

}  // namespace laymor
