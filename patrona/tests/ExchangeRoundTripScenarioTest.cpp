// A pattern maker sends a graded style to another CAD system and takes it back: File >
// Export writes it as an AAMA or ASTM exchange drawing, a plain DXF or an IGES drawing, an
// outside reader (ezdxf) finds a DXF drawing sound, and File > Import brings back the same
// pieces, in the same sizes, with the same points, notches and internal elements. One case
// per format and design; every check says which format, design, piece and size it judged.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/testing/PieceScopeAnswer.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/CommandOutput.h"
#include "patrona/testing/GradedJacket.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"
#include "plotter/dialogs/ExportDlg.h"
#include "platform/testing/Oracle.h"

namespace {

using ImportDlg = CImportDlg;
using ExportDlg = CExportDialog;

// Per drawing: the audit, the units, layers used but not in the table, and per block its
// piece and size, its outlines (closed, open), the turn and curve points off the outline (an
// exchange drawing's internal lines have their turn points at their vertices) and the
// entities on the cut-out layer. Coordinates in drawing units.
constexpr const char* kCheckScript = R"(import sys, math, ezdxf
doc = ezdxf.readfile(sys.argv[1])
exchange = sys.argv[2] == "1"
print("errors", len(doc.audit().errors))
units = doc.header.get("$INSUNITS", 0) not in (0, None)
def texts(layout):
    return [e.dxf.text for e in layout.query("TEXT")]
for layout in [doc.modelspace()] + [b for b in doc.blocks]:
    if any(t.lower().startswith("units") for t in texts(layout)): units = True
print("units", 1 if units else 0)
table = set(l.dxf.name.lower() for l in doc.layers)
used = set()
for layout in [doc.modelspace()] + [b for b in doc.blocks]:
    for e in layout:
        if e.dxf.hasattr("layer"): used.add(e.dxf.layer)
for name in sorted(used):
    if name.lower() not in table: print("missinglayer", name)
def ring(e):
    if e.dxftype() == "POLYLINE":
        pts = [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]
    else:
        pts = [(p[0], p[1]) for p in e.get_points("xy")]
    return pts, bool(e.is_closed)
def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    l = dx * dx + dy * dy
    t = 0 if l == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)
for b in doc.blocks:
    if b.name.startswith("*"): continue
    names = {}
    for t in texts(b):
        if ": " in t: names.setdefault(t.split(": ")[0], t.split(": ", 1)[1])
    polys = [e for e in b if e.dxftype() in ("POLYLINE", "LWPOLYLINE")]
    if exchange:
        outlines = [ring(e) for e in polys if e.dxf.layer == "1"]
    else:
        rings = [ring(e) for e in polys]
        def area(r):
            xs = [p[0] for p in r[0]]; ys = [p[1] for p in r[0]]
            return (max(xs) - min(xs)) * (max(ys) - min(ys)) if xs else 0
        outlines = sorted(rings, key=area)[-1:] if rings else []
    closed = sum(1 for pts, c in outlines if c or (len(pts) > 2 and math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) < 1e-6))
    # The turn points of the internal lines stand on layer 2 as well, at their vertices.
    ends = []
    if exchange:
        for e in b:
            if e.dxf.layer == "1": continue
            if e.dxftype() in ("POLYLINE", "LWPOLYLINE"): ends += ring(e)[0]
            elif e.dxftype() == "LINE": ends += [(e.dxf.start[0], e.dxf.start[1]), (e.dxf.end[0], e.dxf.end[1])]
    off = 0
    for e in b.query("POINT"):
        if e.dxf.layer not in ("2", "3"): continue
        p = (e.dxf.location[0], e.dxf.location[1])
        best = min([seg_dist(p, pts[i], pts[(i + 1) % len(pts)]) for pts, c in outlines for i in range(len(pts))] or [1e9])
        if best > 0.01 and not any(math.hypot(p[0] - q[0], p[1] - q[1]) <= 0.01 for q in ends): off += 1
    cuts = sum(1 for e in b if e.dxf.layer == "11" and e.dxftype() != "TEXT")
    print("block|%s|%s|%d|%d|%d|%d" % (names.get("Piece Name", b.name), names.get("Size", ""), closed, len(outlines) - closed, off, cuts))
)";

struct XY {
    double x, y;
};

// Open CASCADE's IGES reader on the drawing: every wire it makes, as its vertices in order
// (drawing units), one "wire" line each.
constexpr const char* kOcctScript = R"(pload MODELING DATAEXCHANGE
igesread [lindex $argv 0] shape *
foreach w [explode shape W] {
    set out "wire"
    foreach v [explode $w V] { mkpoint p $v; coord p x y z; append out " [dval x],[dval y]" }
    puts $out
}
exit
)";

// What a piece is, as the checks compare it.
struct PieceShot {
    std::string name, code, material;
    int quantity = 0;
    std::vector<std::vector<XY>> points;  // per size, the outline's points in order
    std::vector<int> curve;               // per point, 1 for a curve point
    std::vector<int> fixed;               // per point, 1 for a grade point or a corner
    std::vector<int> along;               // per point, 1 for a corner a straight edge grades along
    std::vector<std::vector<XY>> path;    // per size, the outline finely drawn
    int notches = 0;
    int tNotches = 0;                         // of them, T notches
    std::vector<std::pair<int, XY>> notchAt;  // per notch, its kind and base-size base point
    std::map<std::string, int> internals;     // kind -> count
    std::vector<XY> dartTips;
    int cutOuts = 0;
};

struct DesignShot {
    std::vector<std::string> sizes;
    int base = 0;
    std::vector<PieceShot> pieces;
};

// The kind of an internal element as the exchange layout tells kinds apart.
std::string KindOf(const Cspecial_list& s)
{
    const int last = s.GetCode() % 10;
    switch (s.GetSpecialKind()) {
    case SpecialKindButton: return "drill";
    case SpecialKindCircle: return last == 2 || last == 3 ? "drill" : "circle";
    case SpecialKindText: return "text";
    case SpecialKindLine:
    case SpecialKindContour:
        return last == 0 ? "cut-out" : last == 6 ? "sew line" : last == 8 ? "quality line" : "line";
    default: return "kind " + std::to_string(s.GetSpecialKind());
    }
}

bool Near(XY a, XY b, double tol) { return std::hypot(a.x - b.x, a.y - b.y) < tol; }

double SegmentDistance(XY p, XY a, XY b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    const double t = l == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The lowest corner of a ring's box: the import and other readers place a piece anew, and
// this corner pairs the places up.
XY Low(const std::vector<XY>& ring)
{
    XY m{1e9, 1e9};
    for (XY p : ring)
        m = {std::min(m.x, p.x), std::min(m.y, p.y)};
    return m;
}

double RingDistance(XY p, const std::vector<XY>& ring)
{
    double best = 1e9;
    for (size_t i = 0; i < ring.size(); ++i)
        best = std::min(best, SegmentDistance(p, ring[i], ring[(i + 1) % ring.size()]));
    return best;
}

// Whether the element reaches the point (0.02 mm): at an end (an internal line's at the base
// size), or for an internal contour at any of its points, as a dart's two lines come in
// joined through its tip.
bool Reaches(const Cspecial_list& e, XY at)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (e.GetSortAnchor(1, x0, y0) && e.GetSortAnchor(0, x1, y1) &&
        (Near(at, {x0, y0}, 0.002) || Near(at, {x1, y1}, 0.002)))
        return true;
    if (const auto* l = dynamic_cast<const CspLine*>(&e))
        for (int end : {1, 2})
            if (const Cpoint_type p = l->EndAt(end, -1); Near(at, {p.x, p.y}, 0.002))
                return true;
    if (const auto* c = dynamic_cast<const CspContour*>(&e))
        for (int i = 0; i < c->Contour().GetPointCount(); ++i)
            if (const CContourPoint* p = c->Contour().GetPointAt(i); Near(at, {p->GetX(), p->GetY()}, 0.002))
                return true;
    return false;
}

// A piece put the way the import puts its pieces: clockwise, a corner first. Not
// simplified: that moves points and turns curve points into corners, and the import is to
// bring back the design's own points.
PieceShot Shoot(const Celement& source, bool normalise, const std::vector<XY>& dartTips)
{
    std::unique_ptr<Celement> piece(new Celement(source, 1, nullptr, 0));
    if (normalise) {
        piece->EnsureClockwise(0);
        for (int i = 0; i < piece->GetPointCount(); ++i)
            if (CContourPoint* p = piece->GetPointAt(i); !p->IsCurvePoint()) {
                if (i > 0)
                    piece->SetFirstPoint(p);
                break;
            }
    }
    PieceShot shot;
    shot.name = source.GetName();
    shot.code = source.GetCode();
    shot.material = source.GetMaterial();
    shot.quantity = source.GetQuantity();
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        const CContourPoint* p = piece->GetPointAt(i);
        shot.curve.push_back(p->IsCurvePoint() ? 1 : 0);
        shot.fixed.push_back(p->IsGradePoint() || !p->IsCurvePoint() ? 1 : 0);
    }
    // A corner between two corners that lies, in every size, where its base position puts it
    // between them (the middle of a dart's mouth on a straight hem): nothing in a plain
    // drawing's shape asks for it, only our own drawing keeps it.
    const int n = piece->GetPointCount();
    for (int i = 0; i < n; ++i) {
        const CContourPoint* p = piece->GetPointAt(i);
        const CContourPoint* a = piece->GetPointAt((i + n - 1) % n);
        const CContourPoint* b = piece->GetPointAt((i + 1) % n);
        bool along = !p->IsGradePoint() && !p->IsCurvePoint() && !a->IsCurvePoint() && !b->IsCurvePoint();
        XY pa{}, pb{}, pp{};
        a->GetXYAtSize(Design().BaseSizeIndex, &pa.x, &pa.y);
        b->GetXYAtSize(Design().BaseSizeIndex, &pb.x, &pb.y);
        p->GetXYAtSize(Design().BaseSizeIndex, &pp.x, &pp.y);
        const double l = std::hypot(pb.x - pa.x, pb.y - pa.y);
        const double u = l > 0 ? std::hypot(pp.x - pa.x, pp.y - pa.y) / l : 0;
        for (int s = 0; along && s < Design().SizeCount; ++s) {
            a->GetXYAtSize(s, &pa.x, &pa.y);
            b->GetXYAtSize(s, &pb.x, &pb.y);
            p->GetXYAtSize(s, &pp.x, &pp.y);
            along = Near(pp, {pa.x + u * (pb.x - pa.x), pa.y + u * (pb.y - pa.y)}, 1e-6);
        }
        shot.along.push_back(along ? 1 : 0);
    }
    for (int s = 0; s < Design().SizeCount; ++s) {
        std::vector<XY> points;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            XY p{};
            piece->GetPointAt(i)->GetXYAtSize(s, &p.x, &p.y);
            points.push_back(p);
        }
        shot.points.push_back(points);
        std::vector<XY> dense;
        if (CContourPath* path = piece->GetSizePath(s))
            for (int i = 0; i < path->GetCount(); ++i) {
                dense.push_back({path->GetX(i), path->GetY(i)});
                // Only a segment with a curve point at an end is curved; a corner-to-corner
                // segment is its chord.
                const int next = (i + 1) % path->GetCount();
                const bool curved = path->IsCurveAt(i) || path->IsCurveAt(next);
                if (const auto* curve = curved ? path->GetCurveSegment(i) : nullptr)
                    for (int k = 1; k < 200; ++k) {
                        XY q{};
                        curve->PointAtFraction(k / 200.0, &q.x, &q.y);
                        dense.push_back(q);
                    }
            }
        shot.path.push_back(dense);
    }
    for (int i = 0; i < source.GetPointCount(); ++i)
        for (const Cnotch* notch : const_cast<Celement&>(source).GetPointAt(i)->GetNotches()) {
            ++shot.notches;
            shot.tNotches += notch->Kind == NotchKindT ? 1 : 0;
            shot.notchAt.push_back({notch->Kind,
                                    {notch->FirstSetShape.BaseX.GetAt(Design().BaseSizeIndex),
                                     notch->FirstSetShape.BaseY.GetAt(Design().BaseSizeIndex)}});
        }
    for (Cspecial_list* s = source.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
        if (s->GetSpecialKind() == SpecialKindBaseLine)
            continue;
        // An element through a dart's tip is the dart drawn as lines.
        if (std::any_of(dartTips.begin(), dartTips.end(), [&](XY tip) { return Reaches(*s, tip); }))
            continue;
        ++shot.internals[KindOf(*s)];
    }
    shot.cutOuts = shot.internals.count("cut-out") ? shot.internals["cut-out"] : 0;
    shot.dartTips = dartTips;
    return shot;
}

int DartCount(const Celement& piece)
{
    int n = 0;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (CAttachedObject* a = piece.GetPointAt(i)->GetFirstAttached(); a; a = a->GetNextAttached())
            ++n;
    return n;
}

DesignShot ShootDesign(bool normalise, const std::map<std::string, std::vector<XY>>& dartTips = {})
{
    DesignShot shot;
    for (int s = 0; s < Design().SizeCount; ++s)
        shot.sizes.push_back(Design().SizeTable[s].GetName());
    shot.base = Design().BaseSizeIndex;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        const Celement& piece = *Design().PieceArray->GetAt(i);
        if (piece.GetQuantity() == 0)
            continue;
        const auto tips = dartTips.find(piece.GetName());
        shot.pieces.push_back(
            Shoot(piece, normalise, tips == dartTips.end() ? std::vector<XY>{} : tips->second));
    }
    return shot;
}

struct Case {
    const char* design;  // "sample", "graded" or "five"
    const char* format;  // as the export dialog names it
    int importRadio;
    const char* extension;
    bool dxfBased, exchange;
    bool blocks = false;  // a plain DXF in blocks ([Export] UseDXFBlocks)
    // The export dialog's layer table checked (as an AAMA export before leaves it): each
    // kind of entity on its layer.
    bool layerTable = false;
    // Every point of the design, curve points too, back within 0.1 mm in every size, and
    // no point added.
    bool everyPoint = false;
};

// gtest prints a case by its design and format, not by its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.design << ' ' << c.format << (c.blocks ? " blocks" : "") << (c.layerTable ? " layers" : "");
}

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.design) + "_" + info.param.format + (info.param.blocks ? "_blocks" : "") +
           (info.param.layerTable ? "_layers" : "");
}

class ProgramScenarioExchangeRoundTrip : public ProgramScreenTest, public testing::WithParamInterface<Case> {
protected:
    static void AnswerExportDialog(const std::string& format, const std::string& path)
    {
        AnswerDialog([format, path](platform::Dialog& d) {
            platform::Window* combo = d.GetDlgItem(ExportDlg::FormatCombo);
            ASSERT_NE(combo, nullptr);
            bool found = false;
            for (int i = 0; i < combo->GetCount(); ++i)
                if (combo->GetItemText(i) == format) {
                    combo->SetCurSel(i);
                    found = true;
                }
            EXPECT_TRUE(found) << "the export dialog offers " << format;
            d.SendCommand(ExportDlg::FormatCombo, platform::CBN_SELCHANGE);
            d.SetDlgItemText(ExportDlg::PathEdit, path);
            d.SendCommand(platform::IDOK);
        });
    }
    // The import dialog: the format, millimetres, the file through Browse, OK.
    void AnswerImportDialog(const std::string& path, int radio)
    {
        AnswerDialog([path, radio](platform::Dialog& d) {
            for (int r = ImportDlg::DxfRadio; r <= ImportDlg::MicroJetRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(radio);
            for (int r = ImportDlg::CmRadio; r <= ImportDlg::YardRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == ImportDlg::MmRadio ? platform::BST_CHECKED
                                                                : platform::BST_UNCHECKED);
            d.SendCommand(ImportDlg::BrowseButton);
            d.SendCommand(platform::IDOK);
        });
        AnswerFileDialog(path);
    }
    std::string Check(const std::string& file, bool exchange)
    {
        env.Write("check.py", kCheckScript);
        return CommandOutput("/usr/bin/python3 '" + env.Path("check.py") + "' '" + file + "' " +
                             (exchange ? "1" : "0") + " 2>&1");
    }
    // The design of the case opened in the program; the tips of its darts by piece.
    std::map<std::string, std::vector<XY>> OpenDesign(const std::string& design)
    {
        std::string path;
        if (design == "sample" || design == "unnamed") {
            path = SamplePath();
        } else if (design == "five") {
            path = env.Path("five.dsn");
            std::filesystem::copy_file(SourceRoot() / "patrona" / "tests" / "fixtures" / "five.dsn", path,
                                       std::filesystem::copy_options::overwrite_existing);
        } else {
            path = env.Path("graded.dsn");
            EXPECT_TRUE(gradedjacket::Write(path));
        }
        Start(path);
        ClickCell(0);
        // A piece nobody named: its sizes are one piece all the same.
        if (design == "unnamed")
            Design().PieceArray->GetAt(0)->SetName("");
        std::map<std::string, std::vector<XY>> tips;
        if (design == "graded")
            tips["Jacket front"] = {{14, 12}};
        return tips;
    }
};

TEST_P(ProgramScenarioExchangeRoundTrip, ExportedDrawingIsSoundAndComesBackAsTheDesign)
{
    const Case& c = GetParam();
    if (c.dxfBased && std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("python3-ezdxf is missing");
    const std::string where = std::string(c.format) + (c.blocks ? " in blocks" : "") +
                              (c.layerTable ? " with the layer table" : "") + " / " + c.design;
    // An AAMA outline is a boundary polyline with the curves sampled into it, as is every
    // outline of a plain DXF or IGES drawing: a curve point that is no grade point cannot be
    // told from a sample, so the shape is judged, and the grade points and corners are to
    // come back as points.
    const bool byShape = std::string(c.format) == "AAMA" || !c.exchange;
    // A plain drawing draws everything of a size as lines and texts on the size's layer, each
    // internal element marked with its kind: the kinds come back; its notches other than a T
    // or a V on a straight edge and the order of its pieces (the outline of most points comes
    // in first) are not in it.
    const bool plain = !c.exchange;
    const auto tips = OpenDesign(c.design);
    if (HasFatalFailure())
        return;
    ASSERT_GE(Design().PieceArray->GetCount(1), 2);
    const DesignShot before = ShootDesign(true, tips);
    std::map<std::string, int> darts;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
        darts[Design().PieceArray->GetAt(i)->GetName()] = DartCount(*Design().PieceArray->GetAt(i));

    // File > Export, all pieces.
    if (c.blocks)
        platform::WriteProfileString(platform::kVelmoraIni, "Export", "UseDXFBlocks", "1");
    if (c.layerTable)
        platform::WriteProfileString(platform::kVelmoraIni, "Export", "UseLayersTab", "1");
    const std::string drawing = env.Path(std::string("style.") + c.extension);
    AnswerExportDialog(c.format, drawing);
    AnswerPieceScope();
    ASSERT_TRUE(Choose({"File", "Export..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0) << where << ": the export asked what it was answered";
    ASSERT_TRUE(std::filesystem::exists(drawing)) << where << ": the drawing is written";
    // With VELMORA_SHOT_DIR set, the drawing is kept there (to look at what was judged).
    if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
        std::filesystem::copy_file(drawing,
                                   std::filesystem::path(dir) /
                                       (std::string(c.design) + (c.blocks ? "-blocks." : ".") + c.extension),
                                   std::filesystem::copy_options::overwrite_existing);

    // The drawing as an outside reader finds it.
    if (c.dxfBased) {
        const std::string report = Check(drawing, c.exchange);
        EXPECT_NE(report.find("errors 0\n"), std::string::npos) << where << ": ezdxf audit\n" << report;
        EXPECT_NE(report.find("units 1\n"), std::string::npos) << where << ": units declared\n" << report;
        EXPECT_EQ(report.find("missinglayer"), std::string::npos) << where << ": layers in the table\n"
                                                                  << report;
        std::stringstream in(report);
        std::string line;
        int blocks = 0;
        while (std::getline(in, line)) {
            if (line.rfind("block|", 0) != 0)
                continue;
            ++blocks;
            std::vector<std::string> f;
            std::stringstream fields(line);
            for (std::string item; std::getline(fields, item, '|');)
                f.push_back(item);
            ASSERT_EQ(f.size(), 7u) << line;
            const std::string at = where + " / " + f[1] + " / size " + f[2];
            EXPECT_GE(std::stoi(f[3]), 1) << at << ": a closed outline\n" << line;
            EXPECT_EQ(std::stoi(f[4]), 0) << at << ": no open outline\n" << line;
            EXPECT_EQ(std::stoi(f[5]), 0) << at << ": turn and curve points on the outline\n" << line;
            int cutOuts = 0;
            for (const PieceShot& p : before.pieces)
                if (p.name == f[1])
                    cutOuts = p.cutOuts;
            if (c.exchange) {
                EXPECT_LE(std::stoi(f[6]), cutOuts) << at << ": only cut-outs on layer 11\n" << line;
            }
        }
        // A plain DXF holds blocks only when [Export] UseDXFBlocks asks for them.
        if (c.exchange || c.blocks) {
            EXPECT_EQ(blocks, int(before.pieces.size() * before.sizes.size()))
                << where << ": a block per piece and size\n"
                << report;
        }
    }

    // An IGES drawing as Open CASCADE reads it: one wire per piece and size, each on the
    // outline of its piece in its size within 0.01 mm, every point of that outline on it;
    // the other wires are the cut-outs.
    if (std::string(c.format) == "IGES") {
        if (std::system("command -v occt-draw >/dev/null") != 0)
            ORACLE_MISSING("occt-draw is missing");
        // The Draw harness loads its plug-ins by their unversioned library names, which only
        // the development packages install: links to the run-time libraries stand in.
        const std::string libs = env.Path("occt-libs");
        CommandOutput("mkdir -p '" + libs + "' && for f in /usr/lib/*/libTK*.so.7; do ln -sf \"$f\" '" +
                      libs + "'/$(basename \"$f\" .7); done");
        env.Write("read.tcl",
                  std::string(kOcctScript)
                      .replace(std::string(kOcctScript).find("[lindex $argv 0]"), 16, "{" + drawing + "}"));
        const std::string report = CommandOutput("LD_LIBRARY_PATH='" + libs + "' occt-draw -b -f '" +
                                                 env.Path("read.tcl") + "' 2>&1");
        std::vector<std::vector<XY>> wires;
        std::stringstream in(report);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("wire", 0) != 0)
                continue;
            std::vector<XY> ring;
            std::stringstream words(line.substr(4));
            for (std::string pair; words >> pair;)
                ring.push_back({std::stod(pair) / 10, std::stod(pair.substr(pair.find(',') + 1)) / 10});
            wires.push_back(ring);
        }
        std::map<std::string, int> found;
        for (const std::vector<XY>& wire : wires) {
            const XY w = Low(wire);
            std::string matched;
            for (const PieceShot& p : before.pieces)
                for (size_t s = 0; s < p.path.size() && matched.empty(); ++s) {
                    const XY o = Low(p.path[s]);
                    auto back = [&](XY q) { return XY{q.x - w.x + o.x, q.y - w.y + o.y}; };
                    const bool on = std::all_of(wire.begin(), wire.end(), [&](XY q) {
                        return RingDistance(back(q), p.path[s]) < 0.001;
                    });
                    std::vector<XY> moved;
                    for (XY q : wire)
                        moved.push_back(back(q));
                    const bool all = std::all_of(p.points[s].begin(), p.points[s].end(),
                                                 [&](XY q) { return RingDistance(q, moved) < 0.001; });
                    if (on && all)
                        matched = p.name + " / size " + before.sizes[s];
                }
            ++found[matched];
        }
        // The wires on no outline: the cut-outs, a closed contour each.
        size_t cutOuts = 0;
        for (const PieceShot& p : before.pieces)
            cutOuts += size_t(p.cutOuts) * before.sizes.size();
        EXPECT_EQ(size_t(found[""]), cutOuts) << where << ": wires on no outline of ours\n" << report;
        for (const PieceShot& p : before.pieces)
            for (const std::string& size : before.sizes) {
                EXPECT_EQ(found[p.name + " / size " + size], 1)
                    << where << " / " << p.name << " / size " << size << ": one wire";
            }
    }

    // File > Import of the drawing into a new design.
    Design().DocumentModified = 0;
    AnswerImportDialog(drawing, c.importRadio);
    ASSERT_TRUE(Choose({"File", "Import..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0) << where << ": the import asked what it was answered";
    // A conversion that fails reopens the import dialog (cancelled here) and leaves the
    // open design: nothing after this would judge the drawing.
    ASSERT_EQ(EditItem(8212), "&Undo Import") << where << ": the drawing's pieces came in";
    const DesignShot after = ShootDesign(false, tips);

    EXPECT_EQ(after.sizes, before.sizes) << where << ": sizes in their order";
    EXPECT_EQ(after.base, before.base) << where << ": base size";
    std::vector<std::string> names, namesBack;
    for (const PieceShot& p : before.pieces)
        names.push_back(p.name);
    for (const PieceShot& p : after.pieces)
        namesBack.push_back(p.name);
    // In blocks the drawing keeps the pieces in the design's order, one block after another.
    if (plain && !c.blocks) {
        std::sort(names.begin(), names.end());
        std::sort(namesBack.begin(), namesBack.end());
    }
    EXPECT_EQ(namesBack, names) << where << ": the pieces";

    const size_t sizes = std::min(before.sizes.size(), after.sizes.size());
    for (const PieceShot& want : before.pieces) {
        const std::string at = where + " / " + want.name;
        const auto found = std::find_if(after.pieces.begin(), after.pieces.end(),
                                        [&](const PieceShot& p) { return p.name == want.name; });
        if (found == after.pieces.end()) {
            ADD_FAILURE() << at << ": not imported";
            continue;
        }
        const PieceShot& got = *found;
        EXPECT_EQ(got.code, want.code) << at << ": code";
        EXPECT_EQ(got.material, want.material) << at << ": material";
        EXPECT_EQ(got.quantity, want.quantity) << at << ": quantity";
        // A plain drawing's notches are their strokes: a T's stem from the outline, a V's or
        // box's mouth across an edge or centred on a corner, an L's from the notch's point.
        EXPECT_EQ(got.tNotches, want.tNotches) << at << ": T notches";
        EXPECT_EQ(got.notches, want.notches) << at << ": notches";
        const std::map<std::string, int>& inner = got.internals;
        const std::map<std::string, int>& expected = want.internals;
        EXPECT_EQ(inner, expected) << at << ": internal elements by kind";

        // Positions: the import places the piece anew, so the base size's lowest corner of
        // the bounding box pairs the two up.
        if (got.points.empty() || want.points.empty() || got.points[size_t(before.base)].empty())
            continue;
        const XY a = Low(want.path[size_t(before.base)]), b = Low(got.path[size_t(before.base)]);
        XY shift{b.x - a.x, b.y - a.y};
        // Judged by shape, the curves between the grade points may bulge a little otherwise:
        // the first grade point or corner is put onto the imported point nearest it.
        if (byShape) {
            const std::vector<XY>& mine = want.points[size_t(before.base)];
            const auto first = std::find(want.fixed.begin(), want.fixed.end(), 1);
            if (first != want.fixed.end()) {
                const XY p = mine[size_t(first - want.fixed.begin())];
                const XY guess{p.x + shift.x, p.y + shift.y};
                double best = 0.05;
                for (XY q : got.points[size_t(before.base)])
                    if (const double d = std::hypot(q.x - guess.x, q.y - guess.y); d < best) {
                        best = d;
                        shift = {q.x - p.x, q.y - p.y};
                    }
            }
        }
        // Each notch comes back of its kind where it was, within the drawing's tolerance.
        if (plain) {
            std::vector<bool> taken(got.notchAt.size(), false);
            for (const auto& [kind, p] : want.notchAt) {
                bool found = false;
                for (size_t j = 0; j < got.notchAt.size() && !found; ++j)
                    if (!taken[j] && got.notchAt[j].first == kind &&
                        Near(p, {got.notchAt[j].second.x - shift.x, got.notchAt[j].second.y - shift.y}, 0.01))
                        taken[j] = found = true;
                EXPECT_TRUE(found) << at << ": a notch of kind " << kind << " at " << p.x << "," << p.y;
            }
        }
        constexpr double tol = 0.001;  // 0.01 mm
        // The import smooths a sampled outline: an exchange drawing's curve points, and the
        // vertices of a plain drawing of our own export (as every plain drawing here is),
        // come back within 0.01 mm.
        const double shapeTol = tol;
        // Our own plain drawing keeps every corner it holds, the middle of a dart's mouth on
        // a straight hem too, and no other: its curves' samples come back as curve points.
        if (plain) {
            const auto corners = [](const std::vector<int>& curve) {
                return std::count(curve.begin(), curve.end(), 0);
            };
            EXPECT_EQ(corners(got.curve), corners(want.curve)) << at << ": corner count";
            if (!want.dartTips.empty()) {
                EXPECT_GT(std::count(want.along.begin(), want.along.end(), 1), 0)
                    << at << ": a dart's mouth with a corner between its legs";
            }
        }
        for (size_t s = 0; s < sizes; ++s) {
            const std::string ats = at + " / size " + before.sizes[s];
            std::vector<XY> moved;
            for (XY p : got.points[s])
                moved.push_back({p.x - shift.x, p.y - shift.y});
            int missing = 0, off = 0, astray = 0;
            std::string firstMissing, firstOff, firstAstray;
            for (size_t i = 0; i < want.points[s].size(); ++i) {
                const XY p = want.points[s][i];
                if ((!byShape || want.fixed[i]) &&
                    std::none_of(moved.begin(), moved.end(), [&](XY q) { return Near(p, q, tol); })) {
                    if (!missing++)
                        firstMissing = std::to_string(p.x) + "," + std::to_string(p.y);
                }
            }
            if (byShape) {
                std::vector<XY> shape;
                for (XY p : got.path[s])
                    shape.push_back({p.x - shift.x, p.y - shift.y});
                for (XY p : want.points[s])
                    if (const double d = RingDistance(p, shape); d > shapeTol && !astray++)
                        firstAstray = std::to_string(p.x) + "," + std::to_string(p.y) + ", " +
                                      std::to_string(d * 10) + " mm off";
            }
            for (XY p : moved)
                if (RingDistance(p, want.path[s]) > tol) {
                    if (!off++)
                        firstOff = std::to_string(p.x) + "," + std::to_string(p.y);
                }
            // A point found again is the same kind of point: curve or corner.
            int flipped = 0;
            std::string firstFlipped;
            for (size_t i = 0; i < want.points[s].size(); ++i)
                for (size_t j = 0; j < moved.size(); ++j)
                    if (Near(want.points[s][i], moved[j], tol) && want.curve[i] != got.curve[j] && !flipped++)
                        firstFlipped =
                            std::to_string(want.points[s][i].x) + "," + std::to_string(want.points[s][i].y);
            EXPECT_EQ(flipped, 0) << ats << ": curve and corner points as they were (first " << firstFlipped
                                  << ")";
            EXPECT_EQ(missing, 0) << ats << (byShape ? ": grade points and corners" : ": outline points")
                                  << " not found within 0.01 mm (first " << firstMissing << ")";
            EXPECT_EQ(astray, 0) << ats << ": outline points more than " << shapeTol * 10
                                 << " mm off the imported outline (first " << firstAstray << ")";
            EXPECT_EQ(off, 0) << ats << ": imported points off the outline (first " << firstOff << ")";
            if (c.everyPoint) {
                int lost = 0;
                std::string firstLost;
                for (XY p : want.points[s])
                    if (std::none_of(moved.begin(), moved.end(), [&](XY q) { return Near(p, q, 0.01); }) &&
                        !lost++)
                        firstLost = std::to_string(p.x) + "," + std::to_string(p.y);
                EXPECT_EQ(lost, 0) << ats << ": design points not back within 0.1 mm (first " << firstLost
                                   << ")";
                EXPECT_EQ(moved.size(), want.points[s].size()) << ats << ": outline point count";
            }
            // AAMA: the import simplifies the sampled curves, so neither the count nor the
            // first point is the design's.
            if (c.exchange && !byShape) {
                EXPECT_EQ(moved.size(), want.points[s].size()) << ats << ": outline point count";
                if (!moved.empty() && !want.points[s].empty()) {
                    EXPECT_TRUE(Near(moved[0], want.points[s][0], tol)) << ats << ": the first point";
                }
            }
            // Darts come back as their lines: something reaches each tip.
            for (XY tip : want.dartTips) {
                const XY t{tip.x + shift.x, tip.y + shift.y};
                bool reached = false;
                const Celement* piece = nullptr;
                for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
                    if (Design().PieceArray->GetAt(i)->GetName() == want.name)
                        piece = Design().PieceArray->GetAt(i);
                for (Cspecial_list* e = piece ? piece->GetFirstSpecial() : nullptr; e;
                     e = e->GetNextSpecial())
                    reached = reached || Reaches(*e, t);
                if (s == size_t(before.base) && piece) {
                    EXPECT_TRUE(reached || darts[want.name] == DartCount(*piece))
                        << ats << ": the dart (its tip " << tip.x << "," << tip.y << ")";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ProgramScenarioExchangeRoundTrip,
    testing::Values(Case{"sample", "DXF", ImportDlg::DxfRadio, "dxf", true, false, false, false, true},
                    Case{"sample", "AAMA", ImportDlg::AamaRadio, "aam", true, true, false, false, true},
                    Case{"sample", "ASTM", ImportDlg::AstmRadio, "d13", true, true, false, false, true},
                    Case{"graded", "AAMA", ImportDlg::AamaRadio, "aam", true, true, false, false, true},
                    Case{"graded", "ASTM", ImportDlg::AstmRadio, "d13", true, true, false, false, true},
                    Case{"graded", "DXF", ImportDlg::DxfRadio, "dxf", true, false, false, false, true},
                    Case{"sample", "IGES", ImportDlg::IgesRadio, "igs", false, false, false, false, true},
                    Case{"graded", "IGES", ImportDlg::IgesRadio, "igs", false, false, false, false, true},
                    Case{"sample", "DXF", ImportDlg::DxfRadio, "dxf", true, false, true, false, true},
                    Case{"sample", "IGES", ImportDlg::IgesRadio, "igs", false, false, false, true, true},
                    Case{"graded", "IGES", ImportDlg::IgesRadio, "igs", false, false, false, true, true},
                    Case{"five", "DXF", ImportDlg::DxfRadio, "dxf", true, false, false, false, true},
                    Case{"five", "AAMA", ImportDlg::AamaRadio, "aam", true, true, false, false, true},
                    Case{"five", "ASTM", ImportDlg::AstmRadio, "d13", true, true, false, false, true},
                    Case{"five", "IGES", ImportDlg::IgesRadio, "igs", false, false, false, false, true},
                    Case{"five", "IGES", ImportDlg::IgesRadio, "igs", false, false, false, true, true},
                    Case{"unnamed", "AAMA", ImportDlg::AamaRadio, "aam", true, true, false, false, true},
                    Case{"unnamed", "ASTM", ImportDlg::AstmRadio, "d13", true, true, false, false, true},
                    Case{"unnamed", "DXF", ImportDlg::DxfRadio, "dxf", true, false, false, false, true},
                    Case{"unnamed", "IGES", ImportDlg::IgesRadio, "igs", false, false, false, false, true}),
    CaseName);

}  // namespace
