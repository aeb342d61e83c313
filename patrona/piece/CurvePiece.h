#pragma once
// The cached curve objects of a contour path. A run of curve points between two corners
// is one cubic Hermite spline (chord-length node parameters, natural end tangents); a
// CCurvePiece holds that spline for the whole run, a CCurveSegment one span of it from a
// path point to the next, rescaled to the unit parameter, with its arc length.
//
// Both are built by the path's caches (CContourPath::GetCurvePiece, GetCurveSegment)
// and live until the path drops them after any change of a point.

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "geomcore/shared/PlaneRect.h"
#include "misc/Point.h"
#include "platform/types.h"

class CContourPath;
class CPathPiece;
struct CPathPieceNode;  // node of a path-piece list (PathPieces.h)
class CLineReach;

// A world box: minimum x, maximum x, minimum y, maximum y.
struct CBoundsBox : PlaneRect<CBoundsBox> {
    using PlaneRect::PlaneRect;
    // The box of two points, each axis ordered.
    static CBoundsBox FromPoints(double x1, double y1, double x2, double y2)
    {
        CBoundsBox b;
        b.xmin = x1 < x2 ? x1 : x2;
        b.xmax = x1 < x2 ? x2 : x1;
        b.ymin = y1 < y2 ? y1 : y2;
        b.ymax = y1 < y2 ? y2 : y1;
        return b;
    }
    // A value below the minimum becomes the minimum, else one above the maximum the maximum.
    void ExtendX(double value)
    {
        if (value < xmin)
            xmin = value;
        else if (value > xmax)
            xmax = value;
    }
    void ExtendY(double value)
    {
        if (value < ymin)
            ymin = value;
        else if (value > ymax)
            ymax = value;
    }
};

// The exact box of a cubic Hermite segment from (x0, y0) to (x1, y1) with the derivatives
// (tx0, ty0) and (tx1, ty1) over a knot step h: the two nodes and the curve's interior
// extremes in x and y.
CBoundsBox HermiteSegmentBox(double x0, double y0, double x1, double y1, double tx0, double ty0, double tx1,
                             double ty1, double h);

// A list of boxes that together bound a path: each node holds the next node and one box;
// new boxes go in front. The caller owns the list (FreeBoundsList).
struct CBoundsNode {
    CBoundsNode* next = nullptr;
    CBoundsBox box;
};
// Deletes every node of the list; null does nothing.
void FreeBoundsList(CBoundsNode* list);

// Where the boxes of a path or curve piece go, one at a time: a box list, a vector, or
// a running union (the bounds of a path never keep the boxes).
class CBoundsSink {
public:
    virtual void Add(const CBoundsBox& box) = 0;

protected:
    ~CBoundsSink() = default;
};

class CBoundsVectorSink final : public CBoundsSink {
public:
    explicit CBoundsVectorSink(std::vector<CBoundsBox>& boxes) : m_boxes(boxes) {}
    void Add(const CBoundsBox& box) override { m_boxes.push_back(box); }

private:
    std::vector<CBoundsBox>& m_boxes;
};

class CBoundsListSink final : public CBoundsSink {
public:
    explicit CBoundsListSink(CBoundsNode* list) : head(list) {}
    void Add(const CBoundsBox& box) override { head = new CBoundsNode{head, box}; }
    CBoundsNode* head;  // the list with every box added so far
};

class CCurvePiece {
public:
    // An empty piece (no nodes).
    CCurvePiece() = default;
    // The run of a path of `count` points from corner a to corner b (both taken modulo
    // count). a == b: the whole path, closed when point a is a curve point.
    CCurvePiece(int a, int b, const double* x, const double* y, int count, const int* curveFlags);
    // The same run built into this piece, its storage reused.
    void Assign(int a, int b, const double* x, const double* y, int count, const int* curveFlags);
    // Two runs of the same path built at once, each what Assign builds: where both are
    // short open runs of as many nodes, their tangents are solved side by side.
    static void AssignPair(CCurvePiece& first, int a, int b, CCurvePiece& second, int c, int d,
                           const double* x, const double* y, int count, const int* curveFlags);
    CCurvePiece(const CCurvePiece& source);
    CCurvePiece& operator=(const CCurvePiece& source);
    // The source's block taken over; the source is left empty.
    CCurvePiece(CCurvePiece&& source) noexcept;
    CCurvePiece& operator=(CCurvePiece&& source) noexcept;

    // The spline at parameter t (clamped to the node range) and its derivative.
    double X(double t) const;
    double Y(double t) const;
    double DX(double t) const;
    double DY(double t) const;
    // Point and derivative at t in one interval search.
    void Evaluate(double t, double* x, double* y, double* dx = nullptr, double* dy = nullptr) const;

    // Path-point counts p (from the first node) and q (from the last node) in, node
    // offsets out.
    void NodeOffsets(int& p, int& q) const;

    // Monotone cubic pieces of the spans from first node + s to first node + e, put in
    // front of `list`; returns the new head (PathPieces.cpp). With a reach, the spans
    // beyond it are left out.
    CPathPieceNode* SplitIntoPieces(int a, int s, int e, int pointCount, CPathPieceNode* list,
                                    const CLineReach* reach = nullptr) const;

    // One exact box per Hermite segment (node k to node k + 1): its end nodes widened by the
    // interior extremes of x and y. Segments from `from` up to, not including, `to`, both
    // counted from the first node; a negative from is the first segment; a negative to,
    // one at least the segment count, or 0 with from at the first segment is up to the end.
    void AppendSegmentBounds(CBoundsSink& sink, int from = -1, int to = -1) const;
    // The same put in front of `list`; returns the new head.
    CBoundsNode* AppendSegmentBounds(CBoundsNode* list, int from = -1, int to = -1) const;
    void AppendSegmentBounds(std::vector<CBoundsBox>& boxes, int from = -1, int to = -1) const;

    int IsClosed() const { return m_closed; }
    int NodeCount() const { return static_cast<int>(m_nodes); }
    int FirstNode() const { return m_first; }
    int LastNode() const { return m_last; }
    double GetNodeParam(int i) const { return Params()[static_cast<std::size_t>(i)]; }
    double GetNodeX(int i) const { return Xs()[static_cast<std::size_t>(i)]; }
    double GetNodeY(int i) const { return Ys()[static_cast<std::size_t>(i)]; }
    double GetNodeTangentX(int i) const { return Txs()[static_cast<std::size_t>(i)]; }
    double GetNodeTangentY(int i) const { return Tys()[static_cast<std::size_t>(i)]; }
    int GetNodePointCount(int i) const { return Counts()[static_cast<std::size_t>(i)]; }
    // The chord from node i - 1 to node i that the parameters were summed from (the hypot
    // of their differences), or -1 where the spline solver did not give it.
    double GetNodeChord(int i) const { return Chords()[static_cast<std::size_t>(i)]; }

    // The interval k (node k to node k + 1) that holds t; -1 for fewer than two nodes.
    int IntervalAt(double t) const;
    // The node that stands for the path point `offset` points after the run's start:
    // the last node whose preceding point counts (from the first node) add up to at most
    // offset, never past the last node.
    int NodeAtPointOffset(int offset) const
    {
        // Most runs have a node at every point: the node at the offset then starts there
        // (the counts before a node only grow, each node counting at least its own point).
        if (offset >= 0 && offset <= m_last - m_first &&
            Prefix()[static_cast<size_t>(m_first + offset)] == offset)
            return m_first + offset;
        return SearchNodeAtPointOffset(offset);
    }

    // The device Beziers a board drew of this piece last, with what they were worked out
    // from (the mapping's six numbers, bit for bit, and the node range): a repaint at the
    // same mapping hands them over again instead of mapping every node anew. Emptied
    // whenever the piece is built again.
    struct DeviceBeziers {
        bool valid = false;
        int from = 0, to = 0;
        double mapping[6] = {};
        double endX = 0.0, endY = 0.0;  // node `to`, where the pen stays
        platform::Rect reach;
        std::vector<platform::Point> points;
    };
    DeviceBeziers& BoardBeziers() const { return m_board; }

private:
    // With zeroTangents false the tangents, parameters and chords only get their length
    // (for a solve that writes every one of them).
    bool Gather(int a, int b, const double* x, const double* y, int count, const int* curveFlags,
                bool zeroTangents = true);
    void ZeroTangents();
    void ComputeNodeTangents();
    int SearchNodeAtPointOffset(int offset) const;
    void FinishOffsets();

    // What a repaint reads of a piece comes first, so that it takes few cache lines.
    int m_first = 0;
    int m_last = -1;
    // NodeOffsets of (0, 0), the whole run every draw of it asks for, worked out once.
    int m_wholeFirst = 0, m_wholeLast = 0;
    mutable DeviceBeziers m_board;
    // One column of the nodes, in the piece's block.
    template <class T>
    struct Column {
        T* p = nullptr;
        std::size_t n = 0;
        std::size_t size() const { return n; }
        T* data() const { return p; }
        T& operator[](std::size_t i) const { return p[i]; }
        T* begin() const { return p; }
        T* end() const { return p + n; }
        T& front() const { return p[0]; }
        T& back() const { return p[n - 1]; }
    };
    // Room for `room` nodes in every column, what the columns held before lost when the
    // block has to grow.
    void MakeRoom(std::size_t room);
    // Every column `count` nodes long (at most the room made).
    void SetNodeCount(std::size_t count);
    // The columns of the nodes, side by side in the piece's block: x, y, tangents,
    // parameters and chords, then the point counts and their prefix sums (the point counts
    // of the nodes from the first one before each). A piece costs one allocation of its
    // own besides itself however long its run, and keeps no pointers to its columns (a
    // path of many sizes holds thousands of pieces).
    Column<double> Doubles(std::size_t k) const
    {
        return {reinterpret_cast<double*>(m_block.get()) + k * m_room, m_nodes};
    }
    Column<int> Ints(std::size_t k) const
    {
        return {reinterpret_cast<int*>(reinterpret_cast<double*>(m_block.get()) + 6 * m_room) + k * m_room,
                m_nodes};
    }
    Column<double> Xs() const { return Doubles(0); }
    Column<double> Ys() const { return Doubles(1); }
    Column<double> Txs() const { return Doubles(2); }
    Column<double> Tys() const { return Doubles(3); }
    Column<double> Params() const { return Doubles(4); }
    Column<double> Chords() const { return Doubles(5); }
    Column<int> Counts() const { return Ints(0); }
    Column<int> Prefix() const { return Ints(1); }
    std::unique_ptr<std::byte[]> m_block;
    std::size_t m_room = 0;
    std::size_t m_nodes = 0;
    int m_closed = 0;
};

class CCurveSegment;

// A short open curve run, corner to corner with every point a node of its own, holding
// what a CCurvePiece of the same run holds for its segments (nodes, tangents, chords),
// on the stack: a walk that measures a path size after size keeps no pieces.
class CShortCurveRun {
public:
    static constexpr int Capacity = 64;
    // The run of a path of `count` points from corner a to corner b (a != b, both below
    // count), as CCurvePiece gathers it; false when a point lies closer than `limit` to
    // the one before it (the piece would merge them) or the run has too many points. A
    // run that does not wrap past the last point reads its nodes in x and y, which must
    // stay as they are while it is used.
    bool Gather(int a, int b, const double* x, const double* y, int count, double limit);
    // The tangents, parameters and chords CCurvePiece gives the gathered nodes, to the bit;
    // false where its solver refuses the run (the piece then takes local tangents).
    bool Solve();
    // Two gathered runs solved side by side where they can be (the same bits as Solve
    // gives each); `solved` tells which got their tangents.
    static void SolvePair(CShortCurveRun& first, CShortCurveRun& second);
    // The segment of the run that starts at path point a (below the path's count), as
    // CCurveSegment::AssignInRun builds it from a piece of the run.
    void AssignSegment(CCurveSegment& segment, int a) const;
    // The boxes CCurvePiece::AppendSegmentBounds gives a piece of the solved run for its
    // segments from node `from` up to, not including, node `to`.
    void AppendSegmentBounds(CBoundsSink& sink, int from, int to) const;
    // The pieces CCurvePiece::SplitIntoPieces gives a piece of the solved run for its spans
    // from node s up to, not including, node e (PathPieces.cpp).
    CPathPieceNode* SplitIntoPieces(int s, int e, CPathPieceNode* list,
                                    const CLineReach* reach = nullptr) const;

    int from = -1, to = -1;  // the corners, -1 when nothing is gathered
    int count = 0;           // the path's point count
    int nodes = 0;
    bool solved = false;

private:
    const double* m_px = nullptr;  // the nodes: in the path's arrays or in m_x, m_y
    const double* m_py = nullptr;
    double m_x[Capacity], m_y[Capacity], m_tx[Capacity], m_ty[Capacity], m_param[Capacity], m_chord[Capacity];
};

class CCurveSegment {
public:
    // A straight unit segment at the origin (a slot to build into).
    CCurveSegment() = default;
    // The segment of `path` that starts at absolute point index a.
    CCurveSegment(CContourPath& path, int a);
    // The same built into this segment (building may add curve pieces to the path).
    void Assign(CContourPath& path, int a);
    // The same from the curve piece of the run the segment lies in (the path's piece from
    // corner `from`, as Assign finds it) and the path's point count: a walk along a run
    // finds its piece once.
    void AssignInRun(const CContourPath& path, int a, const CCurvePiece* piece, int from);
    // From a run's two nodes: the start node, the chord to the next one and its length, the
    // start tangent and the tangent change.
    void AssignNodes(double x0, double y0, double dx, double dy, double tx0, double ty0, double dtx,
                     double dty, double len)
    {
        SetUp(x0, y0, dx, dy, tx0, ty0, dtx, dty, len);
    }
    // A segment from its start point, chord, start tangent and tangent change.
    CCurveSegment(double x0, double y0, double dx, double dy, double tx0, double ty0, double dtx, double dty);
    CCurveSegment(const CCurveSegment&) = default;
    CCurveSegment& operator=(const CCurveSegment&) = default;

    // Arc length, computed once.
    double GetLength() const;
    // The arc lengths GetLength gives of two segments (to the bit), worked out side by
    // side: each sum waits on its own last step, two of them keep the processor busier.
    // Neither segment keeps its length.
    static void GetLengths(const CCurveSegment& a, const CCurveSegment& b, double& lengthA, double& lengthB);
    // Arc length from the start to fraction t (clamped to [0, 1]).
    double LengthToFraction(double t) const;
    // The point at arc length d from the start (fromStart nonzero) or from the end;
    // fraction and unit direction on request.
    Cpoint_type PointAtLength(double d, int fromStart, double* fraction, Cpoint_type* direction) const;
    // The point and, on request, the derivative at fraction t.
    void PointAtFraction(double t, double* x, double* y, double* dx = nullptr, double* dy = nullptr) const;
    // Second-order expansion at the start (t < 0) or at the end (t >= 0).
    void ExtrapolatedPoint(double t, double* x, double* y) const;
    // |d/dt (x, y)|: written here so that the arc length's sums take it inline.
    double Speed(double t) const
    {
        const double dx = m_lx + t * (2.0 * m_qx + 3.0 * t * m_cx);
        const double dy = m_ly + t * (2.0 * m_qy + 3.0 * t * m_cy);
        return __builtin_sqrt(dx * dx + dy * dy);
    }
    // Sum of (x(t) - x(t')) * (y(t) + y(t')) over samples; twice the signed area term.
    double AreaTerm() const;
    // The area terms of two segments (AreaTerm's bits), worked out side by side.
    static void AreaTerms(const CCurveSegment& a, const CCurveSegment& b, double& termA, double& termB);

    double StartX() const { return m_x0; }
    double StartY() const { return m_y0; }
    double ChordX() const { return m_dx; }
    double ChordY() const { return m_dy; }
    double GetStep() const { return m_h; }
    int LengthKnown() const { return m_lengthKnown; }

private:
    void SetUp(double x0, double y0, double dx, double dy, double tx0, double ty0, double dtx, double dty);
    // The same with the chord's length hypot(dx, dy) known.
    void SetUp(double x0, double y0, double dx, double dy, double tx0, double ty0, double dtx, double dty,
               double len);
    // Simpson panel from t to t + 2r.
    double Panel(double t, double r) const;

    mutable double m_h = 1.0;
    double m_x0 = 0.0, m_y0 = 0.0;
    double m_dx = 0.0, m_dy = 0.0;
    double m_tx0 = 0.0, m_ty0 = 0.0;
    double m_dtx = 0.0, m_dty = 0.0;
    // Cubic coefficients x0 + l t + q t^2 + c t^3 (and y).
    double m_lx = 0.0, m_qx = 0.0, m_cx = 0.0;
    double m_ly = 0.0, m_qy = 0.0, m_cy = 0.0;
    mutable double m_guard = 1.0;
    mutable int m_lengthKnown = 0;
    mutable double m_length = 0.0;
};

// Inline: a measuring sets up a segment for every curve segment at every size.
inline void CCurveSegment::SetUp(double x0, double y0, double dx, double dy, double tx0, double ty0,
                                 double dtx, double dty, double len)
{
    m_x0 = x0;
    m_y0 = y0;
    m_dx = dx;
    m_dy = dy;
    m_tx0 = tx0;
    m_ty0 = ty0;
    m_dtx = dtx;
    m_dty = dty;
    m_lx = len * tx0;
    m_qx = 3.0 * dx - 3.0 * len * tx0 - len * dtx;
    m_cx = -2.0 * dx + 2.0 * len * tx0 + len * dtx;
    m_ly = len * ty0;
    m_qy = 3.0 * dy - 3.0 * len * ty0 - len * dty;
    m_cy = -2.0 * dy + 2.0 * len * ty0 + len * dty;
    m_h = 1.0;
    m_lengthKnown = 0;
    m_length = 0.0;
    m_guard = 1.0;
}

inline void CShortCurveRun::AssignSegment(CCurveSegment& segment, int a) const
{
    // Every point is a node: the node at a point offset is the offset, up to the last.
    const int offset = a >= from ? a - from : a - from + count;
    const int node = offset < nodes - 1 ? offset : nodes - 1;
    const int j = node + 1 < 1 ? 1 : node + 1 > nodes - 1 ? nodes - 1 : node + 1;
    const int s = j - 1;
    const double dx = m_px[j] - m_px[s], dy = m_py[j] - m_py[s];
    const double chord = m_chord[j];
    segment.AssignNodes(m_px[s], m_py[s], dx, dy, m_tx[s], m_ty[s], m_tx[j] - m_tx[s], m_ty[j] - m_ty[s],
                        chord >= 0.0 ? chord : std::hypot(dx, dy));
}
