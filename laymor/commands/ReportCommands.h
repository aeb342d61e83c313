// The marker's dialogs over placed pieces and the order's estimates: Piece Parameters
// (5209), Replace Pieces on Marker (5210) and Optimum Calculations (48).
#pragma once

#include "laymor/commands/MarkerCommands.h"

namespace laymor {

int CmdPlacedPiece(const CommandCall& call);
int CmdReplacePieces(const CommandCall& call);
int CmdAreaEvaluation(const CommandCall& call);

}  // namespace laymor
