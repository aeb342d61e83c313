// The entity, polyline and block writers of the DXF family and CADL.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/TestEnv.h"
#include "plotter/tests/ExportFixture.h"

namespace {

using platform::testing::TestEnv;
constexpr double kPi = std::numbers::pi;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The job's file with plain line feeds, the part between its opening and its trailer.
class ExportWritersTest : public ::testing::Test {
protected:
    TestEnv env{"velmora-export-writers"};
    std::string out = env.Path("out.dxf");
    ExportBlock* job = nullptr;
    void Settings(const std::string& ini) { env.Write("velmora.ini", ini); }
    ExportBlock* Open(int format, int arcsAsSegments = 0, int arcSections = 36, double arcBulge = 0.015,
                      double textHeight = 0.5)
    {
        job = export_start("Export", out.c_str(), format, 1.0, 1.0, 0, arcsAsSegments, 1.0, 0.0, arcSections,
                           arcBulge, 0.5, textHeight, 5000.0, 0);
        return job;
    }
    std::string Body()
    {
        EXPECT_EQ(export_end(job), 1);
        std::string text = env.Read("out.dxf");
        text = std::regex_replace(text, std::regex("\r\n"), "\n");
        const std::string start = "  2\nENTITIES\n", blocks = "  2\nBLOCKS\n";
        size_t at = text.find(blocks);
        const std::string noInserts = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
        if (at != std::string::npos) {
            text = text.substr(at + blocks.size());
            if (text.size() >= noInserts.size() &&
                text.compare(text.size() - noInserts.size(), noInserts.size(), noInserts) == 0)
                text.resize(text.size() - noInserts.size());
            return text;
        }
        at = text.find(start);
        if (at != std::string::npos)
            text = text.substr(at + start.size());
        const std::string end = "  0\nENDSEC\n  0\nEOF\n";
        if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
            text.resize(text.size() - end.size());
        return text;
    }
};

TEST_F(ExportWritersTest, DxfAndCadlLines)
{
    Open(EXPORT_DXF);
    exp_line(job, 0, 0, 0.0005, 0, "1", 0);  // too short
    exp_line(job, 1, 2, 3, 4, "8", 0);
    EXPECT_EQ(Body(), "  0\nLINE\n  8\n8\n 10\n1.000000000000000\n 20\n2.000000000000000\n 11\n"
                      "3.000000000000000\n 21\n4.000000000000000\n");
    Open(EXPORT_CADL);
    exp_line(job, 1, 2, 3, 4, "8", 1);  // CADL writes to the output whatever the target
    exp_point(job, 0.5, 0, "2", 0);
    EXPECT_EQ(Body(), "VIEW 1, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0\n"
                      "LINE 1.000000000000000, 2.000000000000000, 0.0, 3.000000000000000, 4.000000000000000, "
                      "0.0, 1, 1, 1, 0, 8\nPOINT 0.5000000000000000, 0.000000000000000, 0.0, 1, 1, 0, 2\n");
}

TEST_F(ExportWritersTest, PointsAndDrillCircles)
{
    Open(EXPORT_DXF);
    exp_point(job, 1, 1, "13", 0.5);
    exp_circle(job, 1, 1, 0.2, "13", 3);  // a drill kind: a point of no size
    exp_circle(job, 1, 1, 0.2, "13", 1);
    EXPECT_EQ(Body(), "  0\nPOINT\n  8\n13\n 10\n1.000000000000000\n 20\n1.000000000000000\n 40\n"
                      "0.5000000000000000\n"
                      "  0\nPOINT\n  8\n13\n 10\n1.000000000000000\n 20\n1.000000000000000\n"
                      "  0\nCIRCLE\n  8\n13\n 10\n1.000000000000000\n 20\n1.000000000000000\n 40\n"
                      "0.2000000000000000\n");
    Open(EXPORT_ASTM);
    exp_point(job, 1, 1, "13", 0.5);
    EXPECT_NE(Body().find(" 30\n1.000000000000000\n"), std::string::npos);
}

TEST_F(ExportWritersTest, CirclesAsSegments)
{
    struct Case {
        double radius;
        int sections;
        double bulge;
        size_t lines;
    };
    const Case cases[] = {{1, 36, 0.015, 24},
                          {10, 36, 0.015, 64},
                          {100, 36, 0.015, 80},
                          {5, 1, 0.0, 8},
                          {0.1, 36, 1.0, 8}};  // a tolerance beyond the diameter: the coarsest polygon
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        Open(EXPORT_DXF, 1, c.sections, c.bulge);
        exp_circle(job, 0, 0, c.radius, "1", 1);
        const std::string body = Body();
        EXPECT_EQ(Count(body, "LINE"), c.lines);
        EXPECT_EQ(Count(body, "CIRCLE"), 0u);
    }
}

TEST_F(ExportWritersTest, Arcs)
{
    Open(EXPORT_DXF);
    exp_arc(job, 0, 0, 2, 1.0, 1.0005, "1");  // too small
    exp_arc(job, 0, 0, 2, 0, 2 * kPi, "1");
    exp_arc(job, 0, 0, 2, -kPi / 2, 0, "1");     // the start below 0 moves a turn up
    exp_arc(job, 0, 0, 2, 1e15, 1e15 + 1, "1");  // huge angles cost no loop
    const std::string body = Body();
    EXPECT_EQ(Count(body, "ARC"), 3u);
    EXPECT_NE(body.find(" 50\n0.000000000000000\n 51\n360.0000000000000\n"), std::string::npos) << body;
    EXPECT_NE(body.find(" 50\n270.0000000000000\n 51\n360.0000000000000\n"), std::string::npos) << body;

    Open(EXPORT_DXF, 1);
    exp_arc(job, 0, 0, 1, 0, kPi / 2, "1");  // a quarter of the 24-gon
    EXPECT_EQ(Count(Body(), "LINE"), 6u);
}

TEST_F(ExportWritersTest, Texts)
{
    Settings("[Export]\nDangerousSymbols=;\n");
    Open(EXPORT_DXF, 0, 36, 0.015, 0.0);
    exp_text(job, 0, 0, 1, -kPi / 2, 0, 0, "A;B", "25", 0);
    exp_text(job, 0, 0, 0, 0, 0, 1, "H", "25", 0);  // height 0 in a job without a text height
    exp_text(job, 0, 0, 1, 0, 0, 0, "", "25", 0);
    const std::string body = Body();
    EXPECT_NE(body.find(" 50\n270.0000000000000\n"), std::string::npos) << body;
    EXPECT_NE(body.find("  1\nA B\n"), std::string::npos) << body;
    EXPECT_NE(
        body.find(
            " 40\n0.5000000000000000\n 50\n0.000000000000000\n 51\n0.000000000000000\n 71\n4\n  1\nH\n"),
        std::string::npos)
        << body;
    EXPECT_EQ(Count(body, "TEXT"), 2u);

    // A line break in a text would end the group: it becomes a blank.
    Settings("[Import]\nAlignDXFText=1\n");
    Open(EXPORT_DXF);
    exp_text(job, 0, 0, 1.5, 0, 0, 0, "A\nB", "25", 1);
    EXPECT_NE(
        Body().find(
            " 40\n1.000000000000000\n 50\n0.000000000000000\n 51\n0.000000000000000\n 71\n0\n  1\nA B\n"),
        std::string::npos);
}

TEST_F(ExportWritersTest, Notches)
{
    Open(EXPORT_AAMA);
    exp_notch_aama(job, 15, 0, 0, 0, 1, 0.3, "4", 0);
    exp_notch_aama(job, 15, 0, 0, 0, 0.0005, 0.3, "4", 0);  // no direction: no 30, 50, 39 or 230
    exp_notch_aama(job, 11, 0, 0, 1, 0, 0.3, "4", 1);
    EXPECT_EQ(Body(), "  0\nPOINT\n  8\n4\n 10\n0.000000000000000\n 20\n0.000000000000000\n "
                      "30\n1.000000000000000\n 50\n90.00000000000000\n"
                      " 39\n0.3000000000000000\n 230\n0.3000000000000000\n"
                      "  0\nPOINT\n  8\n4\n 10\n0.000000000000000\n 20\n0.000000000000000\n"
                      "  0\nPOINT\n  8\n4\n 10\n0.000000000000000\n 20\n0.000000000000000\n "
                      "30\n-1.000000000000000\n 50\n0.000000000000000\n"
                      " 39\n0.3000000000000000\n"
                      "  0\nENDBLK\n  0\nENDSEC\n");
    Open(EXPORT_ASTM);
    exp_notch_astm(job, 0, -1, 0, 0, 0, 1, 0.3, "4", "15", 0);
    EXPECT_EQ(Body(), "  0\nPOINT\n  8\n4\n 10\n0.000000000000000\n 20\n0.000000000000000\n "
                      "30\n1.000000000000000\n 50\n90.00000000000000\n"
                      " 39\n0.3000000000000000\n"
                      "  0\nATTDEF\n  8\n15\n 10\n0.000000000000000\n 20\n-1.000000000000000\n "
                      "11\n0.000000000000000\n 21\n0.000000000000000\n"
                      " 40\n 10\n 1\nLink:4\n 2\nDependency\n 3\n \n 70\n2\n 72\n3\n"
                      "  0\nENDBLK\n  0\nENDSEC\n");
}

TEST_F(ExportWritersTest, ClosedPolylines)
{
    Settings("[Export]\nAAMAClosedPolyline=1\n");
    const std::string vertices =
        "  0\nVERTEX\n  8\n1\n 10\n0.000000000000000\n 20\n0.000000000000000\n"
        "  0\nVERTEX\n  8\n2\n 10\n1.000000000000000\n 20\n0.000000000000000\n"
        "  0\nVERTEX\n  8\n2\n 10\n1.000000000000000\n 20\n1.000000000000000\n 70\n8\n";
    for (int format : {EXPORT_AAMA, EXPORT_DXF}) {
        Open(format);
        exp_polyline(job, "1", 1);
        exp_polyline_line(job, 0, 0, "1");
        exp_polyline_line(job, 1, 0, "2");
        exp_polyline_spline(job, 1, 1, "2");
        exp_polyline_end(job);
        const std::string closing =
            format == EXPORT_AAMA ? "  0\nVERTEX\n  8\n1\n 10\n0.000000000000000\n 20\n0.000000000000000\n"
                                  : "";
        const std::string flag = format == EXPORT_AAMA ? "0" : "1";
        const std::string trailer = format == EXPORT_AAMA ? "  0\nENDBLK\n  0\nENDSEC\n" : "";
        EXPECT_EQ(Body(), "  0\nPOLYLINE\n  8\n1\n 66\n1\n 70\n" + flag + "\n" + vertices + closing +
                              "  0\nSEQEND\n" + trailer);
    }
}

// A closed polyline handed its first vertex again at the end writes it once: the closed
// flag (or the exchange formats' closing vertex) closes it. Back at the first vertex on
// the way, or in an open polyline, the vertex stays.
TEST_F(ExportWritersTest, AClosedPolylineBackAtItsFirstVertexDoesNotRepeatIt)
{
    struct Case {
        const char* name;
        int format, closed;
        std::vector<std::pair<double, double>> points;
        size_t vertices;
    };
    const Case cases[] = {
        {"DXF square closed again", EXPORT_DXF, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 4},
        {"nester DXF closed again", EXPORT_DXF_NESTER, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 3},
        {"AAMA closing vertex once", EXPORT_AAMA, 1, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 4},
        {"DXF through the first vertex", EXPORT_DXF, 1, {{0, 0}, {1, 0}, {0, 0}, {0, 1}}, 4},
        {"DXF open back at the start", EXPORT_DXF, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings("[Export]\nAAMAClosedPolyline=1\n");
        Open(c.format);
        exp_polyline(job, "1", c.closed);
        for (const auto& [x, y] : c.points)
            exp_polyline_line(job, x, y, "1");
        exp_polyline_end(job);
        const std::string body = Body();
        EXPECT_EQ(Count(body, "VERTEX\n"), c.vertices) << body;
        EXPECT_EQ(Count(body, "SEQEND\n"), 1u) << body;
    }
}

// A plain DXF's vertex at a design's point takes the point's mark as its colour, and the
// drawing says it carries marks; an exchange drawing's vertices take none.
TEST_F(ExportWritersTest, AVertexAtADesignsPointTakesItsMark)
{
    for (int format : {EXPORT_DXF, EXPORT_AAMA}) {
        Open(format);
        exp_polyline(job, "1", 1);
        job->vertexMark = 253;
        exp_polyline_line(job, 0, 0, "1");
        job->vertexMark = 0;
        exp_polyline_spline(job, 1, 0, "1");
        job->vertexMark = 254;
        exp_polyline_spline(job, 1, 1, "1");
        job->vertexMark = 0;
        exp_polyline_end(job);
        const bool marksWritten = job->kindMarksWritten;  // the job is freed as it ends
        const std::string body = Body();
        const std::string mark = format == EXPORT_DXF ? " 62\n253\n" : "";
        const std::string curveMark = format == EXPORT_DXF ? " 62\n254\n" : "";
        EXPECT_NE(body.find("  0\nVERTEX\n  8\n1\n" + mark + " 10\n0.000000000000000\n"), std::string::npos)
            << body;
        EXPECT_NE(body.find("  0\nVERTEX\n  8\n1\n 10\n1.000000000000000\n 20\n0.000000000000000\n"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find("  0\nVERTEX\n  8\n1\n" + curveMark + " 10\n1.000000000000000\n 20\n1.0"),
                  std::string::npos)
            << body;
        EXPECT_EQ(marksWritten, format == EXPORT_DXF);
    }
}

TEST(ArcBulgeTest, SignAndReach)
{
    EXPECT_DOUBLE_EQ(ArcBulge(1.0, 0.5), -1.0);
    EXPECT_DOUBLE_EQ(ArcBulge(1.0, -0.5), 1.0);
    EXPECT_DOUBLE_EQ(ArcBulge(1.0, 0.4), 0.0);
    EXPECT_DOUBLE_EQ(ArcBulge(0.0005, 1.0), 0.0);
    // A quarter circle: tan of a sixteenth turn.
    EXPECT_NEAR(ArcBulge(std::sqrt(2.0), -1.0), std::tan(kPi / 8), 1e-12);
    const ChordArc arc = ArcFromChord(1, 0, 0, 1, -1.0);
    EXPECT_NEAR(arc.cx, 0, 1e-12);
    EXPECT_NEAR(arc.cy, 0, 1e-12);
    EXPECT_NEAR(arc.startAngle, 0, 1e-12);
    EXPECT_NEAR(arc.endAngle, kPi / 2, 1e-12);
    EXPECT_TRUE(arc.reaches);
    EXPECT_FALSE(ArcFromChord(0, 0, 1, 0, 0.4).reaches);
}

TEST_F(ExportWritersTest, PolylineArcVertexCarriesTheBulge)
{
    Open(EXPORT_DXF);
    exp_polyline(job, "1", 0);
    exp_polyline_arc(job, 0, 0, 1, 0, 0.5, "1");
    exp_polyline_line(job, 1, 0, "1");
    exp_polyline_end(job);
    EXPECT_NE(Body().find(" 42\n-1.000000000000000\n 70\n1\n"), std::string::npos);
}

TEST_F(ExportWritersTest, Blocks)
{
    Open(EXPORT_AAMA);
    export_block(job);
    export_block(job);
    EXPECT_EQ(job->blockCount, 2);
    std::string text = Body();
    EXPECT_EQ(text, "  0\nBLOCK\n  8\n1\n  2\n1\n 70\n64\n 10\n0.0\n 20\n0.0\n"
                    "  0\nENDBLK\n"
                    "  0\nBLOCK\n  8\n1\n  2\n2\n 70\n64\n 10\n0.0\n 20\n0.0\n"
                    "  0\nENDBLK\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                    "  0\nINSERT\n  8\n1\n  2\n1\n 10\n0.0\n 20\n0.0\n"
                    "  0\nINSERT\n  8\n1\n  2\n2\n 10\n0.0\n 20\n0.0\n"
                    "  0\nENDSEC\n  0\nEOF\n");

    Open(EXPORT_DXF);
    export_block(job);
    EXPECT_EQ(job->blockCount, 1);
    EXPECT_EQ(Body(), "");

    Open(EXPORT_DXF_NESTER);
    export_block(job);
    export_block(job);
    EXPECT_EQ(Count(Body(), "  0\nBLOCK\n  8\n1\n 70\n64\n"), 2u);
}

TEST_F(ExportWritersTest, NesterBlocksAndInserts)
{
    Open(EXPORT_DXF_NESTER);
    export_block_nester_start(job, 7);
    export_block_nester_end(job, 90, 1, 2.5, 0, 1);
    export_global_nester(job, 160);
    export_insert(job, 7, 10, 20, 0, kPi / 2, 0, 1);
    export_insert(job, 7, 1, 2, 0, 0, 1, 0);
    const std::string body = Body();
    EXPECT_EQ(body.find("  0\nBLOCK\n  8\n1\n  2\n7\n 70\n0\n 10\n0.0\n 20\n0.0\n"), 0u) << body;
    for (const char* text : {"ROT:90", "HFLIP:TRUE", "LTILT:2.500000", "RTILT:2.500000", "PREFLIP:FALSE",
                             "PREROT:180", "WIDTH:160.000000"})
        EXPECT_NE(body.find("  1\n" + std::string(text) + "\n"), std::string::npos) << text;
    EXPECT_EQ(Count(body, "  8\nNESTER_SETTINGS\n"), 7u);
    EXPECT_NE(
        body.find("  0\nINSERT\n  8\n1\n  2\n7\n 50\n90.00000000000000\n 10\n10.000000\n 20\n20.000000\n"
                  "  3\nPLACEHOLDER:TRUE\n"),
        std::string::npos)
        << body;
    EXPECT_NE(
        body.find(" 50\n0.000000000000000\n 42\n -1\n 10\n1.000000\n 20\n2.000000\n  3\nPLACEHOLDER:FALSE\n"),
        std::string::npos);

    // An NST job gets the DXF lines of the blocks and inserts, but no texts.
    out = env.Path("out.nst");
    Open(EXPORT_NST);
    export_block_nester_start(job, 1);
    export_block_nester_end(job, 0, 0, 0, 0, 0);
    export_insert(job, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(export_end(job), 1);
    const std::string nst = env.Read("out.nst");
    EXPECT_EQ(Count(nst, "BLOCK"), 1u);
    EXPECT_EQ(Count(nst, "INSERT"), 1u);
    EXPECT_EQ(Count(nst, "TEXT"), 0u);
}

}  // namespace
