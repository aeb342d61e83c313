#pragma once
// The judges of flattened curves in the outline tests: distances to polylines and dense
// samples of the Hermite curve that an open curve section's batch follows.

#include <algorithm>
#include <cmath>
#include <vector>

#include "algolum/AlgoLum.h"
#include "geomcore/shared/InterfacePoint.h"

namespace laymortest {

inline double SegmentDistance(const InterfacePoint& p, const InterfacePoint& a, const InterfacePoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    double t = l > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

inline double PolylineDistance(const InterfacePoint& p, const std::vector<InterfacePoint>& line)
{
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, laymortest::SegmentDistance(p, line[i], line[i + 1]));
    return best;
}

// Dense samples of the Hermite curve an open section's single batch follows, the curve
// the pattern program draws between two corners: the given vertices, chord parameters and
// mode-0 tangents (no bend at either end).
inline std::vector<InterfacePoint> HermiteSamples(const std::vector<InterfacePoint>& given, int perSpan)
{
    std::vector<double> x, y;
    for (const InterfacePoint& p : given) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
    const short count = static_cast<short>(x.size());
    std::vector<double> tx(x.size()), ty(x.size()), t(x.size());
    MakeParamGetTangent(x.data(), y.data(), count, tx.data(), ty.data(), t.data(), 0);
    std::vector<InterfacePoint> samples;
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        for (int k = 0; k <= perSpan; ++k) {
            const double u = t[i] + (t[i + 1] - t[i]) * k / perSpan;
            samples.push_back({HermEval(u, t.data(), x.data(), tx.data(), count),
                               HermEval(u, t.data(), y.data(), ty.data(), count)});
        }
    return samples;
}

}  // namespace laymortest
