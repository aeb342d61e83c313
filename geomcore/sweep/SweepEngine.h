#pragma once
// The plane-sweep engine under every shape boolean. An operation class loads the
// contours of its shapes as vertices (SweepEvent) and edges (GeomSegment pointers,
// lines and circular arcs only), then calls Run. The engine finds every place where
// two edges cross, touch or run together (within the tolerance), merges vertices
// that coincide into one vertex group, cuts the edges into pieces that meet only at
// those groups, and walks the groups from left to right keeping the pieces that
// cross the sweep line in vertical order. At each group it calls ProcessCluster
// with the pieces that end there and those that start there, top to bottom, and the
// pieces directly above and below.
//
// Pieces are new edges appended to the edge list (their segments live in the
// segment store); EdgeOrigin names the loaded edge a piece was cut from. Pieces
// that run on top of one another between the same two groups form one bundle: they
// share a slot among the ending and a group among the starting pieces, and only the
// first piece of a bundle is kept in the vertical order.
//
// Bounded work: every loop runs over finite lists built before the walk, so a run
// always ends; failures are AlgoException codes thrown out of Run.

#include <cstdint>
#include <deque>
#include <vector>

#include "geomcore/kernel/ContourLoading.h"
#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/sweep/SweepRecords.h"

class SweepPieceEngine {
public:
    SweepPieceEngine(double tolerance, PointDeque* pointStore, GeomSegmentStore* segmentStore);
    virtual ~SweepPieceEngine();
    SweepPieceEngine(const SweepPieceEngine&) = delete;
    SweepPieceEngine& operator=(const SweepPieceEngine&) = delete;

    void Run();

    // Called once per vertex group; the arrays are the engine's and valid only
    // during the call. Ids run top to bottom; slots and groups number bundles.
    virtual void ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                                int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                                int upperId, int lowerId);

    double Tolerance() const { return tolerance; }
    int EdgeCount() const { return static_cast<int>(edgeList.size()); }
    // The loaded edge a piece was cut from (a loaded edge is its own origin).
    int EdgeOrigin(int edge) const;
    // The vertex groups of the walk, numbered in sweep order, and the group at
    // each end of a piece (left = earlier in the sweep).
    int GroupCount() const { return static_cast<int>(groupPoints.size()); }
    InterfacePoint* GroupPoint(int group) const { return groupPoints[group]; }
    int CurrentGroup() const { return currentGroup; }
    int PieceLeftGroup(int edge) const;
    int PieceRightGroup(int edge) const;
    // The first piece of the bundle holding the piece.
    int PieceBundle(int edge) const;
    // Whether the piece's segment runs from its left group to its right one.
    bool PieceForward(int edge) const;
    int FirstPiece() const { return firstPiece; }

protected:
    // Empties the lists so that the object can be loaded again.
    void ResetEngine();

    PointDeque* pointStore;
    GeomSegmentStore* segmentStore;
    SweepEventDeque vertexList;
    std::deque<GeomSegment*> edgeList;
    std::deque<IntersectionRecord> crossingList;
    double tolerance;

private:
    struct Piece {
        int origin = -1;
        int left = -1;   // group at the earlier end
        int right = -1;  // group at the later end
        int bundle = -1;
        bool forward = true;  // the segment runs from the left group to the right one
        int kind = 1;
        InterfacePoint l, r;    // the end points, left first
        InterfacePoint centre;  // arcs
        double radius = 0.0;
        bool upper = false;  // arc piece above its centre
        double angle = 0.0;  // direction away from the group at each end (pseudo-angle)
        double angleRight = 0.0;
        double curvature = 0.0;  // turning left (+) leaving the left group
        double curvatureRight = 0.0;
    };

    // Where a loaded edge is cut: its ratio and the index of the place.
    struct Cut {
        int edge;
        double ratio;
        int cut;
    };

    void FindCrossings(std::vector<Cut>& cuts, std::vector<InterfacePoint>& cutPoints,
                       std::vector<int>& cutOfVertex);
    bool OnlyTheSharedEnd(GeomSegment* a, GeomSegment* b) const;
    void BuildGroups(const std::vector<InterfacePoint>& cutPoints, std::vector<int>& groupOfCut,
                     std::vector<int>& groupOfEnd);
    void CutPieces(std::vector<Cut>& cuts, const std::vector<int>& groupOfCut,
                   const std::vector<int>& groupOfEnd);
    void AddPiece(int origin, GeomSegment* segment, int groupFrom, int groupTo);
    void BundleStarted(const std::vector<int>& started);
    void Walk(const std::vector<int>& groupOfVertex);
    bool GroupAbovePiece(const InterfacePoint& p, const Piece& piece) const;

    int firstPiece = 0;
    int currentGroup = -1;
    std::vector<Piece> pieces;
    std::vector<InterfacePoint*> groupPoints;
};
