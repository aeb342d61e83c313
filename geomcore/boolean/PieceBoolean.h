#pragma once
// The boolean operations on the piece-form sweep engine: the fallback of
// Pure_Boolean for inputs where the event walk loses the order of its edges (many
// crossings closer together than the tolerance). It finds every crossing before
// its walk, decides at every vertex group which records cover the region above
// each new piece, and traces the pieces whose two sides get different labels
// from the operation (the labeller's RegionLabel) into closed loops, each hole
// chained to the outer loop around it. Result loops run clockwise (y up) for
// outer loops and counter-clockwise for holes.

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "geomcore/boolean/UnionSweep.h"
#include "geomcore/sweep/SweepEngine.h"

class PieceBoolean : public SweepPieceEngine {
public:
    // Regions are kept or labelled as the labeller's RegionLabel says.
    PieceBoolean(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore,
                 const UnionSweep* labeller);
    ~PieceBoolean() override;

    // LoadInput, the sweep, then the tracing of the result loops.
    void Run();

    void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds, int* endedSlots,
                        int startedCount, int* startedIds, int* startedGroups, int upperId,
                        int lowerId) override;

    void AddInputVertex(InterfacePoint* point, int startEdge, int endEdge);
    void AddInputEdge(int mark, const ShapeTagRecord* tag, int forward, int family, GeomSegment* segment,
                      int shape = -1);
    void LoadInput();
    int IsForward(GeomSegment* segment) const;

    // The result: its loops, each hole naming its outer loop in container (read
    // through the Pure_Boolean that takes them over).
    std::deque<BooleanEdge> edges;
    ResultLoops loops;
    std::deque<GeomShapeRecord*>* inputRecords = nullptr;
    int recordTagMode = 0;
    const ShapeTagRecord* tagRecord = nullptr;

protected:
    int Label(int region);

private:
    const UnionSweep* labeller;
    int Toggle(int region, int record);
    void SyncEdges();
    void TraceLoops();

    // Regions: sorted lists of the records covering them, interned.
    std::map<std::vector<int>, int> regionIndex;
    std::vector<std::vector<int>> regions;
    std::vector<int> regionLabels;
    std::unordered_map<uint64_t, int> toggles;

    // Per edge id (pieces): the regions on both sides, the boundary flag, and the
    // face references used to find the outer loop of a hole.
    std::vector<int> regionAbove, regionBelow;
    std::vector<char> boundary;
    std::vector<int> upFace, belowFace;
    // Per group: boundary pieces counter-clockwise from straight down, the group's
    // run of `around` starting at aroundStart[group].
    std::vector<int> around;
    std::vector<int> aroundStart;
    std::vector<int> posLeft, posRight;
};
