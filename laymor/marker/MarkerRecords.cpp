#include "laymor/marker/MarkerRecords.h"

#include <mutex>

namespace laymor {

namespace {

// The last turns of the notch counts: the turn that took the epoch from e to e + 1 is at
// e % kTurnsKept. The epoch moves only under the lock, so that what a reader finds here
// always matches the epoch it reads with it.
struct TurnLog {
    std::mutex lock;
    const void* turned[ProtrudingNotchCount::kTurnsKept] = {};
};

TurnLog& Turns()
{
    static TurnLog log;
    return log;
}

}  // namespace

void ProtrudingNotchCount::Turn(const ProtrudingNotchCount* count)
{
    TurnLog& log = Turns();
    std::lock_guard<std::mutex> hold(log.lock);
    const std::uint64_t before = EpochCounter().fetch_add(1, std::memory_order_relaxed);
    log.turned[before % kTurnsKept] = count;
}

int ProtrudingNotchCount::TurnedSince(std::uint64_t since, const void* turned[kTurnsKept], std::uint64_t* now)
{
    TurnLog& log = Turns();
    std::lock_guard<std::mutex> hold(log.lock);
    const std::uint64_t epoch = EpochCounter().load(std::memory_order_relaxed);
    *now = epoch;
    if (since == 0 || since > epoch || epoch - since > static_cast<std::uint64_t>(kTurnsKept))
        return -1;
    const int count = static_cast<int>(epoch - since);
    for (int k = 0; k < count; ++k)
        turned[k] = log.turned[(since + static_cast<std::uint64_t>(k)) % kTurnsKept];
    return count;
}

}  // namespace laymor
