// The design stream of an ASTM import, with every kind of record its writer emits, opened
// by the design reader.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"
#include "import/tests/AstmTesting.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using astmtest::Block;
using astmtest::Drawing;

// Both tests run the same chain: a drawing is written to a temporary folder, switch_read turns it
// into a design stream, OpenDesignFile loads that stream into the global Design(), and the checks
// read the model from there.
class ImportedAstmDesign : public PatronaTest {
protected:
    void TearDown() override
    {
        // This comes before the base class's teardown, so that a test that stops at a failed
        // ASSERT still lets go of its design file first.
        CloseHeldDesignFile();
        PatronaTest::TearDown();
    }
};

TEST_F(ImportedAstmDesign, EveryKindOfItemOpensInThePatternProgram)
{
    // Each rule lists one x,y pair per size, in the order S M L. Rule 1 moves a point by 5 in x at
    // L, rule 2 by 5 in y; both leave the sample size M at 0,0.
    const char* table = "UNITS: METRIC\nNUMBER OF SIZES: 3\nSIZE LIST: S M L\nSAMPLE SIZE: M\n"
                        "RULE: DELTA 1\n-5,0 0,0 5,0\nRULE: DELTA 2\n0,-5 0,0 0,5\nEND";
    Block b("FRONT_M");
    // The outline has five vertices, and the bulge 0.2 at (100, 0) bends the edge up to (100,
    // 100). Coordinates come out divided by ten, so (100, 200) opens as (10, 20).
    b.Polyline({{0, 0}, {100, 0, 0.2}, {100, 100, 0, 8}, {100, 200}, {0, 200}})
        .Polyline({{20, 20}, {20, 50}, {20, 80}}, "8", false)
        .Polyline({{60, 60}, {70, 60}, {70, 70}}, "14", true)
        .Notch(100, 200, 270, 5, 2)
        .Dependency(100, 200, 100, 200)
        .Notch(20, 50, 0, 4, 0)
        .Dependency(20, 50, 20, 50)
        .Line(50, 20, 50, 180, "7")
        .Point(40, 40, 2, "13")
        .Point(60, 40, 0, "9")
        .Raw("0\nCIRCLE\n8\n11\n10\n50\n20\n60\n40\n5\n")
        .Text(50, 150, "right front", "15")
        .Line(0, 0, 0, 10, "5", "UP")
        .Text(40, 40, "# 1, UP", "13")
        .Text(100, 0, "# 1, up")
        .Text(100, 200, "# 2")
        .Text(50, 150, "# 2", "15")
        .Text(0, -10, "Piece Name: FRONT")
        .Text(0, -20, "Size: M")
        .Text(0, -30, "Category: TOP")
        .Text(0, -40, "Annotation: left")
        .Text(0, -50, "Quantity: 2, 1")
        .Text(0, -60, "Rotation: 90")
        .Text(0, -70, "Flip: x")
        .Text(0, -80, "Tilt: 5")
        .Text(0, -90, "Fold: yes");
    Drawing d;
    d.Add(b)
        .Text("Style Name: JACKET")
        .Text("Grade Rule Table: front")
        .Text("Sample Size: M")
        .Raw("0\nLINE\n8\n9\n10\n0\n20\n0\n11\n50\n21\n0\n");
    // No call is handed this file. Its name matches the drawing's "Grade Rule Table: front" text,
    // so the two must change together.
    env.Write("front.txt", table);
    env.Write("in.d13", d.Str());
    ImportContext ctx;
    ctx.callerKind = 3;
    const std::string out = env.Path("out.dsn");
    ASSERT_EQ(switch_read(1.0, ImportFormatAstm, env.Path("in.d13").c_str(), out.c_str(), &ctx), 1)
        << ctx.failure;
    ASSERT_EQ(OpenDesignFile(out), DesignReadOk)
        << static_cast<int>(LastDesignOpenProblem()) << " at " << LastDesignReadErrorPosition();
    ASSERT_EQ(Design().SizeCount, 3);
    EXPECT_EQ(Design().BaseSizeIndex, 1);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement& piece = *Design().PieceArray->GetAt(0);
    // The block is called FRONT_M; the name comes from the "Piece Name" text instead.
    EXPECT_EQ(piece.GetName(), "FRONT");
    EXPECT_EQ(piece.GetPointCount(), 8) << "the bulge's three arc points";
    int notches = 0, contours = 0, contourNotches = 0, specials = 0;
    for (int k = 0; k < piece.GetPointCount(); ++k)
        notches += piece.GetPointAt(k)->GetNotches().GetSize();
    // The notch at (20, 50) sits on the middle vertex of the layer 8 line, so it is counted on a
    // contour and not among the outline's notches.
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        ++specials;
        if (s->GetSpecialKind() != SpecialKindContour)
            continue;
        ++contours;
        const auto* c = static_cast<CspContour*>(s);
        for (int k = 0; k < c->GetPointCount(); ++k)
            contourNotches += c->GetPointAt(k)->GetNotches().GetSize();
    }
    EXPECT_EQ(notches, 1) << "the boundary's notch on its point";
    EXPECT_EQ(contours, 2) << "the internal line and the sew line";
    EXPECT_EQ(contourNotches, 1);
    EXPECT_GT(specials, contours) << "the grain line, the text and the points besides";
    // The points graded into L: a ruled corner by its rule, the point between the ruled
    // corners along with them (the reader may turn the point order round).
    auto atL = [&](double x, double y) {
        // Points are found by their place at M (size 1) and answered with their place at L (size
        // 2), because an index would depend on the direction of the outline.
        for (int k = 0; k < piece.GetPointCount(); ++k) {
            double bx = 0, by = 0, lx = 0, ly = 0;
            piece.GetPointAt(k)->GetXYAtSize(1, &bx, &by);
            if (std::hypot(bx - x, by - y) < 1e-3) {
                piece.GetPointAt(k)->GetXYAtSize(2, &lx, &ly);
                return std::make_pair(lx, ly);
            }
        }
        // ASSERT macros need a function returning void, so a missing point is recorded here and a
        // dummy pair returned.
        ADD_FAILURE() << "no point at " << x << ", " << y;
        return std::make_pair(0.0, 0.0);
    };
    const auto corner = atL(10, 0), between = atL(10, 10);
    // Rule 1 at the corner is taken along the grade reference line UP (90 degrees).
    EXPECT_NEAR(corner.first, 10, 1e-3);
    // Rule 1's 5 in x becomes 0.5 after the division by ten and, turned by the reference line,
    // lands on y as 0 - 0.5.
    EXPECT_NEAR(corner.second, -0.5, 1e-3);
    EXPECT_NEAR(between.first, 10, 1e-3);
    // Halfway between the corners, -0.5 from rule 1 and +0.5 from rule 2 cancel, so the point
    // stays at y 10.
    EXPECT_NEAR(between.second, 10, 1e-3);
}

// An AAMA drawing's grading-rule texts at boundary points become the points' rule links; an
// angle after '$' that turns the rule a quarter mirrors its x link.
TEST_F(ImportedAstmDesign, AamaRuleTextsLinkTheirPointsToTheRules)
{
    Block b("FRONT");
    b.Polyline(astmtest::Rect(0, 0, 20, 30)).Text(20, 0, "#12", "2").Text(20, 30, "#3$90", "2");
    Drawing d;
    d.Add(b);
    env.Write("front.dxf", d.Str());
    ImportContext ctx;
    ctx.callerKind = 3;
    ctx.isAama = 1;
    const std::string out = env.Path("front.dsn");
    ASSERT_EQ(switch_read(1.0, ImportFormatAama, env.Path("front.dxf").c_str(), out.c_str(), &ctx), 1)
        << ctx.failure;
    ASSERT_EQ(OpenDesignFile(out), DesignReadOk);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    const Celement& piece = *Design().PieceArray->GetAt(0);
    std::map<std::pair<int, int>, const CPointRuleNames*> links;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        // Rounding gives exact integer keys despite small floating-point differences. The stored
        // pointers refer into the piece, so they hold only while the design stays loaded and
        // unedited.
        links[{static_cast<int>(std::lround(p->GetX())), static_cast<int>(std::lround(p->GetY()))}] =
            &p->RuleLink();
    }
    // Without this check, operator[] below would insert a null pointer for a missing corner, and
    // dereferencing it would crash the test.
    ASSERT_TRUE(links.count({20, 0}) && links.count({20, 30}) && links.count({0, 0}));
    const CPointRuleNames& corner = *links[{20, 0}];
    const CPointRuleNames& top = *links[{20, 30}];
    const CPointRuleNames& origin = *links[{0, 0}];
    // The text's '#' becomes '@' in the stored rule name, and the "$90" of the other text is not
    // part of its name.
    EXPECT_EQ(corner.ruleName, "@12");
    EXPECT_EQ(corner.xLink, 1);
    EXPECT_EQ(corner.yLink, 1);
    EXPECT_EQ(top.ruleName, "@3");
    EXPECT_EQ(top.xLink, -1);
    EXPECT_EQ(top.yLink, 1);
    // No text stands at (0, 0), which shows that rules link only where a text was placed.
    EXPECT_FALSE(origin.IsLinked());
}

}  // namespace
