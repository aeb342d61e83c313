// Grading > Sizes on the sample as a pattern maker works its grid with the mouse: the row
// clicked is the row the buttons work on (a size inserted after the base size stands
// below it, in a colour no other size has), and a click on a row's base button makes that
// size the base. The size-set page puts the second set first and the first again, each
// set keeping its own rule library. Judged by the grid as it shows, the design's size
// table, the settings, the rule library bar and the design saved and read back.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "patrona/dialogs/SizesSheet.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "patrona/testing/GradedPoints.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

namespace {

class ProgramScenarioSizesSheet : public ProgramScreenTest {
protected:
    // The size names with the base marked by a star.
    static std::vector<std::string> Sizes()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Design().SizeCount; ++i)
            names.push_back(std::string(Design().SizeTable[i].GetName()) +
                            (i == Design().BaseSizeIndex ? "*" : ""));
        return names;
    }
    // Grading > Sizes, its size-set page: the second set switched on (named Width and
    // Length) where it is not, and the first or the second set chosen to stand first.
    bool PutFirst(bool second)
    {
        AnswerDialog([second](platform::Dialog& d) {
            auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
            ASSERT_TRUE(sheet.SetActivePage(1));
            CSizesGroupNamesDlg& page = sheet.SetPage();
            if (!Design().SecondSizeSetEnabled) {
                PressButtonIn(page, CSizesGroupNamesDlg::SecondSetCheck);
                page.SetDlgItemText(CSizesGroupNamesDlg::SetOneName, "Width");
                page.SetDlgItemText(CSizesGroupNamesDlg::SetTwoName, "Length");
            }
            PressButtonIn(page, second ? CSizesGroupNamesDlg::SetTwoFirstRadio
                                       : CSizesGroupNamesDlg::SetOneFirstRadio);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"Grading", "Sizes..."});
    }
};

// The second size set switched on in the sheet and the sheet closed with OK is one step: one
// Undo takes the switch back and leaves the Edit menu's Undo as it was before the sheet (an
// empty "Sizes" step stood below the switch).
TEST_F(ProgramScenarioSizesSheet, TheSecondSetSwitchedOnIsOneStep)
{
    Start(SamplePath());
    ASSERT_FALSE(Design().SecondSizeSetEnabled);
    const std::string before = UndoItem();
    AnswerDialog([](platform::Dialog& d) {
        auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
        ASSERT_TRUE(sheet.SetActivePage(1));
        CSizesGroupNamesDlg& page = sheet.SetPage();
        PressButtonIn(page, CSizesGroupNamesDlg::SecondSetCheck);
        page.SetDlgItemText(CSizesGroupNamesDlg::SetOneName, "Width");
        page.SetDlgItemText(CSizesGroupNamesDlg::SetTwoName, "Length");
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    ASSERT_TRUE(Design().SecondSizeSetEnabled);
    ASSERT_EQ(UndoItem(), "&Undo Second size set");
    ASSERT_TRUE(Choose({"Edit", "Undo Second size set"}));
    EXPECT_FALSE(Design().SecondSizeSetEnabled);
    EXPECT_EQ(UndoItem(), before);
}

// The second set switched on and put first in one sheet, one OK: one step, which one Undo takes
// back whole and one Redo does again; the sheet opened again and closed with Cancel records none.
TEST_F(ProgramScenarioSizesSheet, TheSecondSetSwitchedOnAndPutFirstInOneSheetIsOneStep)
{
    Start(SamplePath());
    const std::string before = UndoItem();
    const int sizes = Design().SizeCount;
    const auto sheet = [this](bool change) {
        AnswerDialog([change](platform::Dialog& d) {
            auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
            ASSERT_TRUE(sheet.SetActivePage(1));
            CSizesGroupNamesDlg& page = sheet.SetPage();
            if (change) {
                PressButtonIn(page, CSizesGroupNamesDlg::SecondSetCheck);
                page.SetDlgItemText(CSizesGroupNamesDlg::SetOneName, "Width");
                page.SetDlgItemText(CSizesGroupNamesDlg::SetTwoName, "Length");
                PressButtonIn(page, CSizesGroupNamesDlg::SetTwoFirstRadio);
            }
            d.SendCommand(change ? platform::IDOK : platform::IDCANCEL);
        });
        return Choose({"Grading", "Sizes..."});
    };
    ASSERT_TRUE(sheet(true));
    ASSERT_TRUE(Design().SecondSizeSetEnabled);
    ASSERT_EQ(Design().CurrentSizeSet, 1);
    const std::string after = UndoItem();
    ASSERT_TRUE(sheet(false));
    EXPECT_EQ(UndoItem(), after);
    ASSERT_TRUE(Choose({"Edit", "Undo Sizes"}));
    EXPECT_FALSE(Design().SecondSizeSetEnabled);
    EXPECT_EQ(Design().CurrentSizeSet, 0);
    EXPECT_EQ(Design().SizeCount, sizes);
    EXPECT_EQ(UndoItem(), before);
    ASSERT_TRUE(Choose({"Edit", "Redo Sizes"}));
    EXPECT_TRUE(Design().SecondSizeSetEnabled);
    EXPECT_EQ(Design().CurrentSizeSet, 1);
    EXPECT_EQ(UndoItem(), after);
}

TEST_F(ProgramScenarioSizesSheet, ClickedRowsAndBaseButtonsAreWhatTheSheetWorksOn)
{
    Start(SamplePath());
    ASSERT_EQ(Sizes(), (std::vector<std::string>{"S", "M*", "L"}));
    bool ran = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
        CSizesPage& page = sheet.SizesPage();
        platform::Window& grid = *page.Grid().Control();
        auto base = [&](int row) {
            const std::string line = grid.GetItemText(row);
            return line.substr(line.rfind('\t') + 1, 3);
        };
        // The base row clicked (on its name), then Insert after: the new row comes below it.
        ASSERT_TRUE(platform::qt::ClickGridCell(grid, 2, SizesGridCtrl::NameCol));
        PressButtonIn(page, CSizesPage::InsertAfter);
        ASSERT_EQ(Design().SizeCount, 4);
        EXPECT_EQ(Sizes(), (std::vector<std::string>{"S", "M*", "", "L"}));
        ASSERT_TRUE(platform::qt::TypeInCell(grid, 3, SizesGridCtrl::NameCol, "ML"));
        EXPECT_EQ(Sizes(), (std::vector<std::string>{"S", "M*", "ML", "L"}));
        // A row clicked before the first: Insert before puts the new row above it.
        ASSERT_TRUE(platform::qt::ClickGridCell(grid, 1, SizesGridCtrl::NameCol));
        PressButtonIn(page, CSizesPage::InsertBefore);
        ASSERT_TRUE(platform::qt::TypeInCell(grid, 1, SizesGridCtrl::NameCol, "XS"));
        EXPECT_EQ(Sizes(), (std::vector<std::string>{"XS", "S", "M*", "ML", "L"}));
        // The new sizes are new to the settings: each has a colour no other size has (not
        // the base size's), in the design and in the grid's colour column.
        std::set<uint32_t> colours;
        for (int i = 0; i < Design().SizeCount; ++i) {
            colours.insert(Design().SizeTable[i].colour);
            EXPECT_EQ(grid.GridBackgrounds()[size_t(i + 1)][size_t(SizesGridCtrl::ColourCol)],
                      SizePaletteColour(FindNearestPaletteColor(Design().SizeTable[i].colour)));
        }
        EXPECT_EQ(colours.size(), 5u);

        // A click on the base button of the last row, then of the first: each makes it
        // the base.
        ASSERT_TRUE(platform::qt::ClickGridCell(grid, 5, SizesGridCtrl::BaseCol));
        EXPECT_EQ(base(5), "(o)");
        EXPECT_EQ(base(3), "( )");
        EXPECT_EQ(Sizes(), (std::vector<std::string>{"XS", "S", "M", "ML", "L*"}));
        EXPECT_FALSE(page.GetDlgItem(CSizesPage::DeleteSize)->IsWindowEnabled());
        ASSERT_TRUE(platform::qt::ClickGridCell(grid, 1, SizesGridCtrl::BaseCol));
        EXPECT_EQ(base(1), "(o)");
        EXPECT_EQ(base(5), "( )");
        EXPECT_EQ(Sizes(), (std::vector<std::string>{"XS*", "S", "M", "ML", "L"}));
        // The delete button works on the row clicked.
        ASSERT_TRUE(platform::qt::ClickGridCell(grid, 5, SizesGridCtrl::NameCol));
        EXPECT_TRUE(page.GetDlgItem(CSizesPage::DeleteSize)->IsWindowEnabled());
        ASSERT_TRUE(platform::qt::ClickGridCell(grid, 1, SizesGridCtrl::NameCol));
        EXPECT_FALSE(page.GetDlgItem(CSizesPage::DeleteSize)->IsWindowEnabled()) << "the base row";
        ran = true;
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    ASSERT_TRUE(ran);
    EXPECT_EQ(Sizes(), (std::vector<std::string>{"XS*", "S", "M", "ML", "L"}));

    const std::string saved = env.Path("sizes.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(saved));
    EXPECT_EQ(Sizes(), (std::vector<std::string>{"XS*", "S", "M", "ML", "L"}));
    std::set<std::string> kept;
    for (const char* size : {"XS", "S", "M", "ML", "L"})
        kept.insert(platform::GetProfileString(platform::kVelmoraIni, "ColorsSizes", size));
    EXPECT_EQ(kept.size(), 5u) << "each size's own colour is kept in the settings";
}

// The second size set switched on and put first on the sheet's size-set page, then the
// exchange taken back from the Edit menu: the first set is the first again, and so says
// the design (the set order the sheet shows and the design file keeps). The order stayed
// at the second set, so the sheet and the saved design named the sets the wrong way round.
TEST_F(ProgramScenarioSizesSheet, AnExchangeOfTheSizeSetsTakenBackPutsTheirOrderBack)
{
    Start(SamplePath());
    ASSERT_TRUE(PutFirst(true));
    ASSERT_EQ(Design().SecondSizeSetEnabled, 1);
    ASSERT_EQ(Design().CurrentSizeSet, 1);
    ASSERT_EQ(Design().SizeCount, 1) << "the second set, of one size, is the first";
    const std::string step = UndoItem();
    ASSERT_TRUE(Choose({"Edit", step}));
    EXPECT_EQ(Sizes(), (std::vector<std::string>{"S", "M*", "L"}));
    EXPECT_EQ(Design().CurrentSizeSet, 0) << "after " << step;
    ASSERT_TRUE(main->UserCommand(8249));  // Redo
    EXPECT_EQ(Design().SizeCount, 1);
    EXPECT_EQ(Design().CurrentSizeSet, 1);
    ASSERT_TRUE(main->UserCommand(8212));  // Undo
    EXPECT_EQ(Design().CurrentSizeSet, 0);

    const std::string saved = env.Path("sets.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(saved));
    EXPECT_EQ(Sizes(), (std::vector<std::string>{"S", "M*", "L"}));
    EXPECT_EQ(Design().CurrentSizeSet, 0);
    // Putting the second set first again exchanges them once more.
    ASSERT_TRUE(PutFirst(true));
    EXPECT_EQ(Design().CurrentSizeSet, 1);
    EXPECT_EQ(Design().SizeCount, 1);
}

// Each size set keeps its own rule library: the first set's library, opened from the rule
// library menu, gives way when the second set is put first (that set has none) and comes
// back when the first set is put first again, or when the exchange is taken back from the
// Edit menu. The library stayed in the bar whichever set stood first, so the second set's
// rules could only be opened over the first set's library.
TEST_F(ProgramScenarioSizesSheet, EachSizeSetKeepsItsRuleLibraryThroughAnExchange)
{
    Start(SamplePath());
    CRuleLibrary widths;
    widths.SizeNames() = {"S", "M", "L"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(3, 1);
    widths.AddRule(std::move(rule));
    const std::string path = env.Path("widths.rul");
    env.Write("widths.rul", RuleLibraryFileBytes(widths, 1, false));
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    const auto library = [] { return RuleLibraryBarState().RuleLibraryBar->Library(); };
    ASSERT_NE(library(), nullptr);

    ASSERT_TRUE(PutFirst(true));
    EXPECT_EQ(library(), nullptr);
    EXPECT_EQ(CurrentRuleFilePath(), "");
    EXPECT_EQ(OtherSetRuleFilePath(), path);
    ASSERT_TRUE(PutFirst(false));
    ASSERT_NE(library(), nullptr);
    EXPECT_EQ(library()->SizeNames(), widths.SizeNames());
    EXPECT_EQ(CurrentRuleFilePath(), path);

    ASSERT_TRUE(PutFirst(true));
    ASSERT_TRUE(Choose({"Edit", UndoItem()}));
    EXPECT_EQ(Sizes(), (std::vector<std::string>{"S", "M*", "L"}));
    ASSERT_NE(library(), nullptr) << "after the exchange was taken back";
    EXPECT_EQ(CurrentRuleFilePath(), path);
    ASSERT_TRUE(main->UserCommand(8249));  // Redo
    EXPECT_EQ(Design().SizeCount, 1);
    EXPECT_EQ(library(), nullptr);
    EXPECT_EQ(OtherSetRuleFilePath(), path);
}

// A point's grading copied while the first set stands first cannot be pasted once the
// second set, of as many sizes, is put first: what was copied are the first set's steps.
// The paste was offered and put the widths' steps on the lengths.
TEST_F(ProgramScenarioSizesSheet, GradingCopiedInOneSizeSetIsNotPastedIntoTheOther)
{
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(PutFirst(true));
    // The second set gets three sizes as the first has.
    AnswerDialog([](platform::Dialog& d) {
        CSizesPage& page = dynamic_cast<CSizesMasterDlg&>(d).SizesPage();
        PressButtonIn(page, CSizesPage::InsertBefore);
        PressButtonIn(page, CSizesPage::InsertAfter);
        platform::Window& grid = *page.Grid().Control();
        for (int row = 1; row <= 3; ++row)
            ASSERT_TRUE(
                platform::qt::TypeInCell(grid, row, SizesGridCtrl::NameCol, "L" + std::to_string(row)));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    ASSERT_EQ(Design().SizeCount, 3);
    ASSERT_TRUE(PutFirst(false));
    ASSERT_EQ(Sizes(), (std::vector<std::string>{"S", "M*", "L"}));

    ClickCell(0);
    ASSERT_TRUE(StepToGradedPoint([this] {
        return Choose({"Grading", "Gra&de point", "&Next grade point"});
    }));
    ASSERT_TRUE(Choose({"Grading", "&Copy and paste", "&Copy grading"}));
    ASSERT_TRUE(main->QueryCommand(228).enabled) << "the paste, before the exchange";
    ASSERT_TRUE(PutFirst(true));
    ASSERT_EQ(Design().SizeCount, 3);
    EXPECT_FALSE(main->QueryCommand(228).enabled) << "the paste, after the exchange";
}

// The size sets combined (Grading > Combine size sets) while a rule library over S, M and L
// is open: the combined sizes (S-R, M-R, ...) pair with none of the library's, the program
// says so, and no rule is applied to them. The pairing of the sizes before the combining
// was kept, the first three combined sizes taken for S, M and L: Apply rule to selection
// graded the point from it.
TEST_F(ProgramScenarioSizesSheet, CombinedSizeSetsAreNoLongerPairedWithTheRuleLibrary)
{
    Start(SamplePath());
    CRuleLibrary sml;
    sml.SizeNames() = {"S", "M", "L"};
    auto rule = std::make_unique<CGradeRule>();
    rule->SetName("Side");
    rule->SetSteps(3, 1);
    *rule->GetStep(0, 0) = {1.0, 0.0};
    *rule->GetStep(0, 1) = {2.0, 0.0};
    sml.AddRule(std::move(rule));
    env.Write("sml.rul", RuleLibraryFileBytes(sml, 1, false));
    // A second set of two sizes, R and T.
    ASSERT_TRUE(PutFirst(true));
    AnswerDialog([](platform::Dialog& d) {
        CSizesPage& page = dynamic_cast<CSizesMasterDlg&>(d).SizesPage();
        PressButtonIn(page, CSizesPage::InsertAfter);
        platform::Window& grid = *page.Grid().Control();
        ASSERT_TRUE(platform::qt::TypeInCell(grid, 1, SizesGridCtrl::NameCol, "R"));
        ASSERT_TRUE(platform::qt::TypeInCell(grid, 2, SizesGridCtrl::NameCol, "T"));
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Grading", "Sizes..."}));
    ASSERT_TRUE(PutFirst(false));
    AnswerFileDialog(env.Path("sml.rul"));
    ASSERT_TRUE(Choose({"Grading", "Rule &library", "&Open rule library..."}));
    ClickCell(0);
    ASSERT_TRUE(StepToGradedPoint([this] {
        return Choose({"Grading", "Gra&de point", "&Next grade point"});
    }));
    ASSERT_TRUE(main->QueryCommand(295).enabled) << "Apply rule to selection, before the combining";

    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"Grading", "C&ombine size sets"}));
    ASSERT_EQ(Sizes(), (std::vector<std::string>{"S-R", "M-R*", "L-R", "S-T", "M-T", "L-T"}));
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("do not match"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_FALSE(main->QueryCommand(295).enabled) << "Apply rule to selection, after the combining";
}

}  // namespace
