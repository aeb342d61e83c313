/*
 * Chooses a thread count for a job and runs its numbered parts on that many threads. The threads
 * draw part numbers from one shared counter, so a slow part holds up only the thread that has it.
 * Failures are collected under a lock and rethrown after all threads have joined.
 */
#include "datrix/ShareOut.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace shareout {
namespace {

// The cores this process may run on (a process confined to some cores gets no
// more threads than those).
std::size_t Cores()
{
#if defined(__linux__)
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

std::size_t ThreadsFor(std::size_t work, std::size_t perThread, std::size_t parts)
{
    constexpr std::size_t kMaxThreads = 8;
    const std::size_t cores = Cores();
    // Work 1000 at 300 per thread is worth 3 threads; work 200 gives 0, which the next line raises
    // to 1.
    const std::size_t worth = perThread > 0 ? work / perThread : parts;
    return std::max<std::size_t>(1, std::min({cores, kMaxThreads, parts, worth}));
}

void Run(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job)
{
    Run(count, threads, job, {});
}

void Run(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job,
         const std::function<void()>& first)
{
    threads = std::min(threads, count);
    if (threads <= 1) {
        if (first)
            first();
        for (std::size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    // A failure's rank: 0 for first(), i + 1 for part i; the lowest is passed on.
    std::size_t failedRank = count + 1;
    std::exception_ptr failure;
    auto fail = [&](std::size_t rank) {
        next = count;
        const std::lock_guard<std::mutex> hold(failureLock);
        // Parts are handed out in order, so if part 7 fails before part 3, part 3 has already
        // started and its rank 4 replaces 8.
        if (rank < failedRank) {
            failedRank = rank;
            failure = std::current_exception();
        }
    };
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                job(i);
            } catch (...) {
                fail(i + 1);
            }
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads, the same results
        }
    }
    if (first) {
        // An exception escaping here would destroy running threads unjoined, which ends the
        // program.
        try {
            first();
        } catch (...) {
            fail(0);
        }
    }
    work();
    // The helpers use this function's locals, so they must finish before it returns or throws.
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace shareout
