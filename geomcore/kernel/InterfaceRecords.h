#pragma once
// The plain records of Geomcore's function interface. Compact builds them for its
// polygons and reads result shapes back; both sides allocate with the global
// operator new, so either side may free what the other made. The one exception:
// the segments of a contour the shape functions make lie in one block that the
// contour owns (see InterfaceContour).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"
#include "geomcore/shared/TransMatrix.h"

// Kind codes of a record (segment objects number their kinds differently, see GeomSegment.h).
enum InterfaceSegmentKind : int32_t {
    InterfaceKindLine = 0,
    InterfaceKindArc = 1,
    InterfaceKindQuadBezier = 2,
    InterfaceKindBezier3 = 3
};

struct InterfaceSegment {
    int32_t kind = InterfaceKindLine;
    InterfacePoint start;
    InterfacePoint end;
    InterfacePoint control1;  // cubic: next to start; quadratic: the one control point
    InterfacePoint control2;  // cubic: next to end
    double bulge = 0.0;       // arc: -tan(sweep / 4), positive turns clockwise
};

struct InterfaceBoundBox {
    double xmin = 0.0;
    double ymin = 0.0;
    double xmax = 0.0;
    double ymax = 0.0;
};

// A contour owns the segments its queue points to: destroying it deletes them.
// Copies are deep so that two contours never own one segment. A contour may also
// hold one block of segments made in one allocation (the shape functions give
// each result contour its segments so): the queue points into the block, the
// block goes with the contour (moves included), and a segment of it is never
// deleted on its own nor kept past the contour; to keep one, copy it. Taking a
// block segment out of the queue is safe (the block still frees it), and single
// heap segments may be added to the queue beside the block's.
struct InterfaceContour {
    std::deque<InterfaceSegment*> segments;
    int32_t outer = -1;  // 1 outer boundary, 0 hole, -1 new
    int32_t closed = 0;  // nonzero: last end meets first start
    int32_t reserved1 = -1;
    int32_t reserved2 = -1;

    InterfaceContour() = default;
    InterfaceContour(const InterfaceContour& other);
    InterfaceContour& operator=(const InterfaceContour& other);
    InterfaceContour(InterfaceContour&& other) noexcept;
    InterfaceContour& operator=(InterfaceContour&& other) noexcept;
    ~InterfaceContour();

    void DeleteSegments();  // deletes every segment (and the block) and empties the queue

    // Storage for count segments in one block the contour holds (at most one a
    // contour: a second is std::logic_error). The segments hold no values until the
    // caller writes each; the caller then puts them into the queue.
    InterfaceSegment* NewSegmentBlock(std::size_t count);
    // Takes count segments already written in a block made with ::operator new as
    // the contour's block, as NewSegmentBlock's would be (a second block is
    // std::logic_error, and the one given is freed); the caller then puts them into
    // the queue.
    void AdoptSegmentBlock(InterfaceSegment* block, std::size_t count);
    // Whether the segment lies in the contour's block.
    bool InSegmentBlock(const InterfaceSegment* segment) const;

private:
    // A block NewSegmentBlock made goes back to the thread's reserve (pooledBytes,
    // what it asked); one adopted goes to the heap.
    struct FreeBlock {
        std::size_t pooledBytes;  // zero for an adopted block
        void operator()(InterfaceSegment* block) const;
    };
    std::unique_ptr<InterfaceSegment, FreeBlock> m_block;
    std::size_t m_blockSize = 0;
};

// The blocks of segment records the contours of one thread freed, kept for the
// next contours it makes: a caller that frees one result before asking the next
// would otherwise have the heap hand the memory back to the system and the records
// written to fresh pages each time. Blocks are kept by size class (a quarter of a
// power of two) up to a bound in bytes a thread; a block the reserve has no room
// for, or a small one, goes to the heap. A block freed on another thread joins that
// thread's reserve.
class SegmentBlockReserve {
public:
    static constexpr std::size_t MinBytes = 4 * 1024;
    static constexpr std::size_t MaxBytes = 64 * 1024 * 1024;

    // A block of at least bytes, and the bytes to give it back with.
    static void* Take(std::size_t bytes, std::size_t* given);
    static void Give(void* block, std::size_t given) noexcept;

    // The calling thread's reserve, in bytes.
    static std::size_t HeldBytes() noexcept;
    // Frees the calling thread's reserve.
    static void Release() noexcept;
};

// A shape owns its contours (outer first, then holes).
struct InterfaceShape {
    std::deque<InterfaceContour*> contours;
    void* tag = nullptr;  // the caller's value, pointer-sized
    int32_t simple = 0;   // nonzero: contours known to be clean
    InterfaceBoundBox bound;
    int32_t boundValid = 0;

    InterfaceShape() = default;
    InterfaceShape(const InterfaceShape& other);
    InterfaceShape& operator=(const InterfaceShape& other);
    InterfaceShape(InterfaceShape&& other) noexcept;
    InterfaceShape& operator=(InterfaceShape&& other) noexcept;
    ~InterfaceShape();

    void DeleteContours();  // deletes every contour (with its segments) and empties the queue
};

// An allocator drawing on a source of storage of one piece of work (a pool or an
// arena; without one, the heap): source->Allocate(bytes) and source->Free(p, bytes)
// serve the sizes the source keeps and hand any other to the heap. With shareOnCopy
// a copy of a container keeps the source (containers of one piece of work that pass
// their elements between them); without it a copy gets none, so it may outlive it.
template <class T, class Source, bool shareOnCopy>
struct SourceAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::bool_constant<shareOnCopy>;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    template <class U>
    struct rebind {
        using other = SourceAllocator<U, Source, shareOnCopy>;
    };

    SourceAllocator() = default;
    explicit SourceAllocator(Source* s) : source(s) {}
    template <class U>
    SourceAllocator(const SourceAllocator<U, Source, shareOnCopy>& other) : source(other.source)
    {}
    SourceAllocator select_on_container_copy_construction() const
    {
        return shareOnCopy ? *this : SourceAllocator();
    }

    T* allocate(std::size_t n)
    {
        if (source)
            return static_cast<T*>(source->Allocate(n * sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n)
    {
        if (source)
            source->Free(p, n * sizeof(T));
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const SourceAllocator<U, Source, shareOnCopy>& other) const
    {
        return source == other.source;
    }

    Source* source = nullptr;
};

// Storage of one size for one piece of work: taken from blocks the pool keeps until
// it goes, and used again once freed. The size served is the one the pool is made
// with or, made with none, the first asked; any other comes from the heap. The
// common cases (a freed element, or room in the last block) are answered here.
class NodePool {
public:
    explicit NodePool(std::size_t size = 0, std::size_t perBlock = 256) : m_perBlock(perBlock)
    {
        if (size != 0)
            Serve(size);
    }
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;
    ~NodePool();

    void* Allocate(std::size_t bytes)
    {
        if (bytes == m_asked) [[likely]] {
            if (m_free) {
                FreeNode* node = m_free;
                m_free = node->next;
                return node;
            }
            if (m_next != m_end) {
                void* node = m_next;
                m_next += m_size;
                return node;
            }
        }
        return AllocateOther(bytes);
    }
    void Free(void* node, std::size_t bytes)
    {
        if (bytes != m_asked) {
            ::operator delete(node);
            return;
        }
        auto* free = static_cast<FreeNode*>(node);
        free->next = m_free;
        m_free = free;
    }

private:
    void Serve(std::size_t bytes);
    // The first size asked, a new block, or a node of another size.
    void* AllocateOther(std::size_t bytes);

    struct FreeNode {
        FreeNode* next;
    };
    std::size_t m_perBlock;
    std::size_t m_size = 0;  // the size served, rounded up to a pointer's alignment
    std::size_t m_asked = 0;
    FreeNode* m_free = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::vector<void*> m_blocks;
};

// The blocks of double-ended queues of T of one piece of work: a queue takes its
// storage a block at a time, an allocation each, and a shape operation's queues take
// hundreds of them. libstdc++'s deque asks 512 bytes at a time for elements this
// small; a block of any other size simply comes from the heap. The pool outlives
// every queue using it.
template <class T>
class DequeBlockPool : public NodePool {
public:
    static constexpr std::size_t kBlockBytes = sizeof(T) < 512 ? 512 / sizeof(T) * sizeof(T) : sizeof(T);
    DequeBlockPool() : NodePool(kBlockBytes, 64) {}
};

// The blocks of the point queues of one piece of work.
using PointBlockArena = DequeBlockPool<InterfacePoint>;

// A copy of a point queue gets no arena: only the queue made with one, and queues it
// moves into, use it.
template <class T>
using PointBlockAllocator = SourceAllocator<T, PointBlockArena, false>;

// The caller's double-ended queue of points that plain segments point into. Only
// appended at the back, so its elements keep their addresses. Made with an arena
// (PointDeque(PointBlockAllocator<InterfacePoint>(&arena))) its blocks come from it.
using PointDeque = std::deque<InterfacePoint, PointBlockAllocator<InterfacePoint>>;
