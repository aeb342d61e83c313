// Path pieces and path intersections, checked against an independent solver: each path
// sampled densely into a polyline (curve segments through their cubic) and the polylines
// crossed with a plain segment-segment intersection.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PathIntersection.h"
#include "patrona/piece/PathPieces.h"
#include "patrona/testing/PatronaTest.h"

namespace {

struct Sample {
    double x, y;
    int segment;  // absolute index of the path segment the polyline edge lies on
};

struct Crossing {
    double x, y;
    int first, second;
};

std::unique_ptr<CContourPath> MakePath(const std::vector<double>& x, const std::vector<double>& y,
                                       int closed, const std::vector<int>& curves = {})
{
    return CContourPath::FromWorld(x, y, closed, curves.empty() ? nullptr : curves.data());
}

std::unique_ptr<CContourPath> Ellipse(double cx, double cy, double rx, double ry, int n,
                                      double phase = 0.0)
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
std::unique_ptr<CContourPath> Wave(double x0, double x1, int n, double amp, double y0,
                                   double period)
{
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
    const int n = path.GetCount();
    const int segments = path.IsClosed() ? n : n - 1;
    std::vector<std::vector<Sample>> runs;
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % n;
        std::vector<Sample> run;
        const bool endsAreCorners = !path.IsClosed() && (i == 0 || j == n - 1);
        const bool curve = (path.IsCurveAt(i) || path.IsCurveAt(j)) && !endsAreCorners &&
                           std::hypot(path.GetX(j) - path.GetX(i), path.GetY(j) - path.GetY(i)) >=
                               Design().Tolerance;
        if (curve) {
            CCurveSegment* seg = path.GetCurveSegment(i);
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

bool SegmentCross(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy, double& x, double& y)
{
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const double den = rx * sy - ry * sx;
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

std::vector<Crossing> Solve(const std::vector<std::vector<Sample>>& a,
                            const std::vector<std::vector<Sample>>& b)
{
    std::vector<Crossing> out;
    for (const auto& ra : a)
        for (size_t i = 0; i + 1 < ra.size(); ++i)
            for (const auto& rb : b)
                for (size_t j = 0; j + 1 < rb.size(); ++j) {
                    double x, y;
                    if (!SegmentCross(ra[i].x, ra[i].y, ra[i + 1].x, ra[i + 1].y, rb[j].x,
                                      rb[j].y, rb[j + 1].x, rb[j + 1].y, x, y))
                        continue;
                    bool seen = false;
                    for (const Crossing& c : out)
                        seen |= std::hypot(c.x - x, c.y - y) < 1e-3;
                    if (!seen)
                        out.push_back({x, y, ra[i].segment, rb[j].segment});
                }
    return out;
}

std::vector<CPathIntersection*> Records(CPathIntersection* chain)
{
    std::vector<CPathIntersection*> out;
    for (CPathIntersection* r = chain; r; r = r->Next())
        out.push_back(r);
    return out;
}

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
void ExpectMatches(const std::vector<Crossing>& expected,
                   const std::vector<CPathIntersection*>& records,
                   const std::vector<std::vector<Sample>>& a,
                   const std::vector<std::vector<Sample>>& b, bool checkFirst = true)
{
    constexpr double match = 0.02;
    EXPECT_EQ(records.size(), expected.size());
    for (const Crossing& c : expected) {
        int hits = 0;
        for (const auto* r : records) {
            if (std::hypot(r->GetX() - c.x, r->GetY() - c.y) < match) {
                ++hits;
                if (checkFirst) {
                    EXPECT_EQ(r->GetOtherIndex(), c.first) << c.x << "," << c.y;
                }
                EXPECT_EQ(r->GetSegmentIndex(), c.second) << c.x << "," << c.y;
            }
        }
        EXPECT_EQ(hits, 1) << "crossing " << c.x << "," << c.y;
    }
    for (const auto* r : records) {
        EXPECT_LT(DistanceToPolyline(a, r->GetX(), r->GetY()), 0.002) << r->GetX() << "," << r->GetY();
        EXPECT_LT(DistanceToPolyline(b, r->GetX(), r->GetY()), 0.002) << r->GetX() << "," << r->GetY();
    }
}

using PathIntersectTest = PatronaTest;

TEST_F(PathIntersectTest, PieceConstructors)
{
    const CPathPiece tiny(3, 1.0, 2.0, 1.0005, 2.0, 0.0);
    EXPECT_EQ(tiny.kind, CPathPiece::Straight);
    EXPECT_DOUBLE_EQ(tiny.cx, 0.0);
    EXPECT_DOUBLE_EQ(tiny.cy, 0.0);
    EXPECT_NEAR(tiny.u1, 0.0005, 1e-12);
    EXPECT_DOUBLE_EQ(tiny.minX, 1.0);
    EXPECT_DOUBLE_EQ(tiny.maxX, 1.0005);

    const CPathPiece line(1, 0.0, 0.0, 3.0, 4.0, 0.0);
    EXPECT_DOUBLE_EQ(line.u1, 5.0);
    EXPECT_DOUBLE_EQ(line.X(2.5), 1.5);
    EXPECT_DOUBLE_EQ(line.Y(2.5), 2.0);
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
    EXPECT_DOUBLE_EQ(PieceBoxGap(line, far), 7.0);
    EXPECT_EQ(line.IsOutsideWindow(4.0, 5.0, 1.0), 0);
    EXPECT_EQ(line.IsOutsideWindow(4.5, 5.0, 1.0), 1);
    EXPECT_DOUBLE_EQ(line.Size(), 4.0);
}

TEST_F(PathIntersectTest, ArcPiecesAreMonotoneQuarters)
{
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
    EXPECT_GT(count, 4);
    FreePathPieceList(list);
}

TEST_F(PathIntersectTest, StraightPairsTable)
{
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
        ResetPathSearchState();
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
    CPathIntersection* head = nullptr;
    const int first[] = {2, 0, 2, 1, 0};
    const double param[] = {5.0, 1.0, 2.0, 0.0, 0.5};
    for (int i = 0; i < 5; ++i)
        head = CPathIntersection::InsertSorted(new CPathIntersection(i, 0, first[i], 0, param[i], 0), head);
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
    fixtures.push_back({"zigzags", MakePath({0, 2, 4, 6, 8, 10}, {0, 4, 0, 4, 0, 4}, 0),
                        MakePath({0, 10}, {1, 3}, 0)});
    for (Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const auto polyA = Polyline(*f.a), polyB = Polyline(*f.b);
        const auto expected = Solve(polyA, polyB);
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
        const std::vector<std::vector<Sample>> line = {
            {{c.x1 - 1e3 * dx / len, c.y1 - 1e3 * dy / len, 0}, {c.x1 + 1e3 * dx / len, c.y1 + 1e3 * dy / len, 0}}};
        const auto poly = Polyline(*c.path);
        auto expected = Solve(line, poly);
        ASSERT_FALSE(expected.empty());
        const int n = c.path->GetCount();
        for (Crossing& e : expected)
            e.second = ((e.second - c.start) % n + n) % n;
        CPathIntersection* chain = c.path->IntersectLine(c.x1, c.y1, c.x2, c.y2);
        const auto records = Records(chain);
        if (std::string(c.name) == "line through a corner") {
            // A vertex shared by two straight segments is one record per segment.
            EXPECT_EQ(records.size(), 4u);
        } else {
            ExpectMatches(expected, records, line, poly, false);
        }
        for (const auto* r : records)
            EXPECT_EQ(r->GetOtherIndex(), 0);
        ExpectSorted(records);
        if (chain)
            chain->DeleteChain();
        c.path->StartIndex = 0;
    }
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
    EXPECT_EQ(square->FirstIntersectionInRange(2, 2, -5, 3, 15, 3, &x, &y, &segment), 0);
    EXPECT_EQ(square->FirstIntersectionInRange(0, 1, -5, 30, 15, 30, &x, &y, &segment), 0);
}

TEST_F(PathIntersectTest, DegenerateAndOverlappingPathsEnd)
{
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
    EXPECT_LE(static_cast<int>(records.size()), 5 * pieceCount * pieceCount);
    for (const auto* r : records)
        EXPECT_NEAR(r->GetX() * r->GetX() / 100 + r->GetY() * r->GetY() / 25, 1.0, 0.05);
    ExpectSorted(records);
    if (chain)
        chain->DeleteChain();
}

}  // namespace
