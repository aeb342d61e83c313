// Cubic Bezier class, temporary segments and factories, the segment store,
// reversal, side test and contour area (areas checked against GEOS).
#include "AlgoTestUtil.h"
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "geomcore/kernel/SegmentReverse.h"
#include "geomcore/kernel/SegmentStore.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

using algotest::kPi;

using algotest::CodeOf;

// Sets the kind and the two ends. Bulge and control points keep the record's defaults, and Arc and
// Cubic build on this and then replace the kind.
InterfaceSegment Line(InterfacePoint a, InterfacePoint b)
{
    InterfaceSegment r;
    r.kind = InterfaceKindLine;
    r.start = a;
    r.end = b;
    return r;
}

// A positive bulge turns clockwise: 1.0 from (0, 0) to (2, 0) is the half circle over the top.
InterfaceSegment Arc(InterfacePoint a, InterfacePoint b, double bulge)
{
    InterfaceSegment r = Line(a, b);
    r.kind = InterfaceKindArc;
    r.bulge = bulge;
    return r;
}

// The arguments follow the curve, with the controls between the ends. CreateStoredSegment appends
// in another order: start, end, then the two controls.
InterfaceSegment Cubic(InterfacePoint a, InterfacePoint c1, InterfacePoint c2, InterfacePoint b)
{
    InterfaceSegment r = Line(a, b);
    r.kind = InterfaceKindBezier3;
    r.control1 = c1;
    r.control2 = c2;
    return r;
}

// Owns the segments of a contour made from records.
struct Chain {
    // The segments point into this queue, so it has to live as long as they do. The destructor
    // body deletes the segments before the members are destroyed, and appending leaves earlier
    // points in place.
    PointDeque points;
    std::deque<GeomSegment*> segments;
    explicit Chain(const std::vector<InterfaceSegment>& records)
    {
        for (const InterfaceSegment& r : records)
            segments.push_back(CreateStoredSegment(r, &points));
    }
    ~Chain()
    {
        for (GeomSegment* s : segments)
            delete s;
    }
};

// Area of the densely sampled chain by GEOS, signed by its orientation.
double GeosSignedArea(const std::deque<GeomSegment*>& chain, int samplesPerCurve)
{
    std::vector<InterfacePoint> ring;
    for (GeomSegment* s : chain) {
        // Each segment gives its start and inner samples but not its end, because the next segment
        // begins there. A line needs one point. Curves get samplesPerCurve of them, at ratios 0,
        // 1/n up to (n - 1)/n.
        const int n = s->kind == GeomKindLine ? 1 : samplesPerCurve;
        for (int i = 0; i < n; ++i)
            ring.push_back(s->EvaluateAtRatio(static_cast<double>(i) / n));
    }
    // A linear ring has to end on exactly its first point.
    ring.push_back(ring.front());
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size()), 2);
    for (unsigned i = 0; i < ring.size(); ++i)
        GEOSCoordSeq_setXY_r(ctx, seq, i, ring[i].x, ring[i].y);
    // GEOSArea gives a size without a sign, so the turn of the ring supplies it: counter-clockwise
    // is positive, as in ContourArea.
    char ccw = 0;
    GEOSCoordSeq_isCCW_r(ctx, seq, &ccw);
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(ctx, seq);
    // The ring took over the sequence and the polygon takes over the ring, so destroying the
    // polygon frees all three.
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, shell, nullptr, 0);
    double area = 0;
    GEOSArea_r(ctx, poly, &area);
    GEOSGeom_destroy_r(ctx, poly);
    GEOS_finish_r(ctx);
    return ccw ? area : -area;
}

}  // namespace

TEST(SegmentBezier, SimpleOperations)
{
    InterfacePoint s{0, 0}, c1{0, 1}, c2{1, 1}, e{1, 0};
    GeomBezier3 curve(&s, &c1, &c2, &e);
    EXPECT_EQ(curve.kind, GeomKindBezier3);
    EXPECT_EQ(curve.Midpoint().x, 0.5);
    // At the middle the weights are 1, 3, 3, 1 over 8, so y = (0 + 3 + 3 + 0) / 8 = 0.75. By
    // symmetry this is also the peak, which the box below has to find although the controls reach
    // y = 1.
    EXPECT_EQ(curve.Midpoint().y, 0.75);
    EXPECT_EQ(curve.EvaluateAtRatio(0.5).y, 0.75);
    EXPECT_EQ(curve.StartTangent().y, 1.0);
    EXPECT_EQ(curve.EndTangent().y, -1.0);
    // Bulge and radius read 0 for a cubic, while GetCentre is among the calls that fail below. A
    // zero here does not mean that the curve is flat.
    EXPECT_EQ(curve.GetBulge(), 0.0);
    EXPECT_EQ(curve.GetRadius(), 0.0);
    const GeomBoundBox box = curve.GetBoundBox();
    EXPECT_DOUBLE_EQ(box.ymax, 0.75);  // the peak, not the control points
    EXPECT_EQ(box.ymin, 0.0);
    EXPECT_EQ(box.xmin, 0.0);
    EXPECT_EQ(box.xmax, 1.0);
    EXPECT_EQ(CodeOf([&] { curve.EvaluateAtRatio(1.01); }), AlgoDegenerate);

    InterfacePoint p{0.5, 0.5};
    PointDeque points;
    // Calls that a cubic does not support must fail with AlgoDegenerate and not return a made-up
    // value. The name beside each call tells which one failed to do so.
    const std::vector<std::pair<const char*, std::function<void()>>> unsupported = {
        {"ClassifyPoint", [&] { curve.ClassifyPoint(p, 0.1, nullptr); }},
        {"YAtX", [&] { curve.YAtX(0.5, 0.1); }},
        {"YAtXOrEnd", [&] { curve.YAtXOrEnd(0.5, 0.1); }},
        {"PointAtX", [&] { curve.PointAtX(0.5, &p, nullptr, 0.1); }},
        {"RatioAtPoint", [&] { curve.RatioAtPoint(p, 0.1); }},
        {"TangentAtPoint", [&] { curve.TangentAtPoint(p); }},
        {"HeadToPoint", [&] { curve.HeadToPoint(&p, 0, 1); }},
        {"TailFromPoint", [&] { curve.TailFromPoint(&p, 0, 1); }},
        {"Offset", [&] { curve.Offset(1, 0.1, &points); }},
        {"GetCentre", [&] { curve.GetCentre(); }},
    };
    for (const auto& [name, call] : unsupported)
        EXPECT_EQ(CodeOf(call), AlgoDegenerate) << name;
    // Offset was given this queue, and its failure must not leave points in it.
    EXPECT_TRUE(points.empty());
}

// The exact box against a dense sampling of the curve.
TEST(SegmentBezier, BoundBoxIsExact)
{
    // The shapes aim at special cases of the derivative. With y values 0, 2, 2, 0 its leading term
    // vanishes and a quadratic formula would divide by zero. The second curve starts and ends in
    // one point, the fourth has each control on an end, and the last has a y that stays constant.
    const InterfacePoint polys[][4] = {
        {{0, 0}, {1, 2}, {3, 2}, {4, 0}},   {{0, 0}, {3, 3}, {-3, 3}, {0, 0}},
        {{0, 0}, {-2, 1}, {5, -3}, {2, 2}}, {{1, 1}, {1, 1}, {2, 2}, {2, 2}},
        {{0, 0}, {10, 0}, {-5, 0}, {3, 0}},
    };
    for (const auto& poly : polys) {
        InterfacePoint pts[4] = {poly[0], poly[1], poly[2], poly[3]};
        GeomBezier3 curve(&pts[0], &pts[1], &pts[2], &pts[3]);
        const GeomBoundBox box = curve.GetBoundBox();
        GeomBoundBox sampled;
        // Starting from both ends sets the minimum and maximum on each axis. A default box is
        // inverted and has no usable sides yet.
        sampled.SetFromPoints(pts[0], pts[3]);
        for (int i = 0; i <= 20000; ++i) {
            const InterfacePoint q = curve.EvaluateAtRatio(i / 20000.0);
            sampled.Unite([&] {
                GeomBoundBox b;
                b.SetFromPoints(q, q);
                return b;
            }());
        }
        // The samples can miss an extremum by a tiny amount. The curve is level there, so a step
        // of 1/20000 costs an error of second order, which stays below 1e-7 for these shapes.
        EXPECT_NEAR(box.xmin, sampled.xmin, 1e-7);
        EXPECT_NEAR(box.xmax, sampled.xmax, 1e-7);
        EXPECT_NEAR(box.ymin, sampled.ymin, 1e-7);
        EXPECT_NEAR(box.ymax, sampled.ymax, 1e-7);
        // The receiver is the inner box in Contains, so this asks that the samples lie inside the
        // exact box.
        EXPECT_TRUE(sampled.Contains(box, 1e-12));
    }
}

TEST(SegmentBezier, LengthCachedUntilAnEndMoves)
{
    InterfacePoint s{0, 0}, c1{0, 1}, c2{1, 1}, e{1, 0};
    GeomBezier3 curve(&s, &c1, &c2, &e);
    const double first = curve.CalculateLength(1e-3);
    // A finer tolerance does not trigger a new calculation: the first length is returned until an
    // end moves. The tolerance of the first call therefore decides the accuracy of later ones.
    EXPECT_EQ(curve.CalculateLength(1e-9), first);
    curve.SetEndPoint({2, 0});
    EXPECT_NE(curve.CalculateLength(1e-3), first);

    // Reversed keeps the shape: same points in the other order.
    std::unique_ptr<GeomSegment> rev(curve.Reversed(1));
    EXPECT_EQ(rev->start, &e);
    EXPECT_EQ(rev->end, &s);
    for (double t : {0.1, 0.5, 0.83}) {
        // A point at ratio t of the reversed curve is the one at 1 - t of the original, which
        // holds only if the two controls change places along with the ends.
        EXPECT_NEAR(rev->EvaluateAtRatio(t).x, curve.EvaluateAtRatio(1 - t).x, 1e-15);
        EXPECT_NEAR(rev->EvaluateAtRatio(t).y, curve.EvaluateAtRatio(1 - t).y, 1e-15);
    }
    std::unique_ptr<GeomSegment> own(curve.Reversed(0));
    EXPECT_NE(own->start, &e);
    // The copy is taken from the current state, after the end was moved to x = 2.
    EXPECT_EQ(own->start->x, 2.0);
}

TEST(SegmentFactory, TempSegmentsByKind)
{
    // The kind number alone cannot tell a temporary from a plain segment of the same kind, so the
    // dynamic type is compared too. A reference to a type_info may be kept, as those objects last
    // until the program ends.
    struct Case {
        InterfaceSegment record;
        int kind;
        const std::type_info& type;
    };
    const Case cases[] = {
        {Line({0, 0}, {1, 0}), GeomKindLine, typeid(TempLine)},
        {Arc({0, 0}, {2, 0}, 0.5), GeomKindArc, typeid(TempArc)},
        {Arc({0, 0}, {2, 0}, 0.0), GeomKindLine, typeid(TempLine)},  // zero bulge: its chord
        {Cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), GeomKindBezier3, typeid(TempBezier3)},
    };
    for (const Case& c : cases) {
        InterfaceSegment record = c.record;
        std::unique_ptr<GeomSegment> seg(CreateTempSegment(record));
        EXPECT_EQ(seg->kind, c.kind);
        EXPECT_EQ(typeid(*seg), c.type);
        EXPECT_EQ(seg->start->x, record.start.x);
        // A temporary owns its points, so it does not depend on the record and may outlive it.
        EXPECT_NE(seg->start, &record.start);
        EXPECT_EQ(seg->GetEndPoint()->x, record.end.x);
        // The copies are the segment's own: moving them leaves the record alone.
        seg->SetStartPoint({-9, -9});
        EXPECT_EQ(record.start.x, c.record.start.x);
    }
    // The record format has a quadratic kind, but the factory makes no segment of it. It is
    // refused with the same code as the unknown kind 7.
    InterfaceSegment quad = Cubic({0, 0}, {1, 1}, {0, 0}, {2, 0});
    quad.kind = InterfaceKindQuadBezier;
    EXPECT_EQ(CodeOf([&] { CreateTempSegment(quad); }), AlgoInvalidInput);
    quad.kind = 7;
    EXPECT_EQ(CodeOf([&] { CreateTempSegment(quad); }), AlgoInvalidInput);
}

TEST(SegmentFactory, StoredSegmentsAppendToTheDeque)
{
    // Five points are there already, which shows that the factory appends and does not write from
    // the front. A cubic takes four places, 5 to 8, with the end before the controls.
    PointDeque points(5);
    std::unique_ptr<GeomSegment> cubic(CreateStoredSegment(Cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), &points));
    EXPECT_EQ(points.size(), 9u);
    auto* curve = dynamic_cast<GeomBezier3*>(cubic.get());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->start, &points[5]);
    EXPECT_EQ(curve->end, &points[6]);
    EXPECT_EQ(curve->control1, &points[7]);
    EXPECT_EQ(curve->control2, &points[8]);

    InterfaceSegment quad = Line({0, 0}, {1, 0});
    quad.kind = InterfaceKindQuadBezier;
    EXPECT_EQ(CodeOf([&] { CreateStoredSegment(quad, &points); }), AlgoInvalidInput);
    // The two ends are appended before the kind is refused, so the failed call takes the count
    // from 9 to 11. That is why the arc below starts at index 11.
    EXPECT_EQ(points.size(), 11u);
    EXPECT_EQ(CodeOf([&] { CreateStoredSegment(quad, nullptr); }), AlgoInvalidInput);

    std::unique_ptr<GeomSegment> arc(CreateStoredSegment(Arc({0, 0}, {2, 0}, 1.0), &points));
    EXPECT_EQ(arc->kind, GeomKindArc);
    EXPECT_EQ(arc->start, &points[11]);
    EXPECT_DOUBLE_EQ(arc->GetRadius(), 1.0);
}

TEST(SegmentFactory, RecordsRoundTrip)
{
    const InterfaceSegment records[] = {
        Line({1, 2}, {3, 4}),
        Arc({0, 0}, {2, 0}, 0.5),
        Arc({0, 0}, {2, 0}, -3.0),
        Cubic({0, 0}, {1, 2}, {3, 2}, {4, 0}),
    };
    std::deque<GeomSegment*> segments;
    for (const InterfaceSegment& r : records)
        segments.push_back(CreateTempSegment(r));
    std::deque<InterfaceSegment*> out;
    // The call returns 0 on success and fills the queue with new heap records in the order of the
    // segments. They belong to the caller, who deletes them at the end of the test.
    EXPECT_EQ(CreateInterfaceSegments(segments, out), 0);
    ASSERT_EQ(out.size(), 4u);
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i]->kind, records[i].kind);
        EXPECT_EQ(out[i]->start.x, records[i].start.x);
        EXPECT_EQ(out[i]->end.y, records[i].end.y);
    }
    EXPECT_EQ(out[1]->bulge, 0.5);
    EXPECT_EQ(out[2]->bulge, -3.0);
    EXPECT_EQ(out[3]->control1.y, 2.0);
    EXPECT_EQ(out[3]->control2.x, 3.0);

    // A non-empty output or an empty input appends nothing.
    EXPECT_EQ(CodeOf([&] { CreateInterfaceSegments(segments, out); }), AlgoInvalidInput);
    // The refused call must not touch the four records from before. They are still owned through
    // this queue, and losing one would leak it.
    EXPECT_EQ(out.size(), 4u);
    std::deque<GeomSegment*> none;
    std::deque<InterfaceSegment*> empty;
    EXPECT_EQ(CodeOf([&] { CreateInterfaceSegments(none, empty); }), AlgoInvalidInput);

    // A centre-form arc gives back its derived bulge.
    InterfacePoint s{-1, 0}, e{1, 0};
    // This arc is given by its centre, but the record takes a bulge, so it has to be derived
    // first: a quarter turn clockwise gives tan(pi/8) = 0.414.
    GeomArc centred(&s, &e, InterfacePoint{0, -1}, 1);
    std::unique_ptr<InterfaceSegment> rec(CreateInterfaceSegment(&centred));
    EXPECT_NEAR(rec->bulge, std::sqrt(2.0) - 1, 1e-12);

    // A kind-3 object that is not a curve, and a kind outside 1..3.
    GeomLine fake(&s, &e);
    // The tag now claims a curve while the object is still a line. The conversion must notice the
    // mismatch before it reads control points that a line does not have. It answers AlgoNoMemory,
    // and AlgoInvalidInput for a kind it does not know.
    fake.kind = GeomKindBezier3;
    EXPECT_EQ(CodeOf([&] { CreateInterfaceSegment(&fake); }), AlgoNoMemory);
    fake.kind = 5;
    EXPECT_EQ(CodeOf([&] { CreateInterfaceSegment(&fake); }), AlgoInvalidInput);

    for (InterfaceSegment* r : out)
        delete r;
    for (GeomSegment* g : segments)
        delete g;
}

TEST(SegmentFactory, RecordOwnershipIsDeep)
{
    auto shape = std::make_unique<InterfaceShape>();
    for (int c = 0; c < 2; ++c) {
        // The raw pointers pass to the shape: it deletes its contours and they delete their
        // records, so nothing here is deleted by hand.
        auto* contour = new InterfaceContour;
        contour->outer = c == 0;
        contour->closed = 1;
        for (int i = 0; i < 3; ++i)
            contour->segments.push_back(new InterfaceSegment(Line({0, 0}, {1.0 * i, 1})));
        shape->contours.push_back(contour);
    }
    // A copy needs new objects at both levels. With shared contours or records, destroying the
    // shape and then the copy would free them twice.
    InterfaceShape copy(*shape);
    ASSERT_EQ(copy.contours.size(), 2u);
    EXPECT_NE(copy.contours[0], shape->contours[0]);
    EXPECT_NE(copy.contours[1]->segments[2], shape->contours[1]->segments[2]);
    EXPECT_EQ(copy.contours[1]->segments[2]->end.x, 2.0);
    shape.reset();  // frees its own records only (ASan checks)
    EXPECT_EQ(copy.contours[0]->outer, 1);
    // The move hands the pointers over and leaves the source empty, so each contour keeps one
    // owner.
    InterfaceShape moved(std::move(copy));
    EXPECT_TRUE(copy.contours.empty());
    EXPECT_EQ(moved.contours.size(), 2u);
    EXPECT_EQ(sizeof(moved.tag), sizeof(void*));
}

// A contour that holds a block of records frees the block once and its single
// records one by one, in every way a contour can end (ASan and LSan check).
TEST(SegmentFactory, SegmentBlockGoesWithTheContour)
{
    // A block of three records in the queue, with a single heap record between them.
    const auto blockContour = [] {
        // The queue holds block record 0, the heap record, then block records 1 and 2. Its contour
        // must tell the two sorts apart for each entry, since deleting a block record singly would
        // corrupt the heap.
        auto contour = std::make_unique<InterfaceContour>();
        contour->closed = 1;
        InterfaceSegment* first = contour->NewSegmentBlock(3);
        for (int i = 0; i < 3; ++i)
            first[i] = Line({1.0 * i, 0}, {1.0 * i + 1, 0});
        contour->segments.push_back(first);
        contour->segments.push_back(new InterfaceSegment(Line({9, 9}, {8, 8})));
        contour->segments.push_back(first + 1);
        contour->segments.push_back(first + 2);
        return contour;
    };
    {
        auto contour = blockContour();
        EXPECT_TRUE(contour->InSegmentBlock(contour->segments[0]));
        EXPECT_FALSE(contour->InSegmentBlock(contour->segments[1]));
        EXPECT_TRUE(contour->InSegmentBlock(contour->segments[3]));
        InterfaceSegment outside;
        EXPECT_FALSE(contour->InSegmentBlock(&outside));
        // A contour without a block answers false for any record.
        EXPECT_FALSE(InterfaceContour().InSegmentBlock(&outside));
        // A second block is refused.
        EXPECT_THROW(contour->NewSegmentBlock(1), std::logic_error);
        // A block record taken out of the queue is still freed with the block.
        contour->segments.pop_back();
    }
    {
        auto contour = blockContour();
        // A copy is single records of its own, the moved-to contour takes the block.
        InterfaceContour copy(*contour);
        // A copy does not get a block of its own, so its records are freed one by one.
        EXPECT_FALSE(copy.InSegmentBlock(copy.segments[0]));
        EXPECT_NE(copy.segments[2], contour->segments[2]);
        InterfaceContour moved(std::move(*contour));
        EXPECT_TRUE(contour->segments.empty());
        EXPECT_TRUE(moved.InSegmentBlock(moved.segments[2]));
        // The block's range moves along with its records. If the source still claimed the block,
        // both contours would free it.
        EXPECT_FALSE(contour->InSegmentBlock(moved.segments[2]));
        contour.reset();
        // The source is gone by now, so this read works only because the block belongs to the
        // moved-to contour. Entry 3 is block record 2, which runs from x = 2 to 3.
        EXPECT_EQ(moved.segments[3]->end.x, 3.0);
        // Assigned over: the old block goes, the assigned one stays the target's.
        InterfaceContour target;
        target.segments.push_back(new InterfaceSegment(Line({0, 0}, {1, 1})));
        // The target's single record has to be freed before the new content takes its place. The
        // copy assignment after it must free the whole block in the same way and end with single
        // records.
        target = std::move(moved);
        EXPECT_EQ(target.segments.size(), 4u);
        EXPECT_TRUE(target.InSegmentBlock(target.segments[0]));
        target = copy;
        EXPECT_FALSE(target.InSegmentBlock(target.segments[0]));
        EXPECT_EQ(target.segments[1]->end.x, 8.0);
        // Emptied and used again without a block.
        copy.DeleteSegments();
        EXPECT_TRUE(copy.segments.empty());
        // A block of no records is null and does not count as the contour's block, so the request
        // for two records below is not refused as a second one.
        EXPECT_EQ(copy.NewSegmentBlock(0), nullptr);
        InterfaceSegment* two = copy.NewSegmentBlock(2);
        two[0] = two[1] = Line({0, 0}, {1, 0});
        // Only the second record is queued. The first still belongs to the block and is freed with
        // it.
        copy.segments.push_back(two + 1);
        EXPECT_TRUE(copy.InSegmentBlock(two));
    }
    {
        // A block written elsewhere and adopted goes with the contour as its own would,
        // single records beside it freed one by one; a second one is refused and freed.
        InterfaceContour contour;
        // The memory comes from plain operator new, and AdoptSegmentBlock passes its ownership to
        // the contour. From then on the test must not free it.
        auto* block = static_cast<InterfaceSegment*>(::operator new(2 * sizeof(InterfaceSegment)));
        block[0] = block[1] = Line({0, 0}, {2, 0});
        contour.AdoptSegmentBlock(block, 2);
        contour.segments.push_back(block + 1);
        contour.segments.push_back(new InterfaceSegment(Line({2, 0}, {0, 0})));
        // A null entry in the queue is allowed, and DeleteSegments has to pass over it.
        contour.segments.push_back(nullptr);
        EXPECT_TRUE(contour.InSegmentBlock(block + 1));
        // The range is half open: the address just past the last record is outside the block.
        EXPECT_FALSE(contour.InSegmentBlock(block + 2));
        // The test keeps no pointer to this second block, so the call has to free it before it
        // throws or the memory leaks.
        EXPECT_THROW(contour.AdoptSegmentBlock(
                         static_cast<InterfaceSegment*>(::operator new(sizeof(InterfaceSegment))), 1),
                     std::logic_error);
        EXPECT_THROW(contour.NewSegmentBlock(1), std::logic_error);
        contour.DeleteSegments();
        EXPECT_TRUE(contour.segments.empty());
        // After DeleteSegments the contour has forgotten its block. The old pointer is compared
        // here, not read.
        EXPECT_FALSE(contour.InSegmentBlock(block));
    }
}

// A point queue made with an arena: its points stay where they were appended and
// keep their values through growth at both ends and the blocks freed and taken
// again; a copy of it, a plain queue, outlives the arena.
TEST(SegmentFactory, PointQueueOnAnArenaKeepsItsPoints)
{
    // Declared outside the inner scope so that it is still there when the arena is gone.
    std::unique_ptr<PointDeque> copy;
    {
        // The arena comes before the queue because locals are destroyed in reverse order: the
        // queue gives back its blocks while the arena still exists.
        PointBlockArena arena;
        PointDeque points{PointBlockAllocator<InterfacePoint>(&arena)};
        std::vector<const InterfacePoint*> where;
        // Later rounds run on blocks that earlier rounds gave back, and the round number stored in
        // y would reveal a value left over from before.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 5000; ++i) {
                points.push_back({static_cast<double>(i), static_cast<double>(round)});
                where.push_back(&points.back());
            }
            for (int i = 0; i < 5000; ++i)
                ASSERT_EQ(where[static_cast<std::size_t>(i)], &points[static_cast<std::size_t>(i)]) << i;
            // Growth at the front shifts the indices by 700 but must not move a point. The queue
            // now holds 5700. Popping the back to 2500 and then the 700 in front leaves 1800,
            // where index i holds x = i again.
            for (int i = 0; i < 700; ++i)
                points.push_front({-1.0, -1.0});
            while (points.size() > 2500)
                points.pop_back();  // frees blocks for the next round
            while (points.front().x == -1.0)
                points.pop_front();
            for (std::size_t i = 0; i < points.size(); ++i)
                ASSERT_TRUE(points[i].x == static_cast<double>(i) && points[i].y == round) << i;
            points.clear();
            where.clear();
        }
        points.push_back({1, 2});
        copy = std::make_unique<PointDeque>(points);
        // Copying drops the link to the arena. A copy that kept it would take its next block from
        // an arena that no longer exists.
        EXPECT_EQ(copy->get_allocator().source, nullptr);
    }
    copy->push_back({3, 4});
    ASSERT_EQ(copy->size(), 2u);
    EXPECT_TRUE(copy->front().x == 1 && copy->back().y == 4);
}

TEST(SegmentStoreTest, AddSharesPointsAndCaches)
{
    InterfacePoint s{0, 0}, e{3, 4};
    GeomLine line(&s, &e);
    // The length is calculated before the line is added, so the checks below can show that the
    // stored copy takes over a valid cache and not just the points.
    EXPECT_EQ(line.CalculateLength(0), 5.0);
    GeomSegmentStore store;
    GeomSegment* stored = store.Add(line);
    auto* storedLine = dynamic_cast<GeomLine*>(stored);
    ASSERT_NE(storedLine, nullptr);
    EXPECT_TRUE(storedLine->lineFlags & GeomLine::lengthValid);
    EXPECT_EQ(stored->CalculateLength(0), 5.0);
    // The stored line points at the same point objects, so these must outlive the store's use of
    // them, and a move through one line is seen by the other.
    EXPECT_EQ(stored->start, &s);
    stored->SetEndPoint({6, 8});
    EXPECT_EQ(e.x, 6.0);  // the source sees the move

    GeomArc arc(&s, &e, 0.5);
    EXPECT_EQ(store.Add(&arc)->GetBulge(), 0.5);
    EXPECT_EQ(store.ArcCount(), 1u);

    GeomLine odd(&s, &e);
    odd.kind = 5;
    // An unknown kind and a wrong class fail differently: kind 5 gives AlgoDegenerate, while a
    // line tagged as an arc throws std::bad_cast. Adopt reports a mismatch of the second sort as
    // AlgoNoMemory.
    EXPECT_EQ(CodeOf([&] { store.Add(odd); }), AlgoDegenerate);
    odd.kind = GeomKindArc;
    EXPECT_THROW(store.Add(odd), std::bad_cast);
    // Used where it lies, a segment goes through the same checks as a copy.
    EXPECT_THROW(GeomSegmentStore::Checked(&odd), std::bad_cast);
    odd.kind = 5;
    EXPECT_EQ(CodeOf([&] { GeomSegmentStore::Checked(&odd); }), AlgoDegenerate);
    // Checked makes no copy: it returns the very pointer it was given once kind and class agree.
    EXPECT_EQ(GeomSegmentStore::Checked(&line), &line);
    EXPECT_EQ(GeomSegmentStore::Checked(&arc), &arc);

    GeomLine* fresh = store.NewLine();
    EXPECT_EQ(fresh->kind, GeomKindLine);
    // A new line has no points yet, so its ends must be attached before it is asked for anything
    // geometric.
    EXPECT_EQ(fresh->start, nullptr);
    EXPECT_EQ(store.NewBezier3()->kind, GeomKindBezier3);
    EXPECT_EQ(store.NewArc()->kind, GeomKindArc);

    // A line made in place shares the points it is given.
    const std::size_t lines = store.LineCount();
    GeomLine* made = store.AddLine(&e, &s);
    EXPECT_EQ(store.LineCount(), lines + 1);
    EXPECT_EQ(made->kind, GeomKindLine);
    EXPECT_EQ(made->start, &e);
    EXPECT_EQ(made->end, &s);
    // The end was moved to (6, 8) above, so the length is now 10, not 5.
    EXPECT_EQ(made->CalculateLength(0), 10.0);
}

TEST(SegmentStoreTest, AdoptKeepsAddressesStable)
{
    PointDeque points;
    GeomSegmentStore store;
    std::vector<GeomSegment*> stored;
    const int n = 5000;
    // The three kinds take turns: i % 3 of 0, 1 and 2 gives a line, an arc and a cubic, which are
    // kinds 1, 2 and 3.
    for (int i = 0; i < n; ++i) {
        const double x = i;
        GeomSegment* seg = i % 3 == 0 ? CreateStoredSegment(Line({x, 0}, {x + 1, 0}), &points)
                           : i % 3 == 1
                               ? CreateStoredSegment(Arc({x, 0}, {x + 1, 0}, 0.25), &points)
                               : CreateStoredSegment(Cubic({x, 0}, {x, 1}, {x + 1, 1}, {x + 1, 0}), &points);
        // Adopt takes over the heap segment. The address it returns is the one to keep, because
        // the segment passed in is no longer the caller's.
        stored.push_back(store.Adopt(seg));
    }
    EXPECT_EQ(store.LineCount() + store.ArcCount() + store.Bezier3Count(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(stored[i]->kind, i % 3 + 1);
        // The addresses are read after all 5000 were stored. A container that moves its elements
        // as it grows would leave the early ones dangling.
        EXPECT_EQ(stored[i]->start->x, static_cast<double>(i));
        if (i > 0) {
            EXPECT_NE(stored[i], stored[i - 1]);
        }
    }

    // A kind-3 object that is not a curve is refused and stays the caller's.
    InterfacePoint s{0, 0}, e{1, 0};
    auto fake = std::make_unique<GeomLine>(&s, &e);
    fake->kind = GeomKindBezier3;
    // The smart pointer keeps the ownership, so a refusal must not delete the object. If it did,
    // the reads below would touch freed memory and the pointer would free it a second time.
    EXPECT_EQ(CodeOf([&] { store.Adopt(fake.get()); }), AlgoNoMemory);
    fake->kind = 9;
    EXPECT_EQ(CodeOf([&] { store.Adopt(fake.get()); }), AlgoDegenerate);
    EXPECT_EQ(fake->start, &s);  // still alive (ASan would flag a deletion)

    PointStore ps;
    InterfacePoint* first = ps.NewPoint({1, 2});
    for (int i = 0; i < 1000; ++i)
        ps.NewPoint();
    // The pointer to the first point must survive 1000 later additions.
    EXPECT_EQ(first->y, 2.0);
    EXPECT_EQ(ps.Count(), 1001u);
}

TEST(SegmentReverseTest, ReversedAndReverse)
{
    InterfacePoint s{0, 0}, e{2, 0};
    GeomArc arc(&s, &e, 0.5);
    std::unique_ptr<GeomSegment> rev(ReversedSegment(&arc, 1));
    EXPECT_EQ(rev->start, &e);
    // Walking the same arc backwards turns the other way, so the bulge changes sign while centre
    // and radius stay.
    EXPECT_EQ(rev->GetBulge(), -0.5);
    EXPECT_NEAR(rev->GetCentre().y, arc.GetCentre().y, 1e-15);
    EXPECT_DOUBLE_EQ(rev->GetRadius(), arc.GetRadius());
    std::unique_ptr<GeomSegment> revCopy(ReversedSegment(&arc, 0));
    EXPECT_NE(revCopy->start, &e);
    EXPECT_EQ(revCopy->start->x, 2.0);
    // The reversed arc passes through the same midpoint.
    EXPECT_NEAR(revCopy->Midpoint().y, arc.Midpoint().y, 1e-15);

    InterfacePoint c1{1, 3}, c2{2, -1};
    GeomBezier3 curve(&s, &c1, &c2, &e);
    // ReversedSegment refuses a curve, although the curve's own Reversed method and the in-place
    // ReverseSegment below both handle one.
    EXPECT_EQ(CodeOf([&] { ReversedSegment(&curve, 1); }), AlgoDegenerate);

    // Twice gives back everything.
    InterfacePoint a{-1, 0}, b{1, 0};
    GeomArc centred(&a, &b, InterfacePoint{0, -1}, 0);  // the longer arc below
    // Bulge and midpoint are read before the reversal, as it changes the arc in place. The longer
    // way round has a bulge of about -2.414, and after one reversal the arc turns clockwise.
    const double bulge = centred.GetBulge();
    const InterfacePoint mid = centred.Midpoint();
    ReverseSegment(&centred);
    EXPECT_EQ(centred.start, &b);
    EXPECT_EQ(centred.GetBulge(), -bulge);
    EXPECT_EQ(centred.IsClockwise(), 1);
    EXPECT_NEAR(centred.Midpoint().y, mid.y, 1e-12);
    EXPECT_NEAR(centred.GetCentre().y, -1, 1e-12);
    ReverseSegment(&centred);
    EXPECT_EQ(centred.start, &a);
    // Exact equality: two reversals change the sign twice and must not add a rounding error.
    EXPECT_EQ(centred.GetBulge(), bulge);

    ReverseSegment(&curve);
    EXPECT_EQ(curve.start, &e);
    // The control pointers are exchanged, not the coordinates behind them, so points shared with
    // other segments keep their values.
    EXPECT_EQ(curve.control1, &c2);
    ReverseSegment(&curve);
    EXPECT_EQ(curve.control1, &c1);
    EXPECT_EQ(curve.end, &e);

    GeomLine line(&s, &e);
    // This read fills the tangent cache. Without it the check after the reversal could not show a
    // stale value.
    EXPECT_EQ(line.StartTangent().x, 1.0);
    ReverseSegment(&line);
    EXPECT_EQ(line.StartTangent().x, -1.0);  // caches dropped

    GeomLine fake(&s, &e);
    fake.kind = GeomKindArc;
    EXPECT_EQ(CodeOf([&] { ReverseSegment(&fake); }), AlgoNoMemory);
    // The class is checked before anything is exchanged, so a refused segment keeps its direction.
    EXPECT_EQ(fake.start, &s);
    fake.kind = 4;
    EXPECT_EQ(CodeOf([&] { ReverseSegment(&fake); }), AlgoDegenerate);
}

TEST(SegmentReverseTest, PointSideTable)
{
    InterfacePoint s{0, 0}, e{1, 0};
    GeomLine line(&s, &e);
    InterfacePoint as{-1, 0}, ae{1, 0};
    GeomArc cw(&as, &ae, 1.0);    // over the top, clockwise
    GeomArc ccw(&as, &ae, -1.0);  // under, counter-clockwise
    struct Case {
        GeomSegment* seg;
        InterfacePoint p;
        int side;
    };
    // Side 1 is left of the direction of travel and 0 is on the segment. Lines count as endless,
    // so (5, 1) is still left. For an arc the whole circle decides: outside is left of a clockwise
    // arc and right of a counter-clockwise one.
    const Case cases[] = {
        {&line, {0.5, 1}, 1}, {&line, {0.5, -1}, -1}, {&line, {0.5, 0}, 0},
        {&line, {5, 1}, 1},   {&line, {-3, -2}, -1},  {&cw, {0, 2}, 1},
        {&cw, {0, 0.5}, -1},  {&cw, {0, 1}, 0},       {&cw, {0, -2}, 1},  // far side of the circle
        {&ccw, {0, -2}, -1},  {&ccw, {0, -0.5}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointSideOfSegment(&c.p, c.seg), c.side) << c.p.x << "," << c.p.y;
}

TEST(SegmentReverseTest, ContourAreaOfSquareAnyReference)
{
    const std::vector<InterfaceSegment> square = {Line({0, 0}, {1, 0}), Line({1, 0}, {1, 1}),
                                                  Line({1, 1}, {0, 1}), Line({0, 1}, {0, 0})};
    const std::vector<InterfaceSegment> clockwise = {Line({0, 0}, {0, 1}), Line({0, 1}, {1, 1}),
                                                     Line({1, 1}, {1, 0}), Line({1, 0}, {0, 0})};
    Chain ccwChain(square), cwChain(clockwise);
    // On a closed contour the share of the reference point cancels out, so a point at a corner,
    // far away or inside must give the same area. Counter-clockwise is positive.
    for (InterfacePoint r : {InterfacePoint{0, 0}, InterfacePoint{5, -7}, InterfacePoint{0.3, 0.4}}) {
        EXPECT_NEAR(ContourArea(ccwChain.segments, &r), 1.0, 1e-12);
        EXPECT_NEAR(ContourArea(cwChain.segments, &r), -1.0, 1e-12);
    }
    const InterfacePoint origin{0, 0};
    EXPECT_EQ(ContourArea({}, &origin), 0.0);

    // Unit disk from two half circles, both directions.
    Chain disk({Arc({1, 0}, {-1, 0}, -1.0), Arc({-1, 0}, {1, 0}, -1.0)});
    // The two chords run back and forth along the x axis and enclose nothing, so the whole area of
    // pi comes from the arcs, pi/2 from each half circle.
    EXPECT_NEAR(ContourArea(disk.segments, &origin), kPi, 1e-12);
    Chain diskCw({Arc({1, 0}, {-1, 0}, 1.0), Arc({-1, 0}, {1, 0}, 1.0)});
    EXPECT_NEAR(ContourArea(diskCw.segments, &origin), -kPi, 1e-12);
}

// Mixed contours of lines, arcs (small and large, both turns) and cubics, against GEOS
// on a dense polygon.
TEST(SegmentReverseTest, ContourAreaMatchesGeos)
{
    // Each contour ends where it began, which the area sum needs. Bulge -2.2 sweeps about 262
    // degrees and 1.7 about 238, so the arcs include some beyond a half circle in both turns.
    const std::vector<std::vector<InterfaceSegment>> contours = {
        {Line({0, 0}, {4, 0}), Arc({4, 0}, {4, 3}, -0.6), Line({4, 3}, {0, 3}), Arc({0, 3}, {0, 0}, 0.3)},
        {Line({0, 0}, {10, 0}), Cubic({10, 0}, {12, 4}, {6, 9}, {5, 5}), Arc({5, 5}, {0, 0}, -2.2)},
        {Arc({0, 0}, {3, 1}, 0.4), Cubic({3, 1}, {4, 4}, {1, 5}, {-1, 3}), Line({-1, 3}, {0, 0})},
        {Cubic({0, 0}, {2, -2}, {4, 2}, {6, 0}), Arc({6, 0}, {6, 4}, 1.7),
         Cubic({6, 4}, {4, 6}, {2, 2}, {0, 4}), Line({0, 4}, {0, 0})},
    };
    for (size_t i = 0; i < contours.size(); ++i) {
        Chain chain(contours[i]);
        const InterfacePoint r{1.5, -2.5};
        const double ours = ContourArea(chain.segments, &r);
        const double geos = GeosSignedArea(chain.segments, 4000);
        // The polygon from GEOS cuts across the curves between samples, so the two areas agree
        // closely but not exactly. The limit is relative because the contours differ in size.
        EXPECT_NEAR(ours, geos, 1e-4 * std::fabs(geos)) << "contour " << i;

        // Reversing every segment and their order negates the area.
        std::deque<GeomSegment*> reversed;
        for (GeomSegment* s : chain.segments) {
            // The chain's own segments are reversed in place and stay owned by it; the second
            // queue merely lists them. Adding each at the front turns the order round as well,
            // without which the ends would no longer meet.
            ReverseSegment(s);
            reversed.push_front(s);
        }
        EXPECT_NEAR(ContourArea(reversed, &r), -ours, 1e-9 * std::fabs(ours)) << "contour " << i;
    }
}
