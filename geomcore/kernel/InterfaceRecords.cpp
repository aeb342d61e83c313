#include "geomcore/kernel/InterfaceRecords.h"

#include "geomcore/kernel/ScratchBlocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace {

std::deque<InterfaceSegment*> CopySegments(const std::deque<InterfaceSegment*>& from)
{
    std::deque<InterfaceSegment*> out;
    try {
        for (const InterfaceSegment* s : from)
            out.push_back(s ? new InterfaceSegment(*s) : nullptr);
    } catch (...) {
        for (InterfaceSegment* s : out)
            delete s;
        throw;
    }
    return out;
}

std::deque<InterfaceContour*> CopyContours(const std::deque<InterfaceContour*>& from)
{
    std::deque<InterfaceContour*> out;
    try {
        for (const InterfaceContour* c : from)
            out.push_back(c ? new InterfaceContour(*c) : nullptr);
    } catch (...) {
        for (InterfaceContour* c : out)
            delete c;
        throw;
    }
    return out;
}

}  // namespace

InterfaceContour::InterfaceContour(const InterfaceContour& other)
    : segments(CopySegments(other.segments)), outer(other.outer), closed(other.closed),
      reserved1(other.reserved1), reserved2(other.reserved2)
{}

InterfaceContour& InterfaceContour::operator=(const InterfaceContour& other)
{
    if (this != &other) {
        InterfaceContour copy(other);
        *this = std::move(copy);
    }
    return *this;
}

InterfaceContour::InterfaceContour(InterfaceContour&& other) noexcept
    : segments(std::move(other.segments)), outer(other.outer), closed(other.closed),
      reserved1(other.reserved1), reserved2(other.reserved2), m_block(std::move(other.m_block)),
      m_blockSize(other.m_blockSize)
{
    other.segments.clear();
    other.m_blockSize = 0;
}

InterfaceContour& InterfaceContour::operator=(InterfaceContour&& other) noexcept
{
    if (this != &other) {
        DeleteSegments();
        segments = std::move(other.segments);
        other.segments.clear();
        m_block = std::move(other.m_block);
        m_blockSize = other.m_blockSize;
        other.m_blockSize = 0;
        outer = other.outer;
        closed = other.closed;
        reserved1 = other.reserved1;
        reserved2 = other.reserved2;
    }
    return *this;
}

InterfaceContour::~InterfaceContour() { DeleteSegments(); }

void InterfaceContour::DeleteSegments()
{
    if (m_block) {
        // InSegmentBlock with the block's bounds read once: a segment lies in it when
        // its distance from the block's start is under the block's size.
        const auto first = reinterpret_cast<std::uintptr_t>(m_block.get());
        const std::uintptr_t bytes = m_blockSize * sizeof(InterfaceSegment);
        for (InterfaceSegment* s : segments)
            if (reinterpret_cast<std::uintptr_t>(s) - first >= bytes)
                delete s;
        m_block.reset();
        m_blockSize = 0;
    } else {
        for (InterfaceSegment* s : segments)
            delete s;
    }
    segments.clear();
}

void InterfaceContour::FreeBlock::operator()(InterfaceSegment* block) const
{
    ::operator delete(static_cast<void*>(block));
}

// Segments are trivially destructible and their storage takes them as written
// (they are of an implicit-lifetime type), so the block needs no construction.
InterfaceSegment* InterfaceContour::NewSegmentBlock(std::size_t count)
{
    if (m_block)
        throw std::logic_error("the contour already holds a block of segments");
    static_assert(std::is_trivially_destructible_v<InterfaceSegment> &&
                  std::is_trivially_copyable_v<InterfaceSegment>);
    if (count == 0)
        return nullptr;
    m_block.reset(static_cast<InterfaceSegment*>(::operator new(count * sizeof(InterfaceSegment))));
    m_blockSize = count;
    return m_block.get();
}

void InterfaceContour::AdoptSegmentBlock(InterfaceSegment* block, std::size_t count)
{
    if (m_block) {
        ::operator delete(static_cast<void*>(block));
        throw std::logic_error("the contour already holds a block of segments");
    }
    if (!block)
        return;
    m_block.reset(block);
    m_blockSize = count;
}

bool InterfaceContour::InSegmentBlock(const InterfaceSegment* segment) const
{
    const std::less<const InterfaceSegment*> before;
    const InterfaceSegment* first = m_block.get();
    return first && !before(segment, first) && before(segment, first + m_blockSize);
}

InterfaceShape::InterfaceShape(const InterfaceShape& other)
    : contours(CopyContours(other.contours)), tag(other.tag), simple(other.simple), bound(other.bound),
      boundValid(other.boundValid)
{}

InterfaceShape& InterfaceShape::operator=(const InterfaceShape& other)
{
    if (this != &other) {
        InterfaceShape copy(other);
        *this = std::move(copy);
    }
    return *this;
}

InterfaceShape::InterfaceShape(InterfaceShape&& other) noexcept
    : contours(std::move(other.contours)), tag(other.tag), simple(other.simple), bound(other.bound),
      boundValid(other.boundValid)
{
    other.contours.clear();
}

InterfaceShape& InterfaceShape::operator=(InterfaceShape&& other) noexcept
{
    if (this != &other) {
        DeleteContours();
        contours = std::move(other.contours);
        other.contours.clear();
        tag = other.tag;
        simple = other.simple;
        bound = other.bound;
        boundValid = other.boundValid;
    }
    return *this;
}

InterfaceShape::~InterfaceShape() { DeleteContours(); }

void InterfaceShape::DeleteContours()
{
    for (InterfaceContour* c : contours)
        delete c;
    contours.clear();
}

NodePool::~NodePool()
{
    for (void* block : m_blocks)
        ScratchBlocks::Give(block, m_size * m_perBlock);
}

void NodePool::Serve(std::size_t bytes)
{
    // A type's size is a multiple of its alignment, so nodes at multiples of their
    // size from a block's start keep it; the free list asks a pointer's.
    constexpr std::size_t align = alignof(FreeNode);
    m_asked = bytes;
    m_size = (std::max(bytes, sizeof(FreeNode)) + align - 1) / align * align;
}

void* NodePool::AllocateOther(std::size_t bytes)
{
    if (m_asked == 0)
        Serve(bytes);
    if (bytes != m_asked)
        return ::operator new(bytes);
    if (m_free) {
        FreeNode* node = m_free;
        m_free = node->next;
        return node;
    }
    if (m_next == m_end) {
        m_blocks.reserve(m_blocks.size() + 1);  // the block is kept once it is made
        const std::size_t blockBytes = m_size * m_perBlock;
        char* block = static_cast<char*>(ScratchBlocks::Take(blockBytes));
        m_blocks.push_back(block);
        m_next = block;
        m_end = block + blockBytes;
    }
    void* node = m_next;
    m_next += m_size;
    return node;
}
