#pragma once
// The triangulation of an outline with its interior points, and the checks a constrained
// Delaunay triangulation of them must pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "drapix/cloth/QuadEdgeMesh.h"
#include "drapix/testing/PieceOutlines.h"

namespace meshtest {

struct Result {
    std::vector<Pt> vertices;
    std::vector<int> ids;
    std::vector<QuadEdgeTriangle> triangles;
    int placed = 0;  // insertions that gave an edge
};

// The points handed over together, in the mesh's own order.
inline Result TriangulateTogether(const Poly& outline, const Poly& inside)
{
    const std::vector<double> t = Triples(outline);
    CQuadEdgeMesh mesh(static_cast<int>(outline.size()), t.data());
    std::vector<QuadEdgePoint> points(inside.size());
    for (size_t i = 0; i < inside.size(); ++i) {
        points[i].x = inside[i].x;
        points[i].y = inside[i].y;
    }
    Result r;
    r.placed = mesh.InsertSites(points, 1e-6);
    mesh.ExtractTriangles();
    for (const QuadEdgePoint* v : mesh.GetVertexList()) {
        r.vertices.push_back({v->x, v->y});
        r.ids.push_back(v->id);
    }
    r.triangles = mesh.GetTriangleList();
    return r;
}

// The triangles by their corners' coordinates, each turned to start at its least corner,
// sorted: two triangulations of the same points compare whatever their order.
inline std::vector<std::vector<std::pair<double, double>>> TriangleSet(const Result& r)
{
    std::vector<std::vector<std::pair<double, double>>> out;
    for (const QuadEdgeTriangle& t : r.triangles) {
        std::vector<std::pair<double, double>> c;
        for (int i : {t.i, t.j, t.k})
            c.emplace_back(r.vertices[size_t(i)].x, r.vertices[size_t(i)].y);
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        out.push_back(c);
    }
    std::sort(out.begin(), out.end());
    return out;
}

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
        if (mesh.InsertSite(q, 1e-6) != kNoEdge)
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
