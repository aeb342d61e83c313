/*
 * Checks how CContourPath measures length and area and how it finds points at a distance along an
 * outline, on small shapes whose results follow by hand or from a dense polyline. One fixture
 * serves two suites, PathMeasure for the measures and PathWalk for the walks. Two numberings meet
 * here: the segment length getters take the index of a segment's end point, so 0 is the closing
 * segment, while GetCurveSegment and the segment reported by a walk go by its start point. The bit
 * comparisons call GetAreaAndLength before GetArea and LengthBetween, so that the combined walk
 * meets the caches as the test left them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "patrona/piece/tests/PathMeasureTestUtil.h"

namespace {

using PathMeasure = PathMeasureFixture;
using PathWalk = PathMeasureFixture;

constexpr double kPi = std::numbers::pi;

// A 20 x 10 rectangle whose top side bulges up through one curve run.
std::unique_ptr<CContourPath> Dome()
{
    // Make takes the x values, the y values, the closed flag and one flag per point, 1 for a curve
    // point and 0 for a corner. Here points 2 to 4 form the run, and the corners (0, 10) and (20,
    // 10) bound it.
    return PathMeasureFixture::Make({0, 0, 5, 10, 15, 20, 20}, {0, 10, 13, 14, 13, 10, 0}, 1,
                                    {0, 0, 1, 1, 1, 0, 0});
}

TEST_F(PathMeasure, LengthsAndAreasMatchDensePolylines)
{
    struct Case {
        const char* name;
        std::unique_ptr<CContourPath> path;
        double exactLength, exactArea;  // 0: no closed form
    };
    // A circle of 8 points need not lie close enough to a true circle for the closed formulas, so
    // that row and the dome are held only against their dense polylines.
    Case cases[] = {
        {"circle r10", Circle(64, 10.0), 2 * kPi * 10.0, kPi * 100.0},
        {"coarse circle", Circle(8, 10.0, 3.0, -4.0), 0.0, 0.0},
        {"dome", Dome(), 0.0, 0.0},
        {"square", Make({0, 0, 10, 10}, {0, 10, 10, 0}, 1), 40.0, 100.0},
    };
    for (Case& c : cases) {
        const auto dense = Dense(*c.path);
        // Equal start and end mean one full round, not a length of zero.
        const double length = c.path->LengthBetween(0, 0);
        const double area = c.path->GetArea();
        EXPECT_NEAR(length, PolylineLength(dense, true), 0.01) << c.name;
        EXPECT_NEAR(area, PolylineArea(dense), 0.01) << c.name;
        if (c.exactLength > 0.0) {
            EXPECT_NEAR(length, c.exactLength, 0.01) << c.name;
            EXPECT_NEAR(area, c.exactArea, 0.05) << c.name;
        }
        // Index 0 adds the closing segment, without which the sum would fall short of the full
        // round by one side.
        double sum = 0.0;
        for (int r = 0; r < c.path->GetCount(); ++r)
            sum += c.path->GetSegmentLength(r);
        EXPECT_NEAR(sum, length, 1e-9) << c.name;
    }
}

TEST_F(PathMeasure, AreaIgnoresOrientation)
{
    // The first square runs clockwise and the second counterclockwise, so a signed area would give
    // opposite signs.
    EXPECT_DOUBLE_EQ(Make({0, 0, 1, 1}, {0, 1, 1, 0}, 1)->GetArea(), 1.0);
    EXPECT_DOUBLE_EQ(Make({0, 1, 1, 0}, {0, 0, 1, 1}, 1)->GetArea(), 1.0);
}

TEST_F(PathMeasure, PointAccessWrapsAndCornersFollowTheRules)
{
    auto path = Make({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0}, 0, {0, 1, 1, 1, 1});
    // Indices wrap both ways and by more than one round: with 5 points, -6 becomes 4 and 7 becomes
    // 2.
    EXPECT_DOUBLE_EQ(path->GetPoint(-1).x, 4.0);
    EXPECT_DOUBLE_EQ(path->GetPoint(-6).x, 4.0);
    EXPECT_DOUBLE_EQ(path->GetPoint(7).x, 2.0);
    struct Case {
        // Point 0 is the lone corner. Going forward from 2, the open path stops at its last point,
        // 4, though that is a curve point; the closed one wraps on to 0.
        int closed, next, prev;  // from index 2
    } cases[] = {{0, 4, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        path->Closed = c.closed;
        EXPECT_EQ(path->NextCornerIndex(2), c.next);
        EXPECT_EQ(path->PrevCornerIndex(2), c.prev);
    }
    // With no corner to find, both searches must still end, and they answer 0.
    auto allCurve = Circle(6, 2.0);
    EXPECT_EQ(allCurve->NextCornerIndex(3), 0);
    EXPECT_EQ(allCurve->PrevCornerIndex(3), 0);
    // Previous corners wrap backwards on open paths too.
    auto tail = Make({0, 1, 2, 3}, {0, 1, 0, 1}, 0, {1, 1, 0, 1});
    // From 1 the search passes curve point 0, wraps to curve point 3 and stops at corner 2; the
    // start of an open path does not hold it up.
    EXPECT_EQ(tail->PrevCornerIndex(1), 2);
}

TEST_F(PathMeasure, SegmentLengthRules)
{
    auto open = Make({0, 3, 3}, {0, 0, 4}, 0);
    // Segment 0 runs from the last point (3, 4) back to (0, 0), a 3-4-5 triangle.
    EXPECT_DOUBLE_EQ(open->GetSegmentLength(0), 5.0);  // the closing segment, measured though not drawn
    auto tiny = Make({0, 0.01, 5}, {0, 0, 0}, 1);
    EXPECT_EQ(tiny->SegmentLengthAt(1), 0.0);  // below 0.4 x Tolerance
    EXPECT_EQ(open->StoreSegmentLengths(), 3);
    EXPECT_DOUBLE_EQ(open->GetStoredSegmentLength(2), 4.0);
    // Moving point 2 from (3, 4) to (3, 8) stretches its segment from 4 to 8. The stored value is
    // a snapshot, so code that moves points must call StoreSegmentLengths again to see the new
    // length there.
    open->SetXY(3, 8, 2);
    EXPECT_DOUBLE_EQ(open->GetStoredSegmentLength(2), 4.0);  // stored values stay
    EXPECT_DOUBLE_EQ(open->GetSegmentLength(2), 8.0);
}

// One walk for both measures gives GetArea's and LengthBetween(0, 0)'s bits: curve runs,
// closed loops, a chord below the tolerance, dart interiors, an open path, another start.
TEST_F(PathMeasure, AreaAndLengthInOneWalkAreTheirOwnBits)
{
    // Comparing bytes instead of values tells even 0.0 from -0.0, so any difference in the order
    // of the floating-point sums that changes a result shows up.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::vector<std::unique_ptr<CContourPath>> paths;
    paths.push_back(Circle(64, 10.0));
    paths.push_back(Circle(7, 10.0, 3.0, -4.0));
    paths.push_back(Dome());
    paths.push_back(Make({0, 0.01, 5, 5, 2}, {0, 0, 0, 3, 4}, 1, {0, 1, 1, 0, 1}));
    paths.push_back(Make({0, 10, 12, 14, 24, 24, 0}, {0, 0, 5, 0, 0, 10, 10}, 1, {0, 0, 1, 0, 1, 1, 0}));
    paths.back()->SetDartMarks({0, 1, 3, 2, 0, 0, 0});
    paths.push_back(Make({0, 3, 6, 9, 9}, {0, 2, 1, 3, 8}, 0, {0, 1, 1, 0, 0}));
    paths.push_back(Dome());
    paths.back()->StartIndex = 4;
    // An empty path has no first point to start from, yet both ways of measuring must return and
    // agree.
    paths.push_back(Make({}, {}, 1));
    // Points merged into one node inside a run; an open path that ends in a run (the
    // closing segment wraps into it); two runs that meet at one corner.
    paths.push_back(
        Make({0, 4, 4.0002, 8, 12, 12, 0}, {0, 3, 3.0001, 4, 0, -5, -5}, 1, {0, 1, 1, 1, 0, 0, 0}));
    paths.push_back(Make({0, 3, 6, 9, 12}, {0, 2, 1, 3, 0}, 0, {1, 1, 0, 1, 1}));
    paths.push_back(Make({0, 2, 5, 8, 10, 5}, {0, 3, 4, 3, 0, -4}, 1, {0, 1, 1, 1, 0, 1}));
    // Some segments cached before the walk, the others not.
    paths.push_back(Circle(12, 6.0));
    // Asking for segments 3 and 7 first makes the walk meet a mix of kept and missing segments,
    // which must not change a bit of the sums.
    paths.back()->GetCurveSegment(3);
    paths.back()->GetCurveSegment(7);
    for (size_t i = 0; i < paths.size(); ++i) {
        CContourPath& path = *paths[i];
        double area = -1.0, length = -1.0;
        path.GetAreaAndLength(area, length);
        EXPECT_TRUE(same(area, path.GetArea())) << i;
        EXPECT_TRUE(same(length, path.LengthBetween(0, 0))) << i;
    }
}

TEST_F(PathMeasure, APathKeepsTheCurveSegmentsAskedForAndNoRoomForTheOthers)
{
    // Of a 12-point circle two segments asked for, one twice: the path holds those two,
    // and measures to the bit what a path that kept none measures.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    auto kept = Circle(12, 6.0);
    CCurveSegment* seven = kept->GetCurveSegment(7);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(kept->GetCurveSegment(3), nullptr);
    // The index wraps, 19 becoming 7 on 12 points, and the same pointer comes back, so a repeated
    // request adds no second entry.
    EXPECT_EQ(kept->GetCurveSegment(7 + 12), seven);
    EXPECT_EQ(kept->CurveSegments.size(), 2u);
    auto fresh = Circle(12, 6.0);
    // The two pairs start from different values, so results left unwritten by both calls could not
    // pass as equal.
    double area = -1.0, length = -1.0, freshArea = -2.0, freshLength = -2.0;
    kept->GetAreaAndLength(area, length);
    fresh->GetAreaAndLength(freshArea, freshLength);
    EXPECT_TRUE(same(area, freshArea));
    EXPECT_TRUE(same(length, freshLength));
    // Measuring alone leaves CurveSegments empty; entries come from GetCurveSegment, as the two in
    // the other path did.
    EXPECT_TRUE(fresh->CurveSegments.empty());
}

// The same over seeded outlines of every kind of run: short and long runs (past the
// short solver's 64 points), runs of one point, equal runs side by side, points that
// merge into a node or nearly do, chords below the tolerance, collinear runs, runs of
// points that jump back and forth, open and closed paths, other starts, darts; each
// measured fresh and again once the walk has built its caches.
TEST_F(PathMeasure, AreaAndLengthInOneWalkKeepTheirBitsOnSeededOutlines)
{
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The fixed seed gives the same outlines on each run, so a failing round number can be
    // reproduced. Adding, dropping or reordering a draw changes the outlines that follow.
    std::mt19937 random(46);
    // The generator yields 32-bit values, so dividing by 2 to the 32nd gives a number from 0 up to
    // but not including 1.
    auto unit = [&] { return static_cast<double>(random()) / 4294967296.0; };
    for (int round = 0; round < 400; ++round) {
        // 400 rounds over 8 kinds give 50 outlines of each kind.
        const int kind = round % 8;
        std::vector<double> x, y;
        std::vector<int> flags;
        // Runs of curve points between corners round an ellipse, each run its own length.
        const int runs = 1 + static_cast<int>(random() % 6);
        const double rx = 5.0 + 20.0 * unit(), ry = 5.0 + 20.0 * unit();
        for (int r = 0; r < runs; ++r) {
            // Kind 1 draws 65 to 74 curve points to get past the short solver, kind 2 makes
            // neighbouring runs equal, and the rest draw 0 to 8, where 0 leaves a corner with no
            // run after it.
            const int length = kind == 1   ? 65 + static_cast<int>(random() % 10)
                               : kind == 2 ? 3
                                           : static_cast<int>(random() % 9);
            for (int p = 0; p <= length; ++p) {
                flags.push_back(p == 0 ? 0 : 1);
                // The coordinates are only placeholders, because the angle step below needs the
                // final number of points.
                x.push_back(0.0);
                y.push_back(0.0);
            }
        }
        const int n = static_cast<int>(x.size());
        for (int i = 0; i < n; ++i) {
            // The minus sign makes the outline clockwise. The jitter stays under 0.3 of a step, so
            // the points keep their order round the ellipse until a kind below moves them.
            const double a = -2.0 * std::numbers::pi * (i + 0.3 * unit()) / n;
            x[static_cast<size_t>(i)] = rx * std::cos(a);
            y[static_cast<size_t>(i)] = ry * std::sin(a);
        }
        // Starting at 1 gives each point a predecessor. Going upwards, a point is placed against
        // the already moved one before it, so several close points can pile up in a row.
        for (int i = 1; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            const double pick = unit();
            if (kind == 3 && pick < 0.2) {  // within the merge limit, or just past it
                x[k] = x[k - 1] + (pick < 0.1 ? 0.00005 : 0.0011);
                y[k] = y[k - 1];
            } else if (kind == 4 && pick < 0.2) {  // a chord below the tolerance
                x[k] = x[k - 1] + 0.002;
                y[k] = y[k - 1] + 0.001;
            } else if (kind == 5 && pick < 0.3) {  // back and forth
                x[k] = x[k - 1] - 3.0 * unit();
            } else if (kind == 6) {  // collinear
                y[k] = 2.0;
            }
        }
        if (kind == 7 && round % 16 == 7)
            std::fill(flags.begin(), flags.end(), 1);  // one closed curve
        // A third of the rounds are open. Since 3 and 8 share no factor, each kind comes up both
        // open and closed.
        const int closed = round % 3 != 0 ? 1 : 0;
        auto path = Make(x, y, closed, flags);
        path->StartIndex = static_cast<int>(random() % static_cast<unsigned>(n));
        // The marks need points 1 to 3, and small outlines, which can have a single point, are
        // left without a dart.
        if (kind == 0 && n >= 6) {
            std::vector<int> marks(static_cast<size_t>(n), 0);
            marks[1] = 1;
            marks[2] = 3;
            marks[3] = 2;
            path->SetDartMarks(marks);
        }
        for (int pass = 0; pass < 2; ++pass) {
            double area = -1.0, length = -1.0;
            path->GetAreaAndLength(area, length);
            EXPECT_TRUE(same(area, path->GetArea())) << round << " " << pass;
            EXPECT_TRUE(same(length, path->LengthBetween(0, 0))) << round << " " << pass;
        }
    }
}

TEST_F(PathMeasure, DartInteriorsAreLeftOut)
{
    auto path = Make({0, 10, 12, 14, 24, 24, 0}, {0, 0, 5, 0, 0, 10, 10}, 1);
    // From point 3 round to itself takes in each side once, including both dart legs of hypot(2,
    // 5).
    const double all = path->LengthBetween(3, 3);
    EXPECT_NEAR(all, 10 + 2 * std::hypot(2.0, 5.0) + 10 + 10 + 24 + 10, 1e-9);
    path->SetDartMarks({0, 1, 3, 2, 0, 0, 0});
    EXPECT_NEAR(path->LengthBetween(3, 3), all - 2 * std::hypot(2.0, 5.0), 1e-9);
    // From 0 to 4 only the sides 0-1 and 3-4 count, 10 each; neither the legs nor the 4-wide gap
    // between points 1 and 3 is added.
    EXPECT_NEAR(path->LengthBetween(0, 4), 20.0, 1e-9);
    EXPECT_NEAR(path->LengthBetween(1, 2), 0.0, 1e-9);
}

TEST_F(PathMeasure, LengthAlongSegmentFollowsTheCurve)
{
    auto circle = Circle(16, 10.0);
    CCurveSegment* s = circle->GetCurveSegment(0);
    const double chord = std::hypot(circle->GetX(1) - circle->GetX(0), circle->GetY(1) - circle->GetY(0));
    // The distance is measured on the chord and the result along the curve. Past the chord's end
    // it is held at the full curve length, next to the start it snaps to 0, and half the chord
    // gives the length to fraction 0.5.
    EXPECT_NEAR(circle->LengthAlongSegment(0, chord + 3.0), s->GetLength(), 1e-12);
    EXPECT_EQ(circle->LengthAlongSegment(0, 0.001), 0.0);
    EXPECT_NEAR(circle->LengthAlongSegment(0, chord / 2), s->LengthToFraction(0.5), 1e-12);
    auto square = Make({0, 0, 10, 10}, {0, 10, 10, 0}, 1);
    EXPECT_DOUBLE_EQ(square->LengthAlongSegment(1, 4.0), 4.0);
}

TEST_F(PathMeasure, PointWritesDropTheCaches)
{
    auto path = Circle(8, 10.0);
    const double before = path->GetArea();
    // GetArea must have filled CurvePieces, or finding it empty after the write would prove
    // nothing.
    ASSERT_FALSE(path->CurvePieces.empty());
    // Point 0 moves from (10, 0) to (20, 0), pulling the outline outwards; an area taken from old
    // pieces would not grow.
    path->SetXY(20.0, 0.0, 0);
    EXPECT_TRUE(path->CurvePieces.empty());
    EXPECT_GT(path->GetArea(), before + 10.0);
    // The GetArea call above has built the pieces again, so this write is tested on its own.
    path->SetCurvePoint(0, 0);
    EXPECT_EQ(path->IsCurvePoint(0), 0);
    EXPECT_TRUE(path->CurvePieces.empty());
    // The position goes to device coordinates and back, hence the wide 0.1 allowance.
    path->SetDeviceXY(BoardViewState().ViewTransform.WorldToDeviceX(10.0),
                      BoardViewState().ViewTransform.WorldToDeviceY(0.0), 0);
    EXPECT_NEAR(path->GetX(0), 10.0, 0.1);
}

// ---- walking ---------------------------------------------------------------------------

TEST_F(PathWalk, PointAtDistanceOnASquare)
{
    // Clockwise from the origin: segment 0 goes up, 1 right, 2 down and 3 back to the start. A
    // distance that ends exactly on a corner reports the segment just finished, so 10 from point 0
    // gives segment 0, not 1.
    auto square = Make({0, 0, 10, 10}, {0, 10, 10, 0}, 1);
    struct Case {
        int from;
        double d, x, y, walked;
        int segment;
    } cases[] = {
        {0, 0.0, 0, 0, 0.0, 0},
        {0, 10.0, 0, 10, 10.0, 0},
        {0, 15.0, 5, 10, 15.0, 1},
        {0, -5.0, 5, 0, -5.0, 3},
        {2, 25.0, 0, 5, 25.0, 0},
        {1, 40.0, 0, 10, 40.0, 0},
        {0, 4000005.0, 0, 5, 4000005.0, 0},  // whole rounds skipped
    };
    for (const Case& c : cases) {
        double walked = 0.0;
        int segment = -1;
        Cpoint_type dir;
        const Cpoint_type p = square->PointAtDistance(c.from, c.d, &walked, &segment, &dir);
        EXPECT_NEAR(p.x, c.x, 1e-6) << c.d;
        EXPECT_NEAR(p.y, c.y, 1e-6) << c.d;
        EXPECT_NEAR(walked, c.walked, 1e-3) << c.d;
        EXPECT_EQ(segment, c.segment) << c.d;
    }
    Cpoint_type dir;
    // With the last argument 1, the direction at a corner is the bisector of the sides, here up
    // (0, 1) and right (1, 0). Inside a side, as at distance 5 below, it stays the side's own
    // direction.
    square->PointAtDistance(0, 10.0, nullptr, nullptr, &dir, 1);
    EXPECT_NEAR(dir.x, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(dir.y, std::sqrt(0.5), 1e-9);
    square->PointAtDistance(0, 5.0, nullptr, nullptr, &dir, 1);
    EXPECT_NEAR(dir.y, 1.0, 1e-9);
}

TEST_F(PathWalk, DartsCountNothingAndDegeneratePathsEnd)
{
    auto path = Make({0, 10, 12, 14, 24}, {0, 0, 5, 0, 0}, 0);
    path->SetDartMarks({0, 1, 3, 2, 0});
    double walked = 0.0;
    // 10 units reach the dart and the other 5 go on from (14, 0) to x = 19. The legs use up none
    // of the distance asked for but are included in walked, so the two differ by 2 * hypot(2, 5).
    Cpoint_type p = path->PointAtDistance(0, 15.0, &walked);
    EXPECT_NEAR(p.x, 19.0, 1e-6);
    EXPECT_NEAR(walked, 15.0 + 2 * std::hypot(2.0, 5.0), 1e-6);
    // Open paths walk on over the closing segment.
    p = path->PointAtDistance(0, 30.0);
    // The drawn sides use up 20, and the last 10 run back from (24, 0) towards (0, 0).
    EXPECT_NEAR(p.x, 14.0, 1e-6);

    // Every segment inside a dart, or of no length: the walks end.
    auto allDart = Make({0, 10, 10, 0}, {0, 0, 10, 10}, 1);
    allDart->SetDartMarks({2, 3, 3, 2});
    // No segment can use up any distance here, so a loop that waits for the remainder to reach
    // zero would never end.
    for (double d : {100.0, -100.0, 1e15}) {
        p = allDart->PointAtDistance(1, d, &walked);
        EXPECT_TRUE(std::isfinite(p.x)) << d;
    }
    auto point = Make({3, 3, 3}, {4, 4, 4}, 1);
    for (double d : {5.0, -5.0}) {
        Cpoint_type dir;
        p = point->PointAtDistance(0, d, &walked, nullptr, &dir);
        EXPECT_DOUBLE_EQ(p.x, 3.0);
        EXPECT_DOUBLE_EQ(walked, 0.0);
        // With all points equal there is no direction to derive, and the walk falls back to (1,
        // 0).
        EXPECT_DOUBLE_EQ(dir.x, 1.0);
        EXPECT_DOUBLE_EQ(point->PointAtPolylineDistance(0, d).x, 3.0);
        EXPECT_EQ(point->LocateDistance(0, d), 0.0);
    }
    // Zero-length segments round a short closing chord: the round still ends.
    auto stub = Make({0, 0, 0, 1}, {0, 0, 0, 0}, 0);
    p = stub->PointAtDistance(0, 1e9, &walked);
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(stub->LocateDistance(0, -1e9)));
}

TEST_F(PathWalk, ArcLengthWalkOnACircle)
{
    const double r = 10.0;
    auto circle = Circle(48, r);
    // -12 walks backwards, and 70 is more than the circumference of about 62.8. The expected
    // direction uses one formula for both signs: it follows the path, not the walk.
    for (double d : {0.3, 7.0, 31.0, -12.0, 70.0}) {
        Cpoint_type dir;
        const Cpoint_type p = circle->PointAtDistance(0, d, nullptr, nullptr, &dir);
        const double a = -d / r;  // the circle runs clockwise
        EXPECT_NEAR(p.x, r * std::cos(a), 0.01) << d;
        EXPECT_NEAR(p.y, r * std::sin(a), 0.01) << d;
        EXPECT_NEAR(dir.x, std::sin(a), 0.01) << d;
        EXPECT_NEAR(dir.y, -std::cos(a), 0.01) << d;
    }
}

TEST_F(PathWalk, ChordWalksSnapAndSkipCoincidentPoints)
{
    auto path = Make({0, 10, 10, 10, 0}, {0, 0, 0, 10, 10}, 1);
    Cpoint_type dir;
    // 0.02 short of the corner snaps onto it exactly, hence the check for equality instead of
    // nearness.
    Cpoint_type p = path->PointAtPolylineDistance(0, 10.0 - 0.02, &dir);
    EXPECT_DOUBLE_EQ(p.x, 10.0);
    EXPECT_DOUBLE_EQ(p.y, 0.0);
    p = path->PointAtPolylineDistance(0, 13.0, &dir);
    EXPECT_NEAR(p.x, 10.0, 1e-12);
    EXPECT_NEAR(p.y, 3.0, 1e-12);
    EXPECT_NEAR(dir.y, 1.0, 1e-12);
    // From the first of two coincident points the chord runs to the next distinct one.
    p = path->PointAtPolylineDistance(1, 0.0, &dir);
    EXPECT_NEAR(dir.y, 1.0, 1e-12);
    p = path->PointAtPolylineDistance(0, -5.0, &dir);
    EXPECT_NEAR(p.y, 5.0, 1e-12);
    EXPECT_NEAR(p.x, 0.0, 1e-12);
    // The bisector also skips the zero-length segment, pairing the side that arrives (1, 0) with
    // the one that leaves (0, 1).
    path->PointAtPolylineDistance(1, 0.0, &dir, 1);
    EXPECT_NEAR(dir.x, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(dir.y, std::sqrt(0.5), 1e-9);
}

TEST_F(PathWalk, SegmentPointsAndMidPoints)
{
    auto square = Make({0, 0, 10, 10}, {0, 10, 10, 0}, 1);
    double fraction = 0.0;
    Cpoint_type dir;
    // The third argument picks the side of point 1: 1 measures forward towards point 2, and 14 is
    // held at the side's end, 10; 0 measures back towards point 0, so 3 gives (0, 7).
    Cpoint_type p = square->PointOnSegmentAtDistance(1, 14.0, 1, &fraction, &dir);
    EXPECT_DOUBLE_EQ(p.x, 10.0);
    EXPECT_DOUBLE_EQ(fraction, 1.0);
    EXPECT_NEAR(dir.x, std::sqrt(0.5), 1e-12);  // bisector at the end vertex
    p = square->PointOnSegmentAtDistance(1, 3.0, 0, &fraction, &dir);
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_DOUBLE_EQ(p.y, 7.0);
    int segment = -1;
    // The result lies 15 along from point 0, half of the 30 before the closing side, not 20, half
    // of the full round.
    p = square->MidPointBetween(0, 0, &segment);
    EXPECT_DOUBLE_EQ(p.x, 5.0);
    EXPECT_DOUBLE_EQ(p.y, 10.0);
    EXPECT_EQ(segment, 1);
    EXPECT_DOUBLE_EQ(square->LocateDistance(0, 13.0, &segment), 13.0);
    EXPECT_EQ(segment, 1);
    EXPECT_DOUBLE_EQ(square->LocateDistance(0, -3.0, &segment), -3.0);
    EXPECT_EQ(segment, 3);

    auto circle = Circle(16, 10.0);
    const double chord = std::hypot(circle->GetX(1) - circle->GetX(0), circle->GetY(1) - circle->GetY(0));
    // LocateDistance takes a distance along the chords and returns the length along the curve: all
    // of the first segment and the second up to half its chord.
    const double located = circle->LocateDistance(0, chord + chord / 2);
    EXPECT_NEAR(located, circle->SegmentLengthAt(1) + circle->GetCurveSegment(1)->LengthToFraction(0.5),
                1e-9);
    p = circle->ExtendedPointOnSegment(0, chord / 2);
    const Cpoint_type q = circle->PointAtChordDistance(0, chord / 2);
    EXPECT_NEAR(p.x, q.x, 1e-12);
    // The point lies on the curve; the middle of the chord itself would be only about 9.81 from
    // the centre.
    EXPECT_NEAR(std::hypot(q.x, q.y), 10.0, 0.01);
    // Unlike PointOnSegmentAtDistance, this call does not stop at the ends: -5 continues the side
    // below its start.
    p = square->ExtendedPointOnSegment(0, -5.0);
    EXPECT_DOUBLE_EQ(p.y, -5.0);
    square->PointAtLengthOnSegment(2, 4.0, &fraction, &p);
    EXPECT_DOUBLE_EQ(fraction, 0.4);
    EXPECT_DOUBLE_EQ(p.y, 6.0);
}

}  // namespace
