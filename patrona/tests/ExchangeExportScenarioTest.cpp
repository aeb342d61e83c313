// A pattern maker hands the graded style to another CAD system: File > Export writes every
// piece in every size as an AAMA drawing with its grade rule table, File > Export current
// piece the current piece alone as an ASTM drawing. Judged by the files written, read
// back by ezdxf. With every piece on the board, the pieces on the board are one of the
// scope question's answers.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/CommandOutput.h"
#include "patrona/testing/GradedJacket.h"
#include "patrona/testing/PieceScopeAnswer.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Oracle.h"
#include "plotter/dialogs/ExportDlg.h"

namespace {

using Dlg = CExportDialog;

// Each block's piece and size names, and 1 when it holds a boundary (a polyline on layer 1).
constexpr const char* kBlocksScript = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("errors", len(doc.audit().errors))
for b in doc.blocks:
    if b.name.startswith("*"): continue
    names = {}
    for e in b.query("TEXT"):
        t = e.dxf.text
        if ": " in t: names.setdefault(t.split(": ")[0], t.split(": ", 1)[1])
    boundary = any(e.dxf.layer == "1" for e in b.query("POLYLINE"))
    print("block|%s|%s|%d" % (names.get("Piece Name", ""), names.get("Size", ""), boundary))
)";

class ProgramScenarioExchangeExport : public ProgramScreenTest {
protected:
    // The export dialog answered: the format by its name, the file, OK.
    static void AnswerExportDialog(const std::string& format, const std::string& path)
    {
        AnswerDialog([format, path](platform::Dialog& d) {
            platform::Window* combo = d.GetDlgItem(Dlg::FormatCombo);
            ASSERT_NE(combo, nullptr);
            for (int i = 0; i < combo->GetCount(); ++i)
                if (combo->GetItemText(i) == format)
                    combo->SetCurSel(i);
            d.SendCommand(Dlg::FormatCombo, platform::CBN_SELCHANGE);
            d.SetDlgItemText(Dlg::PathEdit, path);
            d.SendCommand(platform::IDOK);
        });
    }
    std::string Blocks(const std::string& file)
    {
        env.Write("blocks.py", kBlocksScript);
        return CommandOutput("/usr/bin/python3 '" + env.Path("blocks.py") + "' '" + file + "' 2>&1");
    }
    static bool IgesFile(const std::string& path)
    {
        const auto text = platform::ReadWholeFile(path);
        return text && text->size() >= 80 && text->compare(72, 8, "S      1") == 0;
    }
    static std::map<std::string, int> Count(const std::string& listing)
    {
        std::map<std::string, int> count;
        std::stringstream in(listing);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("block|", 0) == 0)
                ++count[line.substr(6)];
        return count;
    }
};

TEST_F(ProgramScenarioExchangeExport, ExportWritesEveryPieceInEverySizeAndTheCurrentPieceAlone)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null"), 0) << "python3-ezdxf is missing";
    Start(SamplePath());
    ClickCell(0);
    const int sizes = Design().SizeCount;
    ASSERT_EQ(sizes, 3);
    const char* names[] = {"S", "M", "L"};

    // File > Export: AAMA, all pieces.
    const std::string drawing = env.Path("style.aam");
    AnswerExportDialog("AAMA", drawing);
    AnswerPieceScope();
    ASSERT_TRUE(Choose({"File", "Export..."}));
    const auto table = platform::ReadWholeFile(env.Path("style.txt"));
    ASSERT_TRUE(table) << "the grade rule table beside the drawing";
    EXPECT_NE(table->find("NUMBER OF SIZES: 3\r\nSIZE LIST: S M L\r\n"), std::string::npos);
    EXPECT_NE(table->find("RULE: DELTA 1\r\n"), std::string::npos);
    const std::string listing = Blocks(drawing);
    EXPECT_NE(listing.find("errors 0\n"), std::string::npos) << listing;
    const auto blocks = Count(listing);
    int pieces = 0;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        const Celement* piece = Design().PieceArray->GetAt(i);
        if (piece->GetQuantity() == 0)
            continue;
        ++pieces;
        for (const char* size : names) {
            const std::string key = piece->GetName() + "|" + size + "|1";
            EXPECT_EQ(blocks.count(key) ? blocks.at(key) : 0, 1) << key << "\n" << listing;
        }
    }
    EXPECT_EQ(int(blocks.size()), pieces * sizes) << listing;

    // File > Export current piece: ASTM, no scope question.
    const std::string current = Design().PieceArray->GetAt(GetCurrentPieceIndex())->GetName();
    const std::string single = env.Path("single.d13");
    AnswerExportDialog("ASTM", single);
    ASSERT_TRUE(Choose({"File", "Export current piece..."}));
    const std::string one = Blocks(single);
    EXPECT_NE(one.find("errors 0\n"), std::string::npos) << one;
    const auto singleBlocks = Count(one);
    ASSERT_EQ(int(singleBlocks.size()), sizes) << one;
    for (const char* size : names)
        EXPECT_EQ(singleBlocks.count(current + "|" + size + "|1"), 1u) << size << "\n" << one;
}

// Every rule of the table, added to its point in the sample size's block, lands on a vertex
// of the same piece's block in each other size: per rule and size, "hit" or "miss" with the
// place looked for. Coordinates in drawing units; the table's pairs in the same units.
constexpr const char* kRulesScript = R"py(import sys, re, ezdxf
doc = ezdxf.readfile(sys.argv[1])
lines = open(sys.argv[2]).read().splitlines()
sizes, sample, rules, rule = [], "", {}, None
for i, line in enumerate(lines):
    if line.startswith("SIZE LIST:"):
        sizes = line[10:].split()
        j = i + 1
        while j < len(lines) and lines[j].startswith(" "):
            sizes += lines[j].split(); j += 1
    elif line.startswith("SAMPLE SIZE:"): sample = line[12:].strip()
    elif line.startswith("RULE: DELTA"): rule = int(line.split()[2]); rules[rule] = []
    elif rule is not None:
        rules[rule] += [(float(a), float(b)) for a, b in re.findall(r"(-?[0-9.]+)\s*,\s*(-?[0-9.]+)", line)]
blocks = {}
for b in doc.blocks:
    if b.name.startswith("*"): continue
    names = {}
    for e in b.query("TEXT"):
        t = e.dxf.text
        if ": " in t: names.setdefault(t.split(": ")[0], t.split(": ", 1)[1])
    pts = []
    for e in b:
        k = e.dxftype()
        if k == "POLYLINE": pts += [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]
        elif k == "LWPOLYLINE": pts += [(p[0], p[1]) for p in e.get_points("xy")]
        elif k == "LINE": pts += [(e.dxf.start[0], e.dxf.start[1]), (e.dxf.end[0], e.dxf.end[1])]
        elif k == "POINT": pts.append((e.dxf.location[0], e.dxf.location[1]))
    refs = [(int(e.dxf.text[1:]), e.dxf.insert[0], e.dxf.insert[1]) for e in b.query("TEXT")
            if re.fullmatch(r"# [0-9]+", e.dxf.text)]
    blocks[(names.get("Piece Name", ""), names.get("Size", ""))] = (pts, refs)
print("sizes", len(sizes), "rules", len(rules), "sample", sample)
for (piece, size), (pts, refs) in sorted(blocks.items()):
    if size != sample: continue
    for n, x, y in refs:
        for i, other in enumerate(sizes):
            if other == sample or (piece, other) not in blocks or i >= len(rules.get(n, [])): continue
            dx, dy = rules[n][i]
            tx, ty = x + dx, y + dy
            near = min((abs(px - tx) + abs(py - ty) for px, py in blocks[(piece, other)][0]), default=1e9)
            print("%s %s %s rule %d at %.3f %.3f" % ("hit" if near < 0.05 else "miss", piece, other, n, tx, ty))
)py";

// An AAMA drawing written at a scale (2 across, 1.5 along) keeps its grading: each rule's
// deltas, added to the rule's point in the sample size, give that point in every other
// size's block, as ezdxf reads the drawing and the table. The deltas were written at
// scale 1 while the outlines were scaled, so every size graded from the table was wrong.
TEST_F(ProgramScenarioExchangeExport, AnExportAtAScaleGradesItsSizesByTheTable)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("python3-ezdxf is missing");
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(Design().SizeCount, 3);
    const std::string drawing = env.Path("scaled.aam");
    AnswerDialog([drawing](platform::Dialog& d) {
        platform::Window* combo = d.GetDlgItem(Dlg::FormatCombo);
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (combo->GetItemText(i) == "AAMA")
                combo->SetCurSel(i);
        d.SendCommand(Dlg::FormatCombo, platform::CBN_SELCHANGE);
        d.SetDlgItemText(Dlg::PathEdit, drawing);
        d.SetDlgItemText(Dlg::ScaleXEdit, "2");
        d.SetDlgItemText(Dlg::ScaleYEdit, "1.5");
        d.SendCommand(platform::IDOK);
    });
    AnswerPieceScope();
    ASSERT_TRUE(Choose({"File", "Export..."}));
    ASSERT_TRUE(std::filesystem::exists(env.Path("scaled.txt"))) << "the grade rule table beside the drawing";
    env.Write("rules.py", kRulesScript);
    const std::string out = CommandOutput("/usr/bin/python3 '" + env.Path("rules.py") + "' '" + drawing +
                                          "' '" + env.Path("scaled.txt") + "' 2>&1");
    ASSERT_NE(out.find("sizes 3 rules "), std::string::npos) << out;
    int hits = 0, misses = 0;
    std::stringstream in(out);
    std::string line, missed;
    while (std::getline(in, line)) {
        hits += line.rfind("hit ", 0) == 0;
        if (line.rfind("miss ", 0) == 0 && ++misses <= 5)
            missed += line + "\n";
    }
    EXPECT_GT(hits, 20) << out.substr(0, 400);
    EXPECT_EQ(misses, 0) << missed;
}

// The radii of a piece's round holes (buttons and circles), each radius once (to 0.005).
std::set<long> HoleRadii(const Celement& piece)
{
    std::set<long> radii;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (const auto* b = dynamic_cast<const CspButton*>(s))
            radii.insert(std::lround(b->GetRadius() / 0.005));
        else if (const auto* c = dynamic_cast<const CspCircle*>(s))
            radii.insert(std::lround(c->GetRadius() / 0.005));
    }
    return radii;
}

// A CADL drawing of the graded jacket (a drill and a drill circle on its front, every size
// drawn over the others) comes back through File > Import (millimetres, as it was written)
// with the front's round holes as large as they were. Its circles came back as points of no
// size: the record gave the radius where the reader takes the depth.
TEST_F(ProgramScenarioExchangeExport, ACadlDrawingsHolesComeBackAsLargeAsTheyWere)
{
    const std::string jacket = env.Path("jacket.dsn");
    ASSERT_TRUE(gradedjacket::Write(jacket));
    Start(jacket);
    ClickCell(0);
    std::set<long> before;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        const std::set<long> radii = HoleRadii(*Design().PieceArray->GetAt(i));
        before.insert(radii.begin(), radii.end());
    }
    ASSERT_EQ(before.size(), 2u) << "the jacket's drill and drill circle";
    const std::string drawing = env.Path("style.cdl");
    AnswerExportDialog("CADL", drawing);
    AnswerPieceScope();
    ASSERT_TRUE(Choose({"File", "Export..."}));
    ASSERT_TRUE(std::filesystem::exists(drawing));

    AnswerDialog([drawing](platform::Dialog& d) {
        for (int r = CImportDlg::DxfRadio; r <= CImportDlg::MicroJetRadio; ++r)
            if (d.GetDlgItem(r))
                d.CheckDlgButton(r, r == CImportDlg::CadlRadio ? platform::BST_CHECKED
                                                               : platform::BST_UNCHECKED);
        d.SendCommand(CImportDlg::CadlRadio);
        for (int r = CImportDlg::CmRadio; r <= CImportDlg::YardRadio; ++r)
            if (d.GetDlgItem(r))
                d.CheckDlgButton(r,
                                 r == CImportDlg::MmRadio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(CImportDlg::BrowseButton);
        d.SendCommand(platform::IDOK);
    });
    AnswerFileDialog(drawing);
    AnswerMessageBox(platform::IDNO);  // the jacket, changed by the click, is not saved
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ASSERT_GT(Design().PieceArray->GetCount(1), 0);
    std::set<long> after;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        const std::set<long> radii = HoleRadii(*Design().PieceArray->GetAt(i));
        after.insert(radii.begin(), radii.end());
    }
    EXPECT_EQ(after, before) << "the round holes' radii, in steps of 0.05 mm";
}

// With every piece laid on the board, the scope question offers the pieces on the board
// among its answers; taking it writes every piece.
TEST_F(ProgramScenarioExchangeExport, EveryPieceOnTheBoardIsAnAnswerOfTheScopeQuestion)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null"), 0) << "python3-ezdxf is missing";
    Start(SamplePath());
    for (int cell = 0; cell < GetGroupCount(); ++cell)
        ClickCell(cell);
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        ASSERT_TRUE(Design().PieceArray->GetAt(i)->IsOnBoard());

    const std::string drawing = env.Path("board.aam");
    AnswerExportDialog("AAMA", drawing);
    bool offered = false;
    AnswerDialog([&offered](platform::Dialog& d) {
        offered = d.GetDlgItem(PieceScopeOnBoard)->IsWindowEnabled();
        for (int id : {PieceScopeAllPieces, PieceScopeListSelected, PieceScopeCurrentPiece})
            d.CheckDlgButton(id, platform::BST_UNCHECKED);
        d.CheckDlgButton(PieceScopeOnBoard, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Export..."}));
    EXPECT_TRUE(offered) << "Pieces on the board is greyed";
    const auto blocks = Count(Blocks(drawing));
    int pieces = 0;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        pieces += Design().PieceArray->GetAt(i)->GetQuantity() != 0;
    EXPECT_EQ(int(blocks.size()), pieces * Design().SizeCount);
}

// The format list drops down below its box: a click on the row where ASTM shows picks
// ASTM, and the drawing written under the typed .dxf name is an ASTM drawing.
TEST_F(ProgramScenarioExchangeExport, AClickOnAFormatOfTheDroppedListPicksThatFormat)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("python3-ezdxf is missing");
    Start(SamplePath());
    ClickCell(0);
    const std::string drawing = env.Path("style.dxf");
    std::string picked;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* combo = d.GetDlgItem(Dlg::FormatCombo);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetItemText(combo->GetCurSel()), "DXF") << "the stored format opens";
        ASSERT_EQ(combo->GetItemText(2), "ASTM");
        EXPECT_TRUE(platform::qt::ClickDropDownRow(*combo, 2));
        picked = combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : "";
        d.SetDlgItemText(Dlg::PathEdit, drawing);
        d.SendCommand(Dlg::PathEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    AnswerPieceScope();
    ASSERT_TRUE(Choose({"File", "Export..."}));
    EXPECT_EQ(picked, "ASTM");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Export", "ExportFormat", "", 31), "ASTM");
    EXPECT_FALSE(IgesFile(drawing)) << "an IGES file under the .dxf name";
    const std::string listing = Blocks(drawing);
    EXPECT_NE(listing.find("errors 0\n"), std::string::npos) << listing;
    EXPECT_GT(Count(listing).size(), 0u) << listing;
    EXPECT_TRUE(std::filesystem::exists(env.Path("style_dxf.txt"))) << "the ASTM rule table beside it";
}

// A name typed with another format's extension gets the chosen format's own: the file's
// extension always says what it holds. A format's other extensions, and a name's own dot,
// are kept.
TEST_F(ProgramScenarioExchangeExport, ATypedExtensionOfAnotherFormatGivesWayToTheChosenFormats)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("python3-ezdxf is missing");
    Start(SamplePath());
    ClickCell(0);
    struct Case {
        const char *format, *typed, *written;
        bool iges;
    };
    const Case cases[] = {
        {"IGES", "a.dxf", "a.igs", true},  {"DXF", "b.igs", "b.dxf", false},
        {"AAMA", "c.d13", "c.aam", false}, {"CADL", "d.aam", "d.cdl", false},
        {"ASTM", "e.dxf", "e.dxf", false}, {"AAMA", "f.DXF", "f.DXF", false},
        {"IGES", "g.IGS", "g.IGS", true},  {"DXF", "h.v2", "h.v2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        AnswerExportDialog(c.format, env.Path(c.typed));
        AnswerPieceScope();
        ASSERT_TRUE(Choose({"File", "Export..."}));
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(std::filesystem::exists(env.Path(c.typed))) << "a file under the typed name";
        }
        ASSERT_TRUE(std::filesystem::exists(env.Path(c.written)));
        EXPECT_EQ(IgesFile(env.Path(c.written)), c.iges);
        const std::string ext = std::filesystem::path(c.written).extension().string();
        if (ext == ".dxf" || ext == ".DXF" || ext == ".aam") {
            const std::string listing = Blocks(env.Path(c.written));
            EXPECT_NE(listing.find("errors 0\n"), std::string::npos) << listing;
        }
        EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Export", "ExportFile", "", 259),
                  env.Path(c.written));
    }
}

// The grade rule table names itself by the whole name of its file, as far as the table's
// readers take a name.
TEST_F(ProgramScenarioExchangeExport, TheRuleTableNamesItselfByItsWholeFileName)
{
    Start(SamplePath());
    ClickCell(0);
    struct Case {
        const char *format, *drawing, *table, *name;
    };
    const Case cases[] = {
        {"AAMA", "front_and-back-piece.aam", "front_and-back-piece.txt", "front_and-back-piece"},
        {"ASTM", "skirt lining (2).d13", "skirt lining (2)_d13.txt", "skirtlining2_d13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        AnswerExportDialog(c.format, env.Path(c.drawing));
        AnswerPieceScope();
        ASSERT_TRUE(Choose({"File", "Export..."}));
        const auto table = platform::ReadWholeFile(env.Path(c.table));
        ASSERT_TRUE(table);
        EXPECT_NE(table->find(std::string("\r\nGRADE RULE TABLE: ") + c.name + "\r\n"), std::string::npos)
            << table->substr(0, 300);
    }
}

// A closed polyline of the plain DXF export is closed by its flag alone: its last vertex
// is no copy of its first.
constexpr const char* kClosingScript = R"(import sys, math, ezdxf
doc = ezdxf.readfile(sys.argv[1])
closed = repeated = 0
for layout in [doc.modelspace()] + [b for b in doc.blocks]:
    for e in layout.query("POLYLINE LWPOLYLINE"):
        if not e.is_closed: continue
        pts = [v.dxf.location for v in e.vertices] if e.dxftype() == "POLYLINE" else list(e.vertices())
        closed += 1
        if len(pts) > 1 and math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) < 1e-6: repeated += 1
print("closed %d repeated %d" % (closed, repeated))
)";

TEST_F(ProgramScenarioExchangeExport, APlainDxfClosedPolylineDoesNotRepeatItsFirstVertex)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("python3-ezdxf is missing");
    Start(SamplePath());
    ClickCell(0);
    const std::string drawing = env.Path("plain.dxf");
    AnswerExportDialog("DXF", drawing);
    AnswerPieceScope();
    ASSERT_TRUE(Choose({"File", "Export..."}));
    env.Write("closing.py", kClosingScript);
    const std::string out =
        CommandOutput("/usr/bin/python3 '" + env.Path("closing.py") + "' '" + drawing + "' 2>&1");
    int closed = -1, repeated = -1;
    ASSERT_EQ(std::sscanf(out.c_str(), "closed %d repeated %d", &closed, &repeated), 2) << out;
    EXPECT_GT(closed, 0) << "the pieces' contours are closed polylines";
    EXPECT_EQ(repeated, 0) << out;
}

// A scale of 0 typed into the export dialog is refused, naming what it would do, and the
// dialog stays open; the drawing is written at the scale typed then. At 0 every piece was
// written as a heap of entities on one point.
constexpr const char* kExtentScript = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
xs = []; ys = []
for e in doc.modelspace().query("POLYLINE"):
    for v in e.vertices: xs.append(v.dxf.location[0]); ys.append(v.dxf.location[1])
print("outlines %d extent %.1f %.1f" % (len(doc.modelspace().query("POLYLINE")), max(xs) - min(xs), max(ys) - min(ys)))
)";

TEST_F(ProgramScenarioExchangeExport, AScaleOfZeroIsRefusedAndTheDialogStaysOpen)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("python3-ezdxf is missing");
    Start(SamplePath());
    ClickCell(0);
    const std::string drawing = env.Path("zero.dxf");
    bool stayed = false;
    std::string refusal;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* combo = d.GetDlgItem(Dlg::FormatCombo);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetItemText(combo->GetCurSel()), "DXF");
        d.SetDlgItemText(Dlg::PathEdit, drawing);
        d.SetDlgItemText(Dlg::ScaleXEdit, "0");
        d.SetDlgItemText(Dlg::ScaleYEdit, "0");
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(platform::IDOK);
        stayed = !d.ModalEnded();
        refusal = platform::qt::AnsweredMessageBoxText();
        platform::qt::ClearAnswers();
        AnswerPieceScope();
        if (!stayed)
            return;
        d.SetDlgItemText(Dlg::ScaleXEdit, "1");
        d.SetDlgItemText(Dlg::ScaleYEdit, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Export..."}));
    EXPECT_TRUE(stayed) << "the dialog closed on a scale of 0";
    EXPECT_NE(refusal.find("0.001"), std::string::npos) << refusal;
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Export", "ExportScaleX", "", 31), "1");
    env.Write("extent.py", kExtentScript);
    const std::string out =
        CommandOutput("/usr/bin/python3 '" + env.Path("extent.py") + "' '" + drawing + "' 2>&1");
    int outlines = 0;
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "outlines %d extent %lf %lf", &outlines, &width, &height), 3) << out;
    // The four pieces in three sizes side by side, in millimetres: the back is 63 cm long.
    EXPECT_EQ(outlines, 12);
    EXPECT_NEAR(height, 630.0, 0.5) << out;
    EXPECT_GT(width, 1000.0) << out;
}

// Per block, the piece's name and size and the height of its name text: "label|name|size|h".
constexpr const char* kLabelScript = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for b in doc.blocks:
    if b.name.startswith("*"): continue
    names, height = {}, 0
    for e in b.query("TEXT"):
        t = e.dxf.text
        if ": " in t: names.setdefault(t.split(": ")[0], t.split(": ", 1)[1])
        if t.startswith("Piece Name: "): height = e.dxf.height
    print("label|%s|%s|%.3f" % (names.get("Piece Name", ""), names.get("Size", ""), height))
)";

// The piece labels of a design that has never been saved are written as high as the board
// shows them and as they are written once the design is saved and opened again: the label
// height the plot font size gives ([Plotter] DefaultFontSize, here 0.6 cm: 9 mm), not the
// export's own text height. They were 10 mm before the save and 12 mm after it.
TEST_F(ProgramScenarioExchangeExport, PieceLabelsAreAsHighBeforeASaveAsAfterIt)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null"), 0) << "python3-ezdxf is missing";
    platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "DefaultFontSize", "0.6");
    Start(SamplePath());
    ClickCell(0);
    env.Write("labels.py", kLabelScript);
    auto labels = [&](const std::string& drawing) {
        AnswerExportDialog("AAMA", drawing);
        AnswerPieceScope();
        EXPECT_TRUE(Choose({"File", "Export..."}));
        return CommandOutput("/usr/bin/python3 '" + env.Path("labels.py") + "' '" + drawing + "' 2>&1");
    };
    const std::string before = labels(env.Path("before.aam"));
    EXPECT_NE(before.find("label|Front|M|9.000\n"), std::string::npos) << before;
    EXPECT_NE(before.find("label|Back|L|9.000\n"), std::string::npos) << before;
    const std::string saved = env.Path("saved.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    ClickCell(0);
    EXPECT_EQ(labels(env.Path("after.aam")), before);
}

// Sizes named with a blank ("Size S" and so on) are exported as one word each, the blank
// written as an underscore: the rule table's size list (which readers split at blanks)
// names three sizes, each block's size text names its size alike, and File > Import of the
// AAMA and the ASTM drawing brings back the three sizes, the front as wide in each as it
// was. The list held six words for its three sizes, "Size S Size M Size L", and named the
// sample size "Size".
TEST_F(ProgramScenarioExchangeExport, SizeNamesWithABlankComeBackAsOneSizeEach)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_EQ(Design().SizeCount, 3);
    // Named in the size table as Grading > Sizes would name them.
    const char* names[] = {"Size S", "Size M", "Size L"};
    for (int s = 0; s < 3; ++s)
        Design().SizeTable[s].SetName(names[s]);
    auto widths = [] {
        std::vector<double> w;
        const Celement& front = *PieceNamed("Front");
        for (int s = 0; s < Design().SizeCount; ++s) {
            double x0 = 1e9, x1 = -1e9;
            for (int k = 0; k < front.GetPointCount(); ++k) {
                double x = 0, y = 0;
                front.GetPointAt(k)->GetXYAtSize(s, &x, &y);
                x0 = std::min(x0, x), x1 = std::max(x1, x);
            }
            w.push_back(std::round((x1 - x0) * 1000) / 1000);
        }
        return w;
    };
    const std::vector<double> wide = widths();
    struct Format {
        const char *name, *extension;
        int radio;
    };
    const Format formats[] = {{"AAMA", "aam", CImportDlg::AamaRadio}, {"ASTM", "d13", CImportDlg::AstmRadio}};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const std::string drawing = env.Path(std::string("sized.") + f.extension);
        AnswerExportDialog(f.name, drawing);
        AnswerPieceScope();
        ASSERT_TRUE(Choose({"File", "Export..."}));
        const auto table = platform::ReadWholeFile(env.Path("sized.txt"));
        ASSERT_TRUE(table);
        EXPECT_NE(table->find("SIZE LIST: Size_S Size_M Size_L\r\n"), std::string::npos) << *table;
        EXPECT_NE(table->find("SAMPLE SIZE: Size_M\r\n"), std::string::npos) << *table;
        const std::string listing = Blocks(drawing);
        EXPECT_EQ(Count(listing).count("Front|Size_M|1"), 1u) << listing;
    }
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        AnswerDialog([f](platform::Dialog& d) {
            for (int r = CImportDlg::DxfRadio; r <= CImportDlg::MicroJetRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == f.radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(f.radio);
            for (int r = CImportDlg::CmRadio; r <= CImportDlg::YardRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == CImportDlg::MmRadio ? platform::BST_CHECKED
                                                                 : platform::BST_UNCHECKED);
            d.SendCommand(CImportDlg::BrowseButton);
            d.SendCommand(platform::IDOK);
        });
        AnswerFileDialog(env.Path(std::string("sized.") + f.extension));
        Design().DocumentModified = 0;
        ASSERT_TRUE(Choose({"File", "Import..."}));
        ASSERT_EQ(EditItem(8212), "&Undo Import");
        std::vector<std::string> back;
        for (int s = 0; s < Design().SizeCount; ++s)
            back.push_back(Design().SizeTable[s].GetName());
        EXPECT_EQ(back, (std::vector<std::string>{"Size_S", "Size_M", "Size_L"}));
        EXPECT_EQ(std::string(Design().SizeTable[Design().BaseSizeIndex].GetName()), "Size_M");
        ASSERT_NE(PieceNamed("Front"), nullptr);
        EXPECT_EQ(widths(), wide);
    }
}

// File > Export to a place where the drawing cannot be written says why after the file's
// path and writes nothing; a folder of the drawing's name is never offered for replacing.
TEST_F(ProgramScenarioExchangeExport, ExportWhereNoFileCanBeMadeSaysWhyAndWritesNothing)
{
    Start(SamplePath());
    ClickCell(0);
    std::filesystem::create_directory(env.Path("box.dxf"));
    const struct {
        const char* target;
        std::string why;
    } cases[] = {{"box", "it is a folder, not a file"},
                 {"missing/x", "its folder " + env.Path("missing") + " does not exist"}};
    for (const auto& c : cases) {
        AnswerExportDialog("DXF", env.Path(c.target));
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"File", "Export..."})) << c.target;
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
                  std::string("The export file cannot be written at this place.\n") + env.Path(c.target) +
                      ".dxf: " + c.why)
            << c.target;
    }
    EXPECT_TRUE(std::filesystem::is_empty(env.Path("box.dxf")));
    EXPECT_FALSE(std::filesystem::exists(env.Path("missing")));
}

// An export over a drawing that runs out of room (here the file-size limit of ulimit -f,
// which the program hears of as a failed write, as of a full disk) says why and leaves the
// drawing there as it was.
TEST_F(ProgramScenarioExchangeExport, AnExportThatRunsOutOfRoomSaysWhy)
{
    Start(SamplePath());
    ClickCell(0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // as the program's start does
    rlimit kept{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit limit = kept;
    limit.rlim_cur = 512;
    const std::string drawing = env.Path("style.dxf");
    AnswerExportDialog("DXF", drawing);
    AnswerPieceScope();
    ASSERT_TRUE(Choose({"File", "Export..."}));
    const auto good = platform::ReadWholeFile(drawing);
    ASSERT_TRUE(good);
    ASSERT_GT(good->size(), 512u);
    AnswerExportDialog("DXF", drawing);
    AnswerMessageBox(platform::IDYES);  // replace the drawing
    AnswerPieceScope();
    AnswerMessageBox(platform::IDOK);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool chosen = Choose({"File", "Export..."});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &kept), 0);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(
        platform::qt::AnsweredMessageBoxText(),
        "The file " + drawing +
            " could not be written whole: an existing file was left as it was.\nthe file would be larger "
            "than the file-size limit");
    EXPECT_EQ(platform::ReadWholeFile(drawing), good) << "the drawing there stays whole";
}

}  // namespace
