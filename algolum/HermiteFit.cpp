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
        : m_fitTolerance(tolerance)
    {
        BuildSegments(pts, n, flags);
    }

    int SegmentCount() const { return static_cast<int>(m_segments.size()); }
    int FailedPieces() const { return m_failedPieces; }

    void FitAllPieces()
    {
        FindCorners();
        size_t first = 0;
        while (first + 1 < m_keyPoints.size())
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
        if (m_keyPoints.size() > static_cast<size_t>(SegmentCount()) + 1)
            throw AlgoDegenerate;
        for (const KeyPoint& k : m_keyPoints)
            flags[m_segmentStart[static_cast<size_t>(k.segment)]] = k.kind == KeyCorner ? 2 : 1;
    }

    void WriteKeyPoints(InterfacePoint* outPts, int* flags, int* outCount) const
    {
        if (SegmentCount() == 0) {
            outPts[0] = m_points.front();
            flags[0] = 1;
            *outCount = 1;
            return;
        }
        if (m_keyPoints.size() > static_cast<size_t>(SegmentCount()) + 1)
            throw AlgoDegenerate;
        int k = 0;
        for (const KeyPoint& key : m_keyPoints) {
            outPts[k] = *key.point;
            flags[k] = key.kind == KeyCorner ? 1 : 0;
            ++k;
        }
        *outCount = k;
    }

private:
    const InterfacePoint& Vertex(int segment) const
    {
        return m_points[static_cast<size_t>(m_segmentStart[static_cast<size_t>(segment)])];
    }

    void AddSegment(int from, int to)
    {
        m_segments.push_back(std::make_unique<GeomLine>(&m_points[static_cast<size_t>(from)],
                                                        &m_points[static_cast<size_t>(to)]));
        m_segmentStart.push_back(to);
    }

    // One segment per step between distinct points; points after the first one equal
    // to the last point are dropped. When every point equals the first, no segment.
    void BuildSegments(const InterfacePoint* pts, int n, const int* flags)
    {
        m_points.assign(pts, pts + n);
        m_inputFlags.assign(flags, flags + n);
        m_segmentStart.reserve(static_cast<size_t>(n));
        m_segmentStart.push_back(0);
        int start = 0;
        int i = 0;
        for (;;) {
            ++i;
            while (i < n && PointsEqual(m_points[static_cast<size_t>(i)],
                                        m_points[static_cast<size_t>(start)], kSamePoint))
                ++i;
            if (i >= n)
                break;  // only when every point equals the first: there is no step at all
            if (PointsEqual(m_points[static_cast<size_t>(i)], m_points[static_cast<size_t>(n - 1)],
                            kSamePoint))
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
        m_nodeX = AlgoWorkArray(size);
        m_nodeY = AlgoWorkArray(size);
        m_nodeTanX = AlgoWorkArray(size);
        m_nodeTanY = AlgoWorkArray(size);
        m_nodeParam = AlgoWorkArray(size);
        try {
            m_vertexFree.assign(size, 0);
            m_nodeSegment.assign(size, 0);
        } catch (const std::bad_alloc&) {
            throw AlgoNoMemory;
        }
        m_keyPoints.push_back({KeyCorner, 0, m_segments.front()->start});
        for (int i = 1; i < SegmentCount(); ++i)
            if (IsCornerVertex(i)) {
                m_keyPoints.push_back({KeyCorner, i, m_segments[static_cast<size_t>(i)]->start});
                ++m_pieceCount;
            }
        m_keyPoints.push_back({KeyCorner, SegmentCount(), m_segments.back()->end});
    }

    // The Bezier form of the spline interval from node j to node j + 1.
    static BezierControlPoints IntervalCurve(const double* x, const double* y, const double* tx,
                                             const double* ty, const double* param, int j)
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
        if (m_inputFlags[static_cast<size_t>(m_segmentStart[static_cast<size_t>(i)])] == 1)
            return false;
        const InterfacePoint& P = *m_segments[static_cast<size_t>(i - 1)]->start;
        const InterfacePoint& V = *m_segments[static_cast<size_t>(i)]->start;
        const InterfacePoint& Q = *m_segments[static_cast<size_t>(i)]->end;
        const InterfacePoint a = V - P, b = V - Q;
        const double c = DotProduct(a, b) / (VectorLength(a) * VectorLength(b));
        if (c >= CornerCosine)
            return true;
        double x[3] = {P.x, V.x, Q.x}, y[3] = {P.y, V.y, Q.y};
        double tx[3] = {0, 0, 0}, ty[3] = {0, 0, 0}, param[3] = {0, 0, 0};
        hermite::ParamAndTangents(x, y, 3, tx, ty, param, HermiteNaturalEnds);
        for (int j = 0; j < 2; ++j) {
            const BezierControlPoints curve = IntervalCurve(x, y, tx, ty, param, j);
            const InterfacePoint mid = 0.5 * (curve.points[0] + curve.points[3]);
            if (DistanceToCurve(curve, mid) < m_fitTolerance)
                return false;
        }
        return true;
    }

    // Refines the piece that starts at key point `first` (a corner) up to the next corner
    // by inserting its worst vertices as smooth nodes; returns the index of that corner.
    size_t RefinePiece(size_t first)
    {
        const size_t lastKey = first + 1;
        if (m_keyPoints[first].kind != KeyCorner || m_keyPoints[lastKey].kind != KeyCorner)
            throw AlgoDegenerate;
        const int s0 = m_keyPoints[first].segment, s1 = m_keyPoints[lastKey].segment;
        for (int j = s0; j <= s1; ++j)
            m_vertexFree[static_cast<size_t>(j)] = j;
        const int interior = s1 - s0 - 1;
        m_nodeX[0] = m_keyPoints[first].point->x;
        m_nodeY[0] = m_keyPoints[first].point->y;
        m_nodeX[1] = m_keyPoints[lastKey].point->x;
        m_nodeY[1] = m_keyPoints[lastKey].point->y;
        m_nodeSegment[0] = s0;
        m_nodeSegment[1] = s1;
        int inserted = 0;
        for (;;) {
            int worst = 0;
            const double error = FitPieceAndMeasure(inserted, s0, s1, &worst);
            if (error <= m_fitTolerance)
                break;
            if (inserted >= interior) {
                // Every interior vertex is a node and the fit still misses.
                ++m_failedPieces;
                break;
            }
            if (!IsFreeInterior(worst, s0, s1))
                worst = IsFreeInterior(worst + 1, s0, s1) ? worst + 1 : WorstFreeVertex(s0, s1);
            if (worst < 0) {
                ++m_failedPieces;
                break;
            }
            m_vertexFree[static_cast<size_t>(worst)] = 0;
            // The new node goes before the first node of the piece beyond it.
            int pos = 1;
            while (m_nodeSegment[static_cast<size_t>(pos)] <= worst)
                ++pos;
            for (int k = inserted + 1; k >= pos; --k) {
                m_nodeX[static_cast<size_t>(k + 1)] = m_nodeX[static_cast<size_t>(k)];
                m_nodeY[static_cast<size_t>(k + 1)] = m_nodeY[static_cast<size_t>(k)];
                m_nodeSegment[static_cast<size_t>(k + 1)] = m_nodeSegment[static_cast<size_t>(k)];
            }
            const InterfacePoint& v = Vertex(worst);
            m_nodeX[static_cast<size_t>(pos)] = v.x;
            m_nodeY[static_cast<size_t>(pos)] = v.y;
            m_nodeSegment[static_cast<size_t>(pos)] = worst;
            m_keyPoints.insert(m_keyPoints.begin() + static_cast<std::ptrdiff_t>(first) + pos,
                               KeyPoint{KeySmooth, worst, &Vertex(worst)});
            ++inserted;
        }
        return first + 1 + static_cast<size_t>(inserted);
    }

    bool IsFreeInterior(int v, int s0, int s1) const
    {
        return v > s0 && v < s1 && m_vertexFree[static_cast<size_t>(v)] != 0;
    }

    // The free interior vertex farthest from the current fit, or -1.
    int WorstFreeVertex(int s0, int s1) const
    {
        int best = -1;
        for (int v = s0 + 1; v < s1; ++v)
            if (m_vertexFree[static_cast<size_t>(v)] != 0 &&
                (best < 0 ||
                 m_vertexError[static_cast<size_t>(v - s0)] > m_vertexError[static_cast<size_t>(best - s0)]))
                best = v;
        return best;
    }

    // Fits the spline through the piece's nodes and returns the largest distance of a
    // vertex s0 .. s1-1 from it, with that vertex in *worst (the earliest on ties).
    double FitPieceAndMeasure(int inserted, int s0, int s1, int* worst)
    {
        const int nodes = inserted + 2;
        m_vertexError.assign(static_cast<size_t>(s1 - s0), 0.0);
        const InterfacePoint& firstPoint = Vertex(s0);
        if (inserted == 0 && PointsEqual(firstPoint, Vertex(s1), kSamePoint)) {
            // A closed piece has no chord: measure from its point.
            for (int v = s0; v < s1; ++v)
                m_vertexError[static_cast<size_t>(v - s0)] = VectorLength(Vertex(v) - firstPoint);
        } else {
            hermite::ParamAndTangents(m_nodeX.data(), m_nodeY.data(), nodes, m_nodeTanX.data(),
                                      m_nodeTanY.data(), m_nodeParam.data(), HermiteNaturalEnds);
            for (int j = 0; j + 1 < nodes; ++j) {
                const BezierControlPoints curve =
                    IntervalCurve(m_nodeX.data(), m_nodeY.data(), m_nodeTanX.data(), m_nodeTanY.data(),
                                  m_nodeParam.data(), j);
                for (int v = m_nodeSegment[static_cast<size_t>(j)];
                     v < m_nodeSegment[static_cast<size_t>(j + 1)]; ++v)
                    m_vertexError[static_cast<size_t>(v - s0)] = DistanceToCurve(curve, Vertex(v));
            }
        }
        double error = 0.0;
        *worst = 0;
        for (int v = s0; v < s1; ++v)
            if (m_vertexError[static_cast<size_t>(v - s0)] > error) {
                error = m_vertexError[static_cast<size_t>(v - s0)];
                *worst = v;
            }
        return error;
    }

    std::deque<InterfacePoint> m_points;  // copies of the input; addresses stay put
    std::vector<std::unique_ptr<GeomLine>> m_segments;
    std::vector<KeyPoint> m_keyPoints;
    double m_fitTolerance;
    std::vector<double> m_nodeX, m_nodeY, m_nodeTanX, m_nodeTanY, m_nodeParam;
    std::vector<int> m_nodeSegment;  // the segment index of each node of the current piece
    std::vector<int> m_vertexFree;
    std::vector<int> m_segmentStart;
    std::vector<int> m_inputFlags;
    std::vector<double> m_vertexError;  // per vertex of the current piece
    int m_failedPieces = 0;
    int m_pieceCount = 1;
    static constexpr double CornerCosine = -0.9;  // cosine limit of the corner test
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
