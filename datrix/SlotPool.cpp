#include "datrix/SlotPool.h"

#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace slotpool {
namespace {

constexpr std::size_t kBlock = std::size_t{2} << 20;  // one huge page
constexpr std::size_t kBatchBytes = std::size_t{128} << 10;

struct FreeSlot {
    FreeSlot* next;
};

// Raw memory for the slots of every pool, carved in address order from 2 MB blocks
// aligned to their size. A page is touched only when a slot on it is first used.
class BlockArena {
public:
    // Room for up to `want` slots of `bytes` each (at least one; slots are far
    // smaller than a block); n says how many.
    std::byte* Carve(std::size_t bytes, std::size_t want, std::size_t& n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        n = m_left / bytes < want ? m_left / bytes : want;
        if (n == 0) {
            // The tail of the old block (less than one slot) stays unused.
            m_next = NewBlock();
            m_left = kBlock;
            n = kBlock / bytes < want ? kBlock / bytes : want;
        }
        std::byte* at = m_next;
        m_next += n * bytes;
        m_left -= n * bytes;
        return at;
    }

private:
    static std::byte* NewBlock()
    {
        void* p = std::aligned_alloc(kBlock, kBlock);
        if (!p)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only advice: where the kernel has no huge page to spare, small pages serve.
        ::madvise(p, kBlock, MADV_HUGEPAGE);
#endif
        return static_cast<std::byte*>(p);
    }

    std::mutex m_mutex;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
};

BlockArena& Arena()
{
    static BlockArena* arena = new BlockArena;  // never destroyed, as the slots it holds
    return *arena;
}

// The free slots that ended threads left in one pool.
class SharedList {
public:
    // A list for a thread whose own ran dry: what ended threads left, else a new
    // batch in address order (a run of new objects lies in one stretch of memory).
    FreeSlot* TakeList(std::size_t bytes)
    {
        bytes = (bytes + 15) / 16 * 16;  // every slot aligned as the heap aligns
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_free) {
                FreeSlot* list = m_free;
                m_free = nullptr;
                return list;
            }
        }
        std::size_t n = 0;
        std::byte* batch = Arena().Carve(bytes, kBatchBytes / bytes > 0 ? kBatchBytes / bytes : 1, n);
        FreeSlot* list = nullptr;
        for (std::size_t i = n; i-- > 0;) {
            auto* slot = reinterpret_cast<FreeSlot*>(batch + i * bytes);
            slot->next = list;
            list = slot;
        }
        return list;
    }

    // Takes over a list (of an ending thread, or one slot freed after it ended).
    void GiveList(FreeSlot* list)
    {
        if (!list)
            return;
        FreeSlot* last = list;
        while (last->next)
            last = last->next;
        std::lock_guard<std::mutex> lock(m_mutex);
        last->next = m_free;
        m_free = list;
    }

private:
    std::mutex m_mutex;
    FreeSlot* m_free = nullptr;
};

SharedList& Shared(int pool)
{
    // Never destroyed: objects of static lifetime may be freed after it would be.
    static SharedList* lists = new SharedList[kPoolCount];
    return lists[pool];
}

// The thread's free slots. Plain values, so they stay usable while the thread's
// other objects are destroyed; the handback below runs once at thread end.
thread_local FreeSlot* t_free[kPoolCount] = {};
thread_local bool t_ended = false;

struct Handback {
    ~Handback()
    {
        t_ended = true;
        for (int pool = 0; pool < kPoolCount; ++pool) {
            Shared(pool).GiveList(t_free[pool]);
            t_free[pool] = nullptr;
        }
    }
};
thread_local Handback t_handback;

}  // namespace

void* Take(int pool, std::size_t bytes)
{
    FreeSlot*& list = t_free[pool];
    if (!list) {
        (void)&t_handback;  // the first use in a thread registers its handback
        list = Shared(pool).TakeList(bytes);
    }
    FreeSlot* slot = list;
    list = slot->next;
    return slot;
}

void Give(int pool, void* p)
{
    if (!p)
        return;
    auto* slot = static_cast<FreeSlot*>(p);
    if (t_ended) {
        slot->next = nullptr;
        Shared(pool).GiveList(slot);
        return;
    }
    if (!t_free[pool])
        (void)&t_handback;
    slot->next = t_free[pool];
    t_free[pool] = slot;
}

}  // namespace slotpool
