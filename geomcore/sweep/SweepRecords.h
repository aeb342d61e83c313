#pragma once
// Records the sweep engine shares with the operation classes: one SweepEvent per
// vertex (its index is the vertex id) and one SweepEdgePair per vertex of the
// vertex group being reported.

#include <cstdint>
#include <deque>

#include "geomcore/kernel/GeomSegment.h"
#include "geomcore/kernel/InterfaceRecords.h"

struct SweepEvent {
    int32_t kind = 1;                 // 1 contour vertex, 2 crossing vertex
    InterfacePoint* point = nullptr;  // in the point store
    int32_t edgeA = -1;               // contour: edge starting here; crossing: first edge
    int32_t edgeB = -1;               // contour: edge ending here; crossing: second edge
    int32_t crossing = -1;            // crossing: index in the crossing list
};

// The vertex records of a walk. Made with a pool (SweepEventDeque(SweepEventAllocator(&pool)))
// the queue takes its blocks from it; made without one, from the heap.
using SweepEventAllocator = SourceAllocator<SweepEvent, NodePool, false>;
using SweepEventDeque = std::deque<SweepEvent, SweepEventAllocator>;

// The two edges at one vertex of a group. Sides: 0 none, 1 the edge ends here,
// 2 it starts here, 3 it lies inside the event box (ignored by the status), 4 it
// passes through (crossing vertex). Codes are the relation codes of the crossing
// test (0, 12, 22, 32, 112, 122).
struct SweepEdgePair {
    int32_t vertex = -1;  // vertex id; -1 ends the list
    int32_t edge[2] = {-1, -1};
    int32_t side[2] = {0, 0};
    int16_t code[2] = {0, 0};
    GeomSegment* segment[2] = {nullptr, nullptr};
    InterfacePoint end[2][2] = {};  // per edge its left end, then its right end
    uint8_t mark[2] = {0, 0};       // free for the operation class
    uint8_t vertical[2] = {0, 0};   // both ends in the slab window
    double slope[2] = {0.0, 0.0};   // secant slope across the event (not for vertical edges)
};
