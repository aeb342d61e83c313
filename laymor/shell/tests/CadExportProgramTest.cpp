// File > Export to CAD/CAM files... in the running program: the placed pieces of the marker
// go to a DXF or AAMA file that ezdxf reads and audits clean, with their outlines on the
// boundary layer, their holes inside them (in AAMA on the layer of cut internals), their
// internal lines and their names as labelled texts; File > Import of that file brings the pieces back.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/ImportTesting.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/shell/BatchRunner.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"
#include "patrona/testing/CommandOutput.h"
#include "plotter/dialogs/ExportDlg.h"
#include "platform/testing/Oracle.h"

namespace {

using laymor::Marker;

// Per closed polyline (in the model space and in blocks): its layer and area; per line its
// layer and length; per text its words; then the audit's errors.
constexpr const char* kListing = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
lines = []
spaces = [doc.modelspace()] + [b for b in doc.blocks if not b.name.startswith('*')]
for space in spaces:
    for e in space:
        if e.dxftype() == 'POLYLINE' and e.is_closed:
            pts = [(v[0], v[1]) for v in e.points()]
        elif e.dxftype() == 'LWPOLYLINE' and e.closed:
            pts = [(v[0], v[1]) for v in e.get_points()]
        elif e.dxftype() == 'TEXT':
            lines.append('text ' + e.dxf.text)
            continue
        elif e.dxftype() == 'LINE':
            lines.append('line %s %d' % (e.dxf.layer, round(e.dxf.start.distance(e.dxf.end))))
            continue
        else:
            continue
        a = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                for i in range(len(pts))) / 2
        lines.append('outline %s %d' % (e.dxf.layer, round(abs(a))))
for l in sorted(lines):
    print(l)
print('errors', len(doc.audit().errors))
)";

struct PieceSeen {
    std::string name;
    int area, width, height, holes, lines;
    bool operator==(const PieceSeen&) const = default;
};

class CadExportProgramTest : public laymortest::StartedProgramTest {
protected:
    void Import(const std::string& path, int radio) { ASSERT_TRUE(ImportFromCad(path, radio)); }
    // The pieces of the marker, by name.
    static std::vector<PieceSeen> Pieces()
    {
        std::vector<PieceSeen> seen;
        for (int i = 0; i < Marker().Pieces.count; ++i) {
            const laymor::PieceRecord* p = laymor::PieceAt(i);
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            laymor::GetPieceBounds(p, &x0, &y0, &x1, &y1);
            int lines = 0;
            if (p->internals != nullptr)
                for (const laymor::InternalObject& o : *p->internals)
                    lines += o.kind == 2 ? 1 : 0;
            seen.push_back({p->name, static_cast<int>(std::lround(p->area)),
                            static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0)),
                            p->holeCount, lines});
        }
        std::sort(seen.begin(), seen.end(),
                  [](const PieceSeen& a, const PieceSeen& b) { return a.name < b.name; });
        return seen;
    }
};

TEST_F(CadExportProgramTest, ExportWritesThePlacedPiecesAndTheImportBringsThemBack)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("ezdxf is not available");
    env.Write("listing.py", kListing);
    // In a frame: a front of 30 x 40 cm with a line of 20 cm, a pocket of 40 x 40 with a
    // cut-out of 20 x 20.
    env.Write("style.dxf", importtest::TwoPiecesInAFrame()
                               .Line(15, 30, 35, 30)
                               .Text(12, 45, "Piece Name: FRONT")
                               .Text(52, 45, "Piece Name: POCKET")
                               .Str());
    const struct {
        const char* format;
        const char* file;
        int radio;
        // A drawing keeps an internal's own layer; the exchange format the layer of its kind.
        std::string listing;
        bool holes;  // the exchange format keeps a cut-out as an inner cut, not as a hole
    } cases[] = {
        {"DXF", "marker.dxf", CImportDlg::DxfRadio,
         "line 0 20\noutline 1 1200\noutline 1 1600\noutline 1 400\ntext Piece Name: FRONT\ntext Piece Name: "
         "POCKET\n",
         true},
        {"AAMA", "marker.aam", CImportDlg::AamaRadio,
         "line 8 20\noutline 1 1200\noutline 1 1600\noutline 11 400\ntext Piece Name: FRONT\ntext Piece "
         "Name: POCKET\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        laymor::NewMarker(1);
        Import(env.Path("style.dxf"), CImportDlg::DxfRadio);
        const std::vector<PieceSeen> before = {{"FRONT", 1200, 30, 40, 0, 1}, {"POCKET", 1200, 40, 40, 1, 0}};
        ASSERT_EQ(Pieces(), before);
        ASSERT_EQ(Marker().Items.count, 2);
        const std::string out = env.Path(c.file);
        ASSERT_TRUE(ExportToCad(out, c.format));
        ASSERT_TRUE(std::filesystem::exists(out));
        EXPECT_EQ(CommandOutput("/usr/bin/python3 '" + env.Path("listing.py") + "' '" + out + "' 2>&1"),
                  c.listing + "errors 0\n");
        // Our own import brings the pieces back.
        laymor::NewMarker(1);
        Import(out, c.radio);
        std::vector<PieceSeen> back = before;
        if (!c.holes)
            back[1] = {"POCKET", 1600, 40, 40, 0, 0};
        EXPECT_EQ(Pieces(), back);
    }
}

// CADL has no polylines: File > Export writes the outlines and the cut-out as its lines, and
// File > Import of the file brings the pieces back (the file held only its view line).
TEST_F(CadExportProgramTest, ExportToCadlWritesTheOutlinesAsLines)
{
    env.Write("style.dxf", importtest::TwoPiecesInAFrame().Str());
    Import(env.Path("style.dxf"), CImportDlg::DxfRadio);
    const std::vector<PieceSeen> before = Pieces();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(Marker().Items.count, 2);
    const std::string out = env.Path("marker.cdl");
    ASSERT_TRUE(ExportToCad(out, "CADL"));
    const std::string text = platform::testing::TestEnv::ReadFile(out);
    int lines = 0;
    for (std::size_t at = text.find("LINE "); at != std::string::npos; at = text.find("LINE ", at + 1))
        ++lines;
    // Four sides of each outline and of the cut-out.
    EXPECT_EQ(lines, 12) << text;
    laymor::NewMarker(1);
    Import(out, CImportDlg::CadlRadio);
    EXPECT_EQ(Pieces(), before);
}

TEST_F(CadExportProgramTest, ExportIsOfferedOnceAPieceIsPlaced)
{
    EXPECT_FALSE(Choose({"File", "Export to CAD/CAM files..."})) << "an empty marker has nothing to export";
    env.Write("one.dxf", importtest::Dxf().LwRect(0, 0, 10, 4).Str());
    Import(env.Path("one.dxf"), CImportDlg::DxfRadio);
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(CExportDialog::PathEdit), "") << "an untitled marker proposes no name";
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_TRUE(Choose({"File", "Export to CAD/CAM files..."}));
}

// Per polyline: its layer, whether closed, its vertices and bulges (rounded to 0.01) and its
// area with the arcs followed; per arc its layer, centre, radius and angles.
constexpr const char* kCurves = R"(import sys, ezdxf
from ezdxf import path
doc = ezdxf.readfile(sys.argv[1])
out = []
for space in [doc.modelspace()] + [b for b in doc.blocks if not b.name.startswith('*')]:
    for e in space:
        if e.dxftype() == 'POLYLINE':
            v = ['%g,%g,%.2f' % (round(x.dxf.location.x, 2), round(x.dxf.location.y, 2), x.dxf.bulge)
                 for x in e.vertices]
            pts = list(path.make_path(e).flattening(0.001)) if e.is_closed else []
            a = abs(sum(pts[i].x * pts[(i + 1) % len(pts)].y - pts[(i + 1) % len(pts)].x * pts[i].y
                        for i in range(len(pts))) / 2)
            out.append('poly %s %d %s area %d' % (e.dxf.layer, e.is_closed, ' '.join(v), round(a)))
        elif e.dxftype() == 'ARC':
            out.append('arc %s %g,%g r %g from %d to %d' % (e.dxf.layer, round(e.dxf.center.x, 2),
                       round(e.dxf.center.y, 2), e.dxf.radius, round(e.dxf.start_angle) % 360,
                       round(e.dxf.end_angle) % 360))
for l in sorted(out):
    print(l)
)";

// A piece whose top edge is an arc, with a dart point and an arc inside, placed once as it
// is and once mirrored: the DXF keeps the outline's arc as a bulge (the same area both
// ways), the dart's legs and the arc; our own import brings the outline's arc back.
TEST_F(CadExportProgramTest, ExportKeepsTheOutlinesArcsTheDartPointsAndTheArcs)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("ezdxf is not available");
    env.Write("curves.py", kCurves);
    const auto piece = [] {
        laymor::PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 40, 30));
        p->arcs = new laymor::ArcBlock{{2, 3, -25.0}};
        laymor::SetField(p->name, "YOKE");
        laymortest::AddInternal(p, laymor::InternalDartPoint, 20, 10, 15, 0);
        p->internals->back().dartX = 25;
        p->internals->back().dartY = 0;
        laymortest::AddInternal(p, laymor::InternalArc, 20, 20, 0, std::acos(0.0), 5);
        laymor::UpdatePieceGeometry(p);
        return p;
    };
    laymortest::PlacePiece(piece(), 10, 5);
    laymortest::PlacePiece(piece(), 60, 5, 0.0, 1);
    laymor::NoteMarkerChanged();
    const std::string out = env.Path("curves.dxf");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(CExportDialog::PathEdit, out);
        d.SendCommand(CExportDialog::PathEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Export to CAD/CAM files..."}));
    const std::string listing =
        CommandOutput("/usr/bin/python3 '" + env.Path("curves.py") + "' '" + out + "' 2>&1");
    EXPECT_EQ(listing, "arc 11 30,25 r 5 from 0 to 90\n"
                       "arc 11 80,15 r 5 from 270 to 0\n"
                       "poly 1 1 10,5,0.00 50,5,0.00 50,35,0.50 10,35,0.00 area 1480\n"
                       "poly 1 1 60,35,0.00 60,5,0.50 100,5,0.00 100,35,0.00 area 1480\n"
                       "poly 8 0 25,5,0.00 30,15,0.00 35,5,0.00 area 0\n"
                       "poly 8 0 75,35,0.00 80,25,0.00 85,35,0.00 area 0\n");
    // The batch's EXPORT writes the same drawing.
    env.Write("job.btf", "@EXPORT /FILE=" + env.Path("batch") + " /FORMAT=DXF\n");
    laymor::Batch().BatchMessagePath = env.Path("job.msg");
    laymor::StartBatchFile(env.Path("job.btf"));
    Pump();
    EXPECT_EQ(CommandOutput("/usr/bin/python3 '" + env.Path("curves.py") + "' '" + env.Path("batch.dxf") +
                            "' 2>&1"),
              listing);

    // Our import: the outline's arc comes back as an arc section, the inner arc as an arc,
    // the dart's legs as an open contour of their three points.
    laymor::NewMarker(1);
    Import(out, CImportDlg::DxfRadio);
    ASSERT_EQ(Marker().Pieces.count, 1);
    const laymor::PieceRecord* back = laymor::PieceAt(0);
    ASSERT_NE(back->arcs, nullptr);
    ASSERT_EQ(back->arcs->size(), 1u);
    EXPECT_NEAR(std::fabs((*back->arcs)[0].radius), 25.0, 0.01);
    EXPECT_NEAR(back->area, 1479.0, 1.0);
    std::vector<int> kinds;
    for (const laymor::InternalObject& o : *back->internals) {
        kinds.push_back(o.kind);
        if (o.kind == laymor::InternalArc) {
            EXPECT_NEAR(std::fabs(o.size), 5.0, 0.01);
        } else if (o.kind == laymor::InternalContour) {
            EXPECT_EQ(o.contour->pointCount, 3);
        }
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{laymor::InternalArc, laymor::InternalContour}));
}

}  // namespace
