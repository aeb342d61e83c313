/*
 * Gathers a piece's gradable positions into three parallel arrays: the position, the object that
 * owns it and its index there. The arrays grow and shrink together, so one subscript addresses all
 * three. Collection goes contour points first, then darts, then internal objects, and the
 * grade-point filter runs last over the finished list. The list holds bare pointers, so it must
 * not outlive the piece it was filled from.
 */
#include "patrona/grading/PositionList.h"

#include "patrona/grading/PointPosition.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

void CPositionList::Add(CPointPosition* position, void* owner, int index)
{
    positions.push_back(position);
    owners.push_back(owner);
    indices.push_back(index);
}

void CPositionList::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount())
        return;
    positions.erase(positions.begin() + i);
    owners.erase(owners.begin() + i);
    indices.erase(indices.begin() + i);
}

void CPositionList::RemoveAll()
{
    positions.clear();
    owners.clear();
    indices.clear();
}

namespace {
Celement* CurrentPiece()
{
    CDesignContext& d = Design();
    if (!d.PieceArray || d.CurrentPieceIndex < 0 || d.CurrentPieceIndex >= d.PieceArray->GetSize())
        return nullptr;
    return d.PieceArray->GetAt(d.CurrentPieceIndex);
}

bool HasPointSelection(const Celement& piece)
{
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (const CContourPoint* p = piece.GetPointAt(i); p && p->IsSelected())
            return true;
    return false;
}

// Positions of the piece's internal objects, each with its place in the object's list.
void CollectSpecialPositions(CPositionList& list, Celement& piece, int selectedOnly)
{
    // The walk ends at the first chain entry that is not a Cspecial_list, because the failed cast
    // yields null.
    for (auto* s = dynamic_cast<Cspecial_list*>(piece.GetSpecialChain()); s; s = s->GetNextSpecial()) {
        std::vector<CPointPosition*> own;
        s->CollectPositions(own, selectedOnly);
        for (size_t k = 0; k < own.size(); ++k)
            if (own[k])
                list.Add(own[k], s, static_cast<int>(k));
    }
}
}  // namespace

int CollectPiecePositions(CPositionList& list, int gradePointsOnly, int selectedOnly, Celement* piece)
{
    if (!piece)
        piece = CurrentPiece();
    if (!piece)
        return 0;
    const int before = list.GetCount();
    const int n = piece->GetPointCount();

    // Without a selected contour point this pass is skipped, but darts and internal objects are
    // still searched, since they carry their own selection.
    if (!selectedOnly || HasPointSelection(*piece)) {
        for (int i = 0; i < n; ++i) {
            CContourPoint* p = piece->GetPointAt(i);
            if (p && (!selectedOnly || p->IsSelected()))
                list.Add(p, piece, i);
        }
    }
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = piece->GetPointAt(i);
        for (CAttachedObject* o = p ? p->GetFirstAttached() : nullptr; o; o = o->GetNextAttached()) {
            auto* dart = dynamic_cast<Cmatper*>(o);
            // The dart's own selection counts, not that of its contour point; the index stored is
            // the contour point's.
            if (dart && (!selectedOnly || dart->IsSelected()))
                list.Add(&dart->DartPoint(), dart, i);
        }
    }
    CollectSpecialPositions(list, *piece, selectedOnly);

    if (gradePointsOnly) {
        // Backwards, because RemoveAt shifts later entries down and a forward loop would skip the
        // one after each removal.
        for (int i = list.GetCount() - 1; i >= 0; --i)
            if (!list.GetPositions()[static_cast<size_t>(i)]->IsGradePoint())
                list.RemoveAt(i);
    }
    return list.GetCount() > before ? 1 : 0;
}

int CollectSelectedPiecePositions(CPositionList& list, int gradePointsOnly)
{
    return CollectPiecePositions(list, gradePointsOnly, 1, nullptr);
}
