/*
 * Gives contours and shapes deep copies and cheap moves, and recycles the raw storage behind
 * segment blocks and pooled nodes. NewSegmentBlock draws a block through Take, which reports a
 * byte count; that count travels in the block's deleter and leads it back to Give when the contour
 * lets the block go. The reserve and its ended flag are per thread, so no lock is taken. A
 * contour's queue, m_block and m_blockSize must change together, since DeleteSegments uses the
 * block's bounds to tell which segments it may delete singly.
 */
#include "geomcore/kernel/InterfaceRecords.h"

#include "geomcore/kernel/ScratchBlocks.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace {

// Nulls are copied as nulls, so positions match the source. Each copy is a heap segment of its own
// even where the source points into a block, which is why a copied contour holds no block.
std::deque<InterfaceSegment*> CopySegments(const std::deque<InterfaceSegment*>& from)
{
    std::deque<InterfaceSegment*> out;
    try {
        for (const InterfaceSegment* s : from)
            out.push_back(s ? new InterfaceSegment(*s) : nullptr);
    } catch (...) {
        // The queue holds bare pointers, so unwinding would free only the queue and not the copies
        // already in it.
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

// Blocks of one size class, linked through their first bytes.
struct ReservedBlock {
    ReservedBlock* next;
};

// One thread's reserve: a list for each size class from MinBytes to MaxBytes.
struct Reserve {
    static constexpr int kLowest = std::bit_width(SegmentBlockReserve::MinBytes) - 1;
    // With 4 KiB and 64 MiB, kLowest is 12 and this is 4 * (27 - 12) = 60; the largest class, 64
    // MiB itself, has index 56.
    static constexpr int kClasses = 4 * (std::bit_width(SegmentBlockReserve::MaxBytes) - kLowest);
    ReservedBlock* lists[kClasses] = {};
    // Sum of the class sizes of the listed blocks. Take and Give keep it in step with the lists,
    // and Give tests it against MaxBytes.
    std::size_t bytes = 0;

    void Release() noexcept
    {
        for (ReservedBlock*& list : lists)
            while (list) {
                ReservedBlock* block = list;
                // The link lies inside the block, so it is read before the block is freed.
                list = block->next;
                ::operator delete(static_cast<void*>(block));
            }
        bytes = 0;
    }
    ~Reserve();
};

thread_local Reserve t_reserve;
// Set once the thread's reserve is gone: a block freed later goes to the heap.
thread_local bool t_reserveEnded = false;

Reserve::~Reserve()
{
    Release();
    // The flag has no destructor, so it can still be read when a contour destroyed later in the
    // thread's exit gives its block back.
    t_reserveEnded = true;
}

// The size class of a block of bytes (rounded up to a quarter of the power of two
// below it) and its index among the reserve's lists.
std::size_t ClassBytes(std::size_t bytes)
{
    // For 5000 bytes the power of two below is 4096 and the step 1024, which gives 5 * 1024 =
    // 5120. A size already on a step is unchanged.
    const std::size_t step = std::bit_floor(bytes) / 4;
    return (bytes + step - 1) / step * step;
}

int ClassIndex(std::size_t classBytes)
{
    const int octave = std::bit_width(classBytes) - 1;
    // The shift yields 4 to 7 within a power of two, hence the - 4. 5120 gives 0 + 5 - 4 = 1; 8000
    // rounds up to 8192, the first class of the next power, at 4 + 4 - 4 = 4.
    return 4 * (octave - Reserve::kLowest) + static_cast<int>(classBytes >> (octave - 2)) - 4;
}

}  // namespace

void* SegmentBlockReserve::Take(std::size_t bytes, std::size_t* given)
{
    // A zero in given marks a plain heap block of just the size asked, which must not be filed
    // under a size class.
    if (bytes < MinBytes || bytes > MaxBytes || t_reserveEnded) {
        *given = 0;
        return ::operator new(bytes);
    }
    const std::size_t size = ClassBytes(bytes);
    *given = size;
    Reserve& reserve = t_reserve;
    ReservedBlock*& list = reserve.lists[ClassIndex(size)];
    if (ReservedBlock* block = list) {
        list = block->next;
        reserve.bytes -= size;
        return block;
    }
    // The rounded size is allocated, not the size asked, so the block can later serve any request
    // of its class.
    return ::operator new(size);
}

void SegmentBlockReserve::Give(void* block, std::size_t given) noexcept
{
    if (given == 0 || t_reserveEnded) {
        ::operator delete(block);
        return;
    }
    Reserve& reserve = t_reserve;
    // A single block may be as large as MaxBytes; the reserve keeps such a block only when it is
    // empty.
    if (reserve.bytes + given > MaxBytes) {
        ::operator delete(block);
        return;
    }
    ReservedBlock*& list = reserve.lists[ClassIndex(given)];
    // The old head is stored in the block before list is assigned, so the chain stays whole.
    list = ::new (block) ReservedBlock{list};
    reserve.bytes += given;
}

std::size_t SegmentBlockReserve::HeldBytes() noexcept { return t_reserveEnded ? 0 : t_reserve.bytes; }

void SegmentBlockReserve::Release() noexcept
{
    // Once the thread's reserve has been destroyed its lists must not be touched again.
    if (!t_reserveEnded)
        t_reserve.Release();
}

InterfaceContour::InterfaceContour(const InterfaceContour& other)
    : segments(CopySegments(other.segments)), outer(other.outer), closed(other.closed),
      reserved1(other.reserved1), reserved2(other.reserved2)
{}

InterfaceContour& InterfaceContour::operator=(const InterfaceContour& other)
{
    if (this != &other) {
        // Copying first means a failed allocation leaves this contour as it was; the move that
        // follows cannot throw.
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
    // Moving the pointer empties other's m_block, but a plain count would keep its old value.
    other.m_blockSize = 0;
}

InterfaceContour& InterfaceContour::operator=(InterfaceContour&& other) noexcept
{
    if (this != &other) {
        // Must run while m_block is still the old block: its bounds decide which old segments are
        // deleted singly.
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
        // The subtraction is unsigned, so one comparison covers both ends. With a block at 1000 of
        // 200 bytes, 1100 gives 100 and is left to the block, while 900 wraps to a huge value and
        // is deleted.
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
    // Zero stands for an adopted block and also for one that Take got straight from the heap
    // because of its size.
    if (pooledBytes != 0)
        SegmentBlockReserve::Give(block, pooledBytes);
    else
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
    // No block is held after a count of 0, so a later call may still make one.
    if (count == 0)
        return nullptr;
    std::size_t given = 0;
    void* block = SegmentBlockReserve::Take(count * sizeof(InterfaceSegment), &given);
    m_block =
        std::unique_ptr<InterfaceSegment, FreeBlock>(static_cast<InterfaceSegment*>(block), FreeBlock{given});
    m_blockSize = count;
    return m_block.get();
}

void InterfaceContour::AdoptSegmentBlock(InterfaceSegment* block, std::size_t count)
{
    // Tested before the null check, so a null block also throws when one is already held. The
    // caller has handed its block over, so it is freed before the throw.
    if (m_block) {
        ::operator delete(static_cast<void*>(block));
        throw std::logic_error("the contour already holds a block of segments");
    }
    if (!block)
        return;
    m_block = std::unique_ptr<InterfaceSegment, FreeBlock>(block, FreeBlock{});
    m_blockSize = count;
}

bool InterfaceContour::InSegmentBlock(const InterfaceSegment* segment) const
{
    // std::less orders unrelated pointers consistently, which the built-in < does not promise for
    // a segment outside the block.
    const std::less<const InterfaceSegment*> before;
    const InterfaceSegment* first = m_block.get();
    return first && !before(segment, first) && before(segment, first + m_blockSize);
}

// The contours are copied deeply, but tag is copied as a bare pointer value, so both shapes then
// carry the same one.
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

// Nodes still in use end with their blocks. m_size does not change once a block exists, so each
// block goes back with the byte count it was taken with.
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
    // With 8-byte pointers, 20 bytes become 24. m_asked keeps the 20, and requests are compared
    // with that, so a request for 24 would go to the heap.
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
        // The block is a whole number of nodes, so m_next lands exactly on m_end and the test for
        // equality is enough.
        m_end = block + blockBytes;
    }
    void* node = m_next;
    m_next += m_size;
    return node;
}
