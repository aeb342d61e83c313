#pragma once
// Piece commands whose work other parts of the program do: taking the current piece off
// the board (with all piece groups dissolved first), placement groups on the snap grid,
// cutting into strips, and the commands whose services are not built yet, which say so.

namespace platform {
class CommandTable;
}

enum DelegatedCommandId : int {
    OffBoardDropCutLineCommand = 403,
    OffBoardCutLineReplacesCommand = 404,
    OffBoardKeepCutLineCommand = 405,
    OffBoardAskCommand = 136,
    MaterialPicturesCommand = 769,
    GroupOnSnapGridCommand = 8258,
    UngroupPlacedPiecesCommand = 312,
    PickMeasurementTablesCommand = 219,
    EditMeasurementTablesCommand = 587,
    MeasureTableCommand = 588,
    CutStripsCommand = 581,
};

// The three take-off commands 403, 404, 405 and the asking one, 136; 1 when the step was
// closed.
int RunTakeOffBoardCommand(int id);
// 1 when an id names a command whose service is not built yet (after saying so).
int ReportServiceMissing(int id);
void AddDelegatedCommandRows(platform::CommandTable& table);
