// Storage of contour points: a graded document holds one per outline point, so they
// come from slabs of equal slots instead of one heap block each. A freed slot goes
// back on the pool's free list for the next point; slabs live as long as the process.

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "datrix/PointType.h"

namespace {

class SlotPool {
public:
    static constexpr size_t kSlot = sizeof(CPointInfo);
    static constexpr size_t kSlotsPerSlab = 512;

    void* Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free)
            Grow();
        Free* slot = m_free;
        m_free = slot->next;
        return slot;
    }

    void Give(void* p)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto* slot = static_cast<Free*>(p);
        slot->next = m_free;
        m_free = slot;
    }

private:
    struct Free {
        Free* next;
    };
    static_assert(kSlot >= sizeof(Free) && kSlot % alignof(std::max_align_t) == 0);

    // The new slab's slots go on the list in address order, so a run of new points
    // lies in one block.
    void Grow()
    {
        // Not zeroed: every point constructs all of its fields.
        m_slabs.emplace_back(new std::byte[kSlot * kSlotsPerSlab]);
        std::byte* slab = m_slabs.back().get();
        for (size_t i = kSlotsPerSlab; i-- > 0;) {
            auto* slot = reinterpret_cast<Free*>(slab + i * kSlot);
            slot->next = m_free;
            m_free = slot;
        }
    }

    std::mutex m_mutex;
    Free* m_free = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> m_slabs;
};

SlotPool& Pool()
{
    // Never destroyed: points of static objects may be freed after it would be.
    static SlotPool* pool = new SlotPool;
    return *pool;
}

}  // namespace

void* CPointInfo::operator new(std::size_t n)
{
    // A derived point (a notch) is larger: it takes a heap block of its own.
    return n == SlotPool::kSlot ? Pool().Take() : ::operator new(n);
}

void CPointInfo::operator delete(void* p, std::size_t n)
{
    if (!p)
        return;
    if (n == SlotPool::kSlot)
        Pool().Give(p);
    else
        ::operator delete(p);
}
