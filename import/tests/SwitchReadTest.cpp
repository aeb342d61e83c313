/*
 * Runs whole conversions with switch_read: a small drawing goes to in.dxf, the result to out.dsn,
 * and a stream reader parses that file back into pieces. The tests then compare the pieces with
 * the drawing and the context's counts, status and settings with the outcome. Runs that fail, are
 * cancelled or run out of memory must leave an earlier out.dsn untouched and the context without a
 * store. Tests that convert in a loop take a new context for each run, because status and counts
 * stay in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "import/pipeline/ImportProgress.h"
#include "import/tests/ImportTesting.h"
#include "platform/headless.h"
#include "platform/types.h"

namespace {

using namespace importtest;

class SwitchRead : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-test"};
    ImportContext ctx;

    // With kind 3 all pieces go into one stream. Kind 1, used by one test below, puts a single
    // piece into it.
    void SetUp() override { ctx.callerKind = 3; }
    // The key source is set by a free function and outlives the fixture. Left in place, it would
    // cancel later runs or call a lambda whose captured local is gone.
    void TearDown() override { SetImportEscapeKeySource({}); }

    // Returns 1 on success and 0 on failure. The outcome beyond that is in ctx, and out.dsn is to
    // be read only after a success, since a failed run leaves whatever was there.
    int Run(const std::string& dxf, double scale = 1.0)
    {
        env.Write("in.dxf", dxf);
        return switch_read(scale, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(),
                           &ctx);
    }
    Stream Out() { return StreamReader(ReadBytes(env.Path("out.dsn"))).Read(); }
};

TEST_F(SwitchRead, TwoPiecesInASheetFrameWithTheHoleAsAnInnerContour)
{
    ASSERT_EQ(Run(TwoPiecesInAFrame().Str()), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_TRUE(s.ok);
    // A drawing without size texts still gets one size, with an empty name.
    EXPECT_EQ(s.sizeNames, std::vector<std::string>{""});
    ASSERT_TRUE(s.frame);
    EXPECT_FLOAT_EQ(s.frameBox[0], 0);
    EXPECT_FLOAT_EQ(s.frameBox[1], 0);
    EXPECT_FLOAT_EQ(s.frameBox[2], 100);
    EXPECT_FLOAT_EQ(s.frameBox[3], 60);
    ASSERT_EQ(s.pieces.size(), 2u);
    // Among outlines of as many points the larger comes first.
    const StreamPiece& big = s.pieces[0];
    // Both outlines have four points, so area decides: 40 by 40 is 1600 for the big one, 30 by 40
    // is 1200 for this one.
    const StreamPiece& small = s.pieces[1];
    ASSERT_EQ(big.points.size(), 4u);
    ASSERT_EQ(small.points.size(), 4u);
    // Each coordinate may be either of two values, so the test does not depend on the corner the
    // outline starts at or on its direction.
    for (const auto& [x, y] : big.points) {
        EXPECT_TRUE(x == 50 || x == 90) << x;
        EXPECT_TRUE(y == 10 || y == 50) << y;
    }
    for (const auto& [x, y] : small.points) {
        EXPECT_TRUE(x == 10 || x == 40) << x;
        EXPECT_TRUE(y == 10 || y == 50) << y;
    }
    // Every corner is a grade point.
    EXPECT_EQ(big.gradePoint, std::vector<int>(4, 1));
    EXPECT_EQ(big.sizeIndex, -1);  // no size text: the reader takes its first size
    EXPECT_EQ(big.quantity, ctx.pieceQuantity);
    ASSERT_EQ(big.elements.size(), 1u);
    const StreamPiece::Element& hole = big.elements[0];
    // A hole with corners is written as a closed contour, type 9; a circular one gets type 4, as
    // the slot test shows.
    EXPECT_EQ(hole.type, 9);
    EXPECT_EQ(hole.closed, 1);
    ASSERT_EQ(hole.points.size(), 4u);
    for (const auto& [x, y] : hole.points) {
        EXPECT_TRUE(x == 60 || x == 80) << x;
        EXPECT_TRUE(y == 20 || y == 40) << y;
    }
    EXPECT_TRUE(small.elements.empty());
    // piecesWritten is 1 although two pieces went out, so it does not count pieces;
    // writtenPieceCount does.
    EXPECT_EQ(ctx.piecesWritten, 1);
    EXPECT_EQ(ctx.writtenPieceCount, 2);
    EXPECT_EQ(ctx.pieceCount, 2);
    EXPECT_EQ(ctx.innerItemCount, 1);
    EXPECT_EQ(ctx.status, 0);
    // The context no longer points to a store once the run is over, so the pieces can be checked
    // only through the stream.
    EXPECT_EQ(ctx.store, nullptr);
    EXPECT_FALSE(Exists(env.Path("out.dsn.part")));
}

TEST_F(SwitchRead, LengthsAreWrittenTimesTheScaleAndTheSettingsComeBackInTheCallersUnits)
{
    ASSERT_EQ(Run(TwoPiecesInAFrame().Str(), 0.1), 1);
    const Stream s = Out();
    ASSERT_EQ(s.pieces.size(), 2u);
    // The big piece's 50 and 90 become 5 and 9. The comparison needs a tolerance here because 0.1
    // has no exact binary form.
    for (const auto& [x, y] : s.pieces[0].points) {
        EXPECT_TRUE(std::fabs(x - 5) < 1e-5 || std::fabs(x - 9) < 1e-5) << x;
        EXPECT_TRUE(std::fabs(y - 1) < 1e-5 || std::fabs(y - 5) < 1e-5) << y;
    }
    EXPECT_FLOAT_EQ(s.frameBox[2], 10);
    // Settings left in scaled units would be off by a factor of ten for the length and a hundred
    // for the area, far outside these tolerances.
    EXPECT_NEAR(ctx.tolerance, 0.05, 1e-12);
    EXPECT_NEAR(ctx.minElemArea, 1, 1e-9);
}

TEST_F(SwitchRead, ArcsAndCirclesCloseIntoContoursWithTheirRadii)
{
    // A slot: two half circles joined by two lines, given as arcs of the file; a circular
    // hole inside it.
    Dxf d;
    // The arcs run counter-clockwise: the first from (40, 0) through (50, 10) to (40, 20), the
    // second from (0, 20) through (-10, 10) to (0, 0). Each end meets the next start, so the four
    // entities form one closed outline.
    d.Line(0, 0, 40, 0)
        .Arc(40, 10, 10, 270, 90)
        .Line(40, 20, 0, 20)
        .Arc(0, 10, 10, 90, 270)
        .Circle(20, 10, 3);
    ASSERT_EQ(Run(d.Str()), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_EQ(s.pieces.size(), 1u);
    const StreamPiece& p = s.pieces[0];
    // Each half circle is split in two quarters, so the outline has six points.
    ASSERT_EQ(p.points.size(), 6u);
    int arcs = 0;
    // A radius of 0 marks a straight segment. Of the six segments two are straight, which leaves
    // the four quarters; the sign of their radius is left open.
    for (double r : p.radius)
        if (r != 0) {
            EXPECT_NEAR(std::fabs(r), 10, 1e-4);
            ++arcs;
        }
    EXPECT_EQ(arcs, 4);
    // The slot is smooth all round (the lines are tangent to the arcs): only its first point
    // is a grade point.
    EXPECT_EQ(std::count(p.gradePoint.begin(), p.gradePoint.end(), 1), 1);
    EXPECT_EQ(p.gradePoint[0], 1);
    // The circular hole is written as a circle.
    ASSERT_EQ(p.elements.size(), 1u);
    EXPECT_EQ(p.elements[0].type, 4);
    EXPECT_NEAR(p.elements[0].first[0], 20, 1e-5);
    EXPECT_NEAR(p.elements[0].first[1], 10, 1e-5);
    EXPECT_NEAR(p.elements[0].size, 3, 1e-5);
}

TEST_F(SwitchRead, FilesThatCannotBeOpenedFailWithoutAStream)
{
    EXPECT_EQ(
        switch_read(1, ImportFormatDxf, env.Path("missing.dxf").c_str(), env.Path("out.dsn").c_str(), &ctx),
        0);
    EXPECT_EQ(ctx.store, nullptr);
    // The input is good this time, so the failure can come only from the output directory that
    // does not exist.
    env.Write("in.dxf", TwoPiecesInAFrame().Str());
    EXPECT_EQ(switch_read(1, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("no/such/out.dsn").c_str(),
                          &ctx),
              0);
    EXPECT_FALSE(Exists(env.Path("out.dsn")));
}

TEST_F(SwitchRead, ACancelledRunFailsAndLeavesTheOldStreamInPlace)
{
    env.Write("out.dsn", "old");
    // The key counts as pressed whenever the run asks. The Yes must be queued before the run
    // starts, because the question comes up in the middle of it.
    SetImportEscapeKeySource([] { return true; });
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    EXPECT_EQ(Run(TwoPiecesInAFrame().Str()), 0);
    EXPECT_TRUE(ctx.status & ImportCancelled);
    EXPECT_EQ(env.Read("out.dsn"), "old");
    EXPECT_FALSE(Exists(env.Path("out.dsn.part")));
}

TEST_F(SwitchRead, AnsweringNoToTheStopQuestionGoesOn)
{
    int asked = 0;
    // True on the first call only, so the stop question comes up once and the single queued No is
    // enough.
    SetImportEscapeKeySource([&asked] { return asked++ == 0; });
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    ASSERT_EQ(Run(TwoPiecesInAFrame().Str()), 1);
    EXPECT_EQ(ctx.status & ImportCancelled, 0);
    EXPECT_EQ(Out().pieces.size(), 2u);
}

TEST_F(SwitchRead, MemoryThatRunsOutFailsTheRunWhereverItHappens)
{
    // The drawing makes 18 primitive records and 5 contours: running out at any of them,
    // while reading or while building contours, fails the run the same way.
    env.Write("out.dsn", "old");
    // The 23 allocations count from 0: 17 fails at the last primitive record, 18 at the first
    // contour and 22 at the last contour. A value of 23 would let the run succeed.
    for (int after : {0, 3, 10, 17, 18, 20, 22}) {
        SCOPED_TRACE(after);
        ImportContext run;
        run.callerKind = 3;
        SetImportAllocationFailureAfter(after);
        env.Write("in.dxf", TwoPiecesInAFrame().Str());
        EXPECT_EQ(
            switch_read(1, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(), &run),
            0);
        // Switches the failure off again. The setting is not part of the context, so it would
        // otherwise reach the run after the loop, which has to succeed.
        SetImportAllocationFailureAfter(-1);
        EXPECT_TRUE(run.status & ImportFailed);
        EXPECT_NE(run.failure.find("memory"), std::string::npos);
        EXPECT_EQ(env.Read("out.dsn"), "old");
        EXPECT_EQ(run.store, nullptr);
    }
    EXPECT_EQ(Run(TwoPiecesInAFrame().Str()), 1);
}

TEST_F(SwitchRead, BrokenDrawingsEndCleanly)
{
    const std::string cut = TwoPiecesInAFrame().Str();
    // Among these are a vertex count far above the vertices present, a polyline with none,
    // coordinates that are not finite, a polyline that is never ended and drawings cut off midway.
    // Some are still readable in part, so the result is not fixed per case.
    const std::string cases[] = {
        "",
        std::string(64, '\0'),
        "0\nSECTION\n2\nENTITIES\n",
        "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2147483647\n70\n1\n10\n1\n20\n1\n0\nENDSEC\n",
        "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n3\n70\n1\n0\nENDSEC\n0\nEOF\n",
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnan\n20\n1e308\n11\ninf\n21\n-1e308\n0\nENDSEC\n",
        "0\nSECTION\n2\nENTITIES\n0\nARC\n10\n0\n20\n0\n40\n1e300\n50\n0\n51\n1e300\n0\nENDSEC\n",
        "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n0\n20\n0\n",
        cut.substr(0, cut.size() / 2),
        cut.substr(0, cut.size() - 7),
        std::string(100000, '9'),
    };
    for (const std::string& dxf : cases) {
        SCOPED_TRACE(dxf.substr(0, 60));
        ImportContext run;
        run.callerKind = 3;
        env.Write("in.dxf", dxf);
        const int r =
            switch_read(1, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(), &run);
        EXPECT_TRUE(r == 0 || r == 1);
        EXPECT_EQ(run.store, nullptr);
        // out.dsn is not removed between cases, so after a failure it may belong to an earlier
        // one. An empty file is a valid result too: a drawing without closed shapes gives one.
        if (r == 1 && Exists(env.Path("out.dsn"))) {
            const std::string bytes = ReadBytes(env.Path("out.dsn"));
            EXPECT_TRUE(bytes.empty() || StreamReader(bytes).Read().ok);
        }
    }
}

TEST_F(SwitchRead, TheMarkerProgramGetsOnePiecePerFile)
{
    ctx.callerKind = 1;
    ASSERT_EQ(Run(TwoPiecesInAFrame().Str()), 1);
    EXPECT_EQ(Out().pieces.size(), 1u);
}

TEST_F(SwitchRead, ADrawingWithoutClosedShapesWritesNoPieces)
{
    Dxf d;
    // The two lines meet at (10, 0), but the ends (0, 0) and (10, 10) stay apart, so no outline
    // closes. That counts as a successful run with an empty stream, not as a failure.
    d.Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(1, 1, "a note");
    ASSERT_EQ(Run(d.Str()), 1);
    EXPECT_EQ(ReadBytes(env.Path("out.dsn")), "");
    EXPECT_EQ(ctx.piecesWritten, 0);
    EXPECT_EQ(ctx.unplacedPrimitives, 1);
}

}  // namespace

namespace {

TEST_F(SwitchRead, EveryPieceOfAGridFindsItsOwnHoles)
{
    // Pieces of several sizes in rows and columns, each with one hole or two, and one large
    // piece spanning all rows beside them: the holes go to the pieces they lie in.
    Dxf d;
    int holes = 0;
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 9; ++col) {
            // Widths are 10, 15 or 20 on a pitch of 30, and heights 12 on a pitch of 25, so no two
            // pieces touch. Row 0, column 1 gives x = 30 and w = 15, with holes at 33 and 42.
            const double x = col * 30, y = row * 25, w = 10 + (row + col) % 3 * 5;
            d.LwRect(x, y, x + w, y + 12);
            d.Circle(x + 3, y + 6, 1);
            ++holes;
            if ((row + col) % 2) {
                // Even in the narrowest piece the two holes stay apart: with w = 10 they cover 2
                // to 4 and 5.5 to 8.5 from its left edge.
                d.Circle(x + w - 3, y + 6, 1.5);
                ++holes;
            }
        }
    d.LwRect(300, 0, 360, 300);
    d.Circle(330, 150, 4);
    ++holes;
    ASSERT_EQ(Run(d.Str()), 1) << ctx.failure;
    const Stream s = Out();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 12u * 9 + 1);
    int found = 0;
    for (const StreamPiece& p : s.pieces) {
        // The bounds start reversed, so the first point sets all four.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const auto& [x, y] : p.points) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        EXPECT_FALSE(p.elements.empty());
        for (const StreamPiece::Element& e : p.elements) {
            EXPECT_EQ(e.type, 4);
            // As the pieces are apart, a hole given to the wrong one has its centre outside that
            // piece's box and fails here.
            EXPECT_GT(e.first[0], minX);
            EXPECT_LT(e.first[0], maxX);
            EXPECT_GT(e.first[1], minY);
            EXPECT_LT(e.first[1], maxY);
            ++found;
        }
    }
    // The box test cannot notice a hole that was dropped, so the total is compared as well: 108
    // first holes, 54 second ones and the one in the large piece make 163.
    EXPECT_EQ(found, holes);
}

}  // namespace
