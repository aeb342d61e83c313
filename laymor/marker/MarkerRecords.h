// The marker program's records: a piece record (one size of a pattern piece, a composite,
// a block, or a hole or contour hanging below a piece), the nodes of a cut path, arc runs,
// components, and the internal objects inside an outline.
//
// Records are plain heap objects reached through handles: a handle is a pointer and 0 is
// none. A record owns what its handles name; a net outline may share its owner's blocks,
// so freeing compares handles first (see PieceRecord.cpp). An array block that holds no
// entries counts as none, as an empty movable block did.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"

namespace laymor {

// Points an outline holds at most, and the room a record being built or edited gets.
inline constexpr int kMaxOutlinePoints = 2000;

struct PieceRecord;

// A node of a cut path. `start` is the first outline point; its bitwise complement means
// the segment is cut backwards. Further nodes are blocks of their own, owned by the chain.
struct CutSegment {
    std::int32_t start = 0;
    std::int32_t count = 0;
    std::int32_t tool = 0;
    CutSegment* next = nullptr;
};

// A run of outline points that lie on one circular arc (|radius| below 0.001: straight).
struct ArcSection {
    std::int32_t from = 0;
    std::int32_t to = 0;
    double radius = 0.0;
};

// How a piece's outline maps onto the marker: rotation about the origin, translation,
// then (when flipped) a mirror of y about mirrorY.
struct PlacementTransform {
    double dx = 0.0;
    double dy = 0.0;
    double mirrorY = 0.0;
    double angle = 0.0;
    std::int32_t flipped = 0;
};

struct ComponentEntry {
    PlacementTransform transform;
    PieceRecord* piece = nullptr;
    // The piece's position among the pieces of the file it was read from (-1: none),
    // until the marker reader turns it into the handle.
    std::int32_t fileIndex = -1;
};

// A button, line, text, circle, arc, base line, dart point, pleat, contour or notch inside
// an outline. `data` carries the kind's handle: the text of a text internal, the record of
// a contour internal; for other kinds `value` is an integer carried through files.
struct InternalObject {
    std::int32_t kind = 0;
    std::int32_t modeCode = 0;
    double x = 0.0;
    double y = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double dartX = 0.0;
    double dartY = 0.0;
    double size = 0.0;
    double size2 = 0.0;
    std::string* text = nullptr;     // kind 3: owned text block
    PieceRecord* contour = nullptr;  // kind 9: owned contour record
    std::int32_t value = 0;          // other kinds
    std::int32_t toolLayer = -1;
};

using TextBlock = std::string;
using InternalBlock = std::vector<InternalObject>;
using ArcBlock = std::vector<ArcSection>;
using ComponentBlock = std::vector<ComponentEntry>;
using HoleBlock = std::vector<PieceRecord*>;

// A record's count of notches standing out of its outline. It reads and is set as a plain
// integer; besides, the records alive whose count is not 0 are tallied (ProtrudingNotchRecords),
// by construction, copy, assignment and destruction, so that a scan over the whole marker
// can tell without reading one record that no piece has any. The tally follows the live
// records and is never reset.
//
// And every time the count of any record but a work record (below) turns from 0 to another
// value (a record made or copied with one, or set so), the epoch goes up
// (ProtrudingNotchEpoch). A record that is no work record and was seen with a count of 0
// at one epoch therefore still has none while the epoch stays, and so has any record made
// since at the same address: its count can only have come through this type, and a
// record turned into a work record moves the epoch too. A reader may keep "the record at
// this address had none at this epoch" in place of reading the record again
// (PlacedItemTable::plainPieces), never for a work record. The epoch never goes back, nor
// wraps. The last few turns are kept by the address of the count that turned
// (TurnedSince): an answer kept at an earlier epoch still holds for every record but those.
//
// Work records (the scratch ring's) take copies of pieces all the time, of notched pieces
// among them; that moves no epoch, so it does not void every answer kept. A work record
// stays one through assignment; a copy made of one is not.
class ProtrudingNotchCount {
public:
    ProtrudingNotchCount() = default;
    ProtrudingNotchCount(std::int32_t count) : m_value(count) { Note(0, count); }
    ProtrudingNotchCount(const ProtrudingNotchCount& other) : ProtrudingNotchCount(other.m_value) {}
    ~ProtrudingNotchCount() { Note(m_value, 0); }
    ProtrudingNotchCount& operator=(const ProtrudingNotchCount& other) { return *this = other.m_value; }
    ProtrudingNotchCount& operator=(std::int32_t count)
    {
        Note(m_value, count);
        m_value = count;
        return *this;
    }
    operator std::int32_t() const { return m_value; }

    // Makes the record a work record for the rest of its life.
    void MakeWorkRecord()
    {
        m_work = true;
        Turn(this);
    }
    bool IsWorkRecord() const { return m_work; }

    // Live records (any record: in the table, scratch, undo copies) with a count not 0.
    static long Records() { return Tally().load(std::memory_order_relaxed); }
    // How many times the count of a record but a work record has turned from 0 to another
    // value, or a record has become a work record.
    static std::uint64_t Epoch() { return EpochCounter().load(std::memory_order_relaxed); }

    // The turns since epoch `since`, while no more than kTurnsKept passed: writes the
    // addresses of the counts that turned to `turned` (a count may stand there twice) and
    // the epoch they bring a reader to in *now, and returns how many. -1 when more turns
    // passed than are kept, or `since` is 0 or ahead of the epoch: then nothing kept at
    // `since` holds.
    static constexpr int kTurnsKept = 4;
    static int TurnedSince(std::uint64_t since, const void* turned[kTurnsKept], std::uint64_t* now);

private:
    static std::atomic<long>& Tally()
    {
        static std::atomic<long> tally{0};
        return tally;
    }
    static std::atomic<std::uint64_t>& EpochCounter()
    {
        static std::atomic<std::uint64_t> epoch{1};
        return epoch;
    }
    void Note(std::int32_t before, std::int32_t after) const
    {
        if ((before != 0) == (after != 0))
            return;
        Tally().fetch_add(after != 0 ? 1 : -1, std::memory_order_relaxed);
        // A count going to 0 leaves nothing stale: an answer "none" is only ever kept.
        if (after != 0 && !m_work)
            Turn(this);
    }
    // Moves the epoch for the count at `count`, and keeps its address among the last turns.
    static void Turn(const ProtrudingNotchCount* count);

    std::int32_t m_value = 0;
    bool m_work = false;
};

inline long ProtrudingNotchRecords() { return ProtrudingNotchCount::Records(); }
inline std::uint64_t ProtrudingNotchEpoch() { return ProtrudingNotchCount::Epoch(); }

// Everything of a record before its points but its notch count: plain values, so that a
// header is copied as one block.
struct PieceHeaderFields {
    char name[32] = {};
    char code[32] = {};
    TextBlock* description = nullptr;
    std::int32_t pieceNumber = 0;
    std::int32_t styleIndex = -1;
    std::int32_t sizeIndex = -1;
    std::int32_t pointCount = 0;
    std::int32_t toolLayer = -1;
    std::int32_t isBlock = 0;
    double directionAngle = 0.0;
    std::int32_t mirrored = 0;
    char material[32] = {};
    char quality[32] = {};
    std::int32_t flags = 0;
    double area = 0.0;
    double perimeter = 0.0;
    std::uint32_t clockwise = 1;
    std::int32_t quantity = 0;
    std::int32_t quantityPerGarment = 0;
    std::int32_t extraAllowed = 0;
    std::int32_t placedCount = 0;
    std::int32_t placedFlipped = 0;
    std::int32_t placedRotated = 0;
    std::int32_t placedRotatedFlipped = 0;
    std::int32_t selected = 0;
    std::int32_t flipAllowance = 0;
    std::int32_t locked = 0;
    std::int32_t nestClass = 0;
    std::int32_t rotationAllowance = 1;
    double maxTilt = 0.0;
    double labelX = 0.0;
    double labelY = 0.0;
    double labelAngle = 0.0;
    double labelHeight = 0.0;
    std::int32_t minXIndex = 0;
    std::int32_t minYIndex = 0;
    std::int32_t maxXIndex = 0;
    std::int32_t maxYIndex = 0;
    // Where the piece table last held this record: a hint that turns the handle lookups of
    // whole-marker queries from a search into a check (verified before every use, so a
    // copied header's hint only costs the search).
    mutable std::int32_t tableIndexHint = -1;
    std::int32_t internalCount = 0;
    InternalBlock* internals = nullptr;
    std::int32_t arcCount = 0;
    ArcBlock* arcs = nullptr;
    std::int32_t componentCount = 0;
    ComponentBlock* components = nullptr;
    std::int32_t holeSlot = 0;
    std::int32_t holeCount = 0;
    HoleBlock* holes = nullptr;
    std::int32_t bufferCode = 100;
    double bufferSize = 0.0;
    PieceRecord* netOutline = nullptr;
    std::int32_t markPointA = -1;
    std::int32_t markPointB = -1;
    std::int32_t foldAllowance = 0;
    std::int32_t stripeMatchMode = 0;
    double stripeOffsetX = 0.0;
    double stripeOffsetY = 0.0;
    double stripeNode = 0.0;
    double stripeRefX = 0.0;
    double stripeRefY = 0.0;
    std::int32_t matchGroup = 0;
    double matchOffsetX = 0.0;
    double matchOffsetY = 0.0;
    std::int32_t isOpen = 0;
    CutSegment cutChain;
};

// Everything of a record before its points.
struct PieceHeader : PieceHeaderFields {
    // After the plain fields rather than among them: its copies are counted, and the plain
    // fields still copy as one block.
    ProtrudingNotchCount offOutlineNotchCount;
};

struct PieceRecord : PieceHeader {
    // Records come from a pool of their own (RecordPool.cpp), so that the headers of a
    // marker's pieces lie together and whole-marker queries that read one value of each
    // do not wait on memory scattered between point arrays.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;

    // The record's room for points (the block behind the header); `pointCount` of them
    // are in use. Readers go by `pointCount`, never by the room.
    std::vector<InterfacePoint> points;

    InterfacePoint* Points() { return points.data(); }
    const InterfacePoint* Points() const { return points.data(); }
};

// Blocks that hold no entries count as none.
template <class Block>
bool HasEntries(const Block* block)
{
    return block != nullptr && !block->empty();
}

// Copies a text into a fixed field, cut to fit and always terminated.
template <std::size_t N>
void SetField(char (&field)[N], const std::string& text)
{
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, n);
    for (std::size_t i = n; i < N; ++i)
        field[i] = '\0';
}

}  // namespace laymor
