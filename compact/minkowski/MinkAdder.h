#pragma once
// The Minkowski sum of a polygon A and the point-reflected polygon B (all points
// a - b), as its outer boundary: one closed counter-clockwise point sequence whose
// first point is not repeated. Compaction reads it as the region of offsets of B,
// relative to A, at which the two outlines overlap.
//
// The adder snaps both outlines down to its grid (1.1 x tolerance), builds the
// reduced convolution of A and -B (each edge of one outline moved to every convex
// vertex of the other whose turning sector holds the edge's direction), lets the
// sweep engine cut those segments where they meet, and walks the outer face of the
// arrangement. Every convolution segment lies inside the sum and the sum's outer
// boundary is made of convolution segments, so that face is the sum's outline.
//
// Both outlines must be simple and counter-clockwise, and B needs a strict left
// turn: anything else is AlgoException 6 before any work. Failures are
// AlgoException codes thrown out of Run; the result container is only appended to
// when the whole boundary is known, so a failed run leaves it as it was.

#include <deque>
#include <vector>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/sweep/SweepEngine.h"

class MinkAdder : public SweepPieceEngine {
public:
    // Pointer form: the result gets new heap points that pass to the caller.
    MinkAdder(std::deque<InterfacePoint*>& result, const std::deque<InterfacePoint*>& first,
              const std::deque<InterfacePoint*>& second, double tolerance, PointDeque* points,
              GeomSegmentStore* store);
    // Array form: the result gets copies.
    MinkAdder(std::deque<InterfacePoint>& result, const InterfacePoint* first, int firstCount,
              const InterfacePoint* second, int secondCount, double tolerance, PointDeque* points,
              GeomSegmentStore* store);

    // Once per adder.
    void Run();

    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;

    // The grid coordinate a value snaps to (towards negative infinity).
    static double Snap(double c, double grid);

private:
    void LoadOutlines();
    void LoadConvolution();
    std::vector<InterfacePoint> TraceOuterFace() const;

    std::deque<InterfacePoint*>* pointerResult = nullptr;
    std::deque<InterfacePoint>* valueResult = nullptr;
    std::vector<InterfacePoint> a, b;  // snapped; b already reflected
    // The pieces the engine reports, as (left group, right group).
    std::vector<std::pair<int, int>> pieceGroups;
};
