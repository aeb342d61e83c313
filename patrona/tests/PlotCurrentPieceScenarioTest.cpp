// A pattern maker with every piece of the sample on the board plots the current piece:
// File > Plot current piece (and its tool bar button), the plot output dialog answered with
// an HP-GL file. Judged by the plot file: the piece alone at 40 plotter units a millimetre,
// on one page, with its grain line, dart legs, internal lines and label texts, the label's
// lines clear of each other.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "misc/MiscDLL.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/internals/TextSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/output/PieceLabels.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/HpglPlot.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramPlotTest.h"
#include "platform/qt/QtBackend.h"
#include "plotter/job/PlotTools.h"

namespace {

class ProgramScenarioPlotCurrentPiece : public ProgramPlotTest {
protected:
    static constexpr double UnitsPerCm = 400.0;  // HP-GL: 40 plotter units a millimetre
    static constexpr int PlotCommand = 8686;

    // Every piece of the sample on the board, the front current and all in view, a dart
    // in the front's left edge from (0, 12) to (0, 18) with its point 10 into the piece.
    void SampleWithADartOnTheFront()
    {
        Start(SamplePath());
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            ClickCell(i);
        ASSERT_EQ(Design().PieceArray->GetOnBoardCount(1), Design().PieceArray->GetCount(1));
        ClickCell(0);
        ASSERT_EQ(GetCurrentPieceIndex(), 0);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        PieceSnapSettings().SnapToContoursLines = 1;
        AddDartWithTool(0, 12, 0, 18, 10, 15, 10.0);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
    }
    static Celement& Front() { return *Design().PieceArray->GetAt(0); }
    // File > Import of a plot file in millimetres, read as HP-GL unless another format's radio
    // is given; a refused one is told and the dialog offered again is cancelled.
    void ImportHpgl(const std::string& plot, bool refused = false, int format = CImportDlg::HpglRadio)
    {
        AnswerDialog([format](platform::Dialog& d) {
            for (int r = CImportDlg::DxfRadio; r <= CImportDlg::MicroJetRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == format ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(format);
            for (int r = CImportDlg::CmRadio; r <= CImportDlg::YardRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == CImportDlg::MmRadio ? platform::BST_CHECKED
                                                                 : platform::BST_UNCHECKED);
            d.SendCommand(CImportDlg::BrowseButton);
            d.SendCommand(platform::IDOK);
        });
        AnswerFileDialog(plot);
        if (refused) {
            AnswerMessageBox(platform::IDOK);
            AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        }
        ASSERT_TRUE(Choose({"File", "Import..."}));
    }
    static void Box(const Celement& piece, double& x0, double& y0, double& x1, double& y1)
    {
        x0 = y0 = 1e9, x1 = y1 = -1e9;
        for (int k = 0; k < piece.GetPointCount(); ++k) {
            x0 = std::min(x0, piece.GetPointAt(k)->GetX()), x1 = std::max(x1, piece.GetPointAt(k)->GetX());
            y0 = std::min(y0, piece.GetPointAt(k)->GetY()), y1 = std::max(y1, piece.GetPointAt(k)->GetY());
        }
    }
    static Cmatper* FrontDart(CContourPoint** start)
    {
        for (int i = 0; i < Front().GetPointCount(); ++i)
            for (CAttachedObject* o = Front().GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o->IsDart()) {
                    *start = Front().GetPointAt(i);
                    return static_cast<Cmatper*>(o);
                }
        return nullptr;
    }

    // The plot read back, and where the piece's world origin lies in it: the outline over
    // every size spans the drawing, so the drawing's corner is the outline's.
    struct PiecePlot {
        HpglPlot plot;
        double dx = 0, dy = 0;
        double X(double x) const { return x * UnitsPerCm + dx; }
        double Y(double y) const { return y * UnitsPerCm + dy; }
        double Share(const Cpoint_type& a, const Cpoint_type& b) const
        {
            return DrawnShareOf(plot, X(a.x), Y(a.y), X(b.x), Y(b.y), 10.0);
        }
    };
    PiecePlot Plotted(const std::string& path) const
    {
        PiecePlot p{HpglPlot(Read(path))};
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Front().GetExtents(1, x0, y0, x1, y1, 1, 1, 0, 0);
        const std::vector<double> ink = p.plot.Bounds();
        p.dx = ink[0] - x0 * UnitsPerCm;
        p.dy = ink[1] - y0 * UnitsPerCm;
        return p;
    }

    // The plot of the front as the defaults have it: the front alone, at its size, on one
    // page, with its grain line, dart legs, internal line and label.
    void ExpectTheFrontAlone(const std::string& path) const
    {
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const PiecePlot p = Plotted(path);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Front().GetExtents(1, x0, y0, x1, y1, 1, 1, 0, 0);
        const std::vector<double> ink = p.plot.Bounds();
        EXPECT_NEAR(ink[2] - ink[0], (x1 - x0) * UnitsPerCm, 20.0) << "the front's width alone";
        EXPECT_NEAR(ink[3] - ink[1], (y1 - y0) * UnitsPerCm, 20.0) << "the front's height alone";
        EXPECT_GE(ink[0], 0.0);
        EXPECT_GE(ink[1], 0.0);
        EXPECT_EQ(p.plot.pages, 1) << "no page feed";

        const int base = Design().BaseSizeIndex;
        const Cspecial_list* grain = Front().FindBaseLine();
        ASSERT_NE(grain, nullptr);
        const CDoubleLine g = static_cast<const CspLine*>(grain)->GetLine(base);
        EXPECT_GT(p.Share({g.x1, g.y1}, {g.x2, g.y2}), 0.99) << "the grain line";

        int lines = 0;
        for (Cspecial_list* s = Front().GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindLine) {
                const CDoubleLine l = static_cast<CspLine*>(s)->GetLine(base);
                EXPECT_GT(p.Share({l.x1, l.y1}, {l.x2, l.y2}), 0.99) << "internal line " << lines;
                ++lines;
            }
        EXPECT_EQ(lines, 1) << "the sample's front has one internal line";

        CContourPoint* start = nullptr;
        Cmatper* dart = FrontDart(&start);
        ASSERT_NE(dart, nullptr);
        const CContourPoint* end = dart->FindEndPoint(Front(), *start);
        ASSERT_NE(end, nullptr);
        Cpoint_type tip, s, e;
        dart->GetPosition(tip.x, tip.y, base, 0);
        start->GetXYAtSize(base, &s.x, &s.y);
        end->GetXYAtSize(base, &e.x, &e.y);
        // Full legs are dashed: about half of each leg is ink.
        EXPECT_GT(p.Share(s, tip), 0.3) << "the dart's first leg";
        EXPECT_GT(p.Share(tip, e), 0.3) << "the dart's second leg";

        // The label block: every line of it, in order, one and a half heights apart so that
        // a line's descenders stay above the next line's letters.
        const std::vector<std::string> expected = PieceLabelLines(Front());
        ASSERT_EQ(p.plot.labels.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const HpglPlot::Label& l = p.plot.labels[i];
            EXPECT_EQ(l.text, expected[i]);
            if (i == 0)
                continue;
            const HpglPlot::Label& above = p.plot.labels[i - 1];
            const double r = std::hypot(l.run, l.rise);
            const double across = ((above.x - l.x) * -l.rise + (above.y - l.y) * l.run) / r;
            const double h = l.height * UnitsPerCm;
            EXPECT_GE(across, 1.5 * h - 2.0) << "line " << i << " runs into the line above it";
        }
    }
    // The plotter set up with four pens and a tool table of eight rows, the last named after
    // the layer "Marking" and put on pen 3, the cut line's knife on pen 2: the layer.
    int MarkingLayerOnPenThree()
    {
        SetUpPlotter();
        platform::WriteProfileString(env.Path("tramor.ini"), "Pltr1", "Colors", "4");
        const int layer = check_text_layer("Marking");
        CPlotToolArray tools;
        for (int row = 1; row <= 8; ++row) {
            CPlotTool tool;
            tool.SetToolName(row == 8 ? std::string("Marking") : std::to_string(row), false);
            tool.SetHeadName(row == 1 ? 2 : row == 8 ? 3 : 1);
            tool.SetInternalTool(row);
            tools.Add(tool);
        }
        EXPECT_EQ(tools.Store(30), 1) << tools.Error();
        return layer;
    }
    // What each pen of an HP-GL plot draws: the file cut where a pen is selected.
    static std::map<int, std::string> ByPen(const std::string& plot)
    {
        std::map<int, std::string> byPen;
        for (size_t at = plot.find("SP"); at != std::string::npos;) {
            const size_t next = plot.find("SP", at + 2);
            byPen[std::atoi(plot.c_str() + at + 2)] += plot.substr(at, next - at);
            at = next;
        }
        return byPen;
    }
};

TEST_F(ProgramScenarioPlotCurrentPiece, TheMenuAndTheToolBarPlotTheCurrentPieceAlone)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Home() + "/plots");
    SampleWithADartOnTheFront();
    CContourPoint* start = nullptr;
    ASSERT_NE(FrontDart(&start), nullptr);

    AnswerPlotDialog(env.Home() + "/plots/front");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    ExpectTheFrontAlone(env.Home() + "/plots/FRONT.HPG");

    AnswerPlotDialog(env.Home() + "/plots/bar");
    ASSERT_TRUE(Press(PlotCommand));
    ExpectTheFrontAlone(env.Home() + "/plots/BAR.HPG");
    EXPECT_EQ(Read(env.Home() + "/plots/BAR.HPG"), Read(env.Home() + "/plots/FRONT.HPG"));
}

// No current piece: the command is off in the menu and on the bar. A new empty design has
// none; the sample opened again and a piece clicked, it is on.
TEST_F(ProgramScenarioPlotCurrentPiece, WithoutACurrentPieceTheCommandIsOff)
{
    SetUpPlotter();
    const std::string sample = SamplePath();
    Start(sample);
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_EQ(GetCurrentPiece(), nullptr);
    EXPECT_FALSE(main->QueryCommand(PlotCommand).enabled);
    ASSERT_TRUE(Open(sample));
    ClickCell(1);
    ASSERT_NE(GetCurrentPiece(), nullptr);
    EXPECT_TRUE(main->QueryCommand(PlotCommand).enabled);
}

// The plot file read back: File > Import of the front's HP-GL plot (its base size alone on
// the board) brings its outline in as large as it was, its armhole notch (a slit drawn in
// the outline's own pen stroke) a notch again. The slit at the end of the stroke left the
// outline open, so the plot "held no pieces".
TEST_F(ProgramScenarioPlotCurrentPiece, ThePlottedPieceComesBackThroughTheImport)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Hide other sizes"}));
    AnswerPlotDialog(env.Home() + "/plots/front");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string plot = env.Home() + "/plots/FRONT.HPG";
    ASSERT_TRUE(std::filesystem::exists(plot));

    AnswerMessageBox(platform::IDNO);  // the sample, changed by the click, is not saved
    ImportHpgl(plot);
    ASSERT_EQ(EditItem(8212), "&Undo Import") << "the plot's piece came in";
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement& piece = *Design().PieceArray->GetAt(0);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box(piece, x0, y0, x1, y1);
    // The front in its base size M: 25 cm wide at the armhole, its top 60.08 cm above the hem.
    EXPECT_NEAR(x1 - x0, 25, 0.05);
    EXPECT_NEAR(y1 - y0, 60.08, 0.1);
    EXPECT_GE(NotchCount(piece), 1) << "the armhole notch";
}

// The plot for the cutter (the HP-GL cutter, whose file names itself in a "!FN" command at
// its head) comes back through File > Import as the front it was plotted from: the import
// stopped at that command and brought in nothing.
TEST_F(ProgramScenarioPlotCurrentPiece, APlotForTheCutterComesBackThroughTheImport)
{
    SetUpPlotter("HP-GL Cutter");
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Hide other sizes"}));
    AnswerPlotDialog(env.Home() + "/plots/front", "HP-GL Cutter");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string plot = env.Home() + "/plots/FRONT.HPE";
    ASSERT_TRUE(std::filesystem::exists(plot));
    ASSERT_NE(Read(plot).find("!FNFRONT"), std::string::npos) << "the cutter's file names itself";

    AnswerMessageBox(platform::IDNO);  // the sample, changed by the click, is not saved
    ImportHpgl(plot);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << "the plot's piece came in";
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box(*Design().PieceArray->GetAt(0), x0, y0, x1, y1);
    // The front in its base size M: 25 cm wide at the armhole, its top 60.08 cm above the hem.
    EXPECT_NEAR(x1 - x0, 25, 0.05);
    EXPECT_NEAR(y1 - y0, 60.08, 0.1);
}

// The front plotted for the Zund and Wild cutters, which count 1000 steps a centimetre,
// comes back through File > Import at its size: hp2xx draws it 2.5 times the size of an
// HP-GL plot of 1/400 cm steps, and the import (which read every file in 1/400 cm) refused
// the Zund's as holding no pieces.
TEST_F(ProgramScenarioPlotCurrentPiece, APlotForTheZundAndWildCuttersComesBackAtItsSize)
{
    ASSERT_EQ(std::system("command -v hp2xx >/dev/null"), 0) << "hp2xx is not installed";
    const struct {
        const char *device, *file;
    } cases[] = {{"Zund (PN, LC) Cutter", "FRONT.HPZ"}, {"WILD Plotter", "FRONT.WIL"}};
    std::filesystem::create_directories(env.Home() + "/plots");
    SetUpPlotter(cases[0].device);
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Hide other sizes"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        SetUpPlotter(c.device);
        AnswerPlotDialog(env.Home() + "/plots/front", c.device);
        ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
        const std::string plot = env.Home() + "/plots/" + c.file;
        ASSERT_TRUE(std::filesystem::exists(plot));
        // hp2xx reads 1/400 cm steps: the 25 cm front at 1000 steps a centimetre spans 62.5 cm.
        const std::string eps = env.Path("front.eps");
        ASSERT_EQ(std::system(("hp2xx -q -t -N -m eps -f '" + eps + "' '" + plot + "' 2>/dev/null").c_str()),
                  0);
        std::smatch m;
        const std::string picture = Read(eps);
        ASSERT_TRUE(
            std::regex_search(picture, m, std::regex(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))")));
        EXPECT_NEAR((std::stod(m[3]) - std::stod(m[1])) * 2.54 / 72, 25 * 2.5, 0.5);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        AnswerMessageBox(platform::IDNO);  // the design on the board is not saved
        ImportHpgl(env.Home() + "/plots/" + c.file);
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << "the plot's piece came in";
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Box(*Design().PieceArray->GetAt(0), x0, y0, x1, y1);
        // The front in its base size M: 25 cm wide at the armhole, its top 60.08 cm above the hem.
        EXPECT_NEAR(x1 - x0, 25, 0.05);
        EXPECT_NEAR(y1 - y0, 60.08, 0.1);
    }
}

// The front renamed FRONT_L plotted for a DM-PL plotter, whose labels end with "_": File >
// Import of the plot brings the piece back with its name as a label, the underscore a blank
// (the label ended at it, FRONT came back and the L was taken for a command of the plotter).
TEST_F(ProgramScenarioPlotCurrentPiece, ALabelHoldingTheDevicesLabelEndComesBackWhole)
{
    SetUpPlotter("DM-PL");
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Hide other sizes"}));
    GetCurrentPiece()->SetName("FRONT_L");
    AnswerPlotDialog(env.Home() + "/plots/front", "DM-PL");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string plot = env.Home() + "/plots/FRONT.DMP";
    ASSERT_TRUE(std::filesystem::exists(plot));

    AnswerMessageBox(platform::IDNO);  // the sample, changed by the click, is not saved
    ImportHpgl(plot, false, CImportDlg::DmplRadio);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1) << "the plot's piece came in";
    std::vector<std::string> texts;
    for (Cspecial_list* s = Design().PieceArray->GetAt(0)->GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (const auto* text = dynamic_cast<const CspText*>(s))
            texts.push_back(text->GetText());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "FRONT L"), texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "FRONT"), texts.end()) << ::testing::PrintToString(texts);
}

// The front on the layer "Marking", whose tool the plotter's tool table puts on pen 3 (a row
// of its own, after the cut, drag, pen, drill, punch and seam tools, named after the layer),
// the cut line's knife on pen 2: the front's outline is plotted with pen 3 and nothing with
// pen 2 (the layer's tool, holding no tool number, was passed over for the cut line's).
TEST_F(ProgramScenarioPlotCurrentPiece, AnOutlineOnALayerIsPlottedWithTheLayersTool)
{
    const int layer = MarkingLayerOnPenThree();
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    Front().SetLayer(layer);
    AnswerPlotDialog(env.Home() + "/plots/front");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const std::string plot = Read(env.Home() + "/plots/FRONT.HPG");
    std::map<int, std::string> byPen = ByPen(plot);
    EXPECT_TRUE(HpglPlot(byPen[2]).segments.empty()) << "the knife's pen draws nothing: " << byPen[2];
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Front().GetExtents(1, x0, y0, x1, y1, 1, 1, 0, 0);
    const std::vector<double> ink = HpglPlot(byPen[3]).Bounds();
    EXPECT_NEAR(ink[2] - ink[0], (x1 - x0) * UnitsPerCm, 20.0) << "the outline on pen 3";
    EXPECT_NEAR(ink[3] - ink[1], (y1 - y0) * UnitsPerCm, 20.0) << "the outline on pen 3";
}

// An internal contour of the front, a square whose first two edges lie on the layer
// "Marking" and the other two on its own: the first two are plotted with the layer's tool on pen 3, as the outline on a
// layer is (they went with the tool the plot held before, the layer's tool holding no
// number of its own).
TEST_F(ProgramScenarioPlotCurrentPiece, AnInternalContoursLayerSectionIsPlottedWithTheLayersTool)
{
    const int layer = MarkingLayerOnPenThree();
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    CspContour* square = AddInternalContour(Front(), {{5, 20}, {5, 30}, {15, 30}, {15, 20}}, true);
    ASSERT_NE(square, nullptr);
    square->Contour().AddLayerSection(0, 2, layer);  // from (5, 20) by (5, 30) to (15, 30)
    square->Contour().AddLayerSection(2, 2, 0);      // and back to (5, 20) on the contour's own
    AnswerPlotDialog(env.Home() + "/plots/front");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    const PiecePlot p = Plotted(env.Home() + "/plots/FRONT.HPG");
    std::map<int, std::string> byPen = ByPen(Read(env.Home() + "/plots/FRONT.HPG"));
    ASSERT_GT(p.Share({5, 20}, {5, 30}), 0.99) << "the section is plotted";
    PiecePlot pen3 = p;
    pen3.plot = HpglPlot(byPen[3]);
    EXPECT_GT(pen3.Share({5, 20}, {5, 30}), 0.99) << byPen[3];
    EXPECT_GT(pen3.Share({5, 30}, {15, 30}), 0.99) << byPen[3];
}

// A plot whose outline's pen stroke begins with a notch's slit, running in to a corner and
// round the piece back to it: File > Import brings the 10 cm square in, the slit no part of
// its outline (the whole stroke was given up and the plot "held no pieces").
TEST_F(ProgramScenarioPlotCurrentPiece, AStrokeBeginningWithASlitComesInAsItsPiece)
{
    const std::string plot = env.Path("slit-first.plt");
    env.Write("slit-first.plt", "IN;PU3800,3900;PD4000,4000,0,4000,0,0,4000,0,4000,4000;");
    Start("");
    ImportHpgl(plot);
    ASSERT_EQ(EditItem(8212), "&Undo Import") << "the plot's piece came in";
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    const Celement& piece = *Design().PieceArray->GetAt(0);
    EXPECT_EQ(piece.GetPointCount(), 4);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box(piece, x0, y0, x1, y1);
    EXPECT_NEAR(x1 - x0, 10, 1e-3);
    EXPECT_NEAR(y1 - y0, 10, 1e-3);
}

// A plot for the Zund and Wild cutters of two pages, each page fed on with "FL" and "FF" as
// the plotter writes it (1000 steps a centimetre), a square piece on each page at the page's
// origin: File > Import brings both in, the second page beside the first. The import stopped
// at the first feed and brought in the first page alone.
TEST_F(ProgramScenarioPlotCurrentPiece, EveryPageOfACutterPlotComesBackThroughTheImport)
{
    const std::string plot = env.Path("pages.hpz");
    env.Write("pages.hpz", "IN;PU;PA;SP1;PU0,0;PD10000,0,10000,10000,0,10000,0,0;PU;\nSP0;FL20000;FF;\n"
                           "PU;PA;SP1;PU0,0;PD15000,0,15000,15000,0,15000,0,0;PU;\nSP0;FL20000;FF;\nPU;PA;");
    Start("");
    ImportHpgl(plot);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2) << "a piece of each page";
    std::vector<std::pair<double, double>> sides;
    for (int k = 0; k < 2; ++k) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Box(*Design().PieceArray->GetAt(k), x0, y0, x1, y1);
        sides.push_back({x1 - x0, y1 - y0});
    }
    std::sort(sides.begin(), sides.end());
    EXPECT_NEAR(sides[0].first, 10, 0.01);
    EXPECT_NEAR(sides[0].second, 10, 0.01);
    EXPECT_NEAR(sides[1].first, 15, 0.01);
    EXPECT_NEAR(sides[1].second, 15, 0.01);
}

// The front plotted in all three sizes drawn over each other and read back: each size
// comes in as a piece with its own armhole notch (the smaller sizes' notches lie inside the
// larger outlines, which took them as internal lines and left the M piece without any).
TEST_F(ProgramScenarioPlotCurrentPiece, EachSizeOfAPlotOfAllSizesComesBackWithItsNotch)
{
    SetUpPlotter();
    std::filesystem::create_directories(env.Home() + "/plots");
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(Design().SizeCount, 3);
    AnswerPlotDialog(env.Home() + "/plots/front");
    ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    AnswerMessageBox(platform::IDNO);  // the sample, changed by the click, is not saved
    ImportHpgl(env.Home() + "/plots/FRONT.HPG");
    ASSERT_EQ(Design().PieceArray->GetCount(1), 3);
    std::vector<double> widths;
    for (int k = 0; k < 3; ++k) {
        Celement& piece = *Design().PieceArray->GetAt(k);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Box(piece, x0, y0, x1, y1);
        widths.push_back(x1 - x0);
        EXPECT_GE(NotchCount(piece), 1) << "the armhole notch of the piece " << x1 - x0 << " cm wide";
    }
    std::sort(widths.begin(), widths.end());
    EXPECT_NEAR(widths[0], 24, 0.05);
    EXPECT_NEAR(widths[1], 25, 0.05);
    EXPECT_NEAR(widths[2], 26, 0.05);
}

// A plot of two pages for the "HP-GL Scaled Page" plotter, each page begun again with its
// frame advance ("FR") and window as that plotter's driver writes them, a square piece on
// each page: File > Import brings both in, the second page's beside the first. The frame
// advance was passed over and the second page's square came in over the first.
TEST_F(ProgramScenarioPlotCurrentPiece, ThePagesOfAScaledPagePlotComeInSideBySide)
{
    const std::string frame = "IP0,0,40000,32000;SC40000,0,32000,0;";
    env.Write("pages.dp", "IW0,0,40000,32000;IN;" + frame +
                              "PA;\nSP1;PU1000,1000;PD5000,1000,5000,5000,1000,5000,"
                              "1000,1000;PU;\nFR;" +
                              frame +
                              "\nSP1;PU1000,1000;PD7000,1000,7000,7000,1000,7000,1000,"
                              "1000;PU;\nPU;SP0;\n");
    Start("");
    ImportHpgl(env.Path("pages.dp"));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2) << "a piece of each page";
    std::vector<std::vector<double>> boxes;
    for (int k = 0; k < 2; ++k) {
        std::vector<double> b(4);
        Box(*Design().PieceArray->GetAt(k), b[0], b[1], b[2], b[3]);
        boxes.push_back(b);
    }
    std::sort(boxes.begin(), boxes.end());
    EXPECT_NEAR(boxes[0][2] - boxes[0][0], 10, 0.01);
    EXPECT_NEAR(boxes[1][2] - boxes[1][0], 15, 0.01);
    EXPECT_GE(boxes[1][0], boxes[0][2] + 1) << "the second page's piece beside the first's";
}

// A plot with a point far beyond any plot written in exponent form ("PD1e300"): the import
// refuses the file and says which number it could not take. The point was dropped without a
// word and the rest came in.
TEST_F(ProgramScenarioPlotCurrentPiece, APointBeyondAnyPlotRefusesTheFileWithItsCause)
{
    env.Write("far.plt", "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;\nPU0,0;PD1e300,0;PU;SP0;");
    Start("");
    ImportHpgl(env.Path("far.plt"), true);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0) << "nothing of the file";
    const std::string said = platform::qt::AnsweredMessageBoxText();
    EXPECT_NE(said.find("\"1e300\""), std::string::npos) << said;
    EXPECT_NE(said.find("nothing was imported"), std::string::npos) << said;
}

}  // namespace
