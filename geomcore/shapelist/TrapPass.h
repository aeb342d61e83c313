#pragma once
// The colour traps' first stage: the zero-trap weld splits the stacked shapes
// into the visible part of each (what no earlier shape covers). With no trap width
// the parts are handed out; with one, every visible part becomes a face record,
// and the stretches of its contours that border other faces become boundaries,
// each divided into runs along which the neighbouring face stays the same.

#include <deque>
#include <set>

#include "geomcore/boolean/BooleanRecords.h"
#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/shapelist/TrapParameters.h"

// A face's colour group (FindTrapGroup, -1 for none) and tag; a face record points
// at its entry. The trap geometry may attach complement records whose first
// contour is the shared frame (not freed with them).
struct TrapFaceInfo : ShapeTagRecord {
    TrapFaceInfo(int faceGroup, void* faceTag) : group(faceGroup) { tag = faceTag; }
    ~TrapFaceInfo();
    TrapFaceInfo(const TrapFaceInfo&) = delete;
    TrapFaceInfo& operator=(const TrapFaceInfo&) = delete;
    int group = -1;
    GeomShapeRecord* complement = nullptr;
    std::deque<GeomShapeRecord*>* holeComplements = nullptr;
};

struct TrapBoundary;

// Segments [first, end) of a boundary's contour (end < first: round the contour's
// end) along which one neighbour lies; partner is the neighbour's run holding the
// twin of this run's first segment.
struct NeighbourRun {
    int first = 0;
    int end = 0;
    TrapBoundary* neighbour = nullptr;
    NeighbourRun* partner = nullptr;
};

// Segments [first, end) of a face contour that border other faces (first > end
// after a merge across the contour's start; first 0 and end the count: all of it).
struct TrapBoundary {
    GeomShapeRecord* face = nullptr;
    GeomContour* contour = nullptr;
    int first = 0;
    int end = 0;
    std::deque<NeighbourRun> runs;
    const TrapParameters* parameters = nullptr;
    PointDeque* points = nullptr;
    GeomSegmentStore* segments = nullptr;
    void SetContext(const TrapParameters* p, PointDeque* pointStore, GeomSegmentStore* segmentStore)
    {
        parameters = p;
        points = pointStore;
        segments = segmentStore;
    }

    // The trap bands of this boundary (TrapGeometry.cpp): wherever the face lies in
    // a higher group than the face across a run, a band of the trap width along the
    // runs, cut to the faces across (and kept away from what lies near them when
    // the keep-away distance is positive); the pieces that touch the runs go to the
    // bucket, tagged with the face.
    void BuildTraps(std::deque<GeomShapeRecord*>& bucket, double tolerance);
    // One trap run, runs[runStart] to runs[runEnd] (runEnd < runStart: round the
    // contour's start).
    void BuildTrapBand(std::size_t runStart, std::size_t runEnd, std::deque<GeomShapeRecord*>& bucket,
                       double tolerance);
    void ClipTrapBand(GeomShapeRecord& band, std::size_t runStart, std::size_t runEnd,
                      std::deque<GeomShapeRecord*>& pieces, double tolerance);
    void CollectNeighbour(const NeighbourRun& run, std::set<const GeomShapeRecord*>& seen,
                          std::deque<GeomShapeRecord*>& neighbours,
                          std::deque<GeomShapeRecord*>& holeComplements,
                          std::deque<GeomShapeRecord*>& outerComplements);
    void PrepareComplements(GeomShapeRecord& neighbour);
    void CutTrapBand(GeomShapeRecord& band, std::deque<GeomShapeRecord*>& neighbours,
                     std::deque<GeomShapeRecord*>& holeComplements,
                     std::deque<GeomShapeRecord*>& outerComplements, std::deque<GeomShapeRecord*>& pieces,
                     double tolerance);
    std::deque<GeomSegment*>::iterator FirstPosition() const;
    std::deque<GeomSegment*>::iterator EndPosition() const;
    // False exactly when the boundary is the whole closed contour.
    bool IsPartial() const;
    bool OnOuterContour() const;
    InterfacePoint PartnerTangentAfter(const NeighbourRun& run) const;
    InterfacePoint PartnerTangentBefore(const NeighbourRun& run) const;
};

int TrapGroupOf(const GeomShapeRecord& face);
void* TrapTagOf(const GeomShapeRecord& face);
// Whether the first boundary's face lies in a higher group than the second's
// (-1 lowest); both in no group: AlgoException 6.
bool TrapGroupGreater(const TrapBoundary& a, const TrapBoundary& b);
// The unit tangent at the end of the segment before the run, and at the start of
// the segment after it (round the contour's ends).
InterfacePoint TangentBeforeRun(const GeomContour& contour, const NeighbourRun& run);
InterfacePoint TangentAfterRun(const GeomContour& contour, const NeighbourRun& run);

// The weld of the shapes (at least two), then: with trapWidth zero or less the
// visible parts appended to out (one shape each, its shape's tag); else the faces,
// their infos and the boundaries collected (the parts linked first). The face
// records' contours hold the weld's segments, which stay in store.
void RunZeroTrapPass(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
                     const TrapParameters& parameters, PointDeque* points, GeomSegmentStore* store,
                     std::deque<GeomShapeRecord*>& faces, std::deque<TrapFaceInfo>& faceInfos,
                     std::deque<TrapBoundary>& boundaries);
