/*
 * Keeps groups of positions on a piece that belong at one place, and makes the others follow when
 * one of them is regraded. The sets form a single list for the whole document; members are found
 * by location when a set is created and by id afterwards, because the cached pointers and indexes
 * go stale when a piece is edited or read back. Resolving therefore comes before any use of a
 * cached position, and validation drops doubled sets and those with fewer than two live members. A
 * negative piece id marks a suspended set, which enforcement passes over. Marks on positions show
 * membership, and the grade-changed flag picks the member the others copy.
 */
#include "patrona/piece/EqualPoints.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/DesignBlockUndoOp.h"
#include "patrona/piece/Element.h"
#include "patrona/designfile/records/LinkedRecords.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/notches/SeamBuilder.h"
#include "platform/StateReset.h"

namespace {

char KindLetter(int kind)
{
    switch (kind) {
    case EqualPointContour: return 'E';
    case EqualPointInternal: return 'I';
    case EqualPointButton: return 'B';
    // An unknown kind is written as U and read back as unknown. Such a member is not resolved, so
    // validation removes it from an active set.
    default: return 'U';
    }
}

int KindFromLetter(int letter)
{
    switch (letter) {
    case 'E':
    case 'e': return EqualPointContour;
    case 'I':
    case 'i': return EqualPointInternal;
    case 'B':
    case 'b': return EqualPointButton;
    default: return EqualPointUnknown;
    }
}

// The ids a piece's sets carry: its own and its cut-line piece's (0 without one).
struct PieceIds {
    int piece = 0;
    int seam = 0;
    PieceIds(const Celement& p, const Celement* cutLinePiece)
    {
        piece = p.GetId();
        const Celement* seamPiece = cutLinePiece ? cutLinePiece : p.GetSeamPiece();
        seam = seamPiece ? seamPiece->GetId() : 0;
    }
    // Zero stands for "no cut-line piece" and must match nothing. Callers that also want suspended
    // sets pass the absolute value of the set's id.
    bool Match(int id) const { return id != 0 && (id == piece || id == seam); }
};

CPointPosition* ButtonPosition(Cspecial_list& button)
{
    std::vector<CPointPosition*> positions;
    button.CollectPositions(positions, 0);
    // A button counts as a single place, its first collected position.
    return positions.empty() ? nullptr : positions.front();
}

Ccont* InternalContour(Cspecial_list& special)
{
    if (special.GetSpecialKind() != SpecialKindContour)
        return nullptr;
    return ContourOfSpecial(special);
}

// The first grade point of a contour near (x, y) (marked ones only when included).
int GradePointAt(const Ccont& contour, double x, double y, int includeMarked)
{
    const double tolerance = Design().Tolerance;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        const CContourPoint* p = contour.GetPointAt(i);
        // Takes the first hit, not the nearest, and a distance equal to the tolerance is already a
        // miss.
        if (p->IsGradePoint() && (includeMarked || !p->IsMarked()) &&
            std::hypot(p->GetX() - x, p->GetY() - y) < tolerance)
            return i;
    }
    return -1;
}

int GradePointWithId(const Ccont& contour, int id)
{
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        const CContourPoint* p = contour.GetPointAt(i);
        if (p->IsGradePoint() && p->GetId() == id)
            return i;
    }
    return -1;
}

// The array piece (without the template) whose id or cut-line piece's id is `id`.
int FindPieceIndex(int id, bool withTemplate)
{
    CPieceArray& pieces = *Design().PieceArray;
    const int count = withTemplate ? pieces.GetSize() : pieces.GetCount(1);
    for (int i = 0; i < count; ++i) {
        Celement* p = pieces.GetAt(i);
        if (!p)
            continue;
        const Celement* seam = p->GetSeamPiece();
        // A set can be filed under the cut-line piece's id, so that id leads to the owning piece
        // as well.
        if (p->GetId() == id || (seam && seam->GetId() == id))
            return i;
    }
    return -1;
}

// Called before each change of a pass; the caller's flag makes sure that only the first call
// saves, while the sets are still untouched.
void SaveForUndoOnce(bool& saved)
{
    if (saved)
        return;
    saved = true;
    GetUndoManager()->SaveEqualPoints();
}

}  // namespace

// ---- sets and members -----------------------------------------------------------------

CEqualPointSet*& EqualPointSets()
{
    // Handed out by reference, so that linking and unlinking can replace the head itself.
    static CEqualPointSet* sets = nullptr;
    return sets;
}

CEqualPointSet::~CEqualPointSet()
{
    // Frees the members but neither unlinks the set nor clears marks; callers do that first where
    // it is needed.
    while (Members) {
        CEqualPoint* next = Members->Next;
        delete Members;
        Members = next;
    }
}

// Adds a member at the place its kind asks for and marks its position. The order matters later,
// because enforcement takes the first changed member as the reference, which favours outline
// points.
int CEqualPointSet::AddMember(CPointPosition* position, int kind, Ccont* contour, int ownerId, int index)
{
    auto* m = new CEqualPoint;
    m->Kind = kind;
    // A member without a position gets point id 0.
    m->PointId = position ? position->GetId() : 0;
    m->Position = position;
    m->Contour = contour;
    m->OwnerId = ownerId;
    m->Index = index;
    // Outline points lead, then buttons, then internal-contour points.
    CEqualPoint* before = nullptr;
    if (kind == EqualPointContour) {
        if (Members && Members->Kind == EqualPointContour) {
            CEqualPoint* last = Members;
            while (last->Next && last->Next->Kind == EqualPointContour)
                last = last->Next;
            before = last->Next;
        } else {
            before = Members;
        }
    } else if (kind == EqualPointButton) {
        if (Members && Members->Kind == EqualPointInternal) {
            before = Members;
        } else {
            for (before = Members; before && before->Kind != EqualPointInternal;)
                before = before->Next;
        }
    }
    // No successor means the end of the list. Otherwise the member goes behind the successor's
    // predecessor, and a null predecessor has to mean the front.
    if (!before)
        AppendMember(m);
    else
        InsertRecordAfter(Members, m, before->Prev);
    if (position) {
        // The mark keeps later searches that leave out marked points from putting this position
        // into a second set.
        position->SetMarked(1);
        position->SetGradeChanged(1);
    }
    return 1;
}

void CEqualPointSet::AppendMember(CEqualPoint* member) { AppendRecord(Members, member); }

void CEqualPointSet::UnlinkMember(CEqualPoint* member) { UnlinkRecord(Members, member); }

int CEqualPointSet::MemberCount() const { return CountRecords(Members); }

void LinkEqualPointSet(CEqualPointSet* set, CEqualPointSet* after)
{
    if (set)
        InsertRecordAfter(EqualPointSets(), set, after);
}

void UnlinkEqualPointSet(CEqualPointSet* set)
{
    if (set)
        UnlinkRecord(EqualPointSets(), set);
}

// Also clears the marks through the cached positions, so these must still point to live points.
// Needs a set; null is not checked for the member walk.
void DeleteEqualPointSet(CEqualPointSet* set)
{
    UnlinkEqualPointSet(set);
    for (CEqualPoint* m = set->Members; m; m = m->Next)
        if (m->Position)
            m->Position->SetMarked(0);
    delete set;
}

void FreeEqualPointSets()
{
    // Leaves the marks alone and so doesn't follow the cached positions of the members.
    while (CEqualPointSet* set = EqualPointSets()) {
        UnlinkEqualPointSet(set);
        delete set;
    }
}
VELMORA_STATE_RESET(Document, FreeEqualPointSets);

// Gathers what lies at (x, y) on the piece: at most one outline point, one grade point for each
// visible internal contour, and the visible buttons there. The set is linked and returned even
// with no or one member, and ValidateEqualPoints sorts such sets out later. Null comes back only
// without a piece.
CEqualPointSet* CreateEqualPointSet(int pieceIndex, Celement* piece, double x, double y,
                                    CEqualPointSet* after, int includeMarked, Celement* cutLinePiece)
{
    if (!piece)
        return nullptr;
    auto* set = new CEqualPointSet;
    set->PieceIndex = pieceIndex;
    set->PieceId = piece->GetId();
    LinkEqualPointSet(set, after);

    Celement* outline = piece;
    int index = GradePointAt(*piece, x, y, includeMarked);
    if (index < 0) {
        // The cut-line outline is searched only when the piece's own has no hit; a piece passed in
        // takes precedence over the stored one.
        outline = cutLinePiece ? cutLinePiece : piece->GetSeamPiece();
        index = outline ? GradePointAt(*outline, x, y, includeMarked) : -1;
    }
    // The owner is the outline that was hit, which may be the cut-line piece and not the piece the
    // set is filed under.
    if (index >= 0)
        set->AddMember(outline->GetPointAt(index), EqualPointContour, outline, outline->GetId(), index);

    const double tolerance = Design().Tolerance;
    const auto buttonRadius = [](Cspecial_list& s) {
        const auto* button = dynamic_cast<const CspButton*>(&s);
        // A button element of another class counts with radius 0, so only its centre is hit.
        return button ? button->GetRadius() : 0.0;
    };
    for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (!s->IsVisible())
            continue;
        if (s->GetSpecialKind() == SpecialKindButton) {
            CPointPosition* position = ButtonPosition(*s);
            const double r = buttonRadius(*s);
            // Anywhere on the button counts: with radius 5 and tolerance 0.01, a place less than
            // 5.01 from the centre joins it. Owner 0 and index -1 are stored because buttons are
            // found again by point id alone.
            if (position && (includeMarked || !position->IsMarked()) &&
                std::hypot(position->GetX() - x, position->GetY() - y) < r + tolerance)
                set->AddMember(position, EqualPointButton, nullptr, 0, -1);
        } else if (Ccont* contour = InternalContour(*s)) {
            const int i = GradePointAt(*contour, x, y, includeMarked);
            if (i >= 0)
                set->AddMember(contour->GetPointAt(i), EqualPointInternal, contour, s->GetId(), i);
        }
    }
    return set;
}

// Looks up each member by its ids and refreshes the cached pointers and indexes. Returns 1 only
// when at least two members were found, as a single one ties nothing together.
int ResolveEqualPointSet(CEqualPointSet& set, Celement& piece)
{
    int resolved = 0;
    for (CEqualPoint* m = set.Members; m; m = m->Next) {
        // Cleared first, so a point that has gone leaves null and not a stale pointer. Index and
        // contour keep their old values in that case, which makes the position the field to test.
        m->Position = nullptr;
        switch (m->Kind) {
        case EqualPointContour: {
            Celement* on = &piece;
            int i = GradePointWithId(piece, m->PointId);
            // The same order as at creation: the piece's own outline first, then its cut line.
            if (i < 0 && piece.GetSeamPiece()) {
                on = piece.GetSeamPiece();
                i = GradePointWithId(*on, m->PointId);
            }
            if (i >= 0) {
                m->Index = i;
                m->Contour = on;
                m->Position = on->GetPointAt(i);
            }
            break;
        }
        case EqualPointInternal:
            for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
                if (s->GetSpecialKind() != SpecialKindContour || s->GetId() != m->OwnerId)
                    continue;
                if (Ccont* contour = InternalContour(*s)) {
                    m->Contour = contour;
                    const int i = GradePointWithId(*contour, m->PointId);
                    if (i >= 0) {
                        m->Index = i;
                        m->Position = contour->GetPointAt(i);
                    }
                }
                // Only the first contour with the owner's id is searched, even when the point
                // isn't on it.
                break;
            }
            break;
        case EqualPointButton:
            // Buttons are stored with owner 0; any other owner leaves the member unresolved.
            if (m->OwnerId != 0)
                break;
            for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
                if (s->GetSpecialKind() == SpecialKindButton)
                    if (CPointPosition* p = ButtonPosition(*s); p && p->GetId() == m->PointId) {
                        m->Position = p;
                        break;
                    }
            break;
        default: break;
        }
        if (m->Position)
            ++resolved;
    }
    return resolved > 1 ? 1 : 0;
}

void ResolveAllEqualPoints()
{
    CPieceArray& pieces = *Design().PieceArray;
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next) {
        // The id is passed with its sign, so a suspended set finds no piece and keeps its old
        // state.
        const int index = FindPieceIndex(set->PieceId, false);
        if (index < 0)
            continue;
        set->PieceIndex = index;
        ResolveEqualPointSet(*set, *pieces.GetAt(index));
        // Clears the changed flags once positions are known again, so one change serves as a
        // reference only once.
        for (CEqualPoint* m = set->Members; m; m = m->Next)
            if (m->Position)
                m->Position->SetGradeChanged(0);
    }
}

void IndexEqualPointSets()
{
    // Here the absolute value is used and the template included, so suspended sets are indexed
    // too. A set whose piece is gone gets -1.
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next)
        set->PieceIndex = FindPieceIndex(std::abs(set->PieceId), true);
}

int EqualPointSetsEqual(const CEqualPointSet* a, const CEqualPointSet* b)
{
    // Two nulls are equal; a null and a set are not.
    if (!a || !b)
        return a == b ? 1 : 0;
    const CEqualPoint* p = a->Members;
    const CEqualPoint* q = b->Members;
    // Compares the members pairwise in list order, cached pointers included, so the same members
    // in another order count as different. The piece id is not compared.
    for (; p && q; p = p->Next, q = q->Next)
        if (p->Kind != q->Kind || p->OwnerId != q->OwnerId || p->PointId != q->PointId ||
            p->Index != q->Index || p->Position != q->Position || p->Contour != q->Contour)
            return 0;
    return !p && !q ? 1 : 0;
}

// Brings the list in order after edits or a restore: doubled sets go first, then members that
// can't be found, then sets with fewer than two members left. Undo is saved once, and only when
// something is about to change.
void ValidateEqualPoints(int)
{
    bool saved = false;
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next)
        for (CEqualPointSet* other = set->Next; other;) {
            CEqualPointSet* next = other->Next;
            if (EqualPointSetsEqual(set, other)) {
                SaveForUndoOnce(saved);
                // Of two equal sets the earlier one stays. The marks are not cleared, as that set
                // still holds the same positions.
                UnlinkEqualPointSet(other);
                delete other;
            }
            other = next;
        }
    ResolveAllEqualPoints();
    for (CEqualPointSet* set = EqualPointSets(); set;) {
        CEqualPointSet* following = set->Next;
        // The points of a suspended set can't be expected on the board, so it is kept without a
        // check.
        if (set->IsSuspended()) {
            set = following;
            continue;
        }
        int count = 0;
        // When the piece is gone the count stays 0 and the whole set is removed below.
        if (FindPieceIndex(std::abs(set->PieceId), true) >= 0) {
            for (CEqualPoint* m = set->Members; m;) {
                CEqualPoint* next = m->Next;
                if (m->Position) {
                    ++count;
                    // Marks are set again here, because positions found by id, for instance after
                    // reading, may not have them.
                    m->Position->SetMarked(1);
                } else {
                    SaveForUndoOnce(saved);
                    set->UnlinkMember(m);
                    delete m;
                }
                m = next;
            }
        }
        // Three members with one lost leave two, and the set stays. With one left, that member's
        // mark is cleared so that the point is free for a new set.
        if (count < 2) {
            SaveForUndoOnce(saved);
            if (count == 1)
                for (CEqualPoint* m = set->Members; m; m = m->Next)
                    if (m->Position)
                        m->Position->SetMarked(0);
            UnlinkEqualPointSet(set);
            delete set;
        }
        set = following;
    }
}

// ---- upkeep ---------------------------------------------------------------------------

int PieceHasEqualPoints(const Celement* piece, const Celement* cutLinePiece)
{
    if (!piece)
        return 0;
    const PieceIds ids(*piece, cutLinePiece);
    // Suspended sets count as well.
    for (const CEqualPointSet* set = EqualPointSets(); set; set = set->Next)
        if (ids.Match(std::abs(set->PieceId)))
            return 1;
    return 0;
}

void DeleteEqualPointsOfPiece(const Celement* piece, const Celement* cutLinePiece)
{
    if (!piece)
        return;
    // Covers sets filed under the piece or under its cut line, suspended or active; marks on the
    // points stay as they are.
    const PieceIds ids(*piece, cutLinePiece);
    for (CEqualPointSet* set = EqualPointSets(); set;) {
        CEqualPointSet* next = set->Next;
        if (ids.Match(std::abs(set->PieceId))) {
            UnlinkEqualPointSet(set);
            delete set;
        }
        set = next;
    }
}

void ToggleEqualPointsOfPiece(const Celement* piece, const Celement* cutLinePiece)
{
    if (!piece)
        return;
    const PieceIds ids(*piece, cutLinePiece);
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next)
        if (ids.Match(std::abs(set->PieceId)))
            set->PieceId = -set->PieceId;
}

void RetargetEqualPoints(int oldPieceId, int newPieceId)
{
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next)
        if (set->PieceId == oldPieceId)
            set->PieceId = newPieceId;
}

namespace {

const CPointPosition* FirstResolved(const CEqualPointSet& set)
{
    // Uses the cached pointers, so the set must have been resolved since the last edit of its
    // piece.
    for (const CEqualPoint* m = set.Members; m; m = m->Next)
        if (m->Position)
            return m->Position;
    return nullptr;
}

}  // namespace

// Gives the target, taken to be a shifted copy of the source, its own sets, and leaves them
// suspended.
void CopyEqualPoints(Celement* source, Celement* target, Celement* targetCutLinePiece)
{
    if (!source || !target || source == target || !source->GetPointCount() || !target->GetPointCount())
        return;
    // The shift is read off the two first points. With first points (10, 10) and (110, 10), a set
    // at (30, 40) is searched on the target at (130, 40).
    const double dx = target->GetPointAt(0)->GetX() - source->GetPointAt(0)->GetX();
    const double dy = target->GetPointAt(0)->GetY() - source->GetPointAt(0)->GetY();
    const PieceIds ids(*source, nullptr);
    for (CEqualPointSet* set = EqualPointSets(); set;) {
        // Read ahead because the copy is linked right behind set; stepping to it would treat the
        // new set as another source.
        CEqualPointSet* next = set->Next;
        if (ids.Match(std::abs(set->PieceId))) {
            ResolveEqualPointSet(*set, *source);
            if (const CPointPosition* p = FirstResolved(*set)) {
                // Marked points are accepted, since the target's points may already carry marks.
                CEqualPointSet* copy = CreateEqualPointSet(set->PieceIndex, target, p->GetX() + dx,
                                                           p->GetY() + dy, set, 1, targetCutLinePiece);
                copy->PieceId = -copy->PieceId;
                // A set filed under the source's cut line is filed under the target's in the same
                // way, again with a negative id.
                if (std::abs(set->PieceId) == ids.seam && targetCutLinePiece)
                    copy->PieceId = -targetCutLinePiece->GetId();
            }
        }
        set = next;
    }
}

void ShiftCopyEqualPoints(Celement* source, Celement* target, int pieceIndex, const double* dx,
                          const double* dy, int mode)
{
    if (!source || !target || source == target || !source->GetPointCount())
        return;
    const double fx = source->GetPointAt(0)->GetX();
    const double fy = source->GetPointAt(0)->GetY();
    const bool haveTarget = target->GetPointCount() > 0;
    // A shift that is not passed in comes from the first points, or is 0 while the target has no
    // points.
    const double ddx = dx ? *dx : (haveTarget ? target->GetPointAt(0)->GetX() - fx : 0.0);
    const double ddy = dy ? *dy : (haveTarget ? target->GetPointAt(0)->GetY() - fy : 0.0);
    const PieceIds ids(*source, nullptr);
    for (CEqualPointSet* set = EqualPointSets(); set;) {
        CEqualPointSet* next = set->Next;
        if (ids.Match(std::abs(set->PieceId))) {
            const bool suspended = set->PieceId < 0;
            ResolveEqualPointSet(*set, *source);
            if (const CPointPosition* p = FirstResolved(*set)) {
                const double ox = p->GetX() - fx, oy = p->GetY() - fy;
                double x = p->GetX() + ddx, y = p->GetY() + ddy;
                // Offsets from the first point are mirrored: 4 flips y, any other value but 0
                // flips x. With first point (10, 10), set (30, 40) and shift (100, 0), mode 0
                // gives (130, 40), mode 4 gives (130, -20) and the others give (90, 40).
                if (mode == 4) {
                    x = fx + ddx + ox;
                    y = fy + ddy - oy;
                } else if (mode != 0) {
                    x = fx + ddx - ox;
                    y = fy + ddy + oy;
                }
                CreateEqualPointSet(pieceIndex, target, x, y, set, 1, nullptr);
                // A suspended source set becomes active once its copy is made; the new set is
                // active from the start.
                if (suspended)
                    set->PieceId = -set->PieceId;
            }
        }
        set = next;
    }
}

// Notes where the active sets of a piece lie, so RecreateEqualPoints can rebuild them on other
// pieces. It reads the cached positions without resolving them, and suspended sets don't match.
CEqualPointPositions::CEqualPointPositions(const Celement& piece, int remove)
{
    const PieceIds ids(piece, nullptr);
    for (CEqualPointSet* set = EqualPointSets(); set;) {
        CEqualPointSet* next = set->Next;
        if (ids.Match(set->PieceId)) {
            if (const CPointPosition* p = FirstResolved(*set)) {
                X.push_back(p->GetX());
                Y.push_back(p->GetY());
                // DeleteEqualPointSet also clears the marks, which matters because the rebuilding
                // search leaves out marked points.
                if (remove)
                    DeleteEqualPointSet(set);
            }
        }
        set = next;
    }
}

void RecreateEqualPoints(const CEqualPointPositions& positions, int indexA, Celement* pieceA, int indexB,
                         Celement* pieceB)
{
    CEqualPointSet* after = EqualPointSets();
    for (int i = 0; i < positions.Count(); ++i) {
        // Each place is tried on both pieces, and each new set goes behind the one before it. A
        // place with fewer than two members on a piece still leaves a set there until the next
        // validation.
        CEqualPointSet* a =
            CreateEqualPointSet(indexA, pieceA, positions.X[i], positions.Y[i], after, 0, nullptr);
        after =
            CreateEqualPointSet(indexB, pieceB, positions.X[i], positions.Y[i], a ? a : after, 0, nullptr);
        // Without a second piece the chain goes on from the first piece's set.
        if (!after)
            after = a;
    }
}

void UnmarkContourPoints(Ccont& contour)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        contour.GetPointAt(i)->SetMarked(0);
}

// ---- design block and undo --------------------------------------------------------------

void WriteEqualPoints(FILE* file)
{
    WriteDesignByte(DesignTagEqualPoints, file);
    // Suspended sets are written too: a piece off the board keeps its sets in the file.
    for (const CEqualPointSet* set = EqualPointSets(); set; set = set->Next) {
        WriteDesignByte(EqualPointsTagSet, file);
        WriteDesignString("", file);
        WriteDesignLong(set->PieceId, file);
        // The live index is not stored; it is derived again from the piece id by
        // ResolveAllEqualPoints or IndexEqualPointSets.
        WriteDesignInt(-1, file);
        // Only kind and ids are written. Index, contour and position are caches that resolving
        // fills after reading. ReadEqualPoint takes the fields in this same order.
        for (const CEqualPoint* m = set->Members; m; m = m->Next) {
            WriteDesignByte(EqualPointsTagMember, file);
            WriteDesignByte(KindLetter(m->Kind), file);
            WriteDesignLong(m->OwnerId, file);
            WriteDesignLong(m->PointId, file);
        }
        WriteDesignByte(RecordTagEnd, file);
    }
    WriteDesignByte(RecordTagEnd, file);
}

CEqualPoint* ReadEqualPoint(FILE* file)
{
    // Makes no check of its own; the caller looks for a read failure and deletes the member then.
    auto* m = new CEqualPoint;
    m->Kind = KindFromLetter(ReadDesignByte(file));
    m->OwnerId = ReadDesignLong(file);
    m->PointId = ReadDesignLong(file);
    return m;
}

CEqualPointSet* ReadEqualPointSet(FILE* file)
{
    // Failures are counted from this mark, so an earlier one in the stream doesn't spoil this set.
    const unsigned mark = DesignReadMark();
    ReadDesignString(file, 15);
    auto* set = new CEqualPointSet;
    set->PieceId = ReadDesignLong(file);
    set->PieceIndex = ReadDesignInt(file);
    // The failure test stands on both sides of the read, so a byte from a failed read is not taken
    // as a member tag. The byte that ends the loop is consumed.
    while (!DesignReadFailedSince(mark) && ReadDesignByte(file) == EqualPointsTagMember &&
           !DesignReadFailedSince(mark)) {
        CEqualPoint* m = ReadEqualPoint(file);
        if (DesignReadFailedSince(mark)) {
            delete m;
            break;
        }
        set->AppendMember(m);
    }
    // A set without a piece id or with a failed read is thrown away with its members, and the
    // caller gets null.
    if (set->PieceId == 0 || DesignReadFailedSince(mark)) {
        delete set;
        return nullptr;
    }
    return set;
}

// Adds the sets of a block behind those already present, in file order. The block's leading tag
// has to be consumed before the call.
void ReadMoreEqualPoints(FILE* file)
{
    CEqualPointSet* last = EqualPointSets();
    while (last && last->Next)
        last = last->Next;
    const unsigned mark = DesignReadMark();
    while (ReadDesignByte(file) == EqualPointsTagSet && !DesignReadFailedSince(mark)) {
        // A set that was rejected is left out, and the loop goes on to the next tag.
        if (CEqualPointSet* set = ReadEqualPointSet(file)) {
            if (last)
                LinkEqualPointSet(set, last);
            else
                LinkEqualPointSet(set, nullptr);
            last = set;
        }
    }
}

void ReadEqualPoints(FILE* file)
{
    // Replaces the list, where ReadMoreEqualPoints adds to it.
    FreeEqualPointSets();
    ReadMoreEqualPoints(file);
}

void SkipEqualPoints(FILE* file)
{
    const unsigned mark = DesignReadMark();
    while (ReadDesignByte(file) == EqualPointsTagSet && !DesignReadFailedSince(mark))
        delete ReadEqualPointSet(file);
}

namespace {
// A restored block holds ids only; validation resolves them and sets the marks again.
void ValidateAfterRestore() { ValidateEqualPoints(0); }
}  // namespace

CUndoOp* NewEqualPointsUndoOp()
{
    // Undo uses the same writer and reader as the design block, so a change to the stored fields
    // must be made in both functions.
    return new CDesignBlockUndoOp({DesignTagEqualPoints, WriteEqualPoints, ReadEqualPoints,
                                   ValidateAfterRestore, NewEqualPointsUndoOp});
}

// ---- the model's services ---------------------------------------------------------------

bool ModelPieceHasEqualPoints(const Celement& piece) { return PieceHasEqualPoints(&piece) != 0; }

void ModelSaveEqualPointsForUndo() { GetUndoManager()->SaveEqualPoints(); }

void ModelLeaveEqualPoints(Celement& piece) { DeleteEqualPointsOfPiece(&piece); }

void ModelJoinEqualPoints(Celement& copy, const Celement& source, int index)
{
    auto& from = const_cast<Celement&>(source);  // resolving refreshes the sets' caches only
    // A negative index gives suspended copies for a piece without a place in the array; otherwise
    // the copies are active and filed under that index.
    if (index < 0)
        CopyEqualPoints(&from, &copy, nullptr);
    else
        ShiftCopyEqualPoints(&from, &copy, index, nullptr, nullptr, 0);
}

void ModelValidateEqualPoints() { ValidateEqualPoints(0); }

// ---- enforcement --------------------------------------------------------------------------

int EqualPointPositionsDiffer(const CPointPosition& a, const CPointPosition& b)
{
    const CDesignContext& d = Design();
    const double tolerance = d.Tolerance;
    // Compares the base place first and then the size offsets, so equal places with different
    // grading still count as different.
    if (std::hypot(a.GetX() - b.GetX(), a.GetY() - b.GetY()) > tolerance)
        return 1;
    for (int i = 0; i < d.SizeCount; ++i)
        if (i != d.BaseSizeIndex && std::hypot(a.GetDX(i) - b.GetDX(i), a.GetDY(i) - b.GetDY(i)) > tolerance)
            return 1;
    if (d.SecondSizeSetEnabled) {
        const CPointPositionData& a2 = a.GetSecondSetData();
        const CPointPositionData& b2 = b.GetSecondSetData();
        for (int i = 0; i < d.SecondSetSizeCount; ++i)
            if (i != d.SecondSetBaseIndex &&
                std::hypot(a2.GetDX(i) - b2.GetDX(i), a2.GetDY(i) - b2.GetDY(i)) > tolerance)
                return 1;
    }
    return 0;
}

namespace {

// Per-size tables of both sets (the second empty while it is off).
struct SizeTables {
    std::vector<double> first, second;
    SizeTables()
        : first(static_cast<size_t>(Design().SizeCount)),
          second(Design().SecondSizeSetEnabled ? static_cast<size_t>(Design().SecondSetSizeCount) : 0)
    {}
    const double* First() const { return first.data(); }
    // Null instead of an empty table tells the per-size calls that there is no second set.
    const double* Second() const { return second.empty() ? nullptr : second.data(); }
    std::vector<double>& Of(bool secondSet) { return secondSet ? second : first; }
    const std::vector<double>& Of(bool secondSet) const { return secondSet ? second : first; }
};

struct Positions {
    SizeTables x, y;
    // Takes a snapshot of absolute places per size, which later moves of the point don't change.
    explicit Positions(const CPointPosition& p)
    {
        // The loop is bounded by the table size, so the second set does nothing while it is off.
        for (int set = 0; set < 2; ++set)
            for (size_t i = 0; i < x.Of(set == 1).size(); ++i) {
                x.Of(set == 1)[i] = p.GetXAtSize(static_cast<int>(i), nullptr, set == 1);
                y.Of(set == 1)[i] = p.GetYAtSize(static_cast<int>(i), nullptr, set == 1);
            }
    }
};

// Turn and scale of the member's move seen from an anchor, per size.
struct Turn {
    SizeTables angle, scale;
    Turn(const Positions& anchor, const Positions& from, const Positions& to)
    {
        for (int set = 0; set < 2; ++set) {
            const bool s = set == 1;
            for (size_t i = 0; i < angle.Of(s).size(); ++i) {
                const double ax = anchor.x.Of(s)[i], ay = anchor.y.Of(s)[i];
                const double fx = from.x.Of(s)[i] - ax, fy = from.y.Of(s)[i] - ay;
                const double tx = to.x.Of(s)[i] - ax, ty = to.y.Of(s)[i] - ay;
                const double oldLength = std::hypot(fx, fy);
                // Seen from anchor (0, 0), a move from (10, 0) to (0, 20) gives a quarter turn and
                // scale 2. Below 0.001 the old direction and the ratio have no meaning, so both
                // are set to 0 and the division is avoided.
                if (oldLength >= 0.001) {
                    angle.Of(s)[i] = std::atan2(ty, tx) - std::atan2(fy, fx);
                    scale.Of(s)[i] = std::hypot(tx, ty) / oldLength;
                } else {
                    angle.Of(s)[i] = 0.0;
                    scale.Of(s)[i] = 0.0;
                }
            }
        }
    }
};

void RotateScale(CPointPosition& p, const Turn& t, const Positions& about, bool scale)
{
    // Without scale the points turn rigidly and keep their distance from the centre.
    if (scale)
        p.RotateScalePerSize(t.angle.First(), t.angle.Second(), about.x.First(), about.y.First(),
                             about.x.Second(), about.y.Second(), t.scale.First(), t.scale.Second());
    else
        p.RotatePerSize(t.angle.First(), t.angle.Second(), about.x.First(), about.y.First(), about.x.Second(),
                        about.y.Second());
}

// The grade point after (step 1) or before (step -1) k; k when there is none.
int GradeNeighbour(const Ccont& w, int k, int step)
{
    const int n = w.GetPointCount();
    // Adding n keeps the remainder from going negative: from 0 with step -1 and 5 points it gives
    // 4.
    for (int i = (k + step + n) % n; i != k; i = (i + step + n) % n) {
        // An open contour has no wrap: arriving at 0 going forward, or at the last point going
        // back, means the end was passed.
        if (!w.IsClosed() && ((step > 0 && i == 0) || (step < 0 && i == n - 1)))
            break;
        if (w.GetPointAt(i)->IsGradePoint())
            return i;
    }
    return k;
}

}  // namespace

// Moves a member to the source's place in each size and bends its contour to follow. The stretches
// up to the neighbouring grade points are turned and scaled about those points, so the contour
// stays connected while the neighbours stay put.
void CopyEqualPointGrading(CEqualPoint& member, const CPointPosition& source)
{
    CPointPosition* t = member.Position;
    if (!t)
        return;
    const Positions q(source);
    // The old places are saved before anything moves, as both turns are measured from them.
    const Positions old(*t);
    SizeTables dx, dy;
    for (int set = 0; set < 2; ++set)
        for (size_t i = 0; i < dx.Of(set == 1).size(); ++i) {
            dx.Of(set == 1)[i] = q.x.Of(set == 1)[i] - old.x.Of(set == 1)[i];
            dy.Of(set == 1)[i] = q.y.Of(set == 1)[i] - old.y.Of(set == 1)[i];
        }
    auto shift = [&](CPointPosition& p) { p.ShiftPerSize(dx.First(), dy.First(), dx.Second(), dy.Second()); };
    Ccont* w = member.Contour;
    // A button has no contour, so only its position moves; the same goes for an index outside the
    // contour.
    if (!w || member.Index < 0 || member.Index >= w->GetPointCount()) {
        shift(*t);
        return;
    }
    const int n = w->GetPointCount();
    const int k = member.Index;
    const int next = GradeNeighbour(*w, k, 1);
    const int prev = GradeNeighbour(*w, k, -1);
    const bool open = !w->IsClosed();
    // With no other grade point there is nothing to hold the shape, so the whole contour shifts as
    // one.
    if (next == k && prev == k) {
        for (int i = 0; i < n; ++i)
            shift(*w->GetPointAt(i));
        UpdateContourNotches(*w, 0);
        w->InvalidatePaths();
        return;
    }
    auto gradeBefore = [&](int from) {
        for (int i = from; i >= 0; --i)
            if (w->GetPointAt(i)->IsGradePoint())
                return i;
        return -1;
    };
    auto gradeAfter = [&](int from) {
        for (int i = from; i < n; ++i)
            if (w->GetPointAt(i)->IsGradePoint())
                return i;
        return n;
    };
    if (prev != k) {
        const Positions anchor(*w->GetPointAt(prev));
        const Turn turn(anchor, old, q);
        // Leaves out prev and k: the one is the fixed centre, and the other is shifted once at the
        // end.
        for (int i = (prev + 1) % n; i != k; i = (i + 1) % n)
            RotateScale(*w->GetPointAt(i), turn, anchor, true);
        // The loose end of an open contour before the last grade point on that side turns along
        // without scaling, so its shape is kept.
        if (open && gradeBefore(prev - 1) < 0)
            for (int i = 0; i < prev; ++i)
                RotateScale(*w->GetPointAt(i), turn, anchor, false);
        // When nothing follows k that could hold the contour, the rest turns about the member's
        // old place and then shifts with it.
        if (open && next == k)
            for (int i = k + 1; i < n; ++i) {
                RotateScale(*w->GetPointAt(i), turn, old, false);
                shift(*w->GetPointAt(i));
            }
    }
    if (next != k) {
        const Positions anchor(*w->GetPointAt(next));
        const Turn turn(anchor, old, q);
        for (int i = (k + 1) % n; i != next; i = (i + 1) % n)
            RotateScale(*w->GetPointAt(i), turn, anchor, true);
        // The same treatment as before, seen from the other end; n from gradeAfter means that no
        // grade point follows.
        if (open && gradeAfter(next + 1) == n)
            for (int i = n - 1; i > next; --i)
                RotateScale(*w->GetPointAt(i), turn, anchor, false);
        if (open && prev == k)
            for (int i = k - 1; i >= 0; --i) {
                RotateScale(*w->GetPointAt(i), turn, old, false);
                shift(*w->GetPointAt(i));
            }
    }
    // The loops above all pass over k, so it gets its shift exactly once.
    shift(*t);
    UpdateContourNotches(*w, 0);
    w->InvalidatePaths();
}

// Makes the members of each active set on the piece follow the one that was changed, and returns 1
// when anything moved.
int EnforceEqualPoints(int pieceIndex)
{
    CPieceArray& pieces = *Design().PieceArray;
    if (pieceIndex < 0 || pieceIndex >= pieces.GetCount(1))
        return 0;
    Celement* piece = pieces.GetAt(pieceIndex);
    if (!piece)
        return 0;
    const PieceIds ids(*piece, nullptr);
    bool changed = false, outlineChanged = false;
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next) {
        // The id is passed with its sign, so suspended sets don't match.
        if (!ids.Match(set->PieceId))
            continue;
        set->PieceIndex = pieceIndex;
        if (!ResolveEqualPointSet(*set, *piece))
            continue;
        // The first member in list order that is marked and changed leads. Without one nothing was
        // edited in this set, and it is left alone.
        CEqualPoint* reference = nullptr;
        for (CEqualPoint* m = set->Members; m && !reference; m = m->Next)
            if (m->Position && m->Position->IsMarked() && m->Position->IsGradeChanged())
                reference = m;
        if (!reference)
            continue;
        for (CEqualPoint* m = set->Members; m; m = m->Next) {
            if (m == reference || !m->Position ||
                !EqualPointPositionsDiffer(*m->Position, *reference->Position))
                continue;
            // Runs once, before the first move, and pairs with the Recalc at the end.
            if (!changed)
                piece->Recalc(-1, 0, 0);
            changed = true;
            if (m->Kind == EqualPointContour)
                outlineChanged = true;
            CopyEqualPointGrading(*m, *reference->Position);
        }
    }
    // Runs even when nothing moved, because it also clears the changed flags for the next round.
    ResolveAllEqualPoints();
    if (!changed)
        return 0;
    // The seam is rebuilt only when an outline member moved; a moved button or internal contour
    // doesn't ask for it.
    if (outlineChanged && AutoReseamFlags() != 0)
        ReseamAfterEdit(*piece);
    piece->Recalc(-1, 1, 0);
    return 1;
}
