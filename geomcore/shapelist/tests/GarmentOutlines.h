#pragma once
// Seeded garment-like outlines for the offset tests and benchmarks: smooth closed
// curves of 30 to 80 cm with a few straight runs, polygonised clockwise (y up).

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"

namespace garmentoutline {

inline std::vector<InterfacePoint> Outline(unsigned seed, int points, double x0 = 0.0, double y0 = 0.0)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double radius = 15.0 + 25.0 * u(rng);
    const double stretch = 0.6 + 0.8 * u(rng);
    double amp[5], phase[5];
    for (int k = 0; k < 5; ++k) {
        amp[k] = (0.12 / (k + 1)) * u(rng);
        phase[k] = 2.0 * std::numbers::pi * u(rng);
    }
    std::vector<InterfacePoint> pts;
    pts.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double t = -2.0 * std::numbers::pi * i / points;  // clockwise
        double r = radius;
        for (int k = 0; k < 5; ++k)
            r += radius * amp[k] * std::sin((k + 2) * t + phase[k]);
        // Flattened across the middle: straight-ish side seams.
        const double c = std::cos(t), s = std::sin(t);
        const double sx = std::copysign(std::pow(std::fabs(c), 0.7), c);
        pts.push_back({x0 + stretch * r * sx, y0 + r * s});
    }
    return pts;
}

}  // namespace garmentoutline
