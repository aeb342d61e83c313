// Quantity groups: a head piece with quantity -n and the n - 1 materialised copies that
// follow it in the piece array (quantity 0).

#include <cstdlib>

#include "patrona/internals/InternalContour.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"

namespace {
CPieceArray& Pieces() { return *Design().PieceArray; }

int QuantityAt(int index)
{
    const Celement* piece = Pieces().GetAt(index);
    return piece ? piece->GetQuantity() : 0;
}

// The shell's services, with the in-memory effect when the shell is not there.
void Activate(int index)
{
    const CModelHooks& hooks = ModelHooks();
    if (hooks.ActivatePiece)
        hooks.ActivatePiece(index);
    else
        Design().CurrentPieceIndex = index;
}

void PlaceOnBoard(int index)
{
    const CModelHooks& hooks = ModelHooks();
    if (hooks.PlacePieceOnBoard)
        hooks.PlacePieceOnBoard(index);
    else if (Celement* piece = Pieces().GetAt(index))
        piece->SetOnBoard(1, 0);
}

// A group copy leaves the board without the seam-partner question; the caller decides
// which piece is current afterwards.
void TakeOffBoard(int index) { TakePieceOffBoard(index, 0, 0, 1); }

void Centre(Celement& piece, double& cx, double& cy)
{
    double x0, y0, x1, y1;
    piece.GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
    if (x0 > x1) {  // no points
        cx = cy = 0.0;
        return;
    }
    cx = (x0 + x1) / 2.0;
    cy = (y0 + y1) / 2.0;
}

// The piece whose equal segments stand for `piece`: its linked piece when its seam side
// is negative.
Celement& EqualSegmentPiece(Celement& piece)
{
    Celement* linked = piece.GetLinkedPiece();
    return (linked && piece.GetSeamSide() < 0) ? *linked : piece;
}

// A copy of a piece with a copy of its linked piece behind it.
Celement* CopyWithLinked(const Celement& source)
{
    auto* copy = new Celement(source, 0, nullptr, 0);
    if (const Celement* linked = source.GetLinkedPiece())
        copy->LinkPiece(new Celement(*linked, 0, nullptr, 0));
    return copy;
}

// A pair copy flipped where it lies (Celement::Mirror keeps the piece's place): pair
// axis 1 (orientation value 4) mirrors the x coordinates, 2 (8 or 12) the y coordinates.
void FlipInPlace(Celement& piece, int pairAxis) { piece.Mirror(pairAxis == 1 ? 0 : 1, 0); }

void FlipWithPartner(Celement& piece, int pairAxis)
{
    FlipInPlace(piece, pairAxis);
    piece.UpdatePreviewPath();
    if (Celement* partner = piece.GetSeamPartner()) {
        FlipInPlace(*partner, pairAxis);
        partner->UpdatePreviewPath();
    }
}

void LeaveEqualPointsWithPartner(Celement& piece, bool& saved)
{
    for (Celement* p : {&piece, piece.GetSeamPartner()}) {
        if (!p || !ModelPieceHasEqualPoints(*p))
            continue;
        if (!saved) {
            ModelSaveEqualPointsForUndo();
            saved = true;
        }
        ModelLeaveEqualPoints(*p);
    }
}

// Notches of `target` replaced point by point from `source`; false when none took part.
bool CopyContourNotches(Ccont& target, const Ccont& source)
{
    if (target.GetPointCount() != source.GetPointCount())
        return false;
    bool any = false;
    for (int i = 0; i < target.GetPointCount(); ++i) {
        CContourPoint* to = target.GetPointAt(i);
        const CContourPoint* from = source.GetPointAt(i);
        any = any || to->GetNotches().GetSize() > 0 || from->GetNotches().GetSize() > 0;
        to->DeleteNotches();
        for (const Cnotch* notch : from->GetNotches()) {
            auto* copy = new Cnotch(*notch, false);
            copy->Selected = 0;
            to->GetNotches().Add(copy);
        }
    }
    if (any)
        target.InvalidatePaths();
    return any;
}

bool CopyPieceNotches(Celement& target, Celement& source)
{
    bool any = CopyContourNotches(target, source);
    const std::vector<Ccont*> to = InternalContourContainers(target);
    const std::vector<Ccont*> from = InternalContourContainers(source);
    for (size_t i = 0; i < to.size() && i < from.size(); ++i)
        if (to[i] && from[i])
            any = CopyContourNotches(*to[i], *from[i]) || any;
    Celement* linkedTarget = target.GetLinkedPiece();
    Celement* linkedSource = source.GetLinkedPiece();
    if (linkedTarget && linkedSource)
        any = CopyPieceNotches(*linkedTarget, *linkedSource) || any;
    return any;
}
}  // namespace

int FindPieceGroupHead(int index)
{
    if (index < 0 || index >= Pieces().GetSize())
        return -1;
    for (int i = index; i >= 0; --i)
        if (QuantityAt(i) != 0)
            return i;
    return -1;
}

int FindNextPieceGroup(int index)
{
    const int count = Pieces().GetSize();
    if (index < 0 || index >= count)
        return -1;
    int i = QuantityAt(index) != 0 ? index + 1 : index;
    while (i < count && QuantityAt(i) == 0)
        ++i;
    return i;
}

Celement* GetCurrentGroupHead() { return Pieces().GetAt(FindPieceGroupHead(Design().CurrentPieceIndex)); }

void RebuildPieceGroup(int index, int flag)
{
    CPieceArray& pieces = Pieces();
    Celement* a = pieces.GetAt(index);
    if (!a)
        return;
    // The edited piece's equal points stand on one spot again before copies are made.
    EnforceEqualPoints(index);
    const CModelHooks& hooks = ModelHooks();
    Celement& segmentPiece = EqualSegmentPiece(*a);
    // A point on the fold of a mirrored piece grades only along the fold.
    if (Design().SizeCount >= 2 && segmentPiece.HasEqualSegments())
        for (int i = 0; i < segmentPiece.GetPointCount(); ++i)
            ConstrainGradingToPartner(segmentPiece, *segmentPiece.GetPointAt(i));

    const int q = a->GetQuantity();
    if (q == 0 || q < -1) {
        const int head = FindPieceGroupHead(index);
        const int end = head < 0 ? -1 : FindNextPieceGroup(head);
        const bool withSegments = ModelPieceHasEqualSegments(segmentPiece);
        bool segmentsSaved = false, pointsSaved = false;
        const int pairAxis = a->GetPairMirrorAxis();
        for (int i = head; head >= 0 && i < end; ++i) {
            if (i == index)
                continue;
            Celement* old = pieces.GetAt(i);
            if (!old)
                continue;
            if (withSegments && !segmentsSaved) {
                ModelSaveEqualSegmentsForUndo();
                segmentsSaved = true;
            }
            const bool wasOnBoard = old->IsOnBoard() != 0;
            if (wasOnBoard)
                old->Recalc(-1, 0);  // erased: its area repainted
            CallHook(hooks.SavePieceForUndo, i, 0, old);
            double cx, cy;
            Centre(*old, cx, cy);
            const double oldAngle = old->GetGrainAngle();
            const int oldQuantity = old->GetQuantity();

            Celement* copy = new Celement(*a, 0, nullptr, 0);
            UnselectAttachedObjects(copy, 1);
            Celement* partner = copy->GetSeamPartner();
            copy->SetSeamPartner(old->GetSeamPartner());
            old->SetSeamPartner(partner);
            if (const Celement* linked = a->GetLinkedPiece()) {
                auto* linkedCopy = new Celement(*linked, 0, nullptr, 0);
                copy->LinkPiece(linkedCopy);
                Celement* oldLinked = old->GetLinkedPiece();
                Celement* own = linkedCopy->GetSeamPartner();
                linkedCopy->SetSeamPartner(oldLinked ? oldLinked->GetSeamPartner() : nullptr);
                if (oldLinked)
                    oldLinked->SetSeamPartner(own);
                else
                    delete own;
            }
            if (ModelPieceHasEqualPoints(*a)) {
                if (!pointsSaved) {
                    ModelSaveEqualPointsForUndo();
                    pointsSaved = true;
                }
                ModelJoinEqualPoints(*copy, *a, i);
            }
            LeaveEqualPointsWithPartner(*old, pointsSaved);
            const bool mirrored = pairAxis != 0 && std::abs(i - index) % 2 == 1;
            if (mirrored)
                FlipWithPartner(*copy, pairAxis);
            if (withSegments)
                ModelJoinEqualSegments(EqualSegmentPiece(*copy), segmentPiece, mirrored ? 1 : 0);

            pieces.ElementAt(i) = copy;
            delete old;

            copy->Rotate(oldAngle - copy->GetGrainAngle(), cx, cy, nullptr, nullptr, -1, 1, 0);
            double nx, ny;
            Centre(*copy, nx, ny);
            copy->Move(cx - nx, cy - ny, 1);

            copy->SetSelected(a->IsSelected());
            copy->SetOnBoard(wasOnBoard ? 1 : 0, 0);
            copy->SetQuantity(i == head ? oldQuantity : 0);
            if (wasOnBoard)
                copy->Recalc(-1, 1, 0);
            if (withSegments)
                UpdateEqualSegments(0);
        }
        NoteDesignChanged(kDesignBoardExtentChanged);
    }
    ModelUpdateEqualSegmentLengths(index, flag);
    CallHook(hooks.SnapToSkewGrid, *a);
}

void SyncPieceGroup(int index)
{
    CPieceArray& pieces = Pieces();
    Celement* a = pieces.GetAt(index);
    if (!a)
        return;
    const int q = a->GetQuantity();
    if (!(q == 0 || q < -1))
        return;
    const CModelHooks& hooks = ModelHooks();
    const int pairAxis = a->GetPairMirrorAxis();
    Celement* work = nullptr;
    if (pairAxis) {
        work = new Celement(*a, 0, nullptr, 0);
        if (const Celement* linked = a->GetLinkedPiece()) {
            auto* linkedCopy = new Celement(*linked, 0, nullptr, 0);
            delete linkedCopy->GetSeamPartner();
            linkedCopy->SetSeamPartner(nullptr);
            work->LinkPiece(linkedCopy);
        }
        FlipInPlace(*work, pairAxis);
    }
    const int head = FindPieceGroupHead(index);
    const int end = head < 0 ? -1 : FindNextPieceGroup(head);
    for (int i = head; head >= 0 && i < end; ++i) {
        Celement* target = pieces.GetAt(i);
        if (i == index || !target)
            continue;
        if (target->IsOnBoard())
            target->Recalc(-1, 0);
        CallHook(hooks.SavePieceForUndo, i, 0, target);
        Celement& source = (work && std::abs(i - index) % 2 == 1) ? *work : *a;
        if (CopyPieceNotches(*target, source)) {
            ReplaceNotchesAfterEdit(*target);
            target->Recalc(-1, 1, 0);
        }
    }
    delete work;
    ModelUpdateEqualSegmentLengths(index, 0);
}

void InsertGroupCopy(int afterIndex, Celement* source, int mirror)
{
    if (!source)
        return;
    const CModelHooks& hooks = ModelHooks();
    Celement* copy = CopyWithLinked(*source);
    copy->SetPlotMark(source->GetPlotMark());
    copy->SetSelected(source->IsSelected());
    copy->SetOnBoard(0, 0);
    const int pairAxis = source->GetPairMirrorAxis();
    if (mirror && pairAxis)
        FlipWithPartner(*copy, pairAxis);
    copy->SetQuantity(0);

    Celement& segmentSource = EqualSegmentPiece(*source);
    const bool withSegments = ModelPieceHasEqualSegments(segmentSource);
    if (withSegments) {
        ModelSaveEqualSegmentsForUndo();
        ModelJoinEqualSegments(EqualSegmentPiece(*copy), segmentSource, mirror && pairAxis ? 1 : 0);
    }
    const bool withPoints = ModelPieceHasEqualPoints(*source);
    if (withPoints) {
        ModelSaveEqualPointsForUndo();
        ModelJoinEqualPoints(*copy, *source, afterIndex + 1);
    }
    Pieces().InsertAt(afterIndex + 1, copy);
    CallHook(hooks.SavePieceForUndo, afterIndex + 1, 2, static_cast<Celement*>(nullptr));
    if (withPoints)
        ModelValidateEqualPoints();
    if (withSegments)
        UpdateEqualSegments(0);
    NoteDesignChanged(kDesignPiecesChanged);
}

void AddGroupCopy(int index)
{
    CPieceArray& pieces = Pieces();
    Celement* head = pieces.GetAt(index);
    if (!head || std::abs(head->GetQuantity()) < 2)
        return;
    const CModelHooks& hooks = ModelHooks();
    const int q = head->GetQuantity();
    if (q > 0) {
        CallHook(hooks.SavePieceForUndo, index, 0, head);
        head->SetQuantity(-q);
        Activate(-1);
        InsertGroupCopy(index, head, 1);
        PlaceOnBoard(index + 1);
        return;
    }
    const int n = -q;
    const int count = pieces.GetCount(1);
    int j = index + 1;
    while (j < index + n && j < count && QuantityAt(j) == 0) {
        if (!pieces.GetAt(j)->IsOnBoard())
            break;
        ++j;
    }
    if (j == index + n)
        return;  // every copy exists and is shown
    if (j < count && QuantityAt(j) == 0) {
        PlaceOnBoard(j);
        return;
    }
    Activate(-1);
    InsertGroupCopy(j - 1, head, (j - index) % 2);
    PlaceOnBoard(j);
}

void RemoveGroupCopy(int index)
{
    CPieceArray& pieces = Pieces();
    Celement* head = pieces.GetAt(index);
    if (!head || head->GetQuantity() >= -1)
        return;
    const CModelHooks& hooks = ModelHooks();
    if (ModelPieceHasEqualSegments(EqualSegmentPiece(*head)))
        ModelSaveEqualSegmentsForUndo();
    const int last = FindNextPieceGroup(index) - 1;
    if (last > index) {
        Celement* copy = pieces.GetAt(last);
        bool pointsSaved = false;
        LeaveEqualPointsWithPartner(*copy, pointsSaved);
        if (copy->IsOnBoard())
            TakeOffBoard(last);
        CallHook(hooks.SavePieceForUndo, last, 1, copy);
        pieces.RemoveAt(last);
        delete copy;
        if (Design().CurrentPieceIndex == last)
            Activate(index);
        else if (Design().CurrentPieceIndex > last)
            --Design().CurrentPieceIndex;
        if (pointsSaved)
            ModelValidateEqualPoints();
    }
    if (last <= index + 1) {
        // The group has no copy left: the head stands for its pieces again.
        CallHook(hooks.SavePieceForUndo, index, 0, head);
        head->SetQuantity(-head->GetQuantity());
    }
    NoteDesignChanged(kDesignPiecesChanged);
}

void DissolvePieceGroup(int index)
{
    CPieceArray& pieces = Pieces();
    Celement* head = pieces.GetAt(index);
    if (!head || head->GetQuantity() > -2)
        return;
    const CModelHooks& hooks = ModelHooks();
    const int end = FindNextPieceGroup(index);
    CallHook(hooks.SavePieceForUndo, index, 0, head);
    head->SetQuantity(-head->GetQuantity());
    bool pointsSaved = false;
    for (int c = end - 1; c > index; --c) {
        Celement* copy = pieces.GetAt(c);
        if (copy->IsOnBoard())
            TakeOffBoard(c);
        CallHook(hooks.SavePieceForUndo, c, 1, copy);
        LeaveEqualPointsWithPartner(*copy, pointsSaved);
        pieces.RemoveAt(c);
        delete copy;
    }
    const int removed = end - index - 1;
    int& current = Design().CurrentPieceIndex;
    if (current > index && current < end)
        Activate(index);
    else if (current >= end)
        current -= removed;
    if (pointsSaved)
        ModelValidateEqualPoints();
    NoteDesignChanged(kDesignPiecesChanged);
}

void DissolveAllPieceGroups()
{
    for (int i = 0; i < Pieces().GetCount(1); ++i)
        DissolvePieceGroup(i);
}
