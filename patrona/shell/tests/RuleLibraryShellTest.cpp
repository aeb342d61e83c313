// The pattern program's side of the rule library: opening a design loads the library
// it names, clearing a design lets the bar drop it, and closing the window asks about
// an unsaved library.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "patrona/testing/ProgramTest.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/rulebar/RulLibPointsGrid.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/FakeRuleBar.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"

namespace {

using platform::headless::PushMessageBoxAnswer;

// Makes `library` one over the open design's sizes holding one rule "Side" of two values
// per size step; `fill` may give the steps values.
void MakeSideRuleLibrary(CRuleLibrary& library, const std::function<void(CGradeRule&)>& fill = {})
{
    for (int i = 0; i < Design().SizeCount; ++i)
        library.SizeNames().push_back(Design().SizeTable[i].GetName());
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(Design().SizeCount, 2);
    if (fill)
        fill(*rule);
    library.AddRule(std::move(rule));
}

class RuleLibraryShell : public RuleLibraryTest {
protected:
    void SetUp() override
    {
        RuleLibraryTest::SetUp();
        ModelHooks().AppMessageBox = [](const std::string& text, int flags) {
            return platform::MessageBox(nullptr, text, "Patrona", unsigned(flags));
        };
    }
    std::string Fixture(const std::string& name)
    {
        CRuleLibrary library;
        library.SizeNames() = {"S", "M", "L"};
        library.AddRule(Rule("B", {1.5, 2.0}, 2));
        library.AddRule(Rule("A", {0.25, 0.5}, 1));
        env.Write(name, RuleLibraryFileBytes(library, 1, false));
        return env.Path(name);
    }
};

TEST_F(RuleLibraryShell, OpeningADesignLoadsTheLibraryItNames)
{
    const std::string library = Fixture("skirt.rul");
    struct Case {
        std::string named;
        std::string kept;
        size_t rules;
    };
    const Case cases[] = {
        {library, library, 2},
        {env.Path("gone.rul"), "", 0},  // a library that does not load: the design names none
    };
    for (const Case& c : cases) {
        ClearDesign(1, 0, 0);
        AddBoxPiece(0, 0, 10, 10);
        DesignRecords().DesignRuleLibrary = c.named;
        ASSERT_EQ(SaveDesignFile(env.Path("style.dsn"), 0, 1, 0), 1);
        CloseHeldDesignFile();
        DesignRecords().DesignRuleLibrary.clear();
        if (c.kept.empty())
            PushMessageBoxAnswer(platform::IDOK);  // the library cannot be opened
        OpenDesign(env.Path("style.dsn"), 0);
        EXPECT_EQ(DesignRecords().DesignRuleLibrary, c.kept) << c.named;
        EXPECT_EQ(bar.rules.size(), c.rules) << c.named;
    }
    // Clearing a design that names a library lets the bar drop it; one that names none
    // leaves the bar alone.
    DesignRecords().DesignRuleLibrary = library;
    ASSERT_EQ(LoadLibraryFile(bar, library), 1);
    ClearDesign(1, 0, 0);
    EXPECT_FALSE(bar.active);
    EXPECT_EQ(bar.label, "");
    ASSERT_EQ(LoadLibraryFile(bar, library), 1);
    DesignRecords().DesignRuleLibrary.clear();
    ClearDesign(1, 0, 0);
    EXPECT_TRUE(bar.active);
}

// The program's own bar: a library opened with the file dialog, a cell edited, the
// window closed.
TEST_F(ProgramTest, AnUnsavedRuleLibraryIsAskedAboutWhenTheWindowCloses)
{
    namespace fs = std::filesystem;
    // Save writes under the library's name in the current folder.
    struct InFolder {
        fs::path kept = fs::current_path();
        explicit InFolder(const std::string& dir) { fs::current_path(dir); }
        ~InFolder() { fs::current_path(kept); }
    } here(env.Home());
    Start(SamplePath());
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    ASSERT_GT(Design().SizeCount, 2);
    CRuleLibrary fixture;
    MakeSideRuleLibrary(fixture);
    env.Write("skirt.rul", RuleLibraryFileBytes(fixture, Design().BaseSizeIndex, false));

    platform::headless::PushDialogHandler([this](platform::Dialog& d) {
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        fd.UserSetFolder(env.Home());
        fd.UserSelect(env.Path("skirt.rul"));
        fd.UserConfirm();
    });
    ASSERT_TRUE(main->UserCommand(rulebar::OpenLibrary));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->Library(), nullptr);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar->LibraryNameControl()->GetWindowText(), "skirt");
    EXPECT_EQ(CurrentRuleFilePath(), env.Path("skirt.rul"));
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->CurrentRule(), nullptr);

    // A value typed into the grid (not yet entered): size 0's x delta of the first row.
    const int size = Design().BaseSizeIndex == 0 ? 1 : 0;
    RuleLibraryBarState().RuleLibraryBar->PointsGrid()->UserTypeInCell(CRulLibPointsGrid::RuleToRow(size),
                                                                       CRulLibPointsGrid::RuleToCol(0, true),
                                                                       size == 0 ? "-1.25" : "1.25");
    Design().DocumentModified = 0;

    // Closing stores the value still being typed, then asks; Cancel keeps the window.
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_FALSE(main->OnClose());
    EXPECT_TRUE(main->IsWindow());
    ASSERT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    EXPECT_DOUBLE_EQ(RuleLibraryBarState().RuleLibraryBar->CurrentRule()->GetStep(0, 0)->x, 1.25);
    const std::string expected =
        RuleLibraryFileBytes(*RuleLibraryBarState().RuleLibraryBar->Library(), Design().BaseSizeIndex, false);
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_EQ(platform::headless::MessageBoxes().back().text, "The rule library has been changed. Save it?");
    EXPECT_FALSE(fs::exists(env.Path("skirt.RUL")));

    platform::headless::PushMessageBoxAnswer(platform::IDYES);
    EXPECT_TRUE(main->OnClose());
    EXPECT_FALSE(main->IsWindow());
    EXPECT_EQ(env.Read("skirt.RUL"), expected);
    CRuleLibrary back;
    EXPECT_EQ(ReadRuleLibraryFile(env.Path("skirt.RUL"), back), RuleFileStatus::Ok);
    EXPECT_EQ(RuleLibraryFileBytes(back, Design().BaseSizeIndex, false), expected);
}

// A rule library edited in the bar and not saved, its design saved: File > New, File >
// Open and the recent-file entry ask about it as closing does. Cancel keeps the design
// and the library with its edit; No lets them go, and the opened design comes in.
TEST_F(ProgramTest, AnUnsavedRuleLibraryIsAskedAboutBeforeTheDesignIsReplaced)
{
    Start(SamplePath());
    CRuleLibrary fixture;
    MakeSideRuleLibrary(fixture);
    const std::string bytes = RuleLibraryFileBytes(fixture, Design().BaseSizeIndex, false);
    env.Write("skirt.rul", bytes);
    AnswerFileDialog(env.Path("skirt.rul"));
    ASSERT_TRUE(main->UserCommand(rulebar::OpenLibrary));
    ASSERT_EQ(DesignRecords().DesignRuleLibrary, env.Path("skirt.rul"));
    const int size = Design().BaseSizeIndex == 0 ? 1 : 0;
    RuleLibraryBarState().RuleLibraryBar->PointsGrid()->UserTypeInCell(CRulLibPointsGrid::RuleToRow(size),
                                                                       CRulLibPointsGrid::RuleToCol(0, true),
                                                                       size == 0 ? "-1.25" : "1.25");
    RuleLibraryBarState().RuleLibraryBar->CommitGridEdit();
    Design().DocumentModified = 0;
    const std::string other = env.Path("other.dsn");
    std::filesystem::copy_file(SamplePath(), other);

    const int commands[] = {8202, 8203, 57616};
    for (const int command : commands) {
        SCOPED_TRACE(command);
        const size_t asked = platform::headless::MessageBoxes().size();
        platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
        main->UserCommand(command);
        ASSERT_EQ(platform::headless::MessageBoxes().size(), asked + 1);
        EXPECT_EQ(platform::headless::MessageBoxes().back().text,
                  "The rule library has been changed. Save it?");
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0) << "nothing more was asked";
        EXPECT_EQ(main->GetWindowText(), "Patrona - sample.dsn");
        EXPECT_EQ(GetGroupCount(), 4);
        ASSERT_NE(RuleLibraryBarState().RuleLibraryBar->CurrentRule(), nullptr);
        EXPECT_DOUBLE_EQ(RuleLibraryBarState().RuleLibraryBar->CurrentRule()->GetStep(0, 0)->x, 1.25);
        EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    }
    platform::headless::PushMessageBoxAnswer(platform::IDNO);
    AnswerFileDialog(other);
    ASSERT_TRUE(main->UserCommand(8203));
    EXPECT_EQ(main->GetWindowText(), "Patrona - other.dsn");
    EXPECT_EQ(env.Read("skirt.rul"), bytes) << "No saves nothing";
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 0);
}

// Command 295 from the main window: the bar's selected rule goes to the selected grade
// points of the current piece as one undo step.
TEST_F(ProgramTest, TheSelectedRuleGoesToTheSelectedPoints)
{
    Start(SamplePath());
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    CRuleLibrary fixture;
    MakeSideRuleLibrary(fixture, [](CGradeRule& rule) {
        for (int k = 0; k + 1 < Design().SizeCount; ++k) {
            *rule.GetStep(0, k) = {0.5, 0.0};
            *rule.GetStep(1, k) = {0.0, 0.75};
        }
    });
    env.Write("side.rul", RuleLibraryFileBytes(fixture, Design().BaseSizeIndex, false));
    ASSERT_EQ(RuleLibraryBarState().RuleLibraryBar->LoadLibraryWithCheck(env.Path("side.rul"), 1), 1);

    ClickCell(0);
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(main->QueryCommand(rulebar::ApplyRuleToSelection).enabled);  // nothing selected
    std::vector<int> grade;
    for (int i = 0; i < piece->GetPointCount() && grade.size() < 2; ++i)
        if (piece->GetPointAt(i)->IsGradePoint())
            grade.push_back(i);
    ASSERT_EQ(grade.size(), 2u);
    for (int i = grade[0]; i <= grade[1]; ++i)
        piece->GetPointAt(i)->SetSelected(1);
    piece->SetMarkedPointA(piece->GetPointAt(grade[0]));
    ASSERT_TRUE(main->QueryCommand(rulebar::ApplyRuleToSelection).enabled);

    const auto grading = [&grade] {
        std::vector<double> v;
        const Celement* p = GetCurrentPiece();
        for (int i : grade)
            for (int k = 0; k < Design().SizeCount; ++k)
                v.insert(v.end(), {p->GetPointAt(i)->GetDX(k), p->GetPointAt(i)->GetDY(k)});
        v.push_back(p->GetPointAt(grade[0])->RuleLink().IsLinked());
        return v;
    };
    const std::vector<double> before = grading();
    const int steps = GetUndoManager()->GetStepCount();
    Design().DocumentModified = 0;
    ASSERT_TRUE(main->UserCommand(rulebar::ApplyRuleToSelection));
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    piece = GetCurrentPiece();
    const CPointRuleNames& first = piece->GetPointAt(grade[0])->RuleLink();
    const CPointRuleNames& second = piece->GetPointAt(grade[1])->RuleLink();
    EXPECT_EQ(first.ruleName, "Side");
    EXPECT_EQ(first.rowNumber, 0);
    EXPECT_EQ(second.rowNumber, 1);
    const int top = Design().SizeCount - 1;
    if (top != Design().BaseSizeIndex) {
        EXPECT_DOUBLE_EQ(piece->GetPointAt(grade[0])->GetDX(top), 0.5);
        EXPECT_DOUBLE_EQ(piece->GetPointAt(grade[1])->GetDY(top), 0.75);
    }
    EXPECT_NE(grading(), before);
    ASSERT_EQ(GetUndoManager()->Undo(), 1);
    EXPECT_EQ(grading(), before);
}

}  // namespace

namespace {

// The grading bar's rule field, typed into on screen: a rule of one row shows in the grid
// and Apply gives it to the picked point; Up steps to the rule before it, which is only
// looked up while its name stands in the field and grades the piece's grade points at the
// look-up button.
TEST_F(ProgramScreenTest, TheGradingBarLooksRulesUpByName)
{
    Start(SamplePath());
    ASSERT_NE(RuleLibraryBarState().RuleLibraryBar, nullptr);
    const int n = Design().SizeCount, base = Design().BaseSizeIndex;
    ASSERT_GT(n, 2);
    CRuleLibrary fixture;
    for (int i = 0; i < n; ++i)
        fixture.SizeNames().push_back(Design().SizeTable[i].GetName());
    const auto rule = [n](const std::string& name, std::vector<InterfacePoint> rows) {
        auto r = std::make_unique<CGradeRule>();
        r->SetName(name);
        r->SetSteps(n, static_cast<int>(rows.size()));
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            for (int k = 0; k + 1 < n; ++k)
                *r->GetStep(row, k) = rows[static_cast<std::size_t>(row)];
        return r;
    };
    fixture.AddRule(rule("Side", {{0.5, 0.0}}));
    fixture.AddRule(rule("Front", {{0.0, 0.25}, {0.0, 0.75}}));
    env.Write("rules.rul", RuleLibraryFileBytes(fixture, base, false));
    ASSERT_EQ(RuleLibraryBarState().RuleLibraryBar->LoadLibraryWithCheck(env.Path("rules.rul"), 1), 1);

    ASSERT_TRUE(main->UserCommand(8232));  // the grading bar
    ClickCell(0);
    SetToolMode(ToolModeSelect);
    // Nothing picked: a rule typed while edits apply at once has nothing to grade and
    // leaves no undo step.
    CgradeDialog* bar = GradeDialogBar();
    ASSERT_EQ(bar->ApplyImmediately, 1);
    const int unpicked = GetUndoManager()->GetStepCount();
    bar->SetDlgItemText(gradebar::RuleEdit, "Side");
    bar->OnCommand(gradebar::RuleEdit, platform::EN_CHANGE);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), unpicked);
    bar->SetDlgItemText(gradebar::RuleEdit, "");
    Celement* piece = GetCurrentPiece();
    ASSERT_NE(piece, nullptr);
    std::vector<int> grade;
    for (int i = 0; i < piece->GetPointCount(); ++i)
        if (piece->GetPointAt(i)->IsGradePoint())
            grade.push_back(i);
    ASSERT_GE(grade.size(), 3u);
    CContourPoint* picked = piece->GetPointAt(grade[2]);
    Click(picked->GetX(), picked->GetY());
    ASSERT_TRUE(picked->IsSelected());

    ASSERT_TRUE(main->UserCommand(gradebar::ApplyNow));  // edits wait for Apply
    ASSERT_EQ(bar->ApplyImmediately, 0);
    platform::Window* field = bar->GetDlgItem(gradebar::RuleEdit);
    const auto type = [&](const std::string& keys) {
        for (char c : keys)
            ASSERT_TRUE(platform::qt::PressKey(*field, c, platform::MK_SHIFT));
        Pump();
    };
    const int above = base + 1 < n ? base + 1 : base - 1;
    const double sign = above > base ? 1.0 : -1.0;
    const int steps = GetUndoManager()->GetStepCount();
    // Looked up while typed (any case): the grid shows the rule, the point is not yet graded.
    type("SIDE");
    EXPECT_EQ(field->GetWindowText(), "SIDE");
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleKindText), "P_");
    EXPECT_EQ(bar->Grid().GetValueRowCol(above + 1, gradegrid::XCol), sign > 0 ? "0.5" : "-0.5");
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    ASSERT_TRUE(platform::qt::SendMouse(*bar->GetDlgItem(gradebar::Apply), platform::MouseEvent::LDown,
                                        {4, 4}, platform::MK_LBUTTON));
    ASSERT_TRUE(
        platform::qt::SendMouse(*bar->GetDlgItem(gradebar::Apply), platform::MouseEvent::LUp, {4, 4}));
    Pump();
    piece = GetCurrentPiece();
    EXPECT_DOUBLE_EQ(piece->GetPointAt(grade[2])->GetDX(above), sign * 0.5);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);

    // Up: the rule before it in the list (sorted by name) comes into the field; a rule of
    // several rows waits for the look-up button.
    const auto grading = [&] {
        std::vector<double> v;
        for (int g : {grade[0], grade[1], grade[2]})
            v.push_back(GetCurrentPiece()->GetPointAt(g)->GetDY(above));
        return v;
    };
    const std::vector<double> before = grading();
    ASSERT_TRUE(platform::qt::PressKey(*field, VkUp));
    Pump();
    EXPECT_EQ(field->GetWindowText(), "Front");
    EXPECT_EQ(bar->GetDlgItemText(gradebar::RuleKindText), "G_");
    EXPECT_EQ(grading(), before);
    ASSERT_TRUE(platform::qt::PressKey(*field, VkUp));  // nothing before the first rule
    Pump();
    EXPECT_EQ(field->GetWindowText(), "Front");
    platform::Window* lookUp = bar->GetDlgItem(gradebar::RuleLookUp);
    ASSERT_TRUE(platform::qt::SendMouse(*lookUp, platform::MouseEvent::LDown, {4, 4}, platform::MK_LBUTTON));
    ASSERT_TRUE(platform::qt::SendMouse(*lookUp, platform::MouseEvent::LUp, {4, 4}));
    Pump();
    EXPECT_EQ(grading(), (std::vector<double>{sign * 0.25, sign * 0.75, before[2]}));
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 2);
    ASSERT_TRUE(platform::qt::PressKey(*field, VkDown));
    Pump();
    EXPECT_EQ(field->GetWindowText(), "Side");
}

}  // namespace
