#pragma once
// Equal slots for the objects a document holds by the hundred thousand (contour
// points, grade arrays and their values, the id map's entries and key index). A pool hands out slots of one size from
// 2 MB blocks the kernel may back with huge pages (a large document then costs a
// few hundred page faults instead of tens of thousands), lowest free address
// first: a document loaded after another was closed fills its memory in order, as
// a fresh one does, whatever order the closed one's objects were freed in. Each
// thread takes and gives back slots in small batches (one lock per batch; fewer
// slots to a batch where slots are large, so a thread holds little memory idle),
// and a slot it freed lately serves it first. The blocks live as long as the process, so
// the next document reuses the memory of a closed one without touching new pages.

#include <cstddef>

namespace slotpool {

// Pool ids: one slot size per id, the same at every call.
enum : int {
    kContourPoints = 0,
    kGradeArrays = 1,
    kGradeValues = 2,  // kGradeValues + n - 1: blocks of n grade values
    // A block per size run of the pattern program's longest (600 sizes): a document
    // holds a block for every contour point, so none of them goes to the heap.
    kMaxGradeValues = 600,
    kIdMapEntries = kGradeValues + kMaxGradeValues,  // blocks of a document's id map
    kIdMapIndex,
    kPieceContourPoints,  // the pattern program's own contour points
    kPoolCount,
};

// A slot of at least `bytes` bytes, aligned to 16, from pool `pool`; not zeroed. Slots
// of a size that is a multiple of 32 (64) are aligned to 32 (64).
void* Take(int pool, std::size_t bytes);
// n slots as n calls of Take(pool, bytes) would hand them out, into out, in one
// step: the thread's own slots first, then the pool's lowest free ones under one
// lock.
void TakeMany(int pool, std::size_t bytes, void** out, int n);
// Gives back a slot that Take(pool, ...) handed out, from any thread.
void Give(int pool, void* slot);

}  // namespace slotpool
