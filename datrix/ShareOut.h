#pragma once
// Work on many independent parts of a document (its contours, its pieces) shared
// out over a few threads: each part is done whole by one thread, so the results are
// the same, bit for bit, however the parts fall to the threads.

#include <cstddef>
#include <functional>

namespace shareout {

// How many threads `work` units are worth at about `perThread` units a thread:
// at least 1, at most one per part (`parts`), the cores this process may use and 8.
std::size_t ThreadsFor(std::size_t work, std::size_t perThread, std::size_t parts);

// job(i) for every i in [0, count), handed out in order to `threads` threads (this
// one among them; fewer when no more can be started). After a job throws, no new
// one starts; once every thread has stopped, the exception of the lowest i is
// passed on.
void Run(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job);

// The same, with first() run by this thread while the others start on the parts;
// this thread takes parts once first() is done. A failure of first() stops new
// parts and is passed on before any part's.
void Run(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job,
         const std::function<void()>& first);

}  // namespace shareout
