// The rule list of the rule library bar and its commands: the list in the library's sort
// order, rules deleted, renamed and made from points, the commands reached from the main
// window and from the bar's context menu.
#include <algorithm>

#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/rulebar/tests/RuleBarFixture.h"

namespace {

class RuleListTest : public RuleBarFixture {
protected:
    // Rules named as given over the five sizes (base 2), each with x steps next to the
    // base growing with its place in the list.
    CRuleLibrary& Named(const std::vector<std::string>& names)
    {
        RuleDataSizes().RuleBaseIndex = 2;
        std::vector<std::unique_ptr<CGradeRule>> rules;
        // The step grows by one per name, so the order by x is the reverse of the order given:
        // Waist, Bust, Hip get 1, 2 and 3, and sorting by x puts Hip first.
        double step = 1;
        for (const std::string& name : names) {
            rules.push_back(MakeRule(name, Row({-step, -step, 0, step, step})));
            step += 1;
        }
        return Load(FiveSizes(), 2, std::move(rules));
    }
    // The rename prompt answered with a text (nullptr: cancelled).
    static void AnswerPrompt(const char* text)
    {
        // The handler keeps the pointer and not a copy of the text, so the string has to live
        // until the rename command has run.
        platform::headless::PushDialogHandler([text](platform::Dialog& d) {
            if (!text) {
                d.SendCommand(platform::IDCANCEL);
                return;
            }
            d.SetDlgItemText(CPromptDlg::ValueEdit, text);
            d.SendCommand(platform::IDOK);
        });
    }
    void SelectEntry(int index)
    {
        // Setting the selection from code sends no notification, as with a combo box on Windows,
        // so the bar is told of the change by hand; its current rule and grid would not follow
        // otherwise.
        bar->RuleListControl()->SetCurSel(index);
        bar->OnCommand(rulebar::RuleList, platform::CBN_SELCHANGE);
    }
};

TEST_F(RuleListTest, TheListFollowsTheSortKeyAndKeepsTheFirstRuleSelected)
{
    Named({"Waist", "Bust", "Hip"});
    // Sorted by name; the rule that stood first before the sort is selected and shown.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Bust", "Hip", "Waist"}));
    EXPECT_EQ(Selected(), "Waist");
    EXPECT_EQ(bar->CurrentRule()->GetName(), "Waist");
    // Row 6 is the last size, XL, as the grid has one row more than there are sizes; column 1 is
    // x. Waist was given step 1.
    EXPECT_EQ(Grid().GetValueRowCol(6, 1), FormatLength(1));
    // Sorted by x step from the main window (largest first): labels carry the step.
    EXPECT_TRUE(main->UserCommand(rulebar::SortByX));
    EXPECT_EQ(Entries(), (std::vector<std::string>{" 3.00  Hip", " 2.00  Bust", " 1.00  Waist"}));
    // Bust was first in the list by name, so it is selected now, although Waist was selected
    // before the sort.
    EXPECT_EQ(Selected(), " 2.00  Bust");
    EXPECT_EQ(bar->CurrentRule()->GetName(), "Bust");
    EXPECT_EQ(Grid().GetValueRowCol(6, 1), FormatLength(2));
    EXPECT_TRUE(main->UserCommand(rulebar::SortByName));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Bust", "Hip", "Waist"}));
    // Sorting is no change of the library.
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 0);
}

TEST_F(RuleListTest, DeletingSelectsTheNextRuleOrThePreviousOrNone)
{
    CRuleLibrary& library = Named({"A", "B", "C"});
    SelectEntry(1);
    EXPECT_TRUE(main->UserCommand(rulebar::DeleteRule));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A", "C"}));
    // C has moved up to index 1, where B was. The next delete takes the last entry, so there the
    // selection falls back to A.
    EXPECT_EQ(Selected(), "C");
    EXPECT_EQ(library.GetRuleCount(), 2);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    EXPECT_TRUE(main->UserCommand(rulebar::DeleteRule));
    EXPECT_EQ(Selected(), "A");
    EXPECT_EQ(bar->CurrentRule()->GetName(), "A");
    EXPECT_TRUE(main->UserCommand(rulebar::DeleteRule));
    EXPECT_EQ(Selected(), "(none)");
    EXPECT_EQ(bar->CurrentRule(), nullptr);
    EXPECT_EQ(library.GetRuleCount(), 0);
    EXPECT_EQ(Grid().GetColCount(), 0);
    // Nothing selected: deleting and renaming are not offered.
    EXPECT_FALSE(main->QueryCommand(rulebar::DeleteRule).enabled);
    EXPECT_FALSE(main->QueryCommand(rulebar::RenameRule).enabled);
}

TEST_F(RuleListTest, RenamingKeepsNamesApartAndShort)
{
    struct Case {
        const char* typed;
        int answer;  // to the replace question; 0: none expected
        std::vector<std::string> entries;
        const char* selected;
    };
    // Longer than a name may be: the first 99 characters are kept. The entry stays first although
    // n comes after B and C, because a rename changes the entry in place and does not sort the
    // list again.
    const std::string longName(120, 'n');
    const Case cases[] = {
        {"a", 0, {"A", "B", "C"}, "A"},  // a change of case only: nothing
        {"B", platform::IDNO, {"A", "B", "C"}, "A"},
        {"B", platform::IDYES, {"B", "C"}, "B"},  // B replaced by the renamed A
        {"", 0, {"A", "B", "C"}, "A"},
        {nullptr, 0, {"A", "B", "C"}, "A"},
        {longName.c_str(), 0, {longName.substr(0, 99), "B", "C"}, nullptr},
    };
    for (const Case& c : cases) {
        CRuleLibrary& library = Named({"A", "B", "C"});
        // Fetched again on each pass, as each one loads a new library. The address is kept so
        // that, once B is replaced, the check of the item data can tell the renamed A from the old
        // B.
        CGradeRule* renamed = library.FindRule("A");
        SelectEntry(0);
        RuleLibraryBarState().RuleLibraryModified = 0;
        AnswerPrompt(c.typed);
        const size_t boxes = platform::headless::MessageBoxes().size();
        if (c.answer)
            platform::headless::PushMessageBoxAnswer(c.answer);
        EXPECT_TRUE(main->UserCommand(rulebar::RenameRule));
        EXPECT_EQ(platform::headless::MessageBoxes().size(), boxes + (c.answer ? 1 : 0));
        EXPECT_EQ(Entries(), c.entries) << (c.typed ? c.typed : "(cancel)");
        EXPECT_EQ(Selected(), c.selected ? c.selected : c.entries[0]);
        EXPECT_EQ(library.GetRuleCount(), static_cast<int>(c.entries.size()));
        EXPECT_EQ(bar->RuleListControl()->GetItemData(bar->RuleListControl()->GetCurSel()),
                  reinterpret_cast<intptr_t>(renamed));
        // The library counts as modified when the rename took effect, which the first entry shows:
        // typing a, an empty name, No or Cancel leaves A there and the flag at 0.
        EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, c.entries[0] != "A" ? 1 : 0);
    }
}

TEST_F(RuleListTest, ARenamedEntryShowsThePlainNameUntilTheNextRefill)
{
    Named({"A", "B"});
    EXPECT_TRUE(main->UserCommand(rulebar::SortByY));
    // Kept from before the rename, so that the second entry can be shown to have its old label
    // still.
    const std::vector<std::string> labels = Entries();
    SelectEntry(0);
    const std::string name = bar->CurrentRule()->GetName();
    AnswerPrompt("Z");
    EXPECT_TRUE(main->UserCommand(rulebar::RenameRule));
    EXPECT_EQ(Entries()[0], "Z");
    EXPECT_EQ(Entries()[1], labels[1]);
    bar->RefillRuleList();
    EXPECT_EQ(bar->Library()->FindRule("Z")->GetLabel(2), Entries()[name == "A" ? 1 : 0]);
}

TEST_F(RuleListTest, ANewRuleWithoutALibraryMakesOne)
{
    // Without the new-rule dialog the command says so and changes nothing.
    RuleBarHooks().NewRuleDialog = nullptr;
    bar->OnNewRuleFromPoints();
    ASSERT_FALSE(platform::headless::MessageBoxes().empty());
    EXPECT_NE(platform::headless::MessageBoxes().back().text.find("not available"), std::string::npos);
    EXPECT_EQ(bar->Library(), nullptr);
    int asked = 0;
    // Takes the place of the new-rule dialog: the first call hands over a rule of one row, the
    // second returns null, after which the library must still have one rule. The rule gets as many
    // steps as the design has sizes, in line with the grid's row count below.
    RuleBarHooks().NewRuleDialog = [&](CRulLibDlg&) -> std::unique_ptr<CGradeRule> {
        if (++asked == 2)
            return nullptr;  // cancelled
        auto rule = std::make_unique<CGradeRule>();
        rule->SetSteps(Design().SizeCount, 1);
        rule->SetName("From points");
        return rule;
    };
    EXPECT_TRUE(bar->RunCommand(rulebar::NewRuleFromPoints2));
    ASSERT_NE(bar->Library(), nullptr);
    EXPECT_EQ(GetCurrentRuleLibrary(), bar->Library());
    EXPECT_EQ(bar->Library()->GetRuleCount(), 1);
    EXPECT_EQ(Selected(), "From points");
    EXPECT_EQ(Grid().GetRowCount(), Design().SizeCount + 1);
    EXPECT_EQ(Grid().GetColCount(), 2);
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    bar->RunCommand(rulebar::NewRuleFromPoints2);
    EXPECT_EQ(bar->Library()->GetRuleCount(), 1);
}

TEST_F(RuleListTest, EachSizeSetKeepsItsOwnLibraryPathAndFlag)
{
    CRuleLibrary& first = Named({"A", "B"});
    CurrentRuleFilePath() = "/rules/first.rul";
    RuleLibraryBarState().RuleLibraryModified = 1;
    // The library, its path and its modified flag change places together. The other set had no
    // library, so the bar is left with none, and the list and the grid are emptied.
    bar->ExchangeSizeSetLibraries();
    EXPECT_EQ(bar->Library(), nullptr);
    EXPECT_EQ(bar->OtherLibrary(), &first);
    EXPECT_EQ(GetCurrentRuleLibrary(), nullptr);
    EXPECT_EQ(CurrentRuleFilePath(), "");
    EXPECT_EQ(OtherSetRuleFilePath(), "/rules/first.rul");
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 0);
    EXPECT_EQ(RuleLibraryBarState().OtherSetRuleLibraryModified, 1);
    EXPECT_EQ(Entries(), std::vector<std::string>{});
    EXPECT_EQ(bar->CurrentRule(), nullptr);
    EXPECT_EQ(Grid().GetColCount(), 0);
    // A second exchange undoes the first; comparing addresses shows that it is the same library
    // and not one read again from its file.
    bar->ExchangeSizeSetLibraries();
    EXPECT_EQ(bar->Library(), &first);
    EXPECT_EQ(GetCurrentRuleLibrary(), &first);
    EXPECT_EQ(CurrentRuleFilePath(), "/rules/first.rul");
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryModified, 1);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Selected(), "A");
}

TEST_F(RuleListTest, TheBarsContextMenuCarriesTheMainWindowsCommands)
{
    Named({"B", "A"});
    // The answer is queued first because the menu asks for it during the click. The chosen command
    // has run when OnMouse returns: sorting by x, which is sort mode 1.
    platform::headless::PushPopupMenuAnswer(rulebar::SortByX);
    bar->OnMouse({platform::MouseEvent::RDown, {30, 30}, platform::MK_RBUTTON, 0});
    ASSERT_FALSE(platform::headless::PopupMenus().empty());
    std::vector<int> ids;
    for (const platform::MenuItem& item : platform::headless::PopupMenus().back())
        ids.push_back(item.id);
    EXPECT_NE(std::find(ids.begin(), ids.end(), rulebar::RenameRule), ids.end());
    EXPECT_EQ(bar->Library()->GetSortMode(), 1);
    // Without a selected entry the rule commands are left out.
    bar->RuleListControl()->SetCurSel(-1);
    // With 0 the menu closes without a choice, as the list of its items is what matters here.
    platform::headless::PushPopupMenuAnswer(0);
    bar->OnMouse({platform::MouseEvent::RDown, {30, 30}, platform::MK_RBUTTON, 0});
    for (const platform::MenuItem& item : platform::headless::PopupMenus().back())
        EXPECT_NE(item.id, rulebar::DeleteRule);
}

}  // namespace
