#pragma once
// The raw offset of one closed chain of lines and arcs: a parallel copy of every
// source, and at every vertex the join between two copies (a trim where they
// cross on the inner side, a round arc or a mitre on the outer side, a cap where
// the chain turns back). Loops and overlaps of the raw offset stay in it; the
// offset sweep (SweepOffset) keeps the parts whose winding makes them the offset.

#include <vector>

#include "geomcore/kernel/GeomSegment.h"

class GeomSegmentStore;

// Kinds of the pieces, carried by their edges into the result pieces.
enum OffsetPieceKind { OffsetCopy = 0, OffsetJoin = 1, OffsetBridge = 2 };

struct OffsetSource {
    GeomSegment* segment = nullptr;  // borrowed, never changed
    void* tag = nullptr;             // travels with the source's pieces
    bool untaggedJoins = false;      // the join after this source carries no tag
};

struct OffsetPiece {
    GeomSegment* segment = nullptr;  // in the segment store
    int kind = OffsetCopy;
    void* tag = nullptr;
};

struct OffsetChainSettings {
    double distance = 0.0;        // positive to the left of the direction of travel
    double tolerance = 1e-4;      // point tolerance of every coincidence test
    double joinTolerance = 0.01;  // near-straight tests at joins
    double cornerLimit = -1.0;    // largest tangent extension of a mitre; <= 1e-12: round joins
};

// Appends the raw offset of the closed chain to out: consecutive pieces share their
// points, the last ends on the first's start point, every piece monotone in x.
// Fewer than two sources or a cubic Bezier source: AlgoException 4; two consecutive
// sources that do not meet within the tolerance: 6.
void BuildOffsetChain(const std::vector<OffsetSource>& sources, const OffsetChainSettings& settings,
                      PointDeque* points, GeomSegmentStore* store, std::vector<OffsetPiece>& out);
