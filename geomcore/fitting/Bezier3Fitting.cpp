/*
 * Offers two ways into the cubic fitting engine: a handle that forwards its calls to one engine it
 * owns, and two functions that build an engine, run a whole fit and drop it. Through the handle,
 * the source has to be loaded before break points are added, because adding them turns positions
 * into chain lengths. Both come before fitting and reading the results.
 */
#include "geomcore/fitting/Bezier3Fitting.h"

#include <new>

Bezier3FittingInterface::Bezier3FittingInterface(double tolerance, short closed, short discrete,
                                                 short sparseCheck, short cornerMargin)
{
    try {
        m_engine =
            std::make_unique<Bezier3FittingEngine>(tolerance, closed, discrete, sparseCheck, cornerMargin);
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    }
}

Bezier3FittingInterface::~Bezier3FittingInterface() = default;

namespace {

Bezier3FittingEngine& EngineOf(const std::unique_ptr<Bezier3FittingEngine>& engine)
{
    // A handle whose engine moved away has nothing to work on.
    if (!engine)
        ThrowAlgoException(AlgoInvalidInput);
    return *engine;
}

}  // namespace

void Bezier3FittingInterface::SetNoiseSuppression(double distance)
{
    Bezier3FittingEngine& e = EngineOf(m_engine);
    // A smaller distance is ignored and leaves an earlier setting in force.
    if (distance > e.tolerance)
        e.noiseSuppression = distance;
}

void Bezier3FittingInterface::SetBreakPointsRegionTolerancence(double regionTolerance, short regionSize)
{
    EngineOf(m_engine).SetRegionTolerance(regionTolerance, static_cast<double>(regionSize));
}

void Bezier3FittingInterface::ProvideSourceToFit(std::deque<InterfaceSegment*>& source)
{
    EngineOf(m_engine).LoadSource(source);
}

void Bezier3FittingInterface::ProvideBreakPoints(std::list<InputBreakPoint*>& points)
{
    EngineOf(m_engine).AddBreakPoints(points);
}

void Bezier3FittingInterface::ClearAllBreakPoints() { EngineOf(m_engine).ClearBreakPoints(); }

short Bezier3FittingInterface::PerformFitting(double fromPosition, double toPosition, short smooth)
{
    return EngineOf(m_engine).Fit(fromPosition, toPosition, smooth);
}

void Bezier3FittingInterface::GetResults(std::deque<InterfaceSegment*>& out)
{
    EngineOf(m_engine).GetResults(out);
}

short PolySegmentToPolyBezier3(std::deque<InterfaceSegment*>& source, short closed,
                               std::deque<InterfaceSegment*>& out, double tolerance, double cornerAngle,
                               short pinEnds)
{
    Bezier3FittingEngine engine(tolerance, closed, 0, 0, -1);
    // FindCorners reads this setting when it makes the two end breaks, so it has to be set first.
    engine.SetPinEnds(pinEnds);
    engine.LoadSource(source);
    engine.FindCorners(cornerAngle, 99.0);
    // An open chain of 4 segments is fitted from 0 to 4; FindCorners puts the last break at 4 -
    // 5e-13, inside the 1e-12 that Fit allows. Equal positions ask for the whole closed loop.
    engine.Fit(0.0, closed != 0 ? 0.0 : static_cast<double>(source.size()), 0);
    engine.GetResults(out);
    return 1;
}

void PolySegmentToSingleBezier3(std::deque<InterfaceSegment*>& source, InterfaceSegment* result)
{
    Bezier3FittingEngine engine(0.01, 0, 0, 0, -1);
    engine.LoadSource(source);
    engine.FitSingle(result);
}
