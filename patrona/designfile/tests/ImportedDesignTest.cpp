// The design stream of the CAD import, opened by the design reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"
#include "import/tests/ImportTesting.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class ImportedDesign : public PatronaTest {
protected:
    void TearDown() override
    {
        CloseHeldDesignFile();
        PatronaTest::TearDown();
    }
    static Celement& Piece(int i) { return *Design().PieceArray->GetAt(i); }
    // The DXF drawing converted at the scale and its stream opened as the design.
    void ConvertAndOpen(const std::string& dxf, double scale = 1.0)
    {
        env.Write("drawing.dxf", dxf);
        ImportContext ctx;
        ctx.callerKind = 3;
        const std::string out = env.Path("drawing.dsn");
        ASSERT_EQ(switch_read(scale, ImportFormatDxf, env.Path("drawing.dxf").c_str(), out.c_str(), &ctx), 1)
            << ctx.failure;
        ASSERT_EQ(OpenDesignFile(out), DesignReadOk) << "damaged at " << LastDesignReadErrorPosition();
    }
    static int Contours(Celement& piece, std::vector<CspContour*>* out)
    {
        int n = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindContour) {
                ++n;
                out->push_back(static_cast<CspContour*>(s));
            }
        return n;
    }
};

TEST_F(ImportedDesign, TwoRectanglesInASheetFrameOpenAsTwoPiecesOneWithItsHole)
{
    env.Write("drawing.dxf", importtest::TwoPiecesInAFrame().Str());
    ImportContext ctx;
    ctx.callerKind = 3;
    const std::string out = env.Path("drawing.dsn");
    ASSERT_EQ(switch_read(1.0, ImportFormatDxf, env.Path("drawing.dxf").c_str(), out.c_str(), &ctx), 1)
        << ctx.failure;
    ASSERT_EQ(OpenDesignFile(out), DesignReadOk);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    std::vector<CspContour*> holes;
    EXPECT_EQ(Piece(0).GetPointCount(), 4);
    EXPECT_EQ(Piece(1).GetPointCount(), 4);
    EXPECT_EQ(Contours(Piece(0), &holes), 1);
    EXPECT_EQ(Contours(Piece(1), &holes), 0);
    ASSERT_EQ(holes.size(), 1u);
    ASSERT_EQ(holes[0]->GetPointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        double x = 0, y = 0;
        holes[0]->GetPointBaseXY(i, &x, &y);
        EXPECT_TRUE(x == 60 || x == 80) << x;
        EXPECT_TRUE(y == 20 || y == 40) << y;
    }
}

TEST_F(ImportedDesign, ACircularHoleOpensAsOneInternalElementOfItsPiece)
{
    importtest::Dxf d;
    d.LineRect(0, 0, 100, 60).LwRect(10, 10, 50, 30).Circle(30, 20, 3);
    env.Write("drawing.dxf", d.Str());
    ImportContext ctx;
    ctx.callerKind = 3;
    const std::string out = env.Path("drawing.dsn");
    ASSERT_EQ(switch_read(1.0, ImportFormatDxf, env.Path("drawing.dxf").c_str(), out.c_str(), &ctx), 1);
    ASSERT_EQ(OpenDesignFile(out), DesignReadOk);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    int specials = 0;
    for (Cspecial_list* s = Piece(0).GetFirstSpecial(); s; s = s->GetNextSpecial())
        ++specials;
    EXPECT_EQ(specials, 1);
}

TEST_F(ImportedDesign, RecognisedItemsOpenAsTheSpecialsOfTheirPiece)
{
    // A pentagon with an internal line, a drill mark, a text, a round hole and a named piece.
    importtest::Dxf d;
    d.Line(0, 0, 60, 0)
        .Line(60, 0, 60, 40)
        .Line(60, 40, 30, 50)
        .Line(30, 50, 0, 40)
        .Line(0, 40, 0, 0)
        .Line(5, 5, 25, 5)
        .Circle(10, 20, 0.1)
        .Circle(40, 30, 3)
        .Text(5, 30, "grain")
        .Text(20, 20, "Piece Name: FRONT");
    ASSERT_NO_FATAL_FAILURE(ConvertAndOpen(d.Str()));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement& piece = Piece(0);
    EXPECT_EQ(piece.GetName(), "FRONT");
    std::vector<int> kinds;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        kinds.push_back(s->GetSpecialKind());
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds,
              (std::vector<int>{SpecialKindButton, SpecialKindLine, SpecialKindText, SpecialKindCircle}));
}

// Notches recognised on the outline come in as notches of the outline's points.
TEST_F(ImportedDesign, RecognisedNotchesOpenOnTheOutline)
{
    importtest::Dxf d;
    d.LineRect(0, 0, 100, 60);
    d.LwRect(10, 10, 50, 40);
    d.Line(30, 40, 30, 39.4);
    env.Write("drawing.dxf", d.Str());
    ImportContext ctx;
    ctx.callerKind = 3;
    const std::string out = env.Path("drawing.dsn");
    ASSERT_EQ(switch_read(1.0, ImportFormatDxf, env.Path("drawing.dxf").c_str(), out.c_str(), &ctx), 1)
        << ctx.failure;
    ASSERT_EQ(OpenDesignFile(out), DesignReadOk) << static_cast<int>(LastDesignOpenProblem());
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    // On the point that starts the top edge, where the slit meets it, pointing straight in.
    Celement& piece = Piece(0);
    const Cnotch* notch = nullptr;
    const CContourPoint* owner = nullptr;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (const Cnotch* n : piece.GetPointAt(i)->GetNotches()) {
            notch = n;
            owner = piece.GetPointAt(i);
        }
    ASSERT_NE(notch, nullptr);
    EXPECT_NEAR(notch->FirstSetShape.BaseX.GetAt(0), 30, 1e-4);
    EXPECT_NEAR(notch->FirstSetShape.BaseY.GetAt(0), 40, 1e-4);
    EXPECT_NEAR(owner->GetY(), 40, 1e-4);
    EXPECT_NEAR(std::fabs(notch->FirstSetShape.PointDistance.GetAt(0)), std::fabs(owner->GetX() - 30), 1e-4);
    EXPECT_NEAR(std::remainder(notch->Angle, 180.0), 0, 1e-3);
}

}  // namespace

namespace {

// Open lines inside a piece that bend as arcs (an arc, a polyline with a bulge) reach the
// stream as points along the arc: the design reads no arcs between an element's points,
// and refused the whole stream when an arc stood there.
TEST_F(ImportedDesign, ArcsOfInternalLinesOpenAsPointsAlongTheArc)
{
    importtest::Dxf d;
    d.LineRect(0, 0, 100, 60).Arc(30, 30, 10, 0, 180);
    ASSERT_NO_FATAL_FAILURE(ConvertAndOpen(d.Str()));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    std::vector<CspContour*> lines;
    ASSERT_EQ(Contours(Piece(0), &lines), 1);
    const CspContour& arc = *lines[0];
    EXPECT_FALSE(arc.IsClosed());
    ASSERT_GT(arc.GetPointCount(), 3);
    double minY = 1e9, maxY = -1e9;
    for (int i = 0; i < arc.GetPointCount(); ++i) {
        double x = 0, y = 0;
        arc.GetPointBaseXY(i, &x, &y);
        EXPECT_NEAR(std::hypot(x - 30, y - 30), 10, 0.02) << i;
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_NEAR(maxY - minY, 10, 0.02) << "the arc's half circle, not its chord";

    // The smallest drawing that showed it: an outline through a huge coordinate and an arc.
    // Such a point lies beyond any piece: the drawing is refused, naming the point.
    env.Write("far.dxf", "0\nSECTION\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n4\n70\n1\n"
                         "10\n1e20\n10\n10\n20\n40\n0\nARC\n10\n70\n20\n30\n40\n10\n50\n0\n51\n180\n"
                         "0\nENDSEC\n0\nEOF\n");
    ImportContext ctx;
    ctx.callerKind = 3;
    EXPECT_EQ(
        switch_read(0.1, ImportFormatDxf, env.Path("far.dxf").c_str(), env.Path("far.dsn").c_str(), &ctx), 0);
    EXPECT_NE(ctx.failure.find("The drawing holds a point at (1e+19, 0) cm, beyond the limit of 1000000 cm"),
              std::string::npos)
        << ctx.failure;
}

}  // namespace
