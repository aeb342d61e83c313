// The Add Point tool through the board's presses: where the point goes, its grading and
// flags, one undo step per click (none when nothing changed), and the notches that move
// onto a new grade point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/AddPointTool.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ScratchContour.h"
#include "platform/clock.h"
#include "platform/keys.h"

namespace {

using P = std::pair<double, double>;

class AddPointToolTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        InstallAddPointTool();
        platform::SetMillisecondsOfDaySource([this] { return m_now += 1000; });
        ToolHandlers().question = [this](int id) {
            m_questions.push_back(id);
            return m_answer;
        };
        m_board = std::make_unique<CBoard>();
        ASSERT_TRUE(m_board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
        m_piece = PieceBuilder().Box(10, 10, 50, 50).OnBoard().Current().Add();
        RunToolCommand(196);
        // The point dialog has its own tests below; the other clicks place points plainly.
        PlacementSwitches().SkipCoordinateDialog = 1;
    }
    void TearDown() override
    {
        platform::SetHeldKeyModifiersSource({});
        m_board.reset();
        PatronaTest::TearDown();
    }
    void Press(double x, double y, unsigned flags = 0)
    {
        platform::MouseEvent e;
        e.kind = platform::MouseEvent::LDown;
        e.pt = {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
        e.flags = flags | platform::MK_LBUTTON;
        m_board->OnMouse(e);
    }
    std::vector<P> Points() const
    {
        std::vector<P> out;
        for (int i = 0; i < m_piece->GetPointCount(); ++i)
            out.emplace_back(m_piece->GetPointAt(i)->GetX(), m_piece->GetPointAt(i)->GetY());
        return out;
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }

    std::unique_ptr<CBoard> m_board;
    Celement* m_piece = nullptr;
    int m_now = 0;
    int m_answer = 6;
    std::vector<int> m_questions;
};

TEST_F(AddPointToolTest, APointGoesIntoTheNearestSegmentAtTheClick)
{
    const int steps = Steps();
    Press(30, 50);  // on the top side
    EXPECT_EQ(Points(), (std::vector<P>{{10, 10}, {10, 50}, {30, 50}, {50, 50}, {50, 10}}));
    EXPECT_TRUE(m_piece->GetPointAt(2)->IsSelected());
    EXPECT_TRUE(m_piece->GetPointAt(2)->IsGradePoint());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    // The plain variant takes a click inside the piece too, into the nearest segment.
    Press(45, 30);
    EXPECT_EQ(Points()[4], (P{45, 30}));  // on the right side, before its end
    EXPECT_EQ(Steps(), steps + 2);
}

// A click a little beside an edge puts the point on the edge (a pixel's rounding must not
// leave a kink): the on-segment variant always, the plain one by snapping onto lines.
TEST_F(AddPointToolTest, AClickBesideAnEdgeLandsOnTheEdge)
{
    struct Case {
        const char* name;
        int command;
        int snapLines;
        P at;
        P expected;  // NaN: where the click fell
    };
    const double fell = std::nan("");
    const Case cases[] = {
        {"plain, snapping onto lines", 196, 1, {30, 50.3}, {30, 50}},
        {"on segment", 198, 1, {30, 50.3}, {30, 50}},
        {"on segment without line snapping", 198, 0, {30, 50.3}, {30, 50}},
        {"plain without line snapping", 196, 0, {30, 50.3}, {fell, fell}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunToolCommand(c.command);
        PieceSnapSettings().SnapToContoursLines = c.snapLines;
        Press(c.at.first, c.at.second);
        PieceSnapSettings().SnapToContoursLines = 1;
        ASSERT_EQ(m_piece->GetPointCount(), 5);
        const CContourPoint* made = m_piece->GetPointAt(2);
        EXPECT_NEAR(made->GetX(), 30, 0.3);
        if (std::isnan(c.expected.second)) {
            EXPECT_GT(made->GetY(), 50.1);
        } else {
            EXPECT_NEAR(made->GetX(), c.expected.first, 0.3);
            EXPECT_NEAR(made->GetY(), c.expected.second, 1e-9);
        }
        m_piece->RemovePoint(m_piece->GetPointAt(2), 1, 0, 0);
    }
}

// On a curved segment the point goes onto the curve, not onto its chord.
TEST_F(AddPointToolTest, AClickBesideACurveLandsOnTheCurve)
{
    auto arch = [] {
        return PieceBuilder().Point(10, 10).Point(10, 50).Curve(30, 60).Point(50, 50).Point(50, 10);
    };
    Celement* twin = arch().Add();
    delete Design().PieceArray->RemoveAt(Design().PieceArray->IndexOfExact(m_piece));
    m_piece = arch().OnBoard().Current().Add();
    CContourPath* before = twin->GetSizePath(Design().BaseSizeIndex);
    double cx = 0, cy = 0;
    before->NearestPoint(20, 57, nullptr, &cx, &cy);
    for (int command : {196, 198}) {
        SCOPED_TRACE(command);
        RunToolCommand(command);
        Press(cx, cy + 0.3);
        ASSERT_EQ(m_piece->GetPointCount(), 6);
        const CContourPoint* made = m_piece->GetPointAt(2);
        EXPECT_LT(before->NearestPoint(made->GetX(), made->GetY()), 1e-6);
        EXPECT_TRUE(made->IsCurve()) << "nothing selected: the curve runs on through the point";
        m_piece->RemovePoint(m_piece->GetPointAt(2), 1, 0, 0);
    }
}

TEST_F(AddPointToolTest, ClicksThatAddNothingLeaveNoUndoStep)
{
    struct Case {
        const char* name;
        int command;
        uint32_t clearShow;
        P at;
    };
    const Case cases[] = {
        {"on segment, inside the piece", 198, 0, {30, 30}},
        {"points hidden", 196, 0x31800000, {30, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunToolCommand(c.command);
        const uint32_t show = Design().ShowModePiece;
        Design().ShowModePiece &= ~c.clearShow;
        const int steps = Steps();
        Press(c.at.first, c.at.second);
        EXPECT_EQ(m_piece->GetPointCount(), 4);
        EXPECT_EQ(Steps(), steps);
        EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
        Design().ShowModePiece = show;
    }
    // On the outline the on-segment variant takes it.
    RunToolCommand(198);
    Press(30, 50.5);
    EXPECT_EQ(m_piece->GetPointCount(), 5);
}

TEST_F(AddPointToolTest, NoToTheCoincidenceQuestionLeavesTheOutlineAsItWas)
{
    m_answer = 7;
    const int steps = Steps();
    Press(10.01, 49.99);  // onto the corner (10, 50)
    EXPECT_EQ(m_questions, (std::vector<int>{60507}));
    EXPECT_EQ(Points(), (std::vector<P>{{10, 10}, {10, 50}, {50, 50}, {50, 10}}));
    EXPECT_EQ(Steps(), steps + 1);  // closed, not cancelled
}

TEST_F(AddPointToolTest, TheNewPointIsGradedAlongItsSegment)
{
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    // Size 2 of the top side is 10 cm higher; size 0 is 4 cm lower.
    for (int i : {1, 2}) {
        CContourPoint* p = m_piece->GetPointAt(i);
        p->SyncSizes();
        p->SetXYAtSize(2, p->GetX(), p->GetY() + 10);
        p->SetXYAtSize(0, p->GetX(), p->GetY() - 4);
    }
    Press(20, 50);
    CContourPoint* made = m_piece->GetPointAt(2);
    double x = 0, y = 0;
    made->GetXYAtSize(2, &x, &y);
    EXPECT_NEAR(x, 20, 1e-9);
    EXPECT_NEAR(y, 60, 1e-9);
    made->GetXYAtSize(0, &x, &y);
    EXPECT_NEAR(y, 46, 1e-9);
}

TEST_F(AddPointToolTest, NotchesReachingPastTheNewPointMoveOntoIt)
{
    // A closed 25 x 25 square (perimeter 100). A notch 70 ahead of point 1 lies on the
    // far side of a point inserted 40 along from point 1, and is then 30 ahead of it;
    // a notch 10 ahead stays.
    ScratchContour square;
    for (const P& p : std::vector<P>{{0, 0}, {0, 25}, {25, 25}, {25, 0}})
        square.AppendNewPoint(p.first, p.second);
    square.SetClosed(1);
    auto* far = new Cnotch();
    far->Shape(false).PointDistance.ElementAt(0) = 70;
    auto* near = new Cnotch();
    near->Shape(false).PointDistance.ElementAt(0) = 10;
    square.GetPointAt(1)->GetNotches().Add(far);
    square.GetPointAt(1)->GetNotches().Add(near);
    // 40 along from point 1: past point 2 (25 along) on the side towards point 3.
    CContourPoint made(25, 10, 0, 0);
    CContourPoint* point = square.InsertPointCopyAt(2, made, 1);
    ReassignNotchesToNewPoint(square, *point);
    ASSERT_EQ(point->GetNotches().GetSize(), 1);
    EXPECT_EQ(point->GetNotches().GetAt(0), far);
    EXPECT_NEAR(far->Shape(false).PointDistance.ElementAt(0), 30, 1e-9);
    ASSERT_EQ(square.GetPointAt(1)->GetNotches().GetSize(), 1);
    EXPECT_NEAR(near->Shape(false).PointDistance.ElementAt(0), 10, 1e-9);

    // An open contour: a notch 5 behind the first point is not moved by a point ahead.
    ScratchContour open;
    open.SetClosed(0);
    for (const P& p : std::vector<P>{{0, 0}, {0, 20}, {0, 40}})
        open.AppendNewPoint(p.first, p.second);
    auto* behind = new Cnotch();
    behind->Shape(false).PointDistance.ElementAt(0) = -5;
    open.GetPointAt(0)->GetNotches().Add(behind);
    CContourPoint mid(0, 10, 0, 0);
    ReassignNotchesToNewPoint(open, *open.InsertPointCopyAt(0, mid, 1));
    EXPECT_EQ(open.GetPointAt(0)->GetNotches().GetSize(), 1);
    EXPECT_EQ(open.GetPointAt(1)->GetNotches().GetSize(), 0);
}

TEST_F(AddPointToolTest, ShiftAlwaysMakesAGradePoint)
{
    m_piece->GetPointAt(1)->SetGradePoint(0);
    m_piece->GetPointAt(1)->SetCurve(1);
    m_piece->GetPointAt(1)->SetSelected(1);
    Press(30, 50);
    EXPECT_FALSE(m_piece->GetPointAt(2)->IsGradePoint());
    EXPECT_TRUE(m_piece->GetPointAt(2)->IsCurve());
    Press(50, 30, platform::MK_SHIFT);
    EXPECT_TRUE(m_piece->GetPointAt(m_piece->GetPointCount() - 1)->IsGradePoint());
}

// The relative point dialog opens for the new point with Alt held or while the coordinate
// dialogs are not skipped; an offset typed there moves the point, Cancel takes it out.
TEST_F(AddPointToolTest, TheNewPointIsPlacedThroughThePointDialog)
{
    struct Case {
        const char* name;
        int skip;
        unsigned held;
        const char* button;  // "ok", "cancel" or null: no dialog expected
        std::vector<P> points;
    };
    const std::vector<P> square{{10, 10}, {10, 50}, {50, 50}, {50, 10}};
    const std::vector<P> clicked{{10, 10}, {10, 50}, {30, 50}, {50, 50}, {50, 10}};
    const std::vector<P> moved{{10, 10}, {10, 50}, {35, 50}, {50, 50}, {50, 10}};
    const Case cases[] = {
        {"skipped", 1, 0, nullptr, clicked},
        {"shown, offset typed", 0, 0, "ok", moved},
        {"skipped, but Alt held", 1, platform::MK_ALT, "ok", moved},
        {"shown, cancelled", 0, 0, "cancel", square},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementSwitches().SkipCoordinateDialog = c.skip;
        platform::SetHeldKeyModifiersSource([held = c.held] { return held; });
        const bool ok = c.button && std::string(c.button) == "ok";
        const auto asked = AnswerDialog([ok](platform::Dialog& d) {
            ASSERT_NE(dynamic_cast<CRelativePointDlg*>(&d), nullptr);
            if (!ok) {
                d.SendCommand(platform::IDCANCEL);
                return;
            }
            DlgType(d, CRelativePointDlg::OffsetX, "5");
            d.SendCommand(platform::IDOK);
        });
        const int steps = Steps();
        Press(30, 50);
        EXPECT_EQ(*asked, c.button != nullptr);
        EXPECT_EQ(Points(), c.points);
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
        platform::headless::Reset();
        // The reset gives the system clock back: the next press must not read as a double click.
        platform::SetMillisecondsOfDaySource([this] { return m_now += 1000; });
        while (m_piece->GetPointCount() > 4)
            m_piece->RemovePoint(m_piece->GetPointAt(2), 1, 0, 0);
    }
}

// The piece with a closed clockwise internal contour around (20..40, 20..40).
class AddPointOnContourTest : public AddPointToolTest {
protected:
    void SetUp() override
    {
        AddPointToolTest::SetUp();
        m_contour = AddInternalContour(*m_piece, {{20, 20}, {20, 40}, {40, 40}, {40, 20}}, true);
        ASSERT_NE(m_contour, nullptr);
    }
    std::vector<P> ContourPoints() const
    {
        std::vector<P> out;
        for (int i = 0; i < m_contour->GetPointCount(); ++i)
            out.emplace_back(m_contour->GetPointAt(i)->GetX(), m_contour->GetPointAt(i)->GetY());
        return out;
    }
    CspContour* m_contour = nullptr;
};

TEST_F(AddPointOnContourTest, TheSelectedOrNearestInternalContourTakesThePoint)
{
    const std::vector<P> square{{20, 20}, {20, 40}, {40, 40}, {40, 20}};
    struct Case {
        const char* name;
        int command;
        bool selectContour;
        uint32_t clearShow;
        bool refuse;
        P at;
        std::vector<P> contour;
        int outlinePoints;
        int steps;
    };
    const Case cases[] = {
        {"plain, contour selected",
         196,
         true,
         0,
         false,
         {30, 41},
         {{20, 20}, {20, 40}, {30, 40}, {40, 40}, {40, 20}},
         4,
         1},
        {"plain, nothing selected", 196, false, 0, false, {30, 41}, square, 5, 1},
        {"on segment, near the contour",
         198,
         false,
         0,
         false,
         {30, 40.5},
         {{20, 20}, {20, 40}, {30, 40}, {40, 40}, {40, 20}},
         4,
         1},
        {"on segment, near the outline", 198, true, 0, false, {30, 49.5}, square, 5, 1},
        {"on segment, off both", 198, false, 0, false, {30, 45}, square, 4, 0},
        {"contour points hidden", 196, true, 0x30000000, false, {30, 41}, square, 4, 0},
        {"dialog refused", 196, true, 0, true, {30, 41}, square, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_contour->SetSelection(c.selectContour ? 1 : 0);
        RunToolCommand(c.command);
        const uint32_t show = Design().ShowModePiece;
        Design().ShowModePiece &= ~c.clearShow;
        PlacementSwitches().SkipCoordinateDialog = c.refuse ? 0 : 1;
        const auto asked = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        const int steps = Steps();
        Press(c.at.first, c.at.second);
        EXPECT_EQ(*asked, c.refuse);
        platform::headless::Reset();
        // The reset gives the system clock back: the next press must not read as a double click.
        platform::SetMillisecondsOfDaySource([this] { return m_now += 1000; });
        EXPECT_EQ(ContourPoints(), c.contour);
        EXPECT_EQ(m_piece->GetPointCount(), c.outlinePoints);
        EXPECT_EQ(Steps(), steps + c.steps);
        EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
        if (c.contour.size() == 5) {
            EXPECT_EQ(m_contour->GetSelection(), 3);  // the new point
        }
        Design().ShowModePiece = show;
        GetUndoManager()->CancelStep();
        // Back to the plain square for the next case.
        while (m_contour->GetPointCount() > 4)
            m_contour->DeletePoint(2, true);
        while (m_piece->GetPointCount() > 4)
            m_piece->RemovePoint(m_piece->GetPointAt(2), 1, 0, 0);
    }
}

TEST_F(AddPointOnContourTest, NotchesOfTheContourMoveOntoItsNewGradePoint)
{
    // Perimeter 80; a notch 30 ahead of (20, 40) lies past a point inserted 10 along the
    // top side and is then 20 ahead of the new point.
    auto* notch = new Cnotch();
    notch->Shape(false).PointDistance.ElementAt(Design().BaseSizeIndex) = 30;
    m_contour->GetPointAt(1)->GetNotches().Add(notch);
    m_contour->SetSelection(1);
    Press(30, 41);
    ASSERT_EQ(m_contour->GetPointCount(), 5);
    CContourPoint* made = m_contour->GetPointAt(2);
    ASSERT_EQ(made->GetNotches().GetSize(), 1);
    EXPECT_EQ(made->GetNotches().GetAt(0), notch);
    EXPECT_EQ(m_contour->GetPointAt(1)->GetNotches().GetSize(), 0);
    EXPECT_NEAR(notch->Shape(false).PointDistance.ElementAt(Design().BaseSizeIndex), 20, 1e-9);
}

}  // namespace
