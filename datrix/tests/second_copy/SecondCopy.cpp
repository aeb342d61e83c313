// A shared library that keeps a private copy of datrix beside the test program's own, as
// the import library does: what each copy takes from its slot pools, the other may give
// back (a grade array that one copy made and the other's code grows, say).
#include "datrix/SlotPool.h"

extern "C" {

__attribute__((visibility("default"))) void* datrix_second_copy_take(int pool, std::size_t bytes)
{
    return slotpool::Take(pool, bytes);
}

__attribute__((visibility("default"))) void datrix_second_copy_give(int pool, void* slot)
{
    slotpool::Give(pool, slot);
}
}
