// The alignment keys on two pieces chosen on the board (a click, a Shift+click), the marker
// saved and opened again: the pieces are aligned and on the sheet.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using laymor::Marker;

class AlignmentProgramTest : public laymortest::LaymorProgramTest {};

// A small piece at the sheet's edge is the reference of the alignment by piece centre; the
// large one aligned to it keeps on the sheet, its centre as near as the sheet lets it (it
// stuck out of the bottom, the start, the top or the end, and the saved marker opened
// without it).
TEST_F(AlignmentProgramTest, AligningByAPieceCentreAtTheEdgeKeepsThePiecesOnTheSheet)
{
    const struct {
        const char* edge;
        double smallX, smallY, largeX, largeY;
        int key;
        double largeMin;  // where the large piece's box starts on the aligned axis
    } cases[] = {{"bottom", 5, 2, 100, 30, 'H', 0},
                 {"start", 5, 2, 100, 30, 'V', 0},
                 {"top", 5, 88, 100, 10, 'H', 40},
                 {"end", 175, 2, 20, 30, 'V', 140}};
    // Each on a 200 x 100 sheet: a 20 x 10 piece and a 60 x 60 one.
    std::vector<std::string> files;
    for (const auto& c : cases) {
        laymor::MarkerLayout layout = laymortest::ShirtLayout(std::string("align-") + c.edge, 200, 100);
        layout.pieces = {{"Small", laymortest::Rect(0, 0, 20, 10), 1},
                         {"Large", laymortest::Rect(0, 0, 60, 60), 1}};
        layout.placements = {{0, c.smallX, c.smallY, 0, false}, {1, c.largeX, c.largeY, 0, false}};
        files.push_back(SavedMarkerFile(layout));
    }
    Start();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.edge);
        laymor::NewMarker(1);
        AnswerFileDialog(files[k]);
        ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
        ASSERT_EQ(Marker().Items.count, 2);
        platform::Window* board = laymor::ClassicLayer().BoardWindow;
        laymortest::ClickOnBoard(board, laymortest::BoardPixel(c.smallX + 10, c.smallY + 5));
        laymortest::ClickOnBoard(board, laymortest::BoardPixel(c.largeX + 30, c.largeY + 30),
                                 platform::MK_SHIFT);
        ASSERT_TRUE(laymor::ItemAt(0)->flags & laymor::ItemSelected);
        ASSERT_TRUE(laymor::ItemAt(1)->flags & laymor::ItemSelected);
        main->UpdateCommandUI();
        ASSERT_TRUE(Key(c.key, unsigned{platform::MK_CONTROL} | platform::MK_ALT));
        const bool alongX = c.key == 'V';
        const auto expectAlignedOnTheSheet = [&] {
            ASSERT_EQ(Marker().Items.count, 2);
            for (int i = 0; i < 2; ++i) {
                const laymor::PlacedItem& item = *laymor::ItemAt(i);
                EXPECT_GE(item.minX, -1e-6) << i;
                EXPECT_GE(item.minY, -1e-6) << i;
                EXPECT_LE(item.maxX, 200 + 1e-6) << i;
                EXPECT_LE(item.maxY, 100 + 1e-6) << i;
            }
            const laymor::PlacedItem& a = *laymor::ItemAt(0);
            const laymor::PlacedItem& b = *laymor::ItemAt(1);
            const double large = alongX ? std::min(a.minX, b.minX) : std::min(a.minY, b.minY);
            EXPECT_NEAR(large, c.largeMin, 1e-6);
            if (alongX)
                EXPECT_NEAR(a.minX + a.maxX, b.minX + b.maxX, 1e-6);
            else
                EXPECT_NEAR(a.minY + a.maxY, b.minY + b.maxY, 1e-6);
        };
        expectAlignedOnTheSheet();
        ASSERT_TRUE(SaveAndReopenMarker(env.Path(std::string("aligned-") + c.edge + ".dsp")));
        expectAlignedOnTheSheet();
        EXPECT_DOUBLE_EQ(Marker().MarkerLength, 200);
        EXPECT_DOUBLE_EQ(Marker().MarkerWidth, 100);
    }
}

}  // namespace
