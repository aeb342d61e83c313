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
    RecordingPage(int templ, int index, std::vector<int>& log) : platform::PropertyPage(templ), index_(index), log_(log) {}
    void OnOK() override { log_.push_back(index_); }
private:
    int index_;
    std::vector<int>& log_;
};

class SheetWithResult : public CLumPropSheet {
public:
    SheetWithResult(int result) : CLumPropSheet("Derived", nullptr), result_(result) {}
    int OnOk() override { return result_; }
private:
    int result_;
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
            t.controls.push_back({1000, platform::ControlKind::Edit, "", {5, 5, 100, 25}, platform::kStyleNone});
            m->AddDialog(id, t);
        }
        m->AddString(kCaptionId, "Sheet Caption");
        platform::SetCurrentResourceModule(platform::RegisterResourceModule(std::move(m)));
        for (int i = 0; i < 3; ++i) pages.push_back(std::make_unique<RecordingPage>(kPageTemplates[i], i, log));
    }
    void AddPages(CLumPropSheet& sheet)
    {
        for (auto& p : pages) sheet.AddPage(p.get());
    }

    LumTestEnv env;
    std::vector<int> log;
    std::vector<std::unique_ptr<RecordingPage>> pages;
};

TEST_F(LumPropSheetTest, OkReachesOnlyPagesThatWereShownThenEndsWithOnOk)
{
    struct Case { std::vector<int> shown; int result; std::vector<int> okOrder; };
    const Case cases[] = {
        {{}, 1, {0}},            // only the first page was ever shown
        {{2}, 1, {0, 2}},        // page order, not the order they were shown in
        {{2, 1}, 1, {0, 1, 2}},
        {{1}, 7, {0, 1}},        // a derived sheet chooses the result
        {{}, 0, {0}},
    };
    for (const Case& c : cases) {
        log.clear();
        std::unique_ptr<CLumPropSheet> sheet = c.result == 1 ? std::make_unique<CLumPropSheet>("Base", nullptr)
                                                             : std::make_unique<SheetWithResult>(c.result);
        AddPages(*sheet);
        PushDialogHandler([&](platform::Dialog& d) {
            auto& s = static_cast<CLumPropSheet&>(d);
            for (int i : c.shown) ASSERT_TRUE(s.SetActivePage(i));
            s.SendCommand(platform::IDOK);
        });
        EXPECT_EQ(sheet->DoModal(), c.result);
        EXPECT_EQ(log, c.okOrder);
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
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(caption, "Sheet Caption");
    EXPECT_STREQ(CLumPropSheet::kClassName, "CLumPropSheet");
}

}  // namespace
