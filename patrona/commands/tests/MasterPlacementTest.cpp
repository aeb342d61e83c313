// The placement sheet's offset page: five reference modes kept consistent with one
// offset vector, the preselected mode, what OK remembers, and unreadable fields.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "patrona/commands/MasterPlacement.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// Drives three pages of the placement sheet without a window: the test types text into fields,
// picks modes and presses OK through calls. The offset from the master point is the state the
// page's views share, so an edit must show up in the offset, in the live point and in the other
// modes alike. Each page is activated before it is used, and unreadable text must leave the point
// where it was and make OK fail. The offset page also writes to switches that outlive it, and
// those are checked after OK.
constexpr double Pi = std::numbers::pi;

class MasterPlacementTest : public PatronaTest {};

// Master point (10, 20); the new point (13, 24); the line's first point (0, 20); the
// previous segment runs along +y, so mode 4's frame is turned a quarter turn.
CPlacementOffsetPage MakePage(int mask) { return CPlacementOffsetPage(3, 4, -10, -20, -10, 0, Pi / 2, mask); }

TEST_F(MasterPlacementTest, EveryModeDescribesTheSamePoint)
{
    // The expected values follow from the offset (3, 4). Mode 1 adds the master point, giving (13,
    // 24). Mode 2 measures from the line's first point, which lies at (-10, 0) from the master
    // point, giving (13, 4). Mode 4 turns the axes by 90 degrees, so x' = 4 and y' = -3 with the
    // length still 5.
    CPlacementOffsetPage page = MakePage(0x1F);
    page.OnSetActive();
    struct Expect {
        int mode;
        double x, y, distance;
    };
    const Expect expects[] = {
        {0, 3, 4, 5},
        {1, 13, 24, std::hypot(13, 24)},  // absolute
        {2, 13, 4, std::hypot(13, 4)},
        {3, 0, 0, 0},  // the clicked point itself
        {4, 4, -3, 5},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.mode);
        EXPECT_NEAR(page.ValuesOf(e.mode).x, e.x, 1e-12);
        EXPECT_NEAR(page.ValuesOf(e.mode).y, e.y, 1e-12);
        EXPECT_NEAR(page.ValuesOf(e.mode).distance, e.distance, 1e-12);
    }
}

TEST_F(MasterPlacementTest, EditsInOneModeMoveThePointForAll)
{
    CPlacementOffsetPage page = MakePage(0x1F);
    page.OnSetActive();
    // Mode 4: 5 along the turned frame's x is 5 up in the world.
    page.SelectMode(4);
    // The distance is still 5 from the offset (3, 4), so only the direction changes. Angle 0 in
    // the turned frame is world +y, hence the offset (0, 5) and the absolute point (10, 25).
    page.SetFieldText(CPlacementOffsetPage::AngleField, "0");
    EXPECT_NEAR(page.OffsetX(), 0, 1e-12);
    EXPECT_NEAR(page.OffsetY(), 5, 1e-12);
    EXPECT_NEAR(page.ValuesOf(1).x, 10, 1e-12);
    EXPECT_NEAR(page.ValuesOf(1).y, 25, 1e-12);
    // Mode 1: absolute coordinates.
    page.SelectMode(1);
    // Typing x alone must keep y. Absolute 12 less the master point's 10 gives an offset x of 2,
    // while the 5 from the previous step stays.
    page.SetFieldText(CPlacementOffsetPage::XField, "12");
    EXPECT_NEAR(page.OffsetX(), 2, 1e-12);
    EXPECT_NEAR(page.OffsetY(), 5, 1e-12);
    EXPECT_NEAR(page.ValuesOf(0).distance, std::hypot(2, 5), 1e-12);
    // Mode 0 by distance keeps the direction.
    page.SelectMode(0);
    page.SetFieldText(CPlacementOffsetPage::DistanceField, "10");
    EXPECT_NEAR(std::hypot(page.OffsetX(), page.OffsetY()), 10, 1e-12);
    // The offset was (2, 5), so the ratio 5 / 2 = 2.5 must survive the scaling to length 10.
    EXPECT_NEAR(page.OffsetY() / page.OffsetX(), 2.5, 1e-12);
}

TEST_F(MasterPlacementTest, AnUnreadableFieldMovesNothingAndRefusesOk)
{
    CPlacementOffsetPage page = MakePage(0x1F);
    page.OnSetActive();
    page.SelectMode(0);
    for (int field : {CPlacementOffsetPage::XField, CPlacementOffsetPage::AngleField}) {
        SCOPED_TRACE(field);
        page.SetFieldText(field, "1,2,3x");
        // Validate returns the id of the field it cannot read, so the second pass must report the
        // angle field and not the x field spoiled in the first pass.
        EXPECT_EQ(page.Validate(), field);
        EXPECT_NEAR(page.OffsetX(), 3, 1e-12);
        EXPECT_NEAR(page.OffsetY(), 4, 1e-12);
        EXPECT_FALSE(page.OnOK(-1));
    }
    // A readable entry lifts the refusal on the same page, although the last text typed into the
    // angle field was unreadable.
    page.SetFieldText(CPlacementOffsetPage::XField, "6");
    EXPECT_TRUE(page.OnOK(-1));
    EXPECT_NEAR(page.OffsetX(), 6, 1e-12);
}

TEST_F(MasterPlacementTest, PreselectionAndWhatOkRemembers)
{
    struct Case {
        const char* name;
        int mask;
        // The stored mode is shared state that outlives a page, so every row sets it before the
        // page is built.
        int remembered;  // PlacementReferenceMode before
        int preselected;
        int chosen;  // the mode at OK
        int rememberedAfter;
    };
    // Mode 3 wins the preselection over a stored 1, yet choosing it leaves that 1 in place. A
    // stored 2 that is not offered survives OK with another mode (masks 0x3 and 0xB), while under
    // 0x17, where it is offered, choosing mode 0 replaces it. Mask 1 preselects mode 1 even though
    // 0 is stored.
    const Case cases[] = {
        {"mask 0: mode 0 alone", 0, 0, 0, 0, 0},
        {"mode 3 offered wins", 0x1F, 1, 3, 3, 1},
        {"the remembered mode", 0x17, 4, 4, 1, 1},
        {"mode 2 remembered, not offered", 0x3, 2, 0, 1, 2},
        {"mode 2 remembered, not offered (0xB)", 0xB, 2, 3, 0, 2},
        {"mask 0x17 overwrites a remembered 2", 0x17, 2, 2, 0, 0},
        {"mask 1 never remembers", 0x1, 0, 1, 1, 0},
        {"a plain choice is remembered", 0x7, 0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementSwitches().PlacementReferenceMode = c.remembered;
        CPlacementOffsetPage page = MakePage(c.mask);
        page.OnSetActive();
        EXPECT_EQ(page.Mode(), c.preselected);
        page.SelectMode(c.chosen);
        EXPECT_TRUE(page.OnOK(-1));
        EXPECT_EQ(PlacementSwitches().PlacementReferenceMode, c.rememberedAfter);
    }
}

TEST_F(MasterPlacementTest, TheCheckBoxSetsTheSkipSwitchUnlessHidden)
{
    CPlacementOffsetPage page = MakePage(0x2);
    page.OnSetActive();
    // Starting from 1 makes a wrong write visible: -1 stands for the hidden check box and must
    // leave the 1, whereas 0 is a real state and is stored.
    PlacementSwitches().SkipCoordinateDialog = 1;
    EXPECT_TRUE(page.OnOK(-1));
    EXPECT_EQ(PlacementSwitches().SkipCoordinateDialog, 1);
    EXPECT_TRUE(page.OnOK(0));
    EXPECT_EQ(PlacementSwitches().SkipCoordinateDialog, 0);
}

}  // namespace

namespace {

class OnContourPageTest : public PatronaTest {};

TEST_F(OnContourPageTest, ThePointFollowsTheChoiceAndTheFields)
{
    // The outline of the box 10..50; the master point (30, 20) inside, the live point on
    // the right edge at (50, 25).
    const double xs[] = {10, 10, 50, 50}, ys[] = {10, 50, 50, 10};
    // The contour starts at (10, 10) and runs up, right, down and back, 4 * 40 = 160 in all.
    // Distances and fractions below are counted along this direction.
    auto outline = CContourPath::FromWorld(xs, ys, 1);
    struct Case {
        const char* name;
        int choice;
        int field;  // 0: none typed
        const char* text;
        double x, y;
        // The field id that Validate should return, with 0 meaning that everything can be read; OK
        // must succeed exactly in the 0 rows.
        int bad = 0;
    };
    // The right edge runs downwards (-90 degrees) and the ray from (30, 20) to (50, 30) rises at
    // 26.565, so the angle between them is 116.565. Distance 85 is 80 to the corner (50, 50) and 5
    // down, giving (50, 45). A quarter from the end is 40 back along the bottom edge, giving (50,
    // 10).
    const Case cases[] = {
        {"activation does not move the point", 0, 0, "", 50, 25},
        {"perpendicular", 2, 0, "", 50, 20},
        {"an angle typed against the contour", 1, 1482, "116.565", 50, 30},
        {"a distance from the start", 0, 467, "85", 50, 45},
        {"a fraction from the end", 0, 471, "0.25", 50, 10},
        {"an unreadable distance", 0, 467, "8 5", 50, 25, 467},
        {"an unreadable fraction", 0, 470, "half", 50, 25, 470},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlacementOnContourPage page(*outline, 20, 5, 50, 25, 0);
        page.OnSetActive();
        EXPECT_NEAR(page.Total(), 160, 1e-9);
        if (c.choice)
            page.SetChoice(c.choice);
        if (c.field)
            page.SetFieldText(c.field, c.text);
        EXPECT_NEAR(page.LiveX(), c.x, 0.05);
        EXPECT_NEAR(page.LiveY(), c.y, 0.05);
        // The offset always leads from the master point to the live point.
        EXPECT_NEAR(page.OffsetX(), page.LiveX() - 30, 1e-9);
        EXPECT_NEAR(page.OffsetY(), page.LiveY() - 20, 1e-9);
        // One cross on the board, at the live point.
        ASSERT_NE(PointMarkerList(), nullptr);
        EXPECT_NEAR(PointMarkerList()->GetX(), page.LiveX(), 1e-9);
        EXPECT_NEAR(PointMarkerList()->GetY(), page.LiveY(), 1e-9);
        // Each case builds a fresh page, so a cross left over from an earlier page or an earlier
        // position would show up here as a second entry.
        EXPECT_EQ(PointMarkerList()->GetNext(), nullptr);
        EXPECT_EQ(page.Validate(), c.bad);
        EXPECT_EQ(page.OnOK(-1), c.bad == 0);
    }
}

}  // namespace

namespace {

class NormalPageTest : public PatronaTest {};

TEST_F(NormalPageTest, DistanceAndAngleFromTheMasterPointAgainstItsContourNormal)
{
    // The master point (30, 10) on the bottom edge of the box 10..50; the live point
    // (30, 14) right above it, inside.
    const double xs[] = {10, 10, 50, 50}, ys[] = {10, 50, 50, 10};
    auto outline = CContourPath::FromWorld(xs, ys, 1);
    struct Case {
        const char* name;
        int field;
        const char* text;
        double x, y;
        int bad = 0;
    };
    // At 30 degrees the distance 4 splits into 2 along the edge and about 3.464 along the normal.
    // A positive angle leans towards -x here, so the point is about (28, 13.464). The text 3O ends
    // in a letter, and an empty distance counts as unreadable too.
    const Case cases[] = {
        {"a longer distance along the normal", 1481, "6", 30, 16},
        {"thirty degrees off", 1480, "30", 30 - 4 * 0.5, 10 + 4 * std::sqrt(3.0) / 2},
        {"an unreadable angle", 1480, "3O", 30, 14, 1480},
        {"an unreadable distance", 1481, "", 30, 14, 1481},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlacementNormalPage page(*outline, 0, 4, -30, -10, 30, 14);
        ASSERT_TRUE(page.OnSetActive());
        // The live point lies 4 straight above the master point, so the page has to open with
        // distance 4 and angle 0 before anything is typed.
        EXPECT_NEAR(page.Values().Distance(), 4, 1e-9);
        EXPECT_NEAR(page.Values().ShownAngle(), 0, 1e-9);
        EXPECT_EQ(page.Values().SideChoiceDisabled(), 1);
        page.SetFieldText(c.field, c.text);
        EXPECT_NEAR(page.LiveX(), c.x, 1e-9);
        EXPECT_NEAR(page.LiveY(), c.y, 1e-9);
        EXPECT_NEAR(page.OffsetX(), page.LiveX() - 30, 1e-9);
        EXPECT_NEAR(page.OffsetY(), page.LiveY() - 10, 1e-9);
        EXPECT_EQ(page.Validate(), c.bad);
        EXPECT_EQ(page.OnOK(-1), c.bad == 0);
    }
}

}  // namespace
