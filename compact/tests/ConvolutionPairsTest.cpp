// The pairing of the reduced convolution read from angle-sorted directions gives the
// same pairs, in the same order, as testing every edge against every vertex.

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "CompactTestUtil.h"
#include "compact/minkowski/ConvolutionPairs.h"
#include "geomcore/shared/PlaneVector.h"

using namespace compacttest;

namespace {

std::vector<std::pair<int, int>> EveryEdgeAtEveryVertex(const Outline& edges, const Outline& vertices)
{
    std::vector<std::pair<int, int>> pairs;
    const std::size_t ne = edges.size(), nv = vertices.size();
    for (std::size_t i = 0; i < nv; ++i) {
        const InterfacePoint& v0 = vertices[(i + nv - 1) % nv];
        const InterfacePoint& v1 = vertices[i];
        const InterfacePoint& v2 = vertices[(i + 1) % nv];
        const double ux = v1.x - v0.x, uy = v1.y - v0.y, wx = v2.x - v1.x, wy = v2.y - v1.y;
        if (!(Cross(ux, uy, wx, wy) > 0.0))
            continue;
        for (std::size_t j = 0; j < ne; ++j) {
            const double dx = edges[(j + 1) % ne].x - edges[j].x, dy = edges[(j + 1) % ne].y - edges[j].y;
            if (Cross(ux, uy, dx, dy) < 0.0 || Cross(dx, dy, wx, wy) < 0.0)
                continue;
            pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
        }
    }
    return pairs;
}

// A star-shaped outline on a coarse integer grid: many parallel and collinear
// edges, directions equal to a vertex's incoming or outgoing one, and repeated points.
Outline GridStar(std::mt19937& rng, int n, int radius)
{
    std::uniform_int_distribution<int> r(radius / 3, radius);
    Outline p;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * kPi * i / n, len = r(rng);
        p.push_back({std::round(len * std::cos(t)), std::round(len * std::sin(t))});
    }
    return p;
}

Outline Reflected(const Outline& p)
{
    Outline q;
    for (const InterfacePoint& v : p)
        q.push_back({-v.x, -v.y});
    return q;
}

void ExpectSamePairs(const Outline& a, const Outline& b, const char* name)
{
    const Outline rb = Reflected(b);
    EXPECT_EQ(ReducedConvolutionPairs(a, rb), EveryEdgeAtEveryVertex(a, rb)) << name;
    EXPECT_EQ(ReducedConvolutionPairs(rb, a), EveryEdgeAtEveryVertex(rb, a)) << name;
}

}  // namespace

TEST(ConvolutionPairs, SameAsEveryEdgeAtEveryVertex)
{
    for (const SumCase& c : SumCases())
        ExpectSamePairs(c.a, c.b, c.name);
    std::mt19937 rng(11);
    for (int k = 0; k < 300; ++k) {
        std::uniform_int_distribution<int> count(3, 60), radius(2, 12);
        const Outline a = GridStar(rng, count(rng), radius(rng));
        const Outline b = GridStar(rng, count(rng), radius(rng));
        ExpectSamePairs(a, b, "grid stars");
    }
    // Snapped garment pieces, as the adder sees them.
    for (unsigned seed = 1; seed < 20; ++seed) {
        Outline a = GarmentPiece(150 + 10 * static_cast<int>(seed), 60, seed);
        Outline b = GarmentPiece(90, 40, seed + 100);
        for (Outline* p : {&a, &b})
            for (InterfacePoint& v : *p)
                v = {MinkAdder::Snap(v.x, 0.0011), MinkAdder::Snap(v.y, 0.0011)};
        ExpectSamePairs(a, b, "garment pieces");
    }
}
