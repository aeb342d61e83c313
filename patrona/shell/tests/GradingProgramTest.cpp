// The grading and seam upkeep of the running program: what happens after an edit on the
// board, the size commands and the rule library commands, with the program's own
// services behind them.
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/MasterPlacementDlg.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/edittools/MovePointTool.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/changes.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/profile.h"

namespace {

class GradingProgramTest : public ProgramTest {
protected:
    // The first piece of the sample on the board, every point with a seam width and the
    // cut-line piece built once.
    Celement* SeamedPiece()
    {
        ClickCell(0);
        Celement* piece = Design().PieceArray->GetAt(0);
        for (int i = 0; i < piece->GetPointCount(); ++i)
            piece->GetPointAt(i)->SetSeamWidth(1.0);
        BuildSeamPiece(piece);
        return piece;
    }
    // Moves a point by an offset through the move-point tool and its placement sheet.
    void MovePoint(const CContourPoint& p, double dx, double dy)
    {
        platform::SetMillisecondsOfDaySource([this] { return now += 1000; });
        PlacementSwitches().SkipCoordinateDialog = 0;
        SetToolMode(ToolModeMovePoint);
        const double x = p.GetX(), y = p.GetY();
        auto click = [](double wx, double wy) { ClickBoard(BoardPoint(wx, wy)); };
        platform::headless::PushDialogHandler([dx, dy](platform::Dialog& d) {
            platform::Window& page = dynamic_cast<CMasterPlacementDlg&>(d).OffsetPage();
            page.SetDlgItemText(CCoordinateEntryDlg::XField, std::to_string(dx));
            page.SendCommand(CCoordinateEntryDlg::XField, platform::EN_CHANGE);
            page.SetDlgItemText(CCoordinateEntryDlg::YField, std::to_string(dy));
            page.SendCommand(CCoordinateEntryDlg::YField, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        click(x, y);
        click(x + 0.6, y + 0.4);
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    }
    int now = 0;
};

// The cut-line piece follows a moved point exactly when the setting read at start-up asks
// for it.
TEST_F(GradingProgramTest, AMovedPointReseamsThePieceWhenTheSettingIsOn)
{
    struct Case {
        const char* setting;
        bool reseamed;
    } cases[] = {{"YES", true}, {"NO", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "AutoReseam", c.setting);
        Start(SamplePath());
        Celement* piece = SeamedPiece();
        ASSERT_NE(piece->GetSeamPiece(), nullptr);
        // A rebuild makes a fresh copy named after the piece.
        piece->GetSeamPiece()->SetName("stale");
        const CContourPoint& p = *piece->GetPointAt(0);
        const double x = p.GetX() + 3, y = p.GetY() - 4;
        MovePoint(p, 3, -4);
        ASSERT_NEAR(piece->GetPointAt(0)->GetX(), x, 1e-9);
        Celement* seam = piece->GetSeamPiece();
        ASSERT_NE(seam, nullptr);
        EXPECT_EQ(seam->GetName() != "stale", c.reseamed);
        if (c.reseamed) {
            double x0, y0, x1, y1;
            seam->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
            EXPECT_TRUE(x0 < x && x < x1 && y0 < y && y < y1);
        }
        app->ExitInstance();
        app.reset();
    }
}

// A library over the design's own sizes keeps its base on the design's base size: a new
// base size moves the library's base along and marks the library changed.
TEST_F(GradingProgramTest, ANewBaseSizeMovesTheOpenRuleLibrarysBase)
{
    Start(SamplePath());
    ASSERT_GE(Design().SizeCount, 2);
    CRuleLibrary library;
    for (int i = 0; i < Design().SizeCount; ++i)
        library.SizeNames().push_back(Design().SizeTable[i].GetName());
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(Design().SizeCount, 1);
    library.AddRule(std::move(rule));
    env.Write("sizes.rul", RuleLibraryFileBytes(library, Design().BaseSizeIndex, false));
    AnswerFileDialog(env.Path("sizes.rul"));
    ASSERT_TRUE(main->UserCommand(gradingcmd::OpenRuleLibrary));
    ASSERT_TRUE(CallHook(GradingCommandHooks().RuleLibraryLoaded, false));
    RuleLibraryBarState().RuleLibraryModified = 0;
    const int newBase = Design().BaseSizeIndex == 0 ? 1 : 0;
    SetBaseSizeCommand(newBase, 1);
    EXPECT_EQ(Design().BaseSizeIndex, newBase);
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, newBase);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
}

// An internal element repaints its own stretch of the board: after it asks, the board's
// next update paints again.
TEST_F(GradingProgramTest, AnInternalElementRepaintsItsStretchOfTheBoard)
{
    Start(SamplePath());
    ClickCell(0);
    Celement* piece = Design().PieceArray->GetAt(0);
    Cspecial_list* special = piece->GetFirstSpecial();
    ASSERT_NE(special, nullptr);
    platform::RecordingDC& recording = platform::headless::WindowRecording(*BoardViewState().BoardWindow);
    BoardViewState().BoardWindow->UpdateWindow();
    recording.Clear();
    BoardViewState().BoardWindow->UpdateWindow();
    ASSERT_TRUE(recording.Records().empty());
    // The stretch is told on the change channel and painted at its pass.
    special->Invalidate();
    BoardViewState().BoardWindow->UpdateWindow();
    EXPECT_TRUE(recording.Records().empty());
    platform::Changes().Deliver();
    BoardViewState().BoardWindow->UpdateWindow();
    EXPECT_FALSE(recording.Records().empty());
}

}  // namespace
