#pragma once
// Shared helpers of the curve-fitting tests: sampled source chains (circles, ellipses,
// splines, a garment outline), dense sampling of results, and the two-way distance
// between source and result measured by GEOS.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <vector>

#include "geomcore/fitting/Bezier3FittingEngine.h"
#include "geomcore/kernel/GeomVector.h"
#include "geomcore/kernel/SegmentFunctions.h"
#include "geomcore/kernel/tests/GfuncTestUtil.h"

namespace fittest {

using gfunctest::Arc;
using gfunctest::CodeOf;
using gfunctest::Cubic;
using gfunctest::Line;
using gfunctest::Path;

// The closed or open polyline through the points, as line records.
inline void AppendChords(Path& path, const std::vector<InterfacePoint>& pts)
{
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        path.records.push_back(new InterfaceSegment(Line(pts[i], pts[i + 1])));
}

// n + 1 points of f over [0, 1]; a closed curve repeats its first point exactly.
inline std::vector<InterfacePoint> SampleCurve(const std::function<InterfacePoint(double)>& f, int n,
                                               bool closed)
{
    std::vector<InterfacePoint> pts;
    for (int i = 0; i <= n; ++i)
        pts.push_back(f(static_cast<double>(i) / n));
    if (closed)
        pts.back() = pts.front();
    return pts;
}

inline InterfacePoint Circle(double u, double turns = 1.0)
{
    const double a = 2.0 * gfunctest::kPi * u * turns;
    return {100.0 * std::cos(a), 100.0 * std::sin(a)};
}

inline InterfacePoint Ellipse(double u)
{
    const double a = 2.0 * gfunctest::kPi * u;
    return {150.0 * std::cos(a) + 20.0, 60.0 * std::sin(a) - 5.0};
}

inline InterfacePoint Wave(double u)
{
    const double x = 600.0 * u;
    return {x, 30.0 * std::sin(x / 40.0) + 10.0 * std::sin(x / 13.0)};
}

// A uniform cubic B-spline over eight control points (a lopsided loop, millimetres),
// closed, or open over its first six spans.
inline InterfacePoint Spline(double u, bool closed)
{
    static const InterfacePoint c[8] = {{0, 0},     {120, -30}, {260, 10}, {300, 140},
                                        {200, 260}, {150, 150}, {40, 220}, {-60, 90}};
    const double s = u * (closed ? 8.0 : 6.0);
    const int k = std::min(static_cast<int>(s), closed ? 7 : 5);
    const double v = s - k, w = 1.0 - v;
    const double b[4] = {w * w * w / 6.0, (3 * v * v * v - 6 * v * v + 4) / 6.0,
                         (-3 * v * v * v + 3 * v * v + 3 * v + 1) / 6.0, v * v * v / 6.0};
    InterfacePoint p{0, 0};
    for (int i = 0; i < 4; ++i) {
        const InterfacePoint& q = c[(k + i) % 8];
        p.x += b[i] * q.x;
        p.y += b[i] * q.y;
    }
    return p;
}

// A bodice-like outline (millimetres): straight hem and side seams, a curved armhole
// and neckline, corners where they meet. The corner parameters are returned.
inline InterfacePoint Garment(double u)
{
    // Eight pieces of equal parameter share.
    const double s = u * 8.0;
    const int k = s >= 8.0 ? 7 : static_cast<int>(s);
    const double v = s - k;
    auto lerp = [&](InterfacePoint a, InterfacePoint b) {
        return InterfacePoint{a.x + (b.x - a.x) * v, a.y + (b.y - a.y) * v};
    };
    auto bez = [&](InterfacePoint a, InterfacePoint b, InterfacePoint c, InterfacePoint d) {
        const double w = 1.0 - v;
        return InterfacePoint{w * w * w * a.x + 3 * w * w * v * b.x + 3 * w * v * v * c.x + v * v * v * d.x,
                              w * w * w * a.y + 3 * w * w * v * b.y + 3 * w * v * v * c.y + v * v * v * d.y};
    };
    switch (k) {
    case 0: return lerp({0, 0}, {260, 0});                               // hem
    case 1: return bez({260, 0}, {250, 120}, {235, 220}, {240, 330});    // side seam, waist shaped
    case 2: return bez({240, 330}, {200, 340}, {180, 380}, {185, 450});  // armhole
    case 3: return lerp({185, 450}, {110, 480});                         // shoulder
    case 4: return bez({110, 480}, {90, 430}, {40, 410}, {0, 410});      // neckline
    case 5: return lerp({0, 410}, {-5, 300});                            // centre front, upper
    case 6: return bez({-5, 300}, {-10, 200}, {10, 100}, {0, 50});       // centre front, curved
    default: return lerp({0, 50}, {0, 0});
    }
}
inline std::vector<InterfacePoint> GarmentCorners()
{
    return {{260, 0}, {240, 330}, {185, 450}, {110, 480}, {0, 410}, {0, 0}};
}

// Chords of the garment outline: the same count per piece, so every corner is a vertex.
inline std::vector<InterfacePoint> GarmentChordPoints(int chords)
{
    const int per = chords / 8;
    std::vector<InterfacePoint> pts;
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < per; ++i)
            pts.push_back(Garment((k + static_cast<double>(i) / per) / 8.0));
    pts.push_back(pts.front());
    return pts;
}

// Dense points along the records (perRecord steps each); the largest chord error of
// that sampling (sagitta of arcs, flatness of cubics) goes to chordError.
inline std::vector<InterfacePoint> DenseResult(const std::deque<InterfaceSegment*>& records, int perRecord,
                                               double& chordError)
{
    std::vector<InterfacePoint> pts;
    chordError = 0.0;
    for (const InterfaceSegment* r : records) {
        const int n = r->kind == 0 ? 1 : perRecord;
        for (int i = 0; i < n; ++i) {
            const InterfacePoint a = EvaluateAtRatio(*r, static_cast<double>(i) / n);
            const InterfacePoint b = EvaluateAtRatio(*r, static_cast<double>(i + 1) / n);
            const InterfacePoint m = EvaluateAtRatio(*r, (i + 0.5) / n);
            const InterfacePoint d = b - a;
            const double len = VectorLength(d);
            if (len > 0.0)
                chordError = std::fmax(chordError, std::fabs(Cross(d, m - a)) / len);
            pts.push_back(a);
        }
    }
    pts.push_back(records.back()->end);
    return pts;
}

// GEOS Hausdorff distance of two polylines, each segment densified to halves.
inline double Hausdorff(const std::vector<InterfacePoint>& a, const std::vector<InterfacePoint>& b)
{
    gfunctest::Geos geos;
    auto ga = geos.LineString(a);
    auto gb = geos.LineString(b);
    return geos.HausdorffDensify(ga, gb, 0.5);
}

// A caller's break point of the Bezier fitting.
inline InputBreakPoint BreakPoint(int type, int placement, double position, short lineBefore = 0,
                                  short lineAfter = 0)
{
    InputBreakPoint b;
    b.type = type;
    b.placement = placement;
    b.position = position;
    b.lineBefore = lineBefore;
    b.lineAfter = lineAfter;
    return b;
}

// Consecutive records meet end to start exactly.
inline bool Connected(const std::deque<InterfaceSegment*>& records)
{
    for (size_t i = 0; i + 1 < records.size(); ++i)
        if (!(records[i]->end == records[i + 1]->start))
            return false;
    return true;
}

}  // namespace fittest
