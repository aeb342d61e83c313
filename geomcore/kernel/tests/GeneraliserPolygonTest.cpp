// The polygon generaliser end to end: rings checked against GEOS on densely
// sampled inputs, plus the interface's contract and refinement tests.

#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/kernel/GeneralPolygon.h"
#include "geomcore/kernel/PolygonGeneraliser.h"

namespace {

// Runs the polygon generaliser on chains of lines, arcs and curves and checks the rings it
// returns. Each Chain builds the records handed to the generaliser and, beside them, a dense
// sampling of the same geometry that GEOS uses as the reference. CheckRing compares the two for
// closure, direction, simplicity, enclosure and area. Further tests cover flags, return codes,
// ownership of the output points, shapes of many contours and the static refinement helpers.
constexpr double Pi = 3.141592653589793;

// Owns the records of a test input.
struct Chain {
    // Each record has its own heap block, so the raw pointers in segments stay valid when this
    // vector grows or the Chain is moved. The unique_ptrs also make a Chain impossible to copy.
    std::vector<std::unique_ptr<InterfaceSegment>> owned;
    std::deque<InterfaceSegment*> segments;
    std::vector<InterfacePoint> dense;  // the input sampled finely, independently of the library

    InterfaceSegment& Add(int kind, InterfacePoint s, InterfacePoint e)
    {
        owned.push_back(std::make_unique<InterfaceSegment>());
        InterfaceSegment& seg = *owned.back();
        seg.kind = kind;
        seg.start = s;
        seg.end = e;
        segments.push_back(&seg);
        // The reference stays good after later additions, so callers can fill in the bulge or
        // control points once the record is already in the chain.
        return seg;
    }
    void Line(InterfacePoint s, InterfacePoint e)
    {
        Add(InterfaceKindLine, s, e);
        // The end point is left out, here and in the other samplers, because the next segment
        // begins with it; Geos::Polygon closes the ring.
        for (int i = 0; i < 50; ++i)
            dense.push_back({s.x + (e.x - s.x) * i / 50.0, s.y + (e.y - s.y) * i / 50.0});
    }
    // Arc of the circle (m, r) from angle a0 turning by sweep (counter-clockwise positive).
    void Arc(InterfacePoint m, double r, double a0, double sweep)
    {
        InterfacePoint s{m.x + r * std::cos(a0), m.y + r * std::sin(a0)};
        InterfacePoint e{m.x + r * std::cos(a0 + sweep), m.y + r * std::sin(a0 + sweep)};
        // The bulge is negative for counter-clockwise arcs: a half circle gives -tan(pi / 4) = -1,
        // and a clockwise quarter gives tan(pi / 8), about 0.414. Arcs beyond a half circle have a
        // magnitude above 1.
        Add(InterfaceKindArc, s, e).bulge = -std::tan(sweep / 4.0);
        for (int i = 0; i < 400; ++i) {
            double a = a0 + sweep * i / 400.0;
            dense.push_back({m.x + r * std::cos(a), m.y + r * std::sin(a)});
        }
    }
    void Cubic(InterfacePoint p0, InterfacePoint p1, InterfacePoint p2, InterfacePoint p3)
    {
        InterfaceSegment& seg = Add(InterfaceKindBezier3, p0, p3);
        seg.control1 = p1;
        seg.control2 = p2;
        for (int i = 0; i < 400; ++i) {
            double t = i / 400.0, u = 1 - t;
            // The Bernstein form of the cubic is evaluated directly, so the reference does not
            // depend on the library's own curve code.
            dense.push_back(
                {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                 u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
        }
    }
    void Quad(InterfacePoint p0, InterfacePoint q, InterfacePoint p2)
    {
        InterfaceSegment& seg = Add(InterfaceKindQuadBezier, p0, p2);
        seg.control1 = q;
        seg.control2 = {1e300, -1e300};  // unused by a quadratic: must not be read
        for (int i = 0; i < 400; ++i) {
            double t = i / 400.0, u = 1 - t;
            dense.push_back({u * u * p0.x + 2 * u * t * q.x + t * t * p2.x,
                             u * u * p0.y + 2 * u * t * q.y + t * t * p2.y});
        }
    }
};

// Owns the points a generaliser call leaves in the deque. It must not hold pointers to stack
// objects, since the destructor deletes everything it finds.
struct PointList {
    std::deque<InterfacePoint*> points;
    ~PointList() { Release(0); }
    // Frees the points from the given index on and keeps the earlier ones. The min stops resize
    // from growing the deque with null pointers when the index is past the end.
    void Release(std::size_t from)
    {
        for (std::size_t i = from; i < points.size(); ++i)
            delete points[i];
        points.resize(std::min(from, points.size()));
    }
};

// Holds one GEOS context for its lifetime. Geometries made with it must be destroyed before it
// goes out of scope, because the destructor ends the context.
class Geos {
public:
    Geos() : h(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(h); }
    // With close set, the index wraps round and the first point is written again as the last, so
    // pts must not be empty or already closed. The ring takes over the sequence and the polygon
    // takes over the ring, so the caller destroys only the polygon.
    GEOSGeometry* Polygon(const std::vector<InterfacePoint>& pts, bool close)
    {
        std::size_t n = pts.size() + (close ? 1 : 0);
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n), 2);
        for (std::size_t i = 0; i < n; ++i) {
            const InterfacePoint& p = pts[i % pts.size()];
            GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p.x, p.y);
        }
        return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    }
    GEOSContextHandle_t h;
};

// The shoelace sum over a ring that repeats its first point: positive when counter-clockwise,
// negative when clockwise. The unit square (0, 0), (0, 1), (1, 1), (1, 0), (0, 0) gives -1.
double SignedArea(const std::vector<InterfacePoint>& ring)
{
    double a = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        a += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    return a / 2;
}

std::vector<InterfacePoint> Values(const std::deque<InterfacePoint*>& pts, std::size_t from = 0)
{
    std::vector<InterfacePoint> out;
    // A start index above zero skips points that were in the deque before the call.
    for (std::size_t i = from; i < pts.size(); ++i)
        out.push_back(*pts[i]);
    return out;
}

// The cell edge the generaliser uses for this input.
double CellOf(const std::vector<InterfacePoint>& dense, double tol)
{
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (auto p : dense) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The margin comes from the width alone and widens both axes. A square of side 100 at
    // tolerance 0.05 has margin 5 and cell 0.05 * 105 = 5.25; a vertical line has no margin.
    double margin = (x1 - x0) * tol;
    return tol * std::max(x1 - x0 + margin, y1 - y0 + margin);
}

// Invariants of every result ring, checked against GEOS on the densified input:
// closed, simple, clockwise, enclosing the input up to a fraction of a cell and
// no more than about a cell larger (than the convex hull, for input whose rows the
// fill may bridge).
void CheckRing(const std::vector<InterfacePoint>& ring, const std::vector<InterfacePoint>& dense, double cell,
               const std::string& what, bool rowConvex = true)
{
    SCOPED_TRACE(what);
    // Three corners and the repeated first point are the least a closed ring can have. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_GE(ring.size(), 4u);
    EXPECT_EQ(ring.front().x, ring.back().x);
    EXPECT_EQ(ring.front().y, ring.back().y);
    // The inputs run in both directions, for example the counter-clockwise square and the
    // clockwise circle of four quarters, yet the ring must come out clockwise.
    EXPECT_LT(SignedArea(ring), 0.0) << "not clockwise";
    Geos g;
    // The repeated last point is dropped because Polygon adds its own closing point.
    GEOSGeometry* out = g.Polygon(std::vector<InterfacePoint>(ring.begin(), ring.end() - 1), true);
    GEOSGeometry* in = g.Polygon(dense, true);
    ASSERT_TRUE(out && in);
    EXPECT_EQ(GEOSisValid_r(g.h, out), 1) << "ring not simple";
    double outArea = 0, inArea = 0, inLength = 0;
    GEOSArea_r(g.h, out, &outArea);
    GEOSArea_r(g.h, in, &inArea);
    GEOSLength_r(g.h, in, &inLength);
    double refArea = inArea;
    // Bridging the gaps within a row can fill hollows of the input, so its own area is no fair
    // upper limit there; the convex hull takes its place.
    if (!rowConvex) {
        GEOSGeometry* hull = GEOSConvexHull_r(g.h, in);
        GEOSArea_r(g.h, hull, &refArea);
        GEOSGeom_destroy_r(g.h, hull);
    }
    // Growing the ring by a twentieth of a cell keeps rounding, or a corner cut by a hair, from
    // failing the cover test.
    GEOSGeometry* grown = GEOSBuffer_r(g.h, out, cell * 0.05, 8);
    EXPECT_EQ(GEOSCovers_r(g.h, grown, in), 1) << "input not enclosed";
    // The slack grows with the outline's length. For a square of side 100 and cells of 5.25, the
    // ring's area must lie between 10000 - 400 * 0.0525 = 9979 and 10000 + 400 * 5.25 = 12100.
    EXPECT_GE(outArea, inArea - inLength * cell * 0.01);
    EXPECT_LE(outArea, refArea + inLength * cell * 1.0);
    GEOSGeom_destroy_r(g.h, grown);
    GEOSGeom_destroy_r(g.h, out);
    GEOSGeom_destroy_r(g.h, in);
}

Chain Square(double x0, double y0, double side)
{
    Chain c;
    c.Line({x0, y0}, {x0 + side, y0});
    c.Line({x0 + side, y0}, {x0 + side, y0 + side});
    c.Line({x0 + side, y0 + side}, {x0, y0 + side});
    c.Line({x0, y0 + side}, {x0, y0});
    return c;
}

std::vector<std::pair<std::string, std::function<Chain()>>> Inputs()
{
    // The list holds functions because an initialiser list copies its elements and a Chain cannot
    // be copied; each call also gives a fresh chain. A later test picks the Bezier blob by its
    // index 4, so the order matters.
    return {
        {"square", [] { return Square(0, 0, 100); }},
        {"circle of two half arcs",
         [] {
             Chain c;
             c.Arc({50, 50}, 40, 0, Pi);
             c.Arc({50, 50}, 40, Pi, Pi);
             return c;
         }},
        {"clockwise circle of four quarters",
         [] {
             Chain c;
             // The negative sweep turns clockwise, and each quarter starts at the angle where the
             // one before it ended.
             for (int q = 0; q < 4; ++q)
                 c.Arc({3, -2}, 7.5, -q * Pi / 2, -Pi / 2);
             return c;
         }},
        {"L shape",
         [] {
             Chain c;
             c.Line({0, 0}, {60, 0});
             c.Line({60, 0}, {60, 20});
             c.Line({60, 20}, {20, 20});
             c.Line({20, 20}, {20, 80});
             c.Line({20, 80}, {0, 80});
             c.Line({0, 80}, {0, 0});
             return c;
         }},
        {"Bezier blob",
         [] {
             Chain c;
             // 0.5523 times the radius is the usual control distance for a cubic close to a
             // quarter circle. The upper two cubics therefore nearly follow a circle of radius 30,
             // while the lower two are drawn down to y = -45.
             const double k = 0.5523 * 30;
             c.Cubic({30, 0}, {30, k}, {k, 30}, {0, 30});
             c.Cubic({0, 30}, {-k, 30}, {-30, k}, {-30, 0});
             c.Cubic({-30, 0}, {-30, -k}, {-k + 10, -45}, {10, -45});
             c.Cubic({10, -45}, {k + 10, -45}, {30, -k}, {30, 0});
             return c;
         }},
        {"D with a long arc and quadratics",
         [] {
             Chain c;
             // The sweep runs from -60 to 180 degrees, so the bulge is -tan(pi / 3), about -1.73.
             c.Arc({0, 0}, 10, -Pi / 3, 4 * Pi / 3);  // more than a half circle
             c.Quad({10 * std::cos(Pi), 10 * std::sin(Pi)}, {0, -20}, {5, -8.660254037844386});
             c.dense.pop_back();
             // A line of no length, so the generaliser also meets a segment whose ends coincide
             // within an otherwise sound chain.
             c.Line({5, -8.660254037844386}, {5, -8.660254037844386});
             return c;
         }},
    };
}

}  // namespace

TEST(GeneraliserPolygon, RingsEncloseTheInputTightlyAndSimply)
{
    for (int flags : {0, int(NoRowFill), FillLeftColumns | FillRightColumns}) {
        for (double tol : {0.05, 0.02, 0.01}) {
            for (auto& [name, make] : Inputs()) {
                // A new chain for each combination of flags, tolerance and shape.
                Chain c = make();
                GeneralPolygonInterface gp(static_cast<std::uint16_t>(flags), tol);
                PointList out;
                ASSERT_EQ(gp.GeneralizeSegmentArray(c.segments, out.points), GeneralizeDone) << name;
                CheckRing(Values(out.points), c.dense, CellOf(c.dense, tol),
                          name + " at " + std::to_string(tol) + " flags " + std::to_string(flags));
            }
        }
    }
}

TEST(GeneraliserPolygon, RandomStarShapesKeepTheInvariants)
{
    // The fixed seed makes a failure repeatable with the same standard library; the number in the
    // trace names the shape.
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    for (int shape = 0; shape < 40; ++shape) {
        Chain c;
        // Between 3 and 14 corners, since unit stays below 1.
        int n = 3 + static_cast<int>(unit(gen) * 12);
        std::vector<InterfacePoint> v;
        for (int i = 0; i < n; ++i) {
            // Each corner keeps to the first 80 percent of its own sector, so the angles strictly
            // increase and the corners go round the centre once, counter-clockwise.
            double a = 2 * Pi * (i + 0.8 * unit(gen)) / n;
            double r = 20 + 60 * unit(gen);
            v.push_back({r * std::cos(a) + 7, r * std::sin(a) - 3});
        }
        for (int i = 0; i < n; ++i) {
            InterfacePoint s = v[i], e = v[(i + 1) % n];
            double pick = unit(gen);
            if (pick < 0.4) {
                c.Line(s, e);
            } else if (pick < 0.7) {
                // A shallow arc over the chord, bulging either way.
                double chord = std::hypot(e.x - s.x, e.y - s.y);
                // The sweep lies between -0.6 and 0.6 radians, and its sign decides the side on
                // which the arc bulges.
                double sweep = (unit(gen) - 0.5) * 1.2;
                double r = chord / (2 * std::sin(std::fabs(sweep) / 2));
                InterfacePoint mid{(s.x + e.x) / 2, (s.y + e.y) / 2};
                InterfacePoint nrm{-(e.y - s.y) / chord, (e.x - s.x) / chord};
                // Signed distance from the chord's middle to the centre, along the normal to the
                // left of the chord, where the centre of a counter-clockwise arc lies. A chord of
                // 10 with sweep 0.6 gives r = 5 / sin(0.3), about 16.9, and h about 16.2.
                double h = r * std::cos(sweep / 2) * (sweep > 0 ? 1 : -1);
                InterfacePoint m{mid.x + nrm.x * h, mid.y + nrm.y * h};
                c.Arc(m, r, std::atan2(s.y - m.y, s.x - m.x), sweep);
            } else {
                InterfacePoint d{e.x - s.x, e.y - s.y};
                InterfacePoint nrm{-d.y, d.x};
                // The controls sit at the thirds of the chord, pushed sideways by up to a quarter
                // of its length. The normal is not scaled to unit length, so the shift grows with
                // the chord.
                double k1 = (unit(gen) - 0.5) * 0.5, k2 = (unit(gen) - 0.5) * 0.5;
                c.Cubic(s, {s.x + d.x / 3 + k1 * nrm.x, s.y + d.y / 3 + k1 * nrm.y},
                        {s.x + 2 * d.x / 3 + k2 * nrm.x, s.y + 2 * d.y / 3 + k2 * nrm.y}, e);
            }
        }
        Geos g;
        GEOSGeometry* in = g.Polygon(c.dense, true);
        // Curved sides can cross their neighbours, so the sampled outline is tested first.
        bool valid = GEOSisValid_r(g.h, in) == 1;
        GEOSGeom_destroy_r(g.h, in);
        if (!valid)
            continue;  // only simple inputs have an area to compare
        ++checked;
        for (double tol : {0.05, 0.02}) {
            GeneralPolygonInterface gp(0, tol);
            PointList out;
            ASSERT_EQ(gp.GeneralizeSegmentArray(c.segments, out.points), GeneralizeDone);
            // Rows of a star can leave and re-enter the shape, so the upper limit on the area is
            // taken from the convex hull.
            CheckRing(Values(out.points), c.dense, CellOf(c.dense, tol),
                      "random shape " + std::to_string(shape), false);
        }
    }
    // Keeps the test from passing on an almost empty sample: more than half of the 40 shapes must
    // have been simple.
    EXPECT_GT(checked, 20);
}

TEST(GeneraliserPolygon, FlagsToleranceAndBuffers)
{
    // The last three fields are the expected values. Bits 0x62 are set in each result, and 0xFFFF
    // is cut to 0x7F. Tolerances 0 and 0.009 are raised to 0.01. The vertex counts fit 10 /
    // tolerance + 20: 1020 at 0.01, 220 at 0.05 and 40 at 0.5.
    struct Case {
        std::uint16_t flags;
        double tol;
        int bits;
        double tolerance;
        int vertices;
    } cases[] = {{0, 0.0, 0x62, 0.01, 1020},
                 {0xFFFF, 0.05, 0x7F, 0.05, 220},
                 {0x04, 0.009, 0x66, 0.01, 1020},
                 {0x01, 0.5, 0x63, 0.5, 40}};
    for (const Case& c : cases) {
        GeneralPolygon gp(c.flags, c.tol);
        EXPECT_EQ(gp.FlagBits(), c.bits);
        EXPECT_EQ(gp.Tolerance(), c.tolerance);
        EXPECT_EQ(gp.VertexCapacity(), c.vertices);
        EXPECT_GE(gp.CellBufferSize(), CellGrid::RequiredBytes(gp.GridSide(), gp.GridSide()));
    }
    GeneralPolygonInterface byDefault;
    // The default object matches flags 0x04, which gave 0x66 in the table, with tolerance 0.05.
    EXPECT_EQ(byDefault.Implementation().FlagBits(), 0x66);
    EXPECT_EQ(byDefault.Implementation().Tolerance(), 0.05);
    EXPECT_THROW(GeneralPolygon(0, NAN), AlgoException);
    static_assert(!std::is_copy_constructible_v<GeneralPolygonInterface>);
    static_assert(!std::is_copy_assignable_v<GeneralPolygonInterface>);
}

TEST(GeneraliserPolygon, LineBoundsAndGridSize)
{
    GeneralPolygon gp(0, 0.05);
    Chain c;
    c.Line({0, 0}, {100, 0});
    std::vector<GeomBoundBox> boxes;
    InterfacePoint min, max;
    gp.BoundSegments(c.segments, boxes, min, max);
    // The margin is 100 * 0.05 = 5, half on each side, and it also widens the y axis, where the
    // line has no height of its own.
    EXPECT_DOUBLE_EQ(min.x, -2.5);
    EXPECT_DOUBLE_EQ(min.y, -2.5);
    EXPECT_DOUBLE_EQ(max.x, 102.5);
    EXPECT_DOUBLE_EQ(max.y, 2.5);
    ASSERT_EQ(boxes.size(), 1u);
    PointList out;
    ASSERT_EQ(gp.GeneralizeSegments(c.segments, out.points), GeneralizeDone);
    // One row of cells 5.25 high: the ring lies within the widened bounds.
    for (auto* p : out.points) {
        EXPECT_GE(p->y, -2.5 - 1e-9);
        // The cell is 0.05 * 105 = 5.25 high and the row starts at -2.5, so the ring may reach
        // 2.75, slightly above the widened bound of 2.5.
        EXPECT_LE(p->y, -2.5 + 5.25 + 1e-9);
    }
    // A vertical line gets no margin and one column.
    Chain v;
    v.Line({3, 0}, {3, 50});
    out.Release(0);  // the output is emptied, not freed: the points are ours
    ASSERT_EQ(gp.GeneralizeSegments(v.segments, out.points), GeneralizeDone);
    // With no width there is no margin, so nothing may lie left of the line itself; 1e-9 allows
    // for rounding.
    for (auto* p : out.points)
        EXPECT_GE(p->x, 3.0 - 1e-9);
}

TEST(GeneraliserPolygon, ResultsThatLeaveTheOutputUntouched)
{
    // Stands for a point the caller already had in the output. It lives on the stack, so these
    // results must neither delete nor replace it.
    InterfacePoint mine{7, 8};
    for (std::uint16_t flags : {0, 0x04}) {
        GeneralPolygonInterface gp(flags, 0.05);
        std::deque<InterfacePoint*> out{&mine};
        std::deque<InterfaceSegment*> none;
        EXPECT_EQ(gp.GeneralizeSegmentArray(none, out), GeneralizeNoSegments);
        Chain bad = Square(0, 0, 10);
        // Two good segments come before the bad one, so the unknown kind has to be noticed before
        // the output is changed.
        bad.segments[2]->kind = 4;
        EXPECT_EQ(gp.GeneralizeSegmentArray(bad.segments, out), GeneralizeUnknownKind);
        Chain lone;
        lone.Add(9, {0, 0}, {1, 1});
        EXPECT_EQ(gp.GeneralizeSegmentArray(lone.segments, out), GeneralizeUnknownKind);
        InterfaceShape empty;
        EXPECT_EQ(gp.GeneralizeSegmentArray(empty, out), GeneralizeNoSegments);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], &mine);
    }
}

TEST(GeneraliserPolygon, BadInputThrows)
{
    GeneralPolygonInterface gp;
    PointList out;
    // Both lines lie on a single point, so the bounds have neither width nor height to derive a
    // cell size from.
    Chain same;
    same.Line({5, 5}, {5, 5});
    same.Line({5, 5}, {5, 5});
    try {
        gp.GeneralizeSegmentArray(same.segments, out.points);
        ADD_FAILURE();
    } catch (AlgoException e) {
        EXPECT_EQ(e, AlgoInvalidInput);
    }
    Chain nan = Square(0, 0, 10);
    nan.segments[1]->end.x = NAN;
    EXPECT_THROW(gp.GeneralizeSegmentArray(nan.segments, out.points), AlgoException);
    std::deque<InterfaceSegment*> holey{nullptr};
    EXPECT_THROW(gp.GeneralizeSegmentArray(holey, out.points), AlgoException);
    // None of the three failed calls may leave points behind.
    EXPECT_TRUE(out.points.empty());
}

TEST(GeneraliserPolygon, KeepOutputNeverDeletesTheCallersPoints)
{
    // Stack objects: deleting one would be caught at once.
    InterfacePoint a{1, 2}, b{3, 4};
    Chain c = Square(0, 0, 100);
    {
        GeneralPolygonInterface keep(KeepOutput, 0.05);
        std::deque<InterfacePoint*> out{&a, &b};
        ASSERT_EQ(keep.GeneralizeSegmentArray(c.segments, out), GeneralizeDone);
        // The two kept points and a closed ring of at least five.
        ASSERT_GT(out.size(), 6u);
        EXPECT_EQ(out[0], &a);
        EXPECT_EQ(out[1], &b);
        EXPECT_EQ(a.x, 1);
        EXPECT_EQ(b.y, 4);
        // The ring starts after the two kept points; including them would break the closure check.
        auto ring = Values(out, 2);
        CheckRing(ring, c.dense, CellOf(c.dense, 0.05), "after kept points");
        // The same ring as without earlier points.
        GeneralPolygonInterface plain(0, 0.05);
        PointList fresh;
        ASSERT_EQ(plain.GeneralizeSegmentArray(c.segments, fresh.points), GeneralizeDone);
        auto expected = Values(fresh.points);
        ASSERT_EQ(ring.size(), expected.size());
        for (std::size_t i = 0; i < ring.size(); ++i) {
            EXPECT_EQ(ring[i].x, expected[i].x);
            EXPECT_EQ(ring[i].y, expected[i].y);
        }
        // Starts at 2 because the first two entries point to stack objects; the rest were
        // allocated by the call and now belong to the caller.
        for (std::size_t i = 2; i < out.size(); ++i)
            delete out[i];
    }
    {
        // Without the keep flag the earlier pointers are dropped but not deleted, so afterwards
        // every entry comes from the call and can be freed.
        GeneralPolygonInterface replace(0, 0.05);
        std::deque<InterfacePoint*> out{&a, &b};
        ASSERT_EQ(replace.GeneralizeSegmentArray(c.segments, out), GeneralizeDone);
        EXPECT_NE(out[0], &a);
        for (auto* p : out)
            delete p;
    }
}

TEST(GeneraliserPolygon, RepeatedCallsAgreeAndShapesOfOneContourMatchTheChain)
{
    // Index 4 is the Bezier blob.
    Chain c = Inputs()[4].second();
    // One object serves all three calls, so state left over from one run would show up as a
    // difference in the next.
    GeneralPolygonInterface gp(0, 0.02);
    PointList first, second, shaped;
    ASSERT_EQ(gp.GeneralizeSegmentArray(c.segments, first.points), GeneralizeDone);
    ASSERT_EQ(gp.GeneralizeSegmentArray(c.segments, second.points), GeneralizeDone);
    InterfaceShape shape;
    auto* contour = new InterfaceContour;
    // The contour only borrows the chain's records, which is why its list is cleared before the
    // shape is destroyed: the Chain frees them itself.
    contour->segments = c.segments;
    shape.contours.push_back(new InterfaceContour);  // an empty contour is skipped
    shape.contours.push_back(contour);
    ASSERT_EQ(gp.GeneralizeSegmentArray(shape, shaped.points), GeneralizeDone);
    contour->segments.clear();  // the records stay the chain's
    auto a = Values(first.points), b = Values(second.points), s = Values(shaped.points);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), s.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, s[i].y);
    }
}

// The shape of the contours generalised at tolerance 0.01: one valid ring that covers
// every contour.
void ExpectOneRingAroundAll(std::deque<Chain>& contours)
{
    InterfaceShape shape;
    for (Chain& c : contours) {
        auto* contour = new InterfaceContour;
        contour->segments = c.segments;
        shape.contours.push_back(contour);
    }
    GeneralPolygonInterface gp(0, 0.01);
    PointList out;
    ASSERT_EQ(gp.GeneralizeSegmentArray(shape, out.points), GeneralizeDone);
    // Emptied before the shape goes away, since the records belong to the chains.
    for (auto* contour : shape.contours)
        contour->segments.clear();
    auto ring = Values(out.points);
    ASSERT_GE(ring.size(), 4u);
    EXPECT_EQ(ring.front().x, ring.back().x);
    Geos g;
    GEOSGeometry* poly = g.Polygon(std::vector<InterfacePoint>(ring.begin(), ring.end() - 1), true);
    EXPECT_EQ(GEOSisValid_r(g.h, poly), 1);
    GEOSGeometry* grown = GEOSBuffer_r(g.h, poly, 0.01, 8);
    // Each contour is tested by itself, so the message names the one left outside the ring.
    for (std::size_t i = 0; i < contours.size(); ++i) {
        GEOSGeometry* in = g.Polygon(contours[i].dense, true);
        EXPECT_EQ(GEOSCovers_r(g.h, grown, in), 1) << "contour " << i << " of " << contours.size();
        GEOSGeom_destroy_r(g.h, in);
    }
    GEOSGeom_destroy_r(g.h, grown);
    GEOSGeom_destroy_r(g.h, poly);
}

TEST(GeneraliserPolygon, ShapesOfManyContoursGiveOneEnclosingRing)
{
    // Two squares side by side, two one above the other, and a field of 20 * 15 = 300 squares.
    // Every gap is wider than a square, so the pieces have to be bridged.
    struct Case {
        int across, down;
        double side, gap;
    } cases[] = {{2, 1, 20, 30}, {1, 2, 20, 40}, {20, 15, 2, 3}};
    for (const Case& k : cases) {
        std::deque<Chain> squares;
        for (int i = 0; i < k.across; ++i)
            for (int j = 0; j < k.down; ++j)
                squares.push_back(Square(i * (k.side + k.gap), j * (k.side + k.gap) + (i % 3) * 0.7, k.side));
        ExpectOneRingAroundAll(squares);
    }
}

// Contour labels do not fit a byte. Here the first contour, a bar, shares rows with
// every square of a band, so all labels of the band join along rows; the 256th
// contour stands alone far above. A label shared with the bar would count it as
// joined, and the outline would be traced around it alone.
TEST(GeneraliserPolygon, AContourPastThe255thKeepsItsOwnLabel)
{
    std::deque<Chain> contours;
    contours.push_back(Chain());
    Chain& bar = contours.back();
    bar.Line({0, 0}, {0.5, 0});
    // The bar is 41 high, as the top row of squares starts at 0.5 + 4 * 10 = 40.5 and ends at 41.
    // It thus shares rows with every square of the band.
    bar.Line({0.5, 0}, {0.5, 41});
    bar.Line({0.5, 41}, {0, 41});
    bar.Line({0, 41}, {0, 0});
    std::vector<InterfacePoint> band;
    for (int j = 0; j < 11; ++j)
        for (int i = 0; i < 24; ++i)
            band.push_back({4.0 + 4 * i, 0.5 + 4 * j});
    // The bar and these 254 squares make 255 contours, so the one added next is the 256th. The
    // last band square after it, band[254], is the 257th and lies in the top row.
    for (int k = 0; k < 254; ++k)
        contours.push_back(Square(band[k].x, band[k].y, 0.5));
    contours.push_back(Square(0, 200, 0.5));  // the 256th
    contours.push_back(Square(band[254].x, band[254].y, 0.5));
    ExpectOneRingAroundAll(contours);
}

TEST(GeneraliserPolygon, FarAndLargeInputGivesTheSameRingShifted)
{
    // 500 units wide, and far from the origin: beyond the reach of 32-bit cells.
    for (double offset : {1000.0, 3e6}) {
        // The far square moves by +offset in x and -offset in y, so the comparison below adds the
        // offset to x and subtracts it from y.
        Chain near = Square(0, 0, 500), far = Square(offset, -offset, 500);
        GeneralPolygonInterface gp(0, 0.02);
        PointList a, b;
        ASSERT_EQ(gp.GeneralizeSegmentArray(near.segments, a.points), GeneralizeDone);
        ASSERT_EQ(gp.GeneralizeSegmentArray(far.segments, b.points), GeneralizeDone);
        ASSERT_EQ(a.points.size(), b.points.size()) << offset;
        for (std::size_t i = 0; i < a.points.size(); ++i) {
            EXPECT_NEAR(a.points[i]->x + offset, b.points[i]->x, 1e-6);
            EXPECT_NEAR(a.points[i]->y - offset, b.points[i]->y, 1e-6);
        }
        CheckRing(Values(b.points), far.dense, CellOf(far.dense, 0.02), "far square");
    }
}

TEST(GeneraliserRefine, PointOnSegmentAndEdgeTests)
{
    const double tol = 0.1;
    // Points 0.05 off the line pass and 0.2 off fail; points past either end fail. In the fifth
    // case the segment is shorter than the tolerance, and even the distant (7, 7) counts as on it.
    struct OnCase {
        InterfacePoint a, p, b;
        bool on;
    } on[] = {{{0, 0}, {5, 0.05}, {10, 0}, true},   {{0, 0}, {5, 0.2}, {10, 0}, false},
              {{0, 0}, {11, 0}, {10, 0}, false},    {{0, 0}, {0.05, 5}, {0, 10}, true},
              {{0, 0}, {7, 7}, {0.01, 0.01}, true}, {{0, 0}, {0, -1}, {0, 10}, false}};
    for (const OnCase& c : on)
        EXPECT_EQ(GeneralPolygon::PointOnSegment(c.a, c.p, c.b, tol), c.on) << c.p.x << "," << c.p.y;

    EXPECT_TRUE(GeneralPolygon::EdgeCrossesLine({0, 0}, {10, 10}, {0, 10}, {10, 0}, tol));
    EXPECT_FALSE(
        GeneralPolygon::EdgeCrossesLine({0, 0}, {10, 0}, {2, 0}, {8, 0}, tol));  // overlapping, parallel
    // The edge stops at (4, 4), about 1.4 short of the line x + y = 10 and far more than the
    // tolerance.
    EXPECT_FALSE(GeneralPolygon::EdgeCrossesLine({0, 0}, {4, 4}, {0, 10}, {10, 0}, tol));

    InterfaceSegment other{};
    // The geometry is that of the crossing case above, but an unknown kind never counts as
    // crossed.
    other.kind = 7;
    other.start = {0, 10};
    other.end = {10, 0};
    EXPECT_FALSE(GeneralPolygon::EdgeCrossesSegment({0, 0}, {10, 10}, other, tol));

    // Upper half of the unit circle, counter-clockwise.
    InterfaceSegment half{};
    half.kind = InterfaceKindArc;
    half.start = {1, 0};
    half.end = {-1, 0};
    half.bulge = -1;
    EXPECT_TRUE(GeneralPolygon::EdgeCrossesArc({0, 0.5}, {0, 2}, half, 0.01));
    // The edge meets the arc twice, at x of about -0.87 and 0.87.
    EXPECT_TRUE(GeneralPolygon::EdgeCrossesArc({-2, 0.5}, {2, 0.5}, half, 0.01));
    EXPECT_FALSE(GeneralPolygon::EdgeCrossesArc({0, -0.5}, {0, -2}, half, 0.01));  // the missing lower half
    EXPECT_FALSE(GeneralPolygon::EdgeCrossesArc({0, 1.5}, {0, 3}, half, 0.01));    // short of the arc
    InterfaceSegment minor = half;
    minor.bulge = -std::tan(Pi / 8);  // quarter from (1, 0) to (0, 1)
    minor.end = {0, 1};
    EXPECT_TRUE(GeneralPolygon::EdgeCrossesArc({0, 0}, {1, 1}, minor, 0.01));
    // The edge meets the full circle at 135 degrees, outside the quarter that ends at 90.
    EXPECT_FALSE(GeneralPolygon::EdgeCrossesArc({0, 0}, {-1, 1}, minor, 0.01));
}

TEST(GeneraliserRefine, ControlHullCases)
{
    // Four control points, the expected number of hull corners and those corners in order; with k
    // = 3 the last hull entry is not looked at.
    struct Case {
        InterfacePoint s[4];
        int k;
        InterfacePoint hull[4];
    } cases[] = {
        {{{0, 0}, {10, 0}, {0, 10}, {2, 2}}, 3, {{0, 0}, {10, 0}, {0, 10}}},
        {{{0, 0}, {10, 0}, {10, 10}, {5, -5}}, 4, {{0, 0}, {5, -5}, {10, 0}, {10, 10}}},  // beyond s0-s1
        {{{0, 0}, {10, 0}, {10, 10}, {20, 5}}, 4, {{0, 0}, {10, 0}, {20, 5}, {10, 10}}},  // beyond s1-s2
        {{{0, 0}, {10, 0}, {10, 10}, {30, 40}}, 3, {{0, 0}, {10, 0}, {30, 40}}},          // beyond s2
    };
    for (const Case& c : cases) {
        // ControlHull reorders and overwrites its arguments, so it gets copies and the result is
        // read back from them.
        InterfacePoint s0 = c.s[0], s1 = c.s[1], s2 = c.s[2], s3 = c.s[3];
        int k = GeneralPolygon::ControlHull(s0, s1, s2, s3, 0.01);
        ASSERT_EQ(k, c.k);
        InterfacePoint got[4] = {s0, s1, s2, s3};
        for (int i = 0; i < k; ++i) {
            EXPECT_EQ(got[i].x, c.hull[i].x) << i;
            EXPECT_EQ(got[i].y, c.hull[i].y) << i;
        }
    }
    // Degenerate control polygons still give a sound hull.
    InterfacePoint a{0, 0}, b{0, 0}, c{5, 5}, d{10, 0};
    EXPECT_EQ(GeneralPolygon::ControlHull(a, b, c, d, 0.01), 3);
    InterfacePoint e{0, 0}, f{3, 3}, g{1, 1}, h{7, 7};
    // All four points lie on one line, so two corners remain: e and f become the extremes (0, 0)
    // and (7, 7), as the distance below confirms.
    EXPECT_EQ(GeneralPolygon::ControlHull(e, f, g, h, 0.01), 2);
    EXPECT_NEAR(std::hypot(f.x - e.x, f.y - e.y), std::hypot(7, 7), 1e-12);
}

TEST(GeneraliserRefine, RingsAroundConvexInput)
{
    // A circle inside a traced rectangle: every diagonal crosses it, so the four corners
    // stay and the ring closes on its (slid) first corner.
    Chain circle;
    circle.Arc({5, 5}, 4.9, 0, Pi);
    circle.Arc({5, 5}, 4.9, Pi, Pi);
    std::vector<GeomBoundBox> boxes;
    GeneralPolygon gp(0, 0.05);
    InterfacePoint min, max;
    // Fills boxes with the bounds of the circle's segments, which the refinement takes together
    // with the segments.
    gp.BoundSegments(circle.segments, boxes, min, max);
    PointList ring;
    // The ring runs clockwise and repeats its first corner as a separate object. The points are on
    // the heap because PointList deletes them.
    for (InterfacePoint p : {InterfacePoint{10, 10}, {10, 0}, {0, 0}, {0, 10}, {10, 10}})
        ring.points.push_back(new InterfacePoint(p));
    EXPECT_EQ(GeneralPolygon::RefineRing(ring.points, 0, circle.segments, boxes, 1.0), 1);
    ASSERT_EQ(ring.points.size(), 5u);
    EXPECT_EQ(ring.points.front()->x, ring.points.back()->x);
    EXPECT_EQ(ring.points.front()->y, ring.points.back()->y);

    // At most four points: left alone.
    PointList small;
    for (InterfacePoint p : {InterfacePoint{1, 1}, {1, 0}, {0, 0}, {1, 1}})
        small.points.push_back(new InterfacePoint(p));
    InterfacePoint* before = small.points[1];
    GeneralPolygon::RefineRing(small.points, 0, circle.segments, boxes, 1.0);
    EXPECT_EQ(small.points.size(), 4u);
    EXPECT_EQ(small.points[1], before);

    // Cells of 0.5 or more never slide.
    InterfacePoint b{10, 0};
    GeneralPolygon::SlideVertex({10, 10}, b, {0, 0}, circle.segments, boxes, 0.05);
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.y, 0);
}
