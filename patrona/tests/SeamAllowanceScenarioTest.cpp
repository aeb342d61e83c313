// A pattern maker adds a seam allowance with Tools > Outline > Add seam on the sample's
// front, and changes one point's seam in Points > Point properties: a width no allowance
// has (in either window) or text that is no length (in the point's window) is named in a
// message and the window stays open for it; nothing is written on the piece. A notch added
// with Tools > Add notch on the seamed front reaches the cut line, as the AAMA drawing
// exported (read back by ezdxf) shows.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "patrona/dialogs/PointPropertiesDlg.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/CommandOutput.h"
#include "patrona/testing/PieceScopeAnswer.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"
#include "plotter/dialogs/ExportDlg.h"

namespace {

// The notches (points of layer 4) of the base size's block of a piece that lie on its cut
// line (layer 1), as "x y" in drawing units, one a line.
constexpr const char* kCutLineNotchesScript = R"py(import sys, ezdxf
from ezdxf import path
from shapely.geometry import LineString, Point
doc = ezdxf.readfile(sys.argv[1])
for b in doc.blocks:
    texts = [e.dxf.text for e in b.query("TEXT")]
    if "Piece Name: " + sys.argv[2] not in texts or "Size: " + sys.argv[3] not in texts:
        continue
    for e in b.query("POLYLINE"):
        if e.dxf.layer == "1":
            pts = [(v.x, v.y) for v in path.make_path(e).flattening(0.01)]
            cut = LineString(pts + [pts[0]])
    for e in b.query("POINT"):
        p = Point(e.dxf.location.x, e.dxf.location.y)
        if e.dxf.layer == "4" and cut.distance(p) < 0.05:
            print("%.1f %.1f" % (p.x, p.y))
)py";

// The areas (mm2) of the cut line (layer 1) and the sew line (layer 14) of a piece's block
// of one size.
constexpr const char* kLineAreasScript = R"py(import sys, ezdxf
from ezdxf import path
from shapely.geometry import Polygon
doc = ezdxf.readfile(sys.argv[1])
for b in doc.blocks:
    texts = [e.dxf.text for e in b.query("TEXT")]
    if "Piece Name: " + sys.argv[2] not in texts or "Size: " + sys.argv[3] not in texts:
        continue
    for e in b.query("POLYLINE"):
        if e.dxf.layer in ("1", "14"):
            area = Polygon([(v.x, v.y) for v in path.make_path(e).flattening(0.01)]).area
            print("cut" if e.dxf.layer == "1" else "sew", round(area))
)py";

class ProgramScenarioSeamAllowance : public ProgramScreenTest {
protected:
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    // File > Export as an AAMA drawing of all pieces into the fixture's folder, and what a
    // script prints about the front's M block in it.
    std::string ExportedFront(const std::string& name, const char* script)
    {
        const std::string drawing = env.Path(name);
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
        EXPECT_TRUE(Choose({"File", "Export..."}));
        env.Write("script.py", script);
        return CommandOutput("/usr/bin/python3 '" + env.Path("script.py") + "' '" + drawing +
                             "' Front M 2>&1");
    }
    // Add seam over the whole front at one width.
    void SeamAllRound(const std::string& width)
    {
        const CContourPoint& a = *Front().GetPointAt(0);
        const double x = a.GetX(), y = a.GetY();
        ASSERT_TRUE(Choose({"Tools", "Outline", "Add seam"}));
        Click(x, y);
        AnswerDialog([width](platform::Dialog& d) {
            d.SetDlgItemText(CSeamCornerDlg::WidthEdit, width);
            d.OnCommand(CSeamCornerDlg::WidthEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        Click(x, y);
        ASSERT_NE(Front().GetSeamPiece(), nullptr);
    }
};

TEST_F(ProgramScenarioSeamAllowance, AWidthNoAllowanceHasIsNamedAndTheWindowStays)
{
    struct Case {
        const char* width;
        const char* endWidth;  // typed with Taper ticked, when given
        int middle;            // the inner corner picked, -1 for none
        const char* bsValue;   // typed once BS is picked
        const char* named;
    };
    const std::vector<Case> cases = {
        {"1e25", nullptr, -1, nullptr, "seam width \"1e25\""},
        {"-2000", nullptr, -1, nullptr, "seam width \"-2000\""},
        {"1", "1e25", -1, nullptr, "end width \"1e25\""},
        {"1", nullptr, 6, "1e25", "BS value \"1e25\""},
    };
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_EQ(Front().GetSeamPiece(), nullptr);
    const CContourPoint& a = *Front().GetPointAt(0);
    const CContourPoint& b = *Front().GetPointAt(2);
    const double ax = a.GetX(), ay = a.GetY(), bx = b.GetX(), by = b.GetY();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ASSERT_TRUE(Choose({"Tools", "Outline", "Add seam"}));
        Click(ax, ay);
        bool stayed = false;
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(CSeamCornerDlg::WidthEdit, c.width);
            d.OnCommand(CSeamCornerDlg::WidthEdit, platform::EN_CHANGE);
            if (c.endWidth) {
                d.CheckDlgButton(CSeamCornerDlg::TaperBox, platform::BST_CHECKED);
                d.SendCommand(CSeamCornerDlg::TaperBox, platform::BN_CLICKED);
                d.SetDlgItemText(CSeamCornerDlg::EndWidthEdit, c.endWidth);
                d.OnCommand(CSeamCornerDlg::EndWidthEdit, platform::EN_CHANGE);
            }
            if (c.middle >= 0) {
                d.GetDlgItem(CSeamCornerDlg::MiddleList)->SetCurSel(c.middle);
                d.SendCommand(CSeamCornerDlg::MiddleList, platform::LBN_SELCHANGE);
                d.SetDlgItemText(CSeamCornerDlg::ParamEdit, c.bsValue);
                d.OnCommand(CSeamCornerDlg::ParamEdit, platform::EN_CHANGE);
            }
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            stayed = !d.ModalEnded();
            d.SendCommand(platform::IDCANCEL);
        });
        Click(bx, by);
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.named), std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_TRUE(stayed) << "the window stays for the field";
        EXPECT_EQ(Front().GetSeamPiece(), nullptr) << "no seam allowance built";
        for (int i = 0; i < Front().GetPointCount(); ++i)
            EXPECT_EQ(Front().GetPointAt(i)->GetSeamWidth(), 0.0) << "point " << i;
        ASSERT_TRUE(Key(VkEscape));
    }
}

TEST_F(ProgramScenarioSeamAllowance, PointPropertiesNameASeamFieldThatHoldsNoLengthAndStay)
{
    using D = CPointPropertiesDlg;
    struct Case {
        int field;
        const char* text;
        const char* named;
    };
    const std::vector<Case> cases = {
        {D::SeamWidth, "abc", "seam width \"abc\""},
        {D::SeamWidth, "1e25", "seam width \"1e25\""},
        {D::SecondWidth, "two", "second width \"two\""},
    };
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    SeamAllRound("1");
    CContourPoint& top = *Front().GetPointAt(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        Click(top.GetX(), top.GetY());
        ASSERT_TRUE(top.IsSelected());
        bool stayed = false;
        AnswerDialog([&](platform::Dialog& d) {
            if (c.field == D::SecondWidth) {
                d.CheckDlgButton(D::SecondWidthCheck, platform::BST_CHECKED);
                d.SendCommand(D::SecondWidthCheck);
            }
            d.SetDlgItemText(c.field, c.text);
            d.OnCommand(c.field, platform::EN_CHANGE);
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            stayed = !d.ModalEnded();
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Points", "Point properties..."}));
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.named), std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_TRUE(stayed) << "the window stays for the field";
        EXPECT_EQ(top.GetSeamWidth(), 1.0) << "the point keeps its seam";
        EXPECT_FALSE(top.HasSecondSeamWidth());
    }
}

TEST_F(ProgramScenarioSeamAllowance, ANotchAddedOnTheSeamedPieceReachesTheCutLine)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import ezdxf, shapely' 2>/dev/null"), 0)
        << "python3-ezdxf and python3-shapely are missing";
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    SeamAllRound("1");
    auto exported = [this](const std::string& name) { return ExportedFront(name, kCutLineNotchesScript); };
    const std::string before = exported("before.aam");
    ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 2) << "the sample's two notches\n" << before;

    // A notch half way up the left edge (the edge runs from (0, 0) to (0, 60)); the cut line
    // runs 1 cm (10 mm) outside it.
    ASSERT_TRUE(Choose({"Tools", "Add notch"}));
    Click(0, 30);
    const std::string after = exported("after.aam");
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 3) << after;
    EXPECT_NE(after.find("-10.0 300"), std::string::npos) << "the new notch on the cut line\n" << after;
    // Undo takes it off both lines.
    ASSERT_TRUE(Choose({"Edit", UndoItem().substr(1)}));
    const std::string undone = exported("undone.aam");
    EXPECT_EQ(undone, before);
}

TEST_F(ProgramScenarioSeamAllowance, ADesignSavedShowingTheCutLineComesBackAsSaved)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import ezdxf, shapely' 2>/dev/null"), 0)
        << "python3-ezdxf and python3-shapely are missing";
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    SeamAllRound("1");
    const std::string seamed = ExportedFront("seamed.aam", kLineAreasScript);
    ASSERT_EQ(seamed, "cut 155300\nsew 138679\n");
    const int points = Front().GetPointCount();

    // Pieces > Seam allowance > Show the cut line: the cut line is the piece on the board,
    // and the item offers the net line back.
    EXPECT_EQ(EditItem(158), "Show the cut line");
    ASSERT_TRUE(Choose({"Pieces", "Seam allowance", "Show the cut line"}));
    ASSERT_NE(Front().GetPointCount(), points);
    const std::string item = EditItem(158);
    EXPECT_EQ(item, "Show the net line");
    EXPECT_EQ(ExportedFront("swapped.aam", kLineAreasScript), seamed);
    const std::string path = env.Path("swapped.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(Open(path));
    ClickCell(0);
    EXPECT_NE(Front().GetPointCount(), points) << "the cut line is on the board again";
    EXPECT_EQ(EditItem(158), item);
    EXPECT_EQ(ExportedFront("reopened.aam", kLineAreasScript), seamed)
        << "the cut line is cut, the net line sewn";
}

}  // namespace
