#pragma once
// Whether closed chains of lines and arcs meet nowhere: the test that lets an
// operation whose sweep would only give such chains back whole skip the sweep.

#include <deque>
#include <vector>

#include "geomcore/kernel/GeomSegment.h"

// True where no two segments of the chains come within twice tol of each other,
// but neighbours of one chain (the one ending on the very point object the other
// begins at) at that point, and neighbours do not fold back onto each other (a
// turn of more than 120 degrees). False too for a chain of fewer than three
// segments, a segment shorter than four tolerances or one that is neither a line
// nor an arc, and for an arc of a radius below a hundred tolerances.
// With boxes (one a chain), each chain's box as the union of its segments' boxes,
// once the answer is true.
bool ChainsMeetNowhere(const std::vector<const std::deque<GeomSegment*>*>& chains, double tol,
                       GeomBoundBox* boxes = nullptr);
