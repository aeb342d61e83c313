#pragma once
// Pairs the records of a compaction run (the pieces and the marker boundary) whose
// bounding boxes, each enlarged by a margin on all four sides, meet or overlap (closed
// boxes); a run's margin is twice its step (CompactionProblem::FindNeighbours). One
// sweep along x over the enlarged boxes: a box is compared only with the boxes whose
// x range is still open when it starts. Each pair is entered once, in
// the neighbour list of its lower record, which stays in ascending order; pairs of
// two fixed records are left out. Lists only grow: pairs found earlier keep their
// regions.

#include <cstdint>
#include <vector>

#include "compact/compaction/CompactionProblem.h"

class NeighbourFinder {
public:
    NeighbourFinder(double gap, int32_t recordCount, std::vector<CompactionPiece>& pieces,
                    const int32_t* fixed);

    // The enlarged box of a record, counter-clockwise from the lower left.
    void PieceBox(int32_t record, InterfacePoint corners[4]) const;
    void Sweep();
    // Enters the pair unless it is one record, two fixed ones or already there.
    void AddPair(int32_t a, int32_t b);
    bool NewPairs() const { return newPairs != 0; }

private:
    double gap;
    int32_t recordCount;
    std::vector<CompactionPiece>& pieces;
    const int32_t* fixed;
    int32_t newPairs = 0;
};
