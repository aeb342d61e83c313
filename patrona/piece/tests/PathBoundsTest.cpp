// Exact bounds of contour paths: the boxes of a path's span (one per straight segment, one
// per Hermite segment of its curve runs), judged against the curve sampled through its own
// segments (CCurveSegment, which the boxes do not use) and against the box of the Bezier
// control points, which holds every curve segment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "patrona/piece/tests/PathMeasureTestUtil.h"

namespace {

using PathBoundsTest = PathMeasureFixture;

CBoundsBox Union(const std::vector<CBoundsBox>& boxes)
{
    CBoundsBox all = boxes.front();
    for (const CBoundsBox& b : boxes) {
        all.xmin = std::min(all.xmin, b.xmin);
        all.xmax = std::max(all.xmax, b.xmax);
        all.ymin = std::min(all.ymin, b.ymin);
        all.ymax = std::max(all.ymax, b.ymax);
    }
    return all;
}

CBoundsBox Bounds(CContourPath& path)
{
    CBoundsBox b;
    path.GetBounds(b.xmin, b.ymin, b.xmax, b.ymax);
    return b;
}

// The segments of the span StartIndex..EndIndex (closed paths ending at their last point
// or at their start: once round).
int SpanSegments(const CContourPath& path)
{
    const int n = path.GetCount();
    if (path.IsClosed())
        return path.GetEndIndex() == n - 1 || path.GetEndIndex() == path.GetStartIndex()
                   ? n
                   : CContourPath::Wrap(path.GetEndIndex() - path.GetStartIndex(), n);
    return std::max(0, path.GetEndIndex() - path.GetStartIndex());
}

// Points along the span's segments: straight ones on their chord, curve ones through the
// path's curve segment.
std::vector<Cpoint_type> SpanSamples(CContourPath& path, int perSegment = 64)
{
    std::vector<Cpoint_type> out;
    const int n = path.GetCount();
    for (int r = 0; r < SpanSegments(path); ++r) {
        const int a = CContourPath::Wrap(path.GetStartIndex() + r, n), b = (a + 1) % n;
        for (int k = 0; k <= perSegment; ++k) {
            const double t = double(k) / perSegment;
            if (!path.IsCurveAt(a) && !path.IsCurveAt(b)) {
                out.emplace_back(path.GetX(a) + t * (path.GetX(b) - path.GetX(a)),
                                 path.GetY(a) + t * (path.GetY(b) - path.GetY(a)));
                continue;
            }
            double x, y;
            path.GetCurveSegment(a)->PointAtFraction(t, &x, &y);
            out.emplace_back(x, y);
        }
    }
    return out;
}

// The box of the span's Bezier control points (chord ends on straight segments).
CBoundsBox ControlBox(CContourPath& path)
{
    std::vector<CBoundsBox> boxes;
    for (int r = 0; r < SpanSegments(path); ++r)
        boxes.push_back(path.SegmentBounds(r));
    return Union(boxes);
}

void ExpectHolds(const CBoundsBox& box, const std::vector<Cpoint_type>& points, double slack)
{
    for (const Cpoint_type& p : points) {
        EXPECT_GE(p.x, box.xmin - slack);
        EXPECT_LE(p.x, box.xmax + slack);
        EXPECT_GE(p.y, box.ymin - slack);
        EXPECT_LE(p.y, box.ymax + slack);
    }
}

TEST_F(PathBoundsTest, StraightSegmentsGiveOneBoxEachAndTheBoxOfThePoints)
{
    const std::vector<double> x = {0, 4, 9, 7, -2}, y = {1, -3, 2, 8, 5};
    for (int closed : {0, 1}) {
        auto path = Make(x, y, closed);
        std::vector<CBoundsBox> boxes;
        path->BuildBoundsList(boxes);
        EXPECT_EQ(boxes.size(), closed ? 5u : 4u) << closed;
        const CBoundsBox all = Union(boxes), b = Bounds(*path);
        EXPECT_EQ(all.xmin, -2);
        EXPECT_EQ(all.xmax, 9);
        EXPECT_EQ(all.ymin, -3);
        EXPECT_EQ(all.ymax, 8);
        EXPECT_EQ(b.xmin, all.xmin);
        EXPECT_EQ(b.ymax, all.ymax);
    }
}

TEST_F(PathBoundsTest, ACurveBulgingPastItsNodesIsBoundedAtItsExtreme)
{
    // A hump: two curve points at the same height between two corners on the ground.
    auto path = Make({0, 5, 10, 15}, {0, 8, 8, 0}, 0, {0, 1, 1, 0});
    const CBoundsBox b = Bounds(*path);
    EXPECT_GT(b.ymax, 8.1) << "the curve rises between its two top nodes";
    double top = -1e9;
    for (const Cpoint_type& p : SpanSamples(*path, 4000))
        top = std::max(top, p.y);
    EXPECT_NEAR(b.ymax, top, 1e-6);
    EXPECT_EQ(b.xmin, 0.0);
    EXPECT_EQ(b.xmax, 15.0);
}

TEST_F(PathBoundsTest, HermiteSegmentBoxesFindTheStationaryPointsOfTheirCoordinate)
{
    // x(s) = a3 s^3 + a2 s^2 + a1 s + p0 with h = 1; y the same values.
    const struct Case {
        const char* name;
        double p0, p1, m0, m1;
        double lo, hi;  // the x range
    } cases[] = {
        // a3 = 0, a2 = -1, a1 = 1: the quadratic's one stationary point, 0.25 at s = 0.5.
        {"quadratic", 0, 0, 1, -1, 0, 0.25},
        // a3 = 1e-9: below the cubic's threshold, bounded as the quadratic it nearly is.
        {"nearly quadratic", 0, 0, 1, -1 + 1e-9, 0, 0.25},
        // a2 = a3 = 0: a straight curve segment keeps the box of its nodes.
        {"straight", 0, 1, 1, 1, 0, 1},
        // a3 = 6, a2 = -9, a1 = 3: both roots inside, a maximum and a minimum.
        {"S-shaped", 0, 0, 3, 3, -std::sqrt(3.0) / 6.0, std::sqrt(3.0) / 6.0},
        // Monotone: no interior extreme.
        {"monotone", 0, 3, 2, 2, 0, 3},
    };
    for (const Case& c : cases) {
        const CBoundsBox b = HermiteSegmentBox(c.p0, c.p0, c.p1, c.p1, c.m0, c.m0, c.m1, c.m1, 1.0);
        EXPECT_NEAR(b.xmin, c.lo, 1e-9) << c.name;
        EXPECT_NEAR(b.xmax, c.hi, 1e-9) << c.name;
        EXPECT_EQ(b.ymin, b.xmin) << c.name;
        EXPECT_EQ(b.ymax, b.xmax) << c.name;
    }
}

TEST_F(PathBoundsTest, AClosedCurveWithoutCornersIsCoveredByItsOneSpline)
{
    auto circle = Circle(8, 10.0);
    std::vector<CBoundsBox> boxes;
    circle->BuildBoundsList(boxes);
    EXPECT_EQ(boxes.size(), 8u);
    const CBoundsBox b = Bounds(*circle);
    ExpectHolds(b, Dense(*circle), 1e-9);
    EXPECT_NEAR(b.xmax, 10.0, 0.05);
    EXPECT_NEAR(b.ymin, -10.0, 0.3);
}

TEST_F(PathBoundsTest, APartOfACurveRunIsBoundedByItsOwnSegmentsOnly)
{
    // A wave of curve points between two corners; the high crest lies outside the span.
    auto path =
        Make({0, 2, 4, 6, 8, 10, 12, 14, 16}, {0, 1, 2, 1, 0, 12, 20, 12, 0}, 0, {0, 1, 1, 1, 1, 1, 1, 1, 0});
    const CBoundsBox whole = Bounds(*path);
    path->StartIndex = 1;
    path->EndIndex = 4;
    path->BoundsValid = 0;
    std::vector<CBoundsBox> boxes;
    path->BuildBoundsList(boxes);
    EXPECT_EQ(boxes.size(), 3u);
    const CBoundsBox part = Bounds(*path);
    ExpectHolds(part, SpanSamples(*path), 1e-9);
    EXPECT_LT(part.ymax, 4.0) << "the crest beyond the span is not in its box";
    EXPECT_GT(whole.ymax, 20.0);
    EXPECT_GE(part.xmin, 2.0 - 1e-9);
    EXPECT_LE(part.xmax, 8.0 + 1e-9);
}

TEST_F(PathBoundsTest, AClosedPathEndingAtItsLastPointIsBoundedOnceRound)
{
    // The closing segment is a curve that bulges down past every point.
    auto path = Make({0, 10, 10, 5, 0}, {0, 0, 10, 12, 10}, 1, {1, 0, 0, 0, 1});
    ASSERT_EQ(path->GetEndIndex(), 4);
    const CBoundsBox b = Bounds(*path);
    ExpectHolds(b, SpanSamples(*path), 1e-9);
    EXPECT_LT(b.xmin, -0.01) << "the curve from point 4 to point 1 swings out past x = 0";
}

// Random outlines with straight and curve segments, whole and in part: the exact box
// holds every sampled point and lies inside the box of the control points.
TEST_F(PathBoundsTest, ExactBoundsHoldTheCurveAndLieInsideTheControlPointBox)
{
    std::mt19937 random(52);
    std::uniform_real_distribution<double> coordinate(-40.0, 40.0);
    std::uniform_int_distribution<int> count(3, 30);
    for (int trial = 0; trial < 80; ++trial) {
        const int n = count(random);
        const int closed = trial % 2;
        std::vector<double> x, y;
        std::vector<int> flags;
        for (int i = 0; i < n; ++i) {
            x.push_back(coordinate(random));
            y.push_back(coordinate(random));
            flags.push_back(random() % 3 != 0);
        }
        if (!closed)
            flags.front() = flags.back() = 0;
        if (trial % 10 == 3)
            std::fill(flags.begin(), flags.end(), closed);  // all curve (a circle-like loop)
        auto path = Make(x, y, closed, flags);
        if (trial % 4 >= 2) {
            path->StartIndex = int(random() % unsigned(n));
            path->EndIndex = closed ? int(random() % unsigned(n))
                                    : path->StartIndex + int(random() % unsigned(n - path->StartIndex));
        }
        const CBoundsBox b = Bounds(*path);
        ExpectHolds(b, SpanSamples(*path), 1e-9);
        if (SpanSegments(*path) == 0)
            continue;
        const CBoundsBox control = ControlBox(*path);
        EXPECT_GE(b.xmin, control.xmin - 1e-9) << trial;
        EXPECT_LE(b.xmax, control.xmax + 1e-9) << trial;
        EXPECT_GE(b.ymin, control.ymin - 1e-9) << trial;
        EXPECT_LE(b.ymax, control.ymax + 1e-9) << trial;
        if (HasFailure())
            return;
    }
}

// Bounds worked out without curve pieces are the bounds worked out from the pieces, to the
// bit: short runs of points apart that no piece holds are solved on the stack and leave no
// piece; a run too long for the stack, or with points merged, still takes its piece.
TEST_F(PathBoundsTest, BoundsWithoutCurvePiecesAreTheSameToTheBit)
{
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::mt19937 random(7);
    for (int trial = 0; trial < 60; ++trial) {
        const auto [longRun, merged, closed, x, y, flags] = MakeRandomCurveTrial(trial, random);
        const int n = int(x.size());
        auto kept = Make(x, y, closed, flags), notKept = Make(x, y, closed, flags);
        if (trial % 3 == 2) {
            kept->StartIndex = notKept->StartIndex = int(random() % unsigned(n));
            kept->EndIndex = notKept->EndIndex =
                closed ? int(random() % unsigned(n))
                       : kept->StartIndex + int(random() % unsigned(n - kept->StartIndex));
        }
        KeepEveryCurvePiece(*kept);
        const size_t keptPieces = kept->CurvePieces.size();
        std::vector<CBoundsBox> withPieces, without;
        kept->BuildBoundsList(withPieces);
        const CBoundsBox a = Bounds(*kept);
        EXPECT_EQ(kept->CurvePieces.size(), keptPieces) << "the bounds read the pieces kept";
        notKept->BuildBoundsList(without);
        const CBoundsBox b = Bounds(*notKept);
        ASSERT_EQ(withPieces.size(), without.size()) << trial;
        for (size_t i = 0; i < without.size(); ++i) {
            EXPECT_TRUE(same(withPieces[i].xmin, without[i].xmin)) << trial << " " << i;
            EXPECT_TRUE(same(withPieces[i].xmax, without[i].xmax)) << trial << " " << i;
            EXPECT_TRUE(same(withPieces[i].ymin, without[i].ymin)) << trial << " " << i;
            EXPECT_TRUE(same(withPieces[i].ymax, without[i].ymax)) << trial << " " << i;
        }
        EXPECT_TRUE(same(a.xmin, b.xmin) && same(a.xmax, b.xmax) && same(a.ymin, b.ymin) &&
                    same(a.ymax, b.ymax))
            << trial;
        if (!longRun && !merged && std::count(flags.begin(), flags.end(), 0) > 0) {
            EXPECT_TRUE(notKept->CurvePieces.empty()) << trial;
        }
        if (longRun) {
            EXPECT_FALSE(notKept->CurvePieces.empty()) << "a run of 80 points takes its piece";
        }
        if (HasFailure())
            return;
    }
}

TEST_F(PathBoundsTest, TheBoxListRunsFromTheLastBoxAddedAndIsFreedByItsOwner)
{
    auto path = Make({0, 5, 10, 15}, {0, 8, 8, 0}, 0, {0, 1, 1, 0});
    std::vector<CBoundsBox> boxes;
    path->BuildBoundsList(boxes);
    ASSERT_EQ(boxes.size(), 3u);
    CBoundsNode* earlier = new CBoundsNode{nullptr, CBoundsBox::FromPoints(1, 2, -1, -2)};
    CBoundsNode* list = path->BuildBoundsList(earlier);
    size_t i = boxes.size();
    CBoundsNode* node = list;
    for (; node && node != earlier; node = node->next) {
        ASSERT_GT(i, 0u);
        --i;
        EXPECT_EQ(node->box.ymax, boxes[i].ymax);
        EXPECT_EQ(node->box.xmin, boxes[i].xmin);
    }
    EXPECT_EQ(i, 0u);
    ASSERT_EQ(node, earlier);
    EXPECT_EQ(earlier->box.xmin, -1);
    EXPECT_EQ(earlier->box.ymax, 2);
    FreeBoundsList(list);
    FreeBoundsList(nullptr);
}

TEST_F(PathBoundsTest, ABoxWidensOnlyOnTheSideAValueLiesBeyond)
{
    CBoundsBox b = CBoundsBox::FromPoints(4, 1, 2, 3);
    EXPECT_EQ(b.xmin, 2);
    EXPECT_EQ(b.xmax, 4);
    b.ExtendX(3);
    b.ExtendX(-1);
    b.ExtendY(7);
    EXPECT_EQ(b.xmin, -1);
    EXPECT_EQ(b.xmax, 4);
    EXPECT_EQ(b.ymin, 1);
    EXPECT_EQ(b.ymax, 7);
}

}  // namespace
