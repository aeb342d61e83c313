// The status line's statistics fields and the window title with the marker's file.
#include "laymor/shell/StatusLine.h"

#include <gtest/gtest.h>

#include <string>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/testing/MarkerTest.h"
#include "resources/laymor_res/laymor_res.h"

using namespace laymor;

namespace {

class StatusLineTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        LoadLaymorRes();
        ASSERT_EQ(InitClassicLayer(nullptr, nullptr), 1);
        Marker().MarkerLength = 200;
        Marker().MarkerWidth = 100;
        Marker().FabricLayers = 1;
    }
    void TearDown() override
    {
        CloseClassicLayer(nullptr);
        MarkerTest::TearDown();
    }
    // A piece wanted `quantity` times of which `placed` are placed.
    static PieceRecord* Piece(int quantity, int placed)
    {
        PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
        piece->quantity = quantity;
        piece->placedCount = placed;
        AppendPiece(piece);
        return piece;
    }
    static std::string Text()
    {
        std::string text;
        MarkerStatusText(text, 1, nullptr);
        return text;
    }
};

TEST_F(StatusLineTest, TheTotalShowsItsSurplus)
{
    MarkerSettings().StatusLineFlags = 0x4;
    Piece(12, 15);
    EXPECT_EQ(Text(), "  Total:12+3");
    PieceAt(0)->placedCount = 5;
    EXPECT_EQ(Text(), "  Total:12");
    MarkerSettings().StatusLineFlags = 0x4 | 0x8;
    EXPECT_EQ(Text(), "  Total:12  Placed:5");
}

TEST_F(StatusLineTest, NoFlagsNoTextAndNoLength)
{
    MarkerSettings().StatusLineFlags = 0;
    Piece(1, 1);
    laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10)), 5, 5);
    std::string text = "old";
    double used = -1;
    MarkerStatusText(text, 1, &used);
    EXPECT_EQ(text, "");
    EXPECT_EQ(used, 0.0);
}

TEST_F(StatusLineTest, AnOverlappingItemWithoutPliesCountsEveryPly)
{
    MarkerSettings().StatusLineFlags = 0x10;
    Marker().FabricLayers = 4;
    const int a = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10)), 0, 0);
    const int b = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10)), 5, 0);
    Marker().Items.items[static_cast<std::size_t>(a)].flags = ItemOverlaps;
    Marker().Items.items[static_cast<std::size_t>(a)].layers = 0;
    Marker().Items.items[static_cast<std::size_t>(b)].flags = ItemOverlaps | ItemLegalIntersection;
    EXPECT_EQ(Text(), "  Intersected:4");
}

// Two overlapping items of a marker whose file gave it a ply count at the int's end: the
// count is held there, not carried past it into a negative that shows nothing.
TEST_F(StatusLineTest, OverlappingPliesAtTheIntsEndCountUpToIt)
{
    MarkerSettings().StatusLineFlags = 0x10;
    Marker().FabricLayers = 2147483647;
    for (double x : {0.0, 5.0}) {
        const int item = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10)), x, 0);
        Marker().Items.items[static_cast<std::size_t>(item)].flags = ItemOverlaps;
    }
    EXPECT_EQ(Text(), "  Intersected:2147483647");
}

TEST_F(StatusLineTest, TheTitleNamesTheFileOrUntitled)
{
    EXPECT_TRUE(SetMarkerFilePath(env.Path("shirts.dsp")));
    EXPECT_EQ(MarkerWindowTitle(), "shirts.dsp - Laymor");
    ClassicLayer().CurrentMarkerPath = "   ";
    EXPECT_EQ(MarkerWindowTitle(), "(Untitled) - Laymor");
    EXPECT_TRUE(SetMarkerFilePath(""));
    EXPECT_EQ(ClassicLayer().CurrentMarkerPath, "");
}

TEST_F(StatusLineTest, APathTooLongIsRefusedNotCut)
{
    // Past 260 characters the path is kept whole.
    std::string name(300, 'a');
    name.append(".dsp");
    const std::string deep = env.Path(name);
    EXPECT_TRUE(SetMarkerFilePath(deep));
    EXPECT_EQ(ClassicLayer().CurrentMarkerPath.size(), deep.size());
    // Past what the system takes it is refused: the marker is untitled, no cut path kept.
    std::string tooLong = "/";
    const std::string folder(200, 'b');
    while (tooLong.size() < 5000) {
        tooLong.append(folder);
        tooLong.push_back('/');
    }
    tooLong.append("x.dsp");
    EXPECT_FALSE(SetMarkerFilePath(tooLong));
    EXPECT_EQ(ClassicLayer().CurrentMarkerPath, "");
}

}  // namespace
