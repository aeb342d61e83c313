// The grade dialog's toolbars answer button states with the grade dialog's rules and
// hand right-clicks to it at the same place.

#include <gtest/gtest.h>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/GradeToolBar.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"

namespace {

// Checks that a toolbar button takes its state from the grade dialog's rule for it, and that a
// right-click on the toolbar reaches the dialog's menu at the same screen point. Each test creates
// the bar first, as the toolbar is built on a reference to it.
class GradeToolBarTest : public PatronaTest {};

TEST_F(GradeToolBarTest, ButtonsFollowTheDialogsRules)
{
    // Several buttons may share one rule, as 225 and 228 do; 650 is its own rule, and the unknown
    // 9999 gives 0.
    const struct {
        int button, rule;
    } cases[] = {{227, gradebar::Copy},
                 {225, gradebar::PasteXY},
                 {228, gradebar::PasteXY},
                 {291, gradebar::NextPoint},
                 {632, gradebar::NextPoint},
                 {316, gradebar::Apply},
                 {224, gradebar::PasteEach},
                 {1292, gradebar::AngleDisplay},
                 {1301, gradebar::Cumulative},
                 {1305, gradebar::ApplyNow},
                 {650, 650},
                 {9999, 0}};
    Design().SizeCount = 3;
    CgradeDialog* bar = CreateGradeDialogBar(nullptr);
    ASSERT_NE(bar, nullptr);
    CGradeToolBar toolbar(*bar);
    for (const auto& c : cases) {
        EXPECT_EQ(CGradeToolBar::DialogRuleOf(c.button), c.rule) << c.button;
        // Rule 0 means no rule, so the dialog is not asked and a default state is expected.
        const CCommandState want = c.rule ? bar->UpdateCommand(c.rule) : CCommandState{};
        EXPECT_EQ(toolbar.UpdateButton(c.button), want) << c.button;
    }
    DestroyGradeDialogBar();
}

TEST_F(GradeToolBarTest, ARightClickOpensTheDialogsMenuAtTheSamePlace)
{
    CgradeDialog* bar = CreateGradeDialogBar(nullptr);
    ASSERT_NE(bar, nullptr);
    platform::Point seen{-1, -1};
    int menus = 0;
    // The hook stands in for the real menu, noting the place and returning 0 as if nothing was
    // chosen.
    GradeDialogHooks().TrackContextMenu = [&](int subMenu, platform::Window& owner, platform::Point at,
                                              const std::function<bool(int)>&) {
        ++menus;
        EXPECT_EQ(subMenu, gradebar::BarMenu);
        EXPECT_EQ(&owner, static_cast<platform::Window*>(bar));
        seen = at;
        return 0;
    };
    CGradeToolBar toolbar(*bar);
    // The toolbar's corner at (100, 40) turns the click at (5, 6) into (105, 46).
    ASSERT_TRUE(toolbar.CreateWindowFrom(platform::DialogTemplate{"", {100, 40, 300, 70}, {}, true}, bar));
    toolbar.OnMouse({platform::MouseEvent::RDown, {5, 6}, platform::MK_SHIFT, 0});
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(seen.x, 105);
    EXPECT_EQ(seen.y, 46);
    // A left click must leave the menu count at one.
    toolbar.OnMouse({platform::MouseEvent::LDown, {5, 6}, 0, 0});
    EXPECT_EQ(menus, 1);
    toolbar.Enable(false);
    EXPECT_FALSE(toolbar.IsWindowEnabled());
    toolbar.DestroyWindow();
    DestroyGradeDialogBar();
}

}  // namespace
