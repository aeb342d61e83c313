/*
 * Tests the joining of MicroJet drawings, in which lines sorted by their start x are worked off in
 * bands. The fixture's Stream fills the store in that order, Join runs the whole band joining over
 * the drawing's extent, and Areas and Find look at the contours and lines afterwards. Two tests
 * call a single step instead, the removal of the plot frame or the cutting of lines, and for that
 * they first build an EndpointGrid over the same range of primitives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Joining.h"
#include "import/tests/ImportTesting.h"

namespace {

using namespace importtest;

struct Seg {
    double x1, y1, x2, y2;
};

// A MicroJet stream as the reader leaves it: straight lines from left to right, sorted by
// their start x.
class MicroJet : public StoreTest {
protected:
    platform::testing::TestEnv env{"import-mcjet"};
    void SetUp() override
    {
        StoreTest::SetUp();
        store.format = ImportFormatMicroJet;
        ctx.callerKind = 3;
    }
    // With sort on, lines are turned left to right and put in order of start x, and the stable
    // sort keeps the given order where starts are equal. With sort off they go in as given, which
    // lets a test add a reversed line. Further calls append, so their lines come after the earlier
    // ones.
    void Stream(std::vector<Seg> lines, bool sort = true)
    {
        for (Seg& s : lines)
            if (s.x1 > s.x2 && sort)
                std::swap(s.x1, s.x2), std::swap(s.y1, s.y2);
        if (sort)
            std::stable_sort(lines.begin(), lines.end(),
                             [](const Seg& a, const Seg& b) { return a.x1 < b.x1; });
        for (const Seg& s : lines)
            ASSERT_EQ(
                AddPrimitive(ctx, PrimLine, s.x1, s.y1, s.x2, s.y2, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, 0, 1),
                1);
    }
    void Join() { JoinMicroJetBands(ctx, PrimitiveExtent(ctx)); }
    // Matches all four coordinates exactly and in the given direction. A line that was cut or has
    // grown into a polyline with other ends is not found and gives null.
    const ImportPrimitive* Find(const Seg& s) const
    {
        for (const auto& p : store.primitives)
            if ((p->x1 == s.x1 && p->y1 == s.y1 && p->x2 == s.x2 && p->y2 == s.y2))
                return p.get();
        return nullptr;
    }
    // Rounded to three decimals and sorted, so that the results compare with plain numbers
    // whatever order the contours were made in.
    std::vector<double> Areas() const
    {
        std::vector<double> a;
        for (const auto& c : store.contours)
            a.push_back(std::round(c->area * 1000) / 1000);
        std::sort(a.begin(), a.end());
        return a;
    }
};

std::vector<Seg> Square(double x0, double y0, double side)
{
    return {{x0, y0, x0, y0 + side},
            {x0, y0, x0 + side, y0},
            {x0, y0 + side, x0 + side, y0 + side},
            {x0 + side, y0, x0 + side, y0 + side}};
}

// A plot frame of one left line, one right line and bottom and top edges of three lines.
std::vector<Seg> Frame(double topGap = 0)
{
    // topGap moves only the start of the middle top line: 0.2 leaves a hole from 30 to 30.2, wider
    // than the tolerance. The frame measures 90 by 100.
    return {{0, 0, 0, 100},     {0, 0, 30, 0},     {30, 0, 60, 0},
            {60, 0, 90, 0},     {0, 100, 30, 100}, {30 + topGap, 100, 60, 100},
            {60, 100, 90, 100}, {90, 0, 90, 100}};
}

std::vector<Seg> operator+(std::vector<Seg> a, const std::vector<Seg>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(MicroJet, ThePlotFrameIsTakenOutAndThePiecesInsideAreJoined)
{
    Stream(Frame() + Square(10, 10, 10) + Square(50, 50, 20));
    Join();
    EXPECT_EQ(Areas(), (std::vector<double>{100, 400}));
    for (const auto& c : store.contours)
        EXPECT_EQ(c->pointCount, 4);
    // The frame's lines are marked used but have no owner: they are out of the joining without
    // having become a contour.
    for (const Seg& s : Frame()) {
        const ImportPrimitive* p = Find(s);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->used, 1);
        EXPECT_EQ(p->owner, nullptr);
    }
    for (const auto& c : store.contours)
        for (const ImportPrimitive* p : c->taken)
            EXPECT_EQ(p->used, 1);
}

TEST_F(MicroJet, WithoutTheFrameSearchTheFrameIsAContourToo)
{
    // With 0 here the frame's lines are joined like the others and give a contour of 90 * 100 =
    // 9000.
    ctx.noFindFrame = 0;
    Stream(Frame() + Square(10, 10, 10));
    Join();
    EXPECT_EQ(Areas(), (std::vector<double>{100, 9000}));
}

TEST_F(MicroJet, OnlyAWholeFrameIsRemoved)
{
    struct Case {
        const char* what;
        std::vector<Seg> frame;
        bool removed;
    };
    std::vector<Seg> shortLeft = Frame();
    // The left line now covers 80 of the drawing's height of 100, and the top edge starts at a
    // corner that it no longer reaches.
    shortLeft[0] = {0, 0, 0, 80};
    const Case cases[] = {
        {"whole", Frame(), true},
        {"gap in the top edge", Frame(0.2), false},
        {"left line too short", shortLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreePrimitives(ctx);
        Stream(c.frame + Square(10, 10, 10));
        const CDoubleRect box = PrimitiveExtent(ctx);
        EndpointGrid grid;
        const size_t n = store.primitives.size();
        grid.Build(ctx, 0, n, ctx.tolerance, box, 50, 50, EndpointGrid::DropDuplicates);
        // Works on the grid built just above, so grid and call must cover the same primitives, 0
        // to n. The result shows only in the used marks.
        RemoveBandFrame(ctx, grid, 0, n, box.xmin, box.xmax, ctx.tolerance, box.ymax - box.ymin);
        for (const Seg& s : c.frame) {
            const ImportPrimitive* p = Find(s);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->used, c.removed ? 1 : 0) << s.x1 << "," << s.y1;
        }
        // The square inside must stay free in all three rows, whether or not the frame goes.
        for (const Seg& s : Square(10, 10, 10))
            EXPECT_EQ(Find(s)->used, 0);
    }
}

// The second square has sides of 9.96 and an area of 99.2016, rounded to 99.202. It ends at x 20,
// so a start at 20.1 is 0.1 beyond it and opens a new band. When the reversed line follows, that
// new band is still open and its square is missing from the result.
TEST_F(MicroJet, BandsEndWhereTheNextLineStartsBeyondThemAndARightToLeftLineStopsTheJoining)
{
    struct Case {
        const char* what;
        std::vector<Seg> lines;
        std::vector<double> areas;
    };
    // The second square starts within the tolerance of the first one's right end: one
    // band, still open when the reversed line comes; the third starts beyond: a band of
    // its own, so the first two are joined when it opens.
    const Case cases[] = {
        {"one band", Square(0, 0, 10) + Square(10.04, 0, 9.96), {}},
        {"two bands", Square(0, 0, 10) + Square(10.04, 0, 9.96) + Square(20.1, 0, 10), {99.202, 100}},
        {"no reversed line",
         Square(0, 0, 10) + Square(10.04, 0, 9.96) + Square(20.1, 0, 10),
         {99.202, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreePrimitives(ctx);
        FreeContours(ctx);
        Stream(c.lines);
        if (std::string(c.what) != "no reversed line")
            Stream({{50, 5, 40, 5}, {60, 0, 70, 0}}, false);
        Join();
        EXPECT_EQ(Areas(), c.areas);
        if (std::string(c.what) != "no reversed line") {
            // The line after the reversed one runs left to right again but must stay free too: the
            // joining stops there for good and does not just skip one line.
            EXPECT_EQ(Find({50, 5, 40, 5})->used, 0);
            EXPECT_EQ(Find({60, 0, 70, 0})->used, 0);
        }
    }
}

TEST_F(MicroJet, ADuplicateLineIsDroppedAndTheSquareStillCloses)
{
    ctx.noFindFrame = 0;  // alone in the drawing the square would be its plot frame
    Stream(Square(0, 0, 10) + std::vector<Seg>{{0, 0, 10, 0}});
    Join();
    ASSERT_EQ(Areas(), (std::vector<double>{100}));
    EXPECT_EQ(store.contours[0]->pointCount, 4);
    // This includes the spare copy of the bottom line, which must not stay behind as a free line.
    for (const auto& p : store.primitives)
        EXPECT_EQ(p->used, 1);
}

TEST_F(MicroJet, ALoopBelowTheMinimumAreaBecomesAnOpenPolyline)
{
    ctx.minElemArea = 0.02;
    ctx.noFindFrame = 0;
    // The square encloses 0.1 * 0.1 = 0.01, half of the minimum.
    Stream(Square(0, 0, 0.1));
    Join();
    EXPECT_TRUE(store.contours.empty());
    int polylines = 0;
    for (const auto& p : store.primitives) {
        if (p->kind == PrimJoined && !p->used) {
            ++polylines;
            EXPECT_EQ(p->segmentCount, 4);
        }
    }
    EXPECT_EQ(polylines, 1);
}

TEST_F(MicroJet, LinesAreCutWhereAnotherLinesEndTouchesThem)
{
    struct Case {
        const char* what;
        std::vector<Seg> lines;
        std::vector<double> cutsAt;  // the x of the long line's pieces' starts, in list order
    };
    const Case cases[] = {
        {"three touching ends",
         {{0, 0, 30, 0}, {5, 0, 5, 5}, {15, 0, 15, 5}, {25, 5, 25, 0}},
         {0, 5, 15, 25}},
        {"near the end", {{0, 0, 30, 0}, {0.04, 0, 0.04, 5}}, {0}},
        {"half already drawn", {{0, 0, 30, 0}, {0, 0, 5, 0}, {5, 0, 5, 5}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreePrimitives(ctx);
        Stream(c.lines, false);
        const CDoubleRect box = PrimitiveExtent(ctx);
        EndpointGrid grid;
        // Passed as a variable because cutting adds entries and the end of the range has to move
        // with them. In the first row the long line ends up as four entries of the list.
        size_t stop = store.primitives.size();
        grid.Build(ctx, 0, stop, ctx.tolerance, box, 20, 20, EndpointGrid::DropDuplicates);
        ReformBandLines(ctx, grid, 0, stop);
        EXPECT_EQ(stop, store.primitives.size());
        std::vector<double> starts;
        // Follows the pieces along y 0, taking a line only if it starts exactly where the last one
        // ended. The first row gives starts at 0, 5, 15 and 25 and ends at x 30. In the last row
        // the uncut line reaches 30 at once, so the short line from 0 to 5 is not counted.
        double x = 0;
        for (const auto& p : store.primitives) {
            if (p->y1 != 0 || p->y2 != 0 || p->x1 != x || (p->x2 - p->x1) < 1)
                continue;
            starts.push_back(p->x1);
            x = p->x2;
        }
        EXPECT_EQ(starts, c.cutsAt);
        EXPECT_EQ(x, 30);
    }
}

}  // namespace

namespace {

TEST_F(MicroJet, ACancelledRunJoinsNothingMore)
{
    // Two squares that would close and a line whose ends touch the first one's bottom and top give
    // all three stages something to do if they ignored the cancelling.
    Stream(Square(0, 0, 10) + Square(40, 0, 10) + std::vector<Seg>{{3, 0, 3, 10}});
    ctx.status |= ImportCancelled;
    const CDoubleRect extent = PrimitiveExtent(ctx);
    const size_t count = store.primitives.size();
    // The stages run one after another on the same store, which works only because none of them
    // may change it.
    for (const char* stage : {"band joining", "largest loops", "re-forming"}) {
        SCOPED_TRACE(stage);
        if (std::string(stage) == "band joining")
            JoinMicroJetBands(ctx, extent);
        else if (std::string(stage) == "largest loops")
            JoinMaxAreaContours(ctx, extent);
        else
            ReformCommonLines(ctx);
        EXPECT_TRUE(store.contours.empty());
        EXPECT_EQ(store.primitives.size(), count);
        for (const auto& p : store.primitives) {
            EXPECT_EQ(p->kind, PrimLine);
            EXPECT_EQ(p->used, 0);
        }
    }
}

}  // namespace

namespace {

TEST_F(MicroJet, ABandNarrowerThanMostOfTheDrawingKeepsItsFrameLikeRectangle)
{
    // The rectangle's band spans 40 of the drawing's 110.
    Stream({{0, 0, 0, 100}, {0, 0, 40, 0}, {0, 100, 40, 100}, {40, 0, 40, 100}});
    // Added by a second call, but it starts at x 100, right of the rectangle, so the list is still
    // sorted.
    Stream(Square(100, 0, 10));
    Join();
    // The rectangle of 40 by 100 remains as a contour of 4000 next to the square of 100, although
    // its four lines are closed like a frame and span the full height.
    EXPECT_EQ(Areas(), (std::vector<double>{100, 4000}));
}

}  // namespace
