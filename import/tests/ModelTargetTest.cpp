// The import's pieces built into a caller's datrix document through the model target. The
// test binary links its own datrix: the document, its arrays and its points are the test's,
// and the import library fills them with its private copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "import/pipeline/ImportModelTarget.h"
#include "import/pipeline/ImportProgress.h"
#include "import/tests/ImportTesting.h"
#include "platform/headless.h"
#include "platform/testing/SourceTree.h"

namespace {

using importtest::Dxf;
using importtest::ReadBytes;
using importtest::Stream;
using importtest::StreamReader;

std::string AamaPolyline(const std::vector<std::pair<double, double>>& pts)
{
    std::ostringstream e;
    e << "0\nPOLYLINE\n8\n1\n66\n1\n70\n1\n";
    for (auto [x, y] : pts)
        e << "0\nVERTEX\n8\n1\n10\n" << x << "\n20\n" << y << "\n";
    e << "0\nSEQEND\n";
    return e.str();
}

std::string AamaEntity(const char* kind, double x, double y, const char* layer, const char* text = nullptr)
{
    std::ostringstream e;
    e << "0\n" << kind << "\n8\n" << layer << "\n10\n" << x << "\n20\n" << y << "\n";
    if (text)
        e << "40\n1\n1\n" << text << "\n";
    return e.str();
}

// An AAMA drawing of one piece in three sizes, a block each; the turn point on layer 2 marks
// its grade points.
std::string AamaThreeSizes()
{
    std::string blocks;
    const char* sizes[] = {"S", "M", "L"};
    for (int i = 0; i < 3; ++i) {
        const double w = 20 + 2 * i;
        blocks += std::string("0\nBLOCK\n2\nFRONT_") + sizes[i] + "\n8\n1\n10\n0\n20\n0\n" +
                  AamaPolyline({{0, 0}, {w, 0}, {w, 30}, {0, 30}}) +
                  AamaEntity("TEXT", 2, 10, "1", "Piece Name: FRONT") +
                  AamaEntity("TEXT", 2, 5, "1", (std::string("Size: ") + sizes[i]).c_str()) +
                  AamaEntity("POINT", w, 0, "2") + "0\nENDBLK\n";
    }
    return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
}

// An HP-GL plot of a round piece: a polygon of 180 corners, each a turn of 2 degrees (curve
// points by the spline angle), and a square with sharp corners.
std::string HpglRoundAndSquare()
{
    std::ostringstream e;
    e << "IN;PU";
    for (int k = 0; k <= 180; ++k) {
        const double a = k * 3.141592653589793 / 90;
        e << static_cast<int>(8000 + 4000 * std::cos(a)) << "," << static_cast<int>(8000 + 4000 * std::sin(a))
          << (k == 0 ? ";PD" : (k == 180 ? ";" : ","));
    }
    e << "PU20000,4000;PD28000,4000,28000,12000,20000,12000,20000,4000;PU;";
    return e.str();
}

// Two pieces in a frame; the first holds an open polyline, an internal line of three points.
std::string DxfWithInternalLine()
{
    std::string d = importtest::TwoPiecesInAFrame().Str();
    const std::string line =
        "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n15\n20\n20\n10\n25\n20\n30\n10\n35\n20\n20\n";
    d.insert(d.rfind("0\nENDSEC\n"), line);
    return d;
}

class ModelTarget : public ::testing::Test {
protected:
    platform::testing::TestEnv env{"import-test"};
    CAllData doc;
    ImportModelTarget target;

    void SetUp() override
    {
        ASSERT_EQ(doc.CreateObjects(), 1);
        target.data = &doc;
    }
    void TearDown() override { SetImportEscapeKeySource({}); }

    // One run of the drawing; the stream's bytes, or "" when the run failed.
    std::string Run(const std::string& drawing, int format, double scale, ImportModelTarget* to,
                    const char* out = "out.dsn")
    {
        env.Write("in.txt", drawing);
        ImportContext ctx;
        ctx.callerKind = 7;
        ctx.modelTarget = to;
        if (switch_read(scale, format, env.Path("in.txt").c_str(), env.Path(out).c_str(), &ctx) != 1)
            return {};
        EXPECT_EQ(to ? to->context : nullptr, to ? &ctx : nullptr);
        return ReadBytes(env.Path(out));
    }
    CElementArray& Pieces() { return *doc.GetElementArray(); }
};

struct Drawing {
    const char* name;
    std::string text;
    int format;
    double scale;
    size_t pieces;
};

// Each written piece is one piece of the document: value 1 set, its outline a closed
// "External Contour" of the stream's (scaled) points with the stream's grade and curve
// points; and the stream is the same byte for byte as the one a run without a target writes.
TEST_F(ModelTarget, EveryWrittenPieceBecomesAPieceOfTheDocumentAndTheStreamStaysTheSame)
{
    const Drawing drawings[] = {
        {"dxf", importtest::TwoPiecesInAFrame().Str(), ImportFormatDxf, 10.0, 2},
        {"aama", AamaThreeSizes(), ImportFormatAama, 2.54, 3},
        {"hpgl", HpglRoundAndSquare(), ImportFormatHpgl, 1.0, 2},
    };
    int curves = 0;
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        Pieces().Clear();
        const std::string plain = Run(d.text, d.format, d.scale, nullptr, "plain.dsn");
        const std::string built = Run(d.text, d.format, d.scale, &target);
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(built, plain);
        const Stream s = StreamReader(built).Read();
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.pieces.size(), d.pieces);
        ASSERT_EQ(Pieces().GetSize(), static_cast<int>(d.pieces));
        if (d.format == ImportFormatAama) {
            // The corners at their scaled places: the widest point of size L is 24 in.
            double maxX = 0;
            for (int i = 0; i < Pieces().GetAt(2)->GetExtContour()->GetSize(); ++i)
                maxX = std::max(maxX, Pieces().GetAt(2)->GetExtContour()->GetP(i)->x);
            EXPECT_NEAR(maxX, 24 * 2.54, 1e-4);
        }
        for (size_t k = 0; k < d.pieces; ++k) {
            SCOPED_TRACE(k);
            const importtest::StreamPiece& sp = s.pieces[k];
            CElement* p = Pieces().GetAt(static_cast<int>(k));
            EXPECT_EQ(p->GetValue(1), 1);
            ASSERT_GE(p->GetSize(), 1);
            CContour* c = p->GetExtContour();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->GetType(), OBJ_CONTOUR_OUTER);
            EXPECT_EQ(std::string(c->GetName()), "External Contour");
            EXPECT_EQ(c->IsClosed(), 1);
            ASSERT_EQ(c->GetSize(), static_cast<int>(sp.points.size()));
            for (int i = 0; i < c->GetSize(); ++i) {
                CPointInfo* q = c->GetP(i);
                EXPECT_EQ(q->GetType(), OBJ_POINTINFO);
                EXPECT_NEAR(q->x, sp.points[i].first, 1e-3 * d.scale);
                EXPECT_NEAR(q->y, sp.points[i].second, 1e-3 * d.scale);
                EXPECT_EQ(q->GetGradePoint(), sp.gradePoint[i]) << i;
                EXPECT_EQ(q->GetCurvePoint(), sp.curvePoint[i]) << i;
                curves += q->GetCurvePoint();
            }
        }
    }
    EXPECT_GT(curves, 0);  // the round piece's
}

TEST_F(ModelTarget, AnInternalPolylineBecomesAnOpenInternalContourOfItsPiece)
{
    const Stream s = StreamReader(Run(DxfWithInternalLine(), ImportFormatDxf, 1.0, &target)).Read();
    ASSERT_TRUE(s.ok);
    const importtest::StreamPiece::Element* line = nullptr;
    for (const importtest::StreamPiece& sp : s.pieces)
        for (const importtest::StreamPiece::Element& e : sp.elements)
            if (e.type == 9 && !e.closed)
                line = &e;
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), 3u);
    ASSERT_EQ(Pieces().GetSize(), 2);
    CElement* withLine = nullptr;
    for (int k = 0; k < 2; ++k)
        if (Pieces().GetAt(k)->GetSize() > 1)
            withLine = Pieces().GetAt(k);
    ASSERT_NE(withLine, nullptr);
    ASSERT_EQ(withLine->GetSize(), 2);
    auto* inner = static_cast<CContour*>(withLine->GetObj(1));
    EXPECT_EQ(inner->GetType(), OBJ_CONTOUR_INTERNAL);
    EXPECT_EQ(std::string(inner->GetName()), "Internal Contour");
    EXPECT_EQ(inner->IsClosed(), 0);
    // Every vertex, the open line's end included, with the stream's flags (bit value 1 a
    // curve point, 2 not a grade point).
    const double want[][2] = {{15, 20}, {25, 30}, {35, 20}};
    ASSERT_EQ(inner->GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(inner->GetP(i)->x, want[i][0]) << i;
        EXPECT_DOUBLE_EQ(inner->GetP(i)->y, want[i][1]) << i;
        EXPECT_EQ(inner->GetP(i)->GetCurvePoint(), line->flags[i] & 1) << i;
        EXPECT_EQ(inner->GetP(i)->GetGradePoint(), (line->flags[i] & 2) ? 0 : 1) << i;
    }
    EXPECT_EQ(inner->GetP(0)->GetGradePoint(), 1);
    EXPECT_EQ(inner->GetP(2)->GetGradePoint(), 1);
}

// Without a target, or with one that has no document, nothing is built and the stream is the
// same.
TEST_F(ModelTarget, WithoutATargetOrADocumentNothingIsBuilt)
{
    const std::string drawing = importtest::TwoPiecesInAFrame().Str();
    const std::string plain = Run(drawing, ImportFormatDxf, 1.0, nullptr, "plain.dsn");
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(Pieces().GetSize(), 0);
    ImportModelTarget empty;
    EXPECT_EQ(Run(drawing, ImportFormatDxf, 1.0, &empty), plain);
    EXPECT_EQ(empty.piece, nullptr);
    EXPECT_EQ(empty.outline, nullptr);
    EXPECT_EQ(empty.AddOutlinePoint(nullptr), nullptr);
}

// A cancelled run reports failure and leaves the document with the pieces it had before.
TEST_F(ModelTarget, AFailedRunTakesItsPiecesOutAgain)
{
    const std::string drawing = importtest::TwoPiecesInAFrame().Str();
    ASSERT_FALSE(Run(drawing, ImportFormatDxf, 1.0, &target).empty());
    ASSERT_EQ(Pieces().GetSize(), 2);
    CElement* first = Pieces().GetAt(0);
    // Escape is pressed once the run has built a piece of its own (the run asks again at its end).
    int most = 0;
    SetImportEscapeKeySource([this, &most] {
        most = std::max(most, Pieces().GetSize());
        return Pieces().GetSize() > 2;
    });
    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    EXPECT_TRUE(Run(drawing, ImportFormatDxf, 1.0, &target).empty());
    EXPECT_GT(most, 2);
    ASSERT_EQ(Pieces().GetSize(), 2);
    EXPECT_EQ(Pieces().GetAt(0), first);
    EXPECT_EQ(target.piece, nullptr);
    EXPECT_EQ(target.outline, nullptr);
}

// The filled document is the caller's own: its datrix stores it and reads it back whole.
TEST_F(ModelTarget, TheCallerStoresTheFilledDocumentAndReadsItBack)
{
    ASSERT_FALSE(Run(AamaThreeSizes(), ImportFormatAama, 1.0, &target).empty());
    ASSERT_EQ(Pieces().GetSize(), 3);
    CGenFileMem m;
    m.SetFrmt(CGenFile::kMagicFull);
    ASSERT_EQ(m.Open(nullptr, 2), 1);
    doc.Store(m);
    CGenFileMem back;
    back.WriteD(m.GetBuffer(), static_cast<unsigned>(m.GetLength()));
    back.SeekBeg(0);
    ASSERT_EQ(back.Open(nullptr, 1), 1);
    CAllData copy;
    ASSERT_EQ(copy.Load(back), 1) << copy.GetLoadError();
    ASSERT_EQ(copy.GetElementArray()->GetSize(), 3);
    for (int k = 0; k < 3; ++k) {
        CContour* a = Pieces().GetAt(k)->GetExtContour();
        CContour* b = copy.GetElementArray()->GetAt(k)->GetExtContour();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::string(b->GetName()), "External Contour");
        EXPECT_EQ(copy.GetElementArray()->GetAt(k)->GetValue(1), 1);
        ASSERT_EQ(b->GetSize(), a->GetSize());
        for (int i = 0; i < a->GetSize(); ++i) {
            EXPECT_EQ(b->GetP(i)->x, a->GetP(i)->x);
            EXPECT_EQ(b->GetP(i)->y, a->GetP(i)->y);
            EXPECT_EQ(b->GetP(i)->GetGradePoint(), a->GetP(i)->GetGradePoint());
        }
    }
}

}  // namespace

namespace {

// An ASTM exchange drawing (its own writer) builds its pieces into the document as well, one
// a size, each outline closed round the size's boundary in cm (the drawing's mm).
TEST_F(ModelTarget, AnAstmDrawingsPiecesComeIntoTheDocument)
{
    const std::string drawing =
        ReadBytes((platform::testing::SourceRoot() / "import/tests/fixtures/astm-sll-36-44.dxf").string());
    ASSERT_FALSE(Run(drawing, ImportFormatAstm, 1.0, &target).empty());
    ASSERT_EQ(Pieces().GetSize(), 2);
    double widths[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        CContour* c = Pieces().GetAt(k)->GetExtContour();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::string(c->GetName()), "External Contour");
        ASSERT_GT(c->GetSize(), 3);
        double x0 = 1e9, x1 = -1e9;
        for (int i = 0; i < c->GetSize(); ++i) {
            x0 = std::min(x0, c->GetP(i)->x);
            x1 = std::max(x1, c->GetP(i)->x);
        }
        widths[k] = x1 - x0;
        EXPECT_GT(widths[k], 10);
        EXPECT_LT(widths[k], 200);
    }
    EXPECT_NE(widths[0], widths[1]);  // two sizes
}

}  // namespace
