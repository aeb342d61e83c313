// Parallel offsets of contour paths: open paths trimmed against their own old segments,
// closed outlines with their self-crossing loops cut away.

#include <algorithm>
#include <cmath>

#include "patrona/piece/ContourPath.h"
#include "geomcore/shared/InterfacePoint.h"
#include "patrona/piece/ContourPathEditing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PlaneGeometry.h"

namespace {

// Offset vector of the segment a -> b (left of travel for d > 0); zero when degenerate.
InterfacePoint OffsetVector(const InterfacePoint& a, const InterfacePoint& b, double d)
{
    const double length = Distance(a.x, a.y, b.x, b.y);
    // Also keeps the division below from a near-zero length. For a = (0, 0), b = (10, 0) and d = 2
    // the result is (0, 2).
    if (length < 0.001)
        return {0.0, 0.0};
    return {(a.y - b.y) * d / length, (b.x - a.x) * d / length};
}

// Pulls q back along b -> q to where it enters the circle of radius r round c.
bool EnterCircle(InterfacePoint& q, const InterfacePoint& b, const InterfacePoint& c, double r)
{
    // Solves |b + m * g - c| = r for m, the fraction of the way from b to q. With b = (0, 0), q =
    // (10, 0), c = (8, 0) and r = 3, l is -80, gg is 100 and disc is 900. The roots are 0.5 and
    // 1.1, and q moves to (5, 0), exactly 3 from c.
    const InterfacePoint g{q.x - b.x, q.y - b.y};
    const double l = g.x * (b.x - c.x) + g.y * (b.y - c.y);
    const double gg = g.x * g.x + g.y * g.y;
    if (gg <= 0.0)
        return false;
    const double bc = (b.x - c.x) * (b.x - c.x) + (b.y - c.y) * (b.y - c.y);
    const double disc = l * l - gg * (bc - r * r);
    double m;
    if (disc > 1e-6) {
        const double root = std::sqrt(disc);
        const double small = (-l - root) / gg;
        const double large = (-l + root) / gg;
        // The smaller root is where the path enters the circle. The larger one, the exit, is taken
        // when the entry lies behind b and the exit comes before q.
        m = (large > 1.0 || small > -0.001) ? small : large;
    } else if (disc >= -1e-6) {
        // The line just touches the circle, so both roots fall together.
        m = -l / gg;
    } else {
        return false;
    }
    // At m = 1 or beyond q is not shortened, and a crossing behind b is not on the way. A slightly
    // negative m is rounding and is set to b itself.
    if (!(m > -0.001 && m < 1.0))
        return false;
    m = std::max(m, 0.0);
    q = {b.x + m * g.x, b.y + m * g.y};
    return true;
}

// Keeps the candidate q, reached from b, at least r from the old segment a -> c.
bool Trim(InterfacePoint& q, const InterfacePoint& b, const InterfacePoint& a, const InterfacePoint& c,
          double r, bool startCap, bool endCap)
{
    // Every move below needs b -> q to come within r of the old segment: boxes further
    // apart than that leave q as it is (most segments of a long path).
    const double reach = r + 0.01;
    if (std::min(b.x, q.x) - reach > std::max(a.x, c.x) || std::max(b.x, q.x) + reach < std::min(a.x, c.x) ||
        std::min(b.y, q.y) - reach > std::max(a.y, c.y) || std::max(b.y, q.y) + reach < std::min(a.y, c.y))
        return false;
    if (Distance(q.x, q.y, b.x, b.y) < 0.001)
        return false;
    if (Distance(a.x, a.y, c.x, c.y) >= 0.001) {
        double la, lb, lc;
        LineCoefficients(&a.x, &a.y, &c.x, &c.y, &la, &lb, &lc);
        InterfacePoint f = q;
        ProjectPointOnLine(&la, &lb, &lc, &f.x, &f.y);
        const double qd = Distance(q.x, q.y, f.x, f.y);
        // q already keeps its distance from the old segment's line.
        if (!(r > qd))
            return false;
        // The product is negative while the foot of q lies between a and c; the small allowance
        // takes in the ends.
        const bool within = (f.x - a.x) * (f.x - c.x) + (f.y - a.y) * (f.y - c.y) < 1e-6;
        const double bd = DistancePointLine(a.x, a.y, c.x, c.y, b.x, b.y);
        if (within && bd > r - 0.001) {
            if (std::fabs(qd - bd) <= 0.001)
                return false;
            // The distance to the line is taken to change evenly from b to q. With bd = 5, qd = 1
            // and r = 3, m is 0.5 and q stops halfway. The check above avoids dividing by almost
            // nothing when b -> q runs parallel to the line.
            const double m = std::max((r - bd) / (qd - bd), 0.0);
            if (m >= 1.0)
                return false;
            q = {b.x + m * (q.x - b.x), b.y + m * (q.y - b.y)};
            return true;
        }
        // Otherwise the segment's ends act as circles of radius r. The end circle is tried only if
        // the start one did not move q.
        bool moved = startCap && EnterCircle(q, b, a, r);
        if (!moved && endCap)
            moved = EnterCircle(q, b, c, r);
        return moved;
    }
    // A segment without length is one circle round its middle, used only if the caller allows both
    // caps.
    if (startCap && endCap)
        return EnterCircle(q, b, InterfacePoint{(a.x + c.x) / 2.0, (a.y + c.y) / 2.0}, r);
    return false;
}

}  // namespace

// Moves each segment sideways by d and rejoins the neighbours where their lines meet. Points are
// handled from front to back, as each trim starts from the new point before it. With fewer than
// two points nothing changes.
void CContourPath::Offset(double d, std::vector<int>* perPoint)
{
    const int n = GetCount();
    if (n < 2)
        return;
    if (perPoint)
        perPoint->resize(static_cast<size_t>(n), 0);
    // The original points are copied first, because storing the new ones overwrites the
    // coordinates that later steps still measure against.
    std::vector<InterfacePoint> old(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        old[static_cast<size_t>(i)] = {WorldX[static_cast<size_t>(i)], WorldY[static_cast<size_t>(i)]};
    auto P = [&](int i) -> const InterfacePoint& { return old[static_cast<size_t>(i)]; };
    std::vector<InterfacePoint> shift(static_cast<size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i)
        shift[static_cast<size_t>(i)] = OffsetVector(P(i), P(i + 1), d);
    auto V = [&](int i) -> const InterfacePoint& { return shift[static_cast<size_t>(i)]; };
    const double r = std::fabs(d);

    pathedit::StoreWorld(*this, 0, P(0).x + V(0).x, P(0).y + V(0).y);
    // Each round places point c - 1, between the segments that start at c - 2 and c - 1. The end
    // points have one segment each and are simply shifted.
    for (int c = 2; c <= n - 1; ++c) {
        const InterfacePoint prevStart{P(c - 2).x + V(c - 2).x, P(c - 2).y + V(c - 2).y};
        const InterfacePoint prevEnd{P(c - 1).x + V(c - 2).x, P(c - 1).y + V(c - 2).y};
        const InterfacePoint curStart{P(c - 1).x + V(c - 1).x, P(c - 1).y + V(c - 1).y};
        const InterfacePoint curEnd{P(c).x + V(c - 1).x, P(c).y + V(c - 1).y};
        InterfacePoint q = curStart;
        if (Distance(prevEnd.x, prevEnd.y, curStart.x, curStart.y) > 0.001) {
            double x = 0.0, y = 0.0;
            // For (0, 0), (10, 0), (10, 10) and d = 2 the shifted lines y = 2 and x = 8 meet at
            // (8, 2). Lines without a usable crossing keep the start of the current shifted
            // segment.
            if (IntersectLines(prevStart.x, prevStart.y, prevEnd.x, prevEnd.y, curStart.x, curStart.y,
                               curEnd.x, curEnd.y, &x, &y) &&
                std::isfinite(x) && std::isfinite(y))
                q = {x, y};
        }
        // Read from the path and not from the copy: this is the new, possibly trimmed point before
        // q.
        const InterfacePoint b{WorldX[static_cast<size_t>(c - 2)], WorldY[static_cast<size_t>(c - 2)]};
        bool trimmed = false;
        // The two old segments that meet at point c - 1 are left out, and their neighbours lose
        // the cap at the end they share with them. The |= matters: Trim must run for every
        // segment, as each call may pull q back further.
        for (int j = 0; j <= c - 3; ++j)
            trimmed |= Trim(q, b, P(j), P(j + 1), r, true, j != c - 3);
        for (int j = c; j <= n - 2; ++j)
            trimmed |= Trim(q, b, P(j), P(j + 1), r, j != c, true);
        if (trimmed) {
            // A trimmed point no longer follows the shifted curve, so it becomes a corner.
            CurveFlags[static_cast<size_t>(c - 1)] = 0;
            if (perPoint)
                (*perPoint)[static_cast<size_t>(c - 1)] = 0;
        }
        pathedit::StoreWorld(*this, c - 1, q.x, q.y);
    }
    pathedit::StoreWorld(*this, n - 1, P(n - 1).x + V(n - 2).x, P(n - 1).y + V(n - 2).y);
    DropCurvePieces();
}

// Offsets the outline, then walks q along its segments and looks for a later segment p that
// crosses q. The smaller part at a crossing is normally cut away, until no crossing is left.
void CContourPath::OffsetClosed(double d, std::vector<int>* perPoint)
{
    if (GetCount() < 2)
        return;
    const double tol = Design().Tolerance;
    const auto last = static_cast<size_t>(GetCount() - 1);
    // Tested before Offset, which shifts the two end points by different segments and can pull
    // them apart.
    const bool loop = std::hypot(WorldX[last] - WorldX[0], WorldY[last] - WorldY[0]) < tol;
    Offset(d, perPoint);
    // Two segments that are not neighbours need at least four points.
    if (GetCount() < 4)
        return;
    const int oldCount = GetCount();
    auto X = [&](int i) { return WorldX[static_cast<size_t>(i)]; };
    auto Y = [&](int i) { return WorldY[static_cast<size_t>(i)]; };
    auto clearFlags = [&](int i) {
        CurveFlags[static_cast<size_t>(i)] = 0;
        if (perPoint)
            (*perPoint)[static_cast<size_t>(i)] = 0;
    };

    int n = GetCount();
    int q = 0;
    // Every pass either moves q on or removes points, so the loop ends; the guard only
    // backs that up.
    for (long guard = 0; q < n - 1 && n >= 3 && guard < 4L * oldCount * oldCount + 16; ++guard) {
        // Merges points that coincide. The survivor stays a curve point only if both were, while
        // its perPoint entry is set if either was. q does not advance, so the next point is
        // compared with it too.
        if (std::hypot(X(q + 1) - X(q), Y(q + 1) - Y(q)) < tol) {
            auto& curve = CurveFlags;
            curve[static_cast<size_t>(q)] =
                (curve[static_cast<size_t>(q)] && curve[static_cast<size_t>(q + 1)]) ? 1 : 0;
            if (perPoint) {
                auto& v = *perPoint;
                v[static_cast<size_t>(q)] =
                    (v[static_cast<size_t>(q)] || v[static_cast<size_t>(q + 1)]) ? 1 : 0;
            }
            ErasePoints(q + 1, q + 2, perPoint);
            --n;
            continue;
        }
        bool restart = false;
        // Running from the far end down finds the widest loop first. Starting at q + 2 leaves out
        // the neighbour, which shares a point with q.
        for (int p = n - 2; p >= q + 2 && n > 2; --p) {
            double qx1 = X(q), qy1 = Y(q), qx2 = X(q + 1), qy2 = Y(q + 1);
            double px1 = X(p), py1 = Y(p), px2 = X(p + 1), py2 = Y(p + 1);
            double cx = 0.0, cy = 0.0;
            const double margin = 2.0 * tol + 1e-9;
            if (std::min(qx1, qx2) - margin > std::max(px1, px2) ||
                std::max(qx1, qx2) + margin < std::min(px1, px2) ||
                std::min(qy1, qy2) - margin > std::max(py1, py2) ||
                std::max(qy1, qy2) + margin < std::min(py1, py2))
                continue;  // boxes apart: no crossing
            if (!IntersectSegmentPair(&qx1, &qy1, &qx2, &qy2, &px1, &py1, &px2, &py2, &cx, &cy, tol))
                continue;
            // On a closed outline the part between the crossings may be the outline itself and the
            // ends the loop. With n = 20, q = 2 and p = 15 there are 12 segments' worth between
            // them, at least half, so that part stays.
            if (loop && p - q - 1 >= n / 2) {
                // Keep only the stretch between the crossings: X, q+1 .. p, X.
                std::vector<int> kept{q + 1};
                for (int k = q + 1; k <= p; ++k)
                    kept.push_back(k);
                // Points q + 1 and p are listed twice; the extra copies are placeholders for the
                // crossing. In the example 13 points and 2 copies make n = 15.
                kept.push_back(p);
                SelectPoints(kept, perPoint);
                n = p - q + 2;
                pathedit::StoreWorld(*this, 0, cx, cy);
                // The crossing becomes both first and last point, which keeps the outline closed.
                pathedit::StoreWorld(*this, n - 1, cx, cy);
                clearFlags(0);
                clearFlags(n - 1);
                // Starting at 0 would pair the first and last segments, which now share the
                // crossing.
                q = 1;
                restart = true;
            } else {
                // Cut the loop out: q+1 becomes the crossing, p+1 .. follow it.
                pathedit::StoreWorld(*this, q + 1, cx, cy);
                clearFlags(q + 1);
                // With q = 2 and p = 6, point 3 becomes the crossing and 4 to 6 go, so n drops by
                // 3.
                ErasePoints(q + 2, p + 1, perPoint);
                n -= p - q - 1;
                // Cancels the step after the loop: segment q now ends at the crossing and must be
                // checked again. The break is needed because the indices have shifted.
                --q;
            }
            break;
        }
        if (!restart)
            ++q;
        q = std::max(q, 0);
    }
    // Points may have gone, so both indices are brought back into the shortened path.
    EndIndex = std::max(n - 1, 0);
    StartIndex = std::clamp(StartIndex, 0, std::max(n - 1, 0));
    DropCurvePieces();
}
