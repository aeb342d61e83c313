/*
 * Runs whole imports: Block and Drawing build the text of a drawing, Run writes it to the test's
 * own folder and has switch_read turn it into a design file, and Out reads that file back for
 * comparison. Drawings are mostly in millimetres and designs in centimetres, so expected values
 * are usually a tenth of the drawn ones. The fixture's context carries options in and failures and
 * notices out, and it keeps its contents between runs within a test unless the test resets it. Out
 * must follow a successful run, since it reads whatever design is on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "import/formats/AstmReader.h"
#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Recognition.h"
#include "import/pipeline/ImportEntry.h"
#include "import/tests/AstmTesting.h"
#include "platform/headless.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/Oracle.h"

namespace {

using namespace astmtest;

// Each test gets a new fixture and so a new context and folder; only runs within one test can
// affect each other.
class AstmImport : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-test"};
    ImportContext ctx;

    // Caller 3 is the pattern program, which gets pieces completed in every size and sew lines
    // linked to cut lines. Tests that want pieces as drawn set 1.
    void SetUp() override { ctx.callerKind = 3; }
    // The table goes beside the drawing as tableName.txt because the drawing names it without a
    // path or extension. With an empty tableName no table is written. The result is 1 for an
    // import and 0 for a refusal, whose reason is then in ctx.failure.
    int Run(const Drawing& d, const std::string& tableName = "", const std::string& table = "")
    {
        if (!tableName.empty())
            env.Write(tableName + ".txt", table);
        env.Write("in.d13", d.Str());
        return switch_read(1.0, ImportFormatAstm, env.Path("in.d13").c_str(), env.Path("out.dsn").c_str(),
                           &ctx);
    }
    // After a failed run this would return the design of an earlier run, if one was there, because
    // a refusal leaves the old file in place.
    Design Out() const { return Reader(env.Read("out.dsn")).Read(); }
};

// Five sizes in millimetres; rule 1 moves to the right, rule 2 to the right and up.
const char* const FiveSizeTable =
    "UNITS: METRIC\nNUMBER OF SIZES: 5\nSIZE LIST: XS S M L XL\nSAMPLE SIZE: M\n"
    "RULE: DELTA 1\n-2,0 -1,0 0,0 1,0 2,0\n"
    "RULE: DELTA 2\n-2,-4 -1,-2 0,0 1,2 2,4\nEND";

Block GradedFront(const char* size = "M")
{
    Block b(std::string("FRONT_") + size);
    // The rule texts stand exactly on vertices 1 and 3, which is how they find their points, and
    // they are spelled with and without a space after the sign. Vertices 0, 2 and 4 have no rule
    // and must follow the others.
    b.Polyline({{0, 0}, {100, 0}, {100, 100}, {100, 200}, {0, 200}})
        .Text(0, -10, "Piece Name: FRONT")
        .Text(0, -20, std::string("Size: ") + size)
        .Text(100, 0, "# 1")
        .Text(100, 200, "#2");
    return b;
}

void ExpectPoints(const Piece& p, const std::vector<std::pair<double, double>>& want, const char* what)
{
    // A fatal assertion leaves only this helper, so the calling test goes on after a wrong point
    // count; here it just keeps the loop from reading past the end.
    ASSERT_EQ(p.points.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(p.points[i].x, want[i].first, 1e-4) << what << " point " << i;
        EXPECT_NEAR(p.points[i].y, want[i].second, 1e-4) << what << " point " << i;
    }
}

TEST_F(AstmImport, ASamplePieceWithRulesComesInGradedInEverySizeOfTheTable)
{
    Drawing d;
    d.Add(GradedFront()).Text("Style Name: JACKET").Text("Grade Rule Table: front").Text("Sample Size: M");
    ASSERT_EQ(Run(d, "front", FiveSizeTable), 1) << ctx.failure;
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.style, "JACKET");
    EXPECT_EQ(out.sizes, (std::vector<std::string>{"XS", "S", "M", "L", "XL"}));
    // M is the third name in the table's size list, so the base is 2, and the expected step i - 2
    // is zero for it.
    EXPECT_EQ(out.base, 2);
    ASSERT_EQ(out.pieces.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const Piece& p = out.pieces[i];
        EXPECT_EQ(p.sizeIndex, i);
        EXPECT_EQ(p.number, 0) << "the sizes of one piece share its number";
        EXPECT_EQ(p.name, "FRONT");
        EXPECT_EQ(p.pointCount, 5);
        // The ruled corners move by their rules; the points between follow along and
        // across the segment between the corners.
        const double g = 0.1 * (i - 2);
        // For XL, i = 4 and g = 0.2: rule 2 moves (100, 200) by (2, 4) mm to (10.2, 20.4) cm. The
        // unruled middle point lands at (10.2, 10.2), halfway between its ruled neighbours, and
        // the left side keeps x = 0.
        ExpectPoints(p, {{0, 0}, {10 + g, 0}, {10 + g, 10 + g}, {10 + g, 20 + 2 * g}, {0, 20 + 2 * g}},
                     p.name.c_str());
        // Points that merely follow a neighbour are not written as ruled, though they move too.
        EXPECT_TRUE(p.points[1].rule && p.points[3].rule);
        EXPECT_FALSE(p.points[0].rule || p.points[2].rule || p.points[4].rule);
    }
}

// One step of the table that is no value would grade a size onto nothing: the drawing is
// refused, and the message names the table and the line.
TEST_F(AstmImport, AStepWithoutMeaningInTheTableRefusesTheDrawing)
{
    Drawing d;
    d.Add(GradedFront()).Text("Grade Rule Table: front").Text("Sample Size: M");
    std::string table = FiveSizeTable;
    table.replace(table.find("-2,0 -1,0"), 2, "nan");
    EXPECT_EQ(Run(d, "front", table), 0);
    EXPECT_NE(ctx.failure.find(
                  "The grade rule table front.txt holds a number that cannot be read (\"nan\", line 6)"),
              std::string::npos)
        << ctx.failure;
    // The refusal comes before any output is created, so not even an empty design is left behind.
    EXPECT_FALSE(std::filesystem::exists(env.Path("out.dsn")));
}

TEST_F(AstmImport, OfAPieceDrawnInSeveralSizesOnlyTheSampleBlockIsGraded)
{
    Block s("FRONT_S"), l("FRONT_L");
    s.Polyline(Rect(0, 0, 90, 90)).Text(0, -10, "Piece Name: FRONT").Text(0, -20, "Size: S");
    l.Polyline(Rect(0, 0, 110, 110)).Text(0, -10, "Piece Name: FRONT").Text(0, -20, "Size: L");
    Drawing d;
    // The sample block stands between the other two, so neither the first nor the last block drawn
    // would give the right answer.
    d.Add(s).Add(GradedFront()).Add(l).Text("Grade Rule Table: front").Text("Sample Size: M");
    ASSERT_EQ(Run(d, "front", FiveSizeTable), 1);
    const Design out = Out();
    ASSERT_EQ(out.pieces.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out.pieces[i].sizeIndex, i);
        // Index 3 is the corner (100, 200) of the sample. S must come out as 19.8 from the rule;
        // its own drawn rectangle would give 9 at that index.
        EXPECT_NEAR(out.pieces[i].points[3].y, 20 + 0.2 * (i - 2), 1e-4);
    }
}

TEST_F(AstmImport, WithoutATableTheSizesComeFromTheBlocks)
{
    // The block names differ and the piece names differ in case, yet both blocks are one piece:
    // the label decides, without regard to case.
    Block m("A"), l("B");
    m.Polyline(Rect(0, 0, 100, 100)).Text(0, -10, "Piece Name: BACK").Text(0, -20, "Size: M");
    l.Polyline(Rect(0, 0, 110, 110)).Text(0, -10, "Piece Name: back").Text(0, -20, "Size: L");
    Drawing d;
    d.Add(m).Add(l);
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.sizes, (std::vector<std::string>{"M", "L"}));
    // With no sample size named anywhere, the first size drawn becomes the base.
    EXPECT_EQ(out.base, 0);
    ASSERT_EQ(out.pieces.size(), 2u);
    EXPECT_EQ(out.pieces[0].sizeIndex, 0);
    EXPECT_EQ(out.pieces[1].sizeIndex, 1);
    EXPECT_EQ(out.pieces[0].number, out.pieces[1].number);
    EXPECT_TRUE(out.style.empty());
}

TEST_F(AstmImport, PieceLabelsAndBlocksThatAreNoPieces)
{
    Block a("A"), noBoundary("B"), onePoint("C");
    a.Polyline(Rect(0, 0, 100, 100))
        .Text(0, -10, "Piece Name: SLEEVE")
        .Text(0, -20, "Category: C1")
        .Text(0, -30, "Annotation: left")
        .Text(0, -40, "Quantity: 2, 1")
        .Text(0, -50, "Rotation: -90")
        .Text(0, -60, "Flip: y")
        .Text(0, -70, "Fold: yes")
        .Text(0, -80, "Tilt: 45");
    // Neither of these two blocks can be a piece: one has lines on layer 8 only, and the boundary
    // of the other is a single point.
    noBoundary.Polyline(Rect(0, 0, 10, 10), "8");
    onePoint.Polyline({{0, 0}});
    Drawing d;
    d.Add(a).Add(noBoundary).Add(onePoint);
    // The caller's quantity multiplies the drawing's: "2, 1" adds up to 3, and 3 times 2 gives the
    // 6 expected below.
    ctx.pieceQuantity = 2;
    ctx.callerText = "DENIM";
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_EQ(out.pieces.size(), 1u);
    const Piece& p = out.pieces[0];
    EXPECT_EQ(p.name, "SLEEVE");
    EXPECT_EQ(p.category, "C1");
    EXPECT_EQ(p.annotation, "left");
    EXPECT_EQ(p.quantity, 6);
    EXPECT_EQ(p.orientation, 4);
    EXPECT_EQ(p.rotation, 3);
    EXPECT_EQ(p.flip, 2);
    EXPECT_EQ(p.fold, 2);
    // The label gives degrees and the record holds radians, so 45 becomes a quarter of pi.
    EXPECT_NEAR(p.tilt, 3.14159265 / 4, 1e-6);
    // The block has no material label, so the caller's text fills the field; where a label exists,
    // the label wins.
    EXPECT_EQ(p.material, "DENIM");
}

TEST_F(AstmImport, NotchesComeInOnlyWhenTiedToALinePoint)
{
    Block b("A");
    // (50, 0) is drawn as a vertex in the middle of a straight side so that the first notch has a
    // point to be tied to.
    b.Polyline({{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}})
        .Polyline({{20, 20}, {20, 50}, {20, 80}}, "8", false)
        .Notch(50, 0, 90, 5, 0)           // a V of no width: a slit
        .Notch(100, 60, 180, 5, 3, "80")  // a T notch at no vertex, never tied
        .Notch(20, 50, 0, 4, 2)           // on the internal line
        .Dependency(50, 0, 50, 0)
        .Dependency(20, 50, 20, 50, "Link: 4")
        .Dependency(0, 0, 100, 60, "Link:4");  // the kind does not match the T notch
    Drawing d;
    d.Add(b);
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.pieces.size(), 1u);
    const Piece& p = out.pieces[0];
    // The T notch is gone altogether, and the internal line's notch is stored within that line
    // instead of as an item of the piece.
    ASSERT_EQ(p.items.size(), 2u) << "the boundary's notch and the internal line";
    const Item& slit = p.items[0];
    EXPECT_EQ(slit.kind, 12);
    EXPECT_EQ(slit.code, 20040);
    EXPECT_EQ(slit.pointIndex, 1);
    EXPECT_NEAR(slit.first[0], 5, 1e-5);
    // A depth of 5 mm at 90 degrees takes the slit from (5, 0) to (5, 0.5) cm.
    EXPECT_NEAR(slit.second[1], 0.5, 1e-5);
    EXPECT_NEAR(slit.depth, 0.5, 1e-5);
    const Item& line = p.items[1];
    EXPECT_EQ(line.kind, 74);
    EXPECT_EQ(line.code, 10001) << "an internal line: the kind in the last digit";
    // This straight line would be split into separate segments if it carried no notch; the notch
    // needs a vertex to refer to, so the three points stay together.
    ASSERT_EQ(line.vertices.size(), 3u);
    EXPECT_EQ(line.vertices[1].flags, 2) << "no curve point, no rule";
    ASSERT_EQ(line.notches.size(), 1u);
    EXPECT_EQ(line.notches[0].pointIndex, 1);
    EXPECT_EQ(line.notches[0].kind, 11);
    EXPECT_EQ(line.notches[0].code, 10010) << "a notch on an internal line";
}

TEST_F(AstmImport, AHalfPieceUnfoldsAtItsMirrorLineAndNMLinesStaySingle)
{
    Block b("A");
    // The boundary is left open: its missing side from (0, 100) to (0, 0) is the mirror line on
    // layer 6.
    b.Polyline({{0, 0}, {50, 0}, {50, 100}, {0, 100}}, "1", false)
        .Line(0, 0, 0, 100, "6")
        .Line(10, 10, 20, 10, "8")
        .Line(10, 50, 20, 50, "8")
        .Text(10, 50, "NM", "8");
    Drawing d;
    d.Add(b);
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_EQ(out.pieces.size(), 1u);
    const Piece& p = out.pieces[0];
    // The four drawn points gain only two images, because the two ends lie on the mirror line and
    // would otherwise be doubled.
    ExpectPoints(p, {{0, 0}, {5, 0}, {5, 10}, {0, 10}, {-5, 10}, {-5, 0}}, "unfolded");
    ASSERT_EQ(p.items.size(), 3u) << "the unmarked line doubled, the NM line single";
    for (const Item& line : p.items)
        EXPECT_EQ(line.kind, 2) << "a straight line between two ends";
    // Item 1 is the image of the line at y = 10, its start (10, 10) reflected to x = -1 cm. Item 2
    // is the line at y = 50, which the NM text at its start keeps from being mirrored.
    EXPECT_NEAR(p.items[1].first[0], -1, 1e-5);
    EXPECT_NEAR(p.items[2].first[1], 5, 1e-5);
}

TEST_F(AstmImport, BulgesBecomeCurvePointsAndInchesBecomeCentimetres)
{
    Block b("A");
    // A bulge of 1 is a half circle, run counterclockwise from (0, 0) to (2, 0), so it dips below
    // the x axis around the centre (1, 0).
    b.Polyline({{0, 0, 1}, {2, 0}, {2, -3}, {0, -3}});
    Drawing d;
    d.Add(b).Text("Units: ENGLISH");
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_EQ(out.pieces.size(), 1u);
    const Piece& p = out.pieces[0];
    // Four drawn vertices and three points on the arc.
    ASSERT_EQ(p.points.size(), 7u);
    const double r = 2.54, deg = 3.14159265358979 / 180;
    // The radius is 1 inch, 2.54 cm. The arc runs from 180 to 360 degrees, and its points stand 30
    // degrees in from each end and 60 degrees apart.
    const double at[] = {210, 270, 330};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.points[1 + i].x, r + r * std::cos(at[i] * deg), 1e-4) << i;
        EXPECT_NEAR(p.points[1 + i].y, r * std::sin(at[i] * deg), 1e-4) << i;
        EXPECT_TRUE(p.points[1 + i].curve);
    }
    // The vertex that ended the arc now follows the three curve points as index 4, at 2 inches or
    // 5.08 cm.
    EXPECT_NEAR(p.points[4].x, 2 * r, 1e-4);
}

TEST_F(AstmImport, RuleTableNamesOutsideTheDrawingsFolderAreRefused)
{
    std::filesystem::create_directories(env.Path("d"));
    // The table is present and well formed one folder above the drawing, so only the path in its
    // name can be the reason for not reading it.
    env.Write("front.txt", FiveSizeTable);
    Drawing d;
    d.Add(GradedFront()).Text("Grade Rule Table: ../front").Text("Sample Size: M");
    env.Write("d/in.d13", d.Str());
    ASSERT_EQ(
        switch_read(1.0, ImportFormatAstm, env.Path("d/in.d13").c_str(), env.Path("out.dsn").c_str(), &ctx),
        1);
    const Design out = Out();
    // A refused table name does not fail the import: the sample size alone comes in, and the user
    // is told through one message that quotes the name.
    EXPECT_EQ(out.pieces.size(), 1u) << "the pieces come in ungraded";
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("../front"), std::string::npos);
}

TEST_F(AstmImport, PiecesBeyondTheRecordFormatsCountsFailTheRunWithNothingWritten)
{
    std::vector<V> many;
    // With the two closing points this makes 33002, just over 32767, the most a signed 16-bit
    // count can hold.
    for (int i = 0; i < 33000; ++i)
        many.push_back({i * 0.01, std::sin(i * 0.001)});
    many.push_back({330, -100});
    many.push_back({0, -100});
    struct Case {
        const char* what;
        bool internal;
    } cases[] = {{"boundary points", false}, {"points of an internal line", true}};
    for (const Case& c : cases) {
        Block b("A");
        // The rectangle encloses the long line, so in this case the boundary has four points and
        // only the internal line exceeds its count.
        if (c.internal)
            b.Polyline(Rect(0, -200, 400, 200)).Polyline(many, "8", false);
        else
            b.Polyline(many);
        Drawing d;
        d.Add(b);
        // Earlier content in the output file shows that the limit is found before the file is
        // opened for writing: a failed run must leave it unchanged.
        env.Write("out.dsn", "earlier");
        EXPECT_EQ(Run(d), 0) << c.what;
        EXPECT_NE(ctx.failure.find("more points"), std::string::npos) << c.what << ": " << ctx.failure;
        EXPECT_EQ(env.Read("out.dsn"), "earlier") << c.what;
    }
    Block b("A");
    b.Polyline(Rect(0, 0, 10, 10)).Text(0, -10, "Quantity: 40000");
    Drawing d;
    d.Add(b);
    EXPECT_EQ(Run(d), 0) << "a quantity beyond the record's 16 bits";
    // No run since the loop has succeeded, so the content put there in its last round must still
    // be in place.
    EXPECT_EQ(env.Read("out.dsn"), "earlier");
}

TEST_F(AstmImport, SeparateSizesKeepEveryBlockWithItsSizeInTheAnnotation)
{
    Block b = GradedFront();
    b.Text(0, -30, "Annotation: W");
    Drawing d;
    d.Add(b).Text("Grade Rule Table: front").Text("Sample Size: M");
    // This option turns off grading and the common size list: the table's five sizes are not used,
    // and the block stays one piece.
    ctx.separateSizes = 1;
    ASSERT_EQ(Run(d, "front", FiveSizeTable), 1);
    const Design out = Out();
    EXPECT_TRUE(out.sizes.empty());
    ASSERT_EQ(out.pieces.size(), 1u);
    // The block's own annotation comes first and its size is added after a bar, which keeps the
    // size visible when the design has no size list.
    EXPECT_EQ(out.pieces[0].annotation, "W | M");
    EXPECT_EQ(out.pieces[0].sizeIndex, 0);
}

TEST_F(AstmImport, AStripeLineWritesTheSnapGrid)
{
    Drawing d;
    Block b("A");
    b.Polyline(Rect(0, 0, 100, 100));
    // The stripe runs from the origin to (100 cos 30, 50), so it is 100 mm long at 30 degrees. It
    // belongs to the drawing itself and not to a block.
    d.Add(b).Raw("0\nLINE\n8\n9\n10\n0\n20\n0\n11\n" + std::to_string(100 * std::cos(3.14159265358979 / 6)) +
                 "\n21\n50\n");
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_TRUE(out.grid);
    EXPECT_NEAR(out.snap[0], 0, 1e-5);
    // The length of 10 cm is divided by the cosine of its angle, giving about 11.547; the angle
    // itself goes into the fourth value in radians.
    EXPECT_NEAR(out.snap[1], 10 / std::cos(3.14159265358979 / 6), 1e-4);
    EXPECT_NEAR(out.snap[2], 0, 1e-5);
    EXPECT_NEAR(out.snap[3], 3.14159265358979 / 6, 1e-5);
}

}  // namespace

namespace {

// A drawing as another CAD program writes it (tables, block references, attribute
// definitions), made with ezdxf.
TEST_F(AstmImport, ADrawingMadeByAnotherProgramComesInGraded)
{
    const std::string script = env.Path("make.py");
    env.Write(
        "make.py",
        "import sys, ezdxf\n"
        "doc = ezdxf.new('R12')\n"
        "for name in ['1', '4', '8']:\n"
        "    doc.layers.add(name)\n"
        "msp = doc.modelspace()\n"
        "blk = doc.blocks.new(name='FRONT_M')\n"
        "blk.add_polyline2d([(0,0),(100,0),(100,100),(100,200),(0,200)], close=True,"
        " dxfattribs={'layer':'1'})\n"
        "blk.add_polyline2d([(20,20),(20,50),(20,80)], dxfattribs={'layer':'8'})\n"
        "for y, t in [(-10, 'Piece Name: FRONT'), (-20, 'Size: M')]:\n"
        "    blk.add_text(t, dxfattribs={'layer':'1','insert':(0,y),'height':2})\n"
        "blk.add_point((100,100,5), dxfattribs={'layer':'4','thickness':2,'angle':180})\n"
        "a = blk.add_attdef('Dependency', insert=(100,100), text='Link:4', dxfattribs={'layer':'4'})\n"
        "a.dxf.align_point = (100,100)\n"
        "a.dxf.halign = 1\n"
        "for p, t in [((100,0), '# 1'), ((100,200), '# 2'), ((100,100), '# 3')]:\n"
        "    blk.add_text(t, dxfattribs={'layer':'1','insert':p,'height':2})\n"
        "msp.add_blockref('FRONT_M', (0,0))\n"
        "for t in ['Style Name: JACKET', 'Grade Rule Table: front', 'Sample Size: M', 'Units: METRIC']:\n"
        "    msp.add_text(t, dxfattribs={'layer':'1','height':2})\n"
        "doc.saveas(sys.argv[1])\n");
    // The script's exit code is the only sign of a missing Python or ezdxf, as its error output is
    // thrown away.
    if (std::system(("/usr/bin/python3 " + script + " " + env.Path("in.d13") + " 2>/dev/null").c_str()) != 0)
        ORACLE_MISSING("ezdxf is not available");
    // Cutting the last three characters takes off END so that a rule can be added before the table
    // is closed again. Rule 3 moves the notched vertex sideways only.
    env.Write("front.txt", std::string(FiveSizeTable).substr(0, std::string(FiveSizeTable).size() - 3) +
                               "RULE: DELTA 3\n-2,0 -1,0 0,0 1,0 2,0\nEND");
    ASSERT_EQ(
        switch_read(1.0, ImportFormatAstm, env.Path("in.d13").c_str(), env.Path("out.dsn").c_str(), &ctx), 1);
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.style, "JACKET");
    ASSERT_EQ(out.pieces.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const Piece& p = out.pieces[i];
        const double g = 0.1 * (i - 2);
        // The middle point has a rule of its own here, so its y stays at 10 instead of following
        // its neighbours to 10 + g.
        ExpectPoints(p, {{0, 0}, {10 + g, 0}, {10 + g, 10}, {10 + g, 20 + 2 * g}, {0, 20 + 2 * g}}, "ezdxf");
        ASSERT_GE(p.items.size(), 1u);
        const Item& notch = p.items[0];
        EXPECT_EQ(notch.kind, 11) << "a V notch of width 2 mm";
        EXPECT_NEAR(notch.first[0], 10 + g, 1e-4) << "the notch moves by the rule at its point";
        // The notch is 5 mm deep and points left at 180 degrees, so its inner end stays 0.5 cm
        // inside the moved edge in every size.
        EXPECT_NEAR(notch.second[0], 9.5 + g, 1e-4);
        EXPECT_NEAR(notch.width, 0.2, 1e-5);
        ASSERT_EQ(p.items.size(), 3u) << "the straight line of three points: two internal lines";
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(p.items[k].kind, 2);
            // The drawn points at 20, 50 and 80 mm give one item from 2 to 5 cm and one from 5 to
            // 8.
            EXPECT_NEAR(p.items[k].first[1], 2 + 3 * (k - 1), 1e-4) << "a line without rules stays";
            EXPECT_NEAR(p.items[k].second[1], 5 + 3 * (k - 1), 1e-4);
        }
    }
}

}  // namespace

namespace {

TEST_F(AstmImport, WhichBlocksArePiecesAndWhichSizesBelongTogether)
{
    Block a("A"), b("B"), c("C"), cuts("D");
    // Name and size together decide the grouping. A size that a piece already has starts a new
    // piece, while a new size joins the first piece of that name, even with another block between
    // them.
    a.Polyline(Rect(0, 0, 100, 100)).Text(0, -10, "Piece Name: P").Text(0, -20, "Size: M");
    b.Polyline(Rect(0, 0, 100, 100))
        .Text(0, -10, "Piece Name: P")
        .Text(0, -20, "Size: M");  // again: a piece of its own
    c.Polyline(Rect(0, 0, 120, 120))
        .Text(0, -10, "Piece Name: P")
        .Text(0, -20, "Size: L");  // joins the first
    // A second closed boundary becomes a cut-out; a polyline without a layer is a boundary.
    cuts.Polyline(Rect(0, 0, 100, 100)).Polyline(Rect(10, 10, 20, 20)).Text(0, -10, "Piece Name: Q");
    // A polyline without a layer and without flags is a closed boundary.
    Block noLayer("E");
    // Neither the layer group 8 nor the flags group 70 is present, so the reader has to fall back
    // on its defaults for both.
    noLayer.Raw("0\nPOLYLINE\n66\n1\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n10\n20\n0\n0\nVERTEX\n10\n10\n"
                "20\n10\n0\nSEQEND\n");
    Drawing d;
    d.Add(a).Add(b).Add(c).Add(cuts).Add(noLayer);
    // The marker program takes the pieces as drawn.
    ctx.callerKind = 1;
    // As caller 1 does not have missing sizes filled in, the second P stays in M alone and the
    // five blocks give five records.
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.pieces.size(), 5u);
    // C is drawn after B but is written beside A, because records are ordered by piece and not by
    // block.
    EXPECT_EQ(out.pieces[0].number, out.pieces[1].number) << "M and L of the first P";
    EXPECT_NE(out.pieces[2].number, out.pieces[0].number) << "the second M is a piece of its own";
    EXPECT_NE(out.pieces[3].number, out.pieces[2].number);
    EXPECT_EQ(out.pieces[3].name, "Q");
    ASSERT_EQ(out.pieces[3].items.size(), 1u);
    EXPECT_EQ(out.pieces[3].items[0].kind, 74);
    EXPECT_EQ(out.pieces[3].items[0].code, 10000) << "an internal cut";
    EXPECT_EQ(out.pieces[4].pointCount, 3);
}

TEST_F(AstmImport, IgnoreFlagsAndTheTextEnlargement)
{
    Block b("A");
    b.Polyline({{0, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}})
        .Line(10, 10, 20, 20, "8")
        .Text(50, 50, "note", "15", 2)
        .Notch(100, 50, 180, 5, 2)
        .Dependency(100, 50, 100, 50);
    // A second block: the boundary drawn as lines only.
    Block lines("B");
    // Each line starts where the last one ended and the third returns to the origin, so the joined
    // boundary has three points and none repeated.
    lines.Line(0, 0, 10, 0, "1").Line(10, 0, 10, 10, "1").Line(10, 10, 0, 0, "1");
    Drawing d;
    d.Add(b).Add(lines);
    // The setting has to be in the file before the run, since it decides the size the text is
    // written with.
    env.Write("velmora.ini", "[Import]\nAlignDXFText=1\n");
    ASSERT_EQ(Run(d), 1);
    Design out = Out();
    ASSERT_EQ(out.pieces.size(), 2u);
    ASSERT_EQ(out.pieces[0].items.size(), 3u) << "the notch, the text and the internal line";
    EXPECT_NEAR(out.pieces[0].items[1].size, 0.3, 1e-6) << "a text of height 2 mm enlarged to 3 mm";
    EXPECT_EQ(out.pieces[1].pointCount, 3) << "the boundary's lines joined into one closed line";

    // Together the three flags leave out the notch, the text and what is drawn as LINE entities.
    // Block B loses its whole boundary that way and is no longer a piece.
    ctx.callerFlags = 1 | 2 | 4;
    ASSERT_EQ(Run(d), 1);
    // The second run replaced the file, so the design has to be read anew.
    out = Out();
    ASSERT_EQ(out.pieces.size(), 1u) << "boundary lines dropped, boundary polylines kept";
    EXPECT_TRUE(out.pieces[0].items.empty());
}

// Calls the writer directly, as a full disk can only be imitated by handing it a stream that
// refuses data.
TEST_F(AstmImport, AWriteErrorOfTheStreamFailsTheRun)
{
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    // Without buffering the error shows at the write itself; a buffered stream could report
    // success and fail only when flushed or closed.
    std::setvbuf(full, nullptr, _IONBF, 0);
    ImportStore store;
    ctx.store = &store;
    AstmReaderState st;
    st.pieces.push_back(std::make_unique<AstmPiece>());
    AstmLine l;
    l.layer = 1;
    l.closed = 1;
    l.vertices.resize(3);
    st.pieces.back()->lines.push_back(l);
    EXPECT_EQ(astm_write_design(ctx, st, full), 0);
    std::fclose(full);
    // The store is local to this test and is destroyed before the fixture's context, which must
    // not keep a pointer to it.
    ctx.store = nullptr;
    EXPECT_TRUE(ctx.status & ImportFailed);
    // A piece counts as written only if the stream took it, so the count stays at zero.
    EXPECT_EQ(ctx.writtenPieceCount, 0);
}

TEST_F(AstmImport, ThePatternProgramGetsEveryPieceInEverySizeOnce)
{
    Block pm("A"), pl("B"), rl("C");
    pm.Polyline(Rect(0, 0, 100, 100)).Text(0, -10, "Piece Name: P").Text(0, -20, "Size: M");
    pl.Polyline(Rect(0, 0, 110, 110)).Text(0, -10, "Piece Name: P").Text(0, -20, "Size: L");
    rl.Polyline(Rect(0, 0, 60, 60)).Text(0, -10, "Piece Name: R").Text(0, -20, "Size: L");
    Drawing d;
    d.Add(pm).Add(pl).Add(rl).Text("Sample Size: M");
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    EXPECT_EQ(out.sizes, (std::vector<std::string>{"M", "L"}));
    ASSERT_EQ(out.pieces.size(), 4u);
    // The records run piece by piece and, within a piece, size by size: P in M and L, then R in M
    // and L.
    const int sizes[] = {0, 1, 0, 1}, numbers[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.pieces[i].sizeIndex, sizes[i]) << i;
        EXPECT_EQ(out.pieces[i].number, numbers[i]) << i;
    }
    // R is drawn in L only, 60 mm wide. Its M has the same 6 cm because, without rules, a copy
    // cannot be graded.
    EXPECT_NEAR(out.pieces[2].points[1].x, 6, 1e-5) << "R's missing M is a copy of its L";
}

// A drawing or rule table cut anywhere, or with entities where a polyline's vertices
// belong, ends cleanly with what was read.
TEST_F(AstmImport, BrokenDrawingsAndTablesEndCleanly)
{
    Block b = GradedFront();
    b.Polyline({{0, 0, 0.5}, {10, 0}, {10, 10}}, "8", false)
        .Notch(100, 100, 180, 5, 2)
        .Dependency(100, 100, 100, 100)
        .Text(0, -30, "Annotation: W", "15");
    Drawing d;
    d.Add(b).Text("Grade Rule Table: front").Text("Sample Size: M").Text("Style Name: S");
    const std::string full = d.Str(), table = FiveSizeTable;
    env.Write("front.txt", table);
    // The result is not checked here, as it depends on the cut whether a piece was complete. The
    // loop only asks that each run comes back.
    for (size_t cut = 0; cut < full.size(); cut += 29) {
        env.Write("in.d13", full.substr(0, cut));
        switch_read(1.0, ImportFormatAstm, env.Path("in.d13").c_str(), env.Path("out.dsn").c_str(), &ctx);
    }
    env.Write("in.d13", full);
    // A shortened table must still let the drawing in, unlike a step that is no number, which
    // refuses it. The drawing is whole again by now, so only the table varies.
    for (size_t cut = 0; cut < table.size(); cut += 7) {
        env.Write("front.txt", table.substr(0, cut));
        EXPECT_EQ(
            switch_read(1.0, ImportFormatAstm, env.Path("in.d13").c_str(), env.Path("out.dsn").c_str(), &ctx),
            1);
    }
    std::string interleaved = full;
    const std::string vertex = "0\nVERTEX\n";
    for (size_t at = interleaved.find(vertex); at != std::string::npos;
         at = interleaved.find(vertex, at + 40)) {
        // The inserted LINE is 31 characters long and the vertex heading 9, so adding 40 steps
        // past both. With a step of 31 or less the search would find the same VERTEX again and
        // never end.
        interleaved.insert(at, "0\nLINE\n8\n8\n10\n1\n20\n1\n11\n5\n21\n5\n");
        at += 40;
    }
    env.Write("in.d13", interleaved);
    // The rule table on disk is still the last shortened one; this run tests only that lines
    // between vertices do not break the polyline.
    EXPECT_EQ(
        switch_read(1.0, ImportFormatAstm, env.Path("in.d13").c_str(), env.Path("out.dsn").c_str(), &ctx), 1);
    EXPECT_TRUE(Out().ok);
}

TEST_F(AstmImport, StripeAndPlaidReferencesGiveTheGridAndTheReferencePoint)
{
    Block b("A");
    b.Polyline(Rect(0, 0, 100, 100)).Point(10, 20, 0, "9").Point(30, 40, 0, "10");
    Drawing d;
    d.Add(b).Raw("0\nLINE\n8\n9\n10\n0\n20\n0\n11\n50\n21\n0\n0\nLINE\n8\n10\n10\n0\n20\n0\n11\n0\n21\n40\n");
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_TRUE(out.grid);
    // The stripe's 50 mm and the plaid's 40 mm become the two spacings, and both directions lie on
    // the axes, so the remaining values are zero.
    const float want[] = {5, 4, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out.snap[i], want[i], 1e-5) << i;
    ASSERT_EQ(out.pieces.size(), 1u);
    EXPECT_EQ(out.pieces[0].refKind, 100);
    // The stripe through (10, 20) runs along x and fixes y = 20; the plaid line through (30, 40)
    // runs along y and fixes x = 30. They cross at (30, 20) mm.
    EXPECT_NEAR(out.pieces[0].ref[0], 3, 1e-5) << "where the stripe through its point crosses the plaid";
    EXPECT_NEAR(out.pieces[0].ref[1], 2, 1e-5);
}

}  // namespace

namespace {

// A graded half piece as other programs draw it, made with ezdxf: the boundary against a
// mirror line, an internal line with its dense points on the internal lines' validation
// layer 85, the boundary's validation curve on 84, turn and curve points on 2 and 3, one
// notch tied by an attribute written before the notch and one placed only by position at a
// boundary vertex; a second piece is a closed half that starts away from the mirror line.
TEST_F(AstmImport, HalfPiecesWithValidationCurvesAndNotchesComeInUnfoldedInEverySize)
{
    env.Write("make.py", R"(import sys, ezdxf
doc = ezdxf.new('R12')
for name in ['1', '2', '3', '4', '6', '7', '8', '84', '85']:
    doc.layers.add(name)
msp = doc.modelspace()
blk = doc.blocks.new(name='FRONT_M')
half = [(0,0),(50,0),(100,0),(100,100),(100,200),(0,200)]
blk.add_polyline2d(half, dxfattribs={'layer':'1'})
blk.add_polyline2d(half, dxfattribs={'layer':'84'})
blk.add_line((0,200), (0,0), dxfattribs={'layer':'6'})
blk.add_line((50,50), (50,150), dxfattribs={'layer':'7'})
blk.add_polyline2d([(20,50),(50,100),(20,150)], dxfattribs={'layer':'8'})
blk.add_polyline2d([(20,50),(35,75),(50,100),(35,125),(20,150)], dxfattribs={'layer':'85'})
for p in half:
    blk.add_point(p, dxfattribs={'layer':'2'})
a = blk.add_attdef('Dependency', insert=(100,100), text='Link:4', dxfattribs={'layer':'1'})
a.dxf.align_point = (100,100)
a.dxf.halign = 1
blk.add_point((100,100,5), dxfattribs={'layer':'4','thickness':2,'angle':180})
blk.add_point((50,0,5), dxfattribs={'layer':'4','thickness':2,'angle':90})
for p, t in [((100,0),'# 1'), ((100,200),'# 2'), ((100,100),'# 3'), ((0,200),'# 4'), ((50,0),'# 5')]:
    blk.add_text(t, dxfattribs={'layer':'1','insert':p,'height':2})
for y, t in [(-10,'Piece Name: FRONT'), (-20,'Size: M'), (-30,'Material: DENIM')]:
    blk.add_text(t, dxfattribs={'layer':'1','insert':(0,y),'height':2})
blk = doc.blocks.new(name='BACK_M')
blk.add_polyline2d([(100,0),(100,200),(0,200),(0,0)], close=True, dxfattribs={'layer':'1'})
blk.add_line((0,0), (0,200), dxfattribs={'layer':'6'})
blk.add_point((100,0), dxfattribs={'layer':'2'})
blk.add_point((0,200), dxfattribs={'layer':'3'})
blk.add_text('Piece Name: BACK', dxfattribs={'layer':'1','insert':(0,-10),'height':2})
msp.add_blockref('FRONT_M', (0,0))
msp.add_blockref('BACK_M', (200,0))
for t in ['Grade Rule Table: front', 'Sample Size: M', 'Units: METRIC']:
    msp.add_text(t, dxfattribs={'layer':'1','height':2})
doc.saveas(sys.argv[1])
)");
    if (std::system(("/usr/bin/python3 " + env.Path("make.py") + " " + env.Path("in.d13") + " 2>/dev/null")
                        .c_str()) != 0)
        ORACLE_MISSING("ezdxf is not available");
    // The steps are given in millimetres and are the same size up and down. Rule 4 belongs to the
    // point on the mirror line and has no sideways part, so the point stays on that line in every
    // size.
    env.Write("front.txt", "UNITS: METRIC\nNUMBER OF SIZES: 3\nSIZE LIST: S M L\nSAMPLE SIZE: M\n"
                           "RULE: DELTA 1\n-10,0 0,0 10,0\nRULE: DELTA 2\n-10,-20 0,0 10,20\n"
                           "RULE: DELTA 3\n-10,-10 0,0 10,10\nRULE: DELTA 4\n0,-20 0,0 0,20\n"
                           "RULE: DELTA 5\n-5,0 0,0 5,0\nEND");
    ASSERT_EQ(
        switch_read(1.0, ImportFormatAstm, env.Path("in.d13").c_str(), env.Path("out.dsn").c_str(), &ctx), 1);
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.sizes, (std::vector<std::string>{"S", "M", "L"}));
    ASSERT_EQ(out.pieces.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(out.sizes[i]);
        // The size index less the sample's gives -1, 0 and 1, which is also the growth in
        // centimetres, as rule 1 moves by 10 mm a size.
        const double g = i - 1;
        const Piece& front = out.pieces[i];
        EXPECT_EQ(front.name, "FRONT");
        EXPECT_EQ(front.material, "DENIM");
        // For L, g = 1 gives w = 11, h = 22 and m = 5.5, from rules 1, 2 and 5 in turn.
        const double w = 10 + g, h = 20 + 2 * g, m = 5 + 0.5 * g;
        // Six drawn points and the images of four: the points at x = 0 are on the mirror line and
        // occur once. The images follow in reverse order, which keeps the outline running one way
        // round.
        ExpectPoints(
            front,
            {{0, 0}, {m, 0}, {w, 0}, {w, 10 + g}, {w, h}, {0, h}, {-w, h}, {-w, 10 + g}, {-w, 0}, {-m, 0}},
            "the front unfolded");
        // The notches of both halves, the grain line and the internal line with its mirror
        // image, each with the two points of its validation curve.
        ASSERT_EQ(front.items.size(), 7u);
        // Point i of the drawn half has its image at 10 - i, so the notches at 1 and 3 reappear at
        // 9 and 7.
        const int notchAt[] = {1, 3, 7, 9};
        const double notchX[] = {m, w, -w, -m}, notchY[] = {0, 10 + g, 10 + g, 0};
        // A mirrored notch has to point inward from the other side, so its end lies half a
        // centimetre to the right of -w.
        const double endX[] = {m, w - 0.5, -w + 0.5, -m}, endY[] = {0.5, 10 + g, 10 + g, 0.5};
        for (int k = 0; k < 4; ++k) {
            const Item& n = front.items[k];
            EXPECT_EQ(n.kind, 11) << k;
            EXPECT_EQ(n.pointIndex, notchAt[k]) << k;
            EXPECT_NEAR(n.first[0], notchX[k], 1e-4) << k;
            EXPECT_NEAR(n.first[1], notchY[k], 1e-4) << k;
            EXPECT_NEAR(n.second[0], endX[k], 1e-4) << k;
            EXPECT_NEAR(n.second[1], endY[k], 1e-4) << k;
        }
        // The grain line is there once, although the lines around it are doubled.
        EXPECT_EQ(front.items[4].kind, 6);
        for (int k = 5; k < 7; ++k) {
            const Item& line = front.items[k];
            EXPECT_EQ(line.kind, 74);
            const double side = k == 5 ? 1 : -1;
            // No rule text stands on this line, so the same values hold for all three sizes. The
            // second and fourth points are not in the drawn line and come from its validation
            // curve.
            const double want[][2] = {{2, 5}, {3.5, 7.5}, {5, 10}, {3.5, 12.5}, {2, 15}};
            ASSERT_EQ(line.vertices.size(), 5u) << k;
            for (int v = 0; v < 5; ++v) {
                EXPECT_NEAR(line.vertices[v].x, side * want[v][0], 1e-4) << k << " " << v;
                EXPECT_NEAR(line.vertices[v].y, want[v][1], 1e-4) << k << " " << v;
            }
            EXPECT_EQ(line.vertices[1].flags & 1, 1) << "a validation point is a curve point";
        }
        const Piece& back = out.pieces[3 + i];
        EXPECT_EQ(back.name, "BACK");
        // The drawn half started at (100, 0), and the unfolded outline now starts on the mirror
        // line. Without rules it is alike in every size.
        ExpectPoints(back, {{0, 0}, {10, 0}, {10, 20}, {0, 20}, {-10, 20}, {-10, 0}}, "the back unfolded");
    }
}

}  // namespace

namespace {

// Without a rule table the sizes stand in the order the blocks give them, merged over the
// pieces, with the sample size as the base; the sample block's piece labels (the material
// among them) hold for the piece's other sizes, which name the piece and size only.
TEST_F(AstmImport, BlockSizesKeepTheirOrderAndTheSampleBlocksLabelsHoldForEverySize)
{
    auto block = [](const char* piece, const char* size, double w) {
        Block b(std::string(piece) + "_" + size);
        b.Polyline(Rect(0, 0, w, 100))
            .Text(0, -10, std::string("Piece Name: ") + piece)
            .Text(0, -20, std::string("Size: ") + size);
        // Only the sample size's block has these labels, so their presence in S and L shows that
        // they were handed on.
        if (std::string(size) == "M")
            b.Text(0, -30, "Material: DENIM").Text(0, -40, "Quantity: 2").Text(0, -50, "Category: C1");
        return b;
    };
    Drawing d;
    // FRONT alone gives M before L and BACK alone gives S before M; S, M, L is the one order that
    // satisfies both.
    d.Add(block("FRONT", "M", 100))
        .Add(block("FRONT", "L", 110))
        .Add(block("BACK", "S", 90))
        .Add(block("BACK", "M", 100))
        .Text("Sample Size: M");
    // This text must lose to the DENIM label; it would be used only for a piece without a material
    // of its own.
    ctx.callerText = "COTTON";
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.sizes, (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(out.base, 1);
    ASSERT_EQ(out.pieces.size(), 6u);
    // FRONT in S and BACK in L are copies of each one's first size drawn.
    const double width[] = {10, 10, 11, 9, 10, 9};
    // The filled-in sizes are records 0 and 5. FRONT in S has the 10 cm of its M, while BACK in L
    // has the 9 cm of its S, which is drawn before its M.
    for (int i = 0; i < 6; ++i) {
        const Piece& p = out.pieces[i];
        SCOPED_TRACE(p.name + " " + std::to_string(p.sizeIndex));
        EXPECT_EQ(p.name, i < 3 ? "FRONT" : "BACK");
        EXPECT_EQ(p.sizeIndex, i % 3);
        EXPECT_EQ(p.material, "DENIM");
        EXPECT_EQ(p.quantity, 2);
        EXPECT_EQ(p.category, "C1");
        EXPECT_NEAR(p.points[1].x, width[i], 1e-4);
    }
}

}  // namespace

namespace {

// A sew line inside the boundary: for the pattern program the piece is its sew line, with
// the seam width of every point, and the boundary its linked cut line in every size; other
// callers get the boundary with the sew line inside.
TEST_F(AstmImport, ASewLineInsideTheBoundaryMakesThePieceWithItsCutLine)
{
    Block m("BACK_M"), l("BACK_L");
    // The sew line lies 10 mm inside the boundary on all four sides, which gives a seam width of 1
    // cm at every corner.
    m.Polyline(Rect(-10, -10, 210, 260))
        .Polyline(Rect(0, 0, 200, 250), "14")
        .Polyline(Rect(50, 50, 80, 80), "14")  // the sew line of a detail
        .Notch(-10, -10, 45, 5, 2)
        .Dependency(-10, -10, -10, -10)
        .Text(0, -20, "Piece Name: BACK")
        .Text(0, -30, "Size: M");
    l.Polyline(Rect(-10, -10, 210, 270))
        .Polyline(Rect(0, 0, 200, 260), "14")
        .Text(0, -20, "Piece Name: BACK")
        .Text(0, -30, "Size: L");
    Block xl("BACK_XL");
    xl.Polyline(Rect(-10, -10, 210, 280)).Text(0, -20, "Piece Name: BACK").Text(0, -30, "Size: XL");
    Drawing without;
    without.Add(m).Add(l).Add(xl);
    // XL has only a boundary. Linking the other two would leave one size without a partner, so all
    // three come in as plain boundaries.
    ASSERT_EQ(Run(without), 1);
    EXPECT_EQ(Out().linkEnds, 0) << "a size without its sew line: no size is linked";
    EXPECT_EQ(Out().pieces.size(), 3u);
    Drawing d;
    d.Add(m).Add(l).Text("Sample Size: M");
    for (int caller : {3, 1}) {
        SCOPED_TRACE(caller);
        // A fresh context keeps the first caller's results out of the second run; the caller has
        // to be set again after it.
        ctx = ImportContext{};
        ctx.callerKind = caller;
        ASSERT_EQ(Run(d), 1);
        const Design out = Out();
        ASSERT_TRUE(out.ok);
        if (caller != 3) {
            ASSERT_EQ(out.pieces.size(), 2u);
            EXPECT_EQ(out.linkEnds, 0);
            ExpectPoints(out.pieces[0], {{-1, -1}, {21, -1}, {21, 26}, {-1, 26}}, "the cut line");
            // For this caller the boundary remains the piece, with the notch, its sew line and the
            // detail's sew line as items.
            ASSERT_EQ(out.pieces[0].items.size(), 3u);
            EXPECT_EQ(out.pieces[0].items[1].code, 10006) << "the sew line inside";
            continue;
        }
        ASSERT_EQ(out.pieces.size(), 4u);
        EXPECT_EQ(out.linkEnds, 1);
        for (int s = 0; s < 2; ++s) {
            // Each size takes two neighbouring records, the sew line first and its cut line after
            // it, so size s is found at 2 * s and 2 * s + 1.
            const Piece &sew = out.pieces[2 * s], &cut = out.pieces[2 * s + 1];
            // The sew line is 250 mm high in M and 260 in L; the cut line goes 1 cm beyond it at
            // both ends.
            const double h = 25 + s;
            EXPECT_FALSE(sew.linked);
            EXPECT_TRUE(cut.linked);
            EXPECT_EQ(sew.sizeIndex, s);
            EXPECT_EQ(cut.sizeIndex, s);
            EXPECT_EQ(sew.number, cut.number);
            ExpectPoints(sew, {{0, 0}, {20, 0}, {20, h}, {0, h}}, "the sew line");
            ExpectPoints(cut, {{-1, -1}, {21, -1}, {21, h + 1}, {-1, h + 1}}, "the cut line");
            for (const Point& q : sew.points)
                EXPECT_NEAR(q.seamWidth, 1, 1e-5);
            // The detail's sew line is drawn in M only and is not handed on to L, unlike the notch
            // below.
            ASSERT_EQ(sew.items.size(), s == 0 ? 1u : 0u) << "the sew line is the piece; the detail's stays";
            if (s == 0) {
                EXPECT_EQ(sew.items[0].code, 10006);
            }
            // The notch drawn in the sample size's block only is every size's.
            ASSERT_EQ(cut.items.size(), 1u) << "the cut line's notch";
            EXPECT_NEAR(cut.items[0].first[0], -1, 1e-5);
            EXPECT_NEAR(cut.items[0].first[1], -1, 1e-5);
        }
    }
}

}  // namespace

namespace {

// A straight open line, of two points or of more, is written as internal lines between two
// ends, one a segment, with the kind of its layer; a line with a curve point, and one whose
// point carries a notch, stay lines of points.
TEST_F(AstmImport, StraightInternalLinesAreWrittenAsLinesBetweenTwoEnds)
{
    Block b("A");
    b.Polyline(Rect(0, 0, 200, 200))
        .Line(10, 10, 50, 10, "8")
        .Polyline({{10, 30}, {50, 30}}, "14", false)
        .Line(10, 50, 50, 50, "25")
        .Line(10, 70, 50, 70, "11")
        .Polyline({{10, 90}, {30, 95}, {50, 90}, {70, 90}}, "8", false)
        .Line(10, 110, 50, 110, "8")
        .Notch(50, 110, 90, 5, 2)
        .Dependency(50, 110, 50, 110)
        .Polyline({{10, 130, 0.4}, {30, 130}, {50, 130}}, "25", false)
        .Text(0, -10, "Piece Name: A");
    Drawing d;
    d.Add(b);
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.pieces.size(), 1u);
    const std::vector<Item>& items = out.pieces[0].items;
    // Four single lines, three segments of the four-point line, and the two lines that stay whole.
    ASSERT_EQ(items.size(), 9u);
    // The code follows the layer whatever the form of the item: 8 gives 10001, 14 gives 10006, 25
    // gives 10008 and 11 gives 10000.
    const struct {
        int kind, code;
        double x1, y1, x2, y2;
    } want[] = {{2, 10001, 1, 1, 5, 1}, {2, 10006, 1, 3, 5, 3},    {2, 10008, 1, 5, 5, 5},
                {2, 10000, 1, 7, 5, 7}, {2, 10001, 1, 9, 3, 9.5},  {2, 10001, 3, 9.5, 5, 9},
                {2, 10001, 5, 9, 7, 9}, {74, 10001, 1, 11, 5, 11}, {74, 10008, 1, 13, 5, 13}};
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].kind, want[i].kind);
        EXPECT_EQ(items[i].code, want[i].code);
        // A straight segment is stored by its two ends, the others as a list of vertices. For
        // those only the start is compared, so the last two numbers of their rows are not used.
        if (want[i].kind == 2) {
            EXPECT_NEAR(items[i].first[0], want[i].x1, 1e-5);
            EXPECT_NEAR(items[i].first[1], want[i].y1, 1e-5);
            EXPECT_NEAR(items[i].second[0], want[i].x2, 1e-5);
            EXPECT_NEAR(items[i].second[1], want[i].y2, 1e-5);
        } else {
            EXPECT_NEAR(items[i].vertices.front().x, want[i].x1, 1e-5);
            EXPECT_NEAR(items[i].vertices.front().y, want[i].y1, 1e-5);
        }
    }
    ASSERT_EQ(items[7].notches.size(), 1u) << "the notch of the line's end";
    // The bulge's points are added between the first two vertices, so the test looks for a curve
    // flag anywhere in the line.
    EXPECT_TRUE(std::any_of(items[8].vertices.begin(), items[8].vertices.end(), [](const Item::Vertex& v) {
        return v.flags & 1;
    })) << "the bulge's curve points";
}

}  // namespace

namespace {

// A drawing none of whose layers is an ASTM layer comes in as its outlines only, and says
// so; a drawing on the ASTM layers says nothing.
TEST_F(AstmImport, ADrawingOnNoneOfTheLayersSaysItsPiecesAreOutlinesOnly)
{
    const struct {
        const char* layer;
        bool told;
    } cases[] = {{"OUTLINE", true}, {"0", true}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        // Notices are gathered in the context, so a message left from one case would be found
        // again in the next.
        ctx = ImportContext{};
        ctx.callerKind = 3;
        Block b("A");
        b.Polyline(Rect(0, 0, 100, 100), c.layer)
            .Text(0, -10, "Piece Name: FRONT", c.layer)
            .Line(10, 10, 50, 10, c.layer);
        Drawing d;
        d.Add(b);
        ASSERT_EQ(Run(d), 1);
        const Design out = Out();
        // The polyline counts as a boundary even on an unknown layer, which is why a piece comes
        // in at all.
        ASSERT_EQ(out.pieces.size(), 1u);
        EXPECT_EQ(out.pieces[0].points.size(), 4u);
        // Two fragments are searched for instead of the whole sentence, so the message can be
        // reworded around them.
        const bool told = std::any_of(ctx.notices.begin(), ctx.notices.end(), [](const std::string& n) {
            return n.find("ASTM layer") != std::string::npos && n.find("outlines") != std::string::npos;
        });
        EXPECT_EQ(told, c.told) << ::testing::PrintToString(ctx.notices);
        // A text off the ASTM layers is not read as a label, so the piece stays without a name.
        EXPECT_EQ(out.pieces[0].name, c.told ? "" : "FRONT");
    }
}

}  // namespace

namespace {

// A piece drawn block by block with its notches, annotation and drill hole in the sample
// size's block only: every size's record holds them, each where its own drawing lies there;
// a size that draws its own keeps them.
TEST_F(AstmImport, EverySizeTakesTheItemsOnlyItsSampleSizesBlockDraws)
{
    const std::vector<V> outline = {{0, 0}, {100, 0}, {100, 100}, {100, 200}, {0, 200}};
    // Widens the right side by g and raises the top by 2g. The middle point (100, 100) moves
    // sideways only, since its y is below 150: for g = 10 it goes to (110, 100).
    auto grown = [&](double g) {
        std::vector<V> v = outline;
        for (V& p : v) {
            p.x += p.x > 50 ? g : 0;
            p.y += p.y > 150 ? 2 * g : 0;
        }
        return v;
    };
    Block m("FRONT_M"), l("FRONT_L"), s("FRONT_S");
    m.Polyline(outline)
        .Notch(100, 100, 180, 5, 2)
        .Dependency(100, 100, 100, 100)
        .Text(90, 190, "FRONT", "15")
        .Point(80, 20, 2, "13")
        .Text(0, -10, "Piece Name: FRONT")
        .Text(0, -20, "Size: M");
    l.Polyline(grown(10)).Text(0, -10, "Piece Name: FRONT").Text(0, -20, "Size: L");
    // S is 10 mm narrower, so its own notch is drawn at x = 90, exactly where the sample's notch
    // would be carried to.
    s.Polyline(grown(-10))
        .Notch(90, 100, 180, 5, 2)
        .Dependency(90, 100, 90, 100)
        .Text(0, -10, "Piece Name: FRONT")
        .Text(0, -20, "Size: S");
    Drawing d;
    d.Add(s).Add(l).Add(m).Text("Sample Size: M");
    ASSERT_EQ(Run(d), 1);
    const Design out = Out();
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.pieces.size(), 3u);
    // The sample's annotation as written (its insertion point where the text stands).
    const Piece* sample = nullptr;
    // The sample is recognised by its width of 10 cm, so the search does not depend on the order
    // in which the sizes are written.
    for (const Piece& p : out.pieces)
        if (p.points.size() == 5 && std::fabs(p.points[1].x - 10) < 1e-4)
            sample = &p;
    ASSERT_NE(sample, nullptr);
    float textY = 0;
    // The height of the text is taken from the sample's record, and the other sizes are then
    // compared with it instead of with the drawn 190 mm.
    for (const Item& i : sample->items)
        if (!i.text.empty())
            textY = i.first[1];
    for (const Piece& p : out.pieces) {
        SCOPED_TRACE(p.sizeIndex);
        ASSERT_EQ(p.points.size(), 5u);
        // The size's growth at the sample's items (all at the piece's right side).
        const double g = p.points[1].x - 10;
        // Three items in each size: L receives all of them from the sample, and S receives the
        // text and the hole but keeps its own notch.
        ASSERT_EQ(p.items.size(), 3u);
        int notches = 0, texts = 0, holes = 0;
        for (const Item& i : p.items) {
            if (i.kind == 11) {
                ++notches;
                EXPECT_NEAR(i.first[0], 10 + g, 1e-4) << "the notch at the size's own vertex";
                EXPECT_NEAR(i.first[1], 10, 1e-4);
            } else if (!i.text.empty()) {
                ++texts;
                EXPECT_EQ(i.text, "FRONT");
                EXPECT_NEAR(i.first[0], 9 + g, 1e-4) << "the annotation moves with the vertex nearest it";
                // The text at (90, 190) is nearest to the corner (100, 200), which moves by g
                // across and 2g up, so in L it is 2 cm higher than in the sample.
                EXPECT_NEAR(i.first[1], textY + 2 * g, 1e-4);
            } else {
                ++holes;
                EXPECT_NEAR(i.first[0], 8 + g, 1e-4) << "the drill hole moves with the vertex nearest it";
                // The hole at (80, 20) is nearest to the lower right corner, which moves sideways
                // only, so its height is the same in all sizes.
                EXPECT_NEAR(i.first[1], 2, 1e-4);
            }
        }
        // Handing on the sample's notch as well would put a second one on the same vertex of S.
        EXPECT_EQ(notches, 1) << "the size's own notch is not doubled";
        EXPECT_EQ(texts, 1);
        EXPECT_EQ(holes, 1);
    }
}

}  // namespace
