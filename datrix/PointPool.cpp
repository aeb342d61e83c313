// Storage of contour points: a graded document holds one per outline point, so they
// come from a pool of equal slots (SlotPool.h) instead of one heap block each.

#include <cstddef>
#include <new>

#include "datrix/PointType.h"
#include "datrix/SlotPool.h"

namespace {
constexpr std::size_t kSlot = sizeof(CPointInfo);
static_assert(kSlot % 16 == 0);
}  // namespace

void* CPointInfo::operator new(std::size_t n)
{
    // A derived point (a notch) is larger: it takes a heap block of its own.
    if (n != kSlot)
        return ::operator new(n);
    return slotpool::Take(slotpool::kContourPoints, kSlot);
}

void CPointInfo::TakeSlots(void** out, int n) { slotpool::TakeMany(slotpool::kContourPoints, kSlot, out, n); }

void CPointInfo::operator delete(void* p, std::size_t n)
{
    if (n != kSlot) {
        ::operator delete(p);
        return;
    }
    slotpool::Give(slotpool::kContourPoints, p);
}
