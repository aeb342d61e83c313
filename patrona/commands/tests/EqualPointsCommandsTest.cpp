// The equal-point commands at the selected position of the current piece.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/commands/EqualPointsCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/designfile/records/LinkedRecords.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/ReplaceSpecials.h"
#include "platform/types.h"

namespace {

// Fixture in which the message box is replaced by a counter with a preset answer, so the tests can
// tell whether the user was asked and choose the reply.
class EqualPointsCommands : public PieceModelFixture {
protected:
    // The current 4 x 4 piece (grade corners) with a button at (4.3, 4) of radius 0.5.
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        m_piece = CreateRectanglePiece(4, 4, 0);
        // The centre lies 0.3 from the corner (4, 4), inside the radius of 0.5, so the button
        // covers that corner. The fixture keeps a plain pointer and does not delete it.
        m_button = new CspButton(4.3, 4, 10090, nullptr, "", 0.5, 0, "");
        ReplaceSpecials(*m_piece, m_button);
        Design().CurrentPieceIndex = Design().PieceArray->IndexOfExact(m_piece);
        // The answer is read at the time of the call, so a test can change m_answer between
        // commands.
        ModelHooks().AppMessageBox = [this](const std::string&, int) {
            ++m_questions;
            return m_answer;
        };
    }
    static int SetCount() { return CountRecords(EqualPointSets()); }
    Celement* m_piece = nullptr;
    CspButton* m_button = nullptr;
    int m_questions = 0;
    int m_answer = platform::IDYES;
};

TEST_F(EqualPointsCommands, SetAtAPickedCornerAndItsDeletion)
{
    m_piece->SetPickedRange(m_piece->GetPointAt(2), nullptr);  // (4, 4)
    ASSERT_EQ(CanCreateEqualPoints(), 1);
    // Steps are compared with this count, so steps left by the setup do not matter. Creating and
    // deleting add one each.
    const int steps = GetUndoManager()->GetStepCount();
    CreateEqualPointsCommand();
    ASSERT_EQ(SetCount(), 1);
    EXPECT_EQ(EqualPointSets()->MemberCount(), 2);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    // The picked spot is already a point of the piece, so there is nothing to ask.
    EXPECT_EQ(m_questions, 0);
    // A set is there now: no second one.
    EXPECT_EQ(CanCreateEqualPoints(), 0);
    DeleteEqualPointsCommand();
    EXPECT_EQ(SetCount(), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 2);
}

// The user's reply, then the number of sets and of outline points expected after it.
struct OutlineCase {
    int answer;
    int sets;
    int points;
};

TEST_F(EqualPointsCommands, SpotOnTheOutlineBecomesAGradePointWhenTheUserAgrees)
{
    for (const OutlineCase& c : std::vector<OutlineCase>{{platform::IDNO, 0, 4}, {platform::IDYES, 1, 5}}) {
        SCOPED_TRACE(c.answer);
        // The button moves over the middle of the right edge (4, 2), between corners.
        FreeEqualPointSets();
        // Agreeing leaves a fifth point on the outline; this takes the piece back to its four
        // corners so that the counts start equal.
        while (m_piece->GetPointCount() > 4)
            m_piece->RemovePoint(m_piece->GetPointAt(3), 0, 1, 0, 1);
        // 4.3 - 0.3 = 4 and 4 - 2 = 2, so the centre lands exactly on the edge. The opposite move
        // at the end of the loop makes the same offset right for the next case.
        m_button->Move(-0.3, -2.0, -1, 0);
        m_button->SetSelection(1);
        // With no picked point, the selected button is what gives the command its position.
        m_piece->SetPickedRange(nullptr, nullptr);
        m_answer = c.answer;
        m_questions = 0;
        const int steps = GetUndoManager()->GetStepCount();
        EXPECT_EQ(CanCreateEqualPoints(), 1);
        CreateEqualPointsCommand();
        EXPECT_EQ(m_questions, 1);
        EXPECT_EQ(SetCount(), c.sets);
        EXPECT_EQ(m_piece->GetPointCount(), c.points);
        // A refusal leaves no undo step behind, just as it leaves no set and no point.
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + (c.sets ? 1 : 0));
        m_button->Move(0.3, 2.0, -1, 0);
    }
}

TEST_F(EqualPointsCommands, LabelCountsPiecesAndGroupCopies)
{
    m_piece->SetPickedRange(m_piece->GetPointAt(2), nullptr);
    CreateEqualPointsCommand();
    ASSERT_EQ(SetCount(), 1);
    m_piece->SetOnBoard(1, 0);
    m_piece->SetName("Back");
    EXPECT_EQ(FormatEqualPointSetLabel(*EqualPointSets()), "   1   Back");
    m_piece->SetOnBoard(0, 0);
    // Once the piece is off the board, its entry in the label carries a # before the name.
    EXPECT_EQ(FormatEqualPointSetLabel(*EqualPointSets()), "   1 #   Back");
}

}  // namespace
