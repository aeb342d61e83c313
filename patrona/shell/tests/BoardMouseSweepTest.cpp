// Every tool of the tool bars worked with the board's mouse and keys as a pattern maker
// works it on the sample design: clicks on a corner, an edge, inside a piece, on the empty
// board and far off the drawing, drags, a double click and a right click, each plain and
// with Shift and Ctrl held, then Escape, Backspace, Delete and Enter, and the tool again
// after Undo. Judged by the design: a step left with Escape leaves it as it was, a gesture
// that records no undo step changes nothing, and Undo of the finished steps brings it back
// to where the tool began. The pieces bar and the grading bar's size list take clicks and
// drags the same way.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeGrid.h"
#include "patrona/testing/DesignDigest.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using platform::MouseEvent;

// The buttons of the bars that hold the tools, by bar (each hidden bar is shown first).
struct ToolBarRow {
    const char* title;
    bool hidden;
    std::vector<int> buttons;
};
const std::vector<ToolBarRow>& ToolBarRows()
{
    static const std::vector<ToolBarRow> rows = {
        {"Tools", false, {16396, 195, 197, 202, 211, 184, 242, 262, 737, 564, 699, 16397, 773}},
        {"Construction", false, {194, 180, 210, 109, 115, 8296, 175, 199, 1718, 696, 209, 467, 8225, 8226}},
        {"Pieces", false, {191, 198, 196, 190, 205, 112, 206, 208, 214, 204, 207, 736, 179, 578}},
        {"Grading",
         true,
         {223, 227, 224, 228, 225, 226, 650, 775, 229, 230, 248, 231, 232, 249, 592, 603, 222}},
        {"Measuring", true, {256, 257, 258, 311}},
        {"Internals", true, {8227, 8228, 134, 122, 8229}},
        {"Points", true, {658, 684, 687, 688, 680, 591}},
        {"Template Basic Shapes",
         false,
         {32000, 32001, 32002, 32003, 32004, 32005, 32006, 32007, 32008, 32009, 32010, 32011, 32012}},
    };
    return rows;
}

constexpr int SelectTool = 178, EditUndo = 8212;
constexpr int VkBack = 0x08;

class ProgramScenarioBoardMouseSweep : public ProgramScreenTest {
protected:
    void SetUp() override
    {
        ProgramScreenTest::SetUp();
        Start(SamplePath());
        ClickCell(0);
        ASSERT_NE(GetCurrentPiece(), nullptr);
    }

    // One event on the board with the modifier keys of `flags` held meanwhile.
    static void Send(MouseEvent::Kind kind, platform::Point at, unsigned flags)
    {
        platform::SetHeldKeyModifiersSource(
            [flags] { return flags & (platform::MK_SHIFT | platform::MK_CONTROL); });
        BoardViewState().BoardWindow->OnMouse({kind, at, flags, 0});
        platform::SetHeldKeyModifiersSource({});
    }
    void BoardClick(platform::Point at, unsigned flags)
    {
        m_now += 1000;
        Send(MouseEvent::Move, at, flags);
        Send(MouseEvent::LDown, at, flags | platform::MK_LBUTTON);
        Send(MouseEvent::LUp, at, flags);
        Pump();
    }
    void BoardDrag(platform::Point from, platform::Point to, unsigned flags)
    {
        m_now += 1000;
        Send(MouseEvent::Move, from, flags);
        Send(MouseEvent::LDown, from, flags | platform::MK_LBUTTON);
        Send(MouseEvent::Move, {(from.x + to.x) / 2, (from.y + to.y) / 2}, flags | platform::MK_LBUTTON);
        Send(MouseEvent::Move, to, flags | platform::MK_LBUTTON);
        Send(MouseEvent::LUp, to, flags);
        Pump();
    }
    void BoardDoubleClick(platform::Point at, unsigned flags)
    {
        m_now += 1000;
        Send(MouseEvent::Move, at, flags);
        Send(MouseEvent::LDown, at, flags | platform::MK_LBUTTON);
        Send(MouseEvent::LUp, at, flags);
        m_now += 100;
        Send(MouseEvent::LDblClk, at, flags | platform::MK_LBUTTON);
        Send(MouseEvent::LUp, at, flags);
        Pump();
    }
    // A right click; a context menu it opens is dismissed.
    void BoardRightClick(platform::Point at, unsigned flags)
    {
        m_now += 1000;
        AnswerContextMenu(0);
        Send(MouseEvent::Move, at, flags);
        Send(MouseEvent::RDown, at, flags | platform::MK_RBUTTON);
        Send(MouseEvent::RUp, at, flags);
        Pump();
        platform::qt::ClearAnswers();
    }

    // Where the gestures land, from the current piece as it is now.
    struct Targets {
        platform::Point corner, edge, inside, empty, far, other;
    };
    Targets Aim()
    {
        Targets t;
        const platform::Rect c = main->Board()->GetClientRect();
        t.empty = {c.left + 3, c.bottom - 3};
        t.far = {c.right + 5000, c.top - 5000};
        t.other = {c.left + c.Width() / 8, c.top + c.Height() / 8};
        Celement* piece = GetCurrentPiece();
        if (!piece || piece->GetPointCount() < 2) {
            t.corner = t.edge = t.inside = {c.left + c.Width() / 2, c.top + c.Height() / 2};
            return t;
        }
        const CContourPoint& a = *piece->GetPointAt(0);
        const CContourPoint& b = *piece->GetPointAt(1);
        t.corner = At(a.GetX(), a.GetY());
        t.edge = At((a.GetX() + b.GetX()) / 2, (a.GetY() + b.GetY()) / 2);
        double x = 0, y = 0;
        for (int i = 0; i < piece->GetPointCount(); ++i) {
            x += piece->GetPointAt(i)->GetX();
            y += piece->GetPointAt(i)->GetY();
        }
        t.inside = At(x / piece->GetPointCount(), y / piece->GetPointCount());
        return t;
    }

    static int UndoSteps() { return GetUndoManager() ? GetUndoManager()->GetStepCount() : 0; }

    // The gestures, each named for the failure messages.
    struct Gesture {
        std::string name;
        std::function<void()> run;
    };
    // Plain, then (unless `plainOnly`) again with Shift and with Ctrl held where the keys
    // change what a tool does: on the piece, not on the empty board.
    std::vector<Gesture> Gestures(bool plainOnly = false)
    {
        std::vector<Gesture> out;
        out.push_back({"click on the empty board", [this] { BoardClick(Aim().empty, 0); }});
        out.push_back({"click far off the board", [this] { BoardClick(Aim().far, 0); }});
        out.push_back({"drag on the empty board", [this] {
                           const Targets t = Aim();
                           BoardDrag(t.empty, t.other, 0);
                       }});
        const std::pair<const char*, unsigned> held[] = {
            {"", 0}, {" with Shift", platform::MK_SHIFT}, {" with Ctrl", platform::MK_CONTROL}};
        for (const auto& [suffix, flags] : held) {
            if (plainOnly && flags)
                break;
            const unsigned f = flags;
            const std::string s = suffix;
            out.push_back({"click on a corner" + s, [this, f] { BoardClick(Aim().corner, f); }});
            out.push_back({"click on an edge" + s, [this, f] { BoardClick(Aim().edge, f); }});
            out.push_back({"click inside the piece" + s, [this, f] { BoardClick(Aim().inside, f); }});
            out.push_back({"drag from a corner" + s, [this, f] {
                               const Targets t = Aim();
                               BoardDrag(t.corner, t.other, f);
                           }});
            out.push_back({"double click on an edge" + s, [this, f] { BoardDoubleClick(Aim().edge, f); }});
            out.push_back({"right click on the piece" + s, [this, f] { BoardRightClick(Aim().inside, f); }});
        }
        // The keys of the polyline steps: a point taken back, then the line finished.
        out.push_back({"two clicks, Backspace, Delete and Enter", [this] {
                           BoardClick(Aim().corner, 0);
                           BoardClick(Aim().edge, 0);
                           for (int vk : {VkBack, int(VkDelete), int(VkReturn)})
                               Key(vk);
                       }});
        return out;
    }

    // The tool's gestures one by one from its idle state: a gesture that leaves a step
    // open is ended with Escape and must leave the design as it was; a finished step that
    // Undo can take back is taken back to where it began.
    void OneByOne(const std::string& tool, int command, bool plainOnly = false)
    {
        for (const Gesture& g : Gestures(plainOnly)) {
            SCOPED_TRACE(tool + ": " + g.name);
            if (ToolModeState().ToolMode == ToolModeSelect)
                Press(command);
            const std::vector<std::string> before = DesignDigest();
            const int steps = UndoSteps();
            g.run();
            ASSERT_TRUE(main->IsWindow());
            if (ToolModeState().ToolSubState != 0) {
                Key(VkEscape);
                EXPECT_EQ(DesignDigest(), before) << "the step left with Escape changed the design";
            } else if (UndoSteps() > steps && main->QueryCommand(EditUndo).enabled) {
                while (UndoSteps() > steps && main->QueryCommand(EditUndo).enabled)
                    ASSERT_TRUE(Settled(main->UserCommand(EditUndo)));
                EXPECT_EQ(DesignDigest(), before) << "Undo did not take the step back";
            } else {
                EXPECT_EQ(DesignDigest(), before) << "the design changed without an undo step";
            }
        }
    }

    // The gestures one after the other without a pause, then the keys; Undo of every step
    // they finished brings the design back to where the tool began.
    void Straight(const std::string& tool, int command)
    {
        SCOPED_TRACE(tool + ": the gestures in a row");
        if (ToolModeState().ToolMode == ToolModeSelect)
            Press(command);
        const std::vector<std::string> before = DesignDigest();
        const int steps = UndoSteps();
        for (const Gesture& g : Gestures()) {
            g.run();
            ASSERT_TRUE(main->IsWindow()) << g.name;
        }
        for (int vk : {int(VkEscape), VkBack, int(VkDelete), int(VkReturn), int(VkEscape)})
            Key(vk);
        ASSERT_TRUE(main->IsWindow());
        bool undone = true;
        while (UndoSteps() > steps && undone) {
            undone = main->QueryCommand(EditUndo).enabled;
            if (undone) {
                ASSERT_TRUE(Settled(main->UserCommand(EditUndo)));
            }
        }
        if (undone) {
            EXPECT_EQ(DesignDigest(), before) << "Undo of the steps did not bring the design back";
        }
    }

    // Back to the Select tool with a piece current.
    void Idle()
    {
        Key(VkEscape);
        Press(SelectTool);
        if (!GetCurrentPiece())
            ClickCell(0);
    }
};

TEST_F(ProgramScenarioBoardMouseSweep, EveryToolTakesTheMouseAndKeysAndEscapeAndUndoKeepTheDesign)
{
    int tools = 0;
    for (const ToolBarRow& row : ToolBarRows()) {
        if (row.hidden) {
            ASSERT_TRUE(Choose({"View", "Tool bars", row.title})) << row.title;
        }
        for (int command : row.buttons) {
            const std::string tool = std::string(row.title) + " " + std::to_string(command);
            Idle();
            const bool pressed = Press(command);
            if (!pressed || ToolModeState().ToolMode == ToolModeSelect)
                continue;  // a command, not a tool: it ran once and is done
            ++tools;
            OneByOne(tool, command);
            Idle();
            Straight(tool, command);
            Idle();
            OneByOne(tool + " after Undo", command, true);
            ASSERT_TRUE(main->IsWindow()) << tool;
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(tools, 20);
    // Tools ask through dialogs that nobody here answers: each was cancelled.
    platform::qt::SetUnattended(true);
}

// A tool that puts a new point on the outline offers it to the point dialog: the scissors
// started inside a piece, a dart's first leg end with Ctrl on a corner of the sleeve (all
// pieces in view). Cancelled there, the design is as it was, the neighbours' grading too.
TEST_F(ProgramScenarioBoardMouseSweep, ACancelledNewPointLeavesTheDesignAsItWas)
{
    struct Case {
        const char* name;
        int command, cell;
        bool corner;
        unsigned flags;
    };
    const Case cases[] = {{"scissors", 211, 0, false, 0}, {"dart", 206, 2, true, platform::MK_CONTROL}};
    for (int cell = 1; cell < GetGroupCount(); ++cell)
        ClickCell(cell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Idle();
        ClickCell(c.cell);
        ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
        const std::vector<std::string> before = DesignDigest();
        ASSERT_TRUE(Press(c.command));
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        const Targets t = Aim();
        BoardClick(c.corner ? t.corner : t.inside, c.flags);
        EXPECT_EQ(ToolModeState().ToolSubState, 0);
        EXPECT_EQ(DesignDigest(), before);
    }
}

// The pieces bar clicked with Shift, Ctrl and both held, its pieces dragged between its
// cells, and the grading bar's size list clicked and extended: Undo of every step they made
// brings the design back.
TEST_F(ProgramScenarioBoardMouseSweep, ThePiecesBarAndTheSizeListTakeClicksAndDrags)
{
    const std::vector<std::string> before = DesignDigest();
    const int pieces = Design().PieceArray->GetCount(0), steps = UndoSteps();
    const int cells = GetGroupCount();
    ASSERT_GT(cells, 1);
    const unsigned shift = platform::MK_SHIFT, ctrl = platform::MK_CONTROL;
    for (unsigned flags : {0u, shift, ctrl, shift | ctrl})
        for (int cell = 0; cell <= cells; ++cell)
            ClickCell(cell, flags);
    for (int from = 0; from < cells; ++from) {
        const int to = (from + 1) % cells;
        PiecesBarWindows().PiecesBar->OnMouse(ProgramTest::At(MouseEvent::LDown, from, platform::MK_LBUTTON));
        PiecesBarWindows().PiecesBar->OnMouse(ProgramTest::At(MouseEvent::Move, to, platform::MK_LBUTTON));
        PiecesBarWindows().PiecesBar->OnMouse(ProgramTest::At(MouseEvent::LUp, to, 0));
        Pump();
        ASSERT_TRUE(main->IsWindow());
    }
    ASSERT_TRUE(Choose({"View", "Grading bar"}));
    ASSERT_TRUE(GradeDialogBar() && GradeDialogBar()->IsWindowVisible());
    platform::Window* grid = GradeDialogBar()->Grid().Control();
    ASSERT_NE(grid, nullptr);
    for (int row = 0; row <= Design().SizeCount + 1; ++row) {
        platform::qt::ClickGridRow(*grid, row, false);
        platform::qt::ClickGridRow(*grid, row, true);
        Pump();
    }
    for (int vk : {int(VkEscape), int(VkDelete), int(VkReturn)})
        Key(vk);
    ASSERT_TRUE(main->IsWindow());
    while (UndoSteps() > steps && main->QueryCommand(EditUndo).enabled)
        ASSERT_TRUE(Settled(main->UserCommand(EditUndo)));
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(Design().PieceArray->GetCount(0), pieces);
    EXPECT_EQ(DesignDigest(), before);
    platform::qt::SetUnattended(true);
}

}  // namespace
