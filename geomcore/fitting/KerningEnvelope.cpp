// The kerning envelope's chain: a tree by position (a treap: heap ordered by random
// priorities, so that it stays shallow whatever is spliced where).
#include "geomcore/fitting/KerningEnvelope.h"

#include <algorithm>

GeomBoundBox EnvelopeChain::BoxOf(GeomSegment* segment)
{
    GeomBoundBox box;
    if (segment->kind == GeomKindLine)
        box.SetFromPoints(*segment->start, *segment->end);
    else
        box = segment->GetBoundBox();
    return box;
}

uint32_t EnvelopeChain::NextPriority()
{
    // xorshift32: any fixed sequence will do, the tree's shape never shows.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    return m_seed;
}

int32_t EnvelopeChain::Make(GeomSegment* segment)
{
    int32_t n;
    // Freed slots are reused first. Growing m_nodes can move every node, so no reference from
    // Node() may be held across a call to Make; indices stay good.
    if (!m_free.empty()) {
        n = m_free.back();
        m_free.pop_back();
    } else {
        n = static_cast<int32_t>(m_nodes.size());
        m_nodes.emplace_back();
    }
    TreeNode& node = Node(n);
    node.segment = segment;
    // The box is a snapshot: if the segment's points move later, the tree goes on searching by the
    // old box until Replace files the segment again.
    node.box = BoxOf(segment);
    node.subtree = node.box;
    node.priority = NextPriority();
    node.left = node.right = kNone;
    node.count = 1;
    return n;
}

// The slot keeps its old contents until Make overwrites them. Freeing an index twice would hand
// one slot to two nodes.
void EnvelopeChain::Free(int32_t n) { m_free.push_back(n); }

// Reads only the direct children, so their counts and subtree boxes must already be right: callers
// work from the bottom up.
void EnvelopeChain::Update(int32_t n)
{
    // The box union written out: every split, merge and build passes here.
    TreeNode& node = Node(n);
    GeomBoundBox& b = node.subtree;
    b = node.box;
    uint32_t count = 1;
    for (const int32_t child : {node.left, node.right}) {
        if (child == kNone)
            continue;
        const TreeNode& c = Node(child);
        count += c.count;
        b.xmin = std::min(b.xmin, c.subtree.xmin);
        b.ymin = std::min(b.ymin, c.subtree.ymin);
        b.xmax = std::max(b.xmax, c.subtree.xmax);
        b.ymax = std::max(b.ymax, c.subtree.ymax);
    }
    node.count = count;
}

// Consumes t by relinking its nodes. With 2 nodes left of the root and k = 4, the root and its
// left subtree go to left, and 4 - 2 - 1 = 1 more is taken from the right subtree. A k beyond the
// count puts everything in left.
void EnvelopeChain::Split(int32_t t, std::size_t k, int32_t& left, int32_t& right)
{
    if (t == kNone) {
        left = right = kNone;
        return;
    }
    const std::size_t before = Count(Node(t).left);
    if (k <= before) {
        int32_t l;
        Split(Node(t).left, k, left, l);
        Node(t).left = l;
        Update(t);
        right = t;
    } else {
        int32_t r;
        Split(Node(t).right, k - before - 1, r, right);
        Node(t).right = r;
        Update(t);
        left = t;
    }
}

// Every position in left comes before those in right. The root of higher priority stays on top,
// which keeps the heap order, and only the facing edges of the two trees are relinked.
int32_t EnvelopeChain::Merge(int32_t left, int32_t right)
{
    if (left == kNone)
        return right;
    if (right == kNone)
        return left;
    if (Node(left).priority >= Node(right).priority) {
        const int32_t merged = Merge(Node(left).right, right);
        Node(left).right = merged;
        Update(left);
        return left;
    }
    const int32_t merged = Merge(left, Node(right).left);
    Node(right).left = merged;
    Update(right);
    return right;
}

int32_t EnvelopeChain::Build(GeomSegment* const* segments, std::size_t count)
{
    // Cartesian tree of the priorities along the right spine, then the counts and
    // boxes from the leaves up.
    m_spine.clear();
    // The spine holds priorities that never rise from front to back. For 5, 2, 3: the 3 pops the 2
    // and takes it as left child, then replaces it as right child of the 5. Each node is pushed
    // once and popped at most once, so the pass is linear.
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t n = Make(segments[i]);
        int32_t last = kNone;
        while (!m_spine.empty() && Node(m_spine.back()).priority < Node(n).priority) {
            last = m_spine.back();
            m_spine.pop_back();
        }
        Node(n).left = last;
        if (!m_spine.empty())
            Node(m_spine.back()).right = n;
        m_spine.push_back(n);
    }
    if (m_spine.empty())
        return kNone;
    // Children before parents: a post-order walk without recursion.
    std::vector<std::pair<int32_t, bool>>& stack = m_walk;
    stack.assign(1, {m_spine.front(), false});
    while (!stack.empty()) {
        auto [n, done] = stack.back();
        stack.pop_back();
        if (done) {
            Update(n);
            continue;
        }
        // Put back beneath its children, the node comes up again only after both subtrees have
        // been updated.
        stack.push_back({n, true});
        if (Node(n).right != kNone)
            stack.push_back({Node(n).right, false});
        if (Node(n).left != kNone)
            stack.push_back({Node(n).left, false});
    }
    return m_spine.front();
}

void EnvelopeChain::FreeTree(int32_t t)
{
    if (t == kNone)
        return;
    // Borrows Build's spine as scratch space, which works because neither runs inside the other
    // and each resets it first.
    std::vector<int32_t>& stack = m_spine;
    stack.assign(1, t);
    while (!stack.empty()) {
        const int32_t n = stack.back();
        stack.pop_back();
        if (Node(n).left != kNone)
            stack.push_back(Node(n).left);
        if (Node(n).right != kNone)
            stack.push_back(Node(n).right);
        Free(n);
    }
}

void EnvelopeChain::clear()
{
    // Nodes and free list go together, as the list holds indices into the nodes. The segments
    // themselves are not deleted.
    m_nodes.clear();
    m_free.clear();
    m_root = kNone;
}

void EnvelopeChain::Assign(const Chain& chain)
{
    // A deque is not contiguous, so the pointers are copied into an array for the other overload.
    const std::vector<GeomSegment*> segments(chain.begin(), chain.end());
    Assign(segments.data(), segments.size());
}

void EnvelopeChain::Assign(GeomSegment* const* segments, std::size_t count)
{
    clear();
    m_root = Build(segments, count);
}

GeomSegment* EnvelopeChain::operator[](std::size_t position) const
{
    int32_t t = m_root;
    while (t != kNone) {
        const std::size_t before = Count(Node(t).left);
        if (position < before) {
            t = Node(t).left;
        } else if (position == before) {
            return Node(t).segment;
        } else {
            // Positions become relative to the right subtree: with 2 nodes before this one,
            // position 4 turns into 1. A position past the end runs out of nodes and gives null.
            position -= before + 1;
            t = Node(t).right;
        }
    }
    return nullptr;
}

void EnvelopeChain::Collect(int32_t t, Chain& chain) const
{
    // In order, without recursion.
    std::vector<int32_t> stack;
    // The stack holds the nodes whose left subtree is being walked and which are still to be
    // output themselves.
    while (t != kNone || !stack.empty()) {
        while (t != kNone) {
            stack.push_back(t);
            t = Node(t).left;
        }
        t = stack.back();
        stack.pop_back();
        chain.push_back(Node(t).segment);
        t = Node(t).right;
    }
}

void EnvelopeChain::CopyTo(Chain& chain) const
{
    chain.clear();
    Collect(m_root, chain);
}

void EnvelopeChain::Replace(std::size_t from, std::size_t to, GeomSegment* const* with, std::size_t count)
{
    int32_t head, rest, middle, tail;
    // Needs from <= to, because to - from is unsigned. For [2, 5) the head keeps 2 segments and
    // the second split takes 3. Equal bounds insert without removing, and a count of 0 only
    // removes.
    Split(m_root, from, head, rest);
    Split(rest, to - from, middle, tail);
    // Freed before Build runs, so that the new segments can take over these slots.
    FreeTree(middle);
    m_root = Merge(Merge(head, Build(with, count)), tail);
}

void EnvelopeChain::Search(int32_t t, std::size_t offset, const GeomBoundBox& region,
                           std::vector<std::size_t>& positions, std::vector<GeomSegment*>& segments) const
{
    // offset is the number of chain positions before subtree t. Left subtrees recurse and the
    // right one continues the loop, so hits come out in ascending order; a subtree whose box
    // misses the region is dropped whole.
    while (t != kNone) {
        const TreeNode& node = Node(t);
        if (!GeomBoundBox::Overlaps(node.subtree, region, 0.0))
            return;
        Search(node.left, offset, region, positions, segments);
        // With offset 10 and 2 nodes on the left, this node is at 12 and its right subtree starts
        // at 13.
        const std::size_t at = offset + Count(node.left);
        if (GeomBoundBox::Overlaps(node.box, region, 0.0)) {
            positions.push_back(at);
            segments.push_back(node.segment);
        }
        offset = at + 1;
        t = node.right;
    }
}

void EnvelopeChain::Reaching(const GeomBoundBox& region, std::vector<std::size_t>& positions,
                             std::vector<GeomSegment*>& segments) const
{
    Search(m_root, 0, region, positions, segments);
}
