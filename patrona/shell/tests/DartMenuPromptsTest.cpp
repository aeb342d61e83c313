// Points > Darts: an item that is greyed says in its status prompt what it needs (a
// selected range, a selected dart, a copied dart), so the pattern maker knows why.
#include <string>

#include "patrona/shell/ContextMenus.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/frame.h"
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

}  // namespace
