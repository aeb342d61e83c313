// Piece commands delegating to other parts of the program.

#include "patrona/commands/DelegatedCommands.h"

#include "patrona/canvas/PieceSnap.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/dialogs/MeasureDataDlg.h"
#include "patrona/dialogs/MeasureTableDlg.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/piece/PlacementGroups.h"
#include "platform/ui.h"

namespace {

enum : int {
    UndoOffBoard = 60026,
    UndoGroupOnGrid = 60169,
    UndoUngroupPlaced = 60170,
    PiecesDifferFromCutLineQuestion = 60460,
};

// False when there is no piece array or an entry is null, so the command is greyed out instead of
// failing.
bool AnyPieceOnBoard()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (const Celement* p = pieces->GetAt(i); p && p->IsOnBoard())
            return true;
    return false;
}

// A groupId of 0 counts as not grouped. Pieces off the board are passed over even when they still
// carry an id.
bool AnyPlacedPieceGrouped()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (Celement* p = pieces->GetAt(i); p && p->IsOnBoard() && p->GetPlacement().groupId != 0)
            return true;
    return false;
}

// Some piece (not the template) differs from its seam partner, a missing one counting as
// different.
bool SomePieceDiffersFromPartner()
{
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i) {
        const Celement* p = pieces->GetAt(i);
        if (!p || p->IsTemplate())
            continue;
        const Celement* partner = p->GetSeamPartner();
        if (!partner || !p->IsSameAs(partner, 0, 0.0, 0.0))
            return true;
    }
    return false;
}

// Null for an id without a message, which ReportServiceMissing turns into its return value 0.
const char* MissingServiceText(int id)
{
    switch (id) {
    case MaterialPicturesCommand:
        return "Material pictures are not available in this version of Patrona: the material picture dialog "
               "is not built yet.";
    default: return nullptr;
    }
}

}  // namespace

// Both early returns come before BeginStep, so a missing piece or a refused question leaves no
// undo step open. From there on every path closes the step and returns 1.
int RunTakeOffBoardCommand(int id)
{
    // Read before the groups are dissolved. It serves below only if there is no current index
    // afterwards.
    const int index = GetCurrentPieceIndex();
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return 0;
    // The tests run from left to right: the pieces are compared only for 404, and the question
    // comes up only when a difference was found. Any answer but yes gives up the command.
    if (id == OffBoardCutLineReplacesCommand && SomePieceDiffersFromPartner() &&
        AskQuestion(
            PiecesDifferFromCutLineQuestion,
            "Some pieces differ from their cut-line pieces. Put the cut-line piece in the piece's place?") !=
            platform::IDYES)
        return 0;
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoOffBoard, 1);
    // The asking command passes code 1 and leaves the piece groups as they are. It returns 1 even
    // when no piece was taken off, because FinishStep settles the step in either case.
    if (id == OffBoardAskCommand) {
        FinishStep(TakePieceOffBoard(index, 1, 0, 0) != 0);
        return 1;
    }
    DissolveAllPieceGroups();
    // 403 gives code 2, 404 gives 3 and 405 gives 4; code 1 is kept for the asking command above.
    const int code = id == OffBoardDropCutLineCommand ? 2 : id == OffBoardCutLineReplacesCommand ? 3 : 4;
    // The current index is read anew because dissolving the groups may have changed it. The head
    // must be looked up after that, on the array as it now stands.
    const int head = FindPieceGroupHead(GetCurrentPieceIndex() >= 0 ? GetCurrentPieceIndex() : index);
    if (id == OffBoardKeepCutLineCommand)
        undo.SavePiece(head, 0);
    TakePieceOffBoard(head, code, 0, 0);
    Design().DocumentModified = 1;
    undo.EndStep();
    return 1;
}

// An id without a message gives 0 and shows nothing.
int ReportServiceMissing(int id)
{
    const char* text = MissingServiceText(id);
    if (!text)
        return 0;
    CallHook(ModelHooks().AppMessageBox, 0, std::string(text),
             static_cast<int>(platform::MB_OK | platform::MB_ICONINFORMATION));
    return 1;
}

void AddDelegatedCommandRows(platform::CommandTable& table)
{
    // The three ids share one handler, which gets the command number as its argument. It returns
    // true even when RunTakeOffBoardCommand gave 0, so a refused question still counts as handled.
    for (int id : {OffBoardDropCutLineCommand, OffBoardCutLineReplacesCommand, OffBoardKeepCutLineCommand})
        table.AddRow(
            id,
            [](int command) {
                RunTakeOffBoardCommand(command);
                return true;
            },
            [](int, platform::CommandUI& ui) { ui.enabled = GetCurrentPiece() != nullptr; });
    table.AddRow(
        OffBoardAskCommand,
        [](int command) {
            RunTakeOffBoardCommand(command);
            return true;
        },
        [](int, platform::CommandUI& ui) { ui.enabled = AnyPieceOnBoard() && GetCurrentPiece() != nullptr; });
    table.AddRow(
        GroupOnSnapGridCommand,
        [](int) {
            // A 0 here ends the command before the undo step is opened, so there is nothing to
            // cancel.
            if (NextFreePlacementGroup() == 0)
                return true;
            CUndoManager& undo = *GetUndoManager();
            undo.BeginStep(UndoGroupOnGrid, 1);
            // Every piece gets the group id, not only those whose grid offsets change.
            const CPieceArray& pieces = *Design().PieceArray;
            for (int i = 0; i < pieces.GetSize(); ++i)
                if (const Celement* p = pieces.GetAt(i); p && p->IsOnBoard())
                    undo.SavePiece(i, 0);
            // Runs after the saving loop, since the undo step has to hold the pieces as they were
            // before they got their group id.
            GroupPiecesOnGrid();
            Design().DocumentModified = 1;
            undo.EndStep();
            return true;
        },
        [](int, platform::CommandUI& ui) { ui.enabled = CanGroupOnGrid(); });
    table.AddAction(
        UngroupPlacedPiecesCommand,
        [] {
            // The step is opened before it is known whether anything will change; FinishStep then
            // gets the outcome.
            GetUndoManager()->BeginStep(UndoUngroupPlaced, 1);
            const bool changed = UngroupPlacedPieces() != 0;
            if (changed)
                Design().DocumentModified = 1;
            FinishStep(changed);
        },
        [](platform::CommandUI& ui) { ui.enabled = AnyPlacedPieceGrouped(); });
    table.AddAction(
        CutStripsCommand,
        [] {
            // The strip cutting is handed the Undo command as a callback, so it can take back a
            // step without knowing the edit commands.
            if (OnCutStrips([] { RunEditCommand(EditCmdUndo); }))
                LimitIntersectionSnapping(0);
        },
        [] { return CurrentEditablePiece() != nullptr; });
    table.AddRow(
        MaterialPicturesCommand,
        [](int command) {
            ReportServiceMissing(command);
            return true;
        },
        nullptr);
    // The measurement tables: 219 picks the current country, size and group, 587 edits.
    for (int id : {PickMeasurementTablesCommand, EditMeasurementTablesCommand})
        table.AddRow(
            id,
            [](int command) {
                // The last argument is 1 for 587 (edit) and 0 for 219 (pick).
                EditQuorraSelection(nullptr, command == EditMeasurementTablesCommand ? 1 : 0);
                return true;
            },
            nullptr);
    // The measure records of the style against its sizes, with the spreadsheet export and import.
    table.AddAction(MeasureTableCommand, RunMeasureTableCommand);
}
