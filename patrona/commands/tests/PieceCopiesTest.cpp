// Spreading and gathering piece copies: which pieces each scope touches, what becomes of
// the quantities and the enabling rules (undo: the plot scenario).
#include <gtest/gtest.h>

#include "patrona/commands/PieceCopies.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

namespace {

// Checks how piece copies are spread into separate array entries and gathered again, and when the
// commands for it are enabled. A positive quantity n is a piece not yet spread; once spread, its
// head holds -n and is followed by n - 1 entries of quantity 0. The tests build a small piece
// array, set the current index and the selection that the scopes depend on, and compare the whole
// array as text.
class PieceCopiesTest : public PatronaTest {
protected:
    static Celement* Piece(const char* name, int quantity, bool onBoard)
    {
        return PieceBuilder().Box(0, 0, 10, 5).Name(name).Quantity(quantity).OnBoard(onBoard).Add();
    }
    // Name and quantity of every piece, in array order.
    static std::string Layout()
    {
        // Array order matters in this text, since the zero entries must stand directly behind
        // their head: a spread A of 3 reads A:-3 A:0 A:0.
        std::string text;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
            const Celement* p = Design().PieceArray->GetAt(i);
            text += (text.empty() ? "" : " ") + p->GetName() + ":" + std::to_string(p->GetQuantity());
        }
        return text;
    }
};

TEST_F(PieceCopiesTest, ScopesSpreadAndGatherTheirPieces)
{
    struct Case {
        const char* name;
        bool expand;
        int scope;
        std::string after;
    };
    // Each scope leaves out something different: A is off the board but selected, B is on the
    // board and current, and C with -1 is already a complete group of one, so it never changes.
    const Case cases[] = {
        {"all, a piece off the board put there first", true, CopyScopeAll, "A:-3 A:0 A:0 B:-2 B:0 C:-1"},
        {"on the board only", true, CopyScopeOnBoard, "A:3 B:-2 B:0 C:-1"},
        {"selected only", true, CopyScopeSelected, "A:-3 A:0 A:0 B:2 C:-1"},
        {"the current group", true, CopyScopeCurrentGroup, "A:3 B:-2 B:0 C:-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spreading changes the array for good, so each case starts from an empty design and
        // builds its pieces again.
        ResetPatronaState();
        Celement* a = Piece("A", 3, false);
        Piece("B", 2, true);
        Piece("C", -1, true);
        a->SetSelected(1);
        SetCurrentPieceIndex(1);
        ASSERT_EQ(c.expand ? ExpandPieceCopies(c.scope) : CollapsePieceCopies(c.scope), 1);
        EXPECT_EQ(Layout(), c.after);
        if (c.scope == CopyScopeAll) {
            EXPECT_TRUE(a->IsOnBoard()) << "a piece in the pieces bar only goes on the board";
        }
        EXPECT_EQ(Design().DocumentModified, 1);
    }
}

TEST_F(PieceCopiesTest, IncompleteGroupGetsItsMissingCopiesAndGatheringRestoresTheQuantity)
{
    // The head asks for 4 entries but only 2 are there, so spreading has to insert 2 more. B with
    // quantity 1 has nothing to spread and keeps its 1.
    Piece("A", -4, true);
    Piece("A", 0, true);
    Piece("B", 1, true);
    SetCurrentPieceIndex(2);
    ExpandPieceCopies(CopyScopeAll);
    EXPECT_EQ(Layout(), "A:-4 A:0 A:0 A:0 B:1");
    ExpandPieceCopies(CopyScopeAll);
    EXPECT_EQ(Layout(), "A:-4 A:0 A:0 A:0 B:1") << "a complete group stays as it is";
    CollapsePieceCopies(CopyScopeAll);
    EXPECT_EQ(Layout(), "A:4 B:1");
}

TEST_F(PieceCopiesTest, CommandsOffWhereTheAllOrCurrentGroupCommandDoesTheSame)
{
    Piece("A", 3, true);
    Piece("B", 1, true);
    SetCurrentPieceIndex(0);
    // The current piece is the only one with copies to spread.
    EXPECT_FALSE(IsPieceCopyCommandEnabled(666));
    // Command 672 covers the current group. As that is the only group to spread, 666 would do the
    // same and is off.
    EXPECT_TRUE(IsPieceCopyCommandEnabled(672));
    EXPECT_FALSE(IsPieceCopyCommandEnabled(670));
    EXPECT_FALSE(IsPieceCopyCommandEnabled(673));
    EXPECT_FALSE(IsPieceCopyCommandEnabled(676));
    ExpandPieceCopies(CopyScopeAll);
    EXPECT_EQ(Layout(), "A:-3 A:0 A:0 B:1") << "666 still spreads the current piece";
    // After spreading, B has moved from index 1 to 3. With B current, the group of A is no longer
    // the current one, so 673 is on and 676 off, and nothing is left for 666 to spread.
    SetCurrentPieceIndex(3);
    EXPECT_TRUE(IsPieceCopyCommandEnabled(673));
    EXPECT_FALSE(IsPieceCopyCommandEnabled(676));
    EXPECT_FALSE(IsPieceCopyCommandEnabled(666));
}

TEST_F(PieceCopiesTest, SelectedAndOnBoardScopesNeedAMixedChoice)
{
    Piece("A", 2, true);
    Piece("B", 2, false);
    Piece("C", 1, true);
    SetCurrentPieceIndex(2);
    EXPECT_TRUE(IsPieceCopyCommandEnabled(671)) << "one candidate on the board, one off it";
    EXPECT_FALSE(IsPieceCopyCommandEnabled(670)) << "nothing selected";
    // B is now selected and A is not, so 670 would do less than 666. C never counts as a candidate
    // because a quantity of 1 has no copies, which is why selecting A as well turns 670 off again.
    Design().PieceArray->GetAt(1)->SetSelected(1);
    EXPECT_TRUE(IsPieceCopyCommandEnabled(670));
    Design().PieceArray->GetAt(0)->SetSelected(1);
    EXPECT_FALSE(IsPieceCopyCommandEnabled(670)) << "every candidate selected: the same as 666";
}

}  // namespace
