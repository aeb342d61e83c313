/*
 * Holds the document's sets of equal segments: stretches of piece outlines or internal contours
 * that are kept alike. A member names its piece, contour and end points by id; its indexes are
 * only a cache, which Resolve refreshes, so code that reads the indexes needs a successful Resolve
 * first. Each set links itself into one shared list, owns its members and owns a reference piece,
 * a copy of the first member's stretch in that member's frame. UpdateEqualSegments brings
 * everything back in step after pieces change: it drops members that no longer resolve, then empty
 * sets, and sets the pieces' flags anew. The same block format serves the design file, merging and
 * undo, where sets are read first and resolved afterwards.
 */
#include "patrona/piece/EqualSegments.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/DesignBlockUndoOp.h"
#include "patrona/piece/Element.h"
#include "patrona/designfile/records/LinkedRecords.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/geomops/EqualSegmentCompare.h"
#include "patrona/geomops/EqualSegmentUpkeep.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace {

constexpr const char* ColoursFile = "velmora_equals.ini";

CPieceArray& Pieces() { return *Design().PieceArray; }

// Array pieces without the template piece.
int ArrayCount() { return Pieces().GetCount(1); }

// Null when the list is shorter than the index. A negative index gives the first entry, so a
// caller holding an unset ContourIndex must still compare the entry's id, as Resolve does.
Cspecial_list* SpecialAt(const Celement& piece, int index)
{
    Cspecial_list* s = piece.GetFirstSpecial();
    for (int i = 0; s && i < index; ++i)
        s = s->GetNextSpecial();
    return s;
}

Ccont* ContourOf(Cspecial_list& special)
{
    if (special.GetSpecialKind() != SpecialKindContour)
        return nullptr;
    return ContourOfSpecial(special);
}

// Linear search, first match wins; -1 when the contour has no such point.
int IndexOfPointId(const Ccont& contour, int id)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (contour.GetPointAt(i)->GetId() == id)
            return i;
    return -1;
}

// The stretch a member is taken from: the piece's marked points, or an internal
// contour's selected range (else all of it). False when nothing is selected.
bool SelectedStretch(Celement& piece, Cspecial_list* special, Ccont*& contour, int& first, int& last)
{
    if (special) {
        contour = ContourOf(*special);
        // A selection value of 0 or more refuses the contour; the negative values below mean a
        // range or the whole contour.
        if (!contour || special->GetSelection() >= 0 || contour->GetPointCount() < 2)
            return false;
        int a = 0, b = 0;
        // The selected range counts from 1 while stretches count from 0: a range of 3 to 5 on an
        // 8-point contour gives first 2 and last 4. A range outside the contour falls back to the
        // whole contour.
        if (special->GetSelection() == -1 && SelectedContourRange(*special, a, b) && a >= 1 && b >= 1 &&
            a <= contour->GetPointCount() && b <= contour->GetPointCount()) {
            first = a - 1;
            last = b - 1;
        } else {
            first = 0;
            last = contour->GetPointCount() - 1;
        }
        return true;
    }
    contour = &piece;
    const CContourPoint* a = piece.GetMarkedPointA();
    const CContourPoint* b = piece.GetMarkedPointB();
    // Two marks on one point give no stretch. The order of the marks matters: first may be greater
    // than last, and the stretch then runs through the outline's end back to its start.
    if (!a || !b || a == b)
        return false;
    first = a->GetIndex();
    last = b->GetIndex();
    return true;
}

int SpecialPosition(const Celement& piece, const Cspecial_list* special)
{
    int i = 0;
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial(), ++i)
        if (s == special)
            return i;
    return -1;
}

// The piece an array entry offers for a member (see Resolve).
Celement* OfferedPiece(Celement& entry, const CEqualSegment& m)
{
    const int id = std::abs(m.PieceId);
    // A member on an internal contour is looked for on the array entry itself, never on its linked
    // or partner pieces.
    if (m.ContourId != 0)
        return &entry;
    // A positive id on the outline means the linked piece where the entry has one and its seam
    // side is negative, otherwise the entry.
    if (m.PieceId > 0) {
        Celement* linked = entry.GetLinkedPiece();
        return (linked && entry.GetSeamSide() < 0) ? linked : &entry;
    }
    // A negative id stands for a piece reached through a seam partner. The three routes are the
    // entry's partner, the linked piece's partner and the partner's linked piece, and each is
    // taken only when the id matches.
    if (Celement* p = entry.GetSeamPartner(); p && p->GetId() == id)
        return p;
    if (Celement* linked = entry.GetLinkedPiece())
        if (Celement* p = linked->GetSeamPartner(); p && p->GetId() == id)
            return p;
    if (Celement* p = entry.GetSeamPartner())
        if (Celement* linked = p->GetLinkedPiece(); linked && linked->GetId() == id)
            return linked;
    // The fallback need not be the member's piece, so callers compare the id of what they get. The
    // result is never null.
    return &entry;
}

// The first array entry (without the template) through which the member's piece is
// reached, its index in `index`; null when none.
Celement* FindMemberPiece(const CEqualSegment& m, int& index)
{
    // The sign of PieceId selects the route in OfferedPiece; the comparison itself uses the plain
    // id.
    const int id = std::abs(m.PieceId);
    for (int i = 0; i < ArrayCount(); ++i) {
        Celement* entry = Pieces().GetAt(i);
        if (!entry)
            continue;
        Celement* offered = OfferedPiece(*entry, m);
        if (offered && offered->GetId() == id) {
            index = i;
            return offered;
        }
    }
    return nullptr;
}

// Flips one flag on every member, so the members' relation to each other is unchanged while the
// head's value changes. The flag is passed as a pointer to member so that one loop serves Mirrored
// and Reversed.
void ToggleAll(CEqualSegment* head, int CEqualSegment::*flag)
{
    for (CEqualSegment* m = head; m; m = m->Next)
        m->*flag = m->*flag ? 0 : 1;
}

}  // namespace

// ---- kinds and names ------------------------------------------------------------------

char EqualSegmentKindLetter(int kind)
{
    switch (kind) {
    case EqualSegmentShape: return 'S';
    case EqualSegmentBaseLength: return 'B';
    case EqualSegmentBaseProportion: return 'P';
    case EqualSegmentAllProportions: return 'R';
    case EqualSegmentAllLengths: return 'L';
    default: return 'N';
    }
}

// Inverse of EqualSegmentKindLetter. The letter 'N', which that function writes for any kind it
// doesn't list, and all unknown letters give EqualSegmentShapeOld.
int EqualSegmentKindFromLetter(int letter)
{
    switch (letter) {
    case 'S': return EqualSegmentShape;
    case 'B': return EqualSegmentBaseLength;
    case 'P': return EqualSegmentBaseProportion;
    case 'R': return EqualSegmentAllProportions;
    case 'L': return EqualSegmentAllLengths;
    default: return EqualSegmentShapeOld;
    }
}

// Returns the head by reference, so the link and unlink helpers can replace it when the first set
// comes or goes.
CEqualSegmentSet*& EqualSegmentSets()
{
    static CEqualSegmentSet* sets = nullptr;
    return sets;
}
int& DrawEqualSegments()
{
    static int draw = 0;
    return draw;
}
VELMORA_STATE_STRUCT(Document, DrawEqualSegments);

// ---- members --------------------------------------------------------------------------

CEqualSegment::CEqualSegment(Celement* piece, Cspecial_list* contour, int mirrored, int reversed,
                             int anchorAtEnd, double factor, CEqualSegment* appendTo)
    : Mirrored(mirrored), Reversed(reversed), AnchorAtEnd(anchorAtEnd), Factor(factor)
{
    // Any member of the list may be passed; the new one goes after the last.
    if (appendTo) {
        while (appendTo->Next)
            appendTo = appendTo->Next;
        appendTo->Next = this;
        Prev = appendTo;
    }
    if (!piece)
        return;
    PieceId = piece->GetId();
    // One past the last entry stands for "not found". Resolve's quick check rejects that index and
    // searches by id instead.
    PieceIndex = ArrayCount();
    for (int i = 0; i < ArrayCount(); ++i) {
        Celement* entry = Pieces().GetAt(i);
        // Matches the pieces OfferedPiece would give: an outline member may belong to the linked
        // piece of an entry with a negative seam side, a contour member only to the entry itself.
        if (entry == piece ||
            (!contour && entry && entry->GetSeamSide() < 0 && entry->GetLinkedPiece() == piece)) {
            PieceIndex = i;
            break;
        }
    }
    Ccont* on = nullptr;
    int first = -1, last = -1;
    // Without a selected stretch the member keeps its piece id and index but gets no point ids.
    if (!SelectedStretch(*piece, contour, on, first, last))
        return;
    if (contour) {
        ContourId = contour->GetId();
        ContourIndex = SpecialPosition(*piece, contour);
    }
    StartIndex = first;
    EndIndex = last;
    StartPointId = on->GetPointAt(first)->GetId();
    EndPointId = on->GetPointAt(last)->GetId();
    const int n = on->GetPointCount();
    // Counts both ends and allows for the wrap: from 8 to 2 on a 10-point contour gives (2 - 8 +
    // 10) % 10 + 1 = 5, the points 8, 9, 0, 1 and 2.
    PointCount = (last - first + n) % n + 1;
}

// Sets the stored ids and flags and forgets every cached index. It also clears the links without
// unlinking, so it is meant for a member that is in no list.
void CEqualSegment::Init(int pieceId, int contourId, int startPointId, int endPointId, int pointCount,
                         int mirrored, int reversed, int anchorAtEnd, double factor)
{
    PieceId = pieceId;
    ContourId = contourId;
    StartPointId = startPointId;
    EndPointId = endPointId;
    PointCount = pointCount;
    Mirrored = mirrored;
    Reversed = reversed;
    AnchorAtEnd = anchorAtEnd;
    Factor = factor;
    PieceIndex = ContourIndex = StartIndex = EndIndex = -1;
    Next = Prev = nullptr;
}

// Refreshes the cached indexes from the ids and returns 1 when piece, contour and both end points
// were found. On 0 the start and end indexes keep their old values, so they must not be used.
int CEqualSegment::Resolve()
{
    // This mark stops the search at once. ReadEqualSegments can replace it with
    // EqualMemberToResolve so that members read back get another try.
    if (PieceIndex == EqualMemberUnresolvable)
        return 0;
    const int id = std::abs(PieceId);
    // Quick check of the cached values of a member on an internal contour.
    if (ContourId != 0 && PieceIndex >= 0 && PieceIndex < ArrayCount()) {
        if (Celement* entry = Pieces().GetAt(PieceIndex)) {
            Celement* piece = OfferedPiece(*entry, *this);
            if (piece->GetId() == id) {
                Cspecial_list* s = SpecialAt(*piece, ContourIndex);
                Ccont* c = s && s->GetId() == ContourId ? ContourOf(*s) : nullptr;
                if (c && StartIndex >= 0 && EndIndex >= 0 && StartIndex < c->GetPointCount() &&
                    EndIndex < c->GetPointCount() && c->GetPointAt(StartIndex)->GetId() == StartPointId &&
                    c->GetPointAt(EndIndex)->GetId() == EndPointId)
                    return 1;
            }
        }
    }
    // Outline members always come this way, since the quick check covers internal contours only.
    int index = -1;
    Celement* piece = FindMemberPiece(*this, index);
    if (!piece)
        return 0;
    PieceIndex = index;
    Ccont* contour = nullptr;
    int start = -1, end = -1;
    if (!LocateInPiece(*piece, contour, start, end, &ContourIndex))
        return 0;
    StartIndex = start;
    EndIndex = end;
    return 1;
}

// Finds the stretch in a given piece by ids, without looking at or changing the member's cache;
// the piece's own id isn't compared. This lets it work on a piece other than the one in the array.
// contourIndex may be null, and is written only when everything was found.
int CEqualSegment::LocateInPiece(Celement& piece, Ccont*& contour, int& startIndex, int& endIndex,
                                 int* contourIndex) const
{
    contour = &piece;
    int position = 0;
    if (ContourId != 0) {
        contour = nullptr;
        int i = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial(), ++i)
            if (s->GetId() == ContourId) {
                contour = ContourOf(*s);
                position = i;
                break;
            }
        if (!contour)
            return 0;
    }
    // Points are found by id because inserting or removing points shifts the indexes. Losing
    // either end point loses the whole stretch.
    startIndex = IndexOfPointId(*contour, StartPointId);
    endIndex = IndexOfPointId(*contour, EndPointId);
    if (startIndex < 0 || endIndex < 0)
        return 0;
    if (contourIndex)
        *contourIndex = position;
    return 1;
}

// Like Resolve, but hands out the pointers and leaves the member unchanged. On 0 the piece may
// still be set, while contour and indexes aren't usable.
int CEqualSegment::Locate(Celement*& piece, Ccont*& contour, int& startIndex, int& endIndex) const
{
    int index = -1;
    piece = FindMemberPiece(*this, index);
    return piece ? LocateInPiece(*piece, contour, startIndex, endIndex) : 0;
}

void CEqualSegment::Write(FILE* file) const
{
    WriteDesignByte(EqualSegmentsTagMember, file);
    WriteDesignLong(PieceId, file);
    WriteDesignLong(ContourId, file);
    WriteDesignLong(StartPointId, file);
    WriteDesignLong(EndPointId, file);
    WriteDesignInt(PointCount, file);
    WriteDesignInt(Mirrored, file);
    WriteDesignInt(Reversed, file);
    // Anchor and factor are optional tagged fields after the fixed ones, written only when they
    // differ from what ReadEqualSegment assumes. ReadSetBody depends on their coming after the
    // member they belong to.
    if (AnchorAtEnd)
        WriteDesignByte(EqualSegmentsTagAnchor, file);
    if (Factor > 0.0) {
        WriteDesignByte(EqualSegmentsTagFactor, file);
        WriteDesignReal(Factor, file);
    }
}

// Reads the fixed fields that follow the member tag, in the order Write puts them. The caller owns
// the result and must check for a failed read, since a member is returned in any case.
CEqualSegment* ReadEqualSegment(FILE* file)
{
    auto* m = new CEqualSegment;
    const int pieceId = ReadDesignLong(file);
    const int contourId = ReadDesignLong(file);
    const int startId = ReadDesignLong(file);
    const int endId = ReadDesignLong(file);
    const int count = ReadDesignInt(file);
    const int mirrored = ReadDesignInt(file);
    const int reversed = ReadDesignInt(file);
    // No anchor and a factor of -1, meaning none, until ReadSetBody meets the tags that say
    // otherwise.
    m->Init(pieceId, contourId, startId, endId, count, mirrored, reversed, 0, -1.0);
    return m;
}

void SkipEqualSegment(FILE* file) { delete ReadEqualSegment(file); }

// ---- sets -----------------------------------------------------------------------------

CEqualSegmentSet::CEqualSegmentSet(const std::string& name, int kind)
    : Reference(CreateNewPiece(0)), Colour(ReadEqualSegmentColour(name)), Name(name), Kind(kind)
{
    if (Reference)
        Reference->SetId(0);
    // A set belongs to the shared list from its construction, which is why readers may ignore the
    // pointer they get back.
    AppendToList();
}

CEqualSegmentSet::CEqualSegmentSet(const std::string& name, int kind, Celement* piece, Cspecial_list* contour)
    : Reference(CreateNewPiece(0)), Colour(ReadEqualSegmentColour(name)), Name(name), Kind(kind)
{
    AppendToList();
    if (!piece)
        return;
    // The first member is neither mirrored nor reversed: it defines the frame in which later
    // members are described.
    Members = new CEqualSegment(piece, contour, 0, 0, 0, -1.0, nullptr);
    piece->SetEqualSegments(1);
    Ccont* on = nullptr;
    int first = 0, last = 0;
    // Attached darts and axes are copied only for an outline stretch, which a null contour stands
    // for.
    if (Reference && SelectedStretch(*piece, contour, on, first, last))
        CopyStretchToReference(*Reference, *on, first, last, Kind, 0, 0, contour == nullptr);
}

// Frees the members and the reference piece but doesn't unlink the set. Deleting a listed set goes
// through DeleteEqualSegmentSet, or the list would keep a dangling pointer.
CEqualSegmentSet::~CEqualSegmentSet()
{
    while (Members) {
        CEqualSegment* next = Members->Next;
        delete Members;
        Members = next;
    }
    delete Reference;
}

void CEqualSegmentSet::AppendToList() { AppendRecord(EqualSegmentSets(), this); }

void CEqualSegmentSet::AppendMember(CEqualSegment* member)
{
    if (member)
        AppendRecord(Members, member);
}

void CEqualSegmentSet::UnlinkMember(CEqualSegment* member)
{
    if (member)
        UnlinkRecord(Members, member);
}

int CEqualSegmentSet::MemberCount() const { return CountRecords(Members); }

// Adds the piece's selected stretch and, if it differs from the reference, changes the piece to
// match. Returns 0 for a null or template piece, when nothing is selected, or when the new member
// doesn't resolve.
int CEqualSegmentSet::AddMember(Celement* piece, Cspecial_list* contour, int mirrored, int reversed,
                                int anchorAtEnd)
{
    Ccont* on = nullptr;
    int first = 0, last = 0;
    if (!piece || piece->IsTemplate() || !SelectedStretch(*piece, contour, on, first, last))
        return 0;
    auto* member = new CEqualSegment(piece, contour, mirrored, reversed, anchorAtEnd, -1.0, nullptr);
    AppendMember(member);
    piece->SetEqualSegments(1);
    if (!member->Resolve())
        return 0;
    Celement* located = nullptr;
    Ccont* stretch = nullptr;
    int start = 0, end = 0;
    // The order of the two tests matters: IsMemberEqual runs only once Locate has filled the
    // pointers. A member that can't be located counts as equal, so ApplyToMember below never gets
    // a null piece.
    const bool equal =
        !member->Locate(located, stretch, start, end) || IsMemberEqual(*member, located, stretch, start, end);
    if (equal)
        return 1;
    // The piece is saved for undo before ApplyToMember changes it; saving afterwards would record
    // the changed shape. A piece that isn't itself an array entry has no index to save under.
    const int index = Design().PieceArray->IndexOfExact(piece);
    if (index >= 0)
        GetUndoManager()->SavePiece(index, 0, piece);
    ApplyToMember(*member, located, stretch, start, end);
    return 1;
}

// Compares cached indexes, so the members must have been resolved since the pieces last changed.
// Start and end must match in that order; the same stretch given backwards isn't found.
CEqualSegment* CEqualSegmentSet::FindMember(int pieceIndex, int contourIndex, int startIndex,
                                            int endIndex) const
{
    for (CEqualSegment* m = Members; m; m = m->Next)
        if (m->PieceIndex == pieceIndex && m->ContourIndex == contourIndex && m->StartIndex == startIndex &&
            m->EndIndex == endIndex)
            return m;
    return nullptr;
}

int CEqualSegmentSet::Locate(const CEqualSegment& member, Celement*& piece, Ccont*& contour, int& startIndex,
                             int& endIndex) const
{
    return member.Locate(piece, contour, startIndex, endIndex);
}

int CEqualSegmentSet::LocateInPiece(const CEqualSegment& member, Celement& piece, Ccont*& contour,
                                    int& startIndex, int& endIndex) const
{
    return member.LocateInPiece(piece, contour, startIndex, endIndex);
}

// Copies the head member's stretch into the reference again, undoing its mirroring and reversal.
// Nothing changes when the set is empty, has no reference piece or its head can't be located.
void CEqualSegmentSet::RebuildReference()
{
    Celement* piece = nullptr;
    Ccont* contour = nullptr;
    int start = 0, end = 0;
    if (!Members || !Reference || !Members->Locate(piece, contour, start, end))
        return;
    CopyStretchToReference(*Reference, *contour, start, end, Kind, Members->Mirrored, Members->Reversed,
                           Members->ContourId == 0);
    ReferenceLength = Members->Factor;
}

void CEqualSegmentSet::Write(FILE* file) const
{
    WriteDesignByte(EqualSegmentsTagSet, file);
    WriteDesignByte(EqualSegmentKindLetter(Kind), file);
    WriteDesignString(Name, file);
    for (const CEqualSegment* m = Members; m; m = m->Next)
        m->Write(file);
    WriteDesignByte(RecordTagEnd, file);
}

namespace {

// The body of a set record after its kind letter and name; members go to `set` (when
// given) and the byte that ended the record is consumed.
void ReadSetBody(FILE* file, CEqualSegmentSet* set)
{
    CEqualSegment* last = nullptr;
    // Failures are judged against this mark, so only errors from this point on end the loop.
    // Without the check a file cut short could keep it going.
    const unsigned mark = DesignReadMark();
    for (;;) {
        const int tag = ReadDesignByte(file);
        if (DesignReadFailedSince(mark))
            return;
        if (tag == EqualSegmentsTagMember) {
            CEqualSegment* m = ReadEqualSegment(file);
            // A member cut off by a failed read is dropped; those read before it stay in the set.
            if (DesignReadFailedSince(mark)) {
                delete m;
                return;
            }
            if (set) {
                set->AppendMember(m);
                last = m;
            } else {
                delete m;
                last = nullptr;
            }
        } else if (tag == EqualSegmentsTagAnchor) {
            // An anchor or factor applies to the member just read. With no member kept, as when
            // skipping, its bytes are still consumed so that the next tag is read from the right
            // place.
            if (last)
                last->AnchorAtEnd = 1;
        } else if (tag == EqualSegmentsTagFactor) {
            const double factor = ReadDesignReal(file);
            if (last)
                last->Factor = factor;
        } else {
            return;
        }
    }
}

}  // namespace

// Reads a record whose set tag has already been consumed. The set returned is already in the
// shared list, so the caller must not append or free it.
CEqualSegmentSet* ReadEqualSegmentSet(FILE* file)
{
    const int kind = EqualSegmentKindFromLetter(ReadDesignByte(file));
    const std::string name = ReadDesignString(file, EqualSegmentNameLength);
    // A nameless set isn't created, but its body is read through, so the next record starts where
    // it should.
    if (name.empty()) {
        ReadSetBody(file, nullptr);
        return nullptr;
    }
    auto* set = new CEqualSegmentSet(name, kind);
    ReadSetBody(file, set);
    return set;
}

void SkipEqualSegmentSet(FILE* file)
{
    ReadDesignByte(file);
    SkipDesignString(file);
    ReadSetBody(file, nullptr);
}

namespace {

// Set records while the next byte is ':'; the byte that ends the block is consumed.
template <class F>
void ForEachSetRecord(FILE* file, F&& read)
{
    // The callback must consume exactly one whole record; otherwise the byte tested next would
    // come from the middle of one.
    const unsigned mark = DesignReadMark();
    while (ReadDesignByte(file) == EqualSegmentsTagSet && !DesignReadFailedSince(mark))
        read();
}

}  // namespace

void WriteEqualSegments(FILE* file)
{
    WriteDesignByte(DesignTagEqualSegments, file);
    for (const CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        set->Write(file);
    WriteDesignByte(RecordTagEnd, file);
}

// Replaces all sets with those of a block whose leading tag was already consumed. Nothing is
// resolved here: the pieces must be in place before UpdateEqualSegments runs, as it deletes every
// member it can't find.
void ReadEqualSegments(FILE* file, int resolveLater)
{
    ClearEqualSegments();
    ForEachSetRecord(file, [&] { ReadEqualSegmentSet(file); });
    // Resolve refuses members marked unresolvable without searching, so the mark is exchanged for
    // one that lets it search once the pieces are back.
    if (resolveLater)
        for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
            for (CEqualSegment* m = set->Members; m; m = m->Next)
                if (m->PieceIndex == EqualMemberUnresolvable)
                    m->PieceIndex = EqualMemberToResolve;
}

// Adds the sets of a block behind the existing ones and renames those whose names are taken. The
// last old set is remembered first because reading appends straight to the shared list.
void MergeEqualSegments(FILE* file)
{
    CEqualSegmentSet* lastBefore = EqualSegmentSets();
    while (lastBefore && lastBefore->Next)
        lastBefore = lastBefore->Next;
    ForEachSetRecord(file, [&] { ReadEqualSegmentSet(file); });
    // With no sets beforehand there is no existing name to clash with, and the names stay as read.
    if (!lastBefore)
        return;
    // Looks at every set before the given one, so an incoming set is also checked against incoming
    // sets that were renamed earlier in the loop.
    auto nameTakenBefore = [](const CEqualSegmentSet* set, const std::string& name) {
        for (const CEqualSegmentSet* s = EqualSegmentSets(); s && s != set; s = s->Next)
            if (s->Name == name)
                return true;
        return false;
    };
    for (CEqualSegmentSet* set = lastBefore->Next; set; set = set->Next)
        while (nameTakenBefore(set, set->Name))
            set->Name = MakeNextName(set->Name);
}

void SkipEqualSegments(FILE* file)
{
    ForEachSetRecord(file, [&] { SkipEqualSegmentSet(file); });
}

// Null when the name is empty or taken, the piece is null or a template, or nothing is selected.
// The checks come before construction because the constructor links the set into the list at once.
CEqualSegmentSet* CreateEqualSegmentSet(const std::string& name, int kind, Celement* piece,
                                        Cspecial_list* contour)
{
    if (name.empty() || !piece || piece->IsTemplate())
        return nullptr;
    for (const CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next)
        if (s->Name == name)
            return nullptr;
    Ccont* on = nullptr;
    int first = 0, last = 0;
    if (!SelectedStretch(*piece, contour, on, first, last))
        return nullptr;
    return new CEqualSegmentSet(name, kind, piece, contour);
}

int DeleteEqualSegmentSet(CEqualSegmentSet* set)
{
    if (!set)
        return 0;
    // Unlinking comes first, while the set's links can still be read.
    UnlinkRecord(EqualSegmentSets(), set);
    delete set;
    return 1;
}

void ClearEqualSegments()
{
    while (EqualSegmentSets())
        DeleteEqualSegmentSet(EqualSegmentSets());
}
VELMORA_STATE_RESET(Document, ClearEqualSegments);

// To be run after pieces or sets change. Clears the flags of all pieces, drops what no longer
// resolves and sets the flags again from the members left; with rebuild, each reference is also
// copied anew from its set's head.
void UpdateEqualSegments(int rebuild)
{
    CPieceArray& pieces = Pieces();
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (Celement* p = pieces.GetAt(i)) {
            p->SetEqualSegments(0);
            if (Celement* linked = p->GetLinkedPiece())
                linked->SetEqualSegments(0);
        }
    for (CEqualSegmentSet* set = EqualSegmentSets(); set;) {
        // Both this successor and the member's below are taken beforehand, because the current set
        // or member may be deleted in the loop body.
        CEqualSegmentSet* following = set->Next;
        for (CEqualSegment* m = set->Members; m;) {
            CEqualSegment* next = m->Next;
            if (!m->Resolve()) {
                const bool wasHead = m == set->Members;
                set->UnlinkMember(m);
                delete m;
                // The new head becomes the unmirrored, unreversed frame of the set.
                if (wasHead && set->Members) {
                    // If the head of a set with Mirrored 0, 1, 0, 1 goes, the rest reads 1, 0, 1
                    // and is toggled to 0, 1, 0: the new head is unmirrored and the others keep
                    // their relation to it.
                    if (set->Members->Mirrored)
                        ToggleAll(set->Members, &CEqualSegment::Mirrored);
                    if (set->Members->Reversed)
                        ToggleAll(set->Members, &CEqualSegment::Reversed);
                }
            }
            m = next;
        }
        Celement* piece = nullptr;
        Ccont* contour = nullptr;
        int start = 0, end = 0;
        // A set goes when its last member is gone; a set with a single member is kept.
        if (!set->Members || !set->Members->Locate(piece, contour, start, end)) {
            DeleteEqualSegmentSet(set);
            set = following;
            continue;
        }
        if (rebuild)
            set->RebuildReference();
        for (CEqualSegment* m = set->Members; m; m = m->Next) {
            // Members with a negative id, reached through a seam partner, set no flag.
            if (m->PieceId <= 0 || m->PieceIndex < 0)
                continue;
            Celement* entry = pieces.GetAt(m->PieceIndex);
            if (!entry)
                continue;
            Celement* linked = entry->GetLinkedPiece();
            // The same choice as in OfferedPiece, so the flag lands on the piece that carries the
            // stretch.
            if (m->ContourId == 0 && linked && entry->GetSeamSide() < 0)
                linked->SetEqualSegments(1);
            else
                entry->SetEqualSegments(1);
        }
        set = following;
    }
}

bool ModelPieceHasEqualSegments(const Celement& piece) { return piece.HasEqualSegments() != 0; }

void ModelSaveEqualSegmentsForUndo() { GetUndoManager()->SaveEqualSegments(); }

void ModelJoinEqualSegments(Celement& copy, Celement& source, int mirrored)
{
    CopyEqualSegmentsToPiece(source, copy, mirrored);
}

// The flag is ignored; the work is passing the piece's segments on to the other members.
void ModelUpdateEqualSegmentLengths(int pieceIndex, int flag)
{
    (void)flag;
    PropagateEqualSegments(pieceIndex, 0);
}

void ModelLeaveEqualSegmentsAt(Celement& piece, CContourPoint& a, CContourPoint& b)
{
    DropEqualSegmentsAcrossCut(piece, &a, &b);
}

// Adapts the outline members of a piece whose points are put in reverse order. pointCount is the
// number of outline points. Members on internal contours, and members that store the id negated,
// are left alone.
void ReverseEqualSegmentsOfPiece(Celement& piece, int pointCount)
{
    bool saved = false;
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next) {
            if (m->ContourId != 0 || m->PieceId != piece.GetId())
                continue;
            // The undo record is taken once, before the first change, and not at all when the
            // piece has no outline member.
            if (!saved) {
                ModelSaveEqualSegmentsForUndo();
                saved = true;
            }
            m->Mirrored = !m->Mirrored;
            m->Reversed = !m->Reversed;
            m->AnchorAtEnd = !m->AnchorAtEnd;
            // Point i becomes point pointCount - 1 - i, and the ends change places so the stretch
            // still runs forwards: with 10 points, 2 to 5 becomes 4 to 7. The old start is kept
            // because it is overwritten before the end is worked out.
            const int start = m->StartIndex;
            m->StartIndex = pointCount - 1 - m->EndIndex;
            m->EndIndex = pointCount - 1 - start;
            std::swap(m->StartPointId, m->EndPointId);
        }
}

void ModelReverseEqualSegments(Celement& piece, int pointCount)
{
    ReverseEqualSegmentsOfPiece(piece, pointCount);
}

// Moves members on internal contours from one piece to another by changing the piece id; outline
// members stay with the source. Contour and point ids are kept, so the target must hold the
// contours under the same ids for the members to resolve.
void RetargetEqualSegments(const Celement& sourcePiece, Celement& targetPiece)
{
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (m->ContourId != 0 && m->PieceId == sourcePiece.GetId())
                m->PieceId = targetPiece.GetId();
    targetPiece.SetEqualSegments(1);
}

// ---- reference pieces -------------------------------------------------------------------

void MirrorPieceX(Celement& piece)
{
    // Negates x throughout the piece, touching the second size set only when it is enabled. The
    // point order stays, so the outline runs the other way round afterwards.
    const bool second = Design().SecondSizeSetEnabled != 0;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        p->MirrorAxis(true, false, second, false);
        for (Cnotch* notch : p->GetNotches()) {
            // Notch shapes hold x values per size set and need negating for each set in use. The
            // angle belongs to the notch as a whole and is negated once, outside this loop; inside
            // it, two sets would cancel out.
            for (int set = 0; set < (second ? 2 : 1); ++set) {
                CNotchShape& shape = notch->Shape(set == 1);
                for (int s = 0; s < shape.BaseX.GetCount(); ++s)
                    shape.BaseX.SetAt(s, -shape.BaseX.GetAt(s));
                for (int s = 0; s < shape.EndX.GetCount(); ++s)
                    shape.EndX.SetAt(s, -shape.EndX.GetAt(s));
            }
            notch->Angle = -notch->Angle;
        }
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* position = dynamic_cast<CPointPosition*>(o))
                position->MirrorAxis(true, false, second, false);
    }
    piece.InvalidatePaths();
}

// Puts the points in reverse order and adapts what depends on direction: seam values, notch
// distances and attached objects. Fewer than two points have no direction to change.
void ReversePiece(Celement& piece)
{
    const int n = piece.GetPointCount();
    if (n < 2)
        return;
    // A segment's seam values move to the point that starts it after the reversal.
    struct Seam {
        double width, second;
        int taper, hasSecond;
    };
    // Seam values and point pointers are collected before the contour is emptied, since the values
    // are overwritten point by point further down.
    std::vector<Seam> seams;
    std::vector<CContourPoint*> points;
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        seams.push_back(
            {p->GetSeamWidth(), p->GetSecondSeamWidth(), p->GetSeamFlag(), p->HasSecondSeamWidth()});
        points.push_back(p);
    }
    piece.RemoveAt(0, n);
    for (int i = n - 1; i >= 0; --i)
        piece.Add(points[static_cast<size_t>(i)]);
    for (int i = 0; i < n; ++i) {
        CContourPoint* p = piece.GetPointAt(i);
        // With 4 points, new point 1 is old point 2 and takes the values of old point 3; new point
        // 0, old point 3, takes those of old point 0. So values move to the other end of the same
        // segment. The modulo covers i = 0, where n - i would lie outside the array.
        const Seam& s = seams[static_cast<size_t>((n - i) % n)];
        p->SetSeamWidth(s.width);
        p->SetSecondSeamWidth(s.second);
        p->SetSeamFlag(s.taper);
        p->SetHasSecondSeamWidth(s.hasSecond);
        for (Cnotch* notch : p->GetNotches())
            for (int set = 0; set < 2; ++set) {
                // A notch's distance from its point is signed along the outline, so it changes
                // sign with the direction.
                CGradedValueArray& d = notch->Shape(set == 1).PointDistance;
                for (int k = 0; k < d.GetCount(); ++k)
                    d.SetAt(k, -d.GetAt(k));
            }
        for (CAttachedObject* o = p->GetFirstAttached(); o; o = o->GetNextAttached())
            o->ReverseDirection();
    }
    piece.InvalidatePaths();
}

// Brings a span on a closed outline of n points into the view of a stretch of k points, seen from
// its point t. With n = 10, k = 6 and t = 4, a span of 7 becomes -3 and leads to stretch point 1.
// A span whose other end lies outside stays outside the range -t to k - t - 1, so the caller still
// has to test it.
int StretchRelativeSpan(int span, int n, int k, int t)
{
    if (n <= 0)
        return span;
    span %= n;
    if (span < -t)
        span += n;
    else if (span >= k - t)
        span -= n;
    return span;
}

void CopyStretchToReference(Celement& reference, Ccont& source, int startIndex, int endIndex, int kind,
                            int mirrored, int reversed, bool withAttached)
{
    // Bad indexes leave the reference as it was. The test comes before the flags are changed, so
    // this return has nothing to restore.
    const int n = source.GetPointCount();
    if (n == 0 || startIndex < 0 || endIndex < 0 || startIndex >= n || endIndex >= n)
        return;
    // The automatic reseaming flags are zero while the reference is taken apart and rebuilt, and
    // are restored at the end. Any return added in between must restore them too.
    int& flags = AutoReseamFlags();
    const int savedFlags = flags;
    flags = 0;
    // For these two kinds the ends of the source stretch become grade points. This changes the
    // source itself, and comes before the copying so the copies are made from marked points.
    if (kind == EqualSegmentBaseLength || kind == EqualSegmentBaseProportion) {
        source.GetPointAt(startIndex)->SetGradePoint(1);
        source.GetPointAt(endIndex)->SetGradePoint(1);
    }
    reference.InvalidatePaths();
    for (int i = reference.GetPointCount() - 1; i >= 0; --i)
        reference.RemovePoint(reference.GetPointAt(i), 0, 1, 0);

    const int m = (endIndex - startIndex + n) % n + 1;
    const double tolerance = Design().Tolerance;
    const int base = Design().BaseSizeIndex;
    for (int k = 0; k < m; ++k) {
        const CContourPoint* from = source.GetPointAt((startIndex + k) % n);
        auto* copy = new CContourPoint(*from, 1, 0);
        // Only the notches that lie inside the stretch come with its ends.
        CNotchArray& notches = copy->GetNotches();
        for (int j = notches.GetSize() - 1; j >= 0; --j) {
            const double d = notches[j]->FirstSetShape.PointDistance.GetAt(base);
            // A notch's signed distance tells on which side of its point it lies. At the first
            // point those before or on it are dropped, at the last those after or on it, within
            // the tolerance; inner points keep all of theirs.
            if ((k == 0 && d < tolerance) || (k == m - 1 && d > -tolerance)) {
                Cnotch* dropped = notches[j];
                notches.RemoveAt(j);
                delete dropped;
            }
        }
        // Darts and axes whose other end lies inside the stretch; an axis takes its span
        // as the stretch sees it (the comparison reads it so).
        CAttachedObject* last = nullptr;
        auto append = [&](CAttachedObject* clone) {
            if (last)
                clone->InsertAfter(last);
            else
                copy->SetFirstAttached(clone);
            last = clone;
        };
        if (withAttached)
            for (CAttachedObject* o = from->GetFirstAttached(); o; o = o->GetNextAttached()) {
                if (const auto* dart = dynamic_cast<const Cmatper*>(o)) {
                    const int d = dart->GetPointOffset();
                    // From point k the other end must fall within 0 to m - 1. With m = 6 and k =
                    // 2, offsets -2 and 3 are kept and 4 is not; an offset of 0 is never copied.
                    if ((d < 0 && -k <= d) || (d > 0 && d < m - k))
                        append(dart->Clone(nullptr));
                } else if (const auto* axis = dynamic_cast<const Caxe*>(o)) {
                    const int span = StretchRelativeSpan(axis->GetSpan(), n, m, k);
                    if (span >= -k && span < m - k) {
                        CAttachedObject* clone = axis->Clone(nullptr);
                        // The clone takes the converted span because the reference has only the
                        // stretch's points, and the span over the full outline would lead past
                        // them.
                        clone->SetSpan(span);
                        append(clone);
                    }
                }
            }
        reference.Add(copy);
    }
    if (mirrored)
        MirrorPieceX(reference);
    if (reversed)
        ReversePiece(reference);
    flags = savedFlags;
}

// ---- colours --------------------------------------------------------------------------

uint32_t ReadEqualSegmentColour(const std::string& name)
{
    // Looks up the colour under the set's name, as three numbers for red, green and blue. The
    // result holds red in the lowest byte.
    const std::string value = platform::GetProfileString(ColoursFile, "Colors", name, "", 100);
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(value.c_str(), "%u %u %u", &r, &g, &b) == 3)
        return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
    // A new name takes one of the 125 cube colours and keeps it from now on.
    const int i = std::rand() % 125;
    // Steps 0 to 4 give 0, 64, 128, 192 and 255, the last capped because 256 doesn't fit a byte.
    auto level = [](int v) { return v * 64 > 255 ? 255u : static_cast<unsigned>(v * 64); };
    // The three base-5 digits of i choose the levels: for i = 37 red is 128, green 64 and blue
    // 128, which makes 0x804080.
    const uint32_t colour = level((i / 5) % 5) | level((i / 25) % 5) << 8 | level(i % 5) << 16;
    // Storing the choice gives the same name the same colour next time; reading the colour of an
    // unknown name therefore writes to the profile.
    WriteEqualSegmentColour(colour, name);
    return colour;
}

void WriteEqualSegmentColour(uint32_t colour, const std::string& name)
{
    char value[40];
    std::snprintf(value, sizeof value, "%u %u %u", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    platform::WriteProfileString(ColoursFile, "Colors", name, value);
}

namespace {
// Undo reads with resolveLater set, since members may come back before the pieces they refer to.
// RebuildEqualSegments then resolves them and renews the references.
void ReadEqualSegmentsToResolve(FILE* file) { ReadEqualSegments(file, 1); }
void RebuildEqualSegments() { UpdateEqualSegments(1); }
}  // namespace

CUndoOp* NewEqualSegmentsUndoOp()
{
    return new CDesignBlockUndoOp({DesignTagEqualSegments, WriteEqualSegments, ReadEqualSegmentsToResolve,
                                   RebuildEqualSegments, NewEqualSegmentsUndoOp});
}

// ---- mirrored pieces --------------------------------------------------------------------

int FindEqualSegmentPartner(const Celement& piece, const CContourPoint& point, CContourPoint*& partner)
{
    // Looks for a set in which two outline members of this piece both end at the point and
    // together go round the outline, one from A to B and the other from B to A. The partner is the
    // end they share besides the point itself; it stays null when 0 is returned.
    partner = nullptr;
    const int id = point.GetId();
    for (const CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next) {
        const CEqualSegment* q = nullptr;
        const CEqualSegment* p = nullptr;
        for (const CEqualSegment* m = set->Members; m && !p; m = m->Next) {
            if (std::abs(m->PieceId) != piece.GetId() || m->ContourId != 0)
                continue;
            if (std::abs(m->StartPointId) != id && std::abs(m->EndPointId) != id)
                continue;
            if (!q)
                q = m;
            else
                p = m;
        }
        // Fewer than two matching members in this set: the next set is tried.
        if (!p)
            continue;
        // The first set with two such members decides. If their ends don't cross over, the answer
        // is 0 and later sets aren't looked at.
        if (q->StartPointId == q->EndPointId || q->StartPointId != p->EndPointId ||
            p->StartPointId != q->EndPointId)
            return 0;
        // With members 12 to 40 and 40 to 12, the point 12 gets 40 as its partner, and 40 gets 12.
        const int other = q->EndPointId != id ? q->EndPointId : q->StartPointId;
        const int index = IndexOfPointId(piece, other);
        if (index < 0)
            return 0;
        partner = piece.GetPointAt(index);
        return 1;
    }
    return 0;
}

// Limits the point's grading to the line joining it and its partner, so that in the other sizes it
// moves only along that line. Does nothing for a point without a partner.
void ConstrainGradingToPartner(Celement& piece, CContourPoint& point)
{
    CContourPoint* partner = nullptr;
    if (!FindEqualSegmentPartner(piece, point, partner))
        return;
    const double dx = partner->GetX() - point.GetX();
    const double dy = partner->GetY() - point.GetY();
    // Points this close together give no usable direction to project on.
    if (std::hypot(dx, dy) <= Design().Tolerance)
        return;
    const CDesignContext& d = Design();
    for (int s = 0; s < d.SizeCount; ++s) {
        // The offsets are measured from the base size, which therefore stays as it is.
        if (s == d.BaseSizeIndex)
            continue;
        double x = point.GetXAtSize(s) - point.GetX();
        double y = point.GetYAtSize(s) - point.GetY();
        // The offset is projected, not the position, so the line runs through the origin in the
        // partner's direction. With the partner at dx = 100, dy = 0, an offset of (3, 2) becomes
        // (3, 0).
        ProjectPointOnLineThrough(0.0, 0.0, dx, dy, &x, &y);
        point.SetXAtSize(s, point.GetX() + x);
        point.SetYAtSize(s, point.GetY() + y);
    }
}
