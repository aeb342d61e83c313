// The Piece menu's commands on one piece's internals: Internals (5176), Internal Text
// (5291) and Holes and Internal Contours (5175), each on the piece selected in the bar.
#pragma once

#include "laymor/commands/MarkerCommands.h"

namespace laymor {

int CmdEditPieceInternals(const CommandCall& call);
int CmdEditHolesAndContours(const CommandCall& call);
int CmdEditPieceTexts(const CommandCall& call);

}  // namespace laymor
