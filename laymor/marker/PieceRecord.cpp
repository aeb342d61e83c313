/*
 * Manages the life of piece records, including which blocks a net outline owns and which it shares
 * with its owner, and answers small queries on the piece table. Freeing runs from the net outline
 * inwards: FreePieceRecord calls FreePieceRecordData, which drops the net outline while the
 * owner's pointers can still be compared, then the owner's own blocks. Holes and internal contours
 * are piece records themselves, so freeing recurses through them. Scratch records come from a ring
 * in the marker state and must be given back in reverse order. The name and number queries read
 * the shared style and piece tables and return an empty text or a fixed value where nothing fits.
 */
#include "laymor/marker/PieceRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/UndoSnapshots.h"

namespace laymor {

PieceRecord* NewPieceRecord(int room)
{
    auto* record = new (std::nothrow) PieceRecord;
    // A failed allocation of the record gives null, which callers have to check.
    if (record == nullptr)
        return nullptr;
    record->points.resize(static_cast<std::size_t>(room < 0 ? 0 : room));
    return record;
}

void ShrinkPieceRecord(PieceRecord* record)
{
    if (record == nullptr)
        return;
    int used = record->pointCount < 0 ? 0 : record->pointCount;
    if (used > kMaxOutlinePoints)
        used = kMaxOutlinePoints;
    // Resizing may move the points, so pointers into the outline taken earlier are no longer
    // valid. The same holds for GrowPieceRecord.
    record->points.resize(static_cast<std::size_t>(used));
    record->points.shrink_to_fit();
}

void GrowPieceRecord(PieceRecord* record)
{
    if (record != nullptr && record->points.size() < static_cast<std::size_t>(kMaxOutlinePoints))
        record->points.resize(kMaxOutlinePoints);
}

void InitPieceRecord(PieceRecord* record, int pointCount)
{
    if (record == nullptr)
        return;
    // Only the header part is assigned, and nothing is freed here: blocks the record owns have to
    // be released first, or their pointers are lost.
    static_cast<PieceHeader&>(*record) = PieceHeader{};
    if (pointCount < 0)
        pointCount = 0;
    if (record->points.size() < static_cast<std::size_t>(pointCount))
        record->points.resize(static_cast<std::size_t>(pointCount));
    record->pointCount = pointCount;
    for (int i = 0; i < pointCount; ++i)
        record->points[static_cast<std::size_t>(i)] = InterfacePoint{};
    // The header's defaults: clockwise, no style or size, default tool, no buffer, no
    // mark points; new pieces turn four ways in the other edition.
    record->rotationAllowance = Marker().GarmentEdition == 0 ? 3 : 1;
}

namespace {

void FreeChainFrom(CutSegment& first) { FreeCutChain(&first); }

// The net outline's own parts: those of its blocks that are not its owner's.
void FreeNetParts(PieceRecord* owner, PieceRecord* net)
{
    // A block shared with the owner is only forgotten, since the owner frees it; deleting it here
    // too would free it twice. This comparison needs the owner's pointers intact.
    if (net->arcs != owner->arcs)
        delete net->arcs;
    net->arcs = nullptr;
    net->arcCount = 0;
    if (net->holes != owner->holes)
        FreeHoles(net);
    net->holes = nullptr;
    net->holeCount = 0;
    if (net->internals != owner->internals)
        FreeInternals(net);
    net->internals = nullptr;
    net->internalCount = 0;
    // The first segment is embedded in the record, so sharing shows in the next pointers and not
    // in the segment's own address.
    if (net->cutChain.next != owner->cutChain.next)
        FreeChainFrom(net->cutChain);
    net->cutChain.next = nullptr;
}

}  // namespace

void FreeNetOutline(PieceRecord* record, int freeNetParts)
{
    if (record == nullptr || record->netOutline == nullptr)
        return;
    PieceRecord* net = record->netOutline;
    if (freeNetParts)
        FreeNetParts(record, net);
    // The net outline's description and components are never its own.
    delete net;
    record->netOutline = nullptr;
}

void FreePieceRecordData(PieceRecord* record, int freeNetParts)
{
    if (record == nullptr)
        return;
    // The net outline goes first: once the owner's pointers are null, shared blocks would look
    // like the net outline's own and be freed through it.
    FreeNetOutline(record, freeNetParts);
    delete record->description;
    record->description = nullptr;
    delete record->components;
    record->components = nullptr;
    record->componentCount = 0;
    delete record->arcs;
    record->arcs = nullptr;
    record->arcCount = 0;
    FreeHoles(record);
    FreeInternals(record);
    FreeCutChain(&record->cutChain);
    // Pointers, counts and the embedded segment are all reset, so a second call finds nothing left
    // to free. The record itself and its points stay.
    record->cutChain = CutSegment{};
}

void FreePieceRecord(PieceRecord*& handle, int freeNetParts)
{
    if (handle == nullptr)
        return;
    // The record is reported while its pointer is still valid. Only the caller's handle is cleared
    // below; other copies of the pointer dangle after the delete.
    ForgetStepPiece(handle);
    FreePieceRecordData(handle, freeNetParts);
    delete handle;
    handle = nullptr;
}

void FreeInternals(PieceRecord* record)
{
    if (record == nullptr)
        return;
    if (HasEntries(record->internals)) {
        InternalBlock& internals = *record->internals;
        for (std::size_t i = internals.size(); i-- > 0;) {
            InternalObject& object = internals[i];
            delete object.text;
            object.text = nullptr;
            FreePieceRecord(object.contour, 1);
        }
    }
    // The old address is kept to recognise a net outline that holds the same block. This matters
    // when internals are freed on their own; in FreePieceRecordData the net outline is already
    // gone.
    InternalBlock* freed = record->internals;
    delete freed;
    record->internals = nullptr;
    record->internalCount = 0;
    // The net outline shared them.
    if (record->netOutline != nullptr && record->netOutline->internals == freed) {
        record->netOutline->internals = nullptr;
        record->netOutline->internalCount = 0;
    }
}

void FreeHoles(PieceRecord* record)
{
    if (record == nullptr)
        return;
    if (HasEntries(record->holes)) {
        for (PieceRecord*& hole : *record->holes)
            FreePieceRecord(hole, 0);
    }
    delete record->holes;
    record->holes = nullptr;
    record->holeCount = 0;
}

int IsCutSegmentEmpty(const CutSegment& segment)
{
    // A segment with zero values but a successor is not empty, as it still leads to the rest of
    // the chain.
    return segment.start == 0 && segment.count == 0 && segment.tool == 0 && segment.next == nullptr;
}

PieceRecord* AllocScratchPiece()
{
    // The record is handed out as its last user left it, so the caller has to initialise it.
    ScratchPieceRing& ring = Marker().Scratch;
    if (ring.inUse >= kScratchRecords) {
        // Handing out the next record would hand out one still in use.
        ++ring.refused;
        return nullptr;
    }
    PieceRecord* record = ring.records[static_cast<std::size_t>(ring.next)].get();
    ring.next = (ring.next + 1) % kScratchRecords;
    ++ring.inUse;
    return record;
}

void ReleaseScratchPiece()
{
    ScratchPieceRing& ring = Marker().Scratch;
    if (ring.inUse <= 0)
        return;
    // Steps back to the record taken last; adding the ring size first keeps index 0 from becoming
    // -1. The order must be last in, first out: with records 0 and 1 taken, giving back 0 first
    // would offer 1 again while it is in use.
    ring.next = (ring.next + kScratchRecords - 1) % kScratchRecords;
    --ring.inUse;
}

namespace {

bool IsPlainPiece(const PieceRecord* record)
{
    return record != nullptr && !IsComposite(record) && !record->isBlock;
}

const StyleEntry* StyleOf(const PieceRecord* record)
{
    const StyleTable& styles = Marker().Styles;
    // The index is checked against the real size of the style list, so a stale one gives null and
    // no read past the end.
    if (record->styleIndex < 0 || record->styleIndex >= static_cast<int>(styles.styles.size()))
        return nullptr;
    return &styles.styles[static_cast<std::size_t>(record->styleIndex)];
}

std::string FieldText(const char* field, std::size_t size)
{
    // The length is bounded by the field size, so a field filled to its last character without a
    // terminator is still read correctly.
    return std::string(field, strnlen(field, size));
}

}  // namespace

std::string GetPieceName(const PieceRecord* record)
{
    if (!IsPlainPiece(record))
        return {};
    // The code stands in when the piece has no name.
    if (record->name[0] != '\0')
        return FieldText(record->name, sizeof record->name);
    return FieldText(record->code, sizeof record->code);
}

std::string GetPieceSizeName(const PieceRecord* record)
{
    if (!IsPlainPiece(record) || record->styleIndex < 0 || record->sizeIndex < 0)
        return {};
    const StyleEntry* style = StyleOf(record);
    if (style == nullptr || record->sizeIndex >= kMaxSizesPerStyle)
        return {};
    const SizeEntry& size = style->sizes[record->sizeIndex];
    return FieldText(size.name, sizeof size.name);
}

std::string GetPieceStyleName(const PieceRecord* record)
{
    if (!IsPlainPiece(record) || record->styleIndex < 0)
        return {};
    const StyleEntry* style = StyleOf(record);
    return style != nullptr ? FieldText(style->name, sizeof style->name) : std::string();
}

int NextPieceNumber(int styleIndex)
{
    const PieceTable& table = Marker().Pieces;
    int next = 0;
    for (int i = 0; i < table.count; ++i) {
        const PieceRecord* record = table.handles[static_cast<std::size_t>(i)];
        // Takes one more than the highest number in the style; gaps are not filled. Numbers 0, 1
        // and 4 give 5, and a style without pieces gives 0.
        if (record != nullptr && record->styleIndex == styleIndex && record->pieceNumber + 1 > next)
            next = record->pieceNumber + 1;
    }
    return next;
}

int NextPieceNumberOf(const PieceRecord* record)
{
    return record != nullptr ? NextPieceNumber(record->styleIndex) : 0;
}

int IsSameStyleSize(const PieceRecord* a, const PieceRecord* b)
{
    // Two null pointers count as equal here, unlike in IsSameStylePiece.
    if (a == b)
        return 1;
    return a != nullptr && b != nullptr && a->styleIndex == b->styleIndex && a->sizeIndex == b->sizeIndex;
}

int IsSameStyleSizeAllowances(const PieceRecord* a, const PieceRecord* b)
{
    if (!IsSameStyleSize(a, b))
        return 0;
    // This test also covers two nulls, which pass the check above and must not be dereferenced
    // below.
    if (a == b)
        return 1;
    return a->flipAllowance == b->flipAllowance && a->rotationAllowance == b->rotationAllowance;
}

int IsSameStylePiece(const PieceRecord* a, const PieceRecord* b)
{
    return a != nullptr && b != nullptr && a->styleIndex == b->styleIndex && a->pieceNumber == b->pieceNumber;
}

int GetSizeKey(const PieceRecord* record)
{
    if (record == nullptr)
        return 0;
    // The added 1 lifts an unset size of -1 to 0, and a negative style counts as style 0. Style 2
    // with size 3 gives 2 * kMaxSizesPerStyle + 4.
    return (record->styleIndex > 0 ? record->styleIndex : 0) * kMaxSizesPerStyle + record->sizeIndex + 1;
}

int GetSelectedPieceIndex()
{
    const PieceTable& table = Marker().Pieces;
    int found = -1;
    for (int i = 0; i < table.count; ++i) {
        const PieceRecord* record = table.handles[static_cast<std::size_t>(i)];
        if (record != nullptr && record->selected > 0) {
            // A second selected piece ends the search with -2, so callers can tell several from
            // none, which is -1.
            if (found >= 0)
                return -2;
            found = i;
        }
    }
    return found;
}

void SelectOnlyPiece(int index, int repaint)
{
    PieceTable& table = Marker().Pieces;
    for (int i = 0; i < table.count; ++i) {
        PieceRecord* record = table.handles[static_cast<std::size_t>(i)];
        if (record == nullptr)
            continue;
        // An index outside the table matches no entry and so clears the whole selection.
        int wanted = i == index ? 1 : 0;
        int was = record->selected > 0 ? 1 : 0;
        record->selected = wanted;
        if (repaint && was != wanted)
            NoteMarkerChanged(kMarkerPieceEntryChanged, i);
    }
}

void SetFoldAllowanceAllSizes(int index, int bits)
{
    PieceRecord* record = PieceAt(index);
    if (record == nullptr)
        return;
    if (bits == 0 || IsComposite(record))
        record->foldAllowance = 0;
    else
        record->foldAllowance += bits;
    PieceTable& table = Marker().Pieces;
    for (int i = 0; i < table.count; ++i) {
        PieceRecord* other = table.handles[static_cast<std::size_t>(i)];
        // The other sizes of a piece share its style and piece number; they take the finished
        // value so that all sizes agree.
        if (other != nullptr && other != record && IsSameStylePiece(other, record))
            other->foldAllowance = record->foldAllowance;
    }
    NoteMarkerChanged(kMarkerPieceEntryChanged, index);
}

void PurgeRemovedPieces(int from)
{
    MarkerState& m = Marker();
    RemovedPieceList& list = m.RemovedPieces;
    int i = from < 0 ? 0 : from;
    while (i < list.count) {
        // This is a reference into the list, so FreePieceRecord clears the slot itself, and it
        // accepts an entry that is already null.
        PieceRecord*& record = list.handles[static_cast<std::size_t>(i)];
        bool bad = record == nullptr || record->pointCount < 2 || record->styleIndex < 0 ||
                   record->styleIndex >= m.Styles.count || record->isBlock || IsComposite(record);
        if (!bad) {
            ++i;
            continue;
        }
        FreePieceRecord(record, 1);
        // Later handles slide down one place and i stays put, so the entry that moved in is
        // checked next. Removing slot 1 of 3 moves slot 2 into 1 and leaves 2 in the list.
        for (int k = i; k + 1 < list.count; ++k)
            list.handles[static_cast<std::size_t>(k)] = list.handles[static_cast<std::size_t>(k + 1)];
        --list.count;
        // The vacated last slot still holds a copy of the moved handle; without the reset one
        // record would be listed twice.
        list.handles[static_cast<std::size_t>(list.count)] = nullptr;
    }
}

int GetRemainingCount(const PieceRecord* piece)
{
    if (piece == nullptr)
        return 0;
    if (piece->isBlock)
        return piece->isBlock;
    // The difference is taken in 64 bits and clamped, so extreme counts cannot overflow. It is
    // negative when more pieces are placed than ordered.
    if (!IsComposite(piece) || !HasEntries(piece->components))
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{piece->quantity} - piece->placedCount,
                                                         std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    const ComponentBlock& components = *piece->components;
    int smallest = 0;
    bool any = false;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const PieceRecord* part = components[i].piece;
        bool seen = false;
        // A part used several times is handled at its first occurrence only.
        for (std::size_t j = 0; j < i && !seen; ++j)
            seen = components[j].piece == part;
        if (seen)
            continue;
        int index = FindPieceIndex(part);
        if (index < 0)
            return 0;
        const PieceRecord* record = LockedPiece(index);
        if (record == nullptr || record->isBlock)
            continue;
        int occurrences = 0;
        for (const ComponentEntry& entry : components)
            occurrences += entry.piece == part ? 1 : 0;
        // Each composite uses up the part once per occurrence. With 7 left of a part used twice
        // and 5 of one used once, the results are 3 and 5, so 3 composites can still be placed.
        int remaining = GetRemainingCount(record) / occurrences;
        if (remaining <= 0)
            return 0;
        if (!any || remaining < smallest)
            smallest = remaining;
        any = true;
    }
    return any ? smallest : 0;
}

void SwapOrientationBits(PieceRecord* record)
{
    if (record == nullptr)
        return;
    int bits = record->flags & 3;
    // Swaps the two lowest bits and keeps the others: flags 5 become 6, while a pair of 0 or 3
    // stays the same.
    int swapped = ((bits & 1) << 1) | ((bits & 2) >> 1);
    record->flags = (record->flags & ~3) | swapped;
}

}  // namespace laymor
