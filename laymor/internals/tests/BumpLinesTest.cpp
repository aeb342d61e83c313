// Bump and cut lines: normalising drops absent lines, sorts and merges neighbours of one
// orientation within 0.001; the nearest barriers stop at the window without a line.
#include <gtest/gtest.h>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;

namespace {

class BumpLinesTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        Marker().MarkerLength = 500;
        Marker().MarkerWidth = 150;
        Marker().NestingWindow = NestingWindowValues{10, 490, 5, 145, 0};
    }
};

}  // namespace

TEST_F(BumpLinesTest, NormalisingMergesNeighboursOfOneOrientation)
{
    cBumpLinesArray lines;
    lines.AddLine(100.0005, true, cBumpLine::Hide | cBumpLine::NoBump);
    lines.AddLine(100, true, 0);
    lines.AddLine(100, false, 0);    // horizontal: stays apart
    lines.AddLine(600, true, 0);     // beyond the marker: absent
    lines.AddLine(0.0005, true, 0);  // at the start: absent
    lines.AddLine(50, true, cBumpLine::Cut);
    ASSERT_EQ(lines.NormalizeLines(), 3);
    // Lines without Cut first, vertical before horizontal, then by position.
    EXPECT_TRUE(lines[0].IsVertical());
    EXPECT_NEAR(lines[0].GetPosition(), 100, 0.001);
    EXPECT_TRUE(lines[0].IsShown());  // shown when either was
    EXPECT_TRUE(lines[0].IsBump());   // No Bump only when both were
    EXPECT_FALSE(lines[1].IsVertical());
    EXPECT_TRUE(lines[2].IsCut());
    EXPECT_EQ(lines[2].GetPosition(), 50);
}

TEST_F(BumpLinesTest, TheNearestBarriersStopAtTheWindowOrTheMarker)
{
    cBumpLinesArray lines;
    EXPECT_EQ(lines.NearestVerticalRight(200, true), 490);
    EXPECT_EQ(lines.NearestVerticalRight(200, false), 500);
    EXPECT_EQ(lines.NearestVerticalLeft(200, true), 10);
    lines.AddLine(150, true, 0);
    lines.AddLine(300, true, cBumpLine::NoBump);
    lines.AddLine(80, false, 0);
    lines.AddLine(120, false, cBumpLine::Hide);
    EXPECT_EQ(lines.NearestVerticalLeft(200, true), 150);
    EXPECT_EQ(lines.NearestVerticalRight(200, true), 490);  // a No Bump line is no barrier in the window
    EXPECT_EQ(lines.NearestVerticalRight(200, false), 300);
    EXPECT_EQ(lines.NearestHorizontalBelow(100, true), 80);
    EXPECT_EQ(lines.NearestHorizontalAbove(100, true), 145);  // a hidden line stops nothing
}
