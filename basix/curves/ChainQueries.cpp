#include <algorithm>
#include <cmath>

#include "basix/base/PlaneGeometry.h"
#include "basix/curves/Chain.h"
#include "basix/curves/Spline.h"

namespace {

constexpr double kFar = 3.4028234663852886e38;

CBasePointType Unit(double dx, double dy, double shortest)
{
    const double l = std::hypot(dx, dy);
    return l < shortest ? CBasePointType(1, 0) : CBasePointType(dx / l, dy / l);
}

// The winding number's share of the edge a-b about p, counted by signs: +1 for an edge
// rising across p's level with p on its left, -1 for one falling with p on its right. The
// sum over a closed path is its turning about p over 2 pi, for a point off the path.
int WindingStep(double ax, double ay, double bx, double by, double px, double py)
{
    const double side = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
    if (ay <= py)
        return by > py && side > 0 ? 1 : 0;
    return by <= py && side < 0 ? -1 : 0;
}

// Whether p lies nearer than tol to the segment a-b; the box spares most segments.
bool NearSegment(double ax, double ay, double bx, double by, double px, double py, double tol)
{
    if (px + tol < std::min(ax, bx) || px - tol > std::max(ax, bx) || py + tol < std::min(ay, by) ||
        py - tol > std::max(ay, by))
        return false;
    return dist_point_segment(ax, ay, bx, by, px, py) < tol;
}

}  // namespace

double CBaseChain::segment_part_length(int logical, double s)
{
    const int r = Raw(logical), q = (r + 1) % n;
    const double L = std::hypot(x[q] - x[r], y[q] - y[r]);
    if (std::fabs(L) < 0.005)
        return 0.0;
    if (s < 0.005)
        s = 0.0;
    if (s > L - 0.005)
        s = L;
    if (!marks[r] && !marks[q])
        return s;
    if (is_curved_segment(r))
        return GetSingleSec(r)->segment_part_length(s / L);
    return s;
}

double CBaseChain::segment_part_len(int logical, double s, int* segment)
{
    bool any = false;
    for (int i = 0; i + 1 < n && !any; ++i)
        any = Chord(i) > 0.001;
    if (n < 2 || !any) {
        if (segment)
            *segment = logical;
        return 0.0;
    }
    int r = Raw(logical);
    double T = 0.0;
    if (s >= 0) {
        for (double c = Chord(r); c <= s; c = Chord(r)) {
            T += length((r + 1) % n);
            s -= c;
            r = (r + 1) % n;
        }
    } else {
        while (s < 0) {
            r = (r + n - 1) % n;
            T -= length((r + 1) % n);
            s += Chord(r);
        }
    }
    if (segment)
        *segment = (n - first + r) % n;
    const int q = (r + 1) % n;
    const double c = Chord(r);
    if (!marks[r] && !marks[q])
        return T + s;
    if (c >= kBaseTolerance)
        return T + GetSingleSec(r)->segment_part_length(s / c);
    return T + s;
}

CBasePointType CBaseChain::si_by_point(int logical, double t)
{
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const int r = Raw(logical), q = (r + 1) % n;
    if (is_curved_segment(r)) {
        CBaseSpline* piece = GetSingleSec(r);
        return CBasePointType(piece->si_x(t), piece->si_y(t));
    }
    return CBasePointType(x[r] + (x[q] - x[r]) * t, y[r] + (y[q] - y[r]) * t);
}

CBasePointType CBaseChain::line_point(int logical, double s, CBaseSpline* piece)
{
    const int r = Raw(logical), q = (r + 1) % n;
    const double L = Chord(r);
    if (L < kBaseTolerance)
        return CBasePointType(x[r], y[r]);
    s = s < 0 ? 0 : (s > L ? L : s);
    if (!is_curved_segment(r))
        return CBasePointType(x[r] + (x[q] - x[r]) * s / L, y[r] + (y[q] - y[r]) * s / L);
    CBaseSpline* p = piece ? piece : GetSingleSec(r);
    return CBasePointType(p->si_x(s / L), p->si_y(s / L));
}

void CBaseChain::get_point_on_contour_in_distance(int logical, double s, double* t, CBasePointType* point)
{
    const int r = Raw(logical), q = (r + 1) % n;
    CBasePointType p;
    double u;
    if (is_curved_segment(r)) {
        p = GetSingleSec(r)->find_point_by_distance(s, 1, &u, nullptr);
    } else {
        const double L = Chord(r);
        u = L > 0 ? s / L : 0.0;
        p = CBasePointType(x[r] + (x[q] - x[r]) * u, y[r] + (y[q] - y[r]) * u);
    }
    if (t)
        *t = u;
    if (point)
        *point = p;
}

CBasePointType CBaseChain::find_point_by_distance(int logical, double s, int forward, double* t,
                                                  CBasePointType* tangent)
{
    int r = Raw(logical), q = (r + 1) % n;
    double L = length(q);
    if (!forward) {
        q = r;
        r = (r + n - 1) % n;
        L = length(q);
        s = L - s;
        forward = 1;
    }
    s = s < 0 ? 0 : (s > L ? L : s);
    if (is_curved_segment(r))
        return GetSingleSec(r)->find_point_by_distance(s, forward, t, tangent);
    if (t)
        *t = std::fabs(L) < 0.005 ? 0.5 : s / L;
    if (std::fabs(L) < 0.005) {
        if (tangent)
            *tangent = CBasePointType(1, 0);
        return CBasePointType(x[r], y[r]);
    }
    if (tangent) {
        CBasePointType tg = Unit(x[q] - x[r], y[q] - y[r], 0.005);
        auto add = [&](int a, int b) {
            if (Chord(a) < 0.005 || b < 0)
                return;
            const CBasePointType u = Unit(x[b] - x[a], y[b] - y[a], 0.005);
            tg = Unit(tg.x + u.x, tg.y + u.y, 1e-12);
        };
        if (s >= 0.001 && s > L - 0.001)
            add(q, (q + 1) % n);
        else if (s < 0.001)
            add((r + n - 1) % n, r);
        *tangent = tg;
    }
    return CBasePointType(x[r] + (x[q] - x[r]) * s / L, y[r] + (y[q] - y[r]) * s / L);
}

CBasePointType CBaseChain::find_point_by_dist(int logical, double s, double* chordDistance, int* segment,
                                              CBasePointType* tangent, int mode)
{
    int r = Raw(logical);
    const CBasePointType fallback(x[r], y[r]);
    bool any = false;
    for (int i = 0; i + 1 < n && !any; ++i)
        any = Chord(i) > kBaseTolerance;
    if (!any) {
        if (chordDistance)
            *chordDistance = 0.0;
        if (tangent)
            *tangent = CBasePointType(1, 0);
        return fallback;
    }
    int q = (r + 1) % n;
    double d = s, C = 0.0, L = length(q), c = Chord(r);
    auto back = [&]() {
        q = r;
        r = (r + n - 1) % n;
        L = length(q);
        c = Chord(r);
        C -= c;
        d += L;
    };
    auto forth = [&]() {
        d -= L;
        C += c;
        r = q;
        q = (q + 1) % n;
        L = length(q);
        c = Chord(r);
    };
    if (s < 0) {
        while (d < -kBaseTolerance)
            back();
    } else {
        while (d - kBaseTolerance > L)
            forth();
    }
    if (mode == -1)
        while (d < kBaseTolerance)
            back();
    else if (mode == 1)
        while (d + kBaseTolerance > L)
            forth();
    CBasePointType p;
    if (is_curved_segment(r)) {
        double u = 0;
        p = GetSingleSec(r)->find_point_by_distance(d, 1, &u, tangent);
        if (chordDistance)
            *chordDistance = u * c + C;
    } else {
        if (chordDistance)
            *chordDistance = C + d;
        if (std::fabs(L) >= 0.005) {
            p = CBasePointType(x[r] + (x[q] - x[r]) * d / L, y[r] + (y[q] - y[r]) * d / L);
            if (tangent)
                *tangent = Unit(x[q] - x[r], y[q] - y[r], 0.005);
        } else {
            p = CBasePointType(x[r], y[r]);
            if (tangent)
                *tangent = CBasePointType(1, 0);
        }
    }
    if (mode != 0 && tangent && (d < kBaseTolerance || d > L - kBaseTolerance)) {
        CBasePointType other;
        if (d < kBaseTolerance) {
            const int before = (r + n - 1) % n;
            find_point_by_ss_wk(before, r, Chord(before), Chord(before), nullptr, &other);
        } else {
            find_point_by_ss_wk(q, (q + 1) % n, 0.0, Chord(q), nullptr, &other);
        }
        *tangent = Unit(tangent->x + other.x, tangent->y + other.y, 0.005 + 1e-15);
    }
    if (segment)
        *segment = (n - first + r) % n;
    return p;
}

CBasePointType CBaseChain::find_point_by_ss(int logical, double s, CBasePointType* tangent, int mode)
{
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += Chord(i);
    auto origin = [&]() {
        if (tangent)
            *tangent = CBasePointType(1, 0);
        return CBasePointType(x[0], y[0]);
    };
    if (n < 2 || total < kBaseTolerance)
        return origin();
    int r = Raw(logical), q = (r + 1) % n;
    double c = Chord(r);
    while (c + kBaseTolerance < s) {
        s -= c;
        r = q;
        q = (q + 1) % n;
        c = Chord(r);
    }
    while (s < -kBaseTolerance) {
        r = (r + n - 1) % n;
        q = (r + 1) % n;
        c = Chord(r);
        s += c;
    }
    const bool low = s < kBaseTolerance;
    if (s < kBaseTolerance)
        s = 0.0;
    if (s > c - kBaseTolerance)
        s = c;
    if ((low || s < kBaseTolerance) && mode == -1) {
        r = (r + n - 1) % n;
        q = (r + 1) % n;
        c = Chord(r);
        s += c;
    } else if (s > c - kBaseTolerance && mode == 1) {
        s -= c;
        r = q;
        q = (q + 1) % n;
        c = Chord(r);
    }
    auto dist = [&](int a, int b) { return std::hypot(x[b] - x[a], y[b] - y[a]); };
    while (dist(r, q) < kBaseTolerance) {
        q = (q + 1) % n;
        if (q == r)
            return origin();
        c = dist(r, q);
    }
    CBasePointType point, tg;
    find_point_by_ss_wk(r, q, s, c, &point, &tg);
    if (mode == 0 && tangent) {
        if (s < kBaseTolerance) {
            int p = (r + n - 1) % n;
            while (p != r && dist(p, r) < kBaseTolerance)
                p = (p + n - 1) % n;
            CBasePointType other;
            find_point_by_ss_wk(p, r, dist(p, r), dist(p, r), nullptr, &other);
            CBasePointType sum(tg.x + other.x, tg.y + other.y);
            if (std::hypot(sum.x, sum.y) <= 0.001) {
                sum = CBasePointType(tg.y, -tg.x);
                if (std::hypot(sum.x, sum.y) > 0.001)
                    sum = Unit(sum.x, sum.y, 0.0);
            } else {
                sum = Unit(sum.x, sum.y, 0.0);
            }
            tg = sum;
        } else if (s > c - kBaseTolerance) {
            int a = q, b = (q + 1) % n;
            while (b != r && dist(a, b) < kBaseTolerance)
                b = (b + 1) % n;
            CBasePointType other;
            find_point_by_ss_wk(a, b, 0.0, dist(a, b), nullptr, &other);
            CBasePointType sum(tg.x + other.x, tg.y + other.y);
            if (std::hypot(sum.x, sum.y) > 0.001)
                sum = Unit(sum.x, sum.y, 0.0);
            tg = sum;
        }
    }
    if (tangent)
        *tangent = tg;
    return point;
}

void CBaseChain::find_point_by_ss_wk(int a, int b, double s, double chord, CBasePointType* point,
                                     CBasePointType* tangent)
{
    bool degenerate = false;
    if (chord < 0.001) {
        chord = 1.0;
        degenerate = true;
    }
    const double between = std::hypot(x[b] - x[a], y[b] - y[a]);
    if ((marks[a] || marks[b]) && !degenerate && between >= kBaseTolerance) {
        double px, py, tx, ty;
        GetSingleSec(a)->si_tg(s / chord, &px, &py, &tx, &ty);
        const double l = std::hypot(tx, ty);
        if (l > 0.001) {
            tx /= l;
            ty /= l;
        }
        if (point)
            *point = CBasePointType(px, py);
        if (tangent)
            *tangent = CBasePointType(tx, ty);
        return;
    }
    if (point)
        *point = CBasePointType(x[a] + (x[b] - x[a]) * s / chord, y[a] + (y[b] - y[a]) * s / chord);
    if (tangent)
        *tangent =
            degenerate ? CBasePointType(1, 0) : CBasePointType((x[b] - x[a]) / chord, (y[b] - y[a]) / chord);
}

CBasePointType CBaseChain::find_nearest_point(double px, double py, int* raw)
{
    int best = 0;
    double dist = kFar;
    for (int i = 0; i < n; ++i) {
        const double d = std::hypot(x[i] - px, y[i] - py);
        if (d < dist) {
            dist = d;
            best = i;
        }
    }
    if (raw)
        *raw = best;
    return n > 0 ? CBasePointType(x[best], y[best]) : CBasePointType(px, py);
}

CBasePointType CBaseChain::find_origine_of_nearest_spline_by_point(int logical, double px, double py,
                                                                   CBasePointType* chordPoint)
{
    const int r = Raw(logical), q = (r + 1) % n;
    if (!marks[r] && !marks[q]) {
        double nx = px, ny = py;
        nearest_on_segment(&x[r], &y[r], &x[q], &y[q], &nx, &ny);
        if (chordPoint)
            *chordPoint = CBasePointType(nx, ny);
        return CBasePointType(nx, ny);
    }
    const int of = marks[r] ? r : q;
    return find_spline_ch_segment_nearest(get_spline_start_point(of), get_spline_end_point(of), px, py,
                                          chordPoint, r);
}

CBasePointType CBaseChain::find_spline_ch_segment_nearest(int start, int end, double px, double py,
                                                          CBasePointType* chordPoint, int raw)
{
    CBaseSplineImage* image = GetImage(start, end);
    const int npt = image ? image->get_npt() : 0;
    if (npt < 3) {
        CBasePointType p(px, py);
        if (npt == 2) {
            double a = image->get_spx(0), b = image->get_spy(0), c = image->get_spx(1), d = image->get_spy(1);
            double nx = px, ny = py;
            nearest_on_segment(&a, &b, &c, &d, &nx, &ny);
            p = CBasePointType(nx, ny);
        } else if (npt == 1) {
            p = CBasePointType(image->get_spx(0), image->get_spy(0));
        }
        if (chordPoint)
            *chordPoint = p;
        return p;
    }
    const int j = ((raw - start) % n + n) % n;
    int k0 = image->get_start(), sum = 0;
    while (k0 < npt - 1 && sum + image->get_count(k0) <= j)
        sum += image->get_count(k0++);
    const int last = image->get_end() < npt - 1 ? image->get_end() : npt - 1;
    const int k1 = k0 + 1 < last ? k0 + 1 : last;
    const double s0 = image->get_s(k0), s1 = image->get_s(k1);
    auto dist = [&](double u) { return std::hypot(image->si_x(u) - px, image->si_y(u) - py); };
    double best = s1, bestDist = dist(s1);
    for (double u = s0; u <= s1; u += kBaseTolerance) {
        const double d = dist(u);
        if (d < bestDist) {
            bestDist = d;
            best = u;
        }
    }
    for (double h = kBaseTolerance; bestDist > 0.005 && h > 0.005;) {
        const double from = best - h, to = best + h;
        h /= 3.0;
        for (double u = from; u <= to; u += h) {
            if (u < s0 || u > s1)
                continue;
            const double d = dist(u);
            if (d < bestDist) {
                bestDist = d;
                best = u;
            }
        }
    }
    if (chordPoint) {
        const double f = s1 > s0 ? (best - s0) / (s1 - s0) : 0.0;
        const double ax = image->get_spx(k1 - 1), ay = image->get_spy(k1 - 1);
        *chordPoint = CBasePointType(ax + (image->get_spx(k1) - ax) * f, ay + (image->get_spy(k1) - ay) * f);
    }
    return CBasePointType(image->si_x(best), image->si_y(best));
}

double CBaseChain::dist_point_to_chain(double px, double py, int* segment, double* nx, double* ny, int flag)
{
    for (int k = 0; k < n; ++k) {
        if (std::hypot(x[k] - px, y[k] - py) < 0.001) {
            if (nx)
                *nx = x[k];
            if (ny)
                *ny = y[k];
            if (segment)
                *segment = flag ? k : (k > 0 ? k - 1 : (closed ? n - 1 : 0));
            return 0.0;
        }
    }
    double best = kFar;
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const CBasePointType p = find_origine_of_nearest_spline_by_point(i, px, py, nullptr);
        const double d = std::hypot(p.x - px, p.y - py);
        if (d < best) {
            best = d;
            if (segment)
                *segment = i;
            if (nx)
                *nx = p.x;
            if (ny)
                *ny = p.y;
        }
    }
    return best;
}

int CBaseChain::point_in_chain(double px, double py, double step, double tolerance)
{
    if (n <= 0)
        return 0;
    step = step < kBaseTolerance ? kBaseTolerance : step;
    tolerance = tolerance < kBaseTolerance ? kBaseTolerance : tolerance;
    const double tol2 = tolerance * tolerance, step2 = step * step, least2 = kBaseTolerance * kBaseTolerance;
    for (int i = 0; i < n; ++i) {
        const double dx = x[i] - px, dy = y[i] - py;
        if (dx * dx + dy * dy < tol2)
            return 2;
    }
    int winding = 0;
    double cx = x[0], cy = y[0];
    for (int k = 1; k <= n; ++k) {
        const int r = k - 1, q = k % n;
        const double ex = x[q] - x[r], ey = y[q] - y[r], c2 = ex * ex + ey * ey;
        if ((marks[r] || marks[q]) && c2 > step2 && c2 > least2) {
            const double rx = x[r] - px, ry = y[r] - py, qx = x[q] - px, qy = y[q] - py;
            if (rx * rx + ry * ry <= c2 || qx * qx + qy * qy <= c2) {
                // Near a curved segment the curve itself, walked in steps, bounds the inside.
                CBaseSpline* piece = GetSingleSec(r);
                const long most = 2 * static_cast<long>(std::floor(std::sqrt(c2) / step + 1));
                long N = 1;
                while (N * 2 <= most)
                    N *= 2;
                bool near = false;
                for (long m = 1; m <= N; ++m) {
                    double sx, sy;
                    piece->si_tg(static_cast<double>(m) / N, &sx, &sy, nullptr, nullptr);
                    near = near || NearSegment(cx, cy, sx, sy, px, py, tolerance);
                    winding += WindingStep(cx, cy, sx, sy, px, py);
                    cx = sx;
                    cy = sy;
                }
                if (near)
                    return 2;
                continue;
            }
        }
        if (NearSegment(x[r], y[r], x[q], y[q], px, py, tolerance))
            return 2;
        winding += WindingStep(cx, cy, x[q], y[q], px, py);
        cx = x[q];
        cy = y[q];
    }
    return winding != 0 ? 1 : 0;
}

int CBaseChain::point_in_polygon(double px, double py)
{
    int winding = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (NearSegment(x[i], y[i], x[j], y[j], px, py, kBaseTolerance))
            return 2;
        winding += WindingStep(x[i], y[i], x[j], y[j], px, py);
    }
    return winding != 0 ? 1 : 0;
}
