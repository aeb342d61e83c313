// A pattern maker takes pieces drawn in another CAD system into Patrona: File > Import, the
// DXF file chosen with the dialog's Browse button, OK. The drawing's two pieces (one with a
// hole) replace the open style, show on the board and are saved with it; Undo takes them
// away. An import that the user cancels, or of a drawing without a piece, leaves the open
// style as it was and no temporary file. Notches drawn into an outline and drill circles come
// in with their piece; an AAMA exchange drawing comes in graded in its sizes. Judged by the
// board's pixels, the pieces and the saved file.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/AstmTesting.h"
#include "import/tests/ImportTesting.h"
#include "import/tests/ReaderTesting.h"
#include "patrona/dialogs/CurveBar.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Notch.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Oracle.h"
#include "plotter/dialogs/ExportDlg.h"

namespace {

namespace fs = std::filesystem;
using Dlg = CImportDlg;

class ProgramScenarioCadImport : public ProgramScreenTest {
protected:
    // The import dialog: DXF, the file through Browse and the file dialog, then OK.
    void AnswerImportDialog(const std::string& path, int format = Dlg::DxfRadio)
    {
        AnswerDialog([path, format](platform::Dialog& d) {
            for (int radio : {int(Dlg::DxfRadio), int(Dlg::AamaRadio)})
                d.CheckDlgButton(radio, radio == format ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(format);
            d.SendCommand(Dlg::BrowseButton);
            EXPECT_EQ(d.GetDlgItemText(Dlg::FileEdit), path);
            EXPECT_EQ(d.GetDlgItemText(Dlg::FileCountText), "1");
            d.SendCommand(platform::IDOK);
        });
        AnswerFileDialog(path);
    }
    // The import dialog with only `format` of all its formats ticked, the file through
    // Browse and the file dialog, then OK.
    void AnswerImportAs(const std::string& path, int format)
    {
        AnswerDialog([path, format](platform::Dialog& d) {
            for (int r = Dlg::DxfRadio; r <= Dlg::MicroJetRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == format ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(format);
            d.SendCommand(Dlg::BrowseButton);
            d.SendCommand(platform::IDOK);
        });
        AnswerFileDialog(path);
    }
    // File > Import of a DXF drawing with the dialog in centimetres; `keepsNone` answers the
    // question whether to keep the style imported before.
    void ImportDxfInCm(const std::string& path, bool keepsNone)
    {
        AnswerDialog([path](platform::Dialog& d) {
            d.CheckDlgButton(Dlg::DxfRadio, platform::BST_CHECKED);
            d.SendCommand(Dlg::DxfRadio);
            for (int r = Dlg::CmRadio; r <= Dlg::YardRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == Dlg::CmRadio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(Dlg::BrowseButton);
            d.SendCommand(platform::IDOK);
        });
        AnswerFileDialog(path);
        if (keepsNone)
            AnswerMessageBox(platform::IDNO);
        ASSERT_TRUE(Choose({"File", "Import..."})) << path;
    }
    // A drawing of a 10 x 4 inch rectangle whose header names inches, its lines ended by
    // `end`.
    static std::string InchRectangle(const std::string& end)
    {
        std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n"
                          "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n"
                          "20\n0\n10\n10\n20\n4\n10\n0\n20\n4\n0\nENDSEC\n0\nEOF\n";
        for (size_t at = dxf.find('\n'); at != std::string::npos; at = dxf.find('\n', at + end.size()))
            dxf.replace(at, 1, end);
        return dxf;
    }
    static void ExpectOnePieceOfSize(double width, double height, const std::string& what)
    {
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << what;
        const Celement& piece = *Design().PieceArray->GetAt(0);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (int k = 0; k < piece.GetPointCount(); ++k) {
            x0 = std::min(x0, piece.GetPointAt(k)->GetX()), x1 = std::max(x1, piece.GetPointAt(k)->GetX());
            y0 = std::min(y0, piece.GetPointAt(k)->GetY()), y1 = std::max(y1, piece.GetPointAt(k)->GetY());
        }
        EXPECT_NEAR(x1 - x0, width, 1e-3) << what << ": the width in cm";
        EXPECT_NEAR(y1 - y0, height, 1e-3) << what << ": the height in cm";
    }
    bool TemporaryFilesLeft() const
    {
        for (const auto& e : fs::directory_iterator(env.Home()))
            if (e.path().filename().string().starts_with("DSN"))
                return true;
        return false;
    }
    static int InnerContours(const Celement& piece)
    {
        int n = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += dynamic_cast<CspContour*>(s) != nullptr;
        return n;
    }
    static std::vector<const Cnotch*> Notches(const Celement& piece)
    {
        std::vector<const Cnotch*> out;
        for (int i = 0; i < piece.GetPointCount(); ++i)
            for (const Cnotch* n : piece.GetPointAt(i)->GetNotches())
                out.push_back(n);
        return out;
    }
    // A drawing in millimetres made by another program (ezdxf): `entities` are Python lines
    // adding to `msp` (math imported). Its path, or "" when ezdxf does not run.
    std::string DrawnByEzdxf(const std::string& name, const std::string& entities)
    {
        env.Write("make.py", "import sys, math, ezdxf\n"
                             "doc = ezdxf.new('R2000')\n"
                             "doc.units = 5\n"
                             "msp = doc.modelspace()\n" +
                                 entities + "doc.saveas(sys.argv[1])\n");
        const std::string drawing = env.Path(name);
        const std::string command =
            "/usr/bin/python3 '" + env.Path("make.py") + "' '" + drawing + "' 2>/dev/null";
        return std::system(command.c_str()) == 0 ? drawing : std::string();
    }
    // Ink on the board along an edge of a drawing's rectangle (a few points on it).
    int InkAlong(const platform::Bitmap& board, double x0, double y0, double x1, double y1)
    {
        int n = 0;
        for (double t : {0.25, 0.5, 0.75})
            n += InkNear(board, At(x0 + t * (x1 - x0), y0 + t * (y1 - y0)), 2) > 0;
        return n;
    }
};

TEST_F(ProgramScenarioCadImport, ADxfDrawingsPiecesComeInShowAreSavedAndUndone)
{
    Start(SamplePath());
    ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    env.Write("pieces.dxf", importtest::TwoPiecesInAFrame().Str());
    const std::string drawing = env.Path("pieces.dxf");

    AnswerImportDialog(drawing);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2) << "the drawing's pieces replace the style";
    EXPECT_FALSE(TemporaryFilesLeft());
    EXPECT_EQ(EditItem(8212), "&Undo Import");
    const platform::Bitmap board = GrabBoard();
    Shot("cad-import");
    // Both outlines and the hole show: the left piece 10..40 x 10..50, the right one
    // 50..90 x 10..50 with its hole 60..80 x 20..40.
    EXPECT_EQ(InkAlong(board, 10, 10, 10, 50), 3) << "left piece";
    EXPECT_EQ(InkAlong(board, 90, 10, 90, 50), 3) << "right piece";
    EXPECT_EQ(InkAlong(board, 60, 20, 60, 40), 3) << "the hole";
    EXPECT_EQ(InkNear(board, At(20, 42), 3), 0) << "inside the left piece, off its grain line";

    // Saved and read back: two pieces, one with its hole.
    const std::string saved = env.Path("imported.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    EXPECT_EQ(InnerContours(*Design().PieceArray->GetAt(0)) + InnerContours(*Design().PieceArray->GetAt(1)),
              1);

    // Imported again into the saved style, then undone: the board is empty.
    AnswerImportDialog(drawing);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    ASSERT_TRUE(Choose({"Edit", "&Undo Import"}));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
    const platform::Bitmap undone = GrabBoard();
    EXPECT_EQ(InkAlong(undone, 10, 10, 10, 50), 0);
    EXPECT_EQ(InkAlong(undone, 60, 20, 60, 40), 0);
}

TEST_F(ProgramScenarioCadImport, ACancelledOrEmptyImportLeavesTheStyleAsItWas)
{
    const std::string sample = SamplePath();
    Start(sample);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const std::vector<std::string> names = Names();
    const platform::Bitmap before = GrabBoard();

    // Cancelled in the dialog.
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "Import..."}));
    EXPECT_EQ(Names(), names);

    // A drawing of a single line holds no piece: the user is told, the dialog opens again
    // and is cancelled.
    env.Write("line.dxf", importtest::Dxf().Line(0, 0, 10, 0).Str());
    AnswerImportDialog(env.Path("line.dxf"));
    AnswerMessageBox(platform::IDOK);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "Import..."}));
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(Design().DocumentModified, 0);
    EXPECT_EQ(DesignPath(), sample);
    EXPECT_FALSE(TemporaryFilesLeft());
    EXPECT_EQ(ChangedPixels(before, GrabBoard()), 0) << "the board shows the style as before";
}

// What the drawing shows on and in a piece comes in as what it is: slits drawn into the
// outline become notches, a small circle a drill hole; an AAMA exchange drawing of a piece in
// two sizes comes in as one piece graded in both, named by its text.
TEST_F(ProgramScenarioCadImport, NotchesDrillsAndAnExchangeDrawingsSizesComeIn)
{
    Start("");
    importtest::Dxf d;
    d.LineRect(0, 0, 100, 60);
    d.LwRect(10, 10, 50, 40);
    d.Line(30, 40, 30, 39.4).Line(10, 25, 10.6, 25);
    d.Circle(30, 25, 0.2);
    env.Write("notched.dxf", d.Str());
    AnswerImportDialog(env.Path("notched.dxf"));
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(Notches(*Design().PieceArray->GetAt(0)).size(), 2u);
    int drills = 0;
    for (Cspecial_list* s = Design().PieceArray->GetAt(0)->GetFirstSpecial(); s; s = s->GetNextSpecial())
        drills += s->GetSpecialKind() == SpecialKindButton || s->GetSpecialKind() == SpecialKindCircle;
    EXPECT_EQ(drills, 1);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const platform::Bitmap notched = GrabBoard();
    EXPECT_GT(InkNear(notched, At(30, 39.7), 3), 0) << "the top notch shows";

    // The exchange drawing: the block of each size holds the outline, the piece's name and its
    // size; the M block is 2 cm wider.
    astmtest::Drawing aama;
    for (auto [size, width] : {std::pair{"S", 20.0}, std::pair{"M", 22.0}}) {
        astmtest::Block b(std::string("FRONT-") + size);
        b.Polyline(astmtest::Rect(0, 0, width, 30));
        b.Text(5, 15, "Piece Name: FRONT").Text(5, 10, std::string("Size: ") + size);
        aama.Add(b);
    }
    aama.Text("Sample Size: M");
    env.Write("front.dxf", aama.Str());
    AnswerImportDialog(env.Path("front.dxf"), Dlg::AamaRadio);
    AnswerMessageBox(platform::IDNO);  // the imported style is not kept
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << "the exchange drawing replaces the style";
    const Celement& front = *Design().PieceArray->GetAt(0);
    EXPECT_EQ(front.GetName(), "FRONT");
    ASSERT_EQ(Design().SizeCount, 2);
    ASSERT_NE(ToolWindows().CurveBar, nullptr);
    EXPECT_EQ(ToolWindows().CurveBar->Grid().GetRowCount(), 2) << "the curve bar lists the drawing's sizes";
    double widths[2] = {0, 0};
    for (int size = 0; size < 2; ++size)
        for (int k = 0; k < front.GetPointCount(); ++k) {
            double px = 0, py = 0;
            front.GetPointAt(k)->GetXYAtSize(size, &px, &py);
            widths[size] = std::max(widths[size], px);
        }
    EXPECT_NEAR(std::fabs(widths[1] - widths[0]), 2, 1e-3) << "graded by its two blocks";
}

// A notch drawn at a corner of the outline comes in pointing where it was drawn: along the
// corner's bisector, or square to one of the corner's edges; one in the middle of an edge
// square to it. A notch along the bisector of a square corner came in lying along the edge
// that follows the corner, nothing of it cut into the piece. Judged by the notches' ends as
// imported and as saved and opened again.
TEST_F(ProgramScenarioCadImport, ANotchAtACornerComesInPointingWhereItWasDrawn)
{
    struct Slit {
        const char* what;
        double bx, by, ex, ey;  // where it leaves the outline, its inner end
    };
    const double s = 1 / std::sqrt(5.0);
    const std::vector<Slit> slits = {
        {"the square corner's bisector", 40, 0, 40 - 0.7, 0.7},
        {"square to the slanted edge", 40, 30, 40 - s, 30 - 2 * s},
        {"square to the upright edge", 0, 30, 1, 30},
        {"the top corner's bisector", 20, 40, 20, 39},
        {"the middle of an edge", 10, 0, 10, 1},
    };
    importtest::Dxf d;
    d.LwPolygon({{0, 0}, {40, 0}, {40, 30}, {20, 40}, {0, 30}});
    for (const Slit& slit : slits)
        d.Line(slit.bx, slit.by, slit.ex, slit.ey);
    env.Write("corners.dxf", d.Str());
    Start("");
    AnswerImportDialog(env.Path("corners.dxf"));
    ASSERT_TRUE(Choose({"File", "Import..."}));
    const std::string saved = env.Path("corners.dsn");
    for (const char* stage : {"imported", "saved and opened"}) {
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << stage;
        const std::vector<const Cnotch*> notches = Notches(*Design().PieceArray->GetAt(0));
        ASSERT_EQ(notches.size(), slits.size()) << stage;
        const int size = Design().BaseSizeIndex;
        for (const Slit& slit : slits) {
            const Cnotch* found = nullptr;
            for (const Cnotch* n : notches)
                if (std::hypot(n->FirstSetShape.BaseX.GetAt(size) - slit.bx,
                               n->FirstSetShape.BaseY.GetAt(size) - slit.by) < 0.01)
                    found = n;
            ASSERT_NE(found, nullptr) << stage << ", " << slit.what;
            EXPECT_NEAR(found->FirstSetShape.EndX.GetAt(size), slit.ex, 0.01) << stage << ", " << slit.what;
            EXPECT_NEAR(found->FirstSetShape.EndY.GetAt(size), slit.ey, 0.01) << stage << ", " << slit.what;
        }
        if (std::string(stage) == "imported") {
            ASSERT_TRUE(SaveAs(saved));
            ASSERT_TRUE(Open(saved));
        }
    }
}

// A drawing whose round piece is a closed polyline of more points than a piece holds (a curve
// sampled finely by the system that drew it) beside a piece of lines: the piece of lines comes
// in and the import says that the round one was left out and why. It was dropped without a
// word, the drawing coming in as if it held the other piece alone.
TEST_F(ProgramScenarioCadImport, AnOutlineOfMorePointsThanAPieceHoldsIsToldNotDroppedUnseen)
{
    std::vector<std::pair<double, double>> round;
    for (int k = 0; k < 2600; ++k)
        round.emplace_back(100 + 30 * std::cos(2 * M_PI * k / 2600), 60 + 30 * std::sin(2 * M_PI * k / 2600));
    importtest::Dxf d;
    d.LwPolygon(round);
    d.Line(0, 0, 40, 0).Line(40, 0, 40, 30).Line(40, 30, 20, 40).Line(20, 40, 0, 30).Line(0, 30, 0, 0);
    env.Write("round.dxf", d.Str());
    Start("");
    AnswerImportDialog(env.Path("round.dxf"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << "the piece of lines";
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetPointCount(), 5);
    const std::string said = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(said.find("1 closed outlines have more points than a piece can hold (2500)"), std::string::npos)
        << said;
}

// A drawing made by another program (ezdxf) of a piece whose round hole is a closed polyline
// of more points than a contour holds: the piece comes in without it and the import says
// that an outline was left out and why. The hole came in as open lines that broke it in
// parts, nothing said.
TEST_F(ProgramScenarioCadImport, AHoleOfMorePointsThanAContourHoldsIsToldNotBrokenInParts)
{
    const std::string drawing = DrawnByEzdxf(
        "holed.dxf", "msp.add_lwpolyline([(0, 0), (200, 0), (200, 150), (0, 150)], close=True)\n"
                     "n = 2600\n"
                     "msp.add_lwpolyline([(100 + 40 * math.cos(2 * math.pi * k / n),\n"
                     "                     75 + 40 * math.sin(2 * math.pi * k / n)) for k in range(n)],\n"
                     "                    close=True)\n");
    if (drawing.empty())
        ORACLE_MISSING("ezdxf is not available");
    Start("");
    AnswerImportDialog(drawing);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ExpectOnePieceOfSize(200, 150, "the holed piece");
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    const Celement& piece = *Design().PieceArray->GetAt(0);
    std::string lines;
    for (Cspecial_list* sp = piece.GetFirstSpecial(); sp; sp = sp->GetNextSpecial())
        if (const auto* c = dynamic_cast<CspContour*>(sp))
            lines += " " + std::to_string(c->GetPointCount()) + (c->IsClosed() ? " closed" : " open");
    EXPECT_EQ(lines, "") << "no part of the hole comes in";
    const std::string said = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(said.find("1 closed outlines have more points than a piece can hold (2500)"), std::string::npos)
        << said;
}

// A drawing made by another program (ezdxf) of a piece crossed by an open line of more points
// than a contour holds (a finely sampled curve): the line comes in whole, as the piece's
// internal lines, and nothing is told as left out.
TEST_F(ProgramScenarioCadImport, AnOpenLineOfMorePointsThanAContourHoldsComesInWhole)
{
    const std::string drawing = DrawnByEzdxf(
        "crossed.dxf", "msp.add_lwpolyline([(0, 0), (200, 0), (200, 150), (0, 150)], close=True)\n"
                       "n = 2600\n"
                       "msp.add_lwpolyline([(20 + 160 * k / n, 75 + 30 * math.sin(6 * math.pi * k / n))\n"
                       "                    for k in range(n + 1)])\n");
    if (drawing.empty())
        ORACLE_MISSING("ezdxf is not available");
    Start("");
    AnswerImportDialog(drawing);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ExpectOnePieceOfSize(200, 150, "the crossed piece");
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    int points = 0, closed = 0;
    for (Cspecial_list* sp = Design().PieceArray->GetAt(0)->GetFirstSpecial(); sp; sp = sp->GetNextSpecial())
        if (const auto* c = dynamic_cast<CspContour*>(sp)) {
            points += c->GetPointCount();
            closed += c->IsClosed() != 0;
        }
    EXPECT_GE(points, 2601) << "every point of the line";
    EXPECT_EQ(closed, 0);
}

// A drawing made by another program (ezdxf) with two pieces drawn as polylines and a third
// as a spline, an ellipse beside it: the two pieces come in and the import says what it left
// out, by kind and count. The spline and the ellipse were dropped without a word.
TEST_F(ProgramScenarioCadImport, EntitiesOfKindsTheImportDoesNotReadAreToldNotDroppedUnseen)
{
    const std::string drawing = DrawnByEzdxf(
        "foreign.dxf", "msp.add_lwpolyline([(10, 10), (40, 10), (40, 50), (10, 50)], close=True)\n"
                       "msp.add_lwpolyline([(50, 10), (90, 10), (90, 50), (50, 50)], close=True)\n"
                       "msp.add_spline([(100, 10), (140, 10), (140, 50), (100, 50), (100, 10)])\n"
                       "msp.add_ellipse((120, 80), major_axis=(15, 0), ratio=0.5)\n");
    if (drawing.empty())
        ORACLE_MISSING("ezdxf is not available");
    Start("");
    AnswerImportDialog(drawing);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 2) << "the polylines' pieces";
    const std::string said = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(said.find("(1 ELLIPSE, 1 SPLINE)"), std::string::npos) << said;
    EXPECT_NE(said.find("left out"), std::string::npos) << said;
}

// An ASTM exchange drawing whose piece's block draws a hole as an ellipse: the piece comes in
// and the import says what it left out.
TEST_F(ProgramScenarioCadImport, AnExchangeDrawingsEntitiesOfKindsTheImportDoesNotReadAreTold)
{
    astmtest::Drawing astm;
    astm.Add(astmtest::Block("FRONT")
                 .Polyline(astmtest::Rect(0, 0, 400, 600))
                 .Text(50, 50, "Piece Name: FRONT")
                 .Raw("0\nELLIPSE\n8\n11\n10\n200\n20\n300\n11\n30\n21\n0\n40\n0.5\n41\n0\n42\n6.283185\n"));
    env.Write("front.dxf", astm.Str());
    const std::string front = env.Path("front.dxf");
    Start("");
    AnswerImportAs(front, Dlg::AstmRadio);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 1) << "the exchange drawing's piece";
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("(1 ELLIPSE)"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
}

// A drawing whose header names its unit ($INSUNITS) comes in at its true size whatever unit
// the import dialog has (centimetres here); a drawing that names none, or says it has none,
// is read in the dialog's unit. A 10 inch edge came in 10 cm long.
TEST_F(ProgramScenarioCadImport, ADxfDrawingComesInInTheUnitItsHeaderNames)
{
    struct Case {
        const char* insunits;  // null: no such header variable
        double width, height;  // in the drawing's unit
        double cmPerUnit;
    };
    Start("");
    bool first = true;
    for (const Case& c : {Case{"1", 10, 6, 2.54}, Case{"4", 100, 60, 0.1}, Case{"2", 2, 1, 30.48},
                          Case{"6", 0.5, 0.25, 100.0}, Case{"0", 20, 12, 1.0}, Case{nullptr, 20, 12, 1.0}}) {
        const std::string name = c.insunits ? c.insunits : "none";
        std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n";
        if (c.insunits)
            dxf += std::string("9\n$INSUNITS\n70\n") + c.insunits + "\n";
        dxf += "9\n$LUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
        const double w = c.width, h = c.height;
        for (const auto& [x1, y1, x2, y2] : {std::array{0.0, 0.0, w, 0.0}, std::array{w, 0.0, w, h},
                                             std::array{w, h, 0.0, h}, std::array{0.0, h, 0.0, 0.0}}) {
            std::ostringstream line;
            line << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n11\n" << x2 << "\n21\n" << y2 << "\n";
            dxf += line.str();
        }
        dxf += "0\nENDSEC\n0\nEOF\n";
        const std::string path = env.Path("units-" + name + ".dxf");
        env.Write("units-" + name + ".dxf", dxf);
        ImportDxfInCm(path, !first);  // the style imported before is not kept
        first = false;
        ExpectOnePieceOfSize(w * c.cmPerUnit, h * c.cmPerUnit, "$INSUNITS " + name);
    }
}

// An IGES drawing comes in at the size of the length unit its global section names: by its
// unit flag, or by the unit's name where the flag leaves the unit to it. A flag or a name
// that names no length unit is refused with that cause. A drawing in feet, centimetres or
// metres came in read as millimetres, 300, 10 or 1000 times too small.
TEST_F(ProgramScenarioCadImport, AnIgesDrawingComesInInTheUnitItsGlobalSectionNames)
{
    struct Case {
        const char* flag;
        const char* name;
        double width, height;  // in the drawing's unit
        double cmPerUnit;      // 0: the drawing is refused
    };
    Start("");
    bool imported = false;
    int n = 0;
    for (const Case& c :
         {Case{"12", "", 20, 12, 0}, Case{"3", "FURLONG", 20, 12, 0}, Case{"1", "INCH", 10, 6, 2.54},
          Case{"2", "MM", 100, 60, 0.1}, Case{"4", "FT", 2, 1, 30.48}, Case{"6", "M", 0.5, 0.25, 100.0},
          Case{"10", "CM", 20, 12, 1.0}, Case{"3", "CM", 20, 12, 1.0}, Case{"3", "IN", 10, 6, 2.54}}) {
        const std::string what = std::string("unit flag ") + c.flag + " " + c.name;
        importtest::IgesFile f("1.0", c.flag, "1.0", c.name);
        char w[32], h[32];
        std::snprintf(w, sizeof w, "%.4f", c.width);
        std::snprintf(h, sizeof h, "%.4f", c.height);
        const std::string W = w, H = h;
        f.Add(110, "110,0.,0.,0.," + W + ",0.,0.;");
        f.Add(110, "110," + W + ",0.,0.," + W + "," + H + ",0.;");
        f.Add(110, "110," + W + "," + H + ",0.,0.," + H + ",0.;");
        f.Add(110, "110,0.," + H + ",0.,0.,0.,0.;");
        const std::string name = "unit" + std::to_string(++n) + ".igs";
        env.Write(name, f.Str());
        const std::string path = env.Path(name);
        AnswerImportAs(path, Dlg::IgesRadio);
        if (c.cmPerUnit == 0) {
            // Told, and the dialog offered again is cancelled.
            AnswerMessageBox(platform::IDOK);
            AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
            ASSERT_TRUE(Choose({"File", "Import..."})) << what;
            EXPECT_EQ(Design().PieceArray->GetCount(1), 0) << what;
            EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("names no length unit"), std::string::npos)
                << what << ": " << platform::qt::AnsweredMessageBoxText();
            continue;
        }
        if (imported)
            AnswerMessageBox(platform::IDNO);  // the style imported before is not kept
        imported = true;
        ASSERT_TRUE(Choose({"File", "Import..."})) << what;
        ExpectOnePieceOfSize(c.width * c.cmPerUnit, c.height * c.cmPerUnit, what);
    }
}

// A drawing whose piece holds a text longer than 255 characters (a care label written out)
// comes in with the piece and the text, cut to what a piece's text keeps: the import
// refused the whole drawing as damaged ("lines of the file are lost or damaged").
TEST_F(ProgramScenarioCadImport, ALongTextComesInWithItsPiece)
{
    std::string care;
    while (care.size() < 300)
        care += "Wash cold, dry flat, iron low. ";
    importtest::Dxf d;
    d.LwRect(0, 0, 40, 30).Text(5, 15, care.c_str());
    env.Write("care.dxf", d.Str());
    Start("");
    AnswerImportDialog(env.Path("care.dxf"));
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << platform::qt::AnsweredMessageBoxText();
    std::string text;
    for (Cspecial_list* s = Design().PieceArray->GetAt(0)->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() == SpecialKindText)
            text = static_cast<const CspText*>(s)->GetText();
    EXPECT_GE(text.size(), 200u) << "the piece's text: " << text;
    EXPECT_EQ(care.compare(0, text.size(), text), 0) << "the text's beginning: " << text;
}

// A drawing saved with carriage returns alone as its line ends comes in at the unit its
// header names, as with line feeds: it came in read in the dialog's centimetres, 10 x 4 cm.
TEST_F(ProgramScenarioCadImport, ADrawingOfCarriageReturnsAloneComesInInItsHeadersUnit)
{
    Start("");
    int n = 0;
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const std::string what = end[0] == '\r' ? (end[1] ? "CR LF" : "CR") : "LF";
        const std::string name = "ends-" + std::to_string(++n) + ".dxf";
        env.Write(name, InchRectangle(end));
        ImportDxfInCm(env.Path(name), n > 1);
        ExpectOnePieceOfSize(25.4, 10.16, what);
    }
}

// A drawing saved with a byte order mark before its first line (as editors saving UTF-8
// write it) comes in, at the unit its header names, whatever its line ends: it was refused
// as damaged ("line 1 stands where a group code belongs").
TEST_F(ProgramScenarioCadImport, ADrawingWithAByteOrderMarkComesIn)
{
    Start("");
    int n = 0;
    for (const char* end : {"\n", "\r\n"}) {
        const std::string name = "marked-" + std::to_string(++n) + ".dxf";
        env.Write(name, "\xEF\xBB\xBF" + InchRectangle(end));
        ImportDxfInCm(env.Path(name), n > 1);
        ExpectOnePieceOfSize(25.4, 10.16, name);
    }
}

// An ASTM exchange drawing whose piece's boundary is a lightweight polyline (as programs
// writing the later DXF versions draw one), a bulge rounding its right side, comes in as the
// same drawing with the boundary as a polyline of vertices does: the boundary was passed over
// and the drawing held no piece.
TEST_F(ProgramScenarioCadImport, AnExchangeDrawingsLightweightBoundaryComesInAsItsPiece)
{
    astmtest::Drawing classic, light;
    classic.Add(astmtest::Block("FRONT")
                    .Polyline({{0, 0}, {400, 0, 0.5}, {400, 600}, {0, 600}})
                    .Text(50, 50, "Piece Name: FRONT"));
    light.Add(astmtest::Block("FRONT")
                  .Raw("0\nLWPOLYLINE\n8\n1\n90\n4\n70\n1\n10\n0\n20\n0\n10\n400\n20\n0\n42\n0.5\n"
                       "10\n400\n20\n600\n10\n0\n20\n600\n")
                  .Text(50, 50, "Piece Name: FRONT"));
    env.Write("classic.dxf", classic.Str());
    env.Write("light.dxf", light.Str());
    Start("");
    std::vector<std::array<double, 4>> boxes;
    for (const char* name : {"classic.dxf", "light.dxf"}) {
        const std::string path = env.Path(name);
        AnswerImportAs(path, Dlg::AstmRadio);
        if (!boxes.empty())
            AnswerMessageBox(platform::IDNO);  // the style imported before is not kept
        ASSERT_TRUE(Choose({"File", "Import..."})) << name;
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << name;
        Celement& piece = *Design().PieceArray->GetAt(0);
        EXPECT_EQ(piece.GetName(), "FRONT") << name;
        std::array<double, 4> b{1e9, 1e9, -1e9, -1e9};
        piece.GetExtents(1, b[0], b[1], b[2], b[3], 0, 0, 0, 0);
        boxes.push_back(b);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(boxes[1][i], boxes[0][i], 1e-3) << "side " << i << " of the piece's box";
    EXPECT_GT(boxes[0][2] - boxes[0][0], 1.05 * (boxes[0][3] - boxes[0][1]) * 400 / 600)
        << "the bulge rounds the right side out";
}

// A user who does not know a drawing's units reads it with "OK, find the units": the whole
// drawing comes in framed as one piece, whatever unit is chosen, at the size that unit
// gives it. Our own DXF of the sample (in millimetres, its curve points marked) read so in
// centimetres or inches was refused as a damaged stream, nothing imported.
TEST_F(ProgramScenarioCadImport, FindingTheUnitsOfOurOwnDrawingFramesItInEveryUnit)
{
    Start(SamplePath());
    const std::string drawing = env.Path("sample.dxf");
    AnswerDialog([drawing](platform::Dialog& d) {
        d.SetDlgItemText(CExportDialog::PathEdit, drawing);
        d.SendCommand(platform::IDOK);
    });
    // No piece is on the board: the export takes them all without asking.
    ASSERT_TRUE(Choose({"File", "Export..."}));
    ASSERT_TRUE(fs::exists(drawing));

    struct Unit {
        int radio;
        const char* name;
        double cmPerUnit;
    };
    double mmWidth = 0;
    for (const Unit& unit :
         {Unit{Dlg::MmRadio, "mm", 0.1}, Unit{Dlg::CmRadio, "cm", 1.0}, Unit{Dlg::InchRadio, "inch", 2.54}}) {
        AnswerDialog([drawing, unit](platform::Dialog& d) {
            d.CheckDlgButton(Dlg::DxfRadio, platform::BST_CHECKED);
            d.SendCommand(Dlg::DxfRadio);
            for (int r = Dlg::CmRadio; r <= Dlg::YardRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == unit.radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(Dlg::BrowseButton);
            d.SendCommand(Dlg::DetectUnitsButton);
        });
        AnswerFileDialog(drawing);
        if (unit.radio != Dlg::MmRadio)
            AnswerMessageBox(platform::IDNO);  // the style imported before is not kept
        ASSERT_TRUE(Choose({"File", "Import..."})) << unit.name;
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << unit.name << ": the drawing framed as one piece";
        EXPECT_EQ(EditItem(8212), "&Undo Import") << unit.name;
        const Celement& frame = *Design().PieceArray->GetAt(0);
        EXPECT_GE(InnerContours(frame), 4) << unit.name << ": the sample's outlines inside the frame";
        // The drawing's extent: that of the outlines inside the frame.
        double low = 1e9, high = -1e9;
        for (Cspecial_list* s = frame.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s))
                for (int k = 0; k < c->GetPointCount(); ++k) {
                    low = std::min(low, c->GetPointAt(k)->GetX());
                    high = std::max(high, c->GetPointAt(k)->GetX());
                }
        if (unit.radio == Dlg::MmRadio)
            mmWidth = (high - low) / unit.cmPerUnit;
        EXPECT_NEAR((high - low) / unit.cmPerUnit, mmWidth, 1e-3 * mmWidth)
            << unit.name << ": the drawing at the size the unit gives it";
    }
    EXPECT_GT(mmWidth, 1000) << "the drawing's width in millimetres";
    EXPECT_FALSE(TemporaryFilesLeft());
}

}  // namespace
