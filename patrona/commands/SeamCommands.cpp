// Seam allowance and cut-line commands.

#include "patrona/commands/SeamCommands.h"

#include <algorithm>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

// Carries out the seam commands: removing allowances, re-seaming, copying notches, swapping a
// piece with its cut line and taking a piece off the board. RunSeamCommand maps a command id to
// its action and UpdateSeamCommand maps the same ids to their menu state, so a new command needs a
// case in both; each returns false for an id it does not know. The actions open and close their
// own undo step, except removal in scope, where RunSeamCommand holds the step and
// RemoveSeamAllowanceInScope only saves into it. A refused or cancelled command must not leave a
// step open.
enum : int {
    UndoRemoveSeams = 60027,
    UndoReseam = 60028,
    UndoSwapCutLine = 60029,
    UndoOffBoard = 60026,
    UndoCopyNotches = 60112,
    // The swap's item names the line it puts on the board.
    SwapToNetLineText = 60188,
    SwapToCutLineText = 60189,
    LoseCutLineQuestion = 60459,
};

bool HasNotchOnSomePoint(const Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (piece.GetPointAt(i)->GetNotches().GetSize() > 0)
            return true;
    return false;
}

bool AnyRealPieceOfSide(int side)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    // A missing piece array counts as having no pieces, and entries of quantity 0 are not counted.
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (const Celement* p = pieces->GetAt(i); p && p->GetQuantity() != 0 && p->GetSeamSide() == side)
            return true;
    return false;
}

void Reseam(int index)
{
    CUndoManager& undo = *GetUndoManager();
    Celement* piece = GetCurrentPiece();
    // The test stands before BeginStep, so leaving early cannot leave an undo step open.
    if (!piece || piece->IsTemplate())
        return;
    undo.BeginStep(UndoReseam, 1);
    undo.SavePiece(index, 0);
    ReseamPiece(piece, 1, 1);
    RebuildPieceGroup(index, 0);
    Design().DocumentModified = 1;
    undo.EndStep();
}

void CopyNotchesToCutLine(int index)
{
    Celement* piece = CurrentEditablePiece();
    if (!piece || !piece->GetLinkedPiece())
        return;
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoCopyNotches, 1);
    // A locked cut line stays as it is and the step leaves nothing.
    if (!piece->GetKeepSeam()) {
        undo.SavePiece(index, 0);
        UpdateSeamPieceNotches(piece, 1);
        SyncPieceGroup(index);
        Design().DocumentModified = 1;
    }
    FinishStep(!piece->GetKeepSeam());
}

void SwapCurrentWithCutLine(int index)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || !piece->GetLinkedPiece())
        return;
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoSwapCutLine, 1);
    undo.SavePiece(index, 0);
    // Selections are cleared on the piece before it is swapped out; the loop after the swap does
    // the same for the points of the line that takes its place.
    ClearPieceSelections(*piece);
    SwapPieceWithSeamPiece(index);
    // The current piece is fetched again because the swap may have put another object in its
    // place.
    if (Celement* swapped = GetCurrentPiece())
        for (int i = 0; i < swapped->GetPointCount(); ++i)
            swapped->GetPointAt(i)->SetSelected(0);
    NoteDesignChanged(kDesignGradedNestChanged);
    RebuildPieceGroup(index, 0);
    undo.EndStep();
    Design().DocumentModified = 1;
}

void SwapSideWithCutLine(int side)
{
    // The active tool receives Escape before the step opens and before any piece it may be working
    // on is swapped.
    ToolKeyDown(VkEscape);
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoSwapCutLine, 1);
    CPieceArray& pieces = *Design().PieceArray;
    bool changed = false;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        Celement* p = pieces.GetAt(i);
        if (!p || p->GetSeamSide() != side)
            continue;
        undo.SavePiece(i, 0);
        // The link is read before the swap changes the piece. A piece without a cut line does not
        // count as a change, and if none has one, FinishStep receives false.
        changed = changed || p->GetLinkedPiece();
        SwapPieceWithSeamPiece(i);
        Design().DocumentModified = 1;
    }
    NoteDesignChanged(kDesignGradedNestChanged);
    FinishStep(changed);
}

void TakeOffBoard(int command)
{
    CDesignContext& d = Design();
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    // Asked before the step opens, so declining leaves nothing to undo. The question comes only
    // when the partner is to replace a piece that is not a template, the design is modified and
    // the two differ.
    if (command == SeamCmdOffBoardPartnerReplaces && d.DocumentModified && !piece->IsTemplate())
        if (const Celement* partner = piece->GetSeamPartner();
            partner && !piece->IsSameAs(partner, 0, 0.0, 0.0))
            if (AskQuestion(LoseCutLineQuestion,
                            "The piece differs from its seam partner, which takes its place. "
                            "Go on?") != platform::IDYES)
                return;
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(UndoOffBoard, 1);
    int head = FindPieceGroupHead(d.CurrentPieceIndex);
    // Read before the group is dissolved, because the quantity may no longer show it afterwards;
    // -2 counts as a group, -1 does not. FinishStep uses it to keep the step even if
    // TakePieceOffBoard returns 0.
    const bool grouped = d.PieceArray->GetAt(head) && d.PieceArray->GetAt(head)->GetQuantity() < -1;
    DissolvePieceGroup(head);
    // Looked up again, since dissolving the group can change which entry is the head.
    head = FindPieceGroupHead(head);
    if (command == SeamCmdOffBoardKeepBoth)
        undo.SavePiece(head, 0);
    // Keeping both gets 4 through the final branch, which would also take an unknown id;
    // RunSeamCommand lets only the three off-board ids through.
    const int code = command == SeamCmdOffBoardDeletePartner     ? 2
                     : command == SeamCmdOffBoardPartnerReplaces ? 3
                                                                 : 4;
    FinishStep(TakePieceOffBoard(head, code, 0, 0) != 0 || grouped);
}

}  // namespace

void RemoveSeamAllowance(Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        p->SetSeamWidth(0.0);
        p->SetCornerCode(0);
        p->SetSeamFlag(0);
        p->SetHasSecondSeamWidth(0);
        p->SetSecondSeamWidth(0.0);
        p->SetCornerParam(0.0);
    }
    // Side 0 takes the piece out of both side swaps, which look for 1 and -1.
    piece.SetSeamSide(0);
    if (Celement* linked = piece.GetLinkedPiece()) {
        // Unlinking comes before the delete, so the piece is not left holding a pointer to a
        // destroyed object. The linked piece is destroyed here for good: pointers to it kept by a
        // caller must not be used afterwards.
        static_cast<CPieceLink&>(*linked).Unlink();
        delete linked;
    }
}

void RemoveSeamAllowanceRecorded(Celement* piece)
{
    CPieceArray* pieces = Design().PieceArray.get();
    if (!piece || !pieces)
        return;
    // A piece that is not in the array still loses its allowance, but without an undo record or a
    // group rebuild. No step is opened here; the caller must have one open.
    const int index = pieces->IndexOf(piece);
    if (index >= 0)
        GetUndoManager()->SavePiece(index, 0);
    piece->Recalc(-1, 0);
    RemoveSeamAllowance(*piece);
    piece->Recalc(-1, 1);
    if (index >= 0)
        RebuildPieceGroup(index, 0);
}

int RemoveSeamAllowanceInScope()
{
    std::string title = CallHook(PieceCommandHooks().MenuText, std::string(), int(SeamCmdRemoveInScope));
    // The text is cut to 100 characters before the ampersands go, so a long text with one menu
    // marker ends up with 99.
    title = title.substr(0, 100);
    title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
    CPieceScopeDlg scope(title, nullptr, 0, 1, 0);
    const int answer = scope.DoModal();
    // Any answer but these four counts as cancelled. The 0 makes RunSeamCommand cancel its step,
    // and nothing has been saved yet.
    if (answer != PieceScopeAllPieces && answer != PieceScopeCurrentPiece && answer != PieceScopeOnBoard &&
        answer != PieceScopeListSelected)
        return 0;
    CUndoManager& undo = *GetUndoManager();
    // Equal points and equal segments are brought up to date after the loop, so both are saved
    // before the first piece changes.
    undo.SaveEqualPoints();
    undo.SaveEqualSegments();
    CPieceArray& pieces = *Design().PieceArray;
    const int count = pieces.GetCount(1);
    for (int i = 0; i < count; ++i) {
        Celement* p = pieces.GetAt(i);
        if (!p || p->IsTemplate())
            continue;
        const bool take = answer == PieceScopeAllPieces ||
                          (answer == PieceScopeCurrentPiece && i == GetCurrentPieceIndex()) ||
                          (answer == PieceScopeOnBoard && p->IsOnBoard()) ||
                          (answer == PieceScopeListSelected && p->IsSelected());
        if (take)
            RemoveSeamAllowanceRecorded(p);
    }
    // Run once after the loop, when no piece in the scope will change any more.
    ValidateEqualPoints(0);
    UpdateEqualSegments(1);
    return 1;
}

bool RunSeamCommand(int id)
{
    // The handlers that take this index fetch the piece themselves through the current-piece
    // functions, so it must be the index of the current piece.
    const int current = GetCurrentPieceIndex();
    switch (id) {
    case SeamCmdRemoveInScope: {
        CUndoManager& undo = *GetUndoManager();
        undo.BeginStep(UndoRemoveSeams, 1);
        if (RemoveSeamAllowanceInScope())
            undo.EndStep();
        else
            undo.CancelStep();
        return true;
    }
    case SeamCmdReseam: Reseam(current); return true;
    case SeamCmdCopyNotchesToCutLine: CopyNotchesToCutLine(current); return true;
    case SeamCmdSwapCutLine: SwapCurrentWithCutLine(current); return true;
    // 1 and -1 are compared with each piece's seam side; a piece whose allowance was removed has
    // side 0 and belongs to neither command.
    case SeamCmdSwapPositiveSide: SwapSideWithCutLine(1); return true;
    case SeamCmdSwapNegativeSide: SwapSideWithCutLine(-1); return true;
    case SeamCmdOffBoardDeletePartner:
    case SeamCmdOffBoardPartnerReplaces:
    case SeamCmdOffBoardKeepBoth: TakeOffBoard(id); return true;
    default: return false;
    }
}

bool UpdateSeamCommand(int id, int& enabled, std::string& text)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    const Celement* current = GetCurrentPiece();
    switch (id) {
    case SeamCmdRemoveInScope: enabled = pieces && pieces->GetCount(1) > 0; return true;
    case SeamCmdReseam: enabled = CurrentEditablePiece() != nullptr; return true;
    case SeamCmdCopyNotchesToCutLine: {
        const Celement* piece = CurrentEditablePiece();
        const Celement* linked = piece ? piece->GetLinkedPiece() : nullptr;
        // Notches on the linked piece alone are enough, so the command is also available when the
        // piece itself has none.
        enabled = linked && (HasNotchOnSomePoint(*piece) || HasNotchOnSomePoint(*linked));
        return true;
    }
    case SeamCmdSwapCutLine:
        enabled = current && current->GetLinkedPiece();
        // The text is replaced only for side 1 or -1; with side 0 or no current piece the caller's
        // text stays.
        if (current) {
            const int side = current->GetSeamSide();
            const bool locked = current->GetKeepSeam() != 0;
            // The lock reverses what the side means: side 1 offers the cut line when unlocked and
            // the net line when locked, and side -1 does the opposite.
            if ((side == -1 && locked) || (side == 1 && !locked))
                text = LoadResText(SwapToCutLineText, "Show the cut line");
            else if ((side == 1 && locked) || (side == -1 && !locked))
                text = LoadResText(SwapToNetLineText, "Show the net line");
        }
        return true;
    case SeamCmdSwapPositiveSide: enabled = AnyRealPieceOfSide(1); return true;
    case SeamCmdSwapNegativeSide: enabled = AnyRealPieceOfSide(-1); return true;
    case SeamCmdOffBoardDeletePartner:
    case SeamCmdOffBoardPartnerReplaces:
    case SeamCmdOffBoardKeepBoth: enabled = current != nullptr; return true;
    default: return false;
    }
}
