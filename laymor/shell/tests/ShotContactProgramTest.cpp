// Straight shots from the keys in the running program, where the first contact is a corner
// of the obstacle on the line of the moving piece's leading side: the piece's side runs
// along the shot through the obstacle's corner, whose next side leans over the piece's
// path. Each of the four shots (Ctrl+F5, F8, F6, F7) is taken far from the marker's origin,
// where a step across a shot along an axis rounds to nothing. The marker saved and opened
// again holds the piece where it touched the obstacle, not moved across its shot, and no
// overlap (GEOS).
#include <cmath>
#include <string>
#include <vector>

#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/BoardMouseEvents.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerGeos.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using Outline = std::vector<InterfacePoint>;

constexpr double kLength = 600, kWidth = 300;
constexpr double kCx = kLength / 2, kCy = kWidth / 2;
constexpr int kF5 = 0x74, kF6 = 0x75, kF7 = 0x76, kF8 = 0x77;

// The point turned by quarter turns about the marker's centre; the places turned lie within
// 150 of it, on the sheet either way round.
InterfacePoint Turned(InterfacePoint p, int quarters)
{
    for (int k = 0; k < quarters; ++k)
        p = {kCx - (p.y - kCy), kCy + (p.x - kCx)};
    return p;
}

class ShotContactProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The marker file opened, with its two pieces, and piece `index` chosen by a click at
    // `dx`, `dy` from its lower left corner (the middle when negative): false when it was
    // not. `before`: the piece as it was.
    bool OpenAndChoose(const std::string& file, int index, laymor::PlacedItem& before, double dx = -1,
                       double dy = -1)
    {
        AnswerFileDialog(file);
        if (!Choose({"File", "Open Marker file..."}) || laymor::Marker().Items.count != 2)
            return false;
        before = Item(index);
        laymortest::ClickOnBoard(
            laymor::ClassicLayer().BoardWindow,
            laymortest::BoardPixel(dx < 0 ? (before.minX + before.maxX) / 2 : before.minX + dx,
                                   dy < 0 ? (before.minY + before.maxY) / 2 : before.minY + dy));
        Pump();
        return (Item(index).flags & laymor::ItemSelected) != 0;
    }
    // The shot to the right turned by quarter turns: the moving piece, 28 by 60 with its
    // lower left corner at (220, 150), and the obstacle, whose lower left corner lies at
    // (340, 150) on the line of the piece's bottom and whose left side leans right by 2 in
    // 40. The path of the saved marker.
    // With `below` the obstacle lies under the line instead, touching it only at its corner
    // (340, 150), whose sides lean away downwards: the piece passes over it to the end.
    std::string TurnedCase(int quarters, bool below)
    {
        const Outline piece = laymortest::Rect(220, 150, 248, 210);
        const Outline obstacle = below ? Outline{{340, 150}, {338, 110}, {380, 110}, {380, 148}}
                                       : Outline{{340, 150}, {380, 150}, {380, 190}, {342, 190}};
        laymor::MarkerLayout layout =
            laymortest::ShirtLayout((below ? "over" : "contact") + std::to_string(quarters), kLength, kWidth);
        for (const Outline& world : {piece, obstacle}) {
            Outline outline;
            for (const InterfacePoint& p : world)
                outline.push_back(Turned(p, quarters));
            double x0 = outline[0].x, y0 = outline[0].y;
            for (const InterfacePoint& p : outline)
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            for (InterfacePoint& p : outline)
                p = {p.x - x0, p.y - y0};
            layout.placements.push_back({static_cast<int>(layout.pieces.size()), x0, y0, 0, false});
            layout.pieces.push_back({layout.pieces.empty() ? "Mover" : "Obstacle", outline, 1});
        }
        return SavedMarkerFile(layout);
    }
    static laymor::PlacedItem& Item(int i)
    {
        return laymor::Marker().Items.items[static_cast<std::size_t>(i)];
    }
};

TEST_F(ShotContactProgramTest, AStraightShotStopsAtACornerOnTheLineOfItsSide)
{
    const struct {
        int quarters;
        int key;
        bool below;
        double travel;  // to the obstacle, or past it (a shot to the right up to the used length)
        const char* what;
    } cases[] = {{0, kF8, false, 92, "right"},          {1, kF6, false, 92, "up"},
                 {2, kF5, false, 92, "left"},           {3, kF7, false, 92, "down"},
                 {0, kF8, true, 132, "right, over it"}, {1, kF6, true, 202, "up, beside it"},
                 {2, kF5, true, 352, "left, under it"}, {3, kF7, true, 202, "down, beside it"}};
    std::vector<std::string> files;
    for (const auto& c : cases)
        files.push_back(TurnedCase(c.quarters, c.below));
    Start();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.what);
        laymor::PlacedItem before{};
        ASSERT_TRUE(OpenAndChoose(files[k], 0, before));
        ASSERT_TRUE(Key(c.key, platform::MK_CONTROL));

        ASSERT_TRUE(SaveAndReopenMarker(env.Path("shot" + std::to_string(k) + ".dsp")));
        ASSERT_EQ(laymor::Marker().Items.count, 2);
        const laymor::PlacedItem& after = Item(0);
        // It went the whole way along its shot, and nowhere across it.
        const double travelled = std::fabs(after.minX - before.minX) + std::fabs(after.minY - before.minY);
        EXPECT_NEAR(travelled, c.travel, 0.002);
        if (c.quarters % 2 == 0)
            EXPECT_NEAR(after.minY, before.minY, 1e-6);
        else
            EXPECT_NEAR(after.minX, before.minX, 1e-6);
        laymortest::MarkerGeos geos;
        GEOSGeometry* mover = geos.Polygon(laymortest::PlacedOutline(0));
        GEOSGeometry* obstacle = geos.Polygon(laymortest::PlacedOutline(1));
        if (!c.below) {
            EXPECT_LT(geos.Distance(mover, obstacle), 0.002) << "it touches the obstacle";
        }
        geos.Destroy(mover);
        geos.Destroy(obstacle);
        EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 1e-6);
    }
}

// Ctrl+F8 on the piece that ends the used part of the marker: a shot to the right never
// lengthens it, so the piece stays where it is, press after press (each press took it on
// by the reach of its points behind its right edge: a rectangle by its length, an arrow by
// its body). Judged in the marker saved and opened again.
TEST_F(ShotContactProgramTest, AShotToTheRightLeavesThePieceEndingTheMarkerWhereItIs)
{
    const struct {
        const char* what;
        Outline outline;
    } cases[] = {{"rectangle", laymortest::Rect(0, 0, 40, 30)},
                 {"arrow", Outline{{0, 0}, {30, 0}, {30, -10}, {50, 15}, {30, 40}, {30, 30}, {0, 30}}}};
    std::vector<std::string> files;
    for (const auto& c : cases) {
        laymor::MarkerLayout layout = laymortest::ShirtLayout(c.what, kLength, kWidth);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), 1}, {"Last", c.outline, 1}};
        layout.placements = {{0, 10, 10, 0, false}, {1, 100, 60, 0, false}};
        files.push_back(SavedMarkerFile(layout));
    }
    Start();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.what);
        laymor::PlacedItem before{};
        ASSERT_TRUE(OpenAndChoose(files[k], 1, before, 5, 15));
        for (int press = 0; press < 2; ++press)
            ASSERT_TRUE(Key(kF8, platform::MK_CONTROL));

        ASSERT_TRUE(SaveAndReopenMarker(env.Path(std::string(c.what) + "-shot.dsp")));
        ASSERT_EQ(laymor::Marker().Items.count, 2);
        EXPECT_NEAR(Item(1).minX, before.minX, 1e-6);
        EXPECT_NEAR(Item(1).maxX, before.maxX, 1e-6);
        EXPECT_NEAR(Item(1).minY, before.minY, 1e-6);
        laymortest::MarkerGeos geos;
        EXPECT_LT(geos.OverlapArea(laymortest::PlacedOutlines()), 1e-6);
    }
}

}  // namespace
