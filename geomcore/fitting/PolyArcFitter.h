#pragma once
// The arc fitting engine: replaces a connected chain of lines, arcs and cubic
// Beziers by lines and circular arcs within a distance tolerance. Break points
// (corners, curvature jumps, fast curvature change inside a Bezier) are found first;
// the chain is then covered span by span in chain order, each span tried as one arc
// or line and split at its best place when that fails.
//
// Engines are independent: the Bezier moment table they read is one constant shared
// by all, so several engines may live and fit at once.
#include <deque>
#include <map>
#include <utility>
#include <vector>
#include "geomcore/kernel/SegmentStore.h"

struct ChainPosition {
    int segmentIndex = 0;
    double t = 0.0;
    double weight = 0.5;  // 1e20 for the ends of an open chain
    int order = -1;       // index in the break list, -1 when no break record
};

class PolyArcFitter {
public:
    PolyArcFitter(double tolerance, short closed);
    PolyArcFitter(const PolyArcFitter&) = delete;
    PolyArcFitter& operator=(const PolyArcFitter&) = delete;
    ~PolyArcFitter();

    // Appends one record to the chain; isFirst / isLast count only when exactly 1. A
    // quadratic record is rewritten in place as the equivalent cubic.
    void AddSegment(InterfaceSegment& segment, short isFirst, short isLast);
    void SetBreakPoints(std::deque<ChainPosition>& list);
    void Fit();
    short NextResult(InterfaceSegment& out);
    void FitSingleArc(int first, int last, InterfaceSegment* out);

    GeomSegmentStore store;
    PointDeque points;
    short closed = 0;
    double tolerance = 0.0;
    double cornerHalfSine = 0.05;
    double curvatureJumpRatio = 0.02;
    double smoothJunctionSine = -1.0;
    double tangentDeviationSine = -1.0;
    int segmentCount = 0;
    std::vector<ChainPosition> breakPoints;
    int breakPointsReady = 0;
    int resultCount = 0;
    int nextResult = 0;
    std::deque<ChainPosition> pending;
    std::deque<GeomSegment*> chain;

private:
    void FitRange(const ChainPosition& from, const ChainPosition& to);
    int TryFitSpan(const ChainPosition& p, const ChainPosition& q);
    int TryNearlyStraightSpan(GeomSegment** pieces, int n, short keepStart, short keepEnd);
    int QuickCircleCheck(GeomSegment** pieces, int n);
    int ChordDeviation(GeomSegment** pieces, int n, double& maxDistance);
    int ArcDeviation(GeomSegment** pieces, int n, GeomArc& arc, double& maxDistance);
    int PointsNearCircle(const InterfacePoint* pts, int n, const InterfacePoint& centre, double radius);
    double SignedArea(GeomSegment** pieces, int n, const InterfacePoint& origin);
    int CheckEndTangents(GeomSegment& fitted, GeomSegment& first, GeomSegment& last, short keepStart,
                         short keepEnd);
    short KeepsTangentAt(const ChainPosition& position);
    void AppendResult(GeomSegment& segment);
    void FindBreakPoints();
    void AddJunctionBreak(GeomSegment* previous, GeomSegment* next, int index);
    void AddInnerBreaks(GeomSegment* segment, int index);
    void InitialPositions(ChainPosition& from, ChainPosition& to);
    int StrongestBreak(int from, bool includeFrom, int to, bool includeTo);
    int SplitSpan(const ChainPosition& p, const ChainPosition& q, ChainPosition& at);
    int SpanSegmentCount(const ChainPosition& p, const ChainPosition& q);
    void AppendBreak(int segment, double t, double weight);
    // The one point object of a place where spans are cut, so that the results on
    // either side of it share their joint.
    InterfacePoint* SharedCutPoint(const ChainPosition& at, InterfacePoint* made);
    std::map<std::pair<int, double>, InterfacePoint*> cutPoints;
    // Arc from A to B about C turning like the span; true when made (false: degenerate).
    bool CandidateArc(GeomSegment** pieces, int n, const InterfacePoint& C, double& area, GeomArc& arc);
    // Probe points of ChordDeviation (withLineMiddles 0) and ArcDeviation (1).
    template <class Test>
    bool ForEachProbe(GeomSegment** pieces, int n, bool withLineMiddles, Test test);
};
