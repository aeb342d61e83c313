#pragma once
// Synthetic markers for the compaction's tests and benchmark: rectangles or
// garment-like outlines (counter-clockwise) stood in columns across the marker,
// each column's pieces spaced apart, with some slack left in x so that the marker
// can be compacted.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"

namespace compacttest {

struct SyntheticMarker {
    double width = 0.0;
    std::vector<std::vector<InterfacePoint>> outlines;
};

// A star-shaped wavy outline of n points, about size across, around the origin.
inline std::vector<InterfacePoint> WavyOutline(int n, double size, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double a3 = 0.08 + 0.1 * u(rng), a5 = 0.05 * u(rng), p3 = 6 * u(rng), p5 = 6 * u(rng);
    const double stretch = 0.6 + 0.8 * u(rng);
    std::vector<InterfacePoint> p;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979323846 * i / n;
        const double r = 1.0 + a3 * std::sin(3 * t + p3) + a5 * std::sin(5 * t + p5);
        p.push_back({size / 2 * r * std::cos(t) * stretch, size / 2 * r * std::sin(t)});
    }
    return p;
}

// spacing: the least distance between the boxes of two pieces and from the lower
// edge; slack: the most a piece is moved right of its column's start at random.
inline SyntheticMarker MakeMarker(int pieces, bool garments, double width, double spacing, double slack,
                                  unsigned seed, int points = 48)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> size(6.0, 24.0), unit(0.0, 1.0);
    SyntheticMarker m;
    m.width = width;
    double columnX = spacing, y = spacing, columnWidth = 0.0;
    for (int i = 0; i < pieces; ++i) {
        std::vector<InterfacePoint> o;
        if (garments) {
            o = WavyOutline(points, size(rng), rng);
        } else {
            const double w = size(rng), h = size(rng) * 0.8;
            o = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        }
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const InterfacePoint& v : o) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        if (y + (y1 - y0) + spacing > width) {
            columnX += columnWidth + spacing;
            y = spacing;
            columnWidth = 0.0;
        }
        const double shift = slack * unit(rng);
        for (InterfacePoint& v : o)
            v = {v.x - x0 + columnX + shift, v.y - y0 + y};
        y += (y1 - y0) + spacing;
        columnWidth = std::max(columnWidth, (x1 - x0) + shift);
        m.outlines.push_back(o);
    }
    return m;
}

}  // namespace compacttest
