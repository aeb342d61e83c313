#pragma once
// The cubic Bezier fitting engine: replaces a chain of source segments by a chain of
// cubics within a distance tolerance. The curve is a piecewise cubic in the source's
// arc length whose pieces meet at break points; one banded least-squares system
// (Bezier3FitSystem.cpp) gives every free vertex and derivative of a range at once.
// Spans that miss the tolerance get a break point in their middle and the range is
// solved again; on request each span is then smoothed as far as the tolerance allows.
//
// Positions on the source are doubles: the integer part a segment index, the fraction
// the share of that segment.
#include <deque>
#include <list>
#include <vector>
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/shared/BandMatrix.h"

enum BezierBreakType {
    FreeSmooth = 0,
    FreeCorner = 1,
    FixedSmooth = 2,
    FixedCorner = 3,
    FreeGivenTangent = 7,
    FreeGivenTangents = 8,
    AllGiven = 10
};

struct InputBreakPoint {
    int type = FreeSmooth;
    InterfacePoint point;
    InterfacePoint derivativeIn;
    InterfacePoint derivativeOut;
    double position = 0.0;
    int placement = 1;  // 0 first point of an open source, 1 interior, 2 last
    short lineBefore = 0;
    short lineAfter = 0;
    double tolerance = 0.0;
};

struct BreakPointRecord {
    static constexpr unsigned char gramCached = 0x01;
    static constexpr unsigned char rhsXCached = 0x02;
    static constexpr unsigned char rhsYCached = 0x04;
    static constexpr unsigned char lineBeforeFlag = 0x10;
    static constexpr unsigned char lineAfterFlag = 0x20;

    int type = FreeSmooth;
    InterfacePoint point;
    InterfacePoint derivativeIn;
    InterfacePoint derivativeOut;
    double position = 0.0;
    double length = 0.0;
    double tolerance = 0.0;
    int firstVariable = 0;
    signed char variableCount = 0;
    signed char slots[4] = {-1, -1, -1, -1};
    int placement = 1;
    double w = 0.95;
    double wLow = 0.0;
    double wHigh = 1.0;
    // Integrals of the span that ends here: data and bending Gram (10 each, i <= j),
    // right-hand sides per coordinate (a line span keeps its 3 + 2 values in front).
    double gram[10] = {};
    double bending[10] = {};
    double rhs[2][4] = {};
    unsigned char flags = 0;

    bool LineBefore() const { return (flags & lineBeforeFlag) != 0; }
    bool LineAfter() const { return (flags & lineAfterFlag) != 0; }
    bool IsCorner() const
    {
        return type == FreeCorner || type == FixedCorner || type == FreeGivenTangents || type == AllGiven;
    }
    void DropCache() { flags &= static_cast<unsigned char>(~(gramCached | rhsXCached | rhsYCached)); }
};

class Bezier3FittingEngine {
public:
    using Record = std::list<BreakPointRecord>::iterator;

    Bezier3FittingEngine(double tolerance, short closed, short discrete, short sparseCheck,
                         short cornerMargin);
    Bezier3FittingEngine(const Bezier3FittingEngine&) = delete;
    Bezier3FittingEngine& operator=(const Bezier3FittingEngine&) = delete;
    ~Bezier3FittingEngine();

    void SetPinEnds(short pin) { pinEnds = pin; }
    void SetRegionTolerance(double tolerance, double size);
    // Quadratic records are raised to cubics in the caller's deque.
    void LoadSource(std::deque<InterfaceSegment*>& source);
    void FindCorners(double angleDegrees, double curvatureJumpRatio);
    void AddBreakPoints(const std::list<InputBreakPoint*>& points);
    void ClearBreakPoints() { breakPoints.clear(); }
    short Fit(double fromPosition, double toPosition, short smooth);
    void GetResults(std::deque<InterfaceSegment*>& out);
    void FitSingle(InterfaceSegment* out);

    double PositionToLength(double position) const;
    double LengthToPosition(double length) const;
    int SourceCount() const { return static_cast<int>(source.size()); }
    const std::list<BreakPointRecord>& BreakPoints() const { return breakPoints; }

    double tolerance;
    short closed;
    short discrete;
    short pinEnds = 0;
    double regionTolerance;
    double regionSize = 2.5;
    double noiseSuppression = -1.0;
    double quickTolerance;
    short quickSampleCount = 6;
    short sparseCheck;
    short cornerMargin;
    short refinementCounter = 0;
    short coordinate = 0;

private:
    double LengthAt(int k) const { return k < 0 ? 0.0 : cumulative[static_cast<size_t>(k)]; }
    Record Next(Record r);
    Record Prev(Record r);
    // Calls f(previous, current) for every span of the range, in order.
    template <class F>
    void ForEachSpan(Record start, Record end, F f);
    Record AppendRecord(const BreakPointRecord& r);
    void Renumber();
    void DefaultBreakPoints();
    void PreSplit(Record start, Record end);
    bool QuickCheck(Record previous, Record current);
    bool SplitFailingSpans(Record start, Record end);
    // A free break point the solution left farther than its tolerance from the source
    // is fixed on the source where it stands; true when one was.
    bool PinStrayBreakPoints(Record start, Record end);
    void AdjustFairing(Record start, Record end);
    Record InsertBreakPoint(Record previous, Record current, double fraction);
    int CheckSpan(Record previous, Record current);
    int CheckSegment(GeomSegment& piece, const InterfacePoint bezier[4], double S, double endDistance,
                     double tol, bool checkStart, bool checkMiddle);
    // Span length from previous to current (wrapping on a closed source).
    double SpanLength(const BreakPointRecord& previous, const BreakPointRecord& current) const;
    // The source pieces of the span, clipped to it, with their lengths from the span start.
    template <class F>
    void ForEachSpanPiece(const BreakPointRecord& previous, const BreakPointRecord& current, F f);
    double WrapOpen(double value) const;
    void MakeOutputSegment(const BreakPointRecord& previous, const BreakPointRecord& current,
                           InterfaceSegment& out);
    // The least-squares system of a range (Bezier3FitSystem.cpp).
    void SolveRange(short mode, Record start, Record end);
    void AssembleRange(short mode, Record start, Record end, BorderedBandMatrix& matrix, double* rhs,
                       int base, int total);
    void AssembleCurveSpan(short mode, BreakPointRecord& P, BreakPointRecord& C, BorderedBandMatrix& matrix,
                           double* rhs, int base, int total);
    void AssembleLineSpan(short mode, BreakPointRecord& P, BreakPointRecord& C, BorderedBandMatrix& matrix,
                          double* rhs, int base, int total);
    // Fills C's right-hand sides of both coordinates (curve span: the four Hermite
    // slots; line span: the weights 1 - s/S and s/S).
    void SpanRightHandSides(BreakPointRecord& P, BreakPointRecord& C, bool line);
    void EnsureRightHandSides(BreakPointRecord& P, BreakPointRecord& C, bool line);
    void StoreSolution(BreakPointRecord& record, const double* x, int base, int total);
    void MarginRange(const BreakPointRecord& P, const BreakPointRecord& C, double S, double& a0, double& a1);

    GeomSegmentStore store;
    PointDeque points;
    double totalLength = 0.0;
    std::vector<GeomSegment*> source;
    std::vector<double> cumulative;
    std::list<BreakPointRecord> breakPoints;
};

// Sets a record's variable count and slot bytes from its type, placement and line flags.
void CountVariables(BreakPointRecord& record);
