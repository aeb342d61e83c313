// The pattern room's main job in the running program: the design Patrona saved is opened as
// a style with an order of several sizes (S once, M twice, L once); nesting waits for the
// sheet of Marker Definitions (Ctrl+M); the marker is nested, saved and exported to DXF, and
// ezdxf with shapely read the file: every copy of the order once, with its piece's name and
// size, its area the piece's, none over another, all on the sheet.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlotPages.h"
#include "plotter/dialogs/PlotOutputDlg.h"
#include "patrona/testing/CommandOutput.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/Oracle.h"

namespace {

using laymor::Marker;

// Per outline on the boundary layer: its piece and size (the texts inside it) and whether
// its area is the one given for them; then how many lie over another or off the sheet.
constexpr const char* kSheetCheck = R"(import sys, ezdxf
from collections import Counter
from shapely.geometry import Point, Polygon, box
doc = ezdxf.readfile(sys.argv[1])
sheet = box(0, 0, float(sys.argv[2]), float(sys.argv[3])).buffer(0.01)
areas = dict((a.rsplit('=', 1)[0], float(a.rsplit('=', 1)[1])) for a in sys.argv[4:])
texts = [(e.dxf.text, Point(e.dxf.insert.x, e.dxf.insert.y)) for e in doc.modelspace().query('TEXT')]
outlines, seen = [], Counter()
for e in doc.modelspace().query('POLYLINE[layer=="1"]'):
    outline = Polygon([(v.dxf.location.x, v.dxf.location.y) for v in e.vertices])
    words = dict(t.split(': ', 1) for t, at in texts if ': ' in t and outline.contains(at))
    key = words.get('Piece Name', '?') + ' ' + words.get('Size', '?')
    want = areas.get(key, -1)
    seen[key + (' area' if abs(outline.area - want) <= 0.001 * want else ' area %.2f' % outline.area)] += 1
    outlines.append(outline)
for k in sorted(seen):
    print(k, seen[k])
over = sum(outlines[i].intersection(outlines[j]).area > 0.01
           for i in range(len(outlines)) for j in range(i + 1, len(outlines)))
print('over', over, 'off', sum(not sheet.contains(o) for o in outlines))
)";

// The check's arguments: each piece's name and size with its area, as 'Back M=1234.5'.
std::string PieceAreaArguments()
{
    std::string arguments;
    for (int i = 0; i < Marker().Pieces.count; ++i) {
        const laymor::PieceRecord* p = Marker().Pieces.handles[static_cast<std::size_t>(i)];
        arguments +=
            " '" + std::string(p->name) + " " + "SML"[p->sizeIndex] + "=" + std::to_string(p->area) + "'";
    }
    return arguments;
}

class DesignMarkerWalkProgramTest : public laymortest::LaymorProgramTest {};

TEST_F(DesignMarkerWalkProgramTest, AnOrderOfSeveralSizesIsNestedOnItsSheetSavedAndExported)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf, shapely' 2>/dev/null") != 0)
        ORACLE_MISSING("ezdxf or shapely is not available");
    env.Write("sheet.py", kSheetCheck);
    Start();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "sample.dsn");
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcStylePath, design);
        d.SendCommand(laymor::IdcStylePath, platform::EN_CHANGE);
        AnswerDialog([](platform::Dialog& o) {
            platform::Window& sizes = *o.GetDlgItem(laymor::IdcOrderSizesGrid);
            for (const auto& [row, bundles] : {std::pair{1, "1"}, {2, "2"}, {3, "1"}})
                EXPECT_TRUE(platform::qt::TypeInCell(sizes, row, 2, bundles)) << row;
            o.GetDlgItem(laymor::IdcOrderMaterialCombo)->SetWindowText("Cotton");
            o.SendCommand(laymor::IdcOrderAddMaterial);
            o.SendCommand(platform::IDOK);
        });
        d.SendCommand(laymor::IdcStyleLoad);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Open Style files..."}));
    laymor::MarkerState& m = Marker();
    ASSERT_EQ(m.Pieces.count, 12) << "four pieces in three sizes";

    // No sheet yet: nesting is greyed (it would leave every piece off a marker of no size).
    for (const int command : {63, 62, 5203, 5214}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(main->QueryCommand(command).enabled);
    }
    EXPECT_FALSE(Choose({"Nesting", "Start AutoNesting"}));
    EXPECT_EQ(m.Items.count, 0);

    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcDefWidth, "150");
        d.SendCommand(laymor::IdcDefWidth, platform::EN_CHANGE);
        d.SetDlgItemText(laymor::IdcDefLength, "400");
        d.SendCommand(laymor::IdcDefLength, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Key('M', platform::MK_CONTROL));
    ASSERT_TRUE(main->QueryCommand(63).enabled);
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([&] { return m.NestingBusyState == 0; }, 120));
    ASSERT_EQ(m.Items.count, 20) << "five pieces a garment, four garments";

    const std::string saved = env.Path("walk.dsp");
    ASSERT_TRUE(SaveAndReopenMarker(saved));
    ASSERT_EQ(m.Items.count, 20);
    const std::string areas = PieceAreaArguments();
    const std::string dxf = env.Path("walk.dxf");
    ASSERT_TRUE(ExportToCad(dxf, "DXF"));
    EXPECT_EQ(CommandOutput("/usr/bin/python3 '" + env.Path("sheet.py") + "' '" + dxf + "' 400 150" + areas +
                            " 2>&1"),
              "Back L area 1\nBack M area 2\nBack S area 1\n"
              "Collar L area 1\nCollar M area 2\nCollar S area 1\n"
              "Front L area 1\nFront M area 2\nFront S area 1\n"
              "Sleeve L area 2\nSleeve M area 4\nSleeve S area 2\n"
              "over 0 off 0\n");
}

}  // namespace

namespace {

// An HP-GL plot read as a plotter reads it (400 units a centimetre, PU/PD/PA moves, labels
// skipped to their terminator): the faces its strokes close, of more than 5 cm², each
// matched to one of the given areas (cm²); then how many faces match none and how many
// lie over another.
constexpr const char* kPlotCheck = R"(import sys
from shapely.geometry import LineString
from shapely.ops import unary_union, polygonize
text = open(sys.argv[1], 'rb').read().decode('latin-1')
left = [float(a) for a in sys.argv[2:]]
segs, pen, at, i = [], False, (0.0, 0.0), 0
while i < len(text):
    if text[i:i + 2].upper() == 'LB':
        j = text.find('\x03', i)
        i = len(text) if j < 0 else j + 1
        continue
    j = i
    while j < len(text) and text[j] not in ';\n\r':
        j += 1
    word = text[i:j].strip()
    cmd = word[:2].upper()
    nums = [float(v) for v in word[2:].replace(' ', ',').split(',') if v.strip()] if cmd in ('PU', 'PD', 'PA') else []
    pen = False if cmd == 'PU' else True if cmd == 'PD' else pen
    for k in range(0, len(nums) - 1, 2):
        to = (nums[k] / 400.0, nums[k + 1] / 400.0)
        if pen and to != at:
            segs.append(LineString([at, to]))
        at = to
    i = j + 1
faces = [f for f in polygonize(unary_union(segs)) if f.area > 5]
matched = unmatched = 0
for f in faces:
    k = min(range(len(left)), key=lambda k: abs(left[k] - f.area)) if left else -1
    if k >= 0 and abs(left[k] - f.area) <= 0.002 * left[k] + 0.5:
        matched += 1
        left.pop(k)
    else:
        unmatched += 1
print('matched', matched, 'unmatched', unmatched, 'pieces left', len(left))
print('over', sum(faces[p].intersection(faces[q]).area > 0.05 for p in range(len(faces)) for q in range(p + 1, len(faces))))
)";

// The design's order lets every piece lie either way, so the nesting turns some; the marker
// saved and opened again has every piece where and as it lay, and plotted on one page,
// every placed piece's outline is in the plot at its own area in centimetres (400 units a
// centimetre), none over another, and in its DXF export likewise, on the sheet.
TEST_F(DesignMarkerWalkProgramTest, TheNestedDesignsPlotDrawsEveryPieceAtTrueScaleApart)
{
    if (std::system("/usr/bin/python3 -c 'import shapely' 2>/dev/null") != 0)
        ORACLE_MISSING("shapely is not available");
    env.Write("plot.py", kPlotCheck);
    laymortest::InstallOnePlotter(env.Home());
    Start();
    const std::string design = CopyOfSource("samples/designs/sample.dsn", "sample.dsn");
    // Every piece may lie either way along the marker (2-Way in the order's rotation column).
    AnswerDialog([&](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcStylePath, design);
        d.SendCommand(laymor::IdcStylePath, platform::EN_CHANGE);
        AnswerDialog([](platform::Dialog& o) {
            auto& order = dynamic_cast<laymor::COrderDialog&>(o);
            EXPECT_TRUE(platform::qt::ClickTab(*o.GetDlgItem(laymor::IdcOrderTabStrip), 1));
            platform::Window& pieces = *o.GetDlgItem(laymor::IdcOrderPieceGrid);
            for (int row = 1; row <= order.PieceGrid().GetRowCount(); ++row)
                EXPECT_TRUE(platform::qt::ChooseInCell(pieces, row, 8, "2-Way")) << row;
            o.GetDlgItem(laymor::IdcOrderMaterialCombo)->SetWindowText("Cotton");
            o.SendCommand(laymor::IdcOrderAddMaterial);
            o.SendCommand(platform::IDOK);
        });
        d.SendCommand(laymor::IdcStyleLoad);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Open Style files..."}));
    laymor::MarkerState& m = Marker();
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcDefWidth, "150");
        d.SendCommand(laymor::IdcDefWidth, platform::EN_CHANGE);
        d.SetDlgItemText(laymor::IdcDefLength, "400");
        d.SendCommand(laymor::IdcDefLength, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Key('M', platform::MK_CONTROL));
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([&] { return m.NestingBusyState == 0; }, 120));
    ASSERT_GT(m.Items.count, 0);
    int turned = 0;
    for (int i = 0; i < m.Items.count; ++i)
        turned += laymor::ItemAt(i)->transform.angle != 0 ? 1 : 0;
    EXPECT_GT(turned, 0);
    auto placements = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < m.Items.count; ++i) {
            const laymor::PlacedItem& it = *laymor::ItemAt(i);
            char line[160];
            std::snprintf(line, sizeof line, "%s %d: %.4f %.4f %.4f %.4f %d", it.piece->name,
                          it.piece->sizeIndex, it.transform.dx, it.transform.dy, it.transform.mirrorY,
                          it.transform.angle, it.transform.flipped);
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> placed = placements();
    const std::string saved = env.Path("walk.dsp");
    ASSERT_TRUE(SaveAndReopenMarker(saved));
    EXPECT_EQ(placements(), placed);
    std::string areas;
    for (int i = 0; i < m.Items.count; ++i) {
        const laymor::PieceRecord* p = laymor::ItemAt(i)->piece;
        areas += " " + std::to_string(std::fabs(p->area));
    }
    const std::string plot = PlotFromMenu("walk", {{CPlotOutputDlg::OnePageCheck, true}});
    EXPECT_EQ(
        CommandOutput("/usr/bin/python3 '" + env.Path("plot.py") + "' '" + plot + "'" + areas + " 2>&1"),
        "matched " + std::to_string(m.Items.count) + " unmatched 0 pieces left 0\nover 0\n");
    // The same marker exported to DXF: every outline at its piece's area, on the sheet.
    env.Write("sheet.py", kSheetCheck);
    const std::string named = PieceAreaArguments();
    const std::string dxf = env.Path("walk.dxf");
    ASSERT_TRUE(ExportToCad(dxf, "DXF"));
    EXPECT_EQ(CommandOutput("/usr/bin/python3 '" + env.Path("sheet.py") + "' '" + dxf + "' 400 150" + named +
                            " 2>&1"),
              "Back L area 1\nBack M area 1\nBack S area 1\n"
              "Collar L area 1\nCollar M area 1\nCollar S area 1\n"
              "Front L area 1\nFront M area 1\nFront S area 1\n"
              "Sleeve L area 2\nSleeve M area 2\nSleeve S area 2\n"
              "over 0 off 0\n");
}

}  // namespace
