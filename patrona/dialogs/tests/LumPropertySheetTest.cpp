// Property sheets that open where they were left: the corner kept in [Dialog Position]
// as "top,left", read at construction, applied when the sheet opens, written when it
// closes; the size is never kept.
#include <gtest/gtest.h>

#include <string>

#include "patrona/dialogs/LumPropertySheet.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

constexpr int SheetCaptionId = 9100;

std::string Kept(const std::string& key)
{
    return platform::GetProfileString(platform::kVelmoraIni, "Dialog Position", key, "<none>");
}

// A sheet of one page (the about box's template stands in for a page).
class OnePageSheet : public CLumPropertySheet {
public:
    template <class Caption>
    explicit OnePageSheet(Caption caption) : CLumPropertySheet(caption, nullptr), m_page(IddAbout, "Page")
    {
        AddPage(&m_page);
    }

private:
    platform::PropertyPage m_page;
};

class LumPropertySheetTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::SetCurrentResourceModule(LoadPatronaRes());
    }
    // Opens the sheet; the answer sees it open and closes it. The rectangle it opened with.
    template <class Caption>
    platform::Rect OpenAndAnswer(Caption caption, std::function<void(CLumPropertySheet&)> close)
    {
        platform::Rect opened;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            opened = d.GetWindowRect();
            close(dynamic_cast<CLumPropertySheet&>(d));
        });
        OnePageSheet sheet(caption);
        sheet.DoModal();
        return opened;
    }
    static void MoveTo(CLumPropertySheet& s, int left, int top)
    {
        const platform::Rect r = s.GetWindowRect();
        s.MoveWindow({left, top, left + r.Width(), top + r.Height()});
    }
};

TEST(SheetPosition, TopBeforeTheCommaLeftAfterIt)
{
    const struct {
        const char* text;
        int top, left;
    } cases[] = {
        {"120,300", 120, 300}, {"300", 0, 300}, {"abc,7", 0, 7}, {"", 0, 0}, {"-5,-6", -5, -6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::Point p = ParseSheetPosition(c.text);
        EXPECT_EQ(p.y, c.top);
        EXPECT_EQ(p.x, c.left);
    }
}

TEST_F(LumPropertySheetTest, ASavedCornerOpensTheSheetThereWithItsOwnSize)
{
    const platform::Rect plain =
        OpenAndAnswer("Other", [](CLumPropertySheet& s) { s.SendCommand(platform::IDCANCEL); });
    ASSERT_TRUE(platform::WriteProfileString(platform::kVelmoraIni, "Dialog Position", "9100", "120,300"));
    const platform::Rect r =
        OpenAndAnswer(SheetCaptionId, [](CLumPropertySheet& s) { s.SendCommand(platform::IDCANCEL); });
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.Width(), plain.Width());
    EXPECT_EQ(r.Height(), plain.Height());

    ASSERT_TRUE(platform::WriteProfileString(platform::kVelmoraIni, "Dialog Position", "9100", "300"));
    const platform::Rect alone =
        OpenAndAnswer(SheetCaptionId, [](CLumPropertySheet& s) { s.SendCommand(platform::IDCANCEL); });
    EXPECT_EQ(alone.top, 0);
    EXPECT_EQ(alone.left, 300);
}

// Closed through CloseSheet, by OK or by Cancel: the next sheet of the same caption id
// opens at the same corner; a sheet of a caption text keeps its own.
TEST_F(LumPropertySheetTest, ClosingKeepsTheCornerForTheNextSheetOfTheSameCaption)
{
    const struct {
        const char* how;
        std::function<void(CLumPropertySheet&)> close;
    } closes[] = {
        {"CloseSheet", [](CLumPropertySheet& s) { s.CloseSheet(); }},
        {"OK", [](CLumPropertySheet& s) { s.SendCommand(platform::IDOK); }},
        {"Cancel", [](CLumPropertySheet& s) { s.SendCommand(platform::IDCANCEL); }},
    };
    int step = 0;
    for (const auto& c : closes) {
        SCOPED_TRACE(c.how);
        const int left = 40 + 10 * step, top = 70 + 10 * step;
        ++step;
        OpenAndAnswer(SheetCaptionId, [&](CLumPropertySheet& s) {
            MoveTo(s, left, top);
            c.close(s);
        });
        EXPECT_EQ(Kept("9100"), std::to_string(top) + "," + std::to_string(left));
        const platform::Rect again =
            OpenAndAnswer(SheetCaptionId, [](CLumPropertySheet& s) { s.RequestClose(); });
        EXPECT_EQ(again.left, left);
        EXPECT_EQ(again.top, top);
    }
    OpenAndAnswer("Sizes of the style", [](CLumPropertySheet& s) {
        MoveTo(s, 5, 6);
        s.CloseSheet();
    });
    EXPECT_EQ(Kept("Sizes of the style"), "6,5");
    EXPECT_EQ(Kept("9100"), "90,60") << "another caption keeps its own corner";
}

}  // namespace
