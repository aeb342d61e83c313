// Sampling contours through a map: at equal parameter steps, or adaptively until the
// mapped points of each piece lie within a band about its chord.
#include <cmath>
#include <memory>
#include <vector>

#include "geomcore/fitting/Distortion.h"
#include "geomcore/fitting/DistortionParts.h"

InterfacePoint DistortedPoint(Distortion& d, MapFunctionBase* map, const InterfacePoint& p)
{
    InterfacePoint result;
    d.DistortPoint(map, p.x, p.y, result);
    return result;
}

void AppendPolyline(const std::deque<InterfacePoint>& points, InterfaceList* out)
{
    if (out == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    if (points.empty())
        return;
    InterfacePoint current = out->empty() ? points.front() : out->back()->end;
    for (std::size_t i = 1; i < points.size(); ++i) {
        auto line = std::make_unique<InterfaceSegment>();
        line->kind = InterfaceKindLine;
        line->start = current;
        line->end = points[i];
        out->push_back(line.get());
        line.release();
        current = points[i];
    }
}

short IsCornerJoint(GeomSegment* a, GeomSegment* b, double limit)
{
    if (a == nullptr || b == nullptr)
        return 1;
    return std::fabs(Dot(a->EndTangent(), b->StartTangent())) <= std::fabs(limit) ? 1 : 0;
}

short PointsWithinChordBand(const InterfacePoint* P, int n, double tol)
{
    const InterfacePoint& first = P[0];
    const InterfacePoint& last = P[n - 1];
    const InterfacePoint D = last - first;
    const double len = VectorLength(D);
    const InterfacePoint U = UnitVector(D);
    for (int i = 1; i + 1 < n; ++i) {
        const InterfacePoint& p = P[i];
        if (!(VectorLength(p - first) > tol))
            continue;
        const double proj = Dot(p - first, U);
        if (!(proj > 0.0) || proj > len)
            return 0;
        if (std::fabs(D.y * p.x - D.x * p.y + last.x * first.y - last.y * first.x) > len * tol)
            return 0;
    }
    return 1;
}

void Distortion::SampleContourSegmentsAtConstRatio(MapFunctionBase* map, InterfaceList* in,
                                                   InterfaceList* out, double ratio)
{
    // Checked before anything is consumed: without an output list the lines would go
    // nowhere, and a step too small to move the parameter would never end.
    if (!(ratio >= 0.0) || in == nullptr || out == nullptr)
        ThrowAlgoException(AlgoInvalidInput);
    const double step = ratio > 0.0 ? 1.0 / ratio : 0.0;
    if (step > 0.0 && (0.5 + step == 0.5 || !std::isfinite(step)))
        ThrowAlgoException(AlgoInvalidInput);
    DeleteResultRecords(*out);
    std::deque<InterfacePoint> points;
    while (!in->empty()) {
        std::unique_ptr<GeomSegment> S(CreateStoredSegment(*in->front(), &pointStore));
        delete in->front();
        in->pop_front();
        points.clear();
        points.push_back(DistortedPoint(*this, map, *S->start));
        if (step > 0.0) {
            double t = step;
            while (!(1.0 - t > -1e-12 && 1.0 - t < 1e-12) && t < 1.0) {
                points.push_back(DistortedPoint(*this, map, S->EvaluateAtRatio(t)));
                t += step;
            }
        }
        points.push_back(DistortedPoint(*this, map, *S->end));
        AppendPolyline(points, out);
    }
}

namespace {

// Accepted points of one segment: the mapped start of every interval that passes the
// band test, left to right, and the mapped end. keep turns false when the segment's
// mapped ends coincide.
void SubdivideSegment(Distortion& d, MapFunctionBase* map, GeomSegment* S, double tolerance, bool& keep,
                      std::deque<InterfacePoint>& A)
{
    std::vector<double> ends{1.0};  // right ends of the intervals still waiting, nearest last
    double a = 0.0;
    InterfacePoint P[5];
    while (!ends.empty()) {
        const double b = ends.back();
        for (int k = 0; k <= 4; ++k)
            P[k] = DistortedPoint(d, map, S->EvaluateAtRatio(a + k * (b - a) * 0.25));
        if (PointsWithinChordBand(P, 5, tolerance) == 0) {
            ends.push_back((a + b) / 2.0);
            continue;
        }
        bool append = true;
        if (a == 0.0) {
            const InterfacePoint p0 = DistortedPoint(d, map, S->EvaluateAtRatio(0.0));
            const InterfacePoint p1 = DistortedPoint(d, map, S->EvaluateAtRatio(1.0));
            if (!(VectorLength(p1 - p0) > 1e-12)) {
                keep = false;
                append = false;
            }
        }
        if (append) {
            A.push_back(P[0]);
            if (b == 1.0)
                A.push_back(P[4]);
        }
        a = b;
        ends.pop_back();
    }
}

}  // namespace

void Distortion::SampleContourSegmentsAtLineBoundRatio(MapFunctionBase* map, InterfaceList* in,
                                                       InterfaceList* out, double angle, double tolerance)
{
    // A band of no width is never met by a bent image: the subdivision would not end.
    if (in == nullptr || out == nullptr || !(tolerance > 0.0))
        ThrowAlgoException(AlgoInvalidInput);
    DeleteResultRecords(*out);
    const double limit = std::cos(angle * 3.141592653589793 / 180.0);
    auto cursor = segmentStarts.begin();
    std::unique_ptr<GeomSegment> previous;
    std::deque<InterfacePoint> A;
    for (int i = 0; !in->empty(); ++i) {
        std::unique_ptr<GeomSegment> S(CreateStoredSegment(*in->front(), &pointStore));
        delete in->front();
        in->pop_front();
        bool keep = true;
        double weight = 2.0;
        bool test = segmentStarts.empty();
        if (!segmentStarts.empty() && cursor != segmentStarts.end() && i == *cursor) {
            test = true;
            if (i < segmentStarts.back())
                ++cursor;
        }
        // A segment whose ends coincide (a closed arc) gives nothing, and having no
        // direction it is no neighbour for the corner test of the next one either.
        if (!(VectorLength(*S->end - *S->start) > 1e-12))
            continue;
        if (test) {
            if (IsCornerJoint(previous.get(), S.get(), limit) != 0)
                weight = 5.0;
            else
                keep = false;
        }
        A.clear();
        SubdivideSegment(*this, map, S.get(), tolerance, keep, A);
        if (keep)
            breakPoints.push_back({static_cast<int>(out->size()), 0.0, weight, 0});
        if (!A.empty())
            AppendPolyline(A, out);
        previous = std::move(S);
    }
}
