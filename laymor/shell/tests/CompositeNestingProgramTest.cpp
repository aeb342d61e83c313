// A kept group nested by the engine in the running program: a front and its triangle,
// placed side by side, are clicked (Shift for the second) and kept as one composite piece
// (Grouping > Keep); Start AutoNesting with the Vorel method lays the order as sets of the
// group, each triangle beside its front as kept, no piece over another (GEOS); the saved
// marker reads back the same.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/keys.h"

using namespace laymor;

namespace {

class CompositeNestingProgramTest : public laymortest::LaymorProgramTest {
protected:
    // Fronts 30 x 20 and triangles, four of each, one of each placed side by side.
    std::string Order()
    {
        MarkerLayout layout = laymortest::ShirtLayout("kept", 200, 100);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 30, 20), 4},
                         {"Gusset", {{0, 0}, {20, 0}, {0, 20}}, 4}};
        layout.placements = {{0, 10, 10, 0, false}, {1, 40, 10, 0, false}};
        EXPECT_EQ(BuildMarkerFromLayout(layout), 1);
        MarkerFile().NestingMethod = NestExtended;
        return SavedMarkerFile("kept");
    }
    // Every front has a gusset right beside it, as the group was kept; the number of sets.
    static int KeptSets()
    {
        const MarkerState& m = Marker();
        int sets = 0;
        for (int i = 0; i < m.Items.count; ++i) {
            const PlacedItem& front = m.Items.items[static_cast<std::size_t>(i)];
            if (std::string(front.piece->name) != "Front")
                continue;
            for (int k = 0; k < m.Items.count; ++k) {
                const PlacedItem& g = m.Items.items[static_cast<std::size_t>(k)];
                if (std::string(g.piece->name) == "Gusset" && std::fabs(g.minX - front.maxX) < 0.01 &&
                    std::fabs(g.minY - front.minY) < 0.01) {
                    ++sets;
                    break;
                }
            }
        }
        return sets;
    }
};

TEST_F(CompositeNestingProgramTest, AKeptGroupIsNestedInCompleteSets)
{
    const std::string path = Order();
    Start(path);
    MarkerState& m = Marker();
    platform::Window* board = ClassicLayer().BoardWindow;
    laymortest::ClickOnBoard(board, laymortest::BoardPixel(25, 20));
    laymortest::ClickOnBoard(board, laymortest::BoardPixel(45, 15), platform::MK_SHIFT);
    Pump();
    ASSERT_TRUE(Choose({"Grouping", "Keep"}));
    ASSERT_EQ(m.Pieces.count, 3);
    ASSERT_EQ(m.Pieces.handles[2]->componentCount, 2);

    AnswerMessageBox(platform::IDYES);  // clear the marker
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Vorel");
        d.SetDlgItemText(4596, "1");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
    ASSERT_TRUE(WaitFor([&m] { return m.NestingBusyState == 0; }, 180));
    EXPECT_EQ(m.Items.count, 8);
    EXPECT_EQ(KeptSets(), 4);
    EXPECT_LT(laymortest::MarkerGeos().OverlapArea(laymortest::PlacedOutlines()), 0.05);

    const std::string nested = env.Path("nested.dsp");
    AnswerFileDialog(nested);
    ASSERT_TRUE(Choose({"File", "Save As..."}));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_EQ(m.Items.count, 0);
    AnswerFileDialog(nested);
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    EXPECT_EQ(Marker().Items.count, 8);
    EXPECT_EQ(KeptSets(), 4);
}

}  // namespace
