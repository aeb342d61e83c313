// The marker's dialogs over placed pieces and the order's estimates: Piece Parameters
// (5209), Replace Pieces on Marker (5210), Optimum Calculations (48) and the cut and plot
// order dialogs (5179, 5178).
#pragma once

#include <functional>

#include "laymor/commands/MarkerCommands.h"

namespace laymor {

int CmdPlacedPiece(const CommandCall& call);
int CmdReplacePieces(const CommandCall& call);
int CmdAreaEvaluation(const CommandCall& call);
// Cut/Plot Order Optimization (5179) and the cut chain of the selected piece (5178).
int CmdCutOrderOptimization(const CommandCall& call);
int CmdPieceCutOrder(const CommandCall& call);
// Substitute (5145): a style of the marker replaced by another style file.
int CmdSubstitute(const CommandCall& call);
// Rectangular pieces of the non-garment edition (5148).
int CmdRectangularPieces(const CommandCall& call);
// Relate Piece to Stripes (5162), through the stripe adjustment's dialog slot.
int CmdRelateToStripes(const CommandCall& call);
// Find and Update (5206): the finder over marker files, which the program runs.
int CmdFindAndUpdate(const CommandCall& call);

// What these commands ask of the program around them.
struct ReportCommandHooks {
    // The piece finder over marker files, modal over the owner.
    std::function<void(platform::Window* owner)> FindAndUpdate;
};
ReportCommandHooks& ReportCommandSlots();

}  // namespace laymor
