// View > Customise tool bars... in the running program: the sheet has a box for each of the
// ten tool bars, named and ticked as the window shows them, and a Commands page listing each
// bar's buttons under its title with the chosen button's prompt; a box ticked shows its bar,
// Cancel changes nothing. The item was greyed, with no sheet behind it.
#include <string>
#include <vector>

#include "lumdialogs/ToolBarSheetPages.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/HookSlotCheck.h"
#include "platform/testing/LabelFit.h"

namespace {

using ToolBarSheetProgramTest = ProgramScreenTest;

TEST_F(ToolBarSheetProgramTest, TheSheetListsTheBarsAndTheirButtonsAndShowsABar)
{
    Start(SamplePath());
    const int grading = 59398;  // the Grading bar, hidden at the first start
    ASSERT_FALSE(main->IsToolBarVisible(grading));
    ASSERT_TRUE(main->IsToolBarVisible(59414));
    const struct {
        const char* title;
        int buttons;  // less the bar's separators
        int first;
        bool shown;
    } bars[] = {{"File", 9, 178, true},          {"Edit", 14, 292, true},   {"Tools", 13, 16396, true},
                {"Construction", 14, 194, true}, {"Pieces", 14, 191, true}, {"Grading", 17, 223, false},
                {"Measuring", 4, 256, false},    {"Views", 4, 266, false},  {"Internals", 5, 8227, false},
                {"Points", 6, 658, false}};
    std::string caption, commandsCaption, cut;
    std::vector<std::string> boxes, groups, firstButtons, descriptions;
    std::vector<int> ticked, counts;
    AnswerDialog([&](platform::Dialog& d) {
        auto& sheet = dynamic_cast<platform::PropertySheet&>(d);
        caption = sheet.GetWindowText();
        ASSERT_EQ(sheet.GetPageCount(), 2);
        platform::PropertyPage* page = sheet.GetPage(0);
        cut += platform::testing::Lines(platform::testing::CutLabelsOf(*page));
        for (int i = 0; i < int(std::size(bars)); ++i) {
            boxes.push_back(page->GetDlgItemText(kSheetBarBoxFirst + i));
            ticked.push_back(page->IsDlgButtonChecked(kSheetBarBoxFirst + i));
        }
        ASSERT_TRUE(sheet.SetActivePage(1));
        platform::PropertyPage* commands = sheet.GetPage(1);
        commandsCaption = commands->Caption();
        cut += platform::testing::Lines(platform::testing::CutLabelsOf(*commands));
        platform::Window* categories = commands->GetDlgItem(kSheetCategories);
        platform::Window* buttons = commands->GetDlgItem(kSheetButtons);
        ASSERT_TRUE(categories && buttons);
        for (int i = 0; i < categories->GetCount(); ++i) {
            groups.push_back(categories->GetItemText(i));
            categories->SetCurSel(i);
            categories->NotifyParent(platform::LBN_SELCHANGE);
            counts.push_back(buttons->GetCount());
            firstButtons.push_back(buttons->GetItemText(0));
            buttons->SetCurSel(0);
            buttons->NotifyParent(platform::LBN_SELCHANGE);
            descriptions.push_back(commands->GetDlgItemText(kSheetDescription));
        }
        ASSERT_TRUE(sheet.SetActivePage(0));
        page->CheckDlgButton(kSheetBarBoxFirst + 5, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"View", "Customise tool bars..."}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(caption, "Customise tool bars");
    EXPECT_EQ(commandsCaption, "Commands");
    EXPECT_EQ(cut, "") << "labels cut in the sheet";
    ASSERT_EQ(boxes.size(), std::size(bars));
    ASSERT_EQ(groups.size(), std::size(bars));
    for (size_t i = 0; i < std::size(bars); ++i) {
        SCOPED_TRACE(bars[i].title);
        EXPECT_EQ(boxes[i], bars[i].title);
        EXPECT_EQ(ticked[i], bars[i].shown ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        EXPECT_EQ(groups[i], bars[i].title);
        EXPECT_EQ(counts[i], bars[i].buttons);
        EXPECT_EQ(firstButtons[i], platform::CommandName(bars[i].first));
        EXPECT_EQ(descriptions[i], platform::CommandPrompt(bars[i].first));
    }
    EXPECT_TRUE(main->IsToolBarVisible(grading)) << "the ticked box shows its bar";

    // Cancel leaves the bars as they are.
    AnswerDialog([](platform::Dialog& d) {
        dynamic_cast<platform::PropertySheet&>(d).GetPage(0)->CheckDlgButton(kSheetBarBoxFirst + 5,
                                                                             platform::BST_UNCHECKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"View", "Customise tool bars..."}));
    EXPECT_TRUE(main->IsToolBarVisible(grading));
}

}  // namespace
