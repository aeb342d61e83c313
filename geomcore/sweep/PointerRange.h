#pragma once
// Deleting the objects a range of a queue of pointers points to.
#include "geomcore/kernel/TempSegments.h"

// Deletes, with plain delete, every object pointed to in [first, last); the queue keeps
// its elements (now dangling) and the caller empties it. Always true. (The same
// deletion as the kernel's DeleteSegmentRange, which takes any pointers.)
template <class Iterator>
bool DeletePointerRange(Iterator first, Iterator last)
{
    return DeleteSegmentRange(first, last);
}
