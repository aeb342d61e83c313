// The per-thread store of large blocks: reuse by size class, its bounds, blocks in use
// at once never shared, and threads keeping stores of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "geomcore/kernel/ScratchBlocks.h"

namespace {

struct ScratchBlocksTest : testing::Test {
    void SetUp() override { ScratchBlocks::Release(); }
    void TearDown() override { ScratchBlocks::Release(); }
};

TEST_F(ScratchBlocksTest, ReusesBlocksOfTheSameSizeClass)
{
    struct Case {
        std::size_t given, asked;
        bool held, reused;
    };
    const Case cases[] = {
        {100000, 100000, true, true},                                              // the same size
        {100000, 99000, true, true},                                               // the same quarter step
        {100000, 120000, true, false},                                             // the next step
        {ScratchBlocks::MinBytes - 1, ScratchBlocks::MinBytes - 1, false, false},  // small: the heap's
        {ScratchBlocks::MaxBytes + 1, ScratchBlocks::MaxBytes + 1, false, false},  // above the bound
    };
    for (const Case& c : cases) {
        void* block = ScratchBlocks::Take(c.given);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
        std::memset(block, 0x5a, c.given);
        ScratchBlocks::Give(block, c.given);
        EXPECT_EQ(ScratchBlocks::HeldBlocks(), c.held ? 1 : 0) << c.given;
        if (c.held) {
            // A block of another class is made while the held one still lives.
            void* again = ScratchBlocks::Take(c.asked);
            EXPECT_EQ(again == block, c.reused) << c.given << " then " << c.asked;
            std::memset(again, 0xa5, c.asked);
            ScratchBlocks::Give(again, c.asked);
        }
        ScratchBlocks::Release();
        EXPECT_EQ(ScratchBlocks::HeldBlocks(), 0);
    }
}

TEST_F(ScratchBlocksTest, StaysWithinItsBounds)
{
    // Many blocks of 1 MB, then many of 64 KB: the store keeps the latest within both
    // bounds and lets the longest held go.
    for (const std::size_t bytes : {std::size_t{1} << 20, std::size_t{64} << 10}) {
        // Enough to pass the bound in bytes (1 MB) or in blocks (64 KB).
        const std::size_t count =
            std::min<std::size_t>(2 * ScratchBlocks::MaxBlocks, ScratchBlocks::MaxBytes / bytes + 4);
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < count; ++i)
            blocks.push_back(ScratchBlocks::Take(bytes));
        for (void* b : blocks) {
            ScratchBlocks::Give(b, bytes);
            EXPECT_LE(ScratchBlocks::HeldBlocks(), ScratchBlocks::MaxBlocks);
            EXPECT_LE(ScratchBlocks::HeldBytes(), ScratchBlocks::MaxBytes);
        }
        EXPECT_EQ(ScratchBlocks::Take(bytes), blocks.back());
        ScratchBlocks::Give(blocks.back(), bytes);
    }
    EXPECT_GT(ScratchBlocks::HeldBlocks(), 0);
    ScratchBlocks::Release();
    EXPECT_EQ(ScratchBlocks::HeldBytes(), 0u);
}

TEST_F(ScratchBlocksTest, ArraysInUseAtOnceNeverShare)
{
    // An outer and an inner user of the same size on one thread, the inner one made
    // and dropped twice while the outer one holds its block.
    constexpr std::size_t n = 50000;
    ScratchArray<std::uint32_t> outer(n);
    for (std::size_t i = 0; i < n; ++i)
        outer[i] = static_cast<std::uint32_t>(i);
    for (int round = 0; round < 2; ++round) {
        std::vector<int, ScratchAllocator<int>> inner(n, -1);
        ScratchArray<std::uint32_t> innerArray(n);
        EXPECT_NE(static_cast<void*>(innerArray.get()), static_cast<void*>(outer.get()));
        EXPECT_NE(static_cast<void*>(inner.data()), static_cast<void*>(outer.get()));
        EXPECT_NE(static_cast<void*>(inner.data()), static_cast<void*>(innerArray.get()));
        std::memset(innerArray.get(), 0xff, n * sizeof(std::uint32_t));
    }
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(outer[i], static_cast<std::uint32_t>(i));
}

TEST_F(ScratchBlocksTest, ThreadsKeepStoresOfTheirOwn)
{
    // Each thread fills its arrays with its own pattern over many rounds and checks it;
    // a block it holds is one it gave, and its store is its own.
    constexpr int kThreads = 4;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            EXPECT_EQ(ScratchBlocks::HeldBlocks(), 0);
            for (int round = 0; round < 200; ++round) {
                const std::size_t n = 20000 + static_cast<std::size_t>(round % 5) * 7000;
                std::vector<std::uint64_t, ScratchAllocator<std::uint64_t>> a(n), b(n);
                const std::uint64_t mark = (std::uint64_t(t) << 32) | static_cast<std::uint64_t>(round);
                for (std::size_t i = 0; i < n; ++i)
                    a[i] = b[i] = mark + i;
                std::this_thread::yield();
                for (std::size_t i = 0; i < n; ++i)
                    failures[t] += a[i] != mark + i || b[i] != mark + i;
            }
            failures[t] += ScratchBlocks::HeldBytes() > ScratchBlocks::MaxBytes;
            failures[t] += ScratchBlocks::HeldBlocks() == 0;
        });
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(ScratchBlocks::HeldBlocks(), 0);  // this thread's store was not touched
}

TEST_F(ScratchBlocksTest, BlockGivenBackAfterItsThreadsStoreIsGone)
{
    // An object of the thread made before the store and so destroyed after it gives
    // its block back to the heap.
    struct Holder {
        void* block = nullptr;
        ~Holder() { ScratchBlocks::Give(block, std::size_t{1} << 20); }
    };
    int heldAtEnd = -1;
    std::thread([&heldAtEnd] {
        thread_local Holder holder;
        holder.block = ScratchBlocks::Take(std::size_t{1} << 20);
        ScratchBlocks::Give(ScratchBlocks::Take(std::size_t{1} << 20), std::size_t{1} << 20);
        heldAtEnd = ScratchBlocks::HeldBlocks();
    }).join();
    EXPECT_EQ(heldAtEnd, 1);
}

}  // namespace
