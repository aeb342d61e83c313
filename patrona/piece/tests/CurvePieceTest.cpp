/*
 * Tests the curve through a run of contour points: its nodes, the cubic segments between them,
 * their lengths, area terms, bounds and flattening. Geometric results are held against dense
 * sampling or hand-worked cubics within a tolerance. Results that come by a second way, such as
 * building two runs together, reusing a piece, copying or moving it, are compared bit for bit with
 * a piece built alone. The flags given with the points are 1 for a curve point and 0 for a corner,
 * and a run goes from one corner to the next or round the whole closed path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "patrona/piece/tests/PathMeasureTestUtil.h"

namespace {

using CurvePieceTest = PathMeasureFixture;

TEST_F(CurvePieceTest, StraightRunMeasuresItsChord)
{
    // Collinear curve points: every tangent runs along the chord.
    auto path = Make({0, 2, 5, 9, 12}, {0, 0, 0, 0, 0}, 0, {0, 1, 1, 1, 0});
    double total = 0.0;
    // SegmentLengthAt(i) measures from point i - 1 to point i, so the sum is 2 + 3 + 4 + 3 = 12
    // and index 2 gives 5 - 2 = 3.
    for (int i = 1; i < 5; ++i)
        total += path->SegmentLengthAt(i);
    EXPECT_NEAR(total, 12.0, 0.005);
    EXPECT_NEAR(path->SegmentLengthAt(2), 3.0, 0.005);
}

TEST_F(CurvePieceTest, ClosedCurveHasWrapNodes)
{
    auto path = Circle(12, 5.0);
    CCurvePiece* piece = path->GetCurvePiece(0, 0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->IsClosed(), 1);
    // A closed curve of 12 points holds 16 nodes. Nodes 0 and 1 repeat points 10 and 11, nodes 2
    // to 13 are the points themselves, and nodes 14 and 15 repeat points 0 and 1. The curve proper
    // runs from node 2 to node 14.
    ASSERT_EQ(piece->NodeCount(), 12 + 4);
    const int f = piece->FirstNode(), l = piece->LastNode();
    EXPECT_EQ(f, 2);
    EXPECT_EQ(l, piece->NodeCount() - 2);
    // The seam: both copies of point 0 have the same neighbours on both sides.
    for (int d = -2; d <= 1; ++d) {
        EXPECT_DOUBLE_EQ(piece->GetNodeX(f + d), piece->GetNodeX(l + d)) << d;
        EXPECT_DOUBLE_EQ(piece->GetNodeY(f + d), piece->GetNodeY(l + d)) << d;
    }
}

TEST_F(CurvePieceTest, CloseNodesMergeAndMeasureToTheNextNode)
{
    auto path = Make({0, 3, 3.001, 6, 9}, {0, 2, 2, 2.5, 0}, 0, {0, 1, 1, 1, 0});
    CCurvePiece* piece = path->GetCurvePiece(0, 4);
    // Points 1 and 2 lie about 0.001 apart and share node 1, so five points give four nodes.
    ASSERT_EQ(piece->NodeCount(), 4);
    EXPECT_EQ(piece->GetNodePointCount(1), 2);
    // The tiny segment 1->2 is measured as nothing; 2->3 on the span of nodes 1->2.
    EXPECT_EQ(path->SegmentLengthAt(2), 0.0);
    const double span = path->SegmentLengthAt(3);
    // A curve is no shorter than the chord between its ends, about 3.04 here, and this gentle one
    // may exceed it only a little.
    EXPECT_GT(span, std::hypot(3.0, 0.5) - 1e-9);
    EXPECT_LT(span, std::hypot(3.0, 0.5) + 0.2);
}

TEST_F(CurvePieceTest, SegmentFractionsAndEnds)
{
    auto path = Circle(8, 10.0);
    CCurveSegment* s = path->GetCurveSegment(3);
    const double length = s->GetLength();
    EXPECT_NEAR(s->LengthToFraction(1.0), length, 0.005);
    EXPECT_EQ(s->LengthToFraction(0.0), 0.0);
    EXPECT_NEAR(s->LengthToFraction(0.5), length / 2.0, 0.01);  // symmetric span

    double fraction = -1.0;
    // The second argument says from which end the length counts: 1 from the start, 0 from the end.
    // At length 0 that gives point 3 and point 4, the two ends of segment 3.
    Cpoint_type p = s->PointAtLength(0.0, 1, &fraction, nullptr);
    EXPECT_NEAR(p.x, path->GetX(3), 1e-9);
    EXPECT_NEAR(p.y, path->GetY(3), 1e-9);
    EXPECT_EQ(fraction, 0.0);
    p = s->PointAtLength(0.0, 0, &fraction, nullptr);
    EXPECT_NEAR(p.x, path->GetX(4), 1e-3);
    EXPECT_NEAR(p.y, path->GetY(4), 1e-3);

    // The point at a length lies at that arc length along a dense polyline of the cubic.
    for (double d : {0.7, 2.5, 5.0, length - 0.3}) {
        Cpoint_type dir;
        p = s->PointAtLength(d, 1, &fraction, &dir);
        double walked = 0.0, px = path->GetX(3), py = path->GetY(3);
        // The span is about 7.85 long, so a step is about 0.0004 and the place where the walk
        // stops is far finer than the 0.01 allowed below.
        const int steps = 20000;
        int k = 1;
        for (; k <= steps; ++k) {
            double x, y;
            s->PointAtFraction(static_cast<double>(k) / steps, &x, &y);
            walked += std::hypot(x - px, y - py);
            px = x;
            py = y;
            if (walked >= d)
                break;
        }
        EXPECT_NEAR(p.x, px, 0.01) << d;
        EXPECT_NEAR(p.y, py, 0.01) << d;
        // The direction handed back is a unit vector, whatever the segment's own speed at that
        // point.
        EXPECT_NEAR(std::hypot(dir.x, dir.y), 1.0, 1e-9);
    }
}

// A segment's area term is the integral's twelve terms summed in row order, to the bit,
// over segments from tiny to huge.
TEST_F(CurvePieceTest, AreaTermSumsItsTermsInOrder)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int trial = 0; trial < 2000; ++trial) {
        // Sizes run through thirteen powers of ten, from 1e-6 to 1e6.
        const double scale = std::pow(10.0, trial % 13 - 6);
        double v[8];
        for (double& e : v)
            e = scale * u(rng);
        // A start tangent with no y part makes one whole row of terms zero; the bits must match
        // there too, down to the sign of a zero.
        if (trial % 7 == 0)
            v[5] = 0.0;
        // The eight numbers are the start point, the chord, the start tangent and the change of
        // tangent to the end.
        const CCurveSegment s(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        const double len = std::hypot(v[2], v[3]);
        // With the chord length as the scale of the tangents, y is a cubic in t with these four
        // coefficients, and xd holds the three coefficients of the derivative of x. The product of
        // powers i and j integrates from 0 to 1 to 1 / (i + j + 1). Sums of doubles depend on
        // their order, so rearranging these expressions or the loops below can change the last
        // bits and fail the test.
        const double yc[4] = {v[1], len * v[5], 3.0 * v[3] - 3.0 * len * v[5] - len * v[7],
                              -2.0 * v[3] + 2.0 * len * v[5] + len * v[7]};
        const double xd[3] = {len * v[4], 2.0 * (3.0 * v[2] - 3.0 * len * v[4] - len * v[6]),
                              3.0 * (-2.0 * v[2] + 2.0 * len * v[4] + len * v[6])};
        double integral = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                integral += yc[i] * xd[j] / static_cast<double>(i + j + 1);
        const double expected = 2.0 * integral, got = s.AreaTerm();
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << trial;
    }
}

// Two segments' lengths worked out side by side are each one's own GetLength, to the bit,
// whichever of the two settles first (tiny to huge segments, wild tangents, NaN).
TEST_F(CurvePieceTest, LengthsSideBySideAreEachSegmentsOwnLength)
{
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto make = [&](int trial) {
        const double scale = std::pow(10.0, trial % 11 - 5);
        const double wild = trial % 5 == 0 ? 40.0 : 1.0;
        double v[8];
        for (double& e : v)
            e = scale * u(rng);
        // The tangents are drawn again without the scale, since they are directions and not
        // distances. In every fifth trial they may be as large as 40, which makes curves that are
        // hard to measure.
        for (int k = 4; k < 8; ++k)
            v[k] = wild * u(rng);
        if (trial % 97 == 0)
            v[2] = std::nan("");
        return CCurveSegment(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    };
    int unequalLevels = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // The second segment comes from another trial number, so the pair usually differs in size
        // and in the wildness of its tangents.
        const CCurveSegment a = make(trial), b = make(trial * 7 + 3);
        double la = -1.0, lb = -1.0;
        CCurveSegment::GetLengths(a, b, la, lb);
        // The joint call must not store its result in the segments. If it did, GetLength would
        // only hand that value back and the comparison would prove nothing.
        EXPECT_FALSE(a.LengthKnown());
        const double ea = a.GetLength(), eb = b.GetLength();
        // Bytes are compared because a NaN length is not equal to itself under ==.
        ASSERT_EQ(std::memcmp(&ea, &la, sizeof la), 0) << trial;
        ASSERT_EQ(std::memcmp(&eb, &lb, sizeof lb), 0) << trial;
        unequalLevels += a.GetStep() != b.GetStep() ? 1 : 0;
    }
    // The pairs reach lanes that settle at different steps.
    EXPECT_GT(unequalLevels, 500);
}

// Two runs built together are each what a build of its own gives, bit for bit: runs of
// as many nodes (solved side by side), of different lengths, with merged points, whole;
// in new pieces and in a pair of pieces built again and again, which hold the last pair's
// tangents when a pair the side-by-side solve refuses comes along.
TEST_F(CurvePieceTest, RunsBuiltTogetherAreEachRunBuiltAlone)
{
    // These two live through all trials, so each build finds whatever the one before left behind.
    CCurvePiece reusedFirst, reusedSecond;
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // Compares bits, which is stricter than ==: it tells 0 from -0 and accepts a NaN only with the
    // same bits.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    int compared = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 12 + trial % 30;
        std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        std::vector<int> flags(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * i / n;
            x[static_cast<size_t>(i)] = 30 * std::cos(a) + u(rng);
            y[static_cast<size_t>(i)] = 20 * std::sin(a) + u(rng);
            // Corners every few points; some runs as long as the next one.
            flags[static_cast<size_t>(i)] = i % (trial % 2 ? 4 : 3 + i % 3) != 0;
            if (trial % 5 == 0 && i % 7 == 3) {  // a point that merges into its predecessor
                x[static_cast<size_t>(i)] = x[static_cast<size_t>(i - 1)];
                y[static_cast<size_t>(i)] = y[static_cast<size_t>(i - 1)] + 0.00001;
            }
        }
        if (trial % 50 == 7)
            std::fill(flags.begin(), flags.end(), 1);  // one closed curve
        // Each corner a starts a pair of runs: from a to the next corner b, and from b on to the
        // corner c after it, going round past the last point where needed. On the all-curve
        // contour each point is tried as the start; both searches come full circle there, so a, b
        // and c are the same point and both runs are the closed curve.
        for (int a = 0; a < n; ++a) {
            if (flags[static_cast<size_t>(a)] && trial % 50 != 7)
                continue;
            int b = (a + 1) % n;
            while (b != a && flags[static_cast<size_t>(b)])
                b = (b + 1) % n;
            int c = (b + 1) % n;
            while (c != b && flags[static_cast<size_t>(c)])
                c = (c + 1) % n;
            CCurvePiece first, second, firstAlone, secondAlone;
            CCurvePiece::AssignPair(first, a, b, second, b, c, x.data(), y.data(), n, flags.data());
            CCurvePiece::AssignPair(reusedFirst, a, b, reusedSecond, b, c, x.data(), y.data(), n,
                                    flags.data());
            firstAlone.Assign(a, b, x.data(), y.data(), n, flags.data());
            secondAlone.Assign(b, c, x.data(), y.data(), n, flags.data());
            // The new pair and the reused pair are both held against the same two pieces built
            // alone.
            for (auto [got, alone] :
                 {std::pair{&first, &firstAlone}, std::pair{&second, &secondAlone},
                  std::pair{&reusedFirst, &firstAlone}, std::pair{&reusedSecond, &secondAlone}}) {
                ASSERT_EQ(got->NodeCount(), alone->NodeCount());
                ASSERT_EQ(got->FirstNode(), alone->FirstNode());
                ASSERT_EQ(got->LastNode(), alone->LastNode());
                ASSERT_EQ(got->IsClosed(), alone->IsClosed());
                for (int k = 0; k < got->NodeCount(); ++k) {
                    ASSERT_TRUE(same(got->GetNodeX(k), alone->GetNodeX(k)));
                    ASSERT_TRUE(same(got->GetNodeY(k), alone->GetNodeY(k)));
                    ASSERT_TRUE(same(got->GetNodeTangentX(k), alone->GetNodeTangentX(k)))
                        << trial << " " << k;
                    ASSERT_TRUE(same(got->GetNodeTangentY(k), alone->GetNodeTangentY(k)));
                    ASSERT_TRUE(same(got->GetNodeParam(k), alone->GetNodeParam(k)));
                    ASSERT_TRUE(same(got->GetNodeChord(k), alone->GetNodeChord(k)));
                    ASSERT_EQ(got->GetNodePointCount(k), alone->GetNodePointCount(k));
                }
                // The offsets go up to n, past the end of a short run, so the answers outside the
                // run must agree as well.
                for (int offset = 0; offset < n; ++offset)
                    ASSERT_EQ(got->NodeAtPointOffset(offset), alone->NodeAtPointOffset(offset));
                int p = 0, q = 0, pa = 0, qa = 0;
                got->NodeOffsets(p, q);
                alone->NodeOffsets(pa, qa);
                ASSERT_EQ(p, pa);
                ASSERT_EQ(q, qa);
                ++compared;
            }
        }
    }
    // Guards against a change of the corner pattern that leaves few runs to compare and lets the
    // test pass idly.
    EXPECT_GT(compared, 2000);
}

TEST_F(CurvePieceTest, APieceBuiltAgainIsAPieceBuiltNew)
{
    // Pieces of dropped paths are built again for new ones: whatever a piece held before
    // (a longer run, a closed curve), it ends as a new piece built from the same run.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const int n = 40;
    std::vector<double> x(n), y(n);
    std::vector<int> curves(n, 1), corners(n);
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 30 * std::cos(0.157 * i) + (i % 3) * 0.01;
        y[static_cast<size_t>(i)] = 20 * std::sin(0.157 * i);
        // Corners stand at each multiple of 5, so the runs below start and end on corners.
        corners[static_cast<size_t>(i)] = i % 5 != 0;
    }
    struct Run {
        int a, b;
        const std::vector<int>* flags;
    };
    // All nine combinations are tried. They shrink a piece (0 to 35, then 5 to 10), enlarge it (10
    // to 15, then the closed curve) and turn a closed curve into an open run, the cases where old
    // nodes or the closed mark could be left over.
    const Run before[] = {{0, 0, &curves}, {0, 35, &corners}, {10, 15, &corners}};
    const Run after[] = {{5, 10, &corners}, {0, 0, &curves}, {20, 25, &corners}};
    for (const Run& old : before)
        for (const Run& now : after) {
            CCurvePiece used, fresh;
            used.Assign(old.a, old.b, x.data(), y.data(), n, old.flags->data());
            used.Assign(now.a, now.b, x.data(), y.data(), n, now.flags->data());
            fresh.Assign(now.a, now.b, x.data(), y.data(), n, now.flags->data());
            ASSERT_EQ(used.NodeCount(), fresh.NodeCount());
            EXPECT_EQ(used.FirstNode(), fresh.FirstNode());
            EXPECT_EQ(used.LastNode(), fresh.LastNode());
            EXPECT_EQ(used.IsClosed(), fresh.IsClosed());
            for (int k = 0; k < used.NodeCount(); ++k) {
                EXPECT_TRUE(same(used.GetNodeX(k), fresh.GetNodeX(k)));
                EXPECT_TRUE(same(used.GetNodeTangentX(k), fresh.GetNodeTangentX(k)));
                EXPECT_TRUE(same(used.GetNodeTangentY(k), fresh.GetNodeTangentY(k)));
                EXPECT_TRUE(same(used.GetNodeParam(k), fresh.GetNodeParam(k)));
                EXPECT_TRUE(same(used.GetNodeChord(k), fresh.GetNodeChord(k)));
                EXPECT_EQ(used.GetNodePointCount(k), fresh.GetNodePointCount(k));
            }
            for (int offset = 0; offset < n; ++offset)
                EXPECT_EQ(used.NodeAtPointOffset(offset), fresh.NodeAtPointOffset(offset));
        }
}

// Copies and moves carry the nodes whole, into a piece of any room; a piece moved from
// is left empty and can be built again.
TEST_F(CurvePieceTest, CopiesAndMovesCarryEveryNode)
{
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const int n = 30;
    std::vector<double> x(n), y(n);
    std::vector<int> flags(n);
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = 25 * std::cos(0.21 * i);
        y[static_cast<size_t>(i)] = 15 * std::sin(0.21 * i) + (i % 4) * 0.02;
        flags[static_cast<size_t>(i)] = i % 7 != 0;
    }
    const auto expectSame = [&](const CCurvePiece& a, const CCurvePiece& b) {
        // The node counts must agree before the loop below, which reads both pieces by the same
        // index.
        ASSERT_EQ(a.NodeCount(), b.NodeCount());
        EXPECT_EQ(a.FirstNode(), b.FirstNode());
        EXPECT_EQ(a.LastNode(), b.LastNode());
        for (int k = 0; k < a.NodeCount(); ++k) {
            EXPECT_TRUE(same(a.GetNodeX(k), b.GetNodeX(k)));
            EXPECT_TRUE(same(a.GetNodeY(k), b.GetNodeY(k)));
            EXPECT_TRUE(same(a.GetNodeTangentX(k), b.GetNodeTangentX(k)));
            EXPECT_TRUE(same(a.GetNodeParam(k), b.GetNodeParam(k)));
            EXPECT_TRUE(same(a.GetNodeChord(k), b.GetNodeChord(k)));
            EXPECT_EQ(a.GetNodePointCount(k), b.GetNodePointCount(k));
        }
        for (int offset = 0; offset < n; ++offset)
            EXPECT_EQ(a.NodeAtPointOffset(offset), b.NodeAtPointOffset(offset));
    };
    for (const auto& [a, b] : {std::pair{0, 28}, std::pair{7, 14}, std::pair{0, 0}}) {
        const CCurvePiece source(a, b, x.data(), y.data(), n, flags.data());
        const CCurvePiece copy(source);
        expectSame(copy, source);
        // One target has held a shorter run than most sources and the other the longest, so
        // assignment is tried both where the nodes need more room and where old nodes must go.
        CCurvePiece small(1, 3, x.data(), y.data(), n, flags.data()),
            large(0, 28, x.data(), y.data(), n, flags.data());
        small = source;
        large = source;
        expectSame(small, source);
        expectSame(large, source);
        CCurvePiece moved(std::move(small));
        expectSame(moved, source);
        EXPECT_EQ(small.NodeCount(), 0);
        large = std::move(moved);
        expectSame(large, source);
        EXPECT_EQ(moved.NodeCount(), 0);
        // Building into the emptied piece must give the same nodes again; being moved from leaves
        // it usable.
        moved.Assign(a, b, x.data(), y.data(), n, flags.data());
        expectSame(moved, source);
    }
}

TEST_F(CurvePieceTest, PathsBuiltAfterOthersWentMeasureAsOnAFreshStart)
{
    // The path is dropped when the lambda returns, so its pieces are free for reuse before the
    // next path is built.
    auto measure = [] {
        auto path = Circle(24, 5.0);
        double b[4];
        path->GetBounds(b[0], b[1], b[2], b[3]);
        return std::vector<double>{b[0], b[1], b[2], b[3], path->SegmentLengthAt(3)};
    };
    // Clears the pieces kept for reuse, so the first measurement cannot meet old contents. It has
    // to come before that measurement, which is the standard for the last one.
    ReleaseRecycledCurvePieces();
    const std::vector<double> fresh = measure();
    // Paths of other shapes built, measured and dropped leave their pieces behind.
    for (int points : {7, 60, 13}) {
        auto other = Circle(points, 9.0);
        double b[4];
        other->GetBounds(b[0], b[1], b[2], b[3]);
        other->SegmentLengthAt(1);
    }
    // The values are compared exactly, since reuse may not change even the last bit.
    EXPECT_EQ(measure(), fresh);
}

TEST_F(CurvePieceTest, ExtrapolationUsesTheEndExpansions)
{
    // x0 = 1, chord (4, 0), start tangent (0.6, 0.8), tangent change (0.2, -1.4).
    CCurveSegment s(1.0, 2.0, 4.0, 0.0, 0.6, 0.8, 0.2, -1.4);
    // Here l = 2.4, q = 12 - 7.2 - 0.8 = 4 and c = -8 + 4.8 + 0.8 = -2.4, the coefficients of x
    // for t, t squared and t cubed. Their sum is the chord's 4, so the end lies at x = 5.
    const double L = 4.0, l = L * 0.6, q = 3 * 4.0 - 3 * L * 0.6 - L * 0.2,
                 c = -2 * 4.0 + 2 * L * 0.6 + L * 0.2;
    double x, y, ex, ey;
    s.ExtrapolatedPoint(1.0, &x, &y);
    s.PointAtFraction(1.0, &ex, &ey);
    EXPECT_NEAR(x, ex, 1e-12);
    EXPECT_NEAR(y, ey, 1e-12);
    EXPECT_NEAR(x, 5.0, 1e-12);
    s.ExtrapolatedPoint(-0.5, &x, &y);
    // Before the start the cubic term is dropped: 1 - 1.2 + 1 = 0.8.
    EXPECT_NEAR(x, 1.0 - l / 2 + q / 4, 1e-12);
    s.ExtrapolatedPoint(0.0, &x, &y);
    // At 0 the expansion about the end is used, not the one about the start. Its value is 5, its
    // slope 2.4 + 8 - 7.2 = 3.2 and its square term 4 - 7.2 = -3.2, so one step back gives 5 - 3.2
    // - 3.2 = -1.4, which is 1 + c.
    EXPECT_NEAR(x, 1.0 + c, 1e-12);
}

TEST_F(CurvePieceTest, FlatteningStopsAtCapacity)
{
    auto path = Make({0, 10, 15, 20, 20, 0}, {0, 0, 4, 0, 10, 10}, 1, {0, 0, 1, 0, 0, 0});
    std::vector<platform::Point> out(400);
    // With room for one point just the first corner is written, and the result counts the points
    // written.
    EXPECT_EQ(path->FlattenToDevice(out.data(), 1), 1);
    EXPECT_EQ(out[0].x, BoardViewState().ViewTransform.WorldToDeviceX(0.0));
    EXPECT_EQ(out[0].y, BoardViewState().ViewTransform.WorldToDeviceY(0.0));
    const int n = path->FlattenToDevice(out.data(), 400);
    // Corners appear as they are, the run between 10 and 20 as samples 4 pixels apart.
    ASSERT_GT(n, 8);
    EXPECT_LT(n, 60);
    EXPECT_EQ(out[1].x, BoardViewState().ViewTransform.WorldToDeviceX(10.0));
    // The last point out is the last corner (0, 10). Point 0 is not repeated, although the path is
    // closed.
    EXPECT_EQ(out[static_cast<size_t>(n - 1)].x, BoardViewState().ViewTransform.WorldToDeviceX(0.0));
    EXPECT_EQ(out[static_cast<size_t>(n - 1)].y, BoardViewState().ViewTransform.WorldToDeviceY(10.0));
    // An all-curve path is one run ending at point 0 again.
    auto circle = Circle(16, 10.0);
    const int m = circle->FlattenToDevice(out.data(), 400);
    ASSERT_GT(m, 10);
    EXPECT_NEAR(out[static_cast<size_t>(m - 1)].x, BoardViewState().ViewTransform.WorldToDeviceX(10.0), 1);
}

TEST_F(CurvePieceTest, IntervalBoxesCoverTheCurve)
{
    auto path = Circle(6, 10.0);
    CCurvePiece* piece = path->GetCurvePiece(0, 0);
    std::vector<CBoundsBox> boxes;
    piece->AppendSegmentBounds(boxes);
    // One box comes per segment of the closed curve, without extra ones for the repeated nodes.
    ASSERT_EQ(boxes.size(), 6u);
    double minX = 1e9, maxX = -1e9;
    for (const CBoundsBox& b : boxes) {
        minX = std::min(minX, b.xmin);
        maxX = std::max(maxX, b.xmax);
    }
    const auto dense = Dense(*path);
    double dMin = 1e9, dMax = -1e9;
    for (const Cpoint_type& p : dense) {
        dMin = std::min(dMin, p.x);
        dMax = std::max(dMax, p.x);
    }
    // The boxes together must match the sampled extent from both sides: a box that misses a bulge
    // fails, and so does one that is too generous.
    EXPECT_NEAR(minX, dMin, 1e-3);
    EXPECT_NEAR(maxX, dMax, 1e-3);
}

}  // namespace
