#pragma once
// Work on the pieces of a document, spread over a few threads when it is large.

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace piecework {

// Most threads one walk uses (the calling thread among them).
constexpr int kMaxThreads = 4;

// work(piece) for every piece (a document's pieces), on up to `threads` threads
// (never more than kMaxThreads, the machine's processors or the pieces). The
// pieces are handed out in order; work on one must touch nothing another's work
// touches. When work
// throws, no further piece is started, and once every running one has ended the
// failure of the earliest piece is raised: the one a walk in order would raise.
template <class Piece, class Work>
void ForEach(const std::vector<Piece*>& pieces, int threads, Work work)
{
    const int n = static_cast<int>(pieces.size());
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min({threads, kMaxThreads, hardware, n});
    if (threads <= 1) {
        for (Piece* piece : pieces)
            work(piece);
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::vector<std::exception_ptr> failures(static_cast<size_t>(n));
    auto run = [&] {
        for (int i; !stop.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < n;) {
            try {
                work(pieces[static_cast<size_t>(i)]);
            } catch (...) {
                failures[static_cast<size_t>(i)] = std::current_exception();
                stop = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(threads - 1));
    try {
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(run);
    } catch (const std::system_error&) {
        // No thread to spare: the ones started and this one do the work.
    }
    run();
    for (std::thread& t : helpers)
        t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

}  // namespace piecework
