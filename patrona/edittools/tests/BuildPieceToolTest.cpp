// The Build Piece tool through scripted presses on the board: the first click holds the
// cell round it, clicks outside join neighbouring cells, Shift-clicks inside take them out,
// a click inside (or the finish gesture) makes the piece in one undo step, and leaving the
// tool drops the region and gives re-seaming back. The cells here come from a fixed grid
// of squares, so that the tool's own steps are seen apart from the region search.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include <algorithm>
#include <cmath>

#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/edittools/BuildPieceTool.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"

namespace {

using platform::MK_SHIFT;

class BuildPieceToolTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        ToolHandlers().statusText = [this](int id) { m_status.push_back(id); };
        AddPiece({{0, 0}, {0, 80}, {80, 80}, {80, 0}});
        // Squares of side 20 from (10, 10) to (70, 70) are the cells.
        BuildPieceToolHooks().PickRegion = [](int x, int y) {
            const double wx = ViewTransform.DeviceToWorldX(x), wy = ViewTransform.DeviceToWorldY(y);
            if (wx <= 10 || wx >= 70 || wy <= 10 || wy >= 70)
                return;
            const double x0 = 10 + 20 * std::floor((wx - 10) / 20), y0 = 10 + 20 * std::floor((wy - 10) / 20);
            const std::vector<double> xs{x0, x0, x0 + 20, x0 + 20}, ys{y0, y0 + 20, y0 + 20, y0};
            ToolScratchPiece = CreateNewPiece(0);
            for (size_t i = 0; i < xs.size(); ++i) {
                CContourPoint* p = ToolScratchPiece->AppendNewPoint(xs[i], ys[i]);
                p->SyncSizes();
                p->SetGradePoint(1);
            }
            ToolPath = CContourPath::FromWorld(xs, ys, 1).release();
            ToolPathOutline = new CSampledOutline(*ToolPath, RegionSpacing(RegionPickRadius()));
        };
        ASSERT_TRUE(RunToolCommand(737));
        ASSERT_EQ(ToolMode, ToolModeBuildPiece);
        AutoReseamFlags() = 1;
    }
    // The held region's extent.
    static std::vector<double> Box()
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ToolPath->GetBounds(x0, y0, x1, y1);
        return {x0, y0, x1, y1};
    }
    static double Area()
    {
        double a = 0;
        for (int i = 0, n = ToolPath->GetCount(); i < n; ++i)
            a += ToolPath->GetX(i) * ToolPath->GetY((i + 1) % n) - ToolPath->GetX((i + 1) % n) * ToolPath->GetY(i);
        return std::fabs(a) / 2;
    }

    std::vector<int> m_status;
};

TEST_F(BuildPieceToolTest, CellsAreAddedAndRemovedAndTheRegionBecomesAPiece)
{
    EXPECT_EQ(m_status, (std::vector<int>{60573}));
    const int steps = Steps();
    Press(15, 15);
    ASSERT_NE(ToolPath, nullptr);
    EXPECT_EQ(ToolState, BuildPieceHolding);
    EXPECT_EQ(m_status.back(), 60574);
    EXPECT_EQ(AutoReseamFlags(), 0);  // held off while the region is held
    Press(35, 15);  // the cell to the right joins
    EXPECT_EQ(Box(), (std::vector<double>{10, 10, 50, 30}));
    EXPECT_NEAR(Area(), 800, 1e-6);
    Press(35, 35);  // and the one above it
    EXPECT_NEAR(Area(), 1200, 1e-6);
    EXPECT_EQ(ToolScratchPiece->GetPointCount(), ToolPath->GetCount());
    m_status.clear();
    Press(15, 15, MK_SHIFT);  // taken out again
    EXPECT_NEAR(Area(), 800, 1e-6);
    EXPECT_EQ(Box(), (std::vector<double>{30, 10, 50, 50}));
    EXPECT_TRUE(m_status.empty());  // Shift-clicks leave the status text
    Press(35, 15, MK_SHIFT);
    EXPECT_NEAR(Area(), 400, 1e-6);
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 50, 50}));
    Press(40, 40, MK_SHIFT);  // the only cell stays
    EXPECT_NEAR(Area(), 400, 1e-6);
    EXPECT_EQ(Steps(), steps);  // picking changes nothing in the design
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);

    Press(40, 40);  // inside: the piece is made
    ASSERT_EQ(Design().PieceArray->GetSize(), 2);
    EXPECT_EQ(Steps(), steps + 1);
    // The middle of the border the removed cell shared is a point of the outline now.
    std::vector<P> made = Points(*Design().PieceArray->GetAt(1));
    std::sort(made.begin(), made.end());
    EXPECT_POINTS_NEAR(made, (std::vector<P>{{30, 30}, {30, 50}, {40, 30}, {50, 30}, {50, 50}}));
    EXPECT_EQ(ToolPath, nullptr);
    EXPECT_EQ(ToolState, 0);
    EXPECT_EQ(ToolMode, ToolModeBuildPiece);
    EXPECT_EQ(m_status.back(), 60573);
    EXPECT_EQ(AutoReseamFlags(), 1);
    GetUndoManager()->Undo();
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
}

TEST_F(BuildPieceToolTest, ClicksThatCannotJoinOrFindNothing)
{
    Press(5, 5);  // in no cell
    EXPECT_EQ(ToolPath, nullptr);
    EXPECT_EQ(ToolState, 0);
    EXPECT_EQ(AutoReseamFlags(), 1);  // nothing held, nothing held off
    Press(15, 15);
    Press(35, 35);  // touches at a corner only: the selection starts again there
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 50, 50}));
    Press(75, 75);  // finds nothing: the region stays
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 50, 50}));
    Press(30.05, 40, MK_SHIFT);  // on the outline: nothing
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 50, 50}));
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
    Press(50.1, 40);  // within the pick radius of the outline: builds
    EXPECT_EQ(Design().PieceArray->GetSize(), 2);
}

TEST_F(BuildPieceToolTest, TheFinishGestureBuildsAndLeavingTheToolDropsTheRegion)
{
    Press(15, 15);
    Press(35, 15);
    ToolDispatch(0, ViewTransform.WorldToDeviceX(75), ViewTransform.WorldToDeviceY(75), 1);
    ASSERT_EQ(Design().PieceArray->GetSize(), 2);
    // The shared edge is gone; its ends stay on the outline, a straight run through them.
    std::vector<P> made = Points(*Design().PieceArray->GetAt(1));
    std::sort(made.begin(), made.end());
    EXPECT_POINTS_NEAR(made, (std::vector<P>{{10, 10}, {10, 30}, {30, 10}, {30, 30}, {50, 10}, {50, 30}}));

    struct Case {
        const char* name;
        void (*leave)();
    };
    const Case cases[] = {
        {"Escape", [] { ToolKeyDown(VkEscape); }},
        {"another tool", [] { RunToolCommand(196); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunToolCommand(737));
        Press(15, 15);
        Press(35, 15);
        ASSERT_NE(ToolPath, nullptr);
        c.leave();
        EXPECT_EQ(ToolPath, nullptr);
        EXPECT_EQ(ToolPathOutline, nullptr);
        EXPECT_EQ(ToolScratchPiece, nullptr);
        EXPECT_EQ(ToolSavedScratchPiece, nullptr);
        EXPECT_EQ(ToolState, 0);
        EXPECT_EQ(AutoReseamFlags(), 1);
        EXPECT_EQ(Design().PieceArray->GetSize(), 2);
    }
}

}  // namespace
