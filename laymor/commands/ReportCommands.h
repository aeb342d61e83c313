// The marker's dialogs over placed pieces and the order's estimates: Piece Parameters
// (5209), Replace Pieces on Marker (5210), Optimum Calculations (48) and the cut and plot
// order dialogs (5179, 5178).
#pragma once

#include "laymor/commands/MarkerCommands.h"

namespace laymor {

int CmdPlacedPiece(const CommandCall& call);
int CmdReplacePieces(const CommandCall& call);
int CmdAreaEvaluation(const CommandCall& call);
// Cut/Plot Order Optimization (5179) and the cut chain of the selected piece (5178).
int CmdCutOrderOptimization(const CommandCall& call);
int CmdPieceCutOrder(const CommandCall& call);

}  // namespace laymor
