// Lengths along contour runs and runs deformed to a target length.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "patrona/geomops/ContourLength.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

// Builds small outlines from coordinates, brings one run of points to a target length and measures
// the run again with the same distance function. Runs go forward through the point order, so a
// from index above the to index wraps past point 0. Success is a return of 1 plus the measured
// length; failure is a return of 0 plus an unchanged snapshot. The derived fixture repeats this
// for internal contours, where two marked points take the place of the indices.
class ContourLengthTest : public PieceModelFixture {
protected:
    static double Tol() { return Design().Tolerance / 10.0; }
    // Size -1 measures the base positions; 0 and up pick a size. The points are looked up by index
    // on each call, so the run can be measured again after a change.
    static double Length(Celement& piece, int from, int to, int size = -1)
    {
        return GetContourDistance(piece, size, piece.GetPointAt(from), piece.GetPointAt(to));
    }
    // Base positions and the positions at every size, to see that nothing moved.
    static std::vector<double> Snapshot(const Ccont& c)
    {
        // Each point adds two base values and two more per size, so comparing two snapshots also
        // catches an added or removed point. The tests compare them exactly: even rounding left by
        // moving a point away and back would show.
        std::vector<double> out;
        for (int i = 0; i < c.GetPointCount(); ++i) {
            const CContourPoint& p = *c.GetPointAt(i);
            out.push_back(p.GetX());
            out.push_back(p.GetY());
            for (int s = 0; s < Design().SizeCount; ++s) {
                out.push_back(p.GetXAtSize(s));
                out.push_back(p.GetYAtSize(s));
            }
        }
        return out;
    }
};

// A square with a bulge on its top edge; point 0 is at the top right so that runs over
// the top edge from the left wrap past it.
const Points kBulgedSquare = {{20, 20}, {20, 0}, {0, 0}, {0, 20}, {6, 23}, {14, 23}};

TEST_F(ContourLengthTest, RunOfPointsOnOneSpotMeasuresZero)
{
    auto piece = MakePiece({{0, 0}, {0, 0}, {0.01, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(Length(*piece, 0, 2), 0.0);
    EXPECT_GT(Length(*piece, 0, 3), 9.9);
    // Wrapping past point 0 runs along the closing segment.
    EXPECT_NEAR(Length(*piece, 3, 1), 10.0 + std::hypot(10.0, 10.0), 1e-9);
}

struct LengthCase {
    std::string name;
    Points points;
    int from;
    int to;
    int method;
    double target;
};

TEST_F(ContourLengthTest, EveryMethodReachesTheTargetAndLeavesTheRestAlone)
{
    const Points straight = {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}, {20, -10}, {0, -10}};
    const Points slanted = {{0, 0}, {4, 3}, {8, 5}, {12, 9}, {12, -10}, {0, -10}};
    // The bulge run 3 to 0 starts at 2 * hypot(6, 3) + 8 = 21.42, so 24 deepens it and 20.5
    // flattens it. The slanted run 0 to 3 starts at 5 + 4.47 + 5.66 = 15.13, so its targets cover
    // both growth (20, 18, 21) and shrinking (12, 13, 9).
    const std::vector<LengthCase> cases = {
        {"depth of a bulge", kBulgedSquare, 3, 0, AdjustDepth, 24.0},
        {"depth shallower", kBulgedSquare, 3, 0, AdjustDepth, 20.5},
        {"depth wrapping past point 0", kBulgedSquare, 4, 1, AdjustDepth, 40.0},
        {"straight run bent by the nudge", straight, 0, 4, AdjustDepth, 24.0},
        {"first x", slanted, 0, 3, MoveFirstX, 20.0},
        {"last x", slanted, 0, 3, MoveLastX, 12.0},
        {"first y", slanted, 0, 3, MoveFirstY, 18.0},
        {"last y", slanted, 0, 3, MoveLastY, 13.0},
        {"first along", slanted, 0, 3, MoveFirstAlong, 21.0},
        {"last along", slanted, 0, 3, MoveLastAlong, 9.0},
        {"last along wrapping", kBulgedSquare, 4, 1, MoveLastAlong, 45.0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePiece(c.points);
        const std::vector<std::pair<double, double>> before = ContourXY(*piece);
        ASSERT_EQ(SetContourLength(*piece, piece->GetPointAt(c.from), piece->GetPointAt(c.to), c.target,
                                   c.method, -1),
                  1);
        EXPECT_NEAR(Length(*piece, c.from, c.to), c.target, Tol());
        // Points outside the run stay where they were.
        const int n = piece->GetPointCount();
        // Walks from the point after the run round to its start, which also works for wrapped
        // runs: 3 to 0 visits 1 and 2, 4 to 1 visits 2 and 3. The comparison is exact, without a
        // rounding allowance.
        for (int i = (c.to + 1) % n; i != c.from; i = (i + 1) % n) {
            EXPECT_EQ(piece->GetPointAt(i)->GetX(), before[static_cast<size_t>(i)].first) << i;
            EXPECT_EQ(piece->GetPointAt(i)->GetY(), before[static_cast<size_t>(i)].second) << i;
        }
        // The fixed ends stay.
        const bool fromFixed = c.method == AdjustDepth || c.method == MoveLastX || c.method == MoveLastY ||
                               c.method == MoveLastAlong;
        const int fixed = fromFixed ? c.from : c.to;
        EXPECT_NEAR(piece->GetPointAt(fixed)->GetX(), before[static_cast<size_t>(fixed)].first, 1e-9);
        EXPECT_NEAR(piece->GetPointAt(fixed)->GetY(), before[static_cast<size_t>(fixed)].second, 1e-9);
    }
}

TEST_F(ContourLengthTest, OnlyTheMethodsAxisChanges)
{
    const Points slanted = {{0, 0}, {4, 3}, {8, 5}, {12, 9}, {12, -10}, {0, -10}};
    auto piece = MakePiece(slanted);
    ASSERT_EQ(SetContourLength(*piece, piece->GetPointAt(0), piece->GetPointAt(3), 20.0, MoveLastX, -1), 1);
    EXPECT_NEAR(piece->GetPointAt(3)->GetY(), 9.0, 1e-9);  // x only
    piece = MakePiece(slanted);
    ASSERT_EQ(SetContourLength(*piece, piece->GetPointAt(0), piece->GetPointAt(3), 20.0, MoveFirstY, -1), 1);
    EXPECT_NEAR(piece->GetPointAt(0)->GetX(), 0.0, 1e-9);  // y only
    // Along: the moving end stays on the line through both ends.
    piece = MakePiece(slanted);
    ASSERT_EQ(SetContourLength(*piece, piece->GetPointAt(0), piece->GetPointAt(3), 20.0, MoveLastAlong, -1),
              1);
    const CContourPoint& end = *piece->GetPointAt(3);
    // The line from (0, 0) to (12, 9) satisfies 9x - 12y = 0. The next check is needed too: x
    // above 12 shows that the end moved outward, as growing from 15.13 to 20 requires.
    EXPECT_NEAR(end.GetX() * 9.0 - end.GetY() * 12.0, 0.0, 1e-9);
    EXPECT_GT(end.GetX(), 12.0);
}

TEST_F(ContourLengthTest, FailuresLeaveThePieceAsItWas)
{
    const Points straightOne = {{0, 0}, {10, 0}, {10, -10}, {0, -10}};
    // Under method 13 the run measures 0 while every point lies within the tolerance of
    // `from`, and jumps to the tolerance just beyond: a target inside the jump is never met.
    const Points shortStraight = {{0, 0}, {0.5, 0}, {1, 0}, {1, -10}, {0, -10}};
    const Points twoEndsOnOneSpot = {{0, 0}, {5, 5}, {0, 0.001}, {-5, -5}};
    // 250 is refused because ten times the present length of 21.42 is 214.2. 19 is refused because
    // moving the inner points cannot bring a run below its chord of 20. A single segment has no
    // inner point to move, so it cannot gain depth.
    const std::vector<LengthCase> cases = {
        {"same point", kBulgedSquare, 2, 2, AdjustDepth, 30.0},
        {"more than ten times the length", kBulgedSquare, 3, 0, AdjustDepth, 250.0},
        {"shorter than the chord", kBulgedSquare, 3, 0, AdjustDepth, 19.0},
        {"one straight segment cannot grow", straightOne, 0, 1, AdjustDepth, 12.0},
        {"ends on one spot", twoEndsOnOneSpot, 0, 2, AdjustDepth, 20.0},
        {"unknown method", kBulgedSquare, 3, 0, 5, 24.0},
        {"length jumps across the target", shortStraight, 0, 2, MoveLastAlong, Design().Tolerance * 0.6},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePiece(c.points);
        const std::vector<double> before = Snapshot(*piece);
        EXPECT_EQ(SetContourLength(*piece, piece->GetPointAt(c.from), piece->GetPointAt(c.to), c.target,
                                   c.method, -1),
                  0);
        EXPECT_EQ(Snapshot(*piece), before);
    }
}

TEST_F(ContourLengthTest, TargetAtTheShortestFormLeavesThePieceUnchanged)
{
    // The run starts at 21.42, well above the target, and still must not move. A return of 1
    // therefore does not tell a caller that the piece has changed.
    auto piece = MakePiece(kBulgedSquare);
    const std::vector<double> before = Snapshot(*piece);
    // The chord from point 3 to point 0 is 20 long.
    ASSERT_EQ(SetContourLength(*piece, piece->GetPointAt(3), piece->GetPointAt(0), 20.0 + Tol() / 2,
                               AdjustDepth, -1),
              1);
    EXPECT_EQ(Snapshot(*piece), before);
}

TEST_F(ContourLengthTest, AtASizeOnlyGradePointsMoveAndTheBaseStays)
{
    Sizes(3, 1);
    auto piece = MakePiece({{0, 0}, {5, 4}, {10, 5}, {15, 4}, {20, 0}, {20, -10}, {0, -10}});
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        CContourPoint& p = *piece->GetPointAt(i);
        p.SetXYAtSize(2, p.GetX() * 1.1, p.GetY() * 1.1);
        p.SetXYAtSize(0, p.GetX() * 0.9, p.GetY() * 0.9);
    }
    // With points 1 and 3 no longer grade points, point 2 is the grade point left inside the run 0
    // to 4: the depth change moves it, and 1 and 3 have to follow by grading.
    piece->GetPointAt(1)->SetGradePoint(0);
    piece->GetPointAt(3)->SetGradePoint(0);
    piece->InvalidatePaths();
    const std::vector<std::pair<double, double>> base = ContourXY(*piece);
    const double smallBefore = Length(*piece, 0, 4, 0);
    const double target = Length(*piece, 0, 4, 2) + 3.0;

    ASSERT_EQ(SetContourLength(*piece, piece->GetPointAt(0), piece->GetPointAt(4), target, AdjustDepth, 2),
              1);
    EXPECT_NEAR(Length(*piece, 0, 4, 2), target, Tol());
    EXPECT_EQ(ContourXY(*piece), base);
    EXPECT_NEAR(Length(*piece, 0, 4, 0), smallBefore, 1e-9);
    // The non-grade points were graded again from the grade points around them.
    const Cpoint_type a = At(*piece->GetPointAt(0), 2), m = At(*piece->GetPointAt(2), 2);
    const Cpoint_type between = At(*piece->GetPointAt(1), 2);
    // The sign of the cross product tells on which side of the chord from point 0 to point 2 the
    // point 1 lies. In the base it is 10 * 4 - 5 * 5 = 15, so the value at size 2 must not turn
    // negative; the small slack admits a point on the chord.
    const double cross = (m.x - a.x) * (between.y - a.y) - (m.y - a.y) * (between.x - a.x);
    const double baseCross = (10.0 - 0.0) * (4.0 - 0.0) - (5.0 - 0.0) * (5.0 - 0.0);
    EXPECT_GT(cross * baseCross, -1e-9);  // still on the same side of the chord
}

TEST_F(ContourLengthTest, NotchesKeepTheirPlaceAlongTheRun)
{
    auto piece = MakePiece(kBulgedSquare);
    // A notch 4 cm along the top edge from point 4 at the one size.
    Cnotch* notch = AddNotch(*piece->GetPointAt(4), {4.0});
    // Points 4 and 5 both stand 3 above the chord, so they rise together and the segment between
    // them stays 8 long. Reaching 26 needs two slopes of 9 each, which puts both points at sqrt(81
    // - 36) = 6.71 above it.
    ASSERT_EQ(SetContourLength(*piece, piece->GetPointAt(3), piece->GetPointAt(0), 26.0, AdjustDepth, -1), 1);
    // The segment 4-5 keeps its length under the depth change (it is parallel to the
    // chord), so a proportional notch stays 4 cm along it.
    EXPECT_NEAR(notch->FirstSetShape.PointDistance.GetAt(0), 4.0, 1e-6);
}

struct MapCase {
    Cpoint_type q, m, r, point, want;
};

TEST_F(ContourLengthTest, MapPointToNewBaseKeepsFootFractionAndSide)
{
    // Third case worked through: (5, 3) has its foot halfway along the 10 long base and lies 3 to
    // its left. Halfway along the turned base is (0, 5), and 3 to the left of its upward direction
    // is (-3, 5). In the last case the foot lies before the base, at fraction -0.2, and is not
    // clamped to it.
    const std::vector<MapCase> cases = {
        {{0, 0}, {10, 0}, {20, 0}, {5, 0}, {10, 0}},     // foot scaled
        {{0, 0}, {10, 0}, {20, 0}, {5, 3}, {10, 3}},     // distance kept
        {{0, 0}, {10, 0}, {0, 10}, {5, 3}, {-3, 5}},     // turned with the base
        {{1, 1}, {1, 11}, {1, 6}, {0, 11}, {0, 6}},      // shortened, left side
        {{0, 0}, {10, 0}, {10, 0}, {-2, -1}, {-2, -1}},  // unchanged base
    };
    for (const MapCase& c : cases) {
        const Cpoint_type got = MapPointToNewBase(c.q, c.m, c.r, c.point);
        EXPECT_NEAR(got.x, c.want.x, 1e-12);
        EXPECT_NEAR(got.y, c.want.y, 1e-12);
    }
}

class InternalContourLengthTest : public ContourLengthTest {
protected:
    std::unique_ptr<CspContour> MakeContour(const Points& points, int first, int last)
    {
        auto holder = MakePiece(points);
        std::unique_ptr<CspContour> contour(NewInternalContourFrom(*holder, 0));
        // A negative first index leaves both marked points unset, which is how a test gets a
        // contour without a selected range.
        if (first >= 0) {
            contour->Contour().SetMarkedPointA(contour->GetPointAt(first));
            contour->Contour().SetMarkedPointB(contour->GetPointAt(last));
        }
        return contour;
    }
};

TEST_F(InternalContourLengthTest, SelectedRangeIsMeasuredAndSet)
{
    // The range ends at point 4, so it measures 13.54; counting the last segment of 3 as well
    // would give 16.54.
    auto contour = MakeContour({{0, 0}, {3, 2}, {6, 3}, {9, 2}, {12, 0}, {15, 0}}, 0, 4);
    const double before = GetInternalContourDistance(contour.get(), -1);
    EXPECT_NEAR(before, 2 * std::hypot(3.0, 2.0) + 2 * std::hypot(3.0, 1.0), 1e-9);
    ASSERT_EQ(SetInternalContourLength(contour.get(), 16.0, AdjustDepth, -1), 1);
    EXPECT_NEAR(GetInternalContourDistance(contour.get(), -1), 16.0, Tol());
    EXPECT_EQ(contour->GetPointAt(5)->GetX(), 15.0);
    EXPECT_EQ(contour->GetPointAt(4)->GetX(), 12.0);
}

TEST_F(InternalContourLengthTest, NoContourNoRangeOrFailureChangesNothing)
{
    EXPECT_EQ(GetInternalContourDistance(nullptr, -1), 0.0);
    EXPECT_EQ(SetInternalContourLength(nullptr, 10.0, AdjustDepth, -1), 0);
    auto unselected = MakeContour({{0, 0}, {5, 1}, {10, 0}}, -1, -1);
    EXPECT_EQ(GetInternalContourDistance(unselected.get(), -1), 0.0);
    EXPECT_EQ(SetInternalContourLength(unselected.get(), 12.0, AdjustDepth, -1), 0);
    // This run is 10.20 long, so 500 is more than ten times its length and is refused although a
    // range is selected.
    auto contour = MakeContour({{0, 0}, {5, 1}, {10, 0}}, 0, 2);
    const std::vector<double> before = Snapshot(contour->Contour());
    EXPECT_EQ(SetInternalContourLength(contour.get(), 500.0, AdjustDepth, -1), 0);
    EXPECT_EQ(Snapshot(contour->Contour()), before);
}

}  // namespace
