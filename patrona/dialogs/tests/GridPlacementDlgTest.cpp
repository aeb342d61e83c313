// The grid placement dialog: offsets shown from the piece's residues, a kept offset that
// snaps the piece on OK, its command as one undo step (none when cancelled), and the
// preview of where the grid will lie.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GridPlacementDlg.h"
#include "patrona/piece/PlacementGroups.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/ui.h"

namespace {

class GridPlacementDlgTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        *GetGridSettings() = {1.0, 0.0, 0.3, 0.7, GridXOn};
        m_piece = AddBoxPiece(3.8, 0.3, 5, 2);
    }
    Celement* m_piece = nullptr;
};

TEST_F(GridPlacementDlgTest, AKeptOffsetSnapsThePiece)
{
    CGridPlacementDlg dlg(*m_piece);
    EXPECT_EQ(GetGridSettings()->yAngle, 0.0);  // the family that is off loses its angle
    GetGridSettings()->xAngle = 0.0;
    CGridPlacementDlg straight(*m_piece);
    straight.Fill();
    EXPECT_NEAR(straight.startU, 0.8, 1e-9);
    EXPECT_EQ(straight.Text(CGridPlacementDlg::OffsetU), "0.8");
    EXPECT_EQ(straight.IsEnabled(CGridPlacementDlg::KeepV), 0);
    EXPECT_EQ(straight.IsEnabled(CGridPlacementDlg::OffsetU), 0);
    straight.SetCheck(CGridPlacementDlg::KeepU, 1);
    EXPECT_EQ(straight.IsEnabled(CGridPlacementDlg::OffsetU), 1);
    straight.SetText(CGridPlacementDlg::OffsetU, "0.2");
    straight.OnOK();
    EXPECT_NEAR(m_piece->GetPointAt(0)->GetX(), 4.2, 1e-9);
    EXPECT_EQ(m_piece->GetPlacement().flags, 1);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(GridPlacementDlgTest, TheCommandIsOneUndoStep)
{
    EXPECT_EQ(IsGridPlacementEnabled(), 1);
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(CGridPlacementDlg::OffsetU)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CGridPlacementDlg::KeepV)->IsWindowEnabled());
        d.CheckDlgButton(CGridPlacementDlg::KeepU, platform::BST_CHECKED);
        d.SendCommand(CGridPlacementDlg::KeepU);
        EXPECT_TRUE(d.GetDlgItem(CGridPlacementDlg::OffsetU)->IsWindowEnabled());
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(RunGridPlacementCommand(), 0);  // cancelled: nothing changes
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
    EXPECT_EQ(m_piece->GetPlacement().flags, 0);
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(CGridPlacementDlg::KeepU, platform::BST_CHECKED);
        d.SendCommand(CGridPlacementDlg::KeepU);
        DlgType(d, CGridPlacementDlg::OffsetU, "0.5");
        d.SendCommand(platform::IDOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(RunGridPlacementCommand(), 1);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), 1);
    const Cpoint_type r =
        GridResidue(Cpoint_type(m_piece->GetPointAt(0)->GetX(), m_piece->GetPointAt(0)->GetY()));
    EXPECT_NEAR(r.x, 0.5, 1e-9);
}

TEST_F(GridPlacementDlgTest, ThePreviewShowsWhereTheGridWillLie)
{
    GetGridSettings()->xAngle = 0.0;
    m_piece->RecalcBounds(0);
    CGridPlacementDlg dlg(*m_piece);
    const platform::Rect item{0, 0, 240, 120};
    struct Drawn {
        std::vector<int> gridX;  // the grey dotted lines' device x
        int ellipses = 0, solidLines = 0;
        platform::Rect marker;
    };
    auto draw = [&] {
        platform::RecordingDC dc(240, 120);
        DrawGridPlacementPreview(dlg, dc, item);
        Drawn d;
        for (const auto& r : dc.Records()) {
            if (r.op == platform::RecordingDC::Op::Line && r.pen.style == platform::PS_DOT) {
                EXPECT_EQ(r.pen.color, platform::RGB(128, 128, 128));
                EXPECT_EQ(r.pts[0].x, r.pts[1].x);  // an upright family
                d.gridX.push_back(r.pts[0].x);
            } else if (r.op == platform::RecordingDC::Op::Ellipse) {
                ++d.ellipses;
                d.marker = r.rect;
                EXPECT_EQ(r.brush.color, platform::RGB(0, 0, 0));
            } else if (r.pen.style == platform::PS_SOLID) {
                d.solidLines +=
                    r.op == platform::RecordingDC::Op::Line || r.op == platform::RecordingDC::Op::Polyline;
            }
        }
        return d;
    };
    const Drawn now = draw();
    ASSERT_GE(now.gridX.size(), 3u);
    // The frame is 4.25 cm wide (the piece's 1.2 cm grown by an eighth each way, then
    // widened to the item's shape): one cell of 1 cm is 240 / 4.25 pixels.
    const double cell = 240 / 4.25;
    for (size_t i = 1; i < now.gridX.size(); ++i)
        EXPECT_NEAR(now.gridX[i] - now.gridX[i - 1], cell, 1.0);
    EXPECT_EQ(now.ellipses, 1);
    EXPECT_EQ(now.marker.Width(), 6);
    EXPECT_GE(now.solidLines, 4 + 4);  // the item's frame and the box piece

    // A quarter cell more of offset moves the lines a quarter cell to the left.
    dlg.placement.offsetX = dlg.startU + 0.25;
    const Drawn moved = draw();
    ASSERT_FALSE(moved.gridX.empty());
    for (int x : moved.gridX) {
        const double cells = (x - now.gridX[0] + cell / 4) / cell;
        EXPECT_NEAR(cells, std::round(cells), 2.0 / cell);
    }
}

}  // namespace
