// The pattern room's main job in the running program: the design Patrona saved is opened as
// a style with an order of several sizes (S once, M twice, L once); nesting waits for the
// sheet of Marker Definitions (Ctrl+M); the marker is nested, saved and exported to DXF, and
// ezdxf with shapely read the file: every copy of the order once, with its piece's name and
// size, its area the piece's, none over another, all on the sheet.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/dialogs/OrderDialog.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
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
    std::string areas;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const laymor::PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        areas +=
            " '" + std::string(p->name) + " " + "SML"[p->sizeIndex] + "=" + std::to_string(p->area) + "'";
    }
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
