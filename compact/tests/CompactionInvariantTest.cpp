// Compaction of synthetic markers, judged by the marker it leaves: no overlap, the
// clearance kept, the pieces across the marker within its width, the used length
// shorter on loose markers and never longer; also with a least distance below the
// snapping of the Minkowski sums.

#include "CompactionTestUtil.h"

#include <algorithm>
#include <memory>

#include "compact/compaction/CompactionProblem.h"
#include "compact/simplex/LinearProgrammingSimplexMethod.h"

using namespace compacttest;

namespace {

// An aggregate, so a case that lists five values leaves minDistTol at 0 and runs with the
// settings' own distance.
struct MarkerCase {
    const char* name;
    int pieces;
    bool garments;
    double slack;  // 0: every piece starts at minDistTol from its neighbours
    int32_t loops;
    double minDistTol = 0.0;  // 0: the settings' own
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MarkerCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class CompactionInvariants : public testing::TestWithParam<MarkerCase> {
protected:
    // The folder must be declared before the variable, whose value is its path; destruction then
    // runs the other way round, the variable first.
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
    // Loose cases ask for a gap of 1.0 plus their slack, tight ones for exactly the least distance
    // the run has to keep, which leaves them little to gain.
    const SyntheticMarker m =
        MakeMarker(c.pieces, c.garments, 120.0, c.slack > 0 ? 1.0 : s.minDistTol, c.slack, 17 + c.pieces);
    const double before = UsedLength(m.outlines);
    const CompactionRun run = RunCompaction(m, s);
    // Any of the three ordinary endings will do, since which one comes first depends on the marker
    // and the loop limit. The assertion ends the test on other codes, whose positions are not
    // worth judging.
    ASSERT_TRUE(run.result == CompactionLoopsLimit || run.result == CompactionConverged ||
                run.result == CompactionNoProgress)
        << "result " << run.result;
    // The results are offsets for each piece, not positions, so they are applied to the run's
    // outlines before anything is measured.
    const auto moved = Applied(run.outlines, run.results);
    ExpectSoundMarker(moved, m.width, s.minDistTol, before);
    // Only loose markers must gain, and by more than 1.0, so that a change in the last digits does
    // not count as compaction. For garments_500 this has to happen within three loops.
    if (c.slack > 0) {
        EXPECT_LT(UsedLength(moved), before - 1.0) << "a loose marker gets shorter";
    }
}

// The last four cases go below the sums' grid: at the adder's tolerance of 0.001 the grid is 1.1 *
// 0.001 = 0.0011, wider than both 0.001 and 0.0005.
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

// A loop's program leaves out the pair rows that hold wherever the pieces may go this
// loop; its optimum still keeps every pair row, so it is the optimum of them all.
TEST(CompactionLoopProgram, RowsLeftOutHoldAtTheSolution)
{
    platform::testing::TempFolder folder{"compact-program"};
    platform::testing::ScopedEnvVar home{"VELMORA_HOME", folder.Path().string()};
    for (const int pieces : {20, 60}) {
        SCOPED_TRACE(pieces);
        const SyntheticMarker m = MakeMarker(pieces, true, 120.0, 1.0, 4.0, 17 + unsigned(pieces));
        const int32_t n = int32_t(m.outlines.size());
        // One entry more than there are pieces, for the marker's boundary, which is the record
        // after them. The problem gets raw pointers to both vectors, so they are declared before
        // it and must not be resized while it lives.
        std::vector<InterfacePoint> results(std::size_t(n) + 1, {0, 0});
        std::vector<int32_t> fixed(std::size_t(n) + 1, 0);
        CompactionProblem problem(n, results.data(), m.width, 1.0, 5, 0.05, 0.5, 5, fixed.data(), false,
                                  false, false);
        for (int32_t i = 0; i < n; ++i)
            problem.AddPiece(i, m.outlines[std::size_t(i)].data(),
                             int32_t(m.outlines[std::size_t(i)].size()));
        // The order matters: the boundary has to be a record before neighbours are sought, and the
        // regions belong to the links that search finds. Only then can a loop's program be built.
        problem.ShiftToOrigin();
        problem.AddMarkerBoundary();
        problem.FindNeighbours();
        problem.MakeRegions();
        // This program is only counted; SolveLoop is not given it.
        const std::unique_ptr<LinearProgrammingSimplexMethod> program = problem.BuildLoopProgram();
        std::size_t programRows = 0;
        // StoredRows returns the rows end to end, N + 1 values each, so the division gives their
        // number: 15 values with N = 4 are 3 rows.
        for (ConstraintKind kind : {LessOrEqual, MoreOrEqual, Equal})
            programRows += program->StoredRows(kind).size() / std::size_t(program->VariableCount() + 1);
        problem.SolveLoop();
        // A stopped solve leaves no optimum to test the rows against.
        ASSERT_FALSE(problem.Stopped());
        const std::vector<double>& x = problem.Solution();
        std::size_t pairRows = 0;
        double worst = 0.0;
        for (int32_t a = 0; a < problem.RecordCount(); ++a)
            for (const NeighbourLink& link : problem.Piece(a).neighbours) {
                // Every linked pair's rows are generated afresh from its region, including those
                // the program dropped. The reference points go in before BuildLines, and NextRow
                // then hands out one row at a time until it returns false.
                ConstraintRegion& region = *link.region;
                region.SetReferencePoints(problem.Piece(a).Reference(),
                                          problem.Piece(link.index).Reference());
                region.BuildLines();
                // Record k owns variables 2k and 2k + 1, so a link between records 3 and 7 reads
                // x[6], x[7], x[14] and x[15].
                const std::size_t va = 2 * std::size_t(a), vb = 2 * std::size_t(link.index);
                double cA[2], cB[2], c0 = 0.0;
                while (region.NextRow(cA, cB, &c0)) {
                    ++pairRows;
                    // A row holds when this sum is at least zero. As worst starts at 0, satisfied
                    // rows leave it alone and it ends as the deepest violation: sums of 0.3 and
                    // -2e-9 give -2e-9, which the tolerance of 1e-7 for rounding lets through.
                    worst = std::min(worst, c0 + cA[0] * x[va] + cA[1] * x[va + 1] + cB[0] * x[vb] +
                                                cB[1] * x[vb + 1]);
                }
            }
        const std::size_t boundRows = 4 * std::size_t(n) + 1;
        EXPECT_LT(programRows, pairRows + boundRows) << "no row was left out";
        EXPECT_GE(worst, -1e-7) << "a row left out is broken at the solution";
    }
}

// A free piece's lower bounds are the program's non-negativity: no row of its own and
// no artificial variable for it in the first phase.
TEST(CompactionLoopProgram, LowerBoundsAreNoRows)
{
    platform::testing::TempFolder folder{"compact-program"};
    platform::testing::ScopedEnvVar home{"VELMORA_HOME", folder.Path().string()};
    // The same arguments as the 20-piece marker of the test above, where 17 + 20 = 37.
    const SyntheticMarker m = MakeMarker(20, true, 120.0, 1.0, 4.0, 37);
    const int32_t n = int32_t(m.outlines.size());
    std::vector<InterfacePoint> results(std::size_t(n) + 1, {0, 0});
    // All flags are zero, so every piece is free; the claim about lower bounds is made for free
    // pieces only.
    std::vector<int32_t> fixed(std::size_t(n) + 1, 0);
    CompactionProblem problem(n, results.data(), m.width, 1.0, 5, 0.05, 0.5, 5, fixed.data(), false, false,
                              false);
    for (int32_t i = 0; i < n; ++i)
        problem.AddPiece(i, m.outlines[std::size_t(i)].data(), int32_t(m.outlines[std::size_t(i)].size()));
    problem.ShiftToOrigin();
    problem.AddMarkerBoundary();
    problem.FindNeighbours();
    problem.MakeRegions();
    const std::unique_ptr<LinearProgrammingSimplexMethod> program = problem.BuildLoopProgram();
    const std::size_t w = std::size_t(program->VariableCount()) + 1;
    // Only this kind is looked at: a lower bound written as a row would be a ≥ row, and each of
    // those brings an artificial variable into phase one.
    const std::vector<double> more = program->StoredRows(MoreOrEqual);
    // Each step skips the right-hand side at the row's start and counts the non-zero coefficients.
    // A bound on one variable has exactly one, so a genuine pair row must show at least two. The
    // stored signs are flipped, which does not matter here: a negated zero still compares equal to
    // 0.0.
    for (std::size_t at = 0; at < more.size(); at += w)
        EXPECT_GT(std::count_if(more.begin() + std::ptrdiff_t(at) + 1, more.begin() + std::ptrdiff_t(at + w),
                                [](double v) { return v != 0.0; }),
                  1)
            << "a bound row at " << at / w;
}
