#pragma once
// The Edit menu of the main window: Undo and Redo with texts that name the step, the
// beeping alternates, and the piece clipboard commands (Cut, Copy, Paste, Delete piece).
// The clipboard commands go to the piece clipboard exchange through hooks; while no
// exchange is installed they are disabled, so a menu item or a board key never looks
// as if it worked when nothing happened.

#include <functional>
#include <string>

// While 1, writing a grade delta into a point keeps the point's rule link (Undo sets it
// for the time of its replay).
int& KeepRuleLinks();

struct CEditCommandHooks {
    // The piece clipboard exchange: copy (and with `cut` delete) the current piece's
    // group, paste pieces from the clipboard, delete the current piece's group as one
    // undo step.
    std::function<void(bool cut)> CopyPieces;
    std::function<void()> PastePieces;
    std::function<void()> DeletePiece;
    // Whether the clipboard holds pieces that Paste can read; false when it cannot be
    // opened.
    std::function<bool()> ClipboardHasPieces;
};
CEditCommandHooks& EditCommandHooks();

// The command ids of the Edit menu.
enum EditCommandId {
    EditCmdUndoAlternate = 448,
    EditCmdRedoAlternate = 447,
    EditCmdUndo = 8212,
    EditCmdCut = 8213,
    EditCmdCopy = 8214,
    EditCmdPaste = 8215,
    EditCmdDeletePiece = 8216,
    EditCmdRedo = 8249,
};

// Runs an Edit command when it is enabled; false when the id is none of them.
bool RunEditCommand(int command);
// The update handler: enabled state and, for Undo and Redo, the menu text (left empty
// for the others); false when the id is none of them.
bool UpdateEditCommand(int command, int& enabled, std::string& text);

void ResetEditCommands();
