// The library check: the design's rule-linked points compared with their rules, each
// mismatching point asked about in the mismatch dialog and graded again as answered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/RuleMismatchDlg.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rulebar/tests/RuleBarFixture.h"
#include "platform/headless.h"

namespace {

// Starts each test with three grade points linked to rule A that no longer match it, because the
// rule was changed after they were graded. The tests queue dialog answers, run the check and read
// from Matching which points were graded again.
class RuleCheck : public RuleBarFixture {
protected:
    void SetUp() override
    {
        RuleBarFixture::SetUp();
        piece = Design().PieceArray->GetAt(0);
        ASSERT_NE(piece, nullptr);
        const int base = Design().BaseSizeIndex;
        // Half a unit per size, counted from the base: with five sizes and base 2 this gives -1,
        // -0.5, 0, 0.5, 1. The base itself gets 0, and Row makes each y ten times its x.
        std::vector<double> xs;
        for (int k = 0; k < Design().SizeCount; ++k)
            xs.push_back(0.5 * (k - base));
        std::vector<std::unique_ptr<CGradeRule>> rules;
        rules.push_back(MakeRule("A", Row(xs)));
        LoadOnDesignSizes(std::move(rules));
        // The rule belongs to the bar's library, so this pointer is good only as long as that
        // library stays loaded.
        rule = bar->Library()->FindRule("A");
        ASSERT_NE(rule, nullptr);
        // Three grade points of the first piece graded from the rule, then the rule changed.
        for (int i = 0; i < piece->GetPointCount() && linked.size() < 3; ++i)
            if (CContourPoint* p = piece->GetPointAt(i); p->IsGradePoint()) {
                // Applying the rule also links the point to it by name; the check later finds its
                // points through that link.
                p->ApplyRule(0, *rule, false, 0.0);
                linked.push_back(p);
                places.push_back(i);
            }
        // The tests index the first three linked points, so a piece with fewer grade points has to
        // stop here.
        ASSERT_EQ(linked.size(), 3u);
        ASSERT_TRUE(linked[0]->MatchesRule(0, *rule));
        const int top = Design().SizeCount - 1;
        // Only the delta at the last size changes. The match before and the mismatch after show
        // that this alone makes the check ask.
        rule->SetDelta(0, top, 3.0, 4.0, true, RuleDataSizes().RuleBaseIndex);
        ASSERT_FALSE(linked[0]->MatchesRule(0, *rule));
    }
    // The next mismatch dialogs answer with these ids; the questions asked are kept.
    void Answer(const std::vector<int>& answers)
    {
        // One handler is queued for each answer and they are used in order, so the first id
        // answers the first point asked about.
        for (int id : answers)
            platform::headless::PushDialogHandler([this, id](platform::Dialog& d) {
                auto* question = dynamic_cast<CRuleMismatchDlg*>(&d);
                ASSERT_NE(question, nullptr);
                asked.push_back(question->GetDlgItemText(CRuleMismatchDlg::QuestionText));
                d.EndDialog(id);
            });
    }
    // Compares the points with the rule as it is now, in the order of linked, so changing the rule
    // changes the result without touching a point.
    std::vector<bool> Matching() const
    {
        std::vector<bool> out;
        for (const CContourPoint* p : linked)
            out.push_back(p->MatchesRule(0, *rule));
        return out;
    }

    Celement* piece = nullptr;
    CGradeRule* rule = nullptr;
    std::vector<CContourPoint*> linked;
    std::vector<int> places;  // the linked points' places on the contour
    std::vector<std::string> asked;
};

TEST_F(RuleCheck, TheAnswersDecideWhichPointsAreGradedAgain)
{
    struct Case {
        const char* what;
        std::vector<int> answers;
        int questions;
        std::vector<bool> matching;
    };
    using D = CRuleMismatchDlg;
    // In the last case closing the dialog leaves the first point but does not end the check: the
    // second is asked about and graded, and leaving all ends it at the third, which makes three
    // questions. An answer for all covers the current point too, so "leave, then grade the rest"
    // needs two.
    const Case cases[] = {
        {"leave all at once", {D::LeaveAllButton}, 1, {false, false, false}},
        {"grade all at once", {D::RegradeAllButton}, 1, {true, true, true}},
        {"grade, leave, grade", {D::RegradeButton, D::LeaveButton, D::RegradeButton}, 3, {true, false, true}},
        {"leave, then grade the rest", {D::LeaveButton, D::RegradeAllButton}, 2, {false, true, true}},
        {"closed: left, asked on",
         {platform::IDCANCEL, D::RegradeButton, D::LeaveAllButton},
         3,
         {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int top = Design().SizeCount - 1;
        // Earlier cases may have graded some points to the changed rule. The rule goes back to 1
        // and 2, all points are graded from it, and only then does it change to 3 and 4, so each
        // case starts with three mismatches.
        rule->SetDelta(0, top, 1.0, 2.0, true, RuleDataSizes().RuleBaseIndex);
        for (CContourPoint* p : linked)
            p->ApplyRule(0, *rule, false, 0.0);
        rule->SetDelta(0, top, 3.0, 4.0, true, RuleDataSizes().RuleBaseIndex);
        ASSERT_EQ(Matching(), (std::vector<bool>{false, false, false}));
        asked.clear();
        Answer(c.answers);
        // The result is 1 whatever the answers were, even when every point is left as it is.
        EXPECT_EQ(bar->LoadLibraryWithCheck("", 0), 1);
        EXPECT_EQ(static_cast<int>(asked.size()), c.questions);
        // No handler left over means that every queued answer was used; together with the count of
        // questions this rules out one too few or too many.
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
        EXPECT_EQ(Matching(), c.matching);
        for (const CContourPoint* p : linked)
            EXPECT_FALSE(p->IsSelected()) << "the point asked about is unmarked again";
    }
}

TEST_F(RuleCheck, TheQuestionNamesThePieceTheRuleAndWhenShownThePoint)
{
    // The bit is cleared first, so the question must come without a point number whatever the
    // sample file has set.
    Design().ShowModePiece &= ~0x400000u;
    Answer({CRuleMismatchDlg::LeaveAllButton});
    bar->LoadLibraryWithCheck("", 0);
    ASSERT_EQ(asked.size(), 1u);
    // A piece without a name is expected under its number counted from 1, and this is the piece at
    // index 0.
    const std::string name = piece->GetName().empty() ? "1" : piece->GetName();
    EXPECT_NE(asked[0].find(name), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("A"), std::string::npos) << asked[0];
    EXPECT_EQ(asked[0].find("(point"), std::string::npos) << asked[0];

    // With the grade points numbered the question gives the point's number.
    Design().ShowModePiece |= 0x400000u;
    asked.clear();
    Answer({CRuleMismatchDlg::LeaveAllButton});
    bar->LoadLibraryWithCheck("", 0);
    ASSERT_EQ(asked.size(), 1u);
    // The first linked point is also the first grade point along the contour, hence number 1.
    EXPECT_NE(asked[0].find("(point 1)"), std::string::npos) << asked[0];
}

TEST_F(RuleCheck, UnknownRulesAndLibrariesWithoutRulesAskNothing)
{
    // A link to a rule the library lacks (names compare with case) is passed over.
    for (CContourPoint* p : linked)
        p->RuleLink().ruleName = "a";
    // Links that find no rule still give 1, because the library has rules; only the empty library
    // below gives 0.
    EXPECT_EQ(bar->LoadLibraryWithCheck("", 0), 1);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    std::vector<std::unique_ptr<CGradeRule>> none;
    LoadOnDesignSizes(std::move(none));
    EXPECT_EQ(bar->LoadLibraryWithCheck("", 0), 0);
}

// A CAD import that names a grading table takes its rules without a question.
TEST_F(RuleCheck, APendingGradingTableGradesEveryPointWithoutAsking)
{
    // No answer is queued: the pending name alone makes the check grade all three points.
    PendingGradingTableName() = "SKIRT.txt";
    EXPECT_EQ(bar->LoadLibraryWithCheck("", 0), 1);
    EXPECT_EQ(Matching(), (std::vector<bool>{true, true, true}));
}

TEST_F(RuleCheck, APieceOffTheBoardIsPutOnItWhenAskedAbout)
{
    // The piece is taken off the board and no piece is current, so both have to be brought about
    // by the check itself.
    piece->SetOnBoard(0, 0);
    SetCurrentPieceIndex(-1);
    bool onBoard = false, current = false, marked = false;
    // The state is read while the question is open, since the point's mark is taken off again once
    // the check is done.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        onBoard = piece->IsOnBoard() != 0;
        current = GetCurrentPiece() == piece;
        marked = linked[0]->IsSelected() != 0;
        d.EndDialog(CRuleMismatchDlg::LeaveAllButton);
    });
    bar->LoadLibraryWithCheck("", 0);
    EXPECT_TRUE(onBoard);
    EXPECT_TRUE(current);
    EXPECT_TRUE(marked);
}

// The main window's re-check is one undo step named as the library's application.
TEST_F(RuleCheck, TheMainWindowsCheckIsOneUndoStep)
{
    // The growth at the last size is noted before grading, as that is the only size where the rule
    // differs from the points.
    const std::vector<double> before{linked[0]->GetDX(Design().SizeCount - 1),
                                     linked[1]->GetDX(Design().SizeCount - 1)};
    Answer({CRuleMismatchDlg::RegradeAllButton});
    ASSERT_TRUE(main->UserCommand(gradingcmd::ApplyRuleLibraryCommand));
    EXPECT_EQ(Matching(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(GetUndoManager()->GetUndoName(), "Apply rule library");
    ASSERT_TRUE(main->UserCommand(8212));
    // The point is fetched again by its place on the contour instead of through linked, so the
    // check does not depend on the undo keeping the same objects.
    CContourPoint* first = Design().PieceArray->GetAt(0)->GetPointAt(places[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->GetDX(Design().SizeCount - 1), before[0]);
}

// Opening a library checks outside any command: the points graded again are one undo
// step all the same, and a check that changes nothing leaves none.
TEST_F(RuleCheck, ACheckOnOpeningIsOneUndoStep)
{
    // Steps are counted from here, so whatever starting the program and loading the library left
    // on the undo stack does not matter.
    const int steps = GetUndoManager()->GetStepCount();
    Answer({CRuleMismatchDlg::RegradeAllButton});
    EXPECT_EQ(bar->LoadLibraryWithCheck("", 0), 1);
    EXPECT_EQ(Matching(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(GetUndoManager()->IsStepOpen());
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(GetUndoManager()->GetUndoName(), "Apply rule library");
    // After the first check every point matches, so the second asks nothing. The stack's entries
    // are compared as well as the steps, so a stray entry would show even if the step count stayed
    // the same.
    const int entries = GetUndoManager()->GetUndoStack().GetSize();
    EXPECT_EQ(bar->LoadLibraryWithCheck("", 0), 1);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(GetUndoManager()->GetUndoStack().GetSize(), entries);
}

// The dialog opens where it was when last closed.
TEST_F(RuleCheck, TheDialogComesBackWhereItWasClosed)
{
    // One check opens both dialogs: the first is moved and answered for its own point only, so the
    // second point brings up the next one. Just the corner is compared, not the size.
    platform::Rect first{}, second{};
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        d.MoveWindow(platform::Rect{40, 50, 460, 200}, false);
        // The place is read back after the move, so the comparison uses what the window really
        // took on.
        first = d.GetWindowRect();
        d.EndDialog(CRuleMismatchDlg::LeaveButton);
    });
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        second = d.GetWindowRect();
        d.EndDialog(CRuleMismatchDlg::LeaveAllButton);
    });
    bar->LoadLibraryWithCheck("", 0);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.top);
}

}  // namespace
