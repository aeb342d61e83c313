// The Build Piece tool through scripted presses on the board: the first click holds the
// cell round it, clicks outside join neighbouring cells, Shift-clicks inside take them out,
// a click inside (or the finish gesture) makes the piece in one undo step, and leaving the
// tool drops the region and gives re-seaming back.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include <algorithm>
#include <cmath>

#include "patrona/canvas/Guides.h"
#include "patrona/edittools/BuildPieceCells.h"
#include "patrona/edittools/BuildPieceRegion.h"
#include "patrona/edittools/BuildPieceTool.h"
#include "patrona/internals/CircleSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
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
        AutoReseamFlags() = 1;
    }
    static void AddGuide(int kind, double x, double y)
    {
        CBoardGuide g(kind, 0.0, x, y);
        g.SetKind(kind);
        BoardGuides().AddGuide(g);
    }
    // A square piece from 0 to 80 cut by guides at 10, 30, 50 and 70 both ways: the squares
    // of side 20 between the guides are the cells.
    void GridOfCells()
    {
        AddPiece({{0, 0}, {0, 80}, {80, 80}, {80, 0}});
        for (double at : {10.0, 30.0, 50.0, 70.0}) {
            AddGuide(GuideVertical, at, 0);
            AddGuide(GuideHorizontal, 0, at);
        }
        Start();
    }
    void Start()
    {
        // As after any edit: the pieces' bounds and path caches are up to date.
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            Design().PieceArray->GetAt(i)->Recalc();
        m_status.clear();
        ASSERT_TRUE(RunToolCommand(737));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeBuildPiece);
    }
    // The held region's extent.
    static std::vector<double> Box()
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!ToolDispatchState().ToolPath)
            return {};
        ToolDispatchState().ToolPath->GetBounds(x0, y0, x1, y1);
        return {x0, y0, x1, y1};
    }
    static double Area()
    {
        double a = 0;
        if (!ToolDispatchState().ToolPath)
            return a;
        for (int i = 0, n = ToolDispatchState().ToolPath->GetCount(); i < n; ++i)
            a += ToolDispatchState().ToolPath->GetX(i) * ToolDispatchState().ToolPath->GetY((i + 1) % n) -
                 ToolDispatchState().ToolPath->GetX((i + 1) % n) * ToolDispatchState().ToolPath->GetY(i);
        return std::fabs(a) / 2;
    }

    std::vector<int> m_status;
};

TEST_F(BuildPieceToolTest, TwoOverlappingRectanglesAndAGuideGiveAGradedPieceWithTheNotch)
{
    // Two sizes: size 1 stands 2 to the right of the base size everywhere.
    Design().SizeCount = 2;
    Celement* a = AddPiece({{10, 10}, {10, 50}, {50, 50}, {50, 10}});
    Celement* b = AddPiece({{30, 30}, {30, 70}, {70, 70}, {70, 30}});
    for (Celement* piece : {a, b})
        for (int i = 0; i < 4; ++i) {
            CContourPoint* p = piece->GetPointAt(i);
            p->SetGradePoint(1);
            p->SetXYAtSize(1, p->GetX() + 2, p->GetY());
        }
    auto* notch = new Cnotch();
    notch->Shape(false).PointDistance.ElementAt(0) = 25;  // (35, 50) on the first one's top
    notch->Shape(false).PointDistance.ElementAt(1) = 25;  // (37, 50) in size 1
    a->GetPointAt(1)->GetNotches().Add(notch);
    AddGuide(GuideVertical, 40, 0);
    Start();
    const int steps = Steps();
    Press(35, 40);
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 40, 50}));
    Press(45, 40);  // the cell beyond the guide joins
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 50, 50}));
    Press(45, 40, MK_SHIFT);  // and goes again
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 40, 50}));
    Press(35, 40);
    ASSERT_EQ(Design().PieceArray->GetSize(), 3);
    EXPECT_EQ(Steps(), steps + 1);
    const Celement& made = *Design().PieceArray->GetAt(2);
    EXPECT_TRUE(made.IsClockwise());
    std::vector<P> points = Points(made);
    std::sort(points.begin(), points.end());
    // The middle of the guide's stretch came with the cell taken out.
    EXPECT_POINTS_NEAR(points, (std::vector<P>{{30, 30}, {30, 50}, {40, 30}, {40, 40}, {40, 50}}));
    int notches = 0;
    for (int i = 0; i < made.GetPointCount(); ++i) {
        const CContourPoint* p = made.GetPointAt(i);
        double x = 0, y = 0;
        p->GetXYAtSize(1, &x, &y);
        EXPECT_NEAR(x, p->GetX() + 2, 1e-6);  // the crossings graded between their neighbours
        EXPECT_NEAR(y, p->GetY(), 1e-6);
        EXPECT_EQ(p->GetPendingGradePoint(), 0);
        EXPECT_EQ(p->IsGradePoint(), p->GetY() != 40);
        notches += p->GetNotches().GetSize();
        if (p->GetX() == 30 && p->GetY() == 50) {
            ASSERT_EQ(p->GetNotches().GetSize(), 1);
            EXPECT_NEAR(p->GetNotches().GetAt(0)->Shape(false).PointDistance.GetAt(0), 5, 1e-9);
            // Measured from where the graded crossing stands in size 1, (32, 50).
            EXPECT_NEAR(p->GetNotches().GetAt(0)->Shape(false).PointDistance.GetAt(1), 5, 1e-9);
        }
    }
    EXPECT_EQ(notches, 1);
    EXPECT_EQ(a->GetPointAt(1)->GetNotches().GetSize(), 1);  // the source keeps its notch
    GetUndoManager()->Undo();
    EXPECT_EQ(Design().PieceArray->GetSize(), 2);
}

TEST_F(BuildPieceToolTest, ACircleBecomesAPieceOfFourCurvePointsWithTheBaseLine)
{
    Celement* piece = AddPiece({{0, 0}, {0, 80}, {80, 80}, {80, 0}});
    const double xs[] = {40}, ys[] = {40};
    CspCircle circle(xs, ys, 10, 1, nullptr, 10010, "", -1, "");
    piece->AddSpecial(&circle, 0, 0, 0, 0);
    CGradedValueArray ax, ay, bx, by;
    ax[0] = 10, ay[0] = 5, bx[0] = 70, by[0] = 5;
    CspBaseLine base(ax, ay, bx, by, nullptr, 1, "", -1, "");
    piece->AddSpecial(&base, 0, 0, 0, 0);
    Start();
    Press(40, 40);
    Press(40, 40);
    ASSERT_EQ(Design().PieceArray->GetSize(), 2);
    const Celement& made = *Design().PieceArray->GetAt(1);
    std::vector<P> points = Points(made);
    std::sort(points.begin(), points.end());
    EXPECT_POINTS_NEAR(points, (std::vector<P>{{30, 40}, {40, 30}, {40, 50}, {50, 40}}));
    for (int i = 0; i < made.GetPointCount(); ++i)
        EXPECT_TRUE(made.GetPointAt(i)->IsCurve());
    const auto* line = dynamic_cast<const CspLine*>(made.FindBaseLine());
    ASSERT_NE(line, nullptr);
    const Cpoint_type a = line->EndAt(1, 0), b = line->EndAt(2, 0);
    EXPECT_NEAR(b.x - a.x, 60, 1e-9);  // the holding piece's base line, centred
    EXPECT_NEAR((a.x + b.x) / 2, 40, 1e-9);
    EXPECT_NEAR((a.y + b.y) / 2, 40, 1e-9);
}

TEST_F(BuildPieceToolTest, CellsAreAddedAndRemovedAndTheRegionBecomesAPiece)
{
    GridOfCells();
    {
        CGradedValueArray ax, ay, bx, by;
        ax[0] = 20, ay[0] = 75, bx[0] = 60, by[0] = 75;
        CspBaseLine base(ax, ay, bx, by, nullptr, 1, "", -1, "");
        Design().PieceArray->GetAt(0)->AddSpecial(&base, 0, 0, 0, 0);
    }
    EXPECT_EQ(m_status, (std::vector<int>{60573}));
    const int steps = Steps();
    Press(15, 15);
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(ToolModeState().ToolSubState, BuildPieceHolding);
    EXPECT_EQ(m_status.back(), 60574);
    EXPECT_EQ(AutoReseamFlags(), 0);  // held off while the region is held
    Press(35, 15);                    // the cell to the right joins
    EXPECT_EQ(Box(), (std::vector<double>{10, 10, 50, 30}));
    EXPECT_NE(ToolDispatchState().ToolScratchPiece->FindBaseLine(),
              nullptr);  // the base line stays with the region
    EXPECT_NEAR(Area(), 800, 1e-6);
    Press(35, 35);  // and the one above it
    EXPECT_NEAR(Area(), 1200, 1e-6);
    EXPECT_EQ(ToolDispatchState().ToolScratchPiece->GetPointCount(),
              ToolDispatchState().ToolPath->GetCount());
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
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeBuildPiece);
    EXPECT_EQ(m_status.back(), 60573);
    EXPECT_EQ(AutoReseamFlags(), 1);
    GetUndoManager()->Undo();
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
}

TEST_F(BuildPieceToolTest, ClicksThatCannotJoinOrFindNothing)
{
    GridOfCells();
    Press(90, 90);  // in no enclosed area
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(AutoReseamFlags(), 1);  // nothing held, nothing held off
    Press(15, 15);
    Press(35, 35);  // touches at a corner only: the selection starts again there
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 50, 50}));
    Press(90, 90);  // finds nothing: the region stays
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 50, 50}));
    Press(30.05, 40, MK_SHIFT);  // on the outline: nothing
    EXPECT_EQ(Box(), (std::vector<double>{30, 30, 50, 50}));
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
    Press(50.1, 40);  // within the pick radius of the outline: builds
    EXPECT_EQ(Design().PieceArray->GetSize(), 2);
}

TEST_F(BuildPieceToolTest, TheFinishGestureBuildsAndLeavingTheToolDropsTheRegion)
{
    GridOfCells();
    Press(15, 15);
    Press(35, 15);
    ToolDispatch(0, BoardViewState().ViewTransform.WorldToDeviceX(90),
                 BoardViewState().ViewTransform.WorldToDeviceY(90), 1);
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
        ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
        c.leave();
        EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
        EXPECT_EQ(BuildPieceState().ToolPathOutline, nullptr);
        EXPECT_EQ(ToolDispatchState().ToolScratchPiece, nullptr);
        EXPECT_EQ(BuildPieceState().ToolSavedScratchPiece, nullptr);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_EQ(AutoReseamFlags(), 1);
        EXPECT_EQ(Design().PieceArray->GetSize(), 2);
    }
}

}  // namespace
