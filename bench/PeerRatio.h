#pragma once
// The ratio of our time to a peer's in the benchmarks that run both in one run.

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchpeer {

// Our time over the peer's: alternate rounds of both, the median of each, so that load
// from other processes hits both alike.
template <class Ours, class Peer>
inline double RatioToPeer(Ours ours, Peer peer)
{
    constexpr int kRounds = 15;
    using Clock = std::chrono::steady_clock;
    std::vector<double> a, b;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        peer();
        const auto t2 = Clock::now();
        a.push_back(std::chrono::duration<double>(t1 - t0).count());
        b.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double theirs = median(b);
    return theirs > 0.0 ? median(a) / theirs : 0.0;
}

}  // namespace benchpeer
