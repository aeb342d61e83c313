// Fitting polylines with Hermite splines: corners, smooth nodes and removable points.

#include <cmath>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#include "algolum/AlgoLum.h"
#include "algolum/HermiteSpline.h"
#include "geomcore/kernel/BezierMath.h"
#include "geomcore/kernel/GeomLine.h"
#include "geomcore/kernel/GeomVector.h"

namespace {

constexpr double kSamePoint = 0.0001;

enum KeyKind { KeySmooth = 0, KeyCorner = 1 };

struct KeyPoint {
    int kind;
    int segment;  // the segment that starts at the point; the segment count for the last point
    const InterfacePoint* point;
};

// The working record of one fitting call. It owns every copy and segment it makes.
class HermiteFitContext {
public:
    HermiteFitContext(const InterfacePoint* pts, int n, double tolerance, const int* flags)
        : fitTolerance(tolerance)
    {
        BuildSegments(pts, n, flags);
    }

    int SegmentCount() const { return static_cast<int>(segments.size()); }
    int FailedPieces() const { return failedPieces; }

    void FitAllPieces()
    {
        FindCorners();
        size_t first = 0;
        while (first + 1 < keyPoints.size())
            first = RefinePiece(first);
    }

    void WriteCornerFlags(int* flags, int n) const
    {
        for (int i = 0; i < n; ++i)
            flags[i] = 0;
        if (SegmentCount() == 0) {
            flags[0] = 2;  // every point is the first one
            return;
        }
        if (SegmentCount() < 2) {
            flags[0] = 2;
            flags[n - 1] = 2;
            return;
        }
        if (keyPoints.size() > static_cast<size_t>(SegmentCount()) + 1)
            throw AlgoDegenerate;
        for (const KeyPoint& k : keyPoints)
            flags[segmentStart[static_cast<size_t>(k.segment)]] = k.kind == KeyCorner ? 2 : 1;
    }

    void WriteKeyPoints(InterfacePoint* outPts, int* flags, int* outCount) const
    {
        if (SegmentCount() == 0) {
            outPts[0] = points.front();
            flags[0] = 1;
            *outCount = 1;
            return;
        }
        if (keyPoints.size() > static_cast<size_t>(SegmentCount()) + 1)
            throw AlgoDegenerate;
        int k = 0;
        for (const KeyPoint& key : keyPoints) {
            outPts[k] = *key.point;
            flags[k] = key.kind == KeyCorner ? 1 : 0;
            ++k;
        }
        *outCount = k;
    }

private:
    const InterfacePoint& Vertex(int segment) const
    {
        return points[static_cast<size_t>(segmentStart[static_cast<size_t>(segment)])];
    }

    void AddSegment(int from, int to)
    {
        segments.push_back(std::make_unique<GeomLine>(&points[static_cast<size_t>(from)], &points[static_cast<size_t>(to)]));
        segmentStart.push_back(to);
    }

    // One segment per step between distinct points; points after the first one equal
    // to the last point are dropped. When every point equals the first, no segment.
    void BuildSegments(const InterfacePoint* pts, int n, const int* flags)
    {
        points.assign(pts, pts + n);
        inputFlags.assign(flags, flags + n);
        segmentStart.reserve(static_cast<size_t>(n));
        segmentStart.push_back(0);
        int start = 0;
        int i = 0;
        for (;;) {
            ++i;
            while (i < n && PointsEqual(points[static_cast<size_t>(i)], points[static_cast<size_t>(start)], kSamePoint))
                ++i;
            if (i >= n)
                break;  // only when every point equals the first: there is no step at all
            if (PointsEqual(points[static_cast<size_t>(i)], points[static_cast<size_t>(n - 1)], kSamePoint))
                break;
            AddSegment(start, i);
            start = i;
        }
        if (i >= n && start == 0)
            return;
        AddSegment(start, n - 1);
    }

    void FindCorners()
    {
        const size_t size = static_cast<size_t>(SegmentCount()) + 1;
        nodeX = AlgoWorkArray(size);
        nodeY = AlgoWorkArray(size);
        nodeTanX = AlgoWorkArray(size);
        nodeTanY = AlgoWorkArray(size);
        nodeParam = AlgoWorkArray(size);
        try {
            vertexFree.assign(size, 0);
            nodeSegment.assign(size, 0);
        } catch (const std::bad_alloc&) {
            throw AlgoNoMemory;
        }
        keyPoints.push_back({KeyCorner, 0, segments.front()->start});
        for (int i = 1; i < SegmentCount(); ++i)
            if (IsCornerVertex(i)) {
                keyPoints.push_back({KeyCorner, i, segments[static_cast<size_t>(i)]->start});
                ++pieceCount;
            }
        keyPoints.push_back({KeyCorner, SegmentCount(), segments.back()->end});
    }

    // The Bezier form of the spline interval from node j to node j + 1.
    static BezierControlPoints IntervalCurve(const double* x, const double* y, const double* tx, const double* ty,
                                             const double* param, int j)
    {
        const double H = param[j + 1] - param[j];
        BezierControlPoints c;
        c.points[0] = {x[j], y[j]};
        c.points[1] = {x[j] + H * tx[j] / 3, y[j] + H * ty[j] / 3};
        c.points[2] = {x[j + 1] - H * tx[j + 1] / 3, y[j + 1] - H * ty[j + 1] / 3};
        c.points[3] = {x[j + 1], y[j + 1]};
        return c;
    }

    static double DistanceToCurve(const BezierControlPoints& c, const InterfacePoint& p)
    {
        double t = 0;
        return BezierPointDistance(c.points[0], c.points[1], c.points[2], c.points[3], 1.0, p, &t);
    }

    // A vertex is a corner unless it is marked smooth, its path turns by less than about
    // 25.84 degrees, or the three-point spline stays within the tolerance of a chord's
    // midpoint on either side.
    bool IsCornerVertex(int i) const
    {
        if (inputFlags[static_cast<size_t>(segmentStart[static_cast<size_t>(i)])] == 1)
            return false;
        const InterfacePoint& P = *segments[static_cast<size_t>(i - 1)]->start;
        const InterfacePoint& V = *segments[static_cast<size_t>(i)]->start;
        const InterfacePoint& Q = *segments[static_cast<size_t>(i)]->end;
        const InterfacePoint a = V - P, b = V - Q;
        const double c = DotProduct(a, b) / (VectorLength(a) * VectorLength(b));
        if (c >= cornerCosine)
            return true;
        double x[3] = {P.x, V.x, Q.x}, y[3] = {P.y, V.y, Q.y};
        double tx[3] = {0, 0, 0}, ty[3] = {0, 0, 0}, param[3] = {0, 0, 0};
        hermite::ParamAndTangents(x, y, 3, tx, ty, param, HermiteNaturalEnds);
        for (int j = 0; j < 2; ++j) {
            const BezierControlPoints curve = IntervalCurve(x, y, tx, ty, param, j);
            const InterfacePoint mid = 0.5 * (curve.points[0] + curve.points[3]);
            if (DistanceToCurve(curve, mid) < fitTolerance)
                return false;
        }
        return true;
    }

    // Refines the piece that starts at key point `first` (a corner) up to the next corner
    // by inserting its worst vertices as smooth nodes; returns the index of that corner.
    size_t RefinePiece(size_t first)
    {
        const size_t lastKey = first + 1;
        if (keyPoints[first].kind != KeyCorner || keyPoints[lastKey].kind != KeyCorner)
            throw AlgoDegenerate;
        const int s0 = keyPoints[first].segment, s1 = keyPoints[lastKey].segment;
        for (int j = s0; j <= s1; ++j)
            vertexFree[static_cast<size_t>(j)] = j;
        const int interior = s1 - s0 - 1;
        nodeX[0] = keyPoints[first].point->x;
        nodeY[0] = keyPoints[first].point->y;
        nodeX[1] = keyPoints[lastKey].point->x;
        nodeY[1] = keyPoints[lastKey].point->y;
        nodeSegment[0] = s0;
        nodeSegment[1] = s1;
        int inserted = 0;
        for (;;) {
            int worst = 0;
            const double error = FitPieceAndMeasure(inserted, s0, s1, &worst);
            if (error <= fitTolerance)
                break;
            if (inserted >= interior) {
                // Every interior vertex is a node and the fit still misses.
                ++failedPieces;
                break;
            }
            if (!IsFreeInterior(worst, s0, s1))
                worst = IsFreeInterior(worst + 1, s0, s1) ? worst + 1 : WorstFreeVertex(s0, s1);
            if (worst < 0) {
                ++failedPieces;
                break;
            }
            vertexFree[static_cast<size_t>(worst)] = 0;
            // The new node goes before the first node of the piece beyond it.
            int pos = 1;
            while (nodeSegment[static_cast<size_t>(pos)] <= worst)
                ++pos;
            for (int k = inserted + 1; k >= pos; --k) {
                nodeX[static_cast<size_t>(k + 1)] = nodeX[static_cast<size_t>(k)];
                nodeY[static_cast<size_t>(k + 1)] = nodeY[static_cast<size_t>(k)];
                nodeSegment[static_cast<size_t>(k + 1)] = nodeSegment[static_cast<size_t>(k)];
            }
            const InterfacePoint& v = Vertex(worst);
            nodeX[static_cast<size_t>(pos)] = v.x;
            nodeY[static_cast<size_t>(pos)] = v.y;
            nodeSegment[static_cast<size_t>(pos)] = worst;
            keyPoints.insert(keyPoints.begin() + static_cast<std::ptrdiff_t>(first) + pos,
                             KeyPoint{KeySmooth, worst, &Vertex(worst)});
            ++inserted;
        }
        return first + 1 + static_cast<size_t>(inserted);
    }

    bool IsFreeInterior(int v, int s0, int s1) const
    {
        return v > s0 && v < s1 && vertexFree[static_cast<size_t>(v)] != 0;
    }

    // The free interior vertex farthest from the current fit, or -1.
    int WorstFreeVertex(int s0, int s1) const
    {
        int best = -1;
        for (int v = s0 + 1; v < s1; ++v)
            if (vertexFree[static_cast<size_t>(v)] != 0 &&
                (best < 0 || vertexError[static_cast<size_t>(v - s0)] > vertexError[static_cast<size_t>(best - s0)]))
                best = v;
        return best;
    }

    // Fits the spline through the piece's nodes and returns the largest distance of a
    // vertex s0 .. s1-1 from it, with that vertex in *worst (the earliest on ties).
    double FitPieceAndMeasure(int inserted, int s0, int s1, int* worst)
    {
        const int nodes = inserted + 2;
        vertexError.assign(static_cast<size_t>(s1 - s0), 0.0);
        const InterfacePoint& firstPoint = Vertex(s0);
        if (inserted == 0 && PointsEqual(firstPoint, Vertex(s1), kSamePoint)) {
            // A closed piece has no chord: measure from its point.
            for (int v = s0; v < s1; ++v)
                vertexError[static_cast<size_t>(v - s0)] = VectorLength(Vertex(v) - firstPoint);
        } else {
            hermite::ParamAndTangents(nodeX.data(), nodeY.data(), nodes, nodeTanX.data(), nodeTanY.data(),
                                      nodeParam.data(), HermiteNaturalEnds);
            for (int j = 0; j + 1 < nodes; ++j) {
                const BezierControlPoints curve = IntervalCurve(nodeX.data(), nodeY.data(), nodeTanX.data(),
                                                                nodeTanY.data(), nodeParam.data(), j);
                for (int v = nodeSegment[static_cast<size_t>(j)]; v < nodeSegment[static_cast<size_t>(j + 1)]; ++v)
                    vertexError[static_cast<size_t>(v - s0)] = DistanceToCurve(curve, Vertex(v));
            }
        }
        double error = 0.0;
        *worst = 0;
        for (int v = s0; v < s1; ++v)
            if (vertexError[static_cast<size_t>(v - s0)] > error) {
                error = vertexError[static_cast<size_t>(v - s0)];
                *worst = v;
            }
        return error;
    }

    std::deque<InterfacePoint> points;  // copies of the input; addresses stay put
    std::vector<std::unique_ptr<GeomLine>> segments;
    std::vector<KeyPoint> keyPoints;
    double fitTolerance;
    std::vector<double> nodeX, nodeY, nodeTanX, nodeTanY, nodeParam;
    std::vector<int> nodeSegment;  // the segment index of each node of the current piece
    std::vector<int> vertexFree;
    std::vector<int> segmentStart;
    std::vector<int> inputFlags;
    std::vector<double> vertexError;  // per vertex of the current piece
    int failedPieces = 0;
    int pieceCount = 1;
    double cornerCosine = -0.9;
};

void CheckFitInput(const InterfacePoint* pts, int n, double tolerance, const int* flags)
{
    if (pts == nullptr || flags == nullptr || !(tolerance >= 0) || !std::isfinite(tolerance))
        throw AlgoInvalidInput;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y))
            throw AlgoInvalidInput;
}

template <typename F>
auto WithoutBadAlloc(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        throw AlgoNoMemory;
    } catch (const std::length_error&) {
        throw AlgoNoMemory;
    }
}

}  // namespace

int PtsToHermite(const InterfacePoint* pts, int n, double tolerance, int* flags)
{
    if (n < 2)
        return 1;
    CheckFitInput(pts, n, tolerance, flags);
    return WithoutBadAlloc([&] {
        HermiteFitContext context(pts, n, tolerance, flags);
        if (context.SegmentCount() >= 2)
            context.FitAllPieces();
        context.WriteCornerFlags(flags, n);
        return context.SegmentCount() < 2 ? 1 : context.FailedPieces();
    });
}

int OutPtsToHermite(const InterfacePoint* pts, int n, double tolerance, InterfacePoint* outPts, int* flags,
                    int* outCount)
{
    if (n < 1 || outPts == nullptr || outCount == nullptr)
        throw AlgoInvalidInput;
    CheckFitInput(pts, n, tolerance, flags);
    return WithoutBadAlloc([&] {
        HermiteFitContext context(pts, n, tolerance, flags);
        if (context.SegmentCount() >= 1)
            context.FitAllPieces();
        context.WriteKeyPoints(outPts, flags, outCount);
        return context.FailedPieces();
    });
}
