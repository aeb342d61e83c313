// The digitizing status: what it shows of the dialog and the capture, the base-line setting
// it keeps, and the menu strip printed at its true size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "patrona/designfile/DesignState.h"
#include "patrona/digitizer/DigitizeDlg.h"
#include "patrona/digitizer/DigitizingStatusDlg.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "resources/patrona_res/patrona_res.h"
#include "platform/testing/RecordedPrintJobs.h"

namespace {

class DigitizingStatusDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        platform::SetCurrentResourceModule(LoadPatronaRes());
        ModelHooks().LoadResString = [](int id) { return platform::ResText(id); };
        platform::SetCommPortDevice(1, "/nonexistent/tablet");
        ModelHooks().AppMessageBox = [](const std::string&, int) { return 1; };
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", env.Path(""));
        jobs.Install();
    }
    void TearDown() override
    {
        platform::testing::RecordedPrintJobs::Remove();
        PatronaTest::TearDown();
    }
    // The digitizing dialog with the status dialog opened from it; `look` plays the user there.
    void Status(const std::function<void(CDigitizeDlg&)>& before,
                const std::function<void(CDigitizingStatusDlg&)>& look)
    {
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            auto& dlg = dynamic_cast<CDigitizeDlg&>(d);
            before(dlg);
            platform::headless::PushDialogHandler([&](platform::Dialog& s) {
                look(dynamic_cast<CDigitizingStatusDlg&>(s));
                if (!s.ModalEnded())
                    s.SendCommand(platform::IDOK);
            });
            dlg.SendCommand(CDigitizeDlg::StatusButton);
            dlg.SendCommand(platform::IDCANCEL);
        });
        RunDigitizeDialog(nullptr);
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    }
    platform::testing::RecordedPrintJobs jobs;
    const std::vector<platform::RecordingDC::Record>& records = jobs.last;
    const int& pages = jobs.pagesAdded;
};

TEST_F(DigitizingStatusDlgTest, ShowsTheTabletTheModeAndWhatWaits)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MenuXmin", "900");
    platform::WriteProfileString(platform::kVelmoraIni, "Patrona", "MenuXmax", "905");
    DesignRecords().DesignName = "Winter coat";
    Status(
        [](CDigitizeDlg& d) {
            for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}})
                d.DispatchButton(1, x, y, 0);
            d.SendCommand(CDigitizeDlg::ModeLine);
            d.DispatchButton(1, 5, 5, 0);  // a line begun
            d.SetCodeDigits(2, 3);
        },
        [](CDigitizingStatusDlg& s) {
            EXPECT_EQ(s.GetDlgItemText(CDigitizingStatusDlg::RecordText), "4");
            EXPECT_EQ(s.GetDlgItemText(CDigitizingStatusDlg::PortText), "COM2:");
            EXPECT_EQ(s.GetDlgItemText(CDigitizingStatusDlg::PointsText), "2");
            EXPECT_EQ(s.GetDlgItemText(CDigitizingStatusDlg::StyleText), "Winter coat");
            EXPECT_EQ(s.GetDlgItemText(CDigitizingStatusDlg::ModeText), "Line");
            EXPECT_EQ(s.GetDlgItemText(CDigitizingStatusDlg::PendingText), LoadResText(60468, "?"));
            EXPECT_EQ(s.GetDlgItemText(CDigitizingStatusDlg::ToolText), LoadResText(58430, "?"));
            EXPECT_EQ(s.GetDlgItemText(CDigitizingStatusDlg::ClassText), LoadResText(60474, "?"));
            // The base line on the last segment, kept when OK is pressed.
            s.CheckDlgButton(CDigitizingStatusDlg::BaseLineIsLastCheck, platform::BST_CHECKED);
            s.SendCommand(platform::IDOK);
        });
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Patrona", "DefaultBaseLineIsLast", "?"),
              "YES");
}

TEST_F(DigitizingStatusDlgTest, TheMenuStripPrintsAtItsSizeWithTheModeCaptions)
{
    // The default strip (0, 0)-(5, 11) fits one page: 13 row lines, 2 column lines and an
    // inner frame in every row, each caption in its row from the top.
    Status([](CDigitizeDlg&) {},
           [](CDigitizingStatusDlg& s) {
               EXPECT_TRUE(s.GetDlgItem(CDigitizingStatusDlg::PrintMenuStripButton)->IsWindowEnabled());
               s.SendCommand(CDigitizingStatusDlg::PrintMenuStripButton);
           });
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(pages, 0) << "one page";
    int lines = 0, right = 0, bottom = 0;
    std::vector<std::string> texts;
    for (const auto& r : records) {
        if (r.op == platform::RecordingDC::Op::Line) {
            ++lines;
            for (const auto& p : r.pts) {
                right = std::max(right, p.x);
                bottom = std::max(bottom, p.y);
            }
        } else if (r.op == platform::RecordingDC::Op::TextOut) {
            texts.push_back(r.text);
        }
    }
    EXPECT_EQ(lines, 13 + 2 + 12 * 4);
    // 5 by 11 cm on a 300 dpi page of 210 by 297 mm.
    const auto printer = platform::DefaultPrinter();
    ASSERT_TRUE(printer);
    EXPECT_EQ(right, (printer->WidthPixels() / 10) * 500 / printer->widthMm);
    EXPECT_EQ(bottom, (printer->HeightPixels() / 10) * 1100 / printer->heightMm);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Point");
}

}  // namespace
