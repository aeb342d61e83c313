// Property sheets on the headless backend.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Runs modal property sheets without a user: a handler queued before DoModal receives the open
// sheet, switches pages, edits fields and ends it with OK or Cancel. The fixture registers one
// small template per page id, and the page class writes its callbacks to a shared log. After
// DoModal returns, the tests compare its result, the log's exact order and the values left in the
// page objects.
enum { IDD_PAGE_A = 800, IDD_PAGE_B = 801, IDD_PAGE_C = 802, IDC_VALUE = 1000 };

std::vector<std::string> g_log;

class Page : public PropertyPage {
public:
    // The base is initialised before m_name, so it gets the name before the move empties it.
    Page(int templ, std::string name) : PropertyPage(templ, name), m_name(std::move(name)) {}
    std::string m_value;
    bool m_refuseLeave = false;
    void DoDataExchange(DataExchange& dx) override { DDX_Text(dx, IDC_VALUE, m_value); }
    bool OnInitDialog() override
    {
        g_log.push_back("init " + m_name);
        return PropertyPage::OnInitDialog();
    }
    bool OnSetActive() override
    {
        g_log.push_back("active " + m_name);
        return true;
    }
    bool OnKillActive() override
    {
        g_log.push_back("leave " + m_name);
        // A refusal short-circuits, so the base handler does not run, yet the attempt is already
        // in the log.
        return !m_refuseLeave && PropertyPage::OnKillActive();
    }
    void OnOK() override { g_log.push_back("ok " + m_name); }
    void OnCancel() override { g_log.push_back("cancel " + m_name); }

private:
    std::string m_name;
};

class PropSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto m = std::make_unique<ResourceModule>("propsheet_test_res");
        int w = 200;
        for (int id : {IDD_PAGE_A, IDD_PAGE_B, IDD_PAGE_C}) {
            DialogTemplate t;
            t.child = true;
            // The width grows before it is used, giving pages 250, 300 and 350 wide.
            t.rect = {0, 0, w += 50, 150};
            t.controls.push_back({IDC_VALUE, ControlKind::Edit, "", {5, 5, 100, 25}, kStyleNone});
            m->AddDialog(id, t);
        }
        SetCurrentResourceModule(RegisterResourceModule(std::move(m)));
        // The log is global and outlives each fixture, so entries of an earlier test would break
        // the exact comparisons.
        g_log.clear();
    }
    platform::testing::TestEnv m_env{"velmora-propsheet"};
};

TEST_F(PropSheetTest, OnlyActivatedPagesTakePartInOK)
{
    // Declared before the sheet, the pages are destroyed after it; the sheet is given their
    // addresses.
    Page a(IDD_PAGE_A, "A"), b(IDD_PAGE_B, "B"), c(IDD_PAGE_C, "C");
    a.m_value = "a0";
    c.m_value = "c0";
    PropertySheet sheet("Options", nullptr, 2);
    for (Page* p : {&a, &b, &c})
        sheet.AddPage(p);
    headless::PushDialogHandler([&](Dialog& d) {
        auto& s = static_cast<PropertySheet&>(d);
        EXPECT_EQ(s.GetWindowText(), "Options");
        EXPECT_EQ(s.GetActiveIndex(), 2);
        EXPECT_GE(s.GetClientRect().Width(), 300);  // fits the widest page
        // A failed ASSERT returns from this lambda only, not from the test.
        ASSERT_TRUE(c.IsWindow());
        EXPECT_EQ(c.GetParent(), &s);
        EXPECT_EQ(c.GetDlgItemText(IDC_VALUE), "c0");
        EXPECT_FALSE(a.IsWindow());
        EXPECT_FALSE(b.IsWindow());
        c.SetDlgItemText(IDC_VALUE, "c1");
        ASSERT_TRUE(s.SetActivePage(0));
        EXPECT_FALSE(c.IsWindowVisible());
        EXPECT_TRUE(a.IsWindowVisible());
        a.SetDlgItemText(IDC_VALUE, "a1");
        s.GetDlgItem(IDOK)->NotifyParent(BN_CLICKED);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // OK asks just the page on show to leave, then reaches the created pages in page order, A
    // before C, although C was opened first. B was never shown and logs nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"init C", "active C", "leave C", "init A", "active A",
                                               "leave A", "ok A", "ok C"}));
    EXPECT_EQ(a.m_value, "a1");
    EXPECT_EQ(c.m_value, "c1");
    EXPECT_FALSE(a.IsWindow());
    EXPECT_FALSE(c.IsWindow());
    EXPECT_FALSE(sheet.IsWindow());
}

TEST_F(PropSheetTest, RefusedLeaveAndCancel)
{
    Page a(IDD_PAGE_A, "A"), b(IDD_PAGE_B, "B");
    PropertySheet sheet("Sheet", nullptr);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    headless::PushDialogHandler([&](Dialog& d) {
        auto& s = static_cast<PropertySheet&>(d);
        a.m_refuseLeave = true;
        EXPECT_FALSE(s.SetActivePage(1));
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_FALSE(b.IsWindow());
        s.SendCommand(IDOK);  // the page on show does not let go
        EXPECT_FALSE(s.ModalEnded());
        EXPECT_FALSE(s.SetActivePage(5));
        s.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The two leave entries come from SetActivePage(1) and IDOK. Index 5 is rejected without
    // asking the page, and Cancel does not ask it either.
    EXPECT_EQ(g_log, (std::vector<std::string>{"init A", "active A", "leave A", "leave A", "cancel A"}));

    PropertySheet empty("Empty", nullptr);
    EXPECT_EQ(empty.DoModal(), -1);
    // No template is registered under 12345, so the sheet has a page but cannot open.
    Page lost(12345, "lost");
    PropertySheet broken("Broken", nullptr);
    broken.AddPage(&lost);
    EXPECT_EQ(broken.DoModal(), -1);
    EXPECT_FALSE(broken.IsWindow());
}

}  // namespace
