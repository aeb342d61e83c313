#pragma once
// The pairing of the reduced convolution: which edges of one outline are moved to
// which convex vertices of the other.

#include <utility>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"

// The pairs (vertex i, edge j), edge j running from edges[j] to edges[j + 1] (the last
// back to the first), for every vertex i of `vertices` that turns strictly left and
// whose sector, from its incoming to its outgoing direction with both included, holds
// the edge's direction. Vertex by vertex, and for one vertex in edge order.
//
// The edge directions are sorted by angle once; each vertex then reads only the run
// of directions inside its sector (a little wider, and the exact cone test decides),
// so the cost follows the number of pairs, not the product of the two sizes.
std::vector<std::pair<int, int>> ReducedConvolutionPairs(const std::vector<InterfacePoint>& edges,
                                                         const std::vector<InterfacePoint>& vertices);
