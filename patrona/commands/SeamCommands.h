#pragma once
// Seam allowance and cut-line commands: remove seam allowances over a piece scope,
// rebuild the cut line of the current piece, copy its notches onto the cut line, exchange
// pieces with their cut-line pieces, and take a piece off the board deciding what becomes
// of its seam partner. Each is one undo step.

#include <string>

class Celement;

enum SeamCommandId : int {
    SeamCmdRemoveInScope = 112,
    SeamCmdReseam = 157,
    SeamCmdSwapCutLine = 158,
    SeamCmdSwapNegativeSide = 409,
    SeamCmdSwapPositiveSide = 410,
    SeamCmdOffBoardDeletePartner = 710,
    SeamCmdOffBoardPartnerReplaces = 711,
    SeamCmdOffBoardKeepBoth = 712,
    SeamCmdCopyNotchesToCutLine = 783,
};

// Clears every point's seam values and the seam side, and deletes the cut-line piece.
void RemoveSeamAllowance(Celement& piece);
// The same recorded for undo and redrawn, with the piece's group copies rebuilt.
void RemoveSeamAllowanceRecorded(Celement* piece);
// Asks the scope and removes the seam allowances there (never the template piece);
// 0 when the question was cancelled.
int RemoveSeamAllowanceInScope();

// Runs one of the commands above; false for another id.
bool RunSeamCommand(int id);
// Enabling (and for 158 the menu text); false for another id.
bool UpdateSeamCommand(int id, int& enabled, std::string& text);
