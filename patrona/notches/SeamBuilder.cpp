/*
 * Builds, refreshes and swaps the cut-line piece linked to a piece. ReseamPiece reads the flags
 * and chooses between a full rebuild and a notch transfer; the rebuild copies the piece, offsets
 * the contour of the copy and then links the two, in that order. The copy carries a build guard
 * from its making until LinkSeamPiece clears it, and ReseamPiece turns guarded pieces away.
 * AutoReseamFlags is shared state, held at 0 during the steps that change points or notches.
 */
#include "patrona/notches/SeamBuilder.h"

#include <cmath>

#include "patrona/internals/SpecialList.h"
#include "patrona/notches/SeamContour.h"
#include "patrona/notches/SeamOffset.h"
#include "patrona/notches/SeamTransfer.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"

namespace {

// AutoReseamFlags held at 0 while a cut-line piece's points are removed and inserted.
class ReseamPause {
public:
    // The destructor puts the earlier value back on early returns too. Pauses may nest: an inner
    // one saves and restores 0, and the outer one then restores the real setting.
    ReseamPause() : saved(AutoReseamFlags()) { AutoReseamFlags() = 0; }
    ~ReseamPause() { AutoReseamFlags() = saved; }
    ReseamPause(const ReseamPause&) = delete;
    ReseamPause& operator=(const ReseamPause&) = delete;

private:
    int saved;
};

void Unlink(Celement& piece) { static_cast<CPieceLink&>(piece).Unlink(); }

void DeleteSeamPiece(Celement& piece)
{
    if (Celement* old = piece.GetSeamPiece()) {
        Unlink(*old);
        delete old;
    }
}

}  // namespace

int PieceHasSeamWidths(const Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        if (std::fabs(p->GetSeamWidth()) > 0.001 ||
            (p->HasSecondSeamWidth() && std::fabs(p->GetSecondSeamWidth()) > 0.001))
            return 1;
    }
    return 0;
}

Celement* CreateSeamPieceCopy(Celement& piece, int& notchesDeleted, Celement*& savedCopy, int invalidate,
                              int i1, int i2)
{
    piece.NormalizeSeamSide();
    savedCopy = nullptr;
    notchesDeleted = 0;
    if (!PieceHasSeamWidths(piece))
        return nullptr;
    int layer = -1;
    // The partner is detached before the old piece is deleted and leaves through savedCopy, which
    // the caller holds until LinkSeamPiece hangs it on the new piece. The layer is read here
    // because it goes with the old object.
    if (Celement* old = piece.GetSeamPiece()) {
        if (invalidate)
            piece.Recalc(-1, 0, 0);
        savedCopy = old->GetSeamPartner();
        old->SetSeamPartner(nullptr);
        layer = old->GetLayer();
        Unlink(*old);
        delete old;
    }
    auto* copy = new Celement(piece, 0, nullptr, 0);
    DeleteSeamPiece(*copy);
    // Equal indexes mean that no pair is given, as in BuildSeamPiece, which passes 0 and 0.
    // Otherwise both points lose their curve flag.
    if (i1 != i2) {
        for (int i : {i1, i2})
            if (CContourPoint* p = copy->GetPointAt(i))
                p->SetCurve(0);
    }
    copy->SetLayer(layer);
    copy->SetSeamBuildGuard(1);
    for (Cspecial_list* s = copy->GetFirstSpecial(); s;)
        s = copy->DeleteSpecial(s, 0);
    copy->SetOnBoard(piece.IsOnBoard(), 1);
    piece.LinkPiece(copy);
    copy->CopySeamPartner(nullptr, 1);
    for (int i = 0; i < copy->GetPointCount(); ++i)
        copy->GetPointAt(i)->SetSelected(0);
    copy->SetPickedRange(nullptr, nullptr);
    notchesDeleted = DeleteAllPieceNotches(*copy);
    // Held to the end of the function, since both steps below can change points of a copy that is
    // already linked.
    ReseamPause pause;
    SeparateCoincidentPoints(*copy);
    copy->RemoveCollinearPoints(0.0, 1, 0, 1);
    return copy;
}

namespace {

// The seam line built on the copy; its all-size bounds too unless the piece's
// recalculation that follows recomputes them anyway (they would be replaced unread).
void OffsetSeamContour(Celement* seamPiece, Celement& piece, int notchesDeleted, bool recalcFollows)
{
    if (!seamPiece || seamPiece->GetPointCount() <= 2)
        return;
    ReseamPause pause;
    BuildSeamContour(*seamPiece, piece, notchesDeleted);
    if (recalcFollows && piece.GetLinkedPiece() == seamPiece && piece.RecalcRecomputesBounds())
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    seamPiece->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    seamPiece->SetWorldBounds(x0, y0, x1, y1);
}

}  // namespace

void OffsetSeamPiece(Celement* seamPiece, Celement& piece, int notchesDeleted)
{
    OffsetSeamContour(seamPiece, piece, notchesDeleted, false);
}

void LinkSeamPiece(Celement& piece, Celement& seamPiece, int recalc, Celement* savedCopy)
{
    seamPiece.SetSeamPiece(1);
    seamPiece.SetSeamBuildGuard(0);
    piece.SetSeamBuildGuard(0);
    seamPiece.NormalizeSeamSide();
    seamPiece.SetSeamPartner(savedCopy);
    if (recalc)
        piece.Recalc(-1, 1, 0);
}

bool BuildSeamPiece(Celement* piece)
{
    if (!piece)
        return false;
    int notchesDeleted = 0;
    Celement* savedCopy = nullptr;
    Celement* seam = CreateSeamPieceCopy(*piece, notchesDeleted, savedCopy, 1, 0, 0);
    if (!seam) {
        delete savedCopy;
        // A piece whose seam widths were set back to zero still has its earlier cut-line piece,
        // because CreateSeamPieceCopy returns before touching it, so it is deleted here.
        DeleteSeamPiece(*piece);
        return false;
    }
    OffsetSeamContour(seam, *piece, notchesDeleted, true);
    // Asked before linking, because LinkSeamPiece runs the recalculation that the answer is about.
    const bool recalculated = piece->RecalcRecomputesBounds();
    LinkSeamPiece(*piece, *seam, 1, savedCopy);
    // Should the board's extent move the view, the board works the pieces out afresh.
    NoteDesignChanged(kDesignBoardExtentChanged);
    Design().DocumentModified = 1;
    return recalculated;
}

bool ReseamPiece(Celement* piece, int flags, int force)
{
    if (!piece || piece->HasSeamBuildGuard())
        return false;
    if (flags < 0)
        flags = AutoReseamFlags();
    // With both bits set the rebuild is chosen, and the notch update is not reached even when the
    // keep setting then stops the rebuild.
    if (!(flags & AutoReseamRebuild)) {
        if (flags & AutoReseamNotches)
            UpdateSeamPieceNotches(piece, 0);
        return false;
    }
    if (!force && piece->GetKeepSeam())
        return false;
    return BuildSeamPiece(piece);
}

bool ReseamAfterEdit(Celement& piece) { return ReseamPiece(&piece, -1, 0); }

void UpdateSeamPieceNotches(Celement* piece, int force)
{
    if (!piece || piece->HasSeamBuildGuard())
        return;
    Celement* seam = piece->GetSeamPiece();
    if (!seam || (!force && piece->GetKeepSeamNotches()))
        return;
    {
        // The pause ends with this block, so the recalculation runs under the real flags again.
        // Deleting first keeps the transfer from doubling the notches.
        ReseamPause pause;
        DeleteAllPieceNotches(*seam);
        TransferNotchesToSeamPiece(*seam, *piece);
    }
    piece->Recalc(-1, 1, 0);
}

void SwapPieceWithSeamPiece(int index)
{
    CPieceArray& pieces = *Design().PieceArray;
    if (index < 0 || index >= pieces.GetSize())
        return;
    Celement* piece = pieces.GetAt(index);
    Celement* seam = piece ? piece->GetSeamPiece() : nullptr;
    if (!seam)
        return;
    const int selected = piece->IsSelected();
    // The roles change hands step by step from here: the partners are exchanged, the chain is
    // turned round and the array slot goes to the cut line. The old piece is not deleted; it stays
    // reachable through the chain.
    piece->SetSeamPiece(1);
    piece->Recalc(-1, 0, 0);
    Celement* pieceCopy = piece->GetSeamPartner();
    piece->SetSeamPartner(seam->GetSeamPartner());
    seam->SetSeamPartner(pieceCopy);
    piece->SwapPreviewPath(*seam);
    // The cut line heads the chain now, the piece follows it.
    static_cast<CPieceLink*>(piece)->ReverseChain();
    pieces.ElementAt(index) = seam;
    seam->MoveSpecialsFrom(piece, 0, 1);
    Cspecial_list::AttachAll(seam->GetFirstSpecial(), seam);
    // Equal points and equal segments name their piece by id, so both are pointed to the piece
    // that now stands in the array. Left alone, they would still name the one that gave up its
    // slot.
    RetargetEqualPoints(piece->GetId(), seam->GetId());
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (m->PieceId == piece->GetId())
                m->PieceId = seam->GetId();
    seam->CopySharedDataRecords(*piece);
    seam->CopyPieceAttributes(*piece);
    seam->NormalizeSeamSide();
    seam->Recalc(-1, 1, 0);
    seam->SetSeamPiece(0);
    seam->SetSelected(selected);
}
