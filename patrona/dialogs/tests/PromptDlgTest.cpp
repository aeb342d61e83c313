// The prompt dialog driven headless: what it shows, and what each answer leaves in the
// caller's value.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

// Checks the prompt dialog's text, whole-number and length questions by what each returns and what
// it leaves in the caller's variable. A test queues its reply with Answer and then calls AskText,
// AskInt or AskLength, which runs the dialog against that reply. The fixture's resource hook
// supplies the prompt text for this id and an empty string for others. The last test leaves the
// headless route and drives a modeless dialog on the offscreen Qt backend.
constexpr int PromptId = 4711;

class PromptDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        ModelHooks().LoadResString = [](int id) {
            return id == PromptId ? std::string("Value?") : std::string();
        };
    }
    // The next dialog shows `shown` (when given), gets `typed` (when given) and is ended
    // by OK or Cancel.
    void Answer(std::optional<std::string> typed, bool ok, std::optional<std::string> shown = std::nullopt)
    {
        // Captures by copy, because Answer has returned by the time the dialog runs. The shown
        // text is compared before the typed one replaces it; an empty `shown` demands an empty
        // field, while nullopt skips the check.
        platform::headless::PushDialogHandler([=](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(CPromptDlg::PromptText), "Value?");
            if (shown) {
                EXPECT_EQ(d.GetDlgItemText(CPromptDlg::ValueEdit), *shown);
            }
            if (typed)
                d.SetDlgItemText(CPromptDlg::ValueEdit, *typed);
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
};

TEST_F(PromptDlgTest, TextIsTakenOverOnOkOnly)
{
    std::string text = "Front";
    Answer("Back", false, "Front");
    EXPECT_EQ(CPromptDlg().AskText(PromptId, text), 0);
    EXPECT_EQ(text, "Front");
    Answer("Back", true, "Front");
    EXPECT_EQ(CPromptDlg().AskText(PromptId, text), 1);
    EXPECT_EQ(text, "Back");
    // Proves that both queued replies were used, and so that the checks inside them ran.
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
}

TEST_F(PromptDlgTest, IntReadsTheLeadingNumber)
{
    // An empty field with OK counts as an answer and keeps the 7, whereas "abc" is refused. A
    // number too large for an int is held at 2147483647.
    const struct {
        const char* typed;
        bool ok;
        int result, value;
    } cases[] = {
        {"12abc", true, 1, 12},
        {" -3", true, 1, -3},
        {"abc", true, 0, 7},
        {"", true, 1, 7},
        {"", false, 0, 7},
        {"12", false, 0, 7},
        {"99999999999", true, 1, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        int value = 7;
        Answer(std::string(c.typed), c.ok, "");  // the int's value is not shown
        EXPECT_EQ(CPromptDlg().AskInt(PromptId, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(PromptDlgTest, IntKeepsTheTextOfAnEarlierAsk)
{
    CPromptDlg dlg;
    int value = 0;
    Answer("4", true);
    ASSERT_EQ(dlg.AskInt(PromptId, &value), 1);
    Answer(std::nullopt, true, "4");
    // Cleared so that the 4 below can come only from the second question, which reuses the text
    // left in the dialog object.
    value = 0;
    EXPECT_EQ(dlg.AskInt(PromptId, &value), 1);
    EXPECT_EQ(value, 4);
}

TEST_F(PromptDlgTest, LengthInTheCurrentUnit)
{
    LengthUnits().linear = 1;  // mm
    // A comma is taken as the decimal sign, and the result is in centimetres whatever the unit: 40
    // mm gives 4.0. Unlike AskInt, an empty field with OK returns 0, and "abc" returns 0 but also
    // sets the value to 0.
    const struct {
        int unit;
        const char* typed;
        bool ok;
        int result;
        double cm;
    } cases[] = {
        {1, "40", true, 1, 4.0},  {2, "1,5", true, 1, 1.5}, {3, "1,5", true, 1, 1.5 * 2.54},
        {1, "abc", true, 0, 0.0}, {1, "", true, 0, 2.5},    {1, "40", false, 0, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set before Answer, whose expected text is formatted in the current unit.
        LengthUnits().linear = c.unit;
        double cm = 2.5;
        Answer(std::string(c.typed), c.ok, FormatLength(2.5));
        EXPECT_EQ(CPromptDlg().AskLength(PromptId, &cm), c.result);
        EXPECT_NEAR(cm, c.cm, 1e-9);
    }
    LengthUnits().linear = 1;
    double cm = 2.5;
    Answer(std::nullopt, false, "25");
    EXPECT_EQ(CPromptDlg().AskLength(PromptId, &cm), 0);
}

TEST_F(PromptDlgTest, OnlyTheFirst31CharactersAreRead)
{
    LengthUnits().linear = 2;
    double cm = 0;
    // "12" and 29 spaces make 31 characters, so the "x" is the 32nd.
    Answer("12" + std::string(29, ' ') + "x", true);
    EXPECT_EQ(CPromptDlg().AskLength(PromptId, &cm), 1);  // the "x" lies beyond them
    EXPECT_NEAR(cm, 12.0, 1e-9);
}

TEST_F(PromptDlgTest, OnScreenTheTypedTextIsTakenOnOk)
{
    platform::testing::InstallQtOffscreen();
    CPromptDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    // Lets the window be laid out and painted before it is grabbed.
    platform::PumpMessages();
    dlg.SetDlgItemText(CPromptDlg::PromptText, "Value?");
    dlg.SetDlgItemText(CPromptDlg::ValueEdit, "17 sizes");
    const std::optional<platform::Bitmap> shot = platform::qt::GrabWindow(dlg);
    ASSERT_TRUE(shot.has_value());
    // More than two different pixel values means that something was drawn, not just a blank area.
    EXPECT_GT(std::set<uint32_t>(shot->pixels.begin(), shot->pixels.end()).size(), 2u);
    dlg.SendCommand(platform::IDOK);
    EXPECT_EQ(dlg.Confirmed(), 1);
    EXPECT_EQ(dlg.ValueText(), "17 sizes");
    dlg.DestroyWindow();
    platform::PumpMessages();
    // Puts the headless backend back for the tests that follow.
    platform::headless::Install();
}

}  // namespace
