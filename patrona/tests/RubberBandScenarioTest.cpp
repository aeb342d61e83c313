// The rubber band of Add seam on the sample's front as a pattern maker drags it: a part
// of the board painted anew while the band is up (as when another window passes over
// it) keeps the band whole, and after the seam window's OK no trace of the band is left
// anywhere on the board. Judged by the board's pixels in the band's colour.
#include <string>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/profile.h"

namespace {

class ProgramScenarioRubberBand : public ProgramScreenTest {
protected:
    // Pixels in the band's colour (the work chain colour drawn over the background).
    static int BandPixels(const platform::Bitmap& b)
    {
        const uint32_t c = CColorTable::GetColor(12);
        const uint32_t rgb = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
        int n = 0;
        for (uint32_t p : b.pixels)
            n += (p & 0xFFFFFFu) == rgb;
        return n;
    }
    // The cursor in steps to a world point, the program idling after each.
    void MoveTo(double& x, double& y, double tx, double ty)
    {
        for (int k = 1; k <= 5; ++k) {
            Mouse(platform::MouseEvent::Move, x + (tx - x) * k / 5.0, y + (ty - y) * k / 5.0);
            Pump();
        }
        x = tx;
        y = ty;
    }
};

TEST_F(ProgramScenarioRubberBand, APaintWhileDraggingLeavesNoBandBehind)
{
    // Sizes in a dark blue: nothing on the board shares the band's colour.
    for (const char* size : {"S", "M", "L"})
        platform::WriteProfileString(platform::kVelmoraIni, "ColorsSizes", size, "0 0 128 0");
    Start(SamplePath());
    ClickCell(0);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const Celement& front = *Design().PieceArray->GetAt(0);
    const double ax = front.GetPointAt(0)->GetX(), ay = front.GetPointAt(0)->GetY();
    const double bx = front.GetPointAt(1)->GetX(), by = front.GetPointAt(1)->GetY();
    ASSERT_TRUE(Choose({"Tools", "Outline", "Add seam"}));
    ASSERT_EQ(BandPixels(GrabBoard()), 0);

    Click(ax, ay);
    double x = ax, y = ay;
    // Out past the piece's side, where nothing else is drawn.
    const double ox = 40.0, oy = 30.0;
    MoveTo(x, y, ox, oy);
    const int band = BandPixels(GrabBoard());
    ASSERT_GT(band, 100) << "the band follows the cursor";
    const platform::Point part = At(ax + (ox - ax) * 0.8, ay + (oy - ay) * 0.8);
    const platform::Rect painted{part.x - 15, part.y - 15, part.x + 15, part.y + 15};
    main->Board()->InvalidateRect(&painted, false);
    main->Board()->UpdateWindow();
    EXPECT_GT(BandPixels(GrabBoard()), band * 8 / 10) << "the band stays whole over a paint of a part";

    MoveTo(x, y, bx, by);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(CSeamCornerDlg::WidthEdit, "1");
        d.OnCommand(CSeamCornerDlg::WidthEdit, platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    Click(bx, by);
    ASSERT_NE(Design().PieceArray->GetAt(0)->GetSeamPiece(), nullptr);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    EXPECT_EQ(BandPixels(GrabBoard()), 0) << "no trace of the band after OK";
    Shot("seam-added");
}

}  // namespace
