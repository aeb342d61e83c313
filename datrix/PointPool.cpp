// Storage of contour points: a graded document holds one per outline point, so they
// come from slabs of equal slots instead of one heap block each. Each thread keeps
// its own list of free slots (no lock on the way in or out); a thread that ends
// hands its list to the pool, and a thread whose list runs dry takes the pool's
// list or a new slab. Slabs live as long as the process.

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "datrix/PointType.h"

namespace {

constexpr size_t kSlot = sizeof(CPointInfo);
constexpr size_t kSlotsPerSlab = 512;

struct FreeSlot {
    FreeSlot* next;
};
static_assert(kSlot >= sizeof(FreeSlot) && kSlot % alignof(std::max_align_t) == 0);

class SlabPool {
public:
    // A list of free slots for a thread whose own ran dry: what ended threads left,
    // else a new slab in address order (a run of new points lies in one block).
    FreeSlot* TakeList()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free) {
            FreeSlot* list = m_free;
            m_free = nullptr;
            return list;
        }
        // Not zeroed: every point constructs all of its fields.
        m_slabs.emplace_back(new std::byte[kSlot * kSlotsPerSlab]);
        std::byte* slab = m_slabs.back().get();
        FreeSlot* list = nullptr;
        for (size_t i = kSlotsPerSlab; i-- > 0;) {
            auto* slot = reinterpret_cast<FreeSlot*>(slab + i * kSlot);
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
    std::vector<std::unique_ptr<std::byte[]>> m_slabs;
};

SlabPool& Pool()
{
    // Never destroyed: points of static objects may be freed after it would be.
    static SlabPool* pool = new SlabPool;
    return *pool;
}

// The thread's free slots. Plain values, so they stay usable while the thread's
// other objects are destroyed; the handback below runs once at thread end.
thread_local FreeSlot* t_free = nullptr;
thread_local bool t_ended = false;

struct Handback {
    ~Handback()
    {
        t_ended = true;
        Pool().GiveList(t_free);
        t_free = nullptr;
    }
};
thread_local Handback t_handback;

}  // namespace

void* CPointInfo::operator new(std::size_t n)
{
    // A derived point (a notch) is larger: it takes a heap block of its own.
    if (n != kSlot)
        return ::operator new(n);
    if (!t_free) {
        (void)&t_handback;  // the first use in a thread registers its handback
        t_free = Pool().TakeList();
    }
    FreeSlot* slot = t_free;
    t_free = slot->next;
    return slot;
}

void CPointInfo::operator delete(void* p, std::size_t n)
{
    if (!p)
        return;
    if (n != kSlot) {
        ::operator delete(p);
        return;
    }
    auto* slot = static_cast<FreeSlot*>(p);
    if (t_ended) {
        slot->next = nullptr;
        Pool().GiveList(slot);
        return;
    }
    if (!t_free)
        (void)&t_handback;
    slot->next = t_free;
    t_free = slot;
}
