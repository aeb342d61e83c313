// The grid dialog: cell sides against periods on a skewed grid, switching a family on, and
// OK refused for a steep family or writing a changed record back, and the sample drawn at
// the board's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/dialogs/SnapGridDlg.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/SquareView.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/ui.h"

namespace {

constexpr double Pi = std::numbers::pi;

class SnapGridDlgTest : public PatronaTest {};

TEST_F(SnapGridDlgTest, SidesAnglesAndPeriods)
{
    *GetGridSettings() = {2.0, 3.0, Pi / 6, 0.0, GridXOn | GridYOn};
    CSnapGridDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Text(CSnapGridDlg::XAngle), "30.00");
    // The x family's side along a horizontal y line is its period; the y family's side
    // along the tilted x lines is longer than its period.
    EXPECT_NEAR(GridShownSide(*GetGridSettings(), 0), 2.0, 1e-12);
    EXPECT_NEAR(GridShownSide(*GetGridSettings(), 1), 3.0 / std::cos(Pi / 6), 1e-12);
    EXPECT_NEAR(dlg.grid.xSpacing, 2.0, 1e-3);
    EXPECT_NEAR(dlg.grid.ySpacing, 3.0, 0.01);
    // A steeper x family keeps its side: the period grows.
    dlg.SetText(CSnapGridDlg::XAngle, "60");
    EXPECT_NEAR(dlg.grid.xAngle, Pi / 3, 1e-12);
    EXPECT_NEAR(dlg.grid.xSpacing, 2.0 * std::cos(Pi / 3) / std::cos(Pi / 3), 1e-3);
    dlg.SetText(CSnapGridDlg::XSide, "4");
    EXPECT_NEAR(dlg.grid.xSpacing, 4.0, 1e-9);
    // Too steep: OK stays.
    dlg.SetText(CSnapGridDlg::YAngle, "80");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_DOUBLE_EQ(GetGridSettings()->yAngle, 0.0);
    dlg.SetText(CSnapGridDlg::YAngle, "0");
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_NEAR(GetGridSettings()->xSpacing, 4.0, 1e-9);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(SnapGridDlgTest, SwitchingFamiliesAndTheDrawingGrid)
{
    CSnapGridDlg dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.IsEnabled(CSnapGridDlg::XSide), 0);
    dlg.SetText(CSnapGridDlg::XSide, "3");
    dlg.SetCheck(CSnapGridDlg::XOn, 1);
    EXPECT_EQ(dlg.IsEnabled(CSnapGridDlg::XSide), 1);
    EXPECT_NEAR(dlg.grid.xSpacing, 3.0, 1e-9);
    dlg.SetCheck(CSnapGridDlg::DrawOn, 1);
    dlg.SetText(CSnapGridDlg::DrawX, "2.5");
    dlg.SetText(CSnapGridDlg::DrawY, "");  // an empty box leaves the value
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_TRUE(IsSnapGridActive());
    EXPECT_EQ(DesignRecords().DrawGridX, 2.5);
    EXPECT_FALSE(IsDrawingGridActive());  // no y spacing yet
    // Unchanged, OK marks nothing.
    Design().DocumentModified = 0;
    CSnapGridDlg again;
    again.OnInitDialog();
    ASSERT_TRUE(again.OnOK());
    EXPECT_EQ(Design().DocumentModified, 0);
}

TEST_F(SnapGridDlgTest, TheWindowStaysOpenForASteepFamily)
{
    int shown = 0;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        ++shown;
        EXPECT_FALSE(d.GetDlgItem(CSnapGridDlg::XSide)->IsWindowEnabled());
        d.CheckDlgButton(CSnapGridDlg::XOn, platform::BST_CHECKED);
        d.SendCommand(CSnapGridDlg::XOn);
        EXPECT_TRUE(d.GetDlgItem(CSnapGridDlg::XSide)->IsWindowEnabled());
        d.SetDlgItemText(CSnapGridDlg::XSide, "1.5");
        d.SetDlgItemText(CSnapGridDlg::XAngle, "80");
        d.SendCommand(platform::IDOK);  // refused
        EXPECT_FALSE(IsSnapGridActive());
        d.SetDlgItemText(CSnapGridDlg::XAngle, "10");
        d.SendCommand(platform::IDOK);
    });
    ShowSnapGridDialog();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(IsSnapGridActive());
    EXPECT_NEAR(GetGridSettings()->xAngle, Pi / 18, 1e-9);
    EXPECT_NEAR(GridShownSide(*GetGridSettings(), 0), 1.5, 1e-9);
}

TEST_F(SnapGridDlgTest, TheSampleDrawsTheGridAtTheBoardsScale)
{
    platform::RecordingDC board(200, 200);
    BoardViewState().ViewTransform.SetDC(&board, 1);
    // 2 pixels a centimetre
    FitWorldSquare(BoardViewState().ViewTransform, 200, 100);
    CSnapGridDlg dlg;
    dlg.grid.flags = GridXOn | GridYOn;
    dlg.grid.xSpacing = 10;  // 20 pixels
    dlg.grid.ySpacing = 25;  // 50 pixels
    dlg.grid.yAngle = Pi / 4;
    const platform::Rect item{5, 7, 105, 107};
    auto lines = [&](const CSnapGridDlg& d) {
        platform::RecordingDC dc;
        DrawGridSample(d, dc, item);
        std::vector<std::pair<platform::Point, platform::Point>> out;
        int boxes = 0;
        for (const auto& r : dc.Records()) {
            if (r.op == platform::RecordingDC::Op::Line)
                out.push_back({r.pts[0], r.pts[1]});
            boxes += r.op == platform::RecordingDC::Op::Rectangle;
        }
        return std::make_pair(out, boxes);
    };
    auto [drawn, boxes] = lines(dlg);
    EXPECT_EQ(boxes, 1);  // the frame
    int vertical = 0, slanted = 0;
    for (auto [a, b] : drawn) {
        if (a.x == b.x) {
            ++vertical;
            EXPECT_EQ((a.x - item.left) % 20, 0);  // (100 % 20) / 2 = 0: lines every 20 pixels
            EXPECT_EQ(a.y, item.top);
            EXPECT_EQ(b.y, item.bottom);
        } else {
            ++slanted;
            EXPECT_EQ(a.x, item.left);
            EXPECT_EQ(b.x, item.right);
            EXPECT_EQ(b.y - a.y,
                      -98);  // 2 q, q = int(-tan 45 degrees x 50) = -49 (tan falls just short of 1)
        }
    }
    EXPECT_EQ(vertical, 6);  // 0, 20, ..., 100
    // From r = 0 - (98 / 50) * 50 = -50 up to 100 + 98, by 50 pixels.
    EXPECT_EQ(slanted, 5);

    // A steep family draws nothing; the drawing grid's dots follow its spacing.
    dlg.grid.yAngle = 1.3;
    dlg.grid.flags = GridYOn;
    dlg.drawOn = 1;
    dlg.drawX = dlg.drawY = 20;  // 40 pixels
    std::tie(drawn, boxes) = lines(dlg);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(boxes, 1 + 9);  // dots at 10, 50, 90 each way
    BoardViewState().ViewTransform.SetDC(nullptr, 1);
}

}  // namespace
