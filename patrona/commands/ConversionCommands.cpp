/*
 * Converts a piece into an internal contour of the piece around it, an internal contour into a
 * piece, and notches into contour points. The run functions repeat the test that enables their
 * menu item, so they do not depend on the menu having been refreshed. Each opens one undo step,
 * saves what it changes, converts, recalculates and closes the step; a failure or refusal on the
 * way cancels it or takes it back. Pieces are held by pointer, and their index is looked up again
 * where the array may have shifted.
 */
#include "patrona/commands/ConversionCommands.h"

#include <memory>
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/commands/CommandTable.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/commands/PieceCommandSupport.h"
#include "patrona/commands/SeamCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/ToolSupport.h"
#include "patrona/geomops/PieceConversion.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/notches/NotchesToPoints.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

// Null while the design has no piece array, which callers test for.
CPieceArray* Pieces() { return Design().PieceArray.get(); }

// The board and the pieces bar show the change.
void ShowChangedPieces()
{
    InvalidateBoard();
    NoteDesignChanged(kDesignPiecesBarChanged);
}

// The group head of the current piece and the piece around it; false when there is none
// to take it (or only the template piece, or a copy of its own group).
bool FindConversionPair(int& head, int& enclosing)
{
    // The indexes are written before the last tests, so they mean something only when the result
    // is true.
    const CPieceArray* pieces = Pieces();
    const Celement* current = CurrentEditablePiece();
    if (!pieces || !current || pieces->GetCount(1) < 2)
        return false;
    // The group's head is converted even when one of its copies is the current piece.
    head = FindPieceGroupHead(GetCurrentPieceIndex());
    const Celement* a = pieces->GetAt(head);
    if (!a || a->GetPointCount() < 2)
        return false;
    enclosing = FindEnclosingPiece(head);
    const Celement* b = pieces->GetAt(enclosing);
    // A group occupies the indexes from its head up to the next group. With the head at 3 and the
    // next group at 6, an enclosing piece at 4 or 5 is a copy of the same group and is refused,
    // while 6 is accepted.
    return b && !b->IsTemplate() && b->GetPointCount() > 1 &&
           !(enclosing > head && enclosing < FindNextPieceGroup(head));
}

CspContour* SelectedContour()
{
    if (!CurrentEditablePiece())
        return nullptr;
    auto* contour = dynamic_cast<CspContour*>(FindCurrentSelectedSpecial(0));
    // An outline needs at least three points to enclose anything.
    return contour && contour->GetPointCount() > 2 ? contour : nullptr;
}

bool InScope(int answer, int index, int head, const Celement& piece)
{
    // "Current piece" compares with the group's head, not with the current index. The default
    // covers all pieces; RunNotchesToPoints has already turned away other answers.
    switch (answer) {
    case PieceScopeCurrentPiece: return index == head;
    case PieceScopeOnBoard: return piece.IsOnBoard() != 0;
    case PieceScopeListSelected: return piece.IsSelected() != 0;
    default: return true;
    }
}

}  // namespace

int FindEnclosingPiece(int index)
{
    // Judges by two sample points, not by comparing whole outlines, and returns the lowest
    // matching index, or -1 when nothing fits.
    CPieceArray* pieces = Pieces();
    Celement* piece = pieces ? pieces->GetAt(index) : nullptr;
    if (!piece || piece->GetPointCount() == 0)
        return -1;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    piece->GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
    // The centre of the extents stands for the piece: extents from (0,0) to (10,20) give (5,10).
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    for (int i = 0; i < pieces->GetSize(); ++i) {
        Celement* other = pieces->GetAt(i);
        if (i == index || !other || !other->IsOnBoard() || other->GetPointCount() == 0)
            continue;
        const CContourPoint* first = other->GetFirstPoint();
        // Rules out the reverse case: a small piece lying over the centre of this one has its
        // first point inside it and does not enclose it.
        if (HitTestContour(first->GetX(), first->GetY(), *piece) == 1)
            continue;
        if (HitTestContour(cx, cy, *other) != 0)
            return i;
    }
    return -1;
}

bool PieceIntoEnclosingEnabled()
{
    int head = -1, enclosing = -1;
    return FindConversionPair(head, enclosing);
}

bool RunPieceIntoEnclosing(bool keepPiece)
{
    CPieceArray* pieces = Pieces();
    int head = -1, enclosing = -1;
    if (!FindConversionPair(head, enclosing))
        return false;
    // Opened before the group is dissolved, so that an undo brings back the group too.
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(static_cast<unsigned>(PieceIntoEnclosingStepStringId), 1);
    // Taken as pointers before the group is dissolved, because that can shift indexes; b is looked
    // up again for its save.
    Celement* a = pieces->GetAt(head);
    Celement* b = pieces->GetAt(enclosing);
    DissolvePieceGroup(head);
    undo.SaveEqualSegments();
    undo.SaveEqualPoints();
    undo.SavePiece(pieces->IndexOfExact(b), 0);
    // The kept piece may be turned clockwise and gives its layer sections away.
    if (keepPiece)
        undo.SavePiece(head, 0);

    // The temporary contour belongs to this pointer. The one that stays in b is what AddSpecial
    // returns, and the temporary is deleted right after.
    std::unique_ptr<Cspecial_list> made(a->MakeInternalContour(1));
    CspContour* added = nullptr;
    if (auto* temporary = dynamic_cast<CspContour*>(made.get())) {
        ClearPointLinks(temporary->Contour());
        temporary->SetLayer(a->GetLayer());
        // Done before AddSpecial, so the sections are already on the contour when it is handed to
        // b.
        HandOverLayerSections(*a, temporary->Contour());
        added = dynamic_cast<CspContour*>(b->AddSpecial(temporary, 0, 0, 0, 0));
    }
    made.reset();
    if (!added) {
        // The group may have been dissolved already: the step takes that back.
        undo.EndStep();
        RunEditCommand(EditCmdUndo);
        return false;
    }
    added->UpdateLayerSectionAnchors();
    // Needs both sides alive, so it comes before the piece is deleted below.
    MoveEqualSegmentsToInternalContour(*a, *added, b->GetId());

    if (!keepPiece) {
        TakePieceOffBoard(head, 0, 0, 1);
        // The move tool may still point at this piece; the pointer is cleared before the piece is
        // deleted.
        if (MovePointState().PickedPiece == a)
            MovePointState().PickedPiece = nullptr;
        RemoveSeamAllowanceRecorded(a);
        const int index = pieces->IndexOfExact(a);
        if (index >= 0) {
            // The undo manager records the piece while it is still in the array. RemoveAt then
            // hands it back, and it is deleted here; a must not be used afterwards.
            undo.SavePiece(index, 1, a);
            delete pieces->RemoveAt(index);
        }
        // The converted piece is gone, so the enclosing one becomes current.
        SetCurrentPieceIndex(pieces->IndexOfExact(b));
    }
    // Looked up after the removal: with a at 2 and b at 5, b is now at 4.
    const int bIndex = pieces->IndexOfExact(b);
    Design().DocumentModified = 1;
    b->Recalc(-1, 1);
    ShowChangedPieces();
    RebuildPieceGroup(bIndex, 0);
    ValidateEqualPoints(0);
    UpdateEqualSegments(1);
    undo.EndStep();
    NoteDesignChanged(kDesignPiecesChanged);
    return true;
}

bool InternalContourToPieceEnabled() { return SelectedContour() != nullptr; }

bool RunInternalContourToPiece(bool keepContour)
{
    CspContour* contour = SelectedContour();
    Celement* current = GetCurrentPiece();
    if (!contour || !current)
        return false;
    // Points on one line enclose nothing, and an outline crossing itself is no piece's:
    // said, naming the size, and nothing made.
    int size = -1;
    // A nonzero result also sets size to the size at fault, whose name goes into the message. This
    // comes before the undo step, so a refusal leaves nothing to cancel.
    if (const int fault = ContourOutlineFaultAt(contour->Contour(), size)) {
        const bool flat = fault == OutlineOnOneLine;
        std::string text =
            LoadResText(flat ? ContourOnOneLineStringId : ContourCrossesItselfStringId,
                        flat ? "The points of the internal contour lie on one line in size %s: "
                               "they enclose nothing, and no piece is made of them."
                             : "The internal contour, closed as a piece's outline, crosses "
                               "itself in size %s: no piece is made of it.");
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, Design().SizeTable[size].GetName());
        // The hook takes the message when one is set; otherwise the platform's own box shows it.
        if (const auto& box = ModelHooks().AppMessageBox)
            box(text, int(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
        else
            platform::MessageBox(nullptr, text, LoadResText(28719, "Patrona"),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return false;
    }
    const int currentIndex = GetCurrentPieceIndex();
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(static_cast<unsigned>(InternalContourToPieceStepStringId), 1);
    // Before anything of the contour changes: its layer sections go to the new piece.
    undo.SavePiece(currentIndex, 0);
    // Created inside the step, so a failure only has to cancel it.
    Celement* piece = CreateNewPiece(1);
    if (!piece) {
        undo.CancelStep();
        return false;
    }
    undo.SaveEqualSegments();
    undo.SaveEqualPoints();
    // The points are copied, not moved, so the contour stays whole for the keepContour case.
    for (int i = 0; i < contour->GetPointCount(); ++i)
        piece->AppendPointCopy(*contour->GetPointAt(i), 0);
    MoveEqualSegmentsToPiece(*contour, *piece);
    ClearPointLinks(*piece);
    piece->SetLayer(contour->GetLayer());
    HandOverLayerSections(contour->Contour(), *piece);

    // The direction is settled first; the base line and the seam are then built on the final
    // outline.
    piece->EnsureClockwise(0);
    RebuildBaseLine(*piece);
    if (AutoReseamOn())
        ReseamPiece(piece, -1, 0);
    // The contour is removed through the selection that SelectedContour found it by. Its pointer
    // must not be used after this.
    if (!keepContour) {
        current->Recalc(-1, 0);
        DeleteSelectedSpecials(current, 0);
    }
    piece->UpdatePreviewPath();
    piece->SetOnBoard(1);
    piece->SetDirty(1);
    piece->Recalc(-1, 1);
    // The source piece is recalculated even when its contour stays, since its layer sections have
    // gone to the new piece.
    current->Recalc(-1, 1);
    ShowChangedPieces();
    RebuildPieceGroup(currentIndex, 0);
    Design().DocumentModified = 1;
    ValidateEqualPoints(0);
    undo.EndStep();
    NoteDesignChanged(kDesignPiecesChanged);
    return true;
}

bool NotchesToPointsEnabled() { return Pieces() && Pieces()->GetCount(1) > 0; }

bool RunNotchesToPoints()
{
    CPieceArray* pieces = Pieces();
    if (!NotchesToPointsEnabled())
        return false;
    CPieceScopeDlg scope(LoadResText(NotchesToPointsStringId, "Notches to points"), nullptr, 0, 1, 0);
    const int answer = scope.DoModal();
    // Any other answer, cancelling included, ends the command before anything has changed.
    if (answer != PieceScopeAllPieces && answer != PieceScopeCurrentPiece && answer != PieceScopeOnBoard &&
        answer != PieceScopeListSelected)
        return false;
    const int current = GetCurrentPieceIndex();
    // Stays -1 without a current piece, so the current piece scope then matches nothing.
    const int head = current >= 0 ? FindPieceGroupHead(current) : -1;
    CUndoManager& undo = *GetUndoManager();
    // asked keeps the regrade question to once per run, opened tells whether a step exists,
    // changed whether a notch was converted, and declined whether the user refused.
    bool asked = false, opened = false, changed = false, declined = false;
    for (int i = 0; i < pieces->GetCount(1); ++i) {
        Celement* piece = pieces->GetAt(i);
        if (!piece || !InScope(answer, i, head, *piece) || piece->GetQuantity() == 0)
            continue;
        const int state = PieceNotchPointState(*piece);
        if (state == NotchPointsNothingToDo)
            continue;
        // The question comes up at the first piece that needs it, by which time earlier pieces may
        // already be converted.
        if (state == NotchPointsRegrade && !asked) {
            asked = true;
            const unsigned type = platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION;
            if (ShowCommandMessage(NotchesToPointsRegradeStringId,
                                   "Some notches lie where points would have to be graded anew. Go on?",
                                   type) != platform::IDOK) {
                declined = true;
                break;
            }
        }
        // The step waits for the first piece with work to do, so a run that finds none leaves no
        // step behind.
        if (!opened) {
            undo.BeginStep(static_cast<unsigned>(NotchesToPointsStringId), 1);
            opened = true;
        }
        undo.SavePiece(i, 0);
        piece->Recalc(-1, 0);
        if (ConvertPieceNotchesToPoints(*piece))
            changed = true;
        if (AutoReseamOn())
            ReseamPiece(piece, -1, 0);
        piece->Recalc(-1, 1);
        RebuildPieceGroup(i, 0);
    }
    // If two pieces were converted and the third raises the question, refusing takes back both. A
    // step in which nothing was converted is simply cancelled, and without a step there is nothing
    // to undo.
    if (declined) {
        // Everything changed before the question is taken back, nothing of it left to redo.
        if (opened && changed) {
            undo.TakeBackStep([] { RunEditCommand(EditCmdUndo); });
        } else if (opened) {
            undo.CancelStep();
        }
        return false;
    }
    if (opened)
        FinishStep(changed);
    if (changed) {
        Design().DocumentModified = 1;
        ShowChangedPieces();
    }
    return changed;
}

void AddConversionCommandRows(platform::CommandTable& table)
{
    // Each command takes its id whether or not it changed anything.
    auto add = [&table](int id, bool (*run)(int), bool (*enabled)()) {
        table.AddRow(
            id,
            [run](int command) {
                run(command);
                return true;
            },
            [enabled](int, platform::CommandUI& ui) { ui.enabled = enabled(); });
    };
    // The move and copy commands share one function; the id passed in tells it whether to keep the
    // source.
    for (int id : {MovePieceIntoEnclosingCommandId, CopyPieceIntoEnclosingCommandId})
        add(
            id, [](int command) { return RunPieceIntoEnclosing(command == CopyPieceIntoEnclosingCommandId); },
            PieceIntoEnclosingEnabled);
    for (int id : {InternalContourToPieceCommandId, CopyInternalContourToPieceCommandId})
        add(
            id,
            [](int command) {
                return RunInternalContourToPiece(command == CopyInternalContourToPieceCommandId);
            },
            InternalContourToPieceEnabled);
    add(
        NotchesToPointsCommandId, [](int) { return RunNotchesToPoints(); }, NotchesToPointsEnabled);
}
