#pragma once
// Owner of the segments of one library operation, kept by value so that contours
// and sweep structures may hold pointers to them: elements are only appended, so
// their addresses stay valid for the life of the store. Elements are plain segments
// and never own their points; never delete one individually.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "geomcore/kernel/GeomArc.h"
#include "geomcore/kernel/GeomBezier3.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/ScratchBlocks.h"

class GeomSegmentStore {
public:
    GeomSegmentStore();
    GeomSegmentStore(const GeomSegmentStore&) = delete;
    GeomSegmentStore& operator=(const GeomSegmentStore&) = delete;
    ~GeomSegmentStore();

    // A copy of the scratch element, appended; the caller attaches its points.
    GeomLine* NewLine();
    GeomArc* NewArc();
    GeomBezier3* NewBezier3();
    // A line between two points, made in place (no heap copy to adopt).
    GeomLine* AddLine(InterfacePoint* start, InterfacePoint* end)
    {
        return &m_lines.emplace_back(start, end);
    }
    // An arc of the bulge between two points, made in place.
    GeomArc* AddArc(InterfacePoint* start, InterfacePoint* end, double bulge)
    {
        return &m_arcs.emplace_back(start, end, bulge);
    }

    // Stores a copy (sharing the points, keeping the caches); the segment stays the
    // caller's. A segment whose class does not match its kind raises std::bad_cast;
    // a kind outside 1..3 is AlgoException 4.
    GeomSegment* Add(const GeomSegment& segment);
    GeomSegment* Add(GeomSegment* segment) { return Add(*segment); }
    // The segment itself after the checks Add makes of it, where a caller uses the
    // segment where it is instead of a copy. A line that is exactly a GeomLine (nearly
    // every segment loaded) is answered here.
    static GeomSegment* Checked(GeomSegment* segment)
    {
        if (IsExactLine(*segment))
            return segment;
        return CheckedOther(segment);
    }

    // Stores a copy of a heap plain segment and deletes the original. A class that
    // does not match the kind: AlgoException 2 and the segment is left to the caller;
    // kind outside 1..3: 4. Never adopt a temporary segment (it frees its points).
    GeomSegment* Adopt(GeomSegment* segment);

    std::size_t LineCount() const { return m_lines.size(); }
    std::size_t ArcCount() const { return m_arcs.size(); }
    std::size_t Bezier3Count() const { return m_beziers.size(); }

private:
    static GeomSegment* CheckedOther(GeomSegment* segment);

    // Appends without moving what it holds, in blocks that double up to 1,024
    // elements: a large shape costs a few dozen allocations where a deque of
    // segments this size takes one per nine. Destroys its elements first to last
    // (lines need no destructor call, see kFreedWithoutDestructor).
    template <class T>
    class Chunks {
    public:
        Chunks() = default;
        Chunks(const Chunks&) = delete;
        Chunks& operator=(const Chunks&) = delete;
        ~Chunks()
        {
            for (std::size_t b = 0; b < m_blocks.size(); ++b) {
                const std::size_t n = b + 1 == m_blocks.size() ? Used() : Capacity(b);
                if constexpr (!kFreedWithoutDestructor)
                    for (std::size_t i = 0; i < n; ++i)
                        m_blocks[b][i].T::~T();  // exactly a T: no virtual call
                ScratchBlocks::Give(m_blocks[b], Capacity(b) * sizeof(T));
            }
        }
        // Small enough to be inlined where it is used: a new block is taken apart.
        template <class... Args>
        T& emplace_back(Args&&... args)
        {
            if (m_next == m_end)
                Grow();
            T* slot = m_next;
            ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
            m_next = slot + 1;
            return *slot;
        }
        void push_back(const T& value) { emplace_back(value); }
        T& back() { return m_next[-1]; }
        std::size_t size() const { return m_before + Used(); }

    private:
        // A line holds nothing to release (its points and caches are plain values it
        // does not own), so its storage is freed without the destructor call.
        static constexpr bool kFreedWithoutDestructor = std::is_same_v<T, GeomLine>;
        // Blocks start on a cache line (as ScratchBlocks gives them), so that a
        // 64-byte line lies in one.
        static std::size_t Capacity(std::size_t block)
        {
            return std::size_t{8} << std::min<std::size_t>(block, 7);
        }
        // Elements in the last block.
        std::size_t Used() const { return static_cast<std::size_t>(m_next - m_last); }
        [[gnu::noinline]] void Grow()
        {
            const std::size_t capacity = Capacity(m_blocks.size());
            m_blocks.reserve(m_blocks.size() + 1);
            m_blocks.push_back(static_cast<T*>(ScratchBlocks::Take(capacity * sizeof(T))));
            m_before += Used();
            m_last = m_blocks.back();
            m_next = m_last;
            m_end = m_last + capacity;
        }
        std::vector<T*> m_blocks;
        T* m_last = nullptr;       // the last block
        T* m_next = nullptr;       // where the next element goes in it
        T* m_end = nullptr;        // the end of the last block
        std::size_t m_before = 0;  // elements in the blocks before the last
    };

    // Destroyed in reverse order: Beziers, arcs, lines.
    Chunks<GeomLine> m_lines;
    GeomLine m_lineScratch;
    Chunks<GeomArc> m_arcs;
    GeomArc m_arcScratch;
    Chunks<GeomBezier3> m_beziers;
    GeomBezier3 m_bezierScratch;
};

// The same shape for points.
class PointStore {
public:
    PointStore() = default;
    PointStore(const PointStore&) = delete;
    PointStore& operator=(const PointStore&) = delete;

    InterfacePoint* NewPoint();
    InterfacePoint* NewPoint(const InterfacePoint& p);
    std::size_t Count() const { return m_points.size(); }
    PointDeque& Points() { return m_points; }

private:
    PointDeque m_points;
    InterfacePoint m_scratch;
};
