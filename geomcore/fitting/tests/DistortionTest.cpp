// Envelope maps and the distortion of contours through them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <random>
#include <type_traits>
#include <vector>

#include "geomcore/fitting/ArcFitting.h"
#include "geomcore/fitting/Distortion.h"
#include "geomcore/fitting/FittingRecords.h"
#include "geomcore/kernel/TempSegments.h"
#include "geomcore/fitting/tests/FittingTestUtil.h"

namespace {

using fittest::Arc;
using fittest::CodeOf;
using fittest::Cubic;
using fittest::Line;
using fittest::Path;

// The tolerance applies to x and y separately, so a point may be off by up to tol in both at once.
void ExpectPoint(const InterfacePoint& p, InterfacePoint q, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, q.x, tol);
    EXPECT_NEAR(p.y, q.y, tol);
}

// An envelope over the four corners (bottom and top left to right, sides bottom to top),
// each side of straight pieces through the given inner points.
struct Envelope {
    // The map member is declared after the four paths, so it is destroyed before the records it
    // was loaded from.
    Path top, bottom, left, right;
    std::unique_ptr<ShapeMapFunctionBase> map;
    // The corners are given counter-clockwise from the bottom left. Top is still built from d to c
    // and left from a to d, so opposite sides run the same way and equal parameters on them face
    // each other.
    Envelope(InterfacePoint a, InterfacePoint b, InterfacePoint c, InterfacePoint d)
    {
        bottom.records.push_back(new InterfaceSegment(Line(a, b)));
        top.records.push_back(new InterfaceSegment(Line(d, c)));
        left.records.push_back(new InterfaceSegment(Line(a, d)));
        right.records.push_back(new InterfaceSegment(Line(b, c)));
    }
    // Building the map is put off until here so that a test can first exchange the pieces of a
    // side. A further call replaces the map, and references returned earlier then dangle.
    ShapeMapFunctionBase& Load(double tol = 1e-4)
    {
        map = std::make_unique<ShapeMapFunctionBase>(&top.records, &bottom.records, &left.records,
                                                     &right.records, tol);
        return *map;
    }
};

TEST(ShapeMapTest, DomainSidesMapEveryPointToItself)
{
    // The envelope has the same corners as the domain given to the Distortion, so the mapping has
    // to be the identity.
    Envelope e({0, 0}, {10, 0}, {10, 5}, {0, 5});
    ShapeMapFunctionBase& map = e.Load();
    Distortion d(0, 0, 10, 5);
    // The fixed seed repeats the same points on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, 10), y(0, 5);
    for (int i = 0; i < 200; ++i) {
        const InterfacePoint p{x(rng), y(rng)};
        InterfacePoint q;
        d.DistortPoint(&map, p.x, p.y, q);
        ExpectPoint(q, p, 1e-9);
    }
    // Outside the domain: onto the border.
    InterfacePoint q;
    // Each coordinate is limited on its own: (14, 2) keeps its y and lands on the right side,
    // while (-3, -1) is out in both and lands on the corner.
    d.DistortPoint(&map, 14, 2, q);
    ExpectPoint(q, {10, 2});
    d.DistortPoint(&map, -3, -1, q);
    ExpectPoint(q, {0, 0});
    d.DistortPoint(&map, 5, 9, q);
    ExpectPoint(q, {5, 5});
    // The map now points at the range inside d rather than at a copy, so d has to outlive any use
    // of the map that reads it.
    EXPECT_EQ(map.range, &d.range);
    ExpectPoint(d.range.topLeft, {0, 5});
    ExpectPoint(d.range.bottomRight, {10, 0});
}

TEST(ShapeMapTest, QuadrilateralIsBilinearAtCornersMidpointsAndInside)
{
    // The domain below is the unit square, so domain coordinates are the parameters u and v
    // themselves.
    const InterfacePoint A{0, 0}, B{10, 1}, C{12, 9}, D{-1, 8};
    Envelope e(A, B, C, D);
    ShapeMapFunctionBase& map = e.Load();
    Distortion d(0, 0, 1, 1);
    // With four straight sides of one piece each, both ruled surfaces of a Coons patch equal the
    // bilinear one, so this formula is the exact answer. At u = v = 0.5 it is the mean of the
    // corners, (5.25, 4.5).
    auto bilinear = [&](double u, double v) {
        return (1 - u) * (1 - v) * A + u * (1 - v) * B + u * v * C + (1 - u) * v * D;
    };
    for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
            InterfacePoint q;
            d.DistortPoint(&map, u, v, q);
            ExpectPoint(q, bilinear(u, v), 1e-12);
        }
    for (double u = 0.05; u < 1; u += 0.17)
        for (double v = 0.03; v < 1; v += 0.19) {
            // Copies keep the loop counters unchanged whatever the call does with its arguments.
            double uu = u, vv = v;
            InterfacePoint q;
            d.DistortPoint(&map, u, v, q);
            ExpectPoint(q, bilinear(u, v), 1e-9);
            ExpectPoint(map.Bilinear(uu, vv), bilinear(u, v), 1e-9);
        }
}

TEST(ShapeMapTest, BoundaryParameterAndGridLines)
{
    // Top of two pieces (lengths 1 and 3), the others one piece each.
    Envelope e({0, 0}, {4, 0}, {4, 4}, {0, 4});
    // Assigning a new list replaces only the pointers, so the old top piece is deleted first. Load
    // has to follow the exchange for the map to see the two new pieces.
    for (InterfaceSegment* r : e.top.records)
        delete r;
    e.top.records = {new InterfaceSegment(Line({0, 4}, {1, 4})), new InterfaceSegment(Line({1, 4}, {4, 4}))};
    ShapeMapFunctionBase& map = e.Load();
    // The whole length is 4, so the first piece covers fractions 0 to 0.25. Fraction 0.5 is (0.5 -
    // 0.25) / 0.75 = 1/3 of the second piece, which gives x = 1 + 3/3 = 2.
    ExpectPoint(map.d2(0.5), {2, 4});  // second piece at ratio 1/3
    // Parameters outside 0 to 1 give the nearer end of the side instead of running past it.
    ExpectPoint(map.d2(-1), {0, 4});
    ExpectPoint(map.d2(2), {4, 4});

    // The domain is deliberately not the size of the envelope (8 by 2 against 4 by 4), which shows
    // in which coordinates the grid lines come back.
    DomainType domain;
    domain.bottomLeft = {0, 0};
    domain.topRight = {8, 2};
    domain.width = 8;
    domain.height = 2;
    std::unique_ptr<InterfaceList> axes(map.GetAxis(&domain));
    ASSERT_TRUE(axes);
    ASSERT_EQ(axes->size(), 3u);  // x at 0.25 and 1 of the width, y at the top
    // Grid lines are in domain coordinates: the joint at fraction 0.25 of the top becomes x = 0.25
    // * 8 = 2 and spans the full height. Fraction 0 gives no line, neither at the left nor at the
    // bottom.
    ExpectPoint((*axes)[0]->start, {2, 0});
    ExpectPoint((*axes)[0]->end, {2, 2});
    ExpectPoint((*axes)[1]->start, {8, 0});
    ExpectPoint((*axes)[2]->start, {0, 2});
    ExpectPoint((*axes)[2]->end, {8, 2});
    // The unique_ptr frees only the list; the segments in it belong to the caller and are deleted
    // one by one.
    for (InterfaceSegment* r : *axes)
        delete r;

    // A map without sides answers with a null pointer, not an empty list, so callers have to test
    // for it.
    ShapeMapFunctionBase unloaded;
    EXPECT_EQ(unloaded.GetAxis(&domain), nullptr);

    // A single cubic boundary answers its own parameter.
    Path curve{Cubic({0, 0}, {0, 3}, {0, 4}, {0, 10})};
    // The expected point is the cubic at t = 0.5, y = 1.125 + 1.5 + 1.25 = 3.875. Going by length
    // would give the middle of the 10 long side, y = 5.
    map.LoadLeftContour(&curve.records, 1e-4);
    ExpectPoint(map.c1(0.5), {0, 0.375 * 3 + 0.375 * 4 + 0.125 * 10}, 1e-12);

    // Zero-length pieces go while more than one remains.
    Path zeros{Line({1, 1}, {1, 1}), Line({1, 1}, {1, 1}), Line({1, 1}, {1, 1})};
    BoundaryContour b;
    PointDeque points;
    b.Load(zeros.records, &points);
    // Two of the three pieces are dropped and the last stays despite its zero length, so a point
    // can still be asked for at any fraction.
    b.Parametrise(1e-4);
    EXPECT_EQ(b.segments.size(), 1u);
    EXPECT_EQ(b.fractions.size(), 1u);
    EXPECT_TRUE(b.runningSums.empty());
    ExpectPoint(b.PointAtFraction(0.7), {1, 1});

    // A refused load does not keep the side that was there before. After the null and the empty
    // list, reading the top fails with AlgoDegenerate, though it gave points earlier in this test.
    EXPECT_EQ(CodeOf([&] { map.LoadTopContour(nullptr, 1e-4); }), AlgoInvalidInput);
    Path empty;
    EXPECT_EQ(CodeOf([&] { map.LoadTopContour(&empty.records, 1e-4); }), AlgoInvalidInput);
    EXPECT_EQ(CodeOf([&] { map.d2(0.3); }), AlgoDegenerate);
}

// A patch of four given curves that do not meet at the corners: the left side is
// shifted up by one.
class ShiftedPatch : public CoonMapFunctionBase {
public:
    // The left side runs from (0, 1) to (0, 2), while bottom and top begin at (0, 0) and (0, 1).
    // The two right-hand corners do meet.
    InterfacePoint c1(double v) override { return {0, v + 1}; }
    InterfacePoint c2(double v) override { return {1, v}; }
    InterfacePoint d1(double u) override { return {u, 0}; }
    InterfacePoint d2(double u) override { return {u, 1}; }
};

TEST(ShapeMapTest, CoonsPatchOfCurvesThatMissTheCorners)
{
    ShiftedPatch patch;
    for (double u : {0.0, 0.3, 1.0}) {
        double v0 = 0.0, v1 = 1.0, uu = u;
        // On the bottom and top the patch has to give the curve itself, even at u = 0 where the
        // left side disagrees. That holds because the subtracted corners are the ends of the left
        // and right curves, which cancel against those curves' own share.
        ExpectPoint(patch.CoonPatch(uu, v0), patch.d1(u));
        ExpectPoint(patch.CoonPatch(uu, v1), patch.d2(u));
    }
    double u0 = 0.0, v = 0.5;
    // The sum is the left curve (0, 1.5), plus the mean (0, 0.5) of the bottom and top starts,
    // minus the corner term (0, 1.5). So the patch follows the line between bottom and top here,
    // not the left curve.
    ExpectPoint(patch.CoonPatch(u0, v), {0, 0.5});  // the mismatch cancels on the left side
    ExpectPoint(patch.Bilinear(u0, v), {0, 1.5});   // the corners alone
    // A table handed to a map is the map's: it goes with it (checked under the sanitizers).
    auto* table = new InterfaceList{new InterfaceSegment(Line({0, 0}, {1, 1}))};
    patch.LoadAxisTable(table);
    EXPECT_EQ(patch.axisTableSet, 1);
    DomainType domain;
    RangeType range;
    // The table loaded above has to be freed by this call, since the pointer to it is overwritten
    // with null. The set flag stays 1, so the flag alone does not prove that there is a table.
    patch.setMapping(&domain, &range, 1);  // GetAxis gives none: no table, but set
    EXPECT_EQ(patch.axisTable, nullptr);
    EXPECT_EQ(patch.axisTableSet, 1);
    // This table is still held when patch goes out of scope, so it tests freeing by the
    // destructor, while the first one tested freeing on replacement.
    patch.LoadAxisTable(new InterfaceList{new InterfaceSegment(Line({0, 0}, {1, 0}))});
}

TEST(ShapeMapTest, MapsAndDistortionsAreFreedOnce)
{
    // A map owns its axis table through a raw pointer, so a member-wise copy would free the table
    // twice. Moving is allowed instead.
    static_assert(!std::is_copy_constructible_v<ShapeMapFunctionBase>);
    static_assert(!std::is_copy_assignable_v<MapFunctionBase>);
    Envelope e({0, 0}, {4, 0}, {4, 4}, {0, 4});
    ShapeMapFunctionBase& map = e.Load();
    Distortion d(0, 0, 4, 4);
    d.setMapping(&map, 1);
    ASSERT_NE(map.axisTable, nullptr);
    ShapeMapFunctionBase moved(std::move(map));
    // The envelope still destroys the moved-from map at the end of the test, so its table pointer
    // has to be null by then.
    EXPECT_EQ(map.axisTable, nullptr);
    EXPECT_FALSE(map.top);
    ASSERT_NE(moved.axisTable, nullptr);
    InterfacePoint q;
    moved.setMapping(&d.domain, &d.range, 0);
    d.DistortPoint(&moved, 1, 2, q);
    ExpectPoint(q, {1, 2});

    // A deep copy has axis segments of its own.
    d.setMapping(&moved, 1);
    ASSERT_TRUE(d.axisSegments);
    const std::size_t axes = d.axisSegments->size();
    Distortion copy(d);
    ASSERT_TRUE(copy.axisSegments);
    EXPECT_EQ(copy.axisSegments->size(), axes);
    // Different pointers at the front show that the segments themselves were duplicated, not just
    // the list of pointers.
    EXPECT_NE(copy.axisSegments->front(), d.axisSegments->front());
    // Assigning over an object that already holds axis segments replaces them; appending would
    // double the count.
    copy = d;
    EXPECT_EQ(copy.axisSegments->size(), axes);
    // Freeing the original's segments must leave the copy with its full set.
    d.DeleteAxisTable();
    EXPECT_EQ(copy.axisSegments->size(), axes);
}

// The records' kinds and points, in order.
bool SameRecords(const InterfaceList& a, const InterfaceList& b)
{
    // Comparing the sizes first keeps the index into b within range below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const InterfaceSegment &r = *a[i], &s = *b[i];
        // The comparison is exact, without a tolerance, because it serves to show that records are
        // passed through or computed identically.
        if (r.kind != s.kind || !(r.start == s.start) || !(r.end == s.end) || r.bulge != s.bulge)
            return false;
        // Control points are compared for cubics only; in the other kinds a difference there does
        // not count.
        if (r.kind == 3 && (!(r.control1 == s.control1) || !(r.control2 == s.control2)))
            return false;
    }
    return true;
}

TEST(DistortionTest, NoMappingModeZeroGivesTheInputBack)
{
    Envelope e({0, 0}, {10, 0}, {10, 10}, {0, 10});
    ShapeMapFunctionBase& map = e.Load();
    Distortion d(0, 0, 10, 10);
    Path in{Line({1, 1}, {5, 1}), Arc({5, 1}, {5, 5}, 0.4), Cubic({5, 5}, {4, 7}, {2, 6}, {1, 1})};
    fittest::Path out;
    // The last argument, mode 0, leaves out cutting at the grid lines, so no segment starts are
    // recorded and each record comes back with its exact values.
    d.DistortContourNoMapping(&map, &in.records, &out.records, 1e-6, 0);
    EXPECT_TRUE(SameRecords(in.records, out.records));
    EXPECT_TRUE(d.segmentStarts.empty());
    EXPECT_TRUE(d.breakPoints.empty());
    EXPECT_EQ(CodeOf([&] { d.DistortContourNoMapping(&map, &in.records, nullptr, 1e-6, 0); }),
              AlgoInvalidInput);
    Path quad;
    InterfaceSegment q = Line({0, 0}, {1, 1});
    // Only the kind is changed, so the refusal is due to the quadratic type and not to the
    // geometry.
    q.kind = InterfaceKindQuadBezier;
    quad.records.push_back(new InterfaceSegment(q));
    EXPECT_EQ(CodeOf([&] { d.DistortContourNoMapping(&map, &quad.records, &out.records, 1e-6, 0); }),
              AlgoInvalidInput);
    Path empty;
    EXPECT_EQ(CodeOf([&] { d.DistortContourNoMapping(&map, &empty.records, &out.records, 1e-6, 0); }),
              AlgoInvalidInput);
}

TEST(DistortionTest, AxesCutEachSegmentOnceAtEachDistinctCrossing)
{
    Distortion d(0, 0, 10, 10);
    // Two copies of x = 5, one x = 2, and y = 1 through the segments' ends.
    Path table{Line({5, -1}, {5, 11}), Line({5, -1}, {5, 11}), Line({2, -1}, {2, 11}),
               Line({-1, 1}, {11, 1})};
    struct Cases {
        InterfaceSegment segment;
        std::vector<double> cuts;  // ends of the pieces along x
    };
    // For the first case the crossings are x = 2 and 5, with the doubled line at 5 counted once,
    // so the pieces end at 2, 5 and 10.
    const std::vector<Cases> cases = {
        {Line({0, 3}, {10, 3}), {2, 5, 10}},
        {Line({0, 1}, {10, 1}), {2, 5, 10}},  // along y = 1: touching lines give no extra cut
        {Line({5, 4}, {8, 4}), {8}},          // only at 0.0
        {Line({3, 6}, {5, 6}), {5}},          // only at 1.0
        {Line({6, 6}, {9, 6}), {9}},          // no crossing: the same object
    };
    for (const Cases& c : cases) {
        // The segments refer to their end points by pointer, and the points are kept in d's store,
        // so d has to outlive the segments.
        auto* segment = CreateStoredSegment(c.segment, &d.pointStore);
        std::deque<GeomSegment*> list{segment};
        // Clearing makes sure that the single start expected below comes from this case and not
        // from an earlier one.
        d.segmentStarts.clear();
        SplitContourAtAxes(d, list, &table.records, 1e-9);
        ASSERT_EQ(list.size(), c.cuts.size());
        EXPECT_EQ(d.segmentStarts, (std::deque<int>{0}));
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_NEAR(list[i]->end->x, c.cuts[i], 1e-9);
        // The start at x = 6 picks out the last case, where the list must still hold the very
        // object put in, not an equal copy.
        if (c.cuts.size() == 1 && c.segment.start.x == 6) {
            EXPECT_EQ(list.front(), segment);
        }
        DeleteSegmentRange(list.begin(), list.end());
    }

    // Through a map's grid: segmentStarts holds one joint per input segment.
    Envelope e({0, 0}, {10, 0}, {10, 10}, {0, 10});
    for (InterfaceSegment* r : e.bottom.records)
        delete r;
    // The joints lie at 0.3 and 0.7 of the bottom's length, so over the domain of width 10 they
    // give grid lines at x = 3 and x = 7.
    e.bottom.records = {new InterfaceSegment(Line({0, 0}, {3, 0})),
                        new InterfaceSegment(Line({3, 0}, {7, 0})),
                        new InterfaceSegment(Line({7, 0}, {10, 0}))};
    ShapeMapFunctionBase& map = e.Load();
    Path square{Line({1, 1}, {9, 1}), Line({9, 1}, {9, 9}), Line({9, 9}, {1, 9}), Line({1, 9}, {1, 1})};
    Path out;
    d.DistortContourNoMapping(&map, &square.records, &out.records, 1e-9, 1);
    EXPECT_EQ(out.records.size(), 8u);  // the two horizontals cut at x = 3 and 7
    // Each entry is the index of the first piece of an input segment. The horizontals give three
    // pieces each and the verticals one, so the starts are 0, 0 + 3 = 3, 3 + 1 = 4 and 4 + 3 = 7,
    // with 8 pieces in all.
    EXPECT_EQ(d.segmentStarts, (std::deque<int>{0, 3, 4, 7}));
    EXPECT_TRUE(fittest::Connected(out.records));
}

TEST(DistortionTest, DirectMappingKeepsBulgesAndMapsControlPoints)
{
    // The envelope is 20 by 10 over a domain of 10 by 10, so the map doubles x and leaves y alone.
    const InterfacePoint A{0, 0}, B{20, 0}, C{20, 10}, D{0, 10};
    Envelope e(A, B, C, D);
    ShapeMapFunctionBase& map = e.Load();
    Distortion d(0, 0, 10, 10);
    Path in{Arc({1, 1}, {5, 1}, 0.3), Cubic({5, 1}, {6, 3}, {7, 4}, {8, 8})};
    Path out;
    d.DistortContourNoSamplingNoFitting(&map, &in.records, &out.records, 1e-9, 0);
    ASSERT_EQ(out.records.size(), 2u);
    // The bulge is carried over unchanged although the map stretches x only. This path maps just
    // the defining points, so the result is an approximation of the mapped curve. The cubic's
    // control points go through the map too, (6, 3) to (12, 3).
    EXPECT_EQ(out.records[0]->bulge, 0.3);
    ExpectPoint(out.records[0]->end, {10, 1});
    ExpectPoint(out.records[1]->control1, {12, 3});
    ExpectPoint(out.records[1]->control2, {14, 4});
    ExpectPoint(out.records[1]->end, {16, 8});
}

// A bending map: the top boundary an arc, the bottom a wave of two cubics.
struct BentEnvelope {
    Path top{Arc({0, 10}, {20, 10}, 0.25)};
    Path bottom{Cubic({0, 0}, {3, 3}, {7, -3}, {10, 0}), Cubic({10, 0}, {13, 3}, {17, -3}, {20, 0})};
    Path left{Line({0, 0}, {0, 10})};
    Path right{Line({20, 0}, {20, 10})};
    // Members are initialised in the order they are declared, so the map has to stay below the
    // four paths whose records it reads.
    ShapeMapFunctionBase map{&top.records, &bottom.records, &left.records, &right.records, 1e-6};
};

// The contour sampled densely through the map.
std::vector<InterfacePoint> MappedDense(Distortion& d, MapFunctionBase& map, const Path& in)
{
    std::vector<InterfacePoint> pts;
    // Each segment is sampled at ratios 0 to 399/400. Its end is left out because the next segment
    // begins there, and the end of the last one is added after the loop. Four segments give 1601
    // points.
    for (const InterfaceSegment* r : in.records)
        for (int k = 0; k < 400; ++k) {
            const InterfacePoint p = EvaluateAtRatio(*r, k / 400.0);
            InterfacePoint q;
            d.DistortPoint(&map, p.x, p.y, q);
            pts.push_back(q);
        }
    InterfacePoint q;
    d.DistortPoint(&map, in.records.back()->end.x, in.records.back()->end.y, q);
    pts.push_back(q);
    return pts;
}

TEST(DistortionTest, PipelinesGiveConnectedOutputsWithinTolerance)
{
    BentEnvelope env;
    Distortion d(0, 0, 10, 10);
    // A closed outline with four corners and a curved side.
    Path in{Line({1, 1}, {9, 1}), Line({9, 1}, {9, 8}), Arc({9, 8}, {1, 8}, 0.3), Line({1, 8}, {1, 1})};
    const double tol = 0.01;
    for (int mode : {0, 1}) {
        const std::vector<InterfacePoint> dense = MappedDense(d, env.map, in);
        for (int arcs : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " arcs " << arcs);
            Path out;
            // The 1 after the output list marks the contour as closed. The last argument chooses
            // the result: arcs when it is not 0, cubics when it is 0.
            d.DistortContourAccurate(&env.map, &in.records, &out.records, 1, 30.0, tol, 1e-9, mode, arcs);
            ASSERT_FALSE(out.records.empty());
            EXPECT_TRUE(fittest::Connected(out.records));
            EXPECT_TRUE(PointsEqual(out.records.back()->end, out.records.front()->start, 1e-9));
            double chord = 0.0;
            const std::vector<InterfacePoint> result = fittest::DenseResult(out.records, 64, chord);
            // Sampled points are compared instead of the curves, so the limit is tol widened by
            // the value that DenseResult wrote to chord.
            EXPECT_LT(fittest::Hausdorff(result, dense), tol + chord);
            // The mapped corners are joints of the result (exactly for arcs; a cubic fit
            // places its free corners within the tolerance).
            for (InterfacePoint corner : {InterfacePoint{1, 1}, {9, 1}, {9, 8}, {1, 8}}) {
                InterfacePoint q;
                d.DistortPoint(&env.map, corner.x, corner.y, q);
                bool joint = false;
                // Looking at the starts is enough: in a closed, connected result each joint is the
                // start of some record.
                for (const InterfaceSegment* r : out.records)
                    joint = joint || PointsEqual(r->start, q, arcs != 0 ? 1e-9 : tol);
                EXPECT_TRUE(joint) << corner.x << ", " << corner.y;
            }
        }
        Path fitted;
        d.DistortContourConstRatioSamplingWithFitting(&env.map, &in.records, &fitted.records, 1, 40.0, 30.0,
                                                      tol, mode);
        EXPECT_TRUE(fittest::Connected(fitted.records));
        EXPECT_TRUE(PointsEqual(fitted.records.back()->end, fitted.records.front()->start, 1e-9));
    }
    Path preview;
    // The output already holds a record. The exact count of 32 below shows that old contents are
    // replaced, not added to.
    preview.records.push_back(new InterfaceSegment(Line({0, 0}, {1, 1})));
    d.DistortContourPreView(&env.map, &in.records, &preview.records, 8.0, tol);
    // The ratio is the number of pieces for each input segment, so four segments at 8.0 give 32
    // lines, the arc being cut up like the others.
    EXPECT_EQ(preview.records.size(), 4u * 8u);
    EXPECT_TRUE(fittest::Connected(preview.records));
    for (const InterfaceSegment* r : preview.records)
        EXPECT_EQ(r->kind, InterfaceKindLine);
}

TEST(DistortionTest, OpenContourAnchorsAndBreakOrders)
{
    BentEnvelope env;
    Distortion d(0, 0, 10, 10);
    Path in{Line({1, 1}, {5, 2}), Line({5, 2}, {9, 1}), Line({9, 1}, {9, 8})};
    Path out;
    d.DistortContourAccurate(&env.map, &in.records, &out.records, 0, 30.0, 0.01, 1e-9, 0, 1);
    // The break points found by the run stay in the object afterwards, and the fitting methods
    // read them from there.
    ASSERT_GE(d.breakPoints.size(), 3u);
    EXPECT_EQ(d.breakPoints.front().weight, 10.0);
    EXPECT_EQ(d.breakPoints.back().weight, 10.0);
    EXPECT_EQ(d.breakPoints.back().t, 1.0);
    // The order of a break is its index in the finished list, so the numbers have no gaps or
    // repeats.
    for (std::size_t i = 0; i < d.breakPoints.size(); ++i)
        EXPECT_EQ(d.breakPoints[i].order, static_cast<int>(i));
    // The weight of 10 is kept for the two ends of an open contour; breaks in between carry 5 or
    // 2.
    for (std::size_t i = 1; i + 1 < d.breakPoints.size(); ++i)
        EXPECT_TRUE(d.breakPoints[i].weight == 5.0 || d.breakPoints[i].weight == 2.0);
    EXPECT_TRUE(fittest::Connected(out.records));
    InterfacePoint first, last;
    d.DistortPoint(&env.map, 1, 1, first);
    d.DistortPoint(&env.map, 9, 8, last);
    EXPECT_TRUE(PointsEqual(out.records.front()->start, first, 1e-9));
    EXPECT_TRUE(PointsEqual(out.records.back()->end, last, 1e-9));

    // The cubic fitting of an open chain needs its two ends among the breaks.
    Path lines{Line({0, 0}, {1, 0}), Line({1, 0}, {2, 1})};
    Path none;
    // The fitting below takes its breaks from this member, so those left by the run above have to
    // go first.
    d.breakPoints.clear();
    // This break is the start of the first segment. With it alone there is no span to fit, which
    // is reported as AlgoDegenerate.
    d.breakPoints.push_back({0, 0.0, 5.0, 0});
    EXPECT_EQ(CodeOf([&] { d.FittingPolySegmentToPolyBezier(lines.records, 0, none.records, 0.01, 0); }),
              AlgoDegenerate);
    // Now there are two breaks, but the second is the inner joint, the start of segment 1. The end
    // of the chain is still missing, and the error changes to AlgoInvalidInput.
    d.breakPoints.push_back({1, 0.0, 5.0, 0});
    EXPECT_EQ(CodeOf([&] { d.FittingPolySegmentToPolyBezier(lines.records, 0, none.records, 0.01, 0); }),
              AlgoInvalidInput);
    // Parameter 1.0 on the last segment is the end of the chain, which completes the set. The
    // first break still has weight 5, so what counts is where a break lies, not its weight.
    d.breakPoints.push_back({1, 1.0, 10.0, 0});
    EXPECT_EQ(d.FittingPolySegmentToPolyBezier(lines.records, 0, none.records, 0.01, 0), 1);
    EXPECT_FALSE(none.records.empty());
}

TEST(DistortionTest, ConstantRatioSamplingSteps)
{
    Envelope e({0, 0}, {10, 0}, {10, 10}, {0, 10});
    ShapeMapFunctionBase& map = e.Load();
    Distortion d(0, 0, 10, 10);
    struct Case {
        double ratio;
        std::vector<double> xs;
    };
    // A ratio r cuts at parameter steps of 1/r, and the last piece takes what is left. For 2.5 the
    // step is 0.4, or 1.2 on a line of length 3, giving 1.2, 2.4 and then 3. For 0.7 the first
    // step is already past the end, and ratio 0 is accepted as no cutting.
    for (const Case& c :
         std::vector<Case>{{3.0, {0, 1, 2, 3}}, {2.5, {0, 1.2, 2.4, 3}}, {0.7, {0, 3}}, {0.0, {0, 3}}}) {
        Path in{Line({0, 1}, {3, 1})};
        Path out;
        d.SampleContourSegmentsAtConstRatio(&map, &in.records, &out.records, c.ratio);
        // A successful call uses up the caller's input list, so each case builds a new one.
        EXPECT_TRUE(in.records.empty());
        // n pieces have n + 1 points: the loop checks the starts and the line after it the last
        // end.
        ASSERT_EQ(out.records.size() + 1, c.xs.size()) << c.ratio;
        for (std::size_t i = 0; i < out.records.size(); ++i)
            EXPECT_NEAR(out.records[i]->start.x, c.xs[i], 1e-12);
        EXPECT_NEAR(out.records.back()->end.x, 3.0, 1e-12);
    }
    // Refused before anything is consumed.
    Path in{Line({0, 1}, {3, 1})};
    EXPECT_EQ(CodeOf([&] { d.SampleContourSegmentsAtConstRatio(&map, &in.records, nullptr, 3.0); }),
              AlgoInvalidInput);
    Path out;
    // A ratio this large would ask for an impossible number of pieces, so it is refused before any
    // sampling, as is a negative one.
    EXPECT_EQ(CodeOf([&] { d.SampleContourSegmentsAtConstRatio(&map, &in.records, &out.records, 1e30); }),
              AlgoInvalidInput);
    EXPECT_EQ(CodeOf([&] { d.SampleContourSegmentsAtConstRatio(&map, &in.records, &out.records, -1.0); }),
              AlgoInvalidInput);
    EXPECT_EQ(CodeOf([&] { d.SampleContourSegmentsAtLineBoundRatio(&map, &in.records, nullptr, 30, 0.1); }),
              AlgoInvalidInput);
    EXPECT_EQ(
        CodeOf([&] { d.SampleContourSegmentsAtLineBoundRatio(&map, &in.records, &out.records, 30, 0.0); }),
        AlgoInvalidInput);
    // None of the five refused calls took the record, so a caller can try again with the same
    // input.
    EXPECT_EQ(in.records.size(), 1u);
    // A straight image passes at once; a closed arc gives nothing.
    Path two{Line({0, 1}, {3, 1}), Arc({3, 1}, {3, 1}, 0.5)};
    d.SampleContourSegmentsAtLineBoundRatio(&map, &two.records, &out.records, 30, 0.1);
    EXPECT_EQ(out.records.size(), 1u);
    EXPECT_EQ(d.breakPoints.size(), 1u);
    EXPECT_EQ(d.breakPoints[0].weight, 5.0);
}

InterfaceSegment* FailingAllocation(const InterfaceSegment& r)
{
    // The counter lives across calls, so the first record is allocated and the second throws. The
    // failure thus comes in the middle of building the result, when there is already something to
    // clean up.
    static int calls = 0;
    if (++calls % 2 == 0)
        throw std::bad_alloc();
    return new InterfaceSegment(r);
}

TEST(DistortionTest, FailedResultAllocationKeepsTheCallersRecords)
{
    Distortion d(0, 0, 10, 10);
    // Two right-angled corners keep the fit from ending in a single arc, so a second record is
    // needed and the failing allocation is reached.
    Path in{Line({0, 0}, {5, 0}), Line({5, 0}, {5, 5}), Line({5, 5}, {0, 5})};
    Path out;
    auto* mine = new InterfaceSegment(Line({9, 9}, {8, 8}));
    out.records.push_back(mine);
    SetResultRecordAllocator(&FailingAllocation);
    const short done = d.FittingPolySegmentToPolyArc(in.records, 0, out.records, 0.01, 10.0);
    // The allocator is a global setting. It is put back before the first check, because a failed
    // ASSERT returns at once and would leave the failing one in place for later tests.
    SetResultRecordAllocator(nullptr);
    // The allocation failure is reported by the return value 0; the exception does not reach the
    // caller.
    EXPECT_EQ(done, 0);
    ASSERT_EQ(out.records.size(), 1u);
    // The same pointer is still there, so the caller's list is left alone until the whole result
    // exists.
    EXPECT_EQ(out.records[0], mine);
    // With no break points the fit equals the export's.
    Path a, b;
    // The input is used again here, which relies on the failed call above not having consumed it.
    EXPECT_EQ(d.FittingPolySegmentToPolyArc(in.records, 0, a.records, 0.01, 10.0), 1);
    EXPECT_EQ(PolySegmentToPolyArc(in.records, 0, b.records, 0.01, 10.0), 1);
    EXPECT_TRUE(SameRecords(a.records, b.records));
}

}  // namespace
