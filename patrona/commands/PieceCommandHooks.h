#pragma once
// What the piece commands (scope, properties, rotation, scaling, seams, axes, relative
// point) need from the program above them: the main window's menu texts, the bars and
// windows to refresh. A hook that is not installed does nothing (menu texts read as
// empty).

#include <functional>
#include <string>

namespace platform {
class Window;
}

struct CPieceCommandHooks {
    // The main window's menu text of a command.
    std::function<std::string(int commandId)> MenuText;
    // Puts a new piece on the board at a free place.
    std::function<void(int pieceIndex)> PutOnBoard;
    // Prints the piece report; with a file name it goes into that text file.
    std::function<void(int pieceIndex, const std::string& file)> PrintPieceReport;
    // Picks the text file of the report (false: the user cancelled).
    std::function<bool(std::string& file)> ChooseReportFile;
};
CPieceCommandHooks& PieceCommandHooks();
// The hooks, the open piece and rotate dialogs and the remembered values of these commands.
void ResetPieceCommandState();

// The main window's command table rows of these commands.
namespace platform {
class CommandTable;
}
void AddPieceCommandRows(platform::CommandTable& table);
