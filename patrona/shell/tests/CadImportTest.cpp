// The CAD import command on the headless program: the dialog answered, a DXF drawing
// written in the test converted into pieces. What comes in, what an undo takes back, and
// that a failed, cancelled or empty import leaves the open design, its modified mark and
// the temporary folder as they were.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "import/dialogs/ImportDlg.h"
#include "import/pipeline/ImportEntry.h"
#include "import/pipeline/ImportProgress.h"
#include "import/tests/ImportTesting.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/shell/CadImport.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "platform/profile.h"
#include "platform/testing/Oracle.h"

namespace {

namespace fs = std::filesystem;

class CadImportTest : public ProgramTest {
protected:
    // The import dialog answered with one file typed in (or cancelled).
    static void AnswerImport(const std::string& path)
    {
        platform::headless::PushDialogHandler([path](platform::Dialog& d) {
            d.SetDlgItemText(CImportDlg::FileEdit, path);
            d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
    }
    std::string Drawing(const char* name, const importtest::Dxf& dxf)
    {
        env.Write(name, dxf.Str());
        return env.Path(name);
    }
    // What the import left in the temporary folder (the fixture's home).
    std::vector<std::string> TemporaryLeftovers() const
    {
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(env.Home()))
            if (e.path().filename().string().starts_with("DSN"))
                left.push_back(e.path().string());
        return left;
    }
    static int InnerContours(const Celement& piece)
    {
        int n = 0;
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            n += dynamic_cast<CspContour*>(s) != nullptr;
        return n;
    }
    static double SignedArea(const Celement& piece)
    {
        double a = 0;
        const int n = piece.GetPointCount();
        for (int i = 0; i < n; ++i) {
            const CContourPoint* p = piece.GetPointAt(i);
            const CContourPoint* q = piece.GetPointAt((i + 1) % n);
            a += p->GetX() * q->GetY() - q->GetX() * p->GetY();
        }
        return a / 2;
    }
};

// The drawing's two pieces replace the sample: clockwise, a corner first, the hole an inner
// contour; the design is modified and has no file name; one undo takes both away.
TEST_F(CadImportTest, TwoPiecesReplaceTheDesignAsOneUndoStep)
{
    Start(SamplePath());
    ASSERT_EQ(Design().PieceArray->GetCount(1), 4);
    AnswerImport(Drawing("pieces.dxf", importtest::TwoPiecesInAFrame()));
    // While the conversion runs the rule table knows of it (and asks no questions).
    bool runningSeen = false;
    SetImportEscapeKeySource([&] {
        runningSeen = runningSeen || CallHook(RuleSizeTableHooks().ImportInProgress, false);
        return false;
    });
    ASSERT_TRUE(main->UserCommand(CadImportCommand));
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(CallHook(RuleSizeTableHooks().ImportInProgress, false));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2) << "the sample's pieces went";
    std::vector<int> holes;
    for (int i = 0; i < 2; ++i) {
        const Celement& piece = *Design().PieceArray->GetAt(i);
        EXPECT_EQ(piece.GetPointCount(), 4);
        EXPECT_LT(SignedArea(piece), 0) << "clockwise";
        EXPECT_FALSE(piece.GetPointAt(0)->IsCurvePoint());
        EXPECT_TRUE(piece.IsOnBoard());
        holes.push_back(InnerContours(piece));
    }
    std::sort(holes.begin(), holes.end());
    EXPECT_EQ(holes, (std::vector<int>{0, 1}));
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_EQ(DesignPath(), "");
    EXPECT_EQ(CadImportState().lastPath, env.Path("pieces.dxf"));
    EXPECT_TRUE(TemporaryLeftovers().empty());
    ASSERT_EQ(GetUndoManager()->GetStepCount(), 1);
    EXPECT_EQ(GetUndoManager()->GetUndoName(), "Import");
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);
}

// A quantity typed as no count is refused with a message and the import dialog stays
// open; the count typed then is every imported piece's quantity.
TEST_F(CadImportTest, AQuantityThatIsNoCountKeepsTheDialogOpen)
{
    Start(SamplePath());
    const std::string drawing = Drawing("pieces.dxf", importtest::TwoPiecesInAFrame());
    std::vector<std::string> said;
    bool stayed = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.SetDlgItemText(CImportDlg::FileEdit, drawing);
        d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
        const size_t before = platform::headless::MessageBoxes().size();
        d.SetDlgItemText(CImportDlg::QuantityEdit, "3x");
        d.SendCommand(platform::IDOK);
        stayed = !d.ModalEnded();
        for (size_t i = before; i < platform::headless::MessageBoxes().size(); ++i)
            said.push_back(platform::headless::MessageBoxes()[i].text);
        d.SetDlgItemText(CImportDlg::QuantityEdit, "3");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(main->UserCommand(CadImportCommand));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(said, std::vector<std::string>{"The quantity is not a whole number of 0 or more."});
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Design().PieceArray->GetAt(i)->GetQuantity(), 3) << i;
}

// What recognition finds on and in a piece comes in with it: a notch line on the outline
// becomes a notch of the outline's nearest point, a small circle a drill hole.
TEST_F(CadImportTest, RecognisedNotchesAndDrillsComeInWithThePiece)
{
    Start("");
    importtest::Dxf d;
    d.LineRect(0, 0, 100, 60);
    d.LwRect(10, 10, 50, 40);
    d.Line(30, 40, 30, 39.4);  // a slit into the top edge
    d.Line(10, 25, 10.6, 25);  // and one into the left edge
    d.Circle(30, 25, 0.2);
    AnswerImport(Drawing("notched.dxf", d));
    ASSERT_TRUE(main->UserCommand(CadImportCommand));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    const Celement& piece = *Design().PieceArray->GetAt(0);
    std::vector<std::pair<double, double>> notches;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (const Cnotch* n : piece.GetPointAt(i)->GetNotches())
            notches.emplace_back(n->FirstSetShape.BaseX.GetAt(0), n->FirstSetShape.BaseY.GetAt(0));
    std::sort(notches.begin(), notches.end());
    ASSERT_EQ(notches.size(), 2u);
    EXPECT_NEAR(notches[0].first, 10, 1e-6);
    EXPECT_NEAR(notches[0].second, 25, 1e-6);
    EXPECT_NEAR(notches[1].first, 30, 1e-6);
    EXPECT_NEAR(notches[1].second, 40, 1e-6);
    int drills = 0;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        drills += s->GetSpecialKind() == SpecialKindButton || s->GetSpecialKind() == SpecialKindCircle;
    EXPECT_EQ(drills, 1);
}

// A conversion that does not end well (the user stops it with Escape, a drawing without a
// piece, a file that is no drawing) is no success: the open design keeps its pieces, its
// name and its unmodified state, no temporary file stays, and the dialog opens again.
TEST_F(CadImportTest, AFailedImportLeavesTheOpenDesignAsItWas)
{
    struct Case {
        const char* name;
        std::string text;
        bool escape;
        bool toldOfIt;
    } cases[] = {
        {"stopped.dxf", importtest::TwoPiecesInAFrame().Str(), true, false},
        {"lines.dxf", importtest::Dxf().Line(0, 0, 10, 0).Str(), false, true},
        {"noise.dxf", "this is no drawing", false, true},
    };
    const std::string sample = SamplePath();
    Start(sample);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.Write(c.name, c.text);
        const std::vector<std::string> before = Names();
        const size_t shown = platform::headless::MessageBoxes().size();
        if (c.escape) {
            platform::headless::PressEscape();
            platform::headless::PushMessageBoxAnswer(platform::IDYES);  // stop the import
        }
        AnswerImport(env.Path(c.name));
        bool reopened = false;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            reopened = true;
            d.SendCommand(platform::IDCANCEL);
        });
        main->UserCommand(CadImportCommand);
        EXPECT_TRUE(reopened);
        EXPECT_EQ(Names(), before);
        EXPECT_EQ(Design().DocumentModified, 0);
        EXPECT_EQ(DesignPath(), sample);
        EXPECT_EQ(HeldDesignPath(), sample) << "the design's own file is held again";
        EXPECT_TRUE(TemporaryLeftovers().empty());
        const auto& boxes = platform::headless::MessageBoxes();
        const size_t told = boxes.size() - shown - (c.escape ? 1 : 0);
        EXPECT_EQ(told, c.toldOfIt ? 1u : 0u);
        if (c.toldOfIt && told == 1) {
            EXPECT_NE(boxes.back().text.find(fs::path(c.name).stem().string()), std::string::npos)
                << boxes.back().text;
        }
    }
    EXPECT_FALSE(fs::exists("C:TEMP.dsn"));
}

// A curved edge drawn as many short lines comes in smoothed: fewer points than the drawing
// gave, the curve's points curve points, the corners kept and one of them first.
TEST_F(CadImportTest, AnImportedPieceIsSmoothedWithItsCornersKept)
{
    Start("");
    importtest::Dxf d;
    d.Line(5, 30, 0, 0).Line(0, 0, 20, 0).Line(20, 0, 20, 30);
    double px = 20, py = 30;
    for (int i = 1; i <= 24; ++i) {
        const double a = 3.14159265358979 * i / 24 * 0.5;
        const double x = 20 - 15 * std::sin(a), y = 30 + 4 * std::sin(2 * a);
        d.Line(px, py, x, y);
        px = x, py = y;
    }
    const std::string drawing = Drawing("curved.dxf", d);
    // What the conversion itself writes.
    ImportContext ctx;
    ctx.callerKind = ImportCallerPattern;
    ASSERT_EQ(switch_read(1.0, ImportFormatDxf, drawing.c_str(), env.Path("raw.dsn").c_str(), &ctx), 1);
    const importtest::Stream raw =
        importtest::StreamReader(importtest::ReadBytes(env.Path("raw.dsn"))).Read();
    ASSERT_EQ(raw.pieces.size(), 1u);

    ASSERT_EQ(ImportForeignFile(drawing, ImportFormatDxf, 1.0, "", 1, 0, 0, 1, 0, 1.0), 1);
    GetUndoManager()->EndStepIfOpen();
    const Celement& piece = *Design().PieceArray->GetAt(0);
    EXPECT_LT(piece.GetPointCount(), int(raw.pieces[0].points.size()));
    int curves = 0;
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        const CContourPoint* p = piece.GetPointAt(i);
        if (p->IsCurvePoint())
            ++curves;
        else
            corners.emplace_back(std::round(p->GetX()), std::round(p->GetY()));
    }
    EXPECT_GT(curves, 2);
    EXPECT_FALSE(piece.GetPointAt(0)->IsCurvePoint());
    for (std::pair<double, double> corner : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 30.0}})
        EXPECT_NE(std::find(corners.begin(), corners.end(), corner), corners.end())
            << corner.first << " " << corner.second;
    EXPECT_LT(SignedArea(piece), 0);
}

// Several files in one command: the first that gives pieces replaces the design, the others
// join it, all in one undo step; a file that is not there is passed over.
TEST_F(CadImportTest, SeveralFilesComeInTogether)
{
    Start(SamplePath());
    Drawing("one.dxf", importtest::TwoPiecesInAFrame());
    Drawing("two.dxf", importtest::Dxf().LwRect(0, 0, 20, 30));
    Drawing("empty.dxf", importtest::Dxf().Line(0, 0, 10, 0));
    const std::string folder = env.Home();
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        platform::headless::PushDialogHandler([&](platform::Dialog& f) {
            auto& files = dynamic_cast<platform::FileDialog&>(f);
            files.UserSetFolder(folder);
            EXPECT_TRUE(files.UserConfirmMany({"empty.dxf", "one.dxf", "two.dxf"}));
        });
        d.SendCommand(CImportDlg::BrowseButton);
        EXPECT_EQ(d.GetDlgItemText(CImportDlg::FileCountText), "3");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(main->UserCommand(CadImportCommand));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 3);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(Design().PieceArray->GetCount(1), 0);

    // One file that is not there: told, and the dialog again.
    const size_t shown = platform::headless::MessageBoxes().size();
    AnswerImport(env.Path("gone.dxf"));
    bool reopened = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        reopened = true;
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_TRUE(main->UserCommand(CadImportCommand));
    EXPECT_TRUE(reopened);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), shown + 1);
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("gone.dxf"), std::string::npos);
}

// A drawing chosen as AAMA whose pieces are no AAMA pieces is read as a DXF drawing, and
// the user is told so.
TEST_F(CadImportTest, AnAamaFileWithoutAamaPiecesIsReadAsDxf)
{
    Start(SamplePath());
    const std::string drawing = Drawing("plain.aam", importtest::TwoPiecesInAFrame());
    ASSERT_EQ(ImportForeignFile(drawing, ImportFormatAama, 1.0, "", 1, 0, 0, 1, 0, 1.0), 1);
    GetUndoManager()->EndStepIfOpen();
    EXPECT_EQ(Design().PieceArray->GetCount(1), 2);
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("DXF"), std::string::npos);
    EXPECT_TRUE(TemporaryLeftovers().empty());
}

// Through the import command a cut drawing is refused with one message that says so; a
// millimetre AAMA drawing converted again in its units tells each thing once: each layer
// the AAMA table does not know, and the outlines too small to be pieces.
TEST_F(CadImportTest, DamageAndNoticesAreToldOnce)
{
    Start(SamplePath());
    const std::string drawing = env.Path("graded.aam");
    if (!importtest::MakeExchangeDrawing(drawing, "METRIC",
                                         "msp.add_polyline2d([(900, 0), (901, 0), (901, 1), (900, 1)], "
                                         "close=True, dxfattribs={'layer': '1'})\n"))
        ORACLE_MISSING("ezdxf is not available");
    const std::string text = importtest::ReadBytes(drawing);
    env.Write("cut.aam", text.substr(0, text.size() / 10));
    const std::vector<std::string> before = Names();
    size_t shown = platform::headless::MessageBoxes().size();
    EXPECT_EQ(ImportForeignFile(env.Path("cut.aam"), ImportFormatAama, 1.0, "", 1, 0, 0, 1, 0, 1.0), 0);
    EXPECT_EQ(Names(), before);
    const auto& boxes = platform::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_NE(boxes.back().text.find("cut short"), std::string::npos) << boxes.back().text;
    EXPECT_TRUE(TemporaryLeftovers().empty());

    shown = boxes.size();
    ASSERT_EQ(ImportForeignFile(drawing, ImportFormatAama, 1.0, "", 1, 0, 0, 1, 0, 1.0), 1);
    GetUndoManager()->EndStepIfOpen();
    EXPECT_EQ(Design().PieceArray->GetCount(1), 3);
    std::map<std::string, int> told;
    for (size_t i = shown; i < boxes.size(); ++i)
        ++told[boxes[i].text];
    for (const char* layer : {"layer 0 ", "layer 84 ", "layer 85 "}) {
        int n = 0;
        for (const auto& [t, count] : told)
            if (t.find(layer) != std::string::npos)
                n += count;
        EXPECT_LE(n, 1) << layer;
    }
    int small = 0;
    for (const auto& [t, count] : told) {
        EXPECT_EQ(count, 1) << t;
        if (t.find("1 closed outlines") != std::string::npos)
            small += count;
    }
    EXPECT_EQ(small, 1);
    EXPECT_GE(told.size(), 2u) << "the unknown layers are told";
}

// Without a temporary folder to work in nothing is converted, and no file of a fixed name
// is written in its place.
TEST_F(CadImportTest, WithoutATemporaryFolderNothingIsWrittenElsewhere)
{
    Start(SamplePath());
    const std::string drawing = Drawing("pieces.dxf", importtest::TwoPiecesInAFrame());
    platform::testing::ScopedEnvVar tmp("TMPDIR", env.Path("missing"));
    const std::vector<std::string> before = Names();
    EXPECT_EQ(ImportForeignFile(drawing, ImportFormatDxf, 1.0, "", 1, 0, 0, 1, 0, 1.0), 0);
    EXPECT_EQ(Names(), before);
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("temporary"), std::string::npos);
    EXPECT_FALSE(fs::exists("C:TEMP.dsn"));
    EXPECT_FALSE(fs::exists(env.Path("missing")));
}

// A graded AAMA drawing as other CAD programs write it, made with ezdxf: FRONT in S, M and
// L (millimetres), the blocks in the order given; only the sample size's block M holds the
// turn and curve points, the notches with their "Dependency" attributes, the "# n" rule
// numbers, the quantity, category and annotation, an internal line and point and a
// cut-out; every block names the style. A grade rule table lies beside it.
constexpr const char* kGradedAamaScript = R"(import sys, ezdxf
out, order = sys.argv[1], sys.argv[2].split(',')
doc = ezdxf.new('R12')
for name in ['1', '2', '3', '4', '6', '8', '11']:
    doc.layers.add(name)
msp = doc.modelspace()
grow = {'S': -5.0, 'M': 0.0, 'L': 5.0}
def text(blk, s, x, y, layer='1'):
    blk.add_text(s, dxfattribs={'layer': layer, 'insert': (x, y), 'height': 2})
for size in order:
    d = grow[size]
    blk = doc.blocks.new(name='FRONT_' + size)
    top = 150 + d
    corners = [(0, 0), (100 + d, 0), (100 + d, top)]
    curve = [(75 + 0.75 * d, top + 15), (50 + 0.5 * d, top + 20), (25 + 0.25 * d, top + 15)]
    pts = corners + curve + [(0, top)]
    blk.add_polyline2d(pts, close=True, dxfattribs={'layer': '1'})
    text(blk, 'Piece Name: FRONT', 10, 10)
    text(blk, 'Size: ' + size, 10, 14)
    text(blk, 'Style Name: STYLE1', 10, 18)
    if size == 'M':
        for p in corners + [(0, top)]:
            blk.add_point(p, dxfattribs={'layer': '2'})
        for p in curve:
            blk.add_point(p, dxfattribs={'layer': '3'})
        for i, p in enumerate(pts):
            text(blk, '# %d' % (i + 1), p[0], p[1])
        for x, y, a in [(100, 50, 180), (100, 100, 180), (50, 0, 90)]:
            blk.add_point((x, y, 5), dxfattribs={'layer': '4', 'angle': a, 'thickness': 1})
            blk.add_attdef('Dependency', (x, y), 'Link:4', dxfattribs={'layer': '4', 'align_point': (x, y)})
        text(blk, 'Quantity: 2', 10, 22)
        text(blk, 'Category: FR1', 10, 26)
        text(blk, 'Annotation: Front panel', 10, 30)
        blk.add_line((30, 40), (70, 40), dxfattribs={'layer': '8'})
        blk.add_point((50, 100), dxfattribs={'layer': '8'})
        blk.add_polyline2d([(40, 60), (60, 60), (60, 80), (40, 80)], close=True, dxfattribs={'layer': '11'})
    msp.add_blockref('FRONT_' + size, (0, 0), dxfattribs={'layer': '1'})
for i, s in enumerate(['Style Name: STYLE1', 'Sample Size: M', 'Units: METRIC', 'Grade Rule Table: rules']):
    msp.add_text(s, dxfattribs={'layer': '1', 'insert': (0, -4 * i), 'height': 2})
doc.saveas(out)
)";

// The piece is the sample size's block, whichever block comes first and whether or not the
// units were to be found: its notches, points, texts and inner elements, graded by the
// boundaries of the other sizes, the style named.
TEST_F(CadImportTest, AGradedAamaPieceIsItsSampleSizesBlockInEveryBlockOrder)
{
    struct Case {
        const char* order;
        int detectUnits;
    } cases[] = {{"S,M,L", 0}, {"L,S,M", 0}, {"S,M,L", 1}};
    env.Write("make.py", kGradedAamaScript);
    env.Write("rules.txt", "GRADE RULE TABLE: rules\nNUMBER OF SIZES: 3\nUNITS: METRIC\n"
                           "SIZE LIST: S M L\nSAMPLE SIZE: M\nRULE: DELTA 1\n0,0 0,0 0,0\nEND\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + (c.detectUnits ? " finding the units" : ""));
        const std::string drawing = env.Path("front.aam");
        if (std::system(
                ("/usr/bin/python3 " + env.Path("make.py") + " " + drawing + " " + c.order + " 2>/dev/null")
                    .c_str()) != 0)
            ORACLE_MISSING("ezdxf is not available");
        Start(SamplePath());
        ASSERT_EQ(ImportForeignFile(drawing, ImportFormatAama, 1.0, "", 1, 0, 0, 1, c.detectUnits, 1.0), 1);
        GetUndoManager()->EndStepIfOpen();
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
        ASSERT_EQ(Design().SizeCount, 3);
        std::vector<std::string> sizes;
        for (int i = 0; i < 3; ++i)
            sizes.push_back(Design().SizeTable[i].GetName());
        EXPECT_EQ(sizes[size_t(Design().BaseSizeIndex)], "M");
        EXPECT_EQ(DesignRecords().DesignName, "STYLE1");
        const Celement& piece = *Design().PieceArray->GetAt(0);
        EXPECT_EQ(piece.GetName(), "FRONT");
        EXPECT_EQ(piece.GetQuantity(), 2);
        EXPECT_EQ(piece.GetCode(), "FR1");
        EXPECT_EQ(piece.GetAnnotation(), "Front panel");
        ASSERT_EQ(piece.GetPointCount(), 7);
        int notches = 0, curves = 0;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            notches += piece.GetPointAt(i)->GetNotches().GetSize();
            curves += piece.GetPointAt(i)->IsCurvePoint() ? 1 : 0;
        }
        EXPECT_EQ(notches, 3);
        EXPECT_GE(curves, 2);
        // Every size's boundary from its block: the right side at 9.5, 10 and 10.5 cm, no
        // point away from it.
        for (int size = 0; size < 3; ++size) {
            const double step = sizes[size_t(size)] == "S" ? -0.5 : sizes[size_t(size)] == "L" ? 0.5 : 0;
            double right = -1e9, top = -1e9;
            for (int i = 0; i < piece.GetPointCount(); ++i) {
                double x = 0, y = 0;
                piece.GetPointAt(i)->GetXYAtSize(size, &x, &y);
                right = std::max(right, x);
                top = std::max(top, y);
            }
            EXPECT_NEAR(right, 10 + step, 1e-3) << sizes[size_t(size)];
            EXPECT_NEAR(top, 17 + step, 1e-3) << sizes[size_t(size)];
        }
        // The internal line is drawn (kind 1), the cut-out cut (kind 0).
        int drawnLines = 0, cuts = 0;
        for (Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial()) {
            if (e->GetSpecialKind() == SpecialKindLine)
                drawnLines += e->GetCode() % 10 == 1;
            if (e->GetSpecialKind() == SpecialKindContour)
                cuts += e->GetCode() % 10 == 0;
        }
        EXPECT_EQ(drawnLines, 1);
        EXPECT_EQ(cuts, 1);
        EXPECT_EQ(InnerContours(piece), 1);
    }
}

// Appended to a drawing script: ezdxf's reading of the boundary vertices (layer 1) of every
// block NAME_SIZE of the drawing saved, in centimetres, one size a line, beside the drawing.
constexpr const char* kBoundaryReading = R"(
with open(out + '.txt', 'w') as f:
    for blk in ezdxf.readfile(out).blocks:
        if '_' in blk.name and not blk.name.startswith('*'):
            pts = {(round(v.dxf.location.x / 10, 4), round(v.dxf.location.y / 10, 4))
                   for e in blk if e.dxftype() == 'POLYLINE' and e.dxf.layer == '1' for v in e.vertices}
            f.write(blk.name.rsplit('_', 1)[1] + ' ' + ' '.join('%r,%r' % p for p in sorted(pts)) + '\n')
)";

using DrawnBoundaries = std::map<std::string, std::vector<std::pair<double, double>>>;

// The folder's make.py (ending in kBoundaryReading) run into the drawing with the argument
// given; false when ezdxf is absent. `drawn` gets the boundary vertices of every size.
bool MakeDrawing(const platform::testing::TestEnv& env, const std::string& drawing,
                 const std::string& argument, DrawnBoundaries* drawn)
{
    if (std::system(
            ("/usr/bin/python3 " + env.Path("make.py") + " " + drawing + " " + argument + " 2>/dev/null")
                .c_str()) != 0)
        return false;
    drawn->clear();
    std::istringstream lines(platform::testing::TestEnv::ReadFile(drawing + ".txt"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string size, xy;
        words >> size;
        while (words >> xy)
            (*drawn)[size].emplace_back(std::stod(xy), std::stod(xy.substr(xy.find(',') + 1)));
    }
    return true;
}

// Every size of the piece has the points its block draws: each within 0.01 mm of one of
// them, every drawn vertex met once.
void ExpectEverySizeOnItsBoundary(const Celement& piece, DrawnBoundaries& drawn)
{
    for (int size = 0; size < Design().SizeCount; ++size) {
        const std::string name = Design().SizeTable[size].GetName();
        const auto& want = drawn[name];
        ASSERT_FALSE(want.empty()) << name;
        EXPECT_EQ(piece.GetPointCount(), static_cast<int>(want.size())) << name;
        std::set<size_t> met;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            double x = 0, y = 0;
            piece.GetPointAt(i)->GetXYAtSize(size, &x, &y);
            size_t nearest = 0;
            for (size_t k = 1; k < want.size(); ++k)
                if (std::hypot(want[k].first - x, want[k].second - y) <
                    std::hypot(want[nearest].first - x, want[nearest].second - y))
                    nearest = k;
            EXPECT_NEAR(std::hypot(want[nearest].first - x, want[nearest].second - y), 0, 1e-3)
                << name << " point " << i;
            met.insert(nearest);
        }
        EXPECT_EQ(met.size(), want.size()) << name << ": every drawn vertex once";
    }
}

// A graded ASTM drawing as other CAD programs write it, made with ezdxf: SLEEVE in S, M and
// L (millimetres), the blocks in the order given, each boundary drawn in three open
// polylines, the cap's with a validation curve of a count of points of its own in each
// size. Only the sample size M holds the notches (no attribute ties them: they stand on
// boundary vertices) and the quantity and category. ezdxf's reading of every block's
// boundary vertices (centimetres, one size a line) goes beside the drawing.
constexpr const char* kGradedAstmScript = R"(import sys, ezdxf
out, order = sys.argv[1], sys.argv[2].split(',')
doc = ezdxf.new('R12')
for name in ['1', '4', '84']:
    doc.layers.add(name)
msp = doc.modelspace()
grow = {'S': -1.0, 'M': 0.0, 'L': 1.0}
dense = {'S': 9, 'M': 13, 'L': 17}
def text(blk, s, x, y):
    blk.add_text(s, dxfattribs={'layer': '1', 'insert': (x, y), 'height': 2})
for size in order:
    w, h = 100 + 10 * grow[size], 150 + 10 * grow[size]
    blk = doc.blocks.new(name='SLEEVE_' + size)
    cap = lambda t: (w * (1 - t), h + 80 * t * (1 - t))
    parts = [[(0, 0), (w / 2, 0), (w, 0), (w, 50), (w, h)],
             [cap(t) for t in (0, 0.25, 0.5, 0.75, 1)],
             [(0, h), (0, 0)]]
    for i, part in enumerate(parts):
        blk.add_polyline2d(part, dxfattribs={'layer': '1'})
        n = dense[size] if i == 1 else len(part)
        blk.add_polyline2d(part if i != 1 else [cap(k / (n - 1)) for k in range(n)],
                           dxfattribs={'layer': '84'})
    text(blk, 'Piece Name: SLEEVE', 10, 10)
    text(blk, 'Size: ' + size, 10, 14)
    if size == 'M':
        for x, y, a in [(w / 2, 0, 90), (w, 50, 180), (w / 2, h + 20, 270)]:
            blk.add_point((x, y, 5), dxfattribs={'layer': '4', 'angle': a, 'thickness': 1})
        text(blk, 'Quantity: 2', 10, 22)
        text(blk, 'Category: SL1', 10, 26)
    msp.add_blockref('SLEEVE_' + size, (0, 0), dxfattribs={'layer': '1'})
for i, s in enumerate(['Sample Size: M', 'Units: METRIC']):
    msp.add_text(s, dxfattribs={'layer': '1', 'insert': (0, -4 * i), 'height': 2})
doc.saveas(out)
)";

// The piece is the sample size's block in every block order: its notches and labels; and
// every size keeps the boundary its block draws, point for point, though each size's
// validation curve samples the cap with a count of its own (the cap's points become curve
// points).
TEST_F(CadImportTest, AGradedAstmPieceIsItsSampleSizesBlockAndEverySizeItsOwnBoundary)
{
    struct Case {
        const char* order;
        int detectUnits;
    } cases[] = {{"M,S,L", 0}, {"S,M,L", 0}, {"S,L,M", 0}, {"L,S,M", 1}};
    env.Write("make.py", std::string(kGradedAstmScript) + kBoundaryReading);
    DrawnBoundaries drawn;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + (c.detectUnits ? " finding the units" : ""));
        const std::string drawing = env.Path("sleeve.d13");
        if (!MakeDrawing(env, drawing, c.order, &drawn))
            ORACLE_MISSING("ezdxf is not available");
        ASSERT_EQ(drawn.size(), 3u);
        Start(SamplePath());
        ASSERT_EQ(ImportForeignFile(drawing, ImportFormatAstm, 0.1, "", 1, 0, 0, 1, c.detectUnits, 1.0), 1);
        GetUndoManager()->EndStepIfOpen();
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
        ASSERT_EQ(Design().SizeCount, 3);
        const Celement& piece = *Design().PieceArray->GetAt(0);
        EXPECT_EQ(Design().SizeTable[Design().BaseSizeIndex].GetName(), std::string("M"));
        EXPECT_EQ(piece.GetName(), "SLEEVE");
        EXPECT_EQ(piece.GetQuantity(), 2);
        EXPECT_EQ(piece.GetCode(), "SL1");
        int notches = 0, curves = 0;
        for (int i = 0; i < piece.GetPointCount(); ++i) {
            notches += piece.GetPointAt(i)->GetNotches().GetSize();
            curves += piece.GetPointAt(i)->IsCurvePoint() ? 1 : 0;
        }
        EXPECT_EQ(notches, 3);
        EXPECT_EQ(curves, 3);
        ExpectEverySizeOnItsBoundary(piece, drawn);
    }
}

// A graded AAMA drawing made with ezdxf: BACK in S, M and L (millimetres), the sample M
// first, each boundary in two open polylines; the side seam's foot is a chamfer whose two
// points stand as far apart as each size's gap says. ezdxf's reading of every block's
// boundary vertices (centimetres, one size a line) goes beside the drawing.
constexpr const char* kCloseAamaPointsScript = R"(import sys, ezdxf
out, gaps = sys.argv[1], [float(g) for g in sys.argv[2].split(',')]
doc = ezdxf.new('R12')
doc.layers.add('1')
msp = doc.modelspace()
for size, d, gap in zip(['M', 'S', 'L'], [0.0, -5.0, 5.0], gaps):
    w, h = 200 + d, 300 + d
    blk = doc.blocks.new(name='BACK_' + size)
    blk.add_polyline2d([(0, 0), (w - gap, 0), (w, gap), (w, 0.5 * h)], dxfattribs={'layer': '1'})
    blk.add_polyline2d([(w, 0.5 * h), (w, h), (0, h), (0, 0)], dxfattribs={'layer': '1'})
    for i, t in enumerate(['Piece Name: BACK', 'Size: ' + size]):
        blk.add_text(t, dxfattribs={'layer': '1', 'insert': (10, 10 + 4 * i), 'height': 2})
    msp.add_blockref('BACK_' + size, (0, 0), dxfattribs={'layer': '1'})
for i, s in enumerate(['Sample Size: M', 'Units: METRIC']):
    msp.add_text(s, dxfattribs={'layer': '1', 'insert': (0, -4 * i), 'height': 2})
doc.saveas(out)
)";

// Every size of a graded AAMA piece keeps the boundary its block draws, point for point,
// also where two of its points come closer than the import's joining tolerance in one size
// only (no size loses a point the others keep, which would send a point of it off its
// boundary).
TEST_F(CadImportTest, EverySizeOfAnAamaPieceKeepsItsOwnBoundaryWhereItsPointsComeClose)
{
    const char* const cases[] = {"3,3,0.15", "0.15,3,3", "3,0.1,3"};
    env.Write("make.py", std::string(kCloseAamaPointsScript) + kBoundaryReading);
    DrawnBoundaries drawn;
    for (const char* gaps : cases) {
        SCOPED_TRACE(gaps);
        const std::string drawing = env.Path("back.aam");
        if (!MakeDrawing(env, drawing, gaps, &drawn))
            ORACLE_MISSING("ezdxf is not available");
        ASSERT_EQ(drawn.size(), 3u);
        Start(SamplePath());
        ASSERT_EQ(ImportForeignFile(drawing, ImportFormatAama, 0.1, "", 1, 0, 0, 1, 0, 1.0), 1);
        GetUndoManager()->EndStepIfOpen();
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
        ASSERT_EQ(Design().SizeCount, 3);
        const Celement& piece = *Design().PieceArray->GetAt(0);
        ExpectEverySizeOnItsBoundary(piece, drawn);
    }
}

// One piece block made with ezdxf: the boundary on layer 1 and, inside it, an internal
// line (layer 8), a cut (on the cut layer given), a sew line (14), a quality line (on the
// quality layer given) and a drill hole (13).
constexpr const char* kInternalKindsScript = R"(import sys, ezdxf
out, cut, quality = sys.argv[1], sys.argv[2], sys.argv[3]
doc = ezdxf.new('R12')
for name in ['1', '2', '8', '11', '13', '14', quality]:
    if name not in doc.layers:
        doc.layers.add(name)
blk = doc.blocks.new(name='FRONT_M')
blk.add_polyline2d([(0, 0), (200, 0), (200, 300), (0, 300)], close=True, dxfattribs={'layer': '1'})
blk.add_text('Piece Name: FRONT', dxfattribs={'layer': '1', 'insert': (-50, -20), 'height': 2})
blk.add_text('Size: M', dxfattribs={'layer': '1', 'insert': (-50, -30), 'height': 2})
blk.add_line((20, 250), (120, 250), dxfattribs={'layer': '8'})
blk.add_line((120, 120), (160, 160), dxfattribs={'layer': cut})
blk.add_line((20, 20), (20, 200), dxfattribs={'layer': '14'})
blk.add_line((50, 50), (100, 100), dxfattribs={'layer': quality})
blk.add_circle((150, 250), 1.5, dxfattribs={'layer': '13'})
msp = doc.modelspace()
msp.add_blockref('FRONT_M', (0, 0), dxfattribs={'layer': '1'})
for i, s in enumerate(['Sample Size: M', 'Units: METRIC']):
    msp.add_text(s, dxfattribs={'layer': '1', 'insert': (0, -100 - 4 * i), 'height': 2})
doc.saveas(out)
)";

// The kind of every internal element comes in as the program keeps it, in the last digit of
// its code: a line drawn, a cut-out cut, a sew and a quality line, a drill hole drilled. A
// plain DXF read as one layer tells a cut by its layer (an open line on the boundary's own
// layer is a line: a cutter must not cut it; one on a cut layer is cut); an ASTM drawing
// tells every kind by its layer.
TEST_F(CadImportTest, InternalElementsComeInWithTheirKinds)
{
    struct Case {
        int format;
        const char* extension;
        const char* cutLayer;
        const char* qualityLayer;
        std::multiset<std::string> kinds;
    } cases[] = {
        {ImportFormatDxf, "dxf", "INNER CUT", "1", {"cut 0", "drill", "line 1", "line 1", "line 1"}},
        {ImportFormatAstm, "d13", "11", "25", {"cut 0", "drill", "line 1", "line 6", "line 8"}},
    };
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "SeparateLayersDXF", "0");
    env.Write("make.py", kInternalKindsScript);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string drawing = env.Path(std::string("kinds.") + c.extension);
        if (std::system(("/usr/bin/python3 " + env.Path("make.py") + " " + drawing + " " + c.cutLayer + " " +
                         c.qualityLayer + " 2>/dev/null")
                            .c_str()) != 0)
            ORACLE_MISSING("ezdxf is not available");
        Start("");
        ASSERT_EQ(ImportForeignFile(drawing, c.format, 0.1, "", 1, 0, 0, 1, 0, 1.0), 1);
        GetUndoManager()->EndStepIfOpen();
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
        std::multiset<std::string> kinds;
        for (Cspecial_list* e = Design().PieceArray->GetAt(0)->GetFirstSpecial(); e;
             e = e->GetNextSpecial()) {
            const int last = e->GetCode() % 10;
            switch (e->GetSpecialKind()) {
            case SpecialKindButton: kinds.insert("drill"); break;
            case SpecialKindCircle: kinds.insert(last == 2 || last == 3 ? "drill" : "circle"); break;
            case SpecialKindLine:
            case SpecialKindContour:
                kinds.insert(last == 0 ? "cut 0" : "line " + std::to_string(last));
                break;
            default: break;
            }
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

// Straight internal lines of an ASTM drawing (LINE entities, as our own export writes an
// internal line) come in as the program's internal lines, not as inner contours, each with
// its kind: drawn, cut, sew and quality line.
TEST_F(CadImportTest, StraightAstmInternalLinesComeInAsInternalLines)
{
    env.Write("make.py", kInternalKindsScript);
    const std::string drawing = env.Path("kinds.d13");
    if (std::system(
            ("/usr/bin/python3 " + env.Path("make.py") + " " + drawing + " 11 25 2>/dev/null").c_str()) != 0)
        ORACLE_MISSING("ezdxf is not available");
    Start("");
    ASSERT_EQ(ImportForeignFile(drawing, ImportFormatAstm, 0.1, "", 1, 0, 0, 1, 0, 1.0), 1);
    GetUndoManager()->EndStepIfOpen();
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    std::multiset<int> lineCodes;
    int contours = 0;
    for (Cspecial_list* e = Design().PieceArray->GetAt(0)->GetFirstSpecial(); e; e = e->GetNextSpecial()) {
        if (e->GetSpecialKind() == SpecialKindLine)
            lineCodes.insert(e->GetCode() % 10);
        contours += e->GetSpecialKind() == SpecialKindContour;
    }
    EXPECT_EQ(lineCodes, (std::multiset<int>{0, 1, 6, 8}));
    EXPECT_EQ(contours, 0);
}

TEST_F(CadImportTest, TheScaleFollowsTheFormatAndTheUnit)
{
    struct Case {
        int format, unit;
        double scale;
    } cases[] = {
        {ImportFormatDxf, 1, 0.1},    {ImportFormatDxf, 2, 1.0},     {ImportFormatDxf, 3, 2.54},
        {ImportFormatDxf, 4, 30.48},  {ImportFormatDxf, 5, 91.44},   {ImportFormatDxf, 6, 100.0},
        {ImportFormatDxf, 9, 1.0},    {ImportFormatIges, 3, 1.0},    {ImportFormatMicroJet, 1, 1.0},
        {ImportFormatHpgl, 6, 1.0},   {ImportFormatHpgl, 3, 1.016},  {ImportFormatDmpl, 4, 1.016},
        {ImportFormatGerber, 1, 1.0}, {ImportFormatGerber, 3, 2.54},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ImportUnitScale(c.format, c.unit), c.scale) << c.format << " " << c.unit;
}

}  // namespace

namespace {

// An AAMA drawing of one piece in three sizes whose first block also names the style.
std::string GradedAamaDrawing()
{
    std::string t = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nENTITIES\n70\n0\n"
                    "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    auto text = [&t](int x, int y, const std::string& s) {
        t += "0\nTEXT\n8\n1\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n40\n2\n1\n" + s +
             "\n";
    };
    const struct {
        const char* size;
        int width;
    } sizes[] = {{"S", 20}, {"M", 22}, {"L", 24}};
    for (const auto& [size, w] : sizes) {
        t += std::string("0\nBLOCK\n2\nFRONT_") + size +
             "\n8\n1\n10\n0\n20\n0\n0\nPOLYLINE\n8\n1\n66\n1\n70\n1\n";
        for (const auto& [x, y] : {std::pair{0, 0}, {w, 0}, {w, 30}, {0, 30}})
            t += "0\nVERTEX\n8\n1\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n";
        t += "0\nSEQEND\n";
        text(2, 10, "Piece Name: FRONT");
        text(2, 5, std::string("Size: ") + size);
        t += "0\nPOINT\n8\n2\n10\n" + std::to_string(w) + "\n20\n0\n";
        text(w, 30, "#1");
        if (size[0] == 'S')
            text(2, 15, "Style Name: JACKET");
        t += "0\nENDBLK\n";
    }
    t += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    text(0, -5, "Sample Size: M");
    return t + "0\nENDSEC\n0\nEOF\n";
}

// Drawings found by damaging others: each imports pieces the design reads, or fails with a
// message that names the drawing; never "The design file could not be read." about a file
// the user did not open.
TEST_F(CadImportTest, DamagedDrawingsImportOrFailNamingTheDrawing)
{
    Start(SamplePath());
    const struct {
        const char* name;
        int format;
        std::string drawing;
        bool imports;
    } cases[] = {
        {"stray.d13", ImportFormatAstm, "2\nBLOCKS\n\nBLOCK\n\nPOLYLINE\n\nVERTEX\n\nVERTEX", false},
        {"huge.dxf", ImportFormatDxf,
         "0\nSECTION\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n4\n70\n1\n10\n1e20\n10\n10\n20\n"
         "40\n"
         "0\nARC\n10\n70\n20\n30\n40\n10\n50\n0\n51\n180\n0\nENDSEC\n0\nEOF\n",
         false},  // a point far beyond any piece: refused, the drawing named
        {"style.aam", ImportFormatAama, GradedAamaDrawing(), true},
    };
    const std::string unreadable = platform::ResText(MsgOpenFailed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.Write(c.name, c.drawing);
        const size_t shown = platform::headless::MessageBoxes().size();
        const int pieces = Design().PieceArray->GetCount(1);
        const int done = ImportForeignFile(env.Path(c.name), c.format, ImportUnitScale(c.format, 2), "", 1, 0,
                                           0, 1, 0, 1.0);
        const auto& boxes = platform::headless::MessageBoxes();
        for (size_t i = shown; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i].text.find(unreadable), std::string::npos) << boxes[i].text;
        if (c.imports) {
            EXPECT_EQ(done, 1);
            EXPECT_GT(Design().PieceArray->GetCount(1), 0);
            continue;
        }
        EXPECT_EQ(done, 0);
        EXPECT_EQ(Design().PieceArray->GetCount(1), pieces);
        ASSERT_GT(boxes.size(), shown);
        EXPECT_NE(boxes.back().text.find(c.name), std::string::npos) << boxes.back().text;
        if (std::string(c.name) == "huge.dxf") {
            EXPECT_NE(boxes.back().text.find("beyond the limit of 1000000 cm of a piece"), std::string::npos)
                << boxes.back().text;
        }
    }
    EXPECT_TRUE(TemporaryLeftovers().empty());
}

}  // namespace
