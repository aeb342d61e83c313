/*
 * Feeds small CADL and DFT texts to their readers and checks the primitives that come out, then
 * takes both formats through switch_read and reads the resulting pieces back. The fixture empties
 * the primitive list before each read, so a test can run many drawings through one context and
 * count from index 0 each time. The Polaris import is checked by its return value and its empty
 * output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "import/formats/CadlReader.h"
#include "import/formats/DftReader.h"
#include "import/tests/ImportTesting.h"

namespace {

using namespace importtest;

class TextDrawing : public StoreTest {
protected:
    void Cadl(const std::string& text) { Run(text, read_cadl_file); }
    void Dft(const std::string& text) { Run(text, read_dft_file); }
    const ImportPrimitive& Prim(size_t i) { return *store.primitives.at(i); }

private:
    void Run(const std::string& text, void (*reader)(ImportContext&, FILE*))
    {
        // Without this the primitives of the previous text would stay in the store and shift the
        // indices the tests use.
        FreePrimitives(ctx);
        FILE* f = std::tmpfile();
        // Written by length with nothing added, so a text without a final line end reaches the
        // reader that way.
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        reader(ctx, f);
        std::fclose(f);
    }
};

struct Seg {
    int kind;
    double x1, y1, x2, y2;
};

void ExpectPrim(const ImportPrimitive& p, const Seg& s)
{
    EXPECT_EQ(p.kind, s.kind);
    EXPECT_NEAR(p.x1, s.x1, 1e-9);
    EXPECT_NEAR(p.y1, s.y1, 1e-9);
    EXPECT_NEAR(p.x2, s.x2, 1e-9);
    EXPECT_NEAR(p.y2, s.y2, 1e-9);
}

TEST_F(TextDrawing, CadlRecordsAndTheirViews)
{
    // View 1 with the rows (0 0 1), (0 1 0) and (1 0 0), which exchange x and z: the line from (1,
    // 2, 3) to (7, 8, 9) lands on (3, 2) and (9, 8).
    const std::string swapXZ = "VIEW 1 0 0 1 0 1 0 1 0 0\n";
    // A VLINE whose view number has no VIEW record keeps its own x and y, so the same line under
    // view 2 runs from (1, 2) to (7, 8).
    struct Case {
        const char* name;
        std::string text;
        Seg first;
    } cases[] = {
        {"line", "LINE 0 0 0 10 0 0 0 0 0 0 1\n", {PrimLine, 0, 0, 10, 0}},
        {"commas", "line,0,0,0,10,5,0,0,0,0,0,1\n", {PrimLine, 0, 0, 10, 5}},
        {"view", swapXZ + "VLINE 1 2 3 7 8 9 1 0 0 0 1\n", {PrimLine, 3, 2, 9, 8}},
        {"unknown view", swapXZ + "VLINE 1 2 3 7 8 9 2 0 0 0 1\n", {PrimLine, 1, 2, 7, 8}},
        {"no view", "VLINE 1 2 3 7 8 9 1 0 0 0 1\n", {PrimLine, 1, 2, 7, 8}},
        {"point", "POINT 3 4 0 0 0 0 1\n", {PrimPoint, 3, 4, 0, 0}},
        {"view point", swapXZ + "VPOINT 1 2 3 1 0 0 1\n", {PrimPoint, 3, 2, 0, 0}},
        {"last line", "OTHER 1 2\nLINE 0 0 0 10 0 0 0 0 0 0 1", {PrimLine, 0, 0, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cadl(c.text);
        ASSERT_EQ(store.primitives.size(), 1u);
        ExpectPrim(Prim(0), c.first);
        EXPECT_EQ(Prim(0).layer, -1);
        EXPECT_EQ(Prim(0).pen, -1);
        if (c.first.kind == PrimPoint) {
            EXPECT_DOUBLE_EQ(Prim(0).arcValue, 20);
        }
    }
    // A name alone on its line is no record.
    Cadl("LINE\nVIEW\n");
    EXPECT_TRUE(store.primitives.empty());
}

TEST_F(TextDrawing, CadlArcsAndCircles)
{
    Cadl("ARC 0 0 0 5 0 90 0 0 0 0 1\n");
    ASSERT_EQ(store.primitives.size(), 1u);
    // Centre (0, 0), radius 5, 0 to 90 degrees: the arc runs from (5, 0) to (0, 5), and the
    // counter-clockwise sense goes with a positive arcValue.
    ExpectPrim(Prim(0), {PrimArc, 5, 0, 0, 5});
    EXPECT_DOUBLE_EQ(Prim(0).arcValue, 5);

    // A full circle comes as two half arcs.
    Cadl("ARC 0 0 0 5 0 360 0 0 0 0 1\n");
    ASSERT_EQ(store.primitives.size(), 2u);
    EXPECT_DOUBLE_EQ(Prim(0).endAngle, 180);
    EXPECT_DOUBLE_EQ(Prim(1).startAngle, 180);
    EXPECT_DOUBLE_EQ(Prim(1).endAngle, 360);

    // A view that mirrors x turns the arc round.
    Cadl("VIEW 1 -1 0 0 0 1 0 0 0 1\nARC 0 0 0 5 0 90 1 0 0 0 1\n");
    ASSERT_EQ(store.primitives.size(), 1u);
    // The mirror takes an angle a to 180 - a, so 0 to 90 becomes 180 to 90; the ends are then
    // exchanged to keep the arc counter-clockwise, which gives 90 to 180.
    EXPECT_DOUBLE_EQ(Prim(0).startAngle, 90);
    EXPECT_DOUBLE_EQ(Prim(0).endAngle, 180);
    ExpectPrim(Prim(0), {PrimArc, 0, 5, -5, 0});

    Cadl("VIEW 1 1 0 0 0 1 0 0 0 1\nCIRCLE 10 20 4 0 1\n");
    ASSERT_EQ(store.primitives.size(), 1u);
    // A CIRCLE record gives one joined primitive with four segments, unlike the full-turn ARC
    // above with its two separate arcs.
    EXPECT_EQ(Prim(0).kind, PrimJoined);
    EXPECT_EQ(Prim(0).segments.size(), 4u);
    EXPECT_DOUBLE_EQ(Prim(0).segments[0]->cx, 10);
}

TEST_F(TextDrawing, DftSections)
{
    // A section is a name in either case, a count and its records. Lines and arcs each carry a
    // text line that is skipped. The LINES section after EOF must not add to the count: two lines,
    // a point, a circle, one arc and two half arcs make seven.
    Dft("/S 120 80\n"
        "lines\n2\n0 0 10 0\nnot used\n10 0 10 5\nnot used\n"
        "POINTS\n1\n3 4\n"
        "CIRCLES\n1\n5 5 2\n"
        "ARCS\n2\n0 0 5\nnot used\n0 90\n0 0 -5\nnot used\n0 90\n"
        "EOF\nLINES\n1\n0 0 1 1\nx\n");
    EXPECT_DOUBLE_EQ(ctx.frameBox[1], 120);
    EXPECT_DOUBLE_EQ(ctx.frameBox[3], 80);
    ASSERT_EQ(store.primitives.size(), 7u);
    ExpectPrim(Prim(0), {PrimLine, 0, 0, 10, 0});
    ExpectPrim(Prim(1), {PrimLine, 10, 0, 10, 5});
    ExpectPrim(Prim(2), {PrimPoint, 3, 4, 0, 0});
    EXPECT_DOUBLE_EQ(Prim(2).arcValue, 20);
    EXPECT_EQ(Prim(3).kind, PrimJoined);
    // Radius 5: one counter-clockwise quarter.
    ExpectPrim(Prim(4), {PrimArc, 5, 0, 0, 5});
    EXPECT_DOUBLE_EQ(Prim(4).arcValue, 5);
    // Radius -5: clockwise from 0 down to 90, three quarters, in two halves.
    EXPECT_DOUBLE_EQ(Prim(5).arcValue, -5);
    // The start of 0 is raised to 360 so that the angle can fall to 90. That is a sweep of 270,
    // halved at 360 - 135 = 225.
    EXPECT_DOUBLE_EQ(Prim(5).startAngle, 360);
    EXPECT_DOUBLE_EQ(Prim(5).endAngle, 225);
    EXPECT_DOUBLE_EQ(Prim(6).endAngle, 90);
    EXPECT_NEAR(Prim(6).y2, 5, 1e-9);
}

TEST_F(TextDrawing, DftLimitsLinesAndFilesThatEndEarly)
{
    // The limits need "/S" as written; a section ends with the file.
    Dft("/s 120 80\nLINES\n1000000000\n0 0 10 0\nx\n0 5 10 5");
    EXPECT_DOUBLE_EQ(ctx.frameBox[1], 0);
    // The count promises far more lines than the file holds. The second line lacks the text line
    // that should follow it and yields nothing, so one primitive remains.
    ASSERT_EQ(store.primitives.size(), 1u);
    // The last line keeps all its characters without a line end.
    Dft("POINTS\n1\n3 4.25");
    ASSERT_EQ(store.primitives.size(), 1u);
    EXPECT_DOUBLE_EQ(Prim(0).y1, 4.25);
}

TEST(PolarisFiles, ImportNoPieces)
{
    platform::testing::TestEnv env{"import-polaris"};
    env.Write("in.els", "anything\n");
    ImportContext ctx;
    ctx.callerKind = 3;
    EXPECT_EQ(
        switch_read(1, ImportFormatPolaris, env.Path("in.els").c_str(), env.Path("out.dsn").c_str(), &ctx),
        1);
    EXPECT_TRUE(ReadBytes(env.Path("out.dsn")).empty());
}

TEST(TextDrawingImports, CadlAndDftDrawingsBecomePieces)
{
    platform::testing::TestEnv env{"import-cadl-dft"};
    // The same 30 by 20 rectangle in both formats, as four separate lines that must chain into one
    // piece with the repeated start point dropped.
    env.Write("in.cdl", "LINE 0 0 0 30 0 0 0 0 0 0 1\nLINE 30 0 0 30 20 0 0 0 0 0 1\n"
                        "LINE 30 20 0 0 20 0 0 0 0 0 1\nLINE 0 20 0 0 0 0 0 0 0 0 1\n");
    env.Write("in.dft", "LINES\n4\n0 0 30 0\n-\n30 0 30 20\n-\n30 20 0 20\n-\n0 20 0 0\n-\nEOF\n");
    for (const auto& [file, format] :
         {std::pair{"in.cdl", ImportFormatCadl}, std::pair{"in.dft", ImportFormatDft}}) {
        SCOPED_TRACE(file);
        // A fresh context for each format, since both write to the same out.dsn and nothing of the
        // first import should reach the second.
        ImportContext ctx;
        ctx.callerKind = 3;
        ASSERT_EQ(switch_read(1, format, env.Path(file).c_str(), env.Path("out.dsn").c_str(), &ctx), 1);
        const Stream s = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.pieces.size(), 1u);
        EXPECT_EQ(s.pieces[0].points.size(), 4u);
    }
}

// An arc whose start angle is too far out to be brought round by steps, the end angle not:
// it sweeps at most one turn, however far apart the two angles stand.
TEST_F(TextDrawing, AnArcSweepsAtMostOneTurn)
{
    // 3313333330 degrees is more than nine million turns, while 333333 is under a thousand.
    const struct {
        const char* why;
        std::string text;
        bool dft;
    } cases[] = {
        {"start far beyond the end", "ARC 0 0 0 3 3313333330 333333 0 0 0 0 1\n", false},
        {"the same in a DFT drawing", "ARCS\n1\n0 0 3\nnot used\n3313333330 333333\nEOF\n", true},
        {"clockwise", "ARCS\n1\n0 0 -3\nnot used\n333333 3313333330\nEOF\n", true},
    };
    for (const auto& c : cases) {
        if (c.dft)
            Dft(c.text);
        else
            Cadl(c.text);
        ASSERT_FALSE(store.primitives.empty()) << c.why;
        // One arc may come as several primitives, so their sweeps are added up; absolute values
        // let the clockwise case share the limit, and the lower bound catches an arc that has
        // collapsed.
        double sweep = 0;
        for (const auto& p : store.primitives) {
            EXPECT_EQ(p->kind, PrimArc) << c.why;
            sweep += std::fabs(p->endAngle - p->startAngle);
        }
        EXPECT_GT(sweep, 0) << c.why;
        EXPECT_LE(sweep, 360 + 1e-9) << c.why;
    }
}

}  // namespace
