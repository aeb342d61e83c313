// Fresh object ids for newly read pieces and every reference to them rewritten.

#include "patrona/geomops/IdRenumber.h"

#include <algorithm>
#include <cstdlib>

#include "datrix/GenFile.h"
#include "datrix/LineArray.h"
#include "datrix/Segment.h"
#include "patrona/geomops/DocumentRenumber.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"

// ---- the map ----------------------------------------------------------------------------

std::size_t CIdRenumberMap::FirstEntryIndex::SlotOf(uint64_t key) const
{
    // Objects take their ids in sequence and are renumbered in the same order, so runs of
    // 16 neighbouring ids keep neighbouring slots (one cache line apart at most); the runs
    // themselves are spread by a mixed hash. A table far larger than the cache is then
    // walked nearly in order rather than at random.
    uint64_t h = (key >> 4) + 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    h = (h << 4) | (key & 15u);
    const std::size_t mask = keys.size() - 1;
    std::size_t slot = static_cast<std::size_t>(h) & mask;
    while (entries[slot] >= 0 && keys[slot] != key)
        slot = (slot + 1) & mask;
    return slot;
}

void CIdRenumberMap::FirstEntryIndex::Grow(std::size_t slotCount)
{
    std::vector<uint64_t> oldKeys = std::move(keys);
    std::vector<int> oldEntries = std::move(entries);
    keys.assign(slotCount, 0);
    entries.assign(slotCount, -1);
    for (std::size_t i = 0; i < oldKeys.size(); ++i)
        if (oldEntries[i] >= 0) {
            const std::size_t slot = SlotOf(oldKeys[i]);
            keys[slot] = oldKeys[i];
            entries[slot] = oldEntries[i];
        }
}

void CIdRenumberMap::FirstEntryIndex::Emplace(uint64_t key, int entry)
{
    if ((used + 1) * 2 > keys.size())
        Grow(keys.empty() ? 16 : keys.size() * 2);
    const std::size_t slot = SlotOf(key);
    if (entries[slot] >= 0)
        return;  // the first entry of a key wins
    keys[slot] = key;
    entries[slot] = entry;
    ++used;
}

int CIdRenumberMap::FirstEntryIndex::Find(uint64_t key) const
{
    if (keys.empty())
        return -1;
    const std::size_t slot = SlotOf(key);
    return entries[slot];
}

namespace {
constexpr std::size_t kDirectFloor = 4096;  // ids always worth a direct slot
}  // namespace

bool CIdRenumberMap::FirstById::Cover(int id, std::size_t count)
{
    // The direct span stays within a few times the entries (or the room reserved).
    const std::size_t limit = kDirectFloor + 4 * std::max(count, reserved);
    const int64_t at = static_cast<int64_t>(id);
    if (direct.empty()) {
        // A run of ids mostly rises from its first: there is room for it, whose slots are
        // filled as the ids reach them, so that those past the run's end are never written.
        direct.reserve(std::min(limit, std::max(kDirectFloor, 2 * reserved)));
        direct.assign(kDirectFloor, -1);
        low = at;
        return true;
    }
    const int64_t high = low + static_cast<int64_t>(direct.size());
    const int64_t newLow = std::min(low, at);
    const int64_t newHigh = std::max(high, at + 1);
    const auto needed = static_cast<std::size_t>(newHigh - newLow);
    if (needed > limit)
        return false;
    if (at >= high && needed <= direct.capacity()) {
        direct.resize(std::min(direct.capacity(), std::max(needed, direct.size() + kDirectFloor)), -1);
        return true;
    }
    // Doubled (at most to the limit) towards the new id, so that growing costs no more
    // than the entries; downwards no further than id 1, since ids below it stay out.
    std::size_t size = std::min(limit, std::max(needed, 2 * direct.size()));
    int64_t grownLow = low;
    if (at < low) {
        grownLow = std::max<int64_t>(1, newHigh - static_cast<int64_t>(size));
        size = static_cast<std::size_t>(newHigh - grownLow);
    }
    std::vector<int> grown(size, -1);
    std::copy(direct.begin(), direct.end(), grown.begin() + (low - grownLow));
    direct = std::move(grown);
    low = grownLow;
    return true;
}

bool CIdRenumberMap::FirstById::EnterFirst(int id, int entry, std::size_t count)
{
    const int64_t at = static_cast<int64_t>(id) - low;
    if (at >= 0 && at < static_cast<int64_t>(direct.size())) {
        int& slot = direct[static_cast<std::size_t>(at)];
        if (slot >= 0)
            return false;
        if (!directIdsBeyond || beyond.Find(static_cast<uint32_t>(id)) < 0) {
            slot = entry;
            return true;
        }
        return false;
    }
    if (beyond.Find(static_cast<uint32_t>(id)) >= 0)
        return false;
    if (id >= 1 && Cover(id, count)) {
        direct[static_cast<std::size_t>(static_cast<int64_t>(id) - low)] = entry;
    } else {
        beyond.Emplace(static_cast<uint32_t>(id), entry);
        directIdsBeyond = directIdsBeyond || id >= 1;
    }
    return true;
}

CIdRenumberMap::CIdRenumberMap() : counter(&Design().NextObjectId) {}

int CIdRenumberMap::Add(int kind, int oldId)
{
    const int i = GetCount();
    const int fresh = (*counter)++;
    all.push_back({oldId, kind, fresh});
    if (!first.EnterFirst(oldId, i, all.size())) {
        laterByKind.Emplace(Key(kind, oldId), i);
        laterByKindMod10.Emplace(Key(kind % 10, oldId), i);
    }
    return fresh;
}

void CIdRenumberMap::Reserve(std::size_t count)
{
    // A count estimated from the pieces leaves out a few objects of each (notches,
    // internal objects' positions): an eighth more room keeps them from doubling the
    // entries at the end of a large design, which would copy every entry once more.
    all.reserve(count + count / 8);
    first.Reserve(count);
}

int CIdRenumberMap::Find(int kind, int oldId) const
{
    const int e = first.Find(oldId);
    if (e < 0 || GetKind(e) == kind)
        return e;
    return laterByKind.Find(Key(kind, oldId));
}

int CIdRenumberMap::FindMod10(int kindMod10, int oldId) const
{
    const int e = first.Find(oldId);
    if (e < 0 || GetKind(e) % 10 == kindMod10)
        return e;
    return laterByKindMod10.Find(Key(kindMod10, oldId));
}

int CIdRenumberMap::FindAny(int oldId) const { return first.Find(oldId); }

int CIdRenumberMap::NewIdOf(int kind, int oldId, int missing) const
{
    const int i = Find(kind, oldId);
    return i < 0 ? missing : GetNewId(i);
}

int CIdRenumberMap::NewIdOfMod10(int kindMod10, int oldId, int missing) const
{
    const int i = FindMod10(kindMod10, oldId);
    return i < 0 ? missing : GetNewId(i);
}

namespace {

// The earlier of two entry indices (-1 for none).
int Earlier(int a, int b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return a < b ? a : b;
}

// A signed piece reference: matched by its absolute value; one below 1 stays negative.
bool RemapSignedPiece(const CIdRenumberMap& map, int& ref)
{
    const int i = map.FindMod10(RenumberPiece, std::abs(ref));
    if (i < 0)
        return false;
    ref = ref < 1 ? -map.GetNewId(i) : map.GetNewId(i);
    return true;
}

// A member whose references all resolve is rewritten and marked for resolving again;
// one with a reference outside the map keeps all its old values.
void RemapEqualSegmentRefs(CEqualSegment& m, const CIdRenumberMap& map)
{
    int piece = m.PieceId;
    if (!RemapSignedPiece(map, piece))
        return;
    int contour = m.ContourId;
    if (contour != 0) {
        const int i = map.FindMod10(RenumberElement, contour);
        if (i < 0)
            return;
        contour = map.GetNewId(i);
    }
    const int start = map.FindMod10(RenumberPosition, m.StartPointId);
    const int end = map.FindMod10(RenumberPosition, m.EndPointId);
    if (start < 0 || end < 0)
        return;
    m.PieceId = piece;
    m.ContourId = contour;
    m.StartPointId = map.GetNewId(start);
    m.EndPointId = map.GetNewId(end);
    m.PieceIndex = EqualMemberToResolve;
}

void RemapEqualPointRefs(CEqualPointSet& set, const CIdRenumberMap& map)
{
    RemapSignedPiece(map, set.PieceId);
}

void RemapEqualPointMemberRefs(CEqualPoint& m, const CIdRenumberMap& map)
{
    const int point = Earlier(map.FindMod10(RenumberPosition, std::abs(m.PointId)),
                              map.FindMod10(RenumberElement, std::abs(m.PointId)));
    if (point >= 0)
        m.PointId = map.GetNewId(point);
    if (m.OwnerId != 0) {
        const int owner =
            Earlier(map.FindMod10(RenumberElement, m.OwnerId), map.FindMod10(RenumberPiece, m.OwnerId));
        if (owner >= 0)
            m.OwnerId = map.GetNewId(owner);
    }
}

// The piece, its seam partner and linked pieces, each with its kind base, in the order
// the renumbering takes them.
template <typename Visit>
void ForEachInFamily(Celement& piece, Visit visit)
{
    visit(piece, 0);
    Celement* linked = piece.GetLinkedPiece();
    if (Celement* partner = piece.GetSeamPartner(); partner && partner != &piece) {
        visit(*partner, 10);
        Celement* partnerLinked = partner->GetLinkedPiece();
        if (partnerLinked && partnerLinked != linked && partnerLinked != partner)
            visit(*partnerLinked, 20);
    }
    if (linked)
        visit(*linked, 20);
}

void RenumberPieceFamily(Celement& piece, CIdRenumberMap& map)
{
    ForEachInFamily(piece, [&map](Celement& member, int kindBase) { RenumberIds(member, map, kindBase); });
    for (CspContour* contour : InternalContoursOf(piece))
        contour->UpdateLayerSectionAnchors();
}

// Notches on internal contours would otherwise keep the ids they were read with, which the
// counter hands out again. They come after every other object, so every other object keeps
// the id it takes without them and every earlier match in the map still wins.
void RenumberInternalNotches(Celement& piece, CIdRenumberMap& map)
{
    ForEachInFamily(piece, [&map](Celement& member, int kindBase) {
        for (CspContour* contour : InternalContoursOf(member))
            for (int i = 0; i < contour->GetPointCount(); ++i)
                for (Cnotch* notch : contour->GetPointAt(i)->GetNotches())
                    if (notch)
                        notch->Id.SetId(map.Add(kindBase + RenumberNotch, notch->Id.GetId()));
    });
}

// The texture block starts with the id of the document image the piece is textured with
// (-1 for none); it must name the image by its new id, or the piece would point at
// another object once saved.
void RemapTextureImage(Celement& piece, const CIdRenumberMap& map)
{
    CPieceModelBlocks& blocks = piece.GetModelBlocks();
    std::vector<unsigned char>& bytes = blocks.bytes[CPieceModelBlocks::Values];
    if (!blocks.present[CPieceModelBlocks::Values] || bytes.size() < 4)
        return;  // none, or too short to hold the id: left as it stands
    const int image = static_cast<int>(genfile::GetLE<uint32_t>(bytes.data()));
    if (image == -1)
        return;
    const int fresh = map.NewIdOf(RenumberDocumentImage, image, map.DocumentImagesKept ? image : -1);
    genfile::PutLE<uint32_t>(bytes.data(), static_cast<uint32_t>(fresh));
}

}  // namespace

void RenumberIds(Celement& piece, CIdRenumberMap& map, int kindBase)
{
    piece.CUniqueId::SetId(map.Add(kindBase + RenumberPiece, piece.GetId()));
    // The contour points take their ids in one walk, which also notes the few points
    // that carry notches or attached objects: a large design's points are read from
    // memory once rather than once for each kind of object that hangs from them.
    std::vector<CContourPoint*> carriers;
    // The points of a large design come from memory: those some way ahead are asked for
    // while the walk works on this one. The point's id, notches and attached chain's head
    // share the line asked for.
    constexpr int kAhead = 16;
    const int pointCount = piece.GetPointCount();
    for (int i = 0; i < pointCount; ++i) {
        if (const CContourPoint* ahead = piece.GetPointAt(i + kAhead))
            ahead->PrefetchIdForWrite();
        CContourPoint* point = piece.GetPointAt(i);
        if (!point)
            continue;
        point->SetId(map.Add(kindBase + RenumberPosition, point->GetId()));
        if (point->GetFirstAttached() || point->GetNotches().GetSize() > 0)
            carriers.push_back(point);
    }
    // Then the positions that follow the points' own, in the order CollectPositions gives.
    std::vector<CPointPosition*> positions;
    piece.CollectPositionsAfterPoints(positions, carriers, 0, 0);
    for (CPointPosition* position : positions)
        position->SetId(map.Add(kindBase + RenumberPosition, position->GetId()));
    for (CContourPoint* point : carriers) {
        for (Cnotch* notch : point->GetNotches())
            if (notch)
                notch->Id.SetId(map.Add(kindBase + RenumberNotch, notch->Id.GetId()));
        for (CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached())
            o->SetId(map.Add(kindBase + RenumberAttached, o->GetId()));
    }
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        s->SetId(map.Add(kindBase + RenumberElement, s->GetId()));
    piece.UpdateLayerSectionAnchors();
    CLineArray& lines = piece.GetLines();
    const int arrayId = lines.GetID();
    lines.SetID(-1);
    lines.SetID(map.Add(RenumberLineArray, arrayId));
    for (int i = 0; i < lines.GetSize(); ++i)
        if (CQRObject* line = lines.GetAt(i)) {
            const int old = line->GetID();
            line->SetID(-1);
            line->SetID(map.Add(RenumberLine, old));
        }
    RemapTextureImage(piece, map);
    RenumberSegArrIds(piece, piece.GetId(), map, piece.GetSegments());
}

void RenumberSegArrIds(Celement&, int pieceId, CIdRenumberMap& map, CSegArr& segments)
{
    segments.SetID(map.Add(RenumberSegmentArray, segments.GetID()));
    for (int i = 0; i < segments.GetSize(); ++i) {
        CSegment* segment = segments.GetAt(i);
        if (!segment)
            continue;
        segment->SetID(map.Add(RenumberSegment, segment->GetID()));
        segment->SetIdContour(pieceId);
        const int stitch = segment->GetIdStitch();
        segment->SetIdStitch(
            map.NewIdOf(RenumberDocumentStitch, stitch, map.DocumentObjectsKept ? stitch : -1));
        segment->SetIdStart(map.NewIdOfMod10(RenumberPosition, segment->GetIdStart(), -1));
        segment->SetIdEnd(map.NewIdOfMod10(RenumberPosition, segment->GetIdEnd(), -1));
    }
}

namespace {

// A list entry that already names a piece kept out of the renumbering (its cached index
// lies outside the renumbered range and that piece, or its cut-line piece, carries the id)
// belongs to the document as it was before a merge: its ids did not change.
bool NamesUntouchedPiece(int pieceIndex, int pieceId, int first, int end)
{
    const CPieceArray& pieces = *Design().PieceArray;
    if (pieceIndex < 0 || pieceIndex >= pieces.GetSize() || (pieceIndex >= first && pieceIndex < end))
        return false;
    const Celement* piece = pieces.GetAt(pieceIndex);
    if (!piece)
        return false;
    const int id = std::abs(pieceId);
    const Celement* seam = piece->GetSeamPiece();
    return piece->GetId() == id || (seam && seam->GetId() == id);
}

// A piece whose lines or segments are still the blocks its record held: those objects keep
// the ids the blocks carry.
bool HoldsUndecodedGeometry(int first, int end)
{
    const CPieceArray& pieces = *Design().PieceArray;
    for (int i = first; i < end; ++i)
        if (const Celement* piece = pieces.GetAt(i)) {
            const CPieceModelBlocks& blocks = piece->GetModelBlocks();
            for (int kind : {CPieceModelBlocks::Lines, CPieceModelBlocks::Segments})
                if (blocks.present[kind] && !blocks.bytes[kind].empty())
                    return true;
        }
    return false;
}

// About one entry per point position, segment and line of the pieces; seam partners,
// notches and the document's objects come on top and only grow the map past it.
std::size_t EstimatedEntryCount(int first, int end)
{
    const CPieceArray& pieces = *Design().PieceArray;
    std::size_t count = 0;
    for (int i = first; i < end; ++i)
        if (Celement* piece = pieces.GetAt(i))
            count += 4 + static_cast<std::size_t>(piece->GetPointCount()) +
                     static_cast<std::size_t>(piece->GetSegments().GetSize()) +
                     static_cast<std::size_t>(piece->GetLines().GetSize());
    return count;
}

}  // namespace

void RenumberObjectIds(int first, int end)
{
    CPieceArray& pieces = *Design().PieceArray;
    const int count = pieces.GetSize();
    if (first < 0 || first >= count)
        first = 0;
    if (end < 0 || end > count)
        end = count;
    CIdRenumberMap map;
    map.Reserve(EstimatedEntryCount(first, end));
    // A whole read renumbers the document-level objects first; a merge leaves them be.
    CDocumentObjects document;
    if (first == 0) {
        document.Decode();
        document.Renumber(map);
    }
    map.DocumentObjectsKept = first == 0 && !document.HasStitches();
    map.DocumentImagesKept = first == 0 && !document.HasImages();
    for (int i = first; i < end; ++i)
        if (Celement* piece = pieces.GetAt(i))
            RenumberPieceFamily(*piece, map);
    for (int i = first; i < end; ++i)
        if (Celement* piece = pieces.GetAt(i))
            RenumberInternalNotches(*piece, map);
    for (CEqualSegmentSet* set = EqualSegmentSets(); set; set = set->Next)
        for (CEqualSegment* m = set->Members; m; m = m->Next)
            if (!NamesUntouchedPiece(m->PieceIndex, m->PieceId, first, end))
                RemapEqualSegmentRefs(*m, map);
    for (CEqualPointSet* set = EqualPointSets(); set; set = set->Next) {
        if (NamesUntouchedPiece(set->PieceIndex, set->PieceId, first, end))
            continue;
        RemapEqualPointRefs(*set, map);
        for (CEqualPoint* m = set->Members; m; m = m->Next)
            RemapEqualPointMemberRefs(*m, map);
    }
    if (first == 0) {
        document.RemapReferences(map, HoldsUndecodedGeometry(first, end));
        document.Encode();
    }
}
