// A pattern maker arranges the windows around the board from the View menu: the pieces bar,
// the status bar, the colour mode, the other sizes (and F4) and the rule library bar, then
// finishes and cancels drafts from the Tools menu and the keys, stores the arrangement as
// the window layout, and finds it again when the program starts the next time. Judged by
// the pixels the window shows, the board's place and velmora.ini.
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/commands/CanvasKeyCommands.h"
#include "patrona/piece/PieceColours.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/shell/ViewToggles.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

namespace {

class ProgramScenarioViewToggles : public ProgramScreenTest {
protected:
    static std::string Main(const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, AppTitle(), key, "-");
    }
    static std::string WindowSet(const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, "General_DisplayWins", key, "-");
    }
    int BoardTop() const { return main->Board()->GetWindowRect().top; }
    int BoardHeight() const { return main->Board()->GetWindowRect().Height(); }
    // Three clicks of the draft tool in the empty part of the board.
    void DraftThreeCorners()
    {
        SwitchOffCoordinateEntry();
        ASSERT_TRUE(Choose({"Tools", "Draft"}));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeDraft);
        for (const WorldPoint& p : {OnBoard(0.2, 0.75), OnBoard(0.35, 0.75), OnBoard(0.3, 0.9)})
            Click(p.x, p.y);
    }
};

TEST_F(ProgramScenarioViewToggles, TheViewMenuArrangesTheWindowsAndTheLayoutComesBackAtTheNextStart)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    ASSERT_TRUE(PiecesBarWindows().PiecesBar->IsWindowVisible());
    const int top = BoardTop();
    ASSERT_GT(top, 0);

    // The pieces bar goes: the board takes its place, and the thumbnails' ink goes with it.
    const platform::Bitmap withBar = Grab();
    ASSERT_TRUE(Choose({"View", "Pieces bar"}));
    EXPECT_FALSE(PiecesBarWindows().PiecesBar->IsWindowVisible());
    EXPECT_FALSE(main->QueryCommand(PiecesBarCommand).checked);
    EXPECT_LT(BoardTop(), top);
    EXPECT_EQ(Main("PiecesWindow"), "NO");
    EXPECT_GT(ChangedPixels(withBar, Grab()), 500);
    ASSERT_TRUE(Choose({"View", "Pieces bar"}));
    EXPECT_TRUE(PiecesBarWindows().PiecesBar->IsWindowVisible());
    EXPECT_EQ(BoardTop(), top);
    EXPECT_TRUE(main->QueryCommand(PiecesBarCommand).checked);

    // The status bar goes and the board grows into its room; it comes back the same way.
    const int height = BoardHeight();
    ASSERT_TRUE(Choose({"View", "Status bar"}));
    EXPECT_FALSE(main->IsStatusBarVisible());
    EXPECT_GT(BoardHeight(), height);
    ASSERT_TRUE(Choose({"View", "Status bar"}));
    EXPECT_TRUE(main->IsStatusBarVisible());
    EXPECT_EQ(BoardHeight(), height);

    // The colour mode draws the pieces in its own colours and is kept at once.
    const platform::Bitmap sizes = GrabBoard();
    ASSERT_TRUE(Choose({"View", "Colour mode"}));
    EXPECT_EQ(ColourMode().display, 1);
    EXPECT_TRUE(main->QueryCommand(ColourModeCommand).checked);
    EXPECT_EQ(Main("ColorsMode"), "YES");
    EXPECT_GT(ChangedPixels(sizes, GrabBoard()), 50);

    // F4 on the board and View > Hide other sizes are one switch: the other sizes go, and
    // come back as they were.
    const platform::Bitmap allSizes = GrabBoard();
    ASSERT_TRUE(Key(VkF4));
    EXPECT_TRUE(main->QueryCommand(BaseSizeOnlyCommand).checked);
    EXPECT_GT(ChangedPixels(allSizes, GrabBoard()), 50);
    ASSERT_TRUE(Choose({"View", "Hide other sizes"}));
    EXPECT_FALSE(main->QueryCommand(BaseSizeOnlyCommand).checked);
    EXPECT_EQ(ChangedPixels(allSizes, GrabBoard()), 0);

    // Showing the rule library bar turns the rule names on; hiding it leaves them on.
    Design().ShowModePiece &= ~RuleNamesShownBit;
    ASSERT_TRUE(Choose({"View", "Rule library bar"}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    EXPECT_TRUE(RuleLibraryBarState().RuleLibraryBar->IsWindowVisible());
    EXPECT_NE(Design().ShowModePiece & RuleNamesShownBit, 0u);
    ASSERT_TRUE(Choose({"View", "Rule library bar"}));
    EXPECT_FALSE(RuleLibraryBarState().RuleLibraryBar->IsWindowVisible());
    EXPECT_NE(Design().ShowModePiece & RuleNamesShownBit, 0u);

    // The draft finish stays disabled until the draft has its points; Escape on the board
    // and the Tools menu's cancel drop the draft, the menu's finish makes the piece as a
    // right double click does.
    const int pieces = Design().PieceArray->GetCount(1);
    EXPECT_FALSE(main->QueryCommand(715).enabled);
    DraftThreeCorners();
    EXPECT_EQ(ToolModeState().ToolSubState, 9);
    EXPECT_TRUE(main->QueryCommand(715).enabled);
    ASSERT_TRUE(Key(VkEscape));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    DraftThreeCorners();
    ASSERT_TRUE(Choose({"Tools", "Cancel tool step"}));
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(Design().PieceArray->GetCount(1), pieces);
    DraftThreeCorners();
    const platform::Bitmap drafting = GrabBoard();
    ASSERT_TRUE(Choose({"Tools", "Finish tool"}));
    EXPECT_EQ(Design().PieceArray->GetCount(1), pieces + 1);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_GT(ChangedPixels(drafting, GrabBoard()), 0);
    EXPECT_FALSE(main->QueryCommand(715).enabled);

    // The board menu's Finish here, chosen on the bare board with the draft tool waiting:
    // the finish there goes back to the Select tool, as a right double click there does.
    SwitchOffCoordinateEntry();
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    ASSERT_EQ(ToolModeState().ToolSubState, 0);
    AnswerContextMenu(CanvasCmdFinishAtMenuPoint);
    const WorldPoint bare = OnBoard(0.95, 0.95);
    RightClick(bare.x, bare.y);
    EXPECT_EQ(ToolModeState().ToolMode, ToolModeSelect);

    // The layout: the coordinate window open, the pieces bar hidden, stored as the set.
    ASSERT_TRUE(Choose({"View", "Coordinates"}));
    ASSERT_NE(BoardMouseState().CoordinateWindow, nullptr);
    ASSERT_TRUE(Choose({"View", "Pieces bar"}));
    ASSERT_TRUE(Choose({"View", "Save window layout"}));
    EXPECT_EQ(WindowSet("Template"), "HIDE");
    EXPECT_EQ(WindowSet("Coordinate"), "SHOW");
    EXPECT_EQ(WindowSet("Pieces"), "HIDE");
    EXPECT_EQ(WindowSet("Pieces List"), ProgramWindows().PieceListBar->IsWindowVisible() ? "SHOW" : "HIDE");
    EXPECT_EQ(WindowSet("Rules Name"), "SHOW");

    // Restored over a changed arrangement: the pieces bar goes again, the coordinate
    // window comes back and its menu check with it.
    ASSERT_TRUE(Choose({"View", "Pieces bar"}));
    ASSERT_TRUE(Choose({"View", "Coordinates"}));
    ASSERT_EQ(BoardMouseState().CoordinateWindow, nullptr);
    EXPECT_FALSE(main->QueryCommand(8248).checked);
    ASSERT_TRUE(Choose({"View", "Restore window layout"}));
    EXPECT_FALSE(PiecesBarWindows().PiecesBar->IsWindowVisible());
    EXPECT_NE(BoardMouseState().CoordinateWindow, nullptr);
    EXPECT_TRUE(main->QueryCommand(8248).checked);
    const int storedTop = BoardTop();
    EXPECT_LT(storedTop, top);

    // The next start: the same windows, the colour mode still on.
    app->ExitInstance();
    app.reset();
    Pump();
    ASSERT_EQ(BoardMouseState().CoordinateWindow, nullptr) << "the coordinate window closes with the program";
    Start(SamplePath());
    EXPECT_FALSE(PiecesBarWindows().PiecesBar->IsWindowVisible());
    EXPECT_FALSE(main->QueryCommand(PiecesBarCommand).checked);
    EXPECT_NE(BoardMouseState().CoordinateWindow, nullptr);
    EXPECT_NE(Design().ShowModePiece & RuleNamesShownBit, 0u);
    EXPECT_EQ(ColourMode().display, 1);
    EXPECT_TRUE(main->QueryCommand(ColourModeCommand).checked);
    EXPECT_EQ(BoardTop(), storedTop);
    // What shows differs from the first start's window with its pieces bar.
    EXPECT_GT(ChangedPixels(withBar, Grab()), 500);
}

}  // namespace
