// The new grade rule dialog: rows from the selected grade points of the current piece in
// order from the chosen start point, from all grade points, from an internal contour's
// point or from a constant offset; the name checked against the library (a same-named
// rule is replaced only once the new rule is stored) and equal rules pointed out.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/NewRuleDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/rulebar/tests/RuleBarFixture.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "patrona/piece/ModelHooks.h"

namespace {

using Dlg = CNewRuleDlg;
using platform::headless::MessageBoxes;
using platform::headless::PushDialogHandler;
using platform::headless::PushMessageBoxAnswer;

class NewRuleDlgTest : public RuleBarFixture {
protected:
    void SetUp() override
    {
        RuleBarFixture::SetUp();
        ASSERT_GT(Design().SizeCount, 2);
        LoadOnDesignSizes({});
        ASSERT_NE(GetCurrentRuleTable(), nullptr);
        // Ten grade points on a current piece, point k graded by its own steps.
        PieceBuilder b;
        for (int k = 0; k < 10; ++k)
            b.Point(k < 5 ? k * 10.0 : (9 - k) * 10.0, k < 5 ? 0.0 : 20.0);
        piece = b.Grade(1).OnBoard().Current().Add();
        const int base = Design().BaseSizeIndex;
        for (int k = 0; k < 10; ++k) {
            CContourPoint* p = piece->GetPointAt(k);
            p->SetName("P" + std::to_string(k + 1));
            for (int s = 0; s < Design().SizeCount; ++s)
                if (s != base) {
                    p->SetDX(s, 0.1 * (k + 1) * (s - base));
                    p->SetDY(s, -0.05 * (k + 1));
                }
        }
    }
    void Select(const std::vector<int>& indices)
    {
        for (int k : indices)
            piece->GetPointAt(k)->SetSelected(1);
    }
    // The rule's row r holds point k's grading at every size.
    void ExpectRowOfPoint(const CGradeRule& rule, int r, int k)
    {
        const CContourPoint* p = piece->GetPointAt(k);
        for (int s = 0; s < Design().SizeCount; ++s) {
            if (s == Design().BaseSizeIndex)
                continue;
            const auto [x, y] = Delta(rule, r, s);
            EXPECT_NEAR(x, p->GetDX(s), 1e-9) << "row " << r << " size " << s;
            EXPECT_NEAR(y, p->GetDY(s), 1e-9) << "row " << r << " size " << s;
        }
        EXPECT_EQ(rule.GetRowName(r), p->GetName());
    }
    // The dialog with the name typed and `more` done before OK; nothing more is asked.
    static std::unique_ptr<CGradeRule> Make(const std::string& name,
                                            std::function<void(platform::Dialog&)> more = {})
    {
        PushDialogHandler([name, more](platform::Dialog& d) {
            d.SetDlgItemText(Dlg::NameEdit, name);
            if (more)
                more(d);
            d.SendCommand(platform::IDOK);
            if (!d.ModalEnded())
                d.SendCommand(platform::IDCANCEL);
        });
        return CreateRuleFromPiece(nullptr);
    }
    static bool Shown(platform::Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }

    Celement* piece = nullptr;
};

TEST_F(NewRuleDlgTest, TheRowsBeginAtTheChosenStartPointAndWrapRound)
{
    Select({3, 6, 8});  // grade points 4, 7 and 9
    std::vector<std::string> entries;
    std::string first;
    bool startShown = false, offsetShown = true;
    auto rule = Make("Side", [&](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(Dlg::StartList);
        for (int i = 0; i < list->GetCount(); ++i)
            entries.push_back(list->GetItemText(i));
        first = list->GetItemText(list->GetCurSel());
        startShown = Shown(d, Dlg::StartList);
        offsetShown = Shown(d, Dlg::OffsetX);
        list->SetCurSel(list->FindStringExact(-1, "7"));
    });
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(entries, (std::vector<std::string>{"4", "7", "9"}));
    EXPECT_EQ(first, "4");
    EXPECT_TRUE(startShown);
    EXPECT_FALSE(offsetShown);
    EXPECT_EQ(rule->GetName(), "Side");
    ASSERT_EQ(rule->GetRowCount(), 3);
    EXPECT_EQ(rule->GetSizeCount(), Design().SizeCount);
    ExpectRowOfPoint(*rule, 0, 6);
    ExpectRowOfPoint(*rule, 1, 8);
    ExpectRowOfPoint(*rule, 2, 3);
}

TEST_F(NewRuleDlgTest, OnePointGivesOneRowWithoutTheStartListAndAllPointsGiveEveryRow)
{
    Select({5});
    bool startShown = true;
    auto one = Make("One", [&](platform::Dialog& d) { startShown = Shown(d, Dlg::StartList); });
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(startShown);
    ASSERT_EQ(one->GetRowCount(), 1);
    ExpectRowOfPoint(*one, 0, 5);

    auto all = Make("All", [](platform::Dialog& d) { d.SendCommand(Dlg::FromAllPoints); });
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->GetRowCount(), 10);
    for (int k = 0; k < 10; ++k)
        ExpectRowOfPoint(*all, k, k);
}

TEST_F(NewRuleDlgTest, AConstantOffsetGivesThePairAtEverySize)
{
    bool offsetShown = false;
    auto rule = Make("Offset", [&](platform::Dialog& d) {
        d.SendCommand(Dlg::FromOffset);
        offsetShown = Shown(d, Dlg::OffsetX) && Shown(d, Dlg::OffsetY);
        d.SetDlgItemText(Dlg::OffsetX, FormatLength(1.0));
        d.SetDlgItemText(Dlg::OffsetY, FormatLength(0.5));
    });
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(offsetShown);
    ASSERT_EQ(rule->GetRowCount(), 1);
    for (int k = 0; k + 1 < rule->GetSizeCount(); ++k) {
        EXPECT_NEAR(rule->GetStep(0, k)->x, 1.0, 1e-9);
        EXPECT_NEAR(rule->GetStep(0, k)->y, 0.5, 1e-9);
    }
}

TEST_F(NewRuleDlgTest, WithoutASelectionTheRuleComesFromAllPointsOrNothingIsMade)
{
    // Nothing selected: the rule is offered from all grade points.
    bool selectionEnabled = true, allChecked = false;
    PushDialogHandler([&](platform::Dialog& d) {
        selectionEnabled = d.GetDlgItem(Dlg::FromSelection)->IsWindowEnabled();
        allChecked = d.IsDlgButtonChecked(Dlg::FromAllPoints) == platform::BST_CHECKED;
        // No name: refused, the dialog stays open.
        d.SendCommand(platform::IDOK);
        EXPECT_FALSE(d.ModalEnded());
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(CreateRuleFromPiece(nullptr), nullptr);
    EXPECT_FALSE(selectionEnabled);
    EXPECT_TRUE(allChecked);
    ASSERT_FALSE(MessageBoxes().empty());
    EXPECT_EQ(MessageBoxes().back().text, LoadResText(Dlg::NoNameStringId, ""));
    // The selection chosen all the same gives no rows: refused too.
    EXPECT_EQ(Make("Empty", [](platform::Dialog& d) { d.SendCommand(Dlg::FromSelection); }), nullptr);
    EXPECT_EQ(MessageBoxes().back().text, LoadResText(Dlg::NoPointsStringId, ""));
    EXPECT_EQ(bar->Library()->GetRuleCount(), 0);
}

TEST_F(NewRuleDlgTest, TheSelectedPointOfAnInternalContourGivesItsRow)
{
    CspContour* contour = AddInternalContour(*piece, {{5, 5}, {15, 5}, {15, 15}}, false);
    CContourPoint* p = contour->GetPointAt(1);
    p->SetName("Dart tip");
    p->SetGradePoint(1);
    for (int s = 0; s < Design().SizeCount; ++s)
        if (s != Design().BaseSizeIndex)
            p->SetDX(s, 0.7);
    contour->SetSelectionRedraw(2);
    auto rule = Make("Inner");
    ASSERT_NE(rule, nullptr);
    ASSERT_EQ(rule->GetRowCount(), 1);
    EXPECT_EQ(rule->GetRowName(0), "Dart tip");
    const int other = Design().BaseSizeIndex == 0 ? 1 : 0;
    EXPECT_NEAR(Delta(*rule, 0, other).first, 0.7, 1e-9);
}

TEST_F(NewRuleDlgTest, AnInternalContoursRangeGivesItsGradePointsInOrder)
{
    CspContour* contour = AddInternalContour(*piece, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true);
    for (int k = 0; k < 4; ++k) {
        CContourPoint* p = contour->GetPointAt(k);
        p->SetName("C" + std::to_string(k + 1));
        p->SetGradePoint(k != 2);  // the third point is no grade point
        for (int s = 0; s < Design().SizeCount; ++s)
            if (s != Design().BaseSizeIndex)
                p->SetDY(s, 0.25 * (k + 1));
    }
    // The range from the second point round to the first.
    contour->Contour().SetMarkedPointA(contour->GetPointAt(1));
    contour->Contour().SetMarkedPointB(contour->GetPointAt(0));
    contour->SetSelectionRedraw(-1);
    EXPECT_EQ(Dlg::CountSourcePoints(false), 3);
    auto rule = Make("Yoke");
    ASSERT_NE(rule, nullptr);
    ASSERT_EQ(rule->GetRowCount(), 3);
    const int other = Design().BaseSizeIndex == 0 ? 1 : 0;
    const int expected[] = {2, 4, 1};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rule->GetRowName(r), "C" + std::to_string(expected[r]));
        EXPECT_NEAR(Delta(*rule, r, other).second, 0.25 * expected[r], 1e-9);
    }
}

// With the grading bar's grade-angle display on, a row is turned into the point's grade frame.
TEST_F(NewRuleDlgTest, TheGradeAngleDisplayTurnsTheRowsIntoTheGradeFrame)
{
    ASSERT_NE(GradeDialogBar(), nullptr);
    Select({5});
    CContourPoint* p = piece->GetPointAt(5);
    p->SetGradeAngle(std::acos(0.0));
    GradeDialogBar()->ShowGradeAngle = 1;
    auto turned = Make("Turned");
    GradeDialogBar()->ShowGradeAngle = 0;
    auto plain = Make("Plain");
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(plain, nullptr);
    const int other = Design().BaseSizeIndex == 0 ? 1 : 0;
    EXPECT_NEAR(Delta(*turned, 0, other).first, p->GetDY(other), 1e-9);
    EXPECT_NEAR(Delta(*turned, 0, other).second, -p->GetDX(other), 1e-9);
    EXPECT_NEAR(Delta(*plain, 0, other).first, p->GetDX(other), 1e-9);
}

// A name met in the library (in any case) is asked about; the dialog itself never takes
// the old rule out: that happens only when the bar stores the new one.
TEST_F(NewRuleDlgTest, ANameLongerThanALibraryFileKeepsIsRefused)
{
    Select({2});
    const size_t before = MessageBoxes().size();
    EXPECT_EQ(Make(std::string(10000, 'r')), nullptr);
    ASSERT_EQ(MessageBoxes().size(), before + 1);
    EXPECT_NE(MessageBoxes().back().text.find("rule name has 10000 characters"), std::string::npos)
        << MessageBoxes().back().text;
    const std::string longest(RuleNameMaxLength, 'r');
    auto rule = Make(longest);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->GetName(), longest);
    EXPECT_EQ(MessageBoxes().size(), before + 1);
}

TEST_F(NewRuleDlgTest, ASameNamedRuleIsReplacedOnlyWhenTheNewRuleIsStored)
{
    bar->Library()->AddRule(MakeRule("Side", Row(std::vector<double>(size_t(Design().SizeCount), 0.0))));
    bar->RefillRuleList();
    CGradeRule* old = bar->Library()->FindRule("Side");
    Select({2});

    // No: the dialog stays open; then cancelled.
    PushMessageBoxAnswer(platform::IDNO);
    EXPECT_EQ(Make("SIDE"), nullptr);
    EXPECT_EQ(MessageBoxes().back().text, LoadResText(Dlg::ReplaceStringId, ""));
    EXPECT_EQ(bar->Library()->GetRuleCount(), 1);

    // Yes, and the dialog's rule is never stored: the old rule stays.
    PushMessageBoxAnswer(platform::IDYES);
    auto unused = Make("SIDE");
    ASSERT_NE(unused, nullptr);
    unused.reset();
    ASSERT_EQ(bar->Library()->GetRuleCount(), 1);
    EXPECT_EQ(bar->Library()->GetRule(0), old);

    // Yes through the bar: the new rule takes the old one's place.
    PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(Dlg::NameEdit, "side");
        d.SendCommand(platform::IDOK);
    });
    PushMessageBoxAnswer(platform::IDYES);
    EXPECT_TRUE(main->UserCommand(rulebar::NewRuleFromPoints));
    ASSERT_EQ(bar->Library()->GetRuleCount(), 1);
    const CGradeRule* stored = bar->Library()->GetRule(0);
    EXPECT_EQ(stored->GetName(), "side");
    ExpectRowOfPoint(*stored, 0, 2);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"side"}));
    EXPECT_EQ(bar->CurrentRule(), stored);
}

TEST_F(NewRuleDlgTest, AnEqualRuleUnderAnotherNameIsPointedOut)
{
    Select({4});
    // The library's "Front" holds point 5's grading already.
    auto front = Make("Front");
    ASSERT_NE(front, nullptr);
    bar->Library()->AddRule(std::move(front));
    PushMessageBoxAnswer(platform::IDNO);
    EXPECT_EQ(Make("Back"), nullptr);
    EXPECT_NE(MessageBoxes().back().text.find("Front"), std::string::npos);
    PushMessageBoxAnswer(platform::IDYES);
    auto back = Make("Back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "Back");
    EXPECT_EQ(bar->Library()->GetRuleCount(), 1);
}

}  // namespace
