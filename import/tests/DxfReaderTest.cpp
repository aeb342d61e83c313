#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/formats/DxfReader.h"
#include "import/pipeline/ImportContour.h"
#include "import/tests/ImportTesting.h"

namespace {

using namespace importtest;

// Reads the ENTITIES section of a drawing into a store without running the pipeline.
class DxfEntities : public StoreTest {
protected:
    void Read(const std::string& entities)
    {
        const std::string text = "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
        FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
        // Up to the section's name, as the file walker leaves it.
        for (int i = 0; i < 2; ++i)
            read_group_pair(ctx, f);
        read_dxf_entities(ctx, f);
        std::fclose(f);
    }
    const ImportPrimitive& Prim(int i) { return *store.primitives.at(i); }
};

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
    ASSERT_TRUE(read_text_line(ctx, line, 256, f));
    EXPECT_EQ(line.size(), 47u);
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
              "msp = doc.modelspace()\n"
              "for a, b in [((0,0),(100,0)),((100,0),(100,60)),((100,60),(0,60)),((0,60),(0,0))]:\n"
              "    msp.add_line(a, b)\n"
              "msp.add_lwpolyline([(10,10),(40,10),(40,50),(10,50)], close=True)\n"
              "msp.add_lwpolyline([(50,10),(90,10),(90,50),(50,50)], close=True)\n"
              "msp.add_circle((70,30), 8)\n"
              "doc.saveas(sys.argv[1])\n";
    }
    if (std::system(("/usr/bin/python3 " + script + " " + dxf + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "ezdxf is not available";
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

}  // namespace
