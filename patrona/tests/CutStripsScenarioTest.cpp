// A pattern maker cuts a piece into strips with Pieces > Cut strips..., its window
// answered as typed. A window given up, or a cut that cuts nothing, leaves the design as
// it was: the pieces, their spread copies on the board and what Undo and Redo offer. The
// strips of a piece with a hole, exported as an AAMA drawing and read back by ezdxf, cover
// the piece's material once, whichever lines run along the hole's sides; a hole no line goes
// through is asked about first.
#include <cstdlib>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/dialogs/CutStripsDlg.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/CommandOutput.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/PieceScopeAnswer.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"
#include "plotter/dialogs/ExportDlg.h"

namespace {

// The cut lines (layer 1) of one size's blocks of the pieces a cut made (the sample's own
// pieces left out): their total area and the area of their union (mm2), and how many
// outlines are not simple.
constexpr const char* kStripsScript = R"py(import sys, ezdxf
from ezdxf import path
from shapely.geometry import Polygon
from shapely.ops import unary_union
doc = ezdxf.readfile(sys.argv[1])
polygons = []
for b in doc.blocks:
    texts = [e.dxf.text for e in b.query("TEXT")]
    if "Size: " + sys.argv[2] not in texts:
        continue
    if any("Piece Name: " + name in texts for name in ("Front", "Back", "Sleeve", "Collar")):
        continue
    for e in b.query("POLYLINE"):
        if e.dxf.layer == "1":
            polygons.append(Polygon([(v.x, v.y) for v in path.make_path(e).flattening(0.01)]))
invalid = sum(1 for p in polygons if not p.is_valid)
print("area %d union %d invalid %d" % (round(sum(p.area for p in polygons)), round(unary_union(polygons).area), invalid))
)py";

class ProgramScenarioCutStrips : public ProgramScreenTest {
protected:
    static Celement& Piece(int index) { return *Design().PieceArray->GetAt(index); }
    static int Count() { return Design().PieceArray->GetCount(1); }
    // Each piece's name, quantity and whether it is on the board.
    static std::vector<std::string> Pieces()
    {
        std::vector<std::string> out;
        for (int i = 0; i < Count(); ++i)
            out.push_back(Piece(i).GetName() + " " + std::to_string(Piece(i).GetQuantity()) +
                          (Piece(i).IsOnBoard() ? " on board" : ""));
        return out;
    }
    platform::Bitmap Board()
    {
        Mouse(platform::MouseEvent::Move, 45.0, 90.0);
        return GrabBoard();
    }
    // The sample with a 30 x 20 piece beside it holding a 10 x 10 hole, the hole's sides at
    // 10 and 20 from the piece's left edge.
    void StartWithHoledPiece()
    {
        BuildSampleDesign();
        Celement* holed =
            PieceBuilder().Box(100, 0, 130, 20).Name("Holed").Grade(1).SyncSizes().OnBoard().Add();
        AddInternalContour(*holed, {{110, 5}, {110, 15}, {120, 15}, {120, 5}}, true);
        const std::string design = env.Path("holed.dsn");
        ASSERT_EQ(SaveDesignFile(design, SaveScopeDesign, 0, 1), 1);
        ResetPatronaState();
        Start(design);
    }
    void CutStrips(double distance, double spacing, double seam, bool ok)
    {
        AnswerDialog([=](platform::Dialog& d) {
            DlgType(d, CCutStripsDlg::DistanceEdit, FormatLength(distance));
            DlgType(d, CCutStripsDlg::SpacingEdit, FormatLength(spacing));
            DlgType(d, CCutStripsDlg::SeamEdit, FormatLength(seam));
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Pieces", "Cut strips..."}));
    }
};

TEST_F(ProgramScenarioCutStrips, AWindowGivenUpOrACutOfNothingKeepsThePiecesSpreadCopies)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    // The sleeve, cut twice, with its mirrored copy spread on the board beside it.
    ClickCell(2);
    ASSERT_TRUE(Choose({"Pieces", "Piece copies", "Spread copies of current piece"}));
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const std::vector<std::string> spread = Pieces();
    ASSERT_EQ(spread.size(), 5u);
    ASSERT_EQ(spread[3], "Sleeve 0 on board");
    const std::string undo = UndoItem(), redo = EditItem(8249);
    const int current = GetCurrentPieceIndex();
    const platform::Bitmap board = Board();

    const struct {
        const char* named;
        double distance;
        bool ok;
    } cases[] = {{"cancelled", 0.0, false}, {"the first line beyond the sleeve's right edge", 100.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        CutStrips(c.distance, 4.0, 1.0, c.ok);
        EXPECT_EQ(Pieces(), spread);
        EXPECT_EQ(GetCurrentPieceIndex(), current);
        EXPECT_EQ(UndoItem(), undo);
        EXPECT_EQ(EditItem(8249), redo);
        EXPECT_EQ(ChangedPixels(board, Board()), 0);
    }
}

TEST_F(ProgramScenarioCutStrips, LinesAlongAHolesSidesKeepAllTheMaterial)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import ezdxf, shapely' 2>/dev/null"), 0)
        << "python3-ezdxf and python3-shapely are missing";
    StartWithHoledPiece();
    env.Write("strips.py", kStripsScript);

    // Lines every 5 (and every 2.5) run along both sides of the hole; every 3 along none.
    for (const double spacing : {5.0, 2.5, 3.0}) {
        SCOPED_TRACE(spacing);
        const int index = Design().PieceArray->IndexOfExact(PieceNamed("Holed"));
        ClickCell(index);
        ASSERT_EQ(GetCurrentPieceIndex(), index);
        CutStrips(0.0, spacing, 0.0, true);
        ASSERT_EQ(PieceNamed("Holed"), nullptr);
        const std::string drawing = env.Path("strips" + std::to_string(int(spacing * 10)) + ".aam");
        AnswerDialog([drawing](platform::Dialog& d) {
            platform::Window* combo = d.GetDlgItem(CExportDialog::FormatCombo);
            for (int i = 0; i < combo->GetCount(); ++i)
                if (combo->GetItemText(i) == "AAMA")
                    combo->SetCurSel(i);
            d.SendCommand(CExportDialog::FormatCombo, platform::CBN_SELCHANGE);
            d.SetDlgItemText(CExportDialog::PathEdit, drawing);
            d.SendCommand(platform::IDOK);
        });
        AnswerPieceScope();
        ASSERT_TRUE(Choose({"File", "Export..."}));
        // 600 cm2 less the hole's 100, no strip over another, each outline simple.
        EXPECT_EQ(CommandOutput("/usr/bin/python3 '" + env.Path("strips.py") + "' '" + drawing + "' M 2>&1"),
                  "area 50000 union 50000 invalid 0\n");
        ASSERT_TRUE(Press(8212));
    }
}

// Lines 25 apart leave the hole between the piece's left edge and the one line: the user
// is asked, and No keeps the window open and the piece whole.
TEST_F(ProgramScenarioCutStrips, AHoleNoLineGoesThroughIsAskedAbout)
{
    StartWithHoledPiece();
    const int index = Design().PieceArray->IndexOfExact(PieceNamed("Holed"));
    ClickCell(index);
    ASSERT_EQ(GetCurrentPieceIndex(), index);
    const int pieces = Count();
    const std::string undo = UndoItem();
    bool stayed = false;
    AnswerDialog([&](platform::Dialog& d) {
        DlgType(d, CCutStripsDlg::DistanceEdit, FormatLength(0.0));
        DlgType(d, CCutStripsDlg::SpacingEdit, FormatLength(25.0));
        AnswerMessageBox(platform::IDNO);
        d.SendCommand(platform::IDOK);
        stayed = !d.ModalEnded();
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Pieces", "Cut strips..."}));
    EXPECT_NE(
        platform::qt::AnsweredMessageBoxText().find("No cut line goes through 1 closed internal contour"),
        std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Count(), pieces);
    EXPECT_NE(PieceNamed("Holed"), nullptr);
    EXPECT_EQ(UndoItem(), undo);
}

}  // namespace
