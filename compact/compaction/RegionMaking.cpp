// The regions of the neighbour pairs: one Minkowski sum per pair, made once and
// kept for the whole run.

#include "compact/compaction/CompactionProblem.h"
#include "compact/minkowski/MinkAdder.h"
#include "geomcore/shared/AlgoException.h"
#include "misc/LogFile.h"

namespace {

constexpr double kSumTolerance = 0.001;
constexpr int kSumAttempts = 9;

}  // namespace

void CompactionProblem::MakeRegions()
{
    CLogFile log("compact.txt", logNeighbours ? 1 : 0);
    for (int32_t k = 0; k < recordCount; ++k) {
        CompactionPiece& a = pieces[static_cast<std::size_t>(k)];
        for (NeighbourLink& link : a.neighbours) {
            if (StopRequested(static_cast<int32_t>(static_cast<int64_t>(k) * 100 / recordCount)))
                return;
            if (link.region)
                continue;
            MakeRegion(a, link);
            log.Add("CB %d %d", k + 1, link.index + 1);
        }
    }
}

void CompactionProblem::MakeRegion(CompactionPiece& a, NeighbourLink& link)
{
    const CompactionPiece& b = pieces[static_cast<std::size_t>(link.index)];
    const double tolerance = SumOutlines(a.points.data(), a.pointCount, b.points.data(), b.pointCount);
    const InterfacePoint o{a.points[0].x - b.points[0].x, a.points[0].y - b.points[0].y};
    std::vector<InterfacePoint> outline;
    outline.reserve(sum.size());
    for (const InterfacePoint& s : sum)
        outline.push_back({s.x - o.x, s.y - o.y});
    auto region = std::make_unique<ConstraintRegion>();
    // The adder snaps both outlines down to a grid of 1.1 tolerances, so a point of the sum may
    // lie up to 1.1 tolerances off in each coordinate, inside the exact sum as well: the lines
    // keep two tolerances more than the least distance, or a small one lets pieces overlap.
    region->SetOutline(outline.data(), static_cast<int32_t>(outline.size()), maxOverlapTol,
                       minDistTol + 2 * tolerance);
    link.region = std::move(region);
    sum.clear();
}

double CompactionProblem::SumOutlines(const InterfacePoint* a, int32_t aCount, const InterfacePoint* b,
                                      int32_t bCount)
{
    double tolerance = kSumTolerance;
    for (int attempt = 0; attempt < kSumAttempts; ++attempt, tolerance *= 2) {
        try {
            MinkAdder adder(sum, a, aCount, b, bCount, tolerance, &pointStore, &segmentStore);
            adder.Run();
            if (sum.size() >= 3)
                return tolerance;
        } catch (AlgoException) {}
        sum.clear();
    }
    throw AlgoDegenerate;
}
