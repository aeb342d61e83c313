// The distortion pipelines and the fitting of sampled contours back to arcs or cubics
// with the break points of the sampling.
#include <list>
#include <memory>

#include "geomcore/fitting/ArcFitting.h"
#include "geomcore/fitting/Bezier3FittingEngine.h"
#include "geomcore/fitting/Distortion.h"
#include "geomcore/fitting/DistortionParts.h"

short Distortion::FittingPolySegmentToPolyArc(InterfaceList& in, short closed, InterfaceList& out,
                                              double tolerance, double angle)
{
    // Results are appended all or none: a failed allocation leaves out as it was.
    return FitChainToArcs(in, closed, out, tolerance, angle, &breakPoints);
}

short Distortion::FittingPolySegmentToPolyBezier(InterfaceList& in, short closed, InterfaceList& out,
                                                 double tolerance, double /*angle*/)
{
    Bezier3FittingEngine engine(tolerance, closed, 0, 0, -1);
    engine.LoadSource(in);
    // L points at the elements of made, so made has to be a container that does not move them as
    // it grows; a vector would.
    std::list<InputBreakPoint> made;
    std::list<InputBreakPoint*> L;
    if (!breakPoints.empty()) {
        std::size_t index = 0;
        for (const ChainPosition& P : breakPoints) {
            InputBreakPoint B;
            B.type = FreeCorner;
            B.position = P.segmentIndex + P.t;
            B.placement = 1;
            B.lineBefore = 0;
            B.lineAfter = 0;
            // Only an open chain has ends: its first break point gets placement 0 and its last 2,
            // which relies on breakPoints being in chain order. In a closed chain all keep 1.
            if (closed == 0) {
                if (index == 0)
                    B.placement = 0;
                else if (index + 1 == breakPoints.size())
                    B.placement = 2;
            }
            made.push_back(B);
            L.push_back(&made.back());
            ++index;
        }
        engine.AddBreakPoints(L);
    }
    // An open chain of 12 lines is fitted from 0.0 to 12.0, and a break point at index 11 with t
    // 1.0 lies exactly at that upper limit.
    engine.Fit(0.0, closed != 0 ? 0.0 : static_cast<double>(in.size()), 0);
    engine.GetResults(out);
    return 1;
}

void Distortion::DistortContourPreView(MapFunctionBase* map, InterfaceList* in, InterfaceList* out,
                                       double ratio, double tolerance)
{
    if (out == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    OwnedRecords A;
    // Mode 0 leaves out the cuts at the axes. The caller's list is first touched by the sampling.
    DistortContourNoMapping(map, in, &A.list, tolerance, 0);
    SampleContourSegmentsAtConstRatio(map, &A.list, out, ratio);
}

void Distortion::DistortContourConstRatioSamplingWithFitting(MapFunctionBase* map, InterfaceList* in,
                                                             InterfaceList* out, short closed, double ratio,
                                                             double angle, double tolerance, int mode)
{
    if (out == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    OwnedRecords A, B;
    DistortContourNoMapping(map, in, &A.list, tolerance, mode);
    // This sampling records no break points and the stage before cleared them, so the arc fit
    // below runs with an empty list.
    SampleContourSegmentsAtConstRatio(map, &A.list, &B.list, ratio);
    if (FittingPolySegmentToPolyArc(B.list, closed, *out, tolerance, angle) == 0)
        ThrowAlgoException(AlgoDegenerate);
}

void Distortion::DistortContourAccurate(MapFunctionBase* map, InterfaceList* in, InterfaceList* out,
                                        short closed, double angle, double tolerance, double axisTolerance,
                                        int mode, int arcs)
{
    if (out == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    // Sampling and fitting get half the tolerance each, because their deviations can add up: 0.1
    // allows 0.05 per stage.
    const double h = 0.5 * tolerance;
    OwnedRecords A, B;
    DistortContourNoMapping(map, in, &A.list, axisTolerance, mode);
    SampleContourSegmentsAtLineBoundRatio(map, &A.list, &B.list, angle, h);
    // In an open chain the first break point is raised to weight 10 and another is added at the
    // end of the last line, so 12 lines get one at index 11 with t 1.0.
    if (closed == 0 && !breakPoints.empty() && !B.list.empty()) {
        breakPoints.front().weight = 10.0;
        breakPoints.push_back({static_cast<int>(B.list.size()) - 1, 1.0, 10.0, 0});
    }
    if (B.list.empty())
        return;
    const short done = arcs != 0 ? FittingPolySegmentToPolyArc(B.list, closed, *out, h, angle)
                                 : FittingPolySegmentToPolyBezier(B.list, closed, *out, h, angle);
    // The cubic fit returns 1 whenever it returns at all, so a 0 can come only from the arc fit.
    if (done == 0)
        ThrowAlgoException(AlgoDegenerate);
}
