#pragma once
// Equal slots for the objects a document holds by the hundred thousand (contour
// points, grade arrays and their values). A pool hands out slots of one size; each
// thread keeps its own list of free slots per pool (no lock on the way in or out), a
// thread that ends hands its lists back, and a thread whose list runs dry takes what
// ended threads left or a new batch of slots. The slots lie in 2 MB blocks the
// kernel may back with huge pages: a large document then costs a few hundred page
// faults instead of tens of thousands. The blocks live as long as the process, so
// the next document reuses the memory of a closed one without touching new pages.

#include <cstddef>

namespace slotpool {

// Pool ids: one slot size per id, the same at every call.
enum : int {
    kContourPoints = 0,
    kGradeArrays = 1,
    kGradeValues = 2,  // kGradeValues + n - 1: blocks of n grade values
    kMaxGradeValues = 64,
    kPoolCount = kGradeValues + kMaxGradeValues,
};

// A slot of at least `bytes` bytes, aligned to 16, from pool `pool`; not zeroed.
void* Take(int pool, std::size_t bytes);
// Gives back a slot that Take(pool, ...) handed out, from any thread.
void Give(int pool, void* slot);

}  // namespace slotpool
