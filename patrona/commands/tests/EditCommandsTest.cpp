// The Edit menu: Undo and Redo texts and replay, the beeping alternates, and the piece
// clipboard commands reached from the menu and from the board's keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"

namespace {

using platform::MK_CONTROL;
using platform::MK_SHIFT;

// Records the rule-link switch each time it is replayed and leaves its own inverse.
class ProbeOp : public CUndoOp {
public:
    // The op keeps a reference to the fixture's vector, so that vector has to outlive every op the
    // undo manager still holds.
    explicit ProbeOp(std::vector<int>& seen) : m_seen(seen) {}
    void Undo() override
    {
        // This is the switch as it stands during the replay, not as it stood when the step was
        // recorded.
        m_seen.push_back(KeepRuleLinks());
        // Adding an op while replaying is what gives the opposite direction something to run. The
        // inverse is another probe on the same vector, so a single recorded step can go back and
        // forth and leave one entry per replay.
        GetUndoManager()->AddOp(std::make_unique<ProbeOp>(m_seen));
    }

private:
    std::vector<int>& m_seen;
};

// Fixture with a real board whose commands go to RunEditCommand. The exchange hooks are not
// installed by default; a test that needs them calls InstallExchange, which lets the tables cover
// the case without them too.
class EditCommandsTest : public PatronaTest {
protected:
    // The table tests call this again after ResetPatronaState, so it has to work on a fixture that
    // already has a board; the assignment to the pointer then destroys the old one.
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        // As the main window routes the board's commands.
        BoardHooks().Command = [](int id) { RunEditCommand(id); };
        board = std::make_unique<CBoard>();
        ASSERT_TRUE(board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
    }
    // Undoes SetUp in reverse: the board goes first, while the state set up by the base fixture
    // still exists.
    void TearDown() override
    {
        board.reset();
        PatronaTest::TearDown();
    }
    // The lambdas read the fixture's members when they are called, so a test may change
    // m_clipboardHasPieces after installing them. Cut and copy share one hook and differ in its
    // flag.
    void InstallExchange()
    {
        auto& hooks = EditCommandHooks();
        hooks.CopyPieces = [this](bool cut) { m_calls.push_back(cut ? "cut" : "copy"); };
        hooks.PastePieces = [this] { m_calls.push_back("paste"); };
        hooks.DeletePiece = [this] { m_calls.push_back("delete"); };
        hooks.ClipboardHasPieces = [this] { return m_clipboardHasPieces; };
    }
    // Adds a graded triangle and makes it the current piece, which is what cut, copy and delete
    // act on.
    static Celement* AddPiece(bool isTemplate = false)
    {
        Celement* piece = PieceBuilder({{10, 10}, {10, 30}, {25, 30}}).Grade(1).OnBoard().Current().Add();
        if (isTemplate)
            piece->SetTemplate(1);
        return piece;
    }
    // Goes in at the board's key handler, so a test covers the whole path from key through the
    // Command hook to the exchange call.
    void Key(int vk, unsigned flags)
    {
        platform::KeyEvent e;
        e.vk = vk;
        e.flags = flags;
        board->OnKey(e);
    }
    void RecordStep(const std::string& name)
    {
        GetUndoManager()->RecordStep(name, std::make_unique<ProbeOp>(m_seen));
    }
    // Starts from -1 so that an update which never sets the state matches neither 0 nor 1. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    static int EnabledOf(int command)
    {
        int enabled = -1;
        std::string text;
        EXPECT_TRUE(UpdateEditCommand(command, enabled, text));
        return enabled;
    }

    std::unique_ptr<CBoard> board;
    std::vector<std::string> m_calls;
    std::vector<int> m_seen;
    bool m_clipboardHasPieces = true;
};

TEST_F(EditCommandsTest, BoardClipboardKeysReachTheExchangeOnlyWhenItCanAct)
{
    struct Case {
        int vk;
        unsigned flags;
        bool exchange;
        bool piece;
        bool clipboardHasPieces;
        const char* expected;  // "" when nothing may happen
    };
    // The fourth row has no piece and still pastes: pasting depends on the clipboard, not on a
    // current piece.
    const Case cases[] = {
        {'C', MK_CONTROL, true, true, true, "copy"},
        {VkInsert, MK_CONTROL, true, true, true, "copy"},
        {'V', MK_CONTROL, true, true, true, "paste"},
        {VkInsert, MK_SHIFT, true, false, true, "paste"},
        // Nothing current to copy, nothing on the clipboard to paste.
        {'C', MK_CONTROL, true, false, true, ""},
        {'V', MK_CONTROL, true, true, false, ""},
        // Without the exchange the keys do nothing, and the items say so.
        {'C', MK_CONTROL, false, true, true, ""},
        {VkInsert, MK_SHIFT, false, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "key " << c.vk << " flags " << c.flags << " exchange " << c.exchange);
        // gtest runs SetUp once per test, so each row resets the program state and builds the
        // board and its hooks again.
        ResetPatronaState();
        SetUp();
        if (c.exchange)
            InstallExchange();
        if (c.piece)
            AddPiece();
        m_clipboardHasPieces = c.clipboardHasPieces;
        // The fixture's own members survive the reset, so the calls of the previous row are
        // cleared by hand.
        m_calls.clear();
        Key(c.vk, c.flags);
        const std::vector<std::string> expected =
            *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(m_calls, expected);
        // Insert serves both commands: with Ctrl it copies, with Shift it pastes. The menu item
        // has to agree with what the key just did.
        const int command =
            c.vk == 'C' || (c.vk == VkInsert && c.flags == MK_CONTROL) ? EditCmdCopy : EditCmdPaste;
        EXPECT_EQ(EnabledOf(command), *c.expected ? 1 : 0);
    }
}

TEST_F(EditCommandsTest, ClipboardCommandEnabling)
{
    struct Case {
        bool exchange;
        int pieces;  // 0 none, 1 ordinary, 2 template current
        bool clipboardHasPieces;
        int cut, copy, paste, del;
    };
    // Cut and copy need a current piece, paste needs a filled clipboard, and delete also refuses a
    // template: the last row differs from the third in that one value.
    const Case cases[] = {
        {false, 1, true, 0, 0, 0, 0}, {true, 0, true, 0, 0, 1, 0}, {true, 1, true, 1, 1, 1, 1},
        {true, 1, false, 1, 1, 0, 1}, {true, 2, true, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "exchange " << c.exchange << " pieces " << c.pieces);
        ResetPatronaState();
        SetUp();
        if (c.exchange)
            InstallExchange();
        if (c.pieces)
            AddPiece(c.pieces == 2);
        m_clipboardHasPieces = c.clipboardHasPieces;
        EXPECT_EQ(EnabledOf(EditCmdCut), c.cut);
        EXPECT_EQ(EnabledOf(EditCmdCopy), c.copy);
        EXPECT_EQ(EnabledOf(EditCmdPaste), c.paste);
        EXPECT_EQ(EnabledOf(EditCmdDeletePiece), c.del);
    }
}

TEST_F(EditCommandsTest, MenuCommandsRunTheirExchangeCall)
{
    InstallExchange();
    AddPiece();
    for (int id : {EditCmdCut, EditCmdCopy, EditCmdPaste, EditCmdDeletePiece})
        EXPECT_TRUE(RunEditCommand(id));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"cut", "copy", "paste", "delete"}));
    // An id outside the edit commands returns false, which tells the caller that it was not
    // handled here.
    EXPECT_FALSE(RunEditCommand(178));
}

TEST_F(EditCommandsTest, UndoAndRedoTextsNameTheStep)
{
    struct Expect {
        int command;
        int enabled;
        const char* text;
    };
    // ASSERT_TRUE leaves just this lambda, so a failed update skips the rest of one list and the
    // test goes on.
    auto check = [](const std::vector<Expect>& expects) {
        for (const Expect& e : expects) {
            int enabled = -1;
            std::string text;
            ASSERT_TRUE(UpdateEditCommand(e.command, enabled, text));
            EXPECT_EQ(enabled, e.enabled) << e.command;
            EXPECT_EQ(text, e.text) << e.command;
        }
    };
    check({{EditCmdUndo, 0, "&Undo\tCtrl+Z"}, {EditCmdRedo, 0, "&Redo\tCtrl+Y"}});
    RecordStep("Move point");
    check({{EditCmdUndo, 1, "&Undo Move point\tCtrl+Z"}, {EditCmdRedo, 0, "&Redo\tCtrl+Y"}});
    // Undo moves the step's name to the other item: Undo falls back to its bare, disabled text and
    // Redo takes the name over.
    EXPECT_TRUE(RunEditCommand(EditCmdUndo));
    check({{EditCmdUndo, 0, "&Undo\tCtrl+Z"}, {EditCmdRedo, 1, "&Redo Move point\tCtrl+Y"}});
}

TEST_F(EditCommandsTest, UndoReplaysKeepingRuleLinksRedoLeavesTheSwitch)
{
    // Each replay tells the pieces and the whole board changed.
    int refreshed = 0;
    const auto run = [&](int command) {
        // Delivering first empties the pending list, so what is found afterwards was told by this
        // command alone. A run counts only when both changes were told.
        platform::Changes().Deliver();
        RunEditCommand(command);
        const std::vector<platform::Change>& told = platform::Changes().PendingChanges();
        refreshed += platform::Told(told, kDesignPiecesChanged) && platform::Told(told, kDesignBoardChanged);
    };
    // This one step serves all five runs below, which alternate between undo and redo.
    RecordStep("Move point");
    KeepRuleLinks() = 0;
    run(EditCmdUndo);
    // The probe saw 1 during the undo although the switch was 0, so the undo sets it for the
    // replay and puts the old value back. The third run starts from 1 and ends at 1, which shows a
    // restore and not a reset to 0.
    EXPECT_EQ(KeepRuleLinks(), 0);
    run(EditCmdRedo);
    KeepRuleLinks() = 1;
    run(EditCmdUndoAlternate);
    EXPECT_EQ(KeepRuleLinks(), 1);
    KeepRuleLinks() = 0;
    run(EditCmdRedoAlternate);
    // The undos saw 1 and the redos saw 0, the value the test had left in the switch. Checked
    // before the last undo, which adds a fifth entry.
    EXPECT_EQ(m_seen, (std::vector<int>{1, 0, 1, 0}));
    // A replay drops the piece-list selection.
    Celement* piece = AddPiece();
    piece->SetSelected(1);
    run(EditCmdUndo);
    EXPECT_EQ(piece->IsSelected(), 0);
    EXPECT_EQ(refreshed, 5);
    EXPECT_EQ(platform::headless::Beeps(), 0);
}

TEST_F(EditCommandsTest, AlternatesBeepWithNothingToDo)
{
    RunEditCommand(EditCmdUndoAlternate);
    RunEditCommand(EditCmdRedoAlternate);
    // Disabled menu commands stay silent.
    RunEditCommand(EditCmdUndo);
    // One beep from each alternate; the plain Undo adds none.
    EXPECT_EQ(platform::headless::Beeps(), 2);
    EXPECT_TRUE(m_seen.empty());
}

}  // namespace
