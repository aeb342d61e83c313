// Compaction of markers as laymor-nest lays them (ten strip-packing sets, two seeds each,
// pieces touching): the marker handed back is never longer than the one handed in, and
// GEOS finds no two pieces overlapping in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CompactionTestUtil.h"

using namespace compacttest;

namespace {

struct NestedMarker {
    std::string name;
    SyntheticMarker marker;
};

// compact/tests/data/nested_markers.txt: per marker a line "marker NAME WIDTH PIECES", then
// one line per piece: its point count and its points, placed, counter-clockwise.
std::filesystem::path DataFile(const char* name)
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::filesystem::path base = root ? std::filesystem::path(root) / "compact" / "tests"
                                            : std::filesystem::path(__FILE__).parent_path();
    return base / "data" / name;
}

std::vector<NestedMarker> ReadNestedMarkers()
{
    std::ifstream in(DataFile("nested_markers.txt"));
    std::vector<NestedMarker> markers;
    std::string word;
    while (in >> word) {
        if (word != "marker")
            return {};
        NestedMarker m;
        int pieces = 0;
        in >> m.name >> m.marker.width >> pieces;
        for (int i = 0; i < pieces; ++i) {
            int n = 0;
            in >> n;
            Outline o(static_cast<std::size_t>(n));
            for (InterfacePoint& v : o)
                in >> v.x >> v.y;
            m.marker.outlines.push_back(std::move(o));
        }
        if (!in)
            return {};
        markers.push_back(std::move(m));
    }
    return markers;
}

class NestedMarkerCompaction : public testing::Test {
protected:
    platform::testing::TempFolder folder{"compact-nested"};
    platform::testing::ScopedEnvVar home{"VELMORA_HOME", folder.Path().string()};
};

}  // namespace

TEST_F(NestedMarkerCompaction, NeverLongerAndNoOverlap)
{
    const std::vector<NestedMarker> markers = ReadNestedMarkers();
    ASSERT_EQ(markers.size(), 20u);
    // The marker program's own settings.
    CompactionSettings s;
    s.loops = 25;
    s.gap = 1.0;
    s.minDistTol = 0.01;
    s.maxOverlapTol = 2.0;
    for (const NestedMarker& m : markers) {
        SCOPED_TRACE(m.name);
        const double before = UsedLength(m.marker.outlines);
        const CompactionRun run = RunCompaction(m.marker, s);
        EXPECT_NE(run.result, CompactionFailure);
        const auto moved = Applied(run.outlines, run.results);
        ExpectSoundMarker(moved, m.marker.width, s.minDistTol, before, false);
    }
}

// A marker of laymor-nest's strip shrinking (swim, scaled to 10,000 across, as its driver
// hands it over), on which a loop's first phase pivoted round degenerate bases without
// end (37 s for two million pivots before it was stopped). compact/tests/data/
// cycling_marker.txt: a line "PIECES WIDTH GAP LOOPS CLEARANCE DEPTH STILL", then per piece
// its fixed flag, its point count and its points.
namespace {

int64_t g_reports = 0;
int32_t CountReports(CompactionProgress* block)
{
    // A run far past what a program of this size needs is stopped, so that a failure
    // shows as one instead of a hang.
    if (++g_reports > 200000)
        block->stopCode = CompactionUserStop;
    return 0;
}

}  // namespace

TEST_F(NestedMarkerCompaction, AProgramOfNearlyTiedRatiosEndsByItself)
{
    std::ifstream in(DataFile("cycling_marker.txt"));
    int pieces = 0, loops = 0, still = 0;
    double width = 0, gap = 0, clearance = 0, depth = 0;
    in >> pieces >> width >> gap >> loops >> clearance >> depth >> still;
    SyntheticMarker marker;
    marker.width = width;
    std::vector<int32_t> fixed;
    for (int i = 0; i < pieces; ++i) {
        int flag = 0, n = 0;
        in >> flag >> n;
        Outline o(static_cast<std::size_t>(n));
        for (InterfacePoint& v : o)
            in >> v.x >> v.y;
        fixed.push_back(flag);
        marker.outlines.push_back(std::move(o));
    }
    ASSERT_TRUE(in) << "the marker's file";
    CompactionSettings s;
    s.gap = gap;
    s.loops = loops;
    s.minDistTol = clearance;
    s.maxOverlapTol = depth;
    s.noProgressLoopsLimit = still;
    g_reports = 0;
    CompactionSetCallbackFunction(CountReports);
    const double before = UsedLength(marker.outlines);
    const CompactionRun run = RunCompaction(marker, s, fixed);
    CompactionSetCallbackFunction(nullptr);
    EXPECT_NE(run.result, CompactionUserStop) << g_reports << " reports";
    EXPECT_NE(run.result, CompactionFailure);
    ExpectSoundMarker(Applied(run.outlines, run.results), marker.width, s.minDistTol, before, false);
}
