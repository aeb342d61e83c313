// The order of a piece's internal elements: stepping through the orderable ones, moving
// one to another position, putting the others in front, and the undo step of command 612.
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialTransfer.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/shell/InternalElementOrderDlg.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class InternalElementOrderTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("");
        ASSERT_NE(main, nullptr);
        piece = PieceBuilder().Box(0, 0, 40, 40).Current().Add();
    }
    // Appends a button (its name the label) or, for a label starting with "L", a line.
    void Add(const std::string& label)
    {
        if (label[0] == 'L') {
            CGradedValueArray x1, y1, x2, y2;
            x1[0] = 1, y1[0] = 1, x2[0] = 5, y2[0] = 1;
            AppendSpecialToPiece(*piece, new CspLine(x1, y1, x2, y2, nullptr, 1, "", -1, label));
        } else {
            AppendSpecialToPiece(*piece, new CspButton(5, 5, 10, nullptr, "", 1.0, -1, label));
        }
    }
    // The chain as the piece reaches it, by labels; each special once.
    std::string Chain() const
    {
        std::string out;
        int guard = 0;
        for (Cspecial_list* s = piece->GetFirstSpecial(); s && guard < 100; s = s->GetNextSpecial(), ++guard)
            out += s->GetName() + " ";
        return out;
    }
    static void Answer(std::function<void(InternalElementOrderDialog&)> answer)
    {
        platform::headless::PushDialogHandler(
            [answer](platform::Dialog& d) { answer(dynamic_cast<InternalElementOrderDialog&>(d)); });
    }
    static void Type(platform::Dialog& d, const std::string& text)
    {
        d.SetDlgItemText(InternalElementOrderDialog::PositionEdit, text);
        d.SendCommand(InternalElementOrderDialog::PositionEdit, platform::EN_CHANGE);
    }
    static bool Enabled(platform::Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

    Celement* piece = nullptr;
};

TEST_F(InternalElementOrderTest, CommandWantsSomethingToOrder)
{
    const struct {
        std::vector<std::string> chain;
        bool enabled;
    } cases[] = {
        {{}, false},        {{"A"}, false}, {{"L", "A"}, false},  // the others already in front
        {{"A", "L"}, true},                                       // another element after an orderable one
        {{"A", "B"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chain.size()));
        while (Cspecial_list* s = piece->GetFirstSpecial())
            DeleteSpecialFromPiece(piece, s);
        for (const std::string& label : c.chain)
            Add(label);
        EXPECT_EQ(QueryShellCommand(InternalElementOrderCommand).enabled, c.enabled);
    }
}

TEST_F(InternalElementOrderTest, MovesTheCurrentElementAndKeepsEveryElementReachable)
{
    for (const char* label : {"A", "B", "C", "D"})
        Add(label);
    const struct {
        int from;  // steps of Next before the move
        std::string to;
        std::string chain;
        bool moveEnabled;
    } cases[] = {
        {0, "3", "B C A D ", true},   // the first one forward
        {3, "1", "D A B C ", true},   // the last one backward
        {1, "2", "A B C D ", false},  // its own place
        {0, "0", "A B C D ", true},   // position 0 is offered and moves nothing
        {0, "9", "A B C D ", false}, {0, "x", "A B C D ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // Back to A B C D.
        while (Cspecial_list* s = piece->GetFirstSpecial())
            DeleteSpecialFromPiece(piece, s);
        for (const char* label : {"A", "B", "C", "D"})
            Add(label);
        Answer([&](InternalElementOrderDialog& d) {
            EXPECT_EQ(d.GetCount(), 4);
            for (int i = 0; i < c.from; ++i)
                d.SendCommand(InternalElementOrderDialog::NextButton);
            EXPECT_EQ(d.GetIndex(), c.from);
            Type(d, c.to);
            EXPECT_EQ(Enabled(d, InternalElementOrderDialog::MoveButton), c.moveEnabled);
            d.SendCommand(InternalElementOrderDialog::MoveButton);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(DispatchShellCommand(InternalElementOrderCommand));
        EXPECT_EQ(Chain(), c.chain);
        EXPECT_EQ(piece->GetFirstSpecial()->GetPrevSpecial(), nullptr);
    }
}

TEST_F(InternalElementOrderTest, GatherPutsTheOthersInFrontInTheirOrder)
{
    for (const char* label : {"A", "L1", "B", "L2", "C", "L3"})
        Add(label);
    Answer([](InternalElementOrderDialog& d) {
        EXPECT_TRUE(d.IsInterleaved());
        EXPECT_TRUE(Enabled(d, InternalElementOrderDialog::GatherButton));
        d.SendCommand(InternalElementOrderDialog::GatherButton);
        EXPECT_FALSE(Enabled(d, InternalElementOrderDialog::GatherButton));
        EXPECT_EQ(d.GetIndex(), 0);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(DispatchShellCommand(InternalElementOrderCommand));
    EXPECT_EQ(Chain(), "L1 L2 L3 A B C ");
    // One undo step puts the chain back.
    ASSERT_TRUE(GetUndoManager()->CanUndo());
    GetUndoManager()->Undo();
    piece = Design().PieceArray->GetAt(0);
    EXPECT_EQ(Chain(), "A L1 B L2 C L3 ");
}

// Cancelled after a move and a gather, the dialog leaves the chain as it was, with nothing
// to undo or redo and the design not changed (the moves stayed in the piece, unknown to Undo
// and to the question of saving).
TEST_F(InternalElementOrderTest, CancelPutsTheOrderBackWithoutAnUndoStep)
{
    for (const char* label : {"A", "L1", "B", "C"})
        Add(label);
    Design().DocumentModified = 0;
    Answer([](InternalElementOrderDialog& d) {
        d.SendCommand(InternalElementOrderDialog::GatherButton);
        Type(d, "3");
        d.SendCommand(InternalElementOrderDialog::MoveButton);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(DispatchShellCommand(InternalElementOrderCommand));
    piece = Design().PieceArray->GetAt(0);
    EXPECT_EQ(Chain(), "A L1 B C ");
    EXPECT_EQ(piece->GetFirstSpecial()->GetPrevSpecial(), nullptr);
    EXPECT_FALSE(GetUndoManager()->CanUndo());
    EXPECT_FALSE(GetUndoManager()->CanRedo());
    EXPECT_EQ(Design().DocumentModified, 0);
}

}  // namespace
