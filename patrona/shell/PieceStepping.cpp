#include "patrona/shell/PieceStepping.h"

#include "patrona/canvas/Board.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"

namespace {

// The pieces the commands count: the template piece stays out.
int PieceCount() { return Design().PieceArray ? Design().PieceArray->GetCount(1) : 0; }

// The piece at index becomes current, brought onto the board first when it is only in
// the pieces bar (that bringing is an undo step of its own, as a click in the bar makes).
void StepTo(int index)
{
    Cparts::PlacePieceOnBoard(index, 1);
    if (PiecesBarWindows().PiecesBar) {
        PiecesBarWindows().PiecesBar->UpdateScrollBar();
        PiecesBarWindows().PiecesBar->Invalidate(true);
    }
    InvalidateBoard();
    if (ProgramWindows().PieceListBar)
        ProgramWindows().PieceListBar->SelectPiece(GetGroupOrdinal(index));
}

}  // namespace

void OnNextPiece()
{
    const int n = PieceCount();
    const int c = GetCurrentPieceIndex();
    if (c < n - 1)
        StepTo(c + 1);
    else if (n >= 1)
        StepTo(0);
}

void OnPreviousPiece()
{
    const int n = PieceCount();
    if (n < 1)
        return;
    const int c = GetCurrentPieceIndex();
    StepTo(c > 0 && c <= n ? c - 1 : n - 1);
}

void OnSwapSeamPartner()
{
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(unsigned(StepSwapSeamPartner), 1);
    if (!ExchangePieceWithSeamPartner(1)) {
        undo.CancelStep();
        return;
    }
    undo.EndStep();
    Design().DocumentModified = 1;
    RefreshPiecesBar();
    if (ProgramWindows().PieceListBar)
        ProgramWindows().PieceListBar->Refresh();
    InvalidateBoard();
}

void RegisterPieceSteppingCommands()
{
    RegisterShellCommand(NextPieceCommand, [] { OnNextPiece(); });
    RegisterShellCommand(PreviousPieceCommand, [] { OnPreviousPiece(); });
    RegisterShellCommand(
        SwapSeamPartnerCommand, [] { OnSwapSeamPartner(); },
        [](platform::CommandUI& ui) { ui.enabled = GetCurrentPiece() != nullptr; });
}
