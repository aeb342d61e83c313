// Fitting polylines with Hermite splines: corners, smooth nodes and removable points.

#include <algorithm>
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
        m_measuredTanX = AlgoWorkArray(size);
        m_measuredTanY = AlgoWorkArray(size);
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
        const double c = Dot(a, b) / (VectorLength(a) * VectorLength(b));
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
            if (!IsFreeInterior(worst, s0, s1)) {
                if (IsFreeInterior(worst + 1, s0, s1)) {
                    worst = worst + 1;
                } else {
                    MeasureEveryInterval(inserted + 2, s0);
                    worst = WorstFreeVertex(s0, s1);
                }
            }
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
                m_measuredTanX[static_cast<size_t>(k + 1)] = m_measuredTanX[static_cast<size_t>(k)];
                m_measuredTanY[static_cast<size_t>(k + 1)] = m_measuredTanY[static_cast<size_t>(k)];
            }
            SplitInterval(pos - 1, inserted);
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
    //
    // Measuring a vertex exactly is the dear part, so each is measured only when it could be
    // the farthest. A new node moves the tangents of every node, but far from it by very
    // little, and an interval whose control points move by at most d moves none of its
    // points by more than d: an interval is looked at again only when it was split, or when
    // what it measured plus every such move since could still reach the largest distance.
    // Inside an interval a vertex whose distance from a fine polyline of the curve cannot
    // reach it keeps that bound. What is not measured anew can then not be the largest.
    double FitPieceAndMeasure(int inserted, int s0, int s1, int* worst)
    {
        const int nodes = inserted + 2;
        const InterfacePoint& firstPoint = Vertex(s0);
        if (inserted == 0) {
            m_vertexError.assign(static_cast<size_t>(s1 - s0), 0.0);
            m_intervalMax.assign(1, 0.0);
            m_intervalExactMax.assign(1, 0.0);
            m_intervalSlack.assign(1, kUnmeasured);
            m_intervalExact.assign(1, 0);
        }
        if (inserted == 0 && PointsEqual(firstPoint, Vertex(s1), kSamePoint)) {
            // A closed piece has no chord: measure from its point.
            for (int v = s0; v < s1; ++v)
                m_vertexError[static_cast<size_t>(v - s0)] = VectorLength(Vertex(v) - firstPoint);
        } else {
            hermite::ParamAndTangents(m_nodeX.data(), m_nodeY.data(), nodes, m_nodeTanX.data(),
                                      m_nodeTanY.data(), m_nodeParam.data(), HermiteNaturalEnds);
            double largest = 0.0;
            std::vector<int>& open = m_openIntervals;
            open.clear();
            for (int j = 0; j + 1 < nodes; ++j) {
                const size_t i = static_cast<size_t>(j);
                if (m_intervalSlack[i] != kUnmeasured) {
                    const double h = m_nodeParam[i + 1] - m_nodeParam[i];
                    m_intervalSlack[i] += h / 3 * std::max(TangentMove(j), TangentMove(j + 1));
                }
                if (m_intervalSlack[i] == 0.0 && m_intervalExact[i])
                    largest = std::max(largest, m_intervalExactMax[i]);
                else
                    open.push_back(j);
            }
            std::sort(open.begin(), open.end(), [this](int a, int b) { return Reach(a) > Reach(b); });
            for (int j : open) {
                if (Reach(j) + kMeasureMargin < largest)
                    break;
                MeasureInterval(j, s0, largest);
            }
            for (int k = 0; k < nodes; ++k) {
                m_measuredTanX[static_cast<size_t>(k)] = m_nodeTanX[static_cast<size_t>(k)];
                m_measuredTanY[static_cast<size_t>(k)] = m_nodeTanY[static_cast<size_t>(k)];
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

    // How far node k's tangent moved since the last fit.
    double TangentMove(int k) const
    {
        const size_t i = static_cast<size_t>(k);
        return std::hypot(m_nodeTanX[i] - m_measuredTanX[i], m_nodeTanY[i] - m_measuredTanY[i]);
    }

    // The most any vertex of interval j can lie from its curve now.
    double Reach(int j) const
    {
        const size_t i = static_cast<size_t>(j);
        return m_intervalSlack[i] == kUnmeasured ? kUnmeasuredReach : m_intervalMax[i] + m_intervalSlack[i];
    }

    // The distances of the vertices of interval j (node j to node j + 1) from its curve:
    // exact where one could reach `largest` (which grows with them), a bound elsewhere;
    // with `exact` every one exact.
    void MeasureInterval(int j, int s0, double& largest, bool exact = false)
    {
        const size_t i = static_cast<size_t>(j);
        const BezierControlPoints curve = IntervalCurve(m_nodeX.data(), m_nodeY.data(), m_nodeTanX.data(),
                                                        m_nodeTanY.data(), m_nodeParam.data(), j);
        const int first = m_nodeSegment[i], end = m_nodeSegment[i + 1];
        std::vector<double>& bound = m_bounds;
        bound.clear();
        if (!exact)
            ChordBounds(curve, first, end, bound);
        // The likeliest farthest first, so that the rest are measured against its distance.
        int start = first;
        for (int v = first; v < end && !exact; ++v)
            if (bound[static_cast<size_t>(v - first)] > bound[static_cast<size_t>(start - first)])
                start = v;
        double upper = 0.0, achieved = 0.0;
        bool all = true;
        auto measure = [&](int v) {
            const double d = DistanceToCurve(curve, Vertex(v));
            m_vertexError[static_cast<size_t>(v - s0)] = d;
            achieved = std::max(achieved, d);
            upper = std::max(upper, d);
            largest = std::max(largest, d);
        };
        if (start < end)
            measure(start);
        for (int v = first; v < end; ++v) {
            if (v == start)
                continue;
            if (exact || bound[static_cast<size_t>(v - first)] + kMeasureMargin >= largest) {
                measure(v);
            } else {
                const double b = bound[static_cast<size_t>(v - first)];
                m_vertexError[static_cast<size_t>(v - s0)] = b;
                upper = std::max(upper, b);
                all = false;
            }
        }
        m_intervalMax[i] = upper;
        m_intervalExactMax[i] = achieved;
        m_intervalSlack[i] = 0.0;
        m_intervalExact[i] = all ? 1 : 0;
    }

    // For each vertex first .. end-1, a distance from the curve that it cannot exceed: its
    // distance from a polyline through points of the curve, plus how far that polyline
    // can stray from the curve. The vertices follow the curve, so each looks near where the
    // one before found its nearest chord.
    void ChordBounds(const BezierControlPoints& c, int first, int end, std::vector<double>& bound)
    {
        const InterfacePoint bend1 = c.points[0] - 2 * c.points[1] + c.points[2];
        const InterfacePoint bend2 = c.points[1] - 2 * c.points[2] + c.points[3];
        const double bend = std::max(VectorLength(bend1), VectorLength(bend2));
        const double target = std::max(m_fitTolerance * 0.25, 1e-6);
        const int steps =
            std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * bend / target))), 1, kMaxChords);
        const double stray = 0.75 * bend / (double(steps) * steps);
        std::vector<InterfacePoint>& line = m_chordPoints;
        line.resize(static_cast<size_t>(steps) + 1);
        for (int k = 0; k <= steps; ++k)
            BezierPoint(c, double(k) / steps, &line[static_cast<size_t>(k)]);
        auto distance2 = [&](const InterfacePoint& p, int q) {
            const InterfacePoint& a = line[static_cast<size_t>(q)];
            const InterfacePoint d = line[static_cast<size_t>(q) + 1] - a;
            const double l = Dot(d, d);
            const double t = l == 0 ? 0 : std::clamp(Dot(p - a, d) / l, 0.0, 1.0);
            const InterfacePoint e = p - a - t * d;
            return Dot(e, e);
        };
        int near = 0;
        for (int v = first; v < end; ++v) {
            const InterfacePoint& p = Vertex(v);
            const int from = v == first ? 0 : std::max(0, near - 2);
            const int to = v == first ? steps : std::min(steps, near + 3);
            double best = 1e300;
            for (int q = from; q < to; ++q)
                if (const double d2 = distance2(p, q); d2 < best) {
                    best = d2;
                    near = q;
                }
            bound.push_back(std::sqrt(best) + stray);
        }
    }

    // Every vertex's distance measured on the current fit, for a search over all of them.
    void MeasureEveryInterval(int nodes, int s0)
    {
        double largest = 0.0;
        for (int j = 0; j + 1 < nodes; ++j)
            if (m_intervalSlack[static_cast<size_t>(j)] != 0.0 || !m_intervalExact[static_cast<size_t>(j)])
                MeasureInterval(j, s0, largest, true);
    }

    // A node inserted inside interval j makes two intervals of it, neither measured yet.
    void SplitInterval(int j, int inserted)
    {
        const size_t at = static_cast<size_t>(j), count = static_cast<size_t>(inserted) + 2;
        if (m_intervalMax.size() < count) {
            m_intervalMax.resize(count, 0.0);
            m_intervalExactMax.resize(count, 0.0);
            m_intervalSlack.resize(count, kUnmeasured);
            m_intervalExact.resize(count, 0);
        }
        for (size_t k = count - 1; k > at + 1; --k) {
            m_intervalMax[k] = m_intervalMax[k - 1];
            m_intervalExactMax[k] = m_intervalExactMax[k - 1];
            m_intervalSlack[k] = m_intervalSlack[k - 1];
            m_intervalExact[k] = m_intervalExact[k - 1];
        }
        m_intervalSlack[at] = m_intervalSlack[at + 1] = kUnmeasured;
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
    // Per interval of the current piece, when last measured: the most any of its vertices
    // lay from its curve, the largest distance measured exactly, whether every vertex was;
    // and how far its curve may have moved since (kUnmeasured: never measured).
    std::vector<double> m_intervalMax, m_intervalExactMax, m_intervalSlack;
    std::vector<char> m_intervalExact;
    std::vector<double> m_measuredTanX, m_measuredTanY;  // per node, at the last fit
    std::vector<int> m_openIntervals;
    std::vector<double> m_bounds;
    std::vector<InterfacePoint> m_chordPoints;
    static constexpr double kUnmeasured = -1.0;
    static constexpr double kUnmeasuredReach = 1e300;
    static constexpr int kMaxChords = 64;
    // Room for the rounding of a distance measured on a moved curve.
    static constexpr double kMeasureMargin = 1e-9;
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
