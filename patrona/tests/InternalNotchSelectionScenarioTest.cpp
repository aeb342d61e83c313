// A pattern maker drafts a line inside the sample's front, notches it with Tools > Add notch
// (which leaves the notch selected), clicks off the pieces with the select tool and picks
// another point of the line: the notch is no longer selected, so Delete takes the picked
// point out and the notch stays, and Edit offers to move points, not notches.
#include <string>

#include "patrona/commands/SelectionCommands.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioInternalNotchSelection : public ProgramScreenTest {};

TEST_F(ProgramScenarioInternalNotchSelection, AnotherPointPickedAfterAClickOffIsThePointNotTheNotch)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    Celement& front = *GetCurrentPiece();
    SwitchOffCoordinateEntry();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    Click(6, 30);
    Click(12, 40);
    Click(18, 30);
    RightDoubleClick(18, 30);
    ASSERT_EQ(InternalContoursOf(front).size(), 1u);
    CspContour& line = *InternalContoursOf(front)[0];
    ASSERT_EQ(line.GetPointCount(), 3);
    const Cpoint_type a = line.GetPointAtSize(0, Design().BaseSizeIndex),
                      b = line.GetPointAtSize(1, Design().BaseSizeIndex),
                      c = line.GetPointAtSize(2, Design().BaseSizeIndex);
    ASSERT_TRUE(Choose({"Tools", "Add notch"}));
    Click(a.x + (b.x - a.x) * 0.3, a.y + (b.y - a.y) * 0.3);
    ASSERT_EQ(line.GetPointAt(0)->GetNotches().GetSize(), 1);
    ASSERT_NE(FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr) << "the new notch";

    ASSERT_TRUE(Choose({"Tools", "Select"}));
    Click(60, -30);
    EXPECT_EQ(FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "after the click off";
    Click(b.x, b.y);
    ASSERT_EQ(line.GetSelection(), 2) << "the line's middle point picked";
    EXPECT_EQ(FindSelectedNotches(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "no notch is selected with the picked point";
    EXPECT_EQ(main->QueryCommand(MoveSelectionCommandId).text.rfind("Move points", 0), 0u)
        << main->QueryCommand(MoveSelectionCommandId).text;

    ASSERT_TRUE(Key(VkDelete));
    ASSERT_EQ(line.GetPointCount(), 2) << "Delete took the picked point out";
    const Cpoint_type end = line.GetPointAtSize(1, Design().BaseSizeIndex);
    EXPECT_NEAR(end.x, c.x, 1e-9);
    EXPECT_NEAR(end.y, c.y, 1e-9);
    EXPECT_EQ(line.GetPointAt(0)->GetNotches().GetSize(), 1) << "the notch stays";
}

}  // namespace
