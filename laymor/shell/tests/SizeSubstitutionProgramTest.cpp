// Substitute Size for Selected Pieces (F9) on a piece at the sheet's corner, saved and
// opened again.
#include <string>
#include <vector>

#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Styles.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using laymor::Marker;

class SizeSubstitutionProgramTest : public laymortest::LaymorProgramTest {
protected:
    // A 200 x 100 marker of the style Shirt in sizes M and L (10 % larger): a front in each,
    // the M front placed at the sheet's corner; with `back`, a back in M alone placed at
    // (100, 50).
    std::string CornerMarker(bool back = false)
    {
        laymor::MarkerLayout layout = laymortest::ShirtLayout("sizes", 200, 100);
        EXPECT_EQ(laymor::BuildMarkerFromLayout(layout), 1);
        laymor::StyleEntry& style = Marker().Styles.styles[0];
        style.sizeCount = 2;
        laymor::SetField(style.sizes[1].name, "L");
        style.sizes[1].bundles = 1;
        for (int s = 0; s < 2; ++s) {
            laymor::PieceRecord* piece =
                laymortest::MakePiece(laymortest::Rect(0, 0, 40 * (1 + 0.1 * s), 30 * (1 + 0.1 * s)));
            laymor::SetField(piece->name, "Front");
            piece->styleIndex = 0;
            piece->sizeIndex = s;
            piece->quantity = 1;
            if (s == 0)
                laymor::UpdateItemBounds(laymortest::PlacePiece(piece, 0, 0), 0);
            else
                EXPECT_GE(laymor::AppendPiece(piece), 0);
        }
        if (back) {
            laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 30, 20));
            laymor::SetField(piece->name, "Back");
            piece->pieceNumber = 2;
            piece->styleIndex = 0;
            piece->sizeIndex = 0;
            piece->quantity = 1;
            laymor::UpdateItemBounds(laymortest::PlacePiece(piece, 100, 50), 0);
        }
        laymor::CountAllPlacedInstances(0);
        return SavedMarkerFile("sizes");
    }
};

// The larger size takes the place of the smaller one on the sheet, and comes back from the
// saved file (it kept the smaller one's centre and stuck out of the sheet's corner, and the
// opening took it off).
TEST_F(SizeSubstitutionProgramTest, ALargerSizeAtTheCornerStaysOnTheSheet)
{
    Start("\"" + CornerMarker() + "\"");
    ASSERT_EQ(Marker().Items.count, 1);
    laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(20, 15));
    ASSERT_TRUE(Key(0x78));  // F9
    const auto expectOnTheSheet = [] {
        ASSERT_EQ(Marker().Items.count, 1);
        const laymor::PlacedItem& item = Marker().Items.items[0];
        EXPECT_EQ(item.piece->sizeIndex, 1);
        EXPECT_NEAR(item.maxX - item.minX, 44, 1e-6);
        EXPECT_GE(item.minX, -1e-6);
        EXPECT_GE(item.minY, -1e-6);
    };
    expectOnTheSheet();
    AnswerMessageBox(platform::IDOK);  // the solution is not complete: the M front is not placed
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("substituted.dsp")));
    expectOnTheSheet();
    EXPECT_DOUBLE_EQ(Marker().MarkerLength, 200);
    EXPECT_DOUBLE_EQ(Marker().MarkerWidth, 100);
}

// F9 on a piece the other size has not changes nothing and is no undo step: where an Undo
// has taken every step back, Undo stays greyed.
TEST_F(SizeSubstitutionProgramTest, APieceWithoutTheOtherSizeIsNoStep)
{
    Start("\"" + CornerMarker(true) + "\"");
    ASSERT_EQ(Marker().Items.count, 2);
    const auto sizes = [] {
        std::vector<int> of;
        for (int i = 0; i < Marker().Items.count; ++i)
            of.push_back(Marker().Items.items[static_cast<std::size_t>(i)].piece->sizeIndex);
        return of;
    };
    const auto undoOffered = [this] {
        main->UpdateCommandUI();
        return main->QueryCommand(5144).enabled;
    };
    laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(20, 15));
    ASSERT_TRUE(Key(0x78));  // F9: the front in L
    ASSERT_EQ(sizes(), (std::vector<int>{1, 0}));
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    ASSERT_EQ(sizes(), (std::vector<int>{0, 0}));
    EXPECT_FALSE(undoOffered());

    laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(115, 60));
    ASSERT_TRUE(Key(0x78));  // F9 on the back
    EXPECT_EQ(sizes(), (std::vector<int>{0, 0}));
    EXPECT_FALSE(undoOffered());
}

// A block fuse whose question about the other sizes is cancelled makes no block and is no
// undo step: where an Undo has taken every step back, Undo stays greyed.
TEST_F(SizeSubstitutionProgramTest, ACancelledFuseOfTheSizesIsNoStep)
{
    Start("\"" + CornerMarker() + "\"");
    laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(20, 15));
    ASSERT_TRUE(Key(0x78));  // F9: a step
    ASSERT_TRUE(Choose({"Marker", "Undo"}));
    const laymor::PieceRecord* front = Marker().Items.items[0].piece;
    laymortest::ClickOnBoard(laymor::ClassicLayer().BoardWindow, laymortest::BoardPixel(20, 15));
    AnswerMessageBox(platform::IDCANCEL);
    ASSERT_TRUE(Choose({"Grouping", "Rectangular Block Fuse"}));
    ASSERT_EQ(Marker().Items.count, 1);
    EXPECT_EQ(Marker().Items.items[0].piece, front) << "no block";
    main->UpdateCommandUI();
    EXPECT_FALSE(main->QueryCommand(5144).enabled) << "Undo";
}

}  // namespace
