/*
 * Matches edge directions to vertex sectors in two stages: a window over a sorted angle table
 * picks candidates, then cross products decide. The angles only narrow the search, so their
 * rounding cannot change the pairs while it stays within kAngleSlack. Both outlines are read as
 * closed, and an empty one gives no pairs.
 */
#include "compact/minkowski/ConvolutionPairs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geomcore/shared/PlaneVector.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Wider than any disagreement between atan2 and the sign of a cross product.
constexpr double kAngleSlack = 1e-9;

}  // namespace

std::vector<std::pair<int, int>> ReducedConvolutionPairs(const std::vector<InterfacePoint>& edges,
                                                         const std::vector<InterfacePoint>& vertices)
{
    std::vector<std::pair<int, int>> pairs;
    const std::size_t ne = edges.size(), nv = vertices.size();
    if (ne == 0 || nv == 0)
        return pairs;
    std::vector<InterfacePoint> d(ne);
    for (std::size_t j = 0; j < ne; ++j)
        d[j] = {edges[(j + 1) % ne].x - edges[j].x, edges[(j + 1) % ne].y - edges[j].y};
    // Directions by angle; an edge of no length lies in every closed sector.
    std::vector<int> order, still;
    std::vector<double> angle(ne);
    for (std::size_t j = 0; j < ne; ++j) {
        // A zero vector has no direction, and atan2 would file it under angle 0, where only some
        // vertices would find it.
        if (d[j].x == 0.0 && d[j].y == 0.0) {
            still.push_back(static_cast<int>(j));
            continue;
        }
        angle[j] = std::atan2(d[j].y, d[j].x);
        order.push_back(static_cast<int>(j));
    }
    std::sort(order.begin(), order.end(), [&](int p, int q) { return angle[p] < angle[q]; });
    std::vector<double> sorted(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        sorted[k] = angle[order[k]];
    std::vector<int> found;
    for (std::size_t i = 0; i < nv; ++i) {
        const InterfacePoint& v0 = vertices[(i + nv - 1) % nv];
        const InterfacePoint& v1 = vertices[i];
        const InterfacePoint& v2 = vertices[(i + 1) % nv];
        const double ux = v1.x - v0.x, uy = v1.y - v0.y, wx = v2.x - v1.x, wy = v2.y - v1.y;
        // Straight and right-turning vertices are skipped, and so is one whose cross product is
        // not a number.
        if (!(Cross(ux, uy, wx, wy) > 0.0))
            continue;
        // Two half-plane tests suffice because the sector is under half a turn: a direction
        // opposite to the incoming one passes the first but fails the second.
        auto inSector = [&](int j) {
            return !(Cross(ux, uy, d[j].x, d[j].y) < 0.0 || Cross(d[j].x, d[j].y, wx, wy) < 0.0);
        };
        found.assign(still.begin(), still.end());
        // A left turn's sector is narrower than half a turn.
        double lo = std::atan2(uy, ux) - kAngleSlack;
        double width = std::atan2(wy, wx) - std::atan2(uy, ux);
        // Angles jump at half a turn: from 170 to -170 degrees the difference is -340, and a full
        // turn makes it the true 20.
        if (width < 0.0)
            width += kTwoPi;
        width += 2.0 * kAngleSlack;
        // The slack can push the start just below -pi, while the table holds values from -pi to
        // pi.
        if (lo < -kPi)
            lo += kTwoPi;
        // When no angle reaches lo this is the table size, and the modulo below wraps it to the
        // first entry.
        const std::size_t first =
            static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), lo) - sorted.begin());
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            const std::size_t at = (first + k) % sorted.size();
            double rel = sorted[at] - lo;
            if (rel < 0.0)
                rel += kTwoPi;
            // Relative angles only grow along the wrapped table, so nothing further on can fit
            // either.
            if (rel > width)
                break;
            if (inSector(order[at]))
                found.push_back(order[at]);
        }
        // Candidates were collected by angle, with the zero-length edges first; sorting restores
        // edge order.
        std::sort(found.begin(), found.end());
        for (int j : found)
            pairs.emplace_back(static_cast<int>(i), j);
    }
    return pairs;
}
