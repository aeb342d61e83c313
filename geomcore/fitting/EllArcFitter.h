#pragma once
// Elliptic arcs to circular arcs. The elliptic arc is the image of a circular arc
// under an affine matrix; it is covered from its start by pieces, each the circle
// through the images of a span's start, middle and end, the span found by bisection
// on the source arc so that the piece stays within the distance and tangent limits.
#include <deque>
#include <memory>
#include <vector>
#include "geomcore/kernel/TempSegments.h"

class EllArcFitter {
public:
    // AlgoException 6 for a null arc or matrix, maxArcs < 1, |bulge| < 0.0001 or a
    // matrix that shrinks everything to almost nothing.
    EllArcFitter(const InterfaceSegment* arc, const TransMatrix* matrix, std::deque<InterfaceSegment*>* out,
                 int maxArcs, double tolerance, double maxAngle);
    EllArcFitter(const EllArcFitter&) = delete;
    EllArcFitter& operator=(const EllArcFitter&) = delete;
    ~EllArcFitter();
    // 1 with the pieces appended to the output, 0 (output unchanged) when maxArcs
    // pieces do not reach the arc's end.
    short Run();

private:
    std::unique_ptr<GeomSegment> NextPiece();
    static constexpr int kSpanProbes = 16;
    int TestSpan(const InterfacePoint (&probes)[kSpanProbes]);
    int CircleThroughPoints();
    InterfacePoint MapLinear(const InterfacePoint& p) const;
    InterfacePoint StartTangentAt(const InterfacePoint& p) const;

    std::deque<InterfaceSegment*>* m_out;
    std::unique_ptr<TempArc> m_whole;
    std::unique_ptr<TempArc> m_remaining;
    std::vector<std::unique_ptr<GeomSegment>> m_pieces;
    int m_maxArcs;
    double m_tolerance;
    double m_scaledTolerance;
    double m_cosMaxAngle;
    TransMatrix m_matrix;
    int m_reversing;
    InterfacePoint m_S, m_M, m_E, m_C;
    InterfacePoint m_P1, m_P2, m_P3;
    InterfacePoint m_fitTangent1, m_fitTangent3;
    InterfacePoint m_fitCentre;
    double m_fitRadius = 0.0;
    int m_fitKind = 0;
};

// Replaces the image of arc under matrix by circular arcs appended to out: 1, or 0
// (out unchanged) when maxArcs pieces are not enough. maxAngle in degrees.
short EllArcToPolyArc(const InterfaceSegment* arc, const TransMatrix* matrix,
                      std::deque<InterfaceSegment*>& out, int maxArcs, double tolerance, double maxAngle);
