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
std::vector<NestedMarker> ReadNestedMarkers()
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    const std::filesystem::path base = root ? std::filesystem::path(root) / "compact" / "tests"
                                            : std::filesystem::path(__FILE__).parent_path();
    std::ifstream in(base / "data" / "nested_markers.txt");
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
