// The bubble information dialog and its word: what the boxes show of the word, what OK
// stores (every group's bits, the no-bubble bit on top), how the stored decimal reads back.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "misc/Buble.h"
#include "patrona/canvas/BubbleInfo.h"
#include "patrona/canvas/Hover.h"
#include "patrona/dialogs/BubbleInfoDlg.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace {

class BubbleInfoDlgTest : public PatronaTest {
protected:
    void TearDown() override
    {
        BubbleSettings().BubbleInfoFlags = 0;
        BubbleSettings().BubblesEnabled = 1;
        PatronaTest::TearDown();
    }
    // The next dialog is looked at, changed and ended by OK or Cancel.
    static void Answer(std::function<void(platform::Dialog&)> change, bool ok)
    {
        platform::headless::PushDialogHandler([=](platform::Dialog& d) {
            change(d);
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
    static std::string Stored()
    {
        return platform::GetProfileString(platform::kVelmoraIni, "BubbleInfo", "Flags", "unset");
    }
};

TEST_F(BubbleInfoDlgTest, TheGroupsCoverEveryLineBitOnceWithTheirOwnBoxes)
{
    std::set<int> ids;
    uint32_t all = 0;
    for (const CBubblePage* page :
         {&CBubblePointPage(), &CBubbleNotchPage(), &CBubbleButtonPage(), &CBubbleDartPage()}) {
        EXPECT_EQ(page->Mask() & all, 0u) << page->Caption();
        all |= page->Mask();
        for (const CBubbleCheck& c : page->Checks())
            EXPECT_TRUE(ids.insert(c.checkId).second) << c.checkId;
    }
    // Every bit but the no-bubble bit stands for a line.
    EXPECT_EQ(all, 0x7FFFFFFFu);
    EXPECT_EQ(ids.count(CBubbleInfoDlg::NoBubblesCheck), 0u);
}

TEST_F(BubbleInfoDlgTest, NoBubblesKeepsTheChosenLinesAndIsStoredAsAnUnsignedDecimal)
{
    BubbleSettings().BubbleInfoFlags = 0x2 | 0x400;  // a point's name, a notch's name
    // The boxes show the word; "no bubbles" is checked.
    Answer(
        [](platform::Dialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(1606), 1);
            EXPECT_EQ(d.IsDlgButtonChecked(1626), 1);
            EXPECT_EQ(d.IsDlgButtonChecked(1603), 0);
            EXPECT_EQ(d.IsDlgButtonChecked(CBubbleInfoDlg::NoBubblesCheck), 0);
            d.CheckDlgButton(CBubbleInfoDlg::NoBubblesCheck, 1);
        },
        true);
    ASSERT_EQ(RunBubbleInfoDialog(nullptr), 1);
    EXPECT_EQ(static_cast<uint32_t>(BubbleSettings().BubbleInfoFlags), 0x80000402u);
    EXPECT_EQ(BubbleSettings().BubblesEnabled, 0);
    EXPECT_EQ(Stored(), "2147484674");
    ReadBubbleInfoFlags();
    EXPECT_EQ(static_cast<uint32_t>(BubbleSettings().BubbleInfoFlags), 0x80000402u);
    EXPECT_EQ(BubbleSettings().BubblesEnabled, 0);

    // Cleared again, the lines chosen before come back.
    Answer([](platform::Dialog& d) { d.CheckDlgButton(CBubbleInfoDlg::NoBubblesCheck, 0); }, true);
    ASSERT_EQ(RunBubbleInfoDialog(nullptr), 1);
    EXPECT_EQ(BubbleSettings().BubbleInfoFlags, 0x402);
    EXPECT_EQ(BubbleSettings().BubblesEnabled, 1);
    EXPECT_EQ(Stored(), "1026");
}

TEST_F(BubbleInfoDlgTest, OkKeepsTheBitsOfEveryGroupAndCancelChangesNothing)
{
    BubbleSettings().BubbleInfoFlags = 0x7FFFFFFF;
    Answer([](platform::Dialog&) {}, true);
    ASSERT_EQ(RunBubbleInfoDialog(nullptr), 1);
    EXPECT_EQ(BubbleSettings().BubbleInfoFlags, 0x7FFFFFFF);
    // One box cleared in one group, Cancel: neither the word nor the settings change.
    Answer([](platform::Dialog& d) { d.CheckDlgButton(1622, 0); }, false);
    EXPECT_EQ(RunBubbleInfoDialog(nullptr), 0);
    EXPECT_EQ(BubbleSettings().BubbleInfoFlags, 0x7FFFFFFF);
    EXPECT_EQ(Stored(), "2147483647");
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

TEST_F(BubbleInfoDlgTest, ABubbleOnTheScreenIsClosedWhenTheDialogOpens)
{
    platform::Window parent;
    HoverTarget().bubble =
        std::make_unique<CBuble>(platform::Point{5, 5}, std::vector<std::string>{"Point 1"}, &parent);
    bool closed = false;
    Answer([&](platform::Dialog&) { closed = HoverTarget().bubble == nullptr; }, false);
    RunBubbleInfoDialog(nullptr);
    EXPECT_TRUE(closed);
}

TEST_F(BubbleInfoDlgTest, TheStoredDecimalReadsBackModulo32Bits)
{
    const struct {
        const char* text;
        uint32_t word;
    } cases[] = {
        {"0", 0},
        {"1026", 0x402},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967297", 1},
        {"2147483648", 0x80000000u},
        {"99999999999999999999", 1661992959u},  // 10^20 - 1 modulo 2^32
        {"", 0},
        {"none", 0},
        {"  12", 12},
        {"12abc", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(ParseBubbleInfoFlags(c.text)), c.word) << c.text;
    // The default: no line, bubbles on.
    ReadBubbleInfoFlags();
    EXPECT_EQ(BubbleSettings().BubbleInfoFlags, 0);
    EXPECT_EQ(BubbleSettings().BubblesEnabled, 1);
}

}  // namespace
