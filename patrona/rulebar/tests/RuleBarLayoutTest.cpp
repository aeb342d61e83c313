// The rule library bar's layout and its own controls: the top row beside or under the
// toolbar, a size notification that came before the window, the toolbar's buttons, and
// the bar on screen.
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/rulebar/tests/RuleBarFixture.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

class RuleBarLayoutTest : public RuleBarFixture {};

TEST_F(RuleBarLayoutTest, ANarrowBarPutsTheRuleListUnderTheToolbar)
{
    // Only left, top and right of the list are compared; the bottom is given as 0 and not looked
    // at.
    struct Case {
        int width;
        platform::Rect list;
    };
    // Docked: the top margin is 15. Wide: w = cx - 235 from x 225; narrow: w = cx - 30
    // from x 15, one toolbar height lower.
    const Case cases[] = {{400, {225 + 90, 20, 225 + 90 + 74, 0}}, {399, {15 + 202, 51, 15 + 202 + 166, 0}}};
    // At 400 w is 165 and at 399 it is 369. The list starts 55 % of w into the row and takes 45 %,
    // fractions dropped: 90 and 74, then 202 and 166. Its top is 15 + 5 = 20 beside the toolbar
    // and 15 + 31 + 5 = 51 under it.
    for (const Case& c : cases) {
        bar->LayOut(0, c.width, 300);
        const platform::Rect list = bar->RuleListControl()->GetWindowRect();
        EXPECT_EQ(list.left, c.list.left) << c.width;
        EXPECT_EQ(list.top, c.list.top) << c.width;
        EXPECT_EQ(list.right, c.list.right) << c.width;
        EXPECT_EQ(bar->ToolBar()->GetWindowRect(), (platform::Rect{13, 15, 13 + 205, 15 + 31}));
        const platform::Rect grid = bar->GetDlgItem(rulebar::GridId)->GetWindowRect();
        EXPECT_EQ(grid.right, c.width - 4);
        EXPECT_EQ(grid.bottom, 296);
        EXPECT_GT(grid.top, list.top);
    }
}

TEST_F(RuleBarLayoutTest, ASizeNotificationBeforeTheWindowIsReplayed)
{
    // A width of 500 is laid out once the window exists; a width of 1 is not applied, so the size
    // stays deferred even after Create.
    for (int width : {500, 1}) {
        CRulLibDlg early;
        early.LayOut(0, width, 300);
        EXPECT_TRUE(early.HasDeferredSize());
        ASSERT_EQ(early.Create(nullptr), 1);
        // Floating: no top margin.
        if (width > 1) {
            EXPECT_FALSE(early.HasDeferredSize());
            // The docked bar has the list at 20; without the top margin of 15 it is at 5.
            EXPECT_EQ(early.RuleListControl()->GetWindowRect().top, 5);
            EXPECT_EQ(early.GetDlgItem(rulebar::GridId)->GetWindowRect().right, width - 4);
        } else {
            EXPECT_TRUE(early.HasDeferredSize());
        }
        early.DestroyWindow();
    }
    // Creating and destroying other bars must leave the program's pointer on the fixture's bar.
    EXPECT_EQ(RuleLibraryBarState().RuleLibraryBar, bar);
}

TEST_F(RuleBarLayoutTest, ToolbarButtonsFollowTheirRulesAndReachTheBar)
{
    ASSERT_NE(bar->ToolBar(), nullptr);
    platform::Window* cumulative = bar->ToolBar()->GetDlgItem(rulebar::Cumulative);
    platform::Window* copyRow = bar->ToolBar()->GetDlgItem(rulebar::CopyRowToGrading);
    ASSERT_NE(cumulative, nullptr);
    ASSERT_NE(copyRow, nullptr);
    // The enabled and checked states are read only after an idle update, which brings them in line
    // with the library.
    bar->OnIdleUpdate();
    EXPECT_FALSE(copyRow->IsWindowEnabled());
    LoadOnDesignSizes({});
    bar->OnIdleUpdate();
    EXPECT_FALSE(copyRow->IsWindowEnabled());  // no rules in the list
    std::vector<std::unique_ptr<CGradeRule>> rules;
    // MakeRule measures its deltas from this base, while the loading sets it only afterwards, so
    // it has to be right before the rule is made.
    RuleDataSizes().RuleBaseIndex = Design().BaseSizeIndex;
    rules.push_back(MakeRule("A", Row(std::vector<double>(size_t(Design().SizeCount), 0.0))));
    LoadOnDesignSizes(std::move(rules));
    bar->OnIdleUpdate();
    EXPECT_TRUE(copyRow->IsWindowEnabled());
    EXPECT_TRUE(bar->RuleListControl()->IsWindowEnabled());
    // A click on the cumulative button switches the grading bar's display.
    cumulative->NotifyParent(platform::BN_CLICKED);
    EXPECT_EQ(GradeDialogBar()->CumulativeDisplay, 1);
    bar->OnIdleUpdate();
    EXPECT_EQ(cumulative->GetCheck(), platform::BST_CHECKED);
}

TEST_F(RuleBarLayoutTest, OnScreenTheBarShowsItsRule)
{
    // The program is ended and released before the backend is changed, then started again on the
    // new one. The fixture's bar pointer belonged to the ended program and has to be fetched anew.
    app->ExitInstance();
    app.reset();
    platform::testing::InstallQtOffscreen();
    Start(SamplePath());
    bar = RuleLibraryBarState().RuleLibraryBar;
    RuleDataSizes().RuleBaseIndex = 2;
    std::vector<std::unique_ptr<CGradeRule>> rules;
    rules.push_back(MakeRule("Side", Row({-1, -0.5, 0, 0.5, 1})));
    Load(FiveSizes(), 2, std::move(rules));
    bar->ShowWindow(platform::SW_SHOW);
    // Messages are pumped over about 200 ms, so that the window gets to paint before it is
    // grabbed.
    for (int i = 0; i < 20; ++i) {
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(bar->RuleListControl()->GetItemText(0), "Side");
    const std::optional<platform::Bitmap> shot = platform::qt::GrabWindow(*bar);
    ASSERT_TRUE(shot.has_value());
    if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
        platform::qt::SaveWindowPng(*main, std::string(dir) + "/rulebar.png");
    // A bar left blank would give a single colour; more than four show that its contents were
    // drawn.
    EXPECT_GT(std::set<uint32_t>(shot->pixels.begin(), shot->pixels.end()).size(), 4u);
    // The window goes and its messages are drained while the on-screen backend is still in place;
    // then the headless one is put back for the tests that follow.
    main->DestroyWindow();
    platform::PumpMessages();
    platform::headless::Install();
}

}  // namespace
