/*
 * Gives access to the marker's piece records by index or handle and copies records and cut chains
 * at different depths. A lock snapshots the handles into a second array, which lookups by index
 * then read. Deep copying runs in two stages: DuplicateGlobalBlock copies header and points, then
 * DuplicatePieceParts replaces the borrowed pointers in that copy. Holes and contours come back
 * through DuplicatePieceRecord, so nested pieces are copied too. A cut chain is a linked list
 * whose first node lies inside its owner; only the nodes behind it are allocated and freed here.
 */
#include "laymor/marker/PieceTable.h"

#include <algorithm>
#include <new>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"

namespace laymor {

int LockAllPieces()
{
    PieceTable& table = Marker().Pieces;
    int wasLocked = table.locked;
    // When the table is locked already, the copying starts at lockedCount: with 10 entries locked
    // and 13 in the table, entries 10 to 12 are added.
    int from = wasLocked ? table.lockedCount : 0;
    for (int i = from; i < table.count; ++i)
        table.lockedPointers[static_cast<std::size_t>(i)] = table.handles[static_cast<std::size_t>(i)];
    table.locked = 1;
    table.lockedCount = table.count;
    return wasLocked;
}

void UnlockAllPieces()
{
    PieceTable& table = Marker().Pieces;
    if (!table.locked)
        return;
    for (int i = 0; i < table.count; ++i)
        table.lockedPointers[static_cast<std::size_t>(i)] = nullptr;
    table.locked = 0;
    table.lockedCount = 0;
}

PieceRecord* LockedPiece(int index)
{
    PieceTable& table = Marker().Pieces;
    if (index < 0 || index >= table.count)
        return nullptr;
    // Indices from lockedCount up belong to pieces added after the lock was taken; they have no
    // locked pointer yet and are read from the handles.
    if (table.locked && index < table.lockedCount)
        return table.lockedPointers[static_cast<std::size_t>(index)];
    return table.handles[static_cast<std::size_t>(index)];
}

// The hint in the record is only a guess: it counts if the table still holds this very handle
// there, so a stale hint cannot give a wrong index. On a miss the table is searched from its end
// and the hint rewritten, although the record is passed as const. A null handle or one not in the
// table gives -1.
int FindPieceIndex(const PieceRecord* handle)
{
    if (handle == nullptr)
        return -1;
    const PieceTable& table = Marker().Pieces;
    const int hint = handle->tableIndexHint;
    if (hint >= 0 && hint < table.count && table.handles[static_cast<std::size_t>(hint)] == handle)
        return hint;
    for (int i = table.count - 1; i >= 0; --i)
        if (table.handles[static_cast<std::size_t>(i)] == handle) {
            handle->tableIndexHint = i;
            return i;
        }
    return -1;
}

void CopyPieceHeader(PieceRecord* destination, const PieceRecord* source)
{
    // Assigning through the PieceHeader base leaves the destination's points vector alone.
    if (destination != nullptr && source != nullptr)
        static_cast<PieceHeader&>(*destination) = static_cast<const PieceHeader&>(*source);
}

int CopyPieceRecord(PieceRecord* destination, const PieceRecord* source)
{
    if (destination == nullptr || source == nullptr)
        return 0;
    CopyPieceHeader(destination, source);
    // The count is held to the points the source really stores: a pointCount of 12 with 10 points
    // copies 10, a negative one copies none.
    int n = source->pointCount < 0 ? 0 : source->pointCount;
    if (n > static_cast<int>(source->points.size()))
        n = static_cast<int>(source->points.size());
    // The destination grows when needed but never shrinks, so pointCount, not the vector's size,
    // tells how many points are valid.
    if (destination->points.size() < static_cast<std::size_t>(n))
        destination->points.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        destination->points[static_cast<std::size_t>(i)] = source->points[static_cast<std::size_t>(i)];
    return 1;
}

PieceRecord* DuplicateGlobalBlock(const PieceRecord* handle)
{
    if (handle == nullptr)
        return nullptr;
    auto* copy = new (std::nothrow) PieceRecord;
    if (copy == nullptr)
        return nullptr;
    static_cast<PieceHeader&>(*copy) = static_cast<const PieceHeader&>(*handle);
    copy->points = handle->points;
    return copy;
}

namespace {

template <class Block>
Block* CopyBlock(const Block* block)
{
    // An empty block yields null just like a missing one or a failed allocation, so callers need
    // to test the pointer alone.
    if (!HasEntries(block))
        return nullptr;
    return new (std::nothrow) Block(*block);
}

// The components, arcs and holes a record and its net outline each own.
void DuplicateOwnParts(PieceRecord* piece, int arcs, int holes)
{
    // The piece still holds the source's pointers here, so they are overwritten or set to null,
    // never deleted. Each count is zeroed along with its pointer, also when an allocation fails.
    piece->components = CopyBlock(piece->components);
    if (piece->components == nullptr)
        piece->componentCount = 0;
    if (arcs) {
        piece->arcs = CopyBlock(piece->arcs);
    } else {
        piece->arcs = nullptr;
    }
    if (piece->arcs == nullptr)
        piece->arcCount = 0;
    if (holes) {
        DuplicatePieceHoles(piece, 0);
    } else {
        piece->holes = nullptr;
        piece->holeCount = 0;
    }
}

}  // namespace

// Expects a fresh shallow copy. Run on a record that owns its blocks, it would overwrite the
// pointers to them. Parts whose flag is 0 are dropped from the copy, not left shared with the
// source.
void DuplicatePieceParts(PieceRecord* piece, int arcs, int netOutline, int holes, int internals)
{
    if (piece == nullptr)
        return;
    piece->description =
        piece->description != nullptr ? new (std::nothrow) TextBlock(*piece->description) : nullptr;
    DuplicateOwnParts(piece, arcs, holes);
    if (internals) {
        DuplicatePieceInternals(piece, 0);
    } else {
        piece->internals = nullptr;
        piece->internalCount = 0;
    }
    DuplicateCutChain(&piece->cutChain, nullptr);
    PieceRecord* net = piece->netOutline;
    // Cleared ahead of the early returns, so that no exit leaves the copy pointing at the source's
    // net outline.
    piece->netOutline = nullptr;
    if (!netOutline || net == nullptr)
        return;
    PieceRecord* copy = DuplicateGlobalBlock(net);
    if (copy == nullptr)
        return;
    if (piece->pointCount <= 1) {
        delete copy;
        return;
    }
    DuplicateOwnParts(copy, arcs, holes);
    copy->netOutline = nullptr;
    // The net outline has its own components, arcs and holes but shares description, internals and
    // cut chain with the piece, so whoever frees the pair must free these once. They are assigned
    // this late because the piece's own copies must exist first; otherwise the net outline would
    // refer to the source's.
    copy->description = piece->description;
    copy->internals = piece->internals;
    copy->internalCount = piece->internalCount;
    copy->cutChain = piece->cutChain;
    piece->netOutline = copy;
}

PieceRecord* DuplicatePieceRecord(const PieceRecord* handle, int arcs, int netOutline, int holes,
                                  int internals, int refuseBlocks)
{
    // With refuseBlocks set, a piece marked isBlock gives null, the same answer as a null handle
    // or a failed allocation.
    if (handle == nullptr || (refuseBlocks && handle->isBlock))
        return nullptr;
    PieceRecord* copy = DuplicateGlobalBlock(handle);
    if (copy == nullptr)
        return nullptr;
    DuplicatePieceParts(copy, arcs, netOutline, holes, internals);
    return copy;
}

HoleBlock* DuplicateHoleList(const HoleBlock* list, int count, int* newCount, int negate)
{
    *newCount = 0;
    if (count <= 0 || !HasEntries(list))
        return nullptr;
    auto* copies = new (std::nothrow) HoleBlock;
    if (copies == nullptr)
        return nullptr;
    const std::size_t n = std::min(list->size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < n; ++i) {
        // Each hole is copied with arcs, internals and its own holes but without a net outline.
        // The call leads back here for those inner holes, so the nesting must not contain a cycle.
        PieceRecord* copy = DuplicatePieceRecord((*list)[i], 1, 0, 1, 1, 0);
        if (copy == nullptr)
            continue;
        if (negate)
            copy->holeSlot = -copy->holeSlot;
        copies->push_back(copy);
    }
    if (copies->empty()) {
        delete copies;
        return nullptr;
    }
    *newCount = static_cast<int>(copies->size());
    return copies;
}

void DuplicatePieceHoles(PieceRecord* piece, int negate)
{
    if (piece == nullptr)
        return;
    const HoleBlock* old = piece->holes;
    int count = 0;
    piece->holes =
        DuplicateHoleList(old, HasEntries(old) ? static_cast<int>(old->size()) : 0, &count, negate);
    piece->holeCount = count;
}

InternalBlock* DuplicateInternalList(const InternalBlock* list, int count, int* newCount, int mirror)
{
    *newCount = 0;
    if (count <= 0 || !HasEntries(list))
        return nullptr;
    auto* copies = new (std::nothrow)
        InternalBlock(list->begin(), list->begin() + std::min<std::ptrdiff_t>(count, std::ssize(*list)));
    if (copies == nullptr)
        return nullptr;
    // The block copy still shares texts and contours with the source, so each pointer is replaced.
    // If such a copy fails the pointer becomes null but the object stays in the list, unlike a
    // hole.
    for (InternalObject& object : *copies) {
        if (object.text != nullptr)
            object.text = new (std::nothrow) TextBlock(*object.text);
        if (object.contour != nullptr)
            object.contour = DuplicatePieceRecord(object.contour, 1, 0, 1, 1, 0);
        if (mirror > 0 && HasStripeAdjust(object.kind))
            object.modeCode = MirroredStripeAdjustCode(object.modeCode, mirror);
    }
    *newCount = static_cast<int>(copies->size());
    return copies;
}

void DuplicatePieceInternals(PieceRecord* piece, int mirror)
{
    if (piece == nullptr)
        return;
    const InternalBlock* old = piece->internals;
    int count = 0;
    piece->internals =
        DuplicateInternalList(old, HasEntries(old) ? static_cast<int>(old->size()) : 0, &count, mirror);
    piece->internalCount = count;
}

// Meant for a first node just copied by value, whose next still leads to the source's nodes. Each
// step copies the following node and links to the copy, whose own next leads to the source until
// the next step replaces it. The first node is not counted, and a null one gives -1. Copies are
// appended to handlesOut, then a null as end mark.
int DuplicateCutChain(CutSegment* first, std::vector<CutSegment*>* handlesOut)
{
    if (first == nullptr)
        return -1;
    int copied = 0;
    for (CutSegment* node = first; node->next != nullptr; node = node->next) {
        CutSegment* copy = new (std::nothrow) CutSegment(*node->next);
        // Stored before the null test, so a failed allocation ends the chain here instead of
        // leaving it running on into the source's nodes.
        node->next = copy;
        if (copy == nullptr)
            break;
        ++copied;
        if (handlesOut != nullptr)
            handlesOut->push_back(copy);
    }
    if (handlesOut != nullptr)
        handlesOut->push_back(nullptr);
    return copied;
}

// The first node stays with its owner and keeps its other fields; with its next cleared, a second
// call finds nothing to delete.
void FreeCutChain(CutSegment* first)
{
    if (first == nullptr)
        return;
    // Last node first; short chains (nearly all) need no list of their own.
    CutSegment* shortChain[16];
    std::size_t n = 0;
    CutSegment* node = first->next;
    for (; node != nullptr && n < 16; node = node->next)
        shortChain[n++] = node;
    // A node left over means more than 16: with 20, the 16 in the array go into the vector and the
    // other 4 follow.
    if (node != nullptr) {
        std::vector<CutSegment*> nodes(shortChain, shortChain + n);
        for (; node != nullptr; node = node->next)
            nodes.push_back(node);
        for (std::size_t i = nodes.size(); i-- > 0;)
            delete nodes[i];
    } else {
        while (n > 0)
            delete shortChain[--n];
    }
    first->next = nullptr;
}

namespace {

int Remainder(long long v, int n)
{
    // The % operator keeps the sign of its left side: -3 % 10 is -3, and adding n gives 7. n must
    // be positive.
    long long r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

// A start is a point index or, for the reversed form, its bitwise complement, so that index 0 has
// a negative form too (-1). Index i becomes n - i and the form switches: with n = 10, 3 becomes ~7
// = -8, and -8 gives 10 - 8 + 1 = 3, so reversing twice restores the chain.
void ReverseCutChain(CutSegment* first, int n)
{
    if (n < 1)
        return;
    for (CutSegment* node = first; node != nullptr; node = node->next) {
        if (node->start >= 0)
            node->start = ~Remainder(static_cast<long long>(n) - node->start, n);
        else
            node->start = Remainder(static_cast<long long>(n) + node->start + 1, n);
    }
}

void SetCutChainTool(CutSegment* first, int tool)
{
    if (tool <= 0)
        return;
    // Nodes with a negative tool keep it, whatever tool is set for the rest.
    for (CutSegment* node = first; node != nullptr; node = node->next)
        if (node->tool >= 0)
            node->tool = tool;
}

// Moves the starts back by offset, wrapping round n points. The offset may be a complement as
// well: its index is subtracted either way, and the result is complemented when exactly one of the
// two was. With n = 10, start 2 and offset 4 give 8; start 6 and offset -5 (index 4) give ~2 = -3.
void ShiftCutChain(CutSegment* first, int offset, int n)
{
    if (n < 1)
        return;
    for (CutSegment* node = first; node != nullptr; node = node->next) {
        long long c = node->start;
        if (c >= 0 && offset >= 0)
            node->start = Remainder(n + c - offset, n);
        else if (c >= 0)
            node->start = ~Remainder(n + c + offset + 1, n);
        else if (offset >= 0)
            node->start = ~Remainder(n - c - offset - 1, n);
        else
            node->start = Remainder(offset + n - c, n);
    }
}

}  // namespace laymor
