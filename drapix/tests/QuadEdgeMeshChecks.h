#pragma once
// Outlines and interior points of the kind the piece conversion hands the triangulation,
// and the checks a constrained Delaunay triangulation of them must pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drapix/cloth/QuadEdgeMesh.h"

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
        const double t = 2.0 * M_PI * i / n;
        p.push_back({rx * std::cos(t), ry * std::sin(t)});
    }
    return p;
}

// A star-shaped outline with random radii (general position).
inline Poly Star(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> r(20.0, 40.0);
    Poly p;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * (i + 0.3) / n;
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

struct Result {
    std::vector<Pt> vertices;
    std::vector<int> ids;
    std::vector<QuadEdgeTriangle> triangles;
    int placed = 0;  // insertions that gave an edge
};

inline Result Triangulate(const Poly& outline, const Poly& inside)
{
    const std::vector<double> t = Triples(outline);
    CQuadEdgeMesh mesh(static_cast<int>(outline.size()), t.data());
    Result r;
    for (const Pt& p : inside) {
        QuadEdgePoint q;
        q.x = p.x;
        q.y = p.y;
        q.id = -1;
        if (mesh.InsertSite(q, 1e-6) != nullptr)
            ++r.placed;
    }
    mesh.ExtractTriangles();
    for (const QuadEdgePoint* v : mesh.GetVertexList()) {
        r.vertices.push_back({v->x, v->y});
        r.ids.push_back(v->id);
    }
    r.triangles = mesh.GetTriangleList();
    return r;
}

inline long double Orient(const Pt& a, const Pt& b, const Pt& c)
{
    return (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y) -
           (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
}

// d inside the circle through a, b, c, relative to the circle's scale.
inline double InCircleRelative(const Pt& a, const Pt& b, const Pt& c, const Pt& d)
{
    const long double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
                      cdy = c.y - d.y;
    const long double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                            (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                            (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    const long double scale = (adx * adx + ady * ady + bdx * bdx + bdy * bdy + cdx * cdx + cdy * cdy);
    return static_cast<double>(det / (scale * std::sqrt(scale)));
}

// Every outline side (with the points inserted on it) is an edge of one triangle, every
// other edge of two and empty of the opposite corner's circle, the triangles turn
// counter-clockwise, lie inside the outline and cover its area.
inline void ExpectConstrainedDelaunay(const Poly& outline, const Result& r, const std::string& name)
{
    SCOPED_TRACE(name);
    ASSERT_FALSE(r.triangles.empty());
    std::map<std::pair<int, int>, std::vector<int>> edges;  // (from, to) -> opposite corner
    double area = 0.0;
    const int nv = static_cast<int>(r.vertices.size());
    for (const QuadEdgeTriangle& t : r.triangles) {
        const int c[3] = {t.i, t.j, t.k};
        for (int v : c)
            ASSERT_TRUE(v >= 0 && v < nv);
        const long double o = Orient(r.vertices[t.i], r.vertices[t.j], r.vertices[t.k]);
        EXPECT_GT(o, 0.0L) << "triangle " << t.i << " " << t.j << " " << t.k;
        area += static_cast<double>(o) * 0.5;
        const double cx = (r.vertices[t.i].x + r.vertices[t.j].x + r.vertices[t.k].x) / 3.0;
        const double cy = (r.vertices[t.i].y + r.vertices[t.j].y + r.vertices[t.k].y) / 3.0;
        EXPECT_TRUE(Inside(outline, cx, cy)) << "triangle outside at " << cx << " " << cy;
        for (int s = 0; s < 3; ++s)
            edges[{c[s], c[(s + 1) % 3]}].push_back(c[(s + 2) % 3]);
    }
    EXPECT_NEAR(area, Area(outline), 1e-9 * std::fabs(Area(outline)));

    // Outline sides: the vertices on each side, in order along it, are joined by edges
    // running the outline's way.
    std::map<std::pair<int, int>, bool> boundary;
    for (size_t s = 0; s < outline.size(); ++s) {
        const Pt& a = outline[s];
        const Pt& b = outline[(s + 1) % outline.size()];
        std::vector<std::pair<double, int>> along;
        for (int v = 0; v < nv; ++v)
            if (SegmentDistance(r.vertices[v], a, b) <= 1e-9) {
                const double t =
                    (r.vertices[v].x - a.x) * (b.x - a.x) + (r.vertices[v].y - a.y) * (b.y - a.y);
                along.push_back({t, v});
            }
        std::sort(along.begin(), along.end());
        ASSERT_GE(along.size(), 2u) << "side " << s;
        for (size_t k = 0; k + 1 < along.size(); ++k) {
            const std::pair<int, int> e{along[k].second, along[k + 1].second};
            EXPECT_EQ(edges.count(e), 1u) << "side " << s << " is no edge";
            EXPECT_EQ(edges.count({e.second, e.first}), 0u) << "side " << s << " has a triangle outside";
            boundary[e] = true;
        }
    }
    for (const auto& [e, opposite] : edges) {
        EXPECT_EQ(opposite.size(), 1u) << "edge " << e.first << " " << e.second << " in several triangles";
        if (boundary.count(e))
            continue;
        const auto back = edges.find({e.second, e.first});
        if (back == edges.end()) {
            ADD_FAILURE() << "edge " << e.first << " " << e.second << " inside with one triangle";
            continue;
        }
        const Pt& a = r.vertices[e.first];
        const Pt& b = r.vertices[e.second];
        const Pt& c = r.vertices[opposite[0]];
        const Pt& d = r.vertices[back->second[0]];
        EXPECT_LE(InCircleRelative(a, b, c, d), 1e-12)
            << "edge " << e.first << " " << e.second << " not Delaunay";
    }
}

}  // namespace meshtest
