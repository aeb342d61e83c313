// A light copy of a contour's points and handles that the curve-length search
// stretches, refreshes and measures many times without touching the contour.

#include <cmath>

#include "datrix/Contour.h"
#include "datrix/VectorT.h"

CContourCurveCopy::CContourCurveCopy(CContour* contour)
{
    // A missing or empty contour leaves the arrays unfilled; the other methods then fall out
    // through their tests on n or their index checks.
    if (!contour || contour->GetSize() == 0)
        return;
    n = contour->GetSize();
    closed = contour->IsClosed();
    x.assign(n, 0.0);
    y.assign(n, 0.0);
    Vpx.assign(n, 0.0);
    Vpy.assign(n, 0.0);
    Vmx.assign(n, 0.0);
    Vmy.assign(n, 0.0);
    curve.assign(n, 0);
    // Only a contour made of contour points can be asked through GetP for a curve flag. For other
    // contents each flag stays 0, so every segment counts as straight.
    const bool points = contour->HoldsContourPoints();
    for (int i = 0; i < n; ++i) {
        const CPointType* p = contour->GetPoint(i);
        if (!p)
            continue;
        x[i] = p->x;
        y[i] = p->y;
        Vpx[i] = p->GetVpx();
        Vpy[i] = p->GetVpy();
        Vmx[i] = p->GetVmx();
        Vmy[i] = p->GetVmy();
        curve[i] = points ? contour->GetP(i)->GetCurvePoint() : 0;
    }
}

void CContourCurveCopy::Transform(CTransformT& t)
{
    for (int i = 0; i < n; ++i) {
        // The fourth component is 0, so a translation inside t has no effect here: points are
        // turned or scaled about the origin. The handles are not transformed and need a Refresh
        // afterwards.
        CVectorT v(x[i], y[i], 0.0, 0.0);
        t.TransformVec(v);
        x[i] = v.x;
        y[i] = v.y;
    }
}

void CContourCurveCopy::Straight(int a, int b)
{
    const double ex = x[b] - x[a], ey = y[b] - y[a];
    const double l = std::hypot(ex, ey);
    // The divisions below need a usable length. Nearly coincident ends get fixed handles along the
    // x axis instead.
    if (l < CContour::kShortSegment) {
        Vmx[b] = -1.0;
        Vmy[b] = 0.0;
        Vpx[a] = 1.0;
        Vpy[a] = 0.0;
        return;
    }
    // Dividing by l first makes both handles 1/3 long whatever the chord measures. From (0,0) to
    // (3,4), l is 5 and the handle leaving a is (0.2, 0.267).
    Vmx[b] = -ex / l / 3.0;
    Vmy[b] = -ey / l / 3.0;
    Vpx[a] = ex / l / 3.0;
    Vpy[a] = ey / l / 3.0;
}

void CContourCurveCopy::RefreshChain(int a, int b)
{
    if (n == 0 || a < 0 || a >= n || b < 0 || b >= n)
        return;
    // A chain that returns to a smooth point has no corner to start from, so it is solved as a
    // loop. If that point is a corner, the chain is an ordinary one whose two ends coincide.
    const bool periodic = a == b && curve[a];
    int m, first, last, shift;
    if (periodic) {
        // Two wrapped points are added on each side so that the seam sees its real neighbours.
        // With n = 4 and a = 0 the indices run 2,3,0,1,2,3,0,1, and positions 2 to 6 are the loop
        // itself.
        m = n + 4;
        first = 2;
        last = n + 2;
        shift = n - 2;
    } else {
        // Counts the points from a to b across the wrap: n = 6, a = 4, b = 1 gives 4 points,
        // 4,5,0,1. Equal ends would give 1 by that formula, hence the separate n + 1.
        m = a == b ? n + 1 : (n - a + b) % n + 1;
        first = 0;
        last = m - 1;
        shift = 0;
    }
    std::vector<int> idx(m);
    std::vector<double> nx(m), ny(m), vpx(m), vpy(m), vmx(m), vmy(m);
    for (int k = 0; k < m; ++k) {
        idx[k] = (a + k + shift) % n;
        nx[k] = x[idx[k]];
        ny[k] = y[idx[k]];
    }
    ContourChainHandles(nx.data(), ny.data(), m, first, last, vpx.data(), vpy.data(), vmx.data(), vmy.data());
    for (int k = first; k <= last; ++k) {
        // The first point receives only its outgoing handle and the last only its incoming one.
        // Their other handles belong to the neighbouring chains and must not be overwritten.
        if (k < last) {
            Vpx[idx[k]] = vpx[k];
            Vpy[idx[k]] = vpy[k];
        }
        if (k > first) {
            Vmx[idx[k]] = vmx[k];
            Vmy[idx[k]] = vmy[k];
        }
    }
}

void CContourCurveCopy::Refresh()
{
    if (n == 0)
        return;
    // Fewer than three points cannot form a smooth chain, so the flags are cleared and the walk
    // below treats what is left as straight.
    if (n < 3) {
        curve[0] = 0;
        curve[n - 1] = 0;
        Vmx[0] = Vmy[0] = 0.0;
        Vpx[n - 1] = Vpy[n - 1] = 0.0;
    }
    int start = 0;
    // The walk has to begin at a corner, or the smooth chain running through point 0 would be cut
    // in two. Without any corner the whole outline is one periodic chain.
    if (closed && curve[0]) {
        start = -1;
        for (int i = 1; i < n; ++i)
            if (!curve[i]) {
                start = i;
                break;
            }
        if (start < 0) {
            RefreshChain(0, 0);
            return;
        }
    }
    int a = start;
    for (int guard = 0; guard <= n; ++guard) {
        int b = Next(a);
        // An open copy may keep curve flags at its ends: the walk stops there too.
        for (int steps = 0; curve[b] && steps < n && (closed || b != n - 1); ++steps)
            b = Next(b);
        // Smooth points between a and b make a chain to solve; direct neighbours make a straight
        // segment. On a closed copy of 6 points with only 1 and 2 smooth, 0 to 3 is a chain and
        // 3-4, 4-5 and 5-0 are straight.
        if (b != Next(a))
            RefreshChain(a, b);
        else
            Straight(a, b);
        if (closed ? b == start : b == n - 1)
            break;
        a = b;
    }
}

double CContourCurveCopy::SegmentLength(int i) const
{
    if (i < 0 || i >= n)
        return 0.0;
    const int j = Next(i);
    // One smooth end is enough to make the segment a curve. The handles are offsets from their own
    // points, so they must be current with the positions before measuring.
    if (!curve[i] && !curve[j])
        return std::hypot(x[j] - x[i], y[j] - y[i]);
    const PointXYZ bez[4] = {{x[i], y[i], 0.0},
                             {x[i] + Vpx[i], y[i] + Vpy[i], 0.0},
                             {x[j] + Vmx[j], y[j] + Vmy[j], 0.0},
                             {x[j], y[j], 0.0}};
    return CContour::BezierLength(bez);
}

double CContourCurveCopy::Length(int from, int to) const
{
    if (from < 0 || from >= n || to < 0 || to >= n)
        return 0.0;
    double sum = 0.0;
    int k = from;
    // The body runs before the test, so equal ends measure the full way round instead of 0.
    do {
        sum += SegmentLength(k);
        k = Next(k);
    } while (k != to && k != from);
    return sum;
}

void CContourCurveCopy::SavePositions()
{
    // Handles and curve flags are not saved; after RestorePositions the handles still belong to
    // the moved points until Refresh runs.
    savedX = x;
    savedY = y;
    saved = true;
}

void CContourCurveCopy::RestorePositions()
{
    if (!saved)
        return;
    x = savedX;
    y = savedY;
}

void CContourCurveCopy::AlignChain(int from, int to)
{
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    // After the turn the chord lies along x with the end to the right of the start, as Extend
    // needs: a chord of (3,4) becomes (5,0).
    const double a = std::atan2(y[to] - y[from], x[to] - x[from]);
    CTransformT t;
    t.Translate(CVectorT(-x[from], -y[from], 0.0, 0.0));
    t.Rotate(CVectorT(0.0, 0.0, -a, 0.0));
    t.Translate(CVectorT(x[from], y[from], 0.0, 0.0));
    // Only the linear part applies: every point turns by -a about the origin.
    Transform(t);
}

void CContourCurveCopy::Extend(int from, int to, double amount)
{
    if (from < 0 || from >= n || to < 0 || to >= n)
        return;
    // Length is taken along x alone, so the chain must already be aligned. A chord too short to
    // divide by is left as it is.
    const double l = std::fabs(x[to] - x[from]);
    if (l < CContour::kCoincidence)
        return;
    // Inner points scale about the start in both directions while the end only shifts. From x = 0
    // to 10 with amount 2, f is 1.2: an inner point (5,1) goes to (6,1.2) and the end to 12.
    const double f = std::fabs(l + amount) / l;
    const double ax = x[from], ay = y[from];
    for (int i = Next(from); i != to && i != from; i = Next(i)) {
        x[i] = (x[i] - ax) * f + ax;
        y[i] = (y[i] - ay) * f + ay;
    }
    x[to] += amount;
}
