// Points > Darts: an item that is greyed says in its status prompt what it needs (a
// selected range, a selected dart, a copied dart), so the pattern maker knows why.
#include <string>

#include "patrona/shell/ContextMenus.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/frame.h"
#include "platform/qt/QtBackend.h"
#include "platform/resources.h"

namespace {

class DartMenuPromptsTest : public ProgramTest {};

const std::vector<platform::MenuItem>* Popup(const std::vector<platform::MenuItem>& items,
                                             const std::string& text)
{
    for (const platform::MenuItem& item : items)
        if (item.text == text)
            return &item.popup;
    return nullptr;
}

TEST_F(DartMenuPromptsTest, EachGreyedDartItemSaysWhatItNeeds)
{
    Start(SamplePath());
    const auto* menu = platform::FindMenuResource(MainMenuResource);
    ASSERT_NE(menu, nullptr);
    const auto* points = Popup(*menu, "P&oints");
    ASSERT_NE(points, nullptr);
    const auto* darts = Popup(*points, "&Darts");
    ASSERT_NE(darts, nullptr);
    int greyed = 0;
    for (const platform::MenuItem& item : *darts) {
        if (item.id == 0)
            continue;
        SCOPED_TRACE(item.text);
        const std::string prompt = platform::CommandPrompt(item.id);
        if (main->QueryCommand(item.id).enabled)
            continue;
        ++greyed;
        // The need closes the sentence: "(select ... first)" or "(the design needs ...)".
        ASSERT_FALSE(prompt.empty());
        EXPECT_EQ(prompt.back(), ')') << prompt;
        EXPECT_TRUE(prompt.find(" first)") != std::string::npos ||
                    prompt.find(" needs ") != std::string::npos)
            << prompt;
    }
    EXPECT_GE(greyed, 10) << "with nothing selected the dart commands wait for a selection";
}

class DartMenuPromptsOnScreenTest : public ProgramScreenTest {};

// On screen a greyed item never becomes the menu's active item; its prompt shows in the
// status bar all the same while the pointer rests on it.
TEST_F(DartMenuPromptsOnScreenTest, AGreyedItemsPromptShowsWhileThePointerRestsOnIt)
{
    Start(SamplePath());
    const auto* points = Popup(*platform::FindMenuResource(MainMenuResource), "P&oints");
    ASSERT_NE(points, nullptr);
    const auto* darts = Popup(*points, "&Darts");
    ASSERT_NE(darts, nullptr);
    int shown = 0;
    for (const platform::MenuItem& item : *darts) {
        if (item.id == 0 || !item.popup.empty() || main->QueryCommand(item.id).enabled)
            continue;
        SCOPED_TRACE(item.text);
        std::string seen;
        ASSERT_TRUE(platform::qt::HoverMenuItem(*main, {"P&oints", "&Darts", item.text},
                                                [&] { seen = main->ShownPaneText(1); }));
        EXPECT_EQ(seen, platform::CommandPrompt(item.id));
        ++shown;
    }
    EXPECT_GE(shown, 10);
    EXPECT_NE(main->ShownPaneText(1), platform::CommandPrompt(darts->front().id)) << "the menu closed";
}

}  // namespace
