#pragma once
// Spreading the copies of pieces into real pieces on the board, and gathering spread copies
// back into their head piece: the eight Pieces > Piece copies commands, each one undo step
// over one scope of pieces, with the enabling rule of each.

#include <vector>

namespace platform {
class CommandTable;
}

enum PieceCopyScope : int {
    CopyScopeCurrentGroup = 1,
    CopyScopeAll = 2,
    CopyScopeOnBoard = 3,
    CopyScopeSelected = 4,
};

constexpr int ExpandCopiesStep = 60490;
constexpr int CollapseCopiesStep = 60491;

// Every piece of the scope with a quantity above 1 (or a group short of copies) is put
// on the board and gets all its copies; answers 1.
int ExpandPieceCopies(int scope);
// Every group of the scope loses its copies; its head stands for them again.
int CollapsePieceCopies(int scope);

// The commands: the action and the scope of each.
struct CPieceCopyCommand {
    int id;
    bool expand;
    int scope;
};
const std::vector<CPieceCopyCommand>& PieceCopyCommands();
// Whether the command would do anything that the all-pieces or the current-group one
// does not.
bool IsPieceCopyCommandEnabled(int id);
void AddPieceCopyRows(platform::CommandTable& table);
