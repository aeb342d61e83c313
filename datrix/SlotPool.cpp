#include "datrix/SlotPool.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace slotpool {
namespace {

constexpr std::size_t kBlock = std::size_t{2} << 20;  // one huge page
constexpr int kBatch = 64;                            // slots moved between a thread and its pool at once
constexpr std::size_t kBatchBytes = std::size_t{256} << 10;  // at most, for batches of fewer slots

// The slots of `bytes` each that a batch moves: kBatch, fewer for large slots.
int BatchOf(std::size_t bytes)
{
    const std::size_t n = kBatchBytes / (bytes > 0 ? bytes : 1);
    return n >= kBatch ? kBatch : (n > 0 ? static_cast<int>(n) : 1);
}

class Pool;

// A 2 MB block of one pool's slots, aligned to its size so that a slot finds its
// block by its address. The header and a bit per slot (set: free) open the block.
// A program may hold this library twice (a shared library that keeps a private copy
// beside the program's own), and an object made by one copy may be freed by the other:
// the block names the pool it belongs to, so that its slots always go back there.
struct Block {
    Pool* owner;        // the pool that filed it
    std::size_t index;  // in the owner's list
    std::size_t bytes;  // of a slot
    std::size_t first;  // offset of slot 0
    std::size_t slots;
    std::size_t freeCount;
    std::size_t firstWord;  // no free bit in the words below it
    std::uint64_t* bits;

    std::byte* Base() { return reinterpret_cast<std::byte*>(this); }
};

Block* BlockOf(void* slot)
{
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kBlock - 1));
}

Block* NewBlock(std::size_t bytes)
{
    void* p = std::aligned_alloc(kBlock, kBlock);
    if (!p)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where the kernel has no huge page to spare, small pages serve.
    ::madvise(p, kBlock, MADV_HUGEPAGE);
#endif
    auto* b = static_cast<Block*>(p);
    const std::size_t words = (kBlock / bytes + 63) / 64;
    b->owner = nullptr;  // set when the pool files it
    b->index = 0;
    b->bytes = bytes;
    b->first = (sizeof(Block) + words * 8 + 63) / 64 * 64;
    b->slots = (kBlock - b->first) / bytes;
    b->freeCount = b->slots;
    b->firstWord = 0;
    b->bits = reinterpret_cast<std::uint64_t*>(b->Base() + sizeof(Block));
    for (std::size_t w = 0; w < words; ++w) {
        const std::size_t from = w * 64;
        const std::size_t n = from >= b->slots ? 0 : (b->slots - from < 64 ? b->slots - from : 64);
        b->bits[w] = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    }
    return b;
}

// The slots of one size. Free slots are handed out lowest address first, so a
// document loaded after another was closed fills memory in order, as a fresh one
// does, however the closed one's objects were freed.
class Pool {
public:
    // Up to n free slots of `bytes` each into out, in address order; at least one.
    int TakeBatch(std::size_t bytes, void** out, int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        int got = 0;
        for (std::size_t i = m_lowest; got < n; ++i) {
            if (i == m_blocks.size()) {
                // A batch that has slots ends here, so that a failed allocation of a
                // new block takes none with it (TakeMany gives back what it holds).
                if (got > 0)
                    break;
                // Every block from here on is full. A new block's first touch faults
                // its pages in: the other threads go on meanwhile, and the search
                // starts again from the lowest free slot, which may have changed.
                lock.unlock();
                Block* fresh = NewBlock(bytes);
                lock.lock();
                AddBlock(fresh);
                i = m_lowest;
            }
            Block* b = m_blocks[i];
            for (std::size_t& w = b->firstWord; b->freeCount > 0 && got < n; ++w) {
                // The word's free slots in a local, lowest first, as many as the batch takes.
                std::uint64_t word = b->bits[w];
                const int take = std::min(std::popcount(word), n - got);
                std::byte* const first = b->Base() + b->first + w * 64 * b->bytes;
                if (take == 64) {
                    // A whole free word: its slots in a row.
                    std::byte* slot = first;
                    const std::size_t step = b->bytes;
                    for (void **to = out + got, **end = to + 64; to != end; to += 4, slot += 4 * step) {
                        to[0] = slot;
                        to[1] = slot + step;
                        to[2] = slot + 2 * step;
                        to[3] = slot + 3 * step;
                    }
                    got += 64;
                    word = 0;
                } else {
                    for (int k = 0; k < take; ++k) {
                        out[got++] = first + static_cast<std::size_t>(__builtin_ctzll(word)) * b->bytes;
                        word &= word - 1;
                    }
                }
                b->bits[w] = word;
                b->freeCount -= static_cast<std::size_t>(take);
                if (word != 0)
                    break;  // the batch is full; this word keeps free slots
            }
        }
        while (m_lowest < m_blocks.size() && m_blocks[m_lowest]->freeCount == 0)
            ++m_lowest;
        return got;
    }

    // Slots of this pool's blocks only (GiveSlots sorts them out).
    void GiveBatch(void* const* slots, int n)
    {
        if (n <= 0)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int k = 0; k < n; ++k) {
            Block* b = BlockOf(slots[k]);
            const std::size_t i =
                static_cast<std::size_t>(static_cast<std::byte*>(slots[k]) - b->Base() - b->first) / b->bytes;
            b->bits[i / 64] |= std::uint64_t{1} << (i % 64);
            ++b->freeCount;
            if (i / 64 < b->firstWord)
                b->firstWord = i / 64;
            if (b->index < m_lowest)
                m_lowest = b->index;
        }
    }

private:
    // Files a new (wholly free) block by its address.
    void AddBlock(Block* b)
    {
        const auto at = std::upper_bound(m_blocks.begin(), m_blocks.end(), b);
        const auto i = static_cast<std::size_t>(at - m_blocks.begin());
        b->owner = this;
        m_blocks.insert(at, b);
        for (std::size_t k = i; k < m_blocks.size(); ++k)
            m_blocks[k]->index = k;
        // The blocks above it moved up by one, the lowest free one with them.
        if (m_lowest >= i)
            m_lowest = i;
    }

    std::mutex m_mutex;
    std::vector<Block*> m_blocks;  // in address order
    std::size_t m_lowest = 0;      // no block below it has a free slot
};

// Slots back to the pools whose blocks hold them, a run of one owner's at a time.
void GiveSlots(void* const* slots, int n)
{
    for (int from = 0; from < n;) {
        Pool* owner = BlockOf(slots[from])->owner;
        int to = from + 1;
        while (to < n && BlockOf(slots[to])->owner == owner)
            ++to;
        owner->GiveBatch(slots + from, to - from);
        from = to;
    }
}

Pool& PoolOf(int pool)
{
    // Never destroyed: objects of static lifetime may be freed after it would be.
    static Pool* pools = new Pool[kPoolCount];
    return pools[pool];
}

// A thread's slots of one pool: a batch taken in address order and the slots it
// freed, which serve it first and go back to the pool a batch at a time.
struct Local {
    void* take[kBatch];
    int next = 0, end = 0;
    void* given[kBatch];
    int givenCount = 0;
    int batch = kBatch;  // BatchOf the pool's slot size
};

// Plain pointers, so they stay usable while the thread's other objects are
// destroyed; the handback below runs once at thread end.
thread_local Local* t_local[kPoolCount] = {};
thread_local bool t_ended = false;

struct Handback {
    ~Handback()
    {
        t_ended = true;
        for (int pool = 0; pool < kPoolCount; ++pool) {
            Local* l = t_local[pool];
            if (!l)
                continue;
            GiveSlots(l->given, l->givenCount);
            GiveSlots(l->take + l->next, l->end - l->next);
            delete l;
            t_local[pool] = nullptr;
        }
    }
};
thread_local Handback t_handback;

// The thread's slots of pool, made on first use; null once the thread is ending
// (or when there was no memory for them).
[[gnu::noinline]] Local* MakeLocal(int pool, std::size_t bytes)
{
    Local*& l = t_local[pool];
    if (!l && !t_ended) {
        (void)&t_handback;             // the first use in a thread registers its handback
        l = new (std::nothrow) Local;  // without one, the thread goes to the pool each time
        if (l)
            l->batch = BatchOf(bytes);
    }
    return l;
}

// `bytes`: the pool's slot size, rounded as TakeFromPool rounds it.
Local* LocalOf(int pool, std::size_t bytes)
{
    Local* l = t_local[pool];
    return l ? l : MakeLocal(pool, bytes);
}

// A slot when the thread holds none: a new batch from the pool, or one slot
// straight from it for a thread without its own.
[[gnu::noinline]] void* TakeFromPool(int pool, std::size_t bytes)
{
    bytes = (bytes + 15) / 16 * 16;  // every slot aligned as the heap aligns
    Local* l = LocalOf(pool, bytes);
    if (!l) {
        void* slot = nullptr;
        PoolOf(pool).TakeBatch(bytes, &slot, 1);
        return slot;
    }
    if (l->givenCount > 0)
        return l->given[--l->givenCount];
    if (l->next == l->end) {
        l->end = PoolOf(pool).TakeBatch(bytes, l->take, l->batch);
        l->next = 0;
    }
    return l->take[l->next++];
}

}  // namespace

void* Take(int pool, std::size_t bytes)
{
    // Most takes end in this thread's own slots, without a call or a lock.
    if (Local* l = t_local[pool]) {
        // A slot this thread freed lately is likely still in the cache.
        if (l->givenCount > 0)
            return l->given[--l->givenCount];
        if (l->next != l->end)
            return l->take[l->next++];
    }
    return TakeFromPool(pool, bytes);
}

void TakeMany(int pool, std::size_t bytes, void** out, int n)
{
    bytes = (bytes + 15) / 16 * 16;  // as TakeFromPool rounds it
    int got = 0;
    if (Local* l = LocalOf(pool, bytes)) {
        while (got < n && l->givenCount > 0)
            out[got++] = l->given[--l->givenCount];
        while (got < n && l->next != l->end)
            out[got++] = l->take[l->next++];
    }
    Pool& from = PoolOf(pool);
    try {
        while (got < n)
            got += from.TakeBatch(bytes, out + got, n - got);
    } catch (...) {
        // Out of memory for a new block: the slots taken so far go back.
        GiveSlots(out, got);
        throw;
    }
}

void Give(int pool, void* slot)
{
    if (!slot)
        return;
    Local* l = LocalOf(pool, BlockOf(slot)->bytes);
    if (!l) {
        GiveSlots(&slot, 1);
        return;
    }
    l->given[l->givenCount++] = slot;
    if (l->givenCount == l->batch) {
        GiveSlots(l->given, l->batch);
        l->givenCount = 0;
    }
}

}  // namespace slotpool
