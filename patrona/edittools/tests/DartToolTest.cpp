// The dart tool moving a dart by scripted clicks: the share read from the mouse's angle,
// the whole move as one undo step, a cancelled share dialog, the dart point moved by a
// press away from the outline.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "patrona/commands/CommandTable.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartTransferDlg.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/dialogs/RelativePointDlg.h"
#include "patrona/edittools/DartTool.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/BoardEvents.h"
#include "platform/keys.h"
#include "platform/headless.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/canvas/PieceSnap.h"

namespace {

constexpr double Tip[2] = {25, 32};

class DartToolTest : public BoardEventTest {
protected:
    // 0 (10, 10), 1 (10, 40), a dart 2 (24, 40) - 3 (26, 40) with its point at (25, 32),
    // 4 (50, 40), 5 (50, 25), 6 (50, 10); the dart adds its middle point after 2.
    void SetUp() override
    {
        BoardEventTest::SetUp();
        // The relative point dialog of each range end: confirmed as it opens.
        AnswerEveryDialogOf<CRelativePointDlg>(platform::IDOK);
        Celement* piece = PieceBuilder({{10, 10}, {10, 40}, {24, 40}, {26, 40}, {50, 40}, {50, 25}, {50, 10}})
                              .Grade(1)
                              .OnBoard()
                              .Current()
                              .Add();
        ASSERT_NE(CreateDart(piece->GetPointAt(2), piece->GetPointAt(3), 1, Tip[0], Tip[1], piece,
                             DartDrillNone, 0, 0, -1, "D"),
                  nullptr);
        piece->RecalcBounds(0);
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        // The share the mouse gave stands, as a person pressing OK at once would have it.
        DartToolHooks().TransferDialog = [](double&, double, double, double) { return true; };
        SetToolMode(ToolModeDart);
    }
    static Celement* Piece() { return Design().PieceArray->GetAt(0); }
    static int Steps() { return GetUndoManager()->GetStepCount(); }

    // The darts of the piece by start index, with their openings (radians) at the base size.
    static std::vector<std::pair<int, double>> Darts()
    {
        std::vector<std::pair<int, double>> out;
        Celement* piece = Piece();
        for (int i = 0; i < piece->GetPointCount(); ++i)
            for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
                if (o->IsDart()) {
                    auto* dart = static_cast<Cmatper*>(o);
                    const CContourPoint* e = dart->FindEndPoint(*piece, *piece->GetPointAt(i));
                    double dx = 0, dy = 0;
                    dart->GetPosition(dx, dy, 0, 0);
                    const Cpoint_type a = PositionAt(*piece->GetPointAt(i), 0), b = PositionAt(*e, 0);
                    double v = std::atan2(a.y - dy, a.x - dx) - std::atan2(b.y - dy, b.x - dx);
                    v = std::remainder(v, 2 * std::numbers::pi);
                    out.push_back({i, std::fabs(v)});
                }
        return out;
    }
    // Picks the dart, the target point 5 and the pivot 4, then the share's direction: the
    // pivot's direction from the tip turned by `turn` radians.
    void MoveDart(double turn)
    {
        Click(Tip[0], Tip[1]);
        ASSERT_EQ(ToolModeState().ToolSubState, DartStepTarget);
        Click(50, 25);
        ASSERT_EQ(ToolModeState().ToolSubState, DartStepPivot);
        Click(50, 40);
        ASSERT_EQ(ToolModeState().ToolSubState, DartStepShare);
        const double a = std::atan2(40 - Tip[1], 50 - Tip[0]) + turn;
        Click(Tip[0] + 25 * std::cos(a), Tip[1] + 25 * std::sin(a));
    }
    double opening = 2 * std::atan2(1.0, 8.0);
};

TEST_F(DartToolTest, HalfTheOpeningMovesToTheTargetAsOneUndoStep)
{
    MoveDart(opening / 2);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    const auto darts = Darts();
    ASSERT_EQ(darts.size(), 2u);
    EXPECT_NEAR(darts[0].second, opening / 2, opening * 0.08);
    EXPECT_NEAR(darts[1].second, opening / 2, opening * 0.08);
    EXPECT_EQ(Steps(), 1);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_EQ(Design().DocumentModified, 1);

    RunEditCommand(EditCmdUndo);
    EXPECT_EQ(Piece()->GetPointCount(), 8);  // with the dart's middle point
    ASSERT_EQ(Darts().size(), 1u);
    EXPECT_NEAR(Darts()[0].second, opening, 1e-9);
}

TEST_F(DartToolTest, ASecondMoveOntoTheFirstOnesDartMergesThem)
{
    MoveDart(opening / 2);
    ASSERT_EQ(Darts().size(), 2u);
    // The target dart's end point stayed at (50, 25): a press there finds that dart.
    Click(Tip[0], Tip[1]);
    Click(50, 25);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepPivot);
    EXPECT_NE(DartTransferState().partnerDart, nullptr);
    const CContourPoint* pivot = Piece()->GetPointAt(5);
    Click(pivot->GetX(), pivot->GetY());
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepShare);
    Click(Tip[0] - 25, Tip[1] + 5);  // far past the end of the range
    const auto darts = Darts();
    ASSERT_EQ(darts.size(), 1u);
    EXPECT_NEAR(darts[0].second, opening, 1e-6);
    EXPECT_EQ(Steps(), 2);
}

TEST_F(DartToolTest, WithAltTheDartIsMovedAtAnotherDepthAndBothDartsTakeTheirsBack)
{
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
    std::string proposed;
    // The change of depth is asked in the prompt window: half as deep again puts the
    // centre at (25, 28).
    auto asked = AnswerDialog([&](platform::Dialog& d) {
        proposed = d.GetDlgItemText(CPromptDlg::ValueEdit);
        DlgType(d, CPromptDlg::ValueEdit, FormatLength(4.0));
        d.SendCommand(platform::IDOK);
    });
    Click(Tip[0], Tip[1]);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepScale);
    Click(25, 26);
    EXPECT_TRUE(*asked);
    EXPECT_NEAR(std::atof(proposed.c_str()), 6, 0.2);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepTarget);
    EXPECT_NEAR(DartTransferState().depthRatio, 1.5, 1e-12);
    Click(50, 25);
    Click(50, 40);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepShare);
    EXPECT_NEAR(DartTransferState().centreY, 28, 1e-9);
    const double a = std::atan2(40 - 28.0, 50 - 25.0) + std::atan2(1.0, 12.0);
    Click(25 + 25 * std::cos(a), 28 + 25 * std::sin(a));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_EQ(Darts().size(), 2u);
    EXPECT_EQ(Steps(), 1);
    // Each dart point lies two thirds of the way from its mouth's middle to (25, 28).
    Celement* piece = Piece();
    for (int i = 0; i < piece->GetPointCount(); ++i)
        for (CAttachedObject* o = piece->GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached()) {
            auto* dart = static_cast<Cmatper*>(o);
            const Cpoint_type s = PositionAt(*piece->GetPointAt(i), 0),
                              e = PositionAt(*dart->FindEndPoint(*piece, *piece->GetPointAt(i)), 0);
            const Cpoint_type m{(s.x + e.x) / 2, (s.y + e.y) / 2};
            double x = 0, y = 0;
            dart->GetPosition(x, y, 0, 0);
            EXPECT_NEAR(x, m.x + (25 - m.x) / 1.5, 1e-6) << i;
            EXPECT_NEAR(y, m.y + (28 - m.y) / 1.5, 1e-6) << i;
        }
}

TEST_F(DartToolTest, TheMoveCommandsTakeTheSelectedDart)
{
    InstallCommandTable();
    SetToolMode(ToolModeSelect);
    Celement* piece = Piece();
    CContourPoint* start = piece->GetPointAt(2);
    start->GetFirstAttached()->SetSelected(start, piece, 0, 1);
    platform::CommandUI ui;
    ASSERT_TRUE(CommandTable().UpdateState(MoveDartCommand, ui));
    EXPECT_FALSE(ui.enabled);
    start->GetFirstAttached()->SetSelected(start, piece, 1, 1);
    CommandTable().UpdateState(MoveDartCommand, ui);
    EXPECT_TRUE(ui.enabled);
    CommandTable().UpdateState(MoveDartScaledCommand, ui);
    EXPECT_TRUE(ui.enabled);  // the point lies 8 off its mouth
    EXPECT_TRUE(CommandTable().Run(MoveDartCommand));
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeDart);
    EXPECT_EQ(ToolModeState().ToolSubState, DartStepTarget);
    Click(50, 25);
    Click(50, 40);
    const double a = std::atan2(40 - Tip[1], 50 - Tip[0]) + opening / 2;
    Click(Tip[0] + 25 * std::cos(a), Tip[1] + 25 * std::sin(a));
    EXPECT_EQ(Darts().size(), 2u);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(DartToolTest, TheShareDialogsFieldsFollowEachOther)
{
    // A range of 0.4 rad holding a dart of 0.3 rad, the pivot 10 cm away.
    CDartTransferDlg dlg(150, 0.4, 10, 0.3);
    EXPECT_DOUBLE_EQ(dlg.percent, 100);
    EXPECT_NEAR(dlg.length, 3.0, 1e-12);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Text(CDartTransferDlg::PercentEdit), "100.00");
    dlg.SetText(CDartTransferDlg::PercentEdit, "50");
    EXPECT_NEAR(dlg.length, 1.0, 1e-12);  // (0.3 - 0.4 + 0.2) x 10
    dlg.SetText(CDartTransferDlg::LengthEdit, "99");
    EXPECT_NEAR(dlg.length, 3.0, 1e-12);  // clamped to the dart's arc
    EXPECT_EQ(dlg.Text(CDartTransferDlg::PercentEdit), "100.00");
    dlg.SetText(CDartTransferDlg::PercentEdit, "25.5");
    dlg.OnOK();
    EXPECT_DOUBLE_EQ(dlg.percent, 25.5);

    // In the tool the dialog's percent is the share that moves.
    DartToolHooks() = CDartToolHooks();
    InstallDartTool();
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(CDartTransferDlg::PercentEdit, "100");
        d.OnCommand(CDartTransferDlg::PercentEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    MoveDart(opening / 2);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    ASSERT_EQ(Darts().size(), 1u);
    EXPECT_NEAR(Darts()[0].second, opening, 1e-6);
}

TEST_F(DartToolTest, APivotOutsideTheRunToTheTargetReportsTheComplement)
{
    double proposed = -1;
    DartToolHooks().TransferDialog = [&](double& percent, double, double, double) {
        proposed = percent;
        return false;
    };
    Click(Tip[0], Tip[1]);
    Click(50, 25);
    Click(10, 40);  // the other side: the run from the target round to the dart turns
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepShare);
    // Three quarters of the way into the range from its start.
    const double a = std::atan2(40 - Tip[1], 10 - Tip[0]) - opening / 4;
    Click(Tip[0] + 15 * std::cos(a), Tip[1] + 15 * std::sin(a));
    EXPECT_NEAR(proposed, 25, 6);
    EXPECT_EQ(Piece()->GetPointCount(), 8);
}

TEST_F(DartToolTest, APressOnTheOutlineMakesATargetPointThatEscapeTakesBack)
{
    Click(Tip[0], Tip[1]);
    Click(50, 32);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepPivot);
    EXPECT_EQ(Piece()->GetPointCount(), 9);
    EXPECT_NEAR(DartTransferState().targetPoint->GetX(), 50, 1e-9);
    Key(VkEscape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_EQ(Piece()->GetPointCount(), 8);
}

TEST_F(DartToolTest, TheMouseBeyondTheRangeMovesTheWholeDartWithoutAsking)
{
    int asked = 0;
    DartToolHooks().TransferDialog = [&](double&, double, double, double) { return ++asked > 0; };
    MoveDart(opening * 3);
    EXPECT_EQ(asked, 0);
    const auto darts = Darts();
    ASSERT_EQ(darts.size(), 1u);
    EXPECT_NEAR(darts[0].second, opening, 1e-6);
    EXPECT_NEAR(Piece()->GetPointAt(1)->GetX(), 10, 1e-9);  // the fixed side stays
    EXPECT_EQ(Steps(), 1);
}

TEST_F(DartToolTest, ACancelledShareLeavesThePieceAsItWas)
{
    double proposed = -1;
    DartToolHooks().TransferDialog = [&](double& percent, double range, double, double) {
        proposed = percent;
        EXPECT_NEAR(range, opening, 1e-9);
        return false;
    };
    MoveDart(opening / 4);
    EXPECT_NEAR(proposed, 25, 6);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_EQ(Piece()->GetPointCount(), 8);  // with the dart's middle point
    ASSERT_EQ(Darts().size(), 1u);
    EXPECT_NEAR(Darts()[0].second, opening, 1e-9);
}

TEST_F(DartToolTest, APressAwayFromTheOutlineMovesTheDartPoint)
{
    Click(Tip[0], Tip[1]);
    Click(30, 24);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    auto* dart = static_cast<Cmatper*>(Piece()->GetPointAt(2)->GetFirstAttached());
    ASSERT_NE(dart, nullptr);
    double x = 0, y = 0;
    dart->GetPosition(x, y, 0, 0);
    EXPECT_NEAR(x, 30, 0.2);
    EXPECT_NEAR(y, 24, 0.2);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(DartToolTest, TheCoordinateSettingDecidesWhetherThePointMoveAsksAndAltForcesIt)
{
    auto* dart = static_cast<Cmatper*>(Piece()->GetPointAt(2)->GetFirstAttached());
    ASSERT_NE(dart, nullptr);
    auto tip = [&] {
        double x = 0, y = 0;
        static_cast<Cmatper*>(Piece()->GetPointAt(2)->GetFirstAttached())->GetPosition(x, y, 0, 0);
        return Cpoint_type{x, y};
    };
    int asked = 0, answer = 1;
    MovePointHooks().CoordinateDialog = [&](double&, double&, int caption, const Cpoint_type*) {
        EXPECT_EQ(caption, 57613);
        ++asked;
        return answer;
    };
    const int skip = PlacementSwitches().SkipCoordinateDialog;
    PlacementSwitches().SkipCoordinateDialog = 1;
    Click(Tip[0], Tip[1]);
    Click(30, 24);
    EXPECT_EQ(asked, 0);
    EXPECT_NEAR(tip().x, 30, 0.2);
    EXPECT_EQ(Steps(), 1);
    // With Alt held at the press the dialog shows; cancelled, the point stays.
    Click(tip().x, tip().y);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepTarget);
    platform::SetHeldKeyModifiersSource([] { return unsigned(platform::MK_ALT); });
    answer = 0;
    Click(34, 20);
    platform::SetHeldKeyModifiersSource({});
    PlacementSwitches().SkipCoordinateDialog = skip;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_NEAR(tip().x, 30, 0.2);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(DartToolTest, ARangeTooNarrowToReadProposesTheWholeDartEvenBackward)
{
    // A second piece with a dart of 0.05 at 70 deep: an opening of under a thousandth.
    Celement* piece =
        PieceBuilder({{110, 10}, {110, 40}, {124.975, 40}, {125.025, 40}, {150, 40}, {150, 25}, {150, 10}})
            .OnBoard()
            .Current()
            .Add();
    ASSERT_NE(CreateDart(piece->GetPointAt(2), piece->GetPointAt(3), 1, 125, -30, piece, DartDrillNone, 0, 0,
                         -1, "N"),
              nullptr);
    piece->RecalcBounds(0);
    double proposed = -1, range = -1;
    DartToolHooks().TransferDialog = [&](double& percent, double r, double, double) {
        proposed = percent;
        range = r;
        return false;
    };
    ASSERT_EQ(StartDartTransfer(piece, piece->GetPointAt(2),
                                static_cast<Cmatper*>(piece->GetPointAt(2)->GetFirstAttached())),
              1);
    Click(150, 25);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepPivot);
    Click(110, 40);  // the other side: a backward move
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepShare);
    Click(100, 40);
    EXPECT_LT(range, 0.001);
    EXPECT_DOUBLE_EQ(proposed, 100.0);
}

TEST_F(DartToolTest, APressOnAButtonPutsTheDartPointOnItUnlessCtrlIsHeld)
{
    for (const auto& [x, y] : {std::pair{30.0, 20.0}, std::pair{40.0, 30.0}}) {
        CspButton button(x, y, 10000, nullptr, "", 0.2, -1, "B");
        button.SetSizeCount(Design().SizeCount);
        ASSERT_NE(Piece()->AddSpecial(&button, 0, 0, 0, 0), nullptr);
    }
    auto tip = [&] {
        double x = 0, y = 0;
        static_cast<Cmatper*>(Piece()->GetPointAt(2)->GetFirstAttached())->GetPosition(x, y, 0, 0);
        return Cpoint_type{x, y};
    };
    // With Ctrl and no snapping onto contours the press beside the first button stands
    // where it is.
    const int lines = PieceSnapSettings().SnapToContoursLines,
              crossings = PieceSnapSettings().SnapToContoursIntersections;
    PieceSnapSettings().SnapToContoursLines = PieceSnapSettings().SnapToContoursIntersections = 0;
    Click(Tip[0], Tip[1]);
    Click(30.4, 20.4, platform::MK_CONTROL);
    EXPECT_NEAR(tip().x, 30.4, 0.15);
    EXPECT_NEAR(tip().y, 20.4, 0.15);
    // Without, the press beside the second button takes the button's place.
    Click(tip().x, tip().y);
    ASSERT_EQ(ToolModeState().ToolSubState, DartStepTarget);
    Click(40.4, 30.4);
    PieceSnapSettings().SnapToContoursLines = lines;
    PieceSnapSettings().SnapToContoursIntersections = crossings;
    EXPECT_NEAR(tip().x, 40, 1e-9);
    EXPECT_NEAR(tip().y, 30, 1e-9);
}

TEST_F(DartToolTest, APressInsideTheMovingDartIsNoTarget)
{
    Click(Tip[0], Tip[1]);
    Click(26, 40);
    EXPECT_EQ(ToolModeState().ToolSubState, DartStepTarget);
    EXPECT_EQ(Steps(), 0);
}

}  // namespace
