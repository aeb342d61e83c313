// File > Import CAD File... as a person uses it: the import library's dialog answered with a
// drawing, its pieces in the style where the drawing puts them, as many and as large as ezdxf
// reads the drawing's outlines, one undo step taking them away; a missing library, a drawing
// that does not read and one without pieces leave the style as it was and unmodified.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "import/dialogs/ImportDlg.h"
#include "import/pipeline/ImportContext.h"
#include "import/tests/AstmTesting.h"
#include "import/tests/ExchangeDrawings.h"
#include "import/tests/ImportTesting.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Oracle.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/exchange/ImportBridge.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using renderix::testing::SameStream;
using renderix::testing::Stream;
using tailoratest::TailoraProgramTest;

// A plain drawing made with ezdxf: a sheet frame of lines round three pieces (closed
// polylines), the second with a hole; and ezdxf's areas of the outlines it reads back from the
// file (the closed polylines inside no other), in the drawing's units.
constexpr const char* kPlainDrawing = R"(import sys, ezdxf
from ezdxf.math import area
doc = ezdxf.new('R2000')
doc.units = 5  # drawn in centimetres (ezdxf's own default says metres)
msp = doc.modelspace()
for a, b in [((0, 0), (200, 0)), ((200, 0), (200, 100)), ((200, 100), (0, 100)), ((0, 100), (0, 0))]:
    msp.add_line(a, b)
def rect(x0, y0, x1, y1):
    msp.add_lwpolyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], close=True)
rect(10, 10, 40, 50)
rect(50, 10, 110, 90)
rect(60, 20, 80, 40)
msp.add_lwpolyline([(120, 10), (190, 10), (190, 45), (155, 60), (120, 45)], close=True)
doc.saveas(sys.argv[1])
shapes = [[(p[0], p[1]) for p in e.get_points()] for e in ezdxf.readfile(sys.argv[1]).modelspace()
          if e.dxftype() == 'LWPOLYLINE' and e.closed]
def box(s):
    return (min(p[0] for p in s), min(p[1] for p in s), max(p[0] for p in s), max(p[1] for p in s))
def inside(a, b):
    return a is not b and all(box(a)[k] >= box(b)[k] for k in (0, 1)) and all(box(a)[k] <= box(b)[k] for k in (2, 3))
with open(sys.argv[2], 'w') as f:
    for s in shapes:
        if not any(inside(s, o) for o in shapes):
            f.write('%r\n' % abs(area(s)))
)";

struct Drawing {
    const char* name;
    const char* file;  // under import/tests/fixtures; null: the plain drawing
    int radio;
};

class CadImportScenarioTest : public TailoraProgramTest {
protected:
    // The drawing's path and ezdxf's areas of its outlines in cm², sorted; false without ezdxf.
    bool DrawingAndAreas(const Drawing& d, std::string* path, std::vector<double>* areas)
    {
        if (d.file == nullptr) {
            env.Write("plain.py", kPlainDrawing);
            *path = env.Path("plain.dxf");
            if (std::system(("/usr/bin/python3 " + env.Path("plain.py") + " " + *path + " " +
                             env.Path("areas.txt") + " 2>/dev/null")
                                .c_str()) != 0)
                return false;
            std::istringstream in(env.Read("areas.txt"));
            for (double a; in >> a;)
                areas->push_back(a);
        } else {
            *path = (SourceRoot() / "import/tests/fixtures" / d.file).string();
            importtest::DrawnSizes drawn;
            if (!importtest::ReadDrawnSizes(env, *path, &drawn))
                return false;
            for (const auto& [size, block] : drawn) {
                double twice = 0;
                for (std::size_t i = 0; i < block.boundary.size(); ++i) {
                    const importtest::DrawnXY a = block.boundary[i],
                                              b = block.boundary[(i + 1) % block.boundary.size()];
                    twice += a.x * b.y - b.x * a.y;
                }
                areas->push_back(std::fabs(twice) / 2);
            }
        }
        std::sort(areas->begin(), areas->end());
        return true;
    }
    static double OutlineArea(CElement& piece)
    {
        CContour* c = piece.GetExtContour();
        double twice = 0;
        for (int i = 0; c != nullptr && i < c->GetSize(); ++i) {
            const CPointInfo* a = c->GetP(i);
            const CPointInfo* b = c->GetP((i + 1) % c->GetSize());
            twice += a->x * b->y - b->x * a->y;
        }
        return std::fabs(twice) / 2;
    }
    // The pieces' left edges and outline areas, from left to right.
    static std::vector<std::pair<double, double>> LeftEdgesAndAreas(tailora::CTailoraDoc& doc)
    {
        std::vector<std::pair<double, double>> got;
        for (int i = 0; i < doc.m_data.GetElementArray()->GetSize(); ++i) {
            CElement& piece = *doc.m_data.GetElementArray()->GetAt(i);
            double minX = 1e18;
            for (int k = 0; k < piece.GetExtContour()->GetSize(); ++k)
                minX = std::min(minX, piece.GetExtContour()->GetP(k)->x);
            got.emplace_back(minX, OutlineArea(piece));
        }
        std::sort(got.begin(), got.end());
        return got;
    }
    static std::vector<CContour*> InsideContours(CElement& piece)
    {
        std::vector<CContour*> inside;
        for (int i = 0; i < piece.GetSize(); ++i)
            if (CGeometryArray* a = piece.GetObj(i); a && a->GetType() == OBJ_CONTOUR_INTERNAL)
                inside.push_back(static_cast<CContour*>(a));
        return inside;
    }
    static int Pieces(tailora::CTailoraDoc& doc)
    {
        return doc.m_data.GetElementArray() != nullptr ? doc.m_data.GetElementArray()->GetSize() : 0;
    }
    // File > Import CAD File... with the format's radio and the path typed into the dialog.
    bool ImportThroughMenu(const std::string& path, int radio)
    {
        AnswerDialog([path, radio](platform::Dialog& d) {
            for (int id = CImportDlg::DxfRadio; id <= CImportDlg::MicroJetRadio; ++id)
                if (d.GetDlgItem(id) != nullptr)
                    d.CheckDlgButton(id, id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(radio, platform::BN_CLICKED);
            d.SetDlgItemText(CImportDlg::FileEdit, path);
            d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"File", "Import CAD File..."});
    }
    static std::vector<Drawing> Drawings()
    {
        return {
            {"dxf", nullptr, CImportDlg::DxfRadio},
            {"aama", "aama-ho3-50-54.dxf", CImportDlg::AamaRadio},
            {"astm", "astm-sll-36-44.dxf", CImportDlg::AstmRadio},
        };
    }
};

TEST_F(CadImportScenarioTest, ThePiecesOfADrawingComeAsEzdxfReadsItsOutlinesAndOneUndoTakesThemAway)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    for (const Drawing& d : Drawings()) {
        SCOPED_TRACE(d.name);
        std::string path;
        std::vector<double> expected;
        if (!DrawingAndAreas(d, &path, &expected))
            ORACLE_MISSING("ezdxf is not available");
        ASSERT_FALSE(expected.empty());
        tailora::CTailoraDoc& doc = *ActiveDoc();
        const int before = Pieces(doc);
        const std::string stream = Stream(doc.m_data);
        doc.SetModifiedFlag(false);
        ASSERT_TRUE(ImportThroughMenu(path, d.radio));
        ASSERT_EQ(Pieces(doc), before + static_cast<int>(expected.size()));
        EXPECT_TRUE(doc.IsModified());
        std::vector<double> got;
        for (int i = before; i < Pieces(doc); ++i) {
            CElement* piece = doc.m_data.GetElementArray()->GetAt(i);
            got.push_back(OutlineArea(*piece));
        }
        EXPECT_EQ(doc.m_data.GetElements()->GetSelectedCount(), 0);
        std::sort(got.begin(), got.end());
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(got[k], expected[k], 0.005 * expected[k]) << k;
        // The pieces are drawn in the view.
        EXPECT_GT(DrawnPixels(GrabView()), 1000);
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_EQ(Pieces(doc), before);
        EXPECT_TRUE(SameStream(Stream(doc.m_data), stream));
    }
}

// A piece with a hole comes in with the hole as its inside contour, so that the drape cuts
// it out: a closed polyline inside another in a plain drawing, and an exchange drawing's
// cut-outs, a square one and a round one. Judged by the piece's inside contours: their box
// against the outline's (in outline widths) and, for the square, its four corners; and by
// the style saved and opened again.
TEST_F(CadImportScenarioTest, APiecesHoleComesInAsItsInsideContour)
{
    const std::vector<std::pair<double, double>> pentagon = {{0, 0}, {40, 0}, {40, 60}, {20, 70}, {0, 60}};
    importtest::Dxf plain;
    plain.LwPolygon(pentagon).LwRect(10, 15, 20, 30);
    env.Write("plain.dxf", plain.Str());
    std::vector<astmtest::V> outline;
    for (const auto& [x, y] : pentagon)
        outline.push_back({10 * x, 10 * y});
    astmtest::Drawing square, round;
    square.Add(astmtest::Block("FRONT")
                   .Polyline(outline)
                   .Polyline(astmtest::Rect(100, 150, 200, 300), "11")
                   .Text(50, 50, "Piece Name: FRONT"));
    env.Write("square.dxf", square.Str());
    // Two half circles (bulge 1) round (150, 150), radius 50.
    round.Add(astmtest::Block("FRONT")
                  .Polyline(outline)
                  .Polyline({{100, 150, 1}, {200, 150, 1}}, "11")
                  .Text(50, 50, "Piece Name: FRONT"));
    env.Write("round.dxf", round.Str());
    struct Case {
        const char* name;
        const char* file;
        int radio;
        std::vector<double> box;  // min x, min y, max x, max y from the outline's corner
        int corners;              // 0: a round hole, of more points
    };
    const std::vector<Case> cases = {
        {"plain", "plain.dxf", CImportDlg::DxfRadio, {0.25, 0.375, 0.5, 0.75}, 4},
        {"exchange cut-out", "square.dxf", CImportDlg::AamaRadio, {0.25, 0.375, 0.5, 0.75}, 4},
        {"round exchange cut-out", "round.dxf", CImportDlg::AamaRadio, {0.25, 0.25, 0.5, 0.5}, 0},
    };
    const auto box = [](CContour& contour) {
        std::vector<double> b = {1e18, 1e18, -1e18, -1e18};
        for (int k = 0; k < contour.GetSize(); ++k) {
            b[0] = std::min(b[0], contour.GetP(k)->x), b[1] = std::min(b[1], contour.GetP(k)->y);
            b[2] = std::max(b[2], contour.GetP(k)->x), b[3] = std::max(b[3], contour.GetP(k)->y);
        }
        return b;
    };
    Start();
    ASSERT_TRUE(Choose({"File", "New"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tailora::CTailoraDoc& doc = *ActiveDoc();
        const int before = Pieces(doc);
        ASSERT_TRUE(ImportThroughMenu(env.Path(c.file), c.radio));
        ASSERT_EQ(Pieces(doc), before + 1);
        CElement& piece = *doc.m_data.GetElementArray()->GetAt(before);
        ASSERT_NE(piece.GetExtContour(), nullptr);
        const std::vector<double> out = box(*piece.GetExtContour());
        const double w = out[2] - out[0];
        ASSERT_GT(w, 0);
        const std::vector<CContour*> inside = InsideContours(piece);
        ASSERT_EQ(inside.size(), 1u) << "the hole as the piece's inside contour";
        if (c.corners > 0)
            EXPECT_EQ(inside[0]->GetSize(), c.corners);
        else
            EXPECT_GE(inside[0]->GetSize(), 8) << "a round hole of its points";
        EXPECT_TRUE(inside[0]->IsClosed());
        const std::vector<double> hole = box(*inside[0]);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR((hole[k] - out[k % 2]) / w, c.box[k], 0.005) << k;
    }
    // Saved and opened again, each piece keeps its hole.
    ASSERT_TRUE(SaveAsThroughMenu(env.Path("holes.cus")));
    ASSERT_TRUE(Choose({"File", "Close"}));
    ASSERT_TRUE(OpenThroughMenu(env.Path("holes.cus")));
    ASSERT_NE(ActiveDoc(), nullptr);
    tailora::CTailoraDoc& reopened = *ActiveDoc();
    ASSERT_EQ(Pieces(reopened), static_cast<int>(cases.size()));
    for (int i = 0; i < Pieces(reopened); ++i)
        EXPECT_EQ(InsideContours(*reopened.m_data.GetElementArray()->GetAt(i)).size(), 1u) << i;
}

// Where the drawing puts them, each import a set of its own, and the dialog offers the last
// file again.
TEST_F(CadImportScenarioTest, PiecesStayAtTheirDrawingsPlacesAndASecondImportBringsASecondSet)
{
    Start();
    ASSERT_TRUE(Choose({"File", "New"}));
    std::string path;
    std::vector<double> areas;
    if (!DrawingAndAreas(Drawings()[0], &path, &areas))
        ORACLE_MISSING("ezdxf is not available");
    ASSERT_TRUE(ImportThroughMenu(path, CImportDlg::DxfRadio));
    tailora::CTailoraDoc& doc = *ActiveDoc();
    ASSERT_EQ(Pieces(doc), 3);
    double minX = 1e9, minY = 1e9;
    for (int i = 0; i < 3; ++i) {
        CContour* c = doc.m_data.GetElementArray()->GetAt(i)->GetExtContour();
        for (int k = 0; k < c->GetSize(); ++k) {
            minX = std::min(minX, c->GetP(k)->x);
            minY = std::min(minY, c->GetP(k)->y);
        }
    }
    EXPECT_NEAR(minX, 10, 1e-6);
    EXPECT_NEAR(minY, 10, 1e-6);
    std::string offered;
    AnswerDialog([&offered](platform::Dialog& dialog) {
        offered = dialog.GetDlgItemText(CImportDlg::FileEdit);
        dialog.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Import CAD File..."}));
    EXPECT_EQ(offered, path);
    EXPECT_EQ(Pieces(doc), 6);
}

// Pieces whose outlines run along arcs come in with their curves: a round piece drawn as a
// circle, one with a side bulged out, one whose corners are rounded by arcs between lines;
// each piece's outline as large as shapely measures what ezdxf drew. The arcs came in as
// straight edges between their ends: the round piece a square of two thirds its area.
TEST_F(CadImportScenarioTest, APiecesArcEdgesComeInAsCurvesNotChords)
{
    env.Write("arcs.py", R"(import sys, ezdxf
from ezdxf import path
from shapely.geometry import Polygon
doc = ezdxf.new('R2000')
doc.units = 5
msp = doc.modelspace()
msp.add_circle((30, 30), 15)
msp.add_lwpolyline([(60, 0, 0, 0, 0.5), (100, 0, 0, 0, 0), (100, 40, 0, 0, 0), (80, 50, 0, 0, 0),
                    (60, 40, 0, 0, 0)], format='xyseb', close=True)
r = 5
for a, b in [((120 + r, 0), (160 - r, 0)), ((160, r), (160, 30 - r)), ((160 - r, 30), (120 + r, 30)),
             ((120, 30 - r), (120, r))]:
    msp.add_line(a, b)
for (cx, cy), start in [((160 - r, r), 270), ((160 - r, 30 - r), 0), ((120 + r, 30 - r), 90), ((120 + r, r), 180)]:
    msp.add_arc((cx, cy), r, start, start + 90)
doc.saveas(sys.argv[1])
with open(sys.argv[2], 'w') as f:
    f.write('%r\n' % Polygon([(v.x, v.y) for v in path.make_path(msp[0]).flattening(0.001)]).area)
    f.write('%r\n' % Polygon([(v.x, v.y) for v in path.make_path(msp[1]).flattening(0.001)]).area)
    f.write('%r\n' % (40 * 30 - (4 - 3.141592653589793) * r * r))
)");
    const std::string drawing = env.Path("arcs.dxf");
    if (std::system(("/usr/bin/python3 " + env.Path("arcs.py") + " " + drawing + " " + env.Path("areas.txt") +
                     " 2>/dev/null")
                        .c_str()) != 0)
        ORACLE_MISSING("ezdxf or shapely is not available");
    std::vector<double> expected;
    std::istringstream in(env.Read("areas.txt"));
    for (double a; in >> a;)
        expected.push_back(a);
    ASSERT_EQ(expected.size(), 3u);
    Start();
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_TRUE(ImportThroughMenu(drawing, CImportDlg::DxfRadio));
    tailora::CTailoraDoc& doc = *ActiveDoc();
    ASSERT_EQ(Pieces(doc), 3);
    // The pieces by their place from left to right, as the drawing has them.
    const std::vector<std::pair<double, double>> got = LeftEdgesAndAreas(doc);
    const char* names[] = {"the round piece", "the bulged side", "the rounded corners"};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k].second, expected[k], 0.01 * expected[k]) << names[k];
}

TEST_F(CadImportScenarioTest, AMissingLibraryAFileThatDoesNotReadOrOneWithoutPiecesChangeNothing)
{
    env.Write("garbage.dxf", std::string("\x01\x02 this is no drawing \xff\xfe", 24));
    importtest::Dxf lines;
    lines.Line(0, 0, 10, 0).Line(20, 5, 30, 40);
    env.Write("lines.dxf", lines.Str());
    struct Case {
        const char* name;
        std::string library, file;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"library missing", env.Path("nowhere/libimport.so"), "", "Failed to load Import.dll\n"},
        {"unreadable", "", env.Path("garbage.dxf"), "garbage.dxf could not be imported:"},
        {"no pieces", "", env.Path("lines.dxf"), "lines.dxf holds no pieces to import."},
    };
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tailora::SetImportLibrary(c.library);
        tailora::CTailoraDoc& doc = *ActiveDoc();
        const std::string stream = Stream(doc.m_data);
        AnswerMessageBox(platform::IDOK);
        if (c.file.empty())
            ASSERT_TRUE(Choose({"File", "Import CAD File..."}));
        else
            ASSERT_TRUE(ImportThroughMenu(c.file, CImportDlg::DxfRadio));
        const std::string told = platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        if (!c.library.empty()) {
            EXPECT_NE(told.find("nowhere/libimport.so"), std::string::npos) << told;
        }
        EXPECT_TRUE(SameStream(Stream(doc.m_data), stream));
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(main->QueryCommand(57643).enabled) << "an undo step was left";
    }
}

// Several files chosen in the dialog (its file list: the folder, then each name after the
// separator) all come in, each where its drawing puts it, as one undo step; one that does
// not read is told by its name and the others still come (only the first file came in,
// without a word about the others).
TEST_F(CadImportScenarioTest, EveryFileChosenComesInAndOneUndoTakesThemAway)
{
    importtest::Dxf left, right;
    left.LwRect(0, 0, 20, 30);
    right.LwRect(40, 0, 70, 10).LwRect(80, 0, 90, 10);
    env.Write("left.dxf", left.Str());
    env.Write("right.dxf", right.Str());
    env.Write("garbage.dxf", std::string("\x01\x02 this is no drawing \xff\xfe", 24));
    const std::string folder = env.Path("");
    const std::string sep(1, ImportPathSeparator);
    Start();
    ASSERT_TRUE(Choose({"File", "New"}));
    tailora::CTailoraDoc& doc = *ActiveDoc();
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(ImportThroughMenu(folder + sep + "left.dxf" + sep + "garbage.dxf" + sep + "right.dxf",
                                  CImportDlg::DxfRadio));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("garbage.dxf could not be imported:"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    ASSERT_EQ(Pieces(doc), 3);
    const std::vector<std::pair<double, double>> got = LeftEdgesAndAreas(doc);
    const std::pair<double, double> expected[] = {{0, 600}, {40, 300}, {80, 100}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k].first, expected[k].first, 1e-6) << k;
        EXPECT_NEAR(got[k].second, expected[k].second, 1e-6) << k;
    }
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Pieces(doc), 0);
}

// The import's settings, reached from its dialog, name the unit their lengths and areas are
// in: the style's centimetres, areas in square metres.
// An exchange drawing that names a grade rule table not beside it: its piece comes in
// ungraded and the import says so, naming the table (it came in without a word).
TEST_F(CadImportScenarioTest, WhatTheConversionLeftOutIsTold)
{
    Start();
    ASSERT_TRUE(Choose({"File", "New"}));
    astmtest::Drawing d;
    d.Add(
        astmtest::Block("FRONT").Polyline(astmtest::Rect(0, 0, 400, 600)).Text(50, 50, "Piece Name: FRONT"));
    d.Text("Grade Rule Table: RULES");
    env.Write("front.dxf", d.Str());
    platform::qt::PushMessageBoxAnswer(platform::IDOK);
    ASSERT_TRUE(ImportThroughMenu(env.Path("front.dxf"), CImportDlg::AstmRadio));
    EXPECT_EQ(Pieces(*ActiveDoc()), 1) << "the piece comes in, ungraded";
    EXPECT_EQ(platform::qt::PendingAnswers(), 0) << "nothing was said";
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("The grade rule table file <RULES.txt> is missing"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
}

TEST_F(CadImportScenarioTest, TheImportSettingsNameTheirUnits)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    std::string unit = "(not shown)", areas = "(not shown)";
    AnswerDialog([&](platform::Dialog& dialog) {
        AnswerDialog([&](platform::Dialog& settings) {
            unit = settings.GetDlgItemText(1038);
            areas = settings.GetDlgItemText(1039);
            settings.SendCommand(platform::IDCANCEL);
        });
        dialog.SendCommand(CImportDlg::SettingsButton, platform::BN_CLICKED);
        dialog.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"File", "Import CAD File..."}));
    EXPECT_EQ(unit, "Centimeters");
    EXPECT_EQ(areas, "sq. m");
}

}  // namespace
