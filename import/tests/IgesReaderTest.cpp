#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "import/formats/IgesReader.h"
#include "import/tests/ReaderTesting.h"

namespace {

using namespace importtest;

constexpr double Pi = 3.141592653589793;

class IgesReader : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        store.format = ImportFormatIges;
    }
    void Iges(const std::string& bytes) { Read(iges_read_file, bytes); }
    void Iges(const IgesFile& f) { Iges(f.Str()); }
};

TEST_F(IgesReader, UnitsOfTheGlobalSection)
{
    const struct {
        const char* scale;
        const char* units;
        double length;  // of a line of one model unit
    } cases[] = {
        {"1.0", "1", 2.54},                    // inches
        {"1.0", "2", 0.1},                     // millimetres
        {"2.0", "2", 0.2},   {"2", "2", 0.1},  // a scale written as an integer is no scale
        {"1.0", "4", 30.48},                   // feet
        {"1.0", "6", 100.0},                   // metres
        {"1.0", "10", 1.0},                    // centimetres
    };
    for (const auto& c : cases) {
        Clear();
        IgesFile f(c.scale, c.units, "1.0", "");
        f.Add(110, "110,0.,0.,0.,1.,0.,0.;");
        f.Add(110, "110,0.,1.,0.,1.,1.,0.;");
        ctx.tolerance = 0.01;
        Iges(f);
        ASSERT_EQ(store.primitives.size(), 2u) << c.scale << " " << c.units;
        EXPECT_NEAR(Prim(0).x2 - Prim(0).x1, c.length, 1e-12) << c.scale << " " << c.units;
        EXPECT_EQ(Prim(0).kind, PrimLine);
        EXPECT_NEAR(Prim(1).y1, c.length, 1e-12);
    }
    EXPECT_EQ(ctx.layersMerged, 0);
}

// Reals with the exponent after E or after D (double precision, as our own export writes
// them), in either case, on lines that end in carriage return and line feed.
TEST_F(IgesReader, RealsTakeTheirExponentAfterEOrD)
{
    const struct {
        const char* value;
        double mm;
    } cases[] = {
        {".125000000000000D2", 12.5}, {".125E2", 12.5}, {"1.25d1", 12.5}, {"-.5D+1", -5.0}, {"125.", 125.0},
        {".300000000000000D3", 300.0}};
    for (const auto& c : cases) {
        Clear();
        IgesFile f;
        f.Add(110, std::string("110,0.,0.,0.,") + c.value + "," + c.value + ",0.,0,0;");
        f.Add(110, "110,0.,1.,0.,1.,1.,0.;");
        std::string crlf;
        for (char ch : f.Str())
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        Iges(crlf);
        ASSERT_EQ(store.primitives.size(), 2u) << c.value;
        EXPECT_NEAR(Prim(0).x2, c.mm / 10, 1e-12) << c.value;
        EXPECT_NEAR(Prim(0).y2, c.mm / 10, 1e-12) << c.value;
        EXPECT_NEAR(Prim(1).y1, 0.1, 1e-12) << c.value << ": the next record reads on";
    }
}

TEST_F(IgesReader, CircularArcs)
{
    const struct {
        const char* name;
        std::string params;
        bool mirrored;
        std::vector<std::pair<double, double>> angles;  // per arc, degrees
        double radius;
    } cases[] = {
        {"a quarter", "100,0.,0.,0.,10.,0.,0.,10.;", false, {{0, 90}}, 1},
        {"three quarters in two", "100,0.,0.,0.,10.,0.,0.,-10.;", false, {{0, 135}, {135, 270}}, 1},
        {"a full circle",
         "100,0.,0.,0.,10.,0.,10.,0.;",
         false,
         {{0, 90}, {90, 180}, {180, 270}, {270, 360}},
         1},
        {"mirrored: clockwise", "100,0.,0.,0.,10.,0.,0.,10.;", true, {{180, 90}}, -1},
    };
    for (const auto& c : cases) {
        Clear();
        IgesFile f;
        int matrix = 0;
        if (c.mirrored)
            matrix = f.Add(124, "124,-1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;");
        f.Add(100, c.params, 0, 3, matrix);
        Iges(f);
        const auto segs = Segments();
        ASSERT_EQ(segs.size(), c.angles.size()) << c.name;
        for (size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(segs[i]->kind, PrimArc) << c.name;
            EXPECT_NEAR(segs[i]->startAngle, c.angles[i].first, 1e-9) << c.name;
            EXPECT_NEAR(segs[i]->endAngle, c.angles[i].second, 1e-9) << c.name;
            EXPECT_NEAR(segs[i]->arcValue, c.radius, 1e-12) << c.name;
            EXPECT_EQ(segs[i]->layer, 3) << c.name;
            // The ends lie on the circle at their angles.
            const double r = std::fabs(c.radius);
            EXPECT_NEAR(segs[i]->x1, r * std::cos(c.angles[i].first * Pi / 180), 1e-9) << c.name;
            EXPECT_NEAR(segs[i]->y2, r * std::sin(c.angles[i].second * Pi / 180), 1e-9) << c.name;
        }
    }
}

TEST_F(IgesReader, CopiousDataPointsAndNotes)
{
    IgesFile f;
    f.Add(106, "106,1,3,0.,0.,0.,10.,0.,10.,10.;", 63);
    f.Add(106, "106,1,3,0.,0.,0.,10.,0.,10.,10.;", 11);
    f.Add(106, "106,2,2,0.,0.,5.,10.,20.,5.;", 12);
    f.Add(106, "106,1,1000000000,0.,0.,0.,10.,0.;", 11);  // fewer points than it says
    f.Add(116, "116,10.,20.,0.;");
    f.Add(212, "212,1,5,20.,5.,1,1.5707963267949,0.5,0,0,10.,20.,0.,5HLABEL;");
    Iges(f);
    std::vector<int> kinds;
    for (const auto& p : store.primitives)
        kinds.push_back(p->kind);
    // Form 63 closes its outline, form 11 does not.
    EXPECT_EQ(kinds, (std::vector<int>{PrimLine, PrimLine, PrimLine, PrimLine, PrimLine, PrimLine, PrimLine,
                                       PrimPoint, PrimText}));
    EXPECT_NEAR(Prim(2).x2, 0, 1e-12);
    EXPECT_NEAR(Prim(2).y2, 0, 1e-12);
    EXPECT_NEAR(Prim(5).x2, 1, 1e-12);
    EXPECT_NEAR(Prim(5).y2, 2, 1e-12);
    EXPECT_NEAR(Prim(7).x1, 1, 1e-12);
    EXPECT_NEAR(Prim(7).y1, 2, 1e-12);
    const ImportPrimitive& t = Prim(8);
    EXPECT_EQ(t.text, "LABEL");
    EXPECT_NEAR(t.arcValue, 0.5, 1e-12);
    EXPECT_NEAR(t.startAngle, 0.5 * 180 / Pi, 1e-9);
    EXPECT_NEAR(t.endAngle, 0, 1e-9);  // no slant
    EXPECT_NEAR(t.cx, 1, 1e-12);
    EXPECT_NEAR(t.cy, 2, 1e-12);
}

// Parameter data ends at column 64: a string that goes on to the next line goes on from its
// first column, the blank column before the entity's pointer is none of it.
TEST_F(IgesReader, AStringGoesOnAcrossTheLineEnd)
{
    const std::string params =
        "212,1,5,20.,5.,1,1.5707963267949,0.5,0,0,10.,20.,0.,24HPiece Name: Jacket front,0,0;";
    // Two lines of parameters cut at column 64, in place of two lines of the same entity.
    const std::string first(63, 'x'), second(params.size() - 64, 'y');
    IgesFile f;
    f.Add(212, first + "," + second.substr(1) + ";");
    std::string bytes = f.Str();
    bytes.replace(bytes.find(first), 64, params.substr(0, 64));
    bytes.replace(bytes.find(second.substr(1)), second.size(), params.substr(64));
    Iges(bytes);
    ASSERT_EQ(store.primitives.size(), 1u);
    EXPECT_EQ(Prim(0).text, "Piece Name: Jacket front");
}

TEST_F(IgesReader, LevelsFromDefinitionsAndComposites)
{
    IgesFile f;
    f.Add(406, "406,2,7,9;", 1);
    f.Add(110, "110,0.,0.,0.,10.,0.,0.;", 0, -2);
    const int line = 7;  // the directory pointer of the next entity but one
    f.Add(102, "102,1," + std::to_string(line) + ";", 0, 4);
    EXPECT_EQ(f.Add(110, "110,0.,10.,0.,10.,10.,0.;", 0, 1), line);
    Iges(f);
    ASSERT_EQ(store.primitives.size(), 2u);
    EXPECT_EQ(Prim(0).layer, 9);
    EXPECT_EQ(Prim(1).layer, 4);
}

// Our own export marks an element's kind in the entity's subscript; other subscripts are
// no marks, and another writer's subscripts are none at all.
TEST_F(IgesReader, KindMarksComeFromTheSubscript)
{
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "our export" : "another writer");
        Clear();
        store.readsKindMarks = false;
        IgesFile f("1.0", "2", ours ? "Velmora IGES Version 1.1" : "1.0");
        f.Add(110, "110,0.,0.,0.,10.,0.,0.;", 0, 1, 0, 246);
        f.Add(110, "110,0.,10.,0.,10.,10.,0.;", 0, 1, 0, 7);
        f.Add(110, "110,0.,20.,0.,10.,20.,0.;", 0, 1, 0, 250);
        Iges(f);
        ASSERT_EQ(store.primitives.size(), 3u);
        EXPECT_EQ(Prim(0).kindMark, ours ? 246 : 0);
        EXPECT_EQ(Prim(1).kindMark, 0);
        EXPECT_EQ(Prim(2).kindMark, ours ? 250 : 0);
    }
}

// Our own export marks an outline's member that starts at a design's corner or curve
// point: the line is the outline's (no kind of its own), its start a kept point of that
// kind. Another writer's subscripts say nothing.
TEST_F(IgesReader, MembersMarkTheDesignsPointsTheyStartAt)
{
    const struct {
        bool ours;
        int subscript, flags;
    } cases[] = {{true, 253, 1 | PointFlagDesignCorner},
                 {true, 254, 1 | PointFlagDesignCurve},
                 {true, 0, 0},
                 {false, 253, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ours ? "our export, " : "another writer, ") + std::to_string(c.subscript));
        Clear();
        store.readsKindMarks = false;
        IgesFile f("1.0", "2", c.ours ? "Velmora IGES Version 1.1" : "1.0");
        f.Add(110, "110,0.,0.,0.,10.,0.,0.;", 0, 1, 0, c.subscript);
        Iges(f);
        ASSERT_EQ(store.primitives.size(), 1u);
        EXPECT_EQ(Prim(0).kindMark, 0);
        EXPECT_EQ(Prim(0).startFlags, c.flags);
        EXPECT_EQ(Prim(0).endFlags, 0);
    }
}

// Our own export labels the entities of a size "SIZE" and the size's index: with the layer
// table their levels tell kinds, so the label keeps the sizes apart; any other label, and
// another writer's labels, leave the level.
TEST_F(IgesReader, OurSizeLabelsGiveTheLayer)
{
    const struct {
        bool ours;
        const char* label;
        int layer;
    } cases[] = {{true, "SIZE2", 2},  {true, "SIZE0", 0},  {true, "SIZE14", 14},
                 {true, "", 1},       {true, "SIZE", 1},   {true, "SIZE1A", 1},
                 {true, "XSIZE3", 1}, {true, "SIZE-2", 1}, {false, "SIZE2", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ours ? "our export, " : "another writer, ") + "label \"" + c.label + "\"");
        Clear();
        store.readsKindMarks = false;
        IgesFile f("1.0", "2", c.ours ? "Velmora IGES Version 1.1" : "1.0");
        f.Add(110, "110,0.,0.,0.,10.,0.,0.;", 0, 1, 0, 0, c.label);
        Iges(f);
        ASSERT_EQ(store.primitives.size(), 1u);
        EXPECT_EQ(Prim(0).layer, c.layer);
    }
}

TEST_F(IgesReader, ConicArcsBecomeCurvesOnTheConic)
{
    const struct {
        double a, c;  // semi-axes, model units
    } ellipses[] = {{10, 5}, {1000, 500}};
    for (const auto& e : ellipses) {
        Clear();
        IgesFile f;
        char params[200];
        std::snprintf(params, sizeof params, "104,%.12E,0.,%.12E,0.,0.,-1.,0.,%.1f,0.,0.,%.1f;",
                      1 / (e.a * e.a), 1 / (e.c * e.c), e.a, e.c);
        f.Add(104, params, 1);
        Iges(f);
        ASSERT_EQ(store.primitives.size(), 1u) << e.a;
        const ImportPrimitive& curve = Prim(0);
        ASSERT_EQ(curve.kind, PrimCurve) << e.a;
        ASSERT_EQ(curve.segments.size(), 4u);
        for (const auto& s : curve.segments) {
            const double x = s->x2 * 10 / e.a, y = s->y2 * 10 / e.c;
            EXPECT_NEAR(x * x + y * y, 1, 1e-9) << e.a;
            EXPECT_GE(s->x2, -1e-9);
            EXPECT_GE(s->y2, -1e-9);  // the counter-clockwise quarter
        }
        EXPECT_NEAR(curve.segments.back()->y2, e.c / 10, 1e-9);
    }
    // A conic the chord's normals never meet: a marked line.
    Clear();
    IgesFile f;
    f.Add(104, "104,0.,0.,0.,0.,0.,1.,0.,0.,0.,10.,0.;", 1);
    Iges(f);
    ASSERT_EQ(store.primitives.size(), 1u);
    EXPECT_EQ(Prim(0).kind, PrimPointMarker);
}

TEST_F(IgesReader, SplinesBecomePolylinesOnTheCurve)
{
    // y = x * x / 10 (mm) for x from 0 to 10: y = x * x in cm.
    IgesFile f;
    f.Add(112, "112,3,1,2,1,0.,1.,0.,10.,0.,0.,0.,0.,10.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.;");
    // The quadratic Bezier arch from (0, 0) through (10, 10) to (20, 0) (mm): y = x - x * x / 2 in cm.
    f.Add(126, "126,2,2,1,0,1,0,0.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,10.,0.,20.,0.,0.,0.,1.,0.,0.,1.;");
    // Decreasing knots: dropped.
    f.Add(126, "126,2,2,1,0,1,0,0.,0.,0.,1.,0.5,1.,1.,1.,1.,0.,0.,0.,10.,10.,0.,20.,0.,0.,0.,1.,0.,0.,1.;");
    ctx.bulge = 0.002;
    Iges(f);
    ASSERT_EQ(store.primitives.size(), 2u);
    const auto onCurve = [](const ImportPrimitive& p, double (*y)(double), double x0, double x1) {
        ASSERT_EQ(p.kind, PrimPolyline);
        ASSERT_GE(p.segments.size(), 4u);
        EXPECT_NEAR(p.x1, x0, 1e-9);
        EXPECT_NEAR(p.x2, x1, 1e-9);
        for (const auto& s : p.segments) {
            EXPECT_NEAR(s->y2, y(s->x2), 1e-9);
            // Each chord stays close to the curve at its middle.
            const double xm = (s->x1 + s->x2) / 2;
            EXPECT_LT(std::fabs((s->y1 + s->y2) / 2 - y(xm)), 0.015);
        }
    };
    onCurve(
        Prim(0), [](double x) { return x * x; }, 0, 1);
    onCurve(
        Prim(1), [](double x) { return x - x * x / 2; }, 0, 2);
    EXPECT_EQ(store.igesRetryGate, 1);
}

TEST_F(IgesReader, MalformedAndTruncatedInputEndsCleanly)
{
    IgesFile f;
    f.Add(110, "110,0.,0.,0.,10.,0.,0.;");
    f.Add(100, "100,0.,0.,0.,10.,0.,0.,10.;");
    f.Add(112, "112,3,1,2,1000000000,0.,1.;");
    f.Add(126, "126,100000000,2,1,0,1,0,0.,0.;");
    f.Add(212, "212,1000000000,5,20.;");
    f.Add(102, "102,1000000000,1;");
    const std::string file = f.Str();
    Iges(file);
    EXPECT_EQ(Segments().size(), 2u);

    // A line one column short shifts every later column: no section is found any more.
    Clear();
    Iges(file.substr(0, 10) + file.substr(11));
    EXPECT_TRUE(store.primitives.empty());
    // A binary file is not read.
    Clear();
    Iges("B" + file.substr(1));
    EXPECT_TRUE(store.primitives.empty());
    // A real with a D exponent is one parameter: the records after it keep their places.
    Clear();
    IgesFile d;
    d.Add(110, "110,1.0D1,0.,0.,20.,0.,0.;");
    Iges(d);
    ASSERT_EQ(store.primitives.size(), 1u);
    EXPECT_NEAR(Prim(0).x1, 1.0, 1e-12);
    EXPECT_NEAR(Prim(0).x2, 2.0, 1e-12);
    EXPECT_NEAR(Prim(0).y2, 0, 1e-12);

    ReadsGarbageAndPrefixes(iges_read_file, file);
}

}  // namespace
