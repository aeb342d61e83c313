/*
 * Checks that shareout::Run performs numbered jobs exactly once on several threads, passes on the
 * right failure, and runs an optional extra function on the calling thread. Jobs count themselves
 * in atomic counters, which are read after Run has returned. The tests of Run repeat their cases
 * with one thread and with several, so both must give the same results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "datrix/ShareOut.h"

TEST(ShareOut, EveryJobRunsOnceOnAnyNumberOfThreads)
{
    // 0 threads must still get the work done, and 100 are more than the 40 jobs.
    for (size_t threads : {size_t{0}, size_t{1}, size_t{3}, size_t{8}, size_t{100}}) {
        std::vector<std::atomic<int>> runs(40);
        shareout::Run(runs.size(), threads, [&runs](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << threads << " threads, job " << i;
    }
    shareout::Run(0, 4, [](size_t) { FAIL() << "no job to run"; });
}

TEST(ShareOut, TheFailureOfTheLowestJobIsPassedOn)
{
    // On four threads job 40 may fail before job 9 does, and 9 must win all the same. Jobs after 9
    // are left unchecked, since a walk in order would not reach them.
    for (size_t threads : {size_t{1}, size_t{4}}) {
        std::vector<std::atomic<int>> runs(64);
        try {
            shareout::Run(runs.size(), threads, [&runs](size_t i) {
                ++runs[i];
                if (i == 9 || i == 40)
                    throw std::runtime_error(std::to_string(i));
            });
            ADD_FAILURE() << "no failure passed on";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "9") << threads;
        }
        // Every job before the failing one ran, as a walk in order does.
        for (size_t i = 0; i <= 9; ++i)
            EXPECT_EQ(runs[i].load(), 1) << threads << " threads, job " << i;
    }
}

TEST(ShareOut, ThreadsAreWorthTheirWork)
{
    EXPECT_EQ(shareout::ThreadsFor(0, 1000, 50), 1u);
    // 1500 holds a single full share of 1000, so a second thread is not worth it; with 1 as the
    // last argument even 1,000,000 stays on one.
    EXPECT_EQ(shareout::ThreadsFor(1500, 1000, 50), 1u);
    EXPECT_EQ(shareout::ThreadsFor(1'000'000, 1000, 1), 1u);
    EXPECT_LE(shareout::ThreadsFor(1'000'000, 1000, 50), 8u);
    EXPECT_GE(shareout::ThreadsFor(2000, 1000, 50), 1u);
    EXPECT_LE(shareout::ThreadsFor(2000, 1000, 50), 2u);
}

TEST(ShareOut, FirstRunsOnTheCallingThreadBesideTheParts)
{
    for (size_t threads : {size_t{1}, size_t{4}}) {
        std::vector<std::atomic<int>> runs(30);
        std::thread::id firstOn;
        int firsts = 0;
        shareout::Run(
            runs.size(), threads, [&runs](size_t i) { ++runs[i]; },
            [&] {
                firstOn = std::this_thread::get_id();
                ++firsts;
            });
        EXPECT_EQ(firsts, 1) << threads;
        EXPECT_EQ(firstOn, std::this_thread::get_id()) << threads;
        for (size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << threads << " threads, job " << i;
        // Without parts, first still runs.
        firsts = 0;
        shareout::Run(
            0, threads, [](size_t) { FAIL() << "no job to run"; }, [&] { ++firsts; });
        EXPECT_EQ(firsts, 1) << threads;
    }
}

TEST(ShareOut, AFailureOfFirstComesBeforeThePartsFailures)
{
    for (size_t threads : {size_t{1}, size_t{4}}) {
        try {
            // Each part throws, so part failures may exist before the extra function throws; they
            // have to wait for its outcome.
            shareout::Run(
                16, threads, [](size_t i) { throw std::runtime_error("part " + std::to_string(i)); },
                [] { throw std::runtime_error("first"); });
            ADD_FAILURE() << "no failure passed on";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "first") << threads;
        }
    }
}
