#pragma once
// How a boundary's neighbour runs become trap runs (the bands themselves are
// TrapBoundary's, TrapGeometry.cpp).

#include <cstddef>
#include <utility>
#include <vector>

#include "geomcore/shapelist/TrapPass.h"

// The trap runs of a boundary, as (first, last) positions in its runs in the
// order they are built; last < first for a run joined across the contour's
// start. trapped: whether the face lies above the face across each run. whole:
// the boundary is the whole closed contour; sameFaceAtEnds: its first and last
// runs border the same face. TrapBorderPerNeighbour: one trap run per trapped
// run; any other border: consecutive trapped runs together. On a whole boundary
// the trap run at the start is joined with the one that reaches the end across
// the start point: always with TrapBorderJoined, else only when sameFaceAtEnds.
// A first trap run so held back that no later one reaches the end is built alone.
std::vector<std::pair<std::size_t, std::size_t>> SplitTrapRuns(const std::vector<bool>& trapped, bool whole,
                                                               int border, bool sameFaceAtEnds);
