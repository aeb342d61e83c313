// Curve pieces (the Hermite spline of one curve run) and curve segments (one span of
// it on a unit parameter, with arc length by adaptive Simpson sums).

#include "patrona/piece/CurvePiece.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "algolum/AlgoLum.h"
#include "geomcore/shared/AlgoException.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

constexpr int kNaturalEnds = 0;  // HermiteNaturalEnds

// One entry of the list that Gather fills for a closed curve: a place and the number of path
// points merged into it.
struct Node {
    double x, y;
    int count;
};

// Appends a point, merging it into the previous node when closer than the merge limit.
void AppendNode(std::vector<Node>& nodes, double x, double y, double limit)
{
    // A node keeps the place of its first point and later points are measured against that place.
    // A slow drift of close points therefore starts a new node once it is the limit away from the
    // first.
    if (!nodes.empty() && !DistanceAtLeast(nodes.back().x, nodes.back().y, x, y, limit)) {
        ++nodes.back().count;
        return;
    }
    nodes.push_back({x, y, 1});
}

// Interior extremes of one coordinate of a Hermite segment. With the node values p0, p1,
// the derivatives m0, m1 and the knot step h the coordinate is, in the local parameter s
// from 0 to 1, a3 s^3 + a2 s^2 + a1 s + p0; its derivative's roots strictly inside (0, 1)
// are handed to `extend` with the value there. The roots come from the cancellation-free
// form of the quadratic formula, so a nearly quadratic cubic still finds its true extreme.
template <class Extend>
[[gnu::always_inline]] inline void ForInteriorExtremes(double p0, double p1, double m0, double m1, double h,
                                                       Extend extend)
{
    const double a3 = 2.0 * (p0 - p1) + h * (m0 + m1);
    const double a2 = 3.0 * (p1 - p0) - h * (2.0 * m0 + m1);
    const double a1 = h * m0;
    const auto at = [&](double s) { return ((a3 * s + a2) * s + a1) * s + p0; };
    // Below this size the cubic term is dropped, because the root formula divides by a3. For
    // example p0 = p1 = 0, m0 = 1, m1 = -1 and h = 1 give a3 = 0, a2 = -1 and a1 = 1: the other
    // branch finds s = 0.5 with the value 0.25.
    if (std::fabs(a3) >= 0.00001) {
        // The derivative 3 a3 s^2 + 2 a2 s + a1 keeps its sign on [0, 1] when it has it at
        // both ends and its own extreme lies outside: most segments of a run, no roots.
        const double end = 3.0 * a3 + 2.0 * a2 + a1, vertex = -a2 / (3.0 * a3);
        if (a1 * end > 0.0 && !(vertex > 0.0 && vertex < 1.0))
            return;
        // No positive discriminant means that the derivative does not change sign, so the ends
        // already bound the coordinate.
        const double disc = a2 * a2 - 3.0 * a3 * a1;
        if (disc <= 0.0)
            return;
        // Both terms in the bracket have the same sign, so nothing cancels; the second root
        // follows from the product of the roots, a1 / (3 a3). With p0 = p1 = 0 and m0 = m1 = h =
        // 1, a3 = 2, a2 = -3 and a1 = 1: the discriminant is 3, q is 4.732 and the roots are 0.789
        // and 0.211.
        const double q = -(a2 + std::copysign(std::sqrt(disc), a2));
        const double roots[2] = {q / (3.0 * a3), q != 0.0 ? a1 / q : 0.0};
        for (double s : roots)
            if (s > 0.0 && s < 1.0)
                extend(at(s));
    } else if (std::fabs(a2) > 0.00001) {
        const double s = -a1 / (2.0 * a2);
        if (s > 0.0 && s < 1.0)
            extend(at(s));
    }
}

}  // namespace

// ---- CCurvePiece ----------------------------------------------------------------------

CCurvePiece::CCurvePiece(int a, int b, const double* x, const double* y, int count, const int* curveFlags)
{
    Assign(a, b, x, y, count, curveFlags);
}

void CCurvePiece::Assign(int a, int b, const double* x, const double* y, int count, const int* curveFlags)
{
    // A run without points stops here: Gather has then already set the empty range and zero
    // offsets.
    if (Gather(a, b, x, y, count, curveFlags)) {
        ComputeNodeTangents();
        FinishOffsets();
    }
}

void CCurvePiece::AssignPair(CCurvePiece& first, int a, int b, CCurvePiece& second, int c, int d,
                             const double* x, const double* y, int count, const int* curveFlags)
{
    // The paired solve writes every tangent, parameter and chord of both runs, or none:
    // the zeros are only needed where it does not take them.
    const bool firstGathered = first.Gather(a, b, x, y, count, curveFlags, false);
    const bool secondGathered = second.Gather(c, d, x, y, count, curveFlags, false);
    const int n = first.NodeCount();
    // The runs share a solve when they have the same number of nodes after merging, which can
    // differ even for runs of equally many path points. The count is passed as a short, hence the
    // upper limit.
    const bool paired = firstGathered && secondGathered && n == second.NodeCount() && n <= SHRT_MAX &&
                        MakeParamGetTangentChordsPair(
                            first.Xs().data(), first.Ys().data(), first.Txs().data(), first.Tys().data(),
                            first.Params().data(), first.Chords().data(), second.Xs().data(),
                            second.Ys().data(), second.Txs().data(), second.Tys().data(),
                            second.Params().data(), second.Chords().data(), static_cast<short>(n)) != 0;
    for (auto [piece, gathered] : {std::pair{&first, firstGathered}, std::pair{&second, secondGathered}}) {
        if (!gathered)
            continue;
        if (!paired) {
            piece->ZeroTangents();
            piece->ComputeNodeTangents();
        }
        piece->FinishOffsets();
    }
}

CCurvePiece::CCurvePiece(const CCurvePiece& source) { *this = source; }

CCurvePiece& CCurvePiece::operator=(const CCurvePiece& source)
{
    if (this == &source)
        return *this;
    m_first = source.m_first;
    m_last = source.m_last;
    m_wholeFirst = source.m_wholeFirst;
    m_wholeLast = source.m_wholeLast;
    m_board = source.m_board;
    m_closed = source.m_closed;
    // MakeRoom sets the node count to 0 when it takes a new block, so the count has to be set
    // after it. The arrays are then copied one by one, since this block may have more room than
    // the source's and need not be laid out alike.
    MakeRoom(source.m_nodes);
    SetNodeCount(source.m_nodes);
    const auto copy = [](const auto& from, const auto& to) {
        std::copy(from.begin(), from.end(), to.begin());
    };
    copy(source.Xs(), Xs());
    copy(source.Ys(), Ys());
    copy(source.Txs(), Txs());
    copy(source.Tys(), Tys());
    copy(source.Params(), Params());
    copy(source.Chords(), Chords());
    copy(source.Counts(), Counts());
    copy(source.Prefix(), Prefix());
    return *this;
}

CCurvePiece::CCurvePiece(CCurvePiece&& source) noexcept { *this = std::move(source); }

CCurvePiece& CCurvePiece::operator=(CCurvePiece&& source) noexcept
{
    if (this == &source)
        return *this;
    m_first = std::exchange(source.m_first, 0);
    m_last = std::exchange(source.m_last, -1);
    m_wholeFirst = std::exchange(source.m_wholeFirst, 0);
    m_wholeLast = std::exchange(source.m_wholeLast, 0);
    m_board = std::exchange(source.m_board, {});
    m_closed = std::exchange(source.m_closed, 0);
    // The source is left as a new piece: no nodes, no block.
    m_block = std::move(source.m_block);
    // With no room on record, the next MakeRoom on the source takes a new block instead of using
    // the one moved away.
    m_room = std::exchange(source.m_room, 0);
    m_nodes = std::exchange(source.m_nodes, 0);
    return *this;
}

// The block grows but does not shrink, and growing drops the old nodes without copying them; the
// new bytes are uninitialised. Pointers into the arrays must be taken after this call. A node
// needs six doubles (place, tangent, parameter, chord) and two ints (count, prefix sum), so with
// 8-byte doubles and 4-byte ints ten nodes take 560 bytes.
void CCurvePiece::MakeRoom(size_t room)
{
    if (room <= m_room)
        return;
    m_block = std::make_unique_for_overwrite<std::byte[]>(room * (6 * sizeof(double) + 2 * sizeof(int)));
    m_room = room;
    m_nodes = 0;
}

void CCurvePiece::SetNodeCount(size_t count) { m_nodes = count; }

// The nodes of the run and room for their tangents; false for an empty piece (nothing
// more to work out).
bool CCurvePiece::Gather(int a, int b, const double* x, const double* y, int count, const int* curveFlags,
                         bool zeroTangents)
{
    // The empty state goes in first, so that the early return leaves the range 0 to -1 whatever
    // run the piece held before.
    m_closed = 0;
    m_first = 0;
    m_last = -1;
    m_board.valid = false;
    m_wholeFirst = m_wholeLast = 0;  // what an empty piece answers
    if (count <= 0 || x == nullptr || y == nullptr) {
        SetNodeCount(0);
        return false;
    }
    const int n = count;
    a = CContourPath::Wrap(a, n);
    b = CContourPath::Wrap(b, n);
    const double limit = CurrentTolerance() / 10.0;
    // Equal ends mean a closed curve only if that point is itself a curve point. If it is a
    // corner, the run goes once round and stays open, so the tangents on the two sides of the
    // corner are independent.
    const bool wholeCurve = a == b && curveFlags != nullptr && curveFlags[a] != 0;
    if (!wholeCurve) {
        // From corner a to corner b (a == b: once round back to a). The nodes go straight
        // into the piece's block, kept from the run before (a measuring builds runs of the
        // same lengths size after size), a point closer than the merge limit to the node
        // before it merged into that node.
        const int steps = a == b ? n : (b - a + n) % n;
        // One node more than the steps, for the start point. On a path of 10 points, a = 8 and b =
        // 2 give (2 - 8 + 10) % 10 = 4 steps, over the points 9, 0, 1 and 2.
        MakeRoom(static_cast<size_t>(steps) + 1);
        double* nx = Xs().data();
        double* ny = Ys().data();
        int* counts = Counts().data();
        nx[0] = x[a];
        ny[0] = y[a];
        counts[0] = 1;
        size_t nodes = 1;
        for (int k = 1, i = a + 1; k <= steps; ++k, ++i) {
            if (i == n)
                i = 0;
            if (!DistanceAtLeast(nx[nodes - 1], ny[nodes - 1], x[i], y[i], limit)) {
                // The counts must add up to the number of path points visited, because the prefix
                // sums built from them turn a point's offset in the run into its node.
                ++counts[nodes - 1];
                continue;
            }
            nx[nodes] = x[i];
            ny[nodes] = y[i];
            counts[nodes] = 1;
            ++nodes;
        }
        SetNodeCount(nodes);
        m_first = 0;
        m_last = static_cast<int>(nodes) - 1;
    } else {
        // The whole path is one closed curve: point a round to a again, with two nodes
        // before the seam and one after it so that the tangents match across it.
        // Scratch list kept between runs: measuring a design builds many pieces.
        thread_local std::vector<Node> run;
        run.clear();
        run.reserve(static_cast<size_t>(n) + 1);
        AppendNode(run, x[a], y[a], -1.0);
        for (int k = 1; k <= n; ++k) {
            const int i = (a + k) % n;
            AppendNode(run, x[i], y[i], limit);
        }
        const int r = static_cast<int>(run.size());
        // The last round of the loop visited point a again, and that point may have been merged
        // into the node before it. Copying the first node's place closes the curve exactly.
        run[static_cast<size_t>(r - 1)].x = run[0].x;
        run[static_cast<size_t>(r - 1)].y = run[0].y;
        MakeRoom(static_cast<size_t>(r) + 3);
        SetNodeCount(static_cast<size_t>(r) + 3);
        size_t taken = 0;
        auto take = [this, &taken](const Node& node) {
            Xs()[taken] = node.x;
            Ys()[taken] = node.y;
            Counts()[taken] = node.count;
            ++taken;
        };
        // With five run nodes P0 to P4, where P4 lies on P0, the piece holds P2, P3, P0, P1, P2,
        // P3, P4, P1. That makes eight nodes, with m_first = 2 at P0 and m_last = 6 at P4. The max
        // and min keep the indexes valid when merging has left just one or two nodes.
        take(run[static_cast<size_t>(std::max(0, r - 3))]);
        take(run[static_cast<size_t>(std::max(0, r - 2))]);
        for (const Node& node : run)
            take(node);
        take(run[static_cast<size_t>(std::min(1, r - 1))]);
        m_closed = 1;
        m_first = 2;
        m_last = static_cast<int>(Xs().size()) - 2;
    }
    // Prefix()[i] is the number of path points in the nodes from m_first up to, but not including,
    // i. Counts of 1, 3 and 1 give 0, 1 and 4, so the path offsets 1 to 3 belong to the second
    // node. The extra nodes before the seam get 0.
    const size_t size = m_nodes;
    for (size_t i = 0; i < size && static_cast<int>(i) <= m_first; ++i)
        Prefix()[i] = 0;
    for (int i = m_first + 1; i < static_cast<int>(size); ++i)
        Prefix()[static_cast<size_t>(i)] =
            Prefix()[static_cast<size_t>(i - 1)] + Counts()[static_cast<size_t>(i - 1)];
    if (zeroTangents)
        ZeroTangents();
    return true;
}

void CCurvePiece::ZeroTangents()
{
    double* tx = Txs().data();
    double* ty = Tys().data();
    double* param = Params().data();
    double* chord = Chords().data();
    for (size_t i = 0; i < Txs().size(); ++i)
        tx[i] = ty[i] = param[i] = chord[i] = 0.0;
}

// Keeps the answer of NodeOffsets for the request (0, 0), which later calls read back. It needs
// the counts and the node range from Gather, but not the tangents.
void CCurvePiece::FinishOffsets()
{
    m_wholeFirst = -1;  // worked out below, not read back
    int p = 0, q = 0;
    NodeOffsets(p, q);
    m_wholeFirst = p;
    m_wholeLast = q;
}

void CCurvePiece::ComputeNodeTangents()
{
    const int n = NodeCount();
    if (n <= 0)
        return;
    // One node has no direction, so it gets the tangent (1, 1), which Evaluate returns as its
    // derivative.
    if (n == 1) {
        Params()[0] = 0.0;
        Txs()[0] = Tys()[0] = 1.0;
        Chords()[0] = -1.0;
        return;
    }
    if (n <= SHRT_MAX) {
        try {
            MakeParamGetTangentChords(Xs().data(), Ys().data(), static_cast<short>(n), Txs().data(),
                                      Tys().data(), Params().data(), Chords().data(), kNaturalEnds);
            return;
        } catch (const AlgoException&) {
            // Fall through to the local tangents below.
        }
    }
    // A negative chord means that the length is not known; CCurveSegment::AssignInRun then
    // measures it from the nodes. The solver may have written part of the arrays before it threw,
    // so the code below sets all of them again.
    std::fill(Chords().begin(), Chords().end(), -1.0);
    // Chord-length parameters with finite-difference tangents: a run too long for the
    // spline solver, or one it refused, still measures and draws.
    Params()[0] = 0.0;
    for (int i = 1; i < n; ++i)
        Params()[static_cast<size_t>(i)] =
            Params()[static_cast<size_t>(i - 1)] +
            std::hypot(Xs()[static_cast<size_t>(i)] - Xs()[static_cast<size_t>(i - 1)],
                       Ys()[static_cast<size_t>(i)] - Ys()[static_cast<size_t>(i - 1)]);
    // Inner nodes take the slope between their two neighbours, end nodes the slope to their single
    // one. For the nodes (0, 0), (3, 0) and (3, 4) the parameters are 0, 3 and 7, and the middle
    // tangent is (3/7, 4/7). Where the parameters do not advance, the tangent is zero rather than
    // a division by zero.
    for (int i = 0; i < n; ++i) {
        const size_t lo = static_cast<size_t>(std::max(0, i - 1));
        const size_t hi = static_cast<size_t>(std::min(n - 1, i + 1));
        const double dt = Params()[hi] - Params()[lo];
        const size_t k = static_cast<size_t>(i);
        Txs()[k] = dt > 0.0 ? (Xs()[hi] - Xs()[lo]) / dt : 0.0;
        Tys()[k] = dt > 0.0 ? (Ys()[hi] - Ys()[lo]) / dt : 0.0;
    }
}

// The index of the span holding t, or -1 with fewer than two nodes. With the parameters 0, 2 and
// 5, t = 2 gives span 1, as a node belongs to the span it starts; t = 5 would give 2 and is
// clamped to 1, so that node k + 1 exists.
int CCurvePiece::IntervalAt(double t) const
{
    const int n = NodeCount();
    if (n < 2)
        return -1;
    // The first node whose parameter exceeds t, less one, kept within [0, n - 2].
    const auto it = std::upper_bound(Params().begin(), Params().end(), t);
    int k = static_cast<int>(it - Params().begin()) - 1;
    return std::clamp(k, 0, n - 2);
}

int CCurvePiece::SearchNodeAtPointOffset(int offset) const
{
    if (NodeCount() == 0)
        return 0;
    // The search covers only the nodes from m_first to m_last, which leaves out the extra ones
    // around a closed curve's seam. The result is an index into the whole arrays, not one counted
    // from m_first. An offset outside the run gives its first or last node.
    const auto begin = Prefix().begin() + m_first, end = Prefix().begin() + m_last + 1;
    const int j = static_cast<int>(std::upper_bound(begin, end, offset) - Prefix().begin()) - 1;
    return std::clamp(j, m_first, m_last);
}

void CCurvePiece::Evaluate(double t, double* x, double* y, double* dx, double* dy) const
{
    const int n = NodeCount();
    if (n == 0) {
        if (x)
            *x = 0.0;
        if (y)
            *y = 0.0;
        if (dx)
            *dx = 0.0;
        if (dy)
            *dy = 0.0;
        return;
    }
    if (n == 1) {
        if (x)
            *x = Xs()[0];
        if (y)
            *y = Ys()[0];
        if (dx)
            *dx = Txs()[0];
        if (dy)
            *dy = Tys()[0];
        return;
    }
    // Parameters outside the piece give its end nodes, not an extrapolation. On a closed piece the
    // range takes in the extra nodes around the seam, so a caller who wants one round must start
    // at the parameter of FirstNode and stop at that of LastNode.
    t = std::clamp(t, Params().front(), Params().back());
    const size_t k = static_cast<size_t>(IntervalAt(t));
    const double h = Params()[k + 1] - Params()[k];
    if (h <= 0.0001) {  // merged nodes: the interval is a point
        if (x)
            *x = Xs()[k];
        if (y)
            *y = Ys()[k];
        if (dx)
            *dx = Txs()[k];
        if (dy)
            *dy = Tys()[k];
        return;
    }
    const double s = (t - Params()[k]) / h;
    const double s2 = s * s, s3 = s2 * s;
    // The tangents are per unit of parameter, not per span, so their two weights carry the factor
    // h. Halfway, at s = 0.5, the weights are 0.5 and 0.5 for the nodes, and h / 8 and -h / 8 for
    // the tangents.
    const double h00 = 2 * s3 - 3 * s2 + 1, h01 = 3 * s2 - 2 * s3, h10 = (s3 - 2 * s2 + s) * h,
                 h11 = (s3 - s2) * h;
    if (x)
        *x = Xs()[k] * h00 + Xs()[k + 1] * h01 + Txs()[k] * h10 + Txs()[k + 1] * h11;
    if (y)
        *y = Ys()[k] * h00 + Ys()[k + 1] * h01 + Tys()[k] * h10 + Tys()[k + 1] * h11;
    if (dx || dy) {
        // Derivatives by t, not by s: the chain rule divides by h, which cancels against the h in
        // the tangent weights.
        const double d00 = (6 * s2 - 6 * s) / h, d01 = (6 * s - 6 * s2) / h, d10 = 3 * s2 - 4 * s + 1,
                     d11 = 3 * s2 - 2 * s;
        if (dx)
            *dx = Xs()[k] * d00 + Xs()[k + 1] * d01 + Txs()[k] * d10 + Txs()[k + 1] * d11;
        if (dy)
            *dy = Ys()[k] * d00 + Ys()[k + 1] * d01 + Tys()[k] * d10 + Tys()[k + 1] * d11;
    }
}

double CCurvePiece::X(double t) const
{
    double v;
    Evaluate(t, &v, nullptr);
    return v;
}

double CCurvePiece::Y(double t) const
{
    double v;
    Evaluate(t, nullptr, &v);
    return v;
}

double CCurvePiece::DX(double t) const
{
    double v;
    Evaluate(t, nullptr, nullptr, &v, nullptr);
    return v;
}

double CCurvePiece::DY(double t) const
{
    double v;
    Evaluate(t, nullptr, nullptr, nullptr, &v);
    return v;
}

// Turns p, counted in path points from the start of the run, and q, counted from its end, into
// numbers of nodes from those ends; both are overwritten. With counts of 1, 3, 1 and 1, p = 2
// falls in the second node and gives 1, and q = 1 passes the last node and gives 1. Results stop
// one short of the node at the other end.
void CCurvePiece::NodeOffsets(int& p, int& q) const
{
    // FinishOffsets sets m_wholeFirst to -1 before it calls this, so that its own request is
    // worked out instead of answered from an old run.
    if (p == 0 && q == 0 && m_wholeFirst >= 0) {
        p = m_wholeFirst;
        q = m_wholeLast;
        return;
    }
    int a = 0, b = 0;
    int sumStart = 0, sumEnd = 0;
    for (int i = m_first; i < m_last; ++i) {
        if (q < sumEnd && p < sumStart)
            break;
        if (p >= sumStart)
            a = i - m_first;
        if (q >= sumEnd)
            b = i - m_first;
        sumStart += Counts()[static_cast<size_t>(i)];
        sumEnd += Counts()[static_cast<size_t>(m_last - (i - m_first))];
    }
    p = a;
    q = b;
}

CBoundsBox HermiteSegmentBox(double x0, double y0, double x1, double y1, double tx0, double ty0, double tx1,
                             double ty1, double h)
{
    // The box of the two ends is widened by the places where x or y turns back inside the segment,
    // so it fits the curve and not just its chord. The tangents must be per unit of parameter and
    // h the parameter step between the nodes.
    CBoundsBox box = CBoundsBox::FromPoints(x0, y0, x1, y1);
    ForInteriorExtremes(x0, x1, tx0, tx1, h, [&](double v) { box.ExtendX(v); });
    ForInteriorExtremes(y0, y1, ty0, ty1, h, [&](double v) { box.ExtendY(v); });
    return box;
}

void CCurvePiece::AppendSegmentBounds(CBoundsSink& sink, int from, int to) const
{
    const int segments = m_last - m_first;
    if (segments <= 0)
        return;
    if (from < 0)
        from = 0;
    // Segments are numbered from m_first and `to` is exclusive: of five segments, 2 and 4 add the
    // segments 2 and 3. A negative or too large `to` means up to the end, and so does 0 together
    // with a start at 0.
    if (to < 0 || to >= segments || (to == 0 && from == 0))
        to = segments;
    for (int i = m_first + from; i < m_first + to; ++i) {
        const size_t k = static_cast<size_t>(i);
        sink.Add(HermiteSegmentBox(Xs()[k], Ys()[k], Xs()[k + 1], Ys()[k + 1], Txs()[k], Tys()[k],
                                   Txs()[k + 1], Tys()[k + 1], Params()[k + 1] - Params()[k]));
    }
}

CBoundsNode* CCurvePiece::AppendSegmentBounds(CBoundsNode* list, int from, int to) const
{
    CBoundsListSink sink(list);
    AppendSegmentBounds(sink, from, to);
    return sink.head;
}

void CCurvePiece::AppendSegmentBounds(std::vector<CBoundsBox>& boxes, int from, int to) const
{
    CBoundsVectorSink sink(boxes);
    AppendSegmentBounds(sink, from, to);
}

void FreeBoundsList(CBoundsNode* list)
{
    while (list) {
        CBoundsNode* next = list->next;
        delete list;
        list = next;
    }
}

// ---- CShortCurveRun -------------------------------------------------------------------

bool CShortCurveRun::Gather(int a, int b, const double* x, const double* y, int n, double limit)
{
    // Cleared before the checks, so a refused run keeps no nodes from an earlier one, and Solve
    // refuses it too.
    from = to = -1;
    nodes = 0;
    solved = false;
    count = n;
    // Indexes are not wrapped here as CCurvePiece::Gather does, and equal ends are refused, so a
    // run that goes all the way round needs a CCurvePiece.
    if (n <= 0 || a == b || a < 0 || b < 0 || a >= n || b >= n || x == nullptr || y == nullptr)
        return false;
    const int steps = (b - a + n) % n;
    // A run of this many steps needs one node more than the arrays hold.
    if (steps >= Capacity)
        return false;
    if (a < b) {
        // The nodes are the path's own points, read where they are.
        m_px = x + a;
        // Just the pointers are kept, so the caller's arrays must stay in place and unchanged
        // until the run has been solved and its bounds read.
        m_py = y + a;
        for (int k = 1; k <= steps; ++k)
            if (!DistanceAtLeast(m_px[k - 1], m_py[k - 1], m_px[k], m_py[k], limit))
                return false;
    } else {
        // A run that passes the end of the path is not contiguous in the caller's arrays, and the
        // solver takes plain arrays, so it is copied into the run's own.
        m_x[0] = x[a];
        m_y[0] = y[a];
        for (int k = 1, i = a + 1; k <= steps; ++k, ++i) {
            if (i == n)
                i = 0;
            // One point too close to the one before refuses the whole run instead of being merged.
            // Here a node therefore stands for exactly one path point and no counts are needed.
            if (!DistanceAtLeast(m_x[k - 1], m_y[k - 1], x[i], y[i], limit))
                return false;
            m_x[k] = x[i];
            m_y[k] = y[i];
        }
        m_px = m_x;
        m_py = m_y;
    }
    nodes = steps + 1;
    from = a;
    to = b;
    return true;
}

bool CShortCurveRun::Solve()
{
    solved = false;
    if (nodes < 2)
        return false;
    // What a piece's arrays hold before its solve: a solver that refuses part of the
    // system leaves zeros there.
    for (int i = 0; i < nodes; ++i)
        m_tx[i] = m_ty[i] = m_param[i] = m_chord[i] = 0.0;
    try {
        MakeParamGetTangentChords(m_px, m_py, static_cast<short>(nodes), m_tx, m_ty, m_param, m_chord,
                                  kNaturalEnds);
    } catch (const AlgoException&) {
        return false;
    }
    // Set after the solver returns without throwing; until then the tangents and parameters are
    // not usable.
    solved = true;
    return true;
}

void CShortCurveRun::AppendSegmentBounds(CBoundsSink& sink, int from, int to) const
{
    // Segment k joins the nodes k and k + 1, so the last one is nodes - 2. Unlike in the
    // CCurvePiece form, `to` = 0 adds nothing. The parameters hide the members of the same names,
    // which are path indexes and not segment numbers.
    for (int k = std::max(from, 0); k < std::min(to, nodes - 1); ++k)
        sink.Add(HermiteSegmentBox(m_px[k], m_py[k], m_px[k + 1], m_py[k + 1], m_tx[k], m_ty[k], m_tx[k + 1],
                                   m_ty[k + 1], m_param[k + 1] - m_param[k]));
}

void CShortCurveRun::SolvePair(CShortCurveRun& first, CShortCurveRun& second)
{
    // Runs of different lengths, and pairs for which the paired solver returns 0, are solved one
    // by one below. One run can then end up solved and the other not, so `solved` has to be
    // checked on both.
    if (first.nodes >= 2 && first.nodes == second.nodes &&
        MakeParamGetTangentChordsPair(first.m_px, first.m_py, first.m_tx, first.m_ty, first.m_param,
                                      first.m_chord, second.m_px, second.m_py, second.m_tx, second.m_ty,
                                      second.m_param, second.m_chord, static_cast<short>(first.nodes)) != 0) {
        first.solved = second.solved = true;
        return;
    }
    first.Solve();
    second.Solve();
}

// ---- CCurveSegment --------------------------------------------------------------------

CCurveSegment::CCurveSegment(double x0, double y0, double dx, double dy, double tx0, double ty0, double dtx,
                             double dty)
{
    SetUp(x0, y0, dx, dy, tx0, ty0, dtx, dty);
}

CCurveSegment::CCurveSegment(CContourPath& path, int a) { Assign(path, a); }

void CCurveSegment::Assign(CContourPath& path, int a)
{
    const int n = path.GetCount();
    if (n <= 0) {
        *this = CCurveSegment();
        return;
    }
    a = CContourPath::Wrap(a, n);
    const int next = (a + 1) % n;
    // A corner can end one run and start the next, so the run is looked up from an end of the
    // segment that is a curve point. If a is a corner and the next point is on a curve, the next
    // point decides.
    const int k = path.CurveFlags[static_cast<size_t>(next)] ? next : a;
    const int from = path.PrevCornerIndex(k);
    const int to = path.NextCornerIndex(k);
    AssignInRun(path, a, path.GetCurvePiece(from, to), from);
}

void CCurveSegment::AssignInRun(const CContourPath& path, int a, const CCurvePiece* piece, int from)
{
    const int n = path.GetCount();
    const int next = (a + 1) % n;
    const int nodes = piece ? piece->NodeCount() : 0;
    if (nodes < 2) {
        // A run collapsed to one node: the straight chord of the two points.
        const double x0 = path.WorldX[static_cast<size_t>(a)], y0 = path.WorldY[static_cast<size_t>(a)];
        const double dx = path.WorldX[static_cast<size_t>(next)] - x0;
        const double dy = path.WorldY[static_cast<size_t>(next)] - y0;
        const double c = std::hypot(dx, dy);
        // Two points at the same place have no direction; the tangent is then (1, 0) instead of a
        // division by zero.
        const double tx = c > 0.0 ? dx / c : 1.0, ty = c > 0.0 ? dy / c : 0.0;
        SetUp(x0, y0, dx, dy, tx, ty, 0.0, 0.0);
        return;
    }
    // Offset of the segment within the run, in path points, turned into the node span.
    const int offset = CContourPath::Wrap(a - from, n);
    // j is the node at the end of the span and s the one at its start. The clamp keeps both valid
    // when the offset falls on the last node, where there is no span beyond.
    const int j = std::clamp(piece->NodeAtPointOffset(offset) + 1, 1, nodes - 1);
    const int s = j - 1;
    const double dx = piece->GetNodeX(j) - piece->GetNodeX(s), dy = piece->GetNodeY(j) - piece->GetNodeY(s);
    const double chord = piece->GetNodeChord(j);
    SetUp(piece->GetNodeX(s), piece->GetNodeY(s), dx, dy, piece->GetNodeTangentX(s),
          piece->GetNodeTangentY(s), piece->GetNodeTangentX(j) - piece->GetNodeTangentX(s),
          piece->GetNodeTangentY(j) - piece->GetNodeTangentY(s), chord >= 0.0 ? chord : std::hypot(dx, dy));
}

void CCurveSegment::SetUp(double x0, double y0, double dx, double dy, double tx0, double ty0, double dtx,
                          double dty)
{
    SetUp(x0, y0, dx, dy, tx0, ty0, dtx, dty, std::hypot(dx, dy));
}

void CCurveSegment::PointAtFraction(double t, double* x, double* y, double* dx, double* dy) const
{
    // The cubic x0 + l t + q t^2 + c t^3 in nested form. The fraction is not clamped, and the
    // derivatives below are per unit of t, so they are not unit vectors.
    if (x)
        *x = m_x0 + t * (m_lx + t * (m_qx + t * m_cx));
    if (y)
        *y = m_y0 + t * (m_ly + t * (m_qy + t * m_cy));
    if (dx)
        *dx = m_lx + t * (2.0 * m_qx + 3.0 * t * m_cx);
    if (dy)
        *dy = m_ly + t * (2.0 * m_qy + 3.0 * t * m_cy);
}

void CCurveSegment::ExtrapolatedPoint(double t, double* x, double* y) const
{
    // Outside the segment the curve goes on as a parabola with the slope and second derivative it
    // has at the nearer end, without the cubic term.
    if (t < 0.0) {
        if (x)
            *x = m_x0 + m_lx * t + m_qx * t * t;
        if (y)
            *y = m_y0 + m_ly * t + m_qy * t * t;
        return;
    }
    // Expansion around t = 1. With x0 = 0, l = 1, q = 0 and c = 1, t = 2 gives 2 + 4 + 3 = 9,
    // where the cubic itself would give 10. A t between 0 and 1 also lands here and gets this
    // parabola, not the curve.
    const double s = t - 1.0;
    if (x)
        *x = m_x0 + m_lx + m_qx + m_cx + (m_lx + 2.0 * m_qx + 3.0 * m_cx) * s + (m_qx + 3.0 * m_cx) * s * s;
    if (y)
        *y = m_y0 + m_ly + m_qy + m_cy + (m_ly + 2.0 * m_qy + 3.0 * m_cy) * s + (m_qy + 3.0 * m_cy) * s * s;
}

double CCurveSegment::GetLength() const
{
    if (m_lengthKnown)
        return m_length;
    double h = 1.0, estimate = 0.0, previous = 1000000.0, sumEven = 0.0, sumOdd = 0.0;
    const double ends = Speed(0.0) + Speed(1.0);
    long steps = 1;  // 1 / h, exactly: h halves from 1
    // Doubles the number of steps until two estimates differ by at most 0.005, or until 17
    // halvings have brought h below the limit. The start values force a first round. A straight
    // segment of constant speed 10 gives 0.5 * (40 + 20) / 3 = 10, then 0.25 * (80 + 20 + 20) / 3
    // = 10, and stops with h = 0.25.
    while (std::fabs(previous - estimate) > 0.005 && h >= 0.00001) {
        h /= 2.0;
        steps *= 2;
        // The former odd points are even ones on the finer grid, so just the new points between
        // them are evaluated. sumOdd already holds twice the speeds: doubled again it gives
        // Simpson's weight 4, and moved to sumEven as it is, the weight 2.
        sumEven += sumOdd;
        sumOdd = 0.0;
        // Odd multiples of h below 1.
        for (long k = 1; k < steps; k += 2)
            sumOdd += 2.0 * Speed(static_cast<double>(k) * h);
        previous = estimate;
        estimate = h * (2.0 * sumOdd + ends + sumEven) / 3.0;
    }
    // PointAtLength marches with this step and scales its stopping test by m_guard, so both must
    // be set together with the length.
    m_h = h;
    m_length = estimate;
    m_guard = std::max(estimate, 1.0);
    m_lengthKnown = 1;
    return m_length;
}

#if defined(__SSE2__)
void CCurveSegment::GetLengths(const CCurveSegment& a, const CCurveSegment& b, double& lengthA,
                               double& lengthB)
{
    // Lane 0 is a, lane 1 is b; every operation is GetLength's, in its order. A lane whose
    // sums have settled keeps its values while the other goes on.
    const __m128d lx = _mm_set_pd(b.m_lx, a.m_lx), ly = _mm_set_pd(b.m_ly, a.m_ly);
    const __m128d two = _mm_set1_pd(2.0), three = _mm_set1_pd(3.0);
    const __m128d qx2 = _mm_mul_pd(two, _mm_set_pd(b.m_qx, a.m_qx));
    const __m128d qy2 = _mm_mul_pd(two, _mm_set_pd(b.m_qy, a.m_qy));
    const __m128d cx = _mm_set_pd(b.m_cx, a.m_cx), cy = _mm_set_pd(b.m_cy, a.m_cy);
    auto speed = [&](double at) {
        const __m128d t = _mm_set1_pd(at);
        const __m128d t3 = _mm_mul_pd(three, t);
        const __m128d dx = _mm_add_pd(lx, _mm_mul_pd(t, _mm_add_pd(qx2, _mm_mul_pd(t3, cx))));
        const __m128d dy = _mm_add_pd(ly, _mm_mul_pd(t, _mm_add_pd(qy2, _mm_mul_pd(t3, cy))));
        return _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
    };
    auto pick = [](__m128d mask, __m128d taken, __m128d kept) {
        return _mm_or_pd(_mm_and_pd(mask, taken), _mm_andnot_pd(mask, kept));
    };
    const __m128d ends = _mm_add_pd(speed(0.0), speed(1.0));
    // All bits but the sign, so that the bitwise and below takes the absolute value.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d settled = _mm_set1_pd(0.005);
    __m128d estimate = _mm_setzero_pd(), previous = _mm_set1_pd(1000000.0);
    __m128d sumEven = _mm_setzero_pd(), sumOdd = _mm_setzero_pd();
    double h = 1.0;
    long steps = 1;
    while (h >= 0.00001) {
        // All ones in a lane that still has to go on, zeros in a settled one. Both lanes start at
        // h = 1 and halve together, so one h and one step count serve both, and pick keeps a
        // settled lane's sums from being overwritten by the finer round.
        const __m128d going = _mm_cmpgt_pd(_mm_and_pd(_mm_sub_pd(previous, estimate), magnitude), settled);
        if (_mm_movemask_pd(going) == 0)
            break;
        h /= 2.0;
        steps *= 2;
        const __m128d even = _mm_add_pd(sumEven, sumOdd);
        __m128d odd = _mm_setzero_pd();
        for (long k = 1; k < steps; k += 2)
            odd = _mm_add_pd(odd, _mm_mul_pd(two, speed(static_cast<double>(k) * h)));
        const __m128d sums = _mm_add_pd(_mm_add_pd(_mm_mul_pd(two, odd), ends), even);
        const __m128d next = _mm_div_pd(_mm_mul_pd(_mm_set1_pd(h), sums), three);
        sumEven = pick(going, even, sumEven);
        sumOdd = pick(going, odd, sumOdd);
        previous = pick(going, estimate, previous);
        estimate = pick(going, next, estimate);
    }
    lengthA = _mm_cvtsd_f64(estimate);
    lengthB = _mm_cvtsd_f64(_mm_unpackhi_pd(estimate, estimate));
}
#else
void CCurveSegment::GetLengths(const CCurveSegment& a, const CCurveSegment& b, double& lengthA,
                               double& lengthB)
{
    // GetLength stores its result in the segment it is called on; working on copies leaves a and b
    // as they were, as the paired form does.
    lengthA = CCurveSegment(a).GetLength();
    lengthB = CCurveSegment(b).GetLength();
}
#endif

double CCurveSegment::LengthToFraction(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0.0)
        return 0.0;
    // The sums of GetLength over 0 to t: h starts as t, so the sample points stay in that range.
    // For t = 0.5 the first round samples 0.25 and the second 0.125 and 0.375. The result is not
    // stored, and a t below 0.00001 gives 0.
    double h = t, estimate = 0.0, previous = 1000000.0, sumEven = 0.0, sumOdd = 0.0;
    const double ends = Speed(0.0) + Speed(t);
    long panels = 1;
    while (std::fabs(previous - estimate) > 0.005 && h >= 0.00001) {
        h /= 2.0;
        panels *= 2;
        sumEven += sumOdd;
        sumOdd = 0.0;
        for (long k = 1; k < panels; k += 2)
            sumOdd += 2.0 * Speed(static_cast<double>(k) * h);
        previous = estimate;
        estimate = h * (2.0 * sumOdd + ends + sumEven) / 3.0;
    }
    return estimate;
}

double CCurveSegment::Panel(double t, double r) const
{
    // Simpson's rule over t to t + 2r, so r is half the width of the panel.
    return r / 3.0 * (Speed(t) + 4.0 * Speed(t + r) + Speed(t + 2.0 * r));
}

Cpoint_type CCurveSegment::PointAtLength(double d, int fromStart, double* fraction,
                                         Cpoint_type* direction) const
{
    // Must come first even when d is measured from the start, since it also sets m_h and m_guard.
    const double length = GetLength();
    if (!fromStart)
        d = length - d;
    double t = 0.0;
    if (d > 0.0) {
        // March in Simpson panels of width h until the length passes d.
        double r = m_h / 2.0;
        // m_h is 1 divided by a power of two, so the rounding gives the exact number of panels
        // that cover 0 to 1.
        const long panels = std::max(1L, std::lround(1.0 / m_h));
        double lower = 0.0, lowerLength = 0.0, upperLength = 0.0;
        bool bracketed = false;
        for (long k = 0; k < panels; ++k) {
            const double t0 = static_cast<double>(k) * m_h;
            const double next = lowerLength + Panel(t0, r);
            if (next > d) {
                lower = t0;
                upperLength = next;
                bracketed = true;
                break;
            }
            lowerLength = next;
        }
        // The panels also sample halfway between GetLength's points, so their sum can differ
        // slightly from the length. A d that they do not pass gives the end of the segment, just
        // as a d of 0 or less gives the start.
        if (!bracketed) {
            t = 1.0;
        } else {
            // Halve the bracket until it is short in length units.
            while (std::fabs(2.0 * r * m_guard) > 0.005) {
                // Before and after a round the bracket is lower to lower + 2r. After halving r,
                // the panel covers its first half: if d lies beyond that, the lower end moves up
                // by the new 2r, otherwise the upper length comes down.
                r /= 2.0;
                const double mid = lowerLength + Panel(lower, r);
                if (mid <= d) {
                    lower += 2.0 * r;
                    lowerLength = mid;
                } else {
                    upperLength = mid;
                }
            }
            const double span = upperLength - lowerLength;
            // Linear between the ends of the bracket: lower = 0.25, r = 0.125, lengths 2.5 and 5
            // and d = 3 give 0.25 + 0.25 * 0.5 / 2.5 = 0.3. A bracket with almost no length would
            // make the division useless, so its middle is taken.
            t = span > 1e-12 ? lower + 2.0 * r * (d - lowerLength) / span : lower + r;
            t = std::clamp(t, 0.0, 1.0);
        }
    }
    double x, y, dx, dy;
    PointAtFraction(t, &x, &y, &dx, &dy);
    if (fraction)
        *fraction = t;
    // A unit vector, except where the curve nearly stands still: there the derivative is handed
    // out unscaled, and its length can be 0.
    if (direction) {
        const double s = std::hypot(dx, dy);
        *direction = s > 0.001 ? Cpoint_type(dx / s, dy / s) : Cpoint_type(dx, dy);
    }
    return Cpoint_type(x, y);
}

double CCurveSegment::AreaTerm() const
{
    // Twice the integral of y dx over the cubic, exactly: the sampled trapezoid sum it
    // stands for converges to this value.
    // x'(t) = l + 2q t + 3c t^2, y(t) = y0 + ly t + qy t^2 + cy t^3.
    // The terms yc[i] * xd[j] / (i + j + 1) summed row by row, written out: the loop with
    // its conversions cost as much as the rest of a segment's area.
#if defined(__SSE2__)
    // Each field read on its own: the segment was mostly written just before, field by
    // field, and two fields read as one pair would wait for both writes to land.
    auto apart = [](double v) {
        // An empty instruction that takes and returns v in an SSE register, which keeps the
        // compiler from joining two field reads into one.
        __asm__("" : "+x"(v));
        return v;
    };
    const double y0 = apart(m_y0), y1 = apart(m_ly), y2 = apart(m_qy), y3 = apart(m_cy);
    const double d0 = apart(m_lx), d1 = 2.0 * apart(m_qx), d2 = 3.0 * apart(m_cx);
    // The six true divisions (by 3, 5 and 6) two at a time; the sum keeps its order.
    const __m128d q1 = _mm_div_pd(_mm_set_pd(y1 * d1, y0 * d2), _mm_set1_pd(3.0));
    const __m128d q2 = _mm_div_pd(_mm_set_pd(y2 * d2, y2 * d0), _mm_set_pd(5.0, 3.0));
    const __m128d q3 = _mm_div_pd(_mm_set_pd(y3 * d2, y3 * d1), _mm_set_pd(6.0, 5.0));
    // _mm_set_pd takes the high lane first, so low(q1) is y0 * d2 / 3 and high(q1) is y1 * d1 / 3.
    // The lanes are picked so that the terms are added in the same order as in the plain form;
    // another order could change the last bits.
    auto low = [](__m128d v) { return _mm_cvtsd_f64(v); };
    auto high = [](__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); };
    double integral = 0.0;
    integral += y0 * d0 / 1.0;
    integral += y0 * d1 / 2.0;
    integral += low(q1);
    integral += y1 * d0 / 2.0;
    integral += high(q1);
    integral += y1 * d2 / 4.0;
    integral += low(q2);
    integral += y2 * d1 / 4.0;
    integral += high(q2);
    integral += y3 * d0 / 4.0;
    integral += low(q3);
    integral += high(q3);
#else
    const double y0 = m_y0, y1 = m_ly, y2 = m_qy, y3 = m_cy;
    const double d0 = m_lx, d1 = 2.0 * m_qx, d2 = 3.0 * m_cx;
    double integral = 0.0;
    integral += y0 * d0 / 1.0;
    integral += y0 * d1 / 2.0;
    integral += y0 * d2 / 3.0;
    integral += y1 * d0 / 2.0;
    integral += y1 * d1 / 3.0;
    integral += y1 * d2 / 4.0;
    integral += y2 * d0 / 3.0;
    integral += y2 * d1 / 4.0;
    integral += y2 * d2 / 5.0;
    integral += y3 * d0 / 4.0;
    integral += y3 * d1 / 5.0;
    integral += y3 * d2 / 6.0;
#endif
    // If x runs from 0 to 4 while y rises from 0 to 2, the one term left is y1 * d0 / 2 = 2 * 4 /
    // 2 = 4, the area of the triangle, and 8 is returned. Running back along x gives a negative
    // value.
    return 2.0 * integral;
}

#if defined(__SSE2__)
void CCurveSegment::AreaTerms(const CCurveSegment& a, const CCurveSegment& b, double& termA, double& termB)
{
    // Lane 0 is a, lane 1 is b; every operation is AreaTerm's, in its order.
    const __m128d y0 = _mm_set_pd(b.m_y0, a.m_y0), y1 = _mm_set_pd(b.m_ly, a.m_ly);
    const __m128d y2 = _mm_set_pd(b.m_qy, a.m_qy), y3 = _mm_set_pd(b.m_cy, a.m_cy);
    const __m128d d0 = _mm_set_pd(b.m_lx, a.m_lx);
    const __m128d d1 = _mm_mul_pd(_mm_set1_pd(2.0), _mm_set_pd(b.m_qx, a.m_qx));
    const __m128d d2 = _mm_mul_pd(_mm_set1_pd(3.0), _mm_set_pd(b.m_cx, a.m_cx));
    // A division by a power of two is the multiplication by its inverse, to the bit.
    auto over = [](__m128d y, __m128d d, double by) { return _mm_div_pd(_mm_mul_pd(y, d), _mm_set1_pd(by)); };
    // Used for the divisions by 2 and 4 only. The inverses of 3, 5 and 6 are not exact in binary,
    // so those terms must stay divisions to match AreaTerm.
    auto times = [](__m128d y, __m128d d, double by) {
        return _mm_mul_pd(_mm_mul_pd(y, d), _mm_set1_pd(by));
    };
    __m128d integral = _mm_setzero_pd();
    integral = _mm_add_pd(integral, _mm_mul_pd(y0, d0));
    integral = _mm_add_pd(integral, times(y0, d1, 0.5));
    integral = _mm_add_pd(integral, over(y0, d2, 3.0));
    integral = _mm_add_pd(integral, times(y1, d0, 0.5));
    integral = _mm_add_pd(integral, over(y1, d1, 3.0));
    integral = _mm_add_pd(integral, times(y1, d2, 0.25));
    integral = _mm_add_pd(integral, over(y2, d0, 3.0));
    integral = _mm_add_pd(integral, times(y2, d1, 0.25));
    integral = _mm_add_pd(integral, over(y2, d2, 5.0));
    integral = _mm_add_pd(integral, times(y3, d0, 0.25));
    integral = _mm_add_pd(integral, over(y3, d1, 5.0));
    integral = _mm_add_pd(integral, over(y3, d2, 6.0));
    const __m128d twice = _mm_mul_pd(_mm_set1_pd(2.0), integral);
    termA = _mm_cvtsd_f64(twice);
    termB = _mm_cvtsd_f64(_mm_unpackhi_pd(twice, twice));
}
#else
void CCurveSegment::AreaTerms(const CCurveSegment& a, const CCurveSegment& b, double& termA, double& termB)
{
    termA = a.AreaTerm();
    termB = b.AreaTerm();
}
#endif

// ---- flattening curve runs to device points ---------------------------------------------

namespace {

platform::Point ToDevice(const CDeviceMapping& view, double x, double y)
{
    return {view.WorldToDeviceX(x), view.WorldToDeviceY(y)};
}

}  // namespace

int CContourPath::FlattenCurveRun(const CDeviceMapping& view, int from, int to, platform::Point* out,
                                  int capacity)
{
    if (GetCount() <= 0 || out == nullptr || capacity <= 0)
        return 0;
    const CCurvePiece* piece = GetCurvePiece(from, to);
    if (piece == nullptr || piece->NodeCount() == 0)
        return 0;
    // Taken from the first and last node of the run proper, so the extra nodes around a closed
    // curve's seam are not drawn.
    const double t0 = piece->GetNodeParam(piece->FirstNode());
    const double t1 = piece->GetNodeParam(piece->LastNode());
    // Samples four pixels apart; a transform without a usable scale samples the run
    // coarsely rather than endlessly.
    double step = std::fabs(view.DeviceToWorldX(4) - view.DeviceToWorldX(0));
    if (!std::isfinite(step) || step <= 0.0)
        step = (t1 - t0) / 64.0;
    int written = 0;
    // The start of the run is left out, as FlattenOutline has already written that corner. With
    // parameters from 0 to 10 and a step of 4 the samples are at 4 and 8, and the end at 10
    // follows if there is room.
    if (step > 0.0)
        for (double t = t0 + step; t < t1 && written < capacity; t += step) {
            double x, y;
            piece->Evaluate(t, &x, &y);
            out[written++] = ToDevice(view, x, y);
        }
    if (written < capacity) {
        double x, y;
        piece->Evaluate(t1, &x, &y);
        out[written++] = ToDevice(view, x, y);
    }
    return written;
}

int CContourPath::FlattenCurveRun(int from, int to, platform::Point* out, int capacity)
{
    return FlattenCurveRun(Mapping(), from, to, out, capacity);
}

namespace {

// The outline of a path as device points; `stored` takes corner points from the path's
// own device coordinates.
int FlattenOutline(CContourPath& path, const CDeviceMapping& view, bool stored, platform::Point* out,
                   int capacity, int from = 0)
{
    const int n = path.GetCount();
    if (n <= 0 || out == nullptr || capacity <= 0)
        return 0;
    auto curve = [&](int i) { return path.CurveFlags[static_cast<size_t>(i % n)] != 0; };
    auto corner = [&](int i) -> platform::Point {
        const size_t k = static_cast<size_t>(i % n);
        return stored ? platform::Point{path.DeviceX[k], path.DeviceY[k]}
                      : ToDevice(view, path.WorldX[k], path.WorldY[k]);
    };
    // A wanted start is used only if it is a corner inside the path; otherwise the outline starts
    // at point 0.
    from = from > 0 && from < n && !curve(from) ? from : 0;
    int start = from, stop = from + n;
    // A run has to be flattened from corner to corner, so an outline that would start on a curve
    // starts at the path's last corner instead. Without any corner the whole path is one closed
    // curve, and the run 0 to 0 draws it.
    if (curve(start)) {
        int last = -1;
        for (int i = n - 1; i >= 0 && last < 0; --i)
            if (!curve(i))
                last = i;
        if (last < 0)
            return path.FlattenCurveRun(view, 0, 0, out, capacity);
        start = last;
        stop = last + n;
    }
    int written = 0;
    out[written++] = corner(start);
    int lastCorner = start;
    // i goes past n, up to stop, and is wrapped where a point is read. With n = 6 and a start at
    // 4, it runs from 5 to 9, over the points 5, 0, 1, 2 and 3.
    for (int i = start + 1; i < stop && written < capacity;) {
        if (curve(i)) {
            int j = i;
            while (j < stop && curve(j))
                ++j;
            // The run includes the corner at j, so i goes on after it. When j reaches stop, that
            // corner is the start point, which is then written a second time and closes the
            // outline; an outline that ends on a corner does not repeat its start.
            written += path.FlattenCurveRun(view, lastCorner % n, j % n, out + written, capacity - written);
            lastCorner = j;
            i = j + 1;
        } else {
            out[written++] = corner(i);
            lastCorner = i;
            ++i;
        }
    }
    return written;
}

}  // namespace

int CContourPath::FlattenToDevice(const CDeviceMapping& view, platform::Point* out, int capacity)
{
    return FlattenOutline(*this, view, false, out, capacity);
}

int CContourPath::FlattenToDevice(const CDeviceMapping& view, int from, platform::Point* out, int capacity)
{
    return FlattenOutline(*this, view, false, out, capacity, from);
}

int CContourPath::FlattenToDevice(platform::Point* out, int capacity)
{
    // Stored device coordinates fit the path's own mapping, so only this form takes its corners
    // from them; the forms with a view of their own convert the world coordinates.
    return FlattenOutline(*this, Mapping(), true, out, capacity);
}
