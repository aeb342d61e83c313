#pragma once
// Segment chains to circular arcs: the library's exported arc fitting.
#include <deque>
#include "geomcore/kernel/InterfaceRecords.h"

struct ChainPosition;

// Replaces the chain by lines and arcs within tolerance; where it turns by less than
// angle (degrees) the result keeps its tangent. The results are appended to out. 1
// when done; 0 when a result record cannot be allocated (out then holds only what it
// held before). The input records are not changed.
short PolySegmentToPolyArc(std::deque<InterfaceSegment*>& in, short closed,
                           std::deque<InterfaceSegment*>& out, double tolerance, double angle);
// PolySegmentToPolyArc with the arc engine's breaks given (breaks not null and not
// empty: the engine uses these instead of finding its own and writes each one's order).
short FitChainToArcs(std::deque<InterfaceSegment*>& in, short closed, std::deque<InterfaceSegment*>& out,
                     double tolerance, double angle, std::deque<ChainPosition>* breaks);
// The one arc through the chain's two ends that fits the chain best (kind 1), or kind 0
// when the chain is straight. An empty chain: AlgoException 6; ends that coincide: 4.
void PolySegmentToSingleArc(std::deque<InterfaceSegment*>& in, InterfaceSegment* out);
