/*
 * Copies a marker's outlines into a run record, lets Compaction work on the copies through raw
 * pointers, and keeps all that comes back. Applied turns outlines and displacements into the moved
 * marker, which ExpectSoundMarker then judges. The `before` length it compares with has to come
 * from UsedLength on the outlines as they were before the move. Its checks are non-fatal, so one
 * call can report several faults and still release its GEOS geometries.
 */
#pragma once
// Running Compaction on outlines held in vectors, and the checks of a compacted
// marker: no overlap (GEOS), the clearance kept, every piece across the marker
// inside its width and the used length not grown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompactTestUtil.h"
#include "SyntheticMarkers.h"
#include "compact/compaction/Compaction.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/TestEnv.h"

namespace compacttest {

struct CompactionSettings {
    double gap = 1.0;
    int32_t loops = 30;
    double minDistTol = 0.05;
    double maxOverlapTol = 0.5;
    int32_t noProgressLoopsLimit = 5;
    int32_t options = 0;
    std::vector<int32_t> codes;
};

struct CompactionRun {
    int32_t result = -1;
    std::vector<InterfacePoint> results;
    std::vector<int32_t> fixed;
    std::vector<int32_t> counts;
    std::vector<std::vector<InterfacePoint>>
        outlines;                                     // the caller's arrays cut to the counts after the call
    std::vector<std::vector<InterfacePoint>> arrays;  // the caller's arrays whole
};

inline CompactionRun RunCompaction(const SyntheticMarker& m, const CompactionSettings& s,
                                   std::vector<int32_t> fixed = {})
{
    CompactionRun run;
    run.outlines = m.outlines;
    const std::size_t n = m.outlines.size();
    // These pointers aim into the vectors of `run.outlines`, so no outline may be resized until
    // Compaction has returned.
    std::vector<InterfacePoint*> polygons;
    for (auto& o : run.outlines) {
        polygons.push_back(o.data());
        run.counts.push_back(static_cast<int32_t>(o.size()));
    }
    // One entry more than there are pieces. An entry the call leaves alone still reads 123, 456,
    // which can't be mistaken for a zero displacement.
    run.results.assign(n + 1, {123.0, 456.0});
    run.fixed = fixed.empty() ? std::vector<int32_t>(n + 1, 0) : fixed;
    // A shorter list from the caller is filled up with zeros, so {1} for three pieces becomes {1,
    // 0, 0, 0}.
    run.fixed.resize(n + 1, 0);
    std::vector<int32_t> codes = s.codes;
    run.result =
        Compaction(run.results.data(), static_cast<int32_t>(n), polygons.data(), run.counts.data(), m.width,
                   s.gap, s.loops, s.minDistTol, s.maxOverlapTol, 0, s.noProgressLoopsLimit, run.fixed.data(),
                   s.options, codes.empty() ? nullptr : codes.data(), static_cast<int32_t>(codes.size()));
    // Taken before the cut below, so that a test can still look at the points beyond the returned
    // counts.
    run.arrays = run.outlines;
    for (std::size_t i = 0; i < n; ++i)
        run.outlines[i].resize(static_cast<std::size_t>(std::max(run.counts[i], 0)));
    return run;
}

inline double UsedLength(const std::vector<std::vector<InterfacePoint>>& outlines)
{
    // Stays at -1e300 when there are no points. The length is the largest x and not an extent, so
    // a marker shifted right as a whole counts as longer.
    double x = -1e300;
    for (const auto& o : outlines)
        for (const InterfacePoint& v : o)
            x = std::max(x, v.x);
    return x;
}

// `results` needs at least one entry per outline; further ones, such as the last entry from
// RunCompaction, are ignored.
inline std::vector<std::vector<InterfacePoint>> Applied(
    const std::vector<std::vector<InterfacePoint>>& outlines, const std::vector<InterfacePoint>& results)
{
    std::vector<std::vector<InterfacePoint>> moved;
    for (std::size_t i = 0; i < outlines.size(); ++i)
        moved.push_back(Moved(outlines[i], results[i].x, results[i].y));
    return moved;
}

// The marker after the displacements: no overlap, the clearance less the sum's
// snapping (unless `clearance` is false: a marker laid touching need not gain it), inside
// 0..width across, and the used length not above `before`.
inline void ExpectSoundMarker(const std::vector<std::vector<InterfacePoint>>& moved, double width,
                              double minDistTol, double before, bool clearance = true)
{
    Geos g;
    std::vector<GEOSGeometry*> polys;
    std::vector<std::array<double, 4>> boxes;
    for (const auto& o : moved) {
        polys.push_back(g.Polygon(o));
        // Starts inside out, so the first vertex sets all four sides.
        std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
        for (const InterfacePoint& v : o)
            b = {std::min(b[0], v.x), std::min(b[1], v.y), std::max(b[2], v.x), std::max(b[3], v.y)};
        boxes.push_back(b);
        EXPECT_GE(b[1], -1e-9) << "below the marker";
        EXPECT_LE(b[3], width + 1e-9) << "above the marker";
    }
    int overlaps = 0, close = 0;
    for (std::size_t a = 0; a < moved.size(); ++a)
        for (std::size_t b = a + 1; b < moved.size(); ++b) {
            // Boxes further apart than the clearance along one axis can neither overlap nor break
            // it, which spares most distant pairs the costly GEOS calls.
            if (boxes[a][0] > boxes[b][2] + minDistTol || boxes[b][0] > boxes[a][2] + minDistTol ||
                boxes[a][1] > boxes[b][3] + minDistTol || boxes[b][1] > boxes[a][3] + minDistTol)
                continue;
            GEOSGeometry* cut = GEOSIntersection_r(g.h, polys[a], polys[b]);
            const double area = cut ? g.Area(cut) : 0.0;
            if (cut)
                g.Free(cut);
            // Pieces that merely touch share a line or a point of area 0 and pass. Every overlap
            // is counted, but only the first three are described.
            if (area > 0.0 && ++overlaps <= 3)
                ADD_FAILURE() << "pieces " << a << " and " << b << " overlap by " << area;
            const double d = g.Distance(polys[a], polys[b]);
            // With a clearance of 0.05 the limit is 0.0475: pieces 0.048 apart pass, 0.047 apart
            // fail.
            if (clearance && d < minDistTol - 0.0025 && ++close <= 3)
                ADD_FAILURE() << "pieces " << a << " and " << b << " are " << d << " apart";
        }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(close, 0);
    EXPECT_LE(UsedLength(moved), before + 1e-9) << "the used length grew";
    for (GEOSGeometry* p : polys)
        g.Free(p);
}

}  // namespace compacttest
