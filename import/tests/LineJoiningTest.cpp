/*
 * Tests how lines and arcs are cut where other elements end on them, and how the pieces are then
 * joined into closed contours. One group of tests fills a store with primitives, calls a stage
 * such as SplitAtEndpoint, ReformCommonLines or JoinMaxAreaContours directly and inspects the
 * primitives and contours it leaves. The other group writes a DXF file, runs switch_read over it
 * and reads the pieces back from the output, with settings changed between runs. Contours refer to
 * primitives of the store through their taken lists, and a primitive's owner and used fields tell
 * whether it is still free, so tests that repeat a stage must clear both sides first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Joining.h"
#include "import/tests/ImportTesting.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

using namespace importtest;

class LineJoining : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ctx.callerKind = 3;
    }
    // Returns the primitive just added. The store holds primitives by pointer, so the reference
    // stays good while the list grows, until that primitive itself is freed.
    ImportPrimitive& Line(double x1, double y1, double x2, double y2, int layer = 0)
    {
        // EXPECT rather than ASSERT, because the fatal form can only stand in a function that
        // returns void.
        EXPECT_EQ(AddPrimitive(ctx, PrimLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, layer, nullptr, -1, 0, 0, 1), 1);
        return *store.primitives.back();
    }
    ImportPrimitive& Prim(size_t i) { return *store.primitives[i]; }
    // Every contour's primitives are its own and used, and none belongs to two contours.
    void ExpectContoursOwnTheirPrimitives()
    {
        std::set<const ImportPrimitive*> seen;
        for (const auto& c : store.contours) {
            for (const ImportPrimitive* p : c->taken) {
                // A taken list may name primitives that the contour does not own; those are passed
                // over. An owned primitive listed twice fails the insert below, even within one
                // contour.
                if (p->owner != c.get())
                    continue;
                EXPECT_EQ(p->used, 1);
                EXPECT_TRUE(seen.insert(p).second) << "a primitive in two contours";
            }
        }
    }
};

// The lower end of the second line is the point under test; its upper end lies 5 higher and
// touches nothing. With a tolerance of 0.05, the point (0.03, 0.04) is 0.07 from the long line's
// start by L1, yet its foot (0.03, 0) is only 0.03 away, so there is no cut. The foot of (9.9,
// -0.02) keeps 0.1 from the end and does cut.
TEST_F(LineJoining, ALineIsCutWhereAnotherLinesEndLiesOnIt)
{
    struct Case {
        double x, y;
        bool cut;
        double fx;
    };
    const Case cases[] = {
        {4, 0, true, 4},         {4, 0.03, true, 4},  // within the tolerance of the line: cut at the foot
        {4, 0.06, false, 0},                          // too far from it
        {0.04, 0, false, 0},                          // within the tolerance (L1) of its end
        {0.03, 0.04, false, 0},                       // the foot lies within the tolerance of its end
        {9.9, -0.02, true, 9.9}, {11, 0, false, 0},   // beyond its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        FreePrimitives(ctx);
        Line(0, 0, 10, 0);
        Line(c.x, c.y, c.x, c.y + 5);
        ReformCommonLines(ctx);
        // A cut line stays one entry of the list and holds its parts as segments, so the count
        // does not grow. An arc behaves differently and becomes two entries.
        ASSERT_EQ(store.primitives.size(), 2u);
        const ImportPrimitive& long_ = Prim(0);
        // The cut line keeps its place and its own ends.
        EXPECT_EQ(long_.x1, 0);
        EXPECT_EQ(long_.x2, 10);
        // The long line's ends are tried against the short line too. In the row at x 0.04 the
        // start (0, 0) lies within the tolerance of the short line, but right at its end, so that
        // line stays whole.
        EXPECT_EQ(Prim(1).kind, PrimLine);
        if (!c.cut) {
            EXPECT_EQ(long_.kind, PrimLine);
            continue;
        }
        ASSERT_EQ(long_.kind, PrimJoined);
        ASSERT_EQ(long_.segmentCount, 2);
        ASSERT_EQ(long_.segments.size(), 2u);
        EXPECT_NEAR(long_.segments[0]->x2, c.fx, 1e-12);
        EXPECT_NEAR(long_.segments[0]->y2, 0, 1e-12);
        // The foot is computed and so compared with a margin above, but the two parts must share
        // the very same value or a gap would open between them.
        EXPECT_EQ(long_.segments[1]->x1, long_.segments[0]->x2);
        EXPECT_EQ(long_.segments[0]->x1, 0);
        EXPECT_EQ(long_.segments[1]->x2, 10);
        for (const auto& s : long_.segments)
            EXPECT_EQ(s->kind, PrimLine);
    }
}

TEST_F(LineJoining, AnArcIsCutAtThePointItselfInsideItsAngles)
{
    const double pi = 3.141592653589793;
    struct Case {
        double degrees;
        bool cut;
    };
    struct Arc {
        double from, to;
        std::vector<Case> cases;
    };
    // Tolerance 0.05 on radius 5 keeps 0.573 degrees off both ends.
    const Arc arcs[] = {
        {10, 80, {{45, true}, {79.6, false}, {79.4, true}, {10.4, false}, {10.7, true}, {100, false}}},
        // Arcs beyond 180 degrees and through 0 are cut in their own turn.
        {200, 300, {{250, true}, {299.7, false}, {190, false}}},
        {-30, 10, {{-10, true}, {5, true}, {20, false}}},
        {350, 370, {{5, true}, {355, true}, {340, false}}},
    };
    for (const Arc& arc : arcs) {
        for (const Case c : arc.cases) {
            SCOPED_TRACE(::testing::Message() << arc.from << ".." << arc.to << " at " << c.degrees);
            FreePrimitives(ctx);
            const double a1 = arc.from * pi / 180, a2 = arc.to * pi / 180;
            // The arc is centred on (0, 0), so a point at any angle follows from the cosine and
            // sine times 5. The start and end angles go in as the table gives them, also when
            // negative or above 360.
            ASSERT_EQ(AddPrimitive(ctx, PrimArc, 5 * std::cos(a1), 5 * std::sin(a1), 5 * std::cos(a2),
                                   5 * std::sin(a2), 5, 0, 0, arc.from, arc.to, 0, nullptr, -1, 0, 0, 1),
                      1);
            const double x = 5 * std::cos(c.degrees * pi / 180), y = 5 * std::sin(c.degrees * pi / 180);
            SplitAtEndpoint(ctx, x, y);
            // Both parts are arcs with entries of their own, so a cut raises the count from 1 to
            // 2.
            ASSERT_EQ(store.primitives.size(), c.cut ? 2u : 1u);
            if (!c.cut)
                continue;
            const ImportPrimitive &first = Prim(0), &second = Prim(1);
            // The cut lies inside the arc's turn; both parts keep the arc's circle.
            EXPECT_GT(first.endAngle, arc.from);
            EXPECT_LT(first.endAngle, arc.to);
            // The cut angle may differ from the table's by whole turns. On the arc from 350 to 370
            // a point at 5 degrees must be stored as 365 to lie between the ends, and the
            // remainder of 365 - 5 by 360 is 0.
            EXPECT_NEAR(std::remainder(first.endAngle - c.degrees, 360), 0, 1e-9);
            EXPECT_EQ(second.startAngle, first.endAngle);
            EXPECT_EQ(first.startAngle, arc.from);
            EXPECT_EQ(second.endAngle, arc.to);
            // The point itself becomes the joint, without being moved onto the circle, so both
            // parts meet the other element's end exactly.
            EXPECT_EQ(first.x2, x);
            EXPECT_EQ(second.x1, x);
            EXPECT_EQ(second.y2, 5 * std::sin(a2));
            EXPECT_EQ(second.kind, PrimArc);
        }
    }
}

// The two plain lines cross at (5, 0), and the three hand-made polylines run from (0, -1) to (10,
// 1) through the same point. That way one call shows which kinds are cut.
TEST_F(LineJoining, APointOnTwoElementsCutsBothAndReaderOrClosedPolylinesStayWhole)
{
    Line(0, 0, 10, 0);
    Line(5, -5, 5, 5);
    // A reader polyline and a closed joined polyline through the same point.
    for (const int kind : {PrimCurve, PrimPolyline, PrimJoined}) {
        ImportPrimitive& p = Line(0, -1, 10, 1);
        // Line supplies the entry and its ends; the kind is then overwritten and one segment over
        // the same stretch is added. segmentCount has to be kept equal to the size of segments by
        // hand.
        p.kind = kind;
        auto seg = std::make_unique<ImportPrimitive>();
        seg->kind = PrimLine;
        seg->x1 = 0;
        seg->y1 = -1;
        seg->x2 = 10;
        seg->y2 = 1;
        p.segments.push_back(std::move(seg));
        p.segmentCount = 1;
        if (kind == PrimJoined) {
            // Equal ends are what makes this polyline count as closed. Its segment still runs
            // through (5, 0), so only the closing keeps it from being cut.
            p.x2 = p.x1;
            p.y2 = p.y1;
        }
    }
    SplitAtEndpoint(ctx, 5, 0);
    EXPECT_EQ(Prim(0).kind, PrimJoined);
    EXPECT_EQ(Prim(1).kind, PrimJoined);
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(Prim(i).segments.size(), 1u) << i;
    // A joined polyline that is free is cut in its segment, once per point.
    Prim(4).x2 = 10;
    Prim(4).y2 = 1;
    // With its end back at (10, 1) the polyline is open again, the only change made to it since
    // the call that left it whole.
    SplitAtEndpoint(ctx, 5, 0);
    ASSERT_EQ(Prim(4).segments.size(), 2u);
    EXPECT_EQ(Prim(4).segmentCount, 2);
    EXPECT_EQ(Prim(4).segments[0]->x2, 5);
    EXPECT_EQ(Prim(4).segments[1]->x1, 5);
    EXPECT_EQ(Prim(4).segments[1]->x2, 10);
}

// Lines, arcs and a joined polyline meeting in T-junctions, some ends within the
// tolerance of the elements they touch.
void JunctionDrawing(ImportContext& ctx)
{
    // Six overlapping groups of five primitives, one joined polyline of eight segments and eight
    // lines standing on it make up the drawing.
    const double pi = 3.141592653589793;
    for (int i = 0; i < 6; ++i) {
        const double x = i * 7.3, y = (i % 3) * 4.1;
        AddPrimitive(ctx, PrimLine, x, y, x + 12, y + 0.5, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0, 1);
        // At x + 3 the sloping line above has risen by 0.5 * 3 / 12 = 0.125, so this line starts
        // 0.02 * i over it. For i from 0 to 2 that is within the tolerance of 0.05, from 3 on it
        // is 0.06 or more and too far.
        AddPrimitive(ctx, PrimLine, x + 3, y + 0.125 + 0.02 * i, x + 3.5, y + 6, 0, 0, 0, 0, 0, 0, nullptr,
                     -1, 0, 0, 1);
        // An arc about (x + 6, y) through the ends of the two lines above.
        const double r = 5, a1 = 20, a2 = 160;
        AddPrimitive(ctx, PrimArc, x + 6 + r * std::cos(a1 * pi / 180), y + r * std::sin(a1 * pi / 180),
                     x + 6 + r * std::cos(a2 * pi / 180), y + r * std::sin(a2 * pi / 180), r, x + 6, y, a1,
                     a2, 0, nullptr, -1, 0, 0, 1);
        // This line starts on the top of the arc, at 90 degrees, and the next one at 1 radian,
        // about 57 degrees. Both are well inside the arc's 20 to 160, so both are places to cut
        // it.
        AddPrimitive(ctx, PrimLine, x + 6, y + r, x + 6, y + 9, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0, 1);
        AddPrimitive(ctx, PrimLine, x + 6 + r * std::cos(1.0), y + r * std::sin(1.0), x + 14, y + 11, 0, 0, 0,
                     0, 0, 0, nullptr, -1, 0, 0, 1);
    }
    ClearJoinedPolyline(ctx);
    for (int k = 0; k < 8; ++k)
        AddJoinedSegment(ctx, PrimLine, k * 5.0, -3, k * 5.0 + 5, -3, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0);
    // Line k starts at the middle of segment k, for instance at 2.5 on the segment from 0 to 5, so
    // the cuts fall inside segments and not on the polyline's joints.
    for (int k = 0; k < 8; ++k)
        AddPrimitive(ctx, PrimLine, k * 5.0 + 2.5, -3, k * 5.0 + 2.5, 0, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0,
                     1);
}

TEST_F(LineJoining, TheReFormingCutsWhatAWalkOfEveryEndPointOverTheListCuts)
{
    JunctionDrawing(ctx);
    ImportContext walked = ctx;
    // The copied context keeps settings such as the tolerance but gets a store of its own. Both
    // runs thus start from equal drawings and neither changes the other's list.
    ImportStore other;
    walked.store = &other;
    other.format = store.format;
    JunctionDrawing(walked);
    ReformCommonLines(ctx);
    // The walk as the stage describes it: every free element's ends against the whole list.
    auto& list = other.primitives;
    for (size_t k = 0; k < list.size();) {
        // The following element is remembered by address, since a cut arc adds an entry and shifts
        // the indices. Moving on to that address also skips parts inserted before it, whose ends
        // need no walk of their own.
        const ImportPrimitive* next = k + 1 < list.size() ? list[k + 1].get() : nullptr;
        ImportPrimitive& p = *list[k];
        // Elements whose ends meet within the tolerance are closed or tiny and give no cutting
        // points.
        if ((p.kind == PrimLine || p.kind == PrimArc || p.kind == PrimJoined) &&
            ManhattanDistance(p.x1, p.y1, p.x2, p.y2) >= walked.tolerance) {
            // The ends are copied before the first cut, because cutting rewrites primitives in
            // place and may add to the list.
            const double x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2;
            SplitAtEndpoint(walked, x1, y1);
            SplitAtEndpoint(walked, x2, y2);
        }
        if (!next)
            break;
        while (list[k].get() != next)
            ++k;
    }
    // Flattens a store into rows that compare by value: one row for a primitive, followed by one
    // for each of its segments. The leading -1 tells segment rows from primitive rows.
    auto shape = [](const ImportStore& st) {
        std::vector<std::vector<double>> out;
        for (const auto& p : st.primitives) {
            out.push_back({double(p->kind), p->x1, p->y1, p->x2, p->y2, p->startAngle, p->endAngle});
            for (const auto& seg : p->segments)
                out.push_back({-1, seg->x1, seg->y1, seg->x2, seg->y2});
        }
        return out;
    };
    const auto cut = shape(store);
    EXPECT_EQ(cut, shape(other));
    // Uncut, the drawing gives 30 rows for the groups, 1 + 8 = 9 for the joined polyline and its
    // segments and 8 for the lines on it, 47 in all. Without this check two runs that cut nothing
    // would pass as equal.
    EXPECT_GT(cut.size(), 6u * 5 + 9 + 8);  // something was cut
    // The drawing has six arcs, and a cut arc adds another entry of its kind, so more than six
    // proves that arcs were cut as well.
    size_t arcs = 0;
    for (const auto& p : store.primitives)
        arcs += p->kind == PrimArc;
    EXPECT_GT(arcs, 6u);
}

// Two pieces side by side: the shared side ends on the middle of the bottom line, and the
// second piece's top ends on the middle of the shared side.
Dxf TwoPiecesMeetingInTJunctions()
{
    Dxf d;
    // The bottom runs from x 0 to 40 in one line and the shared side from y 20 to 0. So (20, 0)
    // and (20, 10) are each an end of one line but an inner point of another, and end-to-end
    // joining alone cannot turn there.
    d.Line(0, 0, 40, 0).Line(0, 0, 0, 20).Line(0, 20, 20, 20).Line(20, 20, 20, 0);
    d.Line(40, 0, 40, 10).Line(40, 10, 20, 10);
    return d;
}

// Runs the whole import on files in a test environment. The context and the settings last for the
// whole test, so a run with the default settings has to come before Set changes them.
class JoiningRun : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-join"};
    ImportContext ctx;
    void SetUp() override { ctx.callerKind = 3; }
    void Set(const char* key, const char* value)
    {
        platform::WriteProfileString(platform::SettingsFilePath(ImportSettingsFile), "Import", key, value);
    }
    Stream Run(const Dxf& d)
    {
        env.Write("in.dxf", d.Str());
        EXPECT_EQ(
            switch_read(1, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
            << ctx.failure;
        return StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
    }
};

// Gives the upper right corner of the piece's bounds when max is true and the lower left one
// otherwise. The piece must have at least one point, as the search starts from the first.
std::pair<double, double> Box(const StreamPiece& p, bool max)
{
    std::pair<double, double> b = p.points.front();
    for (const auto& [x, y] : p.points) {
        b.first = max ? std::max(b.first, x) : std::min(b.first, x);
        b.second = max ? std::max(b.second, y) : std::min(b.second, y);
    }
    return b;
}

TEST_F(JoiningRun, TJunctionsAreCutSoThatTheirLinesJoinIntoContours)
{
    const Stream joined = Run(TwoPiecesMeetingInTJunctions());
    ASSERT_TRUE(joined.ok);
    ASSERT_EQ(joined.pieces.size(), 1u);
    // The outline round both turns at the cut points (20, 0) and (20, 10).
    const StreamPiece& outline = joined.pieces[0];
    EXPECT_EQ(Box(outline, false), std::make_pair(0.0, 0.0));
    EXPECT_EQ(Box(outline, true), std::make_pair(40.0, 20.0));
    // A set drops the starting point, the direction and any repeated closing point, none of which
    // matters here.
    const std::set<std::pair<double, double>> points(outline.points.begin(), outline.points.end());
    EXPECT_EQ(points, (std::set<std::pair<double, double>>{
                          {0, 0}, {20, 0}, {40, 0}, {40, 10}, {20, 10}, {20, 20}, {0, 20}}));

    // With the cutting switched off, the same drawing yields no piece at all, so the outline above
    // depends on the cuts.
    Set("CommonReformLines", "0");
    const Stream plain = Run(TwoPiecesMeetingInTJunctions());
    EXPECT_EQ(plain.pieces.size(), 0u);
}

// A square with its diagonal given between two sides: the plain chaining turns into the
// diagonal.
Dxf SquareWithDiagonal()
{
    Dxf d;
    d.Line(0, 0, 10, 0).Line(10, 0, 10, 10).Line(10, 10, 0, 0).Line(10, 10, 0, 10).Line(0, 10, 0, 0);
    return d;
}

TEST_F(JoiningRun, TheMaximalAreaJoiningTakesTheOuterLoopWherePlainChainingFails)
{
    const Stream plain = Run(SquareWithDiagonal());
    ASSERT_TRUE(plain.ok);
    ASSERT_EQ(plain.pieces.size(), 1u);
    // Three points mean that the chain went from (10, 10) straight back along the diagonal, which
    // comes before the top side in the file.
    EXPECT_EQ(plain.pieces[0].points.size(), 3u);

    Set("MaxAreaContoursLines", "1");
    const Stream joined = Run(SquareWithDiagonal());
    ASSERT_TRUE(joined.ok);
    ASSERT_EQ(joined.pieces.size(), 1u);
    const StreamPiece& outline = joined.pieces[0];
    EXPECT_EQ(outline.points.size(), 4u);
    EXPECT_EQ(Box(outline, false), std::make_pair(0.0, 0.0));
    EXPECT_EQ(Box(outline, true), std::make_pair(10.0, 10.0));
}

TEST_F(LineJoining, TheLargestLoopThroughASquareWithItsDiagonalIsTheSquare)
{
    Line(0, 0, 10, 0);
    Line(10, 0, 10, 10);
    ImportPrimitive& diagonal = Line(0, 0, 10, 10);
    Line(10, 10, 0, 10);
    Line(0, 10, 0, 0);
    // Plain chaining takes the first turn it finds: a triangle.
    {
        ImportContour* c = NewImportContour(ctx);
        int layer = 0;
        ASSERT_EQ(BuildNextContour(ctx, c, &layer), 1);
        // The area is read only after UpdateExtents has run on the finished contour.
        c->UpdateExtents(ctx);
        EXPECT_NEAR(c->area, 50, 1e-9);
        FreeContours(ctx);
        ResetUsedMarks(ctx, 0);
        // The primitives still point at the contour just freed. Owner and point indices are
        // cleared along with the used marks, so the second joining starts from free lines.
        for (const auto& p : store.primitives)
            p->owner = nullptr, p->contourIndex = p->lastPointIndex = 0;
    }
    JoinMaxAreaContours(ctx, PrimitiveExtent(ctx));
    ASSERT_EQ(store.contours.size(), 1u);
    const ImportContour& square = *store.contours[0];
    EXPECT_EQ(square.pointCount, 4);
    EXPECT_NEAR(square.area, 100, 1e-9);
    EXPECT_EQ(square.points[0].startMark, 1);
    // The line left out of the loop must stay free, without a mark or an owner, so that later
    // stages can still use it.
    EXPECT_EQ(diagonal.used, 0);
    EXPECT_EQ(diagonal.owner, nullptr);
    EXPECT_EQ(ctx.contourCount, 1);
    ExpectContoursOwnTheirPrimitives();
}

TEST_F(LineJoining, FourLinesOfASquareGrowIntoOneContour)
{
    // In any order and direction the first line grows through all four.
    Line(10, 10, 0, 10);
    Line(0, 0, 10, 0);
    Line(0, 0, 0, 10);
    Line(10, 10, 10, 0);
    JoinMaxAreaContours(ctx, PrimitiveExtent(ctx));
    ASSERT_EQ(store.contours.size(), 1u);
    EXPECT_EQ(store.contours[0]->pointCount, 4);
    EXPECT_NEAR(store.contours[0]->area, 100, 1e-9);
    for (const auto& p : store.primitives)
        EXPECT_EQ(p->used, 1);
    // The growth happens inside the first entry: it changes from a line into a joined polyline of
    // four segments, and the other three entries are marked used.
    EXPECT_EQ(Prim(0).kind, PrimJoined);
    EXPECT_EQ(Prim(0).segmentCount, 4);
}

TEST_F(LineJoining, LoopsBelowTheMinimumAreaAreNeverTaken)
{
    ctx.minElemArea = 0.02;
    // A square of 0.1 encloses 0.01 and its diagonal halves that.
    Line(0, 0, 0.1, 0);
    Line(0.1, 0, 0.1, 0.1);
    Line(0.1, 0.1, 0, 0.1);
    Line(0, 0.1, 0, 0);
    Line(0, 0, 0.1, 0.1);
    JoinMaxAreaContours(ctx, PrimitiveExtent(ctx));
    EXPECT_TRUE(store.contours.empty());
    // Lines grown into others are theirs now; the free ones hold every line still.
    int free = 0;
    // A used line now lives on as a segment of another entry, so it is skipped here and counted
    // there. However the growth has grouped them, the sum must come to the five lines drawn.
    for (const auto& p : store.primitives) {
        EXPECT_EQ(p->owner, nullptr);
        if (!p->used)
            free += p->kind == PrimJoined ? static_cast<int>(p->segments.size()) : 1;
    }
    EXPECT_EQ(free, 5);
}

TEST_F(LineJoining, TheLargestLoopIsFoundWhateverCrossesIt)
{
    // A house: a square with a roof, both diagonals and a line across the middle; the
    // outline is the largest loop.
    Line(0, 0, 10, 0);
    Line(10, 0, 10, 10);
    Line(10, 10, 5, 15);
    Line(5, 15, 0, 10);
    Line(0, 10, 0, 0);
    Line(0, 0, 10, 10);
    Line(10, 0, 0, 10);
    Line(0, 10, 10, 10);
    JoinMaxAreaContours(ctx, PrimitiveExtent(ctx));
    ASSERT_GE(store.contours.size(), 1u);
    // The square gives 10 * 10 = 100 and the roof 10 * 5 / 2 = 25. The largest loop has to be
    // taken first, since a smaller one would use up lines of the outline.
    EXPECT_NEAR(store.contours[0]->area, 125, 1e-9);
    EXPECT_EQ(store.contours[0]->pointCount, 5);
    for (const auto& c : store.contours)
        EXPECT_LE(c->area, 125 + 1e-9);
    ExpectContoursOwnTheirPrimitives();
}

}  // namespace

namespace {

TEST_F(JoiningRun, AUnitDetectionRunJoinsOnlyWhatTheFileGivesInOrder)
{
    Dxf ordered, shuffled;
    ordered.LineRect(10, 10, 40, 30);
    shuffled.LineRect(10, 10, 40, 30, true);
    ctx.runFlags = 4;
    const Stream inOrder = Run(ordered);
    // Both runs share one context, so the flag is set again and the second run does not rely on
    // what the first one left there.
    ctx.runFlags = 4;
    const Stream outOfOrder = Run(shuffled);
    // In file order the four lines join into a closed polyline, a piece of its own; out of
    // order nothing closes and only the frame round the drawing is left.
    ASSERT_EQ(inOrder.pieces.size(), 1u);
    EXPECT_EQ(Box(inOrder.pieces[0], false), std::make_pair(10.0, 10.0));
    EXPECT_EQ(Box(inOrder.pieces[0], true), std::make_pair(40.0, 30.0));
    ASSERT_EQ(outOfOrder.pieces.size(), 1u);
    // The frame lies 1 outside the drawing on all sides: 10 - 1 = 9 at the lower left, 40 + 1 and
    // 30 + 1 at the upper right.
    EXPECT_EQ(Box(outOfOrder.pieces[0], false), std::make_pair(9.0, 9.0));
    EXPECT_EQ(Box(outOfOrder.pieces[0], true), std::make_pair(41.0, 31.0));
}

}  // namespace

namespace {

// Lets the import run out of memory at a later allocation in each round. A failed run must report
// it and leave the previous output file as it was, while a run that gets through must give the
// full result.
TEST_F(JoiningRun, MemoryThatRunsOutWhileJoiningFailsTheRun)
{
    Set("MaxAreaContoursLines", "1");
    env.Write("in.dxf", SquareWithDiagonal().Str());
    int failedWhileJoining = 0;
    for (int after = 0; after < 40; ++after) {
        SCOPED_TRACE(after);
        env.Write("out.dsn", "old");
        // A new context per round keeps the status and failure text of one run out of the next.
        ImportContext run;
        run.callerKind = 3;
        SetImportAllocationFailureAfter(after);
        const int r =
            switch_read(1, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(), &run);
        // Switched back at once, so that the forced failure cannot reach the checks or later
        // tests.
        SetImportAllocationFailureAfter(-1);
        if (r == 1) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(StreamReader(ReadBytes(env.Path("out.dsn"))).Read().pieces.size(), 1u);
            continue;
        }
        EXPECT_TRUE(run.status & ImportFailed);
        EXPECT_NE(run.failure.find("memory"), std::string::npos);
        EXPECT_EQ(env.Read("out.dsn"), "old");
        // The drawing's five lines are read first.
        failedWhileJoining += after >= 5;
    }
    // Makes sure that some rounds got past the reading; otherwise the test would say nothing about
    // joining.
    EXPECT_GT(failedWhileJoining, 0);
}

}  // namespace

namespace {

// The distance of (x, y) from the segment.
double FromSegment(const std::array<double, 4>& s, double x, double y)
{
    // Projects the point onto the line and clamps the position to the segment: for (0, 0) to (10,
    // 0) and the point (13, 4), t is 1.3, becomes 1, and the distance is 5. A segment of no length
    // would divide by zero.
    const double dx = s[2] - s[0], dy = s[3] - s[1];
    const double t = std::clamp(((x - s[0]) * dx + (y - s[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(s[0] + t * dx - x, s[1] + t * dy - y);
}

// Random drawings on a small lattice, so that ends meet often: every contour the joining
// stages make runs along the drawing's lines, encloses at least the minimum area, and
// owns its primitives alone.
TEST_F(LineJoining, JoinedContoursRunAlongTheDrawingsLines)
{
    // The fixed seed makes a failing drawing come up again under the same number. The number
    // modulo 3 picks the stage: 0 the largest loops, 1 cutting and plain chaining, 2 the band
    // joining.
    std::mt19937 random(61);
    for (int drawing = 0; drawing < 300; ++drawing) {
        SCOPED_TRACE(drawing);
        FreeContours(ctx);
        FreePrimitives(ctx);
        ctx.contourCount = 0;
        store.format = drawing % 3 == 2 ? ImportFormatMicroJet : ImportFormatDxf;
        std::vector<std::array<double, 4>> lines;
        std::uniform_int_distribution<int> at(0, 4), count(3, drawing % 3 == 0 ? 12 : 30);
        for (int n = count(random); n > 0; --n) {
            std::array<double, 4> s{5.0 * at(random), 5.0 * at(random), 5.0 * at(random), 5.0 * at(random)};
            // Lines of no length are dropped, as FromSegment cannot take them.
            if (s[0] == s[2] && s[1] == s[3])
                continue;
            // Turned left to right here and sorted below, which is the order the band joining
            // expects of its input.
            if (s[0] > s[2])
                std::swap(s[0], s[2]), std::swap(s[1], s[3]);
            lines.push_back(s);
        }
        std::sort(lines.begin(), lines.end());
        for (const auto& s : lines)
            Line(s[0], s[1], s[2], s[3]);
        const CDoubleRect extent = PrimitiveExtent(ctx);
        if (drawing % 3 == 0) {
            JoinMaxAreaContours(ctx, extent);
        } else if (drawing % 3 == 1) {
            ReformCommonLines(ctx);
            for (;;) {
                ImportContour* c = NewImportContour(ctx);
                int layer = 0;
                if (!BuildNextContour(ctx, c, &layer)) {
                    // The contour is created before it is known whether another loop exists, so
                    // the last one stays empty and has to be taken off again.
                    RemoveLastContour(ctx);
                    break;
                }
                c->UpdateExtents(ctx);
            }
        } else {
            ctx.noFindFrame = drawing % 2;
            JoinMicroJetBands(ctx, extent);
        }
        ASSERT_EQ(ctx.status, 0);
        for (const auto& c : store.contours) {
            ASSERT_EQ(c->pointCount, static_cast<int>(c->points.size()));
            ASSERT_GE(c->pointCount, 3);
            if (drawing % 3 != 1) {
                EXPECT_GE(c->area, ctx.minElemArea / 2);
            }
            // The index wraps round, so the closing edge from the last point to the first is
            // checked too. Both ends must lie on the same drawn line; as that line is straight,
            // the whole edge then runs along it.
            for (int k = 0; k < c->pointCount; ++k) {
                const ImportContourPoint &a = c->points[k], &b = c->points[(k + 1) % c->pointCount];
                const bool along = std::any_of(lines.begin(), lines.end(), [&](const auto& s) {
                    return FromSegment(s, a.x, a.y) < 1e-9 && FromSegment(s, b.x, b.y) < 1e-9;
                });
                EXPECT_TRUE(along) << a.x << "," << a.y << " - " << b.x << "," << b.y;
            }
        }
        ExpectContoursOwnTheirPrimitives();
    }
}

}  // namespace

namespace {

TEST_F(LineJoining, AGrownPolylineStopsShortOfTheContourLimit)
{
    // A closed ring of 3000 lines: the growth stops before 2500 points, the loop search
    // closes the ring and the contour keeps 2500 points.
    const int n = 3000;
    const double pi = 3.141592653589793;
    // A chord is about 2 * pi * 100 / 3000 = 0.21 long, well above the tolerance. Neighbours share
    // exactly computed ends, while the last line comes back to the first only to within rounding.
    for (int k = 0; k < n; ++k) {
        const double a = 2 * pi * k / n, b = 2 * pi * (k + 1) / n;
        Line(100 * std::cos(a), 100 * std::sin(a), 100 * std::cos(b), 100 * std::sin(b));
    }
    JoinMaxAreaContours(ctx, PrimitiveExtent(ctx));
    EXPECT_EQ(Prim(0).kind, PrimJoined);
    // An open chain of n segments has n + 1 points, so one segment less than the limit just fills
    // it.
    EXPECT_EQ(Prim(0).segmentCount, MaxContourPoints - 1);
    ASSERT_EQ(store.contours.size(), 1u);
    EXPECT_EQ(store.contours[0]->pointCount, MaxContourPoints);
}

}  // namespace

namespace {

TEST_F(JoiningRun, TheMaximalAreaJoiningLeavesSeparatePiecesAsTheyAre)
{
    const Stream plain = Run(TwoPiecesInAFrame());
    Set("MaxAreaContoursLines", "1");
    const Stream joined = Run(TwoPiecesInAFrame());
    ASSERT_TRUE(joined.ok);
    // The plain run is the yardstick; equal counts are required before the pieces are compared by
    // index.
    ASSERT_EQ(joined.pieces.size(), plain.pieces.size());
    for (size_t k = 0; k < plain.pieces.size(); ++k) {
        EXPECT_EQ(Box(joined.pieces[k], false), Box(plain.pieces[k], false));
        EXPECT_EQ(Box(joined.pieces[k], true), Box(plain.pieces[k], true));
        EXPECT_EQ(joined.pieces[k].elements.size(), plain.pieces[k].elements.size());
    }
    EXPECT_EQ(joined.frame, plain.frame);
}

}  // namespace
