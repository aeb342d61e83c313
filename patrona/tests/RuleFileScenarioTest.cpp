// A grader opens rule data kept by an older version: a grade table file picked with
// "Open rule library..." becomes the bar's library, its records listed as rules; a
// damaged table is refused with a message and the loaded library stays. A library over
// other sizes than the design's is saved and opened again, still usable on the design, and
// follows the design's new base size. A library whose step is no number is said to be
// damaged there and grades nothing with it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "patrona/dialogs/SizesSheet.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/GradedPoints.h"
#include "patrona/testing/ProgramTest.h"

namespace {

using ProgramScenarioRuleFile = ProgramScreenTest;

std::string ListEntries()
{
    std::string out;
    platform::Window* list = RuleLibraryBarState().RuleLibraryBar->RuleListControl();
    for (int i = 0; i < list->GetCount(); ++i)
        out += (i ? "|" : "") + list->GetItemText(i);
    return out;
}

TEST_F(ProgramScenarioRuleFile, AGradeTableFileOpensAsARuleLibrary)
{
    Start(SamplePath());
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&New rule library..."}));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    CRuleLibrary* fresh = RuleLibraryBarState().RuleLibraryBar->Library();
    ASSERT_NE(fresh, nullptr);
    const platform::Bitmap before = Grab();

    // A size count no table can hold: refused, and the new library stays.
    env.Write("huge.rul", "\xFE skirt 0 2147483647\n S\n");
    AnswerFileDialog(env.Path("huge.rul"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->Library(), fresh);

    env.Write("skirt.rul", "\xFE skirt 1 3\n S\n M\n L\n"
                           "0 front\n  -1.00  -0.50\n   0.00   0.00\n   1.25   0.50\n"
                           "2 waist\n   0.75   0.00\n   0.75   0.00\n   0.75   0.00\n");
    AnswerFileDialog(env.Path("skirt.rul"));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    CRuleLibrary* library = RuleLibraryBarState().RuleLibraryBar->Library();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->SizeNames(), (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(ListEntries(), "front|waist");
    const CGradeRule* front = library->FindRule("front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetStep(0, 0)->x, 1.0);
    EXPECT_EQ(front->GetStep(0, 1)->y, 0.5);
    EXPECT_EQ(library->FindRule("waist")->GetStep(0, 0)->x, 0.75);
    EXPECT_GT(ChangedPixels(before, Grab()), 20) << "the bar lists the rules";
    Shot("grade-table");
}

// The design runs XS to L with its base M at index 2, the library S to XL with its base M
// at index 1: the sizes pair by name. Saved as a file and opened again, the library keeps
// its base M and still grades the design's points (S one below M, L two above). The save
// stored the design's base index, 2, which in the library is L: the library came back
// with its base on another size than the design's, its sizes said not to match the
// design's, and no rule could be applied.
TEST_F(ProgramScenarioRuleFile, ALibraryOverOtherSizesIsSavedWithItsOwnBase)
{
    Start(SamplePath());
    ClickCell(0);
    InsertSizesCommand(0, 1);
    Design().SizeTable[0].SetName("XS");
    ASSERT_EQ(Design().BaseSizeIndex, 2);
    CRuleLibrary written;
    written.SizeNames() = {"S", "M", "L", "XL"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(4, 1);
    for (int k = 0; k < 3; ++k)
        *rule->GetStep(0, k) = {k + 1.0, 0.0};
    written.AddRule(std::move(rule));
    env.Write("given.rul", RuleLibraryFileBytes(written, 1, false));
    const auto open = [this](const std::string& name) {
        AnswerFileDialog(env.Path(name));
        ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
        ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    };
    open("given.rul");
    AnswerFileDialog(env.Path("saved.rul"));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "Save rule library &as..."}));
    CRuleLibrary saved;
    ASSERT_EQ(ReadRuleLibraryFile(env.Path("saved.rul"), saved), RuleFileStatus::Ok);
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 1) << "the base the file holds, M";
    EXPECT_EQ(saved.SizeNames(), written.SizeNames());
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Close rule library"}));

    // Opened again it asks nothing and grades a point from its rule.
    open("saved.rul");
    ASSERT_TRUE(StepToGradedPoint([this] {
        return Choose({"Grading", "Gra&de point", "&Next grade point"});
    }));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "App&ly rule to selection"}));
    const Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    const CContourPoint* graded = nullptr;
    for (int i = 0; i < piece->GetPointCount() && !graded; ++i)
        if (piece->GetPointAt(i)->IsSelected())
            graded = piece->GetPointAt(i);
    ASSERT_NE(graded, nullptr);
    EXPECT_NEAR(graded->GetXAtSize(1) - graded->GetXAtSize(2), -1.0, 1e-9);
    EXPECT_NEAR(graded->GetXAtSize(3) - graded->GetXAtSize(2), 2.0, 1e-9);
    EXPECT_TRUE(graded->IsRuleLinked());
}

// A library whose rule Side holds a step that is no number (after a rule Hem that is
// sound) opens with a message naming the damage, with Hem alone: the step is never put on
// a point, and the design saved afterwards opens whole. The step was read and applied:
// the point's size S stood at no number, the design saved without a word and could not
// be opened again.
TEST_F(ProgramScenarioRuleFile, AStepThatIsNoNumberIsDamageAndGradesNothing)
{
    Start(SamplePath());
    ClickCell(0);
    CRuleLibrary written;
    written.SizeNames() = {"S", "M", "L"};
    for (const char* name : {"Hem", "Side"}) {
        auto rule = std::make_unique<CGradeRule>();
        rule->SetName(name);
        rule->SetSteps(3, 1);
        *rule->GetStep(0, 0) = {name[0] == 'S' ? std::nan("") : 1.0, 0.0};
        *rule->GetStep(0, 1) = {1.0, 0.0};
        written.AddRule(std::move(rule));
    }
    env.Write("bad.rul", RuleLibraryFileBytes(written, 1, false));
    AnswerFileDialog(env.Path("bad.rul"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("damaged: a step that is not a number"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    const CRuleLibrary* library = RuleLibraryBarState().RuleLibraryBar->Library();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(ListEntries(), "Hem");

    // Every rule the list offers goes on a grade point.
    ASSERT_TRUE(StepToGradedPoint([this] {
        return Choose({"Grading", "Gra&de point", "&Next grade point"});
    }));
    platform::Window* list = RuleLibraryBarState().RuleLibraryBar->RuleListControl();
    for (int i = 0; i < list->GetCount(); ++i) {
        list->SetCurSel(i);
        RuleLibraryBarState().RuleLibraryBar->OnSelectRule();
        ASSERT_TRUE(Choose({"Grading", "Rule &library", "App&ly rule to selection"}));
    }
    const auto finite = [] {
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
            const Celement* piece = Design().PieceArray->GetAt(i);
            for (int j = 0; j < piece->GetPointCount(); ++j)
                for (int k = 0; k < Design().SizeCount; ++k)
                    if (!std::isfinite(piece->GetPointAt(j)->GetXAtSize(k)))
                        return false;
        }
        return true;
    };
    EXPECT_TRUE(finite());
    const std::string saved = env.Path("graded.dsn");
    ASSERT_TRUE(SaveAs(saved));
    AnswerMessageBox(platform::IDOK);  // the design names the library: it is read again
    ASSERT_TRUE(Open(saved));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4);
}

// The design's base moved from M to L (Grading > Sizes, L's base button) while a library
// over S to XL is open: the library's base follows to its L and its rules still grade
// the design (S three below L, M two below). Its base stayed on M, the library's sizes
// were said not to match the design's, and no rule could be applied.
TEST_F(ProgramScenarioRuleFile, ALibraryOverOtherSizesFollowsANewBaseSize)
{
    Start(SamplePath());
    ClickCell(0);
    CRuleLibrary written;
    written.SizeNames() = {"S", "M", "L", "XL"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(4, 1);
    for (int k = 0; k < 3; ++k)
        *rule->GetStep(0, k) = {k + 1.0, 0.0};
    written.AddRule(std::move(rule));
    env.Write("sxl.rul", RuleLibraryFileBytes(written, 1, false));
    AnswerFileDialog(env.Path("sxl.rul"));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    ASSERT_EQ(Design().BaseSizeIndex, 1);

    AnswerDialog([](platform::Dialog& d) {
        CSizesPage& page = dynamic_cast<CSizesMasterDlg&>(d).SizesPage();
        ASSERT_TRUE(platform::qt::ClickGridCell(*page.Grid().Control(), 3, SizesGridCtrl::BaseCol));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    ASSERT_EQ(Design().BaseSizeIndex, 2);
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 2) << "the library's L";

    ASSERT_TRUE(StepToGradedPoint([this] {
        return Choose({"Grading", "Gra&de point", "&Next grade point"});
    }));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "App&ly rule to selection"}));
    const Celement* piece = GetCurrentPiece();
    const CContourPoint* graded = nullptr;
    for (int i = 0; i < piece->GetPointCount() && !graded; ++i)
        if (piece->GetPointAt(i)->IsSelected())
            graded = piece->GetPointAt(i);
    ASSERT_NE(graded, nullptr);
    EXPECT_NEAR(graded->GetXAtSize(0) - graded->GetXAtSize(2), -3.0, 1e-9);
    EXPECT_NEAR(graded->GetXAtSize(1) - graded->GetXAtSize(2), -2.0, 1e-9);
}

}  // namespace
