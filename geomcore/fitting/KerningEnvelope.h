#pragma once
// The kerning engine's envelope: a chain of segments (pointers into the engine's
// stores) held as a balanced tree by position, each node with its segment's box and
// the box of its subtree. Asking which segments a box reaches, in chain order, and
// replacing a stretch of the chain both cost the logarithm of the chain's length
// (plus what is found or laid in), so a glyph's placement reads and rewrites only
// the envelope near it however long the line is.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "geomcore/kernel/GeomSegment.h"

class EnvelopeChain {
public:
    using Chain = std::deque<GeomSegment*>;

    std::size_t size() const { return m_root == kNone ? 0 : Node(m_root).count; }
    bool empty() const { return m_root == kNone; }
    GeomSegment* operator[](std::size_t position) const;
    GeomSegment* back() const { return (*this)[size() - 1]; }

    void clear();
    void Assign(const Chain& chain);
    void Assign(GeomSegment* const* segments, std::size_t count);
    // The chain in order.
    void CopyTo(Chain& chain) const;
    // Replaces the segments at [from, to) by count segments, each boxed afresh (a
    // segment kept but moved is given again in with).
    void Replace(std::size_t from, std::size_t to, GeomSegment* const* with, std::size_t count);
    // The positions, ascending, of the segments whose box overlaps the region
    // (GeomBoundBox::Overlaps, no margin), appended to positions, and the segments
    // themselves to segments.
    void Reaching(const GeomBoundBox& region, std::vector<std::size_t>& positions,
                  std::vector<GeomSegment*>& segments) const;

    // The box a segment is filed under: its end points' for a line.
    static GeomBoundBox BoxOf(GeomSegment* segment);

private:
    static constexpr int32_t kNone = -1;
    struct TreeNode {
        GeomSegment* segment = nullptr;
        GeomBoundBox box;
        GeomBoundBox subtree;
        uint32_t priority = 0;
        int32_t left = kNone;
        int32_t right = kNone;
        uint32_t count = 1;
    };
    TreeNode& Node(int32_t n) { return m_nodes[static_cast<std::size_t>(n)]; }
    const TreeNode& Node(int32_t n) const { return m_nodes[static_cast<std::size_t>(n)]; }
    int32_t Make(GeomSegment* segment);
    void Free(int32_t n);
    void Update(int32_t n);
    uint32_t Count(int32_t n) const { return n == kNone ? 0 : Node(n).count; }
    // The first k positions of t into left, the rest into right.
    void Split(int32_t t, std::size_t k, int32_t& left, int32_t& right);
    int32_t Merge(int32_t left, int32_t right);
    // A tree of the segments in order, built in one pass.
    int32_t Build(GeomSegment* const* segments, std::size_t count);
    void FreeTree(int32_t t);
    void Collect(int32_t t, Chain& chain) const;
    void Search(int32_t t, std::size_t offset, const GeomBoundBox& region,
                std::vector<std::size_t>& positions, std::vector<GeomSegment*>& segments) const;
    uint32_t NextPriority();

    std::vector<TreeNode> m_nodes;
    std::vector<int32_t> m_free;
    std::vector<int32_t> m_spine;                  // Build's right spine, FreeTree's stack
    std::vector<std::pair<int32_t, bool>> m_walk;  // Build's post-order walk
    int32_t m_root = kNone;
    uint32_t m_seed = 0x9E3779B9u;
};
