// Reporting a better marker to the host must not allocate: the update arrays are the
// engine's own, sized once. A counting allocator for this test binary tells.

#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/run/LaymorMain.h"
#include "laymoralgo/run/NLaymorRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    const long before = g_allocations.load();
    EXPECT_TRUE(run->UpdateCB(true));
    EXPECT_TRUE(run->UpdateCB(false));
    EXPECT_EQ(g_allocations.load(), before);
    EXPECT_EQ(seen, 30);
    NInit(0, 0, 1, 0);
}
