/*
 * Holds the grading test before a cut, the take-back of a failed one and the settling of a
 * finished one. Both take-back functions end in the same place: the undo manager's TakeBackStep,
 * which is handed the main window's Undo command to run.
 */
#include "patrona/edittools/CutSupport.h"

#include <cmath>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

constexpr int UndoCommand = 8212;

}  // namespace

bool CutEndsGraded(const CContourPoint& a, const CContourPoint& b, double tolerance)
{
    const CDesignContext& d = Design();
    for (int size = 0; size < d.SizeCount; ++size) {
        if (size == d.BaseSizeIndex)
            continue;
        for (const CContourPoint* q : {&a, &b}) {
            double x = 0, y = 0;
            q->GetXYAtSize(size, &x, &y);
            // The shift is measured from the point's base position: a move of (3, 4) is 5 long and
            // counts as graded for any tolerance below 5.
            if (std::hypot(x - q->GetX(), y - q->GetY()) > tolerance)
                return true;
        }
    }
    return false;
}

void UndoOpenCutStep(Celement& piece) { TakeBackRefusedCut(&piece, PieceIndexOf(&piece)); }

void TakeBackRefusedCut(const Celement* piece, int index)
{
    // If the cut dropped the piece, another one may stand at this index, so its group is left
    // alone.
    if (index >= 0 && PieceIndexOf(piece) == index)
        RebuildPieceGroup(index, 0);
    GetUndoManager()->TakeBackStep([] { CallHook(ToolHandlers().mainCommand, UndoCommand); });
}

void SettleCutPieces(Celement& piece, Celement& cut)
{
    NoteDesignChanged(kDesignPiecesChanged);
    if (!AutoReseamOn())
        return;
    for (Celement* part : {&piece, &cut}) {
        ReseamPiece(part, -1, 0);
        part->Recalc(-1, 1, 0);
    }
}
