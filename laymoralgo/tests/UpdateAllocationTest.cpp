// Reporting a better marker to the host must not allocate: the update arrays are the
// engine's own, sized once.
//
// Allocations are counted where every one of them passes, malloc, and only while a
// measured scope is open: operator new is left as the library has it, so the other cases
// of this binary (and AddressSanitizer's pairing of new with delete) see nothing of the
// count. Under AddressSanitizer malloc is its own; its allocator hooks count instead.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/run/NLaymorRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define LAYMOR_COUNT_BY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAYMOR_COUNT_BY_SANITIZER 1
#endif
#endif

namespace {

std::atomic<bool> g_allocCounting{false};
std::atomic<long> g_allocations{0};

void CountAllocation()
{
    if (g_allocCounting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#ifdef LAYMOR_COUNT_BY_SANITIZER
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void MallocHook(const volatile void*, std::size_t) { CountAllocation(); }
void FreeHook(const volatile void*) {}
}  // namespace
#else
// glibc's allocator under its own name: this binary's malloc counts and hands on.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size)
{
    CountAllocation();
    return __libc_malloc(size);
}
#endif

namespace {

// Counts the allocations of the calls made while it is open.
class AllocationCount {
public:
    AllocationCount()
    {
#ifdef LAYMOR_COUNT_BY_SANITIZER
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook) != 0;
        EXPECT_TRUE(installed);
#endif
        m_before = g_allocations.load();
        g_allocCounting = true;
    }
    ~AllocationCount() { g_allocCounting = false; }
    long Made() const { return g_allocations.load() - m_before; }

private:
    long m_before = 0;
};

}  // namespace

TEST(UpdateAllocation, CountingSeesAnAllocation)
{
    long made = 0;
    {
        AllocationCount count;
        static int* volatile sink = nullptr;  // kept, so that the pair is not optimised away
        sink = new int[64];
        made = count.Made();
        delete[] sink;
    }
    EXPECT_GE(made, 1);
}

TEST(UpdateAllocation, ReportingAMarkerAllocatesNothing)
{
    NInit(500, 100, 1, 2);
    NPoint ring[4] = {{0, 0}, {0, 10}, {20, 10}, {20, 0}};
    NPoint* contours[1] = {ring};
    int counts[1] = {4};
    ASSERT_EQ(NAddComp(1, contours, counts, 1, 30, -1, 1, 2, 0, 0, 0, 0, 0), 0);
    static int seen = 0;
    NSetUpdateCB([](int* ids, NPoint*, double*, int*, int*, int count, double) {
        if (count > 0 && ids)
            seen = count;
        return 1;
    });
    long long now = 0;
    SetEngineClock([&now] { return now++; });
    NSetTime(1, 100.0);
    ASSERT_EQ(NDoNest(), 1);
    SetEngineClock(nullptr);
    NLaymorRun* run = LaymorRunner();
    ASSERT_NE(run, nullptr);
    long made = 0;
    bool reported = false, asked = false;
    {
        AllocationCount count;
        reported = run->UpdateCB(true);
        asked = run->UpdateCB(false);
        made = count.Made();
    }
    EXPECT_TRUE(reported);
    EXPECT_TRUE(asked);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(seen, 30);
    ResetLaymorAlgoState();
}
