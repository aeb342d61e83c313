#pragma once

namespace platform {
class CommandTable;
}
// The editing tools of this folder registered with the board's dispatcher at once.

void InstallEditTools();
// The state of the piece, rotate, internal, range and trace tools back to the start.
void ResetPieceTools();
// The rows of the pleat command (657) and of the move dialog switch (618).
void AddPieceToolCommandRows(platform::CommandTable& table);
