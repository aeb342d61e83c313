// Picking darts and axes on the board: distances, the axis tie, hidden darts, selection.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartPick.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/DeviceMapping.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// 10 pixels a unit, world (0, 0) at device (100, 100), y up.
struct PickView : CDeviceMapping {
    PickView()
    {
        // Device x is 100 + 10x and device y is 100 - 10y, so the dart's tip (5, -4) falls on
        // pixel (150, 140).
        xScale = yScale = 10.0;
        left = bottom = 100;
    }
};

class DartPick : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        ModelHooks().BoardView = [this]() -> const CDeviceMapping* { return &view; };
        // Five pixels are 0.5 world units at this scale: a pick 3 pixels from the tip still hits,
        // one 40 pixels to its side does not.
        ModelHooks().PickMarginPixels = [] { return 5; };
        Design().ShowModeInternal |= ShowDarts;
        // A square with a dart on its top edge, tip (5, -4), and a point (5, -10) below it.
        piece = PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {5, -10}, {0, -10}})
                    .AsNewPiece()
                    .Current()
                    .Add();
        // Building the dart also inserts its middle point (5, 0) at index 2, so the later points
        // move up by one.
        dart = CreateDart(piece->GetPointAt(1), piece->GetPointAt(2), 1, 5, -4, piece, DartDrillNone, 0, 0,
                          -1, "");
        // The dart starts unselected, so a selected state seen in a test comes from the pick
        // itself.
        dart->SetSelected(piece->GetPointAt(1), piece, 0, 1);
    }
    void TearDown() override
    {
        // The view hook holds a pointer to this fixture and has to be cleared before the fixture
        // is destroyed.
        ModelHooks().BoardView = nullptr;
        ModelHooks().PickMarginPixels = nullptr;
        PieceModelFixture::TearDown();
    }

    PickView view;
    Celement* piece = nullptr;
    Cmatper* dart = nullptr;
};

TEST_F(DartPick, QueryReportsTheNearestDartsWorldDistance)
{
    struct Case {
        int x, y;
        bool found;
        double distance;
    };
    // Device (150, 140) is the tip; (150, 137) lies 0.3 above it on the centre line.
    for (const Case& c :
         std::vector<Case>{{150, 140, true, 0.0}, {150, 137, true, 0.3}, {190, 140, false, 0}}) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        // No distance or size index can be -1, so a 0 read back was written by the call.
        double distance = -1;
        int size = -1;
        CAttachedObject* object = nullptr;
        // The 1 after the size pointer asks for a query: the hit is reported and the selection
        // stays as it was.
        const int found = PickAttachedObject(nullptr, c.x, c.y, 0, &size, 1, &distance, &object);
        EXPECT_EQ(found != 0, c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(object, dart);
        EXPECT_EQ(size, 0);
        EXPECT_NEAR(distance, c.distance, 1e-9);
        EXPECT_FALSE(dart->IsSelected());
    }
}

TEST_F(DartPick, AnAxisAtTheSameDistanceWins)
{
    // The axis from the dart's middle (5, 0) down to (5, -10) runs through the tip.
    CContourPoint* middle = piece->GetPointAt(2);
    // The corner (5, -10) now has index 6, four points on from the middle at index 2, hence the
    // offset 4. The old head of the chain is passed in so that it stays linked behind the axis.
    middle->SetFirstAttached(new Caxe(4, 1, middle->GetFirstAttached(), 0, "axis"));
    CAttachedObject* object = nullptr;
    double distance = -1;
    ASSERT_TRUE(PickAttachedObject(nullptr, 150, 140, 0, nullptr, 1, &distance, &object));
    EXPECT_EQ(object, middle->GetFirstAttached());
    EXPECT_NEAR(distance, 0.0, 1e-9);
}

TEST_F(DartPick, HiddenDartsAreNotPicked)
{
    // The pixel is the tip that the query test does find, so the cleared flag alone decides the
    // result.
    Design().ShowModeInternal &= ~ShowDarts;
    EXPECT_FALSE(PickAttachedObject(nullptr, 150, 140, 0, nullptr, 1, nullptr, nullptr));
}

TEST_F(DartPick, SelectModeSelectsMovesTheCursorAndToggles)
{
    std::vector<Cpoint_type> cursor;
    std::vector<int> sizes;
    DartHooks().MoveCursorToWorld = [&](double x, double y) { cursor.push_back({x, y}); };
    DartHooks().SelectSize = [&](int size) { sizes.push_back(size); };
    int size = -1;
    // Pixel (151, 139) is world (5.1, -3.9), beside the tip but within the margin. The cursor must
    // land on the exact tip, not on the picked position.
    ASSERT_TRUE(PickAttachedObject(nullptr, 151, 139, 0, &size, 0, nullptr, nullptr));
    EXPECT_TRUE(dart->IsSelected());
    EXPECT_EQ(size, 0);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_NEAR(cursor[0].x, 5.0, 1e-9);
    EXPECT_NEAR(cursor[0].y, -4.0, 1e-9);
    EXPECT_EQ(sizes, std::vector<int>{0});
    // With 1 as the fourth argument a pick on the already selected dart deselects it.
    ASSERT_TRUE(PickAttachedObject(nullptr, 150, 140, 1, &size, 0, nullptr, nullptr));
    EXPECT_FALSE(dart->IsSelected());
}

}  // namespace
