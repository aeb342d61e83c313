/*
 * Drives CLumPropSheet through modal runs and checks which pages receive OK and what DoModal
 * returns. The fixture registers a resource module with three page templates and a caption string,
 * then builds one recording page per template, all writing to one log. Each test queues a handler
 * before it calls DoModal; the handler plays the user, switching pages and sending the command
 * that ends the dialog.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumdialogs/LumPropSheet.h"
#include "lumdialogs/tests/LumTestEnv.h"

namespace {

using platform::headless::PushDialogHandler;

constexpr int kPageTemplates[] = {9201, 9202, 9203};
constexpr int kCaptionId = 9290;

// A page that notes when its OK handling runs.
class RecordingPage : public platform::PropertyPage {
public:
    RecordingPage(int templ, int index, std::vector<int>& log)
        : platform::PropertyPage(templ), m_index(index), m_log(log)
    {}
    void OnOK() override { m_log.push_back(m_index); }

private:
    int m_index;
    // Refers to the fixture's vector, which must outlive the page. The fixture declares m_log
    // before m_pages, so the pages are destroyed first.
    std::vector<int>& m_log;
};

class SheetWithResult : public CLumPropSheet {
public:
    SheetWithResult(int result) : CLumPropSheet("Derived", nullptr), m_result(result) {}
    int OnOk() override { return m_result; }

private:
    int m_result;
};

class LumPropSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto m = std::make_unique<platform::ResourceModule>("lumsheet_test.dll");
        for (int id : kPageTemplates) {
            platform::DialogTemplate t;
            t.caption = "Page " + std::to_string(id);
            t.rect = {0, 0, 200, 120};
            t.controls.push_back(
                {1000, platform::ControlKind::Edit, "", {5, 5, 100, 25}, platform::kStyleNone});
            m->AddDialog(id, t);
        }
        m->AddString(kCaptionId, "Sheet Caption");
        platform::SetCurrentResourceModule(platform::RegisterResourceModule(std::move(m)));
        // Page i uses kPageTemplates[i] and logs i, so a log of {0, 2} means that the pages from
        // 9201 and 9203 saw OK.
        for (int i = 0; i < 3; ++i)
            m_pages.push_back(std::make_unique<RecordingPage>(kPageTemplates[i], i, m_log));
    }
    // The sheet receives raw pointers while m_pages keeps ownership, so the same pages can join a
    // new sheet in each case.
    void AddPages(CLumPropSheet& sheet)
    {
        for (auto& p : m_pages)
            sheet.AddPage(p.get());
    }

    LumTestEnv m_env;
    std::vector<int> m_log;
    std::vector<std::unique_ptr<RecordingPage>> m_pages;
};

TEST_F(LumPropSheetTest, OkReachesOnlyPagesThatWereShownThenEndsWithOnOk)
{
    struct Case {
        std::vector<int> shown;
        int result;
        std::vector<int> okOrder;
    };
    const Case cases[] = {
        {{}, 1, {0}},                              // only the first page was ever shown
        {{2}, 1, {0, 2}},                          // page order, not the order they were shown in
        {{2, 1}, 1, {0, 1, 2}}, {{1}, 7, {0, 1}},  // a derived sheet chooses the result
        {{}, 0, {0}},
    };
    for (const Case& c : cases) {
        // Pages and log outlive each case, so entries from the previous sheet must go first.
        m_log.clear();
        // A result of 1 has to come from the base class's own OnOk; the other results, 7 and 0,
        // come from the override.
        std::unique_ptr<CLumPropSheet> sheet = c.result == 1
                                                   ? std::make_unique<CLumPropSheet>("Base", nullptr)
                                                   : std::make_unique<SheetWithResult>(c.result);
        AddPages(*sheet);
        PushDialogHandler([&](platform::Dialog& d) {
            auto& s = static_cast<CLumPropSheet&>(d);
            // For {2, 1} page 2 is activated before page 1, yet the log must read 0, 1, 2. A
            // failed ASSERT_TRUE leaves only this lambda, and then IDOK is not sent.
            for (int i : c.shown)
                ASSERT_TRUE(s.SetActivePage(i));
            s.SendCommand(platform::IDOK);
        });
        EXPECT_EQ(sheet->DoModal(), c.result);
        EXPECT_EQ(m_log, c.okOrder);
    }
}

TEST_F(LumPropSheetTest, OtherCommandsGoToTheFramework)
{
    CLumPropSheet sheet(kCaptionId, nullptr);
    AddPages(sheet);
    std::string caption;
    PushDialogHandler([&](platform::Dialog& d) {
        caption = d.GetWindowText();
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), platform::IDCANCEL);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(caption, "Sheet Caption");
    EXPECT_STREQ(CLumPropSheet::kClassName, "CLumPropSheet");
}

}  // namespace
