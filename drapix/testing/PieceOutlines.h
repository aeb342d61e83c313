#pragma once
// Piece outlines and interior points of the kind the piece conversion hands the
// triangulation: outlines with their sides subdivided, rows of grid points between the
// rows' crossings of the outline, random points inside. For the tests and the bench.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace meshtest {

struct Pt {
    double x, y;
};
using Poly = std::vector<Pt>;

inline double Area(const Poly& p)
{
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5 * a;
}

inline bool Inside(const Poly& poly, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt& a = poly[i];
        const Pt& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

inline double SegmentDistance(const Pt& p, const Pt& a, const Pt& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

inline double BoundaryDistance(const Poly& poly, const Pt& p)
{
    double d = 1e300;
    for (size_t i = 0; i < poly.size(); ++i)
        d = std::min(d, SegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
    return d;
}

// Sides no longer than step, as the conversion adds contour points before meshing.
inline Poly Subdivided(const Poly& p, double step)
{
    Poly out;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % p.size()];
        const int m = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step)));
        for (int k = 0; k < m; ++k)
            out.push_back({a.x + (b.x - a.x) * k / m, a.y + (b.y - a.y) * k / m});
    }
    return out;
}

inline Poly Ellipse(int n, double rx, double ry)
{
    Poly p;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * i / n;
        p.push_back({rx * std::cos(t), ry * std::sin(t)});
    }
    return p;
}

// A bodice-like outline, 31 by 50, concave at the armhole and the neck, its sides no longer
// than step.
inline Poly Bodice(double step)
{
    return Subdivided({{0, 0}, {30, 0}, {31, 30}, {24, 38}, {25, 50}, {14, 48}, {8, 42}, {0, 46}}, step);
}

// A star-shaped outline with random radii (general position).
inline Poly Star(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> r(20.0, 40.0);
    Poly p;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * std::numbers::pi * (i + 0.3) / n;
        const double radius = r(rng);
        p.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    return p;
}

// Grid points in rows as the conversion makes them: each row's spans between its
// crossings of the outline, points every step or so, row after row from the bottom.
inline Poly RowPoints(const Poly& poly, double step)
{
    double minY = 1e300, maxY = -1e300;
    for (const Pt& p : poly) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double h = maxY - minY;
    int n = static_cast<int>(h / step);
    if (n < 1)
        return {};
    double dy = h / n;
    double y = minY + dy;
    if (n == 1) {
        y = minY + h * 0.5;
        n = 2;
    }
    Poly out;
    for (int row = 0; row + 1 < n; ++row, y += dy) {
        std::vector<double> xs;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Pt& a = poly[i];
            const Pt& b = poly[(i + 1) % poly.size()];
            if ((a.y > y) != (b.y > y))
                xs.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            const double d = std::fabs(xs[i + 1] - xs[i]);
            int m = 2;
            double s = d * 0.5;
            if (d / step >= 2.0) {
                m = static_cast<int>(d / step);
                s = d / m;
            }
            for (int k = 1; k < m; ++k)
                out.push_back({xs[i] + k * s, y});
        }
    }
    return out;
}

// Random points inside, at least margin from the outline.
inline Poly RandomInside(const Poly& poly, int count, double margin, unsigned seed)
{
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Pt& p : poly) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(minX, maxX), uy(minY, maxY);
    Poly out;
    while (static_cast<int>(out.size()) < count) {
        const Pt p{ux(rng), uy(rng)};
        if (Inside(poly, p.x, p.y) && BoundaryDistance(poly, p) > margin)
            out.push_back(p);
    }
    return out;
}

inline std::vector<double> Triples(const Poly& p, int firstId = 0)
{
    std::vector<double> t;
    for (size_t i = 0; i < p.size(); ++i) {
        t.push_back(p[i].x);
        t.push_back(p[i].y);
        t.push_back(firstId + static_cast<double>(i));
    }
    return t;
}

}  // namespace meshtest
