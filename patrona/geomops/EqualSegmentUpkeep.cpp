/*
 * Edits the global linked list of equal-segment sets so that members still point at the right
 * contour points after pieces are copied, cut, mirrored or renumbered. A member names its stretch
 * twice: by ids (piece, contour, start and end point) and by cached indices. The copying and
 * refreshing code looks up the cached indices on the target contour and writes the ids found
 * there, so those indices must be good before it runs. Outline members carry contour id 0, and
 * shadow members carry a negated piece id until they are claimed. Removal goes through
 * DropMembers, while new automatic sets get a head member first, then a reference copy of its
 * stretch, then the second member.
 */
#include "patrona/geomops/EqualSegmentUpkeep.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/designfile/records/LinkedRecords.h"
#include "patrona/piece/PieceArray.h"

namespace {

CPieceArray& Pieces() { return *Design().PieceArray; }

// Walks the live list and reads m->Next only after the visit, so a visitor may change a member's
// fields but must not unlink or delete it. A member linked in behind the current one would be
// visited too.
template <class F>
void ForEachMember(F&& visit)
{
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            visit(*m);
}

// The members of every set that pass `drop` are removed; a set left without members is
// deleted. With normalise, a set that lost its head re-frames its members on the
// new head as a validation does.
template <class Drop>
void DropMembers(Drop&& drop, bool normalise)
{
    CEqualSegmentSet* set = EqualSegmentSets();
    while (set) {
        // The successor is read before anything is removed, because the set itself may be deleted
        // below; the member loop does the same with its own successor.
        CEqualSegmentSet* nextSet = set->Next;
        bool headLost = false, dropped = false;
        for (CEqualSegment* m = set->Members; m;) {
            CEqualSegment* next = m->Next;
            if (drop(*m)) {
                headLost = headLost || m == set->Members;
                dropped = true;
                set->UnlinkMember(m);
                delete m;
            }
            m = next;
        }
        // Only a set emptied by this call is deleted. One that was already without members has
        // dropped == false and stays.
        if (dropped && !set->Members) {
            DeleteEqualSegmentSet(set);
            set = nextSet;
            continue;
        }
        // Runs after the whole set has been asked, so flags that drop itself changed are taken
        // into account.
        if (normalise && headLost && set->Members) {
            CEqualSegment* head = set->Members;
            for (int CEqualSegment::*flag : {&CEqualSegment::Mirrored, &CEqualSegment::Reversed}) {
                // Flags count relative to the head. If the new head has one set, it is toggled on
                // every member, which clears it on the head and keeps the relations: Mirrored 1,
                // 0, 1 becomes 0, 1, 0. A head with the flag clear needs no change.
                if (!(head->*flag))
                    continue;
                for (CEqualSegment* m = head; m; m = m->Next)
                    m->*flag = !(m->*flag);
            }
        }
        set = nextSet;
    }
}

// Linear search by id, which is not the position in the contour; -1 when no point has the id.
int IndexOfPointId(const Ccont& contour, int id)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (contour.GetPointAt(i)->GetId() == id)
            return i;
    return -1;
}

// Counts specials of every kind from 0; an index past the end of the list gives null.
Cspecial_list* SpecialAt(const Celement& piece, int index)
{
    Cspecial_list* s = piece.GetFirstSpecial();
    for (int i = 0; s && i < index; ++i)
        s = s->GetNextSpecial();
    return s;
}

// Null both for a missing special and for one that is not an internal contour, so callers need a
// single test.
CspContour* InternalContourAt(const Celement& piece, int index)
{
    return dynamic_cast<CspContour*>(SpecialAt(piece, index));
}

// Tests the range only. a may be greater than b, since a stretch can run through the last point
// and on to point 0.
bool Inside(const Ccont& contour, int a, int b)
{
    return a >= 0 && b >= 0 && a < contour.GetPointCount() && b < contour.GetPointCount();
}

// The piece whose outline a member of an array entry lies on.
Celement* OutlinePiece(Celement& entry)
{
    Celement* linked = entry.GetLinkedPiece();
    return linked && entry.GetSeamSide() < 0 ? linked : &entry;
}

// Number of points from start to end, both included, going forward round a closed contour. With n
// = 10, 8..2 gives (2 - 8 + 10) % 10 + 1 = 5, the points 8, 9, 0, 1, 2. Equal ends give 1, and an
// empty contour gives 0.
int StretchCount(int n, int start, int end) { return n > 0 ? (end - start + n) % n + 1 : 0; }

// True when the point with id lies on the member's stretch (from its start, up to its end
// when withEnd); false also when the member's ends are not both on the contour.
bool StretchHolds(const Ccont& contour, const CEqualSegment& m, int pointId, bool withEnd, bool innerOnly)
{
    const int n = contour.GetPointCount();
    const int start = IndexOfPointId(contour, m.StartPointId);
    const int end = IndexOfPointId(contour, m.EndPointId);
    if (start < 0 || end < 0)
        return false;
    // Goes forward from the start and wraps after the last point; the step count bounds the walk
    // to one turn. On the stretch 2..5, innerOnly tests 3 and 4, otherwise 2, 3, 4 are tested and
    // 5 only with withEnd. innerOnly takes precedence over withEnd.
    for (int i = start, steps = 0; steps < n; i = (i + 1) % n, ++steps) {
        const bool atEnd = i == end;
        const bool counts = innerOnly ? i != start && !atEnd : (!atEnd || withEnd);
        if (counts && contour.GetPointAt(i)->GetId() == pointId)
            return true;
        if (atEnd)
            break;
    }
    return false;
}

// Returns the name unchanged if no set uses it. Otherwise it steps through MakeNextName and scans
// the whole list again for each candidate.
std::string FreeSetName(const std::string& name)
{
    std::string candidate = name;
    for (;;) {
        bool taken = false;
        for (const CEqualSegmentSet* s = EqualSegmentSets(); s && !taken; s = s->Next)
            taken = s->Name == candidate;
        if (!taken)
            return candidate;
        candidate = MakeNextName(candidate);
    }
}

// A new member of an automatic set on the piece's outline, resolved at once; null (and
// deleted again) when it does not resolve.
CEqualSegment* AddAutomaticMember(CEqualSegmentSet& set, Celement& piece, const CContourPoint* from,
                                  const CContourPoint* to, int mirrored, int reversed, int anchorAtEnd)
{
    auto* m = new CEqualSegment;
    // Both points must be non-null and lie on this piece's outline, because their indices give the
    // point count; contour id 0 marks the member as an outline member.
    m->Init(piece.GetId(), 0, from->GetId(), to->GetId(),
            StretchCount(piece.GetPointCount(), from->GetIndex(), to->GetIndex()), mirrored, reversed,
            anchorAtEnd, -1.0);
    m->PieceIndex = EqualMemberNew;
    set.AppendMember(m);
    // The piece keeps this flag even when the member fails to resolve and is removed again.
    piece.SetEqualSegments(1);
    if (m->Resolve())
        return m;
    set.UnlinkMember(m);
    delete m;
    return nullptr;
}

// A copy of member for another piece, linked right after it.
CEqualSegment* LinkCopyAfter(CEqualSegmentSet& set, CEqualSegment& member)
{
    // Piece, contour and point ids are left for the caller to fill in. Only the indices, flags,
    // count and factor come from the member, and the copy is marked as still to be resolved.
    auto* copy = new CEqualSegment;
    InsertRecordAfter(set.Members, copy, &member);
    copy->PieceIndex = EqualMemberToResolve;
    copy->StartIndex = member.StartIndex;
    copy->EndIndex = member.EndIndex;
    copy->ContourIndex = member.ContourIndex;
    copy->PointCount = member.PointCount;
    copy->Mirrored = member.Mirrored;
    copy->Reversed = member.Reversed;
    copy->AnchorAtEnd = member.AnchorAtEnd;
    copy->Factor = member.Factor;
    return copy;
}

// Finds the set by the member's address, as the member is not asked for its owner; null when it is
// linked in no set.
CEqualSegmentSet* SetOf(const CEqualSegment& member)
{
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (m == &member)
                return set;
    return nullptr;
}

// For each member of the source piece that resolves (collected first, as copies are
// linked in while walking).
template <class F>
void ForEachResolvedMemberOf(const Celement& piece, F&& visit)
{
    // The piece id is tested before Resolve, so members of other pieces are not resolved here.
    // Visitors may link copies in, as these are not in the collected list, but must not delete a
    // member still waiting in it.
    std::vector<std::pair<CEqualSegmentSet*, CEqualSegment*>> found;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (m->PieceId == piece.GetId() && m->Resolve())
                found.emplace_back(set, m);
    for (auto& [set, m] : found)
        visit(*set, *m);
}

}  // namespace

// ---- queries and renumbering ------------------------------------------------------------

int ContourHasEqualSegments(int contourId)
{
    // Outline members have contour id 0, so passing 0 asks whether any outline member exists on
    // any piece.
    int found = 0;
    ForEachMember([&](CEqualSegment& m) { found |= m.ContourId == contourId ? 1 : 0; });
    return found;
}

void SwapEqualSegmentEndsOnContour(int contourId, int pointCount)
{
    ForEachMember([&](CEqualSegment& m) {
        if (m.ContourId != contourId)
            return;
        // Swapping ends and then mapping indices keeps the same points covered. With 10 points,
        // stretch 2..5 first becomes 5..2 and then (10 - 5)..(10 - 2) = 5..8. The remainder keeps
        // point 0 at 0 instead of 10, and negative indices are left as they are.
        std::swap(m.StartPointId, m.EndPointId);
        std::swap(m.StartIndex, m.EndIndex);
        // Point i of the turned contour stood at (n - i) mod n before.
        if (pointCount > 0) {
            if (m.StartIndex >= 0)
                m.StartIndex = (pointCount - m.StartIndex) % pointCount;
            if (m.EndIndex >= 0)
                m.EndIndex = (pointCount - m.EndIndex) % pointCount;
        }
    });
}

int PieceHasEqualSegmentMembers(int pieceId)
{
    // Exact match on the id, so a shadow member, stored under the negated id, does not count for
    // the piece.
    int found = 0;
    ForEachMember([&](CEqualSegment& m) { found |= m.PieceId == pieceId ? 1 : 0; });
    return found;
}

void ReplacePieceIdInEqualSegments(int oldId, int newId)
{
    // Only the id changes; the cached PieceIndex is kept, and shadow members under -oldId are not
    // touched.
    ForEachMember([&](CEqualSegment& m) {
        if (m.PieceId == oldId)
            m.PieceId = newId;
    });
}

void ReplaceContourIdInEqualSegments(int oldId, int newId)
{
    ForEachMember([&](CEqualSegment& m) {
        if (m.ContourId == oldId)
            m.ContourId = newId;
    });
}

void MoveEqualSegmentsToContour(int pieceId, int oldContourId, int newContourId)
{
    // The id may belong to an array entry or to the linked piece that an entry with negative seam
    // side carries, so both are compared; the first match wins.
    Celement* piece = nullptr;
    for (int i = 0; i < Pieces().GetCount(1) && !piece; ++i) {
        Celement* entry = Pieces().GetAt(i);
        if (!entry)
            continue;
        if (entry->GetId() == pieceId)
            piece = entry;
        else if (Celement* linked = entry->GetLinkedPiece();
                 linked && entry->GetSeamSide() < 0 && linked->GetId() == pieceId)
            piece = linked;
    }
    CspContour* target = nullptr;
    if (piece)
        for (Cspecial_list* s = piece->GetFirstSpecial(); s && !target; s = s->GetNextSpecial())
            if (s->GetId() == newContourId)
                target = dynamic_cast<CspContour*>(s);
    ForEachMember([&](CEqualSegment& m) {
        if (m.PieceId != pieceId || m.ContourId != oldContourId)
            return;
        // The contour id changes even if the new contour was not found. The point ids follow only
        // when both cached indices fit on it; otherwise the old ones remain.
        m.ContourId = newContourId;
        if (target && Inside(target->Contour(), m.StartIndex, m.EndIndex)) {
            m.StartPointId = target->GetPointAt(m.StartIndex)->GetId();
            m.EndPointId = target->GetPointAt(m.EndIndex)->GetId();
        }
    });
}

void RefreshMemberIds(int pieceIndex)
{
    Celement* entry = Pieces().GetAt(pieceIndex);
    if (!entry)
        return;
    ForEachMember([&](CEqualSegment& m) {
        // Shadow members have a negative piece id and are passed over, as are members cached at
        // another array index.
        if (m.PieceId <= 0 || m.PieceIndex != pieceIndex)
            return;
        if (m.ContourId != 0) {
            // Internal contours are looked up on the entry itself, whereas outline members below
            // go to the linked piece when the seam side is negative. If the contour or an index
            // does not fit, the member keeps its old ids entirely.
            CspContour* contour = InternalContourAt(*entry, m.ContourIndex);
            if (!contour || !Inside(contour->Contour(), m.StartIndex, m.EndIndex))
                return;
            m.PieceId = entry->GetId();
            m.ContourId = contour->GetId();
            m.StartPointId = contour->GetPointAt(m.StartIndex)->GetId();
            m.EndPointId = contour->GetPointAt(m.EndIndex)->GetId();
            return;
        }
        Celement* piece = OutlinePiece(*entry);
        if (!Inside(*piece, m.StartIndex, m.EndIndex))
            return;
        m.PieceId = piece->GetId();
        m.ContourId = 0;
        m.StartPointId = piece->GetPointAt(m.StartIndex)->GetId();
        m.EndPointId = piece->GetPointAt(m.EndIndex)->GetId();
    });
}

void RefreshGroupMemberIds(int pieceIndex)
{
    const int head = FindPieceGroupHead(pieceIndex);
    if (head < 0)
        return;
    // A group occupies the indices from head up to, but not including, next. A group of one has no
    // other pieces to refresh, and the piece at pieceIndex is left out because its members are not
    // meant to change here.
    const int next = FindNextPieceGroup(head);
    if (next - head < 2)
        return;
    for (int i = head; i < next; ++i)
        if (i != pieceIndex)
            RefreshMemberIds(i);
}

// ---- copies of members ------------------------------------------------------------------

CEqualSegment* CopyMemberToPiece(Celement& sourcePiece, Celement& targetPiece, int mirrored,
                                 CEqualSegment& member)
{
    (void)sourcePiece;
    // Every test that can fail comes before the copy is linked, so a null result leaves the set
    // unchanged.
    CEqualSegmentSet* set = SetOf(member);
    if (!set)
        return nullptr;
    Ccont* contour = &targetPiece;
    int contourId = 0;
    bool closed = true;
    if (member.ContourId != 0) {
        // The contour is found by its position among the target's specials, so the target must
        // hold its specials in the same order as the source.
        CspContour* internal = InternalContourAt(targetPiece, member.ContourIndex);
        if (!internal)
            return nullptr;
        contour = &internal->Contour();
        contourId = internal->GetId();
        closed = internal->IsClosed() != 0;
    }
    if (!Inside(*contour, member.StartIndex, member.EndIndex))
        return nullptr;
    int start = member.StartIndex, end = member.EndIndex;
    int mirror = member.Mirrored, reverse = member.Reversed;
    if (mirrored) {
        mirror = !mirror;
        // Only a closed contour has its indices turned: with 10 points, 2..5 becomes 5..8 and
        // Reversed toggles. An open contour keeps start, end and Reversed, and only Mirrored
        // toggles.
        if (closed) {
            const int n = contour->GetPointCount();
            start = (n - member.EndIndex) % n;
            end = (n - member.StartIndex) % n;
            reverse = !reverse;
        }
    }
    CEqualSegment* copy = LinkCopyAfter(*set, member);
    copy->PieceId = targetPiece.GetId();
    copy->ContourId = contourId;
    copy->StartIndex = start;
    copy->EndIndex = end;
    copy->StartPointId = contour->GetPointAt(start)->GetId();
    copy->EndPointId = contour->GetPointAt(end)->GetId();
    copy->Mirrored = mirror;
    copy->Reversed = reverse;
    return copy;
}

void CopyEqualSegmentsToPiece(Celement& sourcePiece, Celement& targetPiece, int mirrored)
{
    // A member that does not fit on the target is skipped, and the target is flagged as having
    // equal segments whether or not a copy was made.
    ForEachResolvedMemberOf(sourcePiece, [&](CEqualSegmentSet&, CEqualSegment& m) {
        CopyMemberToPiece(sourcePiece, targetPiece, mirrored, m);
    });
    targetPiece.SetEqualSegments(1);
}

void DuplicateEqualSegmentsForPiece(Celement& sourcePiece, Celement& targetPiece)
{
    ForEachResolvedMemberOf(sourcePiece, [&](CEqualSegmentSet& set, CEqualSegment& m) {
        // Members on internal contours keep the source's contour and point ids. Outline members
        // take the ids of the target's points at the same indices and are skipped if an index is
        // out of range.
        int startId = m.StartPointId, endId = m.EndPointId;
        if (m.ContourId == 0) {
            if (!Inside(targetPiece, m.StartIndex, m.EndIndex))
                return;
            startId = targetPiece.GetPointAt(m.StartIndex)->GetId();
            endId = targetPiece.GetPointAt(m.EndIndex)->GetId();
        }
        CEqualSegment* copy = LinkCopyAfter(set, m);
        copy->PieceId = targetPiece.GetId();
        copy->ContourId = m.ContourId;
        copy->StartPointId = startId;
        copy->EndPointId = endId;
    });
}

void AddGroupCopyMembers(CEqualSegmentSet& set, Celement& piece)
{
    const int quantity = piece.GetQuantity();
    // Goes on only for quantity 0 or below -1: 0, -2 and -3 pass, while -1, 1 and 2 return.
    if (quantity != 0 && quantity >= -1)
        return;
    // The last member serves as the pattern for the copies, and it needs a valid array index
    // because the group is found from it.
    CEqualSegment* last = set.Members;
    while (last && last->Next)
        last = last->Next;
    if (!last || last->PieceIndex < 0)
        return;
    Celement* source = Pieces().GetAt(last->PieceIndex);
    if (!source)
        return;
    const int head = FindPieceGroupHead(last->PieceIndex);
    const int next = FindNextPieceGroup(head);
    for (int i = head; i >= 0 && i < next; ++i) {
        Celement* entry = Pieces().GetAt(i);
        if (i == last->PieceIndex || !entry)
            continue;
        Celement* target = OutlinePiece(*entry);
        // Pieces at an odd distance from the pattern are mirrored when the piece has a pair mirror
        // axis. With the pattern at index 5, entries 4 and 6 are mirrored and 7 is not. As each
        // copy is linked directly behind the pattern, later entries come earlier in the set.
        const int mirrored = std::abs(i - last->PieceIndex) % 2 == 1 && piece.GetPairMirrorAxis() != 0;
        CEqualSegment* copy = CopyMemberToPiece(*source, *target, mirrored, *last);
        if (!copy)
            continue;
        // The index is known here, so it replaces the to-be-resolved mark before Locate is called.
        copy->PieceIndex = i;
        Celement* located = nullptr;
        Ccont* contour = nullptr;
        int a = 0, b = 0;
        // A copy that already matches the set, or cannot be located, stays linked, but its piece
        // is neither saved nor changed.
        if (!copy->Locate(located, contour, a, b) || set.IsMemberEqual(*copy, located, contour, a, b))
            continue;
        // Saved before ApplyToMember changes the contour, so that undo gets the earlier state; the
        // recalculation comes last, on the piece actually changed.
        GetUndoManager()->SavePiece(i, 0, entry);
        set.ApplyToMember(*copy, located, contour, a, b);
        located->Recalc(-1, 1);
    }
}

void AddSeamPartnerEqualSegments(Celement& sourcePiece, Celement& partnerPiece)
{
    ForEachResolvedMemberOf(sourcePiece, [&](CEqualSegmentSet& set, CEqualSegment& m) {
        // Starts from the source's ids. An internal contour without a fitting counterpart on the
        // partner therefore still gets a shadow with those ids, while an outline member that does
        // not fit gets none.
        int contourId = m.ContourId, startId = m.StartPointId, endId = m.EndPointId;
        if (m.ContourId != 0) {
            if (CspContour* c = InternalContourAt(partnerPiece, m.ContourIndex);
                c && Inside(c->Contour(), m.StartIndex, m.EndIndex)) {
                contourId = c->GetId();
                startId = c->GetPointAt(m.StartIndex)->GetId();
                endId = c->GetPointAt(m.EndIndex)->GetId();
            }
        } else {
            if (!Inside(partnerPiece, m.StartIndex, m.EndIndex))
                return;
            startId = partnerPiece.GetPointAt(m.StartIndex)->GetId();
            endId = partnerPiece.GetPointAt(m.EndIndex)->GetId();
        }
        CEqualSegment* shadow = LinkCopyAfter(set, m);
        // The negated id, such as -42 for partner 42, keeps the shadow out of the lookups here
        // that compare with a positive piece id, until ClaimSeamPartnerEqualSegments turns the
        // sign.
        shadow->PieceId = -partnerPiece.GetId();
        shadow->ContourId = contourId;
        shadow->StartPointId = startId;
        shadow->EndPointId = endId;
    });
    partnerPiece.SetEqualSegments(1);
}

void ClaimSeamPartnerEqualSegments(int pieceId)
{
    ForEachMember([&](CEqualSegment& m) {
        if (m.PieceId == -pieceId)
            m.PieceId = pieceId;
    });
}

// ---- removing members -------------------------------------------------------------------

void DropEqualSegmentsAcrossCut(Celement& piece, const CContourPoint* pointA, const CContourPoint* pointB)
{
    const int id = piece.GetId();
    // A cut point counts at the stretch's start and inside it, but not at its end: for 2..5, cuts
    // at 2, 3 or 4 drop the member and a cut at 5 keeps it. Null points are ignored. The remaining
    // members keep their flags even if the head goes.
    DropMembers(
        [&](const CEqualSegment& m) {
            if (m.PieceId != id || m.ContourId != 0)
                return false;
            return (pointA && StretchHolds(piece, m, pointA->GetId(), false, false)) ||
                   (pointB && StretchHolds(piece, m, pointB->GetId(), false, false));
        },
        false);
}

void DropEqualSegmentsAtPoint(int pointId)
{
    DropMembers(
        [&](const CEqualSegment& m) {
            // Members without a valid array index are kept, even if the point is one of their
            // ends.
            if (m.PieceIndex < 0 || m.PieceIndex >= Pieces().GetCount(1))
                return false;
            // The ends are compared by id first, which needs no contour; the search below then
            // only has to look at the inner points.
            if (m.StartPointId == pointId || m.EndPointId == pointId)
                return true;
            Celement* piece = nullptr;
            Ccont* contour = nullptr;
            int a = 0, b = 0;
            return m.Locate(piece, contour, a, b) && StretchHolds(*contour, m, pointId, true, true);
        },
        true);
}

void DropEqualSegmentMembers(const std::function<bool(CEqualSegment&)>& drop) { DropMembers(drop, true); }

// ---- automatic sets ---------------------------------------------------------------------

CEqualSegmentSet* CreateCutEqualSegments(Celement& pieceA, CContourPoint* pointA1, CContourPoint* pointA2,
                                         Celement& pieceB, CContourPoint* pointB1, CContourPoint* pointB2,
                                         int kind, int swapA, int swapB)
{
    // Null is returned only for a missing point. If the head does not resolve, the set comes back
    // without members or reference copy, so a non-null result does not prove that both members
    // exist.
    if (!pointA1 || !pointA2 || !pointB1 || !pointB2)
        return nullptr;
    auto* set = new CEqualSegmentSet(FreeSetName("Cut"), kind);
    if (swapA)
        std::swap(pointA1, pointA2);
    // The head is anchored at its end and the second member at its start. Swapping the points also
    // flips Reversed: the head has 1 only when swapped, the second member 1 only when not swapped.
    CEqualSegment* head = AddAutomaticMember(*set, pieceA, pointA1, pointA2, 0, swapA ? 1 : 0, 1);
    if (!head)
        return set;
    // Taken after the head has resolved, because its StartIndex and EndIndex select the stretch.
    // The shape is copied whatever kind the set has.
    CopyStretchToReference(*set->Reference, pieceA, head->StartIndex, head->EndIndex, EqualSegmentShape, 0, 0,
                           true);
    if (swapB)
        std::swap(pointB1, pointB2);
    AddAutomaticMember(*set, pieceB, pointB1, pointB2, 0, swapB ? 0 : 1, 0);
    return set;
}

void MergeFoldNotches(Celement& piece, CContourPoint* foldA, CContourPoint* foldB)
{
    const int n = piece.GetPointCount();
    if (!foldA || !foldB || n == 0)
        return;
    const double tol = Design().Tolerance;
    // Distances along the base-size polygon from foldA.
    std::vector<double> along(static_cast<size_t>(n), 0.0);
    double perimeter = 0.0;
    for (int k = 0; k < n; ++k) {
        // Starting at foldA puts it at distance 0, and the walk wraps so that every point gets its
        // distance; the last step closes the polygon and completes the perimeter.
        const int i = (foldA->GetIndex() + k) % n;
        along[static_cast<size_t>(i)] = perimeter;
        perimeter += BaseDistance(*piece.GetPointAt(i), *piece.GetPointAt((i + 1) % n));
    }
    const double atB = along[static_cast<size_t>(foldB->GetIndex())];
    // A fold holds its own notch when one in its list lies within the tolerance of the point at
    // the base size.
    auto holdsOwn = [&](const CContourPoint* fold) {
        for (const Cnotch* notch : fold->GetNotches())
            if (std::fabs(notch->FirstSetShape.PointDistance.GetAt(Design().BaseSizeIndex)) < tol)
                return true;
        return false;
    };
    bool heldA = holdsOwn(foldA), heldB = holdsOwn(foldB);
    // Snaps to the nearer of two directions by size alone: -30 and 90 become 0, while 95 and -120
    // become 180.
    auto squareAngle = [](Cnotch& notch) { notch.Angle = std::fabs(notch.Angle) > 90.0 ? 180.0 : 0.0; };
    for (int k = 0; k < n; ++k) {
        CContourPoint* point = piece.GetPointAt((foldA->GetIndex() + k) % n);
        CNotchArray& notches = point->GetNotches();
        // Runs backwards so that RemoveAt does not shift entries still to be visited. A notch
        // added again to the same point lands at the end, behind the walk.
        for (int j = notches.GetSize() - 1; j >= 0; --j) {
            Cnotch* notch = notches[j];
            double position = along[static_cast<size_t>(point->GetIndex())] +
                              notch->FirstSetShape.PointDistance.GetAt(Design().BaseSizeIndex);
            // Point distances can be negative or run past the closing point, so the position is
            // brought into one turn. With perimeter 400, a notch 2 beyond a point at 398 gives
            // 400, then 0, and so belongs to foldA.
            while (position < -tol)
                position += perimeter;
            while (position >= perimeter - tol)
                position -= perimeter;
            CContourPoint* fold = nullptr;
            bool* held = nullptr;
            if (std::fabs(position - atB) <= tol) {
                fold = foldB;
                held = &heldB;
            } else if (std::fabs(position) <= tol) {
                fold = foldA;
                held = &heldA;
            }
            if (!fold)
                continue;
            // On a fold that already holds a notch, its own notches are kept and only squared; a
            // notch that reaches the fold from another point is a duplicate and is deleted.
            if (*held) {
                if (point == fold) {
                    squareAngle(*notch);
                } else {
                    notches.RemoveAt(j);
                    delete notch;
                }
                continue;
            }
            // The notch object itself moves to the fold and is not copied. Its distances are
            // zeroed at every size of both size sets so that it sits on the point in all of them.
            // Marking the fold as held makes later arrivals duplicates.
            notches.RemoveAt(j);
            for (bool second : {false, true}) {
                CGradedValueArray& d = notch->Shape(second).PointDistance;
                for (int s = 0; s < d.GetCount(); ++s)
                    d.SetAt(s, 0.0);
            }
            squareAngle(*notch);
            fold->GetNotches().Add(notch);
            *held = true;
        }
    }
}

CEqualSegmentSet* CreateMirrorEqualSegments(Celement& piece, CContourPoint* foldA, CContourPoint* foldB,
                                            int lengthOnly)
{
    if (!foldA || !foldB)
        return nullptr;
    // Notches are settled on the folds before the stretch is copied as reference. The piece's old
    // outline members go next, so that no stretch overlaps the new halves; members on internal
    // contours stay.
    MergeFoldNotches(piece, foldA, foldB);
    const int id = piece.GetId();
    DropMembers([&](const CEqualSegment& m) { return m.PieceId == id && m.ContourId == 0; }, false);
    auto* set = new CEqualSegmentSet(FreeSetName("Mirror"), EqualSegmentShape);
    if (lengthOnly)
        set->Kind = EqualSegmentBaseLength;
    // The halves share both folds: one runs foldA to foldB, the other foldB to foldA, mirrored and
    // reversed. The first is anchored at its start and the second at its end, so both are anchored
    // at foldA.
    CEqualSegment* head = AddAutomaticMember(*set, piece, foldA, foldB, 0, 0, 0);
    if (!head)
        return set;
    CopyStretchToReference(*set->Reference, piece, head->StartIndex, head->EndIndex, EqualSegmentShape, 0, 0,
                           true);
    AddAutomaticMember(*set, piece, foldB, foldA, 1, 1, 1);
    return set;
}

int FindMirrorSetOfPiece(int pieceId, CEqualSegmentSet*& set, CEqualSegment*& first, CEqualSegment*& second)
{
    // The out parameters may hold a partial find when 0 is returned, so they are to be used only
    // after a 1.
    set = nullptr;
    first = second = nullptr;
    for (CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next)
        for (CEqualSegment* m = s->Members; m; m = m->Next) {
            if (m->PieceId != pieceId || m->ContourId != 0)
                continue;
            // A third outline member of the piece, one in a second set, or a set of another kind
            // ends the search. Members of other pieces in the same set do not matter.
            if (s->Kind != EqualSegmentShape || second || (set && set != s))
                return 0;
            set = s;
            (first ? second : first) = m;
        }
    if (!first || !second)
        return 0;
    // The two must run between the same points in opposite directions and differ in both flags,
    // which is the layout CreateMirrorEqualSegments builds.
    return first->StartPointId == second->EndPointId && first->EndPointId == second->StartPointId &&
                   first->Mirrored != second->Mirrored && first->Reversed != second->Reversed
               ? 1
               : 0;
}

void SplitMirrorSet(Celement& piece, CEqualSegmentSet& set, CEqualSegment& first, CEqualSegment& second)
{
    // Both must be members of this set. They are unlinked first and then appended to the new set
    // as the same objects, so pointers to them stay valid.
    set.UnlinkMember(&first);
    set.UnlinkMember(&second);
    // Steps the name on once before looking for a free one, so the new set continues from the old
    // set's name.
    std::string name = MakeNextName(set.Name);
    name = FreeSetName(name);
    auto* split = new CEqualSegmentSet(name, EqualSegmentShape);
    // The first member becomes the head and the frame of the new reference, so its flags are
    // cleared; the second gets both, which keeps the two opposed.
    first.Mirrored = first.Reversed = 0;
    second.Mirrored = second.Reversed = 1;
    split->AppendMember(&first);
    split->AppendMember(&second);
    // The reference is filled only if the first member's cached indices fit the outline.
    if (Inside(piece, first.StartIndex, first.EndIndex))
        CopyStretchToReference(*split->Reference, piece, first.StartIndex, first.EndIndex, EqualSegmentShape,
                               0, 0, true);
}
