// Compaction of synthetic markers, judged by the marker it leaves: no overlap, the
// clearance kept, the pieces across the marker within its width, the used length
// shorter on loose markers and never longer; also with a least distance below the
// snapping of the Minkowski sums.

#include "CompactionTestUtil.h"

using namespace compacttest;

namespace {

struct MarkerCase {
    const char* name;
    int pieces;
    bool garments;
    double slack;  // 0: every piece starts at minDistTol from its neighbours
    int32_t loops;
    double minDistTol = 0.0;  // 0: the settings' own
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class CompactionInvariants : public testing::TestWithParam<MarkerCase> {
protected:
    platform::testing::TempFolder folder{"compact-run"};
    platform::testing::ScopedEnvVar home{"VELMORA_HOME", folder.Path().string()};
};

}  // namespace

TEST_P(CompactionInvariants, SoundMarkerShorterWhenLoose)
{
    const MarkerCase& c = GetParam();
    CompactionSettings s;
    s.loops = c.loops;
    if (c.minDistTol > 0)
        s.minDistTol = c.minDistTol;
    const SyntheticMarker m =
        MakeMarker(c.pieces, c.garments, 120.0, c.slack > 0 ? 1.0 : s.minDistTol, c.slack, 17 + c.pieces);
    const double before = UsedLength(m.outlines);
    const CompactionRun run = RunCompaction(m, s);
    ASSERT_TRUE(run.result == CompactionLoopsLimit || run.result == CompactionConverged ||
                run.result == CompactionNoProgress)
        << "result " << run.result;
    const auto moved = Applied(run.outlines, run.results);
    ExpectSoundMarker(moved, m.width, s.minDistTol, before);
    if (c.slack > 0) {
        EXPECT_LT(UsedLength(moved), before - 1.0) << "a loose marker gets shorter";
    }
}

INSTANTIATE_TEST_SUITE_P(Markers, CompactionInvariants,
                         testing::Values(MarkerCase{"rectangles_10", 10, false, 6.0, 30},
                                         MarkerCase{"rectangles_60_tight", 60, false, 0.0, 30},
                                         MarkerCase{"garments_10", 10, true, 6.0, 30},
                                         MarkerCase{"garments_40_tight", 40, true, 0.0, 20},
                                         MarkerCase{"garments_100", 100, true, 5.0, 12},
                                         MarkerCase{"rectangles_200", 200, false, 4.0, 6},
                                         MarkerCase{"garments_500", 500, true, 4.0, 3},
                                         // least distances below the snapping of the sums
                                         MarkerCase{"rectangles_40_tight_0_001", 40, false, 0.0, 15, 0.001},
                                         MarkerCase{"rectangles_40_0_001", 40, false, 3.0, 15, 0.001},
                                         MarkerCase{"rectangles_40_0_0005", 40, false, 3.0, 15, 0.0005},
                                         MarkerCase{"garments_40_0_0005", 40, true, 3.0, 15, 0.0005}),
                         [](const testing::TestParamInfo<MarkerCase>& i) { return i.param.name; });
