/*
 * Copies a caller's segment records into a PolyArcFitter made for that call and hands back what it
 * fits. The chain entries share one path: load, set optional breaks, fit, then drain the results.
 * The single-arc entry loads the same way but asks for one arc over the whole span, without
 * calling Fit.
 */
#include "geomcore/fitting/ArcFitting.h"

#include <cmath>
#include <new>
#include "geomcore/fitting/FittingRecords.h"
#include "geomcore/fitting/PolyArcFitter.h"

namespace {

void LoadChain(PolyArcFitter& engine, std::deque<InterfaceSegment*>& in)
{
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        if (in[i] == nullptr)
            ThrowAlgoException(AlgoInvalidInput);
        // The caller's record stays as it is; the engine may rewrite its copy.
        InterfaceSegment copy = *in[i];
        RaiseQuadraticRecord(copy);
        // The flags mark the chain's first and last records; a chain of one record gets both.
        engine.AddSegment(copy, i == 0 ? 1 : 0, i + 1 == n ? 1 : 0);
    }
}

}  // namespace

short PolySegmentToPolyArc(std::deque<InterfaceSegment*>& in, short closed,
                           std::deque<InterfaceSegment*>& out, double tolerance, double angle)
{
    return FitChainToArcs(in, closed, out, tolerance, angle, nullptr);
}

short FitChainToArcs(std::deque<InterfaceSegment*>& in, short closed, std::deque<InterfaceSegment*>& out,
                     double tolerance, double angle, std::deque<ChainPosition>* breaks)
{
    PolyArcFitter engine(tolerance, closed);
    // The sign of angle is ignored: 30 and -30 degrees both give 0.5.
    const double sine = std::sin(std::fabs(angle * 3.141592653589793 / 180.0));
    engine.smoothJunctionSine = sine;
    engine.tangentDeviationSine = sine;
    LoadChain(engine, in);
    if (breaks != nullptr && !breaks->empty())
        engine.SetBreakPoints(*breaks);
    engine.Fit();
    engine.nextResult = 0;
    // Results are gathered here first, so an exception during fitting leaves out untouched.
    std::deque<InterfaceSegment> results;
    InterfaceSegment r;
    while (engine.NextResult(r) == 1)
        results.push_back(r);
    try {
        AppendResultRecords(results, out);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

void PolySegmentToSingleArc(std::deque<InterfaceSegment*>& in, InterfaceSegment* out)
{
    // Without the empty check the last index passed below would be -1.
    if (in.empty() || out == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    PolyArcFitter engine(0.01, 0);
    LoadChain(engine, in);
    engine.FitSingleArc(0, engine.segmentCount - 1, out);
}
