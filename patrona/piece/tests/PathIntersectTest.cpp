// Path pieces and path intersections, checked against an independent solver: each path
// sampled densely into a polyline (curve segments through their cubic) and the polylines
// crossed with a plain segment-segment intersection.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// Both ends of a polyline edge carry the same segment number, because Polyline starts a new run
// for each path segment. Solve relies on this and reads the number from the first sample of the
// edge.
struct Sample {
    double x, y;
    int segment;  // absolute index of the path segment the polyline edge lies on
};

// A solver crossing, with the segment of the first operand and the segment of the second. Where
// the crossing falls on a point shared by two segments, Solve keeps the pair it meets first, so
// the numbers name the earlier of the two segments.
struct Crossing {
    double x, y;
    int first, second;
};

// An empty curve list is passed on as a null pointer. Otherwise the list needs one flag per point:
// only the bare pointer goes to FromWorld, so a short vector would be read past its end unnoticed.
std::unique_ptr<CContourPath> MakePath(const std::vector<double>& x, const std::vector<double>& y, int closed,
                                       const std::vector<int>& curves = {})
{
    return CContourPath::FromWorld(x, y, closed, curves.empty() ? nullptr : curves.data());
}

// Points spaced evenly in angle, all flagged as curve points, on a closed path. The first point is
// not repeated: with n = 16 the last angle is 15/16 of a turn and closing the path supplies the
// final segment. The curve passes through these points but is not the exact ellipse between them,
// so checks against the ellipse equation need a tolerance.
std::unique_ptr<CContourPath> Ellipse(double cx, double cy, double rx, double ry, int n, double phase = 0.0)
{
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
        const double a = phase + 2.0 * std::numbers::pi * i / n;
        x.push_back(cx + rx * std::cos(a));
        y.push_back(cy + ry * std::sin(a));
    }
    return MakePath(x, y, 1, std::vector<int>(static_cast<size_t>(n), 1));
}

// A wave from x0 to x1 with corners at both ends and curve points between.
std::unique_ptr<CContourPath> Wave(double x0, double x1, int n, double amp, double y0, double period)
{
    // Dividing by n - 1 puts points on both x0 and x1, so n must be at least 2. For example, x0 =
    // -15, x1 = 15 and n = 31 give a step of exactly 1.
    std::vector<double> x, y;
    std::vector<int> curves;
    for (int i = 0; i < n; ++i) {
        const double t = x0 + (x1 - x0) * i / (n - 1);
        x.push_back(t);
        y.push_back(y0 + amp * std::sin(t * 2.0 * std::numbers::pi / period));
        curves.push_back(i > 0 && i < n - 1 ? 1 : 0);
    }
    return MakePath(x, y, 0, curves);
}

// Dense polyline of a path: curve segments sampled through their cubic.
std::vector<std::vector<Sample>> Polyline(CContourPath& path, int perSegment = 64)
{
    // Returns one run per path segment instead of one long polyline, so a gap or an overlap
    // between segments cannot create an edge that belongs to neither. A closed path of n points
    // has n segments, the last running from point n - 1 back to point 0; an open one has n - 1.
    const int n = path.GetCount();
    const int segments = path.IsClosed() ? n : n - 1;
    std::vector<std::vector<Sample>> runs;
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % n;
        std::vector<Sample> run;
        // The first and last segments of an open path are sampled as straight chords, whatever the
        // flag at their inner end. The wave fixtures compared with the solver reach past the
        // outline on both sides, so their crossings stay away from these two segments; a new
        // fixture has to do the same.
        const bool endsAreCorners = !path.IsClosed() && (i == 0 || j == n - 1);
        // One flagged end is enough to make a segment curved, since the curve also runs from a
        // corner to its first curve point. A chord shorter than the design tolerance is taken as
        // straight even when flagged.
        const bool curve =
            (path.IsCurveAt(i) || path.IsCurveAt(j)) && !endsAreCorners &&
            std::hypot(path.GetX(j) - path.GetX(i), path.GetY(j) - path.GetY(i)) >= Design().Tolerance;
        if (curve) {
            CCurveSegment* seg = path.GetCurveSegment(i);
            // Both ends are included, so 64 steps give 65 samples and 64 edges, and neighbouring
            // runs meet in the same path point without a hole that a crossing could slip through.
            for (int k = 0; k <= perSegment; ++k) {
                double x = 0, y = 0;
                seg->PointAtFraction(double(k) / perSegment, &x, &y);
                run.push_back({x, y, i});
            }
        } else {
            run.push_back({path.GetX(i), path.GetY(i), i});
            run.push_back({path.GetX(j), path.GetY(j), i});
        }
        runs.push_back(run);
    }
    return runs;
}

// Solves a + t*r = c + u*s by cross products and accepts the ends of both segments. x and y are
// written only when it returns true. Example: (0,0)-(10,0) with (4,-3)-(4,5) gives den = 80, t =
// 32/80 = 0.4 and u = 30/80 = 0.375, so the crossing is (4, 0).
bool SegmentCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy,
                  double& x, double& y)
{
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const double den = rx * sy - ry * sx;
    // den is the product of both lengths and the sine of the angle between them, so parallel,
    // collinear and zero-length segments all end here. Overlaps therefore yield no crossing, and
    // paths that run along each other cannot be checked with this solver.
    if (std::fabs(den) < 1e-14)
        return false;
    const double t = ((cx - ax) * sy - (cy - ay) * sx) / den;
    const double u = ((cx - ax) * ry - (cy - ay) * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    x = ax + t * rx;
    y = ay + t * ry;
    return true;
}

// Tries every edge of a against every edge of b. The cost is the product of the edge counts:
// outlines of 16 and 13 curve segments at 64 edges each mean 1024 x 832, about 850,000 tests,
// which is worth knowing before raising perSegment.
std::vector<Crossing> Solve(const std::vector<std::vector<Sample>>& a,
                            const std::vector<std::vector<Sample>>& b)
{
    std::vector<Crossing> out;
    for (const auto& ra : a)
        for (size_t i = 0; i + 1 < ra.size(); ++i)
            for (const auto& rb : b)
                for (size_t j = 0; j + 1 < rb.size(); ++j) {
                    double x, y;
                    if (!SegmentCross(ra[i].x, ra[i].y, ra[i + 1].x, ra[i + 1].y, rb[j].x, rb[j].y,
                                      rb[j + 1].x, rb[j + 1].y, x, y))
                        continue;
                    // A crossing on a sample shared by two edges is hit by both of them, since
                    // SegmentCross accepts end points. Hits within 1e-3 of one already stored are
                    // dropped, so real crossings in a fixture must lie further apart than that.
                    bool seen = false;
                    for (const Crossing& c : out)
                        seen |= std::hypot(c.x - x, c.y - y) < 1e-3;
                    if (!seen)
                        out.push_back({x, y, ra[i].segment, rb[j].segment});
                }
    return out;
}

// Lays the linked records out for indexing. The pointers are borrowed from the chain: they dangle
// once DeleteChain has run, and freeing the chain stays with the caller. A null chain gives an
// empty vector.
std::vector<CPathIntersection*> Records(CPathIntersection* chain)
{
    std::vector<CPathIntersection*> out;
    for (CPathIntersection* r = chain; r; r = r->Next())
        out.push_back(r);
    return out;
}

// The chain order is by GetOtherIndex first and by GetParamA within one index. Equal parameters
// are allowed, so two records at the same place do not fail. Chains of none or one pass without a
// check.
void ExpectSorted(const std::vector<CPathIntersection*>& records)
{
    for (size_t i = 1; i < records.size(); ++i) {
        const auto* p = records[i - 1];
        const auto* q = records[i];
        EXPECT_TRUE(p->GetOtherIndex() < q->GetOtherIndex() ||
                    (p->GetOtherIndex() == q->GetOtherIndex() && p->GetParamA() <= q->GetParamA()))
            << "record " << i;
    }
}

// Projects the point on each edge and clamps the foot to the edge, so beyond an end the distance
// is to that end point. A zero-length edge uses t = 0 instead of dividing by zero. With no edges
// the result stays 1e300, which fails a caller's upper limit.
double DistanceToPolyline(const std::vector<std::vector<Sample>>& runs, double x, double y)
{
    double best = 1e300;
    for (const auto& run : runs)
        for (size_t i = 0; i + 1 < run.size(); ++i) {
            const double dx = run[i + 1].x - run[i].x, dy = run[i + 1].y - run[i].y;
            const double dd = dx * dx + dy * dy;
            double t = dd > 0 ? ((x - run[i].x) * dx + (y - run[i].y) * dy) / dd : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(run[i].x + t * dx - x, run[i].y + t * dy - y));
        }
    return best;
}

// Every solver crossing is found once, with its segments; every record lies on both
// operands. A shallow crossing is only as sharp as the subdivision's 0.001 boxes allow
// along the curves, hence the looser match.
void ExpectMatches(const std::vector<Crossing>& expected, const std::vector<CPathIntersection*>& records,
                   const std::vector<std::vector<Sample>>& a, const std::vector<std::vector<Sample>>& b,
                   bool checkFirst = true)
{
    // This distance has to exceed the error of a shallow crossing but stay below the spacing of
    // separate crossings in a fixture, or one record would count for two of them.
    constexpr double match = 0.02;
    // A wrong count does not stop the function, so the loops below still report which crossing is
    // missing or doubled.
    EXPECT_EQ(records.size(), expected.size());
    for (const Crossing& c : expected) {
        // Exactly one hit is wanted: 0 means the crossing was missed, 2 that the same crossing was
        // recorded twice.
        int hits = 0;
        for (const auto* r : records) {
            if (std::hypot(r->GetX() - c.x, r->GetY() - c.y) < match) {
                ++hits;
                // The numbers go crosswise to the names: GetOtherIndex holds the segment of the
                // first operand and GetSegmentIndex that of the second. A caller that passes false
                // compares the first one itself.
                if (checkFirst) {
                    EXPECT_EQ(r->GetOtherIndex(), c.first) << c.x << "," << c.y;
                }
                EXPECT_EQ(r->GetSegmentIndex(), c.second) << c.x << "," << c.y;
            }
        }
        EXPECT_EQ(hits, 1) << "crossing " << c.x << "," << c.y;
    }
    // The opposite direction: a record with no solver crossing near it must still lie within 0.002
    // of both polylines. The polylines therefore have to be sampled finely enough that their edges
    // stray from the true curve by less than this.
    for (const auto* r : records) {
        EXPECT_LT(DistanceToPolyline(a, r->GetX(), r->GetY()), 0.002) << r->GetX() << "," << r->GetY();
        EXPECT_LT(DistanceToPolyline(b, r->GetX(), r->GetY()), 0.002) << r->GetX() << "," << r->GetY();
    }
}

using PathIntersectTest = PatronaTest;

TEST_F(PathIntersectTest, PieceConstructors)
{
    // Ends 0.0005 apart are too close to give a direction, so cx and cy come out as zero, while
    // the length in u1 and the box keep their true values.
    const CPathPiece tiny(3, 1.0, 2.0, 1.0005, 2.0, 0.0);
    EXPECT_EQ(tiny.kind, CPathPiece::Straight);
    EXPECT_DOUBLE_EQ(tiny.cx, 0.0);
    EXPECT_DOUBLE_EQ(tiny.cy, 0.0);
    EXPECT_NEAR(tiny.u1, 0.0005, 1e-12);
    EXPECT_DOUBLE_EQ(tiny.minX, 1.0);
    EXPECT_DOUBLE_EQ(tiny.maxX, 1.0005);

    // A straight piece is parametrised by length. This one is a 3-4-5 triangle's long side, so u
    // runs from 0 to 5 and u = 2.5 is the midpoint (1.5, 2).
    const CPathPiece line(1, 0.0, 0.0, 3.0, 4.0, 0.0);
    EXPECT_DOUBLE_EQ(line.u1, 5.0);
    EXPECT_DOUBLE_EQ(line.X(2.5), 1.5);
    EXPECT_DOUBLE_EQ(line.Y(2.5), 2.0);
    // Splitting takes the half wanted (0 or 1), the parameter of the cut and the point there. The
    // halves keep the parent's parameter, so the second runs on from 2.5 and does not restart at
    // 0; parameters found on a half therefore hold for the whole piece. The boxes shrink to each
    // half.
    const CPathPiece first(line, 0, 2.5, 1.5, 2.0);
    const CPathPiece second(line, 1, 2.5, 1.5, 2.0);
    EXPECT_DOUBLE_EQ(first.u0, 0.0);
    EXPECT_DOUBLE_EQ(first.u1, 2.5);
    EXPECT_DOUBLE_EQ(first.maxY, 2.0);
    EXPECT_DOUBLE_EQ(second.u0, 2.5);
    EXPECT_DOUBLE_EQ(second.minX, 1.5);
    EXPECT_DOUBLE_EQ(second.maxX, 3.0);

    const CPathPiece filler;
    EXPECT_EQ(filler.kind, 0);
    EXPECT_DOUBLE_EQ(filler.u1, 0.0);
    EXPECT_DOUBLE_EQ(filler.ax, 1.0);

    // Box tests and gaps.
    const CPathPiece far(2, 10.0, 10.0, 11.0, 12.0, 0.0);
    EXPECT_EQ(line.BoxesDisjoint(far), 1);
    EXPECT_EQ(line.BoxesDisjoint(second), 0);
    // The boxes are 7 apart in x (3 to 10) and 6 in y (4 to 10). The gap is the larger of the two,
    // not the diagonal distance of about 9.2.
    EXPECT_DOUBLE_EQ(PieceBoxGap(line, far), 7.0);
    // The window is a square of half-width 1. Round (4, 5) it starts at (3, 4) and just touches
    // the box corner, though that corner is about 1.41 away. Moved to x = 4.5 it starts at 3.5,
    // beyond the box's 3, and the piece is outside.
    EXPECT_EQ(line.IsOutsideWindow(4.0, 5.0, 1.0), 0);
    EXPECT_EQ(line.IsOutsideWindow(4.5, 5.0, 1.0), 1);
    // The box is 3 wide and 4 high. The size is the larger side, not the piece's length of 5.
    EXPECT_DOUBLE_EQ(line.Size(), 4.0);
}

TEST_F(PathIntersectTest, ArcPiecesAreMonotoneQuarters)
{
    // Centre (1, 2), radius 3, and a sweep of three quarters of a turn from angle 0.3. Cuts fall
    // at the multiples of pi/2, where a circle turns back in x or y. An arc that ran across one
    // would leave the box of its end points, which the samples below would show.
    CPathPieceNode* list = PushArcPieces(nullptr, 4, 1.0, 2.0, 3.0, 0.3, 0.3 + 1.5 * std::numbers::pi);
    int count = 0;
    for (CPathPieceNode* n = list; n; n = n->next, ++count) {
        const CPathPiece& p = *n->piece;
        EXPECT_EQ(p.kind, CPathPiece::Arc);
        EXPECT_NEAR(std::hypot(p.xStart - 1.0, p.yStart - 2.0), 3.0, 1e-12);
        for (int k = 1; k < 10; ++k) {
            const double u = p.u0 + (p.u1 - p.u0) * k / 10.0;
            EXPECT_GE(p.X(u), p.minX - 1e-9);
            EXPECT_LE(p.X(u), p.maxX + 1e-9);
            EXPECT_GE(p.Y(u), p.minY - 1e-9);
            EXPECT_LE(p.Y(u), p.maxY + 1e-9);
        }
    }
    EXPECT_EQ(count, 4);  // 0.3 .. pi/2, .. pi, .. 3pi/2, .. 0.3 + 1.5 pi
    // An arc against a straight line through the centre: two crossings.
    CPathPieceNode* line = PushPathPiece(nullptr, new CPathPiece(0, -5.0, 2.0, 7.0, 2.0, 0.0));
    // The line y = 2 meets the full circle at x = 4 (angle 0) and x = -2 (angle pi), and the sweep
    // leaves out angle 0. Angle pi is also the joint of two arc pieces, both of which meet the
    // line there, so a single record shows that the shared point is not counted twice.
    CPathIntersection* chain = IntersectPieceLists(line, list);
    const auto records = Records(chain);
    ASSERT_EQ(records.size(), 1u);  // the sweep covers the point at angle pi only
    EXPECT_NEAR(records[0]->GetX(), -2.0, 0.005);
    EXPECT_NEAR(records[0]->GetY(), 2.0, 0.005);
    chain->DeleteChain();
    FreePathPieceList(line);
    FreePathPieceList(list);
}

TEST_F(PathIntersectTest, CurveRunsSplitIntoMonotonePieces)
{
    // An S-shaped run, a closed all-curve outline and a mixed outline.
    std::vector<std::unique_ptr<CContourPath>> paths;
    paths.push_back(MakePath({0, 2, 0, 2, 0}, {0, 1, 2, 3, 4}, 0, {0, 1, 1, 1, 0}));
    paths.push_back(Ellipse(0, 0, 10, 5, 12));
    paths.push_back(MakePath({0, 10, 10, 5, 0}, {0, 0, 10, 12, 10}, 1, {0, 0, 0, 1, 0}));
    for (auto& path : paths) {
        CPathPieceNode* list = path->BuildPieceList(nullptr);
        // Marks the segments that at least one piece came from, so that a segment lost in the
        // cutting shows up below. The range checks above the write are assertions because the
        // index is used on this vector at once.
        std::vector<int> covered(static_cast<size_t>(path->GetCount()), 0);
        for (CPathPieceNode* n = list; n; n = n->next) {
            const CPathPiece& p = *n->piece;
            ASSERT_GE(p.segmentIndex, 0);
            ASSERT_LT(p.segmentIndex, path->GetCount());
            covered[static_cast<size_t>(p.segmentIndex)] = 1;
            // Monotone: every inner sample stays inside the box of the end points.
            for (int k = 1; k < 20; ++k) {
                const double u = p.u0 + (p.u1 - p.u0) * k / 20.0;
                EXPECT_GE(p.X(u), p.minX - 1e-7);
                EXPECT_LE(p.X(u), p.maxX + 1e-7);
                EXPECT_GE(p.Y(u), p.minY - 1e-7);
                EXPECT_LE(p.Y(u), p.maxY + 1e-7);
            }
            // Cubic pieces lie on the path's own curve segment.
            if (p.kind == CPathPiece::Cubic) {
                CCurveSegment* seg = path->GetCurveSegment(p.segmentIndex);
                // Measures the piece's midpoint against 401 samples of the path's curve segment.
                // The longest spans here are a little over 5 units, so samples lie about 0.013
                // apart and the nearest can be some 0.007 away. Far fewer samples would break the
                // 0.01 limit by spacing alone.
                double best = 1e9;
                for (int k = 0; k <= 400; ++k) {
                    double x, y;
                    seg->PointAtFraction(k / 400.0, &x, &y);
                    best = std::min(best, std::hypot(x - p.X((p.u0 + p.u1) / 2), y - p.Y((p.u0 + p.u1) / 2)));
                }
                EXPECT_LT(best, 0.01);
            }
        }
        const int segments = path->IsClosed() ? path->GetCount() : path->GetCount() - 1;
        for (int i = 0; i < segments; ++i)
            EXPECT_EQ(covered[static_cast<size_t>(i)], 1) << "segment " << i;
        FreePathPieceList(list);
    }
    // The S-run turns back in x twice per inner span: more pieces than spans.
    CPathPieceNode* list = paths[0]->BuildPieceList(nullptr);
    int count = 0;
    for (CPathPieceNode* n = list; n; n = n->next)
        ++count;
    // Five points on an open path make four segments, so a count of 4 would mean that no span had
    // been cut at its turning points.
    EXPECT_GT(count, 4);
    FreePathPieceList(list);
}

// The pieces of a path cut from its short curve runs solved on the stack are the pieces cut
// from the curve pieces a drawing keeps, to the bit, and the cutting keeps no piece; a run
// too long for the stack, or with points merged, takes its piece. A line's crossings then
// come out the same either way.
TEST_F(PathIntersectTest, PiecesCutWithoutCurvePiecesAreTheSameToTheBit)
{
    // Compares the bytes, not the values: 0.0 and -0.0 count as different here, while == would let
    // them pass as equal.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Asks for the curve piece of each run in advance, so that the path holds them before any
    // cutting. k is the flagged end of the span, which makes the search for the corner before and
    // after it stay within that curve run.
    auto keepEveryPiece = [](CContourPath& path) {
        const int n = path.GetCount();
        for (int i = 0; i < n; ++i) {
            const int next = (i + 1) % n;
            if (path.CurveFlags[size_t(i)] || path.CurveFlags[size_t(next)]) {
                const int k = path.CurveFlags[size_t(next)] ? next : i;
                path.GetCurvePiece(path.PrevCornerIndex(k), path.NextCornerIndex(k));
            }
        }
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-40.0, 40.0);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        // The remainders also fix the other choices. Long runs fall on odd trials and are closed;
        // merged ones fall on even trials and are open. The start index is moved when trial % 3 is
        // 2, which includes the long runs but not the merged ones. Changing one divisor shifts
        // these combinations.
        const bool longRun = trial % 6 == 5, merged = trial % 6 == 4;
        const int n = longRun ? 90 : 4 + int(random() % 30u);
        const int closed = trial % 2;
        std::vector<double> x, y;
        std::vector<int> flags;
        for (int i = 0; i < n; ++i) {
            x.push_back(longRun ? 30 * std::cos(0.07 * i) : coordinate(random));
            y.push_back(longRun ? 20 * std::sin(0.07 * i) : coordinate(random));
            // A long outline has corners at points 0 and 80 only: one run of 79 curve points and,
            // over the closing segment, a short one of 9. The other outlines make about two points
            // in three curve points.
            flags.push_back(longRun ? i % 80 != 0 : random() % 3 != 0);
        }
        if (merged) {
            // Puts two curve points 1e-4 apart into the same run. There are at least four points,
            // so 1 and 2 are inner points and the clearing of the end flags below does not undo
            // this.
            x[2] = x[1] + 1e-4;
            y[2] = y[1];
            flags[1] = flags[2] = 1;
        }
        if (!closed)
            flags.front() = flags.back() = 0;
        // Two separate paths from the same numbers, because the curve pieces are stored on the
        // path. With one shared path the first build could leave pieces behind for the second.
        auto kept = MakePath(x, y, closed, flags), notKept = MakePath(x, y, closed, flags);
        if (trial % 3 == 2)
            kept->StartIndex = notKept->StartIndex = int(random() % unsigned(n));
        // This has to come before the build: it is what makes this path cut from stored pieces
        // while its twin has none.
        keepEveryPiece(*kept);
        CPathPieceNode* withPieces = kept->BuildPieceList(nullptr);
        CPathPieceNode* without = notKept->BuildPieceList(nullptr);
        const CPathPieceNode *a = withPieces, *b = without;
        for (; a && b; a = a->next, b = b->next) {
            const CPathPiece &p = *a->piece, &q = *b->piece;
            ASSERT_EQ(p.kind, q.kind);
            ASSERT_EQ(p.segmentIndex, q.segmentIndex);
            for (auto [u, v] : {std::pair{p.t0, q.t0},
                                {p.u0, q.u0},
                                {p.u1, q.u1},
                                {p.ax, q.ax},
                                {p.bx, q.bx},
                                {p.cx, q.cx},
                                {p.dx, q.dx},
                                {p.ay, q.ay},
                                {p.by, q.by},
                                {p.cy, q.cy},
                                {p.dy, q.dy},
                                {p.minX, q.minX},
                                {p.maxX, q.maxX},
                                {p.minY, q.minY},
                                {p.maxY, q.maxY}})
                ASSERT_TRUE(same(u, v)) << u << " " << v;
        }
        // The loop stops at the end of the shorter list, so both pointers must be null for the
        // lists to have the same length.
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
        FreePathPieceList(withPieces);
        FreePathPieceList(without);
        // (A closed path with one corner is one run round from it: a piece of its own.)
        if (!longRun && !merged && std::count(flags.begin(), flags.end(), 0) > 1) {
            EXPECT_TRUE(notKept->CurvePieces.empty());
        }
        if (longRun) {
            EXPECT_FALSE(notKept->CurvePieces.empty()) << "a run of 80 points takes its piece";
        }
        const double l[4] = {coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
        // Here the lines are crossed without a ready piece list, so both paths go through their
        // own cutting again, one with curve pieces stored and one without.
        const auto one = Records(kept->IntersectLine(l[0], l[1], l[2], l[3]));
        const auto other = Records(notKept->IntersectLine(l[0], l[1], l[2], l[3]));
        ASSERT_EQ(one.size(), other.size());
        for (size_t i = 0; i < one.size(); ++i) {
            EXPECT_TRUE(same(one[i]->GetX(), other[i]->GetX()) && same(one[i]->GetY(), other[i]->GetY()));
            EXPECT_EQ(one[i]->GetSegmentIndex(), other[i]->GetSegmentIndex());
        }
        if (!one.empty()) {
            one.front()->DeleteChain();
            other.front()->DeleteChain();
        }
    }
}

TEST_F(PathIntersectTest, StraightPairsTable)
{
    // pa and pb are the expected lengths along a and b. The coordinates are compared only for rows
    // with one record. In "just past end of second" the segment stops 0.0005 short of the first
    // and still gets a record, with pb = 1 at the extended crossing; a gap of 0.01 gives none. The
    // zero-length row expects 0 for both, although its point lies 3 along the first segment.
    struct Case {
        const char* name;
        double a[4], b[4];
        int records;
        double x, y, pa, pb;
    };
    const Case cases[] = {
        {"right angle", {0, 0, 10, 0}, {4, -3, 4, 5}, 1, 4, 0, 4, 3},
        {"at end of first", {0, 0, 10, 0}, {10, -1, 10, 1}, 1, 10, 0, 10, 1},
        {"just past end of second", {0, 0, 10, 0}, {5, 1, 5, 0.0005}, 1, 5, 0, 5, 1},
        {"beyond end of second", {0, 0, 10, 0}, {5, 1, 5, 0.01}, 0, 0, 0, 0, 0},
        {"collinear overlap", {0, 0, 10, 0}, {5, 0, 15, 0}, 2, 10, 0, 10, 5},
        {"point on segment", {0, 0, 10, 0}, {3, 0, 3, 0}, 1, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPathPiece r(0, c.a[0], c.a[1], c.a[2], c.a[3], 0.0);
        CPathPiece s(7, c.b[0], c.b[1], c.b[2], c.b[3], 0.0);
        // IntersectPieces is called directly here, and the search state outlives a call, so it is
        // reset by hand to keep one row from affecting the next.
        ResetPathSearchState();
        // The budget is passed by reference and drops by one for each record made: the collinear
        // row makes two and leaves 3.
        int budget = 5;
        CPathIntersection* chain = IntersectPieces(r, s, budget, nullptr);
        const auto records = Records(chain);
        ASSERT_EQ(static_cast<int>(records.size()), c.records);
        EXPECT_EQ(budget, 5 - c.records);
        if (c.records == 1) {
            EXPECT_NEAR(records[0]->GetX(), c.x, 1e-9);
            EXPECT_NEAR(records[0]->GetY(), c.y, 1e-9);
            EXPECT_NEAR(records[0]->GetParamA(), c.pa, 1e-9);
            EXPECT_NEAR(records[0]->GetParamB(), c.pb, 1e-9);
            EXPECT_EQ(records[0]->GetOtherIndex(), 0);
            EXPECT_EQ(records[0]->GetSegmentIndex(), 7);
        }
        if (c.records == 2) {  // s's start on r, then the end of r on s
            EXPECT_NEAR(records[0]->GetX(), 5, 1e-9);
            EXPECT_NEAR(records[1]->GetX(), 10, 1e-9);
        }
        if (chain)
            chain->DeleteChain();
    }
}

TEST_F(PathIntersectTest, SortedInsert)
{
    // x carries the insertion number, so the final order can be read back from GetX. InsertSorted
    // returns the head, which may be the new record: (2,5) starts the chain, (0,1) goes in front,
    // (2,2) and (1,0) land in between, and (0,0.5) becomes the last new head. Dropping the
    // returned value would lose the front of the chain.
    CPathIntersection* head = nullptr;
    const int first[] = {2, 0, 2, 1, 0};
    const double param[] = {5.0, 1.0, 2.0, 0.0, 0.5};
    for (int i = 0; i < 5; ++i)
        head = (new CPathIntersection(i, 0, first[i], 0, param[i], 0))->InsertSorted(head);
    const auto records = Records(head);
    ASSERT_EQ(records.size(), 5u);
    const double xs[] = {4, 1, 3, 2, 0};  // (0,0.5) (0,1) (1,0) (2,2) (2,5)
    for (size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(records[i]->GetX(), xs[i]);
    ExpectSorted(records);
    EXPECT_EQ(head->GetPrev(), nullptr);
    head->DeleteChain();
}

TEST_F(PathIntersectTest, PathsAgainstIndependentSolver)
{
    struct Fixture {
        const char* name;
        std::unique_ptr<CContourPath> a, b;
    };
    std::vector<Fixture> fixtures;
    fixtures.push_back({"two ellipses", Ellipse(0, 0, 10, 5, 16), Ellipse(3, 1, 6, 8, 13, 0.2)});
    fixtures.push_back({"wave through ellipse", Wave(-15, 15, 31, 3, 1, 7), Ellipse(0, 0, 10, 5, 16)});
    fixtures.push_back({"ellipse against wave", Ellipse(0, 0, 10, 5, 16), Wave(-15, 15, 31, 3, 1, 7)});
    fixtures.push_back({"mixed outline and wave",
                        MakePath({-8, 8, 8, 4, 0, -4, -8}, {-6, -6, 4, 6, 3, 6, 4}, 1, {0, 0, 0, 1, 1, 1, 0}),
                        Wave(-12.3, 11.7, 13, 4, 0, 9)});
    fixtures.push_back(
        {"zigzags", MakePath({0, 2, 4, 6, 8, 10}, {0, 4, 0, 4, 0, 4}, 0), MakePath({0, 10}, {1, 3}, 0)});
    for (Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const auto polyA = Polyline(*f.a), polyB = Polyline(*f.b);
        const auto expected = Solve(polyA, polyB);
        // Guards against a fixture whose paths do not meet, which would compare nothing, and makes
        // expected[0] below valid.
        ASSERT_FALSE(expected.empty());
        CPathIntersection* chain = f.a->Intersect(*f.b);
        const auto records = Records(chain);
        ExpectMatches(expected, records, polyA, polyB);
        ExpectSorted(records);
        if (chain)
            chain->DeleteChain();
        // Round one crossing only the pieces near it take part, and it is found.
        CPathPieceNode* listA = f.a->BuildPieceList(nullptr);
        CPathPieceNode* listB = f.b->BuildPieceList(nullptr);
        // The window selects pieces, not records: a piece that touches it may bring in crossings
        // elsewhere along its length. So the result may hold more than the one crossing, but no
        // more than the full search.
        CPathIntersection* near = IntersectPieceListsNear(listA, listB, expected[0].x, expected[0].y, 0.01);
        const auto nearRecords = Records(near);
        EXPECT_FALSE(nearRecords.empty());
        EXPECT_LE(nearRecords.size(), records.size());
        bool hit = false;
        for (const auto* r : nearRecords)
            hit |= std::hypot(r->GetX() - expected[0].x, r->GetY() - expected[0].y) < 0.02;
        EXPECT_TRUE(hit);
        if (near)
            near->DeleteChain();
        FreePathPieceList(listA);
        FreePathPieceList(listB);
        // The search state is reset by every run: the same answer again.
        chain = f.a->Intersect(*f.b);
        EXPECT_EQ(Records(chain).size(), records.size());
        // The run near one crossing came in between, so this also checks that the tolerance is
        // back at its usual value after both kinds of search.
        EXPECT_EQ(PathSearchState().duplicateTolerance, 0.02);
        if (chain)
            chain->DeleteChain();
    }
}

TEST_F(PathIntersectTest, LinesAgainstIndependentSolver)
{
    auto ellipse = Ellipse(0, 0, 10, 5, 16);
    auto outline = MakePath({-8, 8, 8, 4, 0, -4, -8}, {-6, -6, 4, 6, 3, 6, 4}, 1, {0, 0, 0, 1, 1, 1, 0});
    struct Case {
        const char* name;
        CContourPath* path;
        double x1, y1, x2, y2;
        int start;
    };
    const Case cases[] = {
        {"steep line through a curve run", ellipse.get(), 1, -20, 2, 20, 0},
        {"points close together", ellipse.get(), 0, 0.5, 0.002, 0.504, 5},
        {"line through the curved top", outline.get(), -20, 4.5, 20, 4.7, 2},
        {"line through a corner", outline.get(), -8, -6, 8, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.path->StartIndex = c.start;
        // The solver crosses the whole line, far beyond both given points.
        const double dx = c.x2 - c.x1, dy = c.y2 - c.y1, len = std::hypot(dx, dy);
        // IntersectLine treats its two points as a direction, not as ends, so the solver gets a
        // segment reaching 1000 units to either side of the first point. This matters most for the
        // row whose points are only about 0.0045 apart.
        const std::vector<std::vector<Sample>> line = {{{c.x1 - 1e3 * dx / len, c.y1 - 1e3 * dy / len, 0},
                                                        {c.x1 + 1e3 * dx / len, c.y1 + 1e3 * dy / len, 0}}};
        const auto poly = Polyline(*c.path);
        auto expected = Solve(line, poly);
        ASSERT_FALSE(expected.empty());
        const int n = c.path->GetCount();
        // The solver counts segments from point 0, while the records of IntersectLine count from
        // StartIndex. The second modulo is needed because % keeps a negative sign: with start 5
        // and n = 16, absolute segment 2 gives -3, then 13.
        for (Crossing& e : expected)
            e.second = ((e.second - c.start) % n + n) % n;
        CPathIntersection* chain = c.path->IntersectLine(c.x1, c.y1, c.x2, c.y2);
        const auto records = Records(chain);
        // The line passes through two corners, (-8, -6) and (8, 4), each shared by two segments,
        // hence 2 x 2 = 4 records. The solver merges hits at one place and would report two, so
        // the one-hit-per-crossing check does not fit this row.
        if (std::string(c.name) == "line through a corner") {
            // A vertex shared by two straight segments is one record per segment.
            EXPECT_EQ(records.size(), 4u);
        } else {
            ExpectMatches(expected, records, line, poly, false);
        }
        for (const auto* r : records)
            EXPECT_EQ(r->GetOtherIndex(), 0);
        ExpectSorted(records);
        // The path's pieces built once and crossed twice give the very same records.
        CPathPieceNode* pieces = c.path->BuildPieceList(nullptr);
        // The second round uses the same list again, so a search that altered the caller's pieces
        // would show as a difference. The comparison is exact, and the list is still the caller's
        // to free afterwards.
        for (int round = 0; round < 2; ++round) {
            CPathIntersection* again = c.path->IntersectLine(c.x1, c.y1, c.x2, c.y2, pieces);
            const auto same = Records(again);
            ASSERT_EQ(same.size(), records.size());
            for (size_t i = 0; i < same.size(); ++i) {
                EXPECT_EQ(same[i]->GetX(), records[i]->GetX());
                EXPECT_EQ(same[i]->GetY(), records[i]->GetY());
                EXPECT_EQ(same[i]->GetSegmentIndex(), records[i]->GetSegmentIndex());
            }
            if (again)
                again->DeleteChain();
        }
        FreePathPieceList(pieces);
        if (chain)
            chain->DeleteChain();
        c.path->StartIndex = 0;
    }
}

// A line crossed with a path cuts only the curve spans it can reach into pieces: the
// records are those of the line crossed with every piece of the path, to the bit, for
// lines through the outline, grazing it (inside and just outside the search's reach) and
// far from it, on outlines of short curve runs between corners and of one closed run.
TEST_F(PathIntersectTest, LinesCrossOnlyTheSpansTheyReachWithTheSameRecords)
{
    // A five-lobed outline round (600, -300) with radius 17 to 23, run clockwise by the negative
    // angle. Every fourth of its 96 points is a corner, which gives 24 runs of three curve points
    // each. The ellipse below has no corner and is the single closed run.
    std::vector<double> x, y;
    std::vector<int> curves;
    for (int i = 0; i < 96; ++i) {
        const double a = -2.0 * std::numbers::pi * i / 96;
        const double r = 20.0 + 3.0 * std::sin(5.0 * a);
        x.push_back(600.0 + r * std::cos(a));
        y.push_back(-300.0 + r * std::sin(a));
        curves.push_back(i % 4 != 0);
    }
    auto runs = MakePath(x, y, 1, curves);
    auto ellipse = Ellipse(5, -2, 10, 5, 16);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0, crossings = 0;
    for (CContourPath* path : {runs.get(), ellipse.get()}) {
        double x0, y0, x1, y1;
        path->GetBounds(x0, y0, x1, y1);
        std::vector<std::array<double, 4>> lines;
        // Horizontal and vertical lines at the outline's extremes, moved by less and more
        // than the reach.
        for (double d : {-0.05, -0.011, -0.009, -0.002, -0.0005, 0.0, 0.0005, 0.002, 0.009, 0.011, 0.05}) {
            lines.push_back({x0 - 5, y1 + d, x1 + 5, y1 + d});
            lines.push_back({x0 - 5, y0 - d, x1 + 5, y0 - d});
            lines.push_back({x1 + d, y0 - 5, x1 + d, y1 + 5});
            lines.push_back({x0 - d, y1 + 5, x0 - d, y0 - 5});
        }
        // The point is drawn from the bounds widened by a fifth on each side, so some lines miss
        // the outline. Angles over half a turn cover all lines, since the opposite direction gives
        // the same one.
        for (int k = 0; k < 200; ++k) {
            const double cx = x0 + (x1 - x0) * (1.4 * unit(random) - 0.2);
            const double cy = y0 + (y1 - y0) * (1.4 * unit(random) - 0.2);
            const double a = std::numbers::pi * unit(random);
            lines.push_back({cx, cy, cx + std::cos(a), cy + std::sin(a)});
        }
        CPathPieceNode* pieces = path->BuildPieceList(nullptr);
        for (const auto& l : lines) {
            // With a ready list the line is crossed with all of the path's pieces; without one the
            // path cuts only the spans within reach. The only difference between the two calls is
            // what was left out.
            CPathIntersection* all = path->IntersectLine(l[0], l[1], l[2], l[3], pieces);
            CPathIntersection* reached = path->IntersectLine(l[0], l[1], l[2], l[3]);
            const auto expected = Records(all), got = Records(reached);
            ASSERT_EQ(got.size(), expected.size()) << l[0] << " " << l[1] << " " << l[2] << " " << l[3];
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i]->GetX(), expected[i]->GetX());
                EXPECT_EQ(got[i]->GetY(), expected[i]->GetY());
                EXPECT_EQ(got[i]->GetSegmentIndex(), expected[i]->GetSegmentIndex());
            }
            ++compared;
            crossings += int(got.size());
            for (CPathIntersection* chain : {all, reached})
                if (chain)
                    chain->DeleteChain();
        }
        FreePathPieceList(pieces);
    }
    // Eleven offsets on four sides make 44 lines, plus 200 random ones, for each of two paths. The
    // limit on crossings makes sure the equal results were not mostly pairs of empty lists.
    EXPECT_EQ(compared, 2 * (44 + 200));
    EXPECT_GT(crossings, 400);
    // A line far from a curve run leaves its spans out.
    const CLineReach far(0, 1000, 1, 1000);
    CPathPieceNode* few = runs->BuildPieceList(nullptr, &far);
    CPathPieceNode* every = runs->BuildPieceList(nullptr);
    auto count = [](const CPathPieceNode* n) {
        int c = 0;
        for (; n; n = n->next)
            ++c;
        return c;
    };
    EXPECT_LT(count(few), count(every));
    FreePathPieceList(few);
    FreePathPieceList(every);
}

TEST_F(PathIntersectTest, FirstIntersectionInRange)
{
    auto square = MakePath({0, 10, 10, 0}, {0, 0, 10, 10}, 1);
    square->StartIndex = 1;
    double x = 0, y = 0;
    int segment = -1;
    // Relative segment 0 is (10,0)-(10,10); relative 2 is (0,10)-(0,0).
    EXPECT_EQ(square->FirstIntersectionInRange(0, 1, -5, 3, 15, 3, &x, &y, &segment), 1);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 3, 1e-9);
    EXPECT_EQ(segment, 0);
    // Relative 1 .. 3 runs over the end of the arrays (absolute 2, 3, 0).
    EXPECT_EQ(square->FirstIntersectionInRange(1, 3, -5, 3, 15, 3, &x, &y, &segment), 1);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_EQ(segment, 2);
    // Equal ends find nothing, although the line does cross relative segment 2, as the call before
    // shows. The range thus behaves like a pair of points, and from 2 to 2 there is no segment.
    EXPECT_EQ(square->FirstIntersectionInRange(2, 2, -5, 3, 15, 3, &x, &y, &segment), 0);
    EXPECT_EQ(square->FirstIntersectionInRange(0, 1, -5, 30, 15, 30, &x, &y, &segment), 0);
}

TEST_F(PathIntersectTest, DegenerateAndOverlappingPathsEnd)
{
    // A path of one point has no segment, so its piece list is null, and an intersection must
    // accept that empty list on either side.
    auto single = MakePath({1}, {1}, 0);
    auto ellipse = Ellipse(0, 0, 10, 5, 16);
    EXPECT_EQ(single->BuildPieceList(nullptr), nullptr);
    EXPECT_EQ(single->Intersect(*ellipse), nullptr);
    EXPECT_EQ(ellipse->Intersect(*single), nullptr);
    // A path against itself overlaps everywhere: the budget and the work stack bound the
    // records of every pair of pieces.
    auto copy = Ellipse(0, 0, 10, 5, 16);
    CPathPieceNode* pieces = ellipse->BuildPieceList(nullptr);
    int pieceCount = 0;
    for (CPathPieceNode* n = pieces; n; n = n->next)
        ++pieceCount;
    FreePathPieceList(pieces);
    CPathIntersection* chain = ellipse->Intersect(*copy);
    const auto records = Records(chain);
    EXPECT_FALSE(records.empty());
    // Each pair of pieces may add at most 5 records. Both ellipses have the same shape and so the
    // same number of pieces, which bounds the total at 5 times that number squared.
    EXPECT_LE(static_cast<int>(records.size()), 5 * pieceCount * pieceCount);
    for (const auto* r : records)
        EXPECT_NEAR(r->GetX() * r->GetX() / 100 + r->GetY() * r->GetY() / 25, 1.0, 0.05);
    ExpectSorted(records);
    if (chain)
        chain->DeleteChain();
}

// ---- the pair search against every pair --------------------------------------------

// Every pair whose boxes meet, tried one by one: what MeetingPiecePairs must give.
std::vector<std::pair<int, int>> EveryMeetingPair(const std::vector<const CPathPiece*>& first,
                                                  const std::vector<const CPathPiece*>& second)
{
    // The pairs come out ordered by the first index and then by the second. The tests compare
    // whole vectors, so MeetingPiecePairs has to give this order as well, not just the same set.
    // Null entries are skipped but still take up an index.
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t j = 0; j < second.size(); ++j)
            if (first[i] && second[j] && !first[i]->BoxesDisjoint(*second[j]))
                pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
    return pairs;
}

CPathPiece BoxPiece(double minX, double minY, double maxX, double maxY)
{
    // Only the box is set; the rest stays as in an empty piece and does not match it. Such pieces
    // suit tests of the box search, not IntersectPieces.
    CPathPiece p;
    p.minX = minX;
    p.minY = minY;
    p.maxX = maxX;
    p.maxY = maxY;
    return p;
}

TEST_F(PathIntersectTest, MeetingPairsOfTwoBoxesTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Writing 1.0005 directly could round to a neighbouring double. The sum lands on the exact
    // limit, and nextafter then gives the very next value above it, which must already count as
    // apart.
    const double atSlack = 1.0 + 0.0005;  // rounded as the box test rounds it
    struct Case {
        const char* name;
        CPathPiece a, b;
        bool meet;
    };
    const Case cases[] = {
        {"overlapping", BoxPiece(0, 0, 2, 2), BoxPiece(1, 1, 3, 3), true},
        {"one inside the other", BoxPiece(0, 0, 4, 4), BoxPiece(1, 1, 2, 2), true},
        {"sharing an edge", BoxPiece(0, 0, 1, 1), BoxPiece(1, 0, 2, 1), true},
        {"sharing a corner", BoxPiece(0, 0, 1, 1), BoxPiece(1, 1, 2, 2), true},
        {"gap of the slack", BoxPiece(0, 0, 1, 1), BoxPiece(atSlack, 0, 2, 1), true},
        {"gap just over the slack", BoxPiece(0, 0, 1, 1), BoxPiece(std::nextafter(atSlack, 2.0), 0, 2, 1),
         false},
        {"gap of the slack in y", BoxPiece(0, 0, 1, 1), BoxPiece(0, atSlack, 1, 2), true},
        {"gap just over the slack in y", BoxPiece(0, 0, 1, 1),
         BoxPiece(0, std::nextafter(atSlack, 2.0), 1, 2), false},
        {"apart in x only", BoxPiece(0, 0, 1, 5), BoxPiece(2, 0, 3, 5), false},
        {"apart in y only", BoxPiece(0, 0, 5, 1), BoxPiece(0, 2, 5, 3), false},
        {"horizontal across vertical", BoxPiece(0, 1, 2, 1), BoxPiece(1, 0, 1, 2), true},
        {"two points at one place", BoxPiece(1, 1, 1, 1), BoxPiece(1, 1, 1, 1), true},
        {"point on an edge", BoxPiece(0, 0, 2, 2), BoxPiece(2, 1, 2, 1), true},
        {"collinear horizontals apart", BoxPiece(0, 0, 1, 0), BoxPiece(1.01, 0, 2, 0), false},
        // Boxes set by hand with the ends swapped: the box test still passes them.
        {"inverted box", BoxPiece(5, 0, 3, 1), BoxPiece(0, 0, 10, 1), true},
        {"inverted box in y", BoxPiece(0, 5, 1, 3), BoxPiece(0, 0, 1, 10), true},
        {"NaN minimum", BoxPiece(nan, 0, 1, 1), BoxPiece(0, 0, 1, 1), false},
        {"NaN maximum", BoxPiece(0, 0, 1, 1), BoxPiece(0, 0, 1, nan), false},
        {"reaching to infinity", BoxPiece(0, 0, inf, 1), BoxPiece(1e300, 0, 1e301, 1), true},
    };
    // A box far off along one axis makes the sweep run along that axis; both are tried,
    // and each case in both orders of the operands.
    const CPathPiece farX = BoxPiece(1e6, 0, 1e6 + 1, 1), farY = BoxPiece(0, 1e6, 1, 1e6 + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.BoxesDisjoint(c.b) == 0, c.meet);
        for (const CPathPiece* far : {&farX, &farY}) {
            // The far box is in both lists, so there is always one sure pair, and the null in the
            // middle checks that later indices are not shifted. With farX the "overlapping" row
            // must give (0, 2) and (1, 0); a row that is apart keeps just (0, 2).
            const std::vector<const CPathPiece*> a = {far, &c.a};
            const std::vector<const CPathPiece*> b = {&c.b, nullptr, far};
            EXPECT_EQ(MeetingPiecePairs(a, b), EveryMeetingPair(a, b));
            EXPECT_EQ(MeetingPiecePairs(b, a), EveryMeetingPair(b, a));
        }
    }
}

TEST_F(PathIntersectTest, MeetingPairsOfRandomBoxes)
{
    // Ends on a grid of half the slack, so that boxes touch, meet at the slack and miss
    // it by one step often; spread wide, tall and square so the sweep takes either axis.
    std::mt19937 random(7);
    const double step = 0.00025;
    const struct {
        int width, height, size;
    } spreads[] = {{400, 40, 30}, {40, 400, 30}, {100, 100, 8}, {12, 12, 4}};
    for (const auto& spread : spreads) {
        for (int round = 0; round < 20; ++round) {
            // The count may be 0, so empty lists on one or both sides are among the rounds. A size
            // of 0 in both directions gives a piece that is a single point.
            std::uniform_int_distribution<int> x(0, spread.width), y(0, spread.height), size(0, spread.size),
                count(0, 60);
            std::vector<CPathPiece> pieces[2];
            for (auto& run : pieces) {
                const int n = count(random);
                for (int k = 0; k < n; ++k) {
                    const double x0 = x(random) * step, y0 = y(random) * step;
                    const double x1 = x0 + size(random) * step, y1 = y0 + size(random) * step;
                    // Either direction of the segment: the box is the same.
                    run.push_back(k % 2 ? CPathPiece(k, x0, y0, x1, y1, 0.0)
                                        : CPathPiece(k, x1, y1, x0, y0, 0.0));
                }
            }
            // Addresses are taken only after both vectors are full, since a push_back could move
            // the pieces. Setting the NaN values later changes them in place, so the pointers stay
            // valid and see the change.
            std::vector<const CPathPiece*> a, b;
            for (const CPathPiece& p : pieces[0])
                a.push_back(&p);
            for (const CPathPiece& p : pieces[1])
                b.push_back(&p);
            // A piece of nothing and pieces with a NaN box (they can meet nothing, and
            // must not upset the order of the others).
            if (!b.empty())
                b[b.size() / 2] = nullptr;
            // Takes pieces 5, 14, 23 and so on; odd ones get a NaN in x and even ones in y, so
            // whichever axis the sweep sorts by will meet some.
            for (size_t k = 5; k < pieces[0].size(); k += 9)
                (k % 2 ? pieces[0][k].minX : pieces[0][k].minY) = std::numeric_limits<double>::quiet_NaN();
            SCOPED_TRACE(round);
            ASSERT_EQ(MeetingPiecePairs(a, b), EveryMeetingPair(a, b));
        }
    }
}

// ---- path intersections against every pair, record for record -------------------------

using RecordValues = std::tuple<double, double, int, int, double, double>;

// The records in chain order; the chain is deleted.
std::vector<RecordValues> TakeValues(CPathIntersection* chain)
{
    // Copies the values before the chain is freed, so two results can be compared as vectors.
    // Equality is exact and covers the order as well as both indices and both parameters.
    std::vector<RecordValues> out;
    for (CPathIntersection* r = chain; r; r = r->Next())
        out.emplace_back(r->GetX(), r->GetY(), r->GetOtherIndex(), r->GetSegmentIndex(), r->GetParamA(),
                         r->GetParamB());
    if (chain)
        chain->DeleteChain();
    return out;
}

struct Window {
    double x, y, r;
};

// Every piece of the first list against every piece of the second, the first outer, with
// nothing skipped: the answer the pair search must not change.
CPathIntersection* IntersectEveryPiecePair(CPathPieceNode* first, CPathPieceNode* second,
                                           const Window* window = nullptr)
{
    // Reset once for the whole run, not for each pair. The chain made so far goes into each
    // following call, so the order of the pairs is part of the reference and has to stay first
    // list outer, second list inner.
    ResetPathSearchState();
    CPathIntersection* chain = nullptr;
    for (CPathPieceNode* a = first; a; a = a->next)
        for (CPathPieceNode* b = second; b; b = b->next) {
            if (window && (a->piece->IsOutsideWindow(window->x, window->y, window->r) ||
                           b->piece->IsOutsideWindow(window->x, window->y, window->r)))
                continue;
            // Each pair gets a fresh budget of 5. Declared outside the loops, it would run out
            // after the first few pairs and cut the reference short.
            int budget = 5;
            chain = IntersectPieces(*a->piece, *b->piece, budget, chain);
        }
    return chain;
}

// Intersect, and the search near some of the reference's records, give the reference's
// records in its order.
void ExpectSameAsEveryPair(CContourPath& a, CContourPath& b)
{
    CPathPieceNode* listA = a.BuildPieceList(nullptr);
    CPathPieceNode* listB = b.BuildPieceList(nullptr);
    const auto expected = TakeValues(IntersectEveryPiecePair(listA, listB));
    EXPECT_EQ(TakeValues(a.Intersect(b)), expected);
    std::vector<Window> windows;
    // Every third record serves as the centre of a small window, which keeps the quadratic
    // reference affordable. The huge window added afterwards shuts nothing out, and it is also the
    // one check of the near search left when the paths have no crossing.
    for (size_t k = 0; k < expected.size(); k += 3)
        windows.push_back({std::get<0>(expected[k]), std::get<1>(expected[k]), 0.5});
    windows.push_back({0.0, 0.0, 1e9});
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message() << "near " << w.x << "," << w.y);
        EXPECT_EQ(TakeValues(IntersectPieceListsNear(listA, listB, w.x, w.y, w.r)),
                  TakeValues(IntersectEveryPiecePair(listA, listB, &w)));
    }
    FreePathPieceList(listA);
    FreePathPieceList(listB);
}

TEST_F(PathIntersectTest, SameRecordsAsEveryPairOnDegeneratePaths)
{
    struct Fixture {
        const char* name;
        std::unique_ptr<CContourPath> a, b;
        int startA = 0, startB = 0;
    };
    std::vector<Fixture> fixtures;
    // Steps of horizontal and vertical segments, the second on the first's corners.
    fixtures.push_back({"staircases sharing corners",
                        MakePath({0, 1, 1, 2, 2, 3, 3}, {0, 0, 1, 1, 2, 2, 3}, 0),
                        MakePath({0, 0, 1, 1, 2, 2, 3}, {0, 1, 1, 2, 2, 3, 3}, 0)});
    fixtures.push_back({"square in a square sharing an edge", MakePath({0, 4, 4, 0}, {0, 0, 4, 4}, 1),
                        MakePath({0, 2, 2, 0}, {0, 0, 2, 2}, 1), 2, 1});
    fixtures.push_back({"collinear overlaps", MakePath({0, 3, 6, 9}, {0, 0, 0, 0}, 0),
                        MakePath({-1, 2, 4, 5, 10}, {0, 0, 0, 0, 0}, 0)});
    fixtures.push_back(
        {"ends on ends", MakePath({0, 1, 2, 3}, {0, 1, 0, 1}, 0), MakePath({0, 1, 2, 3}, {1, 0, 1, 0}, 0)});
    // All segments of the first zigzag span y from 0 to 1 and those of the second from 1.0005 to
    // 2. The pairs tried therefore depend on the slack in the box test alone; the next fixture
    // moves the second path clearly within it.
    fixtures.push_back({"zigzags apart by the slack", MakePath({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0}, 0),
                        MakePath({0, 1, 2, 3, 4}, {1.0005, 2, 1.0005, 2, 1.0005}, 0)});
    fixtures.push_back({"zigzags apart by less than the slack", MakePath({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0}, 0),
                        MakePath({0, 1, 2, 3, 4}, {1.0004, 2, 1.0004, 2, 1.0004}, 0)});
    // A three-point curve bulges far beyond its chord; the chord of the other crosses only
    // the bulge.
    fixtures.push_back({"curve bulging past its chord", MakePath({0, 5, 10}, {0, 6, 0}, 0, {0, 1, 0}),
                        MakePath({-2, 12}, {4, 4.5}, 0)});
    fixtures.push_back({"S curves crossing", MakePath({0, 2, 0, 2, 0}, {0, 1, 2, 3, 4}, 0, {0, 1, 1, 1, 0}),
                        MakePath({2, 0, 2, 0, 2}, {0, 1, 2, 3, 4}, 0, {0, 1, 1, 1, 0})});
    fixtures.push_back(
        {"an outline against itself", Ellipse(0, 0, 10, 5, 16), Ellipse(0, 0, 10, 5, 16), 5, 11});
    fixtures.push_back({"mixed outline over the array end",
                        MakePath({-8, 8, 8, 4, 0, -4, -8}, {-6, -6, 4, 6, 3, 6, 4}, 1, {0, 0, 0, 1, 1, 1, 0}),
                        Ellipse(0, 0, 9, 5, 11, 0.3), 4, 9});
    for (Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        f.a->StartIndex = f.startA;
        f.b->StartIndex = f.startB;
        ExpectSameAsEveryPair(*f.a, *f.b);
        // Swapping the operands is a separate case: records are ordered by the first operand's
        // segments, and the pair search gets its two lists the other way round.
        ExpectSameAsEveryPair(*f.b, *f.a);
    }
}

TEST_F(PathIntersectTest, SameRecordsAsEveryPairOnRandomPaths)
{
    // Points on a coarse grid: shared vertices, horizontal, vertical and collinear
    // segments come up often; curve flags, closing and the start index are random too.
    std::mt19937 random(11);
    // Coordinates are 0 to 12 halves, a grid of 13 x 13 points for up to 30 picks, so repeated
    // points and zero-length segments can occur too. About one point in three is a curve point and
    // two paths in three are closed. Here the ends of open paths may be flagged as curve points as
    // well.
    std::uniform_int_distribution<int> count(2, 30), coordinate(0, 12), flag(0, 2);
    auto randomPath = [&] {
        const int n = count(random);
        std::vector<double> x, y;
        std::vector<int> curves;
        for (int k = 0; k < n; ++k) {
            x.push_back(coordinate(random) * 0.5);
            y.push_back(coordinate(random) * 0.5);
            curves.push_back(flag(random) == 0 ? 1 : 0);
        }
        auto path = MakePath(x, y, flag(random) == 0 ? 0 : 1, curves);
        path->StartIndex = std::uniform_int_distribution<int>(0, n - 1)(random);
        return path;
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        auto a = randomPath();
        auto b = randomPath();
        ExpectSameAsEveryPair(*a, *b);
    }
}

}  // namespace
