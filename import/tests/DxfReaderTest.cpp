#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <vector>
#include <string>

#include "import/formats/DxfReader.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"
#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"
#include "platform/testing/Oracle.h"

namespace {

using namespace importtest;

FILE* TextFile(const std::string& text)
{
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

// Reads the ENTITIES section of a drawing into a store without running the pipeline; a
// header's variables are read first, as the file walker reads them.
class DxfEntities : public StoreTest {
protected:
    platform::testing::TestEnv env{"import-dxf-entities"};
    void Read(const std::string& entities, const std::string& header = "")
    {
        FILE* f = TextFile("0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                           entities + "0\nENDSEC\n0\nEOF\n");
        for (int i = 0; i < 2; ++i)
            read_group_pair(ctx, f);
        read_group_values(ctx, f);
        // Up to the section's name, as the file walker leaves it.
        for (int i = 0; i < 2; ++i)
            read_group_pair(ctx, f);
        read_dxf_entities(ctx, f);
        std::fclose(f);
    }
    const ImportPrimitive& Prim(int i) { return *store.primitives.at(i); }
    std::string Settings() { return env.Read("velmora.ini"); }
};

TEST_F(DxfEntities, HeaderVariablesHoldForTheRestOfTheImport)
{
    ctx.layerSection = "Patrona";
    Read("0\nTEXT\n10\n1\n20\n2\n1\nFront\n0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n",
         "9\n$TEXTSIZE\n40\n2.5\n9\n$PDSIZE\n40\n0.3\n9\n$CLAYER\n8\nCUTTING\n"
         "9\n$LIMMIN\n10\n1\n20\n2\n9\n$LIMMAX\n10\n50\n20\n60\n9\n$DIMTXT\n40\n7\n");
    EXPECT_DOUBLE_EQ(ctx.textSize, 2.5);
    EXPECT_DOUBLE_EQ(ctx.buttonRadius, 0.3);
    const double limits[] = {1, 50, 2, 60};  // min x, max x, min y, max y
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(ctx.frameBox[i], limits[i]) << i;
    // A layer whose name begins with CUT is a cut layer: its number complemented.
    EXPECT_EQ(store.currentLayer, ~100);
    ASSERT_EQ(store.primitives.size(), 2u);
    EXPECT_DOUBLE_EQ(Prim(0).arcValue, 2.5);
    // Entities without a layer of their own are on the current one.
    EXPECT_EQ(Prim(1).layer, ~100);
    EXPECT_EQ(Prim(1).pen, -1);
    EXPECT_NE(Settings().find("100=CUTTING"), std::string::npos);
}

TEST_F(DxfEntities, NumberedLayersAndTheSingleLayerSetting)
{
    for (const int merged : {0, 1}) {
        SCOPED_TRACE(merged);
        FreePrimitives(ctx);
        ctx.layersMerged = merged;
        Read("0\nLINE\n8\n7\n10\n0\n20\n0\n11\n5\n21\n0\n0\nLINE\n8\n-12abc\n10\n0\n20\n0\n11\n5\n21\n0\n");
        ASSERT_EQ(store.primitives.size(), 2u);
        EXPECT_EQ(Prim(0).pen, 7);
        EXPECT_EQ(Prim(1).pen, 12);
        // With one layer for the whole file the colour stays the current layer.
        EXPECT_EQ(Prim(0).layer, merged ? -1 : 7);
        EXPECT_EQ(Prim(1).layer, merged ? -1 : 12);
    }
    // Numbered layers never touch the settings file.
    EXPECT_FALSE(Exists(env.Path("velmora.ini")));
}

TEST_F(DxfEntities, EnlargedTextsEnlargeEveryValue)
{
    ctx.alignDxfText = 1;
    Read("0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n2\n");
    ASSERT_EQ(store.primitives.size(), 1u);
    EXPECT_DOUBLE_EQ(Prim(0).arcValue, 3);
    EXPECT_DOUBLE_EQ(Prim(0).segments.at(0)->arcValue, 3);
}

TEST_F(DxfEntities, PointsWithAndWithoutARadius)
{
    struct Case {
        int needRadius;
        const char* groups;
        size_t count;
        double value, endX, centreX;
    } cases[] = {
        {0, "", 1, 20, 0, 0},                // no size: the store's size for points
        {0, "39\n4\n30\n-2\n", 1, 2, 0, 4},  // |z| as the value, the thickness as the centre x
        {0, "40\n0.7\n", 1, 20, 0.7, 0.7},   // the radius in the end x and the centre x
        {1, "", 0, 0, 0, 0},                 // points must have a radius
        {1, "40\n0.7\n", 1, 20, 0.7, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        FreePrimitives(ctx);
        ctx.pointsWithoutRadius = c.needRadius;
        Read(std::string("0\nPOINT\n8\n0\n10\n3\n20\n4\n") + c.groups);
        ASSERT_EQ(store.primitives.size(), c.count);
        if (!c.count)
            continue;
        EXPECT_EQ(Prim(0).kind, PrimPoint);
        EXPECT_DOUBLE_EQ(Prim(0).arcValue, c.value);
        EXPECT_DOUBLE_EQ(Prim(0).x2, c.endX);
        EXPECT_DOUBLE_EQ(Prim(0).cx, c.centreX);
    }
}

TEST_F(DxfEntities, ClosedPolylinesCloseOnlyWhereTheyDoNotEndAtTheirStart)
{
    auto vertex = [](double x, double y, int flags = 0) {
        std::ostringstream v;
        v << "0\nVERTEX\n8\n0\n10\n" << x << "\n20\n" << y << "\n70\n" << flags << "\n";
        return v.str();
    };
    const std::string open = "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n",
                      closed = "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n";
    const std::string end = "0\nSEQEND\n8\n0\n";
    Read(closed + vertex(0, 0) + vertex(10, 0) + vertex(5, 8) + vertex(0, 0) + end);
    ASSERT_EQ(store.primitives.size(), 3u);
    EXPECT_EQ(Prim(1).segmentCount, 3);  // no closing segment: the last vertex is the first

    // Spline-fit vertices (8) make marked lines after a plain first segment; frame control
    // points (16) add nothing.
    FreePrimitives(ctx);
    Read(open + vertex(0, 0, 8) + vertex(3, 0, 16) + vertex(10, 0, 8) + vertex(10, 10, 8) + vertex(0, 10, 8) +
         end);
    ASSERT_EQ(store.primitives.size(), 1u);
    const ImportPrimitive& chain = Prim(0);
    ASSERT_EQ(chain.segments.size(), 3u);
    EXPECT_EQ(chain.segments[0]->kind, PrimLine);
    EXPECT_DOUBLE_EQ(chain.segments[0]->x2, 10);
    EXPECT_EQ(chain.segments[1]->kind, PrimPointMarker);
    EXPECT_EQ(chain.segments[2]->kind, PrimPointMarker);
}

TEST_F(DxfEntities, PolylinesInAMirroredPlaneMirrorWithTheirArcs)
{
    // The same half circle below the chord from (1, 0) to (11, 0), seen from below: it lies
    // below the chord from (-1, 0) to (-11, 0).
    Read("0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n1\n20\n0\n42\n1\n10\n11\n20\n0\n230\n-1\n"
         "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n230\n-1\n0\nVERTEX\n8\n0\n10\n1\n20\n0\n42\n1\n"
         "0\nVERTEX\n8\n0\n10\n11\n20\n0\n0\nSEQEND\n8\n0\n");
    ASSERT_EQ(store.primitives.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ImportPrimitive& half = Prim(i);
        ASSERT_EQ(half.segments.size(), 2u);
        EXPECT_NEAR(half.segments[0]->x1, -1, 1e-9);
        EXPECT_NEAR(half.segments[0]->x2, -6, 1e-9);
        EXPECT_NEAR(half.segments[0]->y2, -5, 1e-9);
        EXPECT_NEAR(half.segments[1]->x2, -11, 1e-9);
        EXPECT_LT(half.segments[0]->arcValue, 0);
    }
}

TEST_F(DxfEntities, VertexCountsAreTakenAtTheirWordButNeverBeyondTheFile)
{
    // A table of two billion vertices in a file of a few lines: the vertices the file gives,
    // then the point at 0, 0 where it gives none.
    Read("0\nLWPOLYLINE\n8\n0\n90\n2000000000\n70\n0\n10\n5\n20\n5\n10\n10\n20\n5\n"
         "0\nLWPOLYLINE\n8\n0\n90\n1\n70\n0\n10\n5\n20\n5\n10\n10\n20\n5\n");
    ASSERT_EQ(store.primitives.size(), 1u);
    ASSERT_EQ(Prim(0).segments.size(), 2u);
    EXPECT_DOUBLE_EQ(Prim(0).segments[1]->x2, 0);
    EXPECT_DOUBLE_EQ(Prim(0).segments[1]->y2, 0);
}

TEST_F(DxfEntities, MirroredArcsAndTheReaderBackInStepAfterUnknownEntities)
{
    // Layer 0 and flags 0 of an unknown entity end the skip early; the reader finds the
    // next entity all the same.
    Read("0\nHATCH\n8\n0\n70\n0\n2\nSOLID\n"
         "0\nARC\n8\n0\n230\n-1\n10\n5\n20\n0\n40\n10\n50\n10\n51\n80\n");
    ASSERT_EQ(store.primitives.size(), 1u);
    EXPECT_EQ(Prim(0).kind, PrimArc);
    EXPECT_DOUBLE_EQ(Prim(0).cx, -5);
    EXPECT_DOUBLE_EQ(Prim(0).startAngle, 100);
    EXPECT_DOUBLE_EQ(Prim(0).endAngle, 170);
}

TEST_F(DxfEntities, ArcsAreKeptWholeUpTo162DegreesAndSplitBeyond)
{
    Read("0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n0\n51\n160\n"
         "0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n0\n51\n170\n");
    ASSERT_EQ(store.primitives.size(), 2u);
    EXPECT_EQ(Prim(0).kind, PrimArc);
    EXPECT_NEAR(Prim(0).x2, 10 * std::cos(160 * 3.141592653589793 / 180), 1e-9);
    ASSERT_EQ(Prim(1).kind, PrimJoined);
    ASSERT_EQ(Prim(1).segments.size(), 2u);
    EXPECT_DOUBLE_EQ(Prim(1).segments[0]->endAngle, 85);
    EXPECT_DOUBLE_EQ(Prim(1).segments[1]->startAngle, 85);
}

TEST_F(DxfEntities, BulgesMakeArcsOnTheirSide)
{
    // A half circle (bulge 1) is split in two quarters; bulge -1 runs clockwise.
    Read("0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n10\n20\n0\n"
         "0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n5\n42\n-1\n10\n10\n20\n5\n");
    ASSERT_EQ(store.primitives.size(), 2u);
    ASSERT_EQ(Prim(0).segments.size(), 2u);
    EXPECT_GT(Prim(0).segments[0]->arcValue, 0);
    // Counter-clockwise from (0, 0) to (10, 0): below the chord.
    EXPECT_NEAR(Prim(0).segments[0]->y2, -5, 1e-9);
    ASSERT_EQ(Prim(1).segments.size(), 2u);
    EXPECT_LT(Prim(1).segments[0]->arcValue, 0);
}

TEST_F(DxfEntities, AClosedPolylineGetsItsClosingSegmentAndItsBrackets)
{
    Read("0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n"
         "0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n10\n20\n0\n0\nVERTEX\n8\n0\n10\n5\n20\n8\n"
         "0\nSEQEND\n8\n0\n0\nLINE\n8\n7\n10\n0\n20\n0\n11\n1\n21\n1\n");
    ASSERT_EQ(store.primitives.size(), 4u);
    EXPECT_EQ(Prim(0).kind, 10);
    EXPECT_EQ(Prim(1).kind, PrimJoined);
    EXPECT_EQ(Prim(1).segmentCount, 3);
    EXPECT_DOUBLE_EQ(Prim(1).x2, 0);
    EXPECT_DOUBLE_EQ(Prim(1).y2, 0);
    EXPECT_EQ(Prim(2).kind, 11);
    // The reader falls back in step after the sequence: the line on layer 7 is read.
    EXPECT_EQ(Prim(3).kind, PrimLine);
    EXPECT_EQ(Prim(3).layer, 7);
}

TEST_F(DxfEntities, TextsPointsAndWhatTheReaderDropsOrSkips)
{
    Read("0\nTEXT\n8\n0\n10\n1\n20\n2\n1\n\n"  // an empty text is dropped
         "0\nTEXT\n8\n0\n10\n1\n20\n2\n1\nFront // cut here\n"
         "0\nINSERT\n8\n0\n2\nBLOCK1\n10\n0\n20\n0\n"  // not expanded
         "0\nPOINT\n8\n0\n10\n3\n20\n4\n"
         "0\nLINE\n8\n0\n230\n-1\n10\n1\n20\n0\n11\n2\n21\n0\n");
    ASSERT_EQ(store.primitives.size(), 3u);
    EXPECT_EQ(Prim(0).kind, PrimText);
    EXPECT_EQ(Prim(0).text, "Front");         // the blank before the slashes goes as the line end
    EXPECT_DOUBLE_EQ(Prim(0).arcValue, 0.5);  // the default text height
    EXPECT_EQ(Prim(1).kind, PrimPoint);
    EXPECT_DOUBLE_EQ(Prim(1).arcValue, 20);
    // Extrusion towards -z mirrors x.
    EXPECT_DOUBLE_EQ(Prim(2).x1, -1);
    EXPECT_DOUBLE_EQ(Prim(2).x2, -2);
}

TEST(DxfLines, LinesEndAtAnyLineEndAndLongLinesAreCut)
{
    ImportContext ctx;
    ImportStore store;
    ctx.store = &store;
    const std::string text = "a\r\nb\rc\nlast";
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    const std::string longLine(300, 'x');
    std::fwrite(("\n" + longLine + "\n").data(), 1, longLine.size() + 2, f);
    std::rewind(f);
    std::string line;
    const char* expected[] = {"a ", "b ", "c ", "last "};
    for (const char* e : expected) {
        ASSERT_TRUE(read_text_line(ctx, line, 256, f));
        EXPECT_EQ(line, e);
    }
    ASSERT_TRUE(read_text_line(ctx, line, 256, f));
    EXPECT_EQ(line.size(), 255u);  // 254 characters and the blank
    // The rest of the long line is no line of its own.
    EXPECT_FALSE(read_text_line(ctx, line, 256, f));
    std::fclose(f);
}

TEST(DxfBlocks, EachBlockIsAPassOfItsOwnAndInsertsAddNothing)
{
    platform::testing::TestEnv env{"import-blocks"};
    auto block = [](const char* name, double x) {
        std::ostringstream b;
        b << "0\nBLOCK\n8\n0\n2\n" << name << "\n70\n0\n10\n0.0\n20\n0.0\n3\n" << name << "\n";
        b << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n"
          << x << "\n20\n0\n10\n"
          << x + 10 << "\n20\n0\n10\n"
          << x + 10 << "\n20\n10\n10\n"
          << x << "\n20\n10\n";
        b << "0\nENDBLK\n8\n0\n";
        return b.str();
    };
    const std::string dxf = "0\nSECTION\n2\nBLOCKS\n" + block("A", 0) + block("B", 20) + block("C", 40) +
                            "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n"
                            "0\nENDSEC\n0\nEOF\n";
    env.Write("in.dxf", dxf);
    ImportContext ctx;
    ctx.callerKind = 3;
    ASSERT_EQ(switch_read(1, ImportFormatDxf, env.Path("in.dxf").c_str(), env.Path("out.dsn").c_str(), &ctx),
              1);
    const Stream s = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 3u);
    EXPECT_DOUBLE_EQ(s.pieces[0].points[0].first, 0);
    EXPECT_DOUBLE_EQ(s.pieces[1].points[0].first, 20);
    EXPECT_DOUBLE_EQ(s.pieces[2].points[0].first, 40);
    EXPECT_EQ(ctx.runFlags & 2u, 0u);
}

// A drawing as a CAD program writes it (sections, tables, blocks and objects around the
// entities), made with ezdxf.
TEST(DxfFromACadProgram, TwoPiecesInAFrameImportLikeTheInlineDrawing)
{
    platform::testing::TestEnv env{"import-ezdxf"};
    const std::string dxf = env.Path("ezdxf.dxf");
    const std::string script = env.Path("make.py");
    {
        std::ofstream py(script);
        py << "import sys, ezdxf\n"
              "doc = ezdxf.new('R2010')\n"
              "doc.units = 5  # drawn in centimetres (ezdxf's own default says metres)\n"
              "msp = doc.modelspace()\n"
              "for a, b in [((0,0),(100,0)),((100,0),(100,60)),((100,60),(0,60)),((0,60),(0,0))]:\n"
              "    msp.add_line(a, b)\n"
              "msp.add_lwpolyline([(10,10),(40,10),(40,50),(10,50)], close=True)\n"
              "msp.add_lwpolyline([(50,10),(90,10),(90,50),(50,50)], close=True)\n"
              "msp.add_circle((70,30), 8)\n"
              "doc.saveas(sys.argv[1])\n";
    }
    if (std::system(("/usr/bin/python3 " + script + " " + dxf + " 2>/dev/null").c_str()) != 0)
        ORACLE_MISSING("ezdxf is not available");
    ImportContext ctx;
    ctx.callerKind = 3;
    ASSERT_EQ(switch_read(1, ImportFormatDxf, dxf.c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
        << ctx.failure;
    const Stream s = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.frame);
    ASSERT_EQ(s.pieces.size(), 2u);
    ASSERT_EQ(s.pieces[0].elements.size(), 1u);
    const StreamPiece::Element& hole = s.pieces[0].elements[0];
    EXPECT_EQ(hole.type, 4);
    EXPECT_NEAR(hole.first[0], 70, 1e-4);
    EXPECT_NEAR(hole.first[1], 30, 1e-4);
    EXPECT_NEAR(hole.size, 8, 1e-4);
    EXPECT_TRUE(s.pieces[1].elements.empty());
}

TEST(DxfGroups, BlankLinesAndCodesOfEveryForm)
{
    ImportContext ctx;
    ImportStore store;
    ctx.store = &store;
    // A blank code line reads as 0, a blank value line as an empty value; a code with
    // blanks round it keeps its number; the last line needs no line end.
    FILE* f = TextFile("\nLINE\n  8 \n\n 40\nBoth ends \n10\n1.5");
    const std::pair<int, const char*> expected[] = {{0, "LINE"}, {8, ""}, {40, "Both ends "}, {10, "1.5"}};
    for (const auto& [code, value] : expected) {
        ASSERT_EQ(read_group_pair(ctx, f), 1);
        EXPECT_EQ(store.readerCode, code);
        EXPECT_EQ(store.readerValue, value);
    }
    EXPECT_EQ(read_group_pair(ctx, f), 0);
    std::fclose(f);
}

TEST(DxfBulges, ArcsOfBulgesHaveTheirPointsOnTheCircleAndSweepFourTimesTheirAngle)
{
    const double Pi = 3.141592653589793;
    struct Case {
        double x1, y1, x2, y2, bulge;
    } cases[] = {
        {0, 0, 10, 0, 1}, {0, 0, 10, 0, -1}, {2, 3, -4, 7, 0.3}, {1, 1, 1, 9, -2.5}, {0, 0, 3, 4, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bulge);
        double r, cx, cy, a1, a2;
        ASSERT_EQ(bulge_to_arc(c.x1, c.y1, c.x2, c.y2, c.bulge, &r, &cx, &cy, &a1, &a2), 1);
        EXPECT_GT(r, 0);
        EXPECT_NEAR(std::hypot(c.x1 - cx, c.y1 - cy), r, 1e-9);
        EXPECT_NEAR(std::hypot(c.x2 - cx, c.y2 - cy), r, 1e-9);
        EXPECT_GE(a1, 0);
        EXPECT_GE(a2, a1);
        EXPECT_NEAR(a2 - a1, 4 * std::atan(std::fabs(c.bulge)) * 180 / Pi, 1e-9);
        // The arc's points from its angles are the polyline's points (in bulge order).
        if (c.bulge < 0)
            std::swap(a1, a2);
        DxfArcPoints p;
        int split = 0;
        arc_points_from_angles(cx, cy, &a1, &a2, c.bulge < 0 ? -r : r, &p, &split);
        EXPECT_NEAR(p.startX, c.x1, 1e-9);
        EXPECT_NEAR(p.startY, c.y1, 1e-9);
        EXPECT_NEAR(p.endX, c.x2, 1e-9);
        EXPECT_NEAR(p.endY, c.y2, 1e-9);
        EXPECT_EQ(split, std::fabs(c.bulge) > std::tan(0.9 * Pi / 4));
    }
    // Too short a chord, or too small a bulge, makes no arc.
    double r = 1, cx, cy, a1, a2;
    EXPECT_EQ(bulge_to_arc(0, 0, 0.0005, 0, 1, &r, &cx, &cy, &a1, &a2), 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(bulge_to_arc(0, 0, 10, 0, 0.0002, &r, &cx, &cy, &a1, &a2), 0);
}

TEST(DxfBulges, ArcAnglesComeRoundToTheDirectionOfTheRadius)
{
    struct Case {
        double a1, a2, radius, start, end;
        int split;
    } cases[] = {
        {0, 160, 5, 0, 160, 0},    {0, 170, 5, 0, 170, 1},  {-90, 0, 5, 270, 360, 0},
        {300, 30, 5, 300, 390, 0}, {0, 90, -5, 360, 90, 1}, {90, 0, -5, 90, 0, 0},
    };
    for (const Case& c : cases) {
        double a1 = c.a1, a2 = c.a2;
        DxfArcPoints p;
        int split = -1;
        arc_points_from_angles(0, 0, &a1, &a2, c.radius, &p, &split);
        EXPECT_DOUBLE_EQ(a1, c.start) << c.a1 << " " << c.a2 << " " << c.radius;
        EXPECT_DOUBLE_EQ(a2, c.end) << c.a1 << " " << c.a2 << " " << c.radius;
        EXPECT_EQ(split, c.split);
        EXPECT_DOUBLE_EQ(p.radius, c.radius);
    }
}

TEST(DxfUnits, TheUnitsTextOfTheDrawingNamesItsUnits)
{
    platform::testing::TestEnv env{"import-units"};
    struct Case {
        const char* label;
        const char* texts[2];
        int units;
        const char* word;
    } cases[] = {
        {"Units", {"Units: Metric", nullptr}, 1, "Metric"},
        {"Units", {"UNITS=english", nullptr}, 2, "english"},
        {"Units", {"Units: Inches", "units mm"}, 1, "mm"},  // the scan goes on past a word it cannot use
        {"Units", {"Size: M", "Unit"}, 0, ""},
        {"Einheit", {"Units: Metric", " einheit = E "}, 2, "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0]);
        std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
        for (const char* t : c.texts)
            if (t)
                dxf += std::string("0\nTEXT\n8\n0\n10\n1\n20\n1\n40\n1\n1\n") + t + "\n";
        dxf += "0\nENDSEC\n0\nEOF\n";
        env.Write("u.dxf", dxf);
        ImportContext ctx;
        ImportStore store;
        ctx.store = &store;
        ctx.dictionary[DictUnits] = c.label;
        EXPECT_EQ(detect_dxf_units(ctx, env.Path("u.dxf").c_str()), c.units);
        if (c.units) {
            EXPECT_EQ(store.unitsWord, c.word);
        }
    }
    ImportContext ctx;
    ImportStore store;
    ctx.store = &store;
    ctx.dictionary[DictUnits] = "Units";
    EXPECT_EQ(detect_dxf_units(ctx, env.Path("missing.dxf").c_str()), 0);
}

TEST(DxfUnits, AnExchangeDrawingReadForItsUnitsIsScaledByThem)
{
    platform::testing::TestEnv env{"import-units-run"};
    Dxf d;
    d.LwRect(0, 0, 100, 50).Text(5, 5, "Units: Metric");
    env.Write("in.aam", d.Str());
    ImportContext ctx;
    ctx.callerKind = 3;
    ctx.runFlags = 4;
    ASSERT_EQ(switch_read(1, ImportFormatAama, env.Path("in.aam").c_str(), env.Path("out.dsn").c_str(), &ctx),
              1);
    const Stream s = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 1u);
    double maxX = 0;
    for (const auto& [x, y] : s.pieces[0].points)
        maxX = std::max(maxX, x);
    EXPECT_NEAR(maxX, 10, 1e-4);  // millimetres into centimetres
}

// A drawing as ezdxf writes it: pieces of lightweight and old-style polylines with bulges,
// of lines and a half-circle arc, a hole, a text, a spline, and a block with its
// insert, on named layers.
class DxfFromEzdxf : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-ezdxf-mix"};
    std::string dxf;
    void SetUp() override
    {
        dxf = env.Path("mix.dxf");
        env.Write("make.py",
                  "import sys, ezdxf\n"
                  "doc = ezdxf.new('R2010')\n"
                  "doc.units = 5  # drawn in centimetres (ezdxf's own default says metres)\n"
                  "msp = doc.modelspace()\n"
                  "for name in ['FRONT', 'BACK', 'STYLE', 'Cut outer']:\n"
                  "    doc.layers.add(name)\n"
                  "msp.add_lwpolyline([(0, 0, 0), (40, 0, 0), (40, 30, 0.4), (0, 30, 0)], format='xyb',\n"
                  "                   close=True, dxfattribs={'layer': 'FRONT'})\n"
                  "msp.add_circle((20, 15), 3, dxfattribs={'layer': 'FRONT'})\n"
                  "msp.add_text('Front', dxfattribs={'layer': 'FRONT', 'height': 1.2, 'insert': (10, 10)})\n"
                  "msp.add_line((60, 0), (100, 0), dxfattribs={'layer': 'BACK'})\n"
                  "msp.add_line((100, 0), (100, 30), dxfattribs={'layer': 'BACK'})\n"
                  "msp.add_arc((80, 30), 20, 0, 180, dxfattribs={'layer': 'BACK'})\n"
                  "msp.add_line((60, 30), (60, 0), dxfattribs={'layer': 'BACK'})\n"
                  "msp.add_polyline2d([(120, 0, 0), (150, 0, -0.3), (150, 30, 0), (120, 30, 0)],\n"
                  "                   format='xyb', close=True, dxfattribs={'layer': 'Cut outer'})\n"
                  "msp.add_spline([(0, 50), (10, 60), (20, 50), (30, 60)], dxfattribs={'layer': 'STYLE'})\n"
                  "block = doc.blocks.new(name='POCKET')\n"
                  "block.add_lwpolyline([(0, 0), (10, 0), (10, 10), (0, 10)], close=True,\n"
                  "                     dxfattribs={'layer': 'FRONT'})\n"
                  "msp.add_blockref('POCKET', (200, 0))\n"
                  "doc.saveas(sys.argv[1])\n");
        if (std::system(("/usr/bin/python3 " + env.Path("make.py") + " " + dxf + " 2>/dev/null").c_str()) !=
            0)
            ORACLE_MISSING("ezdxf is not available");
    }
    std::string Layer(int i)
    {
        return platform::GetProfileString(env.Path("velmora.ini"), "Layers", std::to_string(i));
    }
};

TEST_F(DxfFromEzdxf, TheEntitiesBecomeThePrimitivesOfTheirKinds)
{
    ImportContext ctx;
    ImportStore store;
    ctx.store = &store;
    ctx.tolerance = 0.05;
    ctx.minCircleRadius = 0.2;
    ctx.bulge = 0.02;
    ctx.textSize = 0.5;
    store.format = ImportFormatDxf;
    FILE* f = std::fopen(dxf.c_str(), "r");
    ASSERT_TRUE(f);
    // The file walker's steps up to the ENTITIES section.
    while (read_group_pair(ctx, f)) {
        if (store.readerCode == 2 && store.readerValue == "HEADER")
            read_group_values(ctx, f);
        if (store.readerCode == 2 && store.readerValue == "ENTITIES")
            break;
    }
    read_dxf_entities(ctx, f);
    std::fclose(f);
    EXPECT_EQ(store.readerValue, "ENDSEC");
    struct Expected {
        int kind;
        size_t segments;
        int layer;
    } expected[] = {
        {10, 0, 100},         {PrimJoined, 4, 100}, {11, 0, 100},  // the bulged outline
        {PrimJoined, 4, 100},                                      // the drill hole in quarters
        {PrimText, 0, 100},   {PrimLine, 0, 101},   {PrimLine, 0, 101},    {PrimJoined, 2, 101},
        {PrimLine, 0, 101},   {10, 0, ~102},        {PrimJoined, 4, ~102}, {11, 0, ~102},  // a cut layer
    };  // the spline and the insert add nothing
    ASSERT_EQ(store.primitives.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ImportPrimitive& p = *store.primitives[i];
        EXPECT_EQ(p.kind, expected[i].kind);
        EXPECT_EQ(p.segments.size(), expected[i].segments);
        EXPECT_EQ(p.layer, expected[i].layer);
        EXPECT_EQ(p.pen, expected[i].layer);
    }
    const ImportPrimitive& outline = *store.primitives[1];
    EXPECT_EQ(outline.segments[2]->kind, PrimArc);
    EXPECT_NEAR(outline.segments[2]->arcValue, 20 / std::sin(2 * std::atan(0.4)), 1e-9);
    const ImportPrimitive& text = *store.primitives[4];
    EXPECT_EQ(text.text, "Front");
    EXPECT_DOUBLE_EQ(text.arcValue, 1.2);
    EXPECT_DOUBLE_EQ(text.cx, 10);
    const ImportPrimitive& halfCircle = *store.primitives[7];
    EXPECT_DOUBLE_EQ(halfCircle.segments[0]->endAngle, 90);
    // The old-style polyline's bulge of -0.3 turns its second side clockwise.
    const ImportPrimitive& cut = *store.primitives[10];
    EXPECT_EQ(cut.segments[1]->kind, PrimArc);
    EXPECT_LT(cut.segments[1]->arcValue, 0);
    EXPECT_EQ(Layer(100), "FRONT");
    EXPECT_EQ(Layer(102), "Cut outer");
}

TEST_F(DxfFromEzdxf, TheBlockIsAPassOfItsOwnAndTheInsertAddsNothing)
{
    ImportContext ctx;
    ctx.callerKind = 3;
    ctx.layerSection = "Patrona";
    ASSERT_EQ(switch_read(1, ImportFormatDxf, dxf.c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
        << ctx.failure;
    const Stream s = StreamReader(ReadBytes(env.Path("out.dsn"))).Read();
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.pieces.size(), 4u);
    struct Box {
        double minX = 1e9, maxX = -1e9, maxY = -1e9;
    };
    std::vector<Box> boxes;
    for (const StreamPiece& p : s.pieces) {
        Box b;
        for (const auto& [x, y] : p.points) {
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.maxY = std::max(b.maxY, y);
        }
        boxes.push_back(b);
    }
    // The block comes first (the BLOCKS section precedes the entities), where the block
    // defines it, not where the insert would put it.
    EXPECT_NEAR(boxes[0].minX, 0, 1e-4);
    EXPECT_NEAR(boxes[0].maxX, 10, 1e-4);
    int withHole = 0;
    for (size_t i = 1; i < s.pieces.size(); ++i) {
        EXPECT_LT(boxes[i].maxX, 160);
        for (const StreamPiece::Element& e : s.pieces[i].elements)
            if (e.type == 4) {
                ++withHole;
                EXPECT_NEAR(e.first[0], 20, 1e-4);
                EXPECT_NEAR(e.size, 3, 1e-4);
            }
    }
    EXPECT_EQ(withHole, 1);
    // The block met the layer FRONT first.
    EXPECT_EQ(Layer(100), "FRONT");
    EXPECT_EQ(platform::GetProfileInt(env.Path("velmora.ini"), "Patrona", "LastLayerNum", 0), 102);
}

// A drawing cut short, without its end marker or its last ENDSEC, or holding bytes that are
// no text, is refused with a word of what is wrong, by every reader of DXF drawings; the
// whole drawing comes in.
TEST(DxfDamage, CutOrCorruptDrawingsAreRefusedAndSaySo)
{
    platform::testing::TestEnv env{"import-damage"};
    const std::string whole = env.Path("whole.aam");
    if (!MakeExchangeDrawing(whole))
        ORACLE_MISSING("ezdxf is not available");
    const std::string text = ReadBytes(whole);
    const size_t eof = text.rfind("EOF"), entities = text.rfind("ENTITIES");
    ASSERT_NE(eof, std::string::npos);
    const size_t endsec = text.find("ENDSEC", entities);
    ASSERT_NE(endsec, std::string::npos);
    const size_t endsecLine = text.rfind('\n', text.rfind('\n', endsec - 1) - 1) + 1;
    std::string nul = text;
    nul.replace(text.size() / 2, 3, std::string(3, '\0'));
    struct Case {
        const char* name;
        std::string drawing;
        const char* told;  // empty: the drawing is whole
    } cases[] = {
        {"whole", text, ""},
        {"a tenth", text.substr(0, text.size() / 10), "cut short"},
        {"half", text.substr(0, text.size() / 2), "cut short"},
        {"nine tenths", text.substr(0, text.size() * 9 / 10), "cut short"},
        {"inside a pair", text.substr(0, eof - 1), "cut short"},
        {"no end marker", text.substr(0, text.rfind("  0", eof)), "cut short"},
        {"no last ENDSEC", text.substr(0, endsecLine) + text.substr(text.find('\n', endsec) + 1), "ENDSEC"},
        {"NUL bytes", nul, "no DXF text"},
        {"binary", "AutoCAD Binary DXF\r\n\x1a" + std::string(1, '\0') + text, "no DXF text"},
    };
    for (const int format : {ImportFormatDxf, ImportFormatAama, ImportFormatAstm})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(format));
            env.Write("in.aam", c.drawing);
            const std::string out = env.Path("out.dsn");
            std::remove(out.c_str());
            ImportContext ctx;
            ctx.callerKind = 3;
            const int result = switch_read(0.1, format, env.Path("in.aam").c_str(), out.c_str(), &ctx);
            if (!*c.told) {
                EXPECT_EQ(result, 1) << ctx.failure;
                EXPECT_TRUE(ctx.piecesWritten);
                continue;
            }
            EXPECT_EQ(result, 0);
            EXPECT_NE(ctx.failure.find(c.told), std::string::npos) << ctx.failure;
            EXPECT_FALSE(Exists(out)) << "nothing of a damaged drawing comes in";
        }
}

// Closed outlines too small to be pieces are left out with one notice that counts them.
TEST(DxfNotices, SmallOutlinesLeftOutAreCountedOnce)
{
    platform::testing::TestEnv env{"import-small"};
    const std::string drawing = env.Path("small.dxf");
    if (!MakeExchangeDrawing(drawing, "METRIC",
                             "for x in (1000, 1010, 1020):\n"
                             "    msp.add_polyline2d([(x, 0), (x + 1, 0), (x + 1, 1), (x, 1)], close=True,\n"
                             "                        dxfattribs={'layer': '1'})\n"))
        ORACLE_MISSING("ezdxf is not available");
    ImportContext ctx;
    ctx.callerKind = 3;
    ctx.keepNotices = 1;
    ASSERT_EQ(switch_read(0.1, ImportFormatDxf, drawing.c_str(), env.Path("out.dsn").c_str(), &ctx), 1)
        << ctx.failure;
    std::vector<std::string> small;
    for (const std::string& n : ctx.notices)
        if (n.find("smaller than the smallest piece") != std::string::npos)
            small.push_back(n);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].rfind("3 closed outlines", 0), 0u) << small[0];
    // Shown when the run ends, unless the caller asked for a quiet run.
    for (int quiet : {0, 1}) {
        platform::headless::Reset();
        ImportContext shown;
        shown.callerKind = 3;
        shown.useFixedPieceKind = quiet;
        ASSERT_EQ(switch_read(0.1, ImportFormatDxf, drawing.c_str(), env.Path("out.dsn").c_str(), &shown), 1);
        size_t boxes = 0;
        for (const auto& box : platform::headless::MessageBoxes())
            boxes += box.text.find("smaller than the smallest piece") != std::string::npos;
        EXPECT_EQ(boxes, quiet ? 0u : 1u) << "quiet " << quiet;
    }
}

}  // namespace

// A point farther out than any marker reaches is a damaged drawing's: the import is refused
// with the point and the limit, and nothing reaches the design stream; a piece just inside
// the limit comes in.
TEST(DxfDamage, APointBeyondTheCoordinateLimitRefusesTheDrawing)
{
    platform::testing::TestEnv env{"import-far-point"};
    const auto drawing = [](const char* x) {
        return std::string("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n4\n70\n1\n10\n") + x +
               "\n20\n0\n10\n" + x + "\n20\n40\n10\n0\n20\n40\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
    };
    const struct {
        const char* x;
        bool refused;
    } cases[] = {{"1e20", true}, {"-2e6", true}, {"1000001", true}, {"999000", false}, {"50", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        env.Write("in.dxf", drawing(c.x));
        const std::string out = env.Path("out.dsn");
        std::remove(out.c_str());
        ImportContext ctx;
        ctx.callerKind = 3;
        const int result = switch_read(1.0, ImportFormatDxf, env.Path("in.dxf").c_str(), out.c_str(), &ctx);
        if (!c.refused) {
            EXPECT_EQ(result, 1) << ctx.failure;
            EXPECT_TRUE(ctx.piecesWritten);
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_NE(ctx.failure.find("beyond the limit of 1000000 cm of a piece"), std::string::npos)
            << ctx.failure;
        EXPECT_FALSE(Exists(out)) << "nothing of a damaged drawing comes in";
    }
}
