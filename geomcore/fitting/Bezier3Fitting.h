#pragma once
// The library's exported cubic Bezier fitting: a handle on one engine for callers
// that give their own break points and ranges, and two one-call functions.
#include <deque>
#include <list>
#include <memory>
#include "geomcore/fitting/Bezier3FittingEngine.h"

class Bezier3FittingInterface {
public:
    Bezier3FittingInterface(double tolerance, short closed, short discrete, short sparseCheck,
                            short cornerMargin);
    // One owner per engine: a handle moves, it is never copied.
    Bezier3FittingInterface(const Bezier3FittingInterface&) = delete;
    Bezier3FittingInterface& operator=(const Bezier3FittingInterface&) = delete;
    Bezier3FittingInterface(Bezier3FittingInterface&&) noexcept = default;
    Bezier3FittingInterface& operator=(Bezier3FittingInterface&&) noexcept = default;
    ~Bezier3FittingInterface();

    // Takes effect only for a distance above the tolerance.
    void SetNoiseSuppression(double distance);
    void SetBreakPointsRegionTolerancence(double regionTolerance, short regionSize);
    void ProvideSourceToFit(std::deque<InterfaceSegment*>& source);
    void ProvideBreakPoints(std::list<InputBreakPoint*>& points);
    void ClearAllBreakPoints();
    short PerformFitting(double fromPosition, double toPosition, short smooth);
    void GetResults(std::deque<InterfaceSegment*>& out);

private:
    std::unique_ptr<Bezier3FittingEngine> m_engine;
};

// Fits the chain with cubics within tolerance, corners where it turns by more than
// cornerAngle degrees; pinEnds keeps an open chain's two ends exactly. The records are
// appended to out; 1.
short PolySegmentToPolyBezier3(std::deque<InterfaceSegment*>& source, short closed,
                               std::deque<InterfaceSegment*>& out, double tolerance, double cornerAngle,
                               short pinEnds);
// The least-squares cubic from the chain's first start to its last end.
void PolySegmentToSingleBezier3(std::deque<InterfaceSegment*>& source, InterfaceSegment* result);
