// A drawing whose sizes of a piece differ in their number of points (a marker's outlines, each
// size drawn as cut) comes into Patrona through File > Import with every size as drawn: each
// size's points answer the piece's by where they lie and which way the outline runs there, and
// a point that a size lacks lies on that size's outline between its neighbours.
#include <cmath>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/AstmTesting.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using Dlg = CImportDlg;
using astmtest::V;

double Perimeter(const std::vector<V>& ring)
{
    double length = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const V& a = ring[i];
        const V& b = ring[(i + 1) % ring.size()];
        length += std::hypot(b.x - a.x, b.y - a.y);
    }
    return length;
}

double Area(const std::vector<V>& ring)
{
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const V& a = ring[i];
        const V& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

class ProgramScenarioSizePointCounts : public ProgramScreenTest {};

TEST_F(ProgramScenarioSizePointCounts, EverySizeComesInAsDrawnWhateverItsNumberOfPoints)
{
    struct Size {
        const char* name;
        std::vector<V> outline;
    };
    // M is a hexagon; S holds one point more on its lower side (a hair off the straight, as
    // a cut outline gives it), L lacks M's left point, its left side straight. Each size is
    // drawn where a marker would put it.
    const std::vector<Size> sizes = {
        {"S", {{50, 0}, {59, 0.01}, {68, 0}, {71.6, 13.5}, {68, 27}, {50, 27}, {46.4, 13.5}}},
        {"M", {{0, 0}, {20, 0}, {24, 15}, {20, 30}, {0, 30}, {-4, 15}}},
        {"L", {{100, 40}, {122, 40}, {126.4, 56.5}, {122, 73}, {100, 73}}},
    };
    astmtest::Drawing aama;
    for (const Size& s : sizes) {
        astmtest::Block b(std::string("FRONT-") + s.name);
        b.Polyline(s.outline);
        b.Text(s.outline[0].x + 5, s.outline[0].y + 15, "Piece Name: FRONT")
            .Text(s.outline[0].x + 5, s.outline[0].y + 10, std::string("Size: ") + s.name);
        aama.Add(b);
    }
    aama.Text("Sample Size: M");
    env.Write("front.dxf", aama.Str());

    Start("");
    const std::string path = env.Path("front.dxf");
    AnswerDialog([path](platform::Dialog& d) {
        for (int radio : {int(Dlg::DxfRadio), int(Dlg::AamaRadio)})
            d.CheckDlgButton(radio,
                             radio == Dlg::AamaRadio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(Dlg::AamaRadio);
        d.SetDlgItemText(Dlg::FileEdit, path);
        d.SendCommand(Dlg::FileEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"File", "Import..."}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    ASSERT_EQ(Design().SizeCount, 3);
    Celement& piece = *Design().PieceArray->GetAt(0);
    for (int size = 0; size < 3; ++size) {
        const std::string name = Design().SizeTable[size].GetName();
        SCOPED_TRACE(name);
        const Size* drawn = nullptr;
        for (const Size& s : sizes)
            if (name == s.name)
                drawn = &s;
        ASSERT_NE(drawn, nullptr);
        CContourPath* outline = piece.GetSizePath(size);
        ASSERT_NE(outline, nullptr);
        std::vector<Cpoint_type> flat;
        outline->Flatten(flat);
        std::vector<V> ring;
        for (const Cpoint_type& p : flat)
            ring.push_back({p.x, p.y});
        EXPECT_NEAR(Perimeter(ring), Perimeter(drawn->outline), 1e-3 * Perimeter(drawn->outline));
        EXPECT_NEAR(Area(ring), Area(drawn->outline), 1e-3 * Area(drawn->outline));
    }
}

}  // namespace
