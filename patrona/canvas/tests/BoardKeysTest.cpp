// The board's own keys and double clicks: commands for the main window, stepping the
// current piece and the selected point, and showing only the current piece.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "patrona/notches/Dart.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/SwapContours.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/clock.h"
#include "platform/headless.h"

namespace {

using platform::MK_CONTROL;
using platform::MK_SHIFT;

// Drives a real CBoard headlessly. Commands and questions are recorded instead of reaching a main
// window, and the clock is a number that the tests move on, so each test reads what a key or click
// led to from the lists and from the design state. The table tests call SetUp again between rows;
// the recording members below are not reset by it and keep their values until a test clears them.
class BoardKeysTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        // Set after InstallBoardHooks, so that the recorder is what stays in the hook.
        BoardHooks().Command = [this](int id) { m_commands.push_back(id); };
        // Time stands still unless a test adds to m_now, so the gap between two presses is exactly
        // what DoubleClick makes it.
        platform::SetMillisecondsOfDaySource([this] { return m_now; });
        ToolHandlers().question = [this](int id) {
            m_questions.push_back(id);
            return m_answer;
        };
        board = std::make_unique<CBoard>();
        ASSERT_TRUE(board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
    }
    void TearDown() override
    {
        // The board goes first, while the state that the base class tears down is still there.
        board.reset();
        PatronaTest::TearDown();
    }
    // Adds the triangle (x,10), (x,30), (x+15,30) and makes it the current piece, so after several
    // calls the last one is current. Points 0 and 2 have grade 1 and point 1 has grade 0: it is
    // the plain point that the arrow test expects to be passed over.
    static Celement* AddPiece(double x, bool onBoard = true)
    {
        return PieceBuilder({{x, 10}, {x, 30}, {x + 15, 30}})
            .Grade(1)
            .GradeAt(1, 0)
            .OnBoard(onBoard)
            .Current()
            .Add();
    }
    void Key(int vk, unsigned flags = 0)
    {
        platform::KeyEvent e;
        e.vk = vk;
        e.flags = flags;
        board->OnKey(e);
    }
    // Makes a double click of two left presses at one world point, 200 ms apart. The 2000 ms added
    // afterwards keep the first press of the next call from pairing with the last press of this
    // one.
    void DoubleClick(double x, double y)
    {
        platform::MouseEvent e;
        e.kind = platform::MouseEvent::LDown;
        e.pt = {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
        board->OnMouse(e);
        m_now += 200;
        board->OnMouse(e);
        m_now += 2000;
    }
    // Returns the index of the first selected point, or -1 when none is; a second selected point
    // would go unnoticed.
    static int Selected(const Celement& piece)
    {
        for (int i = 0; i < piece.GetPointCount(); ++i)
            if (piece.GetPointAt(i)->IsSelected())
                return i;
        return -1;
    }
    std::unique_ptr<CBoard> board;
    std::vector<int> m_commands;
    std::vector<int> m_questions;
    // What the question handler answers. The F9 test sets 2 for its cancelled row.
    int m_answer = 6;
    int m_now = 50000;
};

TEST_F(BoardKeysTest, KeysRunTheMainWindowsCommands)
{
    struct Case {
        const char* name;
        int vk;
        unsigned flags;
        int command;
    };
    const Case cases[] = {
        {"Tab", 0x09, 0, 233},
        {"Shift+Tab", 0x09, MK_SHIFT, 234},
        {"Home", 0x24, 0, 255},
        {"Delete", 0x2E, 0, 8219},
        {"Ctrl+C", 'C', MK_CONTROL, 8214},
        {"Ctrl+Insert", 0x2D, MK_CONTROL, 8214},
        {"Ctrl+V", 'V', MK_CONTROL, 8215},
        {"Shift+Insert", 0x2D, MK_SHIFT, 8215},
        {"Enter", 0x0D, 0, 8223},
    };
    AddPiece(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One piece and one board serve all rows, so the list is emptied each time; comparing the
        // whole list also shows that a key sends its command exactly once.
        m_commands.clear();
        Key(c.vk, c.flags);
        EXPECT_EQ(m_commands, (std::vector<int>{c.command}));
    }
}

// Enter in the middle of a tool step that already changed the piece: the step is undone
// first, which puts the saved piece back in its place, and Enter goes on with that piece (a
// point selected during the step is gone with it: the piece dialog opens).
TEST_F(BoardKeysTest, EnterAfterAStepThatChangedThePieceGoesOnWithThePieceRestored)
{
    // Main commands run for real here, so an undo asked for through this handler takes effect.
    // What goes through BoardHooks().Command is still only recorded.
    ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
    Celement* piece = AddPiece(10);
    SetToolMode(ToolModeMovePoint);
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep(std::string("Move point"), 1);
    // Saved before the edits below, so the copy has point 1 unselected and at y = 30; those are
    // the values checked after Enter.
    undo.SavePiece(0, 0);
    piece->GetPointAt(1)->SetSelected(1);
    piece->GetPointAt(1)->SetXYAtSize(Design().BaseSizeIndex, 12, 33);
    // A substate other than 0 marks the tool as being in the middle of a step.
    ToolModeState().ToolSubState = 5;
    Key(0x0D);
    // Fetched anew because undoing puts the saved piece in the place of the changed one; the old
    // pointer must not be used after the key.
    Celement* restored = GetCurrentPiece();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Selected(*restored), -1);
    EXPECT_DOUBLE_EQ(restored->GetPointAt(1)->GetYAtSize(Design().BaseSizeIndex), 30);
    EXPECT_EQ(m_commands, (std::vector<int>{8223}));
}

// Shift+Z is the board's made-to-measure import key, which reads nothing: no command, no
// change, no undo step.
TEST_F(BoardKeysTest, ShiftZTakesTheKeyAndChangesNothing)
{
    AddPiece(10);
    // Without an undo manager the count is taken as 0, so a manager first made by the key, with a
    // step in it, would still show up as a difference.
    const int steps = GetUndoManager() ? GetUndoManager()->GetStepCount() : 0;
    Key('Z', MK_SHIFT);
    EXPECT_TRUE(m_commands.empty());
    EXPECT_EQ(Design().PieceArray->GetSize(), 1);
    EXPECT_EQ(Design().DocumentModified, 0);
    EXPECT_EQ(GetUndoManager() ? GetUndoManager()->GetStepCount() : 0, steps);
}

TEST_F(BoardKeysTest, DoubleClicksOpenTheEditorOfWhatIsSelected)
{
    Celement* piece = AddPiece(10);
    SetToolMode(ToolModeSelect);
    // At y = 25 the triangle reaches from x = 10 to x = 21.25, so 15 is inside. The command list
    // is not cleared until the last part, so each later check repeats the earlier commands.
    DoubleClick(15, 25);  // inside the current piece
    EXPECT_EQ(m_commands, (std::vector<int>{8223}));
    DoubleClick(80, 80);  // beside it
    // With nothing selected, a double click off the piece beeps and sends no command.
    EXPECT_EQ(platform::headless::Beeps(), 1);
    piece->GetPointAt(1)->SetSelected(1);
    // The same spot that beeped now opens an editor: the selection decides, not the place.
    DoubleClick(80, 80);
    EXPECT_EQ(m_commands, (std::vector<int>{8223, 8684}));
    // Selected notches go to Properties, a selected dart to its own dialog.
    piece->GetPointAt(1)->SetSelected(0);
    auto* notch = new Cnotch();
    piece->GetPointAt(0)->GetNotches().Add(notch);
    notch->Selected = 1;
    DoubleClick(80, 80);
    // Each kind is unselected before the next is tried, so that the command can be put down to one
    // selected thing.
    notch->Selected = 0;
    CDartRecord r;
    r.x.SetAt(0, 17);
    r.y.SetAt(0, 25);
    r.pointOffset = 1;
    auto* dart = new Cmatper(r);
    piece->GetPointAt(1)->SetFirstAttached(dart);
    dart->SetSelected(nullptr, nullptr, 1, 1);
    DoubleClick(80, 80);
    EXPECT_EQ(m_commands, (std::vector<int>{8223, 8684, 8220, 659}));
    dart->SetSelected(nullptr, nullptr, 0, 1);
    // Another tool ignores the double click.
    SetToolMode(ToolModeDraft);
    m_commands.clear();
    // An empty click handler takes the presses of this tool. The point is the one inside the piece
    // that sent 8223 under the select tool.
    ToolHandlers().click[ToolModeDraft] = [](unsigned, int, int, int) {};
    DoubleClick(15, 25);
    EXPECT_TRUE(m_commands.empty());
}

TEST_F(BoardKeysTest, PageKeysStepThroughThePiecesOnTheBoard)
{
    AddPiece(10);
    Key(0x22);  // one piece: nothing
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    AddPiece(40, false);
    AddPiece(70);
    // Adding a piece makes it current, so the walk is put back to the first piece.
    SetCurrentPieceIndex(0);
    Key(0x22);  // skips the piece off the board
    EXPECT_EQ(GetCurrentPieceIndex(), 2);
    Key(0x22);
    // Indices 0 and 2 are on the board, 1 is not: forward goes 0, 2, 0, and back from 0 wraps to
    // 2.
    EXPECT_EQ(GetCurrentPieceIndex(), 0);
    Key(0x21);
    EXPECT_EQ(GetCurrentPieceIndex(), 2);
}

TEST_F(BoardKeysTest, ArrowsStepTheSelectedPointRound)
{
    Celement* piece = AddPiece(10);
    // Nothing is selected yet, and the step counts from point 0, so it lands on 1. With three
    // points the next two presses give 2 and then 0.
    Key(0x27);  // from the first point on
    EXPECT_EQ(Selected(*piece), 1);
    Key(0x27);
    Key(0x27);  // wraps
    EXPECT_EQ(Selected(*piece), 0);
    Key(0x25);
    EXPECT_EQ(Selected(*piece), 2);
    // With only grade points shown the plain point is passed over.
    Design().ShowModePiece &= ~0x800000u;
    Design().ShowModePiece |= 0x1000000u;
    // From point 2 a step back would reach point 1, which has grade 0, so it goes on to 0; the
    // step forward from 0 skips it likewise and ends on 2.
    Key(0x25);
    EXPECT_EQ(Selected(*piece), 0);
    Key(0x27);
    EXPECT_EQ(Selected(*piece), 2);
}

TEST_F(BoardKeysTest, F9TakesTheOtherPiecesOffInOneUndoStep)
{
    struct Case {
        const char* name;
        int others;
        int modified;
        int answer;
        int steps;
        int questions;
        int onBoard;
    };
    // The question comes only when the document is modified and there are other pieces to take
    // off. Cancelling leaves all three pieces on the board and adds no undo step.
    const Case cases[] = {
        {"alone", 0, 1, 6, 0, 0, 1},
        {"with others, unmodified", 2, 0, 6, 1, 0, 1},
        {"with others, modified", 2, 1, 6, 1, 1, 1},
        {"cancelled", 2, 1, 2, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old board is destroyed before the state is reset, and SetUp then builds a new one,
        // so no row sees the pieces or undo steps of another.
        board.reset();
        ResetPatronaState();
        SetUp();
        m_questions.clear();
        m_answer = c.answer;
        for (int i = 0; i < c.others; ++i)
            AddPiece(40 + 20 * i);
        // Added last, so it is the current piece and the one that must stay.
        Celement* keep = AddPiece(10);
        Design().DocumentModified = c.modified;
        // Counted after the pieces are in place, so that only steps made by the key enter the
        // difference.
        const int steps = GetUndoManager()->GetStepCount();
        Key(0x78);
        EXPECT_EQ(GetUndoManager()->GetStepCount() - steps, c.steps);
        EXPECT_EQ(int(m_questions.size()), c.questions);
        int onBoard = 0;
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            onBoard += Design().PieceArray->GetAt(i)->IsOnBoard();
        EXPECT_EQ(onBoard, c.onBoard);
        EXPECT_TRUE(keep->IsOnBoard());
    }
}

}  // namespace

namespace {

TEST_F(BoardKeysTest, ARightReleaseOpensTheMenuOfWhatIsUnderIt)
{
    struct Case {
        const char* name;
        bool piece;
        int state;
        double x, y;
        int kind;  // -1: no menu
        int current;
    };
    // Beside a piece the menu is kind 2 and the current piece stays. On the first piece, where y =
    // 20 spans x = 10 to 17.5, it is kind 0 and that piece becomes current. A tool step in
    // progress gives kind 1 at the same spot that gave 2.
    const Case cases[] = {
        {"nothing at all", false, 0, 50, 50, -1, -1},
        {"beside the piece", true, 0, 80, 80, 2, 1},
        {"on the other piece", true, 0, 15, 20, 0, 0},
        {"during a tool step", true, 9, 80, 80, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.reset();
        ResetPatronaState();
        SetUp();
        std::vector<int> menus;
        BoardHooks().ContextMenu = [&](int kind, int, int) { menus.push_back(kind); };
        if (c.piece) {
            AddPiece(10);
            AddPiece(40);  // current
        }
        ToolModeState().ToolSubState = c.state;
        platform::MouseEvent e;
        e.pt = {BoardViewState().ViewTransform.WorldToDeviceX(c.x),
                BoardViewState().ViewTransform.WorldToDeviceY(c.y)};
        e.kind = platform::MouseEvent::RDown;
        board->OnMouse(e);
        e.kind = platform::MouseEvent::RUp;
        board->OnMouse(e);
        // Press and release together must open one menu at most, which is why the whole list is
        // compared.
        EXPECT_EQ(menus, c.kind < 0 ? std::vector<int>{} : std::vector<int>{c.kind});
        EXPECT_EQ(GetCurrentPieceIndex(), c.current);
        ToolModeState().ToolSubState = 0;
    }
}

TEST_F(BoardKeysTest, ArrowsStepSelectedNotchesInternalElementsAndContourPoints)
{
    Celement* piece = AddPiece(10);
    Design().ShowModeInternal = ~0u;
    Design().ShowModePiece |= 0x10000000u;
    Cnotch* first = new Cnotch();
    Cnotch* last = new Cnotch();
    // Point 1 carries no notch, so stepping from the first notch to the last has to cross a point
    // without any.
    piece->GetPointAt(0)->GetNotches().Add(first);
    piece->GetPointAt(2)->GetNotches().Add(last);
    first->Selected = 1;
    Key(0x27);
    EXPECT_EQ(first->Selected, 0);
    EXPECT_EQ(last->Selected, 1);
    Key(0x27);  // wraps
    EXPECT_EQ(first->Selected, 1);
    EXPECT_EQ(Selected(*piece), -1);  // the points were left alone
    // A selected notch takes the arrows, so it must be unselected before the contours can be
    // stepped.
    first->Selected = 0;

    // An open and a closed internal contour of three points each.
    CspContour* open = AddInternalContour(*piece, {{20, 52}, {30, 53}, {40, 54}}, false);
    CspContour* closed = AddInternalContour(*piece, {{20, 72}, {30, 73}, {40, 74}}, true);
    ASSERT_TRUE(open && closed);
    // Contour selections count from 1: three points are 1 to 3, and 0 means that nothing on the
    // contour is selected.
    open->SelectPoint(3);
    Key(0x27);  // the open contour stops at its last point
    EXPECT_EQ(open->GetSelection(), 3);
    Key(0x25);
    EXPECT_EQ(open->GetSelection(), 2);
    // Up and Down step from element to element.
    Key(0x28);
    // Stepping to the other element clears the selection on the one left; the test does not fix
    // which point of the new one is taken.
    EXPECT_EQ(open->GetSelection(), 0);
    EXPECT_NE(closed->GetSelection(), 0);
    closed->SelectPoint(3);
    Key(0x27);  // the closed one wraps
    EXPECT_EQ(closed->GetSelection(), 1);
    EXPECT_EQ(open->GetSelection(), 0);
}

TEST_F(BoardKeysTest, SwappingSizeSetsExchangesTablesAndEachPiecesGrading)
{
    CDesignContext& d = Design();
    d.SizeCount = 2;
    d.BaseSizeIndex = 0;
    d.SizeTable[0].SetName("S");
    d.SizeTable[1].SetName("M");
    d.SecondSetSizeCount = 3;
    d.SecondSetBaseIndex = 1;
    for (int i = 0; i < 3; ++i)
        d.SecondSizeTable[i].SetName(std::string(1, char('A' + i)).c_str());
    Celement* piece = AddPiece(10);
    // An offset of 2.5 in the first set's grading; the second set's grading is left without one,
    // so the value tells which set is active.
    piece->GetPointAt(0)->SetDX(1, 2.5);
    std::vector<int> told;
    BoardHooks().SizeSetsSwapped = [&](int flag) { told.push_back(flag); };

    board->SwapSizeSets(1, -1, nullptr);
    EXPECT_EQ(d.SizeCount, 3);
    EXPECT_EQ(d.BaseSizeIndex, 1);
    // The first set had only two sizes, so the third name shows that the exchange covers the
    // longer set.
    EXPECT_STREQ(d.SizeTable[2].GetName(), "C");
    EXPECT_STREQ(d.SecondSizeTable[1].GetName(), "M");
    EXPECT_EQ(d.SecondSetSizeCount, 2);
    EXPECT_EQ(piece->GetPointAt(0)->GetDX(1), 0.0);
    board->SwapSizeSets(0, 0, nullptr);  // the piece at index 0 alone, and the tables
    EXPECT_EQ(d.SizeCount, 2);
    EXPECT_STREQ(d.SizeTable[1].GetName(), "M");
    // The offset read 0 after the first swap and is 2.5 again now: the gradings are exchanged, not
    // overwritten.
    EXPECT_EQ(piece->GetPointAt(0)->GetDX(1), 2.5);
    // The first argument of each call is what the hook is told.
    EXPECT_EQ(told, (std::vector<int>{1, 0}));
}

TEST_F(BoardKeysTest, ArrowsMoveTheSwapToolsLastPickAlongItsContour)
{
    Celement* piece = AddPiece(10);
    CSwapState& s = SwapState();
    // The picks are set by hand instead of by clicks. The piece is its own contour here, so the
    // arrows walk along its outline.
    s.piece = piece;
    s.contourA = piece;
    s.aStart = piece->GetPointAt(0);
    s.aEnd = piece->GetPointAt(1);
    ToolModeState().ToolMode = 45;
    ToolModeState().ToolSubState = 47;  // the first stretch picked: its end point steps
    Key(0x27);
    EXPECT_EQ(s.aEnd, piece->GetPointAt(2));
    EXPECT_EQ(s.aStart, piece->GetPointAt(0));
    ASSERT_NE(s.previewA, nullptr);  // rebuilt along the new stretch
    EXPECT_NE(PointMarkerList(), nullptr);
    EXPECT_EQ(Selected(*piece), -1);  // the contour points' selection is left alone
    // In substate 46 the arrows move the start of the stretch, where 47 moved its end.
    ToolModeState().ToolSubState = 46;
    piece->SetClosed(1);
    // The start is at point 0, so one step back on the closed contour leads round to point 2.
    Key(0x25);  // a closed contour wraps
    EXPECT_EQ(s.aStart, piece->GetPointAt(2));
    piece->SetClosed(0);
    // The start is already at point 2, the last one, so all three presses must leave it there.
    Key(0x27);
    Key(0x27);
    Key(0x27);  // an open one stops at its last point
    EXPECT_EQ(s.aStart, piece->GetPointAt(2));
    ToolModeState().ToolMode = 1;
    ToolModeState().ToolSubState = 0;
    ClearPointMarkers();
}

}  // namespace
