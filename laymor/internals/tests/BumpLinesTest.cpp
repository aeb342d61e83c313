// Bump and cut lines: normalising, the barrier cell around pieces, the nearest line, and
// the stretches a cut line is drawn in.
#include <gtest/gtest.h>

#include "laymor/internals/BumpLines.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;

namespace {

class BumpLinesTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        laymortest::SetSheet(100, 50);
    }
};

}  // namespace

TEST_F(BumpLinesTest, NormalizeMergesNeighboursOfOneOrientation)
{
    struct L {
        double position;
        bool vertical;
        int flags;
    };
    struct Case {
        const char* name;
        std::vector<L> lines;
        std::vector<L> want;
    };
    const int hide = cBumpLine::Hide, noBump = cBumpLine::NoBump, cut = cBumpLine::Cut;
    const Case cases[] = {
        {"vertical lines 0.0005 apart merge", {{10, true, 0}, {10.0005, true, 0}}, {{10, true, 0}}},
        {"vertical and horizontal stay", {{10, false, 0}, {10, true, 0}}, {{10, true, 0}, {10, false, 0}}},
        {"shown wins over hidden", {{10, true, hide}, {10, true, 0}}, {{10, true, 0}}},
        {"bump wins over no bump", {{10, true, noBump}, {10, true, 0}}, {{10, true, 0}}},
        {"both no bump stays no bump", {{10, true, noBump}, {10, true, noBump}}, {{10, true, noBump}}},
        {"absent and outside lines dropped",
         {{0.0005, true, 0}, {120, true, 0}, {-3, false, 0}, {60, false, 0}},
         {}},
        {"sorted: bump lines, then cut lines",
         {{30, true, cut}, {20, false, 0}, {40, true, 0}},
         {{40, true, 0}, {20, false, 0}, {30, true, cut}}},
        // A bump and a cut line at one place merge only when they become neighbours.
        {"neighbours across the cut boundary merge", {{30, false, cut}, {30, false, 0}}, {{30, false, cut}}},
        {"not neighbours: kept apart",
         {{30, false, cut}, {30, false, 0}, {30, true, cut}},
         {{30, false, 0}, {30, true, cut}, {30, false, cut}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BumpLines().RemoveAllLines();
        for (const L& l : c.lines)
            BumpLines().AddLine(l.position, l.vertical, l.flags);
        ASSERT_EQ(BumpLines().NormalizeLines(), static_cast<int>(c.want.size()));
        for (int i = 0; i < static_cast<int>(c.want.size()); ++i) {
            const L& want = c.want[static_cast<std::size_t>(i)];
            EXPECT_NEAR(BumpLines()[i].GetPosition(), want.position, 1e-9) << i;
            EXPECT_EQ(BumpLines()[i].IsVertical(), want.vertical) << i;
            EXPECT_EQ(BumpLines()[i].Flags(), want.flags) << i;
        }
    }
}

TEST_F(BumpLinesTest, LineCellAroundAnItemAndTheSelection)
{
    BumpLines().AddLine(20, true, 0);
    BumpLines().AddLine(80, true, cBumpLine::NoBump);  // no barrier in the window
    BumpLines().AddLine(40, false, 0);
    BumpLines().AddLine(10, false, cBumpLine::Hide);  // hidden: no barrier
    int item = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10)), 30, 20);
    PlacedItem* p = ItemAt(item);
    p->minX = 30;
    p->minY = 20;
    p->maxX = 40;
    p->maxY = 30;
    double l, b, r, t;
    EXPECT_EQ(BumpLines().GetLineCell(&l, &b, &r, &t, item), CellLeftLine | CellTopLine);
    EXPECT_DOUBLE_EQ(l, 20);
    EXPECT_DOUBLE_EQ(b, 0);
    EXPECT_DOUBLE_EQ(r, 100);
    EXPECT_DOUBLE_EQ(t, 40);
    // Nothing selected: the window's edges.
    EXPECT_EQ(BumpLines().GetLineCell(&l, &b, &r, &t, -1), 0);
    EXPECT_DOUBLE_EQ(r, 100);
    p->flags |= ItemSelected;
    EXPECT_EQ(BumpLines().GetLineCell(&l, &b, &r, &t, -1), CellLeftLine | CellTopLine);
    // No vertical line right of x in the window: the window's x1, and no line on the right.
    EXPECT_DOUBLE_EQ(BumpLines().NearestVerticalRight(50, true), 100);
    EXPECT_DOUBLE_EQ(BumpLines().NearestVerticalRight(50, false), 80);
}

TEST_F(BumpLinesTest, NearestLineTakesTheEarlierOfEquallyNearOnes)
{
    BumpLines().AddLine(20, true, 0);
    BumpLines().AddLine(30, true, 0);
    BumpLines().AddLine(27, false, cBumpLine::Hide);
    double d = -1;
    EXPECT_EQ(BumpLines().FindNearestLine(25, 27, &d), 0);
    EXPECT_DOUBLE_EQ(d, 5);
    EXPECT_EQ(BumpLines().FindNearestLine(29, 27, &d), 1);
    BumpLines().RemoveAllLines();
    EXPECT_EQ(BumpLines().FindNearestLine(29, 27, &d), -1);
    EXPECT_EQ(d, 0);
}

TEST_F(BumpLinesTest, CutLineStretchesAndOverCut)
{
    SetBumpLineSettings(0, 1.5, 2.0);
    cBumpLine cut(50, true, cBumpLine::Cut);
    // No piece on the line: one stretch over the whole range, run past the lower edge.
    bool extended = false;
    std::vector<LineStretch> s = cut.GetStretches(0, 50, &extended);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(extended);
    EXPECT_DOUBLE_EQ(s[0].from, -1.5);
    EXPECT_DOUBLE_EQ(s[0].to, 50);
    // A window starting at y = 2 is not extended.
    s = cut.GetStretches(2, 50, &extended);
    EXPECT_FALSE(extended);
    EXPECT_DOUBLE_EQ(s[0].from, 2);
    // A bump line is never extended.
    cBumpLine bump(50, true, 0);
    s = bump.GetStretches(0, 50, &extended);
    EXPECT_FALSE(extended);
    EXPECT_DOUBLE_EQ(s[0].from, 0);

    // A piece across the line from y = 10 to 49: free stretches below it (longer than the
    // minimum) and none above (1 cm, not above 2).
    int item = laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(45, 10, 55, 49)), 0, 0);
    ItemAt(item)->minX = 45;
    ItemAt(item)->minY = 10;
    ItemAt(item)->maxX = 55;
    ItemAt(item)->maxY = 49;
    s = cut.GetStretches(0, 50);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_DOUBLE_EQ(s[0].from, -1.5);
    EXPECT_NEAR(s[0].to, 10, 1e-9);
}

TEST_F(BumpLinesTest, SettingsClampAndWriteBack)
{
    SetBumpLineSettings(0.0005, -2, 0);
    EXPECT_EQ(BumpSettings().BumpOverCutUp, 0);
    EXPECT_EQ(BumpSettings().BumpOverCutDown, 0);
    EXPECT_EQ(BumpMinCut(), 0.001);
    SetBumpLineSettings(1.25, 0.5, 3);
    SaveBumpLineSettings();
    SetBumpLineSettings(0, 0, 0);
    LoadBumpLineSettings();
    EXPECT_DOUBLE_EQ(BumpSettings().BumpOverCutUp, 1.25);
    EXPECT_DOUBLE_EQ(BumpSettings().BumpOverCutDown, 0.5);
    EXPECT_DOUBLE_EQ(BumpMinCut(), 3);
}

TEST_F(BumpLinesTest, ANewMarkerStartsWithoutLines)
{
    BumpLines().AddLine(10, true, 0);
    ClearMarkerData();
    EXPECT_EQ(BumpLines().GetSize(), 0);
}
