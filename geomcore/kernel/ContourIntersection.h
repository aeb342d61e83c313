#pragma once
// Every contact between two runs of segments (two contours, or any two chains).
// The answer is exactly what IntersectSegments gives over all pairs, the first run's
// segment outer and the second run's inner; only the pairs whose boxes meet by the
// kernel's own box test reach the exact kernel, found by a sort-and-sweep over the
// boxes instead of trying every pair.

#include <span>
#include <utility>
#include <vector>

#include "geomcore/kernel/Intersection.h"

struct ContourContact {
    int first = 0;   // index of the segment in the first run
    int second = 0;  // index of the segment in the second run
    IntersectionRecord record;
};

// Appends the contacts to out and returns how many. A null segment meets nothing.
// An exception of the kernel leaves out holding the contacts of the pairs before it.
int IntersectContours(std::vector<ContourContact>* out, std::span<GeomSegment* const> first,
                      std::span<GeomSegment* const> second, double tol);

// The index pairs (i, j), ascending by i then j, for which
// GeomBoundBox::Overlaps(first[i], second[j], tol) holds.
std::vector<std::pair<int, int>> MeetingBoxPairs(std::span<const GeomBoundBox> first,
                                                 std::span<const GeomBoundBox> second, double tol);
