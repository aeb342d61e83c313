#pragma once
// The records the boolean operations share: tags, the per-edge record, result
// loops and their pieces, and the loading of shape records as sweep input.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <new>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/sweep/SweepRecords.h"

// The tag that result shapes carry back to the caller; tags are pointer-sized.
struct ShapeTagRecord {
    void* tag = nullptr;
    int16_t index = -1;
};

// 32 bytes and aligned to them, so that a record never straddles two cache lines:
// the walk reads and writes one or two of them at every vertex, in sweep order
// rather than the order they lie in (the fields a plain contour vertex reads come
// first).
struct alignas(32) BooleanEdge {
    int32_t loop = -1;
    int32_t countA = 0;  // the id of the region just above the edge
    int32_t owner = -1;
    int8_t forward = 1;  // runs forward in sweep order
    int8_t onResult = 0;
    int8_t family = 1;   // 1 first contour of its record, 0 later ones
    int8_t atBack = 0;   // counting handlers: the edge's piece lies at its loop's back
    int32_t shape = -1;  // index of its input record
    int16_t mark = 0;
    int16_t countB = 0;  // counting handlers: the second count of the region above
    const ShapeTagRecord* tag = nullptr;
};
static_assert(sizeof(BooleanEdge) == 32, "a BooleanEdge fills half a cache line");

// 24 bytes (the two counts side by side after the pointers), so that a list node
// of the pool is 40.
struct LoopPiece {
    LoopPiece() = default;
    LoopPiece(int32_t pieceMark, GeomSegment* pieceSegment, intptr_t pieceLink, int32_t pieceFourth)
        : segment(pieceSegment), link(pieceLink), mark(pieceMark), fourth(pieceFourth)
    {}

    GeomSegment* segment = nullptr;  // in the segment store, not owned
    // Where two result regions meet along a piece: the other region's piece, which
    // runs the other way (its LoopPiece address in the operation's loops), else 0.
    intptr_t link = 0;
    int32_t mark = 0;
    int32_t fourth = -1;
};
static_assert(sizeof(LoopPiece) == 24, "a loop piece holds two pointers and two counts");

// The nodes of one operation's loop pieces, from a pool of the operation (a result
// has a piece per edge along it, so one allocation each would cost more than the
// walk that lays them); the size served is the first asked, a list's node.
using LoopPiecePool = NodePool;

// Allocates from a LoopPiecePool, or from the heap without one; lists of one
// operation share its pool (copies included), so that their pieces can be spliced
// between them.
template <class T>
using LoopPieceAllocator = SourceAllocator<T, LoopPiecePool, true>;

using LoopPieceList = std::list<LoopPiece, LoopPieceAllocator<LoopPiece>>;

struct ResultLoop {
    int32_t parent = -1;     // union-find: itself for a representative
    int32_t container = -1;  // the outer loop of a hole, -1 for an outer loop
    LoopPieceList pieces;
    const ShapeTagRecord* tagRecord = nullptr;  // per-loop tag (recordTagMode 1)
    int32_t linked = 0;
    int32_t next = -1;  // next loop of the same shape
    int32_t last = -1;  // last loop of the shape's chain (on the outer loop)
    GeomBoundBox box;
    int32_t spare = 0;
};

// The loops of one operation, in blocks of a fixed power of two: the walk looks a
// loop up at every vertex a loop runs through, and here that is a shift, a mask and
// a multiply where a deque of records this size divides. Only ever appended to (or
// emptied), so a loop keeps its address while others are added.
class ResultLoops {
public:
    template <class Owner, class Loop>
    class Cursor {
    public:
        Loop& operator*() const { return (*m_owner)[m_at]; }
        Loop* operator->() const { return &(*m_owner)[m_at]; }
        Cursor& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const Cursor& other) const { return m_at == other.m_at; }
        bool operator!=(const Cursor& other) const { return m_at != other.m_at; }

    private:
        friend class ResultLoops;
        Cursor(Owner* owner, std::size_t at) : m_owner(owner), m_at(at) {}
        Owner* m_owner;
        std::size_t m_at;
    };
    using iterator = Cursor<ResultLoops, ResultLoop>;
    using const_iterator = Cursor<const ResultLoops, const ResultLoop>;

    ResultLoops() = default;
    ResultLoops(const ResultLoops&) = delete;
    ResultLoops& operator=(const ResultLoops&) = delete;
    ResultLoops(ResultLoops&& other) noexcept
        : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0))
    {
        other.m_blocks.clear();
    }
    ResultLoops& operator=(ResultLoops&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_blocks = std::move(other.m_blocks);
            m_size = std::exchange(other.m_size, 0);
            other.m_blocks.clear();
        }
        return *this;
    }
    ~ResultLoops() { Release(); }

    ResultLoop& operator[](std::size_t i) { return m_blocks[i >> kShift][i & kMask]; }
    const ResultLoop& operator[](std::size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    ResultLoop& back() { return (*this)[m_size - 1]; }
    const ResultLoop& back() const { return (*this)[m_size - 1]; }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

    void push_back(const ResultLoop& loop) { new (Room()) ResultLoop(loop), ++m_size; }
    void push_back(ResultLoop&& loop) { new (Room()) ResultLoop(std::move(loop)), ++m_size; }
    ResultLoop& emplace_back()
    {
        ResultLoop* at = new (Room()) ResultLoop();
        ++m_size;
        return *at;
    }
    // Destroys every loop, first to last; the blocks stay for the next.
    void clear()
    {
        for (std::size_t i = 0; i < m_size; ++i)
            (*this)[i].~ResultLoop();
        m_size = 0;
    }

private:
    static constexpr std::size_t kShift = 6;
    static constexpr std::size_t kMask = (std::size_t{1} << kShift) - 1;
    void* Room()
    {
        if ((m_size >> kShift) == m_blocks.size()) {
            // Raw room for a block's loops, constructed one at a time as they are added.
            m_blocks.reserve(m_blocks.size() + 1);
            m_blocks.push_back(static_cast<ResultLoop*>(::operator new((kMask + 1) * sizeof(ResultLoop))));
        }
        return &(*this)[m_size];
    }
    void Release()
    {
        clear();
        for (ResultLoop* block : m_blocks)
            ::operator delete(static_cast<void*>(block));
        m_blocks.clear();
    }

    std::vector<ResultLoop*> m_blocks;
    std::size_t m_size = 0;
};

// The result record of a line from start to end, written where it lies.
inline void WriteLineRecord(InterfaceSegment& out, const InterfacePoint& start, const InterfacePoint& end)
{
    out.kind = InterfaceKindLine;
    out.start = start;
    out.end = end;
    out.control1 = {};
    out.control2 = {};
    out.bulge = 0.0;
}

// The result record of one segment, written where it lies (FillInterfaceSegment's,
// a line's in place).
inline void WriteResultSegment(InterfaceSegment& out, GeomSegment* segment)
{
    if (segment && segment->kind == GeomKindLine)
        WriteLineRecord(out, *segment->start, *segment->end);
    else
        FillInterfaceSegment(segment, &out);
}

// 1 when the segment runs forward in sweep order: to greater x, or, when it is
// shorter than the tolerance in x, to greater y.
int SegmentRunsForward(const GeomSegment* segment, double tolerance);
// The mean of the points of the first vertexCount records' vertices (out unchanged
// for none).
InterfacePoint* MeanOfVertices(InterfacePoint* out, const SweepEventDeque& vertices, int vertexCount,
                               const SweepEdgePair* pairs);

// Loads input records as the sweep's edges and vertices: per record and contour,
// every segment copied into the store (or, with share, the record's own segment,
// checked as the store checks a copy, unless the loading made the contour's
// segments as lines of a store: the records then stay as they are for as long as
// the edges are read), one edge (addEdge(segment, family, record index)) and the
// vertex at its start (addVertex(start, edge, previous edge)). The first contour
// of a record of orientation +1 is family 1, its later ones 0 (the other way round
// for orientation -1).
template <class AddEdge, class AddVertex>
void LoadShapeRecords(const std::deque<GeomShapeRecord*>& records, GeomSegmentStore* store, int firstEdge,
                      AddEdge addEdge, AddVertex addVertex, bool share = false)
{
    int edge = firstEdge;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const GeomShapeRecord* rec = records[r];
        if (!rec)
            continue;
        int family = rec->orientation == 1 ? 1 : 0;
        for (const GeomContour* contour : rec->contours) {
            const int first = edge;
            const int count = static_cast<int>(contour->segments.size());
            const auto load = [&](auto take) {
                int previous = first + count - 1;  // the contour's last edge ends at its first vertex
                for (GeomSegment* segment : contour->segments) {
                    GeomSegment* loaded = take(segment);
                    addEdge(loaded, family, static_cast<int>(r));
                    addVertex(loaded->start, edge, previous);
                    previous = edge++;
                }
            };
            if (share && contour->storeLines)
                load([](GeomSegment* segment) { return segment; });
            else if (share)
                load([](GeomSegment* segment) { return GeomSegmentStore::Checked(segment); });
            else
                load([store](GeomSegment* segment) { return store->Add(*segment); });
            family = rec->orientation == 1 ? 0 : 1;
        }
    }
}
