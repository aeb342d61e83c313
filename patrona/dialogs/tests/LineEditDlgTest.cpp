// The internal line's dialog on its own: the kind radios change the type digit of the
// code and keep its output pass, and a copy count outside 1..999 is refused with a message
// (the copies stay as they were).

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/dialogs/LineEditDlg.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"

namespace {

class LineEditDlgTest : public PatronaTest {
protected:
    void TearDown() override
    {
        platform::headless::Reset();
        PatronaTest::TearDown();
    }
};

TEST_F(LineEditDlgTest, TheKindRadiosSetTheTypeDigitAndKeepThePass)
{
    const struct {
        int code, radio, checked, result;
    } cases[] = {
        {10001, CLineEditDlg::CutRadio, CLineEditDlg::DrawRadio, 10000},
        {30000, CLineEditDlg::QualityRadio, CLineEditDlg::CutRadio, 30008},
        {10006, 0, 0, 10006},  // another type: no radio, and OK keeps it
    };
    for (const auto& c : cases) {
        CInternalLineParams params;
        params.code = c.code;
        params.endOffset = {3.0, 4.0};
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            for (int radio : {CLineEditDlg::DrawRadio, CLineEditDlg::CutRadio, CLineEditDlg::QualityRadio})
                EXPECT_EQ(d.IsDlgButtonChecked(radio) == platform::BST_CHECKED, radio == c.checked) << c.code;
            if (c.radio)
                d.SendCommand(c.radio);
            d.SendCommand(platform::IDOK);
        });
        CLineEditDlg dialog(params, nullptr);
        ASSERT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(params.code, c.result);
        EXPECT_DOUBLE_EQ(params.endOffset.x, 3.0);
        EXPECT_DOUBLE_EQ(params.endOffset.y, 4.0);
    }
}

TEST_F(LineEditDlgTest, ACopyCountOutsideItsRangeIsRefused)
{
    const struct {
        int count, copies, messages;
    } cases[] = {{0, 1, 1}, {1000, 1, 1}, {-3, 1, 1}, {999, 999, 0}, {2, 2, 0}};
    for (const auto& c : cases) {
        platform::headless::Reset();
        CInternalLineParams params;
        params.code = 10001;
        CLineEditDlg dialog(params, nullptr);
        dialog.askCopies = [&](int& count, Cpoint_type& offset) {
            count = c.count;
            offset = {1.0, 0.0};
            return true;
        };
        platform::headless::PushDialogHandler([](platform::Dialog& d) {
            d.SendCommand(CLineEditDlg::CopiesButton);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(params.copies, c.copies) << c.count;
        EXPECT_EQ(int(platform::headless::MessageBoxes().size()), c.messages) << c.count;
    }
}

// The markers show the start and end of the line and of every copy; a cancelled copies
// dialog keeps the copies and the markers as they were.
TEST_F(LineEditDlgTest, TheMarkersShowEveryCopyAndACancelledCopiesDialogKeepsThem)
{
    auto markers = [] {
        std::vector<std::pair<double, double>> at;
        for (const CPointMarker* m = PointMarkerList(); m; m = m->Next())
            at.emplace_back(m->GetX(), m->GetY());
        std::sort(at.begin(), at.end());
        return at;
    };
    CInternalLineParams params;
    params.code = 1;
    params.start = {1.0, 1.0};
    params.endOffset = {5.0, 0.0};
    CLineEditDlg dialog(params, nullptr);
    bool confirm = true;
    dialog.askCopies = [&](int& count, Cpoint_type& offset) {
        count = confirm ? 3 : 7;
        offset = confirm ? Cpoint_type(0.0, 2.0) : Cpoint_type(9.0, 9.0);
        return confirm;
    };
    std::vector<std::pair<double, double>> opened, copied, cancelled;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        opened = markers();
        d.SendCommand(CLineEditDlg::CopiesButton);
        copied = markers();
        confirm = false;
        d.SendCommand(CLineEditDlg::CopiesButton);
        cancelled = markers();
        d.SendCommand(platform::IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), platform::IDOK);
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(opened, (P{{1, 1}, {6, 1}}));
    EXPECT_EQ(copied, (P{{1, 1}, {1, 3}, {1, 5}, {6, 1}, {6, 3}, {6, 5}}));
    EXPECT_EQ(cancelled, copied);
    EXPECT_EQ(params.copies, 3);
    EXPECT_DOUBLE_EQ(params.copyOffset.y, 2.0);
    EXPECT_EQ(params.code, 1);
    ClearPointMarkers();
}

}  // namespace
