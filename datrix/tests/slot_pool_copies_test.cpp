// Two copies of the library in one program (the test's own, and the private one of the
// library in tests/second_copy): slots that one copy took and the other gave back go to
// the pool they came from, which then hands them out again.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "datrix/GradeVal.h"
#include "datrix/SlotPool.h"

extern "C" void* datrix_second_copy_take(int pool, std::size_t bytes);
extern "C" void datrix_second_copy_give(int pool, void* slot);

namespace {

constexpr std::uintptr_t kBlock = std::uintptr_t{2} << 20;  // the pools' block
constexpr int kPool = slotpool::kGradeValues + 7;           // blocks of 8 grade values
// A pool has one slot size, the one its objects ask for: with any other the pool's
// blocks would hand out slots too small for the grade arrays of later tests.
constexpr std::size_t kBytes = 8 * sizeof(CGradeVal);

std::set<std::uintptr_t> BlocksOf(const std::vector<void*>& slots)
{
    std::set<std::uintptr_t> blocks;
    for (void* p : slots)
        blocks.insert(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1));
    return blocks;
}

struct Copies {
    const char* name;
    void* (*take)(int, std::size_t);
    void (*give)(int, void*);
};

TEST(SlotPoolCopies, SlotsGivenBackByTheOtherCopyServeTheirOwnPoolAgain)
{
    // Half as many again as a block holds: the first slots fill a block and the rest begin
    // the next.
    const int n = static_cast<int>(kBlock / kBytes * 3 / 2);
    const Copies table[] = {
        {"taken by the library's copy, given back by the program's", datrix_second_copy_take, slotpool::Give},
        {"taken by the program's copy, given back by the library's", slotpool::Take, datrix_second_copy_give},
    };
    for (const Copies& c : table) {
        SCOPED_TRACE(c.name);
        std::vector<void*> slots;
        for (int i = 0; i < n; ++i)
            slots.push_back(c.take(kPool, kBytes));
        const std::set<std::uintptr_t> first = BlocksOf(slots);
        for (void* p : slots)
            c.give(kPool, p);
        slots.clear();
        // Had the slots gone to the other copy's pool, the taker would not find its full
        // block free again and would need a new one.
        for (int i = 0; i < n; ++i)
            slots.push_back(c.take(kPool, kBytes));
        for (std::uintptr_t b : BlocksOf(slots))
            EXPECT_TRUE(first.count(b)) << "a block the first slots did not use";
        for (void* p : slots)
            c.give(kPool, p);
    }
}

}  // namespace
