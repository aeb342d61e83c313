// The View menu's window switches and display window sets, and the commands that hand the
// board its finishing double click, Delete and Enter, on the headless program.
#include <array>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/CanvasKeyCommands.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/edittools/GradedNestTool.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/shell/ViewToggles.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

namespace {

// Runs the View menu's switches and the canvas commands through the main window's UserCommand and
// checks them from several sides: whether the windows are visible, whether the menu item is
// checked or enabled, and what was written to the profile. Most state is global, such as the tool
// mode, the display bits and the handler tables, so tests that swap a handler or bend a value put
// it back. Most commands here are toggles: their effect depends on the state left by the lines
// before, and the order of the runs matters.
class ViewTogglesTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start(SamplePath());
        ASSERT_NE(main, nullptr);
        ClickCell(0);
    }
    bool Run(int id) { return main->UserCommand(id); }
    // A window that was never created has a null pointer and counts as hidden.
    static bool Shown(const platform::Window* w) { return w && w->IsWindowVisible(); }
    // The last piece of the array made the template piece.
    static void MakeTemplatePiece()
    {
        // Turns an existing piece into the template piece instead of loading one from a library.
        // An ASSERT that fails in this helper ends the helper and not the test that called it.
        CPieceArray& pieces = *Design().PieceArray;
        pieces.GetAt(pieces.GetSize() - 1)->SetTemplate(1);
        ASSERT_GE(TemplatePieceIndex(), 0);
    }
    static std::string Entry(const char* key)
    {
        // The default "-" marks a key that was never written, so it cannot be mistaken for SHOW or
        // HIDE.
        return platform::GetProfileString(platform::kVelmoraIni, "General_DisplayWins", key, "-");
    }
};

TEST_F(ViewTogglesTest, HidingThePiecesBarHidesTheTemplateWindowShowingItNeedsATemplatePiece)
{
    ASSERT_TRUE(Shown(PiecesBarWindows().PiecesBar));
    ASSERT_TRUE(Run(TemplateWindowCommand));
    ASSERT_TRUE(Shown(PiecesBarWindows().LastPieceFrame));
    // One run hides both windows: the template window goes with the pieces bar, and its own menu
    // item loses its check.
    ASSERT_TRUE(Run(PiecesBarCommand));
    EXPECT_FALSE(Shown(PiecesBarWindows().PiecesBar));
    EXPECT_FALSE(Shown(PiecesBarWindows().LastPieceFrame));
    EXPECT_FALSE(main->QueryCommand(TemplateWindowCommand).checked);
    // Shown again without a template piece: the template window stays hidden.
    ASSERT_TRUE(Run(PiecesBarCommand));
    EXPECT_TRUE(Shown(PiecesBarWindows().PiecesBar));
    EXPECT_FALSE(Shown(PiecesBarWindows().LastPieceFrame));
    // The pieces bar is visible at this point and the key still says NO: it follows the template
    // window. It turns to YES below, when the template window comes along.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "PiecesWindow", "-"), "NO");
    // With one it comes along.
    ASSERT_TRUE(Run(PiecesBarCommand));
    MakeTemplatePiece();
    ASSERT_TRUE(Run(PiecesBarCommand));
    EXPECT_TRUE(Shown(PiecesBarWindows().LastPieceFrame));
    EXPECT_TRUE(main->QueryCommand(TemplateWindowCommand).checked);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, AppTitle(), "PiecesWindow", "-"), "YES");
}

TEST_F(ViewTogglesTest, ShowingTheTemplateWindowShowsThePiecesBarAtTheBarsRightEnd)
{
    ASSERT_TRUE(Run(PiecesBarCommand));
    ASSERT_FALSE(Shown(PiecesBarWindows().PiecesBar));
    // No template piece has been made here. Asked for by its own command, the template window
    // shows all the same and brings the hidden pieces bar with it.
    ASSERT_TRUE(Run(TemplateWindowCommand));
    EXPECT_TRUE(Shown(PiecesBarWindows().LastPieceFrame));
    EXPECT_TRUE(Shown(PiecesBarWindows().PiecesBar));
    const platform::Rect bar = PiecesBarWindows().PiecesBar->GetWindowRect(),
                         frame = PiecesBarWindows().LastPieceFrame->GetWindowRect();
    // The right edge of a rectangle lies just outside it, so equal values mean that the two
    // windows touch without overlapping.
    EXPECT_EQ(frame.left, bar.right);
    EXPECT_EQ(frame.top, bar.top);
    EXPECT_EQ(frame.Width(), PiecesBarLayout().ThumbnailCellSize);
    // The user's choice stays while the pieces change.
    ASSERT_TRUE(Run(TemplateWindowCommand));
    RefreshPiecesBar();
    EXPECT_FALSE(Shown(PiecesBarWindows().LastPieceFrame));
}

TEST_F(ViewTogglesTest, OneScaleAndColourModeAreKeptAsYesOrNo)
{
    // Reads from the section named after the program's title, where both switches are stored. The
    // value is read after each run, so it must be written at once and not at exit.
    const auto setting = [](const char* key) {
        return platform::GetProfileString(platform::kVelmoraIni, AppTitle(), key, "-");
    };
    ASSERT_TRUE(Run(OneScaleCommand));
    EXPECT_EQ(setting("PiecesOneScale"), "YES");
    EXPECT_TRUE(main->QueryCommand(OneScaleCommand).checked);
    ASSERT_TRUE(Run(OneScaleCommand));
    EXPECT_EQ(setting("PiecesOneScale"), "NO");
    ASSERT_TRUE(Run(ColourModeCommand));
    EXPECT_EQ(setting("ColorsMode"), "YES");
    EXPECT_TRUE(main->QueryCommand(ColourModeCommand).checked);
    ASSERT_TRUE(Run(ColourModeCommand));
    EXPECT_EQ(setting("ColorsMode"), "NO");
    EXPECT_FALSE(main->QueryCommand(ColourModeCommand).checked);
}

TEST_F(ViewTogglesTest, TheBarsAndTheStatusBarShowAndHideWithTheirChecks)
{
    for (int id : {CalculatorBarCommand, PieceListBarCommand, RuleLibraryBarCommand, StatusBarCommand}) {
        SCOPED_TRACE(id);
        // The bars need not start alike, so the test compares with the state found. Two runs lead
        // back to it, which leaves the status bar as it was for the check after the loop.
        const bool before = main->QueryCommand(id).checked;
        ASSERT_TRUE(Run(id));
        EXPECT_NE(main->QueryCommand(id).checked, before);
        ASSERT_TRUE(Run(id));
        EXPECT_EQ(main->QueryCommand(id).checked, before);
    }
    ASSERT_TRUE(Run(StatusBarCommand));
    EXPECT_FALSE(main->IsStatusBarVisible());
}

TEST_F(ViewTogglesTest, BaseSizeOnlyHidesTheOtherSizesAndIsOffWithOneSize)
{
    CDesignContext& d = Design();
    ASSERT_GT(d.SizeCount, 1);
    EXPECT_TRUE(main->QueryCommand(BaseSizeOnlyCommand).enabled);
    EXPECT_FALSE(main->QueryCommand(BaseSizeOnlyCommand).checked);
    ASSERT_TRUE(Run(BaseSizeOnlyCommand));
    // The comparison holds for both kinds of size: with base index 2, entry 2 must read enabled
    // and all the others disabled.
    for (int k = 0; k < d.SizeCount; ++k)
        EXPECT_EQ(d.SizeTable[k].IsEnabled() != 0, k == d.BaseSizeIndex) << k;
    EXPECT_TRUE(main->QueryCommand(BaseSizeOnlyCommand).checked);
    ASSERT_TRUE(Run(BaseSizeOnlyCommand));
    for (int k = 0; k < d.SizeCount; ++k)
        EXPECT_TRUE(d.SizeTable[k].IsEnabled()) << k;
    EXPECT_FALSE(main->QueryCommand(BaseSizeOnlyCommand).checked);

    const int sizes = d.SizeCount;
    // The count alone is lowered, for the two queries below, and the size table keeps its entries.
    // The real count is put back straight afterwards.
    d.SizeCount = 1;
    EXPECT_FALSE(main->QueryCommand(BaseSizeOnlyCommand).enabled);
    EXPECT_FALSE(main->QueryCommand(BaseSizeOnlyCommand).checked);
    d.SizeCount = sizes;
}

TEST_F(ViewTogglesTest, TheRuleLibraryBarTurnsRuleNamesOnWhenItShows)
{
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    // The bit is cleared first, so that finding it set later can only be the work of the command
    // that shows the bar.
    Design().ShowModePiece &= ~RuleNamesShownBit;
    ASSERT_TRUE(Run(RuleLibraryBarCommand));
    ASSERT_TRUE(Shown(RuleLibraryBarState().RuleLibraryBar));
    EXPECT_NE(Design().ShowModePiece & RuleNamesShownBit, 0u);
    ASSERT_TRUE(Run(RuleLibraryBarCommand));
    EXPECT_NE(Design().ShowModePiece & RuleNamesShownBit, 0u) << "hiding leaves the names";
}

TEST_F(ViewTogglesTest, HidingTheGradingBarFitsAllPieces)
{
    // Gives the part of the design that the board shows, in world units; elements 0 and 2 are its
    // limits in x, so their difference is the visible width.
    const auto window = [] {
        std::array<double, 4> w{};
        BoardViewState().ViewTransform.GetWorldWindow(w[0], w[1], w[2], w[3]);
        return w;
    };
    ASSERT_TRUE(Run(255));
    const std::array<double, 4> all = window();
    ASSERT_TRUE(Run(8232));
    ASSERT_TRUE(Shown(GradeDialogBar()));
    ASSERT_TRUE(Run(642));
    ASSERT_TRUE(Run(642));
    // Makes sure that the two runs of 642 really narrowed the view by more than a tenth. Without
    // this the last check could pass though hiding the bar had fitted nothing.
    ASSERT_LT(window()[2] - window()[0], (all[2] - all[0]) * 0.9);
    ASSERT_TRUE(Run(8232));
    EXPECT_FALSE(Shown(GradeDialogBar()));
    // The view of all pieces again (their bounds are taken afresh).
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(window()[size_t(i)], all[size_t(i)], (all[2] - all[0]) / 100) << i;
}

TEST_F(ViewTogglesTest, TheDockBarMenusOpenWhereTheirBarsAskForThem)
{
    ASSERT_TRUE(Run(RuleLibraryBarCommand));
    const size_t before = platform::headless::PopupMenus().size();
    ASSERT_TRUE(Run(RuleLibraryMenuCommand));
    ASSERT_EQ(platform::headless::PopupMenus().size(), before + 1);
    EXPECT_FALSE(platform::headless::PopupMenus().back().empty());
    // The grading bar's menu below its grid.
    ASSERT_TRUE(Run(8232));
    // The starting values of -1 would remain if the hook were not called, and the checks below
    // would then fail.
    int menu = -1;
    platform::Point at{-1, -1};
    auto keep = GradeDialogHooks().TrackContextMenu;
    // Stands in for the real menu: it notes which menu was asked for and where, and returns 0 as
    // when nothing is chosen. It writes to local variables by reference, so it must not stay
    // installed after the test.
    GradeDialogHooks().TrackContextMenu = [&](int subMenu, platform::Window&, platform::Point p,
                                              const std::function<bool(int)>&) {
        menu = subMenu;
        at = p;
        return 0;
    };
    ASSERT_TRUE(Run(GradingBarMenuCommand));
    GradeDialogHooks().TrackContextMenu = keep;
    const platform::Rect grid = GradeDialogBar()->GetDlgItem(gradebar::GridId)->GetWindowRect();
    EXPECT_EQ(menu, gradebar::BarMenu);
    // The menu opens at the lower left corner of the grid, in the coordinates of GetWindowRect.
    EXPECT_EQ(at.x, grid.left);
    EXPECT_EQ(at.y, grid.bottom);
}

TEST_F(ViewTogglesTest, AWindowSetIsWrittenAsShowOrHideAndSavedTwiceTheSame)
{
    ASSERT_TRUE(Run(8248));
    ASSERT_NE(BoardMouseState().CoordinateWindow, nullptr);
    ASSERT_TRUE(Run(SaveDisplayWindowsCommand));
    // The five entries are kept in a fixed order, since the first three are checked by index: the
    // template window was not opened, the coordinate window was opened just now, and the pieces
    // bar shows from the start.
    const std::vector<std::string> first = {Entry("Template"), Entry("Coordinate"), Entry("Pieces"),
                                            Entry("Pieces List"), Entry("Rules Name")};
    EXPECT_EQ(first[0], "HIDE");
    EXPECT_EQ(first[1], "SHOW");
    EXPECT_EQ(first[2], "SHOW");
    for (const std::string& v : first)
        EXPECT_TRUE(v == "SHOW" || v == "HIDE") << v;
    // Saving again with nothing changed must give the same words, so writing the set may not
    // itself switch a window.
    ASSERT_TRUE(Run(SaveDisplayWindowsCommand));
    EXPECT_EQ(first, (std::vector<std::string>{Entry("Template"), Entry("Coordinate"), Entry("Pieces"),
                                               Entry("Pieces List"), Entry("Rules Name")}));
    EXPECT_EQ(DisplayWindowSetSection("General"), "General_DisplayWins");
}

TEST_F(ViewTogglesTest, ASetNeverStoredClosesTheCoordinatesShowsThePiecesBarAndRuleNamesOnlyWithTheirBar)
{
    // Stores a single key for another set. It is used at the end, to show that a stored HIDE is
    // followed where the missing set shows the bar.
    platform::WriteProfileString(platform::kVelmoraIni, "Other_DisplayWins", "Pieces", "HIDE");
    ASSERT_TRUE(Run(8248));
    // Hides the pieces bar; the next line then shows the template window, which brings the bar
    // back. The load below has to close the template window and keep the bar.
    ASSERT_TRUE(Run(PiecesBarCommand));
    ASSERT_TRUE(Run(TemplateWindowCommand));
    Design().ShowModePiece |= RuleNamesShownBit;
    LoadDisplayWindowSet("Missing");
    EXPECT_EQ(BoardMouseState().CoordinateWindow, nullptr);
    EXPECT_FALSE(main->QueryCommand(8248).checked);
    EXPECT_TRUE(Shown(PiecesBarWindows().PiecesBar));
    EXPECT_FALSE(Shown(PiecesBarWindows().LastPieceFrame));
    EXPECT_EQ(Design().ShowModePiece & RuleNamesShownBit, 0u);
    // The same missing set is loaded a second time, now with the rule library bar shown and the
    // bit cleared by hand. The result turns round: the names come on, because they follow their
    // bar and not the state before the load.
    ASSERT_TRUE(Run(RuleLibraryBarCommand));
    Design().ShowModePiece &= ~RuleNamesShownBit;
    LoadDisplayWindowSet("Missing");
    EXPECT_NE(Design().ShowModePiece & RuleNamesShownBit, 0u);
    // Another set is its own section.
    LoadDisplayWindowSet("Other");
    EXPECT_FALSE(Shown(PiecesBarWindows().PiecesBar));
}

TEST_F(ViewTogglesTest, ASetStoredWithTheWindowsClosedClosesThemOnLoading)
{
    // The set is stored with the coordinate window closed, and the window is opened only
    // afterwards, so the load has something to close.
    ASSERT_TRUE(Run(SaveDisplayWindowsCommand));
    ASSERT_TRUE(Run(8248));
    ASSERT_TRUE(main->QueryCommand(8248).checked);
    ASSERT_TRUE(Run(LoadDisplayWindowsCommand));
    EXPECT_EQ(BoardMouseState().CoordinateWindow, nullptr);
    EXPECT_FALSE(main->QueryCommand(8248).checked);
    // The piece list as it was stored.
    const bool listShown = Shown(ProgramWindows().PieceListBar);
    ASSERT_TRUE(Run(PieceListBarCommand));
    ASSERT_TRUE(Run(LoadDisplayWindowsCommand));
    EXPECT_EQ(Shown(ProgramWindows().PieceListBar), listShown);
}

// The finishing commands: enabled only where the right double click would finish.
TEST_F(ViewTogglesTest, FinishToolIsEnabledInTheStepsThatARightDoubleClickFinishes)
{
    struct Case {
        int mode, state;
        bool enabled;
    };
    // Mode and step count together: step 9 enables the command in the draft tool but not in mode
    // 31, which needs 29. Mode 26 accepts steps 0 and 1 and refuses 2.
    for (const Case& c :
         {Case{ToolModeDraft, 9, true}, Case{ToolModeDraft, 0, false}, Case{ToolModeDraft, 8, false},
          Case{31, 29, true}, Case{31, 9, false}, Case{ToolModeBuildPiece, 44, true}, Case{26, 0, true},
          Case{26, 1, true}, Case{26, 2, false}, Case{ToolModeSelect, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.state));
        // Mode and step are written directly, without the clicks that would lead there, because
        // the query reads nothing but the current state.
        ToolModeState().ToolMode = c.mode;
        ToolModeState().ToolSubState = c.state;
        EXPECT_EQ(main->QueryCommand(CanvasCmdFinishTool).enabled, c.enabled);
    }
    ToolModeState().ToolSubState = 0;
    ToolModeState().ToolMode = ToolModeGradedNest;
    EXPECT_FALSE(main->QueryCommand(CanvasCmdFinishGradedNest).enabled) << "nothing in the nest yet";
    // Leaves the nest mode again, so the program does not end the test in a tool that was never
    // properly started.
    ToolModeState().ToolMode = ToolModeSelect;
}

TEST_F(ViewTogglesTest, FinishAtSelectionTakesTheSelectedPointElseThePiecesCentre)
{
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    std::vector<platform::Point> finishes;
    auto keep = ToolHandlers().finishClick;
    // Records the device position passed to the finishing click instead of finishing anything. The
    // list is captured by reference, so the old handler is put back before the test ends.
    ToolHandlers().finishClick = [&finishes](unsigned, int x, int y, int) {
        finishes.push_back({x, y});
        return 1;
    };
    piece->SetMarkedPointA(nullptr);
    ASSERT_TRUE(Run(CanvasCmdFinishAtSelection));
    // The limits start far outside any real coordinate, so the first point sets all four. The
    // expected centre is the middle of the bounding box and not the mean of the points: for x
    // values 0, 1 and 10 it is 5.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < piece->GetPointCount(); ++i) {
        const Cpoint_type p = BasePosition(*piece->GetPointAt(i));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    CContourPoint* second = piece->GetPointAt(1);
    piece->SetMarkedPointA(second);
    ASSERT_TRUE(Run(CanvasCmdFinishAtSelection));
    // The context menu's point.
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::RDown, {40, 50}, platform::MK_RBUTTON, 0});
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::RUp, {40, 50}, 0, 0});
    // The mouse moves on after the right click. The finish must use the place of the click, 40 and
    // 50, and not the last mouse position.
    BoardViewState().BoardWindow->OnMouse({platform::MouseEvent::Move, {300, 200}, 0, 0});
    ASSERT_TRUE(Run(CanvasCmdFinishAtMenuPoint));
    ToolHandlers().finishClick = keep;
    // Stops here unless all three commands reached the handler, since the checks below index the
    // list.
    ASSERT_EQ(finishes.size(), 3u);
    EXPECT_EQ(finishes[0].x, BoardViewState().ViewTransform.WorldToDeviceX((x0 + x1) / 2));
    EXPECT_EQ(finishes[0].y, BoardViewState().ViewTransform.WorldToDeviceY((y0 + y1) / 2));
    EXPECT_EQ(finishes[1].x, BoardViewState().ViewTransform.WorldToDeviceX(second->GetX()));
    EXPECT_EQ(finishes[1].y, BoardViewState().ViewTransform.WorldToDeviceY(second->GetY()));
    EXPECT_EQ(finishes[2].x, 40);
    EXPECT_EQ(finishes[2].y, 50);
}

TEST_F(ViewTogglesTest, EscapeDeleteAndEnterCommandsActAsTheBoardsKeys)
{
    // Escape's command cancels a step as the key does (the draft's clicks with the placement
    // sheet switched off).
    ASSERT_TRUE(Run(CoordinateDialogCommand));
    ASSERT_TRUE(Run(184));
    ASSERT_EQ(ToolModeState().ToolMode, ToolModeDraft);
    ClickBoard({100, 100});
    ClickBoard({200, 100});
    // The two clicks must have brought the draft into a later step; otherwise a step of 0 after
    // the cancel would prove nothing.
    ASSERT_NE(ToolModeState().ToolSubState, 0);
    ASSERT_TRUE(Run(700));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    ASSERT_TRUE(Run(178));
    // Delete with a selected point: the command and the key leave the same piece.
    const auto selectSecondPoint = [] {
        Celement* piece = GetCurrentPiece();
        CContourPoint* point = piece->GetPointAt(1);
        point->SetSelected(1);
        piece->SetMarkedPointA(point);
        return piece->GetPointCount();
    };
    const int points = selectSecondPoint();
    ASSERT_TRUE(Run(CanvasCmdBoardDelete));
    const int byCommand = GetCurrentPiece()->GetPointCount();
    EXPECT_LT(byCommand, points);
    // Undo brings the points back, so the key starts from the same outline as the command did. The
    // selection is then made again, and both ways must end with the same number of points.
    ASSERT_TRUE(Run(8212));
    ASSERT_EQ(GetCurrentPiece()->GetPointCount(), points);
    selectSecondPoint();
    BoardViewState().BoardWindow->OnKey({VkDelete, true, 0, {}});
    EXPECT_EQ(GetCurrentPiece()->GetPointCount(), byCommand);
    // Enter with a selected point opens the point's editor, as the key does.
    selectSecondPoint();
    int opened = 0;
    // Counts the dialogs and closes each by Cancel, so the command can return and the piece is not
    // edited.
    platform::headless::PushDialogHandler([&opened](platform::Dialog& d) {
        ++opened;
        d.EndDialog(platform::IDCANCEL);
    });
    ASSERT_TRUE(Run(CanvasCmdBoardEnter));
    EXPECT_EQ(opened, 1);
}

}  // namespace
