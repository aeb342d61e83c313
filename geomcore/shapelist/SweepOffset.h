#pragma once
// The offset sweep: the raw offset chains of one or more contours (OffsetChain.h)
// swept with the winding rule. The first chain fed after construction is the
// positive one; every later chain (a hole, a band inside a frame) winds the other
// way. A region belongs to the offset where the first chain winds round it at
// least once and the later ones, counted their way, not at all: (1, 0), and the
// overlaps of lobes (2, 0) or of inverted loops (1, -1) that only border it.
//
// Every edge's mark keeps its piece kind (OffsetPieceKind) and, with
// kOffsetTaggedMark, that its source carried a tag; the result pieces carry the
// mark (LoopPiece::mark).
//
// Two walks answer a run, as for the union: the region labels (the default) and
// the counting handlers (path Handlers, or a BooleanPathScope round the call that
// builds the operation). On the handlers' walk every edge carries the winding
// pair of the region above it (countA the first chain's, countB the later ones'),
// a boundary runs wherever a kept pair meets one that is not, and a bridge
// between two pieces opens no loop and never takes one over. Both walks give the
// same shapes. The chains are swept as they turn: their turning is the winding.

#include <deque>
#include <memory>
#include <vector>

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/shapelist/OffsetChain.h"

constexpr int kOffsetTaggedMark = 4;

class SweepOffset : public Pure_Boolean {
public:
    // The caller writes distance, joinTolerance and cornerLimit itself.
    SweepOffset(double tolerance, PointDeque* points, GeomSegmentStore* segments);
    // cornerRatio < 0: no corner limit, else |distance * cornerRatio|. A distance
    // below the tolerance is AlgoException 6.
    SweepOffset(double distance, double tolerance, PointDeque* points, GeomSegmentStore* segments,
                double cornerRatio, double joinTolerance);
    ~SweepOffset() override;

    // A chain: BeginChain, AddSegment for every source in order, CloseChain. The
    // sources must outlive the run.
    void BeginChain(std::size_t sources = 0);  // room made for that many sources
    void AddSegment(GeomSegment* source, void* tag);
    void CloseChain();
    // A chain of the four lines round the corners, in order (the corners go into
    // the operation's point store, the lines into its segment store).
    void AddSquareChain(const InterfacePoint (&corners)[4]);
    bool untaggedJoins = false;  // joins after the sources added now carry no tag

    // The sweep over the chains fed (no input records are loaded).
    void Run();
    int EdgesFed() const { return m_fed; }
    // Where no two pieces of the chains fed come within twice the tolerance of
    // each other (neighbours of one chain but at the point they share), the offset
    // is read off the chains without the sweep: true, with the contours of the
    // offset as the sweep gives them (the outer one, then its hole; none where the
    // first chain turns against its way). False where the sweep must decide: the
    // chains meet, more than one is a later one, or a hole lies outside the outer.
    bool ContoursApart(std::vector<const GeomContour*>* contours,
                       std::vector<GeomBoundBox>* boxes = nullptr) const;

    int RegionLabel(const std::vector<int>& records) const override;
    void LoadInput() override;

    // ---- the counting handlers ----
    bool HasHandlers() const override { return true; }
    // 1 where the second pair is kept and the first not, 2 the other way, else 0.
    int CompareSides(int a, int b, int c, int d) const override;
    // A bridge never takes a loop over (AlgoException 4).
    void PassAtVertex(int vertex, int started, int ended, int parity, int loop) override;
    // A count's part of a group of m coincident edges: c / m rounded away from zero.
    static int Share(int count, int group);

    double distance = 0.0;
    double tolerance = 1e-4;
    double joinTolerance = 0.01;
    double cornerLimit = -1.0;

protected:
    // Every boundary between a kept pair and another opens a loop where it starts.
    bool Keeps(int r, int, int) const override { return r != 0; }
    // The region labels' rule: inside the first chain, outside every later one.
    bool SideKept(int countA, int countB) const override { return countA >= 1 && countB <= 0; }
    bool MayOpen(int lower, int upper) const override { return !IsBridge(lower) && !IsBridge(upper); }
    int ShareOf(int count, int group) const override { return Share(count, group); }
    void CheckTurn(int started) const override;

private:
    bool IsBridge(int edge) const { return (edges[static_cast<std::size_t>(edge)].mark & 3) == OffsetBridge; }
    std::vector<OffsetSource> m_open;
    bool m_chainOpen = false;
    int m_fed = 0;
    GeomShapeRecord m_first, m_later;
    std::deque<GeomShapeRecord*> m_records;
    std::vector<std::vector<int>> m_marks;  // per contour, in loading order
    std::vector<std::vector<int>> m_laterMarks;
};

// Corner limit of the offset sweeps from a caller's ratio.
inline double CornerLimitOf(double distance, double cornerRatio)
{
    return cornerRatio < 0.0 ? -1.0 : std::fabs(distance * cornerRatio);
}
