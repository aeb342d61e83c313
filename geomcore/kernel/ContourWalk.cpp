/*
 * Moves a position along a chain of segments held in path order. The two step functions shift a
 * bare iterator. The other two work on a ContourPosition, so a position filled in by
 * NearestOnContour can go straight into WalkContour. The walk adds up segment lengths from the
 * current ratio until the wanted distance is covered, then turns the surplus back into a ratio.
 */
#include "geomcore/kernel/ContourWalk.h"

#include <cmath>

bool StepForward(ContourIterator& it, std::deque<GeomSegment*>& contour, short cyclic)
{
    if (contour.empty() || it == contour.end())
        return false;
    ++it;
    if (it != contour.end())
        return true;
    // A non-cyclic step off the last segment leaves the iterator at end(); StepBackward gets back
    // from there to the last segment.
    if (!cyclic)
        return false;
    it = contour.begin();
    return true;
}

bool StepBackward(ContourIterator& it, std::deque<GeomSegment*>& contour, short cyclic)
{
    if (contour.empty())
        return false;
    if (it == contour.begin()) {
        if (!cyclic)
            return false;
        it = contour.end() - 1;
        return true;
    }
    --it;
    return true;
}

double NearestOnContour(std::deque<GeomSegment*>& contour, ContourPosition& pos, double tol)
{
    double best = 1e10;
    // Copied because each better hit overwrites pos.point, while the later segments must still be
    // measured from the original point.
    const InterfacePoint p = pos.point;
    SegmentProjection proj;
    proj.extend = 0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const double d = contour[i]->PointDistance(p, tol, &proj);
        if (d < best) {
            best = d;
            pos.index = static_cast<int32_t>(i);
            pos.ratio = proj.ratio;
            pos.point = proj.nearest;
            if (d <= tol)
                break;
        }
    }
    return best;
}

// An index outside the contour or a distance that is not finite is AlgoException 6.
// A cyclic walk over a contour of zero length would never arrive: after a whole lap
// without progress it answers -1; a walk of many laps skips all but the last one.
int WalkContour(std::deque<GeomSegment*>& contour, bool cyclic, ContourPosition& pos, double distance)
{
    const int n = static_cast<int>(contour.size());
    if (n == 0 || pos.index < 0 || pos.index >= n || !std::isfinite(distance))
        throw AlgoInvalidInput;
    const bool forward = distance > 0.0;
    double wanted = std::fabs(distance);
    if (cyclic) {
        double total = 0.0;
        for (GeomSegment* segment : contour)
            total += segment->CalculateLength(1e-4);
        // With a lap of 10, wanted 37 becomes 37 - (3 - 1) * 10 = 17, which ends at the same
        // place.
        if (total > 0.0 && wanted > 2.0 * total)
            wanted -= (std::floor(wanted / total) - 1.0) * total;
    }
    double ahead = forward ? 1.0 - pos.ratio : pos.ratio;
    double acc = 0.0;
    double accAtLap = 0.0;
    int index = pos.index;
    for (int visited = 0;; ++visited) {
        if (visited > 0 && visited % n == 0) {
            if (acc <= accAtLap)
                return -1;
            accAtLap = acc;
        }
        GeomSegment* segment = contour[index];
        const double length = segment->CalculateLength(1e-4);
        acc += length * ahead;
        if (acc >= wanted) {
            // Length 4, entered at ratio 0.25 and walked forward by 2: 3 lies ahead, so over is 1
            // and the ratio is 1 - 1/4 = 0.75.
            const double over = acc - wanted;
            double ratio = 0.0;
            if (length >= 1e-12)
                ratio = forward ? 1.0 - over / length : over / length;
            ratio = std::fmin(1.0, std::fmax(0.0, ratio));
            pos.index = index;
            pos.ratio = ratio;
            pos.point = segment->EvaluateAtRatio(ratio);
            return 0;
        }
        index += forward ? 1 : -1;
        if (index < 0 || index >= n) {
            if (!cyclic)
                return -1;
            index = forward ? 0 : n - 1;
        }
        pos.index = index;
        ahead = 1.0;
    }
}
