// Placing moves in the running program, through its keys and menus: Ctrl+F5 shoots a piece
// left until it stops at the piece gap, the single-piece gap switched on in the Options menu
// with the 3 key held leaves 0.3, Ctrl+J compacts the marker to its end and a second one is
// stopped by Escape; the marker is saved and read back, and the file judged by GEOS (no
// overlap, the used length not longer) and the pixels (the used-length line moved left).
#include <geos_c.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/output/DrawColors.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/heldkeys.h"
#include "platform/keys.h"

namespace {

using Outline = std::vector<InterfacePoint>;

class PlacingMovesScenarioTest : public laymortest::LaymorProgramTest {
protected:
    static int Add(double w, double h, double dx, double dy)
    {
        laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, w, h));
        piece->styleIndex = 0;
        piece->sizeIndex = 0;
        piece->quantity = 1;
        const int index = laymortest::PlacePiece(piece, dx, dy);
        laymor::UpdateItemBounds(index, 0);
        return index;
    }
    static void SelectOnly(int index)
    {
        for (int i = 0; i < laymor::Marker().Items.count; ++i)
            laymor::ItemAt(i)->flags &= ~laymor::ItemSelected;
        laymor::ItemAt(index)->flags |= laymor::ItemSelected;
    }
    GEOSGeometry* Shape(int index) { return geos.Polygon(laymortest::PlacedOutline(index)); }
    double Gap(int a, int b)
    {
        GEOSGeometry* ga = Shape(a);
        GEOSGeometry* gb = Shape(b);
        const double d = geos.Distance(ga, gb);
        geos.Destroy(ga);
        geos.Destroy(gb);
        return d;
    }
    double OverlapArea() const { return geos.OverlapArea(laymortest::PlacedOutlines()); }
    static double UsedLength()
    {
        double used = 0.0;
        for (int i = 0; i < laymor::Marker().Items.count; ++i)
            used = std::max<double>(used, laymor::ItemAt(i)->maxX);
        return used;
    }
    // The picture's column with the most pixels of the used-length line's colour.
    static int UsedLengthColumn(const platform::Bitmap& b)
    {
        const platform::Color c = laymor::GetDrawColor(laymor::ColorRightLimit);
        std::vector<int> counts(static_cast<std::size_t>(b.width), 0);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const uint32_t p = b.pixels[static_cast<std::size_t>(y * b.width + x)];
                if (int((p >> 16) & 0xFF) == platform::GetRValue(c) &&
                    int((p >> 8) & 0xFF) == platform::GetGValue(c) && int(p & 0xFF) == platform::GetBValue(c))
                    ++counts[static_cast<std::size_t>(x)];
            }
        return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    }
    laymortest::MarkerGeos geos;
};

TEST_F(PlacingMovesScenarioTest, ShotsGapCompactArrangementStopAndSave)
{
    Start();
    laymor::MarkerState& m = laymor::Marker();
    m.MarkerWidth = 100;
    m.MarkerLength = 400;
    m.NestingWindow = {0, 400, 0, 100, 0};
    m.PieceGap = 0.2;
    m.GarmentEdition = 1;
    laymortest::AddStyle("Shirt", 1, 1);
    const int a = Add(20, 20, 10, 10);
    const int b = Add(15, 15, 60, 12);
    const int c = Add(20, 20, 10, 50);
    const int d = Add(15, 15, 60, 52);
    // Loose pieces further along the marker for the compact arrangement.
    for (int k = 0; k < 10; ++k)
        Add(12 + k % 3 * 4, 10 + k % 4 * 5, 110 + 26 * k, 8 + (k % 3) * 28);
    m.MarkerModified = 1;
    main->UpdateCommandUI();

    // Ctrl+F5: shot left, it stops at the piece gap from the obstacle.
    SelectOnly(b);
    ASSERT_TRUE(Key(0x74, platform::MK_CONTROL));
    EXPECT_NEAR(Gap(a, b), 0.2, 0.001);

    // Single Piece Gap on, the 3 key held: the gap of that shot is 0.3.
    ASSERT_TRUE(Choose({"Options", "Single Piece Gap"}));
    EXPECT_EQ(m.SinglePieceGapOn, 1);
    EXPECT_TRUE(main->QueryCommand(5220).checked);
    platform::SetHeldDigitKeySource([] { return 3; });
    SelectOnly(d);
    ASSERT_TRUE(Key(0x74, platform::MK_CONTROL));
    platform::SetHeldDigitKeySource({});
    // The buffered piece keeps the least gap (0.001) beyond its buffer.
    EXPECT_NEAR(Gap(c, d), 0.3 + 0.001, 0.0005);
    EXPECT_EQ(m.PieceGap, 0.2);
    EXPECT_EQ(m.MarkerLength, 400);
    ASSERT_TRUE(Choose({"Options", "Single Piece Gap"}));
    EXPECT_EQ(m.SinglePieceGapOn, 0);

    const int count = m.Items.count;
    const double before = UsedLength();
    const int lineBefore = UsedLengthColumn(Grab());

    // Ctrl+J runs to its end, stepped by the view's loop.
    auto runToEnd = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m.NestingBusyState != 0 && std::chrono::steady_clock::now() < until)
            Pump();
    };
    ASSERT_TRUE(Key('J', platform::MK_CONTROL));
    runToEnd();
    EXPECT_EQ(m.NestingBusyState, 0);
    EXPECT_EQ(m.Items.count, count);
    const double after = UsedLength();
    EXPECT_LT(after, before - 10);
    EXPECT_LT(OverlapArea(), 1e-6);

    // A second one, stopped by Escape at its third step.
    int asks = 0, busyWhenStopped = -1;
    platform::SetEscapeKeySource([&] {
        if (++asks == 3)
            busyWhenStopped = m.NestingBusyState;
        return asks == 3;
    });
    ASSERT_TRUE(Key('J', platform::MK_CONTROL));
    runToEnd();
    platform::SetEscapeKeySource({});
    EXPECT_EQ(busyWhenStopped, 3);
    EXPECT_EQ(asks, 3);  // no step after the stop
    EXPECT_EQ(m.NestingBusyState, 0);
    EXPECT_LE(UsedLength(), after + 1e-6);

    // Saved, and read back: judged by GEOS and by the pixels.
    const std::string path = env.Path("compacted");
    AnswerFileDialog(path);
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    ASSERT_TRUE(std::filesystem::is_regular_file(path + ".dsp"));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });  // the definitions
    ASSERT_TRUE(Choose({"File", "New"}));
    EXPECT_EQ(m.Items.count, 0);
    AnswerFileDialog(path + ".dsp");
    ASSERT_TRUE(Choose({"File", "Open Marker file..."}));
    ASSERT_EQ(m.Items.count, count);
    EXPECT_LT(OverlapArea(), 1e-6);
    EXPECT_LE(UsedLength(), before - 10);
    const int lineAfter = UsedLengthColumn(Grab());
    EXPECT_LT(lineAfter, lineBefore);
    Shot("placing_moves_scenario");
}

}  // namespace
