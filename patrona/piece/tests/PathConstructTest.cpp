/*
 * Builds contour paths from a contour, from world coordinates and from device coordinates, and
 * checks which points they take and what they measure. The contour tests lay points on a ring,
 * build a path between two of them and compare its arrays or measures with a worked table or with
 * a second path made another way. Comparisons of one path with another use exact equality, so the
 * two ways must do the same arithmetic in the same order. Curve pieces are cached inside a path,
 * so several tests ask, change or copy, and ask again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/designfile/records/PointRecords.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

// Supplies the ring contour that the contour-based tests share. A test that fills a contour
// empties it with DeleteAll once its checks are done, and for that reason the paths are measured
// before that call.
class PathConstructTest : public PieceModelFixture {
protected:
    // n points round a circle of radius 10; `curves` marks curve points.
    static void Ring(Ccont& c, int n, const std::vector<int>& curves)
    {
        for (int i = 0; i < n; ++i) {
            const double a = -2.0 * M_PI * i / n;  // clockwise
            // Point 0 lies at (10, 0). With n = 10, point 1 has the angle -36 degrees and lies
            // near (8.09, -5.88), so y falls first.
            CContourPoint* p = c.AppendNewPoint(10 * std::cos(a), 10 * std::sin(a));
            for (int k : curves)
                if (k == i)
                    p->SetCurve(1);
        }
    }
};

// A span between two points can't cut a curve run, because the shape of a run depends on all its
// points from corner to corner. The path therefore takes in whole runs and keeps the asked ends as
// StartIndex and EndIndex. When no corner is left to stop at, or both ends widen to the same
// corner, it takes the whole contour from point 0 and counts as closed.
TEST_F(PathConstructTest, PointsRangeAndIndicesFollowTheCurveRuns)
{
    const struct {
        const char* name;
        // Ring indices of the curve points; the others are corners.
        std::vector<int> curves;
        int start, end;  // end -1: none
        // `first` is an index into the contour, while startIndex and endIndex count from the
        // path's own first point. With curves 3 and 4, start 4 and end 7, the start backs up to
        // corner 2, so points 2 to 7 give count 6, startIndex 4 - 2 = 2 and endIndex 7 - 2 = 5. In
        // the last row start 4 backs up to corner 2, which is also the end, so all 10 points are
        // taken and the indices stay 4 and 2.
        int count, first, startIndex, endIndex, closed;
    } rows[] = {
        {"no end: whole loop from point 0", {}, 3, -1, 10, 0, 3, 3, 1},
        {"corners only", {}, 2, 6, 5, 2, 0, 4, 0},
        {"start inside a run moves back to its corner", {3, 4}, 4, 7, 6, 2, 2, 5, 0},
        {"end inside a run moves on to its corner", {7, 8}, 2, 8, 8, 2, 0, 6, 0},
        {"all curve points: the whole contour", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 5, 10, 0, 2, 5, 1},
        {"corner before the run is the end", {3, 4}, 4, 2, 10, 0, 4, 2, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Ccont c;
        Ring(c, 10, r.curves);
        CContourPath path(&c, c.GetPointAt(r.start), r.end < 0 ? nullptr : c.GetPointAt(r.end), 0);
        ASSERT_EQ(path.GetCount(), r.count);
        EXPECT_DOUBLE_EQ(path.WorldX[0], c.GetPointAt(r.first)->GetX());
        EXPECT_EQ(path.StartIndex, r.startIndex);
        EXPECT_EQ(path.EndIndex, r.endIndex);
        EXPECT_EQ(path.Closed, r.closed);
        c.DeleteAll();
    }
}

// CurveMode is read when a path is built and does not alter the contour: the second path finds the
// curve marks still there, and forceCurves makes it use them although the mode is off.
TEST_F(PathConstructTest, CurveModeOffMakesEveryPointACorner)
{
    Ccont c;
    Ring(c, 6, {1, 2, 3});
    Design().CurveMode = 0;
    CContourPath plain(&c, c.GetPointAt(2), nullptr, 0);
    for (int f : plain.CurveFlags)
        EXPECT_EQ(f, 0);
    CPathOptions forced;
    forced.forceCurves = 1;
    CContourPath curved(&c, c.GetPointAt(2), nullptr, 0, forced);
    // With no end the path begins at contour point 0, so index 2 here is ring point 2, one of the
    // marked ones.
    EXPECT_EQ(curved.CurveFlags[2], 1);
    c.DeleteAll();
}

// A path without a contour and one made from empty coordinate lists both count zero points.
TEST_F(PathConstructTest, EmptyInputsGiveEmptyPaths)
{
    CContourPath none(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(CContourPath::FromWorld({}, {}, 1)->GetCount(), 0);
    double bx, by, cx, cy;
    none.GetBounds(bx, by, cx, cy);  // no crash, nothing drawn
    none.DrawWhole(nullptr);
}

// The bounds are taken before the curve step is made finer, so they can't profit from the dense
// polyline they are judged against.
TEST_F(PathConstructTest, BoundsCoverTheCurveAsADensePolylineDoes)
{
    // A square of 4 curve points: the curve bulges past the points.
    const double x[] = {0, 10, 10, 0};
    const double y[] = {0, 0, 10, 10};
    const int curves[] = {1, 1, 1, 1};
    auto path = CContourPath::FromWorld(x, y, 1, curves);
    double x0, y0, x1, y1;
    path->GetBounds(x0, y0, x1, y1);
    std::vector<Cpoint_type> dense;
    path->SetCurveStep(0.001);
    path->Flatten(dense);
    ASSERT_GT(dense.size(), 200u);
    // Starting values far outside the square, so the first point replaces all four.
    double dx0 = 1e9, dy0 = 1e9, dx1 = -1e9, dy1 = -1e9;
    for (const Cpoint_type& p : dense) {
        dx0 = std::min(dx0, p.x);
        dx1 = std::max(dx1, p.x);
        dy0 = std::min(dy0, p.y);
        dy1 = std::max(dy1, p.y);
    }
    // Keeps the comparisons below from passing on a box of the four points alone, whose xmin would
    // be 0.
    EXPECT_LT(x0, -0.1);  // wider than the points
    EXPECT_NEAR(x0, dx0, 1e-3);
    EXPECT_NEAR(x1, dx1, 1e-3);
    EXPECT_NEAR(y0, dy0, 1e-3);
    EXPECT_NEAR(y1, dy1, 1e-3);
    // The box is still marked valid after the new curve step and the flattening.
    EXPECT_EQ(path->BoundsValid, 1);
}

// The copy must own its pieces. If both paths held the same one, dropping or changing it in the
// copy would reach the original.
TEST_F(PathConstructTest, CopyCarriesCachesAndStaysIndependent)
{
    const double x[] = {0, 10, 12, 10, 0};
    const double y[] = {0, 0, 5, 10, 10};
    const int curves[] = {0, 1, 1, 1, 0};
    auto path = CContourPath::FromWorld(x, y, 1, curves);
    path->BuildCurvePieces();
    // The corners are points 0 and 4. Points 1 to 3 form the one run between them, and the closing
    // segment from 4 to 0 joins two corners, so it needs no piece.
    ASSERT_EQ(path->CurvePieces.size(), 1u);
    CContourPath copy(*path);
    ASSERT_EQ(copy.CurvePieces.size(), 1u);
    EXPECT_NE(copy.CurvePieces[0].piece.get(), path->CurvePieces[0].piece.get());
    copy.DropCurvePieces();
    copy.WorldX[2] = 20;
    EXPECT_EQ(path->CurvePieces.size(), 1u);
    EXPECT_DOUBLE_EQ(path->WorldX[2], 12.0);
}

// A run is built once and found again however it is asked for: first and again, after
// another run from the same corner, in a copy, after the caches are dropped and after
// the point count changed.
TEST_F(PathConstructTest, ACurveRunIsBuiltOnceAndFoundAgain)
{
    const double x[] = {0, 10, 12, 10, 0, -2};
    const double y[] = {0, 0, 5, 10, 10, 5};
    const int curves[] = {0, 1, 1, 1, 0, 1};
    auto path = CContourPath::FromWorld(x, y, 1, curves);
    // Corners 0 and 4 split this closed outline into two runs: 0 to 4 over points 1 to 3, and 4
    // round to 0 over point 5. The pointer is compared again after more pieces are added, so a
    // piece has to stay at its address while the list grows.
    CCurvePiece* run = path->GetCurvePiece(0, 4);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(path->GetCurvePiece(0, 4), run);
    CCurvePiece* other = path->GetCurvePiece(0, 2);  // the same corner, another end
    EXPECT_NE(other, run);
    CCurvePiece* back = path->GetCurvePiece(4, 0);
    EXPECT_EQ(path->GetCurvePiece(0, 4), run);
    EXPECT_EQ(path->GetCurvePiece(0, 2), other);
    EXPECT_EQ(path->GetCurvePiece(4, 0), back);
    EXPECT_EQ(path->GetCurvePiece(-6, 4), path->GetCurvePiece(-6, 4));  // outside the points
    // Four entries in the order first asked: (0, 4), (0, 2), (4, 0) and (-6, 4). Although -6 wraps
    // to 0 in a path of 6 points, it is kept as a key of its own and not merged with (0, 4).
    EXPECT_EQ(path->CurvePieces.size(), 4u);
    CContourPath copy(*path);
    // The copy keeps the order of the entries, so (0, 2) is again the second, and asking for it
    // adds nothing.
    EXPECT_EQ(copy.GetCurvePiece(0, 2), copy.CurvePieces[1].piece.get());
    EXPECT_EQ(copy.CurvePieces.size(), 4u);
    path->DropCurvePieces();
    path->GetCurvePiece(0, 4);
    path->GetCurvePiece(0, 4);
    EXPECT_EQ(path->CurvePieces.size(), 1u);
    // A seventh point makes pieces built for six out of date. The next request may replace the old
    // entry or reuse it, but must not leave both behind.
    path->AppendPoint(-1, 1, 0, 0, 1);
    path->GetCurvePiece(0, 4);
    EXPECT_LE(path->CurvePieces.size(), 1u);
    EXPECT_EQ(path->CurvePieces.back().from, 0);
    EXPECT_EQ(path->CurvePieces.back().to, 4);
}

// World 20 by 10 is shown on 200 by 100 pixels, 10 pixels to a unit. Device x 100 gives world x
// 10. Device y runs downwards, so y 100 is world 0 and y 0 is world 10.
TEST_F(PathConstructTest, DeviceCoordinatesFollowTheViewTransform)
{
    BoardViewState().ViewTransform.SetDeviceRect(0, 0, 200, 100);
    BoardViewState().ViewTransform.SetWorldWindow(0, 0, 20, 10, 1);
    const int dx[] = {0, 100, 200};
    const int dy[] = {100, 50, 0};
    CPathOptions options;
    options.view = &BoardViewState().ViewTransform;
    auto path = CContourPath::FromDevice(dx, dy, 0, nullptr, nullptr, options);
    EXPECT_DOUBLE_EQ(path->WorldX[1], 10.0);
    EXPECT_DOUBLE_EQ(path->WorldY[2], 10.0);
    EXPECT_EQ(path->DeviceX[2], 200);
    // The view state outlives this test, so a default transform is put back for whichever test
    // runs next.
    BoardViewState().ViewTransform = CViewTransform();
}

// A negative index counts back from the end: -12 % 5 is -2 in C++, and adding 5 gives 3. A count
// of zero or less answers 0 before any division. The INT_MAX row would overflow if the count were
// added before the remainder is taken.
TEST(PathIndexWrap, WrapsIntoTheCountAndAnswersZeroForAnEmptyPath)
{
    const struct {
        int index, count, expected;
    } rows[] = {
        {0, 0, 0}, {5, 0, 0},   {-3, 0, 0}, {-7, -2, 0},     {0, 1, 0},       {-1, 5, 4},
        {7, 5, 2}, {-12, 5, 3}, {4, 5, 4},  {INT_MIN, 7, 5}, {INT_MAX, 7, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CContourPath::Wrap(r.index, r.count), r.expected) << r.index << " mod " << r.count;
}

// Every query that turns an index round the path answers for an empty path, open or
// closed, with its neutral value instead of taking an index modulo zero.
TEST_F(PathConstructTest, EmptyPathsAnswerIndexQueries)
{
    for (int closed : {0, 1}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        auto path = CContourPath::FromWorld({}, {}, closed);
        CContourPath& p = *path;
        // Compares exactly, since the expected values are constants or the query point handed
        // straight back.
        auto at = [](const Cpoint_type& q, double x, double y) { return q.x == x && q.y == y; };
        EXPECT_TRUE(at(p.GetPoint(-3), 0.0, 0.0));
        // Begins at 1 so that a call which wrote nothing would not pass for the answer 0.
        int dx = 1, dy = 1;
        p.GetDevicePoint(dx, dy, 2);
        EXPECT_EQ(dx, 0);
        EXPECT_EQ(p.IsCurvePoint(-1), 0);
        EXPECT_EQ(p.NextCornerIndex(3), 0);
        EXPECT_EQ(p.PrevCornerIndex(-4), 0);
        EXPECT_EQ(p.SegmentLengthAt(1), 0.0);
        EXPECT_EQ(p.GetSegmentLength(-1), 0.0);
        EXPECT_EQ(p.LengthBetween(0, 0), 0.0);
        EXPECT_EQ(p.LengthAlongSegment(2, 1.0), 0.0);
        EXPECT_EQ(p.GetArea(), 0.0);
        EXPECT_TRUE(at(p.PointAtDistance(1, 5.0), 0.0, 0.0));
        EXPECT_EQ(p.LocateDistance(1, 5.0), 0.0);
        EXPECT_TRUE(at(p.PointOnSegmentAtDistance(1, 5.0, 1), 0.0, 0.0));
        EXPECT_TRUE(at(p.PointAtPolylineDistance(1, 5.0), 0.0, 0.0));
        EXPECT_TRUE(at(p.PointAtChordDistance(1, 5.0), 0.0, 0.0));
        EXPECT_TRUE(at(p.ExtendedPointOnSegment(1, 5.0), 0.0, 0.0));
        EXPECT_TRUE(at(p.MidPointBetween(-1, -1), 0.0, 0.0));
        EXPECT_TRUE(at(p.PointNearVertex(1, 1.0, 1, 1.0, 1.0), 0.0, 0.0));
        // Queries for the nearest point hand back the point asked about, here (3, 4), whereas
        // those by distance answer the origin.
        EXPECT_TRUE(at(p.ProjectOnSegment(2, 3.0, 4.0), 3.0, 4.0));
        EXPECT_TRUE(at(p.NearestVertex(3.0, 4.0), 3.0, 4.0));
        EXPECT_TRUE(at(p.NearestOnCurveRun(0, 0, 3.0, 4.0, nullptr, 1), 3.0, 4.0));
        EXPECT_EQ(p.ContainsPoint(0.0, 0.0, 1.0, 1.0), 0);
        EXPECT_EQ(p.ContainsPointChords(0.0, 0.0), 0);
        EXPECT_EQ(p.GetCurveSegment(3), nullptr);
        EXPECT_EQ(p.GetCurvePiece(0, 0), nullptr);
        std::vector<Cpoint_type> flat;
        p.Flatten(flat);
        EXPECT_TRUE(flat.empty());
        platform::Point out[4];
        EXPECT_EQ(p.FlattenToDevice(out, 4), 0);
        EXPECT_EQ(p.BuildPieceList(), nullptr);
        // An empty path has length 0, which is shorter than 1.
        EXPECT_EQ(p.IsShorterThan(1.0), 1);
        // Edits and drags of nothing leave nothing.
        p.SetCurvePoint(2, 1);
        p.MovePointWorld(1.0, 1.0, 2, 0);
        p.RotateSpan(5, 5, Cpoint_type(0, 0), 1, 0, 2, 0, 0);
        p.MoveSpan(5, 5, 1, 0, 2, 0, -1, -1, 0);
        p.DragPointWithSpan(5, 5, 1, 0, 2, 0, 0);
        p.BuildCurvePieces();
        EXPECT_EQ(p.GetCount(), 0);
    }
}

}  // namespace

namespace {

// Point counts go 10, 7, 5, 10, 7, so the reused path both shrinks and grows, and passes between
// runs, a loop without corners and an outline without curves. Anything left from the previous
// outline would show against the fresh path.
TEST_F(PathConstructTest, ARebuiltPathMeasuresAsANewOne)
{
    Ccont runs, loop, corners;
    Ring(runs, 10, {1, 2, 3, 6, 7});
    Ring(loop, 7, {0, 1, 2, 3, 4, 5, 6});
    Ring(corners, 5, {});
    CContourPath reused;
    // Each outline twice, so that curve pieces and segments of another outline are built
    // again in their kept storage.
    for (Ccont* c : {&runs, &loop, &corners, &runs, &loop}) {
        CContourPath fresh(c, c->GetFirstPoint(), c->GetFirstPoint(), 0);
        reused.Rebuild(c, c->GetFirstPoint(), c->GetFirstPoint(), 0);
        ASSERT_EQ(reused.GetCount(), fresh.GetCount());
        EXPECT_EQ(reused.GetArea(), fresh.GetArea());
        EXPECT_EQ(reused.LengthBetween(0, 0), fresh.LengthBetween(0, 0));
        EXPECT_EQ(reused.LengthAlongSegment(2, 0.5), fresh.LengthAlongSegment(2, 0.5));
    }
    // Rebuilding from no contour empties a path that held points, as constructing from none does.
    reused.Rebuild(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(reused.GetCount(), 0);
    for (Ccont* c : {&runs, &loop, &corners})
        c->DeleteAll();
}

// A path moved to another size from the contour's table of positions is the path
// Rebuild makes at that size, to the bit, and measures the same.
TEST_F(PathConstructTest, APathMovedToASizeIsThePathRebuiltAtIt)
{
    // Five sizes, 0 to 4. Size 2 is the one given no steps below.
    Sizes(5, 2);
    const struct {
        const char* name;
        std::vector<int> curves;
        int start, end;  // end -1: closed round from start
    } rows[] = {
        {"corners, closed", {}, 0, -1},
        {"runs, closed from a later point", {1, 2, 3, 6, 7}, 4, -1},
        {"start inside a run", {1, 2, 3, 6, 7}, 2, -1},
        {"open span over a run", {1, 2, 3, 6, 7}, 5, 9},
        {"open span wrapping round", {1, 2, 3, 6, 7}, 8, 3},
        {"one smooth loop", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Ccont c;
        Ring(c, 10, r.curves);
        for (int i = 0; i < c.GetPointCount(); ++i) {
            CContourPoint* p = c.GetPointAt(i);
            p->SyncSizes();
            // Uneven steps of mixed magnitude, so that any other order of additions shows.
            for (int q = 0; q < 5; ++q)
                if (q != 2) {
                    // For point 0 this gives -0.2 at size 0 and 0.200000004 at size 4.
                    // Floating-point sums depend on their order, so the tiny terms expose a
                    // different one.
                    p->SetDX(q, 0.1 * (i + 1) * (q - 2) + 1e-9 * q);
                    p->SetDY(q, -0.37 * (q + 1) + 3e-7 * i);
                }
        }
        CContourSizePositions table;
        // Filled after the steps are set, because the rebuilt paths it is compared with are made
        // from those steps.
        table.Fill(c, 5);
        const CContourPoint* start = c.GetPointAt(r.start);
        const CContourPoint* end = r.end < 0 ? nullptr : c.GetPointAt(r.end);
        CContourPath moved;
        moved.Rebuild(&c, start, end, 0);
        // Sizes are visited out of order, and each move starts from the path the last one left.
        // The area and length measured in every round also fill caches that the next move has to
        // renew.
        for (int s : {1, 4, 0, 2, 3}) {
            SCOPED_TRACE(s);
            // Takes the start point's index in the contour, not in the path. For start 2 inside
            // the run 1 to 3 the path itself begins at corner 0.
            moved.MoveToSize(table, s, r.start);
            CContourPath rebuilt(&c, start, end, s);
            ASSERT_EQ(moved.GetCount(), rebuilt.GetCount());
            EXPECT_EQ(moved.StartIndex, rebuilt.StartIndex);
            EXPECT_EQ(moved.EndIndex, rebuilt.EndIndex);
            EXPECT_EQ(moved.WorldX.Values(), rebuilt.WorldX.Values());
            EXPECT_EQ(moved.WorldY.Values(), rebuilt.WorldY.Values());
            EXPECT_EQ(moved.DeviceX.Values(), rebuilt.DeviceX.Values());
            EXPECT_EQ(moved.DeviceY.Values(), rebuilt.DeviceY.Values());
            EXPECT_EQ(moved.CurveFlags.Values(), rebuilt.CurveFlags.Values());
            EXPECT_EQ(moved.GetArea(), rebuilt.GetArea());
            EXPECT_EQ(moved.LengthBetween(0, 0), rebuilt.LengthBetween(0, 0));
        }
        // A size the table does not hold, or a table of another contour, moves nothing.
        const std::vector<double> before = moved.WorldX.Values();
        // The table holds sizes 0 to 4, so 5 is the first one past its end; `shorter` below holds
        // none at all.
        moved.MoveToSize(table, 5, r.start);
        CContourSizePositions shorter;
        shorter.Fill(c, 0);
        moved.MoveToSize(shorter, 1, r.start);
        EXPECT_EQ(moved.WorldX.Values(), before);
        c.DeleteAll();
    }
}

// The bounds of every size, their paths built together from the positions of all sizes
// summed once per point, are the bounds of the paths built one by one, to the bit.
TEST_F(PathConstructTest, BoundsOfEverySizeAreThoseOfThePathsBuiltOneByOne)
{
    Sizes(5, 2);
    Ccont c;
    Ring(c, 10, {1, 2, 3, 6, 7});
    for (int i = 0; i < c.GetPointCount(); ++i) {
        CContourPoint* p = c.GetPointAt(i);
        p->SyncSizes();
        // Uneven steps of mixed magnitude, so that any other order of additions shows.
        for (int q = 0; q < 5; ++q)
            if (q != 2) {
                p->SetDX(q, 0.1 * (i + 1) * (q - 2) + 1e-9 * q);
                p->SetDY(q, -0.37 * (q + 1) + 3e-7 * i);
            }
    }
    double a[4], b[4];
    c.GetExtents(1, a[0], a[1], a[2], a[3], 0, 0, 0, 0);
    // Discards the paths left by the first query; without this the second could simply read them
    // again and the comparison would prove nothing.
    c.InvalidatePaths();
    for (int s = 0; s < 5; ++s)
        c.GetSizePath(s);
    c.GetExtents(1, b[0], b[1], b[2], b[3], 0, 0, 0, 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(a[k], b[k]);
    c.DeleteAll();
}

}  // namespace
