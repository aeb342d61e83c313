/*
 * Cuts contour paths and arcs into pieces that are monotone in x and in y, so that a piece's box
 * follows from its two end points alone. BuildPieceList walks the contour, pushing a straight
 * piece for a plain segment and asking a curve run for its spans, which SplitSpan converts to
 * cubics and cuts at their turning points. Pieces keep the path segment they came from and can be
 * halved without changing their parameter. A list owns its pieces until FreePathPieceList, and
 * since pieces are pushed in front, it runs against the order of the walk.
 */
#include "patrona/piece/PathPieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "patrona/piece/ContourPathSpan.h"

CPathPiece::CPathPiece() : ax(1.0), bx(1.0), cx(1.0), dx(1.0), ay(1.0), by(1.0), cy(1.0), dy(1.0) {}

CPathPiece::CPathPiece(int segment, double x1, double y1, double x2, double y2, double start)
    : segmentIndex(segment), t0(start), ax(0.0), bx(0.0), dx(x1), ay(0.0), by(0.0), dy(y1), xStart(x1),
      yStart(y1), xEnd(x2), yEnd(y2), kind(Straight)
{
    // u counts length along the piece: from (0, 0) to (3, 4) the length is 5, the direction (0.6,
    // 0.8), and X(2.5) is 1.5. A piece of at most 0.001 gets a zero direction, so X and Y return
    // its start for any u.
    const double length = std::hypot(x2 - x1, y2 - y1);
    u0 = 0.0;
    u1 = length;
    if (length > 0.001) {
        cx = (x2 - x1) / length;
        cy = (y2 - y1) / length;
    } else {
        cx = 0.0;
        cy = 0.0;
    }
    SortBox();
}

CPathPiece::CPathPiece(int segment, double start, double from, double to, double ax_, double bx_, double cx_,
                       double dx_, double ay_, double by_, double cy_, double dy_)
    : segmentIndex(segment), t0(start), u0(from), u1(to), ax(ax_), bx(bx_), cx(cx_), dx(dx_), ay(ay_),
      by(by_), cy(cy_), dy(dy_), kind(Cubic)
{
    // The coefficients describe the whole span, while from and to mark out this piece. The box is
    // taken from the ends alone, so the range must have no turning point in x or y inside it.
    xStart = X(u0);
    yStart = Y(u0);
    xEnd = X(u1);
    yEnd = Y(u1);
    SortBox();
}

CPathPiece::CPathPiece(const CPathPiece& source, int secondHalf, double m, double px, double py)
    : CPathPiece(source)
{
    // Only one end moves; the coefficients, segment and t0 stay, so a parameter means the same
    // point in both halves. The caller passes the point at m, and using it for both halves makes
    // them meet exactly.
    if (secondHalf) {
        u0 = m;
        xStart = px;
        yStart = py;
    } else {
        u1 = m;
        xEnd = px;
        yEnd = py;
    }
    SortBox();
}

CPathPiece CPathPiece::MakeArc(int segment, double cx, double cy, double r, double a0, double a1)
{
    CPathPiece piece;
    piece.kind = Arc;
    piece.segmentIndex = segment;
    piece.t0 = 0.0;
    // An arc reuses the cubic's fields: (ax, ay) is the centre, bx the radius, and u the arc
    // length r * angle. With r = 10, a quarter turn from angle 0 runs from u = 0 to about 15.708.
    // The angles must stay within one quadrant, or the box would miss the bulge.
    piece.ax = cx;
    piece.ay = cy;
    piece.bx = r;
    piece.by = 0.0;
    piece.cx = piece.cy = piece.dx = piece.dy = 0.0;
    piece.u0 = r * a0;
    piece.u1 = r * a1;
    piece.xStart = piece.X(piece.u0);
    piece.yStart = piece.Y(piece.u0);
    piece.xEnd = piece.X(piece.u1);
    piece.yEnd = piece.Y(piece.u1);
    piece.SortBox();
    return piece;
}

double CPathPiece::X(double u) const
{
    if (kind == Arc)
        return bx != 0.0 ? std::cos(u / bx) * bx + ax : ax;
    return ((ax * u + bx) * u + cx) * u + dx;
}

double CPathPiece::Y(double u) const
{
    if (kind == Arc)
        return bx != 0.0 ? std::sin(u / bx) * bx + ay : ay;
    return ((ay * u + by) * u + cy) * u + dy;
}

void CPathPiece::SortBox()
{
    minX = std::min(xStart, xEnd);
    maxX = std::max(xStart, xEnd);
    minY = std::min(yStart, yEnd);
    maxY = std::max(yStart, yEnd);
}

int CPathPiece::BoxesDisjoint(const CPathPiece& o) const
{
    constexpr double slack = BoxSlack;
    const bool overlap =
        maxX + slack >= o.minX && o.maxX + slack >= minX && maxY + slack >= o.minY && o.maxY + slack >= minY;
    return overlap ? 0 : 1;
}

int CPathPiece::IsOutsideWindow(double x, double y, double r) const
{
    const bool reaches = x - r <= maxX && x + r >= minX && y - r <= maxY && y + r >= minY;
    return reaches ? 0 : 1;
}

double CPathPiece::Size() const { return std::max(maxY - minY, maxX - minX); }

void CPathPiece::ClipLineToBox(double x1, double y1, double x2, double y2, double out[4]) const
{
    out[0] = x1;
    out[1] = y1;
    out[2] = x2;
    out[3] = y2;
    const double ddx = x2 - x1;
    const double ddy = y2 - y1;
    // The axis with the larger change leads, so the ratio of the differences stays within -1 to 1.
    // The new ends lie half a box size outside the box: for y from 2 to 6 and a line through (0,
    // 0) and (1, 2), they are (0, 0) and (4, 8). They run from low to high on that axis whatever
    // the input's direction.
    if (std::fabs(ddy) > std::fabs(ddx) && std::fabs(ddy) >= 0.001) {
        const double w = (maxY - minY) / 2.0;
        const double ya = minY - w;
        const double yb = maxY + w;
        out[0] = x1 + (ya - y1) * ddx / ddy;
        out[1] = ya;
        out[2] = x1 + (yb - y1) * ddx / ddy;
        out[3] = yb;
    } else if (std::fabs(ddx) >= 0.001) {
        const double w = (maxX - minX) / 2.0;
        const double xa = minX - w;
        const double xb = maxX + w;
        out[0] = xa;
        out[1] = y1 + (xa - x1) * ddy / ddx;
        out[2] = xb;
        out[3] = y1 + (xb - x1) * ddy / ddx;
    }
}

double PieceBoxGap(const CPathPiece& a, const CPathPiece& b)
{
    // The result is the larger of the two axis gaps, not the diagonal distance: boxes 0 to 1 by 0
    // to 1 and 4 to 5 by 3 to 4 give 3.
    const double gap =
        std::max(std::max(a.minX - b.maxX, b.minX - a.maxX), std::max(b.minY - a.maxY, a.minY - b.maxY));
    return gap > 0.0 ? gap : 0.0;
}

CPathPieceNode* PushPathPiece(CPathPieceNode* list, CPathPiece* piece)
{
    auto* node = new CPathPieceNode;
    node->piece = piece;
    node->next = list;
    return node;
}

CPathPieceNode* PushArcPieces(CPathPieceNode* list, int segment, double cx, double cy, double r, double a0,
                              double a1)
{
    if (!(r > 0.0) || !(a1 > a0) || !std::isfinite(a0) || !std::isfinite(a1))
        return list;
    // Cut at every multiple of a quarter turn so that each piece is monotone.
    constexpr double quarter = std::numbers::pi / 2.0;
    const double span = a1 - a0;
    if (span > 8.0 * std::numbers::pi)
        a1 = a0 + 8.0 * std::numbers::pi;  // more than a few turns adds nothing
    double from = a0;
    while (from < a1) {
        double to = (std::floor(from / quarter) + 1.0) * quarter;
        // Rounding can put the next multiple at or below from; without this step the loop would
        // not advance.
        if (to <= from)
            to = from + quarter;
        to = std::min(to, a1);
        if (to - from > 1e-12)
            list = PushPathPiece(list, new CPathPiece(CPathPiece::MakeArc(segment, cx, cy, r, from, to)));
        from = to;
    }
    return list;
}

void FreePathPieceList(CPathPieceNode* list)
{
    while (list) {
        CPathPieceNode* next = list->next;
        delete list->piece;
        delete list;
        list = next;
    }
}

// ---- splitting a path into pieces -----------------------------------------------------

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/CurvePiece.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Roots of the derivative 3a u^2 + 2b u + c of one coordinate strictly inside (0, span).
int DerivativeRoots(double a, double b, double c, double span, double roots[2])
{
    int count = 0;
    auto add = [&](double u) {
        if (u > 0.0 && u < span)
            roots[count++] = u;
    };
    // A cubic term that is tiny next to b counts as absent, since the quadratic formula would
    // divide by it. With a = 1, b = -3, c = 0 and span 3 the roots are 2 and 0, and only 2 is
    // kept, as the span's ends are cuts already.
    const double scale = std::fabs(b) > 0.001 ? std::fabs(b) : 0.001;
    if (std::fabs(a) <= scale * 0.001) {
        if (std::fabs(b) > 0.001)
            add(-c / (2.0 * b));
    } else if (b * b > 3.0 * a * c) {
        const double root = std::sqrt(b * b - 3.0 * a * c);
        add((root - b) / (3.0 * a));
        add((-b - root) / (3.0 * a));
    }
    return count;
}

}  // namespace

CLineReach::CLineReach(double x1, double y1, double x2, double y2) : px(x1), py(y1)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    usable = length > 0.0 && std::isfinite(length);
    if (usable) {
        nx = -(y2 - y1) / length;
        ny = (x2 - x1) / length;
    }
}

bool CLineReach::Beyond(const double (&x)[4], const double (&y)[4]) const
{
    if (!usable)
        return false;
    // Ten times what the search can bridge, and room for rounding at any coordinate size.
    double scale = std::fabs(px) + std::fabs(py);
    for (int i = 0; i < 4; ++i)
        scale = std::max(scale, std::fabs(x[i]) + std::fabs(y[i]));
    const double reach = 0.01 + 1e-9 * scale;
    bool above = true, below = true;
    for (int i = 0; i < 4; ++i) {
        // d is the signed distance from the endless line through both points. When all four points
        // lie beyond reach on the same side, so does their hull; otherwise the span is kept.
        const double d = nx * (x[i] - px) + ny * (y[i] - py);
        above = above && d > reach;
        below = below && d < -reach;
    }
    return above || below;
}

namespace {

// The monotone pieces of one Hermite span (nodes 0 and 1, knot step delta > 0, the span's
// parameter starting at t0) that stands for path segment `segment`, put in front of list.
CPathPieceNode* SplitSpan(int segment, double t0, double delta, double x0, double x1, double y0, double y1,
                          double tx0, double tx1, double ty0, double ty1, CPathPieceNode* list,
                          const CLineReach* reach)
{
    // The span lies in the hull of its Bezier points.
    if (reach && reach->Beyond({x0, x0 + tx0 * delta / 3.0, x1 - tx1 * delta / 3.0, x1},
                               {y0, y0 + ty0 * delta / 3.0, y1 - ty1 * delta / 3.0, y1}))
        return list;
    // End values and slopes become a cubic in u over 0 to delta. With x0 = x1 = 0, tx0 = 1, tx1 =
    // -1 and delta = 2, ax is 0 and bx is -0.5; x turns at u = 1, so the span is cut there.
    const double bx = (3.0 * (x1 - x0) / delta - 2.0 * tx0 - tx1) / delta;
    const double ax = (2.0 * (x0 - x1) / delta + tx1 + tx0) / (delta * delta);
    const double by = (3.0 * (y1 - y0) / delta - 2.0 * ty0 - ty1) / delta;
    const double ay = (2.0 * (y0 - y1) / delta + ty1 + ty0) / (delta * delta);
    double cuts[6] = {0.0, delta};
    int cutCount = 2;
    double roots[2];
    for (int k = DerivativeRoots(ax, bx, tx0, delta, roots); k > 0; --k)
        cuts[cutCount++] = roots[k - 1];
    for (int k = DerivativeRoots(ay, by, ty0, delta, roots); k > 0; --k)
        cuts[cutCount++] = roots[k - 1];
    std::sort(cuts, cuts + cutCount);
    for (int k = 0; k + 1 < cutCount; ++k) {
        // When x and y turn at almost the same u, the sliver between the two cuts gives no piece.
        if (cuts[k + 1] - cuts[k] < 0.001)
            continue;
        list = PushPathPiece(
            list, new CPathPiece(segment, t0, cuts[k], cuts[k + 1], ax, bx, tx0, x0, ay, by, ty0, y0));
    }
    return list;
}

}  // namespace

CPathPieceNode* CCurvePiece::SplitIntoPieces(int a, int s, int e, int pointCount, CPathPieceNode* list,
                                             const CLineReach* reach) const
{
    const int n = NodeCount();
    if (n < 2 || pointCount <= 0)
        return list;
    // s and e count path points from the run's first node; a node that stands for several
    // (merged) points covers them all, so spans are matched through the point counts.
    int offset = 0;  // path-point offset of the first point of node h
    for (int h = m_first; h < m_last && h + 1 < n; ++h) {
        // A span leaves from the last point its node covers. Node point counts 1, 2, 1 give spans
        // for segments 0 and 2; segment 1, between the merged points, has none. The offset
        // advances before any skip, or later nodes would be matched to the wrong segments.
        const int count = std::max(GetNodePointCount(h), 1);
        const int spanStart = offset + count - 1;  // the path segment this span stands for
        offset += count;
        if (spanStart < s)
            continue;
        if (spanStart >= e)
            break;
        const double delta = Params()[h + 1] - Params()[h];
        // SplitSpan divides by delta, so a zero, negative or NaN step is passed over.
        if (!(delta > 0.0))
            continue;
        const int segment = ((a + spanStart) % pointCount + pointCount) % pointCount;
        list = SplitSpan(segment, Params()[h], delta, Xs()[h], Xs()[h + 1], Ys()[h], Ys()[h + 1], Txs()[h],
                         Txs()[h + 1], Tys()[h], Tys()[h + 1], list, reach);
    }
    return list;
}

CPathPieceNode* CShortCurveRun::SplitIntoPieces(int s, int e, CPathPieceNode* list,
                                                const CLineReach* reach) const
{
    if (!solved || nodes < 2 || count <= 0)
        return list;
    // Every point of the run is a node of its own: span h stands for path segment from + h.
    for (int h = std::max(s, 0); h + 1 < nodes && h < e; ++h) {
        const double delta = m_param[h + 1] - m_param[h];
        if (!(delta > 0.0))
            continue;
        const int segment = ((from + h) % count + count) % count;
        list = SplitSpan(segment, m_param[h], delta, m_px[h], m_px[h + 1], m_py[h], m_py[h + 1], m_tx[h],
                         m_tx[h + 1], m_ty[h], m_ty[h + 1], list, reach);
    }
    return list;
}

CPathPieceNode* CContourPath::BuildPieceList(CPathPieceNode* list, const CLineReach* reach)
{
    const int n = GetCount();
    if (n < 2)
        return list;
    // The ends of an open path are corners, as they are drawn.
    pathspan::EndFlagGuard ends(*this);

    const int end = Closed ? Wrap(StartIndex, n) : n - 1;
    int i = Wrap(StartIndex, n);
    // The short runs that no curve piece holds yet are solved here and kept by none: a
    // crossing reads each span once.
    CShortCurveRun runs[2];
    const double limit = CurrentTolerance() / 10.0;
    auto ahead = [n](int from, int to) { return Wrap(to - from, n); };
    // Each step moves at least one segment on, so one round ends the walk.
    for (int steps = 0; steps <= n; ++steps) {
        const int next = (i + 1) % n;
        int c;
        if (CurveFlags[static_cast<size_t>(i)] || CurveFlags[static_cast<size_t>(next)]) {
            const int b = PrevCornerIndex(i);
            c = NextCornerIndex(next);
            // No second corner bounds this run, so one curve piece covers the whole round and all
            // n segments are taken at once.
            if (b == c) {
                if (CCurvePiece* piece = GetCurvePiece(b, b))
                    list = piece->SplitIntoPieces(b, 0, n, n, list, reach);
                break;
            }
            // The walk asks for the run after this one next: the two are solved together.
            const CShortCurveRun* run = FindCurvePiece(b, c) ? nullptr : SolveShortRun(runs, b, c, limit);
            CCurvePiece* piece = run ? nullptr : GetCurvePieceAndNext(b, c);
            // The walk may start and end inside a run. In a closed path with corners 2 and 7 and
            // StartIndex 4, the first pass takes from 2 to 5 of that run, segments 4 to 6, as
            // toEnd is still 0. The last pass shortens c to 4 and takes 0 to 2, segments 2 and 3.
            const int toEnd = ahead(i, end);
            if (toEnd > 0 && toEnd <= ahead(i, c))
                c = end;
            const int from = ahead(b, i);
            int to = ahead(b, c);
            if (to < from)
                to += n;
            if (to == from)
                to = from + n;  // a run from a corner round to itself
            if (run)
                list = run->SplitIntoPieces(from, to, list, reach);
            else if (piece)
                list = piece->SplitIntoPieces(b, from, to, n, list, reach);
        } else {
            c = next;
            // With t0 = 0, the parameter of a straight segment is the length from its own first
            // point.
            list = PushPathPiece(
                list, new CPathPiece(i, WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)],
                                     WorldX[static_cast<size_t>(c)], WorldY[static_cast<size_t>(c)], 0.0));
        }
        if (c == end)
            break;
        i = c;
    }
    return list;
}
