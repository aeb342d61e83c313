// Precise input while drafting: the draft's next point by distance and angle against
// the contour, or by a position along it, placed through the board like a click.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/commands/PreciseInput.h"
#include "patrona/edittools/DraftTool.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/clock.h"

namespace {

using platform::MouseEvent;
constexpr double Pi = std::numbers::pi;

class PreciseInputTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        InstallDraftTool();
        platform::SetMillisecondsOfDaySource([this] { return m_now; });
        // 2 px a cm over the world 0..100.
        m_board = std::make_unique<CBoard>();
        ASSERT_TRUE(m_board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
        m_piece = AddBoxPiece(10, 10, 50, 50);
        DraftState().DraftTargetMode = 2;
        SetToolMode(ToolModeDraft);
        // The point a command hands the tool is placed as it is, without the placement sheet,
        // and makes no point of the contour it lies on.
        PlacementSwitches().SkipCoordinateDialog = 1;
        DraftState().CreateSnappedPointMode = 2;
    }
    void TearDown() override
    {
        m_board.reset();
        PatronaTest::TearDown();
    }
    void Send(MouseEvent::Kind kind, double x, double y, unsigned flags = 0)
    {
        MouseEvent e;
        e.kind = kind;
        e.pt = {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
        e.flags = flags;
        m_board->OnMouse(e);
    }
    void Click(double x, double y)
    {
        m_now += 1000;
        Send(MouseEvent::Move, x, y, platform::MK_CONTROL);
        Send(MouseEvent::LDown, x, y, platform::MK_CONTROL | platform::MK_LBUTTON);
        Send(MouseEvent::LUp, x, y, platform::MK_CONTROL);
    }
    void Command(int id, double x, double y)
    {
        m_now += 1000;
        Send(MouseEvent::Move, x, y);
        EXPECT_TRUE(RunPreciseInputCommand(id, BoardViewState().ViewTransform.WorldToDeviceX(x),
                                           BoardViewState().ViewTransform.WorldToDeviceY(y)));
    }
    static std::vector<std::pair<double, double>> DraftPoints()
    {
        std::vector<std::pair<double, double>> out;
        if (!ToolDispatchState().ToolScratchPiece)
            return out;
        for (int i = 0; i < ToolDispatchState().ToolScratchPiece->GetPointCount(); ++i) {
            const auto* p = ToolDispatchState().ToolScratchPiece->GetPointAt(i);
            out.emplace_back(std::round(p->GetX() * 1000) / 1000, std::round(p->GetY() * 1000) / 1000);
        }
        return out;
    }

    std::unique_ptr<CBoard> m_board;
    Celement* m_piece = nullptr;
    int m_now = 10000;
};

TEST_F(PreciseInputTest, PathPositionMeasuresAlongTheOutline)
{
    CContourPath* path = FindNearestPath(10, 30);
    ASSERT_NE(path, nullptr);
    // Where the outline starts and which way it runs decide every position below.
    const Cpoint_type start = path->GetPoint(0), second = path->GetPoint(1);
    struct Case {
        double x, y;
    };
    for (const Case& c : {Case{10, 30}, Case{30, 50}, Case{50, 20}, Case{25, 10}, Case{10.2, 48}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const CPathPosition at = ContourPathPosition(*path, c.x, c.y);
        EXPECT_NEAR(at.total, 160.0, 1e-9);
        // Walking back the measured distance lands on the point's foot on the outline.
        const Cpoint_type back = path->PointAtDistance(0, at.position);
        const double foot = path->NearestPoint(c.x, c.y);
        EXPECT_NEAR(std::hypot(back.x - c.x, back.y - c.y), foot, 1e-6);
    }
    EXPECT_NEAR(ContourPathPosition(*path, start.x, start.y).position, 0.0, 1e-9);
    EXPECT_NEAR(ContourPathPosition(*path, second.x, second.y).position, 40.0, 1e-9);
    EXPECT_EQ(FindNearestPath(80, 80), nullptr);
}

TEST_F(PreciseInputTest, DistanceAndAngleAgainstTheContourNormalPlaceTheNextPoint)
{
    // The last point sits on the bottom edge; its normal points into the piece (up) or
    // out of it, depending on the outline's direction, which the case table reads off.
    struct Case {
        const char* name;
        const char* angle;
        const char* distance;
        bool placed;
        double cursorY = 14;  // the side of the edge the angle is measured on
    };
    const Case cases[] = {
        {"along the normal", "0", "5", true},
        {"thirty degrees off", "30", "5", true},
        {"an unreadable angle places nothing", "3o", "5", false},
        {"an unreadable distance places nothing", "30", "five", false},
        {"outside the piece", "0", "5", true, 6},
        {"outside, thirty degrees off", "30", "5", true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_now += 1000;
        ToolKeyDown(0x1B);
        Click(30, 10);
        ASSERT_EQ(ToolModeState().ToolSubState, 9);
        // A field that cannot be read keeps the window open: the person cancels.
        auto ran = AnswerDialog([&](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(CDistanceAngleDlg::DistanceField), FormatLength(4.0));
            EXPECT_FALSE(DlgEnabled(d, 1479));
            DlgType(d, CDistanceAngleDlg::AngleField, c.angle);
            DlgType(d, CDistanceAngleDlg::DistanceField,
                    std::string(c.distance) == "5" ? FormatLength(5.0) : std::string(c.distance));
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(d.ModalEnded(), c.placed);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        Command(PreciseCmdDistanceAngle, 30, c.cursorY);
        EXPECT_TRUE(*ran);
        // Angle 0 points to the cursor's side of the edge, whichever way the outline runs.
        const double a = (c.cursorY > 10 ? Pi / 2 : -Pi / 2) + std::atof(c.angle) * Pi / 180;
        std::vector<std::pair<double, double>> expected{{30, 10}};
        if (c.placed)
            expected.emplace_back(std::round((30 + 5 * std::cos(a)) * 1000) / 1000,
                                  std::round((10 + 5 * std::sin(a)) * 1000) / 1000);
        EXPECT_EQ(DraftPoints(), expected);
        EXPECT_EQ(DraftState().ExactClickPoint.pending, 0);
    }
}

TEST_F(PreciseInputTest, DistanceAndAngleNeedsARunningDraftLine)
{
    auto asked = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Command(PreciseCmdDistanceAngle, 30, 14);
    SetToolMode(0);
    Command(PreciseCmdDistanceAngle, 30, 14);
    EXPECT_FALSE(*asked);
    EXPECT_TRUE(DraftPoints().empty());
}

TEST_F(PreciseInputTest, PositionAlongTheContourStartsTheDraftThere)
{
    struct Case {
        int field;
        const char* text;
        double position;  // expected along the outline; < 0: nothing placed
    };
    const Case cases[] = {
        {CContourPositionDlg::FromStartField, "50", 50},
        {CContourPositionDlg::FromEndField, "10", 150},
        {CContourPositionDlg::FractionFromStartField, "0.375", 60},
        {CContourPositionDlg::FractionFromEndField, "0.125", 140},
        {CContourPositionDlg::FromStartField, "fifty", -1},
        {CContourPositionDlg::FractionFromStartField, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.text);
        ToolKeyDown(0x1B);
        auto ran = AnswerDialog([&](platform::Dialog& d) {
            const bool length = c.field == CContourPositionDlg::FromStartField ||
                                c.field == CContourPositionDlg::FromEndField;
            const bool readable = c.position >= 0;
            DlgType(d, c.field, length && readable ? FormatLength(std::atof(c.text)) : std::string(c.text));
            d.SendCommand(platform::IDOK);
            EXPECT_EQ(d.ModalEnded(), readable);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        Command(PreciseCmdPositionAlong, 10.5, 30);
        EXPECT_TRUE(*ran);
        if (c.position < 0) {
            EXPECT_TRUE(DraftPoints().empty());
            continue;
        }
        // Looked up again: Escape recalculates the piece, which drops its cached outlines.
        CContourPath* path = FindNearestPath(10, 30);
        ASSERT_NE(path, nullptr);
        const Cpoint_type p = path->PointAtDistance(0, c.position);
        EXPECT_EQ(DraftPoints(), (std::vector<std::pair<double, double>>{
                                     {std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000}}));
        EXPECT_EQ(ToolModeState().ToolSubState, 9);
    }
}

TEST_F(PreciseInputTest, AnAngleAgainstTheContourUnderTheCursorFindsWhereTheLineMeetsIt)
{
    // The draft runs from (30, 20) inside the box; the cursor is on its right edge.
    struct Case {
        const char* name;
        int button;         // 3 use the angle, 5 perpendicular
        const char* typed;  // nullptr: the angle as shown
        bool placed;
        double x, y;
        bool warned = false;
    };
    const Case cases[] = {
        {"the angle as shown takes the cursor's contour point", 3, nullptr, true, 50, 25},
        {"perpendicular", 5, nullptr, true, 50, 20},
        // 26.565 degrees off the normal: the line through (30, 20) and (50, 30), shown
        // against the contour's direction.
        {"a typed angle", 3, "116.565", true, 50, 30},
        {"an unreadable angle places nothing", 3, "1l6", false, 0, 0},
        {"an angle the edge cannot meet near the cursor", 3, "175", false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolKeyDown(0x1B);
        Click(30, 20);
        ASSERT_EQ(ToolModeState().ToolSubState, 9);
        int warnings = 0;
        ModelHooks().AppMessageBox = [&](const std::string&, int) {
            ++warnings;
            return platform::IDOK;
        };
        // The buttons: 3 meets the contour at the typed angle, 5 at right angles.
        auto ran = AnswerDialog([&](platform::Dialog& d) {
            if (c.typed)
                DlgType(d, CContourAngleDlg::AngleField, c.typed);
            d.SendCommand(c.button);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        Command(PreciseCmdContourAngle, 50.5, 25);
        EXPECT_TRUE(*ran);
        const auto points = DraftPoints();
        ASSERT_EQ(points.size(), c.placed ? 2u : 1u);
        if (c.placed) {
            EXPECT_NEAR(points[1].first, c.x, 0.05);
            EXPECT_NEAR(points[1].second, c.y, 0.05);
        }
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
    }
}

TEST_F(PreciseInputTest, TheTangentSearchFindsTheNearerTouchingPoint)
{
    // An arc of radius 10 round the origin seen from (20, 0): the lines from there touch
    // it at +-60 degrees.
    std::vector<double> xs, ys;
    for (int d = -80; d <= 80; ++d) {
        xs.push_back(10 * std::cos(d * Pi / 180));
        ys.push_back(10 * std::sin(d * Pi / 180));
    }
    auto arc = CContourPath::FromWorld(xs, ys, 0);
    struct Case {
        int startDegrees;
        int touchDegrees;
    };
    for (const Case& c : {Case{10, 60}, Case{-25, -60}, Case{40, 60}, Case{-5, -60}}) {
        SCOPED_TRACE(c.startDegrees);
        const double sx = 10 * std::cos(c.startDegrees * Pi / 180),
                     sy = 10 * std::sin(c.startDegrees * Pi / 180);
        const CPathPosition at = ContourPathPosition(*arc, sx, sy);
        double x = 0, y = 0;
        ASSERT_EQ(FindContourPointByAngle(*arc, 20, 0, 0, at.total, at.position, 0, sx, sy, 1, 0, x, y), 1);
        // The search walks in thirds and may stop a little past the touching point; the
        // line through it still touches: it runs at 30 degrees to the axis.
        EXPECT_NEAR(std::atan2(std::fabs(y), 20 - x), Pi / 6, 0.005);
        EXPECT_EQ(y > 0, c.touchDegrees > 0);
        EXPECT_NEAR(std::hypot(x, y), 10, 0.05);
    }
    double x = 0, y = 0;
    // A start outside the window finds nothing.
    EXPECT_EQ(FindContourPointByAngle(*arc, 20, 0, 5, 10, 12, 0, 0, 0, 1, 0, x, y), 0);
}

TEST(ContourAngleDlg, ShowsTheAngleAgainstTheContourAndRefusesUnreadableText)
{
    CContourAngleDlg dialog(0.25);
    EXPECT_NEAR(dialog.ShownDegrees(), 0.25 * 180 / Pi + 90, 1e-9);
    dialog.SetAngleText("9O");
    EXPECT_EQ(dialog.Validate(), CContourAngleDlg::AngleField);
    EXPECT_FALSE(dialog.UseAngle());
    EXPECT_FALSE(dialog.Tangent());
    dialog.SetAngleText("120");
    EXPECT_TRUE(dialog.Tangent());
    EXPECT_EQ(dialog.Mode(), 1);
    EXPECT_NEAR(dialog.Angle(), 30 * Pi / 180, 1e-12);
    // Backwards: worked against the opposite normal, handed back as the original side.
    CContourAngleDlg back(3.0);
    EXPECT_NEAR(back.ShownDegrees(), (3.0 - Pi) * 180 / Pi + 90, 1e-9);
    EXPECT_TRUE(back.UseAngle());
    EXPECT_NEAR(back.Angle(), 3.0, 1e-12);
    CContourAngleDlg square(3.0);
    EXPECT_TRUE(square.Perpendicular());
    EXPECT_NEAR(square.Angle(), Pi, 1e-12);
    EXPECT_EQ(square.Mode(), 0);
}

TEST(DistanceAngleDlg, FlipsBackwardDirectionsAndShowsCornerSides)
{
    struct Case {
        double angle, w;
        int side;
        double shown;   // the angle field, radians
        double result;  // handed back after OK, against the first side's normal
        int sideDisabled;
    };
    const Case cases[] = {
        {0.5, 0.0, 1, 0.5, 0.5, 1},
        // Backwards: shown against the opposite normal, handed back as given.
        {2.5, 0.0, 1, 2.5 - Pi, 2.5, 1},
        {-2.5, 0.0, 1, Pi - 2.5, Pi - 2.5 + Pi, 1},
        // A corner: w near a multiple of pi counts as none.
        {0.3, Pi - 0.005, 1, 0.3, 0.3, 1},
        {0.3, 0.4, 1, 0.3, 0.3, 0},
        {0.3, 0.4, 0, 0.3 - 0.4, 0.3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " w " << c.w << " side " << c.side);
        CDistanceAngleDlg dialog(c.angle, 0.0, c.w, c.side);
        EXPECT_NEAR(dialog.ShownAngle(), c.shown, 1e-12);
        EXPECT_NEAR(std::remainder(dialog.ResultAngle() - c.result, 2 * Pi), 0.0, 1e-12);
        EXPECT_EQ(dialog.SideChoiceDisabled(), c.sideDisabled);
        EXPECT_EQ(dialog.Distance(), 1.0);
    }
    // Switching sides changes what is shown, not the direction handed back.
    CDistanceAngleDlg dialog(0.3, 2.0, 0.4, 1);
    dialog.ChooseSide(0);
    EXPECT_NEAR(dialog.ShownAngle(), -0.1, 1e-12);
    EXPECT_NEAR(dialog.ResultAngle(), 0.3, 1e-12);
    // A field typed right again after a bad text clears the refusal.
    dialog.SetDistanceText("x");
    EXPECT_EQ(dialog.Validate(), CDistanceAngleDlg::DistanceField);
    dialog.SetDistanceText("3");
    EXPECT_EQ(dialog.Validate(), 0);
    EXPECT_NEAR(dialog.Distance(), 3.0, 1e-12);
}

TEST_F(PreciseInputTest, ChoosingTheOtherSideShowsTheHeldAngleAgain)
{
    CDistanceAngleDlg dlg(0.2, 4.0, Pi / 2, 1);
    ASSERT_EQ(dlg.SideChoiceDisabled(), 0);
    dlg.SetAngleText("3o");
    EXPECT_EQ(dlg.Validate(), CDistanceAngleDlg::AngleField);
    dlg.ChooseSide(0);
    EXPECT_EQ(dlg.Validate(), 0);
    EXPECT_NEAR(dlg.ShownAngle(), 0.2 - Pi / 2, 1e-12);
    EXPECT_NEAR(dlg.ResultAngle(), 0.2, 1e-12);
}

// The three dialogs' windows as a person uses them when no script answers.
class PreciseInputWindowTest : public PreciseInputTest {
protected:
    void TearDown() override
    {
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
        PreciseInputTest::TearDown();
    }
};

TEST_F(PreciseInputWindowTest, TheDistanceAngleWindowRefusesAnUnreadableAngle)
{
    using D = CDistanceAngleDlg;
    Click(30, 10);
    auto ran = AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(D::AngleField), "0.000");
        EXPECT_EQ(d.GetDlgItemText(D::DistanceField), FormatLength(4.0));
        EXPECT_TRUE(DlgChecked(d, 1478));
        EXPECT_FALSE(DlgEnabled(d, 1479));  // no corner: no side to choose
        DlgType(d, D::AngleField, "3o");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        DlgType(d, D::AngleField, "0");
        DlgType(d, D::DistanceField, FormatLength(5.0));
        d.SendCommand(platform::IDOK);
    });
    Command(PreciseCmdDistanceAngle, 30, 14);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(DraftPoints(), (std::vector<std::pair<double, double>>{{30, 10}, {30, 15}}));
    ToolKeyDown(0x1B);
    Click(30, 10);
    ran = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Command(PreciseCmdDistanceAngle, 30, 14);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(DraftPoints().size(), 1u);
}

TEST_F(PreciseInputWindowTest, TheContourPositionWindowKeepsItsFieldsInStep)
{
    using C = CContourPositionDlg;
    CContourPath* path = FindNearestPath(10, 30);
    ASSERT_NE(path, nullptr);
    auto ran = AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(C::FromEndField).empty(), false);
        DlgType(d, C::FromStartField, FormatLength(40.0));
        EXPECT_EQ(d.GetDlgItemText(C::FromEndField), FormatLength(120.0));
        EXPECT_EQ(d.GetDlgItemText(C::FractionFromStartField), "0.250");
        EXPECT_EQ(d.GetDlgItemText(C::FractionFromEndField), "0.750");
        DlgType(d, C::FractionFromEndField, "half");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        DlgType(d, C::FractionFromEndField, "0.5");
        EXPECT_EQ(d.GetDlgItemText(C::FromStartField), FormatLength(80.0));
        d.SendCommand(platform::IDOK);
    });
    Command(PreciseCmdPositionAlong, 10.5, 30);
    EXPECT_TRUE(*ran);
    const Cpoint_type p = path->PointAtDistance(0, 80.0);
    EXPECT_EQ(DraftPoints(), (std::vector<std::pair<double, double>>{
                                 {std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000}}));
    ToolKeyDown(0x1B);
    ran = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Command(PreciseCmdPositionAlong, 10.5, 30);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(DraftPoints().empty());
}

TEST_F(PreciseInputWindowTest, TheContourAngleWindowClosesByItsButtons)
{
    enum : int { UseAngle = 3, Perpendicular = 5 };
    Click(30, 20);
    auto ran = AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CContourAngleDlg::AngleField, "1l6");
        d.SendCommand(UseAngle);
        EXPECT_FALSE(d.ModalEnded());
        d.SendCommand(Perpendicular);
        EXPECT_TRUE(d.ModalEnded());
    });
    Command(PreciseCmdContourAngle, 50.5, 25);
    EXPECT_TRUE(*ran);
    auto points = DraftPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].second, 20, 0.05);

    // No point near the cursor at that angle: the user is told.
    int told = 0;
    ModelHooks().AppMessageBox = [&](const std::string&, int) { return ++told; };
    ran = AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CContourAngleDlg::AngleField, "175");
        d.SendCommand(UseAngle);
    });
    Command(PreciseCmdContourAngle, 50.5, 25);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(told, 1);
    // Enter takes the typed angle as its default button does.
    ran = AnswerDialog([](platform::Dialog& d) {
        DlgType(d, CContourAngleDlg::AngleField, "1l6");
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        DlgType(d, CContourAngleDlg::AngleField, "175");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    Command(PreciseCmdContourAngle, 50.5, 25);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(told, 2);
    ran = AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Command(PreciseCmdContourAngle, 50.5, 25);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(DraftPoints().size(), 2u);
}

}  // namespace
