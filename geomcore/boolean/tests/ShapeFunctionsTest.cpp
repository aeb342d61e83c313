// The frame of the shape functions: result codes, the one-shape paths, tags,
// punch and stamp (with the roll-back of a failed stamp), separation, the trap
// weld, progress reports and the release of result shapes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "BooleanTestUtil.h"

using namespace booltest;

namespace {

// The corners are those of a whole square; the cleared closed flag alone makes the shape invalid
// input for the operations below.
InterfaceContour* OpenSquare()
{
    InterfaceContour* c = Polygon(Rect(0, 0, 1, 1));
    c->closed = 0;
    return c;
}

// A global, because a progress callback receives just the value and has no room for a context
// pointer. It keeps growing until a test clears it.
std::vector<double> g_reports;
bool Record(double v)
{
    g_reports.push_back(v);
    return false;
}

// Every shape function over the shapes of in (punch and stamp: the second into
// the first), its result appended to out.
struct Operation {
    const char* name;
    std::function<int(Shapes&, Shapes&)> call;
};
// The table is built once and handed out by reference. Punch and stamp read in.list[1] as the tool
// and in.list[0] as the target, so in needs at least two shapes before a row is called.
const std::vector<Operation>& EveryOperation()
{
    static const std::vector<Operation> rows = {
        {"or", [](Shapes& in, Shapes& out) { return ShapeOr(in.list, out.list, 0.001, nullptr, {}); }},
        {"and",
         [](Shapes& in, Shapes& out) { return ShapeAnd(in.list, out.list, 0.001, -1, false, nullptr, {}); }},
        {"combine",
         [](Shapes& in, Shapes& out) { return ShapeCombine(in.list, out.list, 0.001, nullptr, {}); }},
        {"separate",
         [](Shapes& in, Shapes& out) { return ShapeSeparate(in.list, out.list, 0.001, nullptr, {}); }},
        {"punch",
         [](Shapes& in, Shapes& out) {
             return ShapePunch(*in.list[1], *in.list[0], out.list, 0.001, false, nullptr, {});
         }},
        {"stamp",
         [](Shapes& in, Shapes& out) {
             return ShapeStamp(*in.list[1], *in.list[0], out.list, 0.001, false, nullptr, {});
         }},
        {"trap weld", [](Shapes& in, Shapes& out) { return ZeroTrapWeld(in.list, out.list, 0.001); }},
    };
    return rows;
}

}  // namespace

// One bad shape has to fail the whole call, even beside a good one. The shape already in out must
// still be there with its tag, so a caller can go on using its list after a failure.
TEST(ShapeFunctions, FailuresComeBackAsCodesAndAppendNothing)
{
    for (const Operation& row : EveryOperation()) {
        SCOPED_TRACE(row.name);
        Shapes in;
        in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
        in.Add({OpenSquare()}, 2);
        Shapes out;
        out.Add({Polygon(Rect(5, 5, 6, 6))}, 99);  // what the caller already had
        EXPECT_EQ(row.call(in, out), AlgoInvalidInput);
        ASSERT_EQ(out.list.size(), 1u);
        EXPECT_EQ(out.list[0]->tag, reinterpret_cast<void*>(99));
    }
}

// The squares lie 2 apart. The empty list comes with ShapeDone, so callers must tell a failure by
// the code and not by an empty result.
TEST(ShapeFunctions, AnEmptyResultIsNoFailure)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 1, 1))}, 1);
    in.Add({Polygon(Rect(3, 0, 4, 1))}, 2);
    Shapes out;
    EXPECT_EQ(ShapeAnd(in.list, out.list, 0.001, -1, false, nullptr, {}), ShapeDone);
    EXPECT_TRUE(out.list.empty());
}

// The single shape comes back as a new object with its tag and both contours, outline first and
// hole second: 3 * 2 - 1 * 1 = 5. Absolute areas are compared, so the check does not depend on
// which way either contour runs.
TEST(ShapeFunctions, OneCleanShapeComesBackAsACopy)
{
    for (int op = 0; op < 3; ++op) {
        SCOPED_TRACE(op);
        Shapes in;
        in.Add({Polygon(Rect(0, 0, 3, 2)), Polygon(Rect(1, 0.5, 2, 1.5))}, 42);
        Shapes out;
        const int code = op == 0   ? ShapeOr(in.list, out.list, 0.001, nullptr, {})
                         : op == 1 ? ShapeAnd(in.list, out.list, 0.001, -1, false, nullptr, {})
                                   : ShapeCombine(in.list, out.list, 0.001, nullptr, {});
        EXPECT_EQ(code, ShapeDone);
        ASSERT_EQ(out.list.size(), 1u);
        EXPECT_NE(out.list[0], in.list[0]);
        EXPECT_EQ(out.list[0]->tag, reinterpret_cast<void*>(42));
        EXPECT_EQ(out.list[0]->contours.size(), 2u);
        EXPECT_NEAR(std::fabs(ContourSignedArea(*out.list[0]->contours[0])) -
                        std::fabs(ContourSignedArea(*out.list[0]->contours[1])),
                    5.0, 1e-12);
    }
}

// The contour crosses itself at (1, 1) and its two triangles run in opposite directions, so its
// signed area is 0. Two shapes with a total of 2 show that the crossing was resolved and the
// contour not merely copied.
TEST(ShapeFunctions, OneSelfOverlappingShapeIsCombined)
{
    Shapes in;
    // A bow tie: two triangles meeting where the contour crosses itself.
    in.Add({Polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}})}, 7, 0);
    Shapes out;
    EXPECT_EQ(ShapeOr(in.list, out.list, 0.001, nullptr, {}), ShapeDone);
    EXPECT_EQ(out.list.size(), 2u);
    EXPECT_NEAR(TotalArea(out.list), 2.0, 1e-9);
    for (const InterfaceShape* s : out.list)
        EXPECT_EQ(s->tag, reinterpret_cast<void*>(7));
}

// Tags here are pointers to the caller's data and must come back in full width: one cut short or
// swapped would fail the comparison. The two ints have to outlive the checks that read them
// through the tags.
TEST(ShapeFunctions, CombineCarriesHeapAddressesAsTags)
{
    auto first = std::make_unique<int>(1);
    auto second = std::make_unique<int>(2);
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, reinterpret_cast<intptr_t>(first.get()));
    in.Add({Polygon(Rect(1, 0, 3, 2))}, reinterpret_cast<intptr_t>(second.get()));
    Shapes out;
    ASSERT_EQ(ShapeCombine(in.list, out.list, 0.001, nullptr, {}), ShapeDone);
    ASSERT_EQ(out.list.size(), 2u);
    for (const InterfaceShape* s : out.list) {
        // The order of the pieces is not assumed: (0.5, 1) lies where just the first rectangle
        // reaches.
        const bool left = Inside(*s, {0.5, 1});
        EXPECT_EQ(s->tag, left ? static_cast<void*>(first.get()) : static_cast<void*>(second.get()));
        EXPECT_EQ(*static_cast<int*>(s->tag), left ? 1 : 2);
    }
}

// Where combine drops the overlap, separate keeps it. The inputs cover x [0, 2] and [1, 3], so [0,
// 1] and [2, 3] fill the first two places and the overlap [1, 2], with area 2, comes last.
TEST(ShapeFunctions, SeparateGivesOddPartsThenTheOverlap)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    in.Add({Polygon(Rect(1, 0, 3, 2))}, 2);
    Shapes out;
    ASSERT_EQ(ShapeSeparate(in.list, out.list, 0.001, nullptr, {}), ShapeDone);
    ASSERT_EQ(out.list.size(), 3u);
    EXPECT_NEAR(ShapeArea(*out.list[2]), 2.0, 1e-12);
    EXPECT_TRUE(Inside(*out.list[2], {1.5, 1}));
    EXPECT_EQ(out.list[2]->tag, reinterpret_cast<void*>(1));  // the earlier shape wins
}

// Here b is the target of area 4 and a is the tool. Punch leaves b outside a; stamp returns that
// part too and adds the part inside a under another tag, so both columns sum to 4 in each row.
// With the hole, a covers 4 - 1 = 3 of b and leaves 1.
TEST(ShapeFunctions, PunchAndStamp)
{
    const struct {
        const char* name;
        std::vector<std::vector<InterfacePoint>> a;
        double punched;  // area of b outside a
        double stamped;  // area of b inside a
    } rows[] = {
        {"disjoint", {Rect(5, 5, 6, 6)}, 4.0, 0.0},
        {"a covers b", {Rect(-1, -1, 3, 3)}, 0.0, 4.0},
        {"a cuts b", {Rect(1, -1, 3, 3)}, 2.0, 2.0},
        {"a with a hole over part of b", {Rect(-1, -1, 3, 3), Rect(0.5, 0.5, 1.5, 1.5)}, 1.0, 3.0},
        {"a without contours", {}, 4.0, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shapes in;
        InterfaceShape& b = in.Add({Polygon(Rect(0, 0, 2, 2))}, 20);
        InterfaceShape& a = in.Add({}, 10);
        for (const auto& ring : row.a)
            a.contours.push_back(Polygon(ring));
        Shapes punched, stamped;
        // The flag is true in this call, and the punched shapes must then come back with
        // boundValid set.
        ASSERT_EQ(ShapePunch(a, b, punched.list, 0.001, true, nullptr, {}), ShapeDone);
        EXPECT_NEAR(TotalArea(punched.list), row.punched, 1e-9);
        for (const InterfaceShape* s : punched.list) {
            EXPECT_EQ(s->tag, reinterpret_cast<void*>(20));
            EXPECT_EQ(s->boundValid, 1);
        }
        ASSERT_EQ(ShapeStamp(a, b, stamped.list, 0.001, false, nullptr, {}), ShapeDone);
        double outside = 0.0, inside = 0.0;
        for (const InterfaceShape* s : stamped.list)
            (s->tag == reinterpret_cast<void*>(20) ? outside : inside) += ShapeArea(*s);
        EXPECT_NEAR(outside, row.punched, 1e-9);
        EXPECT_NEAR(inside, row.stamped, 1e-9);
        EXPECT_EQ(a.contours.size(), row.a.size());
    }
}

namespace {
int g_calls = 0;
int g_failAt = 0;
// Throws on exactly one report: the count goes on rising past g_failAt, so a retry gets through.
// Both globals must be set before a run.
bool FailOnce(double)
{
    if (++g_calls == g_failAt)
        throw AlgoDegenerate;
    return true;
}
}  // namespace

// A stamp whose second pass fails is retried from the start; the shapes of the
// first pass must not come back twice.
TEST(ShapeFunctions, StampRetryTakesBackTheFirstPass)
{
    Shapes in;
    InterfaceShape& b = in.Add({Polygon(Rect(0, 0, 2, 2))}, 20);
    InterfaceShape& a = in.Add({Polygon(Rect(1, -1, 3, 3))}, 10);
    // Reports of one attempt: the start, then per pass two inside the guarded
    // loading and run and two around the collection: the 7th is inside pass two.
    g_calls = 0;
    g_failAt = 7;
    Shapes out;
    ASSERT_EQ(ShapeStamp(a, b, out.list, 0.001, false, FailOnce, {0, 100}), ShapeDone);
    // Repeating pass two alone would add its 4 reports to the 7 and end at 11, so more than 12
    // shows that the stamp began again. A first-pass piece left in out would make three shapes
    // with an area of 6.
    EXPECT_GT(g_calls, 12);
    ASSERT_EQ(out.list.size(), 2u);
    EXPECT_NEAR(TotalArea(out.list), 4.0, 1e-9);
}

// The thrown code must come back as the return value instead of escaping as an exception, with
// nothing appended.
TEST(ShapeFunctions, GivingUpStopsAtOnce)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    in.Add({Polygon(Rect(1, 0, 3, 2))}, 2);
    Shapes out;
    EXPECT_EQ(ShapeOr(in.list, out.list, 0.001,
                      +[](double v) -> bool {
                          // A two-shape union over this range reports 0, 22.5 and 45, as the
                          // progress test lists, so the third report is the one that throws.
                          if (v > 30.0)
                              throw AlgoGiveUp;
                          return true;
                      },
                      {0, 100}),
              AlgoGiveUp);
    EXPECT_TRUE(out.list.empty());
}

// Pins both the values and their number for two input shapes, so a report that is added, dropped
// or weighted differently shows up. Each sequence rises from the start of the given range to its
// end.
TEST(ShapeFunctions, ProgressRunsFromStartToEnd)
{
    const struct {
        const char* name;
        std::function<int(Shapes&, Shapes&)> call;
        std::vector<double> want;
    } rows[] = {
        {"or",
         [](Shapes& in, Shapes& out) {
             return ShapeOr(in.list, out.list, 0.001, Record, {0, 100});
         },
         {0, 22.5, 45, 62.5, 95, 97.5, 100}},
        {"combine",
         [](Shapes& in, Shapes& out) {
             return ShapeCombine(in.list, out.list, 0.001, Record, {0, 100});
         },
         {0, 25, 50, 65.75, 97.5, 100}},
        {"separate",
         [](Shapes& in, Shapes& out) {
             return ShapeSeparate(in.list, out.list, 0.001, Record, {0, 100});
         },
         {0, 22.5, 45, 53.75, 70, 72.5, 85, 97.5, 100}},
        {"punch",
         [](Shapes& in, Shapes& out) {
             return ShapePunch(*in.list[0], *in.list[1], out.list, 0.001, false, Record, {0, 100});
         },
         {0, 25, 50, 65.75, 97.5, 100}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shapes in;
        in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
        in.Add({Polygon(Rect(1, 0, 3, 2))}, 2);
        Shapes out;
        g_reports.clear();
        ASSERT_EQ(row.call(in, out), ShapeDone);
        ASSERT_EQ(g_reports.size(), row.want.size());
        for (std::size_t i = 0; i < row.want.size(); ++i)
            EXPECT_NEAR(g_reports[i], row.want[i], 1e-9);
    }
}

// Earlier shapes win. The first keeps 4 and the second loses the unit square they share. Of the
// third's 4, the first takes x [0, 2], y [1.5, 2], which is 1; the second overlaps it by 2, of
// which 0.5 is already gone, and takes 1.5. That leaves 1.5.
TEST(ShapeFunctions, TrapWeldKeepsWhatNoEarlierShapeCovers)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    in.Add({Polygon(Rect(1, 1, 3, 3))}, 2);
    in.Add({Polygon(Rect(0, 1.5, 4, 2.5))}, 3);
    Shapes out;
    ASSERT_EQ(ZeroTrapWeld(in.list, out.list, 0.001), ShapeDone);
    double area[4] = {0, 0, 0, 0};
    for (const InterfaceShape* s : out.list)
        area[reinterpret_cast<intptr_t>(s->tag)] += ShapeArea(*s);
    EXPECT_NEAR(area[1], 4.0, 1e-9);
    EXPECT_NEAR(area[2], 3.0, 1e-9);
    EXPECT_NEAR(area[3], 4.0 - 1.0 - 1.5, 1e-9);
    // The pieces do not overlap.
    EXPECT_EQ(CountInside(out.list, {1.5, 1.7}), 1);
    // This point lies in the second and third inputs, the one before it in all three.
    EXPECT_EQ(CountInside(out.list, {2.5, 2.2}), 1);
}

// AlgoShapeDelete receives just the pointer, so the entry has to be popped afterwards; left in, it
// would be freed again by AlgoShapesDelete, which releases the rest and empties the list. The
// results sit in a plain deque because the test frees them itself.
TEST(ShapeFunctions, ReleasingResultsEmptiesTheList)
{
    Shapes in;
    in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
    in.Add({Polygon(Rect(1, 0, 3, 2))}, 2);
    std::deque<InterfaceShape*> out;
    ASSERT_EQ(ShapeCombine(in.list, out, 0.001, nullptr, {}), ShapeDone);
    ASSERT_EQ(out.size(), 2u);
    AlgoShapeDelete(out.back());
    out.pop_back();
    AlgoShapesDelete(out);
    EXPECT_TRUE(out.empty());
}

// Every result contour holds its records in one block, in path order; a copy of
// a result is single records that outlive it (ASan checks the frees).
TEST(ShapeFunctions, ResultContoursHoldTheirSegmentsInOneBlock)
{
    for (const Operation& row : EveryOperation()) {
        SCOPED_TRACE(row.name);
        Shapes in;
        in.Add({Polygon(Rect(0, 0, 4, 4)), Polygon({{1, 1}, {1, 2}, {2, 2}, {2, 1}})}, 1);
        in.Add({Polygon(Rect(3, 3, 6, 6))}, 2);
        std::unique_ptr<InterfaceShape> kept;
        {
            Shapes out;
            ASSERT_EQ(row.call(in, out), ShapeDone);
            ASSERT_FALSE(out.list.empty());
            for (const InterfaceShape* shape : out.list)
                for (const InterfaceContour* c : shape->contours) {
                    ASSERT_FALSE(c->segments.empty());
                    for (std::size_t i = 0; i < c->segments.size(); ++i) {
                        EXPECT_TRUE(c->InSegmentBlock(c->segments[i]));
                        EXPECT_EQ(c->segments[i], c->segments[0] + i);
                    }
                }
            // The copy is taken before out ends its life at the closing brace. The checks after it
            // would read freed records if the copy shared any with its source.
            kept = std::make_unique<InterfaceShape>(*out.list[0]);
        }
        EXPECT_FALSE(kept->contours[0]->InSegmentBlock(kept->contours[0]->segments[0]));
        EXPECT_GT(ShapeArea(*kept), 0.0);
    }
}

// The tag is the first shape's throughout, even for [2, 3] under a count of 2, which just the
// second and third rectangles cover. A count above the number of shapes gives an empty result with
// ShapeDone, and -1 gives the same 0 here as asking for all three.
TEST(ShapeFunctions, OverlapCountChoosesHowManyShapesMustCover)
{
    // Three rectangles in a row on x [0, 2], [1, 3] and [2, 4], each overlapping the
    // next by half: one shape covers [0, 4], two cover [1, 3], none covers three.
    const struct {
        int count;
        double area;
    } rows[] = {{1, 4.0}, {2, 2.0}, {3, 0.0}, {4, 0.0}, {-1, 0.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        Shapes in;
        in.Add({Polygon(Rect(0, 0, 2, 1))}, 1);
        in.Add({Polygon(Rect(1, 0, 3, 1))}, 2);
        in.Add({Polygon(Rect(2, 0, 4, 1))}, 3);
        Shapes out;
        ASSERT_EQ(ShapeAnd(in.list, out.list, 0.001, row.count, false, nullptr, {}), ShapeDone);
        EXPECT_NEAR(TotalArea(out.list), row.area, 1e-9);
        for (const InterfaceShape* s : out.list)
            EXPECT_EQ(s->tag, reinterpret_cast<void*>(1));  // the first shape's tag
    }
}

// Hostile input: missing records and coordinates that are not numbers.
TEST(ShapeFunctions, BrokenInputIsRefused)
{
    const double nan = std::nan("");
    const struct {
        const char* name;
        std::function<void(Shapes&)> spoil;
    } rows[] = {
        {"missing shape", [](Shapes& in) { in.list.push_back(nullptr); }},
        {"missing contour", [](Shapes& in) { in.list[1]->contours.push_back(nullptr); }},
        {"missing segment", [](Shapes& in) { in.list[1]->contours[0]->segments.push_back(nullptr); }},
        {"not a number", [nan](Shapes& in) { in.list[1]->contours[0]->segments[0]->end.x = nan; }},
        {"infinite", [](Shapes& in) { in.list[1]->contours[0]->segments[1]->end.y = HUGE_VAL; }},
    };
    // Input is built afresh for each operation, since the spoiler changes it. The test asks for a
    // code other than ShapeDone and for an empty result; which code it is stays open.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (int op = 0; op < 5; ++op) {
            Shapes in;
            in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
            in.Add({Polygon(Rect(1, 0, 3, 2))}, 2);
            row.spoil(in);
            if (op == 4 && in.list.back() == nullptr) {
                in.list.pop_back();
                continue;  // the punch takes references: it cannot be handed a missing shape
            }
            Shapes out;
            int code = 0;
            switch (op) {
            case 0: code = ShapeOr(in.list, out.list, 0.001, nullptr, {}); break;
            case 1: code = ShapeAnd(in.list, out.list, 0.001, -1, false, nullptr, {}); break;
            case 2: code = ShapeCombine(in.list, out.list, 0.001, nullptr, {}); break;
            case 3: code = ShapeSeparate(in.list, out.list, 0.001, nullptr, {}); break;
            default: code = ShapePunch(*in.list[0], *in.list[1], out.list, 0.001, false, nullptr, {}); break;
            }
            EXPECT_NE(code, ShapeDone) << op;
            EXPECT_TRUE(out.list.empty()) << op;
            // Takes the planted null out again before in is destroyed, from whichever of the three
            // places the spoiler put it in.
            if (in.list.back() == nullptr)
                in.list.pop_back();
            if (!in.list[1]->contours.empty() && in.list[1]->contours.back() == nullptr)
                in.list[1]->contours.pop_back();
            if (!in.list[1]->contours.empty() && in.list[1]->contours[0]->segments.back() == nullptr)
                in.list[1]->contours[0]->segments.pop_back();
        }
    }
}

// A missing segment record is found wherever it lies in a long contour, one whose
// queue starts part way into its first block included.
TEST(ShapeFunctions, MissingSegmentOfALongContourIsRefused)
{
    for (const int before : {0, 5}) {
        // The positions cover both ends, the middle and both sides of multiples of 64, the number
        // of pointers in one 512-byte deque block of libstdc++ on 64-bit platforms. A scan that
        // goes block by block has its edge cases there.
        for (const std::ptrdiff_t at : {0, 63, 64, 127, 130, 191, 192, 250, 299}) {
            SCOPED_TRACE(testing::Message() << "before " << before << " at " << at);
            std::vector<InterfacePoint> corners;
            for (int k = 0; k < 300; ++k) {
                const double a = 6.283185307179586 * k / 300;
                corners.push_back({10.0 * std::cos(a), 10.0 * std::sin(a)});
            }
            Shapes in;
            in.Add({Polygon(Rect(0, 0, 2, 2))}, 1);
            InterfaceShape& shape = in.Add({Polygon(corners)}, 2);
            std::deque<InterfaceSegment*>& segments = shape.contours[0]->segments;
            // Moves the last segment to the front, five times in the second round. The order
            // around the loop is kept, so the closed path stays the same while the queue's start
            // moves.
            for (int k = 0; k < before; ++k) {
                segments.push_front(segments.back());
                segments.pop_back();
            }
            segments.insert(segments.begin() + at, nullptr);
            Shapes out;
            EXPECT_EQ(ShapeOr(in.list, out.list, 0.001, nullptr, {}), AlgoInvalidInput);
            EXPECT_TRUE(out.list.empty());
            segments.erase(segments.begin() + at);
        }
    }
}

// LoadShapeRecords takes shapes no other check has read: it refuses a missing segment
// record itself, wherever in the contour it lies.
TEST(ShapeFunctions, LoadShapeRecordsRefusesMissingSegment)
{
    // This loader reports by throwing instead of returning a code, so the test turns the exception
    // into one. A square has 4 segments: 0, 2 and 4 put the null first, in the middle and last. No
    // partly loaded shape may be left in records.
    for (const std::ptrdiff_t at : {0, 2, 4}) {
        SCOPED_TRACE(at);
        Shapes in;
        InterfaceShape& shape = in.Add({Polygon(Rect(0, 0, 2, 2))});
        std::deque<InterfaceSegment*>& segments = shape.contours[0]->segments;
        segments.insert(segments.begin() + at, nullptr);
        PointDeque points;
        GeomSegmentStore store;
        std::deque<GeomShapeRecord*> records;
        int code = ShapeDone;
        try {
            LoadShapeRecords(shape, records, &points, &store, 0.001, nullptr);
        } catch (AlgoException e) {
            code = e;
        }
        EXPECT_EQ(code, AlgoInvalidInput);
        EXPECT_TRUE(records.empty());
        segments.erase(segments.begin() + at);
    }
}

// Wherever a shape's Bezier records lie (every record, among lines, last, only in a
// later contour, quadratic, too small to keep, none at all), it is loaded with its
// curves as chords beside what the stores already hold: every loaded segment is a
// line, each meets the next, no contour is lost and each keeps its area; a union
// with the shape keeps it too.
TEST(ShapeFunctions, CurvesAnywhereInAShapeAreLoadedAsChords)
{
    const double k = 0.5522847498;
    // A line record turned into a quadratic by changing its kind and setting one control point.
    // The curve bulges below the bottom edge by two thirds of the control triangle, which has base
    // 2, height 1 and area 1, so the square's 4 grows by 2/3.
    InterfaceSegment quad = Line({0, 0}, {2, 0});
    quad.kind = InterfaceKindQuadBezier;
    quad.control1 = {1, -1};
    const struct {
        const char* name;
        std::function<std::vector<InterfaceContour*>()> contours;
        std::vector<double> areas;  // of each contour (counter-clockwise positive); none: from the records
    } rows[] = {
        {"every record",
         [k] {
             return std::vector<InterfaceContour*>{Contour(
                 {Cubic({1, 0}, {1, k}, {k, 1}, {0, 1}), Cubic({0, 1}, {-k, 1}, {-1, k}, {-1, 0}),
                  Cubic({-1, 0}, {-1, -k}, {-k, -1}, {0, -1}), Cubic({0, -1}, {k, -1}, {1, -k}, {1, 0})})};
         },
         {}},
        {"among lines",
         [] {
             return std::vector<InterfaceContour*>{
                 Contour({Line({0, 0}, {2, 0}), Cubic({2, 0}, {3, 0.5}, {3, 1.5}, {2, 2}),
                          Line({2, 2}, {0, 2}), Line({0, 2}, {0, 0})})};
         },
         {}},
        {"last",
         [] {
             return std::vector<InterfaceContour*>{
                 Contour({Line({0, 0}, {2, 0}), Line({2, 0}, {2, 2}), Line({2, 2}, {0, 2}),
                          Cubic({0, 2}, {-1, 1.5}, {-1, 0.5}, {0, 0})})};
         },
         {}},
        {"only in a later contour",
         [] {
             // The outline runs counter-clockwise and the second contour clockwise, so the
             // latter's area is negative: 4 plus a bulge of 0.525. The signed total is 16 - 4.525
             // = 11.475.
             return std::vector<InterfaceContour*>{
                 Polygon(Rect(0, 0, 4, 4)),
                 Contour({Line({1, 1}, {1, 3}), Line({1, 3}, {3, 3}),
                          Cubic({3, 3}, {3.5, 2.5}, {3.5, 1.5}, {3, 1}), Line({3, 1}, {1, 1})})};
         },
         {}},
        {"quadratic",
         [quad] {
             return std::vector<InterfaceContour*>{
                 Contour({quad, Line({2, 0}, {2, 2}), Line({2, 2}, {0, 2}), Line({0, 2}, {0, 0})})};
         },
         {4.0 + 2.0 / 3.0}},
        {"too small to keep",
         [] {
             // The cubic spans 1e-5, far below the tolerance of 0.001. Its neighbours do not share
             // a point, yet the check further down asks for joints that meet exactly, whether or
             // not the cubic is kept.
             return std::vector<InterfaceContour*>{
                 Contour({Line({0, 0}, {2, 0}), Line({2, 0}, {2, 2}),
                          Cubic({2, 2}, {2, 2 + 2e-5}, {2 - 2e-5, 2}, {2 - 1e-5, 2}),
                          Line({2 - 1e-5, 2}, {0, 2}), Line({0, 2}, {0, 0})})};
         },
         {4.0}},
        {"none", [] { return std::vector<InterfaceContour*>{Polygon(Rect(0, 0, 2, 2))}; }, {4.0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shapes in;
        InterfaceShape& shape = in.Add({});
        for (InterfaceContour* c : row.contours())
            shape.contours.push_back(c);
        std::vector<double> areas = row.areas;
        if (areas.empty())
            for (const InterfaceContour* c : shape.contours)
                areas.push_back(ContourSignedArea(*c));
        in.Add({Polygon(Rect(10, 10, 11, 11))});

        PointDeque points;
        GeomSegmentStore store;
        std::deque<GeomShapeRecord*> records;
        // The far square goes in first, so the stores already hold points and segments when the
        // curved shape arrives. That shape is therefore records[1], although it is in.list[0].
        LoadShapeRecords(*in.list[1], records, &points, &store, 0.001, nullptr);
        LoadShapeRecords(shape, records, &points, &store, 0.001, nullptr);
        ASSERT_EQ(records.size(), 2u);
        ASSERT_EQ(records[1]->contours.size(), areas.size());
        double total = 0.0;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const std::deque<GeomSegment*>& chain = records[1]->contours[i]->segments;
            ASSERT_FALSE(chain.empty());
            for (std::size_t j = 0; j < chain.size(); ++j) {
                EXPECT_EQ(chain[j]->kind, GeomKindLine);
                // Joints are compared by exact coordinates, the closing one included, while areas
                // get 3e-3 of room because chords cut across the curves.
                const InterfacePoint& next = *chain[(j + 1) % chain.size()]->start;
                EXPECT_TRUE(chain[j]->end->x == next.x && chain[j]->end->y == next.y) << j;
            }
            EXPECT_NEAR(ContourArea(chain, chain.front()->start), areas[i], 3e-3) << i;
            total += areas[i];
        }
        // The records the loader appended are deleted by the caller, here while the stores passed
        // to the loader still exist.
        for (GeomShapeRecord* r : records)
            delete r;

        Shapes out;
        ASSERT_EQ(ShapeOr(in.list, out.list, 0.001, nullptr, {}), ShapeDone);
        // The unit square lies apart from the shape and adds its whole 1.0. The signed sum already
        // has holes taken off.
        EXPECT_NEAR(TotalArea(out.list), std::fabs(total) + 1.0, 3e-3);
    }
}

// A union's result runs one way, however many shapes went in and whichever way the
// clean input ran.
TEST(ShapeFunctions, OneCleanShapeTakesTheResultOrientation)
{
    struct Row {
        const char* name;
        std::function<int(Shapes&, Shapes&)> call;
    };
    const Row rows[] = {
        {"or", [](Shapes& in, Shapes& out) { return ShapeOr(in.list, out.list, 0.001, nullptr, {}); }},
        {"and of one",
         [](Shapes& in, Shapes& out) { return ShapeAnd(in.list, out.list, 0.001, 1, false, nullptr, {}); }},
    };
    for (const Row& row : rows) {
        // Here 0.0 means not yet set. The first result of a row fills it, and a positive product
        // with a later area means that both outlines run the same way, whether the square was
        // reversed or had company.
        double reference = 0.0;
        for (bool reversed : {false, true}) {
            std::vector<InterfacePoint> square = Rect(0, 0, 2, 1);
            if (reversed)
                std::reverse(square.begin(), square.end());
            for (int count : {1, 2}) {
                SCOPED_TRACE(testing::Message() << row.name << (reversed ? " reversed, " : ", ") << count);
                Shapes in;
                in.Add({Polygon(square)}, 5);
                if (count == 2)
                    in.Add({Polygon(Rect(10, 0, 11, 1))}, 6);
                Shapes out;
                ASSERT_EQ(row.call(in, out), ShapeDone);
                ASSERT_EQ(out.list.size(), static_cast<std::size_t>(count));
                const InterfaceShape* first = out.list[0];
                // The order of the results is not assumed: an outline above 1.5 is the 2 by 1
                // input, since the extra square has an area of 1.
                for (const InterfaceShape* s : out.list)
                    if (std::fabs(ContourSignedArea(*s->contours[0])) > 1.5)
                        first = s;
                const double area = ContourSignedArea(*first->contours[0]);
                EXPECT_NEAR(std::fabs(area), 2.0, 1e-9);
                EXPECT_EQ(first->tag, reinterpret_cast<void*>(5));
                if (reference == 0.0)
                    reference = area;
                EXPECT_GT(area * reference, 0.0);
            }
        }
    }
}
