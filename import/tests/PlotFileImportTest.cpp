// Plot files, cutter files and exchange drawings of the other readers through switch_read:
// each becomes the pieces it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/tests/ImportTesting.h"
#include "import/tests/ReaderTesting.h"

namespace {

using namespace importtest;

class PlotFileImport : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-plotfile-test"};
};

TEST_F(PlotFileImport, EachFormatGivesThePieceItDraws)
{
    const struct {
        const char* name;
        int format;
        std::string bytes;
        double side;  // of the square piece, in the program's units
        double scale = 1;
    } cases[] = {
        {"HP-GL", ImportFormatHpgl, "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;", 10},
        {"HP-GL, a square of arcs' corners", ImportFormatHpgl,
         "\x1b.(;IN;PU0,0;PD4000,0;PD4000,4000;PD0,4000;PD0,0;PU;SP0;", 10},
        {"Gerber", ImportFormatGerber, "H1*M14*X1000Y0*X1000Y1000*X0Y1000*X0Y0*M15*M0*", 10},
        // The Gerber reader applies the scale itself; the pieces are written as read.
        {"Gerber in inches", ImportFormatGerber, "H1*M14*X1000Y0*X1000Y1000*X0Y1000*X0Y0*M15*M0*", 25.4,
         2.54},
        {"HP-GL scaled", ImportFormatHpgl, "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;", 25.4, 2.54},
        // A notch's slit drawn at the end of the outline's pen stroke, the outline going on
        // from the slit's start: the slit is no part of the outline.
        {"HP-GL, a slit ending a stroke", ImportFormatHpgl,
         "IN;SP1;PU0,0;PD4000,0,4000,4000,3800,3900;PU4000,4000;PD0,4000,0,0;PU;", 10},
        // The same slit beginning the stroke, the outline closing at the slit's end.
        {"HP-GL, a slit beginning a stroke", ImportFormatHpgl,
         "IN;PU3800,3900;PD4000,4000,0,4000,0,0,4000,0,4000,4000;", 10},
        {"IGES", ImportFormatIges, IgesSquare(), 10},
        {"DMPL", ImportFormatDmpl, ";:H A D 4000,0 4000,4000 0,4000 0,0 U @", 10},
        {"DMPL in inch steps", ImportFormatDmpl, ";:EC1 D 4000,0 4000,4000 0,4000 0,0 U @",
         10.160020320040641},
    };
    for (const auto& c : cases) {
        env.Write("in.plt", c.bytes);
        ImportContext ctx;
        ctx.callerKind = 3;
        ASSERT_EQ(
            switch_read(c.scale, c.format, env.Path("in.plt").c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
            << c.name << ctx.failure;
        const Stream s = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
        ASSERT_TRUE(s.ok) << c.name;
        ASSERT_EQ(s.pieces.size(), 1u) << c.name;
        const StreamPiece& p = s.pieces[0];
        ASSERT_EQ(p.points.size(), 4u) << c.name;
        for (const auto& [x, y] : p.points) {
            EXPECT_TRUE(std::fabs(x) < 1e-4 || std::fabs(x - c.side) < 1e-4) << c.name << " " << x;
            EXPECT_TRUE(std::fabs(y) < 1e-4 || std::fabs(y - c.side) < 1e-4) << c.name << " " << y;
        }
    }
}

// A drawing of open curves gives no piece, also when it is read again with coarser chords.
TEST_F(PlotFileImport, OpenIgesCurvesEndTheRunWithoutPieces)
{
    IgesFile f;
    f.Add(112, "112,3,1,2,1,0.,1.,0.,100.,0.,0.,0.,0.,100.,0.,0.,0.,0.,0.;");
    env.Write("in.igs", f.Str());
    ImportContext ctx;
    ctx.callerKind = 3;
    ASSERT_EQ(
        switch_read(1.0, ImportFormatIges, env.Path("in.igs").c_str(), env.Path("out.dsn").c_str(), &ctx), 1);
    EXPECT_EQ(ctx.piecesWritten, 0);
    EXPECT_NEAR(ctx.bulge, 0.02, 1e-12);  // the setting as it was
}

}  // namespace
